/*
 * Translates the table name given by a host into what a search needs: the table or subquery to
 * read, its description and code columns, an extra filter and some switches. Busca runs two
 * catalogues in order. Fuente picks source and columns by name, and Condiciones then adjusts that
 * result and adds the filter. Sentencia later builds the select from those parts and the typed
 * text. The remaining functions prepare the seller filter, the user query, the database name and
 * the padded form of codes. Nothing here touches a connection; the results are texts for the
 * caller to run.
 */
#include "catalogobusqueda.h"

#include <QStringList>

namespace {

bool EnLista(const QString& a, std::initializer_list<const char*> l) {
  for (const char* x : l)
    if (MismoTexto(a, x)) return true;
  return false;
}
bool Empieza(const QString& a, const char* b) { return a.startsWith(QLatin1String(b), Qt::CaseInsensitive); }

// "ID" and the part of the name after the prefix, without a final S, spelled as the host wrote it.
QString IdMasResto(const QString& nombre, int desde, bool quitaS = true) {
  // "V_TA_Rubros" from position 5 gives "Rubros" and so "IDRubro". With quitaS false the S stays:
  // "P_TA_Funciones" gives "IDFunciones".
  QString resto = nombre.mid(desde);
  if (quitaS && resto.endsWith(QLatin1Char('s'), Qt::CaseInsensitive)) resto.chop(1);
  return QStringLiteral("ID") + resto;
}

// A customer's phone: no letters, at least six digits.
QString CondicionTelefono() {
  // Ten nested REPLACE calls strip the digits 0 to 9, so the length lost is the number of digits.
  // "4567-8901" has 9 characters and keeps 1, which makes 8 digits and passes the limit of 6.
  QString sinDigitos = QStringLiteral("TELEFONO");
  for (int d = 0; d <= 9; ++d) sinDigitos = QStringLiteral("REPLACE(%1,'%2','')").arg(sinDigitos).arg(d);
  return QStringLiteral("TELEFONO IS NOT NULL AND TELEFONO NOT LIKE '%[a-zA-Z]%' AND (LEN(TELEFONO) - LEN(") +
         sinDigitos + QStringLiteral(")) >= 6");
}

// Joins the customers' phones with those found on the account's documents, and UNION drops equal
// rows. The name follows the phone after " - "; a blank name turns to null, takes the dash with it
// and leaves the phone alone. The whole is a subquery with an alias, so that Sentencia can place
// it after "from" like a table.
QString TablaTelefonos(const QString& cuenta) {
  const QString cond = CondicionTelefono();
  return QStringLiteral(
             "(SELECT CODIGO, (TELEFONO + ISNULL(' - ' + NULLIF(LTRIM(RTRIM(RAZON_SOCIAL)), ''), '')) AS "
             "TELEFONO FROM VT_CLIENTES WHERE ") +
         cond + QStringLiteral(" ") +
         QStringLiteral(
             "UNION SELECT DISTINCT IDCOMPROBANTE AS CODIGO, (TELEFONO + ISNULL(' - ' + "
             "NULLIF(LTRIM(RTRIM(NOMBRE)), ''), '')) AS TELEFONO FROM V_MV_CPTE WHERE CUENTA = '") +
         ComillasDobles(cuenta.trimmed()) + QStringLiteral("' AND ") + cond + QStringLiteral(") AS X");
}

void Columnas(FuenteBusqueda& f, const QString& descripcion, const QString& codigo) {
  f.CampoDescripcion = descripcion;
  f.CampoCodigo = codigo;
}

// The source catalogue: the first row that matches the name wins. False when no row matches.
bool Fuente(QString& n, FuenteBusqueda& f, const QString& cuenta, bool sinArticulos) {
  auto col = [&f](const char* d, const QString& c) { Columnas(f, QString::fromLatin1(d), c); };
  auto cols = [&f](const char* d, const char* c) { Columnas(f, QString::fromLatin1(d), QString::fromLatin1(c)); };
  if (EnLista(n, {"vt_clientes", "vt_proveedores"})) {
    cols("Razon_Social", "Codigo");
  } else if (MismoTexto(n, "VT_CLIENTES_TEL")) {
    cols("TELEFONO", "CODIGO");
    f.Tabla = TablaTelefonos(cuenta);
  } else if (EnLista(n, {"V_TA_Cpte", "TA_COMPROBANTES"})) {
    cols("Descripcion", "Codigo");
    n = QStringLiteral("VT_TA_Cpte");
  } else if (MismoTexto(n, "V_TA_PERCEPCION")) {
    cols("DESCRIPCION", "IDPERCEPCION");
  } else if (MismoTexto(n, "V_TA_RETENCIONES")) {
    cols("DESCRIPCION", "IDRETENCION");
  } else if (MismoTexto(n, "V_TA_UNIDADNEGOCIO")) {
    cols("DESCRIPCION", "CODIGO");
  } else if (MismoTexto(n, "V_ta_PoliticaPrecios")) {
    cols("Descripcion", "codigo");
  } else if (MismoTexto(n, "V_TA_CATEGORIAARTICULO")) {
    cols("DESCRIPCION", "idcategoria");
  } else if (EnLista(n, {"V_TA_ORIGEN", "V_TA_DESTINO", "V_TA_CATEGORIA", "V_TA_CPRA_VTA", "V_TA_MotivoStock",
                         "V_TA_Rubros", "V_TA_TipoArticulo", "V_TA_Unidad", "V_TA_Tareas", "V_TA_Tecnicos",
                         "V_TA_Deposito", "V_TA_MotivoCpra", "V_TA_MotivoVta", "V_TA_Bancos", "V_TA_Cajas"})) {
    // The rule of IdMasResto fits most of these tables; the three below are exceptions with a code
    // column of another name. "V_TA_Cajas", for one, keeps its final S.
    QString codigo = IdMasResto(n, 5);
    if (MismoTexto(n, "V_TA_CPRA_VTA"))
      codigo = QStringLiteral("IDCOND_CPRA_VTA");
    else if (MismoTexto(n, "V_TA_TipoArticulo"))
      codigo = QStringLiteral("IDTIPO");
    else if (MismoTexto(n, "V_TA_Cajas"))
      codigo = QStringLiteral("IDCajas");
    col(MismoTexto(n, "V_TA_Tecnicos") ? "NOMBRE" : "DESCRIPCION", codigo);
  } else if (EnLista(n, {"P_TA_EstadoCivil", "P_TA_Parentesco", "P_TA_ESTADOPOSTULANTE", "P_TA_TITULOs", "P_TA_IDIOMAS",
                         "P_TA_Areas", "P_TA_EstadoBusqueda", "P_TA_Grupos", "P_TA_MotivoEgreso", "P_TA_ObraSocial",
                         "P_TA_ZONARESIDENCIA", "P_MA_Empresas", "P_TA_FormasDePago", "P_TA_CentroMedico",
                         "P_TA_Categorizacion", "P_TA_CONOCIMIENTOS", "P_TA_NIVELESTUDIO"})) {
    col(MismoTexto(n, "P_MA_Empresas") ? "NombreEmpresa" : "Descripcion",
        IdMasResto(n, 5, !MismoTexto(n, "P_TA_Areas")));
  } else if (MismoTexto(n, "P_SINDICATOS")) {
    cols("Descripcion", "IdSindicato");
  } else if (MismoTexto(n, "P_TA_Funciones")) {
    col("DESCRIPCION", IdMasResto(n, 5, false));
  } else if (EnLista(n, {"TA_Rubros", "TA_TipoArticulo", "TA_MotivoStock", "TA_Deposito", "TA_Categoria"})) {
    col("DESCRIPCION", MismoTexto(n, "TA_TipoArticulo") ? QStringLiteral("IDTIPO") : IdMasResto(n, 3));
  } else if (MismoTexto(n, "P_MA_Clientes")) {
    cols("RAZON_SOCIAL", "IDCLIENTE");
  } else if (MismoTexto(n, "TA_Cpte")) {
    cols("DESCRIPCION", "CODIGO");
  } else if (MismoTexto(n, "V_MA_MANTENIMIENTOS")) {
    cols("DESCRIPCION", "CODIGO");
  } else if (MismoTexto(n, "V_TA_VENDEDORES")) {
    cols("NOMBRE", "idvendedor");
  } else if (MismoTexto(n, "V_MA_ARTICULOS")) {
    if (sinArticulos) {
      // Returns true because the name is known, but marks it as switched off; Busca looks at
      // exactly this pair and stops.
      f.Disponible = false;
      return true;
    }
    col("DESCRIPCION", IdMasResto(n, 5));
  } else if (MismoTexto(n, "V_MV_COTIZAR")) {
    cols("COT_OBSERVACIONES", "IDARTICULO");
  } else if (MismoTexto(n, "MA_ARTICULOS")) {
    col("DESCRIPCION", IdMasResto(n, 3));
  } else if (MismoTexto(n, "MA_MODELOS")) {
    cols("NOMBRE", "NOMBRE");
  } else if (MismoTexto(n, "MA_CHOFERES")) {
    cols("APELLIDO", "CODIGO");
  } else if (MismoTexto(n, "MA_DESTINATARIOS")) {
    cols("NOMBRE", "CODIGO");
  } else if (MismoTexto(n, "MA_VEHICULOS")) {
    // A vehicle is found by its plate, and listed with its make and model after it.
    cols("DESCRIPCION", "PATENTE");
    // The description starts with the plate, so typing a plate or part of the make or model finds
    // the vehicle. Missing parts count as empty texts, since one null would make the whole
    // description null.
    f.Tabla = QStringLiteral(
        "(SELECT PATENTE, (LTRIM(RTRIM(PATENTE)) + ' ' + ISNULL(LTRIM(RTRIM(TIPO_VEHICULO)), '') + ' ' + "
        "ISNULL(LTRIM(RTRIM(MARCA)), '') + ' ' + ISNULL(LTRIM(RTRIM(MODELO)), '') + ' ' + "
        "ISNULL(LTRIM(RTRIM(TIPO)), '')) AS DESCRIPCION FROM MA_VEHICULOS) AS X");
  } else if (MismoTexto(n, "MV_EJERCICIOS")) {
    cols("DESCRIPCION", "PERIODO");
  } else if (MismoTexto(n, "TA_USUARIOS")) {
    cols("NOMBRE", "NOMBRE");
  } else if (n.mid(0, 3).compare(QLatin1String("TA_"), Qt::CaseInsensitive) == 0 ||
             n.mid(4, 3).compare(QLatin1String("TA_"), Qt::CaseInsensitive) == 0) {
    cols("DESCRIPCION", "CODIGO");
    // Catches TA_ at the start or after a prefix of four characters. Of those prefixes only FIS_
    // is removed: "FIS_TA_X" is read as "TA_X".
    if (Empieza(n, "FIS_")) {
      n = n.mid(4);
      f.Tabla = n.trimmed();
    }
    // Tested after the prefix is gone, so "FIS_TA_COMPROBANTES_1" and "TA_COMPROBANTES_1" both end
    // at TA_COMPROBANTES.
    if (MismoTexto(n, "TA_COMPROBANTES_1")) {
      n = QStringLiteral("TA_COMPROBANTES");
      f.Tabla = n;
    }
  } else if (Empieza(n, "MA_")) {
    // The first six characters tell the tables that hold a business name from those with a plain
    // description: "MA_CLIENTES" is searched by Razon_Social, "MA_CUENTAS" by Descripcion.
    const QString seis = n.left(6);
    const bool razon = EnLista(seis, {"MA_PRO", "MA_VEN", "MA_TRA", "MA_CON", "MA_AGE", "MA_CLI"});
    col(razon ? "Razon_Social" : "Descripcion", QStringLiteral("Codigo"));
  } else if (Empieza(n, "[MA")) {
    if (MismoTexto(n.left(6), "[MA_CA")) cols("nombre", "Codigo");
  } else if (Empieza(n, "MV_")) {
    if (MismoTexto(n.left(6), "MV_PRO")) cols("ASUNTO", "ID");
  } else if (EnLista(n, {"SERIE", "MPAGO"})) {
    cols("Descripcion", "CodigoOpcional");
    f.Tabla = QStringLiteral("VT_MP_PAGOS");
  } else if (MismoTexto(n, "TC")) {
    cols("DESCRIPCION", "CODIGO");
    n = QStringLiteral("TA_COMPROBANTES");
    f.Tabla = n;
  } else if (MismoTexto(n, "V_TA_MOTIVOS")) {
    cols("DESCRIPCION", "CODIGO");
    f.Tabla = n;
  } else if (MismoTexto(n, "FECHA")) {
    // A date has no table or columns to read; the flag makes the control show its calendar.
    f.Calendario = true;
  } else {
    // No row matched. Condiciones can still make the source available, as it does for
    // V_TA_FAMILIAS and VT_MA_ARTICULOS.
    return false;
  }
  return true;
}

// The condition catalogue, applied to the source the first catalogue chose.
void Condiciones(const QString& nombre, FuenteBusqueda& f) {
  // Every filter set below begins with "and" because Sentencia appends it after its own bracketed
  // condition. A filter without it would break the statement.
  const QString t = f.Tabla;
  if (MismoTexto(t, "MA_CUENTAS_CAJAYBANCO")) {
    f.Tabla = QStringLiteral("MA_CUENTAS");
    f.FiltroAdicional = QStringLiteral("and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1");
    f.Disponible = true;
  } else if (MismoTexto(t, "MA_CUENTAS")) {
    f.FiltroAdicional = QStringLiteral(" and Dada_De_Baja = 0 ");
    f.Disponible = true;
  } else if (MismoTexto(t, "MA_CUENTAS/SOLOIMPUTABLES")) {
    f.Tabla = QStringLiteral("MA_CUENTAS");
    f.FiltroAdicional = QStringLiteral(
        " and (TIPOVISTA IS NULL OR TIPOVISTA = '') AND (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '' OR MEDIODEPAGO = "
        "'RI' OR MEDIODEPAGO = 'RG' OR MEDIODEPAGO = 'RB')  AND TITULO = 0 AND Dada_De_Baja = 0 ");
    f.Disponible = true;
  } else if (EnLista(t, {"VT_PROVEEDORES", "VT_CLIENTES"})) {
    f.FiltroAdicional = QStringLiteral("and Dada_De_Baja = 0");
    // Only marks the need. The seller's id depends on the operator and takes a query, so
    // BusquedaDisponible adds that condition to this filter.
    f.RestriccionVendedor = true;
  } else if (EnLista(t, {"V_MA_ARTICULOS", "VT_MA_ARTICULOS"})) {
    f.FiltroAdicional = QStringLiteral("and SUSPENDIDO = 0");
    // The article view of the suite has no row in the first catalogue; it reads as the article table.
    if (MismoTexto(t, "VT_MA_ARTICULOS") && !f.CampoCodigo)
      Columnas(f, QStringLiteral("DESCRIPCION"), QStringLiteral("IDARTICULO"));
    f.Disponible = true;
  } else if (MismoTexto(t, "MA_CONTACTOS")) {
    Columnas(f, QStringLiteral("Nombre_y_Apellido"), QStringLiteral("IdContacto"));
    f.Disponible = true;
  } else if (MismoTexto(t, "V_TA_FAMILIAS")) {
    Columnas(f, QStringLiteral("DESCRIPCION"), QStringLiteral("IDFAMILIA"));
    f.Tabla = nombre;
    f.Disponible = true;
  }
}

}  // namespace

FuenteBusqueda CatalogoBusqueda::Busca(QString& nombre, const QString& cuenta, bool sinArticulos) {
  FuenteBusqueda f;
  f.Tabla = nombre.trimmed();
  if (!Fuente(nombre, f, cuenta, sinArticulos)) f.Disponible = false;
  // Has to return before Condiciones, whose article branch sets Disponible to true and would undo
  // the switch.
  if (!f.Disponible && MismoTexto(nombre, "V_MA_ARTICULOS")) return f;  // switched off: nothing more
  f.FiltroAdicional.clear();
  Condiciones(nombre, f);
  return f;
}

QString CatalogoBusqueda::Sentencia(const QString& buscarTexto, const QString& tabla, const QString& campoCodigo,
                                    const QString& campoDescripcion, const QString& filtro, const QString& idLista) {
  // The words typed must appear in that order, anything between them.
  QString b = buscarTexto;
  // Blanks become wildcards: "tor 10" searches for '%tor%10%', which finds "Tornillo 10 mm" but
  // not "10 tornillos". A % typed by the user works as a wildcard too.
  b.replace(QLatin1Char(' '), QLatin1Char('%'));
  b = ComillasDobles(b);
  if (!idLista.trimmed().isEmpty()) {
    // A price list takes precedence over the table and columns passed in: the search reads the
    // articles priced in that list. Its number is padded to 4 characters, so list "2" is compared
    // as three blanks and a 2.
    const QString lista = FmtLeerCodigo(idLista, 4);
    return QStringLiteral(
               "select top 100 DESCRIPCION, v_ma_articulos.IDarticulo from v_ma_articulos inner join "
               "v_ma_precios on v_ma_articulos.idarticulo = v_ma_precios.idarticulo and idlista = '") +
           ComillasDobles(lista) + QStringLiteral("'   where (v_ma_articulos.idarticulo like '%") + b +
           QStringLiteral("%' or Descripcion like '%") + b + QStringLiteral("%')  ") + filtro +
           QStringLiteral(" order by DESCRIPCION ");
  }
  // Selects one column only, and GROUP BY shows each model name once. The filter is not used on
  // this path.
  if (tabla.compare(QLatin1String("MA_MODELOS"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("select top 100 NOMBRE from MA_MODELOS where NOMBRE like '%") + b +
           QStringLiteral("%'  GROUP BY NOMBRE ");
  // The description comes first and the code second; Busqueda reads the two by position, not by
  // name. At most 100 rows come back, ordered by description.
  return QStringLiteral("select top 100 ") + campoDescripcion + QStringLiteral(",") + campoCodigo +
         QStringLiteral(" from ") + tabla + QStringLiteral(" where (") + campoDescripcion + QStringLiteral(" like '%") +
         b + QStringLiteral("%' or ") + campoCodigo + QStringLiteral(" like '%") + b + QStringLiteral("%' )  ") +
         filtro + QStringLiteral(" order by ") + campoDescripcion;
}

QString CatalogoBusqueda::FiltroVendedor(const QString& idVendedor) {
  // An empty id means no restriction, so the caller can append the result without a test.
  if (idVendedor.isEmpty()) return QString();
  return QStringLiteral(" and IDVENDEDOR = '") + ComillasDobles(idVendedor) + QStringLiteral("'");
}

QString CatalogoBusqueda::SentenciaUsuario(const QString& usuario) {
  // The stored name is trimmed in the query, so the caller has to pass a trimmed name too, as
  // BusquedaDisponible does.
  return QStringLiteral("SELECT * FROM ta_USUARIOS where LTRIM(RTRIM(NOMBRE)) = '") + ComillasDobles(usuario) +
         QStringLiteral("'");
}

std::optional<QString> CatalogoBusqueda::NombreBase(const QString& texto) {
  const int d = int(texto.indexOf(QLatin1String("database"), 0, Qt::CaseInsensitive));
  // No value means that the word "database" is missing, which AbrirConexion reports as an error.
  // An empty text means that the word is there but no name could be read.
  if (d < 0) return std::nullopt;
  QString s = texto.mid(d);
  const int pc = int(s.indexOf(QLatin1Char(';')));
  // The name must be closed by a semicolon: "Server=s;Database=Ventas;" gives "Ventas", while the
  // same text without the last semicolon gives an empty name.
  s = pc < 0 ? QString() : s.left(pc + 1);
  s.remove(QLatin1Char(';'));
  const int igual = int(s.indexOf(QLatin1Char('=')));
  return igual < 0 ? QString() : s.mid(igual + 1);
}

QString CatalogoBusqueda::FmtLeerCodigo(const QString& codigo, int largo) {
  // Without a length the code's own size counts, outer blanks included, so a number keeps its
  // width and its digits move to the right.
  const int l = largo > 0 ? largo : int(codigo.size());
  const QString t = codigo.trimmed();
  bool numero = false;
  t.toDouble(&numero);
  if (!numero) return t;
  return t.size() > l ? t.left(l) : t.rightJustified(l, QLatin1Char(' '));
}
