// Variant's readers of text: numbers, amounts and dates as typed or stored, and Format's patterns.
// Input: a first byte that picks the workstation's separators, then "value\npattern".
// Besides surviving every input, an amount read from text must read back the same from the texts the
// program writes for it (CStr, and Format with the workstation's grouping), whichever separators are set.
#include "platform/err/err.h"
#include "platform/variant/variant.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

template <typename F>
void Intenta(F f) {
  try {
    f();
  } catch (const Err&) {
    // error 5, 6, 13, 94: the classic answers to bad input
  }
}

void Falla(const char* que, const QString& texto, const QString& leido) {
  std::fprintf(stderr, "%s: \"%s\" read back as \"%s\"\n", que, qPrintable(texto), qPrintable(leido));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
  if (largo == 0) return 0;
  if (datos[0] & 1)
    FijaSeparadoresRegionales(u',', u'.');
  else
    FijaSeparadoresRegionales(u'.', u',');
  const QString entrada = QString::fromUtf8(reinterpret_cast<const char*>(datos + 1), qsizetype(largo - 1));
  const qsizetype corte = entrada.indexOf(u'\n');
  const QString valor = corte < 0 ? entrada : entrada.left(corte);
  const QString patron = corte < 0 ? QString() : entrada.mid(corte + 1);
  const Variant v(valor);

  const double d = Val(valor);
  (void)IsNumeric(v);
  (void)IsDate(v);
  (void)TextoAFecha(valor);
  Intenta([&] { (void)CDbl(v); });
  Intenta([&] { (void)CLng(v); });
  Intenta([&] { (void)CInt(v); });
  Intenta([&] { (void)CBool(v); });
  Intenta([&] { (void)CDate(v); });
  Intenta([&] { (void)Format(v, patron); });
  Intenta([&] { (void)Format(Variant(d), patron); });
  Intenta([&] { (void)Format(Variant::Fecha(d), patron); });
  Intenta([&] { (void)Like(valor, patron); });
  Intenta([&] { (void)Compare(v, Variant(d)); });
  Intenta([&] { (void)Compare(v, Variant(patron), true); });
  Intenta([&] { (void)Compare(v, Variant::Fecha(d)); });
  Intenta([&] { (void)DateAdd(patron, d, Variant(QDate(2026, 3, 15))); });
  Intenta([&] { (void)DateAdd(patron.left(4), 1, Variant::Fecha(d)); });
  Intenta([&] { (void)DateDiff(patron.left(4), Variant::Fecha(d), Variant(QDate(2026, 3, 15))); });
  const int entero = int(std::clamp(d, -2147483648.0, 2147483647.0));
  Intenta([&] { (void)DateSerial(2026, entero, 1); });
  Intenta([&] { (void)DateSerial(2026, 3, entero); });
  Intenta([&] { (void)DateSerial(entero, entero, entero); });
  Intenta([&] { (void)(v + Variant(d)); });
  Intenta([&] { (void)(v - Variant(d)); });
  Intenta([&] { (void)(v * Variant(d)); });
  Intenta([&] { (void)(v / Variant(d)); });
  Intenta([&] { (void)CStr(Variant(d)); });
  Intenta([&] { (void)RedondeoLong(d); });
  Intenta([&] { (void)Round(d, entero); });

  Intenta([&] {
    const std::optional<Currency> c = Currency::DesdeTexto(valor);
    if (!c) return;
    (void)(-*c);
    (void)(Currency() - *c);
    (void)c->Redondea(2);
    (void)(*c * *c);
    (void)(*c / *c);
    const QString escrito = CStr(Variant(*c));
    if (CCur(Variant(escrito)) != *c) Falla("CStr", valor, escrito);
    const QString agrupado = Format(Variant(*c), QStringLiteral("#,##0.0000"));
    if (CCur(Variant(agrupado)) != *c) Falla("Format", valor, agrupado);
  });
  return 0;
}
