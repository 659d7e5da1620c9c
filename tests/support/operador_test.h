// Installs a scripted operator for the length of a test; an unexpected box fails the test with its text.
#pragma once

#include "platform/operador/operador.h"

class OperadorDePrueba {
public:
  OperadorDePrueba();
  ~OperadorDePrueba();
  OperadorGuionado& operator*() { return *op_; }
  OperadorGuionado* operator->() { return op_; }

private:
  OperadorGuionado* op_;
  std::unique_ptr<Operador> previo_;
};
