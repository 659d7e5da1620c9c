// Several workstations posting into one database file at once, and a workstation killed while it posts: no
// number twice, no receipt lost, every entry balanced, every receipt whole or absent.
#include "esquema/esquema.h"

#include "data/db_dll.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

const QString kPuesto = QStringLiteral(PERCIBOS_BINARY_DIR "/tests/collections/posteo/puesto_posteo");

class Procesos : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QString msg;
    ASSERT_TRUE(CreaBaseEmbebida(dir.path() + QStringLiteral("/empresa.db"), true, &msg)) << msg.toStdString();
  }
  QString Valor(const QString& sql) {
    DB_Dll db;
    db.gServidor = QStringLiteral("sqlite:") + dir.path();
    db.gDBName = QStringLiteral("empresa");
    if (!db.OpenServerADODB(false, 3, QString(), false, false)) return QStringLiteral("<sin conexión>");
    Recordset rs;
    QString r = QStringLiteral("<error>");
    if (db.AbrirRecordset(sql, rs)) r = rs.EOF_() ? QString() : rs.Fields(0).Value().ToString();
    db.CierraRecordset(rs);
    db.Cierra();
    return r;
  }
  std::unique_ptr<QProcess> Inicia(int puesto, int recibos) {
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(kPuesto, {dir.path(), QString::number(puesto), QString::number(recibos)});
    return p;
  }
  // Every receipt of the workstations' (CL0004, cash) is whole: header, audit row and a balanced entry of
  // two lines; none is half there.
  void CompruebaEnteros() {
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE c WHERE c.TC = 'CB' AND c.CUENTA = 'CL0004' AND "
                    "((SELECT COUNT(*) FROM MV_ASIENTOS a WHERE a.TC = 'CB' AND a.SUCURSAL = c.SUCURSAL AND a.NUMERO = "
                    "c.NUMERO AND a.LETRA = c.LETRA) <> 2 OR (SELECT COUNT(*) FROM V_MV_CPTEACCIONES x WHERE x.TC = "
                    "c.TC AND x.IDCOMPROBANTE = c.IDCOMPROBANTE) <> 1)"),
              "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS a WHERE a.TC = 'CB' AND a.CUENTA = 'CL0004' AND NOT EXISTS "
                    "(SELECT 1 FROM V_MV_CPTE c WHERE c.TC = 'CB' AND c.SUCURSAL = a.SUCURSAL AND c.NUMERO = a.NUMERO "
                    "AND c.LETRA = a.LETRA)"),
              "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM (SELECT TC, SUCURSAL, NUMERO, LETRA FROM MV_ASIENTOS WHERE TC = 'CB' GROUP "
                    "BY TC, SUCURSAL, NUMERO, LETRA HAVING SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE "
                    "-IMPORTE END) <> 0)"),
              "0");
    EXPECT_EQ(Valor("PRAGMA integrity_check"), "ok");
  }
  QTemporaryDir dir;
};

TEST_F(Procesos, OchoPuestosALaVez) {
  // 100 receipts each take about 40 s on an idle machine but many minutes while the rest of the suite runs (eight
  // writers queue on one file); the suite runs 30 each, PERCIBOS_POSTEO_RECIBOS=100 the full count.
  const int puestos = 8;
  const int recibos = qEnvironmentVariableIntValue("PERCIBOS_POSTEO_RECIBOS") > 0
                          ? qEnvironmentVariableIntValue("PERCIBOS_POSTEO_RECIBOS")
                          : PERCIBOS_RECIBOS_POR_PUESTO;
  const int antes = Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CB'").toInt();
  std::vector<std::unique_ptr<QProcess>> ps;
  for (int i = 1; i <= puestos; ++i) ps.push_back(Inicia(i, recibos));
  QStringList grabados;
  for (auto& p : ps) {
    ASSERT_TRUE(p->waitForFinished(600000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    grabados << QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }
  EXPECT_EQ(grabados.size(), puestos * recibos);
  EXPECT_EQ(QSet<QString>(grabados.begin(), grabados.end()).size(), grabados.size());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CB'").toInt(), antes + puestos * recibos);
  CompruebaEnteros();
  // The book's counter is the next number after the highest one used.
  EXPECT_EQ(
      Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB' AND TALONARIO = 1").toInt(),
      Valor("SELECT MAX(CAST(NUMERO AS INTEGER)) FROM V_MV_CPTE WHERE TC = 'CB' AND SUCURSAL = '0001'").toInt() + 1);
}

TEST_F(Procesos, PuestoMatadoEnCualquierMomento) {
  const int veces = 50;
  for (int i = 0; i < veces; ++i) {
    SCOPED_TRACE(i);
    auto p = Inicia(1, 1000);
    ASSERT_TRUE(p->waitForStarted());
    // Past the start-up now and then, so the kill lands inside a save.
    p->waitForReadyRead(int(QRandomGenerator::global()->bounded(300, 1500)));
    QThread::msleep(QRandomGenerator::global()->bounded(0, 60));
    p->kill();  // SIGKILL
    p->waitForFinished(10000);
  }
  CompruebaEnteros();
  EXPECT_GT(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CB' AND CUENTA = 'CL0004'").toInt(), 0);
}

}  // namespace
