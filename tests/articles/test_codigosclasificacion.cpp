// Classification codes found or made from a description, on a real database file.
#include "articles/codigosclasificacion.h"
#include "baseart.h"

namespace {

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Each case gets a database file named after it, so the codes seeded for one never count in the
// next. The code returned is checked together with the stored row, since ElCodigo both chooses the
// code and inserts it.
TEST(CodigosClasificacion, LaSerieSigueDondeCorresponde) {
  QStringList llenos;  // every digit series up to its x999
  // One row such as "1999" is enough to make a whole series count as full; the thousand codes need
  // not exist.
  for (char c = '1'; c <= '9'; ++c) llenos << QString(QChar(c)) + "999";
  struct {
    const char* nombre;
    QStringList existentes;  // codes already in the brand table
    // A digit series starts at 000 and a letter series at 001, so an empty table gives "1000"
    // while nine full digit series give "A001". In the blank series " 012" is followed by " 013",
    // with the leading blank kept as part of the code.
    const char* esperado;
  } casos[] = {
      {"tabla_vacia", {}, "1000"},
      {"sigue_la_serie_con_blanco", {" 001", " 012"}, " 013"},
      {"del_1999_al_2000", {"1000", "1999"}, "2000"},
      {"digitos_llenos_pasa_a_letras", llenos, "A001"},
      {"letra_llena_pasa_a_la_siguiente", llenos + QStringList{"A999"}, "B001"},
      {"letra_sigue", llenos + QStringList{"A016"}, "A017"},
      {"una_serie_vacia_antes_de_la_llena", {"1999", "2500"}, "2501"},
  };
  for (const auto& c : casos) {
    auto db = AbreBaseArticulos(QString::fromLatin1(c.nombre) + ".db");
    // The seeded descriptions all differ from "Nueva"; a match would return the existing code and
    // the series would not be tried.
    for (const QString& e : c.existentes)
      ASSERT_TRUE(db->gCnn.EjecutaConParametros("INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES (?, ?)",
                                                {Variant(e), Variant("marca " + e)}));
    CodigosClasificacion cc(*db);
    // ElCodigo may rewrite the text it is given, so each call needs a variable of its own and not
    // a literal.
    QString desc = QStringLiteral("Nueva");
    EXPECT_EQ(cc.ElCodigo(QStringLiteral("V_TA_TipoArticulo"), desc), QString::fromLatin1(c.esperado)) << c.nombre;
    EXPECT_EQ(cc.Error(), QString()) << c.nombre;
    EXPECT_EQ(Columna(*db, "SELECT DESCRIPCION FROM V_TA_TIPOARTICULO WHERE IDTIPO = '" +
                               QString::fromLatin1(c.esperado) + "'"),
              QStringLiteral("Nueva"))
        << c.nombre;
  }
}

TEST(CodigosClasificacion, UnaDescripcionConocidaDaSuCodigoYNoCreaOtra) {
  auto db = AbreBaseArticulos("conocida.db");
  CodigosClasificacion cc(*db);
  // Both kinds of quote and the comma have to go from the text before it is searched or stored.
  QString a = QStringLiteral("Bebidas 'frías', \"sin\" alcohol");
  const QString codigo = cc.ElCodigo(QStringLiteral("v_ta_rubros"), a);
  EXPECT_EQ(codigo, QStringLiteral("1000"));
  EXPECT_EQ(a, QStringLiteral("Bebidas frías sin alcohol")) << "the caller's text is cleaned";
  // The accented Í must match í as well; folding only the plain letters would miss the row and
  // create a second one, which the count below would show.
  QString b = QStringLiteral("BEBIDAS FRÍAS SIN ALCOHOL");
  EXPECT_EQ(cc.ElCodigo(QStringLiteral("V_TA_RUBROS"), b), codigo) << "found ignoring case";
  EXPECT_EQ(Columna(*db, "SELECT COUNT(*) FROM V_TA_RUBROS"), QStringLiteral("1"));
}

// The steps build on one table: a blank description, then every digit and capital series full,
// then a key that clashes. In each refusal the empty code is the result to test, and Error() holds
// the reason.
TEST(CodigosClasificacion, SinDescripcionOSinSerieLibreNoGrabaYDicePorQue) {
  auto db = AbreBaseArticulos("sin.db");
  CodigosClasificacion cc(*db);
  QString vacia = QStringLiteral("   ");
  EXPECT_EQ(cc.ElCodigo(QStringLiteral("v_ta_unidad"), vacia), QString());
  EXPECT_TRUE(cc.Error().startsWith(QStringLiteral("Falta la descripción"))) << cc.Error().toStdString();
  QStringList todos;
  for (char c = '1'; c <= '9'; ++c) todos << QString(QChar(c)) + "999";
  // With 9 digit and 26 capital series closed, the next code can only come from the lowercase
  // letters.
  for (char c = 'A'; c <= 'Z'; ++c) todos << QString(QChar(c)) + "999";
  for (const QString& t : todos)
    ASSERT_TRUE(db->gCnn.EjecutaConParametros("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES (?, ?)",
                                              {Variant(t), Variant(t)}));
  QString otra = QStringLiteral("Docena");
  EXPECT_EQ(cc.ElCodigo(QStringLiteral("v_ta_unidad"), otra), QStringLiteral("a001")) << "the last series";
  // A code the database holds already (here "A001" and "a001" are one key): no row, and the reason.
  ASSERT_TRUE(db->gCnn.Execute("DELETE FROM V_TA_UNIDAD WHERE IDUNIDAD = 'a001'"));
  // The row 'a001' has been deleted, so that code is the candidate once more, and "A001" now
  // blocks its insertion. The attempts must stop at five instead of looping on the same clash.
  ASSERT_TRUE(db->gCnn.Execute("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('A001', 'ocupa')"));
  QString tercera = QStringLiteral("Caja");
  EXPECT_EQ(cc.ElCodigo(QStringLiteral("v_ta_unidad"), tercera), QString());
  EXPECT_EQ(cc.Error(), QStringLiteral("No se pudo obtener un código libre en V_TA_UNIDAD tras 5 intentos."));
  EXPECT_EQ(Columna(*db, "SELECT COUNT(*) FROM V_TA_UNIDAD WHERE DESCRIPCION = 'Caja'"), QStringLiteral("0"));
  QString marca = QStringLiteral("Marca");
  EXPECT_EQ(cc.ElCodigo(QStringLiteral("Marca"), marca), QString()) << "a kind outside the list";
}

// Colours and sizes are kept as keys in TA_CONFIGURACION, each kind with its own count, so the
// first size is 1 although two colours exist. The number is padded with blanks to 25 characters. "
// ROJO " and "ROJO" share one key because the text is trimmed, and a blank text stores nothing.
TEST(CodigosClasificacion, ColoresYTallesSeNumeranAparte) {
  auto db = AbreBaseArticulos("colores.db");
  CodigosClasificacion cc(*db);
  QString rojo = QStringLiteral(" ROJO "), azul = QStringLiteral("AZUL"), otroRojo = QStringLiteral("ROJO"),
          talle = QStringLiteral("XL"), blanco = QStringLiteral("  ");
  EXPECT_EQ(cc.ElCodigo("Color", rojo), QString(24, ' ') + "1");
  EXPECT_EQ(cc.ElCodigo("Color", azul), QString(24, ' ') + "2");
  EXPECT_EQ(cc.ElCodigo("color", otroRojo), QString(24, ' ') + "1");
  EXPECT_EQ(cc.ElCodigo("Talle", talle), QString(24, ' ') + "1");
  EXPECT_EQ(cc.ElCodigo("Talle", blanco), QString());
  EXPECT_EQ(Columna(*db, "SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE LIKE '%_ART_%' ORDER BY CLAVE"),
            QStringLiteral("COLOR_ART_AZUL|COLOR_ART_ROJO|TALLE_ART_XL"));
}

TEST(CodigosClasificacion, Sexo) {
  auto db = AbreBaseArticulos("sexo.db");
  CodigosClasificacion cc(*db);
  // The text is not trimmed here: " M" begins with a blank and falls to "U" like an unknown word,
  // while an empty text gives "F".
  for (auto [entrada, letra] : std::initializer_list<std::pair<const char*, const char*>>{
           {"masculino", "M"}, {"", "F"}, {"Derecha", "D"}, {"IZQUIERDO", "I"}, {" M", "U"}, {"otro", "U"}}) {
    QString v = QString::fromLatin1(entrada);
    EXPECT_EQ(cc.ElCodigo("Sexo", v), QString::fromLatin1(letra)) << entrada;
  }
}

}  // namespace

namespace {

// A family code takes two digits per level, so "0101" is the first child of "01". The text carries
// the levels from the top down, separated by character 0xFF, and missing levels are created on the
// way.
TEST(CodigosClasificacion, LasFamiliasSeNumeranPorNivelBajoSuPadre) {
  auto db = AbreBaseArticulos("familias.db");
  CodigosClasificacion cc(*db);
  const QChar sep(0xFF);
  QString v = QStringLiteral("BEBIDAS") + sep + QStringLiteral("GASEOSAS");
  EXPECT_EQ(cc.ElCodigo(QStringLiteral("v_ta_familias"), v), QStringLiteral("0101"));
  EXPECT_EQ(v, QStringLiteral("GASEOSAS")) << "the caller holds the last level";
  QString w = QStringLiteral("ALMACEN");
  EXPECT_EQ(cc.ElCodigo(QStringLiteral("V_TA_FAMILIAS"), w), QStringLiteral("02"));
  // A second-level family already under another parent is found there.
  QString x = QStringLiteral("ALMACEN") + sep + QStringLiteral("GASEOSAS");
  EXPECT_EQ(cc.ElCodigo(QStringLiteral("v_ta_familias"), x), QStringLiteral("0101"));
  QString y = QStringLiteral("BEBIDAS") + sep + QStringLiteral("JUGOS");
  // The parent is found by its description, and the new child takes the number after its last one:
  // 0101, then 0102.
  EXPECT_EQ(cc.ElCodigo(QStringLiteral("v_ta_familias"), y), QStringLiteral("0102"));
  EXPECT_EQ(Columna(*db, "SELECT IDFAMILIA || '=' || DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA"),
            QStringLiteral("01=BEBIDAS|0101=GASEOSAS|0102=JUGOS|02=ALMACEN"));
  // A parent with 99 children takes no hundredth: the code would read as the next level.
  for (int i = 3; i <= 99; ++i)
    ASSERT_TRUE(db->gCnn.EjecutaConParametros(
        "INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES (?, ?)",
        {Variant(QStringLiteral("01%1").arg(i, 2, 10, QLatin1Char('0'))), Variant(QStringLiteral("HIJA %1").arg(i))}));
  // Numbers 3 to 99 were added to 0101 and 0102, which already existed. One more would be 01100,
  // five digits where two per level are expected.
  QString z = QStringLiteral("BEBIDAS") + sep + QStringLiteral("AGUAS");
  EXPECT_EQ(cc.ElCodigo(QStringLiteral("v_ta_familias"), z), QString());
  EXPECT_EQ(cc.Error(), QStringLiteral("No hay más lugar para familias bajo 01."));
  QString vacio = QStringLiteral(" ") + sep + QStringLiteral(" ");
  EXPECT_EQ(cc.ElCodigo(QStringLiteral("v_ta_familias"), vacio), QString());
}

}  // namespace
