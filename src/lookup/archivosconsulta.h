// Where the lookup files live. The definitions and column widths were kept beside the program; an installed
// program folder is not writable, so they are written in the user's data folder under the same names, and the
// program folder is still read when the data folder has none yet. Names are found without regard to case.
#pragma once

#include <QString>

// The user's data folder of the program, with one trailing "/" (created on first write); the workstation's
// configuration folder instead when PERCIBOS_CONFIG_DIR sets one.
QString CarpetaDatosConsultas();
// The file to read: `nombre` (any case) in the data folder, else in the program folder; when neither
// holds it, the data-folder path (where a write creates it).
QString RutaLecturaConsultas(const QString& nombre);
// The file to write: always in the data folder. When only the program folder holds the file, it is copied
// to the data folder first so a write adds to what was there.
QString RutaEscrituraConsultas(const QString& nombre);
// The folder read as the program folder (empty: the running program's own); for tests and installations
// that keep the shared files elsewhere.
void FijaCarpetaProgramaConsultas(const QString& carpeta);
// True when a file of that name (any case) exists in the data or the program folder.
bool ExisteArchivoConsultas(const QString& nombre);
