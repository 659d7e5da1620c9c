/*
 * Implements a dynamically typed value and a fixed-point amount with four decimals, together with
 * the conversion, arithmetic, comparison, date and text functions that work on them. Numeric text
 * goes through LeeDecimal, which yields a digit string and a point position; from there it becomes
 * an exact scaled integer for Currency or a double. Arithmetic operators classify both operands
 * and let the stronger kind choose between date, double, currency and whole-number rules. Failures
 * are raised by error number through Falla, while a Null operand makes arithmetic return Null and
 * a comparison return no result. The workstation separators are process-wide state, read when
 * parsing text written by a person and when CStr writes decimals.
 */
#include "platform/variant/variant.h"

#include "platform/err/err.h"

#include <QLocale>
#include <QRegularExpression>
#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

using i128 = __int128;

constexpr int64_t kMaxCrudo = INT64_MAX;
constexpr int64_t kMinCrudo = INT64_MIN;

// Marked noreturn so that a non-void function may end a branch with it; this relies on Err::Raise
// never coming back to the caller.
[[noreturn]] void Falla(long numero) { Err::Raise(numero); }

// num / den rounded half to even.
i128 DivideAlPar(i128 num, i128 den) {
  if (den == 0) Falla(ErrDivisionPorCero);
  i128 q = num / den;
  i128 r = num % den;
  if (r != 0) {
    // The sign comes from the operands because the truncated quotient can be 0 and carry none: -3
    // / 4 gives q 0 and r -3, and the step below must go to -1.
    const bool negativo = (num < 0) != (den < 0);
    const i128 ar = r < 0 ? -r : r;
    const i128 ad = den < 0 ? -den : den;
    // Doubling the remainder avoids fractions. On an exact tie just an odd quotient moves: 25 / 10
    // stays at 2, while 35 / 10 goes from 3 to 4.
    if (2 * ar > ad || (2 * ar == ad && (q % 2 != 0))) q += negativo ? -1 : 1;
  }
  return q;
}

// Narrows a 128-bit result to the 64-bit raw amount, raising overflow instead of wrapping. Callers
// must do the arithmetic in i128 first, or the wrap would already have happened before this check.
int64_t EnRango(i128 v) {
  if (v > i128(kMaxCrudo) || v < i128(kMinCrudo)) Falla(ErrDesbordamiento);
  return int64_t(v);
}

// A decimal number read from text: digits (no sign), the position of the decimal point, sign, exponent.
struct Decimal {
  bool negativo = false;
  // Once LeeDecimal returns, this holds at least one digit and 0 <= enteros <= digitos.size(),
  // because zeros are added when an exponent moves the point outside the digits.
  QString digitos;  // integer then fraction digits, no point
  int enteros = 0;  // how many of `digitos` are before the point
  int escritos = 0;  // decimals as written ("1,500" 3), the exponent counted
};

// How a number's text was written: for a person (the workstation's separators, either mark read as the
// rules below say) or by the program itself (a point, no grouping: SQL, files, settings, templates).
enum class Escritura { Persona, ConPunto };

// Whether the whole part of a number is grouped as a person groups it with `marca`: one to three digits
// without a leading zero, then groups of exactly three ("1.234.567"; not "0.125", "1470.125" nor "12.34.5").
// A whole part without the mark passes.
bool AgrupadoBien(const QString& entero, QChar marca) {
  if (!entero.contains(marca)) return true;
  const QStringList grupos = entero.split(marca);
  // The empty test has to come first, since the last one indexes a character. A text such as
  // ",123" has an empty first group and is refused here.
  if (grupos[0].isEmpty() || grupos[0].size() > 3 || grupos[0][0] == u'0') return false;
  // Just the length of each group is checked; LeeDecimal rejects characters that are not digits
  // later on.
  for (qsizetype i = 1; i < grupos.size(); ++i)
    if (grupos[i].size() != 3) return false;
  return true;
}

// Reads a whole text as a decimal number: blanks around, sign, digits with "." or "," as the decimal
// separator (when both appear, the last one is the decimal separator and the other groups thousands;
// one kind appearing more than once groups thousands), optional exponent. Grouping marks stand only where a
// grouped number has them, so a text has one reading: a lone mark that cannot be grouping is the decimal
// one, and a text grouped otherwise is no number. Written ConPunto, a point is the decimal separator and
// nothing groups.
std::optional<Decimal> LeeDecimal(const QString& texto, Escritura escritura = Escritura::Persona) {
  QString t = texto.trimmed();
  if (t.isEmpty()) return std::nullopt;
  Decimal d;
  int i = 0;
  if (t[0] == u'+' || t[0] == u'-') {
    d.negativo = t[0] == u'-';
    // Blanks between the sign and the digits are accepted, so "- 5" reads as -5.
    ++i;
    while (i < t.size() && t[i] == u' ') ++i;
  }
  // Split off an exponent.
  int exponente = 0;
  int finMantisa = t.size();
  for (int k = i; k < t.size(); ++k) {
    if (t[k] == u'e' || t[k] == u'E') {
      bool ok = false;
      QString e = t.mid(k + 1);
      if (e.startsWith(u'+')) e.remove(0, 1);
      // With the plus already removed, both "1e" and "1e+" arrive here empty and are refused
      // rather than read as 1.
      if (e.isEmpty()) return std::nullopt;
      exponente = e.toInt(&ok);
      // Bounding the exponent also bounds the run of zeros that the end of this function may add
      // to the digits.
      if (!ok || std::abs(exponente) > 400) return std::nullopt;
      finMantisa = k;
      break;
    }
  }
  QString m = t.mid(i, finMantisa - i);
  if (m.isEmpty()) return std::nullopt;
  // Written by the program: a point is the decimal separator and nothing groups.
  const bool conPunto = escritura == Escritura::ConPunto;
  const Separadores reg = SeparadoresRegionales();
  // A workstation that groups thousands with blanks writes "1 234,50".
  if (!conPunto && reg.Miles == u' ') m.remove(u' ');
  // Which separator is the decimal one: with both kinds present, the last one; with one kind once, the
  // workstation's decimal separator is decimal, its grouping separator groups when it stands as grouping
  // does, three digits after it and one to three before ("1.234" on a decimal-comma workstation is 1234,
  // "12.5", "0.125" and "1470.125" are decimals); any other single separator is decimal (a decimal comma is
  // accepted everywhere). One kind several times groups thousands.
  const int puntos = m.count(u'.');
  const int comas = m.count(u',');
  // A null decimal mark means that none was recognised: the text is whole, and marks in it can be
  // nothing but grouping.
  QChar decimal = QChar();
  if (conPunto) {
    decimal = u'.';
  } else if (puntos && comas) {
    decimal = m.lastIndexOf(u'.') > m.lastIndexOf(u',') ? u'.' : u',';
  } else if (puntos == 1 || comas == 1) {
    const QChar c = puntos ? QChar(u'.') : QChar(u',');
    const int pos = m.indexOf(c);
    // In "1,234" the mark is at 1 and three characters follow, so it may group. "1234,567" also
    // has three after it, but its first group has four digits and AgrupadoBien refuses it.
    const bool agrupa = m.size() - pos - 1 == 3 && pos > 0 && AgrupadoBien(m, c);
    // Grouping needs all three conditions; a mark that fails one of them is taken as the decimal
    // separator.
    decimal = (c == reg.Miles && c != reg.Decimal && agrupa) ? QChar() : c;
  }
  if (!conPunto) {
    // Just the whole part is checked for grouping. In "1.234.567,89" that is "1.234.567"; a
    // grouping mark after the decimal one is refused by the character loop below.
    const int fin = decimal.isNull() ? int(m.size()) : int(m.indexOf(decimal));
    const QString entero = m.left(fin);
    for (QChar marca : {QChar(u'.'), QChar(u',')})
      if (marca != decimal && !AgrupadoBien(entero, marca)) return std::nullopt;
  }
  bool vistoDecimal = false;
  bool hayDigito = false;
  for (QChar c : m) {
    // isDigit also accepts digits of other scripts, so the code point limit keeps this to 0..9.
    if (c.isDigit() && c.unicode() < 128) {
      d.digitos += c;
      if (!vistoDecimal)
        ++d.enteros;
      else
        ++d.escritos;
      hayDigito = true;
    } else if (c == decimal && !vistoDecimal) {
      vistoDecimal = true;
    } else if (!conPunto && (c == u'.' || c == u',') && c != decimal && !vistoDecimal) {
      // thousands separator
    } else {
      // Reached by letters, inner blanks, a second decimal separator and a grouping mark after the
      // decimal one; one such character voids the whole text.
      return std::nullopt;
    }
  }
  if (!hayDigito) return std::nullopt;
  // The exponent just moves the point. "1.5e3" has digits "15" and enteros 1 + 3 = 4, so two zeros
  // are appended and it reads 1500, with max(0, 1 - 3) = 0 written decimals.
  d.enteros += exponente;
  d.escritos = std::max(0, d.escritos - exponente);
  if (d.enteros < 0) {
    // "25e-4" arrives with enteros 2 - 4 = -2; two zeros in front make the digits "0025" with the
    // point before them, that is 0.0025.
    d.digitos = QString(-d.enteros, u'0') + d.digitos;
    d.enteros = 0;
  } else if (d.enteros > d.digitos.size()) {
    d.digitos += QString(d.enteros - d.digitos.size(), u'0');
  }
  return d;
}

// The decimal as ten-thousandths (scale 4), rounded half to even; error 6 when out of range.
int64_t DecimalACrudo(const Decimal& d) {
  // Accumulates the whole digits plus four decimals, taking 0 past the end of the digits: "12.5"
  // runs through 1, 2, 5, 0, 0, 0 and gives 125000.
  i128 v = 0;
  const int hasta = d.enteros + 4;
  for (int k = 0; k < hasta; ++k) {
    const int dig = k < d.digitos.size() ? d.digitos[k].digitValue() : 0;
    v = v * 10 + dig;
    // Checking at each digit stops long inputs before v itself could overflow. The limit is one
    // above the maximum because the negative range reaches one further; EnRango decides once the
    // sign is applied.
    if (v > i128(kMaxCrudo) + 1) Falla(ErrDesbordamiento);
  }
  // Rounding by the rest of the digits.
  if (hasta < d.digitos.size()) {
    const int primero = d.digitos[hasta].digitValue();
    bool restoNoCero = false;
    for (int k = hasta + 1; k < d.digitos.size(); ++k)
      if (d.digitos[k] != u'0') {
        restoNoCero = true;
        break;
      }
    // A 5 followed by nothing but zeros is a tie and goes to the even neighbour: "0.00005" becomes
    // 0, "0.00015" becomes 0.0002. With any later nonzero digit it rounds up.
    if (primero > 5 || (primero == 5 && (restoNoCero || v % 2 != 0))) v += 1;
  }
  if (d.negativo) v = -v;
  return EnRango(v);
}

// The shortest decimal text that reads back as `d`, in fixed notation ("0.1", "123", "0.00001").
QString TextoExacto(double d) {
  // The buffer has to hold fixed notation for the whole double range, where the largest value has
  // 309 integer digits. The output uses a point whatever the locale, which is why callers read it
  // back as ConPunto.
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  if (r.ec != std::errc()) return QString::number(d, 'f', 15);
  return QString::fromLatin1(buf, int(r.ptr - buf));
}

std::optional<double> LeeNumeroTexto(const QString& t, Escritura escritura = Escritura::Persona) {
  const QString s = t.trimmed();
  if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) ||
      s.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
    bool ok = false;
    const long long v = s.mid(2).toLongLong(&ok, s[1].toUpper() == u'H' ? 16 : 8);
    if (!ok) return std::nullopt;
    return double(v);
  }
  auto d = LeeDecimal(s, escritura);
  if (!d) return std::nullopt;
  QString txt = d->negativo ? QStringLiteral("-") : QString();
  txt += d->digitos.left(d->enteros);
  if (d->enteros == 0) txt += u'0';
  if (d->enteros < d->digitos.size()) txt += u'.' + d->digitos.mid(d->enteros);
  bool ok = false;
  const double v = txt.toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

// Round a double half to even at `decimales`, working on its shortest decimal text so that 2.675 (which
// the operator typed as 2.675) rounds to 2.68 as written, not by its binary neighbour.
double RedondeaDecimal(double d, int decimales) {
  // Doubles this large have no fractional part left to round, and infinities and NaN have no
  // decimal text to work on, so they are returned unchanged.
  if (!std::isfinite(d) || std::fabs(d) >= 1e17) return d;
  decimales = std::clamp(decimales, 0, 300);
  auto dec = LeeDecimal(TextoExacto(d), Escritura::ConPunto);
  if (!dec) return d;
  // The fixed text always has at least one integer digit, so at least one digit is kept.
  const int corte = dec->enteros + decimales;
  // Nothing would be dropped, so d itself is returned without a trip through text.
  if (corte >= dec->digitos.size()) return d;
  QString digs = dec->digitos.left(corte);
  const int primero = dec->digitos[corte].digitValue();
  bool restoNoCero = false;
  for (int k = corte + 1; k < dec->digitos.size(); ++k)
    if (dec->digitos[k] != u'0') {
      restoNoCero = true;
      break;
    }
  const bool sube = primero > 5 || (primero == 5 && (restoNoCero || digs.back().digitValue() % 2 != 0));
  int enteros = dec->enteros;
  if (sube) {
    int k = digs.size() - 1;
    while (k >= 0 && digs[k] == u'9') digs[k--] = u'0';
    // The carry ran off the front: 9.996 at 2 decimals keeps "999", which turns into "000", gains
    // a 1 and one more whole digit, and reads "10.00".
    if (k < 0) {
      digs.prepend(u'1');
      ++enteros;
    } else
      digs[k] = QChar(digs[k].unicode() + 1);
  }
  QString txt = dec->negativo ? QStringLiteral("-") : QString();
  txt += digs.left(enteros);
  if (decimales > 0) txt += u'.' + digs.mid(enteros);
  const double r = txt.toDouble();
  return r == 0 ? 0.0 : r;  // no "-0"
}

// Day zero of the date serials: serial 1 is 31 December 1899, and negative serials are days before
// the base.
const QDate kBase(1899, 12, 30);

}  // namespace

// ---- workstation separators -----------------------------------------------------------------------------

namespace {
// Each separator is atomic by itself, so a thread reading one never sees a half-written value; the
// two are still loaded and stored in separate steps.
struct EstadoSeparadores {
  std::atomic<char16_t> decimal;
  std::atomic<char16_t> miles;
  EstadoSeparadores() {
    const QLocale l = QLocale::system();
    QString d = l.decimalPoint(), g = l.groupSeparator();
    // A locale text that is empty or longer than one UTF-16 unit cannot be held as a single mark,
    // so the point and the comma stand in for it.
    char16_t dc = d.size() == 1 ? d[0].unicode() : u'.';
    char16_t gc = g.size() == 1 ? g[0].unicode() : u',';
    if (dc != u'.' && dc != u',') dc = u'.';
    // The two marks must differ or numbers could not be read back. A grouping mark that equals the
    // decimal one, or is none of the known marks, is replaced by the opposite of the decimal mark.
    if (gc == dc || (gc != u'.' && gc != u',' && gc != u' ' && gc != 0x00A0 && gc != 0x202F))
      gc = dc == u'.' ? u',' : u'.';
    // The no-break blanks are folded into the plain blank because LeeDecimal compares Miles with
    // u' ' to decide whether to drop blanks.
    if (gc == 0x00A0 || gc == 0x202F) gc = u' ';
    decimal = dc;
    miles = gc;
  }
};
EstadoSeparadores& Estado() {
  // Built on first use, so the system locale is read once; from then on FijaSeparadoresRegionales
  // is what changes the values.
  static EstadoSeparadores e;
  return e;
}
}  // namespace

Separadores SeparadoresRegionales() {
  Separadores s;
  s.Decimal = QChar(Estado().decimal.load());
  s.Miles = QChar(Estado().miles.load());
  return s;
}

void FijaSeparadoresRegionales(QChar decimal, QChar miles) {
  // Equal marks or digits would make numbers ambiguous. A null grouping mark is accepted, a null
  // decimal mark is not.
  if (decimal == miles || decimal.isDigit() || miles.isDigit() || decimal.isNull()) Falla(ErrLlamadaNoValida);
  Estado().decimal = decimal.unicode();
  Estado().miles = miles.unicode();
}

// ---- Currency --------------------------------------------------------------------------------------------

void Currency::FallaRango() { Falla(ErrDesbordamiento); }

Currency Currency::DesdeDouble(double d) {
  if (!std::isfinite(d)) Falla(ErrDesbordamiento);
  // A coarse limit just above the largest amount, 922337203685477.5807, that refuses huge values
  // before their digits are parsed. The exact limit is applied by DecimalACrudo.
  if (std::fabs(d) > 9.3e14) Falla(ErrDesbordamiento);
  // Going through the shortest decimal text makes 0.1 exactly 1000 ten-thousandths and rounds ties
  // on the digits as written, not on the binary value.
  auto dec = LeeDecimal(TextoExacto(d), Escritura::ConPunto);
  if (!dec) Falla(ErrDesbordamiento);
  return DesdeCrudo(DecimalACrudo(*dec));
}

std::optional<Currency> Currency::DesdeTexto(const QString& texto) {
  int decimales = 0;
  return DesdeTexto(texto, decimales);
}

// A text that is no number returns nothing and leaves decimales untouched, but a number out of
// range raises overflow. Callers have to allow for both outcomes.
std::optional<Currency> Currency::DesdeTexto(const QString& texto, int& decimales) {
  auto dec = LeeDecimal(texto);
  if (!dec) return std::nullopt;
  decimales = dec->escritos;
  return DesdeCrudo(DecimalACrudo(*dec));
}

std::optional<Currency> Currency::DesdeTextoConPunto(const QString& texto) {
  auto dec = LeeDecimal(texto, Escritura::ConPunto);
  if (!dec) return std::nullopt;
  return DesdeCrudo(DecimalACrudo(*dec));
}

QString Currency::ToString() const {
  const bool neg = v_ < 0;
  // Negating in unsigned arithmetic gives the right magnitude even for the lowest raw value, whose
  // absolute value does not fit in int64_t.
  const unsigned long long a = neg ? 0ULL - static_cast<unsigned long long>(v_) : static_cast<unsigned long long>(v_);
  QString s = QString::number(a / 10000ULL);
  unsigned long long f = a % 10000ULL;
  if (f) {
    // Padding to four digits keeps the leading zeros of the fraction: raw 10500 leaves f = 500,
    // written "0500" and trimmed to "05", so the result is "1.05".
    QString fr = QStringLiteral("%1").arg(f, 4, 10, QLatin1Char('0'));
    while (fr.endsWith(u'0')) fr.chop(1);
    s += u'.' + fr;
  }
  return neg ? u'-' + s : s;
}

QString Currency::ToFixed(int decimales) const {
  decimales = std::clamp(decimales, 0, 4);
  // Rounding first means that cutting the fraction below drops just zeros. The sign is taken from
  // the rounded value, so -0.004 at 2 decimals is "0.00" without a minus.
  const Currency r = Redondea(decimales);
  const bool neg = r.v_ < 0;
  const unsigned long long a =
      neg ? 0ULL - static_cast<unsigned long long>(r.v_) : static_cast<unsigned long long>(r.v_);
  QString s = QString::number(a / 10000ULL);
  if (decimales > 0) {
    QString fr = QStringLiteral("%1").arg(a % 10000ULL, 4, 10, QLatin1Char('0'));
    s += u'.' + fr.left(decimales);
  }
  return neg ? u'-' + s : s;
}

Currency Currency::Redondea(int decimales) const {
  decimales = std::clamp(decimales, 0, 4);
  // The step is the number of ten-thousandths in one unit of the last decimal kept. At 2 decimals
  // it is 100, and raw 26750 divides to 267.5, a tie that goes to 268 and returns 26800, that is
  // 2.68.
  i128 paso = 1;
  for (int k = decimales; k < 4; ++k) paso *= 10;
  return DesdeCrudo(EnRango(DivideAlPar(v_, paso) * paso));
}

Currency Currency::operator+(Currency o) const { return DesdeCrudo(EnRango(i128(v_) + o.v_)); }
Currency Currency::operator-(Currency o) const { return DesdeCrudo(EnRango(i128(v_) - o.v_)); }
// Both factors carry the scale, so the product has it twice and one is divided out: 1.5 * 2 is
// 15000 * 20000 / 10000 = 30000. The product needs i128.
Currency Currency::operator*(Currency o) const { return DesdeCrudo(EnRango(DivideAlPar(i128(v_) * o.v_, Escala))); }
// A plain integer carries no scale, so nothing is divided out and no rounding takes place.
Currency Currency::operator*(long long n) const { return DesdeCrudo(EnRango(i128(v_) * n)); }
Currency Currency::operator/(Currency o) const {
  if (o.v_ == 0) Falla(ErrDivisionPorCero);
  // The dividend is scaled up before dividing, since the two scales cancel: 1 / 3 is 10000 * 10000
  // / 30000 = 3333, that is 0.3333.
  return DesdeCrudo(EnRango(DivideAlPar(i128(v_) * Escala, o.v_)));
}
Currency Currency::operator/(long long n) const {
  if (n == 0) Falla(ErrDivisionPorCero);
  return DesdeCrudo(EnRango(DivideAlPar(i128(v_), n)));
}

// ---- Variant ---------------------------------------------------------------------------------------------

Variant::Variant(long i) : Variant(static_cast<long long>(i)) {}

// There is no 64-bit whole type, so a value beyond 32 bits becomes a Double. Entero64 relies on
// this to widen arithmetic results.
Variant::Variant(long long i) {
  if (i >= INT32_MIN && i <= INT32_MAX) {
    tipo_ = vbLong;
    v_ = int64_t(i);
  } else {
    tipo_ = vbDouble;
    v_ = double(i);
  }
}

Variant::Variant(unsigned long long i) {
  if (i <= static_cast<unsigned long long>(INT32_MAX)) {
    tipo_ = vbLong;
    v_ = int64_t(i);
  } else {
    tipo_ = vbDouble;
    v_ = double(i);
  }
}

Variant::Variant(const QDateTime& dt) {
  // An invalid date becomes Null instead of a Date with a meaningless serial; the QDate
  // constructor follows the same rule.
  if (dt.isValid()) {
    tipo_ = vbDate;
    v_ = FechaASerial(dt);
  } else
    tipo_ = vbNull;
}

Variant::Variant(const QDate& d) {
  if (d.isValid()) {
    tipo_ = vbDate;
    v_ = double(kBase.daysTo(d));
  } else
    tipo_ = vbNull;
}

Variant Variant::Integer(int v) {
  if (v < INT16_MIN || v > INT16_MAX) Falla(ErrDesbordamiento);
  return Variant(int16_t(v));
}

Variant Variant::Long(long long v) {
  if (v < INT32_MIN || v > INT32_MAX) Falla(ErrDesbordamiento);
  return Variant(int32_t(v));
}

QString Variant::TypeName() const {
  switch (tipo_) {
    case vbEmpty:
      return QStringLiteral("Empty");
    case vbNull:
      return QStringLiteral("Null");
    case vbInteger:
      return QStringLiteral("Integer");
    case vbLong:
      return QStringLiteral("Long");
    case vbDouble:
      return QStringLiteral("Double");
    case vbCurrency:
      return QStringLiteral("Currency");
    case vbDate:
      return QStringLiteral("Date");
    case vbString:
      return QStringLiteral("String");
    case vbBoolean:
      return QStringLiteral("Boolean");
    case vbBytes:
      return QStringLiteral("Byte()");
    default:
      return QStringLiteral("Variant");
  }
}

// Booleans count as numbers, while dates and numeric texts do not. Callers that also accept those
// test them separately, as Compare and Val do.
bool Variant::IsNumber() const {
  return tipo_ == vbBoolean || tipo_ == vbInteger || tipo_ == vbLong || tipo_ == vbDouble || tipo_ == vbCurrency;
}

namespace {

QString DoubleATexto(double d) {
  // Comparing with zero also catches negative zero, which would otherwise be written with a minus
  // sign.
  if (d == 0) return QStringLiteral("0");
  if (!std::isfinite(d))
    return std::isnan(d) ? QStringLiteral("NaN") : (d > 0 ? QStringLiteral("Infinito") : QStringLiteral("-Infinito"));
  // 15 significant digits, exponent only outside 1e-5 .. 1e15 as the classic CStr.
  const double a = std::fabs(d);
  if (a >= 1e15 || a < 1e-5) {
    QString s = QString::number(d, 'E', 14);
    // "1.23000000000000E+015" -> "1.23E+15"
    const int e = s.indexOf(u'E');
    QString m = s.left(e), x = s.mid(e + 1);
    if (m.contains(u'.')) {
      while (m.endsWith(u'0')) m.chop(1);
      if (m.endsWith(u'.')) m.chop(1);
    }
    // The exponent is written with its sign first, so x[0] is that sign and the rest are digits,
    // reduced to no fewer than two.
    const QChar signo = x[0];
    QString digs = x.mid(1);
    while (digs.size() > 2 && digs.startsWith(u'0')) digs.remove(0, 1);
    return m + u'E' + signo + digs;
  }
  QString s = QString::number(d, 'g', 15);
  // The 'g' format already switches to an exponent below 1e-4, so such values are rewritten as
  // fixed. For 0.00001234 the logarithm rounds down to -5 and 15 + 5 - 1 = 19 decimals keep the
  // same 15 significant digits.
  if (s.contains(u'e')) s = QString::number(d, 'f', 15 - int(std::floor(std::log10(a))) - 1);
  if (s.contains(u'.')) {
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
  }
  return s;
}

double ComoDouble(const Variant& v);

}  // namespace

QString Variant::ToString() const {
  switch (tipo_) {
    case vbEmpty:
    case vbNull:
      return QString();
    case vbBoolean:
      return std::get<bool>(v_) ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case vbInteger:
    case vbLong:
      return QString::number(std::get<int64_t>(v_));
    case vbDouble:
      return DoubleATexto(std::get<double>(v_));
    case vbCurrency:
      return std::get<Currency>(v_).ToString();
    case vbDate: {
      const double s = std::get<double>(v_);
      const QDateTime dt = SerialAFecha(s);
      const bool conHora = dt.time() != QTime(0, 0);
      // A serial whose day part is zero is a time of day without a date: 0.5 is written
      // "12:00:00", whereas serial 0 has no time and is written as a date.
      if (std::trunc(s) == 0 && conHora) return dt.toString(QStringLiteral("HH:mm:ss"));
      return dt.toString(conHora ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : QStringLiteral("dd/MM/yyyy"));
    }
    case vbString:
      return std::get<QString>(v_);
    case vbBytes:
      return QString::fromUtf8(std::get<QByteArray>(v_));
  }
  return QString();
}

double Variant::ToDouble() const {
  switch (tipo_) {
    case vbEmpty:
    case vbNull:
      return 0;
    case vbBoolean:
      // True is -1 as a number; ToLong, ToCurrency and Entero follow the same convention, so it
      // must change in all of them together.
      return std::get<bool>(v_) ? -1 : 0;
    case vbInteger:
    case vbLong:
      return double(std::get<int64_t>(v_));
    case vbDouble:
    case vbDate:
      return std::get<double>(v_);
    case vbCurrency:
      return std::get<Currency>(v_).ToDouble();
    case vbString: {
      // Text is read with the workstation's separators, so the same string can give a different
      // number on another workstation.
      auto d = LeeNumeroTexto(std::get<QString>(v_));
      if (!d) Falla(ErrTiposNoCoinciden);
      return *d;
    }
    default:
      Falla(ErrTiposNoCoinciden);
  }
}

int32_t Variant::ToLong() const {
  switch (tipo_) {
    case vbEmpty:
    case vbNull:
      return 0;
    case vbBoolean:
      return std::get<bool>(v_) ? -1 : 0;
    case vbInteger:
    case vbLong: {
      const int64_t i = std::get<int64_t>(v_);
      if (i < INT32_MIN || i > INT32_MAX) Falla(ErrDesbordamiento);
      return int32_t(i);
    }
    case vbCurrency: {
      // Rounds on the raw integer without passing through a double: 2.5 is 25000 / 10000, a tie
      // that goes to the even 2.
      const int64_t r = EnRango(DivideAlPar(std::get<Currency>(v_).Crudo(), Currency::Escala));
      if (r < INT32_MIN || r > INT32_MAX) Falla(ErrDesbordamiento);
      return int32_t(r);
    }
    default:
      return RedondeoLong(ToDouble());
  }
}

int16_t Variant::ToInteger() const {
  // Doubles, dates and texts are rounded and checked against 16 bits by RedondeoInteger. The other
  // types come through ToLong, so the range check below is the one that matters for them.
  const int32_t l = tipo_ == vbDouble || tipo_ == vbDate || tipo_ == vbString ? RedondeoInteger(ToDouble()) : ToLong();
  if (l < INT16_MIN || l > INT16_MAX) Falla(ErrDesbordamiento);
  return int16_t(l);
}

Currency Variant::ToCurrency() const {
  switch (tipo_) {
    case vbEmpty:
    case vbNull:
      return Currency();
    case vbBoolean:
      return Currency(std::get<bool>(v_) ? -1 : 0);
    case vbInteger:
    case vbLong:
      return Currency(static_cast<long long>(std::get<int64_t>(v_)));
    case vbCurrency:
      return std::get<Currency>(v_);
    case vbString: {
      // Exact from the text, never through a double.
      auto c = Currency::DesdeTexto(std::get<QString>(v_));
      if (!c) Falla(ErrTiposNoCoinciden);
      return *c;
    }
    default:
      return Currency::DesdeDouble(ToDouble());
  }
}

bool Variant::ToBool() const {
  switch (tipo_) {
    case vbEmpty:
    case vbNull:
      return false;
    case vbBoolean:
      return std::get<bool>(v_);
    case vbInteger:
    case vbLong:
      return std::get<int64_t>(v_) != 0;
    case vbDouble:
    case vbDate:
      return std::get<double>(v_) != 0;
    case vbCurrency:
      return std::get<Currency>(v_).Crudo() != 0;
    case vbString: {
      // The words for true and false are accepted in English and Spanish whatever their case.
      // Other text must be a number, so an empty text raises a type mismatch instead of giving
      // false.
      const QString s = std::get<QString>(v_).trimmed();
      if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
          s.compare(QLatin1String("Verdadero"), Qt::CaseInsensitive) == 0)
        return true;
      if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
          s.compare(QLatin1String("Falso"), Qt::CaseInsensitive) == 0)
        return false;
      auto d = LeeNumeroTexto(s);
      if (!d) Falla(ErrTiposNoCoinciden);
      return *d != 0;
    }
    default:
      Falla(ErrTiposNoCoinciden);
  }
}

double Variant::ToDateSerial() const {
  switch (tipo_) {
    case vbEmpty:
    case vbNull:
      return 0;
    case vbDate:
      return std::get<double>(v_);
    case vbString: {
      // A text must look like a date; its digits are not taken as a serial. The text "45000"
      // raises a type mismatch, while the number 45000 goes to the default branch and is used as
      // it is.
      auto f = TextoAFecha(std::get<QString>(v_));
      if (!f) Falla(ErrTiposNoCoinciden);
      return FechaASerial(*f);
    }
    case vbBytes:
      Falla(ErrTiposNoCoinciden);
    default:
      return ToDouble();
  }
}

QDateTime Variant::ToDateTime() const {
  if (tipo_ == vbNull || tipo_ == vbEmpty) return QDateTime();
  return SerialAFecha(ToDateSerial());
}

QByteArray Variant::ToBytes() const {
  if (tipo_ == vbBytes) return std::get<QByteArray>(v_);
  if (tipo_ == vbNull || tipo_ == vbEmpty) return QByteArray();
  return ToString().toUtf8();
}

// Demands the same type as well as the same stored value, unlike operator==, for which Long 1 and
// Double 1 are equal.
bool Variant::Identico(const Variant& o) const { return tipo_ == o.tipo_ && v_ == o.v_; }

// ---- conversions ---------------------------------------------------------------------------------------

double Val(const QString& texto) {
  // Blanks, tabs and line feeds are skipped anywhere; "." is the only decimal separator.
  QString s;
  // Val never raises on bad text: it reads as far as it can and ignores the rest, so "12abc" gives
  // 12 and "abc" gives 0.
  s.reserve(texto.size());
  for (QChar c : texto)
    if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') s += c;
  if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) ||
      s.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
    const int base = s[1].toUpper() == u'H' ? 16 : 8;
    int k = 2;
    long long v = 0;
    while (k < s.size()) {
      const int d = s[k].isDigit() ? s[k].digitValue()
                                   : (base == 16 && s[k].toUpper() >= u'A' && s[k].toUpper() <= u'F'
                                          ? s[k].toUpper().unicode() - 'A' + 10
                                          : -1);
      // A character that is no digit of the base ends the number, including 8 and 9 in octal.
      if (d < 0 || d >= base) break;
      v = v * base + d;
      if (v > 0xFFFFFFFFLL) break;
      ++k;
    }
    // Hex and octal literals are 32-bit (&HFFFFFFFF is -1); up to 4 digits they are 16-bit.
    if (k - 2 <= 4 && v > 0x7FFF && base == 16)
      v -= 0x10000;
    else if (v > 0x7FFFFFFF)
      v -= 0x100000000LL;
    return double(v);
  }
  int k = 0;
  QString num;
  if (k < s.size() && (s[k] == u'-' || s[k] == u'+')) num += s[k++];
  bool punto = false, digito = false;
  while (k < s.size()) {
    const QChar c = s[k];
    if (c.isDigit() && c.unicode() < 128) {
      num += c;
      digito = true;
    } else if (c == u'.' && !punto) {
      num += c;
      punto = true;
    } else
      break;
    ++k;
  }
  if (!digito) return 0;
  if (k < s.size() && (s[k] == u'e' || s[k] == u'E' || s[k] == u'd' || s[k] == u'D')) {
    QString exp = QStringLiteral("e");
    int j = k + 1;
    if (j < s.size() && (s[j] == u'-' || s[j] == u'+')) exp += s[j++];
    const int ini = j;
    while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) exp += s[j++];
    // The exponent is added just when it has digits; "2e" and "2e+" both read as 2.
    if (j > ini) num += exp;
  }
  if (num.endsWith(u'.')) num.chop(1);
  bool ok = false;
  const double v = num.toDouble(&ok);
  return ok ? v : 0;
}

double Val(const Variant& v) {
  if (v.IsNull()) Falla(ErrUsoNoValidoDeNull);
  // Numbers and dates must not go through their text: a date written "05/03/2024" would read as 5,
  // and a true Boolean, written as a word, as 0 instead of -1.
  if (v.IsNumber() || v.IsDate()) return v.ToDouble();
  return Val(v.ToString());
}

QString Str(double d) {
  QString s = DoubleATexto(d);
  // Drops the zero before the point and keeps a leading blank where a minus would stand: 0.5 gives
  // " .5" and -0.5 gives "-.5".
  if (s.startsWith(QLatin1String("0.")))
    s.remove(0, 1);
  else if (s.startsWith(QLatin1String("-0.")))
    s.remove(1, 1);
  return d >= 0 ? u' ' + s : s;
}

QString CStr(const Variant& v) {
  if (v.IsNull()) Falla(ErrUsoNoValidoDeNull);
  // As the classic CStr, a number with decimals is written with the workstation's decimal separator, so
  // that CCur/CDbl read it back as the same number: "1.234" would be 1234 where "." groups thousands.
  QString s = v.ToString();
  // Limited to the types whose decimals ToString writes with a point. A String is left alone,
  // since a point in it is part of its content.
  if (v.VarType() == vbDouble || v.VarType() == vbCurrency) {
    const QChar decimal = SeparadoresRegionales().Decimal;
    if (decimal != u'.') s.replace(u'.', decimal);
  }
  return s;
}

int16_t CInt(const Variant& v) {
  // Here, as in the sibling conversion functions, Null raises an error, although the Variant
  // member called next would read it as zero. Empty is let through and does convert to zero.
  if (v.IsNull()) Falla(ErrUsoNoValidoDeNull);
  return v.ToInteger();
}

int32_t CLng(const Variant& v) {
  if (v.IsNull()) Falla(ErrUsoNoValidoDeNull);
  return v.ToLong();
}

double CDbl(const Variant& v) {
  if (v.IsNull()) Falla(ErrUsoNoValidoDeNull);
  return v.ToDouble();
}

Currency CCur(const Variant& v) {
  if (v.IsNull()) Falla(ErrUsoNoValidoDeNull);
  return v.ToCurrency();
}

bool CBool(const Variant& v) {
  if (v.IsNull()) Falla(ErrUsoNoValidoDeNull);
  return v.ToBool();
}

Variant CDate(const Variant& v) {
  if (v.IsNull()) Falla(ErrUsoNoValidoDeNull);
  return Variant::Fecha(v.ToDateSerial());
}

std::optional<double> NumeroConPunto(const QString& texto) {
  // LeeNumeroTexto would accept the &H and &O prefixes, which are not wanted in program-written
  // numbers, so they are refused beforehand.
  if (texto.trimmed().startsWith(u'&')) return std::nullopt;
  return LeeNumeroTexto(texto, Escritura::ConPunto);
}

bool IsNumeric(const Variant& v) {
  if (v.IsNumber() || v.IsEmpty()) return true;
  if (v.IsString()) return LeeNumeroTexto(*v.SiTexto()).has_value();
  return false;
}

bool IsDate(const Variant& v) {
  if (v.IsDate()) return true;
  if (v.IsString()) return TextoAFecha(*v.SiTexto()).has_value();
  return false;
}

// Empty is replaced as well as Null; zero and an empty String are kept.
Variant Nz(const Variant& v, const Variant& siNulo) { return v.IsNull() || v.IsEmpty() ? siNulo : v; }

double Round(double d, int decimales) { return RedondeaDecimal(d, decimales); }

int32_t RedondeoLong(double d) {
  // Must come before the range test: comparisons with NaN are false, so it would pass the test and
  // reach a cast with no defined result.
  if (!std::isfinite(d)) Falla(ErrDesbordamiento);
  const double r = RedondeaDecimal(d, 0);
  // The range is tested after rounding: 2147483647.4 still fits, while 2147483647.5 is a tie that
  // goes to the even 2147483648 and overflows.
  if (r < -2147483648.0 || r > 2147483647.0) Falla(ErrDesbordamiento);
  return int32_t(r);
}

int16_t RedondeoInteger(double d) {
  if (!std::isfinite(d)) Falla(ErrDesbordamiento);
  const double r = RedondeaDecimal(d, 0);
  if (r < -32768.0 || r > 32767.0) Falla(ErrDesbordamiento);
  return int16_t(r);
}

// Int rounds down and Fix cuts toward zero, so they differ on negatives: -2.5 gives -3 and -2.
double Int(double d) { return std::floor(d); }
double Fix(double d) { return std::trunc(d); }

// ---- arithmetic ------------------------------------------------------------------------------------------

namespace {

double ComoDouble(const Variant& v) { return v.ToDouble(); }

// Operand kinds for arithmetic: 0 whole number, 1 currency, 2 double, 3 date.
int Clase(const Variant& v) {
  // Null has to be handled by the caller beforehand, because it would fall into the default branch
  // and count as a double.
  switch (v.VarType()) {
    case vbEmpty:
    case vbBoolean:
    case vbInteger:
    case vbLong:
      return 0;
    case vbCurrency:
      return 1;
    case vbDate:
      return 3;
    case vbString: {
      // A numeric text takes part as a Double (the classic rule); anything else is a type mismatch.
      if (!LeeNumeroTexto(*v.SiTexto())) Falla(ErrTiposNoCoinciden);
      return 2;
    }
    case vbBytes:
      Falla(ErrTiposNoCoinciden);
    default:
      return 2;
  }
}

int64_t Entero(const Variant& v) {
  // Returned in 64 bits so that the sum or product of two 32-bit operands cannot overflow before
  // Entero64 picks the type of the result.
  return v.IsEmpty() ? 0 : (v.VarType() == vbBoolean ? (v.ToBool() ? -1 : 0) : v.ToLong());
}

Variant Entero64(long long r, bool ambosInteger) {
  // Two Integers give an Integer while the result fits and widen instead of failing when it does
  // not: 300 * 200 = 60000 becomes a Long.
  if (ambosInteger && r >= INT16_MIN && r <= INT16_MAX) return Variant(int16_t(r));
  return Variant(r);
}

bool AmbosInteger(const Variant& a, const Variant& b) {
  // Boolean and Empty count as Integer here, so adding one of them does not widen an Integer.
  auto es = [](const Variant& v) { return v.VarType() == vbInteger || v.VarType() == vbBoolean || v.IsEmpty(); };
  return es(a) && es(b);
}

enum class Op { Suma, Resta, Producto, Cociente };

Variant Opera(const Variant& a, const Variant& b, Op op) {
  // Null is tested before the operands are classified, so Null with bytes or with non-numeric text
  // gives Null and not a type mismatch.
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  // The blocks below run from the strongest kind to the weakest, and their order is the promotion
  // rule: a date beats a double, which beats a currency, which beats a whole number.
  const int ca = Clase(a), cb = Clase(b);
  if (ca == 3 || cb == 3) {
    const double r = op == Op::Suma       ? a.ToDouble() + b.ToDouble()
                     : op == Op::Resta    ? a.ToDouble() - b.ToDouble()
                     : op == Op::Producto ? a.ToDouble() * b.ToDouble()
                                          : 0;
    if (op == Op::Cociente) {
      if (b.ToDouble() == 0) Falla(ErrDivisionPorCero);
      // A quotient or product that involves a date is a plain Double, since it no longer names a
      // day.
      return Variant(a.ToDouble() / b.ToDouble());
    }
    // date - date is a number of days; date +- number stays a date.
    if (op == Op::Resta && ca == 3 && cb == 3) return Variant(r);
    if (op == Op::Producto) return Variant(r);
    return Variant::Fecha(r);
  }
  if (ca == 2 || cb == 2) {
    const double x = ComoDouble(a), y = ComoDouble(b);
    switch (op) {
      case Op::Suma:
        return Variant(x + y);
      case Op::Resta:
        return Variant(x - y);
      case Op::Producto:
        return Variant(x * y);
      case Op::Cociente:
        if (y == 0) Falla(ErrDivisionPorCero);
        return Variant(x / y);
    }
  }
  if (ca == 1 || cb == 1) {
    // Both operands are currency or whole numbers at this point, so ToCurrency does not go through
    // a double and the arithmetic stays decimal. Currency's own operator raises on division by
    // zero.
    const Currency x = a.ToCurrency(), y = b.ToCurrency();
    switch (op) {
      case Op::Suma:
        return Variant(x + y);
      case Op::Resta:
        return Variant(x - y);
      case Op::Producto:
        return Variant(x * y);
      case Op::Cociente:
        return Variant(x / y);
    }
  }
  const long long x = Entero(a), y = Entero(b);
  const bool ii = AmbosInteger(a, b);
  switch (op) {
    case Op::Suma:
      return Entero64(x + y, ii);
    case Op::Resta:
      return Entero64(x - y, ii);
    case Op::Producto:
      return Entero64(x * y, ii);
    case Op::Cociente:
      if (y == 0) Falla(ErrDivisionPorCero);
      // Dividing whole numbers gives a Double even when the result is exact, so 4 / 2 is a Double
      // 2.
      return Variant(double(x) / double(y));
  }
  return Variant();
}

}  // namespace

Variant operator+(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  // Two texts are joined even if they look like numbers: "1" + "2" is "12". A text with a number
  // goes on to Opera, so "1" + 2 is the Double 3.
  if (a.IsString() && (b.IsString() || b.IsEmpty())) return Variant(*a.SiTexto() + b.ToString());
  if (b.IsString() && a.IsEmpty()) return b;
  return Opera(a, b, Op::Suma);
}
Variant operator-(const Variant& a, const Variant& b) { return Opera(a, b, Op::Resta); }
Variant operator*(const Variant& a, const Variant& b) { return Opera(a, b, Op::Producto); }
Variant operator/(const Variant& a, const Variant& b) { return Opera(a, b, Op::Cociente); }

Variant Concat(const Variant& a, const Variant& b) {
  // A single Null counts as empty text when joining; the result is Null just when both sides are.
  if (a.IsNull() && b.IsNull()) return Variant::Null();
  return Variant(a.ToString() + b.ToString());
}

std::optional<int> Compare(const Variant& a, const Variant& b, bool sinMayusculas) {
  // With no result, each of the comparison operators returns false, so with a Null operand both ==
  // and != are false.
  if (a.IsNull() || b.IsNull()) return std::nullopt;
  auto signo = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  const bool na = a.IsNumber() || a.IsDate(), nb = b.IsNumber() || b.IsDate();
  // Bytes are settled first, with the other side turned into its UTF-8 text, because the branches
  // below assume numbers, dates, texts or Empty.
  if (a.IsBytes() || b.IsBytes()) return signo(a.ToBytes(), b.ToBytes());
  if (na && nb) {
    if (a.VarType() == vbCurrency || b.VarType() == vbCurrency) {
      // Currency is compared exactly against whole numbers and other currencies; against a double
      // or a date both sides fall through to the comparison as doubles.
      if (a.VarType() != vbDouble && b.VarType() != vbDouble && !a.IsDate() && !b.IsDate())
        return signo(a.ToCurrency(), b.ToCurrency());
    }
    if ((a.VarType() == vbInteger || a.VarType() == vbLong || a.VarType() == vbBoolean) &&
        (b.VarType() == vbInteger || b.VarType() == vbLong || b.VarType() == vbBoolean))
      return signo(Entero(a), Entero(b));
    return signo(a.ToDouble(), b.ToDouble());
  }
  if (a.IsEmpty() && b.IsEmpty()) return 0;
  // Empty takes the nature of the other side: zero against a number or date, empty text against a
  // text.
  if (a.IsEmpty()) return nb ? signo(0.0, b.ToDouble()) : signo(QString(), b.ToString());
  if (b.IsEmpty()) return na ? signo(a.ToDouble(), 0.0) : signo(a.ToString(), QString());
  if (a.IsString() && b.IsString()) return StrComp(*a.SiTexto(), *b.SiTexto(), sinMayusculas);
  // One side a number or date, the other a text.
  const Variant& num = na ? a : b;
  const Variant& txt = na ? b : a;
  std::optional<int> r;
  if (num.IsDate()) {
    // A text that is no date leaves r unset, so the date sorts before it, as a number does.
    if (auto f = TextoAFecha(*txt.SiTexto())) r = signo(num.ToDouble(), FechaASerial(*f));
  } else if (LeeNumeroTexto(*txt.SiTexto())) {
    // The text takes the type of the number, so a Currency 0.1 and the text "0.1" are compared as
    // exact amounts.
    const Variant conv = num.VarType() == vbCurrency ? Variant(txt.ToCurrency()) : Variant(txt.ToDouble());
    r = Compare(num, conv);
  }
  if (!r) r = -1;  // a number sorts before a text that is not one
  // The result was computed as number against text, so its sign flips when the text was the left
  // operand.
  return na ? *r : -*r;
}

bool operator==(const Variant& a, const Variant& b) {
  auto c = Compare(a, b);
  return c && *c == 0;
}
bool operator!=(const Variant& a, const Variant& b) {
  auto c = Compare(a, b);
  return c && *c != 0;
}
bool operator<(const Variant& a, const Variant& b) {
  auto c = Compare(a, b);
  return c && *c < 0;
}
bool operator<=(const Variant& a, const Variant& b) {
  auto c = Compare(a, b);
  return c && *c <= 0;
}
bool operator>(const Variant& a, const Variant& b) {
  auto c = Compare(a, b);
  return c && *c > 0;
}
bool operator>=(const Variant& a, const Variant& b) {
  auto c = Compare(a, b);
  return c && *c >= 0;
}

// ---- dates -----------------------------------------------------------------------------------------------

double FechaASerial(const QDateTime& dt) {
  const double dias = double(kBase.daysTo(dt.date()));
  const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
  // The fraction is the time of day whatever the sign of the day, so it grows away from zero on
  // negative days: 29 December 1899 at 06:00 is -1.25, not -0.75.
  return dias < 0 ? dias - frac : dias + frac;
}

QDateTime SerialAFecha(double serial) {
  // NaN, infinities and serials too far from the base give an invalid date instead of raising;
  // FechaDe turns that into an error for its callers.
  if (!std::isfinite(serial) || std::fabs(serial) > 2958466.0) return QDateTime();
  double dias = std::trunc(serial);
  double frac = std::fabs(serial - dias);
  // Milliseconds of the day, rounded to the second: the classic Date holds whole seconds, and
  // 0.99999999 must not become 23:59:59.999.
  long long ms = std::llround(frac * 86400.0) * 1000LL;
  if (ms >= 86400000LL) {
    ms -= 86400000LL;
    dias += serial < 0 ? -1 : 1;
  }
  return QDateTime(kBase.addDays(qint64(dias)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

std::optional<QDateTime> TextoAFecha(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return std::nullopt;
  static const QRegularExpression dmy(
      QStringLiteral("^(\\d{1,2})[/\\-.](\\d{1,2})[/\\-.](\\d{4}|\\d{2})(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
  static const QRegularExpression iso(
      QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
  static const QRegularExpression compacta(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
  static const QRegularExpression hora(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
  int a = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
  QRegularExpressionMatch r;
  if ((r = dmy.match(t)).hasMatch()) {
    d = r.captured(1).toInt();
    m = r.captured(2).toInt();
    a = r.captured(3).toInt();
    // Two-digit years split at 50: 49 is 2049 and 50 is 1950. DateSerial applies the same split,
    // so the two must change together.
    if (r.captured(3).size() == 2) a += a < 50 ? 2000 : 1900;
    // A group that took no part in the match is captured as empty text, which converts to 0, so a
    // date without a time is midnight.
    h = r.captured(4).toInt();
    mi = r.captured(5).toInt();
    s = r.captured(6).toInt();
  } else if ((r = iso.match(t)).hasMatch()) {
    a = r.captured(1).toInt();
    m = r.captured(2).toInt();
    d = r.captured(3).toInt();
    h = r.captured(4).toInt();
    mi = r.captured(5).toInt();
    // Decimals of a second are accepted by the pattern but not captured, so "12:00:01.75" is read
    // as 12:00:01.
    s = r.captured(6).toInt();
  } else if ((r = compacta.match(t)).hasMatch()) {
    a = r.captured(1).toInt();
    m = r.captured(2).toInt();
    d = r.captured(3).toInt();
  } else if ((r = hora.match(t)).hasMatch()) {
    // A time alone is placed on day zero, so that its serial is just the fraction: "06:00" gives
    // 0.25.
    a = 1899;
    m = 12;
    d = 30;
    h = r.captured(1).toInt();
    mi = r.captured(2).toInt();
    s = r.captured(3).toInt();
  } else {
    return std::nullopt;
  }
  if (a < 100 || a > 9999) return std::nullopt;
  const QDate fecha(a, m, d);
  const QTime t2(h, mi, s);
  // The patterns check just the shape of the text; impossible values such as 31/02/2024 or 25:00
  // are refused here.
  if (!fecha.isValid() || !t2.isValid()) return std::nullopt;
  return QDateTime(fecha, t2);
}

QString FechaATexto(const QDateTime& dt, const QString& patron) {
  if (!dt.isValid()) return QString();
  return Format(Variant(dt), patron);
}

Variant Now() {
  const QDateTime n = QDateTime::currentDateTime();
  // Rebuilt without milliseconds so that the stored serial falls on a whole second, the precision
  // SerialAFecha gives back.
  return Variant(QDateTime(n.date(), QTime(n.time().hour(), n.time().minute(), n.time().second())));
}

Variant Hoy() { return Variant(QDate::currentDate()); }

Variant DateSerial(int anio, int mes, int dia) {
  // As the classic DateSerial: months and days out of range carry over (month 13 is January next year).
  // Two-digit years as the date texts read them (< 50: this century). Worked in 64 bits: a month or day
  // at the int limit carries over like any other, and a result outside the years 100..9999 is error 5.
  if (anio >= 0 && anio < 100) anio += anio < 50 ? 2000 : 1900;
  // Counts months from year 0 with January as 0, which makes the carry plain division: month 13 of
  // 2023 is 2023 * 12 + 12 = 24288, that is January 2024.
  const qint64 meses = qint64(anio) * 12 + (qint64(mes) - 1);
  // The division rounds down so that the month left over stays within 0..11 for negative counts
  // too; plain division would cut toward zero.
  const qint64 anioFinal = meses >= 0 ? meses / 12 : -((-meses + 11) / 12);
  if (anioFinal < 100 || anioFinal > 9999) Falla(ErrLlamadaNoValida);
  // Starting from the first of the month lets the day carry over in both directions: day 0 of
  // March 2024 is 29 February.
  const QDate base = QDate(int(anioFinal), int(meses - anioFinal * 12) + 1, 1).addDays(qint64(dia) - 1);
  if (!base.isValid() || base.year() < 100 || base.year() > 9999) Falla(ErrLlamadaNoValida);
  return Variant(base);
}

namespace {
QDateTime FechaDe(const Variant& v) {
  // Null raises its own error here, while Empty passes and becomes day zero, 30 December 1899.
  if (v.IsNull()) Falla(ErrUsoNoValidoDeNull);
  const QDateTime dt = SerialAFecha(v.ToDateSerial());
  if (!dt.isValid()) Falla(ErrTiposNoCoinciden);
  return dt;
}
}  // namespace

int Year(const Variant& f) { return FechaDe(f).date().year(); }
int Month(const Variant& f) { return FechaDe(f).date().month(); }
int Day(const Variant& f) { return FechaDe(f).date().day(); }
int Hour(const Variant& f) { return FechaDe(f).time().hour(); }
int Minute(const Variant& f) { return FechaDe(f).time().minute(); }
int Second(const Variant& f) { return FechaDe(f).time().second(); }
// Qt numbers the days from Monday 1 to Sunday 7; this turns them into Sunday 1 to Saturday 7.
int Weekday(const Variant& f) { return FechaDe(f).date().dayOfWeek() % 7 + 1; }

Variant DateAdd(const QString& intervalo, double cantidad, const Variant& fecha) {
  if (fecha.IsNull()) return Variant::Null();
  const QDateTime dt = FechaDe(fecha);
  const QString i = intervalo.toLower();
  // The amount as a whole number the date arithmetic can hold; anything larger leaves the calendar anyway.
  const double entero = Fix(cantidad);
  if (!std::isfinite(entero) || std::fabs(entero) > 9007199254740992.0) Falla(ErrDesbordamiento);
  const qint64 n = qint64(entero);
  // Units past these move any date out of the years 100..9999 (error 5 below), and keep every product
  // below within 64 bits and the months within int.
  auto limita = [n](qint64 maximo) {
    if (n > maximo || n < -maximo) Falla(ErrLlamadaNoValida);
    return n;
  };
  // Adding months or years keeps the day where it exists and otherwise uses the last day of the
  // month: 31 January 2023 plus one month is 28 February.
  QDateTime r;
  if (i == u"yyyy")
    r = dt.addYears(int(limita(10000)));
  else if (i == u"q")
    r = dt.addMonths(int(limita(40000) * 3));
  else if (i == u"m")
    r = dt.addMonths(int(limita(120000)));
  else if (i == u"d" || i == u"y" || i == u"w")
    r = dt.addDays(limita(3660000));
  else if (i == u"ww")
    r = dt.addDays(limita(530000) * 7);
  else if (i == u"h")
    r = dt.addSecs(limita(87840000) * 3600);
  else if (i == u"n")
    r = dt.addSecs(limita(5270400000LL) * 60);
  else if (i == u"s")
    r = dt.addSecs(limita(316224000000LL));
  else
    Falla(ErrLlamadaNoValida);
  if (!r.isValid() || r.date().year() < 100 || r.date().year() > 9999) Falla(ErrLlamadaNoValida);
  if (i == u"h" || i == u"n" || i == u"s") return Variant::Fecha(FechaASerial(r));
  return Variant(r);
}

long DateDiff(const QString& intervalo, const Variant& desde, const Variant& hasta) {
  const QDateTime a = FechaDe(desde), b = FechaDe(hasta);
  const QString i = intervalo.toLower();
  // Years, quarters and months count calendar boundaries and not elapsed time, so 31 December to 1
  // January is one of each.
  if (i == u"yyyy") return b.date().year() - a.date().year();
  if (i == u"q")
    return (b.date().year() * 4 + (b.date().month() - 1) / 3) - (a.date().year() * 4 + (a.date().month() - 1) / 3);
  if (i == u"m") return (b.date().year() * 12 + b.date().month()) - (a.date().year() * 12 + a.date().month());
  if (i == u"d" || i == u"y") return long(a.date().daysTo(b.date()));
  // Counts complete weeks elapsed, unlike "ww": from a Saturday to the next day this gives 0 and
  // "ww" gives 1.
  if (i == u"w") return long(a.date().daysTo(b.date()) / 7);
  if (i == u"ww") {
    // Sundays crossed.
    const QDate sa = a.date().addDays(-(a.date().dayOfWeek() % 7));
    const QDate sb = b.date().addDays(-(b.date().dayOfWeek() % 7));
    return long(sa.daysTo(sb) / 7);
  }
  // Hours, minutes and seconds count boundaries crossed, as the classic DateDiff.
  auto seg = [](const QDateTime& x) {
    // Unlike the date serials, the time is always added forward, so the count runs evenly across
    // the base date and can be subtracted.
    return qint64(QDate(1899, 12, 30).daysTo(x.date())) * 86400 + x.time().msecsSinceStartOfDay() / 1000;
  };
  const qint64 sa = seg(a), sb = seg(b);
  // Rounds down for negatives too; cutting toward zero would merge the hours on both sides of the
  // base date. From 10:59 to 11:01 the hour counts differ by 1.
  auto piso = [](qint64 x, qint64 d) { return x >= 0 ? x / d : -((-x + d - 1) / d); };
  if (i == u"h") return long(piso(sb, 3600) - piso(sa, 3600));
  if (i == u"n") return long(piso(sb, 60) - piso(sa, 60));
  if (i == u"s") return long(sb - sa);
  Falla(ErrLlamadaNoValida);
}

// ---- text helpers ------------------------------------------------------------------------------------

QString Trim(const QString& s) { return LTrim(RTrim(s)); }
// Just plain blanks are removed here and in RTrim; tabs and line breaks stay, unlike with
// QString::trimmed.
QString LTrim(const QString& s) {
  int i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  return s.mid(i);
}
QString RTrim(const QString& s) {
  int n = s.size();
  while (n > 0 && s[n - 1] == u' ') --n;
  return s.left(n);
}
QString UCase(const QString& s) { return s.toUpper(); }
QString LCase(const QString& s) { return s.toLower(); }

QString Left(const QString& s, long n) {
  if (n < 0) Falla(ErrLlamadaNoValida);
  // Limiting n to the length before narrowing to int lets any large n mean the whole text.
  return s.left(int(std::min<long>(n, s.size())));
}
QString Right(const QString& s, long n) {
  if (n < 0) Falla(ErrLlamadaNoValida);
  return s.right(int(std::min<long>(n, s.size())));
}
QString Mid(const QString& s, long inicio, long largo) {
  // Positions start at 1, and a largo of -1 means up to the end of the text.
  if (inicio < 1 || largo < -1) Falla(ErrLlamadaNoValida);
  if (inicio > s.size()) return QString();
  return largo < 0 ? s.mid(int(inicio - 1)) : s.mid(int(inicio - 1), int(std::min<long>(largo, s.size())));
}
long Len(const QString& s) { return s.size(); }

long InStr(const QString& s, const QString& buscado, bool sinMayusculas) { return InStr(1, s, buscado, sinMayusculas); }
long InStr(long inicio, const QString& s, const QString& buscado, bool sinMayusculas) {
  if (inicio < 1) Falla(ErrLlamadaNoValida);
  // This test precedes the one for an empty search text, so searching an empty text gives 0 even
  // for an empty buscado.
  if (inicio > s.size()) return 0;
  if (buscado.isEmpty()) return inicio;
  const int p = s.indexOf(buscado, int(inicio - 1), sinMayusculas ? Qt::CaseInsensitive : Qt::CaseSensitive);
  // indexOf gives -1 when nothing is found, so adding 1 yields both the 1-based position and 0 for
  // no match.
  return p + 1;
}
long InStrRev(const QString& s, const QString& buscado, long inicio, bool sinMayusculas) {
  if (inicio == 0 || inicio < -1) Falla(ErrLlamadaNoValida);
  if (inicio == -1) inicio = s.size();
  if (inicio > s.size()) return 0;
  if (buscado.isEmpty()) return inicio;
  // inicio is the last position a match may end on, so the search starts that many characters
  // earlier. For "bc" in "abcabc" from 5, desde is 3 and the match at index 1 is returned as 2.
  const int desde = int(inicio) - int(buscado.size());
  // Has to return here, because lastIndexOf would take a negative position as counted from the
  // end.
  if (desde < 0) return 0;
  return s.lastIndexOf(buscado, desde, sinMayusculas ? Qt::CaseInsensitive : Qt::CaseSensitive) + 1;
}
QString Replace(const QString& s, const QString& buscado, const QString& por, bool sinMayusculas) {
  if (buscado.isEmpty()) return s;
  QString r = s;
  return r.replace(buscado, por, sinMayusculas ? Qt::CaseInsensitive : Qt::CaseSensitive);
}
QString Space(long n) {
  if (n < 0) Falla(ErrLlamadaNoValida);
  return QString(int(n), u' ');
}
QString StringDe(long n, QChar c) {
  if (n < 0) Falla(ErrLlamadaNoValida);
  return QString(int(n), c);
}

namespace {
// Windows-1252 0x80..0x9F; the five unassigned codes map to the same control code points, as Windows does.
const char16_t k1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
// Gives the byte for one UTF-16 unit, or -1 when the code page has none. Outside 0x80..0x9F the
// bytes equal the code points, so just that stretch needs the table.
int A1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int k = 0; k < 32; ++k)
    if (k1252[k] == c) return 0x80 + k;
  return -1;
}
}  // namespace

QString Chr(int codigo) {
  if (codigo < 0 || codigo > 255) Falla(ErrLlamadaNoValida);
  return QString(QChar(codigo >= 0x80 && codigo < 0xA0 ? k1252[codigo - 0x80] : char16_t(codigo)));
}

int Asc(const QString& s) {
  if (s.isEmpty()) Falla(ErrLlamadaNoValida);
  const int c = A1252(s[0].unicode());
  return c < 0 ? '?' : c;
}

QString DesdeWindows1252(const QByteArray& b) {
  QString r;
  r.reserve(b.size());
  for (char ch : b) {
    const unsigned char u = static_cast<unsigned char>(ch);
    r += QChar(u >= 0x80 && u < 0xA0 ? k1252[u - 0x80] : char16_t(u));
  }
  return r;
}

QByteArray AWindows1252(const QString& s, bool* todoRepresentable) {
  QByteArray r;
  r.reserve(s.size());
  bool todo = true;
  for (QChar c : s) {
    const int b = A1252(c.unicode());
    if (b < 0) {
      todo = false;
      r += '?';
    } else
      r += char(b);
  }
  if (todoRepresentable) *todoRepresentable = todo;
  return r;
}

QStringList Split(const QString& s, const QString& separador) {
  // An empty text gives a list with no elements, not one holding an empty text; empty parts inside
  // a text are kept.
  if (s.isEmpty()) return {};
  if (separador.isEmpty()) return {s};
  return s.split(separador, Qt::KeepEmptyParts, Qt::CaseSensitive);
}
QString Join(const QStringList& l, const QString& separador) { return l.join(separador); }
QString StrReverse(const QString& s) {
  QString r = s;
  std::reverse(r.begin(), r.end());
  return r;
}
int StrComp(const QString& a, const QString& b, bool sinMayusculas) {
  const int c = sinMayusculas ? QString::compare(a, b, Qt::CaseInsensitive) : QString::compare(a, b, Qt::CaseSensitive);
  // QString::compare promises just the sign of its result, so it is reduced to -1, 0 or 1, the
  // values Compare passes on.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {
// Tells whether all of s from i matches all of p from j. Every element except "*" consumes one
// character inside the loop; "*" is the one that recurses.
bool LikeDesde(const QString& s, int i, const QString& p, int j) {
  while (j < p.size()) {
    const QChar c = p[j];
    if (c == u'*') {
      while (j < p.size() && p[j] == u'*') ++j;
      if (j == p.size()) return true;
      // Tries the rest of the pattern at each possible end of the star, including k = s.size(),
      // where the star has taken all that is left of the text.
      for (int k = i; k <= s.size(); ++k)
        if (LikeDesde(s, k, p, j)) return true;
      return false;
    }
    // Placed after the star, which may match nothing; the elements below need a character to look
    // at.
    if (i >= s.size()) return false;
    if (c == u'?') {
      ++i;
      ++j;
      continue;
    }
    if (c == u'#') {
      if (!s[i].isDigit()) return false;
      ++i;
      ++j;
      continue;
    }
    if (c == u'[') {
      const int cierre = p.indexOf(u']', j + 1);
      if (cierre < 0) Falla(ErrLlamadaNoValida);
      QString lista = p.mid(j + 1, cierre - j - 1);
      bool niega = lista.startsWith(u'!');
      if (niega) lista.remove(0, 1);
      bool dentro = false;
      for (int k = 0; k < lista.size(); ++k) {
        // A range takes three characters of the list, two skipped here and one by the loop. A
        // hyphen at the end, as in "[a-]", has no upper bound after it and is compared literally.
        if (k + 2 < lista.size() && lista[k + 1] == u'-') {
          if (s[i] >= lista[k] && s[i] <= lista[k + 2]) dentro = true;
          k += 2;
        } else if (s[i] == lista[k]) {
          dentro = true;
        }
      }
      // One test covers both failures: a character missing from a plain list and one present in a
      // negated list.
      if (dentro == niega) return false;
      ++i;
      j = cierre + 1;
      continue;
    }
    if (s[i] != c) return false;
    ++i;
    ++j;
  }
  // The pattern must use up the whole text, so "abc" does not match "ab".
  return i == s.size();
}
}  // namespace

bool Like(const QString& s, const QString& patron) { return LikeDesde(s, 0, patron, 0); }
