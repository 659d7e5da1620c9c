// The payment detail printed at the foot of an invoice, the recipients of a voucher's mail and the mail's
// footer file.
#include "printing/contactosmail.h"
#include "printing/detallepagofactura.h"
#include "printing/imprimircomprobante.h"

#include "data/db_dll.h"
#include "platform/err/carpetaspropias.h"
#include "printing/baseimpresion.h"
#include "printing/reciboprueba.h"
#include "platform/report/reporte.h"
#include "platform/report/vistaprevia.h"
#include "session/cfg.h"
#include "session/sesion.h"

#include <QPushButton>

#include <QDir>
#include <QFile>

using namespace DatosPrueba;

// googletest finds this overload by argument-dependent lookup, so it has to sit in QString's own
// namespace, outside the anonymous one; without it a failed EXPECT_EQ would show the string as a
// list of characters instead of readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Fixture for these tests: it extends the base print fixture with loaded test data and a second
// cash account, and gives the payment test a short way to post receipts. The other tests add the
// rows they need themselves.
class PagoYContactos : public BaseImpresion {
protected:
  void SetUp() override {
    BaseImpresion::SetUp();
    Carga(cn(), 2);
    // A second account of payment means EF, described differently from Caja: paying into both is
    // what makes the detail fall back on the generic EFECTIVO instead of one account's
    // description.
    SqlPrueba(cn(),
              "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO) VALUES ('1.1.1.09', 'Caja chica', 'EF')");
  }
  // A CBCT receipt paying the invoice, posted with these lines.
  void Recibo(const QString& numero, const QString& tco, const QList<LineaPago>& lineas, const QString& tc = "CBCT") {
    // The receipt applies a fixed 100 to invoice 1 whatever the payment lines add up to, so the
    // amounts checked later come from the lines and not from the applied sum. The connection is
    // handed over only in Graba, so the lines have to be added before it.
    ReciboPrueba r(numero, tc);
    r.Aplica(tco, Factura(1), Currency(100));
    for (const auto& l : lineas) r.Paga(l);
    r.Graba(cn());
  }
};

TEST_F(PagoYContactos, ElPagoDeLaFacturaPorClaseDeValor) {
  // Has to run before the first Recibo call, while the invoice is still unpaid.
  EXPECT_EQ(FormulaPieFactura("FC", Factura(1)), "PieDePagina = '       '");  // no receipt: blanks only
  // A credit line on the cash account, to show that it is taken off the cash received instead of
  // added.
  LineaPago h{Caja, Currency(30)};
  h.debeHaber = "H";
  Recibo("00000201", "FC",
         {{Caja, Currency(500)},
          h,
          {"1.1.1.09", Currency(40)},
          {Tarjeta, Currency(250)},
          {Valores, Currency(100)},
          {Transferencia, Currency(70)}});
  // An ND with the same number, paid by another receipt, is not the invoice's payment.
  Recibo("00000200", "ND", {{Tarjeta, Currency(999)}});
  const DetallePagoFactura d = ObtieneDetallePagoFactura("FC", Factura(1));
  EXPECT_EQ(d.DescEfectivo, "EFECTIVO");  // two cash accounts, the last one differing from the first
  // Both cash accounts together, less the credit line: 500 - 30 + 40 = 510.
  EXPECT_EQ(d.ImporteEfectivo, Currency(510));
  EXPECT_EQ(d.DescTarjeta, "Tarjeta Visa");
  EXPECT_EQ(d.ImporteTarjeta, Currency(250));
  EXPECT_EQ(d.DescCheque, "Cheques de terceros");
  EXPECT_EQ(d.ImporteCheque, Currency(100));
  EXPECT_EQ(d.DescOtros, "Transferencia bancaria");
  EXPECT_EQ(d.ImporteOtros, Currency(70));
  GrabaDfg("LEYENDACOMPROBANTES", "Gracias por su compra");
  // The footer puts the other means before the cheques, unlike the checks above, writes whole
  // amounts without decimals, and closes with the configured legend in parentheses.
  EXPECT_EQ(FormulaPieFactura("FC", Factura(1)),
            "PieDePagina = 'Su pago: EFECTIVO 510 Tarjeta Visa 250 Transferencia bancaria 70 Cheques de terceros 100"
            "                      -> (Gracias por su compra)'");
  // An FP invoice looks for CBFP receipts only.
  EXPECT_EQ(ObtieneDetallePagoFactura("FP", Factura(1)).ImporteEfectivo, Currency(0));
}

TEST_F(PagoYContactos, DestinatariosSegunElTipoDeComprobante) {
  // The rows mix 1, 0 and NULL flags, and NULL counts as not chosen. The contact with a blank
  // address and the one of another account have every flag set, so only their address or account
  // can keep them out.
  SqlPrueba(cn(),
            "INSERT INTO MA_CONTACTOS (CUENTAREL, EMAIL, MAILPGCB, MAILOT, MAILOC) VALUES "
            "(?, 'cobranzas@tornillo.com.ar', 1, 0, NULL), (?, 'pagos@tornillo.com.ar', 1, NULL, 1), "
            "(?, 'taller@tornillo.com.ar', 0, 1, 0), (?, '  ', 1, 1, 1), ('otra', 'otra@x.com', 1, 1, 1)",
            {Cliente, Cliente, Cliente, Cliente});
  // CB and OPG go by MAILPGCB, in either letter case, OT by MAILOT and OC by MAILOC. FC has no
  // column of its own here and gets all three addresses of the account.
  struct {
    const char* tc;
    const char* mails;
  } casos[] = {{"CB", "cobranzas@tornillo.com.ar;pagos@tornillo.com.ar"},
               {"opg", "cobranzas@tornillo.com.ar;pagos@tornillo.com.ar"},
               {"OT", "taller@tornillo.com.ar"},
               {"OC", "pagos@tornillo.com.ar"},
               {"FC", "cobranzas@tornillo.com.ar;pagos@tornillo.com.ar;taller@tornillo.com.ar"}};
  for (const auto& c : casos) EXPECT_EQ(ObtieneMailsCuenta(c.tc, Cliente), c.mails) << c.tc;
  // An account without contacts falls back on the address in MA_CUENTASADIC, its trailing
  // semicolon dropped; one found in neither table gives an empty text.
  SqlPrueba(cn(), "INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('1.1.3.777', 'admin@otro.com;')");
  EXPECT_EQ(ObtieneMailsCuenta("CB", "1.1.3.777"), "admin@otro.com");
  EXPECT_EQ(ObtieneMailsCuenta("CB", "1.1.3.999"), "");
}

TEST_F(PagoYContactos, ArchivoPieDelCorreo) {
  GrabaDfg("NOMBRE", "Pérez & Hijos");
  const QString ruta = GeneraArchivoPie();
  ASSERT_FALSE(ruta.isEmpty());
  EXPECT_EQ(QFileInfo(ruta).fileName(), "PiePag.htm");
  EXPECT_EQ(QFileInfo(ruta).absolutePath(), CarpetaTemporalDeSesion()) << "the user's own, never the shared /tmp";
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Compared as bytes because encoding and line ends matter: é is the single byte E9, not UTF-8's
  // two, lines end in CRLF, and the ampersand of the name is written as it is.
  EXPECT_EQ(f.readAll(), QByteArray("<HTML>\r\n<HEAD>\r\n</HEAD>\r\n<BODY>\r\n<BR>\r\n<B>P\xE9rez & Hijos</B><BR>\r\n"
                                    "<BR>\r\n<BR>\r\n</BODY>\r\n</HTML>\r\n"));
}

TEST_F(PagoYContactos, CondicionDeCadaEstacionDeImpresion) {
  // The text is categories, a bar, then business units. Category codes are filled with blanks on
  // the right to four characters ("BEB" gives "BEB ") and units on the left ("1" gives "   1").
  // Without a bar, or with only blank codes, there is no condition and no parameter.
  struct {
    const char *texto, *condicion;
    QStringList codigos;
  } casos[] = {{"PARR, BEB|", " ( a.IDRUBRO = ? or  a.IDRUBRO = ?) ", {"PARR", "BEB "}},
               {"|1, 2", " ( c.UNEGOCIO = ? or  c.UNEGOCIO = ?) ", {"   1", "   2"}},
               {"PARR| 1 ", " ( a.IDRUBRO = ?)  and ( c.UNEGOCIO = ?) ", {"PARR", "   1"}},
               {"PARR", "", {}},
               {" , |", "", {}}};
  for (const auto& c : casos) {
    // Starts empty for each case, and must come back with one value per question mark in the same
    // order: categories first, then units.
    QList<Variant> p;
    EXPECT_EQ(CondicionRubroYUnidad(c.texto, p), c.condicion) << c.texto;
    QStringList codigos;
    for (const Variant& v : p) codigos << v.ToString();
    EXPECT_EQ(codigos, c.codigos) << c.texto;
  }
}

TEST_F(PagoYContactos, CadaEstacionRecibeSuPartePorCopia) {
  const QString plantilla = QDir(Trabajo()).filePath("NP-X.rpt");
  QFile f(plantilla);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The page prints just the heading and COLUMNA2, so its plain text shows which rows each
  // printout received.
  f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<reporte formato="percibos-reporte" version="1" titulo="Nota de pedido">
  <pagina tamano="A4" margenes="10 10 10 10"/>
  <datos tabla="AUX_MV_CPTE"><orden campo="ID"/><enlace tabla="V_MV_CPTE" campos="TC=TC; IDCOMPROBANTE=IDCOMPROBANTE"/></datos>
  <encabezadoPagina alto="8"><texto x="0" y="0" ancho="100" alto="6">{@Encabezado}</texto></encabezadoPagina>
  <detalle alto="5"><texto x="0" y="0" ancho="150" alto="5">{COLUMNA2}</texto></detalle>
</reporte>
)");
  // Closing flushes the template to disk before the report engine opens it by the path stored in
  // TA_REPORTES.
  f.close();
  const QString id = "000100000500X";
  SqlPrueba(cn(), "INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO) VALUES ('NP-X', ?)", {plantilla});
  // Two copies to the screen, so the run also covers the second copy that the preview leaves out.
  SqlPrueba(cn(),
            "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, CANTCOPIAS, DESTINODEFAULT) VALUES "
            "('NP', 'X', NULL, 2, 'Pantalla')");
  // Each station has one category and nothing after the bar, so it filters by category alone. No
  // article of the order belongs to POST.
  SqlPrueba(cn(),
            "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) VALUES "
            "('NPS_IMPRESION_1', 'DATOS', '', 'PARR|'), ('NPS_IMPRESION_2', 'DATOS', '', 'BEB|'), "
            "('NPS_IMPRESION_3', 'DATOS', '', 'POST|')");
  SqlPrueba(cn(), "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, UNEGOCIO) VALUES ('NP', ?, 0, '   1')",
            {id});
  SqlPrueba(cn(),
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDRUBRO) VALUES ('BIFE', 'Bife', 'PARR'), "
            "('VINO', 'Vino', 'BEB')");
  // Each article goes both into the voucher's lines and into the print rows, the latter under this
  // workstation's key, Puesto.
  for (const char* a : {"BIFE", "VINO"}) {
    SqlPrueba(cn(),
              "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, CANTIDAD) VALUES "
              "('NP', ?, 0, ?, 1)",
              {id, QString(a)});
    // The order's print rows, as the voucher print data leaves them.
    SqlPrueba(cn(),
              "INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA2, IDARTICULO) "
              "VALUES (?, 'NP', ?, 0, 'IN', ?, ?)",
              {Puesto, id, QString("Renglón ") + a, QString(a)});
  }
  QStringList mostrados;
  // Runs for each preview: it keeps the text of the last document, with line breaks and repeated
  // blanks reduced to single spaces so it compares as one line, then presses the close button so
  // the test needs no user.
  MotorReporte::VistaPrevia::AlMostrar() = [&](MotorReporte::VistaPrevia& v) {
    mostrados << KolmVek2::Reporte::Instancia().UltimoDocumento().TextoPlano().simplified();
    v.findChild<QPushButton*>(QStringLiteral("cmdCerrar"))->click();
  };
  QStringList orden{QString()};
  QString seleccion;
  int16_t destino = -1;
  bool contable = false;
  ImprimirComprobante("NP", id, "0", QString(), orden, seleccion, {}, destino, false, QString(), QString(), contable,
                      false);
  // The hook outlives this test and holds a reference to the local mostrados, so it is cleared
  // before that list goes out of scope.
  MotorReporte::VistaPrevia::AlMostrar() = nullptr;
  // The copy, then the grill's and the bar's part of it; the station whose category the order lacks prints nothing.
  // On screen the second copy, of the same file, is not shown again, nor are its parts.
  EXPECT_EQ(mostrados,
            (QStringList{"ORIGINAL Renglón BIFE Renglón VINO", "ORIGINAL Renglón BIFE", "ORIGINAL Renglón VINO"}));
}

}  // namespace
