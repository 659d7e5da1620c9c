// The print data of vouchers other than collection receipts (invoices, credit and debit notes, proformas,
// remittances, work orders, budgets ...): for the station that asks, one AUX_MV_CPTE row per printable line of
// each selected voucher, in print order (header observation, tasks, items with their batch headings and summary,
// materials of the originating order, other concepts, footer), completed with the amount in words, the header
// observation and the payment terms; and one AUX_MV_CPTEQR row of pictures per voucher (the QR code of the
// electronic authorisation, the tax agency's logo, the company logo).
//
// Rows carry in USUARIO the station text (both workstation identities joined by "|", as the platform gives them);
// the picture row carries ClaveEstacion. Nothing is shown: a statement that fails leaves its row out.
#pragma once

#include <QString>
#include <cstdint>

// The station text of the voucher print rows.
QString ClaveEstacionFila();

// Folder of AFIP.PNG and ARCA.PNG: empty means the program folder. Installations and tests may point elsewhere.
QString& CarpetaLogosAgencia();

// Selection, tried in this order: ListaIdComprobante (voucher keys of type TC, separated by commas, each bare or
// between apostrophes); ListaId empty: the range from Sucursal+Numero+Letra/IdComplemento to the upper bound
// (upper bound empty: exactly that voucher); TC "Todo": the V_MV_CPTE ids of ListaId, each voucher with its own
// type; else the ids of ListaId of type TC. TC comes back fitted to four characters (with "Todo", the type of the
// first voucher printed). IdTarea given: only that task (the header, items, other concepts and footer are left
// out). ConservaFilas keeps the station's earlier rows.
// Returns false, with the reason in *Motivo, when a list holds something that is not an id or a voucher key
// (nothing is written then); true otherwise, also when no voucher matched.
bool GeneraAuxiliarComprobantes(QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                                const QString& IdComplemento, int16_t FilasTitulo, const QString& SucursalHasta,
                                const QString& NumeroHasta, const QString& LetraHasta,
                                const QString& IdComplementoHasta, const QString& ListaId,
                                const QString& ListaIdComprobante, const QString& IdTarea, bool ConservaFilas = false,
                                QString* Motivo = nullptr);

// The form both callers use: one voucher, complement "0", three title rows, the station's rows replaced.
bool GeneraAuxiliarComprobante(QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra);
