#pragma once
// Unique indexes and NULL on the embedded database. SQL Server lets a unique index hold one NULL per key
// (a second row whose key columns are NULL alike, the rest equal, is a duplicate: 2601, or 2627 for a key
// named PK_/UK_/UQ_); SQLite lets any number through. An index made by CREATE UNIQUE INDEX gets companions
// that hold only the rows with NULLs: one partial unique index per set of its columns that may be NULL,
// over the other columns, where exactly those are NULL. Rows without NULLs are in none of them. Their
// names are the index's own with a suffix (NombreDeIndice gives the index's name back for the messages);
// DROP INDEX takes them away with it. Schema step 017 does the same by hand for the keys of the schema files.

#include "platform/db/errordb.h"

#include <QList>
#include <QString>

struct sqlite3;

// What the translator writes after an index a statement made with CREATE UNIQUE INDEX (SQLite keeps it in the
// index's text): a duplicate there is the server's 2601 whatever the index's name, while the schema's own keys,
// which stand for PRIMARY KEY and UNIQUE constraints, report 2627.
inline constexpr char kMarcaIndiceUnico[] = "/* CREATE UNIQUE INDEX */";

// After a translated DDL statement ran: for CREATE UNIQUE INDEX, its companions (a key with more than
// four columns that may be NULL is refused, 50001); for DROP INDEX, removes them. False with the error in
// errores, and the index itself undone, when they could not be made (rows already holding a duplicate
// NULL key: the server's 1505).
bool IndicesDeNulos(sqlite3* db, const QString& sql, QList<ErrorDB>& errores);

// After CREATE UNIQUE INDEX failed on rows already holding a duplicate key: the error from desde on is the
// server's 1505 rather than an insertion's 2601/2627.
void ErrorDeIndiceUnico(const QString& sql, QList<ErrorDB>& errores, qsizetype desde);

// The name of the index a companion belongs to (the name itself for any other index).
QString NombreDeIndice(const QString& indice);

// The CREATE text SQLite keeps for an object of a kind ("table", "index"), or empty.
QString SqlDeObjeto(sqlite3* db, const QString& tipo, const QString& nombre);

// Whether the unique index was made by a statement's CREATE UNIQUE INDEX (kMarcaIndiceUnico), not by the schema.
bool CreadoComoIndice(sqlite3* db, const QString& indice);
