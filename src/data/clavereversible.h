// Passwords kept in BASES.TXT: the library's reversible encoding, made with a random key of the
// workstation's user that never leaves its key file (created on first use, readable by its owner only),
// so no key is built into the program. A text made elsewhere, or altered, does not decode: the operator
// types the password again.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The key file: ConfiguracionDatosSesion().ArchivoClaveLocal, else the user's data folder. Created 0600.
QString RutaClaveLocal();
// The user's data folder of the program (~/.local/share/percibos), where BASES.TXT and its key file live.
QString CarpetaDatosDelUsuario();
// Makes the folder of one of those files: the user's data folder is the user's alone (0700, AseguraCarpetaPropia);
// a folder the workstation's settings name elsewhere is only made when missing, its access left as it is.
bool PreparaCarpetaDatos(const QString& carpeta);
QString CodificaClaveGuardada(const QString& clave);
std::optional<QString> DecodificaClaveGuardada(const QString& texto);
