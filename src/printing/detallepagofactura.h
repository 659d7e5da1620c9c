// How an invoice was paid, for its printed footer ("Su pago: ..."): the receipt applied to it and that
// receipt's journal lines summed by kind of payment means.
#pragma once

#include "platform/variant/variant.h"

#include <QString>

struct DetallePagoFactura {
  QString DescEfectivo, DescTarjeta, DescOtros, DescCheque;
  Currency ImporteEfectivo, ImporteTarjeta, ImporteOtros, ImporteCheque;
};

// The receipt ("CBFP" for an "FP" invoice, else "CBCT") that applied to the invoice TC / IdComprobante; its
// lines by kind (EF cash, TJ card, CH cheque, any other kind "others"), debits added and credits subtracted.
// A kind whose lines name different accounts is described by its generic word ("EFECTIVO", ...).
DetallePagoFactura ObtieneDetallePagoFactura(const QString& TC, const QString& IdComprobante);

// The invoice footer assignment "PieDePagina = '...'" with the payment detail and the setting
// LEYENDACOMPROBANTES (quotes inside doubled).
QString FormulaPieFactura(const QString& TC, const QString& IdComprobante);
