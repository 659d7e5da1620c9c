#pragma once
struct sqlite3;
// Registers the CI_TB / CI_AI_TB collations and the functions the translated statements call.
void RegistraFuncionesSQLite(sqlite3* db);
