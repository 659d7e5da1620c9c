// What a sales voucher's page shows beyond its lines and the company header, handed to its template as formula
// assignments: its currency and rate, the buyer's VAT condition and tax number, and the footer's breakdown of
// the total into net, VAT by rate, other taxes and perceptions.
#pragma once

#include "platform/variant/variant.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The rate of currency `moneda` (its code, "2") on `dia`: the last of that day's rows in TA_COTIZACION, written
// with the workstation's decimal separator (empty when the day has none or the code is not a currency's).
QString CotizacionDelDia(const QString& moneda, const QDate& dia);

// The symbol the currency `moneda` is printed with: "$" for the local one; else the currencies table's
// SIMBOLO, or its agency code, or its own code.
QString SimboloMoneda(const QString& moneda);

// One line of the footer's breakdown.
struct LineaTotales {
  QString concepto;
  Currency importe;
};

// The breakdown of a voucher's total as its page shows it, each figure rounded to cents once. Letters A and M
// show the net taxed amount, the untaxed one, the VAT of each rate, other taxes and perceptions; any other
// letter shows its other taxes and perceptions after a subtotal, or nothing when it has none. `ivaContenido` is
// the VAT included in the lines (the consumer's legend of letter B).
struct TotalesComprobante {
  QList<LineaTotales> lineas;
  Currency ivaContenido, otrosImpuestos;
};
TotalesComprobante ArmaTotalesComprobante(const QString& TC, const QString& IdComprobante, int IdComplemento,
                                          Currency total);

// The assignments for the voucher TC / IdComprobante (13 characters): SimboloMoneda, LeyendaMoneda (currency and
// rate of a voucher in another currency, empty for the local one), CondicionIvaCliente, DocumentoCliente ("CUIT:
// 30-...", "DNI: ..."), Prm_DetalleTotales and Prm_ImportesTotales (the breakdown, one line each, labels and
// figures) and Prm_LeyendaConsumidor. Without `conTotales` (a receipt) only the currency and the buyer's. Empty
// when the voucher is not in V_MV_CPTE.
QStringList FormulasComprobante(const QString& TC, const QString& IdComprobante, bool conTotales = true);
