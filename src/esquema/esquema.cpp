/*
 * Brings a SQLite database up to the schema built into the program and creates new database files
 * from the command line. The SQL scripts come from the program's resources, and ESQUEMA_VERSION in
 * the database records which steps have run. ActualizaEsquema applies the missing steps in order,
 * and CargaDemo then needs the tables they made. CreaBaseEmbebida runs both on a temporary file
 * and renames it only when everything succeeded. Failures travel up as a text in the optional
 * mensaje argument.
 */
#include "esquema/esquema.h"

#include "platform/db/conexion.h"
#include "platform/db/recordset.h"
#include "platform/db/transacciondb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <QUuid>

#include <algorithm>
#include <cstdio>

namespace {

const QString kTablaVersion = QStringLiteral("ESQUEMA_VERSION");

// Numbered scripts are ordered by their number, not by name: 10_x.sql sorts before 9_x.sql as
// text, but step 9 must run first. Without numbers the name order stands. A file that cannot be
// opened is left out of the list.
QList<ArchivoEsquema> LeeCarpeta(const QString& carpeta, bool numerados) {
  static const QRegularExpression numero(QStringLiteral("^(\\d+)_.*\\.sql$"),
                                         QRegularExpression::CaseInsensitiveOption);
  QList<ArchivoEsquema> lista;
  const QStringList nombres = QDir(carpeta).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
  for (const QString& nombre : nombres) {
    ArchivoEsquema a;
    a.Nombre = nombre;
    if (numerados) {
      const auto m = numero.match(nombre);
      if (!m.hasMatch()) continue;  // only NNN_name.sql files are schema steps
      a.Version = m.captured(1).toInt();
    }
    QFile f(carpeta + QLatin1Char('/') + nombre);
    if (!f.open(QIODevice::ReadOnly)) continue;
    a.Texto = f.readAll();
    lista.append(a);
  }
  if (numerados) {
    std::stable_sort(lista.begin(), lista.end(),
                     [](const ArchivoEsquema& x, const ArchivoEsquema& y) { return x.Version < y.Version; });
  }
  return lista;
}

QString PrimerError(const Conexion& cn) {
  if (cn.Errors().isEmpty()) return QStringLiteral("error desconocido");
  const ErrorDB& e = cn.Errors().first();
  return e.NativeError ? QStringLiteral("%1 (error %2)").arg(e.Description).arg(e.NativeError) : e.Description;
}

void Informa(QString* mensaje, const QString& texto) {
  if (mensaje) *mensaje = texto;
}

// Looks the table up in the list of tables, so a new database without it counts as version 0 and
// not as a failed query.
bool ExisteTablaVersion(Conexion& cn) {
  const QStringList tablas = cn.Tablas(false);
  return std::any_of(tablas.begin(), tablas.end(),
                     [](const QString& t) { return t.compare(kTablaVersion, Qt::CaseInsensitive) == 0; });
}

// SQLite keeps side files next to the database under these suffixes. A file that does not exist
// only makes remove return false, which is ignored.
void QuitaArchivosBase(const QString& ruta) {
  for (const char* sufijo : {"", "-wal", "-shm", "-journal"}) QFile::remove(ruta + QLatin1String(sufijo));
}

}  // namespace

// The demo scripts in the subfolder are not picked up here, since LeeCarpeta lists the files of
// one folder and does not descend.
QList<ArchivoEsquema> ArchivosEsquema() { return LeeCarpeta(QStringLiteral(":/esquema"), true); }

QList<ArchivoEsquema> ArchivosDemo() { return LeeCarpeta(QStringLiteral(":/esquema/demo"), false); }

// The list is sorted by number, so the last entry is the highest version; 0 means there are no
// steps.
int VersionEsquemaPrograma() {
  const auto archivos = ArchivosEsquema();
  return archivos.isEmpty() ? 0 : archivos.last().Version;
}

// Gives -1 when the version cannot be read and 0 when the table is missing or has no rows, as MAX
// over no rows is null. ActualizaEsquema relies on this difference: it stops at -1 but starts from
// the first step at 0.
int VersionEsquemaBase(Conexion& cn) {
  if (!cn.IsOpen()) return -1;
  if (!ExisteTablaVersion(cn)) return 0;
  Recordset rs;
  if (!rs.Open(QStringLiteral("SELECT MAX(VERSION) AS V FROM ESQUEMA_VERSION"), cn)) return -1;
  const Variant v = rs.Fields(QStringLiteral("V")).Value();
  return v.IsNull() || v.IsEmpty() ? 0 : int(v.ToLong());
}

// Each step has its own transaction. If step 5 fails, steps 1 to 4 stay applied and recorded, and
// the next run resumes at 5. Step numbers must start at 1 and not repeat, because a step whose
// number is not above the current version is skipped.
bool ActualizaEsquema(Conexion& cn, QString* mensaje) {
  const int programa = VersionEsquemaPrograma();
  if (programa == 0) {
    Informa(mensaje, QStringLiteral("El programa no contiene la definición de la base de datos."));
    return false;
  }
  int version = VersionEsquemaBase(cn);
  if (version < 0) {
    Informa(mensaje, QStringLiteral("No se pudo leer la versión de la base de datos: %1").arg(PrimerError(cn)));
    return false;
  }
  // A newer database is refused before anything is written to it.
  if (version > programa) {
    Informa(mensaje, QStringLiteral("La base de datos tiene la versión %1 y este programa conoce hasta la %2. "
                                    "Actualice el programa antes de usar esta base.")
                         .arg(version)
                         .arg(programa));
    return false;
  }
  for (const ArchivoEsquema& paso : ArchivosEsquema()) {
    if (paso.Version <= version) continue;
    try {
      TransaccionDB transaccion(cn);
      // Another workstation may have applied this step while we waited for the write lock.
      const int actual = VersionEsquemaBase(cn);
      // Suppose version 3 was read at the start and another workstation has since reached 6: step
      // 4 does nothing, version becomes 6, and steps 5 and 6 are skipped by the test at the top of
      // the loop.
      if (actual >= paso.Version) {
        transaccion.Commit();
        version = actual;
        continue;
      }
      // QString::arg replaces only a percent sign followed by a number, so the strftime codes such
      // as %Y pass through untouched. Quotes in the file name are doubled to keep the SQL literal
      // whole.
      const QString registro = QStringLiteral(
                                   "INSERT INTO ESQUEMA_VERSION (VERSION, ARCHIVO, FECHAHORA) "
                                   "VALUES (%1, '%2', strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'));")
                                   .arg(paso.Version)
                                   .arg(QString(paso.Nombre).replace(QLatin1Char('\''), QStringLiteral("''")));
      // The order matters: the version table must exist before the row goes in, and the row is
      // written only after the step's script succeeded. All of it shares one transaction, so a
      // recorded version means its script was applied.
      const bool ok = (actual > 0 || cn.EjecutaScriptNativo(QStringLiteral(
                                         "CREATE TABLE IF NOT EXISTS ESQUEMA_VERSION (VERSION INTEGER PRIMARY KEY, "
                                         "ARCHIVO VARCHAR(100), FECHAHORA DATETIME);"))) &&
                      cn.EjecutaScriptNativo(QString::fromUtf8(paso.Texto)) && cn.EjecutaScriptNativo(registro);
      if (!ok) {
        Informa(mensaje, QStringLiteral("No se pudo actualizar la base de datos en el paso %1: %2")
                             .arg(paso.Nombre, PrimerError(cn)));
        return false;  // the guard undoes the step
      }
      transaccion.Commit();
    } catch (const ExcepcionDB& e) {
      Informa(mensaje, QStringLiteral("No se pudo actualizar la base de datos en el paso %1: %2")
                           .arg(paso.Nombre, e.error.Description));
      return false;
    }
    version = paso.Version;
  }
  Informa(mensaje, QString());
  return true;
}

// One transaction covers all the files, so the demo data goes in whole or not at all. The schema
// must already be in place.
bool CargaDemo(Conexion& cn, QString* mensaje) {
  const auto archivos = ArchivosDemo();
  if (archivos.isEmpty()) {
    Informa(mensaje, QStringLiteral("El programa no contiene los datos de demostración."));
    return false;
  }
  try {
    TransaccionDB transaccion(cn);
    for (const ArchivoEsquema& a : archivos) {
      if (!cn.EjecutaScriptNativo(QString::fromUtf8(a.Texto))) {
        Informa(
            mensaje,
            QStringLiteral("No se pudieron cargar los datos de demostración (%1): %2").arg(a.Nombre, PrimerError(cn)));
        return false;  // the guard undoes every file loaded so far
      }
    }
    transaccion.Commit();
  } catch (const ExcepcionDB& e) {
    Informa(mensaje, QStringLiteral("No se pudieron cargar los datos de demostración: %1").arg(e.error.Description));
    return false;
  }
  Informa(mensaje, QString());
  return true;
}

// The database is built under a temporary name, so the requested name never shows a half-made
// file. An existing file is refused at the start and again at the rename.
bool CreaBaseEmbebida(const QString& archivo, bool conDemo, QString* mensaje) {
  if (archivo.trimmed().isEmpty()) {
    Informa(mensaje, QStringLiteral("Falta el nombre del archivo de la base de datos."));
    return false;
  }
  const QFileInfo destino(archivo);
  if (destino.exists()) {
    Informa(mensaje, QStringLiteral("El archivo ya existe y no se sobrescribe: %1").arg(archivo));
    return false;
  }
  if (!destino.absoluteDir().exists()) {
    Informa(mensaje, QStringLiteral("La carpeta no existe: %1").arg(destino.absolutePath()));
    return false;
  }
  const QString final = destino.absoluteFilePath();
  // Kept in the destination folder so the final rename stays within one file system. For datos.db
  // the name looks like datos.db.creando-1a2b3c4d.
  const QString temporal =
      final + QStringLiteral(".creando-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
  QuitaArchivosBase(temporal);

  QString causa;
  {
    // The inner block ends the connection before the file is checked and renamed. The empty
    // branches are deliberate: the calls in the conditions do the work and fill causa, and the
    // demo data is tried only once the schema is ready.
    Conexion cn;
    if (!cn.Open(temporal, true)) {
      causa = QStringLiteral("No se pudo crear el archivo %1: %2").arg(archivo, PrimerError(cn));
    } else if (!ActualizaEsquema(cn, &causa)) {
    } else if (conDemo && !CargaDemo(cn, &causa)) {
    }
    cn.Close();
  }
  // A write-ahead log with content means some data is not yet in the main file. Renaming only that
  // file would leave the data behind, so this counts as a failure.
  if (causa.isEmpty() && QFile::exists(temporal + QStringLiteral("-wal")) &&
      QFileInfo(temporal + QStringLiteral("-wal")).size() > 0) {
    causa = QStringLiteral("La base de datos no quedó cerrada por completo: %1").arg(temporal);
  }
  // QFile::rename never replaces an existing file, so a file created meanwhile under the same name survives.
  if (causa.isEmpty() && !QFile::rename(temporal, final)) {
    causa = QFileInfo::exists(final)
                ? QStringLiteral("El archivo ya existe y no se sobrescribe: %1").arg(archivo)
                : QStringLiteral("No se pudo dar el nombre %1 a la base de datos creada.").arg(archivo);
  }
  // Runs after success too: by then the database has its final name, so only leftovers under the
  // temporary name are affected.
  QuitaArchivosBase(temporal);
  Informa(mensaje, causa);
  return causa.isEmpty();
}

bool PideCrearBase(const QStringList& argumentos) {
  return argumentos.contains(QStringLiteral("--crear-base"), Qt::CaseInsensitive);
}

// Returns 0 when the database was created, 1 when creation failed and 2 for wrong usage. The list
// must not include the program's own path, since any unknown argument is refused.
int EjecutaCrearBase(const QStringList& argumentos) {
  QTextStream salida(stdout);
  QTextStream errores(stderr);
  const QString uso = QStringLiteral("Uso: Percibos --crear-base ARCHIVO [--demo]");
  QString archivo;
  bool demo = false;
  bool pedido = false;
  for (int i = 0; i < argumentos.size(); ++i) {
    const QString& a = argumentos.at(i);
    if (a.compare(QStringLiteral("--crear-base"), Qt::CaseInsensitive) == 0) {
      // A file name starting with two dashes is taken for an option, so "--crear-base --demo"
      // shows the usage and does not create a file called --demo. Repeating the option is refused
      // as well.
      if (pedido || i + 1 >= argumentos.size() || argumentos.at(i + 1).startsWith(QStringLiteral("--"))) {
        errores << uso << Qt::endl;
        return 2;
      }
      pedido = true;
      // Advancing i here keeps the loop from reading the file name as another argument.
      archivo = argumentos.at(++i);
    } else if (a.compare(QStringLiteral("--demo"), Qt::CaseInsensitive) == 0) {
      demo = true;
    } else {
      errores << QStringLiteral("Argumento desconocido: %1").arg(a) << Qt::endl << uso << Qt::endl;
      return 2;
    }
  }
  if (!pedido) {
    errores << uso << Qt::endl;
    return 2;
  }
  QString mensaje;
  if (!CreaBaseEmbebida(archivo, demo, &mensaje)) {
    errores << mensaje << Qt::endl;
    return 1;
  }
  salida << QStringLiteral("Base de datos creada: %1 (versión %2%3)")
                .arg(archivo)
                .arg(VersionEsquemaPrograma())
                .arg(demo ? QStringLiteral(", con la empresa de demostración") : QString())
         << Qt::endl;
  return 0;
}
