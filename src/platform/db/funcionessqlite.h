#pragma once
// The embedded database's side of the dialect: collations, the T-SQL functions the translated statements
// call, and the settings every connection runs with.

#include <QString>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

// Settings of every connection to the embedded database (the layer's and any tool's that must behave as
// it does). A committed transaction survives a power cut as a server's does: in WAL mode, NORMAL syncs
// only at checkpoints and may lose the last commits, so the write-ahead log is synced at every commit.
inline constexpr const char* kAjustesSQLite =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; PRAGMA automatic_index=OFF;";

// One T-SQL function as the embedded database serves it: the name in the statements, the name the
// translator writes, the number of arguments (-1: any) and its implementation (none for SQLite's own,
// such as IFNULL). A function with no T-SQL name is a helper only the translator's rewrites call.
struct FuncionTSQL {
  const char* tsql;
  const char* sqlite;
  int aridad;
  void (*escalar)(sqlite3_context*, int, sqlite3_value**);
  void (*paso)(sqlite3_context*, int, sqlite3_value**);  // aggregates
  void (*fin)(sqlite3_context*);
  bool determinista;
};
// The table (one row per name and arity), for the translator and the registration.
const FuncionTSQL* FuncionesTSQL(int* cuantas);

// Registers the CI_TB / CI_AI_TB collations and every function of the table. False with the reason in
// *error when SQLite refused one (the connection would then run statements it cannot serve). The program's
// connections and the loadable extension for SQLite's own tools (libpercibos_sqlite) both register here.
bool RegistraFuncionesSQLite(sqlite3* db, QString* error = nullptr);
