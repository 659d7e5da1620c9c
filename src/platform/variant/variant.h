// Variant: the value of "any type" the program passes around (field values, parameters, settings),
// with the conversions and the text helpers of the classic language the program's routines are written in.
//
// Types: Empty, Null, Boolean, Integer (16-bit), Long (32-bit), Double, Currency (int64 ten-thousandths),
// Date (days since 1899-12-30 as a double, the fraction is the time of day), String, Bytes (binary columns).
//
// Rules worth knowing:
//  - Whole-number conversions (CInt, CLng, ToInteger, ToLong) round halves to even (2.5 -> 2, 3.5 -> 4,
//    -2.5 -> -2) and fail with error 6 "Desbordamiento" outside the range of the type.
//  - A Null where a value is needed (CStr, CLng, ...) fails with error 94 "Uso no válido de Null"; ToString()
//    and the Nz-style readers are the Null-safe forms (Null reads as "" / 0).
//  - A text that is not a number where one is needed fails with error 13 "No coinciden los tipos"; Val() is
//    the lenient reader: the number at the start of a text, 0 when there is none.
//  - Arithmetic (+ - * /) with a Null operand gives Null; "&" (Concat) reads Null as "". Comparisons with Null
//    are neither true nor false in the classic language; here the bool operators answer false for any Null
//    operand (the branch "If a = b" is not taken), and Compare() tells Null apart for callers that need it.
//  - Currency arithmetic never goes through binary floating point.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <variant>

// The classic VarType codes.
enum : int {
  vbEmpty = 0,
  vbNull = 1,
  vbInteger = 2,
  vbLong = 3,
  vbSingle = 4,
  vbDouble = 5,
  vbCurrency = 6,
  vbDate = 7,
  vbString = 8,
  vbBoolean = 11,
  vbVariant = 12,
  vbByte = 17,
  vbArray = 8192,
  vbBytes = vbArray | vbByte,
};

// Fixed-point amount: ten-thousandths in a 64-bit integer (range about +-922 337 203 685 477.5807).
class Currency {
public:
  static constexpr int64_t Escala = 10000;

  constexpr Currency() = default;
  // Whole units: Currency(12) is 12.0000.
  constexpr Currency(int unidades) : v_(int64_t(unidades) * Escala) {}
  // Error 6 beyond the range (about +-922 337 203 685 477 units).
  constexpr Currency(long long unidades) : v_(Unidades(unidades)) {}
  constexpr Currency(long unidades) : v_(Unidades(unidades)) {}
  static constexpr Currency DesdeCrudo(int64_t diezMilesimos) {
    Currency c;
    c.v_ = diezMilesimos;
    return c;
  }
  // From a double: rounded half to even at the fourth decimal (the classic CCur). Fails with error 6
  // outside the range.
  static Currency DesdeDouble(double d);
  // From text with a decimal point or comma ("1234.5", "-0,25", "1.234,56", " 12 "); exact, no double in
  // between; more than 4 decimals round half to even. With both separators, the last one is the decimal
  // one; a single one is decimal unless it is the workstation's grouping separator standing as grouping
  // does, after one to three digits (no leading zero) and before exactly three ("1.234" is 1234 where "," is
  // the decimal separator; "0.125" and "1470.125" are decimals there). Grouping marks elsewhere ("12.34.5")
  // make no number. std::nullopt when the text is not a number; error 6 beyond the range.
  static std::optional<Currency> DesdeTexto(const QString& texto);
  // The same, and `decimales` the decimals the text writes ("1,500" 3 where "," is the decimal separator,
  // "12" 0), trailing zeros included.
  static std::optional<Currency> DesdeTexto(const QString& texto, int& decimales);
  // From a text the program wrote itself (ToString, ToFixed, Str, a SQL value, a file, a setting): a point
  // is the decimal separator and nothing groups, whatever the workstation's separators ("1.234" is one and a
  // bit). std::nullopt for any other text ("1,5", "1.234,5"); error 6 beyond the range.
  static std::optional<Currency> DesdeTextoConPunto(const QString& texto);

  constexpr int64_t Crudo() const { return v_; }
  double ToDouble() const { return double(v_) / double(Escala); }
  // "1234.5", "-0.25", "0": point as decimal separator, no trailing zeros, no thousands separator
  // (the form a SQL literal and the classic Str give).
  QString ToString() const;
  // Always `decimales` decimals, point separator ("1234.50").
  QString ToFixed(int decimales) const;

  // Rounds half to even to `decimales` (0..4) decimals.
  Currency Redondea(int decimales) const;

  // error 6 for the lowest amount, whose opposite does not fit
  Currency operator-() const {
    if (v_ == INT64_MIN) FallaRango();
    return DesdeCrudo(-v_);
  }
  Currency operator+(Currency o) const;  // error 6 on overflow
  Currency operator-(Currency o) const;
  Currency operator*(Currency o) const;  // exact product, rounded half to even to 4 decimals
  Currency operator*(long long n) const;
  Currency operator/(Currency o) const;  // rounded half to even to 4 decimals; error 11 on division by zero
  Currency operator/(long long n) const;
  Currency& operator+=(Currency o) { return *this = *this + o; }
  Currency& operator-=(Currency o) { return *this = *this - o; }
  Currency& operator*=(Currency o) { return *this = *this * o; }
  Currency& operator/=(Currency o) { return *this = *this / o; }
  friend constexpr auto operator<=>(Currency a, Currency b) = default;
  friend constexpr bool operator==(Currency a, Currency b) = default;

private:
  [[noreturn]] static void FallaRango();
  static constexpr int64_t Unidades(long long u) {
    if (u > INT64_MAX / Escala || u < INT64_MIN / Escala) FallaRango();
    return int64_t(u) * Escala;
  }
  int64_t v_ = 0;
};

class Variant {
public:
  struct NullTag {};
  struct FechaTag {};

  Variant() = default;  // Empty
  Variant(NullTag) : tipo_(vbNull) {}
  Variant(bool b) : tipo_(vbBoolean), v_(b) {}
  Variant(int16_t i) : tipo_(vbInteger), v_(int64_t(i)) {}
  Variant(int32_t i) : tipo_(vbLong), v_(int64_t(i)) {}
  // A 64-bit whole number: Long when it fits, Double otherwise.
  Variant(long i);
  Variant(long long i);
  Variant(unsigned int i) : Variant(static_cast<unsigned long long>(i)) {}
  Variant(unsigned long i) : Variant(static_cast<unsigned long long>(i)) {}
  Variant(unsigned long long i);
  Variant(double d) : tipo_(vbDouble), v_(d) {}
  Variant(Currency c) : tipo_(vbCurrency), v_(c) {}
  Variant(const QString& s) : tipo_(vbString), v_(s) {}
  Variant(const char* s) : tipo_(vbString), v_(QString::fromUtf8(s)) {}
  Variant(const char16_t* s) : tipo_(vbString), v_(QString::fromUtf16(s)) {}
  Variant(const QDateTime& dt);  // Date; an invalid QDateTime gives Null
  Variant(const QDate& d);       // Date at midnight; invalid gives Null
  Variant(const QByteArray& b) : tipo_(vbBytes), v_(b) {}
  Variant(FechaTag, double serial) : tipo_(vbDate), v_(serial) {}

  static Variant Null() { return Variant(NullTag{}); }
  static Variant Empty() { return Variant(); }
  static Variant Fecha(double serial) { return Variant(FechaTag{}, serial); }
  static Variant Integer(int v);     // error 6 outside -32768..32767
  static Variant Long(long long v);  // error 6 outside the 32-bit range

  int VarType() const { return tipo_; }
  QString TypeName() const;  // "Empty", "Null", "Integer", "Long", "Double", "Currency", ...
  bool IsNull() const { return tipo_ == vbNull; }
  bool IsEmpty() const { return tipo_ == vbEmpty; }
  bool IsNumber() const;  // Boolean, Integer, Long, Double, Currency
  bool IsString() const { return tipo_ == vbString; }
  bool IsDate() const { return tipo_ == vbDate; }
  bool IsBytes() const { return tipo_ == vbBytes; }

  // Null-safe readers: Null and Empty read as "" / 0 / False. A text reads as its number when it is one,
  // else ToLong/ToDouble/ToCurrency fail with error 13 (use Val() for the lenient reading).
  // Numbers as Str gives them (decimal point, 15 significant digits), dates as "dd/mm/yyyy[ hh:mm:ss]"
  // (a time alone as "hh:mm:ss"), Booleans as the Spanish runtime writes them: "Verdadero" / "Falso".
  QString ToString() const;
  int32_t ToLong() const;  // half to even, error 6 outside the range
  int16_t ToInteger() const;
  double ToDouble() const;
  Currency ToCurrency() const;
  bool ToBool() const;           // numbers: <> 0; texts "True"/"False"/"Verdadero"/"Falso"/numbers
  double ToDateSerial() const;   // error 13 when not a date or a text that reads as one
  QDateTime ToDateTime() const;  // invalid for Null/Empty
  QByteArray ToBytes() const;

  // Raw access for the data layer.
  const QString* SiTexto() const { return std::get_if<QString>(&v_); }

  // Equality of type and value (not the classic "="): for containers and tests.
  bool Identico(const Variant& o) const;

private:
  int tipo_ = vbEmpty;
  std::variant<std::monostate, bool, int64_t, double, Currency, QString, QByteArray> v_;
};

// ---- conversions of the classic language ---------------------------------------------------------------
double Val(const QString& texto);  // the number at the start of the text; 0 when none
double Val(const Variant& v);      // Null -> error 94, as the classic Val
inline double Val(const char* texto) { return Val(QString::fromUtf8(texto)); }
QString Str(double d);  // leading blank for non-negative numbers (" 12", "-3.5")
// As ToString, but numbers with the workstation's decimal separator (the classic CStr, which CCur and CDbl
// read back as the same number); error 94 on Null.
QString CStr(const Variant& v);
int16_t CInt(const Variant& v);
int32_t CLng(const Variant& v);
double CDbl(const Variant& v);
Currency CCur(const Variant& v);
bool CBool(const Variant& v);
Variant CDate(const Variant& v);  // error 13 when it is not a date
bool IsNumeric(const Variant& v);
bool IsDate(const Variant& v);
inline bool IsNull(const Variant& v) { return v.IsNull(); }
inline bool IsEmpty(const Variant& v) { return v.IsEmpty(); }
inline int VarType(const Variant& v) { return v.VarType(); }
// Null (or Empty) replaced by `siNulo`.
Variant Nz(const Variant& v, const Variant& siNulo = Variant(QString()));

// Rounding half to even to a whole number, for doubles (exact for doubles with few decimals: 2.5 -> 2,
// 0.125 at 2 decimals -> 0.12).
double Round(double d, int decimales = 0);
int32_t RedondeoLong(double d);  // error 6 outside the range
int16_t RedondeoInteger(double d);
double Int(double d);  // towards minus infinity
double Fix(double d);  // towards zero

// ---- arithmetic and comparison with Null propagation ---------------------------------------------------
Variant operator+(const Variant& a, const Variant& b);  // two texts concatenate, as the classic "+"
Variant operator-(const Variant& a, const Variant& b);
Variant operator*(const Variant& a, const Variant& b);
Variant operator/(const Variant& a, const Variant& b);
Variant Concat(const Variant& a, const Variant& b);  // the classic "&": Null reads as ""

// <0, 0, >0; std::nullopt when either side is Null. Numbers compare by value (Currency exactly), texts
// compare binary (case-sensitive) unless sinMayusculas, a number against a numeric text by value, dates
// by serial. Empty reads as 0 against a number and "" against a text.
std::optional<int> Compare(const Variant& a, const Variant& b, bool sinMayusculas = false);
bool operator==(const Variant& a, const Variant& b);
bool operator!=(const Variant& a, const Variant& b);
bool operator<(const Variant& a, const Variant& b);
bool operator<=(const Variant& a, const Variant& b);
bool operator>(const Variant& a, const Variant& b);
bool operator>=(const Variant& a, const Variant& b);

// ---- dates ------------------------------------------------------------------------------------------
// Days since 1899-12-30; the fraction is the time of day (negative serials: the fraction still counts
// forward from midnight, as the classic Date does).
double FechaASerial(const QDateTime& dt);
QDateTime SerialAFecha(double serial);
// Reads "dd/mm/yyyy", "dd/mm/yy" (yy < 50 -> 20yy, else 19yy), "d/m/yyyy", "dd-mm-yyyy", each with an
// optional " hh:mm" or " hh:mm:ss"; ISO "yyyy-mm-dd[ hh:mm[:ss]]" or "yyyy-mm-ddThh:mm:ss"; "yyyymmdd".
// std::nullopt when it is not a valid date (31/02/2026 is not).
std::optional<QDateTime> TextoAFecha(const QString& texto);
QString FechaATexto(const QDateTime& dt, const QString& patron = QStringLiteral("dd/mm/yyyy"));
Variant Now();
Variant Hoy();  // today at midnight (the classic Date)
// Months and days out of range carry over (month 13 is January of the next year, day 0 the last of the
// month before); error 5 when the date falls outside the years 100..9999.
Variant DateSerial(int anio, int mes, int dia);
int Year(const Variant& fecha);
int Month(const Variant& fecha);
int Day(const Variant& fecha);
int Hour(const Variant& fecha);
int Minute(const Variant& fecha);
int Second(const Variant& fecha);
int Weekday(const Variant& fecha);  // 1 = Sunday
// intervalo: "yyyy", "q", "m", "d", "y", "w", "ww", "h", "n", "s" (as the classic DateAdd/DateDiff).
// DateAdd: error 6 for an amount no date arithmetic can hold (not finite, beyond +-2^53), error 5 when the
// result falls outside the years 100..9999, as the classic DateAdd.
Variant DateAdd(const QString& intervalo, double cantidad, const Variant& fecha);
long DateDiff(const QString& intervalo, const Variant& desde, const Variant& hasta);

// ---- numbers as text: one rule ------------------------------------------------------------------------
// A number becomes text for a person with the workstation's separators (Format, CStr, FmtMoneda) and is read
// back by the same rule (CDbl, CCur, Currency::DesdeTexto, Val for what Str wrote is the classic exception).
// A number written for the program itself (SQL, files, settings, templates) has a point and no grouping
// (Currency::ToString/ToFixed, Str, Variant::ToString) and is read back with DesdeTextoConPunto /
// NumeroConPunto, never by the workstation's rule: "1.234" written with a point is 1234 on a decimal-comma
// workstation. Values never make a round trip through a person's text: keep the value beside it.
//
// A text written with a point and no grouping ("2.675", "-1e3"), read whatever the workstation's separators;
// std::nullopt for any other text.
std::optional<double> NumeroConPunto(const QString& texto);

// ---- workstation separators ------------------------------------------------------------------------
// The decimal and grouping separators of the workstation. Format writes them, and the text-to-number
// readers (CDbl, CCur, IsNumeric, Currency::DesdeTexto, ...) accept them. They start as the process
// locale's; the session sets them from the workstation's setting. Str and ToString always write a
// decimal point (the form SQL texts need); CStr writes the workstation's decimal separator, as the classic.
struct Separadores {
  QChar Decimal = QLatin1Char('.');
  QChar Miles = QLatin1Char(',');
};
Separadores SeparadoresRegionales();
// Decimal and grouping separator must differ; "." and "," are the usual ones (a blank is allowed for the grouping).
void FijaSeparadoresRegionales(QChar decimal, QChar miles);

// ---- Format -------------------------------------------------------------------------------------------
// Numbers: digit placeholders "0" (always a digit) and "#" (a digit when there is one), "." the decimal
//   separator, "," anywhere in the whole part groups thousands; the output uses SeparadoresRegionales().
//   "###0.00  ", "#####.00" (no digit before the separator below 1), "############0." (a trailing separator
//   when there are no decimals), "###,###,###,###.#0" (decimals up to the last "0" always shown), "%" (times
//   100), literal text before and after the digits, "\x" and "..." literals; sections "pos;neg;zero".
//   Halves round away from zero, as the classic Format does (round first with Round/Currency::Redondea
//   for half to even). Named: "General Number", "Fixed", "Standard", "Percent", "Currency", "Yes/No",
//   "True/False", "On/Off".
// Dates: d dd ddd dddd, m mm mmm mmmm (minutes after h / before s), n nn, yy yyyy, h hh, s ss, AM/PM,
//   "/" ":" "-" " " literals; Spanish day and month names; "Short Date", "Long Date", "Medium Date",
//   "General Date", "Short Time", "Medium Time", "Long Time". A date text ("15/03/2026") formats as a date;
//   a number with a date pattern is taken as a date serial.
// Texts: "@" placeholders (right-aligned, "!" left-aligns), ">" upper case, "<" lower case.
// Null and Empty give "". No pattern: the value's text (numbers with the regional decimal separator).
QString Format(const Variant& v, const QString& patron = QString());

// ---- text helpers (1-based positions as the classic language) ----------------------------------------
QString Trim(const QString& s);  // blanks (spaces) only, as the classic Trim
QString LTrim(const QString& s);
QString RTrim(const QString& s);
QString UCase(const QString& s);
QString LCase(const QString& s);
QString Left(const QString& s, long n);  // n < 0: error 5
QString Right(const QString& s, long n);
QString Mid(const QString& s, long inicio, long largo = -1);  // inicio < 1: error 5
long Len(const QString& s);
long InStr(const QString& s, const QString& buscado, bool sinMayusculas = false);
long InStr(long inicio, const QString& s, const QString& buscado, bool sinMayusculas = false);
long InStrRev(const QString& s, const QString& buscado, long inicio = -1, bool sinMayusculas = false);
QString Replace(const QString& s, const QString& buscado, const QString& por, bool sinMayusculas = false);
QString Space(long n);
QString StringDe(long n, QChar c);  // the classic String(n, c)
QString Chr(int codigo);            // Windows-1252 code (0..255)
int Asc(const QString& s);          // Windows-1252 code of the first character; error 5 on ""
QStringList Split(const QString& s, const QString& separador = QStringLiteral(" "));
QString Join(const QStringList& l, const QString& separador = QStringLiteral(" "));
QString StrReverse(const QString& s);
int StrComp(const QString& a, const QString& b, bool sinMayusculas = false);  // -1, 0, 1
// The classic "Like" with ? * # [a-z] [!a-z].
bool Like(const QString& s, const QString& patron);
// Windows-1252 <-> text (the classic byte-per-character files).
QString DesdeWindows1252(const QByteArray& b);
QByteArray AWindows1252(const QString& s, bool* todoRepresentable = nullptr);

// The classic line break.
inline const QString vbCrLf = QStringLiteral("\r\n");
inline const QString vbCr = QStringLiteral("\r");
inline const QString vbLf = QStringLiteral("\n");
inline const QString vbTab = QStringLiteral("\t");
