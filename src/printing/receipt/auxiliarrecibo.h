// The receipt print data builder: lays one saved collections receipt (or, for reprints and sends, a
// payment voucher) out as print rows of the workstation in AUX_MV_CPTE and hands back the formula
// assignments of its totals. It prints nothing; the caller hands the same voucher key and the formulas to
// the voucher printing driver, whose template reads the workstation's rows.
//
// Row layout of a receipt (TIPO is the copy number, "1" for the first copy):
//   applied document  COLUMNA1 date, COLUMNA2 voucher text, COLUMNA9 full amount, COLUMNA3 applied, COLUMNA11 balance
//   payment line      COLUMNA4 description, COLUMNA5 number, COLUMNA6 bank / member / rate, COLUMNA7 due date or
//                     instalments, COLUMNA8 amount, COLUMNA10 currency, COLUMNA12 rate, COLUMNA13 foreign amount
//   credit applied    COLUMNA4 type, COLUMNA5 number (point of sale-number and letter), COLUMNA8 amount,
//                     COLUMNA10 "   1"
//   filler row        COLUMNA4 two blanks
//
// Every value reaches the statements as a bound parameter or a quoted literal. Database errors met on the
// way are passed over so the receipt still prints, but each is written to QZERR.LOG under the routine's
// name and the call answers False, so the caller can warn that the print may be incomplete.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// Replaces the workstation's rows (USUARIO = ClaveEstacion) of AUX_MV_CPTE by the voucher's print rows and
// stores the thirteen formula assignments in Formulas[1..13] (element 0 kept, anything beyond 13 dropped):
// the documents' totals, the money received in words and figures (payment lines only), the withholdings, the
// discount (a receipt's from its header, as its posting wrote it), the concept, what stays on account (TOTAL
// for a receipt, Anticipo otherwise) and the credits applied (Prm_CreditosAplicados). The money, withholdings,
// discount and credits less the documents paid give what stays on account, each figure rounded to cents first.
// A voucher with neither applications nor journal lines leaves no row and Formulas untouched.
// CopiasPorPagina: copies laid out on each page (below 2: one). ItemsPorPagina: rows of each copy, blank
// rows filling up to it (-1 or 0: no filling). Cuenta, when not blank, restricts the lookups to that
// account and leaves its own journal line out of the payment lines.
// Returns True when the build ran to its end without passing over any error.
bool GeneraAuxiliarRecibo_PagoPercibo(const QString& TC, const QString& Sucursal, const QString& Numero,
                                      const QString& Letra, const QString& Cuenta, QStringList& Formulas,
                                      int32_t CopiasPorPagina, int32_t ItemsPorPagina);
