/*
 * Turns the text of a selection formula into a tree and applies that tree in two ways: as an SQL
 * condition with "?" parameters, or directly on values read through a callback. Lector cuts the
 * text into tokens, one ahead of the parser; Analizador descends from OR through AND and NOT to a
 * parenthesis or comparison, so OR binds loosest. Syntax errors leave as ErrorReporte with
 * ErrSeleccion and a 1-based position. TraduceASqlCampos and Evalua both recurse over the tree,
 * relying on the depth limit the parser enforces.
 */
#include "expresion.h"

#include "errorreporte.h"

#include <algorithm>
#include <cmath>

namespace MotorReporte {
namespace {

struct Token {
  enum Tipo { Fin, Campo, Texto, Numero, Operador, AbreParen, CierraParen, Y, O, No } tipo = Fin;
  QString texto;  // Campo: inside of the braces; Texto: value; Operador: the operator
  double numero = 0;
  int posicion = 0;  // 1-based
};

// Never returns, so callers can use the checked value right after the test without an else branch.
[[noreturn]] void Falla(int posicion, const QString& que) {
  throw ErrorReporte(ErrSeleccion, QStringLiteral("Fórmula no válida en la posición %1: %2").arg(posicion).arg(que));
}

// Keeps exactly one token read ahead. The constructor already reads the first one and Toma reads
// the next before returning the current, so a malformed token throws while its predecessor is
// being taken.
class Lector {
public:
  explicit Lector(const QString& t) : t_(t) { Avanza(); }
  const Token& Actual() const { return actual_; }
  Token Toma() {
    Token r = actual_;
    Avanza();
    return r;
  }

private:
  void Avanza() {
    while (i_ < t_.size() && t_[i_].isSpace()) ++i_;
    actual_ = Token{};
    // Set before the end test so that the Fin token also has a position: one past the last
    // character, where a "something is missing" error points.
    actual_.posicion = int(i_) + 1;
    if (i_ >= t_.size()) return;
    const QChar c = t_[i_];
    if (c == u'{') {
      // The field runs to the first closing brace; there is no escape, so a field name cannot
      // contain one.
      const qsizetype fin = t_.indexOf(u'}', i_ + 1);
      if (fin < 0) Falla(actual_.posicion, QStringLiteral("falta la llave de cierre \"}\" del campo"));
      actual_.tipo = Token::Campo;
      actual_.texto = t_.mid(i_ + 1, fin - i_ - 1);
      i_ = fin + 1;
      return;
    }
    if (c == u'\'') {
      QString v;
      qsizetype j = i_ + 1;
      for (;;) {
        if (j >= t_.size()) Falla(actual_.posicion, QStringLiteral("falta la comilla de cierre del texto"));
        if (t_[j] == u'\'') {
          // A doubled quote stands for one quote inside the text: 'O''Higgins' is read as
          // O'Higgins. A single one ends it.
          if (j + 1 < t_.size() && t_[j + 1] == u'\'') {
            v += u'\'';
            j += 2;
            continue;
          }
          break;
        }
        v += t_[j++];
      }
      actual_.tipo = Token::Texto;
      actual_.texto = v;
      i_ = j + 1;
      return;
    }
    // A sign belongs to the number only when a digit follows at once: -5 is one token, while "- 5"
    // is refused. There is no arithmetic, so a sign has no other use.
    if (c.isDigit() || ((c == u'-' || c == u'+') && i_ + 1 < t_.size() && t_[i_ + 1].isDigit())) {
      qsizetype j = i_ + 1;
      while (j < t_.size() && (t_[j].isDigit() || t_[j] == u'.')) ++j;
      bool ok = false;
      // The scan takes every digit and point in a row and leaves judging to the conversion, so
      // 1.2.3 is refused as a whole instead of being split in two.
      const double n = t_.mid(i_, j - i_).toDouble(&ok);
      if (!ok) Falla(actual_.posicion, QStringLiteral("número mal escrito"));
      actual_.tipo = Token::Numero;
      actual_.numero = n;
      i_ = j;
      return;
    }
    if (c == u'(' || c == u')') {
      actual_.tipo = c == u'(' ? Token::AbreParen : Token::CierraParen;
      ++i_;
      return;
    }
    if (c == u'=' || c == u'<' || c == u'>') {
      QString op(c);
      if (i_ + 1 < t_.size()) {
        const QChar d = t_[i_ + 1];
        // Takes the two-character operators whole; otherwise "<=" would become "<" followed by a
        // stray "=" where an operand is expected.
        if ((c == u'<' && (d == u'>' || d == u'=')) || (c == u'>' && d == u'=')) op += d;
      }
      actual_.tipo = Token::Operador;
      actual_.texto = op;
      i_ += op.size();
      return;
    }
    if (c.isLetter()) {
      qsizetype j = i_;
      while (j < t_.size() && (t_[j].isLetterOrNumber() || t_[j] == u'_')) ++j;
      // The whole word is compared, in any case: "And" is accepted, but "android" is refused
      // rather than read as AND plus a rest.
      const QString palabra = t_.mid(i_, j - i_).toLower();
      if (palabra == QStringLiteral("and"))
        actual_.tipo = Token::Y;
      else if (palabra == QStringLiteral("or"))
        actual_.tipo = Token::O;
      else if (palabra == QStringLiteral("not"))
        actual_.tipo = Token::No;
      else
        Falla(actual_.posicion, QStringLiteral("palabra no admitida \"%1\"").arg(t_.mid(i_, j - i_)));
      i_ = j;
      return;
    }
    Falla(actual_.posicion, QStringLiteral("carácter no admitido \"%1\"").arg(c));
  }

  // Only a reference: the formula text must outlive the reader.
  const QString& t_;
  qsizetype i_ = 0;
  Token actual_;
};

// Deepest tree a formula may make (parentheses, NOT, and each AND/OR of a chain count one level), as SQLite
// limits its own expression depth to 1000: the parser, the translation to SQL and the evaluation all
// recurse on it, and a text of thousands of nested parentheses must end in an error, not a stack overflow.
constexpr int kProfundidadMaxima = 1000;

class Analizador {
public:
  explicit Analizador(const QString& t) : t_(t), lx_(t) {}
  PExpresion Todo() {
    PExpresion e = O();
    // A complete expression may still be followed by leftovers, such as a surplus closing
    // parenthesis; these must not be ignored silently.
    if (lx_.Actual().tipo != Token::Fin)
      Falla(lx_.Actual().posicion, QStringLiteral("se esperaba AND, OR o el fin de la fórmula"));
    return e;
  }

private:
  // `alto` levels reached at `posicion`: past the limit, the error names where and what is written there.
  void Controla(int alto, int posicion) const {
    if (alto <= kProfundidadMaxima) return;
    QString cerca = t_.mid(posicion - 1, 30).simplified();
    if (posicion - 1 + 30 < t_.size()) cerca += QStringLiteral("…");
    Falla(posicion, QStringLiteral("la fórmula anida más de %1 niveles de paréntesis, NOT, AND u OR (cerca de \"%2\")")
                        .arg(kProfundidadMaxima)
                        .arg(cerca));
  }
  // Parsing one more nested level (a parenthesis or a NOT), checked before recursing.
  struct Nivel {
    // Counts the level for as long as the object lives, so every return from No or Primario takes
    // it back.
    Nivel(Analizador& a, int posicion) : a_(a) { a_.Controla(++a_.anidado_, posicion); }
    ~Nivel() { --a_.anidado_; }
    Analizador& a_;
  };

  // Each of these leaves the height of the tree it returns in alto_.
  PExpresion O() {
    PExpresion e = Y();
    // Kept locally because the next call to Y overwrites alto_.
    int alto = alto_;
    while (lx_.Actual().tipo == Token::O) {
      const int pos = lx_.Toma().posicion;
      auto n = std::make_shared<Expresion>();
      n->tipo = Expresion::Tipo::O;
      n->izq = e;
      n->der = Y();
      // Chains lean to the left: a OR b OR c becomes ((a OR b) OR c). With comparisons of height 1
      // the tree grows to 2 and then 3, so a long chain without parentheses also reaches the
      // limit, although the loop itself does not recurse.
      alto = std::max(alto, alto_) + 1;
      // Adds the levels still open around this chain, since the subtree will hang below them.
      Controla(alto + anidado_, pos);
      e = n;
    }
    alto_ = alto;
    return e;
  }
  PExpresion Y() {
    PExpresion e = No();
    int alto = alto_;
    while (lx_.Actual().tipo == Token::Y) {
      const int pos = lx_.Toma().posicion;
      auto n = std::make_shared<Expresion>();
      n->tipo = Expresion::Tipo::Y;
      n->izq = e;
      n->der = No();
      alto = std::max(alto, alto_) + 1;
      Controla(alto + anidado_, pos);
      e = n;
    }
    alto_ = alto;
    return e;
  }
  PExpresion No() {
    if (lx_.Actual().tipo == Token::No) {
      const int pos = lx_.Toma().posicion;
      const Nivel nivel(*this, pos);
      auto n = std::make_shared<Expresion>();
      n->tipo = Expresion::Tipo::No;
      // Calls itself, not O, so NOT NOT a is accepted and NOT a AND b means (NOT a) AND b.
      n->izq = No();
      ++alto_;
      return n;
    }
    return Primario();
  }
  PExpresion Primario() {
    if (lx_.Actual().tipo == Token::AbreParen) {
      const int pos = lx_.Toma().posicion;
      const Nivel nivel(*this, pos);
      // Starts again at the loosest level, so parentheses may hold any formula. They make no node
      // of their own: alto_ stays as O left it, and only anidado_ counts them while open.
      PExpresion e = O();
      if (lx_.Actual().tipo != Token::CierraParen)
        Falla(lx_.Actual().posicion,
              QStringLiteral("falta el paréntesis de cierre del abierto en la posición %1").arg(pos));
      lx_.Toma();
      return e;
    }
    auto n = std::make_shared<Expresion>();
    n->tipo = Expresion::Tipo::Comparacion;
    n->a = Operando();
    if (lx_.Actual().tipo != Token::Operador)
      Falla(lx_.Actual().posicion, QStringLiteral("se esperaba un operador de comparación (=, <>, <, >, <=, >=)"));
    n->operador = lx_.Toma().texto;
    n->b = Operando();
    alto_ = 1;
    return n;
  }
  Expresion::Valor Operando() {
    const Token t = lx_.Actual();
    Expresion::Valor v;
    v.posicion = t.posicion;
    switch (t.tipo) {
      case Token::Campo: {
        v.tipo = Expresion::Operando::Campo;
        const QString dentro = t.texto.trimmed();
        // Splits at the first point: {Ventas.Total} gives table Ventas and field Total, {Total}
        // leaves the table empty, and {Ventas.} or {.Total} is refused.
        const qsizetype punto = dentro.indexOf(u'.');
        v.tabla = punto < 0 ? QString() : dentro.left(punto).trimmed();
        v.campo = punto < 0 ? dentro : dentro.mid(punto + 1).trimmed();
        if (v.campo.isEmpty() || (punto >= 0 && v.tabla.isEmpty()))
          Falla(t.posicion, QStringLiteral("el campo {%1} debe escribirse {Tabla.Campo}").arg(t.texto));
        break;
      }
      case Token::Texto:
        v.tipo = Expresion::Operando::Texto;
        v.texto = t.texto;
        break;
      case Token::Numero:
        v.tipo = Expresion::Operando::Numero;
        v.numero = t.numero;
        break;
      default:
        Falla(t.posicion, QStringLiteral("se esperaba un campo entre llaves, un texto entre comillas o un número"));
    }
    lx_.Toma();
    return v;
  }

  const QString& t_;
  Lector lx_;
  int anidado_ = 0;  // parentheses and NOTs open around the point being read
  int alto_ = 0;
};

// Text compares without regard to case or trailing spaces, and null counts as empty: "abc " equals
// "ABC". Leading spaces do count. The SQL form applies UPPER and RTRIM for the same purpose.
QString TextoComparable(const QVariant& v) {
  QString s = v.isNull() ? QString() : v.toString();
  while (!s.isEmpty() && s.back() == u' ') s.chop(1);
  return s.toUpper();
}

// The operator for exchanged operands, not its negation: 5 < {T.F} becomes {T.F} > 5. "=" and "<>"
// read the same both ways.
QString Espejo(const QString& op) {
  if (op == QStringLiteral("<")) return QStringLiteral(">");
  if (op == QStringLiteral(">")) return QStringLiteral("<");
  if (op == QStringLiteral("<=")) return QStringLiteral(">=");
  if (op == QStringLiteral(">=")) return QStringLiteral("<=");
  return op;
}

template <typename T>
bool Compara(const T& x, const T& y, const QString& op) {
  if (op == QStringLiteral("=")) return x == y;
  if (op == QStringLiteral("<>")) return x != y;
  if (op == QStringLiteral("<")) return x < y;
  if (op == QStringLiteral(">")) return x > y;
  if (op == QStringLiteral("<=")) return x <= y;
  return x >= y;
}

}  // namespace

// A blank formula gives a null pointer, meaning no condition; callers must test for it before
// dereferencing.
PExpresion AnalizaExpresion(const QString& formula) {
  if (formula.trimmed().isEmpty()) return nullptr;
  return Analizador(formula).Todo();
}

QString IdentificadorSql(const QString& nombre) {
  QString n = nombre;
  // Doubling inner quotes keeps the name a single quoted identifier: a"b becomes "a""b".
  n.replace(u'"', QStringLiteral("\"\""));
  return u'"' + n + u'"';
}

ClausulaSql TraduceASql(const Expresion& e, const ResuelveColumna& resuelve, bool nativa,
                        const std::function<QString(const QString&)>& identificador) {
  return TraduceASqlCampos(
      e,
      [&](const Expresion::Valor& v) {
        const QString col = resuelve(v);
        // An empty `identificador` selects the standard quoting. Plain columns need no text before
        // or after the comparison.
        return CampoSql{identificador ? identificador(col) : IdentificadorSql(col), QString(), QString()};
      },
      nativa);
}

ClausulaSql TraduceASqlCampos(const Expresion& e, const ResuelveCampo& resuelve, bool nativa) {
  ClausulaSql r;
  switch (e.tipo) {
    case Expresion::Tipo::Y:
    case Expresion::Tipo::O: {
      const ClausulaSql a = TraduceASqlCampos(*e.izq, resuelve, nativa),
                        b = TraduceASqlCampos(*e.der, resuelve, nativa);
      // Every AND, OR and NOT gets its own parentheses, so the SQL follows the tree whatever the
      // precedence rules of the database.
      r.texto = u'(' + a.texto + (e.tipo == Expresion::Tipo::Y ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
                b.texto + u')';
      r.parametros = a.parametros + b.parametros;
      return r;
    }
    case Expresion::Tipo::No: {
      const ClausulaSql a = TraduceASqlCampos(*e.izq, resuelve, nativa);
      r.texto = QStringLiteral("(NOT ") + a.texto + u')';
      r.parametros = a.parametros;
      return r;
    }
    case Expresion::Tipo::Comparacion:
      break;
  }
  Expresion::Valor a = e.a, b = e.b;
  QString op = e.operador;
  // Puts the field on the left, so that the test of `b` below also sees the number in 5 < {T.F}.
  if (a.tipo != Expresion::Operando::Campo && b.tipo == Expresion::Operando::Campo) {
    std::swap(a, b);
    op = Espejo(op);
  }
  // When true, the column and the parameter are compared as they are; otherwise both sides are
  // brought to upper-case text without trailing spaces.
  const bool numerica = nativa || b.tipo == Expresion::Operando::Numero;
  QString antes, despues;
  auto lado = [&](const Expresion::Valor& v) -> QString {
    if (v.tipo == Expresion::Operando::Campo) {
      const CampoSql c = resuelve(v);
      antes += c.antes;
      // Prepended so that the wrappers nest: what the left field opens first is closed last,
      // around the right field's.
      despues.prepend(c.despues);
      return numerica ? c.expresion : QStringLiteral("UPPER(RTRIM(CAST(%1 AS TEXT)))").arg(c.expresion);
    }
    if (v.tipo == Expresion::Operando::Numero) {
      const double n = v.numero;
      // Whole numbers are bound as integers, 12 as 12 and 12.5 as a double. The bound lies below
      // 2^53, up to which a double holds every integer exactly.
      if (std::floor(n) == n && std::fabs(n) < 9e15)
        r.parametros << QVariant(qint64(n));
      else
        r.parametros << QVariant(n);
      return QStringLiteral("?");
    }
    r.parametros << QVariant(v.texto);
    return numerica ? QStringLiteral("?") : QStringLiteral("UPPER(RTRIM(?))");
  };
  // Two separate statements because `lado` appends to the parameters: the left value must be added
  // first to match the order of the "?" marks.
  const QString izq = lado(a);
  const QString der = lado(b);
  r.texto = antes + izq + u' ' + op + u' ' + der + despues;
  return r;
}

bool Evalua(const Expresion& e, const LeeCampo& lee) {
  switch (e.tipo) {
    case Expresion::Tipo::Y:
      return Evalua(*e.izq, lee) && Evalua(*e.der, lee);
    case Expresion::Tipo::O:
      return Evalua(*e.izq, lee) || Evalua(*e.der, lee);
    case Expresion::Tipo::No:
      return !Evalua(*e.izq, lee);
    case Expresion::Tipo::Comparacion:
      break;
  }
  auto valor = [&](const Expresion::Valor& v) -> QVariant {
    if (v.tipo == Expresion::Operando::Campo) return lee(v.tabla, v.campo);
    if (v.tipo == Expresion::Operando::Numero) return v.numero;
    return v.texto;
  };
  const QVariant x = valor(e.a), y = valor(e.b);
  if (e.a.tipo == Expresion::Operando::Numero || e.b.tipo == Expresion::Operando::Numero) {
    bool okx = false, oky = false;
    const double dx = x.toDouble(&okx), dy = y.toDouble(&oky);
    // A value that does not convert to a number differs from every number: "abc" <> 5 holds, while
    // =, < and the others fail.
    if (!okx || !oky) return e.operador == QStringLiteral("<>");
    return Compara(dx, dy, e.operador);
  }
  return Compara(TextoComparable(x), TextoComparable(y), e.operador);
}

}  // namespace MotorReporte
