// The rules the replication rests on: whether the group database takes a table, the key columns that
// identify a row of a table, a target table's columns less those never copied, and the opening of a
// replay target on its own connection.
#pragma once

#include <QString>
#include <QStringList>

class DB_Dll;

namespace ReglasReplicacion {

// Every "@ADMIN_" marker removed, in any letter case.
QString SinMarcaAdmin(const QString& tabla);

// True when the group step runs for the table. Settings read from `principal` (group DATOS):
// GRP_Deshabilitado ("0" enables), GRP_Tablas (its ValorAux: "|name|name|"), GRP_CHECKS.
bool SeReplicaTabla(DB_Dll& principal, const QString& Tabla, const QString& ParametroAdicional);

// The key columns of a table, in key order: always eight texts, the unused ones empty.
QStringList ClavesTabla(const QString& Tabla);

// The target's columns of Tabla joined by "," (in "[" "]" when ConCorchetes), less the five excluded names
// (any case); Tipos receives their ADO type numbers, in step. Only the table of the default schema is read,
// and a name is never listed twice. Empty when the table does not exist.
QString VerificaCampos(const QString& Tabla, DB_Dll& Conexion, const QString& Excluido1, const QString& Excluido2,
                       const QString& Excluido3, const QString& Excluido4, bool ConCorchetes, QString& Tipos,
                       const QString& Excluido5 = QString());

// The host part of a server text (the embedded engine's "sqlite:" folder is kept whole: it names no host).
QString ServidorDeDestino(const QString& Servidor);

// Points `grupo` at the target: an empty Servidor or Base is filled from GRP_Server / GRP_Base (and handed
// back); the server is cut before its first ":" (a "sqlite:" folder excepted); the database name is also
// the login and the password. MuestraError: the data layer offers the operator to try again. Returns
// grupo.gOpenFlag.
bool ConectaBaseGrupo(DB_Dll& grupo, DB_Dll& principal, QString& Servidor, QString& Base, bool MuestraError = true);

}  // namespace ReglasReplicacion
