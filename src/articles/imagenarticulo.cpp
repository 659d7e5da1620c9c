/*
 * Fits pictures into boxes, fetches them by barcode, and stores or deletes an article's picture
 * together with its five thumbnails. The fitting functions build on one another: one reduction
 * step, repeated until the size fits, then centred, then painted. The functions that store and
 * delete accept only plain names, so a code with other characters has to pass through
 * NombreDeArchivo first. A downloaded file outlives the call that wrote it, and BorraDescarga
 * removes it.
 */
#include "imagenarticulo.h"

#include "platform/err/err.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryFile>

// The ratio is taken before p changes because q is rebuilt from the new p: 800 and 600 reduced by
// 400 give 75 percent, then 400 and 300. A p of zero or less uses 0 percent, which avoids the
// division.
void ImagenArticulo::ReduceProporcional(float& p, float& q, float e) {
  const float pct = p > 0 ? float(double(q) * 100.0 / double(p)) : 0.0f;
  p = float(double(p) - double(e));
  q = float(double(p) * double(pct) / 100.0);
}

// When both sides stick out, the longer one is brought to the box and the other follows; a further
// round corrects the other if it is still too big. A 400 x 300 picture in a 200 x 100 box becomes
// 200 x 150, then about 133 x 100.
void ImagenArticulo::AjustaProporcion(float w, float h, float bw, float bh, float& w2, float& h2) {
  // Each reduction brings one side to the box; at most a few rounds (a guard against NaN all the same).
  for (int vuelta = 0; vuelta < 64; ++vuelta) {
    if (w > bw && h > bh) {
      if (h > w)
        ReduceProporcional(h, w, h - bh);
      else
        ReduceProporcional(w, h, w - bw);
    } else if (w > bw) {
      ReduceProporcional(w, h, w - bw);
    } else if (h > bh) {
      ReduceProporcional(h, w, h - bh);
    } else {
      break;
    }
  }
  w2 = w;
  h2 = h;
}

// The space left over is split evenly: a 50 x 50 picture in a 200 x 100 box keeps its size and
// lands at 75, 25.
QRectF ImagenArticulo::Ubicacion(float w, float h, float bw, float bh) {
  float w2, h2;
  AjustaProporcion(w, h, bw, bh, w2, h2);
  return QRectF((bw - w2) / 2, (bh - h2) / 2, w2, h2);
}

QImage ImagenArticulo::Escalar_Imagen(const QImage& imagen, int ancho, int alto) {
  // The format has no alpha channel, so transparent parts of a picture show the white fill; a null
  // picture gives the blank box.
  QImage caja(ancho, alto, QImage::Format_RGB32);
  caja.fill(Qt::white);
  if (imagen.isNull()) return caja;
  QPainter p(&caja);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(Ubicacion(float(imagen.width()), float(imagen.height()), float(ancho), float(alto)), imagen);
  return caja;
}

ImagenArticulo::Descarga ImagenArticulo::DescargaPorCodigo(const ClienteHttp& http, const QString& servidor,
                                                           const QString& barcode, const QString& carpeta) {
  Descarga d;
  const QString codigo = barcode.trimmed();
  if (codigo.isEmpty()) {
    d.mensaje = QStringLiteral("para descargar la imagen debe informar el codigo de barras...");
    return d;
  }
  const QString noHay = QStringLiteral("No se encontro la imagen para el Codigo ") + codigo;
  const ClienteHttp::Respuesta r =
      http.Get(servidor + QStringLiteral("/UPC/") + ClienteHttp::Escapa(codigo) + QStringLiteral(".png"));
  if (!r.Ok()) {
    d.mensaje = noHay;
    return d;
  }
  QImage imagen;
  // Decoding comes before the folder is touched, so an answer that is not a picture creates
  // neither folder nor file.
  if (!imagen.loadFromData(r.cuerpo)) {
    d.mensaje = noHay + QStringLiteral(" (lo recibido no es una imagen)");
    return d;
  }
  if (!QDir().mkpath(carpeta)) {
    d.mensaje = QStringLiteral("No se pudo crear la carpeta de imágenes ") + carpeta;
    return d;
  }
  // A file of its own: never the one a paste left for the save.
  QTemporaryFile f(QDir(carpeta).filePath(QStringLiteral("UPC_XXXXXX.png")));
  // Without this the file would vanish when f goes out of scope, before the caller could use
  // d.archivo.
  f.setAutoRemove(false);
  // The flush forces buffered bytes out, so a full disk is noticed here while the file can still
  // be removed. The error text is read before the removal.
  if (!f.open() || f.write(r.cuerpo) != r.cuerpo.size() || !f.flush()) {
    d.mensaje = QStringLiteral("No se pudo guardar la imagen descargada: ") + f.errorString();
    if (f.isOpen()) f.remove();
    return d;
  }
  d.ok = true;
  d.archivo = f.fileName();
  d.imagen = imagen;
  d.mensaje = QStringLiteral("Imagen descargada con exito...");
  return d;
}

void ImagenArticulo::BorraDescarga(QString& archivo) {
  if (archivo.isEmpty()) return;
  // A file that stays behind is told in the error log; the form goes on.
  if (QFile::exists(archivo) && !QFile::remove(archivo))
    AnotaQzErr(QStringLiteral("ImagenArticulo.BorraDescarga"),
               QStringLiteral("No se pudo borrar la imagen descargada ") + archivo, 0, EstiloRespuesta::SinAcento);
  // Cleared even when the delete failed, so a second call with the same variable does nothing.
  archivo.clear();
}

namespace {
// The position is the number of the thumbs folder. Each size is a bounding box: an 800 x 600
// picture becomes 20 x 15 in thumbs0.
const QSize kThumbs[] = {{20, 24}, {60, 80}, {100, 120}, {200, 240}, {300, 360}};

bool CaracterDeNombre(QChar c) { return (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_'; }

// A name of one file: not empty and made only of the characters NombreDeArchivo keeps.
bool NombrePlano(const QString& nombre) {
  if (nombre.isEmpty()) return false;
  for (QChar c : nombre)
    if (!CaracterDeNombre(c)) return false;
  return true;
}

QString NombreBase(const QString& nombre, int indice) {
  return indice != 0 ? nombre.trimmed() + QLatin1Char('_') + QString::number(indice) : nombre.trimmed();
}
}  // namespace

QString ImagenArticulo::NombreDeArchivo(const QString& codigo) {
  const QString c = codigo.trimmed();
  if (NombrePlano(c) || c.isEmpty()) return c;
  QString limpio;
  for (QChar x : c)
    if (CaracterDeNombre(x)) limpio += x;
  // A/1 and A.1 both reduce to A1; ten hex digits of the SHA-1 of the whole trimmed code tell them
  // apart.
  const QByteArray marca = QCryptographicHash::hash(c.toUtf8(), QCryptographicHash::Sha1).toHex().left(10);
  return (limpio.isEmpty() ? QStringLiteral("ART") : limpio) + QLatin1Char('_') + QString::fromLatin1(marca);
}

bool ImagenArticulo::GeneraThumbs(const QString& carpeta, const QImage& origen, const QString& origenRuta,
                                  const QString& Nombre, int Indice, QString& NombreFinal, bool AJpg, QString* motivo) {
  if (!NombrePlano(Nombre.trimmed())) {
    if (motivo) *motivo = QStringLiteral("El nombre \"%1\" no sirve como nombre de imagen.").arg(Nombre.trimmed());
    return false;
  }
  const QString base = NombreBase(Nombre, Indice);
  const QString ext = AJpg ? QStringLiteral("jpg") : QFileInfo(origenRuta).suffix().toLower();
  // Set before the picture is read, so NombreFinal can hold a name even when the call then fails.
  NombreFinal = base + QLatin1Char('.') + (ext.isEmpty() ? QStringLiteral("jpg") : ext);
  QImage img = origen.isNull() ? QImage(origenRuta) : origen;
  if (img.isNull()) {
    if (motivo) *motivo = QStringLiteral("No se pudo cargar la imagen ") + origenRuta;
    return false;
  }
  const QDir dir(carpeta);
  for (int i = 0; i < 5; ++i)
    if (!QDir().mkpath(dir.filePath(QStringLiteral("thumbs%1").arg(i)))) {
      if (motivo) *motivo = QStringLiteral("No se pudo crear la carpeta de imágenes ") + carpeta;
      return false;
    }
  const QString destino = dir.filePath(NombreFinal);
  // The picture already stored under its final name (the same file) is kept as it is.
  const bool mismo = QFileInfo(origenRuta).exists() &&
                     QFileInfo(origenRuta).canonicalFilePath() == QFileInfo(destino).canonicalFilePath();
  // canonicalFilePath is empty for a missing file, so without the exists test two missing paths
  // would count as the same file and the save would be skipped. With nullptr Qt picks the format
  // from the extension.
  if (!mismo && !img.save(destino, AJpg ? "JPG" : nullptr)) {
    if (motivo) *motivo = QStringLiteral("No se pudo guardar la imagen ") + destino;
    return false;
  }
  for (int i = 0; i < 5; ++i) {
    const QString t = dir.filePath(QStringLiteral("thumbs%1/").arg(i) + base + QStringLiteral(".bmp"));
    // Unlike AjustaProporcion, scaled also enlarges: a 10 x 12 picture fills the 20 x 24 box.
    if (!img.scaled(kThumbs[i], Qt::KeepAspectRatio, Qt::SmoothTransformation).save(t, "BMP")) {
      if (motivo) *motivo = QStringLiteral("No se pudo guardar la miniatura ") + t;
      return false;
    }
  }
  return true;
}

void ImagenArticulo::BorraImagenYThumbs(const QString& carpeta, const QString& Nombre, int Indice) {
  if (!NombrePlano(Nombre.trimmed())) return;
  const QString base = NombreBase(Nombre, Indice);
  const QDir dir(carpeta);
  for (const char* ext : {"jpg", "jpeg", "bmp", "gif", "png"}) {
    // Every extension is tried because the stored one depends on the source file; Indice must be
    // the one used when saving.
    QFile::remove(dir.filePath(base + QLatin1Char('.') + QLatin1String(ext)));
    for (int i = 4; i >= 0; --i)
      QFile::remove(dir.filePath(QStringLiteral("thumbs%1/").arg(i) + base + QLatin1Char('.') + QLatin1String(ext)));
  }
}
