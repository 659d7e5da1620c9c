/*
 * A check box control that holds its caption and state itself, so both can be read before a widget
 * exists.
 */
#pragma once

#include "control.h"

class CheckBox : public Control {
public:
  CheckBox();
  QString TypeName() const override { return QStringLiteral("CheckBox"); }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& c);
  int Value() const { return value_; }  // 0 unchecked, 1 checked, 2 greyed
  // Raises Click inside the assignment when the value changes.
  void SetValue(int v);
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;
  bool ClickAlSoltar() const override { return false; }

protected:
  void AplicaEstilo() override;

private:
  // Copies value_ to the widget without raising Click; does nothing while there is no widget.
  void Muestra();
  QString caption_;
  int value_ = 0;
};
