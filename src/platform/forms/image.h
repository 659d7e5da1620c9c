#pragma once

#include "control.h"
#include "picture.h"

class Image : public Control {
public:
  Image();
  QString TypeName() const override { return QStringLiteral("Image"); }
  Picture PictureValue() const { return picture_; }
  void SetPicture(const Picture& p);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool s);
  // A spare text (the program keeps a second caption on some icons).
  QString Texto2;
  bool PuedeTenerFoco() const override { return false; }
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;
  void Pinta(class QPainter& p);

private:
  Picture picture_;
  bool stretch_ = false;
};
