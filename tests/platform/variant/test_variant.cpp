// Conversions, arithmetic and text helpers of Variant and Currency.
#include "platform/err/err.h"
#include "platform/variant/variant.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <utility>

#include <ostream>

// Must stay in the global namespace, where GoogleTest finds it through QString. It is inline so
// that the same definition can appear in more than one test source of a program.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Runs f and returns the number of the Err it throws (0 when it throws none).
template <class F>
long NumeroDeError(F&& f) {
  // Only Err is caught. An exception of another type goes on to GoogleTest, which reports the test
  // as failed instead of mistaking it for the expected error.
  try {
    f();
  } catch (const Err& e) {
    return e.Number;
  }
  // Because 0 stands for "nothing thrown", an operation that wrongly succeeds shows up as a
  // mismatch between 0 and the expected number.
  return 0;
}

// Restores the workstation separators after a test changes them.
struct SeparadoresDePrueba {
  // Initialized before the constructor body runs, so it keeps the pair that was in force before
  // the change. Reading it after the call to FijaSeparadoresRegionales would restore the test's
  // own values.
  Separadores antes = SeparadoresRegionales();
  SeparadoresDePrueba(QChar d, QChar m) { FijaSeparadoresRegionales(d, m); }
  ~SeparadoresDePrueba() { FijaSeparadoresRegionales(antes.Decimal, antes.Miles); }
};

TEST(Redondeo, HalvesGoToEvenForLongAndInteger) {
  struct Caso {
    double valor;
    int32_t esperado;
  };
  // An exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range limits count
  // after rounding, so 2147483647.4 still fits. 1.005 * 1000 is slightly below 1005 in binary and
  // must not be cut to 1004.
  const Caso casos[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {2.4999, 2},
      {2.5001, 3},
      {-2.5001, -3},
      {1e-9, 0},
      {2147483647.4, 2147483647},
      {-2147483648.5, -2147483648},
      {1.005 * 1000, 1005},
  };
  for (const auto& c : casos) {
    // RedondeoLong and the conversion through Variant must agree on every case, since both are
    // ways to the same rounding rule.
    EXPECT_EQ(RedondeoLong(c.valor), c.esperado) << c.valor;
    EXPECT_EQ(CLng(Variant(c.valor)), c.esperado) << c.valor;
  }
  // Both values lie outside or next to the edge of the 16-bit range, yet their even neighbours,
  // 32766 and -32768, fit. The check therefore has to come after the rounding.
  EXPECT_EQ(CInt(Variant(32766.5)), 32766);
  EXPECT_EQ(CInt(Variant(-32768.5)), -32768);
  EXPECT_EQ(CInt(Variant(QStringLiteral("6.5"))), 6);
  // The raw value counts ten-thousandths, so 25000 is 2.5 and goes to 2, while -35000 is -3.5 and
  // goes to -4.
  EXPECT_EQ(CLng(Variant(Currency::DesdeCrudo(25000))), 2);  // 2.5 as currency
  EXPECT_EQ(CLng(Variant(Currency::DesdeCrudo(-35000))), -4);
}

// The limit is tested on the rounded value, and the result is an error instead of a truncated
// integer. 2147483647.5 is a half whose even neighbour is 2147483648, one past the largest Long.
TEST(Redondeo, OutOfRangeIsOverflowNotWrapAround) {
  EXPECT_EQ(NumeroDeError([] { CInt(Variant(32767.5)); }), ErrDesbordamiento);  // rounds to 32768
  EXPECT_EQ(NumeroDeError([] { CInt(Variant(int32_t(40000))); }), ErrDesbordamiento);
  EXPECT_EQ(NumeroDeError([] { CLng(Variant(2147483647.5)); }), ErrDesbordamiento);
  EXPECT_EQ(NumeroDeError([] { CLng(Variant(-3e12)); }), ErrDesbordamiento);
  // NaN fails both "less than" and "greater than" tests, so a range check written only as two
  // rejections would let it through.
  EXPECT_EQ(NumeroDeError([] { CLng(Variant(std::nan(""))); }), ErrDesbordamiento);
  EXPECT_EQ(NumeroDeError([] { Variant::Integer(-32769); }), ErrDesbordamiento);
}

TEST(Redondeo, RoundToDecimalsFollowsTheWrittenDigits) {
  struct Caso {
    double valor;
    int decimales;
    double esperado;
  };
  // A double cannot hold 2.675 exactly; the stored value is a little lower and plain binary
  // rounding could give 2.67. Working on the decimal digits sees a true half after 7 and goes up
  // to 2.68, while 2.665 goes down to the even 6.
  const Caso casos[] = {
      {2.675, 2, 2.68},  // as written: 5 after an odd 7
      {2.665, 2, 2.66},  // 5 after an even 6
      {0.125, 2, 0.12}, {0.375, 2, 0.38},         {-0.125, 2, -0.12}, {1.25, 1, 1.2},
      {1.35, 1, 1.4},   {9.995, 2, 10.0},         {-9.995, 2, -10.0}, {123.456, 0, 123},
      {0.5, 0, 0},      {1234.5678, 3, 1234.568}, {-0.4, 0, 0},
  };
  // The same on a decimal-comma workstation: the digits Round works on are its own, not a person's text.
  for (const auto& [decimal, miles] : {std::pair{u',', u'.'}, std::pair{u'.', u','}}) {
    // The guard lives for one pass of the loop, so the next pass starts from the original
    // separators.
    SeparadoresDePrueba sep(decimal, miles);
    for (const auto& c : casos)
      EXPECT_DOUBLE_EQ(Round(c.valor, c.decimales), c.esperado)
          << c.valor << " " << c.decimales << " " << char(decimal);
  }
  // Equality cannot catch this, because -0.0 == 0.0 is true. Only the sign bit tells them apart.
  EXPECT_FALSE(std::signbit(Round(-0.4)));  // no negative zero written as "-0"
}

// What the program writes with a point reads back as the same number under either workstation setting,
// and a person's text is not taken for one.
TEST(CurrencyTest, TextsWrittenWithAPointReadBackWhateverTheWorkstation) {
  for (const auto& [decimal, miles] : {std::pair{u',', u'.'}, std::pair{u'.', u','}}) {
    SeparadoresDePrueba sep(decimal, miles);
    // The risky case is the decimal-comma setting, where a reader of people's texts takes "1.234"
    // as 1234. Conversion from a double must give 12340 ten-thousandths under both settings.
    EXPECT_EQ(Currency::DesdeDouble(1.234), Currency::DesdeCrudo(12340)) << char(decimal);
    EXPECT_EQ(Currency::DesdeDouble(-1500.125), Currency::DesdeCrudo(-15001250)) << char(decimal);
    EXPECT_EQ(CCur(Variant(0.125)), Currency::DesdeCrudo(1250)) << char(decimal);
    for (const Currency c :
         {Currency::DesdeCrudo(1250), Currency::DesdeCrudo(-15001250), Currency(1234), Currency::DesdeCrudo(12340)}) {
      // ToString drops trailing zeros and ToFixed(4) keeps four decimals. Both forms must lead
      // back to the same raw amount, so neither may use the workstation separators.
      EXPECT_EQ(Currency::DesdeTextoConPunto(c.ToString()), c) << c.ToString().toStdString();
      EXPECT_EQ(Currency::DesdeTextoConPunto(c.ToFixed(4)), c) << c.ToString().toStdString();
      EXPECT_EQ(NumeroConPunto(c.ToString()), c.ToDouble()) << c.ToString().toStdString();
    }
    EXPECT_EQ(NumeroConPunto(QStringLiteral("-1e3")), -1000.0);
    EXPECT_EQ(NumeroConPunto(QStringLiteral(" 2.675 ")), 2.675);
    // The point-only readers accept no comma, no grouping, no hexadecimal prefix and no empty
    // text. They answer with an empty optional instead of guessing or throwing.
    for (const char* otro : {"1,5", "1.234,5", "1,234.5", "", "&H10", "1.2.3", "abc"}) {
      EXPECT_FALSE(Currency::DesdeTextoConPunto(QString::fromUtf8(otro)).has_value()) << otro;
      EXPECT_FALSE(NumeroConPunto(QString::fromUtf8(otro)).has_value()) << otro;
    }
  }
}

TEST(CurrencyTest, TextIsReadExactlyWithoutBinaryFloatingPoint) {
  struct Caso {
    const char* texto;
    int64_t crudo;
  };
  // Raw values are ten-thousandths, and digits past the fourth decimal are rounded half to even:
  // 0.00005 is half a unit and gives 0, 0.00015 is 1.5 units and gives 2. In 0.000150001 the last
  // digit puts it above the half, so the reader cannot stop at the fifth decimal.
  const Caso casos[] = {
      {"0", 0},
      {"1234.5", 12345000},
      {"-0.25", -2500},
      {"  12  ", 120000},
      {"007", 70000},
      {"0.1", 1000},
      {"0.00005", 0},
      {"0.00015", 2},
      {"0.000150001", 2},
      {"-0.00025", -2},
      {"922337203685477.5807", INT64_MAX},
      {"1.234,56", 12345600},
      {"1,234.56", 12345600},
      {"1,234", 12340000},  // the grouping separator of a decimal-point workstation
      {"0,25", 2500},       // a decimal comma is accepted
      {"1e3", 10000000},
      {"+5", 50000},
      {"- 5", -50000},
  };
  // Set explicitly because "1,234" depends on it: with a comma for grouping it is 1234, and with a
  // decimal comma it would be 1.234.
  SeparadoresDePrueba sep(u'.', u',');
  for (const auto& c : casos) {
    auto v = Currency::DesdeTexto(QString::fromUtf8(c.texto));
    // A fatal assertion, because the next line dereferences the optional.
    ASSERT_TRUE(v.has_value()) << c.texto;
    EXPECT_EQ(v->Crudo(), c.crudo) << c.texto;
  }
  // Malformed texts give an empty optional. A well-formed number that is too large is different:
  // it throws, as the check after this loop shows.
  for (const char* malo : {"", "   ", "abc", "12a", "1.2.3,4,5", "15/03/2026", "--1", ".", "1e"})
    EXPECT_FALSE(Currency::DesdeTexto(QString::fromUtf8(malo)).has_value()) << malo;
  // Times 10000 this passes INT64_MAX, whose amount is 922337203685477.5807.
  EXPECT_EQ(NumeroDeError([] { Currency::DesdeTexto(QStringLiteral("922337203685478")); }), ErrDesbordamiento);
}

TEST(CurrencyTest, DecimalCommaWorkstationReadsGroupingAndDecimals) {
  SeparadoresDePrueba sep(u',', u'.');
  struct Caso {
    const char* texto;
    int64_t crudo;
  };
  // A single point is read by its place. In "1.234" three digits follow a group of one to three
  // digits, so it groups and gives 1234; in "12.5" only one digit follows, so it is the decimal
  // mark.
  const Caso casos[] = {{"1.234", 12340000},
                        {"1.234,5", 12345000},
                        {"12,5", 125000},
                        {"12.5", 125000},
                        {"1.234.567", 12345670000},
                        {"-0,01", -100},
                        // A point that cannot group is the decimal mark: no leading zero group, no group of four.
                        {"0.125", 1250},
                        {"1470.125", 14701250},
                        {"-0.875", -8750}};
  for (const auto& c : casos) EXPECT_EQ(Currency::DesdeTexto(QString::fromUtf8(c.texto))->Crudo(), c.crudo) << c.texto;
  // Grouping marks only where a grouped number has them.
  for (const char* malo : {"12.34.5", "1.23,4", "0.125.000", "1.2345,6"})
    EXPECT_FALSE(Currency::DesdeTexto(QString::fromUtf8(malo)).has_value()) << malo;
  // Blank grouping: only on a workstation that writes it.
  EXPECT_FALSE(Currency::DesdeTexto(QStringLiteral("1 234,5")).has_value());
  // This guard is nested in the first one, so it saves the comma and point pair. Destruction runs
  // in reverse order, which brings back first that pair and then the original one.
  SeparadoresDePrueba blancos(u',', u' ');
  EXPECT_EQ(Currency::DesdeTexto(QStringLiteral("1 234,5"))->Crudo(), 12345000);
  // Format takes its grouping mark from the same setting as the reader, so the blank appears in
  // the output too.
  EXPECT_EQ(Format(Variant(Currency(1234567)), QStringLiteral("#,##0.00")), QStringLiteral("1 234 567,00"));
}

TEST(CurrencyTest, ArithmeticIsExactAndRoundsHalfToEven) {
  const Currency a = *Currency::DesdeTexto(QStringLiteral("0.1"));
  const Currency b = *Currency::DesdeTexto(QStringLiteral("0.2"));
  EXPECT_EQ(a + b, *Currency::DesdeTexto(QStringLiteral("0.3")));  // never 0.30000000000000004
  // Adding a tenth a thousand times in binary floating point would drift. With integer
  // ten-thousandths it is 1000 * 1000 = 1000000 raw, exactly 100.
  Currency suma;
  for (int i = 0; i < 1000; ++i) suma += a;
  EXPECT_EQ(suma, Currency(100));
  struct Producto {
    const char* x;
    const char* y;
    const char* esperado;
  };
  // The product of two raw values has eight decimals and is brought back to four, with halves
  // going to even. The smallest amount times itself is 0.00000001, which rounds to 0.
  const Producto productos[] = {
      {"1.0001", "0.5", "0.5"},     // 0.50005 -> even 0.5000
      {"1.0003", "0.5", "0.5002"},  // 0.50015 -> even 0.5002
      {"-1.0003", "0.5", "-0.5002"}, {"123.45", "21", "2592.45"}, {"0.0001", "0.0001", "0"}, {"3", "-2", "-6"},
  };
  for (const auto& p : productos)
    EXPECT_EQ(
        (*Currency::DesdeTexto(QString::fromUtf8(p.x)) * *Currency::DesdeTexto(QString::fromUtf8(p.y))).ToString(),
        QString::fromUtf8(p.esperado))
        << p.x << " * " << p.y;
  EXPECT_EQ((Currency(10) / Currency(3)).ToString(), QStringLiteral("3.3333"));
  EXPECT_EQ((Currency(2) / Currency(3)).ToString(), QStringLiteral("0.6667"));
  // Division by an integer also rounds half to even: 7 / 2 is 3.5 ten-thousandths and becomes 4.
  EXPECT_EQ((Currency::DesdeCrudo(5) / 2LL).Crudo(), 2);  // 2.5 ten-thousandths -> 2
  EXPECT_EQ((Currency::DesdeCrudo(7) / 2LL).Crudo(), 4);
  EXPECT_EQ(NumeroDeError([] { Currency(1) / Currency(0); }), ErrDivisionPorCero);
  EXPECT_EQ(NumeroDeError([] { Currency::DesdeCrudo(INT64_MAX) + Currency::DesdeCrudo(1); }), ErrDesbordamiento);
  // 900000000000 * 2000 is 1.8e15, beyond the limit of about 9.22e14. Both factors are valid on
  // their own, so the check belongs to the result.
  EXPECT_EQ(NumeroDeError([] { Currency(900000000000LL) * Currency(2000); }), ErrDesbordamiento);
  EXPECT_EQ(NumeroDeError([] { Currency(1000000000000000LL); }), ErrDesbordamiento);
  // The largest whole amount that fits: 922337203685477 * 10000 is still below INT64_MAX, and one
  // unit more is not.
  EXPECT_EQ(Currency(922337203685477LL).Crudo(), 9223372036854770000LL);
}

TEST(CurrencyTest, TextFormsAndRounding) {
  struct Caso {
    int64_t crudo;
    const char* texto;
    const char* dos;
  };
  // Raw -50 is -0.005, a half that goes to the even 0, and the text must then lose its minus sign.
  // The INT64_MIN row matters because its magnitude does not fit in int64_t, so a plain negation
  // before writing the digits would overflow.
  const Caso casos[] = {{0, "0", "0.00"},
                        {12345000, "1234.5", "1234.50"},
                        {-2500, "-0.25", "-0.25"},
                        {-50, "-0.005", "0.00"},
                        {150, "0.015", "0.02"},
                        {250, "0.025", "0.02"},
                        {INT64_MIN, "-922337203685477.5808", "-922337203685477.58"}};
  for (const auto& c : casos) {
    EXPECT_EQ(Currency::DesdeCrudo(c.crudo).ToString(), QString::fromUtf8(c.texto));
    EXPECT_EQ(Currency::DesdeCrudo(c.crudo).ToFixed(2), QString::fromUtf8(c.dos)) << c.texto;
  }
  EXPECT_EQ(Currency::DesdeDouble(0.1).Crudo(), 1000);
  // 2.00005 is 20000.5 ten-thousandths and goes to the even 20000. In the next case -20001.5 goes
  // to -20002.
  EXPECT_EQ(Currency::DesdeDouble(2.00005).Crudo(), 20000);  // half to even at the fourth decimal
  EXPECT_EQ(Currency::DesdeDouble(-2.00015).Crudo(), -20002);
  EXPECT_EQ(Currency(-7).Redondea(0), Currency(-7));
  EXPECT_EQ(Currency::DesdeCrudo(-25000).Redondea(0), Currency(-2));
}

TEST(ValTest, ReadsTheLeadingNumberOfAText) {
  struct Caso {
    const char* texto;
    double esperado;
  };
  // Reading stops at the first character that cannot continue the number, and blanks in between
  // are skipped, so "1 2 3" is 123. The comma always ends it: "1,5" is 1. An exponent without
  // digits is dropped, and &H8000 is taken as a signed 16-bit value, hence -32768.
  const Caso casos[] = {
      {"", 0},      {"abc", 0},  {"12abc", 12}, {"  12  ", 12},     {"1 2 3", 123}, {"-3.5kg", -3.5},
      {"1,5", 1},   {".5", 0.5}, {"1e3", 1000}, {"1.5e-1x", 0.15},  {"&HFF", 255},  {"&H8000", -32768},
      {"&O17", 15}, {"0007", 7}, {"+4", 4},     {"15/03/2026", 15}, {"1.2.3", 1.2}, {"\t7", 7},
      {"-", 0},     {"1e", 1},
  };
  for (const auto& c : casos) EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
  // Null is an error here, unlike a text without a number, which gives 0.
  EXPECT_EQ(NumeroDeError([] { Val(Variant::Null()); }), ErrUsoNoValidoDeNull);
  EXPECT_DOUBLE_EQ(Val(Variant(int32_t(42))), 42);
}

TEST(Conversiones, NullAndEmptyAndBadTexts) {
  const Variant nulo = Variant::Null();
  // The conversion functions throw on Null, while the To... methods checked below return an empty
  // or zero value. Swapping one kind for the other changes how a missing value is handled.
  EXPECT_EQ(NumeroDeError([&] { CStr(nulo); }), ErrUsoNoValidoDeNull);
  EXPECT_EQ(NumeroDeError([&] { CLng(nulo); }), ErrUsoNoValidoDeNull);
  EXPECT_EQ(NumeroDeError([&] { CCur(nulo); }), ErrUsoNoValidoDeNull);
  EXPECT_EQ(nulo.ToString(), QString());
  EXPECT_EQ(nulo.ToLong(), 0);
  EXPECT_EQ(Variant().ToCurrency(), Currency());
  // Empty converts to zero or an empty text without an error, so it must not be treated like Null.
  EXPECT_EQ(CLng(Variant()), 0);
  EXPECT_EQ(CStr(Variant()), QString());
  EXPECT_EQ(NumeroDeError([] { CLng(Variant(QStringLiteral("abc"))); }), ErrTiposNoCoinciden);
  // An empty text is not the same as an Empty value: the text fails to convert, while Empty gives
  // 0.
  EXPECT_EQ(NumeroDeError([] { CDbl(Variant(QString())); }), ErrTiposNoCoinciden);
  EXPECT_EQ(NumeroDeError([] { CCur(Variant(QStringLiteral("15/03/2026"))); }), ErrTiposNoCoinciden);
  // Outer blanks are ignored and the decimal comma is accepted whatever the separators, so no
  // guard is needed. A blank between digits, as in "12 5" below, is not numeric.
  EXPECT_EQ(CCur(Variant(QStringLiteral(" 0,1 "))).Crudo(), 1000);
  EXPECT_TRUE(IsNumeric(Variant(QStringLiteral(" -12.5 "))));
  EXPECT_FALSE(IsNumeric(Variant(QStringLiteral("12 5"))));
  EXPECT_FALSE(IsNumeric(nulo));
  EXPECT_EQ(Nz(nulo).ToString(), QString());
  // The replacement keeps its own type: passing a Long zero yields a Long, while the form without
  // a second argument yields an empty text.
  EXPECT_EQ(Nz(nulo, Variant(int32_t(0))).VarType(), vbLong);
}

TEST(Conversiones, TypesAndTexts) {
  struct Caso {
    Variant v;
    int tipo;
    const char* texto;
  };
  // The C++ type and the value decide the stored type together. A size_t of 3 fits a Long, but
  // 4294967295 and 5000000000 do not and become Double. An invalid QDate becomes Null, and a date
  // at midnight is written without its time.
  const Caso casos[] = {
      {Variant(), vbEmpty, ""},
      {Variant::Null(), vbNull, ""},
      {Variant(true), vbBoolean, "Verdadero"},
      {Variant(int16_t(-7)), vbInteger, "-7"},
      {Variant(int32_t(100000)), vbLong, "100000"},
      {Variant(5000000000LL), vbDouble, "5000000000"},
      {Variant(0.1 + 0.2), vbDouble, "0.3"},  // 15 significant digits, as the classic CStr
      {Variant(1e-7), vbDouble, "1E-07"},
      {Variant(1e20), vbDouble, "1E+20"},
      {Variant(-2.5), vbDouble, "-2.5"},
      {Variant(Currency::DesdeCrudo(12345)), vbCurrency, "1.2345"},
      {Variant(QDate(2026, 3, 15)), vbDate, "15/03/2026"},
      {Variant(QDateTime(QDate(2026, 3, 15), QTime(9, 5, 7))), vbDate, "15/03/2026 09:05:07"},
      {Variant(QStringLiteral("año")), vbString, "año"},
      {Variant(QByteArray("\x01\x02", 2)), vbBytes, "\x01\x02"},
      {Variant(QDate()), vbNull, ""},
      {Variant(size_t(3)), vbLong, "3"},
      {Variant(4294967295u), vbDouble, "4294967295"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(c.v.VarType(), c.tipo) << c.texto;
    EXPECT_EQ(c.v.ToString(), QString::fromUtf8(c.texto)) << c.texto;
  }
  // Str keeps the first position for the sign, so a positive number starts with a blank. It also
  // drops the zero before the point: 0.5 gives " .5".
  EXPECT_EQ(Str(12), QStringLiteral(" 12"));
  EXPECT_EQ(Str(-3.5), QStringLiteral("-3.5"));
  EXPECT_EQ(Str(0.5), QStringLiteral(" .5"));
  // Accepted texts are the words for true and false and numeric texts, where a non-zero number is
  // true. Other words, such as "SI", are a type mismatch and not false.
  EXPECT_TRUE(CBool(Variant(QStringLiteral("Verdadero"))));
  EXPECT_FALSE(CBool(Variant(QStringLiteral("false"))));
  EXPECT_TRUE(CBool(Variant(QStringLiteral("-1"))));
  EXPECT_EQ(NumeroDeError([] { CBool(Variant(QStringLiteral("SI"))); }), ErrTiposNoCoinciden);
}

TEST(Aritmetica, NullPropagatesAndTypesWiden) {
  const Variant nulo = Variant::Null();
  // Null on either side makes an arithmetic result Null, even when both operands are Null.
  EXPECT_TRUE((nulo + Variant(int32_t(1))).IsNull());
  EXPECT_TRUE((Variant(Currency(1)) * nulo).IsNull());
  EXPECT_TRUE((nulo - nulo).IsNull());
  // Concat treats a single Null as an empty text, so a missing piece does not wipe out the rest.
  // The result is Null only when both sides are.
  EXPECT_EQ(Concat(nulo, Variant(QStringLiteral("x"))).ToString(), QStringLiteral("x"));
  EXPECT_TRUE(Concat(nulo, nulo).IsNull());
  EXPECT_EQ(Concat(Variant(int32_t(1)), Variant(2.5)).ToString(), QStringLiteral("12.5"));
  struct Caso {
    Variant r;
    int tipo;
    const char* texto;
  };
  // The operands decide the type. Two Integers adding up to 60000 give a Long, and a Long past its
  // limit gives a Double. Two texts are joined with +, but a text and a number are added, so "2" +
  // 3 is 5. A date plus a number is a date, while the difference of two dates is a count of days.
  const Caso casos[] = {
      {Variant(int16_t(30000)) + Variant(int16_t(30000)), vbLong, "60000"},
      {Variant(int32_t(2147483647)) + Variant(int32_t(1)), vbDouble, "2147483648"},
      {Variant(Currency::DesdeCrudo(1000)) + Variant(int32_t(2)), vbCurrency, "2.1"},
      {Variant(Currency(10)) / Variant(int32_t(4)), vbCurrency, "2.5"},
      {Variant(int32_t(7)) / Variant(int32_t(2)), vbDouble, "3.5"},
      {Variant(QStringLiteral("ab")) + Variant(QStringLiteral("cd")), vbString, "abcd"},
      {Variant(QStringLiteral("2")) + Variant(int32_t(3)), vbDouble, "5"},
      {Variant(QDate(2026, 2, 28)) + Variant(int32_t(1)), vbDate, "01/03/2026"},
      {Variant(QDate(2026, 3, 1)) - Variant(QDate(2026, 2, 1)), vbDouble, "28"},
      {Variant() + Variant(int32_t(5)), vbLong, "5"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(c.r.VarType(), c.tipo) << c.texto;
    EXPECT_EQ(c.r.ToString(), QString::fromUtf8(c.texto));
  }
  // A text that cannot be read as a number raises an error when added to a number; it is not
  // joined to it.
  EXPECT_EQ(NumeroDeError([] { Variant(QStringLiteral("x")) + Variant(int32_t(1)); }), ErrTiposNoCoinciden);
  EXPECT_EQ(NumeroDeError([] { Variant(int32_t(1)) / Variant(int32_t(0)); }), ErrDivisionPorCero);
}

TEST(Comparaciones, NullIsNeitherEqualNorDifferent) {
  const Variant nulo = Variant::Null();
  const Variant uno(int32_t(1));
  // With Null both == and != are false, so !(a == b) cannot stand in for a != b. Code that needs
  // to find Null must ask IsNull.
  EXPECT_FALSE(nulo == nulo);
  EXPECT_FALSE(nulo != uno);
  EXPECT_FALSE(nulo < uno);
  EXPECT_FALSE(uno >= nulo);
  // Compare has a third outcome for Null, the empty optional, which callers must tell apart from
  // 0, meaning equal.
  EXPECT_FALSE(Compare(nulo, uno).has_value());
  struct Caso {
    Variant a;
    Variant b;
    int esperado;
  };
  // Numeric types compare by value, so a Currency of 0.1 equals the Double 0.1, and True equals
  // -1. Against a number, "9" counts as 9 and comes before 10. Empty equals both 0 and an empty
  // text. Two texts compare by character code, which puts ñ after o.
  const Caso casos[] = {
      {Variant(int32_t(2)), Variant(2.0), 0},
      {Variant(Currency::DesdeCrudo(1000)), Variant(0.1), 0},
      {Variant(Currency::DesdeCrudo(1)), Variant(Currency::DesdeCrudo(2)), -1},
      {Variant(int16_t(-1)), Variant(true), 0},
      {Variant(QStringLiteral("abc")), Variant(QStringLiteral("abd")), -1},
      {Variant(QStringLiteral("ABC")), Variant(QStringLiteral("abc")), -1},  // binary compare
      {Variant(int32_t(10)), Variant(QStringLiteral("9")), 1},               // numeric text: by value
      {Variant(int32_t(10)), Variant(QStringLiteral("x")), -1},              // numbers before texts
      {Variant(QDate(2026, 3, 15)), Variant(QStringLiteral("14/03/2026")), 1},
      {Variant(), Variant(int32_t(0)), 0},
      {Variant(), Variant(QString()), 0},
      {Variant(QStringLiteral("ñ")), Variant(QStringLiteral("o")), 1},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Compare(c.a, c.b), c.esperado) << c.a.ToString().toStdString() << " vs " << c.b.ToString().toStdString();
  // The third argument turns on the comparison that ignores case, accented letters included.
  EXPECT_EQ(Compare(Variant(QStringLiteral("ÁRBOL")), Variant(QStringLiteral("árbol")), true), 0);
}

TEST(Fechas, TextsReadInTheFormsTheProgramWrites) {
  struct Caso {
    const char* texto;
    QDateTime esperado;
  };
  // Two-digit years split at 50: 49 becomes 2049 and 50 becomes 1950. Milliseconds in the ISO form
  // are accepted but dropped, and missing times mean midnight.
  const Caso casos[] = {
      {"15/03/2026", QDateTime(QDate(2026, 3, 15), QTime(0, 0))},
      {"15/03/26", QDateTime(QDate(2026, 3, 15), QTime(0, 0))},
      {"15/03/49", QDateTime(QDate(2049, 3, 15), QTime(0, 0))},
      {"15/03/50", QDateTime(QDate(1950, 3, 15), QTime(0, 0))},
      {"5/3/2026", QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
      {"15/03/26 14:30", QDateTime(QDate(2026, 3, 15), QTime(14, 30))},
      {"15/03/2026 14:30:05", QDateTime(QDate(2026, 3, 15), QTime(14, 30, 5))},
      {"2026-03-15", QDateTime(QDate(2026, 3, 15), QTime(0, 0))},
      {"2026-03-15 14:30:05", QDateTime(QDate(2026, 3, 15), QTime(14, 30, 5))},
      {"2026-03-15T14:30:05.123", QDateTime(QDate(2026, 3, 15), QTime(14, 30, 5))},
      {"20260315", QDateTime(QDate(2026, 3, 15), QTime(0, 0))},
      {" 29/02/2024 ", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
  };
  for (const auto& c : casos) {
    auto f = TextoAFecha(QString::fromUtf8(c.texto));
    ASSERT_TRUE(f.has_value()) << c.texto;
    EXPECT_EQ(*f, c.esperado) << c.texto;
  }
  // The whole text has to match and the date has to exist: 29/02/2025 fails because 2025 is not a
  // leap year, and the trailing x spoils an otherwise valid date.
  for (const char* malo : {"", "31/02/2026", "29/02/2025", "15/13/2026", "15/03/2026 25:00", "abc", "1234", "15-03",
                           "2026-02-30", "15/03/2026x"})
    EXPECT_FALSE(TextoAFecha(QString::fromUtf8(malo)).has_value()) << malo;
  EXPECT_FALSE(IsDate(Variant::Null()));
  EXPECT_TRUE(IsDate(Variant(QStringLiteral("01/01/2000"))));
  // TextoAFecha answers a bad date with an empty optional, whereas CDate throws.
  EXPECT_EQ(NumeroDeError([] { CDate(Variant(QStringLiteral("31/02/2026"))); }), ErrTiposNoCoinciden);
}

TEST(Fechas, SerialsCountFrom30December1899) {
  struct Caso {
    QDateTime fecha;
    double serial;
  };
  // For negative serials the whole part picks the day and the fraction still runs forward: -1.25
  // is the day before 30 December 1899 at 06:00, not 18:00. Plain arithmetic on the serial would
  // land on the wrong hour.
  const Caso casos[] = {
      {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0},     {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2},
      {QDateTime(QDate(2026, 3, 15), QTime(0, 0)), 46096},  {QDateTime(QDate(2026, 3, 15), QTime(18, 0)), 46096.75},
      {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},  // the fraction counts from midnight
  };
  for (const auto& c : casos) {
    // Both directions are checked on the same pair, so an error in one cannot hide behind a
    // matching error in the other.
    EXPECT_DOUBLE_EQ(FechaASerial(c.fecha), c.serial);
    EXPECT_EQ(SerialAFecha(c.serial), c.fecha) << c.serial;
  }
  // A fraction just short of midnight is the next day, never 23:59:59.999.
  EXPECT_EQ(SerialAFecha(46096.9999999), QDateTime(QDate(2026, 3, 16), QTime(0, 0)));
  EXPECT_EQ(Variant::Fecha(46096.5).ToDateTime(), QDateTime(QDate(2026, 3, 15), QTime(12, 0)));
}

TEST(Fechas, PartsAndCalendarArithmetic) {
  const Variant f(QDateTime(QDate(2026, 1, 31), QTime(23, 59, 30)));
  EXPECT_EQ(Year(f), 2026);
  EXPECT_EQ(Month(f), 1);
  EXPECT_EQ(Day(f), 31);
  EXPECT_EQ(Hour(f), 23);
  EXPECT_EQ(Minute(f), 59);
  EXPECT_EQ(Second(f), 30);
  // Days of the week count from Sunday as 1.
  EXPECT_EQ(Weekday(Variant(QDate(2026, 3, 15))), 1);  // a Sunday
  // February has no day 31, so the day is cut to the last one of the month instead of running over
  // into March.
  EXPECT_EQ(DateAdd(QStringLiteral("m"), 1, f).ToDateTime().date(), QDate(2026, 2, 28));
  EXPECT_EQ(DateAdd(QStringLiteral("d"), -31, f).ToDateTime().date(), QDate(2025, 12, 31));
  // The added minute passes midnight and the end of the month, and the 30 seconds are kept.
  EXPECT_EQ(DateAdd(QStringLiteral("n"), 1, f).ToDateTime(), QDateTime(QDate(2026, 2, 1), QTime(0, 0, 30)));
  EXPECT_TRUE(DateAdd(QStringLiteral("d"), 1, Variant::Null()).IsNull());
  // The result is the second date minus the first, so it is negative when the second is earlier.
  EXPECT_EQ(DateDiff(QStringLiteral("d"), Variant(QDate(2026, 3, 1)), Variant(QDate(2026, 2, 1))), -28);
  // Months and years count calendar boundaries crossed, not elapsed time. These dates are one day
  // apart and still give 1, for "m" and for "yyyy".
  EXPECT_EQ(DateDiff(QStringLiteral("m"), Variant(QDate(2025, 12, 31)), Variant(QDate(2026, 1, 1))), 1);
  EXPECT_EQ(DateDiff(QStringLiteral("yyyy"), Variant(QDate(2025, 12, 31)), Variant(QDate(2026, 1, 1))), 1);
  // Parts out of range carry over: month 13 is January of the next year, and day 0 is the last day
  // of the month before.
  EXPECT_EQ(DateSerial(2026, 13, 1).ToDateTime().date(), QDate(2027, 1, 1));
  EXPECT_EQ(DateSerial(2026, 3, 0).ToDateTime().date(), QDate(2026, 2, 28));
}

// Inputs at and past the limits of the types: each one the classic error or a defined result (the
// sanitizer build turns any undefined behaviour here into a failure).
TEST(Limites, ExtremeAmountsAndDatesGiveTheClassicErrors) {
  const Currency minimo = Currency::DesdeCrudo(INT64_MIN);
  ASSERT_EQ(Currency::DesdeTexto(QStringLiteral("-922337203685477.5808")), minimo);  // the text reader accepts it
  // The negative range of int64_t reaches one further than the positive one, so this amount has no
  // opposite.
  EXPECT_EQ(NumeroDeError([&] { (void)-minimo; }), ErrDesbordamiento);
  // The first subtraction already overflows. If it wrapped around, the second would bring the
  // total back to 0 and the error would go unnoticed.
  EXPECT_EQ(NumeroDeError([&] { (void)(Variant(0) - Variant(minimo) - Variant(minimo)); }), ErrDesbordamiento);
  EXPECT_EQ(-Currency::DesdeCrudo(INT64_MAX), Currency::DesdeCrudo(-INT64_MAX));

  const Variant f(QDate(2026, 3, 15));
  struct Caso {
    const char* intervalo;
    double cantidad;
    long error;
  };
  // Two errors are kept apart. An amount that is NaN or does not fit in 64 bits is an overflow;
  // one that fits but leads outside the years 100 to 9999 is an invalid call. The last two rows
  // sit just past the edges: 2026 + 7974 is 10000 and 2026 - 1927 is 99.
  const Caso casos[] = {
      {"d", 1e300, ErrDesbordamiento},        {"s", -9.3e18, ErrDesbordamiento},
      {"m", std::nan(""), ErrDesbordamiento}, {"yyyy", 2147483647.0, ErrLlamadaNoValida},
      {"q", 1e9, ErrLlamadaNoValida},         {"m", -2147483648.0, ErrLlamadaNoValida},
      {"d", 1e7, ErrLlamadaNoValida},         {"ww", 4e15, ErrLlamadaNoValida},
      {"h", 9e15, ErrLlamadaNoValida},        {"n", -9e15, ErrLlamadaNoValida},
      {"yyyy", 7974, ErrLlamadaNoValida},     {"yyyy", -1927, ErrLlamadaNoValida},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(NumeroDeError([&] { DateAdd(QString::fromLatin1(c.intervalo), c.cantidad, f); }), c.error)
        << c.intervalo << " " << c.cantidad;
  EXPECT_EQ(DateAdd(QStringLiteral("yyyy"), 7973, f).ToDateTime().date(), QDate(9999, 3, 15));
  EXPECT_EQ(DateAdd(QStringLiteral("h"), -30, f).ToDateTime(), QDateTime(QDate(2026, 3, 13), QTime(18, 0)));
  // The fraction is cut, not rounded: 2.9 quarters count as 2, six months after March. Rounding to
  // 3 would give December.
  EXPECT_EQ(DateAdd(QStringLiteral("q"), 2.9, f).ToDateTime().date(), QDate(2026, 9, 15));

  // Months and days carry over in 64 bits: the int limits give error 5 (outside the years 100..9999),
  // never a wrapped month.
  for (int n : {INT_MAX, INT_MIN}) {
    // The month, the day and the year each take the int limits in turn, because each enters the
    // calculation at a different step.
    EXPECT_EQ(NumeroDeError([&] { DateSerial(2026, n, 1); }), ErrLlamadaNoValida) << n;
    EXPECT_EQ(NumeroDeError([&] { DateSerial(2026, 3, n); }), ErrLlamadaNoValida) << n;
    EXPECT_EQ(NumeroDeError([&] { DateSerial(n, 1, 1); }), ErrLlamadaNoValida) << n;
  }
  // Month 0 of 1999 is December 1998, so month -11 is January 1998. In the same way, day 0 of
  // March 2026 is 28 February and day -59 is 31 December.
  EXPECT_EQ(DateSerial(1999, -11, 1).ToDateTime().date(), QDate(1998, 1, 1));
  EXPECT_EQ(DateSerial(2026, 3, -59).ToDateTime().date(), QDate(2025, 12, 31));

  // A serial beyond the calendar has no month to name.
  for (const Variant& v : {Variant(1e10), Variant::Fecha(-1e7), Variant(Currency(922337203685477LL))})
    for (const char* patron : {"mmmm", "mmm", "dd/mm/yyyy", "Long Date"})
      EXPECT_EQ(NumeroDeError([&] { Format(v, QString::fromLatin1(patron)); }), ErrDesbordamiento) << patron;
  // Serial 2958465 is 31 December 9999, the last day that still formats.
  EXPECT_EQ(Format(Variant::Fecha(2958465), QStringLiteral("mmmm yyyy")), QStringLiteral("diciembre 9999"));
}

// Amounts written as text by the program read back as the same amount, with either workstation setting.
TEST(Conversiones, AmountsRoundTripThroughTextInTheWorkstationSeparators) {
  for (const auto& [decimal, miles] : {std::pair{u',', u'.'}, std::pair{u'.', u','}}) {
    SeparadoresDePrueba sep(decimal, miles);
    const QString d(decimal);
    // CStr writes the decimal mark of the workstation, unlike ToString. With a point on a
    // decimal-comma workstation, CCur would read 1.234 back as 1234.
    EXPECT_EQ(CStr(Variant(1.234)), QStringLiteral("1") + d + QStringLiteral("234"));
    EXPECT_EQ(CCur(CStr(Variant(1.234))), Currency::DesdeCrudo(12340));
    EXPECT_EQ(CCur(CStr(Variant(Currency::DesdeCrudo(12340)))), Currency::DesdeCrudo(12340));
    EXPECT_EQ(CCur(CStr(Variant(-1234.5))), Currency::DesdeCrudo(-12345000));
    EXPECT_EQ(CDbl(CStr(Variant(0.001))), 0.001);
    EXPECT_EQ(CDbl(CStr(Variant(1.5e20))), 1.5e20);
    // The pattern shows all four decimals an amount can have, so formatting loses nothing and CCur
    // only has to undo the grouping.
    for (const Currency c : {Currency::DesdeCrudo(12340), Currency::DesdeCrudo(-12345678901234LL), Currency(1234)})
      EXPECT_EQ(CCur(Format(Variant(c), QStringLiteral("#,##0.0000"))), c) << c.ToString().toStdString();
    // The forms SQL texts are built from keep the point.
    EXPECT_EQ(Variant(1.234).ToString(), QStringLiteral("1.234"));
    EXPECT_EQ(Str(1.234), QStringLiteral(" 1.234"));
    // Whole numbers get no grouping mark from CStr, so their text is the same under both settings.
    EXPECT_EQ(CStr(Variant(int32_t(1234))), QStringLiteral("1234"));
  }
}

TEST(Textos, OneBasedHelpersAsTheClassicLanguage) {
  // The accented letters count as one character each, not as their UTF-8 bytes. Positions start at
  // 1: ñ is 3, "del" starts at 7 and "Atuel" at 11.
  const QString s = QStringLiteral("Cañón del Atuel");
  EXPECT_EQ(Left(s, 4), QStringLiteral("Cañó"));
  EXPECT_EQ(Left(s, 100), s);
  EXPECT_EQ(Right(s, 5), QStringLiteral("Atuel"));
  EXPECT_EQ(Mid(s, 3, 3), QStringLiteral("ñón"));
  EXPECT_EQ(Mid(s, 11), QStringLiteral("Atuel"));
  // A start or a length past the end is not an error; the result is just shorter or empty. Zero or
  // negative positions do raise one, as the last loop of this test checks.
  EXPECT_EQ(Mid(s, 100), QString());
  EXPECT_EQ(Len(s), 15);
  EXPECT_EQ(InStr(s, QStringLiteral("del")), 7);
  // The search starts at 8, after the match at 7, and 0 means not found. When there is a match,
  // the position counts from the start of the text, not from the starting point.
  EXPECT_EQ(InStr(8, s, QStringLiteral("del")), 0);
  EXPECT_EQ(InStr(s, QStringLiteral("DEL")), 0);
  EXPECT_EQ(InStr(s, QStringLiteral("DEL"), true), 7);
  EXPECT_EQ(InStr(s, QString()), 1);
  EXPECT_EQ(InStr(QString(), QStringLiteral("x")), 0);
  EXPECT_EQ(InStrRev(QStringLiteral("a.b.c"), QStringLiteral(".")), 4);
  // The start limits the search from the right: from position 3, the point at 4 is out of reach
  // and the one at 2 is found.
  EXPECT_EQ(InStrRev(QStringLiteral("a.b.c"), QStringLiteral("."), 3), 2);
  EXPECT_EQ(Trim(QStringLiteral("  a b \t ")), QStringLiteral("a b \t"));  // blanks only
  EXPECT_EQ(LTrim(QStringLiteral("  x ")), QStringLiteral("x "));
  EXPECT_EQ(RTrim(QStringLiteral("  x ")), QStringLiteral("  x"));
  EXPECT_EQ(UCase(QStringLiteral("año ñandú")), QStringLiteral("AÑO ÑANDÚ"));
  EXPECT_EQ(LCase(QStringLiteral("ÁRBOL")), QStringLiteral("árbol"));
  EXPECT_EQ(Replace(QStringLiteral("a|b|c"), QStringLiteral("|"), QStringLiteral(",")), QStringLiteral("a,b,c"));
  // An empty search text leaves the input as it is.
  EXPECT_EQ(Replace(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
  EXPECT_EQ(Space(3), QStringLiteral("   "));
  EXPECT_EQ(StringDe(3, u'0'), QStringLiteral("000"));
  // Splitting an empty text gives no elements, not a single empty one, so callers cannot index the
  // first element unchecked. An empty piece between two separators is kept.
  EXPECT_EQ(Split(QString(), QStringLiteral("|")).size(), 0);
  EXPECT_EQ(Split(QStringLiteral("a||b"), QStringLiteral("|")), (QStringList{"a", "", "b"}));
  EXPECT_EQ(StrReverse(QStringLiteral("abc")), QStringLiteral("cba"));
  // The unary plus turns each captureless lambda into a plain function pointer. Without it every
  // lambda has its own type and the braced list could not be deduced.
  for (auto f :
       {+[] { Left(QStringLiteral("a"), -1); }, +[] { Mid(QStringLiteral("a"), 0); },
        +[] { InStr(0, QStringLiteral("a"), QStringLiteral("a")); }, +[] { Asc(QString()); }, +[] { Chr(256); }})
    EXPECT_EQ(NumeroDeError(f), ErrLlamadaNoValida);
}

TEST(Textos, Windows1252CodesAndLike) {
  struct Caso {
    int codigo;
    char16_t caracter;
  };
  // Codes from 0x80 to 0x9F are where Windows-1252 leaves Latin-1: 0x80 is the euro sign, U+20AC.
  // The unassigned 0x81 maps to the character with the same number, so that Chr and Asc remain
  // inverse.
  const Caso casos[] = {{65, u'A'}, {0xF1, u'ñ'}, {0x80, u'€'}, {0x93, u'“'}, {0xFF, u'ÿ'}, {0x81, 0x81}, {0, 0}};
  for (const auto& c : casos) {
    EXPECT_EQ(Chr(c.codigo), QString(QChar(c.caracter))) << c.codigo;
    EXPECT_EQ(Asc(QString(QChar(c.caracter))), c.codigo) << c.codigo;
  }
  EXPECT_EQ(Asc(QStringLiteral("中")), '?');
  // Starts as true and must turn false in the second call, so the test sees the flag being written
  // when a character has no code in the table.
  bool todo = true;
  EXPECT_EQ(AWindows1252(QStringLiteral("Año €"), &todo), QByteArray("A\xF1o \x80"));
  EXPECT_TRUE(todo);
  AWindows1252(QStringLiteral("中"), &todo);
  EXPECT_FALSE(todo);
  EXPECT_EQ(DesdeWindows1252(QByteArray("Impresi\xF3n")), QStringLiteral("Impresión"));
  struct Patron {
    const char* texto;
    const char* patron;
    bool si;
  };
  // * matches any run of characters, including none, while ? needs exactly one, so "FC" fails
  // against "FC?". # is one digit, and ! inside brackets negates the set. The pattern must cover
  // the whole text: "a*b" does not match "abc".
  const Patron patrones[] = {
      {"FCC", "FC*", true},  {"FC", "FC?", false}, {"A1", "A#", true},   {"AB", "A#", false},   {"b", "[a-c]", true},
      {"d", "[!a-c]", true}, {"", "*", true},      {"abc", "a*c", true}, {"abc", "a*b", false},
  };
  for (const auto& p : patrones)
    EXPECT_EQ(Like(QString::fromUtf8(p.texto), QString::fromUtf8(p.patron)), p.si) << p.texto << " " << p.patron;
}

}  // namespace
