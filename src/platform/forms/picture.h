#pragma once

#include "control.h"

#include <QImage>
#include <QString>

// A picture held by a control; empty = "handle 0". Width and Height in HIMETRIC, as the classic object.
struct Picture {
  QImage Imagen;
  bool Vacia() const { return Imagen.isNull(); }
  quintptr Handle() const { return Imagen.isNull() ? 0 : quintptr(Imagen.cacheKey() | 1); }
  double Width() const { return TwipsAHimetric(PixelesATwips(Imagen.width())); }
  double Height() const { return TwipsAHimetric(PixelesATwips(Imagen.height())); }
};
// Loads a bitmap, icon, GIF, JPEG or PNG; an empty name gives an empty picture; error 53 for a missing
// file and 481 for a file that is not a picture.
Picture LoadPicture(const QString& archivo = QString());
// Writes the picture as a bitmap, whatever the extension (the classic rule).
void SavePicture(const Picture& p, const QString& archivo);
// A picture property's design text is the file to load.
void LeeTexto(const QString& v, Picture& r);
