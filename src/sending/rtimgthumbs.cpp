/*
 * Resolves stored picture paths against a base folder, copies a picture into its folder and
 * derives BMP thumbnails from that copy. GeneraThumbs and GeneraThumbUnico follow one order: build
 * the destination name, create the folders, copy the source unless it already is the destination,
 * then hand the copy to HaceMiniatura. BorraImagenYThumbs builds the same names again to delete
 * them, so a change of naming has to be made on both sides. The only state kept between calls is
 * the fixed base folder.
 */
#include "rtimgthumbs.h"

#include "articles/imagenarticulo.h"
#include "data/utilidades.h"
#include "platform/forms/entorno.h"
#include "platform/kolmvek2/kolmvek2.h"
#include "platform/operador/operador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <cmath>

using KolmVek2::Utilidades;

namespace {

// Held in a function-local static, so it is built on first use whatever the order in which other
// globals start. It is returned by reference because FijaCarpetaBase assigns through it.
QString& BaseFijada() {
  static QString b;
  return b;
}

QString ConBarra(const QString& t) { return t.endsWith(QLatin1Char('/')) ? t : t + QLatin1Char('/'); }

struct Caja {
  const char* carpeta;
  int ancho, alto;
};
// GeneraThumbs takes both the folders and the boxes from this table. BorraImagenYThumbs lists the
// folder names itself, so a new row must be added there too.
constexpr Caja kCajas[] = {
    {"thumbs0", 20, 24}, {"thumbs1", 60, 80}, {"thumbs2", 100, 120}, {"thumbs3", 200, 240}, {"thumbs4", 300, 360}};

// 16-bit whole pixels, halves to even, at least one.
int Pixeles(float v) { return qBound(1, int(std::nearbyint(double(v))), 32767); }

void AseguraCarpeta(const QString& c) {
  if (!QFileInfo(c).isDir()) QDir().mkdir(c);  // one level, as the folder object makes it
}

// Copia deletes the destination before copying, so a picture copied onto itself would be lost;
// this test makes the callers skip the copy. The second comparison covers a relative destination
// against a full source path, ignoring case.
bool EsLaFuente(const QString& destino, const QString& origen) {
  if (destino == origen) return true;
  return (ConBarra(RtImgThumbs::CarpetaBase()) + destino).trimmed().toUpper() == origen.trimmed().toUpper();
}

bool Copia(const QString& origen, const QString& destino, const QString& mostrado) {
  // QFile::copy refuses to overwrite, so an earlier picture of the same name has to go first.
  QFile::remove(destino);
  if (QFile::copy(origen, destino)) return true;
  MsgBox(QStringLiteral("No se pudo cargar la imagen ") + origen + QStringLiteral("\r\nen ") + mostrado, vbOKOnly,
         App().EXEName());  // the program's name, as the box was always titled
  return false;
}

QString Extension(const QString& ruta) { return Utilidades::DivideRuta(ruta).Extension; }

// Number 0 means no suffix: "A12" with 0 stays "A12", with 3 it becomes "A12_3".
QString NombreConNumero(const QString& nombre, int n) {
  return nombre.trimmed() + (n != 0 ? QLatin1Char('_') + QString::number(n) : QString());
}

}  // namespace

QString RtImgThumbs::CarpetaBase() {
  if (!BaseFijada().isEmpty()) return ConBarra(BaseFijada());
  const QString programa = CarpetaPrograma();
  if (QFileInfo(programa).isWritable()) return ConBarra(programa);
  return ConBarra(KolmVek2::Sesion::Instancia().CarpetaTrabajo());
}

void RtImgThumbs::FijaCarpetaBase(const QString& carpeta) { BaseFijada() = carpeta; }

QString RtImgThumbs::RutaImagen(const QString& texto) {
  // This also guarantees that the second character read by t.at(1) exists.
  if (texto.size() < 3) return QString();
  QString t = texto;
  t.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // A dot in a folder name counts as well: "fotos.old" is resolved as a file and comes back
  // without a trailing separator.
  const bool archivo = t.indexOf(QLatin1Char('.')) >= 1;
  const bool absoluto = t.startsWith(QLatin1String("//")) || t.startsWith(QLatin1Char('/')) || t.at(1) == u':';
  if (archivo) return absoluto ? t : CarpetaBase() + t;
  return absoluto ? ConBarra(t) : ConBarra(CarpetaBase() + t);
}

QString RtImgThumbs::NormalizaExtension(const QString& nombre) {
  QString tallo = nombre, fin;
  if (nombre.right(5).trimmed() == QLatin1String(".jpeg")) {
    tallo = nombre.left(nombre.size() - 5);
  } else {
    const QString cuatro = nombre.right(4).trimmed();
    for (const char* e : {".bmp", ".jpg", ".png", "jpeg", ".gif"})
      if (cuatro == QLatin1String(e)) {
        tallo = nombre.left(nombre.size() - 4);
        fin = cuatro;
        break;
      }
  }
  // Only the stem is changed: "A.1.jpg" becomes "A_1.jpg", while "A.1.jpeg" becomes "A_1".
  tallo.replace(QLatin1Char('.'), QLatin1Char('_'));
  return tallo + fin;
}

void RtImgThumbs::AjustaMedida(float W, float H, float MW, float MH, float& ancho, float& alto) {
  ImagenArticulo::AjustaProporcion(W, H, MW, MH, ancho, alto);
}

bool RtImgThumbs::HaceMiniatura(const QString& imagen, int ancho, int alto, const QString& destino) {
  QImageReader lector(imagen);
  // The format is taken from the bytes, so a picture whose extension does not match its content
  // can still be read. GeneraThumbs relies on this when it forces "jpg".
  lector.setDecideFormatFromContent(true);
  const QImage fuente = lector.read();
  if (fuente.isNull() || fuente.width() < 1 || fuente.height() < 1) return false;
  float w = 0, h = 0;
  AjustaMedida(float(fuente.width()), float(fuente.height()), float(ancho), float(alto), w, h);
  // The proportion is already in w and h, so the scaling takes the rounded sides as they are.
  // RGB888 drops any alpha channel and gives the 24 bits per pixel.
  const QImage chica = fuente.scaled(Pixeles(w), Pixeles(h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB888);
  QFile::remove(destino);
  chica.save(destino, "BMP");  // a thumbnail that cannot be written is passed over, as the others
  return true;
}

bool RtImgThumbs::GeneraThumbs(QString& carpeta, const QString& origen, const QString& nombre, int n, QString& destino,
                               bool forzarJpg) {
  // Forcing "jpg" changes only the name; the file is copied byte for byte, not converted.
  const QString ext = forzarJpg ? QStringLiteral("jpg") : Extension(origen);
  carpeta.replace(QLatin1Char('\\'), QLatin1Char('/'));
  carpeta = ConBarra(carpeta);
  destino = carpeta + NombreConNumero(nombre, n) + QLatin1Char('.') + ext;
  const bool mismo = EsLaFuente(destino, origen);
  // The picture folder must come before its sub-folders, because AseguraCarpeta creates a single
  // level.
  AseguraCarpeta(RutaImagen(carpeta));
  for (const Caja& c : kCajas) AseguraCarpeta(RutaImagen(carpeta + QLatin1String(c.carpeta)));
  if (!mismo && !Copia(origen, RutaImagen(destino), destino)) return false;
  bool ok = true;
  // A failed thumbnail does not stop the others, and the copied picture stays in place. Thumbnail
  // names leave out the number: "A12" with n = 2 gives picture "A12_2" but thumbnails "A12.bmp",
  // so pictures of one name share a set and the last one made wins.
  for (const Caja& c : kCajas)
    if (!HaceMiniatura(
            RutaImagen(destino), c.ancho, c.alto,
            ConBarra(RutaImagen(carpeta + QLatin1String(c.carpeta))) + nombre.trimmed() + QStringLiteral(".bmp")))
      ok = false;
  return ok;
}

bool RtImgThumbs::GeneraThumbUnico(const QString& carpeta_, const QString& origen, const QString& nombre, int n,
                                   QString& destino, int maxAncho, int maxAlto) {
  QString carpeta = carpeta_;
  carpeta.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString base = CarpetaBase();
  // The folder is joined as it comes, so the caller must pass it with its trailing separator;
  // unlike GeneraThumbs, none is added here.
  destino = carpeta + NombreConNumero(nombre, n) + QLatin1Char('.') + Extension(origen);
  const bool mismo = EsLaFuente(destino, origen);
  AseguraCarpeta(base + carpeta);
  AseguraCarpeta(base + carpeta + QStringLiteral("thumbs5"));
  if (!mismo && !Copia(origen, base + destino, destino)) return false;
  return HaceMiniatura(base + destino, maxAncho, maxAlto,
                       base + carpeta + QStringLiteral("thumbs5/") + nombre.trimmed() + QStringLiteral(".bmp"));
}

void RtImgThumbs::BorraImagenYThumbs(const QString& carpeta, const QString& nombre, int n) {
  const QString raiz = RutaImagen(carpeta);
  const QString base = raiz + NombreConNumero(nombre, n) + QLatin1Char('.');
  for (const char* e : {"jpg", "jpeg", "bmp", "gif", "png"})
    if (QFileInfo::exists(base + QLatin1String(e))) QFile::remove(base + QLatin1String(e));
  for (const char* t : {"thumbs4/", "thumbs3/", "thumbs2/", "thumbs1/", "thumbs0/"}) {
    const QString m = raiz + QLatin1String(t) + nombre.trimmed() + QStringLiteral(".bmp");
    if (QFileInfo::exists(m)) QFile::remove(m);
  }
}
