// The payment detail printed at the foot of an invoice, the recipients of a voucher's mail and the mail's
// footer file.
#include "printing/contactosmail.h"
#include "printing/detallepagofactura.h"

#include "data/db_dll.h"
#include "printing/baseimpresion.h"
#include "printing/reciboprueba.h"
#include "session/cfg.h"

#include <QDir>
#include <QFile>

using namespace DatosPrueba;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class PagoYContactos : public BaseImpresion {
protected:
  void SetUp() override {
    BaseImpresion::SetUp();
    Carga(cn(), 2);
    SqlPrueba(cn(),
              "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO) VALUES ('1.1.1.09', 'Caja chica', 'EF')");
  }
  // A CBCT receipt paying the invoice, posted with these lines.
  void Recibo(const QString& numero, const QString& tco, const QList<LineaPago>& lineas, const QString& tc = "CBCT") {
    ReciboPrueba r(numero, tc);
    r.Aplica(tco, Factura(1), Currency(100));
    for (const auto& l : lineas) r.Paga(l);
    r.Graba(cn());
  }
};

TEST_F(PagoYContactos, ElPagoDeLaFacturaPorClaseDeValor) {
  EXPECT_EQ(FormulaPieFactura("FC", Factura(1)), "PieDePagina = '       '");  // no receipt: blanks only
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
  EXPECT_EQ(d.ImporteEfectivo, Currency(510));
  EXPECT_EQ(d.DescTarjeta, "Tarjeta Visa");
  EXPECT_EQ(d.ImporteTarjeta, Currency(250));
  EXPECT_EQ(d.DescCheque, "Cheques de terceros");
  EXPECT_EQ(d.ImporteCheque, Currency(100));
  EXPECT_EQ(d.DescOtros, "Transferencia bancaria");
  EXPECT_EQ(d.ImporteOtros, Currency(70));
  GrabaDfg("LEYENDACOMPROBANTES", "Gracias por su compra");
  EXPECT_EQ(FormulaPieFactura("FC", Factura(1)),
            "PieDePagina = 'Su pago: EFECTIVO 510 Tarjeta Visa 250 Transferencia bancaria 70 Cheques de terceros 100"
            "                      -> (Gracias por su compra)'");
  // An FP invoice looks for CBFP receipts only.
  EXPECT_EQ(ObtieneDetallePagoFactura("FP", Factura(1)).ImporteEfectivo, Currency(0));
}

TEST_F(PagoYContactos, DestinatariosSegunElTipoDeComprobante) {
  SqlPrueba(cn(),
            "INSERT INTO MA_CONTACTOS (CUENTAREL, EMAIL, MAILPGCB, MAILOT, MAILOC) VALUES "
            "(?, 'cobranzas@tornillo.com.ar', 1, 0, NULL), (?, 'pagos@tornillo.com.ar', 1, NULL, 1), "
            "(?, 'taller@tornillo.com.ar', 0, 1, 0), (?, '  ', 1, 1, 1), ('otra', 'otra@x.com', 1, 1, 1)",
            {Cliente, Cliente, Cliente, Cliente});
  struct {
    const char* tc;
    const char* mails;
  } casos[] = {{"CB", "cobranzas@tornillo.com.ar;pagos@tornillo.com.ar"},
               {"opg", "cobranzas@tornillo.com.ar;pagos@tornillo.com.ar"},
               {"OT", "taller@tornillo.com.ar"},
               {"OC", "pagos@tornillo.com.ar"},
               {"FC", "cobranzas@tornillo.com.ar;pagos@tornillo.com.ar;taller@tornillo.com.ar"}};
  for (const auto& c : casos) EXPECT_EQ(ObtieneMailsCuenta(c.tc, Cliente), c.mails) << c.tc;
  SqlPrueba(cn(), "INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('1.1.3.777', 'admin@otro.com;')");
  EXPECT_EQ(ObtieneMailsCuenta("CB", "1.1.3.777"), "admin@otro.com");
  EXPECT_EQ(ObtieneMailsCuenta("CB", "1.1.3.999"), "");
}

TEST_F(PagoYContactos, ArchivoPieDelCorreo) {
  GrabaDfg("NOMBRE", "Pérez & Hijos");
  const QString ruta = GeneraArchivoPie();
  ASSERT_FALSE(ruta.isEmpty());
  EXPECT_EQ(QFileInfo(ruta).fileName(), "PiePag.htm");
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("<HTML>\r\n<HEAD>\r\n</HEAD>\r\n<BODY>\r\n<BR>\r\n<B>P\xE9rez & Hijos</B><BR>\r\n"
                                    "<BR>\r\n<BR>\r\n</BODY>\r\n</HTML>\r\n"));
}

}  // namespace
