#include "data/clavereversible.h"

#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

QByteArray Azar(int n) {
  QByteArray b(n, Qt::Uninitialized);
  QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(b.data()),
                                       reinterpret_cast<quint32*>(b.data()) + n / 4);
  return b;
}

// The key, created with owner-only permissions the first time it is needed.
QByteArray ClaveLocal(bool crear) {
  const QString ruta = RutaClaveLocal();
  QFile f(ruta);
  if (f.exists()) {
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray k = QByteArray::fromHex(f.readAll().trimmed());
    return k.size() == 32 ? k : QByteArray();
  }
  if (!crear) return {};
  QDir().mkpath(QFileInfo(ruta).absolutePath());
  const QByteArray k = Azar(32);
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return {};
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  f.write(k.toHex());
  f.close();
  return k;
}

}  // namespace

QString RutaClaveLocal() {
  const QString fija = ConfiguracionDatosSesion().ArchivoClaveLocal;
  if (!fija.isEmpty()) return fija;
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath();
  return base + QStringLiteral("/percibos/clave_local.key");
}

QString CodificaClaveGuardada(const QString& clave) {
  if (clave.isEmpty()) return QString();
  const QByteArray k = ClaveLocal(true);
  if (k.isEmpty()) return QString();
  return KolmVek2::Utilidades::CodificaClave(clave, k);
}

std::optional<QString> DecodificaClaveGuardada(const QString& texto) {
  if (texto.isEmpty()) return QString();
  const QByteArray k = ClaveLocal(false);
  if (k.isEmpty()) return std::nullopt;
  return KolmVek2::Utilidades::DecodificaClave(texto, k);
}
