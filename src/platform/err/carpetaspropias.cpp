#include "platform/err/carpetaspropias.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Falla(QString* motivo, const QString& texto) {
  if (motivo) *motivo = texto;
  return false;
}

QString Sistema() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The last folder of `ruta` that exists; the missing ones below it are made one by one.
bool CreaFaltantes(const QString& ruta, QString* motivo) {
  QStringList faltan;
  QString c = QDir::cleanPath(QDir(ruta).absolutePath());
  struct stat st {};
  while (::lstat(QFile::encodeName(c).constData(), &st) != 0) {
    if (errno != ENOENT) return Falla(motivo, QStringLiteral("No se puede usar la carpeta %1: %2").arg(c, Sistema()));
    faltan.prepend(c);
    const QString padre = QFileInfo(c).path();
    if (padre == c) break;
    c = padre;
  }
  for (const QString& f : std::as_const(faltan))
    if (::mkdir(QFile::encodeName(f).constData(), 0700) != 0 && errno != EEXIST)
      return Falla(motivo, QStringLiteral("No se pudo crear la carpeta %1: %2").arg(f, Sistema()));
  return true;
}

// The cache and data folders of the program by the application's name; a test program or a tool without one
// still gets a folder named after the program.
QString Ubicacion(QStandardPaths::StandardLocation propia, QStandardPaths::StandardLocation general) {
  if (!QCoreApplication::applicationName().isEmpty()) return QStandardPaths::writableLocation(propia);
  const QString base = QStandardPaths::writableLocation(general);
  return base.isEmpty() ? QString() : base + QStringLiteral("/percibos");
}

QString Propia(const QString& ruta, QString* motivo) {
  if (ruta.isEmpty()) {
    Falla(motivo, QStringLiteral("No se conoce la carpeta del usuario para los archivos del programa."));
    return QString();
  }
  return AseguraCarpetaPropia(ruta, motivo) ? QDir::cleanPath(ruta) : QString();
}

}  // namespace

bool AseguraCarpetaPropia(const QString& ruta, QString* motivo) {
  if (ruta.trimmed().isEmpty()) return Falla(motivo, QStringLiteral("No se indicó la carpeta."));
  if (!CreaFaltantes(ruta, motivo)) return false;
  const QByteArray nombre = QFile::encodeName(QDir::cleanPath(QDir(ruta).absolutePath()));
  // Opened without following a link, then looked at through the descriptor: what is checked is what is used.
  const int fd = ::open(nombre.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return Falla(motivo, errno == ELOOP || errno == ENOTDIR
                             ? QStringLiteral("La carpeta %1 es un enlace u otro archivo: no se usa.").arg(ruta)
                             : QStringLiteral("No se puede usar la carpeta %1: %2").arg(ruta, Sistema()));
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && st.st_uid != ::geteuid()) {
    ::close(fd);
    return Falla(motivo, QStringLiteral("La carpeta %1 es de otro usuario: no se usa.").arg(ruta));
  }
  if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, 0700) == 0;
  const QString error = ok ? QString() : Sistema();
  ::close(fd);
  if (!ok) return Falla(motivo, QStringLiteral("No se pudo reservar la carpeta %1 al usuario: %2").arg(ruta, error));
  return true;
}

QString CarpetaCachePropia(QString* motivo) {
  return Propia(Ubicacion(QStandardPaths::CacheLocation, QStandardPaths::GenericCacheLocation), motivo);
}

QString CarpetaDatosPropia(QString* motivo) {
  return Propia(Ubicacion(QStandardPaths::AppLocalDataLocation, QStandardPaths::GenericDataLocation), motivo);
}

QString CarpetaTemporal(QString* motivo) {
  const QString cache = CarpetaCachePropia(motivo);
  return cache.isEmpty() ? QString() : Propia(cache + QStringLiteral("/tmp"), motivo);
}

namespace {
struct EstadoSesion {
  std::mutex cerrojo;
  std::unique_ptr<QTemporaryDir> carpeta;
};
// Destroyed when the program ends (by returning from main or by exit()), which removes the folder.
EstadoSesion& CarpetaDeSesion() {
  static EstadoSesion s;
  return s;
}
}  // namespace

QString CarpetaTemporalDeSesion(QString* motivo) {
  EstadoSesion& s = CarpetaDeSesion();
  std::lock_guard<std::mutex> l(s.cerrojo);
  // A folder removed behind the program's back (or made before the cache folder moved) is made again.
  if (s.carpeta && s.carpeta->isValid() && QFileInfo(s.carpeta->path()).isDir()) return s.carpeta->path();
  const QString base = CarpetaTemporal(motivo);
  if (base.isEmpty()) return QString();
  auto d = std::make_unique<QTemporaryDir>(base + QStringLiteral("/sesion-XXXXXX"));
  if (!d->isValid()) {
    Falla(motivo, QStringLiteral("No se pudo crear una carpeta en %1: %2").arg(base, d->errorString()));
    return QString();
  }
  s.carpeta = std::move(d);
  return s.carpeta->path();
}

void BorraCarpetaTemporalDeSesion() {
  EstadoSesion& s = CarpetaDeSesion();
  std::lock_guard<std::mutex> l(s.cerrojo);
  s.carpeta.reset();
}

bool AbreArchivoPropio(QFile& f, const QString& ruta, AperturaPropia modo, QString* motivo) {
  int banderas = O_NOFOLLOW | O_CLOEXEC;
  QIODevice::OpenMode qt;
  switch (modo) {
    case AperturaPropia::Agrega:
      banderas |= O_WRONLY | O_APPEND | O_CREAT;
      qt = QIODevice::WriteOnly | QIODevice::Append;
      break;
    case AperturaPropia::Nuevo:
      banderas |= O_WRONLY | O_CREAT | O_EXCL;
      qt = QIODevice::WriteOnly;
      break;
    case AperturaPropia::Lee:
      banderas |= O_RDONLY;
      qt = QIODevice::ReadOnly;
      break;
  }
  const int fd = ::open(QFile::encodeName(ruta).constData(), banderas, 0600);
  if (fd < 0)
    return Falla(motivo, errno == ELOOP ? QStringLiteral("%1 es un enlace: no se usa.").arg(ruta)
                                        : QStringLiteral("No se pudo abrir %1: %2").arg(ruta, Sistema()));
  struct stat st {};
  QString problema;
  if (::fstat(fd, &st) != 0)
    problema = Sistema();
  else if (!S_ISREG(st.st_mode))
    problema = QStringLiteral("no es un archivo común");
  else if (st.st_uid != ::geteuid())
    problema = QStringLiteral("es de otro usuario");
  else if (st.st_nlink != 1)
    problema = QStringLiteral("tiene otro nombre además de este");
  else if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)
    problema = Sistema();
  if (!problema.isEmpty()) {
    ::close(fd);
    return Falla(motivo, QStringLiteral("No se usa %1: %2.").arg(ruta, problema));
  }
  if (!f.open(fd, qt, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return Falla(motivo, QStringLiteral("No se pudo abrir %1: %2").arg(ruta, f.errorString()));
  }
  return true;
}

bool GrabaArchivoPropio(const QString& ruta, const QByteArray& datos, QString* motivo) {
  const QFileInfo fi(ruta);
  // QTemporaryFile makes its file 0600 with O_EXCL.
  QTemporaryFile t(fi.absolutePath() + QLatin1Char('/') + fi.fileName() + QStringLiteral(".XXXXXX"));
  if (!t.open()) return Falla(motivo, QStringLiteral("No se pudo escribir %1: %2").arg(ruta, t.errorString()));
  if (t.write(datos) != datos.size() || !t.flush() || ::fsync(t.handle()) != 0)
    return Falla(motivo, QStringLiteral("No se pudo escribir %1: %2").arg(ruta, t.errorString()));
  t.close();
  if (::rename(QFile::encodeName(t.fileName()).constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) != 0)
    return Falla(motivo, QStringLiteral("No se pudo escribir %1: %2").arg(ruta, Sistema()));
  t.setAutoRemove(false);
  return true;
}
