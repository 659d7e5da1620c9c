#pragma once
// The embedded database's shape and how a database file gets it.
//
// The schema is a list of numbered SQL files (schema/NNN_name.sql, compiled into the program). A database
// records in ESQUEMA_VERSION the files it has received; its version is the highest number there. Creating a
// database applies every file; opening an older one applies the missing files in order, each in its own
// transaction together with its version row, so an interrupted upgrade leaves whole steps only. A database
// with a version this program does not know yet is refused rather than touched.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class Conexion;

struct ArchivoEsquema {
  int Version = 0;   // the number at the start of the file name (0 for demo files)
  QString Nombre;    // file name, e.g. "003_comprobantes.sql"
  QByteArray Texto;  // SQL text (UTF-8)
};

// The numbered schema files, ascending.
QList<ArchivoEsquema> ArchivosEsquema();
// The demo company's files, in name order.
QList<ArchivoEsquema> ArchivosDemo();
// The highest schema version this program carries.
int VersionEsquemaPrograma();

// The version recorded in the database: 0 when it has no version table (a new, empty file); -1 when it
// cannot be read (error in cn.Errors()).
int VersionEsquemaBase(Conexion& cn);

// Brings an open embedded database up to VersionEsquemaPrograma(). True when it is (already or now) at that
// version. On failure the failed step is rolled back and mensaje says which step failed and why (Spanish,
// for the operator).
bool ActualizaEsquema(Conexion& cn, QString* mensaje = nullptr);

// Loads the demo company into a database at the current version, in one transaction.
bool CargaDemo(Conexion& cn, QString* mensaje = nullptr);

// Creates a new embedded database file with the schema (and the demo company when conDemo). Refuses a file
// that already exists. The file is built under a temporary name and moved into place only when complete, so
// a failure leaves no file behind.
bool CreaBaseEmbebida(const QString& archivo, bool conDemo, QString* mensaje = nullptr);

// "Percibos --crear-base FILE [--demo]": argumentos are the program's arguments without the program name.
// Prints the result and returns the exit code (0 created, 1 failed, 2 wrong arguments).
int EjecutaCrearBase(const QStringList& argumentos);
// True when the program's arguments ask for --crear-base (handled before any window is created).
bool PideCrearBase(const QStringList& argumentos);
