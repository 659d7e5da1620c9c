/*
 * Turns number text into an exact decimal of sign, 96-bit mantissa and scale, and turns that back
 * into text, double or Currency. DesdeTexto gathers the digits without the point, joins exponent
 * and fraction length into one power of ten, then drops low digits until mantissa and scale fit.
 * ADouble and the equality operator work on the result of ATexto, so zeros that rounding leaves at
 * the end of a fraction make no difference to them.
 */
#include "decimaljson.h"

#include "platform/err/err.h"

namespace {

using u128 = unsigned __int128;
constexpr u128 MaximoMantisa = (u128(1) << 96) - 1;
constexpr int EscalaMaxima = 28;

bool EsDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The whole number a string of at most 30 digits gives; nullopt beyond 96 bits.
std::optional<u128> Mantisa(const QString& digitos) {
  u128 m = 0;
  for (QChar c : digitos) {
    m = m * 10 + u128(c.unicode() - '0');
    // Testing at each digit keeps m below 2^96 before the next step, so the multiplication by ten
    // cannot overflow 128 bits.
    if (m > MaximoMantisa) return std::nullopt;
  }
  return m;
}

}  // namespace

std::optional<DecimalJson> DecimalJson::DesdeTexto(const QString& texto, Falla* falla) {
  auto falla_ = [&](Falla f) -> std::optional<DecimalJson> {
    if (falla) *falla = f;
    return std::nullopt;
  };
  if (falla) *falla = Falla::Ninguna;
  qsizetype i = 0;
  const qsizetype n = texto.size();
  bool negativo = false;
  if (i < n && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-')))
    negativo = texto[i++] == QLatin1Char('-');
  QString digitos;
  qsizetype enteros = 0, fraccion = 0;
  while (i < n && EsDigito(texto[i])) digitos += texto[i++], ++enteros;
  if (i < n && texto[i] == QLatin1Char('.')) {
    ++i;
    while (i < n && EsDigito(texto[i])) digitos += texto[i++], ++fraccion;
  }
  if (enteros + fraccion == 0) return falla_(Falla::NoEsNumero);
  int64_t exponente = 0;
  if (i < n && (texto[i] == QLatin1Char('e') || texto[i] == QLatin1Char('E'))) {
    ++i;
    bool expNegativo = false;
    if (i < n && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-')))
      expNegativo = texto[i++] == QLatin1Char('-');
    if (i >= n || !EsDigito(texto[i])) return falla_(Falla::NoEsNumero);
    while (i < n && EsDigito(texto[i])) {
      // Beyond a million the value is out of range (or zero) anyway; stop growing the figure.
      if (exponente < 1000000) exponente = exponente * 10 + (texto[i].unicode() - '0');
      ++i;
    }
    if (expNegativo) exponente = -exponente;
  }
  if (i != n) return falla_(Falla::NoEsNumero);

  // value = digitos x 10^(exponente - fraccion)
  qsizetype inicio = 0;
  while (inicio < digitos.size() && digitos[inicio] == QLatin1Char('0')) ++inicio;
  QString sig = digitos.mid(inicio);
  // "12.50e1" gives digits 1250, exponent 1 and fraction 2, so exp10 is -1; dropping one trailing
  // zero then leaves 125 with exp10 0.
  int64_t exp10 = exponente - fraccion;
  // Trailing zeros only lower the scale.
  while (!sig.isEmpty() && sig.back() == QLatin1Char('0') && exp10 < 0) sig.chop(1), ++exp10;
  DecimalJson d;
  d.negativo_ = negativo;
  // Zero keeps neither sign nor scale, so "-0.00" reads the same as "0".
  if (sig.isEmpty()) {
    d.negativo_ = false;
    return d;
  }
  if (exp10 >= 0) {
    // The largest 96-bit number has 29 digits. Refusing longer ones here also keeps a huge
    // exponent from building a string of that many zeros.
    if (sig.size() + exp10 > 29) return falla_(Falla::FueraDeRango);
    auto m = Mantisa(sig + QString(qsizetype(exp10), QLatin1Char('0')));
    if (!m) return falla_(Falla::FueraDeRango);
    d.mantisa_ = *m;
    return d;
  }
  int64_t escala = -exp10;
  // Digits to drop from the right so that the scale is at most 28 and the mantissa has at most 29 digits.
  int64_t quitar = std::max<int64_t>(0, escala - EscalaMaxima);
  if (sig.size() - quitar > 29) quitar = sig.size() - 29;
  for (;;) {
    // Only decimals may be dropped; once whole digits would have to go, the value is out of range.
    if (quitar > escala) return falla_(Falla::FueraDeRango);
    // 5e-30 has one digit and scale 30, so quitar is 2 and the value is far below half of the last
    // decimal. With 6e-29 quitar is 1, the 6 is the first dropped digit, and the result rounds up
    // to 1e-28.
    if (quitar >= sig.size() + 1) {  // everything dropped, the value rounds to zero
      d.negativo_ = false;
      return d;
    }
    QString guardados = sig.left(sig.size() - quitar);
    QString caidos = sig.mid(sig.size() - quitar);
    auto m = Mantisa(guardados.isEmpty() ? QStringLiteral("0") : guardados);
    if (m && !caidos.isEmpty()) {
      // Half to even on the dropped digits.
      const int primero = caidos[0].unicode() - '0';
      bool resto = false;
      for (qsizetype k = 1; k < caidos.size(); ++k) resto |= caidos[k] != QLatin1Char('0');
      if (primero > 5 || (primero == 5 && (resto || (*m & 1)))) ++*m;
    }
    // Rounding up can carry a full mantissa to 2^96, so the limit is tested again here; on failure
    // one more digit is dropped and the rounding starts afresh from sig.
    if (m && *m <= MaximoMantisa) {
      d.mantisa_ = *m;
      d.escala_ = int(escala - quitar);
      if (d.mantisa_ == 0) d.negativo_ = false;
      return d;
    }
    ++quitar;
  }
}

QString DecimalJson::ATexto() const {
  QString digitos;
  u128 m = mantisa_;
  // The body runs once even for a zero mantissa, which gives "0" and not an empty text.
  do {
    digitos.prepend(QChar(char16_t('0' + int(m % 10))));
    m /= 10;
  } while (m);
  if (escala_ > 0) {
    // Mantissa 1 with scale 3 is padded to "0001", so the point goes in after the first zero and
    // gives "0.001".
    if (digitos.size() <= escala_) digitos.prepend(QString(escala_ - digitos.size() + 1, QLatin1Char('0')));
    digitos.insert(digitos.size() - escala_, QLatin1Char('.'));
    while (digitos.endsWith(QLatin1Char('0'))) digitos.chop(1);
    if (digitos.endsWith(QLatin1Char('.'))) digitos.chop(1);
  }
  return negativo_ ? QLatin1Char('-') + digitos : digitos;
}

double DecimalJson::ADouble() const { return ATexto().toDouble(); }

Currency DecimalJson::ACurrency() const {
  // Bring the mantissa to four decimals, half to even.
  u128 m = mantisa_;
  if (escala_ <= 4) {
    for (int k = escala_; k < 4; ++k) {
      m *= 10;
      if (m > u128(INT64_MAX)) Err::Raise(ErrDesbordamiento);
    }
  } else {
    u128 divisor = 1;
    for (int k = 4; k < escala_; ++k) divisor *= 10;
    const u128 cociente = m / divisor, resto = m % divisor;
    m = cociente;
    // 1.00005 divides into 10000 with a tie and stays 1.0000; 1.00015 divides into 10001, which is
    // odd, and becomes 1.0002.
    if (resto * 2 > divisor || (resto * 2 == divisor && (cociente & 1))) ++m;
  }
  if (m > u128(INT64_MAX)) Err::Raise(ErrDesbordamiento);
  const int64_t crudo = negativo_ ? -int64_t(m) : int64_t(m);
  return Currency::DesdeCrudo(crudo);
}
