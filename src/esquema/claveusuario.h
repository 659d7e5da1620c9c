#pragma once
// Login passwords of TA_USUARIOS.CLAVE are stored as a salted, slow digest, never as the password itself:
//   "pbkdf2-sha256$<iterations>$<salt, hex>$<digest, hex>"
// The login check recomputes the digest from the typed password and compares.

#include <QString>

// Digest text for a password, with a fresh random salt.
QString CifraClaveUsuario(const QString& clave);
// The same with a given salt and iteration count (for fixtures and data files).
QString CifraClaveUsuario(const QString& clave, const QByteArray& sal, int iteraciones);
// True when guardada is a digest text in the form above (anything else, for example a password kept in clear by
// another program, is not).
bool EsClaveCifrada(const QString& guardada);
// True only when guardada is a well-formed digest of clave. Empty, clear-text or malformed stored values never
// match.
bool VerificaClaveUsuario(const QString& guardada, const QString& clave);
