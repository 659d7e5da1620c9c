#pragma once
// TransaccionDB: one transaction level of a connection, held for a scope.
//
//   TransaccionDB t(cn);      // BEGIN TRANSACTION; throws ExcepcionDB when it cannot begin
//   ... statements ...
//   t.Commit();               // COMMIT TRANSACTION; throws ExcepcionDB when it fails
//
// Leaving the scope without Commit() (an early return, an exception) rolls the transaction back.
// Levels follow the connection's rules: a guard inside another one adds a level, and its Commit() only
// lowers the count (the outermost commit writes); a rollback ends every level, so after an inner guard
// rolled back, the outer guard's Commit() fails with native 3902 and nothing is written. A rollback that
// fails while leaving the scope cannot throw: it goes to QZERR.LOG with the connection's error.

#include "platform/db/conexion.h"

class TransaccionDB {
public:
  explicit TransaccionDB(Conexion& cn);
  ~TransaccionDB();
  TransaccionDB(const TransaccionDB&) = delete;
  TransaccionDB& operator=(const TransaccionDB&) = delete;

  // Commits this level. Throws ExcepcionDB with the connection's first error when the commit fails or
  // the transaction was already ended by a rollback (3902); the guard is then finished either way.
  void Commit();
  // Rolls back now (every level, as ROLLBACK TRANSACTION does). Throws ExcepcionDB when it fails.
  void Rollback();

  // True until Commit() or Rollback() ran.
  bool Activa() const { return activa_; }
  // The connection's level this guard opened (1 for the outermost).
  int Nivel() const { return nivel_; }

private:
  Conexion& cn_;
  int nivel_ = 0;
  bool activa_ = false;
};
