// Collations and functions registered on every embedded connection, giving SQLite the server's
// text comparison and the functions the program's statements call.
#include "platform/db/funcionessqlite.h"

#include "platform/db/dialecto.h"
#include "platform/db/intercalacion.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <climits>
#include <string>
#include <string_view>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
// In the program the functions call the SQLite library it links. Built into the loadable extension
// (src/extension_sqlite), the same source calls the host's SQLite through the routines it hands over.
#ifdef PERCIBOS_EXTENSION_SQLITE
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

namespace {

int CiTb(void*, int na, const void* a, int nb, const void* b) { return Intercalacion::Compara(a, na, b, nb, false); }
int CiAiTb(void*, int na, const void* a, int nb, const void* b) { return Intercalacion::Compara(a, na, b, nb, true); }

QString Texto(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  return t ? QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v)) : QString();
}
bool EsNulo(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }
void Resultado(sqlite3_context* c, const QString& s) {
  const QByteArray b = s.toUtf8();
  sqlite3_result_text(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}
// Errors with a native number: "E<number>:<text>", mapped by the back end.
void Error(sqlite3_context* c, long nativo, const QString& texto) {
  const QByteArray b = (QStringLiteral("E%1:").arg(nativo) + texto).toUtf8();
  sqlite3_result_error(c, b.constData(), int(b.size()));
}

QString PliegaTexto(const QString& s) { return Intercalacion::Pliega(s); }

// The server's LIKE: % _ [abc] [a-z] [^...], case-insensitive as CI_TB (both texts come folded), or case-
// and accent-insensitive as CI_AI_TB for a LIKE under that collation; a range takes the letters the
// collation orders between its ends ("á" is in [a-z]).
// The pattern is read into single-character elements and "%"; the match keeps only the latest "%" to
// go back to, so it takes at most pattern × text steps whatever the pattern (a search box's text can
// build "%a%a%a...b", which plain backtracking takes exponential time over).
struct ElementoLike {
  enum Clase { Cualquiera, Uno, Letra, Conjunto } clase = Letra;
  QChar letra;
  int desde = 0, hasta = 0;  // Conjunto: the inside of [...] in the pattern
  bool niega = false;
};

std::vector<ElementoLike> LeePatron(const QString& p, QChar escape) {
  std::vector<ElementoLike> r;
  for (int ip = 0; ip < p.size();) {
    const QChar c = p[ip];
    ElementoLike e;
    if (!escape.isNull() && c == escape && ip + 1 < p.size()) {
      e.letra = p[ip + 1];
      ip += 2;
    } else if (c == u'%') {
      while (ip < p.size() && p[ip] == u'%') ++ip;
      e.clase = ElementoLike::Cualquiera;
    } else if (c == u'_') {
      e.clase = ElementoLike::Uno;
      ++ip;
    } else if (c == u'[' && p.indexOf(u']', ip + 2) >= 0) {
      const int cierre = int(p.indexOf(u']', ip + 2));
      e.clase = ElementoLike::Conjunto;
      e.desde = ip + 1;
      e.niega = p[e.desde] == u'^';
      if (e.niega) ++e.desde;
      e.hasta = cierre;
      ip = cierre + 1;
    } else {  // a lone "[" is literal too
      e.letra = c;
      ++ip;
    }
    r.push_back(e);
  }
  return r;
}

bool Encaja(const ElementoLike& e, const QString& p, QChar ch, bool sinAcentos) {
  switch (e.clase) {
    case ElementoLike::Uno:
      return true;
    case ElementoLike::Letra:
      return e.letra == ch;
    case ElementoLike::Conjunto: {
      bool dentro = false;
      for (int k = e.desde; k < e.hasta; ++k) {
        if (k + 2 < e.hasta && p[k + 1] == u'-') {
          if (Intercalacion::ComparaLetras(ch, p[k], sinAcentos) >= 0 &&
              Intercalacion::ComparaLetras(ch, p[k + 2], sinAcentos) <= 0)
            dentro = true;
          k += 2;
        } else if (p[k] == ch) {
          dentro = true;
        }
      }
      return dentro != e.niega;
    }
    case ElementoLike::Cualquiera:
      break;
  }
  return false;
}

bool Coincide(const std::vector<ElementoLike>& el, const QString& p, const QString& s, bool sinAcentos) {
  const size_t m = el.size();
  size_t ip = 0, is = 0;
  size_t comodin = SIZE_MAX, desdeComodin = 0;  // the latest "%" and where its match now ends
  while (is < size_t(s.size())) {
    if (ip < m && el[ip].clase == ElementoLike::Cualquiera) {
      comodin = ip++;
      desdeComodin = is;
    } else if (ip < m && Encaja(el[ip], p, s[qsizetype(is)], sinAcentos)) {
      ++ip;
      ++is;
    } else if (comodin != SIZE_MAX) {
      ip = comodin + 1;  // let the "%" take one more character
      is = ++desdeComodin;
    } else {
      return false;
    }
  }
  while (ip < m && el[ip].clase == ElementoLike::Cualquiera) ++ip;
  return ip == m;
}

// A pattern read once per statement: SQLite keeps it with the pattern argument while that stays the same
// (a constant, or a bound value), so a search over many rows reads and folds it only once.
struct PatronLike {
  QString plegado;
  QChar escape;
  std::vector<ElementoLike> elementos;
};

template <bool SinAcentos>
void Like(sqlite3_context* c, int n, sqlite3_value** v) {
  if (EsNulo(v[0]) || EsNulo(v[1])) return sqlite3_result_null(c);
  QChar escape;
  if (n == 3) {
    const QString e = Texto(v[2]);
    if (e.size() != 1)
      return Error(c, 506, QStringLiteral("The invalid escape character was specified in a LIKE predicate."));
    const QString plegado = Intercalacion::Pliega(e, SinAcentos);
    if (plegado.size() != 1)
      return Error(c, 506, QStringLiteral("The invalid escape character was specified in a LIKE predicate."));
    escape = plegado[0];
  }
  PatronLike propio;
  const auto* patron = static_cast<const PatronLike*>(sqlite3_get_auxdata(c, 0));
  if (!patron || patron->escape != escape) {
    propio.plegado = Intercalacion::Pliega(Texto(v[0]), SinAcentos);
    propio.escape = escape;
    propio.elementos = LeePatron(propio.plegado, escape);
    // SQLite keeps a copy for the next rows (and may drop it at any time, so this row uses its own).
    sqlite3_set_auxdata(c, 0, new PatronLike(propio), [](void* p) { delete static_cast<PatronLike*>(p); });
    patron = &propio;
  }
  QString texto = Intercalacion::Pliega(Texto(v[1]), SinAcentos);
  // Trailing blanks of the value do not count, as in "=".
  while (texto.endsWith(u' ') && !patron->plegado.endsWith(u' ')) texto.chop(1);
  sqlite3_result_int(c, Coincide(patron->elementos, patron->plegado, texto, SinAcentos) ? 1 : 0);
}

QString SinBlancosFinales(QString s) {
  while (s.endsWith(u' ')) s.chop(1);
  return s;
}

void Len(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0])) return sqlite3_result_null(c);
  sqlite3_result_int64(c, SinBlancosFinales(Texto(v[0])).size());
}

void GetDate(sqlite3_context* c, int, sqlite3_value**) {
  // The embedded file's form of a point in time.
  Resultado(c, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}
void GetUtcDate(sqlite3_context* c, int, sqlite3_value**) {
  // The embedded file's form of a point in time.
  Resultado(c, QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}
void NewId(sqlite3_context* c, int, sqlite3_value**) {
  Resultado(c, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

void CharIndex(sqlite3_context* c, int n, sqlite3_value** v) {
  if (EsNulo(v[0]) || EsNulo(v[1]) || (n == 3 && EsNulo(v[2]))) return sqlite3_result_null(c);
  const QString buscado = PliegaTexto(Texto(v[0])), en = PliegaTexto(Texto(v[1]));
  long desde = n == 3 ? long(sqlite3_value_int64(v[2])) : 1;
  if (desde < 1) desde = 1;
  if (buscado.isEmpty()) return sqlite3_result_int(c, 0);
  const long p = en.indexOf(buscado, desde - 1);
  sqlite3_result_int64(c, p < 0 ? 0 : p + 1);
}

void Substring(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0]) || EsNulo(v[1]) || EsNulo(v[2])) return sqlite3_result_null(c);
  const QString s = Texto(v[0]);
  const long long ini = sqlite3_value_int64(v[1]), largo = sqlite3_value_int64(v[2]);
  if (largo < 0) return Error(c, 537, QStringLiteral("Invalid length parameter passed to the substring function."));
  // Exclusive end, 1-based; a start near the int64 limit plus a length stays past the text.
  long long fin;
  if (__builtin_add_overflow(ini, largo, &fin)) fin = LLONG_MAX;
  const long long a = std::max<long long>(ini, 1);
  if (fin <= a || a > s.size()) return Resultado(c, QString());
  Resultado(c, s.mid(int(a - 1), int(std::min<long long>(fin - a, s.size()))));
}

void Left(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0]) || EsNulo(v[1])) return sqlite3_result_null(c);
  const long long n = sqlite3_value_int64(v[1]);
  if (n < 0) return Error(c, 536, QStringLiteral("Invalid length parameter passed to the left function."));
  Resultado(c, Texto(v[0]).left(int(std::min<long long>(n, 1 << 30))));
}
void Right(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0]) || EsNulo(v[1])) return sqlite3_result_null(c);
  const long long n = sqlite3_value_int64(v[1]);
  if (n < 0) return Error(c, 536, QStringLiteral("Invalid length parameter passed to the right function."));
  Resultado(c, Texto(v[0]).right(int(std::min<long long>(n, 1 << 30))));
}

void Replace(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0]) || EsNulo(v[1]) || EsNulo(v[2])) return sqlite3_result_null(c);
  const QString s = Texto(v[0]), buscado = Texto(v[1]), por = Texto(v[2]);
  if (buscado.isEmpty()) return Resultado(c, s);
  // The server's REPLACE follows the collation: letter case does not count.
  const QString ps = PliegaTexto(s), pb = PliegaTexto(buscado);
  QString r;
  int i = 0;
  for (;;) {
    int p = ps.indexOf(pb, i);
    if (p < 0) break;
    r += s.mid(i, p - i) + por;
    i = p + int(buscado.size());
  }
  r += s.mid(i);
  Resultado(c, r);
}

void Upper(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0])) return sqlite3_result_null(c);
  Resultado(c, Texto(v[0]).toUpper());
}
void Lower(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0])) return sqlite3_result_null(c);
  Resultado(c, Texto(v[0]).toLower());
}
void Space(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0])) return sqlite3_result_null(c);
  const long long n = sqlite3_value_int64(v[0]);
  Resultado(c, n <= 0 ? QString() : QString(int(std::min<long long>(n, 8000)), u' '));
}

QString IsoDe(sqlite3_value* v) { return Dialecto::FechaISO(Texto(v)); }

void SoloFecha(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0])) return sqlite3_result_null(c);
  const QString iso = IsoDe(v[0]);
  if (iso.isEmpty())
    return Error(c, 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
  Resultado(c, iso.left(10));
}

void Parte(sqlite3_context* c, sqlite3_value* v, int desde, int largo) {
  if (EsNulo(v)) return sqlite3_result_null(c);
  const QString iso = IsoDe(v);
  if (iso.isEmpty())
    return Error(c, 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
  sqlite3_result_int(c, iso.mid(desde, largo).toInt());
}
void Year(sqlite3_context* c, int, sqlite3_value** v) { Parte(c, v[0], 0, 4); }
void Month(sqlite3_context* c, int, sqlite3_value** v) { Parte(c, v[0], 5, 2); }
void Day(sqlite3_context* c, int, sqlite3_value** v) { Parte(c, v[0], 8, 2); }

// A text in the order of day, month and year of CONVERT's style, as day/month/year (what FechaISO reads),
// or empty when it is not in that order. A year-first ISO text reads the same in every style.
QString EnEstilo(const QString& t, int estilo) {
  static const QRegularExpression iso(QStringLiteral(R"(^\s*\d{4}-\d{1,2}-\d{1,2}(?:[ T].*)?$)"));
  if (iso.match(t).hasMatch()) return t;
  static const QRegularExpression tres(QStringLiteral(R"(^\s*(\d{1,2})([/.-])(\d{1,2})\2(\d{4}|\d{2})(\s.*)?$)"));
  static const QRegularExpression compacta(QStringLiteral(R"(^\s*(\d{4})(\d{2})(\d{2})(\s.*)?$)"));
  switch (estilo) {
    case 1:
    case 101: {  // mm/dd/yyyy
      const auto m = tres.match(t);
      if (!m.hasMatch()) return {};
      return m.captured(3) + u'/' + m.captured(1) + u'/' + m.captured(4) + m.captured(5);
    }
    case 3:
    case 103:
    case 104:
    case 105: {  // dd/mm/yyyy, dd.mm.yyyy, dd-mm-yyyy
      const auto m = tres.match(t);
      return m.hasMatch() ? t : QString();
    }
    case 112: {  // yyyymmdd
      const auto m = compacta.match(t);
      if (!m.hasMatch()) return {};
      return m.captured(3) + u'/' + m.captured(2) + u'/' + m.captured(1) + m.captured(4);
    }
    case 20:
    case 23:
    case 120:
    case 121:  // ISO only, read above
      return {};
    default:  // 0 and 100: the text as the server reads it without a style
      return t;
  }
}

void Fecha(sqlite3_context* c, int n, sqlite3_value** v) {
  if (EsNulo(v[0])) return sqlite3_result_null(c);
  const int tipo = sqlite3_value_type(v[0]);
  QString iso = n > 2 && (tipo == SQLITE_TEXT || tipo == SQLITE_BLOB)
                    ? Dialecto::FechaISO(EnEstilo(Texto(v[0]), sqlite3_value_int(v[2])))
                    : IsoDe(v[0]);
  if (iso.isEmpty()) {
    // An empty text is the server's first day (1900-01-01), as CAST('' AS datetime) gives.
    if (!Texto(v[0]).trimmed().isEmpty())
      return Error(c, 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
    iso = QStringLiteral("1900-01-01");
  }
  if (sqlite3_value_int(v[1])) {
    if (iso.size() == 10) iso += QStringLiteral(" 00:00:00");
  } else {
    iso = iso.left(10);
  }
  Resultado(c, iso);
}

// Number or date to text; with a style, dates in the server's CONVERT styles.
void TextoDe(sqlite3_context* c, int n, sqlite3_value** v) {
  if (EsNulo(v[0])) return sqlite3_result_null(c);
  const int tipo = sqlite3_value_type(v[0]);
  if (n == 3 && (tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT))  // an amount: its own number of decimals
    return Resultado(c, QString::number(sqlite3_value_double(v[0]), 'f', sqlite3_value_int(v[2])));
  if (n == 3 && EsNulo(v[1])) n = 1;
  if (tipo == SQLITE_INTEGER) return Resultado(c, QString::number(sqlite3_value_int64(v[0])));
  if (tipo == SQLITE_FLOAT) {
    const double d = sqlite3_value_double(v[0]);
    return Resultado(c, QString::number(d, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$"))));
  }
  const QString s = Texto(v[0]);
  if (n < 2) return Resultado(c, s);
  bool conHora = false;
  const QString iso = Dialecto::FechaISO(s, &conHora);
  if (iso.isEmpty()) return Resultado(c, s);
  const QDateTime dt = QDateTime::fromString(iso.size() == 10 ? iso + QStringLiteral(" 00:00:00") : iso,
                                             QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const int estilo = sqlite3_value_int(v[1]);
  QString patron;
  switch (estilo) {
    case 1:
      patron = QStringLiteral("MM/dd/yy");
      break;
    case 101:
      patron = QStringLiteral("MM/dd/yyyy");
      break;
    case 3:
      patron = QStringLiteral("dd/MM/yy");
      break;
    case 103:
      patron = QStringLiteral("dd/MM/yyyy");
      break;
    case 104:
      patron = QStringLiteral("dd.MM.yyyy");
      break;
    case 105:
      patron = QStringLiteral("dd-MM-yyyy");
      break;
    case 8:
    case 108:
      patron = QStringLiteral("HH:mm:ss");
      break;
    case 112:
      patron = QStringLiteral("yyyyMMdd");
      break;
    case 23:  // the server's own styles, a result (not into SQL)
      patron = QStringLiteral("yyyy-MM-dd");
      break;
    case 20:
    case 120:  // (not into SQL)
      patron = QStringLiteral("yyyy-MM-dd HH:mm:ss");
      break;
    case 121:  // (not into SQL)
      patron = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
      break;
    default:
      patron = QStringLiteral("MMM d yyyy h:mmAP");
      break;
  }
  Resultado(c, QLocale::c().toString(dt, patron));
}

void Bit(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0])) return sqlite3_result_null(c);
  const int tipo = sqlite3_value_type(v[0]);
  if (tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT) return sqlite3_result_int(c, sqlite3_value_double(v[0]) != 0);
  const QString s = Texto(v[0]).trimmed().toUpper();
  if (s == QLatin1String("TRUE")) return sqlite3_result_int(c, 1);
  if (s == QLatin1String("FALSE")) return sqlite3_result_int(c, 0);
  bool ok = false;
  const double d = s.toDouble(&ok);
  if (!ok)
    return Error(
        c, 245,
        QStringLiteral("Conversion failed when converting the varchar value '%1' to data type bit.").arg(Texto(v[0])));
  sqlite3_result_int(c, d != 0);
}

// "+" of the server: two texts join; otherwise numbers add (a text operand is read as a number).
bool Numero(sqlite3_value* v, bool* entero, long long* i, double* d) {
  const int tipo = sqlite3_value_type(v);
  if (tipo == SQLITE_INTEGER) {
    *entero = true;
    *i = sqlite3_value_int64(v);
    *d = double(*i);
    return true;
  }
  if (tipo == SQLITE_FLOAT) {
    *entero = false;
    *d = sqlite3_value_double(v);
    return true;
  }
  const QString s = Texto(v).trimmed();
  bool ok = false;
  *i = s.toLongLong(&ok);
  if (ok) {
    *entero = true;
    *d = double(*i);
    return true;
  }
  *d = s.toDouble(&ok);
  *entero = false;
  return ok;
}

// Decimals of the shortest text that reads back as d (0.1 -> 1, 1005.5 -> 1, 1e-05 -> 5); 99 when there is
// none short enough to matter.
int Decimales(double d) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, d);
  if (r.ec != std::errc()) return 99;
  const std::string_view t(buf, size_t(r.ptr - buf));
  int exponente = 0;
  std::string_view mantisa = t;
  if (const size_t e = t.find('e'); e != std::string_view::npos) {
    exponente = std::atoi(std::string(t.substr(e + 1)).c_str());
    mantisa = t.substr(0, e);
  }
  const size_t punto = mantisa.find('.');
  const int despues = punto == std::string_view::npos ? 0 : int(mantisa.size() - punto - 1);
  return std::max(0, despues - exponente);
}

// Rounds r to d decimals through its shortest decimal text, so that the double read back is the one the
// exact decimal result reads as; r as it is when d is past what a double holds.
double Redondea(double r, int d) {
  if (d > 15 || !std::isfinite(r)) return r;
  char buf[400];
  const auto t = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, d);
  if (t.ec != std::errc()) return r;
  double exacta = r;
  std::from_chars(buf, t.ptr, exacta);
  return exacta;
}

// The server adds decimal literals and amounts as exact decimals (0.1 + 0.2 = 0.3); the values here are
// doubles, so the sum is rounded to the decimals its operands are written with, which is the exact
// decimal sum whenever both have a short decimal form.
double SumaDecimal(double a, double b) { return Redondea(a + b, std::max(Decimales(a), Decimales(b))); }

// The server's ROUND and money on the decimal digits of a value (its shortest text that reads back as it, as a
// decimal literal is written): rounded at n decimals (negative: at tens, hundreds ...) half away from zero, or
// cut. *antes and *despues: the whole digits of the value and of the result.
double RedondeaDecimal(double d, long long n, bool corta, int* antes = nullptr, int* despues = nullptr) {
  char buf[400];
  const auto t = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  if (t.ec != std::errc() || !std::isfinite(d)) return d;
  std::string_view texto(buf, size_t(t.ptr - buf));
  const bool negativo = !texto.empty() && texto.front() == '-';
  if (negativo) texto.remove_prefix(1);
  const size_t punto = std::min(texto.find('.'), texto.size());
  std::string digitos(texto.substr(0, punto));
  if (punto < texto.size()) digitos += texto.substr(punto + 1);
  long long coma = (long long)punto;  // the point's place in digitos
  auto enteros = [](const std::string& parte) {
    const size_t primero = parte.find_first_not_of('0');
    return primero == std::string::npos ? 0 : int(parte.size() - primero);
  };
  if (antes) *antes = enteros(std::string(texto.substr(0, punto)));
  const long long queda = coma + n;  // digits kept
  if (queda >= (long long)digitos.size()) {
    if (despues) *despues = antes ? *antes : enteros(std::string(texto.substr(0, punto)));
    return d;
  }
  std::string r = queda > 0 ? digitos.substr(0, size_t(queda)) : std::string();
  if (!corta && queda >= 0 && digitos[size_t(queda)] >= '5') {
    long long k = (long long)r.size() - 1;
    for (; k >= 0 && r[size_t(k)] == '9'; --k) r[size_t(k)] = '0';
    if (k >= 0) {
      ++r[size_t(k)];
    } else {  // 999.5 -> 1000: one digit more, and the point one place on
      r.insert(r.begin(), '1');
      ++coma;
    }
  }
  std::string entera =
      r.size() >= size_t(coma) ? r.substr(0, size_t(coma)) : r + std::string(size_t(coma) - r.size(), '0');
  const std::string decimales = r.size() > size_t(coma) ? r.substr(size_t(coma)) : std::string();
  if (despues) *despues = enteros(entera);
  if (entera.empty()) entera = "0";
  const std::string resultado = (negativo ? "-" : "") + entera + (decimales.empty() ? "" : "." + decimales);
  double x = 0;
  std::from_chars(resultado.data(), resultado.data() + resultado.size(), x);
  return x;
}

void Suma(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0]) || EsNulo(v[1])) return sqlite3_result_null(c);
  const int ta = sqlite3_value_type(v[0]), tb = sqlite3_value_type(v[1]);
  const bool textoA = ta == SQLITE_TEXT || ta == SQLITE_BLOB, textoB = tb == SQLITE_TEXT || tb == SQLITE_BLOB;
  if (textoA && textoB) {
    const int na = sqlite3_value_bytes(v[0]);
    const int nb = sqlite3_value_bytes(v[1]);
    QByteArray r;
    r.reserve(na + nb);
    r.append(reinterpret_cast<const char*>(sqlite3_value_text(v[0])), na);
    r.append(reinterpret_cast<const char*>(sqlite3_value_text(v[1])), nb);
    sqlite3_result_text(c, r.constData(), int(r.size()), SQLITE_TRANSIENT);
    return;
  }
  bool ea, eb;
  long long ia, ib;
  double da, db;
  if (!Numero(v[0], &ea, &ia, &da) || !Numero(v[1], &eb, &ib, &db)) {
    const QString malo = textoA ? Texto(v[0]) : Texto(v[1]);
    return Error(
        c, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.").arg(malo));
  }
  if (ea && eb) {
    long long r;
    if (__builtin_add_overflow(ia, ib, &r))
      return Error(c, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type bigint."));
    // Two values in the int range are the server's int: their sum must stay in it.
    if (ia >= INT32_MIN && ia <= INT32_MAX && ib >= INT32_MIN && ib <= INT32_MAX && (r < INT32_MIN || r > INT32_MAX))
      return Error(c, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type int."));
    return sqlite3_result_int64(c, r);
  }
  sqlite3_result_double(c, SumaDecimal(da, db));
}

// "-", "*" and "/" of the server on two numbers (a text operand read as one). Integers keep the server's
// int and bigint: a result outside them stops the statement with 8115. Decimals get the exact decimal
// result at the server's scale: a difference keeps its operands' decimals, a product the sum of them. A
// decimal over an integer takes max(6, s1 + 11) decimals, 15 for the amounts (scale 4) and all a double
// holds; over a decimal the server keeps 19 or more, so the quotient stays as the double has it.
enum class Operacion { Resta, Producto, Cociente };
template <Operacion op>
void Aritmetica(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0]) || EsNulo(v[1])) return sqlite3_result_null(c);
  bool ea, eb;
  long long ia, ib;
  double da, db;
  if (!Numero(v[0], &ea, &ia, &da) || !Numero(v[1], &eb, &ib, &db)) {
    const int ta = sqlite3_value_type(v[0]);
    const QString malo = ta == SQLITE_TEXT || ta == SQLITE_BLOB ? Texto(v[0]) : Texto(v[1]);
    return Error(
        c, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.").arg(malo));
  }
  if (ea && eb) {
    long long r;
    bool desborde;
    if constexpr (op == Operacion::Resta) {
      desborde = __builtin_sub_overflow(ia, ib, &r);
    } else if constexpr (op == Operacion::Producto) {
      desborde = __builtin_mul_overflow(ia, ib, &r);
    } else {
      if (ib == 0) return Error(c, 8134, QStringLiteral("Divide by zero error encountered."));
      desborde = ia == LLONG_MIN && ib == -1;
      r = desborde ? 0 : ia / ib;
    }
    if (desborde)
      return Error(c, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type bigint."));
    // Two values in the int range are the server's int: the result must stay in it.
    if (ia >= INT32_MIN && ia <= INT32_MAX && ib >= INT32_MIN && ib <= INT32_MAX && (r < INT32_MIN || r > INT32_MAX))
      return Error(c, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type int."));
    return sqlite3_result_int64(c, r);
  }
  if constexpr (op == Operacion::Resta) {
    sqlite3_result_double(c, Redondea(da - db, std::max(Decimales(da), Decimales(db))));
  } else if constexpr (op == Operacion::Producto) {
    sqlite3_result_double(c, Redondea(da * db, Decimales(da) + Decimales(db)));
  } else {
    if (db == 0) return Error(c, 8134, QStringLiteral("Divide by zero error encountered."));
    sqlite3_result_double(c, eb ? Redondea(da / db, 15) : da / db);
  }
}

// ROUND(x, n, cut, whole digits): n may be negative; a non-zero cut truncates. An integer stays one (its type's
// range checked); a decimal is rounded on its decimal digits, and the result may not have more whole digits
// than its type: the number given (a column's precision less its scale), or, for -1, the value's own (the
// type of a decimal literal: ROUND(748.58, -3) would need 1000.00 in a decimal(5,2)): 8115.
void Redondeo(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0]) || EsNulo(v[1])) return sqlite3_result_null(c);
  const long long n = std::clamp<long long>(sqlite3_value_int64(v[1]), -400, 400);
  const bool corta = !EsNulo(v[2]) && sqlite3_value_double(v[2]) != 0;
  const long long permitidos = sqlite3_value_int64(v[3]);
  if (sqlite3_value_type(v[0]) == SQLITE_INTEGER) {
    const long long x = sqlite3_value_int64(v[0]);
    if (n >= 0) return sqlite3_result_int64(c, x);
    if (n < -18) return sqlite3_result_int64(c, 0);
    long long p = 1;
    for (long long k = 0; k < -n; ++k) p *= 10;
    long long q = x / p;
    const long long resto = x % p;
    if (!corta && 2 * (resto < 0 ? -resto : resto) >= p) q += x < 0 ? -1 : 1;
    long long r;
    if (__builtin_mul_overflow(q, p, &r))
      return Error(c, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type bigint."));
    if (x >= INT32_MIN && x <= INT32_MAX && (r < INT32_MIN || r > INT32_MAX))
      return Error(c, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type int."));
    return sqlite3_result_int64(c, r);
  }
  bool entero;
  long long i;
  double d;
  if (!Numero(v[0], &entero, &i, &d))
    return Error(c, 8114, QStringLiteral("Error converting data type varchar to float."));
  int antes = 0, despues = 0;
  const double r = RedondeaDecimal(d, n, corta, &antes, &despues);
  if (permitidos != 0 && despues > (permitidos < 0 ? antes : permitidos))
    return Error(c, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type numeric."));
  sqlite3_result_double(c, r);
}

// A product or quotient of money: money's four decimals, half away from zero.
void Dinero(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0])) return sqlite3_result_null(c);
  if (sqlite3_value_type(v[0]) == SQLITE_INTEGER) return sqlite3_result_value(c, v[0]);
  bool entero;
  long long i;
  double d;
  if (!Numero(v[0], &entero, &i, &d))
    return Error(c, 235, QStringLiteral("Cannot convert a char value to money. The char value has incorrect syntax."));
  sqlite3_result_double(c, RedondeaDecimal(d, 4, false));
}

// CAST/CONVERT to an integer type: numbers truncate toward zero, a text must be a whole number (blanks
// around it allowed, empty is 0); otherwise 245, and a value outside the type's range 8115.
void Entero(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0])) return sqlite3_result_null(c);
  const QString tipo = Texto(v[1]);
  long long minimo = INT32_MIN, maximo = INT32_MAX;
  if (tipo == QLatin1String("bigint")) minimo = INT64_MIN, maximo = INT64_MAX;
  if (tipo == QLatin1String("smallint")) minimo = -32768, maximo = 32767;
  if (tipo == QLatin1String("tinyint")) minimo = 0, maximo = 255;
  long long n = 0;
  switch (sqlite3_value_type(v[0])) {
    case SQLITE_INTEGER:
      n = sqlite3_value_int64(v[0]);
      break;
    case SQLITE_FLOAT: {
      const double d = std::trunc(sqlite3_value_double(v[0]));
      if (!(d >= double(minimo) && d <= double(maximo)))
        return Error(c, 8115,
                     QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(tipo));
      n = (long long)d;
      break;
    }
    default: {
      const QString t = Texto(v[0]).trimmed();
      bool ok = t.isEmpty();
      if (!ok) n = t.toLongLong(&ok);
      if (!ok) {
        // A whole number too long for int64 is an overflow; anything else is no number.
        static const QRegularExpression digitos(QStringLiteral("^[+-]?\\d+$"));
        if (digitos.match(t).hasMatch())
          return Error(c, 8115,
                       QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(tipo));
        return Error(c, 245,
                     QStringLiteral("Conversion failed when converting the varchar value '%1' to data type %2.")
                         .arg(Texto(v[0]), tipo));
      }
    }
  }
  if (n < minimo || n > maximo)
    return Error(c, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(tipo));
  sqlite3_result_int64(c, n);
}

// CAST/CONVERT to DECIMAL, MONEY or FLOAT: a text must be a number (8114); the value as a double.
void NumeroDe(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0])) return sqlite3_result_null(c);
  const int tipo = sqlite3_value_type(v[0]);
  if (tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT) return sqlite3_result_double(c, sqlite3_value_double(v[0]));
  const QString destino = Texto(v[1]);
  const QString t = Texto(v[0]).trimmed();
  bool ok = false;
  const double d = t.toDouble(&ok);
  if (ok && std::isfinite(d)) return sqlite3_result_double(c, d);
  if (t.isEmpty() && destino != QLatin1String("numeric")) return sqlite3_result_double(c, 0);
  Error(c, 8114, QStringLiteral("Error converting data type varchar to %1.").arg(destino));
}

// The divisor of "/" and "%": zero stops the statement as in the server.
void Divisor(sqlite3_context* c, int, sqlite3_value** v) {
  if (!EsNulo(v[0])) {
    const int tipo = sqlite3_value_type(v[0]);
    const bool cero = tipo == SQLITE_INTEGER ? sqlite3_value_int64(v[0]) == 0
                      : tipo == SQLITE_FLOAT ? sqlite3_value_double(v[0]) == 0
                                             : Texto(v[0]).trimmed().toDouble() == 0;
    if (cero) return Error(c, 8134, QStringLiteral("Divide by zero error encountered."));
  }
  sqlite3_result_value(c, v[0]);
}

// DATEADD / DATEDIFF / DATEPART. The translator hands the date part over as its full name in lower case.
struct PuntoEnElTiempo {
  QDate fecha;
  QTime hora;
  bool conHora = false;
};
bool LeePunto(sqlite3_context* c, sqlite3_value* v, PuntoEnElTiempo* p) {
  const QString iso = IsoDe(v);
  if (iso.isEmpty()) {
    Error(c, 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
    return false;
  }
  p->fecha = QDate(iso.mid(0, 4).toInt(), iso.mid(5, 2).toInt(), iso.mid(8, 2).toInt());
  p->conHora = iso.size() >= 19;
  p->hora = p->conHora ? QTime(iso.mid(11, 2).toInt(), iso.mid(14, 2).toInt(), iso.mid(17, 2).toInt()) : QTime(0, 0);
  return p->fecha.isValid();
}
void ResultadoPunto(sqlite3_context* c, const PuntoEnElTiempo& p) {
  if (!p.fecha.isValid() || p.fecha.year() < 1 || p.fecha.year() > 9999)
    return Error(c, 517, QStringLiteral("Adding a value to a 'datetime' column caused an overflow."));
  // The embedded file's form of a day, and of a point in time.
  const QString dia = p.fecha.toString(QStringLiteral("yyyy-MM-dd"));
  Resultado(c, p.conHora ? dia + u' ' + p.hora.toString(QStringLiteral("HH:mm:ss")) : dia);
}

void DateAdd(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[1]) || EsNulo(v[2])) return sqlite3_result_null(c);
  const QString parte = Texto(v[0]);
  PuntoEnElTiempo p;
  if (!LeePunto(c, v[2], &p)) return;
  const double d = std::trunc(sqlite3_value_double(v[1]));
  // Beyond the int range the server refuses the number itself; far below it any date overflows anyway.
  if (!(d >= INT32_MIN && d <= INT32_MAX))
    return Error(c, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type int."));
  const long long n = (long long)d;
  auto segundos = [&](long long s) {
    const long long total = (long long)p.hora.msecsSinceStartOfDay() / 1000 + s;
    long long dias = total / 86400, resto = total % 86400;
    if (resto < 0) resto += 86400, --dias;
    if (dias > 4000000 || dias < -4000000) {
      p.fecha = QDate();
      return;
    }
    p.fecha = p.fecha.addDays(dias);
    p.hora = QTime(0, 0).addSecs(int(resto));
    p.conHora = true;
  };
  if (parte == QLatin1String("year"))
    p.fecha = std::llabs(n) > 10000 ? QDate() : p.fecha.addYears(int(n));
  else if (parte == QLatin1String("quarter"))
    p.fecha = std::llabs(n) > 40000 ? QDate() : p.fecha.addMonths(int(n * 3));
  else if (parte == QLatin1String("month"))
    p.fecha = std::llabs(n) > 120000 ? QDate() : p.fecha.addMonths(int(n));
  else if (parte == QLatin1String("week"))
    p.fecha = std::llabs(n) > 600000 ? QDate() : p.fecha.addDays(n * 7);
  else if (parte == QLatin1String("day") || parte == QLatin1String("dayofyear") || parte == QLatin1String("weekday"))
    p.fecha = std::llabs(n) > 4000000 ? QDate() : p.fecha.addDays(n);
  else if (parte == QLatin1String("hour"))
    segundos(n * 3600);
  else if (parte == QLatin1String("minute"))
    segundos(n * 60);
  else if (parte == QLatin1String("second"))
    segundos(n);
  else
    return Error(c, 155, QStringLiteral("'%1' is not a recognized dateadd option.").arg(parte));
  ResultadoPunto(c, p);
}

// Boundaries crossed between two points, as the server counts them (weeks start on Sunday here,
// whatever SET DATEFIRST says).
void DateDiff(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[1]) || EsNulo(v[2])) return sqlite3_result_null(c);
  const QString parte = Texto(v[0]);
  PuntoEnElTiempo a, b;
  if (!LeePunto(c, v[1], &a) || !LeePunto(c, v[2], &b)) return;
  const long long dias = a.fecha.daysTo(b.fecha);
  const long long segundos = dias * 86400 + (b.hora.msecsSinceStartOfDay() - a.hora.msecsSinceStartOfDay()) / 1000;
  long long r;
  if (parte == QLatin1String("year"))
    r = b.fecha.year() - a.fecha.year();
  else if (parte == QLatin1String("quarter"))
    r = (b.fecha.year() * 4 + (b.fecha.month() - 1) / 3) - (a.fecha.year() * 4 + (a.fecha.month() - 1) / 3);
  else if (parte == QLatin1String("month"))
    r = (b.fecha.year() * 12 + b.fecha.month()) - (a.fecha.year() * 12 + a.fecha.month());
  else if (parte == QLatin1String("day") || parte == QLatin1String("dayofyear"))
    r = dias;
  else if (parte == QLatin1String("week")) {
    // Sundays crossed: count weeks from a Sunday long ago.
    const QDate domingo(1899, 12, 31);
    auto semana = [&](const QDate& d) {
      const long long k = domingo.daysTo(d);
      return k >= 0 ? k / 7 : -((-k + 6) / 7);
    };
    r = semana(b.fecha) - semana(a.fecha);
  } else if (parte == QLatin1String("hour"))
    r = (dias * 24 + b.hora.hour()) - a.hora.hour();
  else if (parte == QLatin1String("minute"))
    r = (dias * 1440 + b.hora.hour() * 60 + b.hora.minute()) - (a.hora.hour() * 60 + a.hora.minute());
  else if (parte == QLatin1String("second"))
    r = segundos;
  else
    return Error(c, 155, QStringLiteral("'%1' is not a recognized datediff option.").arg(parte));
  if (r < INT32_MIN || r > INT32_MAX)
    return Error(c, 535,
                 QStringLiteral("The datediff function resulted in an overflow. The number of dateparts separating two "
                                "date/time instances is too large. Try to use datediff with a less precise datepart."));
  sqlite3_result_int64(c, r);
}

void DatePart(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[1])) return sqlite3_result_null(c);
  const QString parte = Texto(v[0]);
  PuntoEnElTiempo p;
  if (!LeePunto(c, v[1], &p)) return;
  int r;
  if (parte == QLatin1String("year"))
    r = p.fecha.year();
  else if (parte == QLatin1String("quarter"))
    r = (p.fecha.month() - 1) / 3 + 1;
  else if (parte == QLatin1String("month"))
    r = p.fecha.month();
  else if (parte == QLatin1String("dayofyear"))
    r = p.fecha.dayOfYear();
  else if (parte == QLatin1String("day"))
    r = p.fecha.day();
  else if (parte == QLatin1String("hour"))
    r = p.hora.hour();
  else if (parte == QLatin1String("minute"))
    r = p.hora.minute();
  else if (parte == QLatin1String("second"))
    r = p.hora.second();
  else
    return Error(c, 155, QStringLiteral("'%1' is not a recognized datepart option.").arg(parte));
  sqlite3_result_int(c, r);
}

// A date or date-and-time as the full point in time ("yyyy-MM-dd HH:mm:ss"), to compare the two kinds.
void Punto(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0])) return sqlite3_result_null(c);
  const QString iso = IsoDe(v[0]);
  if (iso.isEmpty())
    return Error(c, 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
  Resultado(c, iso.size() == 10 ? iso + QStringLiteral(" 00:00:00") : iso.left(19));
}

// SUM and AVG over amounts, exact: every value is taken at a fixed number of decimals (4 for amount
// columns, 8 when the values are products or quotients of amounts) as a whole number of those units
// and added as such, so 0.1 + 0.2 over any number of rows is 0.3 and not the drifting double sum.
// The result is the double nearest the exact total (a whole number when it has no decimals), which
// the recordset reads back as Currency.
// SQLite hands aggregate state aligned to 8 bytes only.
typedef __int128 Entero128 __attribute__((aligned(8)));
struct SumaExacta {
  Entero128 total = 0;
  long long filas = 0;
  bool error = false;
};

template <int Decimales>
constexpr double Unidad() {
  double u = 1;
  for (int k = 0; k < Decimales; ++k) u *= 10;
  return u;
}

template <int Decimales>
void PasoSumaExacta(sqlite3_context* c, int, sqlite3_value** v) {
  if (EsNulo(v[0])) return;
  auto* a = static_cast<SumaExacta*>(sqlite3_aggregate_context(c, sizeof(SumaExacta)));
  if (!a || a->error) return;
  constexpr double u = Unidad<Decimales>();
  __int128 n;
  if (sqlite3_value_type(v[0]) == SQLITE_INTEGER) {
    n = __int128(sqlite3_value_int64(v[0])) * __int128(static_cast<long long>(u));
  } else {
    bool entero;
    long long i;
    double d;
    if (!Numero(v[0], &entero, &i, &d)) {
      a->error = true;
      return Error(c, 8114, QStringLiteral("Error converting data type varchar to numeric ('%1').").arg(Texto(v[0])));
    }
    const double x = std::round(d * u);
    if (!std::isfinite(x) || std::fabs(x) >= 1.7e38) {
      a->error = true;
      return Error(c, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type money."));
    }
    n = __int128(x);
  }
  a->total += n;
  ++a->filas;
}

template <int Decimales>
void ResultadoExacto(sqlite3_context* c, __int128 n) {
  constexpr long long u = static_cast<long long>(Unidad<Decimales>());
  if (n % u == 0 && n / u <= __int128(INT64_MAX) && n / u >= __int128(INT64_MIN))
    return sqlite3_result_int64(c, static_cast<long long>(n / u));
  sqlite3_result_double(c, double(n) / double(u));
}

template <int Decimales>
void FinSumaExacta(sqlite3_context* c) {
  auto* a = static_cast<SumaExacta*>(sqlite3_aggregate_context(c, 0));
  if (!a || a->error || a->filas == 0) return sqlite3_result_null(c);
  ResultadoExacto<Decimales>(c, a->total);
}

// AVG of the server over amounts: the exact total over the rows, rounded half away from zero to the
// units the values were taken at.
template <int Decimales>
void FinPromedioExacto(sqlite3_context* c) {
  auto* a = static_cast<SumaExacta*>(sqlite3_aggregate_context(c, 0));
  if (!a || a->error || a->filas == 0) return sqlite3_result_null(c);
  const __int128 d = a->filas;
  __int128 q = a->total / d;
  const __int128 r = a->total % d;
  if (2 * (r < 0 ? -r : r) >= d) q += a->total < 0 ? -1 : 1;
  ResultadoExacto<Decimales>(c, q);
}

constexpr FuncionTSQL kFunciones[] = {
    // T-SQL name, SQLite name, arguments, scalar, aggregate step, aggregate end, deterministic
    {nullptr, "like", 2, Like<false>, nullptr, nullptr, true},       // the LIKE operator itself
    {nullptr, "like", 3, Like<false>, nullptr, nullptr, true},       // LIKE ... ESCAPE
    {nullptr, "pc_like_ai", 2, Like<true>, nullptr, nullptr, true},  // LIKE under CI_AI_TB
    {nullptr, "pc_like_ai", 3, Like<true>, nullptr, nullptr, true},
    // Written in small letters so that the translator tells T-SQL's ISNULL, which it types as its first argument,
    // from SQLite's own IFNULL written as such (the tests' helpers).
    {"ISNULL", "ifnull", 2, nullptr, nullptr, nullptr, true},
    {"SCOPE_IDENTITY", "last_insert_rowid", 0, nullptr, nullptr, nullptr, false},
    {"LEN", "pc_len", 1, Len, nullptr, nullptr, true},
    {"GETDATE", "pc_getdate", 0, GetDate, nullptr, nullptr, false},
    {"GETUTCDATE", "pc_getutcdate", 0, GetUtcDate, nullptr, nullptr, false},
    {"NEWID", "pc_newid", 0, NewId, nullptr, nullptr, false},
    {"CHARINDEX", "pc_charindex", 2, CharIndex, nullptr, nullptr, true},
    {"CHARINDEX", "pc_charindex", 3, CharIndex, nullptr, nullptr, true},
    {"SUBSTRING", "pc_substring", 3, Substring, nullptr, nullptr, true},
    {"LEFT", "pc_left", 2, Left, nullptr, nullptr, true},
    {"RIGHT", "pc_right", 2, Right, nullptr, nullptr, true},
    {"REPLACE", "pc_replace", 3, Replace, nullptr, nullptr, true},
    {"UPPER", "pc_upper", 1, Upper, nullptr, nullptr, true},
    {"LOWER", "pc_lower", 1, Lower, nullptr, nullptr, true},
    // SQLite's own upper() and lower() change ASCII letters only: a statement that reaches SQLite as written
    // (the sqlite3 tool with the extension) gets the same Unicode-aware ones.
    {nullptr, "upper", 1, Upper, nullptr, nullptr, true},
    {nullptr, "lower", 1, Lower, nullptr, nullptr, true},
    {"SPACE", "pc_space", 1, Space, nullptr, nullptr, true},
    {"FN_SOLO_FECHA", "pc_solo_fecha", 1, SoloFecha, nullptr, nullptr, true},
    // The user function as statements reach SQLite with their schema prefix removed.
    {nullptr, "FN_SOLO_FECHA", 1, SoloFecha, nullptr, nullptr, true},
    {"YEAR", "pc_year", 1, Year, nullptr, nullptr, true},
    {"MONTH", "pc_month", 1, Month, nullptr, nullptr, true},
    {"DAY", "pc_day", 1, Day, nullptr, nullptr, true},
    {"DATEADD", "pc_dateadd", 3, DateAdd, nullptr, nullptr, true},
    {"DATEDIFF", "pc_datediff", 3, DateDiff, nullptr, nullptr, true},
    {"DATEPART", "pc_datepart", 2, DatePart, nullptr, nullptr, true},
    // Helpers of the translator's rewrites (CONVERT, dates, "+", BIT, exact amounts).
    {nullptr, "pc_fecha", 2, Fecha, nullptr, nullptr, true},
    {nullptr, "pc_fecha", 3, Fecha, nullptr, nullptr, true},
    {nullptr, "pc_texto", 1, TextoDe, nullptr, nullptr, true},
    {nullptr, "pc_texto", 2, TextoDe, nullptr, nullptr, true},
    {nullptr, "pc_bit", 1, Bit, nullptr, nullptr, true},
    {nullptr, "pc_suma", 2, Suma, nullptr, nullptr, true},
    {nullptr, "pc_resta", 2, Aritmetica<Operacion::Resta>, nullptr, nullptr, true},
    {nullptr, "pc_producto", 2, Aritmetica<Operacion::Producto>, nullptr, nullptr, true},
    {nullptr, "pc_cociente", 2, Aritmetica<Operacion::Cociente>, nullptr, nullptr, true},
    {nullptr, "pc_texto", 3, TextoDe, nullptr, nullptr, true},
    {nullptr, "pc_entero", 2, Entero, nullptr, nullptr, true},
    {nullptr, "pc_numero", 2, NumeroDe, nullptr, nullptr, true},
    {nullptr, "pc_divisor", 1, Divisor, nullptr, nullptr, true},
    {nullptr, "pc_punto", 1, Punto, nullptr, nullptr, true},
    {nullptr, "pc_round", 4, Redondeo, nullptr, nullptr, true},
    {nullptr, "pc_dinero", 1, Dinero, nullptr, nullptr, true},
    {nullptr, "pc_suma_importe", 1, nullptr, PasoSumaExacta<4>, FinSumaExacta<4>, true},
    {nullptr, "pc_suma_decimal", 1, nullptr, PasoSumaExacta<8>, FinSumaExacta<8>, true},
    {nullptr, "pc_promedio_importe", 1, nullptr, PasoSumaExacta<4>, FinPromedioExacto<4>, true},
    {nullptr, "pc_promedio_decimal", 1, nullptr, PasoSumaExacta<8>, FinPromedioExacto<8>, true},
};

}  // namespace

const FuncionTSQL* FuncionesTSQL(int* cuantas) {
  *cuantas = int(std::size(kFunciones));
  return kFunciones;
}

bool RegistraFuncionesSQLite(sqlite3* db, QString* error) {
  auto falla = [&](const char* que, int rc) {
    if (error)
      *error = QStringLiteral("No se pudo registrar %1 en la base de datos: %2")
                   .arg(QString::fromUtf8(que), QString::fromUtf8(sqlite3_errstr(rc)));
    return false;
  };
  QString motivo;
  if (!Intercalacion::Disponible(&motivo)) {
    if (error) *error = motivo;
    return false;
  }
  int rc = sqlite3_create_collation(db, "CI_TB", SQLITE_UTF8, nullptr, CiTb);
  if (rc != SQLITE_OK) return falla("CI_TB", rc);
  rc = sqlite3_create_collation(db, "CI_AI_TB", SQLITE_UTF8, nullptr, CiAiTb);
  if (rc != SQLITE_OK) return falla("CI_AI_TB", rc);
  for (const FuncionTSQL& f : kFunciones) {
    if (!f.escalar && !f.paso) continue;  // SQLite's own
    const int banderas = f.determinista ? SQLITE_UTF8 | SQLITE_DETERMINISTIC : SQLITE_UTF8;
    rc = sqlite3_create_function(db, f.sqlite, f.aridad, banderas, nullptr, f.escalar, f.paso, f.fin);
    if (rc != SQLITE_OK) return falla(f.sqlite, rc);
  }
  return true;
}
