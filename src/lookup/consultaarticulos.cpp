/*
 * Turns a consult definition and the operator's typed text into the SQL of the article lookup. The
 * definition supplies the column list, whose first column becomes the search field; a check on
 * table and columns then tells whether the fast query can serve them. The fast query is put
 * together from rewritten pieces in which article columns go under alias A and stock columns under
 * S. The deposit condition is cut out of the WHERE text and moved into the join, so the two
 * functions that remove and extract it must recognise the same term.
 */
#include "lookup/consultaarticulos.h"

#include "lookup/consultadefinicion.h"
#include "lookup/lib_clscons3.h"
#include "lookup/sentenciaconsulta.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/sesion.h"

#include <QStringList>

using KolmVek2::Utilidades;

namespace {

bool Igual(const QString& a, const char* b) { return a.compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0; }

// Turns "|COL1|COL2|" into a SQL list. For STK_MA_ARTICULOS, "|DESCRIPCION|IDARTICULO|" becomes
// "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO". The closing bar goes first, or the
// list would end in a bare prefix; the opening bar is what gives the first column its prefix, and
// the comma it leaves is removed at the end.
QString ListaDeRegistro(const QString& Tabla, const QString& camposRegistro) {
  QString c = camposRegistro;
  auto prefija = [&](const QString& prefijo) {
    c = Utilidades::TextoSinRelleno(c);
    if (c.endsWith(u'|')) c.chop(1);
    c = Utilidades::Reemplaza(c, QStringLiteral("|"), prefijo).trimmed();
  };
  if (Igual(Tabla, "STK_MA_ARTICULOS"))
    prefija(QStringLiteral(",STK_MA_ARTICULOS."));
  else if (Igual(Tabla, "V_MA_ARTICULOS"))
    prefija(QStringLiteral(",V_MA_ARTICULOS."));
  else
    c = Utilidades::Reemplaza(c, QStringLiteral("|"), QStringLiteral(",")).trimmed();
  if (c.startsWith(u',')) c.remove(0, 1);
  if (c.endsWith(u',')) c.chop(1);
  return c;
}

QString ReemplazaSinMayusculas(QString t, const QString& buscado, const QString& por) {
  return t.replace(buscado, por, Qt::CaseInsensitive);
}

}  // namespace

// Campos is both input and output: with no matching definition the caller's list stays, and only a
// blank one becomes "*". CampoBusqueda is then left empty.
void CamposConsultaArticulos(const QString& Tabla, QString& Campos, QString& CampoBusqueda) {
  CampoBusqueda.clear();
  const QString ruta = ConsultaGlobal().gRutaMascaraConsultas;
  bool encontrado = false;
  const LecturaConsultas lectura = LeeConsultas(ruta);
  AvisaProblemaConsultas(lectura.Problema);
  for (const ConsultaDefinicion& d : lectura.Definiciones) {
    const QString tabla = d.Tabla.trimmed();
    if (tabla.compare(Tabla.trimmed(), Qt::CaseInsensitive) == 0) {
      Campos = ListaDeRegistro(Tabla, d.Campos);
      encontrado = true;
    } else if (Igual(tabla, "V_MA_ARTICULOS") && Igual(Tabla, "STK_MA_ARTICULOS")) {
      // The view's definition also serves STK_MA_ARTICULOS, and whichever of the two records comes
      // first in the file wins, because the loop stops at the first match. The names added here
      // carry no prefix, which is how ReescribeCamposArticulos recognises them and maps them to
      // their real columns.
      Campos =
          ListaDeRegistro(Tabla, d.Campos) +
          (Sesion().MostrarStockSesion ? QStringLiteral(",Deposito,Stock,PuntoPedido") : QStringLiteral(",Deposito"));
      encontrado = true;
    }
    if (encontrado) {
      // The first column is the search field, prefix included, so the order of columns in a
      // definition decides what the typed text is compared with.
      const int coma = int(Campos.indexOf(u','));
      CampoBusqueda = coma < 0 ? Campos : Campos.left(coma);
      break;
    }
  }
  if (Campos.trimmed().isEmpty()) Campos = QStringLiteral("*");
}

bool UsaConsultaArticulosRapida(const QString& Tabla, const QString& Campos) {
  if (Tabla.trimmed().toUpper() != QLatin1String("STK_MA_ARTICULOS")) return false;
  for (const char* c : {"DescFamilia", "DescRubro", "DescMarca", "DescProveedor"})
    if (Campos.contains(QString::fromLatin1(c), Qt::CaseInsensitive)) return false;
  return true;
}

// SQL Server expects these settings on a connection that reads an indexed view through its index,
// which the NOEXPAND hint of the fast query demands.
QString OpcionesSetVistasIndexadas() {
  return QStringLiteral(
      "SET QUOTED_IDENTIFIER ON; SET ANSI_NULLS ON; SET ANSI_PADDING ON; SET ANSI_WARNINGS ON; SET ARITHABORT ON; "
      "SET CONCAT_NULL_YIELDS_NULL ON; SET NUMERIC_ROUNDABORT OFF; ");
}

// The dot is part of the match, so only column qualifiers change and a bare table name stays as it
// is.
QString ReemplazaAliasArticulos(const QString& Texto) {
  QString t = ReemplazaSinMayusculas(Texto, QStringLiteral("STK_MA_ARTICULOS."), QStringLiteral("A."));
  return ReemplazaSinMayusculas(t, QStringLiteral("V_MA_ARTICULOS."), QStringLiteral("A."));
}

QString DuplicaApostrofes(const QString& Texto) {
  QString t = Texto;
  return t.replace(u'\'', QStringLiteral("''"));
}

// Maps each column to its source: "STK_MA_ARTICULOS.DESCRIPCION,Deposito" becomes
// "A.DESCRIPCION,S.IdDeposito AS Deposito", and "*" becomes "A.*". Stock goes through ISNULL
// because the left join yields nulls for an article without a stock row, which should show 0.
QString ReescribeCamposArticulos(const QString& Campos) {
  QStringList r;
  for (const QString& pieza0 : Campos.split(u',')) {
    const QString pieza = ReemplazaAliasArticulos(pieza0.trimmed());
    if (pieza.isEmpty()) continue;
    const QString u = pieza.toUpper();
    if (u == QLatin1String("DEPOSITO"))
      r << QStringLiteral("S.IdDeposito AS Deposito");
    else if (u == QLatin1String("STOCK"))
      r << QStringLiteral("ISNULL(CAST(S.CantidadUD AS decimal(15,2)),0) AS Stock");
    else if (u == QLatin1String("PUNTOPEDIDO"))
      r << QStringLiteral("A.PuntoPedido AS PuntoPedido");
    else if (!pieza.contains(u'(') && !pieza.contains(u'.'))
      r << QStringLiteral("A.") + pieza;
    else
      r << pieza;
  }
  return r.join(u',');
}

// Removes the first parenthesised deposit term: "X=1 AND (Deposito=2) AND Y=3" becomes "X=1 AND
// Y=3". Text without such a term only has its aliases rewritten.
QString QuitaFiltroDeposito(const QString& Where) {
  QString t = Where;
  const int desde = int(t.toUpper().indexOf(QStringLiteral("(DEPOSITO")));
  if (desde >= 0) {
    const int hasta = int(t.indexOf(u')', desde));
    if (hasta >= 0) {
      // The term goes with one AND beside it, so the conditions around it stay joined.
      QString antes = t.left(desde).trimmed(), despues = t.mid(hasta + 1).trimmed();
      if (antes.endsWith(QStringLiteral(" AND"), Qt::CaseInsensitive) ||
          antes.compare(QStringLiteral("AND"), Qt::CaseInsensitive) == 0)
        antes.chop(3);
      else if (despues.startsWith(QStringLiteral("AND "), Qt::CaseInsensitive))
        despues.remove(0, 4);
      t = (antes.trimmed() + u' ' + despues.trimmed()).trimmed();
    }
    // Handles a WHERE text that itself began or ended with AND: "AND X=1 AND (Deposito=2)" is "AND
    // X=1" at this point and leaves as "X=1". The fast query puts its own AND in front of the
    // result.
    if (t.startsWith(QStringLiteral("AND "), Qt::CaseInsensitive)) t = t.mid(4).trimmed();
    if (t.endsWith(QStringLiteral(" AND"), Qt::CaseInsensitive)) t = t.left(t.size() - 4).trimmed();
  }
  return ReemplazaAliasArticulos(t);
}

// Returns the term that QuitaFiltroDeposito removes, ready to follow an ON condition: "(Deposito =
// 3)" gives " AND (S.IdDeposito = 3)". Without a complete term the result is empty and the join
// covers all deposits.
QString ExtraeFiltroDeposito(const QString& Where) {
  const int desde = int(Where.toUpper().indexOf(QStringLiteral("(DEPOSITO")));
  if (desde < 0) return QString();
  const int hasta = int(Where.indexOf(u')', desde));
  if (hasta < 0) return QString();
  QString c = Where.mid(desde, hasta - desde + 1);
  c.replace(QStringLiteral("Deposito"), QStringLiteral("S.IdDeposito"), Qt::CaseInsensitive);
  return QStringLiteral(" AND ") + c;
}

QString ArmaConsultaArticulosRapida(long Top, const QString& Campos, const QString& JoinPrecios,
                                    const QString& CampoBusqueda, const QString& Texto, const QString& Where,
                                    bool Contiene) {
  const QString columnas = ReescribeCamposArticulos(Campos);
  const QString join = ReemplazaAliasArticulos(JoinPrecios);
  const QString resto = QuitaFiltroDeposito(Where);
  const QString deposito = ExtraeFiltroDeposito(Where);
  // The typed text finds what it says: apostrophes doubled, %, _ and [ taken literally.
  QString valor = LiteralLike(Texto.trimmed());
  QString campo = ReemplazaAliasArticulos(CampoBusqueda);
  // A bare name needs the alias because both sides of the join have columns such as IDARTICULO,
  // which would be ambiguous unqualified.
  if (!campo.contains(u'.')) campo = QStringLiteral("A.") + campo;
  // With Contiene, blanks become wildcards, so "tornillo 3" searches for '%tornillo%3%'; otherwise
  // the field must begin with the text, as in 'tornillo 3%'. The wildcards are added after
  // LiteralLike, which would otherwise make them literal.
  QString condicion;
  if (Contiene)
    condicion = campo + QStringLiteral(" LIKE '%") + valor.replace(u' ', u'%') + QStringLiteral("%'");
  else
    condicion = campo + QStringLiteral(" LIKE '") + valor + QStringLiteral("%'");
  // The deposit condition belongs to the ON clause: in WHERE it would drop the articles with no
  // stock row in that deposit, whose S columns are null.
  return QStringLiteral("SELECT TOP ") + QString::number(Top) + u' ' + columnas +
         QStringLiteral(" FROM V_MA_ARTICULOS A WITH(NOLOCK) ") + join +
         QStringLiteral(" LEFT JOIN Stk_Stock_UDKG S WITH(NOEXPAND) ON A.IDARTICULO = S.IDArticulo") + deposito +
         QStringLiteral(" WHERE ") + condicion + (resto.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ")) +
         resto;
}
