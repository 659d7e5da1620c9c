// Order tickets on a serial kitchen printer (ESC/POS, 34 columns): the full ticket with prices and total, the
// kitchen ticket (what the kitchen still has to prepare) and the bar ticket, built from the order voucher and
// the workstation's record of Comanderas.cfg.
#pragma once

#include "comanderas.h"
#include "platform/variant/variant.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct ArticuloComanda {
  QString Descripcion;
  Currency Cantidad, CantidadPreparada, CantidadAFacturar, Importe;
  bool Pesable = false;
  QString TalleDefault;  // section marks: "C" kitchen, "B" bar
};

struct DatosComanda {
  QString TC, IdComprobante, Mesa, Mozo, Cliente;
  Currency Importe;
  QDateTime Ahora;
  // Company settings for headings left blank in the record.
  QString Nombre, Calle, Numero, Localidad;
  QList<ArticuloComanda> Articulos;
};

// The ticket as the list of writes sent to the port, in order (each mode and each line is one write).
QList<QByteArray> TicketComandera(const RegistroComandera& cfg, const DatosComanda& d, bool Cocina, bool Barra);

// One line of text and amount: the text cut and filled to Ancho - 9, "$ ", the amount right-aligned in 7.
QString LineaImporteComandera(const QString& Texto, Currency Importe, double Ancho);

// Prints the order voucher on this workstation's kitchen printer (Impresora: the settings' text, "Comandera :"
// removed). Tells the operator when no printer is configured or the port cannot be opened, and reports a
// failed write through the common error box; the bytes are drained before the port closes.
// Returns True when the whole ticket was sent.
bool ImprimeEnComandera(const QString& TC, const QString& IdComprobante, const QString& Impresora, bool Cocina,
                        bool Barra);
