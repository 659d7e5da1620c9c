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
CREATE TABLE N (ID INTEGER PRIMARY KEY AUTOINCREMENT, NOMBRE VARCHAR(30) COLLATE CI_TB);
CREATE INDEX IX_N_NOMBRE ON N (NOMBRE);
CREATE TABLE P (ID INTEGER PRIMARY KEY AUTOINCREMENT, VEND VARCHAR(4) COLLATE CI_TB, CANT INTEGER, IMP DECIMAL(19,4),
  PORC DECIMAL(9,4), ALTA DATE);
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
  // Each statement's answer (Resultado: rows, or "ERROR n"), against the server's.
  void Responde(const std::vector<std::pair<const char*, const char*>>& casos) {
    for (const auto& [sql, esperado] : casos)
      EXPECT_EQ(Resultado(cn, QString::fromUtf8(sql)), QString::fromUtf8(esperado)) << sql << "\n" << Errores(cn);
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
// is NULL alike and equal in the rest is refused (2601, whatever the index's name: 2627 belongs to PRIMARY KEY
// and UNIQUE constraints), a NULL never equals a value.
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
  // An index named as a key is still an index; rows already holding a second NULL key stop the index (1505).
  ASSERT_TRUE(cn.Execute("CREATE UNIQUE INDEX UK_U_BC ON U (B, C)")) << Errores(cn);
  EXPECT_FALSE(cn.Execute("INSERT INTO U (A, B, C) VALUES ('z', NULL, 3)"));
  EXPECT_EQ(cn.PrimerErrorNativo(), 2601);
  EXPECT_FALSE(cn.Execute("INSERT INTO U (A, B, C) VALUES ('z', 1, 1)"));
  EXPECT_EQ(cn.PrimerErrorNativo(), 2601);
  ASSERT_GT(cn.ErrorCount(), 0);
  EXPECT_EQ(cn.Errors().first().Description,
            QStringLiteral("Cannot insert duplicate key row in object 'dbo.U' with unique index 'UK_U_BC'."));
  ASSERT_TRUE(cn.Execute("DROP INDEX IX_U_AB ON U")) << Errores(cn);
  EXPECT_TRUE(cn.Execute("INSERT INTO U (A, B, C) VALUES (NULL, NULL, 20)")) << Errores(cn);  // companions gone too
  EXPECT_FALSE(cn.Execute("CREATE UNIQUE INDEX IX_U_A ON U (A)"));
  EXPECT_EQ(cn.PrimerErrorNativo(), 1505);
  EXPECT_TRUE(cn.Execute("INSERT INTO U (A, B, C) VALUES (NULL, 7, 21)")) << "the refused index was undone";
}

// Texts order as Latin1_General_CI_AS (CI_TB) and CI_AI (CI_AI_TB) order them: case and accents never move a
// letter out of its place (Á with A, Ñ after N and before O), CI_TB tells "José" from "Jose", CI_AI_TB does not;
// through an index as well as without one.
TEST_F(ComoServidor, LosTextosSeOrdenanYComparanComoLatin1General) {
  ASSERT_TRUE(cn.Execute(QStringLiteral(
      "INSERT INTO N (NOMBRE) VALUES ('alvarez'), ('Nandu'), ('Oviedo'), ('Zapata'), ('ÁLVAREZ'), ('Álvarez'), "
      "('Ñandú'), ('Fábrica'), ('Ébano'), ('José'), ('Jose'), ('JOSÉ'), ('Ñandú  ')")))
      << Errores(cn);
  Responde({
      {"SELECT NOMBRE FROM N WHERE ID <= 7 ORDER BY NOMBRE, ID", "alvarez;ÁLVAREZ;Álvarez;Nandu;Ñandú;Oviedo;Zapata"},
      {"SELECT NOMBRE FROM N WHERE ID <= 7 ORDER BY NOMBRE DESC, ID",
       "Zapata;Oviedo;Ñandú;Nandu;ÁLVAREZ;Álvarez;alvarez"},
      {"SELECT NOMBRE FROM N WHERE ID <= 7 AND NOMBRE > 'Oviedo'", "Zapata"},
      {"SELECT COUNT(*) FROM N WHERE NOMBRE BETWEEN 'A' AND 'B'", "3"},
      {"SELECT COUNT(*) FROM N WHERE NOMBRE >= 'N' AND NOMBRE < 'O'", "3"},
      {"SELECT MIN(NOMBRE), MAX(NOMBRE) FROM N WHERE ID IN (8, 9)", "Ébano|Fábrica"},
      {"SELECT MAX(NOMBRE) FROM N", "Zapata"},
      // Equality: case and trailing blanks never count; accents count under CI_AS only.
      {"SELECT COUNT(*) FROM N WHERE NOMBRE = 'josé'", "2"},
      {"SELECT COUNT(*) FROM N WHERE NOMBRE = 'ñandú'", "2"},
      {"SELECT COUNT(*) FROM N WHERE NOMBRE = 'jose' COLLATE Latin1_General_CI_AI", "3"},
      {"SELECT COUNT(*) FROM N WHERE NOMBRE COLLATE Latin1_General_CI_AI = 'nandu'", "3"},
      {"SELECT COUNT(DISTINCT NOMBRE) FROM N WHERE ID <= 7", "6"},
      // LIKE follows the collation too: a range takes the letters ordered between its ends.
      {"SELECT COUNT(*) FROM N WHERE NOMBRE LIKE '%e'", "1"},
      {"SELECT COUNT(*) FROM N WHERE NOMBRE LIKE '%É'", "2"},
      {"SELECT COUNT(*) FROM N WHERE NOMBRE COLLATE Latin1_General_CI_AI LIKE '%e'", "3"},
      {"SELECT COUNT(*) FROM N WHERE NOMBRE LIKE '%e' COLLATE Latin1_General_CI_AI", "3"},
      {"SELECT COUNT(*) FROM N WHERE NOMBRE COLLATE Latin1_General_CI_AI NOT LIKE '%e'", "10"},
      {"SELECT COUNT(*) FROM N WHERE NOMBRE COLLATE Latin1_General_CI_AI LIKE 'n%' AND ID < 100", "3"},
      {"SELECT COUNT(*) FROM N WHERE NOMBRE COLLATE Latin1_General_CI_AS LIKE '%e'", "1"},
      {"SELECT COUNT(*) FROM N WHERE NOMBRE LIKE '[a-b]%'", "3"},
      {"SELECT COUNT(*) FROM N WHERE NOMBRE LIKE '[^a-m]%'", "5"},
  });
}

// A dashed text that reaches a DATETIME by any road is read as the server reads it under DATEFORMAT dmy (year,
// day, month), or refused: INSERT ... SELECT, CASE ... THEN, COALESCE, DATEADD's date. DATE columns read it as
// ISO, and DATEDIFF reads a text as datetime2 (ISO).
TEST_F(ComoServidor, UnaFechaConGuionesLlegaPorCualquierCaminoComoLaLeeElServidor) {
  struct Caso {
    const char* sentencia;
    const char* columna;
    const char* guardado;  // empty: refused with nativo
    long nativo;
  };
  const Caso casos[] = {
      {"INSERT INTO F (TXT, DT) SELECT 'N1', '2026-03-05'", "DT", "2026-05-03 00:00:00", 0},
      {"INSERT INTO F (TXT, DT) SELECT 'N1', '2026-03-05 10:20:30' AS ALTA", "DT", "2026-05-03 10:20:30", 0},
      {"INSERT INTO F (TXT, D) SELECT 'N1', '2026-03-05'", "D", "2026-03-05", 0},
      {"INSERT INTO F (DT, TXT) SELECT '2026-03-04', 'a' UNION ALL SELECT '2026-03-05', 'b'", "DT",
       "2026-05-03 00:00:00", 0},
      {"INSERT INTO F (TXT, DT) SELECT 'N1', '2026-03-15'", "DT", "", 242},
      {"INSERT INTO F (DT, TXT) SELECT TOP 100 PERCENT '2026-03-05', 'a'", "DT", "2026-05-03 00:00:00", 0},
      {"INSERT INTO F (DT) VALUES (CASE WHEN 1 = 1 THEN '2026-03-05' ELSE '2026-03-06' END)", "DT",
       "2026-05-03 00:00:00", 0},
      {"INSERT INTO F (DT) VALUES (CASE WHEN 1 = 0 THEN '2026-03-05' ELSE '2026-03-06' END)", "DT",
       "2026-06-03 00:00:00", 0},
      {"INSERT INTO F (DT) VALUES (COALESCE(NULL, '2026-03-05'))", "DT", "2026-05-03 00:00:00", 0},
      {"INSERT INTO F (DT) VALUES ((('2026-03-05')))", "DT", "2026-05-03 00:00:00", 0},
      {"INSERT INTO F (DT) VALUES (DATEADD(day, 1, '2026-03-05'))", "DT", "2026-05-04 00:00:00", 0},
      {"INSERT INTO F (DT) VALUES (DATEADD(day, 1, '2026-03-15'))", "DT", "", 242},
      {"INSERT INTO F (D) VALUES (CASE WHEN 1 = 1 THEN '2026-03-15' END)", "D", "2026-03-15", 0},
      {"INSERT INTO F (DT) VALUES (CASE WHEN 1 = 1 THEN 'mañana' END)", "DT", "", 241},
      // ISNULL's value is of its first argument's type, read once: a day stays that day in a DATETIME.
      {"INSERT INTO F (DT) VALUES (ISNULL(CAST(NULL AS DATETIME), '2026-03-05'))", "DT", "2026-05-03 00:00:00", 0},
      {"INSERT INTO F (DT) VALUES (ISNULL(CAST(NULL AS DATE), '2026-03-05'))", "DT", "2026-03-05 00:00:00", 0},
      {"INSERT INTO F (DT) VALUES (ISNULL(CAST(NULL AS DATETIME2), '2026-03-05'))", "DT", "2026-03-05 00:00:00", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sentencia);
    EXPECT_EQ(cn.Execute(QString::fromUtf8(c.sentencia)), c.nativo == 0) << Errores(cn);
    EXPECT_EQ(cn.PrimerErrorNativo(), c.nativo) << Errores(cn);
    if (c.nativo == 0) {
      EXPECT_EQ(Guardado(QString::fromLatin1(c.columna)), QString::fromLatin1(c.guardado));
    }
  }
  // UPDATE ... SET through CASE, and a comparison with a CASE.
  ASSERT_TRUE(cn.Execute("INSERT INTO F (TXT) VALUES ('x')")) << Errores(cn);
  ASSERT_TRUE(
      cn.Execute("UPDATE F SET DT = CASE WHEN TXT = 'x' THEN '2026-03-05' ELSE NULL END, D = CASE WHEN "
                 "TXT = 'x' THEN '2026-03-05' END WHERE ID = (SELECT MAX(ID) FROM F)"))
      << Errores(cn);
  EXPECT_EQ(Guardado(QStringLiteral("DT")), QStringLiteral("2026-05-03 00:00:00"));
  EXPECT_EQ(Guardado(QStringLiteral("D")), QStringLiteral("2026-03-05"));
  Responde({
      {"SELECT COUNT(*) FROM F WHERE DT = CASE WHEN 1 = 1 THEN '2026-03-05' END AND TXT = 'x'", "1"},
      // DATEADD of a DATETIME is a DATETIME: a text against it is read by DATEFORMAT too.
      {"SELECT COUNT(*) FROM F WHERE DATEADD(day, 1, DT) = '2026-04-05' AND TXT = 'x'", "1"},
      {"SELECT COUNT(*) FROM F WHERE DATEADD(day, 1, D) = '2026-03-06' AND TXT = 'x'", "1"},
      {"SELECT DATEADD(day, 1, '2026-03-05')", "#2026-05-04#"},
      {"SELECT DATEADD(month, 1, '05/03/2026')", "#2026-04-05#"},
      {"SELECT DATEADD(day, 1, '2026-03-15')", "ERROR 242"},
      {"SELECT DATEDIFF(day, '2026-03-05', '2026-03-15')", "10"},
  });
  // A text too long for its column by INSERT ... SELECT is the server's 8152 too.
  EXPECT_FALSE(cn.Execute("INSERT INTO U (A, C) SELECT 'abcdefgh', 1"));
  EXPECT_EQ(cn.PrimerErrorNativo(), 8152);
}

// ISNULL takes its first argument's type; ROUND takes negative lengths and refuses a result its type cannot hold;
// money keeps four decimals through products and quotients.
TEST_F(ComoServidor, IsNullRoundYDineroComoElServidor) {
  ASSERT_TRUE(cn.Execute("INSERT INTO P (VEND, CANT, IMP, PORC, ALTA) VALUES (NULL, NULL, NULL, NULL, NULL)"))
      << Errores(cn);
  Responde({
      {"SELECT ISNULL(CAST(NULL AS VARCHAR(2)), 'abcdef')", "ab"},
      {"SELECT ISNULL(VEND, 'SIN VENDEDOR'), ISNULL(CANT, 1.5), ISNULL(IMP, 1.23456), ISNULL(ALTA, '2026-03-05') FROM "
       "P",
       "SIN |1|1.2346|#2026-03-05#"},
      {"SELECT ISNULL(CANT, '7') FROM P", "7"},
      {"SELECT ISNULL(CANT, 'x') FROM P", "ERROR 245"},
      // ROUND's documented answers.
      {"SELECT ROUND(123.456, -1), ROUND(748.58, -1), ROUND(748.58, -2), ROUND(748.58, -4)", "120|750|700|0"},
      {"SELECT ROUND(748.58, -3)", "ERROR 8115"},
      {"SELECT ROUND(123.9994, 3), ROUND(123.9995, 3), ROUND(150.75, 0), ROUND(150.75, 0, 1)", "123.999|124|151|150"},
      {"SELECT ROUND(748, -3), ROUND(-748, -1), ROUND(2.675, 2), ROUND(-2.5, 0)", "1000|-750|2.68|-3"},
      {"SELECT ROUND(2147483647, -1)", "ERROR 8115"},
      {"SELECT ROUND(PORC, -6) FROM P", "<null>"},
      // Money with money or a whole number is money (four decimals); with a decimal, a decimal.
      {"SELECT CAST(10 AS MONEY) / 3, CAST(2 AS MONEY) / 3, CAST(10 AS MONEY) / 3 * 3", "3.3333|0.6667|9.9999"},
      {"SELECT CAST(1 AS MONEY) / CAST(3 AS MONEY), 3 * (CAST(1 AS MONEY) / 7)", "0.3333|0.4287"},
      {"SELECT CAST(10 AS MONEY) / 4.0", "2.5"},
  });
  // The money quotient is an amount, as the server's money column is.
  Recordset rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT CAST(10 AS MONEY) / 3 AS M"), cn)) << Errores(cn);
  EXPECT_EQ(rs.Fields(0).Value().VarType(), vbCurrency);
  EXPECT_EQ(rs.Fields(0).Value().ToCurrency().Crudo(), 33333);
}

// Statements the server accepts or refuses by number: INSERT without a column list into a table with an identity,
// a derived table's column names, DROP INDEX table.index, a trigger's own refusal.
TEST_F(ComoServidor, SentenciasQueElServidorAceptaORechaza) {
  struct Caso {
    const char* sql;
    long nativo;
    const char* mensaje;  // the server's text of the refusal
  };
  const Caso casos[] = {
      {"INSERT INTO P VALUES ('V1', 5, 10, 1, '05/03/2026')", 0, ""},
      {"INSERT INTO P VALUES (9, 'V1', 5, 10, 1, '05/03/2026')", 8101,
       "An explicit value for the identity column in table 'P' can only be specified when a column list is used and "
       "IDENTITY_INSERT is ON."},
      {"INSERT INTO P VALUES ('V1', 5)", 213,
       "Column name or number of supplied values does not match table definition."},
      {"INSERT INTO P SELECT VEND, CANT, IMP, PORC, ALTA FROM P", 0, ""},
      {"SELECT * FROM (SELECT 1) T", 8155, "No column name was specified for column 1 of 'T'."},
      {"SELECT * FROM (SELECT VEND, CANT + 1 FROM P) AS T", 8155, "No column name was specified for column 2 of 'T'."},
      {"SELECT X.* FROM P JOIN (SELECT ID, VEND, ID FROM P) X ON X.VEND = P.VEND", 8156,
       "The column 'ID' was specified multiple times for 'X'."},
      {"SELECT * FROM P, (SELECT P.ID, Q.ID FROM P JOIN P Q ON Q.ID = P.ID) T", 8156,
       "The column 'ID' was specified multiple times for 'T'."},
      {"SELECT * FROM (SELECT 1 AS A, 3 C, P.ID, [VEND], CANT + 1 AS [D E], 'x' AS 'F' FROM P) T", 0, ""},
      {"SELECT COUNT(*) FROM (SELECT * FROM P) T", 0, ""},
      {"CREATE INDEX IX_P_VEND ON P (VEND)", 0, ""},
      {"DROP INDEX P.IX_P_VEND", 0, ""},
      {"CREATE INDEX IX_P_VEND ON P (CANT)", 0, ""},  // the name is free again
      {"DROP INDEX IX_P_VEND ON P", 0, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sql);
    Recordset rs;
    EXPECT_EQ(cn.Execute(QString::fromUtf8(c.sql), nullptr, &rs), c.nativo == 0) << Errores(cn);
    EXPECT_EQ(cn.PrimerErrorNativo(), c.nativo) << Errores(cn);
    if (*c.mensaje && cn.ErrorCount()) {
      EXPECT_EQ(cn.Errors().first().Description, QString::fromUtf8(c.mensaje));
    }
  }
  Responde({{"SELECT ID, VEND, CANT FROM P ORDER BY ID", "1|V1|5;2|V1|5"}});
  // A trigger's refusal is told in its own words (the server's RAISERROR: 50000), never as a foreign key.
  ASSERT_TRUE(cn.EjecutaScriptNativo(QStringLiteral(
      "CREATE TRIGGER TR_P_VEND BEFORE INSERT ON P WHEN NEW.VEND = 'X' BEGIN SELECT RAISE(ABORT, 'El vendedor X no "
      "existe en el destino'); END;")))
      << Errores(cn);
  EXPECT_FALSE(cn.Execute("INSERT INTO P (VEND) VALUES ('X')"));
  EXPECT_EQ(cn.PrimerErrorNativo(), 50000);
  ASSERT_GT(cn.ErrorCount(), 0);
  EXPECT_EQ(cn.Errors().first().Description, QStringLiteral("El vendedor X no existe en el destino"));
}

}  // namespace
