// The ODBC route, against the SQLite ODBC driver (Debian libsqliteodbc): connect, execute, recordsets,
// errors, transactions, catalogue, bound values. Statements go untranslated.
#include "esquema_prueba.h"
#include "platform/db/conexion.h"
#include "platform/db/motor.h"
#include "platform/db/recordset.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QString Controlador() {
  for (const char* r : {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
                        "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/odbc/libsqlite3odbc.so"})
    if (QFile::exists(QString::fromLatin1(r))) return QString::fromLatin1(r);
  return QString();
}

class ODBC : public ::testing::Test {
protected:
  void SetUp() override {
    const QString driver = Controlador();
    ASSERT_FALSE(driver.isEmpty()) << "SQLite ODBC driver missing: install the Debian package libsqliteodbc";
    ruta = CarpetaDePrueba() +
           QStringLiteral("/odbc_%1.db").arg(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QFile::remove(ruta);
    texto = QStringLiteral("DRIVER=%1;Database=%2;Timeout=5000").arg(driver, ruta);
    ASSERT_TRUE(cn.Open(texto)) << Errores(cn);
    ASSERT_TRUE(cn.EsODBC());
    ASSERT_TRUE(
        cn.Execute("CREATE TABLE CLIENTES (ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(20) NOT NULL, "
                   "SALDO NUMERIC(19,4), ALTA TIMESTAMP)\r\n"
                   "CREATE UNIQUE INDEX PK_CLIENTES_NOMBRE ON CLIENTES (NOMBRE)"))
        << Errores(cn);
  }
  QString ruta, texto;
  Conexion cn;
};

TEST_F(ODBC, EjecutaYLeeUnConjuntoDeRegistros) {
  long filas = 0;
  ASSERT_TRUE(
      cn.Execute("INSERT INTO CLIENTES (ID, NOMBRE, SALDO, ALTA) VALUES (1, 'Ana', 10.25, '2026-03-01 10:00:00')\r\n"
                 "INSERT INTO CLIENTES (ID, NOMBRE, SALDO) VALUES (2, 'Luis', NULL)",
                 &filas))
      << Errores(cn);
  EXPECT_EQ(filas, 2);
  Recordset rs;
  ASSERT_TRUE(rs.Open("SELECT ID, NOMBRE, SALDO, ALTA FROM CLIENTES ORDER BY ID", cn)) << Errores(cn);
  ASSERT_EQ(rs.RecordCount(), 2);
  EXPECT_EQ(rs.Fields("nombre").Value().ToString(), QStringLiteral("Ana"));
  EXPECT_EQ(rs.Fields("SALDO").Value().ToCurrency().Crudo(), 102500);
  EXPECT_EQ(rs.Fields("ALTA").Value().ToDateTime(), QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
  rs.MoveNext();
  EXPECT_TRUE(rs.Fields("SALDO").Value().IsNull());
  EXPECT_TRUE(rs.Fields("ALTA").Value().IsNull());
  // Bound values, never spliced.
  Recordset p;
  ASSERT_TRUE(
      cn.EjecutaConParametros("SELECT ID FROM CLIENTES WHERE NOMBRE = ?", {Variant("Luis' OR '1'='1")}, nullptr, &p));
  EXPECT_EQ(p.RecordCount(), 0);
  ASSERT_TRUE(cn.EjecutaConParametros("INSERT INTO CLIENTES (ID, NOMBRE, SALDO) VALUES (?, ?, ?)",
                                      {Variant(3), Variant("O'Brien"), Variant(Currency::DesdeCrudo(5))}));
  ASSERT_TRUE(p.Open("SELECT NOMBRE, SALDO FROM CLIENTES WHERE ID = 3", cn));
  EXPECT_EQ(p.Fields(0).Value().ToString(), QStringLiteral("O'Brien"));
  EXPECT_EQ(p.Fields(1).Value().ToCurrency().Crudo(), 5);
}

TEST_F(ODBC, ErroresDelOrigenEnLaLista) {
  ASSERT_TRUE(cn.Execute("INSERT INTO CLIENTES (ID, NOMBRE) VALUES (1, 'Ana')"));
  EXPECT_FALSE(cn.Execute(
      "INSERT INTO CLIENTES (ID, NOMBRE) VALUES (2, 'Ana')\r\nINSERT INTO CLIENTES (ID, NOMBRE) VALUES (3, 'Eva')"));
  ASSERT_GE(cn.ErrorCount(), 1);
  EXPECT_FALSE(cn.Errors().first().Description.isEmpty());
  EXPECT_FALSE(cn.Errors().first().SQLState.isEmpty());
  Recordset rs;
  ASSERT_TRUE(rs.Open("SELECT COUNT(*) FROM CLIENTES", cn));
  EXPECT_EQ(rs.Fields(0).Value().ToLong(), 2);  // the batch went on after the refused row
  EXPECT_FALSE(cn.Execute("SELECT * FROM NO_EXISTE"));
  EXPECT_TRUE(cn.Errors().first().Description.contains("NO_EXISTE"));
  EXPECT_FALSE(cn.Execute("ROLLBACK TRANSACTION"));
  EXPECT_EQ(cn.PrimerErrorNativo(), 3903);
}

TEST_F(ODBC, TransaccionesEnLlamadasSeparadas) {
  ASSERT_TRUE(cn.Execute("BEGIN TRANSACTION"));
  ASSERT_TRUE(cn.Execute("BEGIN TRANSACTION"));
  EXPECT_EQ(cn.TransactionLevel(), 2);
  ASSERT_TRUE(cn.Execute("INSERT INTO CLIENTES (ID, NOMBRE) VALUES (1, 'Ana')"));
  ASSERT_TRUE(cn.Execute("COMMIT TRANSACTION"));
  ASSERT_TRUE(cn.Execute("ROLLBACK TRANSACTION")) << Errores(cn);
  EXPECT_EQ(cn.TransactionLevel(), 0);
  Recordset rs;
  ASSERT_TRUE(rs.Open("SELECT COUNT(*) FROM CLIENTES", cn));
  EXPECT_EQ(rs.Fields(0).Value().ToLong(), 0);
  ASSERT_TRUE(cn.Execute("BEGIN TRANSACTION\r\nINSERT INTO CLIENTES (ID, NOMBRE) VALUES (2, 'Eva')"));
  ASSERT_TRUE(cn.Execute("COMMIT TRANSACTION"));
  Conexion otra;
  ASSERT_TRUE(otra.Open(texto));
  ASSERT_TRUE(rs.Open("SELECT NOMBRE FROM CLIENTES", otra));
  EXPECT_EQ(rs.Fields(0).Value().ToString(), QStringLiteral("Eva"));
}

TEST_F(ODBC, CatalogoYRecordsetActualizable) {
  QStringList cols;
  for (const ColumnaInfo& c : cn.Columnas("CLIENTES")) cols << QStringLiteral("%1:%2").arg(c.Nombre).arg(c.Tipo);
  EXPECT_EQ(cols.join(u' ').toStdString(), "ID:3 NOMBRE:200 SALDO:6 ALTA:135");
  EXPECT_TRUE(cn.Tablas().contains("CLIENTES"));
  ASSERT_TRUE(cn.Execute("INSERT INTO CLIENTES (ID, NOMBRE, SALDO) VALUES (1, 'Ana', 1)"));
  Recordset rs;
  ASSERT_TRUE(rs.Open("SELECT * FROM CLIENTES", cn, adOpenDynamic, adLockOptimistic));
  ASSERT_TRUE(rs.Updatable());
  rs.Fields("SALDO") = Variant(Currency::DesdeCrudo(25000));
  rs.Update();
  rs.AddNew();
  rs.Fields("ID") = Variant(7);
  rs.Fields("NOMBRE") = Variant("Nuevo");
  rs.Update();
  Recordset leido;
  ASSERT_TRUE(leido.Open("SELECT ID, SALDO FROM CLIENTES ORDER BY ID", cn));
  ASSERT_EQ(leido.RecordCount(), 2);
  EXPECT_EQ(leido.Fields("SALDO").Value().ToCurrency().Crudo(), 25000);
  leido.MoveNext();
  EXPECT_EQ(leido.Fields("ID").Value().ToLong(), 7);
}

// An amount comes from the driver as text, which the source always writes with a point ("1.234", "0.125";
// SQL Server's decimal and money columns alike, here a money column of the SQLite driver): it reads the same
// whatever the workstation's separators, and a point followed by three digits is never taken for thousands.
TEST_F(ODBC, LosImportesDelOrigenSeLeenConPuntoEnCualquierPuesto) {
  ASSERT_TRUE(cn.Execute("CREATE TABLE PAGOS (ID INTEGER, IMPORTE MONEY)")) << Errores(cn);
  ASSERT_TRUE(
      cn.Execute("INSERT INTO PAGOS VALUES (1, 1.234)\r\nINSERT INTO PAGOS VALUES (2, 1234.5)\r\n"
                 "INSERT INTO PAGOS VALUES (3, 0.125)\r\nINSERT INTO PAGOS VALUES (4, -2.5)\r\n"
                 "INSERT INTO PAGOS VALUES (5, 1234567.891)\r\nINSERT INTO PAGOS VALUES (6, 18150)"))
      << Errores(cn);
  const Separadores antes = SeparadoresRegionales();
  for (const auto& [decimal, miles] : {std::pair{',', '.'}, std::pair{'.', ','}}) {
    FijaSeparadoresRegionales(QLatin1Char(decimal), QLatin1Char(miles));
    Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT IMPORTE FROM PAGOS ORDER BY ID", cn)) << Errores(cn);
    EXPECT_EQ(rs.Fields(0).Type(), TipoCampo::adCurrency);
    QList<long long> leidos;
    for (; !rs.EOF_(); rs.MoveNext()) leidos << rs.Fields(0).Value().ToCurrency().Crudo();
    EXPECT_EQ(leidos, (QList<long long>{12340, 12345000, 1250, -25000, 12345678910, 181500000}))
        << "separador decimal " << decimal;
  }
  FijaSeparadoresRegionales(antes.Decimal, antes.Miles);
}

// What a connection runs as it opens, by the product the source reports: SQL Server reads every dd/mm/yyyy
// literal of the program day first only under DATEFORMAT dmy, which a login whose language is English lacks.
TEST(ODBCSinOrigen, AlAbrirFijaElOrdenDeFechasDelServidor) {
  const struct {
    const char* motor;
    QStringList sentencias;
  } casos[] = {
      {"Microsoft SQL Server", {QStringLiteral("SET DATEFORMAT dmy")}},
      {"microsoft sql server", {QStringLiteral("SET DATEFORMAT dmy")}},
      {"SQLite", {}},
      {"", {}},
  };
  for (const auto& c : casos) EXPECT_EQ(AjustesDeSesionODBC(QString::fromLatin1(c.motor)), c.sentencias) << c.motor;
}

// The source these tests use reports itself as SQLite: the connection opens running nothing of SQL Server's
// (it would refuse SET DATEFORMAT), and still reads and writes.
TEST_F(ODBC, OtroMotorAbreSinLosAjustesDelServidor) {
  Conexion otra;
  ASSERT_TRUE(otra.Open(texto)) << Errores(otra);
  EXPECT_EQ(otra.ErrorCount(), 0);
  EXPECT_TRUE(otra.Execute("INSERT INTO CLIENTES (ID, NOMBRE) VALUES (9, 'Z')")) << Errores(otra);
}

TEST(ODBCSinOrigen, UnControladorInexistenteNoAbre) {
  Conexion cn;
  EXPECT_FALSE(cn.Open("DRIVER=/no/existe/libnada.so;Database=/tmp/x.db"));
  EXPECT_FALSE(cn.IsOpen());
  ASSERT_GE(cn.ErrorCount(), 1);
  EXPECT_FALSE(cn.Errors().first().Description.isEmpty());
  EXPECT_FALSE(cn.Execute("SELECT 1"));
}

}  // namespace

namespace {
// The watcher on the ODBC route: the statement runs while the watcher is asked, and a false answer cancels it.
TEST_F(ODBC, ElVigiaCancelaUnaConsultaLarga) {
  ASSERT_TRUE(cn.Execute("CREATE TABLE T_NUM (N INT)")) << Errores(cn);
  QString valores;
  for (int i = 1; i <= 400; ++i)
    valores += (i > 1 ? QStringLiteral(",(") : QStringLiteral("(")) + QString::number(i) + u')';
  ASSERT_TRUE(cn.Execute(QStringLiteral("INSERT INTO T_NUM (N) VALUES ") + valores)) << Errores(cn);
  int preguntas = 0;
  bool otraRechazada = false;
  {
    VigiaConsulta vigia(cn, [&] {
      if (++preguntas == 1) otraRechazada = !cn.Execute(QStringLiteral("SELECT 1"));
      return preguntas < 3;
    });
    Recordset rs;
    EXPECT_FALSE(rs.Open(QStringLiteral("SELECT COUNT(*) FROM T_NUM A, T_NUM B, T_NUM C WHERE A.N + B.N > C.N"), cn));
    ASSERT_FALSE(cn.Errors().isEmpty());
    EXPECT_EQ(cn.Errors().last().Number, ErrorDBNumero::Cancelada) << Errores(cn);
  }
  EXPECT_EQ(preguntas, 3);
  EXPECT_TRUE(otraRechazada);
  Recordset rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT COUNT(*) FROM T_NUM"), cn)) << Errores(cn);
  EXPECT_EQ(rs.Fields(0).Value().ToString(), QStringLiteral("400"));
}
}  // namespace

namespace {
// The updatable recordset sends a date as a date (a timestamp), as EjecutaConParametros does: never as a dashed
// text, which SQL Server reads by its DATEFORMAT (dmy: the day for the month, or 242). The SQLite driver keeps a
// timestamp it is handed with its milliseconds (".000") and a text as it came, which shows how each travelled;
// the row is then found again by its date for the change and the removal.
TEST_F(ODBC, ElRecordsetActualizableEnviaLasFechasComoFechas) {
  Recordset rs;
  ASSERT_TRUE(rs.Open("SELECT * FROM CLIENTES", cn, adOpenDynamic, adLockOptimistic)) << Errores(cn);
  rs.AddNew();
  rs.Fields("ID") = Variant(1);
  rs.Fields("NOMBRE") = Variant("Ana");
  rs.Fields("ALTA") = Variant(QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30)));
  rs.Update();
  auto guardado = [&] {
    Recordset g;
    if (!g.Open("SELECT ALTA || '' AS T FROM CLIENTES WHERE ID = 1", cn) || g.EOF_()) return QStringLiteral("<nada>");
    return g.Fields(0).Value().ToString();
  };
  EXPECT_EQ(guardado(), QStringLiteral("2026-03-05 10:20:30.000"));
  // Changed: the row is found by its date, and the new date travels as one too.
  rs.Fields("ALTA") = Variant(QDateTime(QDate(2026, 3, 6), QTime(8, 0)));
  rs.Update();
  EXPECT_EQ(guardado(), QStringLiteral("2026-03-06 08:00:00.000"));
  rs.Fields("NOMBRE") = Variant("Ana María");
  rs.Update();
  rs.Delete();
  EXPECT_EQ(guardado(), QStringLiteral("<nada>"));
}
}  // namespace
