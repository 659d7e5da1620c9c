// Statements written as the program writes them, on a real database file, against the answers SQL
// Server documents for them; where the embedded database cannot give that answer, the layer's refusal
// (number and text), never a different result.
#include "esquema_prueba.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// Rows as "a|b;c|d" (Null as <null>), or "ERROR <native>" when the statement is refused.
QString Resultado(Conexion& cn, const QString& sql) {
  Recordset rs;
  if (!rs.Open(sql, cn)) return QStringLiteral("ERROR %1").arg(cn.PrimerErrorNativo());
  QStringList filas;
  for (; rs.IsOpen() && !rs.EOF_(); rs.MoveNext()) {
    QStringList f;
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const Variant v = rs.Fields(i).Value();
      f << (v.IsNull() ? QStringLiteral("<null>") : v.ToString());
    }
    filas << f.join(u'|');
  }
  return filas.join(u';');
}

struct Caso {
  const char* nombre;
  const char* preparacion;  // batch run first ("" for none)
  const char* consulta;
  const char* esperado;  // SQL Server's answer, or "ERROR n"
};
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

class Fidelidad : public ::testing::TestWithParam<Caso> {
protected:
  void SetUp() override {
    BaseDePrueba(cn, QStringLiteral("fidelidad_%1.db").arg(::testing::UnitTest::GetInstance()->random_seed()));
  }
  Conexion cn;
};

TEST_P(Fidelidad, DaLaRespuestaDelServidor) {
  const Caso& c = GetParam();
  if (*c.preparacion) ASSERT_TRUE(cn.Execute(QString::fromUtf8(c.preparacion))) << Errores(cn);
  EXPECT_EQ(Resultado(cn, QString::fromUtf8(c.consulta)), QString::fromUtf8(c.esperado)) << c.consulta << "\n"
                                                                                         << Errores(cn);
}

// ---- limits of the translator and the embedded database's own functions -----------------------------
const Caso kLimites[] = {
    // SUBSTRING past the text's end, with a start at the int64 limit: an empty text.
    {"substring_inicio_enorme", "", "SELECT SUBSTRING('abc', 9223372036854775807, 10) AS S", ""},
    {"substring_inicio_negativo_enorme", "", "SELECT SUBSTRING('abc', -9223372036854775807, 10) AS S", ""},
    {"substring_largo_enorme", "", "SELECT SUBSTRING('abc', 2, 9223372036854775807) AS S", "bc"},
    {"substring_antes_del_comienzo", "", "SELECT SUBSTRING('abcdef', -1, 4) AS S", "ab"},
    {"substring_largo_negativo", "", "SELECT SUBSTRING('abc', 1, -1) AS S", "ERROR 537"},
    {"charindex_desde_enorme", "", "SELECT CHARINDEX('a', 'banana', 9223372036854775807) AS P", "0"},
    {"left_enorme", "", "SELECT LEFT('abc', 9223372036854775807) AS S", "abc"},
    // LIKE: a pattern that plain backtracking takes exponential time over, and the usual forms.
    {"like_muchos_comodines", "",
     "SELECT CASE WHEN 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa' LIKE "
     "'%a%a%a%a%a%a%a%a%a%a%a%a%a%a%b' THEN 1 ELSE 0 END AS L",
     "0"},
    {"like_muchos_comodines_que_coincide", "",
     "SELECT CASE WHEN 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab' LIKE '%a%a%a%a%a%a%a%a%b' THEN 1 ELSE 0 END AS L", "1"},
    {"like_formas", "",
     "SELECT CASE WHEN 'Ñandú 12' LIKE 'ñ%[0-9]' THEN 1 ELSE 0 END, CASE WHEN 'abc' LIKE 'a_c' THEN 1 ELSE 0 END, "
     "CASE WHEN 'abc' LIKE '[^a]%' THEN 1 ELSE 0 END, CASE WHEN '50%' LIKE '50!%' ESCAPE '!' THEN 1 ELSE 0 END, "
     "CASE WHEN 'a[b' LIKE 'a[b' THEN 1 ELSE 0 END, CASE WHEN 'FC  ' LIKE 'fc' THEN 1 ELSE 0 END, "
     "CASE WHEN 'abcabd' LIKE '%ab_' THEN 1 ELSE 0 END, CASE WHEN '' LIKE '%' THEN 1 ELSE 0 END",
     "1|1|0|1|1|1|1|1"},
};
INSTANTIATE_TEST_SUITE_P(Limites, Fidelidad, ::testing::ValuesIn(kLimites),
                         [](const auto& i) { return std::string(i.param.nombre); });

// Parentheses nested beyond the translator's limit: SQL Server's 191, with where it happened.
TEST(Anidamiento, CienMilParentesisDanUnErrorClaro) {
  Conexion cn;
  BaseDePrueba(cn, QStringLiteral("anidamiento.db"));
  for (const int n : {100000, 65}) {
    const QString sql =
        QStringLiteral("SELECT ") + QString(n, u'(') + u'1' + QString(n, u')') + QStringLiteral(" AS X");
    Recordset rs;
    EXPECT_FALSE(rs.Open(sql, cn));
    ASSERT_EQ(cn.PrimerErrorNativo(), 191) << Errores(cn);
    EXPECT_TRUE(cn.Errors().first().Description.contains(QStringLiteral("posición 72"))) << Errores(cn);
  }
  // Within the limit the statement runs.
  EXPECT_EQ(
      Resultado(cn, QStringLiteral("SELECT ") + QString(40, u'(') + u'7' + QString(40, u')') + QStringLiteral(" AS X")),
      QStringLiteral("7"));
}

}  // namespace
