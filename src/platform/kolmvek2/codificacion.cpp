// The reversible encoding of stored passwords (see Utilidades::CodificaClave).
#include "platform/kolmvek2/utilidades.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QRandomGenerator>

namespace KolmVek2 {

namespace {

// The stored form is this prefix and then, in base64url without padding, 8 bytes of salt, 4 of
// control and one cipher byte for each UTF-8 byte. A five-byte text gives 17 bytes, so 23
// characters after the prefix.
const QByteArray kPrefijo = QByteArrayLiteral("K2:");
constexpr int kSal = 8;
constexpr int kControl = 4;

QMutex& Cerrojo() {
  static QMutex m;
  return m;
}
// Callers hold Cerrojo while they use this reference.
QString& ClaveActual() {
  static QString k = ClaveCodificacionPorDefecto;
  return k;
}

// Each SHA-256 block gives 32 bytes and the counter makes the blocks differ: 40 bytes take two
// blocks, cut to length.
QByteArray Flujo(const QByteArray& clave, const QByteArray& sal, int largo) {
  QByteArray r;
  for (quint32 bloque = 0; r.size() < largo; ++bloque) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(clave);
    h.addData(QByteArrayView("|", 1));
    h.addData(sal);
    // Written high byte first by hand, so the stream is the same on any machine; another order
    // would make longer stored texts unreadable.
    const char contador[4] = {char(bloque >> 24), char(bloque >> 16), char(bloque >> 8), char(bloque)};
    h.addData(QByteArrayView(contador, 4));
    r += h.result();
  }
  return r.left(largo);
}

// Computed over the plain bytes, so DecodificaClave can notice a different key or a changed text.
QByteArray Control(const QByteArray& clave, const QByteArray& sal, const QByteArray& datos) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  h.addData(clave);
  h.addData(QByteArrayView("|control|", 9));
  h.addData(sal);
  h.addData(datos);
  return h.result().left(kControl);
}

}  // namespace

void Utilidades::FijaClaveCodificacion(const QString& clave) {
  QMutexLocker l(&Cerrojo());
  // An empty key brings back the default one.
  ClaveActual() = clave.isEmpty() ? ClaveCodificacionPorDefecto : clave;
}

QString Utilidades::ClaveCodificacion() {
  QMutexLocker l(&Cerrojo());
  return ClaveActual();
}

QString Utilidades::CodificaClave(const QString& clave) { return CodificaClave(clave, ClaveCodificacion().toUtf8()); }

QString Utilidades::CodificaClave(const QString& clave, const QByteArray& k) {
  QByteArray sal(kSal, '\0');
  // A fresh salt makes the same password encode differently each time, so stored texts must be
  // compared by decoding them.
  for (int i = 0; i < kSal; ++i) sal[i] = char(QRandomGenerator::system()->bounded(256));
  const QByteArray datos = clave.toUtf8();
  const QByteArray flujo = Flujo(k, sal, int(datos.size()));
  QByteArray cifra(datos.size(), '\0');
  for (int i = 0; i < datos.size(); ++i) cifra[i] = char(datos[i] ^ flujo[i]);
  const QByteArray todo = sal + Control(k, sal, datos) + cifra;
  return QString::fromLatin1(kPrefijo + todo.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Judges the form alone, without the key: prefix, strict base64 and at least 12 bytes, which is
// the length for an empty password.
bool Utilidades::EsClaveCodificada(const QString& texto) {
  if (!texto.startsWith(QString::fromLatin1(kPrefijo))) return false;
  const auto r = QByteArray::fromBase64Encoding(
      texto.mid(kPrefijo.size()).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  return r.decodingStatus == QByteArray::Base64DecodingStatus::Ok && r.decoded.size() >= kSal + kControl;
}

std::optional<QString> Utilidades::DecodificaClave(const QString& codificada) {
  return DecodificaClave(codificada, ClaveCodificacion().toUtf8());
}

std::optional<QString> Utilidades::DecodificaClave(const QString& codificada, const QByteArray& k) {
  // Ensures that the cuts below find a whole salt and control.
  if (!EsClaveCodificada(codificada)) return std::nullopt;
  const QByteArray todo =
      QByteArray::fromBase64(codificada.mid(kPrefijo.size()).toLatin1(), QByteArray::Base64UrlEncoding);
  const QByteArray sal = todo.left(kSal);
  const QByteArray control = todo.mid(kSal, kControl);
  const QByteArray cifra = todo.mid(kSal + kControl);
  const QByteArray flujo = Flujo(k, sal, int(cifra.size()));
  QByteArray datos(cifra.size(), '\0');
  // The same XOR with the same stream undoes the encoding.
  for (int i = 0; i < cifra.size(); ++i) datos[i] = char(cifra[i] ^ flujo[i]);
  if (Control(k, sal, datos) != control) return std::nullopt;
  return QString::fromUtf8(datos);
}

}  // namespace KolmVek2
