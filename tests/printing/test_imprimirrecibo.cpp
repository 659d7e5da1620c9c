// A saved receipt printed through the driver to a PDF with the program's receipt template: the text read back
// with pdftotext, the pages rendered to PNG for a look.
#include "printing/imprimircomprobante.h"

#include "accounting/basedatos_prueba.h"
#include "data/db_dll.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/report/fuenteconexion.h"
#include "platform/report/reporte.h"
#include "platform/report/vistaprevia.h"
#include "printing/baseimpresion.h"
#include "printing/disposicion.h"
#include "printing/reciboprueba.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "session/sesion.h"
#include "support/operador_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>

using namespace DatosPrueba;
using KolmVek2::Reporte;

namespace {

class ImprimirRecibo : public BaseImpresion {
protected:
  void SetUp() override {
    BaseImpresion::SetUp();
    Carga(cn(), 40);
    SqlPrueba(cn(), "INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('1', 'Responsable Inscripto')");
    for (const auto& [k, v] : {std::pair{"NOMBRE", "Distribuidora D'Angelo SRL"},
                               {"CALLE", "Av. Corrientes"},
                               {"NUMERO", "1234"},
                               {"CPOSTAL", "1043"},
                               {"Localidad", "CABA"},
                               {"PROVINCIA", "Buenos Aires"},
                               {"TELEFONO", "4444-5555"},
                               {"CUIT", "30-71234567-9"},
                               {"CONDIVA", "1"}})
      GrabaDfg(QString::fromLatin1(k), QString::fromUtf8(v));
  }
  // Prints the receipt to a PDF and returns its path.
  QString APdf(const ReciboPrueba& r, const QString& nombre, int copias = 0) {
    const QString pdf = QDir(Trabajo()).filePath(nombre + ".pdf");
    QFile::remove(pdf);
    Reporte::Instancia().AsignaPropiedad("PrintFileName", pdf);
    Reporte::Instancia().AsignaPropiedad("PrintFileType", 31);
    EXPECT_TRUE(ImprimeRecibo(r.Tc(), r.Sucursal(), r.Numero(), r.Letra(), 2, QString(), copias));
    EXPECT_TRUE(QFile::exists(pdf));
    return pdf;
  }
};

// Every payment-means kind, two invoices, a credit note and withholdings on one receipt.
ReciboPrueba ReciboCompleto() {
  ReciboPrueba r(QStringLiteral("00000045"));
  r.AplicaFactura(1, ImporteFactura(1)).AplicaFactura(2, Currency(1000));
  r.Paga({Caja, Currency(600)});
  for (const LineaPago& l : MediosDePago()) r.Paga(l);
  r.Paga({Deposito, Currency(100)}).Paga({RetIVA, Currency(50)});
  r.Concepto("Pago facturas diciembre");
  return r;
}

TEST_F(ImprimirRecibo, ElPdfMuestraComprobantesValoresTotalesYElImporteEnLetras) {
  const ReciboPrueba r = ReciboCompleto();
  r.Graba(cn());
  const QString pdf = APdf(r, "recibo");
  const QString texto = TextoDePdf(pdf);
  for (const char* t : {"RECIBO",
                        "0001-00000045",
                        "Distribuidora D'Angelo SRL",
                        "Ferretería El Tornillo S.A.",
                        "FC-000100000101A",
                        "FC-000100000102A",
                        "1.010,00",
                        "1.020,00",
                        "Efectivo",
                        "600,00",
                        "Cheques de terceros",
                        "00012345",
                        "Banco de Galicia",
                        "20/01/2027",
                        "Banco Nación Cta. Cte.",
                        "(Propio)",
                        "778899",
                        "Transferencia bancaria",
                        "TRF-0099",
                        "Tarjeta Visa(Propio)",
                        "CP123",
                        "Socio: 4500-11",
                        "Nº Cuotas 3",
                        "Dólares",
                        "Cotiz: 10 Cant: 50",
                        "Depósito en cuenta",
                        "2.100,00",
                        "Dos Mil Cien Pesos Con 00/100",
                        "50,00",
                        "Pago facturas diciembre",
                        "ORIGINAL"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << "falta: " << t << "\n" << texto.toStdString();
  // The footer adds up: 2100 received, 50 withheld, 2010 paid, 140 on account.
  for (const char* t :
       {R"(TOTAL RECIBIDO\s+\$ 2[.,]100[.,]00)", R"(Retención de IVA:\s+50[.,]00)", R"(Créditos aplicados:\s+0[.,]00)",
        R"(Menos comprobantes cancelados:\s+2[.,]010[.,]00)", R"(Queda a cuenta:\s+\$ 140[.,]00)"})
    EXPECT_TRUE(texto.contains(QRegularExpression(QString::fromUtf8(t)))) << t << "\n" << texto.toStdString();
  PaginasPng(pdf, QDir(Trabajo()).filePath("recibo"));
}

TEST_F(ImprimirRecibo, MasComprobantesDeLosQueCabenEnUnaHojaSiguenEnLaProxima) {
  ReciboPrueba r(QStringLiteral("00000046"));
  Currency total;
  for (int n = 1; n <= 40; ++n) {
    r.AplicaFactura(n, ImporteFactura(n));
    total += ImporteFactura(n);
  }
  r.Paga({Caja, total});
  r.Graba(cn());
  const QString pdf = APdf(r, "largo");
  const QString texto = TextoDePdf(pdf);
  for (int n = 1; n <= 40; ++n) EXPECT_TRUE(texto.contains("FC-" + Factura(n))) << n;
  EXPECT_TRUE(texto.contains("Página 2 de 2")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("Cuarenta Y Ocho Mil Doscientos Pesos")) << texto.toStdString();
  PaginasPng(pdf, QDir(Trabajo()).filePath("largo"));
}

TEST_F(ImprimirRecibo, DosCopiasEnLaMismaHoja) {
  ReciboPrueba r(QStringLiteral("00000047"));
  r.AplicaFactura(3, ImporteFactura(3)).Paga({Caja, ImporteFactura(3)});
  r.Graba(cn());
  GrabaDfg("PercibosItems", "6");
  const QString texto = TextoDePdf(APdf(r, "copias", 2));
  EXPECT_EQ(texto.count("FC-000100000103A"), 2) << texto.toStdString();
  EXPECT_EQ(texto.count("RECIBO"), 2);
  PaginasPng(QDir(Trabajo()).filePath("copias.pdf"), QDir(Trabajo()).filePath("copias"));
}

TEST_F(ImprimirRecibo, ElReciboSeLeeSinTextosEncimadosNiCortados) {
  const ReciboPrueba r = ReciboCompleto();
  r.Graba(cn());
  APdf(r, "disposicion");
  CompruebaDisposicion(Reporte::Instancia().UltimoDocumento());
}

TEST_F(ImprimirRecibo, LaReimpresionMuestraElMismoReciboEnPantalla) {
  const ReciboPrueba r = ReciboCompleto();
  r.Graba(cn());
  const QString impreso = TextoDePdf(APdf(r, "impreso"));
  QString mostrado;
  int paginas = 0;
  const QString captura = QDir(Trabajo()).filePath("reimpresion.png");
  MotorReporte::VistaPrevia::AlMostrar() = [&](MotorReporte::VistaPrevia& v) {
    paginas = v.Paginas();
    v.grab().save(captura);
    v.findChild<QPushButton*>(QStringLiteral("cmdCerrar"))->click();
  };
  QString tc = QStringLiteral(" CB ");
  ImprimirGenerico(tc, r.Clave(), Cliente, QString());
  MotorReporte::VistaPrevia::AlMostrar() = nullptr;
  EXPECT_EQ(tc, "CB");
  EXPECT_EQ(paginas, 1);
  mostrado = Reporte::Instancia().UltimoDocumento().TextoPlano();
  for (const char* t :
       {"FC-000100000101A", "FC-000100000102A", "Cheques de terceros", "Dos Mil Cien Pesos", "2.100,00"})
    EXPECT_TRUE(mostrado.contains(QString::fromUtf8(t)) && impreso.contains(QString::fromUtf8(t))) << t;
  EXPECT_FALSE(QImage(captura).isNull()) << "no se escribió la captura de la vista previa";
}

// Each figure of the receipt is rounded once, by the program's money format: the rows at the configured decimals,
// the totals at two, and the words say the figure of TOTAL RECIBIDO. A table of amounts at two and three decimals.
TEST_F(ImprimirRecibo, CadaCifraSeRedondeaUnaVezYLasPalabrasDicenLaImpresa) {
  const struct {
    const char* importe;  // applied to an invoice of 181.500 and paid in cash
    int decimales;
    const char *fila, *saldo, *total, *saldoTotal, *letras;
  } casos[] = {
      {"12.345", 3, "12,345", "181.487,655", "12,34", "181.487,66", "Doce Pesos Con 34/100"},
      {"12.345", 2, "12,34", "181.487,66", "12,34", "181.487,66", "Doce Pesos Con 34/100"},
      {"12.355", 2, "12,36", "181.487,64", "12,36", "181.487,64", "Doce Pesos Con 36/100"},
      {"12.3455", 3, "12,346", "181.487,654", "12,35", "181.487,65", "Doce Pesos Con 35/100"},
      {"0.5", 2, "0,50", "181.499,50", "0,50", "181.499,50", "Cero Pesos Con 50/100"},
      {"1.5", 2, "1,50", "181.498,50", "1,50", "181.498,50", "Un Peso Con 50/100"},
      {"100000.01", 2, "100.000,01", "81.499,99", "100.000,01", "81.499,99", "Cien Mil Pesos Con 01/100"},
  };
  int n = 60, factura = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.importe + std::string(" a ") + std::to_string(c.decimales) + " decimales");
    Sesion().CantidadDecimalesSesion = c.decimales;
    const Currency importe = *Currency::DesdeTextoConPunto(QString::fromLatin1(c.importe));
    // Each receipt pays an invoice of its own, whose balance is then what this receipt left.
    SqlPrueba(cn(), "UPDATE V_MV_CPTE SET IMPORTE = 181500 WHERE IDCOMPROBANTE = ?", {Factura(++factura)});
    ReciboPrueba r(QStringLiteral("%1").arg(++n, 8, 10, QLatin1Char('0')));
    r.AplicaFactura(factura, importe).Paga({Caja, importe});
    r.Graba(cn());
    const QString t = TextoDePdf(APdf(r, QStringLiteral("redondeo_%1").arg(n)));
    // The row: full amount, applied, balance, each at the configured decimals, grouped.
    const QString decimales = QString(c.decimales, u'0');
    const QRegularExpression fila(QStringLiteral(R"(FC-%1\s+181\.500,%2\s+%3\s+%4\s)")
                                      .arg(Factura(factura), decimales,
                                           QRegularExpression::escape(QString::fromLatin1(c.fila)),
                                           QRegularExpression::escape(QString::fromLatin1(c.saldo))));
    EXPECT_TRUE(t.contains(fila)) << fila.pattern().toStdString() << "\n" << t.toStdString();
    for (const QString& x : {QStringLiteral(R"(Total aplicado:\s+)") + QString::fromLatin1(c.total),
                             QStringLiteral(R"(Saldo de los comprobantes:\s+)") + QString::fromLatin1(c.saldoTotal),
                             QStringLiteral(R"(TOTAL RECIBIDO\s+\$ )") + QString::fromLatin1(c.total),
                             QStringLiteral(R"(Menos comprobantes cancelados:\s+)") + QString::fromLatin1(c.total),
                             QStringLiteral(R"(la suma de )") + QString::fromUtf8(c.letras)})
      EXPECT_TRUE(t.contains(QRegularExpression(QString(x).replace(u'.', QStringLiteral("\\.")) + "(\\s|$)")))
          << x.toStdString() << "\n"
          << t.toStdString();
  }
  // A whole number of millions, in words as Spanish writes it.
  Sesion().CantidadDecimalesSesion = 2;
  SqlPrueba(cn(), "UPDATE V_MV_CPTE SET IMPORTE = 1000000 WHERE IDCOMPROBANTE = ?", {Factura(++factura)});
  ReciboPrueba m(QStringLiteral("00000080"));
  m.AplicaFactura(factura, Currency(1000000)).Paga({Caja, Currency(1000000)});
  m.Graba(cn());
  EXPECT_TRUE(TextoDePdf(APdf(m, QStringLiteral("millon")))
                  .contains(QStringLiteral("la suma de Un Millón de Pesos Con 00/100")));
}

// One rule for the numbers of a page, the workstation's: the rate of a payment in dollars, the amounts of the rows
// and the totals alike, on a decimal-point desktop and on a decimal-comma one.
TEST_F(ImprimirRecibo, LosNumerosDeUnaHojaSiguenUnaSolaRegla) {
  SqlPrueba(cn(), "UPDATE V_MV_CPTE SET IMPORTE = 146875 WHERE IDCOMPROBANTE = ?", {Factura(1)});
  LineaPago dolares{Dolares, Currency(146875)};
  dolares.moneda = QStringLiteral("   2");
  dolares.cotizacion = *Currency::DesdeTextoConPunto(QStringLiteral("1468.75"));
  ReciboPrueba r(QStringLiteral("00000070"));
  r.AplicaFactura(1, Currency(146875)).Paga(dolares);
  r.Graba(cn());
  for (const char* separador : {".", ","}) {
    SCOPED_TRACE(separador);
    FijaSeparadorDecimal(QString::fromLatin1(separador));
    const bool coma = QLatin1String(separador) == QLatin1String(",");
    const QString t = TextoDePdf(APdf(r, coma ? QStringLiteral("coma") : QStringLiteral("punto")));
    for (const char* x : {"Cotiz: 1468.75 Cant: 100", "146,875.00",
                          "Ciento Cuarenta Y Seis Mil Ochocientos Setenta Y "
                          "Cinco Pesos"}) {
      QString e = QString::fromUtf8(x);
      if (coma)
        for (QChar& ch : e) ch = ch == u'.' ? QLatin1Char(',') : ch == u',' ? QLatin1Char('.') : ch;
      EXPECT_TRUE(t.contains(e)) << e.toStdString() << "\n" << t.toStdString();
    }
    // No figure written by the other rule: grouped thousands then decimals, or a rate with the other mark.
    const QString otra =
        coma ? QStringLiteral(R"(\d,\d{3}\.\d\d\b|Cotiz: \d+\.)") : QStringLiteral(R"(\d\.\d{3},\d\d\b|Cotiz: \d+,)");
    EXPECT_FALSE(t.contains(QRegularExpression(otra))) << t.toStdString();
  }
}

// A text as long as its column allows, in words of a real length.
QString Largo(const QString& principio, int largo) {
  QString t = principio;
  for (int i = 0; t.size() < largo; ++i)
    t += i % 3 == 0 ? QStringLiteral(" Comercial") : QStringLiteral(" del Litoral");
  return t.left(largo).trimmed();
}

// Every field of the receipt with the longest value its column allows: the company, the customer ("Recibimos de:")
// and its address, a payment means and its bank, the cheque's number with its drawer's tax number, the concept. Each
// wraps in its box or its box grows; nothing is cut or laid over another field.
TEST_F(ImprimirRecibo, LosTextosMasLargosEntranEnterosEnElRecibo) {
  const QString empresa = Largo(QStringLiteral("Empresa"), 255), cliente = Largo(QStringLiteral("Cliente"), 100),
                domicilio = Largo(QStringLiteral("Domicilio"), 50), localidad = Largo(QStringLiteral("Ciudad"), 50),
                medio = Largo(QStringLiteral("Cheques"), 100), banco = Largo(QStringLiteral("Banco"), 100),
                concepto = Largo(QStringLiteral("Concepto"), 100), numero = QString(30, u'9'),
                cuit = QStringLiteral("30-71234567-9");
  GrabaDfg("NOMBRE", empresa);
  GrabaDfg("IncluirCuitLibrador", "SI");
  SqlPrueba(cn(), "UPDATE MA_CUENTAS SET DESCRIPCION = ? WHERE CODIGO = ?", {medio, Valores});
  SqlPrueba(cn(), "UPDATE V_TA_BANCOS SET DESCRIPCION = ? WHERE IDBANCO = '   7'", {banco});
  LineaPago cheque{Valores, ImporteFactura(1)};
  cheque.banco = "   7", cheque.numero = numero, cheque.vencimiento = "20/01/2027", cheque.observaciones = cuit;
  ReciboPrueba r(QStringLiteral("00000090"));
  r.AplicaFactura(1, ImporteFactura(1)).Paga(cheque).Concepto(concepto);
  r.Graba(cn());
  SqlPrueba(cn(), "UPDATE V_MV_CPTE SET NOMBRE = ?, DOMICILIO = ?, LOCALIDAD = ? WHERE IDCOMPROBANTE = ?",
            {cliente, domicilio, localidad, r.Clave()});
  const QString pdf = APdf(r, QStringLiteral("largos"));
  CompruebaDisposicion(Reporte::Instancia().UltimoDocumento());
  PaginasPng(pdf, QDir(Trabajo()).filePath(QStringLiteral("largos")));
  QString enOrden = TextoDePdfEnOrden(pdf).normalized(QString::NormalizationForm_KC);
  enOrden.remove(QRegularExpression(QStringLiteral("\\s")));
  for (QString v : {empresa, cliente, domicilio, localidad, medio, banco, concepto, numero + "(30712345679)"}) {
    v.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(enOrden.contains(v)) << "no está entero: " << v.toStdString();
  }
}

}  // namespace
