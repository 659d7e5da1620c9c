#include "controls/datagrid/paginasql.h"

#include <QList>
#include <QStringList>

namespace PaginaSQL {

namespace {

// A piece of a statement's outermost level: a word, a quoted name, a literal, a parenthesised group or a sign.
struct Pieza {
  enum Clase { Palabra, Nombre, Literal, Grupo, Signo } clase = Signo;
  int desde = 0, hasta = 0;  // [desde, hasta) in the text
  QString texto;
};

QList<Pieza> Piezas(const QString& s, int desde, int hasta) {
  QList<Pieza> r;
  for (int i = desde; i < hasta;) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    Pieza p;
    p.desde = i;
    if (c == u'-' && i + 1 < hasta && s[i + 1] == u'-') {  // a comment to the line's end
      while (i < hasta && s[i] != u'\n') ++i;
      continue;
    }
    if (c == u'\'' || c == u'"' || c == u'[') {
      const QChar cierre = c == u'[' ? QChar(u']') : c;
      for (++i; i < hasta; ++i) {
        if (s[i] == cierre) {
          if (i + 1 < hasta && s[i + 1] == cierre) {  // doubled: part of the text
            ++i;
            continue;
          }
          ++i;
          break;
        }
      }
      p.clase = c == u'\'' ? Pieza::Literal : Pieza::Nombre;
    } else if (c == u'(') {
      int nivel = 0;
      for (; i < hasta; ++i) {
        const QChar d = s[i];
        if (d == u'\'' || d == u'"' || d == u'[') {
          const QChar cierre = d == u'[' ? QChar(u']') : d;
          for (++i; i < hasta && s[i] != cierre; ++i) {
          }
          continue;
        }
        if (d == u'(') ++nivel;
        if (d == u')' && --nivel == 0) {
          ++i;
          break;
        }
      }
      p.clase = Pieza::Grupo;
    } else if (c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$') {
      while (i < hasta && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'@' || s[i] == u'#' || s[i] == u'$'))
        ++i;
      p.clase = Pieza::Palabra;
    } else {
      ++i;
      p.clase = Pieza::Signo;
    }
    p.hasta = i;
    p.texto = s.mid(p.desde, p.hasta - p.desde);
    r << p;
  }
  return r;
}

bool Es(const Pieza& p, const char* palabra) {
  return p.clase == Pieza::Palabra && p.texto.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0;
}

QString SinCitas(const Pieza& p) {
  if (p.clase != Pieza::Nombre) return p.texto;
  QString t = p.texto.mid(1, p.texto.size() - 2);
  return p.texto.startsWith(u'[') ? t.replace(QStringLiteral("]]"), QStringLiteral("]"))
                                  : t.replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

QString Cita(QString n) { return u'[' + n.replace(u']', QStringLiteral("]]")) + u']'; }

bool EsNombre(const Pieza& p) {
  static const char* reservadas[] = {"END", "NULL", "AND", "OR", "NOT", "ELSE", "THEN", "CASE", "DISTINCT", "SELECT"};
  if (p.clase == Pieza::Nombre) return true;
  if (p.clase != Pieza::Palabra || p.texto[0].isDigit()) return false;
  for (const char* r : reservadas)
    if (Es(p, r)) return false;
  return true;
}

// The host's query read at its outermost level.
struct Consulta {
  bool leida = false;      // one SELECT whose list could be read
  bool compuesta = false;  // UNION / EXCEPT / INTERSECT at the outer level
  bool tope = false;       // TOP at the outer level
  bool estrella = false;   // * or t.* among the columns
  QString cabeza;          // SELECT [DISTINCT] [TOP n ...]
  QStringList columnas;    // the select list's items as written
  QStringList nombres;     // each item's result name (empty: unnamed, or a star)
  QString resto;           // from the FROM on, without the outer ORDER BY
  QString sinOrden;        // the whole query without its outer ORDER BY
  QStringList orden;       // the outer ORDER BY's terms as written
};

QString NombreDeColumna(const QList<Pieza>& p, bool* estrella) {
  if (p.isEmpty()) return {};
  const Pieza& u = p.last();
  if (u.texto == u"*") {
    *estrella = true;
    return {};
  }
  if (p.size() >= 2 && Es(p[p.size() - 2], "AS")) return SinCitas(u);
  if (p.size() >= 3 && EsNombre(p[0]) && p[1].texto == u"=" && p[1].clase == Pieza::Signo) return SinCitas(p[0]);
  if (!EsNombre(u)) return {};
  if (p.size() == 1) return SinCitas(u);
  const Pieza& a = p[p.size() - 2];
  if (a.clase == Pieza::Signo && a.texto == u".") return SinCitas(u);  // a qualified column
  if (a.clase == Pieza::Signo) return {};                              // an operator before: an expression
  return SinCitas(u);                                                  // expression alias
}

Consulta Lee(const QString& sql) {
  Consulta c;
  const QList<Pieza> p = Piezas(sql, 0, int(sql.size()));
  int orden = -1;
  for (int i = 0; i + 1 < p.size(); ++i)
    if (Es(p[i], "ORDER") && Es(p[i + 1], "BY")) orden = i;
  for (const Pieza& x : p)
    if (Es(x, "UNION") || Es(x, "EXCEPT") || Es(x, "INTERSECT")) c.compuesta = true;
  const int fin = orden >= 0 ? p[orden].desde : int(sql.size());
  c.sinOrden = sql.left(fin).trimmed();
  if (orden >= 0) {
    QString termino;
    int desde = p[orden + 1].hasta;
    for (int i = orden + 2; i <= p.size(); ++i) {
      if (i == p.size() || (p[i].clase == Pieza::Signo && p[i].texto == u",")) {
        const int hasta = i == p.size() ? int(sql.size()) : p[i].desde;
        const QString t = sql.mid(desde, hasta - desde).trimmed();
        if (!t.isEmpty()) c.orden << t;
        if (i < p.size()) desde = p[i].hasta;
      }
    }
  }
  if (p.isEmpty() || !Es(p[0], "SELECT") || c.compuesta) return c;
  int i = 1;
  if (i < p.size() && (Es(p[i], "DISTINCT") || Es(p[i], "ALL"))) ++i;
  if (i < p.size() && Es(p[i], "TOP")) {
    c.tope = true;
    i += 2;
    if (i < p.size() && Es(p[i], "PERCENT")) ++i;
    if (i + 1 < p.size() && Es(p[i], "WITH") && Es(p[i + 1], "TIES")) i += 2;
  }
  if (i >= p.size()) return c;
  c.cabeza = sql.left(p[i].desde).trimmed();
  int desdeCol = i, desde = p[i].desde, from = -1;
  for (; i <= p.size(); ++i) {
    const bool finLista = i == p.size() || (orden >= 0 && i == orden) || Es(p[i], "FROM");
    if (finLista || (p[i].clase == Pieza::Signo && p[i].texto == u",")) {
      const int hasta = finLista && i == p.size() ? fin : p[i].desde;
      c.columnas << sql.mid(desde, hasta - desde).trimmed();
      c.nombres << NombreDeColumna(p.mid(desdeCol, i - desdeCol), &c.estrella);
      if (finLista) {
        from = i;
        break;
      }
      desde = p[i].hasta;
      desdeCol = i + 1;
    }
  }
  c.resto = from >= 0 && from < p.size() && Es(p[from], "FROM") ? sql.mid(p[from].desde, fin - p[from].desde).trimmed()
                                                                : QString();
  c.leida = true;
  return c;
}

// A term of ORDER BY without its direction, and the direction (" DESC", " ASC" or empty).
QString Termino(const QString& t, QString* sentido) {
  const QList<Pieza> p = Piezas(t, 0, int(t.size()));
  sentido->clear();
  if (!p.isEmpty() && (Es(p.last(), "ASC") || Es(p.last(), "DESC"))) {
    *sentido = u' ' + p.last().texto.toUpper();
    return t.left(p.last().desde).trimmed();
  }
  return t.trimmed();
}

// The wrapped query and the wrapper's order for it.
struct Envuelta {
  QString interna;
  QStringList orden;
};

Envuelta Envuelve(const Consulta& c, bool conOrdenOculto) {
  Envuelta e;
  if (!c.leida) {
    // A query of several SELECTs: its order terms are result names already.
    e.interna = c.sinOrden;
    for (const QString& t : c.orden) {
      QString sentido;
      const QString termino = Termino(t, &sentido);
      const QList<Pieza> p = Piezas(termino, 0, int(termino.size()));
      e.orden << (p.isEmpty() ? termino : (EsNombre(p.last()) ? Cita(SinCitas(p.last())) : termino)) + sentido;
    }
    return e;
  }
  QStringList columnas;
  QStringList usados;
  for (int k = 0; k < c.columnas.size(); ++k) {
    QString col = c.columnas[k];
    if (c.nombres[k].isEmpty() && !(col.endsWith(u'*'))) {
      // An unnamed expression: named after its own text, as the embedded database names it.
      QString n = col.left(120);
      for (int j = 2; usados.contains(n, Qt::CaseInsensitive); ++j) n = col.left(116) + QStringLiteral("_%1").arg(j);
      col += QStringLiteral(" AS ") + Cita(n);
      usados << n;
    } else if (!c.nombres[k].isEmpty()) {
      usados << c.nombres[k];
    }
    columnas << col;
  }
  if (conOrdenOculto) {
    int oculta = 0;
    for (const QString& t : c.orden) {
      QString sentido;
      const QString termino = Termino(t, &sentido);
      bool entero = false;
      termino.toInt(&entero);
      const QList<Pieza> p = Piezas(termino, 0, int(termino.size()));
      const bool simple = p.size() == 1 && EsNombre(p[0]);
      if (entero) {
        e.orden << termino + sentido;  // a position: the wrapper's first columns are the query's
      } else if (simple && (c.estrella || c.nombres.contains(SinCitas(p[0]), Qt::CaseInsensitive))) {
        e.orden << Cita(SinCitas(p[0])) + sentido;
      } else {
        const QString nombre = QString::fromLatin1(kPrefijoOculta) + QString::number(++oculta);
        columnas << termino + QStringLiteral(" AS ") + nombre;
        e.orden << nombre + sentido;
      }
    }
  }
  e.interna = c.cabeza + u' ' + columnas.join(QStringLiteral(", "));
  if (!c.resto.isEmpty()) e.interna += u' ' + c.resto;
  if (c.tope && !c.orden.isEmpty()) e.interna += QStringLiteral(" ORDER BY ") + c.orden.join(QStringLiteral(", "));
  return e;
}

QString Donde(const QString& condicion) {
  return condicion.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicion;
}

QString Paginado(long desde, long cuantas, bool servidor) {
  return servidor ? QStringLiteral(" OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY").arg(desde).arg(cuantas)
                  : QStringLiteral(" LIMIT %1 OFFSET %2").arg(cuantas).arg(desde);
}

// The order's terms with the key after them, unless a term is the key already.
QStringList ConClave(QStringList orden, const QString& clave) {
  if (clave.isEmpty()) return orden;
  for (const QString& t : orden) {
    QString sentido;
    const QString termino = Termino(t, &sentido);
    const QList<Pieza> p = Piezas(termino, 0, int(termino.size()));
    if (!p.isEmpty() && EsNombre(p.last()) && SinCitas(p.last()).compare(clave, Qt::CaseInsensitive) == 0 &&
        (p.size() == 1 || (p.size() == 3 && p[1].texto == u".")))
      return orden;
  }
  orden << Cita(clave);
  return orden;
}

}  // namespace

bool EsOculta(const QString& nombre) { return nombre.startsWith(QLatin1String(kPrefijoOculta), Qt::CaseInsensitive); }

QString Pagina(const QString& consulta, const QString& condicion, long desde, long cuantas, bool servidor,
               const QString& clave) {
  const Consulta c = Lee(consulta);
  if (condicion.isEmpty() && !c.tope) {
    // The query pages itself: its own order sees every name it can. The embedded database reads an unordered
    // query in the same order every time, so it gets no key to order by.
    QStringList orden = c.orden;
    if (!orden.isEmpty() || servidor) orden = ConClave(orden, clave);
    QString s = c.sinOrden;
    if (!orden.isEmpty())
      s += QStringLiteral(" ORDER BY ") + orden.join(QStringLiteral(", "));
    else if (servidor)
      s += QStringLiteral(" ORDER BY (SELECT NULL)");  // the server pages only an ordered query
    return s + Paginado(desde, cuantas, servidor);
  }
  const Envuelta e = Envuelve(c, true);
  QStringList orden = e.orden;
  if (!orden.isEmpty() || servidor) orden = ConClave(orden, clave);
  QString s = QStringLiteral("SELECT * FROM (%1) T").arg(e.interna) + Donde(condicion);
  if (!orden.isEmpty())
    s += QStringLiteral(" ORDER BY ") + orden.join(QStringLiteral(", "));
  else if (servidor)
    s += QStringLiteral(" ORDER BY (SELECT NULL)");
  return s + Paginado(desde, cuantas, servidor);
}

QString Conteo(const QString& consulta, const QString& condicion) {
  const Consulta c = Lee(consulta);
  return QStringLiteral("SELECT COUNT(*) AS CANTIDAD FROM (%1) T").arg(Envuelve(c, false).interna) + Donde(condicion);
}

QString Completa(const QString& consulta, const QString& condicion) {
  if (condicion.isEmpty()) return consulta.trimmed();
  const Envuelta e = Envuelve(Lee(consulta), true);
  QString s = QStringLiteral("SELECT * FROM (%1) T").arg(e.interna) + Donde(condicion);
  if (!e.orden.isEmpty()) s += QStringLiteral(" ORDER BY ") + e.orden.join(QStringLiteral(", "));
  return s;
}

QStringList Columnas(const QString& consulta, QString* tabla) {
  const Consulta c = Lee(consulta);
  if (tabla) tabla->clear();
  if (!c.leida) return {};
  if (tabla && c.columnas.contains(QStringLiteral("*"))) {
    // FROM one name (with or without an alias), nothing after it but WHERE, GROUP BY or HAVING.
    const QList<Pieza> p = Piezas(c.resto, 0, int(c.resto.size()));
    const auto sigue = [&](int i) {
      return i == p.size() || Es(p[i], "WHERE") || Es(p[i], "GROUP") || Es(p[i], "HAVING");
    };
    int i = 2;
    if (i < p.size() && Es(p[i], "AS")) ++i;
    if (i < p.size() && EsNombre(p[i]) && !sigue(i)) {
      bool union_ = false;
      for (const char* w : {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "OUTER", "WITH"}) union_ |= Es(p[i], w);
      if (!union_) ++i;
    }
    if (p.size() >= 2 && Es(p[0], "FROM") && EsNombre(p[1]) && sigue(i)) *tabla = SinCitas(p[1]);
  }
  return c.nombres;
}

}  // namespace PaginaSQL
