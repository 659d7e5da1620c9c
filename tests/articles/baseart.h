#pragma once
// A company database file for the article tests, opened on a DB_Dll of the test's own.
#include "../accounting/basedatos_prueba.h"
#include "data/db_dll.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <ostream>

inline std::unique_ptr<DB_Dll> AbreBaseArticulos(const QString& nombre, QString* ruta = nullptr) {
  const QString archivo = CreaBasePrueba(nombre);
  if (ruta) *ruta = archivo;
  auto db = std::make_unique<DB_Dll>();
  EXPECT_TRUE(db->OpenServerADODB(false, 3, archivo, false, false)) << db->gMotivoFallo.toStdString();
  return db;
}

// The first column of every row, trimmed, joined by "|".
inline QString Columna(DB_Dll& db, const QString& sql) {
  Recordset rs;
  EXPECT_TRUE(db.gCnn.Execute(sql, nullptr, &rs)) << sql.toStdString();
  QStringList r;
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext())
    r << (rs.Fields(0).Value().IsNull() ? QStringLiteral("<null>") : rs.Fields(0).Value().ToString());
  return r.join(QLatin1Char('|'));
}
