// What the benchmark programs share: stopping with a message, and a statement run on a database opened directly.
#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace bench {

// The program's name in its failure messages.
inline const char*& Programa() {
  static const char* nombre = "bench";
  return nombre;
}

[[noreturn]] inline void Falla(const char* que, const QString& detalle = QString()) {
  std::fprintf(stderr, "%s: %s %s\n", Programa(), que, detalle.toUtf8().constData());
  std::exit(1);
}

inline void Sql(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) Falla(sql, QString::fromUtf8(error));
}

}  // namespace bench
