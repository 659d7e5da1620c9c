// The collections screen's reprint of an invoice, a credit note and a debit note: the same road as the screen's
// "Ver Comprobante" (the voucher's print data, then the driver to the preview), the page read back as text and
// rendered to PNG, and its layout checked.
#include "comprobantes_prueba.h"

#include "platform/report/fuenteconexion.h"
#include "platform/report/reporte.h"
#include "platform/report/salidas.h"
#include "platform/report/vistaprevia.h"
#include "printing/disposicion.h"
#include "printing/imprimircomprobante.h"
#include "printing/reciboprueba.h"

#include <QApplication>
#include <QPushButton>

namespace {

class Reimpresion : public ComprobantesPrueba {
protected:
  static void SetUpTestSuite() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char nombre[] = "test_reimpresion";
    static char* argv[] = {nombre, nullptr};
    new QApplication(argc, argv);
  }
  void SetUp() override {
    ComprobantesPrueba::SetUp();
    for (const auto& [k, v] : {std::pair{"NOMBRE", "Distribuidora D'Angelo SRL"},
                               {"CALLE", "Av. Corrientes"},
                               {"NUMERO", "1234"},
                               {"CPOSTAL", "1043"},
                               {"Localidad", "CABA"},
                               {"PROVINCIA", "Buenos Aires"},
                               {"TELEFONO", "4444-5555"},
                               {"IngresosBrutos", "901-123456-7"},
                               {"InicioActividades", "01/03/2010"},
                               {"CONDIVA", "1"}})
      Ajuste(QString::fromLatin1(k), QString::fromUtf8(v).replace(QLatin1Char('\''), QStringLiteral("''")));
    Sql("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) SELECT '1', 'Responsable Inscripto' WHERE NOT EXISTS (SELECT 1 "
        "FROM TA_CONDIVA WHERE TRIM(CODIGO) = '1')");
    // A debit note for a late payment, with one concept line.
    Sql("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, DOMICILIO, LOCALIDAD, "
        "DOCUMENTOTIPO, DOCUMENTONUMERO, CONDICIONIVA, IMPORTE, SUCURSAL, NUMERO, LETRA, UNEGOCIO, MONEDA, "
        "CODCPTEAFIP) VALUES ('ND', '000100000017A', 0, '2025-02-10', '1.1.3.001', 'Ferretería El Tornillo S.A.', "
        "'Av. San Martín 55', 'Rosario', '  80', '30-70000000-7', '1', 60.5, '0001', '00000017', 'A', '1', '1', 2)");
    Sql("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, "
        "IMPORTE, IMPORTE_S_IVA, TOTAL, ALICIVA) VALUES ('ND', '000100000017A', 0, 'INT', 'Intereses por mora', 'UN', "
        "1, 50, 50, 50, 21)");
    auto& r = KolmVek2::Reporte::Instancia();
    r.RutaAplicacion(QStringLiteral(PERCIBOS_SOURCE_DIR "/"));
    r.InstalaFabricaFuentes(
        [](const QString&) { return std::make_shared<MotorReporte::FuenteConexion>(DBPrincipal().gCnn); });
    op_->AceptaAvisos();
  }
  void TearDown() override {
    MotorReporte::VistaPrevia::AlMostrar() = nullptr;
    ComprobantesPrueba::TearDown();
  }

  // The reprint as the screen's button makes it; the pages the preview showed, as text, and as PNG files beside
  // a PDF of the same document. Nothing else may be asked or told.
  QString Reimprime(const QString& tipo, const QString& clave, const QString& nombre) {
    int mostradas = 0;
    MotorReporte::VistaPrevia::AlMostrar() = [&](MotorReporte::VistaPrevia& v) {
      ++mostradas;
      v.findChild<QPushButton*>(QStringLiteral("cmdCerrar"))->click();
    };
    QString tc = tipo + QStringLiteral(" ");
    ImprimirGenerico(tc, clave, QStringLiteral("1.1.3.001"), QString());
    MotorReporte::VistaPrevia::AlMostrar() = nullptr;
    EXPECT_EQ(tc, tipo);
    EXPECT_EQ(mostradas, 1);
    EXPECT_TRUE(op_->Textos().isEmpty()) << op_->Textos().join(" | ").toStdString();
    const MotorReporte::Documento& doc = KolmVek2::Reporte::Instancia().UltimoDocumento();
    CompruebaDisposicion(doc);
    const QString pdf = QDir(work_).filePath(nombre + QStringLiteral(".pdf"));
    MotorReporte::EscribePdf(doc, pdf);
    PaginasPng(pdf, QDir(work_).filePath(nombre), 110);
    return TextoDePdf(pdf);
  }
  static void Contiene(const QString& texto, std::initializer_list<const char*> partes) {
    for (const char* t : partes)
      EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << "falta: " << t << "\n" << texto.toStdString();
  }
};

TEST_F(Reimpresion, FacturaElectronicaConSusDatosYSuCodigo) {
  const QString t = Reimprime(QStringLiteral("FC"), FacturaA, QStringLiteral("factura_a"));
  Contiene(t, {"FACTURA", "Nº 0001-00000123", "Fecha: 15/01/2025", "Ferretería El Tornillo S.A.", "Av. San Martín 55",
               "Distribuidora D'Angelo SRL", "Av. Corrientes 1234 (1043) CABA - Buenos Aires", "TOR-001", "Tuerca 8mm",
               "Son: Mil Doscientos Diez Pesos Con 50/100", "CAE Nº: 75012345678901", "Ingresos Brutos: 901-123456-7",
               "Inicio de Actividades: 01/03/2010", "ORIGINAL"});
  EXPECT_TRUE(t.contains(QStringLiteral("$ 1.210,50"))) << t.toStdString();
  // No line holds a lone dot where the header observation is missing.
  for (const QString& l : t.split(QLatin1Char('\n'))) EXPECT_NE(l.trimmed(), QStringLiteral(".")) << t.toStdString();
  // The code on the page is the agency's.
  EXPECT_TRUE(
      LeeQR(QDir(work_).filePath(QStringLiteral("factura_a-1.png"))).startsWith("https://www.afip.gob.ar/fe/qr/"));
}

TEST_F(Reimpresion, NotasDeCreditoYDebitoYFacturaEnDolares) {
  const struct {
    const char *tc, *titulo, *numero, *fecha, *letras;
    QString clave;
    const char* total;
  } casos[] = {
      {"NC", "NOTA DE CRÉDITO", "Nº 0001-00000050", "Fecha: 01/02/2025", "Son: Ciento Veintiún Pesos Con 00/100",
       NotaCredito, "$ 121,00"},
      {"ND", "NOTA DE DÉBITO", "Nº 0001-00000017", "Fecha: 10/02/2025", "Son: Sesenta Pesos Con 50/100",
       QStringLiteral("000100000017A"), "$ 60,50"},
      {"FC", "FACTURA", "Nº 0001-00000124", "Fecha: 30/11/2024", "Son: Doscientos Cuarenta Y Dos Dolares Con 00/100",
       FacturaB, "US$ 242,00"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tc);
    const QString t =
        Reimprime(QString::fromLatin1(c.tc), c.clave, QStringLiteral("%1_%2").arg(QLatin1String(c.tc), c.clave));
    Contiene(t, {c.titulo, c.numero, c.fecha, c.letras, "ORIGINAL", "Distribuidora D'Angelo SRL",
                 "Av. Corrientes 1234 (1043) CABA - Buenos Aires"});
    EXPECT_TRUE(t.contains(QString::fromUtf8(c.total))) << t.toStdString();
    for (const QString& l : t.split(QLatin1Char('\n'))) EXPECT_NE(l.trimmed(), QStringLiteral("."));
  }
}

}  // namespace
