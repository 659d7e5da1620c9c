#include "collections/posting/cotizacion.h"

#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"

#include <QDate>

namespace {
const char* const kColumnas[] = {"Moneda1", "Moneda2", "moneda3", "moneda4", "moneda5"};

// The rate in the first row of rs, when it holds one.
std::optional<Currency> Tasa(Recordset& rs, int moneda) {
  if (rs.EOF_()) return std::nullopt;
  const Variant v = rs.Fields(QString::fromUtf8(kColumnas[moneda - 1])).Value();
  if (v.IsNull() || v.IsEmpty()) return std::nullopt;
  const Currency c = KolmVek2::Utilidades::ValorMoneda(v);
  if (c <= Currency()) return std::nullopt;
  return c;
}
}  // namespace

std::optional<Currency> ObtieneCotizacion(QString& Moneda, QString& FechaHora) {
  const Currency uno = Currency::DesdeCrudo(Currency::Escala);
  Moneda = Moneda.trimmed();
  if (Moneda.isEmpty()) return uno;
  if (FechaHora.trimmed().isEmpty()) FechaHora = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  // The code is read as a number in both lookups, so that "02" and "2" name the same currency.
  bool esNumero = false;
  const int moneda = Moneda.toInt(&esNumero);
  if (!esNumero || moneda < 1 || moneda > 5) return std::nullopt;
  if (moneda == 1) return uno;
  const std::optional<QDateTime> momento = TextoAFecha(FechaHora);
  if (!momento) return std::nullopt;

  Conexion& cn = DBPrincipal().gCnn;
  Recordset rs;
  if (!cn.EjecutaConParametros(QStringLiteral("SELECT * FROM ta_Cotizacion WHERE fecha_hora = ?"), {Variant(*momento)},
                               nullptr, &rs))
    return std::nullopt;
  if (!rs.EOF_()) return Tasa(rs, moneda);
  if (!cn.EjecutaConParametros(
          QStringLiteral("SELECT TOP 1 * FROM ta_Cotizacion WHERE fecha_hora < ? ORDER BY fecha_hora DESC"),
          {Variant(*momento)}, nullptr, &rs))
    return std::nullopt;
  return Tasa(rs, moneda);
}
