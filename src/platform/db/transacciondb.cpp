#include "platform/db/transacciondb.h"

#include "platform/err/err.h"

namespace {
[[noreturn]] void Falla(const Conexion& cn, const QString& accion) {
  if (!cn.Errors().isEmpty()) throw ExcepcionDB(cn.Errors().first());
  throw ExcepcionDB(ErrorDBNumero::ErrorProveedor, QStringLiteral("No se pudo %1 la transacción.").arg(accion));
}

// Rolls back keeping the connection's error list as it was: the caller reads there why the work stopped,
// not the (empty) outcome of the rollback.
bool DeshaceConservandoErrores(Conexion& cn) {
  const QList<ErrorDB> antes = cn.Errors();
  const bool ok = cn.RollbackTrans();
  if (!ok) return false;
  cn.ClearErrors();
  for (const ErrorDB& e : antes) cn.AgregaError(e);
  return true;
}
}  // namespace

TransaccionDB::TransaccionDB(Conexion& cn) : cn_(cn) {
  if (!cn_.BeginTrans()) Falla(cn_, QStringLiteral("iniciar"));
  nivel_ = cn_.TransactionLevel();
  activa_ = true;
}

TransaccionDB::~TransaccionDB() {
  if (!activa_) return;
  // A rollback of an inner level already ended this one; there is nothing left to undo.
  if (cn_.TransactionLevel() < nivel_) return;
  if (!DeshaceConservandoErrores(cn_)) {
    const QString causa = cn_.Errors().isEmpty() ? QString() : cn_.Errors().first().Description;
    AnotaQzErr(QStringLiteral("TransaccionDB"), QStringLiteral("No se pudo deshacer la transacción: %1").arg(causa), 0,
               EstiloRespuesta::ConAcento);
  }
}

void TransaccionDB::Commit() {
  activa_ = false;
  if (cn_.TransactionLevel() < nivel_) {
    // Ended by a rollback under it: say so in SQL Server's words rather than commit someone else's level.
    throw ExcepcionDB(ErrorDB{ErrorDBNumero::ErrorComando, ErrorNativo::CommitSinTransaccion,
                              QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."),
                              QStringLiteral("Percibos.DB"), QStringLiteral("25000")});
  }
  if (cn_.CommitTrans()) return;
  const ErrorDB e = cn_.Errors().isEmpty() ? ErrorDB{ErrorDBNumero::ErrorProveedor, 0,
                                                     QStringLiteral("No se pudo confirmar la transacción."),
                                                     QStringLiteral("Percibos.DB"), QString()}
                                           : cn_.Errors().first();
  // A commit the database refused leaves nothing half-open behind the caller.
  if (cn_.TransactionLevel() >= nivel_) DeshaceConservandoErrores(cn_);
  throw ExcepcionDB(e);
}

void TransaccionDB::Rollback() {
  activa_ = false;
  if (cn_.TransactionLevel() < nivel_) return;
  if (!cn_.RollbackTrans()) Falla(cn_, QStringLiteral("deshacer"));
}
