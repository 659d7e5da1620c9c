// The collations' order against ICU's own answer: the table that answers for ASCII texts must give ICU's order
// for every pair of texts, whatever mix of letters, signs, accents, combining marks, characters ICU ignores and
// broken UTF-8 they hold, or an index built with one and searched with the other loses rows.
#include "platform/db/intercalacion.h"

#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>
#include <random>

namespace {

int Signo(int x) { return (x > 0) - (x < 0); }

TEST(Intercalacion, ElAtajoDaElOrdenDeICU) {
  ASSERT_TRUE(Intercalacion::Disponible());
  // Pieces texts are built from: ASCII of every class (controls, blanks, signs, digits, both cases), accented
  // and other letters, combining accents, a sign outside the Basic Multilingual Plane, and invalid bytes.
  std::vector<QByteArray> piezas;
  for (int c = 0; c < 128; ++c) piezas.push_back(QByteArray(1, char(c)));
  for (const char* p : {"á", "Á", "é", "É", "ñ", "Ñ", "ü", "ç", "ß", "ø", "Ł", "\xcc\x81", "\xcc\x83", "€", "😀", "\xff",
                        "\xc3", "\xe2\x82"})
    piezas.push_back(QByteArray(p));
  std::mt19937 azar(20260305);
  auto texto = [&](bool soloAscii) {
    QByteArray t;
    const int largo = int(azar() % 7);
    for (int k = 0; k < largo; ++k) {
      const size_t i = soloAscii ? azar() % 128 : azar() % piezas.size();
      t += piezas[i];
    }
    return t;
  };
  long distintas = 0;
  for (int vuelta = 0; vuelta < 200000; ++vuelta) {
    // Mostly texts sharing a start, where the first difference decides.
    QByteArray a = texto(vuelta % 2 == 0), b = a;
    a += texto(vuelta % 3 == 0);
    b += texto(vuelta % 5 == 0);
    for (bool sinAcentos : {false, true}) {
      const int atajo =
          Signo(Intercalacion::Compara(a.constData(), int(a.size()), b.constData(), int(b.size()), sinAcentos));
      const int icu =
          Signo(Intercalacion::ComparaPorICU(a.constData(), int(a.size()), b.constData(), int(b.size()), sinAcentos));
      ASSERT_EQ(atajo, icu) << "'" << a.toHex(' ').toStdString() << "' contra '" << b.toHex(' ').toStdString() << "' "
                            << (sinAcentos ? "CI_AI_TB" : "CI_TB");
      const int inversa =
          Signo(Intercalacion::Compara(b.constData(), int(b.size()), a.constData(), int(a.size()), sinAcentos));
      ASSERT_EQ(inversa, -atajo);
      distintas += atajo != 0;
    }
  }
  EXPECT_GT(distintas, 100000);  // most pairs differ: the check compared orders, not equal texts
}

// The order a customer list shows: signs and digits before letters, letters in the alphabet's order whatever their
// case and accents, Ñ after N; "tie" only where case alone (CI_TB) or case and accents (CI_AI_TB) differ.
TEST(Intercalacion, ElOrdenDeLosNombres) {
  const QStringList orden = {"  ",   "-1", "0001",  "9",     "A",  "abc",    "Abc",    "ábc",
                             "Azul", "b",  "Nandu", "Ñandú", "nb", "Oviedo", "Zárate", "zz"};
  for (qsizetype i = 0; i + 1 < orden.size(); ++i) {
    const QByteArray a = orden[i].toUtf8(), b = orden[i + 1].toUtf8();
    const int r = Intercalacion::Compara(a.constData(), int(a.size()), b.constData(), int(b.size()), false);
    if (orden[i].compare(orden[i + 1], Qt::CaseInsensitive) == 0) {
      EXPECT_EQ(r, 0) << a.toStdString() << " = " << b.toStdString();
    } else {
      EXPECT_LT(r, 0) << a.toStdString() << " < " << b.toStdString();
    }
  }
  const QByteArray jose = QStringLiteral("José").toUtf8(), JOSE = QStringLiteral("JOSE  ").toUtf8();
  EXPECT_GT(Intercalacion::Compara(jose.constData(), int(jose.size()), JOSE.constData(), int(JOSE.size()), false), 0);
  EXPECT_EQ(Intercalacion::Compara(jose.constData(), int(jose.size()), JOSE.constData(), int(JOSE.size()), true), 0);
}

}  // namespace
