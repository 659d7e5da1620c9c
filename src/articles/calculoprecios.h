// Sale price, cost and utility of the article form kept consistent with each other and with the VAT rate.
// Amounts are four-decimal Currency values; intermediate ratios go through double and come back rounded
// to the nearest ten-thousandth, ties to even.
#pragma once

#include "platform/variant/variant.h"

#include <QString>
#include <optional>

class CalculoPrecios {
public:
  struct Valores {
    Currency costo;
    Currency precio;
    Currency tasaIva;  // percent; 0 means the default rate (the caller passes that rate instead)
    Currency utilidad;
    bool precioIncluyeIva = false;  // prices include VAT and the article is not exempt
  };

  // What the form writes back after a field was accepted; a missing text leaves that field as it is.
  struct Resultado {
    std::optional<QString> textoPrecio;
    std::optional<QString> textoUtilidad;
    std::optional<Currency> ultimoPrecio;
    std::optional<Currency> ultimaUtilidad;
    QString error;  // a computation that did not fit an amount: the fields stay as they were
  };

  // campo: the data field just accepted ("Utl_P1", "Costo" or "Precio", any case); desdeUtilidad: the utility
  // field was accepted. Price texts are rounded to the session's decimals (decimales as FmtMoneda takes them).
  static Resultado Recalcula(const QString& campo, bool desdeUtilidad, const Valores& v, int decimales = -1);

  // Cost plus utility percent, with VAT added when prices include it; nullopt when the utility is 0 or less.
  static std::optional<Currency> PrecioDesdeUtilidad(const Valores& v);
  // The price without VAT when prices include it, else the price itself.
  static Currency PrecioSinIva(const Valores& v);
  // The utility percent of a price without VAT over the cost; nullopt for a cost of 0 or a result out of range.
  static std::optional<Currency> UtilidadDe(Currency costo, Currency precioSinIva);
};
