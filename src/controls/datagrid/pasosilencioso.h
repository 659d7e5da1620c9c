// The display routines skip a failing step without a message and go on with the next one.
#pragma once

#include <exception>
#include <utility>

template <class F>
inline bool PasoSilencioso(F&& f) {
  try {
    std::forward<F>(f)();
    return true;
  } catch (const std::exception&) {
    // Skipped on purpose: the display goes on with what it could do.
    return false;
  }
}
