// The embedded database answers as the company's SQL Server does under SET DATEFORMAT dmy (the setting the
// program's dd/mm/yyyy literals rely on), or refuses with the server's number: each table's expected value is
// the server's documented answer. On real database files.
#include "esquema_prueba.h"
#include "platform/db/motor.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

namespace {

const char* kEsquema = R"SQL(
CREATE TABLE F (ID INTEGER PRIMARY KEY AUTOINCREMENT, D DATE, DT DATETIME, SDT SMALLDATETIME, D2 DATETIME2,
  TXT VARCHAR(30) COLLATE CI_TB);
CREATE TABLE U (ID INTEGER PRIMARY KEY AUTOINCREMENT, A VARCHAR(5) COLLATE CI_TB, B INTEGER, C INTEGER NOT NULL);
)SQL";

class ComoServidor : public ::testing::Test {
protected:
  void SetUp() override {
    const QString ruta =
        CarpetaDePrueba() +
        QStringLiteral("/como_servidor_%1.db").arg(::testing::UnitTest::GetInstance()->current_test_info()->name());
    for (const QString& s : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(ruta + s);
    ASSERT_TRUE(cn.Open(ruta, true)) << Errores(cn);
    ASSERT_TRUE(cn.EjecutaScriptNativo(QString::fromLatin1(kEsquema))) << Errores(cn);
  }
  // The point in time one column of the last row holds (ISO), or "<null>".
  QString Guardado(const QString& columna) {
    Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT %1 AS V FROM F WHERE ID = (SELECT MAX(ID) FROM F)").arg(columna), cn))
      return QStringLiteral("<error %1>").arg(cn.PrimerErrorNativo());
    if (rs.EOF_()) return QStringLiteral("<nada>");
    const Variant v = rs.Fields(0).Value();
    return v.IsNull() ? QStringLiteral("<null>") : TiposDB::FechaAISO(v, columna != u"D");
  }
  Conexion cn;
};

// A date text into each kind of date column, by every route a statement gives it: a literal in INSERT and
// in UPDATE, a bound text, a comparison and CAST.
TEST_F(ComoServidor, UnaFechaEnTextoSeLeeComoLaLeeElServidor) {
  struct Caso {
    const char* columna;
    const char* texto;
    const char* guardado;  // the point in time the server stores (ISO), or empty when it refuses
    long nativo;
  };
  const Caso casos[] = {
      // DATETIME and SMALLDATETIME read a dashed year-first text by DATEFORMAT dmy: year, day, month.
      {"DT", "2026-03-05", "2026-05-03 00:00:00", 0},
      {"DT", "2026-03-05 10:20:30", "2026-05-03 10:20:30", 0},
      {"DT", "2026-03-15", "", 242},
      {"SDT", "2026-03-05", "2026-05-03 00:00:00", 0},
      {"SDT", "2026-03-15", "", 242},
      // The neutral forms and the program's own.
      {"DT", "20260305", "2026-03-05 00:00:00", 0},
      {"DT", "2026-03-05T10:20:30", "2026-03-05 10:20:30", 0},
      {"DT", "05/03/2026 10:20", "2026-03-05 10:20:00", 0},
      {"DT", "31/02/2026", "", 242},
      {"DT", "mañana", "", 241},
      // DATE and DATETIME2 read the dashed form as ISO.
      {"D", "2026-03-05", "2026-03-05", 0},
      {"D", "2026-03-15", "2026-03-15", 0},
      {"D2", "2026-03-15", "2026-03-15 00:00:00", 0},
      {"D", "05/03/2026", "2026-03-05", 0},
      {"D", "31/02/2026", "", 241},
      // An empty text is the server's first day.
      {"DT", "", "1900-01-01 00:00:00", 0},
      {"SDT", "  ", "1900-01-01 00:00:00", 0},
      {"D", "", "1900-01-01", 0},
  };
  for (const Caso& c : casos) {
    const QString col = QString::fromLatin1(c.columna), texto = QString::fromUtf8(c.texto);
    const QString esperado = c.nativo ? QString() : QString::fromLatin1(c.guardado);
    const QString literal = u'\'' + texto + u'\'';
    SCOPED_TRACE(QStringLiteral("%1 = %2").arg(col, literal).toStdString());
    // INSERT with a literal.
    EXPECT_EQ(cn.Execute(QStringLiteral("INSERT INTO F (%1, TXT) VALUES (%2, 'x')").arg(col, literal)), c.nativo == 0);
    EXPECT_EQ(cn.PrimerErrorNativo(), c.nativo) << Errores(cn);
    if (c.nativo == 242 && cn.ErrorCount()) {
      EXPECT_TRUE(cn.Errors().first().Description.contains(QLatin1String("resulted in an out-of-range value")))
          << Errores(cn);
    }
    if (c.nativo == 0) {
      EXPECT_EQ(Guardado(col), esperado);
    }
    // UPDATE with a literal, over a row that holds another day.
    ASSERT_TRUE(cn.Execute(QStringLiteral("INSERT INTO F (%1) VALUES ('01/01/2000')").arg(col))) << Errores(cn);
    EXPECT_EQ(cn.Execute(QStringLiteral("UPDATE F SET %1 = %2 WHERE ID = (SELECT MAX(ID) FROM F)").arg(col, literal)),
              c.nativo == 0);
    EXPECT_EQ(cn.PrimerErrorNativo(), c.nativo);
    if (c.nativo == 0) {
      EXPECT_EQ(Guardado(col), esperado);
    }
    // A bound text.
    EXPECT_EQ(cn.EjecutaConParametros(QStringLiteral("INSERT INTO F (%1) VALUES (?)").arg(col), {Variant(texto)}),
              c.nativo == 0);
    EXPECT_EQ(cn.PrimerErrorNativo(), c.nativo);
    if (c.nativo == 0) {
      EXPECT_EQ(Guardado(col), esperado);
      // The same text finds the row it wrote.
      Recordset rs;
      ASSERT_TRUE(rs.Open(
          QStringLiteral("SELECT COUNT(*) FROM F WHERE %1 = %2 AND ID = (SELECT MAX(ID) FROM F)").arg(col, literal),
          cn))
          << Errores(cn);
      EXPECT_EQ(rs.Fields(0).Value().ToLong(), 1);
    }
    // CAST of the text to the column's type.
    const QString tipo = col == u"DT"    ? QStringLiteral("DATETIME")
                         : col == u"SDT" ? QStringLiteral("SMALLDATETIME")
                         : col == u"D2"  ? QStringLiteral("DATETIME2")
                                         : QStringLiteral("DATE");
    Recordset rs;
    const bool leyo = rs.Open(QStringLiteral("SELECT CAST(%1 AS %2) AS V").arg(literal, tipo), cn);
    EXPECT_EQ(leyo, c.nativo == 0) << Errores(cn);
    EXPECT_EQ(cn.PrimerErrorNativo(), c.nativo);
    if (leyo && c.nativo == 0) {
      EXPECT_EQ(TiposDB::FechaAISO(rs.Fields(0).Value(), esperado.size() > 10), esperado);
    }
  }
}

// ORDER BY inside a derived table, a subquery or a view orders nothing the server keeps: it refuses it (1033)
// unless TOP says which rows the order picks.
TEST_F(ComoServidor, OrdenDentroDeUnaConsultaInternaSinTopSeRechaza) {
  ASSERT_TRUE(cn.Execute("INSERT INTO F (TXT) VALUES ('b')\r\nINSERT INTO F (TXT) VALUES ('a')")) << Errores(cn);
  struct Caso {
    const char* sql;
    long nativo;
  };
  const Caso casos[] = {
      {"SELECT * FROM (SELECT ID, TXT FROM F ORDER BY TXT) T", 1033},
      {"SELECT COUNT(*) FROM F WHERE ID IN (SELECT ID FROM F ORDER BY ID)", 1033},
      {"SELECT COUNT(*) FROM F WHERE EXISTS (SELECT 1 FROM F G WHERE G.ID = F.ID ORDER BY G.TXT)", 1033},
      {"SELECT * FROM (SELECT * FROM (SELECT TXT FROM F ORDER BY TXT) A) B", 1033},
      {"CREATE VIEW V_ORDEN AS SELECT ID FROM F ORDER BY ID", 1033},
      {"SELECT * FROM (SELECT TOP 1 ID, TXT FROM F ORDER BY TXT) T", 0},
      {"SELECT * FROM (SELECT DISTINCT TOP 5 TXT FROM F ORDER BY TXT) T", 0},
      {"SELECT * FROM (SELECT ID, TXT FROM F) T ORDER BY TXT", 0},
      {"SELECT ID, (SELECT TOP 1 G.TXT FROM F G ORDER BY G.TXT) AS PRIMERO FROM F ORDER BY ID", 0},
      {"CREATE VIEW V_TOPE AS SELECT TOP 5 ID FROM F ORDER BY ID", 0},
  };
  for (const Caso& c : casos) {
    Recordset rs;
    EXPECT_EQ(cn.Execute(QString::fromLatin1(c.sql), nullptr, &rs), c.nativo == 0) << c.sql << "\n" << Errores(cn);
    EXPECT_EQ(cn.PrimerErrorNativo(), c.nativo) << c.sql;
    if (c.nativo && cn.ErrorCount()) {
      EXPECT_EQ(cn.Errors().first().Description,
                QStringLiteral("The ORDER BY clause is invalid in views, inline functions, derived tables, subqueries, "
                               "and common table expressions, unless TOP, OFFSET or FOR XML is also specified."));
    }
  }
  EXPECT_FALSE(cn.Tablas().contains(QStringLiteral("V_ORDEN"), Qt::CaseInsensitive));
}

// A unique index made by CREATE UNIQUE INDEX holds one NULL per key, as on the server: a second row whose key
// is NULL alike and equal in the rest is refused (2601, 2627 for a key named UK_), a NULL never equals a value.
TEST_F(ComoServidor, UnIndiceUnicoAdmiteUnSoloNuloPorClave) {
  ASSERT_TRUE(cn.Execute("CREATE UNIQUE NONCLUSTERED INDEX IX_U_AB ON U (A ASC, B)")) << Errores(cn);
  struct Caso {
    const char* a;  // nullptr: NULL
    const char* b;
    long nativo;
  };
  const Caso casos[] = {
      {nullptr, "1", 0}, {nullptr, "1", 2601},   {nullptr, nullptr, 0}, {nullptr, nullptr, 2601},
      {"x", nullptr, 0}, {"X  ", nullptr, 2601},  // one key under the column's collation
      {"x", "1", 0},     {"y", nullptr, 0},      {nullptr, "2", 0},     {"x", "1", 2601},
  };
  int c = 0;
  for (const Caso& k : casos) {
    const QString a = k.a ? u'\'' + QString::fromLatin1(k.a) + u'\'' : QStringLiteral("NULL");
    const QString b = k.b ? QString::fromLatin1(k.b) : QStringLiteral("NULL");
    const QString sql = QStringLiteral("INSERT INTO U (A, B, C) VALUES (%1, %2, %3)").arg(a, b).arg(++c);
    EXPECT_EQ(cn.Execute(sql), k.nativo == 0) << sql.toStdString();
    EXPECT_EQ(cn.PrimerErrorNativo(), k.nativo) << sql.toStdString() << Errores(cn);
    if (k.nativo && cn.ErrorCount()) {
      EXPECT_EQ(cn.Errors().first().Description,
                QStringLiteral("Cannot insert duplicate key row in object 'dbo.U' with unique index 'IX_U_AB'."));
    }
  }
  // An UPDATE that makes a second NULL key is refused too.
  EXPECT_FALSE(cn.Execute("UPDATE U SET A = NULL WHERE A = 'y'"));
  EXPECT_EQ(cn.PrimerErrorNativo(), 2601);
  // A key named UK_ reports the constraint's number; rows already holding a second NULL key stop the index (1505).
  ASSERT_TRUE(cn.Execute("CREATE UNIQUE INDEX UK_U_BC ON U (B, C)")) << Errores(cn);
  EXPECT_FALSE(cn.Execute("INSERT INTO U (A, B, C) VALUES ('z', NULL, 3)"));
  EXPECT_EQ(cn.PrimerErrorNativo(), 2627);
  ASSERT_TRUE(cn.Execute("DROP INDEX IX_U_AB ON U")) << Errores(cn);
  EXPECT_TRUE(cn.Execute("INSERT INTO U (A, B, C) VALUES (NULL, NULL, 20)")) << Errores(cn);  // companions gone too
  EXPECT_FALSE(cn.Execute("CREATE UNIQUE INDEX IX_U_A ON U (A)"));
  EXPECT_EQ(cn.PrimerErrorNativo(), 1505);
  EXPECT_TRUE(cn.Execute("INSERT INTO U (A, B, C) VALUES (NULL, 7, 21)")) << "the refused index was undone";
}

}  // namespace
