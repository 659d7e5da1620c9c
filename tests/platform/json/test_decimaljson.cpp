/*
 * Runs two tables of number texts through DecimalJson. The first test reads each text with
 * DesdeTexto and checks the decimal's text form together with the reported Falla, for accepted and
 * refused texts alike. The second takes parsed values on to Currency and checks rounding and
 * overflow there.
 */
#include "platform/err/err.h"
#include "platform/json/decimaljson.h"

#include <gtest/gtest.h>

namespace {

TEST(DecimalJson, LeeElTextoConPuntoDecimal) {
  using F = DecimalJson::Falla;
  struct {
    const char* texto;
    const char* forma;  // nullptr: refused
    F falla;
  } casos[] = {
      {"0", "0", F::Ninguna},
      {"-0", "0", F::Ninguna},
      {"12.5", "12.5", F::Ninguna},
      {"+7", "7", F::Ninguna},
      {"12.", "12", F::Ninguna},
      {".5", "0.5", F::Ninguna},
      {"1e3", "1000", F::Ninguna},
      {"1.5E-2", "0.015", F::Ninguna},
      {"0.0001e4", "1", F::Ninguna},
      {"79228162514264337593543950335", "79228162514264337593543950335", F::Ninguna},  // 2^96 - 1
      {"79228162514264337593543950336", nullptr, F::FueraDeRango},
      {"7922816251426433759354395033.55", "7922816251426433759354395034", F::Ninguna},    // rounded to fit 96 bits
      {"0.00000000000000000000000000015", "0.0000000000000000000000000002", F::Ninguna},  // 28 decimals, half up
      {"0.00000000000000000000000000025", "0.0000000000000000000000000002", F::Ninguna},  // half to even
      {"1e-40", "0", F::Ninguna},
      {"1e999999999999", nullptr, F::FueraDeRango},
      {"", nullptr, F::NoEsNumero},
      {"-", nullptr, F::NoEsNumero},
      {".", nullptr, F::NoEsNumero},
      {"1-2", nullptr, F::NoEsNumero},
      {"1e", nullptr, F::NoEsNumero},
      {"1.2.3", nullptr, F::NoEsNumero},
      {"e5", nullptr, F::NoEsNumero},
  };
  for (const auto& c : casos) {
    // Declared inside the loop so that a reason reported for one text cannot carry over to the
    // next.
    F f = F::Ninguna;
    const auto d = DecimalJson::DesdeTexto(QString::fromLatin1(c.texto), &f);
    if (c.forma) {
      // Fatal on purpose: the next line dereferences the optional, which must hold a value by
      // then.
      ASSERT_TRUE(d.has_value()) << c.texto;
      EXPECT_EQ(d->ATexto(), QString::fromLatin1(c.forma)) << c.texto;
    } else {
      EXPECT_FALSE(d.has_value()) << c.texto;
    }
    EXPECT_EQ(f, c.falla) << c.texto;
  }
}

TEST(DecimalJson, PasaAMonedaRedondeandoACuatroDecimales) {
  // crudo counts ten-thousandths, so 12.5 is 125000. Ties go to the even unit: 0.00005 is half a
  // unit and gives 0, 0.00015 is one and a half and gives 2.
  struct {
    const char* texto;
    int64_t crudo;
  } casos[] = {
      {"12.5", 125000}, {"0.00005", 0}, {"0.00015", 2}, {"-3.14159", -31416}, {"922337203685477.5807", INT64_MAX}};
  for (const auto& c : casos)
    EXPECT_EQ(DecimalJson::DesdeTexto(QString::fromLatin1(c.texto))->ACurrency(), Currency::DesdeCrudo(c.crudo))
        << c.texto;
  // The text is a valid decimal, but 922337203685478 times 10000 exceeds INT64_MAX, so the
  // conversion itself has to throw.
  try {
    (void)DecimalJson::DesdeTexto(QStringLiteral("922337203685478"))->ACurrency();
    FAIL() << "expected overflow";
  } catch (const Err& e) {
    EXPECT_EQ(e.Number, ErrDesbordamiento);
  }
}

}  // namespace
