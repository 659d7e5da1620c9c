#include "data/clavereversible.h"

#include "data/db_dll.h"
#include "platform/err/carpetaspropias.h"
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

// The key, created the first time it is needed: 0600 from its first byte (opened with that mode and O_EXCL, so
// no other account can open it between its creation and its permissions, nor plant a file or a link in its
// place), in the user's data folder kept 0700.
QByteArray ClaveLocal(bool crear) {
  const QString ruta = RutaClaveLocal();
  QFile f(ruta);
  if (f.exists()) {
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray k = QByteArray::fromHex(f.readAll().trimmed());
    return k.size() == 32 ? k : QByteArray();
  }
  if (!crear || !PreparaCarpetaDatos(QFileInfo(ruta).absolutePath())) return {};
  const QByteArray k = Azar(32);
  QFile nueva;
  if (!AbreArchivoPropio(nueva, ruta, AperturaPropia::Nuevo)) return {};
  const QByteArray hex = k.toHex();
  if (nueva.write(hex) != hex.size() || !nueva.flush()) {
    nueva.close();
    QFile::remove(ruta);
    return {};
  }
  return k;
}

}  // namespace

QString RutaClaveLocal() {
  const QString fija = ConfiguracionDatosSesion().ArchivoClaveLocal;
  if (!fija.isEmpty()) return fija;
  return CarpetaDatosDelUsuario() + QStringLiteral("/clave_local.key");
}

QString CarpetaDatosDelUsuario() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath();
  return base + QStringLiteral("/percibos");
}

bool PreparaCarpetaDatos(const QString& carpeta) {
  if (QDir::cleanPath(carpeta) == QDir::cleanPath(CarpetaDatosDelUsuario())) return AseguraCarpetaPropia(carpeta);
  return QDir().mkpath(carpeta);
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
