// The values a statement writes and computes, typed as the server types them: what INSERT and UPDATE write
// into date and sized text columns (by VALUES, by SELECT, through CASE, ISNULL and COALESCE), ISNULL's type,
// ROUND, money arithmetic, DATEADD's date and LIKE under the accent-blind collation.
#include "platform/db/dialecto.h"
#include "platform/db/dialecto_p.h"

#include "platform/db/errordb.h"

#include <QSet>
#include <vector>

namespace dialecto_interno {

namespace {

Nodo Coma() {
  Nodo c;
  c.tok = Tok{Tok::Coma, QStringLiteral(","), false};
  return c;
}

// f(argumentos) as the rewrites write a call: its name and its group, no blank between.
std::vector<Nodo> Llamada(const QString& f, std::vector<Nodo> argumentos, bool esp = true) {
  Nodo g = Grupo(std::move(argumentos));
  g.tok.esp = false;
  Nodo n = Crudo(f);
  n.tok.esp = esp;
  return {n, g};
}

std::vector<Nodo> ConArgumento(std::vector<Nodo> a, const QString& extra) {
  a.push_back(Coma());
  a.push_back(Crudo(extra));
  return a;
}

// The name of a call at i (a word the statement wrote or one the rewrites wrote) followed by its group.
bool EsLlamadaA(const std::vector<Nodo>& seq, size_t i, QLatin1StringView nombre) {
  return i + 1 < seq.size() && !seq[i].grupo && seq[i + 1].grupo &&
         (seq[i].tok.t == Tok::Ident || seq[i].tok.t == Tok::Crudo) &&
         seq[i].tok.s.compare(nombre, Qt::CaseInsensitive) == 0 && !(i > 0 && seq[i - 1].tok.t == Tok::Punto);
}

// The arguments of a group as index ranges [desde, hasta) of its children.
std::vector<std::pair<size_t, size_t>> Argumentos(const std::vector<Nodo>& hijos) {
  std::vector<std::pair<size_t, size_t>> r;
  size_t desde = 0;
  for (size_t k = 0; k <= hijos.size(); ++k)
    if (k == hijos.size() || (!hijos[k].grupo && hijos[k].tok.t == Tok::Coma)) {
      r.emplace_back(desde, k);
      desde = k + 1;
    }
  if (r.size() == 1 && r[0].first == r[0].second) r.clear();
  return r;
}

void ValorEscrito(std::vector<Nodo>& valor, long a, long b, const TipoColumnaDialecto& tipo) {
  if (EsFecha(tipo))
    FechasDeExpresion(valor, a, b, tipo);
  else if (a == b)
    CompruebaLargo(valor[size_t(a)], tipo);
}

// The end of a SELECT's column list from desde: the first word at this level that ends it.
size_t FinDeLista(const std::vector<Nodo>& seq, size_t desde) {
  for (size_t i = desde; i < seq.size(); ++i)
    if (!seq[i].grupo &&
        (EsPalabra(seq[i].tok, "FROM") || EsPalabra(seq[i].tok, "WHERE") || EsPalabra(seq[i].tok, "GROUP") ||
         EsPalabra(seq[i].tok, "ORDER") || EsPalabra(seq[i].tok, "UNION") || EsPalabra(seq[i].tok, "EXCEPT") ||
         EsPalabra(seq[i].tok, "INTERSECT") || EsPalabra(seq[i].tok, "HAVING")))
      return i;
  return seq.size();
}

// INSERT ... SELECT: each column of the list (of every SELECT joined by UNION) is what its target column gets.
void EscriturasDeSelect(std::vector<Nodo>& seq, size_t k, const QList<TipoColumnaDialecto>& tipos) {
  for (; k < seq.size(); ++k) {
    if (seq[k].grupo || !EsPalabra(seq[k].tok, "SELECT")) continue;
    size_t i = k + 1;
    if (i < seq.size() && (EsPalabra(seq[i].tok, "DISTINCT") || EsPalabra(seq[i].tok, "ALL"))) ++i;
    if (i < seq.size() && EsPalabra(seq[i].tok, "TOP")) {
      i += 2;
      if (i < seq.size() && EsPalabra(seq[i].tok, "PERCENT")) ++i;
    }
    const size_t fin = FinDeLista(seq, i);
    int columna = 0;
    for (size_t desde = i; desde < fin; ++columna) {
      size_t hasta = desde;
      while (hasta < fin && !(!seq[hasta].grupo && seq[hasta].tok.t == Tok::Coma)) ++hasta;
      // Without its alias ("AS name", or a bare name after the value).
      long b = long(hasta) - 1;
      const long a = long(desde);
      if (b - a >= 2 && EsNombre(seq[size_t(b)]) && EsPalabra(seq[size_t(b - 1)].tok, "AS"))
        b -= 2;
      else if (b > a && EsNombre(seq[size_t(b)]) && PrimarioAtras(seq, b - 1) >= a &&
               seq[size_t(b - 1)].tok.t != Tok::Punto)
        b -= 1;
      if (columna < tipos.size() && b >= a) ValorEscrito(seq, a, b, tipos[columna]);
      desde = hasta + 1;
    }
    k = fin;
  }
}

}  // namespace

void CompruebaLargo(const Nodo& n, const TipoColumnaDialecto& tipo) {
  if (!n.grupo && n.tok.t == Tok::Param && contextoActual && tipo.clase == TipoColumnaDialecto::Texto)
    contextoActual->parametros.insert(n.tok.ord, tipo);
  if (n.grupo || n.tok.t != Tok::Cadena || tipo.clase != TipoColumnaDialecto::Texto || tipo.largo <= 0) return;
  if (n.tok.lit >= 0 && contextoActual) contextoActual->acciones.insert(n.tok.lit, tipo);
  ExigeLargo(n.tok.s, tipo);
}

void FechasDeExpresion(std::vector<Nodo>& seq, long a, long b, const TipoColumnaDialecto& tipo) {
  if (a < 0 || b < a || b >= long(seq.size())) return;
  Nodo& primero = seq[size_t(a)];
  if (a == b) {
    if (!primero.grupo) return ConvierteFecha(primero, tipo);
    auto& h = primero.hijos;
    if (!h.empty() && !EsPalabra(h[0].tok, "SELECT")) FechasDeExpresion(h, 0, long(h.size()) - 1, tipo);
    return;
  }
  // CASE ... END: each THEN and the ELSE.
  if (!primero.grupo && EsPalabra(primero.tok, "CASE") && PrimarioAdelante(seq, a) == b) {
    int profundidad = 0;
    long desde = -1;
    for (long k = a; k <= b; ++k) {
      const Nodo& n = seq[size_t(k)];
      if (n.grupo) continue;
      if (EsPalabra(n.tok, "CASE") && profundidad++ == 0) continue;
      if (EsPalabra(n.tok, "END") && --profundidad == 0) return FechasDeExpresion(seq, desde, k - 1, tipo);
      if (profundidad != 1) continue;
      const bool resultado = EsPalabra(n.tok, "THEN") || EsPalabra(n.tok, "ELSE");
      if (resultado || EsPalabra(n.tok, "WHEN")) {
        if (desde >= 0) FechasDeExpresion(seq, desde, k - 1, tipo);
        desde = resultado ? k + 1 : -1;
      }
    }
    return;
  }
  // ISNULL, COALESCE: each argument may be the value; NULLIF: its first.
  if (b == a + 1 && (EsLlamadaA(seq, size_t(a), QLatin1StringView("IFNULL")) ||
                     EsLlamadaA(seq, size_t(a), QLatin1StringView("COALESCE")) ||
                     EsLlamadaA(seq, size_t(a), QLatin1StringView("NULLIF")))) {
    auto& h = seq[size_t(b)].hijos;
    const bool soloPrimero = primero.tok.s.compare(QLatin1String("NULLIF"), Qt::CaseInsensitive) == 0;
    for (const auto& [desde, hasta] : Argumentos(h)) {
      FechasDeExpresion(h, long(desde), long(hasta) - 1, tipo);
      if (soloPrimero) break;
    }
  }
}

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
    QString identidad;
    bool sinLista = false;
    if (k < seq.size() && seq[k].grupo && !(!seq[k].hijos.empty() && EsPalabra(seq[k].hijos[0].tok, "SELECT"))) {
      for (auto& p : PartesPorComa(seq[k].hijos))
        if (p.size() == 1 && EsNombre(p[0]))
          cols << NombreDe(p[0]);
        else
          return;
      ++k;
    } else if (k < seq.size() && (EsPalabra(seq[k].tok, "VALUES") || EsPalabra(seq[k].tok, "SELECT") || seq[k].grupo)) {
      // Without a column list the values go to every column but the identity, which numbers itself: the list
      // is written out for SQLite, which would give the identity the first value.
      sinLista = true;
      cols = cx.esquema->ColumnasDe(tabla);
      identidad = cx.esquema->ColumnaIdentidad(tabla);
      if (!identidad.isEmpty()) {
        cols.removeIf([&](const QString& c) { return c.compare(identidad, Qt::CaseInsensitive) == 0; });
        std::vector<Nodo> lista;
        for (const QString& c : cols) {
          if (!lista.empty()) lista.push_back(Coma());
          lista.push_back(Crudo(u'[' + c + u']', !lista.empty()));
        }
        seq.insert(seq.begin() + long(k), Grupo(std::move(lista)));
        ++k;
      }
    }
    if (k >= seq.size()) return;
    QList<TipoColumnaDialecto> tipos;
    for (const QString& c : cols) tipos << cx.esquema->TipoColumna(tabla, c);
    if (EsPalabra(seq[k].tok, "SELECT")) return EscriturasDeSelect(seq, k, tipos);
    if (seq[k].grupo) return EscriturasDeSelect(seq[k].hijos, 0, tipos);
    if (!EsPalabra(seq[k].tok, "VALUES")) return;
    for (++k; k < seq.size(); ++k) {
      if (!seq[k].grupo) continue;
      auto& valores = seq[k].hijos;
      const auto partes = Argumentos(valores);
      if (partes.size() != size_t(cols.size())) {
        if (!identidad.isEmpty() && partes.size() == size_t(cols.size()) + 1)
          throw ErrorTraduccion{8101,
                                QStringLiteral("An explicit value for the identity column in table '%1' can only be "
                                               "specified when a column list is used and IDENTITY_INSERT is ON.")
                                    .arg(tabla),
                                false};
        if (sinLista)
          throw ErrorTraduccion{
              213, QStringLiteral("Column name or number of supplied values does not match table definition."), false};
        const bool menos = partes.size() < size_t(cols.size());
        throw ErrorTraduccion{menos ? 109 : 110,
                              menos ? QStringLiteral("There are more columns in the INSERT statement than values "
                                                     "specified in the VALUES clause.")
                                    : QStringLiteral("There are fewer columns in the INSERT statement than values "
                                                     "specified in the VALUES clause."),
                              false};
      }
      for (size_t c = 0; c < partes.size(); ++c)
        ValorEscrito(valores, long(partes[c].first), long(partes[c].second) - 1, tipos[int(c)]);
    }
    return;
  }
  if (cab == QLatin1String("UPDATE")) {
    if (seq.size() < 3 || !EsNombre(seq[1])) return;
    const QString tabla = cx.alias.value(NombreDe(seq[1]).toUpper(), NombreDe(seq[1]));
    size_t k = 2;
    if (EsPalabra(seq[k].tok, "AS") && k + 2 < seq.size()) k += 2;  // UPDATE t AS alias SET (from UPDATE ... FROM)
    if (!EsPalabra(seq[k].tok, "SET")) return;
    ++k;
    while (k < seq.size()) {
      // col = value [, ...]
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
      if (fin == v + 1 || (EsFecha(tc) && fin > v)) {
        ValorEscrito(seq, long(v), long(fin) - 1, tc);
      } else if (tc.importe && fin > v) {
        // An amount computed by the statement (SALDO = SALDO + 0.1) is stored at the column's
        // decimals, as the server stores it: no binary remainder accumulates row after row.
        std::vector<Nodo> dentro(seq.begin() + long(v), seq.begin() + long(fin));
        Comparaciones(dentro, cx, 0, QSet<long>());  // the top level's pass does not look inside
        std::vector<Nodo> redondeo =
            Llamada(QStringLiteral("ROUND"),
                    ConArgumento(std::move(dentro), QString::number(tc.escala > 0 ? tc.escala : 4)), seq[v].tok.esp);
        seq.erase(seq.begin() + long(v), seq.begin() + long(fin));
        seq.insert(seq.begin() + long(v), redondeo.begin(), redondeo.end());
        fin = v + 2;
      }
      if (fin < seq.size() && seq[fin].tok.t == Tok::Coma && !seq[fin].grupo) {
        k = fin + 1;
        continue;
      }
      break;
    }
  }
}

void ReescribeIsNull(std::vector<Nodo>& seq, const Contexto& cx) {
  for (size_t i = 0; i + 1 < seq.size(); ++i) {
    // T-SQL's ISNULL as Pase1 wrote it (a statement's own IFNULL is SQLite's, left as it is).
    if (!EsLlamadaA(seq, i, QLatin1StringView("ifnull")) || seq[i].tok.t != Tok::Ident ||
        seq[i].tok.s != QLatin1String("ifnull"))
      continue;
    auto& h = seq[i + 1].hijos;
    const auto partes = Argumentos(h);
    if (partes.size() != 2 || partes[1].first == partes[1].second) continue;
    const auto [a0, b0] = partes[0];
    const auto [a1, b1] = partes[1];
    const TipoColumnaDialecto t = TipoDe(h, long(a0), long(b0) - 1, cx);
    if (EsFecha(t)) {
      FechasDeExpresion(h, long(a1), long(b1) - 1, t);
      continue;
    }
    std::vector<Nodo> segundo(h.begin() + long(a1), h.begin() + long(b1));
    const bool esp = segundo.front().tok.esp;
    if (t.clase == TipoColumnaDialecto::Texto && t.largo > 0)
      segundo =
          Llamada(QStringLiteral("substr"),
                  ConArgumento(ConArgumento(Llamada(QStringLiteral("pc_texto"), segundo, false), QStringLiteral("1")),
                               QString::number(t.largo)),
                  esp);
    else if (t.clase == TipoColumnaDialecto::Numero && t.entero)
      segundo = Llamada(QStringLiteral("pc_entero"), ConArgumento(segundo, QStringLiteral("'bigint'")), esp);
    else if (t.clase == TipoColumnaDialecto::Numero && t.importe)
      segundo = Llamada(QStringLiteral("ROUND"), ConArgumento(segundo, QString::number(t.escala)), esp);
    else
      continue;
    h.erase(h.begin() + long(a1), h.begin() + long(b1));
    h.insert(h.begin() + long(a1), segundo.begin(), segundo.end());
  }
}

void ReescribeRound(std::vector<Nodo>& seq, const Contexto& cx) {
  for (size_t i = 0; i + 1 < seq.size(); ++i) {
    if (seq[i].tok.t != Tok::Ident || !EsLlamadaA(seq, i, QLatin1StringView("ROUND"))) continue;
    auto& h = seq[i + 1].hijos;
    const auto partes = Argumentos(h);
    if (partes.size() < 2 || partes.size() > 3) continue;  // SQLite's own message on the count
    // The whole digits the result may have: a decimal literal's own (read from its value), a column's declared
    // precision less its scale; 0 where the type sets no bound the layer knows.
    const auto [a0, b0] = partes[0];
    long entero = 0;
    if (b0 == a0 + 1 && !h[a0].grupo && h[a0].tok.t == Tok::Numero) {
      entero = -1;
    } else {
      const TipoColumnaDialecto t = TipoDe(h, long(a0), long(b0) - 1, cx);
      if (t.clase == TipoColumnaDialecto::Numero && !t.entero && t.precision > 0) entero = t.precision - t.escala;
    }
    if (partes.size() == 2) h = ConArgumento(std::move(h), QStringLiteral("0"));
    h = ConArgumento(std::move(h), QString::number(entero));
    const bool esp = seq[i].tok.esp;
    seq[i] = Crudo(QStringLiteral("pc_round"), esp);
  }
}

void FechaDeDateAdd(std::vector<Nodo>& seq) {
  TipoColumnaDialecto fechaHora;
  fechaHora.clase = TipoColumnaDialecto::FechaHora;
  fechaHora.anioDiaMes = true;
  for (size_t i = 0; i + 1 < seq.size(); ++i) {
    if (!EsLlamadaA(seq, i, QLatin1StringView("pc_dateadd"))) continue;
    auto& h = seq[i + 1].hijos;
    const auto partes = Argumentos(h);
    if (partes.size() == 3 && partes[2].second == partes[2].first + 1) ConvierteFecha(h[partes[2].first], fechaHora);
  }
}

void ReescribeLikeSinAcentos(std::vector<Nodo>& seq) {
  auto colacion = [&](long k) {  // COLLATE <name> at k: 0 none, 1 accent-blind, -1 another one
    if (k < 0 || k + 1 >= long(seq.size()) || seq[size_t(k)].grupo || !EsPalabra(seq[size_t(k)].tok, "COLLATE"))
      return 0;
    return seq[size_t(k + 1)].tok.s == QLatin1String("CI_AI_TB") ? 1 : -1;
  };
  for (long i = 1; i + 1 < long(seq.size()); ++i) {
    if (seq[size_t(i)].grupo || !EsPalabra(seq[size_t(i)].tok, "LIKE")) continue;
    long j = i - 1;
    const bool niega = !seq[size_t(j)].grupo && EsPalabra(seq[size_t(j)].tok, "NOT");
    if (niega) --j;
    const int delValor = colacion(j - 1);
    const long finValor = delValor ? j - 2 : j;
    const long iniValor = PrimarioAtras(seq, finValor);
    const long finPatron = PrimarioAdelante(seq, i + 1);
    if (iniValor < 0 || finPatron < 0) continue;
    long k = finPatron + 1;
    const int delPatron = colacion(k);
    if (delPatron) k += 2;
    if (delValor < 0 || delPatron < 0 || (delValor == 0 && delPatron == 0)) continue;
    std::vector<Nodo> args(seq.begin() + i + 1, seq.begin() + finPatron + 1);
    args.push_back(Coma());
    args.insert(args.end(), seq.begin() + iniValor, seq.begin() + finValor + 1);
    if (k + 1 < long(seq.size()) && !seq[size_t(k)].grupo && EsPalabra(seq[size_t(k)].tok, "ESCAPE")) {
      const long finEscape = PrimarioAdelante(seq, k + 1);
      if (finEscape < 0) continue;
      args.push_back(Coma());
      args.insert(args.end(), seq.begin() + k + 1, seq.begin() + finEscape + 1);
      k = finEscape + 1;
    }
    const bool esp = seq[size_t(iniValor)].tok.esp;
    std::vector<Nodo> r = Llamada(QStringLiteral("pc_like_ai"), std::move(args), esp);
    if (niega) {
      r.insert(r.begin(), Palabra(QStringLiteral("NOT")));
      Nodo g = Grupo(std::move(r));
      g.tok.esp = esp;
      r = {g};
    }
    seq.erase(seq.begin() + iniValor, seq.begin() + k);
    seq.insert(seq.begin() + iniValor, r.begin(), r.end());
    i = iniValor + long(r.size()) - 1;
  }
}

TipoColumnaDialecto TipoDinero() {
  TipoColumnaDialecto t{TipoColumnaDialecto::Numero, 0};
  t.importe = t.dinero = true;
  t.escala = 4;
  t.precision = 19;
  return t;
}

bool EsDinero(const QString& f, const std::vector<Nodo>& argumentos) {
  if (f == QLatin1String("pc_dinero")) return true;
  // CAST(x AS MONEY): ROUND(pc_numero(x, 'money'), 4).
  if (f != QLatin1String("ROUND") || argumentos.size() < 2 || argumentos[0].grupo ||
      argumentos[0].tok.s != QLatin1String("pc_numero") || !argumentos[1].grupo)
    return false;
  const auto& dentro = argumentos[1].hijos;
  return !dentro.empty() && !dentro.back().grupo && dentro.back().tok.s == QLatin1String("'money'");
}

bool OperacionDeDinero(std::vector<Nodo>& a, std::vector<Nodo>& b, const Contexto& cx) {
  enum Clase { Dinero, Entero, Otro };
  auto clase = [&](std::vector<Nodo>& e, Nodo** literal) {
    std::vector<Nodo>* v = &e;
    while (v->size() == 1 && (*v)[0].grupo && !(*v)[0].hijos.empty() && !EsPalabra((*v)[0].hijos[0].tok, "SELECT"))
      v = &(*v)[0].hijos;  // (x)
    size_t n = 0;
    if (v->size() == 2 && !(*v)[0].grupo && (*v)[0].tok.t == Tok::Op && (*v)[0].tok.s == u'-') n = 1;  // -3
    if (v->size() == n + 1 && !(*v)[n].grupo && (*v)[n].tok.t == Tok::Numero) {
      *literal = &(*v)[n];
      const QString& s = (*v)[n].tok.s;
      return s.contains(u'.') || s.contains(u'e') || s.contains(u'E') ? Otro : Entero;
    }
    const TipoColumnaDialecto t = TipoDe(*v, 0, long(v->size()) - 1, cx);
    return t.dinero ? Dinero : t.clase == TipoColumnaDialecto::Numero && t.entero ? Entero : Otro;
  };
  Nodo *la = nullptr, *lb = nullptr;
  const Clase ca = clase(a, &la), cb = clase(b, &lb);
  if (ca != Dinero && cb != Dinero) return false;
  // Whether a literal is whole or decimal decided it: its text is part of the statement's shape.
  if (la) la->tok.lit = -1;
  if (lb) lb->tok.lit = -1;
  return ca != Otro && cb != Otro;
}

std::vector<Nodo> ComoDinero(std::vector<Nodo> valor) {
  const bool esp = valor.empty() || valor.front().tok.esp;
  if (!valor.empty()) valor.front().tok.esp = false;
  return Llamada(QStringLiteral("pc_dinero"), std::move(valor), esp);
}

}  // namespace dialecto_interno
