// The exchange rate of a currency at a moment, from the rate table ta_Cotizacion.
#pragma once

#include "platform/variant/variant.h"

#include <QString>
#include <optional>

// The rate of currency Moneda (1 the local one, 2 to 5 the table's other columns) recorded at exactly
// FechaHora, else the latest one recorded before it. Moneda comes back trimmed and a blank FechaHora as
// today's date. The local currency (blank or 1) is always 1. A foreign currency without a recorded rate, an
// unknown currency number or a failed read gives no rate: the caller asks the operator instead of taking
// 100 dollars for 100 pesos.
std::optional<Currency> ObtieneCotizacion(QString& Moneda, QString& FechaHora);
