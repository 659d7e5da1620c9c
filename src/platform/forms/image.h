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
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;
  void Pinta(class QPainter& p);

private:
  Picture picture_;
  bool stretch_ = false;
};
