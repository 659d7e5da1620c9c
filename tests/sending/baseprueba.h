// A fresh embedded company database in the test's folder, opened as the program's main connection.
#pragma once

#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "session/cfg.h"

#include <QFile>
#include <QString>

// False with the reason when the database cannot be made or opened.
inline bool AbreBaseDePrueba(const QString& carpeta, const QString& nombre, bool conDemo, QString& motivo) {
  for (const char* f : {".db", ".db-wal", ".db-shm"})
    QFile::remove(carpeta + QLatin1Char('/') + nombre + QLatin1String(f));
  if (!CreaBaseEmbebida(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".db"), conDemo, &motivo)) return false;
  DB_Dll& db = DBPrincipal();
  db.gServidor = QStringLiteral("sqlite:") + carpeta;
  db.gDBName = nombre;
  db.gProveedor.clear();
  if (!db.OpenServerADODB(false, 3, QString(), false, false)) {
    motivo = QStringLiteral("no se pudo abrir ") + nombre;
    return false;
  }
  RefrescaCfg();
  return true;
}
