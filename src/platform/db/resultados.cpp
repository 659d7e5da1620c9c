// The translator's amounts and result columns: SUM / AVG over amount columns as exact aggregates, AVG of
// integers as an integer, and what the recordset needs to know of each result column (an amount the
// statement computed, a text it made, an alias written with accents).
#include "platform/db/dialecto.h"
#include "platform/db/dialecto_p.h"

#include <QSet>
#include <vector>

namespace dialecto_interno {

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

// The type of the column named at i ("col" or "t.col", before b); i moves to the name's last node.
TipoColumnaDialecto TipoDeNombre(const std::vector<Nodo>& seq, size_t& i, size_t b, const Contexto& cx) {
  if (i + 2 < b && !seq[i + 1].grupo && seq[i + 1].tok.t == Tok::Punto && EsNombre(seq[i + 2])) {
    i += 2;
    return TipoDe(seq, long(i) - 2, long(i), cx);
  }
  return TipoDe(seq, long(i), long(i), cx);
}

void Usos(const std::vector<Nodo>& seq, size_t a, size_t b, const Contexto& cx, UsoImportes& u) {
  if (a < b && EsPalabra(seq[a].tok, "SELECT")) {
    u.otro = true;
    return;
  }
  static const QSet<QString> funciones{"IFNULL",    "COALESCE", "ABS",      "ROUND",      "MIN",
                                       "MAX",       "PC_SUMA",  "NULLIF",   "PC_DIVISOR", "PC_NUMERO",
                                       "PC_ENTERO", "PC_RESTA", "PC_ROUND", "PC_DINERO"};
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
      if (t.s == QLatin1String("pc_producto") || t.s == QLatin1String("pc_cociente")) {
        u.precision = true;  // a product or quotient, as "*" and "/" before
      } else if (EsAgregadoExacto(t.s)) {
        u.agregado = true;
        ++i;  // what it adds up is its own affair
      } else if (!funciones.contains(t.s.toUpper())) {
        u.otro = true;
      }
    } else if (t.t == Tok::Crudo) {
      if (t.s != u'-') u.otro = true;
    } else if (EsNombre(n)) {
      const TipoColumnaDialecto tc = TipoDeNombre(seq, i, b, cx);
      if (tc.clase == TipoColumnaDialecto::Numero)
        (tc.importe ? u.importe : u.otroNumero) = true;
      else if (tc.clase != TipoColumnaDialecto::Desconocida)
        u.otro = true;
    }
  }
}

// An integer expression: integer columns and whole literals joined by + - * (the server's int arithmetic).
bool EsEntera(const std::vector<Nodo>& seq, size_t a, size_t b, const Contexto& cx) {
  if (a >= b) return false;
  bool operando = false;
  for (size_t i = a; i < b; ++i) {
    const Nodo& n = seq[i];
    if (n.grupo) {
      if (!EsEntera(n.hijos, 0, n.hijos.size(), cx)) return false;
      operando = true;
      continue;
    }
    const Tok& t = n.tok;
    if (t.t == Tok::Op && (t.s == u'+' || t.s == u'-' || t.s == u'*')) continue;
    if (t.t == Tok::Numero) {
      if (t.s.contains(u'.') || t.s.contains(u'e') || t.s.contains(u'E')) return false;
      operando = true;
      continue;
    }
    if (!EsNombre(n)) return false;
    const TipoColumnaDialecto tc = TipoDeNombre(seq, i, b, cx);
    if (tc.clase != TipoColumnaDialecto::Numero || !tc.entero) return false;
    operando = true;
  }
  return operando;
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
    if (promedio) {
      // AVG of an integer column is an integer in the server (the quotient truncated toward zero).
      long a = 0;
      if (!h.empty() && EsPalabra(h[0].tok, "DISTINCT")) a = 1;
      if (EsEntera(h, size_t(a), h.size(), cx)) {
        Nodo g = Grupo({seq[i], seq[i + 1]});
        g.tok.esp = false;
        seq[i] = Crudo(QStringLiteral("pc_entero"));
        seq[i].tok.esp = n.tok.esp;
        std::vector<Nodo> args = g.hijos;
        Nodo coma;
        coma.tok = Tok{Tok::Coma, QStringLiteral(","), false};
        args.push_back(coma);
        args.push_back(Crudo(QStringLiteral("'int'")));
        seq[i + 1] = Grupo(std::move(args));
        seq[i + 1].tok.esp = false;
        continue;
      }
    }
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
  cx.columnasTexto.clear();
  cx.nombresColumna.clear();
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
    // The alias as written, when folding changed it (the recordset shows it as the statement wrote it).
    if (fin < hasta) {
      const Nodo& alias = seq[hasta - 1];
      if (Dialecto::SinAcentos(alias.tok.s) != alias.tok.s)
        cx.nombresColumna.insert(columna, QString(alias.tok.s.constData(), alias.tok.s.size()));
    }
    // CONVERT/CAST to a text: a text column, whatever its values look like.
    if (fin > desde && !seq[desde].grupo && seq[desde].tok.t == Tok::Crudo &&
        (seq[desde].tok.s == QLatin1String("substr") || seq[desde].tok.s == QLatin1String("pc_texto")) &&
        fin == desde + 2)
      cx.columnasTexto.append(columna);
    // Money arithmetic is money.
    if (fin == desde + 2 && !seq[desde].grupo && seq[desde].tok.t == Tok::Crudo &&
        seq[desde].tok.s == QLatin1String("pc_dinero")) {
      cx.columnasImporte.append(columna++);
      return true;
    }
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

}  // namespace dialecto_interno
