// The translator's second stage: the statement as a tree of parenthesised groups, rewritten pass by pass
// into what the embedded database runs (functions, conversions, dates, lengths, TOP, exact amounts).
#include "platform/db/dialecto.h"
#include "platform/db/dialecto_p.h"

#include "platform/db/errordb.h"
#include "platform/db/funcionessqlite.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <optional>
#include <vector>

namespace dialecto_interno {

// ---------------------------------------------------------------------------------------------
// Node tree: a token, or a parenthesised group of nodes
// ---------------------------------------------------------------------------------------------

Nodo Crudo(const QString& s, bool esp) {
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

std::vector<Nodo> Arbol(const std::vector<Tok>& toks, size_t& i, bool dentro, int profundidad) {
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

void Serializa(const std::vector<Nodo>& seq, QString& out, std::vector<int>* huecos) {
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

// The date part of DATEADD/DATEDIFF/DATEPART (a keyword, not a column): its full name as a text.
// The week and weekday of DATEPART depend on the server's SET DATEFIRST (the login's language), which
// this database does not know: refused rather than guessed.
void ParteDeFecha(const QString& funcion, std::vector<Nodo>& args) {
  static const QHash<QString, QString> partes{
      {"YEAR", "year"},    {"YY", "year"},       {"YYYY", "year"}, {"QUARTER", "quarter"}, {"QQ", "quarter"},
      {"Q", "quarter"},    {"MONTH", "month"},   {"MM", "month"},  {"M", "month"},         {"DAYOFYEAR", "dayofyear"},
      {"DY", "dayofyear"}, {"Y", "dayofyear"},   {"DAY", "day"},   {"DD", "day"},          {"D", "day"},
      {"WEEK", "week"},    {"WK", "week"},       {"WW", "week"},   {"WEEKDAY", "weekday"}, {"DW", "weekday"},
      {"W", "weekday"},    {"HOUR", "hour"},     {"HH", "hour"},   {"MINUTE", "minute"},   {"MI", "minute"},
      {"N", "minute"},     {"SECOND", "second"}, {"SS", "second"}, {"S", "second"}};
  if (args.empty() || args[0].grupo || (args[0].tok.t != Tok::Ident && args[0].tok.t != Tok::Cita))
    throw ErrorTraduccion{ErrorNativo::Sintaxis, QStringLiteral("Incorrect syntax near '%1'.").arg(funcion), true};
  const QString escrita = args[0].tok.s;
  const QString parte = partes.value(escrita.toUpper());
  const QString opcion = funcion.toLower();
  if (parte.isEmpty())
    throw ErrorTraduccion{155, QStringLiteral("'%1' is not a recognized %2 option.").arg(escrita, opcion), true};
  if ((parte == QLatin1String("week") || parte == QLatin1String("weekday")) && funcion == QLatin1String("DATEPART"))
    Rechaza(QStringLiteral("DATEPART(%1, ...) depende de SET DATEFIRST del servidor").arg(escrita));
  const bool esp = args[0].tok.esp;
  args[0] = Crudo(u'\'' + parte + u'\'');
  args[0].tok.esp = esp;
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
    if (t.t == Tok::Ident && i + 1 < seq.size() && seq[i + 1].grupo &&
        (m == QLatin1String("DATEADD") || m == QLatin1String("DATEDIFF") || m == QLatin1String("DATEPART")))
      ParteDeFecha(m, seq[i + 1].hijos);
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

// UPDATE x SET ... FROM t1 [AS] a1 [INNER] JOIN t2 [AS] a2 ON c2 ... [WHERE w], x naming one of the FROM
// tables by name or alias, becomes SQLite's UPDATE t AS a SET ... FROM <the other tables> WHERE <every ON
// condition> AND (w): the same rows, the inner joins being conditions. An outer join has no such form and
// is refused.
// A keyword node the later passes recognise as one.
Nodo Palabra(const QString& s) {
  Nodo n;
  n.tok = Tok{Tok::Ident, s, true};
  return n;
}

void ReescribeUpdateFrom(std::vector<Nodo>& seq) {
  if (seq.size() < 4 || !EsPalabra(seq[0].tok, "UPDATE") || !EsNombre(seq[1])) return;
  size_t desde = 0, donde = seq.size();
  for (size_t i = 2; i < seq.size(); ++i) {
    if (seq[i].grupo) continue;
    if (!desde && EsPalabra(seq[i].tok, "FROM")) desde = i;
    if (desde && EsPalabra(seq[i].tok, "WHERE")) {
      donde = i;
      break;
    }
  }
  if (!desde) return;
  struct Item {
    std::vector<Nodo> tabla;  // name [AS] alias
    std::vector<Nodo> on;
    QString nombre, alias;
  };
  std::vector<Item> items(1);
  bool enOn = false;
  for (size_t i = desde + 1; i < donde; ++i) {
    const Nodo& n = seq[i];
    const bool coma = !n.grupo && n.tok.t == Tok::Coma;
    if (EsPalabra(n.tok, "LEFT") || EsPalabra(n.tok, "RIGHT") || EsPalabra(n.tok, "FULL") || EsPalabra(n.tok, "OUTER"))
      Rechaza(QStringLiteral("UPDATE ... FROM con una unión externa (LEFT/RIGHT/FULL JOIN)"));
    if (coma || EsPalabra(n.tok, "JOIN")) {
      items.emplace_back();
      enOn = false;
      continue;
    }
    if (EsPalabra(n.tok, "INNER") || EsPalabra(n.tok, "CROSS")) continue;
    if (EsPalabra(n.tok, "ON")) {
      enOn = true;
      continue;
    }
    (enOn ? items.back().on : items.back().tabla).push_back(n);
  }
  for (Item& it : items) {
    if (it.tabla.empty() || !EsNombre(it.tabla[0])) Rechaza(QStringLiteral("UPDATE ... FROM con una tabla derivada"));
    it.nombre = NombreDe(it.tabla[0]).toUpper();
    const Nodo& ultimo = it.tabla.back();
    if (it.tabla.size() > 1 && EsNombre(ultimo)) it.alias = NombreDe(ultimo).toUpper();
  }
  const QString objetivo = NombreDe(seq[1]).toUpper();
  size_t k = items.size();
  for (size_t j = 0; j < items.size() && k == items.size(); ++j)
    if (items[j].alias == objetivo || (items[j].alias.isEmpty() && items[j].nombre == objetivo)) k = j;
  std::vector<Nodo> r{seq[0]};
  if (k < items.size()) {
    Nodo nombre = items[k].tabla[0];
    nombre.tok.esp = true;
    r.push_back(nombre);
    if (!items[k].alias.isEmpty()) {
      r.push_back(Palabra(QStringLiteral("AS")));
      r.push_back(items[k].tabla.back());
      r.back().tok.esp = true;
    }
  } else {
    r.push_back(seq[1]);
  }
  // SET: the target's qualifier goes from each assigned column (SQLite names them bare).
  for (size_t i = 2; i < desde; ++i) {
    const bool inicio = i == 3 || (!seq[i - 1].grupo && seq[i - 1].tok.t == Tok::Coma);
    if (inicio && i + 3 < desde && EsNombre(seq[i]) && !seq[i + 1].grupo && seq[i + 1].tok.t == Tok::Punto &&
        EsNombre(seq[i + 2]) && !seq[i + 3].grupo && seq[i + 3].tok.s == u'=') {
      Nodo col = seq[i + 2];
      col.tok.esp = seq[i].tok.esp;
      r.push_back(col);
      i += 2;
      continue;
    }
    r.push_back(seq[i]);
  }
  std::vector<Nodo> condiciones;
  bool hayOtras = false;
  for (size_t j = 0; j < items.size(); ++j) {
    if (!items[j].on.empty()) {
      if (!condiciones.empty()) condiciones.push_back(Palabra(QStringLiteral("AND")));
      Nodo g = Grupo(items[j].on);
      condiciones.push_back(g);
    }
    if (j == k) continue;
    if (hayOtras) {
      Nodo coma;
      coma.tok = Tok{Tok::Coma, QStringLiteral(","), false};
      r.push_back(coma);
    } else {
      r.push_back(Palabra(QStringLiteral("FROM")));
    }
    hayOtras = true;
    for (Nodo n : items[j].tabla) r.push_back(n);
  }
  if (donde < seq.size()) {
    std::vector<Nodo> w(seq.begin() + long(donde) + 1, seq.end());
    if (!condiciones.empty()) condiciones.push_back(Palabra(QStringLiteral("AND")));
    condiciones.push_back(Grupo(std::move(w)));
  }
  if (!condiciones.empty()) {
    r.push_back(Palabra(QStringLiteral("WHERE")));
    r.insert(r.end(), condiciones.begin(), condiciones.end());
  }
  seq = std::move(r);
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
    if (e > 0 && !seq[size_t(e - 1)].grupo && seq[size_t(e - 1)].tok.t == Tok::Crudo && !n.tok.esp)
      return e - 1;  // a call the rewrites wrote (CAST, substr, pc_texto ...)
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

// "a / b" and "a % b": the divisor goes through pc_divisor, which stops the statement with 8134 when it is
// zero (SQLite gives NULL). The operator stays where it is, so precedence and the exact aggregates'
// reading of the expression do not change.
void ReescribeDivisiones(std::vector<Nodo>& seq) {
  for (long i = 1; i + 1 < long(seq.size()); ++i) {
    const Nodo& op = seq[size_t(i)];
    if (op.grupo || op.tok.t != Tok::Op || (op.tok.s != u'/' && op.tok.s != u'%') || !OperandoAntes(seq, i)) continue;
    const long fin = PrimarioAdelante(seq, i + 1);
    if (fin < 0) continue;
    std::vector<Nodo> divisor(seq.begin() + i + 1, seq.begin() + fin + 1);
    Nodo g = Grupo(std::move(divisor));
    g.tok.esp = false;
    seq.erase(seq.begin() + i + 1, seq.begin() + fin + 1);
    seq.insert(seq.begin() + i + 1, {Crudo(QStringLiteral("pc_divisor")), g});
    i += 2;
  }
}

// f(a, b) as nodes.
std::vector<Nodo> Llamada2(const QString& f, std::vector<Nodo> a, const std::vector<Nodo>& b) {
  Nodo coma;
  coma.tok = Tok{Tok::Coma, QStringLiteral(","), false};
  a.push_back(coma);
  for (Nodo n : b) a.push_back(n);
  Nodo g = Grupo(std::move(a));
  g.tok.esp = false;
  return {Crudo(f), g};
}

// A term of factors joined by "*" and "/" folded from the left into pc_producto and pc_cociente; a term
// with another operator (%, bit operators) stays as written. A product or quotient the server computes as
// money (money with money or with a whole number) keeps four decimals, as money does.
std::vector<Nodo> Factores(const std::vector<Nodo>& termino, const Contexto& cx) {
  std::vector<std::vector<Nodo>> factores(1);
  std::vector<QChar> ops;
  for (size_t k = 0; k < termino.size(); ++k) {
    const Nodo& n = termino[k];
    if (k > 0 && !factores.back().empty() && EsOperadorMultiplicativo(n)) {
      if (n.tok.s != u'*' && n.tok.s != u'/') return termino;
      ops.push_back(n.tok.s[0]);
      factores.emplace_back();
      continue;
    }
    factores.back().push_back(n);
  }
  if (ops.empty()) return termino;
  std::vector<Nodo> acc = factores[0];
  for (size_t k = 0; k < ops.size(); ++k) {
    std::vector<Nodo> f = factores[k + 1];
    // pc_cociente stops a division by zero itself: the divisor's own check goes.
    if (ops[k] == u'/' && f.size() == 2 && !f[0].grupo && f[0].tok.s == QLatin1String("pc_divisor") && f[1].grupo)
      f = f[1].hijos;
    const bool dinero = OperacionDeDinero(acc, f, cx);
    acc = Llamada2(ops[k] == u'*' ? QStringLiteral("pc_producto") : QStringLiteral("pc_cociente"), acc, f);
    if (dinero) acc = ComoDinero(std::move(acc));
  }
  return acc;
}

// Rewrites the arithmetic at this level into functions of the server's rules, known only when the row is
// read: "+" into pc_suma (text joins text, numbers add), "-" into pc_resta, "*" and "/" into pc_producto
// and pc_cociente (integer overflow stops the statement with 8115; decimals exact at the server's scale).
void ReescribeSumas(std::vector<Nodo>& seq, const Contexto& cx) {
  for (long i = 0; i < long(seq.size()); ++i) {
    const Nodo& op = seq[size_t(i)];
    const bool aritmetico = !op.grupo && op.tok.t == Tok::Op &&
                            (op.tok.s == u'+' || op.tok.s == u'-' || op.tok.s == u'*' || op.tok.s == u'/');
    if (!aritmetico || !OperandoAntes(seq, i)) continue;
    // "TOP 5 *": the count and the star of the column list, no product.
    if (op.tok.s == u'*') {
      const long p = PrimarioAtras(seq, i - 1);
      if (p > 0 && !seq[size_t(p - 1)].grupo && EsPalabra(seq[size_t(p - 1)].tok, "TOP")) continue;
    }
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
      if (p < 0) Rechaza(QStringLiteral("expresión incompleta tras '%1'").arg(seq[size_t(e)].tok.s));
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
    std::vector<Nodo> acc = Factores(terminos[0], cx);
    for (size_t k = 0; k < ops.size(); ++k)
      acc = Llamada2(ops[k] == u'+' ? QStringLiteral("pc_suma") : QStringLiteral("pc_resta"), acc,
                     Factores(terminos[k + 1], cx));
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

std::vector<Nodo> Conversion(const std::vector<Nodo>& expr, const std::vector<Nodo>& tipo, const QString& estilo,
                             const TipoColumnaDialecto& origen) {
  int largo, escala;
  QString base;
  TipoTexto(tipo, &largo, &escala, &base);
  auto texto = [](const QString& s) { return Crudo(u'\'' + s + u'\''); };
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
  // Numbers: a text that is no number stops the statement (245 for integers, 8114 for the others), as
  // the server does; SQLite's CAST would give 0.
  if (base == QLatin1String("DECIMAL") || base == QLatin1String("NUMERIC")) {
    std::vector<Nodo> c = lista(expr, QStringLiteral("'numeric'"));
    return llamada(QStringLiteral("ROUND"), lista(llamada(QStringLiteral("pc_numero"), c), QString::number(escala)));
  }
  if (base == QLatin1String("MONEY") || base == QLatin1String("SMALLMONEY")) {
    std::vector<Nodo> c = lista(expr, QStringLiteral("'money'"));
    return llamada(QStringLiteral("ROUND"), lista(llamada(QStringLiteral("pc_numero"), c), QStringLiteral("4")));
  }
  if (base == QLatin1String("INT") || base == QLatin1String("INTEGER") || base == QLatin1String("SMALLINT") ||
      base == QLatin1String("BIGINT") || base == QLatin1String("TINYINT")) {
    const QString nombre = base == QLatin1String("INTEGER") ? QStringLiteral("int") : base.toLower();
    std::vector<Nodo> c = expr;
    c = lista(c, QString());
    c.back() = texto(nombre);
    return llamada(QStringLiteral("pc_entero"), c);
  }
  if (base == QLatin1String("FLOAT") || base == QLatin1String("REAL")) {
    return llamada(QStringLiteral("pc_numero"), lista(expr, QStringLiteral("'float'")));
  }
  if (base == QLatin1String("BIT")) return llamada(QStringLiteral("pc_bit"), expr);
  if (base == QLatin1String("VARCHAR") || base == QLatin1String("NVARCHAR") || base == QLatin1String("CHAR") ||
      base == QLatin1String("NCHAR")) {
    const int n = largo < 0 ? 30 : largo;
    // An amount keeps its scale as text (DECIMAL(19,4): 1005.5000; MONEY: two decimals).
    const int decimales = origen.clase != TipoColumnaDialecto::Numero || !origen.importe ? -1
                          : origen.dinero                                                ? 2
                                                                                         : origen.escala;
    auto texto = llamada(QStringLiteral("pc_texto"),
                         decimales >= 0     ? lista(lista(expr, estilo.isEmpty() ? QStringLiteral("NULL") : estilo),
                                                    QString::number(decimales))
                         : estilo.isEmpty() ? expr
                                            : lista(expr, estilo));
    if (n == 0) return texto;
    return llamada(QStringLiteral("substr"), lista(lista(texto, QStringLiteral("1")), QString::number(n)));
  }
  const bool fechaHora =
      base == QLatin1String("DATETIME") || base == QLatin1String("SMALLDATETIME") || base == QLatin1String("DATETIME2");
  if (fechaHora || base == QLatin1String("DATE")) {
    // A literal text without a style is read as the server reads it into the type (DATEFORMAT dmy).
    std::vector<Nodo> valor = expr;
    if (estilo.isEmpty() && valor.size() == 1 && !valor[0].grupo && valor[0].tok.t == Tok::Cadena) {
      TipoColumnaDialecto destino;
      destino.clase = fechaHora ? TipoColumnaDialecto::FechaHora : TipoColumnaDialecto::Fecha;
      destino.pequenia = base == QLatin1String("SMALLDATETIME");
      destino.anioDiaMes = fechaHora && base != QLatin1String("DATETIME2");
      ConvierteFecha(valor[0], destino);
    }
    // The flag: 0 a day, 1 DATETIME or SMALLDATETIME, 2 DATETIME2 (a point in time either way; TipoDe reads it).
    auto args = lista(valor, !fechaHora                           ? QStringLiteral("0")
                             : base == QLatin1String("DATETIME2") ? QStringLiteral("2")
                                                                  : QStringLiteral("1"));
    // A text is read in the style's order of day, month and year; a date stays the date it is.
    const bool esFecha = origen.clase == TipoColumnaDialecto::Fecha || origen.clase == TipoColumnaDialecto::FechaHora;
    if (!estilo.isEmpty() && !esFecha) {
      static const QSet<QString> lectura{"0",   "100", "1",   "101", "3",  "103", "104",
                                         "105", "112", "120", "121", "23", "20"};
      if (!lectura.contains(estilo)) Rechaza(QStringLiteral("estilo de CONVERT %1 para leer una fecha").arg(estilo));
      args = lista(args, estilo);
    }
    return llamada(QStringLiteral("pc_fecha"), args);
  }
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

TipoColumnaDialecto TipoDe(const std::vector<Nodo>& seq, long ini, long fin, const Contexto& cx);

void ReescribeConversiones(std::vector<Nodo>& seq, const Contexto& cx) {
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
    auto r = Conversion(expr, tipo, estilo, TipoDe(expr, 0, long(expr.size()) - 1, cx));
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
    // DATETIME, which reads a dashed text by DATEFORMAT.
    TipoColumnaDialecto datetime{TipoColumnaDialecto::FechaHora, 0};
    datetime.anioDiaMes = true;
    if (f == QLatin1String("PC_GETDATE")) return datetime;
    if (f == QLatin1String("PC_DATEADD")) {
      auto partes = PartesPorComa(h);
      if (partes.size() == 3) {
        auto d = TipoDe(partes[2], 0, long(partes[2].size()) - 1, cx);
        const bool horas = !partes[0].empty() && (partes[0][0].tok.s == QLatin1String("'hour'") ||
                                                  partes[0][0].tok.s == QLatin1String("'minute'") ||
                                                  partes[0][0].tok.s == QLatin1String("'second'"));
        if ((d.clase == TipoColumnaDialecto::Fecha && !horas) || d.clase == TipoColumnaDialecto::FechaHora) return d;
      }
      return datetime;  // of a text: the server's datetime
    }
    // CONVERT/CAST to DATE or DATETIME, with or without CONVERT's style after the flag.
    if (f == QLatin1String("PC_FECHA") && (h.size() == 3 || h.size() == 5) && !h[2].grupo)
      return h[2].tok.s == u'1'   ? datetime
             : h[2].tok.s == u'2' ? TipoColumnaDialecto{TipoColumnaDialecto::FechaHora, 0}
                                  : TipoColumnaDialecto{TipoColumnaDialecto::Fecha, 0};
    if (f == QLatin1String("PC_SOLO_FECHA")) {
      auto dentro = TipoDe(h, 0, long(h.size()) - 1, cx);
      if (dentro.clase == TipoColumnaDialecto::Fecha || dentro.clase == TipoColumnaDialecto::FechaHora ||
          dentro.clase == TipoColumnaDialecto::Desconocida)
        return {TipoColumnaDialecto::Fecha, 0};
      return nada;
    }
    // What the conversions write: a sized text (CAST AS VARCHAR(n)), an integer, money; and money arithmetic.
    if (f == QLatin1String("SUBSTR") && a.tok.t == Tok::Crudo) {
      const auto partes = PartesPorComa(h);
      bool ok = false;
      const long largo = partes.size() == 3 && partes[2].size() == 1 && partes[2][0].tok.t == Tok::Crudo
                             ? partes[2][0].tok.s.toLong(&ok)
                             : 0;
      if (ok && largo > 0) return {TipoColumnaDialecto::Texto, largo};
    }
    if (f == QLatin1String("PC_ENTERO") && a.tok.t == Tok::Crudo) {
      TipoColumnaDialecto r{TipoColumnaDialecto::Numero, 0};
      r.entero = true;
      return r;
    }
    if (a.tok.t == Tok::Crudo && EsDinero(a.tok.s, h)) return TipoDinero();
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

// A date literal against a date column: to the column's ISO form, read as the server reads it under
// DATEFORMAT dmy (Dialecto::FechaDelServidor); an empty text is 1900-01-01; a text that is no date is
// refused with the server's number (241, 242).
QString TextoFecha(const QString& texto, const TipoColumnaDialecto& tipo) {
  long error = 0;
  QString mensaje;
  QString iso = Dialecto::FechaDelServidor(texto, tipo, &error, &mensaje);
  if (iso.isEmpty()) throw ErrorTraduccion{error, mensaje, false};
  if (tipo.clase == TipoColumnaDialecto::Fecha)
    iso = iso.left(10);
  else if (iso.size() == 10)
    iso += QStringLiteral(" 00:00:00");
  return iso;
}

// A literal is read once, by the first place that meets it, the innermost (ISNULL(a DATE, '...') against a
// DATETIME is the day ISNULL made of the text): read again, an ISO text would be taken year, day, month.
void ConvierteFecha(Nodo& n, const TipoColumnaDialecto& tipo) {
  if (!n.grupo && n.tok.t == Tok::Param && contextoActual && !contextoActual->parametros.contains(n.tok.ord))
    contextoActual->parametros.insert(n.tok.ord, tipo);
  if (n.grupo || n.tok.t != Tok::Cadena) return;
  if (n.tok.lit >= 0 && contextoActual) {
    if (contextoActual->acciones.contains(n.tok.lit)) return;
    contextoActual->acciones.insert(n.tok.lit, tipo);
  }
  n.tok.s = TextoFecha(n.tok.s, tipo);
}

void ExigeLargo(const QString& texto, const TipoColumnaDialecto& tipo) {
  QString v = texto;
  while (v.endsWith(u' ')) v.chop(1);  // trailing blanks are cut silently, as the server does
  if (v.size() > tipo.largo)
    throw ErrorTraduccion{ErrorNativo::TextoTruncado, QStringLiteral("String or binary data would be truncated."),
                          false};
}

bool EsComparacion(const Nodo& n) {
  static const QSet<QString> c{"=", "<>", "!=", "<", ">", "<=", ">="};
  return !n.grupo && n.tok.t == Tok::Op && c.contains(n.tok.s);
}

Nodo Collate() { return Crudo(QStringLiteral("COLLATE CI_TB")); }

bool SigueCollate(const std::vector<Nodo>& seq, long i) {
  return i + 1 < long(seq.size()) && EsPalabra(seq[size_t(i + 1)].tok, "COLLATE");
}

// A DATE against a DATETIME (columns or conversions): the server turns the date into midnight of its
// day; the stored texts differ in length, so both sides are compared as full points in time.
bool FechaContraFechaHora(const TipoColumnaDialecto& a, const TipoColumnaDialecto& b) {
  return (a.clase == TipoColumnaDialecto::Fecha && b.clase == TipoColumnaDialecto::FechaHora) ||
         (a.clase == TipoColumnaDialecto::FechaHora && b.clase == TipoColumnaDialecto::Fecha);
}

// Wraps each range [a, b] (in order, not overlapping) in pc_punto(...); returns how many nodes the ranges
// before the last one's end shrank or grew by, to move an index that pointed into the last range's left.
long EnPuntos(std::vector<Nodo>& seq, std::vector<std::pair<long, long>> rangos) {
  long corrimiento = 0, antesDelUltimo = 0;
  for (size_t k = 0; k < rangos.size(); ++k) {
    const long a = rangos[k].first + corrimiento, b = rangos[k].second + corrimiento;
    std::vector<Nodo> dentro(seq.begin() + a, seq.begin() + b + 1);
    Nodo g = Grupo(std::move(dentro));
    g.tok.esp = false;
    Nodo f = Crudo(QStringLiteral("pc_punto"));
    f.tok.esp = seq[size_t(a)].tok.esp;
    seq.erase(seq.begin() + a, seq.begin() + b + 1);
    seq.insert(seq.begin() + a, {f, g});
    const long cambio = 2 - (b - a + 1);
    if (k == 0) antesDelUltimo += cambio;  // the operator sits after the first range
    corrimiento += cambio;
  }
  return antesDelUltimo;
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
      if (FechaContraFechaHora(tiz, tde)) {
        i += EnPuntos(seq, {{ia, i - 1}, {i + 1, fd}});
        continue;
      }
      Nodo& izq = seq[size_t(i - 1)];
      Nodo& der = seq[size_t(i + 1)];
      // A literal against a date, alone or as a result of CASE, ISNULL or COALESCE.
      if (EsFecha(tiz)) {
        FechasDeExpresion(seq, i + 1, fd, tiz);
        continue;
      }
      if (EsFecha(tde)) {
        FechasDeExpresion(seq, ia, i - 1, tde);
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
      const long f1 = PrimarioAdelante(seq, i + 1);
      if (f1 > 0 && f1 + 2 < long(seq.size()) && EsPalabra(seq[size_t(f1 + 1)].tok, "AND")) {
        const long f2 = PrimarioAdelante(seq, f1 + 2);
        if (f2 > 0 && (FechaContraFechaHora(t, TipoDe(seq, i + 1, f1, cx)) ||
                       FechaContraFechaHora(t, TipoDe(seq, f1 + 2, f2, cx)))) {
          i += EnPuntos(seq, {{ia, i - 1}, {i + 1, f1}, {f1 + 2, f2}});
          continue;
        }
      }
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

void Pase2(std::vector<Nodo>& seq, const Contexto& cx, bool principal) {
  Niveles(seq, cx);
  ReescribeAgregados(seq, cx);
  ReescribeConversiones(seq, cx);
  ReescribeIsNull(seq, cx);
  ReescribeRound(seq, cx);
  FechaDeDateAdd(seq);
  ReescribeDivisiones(seq);
  ReescribeSumas(seq, cx);
  ReescribeLikeSinAcentos(seq);
  QSet<long> asignaciones;
  if (principal) Escrituras(seq, cx, asignaciones);
  Comparaciones(seq, cx, 0, asignaciones);
  if (principal) ColumnasImporte(seq, cx);
  const bool habiaTop = [&] {
    for (const Nodo& n : seq)
      if (EsPalabra(n.tok, "TOP") && !n.grupo) return true;
    return false;
  }();
  ReescribeOffset(seq);
  ReescribeTop(seq);
  // "SELECT @@IDENTITY AS ID FROM t": the server gives the same value on every row; one is enough.
  if (!habiaTop && !seq.empty() && EsPalabra(seq[0].tok, "SELECT") && TieneIdentidad(seq)) {
    bool hayFrom = false;
    for (const Nodo& n : seq) hayFrom = hayFrom || EsPalabra(n.tok, "FROM");
    if (hayFrom) seq.push_back(Crudo(QStringLiteral("LIMIT 1")));
  }
}

}  // namespace dialecto_interno
