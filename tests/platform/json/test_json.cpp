// The reader against the answers it meets: standard JSON, the lenient forms, and broken or hostile texts.
#include "platform/err/err.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

namespace {

// A compact picture of a value, so that a case is one line: {k:v,...}, [a,...], "text", numbers, true,
// false, null, and <> for the empty value.
QString Forma(const ValorJson& v) {
  // Calls itself for the elements of lists and dictionaries, so one string shows the whole tree.
  // Texts and keys are written as they are, without escaping: {a:b:1} is the key a:b with the
  // value 1.
  switch (v.TipoValor()) {
    case ValorJson::Tipo::Vacio:
      return QStringLiteral("<>");
    case ValorJson::Tipo::Nulo:
      return QStringLiteral("null");
    case ValorJson::Tipo::Booleano:
      return v.ABooleano() ? QStringLiteral("true") : QStringLiteral("false");
    case ValorJson::Tipo::Numero:
      return v.ANumero().ATexto();
    case ValorJson::Tipo::Texto:
      return QLatin1Char('"') + v.ATexto() + QLatin1Char('"');
    case ValorJson::Tipo::Lista: {
      QStringList e;
      // Elemento counts from 1, so the loop includes Cuenta itself.
      for (qsizetype i = 1; i <= v.Cuenta(); ++i) e << Forma(v.Elemento(i));
      return QLatin1Char('[') + e.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case ValorJson::Tipo::Diccionario: {
      QStringList e;
      // Members are printed in the order Claves gives them, which is how the case with z, a, m can
      // check that arrival order is kept.
      for (const QString& k : v.Claves()) e << k + QLatin1Char(':') + Forma(v[k]);
      return QLatin1Char('{') + e.join(QLatin1Char(',')) + QLatin1Char('}');
    }
  }
  // Reached only by a Tipo value that has no case above, since those cases all return.
  return {};
}

// nombre goes into the generated test name, so two cases may not share one and it has to stay
// within letters, digits and underscores.
struct Caso {
  const char* nombre;
  QString texto;
  QString forma;
  QString errores;  // empty: none expected; otherwise the whole error text without the CR LF
};

class Lectura : public ::testing::TestWithParam<Caso> {};

TEST_P(Lectura, DaElValorYLosMensajes) {
  const Caso& c = GetParam();
  // ErroresJson speaks of the latest read, so it must be checked before anything else is parsed.
  // Forma only walks the value and leaves the messages alone.
  const ValorJson v = Json::InterpretaJson(c.texto);
  EXPECT_EQ(Forma(v), c.forma);
  // In errores a | stands between messages. The text "A|B" becomes A, CR LF, B, CR LF, because the
  // reader ends the last message with a line break too. An expected message therefore cannot
  // contain a | of its own.
  QString esperado = c.errores;
  if (!esperado.isEmpty())
    esperado = esperado.split(QLatin1Char('|')).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  EXPECT_EQ(Json::ErroresJson(), esperado);
}

// Positions in the messages count from 1: in {"a":tru} the word starts at the sixth character.
// Several forms pin down what is kept after an error. A repeated key stops the object, so b is
// missing from {a:1}. In {"a":1,} the closing brace after the comma is read as a key, which leaves
// an empty member and a missing brace. A number cut off by the end of the text is not kept: [1,2
// gives [1,<>].
const Caso kCasos[] = {
    // Standard forms.
    {"objeto_vacio", u"{}"_qs, u"{}"_qs, {}},
    {"lista_vacia", u"[]"_qs, u"[]"_qs, {}},
    {"anidado", u"{\"a\":[1,{\"b\":null}],\"c\":true,\"d\":false}"_qs, u"{a:[1,{b:null}],c:true,d:false}"_qs, {}},
    {"orden_de_llegada", u"{\"z\":1,\"a\":2,\"m\":3}"_qs, u"{z:1,a:2,m:3}"_qs, {}},
    {"claves_distinguen_mayusculas", u"{\"a\":1,\"A\":2}"_qs, u"{a:1,A:2}"_qs, {}},
    // Blanks and comments.
    {"blancos_delante", u" \r\n\t[ 1 , 2 ]"_qs, u"[1,2]"_qs, {}},
    {"comentario_de_linea", u"// respuesta\n{\"a\":1}"_qs, u"{a:1}"_qs, {}},
    {"comentario_de_bloque", u"/* uno\n dos */{\"a\":1}"_qs, u"{a:1}"_qs, {}},
    {"comentario_entre_miembros", u"{\"a\":1 /* x */ ,\"b\":2 // y\n}"_qs, u"{a:1,b:2}"_qs, {}},
    {"parentesis_como_blancos", u"({\"a\":(1)})"_qs, u"{a:1}"_qs, {}},
    // Lenient forms.
    {"sin_comas", u"{\"a\":1 \"b\":2}"_qs, u"{a:1,b:2}"_qs, {}},
    {"comillas_simples", u"{'a':'x y'}"_qs, u"{a:\"x y\"}"_qs, {}},
    {"clave_sin_comillas", u"{a:1,bc:'z'}"_qs, u"{a:1,bc:\"z\"}"_qs, {}},
    {"clave_con_blanco", u"{\"first name\":\"Ana\"}"_qs, u"{firstname:\"Ana\"}"_qs, {}},
    {"dos_puntos_en_clave", u"{\"a:b\":1}"_qs, u"{a:b:1}"_qs, {}},
    {"barra_en_clave", u"{\"a\\n\":1}"_qs, u"{a\\n:1}"_qs, {}},
    // Strings and escapes.
    {"escapes", u"[\"\\\"\\\\\\/\\'\\b\\f\\n\\r\\t\"]"_qs, u"[\"\"\\/'\b\f\n\r\t\"]"_qs, {}},
    {"unicode", u"[\"caf\\u00e9\"]"_qs, u"[\"café\"]"_qs, {}},
    {"par_sustituto", u"[\"\\ud83d\\ude00\"]"_qs, u"[\"😀\"]"_qs, {}},
    {"unicode_incompleto", u"[\"\\u4zzz!\"]"_qs, u"[\"\u0004!\"]"_qs, {}},
    {"escape_desconocido", u"[\"\\q\\N\"]"_qs, u"[\"qN\"]"_qs, {}},
    {"comilla_ajena_dentro", u"['di \"hola\"']"_qs, u"[\"di \"hola\"\"]"_qs, {}},
    {"texto_abierto_al_final", u"{\"a\":\"sin cerrar"_qs, u"{a:\"sin cerrar\"}"_qs,
     u"Missing '}': {\"a\":\"sin cerrar"_qs},
    {"barra_al_final", u"[\"x\\"_qs, u"[\"x\"]"_qs, u"Missing ']': [\"x\\"_qs},
    // Numbers.
    {"decimal_con_punto", u"[12.5]"_qs, u"[12.5]"_qs, {}},
    {"exponente", u"[1e3,1E+3,25e-1,-0.5]"_qs, u"[1000,1000,2.5,-0.5]"_qs, {}},
    {"veintiocho_decimales", u"[0.1234567890123456789012345678]"_qs, u"[0.1234567890123456789012345678]"_qs, {}},
    {"demasiados_decimales_se_redondean", u"[1.00000000000000000000000000005]"_qs, u"[1]"_qs, {}},
    {"signo_entre_digitos", u"{\"a\":1-2}"_qs, u"{}"_qs, u"No coinciden los tipos: a"_qs},
    {"numero_enorme", u"{\"a\":1e40}"_qs, u"{}"_qs, u"Desbordamiento: a"_qs},
    {"numero_hasta_el_final", u"[1,2"_qs, u"[1,<>]"_qs, u"Missing ']': [1,2"_qs},
    {"elemento_no_numero", u"[1,x]"_qs, u"[1]"_qs, u"No coinciden los tipos: x]"_qs},
    // Members and keys.
    {"clave_repetida", u"{\"a\":1,\"a\":2,\"b\":3}"_qs, u"{a:1}"_qs,
     u"Esta clave ya está asociada a un elemento de esta colección: a"_qs},
    {"coma_antes_de_llave", u"{\"a\":1,}"_qs, u"{a:1,}:<>}"_qs, u"Missing '}': {\"a\":1,}"_qs},
    {"clave_sin_dos_puntos", u"{\"a\" 1}"_qs, u"{a:1}"_qs, u"Invalid Key at position 6 : a"_qs},
    {"booleano_invalido", u"{\"a\":tru}"_qs, u"{a:false,tru}:<>}"_qs,
     u"Invalid Boolean at position 6 : tru}|Missing '}': {\"a\":tru}"_qs},
    {"nulo_invalido", u"{\"a\":nul,\"b\":1}"_qs, u"{a:<>,nul,b:1}"_qs,
     u"Invalid null value at position 6 : nul,\"b\":1}"_qs},
    // A word that is no value inside a list would otherwise be read again for ever.
    {"palabra_en_lista", u"[tx]"_qs, u"[false]"_qs, u"Invalid Boolean at position 2 : tx]"_qs},
    // Not JSON at all.
    {"texto_vacio", u""_qs, u"<>"_qs, u"Invalid JSON"_qs},
    {"solo_blancos", u"  \n "_qs, u"<>"_qs, u"Invalid JSON"_qs},
    {"empieza_con_comilla", u"\"a\""_qs, u"<>"_qs, u"Invalid JSON"_qs},
    {"empieza_con_digito", u"12"_qs, u"<>"_qs, u"Invalid JSON"_qs},
    {"empieza_con_letra", u"hola"_qs, u"<>"_qs, u"Invalid JSON"_qs},
    // Truncated answers keep what was read and say so.
    {"cortado_en_clave", u"{\"a\":1,\"b"_qs, u"{a:1,b:<>}"_qs, u"Missing '}': {\"a\":1,\"b"_qs},
    {"cortado_anidado", u"{\"a\":[1,{\"b\":2"_qs, u"{a:[1,{b:<>}]}"_qs,
     u"Missing '}': {\"a\":[1,{\"b\":2|Missing ']': {\"a\":[1,{\"b\":2|Missing '}': {\"a\":[1,{\"b\":2"_qs},
};

// The lambda names each instance after its case, so a failure shows up as
// Json/Lectura.DaElValorYLosMensajes/objeto_vacio and not under a bare index.
INSTANTIATE_TEST_SUITE_P(Json, Lectura, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

TEST(Json, UnaSegundaLecturaVaciaLosMensajes) {
  // The first read has to leave messages, or the second could pass without having cleared
  // anything.
  Json::InterpretaJson(u"nada"_qs);
  ASSERT_FALSE(Json::ErroresJson().isEmpty());
  Json::InterpretaJson(u"{}"_qs);
  EXPECT_TRUE(Json::ErroresJson().isEmpty());
}

TEST(Json, UnaClaveQueFaltaSeLeeVaciaYUsarlaComoObjetoFalla) {
  const ValorJson v = Json::InterpretaJson(u"{\"a\":{\"b\":[10,20]}}"_qs);
  EXPECT_TRUE(v["x"].EsVacio());
  EXPECT_EQ(v["a"]["b"].Cuenta(), 2);
  EXPECT_EQ(v["a"]["b"].Elemento(2).ATexto(), u"20"_qs);
  // Asking a dictionary for an absent key quietly gives an empty value; the failure comes one step
  // later, when that empty value is itself asked for a member.
  try {
    (void)v["x"]["y"];
    FAIL() << "expected error 424";
  } catch (const Err& e) {
    EXPECT_EQ(e.Number, 424);
  }
  // The list holds two elements, so 3 is the first index past its end.
  try {
    (void)v["a"]["b"].Elemento(3);
    FAIL() << "expected error 9";
  } catch (const Err& e) {
    EXPECT_EQ(e.Number, 9);
  }
}

TEST(Json, ElAnidamientoProfundoSeCortaSinDesbordarLaPila) {
  // One unclosed bracket per level. The 257th is the first one refused, and since each bracket is
  // one character its position is 257 as well. The outer list is still returned.
  const QString profundo = QString(100000, QLatin1Char('['));
  const ValorJson v = Json::InterpretaJson(profundo);
  ASSERT_TRUE(v.EsLista());
  EXPECT_TRUE(Json::ErroresJson().startsWith(u"Invalid Array at position 257 : más de 256 niveles anidados\r\n"_qs))
      << qPrintable(Json::ErroresJson());
  // 256 levels are read whole.
  const QString justo = QString(256, QLatin1Char('[')) + QString(256, QLatin1Char(']'));
  // Exactly at the limit and properly closed, so no message may remain, neither from this text nor
  // from the read before it.
  Json::InterpretaJson(justo);
  EXPECT_TRUE(Json::ErroresJson().isEmpty()) << qPrintable(Json::ErroresJson());
  // Every brace becomes {a: so that 300 objects nest as values of one another; the depth limit has
  // to count objects as it counts lists.
  const QString objetos = QString(300, QLatin1Char('{')).replace(u"{"_qs, u"{a:"_qs);
  Json::InterpretaJson(objetos);
  EXPECT_TRUE(Json::ErroresJson().contains(u"Invalid Object at position"_qs));
}

TEST(Json, UnTextoDemasiadoLargoSeRechaza) {
  // The brackets and quotes add four characters to MaximoCaracteres, so the text is just over the
  // limit. It is refused whole and not cut to size.
  QString largo = u"[\""_qs + QString(Json::MaximoCaracteres, QLatin1Char('x')) + u"\"]"_qs;
  EXPECT_TRUE(Json::InterpretaJson(largo).EsVacio());
  EXPECT_TRUE(Json::ErroresJson().startsWith(u"Invalid JSON: el texto tiene"_qs));
}

TEST(Json, LosMensajesCitanPocoTexto) {
  // Many bad words, each quoting the rest of a long text: the messages stay small.
  QString t = u"{"_qs;
  // Each value starts with t and is tried as a boolean, so each one is an error. The text is about
  // 190000 characters long; quoting all that remains in 20000 messages would take more than a
  // billion.
  for (int i = 0; i < 20000; ++i) t += u"k%1:tx "_qs.arg(i);
  Json::InterpretaJson(t + u"}"_qs);
  EXPECT_LT(Json::ErroresJson().size(), 400000);
  EXPECT_TRUE(Json::ErroresJson().contains(u"Demasiados errores"_qs));
}

TEST(Json, LosBytesDebenSerUtf8) {
  // The byte number in a message counts from 1 and gives the start of the bad sequence, not the
  // place where it breaks off: after the three bytes of [1, the truncated E2 82 is reported at
  // byte 4. A leading byte order mark is skipped and not reported.
  struct {
    // The first literal is split in two because a hex escape takes in every hex digit that
    // follows; the a of "and" would otherwise become part of \xb1.
    QByteArray bytes;
    QString forma;
    QString errores;
  } casos[] = {
      {"{\"a\":\"\xc3\xb1"
       "and\xc3\xba\"}",
       u"{a:\"ñandú\"}"_qs,
       {}},
      {"\xEF\xBB\xBF[1]", u"[1]"_qs, {}},
      {"[\"\xff\"]", u"<>"_qs, u"Invalid JSON: el texto no es UTF-8 válido (byte 3)\r\n"_qs},
      {"[\"\xc3\"]", u"<>"_qs, u"Invalid JSON: el texto no es UTF-8 válido (byte 3)\r\n"_qs},          // cut sequence
      {"[\"\xc0\xaf\"]", u"<>"_qs, u"Invalid JSON: el texto no es UTF-8 válido (byte 3)\r\n"_qs},      // overlong
      {"[\"\xed\xa0\x80\"]", u"<>"_qs, u"Invalid JSON: el texto no es UTF-8 válido (byte 3)\r\n"_qs},  // surrogate
      {"[1,\xe2\x82", u"<>"_qs, u"Invalid JSON: el texto no es UTF-8 válido (byte 4)\r\n"_qs},         // truncated
  };
  for (const auto& c : casos) {
    // The bytes are shown in hex because several cases are not valid text and could not be
    // printed. This read must come before the check of ErroresJson below, which reports on it.
    EXPECT_EQ(Forma(Json::InterpretaJsonUtf8(c.bytes)), c.forma) << c.bytes.toHex().constData();
    EXPECT_EQ(Json::ErroresJson(), c.errores) << c.bytes.toHex().constData();
  }
}

}  // namespace
