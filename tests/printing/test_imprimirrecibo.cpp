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

}  // namespace
