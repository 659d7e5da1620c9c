/*
 * Turns a table name into the columns a lookup needs, runs that lookup, builds the grid's SELECT
 * and hands a document to the desktop. ConsultaPorTabla takes its columns from ColumnasPorTabla
 * and runs its statement through the driver that ConsultaGlobal returns, whose public fields carry
 * the request in and the choice out. ArmaConsultaGrilla reads the definitions path from the same
 * driver, so that path has to be set before a grid query is asked for. Both rewrite their
 * reference arguments, so the table name a caller passed may come back changed.
 */
#include "lookup/def_qconsulta.h"

#include "data/db_dll.h"
#include "lookup/archivosconsulta.h"
#include "lookup/consultadefinicion.h"
#include "lookup/lib_clscons3.h"
#include "lookup/sentenciaconsulta.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/operador/operador.h"

#include <QFileInfo>

namespace {

bool Es(const QString& a, const char* b) {
  return a.trimmed().compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0;
}
bool EsUna(const QString& a, std::initializer_list<const char*> l) {
  for (const char* b : l)
    if (Es(a, b)) return true;
  return false;
}
// Cuts one final s of either case and leaves other words alone: "Rubros" gives "Rubro", "Unidad"
// stays "Unidad".
QString SinS(const QString& t) { return t.endsWith(u's', Qt::CaseInsensitive) ? t.left(t.size() - 1) : t; }

}  // namespace

// Works as one chain of tests in which the first match wins, so whole names have to stand before
// the prefixes that would also catch them: TA_USUARIOS must be met before the general TA_ rule,
// and MA_CLI before MA_. A name that matches nothing keeps the columns the caller passed in.
ColumnasTabla ColumnasPorTabla(const QString& Tabla, const QString& desc, const QString& clave, const QString& extra) {
  ColumnasTabla c{Tabla.trimmed(), desc, clave, extra};
  const QString t = c.Tabla;
  auto fija = [&](const char* d, const char* k, const char* e) {
    c.CampoDescripcion = QString::fromLatin1(d);
    c.CampoDevuelto = QString::fromLatin1(k);
    c.CampoExtra = QString::fromLatin1(e);
  };
  const QString u = t.toUpper();
  if (EsUna(t, {"vt_proveedores", "vt_clientes"})) {
    fija("Razon_Social", "Codigo", "");
  } else if (EsUna(t, {"TA_COMPROBANTES", "V_TA_Cpte"})) {
    fija("Descripcion", "Codigo", "");
    c.Tabla = QStringLiteral("VT_TA_Cpte");
  } else if (Es(t, "V_TA_PERCEPCION")) {
    fija("DESCRIPCION", "IDPERCEPCION", "");
  } else if (Es(t, "V_TA_RETENCIONES")) {
    fija("DESCRIPCION", "IDRETENCION", "");
  } else if (Es(t, "V_TA_UNIDADNEGOCIO")) {
    fija("DESCRIPCION", "CODIGO", "");
  } else if (Es(t, "V_ta_PoliticaPrecios")) {
    fija("Descripcion", "codigo", "");
  } else if (Es(t, "V_TA_CATEGORIAARTICULO")) {
    fija("DESCRIPCION", "idcategoria", "");
  } else if (EsUna(t, {"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito",
                       "V_TA_Tecnicos", "V_TA_Tareas", "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros",
                       "V_TA_MotivoStock", "V_TA_CPRA_VTA", "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"})) {
    c.CampoDescripcion = Es(t, "V_TA_Tecnicos") ? QStringLiteral("NOMBRE") : QStringLiteral("DESCRIPCION");
    // The key is ID plus the name after V_TA_ without its final s: V_TA_Bancos gives IDBanco. The
    // three lines that follow replace the result where the column does not obey that rule, so they
    // have to come after it; V_TA_Cajas would otherwise give IDCaja.
    c.CampoDevuelto = QStringLiteral("ID") + SinS(t.mid(u.indexOf(QStringLiteral("V_TA_")) + 5));
    if (Es(t, "V_TA_CPRA_VTA")) c.CampoDevuelto = QStringLiteral("IDCOND_CPRA_VTA");
    if (Es(t, "V_TA_TipoArticulo")) c.CampoDevuelto = QStringLiteral("IDTIPO");
    if (Es(t, "V_TA_Cajas")) c.CampoDevuelto = QStringLiteral("IDCajas");
    c.CampoExtra.clear();
  } else if (EsUna(t, {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
                       "P_TA_FormasDePago", "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial",
                       "P_TA_MotivoEgreso", "P_TA_Grupos", "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS",
                       "P_TA_TITULOs", "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"})) {
    c.CampoDescripcion = Es(t, "P_MA_Empresas") ? QStringLiteral("NombreEmpresa") : QStringLiteral("Descripcion");
    // Five characters are dropped whether the prefix is P_TA_ or P_MA_, so P_MA_Empresas leaves
    // Empresas and gives IDEmpresa. P_TA_Areas keeps its s and gives IDAreas.
    const QString resto = t.mid(5);
    c.CampoDevuelto = QStringLiteral("ID") + (Es(t, "P_TA_Areas") ? resto : SinS(resto));
    c.CampoExtra.clear();
  } else if (Es(t, "P_SINDICATOS")) {
    fija("Descripcion", "IdSindicato", "");
  } else if (Es(t, "P_TA_Funciones")) {
    c.CampoDescripcion = QStringLiteral("DESCRIPCION");
    c.CampoDevuelto = QStringLiteral("ID") + t.mid(5);
    c.CampoExtra.clear();
  } else if (EsUna(t, {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros"})) {
    c.CampoDescripcion = QStringLiteral("DESCRIPCION");
    c.CampoDevuelto = Es(t, "TA_TipoArticulo")
                          ? QStringLiteral("IDTIPO")
                          : QStringLiteral("ID") + SinS(t.mid(u.indexOf(QStringLiteral("TA_")) + 3));
    c.CampoExtra.clear();
  } else if (Es(t, "P_MA_Clientes")) {
    fija("RAZON_SOCIAL", "IDCLIENTE", "");
  } else if (Es(t, "TA_Cpte")) {
    fija("DESCRIPCION", "CODIGO", "DESCRIPCION");
  } else if (Es(t, "V_TA_VENDEDORES")) {
    fija("NOMBRE", "idvendedor", "NOMBRE");
  } else if (Es(t, "V_MA_ARTICULOS")) {
    c.CampoDescripcion = QStringLiteral("DESCRIPCION");
    // Takes the name without its prefix and its last letter: of the 14 characters of
    // V_MA_ARTICULOS, 8 are taken from position 5, which gives IDARTICULO.
    c.CampoDevuelto = QStringLiteral("ID") + t.mid(5, t.size() - 6);
    c.CampoExtra = QStringLiteral("DESCRIPCION");
  } else if (Es(t, "V_MV_COTIZAR")) {
    fija("COT_OBSERVACIONES", "IDARTICULO", "COT_OBSERVACIONES");
  } else if (Es(t, "MA_ARTICULOS")) {
    c.CampoDescripcion = QStringLiteral("DESCRIPCION");
    c.CampoDevuelto = QStringLiteral("ID") + t.mid(3, t.size() - 4);
    c.CampoExtra = QStringLiteral("DESCRIPCION");
  } else if (Es(t, "MA_MODELOS")) {
    fija("NOMBRE", "NOMBRE", "NOMBRE");
  } else if (Es(t, "MA_CHOFERES")) {
    // A description may be a list of columns, because the text is spliced as it stands into the
    // select list.
    fija("APELLIDO, NOMBRES", "CODIGO", "NOMBRES");
  } else if (Es(t, "MA_DESTINATARIOS")) {
    fija("NOMBRE", "CODIGO", "NOMBRE");
  } else if (Es(t, "MA_VEHICULOS")) {
    fija("PATENTE,TIPO_VEHICULO,MODELO,TIPO", "PATENTE", "MODELO");
  } else if (Es(t, "MV_EJERCICIOS")) {
    fija("DESCRIPCION", "PERIODO", "DESCRIPCION");
  } else if (Es(t, "TA_USUARIOS")) {
    fija("NOMBRE", "NOMBRE", "");
  } else if (u.startsWith(QLatin1String("TA_"))) {
    fija("DESCRIPCION", "CODIGO", "DESCRIPCION");
  } else if (u.startsWith(QLatin1String("MA_")) &&
             (u.startsWith(QLatin1String("MA_PRO")) || u.startsWith(QLatin1String("MA_VEN")) ||
              u.startsWith(QLatin1String("MA_TRA")) || u.startsWith(QLatin1String("MA_CON")) ||
              u.startsWith(QLatin1String("MA_AGE")))) {
    fija("Razon_Social", "Codigo", "Razon_Social");
  } else if (u.startsWith(QLatin1String("MA_CLI"))) {
    fija("Razon_Social", "Codigo", "Codigo_sucursal");
  } else if (u.startsWith(QLatin1String("MA_"))) {
    fija("Descripcion", "Codigo", "Descripcion");
  } else if (u.startsWith(QLatin1String("[MA_CA"))) {
    fija("nombre", "Codigo", "nombre");
  } else if (u.startsWith(QLatin1String("MV_PRO"))) {
    fija("ASUNTO", "ID", "ASUNTO");
  }
  // Stands outside the chain because this name has already been caught by the TA_ prefix rule,
  // whose columns are replaced here.
  if (Es(t, "ta_codigospostales")) fija("LOCALIDAD", "cp", "LOCALIDAD");
  return c;
}

// When the definitions file exists PorSentencia is not looked at. Without the file and with
// PorSentencia false no dialog opens, and the arguments come back holding column names rather than
// chosen values.
void ConsultaPorTabla(QString& Tabla, QString& CampoDescripcion, QString& CampoDevuelto, QString& CampoExtra,
                      bool PorSentencia, const QString& Where) {
  const ColumnasTabla c = ColumnasPorTabla(Tabla, CampoDescripcion, CampoDevuelto, CampoExtra);
  Tabla = c.Tabla;
  CampoDescripcion = c.CampoDescripcion;
  CampoDevuelto = c.CampoDevuelto;
  CampoExtra = c.CampoExtra;
  Lib_ClsCons3& cg = ConsultaGlobal();
  if (ExisteArchivoConsultas(NombreArchivoConsultas)) {
    if (Es(Tabla, "VT_CLIENTES") || Es(Tabla, "VT_PROVEEDORES")) CampoDevuelto = QStringLiteral("CODIGO");
    const QString sentencia = QStringLiteral("select ") + CampoDescripcion + u',' + CampoDevuelto +
                              QStringLiteral(" from ") + Tabla + u' ' + Where;
    // Set for this lookup alone: once its dialog has closed, ConsultaSearch empties this field and
    // the collection of extra columns handed to it.
    cg.CampoDevuelto = CampoDevuelto;
    if (!CampoExtra.isEmpty()) cg.CmpsDevueltos->append(CampoExtra);
    QString campoBusqueda, where = Where;
    cg.ConsultaSearch(Tabla, cg.CmpsDevueltos, QString(), &campoBusqueda, &where, sentencia);
    // An empty key is the sign that nothing was chosen; both output arguments are then blanked so
    // that no column name is mistaken for a value.
    if (!cg.ValorDevuelto.ToString().isEmpty()) {
      CampoDevuelto = cg.ValorDevuelto.ToString();
      if (cg.Valores && !cg.Valores->isEmpty()) CampoExtra = cg.Valores->first().ToString();
    } else {
      CampoDevuelto.clear();
      CampoExtra.clear();
    }
  } else if (PorSentencia) {
    if (CampoDescripcion.trimmed().isEmpty()) CampoDescripcion = QStringLiteral(" * ");
    // Where is placed directly after the table name, so on this route it has to bring its own
    // WHERE keyword.
    const QString sentencia = QStringLiteral("select ") + CampoDescripcion + u',' + CampoDevuelto +
                              QStringLiteral(" from ") + Tabla + u' ' + Where;
    cg.CampoDevuelto = CampoDevuelto;
    cg.ConsultaSearch(sentencia);
    CampoDevuelto = cg.ValorDevuelto.ToString();
  }
}

// Takes one of two ways: a definition found for the view supplies columns, table and filter;
// otherwise the columns are learned from the table itself. Either way LimiteFilasConsulta limits
// the rows, and Vista and CampoClave may come back changed for the caller to use with the
// statement.
QString ArmaConsultaGrilla(QString& Vista, QString& CampoClave) {
  const QString ruta = ConsultaGlobal().gRutaMascaraConsultas;
  if (!QFileInfo(ruta).isFile()) return Vista;
  const long n = LimiteFilasConsulta();
  if (const auto d = BuscaDefinicionConsulta(ruta, Vista)) {
    Vista = d->Tabla.trimmed();
    // A bar at either end of the definition's columns would leave an empty item in the select
    // list, so one comma is removed at each end: |CODIGO|DESCRIPCION| becomes CODIGO,DESCRIPCION.
    QString columnas = QString(d->Campos).replace(u'|', u',').trimmed();
    if (columnas.startsWith(u',')) columnas.remove(0, 1);
    if (columnas.endsWith(u',')) columnas.chop(1);
    if (columnas.isEmpty()) columnas = QStringLiteral("*");
    QString condicion = d->Filtro.trimmed();
    // The standing filters apply when the definition brings none; a filter of its own replaces
    // them rather than being added.
    if (Es(Vista, "VT_PROVEEDORES") || Es(Vista, "VT_CLIENTES")) {
      if (condicion.isEmpty()) condicion = QStringLiteral("Dada_De_Baja = 0");
    } else if (Es(Vista, "V_MA_ARTICULOS")) {
      Vista = QStringLiteral("VT_MA_ARTICULOS");
      if (condicion.isEmpty()) condicion = QStringLiteral("SUSPENDIDO = 0");
    }
    const QString donde = condicion.isEmpty() ? QString() : QStringLiteral(" WHERE ");
    // With no key there is no ORDER BY, so which rows TOP lets through is left to the server.
    if (CampoClave.isEmpty())
      return QStringLiteral("SELECT TOP ") + QString::number(n) + u' ' + columnas + QStringLiteral(",ID FROM ") +
             Vista + QStringLiteral(" with(nolock) ") + donde + condicion;
    const bool esta = columnas.contains(CampoClave, Qt::CaseInsensitive);
    return QStringLiteral("SELECT TOP ") + QString::number(n) + u' ' + columnas +
           (esta ? QString() : u',' + CampoClave) + QStringLiteral(" FROM ") + Vista +
           QStringLiteral("  with(nolock) ") + donde + condicion + QStringLiteral(" ORDER BY ") + CampoClave;
  }
  QString columnas;
  if (Es(Vista, "V_TA_DEPOSITO")) {
    columnas = QStringLiteral("Descripcion,IdDeposito,UnidadNegocio");
    CampoClave = QStringLiteral("IDDEPOSITO");
  } else {
    Recordset rs;
    bool tomada = false;
    if (DBPrincipal().AbrirRecordset(QStringLiteral("select top 1 * from ") + Vista, rs, nullptr, 0, 1, -1, true)) {
      for (const ColumnaRS& col : rs.Columnas()) {
        const QString u = col.Nombre.toUpper();
        // Despite its name the flag covers ID as well as the two time stamps; these columns are
        // left out except for v_mv_mutuales.
        const bool fecha = u == QLatin1String("ID") || u == QLatin1String("FECHAHORA_MODIFICACION") ||
                           u == QLatin1String("FECHAHORA_GRABACION");
        if (fecha && !Es(Vista, "v_mv_mutuales")) continue;
        // The first column kept becomes the key, and a later DESCRIPCION, NOMBRE or DETALLE takes
        // its place, the last one winning. For Codigo, Descripcion, Detalle the key ends as
        // Detalle.
        if (fecha || u == QLatin1String("DESCRIPCION") || u == QLatin1String("NOMBRE") ||
            u == QLatin1String("DETALLE") || !tomada)
          CampoClave = col.Nombre;
        // Names are put in front, so the list runs backwards: Codigo, Descripcion gives
        // Descripcion,Codigo.
        columnas = columnas.isEmpty() ? col.Nombre : col.Nombre + u',' + columnas;
        tomada = true;
      }
      DBPrincipal().CierraRecordset(rs);
    }
    if (columnas.isEmpty()) columnas = QStringLiteral(" * ");
  }
  return QStringLiteral("SELECT TOP ") + QString::number(n) + u' ' + columnas + u',' + CampoClave +
         QStringLiteral(" FROM ") + Vista + u' ' + QStringLiteral(" ORDER BY ") + CampoClave;
}

// The order of the tests gives the operator the message that fits: a missing file would also fail
// the readability test and be reported as denied access. A std::exception ends as a message and
// false, so callers need no handler for it.
bool AbrirArchivo(long, const QString& Ruta) {
  const QString ruta = Ruta.trimmed();
  try {
    if (ruta.isEmpty()) {
      MsgBox(QStringLiteral("No hay ningon archivo seleccionado."), vbExclamation);
      return false;
    }
    const QFileInfo fi(ruta);
    if (!fi.exists()) {
      MsgBox(QStringLiteral("El archivo no existe:\r\n") + ruta, vbExclamation);
      return false;
    }
    if (!fi.isReadable()) {
      MsgBox(QStringLiteral("Acceso denegado al abrir el archivo.\r\n") + ruta, vbCritical);
      return false;
    }
    // Only documents open: a stored path to a program or script is refused rather than run.
    if (!KolmVek2::Sesion::SePuedeAbrir(ruta)) {
      MsgBox(QStringLiteral("No se pudo abrir el archivo: es un programa o un guion, y por seguridad no se abre desde "
                            "aqui.\r\n") +
                 ruta,
             vbCritical);
      return false;
    }
    if (!KolmVek2::Sesion::Instancia().Ejecuta(QStringLiteral("open"), ruta, QString(), QString(), 1)) {
      MsgBox(QStringLiteral("No hay ninguna aplicacion asociada para este tipo de archivo.\r\n") + ruta, vbCritical);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    const Err err = Err::Desde(e);
    MsgBox(QStringLiteral("Error al intentar abrir el archivo:\r\n") + ruta + QStringLiteral("\r\nDetalle: ") +
               QString::number(err.Number) + QStringLiteral(" - ") + err.Description,
           vbCritical);
    return false;
  }
}
