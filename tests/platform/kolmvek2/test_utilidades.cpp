// KolmVek2::Utilidades: fits, amount readers, list membership, text utilities, password encoding.
#include "platform/kolmvek2/utilidades.h"

#include <gtest/gtest.h>

#include <ostream>

// Kept at global scope beside QString, because the lookup GoogleTest relies on would not find it
// in the anonymous namespace below.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using KolmVek2::Utilidades;

// Changes the shared regional separators for one scope. antes is initialised before the
// constructor body runs, so it holds the pair in force until then, and the destructor puts that
// pair back. Objects may be nested, since the innermost is undone first.
struct SeparadoresDePrueba {
  Separadores antes = SeparadoresRegionales();
  SeparadoresDePrueba(QChar d, QChar m) { FijaSeparadoresRegionales(d, m); }
  ~SeparadoresDePrueba() { FijaSeparadoresRegionales(antes.Decimal, antes.Miles); }
};

TEST(Ajustes, FixedLengthFitOfStoredCodes) {
  struct Caso {
    const char* texto;
    int largo;
    const char* esperado;
  };
  // Blanks around the text are dropped first. A text of digits is then aligned to the right and
  // anything else to the left, so "1" becomes three blanks and 1, while "CB" gets two blanks after
  // it. Longer texts lose their end, digits included: 12345 gives 1234. An empty or blank text
  // stays empty and is not padded.
  const Caso casos[] = {
      {"CB", 4, "CB  "},
      {" CB ", 4, "CB  "},
      {"1", 4, "   1"},
      {"   1", 4, "   1"},
      {"2", 2, " 2"},
      {"", 4, ""},
      {"   ", 4, ""},
      {"FCCA", 4, "FCCA"},
      {"FCCAX", 4, "FCCA"},
      {"12345", 4, "1234"},
      {"OT", 4, "OT  "},
      {"ABC", 0, "ABC "},  // no length: 4
      {"Ñu", 4, "Ñu  "},
      {"A1", 25, "A1                       "},
      {"7791234567890", 25, "            7791234567890"},  // article codes of digits: right-aligned
  };
  for (const auto& c : casos) {
    EXPECT_EQ(Utilidades::AjustaLargo(QString::fromUtf8(c.texto), c.largo), QString::fromUtf8(c.esperado)) << c.texto;
    // LargoFijo has to give the same result as AjustaLargo for the whole table.
    EXPECT_EQ(Utilidades::LargoFijo(QString::fromUtf8(c.texto), c.largo), QString::fromUtf8(c.esperado)) << c.texto;
  }
  // The length defaults to 4. A number in a Variant is aligned like a text of digits, and Null
  // behaves like an empty text.
  EXPECT_EQ(Utilidades::AjustaLargo(QStringLiteral("CB")), QStringLiteral("CB  "));
  EXPECT_EQ(Utilidades::AjustaLargo(Variant(int32_t(1))), QStringLiteral("   1"));
  EXPECT_EQ(Utilidades::AjustaLargo(Variant::Null()), QString());
}

TEST(Ajustes, WidthFitsLeftAndRight) {
  struct Caso {
    const char* texto;
    int ancho;
    const char* izquierda;
    const char* derecha;
  };
  // Unlike the code fit above, these keep leading blanks and pad an empty text to the full width.
  // Only the left fit cuts: at width 0, x becomes empty on the left and stays x on the right.
  const Caso casos[] = {
      {"abc", 5, "abc  ", "  abc"},
      {"abcdef", 4, "abcd", "abcdef"},  // a longer amount keeps its digits
      {"", 3, "   ", "   "},
      {" a", 3, " a ", "  a"},
      {"x", 0, "", "x"},
      {"1.234,50", 10, "1.234,50  ", "  1.234,50"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(Utilidades::AjustaAncho(QString::fromUtf8(c.texto), c.ancho), QString::fromUtf8(c.izquierda)) << c.texto;
    EXPECT_EQ(Utilidades::AlineaIzquierda(QString::fromUtf8(c.texto), c.ancho), QString::fromUtf8(c.izquierda));
    EXPECT_EQ(Utilidades::AlineaDerecha(QString::fromUtf8(c.texto), c.ancho), QString::fromUtf8(c.derecha)) << c.texto;
  }
}

TEST(Valores, TextToAmountReadsWholeNumbersOnlyAndZeroOtherwise) {
  // Amounts are in ten-thousandths. The two columns are the results with the point and with the
  // comma as decimal separator.
  struct Caso {
    Variant v;
    int64_t crudoPunto;
    int64_t crudoComa;
  };
  // 1.234 depends on the workstation: with a decimal point it is 12340 ten-thousandths, with a
  // decimal comma it is one thousand two hundred thirty-four, 12340000. When both marks occur, the
  // last one is the decimal mark under either setting. 12,5 is read as twelve and a half even
  // where the comma groups thousands. The text must be a number from end to end, so 12abc gives 0
  // and not 12.
  const Caso casos[] = {
      {Variant(QStringLiteral("")), 0, 0},
      {Variant::Null(), 0, 0},
      {Variant(), 0, 0},
      {Variant(QStringLiteral("007")), 70000, 70000},
      {Variant(QStringLiteral(" 2")), 20000, 20000},  // codes with leading blanks
      {Variant(QStringLiteral("-12.5")), -125000, -125000},
      {Variant(QStringLiteral("1,234.56")), 12345600, 12345600},
      {Variant(QStringLiteral("1.234,56")), 12345600, 12345600},
      {Variant(QStringLiteral("1.234")), 12340, 12340000},  // grouping on a decimal-comma workstation
      {Variant(QStringLiteral("12,5")), 125000, 125000},
      {Variant(QStringLiteral("0.00005")), 0, 0},  // half to even at four decimals
      {Variant(QStringLiteral("0.00015")), 2, 2},
      {Variant(QStringLiteral("15/03/2026")), 0, 0},  // a date text is not an amount
      {Variant(QStringLiteral("12abc")), 0, 0},
      {Variant(QStringLiteral("1e3")), 0, 0},
      {Variant(QStringLiteral("&H10")), 0, 0},
      {Variant(QDate(2026, 3, 15)), 0, 0},
      {Variant(Currency::DesdeCrudo(12345)), 12345, 12345},  // a number is taken as it is
      {Variant(0.1), 1000, 1000},
      {Variant(int32_t(-3)), -30000, -30000},
  };
  for (const auto& c : casos) {
    {
      // The inner braces end this setting before the next block installs the other one.
      SeparadoresDePrueba s(u'.', u',');
      EXPECT_EQ(Utilidades::ValorMoneda(c.v).Crudo(), c.crudoPunto) << c.v.ToString().toStdString();
      EXPECT_EQ(Utilidades::TextoAMoneda(c.v).Crudo(), c.crudoPunto);
    }
    {
      SeparadoresDePrueba s(u',', u'.');
      EXPECT_EQ(Utilidades::ValorMoneda(c.v).Crudo(), c.crudoComa) << c.v.ToString().toStdString();
    }
  }
}

TEST(Valores, TextToWholeNumberAndDouble) {
  struct Caso {
    const char* texto;
    int32_t entero;
    double doble;
  };
  // Halves go to the even whole number: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. ValorDoble
  // keeps the fraction of the same text.
  const Caso casos[] = {
      {"", 0, 0},       {"  ", 0, 0},         {"12", 12, 12},
      {" 2.5", 2, 2.5}, {"3.5", 4, 3.5},      {"-2.5", -2, -2.5},
      {"abc", 0, 0},    {"15/03/2026", 0, 0}, {"2147483647", 2147483647, 2147483647.0},
  };
  // Stays in force to the end of the test, so the result does not depend on the separators of the
  // machine.
  SeparadoresDePrueba s(u'.', u',');
  for (const auto& c : casos) {
    EXPECT_EQ(Utilidades::TextoAEntero(Variant(QString::fromUtf8(c.texto))), c.entero) << c.texto;
    EXPECT_DOUBLE_EQ(Utilidades::ValorDoble(Variant(QString::fromUtf8(c.texto))), c.doble) << c.texto;
  }
  // One above the largest int32_t. A text that is no number quietly gives 0, but a number that
  // does not fit must raise an error and not wrap around or turn into 0.
  try {
    Utilidades::TextoAEntero(Variant(QStringLiteral("2147483648")));
    ADD_FAILURE() << "no overflow";
  } catch (const Err& e) {
    EXPECT_EQ(e.Number, ErrDesbordamiento);
  }
}

// A stand-in for a recordset field: its value, or the failure of a recordset with no current row.
struct CampoDePrueba {
  Variant valor;
  bool sinFila = false;
  // ValorCampo takes a plain Variant or an object with this method; the tests below use both ways.
  Variant Value() const {
    if (sinFila) throw Err(3021, QStringLiteral("BOF o EOF es True, o el registro actual se eliminó."));
    return valor;
  }
};

TEST(Valores, FieldValueReadsNullAsEmptyTextAndNoRowAsEmpty) {
  // The type is checked as well as the text, so that a Null has really become a string and does
  // not just print as nothing.
  EXPECT_EQ(Utilidades::ValorCampo(Variant::Null()).VarType(), vbString);
  EXPECT_EQ(Utilidades::ValorCampo(Variant::Null()).ToString(), QString());
  EXPECT_EQ(Utilidades::ValorCampo(Variant(int32_t(5))).VarType(), vbLong);  // not turned into text
  EXPECT_EQ(Utilidades::ValorCampo(CampoDePrueba{Variant(QStringLiteral("x"))}).ToString(), QStringLiteral("x"));
  EXPECT_EQ(Utilidades::ValorCampo(CampoDePrueba{Variant::Null()}).ToString(), QString());
  // The true sets sinFila, so reading the value throws 3021. ValorCampo has to absorb that error
  // and give an empty value.
  EXPECT_EQ(Utilidades::ValorCampo(CampoDePrueba{Variant(), true}).ToString(), QString());
}

TEST(Listas, MembershipIgnoresCaseAndBlanks) {
  struct Caso {
    Variant valor;
    bool esperado;
  };
  // Blanks are ignored on both sides, so NCC matches the list entry " ncc". The comparison covers
  // the entire entry: FC is not found inside FCC. A number is compared by its text, 7 with "7".
  const Caso casos[] = {
      {Variant(QStringLiteral("FCC")), true},
      {Variant(QStringLiteral("fcc ")), true},
      {Variant(QStringLiteral("NCC")), true},
      {Variant(QStringLiteral("FC")), false},
      {Variant(QString()), false},
      {Variant::Null(), false},
      {Variant(int32_t(7)), true},
  };
  const QStringList lista = {QStringLiteral("FCC"), QStringLiteral("NDC"), QStringLiteral(" ncc"), QStringLiteral("7")};
  for (const auto& c : casos) {
    EXPECT_EQ(Utilidades::EnLista(c.valor, lista), c.esperado) << c.valor.ToString().toStdString();
    EXPECT_EQ(Utilidades::ValorEnLista(c.valor, lista), c.esperado);
    // Starts out as the opposite of the expected answer, so a call that failed to write it would
    // be noticed.
    bool respuesta = !c.esperado;
    Utilidades::EnLista(c.valor, lista, respuesta);
    EXPECT_EQ(respuesta, c.esperado);
  }
  // Here the list holds Variants and not strings, and case is still ignored.
  EXPECT_TRUE(Utilidades::EnLista(Variant(QStringLiteral("id")),
                                  {Variant(QStringLiteral("Codigo")), Variant(QStringLiteral("ID"))}));
  EXPECT_FALSE(Utilidades::EnLista(Variant(QStringLiteral("x")), QStringList()));
}

TEST(Textos, RemovalReplacementFillAndFolders) {
  EXPECT_EQ(Utilidades::QuitaCaracteres(QStringLiteral("'a'b'"), QStringLiteral("'")), QStringLiteral("ab"));
  EXPECT_EQ(Utilidades::QuitaCaracteres(QStringLiteral("12-34/56"), QStringLiteral("-"), QStringLiteral("/")),
            QStringLiteral("123456"));
  EXPECT_EQ(Utilidades::QuitaCaracteres(QStringLiteral("a'b\"c,d"), QStringLiteral("'"), QStringLiteral("\""),
                                        QStringLiteral(",")),
            QStringLiteral("abcd"));
  // An empty text to remove has no place where it could match, so the input comes back unchanged.
  // Reemplaza follows the same rule below.
  EXPECT_EQ(Utilidades::QuitaCaracteres(QStringLiteral("abc"), QString()), QStringLiteral("abc"));
  EXPECT_EQ(
      Utilidades::Reemplaza(QStringLiteral("N° @@@@9999 / @@@@9999"), QStringLiteral("@@@@9999"), QStringLiteral("12")),
      QStringLiteral("N° 12 / 12"));
  // Without a third argument the matches are simply removed.
  EXPECT_EQ(Utilidades::Reemplaza(QStringLiteral("a|b|c"), QStringLiteral("|")), QStringLiteral("abc"));
  EXPECT_EQ(Utilidades::Reemplaza(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
  // A fixed-width name padded with blanks and then with null characters. Both kinds of padding
  // have to go, but only at the end: the next check keeps the two leading blanks.
  const QString conNulos = QStringLiteral("MA_ARTICULOS  ") + QString(3, QChar(0));
  EXPECT_EQ(Utilidades::TextoSinRelleno(conNulos), QStringLiteral("MA_ARTICULOS"));
  EXPECT_EQ(Utilidades::TextoSinRelleno(QStringLiteral("  a b  ")), QStringLiteral("  a b"));
  struct Carpeta {
    const char* entrada;
    const char* salida;
  };
  // The result ends in exactly one slash, however many there were, and backslashes become slashes,
  // so a network path keeps its two leading ones. A blank entry stays empty, because adding a
  // slash would turn it into the root folder.
  const Carpeta carpetas[] = {
      {"/srv/reportes", "/srv/reportes/"},
      {"/srv/reportes/", "/srv/reportes/"},
      {"/srv/reportes///", "/srv/reportes/"},
      {"img_menu", "img_menu/"},
      {"\\\\srv\\share\\", "//srv/share/"},
      {"", ""},
      {"  ", ""},
      {"/", "/"},
  };
  for (const auto& c : carpetas)
    EXPECT_EQ(Utilidades::CarpetaConBarra(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida)) << c.entrada;
}

TEST(Textos, NumericAndBlankTests) {
  struct Caso {
    const char* texto;
    bool punto;
    bool coma;
  };
  // Stricter than the amount readers: 12,5 is no number here when the point is the decimal mark,
  // although ValorMoneda reads it as twelve and a half. Blanks around the number and a sign are
  // accepted; a sign or a point without digits is not.
  const Caso casos[] = {
      {"123", true, true},     {" -12 ", true, true},
      {"12.5", true, false},   {"12,5", false, true},
      {"1.2.3", false, false}, {"12a", false, false},
      {"", false, false},      {"-", false, false},
      {".", false, false},     {"1 2", false, false},
      {"+7", true, true},      {"١٢", false, false},  // other scripts' digits are not the program's digits
  };
  for (const auto& c : casos) {
    {
      SeparadoresDePrueba s(u'.', u',');
      EXPECT_EQ(Utilidades::EsNumero(QString::fromUtf8(c.texto)), c.punto) << c.texto;
    }
    {
      SeparadoresDePrueba s(u',', u'.');
      EXPECT_EQ(Utilidades::EsNumero(QString::fromUtf8(c.texto)), c.coma) << c.texto;
    }
  }
  EXPECT_TRUE(Utilidades::EsTextoVacio(QStringLiteral("   ")));
  EXPECT_TRUE(Utilidades::EsTextoVacio(QString()));
  EXPECT_FALSE(Utilidades::EsTextoVacio(QStringLiteral(" x ")));
}

TEST(Textos, CleaningOfNumbersAndOfFreeText) {
  // Held in a variable because LimpiaNumero changes its argument as well as returning the result.
  // The later calls show that a temporary is accepted too.
  QString tarjeta = QStringLiteral("4509-1234 5678/9012");
  EXPECT_EQ(Utilidades::LimpiaNumero(tarjeta), QStringLiteral("4509123456789012"));
  EXPECT_EQ(tarjeta, QStringLiteral("4509123456789012"));  // changed in place as well
  // The result is text and not a number, so leading zeros survive.
  EXPECT_EQ(Utilidades::LimpiaNumero(QStringLiteral("0011223344")), QStringLiteral("0011223344"));
  EXPECT_EQ(Utilidades::LimpiaNumero(QStringLiteral("+54 (11) 4444-5555")), QStringLiteral("541144445555"));
  // The apostrophe and the control characters 0 and 7 are dropped, while line breaks, tabs and
  // letters outside ASCII stay.
  EXPECT_EQ(Utilidades::LimpiaTexto(QStringLiteral("Pago de O'Brien\r\n\tcuota 1º — ñ") + QChar(0) + QChar(7)),
            QStringLiteral("Pago de OBrien\r\n\tcuota 1º — ñ"));
  // Only the apostrophe is taken out; the semicolon and the dashes are ordinary text here.
  EXPECT_EQ(Utilidades::LimpiaTexto(QStringLiteral("x'; DROP TABLE T; --")), QStringLiteral("x; DROP TABLE T; --"));
}

TEST(Textos, PiecesAndPaths) {
  struct Entre {
    const char* texto;
    const char* esperado;
  };
  // The piece runs from the first start mark to the next end mark, or to the end of the text if
  // there is none. a=b=c|d therefore gives b=c, with the second = kept. Without a start mark the
  // result is empty.
  const Entre entres[] = {
      {"@CLIENTE=00123|@VIAJE=4", "00123"},
      {"@CLIENTE=00123", "00123"},
      {"@CLIENTE", ""},
      {"=|", ""},
      {"a=b=c|d", "b=c"},
  };
  for (const auto& e : entres)
    EXPECT_EQ(Utilidades::TextoEntre(QString::fromUtf8(e.texto), QStringLiteral("="), QStringLiteral("|")),
              QString::fromUtf8(e.esperado))
        << e.texto;
  struct Ruta {
    const char* ruta;
    const char* archivo;
    const char* extension;
  };
  // Both kinds of slash separate folders. The extension follows the last dot of the file name
  // alone, so the dot in /a.b/LEEME does not count and estilo.min.css gives css. Its case is kept
  // as written.
  const Ruta rutas[] = {
      {"/home/u/estilo.min.css", "estilo.min.css", "css"},
      {"C:\\Mails\\cuerpo.HTML", "cuerpo.HTML", "HTML"},
      {"LEEME", "LEEME", ""},
      {"/a.b/LEEME", "LEEME", ""},
      {"", "", ""},
      {"dir/", "", ""},
  };
  for (const auto& r : rutas) {
    const auto p = Utilidades::DivideRuta(QString::fromUtf8(r.ruta));
    EXPECT_EQ(p.Archivo, QString::fromUtf8(r.archivo)) << r.ruta;
    EXPECT_EQ(p.Extension, QString::fromUtf8(r.extension)) << r.ruta;
  }
}

TEST(Claves, EncodingIsReversibleHidesThePasswordAndNeedsTheKey) {
  // Chosen for the edges: an empty password, letters outside ASCII along with the separators that
  // must not show in the code, and one of 200 characters.
  const QString claves[] = {QStringLiteral("secreto"), QString(), QStringLiteral("contraseña€;|#"), QString(200, u'x')};
  for (const QString& c : claves) {
    const QString cod = Utilidades::CodificaClave(c);
    EXPECT_TRUE(Utilidades::EsClaveCodificada(cod));
    // Every string contains the empty one, so this check would fail for the empty password.
    if (!c.isEmpty()) {
      EXPECT_FALSE(cod.contains(c));
    }
    EXPECT_FALSE(cod.contains(u';') || cod.contains(u'|') || cod.contains(u'#') ||
                 cod.contains(u'\n'));  // safe in field-separated files
    // The result is an optional: an empty password comes back as an empty value, which is not the
    // same as a failed decoding.
    EXPECT_EQ(Utilidades::DecodificaClave(cod), c);
  }
  // Because of this, two encoded texts cannot be compared to see whether the passwords are equal;
  // they have to be decoded first.
  EXPECT_NE(Utilidades::CodificaClave(QStringLiteral("a")),
            Utilidades::CodificaClave(QStringLiteral("a")));  // fresh salt
  // Made before the key changes. It must be refused while the other key is set and be readable
  // again once the default is back.
  const QString cod = Utilidades::CodificaClave(QStringLiteral("secreto"));
  // The key is shared by later calls, so this test has to put the default back before it ends.
  Utilidades::FijaClaveCodificacion(QStringLiteral("otra clave de estación"));
  EXPECT_FALSE(Utilidades::DecodificaClave(cod).has_value());
  const QString cod2 = Utilidades::CodificaClave(QStringLiteral("secreto"));
  EXPECT_EQ(Utilidades::DecodificaClave(cod2), QStringLiteral("secreto"));
  Utilidades::FijaClaveCodificacion(QString());  // back to the default
  EXPECT_EQ(Utilidades::ClaveCodificacion(), KolmVek2::ClaveCodificacionPorDefecto);
  EXPECT_EQ(Utilidades::DecodificaClave(cod), QStringLiteral("secreto"));
  // None of these comes from CodificaClave. Each must give an empty optional and not an exception,
  // whether or not it begins with K2: as an encoded text might.
  for (const char* malo : {"", "secreto", "K2:", "K2:!!!!", "K2:AAAA"})
    EXPECT_FALSE(Utilidades::DecodificaClave(QString::fromUtf8(malo)).has_value()) << malo;
  // A damaged character is detected, not decoded into a wrong password.
  QString danado = cod;
  // The middle lies well past the opening mark. Writing B where an A already stands makes sure
  // that the character really changes.
  const int medio = int(danado.size()) / 2;
  danado[medio] = danado[medio] == u'A' ? u'B' : u'A';
  EXPECT_FALSE(Utilidades::DecodificaClave(danado).has_value());
}

}  // namespace
