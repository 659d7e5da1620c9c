// The reversible encoding of passwords kept in shared files (BASES.TXT): the text in the file is
// "k1:" + base64url(nonce, ciphertext, tag), made with a key of the workstation's user that never leaves
// its key file (created on first use, readable by its owner only). A text made elsewhere, or altered,
// does not decode: the operator types the password again.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The key file: ConfiguracionDatosSesion().ArchivoClaveLocal, else the user's data folder.
QString RutaClaveLocal();
QString CodificaClaveGuardada(const QString& clave);
std::optional<QString> DecodificaClaveGuardada(const QString& texto);
