// The translator's last stage: one statement from its tokens to the translated text, through the
// templates that let statements of one shape be translated once.
#include "platform/db/dialecto.h"
#include "platform/db/dialecto_p.h"

#include "platform/db/errordb.h"
#include "platform/db/indicesnulos.h"

#include <QSet>
#include <array>
#include <charconv>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

using namespace dialecto_interno;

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
  QHash<QString, std::shared_ptr<const Plantilla>> porForma;
  // A one-statement text's shape (see FormaDeTexto) -> its template, and how the text's literals (in
  // order) fill it: their ordinals in the template (-1: a number of ORDER BY / GROUP BY, part of the
  // shape), and the ones the translation read (exige) with the text they must have (fijo).
  struct Conocida {
    std::shared_ptr<const Plantilla> plantilla;
    std::vector<int> ordinal;
    std::vector<bool> exige;
    std::vector<QString> fijo;
    int literales = 0;           // the template's literals
    std::vector<int> deOrdinal;  // the template's literal ordinal -> the text's literal
  };
  QHash<QString, Conocida> porTexto;
  QString pendiente;  // the text whose next translation learns its shape
  bool aprende = false;
  // The shape the last learning translation kept (for a batch's statements, see AprendeLote).
  Conocida ultima;
  bool hayUltima = false;
  // A batch's shape (FormaDeTexto of the whole text) -> its steps: each statement's kind, its literals'
  // range in the batch's literals, and the statement's shape (the UPDATE's and the other branch's for
  // the upsert form). A shape seen once maps to null (learned the second time it comes).
  struct PasoAprendido {
    ClaseSentencia clase = ClaseSentencia::NadaQueHacer;
    int desde = 0, cuantos = 0;
    std::vector<QString> fijos;  // transaction statements and options: their literals as they must be
    Conocida sentencia;
    int desdeSentencia = 0;
    bool haySino = false;
    Conocida sino;
    int desdeSino = 0;
    std::vector<std::pair<int, int>> iguales;  // batch literals that must be equal (the upsert form)
  };
  struct LoteAprendido {
    bool valido = false;  // false: a batch of a kind not kept
    size_t literales = 0;
    std::vector<PasoAprendido> pasos;
    QString forma;
    std::vector<qsizetype> marcas;  // where forma has its literals' marks
  };
  QHash<QString, std::shared_ptr<const LoteAprendido>> porLote;
  // Batches' counts of line breaks and quotes seen (a mark of the shape that costs a glance): the
  // shape of a batch of counts not seen before is not read.
  QSet<quint64> lineas;
  // The batch last learned of those counts: a text is read against its shape first (see DeLaForma).
  QHash<quint64, std::shared_ptr<const LoteAprendido>> porCuentas;
  // Statements with the caller's "?" values, by their text.
  QHash<QString, SentenciaTraducida> conParametros;
};

Dialecto::Dialecto(const EsquemaDialecto* esquema) : esquema_(esquema), plantillas_(std::make_shared<Plantillas>()) {}
Dialecto::~Dialecto() = default;
void Dialecto::OlvidaPlantillas() const {
  plantillas_->porForma.clear();
  plantillas_->porTexto.clear();
  plantillas_->porLote.clear();
  plantillas_->porCuentas.clear();
  plantillas_->conParametros.clear();
}

std::optional<SentenciaTraducida> Dialecto::TraduccionConParametros(const QString& texto) const {
  const auto k = plantillas_->conParametros.constFind(texto);
  if (k == plantillas_->conParametros.cend()) return std::nullopt;
  return *k;
}

void Dialecto::GuardaTraduccionConParametros(const QString& texto, const SentenciaTraducida& t) const {
  if (plantillas_->conParametros.size() > 500) plantillas_->conParametros.clear();
  plantillas_->conParametros.insert(texto, t);
}

namespace dialecto_interno {
QString Forma(const std::vector<Tok>& toks) {
  qsizetype n = 0;
  for (const Tok& t : toks) n += 2 + (t.lit < 0 ? t.s.size() : 0);
  QString k(n, Qt::Uninitialized);
  QChar* p = k.data();
  for (const Tok& t : toks) {
    // The kind, and whether a blank precedes it (the translation keeps the statement's spacing, and a
    // rewrite reads it: a statement spaced otherwise is another shape).
    *p++ = QChar(char16_t((t.esp ? u'a' : u'A') + int(t.t)));
    if (t.lit < 0) {
      std::copy(t.s.constBegin(), t.s.constEnd(), p);
      p += t.s.size();
    }
    *p++ = QChar(u'\x1f');
  }
  return k;
}

// The shape of a statement's text without reading its tokens: the text as written, with the contents
// of its text and number literals replaced by a mark (kMarcaTexto, kMarcaNumero), and the literals
// (type and content as the tokenizer reads them) in order. It follows the tokenizer's rules for where
// a literal, a quoted name and a word start and end, so that two texts of one shape read as the same
// tokens but for their literals' contents. False for what it does not follow: comments, ";", "?",
// "@@" names, the marks themselves in the text, an unclosed literal or name, binary constants, and a
// literal right before SELECT (where the batch splitter reads the literal's text), and a line starting
// with a statement's first word. lote: the text of a batch (";", lines starting statements and literals
// before SELECT read on, but for the literals the splitter takes for UNION, ALL, EXCEPT or INTERSECT).
constexpr char16_t kMarcaTexto = 0xFFFE, kMarcaNumero = 0xFFFD;
struct LiteralDeTexto {
  Tok::T t;
  QString s;
};
// The literals as the tokenizer reads them, for FormaDeTexto and DeLaForma. A text literal's contents
// from desde (after its opening quote): false when it does not close; else *fin at its closing quote.
bool LeeCadena(const QChar* d, qsizetype n, qsizetype desde, qsizetype* fin, QString* s) {
  bool doble = false;
  qsizetype i = desde;
  for (;; ++i) {
    if (i >= n) return false;
    if (d[i] != u'\'') continue;
    if (i + 1 < n && d[i + 1] == u'\'') {
      doble = true;
      ++i;
      continue;
    }
    break;
  }
  *s = doble ? QString(d + desde, i - desde).replace(QStringLiteral("''"), QStringLiteral("'"))
             : QString::fromRawData(d + desde, i - desde);
  *fin = i;
  return true;
}
bool EsDigitoDe(QChar c) {
  const char16_t u = c.unicode();
  return u < 128 ? u >= u'0' && u <= u'9' : c.isDigit();
}
// The end of a number literal starting at i (digits and points, an exponent).
qsizetype FinDeNumero(const QChar* d, qsizetype n, qsizetype i) {
  while (i < n && (EsDigitoDe(d[i]) || d[i] == u'.')) ++i;
  if (i < n && (d[i] == u'e' || d[i] == u'E') && i + 1 < n &&
      (EsDigitoDe(d[i + 1]) || ((d[i + 1] == u'+' || d[i + 1] == u'-') && i + 2 < n && EsDigitoDe(d[i + 2])))) {
    i += 2;
    while (i < n && EsDigitoDe(d[i])) ++i;
  }
  return i;
}

bool FormaDeTexto(const QString& q, QString& forma, std::vector<LiteralDeTexto>& literales, bool lote = false);
bool FormaDeTexto(const QString& q, QString& forma, std::vector<LiteralDeTexto>& literales, bool lote) {
  const qsizetype n = q.size();
  const QChar* d = q.constData();
  // Written in place: the text but for the literals' contents, one mark each (grown when empty
  // literals make it longer than the text).
  forma.resize(n + 16);
  QChar* w = forma.data();
  qsizetype escrito = 0;
  auto copia = [&](const QChar* p, qsizetype largo) {
    if (escrito + largo + 1 > forma.size()) {
      forma.resize(std::max(forma.size() * 2, escrito + largo + 16));
      w = forma.data();
    }
    std::copy(p, p + largo, w + escrito);
    escrito += largo;
  };
  auto marca = [&](char16_t m) {
    if (escrito + 1 > forma.size()) {
      forma.resize(forma.size() * 2 + 16);
      w = forma.data();
    }
    w[escrito++] = QChar(m);
  };
  qsizetype i = 0, copiado = 0;
  bool trasLiteral = false, trasLinea = false;
  // The tokenizer's character classes, with ASCII answered here (the text is mostly ASCII).
  auto esLetra = [](char16_t u) {
    return u < 128 ? (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') : QChar(u).isLetter();
  };
  auto esDigito = [](char16_t u) { return u < 128 ? u >= u'0' && u <= u'9' : QChar(u).isDigit(); };
  auto esEspacio = [](char16_t u) { return u < 128 ? u == u' ' || (u >= 9 && u <= 13) : QChar(u).isSpace(); };
  static constexpr auto kDeNombre = [] {
    std::array<bool, 128> t{};
    for (int c = 0; c < 128; ++c)
      t[size_t(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                     c == '#' || c == '$';
    return t;
  }();
  auto deNombre = [&](qsizetype k) {
    const char16_t u = d[k].unicode();
    return u < 128 ? kDeNombre[u] : QChar(u).isLetterOrNumber();
  };
  while (i < n) {
    const QChar c = d[i];
    const char16_t u = c.unicode();
    if (u >= kMarcaNumero) return false;  // the marks and kHueco
    if (esEspacio(u)) {
      trasLinea = trasLinea || u == u'\n' || u == u'\r';
      ++i;
      continue;
    }
    if ((u == u'-' && i + 1 < n && d[i + 1] == u'-') || (u == u'/' && i + 1 < n && d[i + 1] == u'*') ||
        (u == u';' && !lote) || u == u'?')
      return false;
    if (u == u'\'' || ((u == u'N' || u == u'n') && i + 1 < n && d[i + 1] == u'\'')) {
      i += u == u'\'' ? 1 : 2;
      copia(d + copiado, i - copiado);
      QString s;
      if (!LeeCadena(d, n, i, &i, &s)) return false;
      literales.push_back({Tok::Cadena, std::move(s)});
      marca(kMarcaTexto);
      copiado = i;  // the closing quote is copied with what follows
      ++i;
      trasLiteral = true;
      trasLinea = false;
      continue;
    }
    if (esDigito(u) || (u == u'.' && i + 1 < n && esDigito(d[i + 1].unicode()))) {
      if (u == u'0' && i + 1 < n && (d[i + 1] == u'x' || d[i + 1] == u'X')) return false;
      copia(d + copiado, i - copiado);
      const qsizetype desde = i;
      i = FinDeNumero(d, n, i);
      literales.push_back({Tok::Numero, QString::fromRawData(d + desde, i - desde)});
      marca(kMarcaNumero);
      copiado = i;
      trasLiteral = true;
      trasLinea = false;
      continue;
    }
    if (u == u'[' || u == u'"' || u == u'`') {
      const QChar cierre = u == u'[' ? QChar(u']') : c;
      for (++i;; ++i) {
        if (i >= n) return false;
        if (d[i] != cierre) continue;
        if (i + 1 < n && d[i + 1] == cierre) {
          ++i;
          continue;
        }
        break;
      }
      ++i;
      trasLiteral = trasLinea = false;
      continue;
    }
    if (u == u'@') {
      if (i + 1 < n && d[i + 1] == u'@') return false;
      ++i;
      while (i < n && deNombre(i)) ++i;
      trasLiteral = trasLinea = false;
      continue;
    }
    if (esLetra(u) || u == u'_' || u == u'#') {
      const qsizetype desde = i;
      while (i < n && deNombre(i)) ++i;
      const QStringView palabra(d + desde, i - desde);
      if (trasLiteral && palabra.compare(QLatin1StringView("SELECT"), Qt::CaseInsensitive) == 0) {
        // A batch's splitter reads it as the word it holds: a SELECT after one of these goes on the
        // statement before it.
        if (!lote || literales.empty()) return false;
        const QString m = literales.back().s.toUpper();
        if (m == QLatin1String("UNION") || m == QLatin1String("ALL") || m == QLatin1String("EXCEPT") ||
            m == QLatin1String("INTERSECT"))
          return false;
      }
      // A line that starts with a statement's first word: a batch of several, most likely (the posting's
      // batches are long): not read further.
      if (trasLinea && !lote)
        for (const char* p : {"INSERT", "UPDATE", "DELETE", "IF", "BEGIN", "COMMIT", "ROLLBACK", "EXEC", "CREATE",
                              "DROP", "ALTER", "TRUNCATE", "DECLARE"})
          if (palabra.compare(QLatin1StringView(p), Qt::CaseInsensitive) == 0) return false;
      trasLiteral = false;
      trasLinea = false;
      continue;
    }
    ++i;  // an operator or punctuation: copied as written
    trasLiteral = trasLinea = false;
  }
  copia(d + copiado, n - copiado);
  forma.resize(escrito);
  return true;
}
}  // namespace dialecto_interno

namespace dialecto_interno {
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
}  // namespace dialecto_interno

SentenciaTraducida Dialecto::Traduce(const SentenciaLote& s, int nivelTransaccion) const {
  if (!s.tokens) return Traduce(s.texto, nivelTransaccion);
  if (s.tokens->tomados) return Traduce(s.texto, nivelTransaccion);
  s.tokens->tomados = true;
  tokensDados = &s.tokens->toks;
  return Traduce(s.texto, nivelTransaccion);
}

namespace dialecto_interno {
// A template with one statement's literals: the text with them spliced in, and the marked text with
// their values. literal(o): the type and text of the statement's literal of ordinal o. propias: the
// texts bound are copies of their own (else they may point into the statement's text, which must
// then outlive the result).
template <class DeOrdinal>
SentenciaTraducida InstanciaDe(const Dialecto::Plantillas::Plantilla& p, DeOrdinal literal, bool propias) {
  SentenciaTraducida r = p.base;
  const bool marcas = !p.conMarcas.isEmpty();
  QString sql = marcas ? QString() : p.piezas[0];
  if (marcas) r.literales.reserve(qsizetype(p.huecos.size()));
  const bool hayAcciones = !p.acciones.isEmpty();
  for (size_t k = 0; k < p.huecos.size(); ++k) {
    const auto [tipo, texto] = literal(p.huecos[k]);
    const QString& ts = *texto;
    SentenciaTraducida::Literal v;
    if (tipo == Tok::Numero) {
      if (!marcas) sql += ts;
      bool ok = false;
      if (!ts.contains(u'.') && !ts.contains(u'e') && !ts.contains(u'E')) {
        v.entero = ts.toLongLong(&ok);
        v.tipo = SentenciaTraducida::Literal::Entero;
      }
      if (!ok) {
        v.real = Real(ts);
        v.tipo = SentenciaTraducida::Literal::Real;
      }
    } else {
      const auto accion = hayAcciones ? p.acciones.constFind(p.huecos[k]) : p.acciones.constEnd();
      QString valor = ts;
      if (accion != p.acciones.constEnd()) {
        if (EsFecha(*accion))
          valor = TextoFecha(valor, *accion);
        else
          ExigeLargo(valor, *accion);
      }
      v.tipo = SentenciaTraducida::Literal::Texto;
      // Owned unless asked otherwise: the statement text may go first.
      v.texto = propias ? QString(valor.constData(), valor.size()) : valor;
      if (!marcas) sql += u'\'' + valor.replace(u'\'', QStringLiteral("''")) + u'\'';
    }
    if (marcas) r.literales.append(std::move(v));
    if (!marcas) sql += p.piezas[int(k) + 1];
  }
  // With markers the text is the marked one (the literals travel bound).
  r.sql = marcas ? p.conMarcas : sql;
  r.sqlConMarcas = p.conMarcas;
  return r;
}

SentenciaTraducida Instancia(const Dialecto::Plantillas::Plantilla& p, const std::vector<const Tok*>& literales) {
  return InstanciaDe(
      p, [&](int o) { return std::pair<Tok::T, const QString*>(literales[size_t(o)]->t, &literales[size_t(o)]->s); },
      true);
}
}  // namespace dialecto_interno

namespace dialecto_interno {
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
// pares: the literal tokens of the two WHEREs, each with its like (the form holds while they are equal).
bool EsActualizacionDeCondicion(const std::vector<Tok>& toks, size_t c0, size_t c1, size_t u0, size_t u1,
                                std::vector<std::pair<size_t, size_t>>* pares) {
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
  for (size_t k = 1; k < s1 - where; ++k)
    if (toks[where + k].t == Tok::Cadena || toks[where + k].t == Tok::Numero) pares->emplace_back(where + k, uw + k);
  return true;
}
}  // namespace dialecto_interno

namespace dialecto_interno {
// A one-statement text's shape learned from its translation: toks are the statement's tokens as the
// translator numbered its literals, p the template they fill.
void AprendeForma(Dialecto::Plantillas& ps, const QString& texto, const std::vector<Tok>& toks,
                  const std::shared_ptr<const Dialecto::Plantillas::Plantilla>& p) {
  QString forma;
  std::vector<LiteralDeTexto> literales;
  if (!FormaDeTexto(texto, forma, literales)) return;
  Dialecto::Plantillas::Conocida k;
  k.plantilla = p;
  size_t j = 0;
  for (const Tok& t : toks) {
    if (t.t != Tok::Cadena && t.t != Tok::Numero) continue;
    // The shape must have read the literals the tokenizer read, or it is not kept.
    if (j >= literales.size() || literales[j].t != t.t || literales[j].s != t.s) return;
    const bool exige = t.lit < 0 || p->consumidos.contains(t.lit);
    k.ordinal.push_back(t.lit);
    k.exige.push_back(exige);
    k.fijo.push_back(exige ? QString(t.s.constData(), t.s.size()) : QString());
    if (t.lit >= 0) k.literales = std::max(k.literales, t.lit + 1);
    ++j;
  }
  if (j != literales.size()) return;
  k.deOrdinal.assign(size_t(k.literales), -1);
  for (size_t x = 0; x < k.ordinal.size(); ++x)
    if (k.ordinal[x] >= 0) k.deOrdinal[size_t(k.ordinal[x])] = int(x);
  for (int x : k.deOrdinal)
    if (x < 0) return;
  ps.ultima = k;
  ps.hayUltima = true;
  if (ps.porTexto.size() > 4000) ps.porTexto.clear();
  ps.porTexto.insert(forma, std::move(k));
}
}  // namespace dialecto_interno

namespace dialecto_interno {
// A known shape's template with a text's literals (n of them, in text order); false when they do not
// fit it (another count, or a literal the translation read with another text). Throws the refusal of
// a literal (241, 8152).
bool Instancia(const Dialecto::Plantillas::Conocida& k, const LiteralDeTexto* literales, size_t n,
               SentenciaTraducida* r, bool propias = true) {
  if (k.ordinal.size() != n) return false;
  for (size_t j = 0; j < n; ++j)
    if (k.exige[j] && literales[j].s != k.fijo[j]) return false;
  *r = InstanciaDe(
      *k.plantilla,
      [&](int o) {
        const LiteralDeTexto& l = literales[size_t(k.deOrdinal[size_t(o)])];
        return std::pair<Tok::T, const QString*>(l.t, &l.s);
      },
      propias);
  return true;
}
}  // namespace dialecto_interno

void Dialecto::AprendeForma(const QString& texto) const {
  plantillas_->pendiente = texto;
  plantillas_->aprende = !texto.isEmpty();
}

bool Dialecto::TraduceConocida(const QString& texto, SentenciaTraducida* r, bool* legible) const {
  if (legible) *legible = true;
  if (!esquema_ || plantillas_->porTexto.isEmpty()) return false;
  QString forma;
  std::vector<LiteralDeTexto> literales;
  literales.reserve(16);
  if (!FormaDeTexto(texto, forma, literales)) {
    if (legible) *legible = false;
    return false;
  }
  const auto it = plantillas_->porTexto.constFind(forma);
  if (it == plantillas_->porTexto.constEnd()) return false;
  try {
    return Instancia(*it, literales.data(), literales.size(), r);
  } catch (const ErrorTraduccion&) {
    return false;  // a literal refused (241, 8152): the usual translation reports it
  }
}

SentenciaTraducida Dialecto::Traduce(const QString& sentencia, int nivelTransaccion) const {
  SentenciaTraducida r;
  // The text whose shape this translation learns (taken now: the translations nested in this one
  // learn nothing).
  QString aprendida;
  if (plantillas_->aprende) {
    aprendida = std::move(plantillas_->pendiente);
    plantillas_->pendiente.clear();
    plantillas_->aprende = false;
  }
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
        std::vector<std::pair<size_t, size_t>> pares;
        if (u0 < u1 && EsActualizacionDeCondicion(toks, c0, cuerpo, u0, u1, &pares)) {
          r.clase = ClaseSentencia::Si;
          r.actualizaPrimero = true;
          r.condicion = consulta;
          r.cuerpo = texto(u0, u1);
          r.cuerpoSino = no ? texto(cuerpo, sino) : (sino ? texto(sino + 1, fin) : QString());
          // Where each part's literals start among the statement's (for a batch's kept shape).
          std::vector<int> antes(fin + 1, 0);
          for (size_t k = 0; k < fin; ++k)
            antes[k + 1] = antes[k] + (toks[k].t == Tok::Cadena || toks[k].t == Tok::Numero ? 1 : 0);
          r.literalCuerpo = antes[u0];
          if (!r.cuerpoSino.isEmpty()) r.literalSino = no ? antes[cuerpo] : antes[sino + 1];
          for (const auto& [a, b] : pares) r.literalesIguales.append({antes[a], antes[b]});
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
    // Indexes in SQLite's words: no CLUSTERED / NONCLUSTERED; DROP INDEX names the index alone.
    if (cab == QLatin1String("CREATE")) {
      size_t k = palabra(1, "UNIQUE") ? 2 : 1;
      if (palabra(k, "CLUSTERED") || palabra(k, "NONCLUSTERED")) {
        if (palabra(k + 1, "INDEX")) toks.erase(toks.begin() + long(k));
      }
    }
    if (cab == QLatin1String("DROP") && palabra(1, "INDEX")) {
      if (toks.size() == 5 && palabra(3, "ON")) {  // DROP INDEX name ON table
        toks.resize(3);
      } else if (toks.size() == 5 && toks[3].t == Tok::Punto) {  // DROP INDEX table.name
        toks.erase(toks.begin() + 2, toks.begin() + 4);
        toks[2].esp = true;
      }
    }
    const bool indiceUnico = cab == QLatin1String("CREATE") && palabra(1, "UNIQUE") && palabra(2, "INDEX");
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
    // A column's alias written as a text ("AS 'Total'") is a name: part of the shape, never a bound value.
    for (size_t k = 1; k < toks.size(); ++k)
      if (toks[k].t == Tok::Cadena && EsPalabra(toks[k - 1], "AS")) toks[k].lit = -1;
    int ordinal = 0;
    for (Tok& t : toks)
      if (t.lit >= 0) t.lit = ordinal++;
    std::vector<const Tok*> literales;
    for (const Tok& t : toks)
      if (t.lit >= 0) literales.push_back(&t);
    // The statements whose text's shape can be kept (the text of one statement of these kinds).
    const bool cabezaConocida = cab == QLatin1String("SELECT") || cab == QLatin1String("INSERT") ||
                                cab == QLatin1String("UPDATE") || cab == QLatin1String("DELETE");
    QString forma;
    if (cacheable) {
      forma = Forma(toks);
      auto it = plantillas_->porForma.constFind(forma);
      if (it != plantillas_->porForma.constEnd()) {
        bool igual = true;
        for (auto c = (*it)->consumidos.constBegin(); igual && c != (*it)->consumidos.constEnd(); ++c)
          igual = c.key() < int(literales.size()) && literales[size_t(c.key())]->s == c.value();
        if (igual) {
          if (!aprendida.isEmpty() && cabezaConocida)
            dialecto_interno::AprendeForma(*plantillas_, aprendida, toks, *it);
          return Instancia(**it, literales);
        }
      }
    }

    size_t i = 0;
    std::vector<Nodo> arbol = Arbol(toks, i, false);
    OrdenEnConsultaInterna(arbol);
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
    ReescribeUpdateFrom(arbol);
    RecogeTablas(arbol, cx);
    contextoActual = &cx;
    struct Restaura {
      ~Restaura() { contextoActual = nullptr; }
    } restaura;
    Pase2(arbol, cx, true);
    if (indiceUnico) arbol.push_back(Crudo(QString::fromLatin1(kMarcaIndiceUnico)));
    r.parametros = cx.parametros;
    r.columnasImporte = cx.columnasImporte;
    r.columnasTexto = cx.columnasTexto;
    r.nombresColumna = cx.nombresColumna;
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
        // (A statement without literals is its own marked text: kept prepared all the same.)
        if (marcas) {
          p.conMarcas = p.piezas[0];
          for (qsizetype k = 1; k < p.piezas.size(); ++k) p.conMarcas += u'?' + QString::number(k) + p.piezas[k];
        }
        if (plantillas_->porForma.size() > 4000) plantillas_->porForma.clear();
        auto guardada = std::make_shared<const Plantillas::Plantilla>(std::move(p));
        plantillas_->porForma.insert(forma, guardada);
        if (!aprendida.isEmpty() && cabezaConocida)
          dialecto_interno::AprendeForma(*plantillas_, aprendida, toks, guardada);
        return Instancia(*guardada, literales);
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

// ---------------------------------------------------------------------------------------------
// Batches of a known shape
// ---------------------------------------------------------------------------------------------
namespace {
// A text's line breaks and single quotes, counted eight characters at a time where the processor can.
quint64 Cuentas(const QString& texto) {
  const char16_t* p = reinterpret_cast<const char16_t*>(texto.constData());
  const qsizetype n = texto.size();
  quint64 cr = 0, lf = 0, citas = 0;
  qsizetype k = 0;
#if defined(__SSE2__)
  const __m128i vcr = _mm_set1_epi16(u'\r'), vlf = _mm_set1_epi16(u'\n'), vcita = _mm_set1_epi16(u'\'');
  auto suma = [](__m128i v) {  // the eight 16-bit lanes
    alignas(16) quint16 l[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(l), v);
    quint64 t = 0;
    for (quint16 x : l) t += x;
    return t;
  };
  while (k + 8 <= n) {
    // Each lane counts down by one per match; emptied before it can wrap.
    __m128i acr = _mm_setzero_si128(), alf = _mm_setzero_si128(), acita = _mm_setzero_si128();
    for (int vuelta = 0; vuelta < 8192 && k + 8 <= n; ++vuelta, k += 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
      acr = _mm_sub_epi16(acr, _mm_cmpeq_epi16(v, vcr));
      alf = _mm_sub_epi16(alf, _mm_cmpeq_epi16(v, vlf));
      acita = _mm_sub_epi16(acita, _mm_cmpeq_epi16(v, vcita));
    }
    cr += suma(acr);
    lf += suma(alf);
    citas += suma(acita);
  }
#endif
  for (; k < n; ++k) {
    cr += p[k] == u'\r';
    lf += p[k] == u'\n';
    citas += p[k] == u'\'';
  }
  return (cr & 0xFFFFF) << 40 | (lf & 0xFFFFF) << 20 | (citas & 0xFFFFF);
}

// A batch's text read against a shape FormaDeTexto gave (in batch mode): true when the text is of that
// shape, that is, it is the shape's text but for the contents of its literals, which it reads as
// FormaDeTexto does (and so into literales). A comparison a character at a time instead of the
// reading of every token: the shape's text already says where each literal starts.
bool DeLaForma(const QString& q, const QString& forma, const std::vector<qsizetype>& marcas,
               std::vector<LiteralDeTexto>& literales) {
  const QChar* d = q.constData();
  const QChar* f = forma.constData();
  const qsizetype n = q.size(), m = forma.size();
  qsizetype i = 0, j = 0;
  // The text between two marks is the shape's as it stands.
  auto igual = [&](qsizetype hasta) {
    const qsizetype largo = hasta - j;
    if (i + largo > n || std::memcmp(d + i, f + j, size_t(largo) * sizeof(QChar)) != 0) return false;
    i += largo;
    j = hasta;
    return true;
  };
  for (const qsizetype marca : marcas) {
    if (!igual(marca)) return false;
    const char16_t c = f[j].unicode();
    if (c == kMarcaTexto) {
      QString s;
      if (!LeeCadena(d, n, i, &i, &s)) return false;
      // The splitter reads a literal before SELECT as the word it holds: FormaDeTexto refuses these.
      qsizetype k = j + 2;  // past the closing quote
      while (k < m && f[k].isSpace()) ++k;
      if (k + 6 <= m && QStringView(f + k, 6).compare(QLatin1StringView("SELECT"), Qt::CaseInsensitive) == 0) {
        const QString palabra = s.toUpper();
        if (palabra == QLatin1String("UNION") || palabra == QLatin1String("ALL") ||
            palabra == QLatin1String("EXCEPT") || palabra == QLatin1String("INTERSECT"))
          return false;
      }
      literales.push_back({Tok::Cadena, std::move(s)});
      ++j;  // the closing quote is the shape's next character
      continue;
    }
    if (c == kMarcaNumero) {
      if (i >= n || !(EsDigitoDe(d[i]) || (d[i] == u'.' && i + 1 < n && EsDigitoDe(d[i + 1])))) return false;
      if (d[i] == u'0' && i + 1 < n && (d[i + 1] == u'x' || d[i + 1] == u'X')) return false;
      const qsizetype desde = i;
      i = FinDeNumero(d, n, i);
      literales.push_back({Tok::Numero, QString::fromRawData(d + desde, i - desde)});
      ++j;
      continue;
    }
    return false;  // not a mark: a shape that is no batch's
  }
  return igual(m) && i == n;
}
}  // namespace

Dialecto::LoteConocido Dialecto::TraduceLote(const QString& lote, std::vector<PasoLote>* pasos) const {
  if (!esquema_) return LoteConocido::No;
  // A receipt with another number of lines is another shape, most likely never to come again: the
  // counts of its line breaks and quotes (the same in every text of one shape, but for literals holding
  // one) say so without reading the text.
  const quint64 lineas = Cuentas(lote);
  if (!plantillas_->lineas.contains(lineas)) {
    if (plantillas_->lineas.size() > 4096) plantillas_->lineas.clear();
    plantillas_->lineas.insert(lineas);
    return LoteConocido::No;
  }
  std::vector<LiteralDeTexto> literales;
  literales.reserve(512);
  // The batch learned last with these counts, read against this text (the posting's next receipt).
  std::shared_ptr<const Plantillas::LoteAprendido> aprendido;
  if (const auto c = plantillas_->porCuentas.constFind(lineas); c != plantillas_->porCuentas.constEnd()) {
    if (DeLaForma(lote, (*c)->forma, (*c)->marcas, literales))
      aprendido = *c;
    else
      literales.clear();
  }
  if (!aprendido) {
    QString forma;
    if (!FormaDeTexto(lote, forma, literales, true)) return LoteConocido::No;
    auto& porLote = plantillas_->porLote;
    const auto it = porLote.constFind(forma);
    if (it == porLote.constEnd()) {
      // Seen once: most batches (a receipt of another number of lines) never come again in this shape.
      if (porLote.size() > 256) porLote.clear();
      porLote.insert(forma, nullptr);
      return LoteConocido::No;
    }
    if (!*it) return LoteConocido::Aprender;
    aprendido = *it;
  }
  const Plantillas::LoteAprendido& a = *aprendido;
  if (!a.valido || a.literales != literales.size()) return LoteConocido::No;
  pasos->clear();
  pasos->resize(a.pasos.size());
  try {
    for (size_t i = 0; i < a.pasos.size(); ++i) {
      const Plantillas::PasoAprendido& p = a.pasos[i];
      PasoLote& q = (*pasos)[i];
      q.clase = p.clase;
      for (size_t k = 0; k < p.fijos.size(); ++k)
        if (literales[size_t(p.desde) + k].s != p.fijos[k]) return LoteConocido::No;
      // The upsert form holds while the condition's WHERE reads the UPDATE's values; else the usual
      // translation decides.
      for (const auto& [x, y] : p.iguales)
        if (literales[size_t(x)].s != literales[size_t(y)].s) return LoteConocido::No;
      if (p.clase == ClaseSentencia::Comun || p.clase == ClaseSentencia::Si) {
        const size_t n = p.sentencia.ordinal.size();
        if (!Instancia(p.sentencia, literales.data() + p.desdeSentencia, n, &q.sentencia, false))
          return LoteConocido::No;
      }
      if (p.haySino) {
        q.haySino = true;
        if (!Instancia(p.sino, literales.data() + p.desdeSino, p.sino.ordinal.size(), &q.sino, false))
          return LoteConocido::No;
      }
    }
  } catch (const ErrorTraduccion&) {
    return LoteConocido::No;  // a literal refused (241, 8152): the usual translation reports it
  }
  return LoteConocido::Si;
}

void Dialecto::AprendeLote(const QString& lote) const {
  if (!esquema_) return;
  QString forma;
  std::vector<LiteralDeTexto> literales;
  if (!FormaDeTexto(lote, forma, literales, true)) return;
  auto aprendido = std::make_shared<Plantillas::LoteAprendido>();
  aprendido->literales = literales.size();
  struct Guarda {  // whatever the outcome, the shape is not learned again
    Plantillas& ps;
    const QString& forma;
    std::shared_ptr<Plantillas::LoteAprendido>& a;
    ~Guarda() {
      if (ps.porLote.size() > 256) ps.porLote.clear();
      ps.porLote.insert(forma, a);
    }
  } guarda{*plantillas_, forma, aprendido};
  // One statement translated as the batch's translation does it, learning its shape.
  auto traduce = [&](const SentenciaLote& s, Plantillas::Conocida* k, bool* conocida) {
    plantillas_->hayUltima = false;
    AprendeForma(s.texto);
    SentenciaTraducida t = Traduce(s, 0);
    AprendeForma(QString());
    *conocida = plantillas_->hayUltima;
    if (*conocida) *k = std::move(plantillas_->ultima);
    plantillas_->hayUltima = false;
    return t;
  };
  // A branch of the upsert: one ordinary statement of a kept shape, its literals from desde on.
  auto rama = [&](const QString& texto, int desde, int hasta, Plantillas::Conocida* k) {
    QString suya;
    std::vector<LiteralDeTexto> suyos;
    if (!FormaDeTexto(texto, suya, suyos, true) || desde < 0 || desde + suyos.size() > size_t(hasta)) return false;
    for (size_t j = 0; j < suyos.size(); ++j)
      if (suyos[j].t != literales[size_t(desde) + j].t || suyos[j].s != literales[size_t(desde) + j].s) return false;
    const QList<SentenciaLote> una = PreparaLote(texto);
    if (una.size() != 1) return false;
    bool conocida = false;
    const SentenciaTraducida t = traduce(una[0], k, &conocida);
    return conocida && !t.errorNativo && t.clase == ClaseSentencia::Comun && k->ordinal.size() == suyos.size();
  };
  const QList<SentenciaLote> sentencias = PreparaLote(lote);
  int desde = 0;
  for (const SentenciaLote& s : sentencias) {
    QString propia;
    std::vector<LiteralDeTexto> suyos;
    if (!FormaDeTexto(s.texto, propia, suyos, true)) return;
    // The statement's literals are the next ones of the batch.
    if (size_t(desde) + suyos.size() > literales.size()) return;
    for (size_t k = 0; k < suyos.size(); ++k)
      if (suyos[k].t != literales[size_t(desde) + k].t || suyos[k].s != literales[size_t(desde) + k].s) return;
    Plantillas::PasoAprendido p;
    p.desde = desde;
    p.cuantos = int(suyos.size());
    bool conocida = false;
    const SentenciaTraducida t = traduce(s, &p.sentencia, &conocida);
    if (t.errorNativo) return;
    p.clase = t.clase;
    switch (t.clase) {
      case ClaseSentencia::Begin:
      case ClaseSentencia::Commit:
      case ClaseSentencia::Rollback:
      case ClaseSentencia::NadaQueHacer:
        for (const LiteralDeTexto& l : suyos) p.fijos.emplace_back(l.s.constData(), l.s.size());
        break;
      case ClaseSentencia::Comun:
        if (!conocida || p.sentencia.ordinal.size() != suyos.size()) return;
        p.desdeSentencia = desde;
        break;
      case ClaseSentencia::Si: {
        if (!t.actualizaPrimero) return;
        const int hasta = desde + p.cuantos;
        p.desdeSentencia = desde + t.literalCuerpo;
        if (!rama(t.cuerpo, p.desdeSentencia, hasta, &p.sentencia)) return;
        if (!t.cuerpoSino.isEmpty()) {
          p.haySino = true;
          p.desdeSino = desde + t.literalSino;
          if (!rama(t.cuerpoSino, p.desdeSino, hasta, &p.sino)) return;
        }
        for (const auto& [x, y] : t.literalesIguales) {
          if (x < 0 || y < 0 || x >= p.cuantos || y >= p.cuantos) return;
          p.iguales.emplace_back(desde + x, desde + y);
        }
        break;
      }
    }
    aprendido->pasos.push_back(std::move(p));
    desde += int(suyos.size());
  }
  aprendido->valido = size_t(desde) == literales.size();
  if (aprendido->valido) {
    aprendido->forma = forma;
    for (qsizetype k = 0; k < forma.size(); ++k)
      if (forma[k] == QChar(kMarcaTexto) || forma[k] == QChar(kMarcaNumero)) aprendido->marcas.push_back(k);
    if (plantillas_->porCuentas.size() > 256) plantillas_->porCuentas.clear();
    plantillas_->porCuentas.insert(Cuentas(lote), aprendido);
  }
}
