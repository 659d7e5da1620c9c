/*
 * Declares a widgetless control that owns a list of keyed pictures, which a list view can draw as
 * icons.
 */
#pragma once

#include "control.h"
#include "picture.h"

struct ListImage {
  QString Key, Tag;
  int Index = 0;
  Picture PictureValue;
};
class ImageList : public Control {
public:
  ImageList();
  QString TypeName() const override { return QStringLiteral("ImageList"); }
  // The reference points into the vector, so it holds only until the next Add or Clear; use it
  // before changing the list.
  ListImage& Add(int indice = -1, const QString& clave = QString(), const Picture& p = {});
  ListImage& ListImages(int indice);  // 1-based
  ListImage& ListImages(const QString& clave);
  bool Existe(const QString& clave) const;
  int Count() const { return int(imagenes_.size()); }
  void Clear() { imagenes_.clear(); }
  double ImageWidth = 16, ImageHeight = 16;  // pixels, as the original
  bool PuedeTenerFoco() const override { return false; }
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget*) override {}

private:
  std::vector<ListImage> imagenes_;
};
