// The voucher printing driver: one saved voucher printed, shown or exported through the report class.
// It chooses the report files (one per copy), builds the company header formulas and the selection formula
// that picks the voucher (for receipts: this workstation's rows of AUX_MV_CPTE), takes printer, copies and
// default destination from the workstation's printing settings and hands each copy to the report class.
#pragma once

#include "platform/variant/variant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// Arguments as the callers pass them:
//   Destino -1: the voucher type's default destination; on return the value given to the report class.
//   FormulaSeleccion: the caller's start (usually empty); on return the formula used.
//   Formulas: a print-data builder's assignments (the receipt totals), handed on unchanged.
//   Reporte: "" or "Todos" prints the type's files, one per copy; any other text is the one file to print.
//   EsContable: set when the voucher type is an accounting one: its journal entries are shown instead.
//   UnaCopia: one copy whatever the settings say (renders to a file).
void ImprimirComprobante(const QString& TC, const QString& IdComprobante, const QString& IdComplemento,
                         QString Formulario, QStringList& OrdenCampos, QString& FormulaSeleccion,
                         const QStringList& Formulas, int16_t& Destino, bool SinFiltroComprobante,
                         const QString& FechaAsiento, const QString& Reporte, bool& EsContable, bool UnaCopia);

// A saved receipt (or payment voucher) printed the way the receipt save and the reprint entry print it:
// its print data for this workstation, then the driver with the builder's formulas. Copies per page and
// rows per copy come from the settings PercibosCopiasPorPagina and PercibosItems unless given (> 0).
// Cuenta restricts the print data to an account (the reprint entry passes the screen's account).
// Returns False when the print data may be incomplete (the operator has been told).
bool ImprimeRecibo(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                   int16_t Destino = -1, const QString& Cuenta = QString(), int32_t CopiasPorPagina = 0);

// The company's address line as the vouchers print it, "Calle 123 (1900) Localidad - Provincia Tel:4444", with only
// the parts the company has: no empty brackets, dash or "Tel:" for the parts it has not.
QString DomicilioImpreso(const QString& calle, const QString& numero, const QString& cpostal, const QString& localidad,
                         const QString& provincia, const QString& telefono);

// The condition that picks an order note's items for one printing station from its setting text
// "categories|units" (comma-separated codes, blanks ignored): categories, units, or both joined by "and";
// the codes fitted to 4 characters go into Parametros. Empty when the text has no "|" or no code.
QString CondicionRubroYUnidad(const QString& ValorAux, QList<Variant>& Parametros);

// Shows each journal entry of an accounting voucher once (its lines grouped by entry), on screen. A blank
// Fecha shows the voucher's entries of any date.
void ImprimeAsientosComprobante(const QString& TC, const QString& IdComprobante, const QString& Fecha,
                                bool ConCentroCosto);

// The collections screen's reprint: the voucher TC / SucNroLetra (TC trimmed in place) prepared and printed
// with destination 0 (the preview). Receipts and payment vouchers get their print data for Cuenta; a purchase
// invoice is selected by its account. Every other type (invoices, credit and debit notes, ...) gets this
// workstation's voucher print data built first, then prints from it.
void ImprimirGenerico(QString& TC, const QString& SucNroLetra, const QString& Cuenta, const QString& FechaAsiento);
