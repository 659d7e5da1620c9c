// Format() with the patterns of the program's screens, tickets, files and SQL texts.
#include "platform/variant/variant.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it must stay in the global namespace
// beside QString and not move into the unnamed one below. A failed comparison then shows the text
// in quotes, which makes trailing blanks visible.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The separators are shared by the whole process. The initializer of antes runs before the
// constructor body, so it holds the old pair, and the destructor puts that pair back even when an
// assertion leaves the scope early.
struct SeparadoresDePrueba {
  Separadores antes = SeparadoresRegionales();
  SeparadoresDePrueba(QChar d, QChar m) { FijaSeparadoresRegionales(d, m); }
  ~SeparadoresDePrueba() { FijaSeparadoresRegionales(antes.Decimal, antes.Miles); }
};

struct Caso {
  Variant valor;
  const char* patron;
  const char* punto;  // decimal-point workstation
  const char* coma;   // decimal-comma workstation
};

TEST(FormatTest, NumberPatternsOnBothKindsOfWorkstation) {
  // Read before any guard is set. The single digit after the point cannot be a group of three, so
  // the text does not depend on the separators in force.
  const Variant c1234 = Variant(*Currency::DesdeTexto(QStringLiteral("1234.5")));
  // A second section formats negatives without adding a minus, so -5 gives (5.00), and a third one
  // takes zero. Text that is not a number comes back unchanged, while Null and Empty give an empty
  // text.
  const Caso casos[] = {
      {Variant(int32_t(7)), "0000", "0007", "0007"},
      {Variant(int32_t(12345)), "00000000", "00012345", "00012345"},
      {Variant(int32_t(123456789)), "0000", "123456789", "123456789"},  // never cut
      {c1234, "0.00", "1234.50", "1234,50"},
      {c1234, "#,##0.00", "1,234.50", "1.234,50"},
      {c1234, "############0.", "1235.", "1235,"},  // halves away from zero, trailing separator
      {c1234, "###,###,###,###0.00", "1,234.50", "1.234,50"},
      {Variant(1234567.891), "###,###,###,###0.00", "1,234,567.89", "1.234.567,89"},
      {Variant(0.5), "#####.00", ".50", ",50"},  // no digit before the separator below 1
      {Variant(0.5), "###,###,###,###.#0", ".50", ",50"},
      {Variant(1536.0), "###,###,###,###.#0", "1,536.00", "1.536,00"},
      {Variant(2.5), "###0.00  ", "2.50  ", "2,50  "},
      {Variant(-2.5), "0.00", "-2.50", "-2,50"},
      {Variant(-0.004), "0.00", "0.00", "0,00"},  // no "-0.00"
      {Variant(0.0), "###", "", ""},
      {Variant(5.0), "#####00", "05", "05"},
      {Variant(2.675), "0.00", "2.68", "2,68"},  // as written, not by its binary neighbour
      {Variant(0.125), "0.0%", "12.5%", "12,5%"},
      {Variant(-5.0), "0.00;(0.00)", "(5.00)", "(5,00)"},
      {Variant(0.0), "0.00;-0.00;\"cero\"", "cero", "cero"},
      {Variant(QStringLiteral("1234.5")), "0.00", "1234.50", "1234,50"},
      {Variant(QStringLiteral("abc")), "0.00", "abc", "abc"},
      {Variant(Currency(-1234)), "#,##0.00", "-1,234.00", "-1.234,00"},
      {Variant(1234.5), "Standard", "1,234.50", "1.234,50"},
      {Variant(1234.5), "Fixed", "1234.50", "1234,50"},
      {Variant(3.25), "", "3.25", "3,25"},
      {Variant::Null(), "0.00", "", ""},
      {Variant(), "0.00", "", ""},
  };
  for (const auto& c : casos) {
    {
      // The inner braces end this guard before the next one starts, so the two settings never
      // overlap.
      SeparadoresDePrueba sep(u'.', u',');
      EXPECT_EQ(Format(c.valor, QString::fromUtf8(c.patron)), QString::fromUtf8(c.punto))
          << c.patron << " " << c.valor.ToString().toStdString();
    }
    {
      SeparadoresDePrueba sep(u',', u'.');
      EXPECT_EQ(Format(c.valor, QString::fromUtf8(c.patron)), QString::fromUtf8(c.coma))
          << c.patron << " " << c.valor.ToString().toStdString();
    }
  }
}

TEST(FormatTest, DatePatterns) {
  // Day and month are single digits and differ, so swapped fields or lost padding show up in the
  // results.
  const Variant f(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
  struct CasoFecha {
    const char* patron;
    const char* esperado;
  };
  // The meaning of mm depends on its place: in "dd/mm/yy hh:mm" the first is the month, 03, and
  // the one after hh is the minutes, 07. Day and month names come out in Spanish.
  const CasoFecha casos[] = {
      {"dd/mm/yyyy", "05/03/2026"},
      {"dd/mm/yy", "05/03/26"},
      {"dd/mm/yy hh:mm", "05/03/26 14:07"},
      {"yyyymmdd", "20260305"},
      {"yyyy-mm-dd hh:nn:ss", "2026-03-05 14:07:09"},
      {"yyyy/mm/dd", "2026/03/05"},
      {"hh:mm:ss", "14:07:09"},
      {"hh:mm", "14:07"},
      {"d/m/yyyy", "5/3/2026"},
      {"dddd", "jueves"},
      {"mmmm", "marzo"},
      {"ddd dd-mmm-yyyy", "jue 05-mar-2026"},
      {"Short Date", "05/03/2026"},
      {"Short Time", "14:07"},
      {"Long Date", "jueves, 5 de marzo de 2026"},
      {"hh:nn AM/PM", "02:07 PM"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Format(f, QString::fromUtf8(c.patron)), QString::fromUtf8(c.esperado)) << c.patron;
  // A date text and a serial number format as dates.
  EXPECT_EQ(Format(Variant(QStringLiteral("2026-03-05 14:07:09")), QStringLiteral("dd/mm/yyyy")),
            QStringLiteral("05/03/2026"));
  // Serial 46086 is 5 March 2026 and the fraction .5 is half a day, hence 12:00.
  EXPECT_EQ(Format(Variant(46086.5), QStringLiteral("dd/mm/yyyy hh:nn")), QStringLiteral("05/03/2026 12:00"));
  EXPECT_EQ(Format(Variant(QStringLiteral("no es fecha")), QStringLiteral("dd/mm/yyyy")),
            QStringLiteral("no es fecha"));
  // An invalid date gives an empty text, not an error.
  EXPECT_EQ(FechaATexto(QDateTime()), QString());
}

TEST(FormatTest, TextPatterns) {
  EXPECT_EQ(Format(Variant(QStringLiteral("año")), QStringLiteral(">")), QStringLiteral("AÑO"));
  EXPECT_EQ(Format(Variant(QStringLiteral("ÁRBOL")), QStringLiteral("<")), QStringLiteral("árbol"));
  // Each @ is one position. Two letters in four positions are padded on the left, and a leading !
  // moves the padding to the right.
  EXPECT_EQ(Format(Variant(QStringLiteral("ab")), QStringLiteral("@@@@")), QStringLiteral("  ab"));
  EXPECT_EQ(Format(Variant(QStringLiteral("ab")), QStringLiteral("!@@@@")), QStringLiteral("ab  "));
  // A text made of digits stays text here, so its leading zeros survive.
  EXPECT_EQ(Format(Variant(QStringLiteral("00123")), QStringLiteral("@")), QStringLiteral("00123"));
}

}  // namespace
