// The theme on a sample form holding every control kind: palettes per style, font rule, colour rule per
// control, button blends, tab-container ancestry, hand-off to the toolbars, settings from the workstation
// file, the start-up message and the form icon. One screenshot per style is written for looking at.
#include "ui/tema.h"
#include "data/frmacceso.h"

#include "data/db_dll.h"
#include "platform/err/err.h"
#include "platform/ini/ini.h"
#include "platform/kolmvek2/archivoini.h"
#include "platform/kolmvek2/sesion.h"
#include "session/sesion.h"
#include "support_forms/forms_test.h"

#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Prueba;

namespace {

// A toolbar stand-in: records what the theme hands it.
class BarraDePrueba : public UserControl, public EstiloDeColorAplicable {
public:
  QString TypeName() const override { return QStringLiteral("UtilVek"); }
  // Only the two properties under test are recorded; every other name goes on to the base class,
  // so the rest of the design row still takes effect.
  void AsignaPropiedad(const QString& nombre, const QString& valor) override {
    if (MismoNombre(nombre, QStringLiteral("Theme")))
      Theme = valor;
    else if (MismoNombre(nombre, QStringLiteral("StyleBar")))
      StyleBar = valor;
    else
      UserControl::AsignaPropiedad(nombre, valor);
  }
  void ApplyColorStyle(int indice) override { Aplicados.push_back(indice); }
  QString Theme, StyleBar;
  // One entry per call, so comparing with {5} checks both the index and that the theme called
  // exactly once.
  std::vector<int> Aplicados;
};
// The initialiser runs before the tests start, so the type name is known by the time a form is
// built from a design with a "UtilVek" row. The constant exists just to trigger the registration,
// hence maybe_unused.
[[maybe_unused]] const bool kRegistrada = [] {
  RegistraTipoControl(QStringLiteral("UtilVek"), [] { return std::make_unique<BarraDePrueba>(); });
  return true;
}();

// A row gives type, name, array index (-1 for none), container, left, top, width, height, caption
// and further properties. "SSTab1:0" places a control on tab 0. Colours are written blue, green,
// red: &H000000FF& is red. CmdAceptar carries Cancel and CmdCerrar carries Default, the reverse of
// what their captions suggest, to show that the flags outrank the caption.
DisenoFormulario Diseno(const char* nombre) {
  return {
      {"Form", nombre, -1, "", 0, 0, 9720, 7300, "Muestra del tema"},
      {"UtilVek", "UtilVek1", -1, "", 0, 0, 9600, 600, ""},
      {"Label", "Label1", -1, "", 240, 780, 1500, 285, "Cliente:", {{"Font", "MS Sans Serif,12"}}},
      {"TextBox", "txtfields", 0, "", 1800, 720, 2400, 315, "Comercial Norte S.A."},
      {"TextBox",
       "TxtBlanco",
       -1,
       "",
       4320,
       720,
       1800,
       315,
       "12/03/2024",
       {{"BackColor", "&H00FFFFFF&"}, {"ForeColor", "&H000000FF&"}}},
      {"Label", "LblGrande", -1, "", 6300, 720, 3000, 400, "Recibo 1234", {{"Font", "Arial,14,bold"}}},
      {"Label",
       "LblTotal",
       -1,
       "",
       6300,
       1200,
       3000,
       400,
       "$ 12.500,00",
       {{"ForeColor", "&H0000C000&"}, {"BackColor", "&H00000000&"}}},
      {"Label",
       "LblBlancoTransp",
       -1,
       "",
       240,
       1260,
       2600,
       315,
       "Saldo pendiente",
       {{"ForeColor", "&H00FFFFFF&"}, {"BackStyle", "0"}}},
      {"Label",
       "LblBlancoOscuro",
       -1,
       "",
       3000,
       1260,
       1500,
       315,
       "Vencido",
       {{"ForeColor", "&H00FFFFFF&"}, {"BackColor", "&H00303090&"}}},
      {"Label",
       "LblBlancoClaro",
       -1,
       "",
       4600,
       1260,
       1500,
       315,
       "Al día",
       {{"ForeColor", "&H00FFFFFF&"}, {"BackColor", "&H00E0F0F0&"}}},
      {"CheckBox", "ChkForm", -1, "", 240, 1740, 2400, 315, "Imprimir al grabar", {{"Value", "1"}}},
      {"OptionButton", "OptEfectivo", -1, "", 2800, 1740, 1600, 315, "Efectivo", {{"Value", "True"}}},
      {"ComboBox", "CboCaja", -1, "", 4600, 1740, 2000, 315, "", {{"Style", "2"}}},
      {"ListBox", "LstMedios", -1, "", 6800, 1740, 2500, 900, ""},
      {"Frame", "FraDatos", -1, "", 240, 2220, 4000, 1200, "Datos del recibo"},
      {"CheckBox", "ChkEnFrame", -1, "FraDatos", 120, 300, 3600, 315, "Enviar por correo"},
      {"SSTab",
       "SSTab1",
       -1,
       "",
       4400,
       2760,
       4900,
       1800,
       "",
       {{"Tabs", "2"}, {"TabCaption(0)", "Documentos"}, {"TabCaption(1)", "Notas"}}},
      {"Frame", "FraEnTab", -1, "SSTab1:0", 120, 420, 4600, 1200, "Pendientes"},
      {"CheckBox", "ChkEnTab", -1, "FraEnTab", 120, 300, 3000, 315, "Solo vencidos"},
      {"ListView", "LvwDocs", -1, "", 240, 3540, 4000, 1000, ""},
      {"MSFlexGrid", "Grilla", -1, "", 240, 4700, 9060, 840, "", {{"Rows", "3"}, {"Cols", "4"}}},
      {"CommandButton", "CmdGrabar", -1, "", 240, 5820, 1800, 495, "Grabar datos"},
      {"CommandButton", "CmdAceptar", -1, "", 2160, 5820, 1800, 495, "&Aceptar", {{"Cancel", "True"}}},
      {"CommandButton", "CmdCerrar", -1, "", 4080, 5820, 1800, 495, "Cerrar", {{"Default", "True"}}},
      {"CommandButton", "CmdBuscar", -1, "", 6000, 5820, 1800, 495, "Buscar"},
      {"CommandButton", "CmdFlecha", -1, "", 7920, 5820, 600, 495, "6", {{"Font", "Marlett,10"}}},
  };
}

class FrmMuestraTema : public Form {
public:
  // The name can be chosen because the theme treats a form called frmMDI, in whatever case,
  // differently from the others.
  explicit FrmMuestraTema(const char* nombre = "FrmMuestraTema") : Form(QString::fromUtf8(nombre), Diseno(nombre)) {}
  template <class T>
  T& C(const char* n, int i = -1) {
    // Throws if the control is not of the type asked for, so a mismatch between a test and the
    // design stops the test at once.
    return dynamic_cast<T&>(ControlPorNombre(QString::fromUtf8(n), i));
  }

protected:
  void Form_Load() override {
    auto& cbo = C<ComboBox>("CboCaja");
    cbo.AddItem(QStringLiteral("Caja 1 - Central"));
    cbo.AddItem(QStringLiteral("Caja 2 - Sucursal"));
    // Selecting comes after the items are added, since index 0 needs an item to exist.
    cbo.SetListIndex(0);
    auto& lst = C<ListBox>("LstMedios");
    for (const char* m : {"Efectivo", "Cheque", "Transferencia"}) lst.AddItem(QString::fromUtf8(m));
    auto& lv = C<ListView>("LvwDocs");
    lv.SetView(lvwReport);
    lv.ColumnHeadersAdd(-1, {}, QStringLiteral("Comprobante"), 2000);
    lv.ColumnHeadersAdd(-1, {}, QStringLiteral("Saldo"), 1800);
    lv.ListItemsAdd(-1, {}, QStringLiteral("FC A 0001-00000123"));
    auto& g = C<MSFlexGrid>("Grilla");
    const char* cab[] = {"Medio", "Banco", "Número", "Importe"};
    // Row 0 holds the headings, so the data below starts at row 1. The four headings match the
    // "Cols" of the design.
    for (int c = 0; c < 4; ++c) {
      g.SetTextMatrix(0, c, QString::fromUtf8(cab[c]));
      g.SetColWidth(c, 2200);
    }
    g.SetTextMatrix(1, 0, QStringLiteral("Efectivo"));
    g.SetTextMatrix(1, 3, QStringLiteral("12.500,00"));
  }
};

int Rgb(int r, int g, int b) { return RGB(r, g, b); }

class Tema : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    qputenv("PERCIBOS_CONFIG_DIR", dir.path().toUtf8());
    // The second identity and the database name, in upper case and joined by an underscore, form
    // the settings section: "operador" and "Empresa" give OPERADOR_EMPRESA, the prefix that Ini()
    // writes.
    KolmVek2::Sesion::Instancia().FijaIdentidades(QStringLiteral("PC1"), QStringLiteral("operador"));
    DBPrincipal().gDBName = QStringLiteral("Empresa");
    EstiloFormularios() = 0;
    // The theme looks at the program's name: under the preferences program it leaves fonts alone,
    // so the ordinary name is set here.
    App().FijaEXEName(QStringLiteral("Percibos"));
  }
  void TearDown() override {
    // Pending events run first, while the identities and the settings folder are still in place;
    // then the shared state is emptied for the next test.
    DoEvents();
    DBPrincipal().gDBName.clear();
    KolmVek2::Sesion::Instancia().FijaIdentidades(QString(), QString());
    App().FijaEXEName(QString());
    EstiloFormularios() = 0;
    qunsetenv("PERCIBOS_CONFIG_DIR");
  }
  // Stores one setting for the test's user and company; the key is repeated at the end of the
  // section, as in OPERADOR_EMPRESAStyles. Call it before applying the theme, which reads the file
  // at that moment. Inside the fixture the name Ini means this method, so the writer needs the
  // leading :: to be found.
  void Ini(const char* clave, const char* valor) {
    const QString ruta = KolmVek2::ArchivoIni::Ruta(QStringLiteral("hd627mw.ini"));
    ASSERT_TRUE(::Ini::Escribe(ruta, QStringLiteral("OPERADOR_EMPRESA") + QString::fromUtf8(clave),
                               QString::fromUtf8(clave), QString::fromUtf8(valor)));
  }
  QTemporaryDir dir;
};

TEST(TemaFunciones, IndiceEstiloYPaletas) {
  // Styles 0 to 4 map to the style plus one; whatever lies outside, negative or large, gives 2.
  const std::pair<int, int> indices[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 2}, {7, 2}, {-3, 2}, {32767, 2}};
  for (auto [estilo, indice] : indices) EXPECT_EQ(IndiceEstilo(estilo), indice) << estilo;
  // The second argument asks for the main window's palette. Style 1 has a dark one there and a
  // light one elsewhere, while style 4 is the same in both.
  EXPECT_EQ(PaletaDeEstilo(1, true).FondoFormulario, Rgb(38, 40, 42));
  EXPECT_EQ(PaletaDeEstilo(1, false).FondoFormulario, Rgb(205, 208, 211));
  EXPECT_EQ(PaletaDeEstilo(4, true), PaletaDeEstilo(4, false));
  // Out of range styles share one palette of their own. Their index is the 2 of style 1, but their
  // form colour is not the one style 1 has.
  EXPECT_EQ(PaletaDeEstilo(7, false), PaletaDeEstilo(-3, false));
  EXPECT_EQ(PaletaDeEstilo(7, false).FondoFormulario, Rgb(244, 245, 247));
  EXPECT_EQ(PaletaDeEstilo(2, false).LineaGrillaFija, Rgb(188, 184, 164));
}

TEST(TemaFunciones, MezclaYLuma) {
  const int boton4 = Rgb(218, 221, 224);
  EXPECT_EQ(MezclaColor(boton4, ColorAceptar, FactorRolBoton), Rgb(123, 187, 138));
  EXPECT_EQ(MezclaColor(boton4, ColorCancelar, FactorRolBoton), Rgb(206, 131, 132));
  // The limits of the blend: two equal colours stay as they are in spite of the float arithmetic,
  // and a factor of 1 gives the second colour in full.
  EXPECT_EQ(MezclaColor(Rgb(10, 20, 30), Rgb(10, 20, 30), 0.3f), Rgb(10, 20, 30));
  EXPECT_EQ(MezclaColor(Rgb(0, 0, 0), Rgb(255, 255, 255), 1.0f), Rgb(255, 255, 255));
  // Halves go to even: 0.5 * 5 = 2.5 -> 2, 0.5 * 7 = 3.5 -> 4.
  EXPECT_EQ(MezclaColor(Rgb(0, 0, 0), Rgb(5, 7, 0), 0.5f), Rgb(2, 4, 0));
  // The grey 139 is dark and 140 is not, so the limit lies between them. Pure red counts as dark
  // with one channel at 255, so the brightest channel does not decide. The blended button colours
  // are included because they determine the text colour on a button.
  const std::pair<int, bool> lumas[] = {{Rgb(123, 187, 138), false},
                                        {Rgb(140, 140, 140), false},
                                        {Rgb(139, 139, 139), true},
                                        {Rgb(206, 131, 132), false},
                                        {vbBlack, true},
                                        {vbWhite, false},
                                        {Rgb(38, 40, 42), true},
                                        {Rgb(255, 0, 0), true}};
  for (auto [color, oscuro] : lumas) EXPECT_EQ(EsColorOscuro(color), oscuro) << std::hex << color;
}

// Role 1 is blended with the accept colour, 2 with the cancel colour and 0 is left plain. The
// Cancel and Default flags decide first: "&Aceptar" with Cancel gives 2. Without flags the caption
// decides, ignoring the ampersand and letter case. "Guardar y cerrar" stays 1 although it contains
// "cerrar", and an empty caption gives 0.
TEST(TemaFunciones, RolDeBoton) {
  struct {
    const char* caption;
    bool cancel, def;
    int rol;
  } casos[] = {{"&Aceptar", true, false, 2},
               {"Cerrar", false, true, 1},
               {"Grabar datos", false, false, 1},
               {"Buscar", false, false, 0},
               {"&Salir", false, false, 2},
               {"conectar", false, false, 1},
               {"Eliminar", false, false, 2},
               {"Guardar y cerrar", false, false, 1},
               {"", false, false, 0}};
  Form f(QStringLiteral("FrmRoles"),
         {{"Form", "FrmRoles", -1, "", 0, 0, 3000, 3000, ""}, {"CommandButton", "Cmd", -1, "", 0, 0, 1000, 400, ""}});
  auto& b = dynamic_cast<CommandButton&>(f.ControlPorNombre(QStringLiteral("Cmd")));
  // The same button serves all cases, so each round sets the caption and both flags; a flag left
  // from the previous row would win over the caption.
  for (const auto& c : casos) {
    b.SetCaption(QString::fromUtf8(c.caption));
    b.SetCancel(c.cancel);
    b.SetDefault(c.def);
    EXPECT_EQ(RolBoton(b), c.rol) << c.caption;
  }
  f.Destruye();
}

TEST_F(Tema, SinConfiguracionUsaSegoeNueveYEstiloCuatro) {
  FrmMuestraTema f;
  f.Load();
  // A style of -1 means the caller gives none, so the stored one is read; with nothing stored the
  // theme settles on 4. The true forces the flat boxes and graphical buttons checked below.
  AplicarEstiloFormulario(f, true, -1);
  const PaletaFormulario p = PaletaDeEstilo(4, false);
  EXPECT_EQ(EstiloFormularios(), 4);
  EXPECT_EQ(f.BackColor(), Rgb(235, 236, 238));

  // Fonts: 12 points and below take the workstation's face and size; larger fonts and Marlett keep theirs.
  EXPECT_EQ(f.C<Label>("Label1").Font().Name, QStringLiteral("Segoe UI"));
  // Label1 is designed at 12 points, the largest size that is still replaced; LblGrande, at 14, is
  // above the limit.
  EXPECT_EQ(f.C<Label>("Label1").Font().Size, 9.0);
  EXPECT_EQ(f.C<TextBox>("txtfields", 0).Font().Name, QStringLiteral("Segoe UI"));
  EXPECT_EQ(f.C<Label>("LblGrande").Font().Name, QStringLiteral("Arial"));
  EXPECT_EQ(f.C<Label>("LblGrande").Font().Size, 14.0);
  EXPECT_EQ(f.C<CommandButton>("CmdFlecha").Font().Name, QStringLiteral("Marlett"));

  // Labels.
  EXPECT_EQ(f.C<Label>("Label1").ForeColor(), p.TextoGeneral);
  EXPECT_EQ(f.C<Label>("Label1").BackStyle(), 0);
  EXPECT_EQ(f.C<Label>("LblTotal").ForeColor(), Rgb(0, 192, 0));
  EXPECT_EQ(f.C<Label>("LblTotal").BackColor(), vbBlack);
  // White text has to stay legible. On a transparent label it gets an opaque black background. On
  // an opaque one the background decides: &H00303090& is red 144, green 48, blue 48, dark enough
  // to keep white, while &H00E0F0F0& is red 240, green 240, blue 224, so the text turns black.
  EXPECT_EQ(f.C<Label>("LblBlancoTransp").BackColor(), vbBlack);
  EXPECT_EQ(f.C<Label>("LblBlancoTransp").BackStyle(), 1);
  EXPECT_EQ(f.C<Label>("LblBlancoTransp").ForeColor(), vbWhite);
  EXPECT_EQ(f.C<Label>("LblBlancoOscuro").ForeColor(), vbWhite);
  EXPECT_EQ(f.C<Label>("LblBlancoClaro").ForeColor(), vbBlack);

  // Inputs: the default window colour takes the palette, an exactly white box keeps its colours.
  EXPECT_EQ(f.C<TextBox>("txtfields", 0).BackColor(), p.FondoEntrada);
  EXPECT_EQ(f.C<TextBox>("txtfields", 0).ForeColor(), p.TextoGeneral);
  EXPECT_EQ(f.C<TextBox>("txtfields", 0).Appearance(), 0);
  EXPECT_EQ(f.C<TextBox>("txtfields", 0).BorderStyle(), 1);
  // The red text survives because the box was designed with an explicit white background;
  // txtfields, with no colour in its design, is repainted.
  EXPECT_EQ(f.C<TextBox>("TxtBlanco").ForeColor(), vbRed);
  EXPECT_EQ(f.C<ComboBox>("CboCaja").BackColor(), p.FondoEntrada);
  EXPECT_EQ(f.C<ComboBox>("CboCaja").Appearance(), 0);
  EXPECT_EQ(f.C<ListBox>("LstMedios").ForeColor(), p.TextoGeneral);
  EXPECT_EQ(f.C<ListView>("LvwDocs").BackColor(), p.FondoEntrada);

  // Containers: inside a tab container the button face, elsewhere the form's colour.
  EXPECT_EQ(f.C<CheckBox>("ChkForm").BackColor(), p.FondoFormulario);
  EXPECT_EQ(f.C<CheckBox>("ChkEnFrame").BackColor(), p.FondoFormulario);
  // ChkEnTab is not directly on the tab but in a frame that is, so the search for a tab container
  // has to climb more than one level.
  EXPECT_EQ(f.C<CheckBox>("ChkEnTab").BackColor(), vbButtonFace);
  EXPECT_EQ(f.C<Frame>("FraEnTab").BackColor(), vbButtonFace);
  EXPECT_EQ(f.C<Frame>("FraDatos").BackColor(), p.FondoFormulario);
  EXPECT_EQ(f.C<Frame>("FraDatos").ForeColor(), p.TextoMarco);
  EXPECT_EQ(f.C<OptionButton>("OptEfectivo").ForeColor(), p.TextoGeneral);
  EXPECT_EQ(f.C<SSTab>("SSTab1").BackColor(), vbButtonFace);
  EXPECT_TRUE(EstaEnSSTab(f.C<CheckBox>("ChkEnTab")));
  EXPECT_FALSE(EstaEnSSTab(f.C<CheckBox>("ChkEnFrame")));
  // The tab container does not count as being inside itself.
  EXPECT_FALSE(EstaEnSSTab(f.C<SSTab>("SSTab1")));

  // Grid.
  auto& g = f.C<MSFlexGrid>("Grilla");
  EXPECT_EQ(g.BackColor(), p.FondoEntrada);
  EXPECT_EQ(g.BackColorFixed(), p.FondoFijoGrilla);
  EXPECT_EQ(g.ForeColor(), p.TextoGeneral);
  EXPECT_EQ(g.ForeColorFixed(), p.TextoGeneral);
  EXPECT_EQ(g.GridColor(), p.LineaGrilla);
  EXPECT_EQ(g.GridColorFixed(), p.LineaGrillaFija);

  // Buttons: graphical faces blended by role.
  struct {
    const char* nombre;
    int cara, texto;
  } botones[] = {{"CmdGrabar", Rgb(123, 187, 138), vbBlack},
                 {"CmdAceptar", Rgb(206, 131, 132), vbBlack},
                 {"CmdCerrar", Rgb(123, 187, 138), vbBlack},
                 {"CmdBuscar", p.FondoBoton, vbBlack}};
  for (const auto& b : botones) {
    EXPECT_EQ(f.C<CommandButton>(b.nombre).BackColor(), b.cara) << b.nombre;
    EXPECT_EQ(f.C<CommandButton>(b.nombre).ForeColor(), b.texto) << b.nombre;
    // Style 1 is the graphical button; a standard one would not show its BackColor.
    EXPECT_EQ(f.C<CommandButton>(b.nombre).Style(), 1) << b.nombre;
  }

  // Toolbar: the property first, then the method, with the palette index.
  auto& barra = f.C<BarraDePrueba>("UtilVek1");
  // 5 is the palette index of style 4, not the style itself. The property receives it as text and
  // the method as a number.
  EXPECT_EQ(barra.Theme, QStringLiteral("5"));
  EXPECT_EQ(barra.Aplicados, std::vector<int>{5});
  f.Destruye();
}

TEST_F(Tema, ConfiguracionDeLaEstacionYEstiloDelLlamador) {
  // The stored values are deliberately untidy: the face is trimmed of its blanks, and the size is
  // read from the leading number, so "10 pt" gives 10.
  Ini("Font", " DejaVu Sans ");
  Ini("FontSize", "10 pt");
  Ini("Styles", "2");
  FrmMuestraTema f;
  f.Load();
  AplicarEstiloFormulario(f, true, -1);
  EXPECT_EQ(EstiloFormularios(), 2);
  EXPECT_EQ(f.BackColor(), PaletaDeEstilo(2, false).FondoFormulario);
  EXPECT_EQ(f.C<Label>("Label1").Font().Name, QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(f.C<Label>("Label1").Font().Size, 10.0);
  EXPECT_EQ(f.C<BarraDePrueba>("UtilVek1").Aplicados, std::vector<int>{3});

  // A style given by the caller replaces the stored one.
  AplicarEstiloFormulario(f, true, 0);
  EXPECT_EQ(EstiloFormularios(), 0);
  EXPECT_EQ(f.BackColor(), PaletaDeEstilo(0, false).FondoFormulario);

  // A style that does not fit in 16 bits is a failed read: the previous one stays.
  Ini("Styles", "99999");
  // A starting value of 3 differs from the 2 read before and from the default 4, so finding 3
  // afterwards can only mean that it was left untouched.
  EstiloFormularios() = 3;
  AplicarEstiloFormulario(f, true, -1);
  EXPECT_EQ(EstiloFormularios(), 3);
  // Halves to even: 2.5 reads as 2.
  Ini("Styles", "2.5");
  AplicarEstiloFormulario(f, true, -1);
  EXPECT_EQ(EstiloFormularios(), 2);
  f.Destruye();
}

TEST_F(Tema, EstiloUnoEnLaVentanaPrincipalYEnLasDemas) {
  Ini("Styles", "1");
  FrmMuestraTema mdi("frmMDI");
  mdi.Load();
  // Taken after Load and before the theme, to compare with afterwards: in the main window the
  // background and the toolbar change, but this label keeps its colour and font.
  const int antes = mdi.C<Label>("Label1").ForeColor();
  const Fuente fuente = mdi.C<Label>("Label1").Font();
  AplicarEstiloFormulario(mdi, true, -1);
  EXPECT_EQ(mdi.BackColor(), Rgb(38, 40, 42));
  EXPECT_EQ(mdi.C<Label>("Label1").ForeColor(), antes);
  EXPECT_EQ(mdi.C<Label>("Label1").Font(), fuente);
  EXPECT_EQ(mdi.C<BarraDePrueba>("UtilVek1").Aplicados, std::vector<int>{2});

  // The same stored style on any other form gives the light palette and themed labels, so the
  // form's name alone makes the difference.
  FrmMuestraTema otro;
  otro.Load();
  AplicarEstiloFormulario(otro, true, -1);
  EXPECT_EQ(otro.BackColor(), Rgb(205, 208, 211));
  EXPECT_EQ(otro.C<Label>("Label1").ForeColor(), vbBlack);
  mdi.Destruye();
  otro.Destruye();
}

TEST_F(Tema, SinForzarYEnElProgramaDePreferencias) {
  FrmMuestraTema f;
  f.Load();
  // Without forcing, colours are still applied, but the button keeps its standard style 0 and the
  // box its 3D appearance 1.
  AplicarEstiloFormulario(f, false, 3);
  auto& b = f.C<CommandButton>("CmdGrabar");
  EXPECT_EQ(b.Style(), 0);
  EXPECT_EQ(b.ForeColor(), PaletaDeEstilo(3, false).TextoBoton);
  EXPECT_EQ(f.C<TextBox>("txtfields", 0).Appearance(), 1);
  f.Destruye();

  App().FijaEXEName(QStringLiteral("V_TA_Preferencias.exe"));
  FrmMuestraTema g;
  g.Load();
  // The preferences program leaves the fonts as they are, even though the palette of style 4 is
  // applied as usual.
  const Fuente antes = g.C<Label>("Label1").Font();
  AplicarEstiloFormulario(g, true, -1);
  EXPECT_EQ(g.C<Label>("Label1").Font(), antes);
  EXPECT_EQ(g.C<Label>("Label1").ForeColor(), PaletaDeEstilo(4, false).TextoGeneral);
  g.Destruye();
}

TEST_F(Tema, MensajeDeInicioEnSplashYVentanaPrincipal) {
  Form splash(QStringLiteral("frmSplash"),
              {{"Form", "frmSplash", -1, "", 0, 0, 5000, 3000, "Inicio"},
               {"Label", "lblVersion", -1, "", 100, 100, 3000, 300, "", {{"Visible", "False"}}}});
  Form mdi(QStringLiteral("frmMDI"), {{"Form", "frmMDI", -1, "", 0, 0, 5000, 3000, "Principal"},
                                      {"Label", "LblDescBotonera", -1, "", 100, 100, 3000, 300, ""}});
  // The message call takes no form: it finds both windows by name among the loaded ones, so they
  // must be loaded before it.
  splash.Load();
  mdi.Load();
  // A text that is blank once trimmed becomes "...". The label was designed invisible, and writing
  // to it also makes it visible.
  MuestraMensajeInicio(QStringLiteral("   "), true);
  EXPECT_EQ(splash.Caption(), QStringLiteral("KOLM GESTION - ..."));
  auto& v = dynamic_cast<Label&>(splash.ControlPorNombre(QStringLiteral("lblVersion")));
  EXPECT_EQ(v.Caption(), QStringLiteral("..."));
  EXPECT_TRUE(v.Visible());
  MuestraMensajeInicio(QStringLiteral("  Conectando  "), false);
  EXPECT_EQ(splash.Caption(), QStringLiteral("KOLM GESTION - Conectando"));
  EXPECT_EQ(dynamic_cast<Label&>(mdi.ControlPorNombre(QStringLiteral("LblDescBotonera"))).Caption(),
            QStringLiteral("Conectando"));
  // The theme itself writes its step there.
  FrmMuestraTema f;
  f.Load();
  AplicarEstiloFormulario(f, true, -1);
  EXPECT_EQ(v.Caption(), QStringLiteral("Aplicando estilo liviano..."));
  f.Destruye();
  splash.Destruye();
  mdi.Destruye();
}

TEST_F(Tema, IconoYBarrasPlanas) {
  // The flag is shared by the process; it is set to 0 to see that value reach the toolbar, and put
  // to 1 at the end for later tests.
  BarrasPlanasSesion() = 0;
  FrmMuestraTema f;
  f.Load();
  AsignarIconoFormulario(f);
  EXPECT_FALSE(f.Ventana()->windowIcon().isNull());
  EXPECT_EQ(f.C<BarraDePrueba>("UtilVek1").StyleBar, QStringLiteral("0"));
  f.Destruye();
  // The capitals check that the main window is recognised whatever the case of its name. Its
  // toolbar gets no StyleBar, so the recorded text stays empty.
  FrmMuestraTema mdi("FRMMDI");
  mdi.Load();
  AsignarIconoFormulario(mdi);
  EXPECT_EQ(mdi.C<BarraDePrueba>("UtilVek1").StyleBar, QString());
  mdi.Destruye();
  BarrasPlanasSesion() = 1;
  EXPECT_FALSE(IconoPrograma().isNull());
}

// A toolbar of the form without the StyleBar property (the program's own has none) is left alone and the error
// log gets no line for it: every form of every start goes through here.
TEST_F(Tema, UnaBarraSinEstiloDeBarraNoDejaErrores) {
  class SinEstilo : public Form {
  public:
    SinEstilo()
        : Form(QStringLiteral("FrmSinEstilo"), {{"Form", "FrmSinEstilo", -1, "", 0, 0, 4000, 3000, "Sin estilo"},
                                                {"Label", "TBarRep1", -1, "", 0, 0, 3000, 300, "barra"}}) {}
  };
  // Removed first, so that a log found later was written by this test. The label named TBarRep1
  // stands for the toolbar and has no StyleBar property.
  QFile::remove(RutaQzErr());
  SinEstilo f;
  f.Load();
  AsignarIconoFormulario(f);
  QFile log(RutaQzErr());
  // The log's text is read only when the check fails, to show in the message which error was
  // written.
  EXPECT_FALSE(log.exists()) << (log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string());
  f.Destruye();
}

TEST_F(Tema, VentanasDelModuloDeSesion) {
  Ini("Styles", "2");
  Ini("FontSize", "11");
  InstalaTemaSesion();
  // Stops here if no hook was installed, since the next step calls it. The window is a plain
  // QWidget and not a Form, so the theme goes through its palette and font.
  ASSERT_TRUE(bool(Enganches().TemaVentana));
  QWidget w;
  Enganches().TemaVentana(&w);
  EXPECT_EQ(ColorDesdeQt(w.palette().color(QPalette::Window)), PaletaDeEstilo(2, false).FondoFormulario);
  EXPECT_EQ(ColorDesdeQt(w.palette().color(QPalette::Base)), PaletaDeEstilo(2, false).FondoEntrada);
  // No face was stored, so the default applies, while the size comes from the file.
  EXPECT_EQ(w.font().family(), QStringLiteral("Segoe UI"));
  EXPECT_EQ(w.font().pointSizeF(), 11.0);
  EXPECT_EQ(EstiloFormularios(), 2);
  // The hook outlives the test, so it is reassigned for the windows of later ones.
  Enganches().TemaVentana = EnganchesSesion().TemaVentana;
}

// The login dialog wears the theme, and under the program's fonts (the default size and a large one) every
// control lies inside the window and every caption fits its control.
TEST_F(Tema, ElDialogoDeAccesoConElTemaCabeEntero) {
  for (const char* tam : {"9", "11"}) {
    SCOPED_TRACE(tam);
    // The size is stored before the dialog is built, because the theme reads it when the window is
    // dressed. Each round makes a new dialog and unloads it.
    Ini("FontSize", tam);
    InstalaTemaSesion();
    DB_Dll destino;
    destino.gServidor = QStringLiteral("sqlite:") + dir.path();
    destino.gDBName = QStringLiteral("Empresa");
    frmAcceso f(destino);
    f.Show();
    DoEvents();
    EXPECT_EQ(f.CmdAceptar->Font().Size, Val(QString::fromLatin1(tam)));
    const QRect cliente = f.Ventana()->rect();
    for (const char* nombre :
         {"LblConexiones", "LstConexiones", "LblServidor", "TxtServidor", "LblBase", "TxtBase", "LblUsuario",
          "TxtUsuario", "LblClave", "TxtClave", "CmdAceptar", "CmdCancelar", "CmdRegistrar", "CmdODBC"}) {
      Control& c = f.ControlPorNombre(QString::fromLatin1(nombre));
      QWidget* w = c.WidgetFoco();
      ASSERT_NE(w, nullptr) << nombre;
      // The corner is converted to the window's coordinates, since a control may sit inside
      // another one and its own position would then not be comparable with the client area.
      const QRect r(w->mapTo(f.Ventana(), QPoint(0, 0)), w->size());
      EXPECT_TRUE(cliente.contains(r)) << nombre << " queda fuera de la ventana";
      if (auto* l = dynamic_cast<Label*>(&c)) {
        EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(l->Caption()), w->width()) << nombre;
      }
    }
    for (CommandButton* b : {&*f.CmdAceptar, &*f.CmdCancelar, &*f.CmdRegistrar, &*f.CmdODBC}) {
      QWidget* w = b->WidgetFoco();
      // The ampersand marks the shortcut key and takes no room on the button, so it is removed
      // before measuring. The 8 pixels added below leave space for the button's edges.
      const QString titulo = QString(b->Caption()).remove(QLatin1Char('&'));
      EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(titulo) + 8, w->width()) << titulo.toStdString();
    }
    EXPECT_EQ(NoCabeEnSusTamanos(f), QStringList());
    Captura(f, QStringLiteral("frmacceso_tema_") + QString::fromLatin1(tam));
    f.Unload();
  }
  // Both hooks are shared by the process and are emptied so that later windows are not themed by
  // this test.
  TemaFrmAcceso() = nullptr;
  Enganches().TemaVentana = nullptr;
}

TEST_F(Tema, CapturaPorEstilo) {
  // Style 5 lies outside the range on purpose: its picture must show the common fallback palette.
  for (int estilo : {0, 1, 2, 3, 4, 5}) {
    FrmMuestraTema f;
    f.Load();
    AsignarIconoFormulario(f);
    AplicarEstiloFormulario(f, true, int16_t(estilo));
    f.Show();
    DoEvents();
    const QString ruta = Captura(f, QStringLiteral("tema_estilo_%1").arg(estilo));
    ASSERT_TRUE(QFileInfo::exists(ruta)) << ruta.toStdString();
    const QImage img(ruta);
    // A low limit that merely rejects an empty picture; most of the form is plain background.
    EXPECT_GT(ProporcionNoUniforme(img), 0.05) << ruta.toStdString();
    // The form's own colour is what most of the picture shows.
    EXPECT_EQ(ColorDesdeQt(img.pixelColor(img.width() - 8, img.height() / 2 - 40)),
              PaletaDeEstilo(estilo, false).FondoFormulario)
        << estilo;
    f.Destruye();
  }
}

}  // namespace
