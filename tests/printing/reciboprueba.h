#pragma once
// Saved receipts for the printing tests, written the way the receipt posting writes them: the header row in
// V_MV_CPTE, the applications in MV_APLICACION (the receipt's own and the credits it applied, both stamped
// with the receipt in TC_PRINT / IDCOMPROBANTE_PRINT) and the entry's lines in MV_ASIENTOS (payment means
// on the debit side, the customer's line on the credit side).

#include "platform/db/conexion.h"
#include "platform/variant/variant.h"

#include <QList>
#include <QString>

// The demo company's accounts, banks, voucher types, withholding accounts and unpaid invoices.
namespace DatosPrueba {
inline const QString Cliente = QStringLiteral("1.1.3.001");
inline const QString Caja = QStringLiteral("1.1.1.01");
inline const QString Valores = QStringLiteral("1.1.1.02");        // cheques received (CH)
inline const QString BancoPropio = QStringLiteral("1.1.1.03");    // own bank account, cheques (BC, CH)
inline const QString Transferencia = QStringLiteral("1.1.1.04");  // DB
inline const QString Tarjeta = QStringLiteral("1.1.1.05");        // TJ
inline const QString Dolares = QStringLiteral("1.1.1.06");        // cash in a foreign currency (EF)
inline const QString Deposito = QStringLiteral("1.1.1.07");       // DC
inline const QString RetIVA = QStringLiteral("1.1.4.01");         // RI
inline const QString RetIB = QStringLiteral("1.1.4.02");          // RB
inline const QString RetGan = QStringLiteral("1.1.4.03");         // RG
inline const QString RetSUSS = QStringLiteral("1.1.4.04");        // RO marked as SUSS
inline const QString RetOtra = QStringLiteral("1.1.4.05");        // RO
inline const QString Descuento = QStringLiteral("4.1.9.01");      // discounts granted

// Writes them; `facturas` unpaid invoices FC A 0001-00000101.. of 1000,00 + 10,00 * n each, dated 01/12/2026 + n.
void Carga(Conexion& cn, int facturas = 3);
// The key of the n-th invoice (from 1): "0001" + "00000100"+n + "A".
QString Factura(int n);
Currency ImporteFactura(int n);
}  // namespace DatosPrueba

struct LineaPago {
  QString cuenta;
  Currency importe;
  QString debeHaber = QStringLiteral("D");
  QString moneda = QStringLiteral("   1");
  Currency cotizacion = Currency(1);
  QString banco, numero, vencimiento;  // vencimiento dd/mm/yyyy
  Variant chPropio = Variant::Null();
  QString cupon, observaciones;
  Variant socio = Variant::Null();
  Variant cuotas = Variant::Null();
};

namespace DatosPrueba {
// One line of each means that carries its own columns: a cheque drawn by others on bank 7 (due 20/01/2027), an
// own cheque on bank 11 (due 15/01/2027), a transfer on bank 7, a card (3 instalments) and 500 in dollars at 10.
QList<LineaPago> MediosDePago();
}  // namespace DatosPrueba

class ReciboPrueba {
public:
  ReciboPrueba(const QString& numero, const QString& tc = QStringLiteral("CB"),
               const QString& sucursal = QStringLiteral("0001"), const QString& letra = QStringLiteral("X"))
      : tc_(tc), suc_(sucursal), num_(numero), let_(letra) {}

  // The receipt pays part of a document.
  ReciboPrueba& Aplica(const QString& tco, const QString& idOrigen, Currency importe);
  ReciboPrueba& AplicaFactura(int n, Currency importe) {
    return Aplica(QStringLiteral("FC"), DatosPrueba::Factura(n), importe);
  }
  // A credit the customer had (credit note, earlier receipt) applied by this receipt to a document.
  ReciboPrueba& AplicaCredito(const QString& tcCredito, const QString& idCredito, const QString& tco,
                              const QString& idOrigen, Currency importe);
  ReciboPrueba& Paga(const LineaPago& l) {
    lineas_.append(l);
    return *this;
  }
  ReciboPrueba& Concepto(const QString& c) {
    concepto_ = c;
    return *this;
  }
  // Header withholding and discount amounts (the screen's totals). Without them the header's discount is the
  // sum of the lines on the discount account and its withholdings are Null.
  ReciboPrueba& Cabecera(Currency retGan, Currency retIva, Currency retIb, Currency retSuss, Currency descuento);
  // Writes the rows; the customer's line closes the entry with the sum of the payment lines.
  void Graba(Conexion& cn) const;

  QString Tc() const { return tc_; }
  QString Sucursal() const { return suc_; }
  QString Numero() const { return num_; }
  QString Letra() const { return let_; }
  QString Clave() const { return suc_ + num_ + let_; }

private:
  struct Aplicacion {
    QString tc, id, tco, idOrigen;
    Currency importe;
  };
  QString tc_, suc_, num_, let_;
  QString concepto_ = QStringLiteral("Cobranza de facturas");
  QList<Aplicacion> aplicaciones_;
  QList<LineaPago> lineas_;
  Currency retGan_, retIva_, retIb_, retSuss_, descuento_;
  bool cabecera_ = false;
};

// Runs a statement with bound values; a failure fails the test.
void SqlPrueba(Conexion& cn, const QString& sql, const QList<Variant>& p = {});

// The text of a PDF through pdftotext (poppler-utils); a missing tool fails the test naming the package.
QString TextoDePdf(const QString& archivo);
// The same in the order the page was drawn: the lines of a wrapped text follow each other whatever stands beside
// them.
QString TextoDePdfEnOrden(const QString& archivo);
// Each page of a PDF as a PNG (pdftoppm) beside it: base-1.png, base-2.png, ...; returns their paths.
QStringList PaginasPng(const QString& pdf, const QString& base, int resolucion = 70);
