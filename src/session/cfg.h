// The settings store TA_CONFIGURACION: Clave, Grupo, Valor, ValorAux, PoliticaNegocio, Descripcion.
// Group "DATOS" is the common group (a row is found by its key alone); flags are "SI"/"NO".
//
// What a read gives, three cases kept apart because callers tell them apart:
//   - a missing row: " " (one blank) and an empty ValorAux;
//   - a Null or empty value: "";
//   - a closed connection: "" and nothing is read.
// Cfg keeps what it read (missing rows too) for the session, per group and key; GrabaDfg drops the key,
// RefrescaCfg drops everything. The statistics database's settings (CfgQz) are not cached.
#pragma once

#include <QString>

class DB_Dll;

inline const QString GrupoDatos = QStringLiteral("DATOS");

QString Cfg(const QString& Clave, QString& ValorAux, const QString& Grupo = GrupoDatos);
QString Cfg(const QString& Clave);
QString Cfg(const QString& Clave, const QString& ValorAuxIgnorado, const QString& Grupo);

// True when the setting, trimmed, equals "SI" without regard to case.
bool CfgSi(const QString& Clave, const QString& Grupo = GrupoDatos);

// The ValorAux of the row whose key is the trimmed Clave (and whose value is Valor when Valor is not
// empty), in any group; " " when no row matches.
QString CfgAux(const QString& Clave, const QString& Valor = QString());

// Adds or updates the row of Clave in Grupo (found as Cfg finds it): key stored trimmed and upper-case,
// Valor and ValorAux trimmed when Recortar, ValorAux written only when not empty; Borrar deletes the row.
// Drops the key from the cache. Errors are ignored (false returned).
bool GrabaDfg(const QString& Clave, const QString& Valor, const QString& ValorAux = QString(),
              bool PoliticaNegocio = false, const QString& Grupo = GrupoDatos, bool Recortar = true,
              bool Borrar = false);

// The same reads and writes on the statistics database (DBEstadistica), rows found by key alone.
QString CfgQz(const QString& Clave, QString& ValorAux);
QString CfgQz(const QString& Clave);
bool GrabaCfgQz(const QString& Clave, const QString& Valor, const QString& ValorAux = QString(),
                bool PoliticaNegocio = false, const QString& Grupo = GrupoDatos, bool Recortar = true);

// Forgets every cached setting.
void RefrescaCfg();

// The reader on any connection (used by the two above and by tests).
QString CfgEn(DB_Dll& db, const QString& Clave, QString& ValorAux, const QString& Grupo, bool porClaveSola);
bool GrabaCfgEn(DB_Dll& db, const QString& Clave, const QString& Valor, const QString& ValorAux, bool PoliticaNegocio,
                const QString& Grupo, bool Recortar, bool Borrar, bool porClaveSola);
