#include "platform/db/dialecto.h"

#include "platform/db/errordb.h"
#include "platform/db/funcionessqlite.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <charconv>
#include <optional>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Tokens
// ---------------------------------------------------------------------------------------------
struct Tok {
  enum T { Ident, Cita, Cadena, Numero, Var, Global, Op, Coma, PA, PC, Punto, PuntoComa, Param, Crudo };
  T t = Crudo;
  QString s;           // identifier name / literal content / raw text
  bool esp = true;     // whitespace before
  int pos = 0;         // offset in the source
  int fin = 0;         // offset after the token
  bool linea = false;  // a line break before
  int ord = -1;        // ordinal of a "?" placeholder
  int lit = -1;        // ordinal of a text or number literal
};

struct ErrorTraduccion {
  long nativo;
  QString texto;
  bool detiene;
};

[[noreturn]] void Rechaza(const QString& motivo) {
  throw ErrorTraduccion{ErrorNativo::SentenciaNoAdmitida,
                        QStringLiteral("Sentencia no admitida por la base de datos local: ") + motivo, true};
}

std::vector<Tok> Tokeniza(const QString& q) {
  std::vector<Tok> v;
  v.reserve(size_t(q.size() / 6 + 4));
  const int n = int(q.size());
  int i = 0;
  bool esp = false, linea = false;
  int parametros = 0, literales = 0;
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
    if (c == u'\'' || ((c == u'N' || c == u'n') && i + 1 < n && q[i + 1] == u'\'')) {
      if (c != u'\'') ++i;
      ++i;
      // Fast path: no doubled quote inside.
      const int cierre = q.indexOf(u'\'', i);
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
    if (c.isDigit() || (c == u'.' && i + 1 < n && q[i + 1].isDigit())) {
      if (c == u'0' && i + 1 < n && (q[i + 1] == u'x' || q[i + 1] == u'X'))
        Rechaza(QStringLiteral("constantes binarias"));
      while (i < n && (q[i].isDigit() || q[i] == u'.')) ++i;
      if (i < n && (q[i] == u'e' || q[i] == u'E') && i + 1 < n &&
          (q[i + 1].isDigit() || ((q[i + 1] == u'+' || q[i + 1] == u'-') && i + 2 < n && q[i + 2].isDigit()))) {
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
      static const QString uno[] = {QStringLiteral("="), QStringLiteral("+"), QStringLiteral("*"), QStringLiteral("/"),
                                    QStringLiteral("%"), QStringLiteral("<"), QStringLiteral(">")};
      const int k = c == u'=' ? 0 : c == u'+' ? 1 : c == u'*' ? 2 : c == u'/' ? 3 : c == u'%' ? 4 : c == u'<' ? 5 : 6;
      push(Tok::Op, uno[k], ini);
      continue;
    }
    QString op(c);
    if (i < n) {
      const QString dos = op + q[i];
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

bool EsPalabra(const Tok& t, const char* p) {
  // The words looked for are ASCII: compared letter by letter, ignoring case, without Qt's general
  // case folding (this runs for most tokens of every statement).
  if (t.t != Tok::Ident) return false;
  const qsizetype n = t.s.size();
  const QChar* c = t.s.constData();
  for (qsizetype k = 0; k < n; ++k) {
    const char a = p[k];
    if (!a) return false;
    char16_t x = c[k].unicode();
    if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
    const char16_t y = char16_t(a >= 'a' && a <= 'z' ? a - 32 : a);
    if (x != y) return false;
  }
  return p[n] == 0;
}

QString Mayus(const Tok& t) { return t.t == Tok::Ident ? t.s.toUpper() : QString(); }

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
// Node tree: a token, or a parenthesised group of nodes
// ---------------------------------------------------------------------------------------------
struct Nodo {
  Tok tok;
  bool grupo = false;
  std::vector<Nodo> hijos;
};

Nodo Crudo(const QString& s, bool esp = true) {
  Nodo n;
  n.tok.t = Tok::Crudo;
  n.tok.s = s;
  n.tok.esp = esp;
  return n;
}
Nodo Grupo(std::vector<Nodo> hijos) {
  Nodo n;
  n.grupo = true;
  n.tok.t = Tok::PA;
  n.tok.s = QStringLiteral("(");
  n.hijos = std::move(hijos);
  return n;
}

// Parentheses nested deeper than this are refused (SQL Server's 191). The embedded database's parser
// stops near 90 levels; the tree and every pass over it recurse once per level, so a limit also keeps
// a hostile text from exhausting the stack. No statement of the program comes near it.
constexpr int kProfundidadMaxima = 64;

std::vector<Nodo> Arbol(const std::vector<Tok>& toks, size_t& i, bool dentro, int profundidad = 0) {
  std::vector<Nodo> r;
  while (i < toks.size()) {
    const Tok& t = toks[i];
    if (t.t == Tok::PA) {
      if (profundidad >= kProfundidadMaxima)
        throw ErrorTraduccion{191,
                              QStringLiteral("Some part of your SQL statement is nested too deeply. Rewrite the query "
                                             "or break it up into smaller queries. (Más de %1 paréntesis anidados; "
                                             "el siguiente está en la posición %2.)")
                                  .arg(kProfundidadMaxima)
                                  .arg(t.pos + 1),
                              true};
      Nodo g;
      g.grupo = true;
      g.tok = t;
      ++i;
      g.hijos = Arbol(toks, i, true, profundidad + 1);
      r.push_back(std::move(g));
      continue;
    }
    if (t.t == Tok::PC) {
      if (!dentro) throw ErrorTraduccion{ErrorNativo::Sintaxis, QStringLiteral("Incorrect syntax near ')'."), true};
      ++i;
      return r;
    }
    Nodo n;
    n.tok = t;
    r.push_back(std::move(n));
    ++i;
  }
  if (dentro) throw ErrorTraduccion{ErrorNativo::Sintaxis, QStringLiteral("Incorrect syntax: missing ')'."), true};
  return r;
}

bool EsAscii(const QString& s) {
  for (QChar c : s)
    if (c.unicode() > 127) return false;
  return true;
}

QString NombreSalida(const QString& nombre) {
  QString n = Dialecto::SinAcentos(nombre);
  if (n.contains(u']')) return u'`' + QString(n).replace(u'`', QStringLiteral("``")) + u'`';
  return u'[' + n + u']';
}

// A literal's place in a statement template (see Dialecto::Traduce).
constexpr char16_t kHueco = 0xFFFF;

void Serializa(const std::vector<Nodo>& seq, QString& out, std::vector<int>* huecos = nullptr) {
  for (const Nodo& n : seq) {
    if (n.tok.esp && !out.isEmpty() && !out.endsWith(u' ')) out += u' ';
    if (n.grupo) {
      out += u'(';
      Serializa(n.hijos, out, huecos);
      out += u')';
      continue;
    }
    const Tok& t = n.tok;
    if (huecos && t.lit >= 0) {
      out += QChar(kHueco);
      huecos->push_back(t.lit);
      continue;
    }
    switch (t.t) {
      case Tok::Cadena:
        out += u'\'' + QString(t.s).replace(u'\'', QStringLiteral("''")) + u'\'';
        break;
      case Tok::Cita:
        out += NombreSalida(t.s);
        break;
      case Tok::Ident:
        if (EsAscii(t.s))
          out += t.s;
        else
          out += NombreSalida(t.s);
        break;
      default:
        out += t.s;
        break;
    }
  }
}

QString Texto(const std::vector<Nodo>& seq) {
  QString s;
  Serializa(seq, s);
  return s.trimmed();
}

bool EsNombre(const Nodo& n) {
  return !n.grupo && (n.tok.t == Tok::Cita || (n.tok.t == Tok::Ident && !Reservadas().contains(n.tok.s.toUpper())));
}

QString NombreDe(const Nodo& n) { return Dialecto::SinAcentos(n.tok.s); }

// ---------------------------------------------------------------------------------------------
// Pass 1: token rewrites at every depth
// ---------------------------------------------------------------------------------------------
struct Contexto {
  const EsquemaDialecto* esquema = nullptr;
  int nivel = 0;
  QHash<QString, QString> alias;  // upper alias/table -> table
  QStringList tablas;
  mutable QHash<int, TipoColumnaDialecto> parametros;  // "?" ordinal -> the column it meets
  mutable QHash<int, TipoColumnaDialecto> acciones;    // literal ordinal -> the date or sized column it meets
  mutable QList<int> columnasImporte;                  // result columns computed from amounts
};

thread_local const Contexto* contextoActual = nullptr;

// The SQLite name of a T-SQL function (empty when the name is no function of the table).
QString Funcion(const QString& mayus) {
  static const QHash<QString, QString> f = [] {
    QHash<QString, QString> h;
    int n = 0;
    const FuncionTSQL* t = FuncionesTSQL(&n);
    for (int i = 0; i < n; ++i)
      if (t[i].tsql) h.insert(QString::fromLatin1(t[i].tsql), QString::fromLatin1(t[i].sqlite));
    return h;
  }();
  return f.value(mayus);
}

bool EsSugerencia(const std::vector<Nodo>& hijos) {
  static const QSet<QString> h{"NOLOCK",   "NOEXPAND", "READUNCOMMITTED", "ROWLOCK",        "UPDLOCK",
                               "HOLDLOCK", "READPAST", "PAGLOCK",         "TABLOCK",        "TABLOCKX",
                               "XLOCK",    "NOWAIT",   "READCOMMITTED",   "REPEATABLEREAD", "SERIALIZABLE"};
  if (hijos.empty()) return false;
  for (const Nodo& n : hijos) {
    if (n.grupo) return false;
    if (n.tok.t == Tok::Coma) continue;
    if (n.tok.t != Tok::Ident || !h.contains(n.tok.s.toUpper())) return false;
  }
  return true;
}

void Pase1(std::vector<Nodo>& seq, Contexto& cx) {
  for (Nodo& n : seq)
    if (n.grupo) Pase1(n.hijos, cx);
  for (size_t i = 0; i < seq.size(); ++i) {
    Nodo& n = seq[i];
    if (n.grupo) {
      // "FROM t (nolock)": a bare hint after a table name.
      if (i > 0 && EsNombre(seq[i - 1]) && EsSugerencia(n.hijos)) {
        seq.erase(seq.begin() + long(i));
        --i;
      }
      continue;
    }
    Tok& t = n.tok;
    if (t.t == Tok::Var) Rechaza(QStringLiteral("variables (%1)").arg(t.s));
    if (t.t == Tok::Global) {
      const QString g = t.s.toUpper();
      if (g == QLatin1String("@@IDENTITY"))
        t = Tok{Tok::Crudo, QStringLiteral("last_insert_rowid()"), t.esp};
      else if (g == QLatin1String("@@TRANCOUNT"))
        t = Tok{Tok::Crudo, QString::number(cx.nivel), t.esp};
      else if (g == QLatin1String("@@ROWCOUNT"))
        t = Tok{Tok::Crudo, QStringLiteral("changes()"), t.esp};
      else
        Rechaza(QStringLiteral("la variable del sistema ") + t.s);
      continue;
    }
    if (t.t == Tok::Ident && t.s.startsWith(u'#')) Rechaza(QStringLiteral("tablas temporales (%1)").arg(t.s));
    if (t.t != Tok::Ident && t.t != Tok::Cita) continue;
    const QString m = t.s.toUpper();
    // Hints: WITH (NOLOCK), WITH(NOEXPAND) ...
    if (t.t == Tok::Ident && m == QLatin1String("WITH") && i + 1 < seq.size() && seq[i + 1].grupo &&
        EsSugerencia(seq[i + 1].hijos)) {
      seq.erase(seq.begin() + long(i), seq.begin() + long(i) + 2);
      --i;
      continue;
    }
    // Schema and database prefixes: dbo.x, [db].dbo.x, db..x
    if (i + 2 < seq.size() && seq[i + 1].tok.t == Tok::Punto && !seq[i + 1].grupo) {
      const Nodo& tercero = seq[i + 2];
      if (m == QLatin1String("DBO") && !tercero.grupo && (tercero.tok.t == Tok::Ident || tercero.tok.t == Tok::Cita)) {
        const bool esp = t.esp;
        seq.erase(seq.begin() + long(i), seq.begin() + long(i) + 2);
        seq[i].tok.esp = esp;
        --i;
        continue;
      }
      if (!tercero.grupo && tercero.tok.t == Tok::Punto && i + 3 < seq.size()) {  // db..x
        const bool esp = t.esp;
        seq.erase(seq.begin() + long(i), seq.begin() + long(i) + 3);
        seq[i].tok.esp = esp;
        --i;
        continue;
      }
      if (!tercero.grupo && tercero.tok.t == Tok::Ident && tercero.tok.s.toUpper() == QLatin1String("DBO") &&
          i + 4 < seq.size() && seq[i + 3].tok.t == Tok::Punto) {  // db.dbo.x
        const bool esp = t.esp;
        seq.erase(seq.begin() + long(i), seq.begin() + long(i) + 4);
        seq[i].tok.esp = esp;
        --i;
        continue;
      }
    }
    if (t.t == Tok::Ident && i + 1 < seq.size() && seq[i + 1].grupo) {
      const QString f = Funcion(m);
      if (!f.isEmpty() && !(i > 0 && seq[i - 1].tok.t == Tok::Punto)) t.s = f;
      continue;
    }
    if (t.t == Tok::Ident && m == QLatin1String("COLLATE") && i + 1 < seq.size()) {
      Tok& c = seq[i + 1].tok;
      const QString nom = c.s.toUpper();
      if (nom.contains(QLatin1String("BIN")) || nom.contains(QLatin1String("_CS")))
        c.s = QStringLiteral("BINARY");
      else if (nom.contains(QLatin1String("_AI")))
        c.s = QStringLiteral("CI_AI_TB");
      else
        c.s = QStringLiteral("CI_TB");
      c.t = Tok::Ident;
      ++i;
      continue;
    }
    if (t.t == Tok::Ident &&
        (m == QLatin1String("MERGE") || m == QLatin1String("OUTPUT") || m == QLatin1String("PIVOT") ||
         m == QLatin1String("OPENQUERY") || m == QLatin1String("OVER")))
      Rechaza(m);
  }
}

// ---------------------------------------------------------------------------------------------
// Tables and aliases named by a statement
// ---------------------------------------------------------------------------------------------
void RecogeTablas(const std::vector<Nodo>& seq, Contexto& cx) {
  for (size_t i = 0; i < seq.size(); ++i) {
    if (seq[i].grupo) {
      RecogeTablas(seq[i].hijos, cx);
      continue;
    }
    const QString m = Mayus(seq[i].tok);
    if (m != QLatin1String("FROM") && m != QLatin1String("JOIN") && m != QLatin1String("UPDATE") &&
        m != QLatin1String("INTO"))
      continue;
    size_t k = i + 1;
    while (k < seq.size()) {
      if (seq[k].grupo) {  // derived table: skip it and its alias
        ++k;
      } else if (EsNombre(seq[k])) {
        const QString tabla = NombreDe(seq[k]);
        cx.tablas.append(tabla);
        cx.alias.insert(tabla.toUpper(), tabla);
        ++k;
        if (k < seq.size() && EsPalabra(seq[k].tok, "AS")) ++k;
        if (k < seq.size() && EsNombre(seq[k]) && !(k + 1 < seq.size() && seq[k + 1].grupo)) {
          cx.alias.insert(NombreDe(seq[k]).toUpper(), tabla);
          ++k;
        }
      } else {
        break;
      }
      if (m == QLatin1String("FROM") && k < seq.size() && !seq[k].grupo && seq[k].tok.t == Tok::Coma) {
        ++k;
        continue;
      }
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Expressions at one level
// ---------------------------------------------------------------------------------------------
bool EsOperadorAditivo(const Nodo& n) { return !n.grupo && n.tok.t == Tok::Op && (n.tok.s == u'+' || n.tok.s == u'-'); }
bool EsOperadorMultiplicativo(const Nodo& n) {
  return !n.grupo && n.tok.t == Tok::Op &&
         (n.tok.s == u'*' || n.tok.s == u'/' || n.tok.s == u'%' || n.tok.s == QLatin1String("||") || n.tok.s == u'&' ||
          n.tok.s == u'|' || n.tok.s == u'^');
}

// A primary ending at index e (inclusive): returns its first index, or -1.
long PrimarioAtras(const std::vector<Nodo>& seq, long e) {
  if (e < 0) return -1;
  const Nodo& n = seq[size_t(e)];
  if (n.grupo) {
    if (e > 0 && !seq[size_t(e - 1)].grupo && seq[size_t(e - 1)].tok.t == Tok::Ident &&
        !Reservadas().contains(seq[size_t(e - 1)].tok.s.toUpper()))
      return e - 1;  // function call
    if (e > 0 && (EsPalabra(seq[size_t(e - 1)].tok, "LEFT") || EsPalabra(seq[size_t(e - 1)].tok, "RIGHT")))
      return e - 1;
    return e;
  }
  const Tok& t = n.tok;
  if (EsPalabra(t, "END")) {
    int prof = 0;
    for (long j = e; j >= 0; --j) {
      if (seq[size_t(j)].grupo) continue;
      if (EsPalabra(seq[size_t(j)].tok, "END"))
        ++prof;
      else if (EsPalabra(seq[size_t(j)].tok, "CASE") && --prof == 0)
        return j;
    }
    return -1;
  }
  if (t.t == Tok::Cadena || t.t == Tok::Numero || t.t == Tok::Crudo || t.t == Tok::Param || EsPalabra(t, "NULL"))
    return e;
  if (EsNombre(n)) {
    if (e >= 2 && seq[size_t(e - 1)].tok.t == Tok::Punto && !seq[size_t(e - 1)].grupo && EsNombre(seq[size_t(e - 2)]))
      return e - 2;
    return e;
  }
  return -1;
}

// A primary starting at index s: returns its last index, or -1.
long PrimarioAdelante(const std::vector<Nodo>& seq, long s) {
  if (s >= long(seq.size())) return -1;
  const Nodo& n = seq[size_t(s)];
  if (n.grupo) return s;
  const Tok& t = n.tok;
  if (t.t == Tok::Op && (t.s == u'-' || t.s == u'+' || t.s == u'~')) return PrimarioAdelante(seq, s + 1);
  if (EsPalabra(t, "CASE")) {
    int prof = 0;
    for (size_t j = size_t(s); j < seq.size(); ++j) {
      if (seq[j].grupo) continue;
      if (EsPalabra(seq[j].tok, "CASE"))
        ++prof;
      else if (EsPalabra(seq[j].tok, "END") && --prof == 0)
        return long(j);
    }
    return -1;
  }
  if (t.t == Tok::Cadena || t.t == Tok::Numero || t.t == Tok::Param || EsPalabra(t, "NULL")) return s;
  if (t.t == Tok::Crudo) {
    if (s + 1 < long(seq.size()) && seq[size_t(s + 1)].grupo) return s + 1;
    return s;
  }
  if ((EsNombre(n) || EsPalabra(t, "LEFT") || EsPalabra(t, "RIGHT")) && s + 1 < long(seq.size()) &&
      seq[size_t(s + 1)].grupo)
    return s + 1;  // function call
  if (EsNombre(n)) {
    if (s + 2 < long(seq.size()) && seq[size_t(s + 1)].tok.t == Tok::Punto && !seq[size_t(s + 1)].grupo &&
        EsNombre(seq[size_t(s + 2)]))
      return s + 2;
    return s;
  }
  return -1;
}

bool OperandoAntes(const std::vector<Nodo>& seq, long i) { return i > 0 && PrimarioAtras(seq, i - 1) >= 0; }

// Rewrites every binary "+" at this level into pc_suma(a, b): text joins text, numbers add, as the
// server decides by the operands' types (known only when the row is read).
void ReescribeSumas(std::vector<Nodo>& seq) {
  for (long i = 0; i < long(seq.size()); ++i) {
    if (!EsOperadorAditivo(seq[size_t(i)]) || seq[size_t(i)].tok.s != u'+' || !OperandoAntes(seq, i)) continue;
    // Chain start: terms joined by + - * / ... backwards.
    long s = i;
    for (;;) {
      long p = PrimarioAtras(seq, s - 1);
      if (p < 0) break;
      s = p;
      if (s > 0 && (EsOperadorAditivo(seq[size_t(s - 1)]) || EsOperadorMultiplicativo(seq[size_t(s - 1)])) &&
          OperandoAntes(seq, s - 1)) {
        --s;
        continue;
      }
      if (s > 0 && EsOperadorAditivo(seq[size_t(s - 1)]) && !OperandoAntes(seq, s - 1)) --s;  // unary
      break;
    }
    // Chain end.
    long e = i;
    for (;;) {
      long p = PrimarioAdelante(seq, e + 1);
      if (p < 0) Rechaza(QStringLiteral("expresión incompleta tras '+'"));
      e = p;
      if (e + 1 < long(seq.size()) &&
          (EsOperadorAditivo(seq[size_t(e + 1)]) || EsOperadorMultiplicativo(seq[size_t(e + 1)]))) {
        ++e;
        continue;
      }
      break;
    }
    // Split into terms at + and - (binary) and fold from the left.
    std::vector<std::vector<Nodo>> terminos(1);
    std::vector<QString> ops;
    for (long k = s; k <= e; ++k) {
      const Nodo& n = seq[size_t(k)];
      if (EsOperadorAditivo(n) && k > s && !terminos.back().empty() && OperandoAntes(seq, k) &&
          !(k > s && EsOperadorMultiplicativo(seq[size_t(k - 1)]))) {
        ops.push_back(n.tok.s);
        terminos.emplace_back();
        continue;
      }
      terminos.back().push_back(n);
    }
    std::vector<Nodo> acc = terminos[0];
    for (size_t k = 0; k < ops.size(); ++k) {
      std::vector<Nodo> dentro;
      if (ops[k] == u'+') {
        dentro = acc;
        Nodo coma;
        coma.tok = Tok{Tok::Coma, QStringLiteral(","), false};
        dentro.push_back(coma);
        for (Nodo n : terminos[k + 1]) dentro.push_back(n);
        Nodo f = Crudo(QStringLiteral("pc_suma"));
        Nodo g = Grupo(dentro);
        g.tok.esp = false;
        acc = {f, g};
      } else {
        dentro = acc;
        dentro.push_back(Crudo(QStringLiteral("-")));
        for (Nodo n : terminos[k + 1]) dentro.push_back(n);
        acc = {Grupo(dentro)};
      }
    }
    acc.front().tok.esp = seq[size_t(s)].tok.esp || s > 0;
    seq.erase(seq.begin() + s, seq.begin() + e + 1);
    seq.insert(seq.begin() + s, acc.begin(), acc.end());
    i = s + long(acc.size()) - 1;
  }
}

// CAST(x AS type) and CONVERT(type, x [, style]).
QString TipoTexto(const std::vector<Nodo>& tipo, int* largo, int* escala, QString* base) {
  if (tipo.empty() || tipo[0].grupo) Rechaza(QStringLiteral("conversión sin tipo"));
  *base = tipo[0].tok.s.toUpper();
  *largo = -1;
  *escala = 0;
  if (tipo.size() > 1 && tipo[1].grupo) {
    QStringList partes;
    for (const Nodo& n : tipo[1].hijos)
      if (!n.grupo && n.tok.t != Tok::Coma) partes << n.tok.s;
    if (!partes.isEmpty())
      *largo = partes[0].compare(QLatin1String("MAX"), Qt::CaseInsensitive) == 0 ? 0 : partes[0].toInt();
    if (partes.size() > 1) *escala = partes[1].toInt();
  }
  return *base;
}

std::vector<Nodo> Conversion(const std::vector<Nodo>& expr, const std::vector<Nodo>& tipo, const QString& estilo) {
  int largo, escala;
  QString base;
  TipoTexto(tipo, &largo, &escala, &base);
  auto llamada = [](const QString& f, std::vector<Nodo> args) {
    Nodo g = Grupo(std::move(args));
    g.tok.esp = false;
    return std::vector<Nodo>{Crudo(f), g};
  };
  auto lista = [](std::vector<Nodo> a, const QString& extra) {
    Nodo coma;
    coma.tok = Tok{Tok::Coma, QStringLiteral(","), false};
    a.push_back(coma);
    a.push_back(Crudo(extra));
    return a;
  };
  if (base == QLatin1String("DECIMAL") || base == QLatin1String("NUMERIC")) {
    std::vector<Nodo> c = expr;
    c.push_back(Crudo(QStringLiteral("AS REAL")));
    auto cast = llamada(QStringLiteral("CAST"), c);
    return llamada(QStringLiteral("ROUND"), lista(cast, QString::number(escala)));
  }
  if (base == QLatin1String("MONEY") || base == QLatin1String("SMALLMONEY")) {
    std::vector<Nodo> c = expr;
    c.push_back(Crudo(QStringLiteral("AS REAL")));
    return llamada(QStringLiteral("ROUND"), lista(llamada(QStringLiteral("CAST"), c), QStringLiteral("4")));
  }
  if (base == QLatin1String("INT") || base == QLatin1String("INTEGER") || base == QLatin1String("SMALLINT") ||
      base == QLatin1String("BIGINT") || base == QLatin1String("TINYINT")) {
    std::vector<Nodo> c = expr;
    c.push_back(Crudo(QStringLiteral("AS INTEGER")));
    return llamada(QStringLiteral("CAST"), c);
  }
  if (base == QLatin1String("FLOAT") || base == QLatin1String("REAL")) {
    std::vector<Nodo> c = expr;
    c.push_back(Crudo(QStringLiteral("AS REAL")));
    return llamada(QStringLiteral("CAST"), c);
  }
  if (base == QLatin1String("BIT")) return llamada(QStringLiteral("pc_bit"), expr);
  if (base == QLatin1String("VARCHAR") || base == QLatin1String("NVARCHAR") || base == QLatin1String("CHAR") ||
      base == QLatin1String("NCHAR")) {
    const int n = largo < 0 ? 30 : largo;
    auto texto = llamada(QStringLiteral("pc_texto"), estilo.isEmpty() ? expr : lista(expr, estilo));
    if (n == 0) return texto;
    return llamada(QStringLiteral("substr"), lista(lista(texto, QStringLiteral("1")), QString::number(n)));
  }
  if (base == QLatin1String("DATETIME") || base == QLatin1String("SMALLDATETIME") || base == QLatin1String("DATETIME2"))
    return llamada(QStringLiteral("pc_fecha"), lista(expr, QStringLiteral("1")));
  if (base == QLatin1String("DATE")) return llamada(QStringLiteral("pc_fecha"), lista(expr, QStringLiteral("0")));
  Rechaza(QStringLiteral("conversión al tipo ") + base);
}

std::vector<std::vector<Nodo>> PartesPorComa(const std::vector<Nodo>& hijos) {
  std::vector<std::vector<Nodo>> r(1);
  for (const Nodo& n : hijos) {
    if (!n.grupo && n.tok.t == Tok::Coma)
      r.emplace_back();
    else
      r.back().push_back(n);
  }
  if (r.size() == 1 && r[0].empty()) r.clear();
  return r;
}

void ReescribeConversiones(std::vector<Nodo>& seq) {
  for (size_t i = 0; i + 1 < seq.size(); ++i) {
    if (!seq[i + 1].grupo || seq[i].grupo) continue;
    const bool cast = EsPalabra(seq[i].tok, "CAST"), convert = EsPalabra(seq[i].tok, "CONVERT");
    if (!cast && !convert) continue;
    const auto& h = seq[i + 1].hijos;
    std::vector<Nodo> expr, tipo;
    QString estilo;
    if (cast) {
      size_t as = h.size();
      for (size_t k = 0; k < h.size(); ++k)
        if (EsPalabra(h[k].tok, "AS") && !h[k].grupo) as = k;
      if (as == h.size()) Rechaza(QStringLiteral("CAST sin AS"));
      expr.assign(h.begin(), h.begin() + long(as));
      tipo.assign(h.begin() + long(as) + 1, h.end());
    } else {
      auto partes = PartesPorComa(h);
      if (partes.size() < 2 || partes.size() > 3) Rechaza(QStringLiteral("CONVERT con argumentos inesperados"));
      tipo = partes[0];
      expr = partes[1];
      if (partes.size() == 3) {
        if (partes[2].size() != 1 || partes[2][0].tok.t != Tok::Numero) Rechaza(QStringLiteral("estilo de CONVERT"));
        estilo = partes[2][0].tok.s;
        static const QSet<QString> estilos{"0",   "1",   "3",   "100", "101", "103", "104", "105",
                                           "108", "112", "120", "121", "23",  "20",  "8"};
        if (!estilos.contains(estilo)) Rechaza(QStringLiteral("estilo de CONVERT ") + estilo);
      }
    }
    auto r = Conversion(expr, tipo, estilo);
    r.front().tok.esp = seq[i].tok.esp;
    seq.erase(seq.begin() + long(i), seq.begin() + long(i) + 2);
    seq.insert(seq.begin() + long(i), r.begin(), r.end());
    i += r.size() - 1;
  }
}

// ---------------------------------------------------------------------------------------------
// Dates, collation and declared lengths
// ---------------------------------------------------------------------------------------------
TipoColumnaDialecto TipoDe(const std::vector<Nodo>& seq, long ini, long fin, const Contexto& cx) {
  TipoColumnaDialecto nada;
  if (!cx.esquema || ini < 0 || fin < ini) return nada;
  const Nodo& a = seq[size_t(ini)];
  if (fin == ini && EsNombre(a)) {
    const QString col = NombreDe(a);
    TipoColumnaDialecto r;
    for (const QString& t : cx.tablas) {
      r = cx.esquema->TipoColumna(t, col);
      if (r.clase != TipoColumnaDialecto::Desconocida) return r;
    }
    return nada;
  }
  if (fin == ini + 2 && EsNombre(a) && EsNombre(seq[size_t(fin)])) {
    const QString tabla = cx.alias.value(NombreDe(a).toUpper(), NombreDe(a));
    return cx.esquema->TipoColumna(tabla, NombreDe(seq[size_t(fin)]));
  }
  if (fin == ini + 1 && seq[size_t(fin)].grupo) {  // function call
    const QString f = a.tok.s.toUpper();
    const auto& h = seq[size_t(fin)].hijos;
    if (f == QLatin1String("PC_GETDATE")) return {TipoColumnaDialecto::FechaHora, 0};
    if (f == QLatin1String("PC_SOLO_FECHA")) {
      auto dentro = TipoDe(h, 0, long(h.size()) - 1, cx);
      if (dentro.clase == TipoColumnaDialecto::Fecha || dentro.clase == TipoColumnaDialecto::FechaHora ||
          dentro.clase == TipoColumnaDialecto::Desconocida)
        return {TipoColumnaDialecto::Fecha, 0};
      return nada;
    }
    if (f == QLatin1String("LTRIM") || f == QLatin1String("RTRIM") || f == QLatin1String("MAX") ||
        f == QLatin1String("MIN") || f == QLatin1String("IFNULL")) {
      auto partes = PartesPorComa(h);
      if (partes.empty()) return nada;
      auto d = TipoDe(partes[0], 0, long(partes[0].size()) - 1, cx);
      if (d.clase == TipoColumnaDialecto::Fecha || d.clase == TipoColumnaDialecto::FechaHora) return d;
    }
  }
  return nada;
}

bool EsFecha(const TipoColumnaDialecto& t) {
  return t.clase == TipoColumnaDialecto::Fecha || t.clase == TipoColumnaDialecto::FechaHora;
}

// A date literal against a date column: to the column's ISO form. A non-date text is refused the way the
// server refuses it (241), an empty text compares as no date (NULL).
// A date text for a date column: ISO in the column's form; empty gives NULL (nulo); not a date: 241.
QString TextoFecha(const QString& texto, const TipoColumnaDialecto& tipo, bool* nulo) {
  *nulo = texto.trimmed().isEmpty();
  if (*nulo) return QString();
  QString iso = Dialecto::FechaISO(texto);
  if (iso.isEmpty())
    throw ErrorTraduccion{241,
                          QStringLiteral("Conversion failed when converting date and/or time from character string "
                                         "('%1').")
                              .arg(texto),
                          false};
  if (tipo.clase == TipoColumnaDialecto::Fecha)
    iso = iso.left(10);
  else if (iso.size() == 10)
    iso += QStringLiteral(" 00:00:00");
  return iso;
}

void ConvierteFecha(Nodo& n, const TipoColumnaDialecto& tipo) {
  if (!n.grupo && n.tok.t == Tok::Param && contextoActual) contextoActual->parametros.insert(n.tok.ord, tipo);
  if (n.grupo || n.tok.t != Tok::Cadena) return;
  if (n.tok.lit >= 0 && contextoActual) contextoActual->acciones.insert(n.tok.lit, tipo);
  bool nulo = false;
  const QString iso = TextoFecha(n.tok.s, tipo, &nulo);
  if (nulo) {
    n.tok.t = Tok::Crudo;
    n.tok.s = QStringLiteral("NULL");
    return;
  }
  n.tok.s = iso;
}

void ExigeLargo(const QString& texto, const TipoColumnaDialecto& tipo) {
  QString v = texto;
  while (v.endsWith(u' ')) v.chop(1);  // trailing blanks are cut silently, as the server does
  if (v.size() > tipo.largo)
    throw ErrorTraduccion{ErrorNativo::TextoTruncado, QStringLiteral("String or binary data would be truncated."),
                          false};
}

void CompruebaLargo(const Nodo& n, const TipoColumnaDialecto& tipo) {
  if (!n.grupo && n.tok.t == Tok::Param && contextoActual && tipo.clase == TipoColumnaDialecto::Texto)
    contextoActual->parametros.insert(n.tok.ord, tipo);
  if (n.grupo || n.tok.t != Tok::Cadena || tipo.clase != TipoColumnaDialecto::Texto || tipo.largo <= 0) return;
  if (n.tok.lit >= 0 && contextoActual) contextoActual->acciones.insert(n.tok.lit, tipo);
  ExigeLargo(n.tok.s, tipo);
}

void ValorEscrito(std::vector<Nodo>& valor, const TipoColumnaDialecto& tipo) {
  if (valor.size() != 1 || valor[0].grupo) return;
  if (EsFecha(tipo))
    ConvierteFecha(valor[0], tipo);
  else
    CompruebaLargo(valor[0], tipo);
}

bool EsComparacion(const Nodo& n) {
  static const QSet<QString> c{"=", "<>", "!=", "<", ">", "<=", ">="};
  return !n.grupo && n.tok.t == Tok::Op && c.contains(n.tok.s);
}

Nodo Collate() { return Crudo(QStringLiteral("COLLATE CI_TB")); }

bool SigueCollate(const std::vector<Nodo>& seq, long i) {
  return i + 1 < long(seq.size()) && EsPalabra(seq[size_t(i + 1)].tok, "COLLATE");
}

void Comparaciones(std::vector<Nodo>& seq, const Contexto& cx, long desde, const QSet<long>& asignaciones) {
  for (long i = desde; i < long(seq.size()); ++i) {
    const Nodo& n = seq[size_t(i)];
    if (EsComparacion(n) && !asignaciones.contains(i)) {
      long ia = PrimarioAtras(seq, i - 1);
      long fd = PrimarioAdelante(seq, i + 1);
      if (ia < 0 || fd < 0) continue;
      auto tiz = TipoDe(seq, ia, i - 1, cx);
      auto tde = TipoDe(seq, i + 1, fd, cx);
      Nodo& izq = seq[size_t(i - 1)];
      Nodo& der = seq[size_t(i + 1)];
      if (EsFecha(tiz) && fd == i + 1) {
        ConvierteFecha(der, tiz);
        continue;
      }
      if (EsFecha(tde) && ia == i - 1) {
        ConvierteFecha(izq, tde);
        continue;
      }
      if (fd == i + 1 && !der.grupo && der.tok.t == Tok::Cadena && !SigueCollate(seq, fd) &&
          !(i >= 1 && SigueCollate(seq, i - 1))) {
        seq.insert(seq.begin() + fd + 1, Collate());
        continue;
      }
      if (ia == i - 1 && !izq.grupo && izq.tok.t == Tok::Cadena && !SigueCollate(seq, i - 1) &&
          !SigueCollate(seq, fd)) {
        seq.insert(seq.begin() + i, Collate());
        ++i;
      }
      continue;
    }
    if (EsPalabra(n.tok, "IN") && i + 1 < long(seq.size()) && seq[size_t(i + 1)].grupo) {
      long j = i - 1;
      if (j >= 0 && EsPalabra(seq[size_t(j)].tok, "NOT")) --j;
      long ia = PrimarioAtras(seq, j);
      if (ia < 0) continue;
      auto t = TipoDe(seq, ia, j, cx);
      if (EsFecha(t)) {
        for (Nodo& h : seq[size_t(i + 1)].hijos)
          if (!h.grupo && h.tok.t == Tok::Cadena) ConvierteFecha(h, t);
      } else if (ia != j || seq[size_t(j)].grupo) {  // an expression: give it the text comparison
        if (!SigueCollate(seq, j)) {
          seq.insert(seq.begin() + j + 1, Collate());
          ++i;
        }
      }
      continue;
    }
    if (EsPalabra(n.tok, "BETWEEN")) {
      long ia = PrimarioAtras(seq, i - 1);
      auto t = TipoDe(seq, ia, i - 1, cx);
      if (!EsFecha(t)) continue;
      if (i + 3 < long(seq.size()) && EsPalabra(seq[size_t(i + 2)].tok, "AND")) {
        ConvierteFecha(seq[size_t(i + 1)], t);
        ConvierteFecha(seq[size_t(i + 3)], t);
      }
    }
  }
}

// TOP n at this level: removed, LIMIT n appended at the end of the level.
void ReescribeTop(std::vector<Nodo>& seq) {
  for (size_t i = 0; i < seq.size(); ++i) {
    if (!EsPalabra(seq[i].tok, "SELECT") || seq[i].grupo) continue;
    size_t k = i + 1;
    if (k < seq.size() && (EsPalabra(seq[k].tok, "DISTINCT") || EsPalabra(seq[k].tok, "ALL"))) ++k;
    if (k >= seq.size() || !EsPalabra(seq[k].tok, "TOP")) continue;
    size_t f = k + 1;
    if (f >= seq.size()) Rechaza(QStringLiteral("TOP sin número"));
    QString n;
    if (seq[f].grupo) {
      if (seq[f].hijos.size() != 1 || seq[f].hijos[0].tok.t != Tok::Numero)
        Rechaza(QStringLiteral("TOP con expresión"));
      n = seq[f].hijos[0].tok.s;
    } else if (seq[f].tok.t == Tok::Numero) {
      n = seq[f].tok.s;
    } else {
      Rechaza(QStringLiteral("TOP con expresión"));
    }
    bool ok = false;
    const long cuanto = n.toLong(&ok);
    if (!ok || cuanto < 0) Rechaza(QStringLiteral("TOP ") + n);
    size_t fin = f + 1;
    bool porciento = false;
    if (fin < seq.size() && EsPalabra(seq[fin].tok, "PERCENT")) {
      porciento = true;
      ++fin;
    }
    if (fin < seq.size() && EsPalabra(seq[fin].tok, "WITH")) Rechaza(QStringLiteral("TOP ... WITH TIES"));
    if (porciento && cuanto != 100) Rechaza(QStringLiteral("TOP %1 PERCENT").arg(n));
    for (size_t j = fin; j < seq.size(); ++j)
      if (EsPalabra(seq[j].tok, "UNION") || EsPalabra(seq[j].tok, "EXCEPT") || EsPalabra(seq[j].tok, "INTERSECT") ||
          EsPalabra(seq[j].tok, "LIMIT"))
        Rechaza(QStringLiteral("TOP en una consulta con UNION"));
    seq.erase(seq.begin() + long(k), seq.begin() + long(fin));
    if (!porciento) seq.push_back(Crudo(QStringLiteral("LIMIT ") + QString::number(cuanto)));
    return;
  }
}

bool TieneIdentidad(const std::vector<Nodo>& seq) {
  for (const Nodo& n : seq)
    if (!n.grupo && n.tok.t == Tok::Crudo && n.tok.s == QLatin1String("last_insert_rowid()")) return true;
  return false;
}

void Pase2(std::vector<Nodo>& seq, const Contexto& cx, bool principal);

void Niveles(std::vector<Nodo>& seq, const Contexto& cx) {
  for (Nodo& n : seq)
    if (n.grupo) Pase2(n.hijos, cx, false);
}

// INSERT ... VALUES and UPDATE ... SET: dates to ISO, declared lengths checked.
void Escrituras(std::vector<Nodo>& seq, const Contexto& cx, QSet<long>& asignaciones) {
  if (seq.empty() || !cx.esquema) return;
  const QString cab = Mayus(seq[0].tok);
  if (cab == QLatin1String("INSERT")) {
    size_t k = 1;
    if (k < seq.size() && EsPalabra(seq[k].tok, "INTO")) ++k;
    if (k >= seq.size() || !EsNombre(seq[k])) return;
    const QString tabla = NombreDe(seq[k]);
    ++k;
    QStringList cols;
    if (k < seq.size() && seq[k].grupo) {
      for (auto& p : PartesPorComa(seq[k].hijos))
        if (p.size() == 1 && EsNombre(p[0]))
          cols << NombreDe(p[0]);
        else
          return;
      ++k;
    } else {
      cols = cx.esquema->ColumnasDe(tabla);
    }
    if (k >= seq.size() || !EsPalabra(seq[k].tok, "VALUES")) return;
    ++k;
    QList<TipoColumnaDialecto> tipos;
    for (const QString& c : cols) tipos << cx.esquema->TipoColumna(tabla, c);
    for (; k < seq.size(); ++k) {
      if (!seq[k].grupo) continue;
      auto partes = PartesPorComa(seq[k].hijos);
      if (partes.size() != size_t(cols.size()))
        throw ErrorTraduccion{109 + (partes.size() < size_t(cols.size()) ? 0 : 1),
                              QStringLiteral("There are fewer columns in the INSERT statement than values "
                                             "specified in the VALUES clause."),
                              false};
      std::vector<Nodo> nuevo;
      for (size_t c = 0; c < partes.size(); ++c) {
        ValorEscrito(partes[c], tipos[int(c)]);
        if (c) {
          Nodo coma;
          coma.tok = Tok{Tok::Coma, QStringLiteral(","), false};
          nuevo.push_back(coma);
        }
        for (Nodo& n : partes[c]) nuevo.push_back(n);
      }
      seq[k].hijos = nuevo;
    }
    return;
  }
  if (cab == QLatin1String("UPDATE")) {
    if (seq.size() < 3 || !EsNombre(seq[1])) return;
    const QString tabla = cx.alias.value(NombreDe(seq[1]).toUpper(), NombreDe(seq[1]));
    size_t k = 2;
    if (!EsPalabra(seq[k].tok, "SET")) return;
    ++k;
    while (k < seq.size()) {
      // col = value [, ...]
      size_t ini = k;
      if (!EsNombre(seq[k])) return;
      size_t col = k;
      if (k + 2 < seq.size() && seq[k + 1].tok.t == Tok::Punto && !seq[k + 1].grupo) col = k + 2;
      size_t igual = col + 1;
      if (igual >= seq.size() || seq[igual].grupo || seq[igual].tok.s != u'=') return;
      asignaciones.insert(long(igual));
      size_t v = igual + 1, fin = v;
      while (fin < seq.size() && !(seq[fin].tok.t == Tok::Coma && !seq[fin].grupo) &&
             !EsPalabra(seq[fin].tok, "WHERE") && !EsPalabra(seq[fin].tok, "FROM"))
        ++fin;
      const TipoColumnaDialecto tc = cx.esquema->TipoColumna(tabla, NombreDe(seq[col]));
      if (fin == v + 1) {
        std::vector<Nodo> valor{seq[v]};
        ValorEscrito(valor, tc);
        seq[v] = valor[0];
      } else if (tc.importe && fin > v) {
        // An amount computed by the statement (SALDO = SALDO + 0.1) is stored at the column's
        // decimals, as the server stores it: no binary remainder accumulates row after row.
        std::vector<Nodo> dentro(seq.begin() + long(v), seq.begin() + long(fin));
        Comparaciones(dentro, cx, 0, QSet<long>());  // the top level's pass does not look inside
        Nodo coma;
        coma.tok = Tok{Tok::Coma, QStringLiteral(","), false};
        dentro.push_back(coma);
        dentro.push_back(Crudo(QString::number(tc.escala > 0 ? tc.escala : 4)));
        Nodo g = Grupo(std::move(dentro));
        g.tok.esp = false;
        Nodo f = Crudo(QStringLiteral("ROUND"));
        f.tok.esp = seq[v].tok.esp;
        seq.erase(seq.begin() + long(v), seq.begin() + long(fin));
        seq.insert(seq.begin() + long(v), {f, g});
        fin = v + 2;
      }
      (void)ini;
      if (fin < seq.size() && seq[fin].tok.t == Tok::Coma && !seq[fin].grupo) {
        k = fin + 1;
        continue;
      }
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Amounts: exact SUM / AVG and the result columns they make
// ---------------------------------------------------------------------------------------------
// What an expression reads: amount columns, other numbers, anything else.
struct UsoImportes {
  bool importe = false;     // an amount column
  bool agregado = false;    // an exact amount aggregate
  bool otroNumero = false;  // a number column that is no amount
  bool precision = false;   // a product or quotient, or a literal with more than 4 decimals
  bool otro = false;        // a text, a date, a subquery, a function of its own
};

bool EsAgregadoExacto(const QString& f) {
  return f.startsWith(QLatin1String("pc_suma_")) || f.startsWith(QLatin1String("pc_promedio_"));
}

void Usos(const std::vector<Nodo>& seq, size_t a, size_t b, const Contexto& cx, UsoImportes& u) {
  if (a < b && EsPalabra(seq[a].tok, "SELECT")) {
    u.otro = true;
    return;
  }
  static const QSet<QString> funciones{"IFNULL", "COALESCE", "ABS", "ROUND", "MIN", "MAX", "PC_SUMA", "NULLIF"};
  for (size_t i = a; i < b; ++i) {
    const Nodo& n = seq[i];
    if (n.grupo) {
      Usos(n.hijos, 0, n.hijos.size(), cx, u);
      continue;
    }
    const Tok& t = n.tok;
    if (t.t == Tok::Op && (t.s == u'*' || t.s == u'/' || t.s == u'%'))
      u.precision = true;
    else if (t.t == Tok::Cadena || t.t == Tok::Param)
      u.otro = true;
    else if (t.t == Tok::Numero) {
      const qsizetype punto = t.s.indexOf(u'.');
      if (punto >= 0 && t.s.size() - punto - 1 > 4) u.precision = true;
      if (t.s.contains(u'e') || t.s.contains(u'E')) u.precision = true;
    } else if ((t.t == Tok::Ident || t.t == Tok::Crudo) && i + 1 < b && seq[i + 1].grupo) {
      if (EsAgregadoExacto(t.s)) {
        u.agregado = true;
        ++i;  // what it adds up is its own affair
      } else if (!funciones.contains(t.s.toUpper())) {
        u.otro = true;
      }
    } else if (t.t == Tok::Crudo) {
      if (t.s != u'-') u.otro = true;
    } else if (EsNombre(n)) {
      TipoColumnaDialecto tc;
      if (i + 2 < b && !seq[i + 1].grupo && seq[i + 1].tok.t == Tok::Punto && EsNombre(seq[i + 2])) {
        tc = TipoDe(seq, long(i), long(i) + 2, cx);
        i += 2;
      } else {
        tc = TipoDe(seq, long(i), long(i), cx);
      }
      if (tc.clase == TipoColumnaDialecto::Numero)
        (tc.importe ? u.importe : u.otroNumero) = true;
      else if (tc.clase != TipoColumnaDialecto::Desconocida)
        u.otro = true;
    }
  }
}

// SUM(x) / AVG(x) over amount columns become the exact aggregates; x is taken at 4 decimals, or at 8
// where it multiplies, divides or mixes in other numbers.
void ReescribeAgregados(std::vector<Nodo>& seq, const Contexto& cx) {
  if (!cx.esquema) return;
  for (size_t i = 0; i + 1 < seq.size(); ++i) {
    Nodo& n = seq[i];
    if (n.grupo || n.tok.t != Tok::Ident || !seq[i + 1].grupo || (i > 0 && seq[i - 1].tok.t == Tok::Punto)) continue;
    const bool suma = EsPalabra(n.tok, "SUM"), promedio = EsPalabra(n.tok, "AVG");
    if (!suma && !promedio) continue;
    UsoImportes u;
    const auto& h = seq[i + 1].hijos;
    Usos(h, 0, h.size(), cx, u);
    if (!u.importe && !u.agregado) continue;
    const bool fino = u.precision || u.otroNumero;
    n.tok.s = suma ? (fino ? QStringLiteral("pc_suma_decimal") : QStringLiteral("pc_suma_importe"))
                   : (fino ? QStringLiteral("pc_promedio_decimal") : QStringLiteral("pc_promedio_importe"));
  }
}

// The result columns of a SELECT that are amounts computed by the statement: an exact aggregate, or
// an expression of amount columns and numbers only.
void ColumnasImporte(const std::vector<Nodo>& seq, const Contexto& cx) {
  cx.columnasImporte.clear();
  if (!cx.esquema || seq.empty() || !EsPalabra(seq[0].tok, "SELECT")) return;
  size_t i = 1;
  if (i < seq.size() && (EsPalabra(seq[i].tok, "DISTINCT") || EsPalabra(seq[i].tok, "ALL"))) ++i;
  if (i < seq.size() && EsPalabra(seq[i].tok, "TOP")) {
    i += 2;
    if (i < seq.size() && EsPalabra(seq[i].tok, "PERCENT")) ++i;
  }
  int columna = 0;
  size_t desde = i;
  auto cierra = [&](size_t hasta) -> bool {
    size_t fin = hasta;
    if (fin > desde && !seq[fin - 1].grupo && seq[fin - 1].tok.t == Tok::Op && seq[fin - 1].tok.s == u'*')
      return false;  // "*" or "t.*": the columns after it are not known from the text
    // The alias: "AS name" or a bare name after the expression.
    if (fin >= desde + 2 && EsNombre(seq[fin - 1]) && EsPalabra(seq[fin - 2].tok, "AS"))
      fin -= 2;
    else if (fin >= desde + 2 && EsNombre(seq[fin - 1]) &&
             (seq[fin - 2].grupo || seq[fin - 2].tok.t == Tok::Ident || seq[fin - 2].tok.t == Tok::Cita ||
              seq[fin - 2].tok.t == Tok::Crudo || seq[fin - 2].tok.t == Tok::Numero) &&
             !EsPalabra(seq[fin - 2].tok, "AS"))
      fin -= 1;
    // A plain column keeps the type the database declares for it.
    const bool simple = (fin == desde + 1 && EsNombre(seq[desde])) ||
                        (fin == desde + 3 && EsNombre(seq[desde]) && seq[desde + 1].tok.t == Tok::Punto);
    if (!simple && fin > desde) {
      UsoImportes u;
      Usos(seq, desde, fin, cx, u);
      if ((u.agregado || u.importe) && !u.otro && !u.otroNumero) cx.columnasImporte.append(columna);
    }
    ++columna;
    return true;
  };
  for (; i < seq.size(); ++i) {
    const Nodo& n = seq[i];
    if (!n.grupo && (EsPalabra(n.tok, "FROM") || EsPalabra(n.tok, "INTO") || EsPalabra(n.tok, "UNION") ||
                     EsPalabra(n.tok, "WHERE") || EsPalabra(n.tok, "ORDER") || EsPalabra(n.tok, "GROUP") ||
                     EsPalabra(n.tok, "EXCEPT") || EsPalabra(n.tok, "INTERSECT") || EsPalabra(n.tok, "LIMIT")))
      break;
    if (!n.grupo && n.tok.t == Tok::Coma) {
      if (!cierra(i)) return;
      desde = i + 1;
    }
  }
  cierra(i);
}

void Pase2(std::vector<Nodo>& seq, const Contexto& cx, bool principal) {
  Niveles(seq, cx);
  ReescribeAgregados(seq, cx);
  ReescribeConversiones(seq);
  ReescribeSumas(seq);
  QSet<long> asignaciones;
  if (principal) Escrituras(seq, cx, asignaciones);
  Comparaciones(seq, cx, 0, asignaciones);
  if (principal) ColumnasImporte(seq, cx);
  const bool habiaTop = [&] {
    for (const Nodo& n : seq)
      if (EsPalabra(n.tok, "TOP") && !n.grupo) return true;
    return false;
  }();
  ReescribeTop(seq);
  // "SELECT @@IDENTITY AS ID FROM t": the server gives the same value on every row; one is enough.
  if (!habiaTop && !seq.empty() && EsPalabra(seq[0].tok, "SELECT") && TieneIdentidad(seq)) {
    bool hayFrom = false;
    for (const Nodo& n : seq) hayFrom = hayFrom || EsPalabra(n.tok, "FROM");
    if (hayFrom) seq.push_back(Crudo(QStringLiteral("LIMIT 1")));
  }
}

// ---------------------------------------------------------------------------------------------
// Statement kinds
// ---------------------------------------------------------------------------------------------
bool EsInicioSentencia(QLatin1StringView m) {
  using L = QLatin1StringView;
  static constexpr L k[] = {L("SELECT"),   L("INSERT"), L("UPDATE"),  L("DELETE"),   L("BEGIN"),   L("COMMIT"),
                            L("ROLLBACK"), L("IF"),     L("DECLARE"), L("EXEC"),     L("EXECUTE"), L("SET"),
                            L("CREATE"),   L("DROP"),   L("ALTER"),   L("TRUNCATE"), L("PRINT"),   L("USE"),
                            L("SAVE"),     L("MERGE"),  L("WHILE"),   L("RETURN"),   L("ELSE"),    L("END"),
                            L("WITH"),     L("GRANT"),  L("REVOKE")};
  if (m.isEmpty()) return false;
  for (const L& p : k)
    if (p.size() == m.size() && p.front() == m.front() && p == m) return true;
  return false;
}
bool EsInicioSentencia(const QString& m) {
  const QByteArray b = m.toLatin1();
  return EsInicioSentencia(QLatin1StringView(b));
}

// An identifier of up to 8 ASCII letters, upper-cased into buf (the keywords the splitter looks for);
// an empty view for any other token.
QLatin1StringView PalabraCorta(const Tok& t, char (&buf)[9]) {
  if (t.t != Tok::Ident || t.s.size() > 8) return {};
  const qsizetype n = t.s.size();
  for (qsizetype k = 0; k < n; ++k) {
    char16_t x = t.s[k].unicode();
    if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
    if (x > 127) return {};
    buf[k] = char(x);
  }
  buf[n] = 0;
  return QLatin1StringView(buf, n);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Public
// ---------------------------------------------------------------------------------------------
struct Dialecto::Plantillas {
  struct Plantilla {
    QStringList piezas;                        // text between the literals
    std::vector<int> huecos;                   // literal ordinal of each gap
    QHash<int, TipoColumnaDialecto> acciones;  // literal -> date or sized text column
    QHash<int, QString> consumidos;            // literals the translation used up: must be equal
    QString conMarcas;                         // the text with ?1 ?2 ... in the gaps (empty: none)
    SentenciaTraducida base;
  };
  QHash<QString, Plantilla> porForma;
};

Dialecto::Dialecto(const EsquemaDialecto* esquema) : esquema_(esquema), plantillas_(std::make_shared<Plantillas>()) {}
Dialecto::~Dialecto() = default;
void Dialecto::OlvidaPlantillas() const { plantillas_->porForma.clear(); }

namespace {
QString Forma(const std::vector<Tok>& toks) {
  qsizetype n = 0;
  for (const Tok& t : toks) n += 2 + (t.lit < 0 ? t.s.size() : 0);
  QString k(n, Qt::Uninitialized);
  QChar* p = k.data();
  for (const Tok& t : toks) {
    *p++ = QChar(char16_t(u'A' + int(t.t)));
    if (t.lit < 0) {
      std::copy(t.s.constBegin(), t.s.constEnd(), p);
      p += t.s.size();
    }
    *p++ = QChar(u'\x1f');
  }
  return k;
}
}  // namespace
QString Dialecto::SinAcentos(const QString& s) {
  bool ascii = true;
  for (QChar c : s)
    if (c.unicode() > 127) {
      ascii = false;
      break;
    }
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

namespace {
// dd/mm/yyyy, optionally " hh:mm" or " hh:mm:ss", without a regular expression (the common form).
bool FechaRapida(const QString& t, QString* iso, bool* conHora) {
  // dd/mm/yyyy or dd/mm/yy, then optionally " hh:mm" or " hh:mm:ss": the forms the statements write.
  const int n = int(t.size());
  int digitosAnio;
  if (n == 10 || n == 16 || n == 19)
    digitosAnio = 4;
  else if (n == 8 || n == 14 || n == 17)
    digitosAnio = 2;
  else
    return false;
  auto d = [&](int i) { return t[i].unicode() >= '0' && t[i].unicode() <= '9'; };
  auto v = [&](int i, int k) {
    int r = 0;
    for (int j = 0; j < k; ++j) r = r * 10 + (t[i + j].unicode() - '0');
    return r;
  };
  if (!(d(0) && d(1) && t[2] == u'/' && d(3) && d(4) && t[5] == u'/')) return false;
  for (int k = 6; k < 6 + digitosAnio; ++k)
    if (!d(k)) return false;
  const int h = 6 + digitosAnio;  // where the time starts
  int hh = 0, mi = 0, ss = 0;
  if (n > h) {
    if (!(t[h] == u' ' && d(h + 1) && d(h + 2) && t[h + 3] == u':' && d(h + 4) && d(h + 5))) return false;
    hh = v(h + 1, 2);
    mi = v(h + 4, 2);
    if (n == h + 9) {
      if (!(t[h + 6] == u':' && d(h + 7) && d(h + 8))) return false;
      ss = v(h + 7, 2);
    }
  }
  int anio = v(6, digitosAnio);
  if (digitosAnio == 2) anio += anio < 50 ? 2000 : 1900;
  const int mes = v(3, 2), dia = v(0, 2);
  if (!QDate(anio, mes, dia).isValid() || hh > 23 || mi > 59 || ss > 59) return false;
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
}  // namespace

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
    r = iso.match(texto);
    if (!r.hasMatch()) r = compacta.match(texto);
    if (!r.hasMatch()) return QString();
    a = r.captured(1).toInt();
    m = r.captured(2).toInt();
    d = r.captured(3).toInt();
  }
  const QDate f(a, m, d);
  if (!f.isValid()) return QString();
  QString s = f.toString(QStringLiteral("yyyy-MM-dd"));
  const bool hora = r.capturedLength(4) > 0;
  if (conHora) *conHora = hora;
  if (hora) {
    const QTime t(r.captured(4).toInt(), r.captured(5).toInt(), r.captured(6).isEmpty() ? 0 : r.captured(6).toInt());
    if (!t.isValid()) return QString();
    s += u' ' + t.toString(QStringLiteral("HH:mm:ss"));
  }
  return s;
}

struct Dialecto::TokensSentencia {
  mutable std::vector<Tok> toks;
  mutable bool tomados = false;  // handed to the translator (moved out): read the text again if asked twice
};

namespace {
// Splits a batch; rangos receives each statement's token range [first, last) when the text tokenizes.
QStringList Divide(const QString& lote, std::vector<Tok>* todos, std::vector<std::pair<size_t, size_t>>* rangos) {
  QStringList r;
  std::vector<Tok>& toks = *todos;
  try {
    toks = Tokeniza(lote);
  } catch (const ErrorTraduccion&) {
    // Let the statement translator report it: hand the whole text over as one statement.
    if (!lote.trimmed().isEmpty()) r << lote.trimmed();
    rangos->clear();
    toks.clear();
    return r;
  }
  int prof = 0, bloque = 0, casos = 0;
  int ini = -1;
  size_t iniTok = 0, actual = 0;
  QString cab, cuerpoCab;
  bool siCondicion = false;  // inside "IF <condition>" before its statement
  bool valores = false;      // INSERT ... VALUES seen
  const Tok* previo = nullptr;
  auto corta = [&](int fin) {
    if (ini >= 0) {
      const QString s = lote.mid(ini, fin - ini).trimmed();
      if (!s.isEmpty()) {
        r << s;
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
    if (prof == 0 && bloque == 0 && t.t == Tok::PuntoComa) {
      corta(t.pos);
      continue;
    }
    if (prof == 0 && t.t == Tok::Ident) {
      // Only short words can be the keywords looked for here; names are not upper-cased.
      char buf[9];
      const QLatin1StringView m = PalabraCorta(t, buf);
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
          siCondicion = true;  // the ELSE's statement follows
        } else if (m == QLatin1String("SELECT")) {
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
        if (nueva) corta(t.pos);
      }
      if (ini < 0) {
        ini = t.pos;
        iniTok = i;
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
  actual = toks.size();
  corta(int(lote.size()));
  return r;
}
}  // namespace

QStringList Dialecto::DivideLote(const QString& lote) {
  std::vector<Tok> toks;
  std::vector<std::pair<size_t, size_t>> rangos;
  return Divide(lote, &toks, &rangos);
}

QList<Dialecto::SentenciaLote> Dialecto::PreparaLote(const QString& lote) {
  std::vector<Tok> toks;
  std::vector<std::pair<size_t, size_t>> rangos;
  const QStringList textos = Divide(lote, &toks, &rangos);
  QList<SentenciaLote> r;
  r.reserve(textos.size());
  for (qsizetype i = 0; i < textos.size(); ++i) {
    SentenciaLote s;
    s.texto = textos[i];
    if (size_t(textos.size()) == rangos.size()) {
      auto t = std::make_shared<TokensSentencia>();
      const auto [a, b] = rangos[size_t(i)];
      t->toks.assign(std::make_move_iterator(toks.begin() + long(a)), std::make_move_iterator(toks.begin() + long(b)));
      const int base = t->toks.empty() ? 0 : t->toks.front().pos;
      int literales = 0, parametros = 0;
      for (Tok& k : t->toks) {
        k.pos -= base;
        k.fin -= base;
        if (k.lit >= 0) k.lit = literales++;
        if (k.ord >= 0) k.ord = parametros++;
      }
      s.tokens = t;
    }
    r.append(s);
  }
  return r;
}

namespace {
thread_local std::vector<Tok>* tokensDados = nullptr;

// A number literal's value, read without Qt's locale machinery (the literal is digits, a point and
// an exponent, as the tokenizer took it).
double Real(const QString& s) {
  char buf[64];
  if (s.size() >= qsizetype(sizeof buf)) return s.toDouble();
  for (qsizetype k = 0; k < s.size(); ++k) buf[k] = char(s[k].unicode());
  double d = 0;
  const auto r = std::from_chars(buf, buf + s.size(), d);
  return r.ec == std::errc() && r.ptr == buf + s.size() ? d : s.toDouble();
}
}  // namespace

SentenciaTraducida Dialecto::Traduce(const SentenciaLote& s, int nivelTransaccion) const {
  if (!s.tokens) return Traduce(s.texto, nivelTransaccion);
  if (s.tokens->tomados) return Traduce(s.texto, nivelTransaccion);
  s.tokens->tomados = true;
  tokensDados = &s.tokens->toks;
  return Traduce(s.texto, nivelTransaccion);
}

namespace {
// A template with one statement's literals: the text with them spliced in, and the marked text with
// their values.
SentenciaTraducida Instancia(const Dialecto::Plantillas::Plantilla& p, const std::vector<const Tok*>& literales) {
  SentenciaTraducida r = p.base;
  const bool marcas = !p.conMarcas.isEmpty();
  QString sql = marcas ? QString() : p.piezas[0];
  r.literales.reserve(qsizetype(p.huecos.size()));
  for (size_t k = 0; k < p.huecos.size(); ++k) {
    const Tok& t = *literales[size_t(p.huecos[k])];
    SentenciaTraducida::Literal v;
    if (t.t == Tok::Numero) {
      if (!marcas) sql += t.s;
      bool ok = false;
      if (!t.s.contains(u'.') && !t.s.contains(u'e') && !t.s.contains(u'E')) {
        v.entero = t.s.toLongLong(&ok);
        v.tipo = SentenciaTraducida::Literal::Entero;
      }
      if (!ok) {
        v.real = Real(t.s);
        v.tipo = SentenciaTraducida::Literal::Real;
      }
    } else {
      const auto accion = p.acciones.constFind(p.huecos[k]);
      QString valor = t.s;
      bool nulo = false;
      if (accion != p.acciones.constEnd()) {
        if (EsFecha(*accion))
          valor = TextoFecha(valor, *accion, &nulo);
        else
          ExigeLargo(valor, *accion);
      }
      if (nulo) {
        if (!marcas) sql += QStringLiteral("NULL");
        v.tipo = SentenciaTraducida::Literal::Nulo;
      } else {
        v.tipo = SentenciaTraducida::Literal::Texto;
        v.texto = QString(valor.constData(), valor.size());  // owned: the statement text may go first
        if (!marcas) sql += u'\'' + valor.replace(u'\'', QStringLiteral("''")) + u'\'';
      }
    }
    r.literales.append(v);
    if (!marcas) sql += p.piezas[int(k) + 1];
  }
  // With markers the text is the marked one (the literals travel bound).
  r.sql = marcas ? p.conMarcas : sql;
  r.sqlConMarcas = p.conMarcas;
  if (r.sqlConMarcas.isEmpty()) r.literales.clear();
  return r;
}
}  // namespace

namespace {
bool MismoToken(const Tok& a, const Tok& b) {
  if (a.t != b.t) return false;
  if (a.t == Tok::Ident || a.t == Tok::Cita)
    return a.s.compare(b.s, Qt::CaseInsensitive) == 0 ||
           Dialecto::SinAcentos(a.s).compare(Dialecto::SinAcentos(b.s), Qt::CaseInsensitive) == 0;
  return a.s == b.s;
}

// Index of the first token at depth 0 in [a, b) that is the word p, or b.
size_t PalabraEnNivel(const std::vector<Tok>& toks, size_t a, size_t b, const char* p) {
  int prof = 0;
  for (size_t i = a; i < b; ++i) {
    if (toks[i].t == Tok::PA)
      ++prof;
    else if (toks[i].t == Tok::PC)
      --prof;
    else if (prof == 0 && EsPalabra(toks[i], p))
      return i;
  }
  return b;
}

// The table a FROM or UPDATE names: the last name of "[db.][dbo.]name", hints after it allowed
// ("with(nolock)", "(nolock)"), nothing else (no alias, no join). Empty when it is not that simple.
QString TablaSimple(const std::vector<Tok>& toks, size_t a, size_t b) {
  QString nombre;
  size_t i = a;
  while (i < b && (toks[i].t == Tok::Ident || toks[i].t == Tok::Cita)) {
    if (toks[i].t == Tok::Ident && Reservadas().contains(toks[i].s.toUpper())) break;
    nombre = toks[i].s;
    ++i;
    if (i < b && toks[i].t == Tok::Punto)
      ++i;
    else
      break;
  }
  if (nombre.isEmpty()) return QString();
  if (i < b && EsPalabra(toks[i], "WITH")) ++i;
  if (i < b && toks[i].t == Tok::PA) {
    int prof = 0;
    for (; i < b; ++i) {
      if (toks[i].t == Tok::PA)
        ++prof;
      else if (toks[i].t == Tok::PC && --prof == 0)
        break;
      else if (toks[i].t != Tok::Ident && toks[i].t != Tok::Coma)
        return QString();
    }
    ++i;
  }
  return i == b ? Dialecto::SinAcentos(nombre).toUpper() : QString();
}

// The upsert form of an IF (see SentenciaTraducida::actualizaPrimero): [c0, c1) the condition's
// tokens, [u0, u1) the branch that must be "UPDATE t SET ... WHERE w" with the condition's table and
// WHERE.
bool EsActualizacionDeCondicion(const std::vector<Tok>& toks, size_t c0, size_t c1, size_t u0, size_t u1) {
  // EXISTS ( SELECT ... FROM t WHERE w )
  if (c1 - c0 < 6 || !EsPalabra(toks[c0], "EXISTS") || toks[c0 + 1].t != Tok::PA || toks[c1 - 1].t != Tok::PC)
    return false;
  int prof = 0;
  for (size_t i = c0 + 1; i < c1; ++i) {
    if (toks[i].t == Tok::PA) ++prof;
    if (toks[i].t == Tok::PC && --prof == 0 && i != c1 - 1) return false;  // EXISTS (...) AND ...
  }
  const size_t s0 = c0 + 2, s1 = c1 - 1;
  if (!EsPalabra(toks[s0], "SELECT")) return false;
  const size_t from = PalabraEnNivel(toks, s0, s1, "FROM");
  const size_t where = PalabraEnNivel(toks, from, s1, "WHERE");
  if (from == s1 || where == s1 || where + 1 == s1) return false;
  for (const char* p : {"GROUP", "HAVING", "ORDER", "UNION", "EXCEPT", "INTERSECT", "JOIN"})
    if (PalabraEnNivel(toks, from, s1, p) != s1) return false;
  const QString tabla = TablaSimple(toks, from + 1, where);
  if (tabla.isEmpty()) return false;
  // UPDATE t SET ... WHERE w
  if (u1 - u0 < 4 || !EsPalabra(toks[u0], "UPDATE")) return false;
  const size_t set = PalabraEnNivel(toks, u0, u1, "SET");
  if (set == u1 || TablaSimple(toks, u0 + 1, set) != tabla) return false;
  for (const char* p : {"FROM", "ORDER", "UNION", "OUTPUT"})
    if (PalabraEnNivel(toks, set, u1, p) != u1) return false;
  const size_t uw = PalabraEnNivel(toks, set, u1, "WHERE");
  if (uw == u1 || u1 - uw != s1 - where) return false;
  for (size_t k = 1; k < s1 - where; ++k)
    if (!MismoToken(toks[where + k], toks[uw + k])) return false;
  for (size_t k = where + 1; k < s1; ++k)
    if (toks[k].t == Tok::Param || toks[k].t == Tok::Var || toks[k].t == Tok::Global) return false;
  return true;
}
}  // namespace

SentenciaTraducida Dialecto::Traduce(const QString& sentencia, int nivelTransaccion) const {
  SentenciaTraducida r;
  try {
    std::vector<Tok> toks;
    if (tokensDados) {
      toks = std::move(*tokensDados);  // already read by the batch splitter
      tokensDados = nullptr;
    } else {
      toks = Tokeniza(sentencia);
    }
    while (!toks.empty() && toks.back().t == Tok::PuntoComa) toks.pop_back();
    for (const Tok& t : toks)
      if (t.t == Tok::PuntoComa) Rechaza(QStringLiteral("varias sentencias en una"));
    if (toks.empty()) {
      r.clase = ClaseSentencia::NadaQueHacer;
      return r;
    }
    const QString cab = Mayus(toks[0]);
    auto palabra = [&](size_t i, const char* p) { return i < toks.size() && EsPalabra(toks[i], p); };
    if (cab == QLatin1String("BEGIN") || cab == QLatin1String("COMMIT") || cab == QLatin1String("ROLLBACK")) {
      size_t i = 1;
      if (cab == QLatin1String("BEGIN") && palabra(i, "DISTRIBUTED")) ++i;
      const bool tran = palabra(i, "TRAN") || palabra(i, "TRANSACTION") || palabra(i, "WORK");
      if (cab == QLatin1String("BEGIN") && !tran) Rechaza(QStringLiteral("bloque BEGIN ... END fuera de un IF"));
      if (tran) ++i;
      if (i < toks.size() && (toks[i].t == Tok::Ident || toks[i].t == Tok::Cita)) ++i;  // transaction name
      if (i != toks.size()) Rechaza(cab + QStringLiteral(" con opciones"));
      r.clase = cab == QLatin1String("BEGIN")    ? ClaseSentencia::Begin
                : cab == QLatin1String("COMMIT") ? ClaseSentencia::Commit
                                                 : ClaseSentencia::Rollback;
      return r;
    }
    if (cab == QLatin1String("SET")) {
      static const QSet<QString> opciones{"NOCOUNT",           "ANSI_NULLS",         "ANSI_PADDING",
                                          "ANSI_WARNINGS",     "ARITHABORT",         "CONCAT_NULL_YIELDS_NULL",
                                          "QUOTED_IDENTIFIER", "NUMERIC_ROUNDABORT", "XACT_ABORT",
                                          "DATEFORMAT",        "LANGUAGE",           "LOCK_TIMEOUT",
                                          "TRANSACTION",       "ANSI_NULL_DFLT_ON",  "IMPLICIT_TRANSACTIONS",
                                          "DEADLOCK_PRIORITY", "TEXTSIZE",           "DATEFIRST",
                                          "ROWCOUNT"};
      if (toks.size() >= 2 && toks[1].t == Tok::Ident && opciones.contains(toks[1].s.toUpper())) {
        const QString op = toks[1].s.toUpper();
        if (op == QLatin1String("IMPLICIT_TRANSACTIONS") && palabra(2, "ON"))
          Rechaza(QStringLiteral("SET IMPLICIT_TRANSACTIONS ON"));
        if (op == QLatin1String("ROWCOUNT") && !(toks.size() == 3 && toks[2].s == u'0'))
          Rechaza(QStringLiteral("SET ROWCOUNT"));
        if (op == QLatin1String("DATEFORMAT") && !(toks.size() == 3 && toks[2].s.toUpper() == QLatin1String("DMY")))
          Rechaza(QStringLiteral("SET DATEFORMAT distinto de dmy"));
        r.clase = ClaseSentencia::NadaQueHacer;
        return r;
      }
      Rechaza(QStringLiteral("SET ") + (toks.size() > 1 ? toks[1].s : QString()));
    }
    if (cab == QLatin1String("USE") || cab == QLatin1String("PRINT")) {
      r.clase = ClaseSentencia::NadaQueHacer;
      return r;
    }
    if (cab == QLatin1String("DECLARE") || cab == QLatin1String("WHILE") || cab == QLatin1String("SAVE") ||
        cab == QLatin1String("GRANT") || cab == QLatin1String("REVOKE") || cab == QLatin1String("RETURN"))
      Rechaza(cab);
    if (cab == QLatin1String("EXEC") || cab == QLatin1String("EXECUTE")) {
      // Stored procedures the program calls, emulated.
      size_t i = 1;
      if (i < toks.size() && EsPalabra(toks[i], "dbo") && i + 1 < toks.size() && toks[i + 1].t == Tok::Punto) i += 2;
      if (i < toks.size() && toks[i].s.compare(QLatin1String("sp1_getCfg"), Qt::CaseInsensitive) == 0) {
        ++i;
        if (i + 1 < toks.size() && toks[i].t == Tok::Var && toks[i + 1].s == u'=') i += 2;
        if (i + 1 != toks.size() || toks[i].t != Tok::Cadena) Rechaza(QStringLiteral("sp1_getCfg sin su clave"));
        QString clave = toks[i].s;
        r.sql = QStringLiteral("SELECT Valor, ValorAux FROM TA_CONFIGURACION WHERE Clave = '%1' COLLATE CI_TB")
                    .arg(clave.replace(u'\'', QStringLiteral("''")));
        r.devuelveFilas = true;
        return r;
      }
      Rechaza(QStringLiteral("el procedimiento ") + (i < toks.size() ? toks[i].s : QString()));
    }
    if (cab == QLatin1String("IF")) {
      // IF <condition> <statement> [ELSE <statement>]
      int prof = 0, casos = 0;
      size_t cuerpo = 0;
      for (size_t i = 1; i < toks.size(); ++i) {
        if (toks[i].t == Tok::PA) ++prof;
        if (toks[i].t == Tok::PC) --prof;
        if (prof == 0 && EsPalabra(toks[i], "CASE"))
          ++casos;
        else if (prof == 0 && casos > 0 && EsPalabra(toks[i], "END"))
          --casos;
        else if (prof == 0 && casos == 0 && toks[i].t == Tok::Ident && EsInicioSentencia(toks[i].s.toUpper()) &&
                 !EsPalabra(toks[i], "END")) {
          cuerpo = i;
          break;
        }
      }
      if (cuerpo <= 1) Rechaza(QStringLiteral("IF sin sentencia"));
      // The ELSE at depth 0 and outside BEGIN/END.
      size_t sino = 0;
      prof = 0;
      casos = 0;
      int bloque = 0;
      for (size_t i = cuerpo; i < toks.size(); ++i) {
        if (toks[i].t == Tok::PA) ++prof;
        if (toks[i].t == Tok::PC) --prof;
        if (prof) continue;
        if (EsPalabra(toks[i], "CASE"))
          ++casos;
        else if (casos > 0 && EsPalabra(toks[i], "END"))
          --casos;
        else if (casos > 0)
          continue;
        else if (EsPalabra(toks[i], "BEGIN") &&
                 !(i + 1 < toks.size() && (EsPalabra(toks[i + 1], "TRAN") || EsPalabra(toks[i + 1], "TRANSACTION"))))
          ++bloque;
        else if (EsPalabra(toks[i], "END") && bloque > 0)
          --bloque;
        else if (bloque == 0 && EsPalabra(toks[i], "ELSE")) {
          sino = i;
          break;
        }
      }
      auto texto = [&](size_t a, size_t b) {  // source text of tokens [a, b)
        if (a >= b) return QString();
        QString s = sentencia.mid(toks[a].pos, toks[b - 1].fin - toks[a].pos).trimmed();
        // BEGIN ... END around the statements: the inner batch.
        if (s.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive) &&
            s.endsWith(QLatin1String("END"), Qt::CaseInsensitive) && EsPalabra(toks[a], "BEGIN"))
          s = s.mid(5, s.size() - 8).trimmed();
        return s;
      };
      const QString condicion = sentencia.mid(toks[1].pos, toks[cuerpo - 1].fin - toks[1].pos);
      const QString consulta = QStringLiteral("SELECT CASE WHEN ") + condicion + QStringLiteral(" THEN 1 ELSE 0 END");
      // The upsert form: the UPDATE runs first and the other branch only when it touched no row.
      const size_t fin = toks.size();
      const bool no = EsPalabra(toks[1], "NOT");
      const size_t c0 = no ? 2 : 1;
      if (esquema_ && !(sino && sino + 1 >= fin) && c0 < cuerpo) {
        const size_t u0 = no ? (sino ? sino + 1 : fin) : cuerpo;
        const size_t u1 = no ? fin : (sino ? sino : fin);
        if (u0 < u1 && EsActualizacionDeCondicion(toks, c0, cuerpo, u0, u1)) {
          r.clase = ClaseSentencia::Si;
          r.actualizaPrimero = true;
          r.condicion = consulta;
          r.cuerpo = texto(u0, u1);
          r.cuerpoSino = no ? texto(cuerpo, sino) : (sino ? texto(sino + 1, fin) : QString());
          return r;
        }
      }
      SentenciaTraducida c = Traduce(consulta, nivelTransaccion);
      if (c.errorNativo) return c;
      r.clase = ClaseSentencia::Si;
      r.sql = c.sql;
      r.sqlConMarcas = c.sqlConMarcas;
      r.literales = c.literales;
      r.cuerpo = texto(cuerpo, sino ? sino : toks.size());
      if (sino) r.cuerpoSino = texto(sino + 1, toks.size());
      return r;
    }
    if (cab == QLatin1String("TRUNCATE")) {
      if (!(palabra(1, "TABLE") && toks.size() == 3)) Rechaza(QStringLiteral("TRUNCATE"));
      toks.erase(toks.begin() + 1);
      toks[0].s = QStringLiteral("DELETE FROM");
      toks[0].t = Tok::Crudo;
    }

    // A statement of a shape already translated: its template with these literals.
    bool cacheable = esquema_ != nullptr && !sentencia.contains(QChar(kHueco));
    for (const Tok& t : toks) cacheable = cacheable && t.t != Tok::Global;
    // Numbers in ORDER BY / GROUP BY lists are column positions: they stay part of the shape.
    for (size_t k = 0; k < toks.size(); ++k) {
      if (toks[k].t != Tok::Numero || k == 0) continue;
      size_t j = k - 1;
      while (j > 0 &&
             (toks[j].t == Tok::Coma || toks[j].t == Tok::Numero || toks[j].t == Tok::Cita || toks[j].t == Tok::Punto ||
              (toks[j].t == Tok::Ident && !EsPalabra(toks[j], "BY") && !Reservadas().contains(toks[j].s.toUpper())) ||
              EsPalabra(toks[j], "ASC") || EsPalabra(toks[j], "DESC")))
        --j;
      if (EsPalabra(toks[j], "BY")) toks[k].lit = -1;
    }
    int ordinal = 0;
    for (Tok& t : toks)
      if (t.lit >= 0) t.lit = ordinal++;
    std::vector<const Tok*> literales;
    for (const Tok& t : toks)
      if (t.lit >= 0) literales.push_back(&t);
    QString forma;
    if (cacheable) {
      forma = Forma(toks);
      auto it = plantillas_->porForma.constFind(forma);
      if (it != plantillas_->porForma.constEnd()) {
        bool igual = true;
        for (auto c = it->consumidos.constBegin(); igual && c != it->consumidos.constEnd(); ++c)
          igual = c.key() < int(literales.size()) && literales[size_t(c.key())]->s == c.value();
        if (igual) return Instancia(*it, literales);
      }
    }

    size_t i = 0;
    std::vector<Nodo> arbol = Arbol(toks, i, false);
    Contexto cx;
    cx.esquema = esquema_;
    cx.nivel = nivelTransaccion;
    Pase1(arbol, cx);
    if (!arbol.empty() && EsPalabra(arbol[0].tok, "DELETE")) {
      if (arbol.size() > 1 && EsPalabra(arbol[1].tok, "TOP")) Rechaza(QStringLiteral("DELETE TOP"));
      if (arbol.size() > 1 && !EsPalabra(arbol[1].tok, "FROM"))
        arbol.insert(arbol.begin() + 1, Crudo(QStringLiteral("FROM")));
      int froms = 0;
      for (const Nodo& n : arbol) froms += EsPalabra(n.tok, "FROM") ? 1 : 0;
      if (froms > 1) Rechaza(QStringLiteral("DELETE con FROM adicional"));
    }
    if (!arbol.empty() && EsPalabra(arbol[0].tok, "UPDATE") && arbol.size() > 1 && EsPalabra(arbol[1].tok, "TOP"))
      Rechaza(QStringLiteral("UPDATE TOP"));
    if (!arbol.empty() && EsPalabra(arbol[0].tok, "INSERT") && arbol.size() > 1 && EsPalabra(arbol[1].tok, "TOP"))
      Rechaza(QStringLiteral("INSERT TOP"));
    for (size_t k = 1; k + 1 < arbol.size(); ++k)
      if (EsPalabra(arbol[0].tok, "SELECT") && EsPalabra(arbol[k].tok, "INTO"))
        Rechaza(QStringLiteral("SELECT ... INTO"));
    RecogeTablas(arbol, cx);
    contextoActual = &cx;
    struct Restaura {
      ~Restaura() { contextoActual = nullptr; }
    } restaura;
    Pase2(arbol, cx, true);
    r.parametros = cx.parametros;
    r.columnasImporte = cx.columnasImporte;
    r.sql = Texto(arbol);
    r.devuelveFilas = !arbol.empty() && EsPalabra(arbol[0].tok, "SELECT");
    if (cacheable) {
      Plantillas::Plantilla p;
      QString conHuecos;
      Serializa(arbol, conHuecos, &p.huecos);
      p.piezas = conHuecos.trimmed().split(QChar(kHueco));
      QSet<int> usados(p.huecos.begin(), p.huecos.end());
      for (const Tok* t : literales)
        if (!usados.contains(t->lit)) p.consumidos.insert(t->lit, QString(t->s.constData(), t->s.size()));
      p.acciones = cx.acciones;
      p.base = r;
      if (p.piezas.size() == qsizetype(p.huecos.size()) + 1) {
        const QString cab0 = arbol.empty() ? QString() : Mayus(arbol[0].tok);
        bool marcas = cab0 == QLatin1String("SELECT") || cab0 == QLatin1String("INSERT") ||
                      cab0 == QLatin1String("UPDATE") || cab0 == QLatin1String("DELETE");
        for (const Tok& t : toks) marcas = marcas && t.t != Tok::Param;
        if (marcas && !p.huecos.empty()) {
          p.conMarcas = p.piezas[0];
          for (qsizetype k = 1; k < p.piezas.size(); ++k) p.conMarcas += u'?' + QString::number(k) + p.piezas[k];
        }
        if (plantillas_->porForma.size() > 4000) plantillas_->porForma.clear();
        plantillas_->porForma.insert(forma, p);
        return Instancia(p, literales);
      }
    }
  } catch (const ErrorTraduccion& e) {
    r.errorNativo = e.nativo;
    r.errorTexto = e.texto;
    if (e.nativo == ErrorNativo::SentenciaNoAdmitida)
      r.errorTexto += QStringLiteral(". Sentencia: ") + sentencia.trimmed();
    r.detieneLote = e.detiene;
  }
  return r;
}
