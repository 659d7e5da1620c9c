// A typed voucher number rendered as the header boxes and grid cells keep it.
#pragma once

#include "platform/kolmvek2/utilidades.h"
#include "platform/variant/variant.h"

#include <QString>
#include <cmath>

// A numeric text as a whole number of at least `digitos` digits with leading zeros ("3" -> "0003"); any other
// text (letters, empty) comes back as it is.
inline QString FormatoNumerico(const QString& texto, int digitos) {
  const QString t = texto.trimmed();
  if (t.isEmpty() || !KolmVek2::Utilidades::EsNumero(t)) return texto;
  const long long n = std::llround(Val(t));
  return n < 0 ? texto : QStringLiteral("%1").arg(n, digitos, 10, QLatin1Char('0'));
}
