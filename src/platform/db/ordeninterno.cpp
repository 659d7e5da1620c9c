// The server's rules for a query inside another. A derived table, a subquery, a view or a common table
// expression may order its rows only when TOP, OFFSET or FOR XML says which rows the order picks; any other
// ORDER BY there is refused (1033). A derived table's columns must each have a name, and one name once (8155,
// 8156). The embedded database would run them all, ignoring the order and naming the columns itself.
#include "platform/db/dialecto_p.h"

#include <QSet>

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

// The name a column of a SELECT list gets ([a, b) of seq): its alias ("AS x", "x = ...", "... x"), or the
// column it names; empty when it has none. *estrella: the item is "*" or "t.*".
QString NombreDeColumna(const std::vector<Nodo>& seq, size_t a, size_t b, bool* estrella) {
  *estrella = false;
  if (a >= b) return QString();
  const Nodo& ultimo = seq[b - 1];
  if (!ultimo.grupo && ultimo.tok.t == Tok::Op && ultimo.tok.s == u'*') {
    *estrella = true;
    return QString();
  }
  auto nombre = [](const Nodo& n) { return n.tok.s; };
  if (b - a >= 2 && !seq[a + 1].grupo && seq[a + 1].tok.t == Tok::Op && seq[a + 1].tok.s == u'=' && EsNombre(seq[a]))
    return nombre(seq[a]);
  if (b - a >= 3 && EsPalabra(seq[b - 2].tok, "AS") && (EsNombre(ultimo) || ultimo.tok.t == Tok::Cadena))
    return nombre(ultimo);
  if (b - a == 1 && EsNombre(ultimo)) return nombre(ultimo);
  if (b - a == 3 && EsNombre(ultimo) && !seq[a + 1].grupo && seq[a + 1].tok.t == Tok::Punto) return nombre(ultimo);
  // An alias right after the value: a name after something that ends a value.
  const Nodo& antes = seq[b - 2];
  if (b - a >= 2 && EsNombre(ultimo) &&
      (antes.grupo || antes.tok.t == Tok::Cadena || antes.tok.t == Tok::Numero || EsNombre(antes) ||
       EsPalabra(antes.tok, "END") || EsPalabra(antes.tok, "NULL")))
    return nombre(ultimo);
  return QString();
}

// A derived table "(SELECT ...) alias": each column of its first SELECT named, and named once.
void CompruebaColumnas(const std::vector<Nodo>& consulta, const QString& alias) {
  size_t i = 1;
  if (i < consulta.size() && (EsPalabra(consulta[i].tok, "DISTINCT") || EsPalabra(consulta[i].tok, "ALL"))) ++i;
  if (i < consulta.size() && EsPalabra(consulta[i].tok, "TOP")) {
    i += 2;
    if (i < consulta.size() && EsPalabra(consulta[i].tok, "PERCENT")) ++i;
  }
  size_t fin = i;
  while (fin < consulta.size() &&
         !(!consulta[fin].grupo && (EsPalabra(consulta[fin].tok, "FROM") || EsPalabra(consulta[fin].tok, "WHERE") ||
                                    EsPalabra(consulta[fin].tok, "GROUP") || EsPalabra(consulta[fin].tok, "ORDER") ||
                                    EsPalabra(consulta[fin].tok, "UNION") || EsPalabra(consulta[fin].tok, "INTO"))))
    ++fin;
  QSet<QString> vistos;
  bool conEstrella = false;
  int columna = 0;
  for (size_t desde = i; desde < fin;) {
    size_t hasta = desde;
    while (hasta < fin && !(!consulta[hasta].grupo && consulta[hasta].tok.t == Tok::Coma)) ++hasta;
    ++columna;
    bool estrella = false;
    const QString nombre = NombreDeColumna(consulta, desde, hasta, &estrella);
    conEstrella = conEstrella || estrella;
    if (!estrella && nombre.isEmpty())
      throw ErrorTraduccion{
          8155, QStringLiteral("No column name was specified for column %1 of '%2'.").arg(columna).arg(alias), true};
    // Names compare as the server's catalogue does: letter case never counts. What "*" brings is not known here.
    const QString clave = Dialecto::SinAcentos(nombre).toUpper();
    if (!estrella && !conEstrella && vistos.contains(clave))
      throw ErrorTraduccion{
          8156, QStringLiteral("The column '%1' was specified multiple times for '%2'.").arg(nombre, alias), true};
    vistos.insert(clave);
    desde = hasta + 1;
  }
}

void Recorre(const std::vector<Nodo>& seq) {
  bool enFrom = false;  // in a FROM list at this level
  for (size_t i = 0; i < seq.size(); ++i) {
    const Nodo& n = seq[i];
    if (!n.grupo) {
      if (EsPalabra(n.tok, "FROM") || EsPalabra(n.tok, "JOIN"))
        enFrom = true;
      else if (EsPalabra(n.tok, "WHERE") || EsPalabra(n.tok, "ON") || EsPalabra(n.tok, "GROUP") ||
               EsPalabra(n.tok, "ORDER") || EsPalabra(n.tok, "HAVING") || EsPalabra(n.tok, "UNION") ||
               EsPalabra(n.tok, "SELECT") || EsPalabra(n.tok, "SET"))
        enFrom = false;
      continue;
    }
    const bool consulta = !n.hijos.empty() && !n.hijos[0].grupo && EsPalabra(n.hijos[0].tok, "SELECT");
    if (consulta) CompruebaNivel(n.hijos, 0);
    // A derived table: a query in the FROM list, right after FROM, JOIN or a comma, with its alias after it
    // (and no list of column names, which would name them itself).
    const bool trasInicio =
        i > 0 && !seq[i - 1].grupo &&
        (EsPalabra(seq[i - 1].tok, "FROM") || EsPalabra(seq[i - 1].tok, "JOIN") || seq[i - 1].tok.t == Tok::Coma);
    if (consulta && enFrom && trasInicio) {
      size_t k = i + 1;
      if (k < seq.size() && EsPalabra(seq[k].tok, "AS")) ++k;
      if (k < seq.size() && EsNombre(seq[k]) && !(k + 1 < seq.size() && seq[k + 1].grupo))
        CompruebaColumnas(n.hijos, seq[k].tok.s);
    }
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
