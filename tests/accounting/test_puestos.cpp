// Eight workstations take receipt numbers from one book and post them at the same time, on one database
// file: every number is saved once, none is skipped, and no two receipts share a journal entry number.

#include "baseprueba.h"

#include "platform/db/recordset.h"

#include <QProcess>
#include <set>

// One book is created in a shared file, then eight processes work on it while the test gathers
// what they print. A RECIBO line gives a receipt and its entry number, REINTENTOS adds to a tally,
// and other lines fail the test. The printed numbers are checked first, then the counter and the
// saved rows through a new connection.
TEST(AstPuestos, OchoPuestosTomanNumerosDeUnLibro) {
  const QString ruta = CreaBasePrueba(QStringLiteral("puestos.db"));
  {
    Conexion cn;
    ASSERT_TRUE(cn.Open(ruta));
    // The NULL counter stands for a book not yet used: numbering must start at X_NRO_DESDE, 1.
    ASSERT_TRUE(
        cn.Execute("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS, SISTEMA, X_SUC_DEFAULT, A_SUC_DEFAULT, "
                   "X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES ('CB', 1, 'X', 'VENTAS', 1, 1, 1, "
                   "99999999, NULL)"));
  }
  constexpr int kPuestos = 8, kRecibos = 25;
  std::vector<std::unique_ptr<QProcess>> procesos;
  // All the processes are started before the first is waited for, so that their work overlaps.
  for (int i = 0; i < kPuestos; ++i) {
    auto p = std::make_unique<QProcess>();
    // Error output joins the normal output, so a stray message reaches the failing branch below.
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QStringLiteral(PUESTO_NUMERACION), {ruta, QString::number(kRecibos)});
    ASSERT_TRUE(p->waitForStarted(10000)) << PUESTO_NUMERACION;
    procesos.push_back(std::move(p));
  }
  std::multiset<qint64> recibos, asientos;
  int reintentos = 0;
  for (auto& p : procesos) {
    ASSERT_TRUE(p->waitForFinished(240000));
    const QString salida = QString::fromUtf8(p->readAll());
    EXPECT_EQ(p->exitCode(), 0) << salida.toStdString();
    for (const QString& linea : salida.split('\n', Qt::SkipEmptyParts)) {
      const QStringList c = linea.split(' ');
      if (c[0] == "RECIBO") {
        recibos.insert(c[1].toLongLong());
        asientos.insert(c[3].toLongLong());
      } else if (c[0] == "REINTENTOS") {
        reintentos += c[1].toInt();
      } else {
        ADD_FAILURE() << linea.toStdString();
      }
    }
  }
  // The multisets keep repeats, which the sets below would hide: 200 lines that also cover 1 to
  // 200 leave no room for a duplicate or a gap.
  ASSERT_EQ(recibos.size(), std::size_t(kPuestos * kRecibos));
  std::set<qint64> esperados;
  for (int n = 1; n <= kPuestos * kRecibos; ++n) esperados.insert(n);
  EXPECT_EQ(std::set<qint64>(recibos.begin(), recibos.end()), esperados) << "numbers given twice or skipped";
  EXPECT_EQ(std::set<qint64>(asientos.begin(), asientos.end()), esperados) << "entry numbers given twice or skipped";

  Conexion cn;
  ASSERT_TRUE(cn.Open(ruta));
  Recordset rs;
  ASSERT_TRUE(cn.Execute("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB'", nullptr, &rs));
  EXPECT_EQ(rs.Fields(0).Value().ToLong(), kPuestos * kRecibos + 1) << "the counter holds the next number";
  ASSERT_TRUE(cn.Execute("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CB'", nullptr, &rs));
  EXPECT_EQ(rs.Fields(0).Value().ToLong(), kPuestos * kRecibos);
  // Collisions depend on timing, so their count is printed and not checked.
  std::printf("renumbered after a collision: %d\n", reintentos);
}
