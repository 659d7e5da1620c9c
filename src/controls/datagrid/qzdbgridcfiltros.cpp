// The control's surface, its properties and their saving, initialisation, keyboard preview, layout and
// the action list.
#include "qzdbgridcfiltros.h"

#include "controls/datagrid/pasosilencioso.h"

#include "controls/datagrid/consultabasica.h"
#include "data/db_dll.h"
#include "platform/forms/form.h"

#include <QFont>
#include <QRandomGenerator>
#include <exception>

namespace {

// Runs one step of a routine that skips a failing step and goes on with the next.

const char* const kTags[12] = {"Nuevo",      "Editar",    "Borrar", "Salir",  "Salir",  "Cerrar",
                               "Actualizar", "AJUSTACOL", "Excel",  "Ajuste", "Cerrar", "Mapa"};
// Parallel to kTags, kIconos and kMarcos: one index means the same icon in the four arrays, so an
// icon is moved or added in all of them. Index 7, for instance, has the tag "AJUSTACOL" and shows
// "Ajustar Columnas". Tags repeat ("Salir" at 3 and 4, "Cerrar" at 5 and 10), so only the index
// tells two icons apart.
const char* const kTooltips[12] = {"Nuevo",      "Editar",           "Borrar",           "Salir",  "Salir",  "Cerrar",
                                   "Actualizar", "Ajustar Columnas", "Exportar a Excel", "Ajuste", "Cerrar", "Mapa"};

// A place inside a container, in the same left, top, width, height order as the design entries. An
// empty container name puts the control on the surface itself.
struct Lugar {
  const char* contenedor;
  double l, t, w, h;
};
// Icon places and the frames behind them (index 3 has its frame behind the search picture).
const Lugar kIconos[12] = {{"FrmFiltros1", 12735, 165, 375, 255}, {"FrmFiltros1", 13215, 165, 375, 255},
                           {"FrmFiltros1", 13695, 165, 375, 255}, {"", 0, 0, 375, 255},
                           {"FrmFiltros1", 14900, 160, 375, 255}, {"frmFiltro", 9300, 160, 375, 255},
                           {"FrmFiltros1", 11055, 165, 375, 255}, {"FrmFiltros1", 11655, 165, 375, 255},
                           {"FrmFiltros1", 12135, 165, 375, 255}, {"FrmFiltros1", 5580, 165, 375, 255},
                           {"frmEditar", 9120, 240, 375, 255},    {"FrmFiltros1", 14295, 165, 375, 255}};
// A frame surrounds its icon with a small margin: frame 0 starts at 12660, 105 and icon 0 at
// 12735, 165, so the icon sits 75 in and 60 down, and 60 + 255 + 60 gives the frame's height of
// 375. Moving an icon means moving its frame by the same amount.
const Lugar kMarcos[12] = {{"FrmFiltros1", 12660, 105, 495, 375}, {"FrmFiltros1", 13140, 105, 495, 375},
                           {"FrmFiltros1", 13620, 105, 495, 375}, {"FrmFiltros1", 8520, 105, 495, 375},
                           {"FrmFiltros1", 14820, 100, 500, 380}, {"frmFiltro", 9240, 100, 500, 380},
                           {"FrmFiltros1", 10980, 105, 495, 375}, {"FrmFiltros1", 11580, 105, 495, 375},
                           {"FrmFiltros1", 12060, 105, 495, 375}, {"FrmFiltros1", 5520, 105, 495, 375},
                           {"frmEditar", 9000, 120, 615, 495},    {"FrmFiltros1", 14220, 120, 495, 375}};

// Builds the list CreaSuperficie hands to CreaConstituyentes. Names and types here are a contract
// with the accessors further down, which look each control up by this name and cast it to the
// matching class.
DisenoFormulario DisenoSuperficie() {
  // Each entry gives type, name, array index (-1 for a control that is no array), container, left,
  // top, width, height, text and further properties. A container stands ahead of the controls that
  // name it, as PicMsg does before Pbar; new entries should keep that order.
  DisenoFormulario d = {
      {"Frame", "FrmFiltros1", -1, "", 0, -60, 17925, 780, "", {{"BorderStyle", "0"}}},
      {"Label", "Label2", -1, "FrmFiltros1", 120, 120, 1215, 255, "Consulta", {{"FontBold", "True"}}},
      {"ComboBox", "cboVista", -1, "FrmFiltros1", 1440, 120, 3615, 315, ""},
      {"CommandButton",
       "CmdProcesaFiltro",
       -1,
       "FrmFiltros1",
       5040,
       105,
       405,
       375,
       "\u25B6",
       {{"ToolTipText", "Ejecutar"}}},
      {"TextBox", "txtBuscar", -1, "FrmFiltros1", 6140, 120, 2385, 315, ""},
      {"ComboBox",
       "CboFiltroCampo",
       -1,
       "FrmFiltros1",
       9030,
       100,
       1950,  // a field's name as long as "IDCOMPROBANTE" whole
       315,
       "",
       {{"Style", "2"}, {"BackColor", "&H00C0E0FF&"}}},
      // The action list ends inside the strip of a grid as wide as the data sheet's.
      {"Label", "LblAccion", -1, "FrmFiltros1", 15420, 120, 2415, 255, "Seleccione y elija una accion"},
      {"ComboBox", "cmbAccion", -1, "FrmFiltros1", 15420, 360, 2415, 315, "", {{"Style", "2"}}},
      {"CommandButton",
       "cmdMarcarDesmarcar",
       -1,
       "FrmFiltros1",
       0,
       480,
       1935,
       255,
       "Marcar / Desmarcar",
       {{"Visible", "False"}}},
      {"Toolbar", "Toolbar1", -1, "", 18360, 120, 3765, 570, "", {{"Visible", "False"}}},
      {"MSHFlexGrid", "MSFlexGrid1", -1, "", 0, 720, 17895, 5415, ""},
      {"Frame", "FrmComandos", -1, "", 0, 5970, 17865, 600, "", {{"BorderStyle", "0"}}},
      {"ComboBox", "CboRegistros", -1, "FrmComandos", 120, 180, 800, 315, ""},
      {"CommandButton",
       "cmdPrimero",
       -1,
       "FrmComandos",
       940,
       75,
       525,
       510,
       "|\u25C0",
       {{"ToolTipText", "Primer Página"}}},
      {"CommandButton",
       "cmdAnterior",
       -1,
       "FrmComandos",
       1440,
       75,
       525,
       510,
       "\u25C0",
       {{"ToolTipText", "Página Anterior"}}},
      // The page box holds "Página 99999 de 99999" and "Página 99999 (conteo cancelado)" on one line.
      {"Shape",
       "Shape1",
       -1,
       "FrmComandos",
       2040,
       120,
       2550,
       375,
       "",
       {{"BorderWidth", "2"}, {"FillStyle", "0"}, {"FillColor", "&H00FFFFFF&"}}},
      {"Label",
       "lblPaginas",
       -1,
       "FrmComandos",
       2050,
       180,
       2530,
       255,
       "Página 1 de 2     ",
       {{"FontBold", "True"}, {"FontSize", "6.75"}, {"Alignment", "2"}, {"BackStyle", "0"}}},
      {"CommandButton",
       "cmdSiguiente",
       -1,
       "FrmComandos",
       4605,
       75,
       525,
       510,
       "\u25B6",
       {{"ToolTipText", "Página Siguiente"}}},
      {"CommandButton",
       "cmdUltimo",
       -1,
       "FrmComandos",
       5130,
       75,
       525,
       510,
       "\u25B6|",
       {{"ToolTipText", "Última Página"}}},
      {"Label", "lblPagSelect", -1, "FrmComandos", 5805, 180, 600, 255, "Página:"},
      {"ComboBox",
       "cboPagSelect",
       -1,
       "FrmComandos",
       6465,
       120,
       700,
       315,
       "",
       {{"Style", "2"}}},  // clear of the sort button
      {"Toolbar", "Toolbar2", -1, "FrmComandos", 7200, 60, 555, 480, ""},
      {"Image", "ImgOrdenAsc", -1, "FrmComandos", 7830, 150, 180, 180, "", {{"ToolTipText", "Orden Ascendente"}}},
      {"Image", "ImgOrdenDesc", -1, "FrmComandos", 7830, 330, 180, 180, "", {{"ToolTipText", "Orden Descendente"}}},
      {"Image", "ImgOrdenN", -1, "FrmComandos", 8070, 240, 180, 180, "", {{"ToolTipText", "Orden Natural"}}},
      {"Label", "LblTotalReg", -1, "FrmComandos", 8625, 240, 2600, 255, "Total Reg: "},
      {"CommandButton", "CmdCancel", -1, "FrmComandos", 11625, 240, 860, 225, "Cancelar", {{"Visible", "False"}}},
      {"PictureBox",
       "PicMsg",
       -1,
       "FrmComandos",
       12465,
       240,
       1920,
       225,
       "",
       {{"Visible", "False"}, {"FontName", "Calibri"}, {"FontSize", "9"}, {"BorderStyle", "0"}}},
      {"ProgressBar", "Pbar", -1, "PicMsg", 0, 0, 1920, 225, "", {{"Visible", "False"}}},
      {"StatusBar", "StatusBar1", -1, "", 0, 8175, 17970, 255, ""},
      {"Frame", "frmFiltro", -1, "", 3840, 480, 10095, 7215, "Configurar Filtros", {{"Visible", "False"}}},
      {"EditorSql", "TxtConsulta", -1, "frmFiltro", 120, 720, 9855, 6360, ""},
      {"Frame", "frmEditar", -1, "", 0, 720, 9735, 4695, "Editar Consulta", {{"Visible", "False"}}},
      {"TextBox", "txtEdit1", -1, "", 2190, 1215, 885, 285, "", {{"BorderStyle", "0"}, {"Visible", "False"}}},
      {"PictureBox", "SkinFramework1", -1, "", 11640, 3120, 1200, 480, "", {{"Visible", "False"}}},
  };
  // The frames first, so each icon is drawn over its own.
  for (int i = 0; i < 12; ++i) {
    const Lugar& m = kMarcos[i];
    // The index is shared with Image1, so Shape2(i) is the frame of Image1(i).
    d.push_back({"Shape", "Shape2", i, m.contenedor, m.l, m.t, m.w, m.h, ""});
  }
  // Added after the frames so that it is drawn over Shape2(3): the frame runs from 8520 to 9015
  // and the picture from 8565 to 8940. It is a control of its own, outside the Image1 array.
  d.push_back(
      {"Image", "ImagenBuscar", -1, "FrmFiltros1", 8565, 165, 375, 255, "", {{"Tag", "Buscar"}, {"Stretch", "True"}}});
  for (int i = 0; i < 12; ++i) {
    const Lugar& p = kIconos[i];
    // Image1(3) has no container and the place 0, 0, so it lands in the surface's corner;
    // CreaSuperficie then sends it behind the top strip.
    d.push_back({"Image",
                 "Image1",
                 i,
                 p.contenedor,
                 p.l,
                 p.t,
                 p.w,
                 p.h,
                 "",
                 {{"Tag", kTags[i]}, {"ToolTipText", kTooltips[i]}, {"Stretch", "True"}}});
  }
  return d;
}

// The fixed words in which logical properties are saved. ReadProperties also passes its defaults
// through them, so a stored value and a default take the same path through ValorLogico; they are
// not texts to translate.
QString TextoLogico(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

// consulta_ starts with a working object and FijaConsulta refuses null, so the calls that pass
// through consulta_ need no null check.
QzDbGridCFiltros::QzDbGridCFiltros() : consulta_(std::make_unique<ConsultaBasica>()) {
  // The initial size matches the design: the status bar is 17970 wide, and its top of 8175 plus
  // its height of 255 gives 8430.
  width_ = 17970;
  height_ = 8430;
}

// Defined here, after consultabasica.h is included, because unique_ptr needs the complete
// ConsultaGrid type to delete consulta_.
QzDbGridCFiltros::~QzDbGridCFiltros() = default;

// Takes ownership and destroys the previous object; a null pointer leaves the current one in
// place. Nothing is run again for the new object, so it has to be set before
// UserControl_Initialize if its HabilitaConfigurarVista and CargarTablas are to be the ones called
// there.
void QzDbGridCFiltros::FijaConsulta(std::unique_ptr<ConsultaGrid> c) {
  if (c) consulta_ = std::move(c);
}

// ---------------------------------------------------------------------------------------------
// Constituents

#define QZ_CONSTITUYENTE(Tipo, Nombre) \
  Tipo& QzDbGridCFiltros::Nombre() const { return static_cast<Tipo&>(ConstituyentePorNombre(QStringLiteral(#Nombre))); }
// Each line defines an accessor whose own name, turned into text, is the lookup key. The
// static_cast checks nothing at run time: the type given here must agree with the type text of the
// same name in DisenoSuperficie, and renaming one side means renaming the other.
QZ_CONSTITUYENTE(Frame, FrmFiltros1)
QZ_CONSTITUYENTE(ComboBox, cboVista)
QZ_CONSTITUYENTE(CommandButton, CmdProcesaFiltro)
QZ_CONSTITUYENTE(TextBox, txtBuscar)
QZ_CONSTITUYENTE(Image, ImagenBuscar)
QZ_CONSTITUYENTE(ComboBox, CboFiltroCampo)
QZ_CONSTITUYENTE(Label, LblAccion)
QZ_CONSTITUYENTE(ComboBox, cmbAccion)
QZ_CONSTITUYENTE(Toolbar, Toolbar1)
QZ_CONSTITUYENTE(Toolbar, Toolbar2)
QZ_CONSTITUYENTE(MSHFlexGrid, MSFlexGrid1)
QZ_CONSTITUYENTE(Frame, FrmComandos)
QZ_CONSTITUYENTE(ComboBox, CboRegistros)
QZ_CONSTITUYENTE(CommandButton, cmdPrimero)
QZ_CONSTITUYENTE(CommandButton, cmdAnterior)
QZ_CONSTITUYENTE(CommandButton, cmdSiguiente)
QZ_CONSTITUYENTE(CommandButton, cmdUltimo)
QZ_CONSTITUYENTE(Label, lblPaginas)
QZ_CONSTITUYENTE(ComboBox, cboPagSelect)
QZ_CONSTITUYENTE(Label, LblTotalReg)
QZ_CONSTITUYENTE(CommandButton, CmdCancel)
QZ_CONSTITUYENTE(PictureBox, PicMsg)
QZ_CONSTITUYENTE(ProgressBar, Pbar)
QZ_CONSTITUYENTE(StatusBar, StatusBar1)
QZ_CONSTITUYENTE(Frame, frmFiltro)
QZ_CONSTITUYENTE(Frame, frmEditar)
QZ_CONSTITUYENTE(EditorSql, TxtConsulta)
QZ_CONSTITUYENTE(TextBox, txtEdit1)
QZ_CONSTITUYENTE(PictureBox, SkinFramework1)
#undef QZ_CONSTITUYENTE

Image& QzDbGridCFiltros::Image1(int i) const {
  return static_cast<Image&>(ConstituyentePorNombre(QStringLiteral("Image1"), i));
}
Shape& QzDbGridCFiltros::Shape2(int i) const {
  return static_cast<Shape&>(ConstituyentePorNombre(QStringLiteral("Shape2"), i));
}

// Creates the controls once; a second call returns at once, so neither the buttons nor the record
// counts are added twice. creada_ is set as soon as the controls exist, and SetFind, SetOrder and
// UserControl_Resize test it before touching them.
void QzDbGridCFiltros::CreaSuperficie() {
  if (creada_) return;
  CreaConstituyentes(DisenoSuperficie());
  creada_ = true;
  Image1(10).Texto2 = QStringLiteral("Editar");
  // The spare exit icon lies under the top strip, in the surface's corner.
  Image1(3).ZOrder(1);
  for (const char* n : {"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "100", "500", "1000", "2000"})
    CboRegistros().AddItem(QString::fromUtf8(n));
  // The menu must stay on the first button and its two entries in this order: MarcaMenu is called
  // with button 1, and the entry number is used directly as the Find value (1 the current page, 2
  // all pages).
  BotonToolbar& b = Toolbar1().AgregaBoton(QStringLiteral("BUSCAR"), QStringLiteral("Buscar"));
  b.ButtonMenus = {QStringLiteral("  Buscar en Página Actual"), QStringLiteral("  Buscar en todas las Páginas")};
  Toolbar1().AgregaBoton(QStringLiteral("ACTUALIZAR"), QStringLiteral("Actualizar [F9]"));
  Toolbar1().AgregaBoton(QStringLiteral("AJUSTACOL"), QStringLiteral("Ajustar Columnas"));
  Toolbar1().AgregaBoton(QStringLiteral("Excel"), QStringLiteral("Exportar a Excel"));
  Toolbar1().AgregaBoton(QStringLiteral("ViSTAPREVIA"), QStringLiteral("Vista Previa"));
  BotonToolbar& o = Toolbar2().AgregaBoton(QStringLiteral("Orden"), QStringLiteral("Opciones de Ordenamiento"),
                                           QStringLiteral("\u21C5"));
  // Entry 1 is Order 1 (one column) and entry 2 is Order 2 (several columns), so these two cannot
  // change places on their own either.
  o.ButtonMenus = {QStringLiteral("  Ordemaniento Individual"), QStringLiteral("  Ordenamiento Múltiple")};
  // The menus were assigned straight into the buttons, so the toolbars are refreshed only after
  // their buttons and menus are complete.
  Toolbar1().Actualiza();
  Toolbar2().Actualiza();
  StatusBar1().SetStyle(1);
  // Wired last, so that filling the lists and toolbars above does not reach the handlers.
  EnlazaEventos();
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void QzDbGridCFiltros::UserControl_Initialize() {
  // Comes first and outside any skipped step: the steps below look up the controls it creates, so
  // its failure has to reach the caller instead of being passed over.
  CreaSuperficie();
  KeyPreview = true;
  PasoSilencioso([&] { consulta_->HabilitaConfigurarVista(*this); });
  // Resets the working state, camposSel_ included. The saved properties must therefore be read
  // after this routine, or the CamposSel just loaded would be lost.
  PasoSilencioso([&] {
    Estado.PaginaActual = 1;
    camposSel_.clear();
    gFormatoMiles = true;
    gDecimales = 2;
    MostrarCartel = true;
  });
  PasoSilencioso([&] { CboRegistros().SetText(QString()); });
  PasoSilencioso([&] {
    // These pointers refer to controls this surface holds; they own nothing and must not be
    // deleted through.
    MsFlexGrid = &MSFlexGrid1();
    TxtEdit = &txtEdit1();
  });
  PasoSilencioso([&] { BuscarImagen(); });
  PasoSilencioso([&] {
    // The designer's SQL editor: monospaced, SQL colouring in the colours the designer uses.
    EditorSql& e = TxtConsulta();
    Fuente f;
    f.Name = QStringLiteral("Courier New");
    f.Size = 10;
    e.SetFont(f);
    EditorSql::Colores c;
    c.PalabraClave = RGB(0, 153, 255);
    c.Texto = RGB(255, 0, 0);
    c.Numero = RGB(128, 0, 128);
    e.SetColoresSql(c);
  });
  PasoSilencioso([&] { consulta_->CargarTablas(*this); });
  // The action list can call cmbAccion_Click while it is being filled, so that handler may run
  // during initialisation, before any property has been read.
  PasoSilencioso([&] { CargarCombo(); });
  PasoSilencioso([&] { ConfigurarFlexGridModern(); });
}

// Assigns the fields directly, so a new control gets its defaults without change notices and
// without a mark on the toolbar menus.
void QzDbGridCFiltros::UserControl_InitProperties() {
  Estado.ConsultaBase.clear();
  primaryKey_ = QStringLiteral("ID");
  find_ = 2;
  order_ = 1;
  alignCommandBar_ = 2;
  alignFilterBar_ = 1;
  pageSize_ = 4000;
  formatDate_ = 103;
  anchoColFijo_ = false;
  banderas_ = VisibilidadIconos();
}

// Each property is its own step: one that cannot be read keeps the value it had, and the next ones
// are still read. Properties that go through a setter also raise the change notice, and SetFind
// and SetOrder mark the chosen menu entry; the others are only stored.
void QzDbGridCFiltros::UserControl_ReadProperties(PropertyBag& PropBag) {
  auto lee = [&](const char* n, const QString& def) { return PropBag.ReadProperty(QString::fromUtf8(n), def); };
  auto logico = [&](const char* n, bool def) { return ValorLogico(lee(n, TextoLogico(def))); };
  auto numero = [&](const char* n, double def) { return ValorNumerico(lee(n, QString::number(def))); };
  // Stored directly because the saved text already ends in the blank that Setsql adds; going
  // through the setter would make the query one blank longer on each save and load.
  PasoSilencioso([&] { Estado.ConsultaBase = lee("SQL", QString()); });
  PasoSilencioso([&] { primaryKey_ = lee("PrimaryKey", QStringLiteral("ID")); });
  PasoSilencioso([&] { SetFind(int(numero("Find", 2))); });
  PasoSilencioso([&] { SetOrder(int(numero("Order", 1))); });
  PasoSilencioso([&] { alignCommandBar_ = long(numero("AlignCommandBar", 2)); });
  PasoSilencioso([&] { alignFilterBar_ = long(numero("AlignFilterBar", 1)); });
  // The default counts only for a bag without a PageSize; UserControl_WriteProperties puts one in
  // whatever its value.
  PasoSilencioso([&] { pageSize_ = long(numero("PageSize", 5)); });
  PasoSilencioso([&] { anchoColFijo_ = logico("AnchoColFijo", true); });
  PasoSilencioso([&] { camposSel_ = lee("CamposSel", QString()); });
  PasoSilencioso([&] { campos_ = lee("Campos", QString()); });
  PasoSilencioso([&] { ordinalSel_ = lee("OrdinalSel", QString()); });
  PasoSilencioso([&] { SetColumnas(logico("Columnas", false)); });
  PasoSilencioso([&] { SetOcultarOrdenar(logico("OcultarOrdenar", false)); });
  PasoSilencioso([&] { SetOrderBy(lee("OrderBy", QString())); });
  PasoSilencioso([&] { SetOrdenSent(int(numero("OrdenSent", 0))); });
  PasoSilencioso([&] { SetFormatDate(int(numero("FormatDate", 103))); });
  // The visibility flags are only stored here: an icon shows its flag once its property is touched.
  PasoSilencioso([&] { banderas_.Nuevo = logico("NuevoVisible", true); });
  PasoSilencioso([&] { banderas_.Borrar = logico("BorrarVisible", true); });
  PasoSilencioso([&] { banderas_.Maps = logico("MapsVisible", true); });
  PasoSilencioso([&] { banderas_.Editar = logico("EditarVisible", true); });
  PasoSilencioso([&] { banderas_.Cerrar = logico("CerrarVisible", true); });
  PasoSilencioso([&] { banderas_.Accion = logico("AccionVisible", true); });
  PasoSilencioso([&] { banderas_.ConfigurarVista = logico("ConfigurarVistaVisible", true); });
  PasoSilencioso([&] { AcomodarBotones(); });
}

void QzDbGridCFiltros::UserControl_WriteProperties(PropertyBag& PropBag) {
  // Written in this order; a value equal to its write default is left out ("always" ones never are).
  auto texto = [&](const char* n, const QString& v) {
    PasoSilencioso([&] { PropBag.WriteProperty(QString::fromUtf8(n), v); });
  };
  // A value left out here comes back as the default in UserControl_ReadProperties, so the two
  // defaults must be equal. Find 2 is not written and is read as 2; if only one side changed, a
  // control saved with 2 would load with another value.
  auto siDifiere = [&](const char* n, long v, long def) {
    if (v != def) texto(n, QString::number(v));
  };
  texto("SQL", Estado.ConsultaBase);
  texto("PrimaryKey", primaryKey_);
  siDifiere("Find", find_, 2);
  siDifiere("Order", order_, 1);
  siDifiere("AlignCommandBar", alignCommandBar_, 2);
  siDifiere("AlignFilterBar", alignFilterBar_, 1);
  texto("PageSize", QString::number(pageSize_));
  texto("AnchoColFijo", TextoLogico(anchoColFijo_));
  texto("CamposSel", camposSel_);
  texto("Campos", campos_);
  texto("OrdinalSel", ordinalSel_);
  texto("Columnas", TextoLogico(columnas_));
  texto("OcultarOrdenar", TextoLogico(ocultarOrdenar_));
  texto("OrderBy", orderBy_);
  texto("OrdenSent", QString::number(ordenSent_));
  texto("FormatDate", QString::number(formatDate_));
  // Only hidden icons are recorded: a flag that is true is left out and comes back through the
  // reader's default of true.
  auto bandera = [&](const char* n, bool v) {
    if (!v) texto(n, TextoLogico(v));
  };
  bandera("NuevoVisible", banderas_.Nuevo);
  bandera("BorrarVisible", banderas_.Borrar);
  bandera("MapsVisible", banderas_.Maps);
  bandera("EditarVisible", banderas_.Editar);
  bandera("CerrarVisible", banderas_.Cerrar);
  bandera("AccionVisible", banderas_.Accion);
  bandera("ConfigurarVistaVisible", banderas_.ConfigurarVista);
  PasoSilencioso([&] { AcomodarBotones(); });
}

// Lays the surface out from the grid outwards: the two alignment steps size the grid, and the
// pager strip is then placed from the result, so the order of the steps matters. At the initial
// height of 8430 with a status bar of 255, the grid is 8430 - 1600 - 255 = 6575 high; with its top
// at 720 the pager starts at 720 + 6575 + 100 = 7395.
void QzDbGridCFiltros::UserControl_Resize() {
  // A resize can arrive before the surface exists, when there is no control to look up.
  if (!creada_) return;
  MSHFlexGrid& g = MSFlexGrid1();
  const double W = Width(), H = Height();
  // Shared by both alignment steps. The lower limit of 0 matters on a small surface: at a height
  // of 1500 the subtraction would give a negative grid height.
  auto dimensiona = [&] {
    g.SetHeight(std::max(0.0, H - 1600 - StatusBar1().Height()));
    g.SetWidth(std::max(0.0, W - 100));
  };
  PasoSilencioso([&] {
    // With 1 the grid's top is set to the pager strip's height. The other accepted values size the
    // grid and leave its top alone; a value outside 0 to 4 does nothing in this step.
    if (alignCommandBar_ == 1) {
      dimensiona();
      g.SetTop(FrmComandos().Height());
    } else if (alignCommandBar_ >= 0 && alignCommandBar_ <= 4) {
      dimensiona();
    }
  });
  PasoSilencioso([&] {
    if (alignFilterBar_ == 2) {
      dimensiona();
      FrmFiltros1().SetTop(g.Height() + 600);
      FrmFiltros1().SetWidth(g.Width());
    } else if (alignFilterBar_ >= 0 && alignFilterBar_ <= 4) {
      dimensiona();
      FrmFiltros1().SetWidth(g.Width());
    }
  });
  PasoSilencioso([&] {
    // Read after both alignment steps, since either may have changed the grid's size and the first
    // its top.
    FrmComandos().SetTop(g.Top() + g.Height() + 100);
    FrmComandos().SetWidth(g.Width());
  });
  PasoSilencioso([&] { StatusBar1().Move(0, H - StatusBar1().Height(), W, StatusBar1().Height()); });
  // The cancel button and the progress strip stay in the pager strip, after the record count, where the
  // operator can reach them during a long count or export.
  PasoSilencioso([&] {
    CmdCancel().Move(11625, 180, 1000, 300);
    // The message box takes what is left of the strip, between 1920 and 4800. With a strip 17870
    // wide, 17870 - 12845 = 5025 is cut to 4800; with one 15000 wide, 2155 is used. The 12845 is
    // the box's left edge, 12705, and a margin of 140.
    PicMsg().Move(12705, 180, std::max(1920.0, std::min(4800.0, FrmComandos().Width() - 12845)), 300);
    // Sized from PicMsg, so it has to follow the line that moves it; the bar lies inside that box
    // and its place is relative to it.
    Pbar().Move(0, 0, PicMsg().Width(), PicMsg().Height());
  });
}

// With KeyPreview on, the control sees the key before the control that has the focus. KeyCode is a
// reference, and setting it to 0 keeps the key from going further.
void QzDbGridCFiltros::UserControl_KeyDown(int& KeyCode, int Shift) {
  (void)Shift;
  if (KeyCode == vbKeyF9 || KeyCode == vbKeyF3) {
    KeyCode = 0;
  } else if (KeyCode == vbKeyEscape) {
    PasoSilencioso([&] {
      if (frmFiltro().Visible()) frmFiltro().SetVisible(false);
    });
    // Outside the step above, so Escape is used up even when the filter frame was already hidden
    // or could not be hidden.
    KeyCode = 0;
  }
}

void QzDbGridCFiltros::UserControl_MouseMove(int, int, float, float) { Desmarca(); }

// ---------------------------------------------------------------------------------------------
// Properties

void QzDbGridCFiltros::Cambio(const QString& propiedad) {
  // The host may leave PropertyChanged unset. The setters call this after storing, so a host that
  // reads the property from its handler gets the new value.
  if (PropertyChanged) PropertyChanged(propiedad);
}

// While the connection is open a new text has no effect. A failed opening does not reach the
// caller, and the change notice is raised in either case, so the notice does not mean that the
// connection is open.
void QzDbGridCFiltros::SetConString(const QString& v) {
  // Opens the session's main connection when it is closed; the text itself is not kept.
  PasoSilencioso([&] {
    DB_Dll& db = DBPrincipal();
    if (!db.gOpenFlag) db.OpenServerADODB(false, 3, v, true, true);
  });
  Cambio(QStringLiteral("ConString"));
}

// Sets the working query and the host's query to the same text. The trailing blank separates it
// from anything appended: "SELECT A FROM T" is kept as "SELECT A FROM T ".
void QzDbGridCFiltros::Setsql(const QString& v) {
  Estado.ConsultaBase = v + QLatin1Char(' ');
  Estado.ConsultaHost = Estado.ConsultaBase;
  Cambio(QStringLiteral("sql"));
}

void QzDbGridCFiltros::SetPrimaryKey(const QString& v) {
  primaryKey_ = v;
  Cambio(QStringLiteral("PrimaryKey"));
}

// valor is both the property's value and the number of the menu entry, and has to be 1 or 2. With
// 2, "  Buscar en todas las Páginas" becomes "? Buscar en todas las Páginas" and entry 1 becomes
// "Buscar en Página Actual".
void QzDbGridCFiltros::MarcaMenu(Toolbar& t, int boton, int valor) {
  // The chosen entry reads "? " and its text; the other loses every "? ".
  auto limpio = [](QString s) {
    s = s.trimmed();
    // The old mark is removed from the chosen entry too, so choosing the same one twice does not
    // give "? ? ".
    s.remove(QStringLiteral("? "), Qt::CaseInsensitive);
    return s;
  };
  const int otro = valor == 1 ? 2 : 1;
  t.SetButtonMenu(boton, valor, QStringLiteral("? ") + limpio(t.ButtonMenu(boton, valor)));
  t.SetButtonMenu(boton, otro, limpio(t.ButtonMenu(boton, otro)));
}

void QzDbGridCFiltros::SetFind(int v) {
  // Only the two scopes exist: another value would leave the menu and the search disagreeing.
  if (v != 1 && v != 2)
    ErrorFormularios(ErrValorPropiedad,
                     QStringLiteral("Find admite 1 (página actual) o 2 (todas las páginas): %1").arg(v));
  find_ = v;
  Cambio(QStringLiteral("Find"));
  // Without the surface there is no toolbar to mark, and the value is only stored.
  if (creada_) MarcaMenu(Toolbar1(), 1, v);
}

void QzDbGridCFiltros::SetOrder(int v) {
  if (v != 1 && v != 2)
    ErrorFormularios(ErrValorPropiedad,
                     QStringLiteral("Order admite 1 (una columna) o 2 (varias columnas): %1").arg(v));
  order_ = v;
  Cambio(QStringLiteral("Order"));
  if (creada_) MarcaMenu(Toolbar2(), 1, v);
}

#define QZ_PROPIEDAD(Tipo, Nombre, Campo)      \
  void QzDbGridCFiltros::Set##Nombre(Tipo v) { \
    Campo = v;                                 \
    Cambio(QStringLiteral(#Nombre));           \
  }
// These setters store and notify, with no range check and no layout of their own. A new
// AlignCommandBar or AlignFilterBar, for example, is taken up by the next UserControl_Resize.
QZ_PROPIEDAD(long, AlignCommandBar, alignCommandBar_)
QZ_PROPIEDAD(long, AlignFilterBar, alignFilterBar_)
QZ_PROPIEDAD(long, PageSize, pageSize_)
QZ_PROPIEDAD(bool, AnchoColFijo, anchoColFijo_)
QZ_PROPIEDAD(const QString&, CamposSel, camposSel_)
QZ_PROPIEDAD(const QString&, Campos, campos_)
QZ_PROPIEDAD(const QString&, OrdinalSel, ordinalSel_)
QZ_PROPIEDAD(bool, Columnas, columnas_)
QZ_PROPIEDAD(bool, OcultarOrdenar, ocultarOrdenar_)
QZ_PROPIEDAD(const QString&, OrderBy, orderBy_)
QZ_PROPIEDAD(int, OrdenSent, ordenSent_)
QZ_PROPIEDAD(int, FormatDate, formatDate_)
#undef QZ_PROPIEDAD

QString QzDbGridCFiltros::VistaSeleccionada() const {
  // An empty result can mean that no view is chosen or that the combo could not be read; the
  // caller cannot tell the two apart.
  try {
    return cboVista().Text().trimmed();
  } catch (const std::exception&) {
    return QString();
  }
}

// ---------------------------------------------------------------------------------------------
// Action list

void QzDbGridCFiltros::CargarCombo() {
  PasoSilencioso([&] {
    // The prompt is ordinary text in the box, so code that reads txtBuscar has to tell it from a
    // search the operator typed.
    txtBuscar().SetText(QStringLiteral("Ingrese el texto a buscar..."));
    txtBuscar().SetForeColor(RGB(2, 0, 0));
  });
  ComboBox& c = cmbAccion();
  PasoSilencioso([&] {
    c.Clear();
    // The empty entry has to stay first: index 0 stands for no action chosen, and the last step
    // selects it.
    c.AddItem(QString());
  });
  PasoSilencioso([&] {
    // The host's own list comes first, then the customer actions, then the supplier ones; only one
    // set is added, and with none of them the list holds just the empty entry. Blank parts are
    // dropped: "Alta| |Baja " gives "Alta" and "Baja".
    if (!AccionesPersonalizadas.trimmed().isEmpty()) {
      for (const QString& p : AccionesPersonalizadas.split(QLatin1Char('|')))
        if (!p.trimmed().isEmpty()) c.AddItem(p.trimmed());
    } else if (Cliente) {
      for (const char* t : {"Ver Mapa", "Aumentar Valores de Facturacion automatica", "Lugar De Entrega"})
        c.AddItem(QString::fromUtf8(t));
    } else if (Proveedor) {
      for (const char* t :
           {"Asignar Retencion Ganancias", "Asignar Retencion Ingresos Brutos", "Asignar Retencion Ingresos SUSS",
            "Asignar Motivo De Compra", "Asignar Categoria", "Asignar Clasificacion", "Asignar Imputacion"})
        c.AddItem(QString::fromUtf8(t));
    }
  });
  // Selecting the empty entry tells the host the list was refilled.
  PasoSilencioso([&] {
    // When the empty entry is already the selected one, selecting it again is no change, so the
    // handler is called directly.
    if (c.ListIndex() == 0) cmbAccion_Click();
    c.SetListIndex(0);
  });
}

// Both ends can come out: 1 and 3 give 1, 2 or 3, and limits given in reverse are exchanged first.
int QzDbGridCFiltros::RandomRange(int Min, int Max) {
  if (Max < Min) std::swap(Min, Max);
  // bounded leaves its upper limit out, hence the + 1; it is added in 64 bits because the largest
  // int plus one would overflow.
  return int(QRandomGenerator::global()->bounded(qint64(Min), qint64(Max) + 1));
}

// Looks the name up in the header row, whole and without regard to case; of two columns with the
// same header the first is found. 0 means not found, and since column 0 exists in the grid, the
// caller must test for it before using the result.
int QzDbGridCFiltros::queCol(const QString& Nombre) {
  // Column 0 holds the record number or the boxes: never a field.
  const MSHFlexGrid& g = MSFlexGrid1();
  for (int c = 1; c < g.Cols(); ++c)
    if (g.Rows() > 0 && g.TextMatrix(0, c).compare(Nombre, Qt::CaseInsensitive) == 0) return c;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The query half

void QzDbGridCFiltros::ProcesaFiltros() { consulta_->ProcesaFiltros(*this); }
void QzDbGridCFiltros::CargarPaginas() { consulta_->CargarPaginas(*this); }
void QzDbGridCFiltros::CargarTablas() { consulta_->CargarTablas(*this); }
void QzDbGridCFiltros::BuscarTexto() { consulta_->BuscarTexto(*this); }
void QzDbGridCFiltros::AjustarAnchoColumnas() { consulta_->AjustarAnchoColumnas(*this); }
void QzDbGridCFiltros::CmdSiguiente_Click() { consulta_->CmdSiguiente_Click(*this); }
void QzDbGridCFiltros::CmdAnterior_Click() { consulta_->CmdAnterior_Click(*this); }
// Only raises a flag. Work in progress stops when it next reads Estado.Cancelado, so a long loop
// has to look at it and let the click be processed.
void QzDbGridCFiltros::CmdCancel_Click() { Estado.Cancelado = true; }

// ---------------------------------------------------------------------------------------------
// Event wiring

void QzDbGridCFiltros::EnlazaEventos() {
  MSHFlexGrid& g = MSFlexGrid1();
  g.Click = [this] { MSFlexGrid1_Click(); };
  g.DblClick = [this] { MSFlexGrid1_DblClick(); };
  g.GotFocus = [this] { MsFlexGridGotFocus(); };
  g.LostFocus = [this] { MsFlexGridLostFocus(); };
  // While pintando_ is set, the three current-cell events stop here, so code that moves the
  // current cell under that flag does not set off the handlers. Code that sets the flag must clear
  // it on every way out, or the grid would stop reporting cell changes.
  g.EnterCell = [this] {
    if (!pintando_) MSFlexGrid1_EnterCell();
  };
  g.LeaveCell = [this] {
    if (!pintando_) MSFlexGrid1_LeaveCell();
  };
  g.RowColChange = [this] {
    if (!pintando_) MSFlexGridRowColChange();
  };
  // The key events hand the host the grid's and the editor's own key variables: what it writes is passed back.
  g.KeyDown = [this](int& k, int& s) { MSFlexGrid1_KeyDown(k, s); };
  g.KeyPress = [this](int& a) { MSFlexGridKeyPress(a); };
  g.KeyUp = [this](int& k, int& s) { MSFlexGridKeyUp(k, s); };
  g.MouseDown = [this](int b, int s, float x, float y) { MSFlexGridMouseDown(b, s, x, y); };
  g.MouseMove = [this](int b, int s, float x, float y) { MSFlexGrid1_MouseMove(b, s, x, y); };

  TextBox& e = txtEdit1();
  e.Change = [this] { txtEditChange(); };
  e.Click = [this] { txtEditClick(); };
  e.DblClick = [this] { txtEditDblClick(); };
  e.GotFocus = [this] { txtEdit1_GotFocus(); };
  e.LostFocus = [this] { txtEdit1_LostFocus(); };
  e.KeyDown = [this](int& k, int& s) { txtEditKeyDown(k, s); };
  e.KeyPress = [this](int& a) { txtEditKeyPress(a); };
  e.MouseMove = [this](int b, int s, float x, float y) { txtEditMouseDown(b, s, x, y); };

  for (int i = 0; i < 12; ++i) {
    // i is captured by value: each handler keeps its own icon number after the loop has ended.
    Image1(i).Click = [this, i] { Image1_Click(i); };
    Image1(i).MouseMove = [this, i](int, int, float, float) { Image1_MouseMove(i); };
  }
  // The frames cover much of the surface and receive the mouse themselves, so they repeat what the
  // control's own MouseMove does.
  FrmFiltros1().MouseMove = [this](int, int, float, float) { Desmarca(); };
  frmFiltro().MouseMove = [this](int, int, float, float) { Desmarca(); };
  frmEditar().MouseMove = [this](int, int, float, float) { Desmarca(); };
  Toolbar1().ButtonClick = [this](const QString& k) { Toolbar1_ButtonClick(k); };
  // The entry number is the new Find value. The button's key is not needed, because only one
  // button of each toolbar has a menu.
  Toolbar1().ButtonMenuClick = [this](const QString&, int entrada) { PasoSilencioso([&] { SetFind(entrada); }); };
  Toolbar2().ButtonMenuClick = [this](const QString&, int entrada) { PasoSilencioso([&] { SetOrder(entrada); }); };
  cmbAccion().Click = [this] { cmbAccion_Click(); };
  cboVista().Click = [this] { VistaChange(VistaSeleccionada()); };
  CmdCancel().Click = [this] { CmdCancel_Click(); };
  CmdProcesaFiltro().Click = [this] { ProcesaFiltros(); };
  cmdSiguiente().Click = [this] { CmdSiguiente_Click(); };
  cmdAnterior().Click = [this] { CmdAnterior_Click(); };
  cmdPrimero().Click = [this] { consulta_->CmdPrimero_Click(*this); };
  cmdUltimo().Click = [this] { consulta_->CmdUltimo_Click(*this); };
}

// ---------------------------------------------------------------------------------------------

void RegistraQzDbGridCFiltros() {
  // The static's initialiser runs once however often the function is called, so an explicit call
  // and the one made at program start do not register the type twice.
  static const bool hecho = [] {
    RegistraTipoControl(QStringLiteral("QzDbGridCFiltros"), [] { return std::make_unique<QzDbGridCFiltros>(); });
    // The grid's face is not on every workstation; a sans face of this platform stands in.
    if (QFont::substitutes(QStringLiteral("Segoe UI")).isEmpty())
      QFont::insertSubstitutions(QStringLiteral("Segoe UI"),
                                 {QStringLiteral("Lato"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans"),
                                  QStringLiteral("Liberation Sans")});
    return true;
  }();
  (void)hecho;
}

namespace {
// Registers the control before main, when the order of static objects in different source files is
// not fixed: RegistraTipoControl must not depend on another file's static already being built.
// From a static library this runs only if the object file is linked in, which a direct call to
// RegistraQzDbGridCFiltros ensures.
[[maybe_unused]] const bool kRegistrado = [] {
  RegistraQzDbGridCFiltros();
  return true;
}();
}  // namespace
