// The collections screen's reprint of a voucher as the tests make it: the company of the demo vouchers, the
// screen's road (the voucher's print data, then the driver to the preview), the page read back as text and
// rendered to PNG, and its layout checked.
#pragma once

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
  QString Reimprime(const QString& tipo, const QString& clave, const QString& nombre,
                    const QString& cuenta = QStringLiteral("1.1.3.001")) {
    int mostradas = 0;
    MotorReporte::VistaPrevia::AlMostrar() = [&](MotorReporte::VistaPrevia& v) {
      ++mostradas;
      v.findChild<QPushButton*>(QStringLiteral("cmdCerrar"))->click();
    };
    QString tc = tipo + QStringLiteral(" ");
    ImprimirGenerico(tc, clave, cuenta, QString());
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
