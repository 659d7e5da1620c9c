// Record-selection formulas as a caller passes them: parsed, turned into a parameterised WHERE clause
// and evaluated against a row. A bad formula is refused with ErrorReporte, never a crash.
#include "platform/report/errorreporte.h"
#include "platform/report/expresion.h"

#include <cstdlib>

using namespace MotorReporte;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
  const QString formula = QString::fromUtf8(reinterpret_cast<const char*>(datos), qsizetype(largo));
  PExpresion e;
  try {
    e = AnalizaExpresion(formula);
  } catch (const ErrorReporte&) {
    return 0;
  }
  if (!e) return 0;
  const ClausulaSql sql = TraduceASql(
      *e, [](const Expresion::Valor& v) { return v.campo.toUpper(); }, false, IdentificadorSql);
  (void)sql;
  (void)TraduceASql(
      *e, [](const Expresion::Valor& v) { return v.campo; }, true);
  (void)Evalua(*e, [](const QString&, const QString& campo) -> QVariant {
    if (campo.startsWith(u'N')) return QVariant(12.5);
    if (campo.startsWith(u'V')) return QVariant();
    return QVariant(campo);
  });
  return 0;
}
