// The test company database: the schema files applied to a new SQLite file.

#include "basedatos_prueba.h"

#include "platform/db/conexion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString CarpetaTrabajo() {
  const QByteArray w = qgetenv("PERCIBOS_TEST_WORK");
  if (!w.isEmpty()) return QString::fromLocal8Bit(w);
  static QTemporaryDir dir;
  return dir.path();
}

// The template's files go when the program ends: named by the process, so that programs sharing a folder never
// share one, they would otherwise pile up in the folder run after run.
struct BorraAlSalir {
  QString ruta;
  ~BorraAlSalir() {
    for (const char* s : {"", "-wal", "-shm"}) QFile::remove(ruta + QLatin1String(s));
  }
};

// The schema files, applied in order to a new file, once per test program.
QString Plantilla() {
  static const QString ruta = [] {
    const QString destino =
        CarpetaTrabajo() + QStringLiteral("/plantilla_ast_%1.db").arg(QCoreApplication::applicationPid());
    static const BorraAlSalir borra{destino};
    for (const char* s : {"", "-wal", "-shm"}) QFile::remove(destino + QLatin1String(s));
    Conexion c;
    if (!c.Open(destino, true)) {
      ADD_FAILURE() << "no se pudo crear la base de prueba " << destino.toStdString();
      return destino;
    }
    QDir dir(QStringLiteral(PERCIBOS_SOURCE_DIR "/schema"));
    const QStringList archivos = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (archivos.isEmpty()) ADD_FAILURE() << "no hay archivos de esquema en " << dir.path().toStdString();
    for (const QString& a : archivos) {
      QFile f(dir.filePath(a));
      if (!f.open(QIODevice::ReadOnly) || !c.EjecutaScriptNativo(QString::fromUtf8(f.readAll())))
        ADD_FAILURE() << "el esquema " << a.toStdString() << " no se aplicó: "
                      << (c.Errors().isEmpty() ? std::string() : c.Errors().first().Description.toStdString());
    }
    c.Close();
    return destino;
  }();
  return ruta;
}

}  // namespace

QString CreaBasePrueba(const QString& nombre) {
  const QString destino = CarpetaTrabajo() + QLatin1Char('/') + nombre;
  for (const char* s : {"", "-wal", "-shm"}) QFile::remove(destino + QLatin1String(s));
  QFile::copy(Plantilla(), destino);
  return destino;
}
