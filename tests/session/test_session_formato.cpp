// Amount formatting, amounts in words and the small text helpers, under both decimal separators.
#include "imprime_qstring.h"
#include "session/formato.h"
#include "session/sesion.h"

#include <gtest/gtest.h>

namespace {

struct CasoFmt {
  const char* sep;
  const char* valor;
  int decimales;
  bool miles;
  int ancho;
  int cantidadDecimales;  // the session's CantidadDecimales
  const char* esperado;
};

void PrintTo(const CasoFmt& c, std::ostream* os) {
  *os << "'" << c.valor << "' " << c.decimales << (c.miles ? " miles" : "") << " ancho " << c.ancho << " sep " << c.sep;
}

class SesFmtMonedaTabla : public ::testing::TestWithParam<CasoFmt> {
protected:
  void TearDown() override {
    ReiniciaSesion();
    FijaSeparadorDecimal(QStringLiteral("."));
  }
};

TEST_P(SesFmtMonedaTabla, Formatea) {
  const CasoFmt& c = GetParam();
  FijaSeparadorDecimal(QString::fromLatin1(c.sep));
  Sesion().CantidadDecimalesSesion = c.cantidadDecimales;
  EXPECT_EQ(FmtMoneda(QString::fromUtf8(c.valor), c.decimales, c.miles, c.ancho), QString::fromUtf8(c.esperado))
      << "valor '" << c.valor << "' dec " << c.decimales << " miles " << c.miles << " ancho " << c.ancho;
  // The rounding as a number is what the written amount reads back as.
  if (c.decimales != -3) {
    const Currency v = TextoAMonedaEstacion(QString::fromUtf8(c.valor));
    EXPECT_EQ(RedondeoDeFmtMoneda(v, c.decimales), Currency::DesdeTexto(FmtMonedaCur(v, c.decimales)).value())
        << "valor '" << c.valor << "' dec " << c.decimales;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SesFmtMonedaTabla,
    ::testing::Values(
        // The examples callers rely on.
        CasoFmt{".", "1234.5", 2, false, 0, 0, "1234.50"}, CasoFmt{".", "1234.5", 2, true, 0, 0, "1,234.50"},
        CasoFmt{",", "1234,5", 2, false, 0, 0, "1234,50"}, CasoFmt{",", "1234,5", 2, true, 0, 0, "1.234,50"},
        CasoFmt{".", "1234567.891", 2, true, 0, 0, "1,234,567.89"},
        CasoFmt{",", "1234567,891", 2, true, 0, 0, "1.234.567,89"}, CasoFmt{".", "999", 2, true, 0, 0, "999.00"},
        CasoFmt{".", "1000", 0, true, 0, 0, "1,000.00"},
        // Negative amounts keep their sign before the grouped digits.
        CasoFmt{".", "-1234.5", 2, true, 0, 0, "-1,234.50"}, CasoFmt{",", "-0,5", 2, false, 0, 0, "-0,50"},
        CasoFmt{".", "-0.001", 2, false, 0, 0, "0.00"},
        // Halves go to the even neighbour.
        CasoFmt{".", "2.345", 2, false, 0, 0, "2.34"}, CasoFmt{".", "2.355", 2, false, 0, 0, "2.36"},
        CasoFmt{".", "-2.345", 2, false, 0, 0, "-2.34"}, CasoFmt{".", "1234.5", -2, false, 0, 0, "1234"},
        CasoFmt{".", "1235.5", -2, false, 0, 0, "1236"},
        // Blank and non-numbers read as zero.
        CasoFmt{".", "", 2, false, 0, 0, "0.00"}, CasoFmt{".", "abc", 2, false, 0, 0, "0.00"},
        CasoFmt{",", "  ", -1, true, 0, 2, "0,00"},
        // The decimals argument: 0 currency digits, -1 the setting, -3 unchanged, more than four decimals.
        CasoFmt{".", "1234.5", 0, false, 0, 0, "1234.50"}, CasoFmt{".", "1234.5", -1, false, 0, 3, "1234.500"},
        CasoFmt{".", "1234.5", -1, false, 0, 0, "1234.50"}, CasoFmt{".", "1234.5", -1, false, 0, -2, "1234"},
        CasoFmt{".", "1234,5 x", -3, true, 10, 0, "1234,5 x"}, CasoFmt{".", "1.5", 6, false, 0, 0, "1.500000"},
        // Width: right-aligned, at most 25, a longer text left whole.
        CasoFmt{".", "1234.5", 2, false, 10, 0, "   1234.50"},
        CasoFmt{".", "1", 2, false, 30, 0, "                     1.00"},
        CasoFmt{".", "123456", 2, true, 3, 0, "123,456.00"},
        // Amounts written by this program and by the database layer read back.
        CasoFmt{",", "1.234,50", 2, true, 0, 0, "1.234,50"}, CasoFmt{".", "1,234.50", 2, false, 0, 0, "1234.50"},
        CasoFmt{",", "1234.5", 2, false, 0, 0, "1234,50"}, CasoFmt{",", "1.234", 2, false, 0, 0, "1234,00"},
        CasoFmt{".", "1,5", 2, false, 0, 0, "1.50"}));

// Every text an amount box may hold, read on a decimal-comma and on a decimal-point workstation: one value (written
// with a point) and the decimals written, or no amount. A text that reads two ways is read the workstation's way.
TEST(SesLeeImporteEstacion, UnTextoUnaLectura) {
  struct Caso {
    const char* texto;
    const char* conComa;  // nullptr: no amount
    int decimalesComa;
    const char* conPunto;
    int decimalesPunto;
  };
  const Caso casos[] = {
      // Only one reading: the mark cannot be grouping.
      {"0.875", "0.875", 3, "0.875", 3},
      {"0,125", "0.125", 3, "0.125", 3},
      {"1470.125", "1470.125", 3, "1470.125", 3},
      {"1470,125", "1470.125", 3, "1470.125", 3},
      {"01.234", "1.234", 3, "1.234", 3},
      {",5", "0.5", 1, "0.5", 1},
      {"12.5", "12.5", 1, "12.5", 1},
      {"1234.", "1234", 0, "1234", 0},
      // Two readings: the workstation's form decides.
      {"1.234", "1234", 0, "1.234", 3},
      {"1,234", "1.234", 3, "1234", 0},
      {"-1.500", "-1500", 0, "-1.5", 3},
      // Grouped as the screen and the other desktop show amounts.
      {"1.234,56", "1234.56", 2, "1234.56", 2},
      {"1,234.56", "1234.56", 2, "1234.56", 2},
      {"1.000.000,01", "1000000.01", 2, "1000000.01", 2},
      {"1,234,567", "1234567", 0, "1234567", 0},
      {" 1 234,5 ", "1234.5", 1, "1234.5", 1},
      // What the key filter leaves of "1.000.000,01" typed: eight decimals, never a rounded peso.
      {"1,00000001", "1", 8, "1", 8},
      // Neither form: no amount.
      {"12.34.5", nullptr, 0, nullptr, 0},
      {"1.2.3", nullptr, 0, nullptr, 0},
      {"1.23,4", nullptr, 0, nullptr, 0},
      {"12,34.5", nullptr, 0, nullptr, 0},
      {"1e3", nullptr, 0, nullptr, 0},
      {"15/03/2026", nullptr, 0, nullptr, 0},
      {"abc", nullptr, 0, nullptr, 0},
      {"", nullptr, 0, nullptr, 0},
      {"1,5,", nullptr, 0, nullptr, 0},
  };
  for (const char* sep : {",", "."}) {
    FijaSeparadorDecimal(QString::fromLatin1(sep));
    for (const Caso& c : casos) {
      const bool coma = *sep == ',';
      const char* esperado = coma ? c.conComa : c.conPunto;
      int decimales = -1;
      const std::optional<Currency> v = LeeImporteEstacion(QString::fromUtf8(c.texto), &decimales);
      SCOPED_TRACE(std::string("'") + c.texto + "' sep " + sep);
      if (!esperado) {
        EXPECT_FALSE(v.has_value()) << v->ToString().toStdString();
        EXPECT_EQ(TextoAMonedaEstacion(QString::fromUtf8(c.texto)), Currency());
        continue;
      }
      ASSERT_TRUE(v.has_value());
      EXPECT_EQ(*v, *Currency::DesdeTextoConPunto(QString::fromLatin1(esperado)));
      EXPECT_EQ(decimales, coma ? c.decimalesComa : c.decimalesPunto);
      // The desktop's own reader gives the same amount: the check and the sums after it agree.
      EXPECT_EQ(Currency::DesdeTexto(QString::fromUtf8(c.texto).remove(QLatin1Char(' '))), v);
    }
  }
  FijaSeparadorDecimal(QStringLiteral("."));
}

TEST(SesFmtMonedaValores, NullYNumerosSinPasarPorTexto) {
  FijaSeparadorDecimal(QStringLiteral(","));
  EXPECT_EQ(FmtMoneda(Variant::Null(), 2, false, 0), QStringLiteral("0,00"));
  EXPECT_EQ(FmtMoneda(Variant(), 2, true, 6), QStringLiteral("  0,00"));
  EXPECT_EQ(FmtMoneda(Variant(Currency::DesdeCrudo(-123455)), 3, false, 0), QStringLiteral("-12,346"));
  EXPECT_EQ(FmtMoneda(Variant(Currency::DesdeCrudo(-123450)), 2, false, 0), QStringLiteral("-12,34"));
  EXPECT_EQ(FmtMoneda(Variant(1234567.5), 2, true, 0), QStringLiteral("1.234.567,50"));
  // The largest amounts keep every digit.
  EXPECT_EQ(FmtMonedaCur(Currency::DesdeCrudo(INT64_MAX), 4, true, 0), QStringLiteral("922.337.203.685.477,5807"));
  FijaSeparadorDecimal(QStringLiteral("."));
}

struct CasoLetras {
  const char* sep;
  const char* importe;
  int ancho;
  const char* moneda;
  const char* esperado;
};

void PrintTo(const CasoLetras& c, std::ostream* os) { *os << "'" << c.importe << "' sep " << c.sep; }

class SesImporteEnLetrasTabla : public ::testing::TestWithParam<CasoLetras> {
protected:
  void TearDown() override { FijaSeparadorDecimal(QStringLiteral(".")); }
};

TEST_P(SesImporteEnLetrasTabla, Escribe) {
  const CasoLetras& c = GetParam();
  FijaSeparadorDecimal(QString::fromLatin1(c.sep));
  EXPECT_EQ(ImporteEnLetras(QString::fromUtf8(c.importe), c.ancho, QString::fromUtf8(c.moneda)),
            QString::fromUtf8(c.esperado))
      << c.importe;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SesImporteEnLetrasTabla,
    ::testing::Values(
        // Without separator two blanks come before "con 00/100"; cents 00 add nothing.
        CasoLetras{",", "100", 0, " Pesos ", "cien Pesos  con 00/100"},
        CasoLetras{",", "100,00", 0, " Pesos ", "cien Pesos"}, CasoLetras{".", "100.00", 0, "Pesos", "cien Pesos"},
        CasoLetras{",", "123,45", 0, " Pesos ", "ciento veintitrés Pesos con 45/100"},
        CasoLetras{".", "123.45", 0, " Pesos ", "ciento veintitrés Pesos con 45/100"},
        CasoLetras{",", "0,99", 0, "Pesos", "cero Pesos con 99/100"},
        // One unit takes the singular of the currency's name.
        CasoLetras{",", "1,5", 0, "Pesos", "un Peso con 50/100"}, CasoLetras{",", "1,00", 0, "Dólares", "un Dólar"},
        CasoLetras{".", "1", 0, "Dólares estadounidenses", "un Dólar estadounidense  con 00/100"},
        CasoLetras{",", "-1,00", 0, "Pesos", "menos un Peso"}, CasoLetras{",", "1,00", 0, "Reales", "un Real"},
        CasoLetras{",", "0,50", 0, "Pesos", "cero Pesos con 50/100"},
        CasoLetras{",", "21,05", 0, "Pesos", "veintiún Pesos con 05/100"},
        CasoLetras{",", "101,10", 0, "Pesos", "ciento un Pesos con 10/100"},
        CasoLetras{",", "1000,01", 0, "Pesos", "mil Pesos con 01/100"},
        // A whole number of millions takes "de" before the currency's name; other amounts do not.
        CasoLetras{",", "1 000 000,00", 0, "Pesos", "un millón de Pesos"},
        CasoLetras{",", "2.000.000,10", 0, "Dolares", "dos millones de Dolares con 10/100"},
        CasoLetras{",", "1000000000", 0, "Pesos", "mil millones de Pesos  con 00/100"},
        CasoLetras{",", "1200000,00", 0, "Pesos", "un millón doscientos mil Pesos"},
        CasoLetras{",", "1000000,01", 0, "Pesos", "un millón de Pesos con 01/100"},
        CasoLetras{",", "1000001,00", 0, "Pesos", "un millón un Pesos"},
        CasoLetras{",", "2000000000000,00", 0, "Pesos", "dos billones de Pesos"},
        CasoLetras{",", "3000000,00", 0, "", "tres millones"},
        CasoLetras{",", "21000", 0, "Pesos", "veintiún mil Pesos  con 00/100"},
        // Cents as FmtMoneda shows them in figures: further decimals round them, halves to the even cent.
        CasoLetras{",", "1234,567", 0, "Pesos", "mil doscientos treinta y cuatro Pesos con 57/100"},
        CasoLetras{",", "12,3451", 0, "Pesos", "doce Pesos con 35/100"},
        CasoLetras{".", "12.3449", 0, "Pesos", "doce Pesos con 34/100"},
        CasoLetras{",", "12,345", 0, "Pesos", "doce Pesos con 34/100"},
        CasoLetras{",", "12,355", 0, "Pesos", "doce Pesos con 36/100"},
        CasoLetras{",", "99,995", 0, "Pesos", "cien Pesos"},
        CasoLetras{",", "-7,125", 0, "Pesos", "menos siete Pesos con 12/100"},
        CasoLetras{",", "999999999,9", 0, "Pesos",
                   "novecientos noventa y nueve millones novecientos noventa y nueve mil novecientos noventa y "
                   "nueve Pesos con 90/100"},
        // Without currency word one blank stands alone and is trimmed at the end.
        CasoLetras{",", "15,00", 0, "", "quince"}, CasoLetras{",", "15", 0, "", "quince  con 00/100"},
        // Width: left-aligned in the field.
        CasoLetras{",", "15,00", 10, "", "quince    "},
        CasoLetras{",", "-5,25", 0, "Pesos", "menos cinco Pesos con 25/100"}));

// The words of an amount with more than two decimals are those of the figures FmtMoneda writes for it.
TEST(SesImporteEnLetras, LasPalabrasDicenLoQueMuestranLasCifras) {
  for (const char* sep : {",", "."}) {
    FijaSeparadorDecimal(QString::fromLatin1(sep));
    for (int64_t crudo = -30000; crudo <= 1030000; crudo += 17) {
      const Currency c = Currency::DesdeCrudo(crudo);
      const QString exacto = c.ToFixed(4).replace(QLatin1Char('.'), QString::fromLatin1(sep));
      ASSERT_EQ(ImporteEnLetras(exacto, 0, QStringLiteral("Pesos")),
                ImporteEnLetras(FmtMonedaCur(c, 2), 0, QStringLiteral("Pesos")))
          << exacto.toStdString() << " se escribe " << FmtMonedaCur(c, 2).toStdString();
    }
  }
  FijaSeparadorDecimal(QStringLiteral("."));
}

TEST(SesNumeroEnLetras, PalabrasDeLosNumeros) {
  const std::pair<long long, const char*> casos[] = {{0, "cero"},
                                                     {1, "uno"},
                                                     {15, "quince"},
                                                     {16, "dieciséis"},
                                                     {21, "veintiuno"},
                                                     {22, "veintidós"},
                                                     {30, "treinta"},
                                                     {31, "treinta y uno"},
                                                     {99, "noventa y nueve"},
                                                     {100, "cien"},
                                                     {101, "ciento uno"},
                                                     {115, "ciento quince"},
                                                     {500, "quinientos"},
                                                     {999, "novecientos noventa y nueve"},
                                                     {1000, "mil"},
                                                     {1001, "mil uno"},
                                                     {2001, "dos mil uno"},
                                                     {21000, "veintiún mil"},
                                                     {100000, "cien mil"},
                                                     {1000000, "un millón"},
                                                     {1000001, "un millón uno"},
                                                     {21000000, "veintiún millones"},
                                                     {2500000, "dos millones quinientos mil"},
                                                     {1000000000000LL, "un billón"},
                                                     {-5, "menos cinco"}};
  for (const auto& [n, texto] : casos) EXPECT_EQ(NumeroEnLetras(n), QString::fromUtf8(texto)) << n;
}

TEST(SesTextos, ObtieneToken) {
  struct {
    const char* texto;
    int n;
    const char* sep;
    const char* esperado;
  } casos[] = {{"'a', 12 ,  'c'", 1, ",", "'a'"},
               {"'a', 12 ,  'c'", 2, ",", "12"},
               {"'a', 12 ,  'c'", 3, ",", "'c'"},
               {"'a', 12 ,  'c'", 4, ",", ""},
               {"  solo  ", 1, ",", "solo"},
               {"a,,b", 2, ",", ""},
               {"a,,b", 3, ",", "b"},
               {"uno Y dos y tres", 3, "y", "tres"},
               {"", 1, ",", ""},
               {"a,b,", 3, ",", ""},
               {"a,b", 0, ",", ""}};
  for (const auto& c : casos)
    EXPECT_EQ(ObtieneToken(QString::fromUtf8(c.texto), c.n, QString::fromUtf8(c.sep)), QString::fromUtf8(c.esperado))
        << c.texto << " #" << c.n;
}

TEST(SesTextos, EsTipoReciboEIP) {
  EXPECT_TRUE(EsTipoRecibo(QStringLiteral("cb")));
  EXPECT_TRUE(EsTipoRecibo(QStringLiteral("CBFP")));
  EXPECT_TRUE(EsTipoRecibo(QStringLiteral("CbCt")));
  // Not trimmed: the fitted form "CB  " is no receipt type.
  EXPECT_FALSE(EsTipoRecibo(QStringLiteral("CB  ")));
  EXPECT_FALSE(EsTipoRecibo(QStringLiteral("FC")));
  EXPECT_EQ(ObtieneIP(QStringLiteral("tcp/10.0.0.5:1433")), QStringLiteral("10.0.0.5"));
  EXPECT_EQ(ObtieneIP(QStringLiteral("servidor:1433")), QStringLiteral("servidor"));
  EXPECT_EQ(ObtieneIP(QStringLiteral("servidor")), QStringLiteral("servidor"));
  EXPECT_EQ(FormatoFecha(), QStringLiteral("dd/mm/yy"));
}

TEST(SesTextos, FormatoHorasConDosPuntos) {
  // No open database: the separator setting reads empty, so ":" is used.
  long h = -1, m = -1;
  EXPECT_EQ(FormatoHoras(125, h, m), QStringLiteral("02:05"));
  EXPECT_EQ(h, 2);
  EXPECT_EQ(m, 5);
  EXPECT_EQ(FormatoHoras(6001, h, m, true), QStringLiteral("100:01"));
  EXPECT_EQ(FormatoHoras(0, h, m), QStringLiteral("00:00"));
}

TEST(SesClaveEstacion, MayusculasYCorteA50) {
  EXPECT_EQ(ArmaClaveEstacion(QStringLiteral("pc-caja1"), QStringLiteral("juan")), QStringLiteral("PC-CAJA1|JUAN"));
  const QString largo = ArmaClaveEstacion(QString(30, QLatin1Char('a')), QString(30, QLatin1Char('b')));
  EXPECT_EQ(largo.size(), 50);
  EXPECT_EQ(largo, QString(30, QLatin1Char('A')) + QLatin1Char('|') + QString(19, QLatin1Char('B')));
}

TEST(SesParametrosInicio, LeeLasClaves) {
  const ParametrosInicio p = ParametrosInicio::Lee(
      QStringLiteral("@SERVER= srv01 ;@dbname=EMPRESA;@Usuario=sa;@password=x=y;@ParametroAdicional=Email_Prueba;"
                     "kolm@;@UsuarioLogeado = CAJERO ;@caja=2"));
  EXPECT_EQ(p.Servidor, QStringLiteral("srv01"));
  EXPECT_EQ(p.BaseDeDatos, QStringLiteral("EMPRESA"));
  EXPECT_EQ(p.Usuario, QStringLiteral("sa"));
  EXPECT_EQ(p.Clave, QStringLiteral("x=y"));
  EXPECT_EQ(p.ParametroAdicional, QStringLiteral("Email_Prueba"));
  EXPECT_EQ(p.UsuarioLogeado, QStringLiteral("CAJERO"));
  EXPECT_EQ(p.Caja, QStringLiteral("2"));
  EXPECT_TRUE(p.MarcaSuite);

  const ParametrosInicio v = ParametrosInicio::Lee(QStringLiteral("@dbname=B"));
  EXPECT_EQ(v.Servidor, QString());
  EXPECT_EQ(v.ParametroAdicional, QString());
  EXPECT_FALSE(v.MarcaSuite);
  // "@UsuarioLogeado" with or without blanks before "=".
  EXPECT_EQ(ParametrosInicio::Valor(QStringLiteral("@UsuarioLogeado=ANA;"), QStringLiteral("@UsuarioLogeado")),
            QStringLiteral("ANA"));
  // A key that is only the start of another is not taken for it.
  EXPECT_EQ(ParametrosInicio::Valor(QStringLiteral("@usuarioLogeado =ANA"), QStringLiteral("@usuario")), QString());

  ParametrosInicio w = p;
  const QString texto = w.TextoSinClave();
  EXPECT_FALSE(texto.contains(QLatin1String("x=y")));
  EXPECT_FALSE(texto.contains(QLatin1String("@Password"), Qt::CaseInsensitive));
  const ParametrosInicio r = ParametrosInicio::Lee(texto);
  EXPECT_EQ(r.Servidor, p.Servidor);
  EXPECT_EQ(r.UsuarioLogeado, p.UsuarioLogeado);
  EXPECT_EQ(r.Caja, p.Caja);
  EXPECT_EQ(r.ParametroAdicional, p.ParametroAdicional);
  EXPECT_TRUE(r.MarcaSuite);
}

}  // namespace
