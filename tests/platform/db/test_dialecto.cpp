// The dialect layer's text work: how a batch splits into statements, which date texts are dates,
// and statement forms whose translation is checked on a real file.
#include <ostream>
#include "esquema_prueba.h"
#include "platform/db/dialecto.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

namespace {

// Pairs a batch with the number of statements DivideLote must cut it into. The test compares the
// count alone, so a row is useful where a wrong cut would change that number.
struct Division {
  const char* lote;
  int sentencias;
};
// Test names carry the case's own text, not its bytes (which hold addresses and change every build).
void PrintTo(const Division& c, std::ostream* os) {
  std::string t(c.lote);
  for (char& ch : t)
    if (ch == '\r' || ch == '\n') ch = ' ';
  *os << (t.size() > 40 ? t.substr(0, 40) + "..." : t);
}

// Most rows have no semicolon, so the cut must come from where a new statement can begin. In the
// row that ends in DELETE T, the SELECT feeds the INSERT, the quoted 'SELECT' is text and DELETE
// opens the second statement: 2. An IF keeps its branches as one statement, and the blank piece
// between two semicolons is not counted.
const Division kDivisiones[] = {
    {"\rINSERT INTO MV_APLICACION (TC) VALUES ('CB')\rINSERT INTO MV_APLICACION (TC) VALUES ('CB')", 2},
    {"UPDATE V_TA_CPTE\r\nSET A_ULTIMO_NRO = 1\r\nWHERE CODIGO = 'FC'", 1},
    {"BEGIN TRANSACTION \r\r INSERT INTO T (A) VALUES (1)\r INSERT INTO T (A) VALUES (2)", 3},
    {"INSERT INTO T (A) SELECT A FROM U WHERE X = 'SELECT'\r\nDELETE T WHERE 1=1", 2},
    {"SELECT A FROM T UNION SELECT B FROM U UNION ALL SELECT C FROM V", 1},
    {"if not exists(SELECT * FROM T WHERE A = 1) INSERT INTO T (A) VALUES (1)\r\nINSERT INTO U VALUES (2)", 2},
    {"IF EXISTS (SELECT 1 FROM T) UPDATE T SET A = 1 ELSE INSERT INTO T VALUES (1)\r\nSELECT 1", 2},
    {"IF EXISTS (SELECT 1 FROM T) BEGIN UPDATE T SET A = 1 UPDATE U SET B = 2 END\r\nSELECT 1", 2},
    {"INSERT INTO T VALUES ('a;b\r\nSELECT ''x''')", 1},
    {"INSERT INTO T VALUES (1); ; INSERT INTO T VALUES (2);", 2},
    {"CREATE VIEW V AS SELECT A FROM T\r\nCREATE INDEX I ON T (A)", 2},
    {"SET NOCOUNT ON; SET ANSI_NULLS ON SELECT 1", 3},
    {"INSERT INTO T (A) VALUES (1)\r\nSELECT @@IDENTITY AS ID FROM T", 2},
    {"-- cabecera\r\nSELECT 1 /* INSERT INTO X */ FROM T", 1},
    {"UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 5 WHERE CODIGO = 'FC'\r\n INSERT INTO V_MV_CTROL_CPTE (TC) VALUES ('FC')\r\n",
     2},
    {"SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = 'FC'\r\nCOMMIT TRANSACTION\r\nROLLBACK TRANSACTION", 3},
    {"SELECT [DELETE] FROM [UPDATE] WHERE A IN (SELECT B FROM C)", 1},
    {"   \r\n  ", 0},
};

class Divide : public ::testing::TestWithParam<Division> {};
TEST_P(Divide, ComoElServidor) {
  const QStringList s = Dialecto::DivideLote(QString::fromUtf8(GetParam().lote));
  // On a failure the pieces are printed with a dashed line between them, which shows where the cut
  // fell.
  EXPECT_EQ(s.size(), GetParam().sentencias) << s.join(QStringLiteral("\n---\n")).toStdString();
}
INSTANTIATE_TEST_SUITE_P(Lotes, Divide, ::testing::ValuesIn(kDivisiones));

struct Fecha {
  const char* texto;
  const char* iso;  // empty: not a date
};
// Test names carry the case's own text, not its bytes (which hold addresses and change every build).
void PrintTo(const Fecha& c, std::ostream* os) {
  std::string t(c.texto);
  for (char& ch : t)
    if (ch == '\r' || ch == '\n') ch = ' ';
  *os << (t.size() > 40 ? t.substr(0, 40) + "..." : t);
}

// Two-digit years turn at 50: 49 gives 2049 and 50 gives 1950. A time is filled out to seconds and
// loses its fraction, and a text without one gives a bare day. 05/13/2026 yields an empty text
// because the month is 13; the parts are not swapped to make it fit.
const Fecha kFechas[] = {
    {"05/03/2026", "2026-03-05"},
    {"5/3/2026", "2026-03-05"},
    {"05/03/26", "2026-03-05"},
    {"31/12/49", "2049-12-31"},
    {"01/01/50", "1950-01-01"},
    {"05/03/26 14:07", "2026-03-05 14:07:00"},
    {"05/03/2026 7:05:09", "2026-03-05 07:05:09"},
    {"2026-03-05", "2026-03-05"},
    {"2026-03-05 14:07:09", "2026-03-05 14:07:09"},
    {"2026-03-05T14:07:09.123", "2026-03-05 14:07:09"},
    {"20260305", "2026-03-05"},
    {"29/02/2024", "2024-02-29"},
    {"29/02/2025", ""},
    {"31/04/2026", ""},
    {"05/13/2026", ""},
    {"05/03/2026 25:00", ""},
    {"05/03", ""},
    {"mañana", ""},
    {"", ""},
    {"0001", ""},
    {"26/12/26 10:15:30", "2026-12-26 10:15:30"},
    {"30/02/26", ""},
    {"26/12/2026 10:15", "2026-12-26 10:15:00"},
    {"26/12/26 24:00", ""},
};
class Fechas : public ::testing::TestWithParam<Fecha> {};
TEST_P(Fechas, SeLeenEnOrdenDiaMesAnio) {
  // toStdString makes this a comparison of contents; two const char pointers would be compared by
  // address.
  EXPECT_EQ(Dialecto::FechaISO(QString::fromUtf8(GetParam().texto)).toStdString(), GetParam().iso) << GetParam().texto;
}
INSTANTIATE_TEST_SUITE_P(Textos, Fechas, ::testing::ValuesIn(kFechas));

TEST(Dialecto, PrefijosDeBaseYEsquemaYMarcas) {
  Conexion cn;
  BaseDePrueba(cn, "dialecto_prefijos.db");
  ASSERT_TRUE(cn.Execute("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO) VALUES ('FC', 1)"));
  for (const char* sql : {"SELECT COUNT(*) FROM [EMPRESA].DBO.V_TA_CPTE", "SELECT COUNT(*) FROM EMPRESA..V_TA_CPTE",
                          "SELECT COUNT(*) FROM dbo.[V_TA_CPTE] WITH (NOLOCK, NOEXPAND)",
                          "SELECT COUNT(*) FROM @admin_v_ta_cpte t (nolock) WHERE t.CODIGO = N'fc'"}) {
    // With a single row in the table, a count of 1 proves that the form reached V_TA_CPTE. The
    // last form also needs N'fc' to equal the stored 'FC', so the comparison has to ignore case.
    Recordset rs;
    ASSERT_TRUE(rs.Open(sql, cn)) << sql << "\n" << Errores(cn);
    EXPECT_EQ(rs.Fields(0).Value().ToLong(), 1) << sql;
  }
  // Quotes inside literals survive the translation; a bracketed name is never a text.
  ASSERT_TRUE(cn.Execute("UPDATE V_TA_CPTE SET FechaHora_Modificacion = 'it''s [x] \"y\"' WHERE CODIGO = 'FC'"));
  Recordset rs;
  ASSERT_TRUE(rs.Open("SELECT FechaHora_Modificacion FROM V_TA_CPTE", cn));
  EXPECT_EQ(rs.Fields(0).Value().ToString(), QStringLiteral("it's [x] \"y\""));
  // SQLite can take an unknown name in double quotes as a text, which would make this query
  // succeed. The server's 207, invalid column name, must come back instead.
  EXPECT_FALSE(cn.Execute("SELECT [NO EXISTE] FROM V_TA_CPTE"));
  EXPECT_EQ(cn.PrimerErrorNativo(), 207);
}

TEST(Dialecto, ParametrosEnColumnasDeFechaYDeLargoDeclarado) {
  Conexion cn;
  BaseDePrueba(cn, "dialecto_parametros.db");
  // The query below swaps the kinds used here: FECHA is written from a text and sought with a
  // QDate, FECHAHORA is written from a QDateTime and sought with a text. The row is found if both
  // kinds end in the same stored form.
  ASSERT_TRUE(cn.EjecutaConParametros(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, FECHAHORA) VALUES (?, ?, ?, ?)",
      {Variant("FC"), Variant("1"), Variant("05/03/2026"), Variant(QDateTime(QDate(2026, 3, 5), QTime(0, 0)))}))
      << Errores(cn);
  Recordset rs;
  ASSERT_TRUE(cn.EjecutaConParametros("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE FECHA = ? AND FECHAHORA = ?",
                                      {Variant(QDate(2026, 3, 5)), Variant("05/03/2026")}, nullptr, &rs))
      << Errores(cn);
  EXPECT_EQ(rs.RecordCount(), 1);
  // Five letters are too long for TC: bound values get the server's truncation error 8152, as
  // literals do.
  EXPECT_FALSE(
      cn.EjecutaConParametros("UPDATE V_MV_CPTE SET TC = ? WHERE IDCOMPROBANTE = ?", {Variant("ABCDE"), Variant("1")}));
  EXPECT_EQ(cn.PrimerErrorNativo(), 8152);
  // February the 30th must be refused with 241 when bound too, not stored as plain text.
  EXPECT_FALSE(cn.EjecutaConParametros("UPDATE V_MV_CPTE SET FECHA = ?", {Variant("30/02/2026")}));
  EXPECT_EQ(cn.PrimerErrorNativo(), 241);
}

}  // namespace

namespace {

// Statements of one shape are translated once; every later one must still get its own literals
// converted and checked.
TEST(Dialecto, LaMismaFormaConOtrosLiteralesSeTraduceIgual) {
  Conexion cn;
  BaseDePrueba(cn, "dialecto_formas.db");
  struct Caso {
    const char* fecha;
    const char* observacion;
    // Expected native error; 0 means the insert must succeed.
    long nativo;
  } casos[] = {
      {"05/03/2026", "x", 0},   {"", "y", 0},
      {"31/02/2026", "z", 241}, {"06/03/2026", "123456789012345678901", 8152},
      {"07/03/26", "it''s", 0}, {"2026-03-08", "", 0},
  };
  // Counts refused cases too, so the surviving numbers 1, 2, 5 and 6 show that the third and
  // fourth inserts left no row.
  int n = 0;
  for (const Caso& c : casos) {
    const QString sql =
        QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, OBSERVACION) VALUES ('FC', '%1', '%2', '%3')")
            .arg(++n)
            .arg(QString::fromLatin1(c.fecha), QString::fromLatin1(c.observacion));
    EXPECT_EQ(cn.Execute(sql), c.nativo == 0) << sql.toStdString();
    // A success must read 0 even right after a failure: the fifth case follows the 8152 of the
    // fourth.
    EXPECT_EQ(cn.PrimerErrorNativo(), c.nativo) << sql.toStdString();
  }
  Recordset rs;
  ASSERT_TRUE(rs.Open("SELECT IDCOMPROBANTE, FECHA, OBSERVACION FROM V_MV_CPTE ORDER BY ID", cn));
  QStringList filas;
  for (; !rs.EOF_(); rs.MoveNext())
    filas << rs.Fields(0).Value().ToString() + u'|' +
                 (rs.Fields(1).Value().IsNull() ? QStringLiteral("<null>") : rs.Fields(1).Value().ToString()) + u'|' +
                 rs.Fields(2).Value().ToString();
  // An empty text is the server's first day; a dashed day into a DATE column is ISO.
  EXPECT_EQ(filas.join(u';'), QStringLiteral("1|05/03/2026|x;2|01/01/1900|y;5|07/03/2026|it's;6|08/03/2026|"));
  // Literals the translation uses up (TOP n, conversion styles) are part of the shape.
  for (int top : {1, 3, 2}) {
    Recordset t;
    // Four rows remain, enough for each count. The order 1, 3, 2 exposes a reused limit whether it
    // is too small or too large.
    ASSERT_TRUE(t.Open(QStringLiteral("SELECT TOP %1 * FROM V_MV_CPTE ORDER BY ID").arg(top), cn));
    EXPECT_EQ(t.RecordCount(), top);
  }
  Recordset a, b;
  ASSERT_TRUE(a.Open("SELECT CONVERT(varchar(10), FECHA, 103) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '1'", cn));
  ASSERT_TRUE(b.Open("SELECT CONVERT(varchar(10), FECHA, 112) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '1'", cn));
  EXPECT_EQ(a.Fields(0).Value().ToString(), QStringLiteral("05/03/2026"));
  EXPECT_EQ(b.Fields(0).Value().ToString(), QStringLiteral("20260305"));
  // After the schema changes, shapes are translated again (the column became a text column).
  ASSERT_TRUE(cn.EjecutaScriptNativo("CREATE TABLE NUEVA (F DATE); INSERT INTO NUEVA VALUES ('2026-01-01');"));
  // Leaves a translation made while F is a DATE. The same text runs again below once F is VARCHAR;
  // if the old translation were reused, the literal would be turned into the stored date form and
  // the count would be 0.
  ASSERT_TRUE(cn.Execute("SELECT COUNT(*) FROM NUEVA WHERE F = '01/01/2026'"));
  ASSERT_TRUE(
      cn.EjecutaScriptNativo("DROP TABLE NUEVA; CREATE TABLE NUEVA (F VARCHAR(10) COLLATE CI_TB); "
                             "INSERT INTO NUEVA VALUES ('01/01/2026');"));
  Recordset c;
  ASSERT_TRUE(c.Open("SELECT COUNT(*) FROM NUEVA WHERE F = '01/01/2026'", cn));
  EXPECT_EQ(c.Fields(0).Value().ToLong(), 1);
}

}  // namespace
