// The platform's transaction guard as the article save uses it: failures answered as False (the reason
// stays in the connection's errors) instead of thrown, because every caller reports them in its own words
// or retries with another code. Leaving the block without Confirma() rolls back.
#pragma once

#include "platform/db/errordb.h"
#include "platform/db/transacciondb.h"

#include <QString>
#include <optional>

// The refusal of a row whose key another workstation wrote first.
inline bool EsDuplicado(const Conexion& cn) {
  const long n = cn.PrimerErrorNativo();
  return n == ErrorNativo::ClaveDuplicada || n == ErrorNativo::IndiceUnicoDuplicado;
}
// The database's reason for the last failure, for the operator's message.
inline QString PrimerError(const Conexion& cn) {
  return cn.Errors().isEmpty() ? QStringLiteral("error desconocido de la base de datos")
                               : cn.Errors().first().Description;
}

class Transaccion {
public:
  explicit Transaccion(Conexion& cn) {
    try {
      guarda_.emplace(cn);
    } catch (const ExcepcionDB&) {
      guarda_.reset();  // Abierta() answers False; the connection keeps the error for the message
    }
  }
  bool Abierta() const { return guarda_ && guarda_->Activa(); }
  bool Confirma() {
    if (!Abierta()) return false;
    try {
      guarda_->Commit();
      return true;
    } catch (const ExcepcionDB&) {
      return false;  // rolled back; the caller reads the connection's errors
    }
  }

private:
  std::optional<TransaccionDB> guarda_;
};
