/*
 * Turns a password into a self-describing text and later checks a typed password against it. Both
 * directions go through Deriva: a new text uses a random salt and the default count, while the
 * check uses the salt and count that Separa reads back from the stored text. Calls share only
 * constants.
 */
#include "esquema/claveusuario.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kPrefijo = QStringLiteral("pbkdf2-sha256");
// Written into each new text, so changing it leaves older texts verifiable with their own count.
// It must stay between the two limits below, or Separa would refuse what CifraClaveUsuario writes.
constexpr int kIteraciones = 100000;
// A stored count outside this range is refused, so a tampered row cannot make a login hang.
constexpr int kIteracionesMin = 1000;
constexpr int kIteracionesMax = 5000000;
constexpr int kLargoDigesto = 32;

QByteArray Deriva(const QString& clave, const QByteArray& sal, int iteraciones) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, clave.toUtf8(), sal, iteraciones,
                                            kLargoDigesto);
}

struct Partes {
  int Iteraciones = 0;
  QByteArray Sal;
  QByteArray Digesto;
};

bool Separa(const QString& guardada, Partes& p) {
  const QStringList partes = guardada.trimmed().split(QLatin1Char('$'));
  if (partes.size() != 4 || partes.at(0) != kPrefijo) return false;
  bool ok = false;
  p.Iteraciones = partes.at(1).toInt(&ok);
  if (!ok || p.Iteraciones < kIteracionesMin || p.Iteraciones > kIteracionesMax) return false;
  static const auto esHex = [](const QString& s) {
    if (s.isEmpty() || s.size() % 2) return false;
    for (QChar c : s)
      if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))) return false;
    return true;
  };
  if (!esHex(partes.at(2)) || !esHex(partes.at(3))) return false;
  p.Sal = QByteArray::fromHex(partes.at(2).toLatin1());
  p.Digesto = QByteArray::fromHex(partes.at(3).toLatin1());
  // The digest must be exactly 32 bytes (64 hex digits) because VerificaClaveUsuario indexes that
  // many without checking again.
  return p.Sal.size() >= 8 && p.Digesto.size() == kLargoDigesto;
}

}  // namespace

// The caller must give a salt of at least 8 bytes and a count within the limits, or Separa will
// refuse the resulting text.
QString CifraClaveUsuario(const QString& clave, const QByteArray& sal, int iteraciones) {
  return QStringLiteral("%1$%2$%3$%4")
      .arg(kPrefijo)
      .arg(iteraciones)
      .arg(QString::fromLatin1(sal.toHex()), QString::fromLatin1(Deriva(clave, sal, iteraciones).toHex()));
}

QString CifraClaveUsuario(const QString& clave) {
  QByteArray sal(16, Qt::Uninitialized);
  QRandomGenerator::system()->generate(sal.begin(), sal.end());
  return CifraClaveUsuario(clave, sal, kIteraciones);
}

bool EsClaveCifrada(const QString& guardada) {
  Partes p;
  return Separa(guardada, p);
}

bool VerificaClaveUsuario(const QString& guardada, const QString& clave) {
  Partes p;
  if (!Separa(guardada, p)) return false;
  const QByteArray calculado = Deriva(clave, p.Sal, p.Iteraciones);
  // Compare every byte so the time taken does not reveal how much of the digest matched.
  unsigned char diferencia = 0;
  for (int i = 0; i < kLargoDigesto; ++i) diferencia |= static_cast<unsigned char>(calculado[i] ^ p.Digesto[i]);
  return diferencia == 0;
}
