// The server's rule for ORDER BY in a query inside another: a derived table, a subquery, a view or a
// common table expression may order its rows only when TOP, OFFSET or FOR XML says which rows the order
// picks; any other ORDER BY there is refused (1033). The embedded database would run it and ignore it.
#include "platform/db/dialecto_p.h"

namespace dialecto_interno {

namespace {

const QString& TextoError1033() {
  static const QString t = QStringLiteral(
      "The ORDER BY clause is invalid in views, inline functions, derived tables, subqueries, and common table "
      "expressions, unless TOP, OFFSET or FOR XML is also specified.");
  return t;
}

// A query level [desde, end) that starts with SELECT: refused when it orders without TOP, OFFSET or FOR.
void CompruebaNivel(const std::vector<Nodo>& seq, size_t desde) {
  bool orden = false, acota = false;
  for (size_t i = desde; i < seq.size(); ++i) {
    const Nodo& n = seq[i];
    if (n.grupo) continue;
    if (EsPalabra(n.tok, "SELECT")) {
      size_t k = i + 1;
      if (k < seq.size() && (EsPalabra(seq[k].tok, "DISTINCT") || EsPalabra(seq[k].tok, "ALL"))) ++k;
      if (k < seq.size() && EsPalabra(seq[k].tok, "TOP")) acota = true;
    } else if (EsPalabra(n.tok, "ORDER") && i + 1 < seq.size() && EsPalabra(seq[i + 1].tok, "BY")) {
      orden = true;
    } else if (orden && (EsPalabra(n.tok, "OFFSET") || EsPalabra(n.tok, "FOR"))) {
      acota = true;
    }
  }
  if (orden && !acota) throw ErrorTraduccion{1033, TextoError1033(), true};  // a compile error: the batch stops
}

void Recorre(const std::vector<Nodo>& seq) {
  for (const Nodo& n : seq) {
    if (!n.grupo) continue;
    if (!n.hijos.empty() && !n.hijos[0].grupo && EsPalabra(n.hijos[0].tok, "SELECT")) CompruebaNivel(n.hijos, 0);
    Recorre(n.hijos);
  }
}

}  // namespace

void ReescribeOffset(std::vector<Nodo>& seq) {
  bool orden = false;
  for (size_t i = 0; i < seq.size(); ++i) {
    const Nodo& n = seq[i];
    if (n.grupo) continue;
    if (EsPalabra(n.tok, "ORDER") && i + 1 < seq.size() && EsPalabra(seq[i + 1].tok, "BY")) orden = true;
    if (EsPalabra(n.tok, "LIMIT")) return;  // SQLite's own words (the embedded paging writes them)
    if (!orden || !EsPalabra(n.tok, "OFFSET")) continue;
    auto cantidad = [&](size_t k) {
      if (k >= seq.size() || !(seq[k].grupo || seq[k].tok.t == Tok::Numero || seq[k].tok.t == Tok::Param))
        Rechaza(QStringLiteral("OFFSET / FETCH sin número"));
      if (k + 1 >= seq.size() || !(EsPalabra(seq[k + 1].tok, "ROWS") || EsPalabra(seq[k + 1].tok, "ROW")))
        Rechaza(QStringLiteral("OFFSET / FETCH sin ROWS"));
      return seq[k];
    };
    Nodo salto = cantidad(i + 1);
    size_t fin = i + 3;
    Nodo cuantas = Crudo(QStringLiteral("-1"));
    if (fin < seq.size() && EsPalabra(seq[fin].tok, "FETCH")) {
      if (fin + 1 >= seq.size() || !(EsPalabra(seq[fin + 1].tok, "NEXT") || EsPalabra(seq[fin + 1].tok, "FIRST")))
        Rechaza(QStringLiteral("FETCH sin NEXT"));
      cuantas = cantidad(fin + 2);
      if (fin + 4 >= seq.size() || !EsPalabra(seq[fin + 4].tok, "ONLY")) Rechaza(QStringLiteral("FETCH sin ONLY"));
      fin += 5;
    }
    for (const Nodo& m : seq)
      if (!m.grupo && EsPalabra(m.tok, "TOP")) Rechaza(QStringLiteral("TOP con OFFSET"));
    salto.tok.esp = cuantas.tok.esp = true;
    seq.erase(seq.begin() + long(i), seq.begin() + long(fin));
    seq.insert(seq.begin() + long(i),
               {Crudo(QStringLiteral("LIMIT")), cuantas, Crudo(QStringLiteral("OFFSET")), salto});
    return;
  }
}

void OrdenEnConsultaInterna(const std::vector<Nodo>& arbol) {
  // CREATE VIEW name AS SELECT ...: the view's own query is an inner one.
  if (arbol.size() > 3 && EsPalabra(arbol[0].tok, "CREATE")) {
    bool vista = false;
    for (size_t i = 1; i < arbol.size(); ++i) {
      if (arbol[i].grupo) continue;
      if (EsPalabra(arbol[i].tok, "VIEW")) vista = true;
      if (vista && EsPalabra(arbol[i].tok, "SELECT")) {
        CompruebaNivel(arbol, i);
        break;
      }
    }
  }
  Recorre(arbol);
}

}  // namespace dialecto_interno
