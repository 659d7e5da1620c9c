// Many workstations on one embedded database file: they queue for the write lock instead of failing,
// and a batch is committed whole or not at all, even when its process is killed half-way.
#include "esquema_prueba.h"
#include "platform/db/conexion.h"
#include "platform/db/recordset.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>

namespace {

// The helper program both tests launch as a workstation. Its path is fixed at build time from
// PERCIBOS_BINARY_DIR, so the tests do not depend on the directory they run from.
const QString kPuesto = QStringLiteral(PERCIBOS_BINARY_DIR "/tests/platform/db/db_puesto");

// Reads the first column of the first row. A statement that fails to open is recorded as a failure
// without stopping the test, and the -1 returned cannot match a row count, so the caller's
// comparison fails as well.
long Cuenta(Conexion& cn, const QString& sql) {
  Recordset rs;
  if (!rs.Open(sql, cn)) {
    ADD_FAILURE() << sql.toStdString() << "\n" << Errores(cn);
    return -1;
  }
  return rs.Fields(0).Value().ToLong();
}

QString Ruta(const char* nombre) { return CarpetaDePrueba() + u'/' + QString::fromLatin1(nombre); }

// Passes on only what follows the last slash ("puestos.db"). The balance row starts at 0 so that
// it can later be compared directly with the number of committed batches. The connection is local
// and is gone before any helper process starts.
void Prepara(const QString& ruta) {
  Conexion cn;
  BaseDePrueba(cn, ruta.section(u'/', -1));
  ASSERT_TRUE(cn.Execute("INSERT INTO MA_CUENTAS_SALDOS (CUENTA, IDVENDEDOR, SALDO) VALUES ('C1', '   1', 0)"));
}

TEST(VariosPuestos, OchoProcesosPosteanDoscientosLotesCadaUno) {
  ASSERT_TRUE(QFile::exists(kPuesto)) << kPuesto.toStdString();
  const QString ruta = Ruta("puestos.db");
  Prepara(ruta);
  // All eight are started before the first is waited for; waiting inside this loop would run them
  // one after another, with no contention for the file.
  std::vector<std::unique_ptr<QProcess>> procesos;
  for (int p = 0; p < 8; ++p) {
    procesos.emplace_back(new QProcess);
    procesos.back()->start(kPuesto, {ruta, "postea", QString::number(p), "200"});
  }
  QStringList ok, dup, otros;
  for (auto& p : procesos) {
    ASSERT_TRUE(p->waitForFinished(100000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    for (const QString& l : QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
      // The text from the third word on is kept: "OK 3 X" gives "X". Lines with any other prefix
      // go to otros, which must end up empty.
      if (l.startsWith(QLatin1String("OK ")))
        ok << l.section(u' ', 2);
      else if (l.startsWith(QLatin1String("DUP ")))
        dup << l.section(u' ', 2);
      else
        otros << l;
    }
  }
  EXPECT_TRUE(otros.isEmpty()) << otros.join(u'\n').toStdString();
  // 8 processes by 200 batches give 1600 outcomes, each either committed or refused as a
  // duplicate.
  EXPECT_EQ(ok.size() + dup.size(), 1600);
  // 20 shared numbers: exactly one workstation got each.
  EXPECT_EQ(dup.size(), 20 * 7);
  Conexion cn;
  ASSERT_TRUE(cn.Open(ruta));
  // With 140 duplicates, 1460 batches are committed: 1460 headers, 14600 applications, 5840
  // entries and a balance of 1460, one unit per batch.
  EXPECT_EQ(Cuenta(cn, "SELECT COUNT(*) FROM V_MV_CPTE"), ok.size());
  EXPECT_EQ(Cuenta(cn, "SELECT COUNT(*) FROM MV_APLICACION"), 10 * ok.size());
  EXPECT_EQ(Cuenta(cn, "SELECT COUNT(*) FROM MV_ASIENTOS"), 4 * ok.size());
  EXPECT_EQ(Cuenta(cn, "SELECT COUNT(*) FROM AUX_MV_CPTE"), ok.size());
  EXPECT_EQ(Cuenta(cn, "SELECT SALDO FROM MA_CUENTAS_SALDOS WHERE CUENTA = 'C1'"), ok.size());  // no lost update
  // Every committed batch whole, every rolled-back one absent.
  for (const QString& l : dup)
    EXPECT_EQ(Cuenta(cn, "SELECT COUNT(*) FROM MV_APLICACION WHERE IDCOMPROBANTE = '" + l + "'"), 0) << l.toStdString();
  // Counts the vouchers whose applications are not exactly ten, so a short batch and a long one
  // cannot offset each other in the totals above.
  EXPECT_EQ(Cuenta(cn,
                   "SELECT COUNT(*) FROM (SELECT IDCOMPROBANTE FROM MV_APLICACION GROUP BY IDCOMPROBANTE "
                   "HAVING COUNT(*) <> 10) X"),
            0);
}

TEST(VariosPuestos, UnProcesoMatadoAMitadDeLoteNoDejaLotesPartidos) {
  ASSERT_TRUE(QFile::exists(kPuesto)) << kPuesto.toStdString();
  const QString ruta = Ruta("matado.db");
  Prepara(ruta);
  long confirmados = 0;
  // Every round reuses the same file, so both the rows and confirmados accumulate over the twenty
  // kills.
  for (int vez = 0; vez < 20; ++vez) {
    QProcess p;
    p.start(kPuesto, {ruta, "lento", QString::number(vez)});
    ASSERT_TRUE(p.waitForStarted(5000));
    // bounded(120) gives 0 to 119, so the kill lands 60 to 179 ms after the start, at a different
    // point of the work each time.
    QThread::msleep(60 + QRandomGenerator::global()->bounded(120));
    ::kill(pid_t(p.processId()), SIGKILL);
    ASSERT_TRUE(p.waitForFinished(5000));
    confirmados += QString::fromUtf8(p.readAllStandardOutput()).count(QLatin1String("OK "));
    Conexion cn;
    ASSERT_TRUE(cn.Open(ruta)) << "vez " << vez << "\n" << Errores(cn);
    Recordset rs;
    ASSERT_TRUE(rs.Open("PRAGMA integrity_check", cn)) << Errores(cn);
    EXPECT_EQ(rs.Fields(0).Value().ToString(), QStringLiteral("ok"));
    EXPECT_EQ(Cuenta(cn,
                     "SELECT COUNT(*) FROM (SELECT IDCOMPROBANTE FROM MV_APLICACION GROUP BY IDCOMPROBANTE "
                     "HAVING COUNT(*) <> 10) X"),
              0)
        << "vez " << vez;
    const long cabeceras = Cuenta(cn, "SELECT COUNT(*) FROM V_MV_CPTE");
    EXPECT_EQ(Cuenta(cn, "SELECT COUNT(*) FROM MV_APLICACION"), 10 * cabeceras);
    EXPECT_EQ(Cuenta(cn, "SELECT COUNT(*) FROM MV_ASIENTOS"), 4 * cabeceras);
    EXPECT_EQ(Cuenta(cn, "SELECT SALDO FROM MA_CUENTAS_SALDOS"), cabeceras);
    // Not an equality: a process can die after its commit but before its "OK " line gets out.
    EXPECT_GE(cabeceras, confirmados);  // what a process saw committed is there
  }
}

}  // namespace
