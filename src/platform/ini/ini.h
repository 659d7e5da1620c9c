// Workstation settings files ("[section]" then "key=value" lines), read and written the way the
// program's routines expect of the classic profile calls:
//  - section and key names compare without regard to case, also for non-ASCII letters ("IMPRESIÓN" =
//    "impresión"); a section name may hold "|" and any character but "]";
//  - a missing key, section or file reads as the default; "key=" reads as "" (not the default);
//    blanks around names and values are dropped, one pair of enclosing double quotes is removed;
//  - writing creates the file and the section when missing, replaces the first matching key in place and
//    keeps every other line (comments, order, other sections) as it was; the file is replaced in one step
//    (written aside, then renamed), so a failure never leaves a half-written file;
//  - the file name is found without regard to case in its folder ("hd627mw.ini" finds "HD627MW.INI"); a
//    new file takes the name as given;
//  - code page: a file that is valid UTF-8 is read as UTF-8 (a BOM is allowed), any other as Windows-1252,
//    the code page of files written on the old workstations. Writing keeps the file's code page (and its
//    BOM and line breaks), so the old programs that share the file still read it; when a new value holds a
//    character Windows-1252 cannot hold, the whole file is rewritten as UTF-8 rather than lose it. New
//    files are UTF-8 with "\n" line breaks.
#pragma once

#include <QString>
#include <QStringList>

namespace Ini {

// The workstation's configuration folder, where settings files named without a folder live: the
// folder named by PERCIBOS_CONFIG_DIR, else the user's configuration folder + "/percibos". Not created here
// (writing a file creates it).
QString CarpetaConfiguracion();
// A settings file name as the program's routines pass it: a bare name ("hd627mw.ini") is taken in
// CarpetaConfiguracion(); a name with a folder is used as given.
QString RutaConfiguracion(const QString& archivo);

// The existing file whose name matches `ruta`'s file name without regard to case, in `ruta`'s folder
// (the exact name wins when several match); `ruta` itself when none matches.
QString UbicaArchivo(const QString& ruta);

// The value of `clave` in `seccion`, or `porDefecto` when the file, section or key is missing.
QString Lee(const QString& ruta, const QString& seccion, const QString& clave, const QString& porDefecto = QString());
// Writes `clave`=`valor` in `seccion`. False (and the file untouched) when it cannot be written,
// or when the section or key name is empty or holds a line break, or the key holds "=".
bool Escribe(const QString& ruta, const QString& seccion, const QString& clave, const QString& valor);
// Removes a key; removes a whole section. True when the file ends without it.
bool BorraClave(const QString& ruta, const QString& seccion, const QString& clave);
bool BorraSeccion(const QString& ruta, const QString& seccion);

// Section names in file order; key names of a section in file order (each name once, as first written).
QStringList Secciones(const QString& ruta);
QStringList Claves(const QString& ruta, const QString& seccion);

enum class CodigoPagina { Utf8, Windows1252 };
// The code page a file is read with (Utf8 for a missing file).
CodigoPagina CodigoPaginaDe(const QString& ruta);

}  // namespace Ini
