// The loadable SQLite extension (libpercibos_sqlite.so): registers the embedded database's collations
// (CI_TB, CI_AI_TB) and functions with the program's own routine and table, so that SQLite's tools read a
// company file's views and compare its texts as the program does:
//   sqlite3 -cmd ".load /opt/percibos/lib/libpercibos_sqlite" EMPRESA.db
#include "platform/db/funcionessqlite.h"

#include <QByteArray>
#include <QString>
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

namespace {

// The program's connection settings that change what a statement answers, and nothing of the file: SQLite
// would build automatic indexes with a column's own collation where a join compares under another one and
// miss rows; foreign keys keep an edit made with the tool within the program's checks. The journal mode and
// the syncing are the writer's: the program keeps its files in WAL mode itself.
constexpr const char* kAjustesLectura = "PRAGMA automatic_index=OFF; PRAGMA foreign_keys=ON;";

}  // namespace

// The entry point SQLite derives from the file name (lib, the letters of "percibos_sqlite", _init).
extern "C" __attribute__((visibility("default"))) int sqlite3_percibossqlite_init(sqlite3* db, char** error,
                                                                                  const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  QString motivo;
  if (!RegistraFuncionesSQLite(db, &motivo)) {
    if (error) *error = sqlite3_mprintf("%s", motivo.toUtf8().constData());
    return SQLITE_ERROR;
  }
  char* fallo = nullptr;
  if (sqlite3_exec(db, kAjustesLectura, nullptr, nullptr, &fallo) != SQLITE_OK) {
    if (error)
      *error = fallo;  // SQLite's own allocation: the host frees it
    else
      sqlite3_free(fallo);
    return SQLITE_ERROR;
  }
  return SQLITE_OK;
}
