/*
 * Runs the entry form that adds an article, or corrects a stored one, starting from its barcode. A
 * typed, scanned or looked-up value passes through CampoValida, which checks the field and, for a
 * barcode, fills the form from the article table, the master base or the product service. Cost,
 * margin and price are recalculated as they change. Grabar collects the fields, hands them to
 * GrabaArticulo and then replicates the stored row. The settings must be in config before
 * Form_Load runs, since Inicializa reads them there, and after a save Inicializa prepares the form
 * for the next article.
 */
#include "frmartalta.h"

#include "calculoprecios.h"
#include "codigosclasificacion.h"
#include "data/db_dll.h"
#include "grabaarticulo.h"
#include "imagenarticulo.h"
#include "lookup/def_qconsulta.h"
#include "lookup/lib_clscons3.h"
#include "lookup/subconsultalike.h"
#include "platform/ini/ini.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "replication/modgruposemp.h"
#include "serviciobasemaestra.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "session/servicios.h"
#include "session/sesion.h"
#include "ui/dll_texto.h"
#include "ui/estadoformulario.h"
#include "ui/tema.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Colours are written blue, green, red from the high byte down: 0x00FFFF has green and red full,
// which is yellow, and 0x8080FF is a light red.
constexpr int kAmarillo = 0x00FFFF, kVerde = 0x00FF00, kBlanco = 0xFFFFFF, kRojo = 0x8080FF, kNegro = 0;
constexpr int kGrisOscuro = 0x404040;

// The entry fields by index: data field, lookup table (tag) and maximum length.
struct CampoDiseno {
  // Both the name Campo searches for and the key by which CampoValida chooses a check and
  // VerRelacion pairs a field with its label.
  const char* dataField;
  // The table Consultar opens for the field; an empty one makes it return without a lookup.
  const char* tag;
  // Set as the box's MaxLength. Costo and Precio carry 0 here, and their ten-character limit is
  // checked in CampoValida instead.
  int largo;
};
// The position in this table is the index of the txtFields control in the layout below, so a row
// moved or inserted here shifts the fields unless the layout and the index constants change with
// it.
const CampoDiseno kCampos[] = {
    {"IdArticulo", "v_ma_articulos", 25},
    {"Descripcion", "", 150},
    {"Precio", "", 0},
    {"IdUnidad", "V_ta_unidad", 4},
    {"IdRubro", "v_ta_rubros", 4},
    {"IdTipo", "v_ta_tipoArticulo", 4},
    {"IdFamilia", "v_ta_familias", 4},
    {"Costo", "", 0},
    {"Codigo", "V_MA_ARTICULOS", 25},
    {"TasaIVA", "", 0},
    {"Utl_P1", "", 0},
    {"CodigoArtProveedor", " ", 25},
    {"CuentaProveedor", "vt_proveedores", 15},
    {"RutaImagen", " ", 150},
};
// Positions in kCampos, which must follow any change of its order: row 1 is Descripcion, row 2
// Precio and row 8 Codigo.
constexpr int kDescripcion = 1, kPrecio = 2, kCodigo = 8;

// Options stored per user through GrabaUltimosValoresDB and restored on activation. ChkLimpiar is
// left out because it belongs to the workstation and is kept in the ini file.
const char* const kOpcionesUsuario[] = {"ChkBuscarImagen", "ChkBaseMaestra", "ChkOrdenDP", "ChkControlPrecios"};

// Case is ignored because the same table is spelled in several ways, such as v_ma_articulos and
// V_MA_ARTICULOS in two rows of kCampos.
bool Igual(const QString& a, const char* b) { return a.compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0; }

// The layout is built on the first call and kept in a static, so the reference handed to the Form
// constructor stays valid for the life of the program.
const DisenoFormulario& Diseno() {
  static const DisenoFormulario d = [] {
    DisenoFormulario f = {
        {"Form",
         "FrmArtAlta",
         -1,
         "",
         0,
         0,
         11400,
         9765,
         "Articulos",
         {{"KeyPreview", "True"}, {"BorderStyle", "1"}, {"MinButton", "False"}, {"MaxButton", "False"}}},
        // Laid out for the desktop's large font: the captions' column, the prices' captions, the master-base column and
        // the rows under the long help text with room for it.
        {"UtilVek",
         "UtilVek1",
         -1,
         "",
         0,
         0,
         11400,
         975,
         "",
         {{"ItemHeight", "600"}, {"IconPx", "42"}, {"TopOffset", "70"}}},
        {"Label", "lblMensaje", -1, "", 7920, 1015, 3240, 255, "..."},
        {"Label", "Label1", -1, "", 0, 1015, 7860, 300,
         "Articulo inexistente...! - Opcion Alta Directa por Codigo de Barra"},
        {"Label", "Label3", -1, "", 120, 1325, 7800, 225, "Pulse ESC para cerrar esta pantalla. "},
        {"Label",
         "Label2",
         -1,
         "",
         120,
         1535,
         7680,
         780,
         "Puede obtener los datos desde la base de codigos de barra (F7) o completar los datos y pulsar F2 para dar "
         "de alta el producto desde esta misma pantalla. El Rubro unidad y Marca pueden ser cambiados.",
         {{"WordWrap", "True"}}},
        {"Label", "Label9", -1, "", 240, 2395, 1980, 255, "Codigo de Barras"},
        {"TextBox", "txtFields", 8, "", 2280, 2355, 2680, 315, ""},
        {"Label", "lbRubro", 0, "", 5100, 2395, 900, 255, "Codigo :"},
        {"TextBox", "txtFields", 0, "", 6060, 2355, 1740, 315, ""},
        {"Label", "lbRubro", 1, "", 240, 2815, 1980, 255, "Descripción"},
        {"TextBox", "txtFields", 1, "", 2280, 2775, 5520, 315, "", {{"FontBold", "True"}}},
        {"Label", "lbRubro", 2, "", 240, 3235, 1980, 255, "Rubro:"},
        {"TextBox", "txtFields", 4, "", 2280, 3195, 800, 315, ""},
        {"TextBox", "TxtDesc", 0, "", 3160, 3195, 4640, 315, ""},
        {"Label", "lbRubro", 3, "", 240, 3655, 1980, 255, "Marca"},
        {"TextBox", "txtFields", 5, "", 2280, 3615, 800, 315, ""},
        {"TextBox", "TxtDesc", 1, "", 3160, 3615, 4640, 315, ""},
        {"Label", "lbRubro", 5, "", 240, 4075, 1980, 255, "Unidad Medida:"},
        {"TextBox", "txtFields", 3, "", 2280, 4035, 800, 315, ""},
        {"TextBox", "TxtDesc", 2, "", 3160, 4035, 4640, 315, ""},
        {"Label", "lbRubro", 6, "", 240, 4495, 1980, 255, "Costo......................"},
        {"TextBox", "txtFields", 7, "", 2280, 4455, 1400, 315, ""},
        {"Label", "lbRubro", 4, "", 3760, 4495, 1900, 255, "Utilidad"},
        {"TextBox", "txtFields", 10, "", 5700, 4455, 1000, 315, ""},
        {"Label", "lbRubro", 7, "", 6760, 4495, 300, 255, "%"},
        {"Label", "lbRubro", 8, "", 240, 4915, 1980, 255, "Precio de venta...."},
        {"TextBox", "txtFields", 2, "", 2280, 4875, 1400, 315, "", {{"FontBold", "True"}}},
        {"Label", "lbRubro", 9, "", 3760, 4915, 1900, 255, "Alicuota de IVA......"},
        {"TextBox", "txtFields", 9, "", 5700, 4875, 1000, 315, "", {{"Alignment", "1"}}},
        {"Label", "lbRubro", 10, "", 6760, 4915, 300, 255, "%"},
        {"Label", "lbRubro", 11, "", 240, 5335, 1980, 255, "Codigo Proveedor"},
        {"TextBox", "txtFields", 12, "", 2280, 5295, 1400, 315, ""},
        {"Label", "lblDesc", 4, "", 3760, 5335, 4040, 255, "...", {{"Enabled", "False"}}},
        {"Label", "lbRubro", 12, "", 240, 5755, 1980, 255, "Artículo Proveedor"},
        {"TextBox", "txtFields", 11, "", 2280, 5715, 2800, 315, ""},
        {"CheckBox", "ChkFields", 0, "", 2280, 6135, 2400, 315, "Exento de IVA"},
        {"CheckBox", "ChkFields", 1, "", 4800, 6135, 3000, 315, "Producto para Balanza"},
        {"Label", "LblLista", -1, "", 240, 6555, 3300, 255, "LISTA:", {{"FontBold", "True"}}},
        {"Label",
         "lblPreciosIva",
         -1,
         "",
         3700,
         6415,
         4100,
         300,
         "El precios de Venta informado incluye IVA",
         {{"FontBold", "True"}, {"BorderStyle", "1"}, {"Visible", "False"}}},
        {"TextBox", "txtFields", 6, "", 0, 0, 100, 100, "", {{"Visible", "False"}, {"Enabled", "False"}}},
        {"TextBox", "txtFields", 13, "", 0, 0, 100, 100, "", {{"Visible", "False"}}},
        {"TextBox", "TxtDesc", 3, "", 0, 0, 100, 100, "", {{"Visible", "False"}}},
        {"Label", "lblDesc", 0, "", 0, 0, 100, 100, "", {{"Visible", "False"}}},
        {"Label", "lblDesc", 1, "", 0, 0, 100, 100, "", {{"Visible", "False"}}},
        {"Label", "lblDesc", 2, "", 0, 0, 100, 100, "", {{"Visible", "False"}}},
        {"Label", "lblDesc", 3, "", 0, 0, 100, 100, "", {{"Visible", "False"}}},
        {"PictureBox", "PicLogo", -1, "", 7920, 1355, 3240, 2535, "", {{"BorderStyle", "0"}}},
        {"CommandButton", "CmdMaestro", -1, "", 7920, 3955, 3240, 375, "[F7] Obtener de Base Maestra"},
        {"CheckBox", "ChkBaseMaestra", -1, "", 7920, 4415, 3240, 300, "Buscar en Base Maestra"},
        {"CheckBox", "ChkBuscarImagen", -1, "", 7920, 4735, 3240, 300, "Descargar imagen "},
        {"CheckBox", "ChkOrdenDP", -1, "", 7920, 5055, 3240, 300, "Descripcion y precio"},
        {"CheckBox", "ChkControlPrecios", -1, "", 7920, 5375, 3240, 300, "Modo control de precio. "},
        {"CheckBox", "ChkLimpiar", -1, "", 7920, 5695, 3240, 300, "&Mantener valores al grabar", {{"Value", "1"}}},
        {"Label",
         "LblProceso",
         -1,
         "",
         240,
         6815,
         10920,
         420,
         "...",
         {{"WordWrap", "True"}, {"BorderStyle", "1"}, {"Alignment", "2"}}},
        {"Label", "Label5", -1, "", 240, 7295, 4000, 255, "PRECIOS DE REFERENCIA"},
        {"ListView", "ListView1", -1, "", 240, 7555, 10920, 1300, "", {{"View", "3"}, {"FullRowSelect", "True"}}},
        {"Label", "Label4", 2, "", 240, 8895, 6000, 255, "<Haga doble click en un item para abrir la oferta>"},
    };
    return f;
  }();
  return d;
}

}  // namespace

// Installs the default lookup windows. Both are held as replaceable callables, and Consultar tests
// that one is set before calling it, treating an unset one like a lookup closed without a choice.
FrmArtAlta::FrmArtAlta() : Form(QStringLiteral("FrmArtAlta"), Diseno()) {
  BuscaArticulo = [] {
    QString valor;
    SubConsultaLike(QStringLiteral("V_MA_Articulos"), QString(), valor, 0, false, QString());
    ConsultaGlobal().CampoDevuelto = QStringLiteral("IdArticulo");
    return ConsultaGlobal().ValorDevuelto.ToString();
  };
  BuscaEnTabla = [](const QString& tabla) {
    QString t = tabla, descripcion, devuelto, extra;
    ConsultaPorTabla(t, descripcion, devuelto, extra, true, QString());
    return devuelto;
  };
}

// The connection given in db wins over the main one, so queries in this form go through here
// rather than calling DBPrincipal themselves.
DB_Dll& FrmArtAlta::Base() { return db ? *db : DBPrincipal(); }

// Counts the letters C of the barcode pattern, in either case: a pattern with CCCC gives 4 digits
// for the code, and one without a C, or an empty one, gives 5.
int FrmArtAlta::DigitosDeTipoEan(const QString& tipoEan) {
  const int n = int(tipoEan.trimmed().count(QLatin1Char('C'), Qt::CaseInsensitive));
  return n == 0 ? 5 : n;
}

// Copies the settings into config once, so later steps do not read them again. The image server
// and the service time limit are not set here. The price list code is kept as stored and is
// trimmed where it is looked up.
void FrmArtAlta::LeeConfiguracion() {
  config.wsArticulos = Cfg(QStringLiteral("WSArticulos")).trimmed();
  config.urlProductInfo = Cfg(QStringLiteral("WS_PRODUCTINFO_URL")).trimmed();
  // A blank setting falls back to the service's default address, so the product service can be
  // queried without any configuration.
  if (config.urlProductInfo.isEmpty()) config.urlProductInfo = ServicioProductInfo::UrlPorDefecto;
  config.apiKey = Cfg(QStringLiteral("WS_PRODUCTINFO_API_KEY")).trimmed();
  config.carpetaImagenes = Cfg(QStringLiteral("RutaImagenes")).trimmed();
  config.precioConIva = CfgSi(QStringLiteral("MaestroArticuloConIva"));
  config.piva = Cfg(QStringLiteral("PIVA")).trimmed();
  config.digitosCodigo = DigitosDeTipoEan(Cfg(QStringLiteral("TIPOEAN")));
  config.articulo.clasePrecioVenta = Cfg(QStringLiteral("ClasePrecioVenta")).trimmed();
  config.articulo.clasePrecioListaProv = Cfg(QStringLiteral("ClasePrecioListaProv")).trimmed();
  config.articulo.retail = CfgSi(QStringLiteral("RETAIL"));
  config.articulo.idLista = Cfg(QStringLiteral("Fogo_ListaPR"));
  config.articulo.codigoBarraAutomatico = CfgSi(QStringLiteral("CodigoBarraAutomatico"));
}

// Covers a form destroyed without being unloaded, whose downloaded picture would otherwise stay in
// the picture folder.
FrmArtAlta::~FrmArtAlta() { ImagenArticulo::BorraDescarga(descarga_); }

// A path set in archivoIni replaces the workstation's ini file for both reading and writing.
QString FrmArtAlta::ArchivoIni() const { return archivoIni.isEmpty() ? RutaIniEstacion() : archivoIni; }

void FrmArtAlta::EnlazaEventos() {
  txtFields.Al(&TextBox::GotFocus, this, &FrmArtAlta::txtFields_GotFocus);
  txtFields.Al(&TextBox::LostFocus, this, &FrmArtAlta::txtFields_LostFocus);
  txtFields.Al(&TextBox::KeyDown, this, &FrmArtAlta::txtFields_KeyDown);
  txtFields.Al(&TextBox::KeyPress, this, &FrmArtAlta::txtFields_KeyPress);
  txtFields.Al(&TextBox::Validate, this, &FrmArtAlta::txtFields_Validate);
  UtilVek1->click = [this](QString& t) { UtilVek1_click(t); };
  CmdMaestro->Click = [this] { CmdMaestro_Click(); };
  for (const char* n : kOpcionesUsuario) {
    // The name is copied into the handler, since this loop variable no longer exists when the
    // click arrives. A name in the list that belonged to a control other than a check box would
    // make the cast throw.
    const QString nombre = QString::fromLatin1(n);
    dynamic_cast<CheckBox&>(ControlPorNombre(nombre)).Click = [this, nombre] { Opcion_Click(nombre); };
  }
  ChkLimpiar->Click = [this] { Opcion_Click(QStringLiteral("ChkLimpiar")); };
}

// Stores an option as soon as it is clicked: ChkLimpiar in the ini file under the workstation's
// key, the others in the database for the user.
void FrmArtAlta::Opcion_Click(const QString& nombre) {
  if (cargando_) return;  // restoring the stored values is no operator's click
  if (nombre == u"ChkLimpiar") {
    Ini::Escribe(ArchivoIni(), ClaveEstacion() + QStringLiteral("LimpiarPantallaDeArticulos"), QStringLiteral("Valor"),
                 QString::number(ChkLimpiar->Value()));
    return;
  }
  GrabaUltimosValoresDB(*this, QString(), nombre);
}

// Binds the fields to their names, tables and lengths first, because the checks and lookups work
// from those properties, then clears the form and restores the options. cargando_ stays set
// meanwhile so the value changes are not stored as clicks.
void FrmArtAlta::Form_Load() {
  cargando_ = true;
  for (int i = 0; i < int(std::size(kCampos)); ++i) {
    TextBox& t = txtFields(i);
    t.SetDataField(QString::fromLatin1(kCampos[i].dataField));
    t.SetTag(QString::fromLatin1(kCampos[i].tag));
    t.SetMaxLength(kCampos[i].largo);
  }
  // The order is that of the TxtDesc and lblDesc indexes: 0 rubro, 1 brand, 2 unit, 3 family. The
  // names differ in case from kCampos, which is why the pairing by DataField ignores case.
  const char* desc[] = {"IdRubro", "idTipo", "IdUnidad", "idFamilia"};
  const char* pistas[] = {"Ingrese la descripcion del rubro", "Ingrese la descripcion de la Marca",
                          "Ingrese la descripcion de la Unidad de Medida", ""};
  for (int i = 0; i < 4; ++i) {
    TxtDesc(i).SetDataField(QString::fromLatin1(desc[i]));
    TxtDesc(i).SetToolTipText(QString::fromLatin1(pistas[i]));
    lblDesc(i).SetDataField(QString::fromLatin1(desc[i]));
    // For these four labels the tag is the column VerRelacion reads, while the label's DataField
    // serves as the key column.
    lblDesc(i).SetTag(QStringLiteral("Descripcion"));
  }
  lblDesc(4).SetDataField(QStringLiteral("CuentaProveedor"));
  lblDesc(4).SetTag(QStringLiteral("RazonSocial"));
  txtFields(11).SetToolTipText(QStringLiteral("Este es el codigo de articulo que utiliza el proveedor"));
  ChkControlPrecios->SetToolTipText(QStringLiteral("solo pide codigo de barra"));
  ChkFields(0).SetDataField(QStringLiteral("Exento"));
  ChkFields(1).SetDataField(QStringLiteral("Pesable"));
  Label1->SetBackColor(kGrisOscuro);
  Label1->SetForeColor(kBlanco);
  Label1->SetFontBold(true);
  // Each heading whole at the desktop's large font.
  const std::pair<const char*, double> columnas[] = {{"Comencio", 1500},   {"Fecha", 1100},
                                                     {"Precio", 1300},     {"Cantidad Disponible", 2250},
                                                     {"Disponible", 1300}, {" URL", 3000}};
  // The order fixes the subitem numbers ConsultaProductInfo fills: the shop is the item's own
  // text, the date is 1, the price 2, the quantity 3, the availability 4 and the address 5.
  for (const auto& [t, ancho] : columnas) ListView1->ColumnHeadersAdd(-1, QString(), QString::fromLatin1(t), ancho);

  if (DesdeConsulta) Label1->SetVisible(false);
  // Runs before ChkLimpiar is restored, so the box still has the value 1 of its layout and the
  // typed fields, apart from the article code, are left as they are.
  Inicializa();
  cargarbotones();
  // Form_Activate later restores the user's stored value over this one. That is why the checked
  // box is also stored below when the master base is configured; otherwise an older unchecked
  // value would come back.
  ChkBaseMaestra->SetValue(config.wsArticulos.trimmed().isEmpty() ? 0 : 1);
  ChkLimpiar->SetValue(Ini::Lee(ArchivoIni(), ClaveEstacion() + QStringLiteral("LimpiarPantallaDeArticulos"),
                                QStringLiteral("Valor"), QStringLiteral("0"))
                                   .trimmed()
                                   .toInt() != 0
                           ? 1
                           : 0);
  // Cleared before the store below, from where a click on an option again counts as the
  // operator's.
  cargando_ = false;
  // The master base configured: the box starts checked and the user's stored value follows it.
  if (!config.wsArticulos.trimmed().isEmpty())
    GrabaUltimosValoresDB(*this, QString(), QStringLiteral("ChkBaseMaestra"));
  SigueTrasFallo(QStringLiteral("FrmArtAlta.Load"), [&] { AplicarEstiloFormulario(*this, true, -1); });
}

// Restores the user's options at each activation, with cargando_ set so that Opcion_Click does not
// write back the values just read.
void FrmArtAlta::Form_Activate() {
  cargando_ = true;
  for (const char* n : kOpcionesUsuario)
    SigueTrasFallo(QStringLiteral("FrmArtAlta.Activate"),
                   [&] { RecuperaUltimosValoresDB(*this, QString(), QString::fromLatin1(n)); });
  cargando_ = false;
}

void FrmArtAlta::Form_Unload(int&) {
  ImagenArticulo::BorraDescarga(descarga_);  // saved or cancelled, the download is not left behind
  cargando_ = true;
  // Called without a control name, unlike in Opcion_Click, where the name of the one option
  // clicked is passed.
  GrabaUltimosValoresDB(*this);
  Ini::Escribe(ArchivoIni(), ClaveEstacion() + QStringLiteral("LimpiarPantallaDeArticulos"), QStringLiteral("Valor"),
               QString::number(ChkLimpiar->Value()));
  cargando_ = false;
}

// The first argument of AddItem is the tag that UtilVek1_click compares, so a button added here
// needs a branch there as well.
void FrmArtAlta::cargarbotones() {
  SigueTrasFallo(QStringLiteral("cargarbotones"), [&] {
    UtilVek& b = *UtilVek1;
    b.LoadIconsFromFolder(UtilVek::CarpetaIconosIncluidos());
    b.ClearItems();
    b.AddItem(QStringLiteral("CONSULTAR"), QStringLiteral("Consultar"), QStringLiteral("F5 Consultar"));
    b.AddItem(QStringLiteral("CANCELAR"), QStringLiteral("Cancelar"), QStringLiteral("ESC Cancelar"));
    b.AddItem(QStringLiteral("GRABAR"), QStringLiteral("Grabar"), QStringLiteral("F2 Grabar"));
    for (const char* t : {"CONSULTAR", "CANCELAR", "GRABAR"}) {
      b.SetItemVisible(QString::fromLatin1(t), true);
      b.SetItemEnabled(QString::fromLatin1(t), true);
    }
  });
}

// The buttons lead to the same methods as the function keys in Form_KeyDown, so a change in one of
// those methods affects both ways in.
void FrmArtAlta::UtilVek1_click(const QString& tag) {
  if (Igual(tag, "CONSULTAR"))
    Consultar();
  else if (Igual(tag, "CANCELAR"))
    cmdCancelar_Click();
  else if (Igual(tag, "GRABAR"))
    CmdAlta_Click();
}

// Moves the code left by the host into the barcode box and empties it, so it is used once. The
// check is not run here. CodArtNuevo also carries a code out of the form: ChequeaCodigo and
// CmdAlta_Click write it.
void FrmArtAlta::PonerCodigo() {
  txtFields(kCodigo).SetText(CodArtNuevo.trimmed());
  CodArtNuevo.clear();
}

TextBox& FrmArtAlta::Campo(const QString& dataField) { return txtFields(Indice(dataField)); }

// Finds the index by name, ignoring case. A name that is not in kCampos gives 0, the box of
// IdArticulo, so the names passed to Campo must match the table exactly apart from case.
int FrmArtAlta::Indice(const QString& dataField) {
  for (int i = 0; i < int(std::size(kCampos)); ++i)
    if (dataField.compare(QString::fromLatin1(kCampos[i].dataField), Qt::CaseInsensitive) == 0) return i;
  return 0;
}

void FrmArtAlta::Estado(const QString& texto, int color) {
  LblProceso->SetCaption(texto);
  LblProceso->SetBackColor(color);
  // Repaints at once, so that a message such as the one for the master base query is on screen
  // before the call that keeps the form waiting.
  LblProceso->Refresh();
}

// Prepares the form for another article. Whatever ChkLimpiar says, the picture, the descriptions,
// the check boxes, the reference prices and the status are cleared, so a message for the operator
// has to be set after this call.
void FrmArtAlta::Inicializa() {
  SigueTrasFallo(QStringLiteral("Inicializa"), [&] {
    // A checked box means keep the values, as its caption says, although its ini key speaks of
    // clearing. Only the article code among the entry fields is emptied then, so the next save is
    // not taken for the previous article.
    if (ChkLimpiar->Value() != 0) {
      Campo(QStringLiteral("IdArticulo")).SetText(QString());
    } else {
      for (TextBox* t : txtFields.Miembros()) t->SetText(QString());
      for (Label* l : lblDesc.Miembros()) l->SetCaption(QString());
    }
  });
  SigueTrasFallo(QStringLiteral("Inicializa"), [&] {
    // The focus is moved only while the form is on screen, since Inicializa also runs from
    // Form_Load before it is shown.
    if (Visible()) txtFields(kCodigo).SetFocus();
  });
  PicLogo->Cls();
  imagen_ = QImage();
  ImagenArticulo::BorraDescarga(descarga_);
  rutaDescarga_.clear();
  lblPreciosIva->SetVisible(config.precioConIva);
  if (config.articulo.retail) {
    txtFields(kPrecio).SetEnabled(true);
    txtFields(kPrecio).SetVisible(true);
    Campo(QStringLiteral("Utl_P1")).SetVisible(true);
    lblPreciosIva->SetVisible(true);
  }
  // The configured rate is taken while no article has given one. ChequeaCodigo leaves the rate of
  // the last stored article here, so after an article at 10.5 the cleared form starts with 10.5.
  if (tasaIvaArticulo_ == Currency()) tasaIvaArticulo_ = TextoAMonedaEstacion(config.piva);
  pIdLista = config.articulo.idLista;
  // The list code is brought to four characters, the length used for IdLista in the price query
  // too, so that it matches the stored key.
  const QString nombre = Base()
                             .DatosTabla(QStringLiteral("V_MA_PRECIOSCAB"),
                                         Variant(KolmVek2::Utilidades::AjustaLargo(pIdLista.trimmed(), 4)),
                                         QStringLiteral("Nombre"), QStringLiteral("IdLista"))
                             .ToString();
  LblLista->SetCaption(QStringLiteral("Lista: ") + pIdLista + QLatin1Char(' ') + nombre);
  Campo(QStringLiteral("TasaIVA")).SetText(FmtMonedaCur(tasaIvaArticulo_));
  for (int i = 0; i < 3; ++i) TxtDesc(i).SetText(QString());
  ChkFields(0).SetValue(0);
  ChkFields(1).SetValue(0);
  ListView1->ListItemsClear();
  lblMensaje->SetCaption(QString());
  // Lets CampoValida recalculate prices again after CmdAlta_Click had suspended it.
  grabando_ = false;
  LblProceso->SetBackColor(kBlanco);
  LblProceso->SetCaption(QString());
  // With the remembered amounts at zero, the first cost or price typed differs from them and
  // starts a recalculation.
  ultimoPrecio_ = ultimoCosto_ = ultimaUtilidad_ = Currency();
}

// The codes are the virtual keys 113 for F2, 27 for Escape, 118 for F7 and 116 for F5.
void FrmArtAlta::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == 113) CmdAlta_Click();
  if (KeyCode == 27) cmdCancelar_Click();
  if (KeyCode == 118) CmdMaestro_Click();
  if (KeyCode == 116) Consultar();
}

// Saves when there is a description and then, unless the form was opened from a query, hides it
// whatever the outcome. The host tells a stored article by GrabadoOk and CodigoGrabado, since
// pAceptar is set even when nothing was saved.
void FrmArtAlta::CmdAlta_Click() {
  pAceptar = true;
  grabando_ = true;
  GrabadoOk = false;
  if (!Campo(QStringLiteral("Descripcion")).Text().trimmed().isEmpty()) {
    if (Grabar()) {
      // The code is copied and the message shown after Inicializa, because Inicializa blanks the
      // status line.
      const QString codigo = CodigoGrabado.trimmed();
      Inicializa();
      Estado(QStringLiteral("Se ha grabado correctamente el articulo ") + codigo, kBlanco);
    }
  }
  // Replaces the article code ChequeaCodigo may have left in CodArtNuevo with the barcode kept in
  // the label's tag, which is empty if the product service was not queried.
  CodArtNuevo = Label9->Tag().trimmed();
  if (!DesdeConsulta) {
    // Hidden, not unloaded: a picture downloaded for a save that did not happen leaves the picture folder now.
    if (!GrabadoOk) ImagenArticulo::BorraDescarga(descarga_);
    Hide();
  }
}

// pAceptar is lowered before hiding so a host that waits for the form finds the refusal already
// set.
void FrmArtAlta::cmdCancelar_Click() {
  pAceptar = false;
  Hide();
  Unload();
}

// Queries the barcode again from a cleared form. The code is read first and put back because
// Inicializa empties it when the values are not kept; CampoValida then follows the same path as
// Enter in the barcode box.
void FrmArtAlta::CmdMaestro_Click() {
  const QString codigo = txtFields(kCodigo).Text();
  Inicializa();
  txtFields(kCodigo).SetText(codigo);
  CampoValida(kCodigo);
}

void FrmArtAlta::Consultar() {
  // The field that last had the focus is used, as it is recorded in GotFocus and so survives a
  // click on the toolbar.
  const int indice = campoActual_;
  const QString tabla = txtFields(indice).Tag();
  if (tabla.isEmpty()) return;
  QString valor;
  // True for both the article code and the barcode box, as both have this table as their tag.
  if (Igual(tabla, "V_MA_ARTICULOS")) {
    valor = BuscaArticulo ? BuscaArticulo() : QString();
    if (valor.trimmed().isEmpty()) return;
    Recordset rs;
    // The chosen code is brought to 25 characters, the length of IdArticulo, before it is
    // compared. Without a row the method goes on below and puts the value in the field like a code
    // of another table.
    if (Base().gCnn.EjecutaConParametros(QStringLiteral("SELECT CODIGOBARRA FROM V_MA_ARTICULOS WHERE IDARTICULO = ?"),
                                         {Variant(KolmVek2::Utilidades::AjustaLargo(valor.trimmed(), 25))}, nullptr,
                                         &rs) &&
        rs.IsOpen() && !rs.Eof()) {
      // The chosen article comes in as its barcode would bring it.
      const QString barra = rs.Fields(0).Value().ToString().trimmed();
      rs.Close();
      txtFields(kCodigo).SetText(barra.isEmpty() ? valor.trimmed() : barra);
      // ChequeaCodigo searches by barcode, so an article without one cannot be loaded through it.
      // Its code is put in both boxes and the method ends there.
      if (barra.isEmpty()) {
        Campo(QStringLiteral("IdArticulo")).SetText(valor.trimmed());
        return;
      }
      ChequeaCodigo();
      return;
    }
  } else {
    valor = BuscaEnTabla ? BuscaEnTabla(tabla) : QString();
  }
  if (valor.trimmed().isEmpty()) return;
  txtFields(indice).SetText(valor.trimmed());
  // Simulates Enter, so a chosen code gets the same check and the same move to the next field as a
  // typed one. A variable is needed because the handler takes the key by reference.
  int enter = 13;
  txtFields_KeyDown(indice, enter, 0);
}

void FrmArtAlta::txtFields_GotFocus(int Index) {
  campoActual_ = Index;
  TextBox& t = txtFields(Index);
  t.SetBackColor(ColorFondoFoco());
  t.SetForeColor(kNegro);
  t.SetSelStart(0);
  t.SetSelLength(int(t.Text().size()));
  // Turns back on the check that txtFields_KeyDown turned off, so that leaving the field with the
  // mouse validates it too.
  t.SetCausesValidation(true);
  // In price control mode the focus returns to the barcode from whatever field receives it. The
  // price box that ChequeaCodigo selects sends it back as well, which leaves the form ready for
  // the next scan.
  if (ChkControlPrecios->Value() != 0 && Index != kCodigo) txtFields(kCodigo).SetFocus();
}

void FrmArtAlta::txtFields_LostFocus(int Index) {
  txtFields(Index).SetBackColor(kBlanco);
  txtFields(Index).SetForeColor(kNegro);
}

void FrmArtAlta::txtFields_KeyPress(int Index, int& KeyAscii) { Dll_Texto().ClsDatosOk(txtFields(Index), KeyAscii); }

// Acts on the keys ClsValidar accepts: checks the field, keeps the focus there if the value was
// refused, and otherwise chooses the next field.
void FrmArtAlta::txtFields_KeyDown(int Index, int& KeyCode, int) {
  if (!Dll_Texto().ClsValidar(KeyCode)) return;
  CampoValida(Index);
  // The field has just been checked, so the Validate event raised by the coming change of focus
  // must not check it again, which would repeat queries and messages.
  txtFields(Index).SetCausesValidation(false);
  if (abortar_) return;
  // With this option the operator goes straight from the description to the price, skipping the
  // classification fields.
  if (Index == kDescripcion && ChkOrdenDP->Value() != 0) {
    txtFields(kPrecio).SetFocus();
    return;
  }
  if (Index == kCodigo) return;  // the barcode check has put the focus in the price
  // Key 38 is the up arrow and passes false, to go back; the other accepted keys pass true, to go
  // forward.
  if (Form* f = this) f->EnviaTab(KeyCode != 38);
}

// Checks a field left without an accepting key, for instance by mouse. The description has no
// check, and a field whose CausesValidation is off was already checked by txtFields_KeyDown.
void FrmArtAlta::txtFields_Validate(int Index, int&) {
  if (Index == kDescripcion || !txtFields(Index).CausesValidation()) return;
  // The field is being left where the operator chose: the check does not pull the focus elsewhere.
  saliendo_ = true;
  CampoValida(Index);
  saliendo_ = false;
}

// Fills the description labels from the codes in the boxes. Label and box are paired by DataField,
// so lblDesc(0) takes the code in IdRubro, reads the table in that box's tag, v_ta_rubros, and
// shows the column in its own tag, Descripcion.
void FrmArtAlta::VerRelacion() {
  for (Label* l : lblDesc.Miembros()) {
    TextBox* campo = nullptr;
    for (TextBox* t : txtFields.Miembros())
      if (t->DataField().trimmed().compare(l->DataField().trimmed(), Qt::CaseInsensitive) == 0) campo = t;
    if (!campo) continue;
    const QString codigo = campo->Text().trimmed();
    // A blank code shows three dots and is not looked up.
    if (codigo.isEmpty()) {
      l->SetCaption(QStringLiteral("..."));
      continue;
    }
    QString valor;
    // Suppliers are the exception: the name comes from MA_CUENTAS by the trimmed account, and the
    // label's tag is not used. Classification codes are brought to four characters first.
    if (Igual(campo->Tag(), "VT_PROVEEDORES"))
      valor = Base()
                  .DatosTabla(QStringLiteral("MA_CUENTAS"), Variant(codigo), QStringLiteral("DESCRIPCION"),
                              QStringLiteral("CODIGO"))
                  .ToString();
    else
      valor =
          Base()
              .DatosTabla(campo->Tag(), Variant(KolmVek2::Utilidades::AjustaLargo(codigo, 4)), l->Tag(), l->DataField())
              .ToString();
    l->SetCaption(valor);
    l->SetToolTipText(valor);
  }
}

// Looks a typed code up and shows its description. The table and column names go into the SQL
// text, so they must be constants of the program, as in the three calls from CampoValida; the code
// itself is bound as a parameter.
void FrmArtAlta::ChequeaCodigoClasificacion(int Index, const QString& tabla, const QString& columna) {
  TextBox& t = txtFields(Index);
  const QString codigo = t.Text().trimmed();
  int caja = -1;
  for (int i = 0; i < 3; ++i)
    if (TxtDesc(i).DataField().compare(t.DataField(), Qt::CaseInsensitive) == 0) caja = i;
  Recordset rs;
  const bool hay =
      !codigo.isEmpty() &&
      Base().gCnn.EjecutaConParametros(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(tabla, columna),
                                       {Variant(KolmVek2::Utilidades::AjustaLargo(codigo, 4))}, nullptr, &rs) &&
      rs.IsOpen() && !rs.Eof();
  // A blank code finds nothing and changes nothing, which leaves a description typed without a
  // code in place for the save.
  if (hay) {
    const QString d = rs.Fields(QStringLiteral("Descripcion")).Value().ToString();
    if (caja >= 0) {
      lblDesc(caja).SetCaption(d);
      TxtDesc(caja).SetText(d);
    }
    // The weighed mark follows the rubro: checking a valid rubro code replaces whatever was set in
    // the box before.
    if (Igual(tabla, "v_ta_rubros")) ChkFields(1).SetValue(rs.Fields(QStringLiteral("PESABLE")).Value().ToBool());
  } else if (caja >= 0 && !codigo.isEmpty() && !saliendo_) {
    TxtDesc(caja).SetFocus();  // a new description becomes a code when the article is saved
  }
}

// Chooses the check by the field's DataField. A refusal sets abortar_, which txtFields_KeyDown
// reads to hold the focus, and its message is shown once at the end. Fields without a branch, such
// as the description, are accepted as they are.
void FrmArtAlta::CampoValida(int Index) {
  abortar_ = false;
  mensaje_.clear();
  TextBox& t = txtFields(Index);
  const QString texto = t.Text();
  const QString campo = t.DataField();
  auto rehusa = [&](const QString& m) {
    abortar_ = true;
    mensaje_ = m;
  };
  if (Igual(campo, "Codigo")) {
    ChequeaCodigo();
  } else if (Igual(campo, "Utl_P1")) {
    // A margin is recalculated at each check, without the comparison with the last amount that
    // cost and price have.
    if (!grabando_) Recalcula(campo);
  } else if (Igual(campo, "TasaIVA")) {
    // A blank or zero rate is accepted and the others pass two checks: 150 is refused for its
    // range, while 21 is in range and must also be one of the rates EsAlicuotaIVA admits.
    const Currency tasa = TextoAMonedaEstacion(texto);
    if (!texto.trimmed().isEmpty() && tasa != Currency()) {
      if (tasa < Currency() || tasa > Currency(100))
        rehusa(QStringLiteral("Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"));
      else if (!EsAlicuotaIVA(Variant(tasa)))
        rehusa(QStringLiteral("Alicuota de IVA no habilitada en configuración"));
    }
  } else if (Igual(campo, "Costo") || Igual(campo, "Precio")) {
    const bool costo = Igual(campo, "Costo");
    // Counts characters and not digits: 1234567.89 has ten and passes, 12345678.90 has eleven and
    // is refused.
    if (texto.size() > 10)
      rehusa(costo ? QStringLiteral("Verifique el campo COSTO, limite 10 caracteres")
                   : QStringLiteral("Verifique el campo precio, limite 10 caracteres"));
    if (!grabando_) {
      const Currency monto = TextoAMonedaEstacion(texto);
      // A reference, so the comparison is made with the remembered amount of the field being
      // checked. Leaving a cost of 100 that was already 100 recalculates nothing and keeps a price
      // typed by hand.
      Currency& ultimo = costo ? ultimoCosto_ : ultimoPrecio_;
      if (monto != ultimo) Recalcula(campo);
      // The price is read again from its box because Recalcula may have rewritten it, while for
      // the cost the typed amount is remembered.
      if (costo)
        ultimoCosto_ = monto;
      else
        ultimoPrecio_ = TextoAMonedaEstacion(txtFields(kPrecio).Text());
    }
  } else if (Igual(campo, "IdUnidad")) {
    ChequeaCodigoClasificacion(Index, QStringLiteral("v_ta_unidad"), QStringLiteral("idunidad"));
  } else if (Igual(campo, "IdTipo")) {
    ChequeaCodigoClasificacion(Index, QStringLiteral("v_ta_tipoarticulo"), QStringLiteral("idTipo"));
  } else if (Igual(campo, "IdRubro")) {
    ChequeaCodigoClasificacion(Index, QStringLiteral("v_ta_rubros"), QStringLiteral("idRubro"));
  } else if (Igual(campo, "CuentaProveedor")) {
    QString cuenta = texto.trimmed();
    if (!cuenta.isEmpty()) {
      Recordset rs;
      // A blank account is accepted without a lookup. The row returned in rs is used below to
      // check what kind of account it is.
      if (!ExisteCuenta(cuenta, rs)) {
        rehusa(QStringLiteral("El Codigo Ingresado es inexistente!!!"));
      } else {
        t.SetText(cuenta);
        const QString tipo = rs.Fields(QStringLiteral("TipoVista")).Value().ToString().trimmed();
        // Accounts of the kinds PR and CL are accepted, in either case; another kind is refused
        // even though the account exists.
        if (tipo.compare(QStringLiteral("PR"), Qt::CaseInsensitive) != 0 &&
            tipo.compare(QStringLiteral("CL"), Qt::CaseInsensitive) != 0) {
          rehusa(QStringLiteral("El Codigo Ingresado no Corresponde a un Proveedor "));
        } else {
          VerRelacion();
          t.SetText(cuenta);
        }
      }
    }
  } else if (Igual(campo, "CodigoArtProveedor")) {
    // The supplier's code may be repeated, so this is a notice and not a refusal. It is skipped
    // while a stored article is being corrected, because that article's own row would match.
    if (!texto.trimmed().isEmpty() && !esModificacion_) {
      Recordset rs;
      if (Base().gCnn.EjecutaConParametros(
              QStringLiteral(
                  "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE CUENTAPROVEEDOR = ? AND CODIGOARTPROVEEDOR = ?"),
              {Variant(Campo(QStringLiteral("CuentaProveedor")).Text()),
               Variant(KolmVek2::Utilidades::AjustaLargo(texto.trimmed(), 25))},
              nullptr, &rs) &&
          rs.IsOpen() && !rs.Eof())
        MsgBox(
            QStringLiteral("El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, puede continuar"),
            vbInformation, QStringLiteral("Atencion"));
    }
  }
  if (abortar_) {
    MsgBox(mensaje_, vbCritical, QStringLiteral("Aviso al operador..."));
    mensaje_.clear();
  }
}

// Takes the four amounts from the form and the name of the field that changed, and writes back the
// amounts the calculation returns. An amount it leaves unset keeps its text, and an error changes
// nothing but the status line.
void FrmArtAlta::Recalcula(const QString& dataField) {
  auto monto = [&](const char* c) { return TextoAMonedaEstacion(Campo(QString::fromLatin1(c)).Text()); };
  CalculoPrecios::Valores v;
  v.costo = monto("Costo");
  v.precio = monto("Precio");
  v.utilidad = monto("Utl_P1");
  v.tasaIva = monto("TasaIVA");
  // A blank or zero rate is replaced for the calculation alone: with PIVA at 21 the price is
  // worked out at 21 and the box still shows what it had.
  if (v.tasaIva == Currency(0)) v.tasaIva = TextoAMonedaEstacion(config.piva);
  // An exempt article is calculated as a price without tax even when the prices of the
  // installation include it.
  v.precioIncluyeIva = config.precioConIva && ChkFields(0).Value() == 0;
  const auto r =
      CalculoPrecios::Recalcula(dataField, dataField.compare(QStringLiteral("Utl_P1"), Qt::CaseInsensitive) == 0, v);
  if (!r.error.isEmpty()) return Estado(r.error, kRojo);
  if (r.textoPrecio) Campo(QStringLiteral("Precio")).SetText(*r.textoPrecio);
  if (r.textoUtilidad) Campo(QStringLiteral("Utl_P1")).SetText(*r.textoUtilidad);
  // Remembering the calculated price keeps CampoValida from taking it for a newly typed one when
  // the operator passes through the price box.
  if (r.ultimoPrecio) ultimoPrecio_ = *r.ultimoPrecio;
  if (r.ultimaUtilidad) ultimaUtilidad_ = *r.ultimaUtilidad;
}

// Replaces the picture on the form. An earlier download is deleted unless it is the file now
// shown, and rutaDescarga_ is forgotten when another path comes in, so Grabar does not mark the
// new picture as transitory.
void FrmArtAlta::MuestraImagen(const QImage& imagen, const QString& ruta) {
  if (ruta != descarga_) ImagenArticulo::BorraDescarga(descarga_);
  if (ruta != rutaDescarga_) rutaDescarga_.clear();
  imagen_ = imagen;
  Campo(QStringLiteral("RutaImagen")).SetText(ruta);
  PicLogo->Cls();
  // There are 2540 HIMETRIC units and 1440 twips to the inch, so a picture 5080 units wide becomes
  // 2880 twips before it is fitted.
  Picture p;
  p.Imagen = imagen;
  // Sizes in twips: the picture's HIMETRIC size converted, fitted into the box and centred.
  const QRectF r = ImagenArticulo::Ubicacion(float(p.Width() * 1440.0 / 2540.0), float(p.Height() * 1440.0 / 2540.0),
                                             float(PicLogo->Width()), float(PicLogo->Height()));
  PicLogo->PaintPicture(p, r.x(), r.y(), r.width(), r.height());
}

// Queries the product service for texts, picture and reference prices. The result is true only
// when it filled in a description, so with soloImagenYPrecios, which leaves the texts alone, it is
// false even after a good answer.
bool FrmArtAlta::ConsultaProductInfo(const QString& codigo, bool soloImagenYPrecios) {
  Label9->SetTag(codigo.trimmed());  // the last barcode queried, handed to the host after the save
  ServicioProductInfo s;
  s.URL_SERVICE = config.urlProductInfo;
  s.API_KEY = config.apiKey;
  s.http.segundosTotal = config.segundosServicio;
  // Cleared before the query, so a failure does not leave the prices of the previous article on
  // screen.
  ListView1->ListItemsClear();
  if (!s.GetProductInfo(codigo)) {
    Estado(
        QStringLiteral("No se ha podido consultar el EAN en el webservice, ha ocurrido el siguiente error: \r\n\r\n") +
            s.ErrMessage,
        kBlanco);
    return false;
  }
  if (!soloImagenYPrecios) {
    Campo(QStringLiteral("Descripcion")).SetText(s.Description.toUpper());
    TxtDesc(1).SetText(s.DescriptionBrand.toUpper());
    TxtDesc(2).SetText(s.DescriptionUnitOfMeasurement.toUpper());
  }
  // Needs the master base option, a picture folder and a form without a picture. The file is not
  // recorded in descarga_, so it stays in the folder after the save and serves later queries.
  if (ChkBaseMaestra->Value() != 0 && !config.carpetaImagenes.isEmpty() && !TieneImagen()) {
    QDir().mkpath(config.carpetaImagenes);
    const QString archivo = ServicioProductInfo::ArchivoEnCache(config.carpetaImagenes, s.ImageName, codigo);
    QString error;
    // A file already in the folder is used without a download. A failed download goes unreported,
    // and the form goes on without a picture.
    if (!archivo.isEmpty() && (QFileInfo::exists(archivo) || s.DownloadProductImage(codigo, archivo, error))) {
      QImage img(archivo);
      if (!img.isNull()) MuestraImagen(img, archivo);
    }
  }
  for (const PrecioReferencia& p : s.PreciosReferencia) {
    ListItem& it = ListView1->ListItemsAdd(-1, QString(), p.commerce);
    it.SetSubItems(1, p.priceDate.toString(QStringLiteral("dd/MM/yy")));
    it.SetSubItems(2, QStringLiteral("$ ") + FmtMonedaCur(p.currentPrice, 2));
    it.SetSubItems(3, QString::number(p.availableQuantity));
    it.SetSubItems(4, p.isAvailable ? QStringLiteral("SI") : QStringLiteral("NO"));
    it.SetSubItems(5, p.url);
  }
  Estado(QStringLiteral("Encontrado..."), kVerde);
  return !soloImagenYPrecios && !s.Description.trimmed().isEmpty();
}

// Fills the form from the barcode. A stored article is loaded and the method ends there; otherwise
// the master base is asked and, if it cannot answer, the product service. A blank barcode skips
// the searches and just moves the focus.
void FrmArtAlta::ChequeaCodigo() {
  const QString codigo = txtFields(kCodigo).Text().trimmed();
  DB_Dll& b = Base();
  if (!codigo.isEmpty()) {
    Recordset rs;
    // The column is trimmed in the query because the typed code has no padding while the stored
    // one may.
    if (b.gCnn.EjecutaConParametros(QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE LTRIM(RTRIM(CODIGOBARRA)) = ?"),
                                    {Variant(codigo)}, nullptr, &rs) &&
        rs.IsOpen() && !rs.Eof()) {
      // The stored article comes onto the form to be corrected.
      esModificacion_ = true;
      // Completes the column name PRECIO<N>: a setting of 2 reads PRECIO2 and a blank one PRECIO1,
      // in the article row and in the price list alike.
      const QString clase = config.articulo.clasePrecioVenta.trimmed().isEmpty()
                                ? QStringLiteral("1")
                                : config.articulo.clasePrecioVenta.trimmed();
      auto v = [&](const QString& c) { return rs.Fields(c).Value(); };
      auto texto = [&](const char* c) {
        const Variant x = v(QString::fromLatin1(c));
        return x.IsNull() ? QString() : x.ToString().trimmed();
      };
      Campo(QStringLiteral("IdArticulo")).SetText(texto("IDARTICULO"));
      Campo(QStringLiteral("Descripcion"))
          .SetText(v(QStringLiteral("DESCRIPCION")).IsNull() ? QString() : v(QStringLiteral("DESCRIPCION")).ToString());
      Campo(QStringLiteral("Costo")).SetText(FmtMoneda(v(QStringLiteral("COSTO"))));
      Campo(QStringLiteral("Precio")).SetText(FmtMoneda(v(QStringLiteral("PRECIO") + clase)));
      for (const char* c : {"IdRubro", "IdTipo", "IdUnidad", "IdFamilia", "CuentaProveedor", "CodigoArtProveedor"})
        Campo(QString::fromLatin1(c)).SetText(texto(c));
      ChkFields(0).SetValue(v(QStringLiteral("EXENTO")).ToBool() ? 1 : 0);
      ChkFields(1).SetValue(v(QStringLiteral("PESABLE")).ToBool() ? 1 : 0);
      // A null or zero rate in the row is replaced by the configured one, both on the form and in
      // tasaIvaArticulo_.
      const Currency tasa =
          v(QStringLiteral("TASAIVA")).IsNull() ? Currency() : v(QStringLiteral("TASAIVA")).ToCurrency();
      tasaIvaArticulo_ = tasa == Currency() ? TextoAMonedaEstacion(config.piva) : tasa;
      Campo(QStringLiteral("TasaIVA")).SetText(FmtMonedaCur(tasaIvaArticulo_));
      // The path and the code are copied before the recordset is closed, because the steps below
      // still need them.
      const QString ruta = texto("RUTAIMAGEN");
      const QString idArticulo = texto("IDARTICULO");
      rs.Close();
      CodArtNuevo = idArticulo;
      // The price of the configured sale list replaces the one in the article row. Without a list,
      // or without a row for this article in it, the article's own price stays.
      if (!pIdLista.trimmed().isEmpty()) {
        Recordset p;
        if (b.gCnn.EjecutaConParametros(
                QStringLiteral(
                    "SELECT PRECIO%1 FROM V_MA_PRECIOS WHERE TIPOLISTA = 'V' AND IDLISTA = ? AND IDARTICULO = ?")
                    .arg(clase),
                {Variant(KolmVek2::Utilidades::AjustaLargo(pIdLista.trimmed(), 4)),
                 Variant(KolmVek2::Utilidades::AjustaLargo(idArticulo, 25))},
                nullptr, &p) &&
            p.IsOpen() && !p.Eof())
          Campo(QStringLiteral("Precio")).SetText(FmtMoneda(p.Fields(0).Value()));
      }
      // The loaded amounts count as already seen, so passing through cost or price without
      // changing them does not recalculate. The recalculation that follows works as if the price
      // had just been typed.
      ultimoPrecio_ = TextoAMonedaEstacion(Campo(QStringLiteral("Precio")).Text());
      ultimoCosto_ = TextoAMonedaEstacion(Campo(QStringLiteral("Costo")).Text());
      Recalcula(QStringLiteral("Precio"));
      // The picture: its thumbnail, else the picture named after the code, else the stored file.
      const QDir carpeta(config.carpetaImagenes);
      const QString nombre = ImagenArticulo::NombreDeArchivo(idArticulo);
      QString foto;
      // The first existing file wins, since foto is set once. An article whose stored path is
      // blank shows no picture, even if a file is named after its code.
      for (const QString& c :
           {carpeta.filePath(QStringLiteral("thumbs4/") + nombre + QStringLiteral(".bmp")),
            carpeta.filePath(QStringLiteral("thumbs4/") + nombre + QStringLiteral(".jpg")),
            carpeta.filePath(nombre + QStringLiteral(".bmp")), carpeta.filePath(nombre + QStringLiteral(".jpg")),
            ruta.isEmpty() || QFileInfo(ruta).isAbsolute() ? ruta : carpeta.filePath(ruta)})
        if (foto.isEmpty() && !c.isEmpty() && !ruta.isEmpty() && QFileInfo::exists(c)) foto = c;
      if (!foto.isEmpty()) MuestraImagen(QImage(foto), carpeta.filePath(ruta));
      // Set apart from the picture, so the stored path is kept when no file was found. A stored
      // a.jpg becomes a path inside the picture folder here, and Grabar turns it back into a.jpg.
      Campo(QStringLiteral("RutaImagen")).SetText(ruta.isEmpty() ? QString() : carpeta.filePath(ruta));
      VerRelacion();
      // Must follow VerRelacion, which fills the captions copied here.
      for (int i = 0; i < 3; ++i) TxtDesc(i).SetText(lblDesc(i).Caption());
      Estado(QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"), kVerde);
      if (!saliendo_) txtFields(kPrecio).SetFocus();
      return;
    }
    esModificacion_ = false;
    ServicioBaseMaestra m;
    m.http.segundosTotal = config.segundosServicio;
    Estado(QStringLiteral("Consultando Base Maestra..."), kAmarillo);
    const auto r = m.Consulta(ChkBaseMaestra->Value() != 0, config.wsArticulos, codigo);
    using E = ServicioBaseMaestra::Estado;
    bool obtenida = false;
    if (r.estado == E::Encontrado) {
      Campo(QStringLiteral("Descripcion")).SetText(r.descripcion);
      obtenida = !r.descripcion.trimmed().isEmpty();
      // ElCodigo inserts a row for a description it does not find, so a query alone can add
      // rubros, brands or units before the article is saved.
      CodigosClasificacion cc(b);
      struct {
        QString desc;
        const char* tabla;
        const char* campo;
        int caja;
      } tipos[] = {{r.descRubro, "v_ta_rubros", "IdRubro", 0},
                   {r.descMarca, "V_TA_TipoArticulo", "IdTipo", 1},
                   {r.descUnidad, "v_ta_unidad", "IdUnidad", 2}};
      // Taken by reference because ElCodigo changes the description it receives: the form then
      // shows the text without the apostrophes, double quotes and commas, as it was looked up.
      for (auto& t : tipos) {
        if (t.desc.trimmed().isEmpty()) continue;  // no row without description
        const QString c = cc.ElCodigo(QString::fromLatin1(t.tabla), t.desc);
        if (c.isEmpty()) {
          Estado(cc.Error(), kRojo);
          break;
        }
        Campo(QString::fromLatin1(t.campo)).SetText(c.trimmed());
        TxtDesc(t.caja).SetText(t.desc);
        lblDesc(t.caja).SetCaption(t.desc);
      }
      Estado(QStringLiteral("Encontrado..."), kVerde);
      // Adds the picture and the reference prices. The call leaves its own outcome in the status
      // line, even a failure, so the message is set again after it: the article itself was found.
      ConsultaProductInfo(codigo, true);
      Estado(QStringLiteral("Encontrado..."), kVerde);
    } else if (r.estado == E::NoConecta || r.estado == E::SinDescripcion || r.estado == E::NoConfigurado ||
               r.estado == E::Desactivado) {
      // Reached when the master base could not be asked or gave no description. Other outcomes,
      // such as an article it does not know, show their message and do not query the product
      // service.
      obtenida = ConsultaProductInfo(codigo, false);
    } else {
      Estado(r.mensaje, r.estado == E::NoExiste ? kBlanco : kRojo);
    }
    if (!obtenida) {
      if (ChkLimpiar->Value() == 0) {
        Campo(QStringLiteral("Descripcion")).SetText(QString());
      } else {
        // With the values kept, the previous article's code could still be on the form. Emptying
        // it makes the save treat this as a new article, as a blank code stands for one not yet
        // stored.
        Campo(QStringLiteral("IdArticulo")).SetText(QString());
        MsgBox(QStringLiteral("El producto no existe, complete la descripcion para darlo de alta!"), vbInformation,
               QStringLiteral("Atenciòn"));
      }
    }
  } else {
    esModificacion_ = false;
  }
  // Reached for articles that are not stored, as the branch for a stored one has returned. It is
  // the last source of a picture, tried when the earlier steps gave none and a server is
  // configured.
  if (ChkBuscarImagen->Value() != 0 && !TieneImagen() && !config.servidorImagenes.isEmpty() && !codigo.isEmpty()) {
    ClienteHttp http;
    http.segundosTotal = config.segundosServicio;
    const auto d = ImagenArticulo::DescargaPorCodigo(http, config.servidorImagenes, codigo, config.carpetaImagenes);
    lblMensaje->SetCaption(d.mensaje);
    if (d.ok) {
      // Shown before descarga_ takes the new path: MuestraImagen deletes the file descarga_ names,
      // which must still be the previous download, and clears rutaDescarga_.
      MuestraImagen(d.imagen, d.archivo);
      descarga_ = rutaDescarga_ = d.archivo;
    }
  }
  if (!saliendo_) txtFields(kPrecio).SetFocus();
}

// Gathers the form into DatosArticulo, stores it through GrabaArticulo and, once stored, shows the
// final codes and replicates the row. On a failure it returns false before GrabadoOk is set, with
// the fields untouched.
bool FrmArtAlta::Grabar() {
  DatosArticulo d;
  auto t = [&](const char* c) { return Campo(QString::fromLatin1(c)).Text(); };
  d.idArticulo = t("IdArticulo");
  d.codigoBarra = t("Codigo");
  d.descripcion = t("Descripcion");
  d.precio = TextoAMonedaEstacion(t("Precio"));
  d.costo = TextoAMonedaEstacion(t("Costo"));
  d.utilidad = TextoAMonedaEstacion(t("Utl_P1"));
  d.tasaIva = TextoAMonedaEstacion(t("TasaIVA"));
  d.idRubro = t("IdRubro");
  d.idTipo = t("IdTipo");
  d.idUnidad = t("IdUnidad");
  d.idFamilia = t("IdFamilia");
  d.descRubro = TxtDesc(0).Text();
  d.descTipo = TxtDesc(1).Text();
  d.descUnidad = TxtDesc(2).Text();
  d.cuentaProveedor = t("CuentaProveedor");
  d.codigoArtProveedor = t("CodigoArtProveedor");
  d.rutaImagen = t("RutaImagen").trimmed();
  // Compared while rutaImagen is still the full path; after it is shortened below it would no
  // longer equal the path of the download.
  d.rutaImagenTransitoria = !rutaDescarga_.isEmpty() && d.rutaImagen == rutaDescarga_.trimmed();
  d.imagen = imagen_;
  // A picture inside the picture folder is stored by its name there, as the picture folder's files are.
  if (!d.rutaImagen.isEmpty() && !config.carpetaImagenes.isEmpty()) {
    // With C:/fotos as the folder, C:/fotos/a.jpg is stored as a.jpg, while a path that would
    // start by going up a level keeps its full form.
    const QString relativa = QDir(config.carpetaImagenes).relativeFilePath(d.rutaImagen);
    if (!relativa.startsWith(QStringLiteral(".."))) d.rutaImagen = relativa;
  }
  d.exento = ChkFields(0).Value() != 0;
  d.pesable = ChkFields(1).Value() != 0;
  // A copy, completed with the two settings that config holds outside articulo.
  ConfigArticulo c = config.articulo;
  c.digitosCodigo = config.digitosCodigo;
  c.carpetaImagenes = config.carpetaImagenes;
  GrabaArticulo g(Base(), c);
  const auto r = g.Graba(d);
  abortar_ = !r.ok;
  if (!r.ok) {
    Estado(r.mensaje, kRojo);  // the form keeps what was typed, to correct it
    return false;
  }
  GrabadoOk = true;
  CodigoGrabado = r.idArticulo;
  ImagenArticulo::BorraDescarga(descarga_);  // stored under the article's code by now
  if (!r.avisos.isEmpty()) MsgBox(r.avisos.join(QStringLiteral("\r\n")), vbExclamation, QStringLiteral("Atención"));
  // The codes are written back because a blank one may have been filled from its description
  // during the save. When the values are kept, the next article starts with these codes.
  Campo(QStringLiteral("IdArticulo")).SetText(r.idArticulo.trimmed());
  Campo(QStringLiteral("IdRubro")).SetText(d.idRubro);
  Campo(QStringLiteral("IdTipo")).SetText(d.idTipo);
  Campo(QStringLiteral("IdUnidad")).SetText(d.idUnidad);
  if (!r.codigoBarra.isEmpty()) Campo(QStringLiteral("Codigo")).SetText(r.codigoBarra.trimmed());
  // The stored row goes to the points of sale and the group's other company; a target that cannot be
  // reached is told and served later, and never undoes the save.
  QString tabla = QStringLiteral("V_MA_ARTICULOS");
  // A replicator set by the host is used in place of the session's.
  ModGruposEmp& rep = replicacion ? *replicacion : ReplicacionSesion();
  rep.ActualizaGEmpresas(tabla, ModGruposEmp::Copia, DB_Dll::SQLValue(Variant(r.idArticulo)));
  return true;
}
