/*
 * Fills a company database with accounts, banks, voucher types and invoices, writes receipts into
 * it, and reads printed PDFs back as text or page images. A test gathers applications, payment
 * lines and optional header amounts in a ReciboPrueba through its chained setters; the database
 * sees none of them until Graba writes the header, the applications and the journal entry. Those
 * inserts, like the ones in Carga, go through SqlPrueba. The PDF helpers stand apart from the
 * database and share Corre, which runs the external tool and returns what it printed.
 */
#include "reciboprueba.h"

#include <gtest/gtest.h>

void SqlPrueba(Conexion& cn, const QString& sql, const QList<Variant>& p) {
  const bool ok = cn.EjecutaConParametros(sql, p);
  // ASSERT_TRUE leaves only this function, so a caller goes on to its next statement after a
  // failure. The error list is tested first because first() needs a non-empty list.
  ASSERT_TRUE(ok) << sql.toStdString() << ": "
                  << (cn.Errors().isEmpty() ? std::string() : cn.Errors().first().Description.toStdString());
}

namespace DatosPrueba {

// For n = 1, 101 is padded to eight digits and the key is "000100000101A". Graba cuts keys by
// position (4 + 8 + 1 characters), so the widths must stay fixed.
QString Factura(int n) { return QStringLiteral("0001%1A").arg(100 + n, 8, 10, QLatin1Char('0')); }
Currency ImporteFactura(int n) { return Currency(1000) + Currency(10) * n; }

void Carga(Conexion& cn, int facturas) {
  struct Cuenta {
    QString codigo, descripcion, medio, vista;
  };
  const Cuenta cuentas[] = {
      {Cliente, "Ferretería El Tornillo S.A.", "", "CL"},
      {Caja, "Efectivo", "EF", ""},
      {Valores, "Cheques de terceros", "CH", ""},
      {BancoPropio, "Banco Nación Cta. Cte.", "CH", "BC"},
      {Transferencia, "Transferencia bancaria", "DB", ""},
      {Tarjeta, "Tarjeta Visa", "TJ", ""},
      {Dolares, "Dólares", "EF", ""},
      {Deposito, "Depósito en cuenta", "DC", ""},
      {RetIVA, "Retención IVA", "RI", ""},
      {RetIB, "Retención Ingresos Brutos", "RB", ""},
      {RetGan, "Retención Ganancias", "RG", ""},
      {RetSUSS, "Retención SUSS", "RO", ""},
      {RetOtra, "Otras retenciones", "RO", ""},
      {Descuento, "Descuentos otorgados", "", ""},
  };
  // An empty medio or vista is stored as NULL, not as an empty string: Cliente gets no payment
  // means and Caja no view type.
  for (const Cuenta& c : cuentas)
    SqlPrueba(cn, "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO, TIPOVISTA) VALUES (?, ?, ?, ?)",
              {c.codigo, c.descripcion, c.medio.isEmpty() ? Variant::Null() : Variant(c.medio),
               c.vista.isEmpty() ? Variant::Null() : Variant(c.vista)});
  SqlPrueba(cn, "INSERT INTO TA_CUENTASIVA (CB_RETIVA, CB_RETIB, CB_RETGAN, CB_DESCUENTO) VALUES (?, ?, ?, ?)",
            {RetIVA, RetIB, RetGan, Descuento});
  // RetSUSS and RetOtra both carry the means RO; this row, whose key ends in the account code, is
  // what tells the SUSS account from the other one.
  SqlPrueba(cn, "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES (?, 'DATOS', 'SU')",
            {QStringLiteral("CTA_RET_OTRA_") + RetSUSS});
  // Bank codes are padded on the left to four characters; the banco of a LineaPago must use the
  // same form, as in "   7".
  SqlPrueba(cn,
            "INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('   7', 'Banco de Galicia'), "
            "('  11', 'Banco de la Nación Argentina')");
  SqlPrueba(cn,
            "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA, DEBEHABER) VALUES ('FC', 1, 'VENTAS', 'D'), "
            "('NC', 1, 'VENTAS', 'H'), ('CB', 1, 'VENTAS', 'H'), ('FCC', 1, 'COMPRAS', 'H')");
  // Numbering starts at 1, so the first invoice is dated 02/12/2026 and its NUMERO is "00000101",
  // the eight middle digits of its key. With facturas at 0 no invoice is written.
  for (int n = 1; n <= facturas; ++n)
    SqlPrueba(cn,
              "INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, IMPORTE, SUCURSAL, "
              "NUMERO, LETRA) VALUES (?, 'FC', ?, 0, ?, 'Ferretería El Tornillo S.A.', ?, '0001', ?, 'A')",
              {QDate(2026, 12, 1).addDays(n), Factura(n), Cliente, ImporteFactura(n), Factura(n).mid(4, 8)});
}

QList<LineaPago> MediosDePago() {
  LineaPago cheque{Valores, Currency(300)};
  cheque.banco = "   7", cheque.numero = "00012345", cheque.vencimiento = "20/01/2027";
  LineaPago propio{BancoPropio, Currency(200)};
  propio.banco = "  11", propio.numero = "778899", propio.vencimiento = "15/01/2027", propio.chPropio = Variant(true);
  LineaPago transf{Transferencia, Currency(150)};
  transf.banco = "   7", transf.numero = "TRF-0099";
  LineaPago tarjeta{Tarjeta, Currency(250)};
  tarjeta.cupon = "CP123", tarjeta.socio = Variant("4500-11"), tarjeta.cuotas = Variant(3);
  LineaPago dolares{Dolares, Currency(500)};
  // The amount is already in pesos: 500 at a rate of 10 stands for 50 dollars.
  dolares.moneda = "   2", dolares.cotizacion = Currency(10);
  return {cheque, propio, transf, tarjeta, dolares};
}

}  // namespace DatosPrueba

ReciboPrueba& ReciboPrueba::Aplica(const QString& tco, const QString& idOrigen, Currency importe) {
  // The receipt itself is the applying voucher here, so Graba writes the same type and key in the
  // row's own columns and in the print columns.
  aplicaciones_.append({tc_, Clave(), tco, idOrigen, importe});
  return *this;
}

ReciboPrueba& ReciboPrueba::AplicaCredito(const QString& tcCredito, const QString& idCredito, const QString& tco,
                                          const QString& idOrigen, Currency importe) {
  // The credit is the applying voucher, not the receipt. It adds nothing to the receipt's total,
  // which Graba sums from the payment lines alone.
  aplicaciones_.append({tcCredito, idCredito, tco, idOrigen, importe});
  return *this;
}

ReciboPrueba& ReciboPrueba::Cabecera(Currency retGan, Currency retIva, Currency retIb, Currency retSuss,
                                     Currency descuento) {
  retGan_ = retGan, retIva_ = retIva, retIb_ = retIb, retSuss_ = retSuss, descuento_ = descuento;
  // The flag, not the amounts, decides what Graba writes: zeros passed here are stored as zeros,
  // while without this call the withholdings are Null.
  cabecera_ = true;
  return *this;
}

void ReciboPrueba::Graba(Conexion& cn) const {
  // The header holds the whole discount, as the posting writes it, unless the test gives its own.
  Currency total, descuento = descuento_;
  for (const LineaPago& l : lineas_) {
    total += l.importe;
    // Skipped once Cabecera was called, or a discount present in both places would count twice.
    if (!cabecera_ && l.cuenta == DatosPrueba::Descuento) descuento += l.importe;
  }
  // The entry below writes month 12 and period 2026 as literals, so they have to change together
  // with this date.
  const QDate fecha(2026, 12, 26);
  SqlPrueba(
      cn,
      "INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, DOMICILIO, LOCALIDAD, "
      "COMENTARIOS, IMPORTE, IMPDESCUENTO1, SUCURSAL, NUMERO, LETRA, UNEGOCIO, RETGAN_IMPORTE, RETIVA_IMPORTE, "
      "RETIBR_IMPORTE, RETSUSS_IMPORTE) VALUES (?, ?, ?, 0, ?, 'Ferretería El Tornillo S.A.', 'Av. San Martín 55', "
      "'Rosario', ?, ?, ?, ?, ?, ?, '   1', ?, ?, ?, ?)",
      {fecha, tc_, Clave(), DatosPrueba::Cliente, concepto_, total, descuento, suc_, num_, let_,
       cabecera_ ? Variant(retGan_) : Variant::Null(), cabecera_ ? Variant(retIva_) : Variant::Null(),
       cabecera_ ? Variant(retIb_) : Variant::Null(), cabecera_ ? Variant(retSuss_) : Variant::Null()});
  // Both keys are split by position: "000100000101A" gives branch "0001", number "00000101" and
  // letter "A".
  for (const Aplicacion& a : aplicaciones_)
    SqlPrueba(
        cn,
        "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
        "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?)",
        {DatosPrueba::Cliente, a.tc, a.id.left(4), a.id.mid(4, 8), a.id.mid(12, 1), a.tco, a.idOrigen.left(4),
         a.idOrigen.mid(4, 8), a.idOrigen.mid(12, 1), a.importe, tc_, Clave()});
  // Shared by reference with the lambda, so the numbers run on from 1 through the customer's line:
  // five payment lines make it the sixth.
  int secuencia = 0;
  auto linea = [&](const LineaPago& l) {
    // Empty texts become Null. A line with a bank also names the customer as the account of
    // origin, and a due date must be dd/MM/yyyy or it parses to an invalid date. The entry number
    // is the receipt's number as an integer, "00000045" giving 45.
    SqlPrueba(
        cn,
        "INSERT INTO MV_ASIENTOS (FECHA, FECHASUBDIARIO, UNEGOCIO, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, "
        "SECUENCIA, CABIMPORTE, \"DEBE-HABER\", IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, MONEDA, "
        "COTIZACION, IDCAJAS, DETALLE, IDBANCO, NROCOMPROBANTEBANCARIO, CHPROPIO, VENCIMIENTO, CUENTAORIGEN, "
        "TJ_NROSOCIO, TJ_NROCUPON, TJ_CUOTAS, TJ_OBSERVACIONES) VALUES (?, ?, '   1', 12, ?, ?, ?, ?, ?, ?, 2026, "
        "?, ?, ?, ?, '    ', ?, ?, '   1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {fecha,
         fecha,
         num_.toInt(),
         l.cuenta,
         ++secuencia,
         total,
         l.debeHaber,
         l.importe,
         tc_,
         suc_,
         num_,
         let_,
         l.moneda,
         l.cotizacion,
         concepto_,
         l.banco.isEmpty() ? Variant::Null() : Variant(l.banco),
         l.numero.isEmpty() ? Variant::Null() : Variant(l.numero),
         l.chPropio,
         l.vencimiento.isEmpty() ? Variant::Null() : Variant(QDate::fromString(l.vencimiento, "dd/MM/yyyy")),
         l.banco.isEmpty() ? Variant::Null() : Variant(DatosPrueba::Cliente),
         l.socio,
         l.cupon.isEmpty() ? Variant::Null() : Variant(l.cupon),
         l.cuotas,
         l.observaciones.isEmpty() ? Variant::Null() : Variant(l.observaciones)});
  };
  for (const LineaPago& l : lineas_) linea(l);
  // A receipt without payment lines gets no journal entry at all, not even the customer's line;
  // tests of header-only totals depend on that.
  if (!lineas_.isEmpty()) {
    LineaPago cliente;
    cliente.cuenta = DatosPrueba::Cliente;
    cliente.importe = total;
    cliente.debeHaber = QStringLiteral("H");
    linea(cliente);
  }
}

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {
QString Corre(const QString& programa, const QStringList& args, const char* paquete) {
  QProcess p;
  p.start(programa, args);
  if (!p.waitForStarted(10000)) {
    // ADD_FAILURE marks the test as failed but does not stop it, so the caller receives an empty
    // text.
    ADD_FAILURE() << programa.toStdString() << " no está instalado: instale el paquete " << paquete;
    return {};
  }
  p.waitForFinished(60000);
  EXPECT_EQ(p.exitCode(), 0) << programa.toStdString() << ": " << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

QString TextoDePdf(const QString& archivo) {
  // The final "-" sends the text to standard output, which is what Corre returns.
  return Corre("pdftotext", {"-layout", "-enc", "UTF-8", archivo, "-"}, "poppler-utils");
}

QString TextoDePdfEnOrden(const QString& archivo) {
  return Corre("pdftotext", {"-raw", "-enc", "UTF-8", archivo, "-"}, "poppler-utils");
}

QStringList PaginasPng(const QString& pdf, const QString& base, int resolucion) {
  Corre("pdftoppm", {"-png", "-r", QString::number(resolucion), pdf, base}, "poppler-utils");
  const QFileInfo b(base);
  QStringList r;
  // Files already in the folder under the same base are listed too, so each document needs a base
  // of its own. Page numbers are padded to one width by the tool, which makes name order page
  // order.
  for (const QString& f : QDir(b.absolutePath()).entryList({b.fileName() + "-*.png"}, QDir::Files, QDir::Name))
    r << b.absoluteDir().filePath(f);
  return r;
}
