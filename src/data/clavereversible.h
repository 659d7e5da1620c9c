// Passwords kept in BASES.TXT: the library's reversible encoding, made with a random key of the
// workstation's user that never leaves its key file (created on first use, readable by its owner only),
// so no key is built into the program. A text made elsewhere, or altered, does not decode: the operator
// types the password again.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The key file: ConfiguracionDatosSesion().ArchivoClaveLocal, else the user's data folder.
QString RutaClaveLocal();
QString CodificaClaveGuardada(const QString& clave);
std::optional<QString> DecodificaClaveGuardada(const QString& texto);
