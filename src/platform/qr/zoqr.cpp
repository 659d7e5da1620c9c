#include "zoqr.h"

#include "platform/err/carpetaspropias.h"

#include <QFile>
#include <QImage>
#include <QTemporaryFile>
#include <qrencode.h>

namespace {

// Only digits: identity numbers and codes go into the JSON as bare numbers.
QString Digitos(const QString& t) {
  QString r;
  for (QChar c : t)
    if (c.isDigit()) r += c;
  while (r.size() > 1 && r.startsWith(QLatin1Char('0'))) r.remove(0, 1);
  return r.isEmpty() ? QStringLiteral("0") : r;
}

// A text of digits with `decimales` implied decimals as a JSON number ("000000000123450", 2 -> "1234.50").
QString NumeroImplicito(const QString& texto, int decimales) {
  QString t = texto.trimmed();
  bool negativo = t.startsWith(QLatin1Char('-'));
  if (negativo) t.remove(0, 1);
  QString d;
  for (QChar c : t)
    if (c.isDigit()) d += c;
  while (d.size() <= decimales) d.prepend(QLatin1Char('0'));
  QString entero = d.left(d.size() - decimales);
  while (entero.size() > 1 && entero.startsWith(QLatin1Char('0'))) entero.remove(0, 1);
  QString frac = d.right(decimales);
  while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
  QString r = entero;
  if (!frac.isEmpty()) r += QLatin1Char('.') + frac;
  if (negativo && r != QLatin1String("0")) r.prepend(QLatin1Char('-'));
  return r;
}

QString Cadena(const QString& s) {
  QString r = QStringLiteral("\"");
  for (QChar c : s) {
    if (c == QLatin1Char('"') || c == QLatin1Char('\\')) r += QLatin1Char('\\');
    if (c.unicode() < 0x20) continue;
    r += c;
  }
  return r + QLatin1Char('"');
}

QString Texto(const Variant& v) { return v.IsNull() || v.IsEmpty() ? QString() : v.ToString(); }

}  // namespace

ZoQR::~ZoQR() {
  if (!archivo_.isEmpty()) QFile::remove(archivo_);
}

QString ZoQR::crearArchivo() {
  if (!archivo_.isEmpty()) QFile::remove(archivo_);
  archivo_.clear();
  const QString carpeta = CarpetaTemporalDeSesion();
  if (carpeta.isEmpty()) return archivo_;
  QTemporaryFile f(carpeta + QStringLiteral("/qr_XXXXXX.png"));
  f.setAutoRemove(false);
  if (f.open()) archivo_ = f.fileName();
  return archivo_;
}

QString ZoQR::JsonQR(const QList<Variant>& v) {
  if (v.size() < 13) return QString();
  // The exchange rate is 1 for the local currency, else digits with six implied decimals.
  const QString ctz = v[8].IsString() ? NumeroImplicito(Texto(v[8]), 6) : Digitos(Texto(v[8]));
  return QStringLiteral(
             "{\"ver\":%1,\"fecha\":%2,\"cuit\":%3,\"ptoVta\":%4,\"tipoCmp\":%5,\"nroCmp\":%6,"
             "\"importe\":%7,\"moneda\":%8,\"ctz\":%9,\"tipoDocRec\":%10,\"nroDocRec\":%11,"
             "\"tipoCodAut\":%12,\"codAut\":%13}")
      .arg(Digitos(Texto(v[0])), Cadena(Texto(v[1])), Digitos(Texto(v[2])), Digitos(Texto(v[3])), Digitos(Texto(v[4])),
           Digitos(Texto(v[5])), NumeroImplicito(Texto(v[6]), 2), Cadena(Texto(v[7]).trimmed()), ctz)
      .arg(Digitos(Texto(v[9])), Digitos(Texto(v[10])), Cadena(Texto(v[11]).trimmed()), Digitos(Texto(v[12])));
}

QString ZoQR::TextoQR(const QList<Variant>& valores) {
  const QString json = JsonQR(valores);
  if (json.isEmpty()) return QString();
  return QStringLiteral("https://www.afip.gob.ar/fe/qr/?p=") + QString::fromLatin1(json.toUtf8().toBase64());
}

bool ZoQR::EscribeImagenQR(const QString& texto, const QString& archivo, int modulo) {
  const QByteArray datos = texto.toUtf8();
  QRcode* qr = QRcode_encodeString8bit(datos.constData(), 0, QR_ECLEVEL_M);
  if (!qr) return false;
  const int borde = 4;
  const int lado = (qr->width + 2 * borde) * modulo;
  QImage img(lado, lado, QImage::Format_Grayscale8);
  img.fill(255);
  for (int y = 0; y < qr->width; ++y)
    for (int x = 0; x < qr->width; ++x)
      if (qr->data[y * qr->width + x] & 1)
        for (int dy = 0; dy < modulo; ++dy) {
          uchar* linea = img.scanLine((y + borde) * modulo + dy);
          for (int dx = 0; dx < modulo; ++dx) linea[(x + borde) * modulo + dx] = 0;
        }
  QRcode_free(qr);
  return img.save(archivo, "PNG");
}

QString ZoQR::GenerarImagen(const QList<Variant>& valores) {
  motivo_.clear();
  if (archivo_.isEmpty()) {
    motivo_ = QStringLiteral("No se pidió el archivo de la imagen.");
    return QString();
  }
  if (valores.size() < 13) {
    motivo_ = QStringLiteral("Faltan datos del comprobante para el código QR.");
    return QString();
  }
  // Without an authorisation code the agency has nothing to verify: no code is printed.
  if (Texto(valores[12]).trimmed().isEmpty()) {
    motivo_ = QStringLiteral("El comprobante no tiene código de autorización.");
    return QString();
  }
  const QString texto = TextoQR(valores);
  if (!EscribeImagenQR(texto, archivo_)) {
    motivo_ = QStringLiteral("No se pudo escribir la imagen del código QR en %1.").arg(archivo_);
    return QString();
  }
  return texto;
}
