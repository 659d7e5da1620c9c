/*
 * Declares a captioned group box that hosts other controls: Superficie hands out the frame's own
 * widget whatever index it is asked for, and the frame itself refuses focus.
 */
#pragma once

#include "control.h"

class Frame : public Control, public Contenedor {
public:
  Frame();
  QString TypeName() const override { return QStringLiteral("Frame"); }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& c);
  bool PuedeTenerFoco() const override { return false; }
  QWidget* Superficie(int) override { return widget_; }
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;

protected:
  void AplicaEstilo() override;

private:
  QString caption_;
};
