// Base utilities of the data layer: record lookup, Boolean texts, the date-time pattern, file checks and
// the program's own facts (folder, executable name, version).
#pragma once

#include "platform/db/recordset.h"
#include "platform/variant/variant.h"

#include <QString>

// The rows of Tabla whose trimmed Campo equals Valor (a non-empty Condicion alone forms the WHERE) into
// Recordset on DBPrincipal; True when there is a row, the recordset on the first one.
bool BuscaRegistro(const QString& Tabla, const Variant& Valor, const QString& Campo, Recordset& rs,
                   int TipoDato = vbString, const QString& Condicion = QString(), bool SoloLectura = true);

// An empty Texto becomes "0" (in the caller's variable). "FALSE", "FALSO", "0", "NO", "N" give False;
// "TRUE", "VERDADERO", "-1", "1", "SI", "S" give True (any case, blanks ignored); anything else PorDefecto.
bool ValorBooleano(QString& Texto, bool PorDefecto);
bool ValorBooleano(const QString& Texto, bool PorDefecto);

// "dd/mm/yy hh:mm".
QString FormatoFechaHora();

// Removes every double quote from Ruta; True when the file can be opened for reading. Never raises.
bool ExisteArchivoSinComillas(const QString& Ruta);

// ---- program facts ---------------------------------------------------------------------------------
// The program folder with one trailing separator.
QString CarpetaPrograma();
// The folder of the program's read-only files (the report templates, the toolbar's icon set), no trailing
// separator: share/percibos beside the bin folder of an installed program; in the build tree, which has no such
// folder, the program folder.
QString CarpetaDatosPrograma();
// The toolbar's icon folder: the workstation's own beside the program, else the installed set in the data folder;
// empty when neither exists (the set built into the program then serves).
QString CarpetaIconosMenu();
// The running program's executable name without extension ("Percibos").
QString NombreEjecutable();
// The program version text.
QString VersionPrograma();
// True when the running program is the one named (executable name, any case).
bool EsPrograma(const QString& nombre);
// Yields to the event loop: pending events run, unless they already ran less than 40 ms ago.
void CedeEventos();
