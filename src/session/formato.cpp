#include "session/formato.h"

#include "session/cfg.h"
#include "session/sesion.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QString Agrupa(const QString& digitos, const QString& sep) {
  QString r;
  const int n = digitos.size();
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) r += sep;
    r += digitos[i];
  }
  return r;
}

}  // namespace

QString SeparadorDecimal() { return QString(SeparadoresRegionales().Decimal); }

QString TextoPlano(Currency Valor) { return Valor.ToString().replace(QLatin1Char('.'), SeparadorDecimal()); }

QString SeparadorMiles() { return QString(SeparadoresRegionales().Miles); }

void FijaSeparadorDecimal(const QString& separador) {
  QString s = separador.trimmed();
  if (s != QLatin1String(",") && s != QLatin1String(".")) {
    s = LeeIniEstacion(QStringLiteral("SeparadorDecimal")).trimmed();
    if (s != QLatin1String(",") && s != QLatin1String("."))
      s = QLocale::system().decimalPoint() == QLatin1String(",") ? QStringLiteral(",") : QStringLiteral(".");
  }
  // The grouping separator is always the other one, so that every amount written can be read back.
  if (s == QLatin1String(","))
    FijaSeparadoresRegionales(QLatin1Char(','), QLatin1Char('.'));
  else
    FijaSeparadoresRegionales(QLatin1Char('.'), QLatin1Char(','));
}

int DigitosMoneda() { return 2; }

Currency TextoAMonedaEstacion(const QString& texto) { return LeeImporteEstacion(texto).value_or(Currency()); }

std::optional<Currency> LeeImporteEstacion(const QString& texto, int* decimales) {
  QString t;
  for (QChar c : texto)
    if (!c.isSpace()) t += c;
  if (t.isEmpty()) return std::nullopt;
  // Only digits, one sign in front and the marks: no exponent, no date, no letters.
  for (int i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    const bool signo = i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'));
    if (!signo && !(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char(','))
      return std::nullopt;
  }
  // Then the one reading every amount a person wrote gets, the checks' and the sums' alike.
  int escritos = 0;
  const std::optional<Currency> c = Currency::DesdeTexto(t, escritos);
  if (c && decimales) *decimales = escritos;
  return c;
}

namespace {
int DecimalesEscritos(int Decimales) {
  if (Decimales > 0) return Decimales;
  if (Decimales == -2) return 0;
  if (Decimales == -1) {
    const int cfg = Sesion().CantidadDecimalesSesion;
    return cfg > 0 ? cfg : (cfg == -2 ? 0 : DigitosMoneda());
  }
  return DigitosMoneda();
}
}  // namespace

int DecimalesConfigurados() { return qMin(DecimalesEscritos(-1), 4); }

Currency RedondeoDeFmtMoneda(Currency valor, int Decimales) {
  return valor.Redondea(qMin(DecimalesEscritos(Decimales), 4));
}

QString FmtMonedaCur(Currency valor, int Decimales, bool Miles, int Ancho) {
  const int d = DecimalesEscritos(Decimales);
  const Currency r = valor.Redondea(qMin(d, 4));
  const int64_t crudo = r.Crudo();
  const bool negativo = crudo < 0;
  const uint64_t abs = negativo ? uint64_t(-(crudo + 1)) + 1 : uint64_t(crudo);
  const QString entero = QString::number(abs / Currency::Escala);
  // Sign, whole part, separator and decimals go straight into one text: lists of thousands of amounts made four
  // temporary texts for each.
  QString texto;
  texto.reserve(entero.size() * 4 / 3 + d + 3);
  if (negativo) texto += QLatin1Char('-');
  texto += Miles ? Agrupa(entero, SeparadorMiles()) : entero;
  if (d > 0) {
    const uint64_t f = abs % Currency::Escala;
    const char cuatro[4] = {char('0' + f / 1000), char('0' + f / 100 % 10), char('0' + f / 10 % 10),
                            char('0' + f % 10)};
    texto += SeparadoresRegionales().Decimal;
    for (int i = 0; i < d; ++i) texto += QLatin1Char(i < 4 ? cuatro[i] : '0');
  }
  if (Ancho > 0) texto = texto.rightJustified(qMin(Ancho, 25), QLatin1Char(' '));
  return texto;
}

QString FmtMoneda(const QString& Valor, int Decimales, bool Miles, int Ancho) {
  if (Decimales == -3) return Valor;
  return FmtMonedaCur(TextoAMonedaEstacion(Valor), Decimales, Miles, Ancho);
}

QString FmtMoneda(const Variant& Valor, int Decimales, bool Miles, int Ancho) {
  if (Decimales == -3) return Valor.ToString();
  if (Valor.IsNull() || Valor.IsEmpty()) return FmtMonedaCur(Currency(), Decimales, Miles, Ancho);
  if (Valor.IsNumber()) return FmtMonedaCur(Valor.ToCurrency(), Decimales, Miles, Ancho);
  return FmtMoneda(Valor.ToString(), Decimales, Miles, Ancho);
}

// ---- amounts in words ------------------------------------------------------------------------------------
namespace {

const char* const kUnidades[] = {
    "cero",         "uno",         "dos",        "tres",        "cuatro",     "cinco",      "seis",      "siete",
    "ocho",         "nueve",       "diez",       "once",        "doce",       "trece",      "catorce",   "quince",
    "dieciséis",    "diecisiete",  "dieciocho",  "diecinueve",  "veinte",     "veintiuno",  "veintidós", "veintitrés",
    "veinticuatro", "veinticinco", "veintiséis", "veintisiete", "veintiocho", "veintinueve"};
const char* const kDecenas[] = {"",          "",        "",        "treinta", "cuarenta",
                                "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
const char* const kCentenas[] = {"",           "ciento",      "doscientos",  "trescientos", "cuatrocientos",
                                 "quinientos", "seiscientos", "setecientos", "ochocientos", "novecientos"};

// 1..999; apocope: "un"/"veintiún" before a noun.
QString Centenar(int n, bool apocope) {
  QString r;
  if (n == 100) return QStringLiteral("cien");
  if (n >= 100) {
    r = QString::fromUtf8(kCentenas[n / 100]);
    n %= 100;
    if (n == 0) return r;
    r += QLatin1Char(' ');
  }
  if (n < 30) {
    if (apocope && n == 1) return r + QStringLiteral("un");
    if (apocope && n == 21) return r + QStringLiteral("veintiún");
    return r + QString::fromUtf8(kUnidades[n]);
  }
  r += QString::fromUtf8(kDecenas[n / 10]);
  if (n % 10) {
    r += QStringLiteral(" y ");
    r += (apocope && n % 10 == 1) ? QStringLiteral("un") : QString::fromUtf8(kUnidades[n % 10]);
  }
  return r;
}

// 0..999999 (0 gives "").
QString Miles(int n, bool apocope) {
  const int m = n / 1000, c = n % 1000;
  QString r;
  if (m == 1)
    r = QStringLiteral("mil");
  else if (m > 1)
    r = Centenar(m, true) + QStringLiteral(" mil");
  if (c) {
    if (!r.isEmpty()) r += QLatin1Char(' ');
    r += Centenar(c, apocope);
  }
  return r;
}

QString Palabras(unsigned long long n, bool apocope) {
  if (n == 0) return QStringLiteral("cero");
  struct Escala {
    unsigned long long valor;
    const char* uno;
    const char* varios;
  };
  static const Escala escalas[] = {{1000000000000000000ULL, "trillón", "trillones"},
                                   {1000000000000ULL, "billón", "billones"},
                                   {1000000ULL, "millón", "millones"}};
  QString r;
  for (const Escala& e : escalas) {
    const unsigned long long q = n / e.valor;
    if (q == 0) continue;
    n %= e.valor;
    if (!r.isEmpty()) r += QLatin1Char(' ');
    r += q == 1 ? QStringLiteral("un ") + QString::fromUtf8(e.uno)
                : Palabras(q, true) + QLatin1Char(' ') + QString::fromUtf8(e.varios);
  }
  if (n) {
    if (!r.isEmpty()) r += QLatin1Char(' ');
    r += Miles(int(n), apocope);
  }
  return r;
}

}  // namespace

// The currency's name for one unit: each word in the singular ("Pesos" "Peso", "Dólares estadounidenses"
// "Dólar estadounidense", "Reales" "Real"); a word not in the plural stays.
QString MonedaEnSingular(const QString& moneda) {
  QStringList palabras = moneda.split(QLatin1Char(' '));
  for (QString& p : palabras) {
    if (p.size() > 3 && p.endsWith(QLatin1String("es"), Qt::CaseInsensitive)) {
      // "-es" after a consonant a Spanish word may end in, or after a stressed vowel, is the plural's own.
      const QChar antes = p.at(p.size() - 3).toLower();
      if (QStringLiteral("lrndjzáéíóú").contains(antes)) {
        p.chop(2);
        continue;
      }
    }
    if (p.size() > 2 && p.endsWith(QLatin1Char('s'), Qt::CaseInsensitive)) p.chop(1);
  }
  return palabras.join(QLatin1Char(' '));
}

QString NumeroEnLetras(long long n) {
  if (n < 0) return QStringLiteral("menos ") + Palabras(0ULL - (unsigned long long)n, false);
  return Palabras((unsigned long long)n, false);
}

QString ImporteEnLetras(const QString& Importe, int Ancho, const QString& Moneda, const QString& /*Centavos*/) {
  QString t;
  for (QChar c : Importe)
    if (!c.isSpace()) t += c;
  const QString sep = SeparadorDecimal();
  const int pos = t.indexOf(sep);
  const QString parteEntera = pos < 0 ? t : t.left(pos);
  bool negativo = false;
  QString digitos;
  for (QChar c : parteEntera) {
    if (c.isDigit())
      digitos += c;
    else if (c == QLatin1Char('-') && digitos.isEmpty())
      negativo = true;
  }
  // More digits than the largest amount can hold are not a number this program writes.
  digitos = digitos.right(19);
  unsigned long long entero = digitos.isEmpty() ? 0ULL : digitos.toULongLong();
  // The cents are those FmtMoneda shows in figures: further decimals round them, halves to the even cent.
  QString decimales;
  if (pos >= 0)
    for (QChar c : t.mid(pos + sep.size()))
      if (c.isDigit()) decimales += c;
  int centavos = decimales.left(2).leftJustified(2, QLatin1Char('0')).toInt();
  const QString resto = decimales.mid(2);
  const bool masDeMedio =
      !resto.isEmpty() && (resto.at(0) > QLatin1Char('5') ||
                           (resto.at(0) == QLatin1Char('5') &&
                            (resto.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]"))) || centavos % 2 == 1)));
  if (masDeMedio && ++centavos == 100) {
    centavos = 0;
    ++entero;
  }
  QString r = (negativo && entero ? QStringLiteral("menos ") : QString()) + Palabras(entero, true);
  QString moneda = Moneda.trimmed();
  if (!moneda.isEmpty()) {
    // "un peso", and "un millón de pesos" for a whole number of millions ("un millón doscientos mil pesos").
    if (entero == 1) moneda = MonedaEnSingular(moneda);
    if (entero >= 1000000ULL && entero % 1000000ULL == 0) r += QStringLiteral(" de");
  }
  r += moneda.isEmpty() ? QStringLiteral(" ") : QLatin1Char(' ') + moneda + QLatin1Char(' ');
  if (pos >= 0) {
    const QString dec = QStringLiteral("%1").arg(centavos, 2, 10, QLatin1Char('0'));
    if (centavos >= 1) r += QStringLiteral("con ") + dec + QStringLiteral("/100");
  } else {
    r += QStringLiteral(" con 00/100");
  }
  while (r.endsWith(QLatin1Char(' '))) r.chop(1);
  if (Ancho > 0) r = r.leftJustified(Ancho, QLatin1Char(' '));
  return r;
}

QString FormatoFecha() { return QStringLiteral("dd/mm/yy"); }

QString FormatoHoras(long Minutos, long& Horas, long& MinutosResto, bool ForzarDosPuntos) {
  QString sep = Cfg(QStringLiteral("SeparadorHora")).trimmed();
  if (ForzarDosPuntos || sep.isEmpty()) sep = QStringLiteral(":");
  if (sep == QLatin1String(".")) {
    // Hours as a decimal number, always with a point.
    // The "#####.00" pattern writes no digit before the point below one hour (".50").
    const Currency h = Currency(int(Minutos)) / 60;
    QString t = FmtMonedaCur(h, 2, false, 0).replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.startsWith(QLatin1String("0.")))
      t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
      t.remove(1, 1);
    return t;
  }
  Horas = Minutos / 60;
  MinutosResto = Minutos % 60;
  auto dos = [](long v) {
    const QString s = QString::number(qAbs(v)).rightJustified(2, QLatin1Char('0'));
    return v < 0 ? QStringLiteral("-") + s : s;
  };
  return dos(Horas) + sep + dos(MinutosResto);
}

QString ObtieneToken(const QString& Texto, int N, const QString& Separador) {
  const QString t = Texto.trimmed();
  if (N < 1) return QString();
  if (Separador.isEmpty()) return N == 1 ? t : QString();
  int inicio = 0, n = 0;
  while (inicio <= t.size()) {
    const int p = t.indexOf(Separador, inicio, Qt::CaseInsensitive);
    const QString pieza = p < 0 ? t.mid(inicio) : t.mid(inicio, p - inicio);
    if (++n == N) return pieza.trimmed();
    if (p < 0) break;
    inicio = p + Separador.size();
  }
  return QString();
}

bool EsTipoRecibo(const QString& TC) {
  const QString u = TC.toUpper();
  return u == QLatin1String("CB") || u == QLatin1String("CBCT") || u == QLatin1String("CBFP");
}

QString ObtieneIP(const QString& Servidor) {
  const int barra = Servidor.indexOf(QLatin1Char('/'));
  QString r = barra < 0 ? Servidor : Servidor.mid(barra + 1);
  const int dp = r.indexOf(QLatin1Char(':'));
  if (dp >= 0) r = r.left(dp);
  return r;
}
