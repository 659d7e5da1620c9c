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
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;

protected:
  void AplicaEstilo() override;

private:
  QString caption_;
};
