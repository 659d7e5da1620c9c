#pragma once
// The numbering module "ast": voucher numbering books, journal-entry numbers, tax, withholding and
// discount accounts, payment-means classification, balances, cheque and bank checks, and the printing of
// a journal entry.
//
// Every query runs on the main connection (DBPrincipal) unless said otherwise; values always travel as
// bound parameters. Routines that trap their errors report them through DB_Dll::TratamientoErrores with
// their routine text: retry repeats the failing step, ignore goes on with the next, anything else leaves.
//
// Where the routines could let money or numbers go astray, they are stricter than the classic module
// (each is tested):
//  - a letter only ever reaches a column name after it has been checked to be exactly one of
//    A, B, C, E, R, X, M;
//  - a number that does not fit the 8 digits of the voucher key (above 99999999) is refused;
//  - every refusal tells the operator why (a letter no book can serve, a number past the 8 digits); "all
//    books used up" is a warning, as in the classic module: the proposal goes on and the book validation
//    refuses the number when the voucher is saved;
//  - a database error never lets a check pass (the check answers False);
//  - a book's counter only moves forward, and the update lands on the book's own table and row (the
//    statement mode names V_TA_CPTE, as the classic module does);
//  - the entry number is read under the posting transaction's write lock, so two workstations cannot be
//    handed the same one;
//  - empty tax, withholding or discount accounts are reported to the caller instead of posted.

#include "platform/variant/variant.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Recordset;

// ---------------------------------------------------------------------------------------------------
// Numbering books
// ---------------------------------------------------------------------------------------------------

// The book (Talonario) last chosen by the book choice or found by the validation; lives while the
// program runs. The validation and the counter update only trust it for a book of the same voucher type
// and point of sale.
short& TalonarioActual();

// The voucher type whose numbering book TC uses: the trimmed setting "NUM_" + trimmed TC (group DATOS)
// when not empty, else TC exactly as it came in.
QString TipoNumeracion(const QString& TC);

// Proposes the point of sale ("0000"), number ("00000000") and letter of a new voucher of type TC, and
// moves the number past the vouchers already on file. Returns False when no number could be proposed (a
// letter no book can serve, every book used up with no number in hand, the series past 99999999, or the
// check could not run); the operator has been told why. TC empty: nothing happens, False.
bool Obtener_Nro_Comprobante(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                             const QString& UNegocio);
// The callers' longer form: Flag and Texto are not read; Verificar False gives the book's proposal without
// the check against the vouchers on file; SinMapeo True uses TC's own book instead of TipoNumeracion(TC).
bool Obtener_Nro_Comprobante(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra, int Flag,
                             bool Verificar, const QString& Texto, const QString& UNegocio, bool SinMapeo);

// Chooses the numbering book of TC and hands back its point of sale, next number and letter; sets
// TalonarioActual. Every candidate book used up: the message, and the texts stay as they came in (the
// number is refused later by the book validation); True when a number is in hand. An expired book empties
// the number; a letter no book has columns for is refused with its message (both False). A type with no
// book at all gives "0001", "00000001", "X" and True.
bool Obtener_Nro_Comprobante_Contable(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                                      const QString& UNegocio);
// The posting's longer form: Flag and Texto are not read; NumeroHasta receives the chosen book's last
// number of its range for the letter (8 digits), unchanged when no book was taken.
bool Obtener_Nro_Comprobante_Contable(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra, bool Flag,
                                      const QString& Texto, const QString& UNegocio, QString& NumeroHasta);

// True when the point of sale may be used for TC; when a book of TC serves it and Letra is not empty,
// Numero receives that book's next number for the letter (moved past the journal's highest when that
// number is already on the journal). A database error gives False.
bool ValidaPuntoDeVenta(const QString& TC, const QString& Sucursal, const QString& Letra, QString& Numero);
// The field validation's longer form: VerificaUsado False leaves out the journal check; a non-empty
// UNegocio refuses a book that belongs to another business unit, with a message.
bool ValidaPuntoDeVenta(const QString& TC, const QString& Sucursal, const QString& Letra, QString& Numero,
                        bool VerificaUsado, const QString& UNegocio);

// True when the journal holds lines of the voucher. Type "OC" is never looked up. Errors reach the caller.
bool ExisteComprobanteEnAsientos(const QString& TC, const QString& Sucursal, const QString& Numero,
                                 const QString& Letra);

// Checks a number against the book that covers it. Letra: an empty letter comes back "X". Mensaje gets
// the refusal text. Fecha: the date the book must not have expired by (dd/mm/yyyy or ISO); empty means
// today. Talonario: a book to check against instead of the covering one (0: none). Errors reach the
// caller.
bool ValidaNumeracionTalonario(const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                               QString& Mensaje, const QString& Fecha = QString(), short Talonario = 0);

// After a save: moves the book's counter for the letter forward to Numero (the saved number plus one)
// and stamps FechaHora_Modificacion; in statement mode (SoloSentencias) writes the equivalent statements
// into Sentencias instead (with the control row for V_MV_CTROL_CPTE where due). Returns False when the
// book was not found or the update failed. TC comes back unchanged.
bool ActualizaUltimoNumero(QString& TC, const QString& Sistema, const QString& Sucursal, const QString& Numero,
                           QString& Letra, bool SoloSentencias, QString& Sentencias, bool ForzarControl,
                           bool SinUltimoNro);
// Without the statement-mode arguments (row mode).
bool ActualizaUltimoNumero(QString& TC, const QString& Sistema, const QString& Sucursal, const QString& Numero,
                           QString& Letra);

// ---------------------------------------------------------------------------------------------------
// Journal entries
// ---------------------------------------------------------------------------------------------------

// The register type (sub-journal) of the entries of a voucher type, or four blanks when it has none.
QString ObtieneTipoRegCont(const QString& TC);

// The next entry number for an operating month, an accounting period and a register type (blank: the
// series of the empty type and of the type chr(255) + "RS"). Called inside the posting transaction, the
// number is read under that transaction's write lock, so no other workstation gets it before the commit.
// 0 only when an error was answered with abort: the caller must refuse it.
int ValidaTCRegistraciones(const Variant& MesOperativo, const Variant& Periodo, const QString& TipoReg = QString());

// Prints (or shows) the journal lines of one entry, or of every entry of a voucher when Periodo is 0.
// Errors reach the caller.
void ImprimeAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                    const QString& MesOperativo, const QString& NumeroAsiento, const Variant& Periodo,
                    bool ConCentroCosto, bool PorPantalla, bool Es80mm);

// The selection formula ImprimeAsiento hands to the report (texts quoted with their apostrophes doubled).
QString FormulaSeleccionAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                                const QString& MesOperativo, const QString& NumeroAsiento, const Variant& Periodo);

// ---------------------------------------------------------------------------------------------------
// Accounts
// ---------------------------------------------------------------------------------------------------

// Names of the outputs that came back empty, for the caller's message; see CuentasFaltantesMensaje.
// Texts: "IVA", "Recargo IVA", "Percepción IVA", "Percepción Ingresos Brutos", "Impuesto Interno",
// "Descuento", "Impuesto Interno ITC", "Retención IVA", "Retención Ingresos Brutos", "Retención Ganancias".
using CuentasFaltantes = QStringList;

// The tax and discount accounts of a sales voucher for a VAT condition and an optional sales reason.
// Every output is trimmed; an account that no source gives stays empty (never one blank) and its name is
// in the result.
CuentasFaltantes ObtieneCuentasImpuestosVentas(short CondicionIVA, QString& CuentaIVA, QString& CuentaIVARec,
                                               QString& CuentaPercIVA, QString& CuentaPercIB, QString& CuentaImpInt,
                                               QString& CuentaDescuento, const QString& MotivoVenta,
                                               QString& CuentaITC);

// The withholding and discount accounts of a receipt (EsRecibo) or a payment order; the result names the
// empty ones.
CuentasFaltantes ObtieneCuentasRetenciones(QString& CuentaRetIVA, QString& CuentaRetIB, QString& CuentaRetGan,
                                           QString& CuentaDescuento, bool EsRecibo);

// "Falta configurar la cuenta de " + the names joined by ", " + "." ; empty when nothing is missing.
QString CuentasFaltantesMensaje(const CuentasFaltantes& faltantes);

// Payment-means classifiers (kind read from MA_CUENTAS.MedioDePago, trimmed, any case).
// While a MemoriaDeCuentas lives, each account they look up is read once: a posting classifies every payment row
// several times, from its totals to its journal lines, all from one reading. Instances may nest.
class MemoriaDeCuentas {
public:
  MemoriaDeCuentas();
  ~MemoriaDeCuentas();
  MemoriaDeCuentas(const MemoriaDeCuentas&) = delete;
  MemoriaDeCuentas& operator=(const MemoriaDeCuentas&) = delete;
  // For the lookups that take part: the answer kept under a key (none when no memory lives or the key is new),
  // and keeping one.
  static std::optional<QStringList> Recuerda(const QString& Clave);
  static void Anota(const QString& Clave, const QStringList& Valor);
};
bool EsMedioDePagoEfectivoRetencion(const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo);
bool EsMedioDePagoBanco(const QString& CodigoOpcional, QString& Codigo, const QString& Ignorado, QString& Descripcion);
bool EsMedioDePagoDC(const QString& CodigoOpcional, QString& Codigo, const QString& Ignorado, QString& Descripcion);
bool EsMedioDePagoDB(const QString& CodigoOpcional, QString& Codigo, const QString& Ignorado, QString& Descripcion);
bool EsMedioDePagoCheque(const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo);
bool EsMedioDePagoTarjeta(const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo);

// The payment-means accounts: returns " , " + each optional code; Lista gets "code: description" CR LF
// lines; Codigos gets " , " + each account code.
QString ListaCuentasMedioDePago(QString& Lista, QString& Codigos);

// Chart-of-accounts digits per level (Digitos_Capitulo ... Digitos_SubCuenta) and the cumulative lengths.
void CargaDigitosPlanCuentas();
void CargaDigitosPlanCuentas2();
const std::array<short, 6>& DigitosPlanCuentas();
const std::array<short, 6>& DigitosAcumuladosPlanCuentas();

// The pending balance of a voucher (read on the central point-of-sale server while it is open).
Currency ObtieneSaldoComprobante(const QString& Cuenta, const QString& TC, const QString& Sucursal,
                                 const QString& Numero, const QString& Letra);
// One voucher of an account, by its type and number parts.
struct ClaveComprobante {
  QString TC, Sucursal, Numero, Letra;
};
// The pending balances of several vouchers of one account (in the order given), each as ObtieneSaldoComprobante
// gives it, read in one query.
QList<Currency> ObtieneSaldosComprobantes(const QString& Cuenta, const QList<ClaveComprobante>& Claves);

// True when the journal already holds the bank movement; Comprobante then names the voucher holding it.
// Numero is the movement's number as stored ("series-number"; a bare number is looked up as "-number");
// the amount is compared exactly.
bool ExisteMovimientoBancario(const QString& Cuenta, const QString& IdBanco, const Variant& Numero,
                              const Currency& Importe, QString& Comprobante);

// True when the cheque is held in portfolio; the recordset is then open on its row (the one whose amount
// equals Importe when several match), for the caller to read and close.
bool ObtieneChequeEnCartera(const QString& IdBanco, const Variant& Numero, Recordset& Rs, const Currency& Importe);

// The bank code (IdBanco) of an own bank account from the chequebook control, or the account itself.
QString ObtieneCuentaChequera(const Variant& Cuenta, const Variant& Ignorado1 = Variant(),
                              const Variant& Ignorado2 = Variant());
