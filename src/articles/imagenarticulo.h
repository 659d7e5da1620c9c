// The article picture: the proportional fit every picture box of the program uses, and the download of a
// picture by barcode from the barcode-picture server into the picture folder.
#pragma once

#include "platform/http/clientehttp.h"

#include <QImage>
#include <QRectF>
#include <QString>

class ImagenArticulo {
public:
  // Reduces p by e and q in proportion (single precision at every stored step, as the other picture
  // boxes of the program compute it).
  static void ReduceProporcional(float& p, float& q, float e);
  // The size a w x h picture takes in a bw x bh box: never enlarged, proportions kept.
  static void AjustaProporcion(float w, float h, float bw, float bh, float& w2, float& h2);
  // Where a w x h picture is painted, fitted and centred, in a bw x bh box.
  static QRectF Ubicacion(float w, float h, float bw, float bh);
  // The picture painted fitted and centred on a white box of the given size in pixels.
  static QImage Escalar_Imagen(const QImage& imagen, int ancho, int alto);

  // The base name of an article's picture files for its code: the trimmed code itself when it holds only
  // letters, digits, "-" and "_"; otherwise those characters followed by "_" and a mark made from the whole
  // code, so that the name is one file of the picture folder (never a path), the same for the same code and
  // another for another code. Empty for an empty code.
  static QString NombreDeArchivo(const QString& codigo);

  struct Descarga {
    bool ok = false;
    QString archivo;  // the picture written (inside the picture folder)
    QImage imagen;
    QString mensaje;  // for the message label
  };
  // Stores the picture `origen` in `carpeta` as Nombre (+ "_" + Indice when not 0) with its extension
  // ("jpg" when AJpg), and its five thumbnails (20x24 ... 300x360, proportions kept) as bitmaps named
  // after Nombre in thumbs0 .. thumbs4, creating the folders. NombreFinal receives the stored name. False,
  // with the reason in *motivo, when Nombre is not a plain file name (see NombreDeArchivo), the picture
  // cannot be read or a file cannot be written.
  static bool GeneraThumbs(const QString& carpeta, const QImage& origen, const QString& origenRuta,
                           const QString& Nombre, int Indice, QString& NombreFinal, bool AJpg, QString* motivo);
  // Deletes the pictures named Nombre (+ "_" + Indice) with the extensions jpg, jpeg, bmp, gif and png in
  // the folder and in its thumbnail folders; missing files are skipped, and a Nombre that is not a plain
  // file name deletes nothing.
  static void BorraImagenYThumbs(const QString& carpeta, const QString& Nombre, int Indice);

  // Downloads servidor + "/UPC/" + barcode + ".png" into a new file of `carpeta` and checks that it is a
  // picture; a failed download writes nothing and removes only what it wrote itself. The file written is
  // the caller's to remove once the picture is shown or stored (BorraDescarga).
  static Descarga DescargaPorCodigo(const ClienteHttp& http, const QString& servidor, const QString& barcode,
                                    const QString& carpeta);
  // Removes a file DescargaPorCodigo wrote (an empty name: nothing to do).
  static void BorraDescarga(QString& archivo);
};
