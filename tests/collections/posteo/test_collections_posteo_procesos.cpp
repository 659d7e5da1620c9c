// Several workstations posting into one database file at once, and a workstation killed while it posts: no
// number twice, no receipt lost, every entry balanced, every receipt whole or absent.
#include "esquema/esquema.h"

#include "data/db_dll.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QTemporaryDir>
#include <cstdio>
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
  // The workstations' receipts (concept "Puesto ...") are whole: header, audit row, an entry of three balanced
  // lines (customer, cash, cheque) and the two applications to invoice 105 (its own 2.00 and 0.50 of credit note
  // 12); nothing of a receipt that is not there. Invoice 105 and the credit note owe exactly what those receipts
  // left; every receipt is fully applied.
  void CompruebaEnteros() {
    const QString recibos =
        QStringLiteral("FROM V_MV_CPTE c WHERE c.TC = 'CB' AND c.CUENTA = 'CL0001' AND c.COMENTARIOS LIKE 'Puesto%'");
    const int n = Valor("SELECT COUNT(*) " + recibos).toInt();
    EXPECT_EQ(Valor("SELECT COUNT(*) " + recibos +
                    " AND ((SELECT COUNT(*) FROM MV_ASIENTOS a WHERE a.TC = 'CB' AND a.SUCURSAL = c.SUCURSAL AND "
                    "a.NUMERO = c.NUMERO AND a.LETRA = c.LETRA) <> 3 OR (SELECT COUNT(*) FROM V_MV_CPTEACCIONES x "
                    "WHERE x.TC = c.TC AND x.IDCOMPROBANTE = c.IDCOMPROBANTE) <> 1 OR c.IMPORTE <> 2 OR (SELECT "
                    "IFNULL(SUM(IMPORTE), 0) FROM MV_APLICACION p WHERE p.TC = 'CB' AND p.SUCURSAL = c.SUCURSAL AND "
                    "p.NUMERO = c.NUMERO AND p.LETRA = c.LETRA AND p.TCO_ORIGEN = 'FC' AND p.NUMERO_ORIGEN = "
                    "'00000105') <> 2 OR (SELECT IFNULL(SUM(IMPORTE), 0) FROM MV_APLICACION p WHERE p.TC = 'NC' AND "
                    "p.NUMERO = '00000012' AND p.IDCOMPROBANTE_PRINT = c.IDCOMPROBANTE AND p.NUMERO_ORIGEN = "
                    "'00000105') <> 0.5 OR (SELECT COUNT(*) FROM MV_APLICACION p WHERE p.IDCOMPROBANTE_PRINT = "
                    "c.IDCOMPROBANTE AND p.TC_PRINT = 'CB') <> 2)"),
              "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS a WHERE a.TC = 'CB' AND a.CUENTA = 'CL0001' AND NOT EXISTS "
                    "(SELECT 1 FROM V_MV_CPTE c WHERE c.TC = 'CB' AND c.SUCURSAL = a.SUCURSAL AND c.NUMERO = a.NUMERO "
                    "AND c.LETRA = a.LETRA)"),
              "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_APLICACION a WHERE a.TC_PRINT = 'CB' AND NOT EXISTS (SELECT 1 FROM "
                    "V_MV_CPTE c WHERE c.TC = 'CB' AND c.IDCOMPROBANTE = a.IDCOMPROBANTE_PRINT)"),
              "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM (SELECT TC, SUCURSAL, NUMERO, LETRA FROM MV_ASIENTOS WHERE TC = 'CB' GROUP "
                    "BY TC, SUCURSAL, NUMERO, LETRA HAVING SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE "
                    "-IMPORTE END) <> 0)"),
              "0");
    const auto saldo = [&](const char* tc, const char* numero) {
      return Valor(QStringLiteral("SELECT SALDO FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE CUENTA = 'CL0001' AND TC = "
                                  "'%1' AND SUCURSAL = '0001' AND NUMERO = '%2'")
                       .arg(QLatin1String(tc), QLatin1String(numero)))
          .toDouble();
    };
    EXPECT_DOUBLE_EQ(saldo("FC", "00000105"), 181500 - 2.5 * n);
    EXPECT_DOUBLE_EQ(saldo("NC", "00000012"), 30250 - 0.5 * n);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM VE_CPTES_SALDOS_TODOS_UNEG s WHERE s.TC = 'CB' AND s.SALDO <> 0 AND "
                    "s.IDCOMPROBANTE IN (SELECT c.IDCOMPROBANTE " +
                    recibos + ")"),
              "0");
    EXPECT_EQ(Valor("PRAGMA integrity_check"), "ok");
  }
  QTemporaryDir dir;
};

TEST_F(Procesos, OchoPuestosALaVez) {
  // 100 receipts each take a few minutes on an idle machine and many more while the rest of the suite runs (eight
  // writers queue on one file); the suite runs 30 each, PERCIBOS_POSTEO_RECIBOS=100 the full count.
  const int puestos = 8;
  const int recibos = qEnvironmentVariableIntValue("PERCIBOS_POSTEO_RECIBOS") > 0
                          ? qEnvironmentVariableIntValue("PERCIBOS_POSTEO_RECIBOS")
                          : PERCIBOS_RECIBOS_POR_PUESTO;
  const int antes = Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CB'").toInt();
  std::vector<std::unique_ptr<QProcess>> ps;
  for (int i = 1; i <= puestos; ++i) ps.push_back(Inicia(i, recibos));
  QStringList grabados, avisos;
  for (auto& p : ps) {
    ASSERT_TRUE(p->waitForFinished(-1));
    const QString err = QString::fromUtf8(p->readAllStandardError());
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0) << err.toStdString();
    grabados << QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    avisos << err.split(u'\n', Qt::SkipEmptyParts);
  }
  EXPECT_EQ(grabados.size(), puestos * recibos);
  EXPECT_EQ(QSet<QString>(grabados.begin(), grabados.end()).size(), grabados.size());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CB'").toInt(), antes + puestos * recibos);
  CompruebaEnteros();
  // The book's counter is the next number after the highest one used.
  EXPECT_EQ(
      Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB' AND TALONARIO = 1").toInt(),
      Valor("SELECT MAX(CAST(NUMERO AS INTEGER)) FROM V_MV_CPTE WHERE TC = 'CB' AND SUCURSAL = '0001'").toInt() + 1);
  // Numbers taken by another workstation between the check and the save clashed on the applications, which are
  // written first, and were given anew (the only box a cashier saw).
  const int choques =
      Valor("SELECT COUNT(*) FROM AUX_ERR WHERE ERROR = 2627 AND DESCRIPCION LIKE '%PK_MV_APLICACION%'").toInt();
  const int renumerados = int(avisos.filter(QStringLiteral("renumerado: ")).size());
  EXPECT_GT(choques, 0);
  EXPECT_GT(renumerados, 0);
  std::printf(
      "recibos: %lld, choques en las aplicaciones: %d, números dados de nuevo: %d, números ya tomados al "
      "revisar: %lld\n",
      qlonglong(grabados.size()), choques, renumerados, qlonglong(avisos.filter(QStringLiteral("tomado: ")).size()));
}

TEST_F(Procesos, PuestoMatadoEnCualquierMomento) {
  const int veces = 30;
  int grabados = 0;
  for (int i = 0; i < veces; ++i) {
    SCOPED_TRACE(i);
    auto p = Inicia(1, 1000);
    ASSERT_TRUE(p->waitForStarted());
    // The workstation's first receipt saved (its line on stdout): past the start-up, however slow the machine
    // or the build, so the kill lands inside a later save.
    QByteArray salida;
    while (!salida.contains('\n') && p->state() != QProcess::NotRunning) {
      p->waitForReadyRead(1000);
      salida += p->readAllStandardOutput();
    }
    ASSERT_TRUE(salida.contains('\n')) << "the workstation ended before its first receipt: "
                                       << p->readAllStandardError().toStdString();
    // A random moment of the following saves: until the next receipt's line or a random time, whichever first.
    p->waitForReadyRead(int(QRandomGenerator::global()->bounded(0, 400)));
    QThread::msleep(QRandomGenerator::global()->bounded(0, 60));
    p->kill();  // SIGKILL
    ASSERT_TRUE(p->waitForFinished(60000));
    salida += p->readAllStandardOutput();
    grabados += int(salida.count('\n'));
    // After every kill: what was saved is whole and every balance is what the saved receipts left.
    CompruebaEnteros();
    if (HasFailure()) break;
  }
  EXPECT_GE(Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CB' AND CUENTA = 'CL0001' AND COMENTARIOS LIKE "
                  "'Puesto%'")
                .toInt(),
            grabados);
}

}  // namespace
