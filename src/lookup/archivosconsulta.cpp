/*
 * Resolves the name of a lookup file to a path by searching the user's data folder first and the
 * program folder second. Reading, writing and existence checks share one search that ignores case,
 * and nothing is cached, so a file that appears in the data folder wins from the next call on.
 */
#include "lookup/archivosconsulta.h"

#include "data/utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The exact name is tried before the folder is listed, so when two names differ only in case the
// one asked for wins. An empty result means the folder or the file is missing.
QString BuscaEn(const QString& carpeta, const QString& nombre) {
  const QDir d(carpeta);
  if (!d.exists()) return QString();
  if (QFileInfo(d.filePath(nombre)).isFile()) return d.filePath(nombre);
  for (const QString& n : d.entryList(QDir::Files))
    if (n.compare(nombre, Qt::CaseInsensitive) == 0) return d.filePath(n);
  return QString();
}

QString& CarpetaProgramaFijada() {
  static QString c;
  return c;
}

QString CarpetaProgramaConsultas() {
  return CarpetaProgramaFijada().isEmpty() ? CarpetaPrograma() : CarpetaProgramaFijada();
}

}  // namespace

void FijaCarpetaProgramaConsultas(const QString& carpeta) { CarpetaProgramaFijada() = carpeta; }

QString CarpetaDatosConsultas() {
  // A workstation whose configuration folder is set elsewhere keeps its lookup files with it.
  const QString configurada = qEnvironmentVariable("PERCIBOS_CONFIG_DIR").trimmed();
  // cleanPath drops a trailing separator, so "/x" and "/x/" both give "/x/", and callers can
  // append a bare file name.
  if (!configurada.isEmpty()) return QDir::cleanPath(configurada) + u'/';
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath();
  return base + QStringLiteral("/percibos/");
}

QString RutaLecturaConsultas(const QString& nombre) {
  const QString propia = BuscaEn(CarpetaDatosConsultas(), nombre);
  if (!propia.isEmpty()) return propia;
  const QString programa = BuscaEn(CarpetaProgramaConsultas(), nombre);
  if (!programa.isEmpty()) return programa;
  return CarpetaDatosConsultas() + nombre;
}

QString RutaEscrituraConsultas(const QString& nombre) {
  const QString propia = BuscaEn(CarpetaDatosConsultas(), nombre);
  if (!propia.isEmpty()) return propia;
  // The folder has to exist before the copy below, because QFile::copy creates no folders.
  QDir().mkpath(CarpetaDatosConsultas());
  const QString destino = CarpetaDatosConsultas() + nombre;
  const QString programa = BuscaEn(CarpetaProgramaConsultas(), nombre);
  if (!programa.isEmpty()) QFile::copy(programa, destino);
  return destino;
}

bool ExisteArchivoConsultas(const QString& nombre) {
  return !BuscaEn(CarpetaDatosConsultas(), nombre).isEmpty() || !BuscaEn(CarpetaProgramaConsultas(), nombre).isEmpty();
}
