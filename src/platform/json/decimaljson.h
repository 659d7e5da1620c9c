// The decimal number the JSON reader gives: a 96-bit whole mantissa with a scale of 0 to 28 decimals
// (up to 28-29 significant digits), read from text with a decimal point whatever the workstation uses.
#pragma once

#include "platform/variant/variant.h"

#include <QString>
#include <cstdint>
#include <optional>

class DecimalJson {
public:
  DecimalJson() = default;

  enum class Falla { Ninguna, NoEsNumero, FueraDeRango };
  // An optional sign, digits, an optional fraction after ".", an optional exponent ("e" or "E", optional
  // sign). More decimals than fit are rounded half to even; a value too large for 96 bits is out of range.
  static std::optional<DecimalJson> DesdeTexto(const QString& texto, Falla* falla = nullptr);

  bool Negativo() const { return negativo_; }
  int Escala() const { return escala_; }
  // The shortest text with a decimal point ("12.5", "-0.001", "1000").
  QString ATexto() const;
  double ADouble() const;
  // Rounded half to even to four decimals; error 6 when the value does not fit a Currency.
  Currency ACurrency() const;

  friend bool operator==(const DecimalJson& a, const DecimalJson& b) { return a.ATexto() == b.ATexto(); }

private:
  unsigned __int128 mantisa_ = 0;
  int escala_ = 0;
  bool negativo_ = false;
};
