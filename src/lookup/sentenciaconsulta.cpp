/*
 * Turns what a lookup is given into one SQL statement and edits such statements without breaking
 * them. A scanner finds keywords at the outer level of a statement; the split into base, condition
 * and tail rests on it, and adding a condition means splitting, joining the two conditions and
 * putting the pieces together again. The builder uses that path when it is given a SELECT. When it
 * is given a name, it composes the statement from a stored definition, the caller's ready
 * statement or the columns of the table itself.
 */
#include "lookup/sentenciaconsulta.h"

#include "data/db_dll.h"
#include "lookup/consultadefinicion.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"

#include <QFileInfo>
#include <QSet>

namespace {

// Characters that can belong to an identifier. A keyword next to one of them is part of a longer
// name, such as ORDER in ORDER_ID.
bool EsLetra(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#'; }

// The first whole occurrence of the words (separated by any blanks) at nesting level 0.
int Busca(const QString& s, const QStringList& palabras) {
  // Depth of open parentheses; words match only while it is 0, which keeps the WHERE of a subquery
  // out of the result.
  int nivel = 0;
  const int n = int(s.size());
  for (int i = 0; i < n; ++i) {
    const QChar c = s[i];
    // Skips a quoted literal, stepping over doubled apostrophes two at a time: in 'O''Neil' the
    // scan stops at the last apostrophe and the loop's own ++i passes it. An unclosed literal
    // consumes the rest of the text, so nothing after it matches.
    if (c == u'\'') {
      ++i;
      while (i < n && !(s[i] == u'\'' && (i + 1 >= n || s[i + 1] != u'\''))) i += s[i] == u'\'' ? 2 : 1;
      continue;
    }
    if (c == u'[') {
      while (i < n && s[i] != u']') ++i;
      continue;
    }
    if (c == u'"') {
      ++i;
      while (i < n && s[i] != u'"') ++i;
      continue;
    }
    if (c == u'(') {
      ++nivel;
      continue;
    }
    if (c == u')') {
      --nivel;
      continue;
    }
    // A match may start only at the first letter of a word, otherwise the tail of a longer name
    // would count.
    if (nivel != 0 || !EsLetra(c) || (i > 0 && EsLetra(s[i - 1]))) continue;
    int j = i;
    bool ok = true;
    // Between two words at least one blank is required and further ones are skipped, so "ORDER
    // BY" or a line break between them still matches "order by". Each word must also end where an
    // identifier ends.
    for (int w = 0; w < palabras.size() && ok; ++w) {
      if (w > 0) {
        if (j >= n || !s[j].isSpace()) ok = false;
        while (j < n && s[j].isSpace()) ++j;
      }
      const QString& p = palabras[w];
      if (ok && s.mid(j, p.size()).compare(p, Qt::CaseInsensitive) == 0 &&
          (j + p.size() >= n || !EsLetra(s[j + p.size()])))
        j += int(p.size());
      else
        ok = false;
    }
    if (ok) return i;
  }
  return -1;
}

}  // namespace

int BuscaPalabraClave(const QString& sql, const QString& palabra) {
  return Busca(sql, palabra.split(u' ', Qt::SkipEmptyParts));
}

PartesSelect PartesSelect::Divide(const QString& sql) {
  PartesSelect p;
  int cola = -1;
  // The tail starts at whichever of the three comes first. In "... GROUP BY a ORDER BY b" both are
  // found and the position of GROUP BY is kept.
  for (const char* k : {"group by", "having", "order by"}) {
    const int pos = BuscaPalabraClave(sql, QString::fromLatin1(k));
    if (pos >= 0 && (cola < 0 || pos < cola)) cola = pos;
  }
  const QString cuerpo = cola < 0 ? sql : sql.left(cola);
  p.Cola = cola < 0 ? QString() : sql.mid(cola);
  // WHERE is looked for in the part before the tail. "SELECT a FROM t WHERE x = 1 ORDER BY a"
  // gives Base "SELECT a FROM t ", Condicion "x = 1" and Cola "ORDER BY a"; the 5 added below is
  // the length of the word.
  const int w = BuscaPalabraClave(cuerpo, QStringLiteral("where"));
  if (w < 0) {
    p.Base = cuerpo;
  } else {
    p.Base = cuerpo.left(w);
    p.Condicion = cuerpo.mid(w + 5).trimmed();
  }
  return p;
}

// Puts WHERE back only when there is a condition, so Divide followed by Une keeps the meaning but
// not the original spacing. The result ends in a blank.
QString PartesSelect::Une() const {
  QString r = Base.trimmed();
  if (!Condicion.trimmed().isEmpty()) r += QStringLiteral(" WHERE ") + Condicion.trimmed();
  if (!Cola.trimmed().isEmpty()) r += u' ' + Cola.trimmed();
  return r + u' ';
}

QString AgregaCondicion(const QString& sql, const QString& condicion) {
  QString c = condicion.trimmed();
  // With nothing to add, the text goes back exactly as it came, without passing through Divide and
  // Une.
  if (c.isEmpty()) return sql;
  PartesSelect p = PartesSelect::Divide(sql);
  // Both sides get parentheses because AND binds tighter than OR: "a = 1 OR b = 2" plus "c = 3"
  // becomes "(a = 1 OR b = 2) AND (c = 3)".
  if (p.Condicion.trimmed().isEmpty())
    p.Condicion = QStringLiteral("(") + c + u')';
  else
    p.Condicion = QStringLiteral("(") + p.Condicion.trimmed() + QStringLiteral(") AND (") + c + u')';
  return p.Une();
}

QString LiteralLike(const QString& texto) {
  QString r;
  r.reserve(texto.size() + 8);
  // A wildcard in brackets stands for itself in a LIKE pattern: "50%" becomes "50[%]" and "O'Neil"
  // becomes "O''Neil". The surrounding quotes and the outer % are left to the caller.
  for (QChar c : texto) {
    if (c == u'\'')
      r += QStringLiteral("''");
    else if (c == u'%' || c == u'_' || c == u'[')
      r += u'[' + QString(c) + u']';
    else
      r += c;
  }
  return r;
}

long LimiteFilasConsulta() {
  const long n = long(Val(Cfg(QStringLiteral("TopConsArt"), QString(), GrupoDatos)));
  return n == 0 ? 1000 : n;
}

bool ArmaSentenciaConsulta(const QString& sql, QString& Where, QString& CampoBusqueda, const QString& SentenciaOpcional,
                           bool usarMascaras, const QString& rutaMascaras, QString& sentencia) {
  const long n = LimiteFilasConsulta();
  const bool esSelect = sql.contains(QStringLiteral("SELECT"), Qt::CaseInsensitive);

  // A SELECT keeps its own columns and order: this route adds no TOP and leaves CampoBusqueda
  // alone.
  if (esSelect) {
    QString s = sql;
    // The article view is exchanged unless the statement also uses Stk_Stock_UDKG. The new name
    // does not contain the old one, so a statement already exchanged is not changed again.
    if (s.contains(QStringLiteral("V_MA_ARTICULOS"), Qt::CaseInsensitive) &&
        !s.contains(QStringLiteral("Stk_Stock_UDKG"), Qt::CaseInsensitive))
      s.replace(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS"), Qt::CaseInsensitive);
    if (!Where.trimmed().isEmpty()) {
      // Where is an in/out argument, so the caller gets it back with the word in front; the word
      // is cut off again below before the condition is joined.
      if (!Where.contains(QStringLiteral("WHERE"), Qt::CaseInsensitive)) Where = QStringLiteral(" WHERE ") + Where;
      // The condition goes before ORDER BY / GROUP BY and joins an existing WHERE, so the text stays valid.
      QString c = Where.trimmed();
      if (BuscaPalabraClave(c, QStringLiteral("where")) == 0) c = c.mid(5);
      s = AgregaCondicion(s, c);
    }
    sentencia = s;
    return true;
  }

  if (usarMascaras) {
    if (!QFileInfo(rutaMascaras).isFile()) {
      sentencia = sql;
      return true;
    }
    const auto d = BuscaDefinicionConsulta(rutaMascaras, sql);
    if (d) {
      QString tabla = d->Tabla.trimmed();
      QString columnas = d->Campos;
      // Stored fields are separated by bars: "|CODIGO|NOMBRE|" becomes "CODIGO,NOMBRE" once the
      // outer commas are cut.
      columnas.replace(u'|', u',');
      columnas = columnas.trimmed();
      if (columnas.startsWith(u',')) columnas.remove(0, 1);
      if (columnas.endsWith(u',')) columnas.chop(1);
      if (columnas.trimmed().isEmpty()) columnas = QStringLiteral("*");
      if (CampoBusqueda.isEmpty()) {
        // Without a search field from the caller the first of several columns is used. A single
        // column, or the "*" of an empty definition, cannot supply one, and the lookup ends here.
        if (!columnas.contains(u',')) {
          MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"), vbInformation | vbOKOnly,
                 QStringLiteral("Aviso al operador"));
          return false;
        }
        CampoBusqueda = columnas.left(columnas.indexOf(u','));
      }
      QString filtro = d->Filtro.trimmed();
      // The stored filter and the caller's condition both hold: a definition must not drop the caller's rows rule.
      if (!Where.trimmed().isEmpty())
        filtro = filtro.isEmpty() ? Where.trimmed()
                                  : QStringLiteral("(") + filtro + QStringLiteral(") AND ") + Where.trimmed();
      // The default condition applies only when neither the definition nor the caller gave one; a
      // condition from either takes its place.
      if (tabla.compare(QStringLiteral("VT_PROVEEDORES"), Qt::CaseInsensitive) == 0 ||
          tabla.compare(QStringLiteral("VT_CLIENTES"), Qt::CaseInsensitive) == 0) {
        if (filtro.trimmed().isEmpty()) filtro = QStringLiteral("Dada_De_Baja = 0");
      } else if (tabla.compare(QStringLiteral("V_MA_ARTICULOS"), Qt::CaseInsensitive) == 0) {
        tabla = QStringLiteral("VT_MA_ARTICULOS");
        if (filtro.trimmed().isEmpty()) filtro = QStringLiteral("SUSPENDIDO = 0");
      }
      sentencia = QStringLiteral("SELECT TOP ") + QString::number(n) + u' ' + columnas + QStringLiteral(" FROM ") +
                  tabla + QStringLiteral("  with(nolock) ") +
                  (filtro.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ")) + filtro +
                  QStringLiteral(" ORDER BY ") + CampoBusqueda;
      return true;
    }
  }

  // The table path.
  if (!SentenciaOpcional.isEmpty()) {
    // A ready statement from the caller is used whole, without the row limit or Where.
    sentencia = SentenciaOpcional;
    return true;
  }
  QString columnas;
  struct Fija {
    const char* tabla;
    const char* columnas;
    const char* busqueda;
  };
  // These lists end in a comma like the ones gathered below, because the last character is chopped
  // off both. They also overwrite the caller's CampoBusqueda and spare the query for the columns.
  static const Fija fijas[] = {{"V_TA_Unidad", "Descripcion,IdUnidad,", "IdUnidad"},
                               {"V_TA_DEPOSITO", "Descripcion,Unidad,IdDeposito,", "IdDeposito"},
                               {"V_TA_STATUS", "Descripcion,Tipo,CodigoEstado,", "CodigoEstado"}};
  bool fija = false;
  for (const Fija& f : fijas)
    if (sql.trimmed().compare(QString::fromLatin1(f.tabla), Qt::CaseInsensitive) == 0) {
      columnas = QString::fromLatin1(f.columnas);
      CampoBusqueda = QString::fromLatin1(f.busqueda);
      fija = true;
    }
  if (!fija) {
    Recordset rs;
    if (DBPrincipal().AbrirRecordset(QStringLiteral("select top 1 * from ") + sql, rs, nullptr, 0, 1, -1, true)) {
      const bool conId = sql.trimmed().compare(QStringLiteral("v_mv_mutuales"), Qt::CaseInsensitive) == 0 ||
                         sql.trimmed().compare(QStringLiteral("V_MV_TROPA_STOCK"), Qt::CaseInsensitive) == 0;
      // Each column goes in front of the earlier ones, so the list comes out reversed: CODIGO,
      // DESCRIPCION, ID gives "DESCRIPCION,CODIGO". The search field starts as the first column
      // kept and moves to a description column when one is read.
      for (const ColumnaRS& c : rs.Columnas()) {
        const QString nombre = c.Nombre;
        const QString u = nombre.toUpper();
        if (u == QLatin1String("ID") || u == QLatin1String("FECHAHORA_MODIFICACION") ||
            u == QLatin1String("FECHAHORA_GRABACION")) {
          // Identifier and timestamp columns are left out, except for the two tables named above,
          // where they also become the search field.
          if (conId) {
            columnas = nombre + u',' + columnas;
            CampoBusqueda = nombre;
          }
        } else if (u == QLatin1String("DESCRIPCION") || u == QLatin1String("NOMBRE") || u == QLatin1String("DETALLE")) {
          columnas = nombre + u',' + columnas;
          CampoBusqueda = nombre;
        } else {
          if (columnas.trimmed().isEmpty()) CampoBusqueda = nombre;
          columnas = nombre + u',' + columnas;
        }
      }
      DBPrincipal().CierraRecordset(rs);
    }
  }
  if (columnas.trimmed().isEmpty())
    columnas = QStringLiteral(" * ");
  else
    columnas.chop(1);
  // The word WHERE is added here, so on this route the condition must come without it.
  const QString filtro = u' ' + Where;
  sentencia = QStringLiteral("SELECT TOP ") + QString::number(n) + u' ' + columnas + QStringLiteral(" FROM ") + sql +
              (filtro.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ")) + filtro +
              QStringLiteral(" ORDER BY ") + CampoBusqueda;
  return true;
}
