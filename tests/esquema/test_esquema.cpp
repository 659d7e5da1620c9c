// The embedded database built from schema/: every object the program reads or writes, its keys, the demo
// company, the upgrade of an older file and the command that creates a database. Real SQLite files in the test's
// scratch folder, through the database layer.

#include "esquema/claveusuario.h"
#include "esquema/esquema.h"
#include "platform/db/conexion.h"
#include "platform/db/funcionessqlite.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include <sqlite3.h>

// Readable failure output for texts and lists of texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// GoogleTest finds these overloads by argument-dependent lookup, so they stay in the global
// namespace beside the Qt types and not in the unnamed namespace below. Two texts print as { "a"
// "b" } and an empty list as { }, so an empty list and a list holding one empty text look
// different in a failure.
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '{';
  // The quotes make trailing blanks visible, which matters here because many keys are padded with
  // them.
  for (const QString& s : l) *os << " \"" << s.toStdString() << '"';
  *os << " }";
}

namespace {

// Gives the scratch folder shared by the tests of one run. It is made at the first call, under
// PERCIBOS_TEST_WORK when that variable has a value and under the system's temporary folder
// otherwise. Qt replaces the XXXXXX with a unique ending, so two runs at the same time do not
// share files.
QString Carpeta() {
  // The static owner keeps the folder alive until the process ends, when QTemporaryDir removes it
  // with the databases inside. As the folder is shared, a test that writes needs a file name that
  // no other test uses.
  static std::unique_ptr<QTemporaryDir> dir;
  if (!dir) {
    const QByteArray base = qgetenv("PERCIBOS_TEST_WORK");
    dir = std::make_unique<QTemporaryDir>(base.isEmpty()
                                              ? QDir::tempPath() + QStringLiteral("/esquema-XXXXXX")
                                              : QString::fromLocal8Bit(base) + QStringLiteral("/esquema-XXXXXX"));
  }
  return dir->path();
}

// Only joins the path: it creates neither the file nor a folder named inside `nombre`. The test of
// a database in a folder that does not exist depends on this.
QString Ruta(const QString& nombre) { return Carpeta() + QLatin1Char('/') + nombre; }

// One demo database shared by the read-only checks; tests that write use their own file.
QString BaseDemo() {
  // The path is stored before the creation is tried, so the file is built once per process and a
  // failed creation is reported once, by the test that asked first. Later callers get the same
  // path with no second attempt.
  static QString ruta;
  if (ruta.isEmpty()) {
    ruta = Ruta(QStringLiteral("demo.db"));
    QString mensaje;
    // ADD_FAILURE is used because GoogleTest's ASSERT macros return without a value and so do not
    // compile in a function that returns a QString.
    if (!CreaBaseEmbebida(ruta, true, &mensaje)) ADD_FAILURE() << mensaje.toStdString();
  }
  return ruta;
}

// Opens a database for a test and shows the first error when it cannot. The assertion leaves this
// helper and not the calling test, which goes on to its next line. The emptiness check comes first
// because first() may not be called on an empty list.
void Abre(Conexion& cn, const QString& ruta) {
  ASSERT_TRUE(cn.Open(ruta)) << (cn.Errors().isEmpty() ? "" : cn.Errors().first().Description.toStdString());
}

// Gives one line per error held by the connection, with the native number before the text, so that
// a failed assertion shows which database error was met.
std::string Errores(const Conexion& cn) {
  std::string s;
  for (const ErrorDB& e : cn.Errors()) s += std::to_string(e.NativeError) + " " + e.Description.toStdString() + "\n";
  return s;
}

// Runs a query and gives the rows as texts joined by "|" (trimmed), one per row.
QStringList Filas(Conexion& cn, const QString& sql, const QStringList& campos) {
  // Values are read by column name, so the order of `campos` decides the order within a row, not
  // the order of the SELECT. Trimming lets expected rows be written without padding: a type 'CB  '
  // and the number 00000053 give "CB|00000053".
  Recordset rs;
  if (!rs.Open(sql, cn)) {
    // A statement that fails is reported with its text and also gives an empty list. A caller that
    // expects no rows therefore still fails, through this report.
    ADD_FAILURE() << sql.toStdString() << "\n" << Errores(cn);
    return {};
  }
  QStringList filas;
  // A query without rows skips the loop and gives an empty list, which is not equal to a list with
  // one empty text, the result of a row whose single column is blank.
  while (!rs.Eof()) {
    QStringList v;
    for (const QString& c : campos) v << rs.Fields(c).Value().ToString().trimmed();
    filas << v.join(QLatin1Char('|'));
    rs.MoveNext();
  }
  return filas;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Every object of the program with the columns its statements name.

struct Objeto {
  // One entry of the list below: what the test looks up in the database's catalogue. Names are
  // compared without regard to case, so their spelling here need not match the schema's.
  const char* nombre;
  // True asks for a view. False asks for a real table, and a view of that name does not pass,
  // since the program writes to the object.
  bool vista;
  // Column names separated by blanks. A name that has a blank inside must be in brackets, as
  // [NUMERO ASIENTO], or it would be read as two columns.
  const char* columnas;
};

// A statement in the program that names a further table or column needs its entry here to be
// covered: the test checks what is listed and does not complain about extra columns or objects in
// the schema.
const Objeto kObjetos[] = {
    {"TA_CONFIGURACION", false, "Clave Grupo Valor ValorAux PoliticaNegocio Descripcion"},
    {"TA_CONFIG_FORM", false, "ID FORMULARIO USUARIO TIPOOBJETO NOMBRE PROPIEDAD DATAFIELD VALOR"},
    {"TA_USUARIOS", false,
     "NOMBRE GRUPO IDVENDEDOR unegocio IDCAJA ADMINCENTRAL verproforma sucot letot eMail_Server "
     "email_usuario email_Password email_ServerOtro email_de Email_Nombre CLAVE ADMINISTRADOR"},
    {"TA_TAREAS", false, "tarea usuario SISTEMA"},
    {"CONTROL_ACCESO", false, "ID Usuario PC Estacion Programa FechaHora Accion"},
    {"V_TA_UNIDADNEGOCIO", false, "CODIGO DESCRIPCION PDV ruta_reporte usaefc"},
    {"V_TA_VENDEDORES", false, "IDVENDEDOR NOMBRE Dto_maximoCb"},
    {"TA_CONDIVA", false, "Codigo DESCRIPCION"},
    {"MA_CUENTAS", false,
     "Codigo CodigoOpcional Descripcion MedioDePago TipoVista Moneda NoPideDatosTarjeta CC_DIST "
     "USACCOSTOS titulo CAJAYBANCO Dada_De_Baja"},
    {"MA_CUENTASADIC", false,
     "Codigo IVA IdVendedor idvendedor1 idvendedor5 NUMERO_DOCUMENTO mail Calle Numero "
     "CPostal Localidad Telefono Provincia documento_tipo fax Contacto"},
    {"MA_CUENTAS_USUARIOS", false, "CUENTA GRUPOUSER"},
    {"MV_ALERTA", false, "ID CUENTA ACTIVO mensaje"},
    {"MA_CUENTAS_SALDOS", false, "CUENTA SALDO IDVENDEDOR"},
    {"TA_MONEDAS", false, "Codigo Descripcion"},
    {"TA_COTIZACION", false, "ID FECHA_HORA MONEDA1 MONEDA2 MONEDA3 MONEDA4 MONEDA5"},
    {"V_TA_BANCOS", false, "IDBANCO DESCRIPCION"},
    {"V_TA_CTRL_CHEQUERAS", false, "IdBanco CuentaBanco CuentaBancoDiferido Serie Talonario"},
    {"V_MV_CPTE", false,
     "ID Fecha TC IdComprobante IdComplemento Cuenta Nombre DOMICILIO Localidad CodigoPostal "
     "IDPROVINCIA TELEFONO DOCUMENTOTIPO DOCUMENTONUMERO CondicionIva COMENTARIOS Importe "
     "ImpDescuento1 idreparto prventa sucursal Numero Letra unegocio UNEGOCIO_DESTINO Usuario "
     "RetGan_Importe RetIVA_importe RETIBR_Importe retsuss_importe transporte IdVendedor Moneda "
     "CodCpteAfip ComprobanteOrigen TcOrigen Vencimiento"},
    {"MV_APLICACION", false,
     "CUENTA TC SUCURSAL NUMERO LETRA IDCOMPROBANTE TCO_ORIGEN SUCURSAL_ORIGEN NUMERO_ORIGEN "
     "LETRA_ORIGEN IDCOMPROBANTE_ORIGEN IDCOMPLEMENTO_ORIGEN IMPORTE TC_PRINT "
     "IDCOMPROBANTE_PRINT"},
    {"C_MV_CPTE", false, "ID TC IDCOMPROBANTE SUCURSAL NUMERO LETRA FECHA IMPORTE CUENTA"},
    {"MV_VIAJES", false, "TC IDCOMPROBANTE"},
    {"V_MV_STOCK", false, "TC IDCOMPROBANTE IDCOMPLEMENTO SECUENCIA IDARTICULO"},
    {"V_MV_CPTE_ELECTRONICOS", false, "TC IDCOMPROBANTE Fecha_CPTE CAE IDREQUERIMIENTO"},
    {"V_MV_CPTE_OBSERV", false,
     "ID TC IDCOMPROBANTE IDCOMPLEMENTO Tipo_Obs Observacion Importe importe_s_iva "
     "fechavj NroViaje"},
    {"V_MV_CPTEINSUMOS", false,
     "ID TC IDCOMPROBANTE IDCOMPLEMENTO IdArticulo Descripcion EntregadoMOstrador IdUnidad "
     "Cantidad Cantidadpreparada CANTIDADAFACTURAR Importe importe_s_iva Total AlicIVA "
     "Nro_Lote Nro_Serie PorcDto Impuestos ControladoPor CantidadUd IdUnidadBase "
     "Equiv_UDBase CANTIDAD_ORIGEN Ud_Pr Importe_Ud"},
    {"V_MV_CPTETAREAS", false,
     "ID TC IDCOMPROBANTE IDCOMPLEMENTO IDTAREA Descripcion Horas ValorHora Total "
     "valorHora_S_Iva descripcionadicional"},
    {"V_MV_DIARIOS", false, "ID TC IDCOMPROBANTE IDCOMPLEMENTO IDTAREA Descripcion Minutos Observaciones"},
    {"STK_DESPACHOS", false, "NroLote ControladoPor Descripcion"},
    {"MV_ASIENTOS", false,
     "Fecha FechaSubDiario UNegocio MES_OPERATIVO [NUMERO ASIENTO] Cuenta Secuencia CABImporte "
     "[DEBE-HABER] Importe Periodo TC Sucursal Numero Letra Tipo_Reg Moneda Cotizacion IdCajas "
     "Detalle IdVendedor IdBanco NroComprobanteBancario Clearing ChPropio Vencimiento "
     "CuentaOrigen TJ_NroSocio TJ_NroCupon TJ_cuotas TJ_Autorizo TJ_Observaciones Cpte_Origen "
     "USUARIO_LOGEADO fechahora_grabacion LIVA_TIPO LIVA_TOTAL LIVA_IMPNETOGRAV LIVA_IMPIVA "
     "LIVA_IMPIVA2 LIVA_IMPIVA3 LIVA_IMPIVA4 LIVA_IMPIVAREC LIVA_ALICIVA LIVA_ALICIVA2 "
     "LIVA_ALICIVA3 LIVA_ALICIVA4 LIVA_ALICIVAREC CabCuenta CabNombre CabCUIT CabCondIVA "
     "LIVA_Ret_IBtos LIVA_Ret_Ganancias LIVA_Ret_Perc"},
    {"MV_ASIENTOSCCOSTO", false,
     "PERIODO [NUMERO ASIENTO] [DEBE-HABER] Tipo_Reg Moneda Fecha MES_OPERATIVO CUENTA "
     "SECUENCIA CCosto Porcentaje Importe"},
    {"MV_EJERCICIOS", false, "Periodo [FECHA DESDE] [FECHA HASTA] DESCRIPCION"},
    {"MA_SUBDIARIOSCOMPROBANTES", false, "TC Subdiario"},
    {"MA_SUBDIARIOS", false, "CODIGO DESCRIPCION"},
    {"TA_CUENTASIVA", false,
     "DFI_IVARI DFI_IVARNI DFI_IVACF DFI_IVARM DFI_IVAREC V_DFI_PERCIVA DFI_RETPERC "
     "V_DFI_PERCIB DFI_RETIBTOS V_DFI_IMPINT V_DFI_DESCUENTO CFI_RETPERC CFI_RETIBTOS "
     "CFI_RETIGAN CB_RETIVA CB_RETIB CB_RETGAN CB_DESCUENTO PG_RETIVA PG_RETIB PG_RETGAN "
     "PG_DESCUENTO CFI_IVARI"},
    {"V_TA_INPUT_VENTAS", false,
     "IdMotivoVta CondIva Repuestos Servicios Otros V_DFI_CTAVTA V_DFI_IMPINT V_DFI_PERCIB "
     "V_DFI_PERCIVA V_DFI_PERCGAN V_DFI_DESCUENTO C_CFI_CTACPRA C_CFI_IMPINT "
     "C_CFI_PERCIB C_CFI_PERCIVA C_CFI_PERCGAN C_CFI_DESCUENTO PG_DESCUENTO PG_RETGAN "
     "PG_RETIB PG_RETIVA PG_ANTICIPOS CB_DESCUENTO CB_RETGAN CB_RETIB CB_RETIVA "
     "CB_ANTICIPOS DFI_IVARI DFI_IVARNI COSTO_MERCADERIA V_DFI_IMPITC"},
    {"V_TA_INPUT_COMPRAS", false,
     "IdMotivoCpra CondIva Repuestos CB_ANTICIPOS CFI_IVARI CFI_IVARNI C_CFI_IMPITC "
     "CFI_IVARI1 CFI_IVARI2"},
    {"VT_CUENTAS_CONC", false, "CUENTA FECHAD FECHAH IDCONCILIACION"},
    {"MA_CUENTASCCOSTO", false, "CODIGO CCOSTO PORCENTAJE VARIABLEPORUD Pideconfirmacion"},
    {"MA_CUENTASCCOSTO_UNEG", false, "CODIGO UNEGOCIO CCOSTO PORCENTAJE"},
    {"MA_CUENTAS_CCDIST", false, "ID CODIGO NOMBRE CONCEPTO CCOSTO PORCENTAJE PIDECONFIRMACION"},
    {"TA_CCOSTO", false, "CODIGO DESCRIPCION Titulo"},
    {"V_TA_CPTE", false,
     "CODIGO TALONARIO DESCRIPCION Letras UNEGOCIO EXTERNO Modificanumeracion SISTEMA "
     "FechaHora_Modificacion DebeHaber A_ULTIMO_NRO A_NRO_DESDE A_NRO_HASTA A_SUC_DEFAULT VenceA "
     "B_ULTIMO_NRO C_ULTIMO_NRO E_ULTIMO_NRO R_ULTIMO_NRO X_ULTIMO_NRO X_NRO_HASTA X_SUC_DEFAULT "
     "VenceX M_ULTIMO_NRO M_NRO_DESDE M_SUC_DEFAULT VenceM"},
    {"TA_COMPROBANTES", false,
     "CODIGO SISTEMA TALONARIO DESCRIPCION A_ULTIMO_NRO X_ULTIMO_NRO "
     "FechaHora_Modificacion"},
    {"V_MV_CTROL_CPTE", false, "TC SUCURSAL NUMERO LETRA"},
    {"V_TA_CAJAS", false, "IDCAJAS DESCRIPCION UNIDADNEGOCIO"},
    {"V_MV_CIERRECAJA", false, "IdCierre FechaOperativa Usuario Unegocio IdCaja FechaApertura FechaCierre"},
    {"V_MV_CIERRECAJA00", false,
     "IdCierre CuentaMoneda Denominacion Cantidad Valor Cotizacion CambioInicial "
     "CambioFinal NroGuiaCarga"},
    {"TA_MONEDAS_BILLETE", false, "CUENTA DENOMINACION"},
    {"V_MV_COMANDACAB", false, "FECHA CERRADA Usuario FechaHora"},
    {"AUX_MV_CPTE", false,
     "ID TC USUARIO TIPO Seccion IDCOMPROBANTE IDCOMPLEMENTO COLUMNA1 COLUMNA8 Encabezado "
     "PieDePagina COLUMNA9 COLUMNA17 CANTIDAD_ORIGEN FormaDePago IMPORTEENLETRAS IDARTICULO"},
    {"AUX_MV_CPTEQR", false, "ID Usuario TC IdComprobante muestra_logo QR_AFIP IMG_AFIP LOGO_EMPRESA"},
    {"TA_REPORTES", false, "NOMBRE Archivo Archivo2 Archivo3 Archivo4"},
    {"TA_CONFIG_IMP_CPTE", false, "TC LETRA USUARIO impresora CantCopias CantLineas DestinoDefault"},
    {"V_MA_EMAIL", false, "CodigoActivador Baja SinConfirmacion De Para Asunto mensaje Evento"},
    {"V_MA_EMAILMOV", false,
     "De Para Asunto mensaje Adjunto CodigoActivador FechaHora Usuario TC IdComprobante "
     "status Cuenta CuentaEmail Tipo uidl contestadopor"},
    {"MA_CONTACTOS", false,
     "IdContacto Nombre_y_Apellido Cargo CELULAR email Domicilio Localidad Telefono CuentaRel "
     "MAILPGCB MAILOT MAILOC"},
    {"MA_CONTACTOS_CUENTAS", false, "IDCONTACTO CUENTA"},
    {"MA_CUENTAS_ARCHIVOS_RELACIONADOS", false, "CUENTA RUTA_ARCHIVO OBSERVACIONES EsPresupuesto NroPresupuesto"},
    {"TA_CLASIFICACIONES", false, "codigo DESCRIPCION Color"},
    {"IA_COMPRAS_CAB", false,
     "ID Estado Archivo_NombreRenombrado Proveedor_Nombre Cuenta_Contable TipoComprobante "
     "PuntoVenta Numero Letra Lector_Observaciones FechaHora_Proceso FechaHora_Modificacion "
     "Usuario_Proceso"},
    {"AUX_MAPS", false, "RAZON_SOCIAL Contenido USUARIO Nombre"},
    {"TA_ESTADOS", false, "CODIGO DESCRIPCION"},
    {"V_MA_ARTICULOS", false,
     "id IdArticulo Descripcion PRECIO1 PRECIO8 PRECIO Costo IdUnidad IdRubro IdTipo "
     "IdFamilia CodigoBarra TasaIVA CodigoArtProveedor CuentaProveedor RutaImagen Exento "
     "Pesable DESDETRIGGER Imagen UsaSerie UsaLote Suspendido fhultimocosto fhalta "
     "PuntoPedido TalleDefault"},
    {"STK_STOCK_UDKG", false, "IDArticulo IdDeposito CantidadUD"},
    {"V_MA_PRECIOS", false,
     "IDLISTA NOMBRE IDARTICULO COSTO PRECIO1 PRECIO8 PRECIO UTILIDAD IDMONEDA DESDETRIGGER "
     "TIPOLISTA DESCRIPCIONARTICULO RUBRO Idunidad ConIVA"},
    {"V_MA_PRECIOSCAB", false, "IdLista Nombre TIPOLISTA"},
    {"S_TA_EQUIV", false, "IDARTICULO IDUNIDAD IDUNIDAD_EQUIV COEFICIENTE PARATODOS"},
    {"V_TA_RUBROS", false, "IdRubro Descripcion pesable"},
    {"V_TA_TIPOARTICULO", false, "IdTipo Descripcion"},
    {"V_TA_UNIDAD", false, "IdUnidad Descripcion"},
    {"V_TA_FAMILIAS", false, "IdFamilia Descripcion"},
    {"V_MV_FALTANTES", false, "FechaHora IdArticulo Descripcion Usuario"},
    {"MA_ARTICULOS", false, "IDARTICULO DESCRIPCION"},
    {"V_MV_COTIZAR", false, "IDARTICULO COT_OBSERVACIONES"},
    {"V_TA_TPV", false,
     "CODIGO Descripcion SERVER Dbname Usuario Password INTERNET BAJA OL_ExceptoArticulos "
     "OL_ExceptoPrecios OL_ExceptoCuentas OL_ExceptoTablas CONECTADO ULTIMA_DETECCION "
     "PEND_CLIENTES PEND_PROVEEDORES PEND_TABLAS PEND_ARTICULOS PEND_PRECIOS"},
    {"V_MV_CPTEACCIONES", false, "TC IdComprobante IdComplemento Tipo_accion FECHAHORA Usuario PC SYSTEMUSER"},
    {"AUX_ERR", false, "Proceso fecha Error Descripcion sql PC Usuario"},
    {"V_TA_DEPOSITO", false, "IdDeposito Descripcion Unidad UnidadNegocio"},
    {"V_TA_CPRA_VTA", false, "IDCOND_CPRA_VTA DESCRIPCION CantidadDias HabilitadoPara DtoMaximo FechaHora_Grabacion"},
    {"V_MA_MANTENIMIENTOS", false, "CODIGO DESCRIPCION CUENTA"},
    {"SS_MA_CUENTAS", true, "Codigo CodigoOpcional Descripcion MedioDePago TipoVista"},
    {"SS_MV_ASIENTOS", true, "Fecha Cuenta [NUMERO ASIENTO] [DEBE-HABER] Importe"},
    {"SS_V_TA_DEPOSITO", true, "IdDeposito Descripcion"},
    {"SS_V_TA_FAMILIAS", true, "IdFamilia Descripcion"},
    {"SS_V_TA_CAJAS", true, "IDCAJAS DESCRIPCION UNIDADNEGOCIO"},
    {"VT_CLIENTES", true,
     "CODIGO CODIGOOPCIONAL RAZON_SOCIAL Calle Numero CPostal Localidad Telefono Provincia "
     "documento_tipo Numero_Documento iva IDVENDEDOR Dada_De_Baja CONTACTO fax CtaCodigo"},
    {"VT_PROVEEDORES", true, "Codigo Razon_Social Dada_De_Baja IDVENDEDOR CtaCodigo"},
    {"VT_MP_PAGOS", true, "CodigoOpcional Descripcion"},
    {"V_CHEQUESENCARTERA", true, "IdBanco NroComprobanteBancario Importe TC Sucursal Numero Letra"},
    {"VE_CPTES_SALDOS_TODOS_UNEG", true, "Cuenta TC SUCURSAL NUMERO LETRA Saldo"},
    {"VE_CPTES_IMPAGOS", true,
     "CUENTA UNEGOCIO FECHA TC SUCURSAL NUMERO LETRA IMPORTE PAGO VENCIMIENTO MONEDA "
     "IDVENDEDOR IDCOMPROBANTE"},
    {"VE_CPTES_IMPAGOS_2026", true, "TC CUENTA IDCOMPROBANTE IMPORTE VENCIMIENTO"},
    {"VE_CPTES_CREDITOS_PENDIENTES", true, "CUENTA UNEGOCIO TC SUCURSAL NUMERO LETRA SALDO FECHA"},
    {"VE_SALDOAPLICACION", true, "TCO_ORIGEN SUCURSAL_ORIGEN NUMERO_ORIGEN LETRA_ORIGEN CUENTA SALDO"},
    {"VT_V_MV_INSUMOS_NPPENDIENTE", true, "TC IDCOMPROBANTE IDARTICULO"},
    {"VT_TA_CPTE", true, "CODIGO DESCRIPCION"},
    {"TA_CPTE", true, "CODIGO DESCRIPCION"},
    {"VT_MA_ARTICULOS", true, "IdArticulo Descripcion Suspendido Stock"},
    {"STK_MA_ARTICULOS", true,
     "DESCRIPCION IDARTICULO Deposito Stock PuntoPedido RutaImagen PRECIO SUSPENDIDO "
     "DescFamilia DescRubro DescMarca DescProveedor"},
    {"VT_E_MAIL", true, "Nombre_y_Apellido Cargo Telefono email razonsocial"},
    {"VT_MA_CUENTAS_CONTACTOS", true, "nombre_y_apellido celular telefono cuenta"},
};

// Walks the list once and uses EXPECT inside the loop, so a single run reports the absent objects
// and columns together instead of stopping at the first.
TEST(Esquema, CadaObjetoExisteConSusColumnas) {
  Conexion cn;
  Abre(cn, BaseDemo());
  // Two lists are needed to tell the kinds apart: this one is expected to leave the views out, and
  // the next one to hold tables and views.
  const QStringList tablas = cn.Tablas(false);
  const QStringList todos = cn.Tablas(true);
  for (const Objeto& o : kObjetos) {
    const QString nombre = QString::fromLatin1(o.nombre);
    SCOPED_TRACE(o.nombre);
    EXPECT_TRUE(todos.contains(nombre, Qt::CaseInsensitive)) << "falta el objeto";
    // Compares two conditions in one line: being in the list without views must be the opposite of
    // `vista`. A table turned into a view fails here, and so does a view turned into a table.
    EXPECT_EQ(tablas.contains(nombre, Qt::CaseInsensitive), !o.vista)
        << (o.vista ? "debe ser una vista" : "debe ser una tabla: el programa la escribe");
    QStringList presentes;
    for (const ColumnaInfo& c : cn.Columnas(nombre)) presentes << c.Nombre;
    // Splits at a blank unless a closing bracket follows it with no opening bracket between. In
    // "Periodo [NUMERO ASIENTO] Cuenta [DEBE-HABER]" the blank before ASIENTO meets "]" first and
    // is kept, while the one after Cuenta meets "[" first and splits.
    static const QRegularExpression separador(QStringLiteral(" (?![^\\[]*\\])"));
    for (QString col : QString::fromLatin1(o.columnas).split(separador, Qt::SkipEmptyParts)) {
      // The catalogue lists bare names, so [NUMERO ASIENTO] is compared as NUMERO ASIENTO. The
      // loop variable is a copy, which is why it can be edited here.
      col.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
      EXPECT_TRUE(presentes.contains(col, Qt::CaseInsensitive)) << "falta la columna " << col.toStdString();
    }
  }
}

// Declared types decide what the catalogue reports to the screens (text sizes, date kinds, currency).
TEST(Esquema, TiposDeclaradosQueLeenLasPantallas) {
  // `tipo` is the ADO type number the catalogue must report for the column, and `tamanio` the
  // declared length in characters where the length matters.
  struct Caso {
    const char* tabla;
    const char* columna;
    int tipo;
    long tamanio;  // 0: not checked
  };
  // The types follow the declaration and not the column's name: FechaHora_Modificacion of
  // V_TA_CPTE is a text of 14 characters, FECHA_HORA of TA_COTIZACION a date with time, and Fecha
  // of MV_ASIENTOS a date alone.
  const Caso casos[] = {
      {"MV_ASIENTOS", "CabCuenta", TipoCampo::adVarChar, 15},
      {"MV_ASIENTOS", "Sucursal", TipoCampo::adVarChar, 4},
      {"MV_ASIENTOS", "Numero", TipoCampo::adVarChar, 8},
      {"MV_ASIENTOS", "Letra", TipoCampo::adVarChar, 1},
      {"MV_ASIENTOS", "Fecha", TipoCampo::adDBDate, 0},
      {"MV_ASIENTOS", "FechaSubDiario", TipoCampo::adDBDate, 0},
      {"MV_ASIENTOS", "Importe", TipoCampo::adCurrency, 0},
      {"V_MV_CPTE", "IdComprobante", TipoCampo::adVarChar, 13},
      {"V_MV_CPTE", "CodigoPostal", TipoCampo::adVarChar, 7},
      {"V_MV_CPTE", "COMENTARIOS", TipoCampo::adVarChar, 100},
      {"TA_CONFIG_FORM", "FORMULARIO", TipoCampo::adVarChar, 100},
      {"TA_CONFIG_FORM", "VALOR", TipoCampo::adLongVarChar, 0},
      {"AUX_ERR", "Descripcion", TipoCampo::adVarChar, 250},
      {"AUX_MV_CPTE", "FormaDePago", TipoCampo::adVarChar, 250},
      {"TA_COTIZACION", "FECHA_HORA", TipoCampo::adDBTimeStamp, 0},
      {"V_TA_CPTE", "FechaHora_Modificacion", TipoCampo::adVarChar, 14},
  };
  Conexion cn;
  Abre(cn, BaseDemo());
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tabla) + "." + c.columna);
    // Without this flag a column that does not exist would pass, because the loop would end with
    // nothing compared.
    bool hallada = false;
    for (const ColumnaInfo& ci : cn.Columnas(QString::fromLatin1(c.tabla))) {
      if (ci.Nombre.compare(QString::fromLatin1(c.columna), Qt::CaseInsensitive) != 0) continue;
      hallada = true;
      EXPECT_EQ(ci.Tipo, c.tipo);
      // Long texts, dates and currency carry 0 in the list, so for them the type alone is
      // compared.
      if (c.tamanio) EXPECT_EQ(ci.Tamanio, c.tamanio);
    }
    EXPECT_TRUE(hallada);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Keys: a second workstation posting the same voucher, the same application or the same entry number must be
// refused with 2627 and the key's name, so that the posting renumbers or reports it.

TEST(Esquema, ClavesDuplicadasDan2627ConSuNombre) {
  // `primera` must be accepted, `segunda` must then be refused, and `clave` is the name of the key
  // that the error text has to contain.
  struct Caso {
    const char* que;
    const char* primera;
    const char* segunda;
    const char* clave;
  };
  const Caso casos[] = {
      {"comprobante repetido, tipo sin relleno y rellenado",
       "INSERT INTO V_MV_CPTE (Fecha, TC, IdComprobante, IdComplemento, Cuenta, CondiciónIva, Importe) "
       "VALUES ('26/12/2026', 'CB', '000100000053X', '0', 'CL0001', '   1', 1000)",
       "INSERT INTO V_MV_CPTE (Fecha, TC, IdComprobante, IdComplemento, Cuenta, Importe) "
       "VALUES ('26/12/2026', 'cb  ', '000100000053X', 0, 'CL0002', 2000)",
       "UK_V_MV_CPTE"},
      {"la misma factura aplicada dos veces por un recibo",
       "INSERT INTO MV_APLICACION (Cuenta, TC, Sucursal, Numero, Letra, Tco_Origen, Sucursal_Origen, "
       "[número_Origen], Letra_Origen, Importe, TC_PRINT, IdComprobante_PRINT) VALUES ('CL0001', 'CB', '0001', "
       "'00000053', 'X', 'FC', '0001', '00000105', 'A', 1000, 'CB', '000100000053X')",
       "INSERT INTO MV_APLICACION (Cuenta, TC, Sucursal, Numero, Letra, Tco_Origen, Sucursal_Origen, "
       "[número_Origen], Letra_Origen, Importe, TC_PRINT, IdComprobante_PRINT) VALUES ('CL0001', 'CB', '0001', "
       "'00000053', 'X', 'FC', '0001', '00000105', 'A', 500, 'CB', '000100000053X')",
       "PK_MV_APLICACION"},
      {"dos estaciones con el mismo numero de asiento",
       "INSERT INTO MV_ASIENTOS (Fecha, UNegocio, MES_OPERATIVO, [número asiento], Cuenta, Secuencia, "
       "[DEBE-HABER], Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg, Moneda, Cotización, TJ_NroCupón) "
       "VALUES ('26/12/2026', '   1', 12, 2, '1.1.01.001', 1, 'D', 1000, '2026', 'CB', '0001', '00000053', 'X', "
       "'    ', '   1', 1, '')",
       "INSERT INTO MV_ASIENTOS (Fecha, UNegocio, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, "
       "[DEBE-HABER], Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg) VALUES ('26/12/2026', '   1', 12, "
       "2, '1.1.01.001', 1, 'D', 2000, 2026, 'CB', '0001', '00000054', 'X', '')",
       "UK_MV_ASIENTOS_NUMERO"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // The loop variable is a reference into the array, so subtracting the array's start gives the
    // position: claves-0.db, claves-1.db, claves-2.db. With a file per case, the rows of one
    // cannot collide with those of another.
    const QString ruta = Ruta(QStringLiteral("claves-%1.db").arg(&c - casos));
    ASSERT_TRUE(CreaBaseEmbebida(ruta, true));
    Conexion cn;
    Abre(cn, ruta);
    // This has to be an ASSERT: if the first row did not go in, the second would not be a
    // duplicate and its outcome would mean nothing.
    ASSERT_TRUE(cn.Execute(QString::fromUtf8(c.primera))) << Errores(cn);
    EXPECT_FALSE(cn.Execute(QString::fromUtf8(c.segunda)));
    // Checked before first() is called below, which needs at least one element.
    ASSERT_FALSE(cn.Errors().isEmpty());
    EXPECT_EQ(cn.Errors().first().NativeError, ErrorNativo::ClaveDuplicada) << Errores(cn);
    EXPECT_TRUE(cn.Errors().first().Description.contains(QString::fromLatin1(c.clave))) << Errores(cn);
  }
}

// The receipt's applications leave the joined keys out; they are derived, so grouping by them works and the
// trip row, which writes them itself, keeps its own.
TEST(Esquema, AplicacionDerivaLasClavesUnidas) {
  // The test inserts a row, so it builds its own demo file and leaves the shared one as it was.
  const QString ruta = Ruta(QStringLiteral("aplicacion.db"));
  ASSERT_TRUE(CreaBaseEmbebida(ruta, true));
  Conexion cn;
  Abre(cn, ruta);
  // The row gives a joined key, VIAJE0000001, that differs from what its own parts would make:
  // 0001, 00000053 and X join to 000100000053X. A derivation that overwrote given values would
  // show at once.
  ASSERT_TRUE(cn.Execute(QStringLiteral(
      "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
      "LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE, IDCOMPROBANTE_ORIGEN, IDCOMPLEMENTO_ORIGEN) VALUES ('CL0001', 'VJ', "
      "'0001', '00000053', 'X', 'CB', '0001', '00000053', 'X', 0, 'VIAJE0000001', '000100000053X', '0')")))
      << Errores(cn);
  // The two CB rows come from the demo company. Their keys have 13 characters: 4 of branch, 8 of
  // number and 1 of letter, so 0001, 00000050 and X give 000100000050X. The VJ row must come back
  // as it was written.
  EXPECT_EQ(
      Filas(cn,
            QStringLiteral("SELECT TC, IDCOMPROBANTE, IDCOMPROBANTE_ORIGEN FROM MV_APLICACION "
                           "WHERE CUENTA IN ('CL0001', 'CL0002') ORDER BY TC, IDCOMPROBANTE"),
            {QStringLiteral("TC"), QStringLiteral("IDCOMPROBANTE"), QStringLiteral("IDCOMPROBANTE_ORIGEN")}),
      QStringList({QStringLiteral("CB|000100000050X|000100000101A"), QStringLiteral("CB|000200000007X|000100000098A"),
                   QStringLiteral("VJ|VIAJE0000001|000100000053X")}));
}

// ---------------------------------------------------------------------------------------------------------------
// The demo company answers the screens' own statements.

TEST(Esquema, PendientesYCreditosDeLaDemo) {
  Conexion cn;
  Abre(cn, BaseDemo());
  // The rows compared below list these columns in this order, so the last two figures are the
  // amount paid and the currency: invoice 101 is 242000 with 100000 paid, in currency 1.
  const QStringList cols = {QStringLiteral("TC"),    QStringLiteral("Sucursal"), QStringLiteral("Numero"),
                            QStringLiteral("Letra"), QStringLiteral("Importe"),  QStringLiteral("PAGO"),
                            QStringLiteral("Moneda")};
  // The unpaid list of a customer, ordered by date; the paid invoice 98 of CL0002 is absent.
  EXPECT_EQ(
      Filas(cn,
            QStringLiteral("SELECT * FROM VE_CPTES_IMPAGOS  with(nolock)  WHERE cuenta = 'cl0001' "
                           "ORDER BY FECHA"),
            cols),
      QStringList({QStringLiteral("FC|0001|00000101|A|242000|100000|1"),
                   QStringLiteral("FC|0001|00000105|A|181500|0|1"), QStringLiteral("ND|0001|00000007|A|12100|0|1")}));
  // Business units are stored as texts padded on the left to four characters, so unit 2 is written
  // as three blanks and the digit.
  EXPECT_EQ(
      Filas(cn, QStringLiteral("SELECT * FROM VE_CPTES_IMPAGOS WHERE cuenta = 'CL0002' AND UNEGOCIO = '   2'"), cols),
      QStringList({QStringLiteral("FC|0001|00000103|A|484000|0|1")}));
  EXPECT_EQ(Filas(cn, QStringLiteral("SELECT * FROM VE_CPTES_IMPAGOS WHERE cuenta = 'CL0005'"), cols),
            QStringList({QStringLiteral("FC|0001|00000108|A|12100|0|2")}));

  const QStringList colsCred = {QStringLiteral("TC"), QStringLiteral("Sucursal"), QStringLiteral("Numero"),
                                QStringLiteral("Letra"), QStringLiteral("Saldo")};
  EXPECT_EQ(Filas(cn, QStringLiteral("SELECT * FROM VE_CPTES_CREDITOS_PENDIENTES WHERE cuenta = 'CL0001'"), colsCred),
            QStringList({QStringLiteral("NC|0001|00000012|A|30250")}));
  // Receipt 0002-00000007 X is also listed among the applications, set against invoice 98. The
  // 50000 here is the part of it not yet applied, which the customer still has as credit.
  EXPECT_EQ(Filas(cn, QStringLiteral("SELECT * FROM VE_CPTES_CREDITOS_PENDIENTES WHERE cuenta = 'CL0002'"), colsCred),
            QStringList({QStringLiteral("CB|0002|00000007|X|50000")}));
  // The same invoice seen through another view: 242000 less the 100000 paid leaves 142000. The
  // type is sent padded, 'FC  ', and must still match.
  EXPECT_EQ(Filas(cn,
                  QStringLiteral("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'FC  ' AND "
                                 "SUCURSAL_ORIGEN = '0001' AND NUMERO_ORIGEN = '00000101' AND LETRA_ORIGEN = 'A'"),
                  {QStringLiteral("SALDO")}),
            QStringList({QStringLiteral("142000")}));
}

// The posting sends each application inside its open transaction and then reads the balances again.
TEST(Esquema, SaldosVenLasAplicacionesDeLaTransaccionAbierta) {
  // Works on its own file because it opens a transaction and writes in it.
  const QString ruta = Ruta(QStringLiteral("transaccion.db"));
  ASSERT_TRUE(CreaBaseEmbebida(ruta, true));
  Conexion cn;
  Abre(cn, ruta);
  // Picks the two vouchers that the new application joins: the invoice 105 that receives the
  // credit, and the customer's credit note that gives it.
  const QString saldos = QStringLiteral(
      "SELECT TC, NUMERO, Saldo FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = 'CL0001' AND "
      "((TC = 'FC' AND NUMERO = '00000105') OR TC = 'NC') ORDER BY TC");
  const QStringList cols = {QStringLiteral("TC"), QStringLiteral("NUMERO"), QStringLiteral("Saldo")};
  // The starting balances are asserted first, since the figures expected inside the transaction
  // are worked out from them.
  const QStringList antes = {QStringLiteral("FC|00000105|181500"), QStringLiteral("NC|00000012|30250")};
  ASSERT_EQ(Filas(cn, saldos, cols), antes);

  ASSERT_TRUE(cn.BeginTrans());
  // Applies the whole credit note 12 to invoice 105. The invoice goes from 181500 to 181500 -
  // 30250 = 151250 and the note from 30250 to 0. TC_PRINT names the receipt that carries the
  // application, which is neither of the two vouchers.
  ASSERT_TRUE(cn.Execute(QStringLiteral(
      "INSERT INTO MV_APLICACION (Cuenta, TC, Sucursal, Numero, Letra, Tco_Origen, Sucursal_Origen, "
      "[número_Origen], Letra_Origen, Importe, TC_PRINT, IdComprobante_PRINT) VALUES ('CL0001', 'NC', '0001', "
      "'00000012', 'A', 'FC', '0001', '00000105', 'A', 30250, 'CB', '000100000053X')")))
      << Errores(cn);
  EXPECT_EQ(Filas(cn, saldos, cols),
            QStringList({QStringLiteral("FC|00000105|151250"), QStringLiteral("NC|00000012|0")}))
      << "both sides of the new application are counted before the commit";
  // A credit note with nothing left must drop out of the list of pending credits and not stay
  // there with a balance of 0.
  EXPECT_EQ(Filas(cn, QStringLiteral("SELECT COUNT(*) AS N FROM VE_CPTES_CREDITOS_PENDIENTES WHERE cuenta = 'CL0001'"),
                  {QStringLiteral("N")}),
            QStringList({QStringLiteral("0")}));
  // After the rollback the same query must give the starting figures, so no trace of the
  // application may remain outside the transaction.
  ASSERT_TRUE(cn.RollbackTrans());
  EXPECT_EQ(Filas(cn, saldos, cols), antes);
}

TEST(Esquema, ConsultasDeLaDemo) {
  struct Caso {
    // `que` is the label shown on a failure, `sql` the statement, `campos` the columns to read and
    // `esperado` the rows in order.
    const char* que;
    const char* sql;
    // Separated by single blanks, so a column with a blank in its name needs an alias in the
    // statement, as MAX([NUMERO ASIENTO]) AS N has.
    const char* campos;
    // An empty text here stands for one blank row and not for no rows, because split() gives back
    // one empty part.
    const char* esperado;  // rows joined by "\n"
  };
  // The statements keep SQL Server forms such as TOP 1, IsNull and bracketed names, which the
  // connection must run on SQLite. Typed dates are day first: '01/11/2026' is the first of
  // November. Comparisons ignore case and trailing blanks, so 'periodo' and 'CB  ' find their
  // rows.
  const Caso casos[] = {
      {"un ajuste por clave sin importar mayusculas",
       "SELECT Valor, ValorAux FROM TA_CONFIGURACION WHERE CLAVE = 'periodo' AND GRUPO = 'DATOS'", "Valor", "2026"},
      {"los ajustes de impresion por patron",
       "SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'EQU_C%' ORDER BY CLAVE", "CLAVE", "EQU_CB\nEQU_CBCT"},
      {"el talonario de recibos de la unidad 2",
       "SELECT TALONARIO, X_ULTIMO_NRO, X_SUC_DEFAULT, Letras FROM V_TA_CPTE WHERE CODIGO = 'CB  ' AND "
       "(UNEGOCIO = '   2' OR UNEGOCIO = '' OR UNEGOCIO IS NULL) ORDER BY UNEGOCIO DESC, TALONARIO",
       "TALONARIO X_ULTIMO_NRO X_SUC_DEFAULT Letras", "2|8|2|X"},
      {"el lado de un tipo de comprobante",
       "SELECT DebeHaber FROM V_TA_CPTE WHERE CODIGO = 'nc' AND SISTEMA = 'VENTAS'", "DebeHaber", "H"},
      {"el ejercicio de una fecha tipeada",
       "SELECT Periodo FROM MV_EJERCICIOS WHERE [FECHA DESDE] <= '26/12/2026' AND [FECHA HASTA] >= '26/12/2026'",
       "Periodo", "2026"},
      {"la caja del usuario",
       "SELECT V_TA_CAJAS.IDCAJAS, V_TA_CAJAS.DESCRIPCION FROM TA_USUARIOS INNER JOIN V_TA_CAJAS ON "
       "TA_USUARIOS.IDCAJA = V_TA_CAJAS.IDCAJAS WHERE TA_USUARIOS.NOMBRE = 'cajero'",
       "IDCAJAS DESCRIPCION", "1|Caja Casa Central"},
      {"la unidad del usuario",
       "SELECT u.unegocio, n.descripcion FROM ta_usuarios u INNER JOIN v_ta_unidadnegocio n ON u.unegocio = "
       "n.codigo WHERE u.nombre = 'CAJERO'",
       "unegocio descripcion", "1|Casa Central"},
      {"el cliente con su condicion de IVA",
       "SELECT CODIGO, RAZON_SOCIAL, iva, Numero_Documento FROM VT_CLIENTES WHERE CODIGO = 'CL0003'",
       "CODIGO RAZON_SOCIAL iva Numero_Documento", "CL0003|Pérez, Juan Carlos|6|20-28456789-8"},
      {"los medios de pago por codigo opcional",
       "SELECT MedioDePago, COUNT(*) AS N FROM MA_CUENTAS WHERE IsNull(MedioDePago, '') <> '' GROUP BY MedioDePago "
       "ORDER BY MedioDePago",
       "MedioDePago N", "CH|3\nDB|1\nDC|1\nEF|2\nRB|1\nRG|1\nRI|1\nRO|1\nTJ|2"},
      {"la cotizacion vigente en un momento",
       "SELECT TOP 1 Moneda2 FROM ta_Cotizacion WHERE fecha_hora <= '26/12/2026 09:00' ORDER BY fecha_hora DESC",
       "Moneda2", "1468.75"},
      {"vencidos antes de una fecha tipeada, a traves de las vistas",
       "SELECT COUNT(*) AS N FROM VE_CPTES_IMPAGOS_2026 WHERE VENCIMIENTO < '01/01/2027' AND FECHA >= '01/11/2026'",
       "N", "5"},
      {"los cheques en cartera", "SELECT IdBanco, NroComprobanteBancario, Importe FROM V_ChequesEnCartera",
       "IdBanco NroComprobanteBancario Importe", "11|0001-12345678|350000"},
      {"el ultimo asiento del mes",
       "SELECT MAX([NUMERO ASIENTO]) AS N FROM MV_ASIENTOS WHERE MES_OPERATIVO = 12 AND PERIODO = 2026 AND "
       "TIPO_REG = ''",
       "N", "1"},
  };
  Conexion cn;
  Abre(cn, BaseDemo());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // Column names are plain ASCII, while the statement and the expected rows go through UTF-8
    // because names such as Pérez carry accents.
    EXPECT_EQ(Filas(cn, QString::fromUtf8(c.sql), QString::fromLatin1(c.campos).split(QLatin1Char(' '))),
              QString::fromUtf8(c.esperado).split(QLatin1Char('\n')));
  }
}

// The stored procedure the code search calls with a fixed-length key.
TEST(Esquema, AjustePorProcedimiento) {
  // The key is padded from 6 to 50 characters, as a fixed-length parameter arrives, so the
  // procedure has to find NOMBRE in spite of 44 trailing blanks.
  Conexion cn;
  Abre(cn, BaseDemo());
  Recordset rs;
  ASSERT_TRUE(
      cn.EjecutaProcedimiento(QStringLiteral("sp1_getCfg"), {Variant(QStringLiteral("NOMBRE").leftJustified(50))}, &rs))
      << Errores(cn);
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs.Fields(QStringLiteral("Valor")).Value().ToString(), QStringLiteral("DEMO S.A."));
}

// The demo logins written for people and scripts must open the demo's users, and the cashier is no administrator.
TEST(Esquema, UsuariosDeLaDemoConClaveCifrada) {
  // The logins are read from the demo's own document and not repeated here, so a change in either
  // the document or the demo data alone makes the test fail. PERCIBOS_SOURCE_DIR is joined to the
  // path at compile time.
  QFile readme(QStringLiteral(PERCIBOS_SOURCE_DIR "/schema/demo/README.md"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
  const QString texto = QString::fromUtf8(readme.readAll());
  // Finds the line "name: value" in the text. MultilineOption lets ^ and $ match at each line, and
  // \S+ takes a value without blanks. A name that is not found gives an empty text, which the
  // assertions below turn into a failure.
  const auto valor = [&](const char* clave) {
    const auto m = QRegularExpression(QStringLiteral("^%1:\\s*(\\S+)\\s*$").arg(QLatin1String(clave)),
                                      QRegularExpression::MultilineOption)
                       .match(texto);
    return m.hasMatch() ? m.captured(1) : QString();
  };
  struct Caso {
    const char* usuario;
    const char* clave;
    bool administrador;
  };
  // These are the names of lines in the document, not the logins themselves.
  const Caso casos[] = {{"usuario-cajero", "clave-cajero", false},
                        {"usuario-administrador", "clave-administrador", true}};
  Conexion cn;
  Abre(cn, BaseDemo());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.usuario);
    const QString usuario = valor(c.usuario);
    const QString clave = valor(c.clave);
    ASSERT_FALSE(usuario.isEmpty());
    ASSERT_FALSE(clave.isEmpty());
    Recordset rs;
    ASSERT_TRUE(
        rs.Open(QStringLiteral("SELECT CLAVE, ADMINISTRADOR FROM TA_USUARIOS WHERE NOMBRE = '%1'").arg(usuario), cn));
    ASSERT_FALSE(rs.Eof());
    const QString guardada = rs.Fields(QStringLiteral("CLAVE")).Value().ToString();
    // The stored text must be recognised as a digest before it is verified, and the typed password
    // must not appear inside it.
    EXPECT_TRUE(EsClaveCifrada(guardada));
    EXPECT_FALSE(guardada.contains(clave)) << "the password must not be stored in clear";
    EXPECT_TRUE(VerificaClaveUsuario(guardada, clave));
    // One extra character must be refused, so a typed text that merely begins with the password
    // does not pass.
    EXPECT_FALSE(VerificaClaveUsuario(guardada, clave + QLatin1Char('x')));
    EXPECT_EQ(rs.Fields(QStringLiteral("ADMINISTRADOR")).Value().ToBool(), c.administrador);
  }
}

TEST(ClaveUsuario, SoloUnDigestoBienFormadoYCorrectoCoincide) {
  // A fixed salt and a fixed count of 2000 make the stored text the same in each run, which the
  // altered cases below need in order to find the parts they replace.
  const QByteArray sal = QByteArray::fromHex("00112233445566778899aabbccddeeff");
  const QString bien = CifraClaveUsuario(QStringLiteral("ñandú 2026"), sal, 2000);
  QString alterado = bien;
  // Changes the last character to one that is certain to differ: '0' becomes '1' and anything else
  // becomes '0'. Writing '0' in all cases would leave a digest that already ends in 0 unchanged.
  alterado[alterado.size() - 1] = alterado.endsWith(QLatin1Char('0')) ? QLatin1Char('1') : QLatin1Char('0');
  struct Caso {
    const char* que;
    QString guardada;
    QString tipeada;
    bool coincide;
  };
  // A password stored in clear must not match even when the same text is typed, and neither must
  // an empty stored value against an empty entry. replace() leaves a text alone when it does not
  // find the pattern, so if the format changed, the last two cases would carry the good digest,
  // match, and fail the test.
  const Caso casos[] = {
      {"clave correcta", bien, QStringLiteral("ñandú 2026"), true},
      {"otra clave", bien, QStringLiteral("nandu 2026"), false},
      {"clave vacia", bien, QString(), false},
      {"digesto alterado", alterado, QStringLiteral("ñandú 2026"), false},
      {"clave guardada en claro", QStringLiteral("ñandú 2026"), QStringLiteral("ñandú 2026"), false},
      {"nada guardado", QString(), QString(), false},
      {"iteraciones fuera de rango", QString(bien).replace(QStringLiteral("$2000$"), QStringLiteral("$999999999$")),
       QStringLiteral("ñandú 2026"), false},
      {"sal no hexadecimal", QString(bien).replace(QStringLiteral("$0011"), QStringLiteral("$zz11")),
       QStringLiteral("ñandú 2026"), false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    EXPECT_EQ(VerificaClaveUsuario(c.guardada, c.tipeada), c.coincide);
  }
  // A fresh digest uses a new salt each time, and still verifies.
  const QString a = CifraClaveUsuario(QStringLiteral("x"));
  const QString b = CifraClaveUsuario(QStringLiteral("x"));
  EXPECT_NE(a, b);
  EXPECT_TRUE(VerificaClaveUsuario(a, QStringLiteral("x")));
}

// ---------------------------------------------------------------------------------------------------------------
// Versions and upgrades.

namespace {

// Builds a database as an older program left it: only the steps up to hasta, with their version rows.
void BaseAntigua(const QString& ruta, int hasta, const QString& extra = QString()) {
  // The connection is local, so it is closed on return and the test opens the file afresh, as the
  // program would.
  Conexion cn;
  ASSERT_TRUE(cn.Open(ruta, true)) << Errores(cn);
  ASSERT_TRUE(cn.EjecutaScriptNativo(QStringLiteral(
      "CREATE TABLE ESQUEMA_VERSION (VERSION INTEGER PRIMARY KEY, ARCHIVO VARCHAR(100), FECHAHORA DATETIME);")));
  for (const ArchivoEsquema& a : ArchivosEsquema()) {
    // Stopping at the first higher version relies on the steps being in rising order, which
    // LosArchivosEstanNumeradosSinRepetir checks.
    if (a.Version > hasta) break;
    ASSERT_TRUE(cn.EjecutaScriptNativo(QString::fromUtf8(a.Texto))) << a.Nombre.toStdString() << Errores(cn);
    // The version row is what tells the upgrade that a step is done; without it the step would be
    // taken as pending and run again over its own tables.
    ASSERT_TRUE(cn.EjecutaScriptNativo(
        QStringLiteral("INSERT INTO ESQUEMA_VERSION VALUES (%1, '%2', NULL);").arg(a.Version).arg(a.Nombre)));
  }
  // Run after the steps and without a version row, so the upgrade meets objects that its records
  // do not mention.
  if (!extra.isEmpty()) ASSERT_TRUE(cn.EjecutaScriptNativo(extra)) << Errores(cn);
}

}  // namespace

TEST(Esquema, LosArchivosEstanNumeradosSinRepetir) {
  const auto archivos = ArchivosEsquema();
  ASSERT_GE(archivos.size(), 2);
  // Strictly rising numbers forbid both a repeat and a wrong order but allow gaps: 3 then 5
  // passes, 3 then 3 does not.
  for (int i = 1; i < archivos.size(); ++i) EXPECT_LT(archivos[i - 1].Version, archivos[i].Version);
  EXPECT_EQ(VersionEsquemaPrograma(), archivos.last().Version);
  EXPECT_FALSE(ArchivosDemo().isEmpty());
}

TEST(Esquema, UnaBaseAntiguaSeActualizaEnOrden) {
  const auto archivos = ArchivosEsquema();
  // A file from before the step that makes the views, and steps after it.
  int intermedia = 0;
  // The step is found by its text and not by a number, so adding or renumbering steps does not
  // break the test. `intermedia` ends as the version just before it.
  for (const ArchivoEsquema& a : archivos) {
    if (QString::fromUtf8(a.Texto).contains(QLatin1String("VIEW VE_CPTES_IMPAGOS"))) break;
    intermedia = a.Version;
  }
  // Makes sure that the old file holds more than the first step, so that the upgrade starts from
  // the middle of the list.
  ASSERT_GT(intermedia, archivos.first().Version);
  const QString ruta = Ruta(QStringLiteral("antigua.db"));
  BaseAntigua(ruta, intermedia);
  Conexion cn;
  Abre(cn, ruta);
  ASSERT_EQ(VersionEsquemaBase(cn), intermedia);
  // The view must be absent beforehand, or finding it after the upgrade would prove nothing.
  ASSERT_FALSE(cn.Tablas(true).contains(QStringLiteral("VE_CPTES_IMPAGOS"), Qt::CaseInsensitive));
  QString mensaje;
  ASSERT_TRUE(ActualizaEsquema(cn, &mensaje)) << mensaje.toStdString();
  EXPECT_EQ(VersionEsquemaBase(cn), VersionEsquemaPrograma());
  EXPECT_TRUE(cn.Tablas(true).contains(QStringLiteral("VE_CPTES_IMPAGOS"), Qt::CaseInsensitive));
  // One version row per step, none skipped or repeated.
  EXPECT_EQ(Filas(cn, QStringLiteral("SELECT COUNT(*) AS N FROM ESQUEMA_VERSION"), {QStringLiteral("N")}),
            QStringList({QString::number(archivos.size())}));
  // Opening it again finds nothing to do.
  ASSERT_TRUE(ActualizaEsquema(cn, &mensaje)) << mensaje.toStdString();
  // The second call must succeed and leave the version as it was.
  EXPECT_EQ(VersionEsquemaBase(cn), VersionEsquemaPrograma());
}

// Two workstations open the same old file at once: each step is applied once, neither fails.
TEST(Esquema, DosEstacionesActualizanLaMismaBaseALaVez) {
  const QString ruta = Ruta(QStringLiteral("simultanea.db"));
  // Only the first step is applied, which leaves both workstations the rest of the list to compete
  // for.
  BaseAntigua(ruta, ArchivosEsquema().first().Version);
  // A plain array gives each thread its own element to write, so no lock is needed. A
  // std::vector<bool> would pack both flags into shared storage.
  bool ok[2] = {false, false};
  QString mensaje[2];
  std::vector<std::thread> hilos;
  for (int i = 0; i < 2; ++i) {
    // The index is captured by value because the loop changes it while the thread runs. The rest
    // is captured by reference and outlives the threads, which are joined below.
    hilos.emplace_back([&, i] {
      // Each thread has its own connection, as two workstations would. If Open fails, ok[i] stays
      // false with an empty message, which tells that case from a failed upgrade.
      Conexion cn;
      if (cn.Open(ruta)) ok[i] = ActualizaEsquema(cn, &mensaje[i]);
    });
  }
  // The results may be read only after both joins: until then the threads can still be writing
  // them.
  for (auto& h : hilos) h.join();
  EXPECT_TRUE(ok[0]) << mensaje[0].toStdString();
  EXPECT_TRUE(ok[1]) << mensaje[1].toStdString();
  Conexion cn;
  Abre(cn, ruta);
  EXPECT_EQ(VersionEsquemaBase(cn), VersionEsquemaPrograma());
  // As many version rows as steps: one fewer would mean a step skipped, and one more a step
  // recorded twice.
  EXPECT_EQ(Filas(cn, QStringLiteral("SELECT COUNT(*) AS N FROM ESQUEMA_VERSION"), {QStringLiteral("N")}),
            QStringList({QString::number(ArchivosEsquema().size())}));
}

TEST(Esquema, UnPasoQueFallaSeDeshaceEntero) {
  const auto archivos = ArchivosEsquema();
  // The step that creates TA_ESTADOS (its last table) fails half-way when a table of that name is already there,
  // after it has created the mail tables.
  int intermedia = 0;
  QString falla;
  QString primera;  // the first table the failing step creates
  for (const ArchivoEsquema& a : archivos) {
    const QString texto = QString::fromUtf8(a.Texto);
    // The blank after the name keeps the search from stopping at a longer table name that begins
    // the same way.
    if (texto.contains(QStringLiteral("CREATE TABLE TA_ESTADOS "))) {
      falla = a.Nombre;
      // Takes the first CREATE TABLE of the step, the object that already exists when the failure
      // comes.
      primera = QRegularExpression(QStringLiteral("CREATE TABLE (\\w+)")).match(texto).captured(1);
      break;
    }
    intermedia = a.Version;
  }
  ASSERT_FALSE(falla.isEmpty());
  // The step must create something else before TA_ESTADOS. If that were its first table, nothing
  // would have been made before the failure and the last check would hold without any undoing.
  ASSERT_NE(primera.compare(QStringLiteral("TA_ESTADOS"), Qt::CaseInsensitive), 0);
  const QString ruta = Ruta(QStringLiteral("falla.db"));
  // The table planted here has a different shape and no version row, so the step's own CREATE
  // TABLE runs into it.
  BaseAntigua(ruta, intermedia, QStringLiteral("CREATE TABLE TA_ESTADOS (X INTEGER);"));
  Conexion cn;
  Abre(cn, ruta);
  QString mensaje;
  EXPECT_FALSE(ActualizaEsquema(cn, &mensaje));
  // The message must name the step's file, so that whoever reads it knows where the upgrade
  // stopped.
  EXPECT_TRUE(mensaje.contains(falla)) << mensaje.toStdString();
  EXPECT_EQ(VersionEsquemaBase(cn), intermedia);
  // A level of 0 shows that the failed step left no transaction open on the connection.
  EXPECT_EQ(cn.TransactionLevel(), 0);
  // Objects the failed step created before the failure are gone with it.
  EXPECT_FALSE(cn.Tablas(true).contains(primera, Qt::CaseInsensitive));
}

// The text order an older version built its indexes in: code points after folding case, every accented letter
// after Z.
int OrdenAntiguo(void*, int na, const void* a, int nb, const void* b) {
  // SQLite hands a collation its texts with a length in bytes and no closing zero, so the length
  // has to be passed on. Trailing blanks are cut next, which makes 'CB' and 'CB  ' equal.
  QString x = QString::fromUtf8(static_cast<const char*>(a), na),
          y = QString::fromUtf8(static_cast<const char*>(b), nb);
  while (x.endsWith(u' ')) x.chop(1);
  while (y.endsWith(u' ')) y.chop(1);
  // Compares by code point after folding case: á is 225 and z is 122, so "Álvarez" falls after
  // "Zárate".
  return x.compare(y, Qt::CaseInsensitive);
}

// A database made by a version that ordered texts otherwise: its indexes over texts hold the old order, and SQLite
// walks an index trusting it is in the order it is told now. Opened by this version, the schema's step builds them
// again: the customers' search index lists "Álvarez" first, and the file checks whole.
TEST(Esquema, LosIndicesDeTextosSeRehacenEnElOrdenDelServidor) {
  int antes = 0;
  // Looks for the step that rebuilds the indexes. If no step had it, `antes` would end at the
  // program's version and the second assertion below would fail; if the first step had it, `antes`
  // would stay 0 and fail the first one.
  for (const ArchivoEsquema& a : ArchivosEsquema()) {
    if (QString::fromUtf8(a.Texto).contains(QLatin1String("REINDEX CI_TB"))) break;
    antes = a.Version;
  }
  ASSERT_GT(antes, 0);
  ASSERT_LT(antes, VersionEsquemaPrograma());
  const QString ruta = Ruta(QStringLiteral("orden_antiguo.db"));
  {
    // Uses SQLite directly and not Conexion, because the test must put its own ordering under the
    // schema's collation names.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(ruta.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_TRUE(RegistraFuncionesSQLite(db));
    // This has to come after RegistraFuncionesSQLite: SQLite keeps the last collation registered
    // for a name and encoding, so the old order wins on this connection.
    for (const char* c : {"CI_TB", "CI_AI_TB"})
      ASSERT_EQ(sqlite3_create_collation(db, c, SQLITE_UTF8, nullptr, OrdenAntiguo), SQLITE_OK);
    // Runs one script. The message is allocated by SQLite and must be released with sqlite3_free,
    // which does nothing with a null pointer.
    auto ejecuta = [&](const QString& sql) {
      char* error = nullptr;
      const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
      EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
      sqlite3_free(error);
    };
    ejecuta(
        QStringLiteral("CREATE TABLE ESQUEMA_VERSION (VERSION INTEGER PRIMARY KEY, ARCHIVO VARCHAR(100), "
                       "FECHAHORA DATETIME);"));
    for (const ArchivoEsquema& a : ArchivosEsquema()) {
      if (a.Version > antes) break;
      ejecuta(QString::fromUtf8(a.Texto));
      ejecuta(QStringLiteral("INSERT INTO ESQUEMA_VERSION VALUES (%1, '%2', NULL);").arg(a.Version).arg(a.Nombre));
    }
    // Inserted while the old ordering is in force, so the index stores Barrios, Nuñez, Oviedo,
    // Zárate, Álvarez, Ñandubay. Read under the present order without a rebuild, that sequence is
    // wrong.
    ejecuta(QStringLiteral(
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA, DADA_DE_BAJA) VALUES ('CL1', 'Zárate y Cía.', 'CL', "
        "0), "
        "('CL2', 'Álvarez Hnos.', 'CL', 0), ('CL3', 'Ñandubay S.R.L.', 'CL', 0), ('CL4', 'Oviedo', 'CL', 0), "
        "('CL5', 'Nuñez', 'CL', 0), ('CL6', 'Barrios', 'CL', 0);"));
    // Closed before the program's connection opens the file, so the old ordering ends with this
    // handle and the upgrade sees just what is on disk.
    sqlite3_close(db);
  }
  Conexion cn;
  Abre(cn, ruta);
  QString mensaje;
  ASSERT_TRUE(ActualizaEsquema(cn, &mensaje)) << mensaje.toStdString();
  // Walked through the index, as the code search walks it.
  EXPECT_EQ(Filas(cn,
                  QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS INDEXED BY IX_MA_CUENTAS_BUSQUEDA WHERE TIPOVISTA "
                                 "= 'CL' ORDER BY DESCRIPCION"),
                  {QStringLiteral("DESCRIPCION")}),
            (QStringList{"Álvarez Hnos.", "Barrios", "Ñandubay S.R.L.", "Nuñez", "Oviedo", "Zárate y Cía."}));
  // integrity_check also compares the order of index entries with the collation now registered, so
  // an index left in the old order would be reported here.
  EXPECT_EQ(Filas(cn, QStringLiteral("PRAGMA integrity_check"), {QStringLiteral("integrity_check")}),
            QStringList{QStringLiteral("ok")});
}

TEST(Esquema, UnaBaseMasNuevaNoSeToca) {
  const QString ruta = Ruta(QStringLiteral("nueva.db"));
  ASSERT_TRUE(CreaBaseEmbebida(ruta, false));
  {
    // The block closes this connection before the file is opened again, so the later version is
    // read from the file as another program would find it.
    Conexion cn;
    Abre(cn, ruta);
    // Adds a version 50 above the program's, leaving the tables as they are: the version row alone
    // must be enough for the upgrade to refuse.
    ASSERT_TRUE(
        cn.EjecutaScriptNativo(QStringLiteral("INSERT INTO ESQUEMA_VERSION VALUES (%1, '999_futuro.sql', NULL);")
                                   .arg(VersionEsquemaPrograma() + 50)));
  }
  Conexion cn;
  Abre(cn, ruta);
  QString mensaje;
  EXPECT_FALSE(ActualizaEsquema(cn, &mensaje));
  EXPECT_TRUE(mensaje.contains(QStringLiteral("Actualice el programa"))) << mensaje.toStdString();
  // The refusal must leave the file's version as found, neither lowered nor completed.
  EXPECT_EQ(VersionEsquemaBase(cn), VersionEsquemaPrograma() + 50);
}

// ---------------------------------------------------------------------------------------------------------------
// Creating a database file.

TEST(Esquema, CrearBaseNoSobrescribeNiDejaRestos) {
  const QString existente = Ruta(QStringLiteral("existente.db"));
  {
    // The block closes the file, which writes its bytes to disk before the creation is tried over
    // it.
    QFile f(existente);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("datos de otro");
  }
  QString mensaje;
  EXPECT_FALSE(CreaBaseEmbebida(existente, true, &mensaje));
  EXPECT_TRUE(mensaje.contains(QStringLiteral("ya existe"))) << mensaje.toStdString();
  QFile f(existente);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The content is compared byte for byte, so a refusal that emptied or rewrote the file first
  // would be caught.
  EXPECT_EQ(f.readAll(), QByteArray("datos de otro"));

  // The folders no/hay do not exist. The creation must refuse and say so, not make them.
  const QString sinCarpeta = Ruta(QStringLiteral("no/hay/carpeta.db"));
  EXPECT_FALSE(CreaBaseEmbebida(sinCarpeta, false, &mensaje));
  EXPECT_TRUE(mensaje.contains(QStringLiteral("carpeta"))) << mensaje.toStdString();

  // Neither refusal nor success leaves temporary files next to the database.
  const QString nueva = Ruta(QStringLiteral("limpia.db"));
  ASSERT_TRUE(CreaBaseEmbebida(nueva, true, &mensaje)) << mensaje.toStdString();
  // A database under construction has ".creando-" in its name. The search covers the whole scratch
  // folder, so leftovers of databases created by earlier tests of the same run would be found too.
  const QStringList restos = QDir(Carpeta()).entryList({QStringLiteral("*.creando-*")}, QDir::Files);
  EXPECT_TRUE(restos.isEmpty()) << restos.join(QLatin1Char(' ')).toStdString();
  Conexion cn;
  Abre(cn, nueva);
  EXPECT_EQ(VersionEsquemaBase(cn), VersionEsquemaPrograma());
}

TEST(Esquema, ArgumentosDeCrearBase) {
  const QString archivo = Ruta(QStringLiteral("linea.db"));
  // `creado` says whether the file exists after the case, not whether that case made it: in the
  // last one it is true because the case before created it.
  struct Caso {
    QStringList argumentos;
    int salida;
    bool creado;
  };
  // The cases share one file and must run in this order. Wrong arguments give 2 and create
  // nothing, a creation gives 0, and a file that already exists gives 1. A second option in the
  // place of the path, as --demo after --crear-base, is not taken as a file name.
  const Caso casos[] = {
      {{QStringLiteral("--crear-base")}, 2, false},
      {{QStringLiteral("--crear-base"), QStringLiteral("--demo")}, 2, false},
      {{QStringLiteral("--crear-base"), archivo, QStringLiteral("--otra")}, 2, false},
      {{QStringLiteral("--demo")}, 2, false},
      {{QStringLiteral("--crear-base"), archivo, QStringLiteral("--demo")}, 0, true},
      {{QStringLiteral("--crear-base"), archivo}, 1, true},  // now it exists: refused
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.argumentos.join(QLatin1Char(' ')).toStdString());
    // The option alone decides whether the command was asked for, even when the rest of the line
    // is wrong, so a malformed line is answered by the command with its exit code 2.
    EXPECT_EQ(PideCrearBase(c.argumentos), c.argumentos.contains(QStringLiteral("--crear-base")));
    EXPECT_EQ(EjecutaCrearBase(c.argumentos), c.salida);
    EXPECT_EQ(QFileInfo::exists(archivo), c.creado);
  }
  Conexion cn;
  Abre(cn, archivo);
  // The two users are those of the demo company, so the refused second call, made without --demo,
  // did not replace the file.
  EXPECT_EQ(Filas(cn, QStringLiteral("SELECT COUNT(*) AS N FROM TA_USUARIOS"), {QStringLiteral("N")}),
            QStringList({QStringLiteral("2")}));
}
