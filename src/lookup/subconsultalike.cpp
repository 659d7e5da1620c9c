/*
 * Searches an entity by typed text: it builds a LIKE query for the table named, shows it in the
 * shared lookup dialog and copies the choice to the caller. Settings, the text and the stored
 * definition's condition are prepared first; then one branch per entity picks the columns, the
 * search field and the field to return, and a common end opens the dialog and reads its result.
 * The dialog object is global, so its returned fields, definition path and results are shared with
 * its other users. A branch that leaves early does so before anything is written to Valor.
 */
#include "lookup/subconsultalike.h"

#include "data/db_dll.h"
#include "data/tratamientoerrores.h"
#include "lookup/archivosconsulta.h"
#include "lookup/consultaarticulos.h"
#include "lookup/consultadefinicion.h"
#include "lookup/lib_clscons3.h"
#include "lookup/sentenciaconsulta.h"
#include "platform/err/err.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/sesion.h"

#include <QFileInfo>

namespace {

// Compares table names without regard to case or outer blanks; the branches below depend on it for
// names as callers write them.
bool Es(const QString& a, const char* b) {
  return a.trimmed().compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0;
}

// Shown by the branches that get "*" back as their column list; they then end without opening the
// dialog.
void SinCampos(const QString& entidad) {
  MsgBox(QStringLiteral("No hay seleccionados campos personalizados para la consulta de ") + entidad,
         vbCritical | vbOKOnly, QStringLiteral("Aviso al Operador"));
}

}  // namespace

void SubConsultaLike(const QString& Tabla, const QString& Texto, QString& Valor, int16_t, bool PorCodigo,
                     const QString& Where, QString* Valor2, QString* Valor3, QString* Valor4) {
  Lib_ClsCons3& cg = ConsultaGlobal();
  Pasos pasos([](const Err& e) {
    // An error raised in the step comes here, where the operator is offered abort, retry or
    // ignore.
    return TratamientoErrores2(e, vbCritical | vbAbortRetryIgnore, QStringLiteral("SubConsultaLike"));
  });
  pasos << [&] {
    const bool conImagen = CfgSi(QStringLiteral("ConsultaArticuloConImagen"));
    const long n = LimiteFilasConsulta();
    const bool like = CfgSi(QStringLiteral("UsaConsultaLIKE"));
    // The name is kept twice. STK_MA_ARTICULOS is treated as V_MA_ARTICULOS for choosing the
    // branch and the definition, while the article queries still read their columns and rows from
    // the name as it was passed.
    const QString pasada = Tabla;
    const QString tabla = Es(Tabla, "STK_MA_ARTICULOS") ? QStringLiteral("V_MA_ARTICULOS") : Tabla.trimmed();
    QString texto = Texto;
    const ValoresSesion& s = Sesion();
    // A text equal to the session's title for customers or suppliers counts as no text, so the
    // search lists rows instead of looking for the title itself.
    if ((!s.TituloClientesSesion.isEmpty() &&
         texto.trimmed().compare(s.TituloClientesSesion, Qt::CaseInsensitive) == 0) ||
        (!s.TituloProveedoresSesion.isEmpty() &&
         texto.trimmed().compare(s.TituloProveedoresSesion, Qt::CaseInsensitive) == 0))
      texto.clear();
    const bool conTexto = !texto.trimmed().isEmpty();
    // The escaped text, the one to place inside the LIKE literals below; texto itself still has
    // its apostrophes and wildcards as typed.
    const QString t = LiteralLike(texto.trimmed());

    // The definition's own condition joins the caller's.
    QString condicion = Where;
    // A copy of the path: the shared one may change below, and that change stays in the global
    // dialog after this search.
    const QString ruta = cg.gRutaMascaraConsultas;
    if (QFileInfo(ruta).isFile()) {
      auto d = BuscaDefinicionConsulta(ruta, tabla);
      if (!d && DefineConsultaTropa(tabla)) {
        // The definition went to the data folder's file, a copy of the shared one when that was read before.
        cg.gRutaMascaraConsultas = RutaLecturaConsultas(NombreArchivoConsultas);
        d = BuscaDefinicionConsulta(cg.gRutaMascaraConsultas, tabla);
      }
      // The definition's condition goes first and the caller's follows: "A = 1" and "B = 2" become
      // "A = 1 and B = 2". When one is blank the other stands alone, so no loose "and" is left.
      if (d) {
        const QString f = d->Filtro.trimmed();
        if (condicion.trimmed().isEmpty())
          condicion = f;
        else if (!f.isEmpty())
          condicion = f + QStringLiteral(" and ") + condicion;
      }
    }
    // A and W give the joining word, or nothing when there is no condition. They look at condicion
    // when they are called, so a branch must finish changing it before it composes the statement.
    auto A = [&] { return condicion.trimmed().isEmpty() ? QString() : QStringLiteral(" AND "); };
    auto W = [&] { return condicion.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE "); };
    const QString top = QStringLiteral("SELECT top ") + QString::number(n) + u' ';

    QString C, F, sentencia, devuelto;
    ColeccionCampos campos;
    bool dialogo = true;

    if (Es(tabla, "VT_CLIENTES") || Es(tabla, "VT_CLIENTESvs")) {
      // Both customer views use the fields configured for VT_CLIENTES, but the rows come from the
      // view that was asked for.
      CamposConsultaArticulos(QStringLiteral("VT_CLIENTES"), C, F);
      if (C == QLatin1String("*")) {
        SinCampos(QStringLiteral("Clientes"));
        return;  // the search ends here: a list of every customer would ignore the caller's condition
      }
      devuelto = QStringLiteral("CODIGO");
      // Customers get this condition even when others exist; the supplier branch adds it only when
      // there is none.
      condicion = condicion.trimmed().isEmpty() ? QStringLiteral("Dada_De_Baja = 0")
                                                : condicion + QStringLiteral(" and Dada_De_Baja = 0");
      // The two LIKE tests are in parentheses so that the condition after them restricts a match
      // by document number as well as one by the search field.
      sentencia =
          conTexto ? top + C + QStringLiteral(" FROM ") + tabla + QStringLiteral(" with(nolock)  WHERE (") + F +
                         QStringLiteral(" LIKE '%") + t + QStringLiteral("%' OR NUMERO_DOCUMENTO LIKE '%") + t +
                         QStringLiteral("%') ") + A() + condicion
                   : top + C + QStringLiteral(" FROM ") + tabla + QStringLiteral(" with(nolock)  ") + W() + condicion;
    } else if (Es(tabla, "VT_PROVEEDORES") || Es(tabla, "MA_CONTACTOS") || Es(tabla, "V_MA_EMAIL")) {
      const bool prov = Es(tabla, "VT_PROVEEDORES"), email = Es(tabla, "V_MA_EMAIL");
      CamposConsultaArticulos(prov ? QStringLiteral("VT_PROVEEDORES") : tabla.toUpper(), C, F);
      // E-mail events fall back to the Evento column, so the "*" check that follows can stop
      // suppliers and contacts but not them.
      if (email && C == QLatin1String("*")) C = QStringLiteral("Evento");
      if (email && F.isEmpty()) F = QStringLiteral("Evento");
      if (C == QLatin1String("*")) {
        SinCampos(prov ? QStringLiteral("Proveedores") : QStringLiteral("Contactos"));
        return;
      }
      // The field returned differs by table and need not be the field searched.
      devuelto = prov ? QStringLiteral("CODIGO") : email ? QStringLiteral("EVENTO") : QStringLiteral("idContacto");
      if (prov && condicion.trimmed().isEmpty()) condicion = QStringLiteral("Dada_De_Baja = 0");
      const QString desde = QStringLiteral(" FROM ") + tabla.toUpper() + QStringLiteral("  with(nolock) ");
      sentencia = conTexto ? top + C + desde + QStringLiteral("WHERE ") + F + QStringLiteral(" LIKE '%") + t +
                                 QStringLiteral("%'") + A() + condicion
                           : top + C + desde + W() + condicion;
    } else if (Es(tabla, "MA_CUENTAS") || Es(tabla, "VT_MAPINFO_CALLES") || Es(tabla, "MAPINFO_LOCALIDADES")) {
      CamposConsultaArticulos(tabla, C, F);
      // Streets and localities have built-in columns and search fields for when none are
      // configured; accounts do not, and end with the message.
      if (Es(tabla, "VT_MAPINFO_CALLES")) {
        if (C.trimmed().isEmpty() || C == QLatin1String("*")) C = QStringLiteral(" STREET ");
        if (F.isEmpty()) F = QStringLiteral(" STREET ");
        devuelto = QStringLiteral("STREET");
      } else if (Es(tabla, "MAPINFO_LOCALIDADES")) {
        if (C.trimmed().isEmpty() || C == QLatin1String("*")) C = QStringLiteral(" LOCALIDAD,PARTIDO,Cod_postal");
        if (F.isEmpty()) F = QStringLiteral(" LOCALIDAD ");
        devuelto = QStringLiteral("LOCALIDAD");
      } else {
        if (C == QLatin1String("*")) {
          SinCampos(QStringLiteral("Cuentas"));
          return;
        }
        devuelto = QStringLiteral("CODIGO");
      }
      sentencia =
          conTexto ? top + C + QStringLiteral(" FROM ") + tabla + QStringLiteral("  with(nolock)   WHERE ") + F +
                         QStringLiteral(" LIKE '%") + t + QStringLiteral("%'") + A() + condicion
                   : top + C + QStringLiteral(" FROM ") + tabla + QStringLiteral("  with(nolock) ") + W() + condicion;
    } else if (Es(tabla, "MA_DESTINATARIOS")) {
      devuelto = QStringLiteral("ID");
      campos = cg.CmpsDevueltos;
      // This query has neither the row limit nor configurable columns. Its Id joins three columns,
      // and the end of the step cuts it apart again by position, so their order and widths must
      // agree with the cuts made there.
      sentencia =
          conTexto
              ? QStringLiteral(
                    "SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios WHERE Nombre "
                    "LIKE '%") +
                    t + QStringLiteral("%'  ") + A() + condicion
              : QStringLiteral("SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios ") +
                    W() + condicion;
    } else if (Es(tabla, "V_MV_TROPA")) {
      CamposConsultaArticulos(QStringLiteral("V_MV_TROPA"), C, F);
      if (C == QLatin1String("*")) {
        SinCampos(QStringLiteral("Tropas"));
        return;
      }
      // The search is on DTe whatever search field the configuration gave.
      F = QStringLiteral("DTe");
      devuelto = QStringLiteral("DTE");
      // Two fields are asked back and their order matters, since the second value returned goes to
      // Valor2. The query adds id after the configured columns so that it is there to return.
      cg.CmpsDevueltos->append(QStringLiteral("DTE"));
      cg.CmpsDevueltos->append(QStringLiteral("id"));
      campos = cg.CmpsDevueltos;
      sentencia = conTexto ? top + C + QStringLiteral(", id FROM ") + tabla + QStringLiteral("  with(nolock) WHERE ") +
                                 F + QStringLiteral(" LIKE '%") + t + QStringLiteral("%'") + A() + condicion
                           : top + C + QStringLiteral(",id FROM ") + tabla + QStringLiteral("  with(nolock) ") + W() +
                                 condicion;
    } else if (Es(tabla, "V_MA_ARTICULOS")) {
      // When the session demands a key, a search without text is refused before any query is
      // built.
      if (s.ExigeClaveConsultaLikeSesion && !conTexto) {
        MsgBox(QStringLiteral(
                   "Atencion, por la gran cantidad de Articulos existentes al consultar se debe ingresar al menos "
                   "parte de la clave..."),
               vbQuestion | vbOKOnly, QStringLiteral("Aviso al Operador"));
        return;
      }
      devuelto = QStringLiteral("IDARTICULO");
      campos = cg.CmpsDevueltos;
      // A condition that mentions idlista brings in the price view, and precios below then takes
      // the price from it. The join qualifies IdArticulo with the name passed, the same one used
      // after FROM.
      const QString join = condicion.contains(QStringLiteral("idlista"), Qt::CaseInsensitive)
                               ? QStringLiteral(" LEFT OUTER JOIN V_MA_Precios ON ") + pasada +
                                     QStringLiteral(".IdArticulo = V_MA_Precios.IdArticulo ")
                               : QString();
      // Adds the picture's path as a last column when the setting asks for it, qualified with
      // STK_MA_ARTICULOS if the column list already mentions that table.
      auto imagen = [&](QString c) {
        if (!conImagen) return c;
        return c + (c.contains(QStringLiteral("STK_MA_ARTICULOS"), Qt::CaseInsensitive)
                        ? QStringLiteral(",STK_MA_ARTICULOS.RutaImagen ")
                        : QStringLiteral(",RutaImagen "));
      };
      // Moves the price columns to the joined view: "V_MA_ARTICULOS.PRECIO" becomes
      // "V_MA_PRECIOS.PRECIO". Without idlista that view is not joined, so the list must stay as
      // it is.
      auto precios = [&](QString c) {
        if (!condicion.contains(QStringLiteral("idlista"), Qt::CaseInsensitive)) return c;
        c = c.replace(QStringLiteral("STK_MA_ARTICULOS.PRECIO"), QStringLiteral("V_MA_PRECIOS.PRECIO"),
                      Qt::CaseInsensitive)
                .trimmed();
        return c
            .replace(QStringLiteral("V_MA_ARTICULOS.PRECIO"), QStringLiteral("V_MA_PRECIOS.PRECIO"),
                     Qt::CaseInsensitive)
            .trimmed();
      };
      if (conTexto && PorCodigo) {
        // A search by code works on IdArticulo, and from here condicion holds this test alone.
        condicion = QStringLiteral("SUSPENDIDO = 0");
        CamposConsultaArticulos(pasada, C, F);
        C = imagen(C);
        F = QStringLiteral("IdArticulo");
        // UsaConsultaLIKE decides how the text matches: "AB" gives '%AB%', found anywhere in the
        // field, or 'AB%', found at its start. The second form can use an index on the field.
        sentencia = like ? top + C + QStringLiteral(" FROM ") + pasada + QStringLiteral(" with(nolock)  ") + join +
                               QStringLiteral(" WHERE ") + F + QStringLiteral(" LIKE '%") + t + QStringLiteral("%' ") +
                               A() + condicion
                         : top + C + QStringLiteral(" FROM ") + pasada + QStringLiteral("  with(nolock) ") + join +
                               QStringLiteral(" WHERE ") + F + QStringLiteral(" LIKE '") + t + QStringLiteral("%' ") +
                               A() + condicion;
      } else if (conTexto) {
        CamposConsultaArticulos(pasada, C, F);
        C = precios(imagen(C));
        // The session options for indexed views are sent on the main connection before the fast
        // statement is built. That builder receives the text as typed, not the escaped one.
        if (UsaConsultaArticulosRapida(pasada, C)) {
          DBPrincipal().EjecutaConsultaSQL(OpcionesSetVistasIndexadas());
          sentencia = ArmaConsultaArticulosRapida(n, C, join, F, texto, condicion, like);
        } else if (like) {
          // Blanks become wildcards, so "tubo 20" searches '%tubo%20%' and finds both words in
          // that order with anything between. This comes after the escaping; done earlier, the
          // added % would be made literal.
          const QString tl = QString(t).replace(u' ', u'%');
          sentencia = top + C + QStringLiteral(" FROM ") + pasada + QStringLiteral(" with(nolock)  ") + join +
                      QStringLiteral(" WHERE ") + F + QStringLiteral(" LIKE '%") + tl + QStringLiteral("%' ") + A() +
                      condicion;
        } else {
          sentencia = top + C + QStringLiteral(" FROM ") + pasada + QStringLiteral("  with(nolock) ") + join +
                      QStringLiteral(" WHERE ") + F + QStringLiteral(" LIKE '") + t + QStringLiteral("%' ") + A() +
                      condicion;
        }
      } else {
        CamposConsultaArticulos(pasada, C, F);
        C = precios(imagen(C));
        // Without text there is no LIKE, so the condition, if any, needs its own WHERE.
        sentencia = top + C + QStringLiteral(" FROM ") + pasada + QStringLiteral("  with(nolock) ") + join;
        if (!condicion.trimmed().isEmpty()) sentencia += QStringLiteral(" where ") + condicion;
      }
    } else {
      CamposConsultaArticulos(tabla, C, F);
      if (C == QLatin1String("*")) {
        SinCampos(tabla);
        return;
      }
      // For a table without a branch of its own the search field is also the value returned;
      // technicians return their identifier instead.
      devuelto = Es(tabla, "V_TA_TECNICOS") ? QStringLiteral("IDTECNICO") : F;
      sentencia =
          conTexto ? top + C + QStringLiteral(" FROM ") + tabla + QStringLiteral(" with(nolock)    WHERE ") + F +
                         QStringLiteral(" LIKE '%") + t + QStringLiteral("%'") + A() + condicion
                   : top + C + QStringLiteral(" FROM ") + tabla + QStringLiteral(" with(nolock)  ") + W() + condicion;
    }
    if (!dialogo) return;
    // The field to return must be set before the dialog opens, and the results are read once it
    // has come back.
    cg.CampoDevuelto = devuelto;
    cg.ConsultaSearch(sentencia, campos);
    const QString elegido = cg.ValorDevuelto.ToString().trimmed();
    if (Es(tabla, "MA_DESTINATARIOS")) {
      // The value is cut untrimmed because the positions count: 4 characters of Cliente, 16 of
      // Codigo and 6 of Sucursal. They go to Valor4, Valor and Valor2 in that order, and Valor3 is
      // emptied.
      const QString id = cg.ValorDevuelto.ToString();
      // With nothing chosen Valor becomes empty and the other results keep what they had.
      if (id.trimmed().isEmpty()) {
        Valor = id.trimmed();
        return;
      }
      Valor = id.mid(4, 16).trimmed();
      if (Valor2) *Valor2 = id.mid(20, 6).trimmed();
      if (Valor4) *Valor4 = id.left(4).trimmed();
      if (Valor3) Valor3->clear();
      return;
    }
    Valor = elegido;
    // The size is checked because the second value exists only when the dialog returned both
    // fields.
    if (Es(tabla, "V_MV_TROPA") && Valor2 && cg.Valores && cg.Valores->size() >= 2)
      *Valor2 = cg.Valores->at(1).ToString();
  };
  pasos.Run();
}
