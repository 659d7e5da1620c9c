/*
 * Answers three questions for a table and opens the connection its copies go to. SeReplicaTabla
 * reads the settings of the principal database and decides yes or no, ClavesTabla works out the
 * key columns from the table's name alone, and VerificaCampos reads the column list from a live
 * connection. ConectaBaseGrupo fills in the target from the settings and must have succeeded
 * before VerificaCampos can read from that target. Nothing is remembered between calls except two
 * constant name tables, so a changed setting is looked up again on the next call.
 */
#include "reglasreplicacion.h"

#include "data/db_dll.h"
#include "session/cfg.h"
#include "session/formato.h"

#include <QRegularExpression>
#include <QSet>
#include <utility>

namespace ReglasReplicacion {

namespace {

// Table and column names reach these functions in mixed case, so whole-name comparisons go through
// here.
bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The setting's Valor and ValorAux as the settings table holds them (a missing row reads as one blank).
QString Ajuste(DB_Dll& db, const QString& clave, QString* aux = nullptr) {
  // CfgEn hands back two texts: Valor as its result and ValorAux through this reference. A caller
  // that needs only Valor leaves aux null.
  QString valorAux;
  const QString v = CfgEn(db, clave, valorAux, GrupoDatos, true);
  if (aux) *aux = valorAux;
  return v;
}

// Names whose key column is made from the name itself, so its letter case follows the caller's writing.
enum class Derivada { TrasVTA, TrasTA, TrasVMA, TrasMA, DesdeSexto, DesdeSextoConS };

// Pairs each whole table name with the way its key is cut out of that name. Built once, on the
// first call, and shared afterwards. ClavesTabla consults it before the fixed map and the prefix
// rules; without its entry here, TA_Rubros would end up with the general TA_ key CODIGO instead of
// IDRubro.
const QList<std::pair<const char*, Derivada>>& Derivadas() {
  static const QList<std::pair<const char*, Derivada>> d = {
      {"V_TA_Bancos", Derivada::TrasVTA},
      {"V_TA_MotivoVta", Derivada::TrasVTA},
      {"V_TA_MotivoCpra", Derivada::TrasVTA},
      {"V_TA_Deposito", Derivada::TrasVTA},
      {"V_TA_Tecnicos", Derivada::TrasVTA},
      {"V_TA_Tareas", Derivada::TrasVTA},
      {"V_TA_Unidad", Derivada::TrasVTA},
      {"V_TA_Rubros", Derivada::TrasVTA},
      {"V_TA_MotivoStock", Derivada::TrasVTA},
      {"V_TA_CATEGORIA", Derivada::TrasVTA},
      {"V_TA_DESTINO", Derivada::TrasVTA},
      {"V_TA_ORIGEN", Derivada::TrasVTA},
      {"P_TA_NIVELESTUDIO", Derivada::DesdeSexto},
      {"P_TA_CONOCIMIENTOS", Derivada::DesdeSexto},
      {"P_TA_Categorizacion", Derivada::DesdeSexto},
      {"P_TA_CentroMedico", Derivada::DesdeSexto},
      {"P_TA_FormasDePago", Derivada::DesdeSexto},
      {"P_MA_Empresas", Derivada::DesdeSexto},
      {"P_TA_ZONARESIDENCIA", Derivada::DesdeSexto},
      {"P_TA_ObraSocial", Derivada::DesdeSexto},
      {"P_TA_MotivoEgreso", Derivada::DesdeSexto},
      {"P_TA_Grupos", Derivada::DesdeSexto},
      {"P_TA_EstadoBusqueda", Derivada::DesdeSexto},
      {"P_TA_IDIOMAS", Derivada::DesdeSexto},
      {"P_TA_TITULOs", Derivada::DesdeSexto},
      {"P_TA_ESTADOPOSTULANTE", Derivada::DesdeSexto},
      {"P_TA_Parentesco", Derivada::DesdeSexto},
      {"P_TA_EstadoCivil", Derivada::DesdeSexto},
      {"P_TA_Areas", Derivada::DesdeSextoConS},
      {"P_TA_Funciones", Derivada::DesdeSextoConS},
      {"TA_Categoria", Derivada::TrasTA},
      {"TA_Deposito", Derivada::TrasTA},
      {"TA_MotivoStock", Derivada::TrasTA},
      {"TA_Rubros", Derivada::TrasTA},
      {"V_MA_ARTICULOS", Derivada::TrasVMA},
      {"MA_ARTICULOS", Derivada::TrasMA},
  };
  return d;
}

// Takes off one closing "s" at most, in either case: "Bancos" gives "Banco", "TITULOs" gives
// "TITULO", and "Deposito" comes back unchanged.
QString SinSFinal(QString t) {
  if (t.endsWith(QLatin1Char('s'), Qt::CaseInsensitive)) t.chop(1);
  return t;
}

// The key map: whole names (any case) and their key columns in order.
const QList<std::pair<QStringList, QStringList>>& Mapa() {
  // Each entry holds the names that share a key, then the key itself. Names are compared whole, so
  // V_MV_CPTE does not catch V_MV_CPTEDOC, and a new table needs its own entry. A key may have
  // eight columns at most, which MV_APLICACION and MV_ASIENTOS already use up. A column name with
  // a space carries its brackets here, as in [NUMERO ASIENTO].
  static const QList<std::pair<QStringList, QStringList>> m = {
      {{"V_TA_Cajas"}, {"IDCajas"}},
      {{"V_TA_TipoArticulo", "TA_TipoArticulo"}, {"IDTIPO"}},
      {{"V_TA_CPRA_VTA"}, {"IDCOND_CPRA_VTA"}},
      {{"s_ta_equiv"}, {"IDARTICULO", "IDUNIDAD", "IDUNIDAD_EQUIV"}},
      {{"V_MA_ARTCATREL"}, {"IDARTICULO", "IDCATEGORIA"}},
      {{"V_TA_CategoriaArticulo"}, {"IdCategoria"}},
      {{"V_TA_INTERODBC"}, {"Proveedor"}},
      {{"AC_VENTASDIARIA", "AC_VENTASMES"}, {"UNEGOCIO", "FECHA", "IDARTICULO"}},
      {{"ta_cai"}, {"cuenta", "cai", "vencimiento", "tc", "Sucursal", "Letra"}},
      {{"V_TA_Cpte"}, {"CODIGO", "TALONARIO"}},
      {{"V_TA_PERCEPCION"}, {"IDPERCEPCION"}},
      {{"V_TA_RETENCIONES"}, {"IDRETENCION"}},
      {{"V_ta_PoliticaPrecios"}, {"codigo"}},
      {{"V_TA_TarifaFlete"}, {"IdTarifaFlete"}},
      {{"V_TA_UnidadNegocio"}, {"Codigo"}},
      {{"V_TA_FAMILIAS"}, {"IdFamilia"}},
      {{"V_TA_FAMILIAS_USUARIOS"}, {"GrupoUser", "IdFamilia"}},
      {{"P_SINDICATOS"}, {"IdSindicato"}},
      {{"P_MA_Clientes"}, {"IDCLIENTE"}},
      {{"TA_Cpte"}, {"CODIGO", "DESCRIPCION"}},
      {{"MA_MODELOS"}, {"TIPO_REG", "NOMBRE", "SECUENCIA"}},
      {{"MA_CHOFERES"}, {"CODIGO", "NOMBRES"}},
      {{"MA_DESTINATARIOS"}, {"CODIGO", "NOMBRE"}},
      {{"MA_VEHICULOS"}, {"PATENTE", "MODELO"}},
      {{"MA_CONTACTOS_CUENTAS"}, {"IDCONTACTO", "CUENTA"}},
      {{"MA_CONTACTOS"}, {"IDCONTACTO"}},
      {{"MV_EJERCICIOS"}, {"PERIODO"}},
      {{"TA_USUARIOS"}, {"NOMBRE", "GRUPO"}},
      {{"MV_APLICACION"},
       {"CUENTA", "TC", "SUCURSAL", "NUMERO", "LETRA", "TCO_ORIGEN", "IDCOMPROBANTE_ORIGEN", "IDCOMPROBANTE_PRINT"}},
      {{"MV_ASIENTOS"},
       {"CUENTA", "SECUENCIA", "TC", "SUCURSAL", "NUMERO", "LETRA", "[NUMERO ASIENTO]", "MES_OPERATIVO"}},
      {{"MV_ASIENTOSCCOSTO"},
       {"PERIODO", "MES_OPERATIVO", "[NUMERO ASIENTO]", "CUENTA", "SECUENCIA", "CCOSTO", "TIPO_REG"}},
      {{"MA_CUENTASCCOSTO"}, {"CODIGO", "CCOSTO"}},
      {{"MA_CUENTASCCOSTO_UNEG"}, {"CODIGO", "CCOSTO", "UNEGOCIO"}},
      {{"MA_CUENTAS_CCDIST", "MA_CASH_CONTROL", "MA_CASH-DETALLE", "MA_CASH_PROYECTADO", "MA_CASH_CTAS_PRINCIPALES"},
       {"ID"}},
      {{"MA_CASH-GRUPO"}, {"CODIGO_CASH"}},
      {{"TA_REPORTES"}, {"NOMBRE"}},
      {{"ta_configuracion"}, {"Clave"}},
      {{"ta_cotizacion"}, {"FECHA_HORA"}},
      {{"ta_config_form"}, {"Formulario", "Usuario", "TipoObjeto", "Nombre"}},
      {{"TA_CONFIG_IMP_CPTE"}, {"tc", "letra", "usuario"}},
      {{"TA_LOGOS"}, {"IDLOGO"}},
      {{"ta_cuentasiva"}, {"CFI_IVARI"}},
      {{"ta_menu"}, {"Menu", "Clave"}},
      {{"TA_RANGOS_DATOS_ADIC"}, {"DESCRIPCION"}},
      {{"TA_TAREAS"}, {"USUARIO", "SISTEMA", "TAREA"}},
      {{"TA_VISTAS"}, {"Nombre", "Campo", "TipoVista"}},
      {{"TA_MONEDAS_BILLETE"}, {"CUENTA", "DENOMINACION"}},
      {{"MA_CUENTAS"}, {"codigo"}},
      {{"MA_CUENTAS_USUARIOS"}, {"GrupoUser", "Cuenta"}},
      {{"MA_CUENTASSUC"}, {"CODIGO", "SUCURSAL"}},
      {{"MA_CUENTAS_AUTOCPTES"}, {"CUENTA", "SUCURSALCUENTA"}},
      {{"MA_CUENTAS_SALDOS"}, {"CUENTA", "IDVENDEDOR"}},
      {{"MA_ClavePIN"}, {"CUENTA", "MOTIVO", "FECHASOLICITUD"}},
      {{"MA_SUBDIARIOSCOMPROBANTES"}, {"SUBDIARIO", "TC"}},
      {{"MA_CALENDARIO"}, {"FECHA"}},
      {{"v_ta_input_compras"}, {"IdMotivoCpra", "CondIva"}},
      {{"v_ta_input_ventas"}, {"IdMotivoVta", "CondIva"}},
      {{"v_ta_colores"}, {"Color"}},
      {{"v_ta_ctrl_chequeras"}, {"idbanco", "Serie", "Talonario"}},
      {{"v_ta_cuentascomision"}, {"id"}},
      {{"v_ta_interfaces"}, {"nombre"}},
      {{"V_TA_Interfaces_Detalle"}, {"INTERFACE", "NOMBRE_CAMPO"}},
      {{"V_TA_Interfaces_asignacionCampos"}, {"INTERFACE", "CAMPO_ORIGEN", "CAMPO_TABLA", "TABLA_ORIGEN", "CAMPO"}},
      {{"V_TA_Interfaces_EquiSueldo"}, {"TIPO", "SECUENCIA"}},
      {{"V_TA_Interfaces_Equivalencia"}, {"INTERFACE", "CAMPO_ORIGEN", "CAMPO"}},
      {{"V_TA_INTERFACES_FILTROS"}, {"NOMBRE_INTERFACE", "CAMPO"}},
      {{"v_ta_vendedores", "v_ta_vendedorescm"}, {"idvendedor"}},
      {{"P_MA_FAMILIAR"}, {"IDEMPRESA", "LEGAJO", "APELLIDO", "NOMBRE"}},
      {{"P_MA_LEGAJOS"}, {"IDEMPRESA", "LEGAJO"}},
      {{"V_MA_INSUMOS"}, {"IDARTICULO", "IDARTICULOINSUMO"}},
      {{"V_MA_PRECIOS"}, {"IDLISTA", "TipoLista", "IDARTICULO"}},
      {{"V_MA_PRECIOSCAB"}, {"IDLISTA", "TIPOLISTA"}},
      {{"V_MV_STATUS"}, {"TC", "IDCOMPROBANTE", "IDTAREA", "FECHAHORA"}},
      {{"V_MV_CPTE"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO"}},
      {{"V_MV_CPTE_ELECTRONICOS"}, {"TC", "IDCOMPROBANTE", "IDREQUERIMIENTO"}},
      {{"V_MV_CPTE_OBSERV"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA"}},
      {{"V_MV_CPTEACCIONES"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "TIPO_ACCION", "FECHAHORA", "SYSTEMUSER"}},
      {{"V_MV_CPTEDOC"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "DOCUMENTO"}},
      {{"V_MV_CPTEENCOMISION"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "IMPORTE"}},
      {{"V_MV_CPTEINSUMOS"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDARTICULO", "SECUENCIA"}},
      {{"V_MV_CPTETAREAS"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDTAREA", "SECUENCIA"}},
      {{"V_MV_CPTETERCEROS"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "DETALLE"}},
      {{"V_MV_STOCK"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA", "IDARTICULO"}},
      {{"C_MV_CPTE"}, {"TC", "IDCOMPROBANTE", "CUENTA"}},
      {{"C_MV_CPTE_OBSERV"}, {"TC", "IDCOMPROBANTE", "CUENTA", "TIPO_OBS"}},
      {{"C_MV_CPTEINSUMOS"}, {"TC", "IDCOMPROBANTE", "CUENTA", "IDARTICULO", "CANTIDAD"}},
      {{"C_MV_CPTETAREAS"}, {"TC", "IDCOMPROBANTE", "CUENTA", "IDTAREA", "HORAS"}},
      {{"P_MV_CTROLHORARIOS"}, {"IDEMPRESA", "LEGAJO", "FECHAOPERATIVA"}},
      {{"P_MV_LIQUIDACIONES"}, {"EMPRESA", "NRO_LiQ", "LEGAJO", "PRIORIDAD", "CONCEPTO"}},
      {{"P_MV_LIQUIDACIONESCAB"}, {"EMPRESA", "NRO_LiQ", "LEGAJO"}},
      {{"V_MV_COMANDA"}, {"COMANDA", "IDCOMPROBANTE", "IDCOMPROBANTEG"}},
      {{"V_MV_PRECIOSHIS"}, {"FECHAHORA", "IDARTICULO", "USUARIO"}},
  };
  return m;
}

}  // namespace

QString SinMarcaAdmin(const QString& tabla) {
  QString t = tabla;
  // Removes the marker wherever it stands: "@ADMIN_MA_CUENTAS" becomes "MA_CUENTAS", and a name
  // without it passes unchanged.
  t.remove(QStringLiteral("@ADMIN_"), Qt::CaseInsensitive);
  return t;
}

// The answer is built in layers: the general switch can end it at once, the list gives a first yes
// or no, two tables are then forced to yes, and for the accounts tables GRP_CHECKS can still turn
// a yes into a no. Keep that order, because each later layer overrides the one before it.
bool SeReplicaTabla(DB_Dll& principal, const QString& Tabla, const QString& ParametroAdicional) {
  QString lista;
  const QString deshabilitado = Ajuste(principal, QStringLiteral("GRP_Deshabilitado"));
  // The list lives in ValorAux, so the returned Valor is dropped.
  Ajuste(principal, QStringLiteral("GRP_Tablas"), &lista);
  // The step runs with the exact text "0" and nothing else. A missing or blank setting therefore
  // counts as disabled.
  if (deshabilitado.trimmed().isEmpty() || deshabilitado != u"0") return false;
  bool r = false;
  if (!lista.trimmed().isEmpty()) {
    // Names are searched with a bar on both sides, so that "MA_CUENTAS" does not match inside
    // "|MA_CUENTASSUC|". The first name gets its opening bar here if the setting lacks one; the
    // last name has to bring its own closing bar.
    if (!lista.startsWith(QLatin1Char('|'))) lista.prepend(QLatin1Char('|'));
    const QString nombre = SinMarcaAdmin(Tabla);
    // Once the list has any entry, the voucher and status tables pass without being named in it.
    // The test is on part of the name, so V_MV_CPTEDOC and V_MV_CPTETAREAS pass as well. With a
    // blank list this whole test is skipped.
    r = lista.contains(QLatin1Char('|') + nombre + QLatin1Char('|'), Qt::CaseInsensitive) ||
        Tabla.contains(QStringLiteral("V_MV_STATUS"), Qt::CaseInsensitive) ||
        Tabla.contains(QStringLiteral("V_MV_CPTE"), Qt::CaseInsensitive);
  }
  // These two go through even when the list is blank or omits them, but not when the general
  // switch above is off.
  if (Igual(Tabla, QStringLiteral("ma_contactos_cuentas")) || Igual(Tabla, QStringLiteral("ma_cuentas_servicios")))
    r = true;
  if (Igual(Tabla, QStringLiteral("MA_CUENTAS")) || Igual(Tabla, QStringLiteral("MA_CUENTASADIC"))) {
    // GRP_CHECKS is read by position: the first character governs calls with ParametroAdicional
    // "1", the third governs the others. A "0" there blocks the table; any other character leaves
    // the list's answer as it was and never turns a no into a yes. With "110", a call with "1"
    // keeps its answer and one with an empty text gets false.
    const QString checks = Ajuste(principal, QStringLiteral("GRP_CHECKS")).trimmed();
    if (checks.isEmpty()) return r;
    if (ParametroAdicional == u"1" && checks.at(0) == QLatin1Char('0')) r = false;
    // The size is tested before the third character is read, so a shorter setting blocks nothing
    // here.
    if (ParametroAdicional != u"1" && checks.size() >= 3 && checks.at(2) == QLatin1Char('0')) r = false;
  }
  return r;
}

// Three stages, from the particular to the general: names whose key is derived from the name,
// names in the fixed map, and finally rules on the first letters. The first match returns, so the
// general rules see only tables that neither list knows. The marker is removed first, which gives
// "@ADMIN_" names the same key as the plain ones.
QStringList ClavesTabla(const QString& Tabla) {
  // Creates eight empty texts. Callers can index all eight places without checking the size, and
  // the first empty one marks the end of the key.
  QStringList c(8);
  const QString nombre = SinMarcaAdmin(Tabla);
  // Copies from the first place on and leaves the rest empty; the limit of eight keeps a longer
  // list from writing past the end.
  auto llena = [&](const QStringList& claves) {
    for (int i = 0; i < claves.size() && i < 8; ++i) c[i] = claves[i];
  };
  for (const auto& [n, forma] : Derivadas()) {
    if (!Igual(nombre, QString::fromLatin1(n))) continue;
    // Cuts the caller's own spelling rather than the one in the table, so "v_ta_bancos" gives
    // "IDbanco" and "V_TA_Bancos" gives "IDBanco".
    auto tras = [&](const QString& prefijo) {
      const int p = int(nombre.indexOf(prefijo, 0, Qt::CaseInsensitive));
      return SinSFinal(nombre.mid(p + prefijo.size()));
    };
    switch (forma) {
      case Derivada::TrasVTA:
        c[0] = QStringLiteral("ID") + tras(QStringLiteral("V_TA_"));
        break;
      case Derivada::TrasTA:
        c[0] = QStringLiteral("ID") + tras(QStringLiteral("TA_"));
        break;
      case Derivada::TrasVMA:
        c[0] = QStringLiteral("ID") + tras(QStringLiteral("V_MA_"));
        break;
      // The one derived form with a second key column: MA_ARTICULOS gives IDARTICULO and
      // DESCRIPCION.
      case Derivada::TrasMA:
        c[0] = QStringLiteral("ID") + tras(QStringLiteral("MA_"));
        c[1] = QStringLiteral("DESCRIPCION");
        break;
      // mid(5) skips a five-character prefix such as P_TA_ or P_MA_: "P_MA_Empresas" gives
      // IDEmpresa.
      case Derivada::DesdeSexto:
        c[0] = QStringLiteral("ID") + SinSFinal(nombre.mid(5));
        break;
      // Same cut, but the closing "s" belongs to the column name: "P_TA_Areas" gives IDAreas.
      case Derivada::DesdeSextoConS:
        c[0] = QStringLiteral("ID") + nombre.mid(5);
        break;
    }
    return c;
  }
  for (const auto& [nombres, claves] : Mapa())
    for (const QString& n : nombres)
      if (Igual(nombre, n)) {
        llena(claves);
        return c;
      }
  // Upper case lets the comparisons below accept any spelling. A name shorter than six characters
  // is taken whole and simply matches none of them.
  const QString seis = nombre.left(6).toUpper();
  if (nombre.startsWith(QStringLiteral("TA_"), Qt::CaseInsensitive)) {
    c[0] = QStringLiteral("CODIGO");
  } else if (nombre.startsWith(QStringLiteral("MA_"), Qt::CaseInsensitive)) {
    // Families of tables are recognised by three letters after MA_, so MA_PROVEEDORES would get
    // Codigo and Razon_Social. A name of no listed family falls to the last branch, with Codigo
    // alone.
    if (seis == u"MA_PRO" || seis == u"MA_VEN" || seis == u"MA_TRA" || seis == u"MA_AGE")
      llena({QStringLiteral("Codigo"), QStringLiteral("Razon_Social")});
    else if (seis == u"MA_CLI")
      llena({QStringLiteral("Codigo"), QStringLiteral("Codigo_sucursal")});
    else if (seis == u"MA_CON")
      c[0] = QStringLiteral("id");
    else if (seis == u"MA_CUE")
      c[0] = QStringLiteral("CODIGO");
    else if (seis == u"MA_EST")
      c[0] = QStringLiteral("ID");
    else
      c[0] = QStringLiteral("Codigo");
  } else if (nombre.startsWith(QStringLiteral("[MA"), Qt::CaseInsensitive)) {
    // The opening bracket is one of the six characters, which leaves only "MA_CA" to compare.
    // Other bracketed names keep an empty key.
    if (seis == u"[MA_CA") llena({QStringLiteral("Codigo"), QStringLiteral("nombre")});
  } else if (nombre.startsWith(QStringLiteral("MV_"), Qt::CaseInsensitive)) {
    if (seis == u"MV_PRO")
      llena({QStringLiteral("ID"), QStringLiteral("ASUNTO")});
    else if (seis == u"MV_AGE")
      c[0] = QStringLiteral("ID");
  }
  // A name that no rule recognises, such as a V_ or P_ table outside both lists, arrives here with
  // eight empty texts. A caller has to read an empty first place as "no key known".
  return c;
}

// Builds two lists in one pass over the connection's columns, so the nth type in Tipos belongs to
// the nth name returned. Any new condition must skip both or neither. With columns ID, Codigo and
// Nombre of types 3, 202 and 202, "id" excluded and brackets asked for, the result is
// "[Codigo],[Nombre]" and Tipos is "202,202".
QString VerificaCampos(const QString& Tabla, DB_Dll& Conexion, const QString& Excluido1, const QString& Excluido2,
                       const QString& Excluido3, const QString& Excluido4, bool ConCorchetes, QString& Tipos,
                       const QString& Excluido5) {
  // Emptied first because the caller's variable may still hold the types of another table, and the
  // comma test below relies on an empty start.
  Tipos.clear();
  QString r;
  const QStringList excluidos = {Excluido1, Excluido2, Excluido3, Excluido4, Excluido5};
  QSet<QString> vistos;
  for (const ColumnaInfo& col : Conexion.gCnn.Columnas(Tabla)) {
    bool fuera = false;
    // An unused exclusion arrives as an empty text and is passed over.
    for (const QString& e : excluidos) fuera = fuera || (!e.isEmpty() && Igual(col.Nombre, e));
    // A table under two schemas would list a column twice and the values would no longer pair up.
    if (fuera || vistos.contains(col.Nombre.toUpper())) continue;
    vistos.insert(col.Nombre.toUpper());
    if (!r.trimmed().isEmpty()) r += QLatin1Char(',');
    r += ConCorchetes ? QLatin1Char('[') + col.Nombre + QLatin1Char(']') : col.Nombre;
    if (!Tipos.isEmpty()) Tipos += QLatin1Char(',');
    Tipos += QString::number(col.Tipo);
  }
  return r;
}

QString ServidorDeDestino(const QString& Servidor) {
  // The prefix is accepted in any letter case, and the text goes back exactly as it came.
  if (Servidor.startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive)) return Servidor;
  return ObtieneIP(Servidor);
}

// Servidor and Base work in both directions: whichever arrives empty is read from the settings and
// the caller receives the value used. Only a truly empty text is replaced; one made of spaces is
// kept and later trimmed to nothing.
bool ConectaBaseGrupo(DB_Dll& grupo, DB_Dll& principal, QString& Servidor, QString& Base, bool MuestraError) {
  if (Servidor.isEmpty()) Servidor = Ajuste(principal, QStringLiteral("GRP_Server"));
  if (Base.isEmpty()) Base = Ajuste(principal, QStringLiteral("GRP_Base"));
  // An open connection is closed before its server and database are changed, so the same object
  // can be pointed at one target after another.
  if (grupo.gOpenFlag) grupo.Cierra();
  // The cut is made on a copy: with "SRV:1433" the connection uses "SRV" while the caller's
  // Servidor keeps the full text.
  QString servidor = Servidor;
  // The colon in "sqlite:" is part of the prefix; cutting there would lose the folder.
  if (!servidor.startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive)) {
    const int dp = int(servidor.indexOf(QLatin1Char(':')));
    if (dp >= 0) servidor = servidor.left(dp);
  }
  grupo.gServidor = servidor.trimmed();
  grupo.gDBName = Base.trimmed();
  grupo.gUsuario = Base.trimmed();
  grupo.gUserPassWord = Base.trimmed();
  grupo.OpenServerADODB(false, 3, QString(), true, MuestraError);
  // The outcome is taken from the flag after the attempt, so a failed opening shows as false.
  return grupo.gOpenFlag;
}

}  // namespace ReglasReplicacion
