// One transaction on a connection for the life of a block: rolled back when the block is left without
// Confirma(). On the embedded back end BEGIN TRANSACTION takes the write lock at once (BEGIN IMMEDIATE), so
// what the block reads before writing cannot be changed by another workstation meanwhile.
#pragma once

#include "platform/db/conexion.h"

class Transaccion {
public:
  explicit Transaccion(Conexion& cn) : cn_(cn), abierta_(cn.BeginTrans()) {}
  ~Transaccion() {
    if (abierta_) cn_.RollbackTrans();
  }
  Transaccion(const Transaccion&) = delete;
  Transaccion& operator=(const Transaccion&) = delete;

  bool Abierta() const { return abierta_; }
  // Commits; False (and the transaction rolled back) when the database refuses.
  bool Confirma() {
    if (!abierta_) return false;
    abierta_ = false;
    if (cn_.CommitTrans()) return true;
    cn_.RollbackTrans();
    return false;
  }

private:
  Conexion& cn_;
  bool abierta_;
};
