// Two workstations printing receipts at the same moment, as real processes on one company file: each
// workstation's print rows and PDF hold only its own receipt.
#include "accounting/basedatos_prueba.h"
#include "platform/db/conexion.h"
#include "printing/reciboprueba.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

using namespace DatosPrueba;

namespace {

TEST(Puestos, DosPuestosImprimenALaVezCadaUnoSoloSuRecibo) {
  const QString base = CreaBasePrueba(QStringLiteral("puestos.db"));
  {
    Conexion cn;
    ASSERT_TRUE(cn.Open(base));
    Carga(cn, 12);
    ReciboPrueba a(QStringLiteral("00000101")), b(QStringLiteral("00000102"));
    for (int n = 1; n <= 6; ++n) a.AplicaFactura(n, ImporteFactura(n));
    for (int n = 7; n <= 12; ++n) b.AplicaFactura(n, Currency(n));
    a.Paga({Caja, Currency(6210)}).Graba(cn);
    b.Paga({Valores, Currency(57)}).Graba(cn);
    // Settings reach the schema's settings table; CantidadDecimales is read at session start only.
    SqlPrueba(cn, "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('PercibosItems', 'DATOS', '10')");
  }
  const QString dir = QFileInfo(base).absolutePath();
  struct Puesto {
    QString clave, numero, pdf;
    QProcess p;
  } puestos[2] = {{"CAJA1|ANA", "00000101", QDir(dir).filePath("a.pdf"), {}},
                  {"CAJA2|LUIS", "00000102", QDir(dir).filePath("b.pdf"), {}}};
  for (auto& p : puestos) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TEMP", dir);
    p.p.setProcessEnvironment(env);
    p.p.start(PUESTO_IMPRESION, {base, p.clave, p.numero, "40", p.pdf});
  }
  for (auto& p : puestos) {
    ASSERT_TRUE(p.p.waitForFinished(240000));
    const QString salida = QString::fromUtf8(p.p.readAllStandardOutput());
    EXPECT_EQ(p.p.exitCode(), 0) << p.clave.toStdString() << ": " << salida.toStdString()
                                 << p.p.readAllStandardError().toStdString();
    EXPECT_TRUE(salida.startsWith("OK 10")) << salida.toStdString();  // filled up to the rows per copy
  }
  const QString ta = TextoDePdf(puestos[0].pdf), tb = TextoDePdf(puestos[1].pdf);
  for (int n = 1; n <= 12; ++n) {
    EXPECT_EQ(ta.contains("FC-" + Factura(n)), n <= 6) << n;
    EXPECT_EQ(tb.contains("FC-" + Factura(n)), n > 6) << n;
  }
  EXPECT_TRUE(ta.contains("Efectivo"));
  EXPECT_FALSE(ta.contains("Cheques de terceros"));
  EXPECT_TRUE(tb.contains("Cheques de terceros"));
}

}  // namespace
