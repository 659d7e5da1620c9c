#pragma once

#include "control.h"

class OptionButton : public Control {
public:
  OptionButton();
  QString TypeName() const override { return QStringLiteral("OptionButton"); }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& c);
  bool Value() const { return value_; }
  // True releases the other option buttons of the same container and raises Click when it changes.
  void SetValue(bool v);
  int Style() const { return style_; }  // 1 drawn as a push button
  void SetStyle(int s);
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;
  bool ClickAlSoltar() const override { return false; }

protected:
  void AplicaEstilo() override;
  bool TeclaPresionada(QKeyEvent* e) override;

private:
  void Muestra();
  QString caption_;
  bool value_ = false;
  int style_ = 0;
  QWidget* padre_ = nullptr;
};
