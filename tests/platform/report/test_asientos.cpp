// The journal-entry job as the entry printing runs it: destination, print flag, one Imprimir with
// a bare report name, the two formulas and Finaliza(10).
#include "ayuda.h"
#include "support/montos_test.h"
#include "platform/report/reporte.h"
#include "platform/report/vistaprevia.h"
#include "printing/disposicion.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace PruebaReporte;

namespace {

class Asientos : public ::testing::Test {
protected:
  static void SetUpTestSuite() { AseguraAplicacion(); }
  void SetUp() override {
    base_ = std::make_unique<Base>(QDir(CarpetaTrabajo()).filePath(QStringLiteral("asientos.db")));
    CreaTablasImpresion(*base_);
    const char* cuentas[] = {"'1.1.1.001', 'Caja'", "'1.1.3.001', 'Deudores por ventas'", "'4.1.1.001', 'Ventas'",
                             "'2.1.5.001', 'IVA débito fiscal'", "'5.2.1.001', 'Sueldos'"};
    for (const char* c : cuentas)
      base_->Ejecuta(
          QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES (%1)").arg(QString::fromUtf8(c)));
    // Entry 17: the sale; entry 18 of the same voucher: its collection; another voucher's entry 17.
    const char* lineas[] = {
        "17, 1, '1.1.3.001', 'D', 1210, 'Factura A 0001-00000123', 'FC', '00000123'",
        "17, 2, '4.1.1.001', 'H', 1000, 'Venta', 'FC', '00000123'",
        "17, 3, '2.1.5.001', 'H', 210, 'IVA 21%', 'FC', '00000123'",
        "18, 1, '1.1.1.001', 'D', 1210, 'Cobranza', 'FC', '00000123'",
        "18, 2, '1.1.3.001', 'H', 1210, 'Cobranza', 'FC', '00000123'",
        "19, 1, '5.2.1.001', 'D', 999, 'Otro comprobante', 'FC', '00000124'",
    };
    for (const char* l : lineas)
      base_->Ejecuta(
          QStringLiteral(
              "INSERT INTO MV_ASIENTOS (\"NUMERO ASIENTO\", SECUENCIA, CUENTA, \"DEBE-HABER\", IMPORTE, DETALLE, TC, "
              "NUMERO, "
              "SUCURSAL, LETRA, FECHA, MES_OPERATIVO, PERIODO) VALUES (%1, '0001', 'A', '2024-03-15', 3, 2024)")
              .arg(QLatin1String(l)));
    base_->Ejecuta(QStringLiteral(
        "INSERT INTO MV_ASIENTOSCCOSTO (PERIODO, \"NUMERO ASIENTO\", \"DEBE-HABER\", MES_OPERATIVO, CUENTA, SECUENCIA, "
        "CCOSTO, PORCENTAJE, IMPORTE) VALUES (2024, 17, 'H', 3, '4.1.1.001', 1, 'ADM', 40, 400)"));
    r_.RutaAplicacion(CarpetaPlantillas() + QLatin1Char('/'));
  }

  QString Imprime(const QString& reporte, const QString& formula, const QString& sub) {
    // On screen the preview is closed as soon as it shows.
    MotorReporte::VistaPrevia::AlMostrar() = [](MotorReporte::VistaPrevia& v) { v.accept(); };
    r_.Destino(r_.DestinoPantalla());
    r_.BanderaImpresion(true);
    r_.Imprimir(reporte, {QString()}, formula, base_->Conexion(), QStringLiteral("EMPRESA = 'ACME S.A.'"),
                QStringLiteral("ENQUEMONEDA = '1'"), std::nullopt, std::nullopt, std::nullopt, sub);
    r_.Finaliza(10);
    MotorReporte::VistaPrevia::AlMostrar() = nullptr;
    return r_.UltimoDocumento().TextoPlano();
  }

  std::unique_ptr<Base> base_;
  KolmVek2::Reporte r_;
};

const QString PorComprobante = QStringLiteral(
    "{MV_ASIENTOS.TC} = 'FC' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND {MV_ASIENTOS.NUMERO} = '00000123' AND "
    "{MV_ASIENTOS.LETRA} = 'A'");
const QString PorAsiento = QStringLiteral("{MV_ASIENTOS.PERIODO} = '2024' AND ") + PorComprobante +
                           QStringLiteral(" AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND {MV_ASIENTOS.NUMERO ASIENTO} = 17");

TEST_F(Asientos, UnAsientoTodosLosDelComprobanteYLasVariantes) {
  struct Caso {
    QString reporte, formula, sub;
    QStringList esta, noEsta;
  };
  const Caso casos[] = {
      {QStringLiteral("Asientos"),
       PorAsiento,
       QString(),
       {QStringLiteral("ACME S.A. ASIENTO CONTABLE"),
        QStringLiteral("Comprobante: FC 0001-00000123-A Fecha: 15/03/2024"),
        QStringLiteral("Asiento Nº 17 - Mes operativo 3 - Ejercicio 2024"),
        QStringLiteral("1.1.3.001 Deudores por ventas Factura A 0001-00000123 ") + Prueba::Mostrado("1,210.00"),
        QStringLiteral("2.1.5.001 IVA débito fiscal IVA 21% ") + Prueba::Mostrado("210.00"),
        Prueba::Mostrado("Totales 1,210.00 1,210.00")},
       {QStringLiteral("Asiento Nº 18"), QStringLiteral("Otro comprobante"), QStringLiteral("centro de costo")}},
      // Period 0: every entry of the voucher, each with its own totals.
      {QStringLiteral("Asientos"),
       PorComprobante,
       QString(),
       {QStringLiteral("Asiento Nº 17"), QStringLiteral("Asiento Nº 18"),
        QStringLiteral("1.1.1.001 Caja Cobranza ") + Prueba::Mostrado("1,210.00")},
       {QStringLiteral("Otro comprobante")}},
      {QStringLiteral("AsientoCCosto"),
       PorAsiento,
       QStringLiteral("AsientoSueldosCC"),
       {QStringLiteral("Distribución por centro de costo"),
        QStringLiteral("4.1.1.001 ADM ") + Prueba::Mostrado("40.00 400.00")},
       {}},
      {QStringLiteral("asientos_80MM"),
       PorAsiento,
       QString(),
       {QStringLiteral("1.1.3.001 Deudores por ventas ") + Prueba::Mostrado("1,210.00")},
       {}},
  };
  for (const auto& c : casos) {
    const QString texto = Imprime(c.reporte, c.formula, c.sub);
    for (const QString& t : c.esta)
      EXPECT_TRUE(texto.contains(t)) << c.reporte.toStdString() << ": falta " << t.toStdString() << "\n"
                                     << texto.toStdString();
    for (const QString& t : c.noEsta)
      EXPECT_FALSE(texto.contains(t)) << c.reporte.toStdString() << ": sobra " << t.toStdString();
    SCOPED_TRACE(c.reporte.toStdString());
    CompruebaDisposicion(r_.UltimoDocumento());
  }
  EXPECT_DOUBLE_EQ(r_.UltimoDocumento().tamano.width(), 80.0);
  EXPECT_EQ(r_.Destino(), r_.DestinoPantalla());
}

}  // namespace
