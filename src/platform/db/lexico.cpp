// The translator's first stage: tokens, the batch split into statements, and the text forms of names
// and dates the later stages compare.
#include "platform/db/dialecto.h"
#include "platform/db/dialecto_p.h"

#include "platform/db/errordb.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <vector>

namespace dialecto_interno {

// ---------------------------------------------------------------------------------------------
// Tokens
// ---------------------------------------------------------------------------------------------

[[noreturn]] void Rechaza(const QString& motivo) {
  throw ErrorTraduccion{ErrorNativo::SentenciaNoAdmitida,
                        QStringLiteral("Sentencia no admitida por la base de datos local: ") + motivo, true};
}

// Scans left to right; each pass of the loop skips a blank or comment, or pushes one token. Name,
// string and number tokens are mostly views into q, so q must stay alive and unchanged while they
// are used. Unclosed strings, names and comments, and unknown operators, throw ErrorTraduccion.
std::vector<Tok> Tokeniza(const QString& q) {
  std::vector<Tok> v;
  // A guess of one token per six characters, to save reallocations: 60 characters reserve 14
  // places. It is no limit, as the vector still grows.
  v.reserve(size_t(q.size() / 6 + 4));
  const int n = int(q.size());
  int i = 0;
  bool esp = false, linea = false;
  // Two separate counts: lit numbers strings and numeric constants together in order of
  // appearance, ord numbers the ? marks. Both start at 0.
  int parametros = 0, literales = 0;
  // Call it only after i has moved past the token, since fin is taken from i. The blank and
  // line-break marks describe what came before this token, so they are cleared once it has them.
  auto push = [&](Tok::T t, QString s, int ini) {
    Tok& k = v.emplace_back();
    k.t = t;
    k.s = std::move(s);
    k.esp = esp;
    k.linea = linea;
    k.pos = ini;
    k.fin = i;
    esp = false;
    linea = false;
  };
  while (i < n) {
    const QChar c = q[i];
    if (c.isSpace()) {
      if (c == u'\n' || c == u'\r') linea = true;
      esp = true;
      ++i;
      continue;
    }
    if (c == u'-' && i + 1 < n && q[i + 1] == u'-') {
      while (i < n && q[i] != u'\n' && q[i] != u'\r') ++i;
      // The line break that ends the comment is left in place, so the next pass sees it and sets
      // linea for the token that follows.
      esp = true;
      continue;
    }
    if (c == u'/' && i + 1 < n && q[i + 1] == u'*') {
      int e = q.indexOf(QStringLiteral("*/"), i + 2);
      if (e < 0) throw ErrorTraduccion{ErrorNativo::Sintaxis, QStringLiteral("Comentario sin cerrar."), true};
      i = e + 2;
      esp = true;
      continue;
    }
    const int ini = i;
    // Has to come before the branch for names, or the N of N'abc' would become an identifier. ini
    // stays on the N, so pos covers the prefix while the token's text leaves it out.
    if (c == u'\'' || ((c == u'N' || c == u'n') && i + 1 < n && q[i + 1] == u'\'')) {
      if (c != u'\'') ++i;
      ++i;
      // Fast path: no doubled quote inside.
      const int cierre = q.indexOf(u'\'', i);
      // The first quote found closes the string only if no other quote follows it. 'it''s' fails
      // this test and goes to the loop below, which yields it's; so does a string with no closing
      // quote, which that loop reports.
      if (cierre >= 0 && (cierre + 1 >= n || q[cierre + 1] != u'\'')) {
        const int desde = i;
        i = cierre + 1;
        push(Tok::Cadena, QString::fromRawData(q.constData() + desde, cierre - desde), ini);
        v.back().lit = literales++;
        continue;
      }
      QString s;
      bool cerrada = false;
      while (i < n) {
        if (q[i] == u'\'') {
          if (i + 1 < n && q[i + 1] == u'\'') {
            s += u'\'';
            i += 2;
            continue;
          }
          ++i;
          cerrada = true;
          break;
        }
        s += q[i++];
      }
      if (!cerrada)
        throw ErrorTraduccion{ErrorNativo::Sintaxis,
                              QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(s), true};
      push(Tok::Cadena, s, ini);
      v.back().lit = literales++;
      continue;
    }
    if (c == u'[' || c == u'"' || c == u'`') {
      // A bracket closes with its opposite, the other two marks with themselves. As in strings, a
      // doubled closing mark stands for one: [a]]b] gives a]b.
      const QChar cierre = c == u'[' ? u']' : c;
      ++i;
      // Fast path: no doubled closing mark inside.
      const int fin = int(q.indexOf(cierre, i));
      if (fin >= 0 && (fin + 1 >= n || q[fin + 1] != cierre)) {
        const int desde = i;
        i = fin + 1;
        push(Tok::Cita, QString::fromRawData(q.constData() + desde, fin - desde), ini);
        continue;
      }
      QString s;
      bool cerrada = false;
      while (i < n) {
        if (q[i] == cierre) {
          if (i + 1 < n && q[i + 1] == cierre) {
            s += cierre;
            i += 2;
            continue;
          }
          ++i;
          cerrada = true;
          break;
        }
        s += q[i++];
      }
      if (!cerrada)
        throw ErrorTraduccion{ErrorNativo::Sintaxis, QStringLiteral("Identificador sin cerrar: %1").arg(s), true};
      push(Tok::Cita, s, ini);
      continue;
    }
    // A point opens a number only when a digit follows, as in .5; otherwise it falls to the Punto
    // case below.
    if (c.isDigit() || (c == u'.' && i + 1 < n && q[i + 1].isDigit())) {
      if (c == u'0' && i + 1 < n && (q[i + 1] == u'x' || q[i + 1] == u'X'))
        Rechaza(QStringLiteral("constantes binarias"));
      while (i < n && (q[i].isDigit() || q[i] == u'.')) ++i;
      // An exponent is taken only when a digit follows it, directly or after a sign. 2E+3 is one
      // number, while 1e gives the number 1 and then the name e.
      if (i < n && (q[i] == u'e' || q[i] == u'E') && i + 1 < n &&
          (q[i + 1].isDigit() || ((q[i + 1] == u'+' || q[i + 1] == u'-') && i + 2 < n && q[i + 2].isDigit()))) {
        // Passes the e and the sign or first digit, both already checked; the loop below takes the
        // remaining digits.
        i += 2;
        while (i < n && q[i].isDigit()) ++i;
      }
      // Tokens point into the statement text (which outlives them); copied where kept.
      push(Tok::Numero, QString::fromRawData(q.constData() + ini, i - ini), ini);
      v.back().lit = literales++;
      continue;
    }
    if (c == u'@') {
      bool global = i + 1 < n && q[i + 1] == u'@';
      i += global ? 2 : 1;
      while (i < n && (q[i].isLetterOrNumber() || q[i] == u'_' || q[i] == u'#' || q[i] == u'$')) ++i;
      QString nombre = q.mid(ini, i - ini);
      // The prefix is seven characters, so @admin_clientes becomes the plain name clientes. pos
      // and fin still span the whole variable in the text, and mid makes this token's text a copy
      // rather than a view.
      if (!global && nombre.startsWith(QStringLiteral("@admin_"), Qt::CaseInsensitive)) {
        // The administration database is this same file.
        push(Tok::Ident, nombre.mid(7), ini);
        continue;
      }
      push(global ? Tok::Global : Tok::Var, nombre, ini);
      continue;
    }
    if (c.isLetter() || c == u'_' || c == u'#') {
      while (i < n && (q[i].isLetterOrNumber() || q[i] == u'_' || q[i] == u'#' || q[i] == u'$')) ++i;
      // Names point into the statement text too; whatever keeps one beyond the statement (the
      // schema cache) makes its own copy.
      push(Tok::Ident, QString::fromRawData(q.constData() + ini, i - ini), ini);
      continue;
    }
    // The character is consumed before the switch, so every push below records the right end, and
    // q[i] is from here on the character after the operator.
    ++i;
    switch (c.unicode()) {
      case u'(':
        push(Tok::PA, QStringLiteral("("), ini);
        continue;
      case u')':
        push(Tok::PC, QStringLiteral(")"), ini);
        continue;
      case u',':
        push(Tok::Coma, QStringLiteral(","), ini);
        continue;
      case u'.':
        push(Tok::Punto, QStringLiteral("."), ini);
        continue;
      case u';':
        push(Tok::PuntoComa, QStringLiteral(";"), ini);
        continue;
      case u'?':
        push(Tok::Param, QStringLiteral("?"), ini);
        v.back().ord = parametros++;
        continue;
      default:
        break;
    }
    // The common one-character operators without building a text (most statements hold "=").
    if ((c == u'=' || c == u'+' || c == u'*' || c == u'/' || c == u'%') ||
        ((c == u'<' || c == u'>') && (i >= n || (q[i] != u'=' && q[i] != u'>')))) {
      // Built once and shared by the tokens, as copying a QString only shares its data. The order
      // must match the indexes computed for k below.
      static const QString uno[] = {QStringLiteral("="), QStringLiteral("+"), QStringLiteral("*"), QStringLiteral("/"),
                                    QStringLiteral("%"), QStringLiteral("<"), QStringLiteral(">")};
      const int k = c == u'=' ? 0 : c == u'+' ? 1 : c == u'*' ? 2 : c == u'/' ? 3 : c == u'%' ? 4 : c == u'<' ? 5 : 6;
      push(Tok::Op, uno[k], ini);
      continue;
    }
    QString op(c);
    if (i < n) {
      const QString dos = op + q[i];
      // !< and !> are joined here only so that they can be refused by name below; left apart, the
      // ! would be reported as a syntax error.
      static const QSet<QString> dobles{"<>", "<=", ">=", "!=", "!<", "!>", "||"};
      if (dobles.contains(dos)) {
        op = dos;
        ++i;
      }
    }
    if (op == QLatin1String("!<") || op == QLatin1String("!>")) Rechaza(QStringLiteral("operador ") + op);
    static const QSet<QString> ops{"=", "<", ">", "<>", "<=", ">=", "!=", "+", "-",
                                   "*", "/", "%", "||", "&",  "|",  "^",  "~"};
    if (!ops.contains(op))
      throw ErrorTraduccion{ErrorNativo::Sintaxis, QStringLiteral("Incorrect syntax near '%1'.").arg(op), true};
    push(Tok::Op, op, ini);
  }
  return v;
}

// Compares an unquoted name with a word ended by a zero; both sides are raised to capitals, so p
// may be in either case. A Cita never matches, so [select] is not taken for the keyword.
bool EsPalabra(const Tok& t, const char* p) {
  // The words looked for are ASCII: compared letter by letter, ignoring case, without Qt's general
  // case folding (this runs for most tokens of every statement).
  if (t.t != Tok::Ident) return false;
  const qsizetype n = t.s.size();
  const QChar* c = t.s.constData();
  for (qsizetype k = 0; k < n; ++k) {
    const char a = p[k];
    // The word ended before the name did: TRANSACTION is not TRAN. Stopping here also keeps p from
    // being read past its end.
    if (!a) return false;
    char16_t x = c[k].unicode();
    if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
    const char16_t y = char16_t(a >= 'a' && a <= 'z' ? a - 32 : a);
    if (x != y) return false;
  }
  // The opposite case: the name ended, and matches only if the word ends there too, so TRAN is not
  // TRANSACTION.
  return p[n] == 0;
}

// Empty for anything but an unquoted name, so a quoted name or a string can never equal a keyword
// in the comparisons made with this.
QString Mayus(const Tok& t) { return t.t == Tok::Ident ? t.s.toUpper() : QString(); }

// The words are in capitals and the set compares exactly, so a name must be upper-cased before it
// is looked up.
const QSet<QString>& Reservadas() {
  static const QSet<QString> r{"SELECT",  "FROM",   "WHERE",     "AND",   "OR",       "NOT",   "ON",     "SET",
                               "WHEN",    "THEN",   "ELSE",      "CASE",  "END",      "AS",    "BY",     "ORDER",
                               "GROUP",   "HAVING", "IN",        "LIKE",  "BETWEEN",  "IS",    "VALUES", "INTO",
                               "INSERT",  "UPDATE", "DELETE",    "JOIN",  "INNER",    "LEFT",  "RIGHT",  "OUTER",
                               "CROSS",   "FULL",   "UNION",     "ALL",   "DISTINCT", "TOP",   "EXISTS", "ESCAPE",
                               "COLLATE", "ASC",    "DESC",      "LIMIT", "IF",       "BEGIN", "RETURN", "WITH",
                               "PERCENT", "EXCEPT", "INTERSECT", "USING", "OFFSET",   "GLOB"};
  return r;
}

// ---------------------------------------------------------------------------------------------
// Statement kinds
// ---------------------------------------------------------------------------------------------
bool EsInicioSentencia(QLatin1StringView m) {
  using L = QLatin1StringView;
  // Grouped by length: a name is compared only with the keywords of its own length.
  static constexpr L k2[] = {L("IF")};
  static constexpr L k3[] = {L("SET"), L("USE"), L("END")};
  // Being listed makes a word only a candidate. ELSE and WITH, like SET and END, often continue
  // the statement they stand in, and Divide decides that from the context.
  static constexpr L k4[] = {L("EXEC"), L("DROP"), L("SAVE"), L("ELSE"), L("WITH")};
  static constexpr L k5[] = {L("BEGIN"), L("ALTER"), L("PRINT"), L("MERGE"), L("WHILE"), L("GRANT")};
  static constexpr L k6[] = {L("SELECT"), L("INSERT"), L("UPDATE"), L("DELETE"),
                             L("COMMIT"), L("CREATE"), L("RETURN"), L("REVOKE")};
  static constexpr L k7[] = {L("DECLARE"), L("EXECUTE")};
  static constexpr L k8[] = {L("ROLLBACK"), L("TRUNCATE")};
  // Reading front() needs a text that is not empty, which the switch on the length guarantees. The
  // comparison is exact, so m must come in capitals.
  auto en = [&](const auto& lista) {
    for (const L& p : lista)
      if (p.front() == m.front() && p == m) return true;
    return false;
  };
  switch (m.size()) {
    case 2:
      return en(k2);
    case 3:
      return en(k3);
    case 4:
      return en(k4);
    case 5:
      return en(k5);
    case 6:
      return en(k6);
    case 7:
      return en(k7);
    case 8:
      return en(k8);
    default:
      return false;
  }
}
bool EsInicioSentencia(const QString& m) {
  const QByteArray b = m.toLatin1();
  return EsInicioSentencia(QLatin1StringView(b));
}

// An identifier of up to 8 ASCII letters, upper-cased into buf (the keywords the splitter looks for);
// an empty view for any other token.
QLatin1StringView PalabraCorta(const Tok& t, char (&buf)[9]) {
  // Eight is the length of the longest keywords looked for, ROLLBACK and TRUNCATE; buf has one
  // place more for the closing zero.
  if (t.t != Tok::Ident || t.s.size() > 8) return {};
  const qsizetype n = t.s.size();
  for (qsizetype k = 0; k < n; ++k) {
    char16_t x = t.s[k].unicode();
    if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
    if (x > 127) return {};
    buf[k] = char(x);
  }
  buf[n] = 0;
  // The view points into the caller's buf, so it is good only while buf lives and is not filled
  // again.
  return QLatin1StringView(buf, n);
}

}  // namespace dialecto_interno

using namespace dialecto_interno;

// Replaces the accented vowels listed below, ñ and ç by their plain letter, one character for one,
// so case, length and positions are kept. Anything else, such as ã or a separate combining accent,
// passes unchanged.
QString Dialecto::SinAcentos(const QString& s) {
  bool ascii = true;
  for (QChar c : s)
    if (c.unicode() > 127) {
      ascii = false;
      break;
    }
  // The usual case returns the same text, sharing its data, with nothing allocated.
  if (ascii) return s;
  QString r;
  r.reserve(s.size());
  for (QChar c : s) {
    switch (c.unicode()) {
      case 0xE1:
      case 0xE0:
      case 0xE4:
      case 0xE2:
        r += u'a';
        break;
      case 0xC1:
      case 0xC0:
      case 0xC4:
      case 0xC2:
        r += u'A';
        break;
      case 0xE9:
      case 0xE8:
      case 0xEB:
      case 0xEA:
        r += u'e';
        break;
      case 0xC9:
      case 0xC8:
      case 0xCB:
      case 0xCA:
        r += u'E';
        break;
      case 0xED:
      case 0xEC:
      case 0xEF:
      case 0xEE:
        r += u'i';
        break;
      case 0xCD:
      case 0xCC:
      case 0xCF:
      case 0xCE:
        r += u'I';
        break;
      case 0xF3:
      case 0xF2:
      case 0xF6:
      case 0xF4:
        r += u'o';
        break;
      case 0xD3:
      case 0xD2:
      case 0xD6:
      case 0xD4:
        r += u'O';
        break;
      case 0xFA:
      case 0xF9:
      case 0xFC:
      case 0xFB:
        r += u'u';
        break;
      case 0xDA:
      case 0xD9:
      case 0xDC:
      case 0xDB:
        r += u'U';
        break;
      case 0xF1:
        r += u'n';
        break;
      case 0xD1:
        r += u'N';
        break;
      case 0xE7:
        r += u'c';
        break;
      case 0xC7:
        r += u'C';
        break;
      default:
        r += c;
        break;
    }
  }
  return r;
}

namespace dialecto_interno {
// dd/mm/yyyy, optionally " hh:mm" or " hh:mm:ss", without a regular expression (the common form).
bool FechaRapida(const QString& t, QString* iso, bool* conHora) {
  // dd/mm/yyyy or dd/mm/yy, then optionally " hh:mm" or " hh:mm:ss": the forms the statements write.
  const int n = int(t.size());
  // The length alone fixes the year's digits and whether a time follows: 10, 16 and 19 are a
  // four-digit year with no time, hh:mm or hh:mm:ss; 8, 14 and 17 the same with two digits. It
  // also keeps every fixed index below inside the text.
  int digitosAnio;
  if (n == 10 || n == 16 || n == 19)
    digitosAnio = 4;
  else if (n == 8 || n == 14 || n == 17)
    digitosAnio = 2;
  else
    return false;
  auto d = [&](int i) { return t[i].unicode() >= '0' && t[i].unicode() <= '9'; };
  // Does no checking of its own: call it only on places that d has already found to be digits.
  auto v = [&](int i, int k) {
    int r = 0;
    for (int j = 0; j < k; ++j) r = r * 10 + (t[i + j].unicode() - '0');
    return r;
  };
  // Other texts of the same length stop here: 20260312 has 8 characters and 2026-03-12 has 10, but
  // neither has a slash in third place. FechaISO then tries its patterns.
  if (!(d(0) && d(1) && t[2] == u'/' && d(3) && d(4) && t[5] == u'/')) return false;
  for (int k = 6; k < 6 + digitosAnio; ++k)
    if (!d(k)) return false;
  const int h = 6 + digitosAnio;  // where the time starts
  int hh = 0, mi = 0, ss = 0;
  if (n > h) {
    if (!(t[h] == u' ' && d(h + 1) && d(h + 2) && t[h + 3] == u':' && d(h + 4) && d(h + 5))) return false;
    hh = v(h + 1, 2);
    mi = v(h + 4, 2);
    // Nine characters after the date, as in " 10:30:15", mean there are seconds; with six, ss
    // stays 0 and is written as 00.
    if (n == h + 9) {
      if (!(t[h + 6] == u':' && d(h + 7) && d(h + 8))) return false;
      ss = v(h + 7, 2);
    }
  }
  int anio = v(6, digitosAnio);
  // Two-digit years turn at 50: 49 is 2049 and 50 is 1950. FechaISO applies the same rule, and the
  // two must agree or the year would depend on how the text was written.
  if (digitosAnio == 2) anio += anio < 50 ? 2000 : 1900;
  const int mes = v(3, 2), dia = v(0, 2);
  // QDate refuses days that do not exist, such as 31/02. Nothing has been written to iso or
  // conHora yet, so a false result leaves both untouched.
  if (!QDate(anio, mes, dia).isValid() || hh > 23 || mi > 59 || ss > 59) return false;
  // Room for the longest form, yyyy-MM-dd HH:mm:ss, which is 19 characters; without a time only
  // the first 10 are filled and used.
  char16_t b[19];
  auto dos = [&](int at, int x) {
    b[at] = char16_t(u'0' + x / 10);
    b[at + 1] = char16_t(u'0' + x % 10);
  };
  dos(0, anio / 100);
  dos(2, anio % 100);
  b[4] = u'-';
  dos(5, mes);
  b[7] = u'-';
  dos(8, dia);
  int largo = 10;
  if (n > h) {
    b[10] = u' ';
    dos(11, hh);
    b[13] = u':';
    dos(14, mi);
    b[16] = u':';
    dos(17, ss);
    largo = 19;
  }
  *iso = QString(reinterpret_cast<const QChar*>(b), largo);
  if (conHora) *conHora = n > h;
  return true;
}
}  // namespace dialecto_interno

QString Dialecto::FechaISO(const QString& texto, bool* conHora) {
  QString rapida;
  if (FechaRapida(texto, &rapida, conHora)) return rapida;
  static const QRegularExpression dmy(QStringLiteral(
      R"(^\s*(\d{1,2})[/.-](\d{1,2})[/.-](\d{4}|\d{2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2})(?:\.\d{1,3})?)?)?\s*$)"));
  static const QRegularExpression iso(
      QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.\d{1,3})?)?)?\s*$)"));
  static const QRegularExpression compacta(
      QStringLiteral(R"(^\s*(\d{4})(\d{2})(\d{2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
  int d, m, a;
  QRegularExpressionMatch r = dmy.match(texto);
  if (r.hasMatch()) {
    d = r.captured(1).toInt();
    m = r.captured(2).toInt();
    a = r.captured(3).toInt();
    if (r.captured(3).size() == 2) a += a < 50 ? 2000 : 1900;
  } else {
    // The patterns cannot compete, since the day-first one needs a separator after at most two
    // digits and these begin with four digits of year. All three keep hour, minute and second in
    // groups 4 to 6, so the code below serves them all.
    r = iso.match(texto);
    if (!r.hasMatch()) r = compacta.match(texto);
    if (!r.hasMatch()) return QString();
    a = r.captured(1).toInt();
    m = r.captured(2).toInt();
    d = r.captured(3).toInt();
  }
  const QDate f(a, m, d);
  if (!f.isValid()) return QString();
  // The embedded file's form of a day.
  QString s = f.toString(QStringLiteral("yyyy-MM-dd"));
  const bool hora = r.capturedLength(4) > 0;
  // Written before the time is checked, so after an empty result conHora may already be true; rely
  // on it only when a date came back.
  if (conHora) *conHora = hora;
  if (hora) {
    const QTime t(r.captured(4).toInt(), r.captured(5).toInt(), r.captured(6).isEmpty() ? 0 : r.captured(6).toInt());
    if (!t.isValid()) return QString();
    s += u' ' + t.toString(QStringLiteral("HH:mm:ss"));
  }
  return s;
}

// Reads a text as the server would for a column of this type. Success returns the date with *error
// at 0; failure returns an empty text with *error at 241 or 242 and *mensaje filled. *mensaje is
// not touched on success.
QString Dialecto::FechaDelServidor(const QString& texto, const TipoColumnaDialecto& tipo, long* error, QString* mensaje,
                                   bool* conHora) {
  *error = 0;
  if (conHora) *conHora = false;
  // The server turns a blank text into its base date rather than an error; conHora stays false.
  if (texto.trimmed().isEmpty()) return QStringLiteral("1900-01-01");
  const bool fechaHora = tipo.clase == TipoColumnaDialecto::FechaHora;
  auto fueraDeRango = [&] {
    *error = 242;
    *mensaje = QStringLiteral(
                   "The conversion of a varchar data type to a %1 data type resulted in an out-of-range "
                   "value.")
                   .arg(tipo.pequenia ? QStringLiteral("smalldatetime") : QStringLiteral("datetime"));
    return QString();
  };
  QString leido = texto;
  if (fechaHora && tipo.anioDiaMes) {
    // Year, day, month: the order DATEFORMAT dmy gives a text that starts with the year (the T form is
    // ISO 8601 and read so whatever the setting).
    static const QRegularExpression ydm(QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(\s+\d.*)?\s*$)"));
    const auto m = ydm.match(texto);
    if (m.hasMatch()) {
      // Group 2 is the day and group 3 the month: 2026-03-12 is 3 December, and 2026-03-13 would
      // need month 13, so it is out of range.
      if (!QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt()).isValid()) return fueraDeRango();
      // Rewritten day first so that FechaISO cannot read it as year, month, day: 2026-03-12 10:30
      // becomes 03/12/2026 10:30 and comes back as 2026-12-03 10:30:00.
      leido = m.captured(2) + u'/' + m.captured(3) + u'/' + m.captured(1) + m.captured(4);
    }
  }
  QString iso = FechaISO(leido, conHora);
  if (!iso.isEmpty()) return iso;
  if (fechaHora && tipo.anioDiaMes) {
    // Day, month and year that name no day (31/02/2026) are out of the type's range for the server.
    static const QRegularExpression dmy(QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(\s.*)?$)"));
    // Reached only when FechaISO gave nothing. A text shaped like a date whose day does not exist
    // gets 242; whatever else failed falls through to 241.
    const auto m = dmy.match(leido);
    if (m.hasMatch() && !QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()).isValid())
      return fueraDeRango();
  }
  *error = 241;
  *mensaje =
      QStringLiteral("Conversion failed when converting date and/or time from character string ('%1').").arg(texto);
  return QString();
}

namespace dialecto_interno {
// Splits a batch; rangos receives each statement's token range [first, last) when the text tokenizes.
QStringList Divide(const QString& lote, std::vector<Tok>* todos, std::vector<std::pair<size_t, size_t>>* rangos) {
  // Walks the tokens once and cuts at a semicolon, or at a keyword that the context shows to open
  // a new statement, since batches need not use semicolons. Only words outside parentheses are
  // looked at, so a subquery's SELECT cuts nothing.
  QStringList r;
  std::vector<Tok>& toks = *todos;
  try {
    toks = Tokeniza(lote);
  } catch (const ErrorTraduccion&) {
    // Let the statement translator report it: hand the whole text over as one statement.
    if (!lote.trimmed().isEmpty()) r << lote.trimmed();
    // With no ranges the caller can tell that this text has no usable tokens; PreparaLote then
    // leaves them out.
    rangos->clear();
    toks.clear();
    return r;
  }
  // Depth of parentheses, of open BEGIN ... END blocks and of open CASE expressions.
  int prof = 0, bloque = 0, casos = 0;
  int ini = -1;
  size_t iniTok = 0, actual = 0;
  // cab is the statement's first keyword; cuerpoCab is that of the statement inside an IF or its
  // ELSE, empty until one is found.
  QString cab, cuerpoCab;
  bool siCondicion = false;  // inside "IF <condition>" before its statement
  bool valores = false;      // INSERT ... VALUES seen
  const Tok* previo = nullptr;
  // Closes the current statement just before fin and resets its state; with none open it adds
  // nothing, so ;; gives no empty statement.
  auto corta = [&](int fin) {
    if (ini >= 0) {
      // The usual batch of one statement is the text itself: no copy.
      const QString s =
          ini == 0 && fin == lote.size() && !lote.back().isSpace() ? lote : lote.mid(ini, fin - ini).trimmed();
      if (!s.isEmpty()) {
        r << s;
        // Added together with the text so that both lists keep the same length. actual is the
        // token being looked at, which is left out: it is the semicolon or the next statement's
        // first word.
        rangos->emplace_back(iniTok, actual);
      }
    }
    ini = -1;
    casos = 0;
    cab.clear();
    cuerpoCab.clear();
    siCondicion = false;
    valores = false;
    previo = nullptr;
  };
  for (size_t i = 0; i < toks.size(); ++i) {
    const Tok& t = toks[i];
    actual = i;
    if (t.t == Tok::PA) ++prof;
    if (t.t == Tok::PC) --prof;
    // A semicolon inside a BEGIN ... END block belongs to the block, so the whole IF stays one
    // statement.
    if (prof == 0 && bloque == 0 && t.t == Tok::PuntoComa) {
      corta(t.pos);
      continue;
    }
    if (prof == 0 && t.t == Tok::Ident) {
      // Only short words can be the keywords looked for here; names are not upper-cased.
      char buf[9];
      const QLatin1StringView m = PalabraCorta(t, buf);
      // BEGIN TRAN has no END of its own; counted as a block, it would keep the rest of the batch
      // from being cut.
      const bool esTran = m == QLatin1String("BEGIN") && i + 1 < toks.size() &&
                          (EsPalabra(toks[i + 1], "TRAN") || EsPalabra(toks[i + 1], "TRANSACTION") ||
                           EsPalabra(toks[i + 1], "DISTRIBUTED"));
      // CASE ... ELSE ... END of an expression: its ELSE and END start nothing.
      if (ini >= 0 && m == QLatin1String("CASE")) {
        ++casos;
        previo = &t;
        continue;
      }
      if (casos > 0 && (m == QLatin1String("ELSE") || m == QLatin1String("END"))) {
        // Counted rather than flagged, because CASE can be nested: each END closes the innermost
        // one, and only after the last can END close a block or ELSE belong to an IF.
        if (m == QLatin1String("END")) --casos;
        previo = &t;
        continue;
      }
      if (m == QLatin1String("BEGIN") && !esTran && ini >= 0) {
        ++bloque;  // BEGIN ... END block of an IF: the IF's statement
        if (siCondicion) {
          siCondicion = false;
          cuerpoCab = m;
        }
      } else if (m == QLatin1String("END") && bloque > 0) {
        --bloque;
        previo = &t;
        continue;
      }
      if (bloque == 0 && EsInicioSentencia(m) && ini >= 0 && !(m == QLatin1String("END"))) {
        // Inside an IF the rules below follow the inner statement: in IF ... UPDATE t SET a = 1
        // the SET belongs to the UPDATE, though the text starts with IF.
        const QString efectiva = cuerpoCab.isEmpty() ? cab : cuerpoCab;
        bool nueva = true;
        const QString pm = previo ? previo->s.toUpper() : QString();
        if (siCondicion) {
          // The first statement keyword after the condition is the IF's statement.
          nueva = false;
          siCondicion = false;
          cuerpoCab = m;
          valores = false;
        } else if (m == QLatin1String("ELSE") && cab == QLatin1String("IF")) {
          nueva = false;
          // Treated like a condition, so the next keyword joins the IF: IF ... UPDATE ... ELSE
          // INSERT ... VALUES (1) SELECT 2 gives two statements, cut at the SELECT.
          siCondicion = true;  // the ELSE's statement follows
        } else if (m == QLatin1String("SELECT")) {
          // INSERT INTO t SELECT ... is one statement, but after VALUES the INSERT already has its
          // rows, so a SELECT there starts another. The set operators join the SELECT that follows
          // them to the one before.
          if ((efectiva == QLatin1String("INSERT") && !valores) || efectiva == QLatin1String("CREATE") ||
              efectiva == QLatin1String("ALTER") || pm == QLatin1String("UNION") || pm == QLatin1String("ALL") ||
              pm == QLatin1String("EXCEPT") || pm == QLatin1String("INTERSECT"))
            nueva = false;
        } else if (m == QLatin1String("SET")) {
          if (efectiva == QLatin1String("UPDATE")) nueva = false;
        } else if (m == QLatin1String("WITH")) {
          nueva = false;  // table hints; CTEs are not used
        } else if (efectiva == QLatin1String("CREATE") || efectiva == QLatin1String("ALTER")) {
          // A view's SELECT belongs to it; the next DDL statement starts anew.
          nueva = m == QLatin1String("CREATE") || m == QLatin1String("DROP") || m == QLatin1String("ALTER");
        }
        // corta sets ini back to -1, so this same keyword goes on to the test below and opens the
        // next statement.
        if (nueva) corta(t.pos);
      }
      if (ini < 0) {
        ini = t.pos;
        iniTok = i;
        // Copied into a QString, because m points into buf, which lasts only for this pass.
        cab = m;
        siCondicion = m == QLatin1String("IF");
      }
      if (m == QLatin1String("VALUES")) valores = true;
    } else if (ini < 0) {
      ini = t.pos;
      iniTok = i;
    }
    previo = &t;
  }
  // One past the last token, so that the final statement's range includes it.
  actual = toks.size();
  corta(int(lote.size()));
  return r;
}
}  // namespace dialecto_interno

QStringList Dialecto::DivideLote(const QString& lote) {
  std::vector<Tok> toks;
  std::vector<std::pair<size_t, size_t>> rangos;
  return Divide(lote, &toks, &rangos);
}

// Splits like DivideLote and also hands each statement its tokens, so that the text need not be
// read again. Their texts still point into lote's buffer, so the caller must keep lote alive as
// long as it uses them.
QList<Dialecto::SentenciaLote> Dialecto::PreparaLote(const QString& lote) {
  std::vector<Tok> toks;
  std::vector<std::pair<size_t, size_t>> rangos;
  const QStringList textos = Divide(lote, &toks, &rangos);
  QList<SentenciaLote> r;
  r.reserve(textos.size());
  for (qsizetype i = 0; i < textos.size(); ++i) {
    SentenciaLote s;
    s.texto = textos[i];
    // The counts differ when the batch could not be read as tokens: there is one text and no
    // range, and s.tokens is left unset.
    if (size_t(textos.size()) == rangos.size()) {
      auto t = std::make_shared<TokensSentencia>();
      const auto [a, b] = rangos[size_t(i)];
      // The ranges do not overlap, so each token is moved out of the common list at most once.
      t->toks.assign(std::make_move_iterator(toks.begin() + long(a)), std::make_move_iterator(toks.begin() + long(b)));
      // Each statement's text begins at its first token, so subtracting that token's place turns
      // positions in the batch into positions in s.texto.
      const int base = t->toks.empty() ? 0 : t->toks.front().pos;
      int literales = 0, parametros = 0;
      for (Tok& k : t->toks) {
        k.pos -= base;
        k.fin -= base;
        // Both counts start again in each statement: in a batch of two statements with one ? each,
        // the second had ord 1 and gets 0.
        if (k.lit >= 0) k.lit = literales++;
        if (k.ord >= 0) k.ord = parametros++;
      }
      s.tokens = t;
    }
    r.append(s);
  }
  return r;
}
