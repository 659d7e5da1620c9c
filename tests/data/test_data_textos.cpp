// SQL literals, statement builders and text rewrites: pure text in, text out.
#include "data/db_dll.h"
#include "data/textosql.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// tipo chooses the form of the literal: "@" gives a bare number, and the other types give quoted
// text.
struct CasoLiteral {
  Variant valor;
  const char* tipo;
  const char* esperado;
};

// Random texts over an alphabet, shorter than a bound, the same series for a seed (a failure names its text).
class TextosAlAzar {
public:
  // The bound and the alphabet's size are both used as divisors, so neither may be zero.
  TextosAlAzar(QString alfabeto, int largoTope, quint32 semilla)
      : alfabeto_(std::move(alfabeto)), tope_(largoTope), semilla_(semilla) {}
  // The length comes from the current seed and each character from a further step of it. With seed
  // 12345 and bound 24 the first text has 12345 % 24 = 9 characters. The unsigned arithmetic
  // wraps, which is well defined and keeps the series the same everywhere.
  QString Siguiente() {
    QString t;
    const int largo = int(semilla_ % quint32(tope_));
    for (int k = 0; k < largo; ++k) {
      semilla_ = semilla_ * 1103515245u + 12345u;
      // The high half of the seed picks the character, since the low bits of such a generator
      // repeat after very few steps.
      t += alfabeto_[int((semilla_ >> 16) % quint32(alfabeto_.size()))];
    }
    // This extra step is needed for a length of 0: the loop would not move the seed, and each
    // later text would be empty too.
    semilla_ = semilla_ * 1103515245u + 12345u;
    return t;
  }

private:
  QString alfabeto_;
  int tope_;
  quint32 semilla_;
};

TEST(SQLValue, LiteralesDeCadaTipo) {
  // Two apostrophes become six: each is doubled and the pair of quotes goes around them. As
  // numbers, a decimal comma turns into a point, "12abc" keeps its leading 12, and blank or null
  // values give 0. The raw Currency value counts ten-thousandths, so 12345678 is 1234.5678. A date
  // without a time gets no time part.
  const CasoLiteral casos[] = {
      {Variant("O'Brien"), "'", "'O''Brien'"},
      {Variant("''"), "'", "''''''"},
      {Variant(""), "'", "''"},
      {Variant::Null(), "'", "NULL"},
      {Variant::Null(), "@", "0"},
      {Variant(""), "@", "0"},
      {Variant("  "), "@", "0"},
      {Variant("1234.5"), "@", "1234.5"},
      {Variant("-0,25"), "@", "-0.25"},
      {Variant("12abc"), "@", "12"},
      {Variant("abc"), "@", "0"},
      {Variant(Currency::DesdeCrudo(12345678)), "@", "1234.5678"},
      {Variant(2.5), "@", "2.5"},
      {Variant(int32_t(-7)), "@", "-7"},
      {Variant(true), "@", "1"},
      {Variant(QDate(2026, 3, 12)), "'", "'12/03/2026'"},
      {Variant(QDateTime(QDate(2026, 3, 12), QTime(14, 5, 9))), "'", "'12/03/2026 14:05:09'"},
      // Any other type but "@" quotes.
      {Variant("x'y"), "", "'x''y'"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(DB_Dll::SQLValue(c.valor, QString::fromUtf8(c.tipo)), QString::fromUtf8(c.esperado))
        << c.valor.ToString().toStdString() << " tipo " << c.tipo;
}

TEST(MarcaAdmin, SeQuitaFueraDeLiterales) {
  // The doubled apostrophe in 'it''s @admin_' does not end the literal, so the marker after it
  // must stay, while the one after the closing quote goes.
  const std::pair<const char*, const char*> casos[] = {
      {"SELECT * FROM @Admin_V_TA_CAJAS", "SELECT * FROM V_TA_CAJAS"},
      {"SELECT * FROM @ADMIN_MV_ASIENTOS a JOIN @admin_MA_CUENTAS c ON 1=1",
       "SELECT * FROM MV_ASIENTOS a JOIN MA_CUENTAS c ON 1=1"},
      {"UPDATE T SET X = '@Admin_no se toca'", "UPDATE T SET X = '@Admin_no se toca'"},
      {"SELECT 'it''s @admin_' , @Admin_T", "SELECT 'it''s @admin_' , T"},
  };
  for (const auto& [entrada, salida] : casos)
    EXPECT_EQ(DB_Dll::QuitaMarcaAdmin(QString::fromUtf8(entrada)), QString::fromUtf8(salida)) << entrada;
}

// A condition passed to the table helpers gets its own WHERE only when its code has none: the word counts outside
// literals and names, whole, in any case.
TEST(PalabraEnElCodigo, SoloFueraDeLiteralesYEntera) {
  // Underscore and @ count as part of a word, so WHERE_X and @WHERE are other words. The word
  // searched for may itself be in lower case.
  const struct {
    const char *sql, *palabra;
    bool esta;
  } casos[] = {
      {"CODIGO='1' AND X=2", "WHERE", false}, {"WHERE CODIGO='1'", "WHERE", true},
      {"  where codigo = 1", "WHERE", true},  {"CODIGO='WHERE'", "WHERE", false},
      {"[WHERE] = 1", "WHERE", false},        {"NOWHERE = 1", "WHERE", false},
      {"WHERE_X = 1", "WHERE", false},        {"A=1 Where B=2", "where", true},
      {"@WHERE = 1", "WHERE", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(CodigoContienePalabra(QString::fromUtf8(c.sql), QString::fromUtf8(c.palabra)), c.esta) << c.sql;
}

// The identifiers a rewrite sees, against the rule written as an expression, over texts of the characters that
// matter (quotes and brackets make literals and names the rewrite leaves alone).
TEST(Identificadores, LosMismosQueLaRegla) {
  // The lookbehind stops a match from starting inside a longer run: in "9a" the letter follows a
  // digit and in "@T1" the name follows an @, so neither gives an identifier. Only ASCII letters
  // count, so in "éa" the match is "a".
  static const QRegularExpression regla(QStringLiteral("(?<![A-Za-z0-9_@#$])[A-Za-z_][A-Za-z0-9_$#]*"));
  const auto esperado = [](const QString& sql) {
    // The rule is applied to one code piece at a time, so it cannot see what came before a
    // literal: in 'x'a the name "a" begins its own piece and is marked.
    return ReescribeCodigo(sql, [](const QString& codigo) {
      QString out;
      qsizetype desde = 0;
      for (auto it = regla.globalMatch(codigo); it.hasNext();) {
        const auto m = it.next();
        // Copies the text between the previous match and this one, then the marked name; the tail
        // after the last match is added on return.
        out += codigo.mid(desde, m.capturedStart() - desde) + QStringLiteral("<") + m.captured() + QStringLiteral(">");
        desde = m.capturedEnd();
      }
      return out + codigo.mid(desde);
    });
  };
  const auto marca = [](QStringView id) -> std::optional<QString> {
    return QStringLiteral("<") + id.toString() + u'>';
  };
  const QString alfabeto = QStringLiteral("aZ_9$#@ .,'[]()\"é-");
  TextosAlAzar textos(alfabeto, 24, 12345);
  for (int caso = 0; caso < 3000; ++caso) {
    const QString sql = textos.Siguiente();
    // Each name comes back between angle brackets, so a name missed, cut short or wrongly taken
    // shows up as a different text.
    ASSERT_EQ(ReemplazaIdentificadores(sql, marca), esperado(sql)) << sql.toStdString();
  }
  // Only the names the rewrite changes are touched.
  EXPECT_EQ(ReemplazaIdentificadores(QStringLiteral("SELECT a FROM T1 JOIN @T1 ON x#T1=1"),
                                     [](QStringView id) -> std::optional<QString> {
                                       // Returning nullopt leaves a name as it was. "@T1" is never
                                       // offered, and "x#T1" is offered whole because # may
                                       // continue a name, so only the plain T1 changes.
                                       if (id == u"T1") return QStringLiteral("SS_T1");
                                       return std::nullopt;
                                     }),
            QStringLiteral("SELECT a FROM SS_T1 JOIN @T1 ON x#T1=1"));
}

// A statement's pieces, read character by character as the rules say: the reference for the reader that cuts
// them by position.
QList<TrozoSQL> TrozosDeReferencia(const QString& sql) {
  QList<TrozoSQL> r;
  QString actual;
  TrozoSQL::Clase clase = TrozoSQL::Codigo;
  // Closes the piece in progress. Empty pieces are not stored, so two literals in a row have no
  // empty code piece between them, and the class falls back to code.
  const auto cierra = [&] {
    if (!actual.isEmpty()) r.append(TrozoSQL{clase, actual});
    actual.clear();
    clase = TrozoSQL::Codigo;
  };
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    if (c != u'\'' && c != u'[' && c != u'"') {
      actual += c;
      continue;
    }
    cierra();
    clase = c == u'\'' ? TrozoSQL::Literal : TrozoSQL::Nombre;
    // A bracketed name ends with the other bracket; apostrophes and double quotes end with
    // themselves.
    const QChar fin = c == u'[' ? u']' : c;
    actual += c;
    // Without a closing character the loop runs to the end of the text, and the rest belongs to
    // the open literal or name.
    while (++i < sql.size()) {
      actual += sql[i];
      if (sql[i] != fin) continue;
      // Only in a literal does a doubled closing character count as content: 'it''s' is one piece.
      // In names the first closing character ends the piece, so [a]]b is the name [a] followed by
      // the code ]b.
      if (c == u'\'' && i + 1 < sql.size() && sql[i + 1] == u'\'') {
        actual += sql[++i];
        continue;
      }
      break;
    }
    cierra();
  }
  cierra();
  return r;
}

TEST(TrozosSQL, CortadosPorPosicionComoLosLeeLaRegla) {
  const QString alfabeto = QStringLiteral("a'[]\" x;");
  TextosAlAzar textos(alfabeto, 16, 11);
  for (int caso = 0; caso < 5000; ++caso) {
    const QString sql = textos.Siguiente();
    const QList<TrozoSQL> trozos = TrozosSQL(sql), esperados = TrozosDeReferencia(sql);
    // The sizes are compared with ASSERT first, as the loop below indexes both lists with the same
    // position.
    ASSERT_EQ(trozos.size(), esperados.size()) << sql.toStdString();
    for (qsizetype i = 0; i < trozos.size(); ++i) {
      ASSERT_EQ(trozos[i].clase, esperados[i].clase) << sql.toStdString() << " #" << i;
      ASSERT_EQ(trozos[i].texto, esperados[i].texto) << sql.toStdString() << " #" << i;
    }
    // Joining must give back the exact input, unclosed quotes included: no character may be lost
    // between pieces.
    ASSERT_EQ(UneTrozos(trozos), sql);
    // A rewrite that changes nothing gives the text back; one that changes a piece, the pieces joined again.
    ASSERT_EQ(ReescribeCodigo(sql, [](const QString& c) { return c; }), sql);
    QString mayus;
    // Only code is put in upper case, built from the reference pieces so that the expectation does
    // not rest on the reader under test.
    for (const TrozoSQL& t : esperados) mayus += t.clase == TrozoSQL::Codigo ? t.texto.toUpper() : t.texto;
    ASSERT_EQ(ReescribeCodigo(sql, [](const QString& c) { return c.toUpper(); }), mayus);
  }
}

// The quick case-blind search answers as Qt's own, over random texts with the characters that fold to plain
// letters (long s, Kelvin sign), accented ones and marks.
TEST(IndiceSinCaso, ComoQt) {
  const QString alfabeto = QStringLiteral("aAsSkK_@ \u017F\u212A\u00E9\u00C9\u0130iI1");
  // The list includes the empty word and one longer than many of the texts, whose M is not in the
  // alphabet. The starts tried are 0, 2, which can lie past the end of a short text, and -3, which
  // counts from the end.
  const QStringList palabras{"s", "SK", "as_", "kA", "@ADMIN_", "i", "", "MA_CUENTAS", "\u00E9s"};
  TextosAlAzar textos(alfabeto, 14, 7);
  for (int caso = 0; caso < 3000; ++caso) {
    const QString texto = textos.Siguiente();
    for (const QString& p : palabras)
      for (qsizetype desde : {qsizetype(0), qsizetype(2), qsizetype(-3)})
        ASSERT_EQ(IndiceSinCaso(texto, p, desde), texto.indexOf(p, desde, Qt::CaseInsensitive))
            << texto.toStdString() << " / " << p.toStdString() << " / " << desde;
  }
  EXPECT_TRUE(ContieneSinCaso(u"select * from ma_cuentas", u"MA_CUENTAS"));
  // One letter short of the word: a search that stopped comparing too early would answer true.
  EXPECT_FALSE(ContieneSinCaso(u"select * from ma_cuenta", u"MA_CUENTAS"));
}

TEST(MarcaAdmin, PrefijoDeUnaBaseAparte) {
  // The prefix is shared state read by QuitaMarcaAdmin, and the other test of the marker expects
  // it to be empty. It is cleared at the end, and the check between is an EXPECT so that a failure
  // does not skip the clearing.
  ConfiguracionDatosSesion().PrefijoBaseAdmin = QStringLiteral("ADMIN.dbo.");
  EXPECT_EQ(DB_Dll::QuitaMarcaAdmin(QStringLiteral("SELECT * FROM @ADMIN_V_TA_CAJAS WHERE X = '@admin_'")),
            QStringLiteral("SELECT * FROM ADMIN.dbo.V_TA_CAJAS WHERE X = '@admin_'"));
  ConfiguracionDatosSesion().PrefijoBaseAdmin.clear();
}

TEST(Oracle, TraduccionDelDialecto) {
  // TOP becomes a ROWNUM condition on an outer query, the form Oracle needs when rows are sorted,
  // because it numbers them before ORDER BY. GETDATE() loses its parentheses, bracketed names get
  // double quotes, and literals keep even text that looks like a function or a hint.
  const std::pair<const char*, const char*> casos[] = {
      {"SELECT TOP 1 * FROM MA_CUENTAS with(nolock) WHERE CODIGO = '1'",
       "SELECT * FROM (SELECT * FROM MA_CUENTAS WHERE CODIGO = '1') WHERE ROWNUM <= 1"},
      {"SELECT ISNULL(A, 0), LEN(B), SUBSTRING(C, 1, 2), GETDATE() FROM T WITH (NOLOCK)",
       "SELECT NVL(A, 0), LENGTH(B), SUBSTR(C, 1, 2), SYSDATE FROM T"},
      {"SELECT [NUMERO ASIENTO] FROM T WHERE X = 'LEN(no) with(nolock)'",
       "SELECT \"NUMERO ASIENTO\" FROM T WHERE X = 'LEN(no) with(nolock)'"},
  };
  for (const auto& [entrada, salida] : casos)
    EXPECT_EQ(DB_Dll::TraduceOracle(QString::fromUtf8(entrada)), QString::fromUtf8(salida)) << entrada;
}

TEST(ArmaSentencia, InsertYUpdateSobreLaLista) {
  ListaDeSentencias lista;
  ASSERT_EQ(lista.size(), 1);
  // The pairs are shared between AgregaCampo and its callers, so whatever an earlier test left is
  // dropped first.
  ParesCampoValor().clear();
  QString nombre = QStringLiteral("D'Amico");
  AgregaCampo(QStringLiteral("NOMBRE"), nombre, QStringLiteral("'"), true);
  EXPECT_EQ(nombre, QStringLiteral("DAmico"));  // the caller's variable loses the apostrophe too
  AgregaCampo(QStringLiteral("IMPORTE"), Variant("1234,50"), QStringLiteral("@"));
  // The text "null", like a real null, gives a bare NULL even in a quoted field.
  AgregaCampo(QStringLiteral("OBS"), Variant("null"), QStringLiteral("'"));
  AgregaCampo(QStringLiteral("FECHA"), Variant::Null(), QStringLiteral("'"));
  // The statement is returned and also stored in the list's last, empty entry, after which a new
  // empty entry is added: the size goes from 1 to 2. The pairs are used up by the call.
  const QString ins = ArmaSentenciaSQL(ParesCampoValor(), lista, QStringLiteral("MV_X"));
  EXPECT_EQ(ins, QStringLiteral("INSERT INTO MV_X (NOMBRE,IMPORTE,OBS,FECHA) VALUES ('DAmico',1234.5,NULL,NULL)"));
  EXPECT_TRUE(ParesCampoValor().isEmpty());
  ASSERT_EQ(lista.size(), 2);
  EXPECT_EQ(lista[0], ins);
  EXPECT_TRUE(lista[1].isEmpty());

  // True goes with the first field of each statement. The next field names no type and comes out
  // quoted, as 'x'.
  AgregaCampo(QStringLiteral("A"), Variant("1"), QStringLiteral("@"), true);
  AgregaCampo(QStringLiteral("B"), Variant("x"));
  // A lower-case "where" must not get a second WHERE in front.
  const QString upd = ArmaSentenciaSQL(ParesCampoValor(), lista, QStringLiteral("T"), true,
                                       QStringLiteral(" where idcontacto = 5"), true);
  EXPECT_EQ(upd, QStringLiteral("UPDATE T SET A = 1,B = 'x'  where idcontacto = 5"));
  EXPECT_EQ(ParesCampoValor().size(), 2);  // kept
  // The same pairs serve again because the call before kept them. This condition has no WHERE of
  // its own, so one is added, and the list reaches 2 + 1 + 1 = 4 entries.
  const QString upd2 = ArmaSentenciaSQL(ParesCampoValor(), lista, QStringLiteral("T"), true, QStringLiteral("ID = 5"));
  EXPECT_EQ(upd2, QStringLiteral("UPDATE T SET A = 1,B = 'x'  WHERE ID = 5"));
  EXPECT_EQ(lista.size(), 4);

  // An update without a condition would change every row: refused.
  AgregaCampo(QStringLiteral("A"), Variant("1"), QStringLiteral("@"), true);
  try {
    ArmaSentenciaSQL(ParesCampoValor(), lista, QStringLiteral("T"), true, QStringLiteral("  "));
    FAIL() << "an UPDATE without WHERE was built";
  } catch (const Err& e) {
    EXPECT_EQ(e.Number, 5);
  }
  // The refusal comes before the list is touched, so no half-built statement remains to be run
  // with the batch.
  EXPECT_EQ(lista.size(), 4);
}

TEST(ArmaSentencia, CamposYValoresYLote) {
  ListaParesCampoValor pares{{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("B"), QStringLiteral("'x'")}};
  QString t = QStringLiteral("INSERT INTO AUX_MV_CPTE ");
  // The text is extended in place: the caller supplies the start of the statement, and the field
  // and value lists are added to it in the same order.
  ArmaCamposYValores(t, pares, true);
  EXPECT_EQ(t, QStringLiteral("INSERT INTO AUX_MV_CPTE (A,B) VALUES (1,'x')"));
  EXPECT_TRUE(pares.isEmpty());

  ListaDeSentencias lista;
  lista[0] = QStringLiteral("INSERT 1");
  // The list now has four entries but only two statements: blank entries are left out of the batch
  // and add no line of their own.
  lista << QStringLiteral("   ") << QStringLiteral("INSERT 2") << QString();
  EXPECT_EQ(TextoDelLote(lista), QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT 1\rINSERT 2\r"));
  EXPECT_FALSE(lista.EstaVacia());
  ListaDeSentencias vacia;
  // Entries holding only blanks do not count as statements, so this list of two entries is still
  // empty.
  vacia << QStringLiteral("  ");
  EXPECT_TRUE(vacia.EstaVacia());
}

TEST(ValorBooleano, TextosYDefecto) {
  struct Caso {
    const char* texto;
    bool defecto;
    bool esperado;
  };
  // An unknown word such as "quizas" takes the default, whereas an empty text is false even when
  // the default is true.
  const Caso casos[] = {
      {"FALSE", true, false},   {"falso", true, false}, {"0", true, false},         {"No", true, false},
      {"n", true, false},       {"TRUE", false, true},  {"Verdadero", false, true}, {"-1", false, true},
      {"1", false, true},       {"si", false, true},    {"S", false, true},         {"quizas", true, true},
      {"quizas", false, false}, {"", true, false},
  };
  for (const auto& c : casos) EXPECT_EQ(ValorBooleano(QString::fromUtf8(c.texto), c.defecto), c.esperado) << c.texto;
  // The empty text is also rewritten in the caller's variable, which is why a named variable is
  // passed here.
  QString vacio;
  ValorBooleano(vacio, true);
  EXPECT_EQ(vacio, QStringLiteral("0"));
}

TEST(Utilidades, FormatoYArchivos) {
  EXPECT_EQ(FormatoFechaHora(), QStringLiteral("dd/mm/yy hh:mm"));
  // The same "mm" means the month after the day and the minutes after the hour: 12 in the date, 07
  // in the time.
  EXPECT_EQ(Format(Variant(QDateTime(QDate(2026, 12, 26), QTime(9, 7))), FormatoFechaHora()),
            QStringLiteral("26/12/26 09:07"));
  QTemporaryDir temporal;
  ASSERT_TRUE(temporal.isValid());
  const QString dir = temporal.path();
  const QString archivo = dir + QStringLiteral("/existe.txt");
  QFile f(archivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  // Closed before the checks so that the file is complete on disk when it is looked up.
  f.close();
  EXPECT_TRUE(ExisteArchivoSinComillas(u'"' + archivo + u'"'));
  EXPECT_FALSE(ExisteArchivoSinComillas(archivo + QStringLiteral(".no")));
  // The folder exists, but only a file counts; an empty name is false as well.
  EXPECT_FALSE(ExisteArchivoSinComillas(dir));
  EXPECT_FALSE(ExisteArchivoSinComillas(QString()));
}

TEST(TextoConexion, CadaProveedor) {
  DB_Dll db;
  // What follows "sqlite:" is the folder, and the file is the database name with .db added.
  db.gServidor = QStringLiteral("sqlite:/datos");
  db.gDBName = QStringLiteral("EMPRESA");
  EXPECT_EQ(db.ArmaTextoConexion(), QStringLiteral("Data Source=/datos/EMPRESA.db;Database=EMPRESA"));
  // The database name cannot lead the file out of its folder.
  db.gDBName = QStringLiteral("../etc/x");
  QString motivo;
  // An empty text means that no connection can be built; the reason comes back through the
  // optional pointer.
  EXPECT_TRUE(db.ArmaTextoConexion(&motivo).isEmpty());
  EXPECT_FALSE(motivo.isEmpty());

  // The instance name stays within SERVER, while the number after the comma moves to a PORT key.
  db.gServidor = QStringLiteral("srv01\\SQL2019,1433");
  db.gDBName = QStringLiteral("EMPRESA");
  db.gUsuario = QStringLiteral("sa");
  // The value is wrapped in braces because of its semicolon, and its own closing brace is doubled:
  // x} ends as x}} plus the brace that closes the value.
  db.gUserPassWord = QStringLiteral("a;DRIVER=x}");
  const QString t = db.ArmaTextoConexion();
  // A password with ";" cannot add keys of its own to the connection text.
  EXPECT_EQ(t, QStringLiteral("DRIVER={FreeTDS};SERVER=srv01\\SQL2019;PORT=1433;Database=EMPRESA;UID=sa;"
                              "PWD={a;DRIVER=x}}};Connect Timeout=5"));
  // The hiding must follow the braces: stopping at the first semicolon would leave the rest of the
  // password visible.
  EXPECT_EQ(OcultaClaves(t).contains(QStringLiteral("DRIVER=x")), false);

  // The same object goes on, so database and user keep their values. The password "p" has no
  // special characters and is written without braces.
  db.gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
  db.gServidor = QStringLiteral("ora1");
  db.gUserPassWord = QStringLiteral("p");
  EXPECT_TRUE(db.EsOracle());
  EXPECT_EQ(db.ArmaTextoConexion(),
            QStringLiteral("DRIVER={Oracle};DBQ=ora1;Database=EMPRESA;UID=sa;PWD=p;Connect Timeout=5"));

  db.gProveedor = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
  EXPECT_TRUE(db.ArmaTextoConexion(&motivo).isEmpty());
  // motivo still held the earlier reason before this call, so the check looks for the provider's
  // name and not merely for some text.
  EXPECT_TRUE(motivo.contains(QStringLiteral("Microsoft.Jet.OLEDB.4.0")));
}

}  // namespace
