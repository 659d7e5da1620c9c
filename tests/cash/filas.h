// The rows of a query on the main database as one text: columns joined by "|", rows by ";" (so a test
// compares a whole result at once); "<error>" when the query fails.
#pragma once

#include "data/db_dll.h"

#include <QStringList>

inline QString FilasDe(const QString& sql) {
  Recordset rs;
  if (!DBPrincipal().AbrirRecordset(sql, rs)) return QStringLiteral("<error>");
  QStringList filas;
  for (; !rs.EOF_(); rs.MoveNext()) {
    QStringList c;
    for (int i = 0; i < rs.FieldCount(); ++i) c << rs.Fields(i).Value().ToString();
    filas << c.join(QLatin1Char('|'));
  }
  DBPrincipal().CierraRecordset(rs);
  return filas.join(QLatin1Char(';'));
}
