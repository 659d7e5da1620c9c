#include "data/db_dll.h"

// Asks server, database, login and password before a connection is opened.
bool PideParametrosConexion(DB_Dll& db) {
    Q_UNUSED(db);
    return false;
}
