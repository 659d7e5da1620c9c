// Picture files kept in an image folder with thumbnail sub-folders: {folder}{name}[_{n}].{ext} and
// {folder}thumbs0..thumbs4/{name}.bmp (boxes 20x24, 60x80, 100x120, 200x240, 300x360), plus
// {folder}thumbs5/{name}.bmp in a box the caller gives. Thumbnails are 24-bit Windows bitmaps, never
// larger than their picture. Relative folders and files live under the program's picture base.
#pragma once

#include <QString>

class RtImgThumbs {
public:
  // The folder relative paths are resolved against: the program folder when it can be written, else the
  // workstation folder. Tests and installations may fix another one (empty: back to the default).
  static QString CarpetaBase();
  static void FijaCarpetaBase(const QString& carpeta);

  // A stored path resolved: fewer than 3 characters give ""; a text whose first "." is at its second
  // character or later names a file, otherwise a folder (given a trailing separator); "\\x", "x:" and
  // "/x" are absolute, anything else lies under CarpetaBase(). Backslashes become slashes.
  static QString RutaImagen(const QString& texto);
  // A code made safe for a file name: the picture ending (.bmp, .jpg, .png, .gif, "jpeg") kept, ".jpeg"
  // dropped, every other "." as "_". Case-sensitive: "FOTO.JPG" gives "FOTO_JPG".
  static QString NormalizaExtension(const QString& nombre);
  // The fitted size of a w x h picture in a box, never enlarged (single precision at each step).
  static void AjustaMedida(float W, float H, float MW, float MH, float& ancho, float& alto);
  // One thumbnail of `picture` fitted into ancho x alto, written to `destino` as a 24-bit BMP (replaced).
  // False when the picture cannot be read or has no size. Each side is at least one pixel.
  static bool HaceMiniatura(const QString& imagen, int ancho, int alto, const QString& destino);
  // Copies `origen` into the folder as {name}[_{n}].{ext} (ext "jpg" when forced) and makes the five
  // small thumbnails. `carpeta` comes back with its trailing separator and `destino` with the picture's
  // path as built from it. A failed copy is told to the operator.
  static bool GeneraThumbs(QString& carpeta, const QString& origen, const QString& nombre, int n, QString& destino,
                           bool forzarJpg = false);
  // The same with the large thumbnail only (thumbs5), in the caller's box; `carpeta` is relative.
  static bool GeneraThumbUnico(const QString& carpeta, const QString& origen, const QString& nombre, int n,
                               QString& destino, int maxAncho, int maxAlto);
  // Deletes {name}[_{n}] in every picture format and the five small thumbnails {name}.bmp; thumbs5 stays.
  static void BorraImagenYThumbs(const QString& carpeta, const QString& nombre, int n);
};
