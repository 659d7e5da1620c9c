// BASES.TXT: the registered connections of the login dialog, one per line, fields separated by ";":
// display name; server; database; login; password in the library's reversible encoding. Lines starting
// with "#" are comments. Read from the user's data folder, else the program folder; written to the
// user's data folder.
#pragma once

#include <QList>
#include <QString>

struct ConexionRegistrada {
  QString Nombre;
  QString Servidor;
  QString Base;
  QString Usuario;
  QString Clave;  // in clear, in memory only
};

// The file that is read: the user's data folder when it holds one, else the program folder.
QString RutaBasesTxt();
// The file that is written.
QString RutaBasesTxtEscritura();
QList<ConexionRegistrada> LeeBasesTxt(const QString& ruta = RutaBasesTxt());
// False (with the reason) when the file cannot be written. A field holding ";" or a line break is refused.
bool GrabaBasesTxt(const QList<ConexionRegistrada>& conexiones, QString* motivo = nullptr,
                   const QString& ruta = RutaBasesTxtEscritura());
// Adds or replaces (by display name, any case) one connection.
bool RegistraConexion(const ConexionRegistrada& c, QString* motivo = nullptr,
                      const QString& ruta = RutaBasesTxtEscritura());
