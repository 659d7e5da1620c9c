/*
 * Loads and saves picture files and reports failures through ErrorFormularios; design text takes
 * the same path as LoadPicture.
 */
#include "picture.h"

#include "form.h"

#include <QFileInfo>
#include <QImageReader>

Picture LoadPicture(const QString& archivo) {
  Picture p;
  if (archivo.isEmpty()) return p;
  if (!QFileInfo::exists(archivo)) ErrorFormularios(53, QStringLiteral("No se encontró el archivo: %1").arg(archivo));
  QImageReader r(archivo);
  // The format is taken from the file's bytes, so a PNG named with a .bmp extension still loads.
  r.setDecideFormatFromContent(true);
  p.Imagen = r.read();
  if (p.Imagen.isNull()) ErrorFormularios(481, QStringLiteral("Imagen no válida: %1").arg(archivo));
  return p;
}

void SavePicture(const Picture& p, const QString& archivo) {
  if (p.Vacia()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Imagen no válida"));
  if (!p.Imagen.save(archivo, "BMP"))
    ErrorFormularios(75, QStringLiteral("Error de acceso a la ruta o al archivo: %1").arg(archivo));
}

void LeeTexto(const QString& v, Picture& r) { r = LoadPicture(v); }
