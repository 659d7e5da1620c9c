#include "operador_test.h"

#include <gtest/gtest.h>

OperadorDePrueba::OperadorDePrueba() {
  auto o = std::make_unique<OperadorGuionado>();
  op_ = o.get();
  op_->AlFallar = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
  previo_ = InstalaOperador(std::move(o));
}

OperadorDePrueba::~OperadorDePrueba() {
  if (op_->Pendientes() > 0) ADD_FAILURE() << op_->Pendientes() << " queued operator answer(s) were never used";
  InstalaOperador(std::move(previo_));
}
