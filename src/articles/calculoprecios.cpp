#include "calculoprecios.h"

#include "platform/err/err.h"
#include "session/formato.h"

namespace {

// R(x): a double back to an amount, to the nearest ten-thousandth, ties to even.
Currency R(double x) { return Currency::DesdeDouble(x); }

double D(Currency c) { return double(c.Crudo()) / 10000.0; }

const QString FueraDeRango = QStringLiteral("El importe calculado excede el máximo que admite el sistema.");

}  // namespace

std::optional<Currency> CalculoPrecios::PrecioDesdeUtilidad(const Valores& v) {
  if (v.utilidad <= Currency(0)) return std::nullopt;
  Currency p = v.costo + R(D(v.utilidad * v.costo) / 100.0);
  if (v.precioIncluyeIva) p = R((D(v.tasaIva) / 100.0 + 1.0) * D(p));
  return p;
}

Currency CalculoPrecios::PrecioSinIva(const Valores& v) {
  if (!v.precioIncluyeIva) return v.precio;
  return R(D(v.precio) / (D(v.tasaIva) / 100.0 + 1.0));
}

std::optional<Currency> CalculoPrecios::UtilidadDe(Currency costo, Currency precioSinIva) {
  if (costo == Currency(0)) return std::nullopt;
  try {
    return R(D(Currency(100) * precioSinIva) / D(costo) - 100.0);
  } catch (const Err&) {
    return std::nullopt;  // out of range: the utility reads as 0, as for a cost of 0
  }
}

CalculoPrecios::Resultado CalculoPrecios::Recalcula(const QString& campo, bool desdeUtilidad, const Valores& v,
                                                    int decimales) {
  Resultado r;
  try {
    if (desdeUtilidad || campo.compare(QStringLiteral("Costo"), Qt::CaseInsensitive) == 0) {
      const std::optional<Currency> p = PrecioDesdeUtilidad(v);
      if (!p) return r;
      r.textoPrecio = FmtMonedaCur(*p, decimales, false, 0);
      r.ultimoPrecio = *p;  // the four-decimal value, not the text shown
    } else if (campo.compare(QStringLiteral("Precio"), Qt::CaseInsensitive) == 0) {
      const Currency sinIva = PrecioSinIva(v);
      Currency u = UtilidadDe(v.costo, sinIva).value_or(Currency(0));
      u = TextoAMonedaEstacion(FmtMonedaCur(u, decimales, false, 0));
      r.ultimaUtilidad = u;
      r.textoUtilidad = v.costo < sinIva ? CStr(Variant(u)) : QStringLiteral("0");
    }
  } catch (const Err& e) {
    // An amount out of range: nothing is written back, and the form says why.
    r = Resultado();
    r.error = FueraDeRango + QStringLiteral(" (") + e.Description + QLatin1Char(')');
  }
  return r;
}
