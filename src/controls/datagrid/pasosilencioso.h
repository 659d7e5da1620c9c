// The display routines skip a failing step without a message and go on with the next one.
#pragma once

#include "platform/err/err.h"

#include <exception>
#include <utility>

// The failure is written to QZERR.LOG, as every step the program goes on after.
template <class F>
inline bool PasoSilencioso(F&& f) {
  return SigueTrasFallo(QStringLiteral("QzDbGridCFiltros"), std::forward<F>(f));
}
