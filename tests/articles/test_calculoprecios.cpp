// Price, cost and utility with two decimals on screen and a VAT rate of 21.
#include "articles/calculoprecios.h"
#include "session/formato.h"

#include <gtest/gtest.h>

namespace {

// The result is dereferenced at once, so the text must be a valid amount. Amounts here are written
// with a point even while the fixture sets a comma for the screen.
Currency M(const char* t) { return *Currency::DesdeTexto(QString::fromLatin1(t)); }

// One row of the table: what is on the form, then what the calculation should write. The texto
// fields are screen texts with a decimal comma, and the ultimo and ultima fields are the stored
// amounts with a point. A nullptr differs from "0", which means that a zero was written.
struct Caso {
  const char* nombre;
  const char* campo;
  bool desdeUtilidad;
  const char *costo, *precio, *utilidad;
  bool incluyeIva;
  // expected: nullptr = field left as it was
  const char* textoPrecio;
  const char* textoUtilidad;
  const char* ultimoPrecio;
  const char* ultimaUtilidad;
};

// The decimal separator is state shared by the whole process, so it is set to a comma before each
// case and put back to a point afterwards. Otherwise tests run later would format with the comma.
class Recalculo : public ::testing::TestWithParam<Caso> {
protected:
  void SetUp() override { FijaSeparadorDecimal(QStringLiteral(",")); }
  void TearDown() override { FijaSeparadorDecimal(QStringLiteral(".")); }
};

TEST_P(Recalculo, EscribeLosCamposQueCorresponden) {
  const Caso& c = GetParam();
  CalculoPrecios::Valores v{M(c.costo), M(c.precio), M("21"), M(c.utilidad), c.incluyeIva};
  const auto r = CalculoPrecios::Recalcula(QString::fromLatin1(c.campo), c.desdeUtilidad, v, 2);
  EXPECT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
  // A missing value becomes a visible marker, so a field left alone cannot pass for one written as
  // empty or zero.
  auto texto = [](const std::optional<QString>& t) { return t ? t->toStdString() : std::string("<sin cambio>"); };
  auto monto = [](const std::optional<Currency>& m) {
    return m ? m->ToString().toStdString() : std::string("<sin cambio>");
  };
  auto esperado = [](const char* s) { return s ? std::string(s) : std::string("<sin cambio>"); };
  EXPECT_EQ(texto(r.textoPrecio), esperado(c.textoPrecio));
  EXPECT_EQ(texto(r.textoUtilidad), esperado(c.textoUtilidad));
  EXPECT_EQ(monto(r.ultimoPrecio), esperado(c.ultimoPrecio));
  EXPECT_EQ(monto(r.ultimaUtilidad), esperado(c.ultimaUtilidad));
}

// Cost 100 with utility 30 gives 130, and 130 × 1.21 = 157.30 with VAT. Backwards, 157.30 / 1.21 =
// 130 gives 30 again. A price of 80 shows utility 0 but keeps -20. 94.9667 × 1.30 is kept as
// 123.4567 and shown as 123,46; typing that rounded price must still give 30.
const Caso kCasos[] = {
    {"costo_y_utilidad", "Utl_P1", true, "100", "0", "30", false, "130,00", nullptr, "130", nullptr},
    {"costo_y_utilidad_con_iva", "Utl_P1", true, "100", "0", "30", true, "157,30", nullptr, "157.3", nullptr},
    {"al_aceptar_el_costo", "COSTO", false, "100", "0", "30", true, "157,30", nullptr, "157.3", nullptr},
    {"utilidad_cero_no_cambia", "Utl_P1", true, "100", "50", "0", false, nullptr, nullptr, nullptr, nullptr},
    {"utilidad_negativa_no_cambia", "Costo", false, "100", "50", "-5", false, nullptr, nullptr, nullptr, nullptr},
    {"precio_con_iva_da_utilidad", "Precio", false, "100", "157.30", "0", true, nullptr, "30", nullptr, "30"},
    {"precio_igual_al_costo_sin_iva", "precio", false, "100", "121", "0", true, nullptr, "0", nullptr, "0"},
    {"precio_menor_que_el_costo", "Precio", false, "100", "80", "0", false, nullptr, "0", nullptr, "-20"},
    {"costo_cero", "Precio", false, "0", "80", "0", false, nullptr, "0", nullptr, "0"},
    {"utilidad_con_decimales", "Precio", false, "3", "4", "0", false, nullptr, "33,33", nullptr, "33.33"},
    {"precio_de_cuatro_decimales", "Utl_P1", true, "94.9667", "0", "30", false, "123,46", nullptr, "123.4567", nullptr},
    {"precio_mostrado_recalcula", "Precio", false, "94.9667", "123.46", "0", false, nullptr, "30", nullptr, "30"},
    {"otro_campo_no_cambia", "Descripcion", false, "100", "80", "30", false, nullptr, nullptr, nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Precios, Recalculo, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// The cost itself is a valid amount, but with 500 percent added it becomes 900000000000000 × 6 =
// 5400000000000000, which must end in an error and not in a wrapped price.
TEST(Precios, UnImporteFueraDeRangoNoEscribeNadaYDicepor) {
  CalculoPrecios::Valores v{M("900000000000000"), M("0"), M("21"), M("500"), false};
  const auto r = CalculoPrecios::Recalcula(QStringLiteral("Utl_P1"), true, v, 2);
  EXPECT_FALSE(r.textoPrecio);
  EXPECT_FALSE(r.ultimoPrecio);
  EXPECT_TRUE(r.error.startsWith(QStringLiteral("El importe calculado excede"))) << qPrintable(r.error);
}

}  // namespace
