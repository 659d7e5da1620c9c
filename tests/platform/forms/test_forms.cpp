// The sample form driven through real key and mouse events: properties, control arrays, containers,
// event orders, values set by code, the grid, lists, lifecycle and modal nesting, boxes, screenshots.
#include "muestra.h"
#include "support/operador_test.h"
#include "support_forms/forms_test.h"
#include "platform/variant/variant.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTabBar>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace Prueba;

namespace {
// A shown sample form with the focus in txtfields(0) and an empty trace.
class Muestra : public ::testing::Test {
protected:
  void SetUp() override {
    f.Show();
    ASSERT_TRUE(EsperaHasta([&] { return f.ActiveControl() != nullptr; }));
    f.txtfields(0).SetFocus();
    f.traza.clear();
  }
  void TearDown() override {
    f.Destruye();
    DoEvents();
  }
  FrmMuestra f;
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Properties

TEST_F(Muestra, TiposYOrdenDeLaColeccionDeControles) {
  QStringList tipos;
  for (Control* c : f.Controls()) tipos << c->TypeName();
  const QStringList esperado = {
      "Label",        "Frame",         "TextBox",       "TextBox",     "TextBox",   "CheckBox",  "OptionButton",
      "OptionButton", "ComboBox",      "ListBox",       "PictureBox",  "Image",     "Line",      "Shape",
      "Timer",        "SSTab",         "MSFlexGrid",    "TextBox",     "ListView",  "TreeView",  "RichTextBox",
      "TextBox",      "CommandButton", "CommandButton", "ProgressBar", "StatusBar", "ImageList", "CommonDialog",
      "Menu",         "Menu",          "Menu",          "Menu"};
  EXPECT_EQ(tipos, esperado);
  EXPECT_EQ(f.TypeName(), QStringLiteral("FrmMuestra"));
  EXPECT_EQ(TypeName(*f.MSFlexGrid1), QStringLiteral("MSFlexGrid"));
  MSHFlexGrid h;
  EXPECT_EQ(h.TypeName(), QStringLiteral("MSHFlexGrid"));
}

TEST_F(Muestra, GeometriaEnTwipsYColoresVuelvenComoSeDieron) {
  TextBox& t = f.txtfields(1);
  struct Caso {
    double l, tp, w, h;
  };
  for (const Caso c : {Caso{1234, 567, 1801, 316}, Caso{0, 0, 15, 15}, Caso{7.5, 22.5, 1000.25, 333}}) {
    t.Move(c.l, c.tp, c.w, c.h);
    EXPECT_DOUBLE_EQ(t.Left(), c.l);
    EXPECT_DOUBLE_EQ(t.Top(), c.tp);
    EXPECT_DOUBLE_EQ(t.Width(), c.w);
    EXPECT_DOUBLE_EQ(t.Height(), c.h);
    EXPECT_EQ(t.Widget()->geometry(),
              QRect(TwipsAPixeles(c.l), TwipsAPixeles(c.tp), TwipsAPixeles(c.w), TwipsAPixeles(c.h)));
  }
  EXPECT_EQ(Prueba::NumeroDeError([&] { t.SetWidth(-1); }), 380);
  // The form's size is its outer size; the client area is smaller by the border and caption.
  EXPECT_DOUBLE_EQ(f.Width(), 13935);
  EXPECT_DOUBLE_EQ(f.Height(), 7995);
  EXPECT_LT(f.ScaleWidth(), f.Width());
  EXPECT_LT(f.ScaleHeight(), f.Height());
  EXPECT_EQ(f.Ventana()->width(), TwipsAPixeles(f.ScaleWidth()));
  for (int color : {RGB(192, 192, 255), vbButtonFace, vbWindowBackground, 0}) {
    t.SetBackColor(color);
    EXPECT_EQ(t.BackColor(), color);
    EXPECT_EQ(t.Widget()->palette().color(QPalette::Base), ColorQt(color));
  }
  EXPECT_EQ(f.PicDibujo->BackColor(), RGB(192, 255, 255));
  EXPECT_EQ(f.LblTitulo->ForeColor(), RGB(0, 0, 128));
  EXPECT_TRUE(f.LblTitulo->Font().Bold);
}

TEST_F(Muestra, ArreglosDeControles) {
  // Members 0, 1 and 3: a gap at 2.
  EXPECT_EQ(f.txtfields.Count(), 3);
  EXPECT_EQ(f.txtfields.LBound(), 0);
  EXPECT_EQ(f.txtfields.UBound(), 3);
  EXPECT_EQ(NumeroDeError([&] { f.txtfields(2); }), 340);
  EXPECT_FALSE(f.txtfields.Existe(2));
  EXPECT_EQ(NumeroDeError([&] { f.txtfields.Load(1); }), 360);
  EXPECT_EQ(NumeroDeError([&] { (void)f.TxtNotas->Index(); }), 343);
  EXPECT_EQ(f.txtfields(3).Index(), 3);
  EXPECT_TRUE(EsArregloDeControles(f.txtfields(0)));
  EXPECT_FALSE(EsArregloDeControles(*f.TxtNotas));
  // Load copies member 0's design, starts hidden, and its events reach the array's handlers.
  TextBox& nuevo = f.txtfields.Load(2);
  EXPECT_EQ(nuevo.Tag(), QStringLiteral("VT_CLIENTES"));
  EXPECT_EQ(nuevo.MaxLength(), 10);
  EXPECT_FALSE(nuevo.Visible());
  EXPECT_EQ(nuevo.Container(), f.txtfields(0).Container());
  nuevo.SetVisible(true);
  nuevo.SetFocus();
  f.traza.clear();
  Pulsa(f, vbKeyB);
  EXPECT_TRUE(f.traza.contains(QStringLiteral("txtfields(2).KeyDown 66 0"))) << f.traza.join('\n').toStdString();
  EXPECT_EQ(f.txtfields.Count(), 4);
  QList<int> indices;
  for (TextBox* t : f.txtfields) indices << t->Index();
  EXPECT_EQ(indices, (QList<int>{0, 1, 2, 3}));
  // Names are found whatever their case.
  EXPECT_EQ(&f.ControlPorNombre(QStringLiteral("TXTFIELDS"), 1), &f.txtfields(1));
}

TEST_F(Muestra, PropiedadesPorNombreDesdeLaTablaDeCadaClase) {
  // One row answers every spelling it lists, whatever the case; the base class's rows serve every control.
  f.TxtNotas->AsignaPropiedad(QStringLiteral("caption"), QStringLiteral("por Caption"));
  EXPECT_EQ(f.TxtNotas->Text(), QStringLiteral("por Caption"));
  f.TxtNotas->AsignaPropiedad(QStringLiteral("TEXT"), QStringLiteral("por Text"));
  EXPECT_EQ(f.TxtNotas->Text(), QStringLiteral("por Text"));
  f.TxtNotas->AsignaPropiedad(QStringLiteral("Tag"), QStringLiteral("NOTAS"));
  EXPECT_EQ(f.TxtNotas->Tag(), QStringLiteral("NOTAS"));
  f.Shape1->AsignaPropiedad(QStringLiteral("BorderColor"), QStringLiteral("&H000000FF&"));
  EXPECT_EQ(f.Shape1->BorderColor(), vbRed);
  f.Cd->AsignaPropiedad(QStringLiteral("FilterIndex"), QStringLiteral("2"));
  EXPECT_EQ(f.Cd->FilterIndex, 2);
  // A name no row of the class or its bases holds is error 438; a value the row cannot read, 380.
  EXPECT_EQ(NumeroDeError([&] { f.TxtNotas->AsignaPropiedad(QStringLiteral("Interval"), QStringLiteral("5")); }), 438);
  EXPECT_EQ(NumeroDeError([&] { f.Timer1->AsignaPropiedad(QStringLiteral("Caption"), QStringLiteral("x")); }), 438);
  EXPECT_EQ(NumeroDeError([&] { f.TxtNotas->AsignaPropiedad(QStringLiteral("MaxLength"), QStringLiteral("diez")); }),
            380);
  EXPECT_EQ(NumeroDeError([&] { f.TxtNotas->AsignaPropiedad(QStringLiteral("Locked"), QStringLiteral("quizá")); }),
            380);
  // A loaded member copies the rows marked for the copy, the class's and the base's.
  f.txtfields(0).AsignaPropiedad(QStringLiteral("PasswordChar"), QStringLiteral("*"));
  f.txtfields(0).AsignaPropiedad(QStringLiteral("ForeColor"), QStringLiteral("&H00008000&"));
  f.txtfields(0).AsignaPropiedad(QStringLiteral("Text"), QStringLiteral("del modelo"));
  TextBox& nuevo = f.txtfields.Load(2);
  EXPECT_EQ(nuevo.PasswordChar(), QStringLiteral("*"));
  EXPECT_EQ(nuevo.ForeColor(), 0x008000);
  EXPECT_EQ(nuevo.Width(), f.txtfields(0).Width());
  EXPECT_EQ(nuevo.Text(), QStringLiteral("del modelo"));
  EXPECT_FALSE(nuevo.Visible());
}

TEST_F(Muestra, EtiquetaAutoSizeSinWordWrapCreceEnUnaLinea) {
  // AutoSize without WordWrap widens the label to hold its caption on one line, however long; a label of
  // fixed size wraps its caption inside its box.
  Label& l = *f.LblTitulo;
  const QString largo = QStringLiteral(
      "Comprobantes pendientes de la cuenta corriente del cliente elegido, con "
      "sus notas de crédito, anticipos y retenciones sufridas en el período");
  l.SetWidth(1200);
  l.SetWordWrap(false);
  l.SetAutoSize(true);
  l.SetCaption(largo);
  const double altoLinea = PixelesATwips(QFontMetrics(l.Widget()->font()).lineSpacing());
  EXPECT_GE(l.Width(), PixelesATwips(QFontMetrics(l.Widget()->font()).horizontalAdvance(largo)));
  EXPECT_LT(l.Height(), 2 * altoLinea) << l.Height();
  EXPECT_FALSE(static_cast<QLabel*>(l.Widget())->wordWrap());
  l.SetAutoSize(false);
  EXPECT_TRUE(static_cast<QLabel*>(l.Widget())->wordWrap());
}

TEST_F(Muestra, Contenedores) {
  EXPECT_EQ(f.txtfields(0).Container(), static_cast<Objeto*>(f.Frame1.get()));
  EXPECT_EQ(f.Frame1->Container(), static_cast<Objeto*>(&f));
  EXPECT_EQ(f.TxtEnFicha->Container()->TypeName(), QStringLiteral("SSTab"));
  EXPECT_EQ(f.TxtEnFicha->Ficha(), 1);
  EXPECT_EQ(f.ImgLogo->Container()->Name(), QStringLiteral("PicDibujo"));
  EXPECT_EQ(NumeroDeError([&] { f.Container(); }), 438);
  // A hidden or disabled container hides or disables what it holds; the own flags stay.
  f.Frame1->SetVisible(false);
  EXPECT_TRUE(f.txtfields(1).Visible());
  EXPECT_FALSE(f.txtfields(1).EstaVisibleEnPantalla());
  EXPECT_EQ(NumeroDeError([&] { f.txtfields(1).SetFocus(); }), 5);
  f.Frame1->SetVisible(true);
  f.Frame1->SetEnabled(false);
  EXPECT_TRUE(f.txtfields(1).Enabled());
  EXPECT_EQ(NumeroDeError([&] { f.txtfields(1).SetFocus(); }), 5);
  f.Frame1->SetEnabled(true);
  EXPECT_EQ(NumeroDeError([&] { f.txtfields(1).SetFocus(); }), 0);
  // Controls on the hidden tab are not on screen until the tab shows.
  EXPECT_FALSE(f.TxtEnFicha->EstaVisibleEnPantalla());
  f.SSTab1->SetTab(1);
  EXPECT_TRUE(f.TxtEnFicha->EstaVisibleEnPantalla());
  EXPECT_FALSE(f.MSFlexGrid1->EstaVisibleEnPantalla());
}

// A designed tab strip is shorter than the style's own tabs: each tab must stay within the strip, tall enough
// for its caption's line, whatever height the form gives the strip.
TEST_F(Muestra, LasFichasCabenEnElAltoDeLaTira) {
  auto* barra = f.SSTab1->Widget()->findChild<QTabBar*>();
  ASSERT_NE(barra, nullptr);
  for (double alto : {300.0, 240.0}) {
    f.SSTab1->SetTabHeight(alto);
    DoEvents();
    const int px = barra->height();
    for (int i = 0; i < barra->count(); ++i) {
      const QRect r = barra->tabRect(i);
      SCOPED_TRACE(barra->tabText(i).toStdString() + " / " + std::to_string(alto));
      EXPECT_LE(r.bottom(), px - 1);
      EXPECT_GE(r.height(), QFontMetrics(barra->font()).height());
    }
  }
}

// A frame without border still hides what lies behind it with its face colour, as a frame with border does.
TEST_F(Muestra, MarcoSinBordeTapaLoQueTieneDetras) {
  for (int borde : {1, 0}) {
    SCOPED_TRACE(borde);
    f.Frame1->SetBorderStyle(borde);
    f.Frame1->SetBackColor(RGB(255, 0, 0));
    DoEvents();
    const QImage img = f.Ventana()->grab().toImage();
    QWidget* w = f.Frame1->Widget();
    // Lower right inside the frame: no child control there.
    const QPoint punto = w->mapTo(f.Ventana(), QPoint(w->width() - 12, w->height() - 12));
    const QColor c = img.pixelColor(punto * img.devicePixelRatio());
    EXPECT_TRUE(c.red() > 230 && c.green() < 30 && c.blue() < 30) << c.name().toStdString();
  }
}

// ---------------------------------------------------------------------------------------------
// Event orders through real keys and clicks

TEST_F(Muestra, OrdenDeEventos) {
  struct Caso {
    const char* nombre;
    std::function<void(FrmMuestra&)> prepara;
    std::function<void(FrmMuestra&)> accion;
    QStringList traza;
  };
  const std::vector<Caso> casos = {
      {"Tab to the next box: Validate, LostFocus, GotFocus",
       nullptr,
       [](FrmMuestra& f) { Tabula(f); },
       {"txtfields(0).Validate", "txtfields(0).LostFocus", "txtfields(1).GotFocus"}},
      {"Shift+Tab goes back",
       [](FrmMuestra& f) {
         f.txtfields(1).SetFocus();
         f.traza.clear();
       },
       [](FrmMuestra& f) { Tabula(f, false); },
       {"txtfields(1).Validate", "txtfields(1).LostFocus", "txtfields(0).GotFocus"}},
      {"Validate with Cancel keeps the focus",
       [](FrmMuestra& f) { f.cancelaValidate = true; },
       [](FrmMuestra& f) { Tabula(f); },
       {"txtfields(0).Validate"}},
      {"a click on a control that does not cause validation skips Validate",
       nullptr,
       [](FrmMuestra& f) { Click(*f.CmdCancelar); },
       {"txtfields(0).LostFocus", "CmdCancelar.GotFocus", "CmdCancelar.Click"}},
      {"a click on another box moves the focus before the click",
       nullptr,
       [](FrmMuestra& f) { Click(f.txtfields(3)); },
       {"txtfields(0).Validate", "txtfields(0).LostFocus", "txtfields(3).GotFocus", "txtfields(3).Click"}},
      {"a cancelled Validate also stops the click",
       [](FrmMuestra& f) { f.cancelaValidate = true; },
       [](FrmMuestra& f) { Click(*f.ChkProforma); },
       {"txtfields(0).Validate"}},
      {"a letter: preview, KeyDown, KeyPress, Change, KeyUp",
       nullptr,
       [](FrmMuestra& f) { Pulsa(f, vbKeyA); },
       {"Form.KeyDown 65 0", "txtfields(0).KeyDown 65 0", "Form.KeyPress 97", "txtfields(0).KeyPress 97",
        "txtfields(0).Change", "Form.KeyUp 65 0", "txtfields(0).KeyUp 65 0"}},
      {"Shift and a letter",
       nullptr,
       [](FrmMuestra& f) { Pulsa(f, vbKeyA, vbShiftMask); },
       {"Form.KeyDown 65 1", "txtfields(0).KeyDown 65 1", "Form.KeyPress 65", "txtfields(0).KeyPress 65",
        "txtfields(0).Change", "Form.KeyUp 65 1", "txtfields(0).KeyUp 65 1"}},
      {"the keypad 1 is code 97",
       nullptr,
       [](FrmMuestra& f) { Pulsa(f, vbKeyNumpad0 + 1); },
       {"Form.KeyDown 97 0", "txtfields(0).KeyDown 97 0", "Form.KeyPress 49", "txtfields(0).KeyPress 49",
        "txtfields(0).Change", "Form.KeyUp 97 0", "txtfields(0).KeyUp 97 0"}},
      {"the form consumes F2: the box sees code 0 and nothing more",
       [](FrmMuestra& f) { f.consumeTeclaForm = vbKeyF2; },
       [](FrmMuestra& f) { Pulsa(f, vbKeyF2); },
       {"Form.KeyDown 113 0", "txtfields(0).KeyDown 0 0", "Form.KeyUp 113 0", "txtfields(0).KeyUp 113 0"}},
      {"KeyAscii zeroed: nothing typed, no Change",
       [](FrmMuestra& f) {
         f.cambiaAscii = 'x';
         f.porAscii = 0;
       },
       [](FrmMuestra& f) { Pulsa(f, vbKeyX); },
       {"Form.KeyDown 88 0", "txtfields(0).KeyDown 88 0", "Form.KeyPress 120", "txtfields(0).KeyPress 120",
        "Form.KeyUp 88 0", "txtfields(0).KeyUp 88 0"}},
      {"Enter clicks the default button; the box sees no event of that key, not even coming up",
       nullptr,
       [](FrmMuestra& f) { Pulsa(f, vbKeyReturn); },
       {"CmdAceptar.Click"}},
      {"Esc clicks the cancel button, and the box sees nothing of it",
       nullptr,
       [](FrmMuestra& f) { Pulsa(f, vbKeyEscape); },
       {"CmdCancelar.Click"}},
      {"a Tab sent from KeyDown is queued until the handler returns",
       [](FrmMuestra& f) { f.tabEnAbajo = true; },
       [](FrmMuestra& f) { Pulsa(f, vbKeyDown); },
       {"Form.KeyDown 40 0", "txtfields(0).KeyDown 40 0", "after EnviaTab: 0", "txtfields(0).Validate",
        "txtfields(0).LostFocus", "txtfields(1).GotFocus", "Form.KeyUp 40 0", "txtfields(1).KeyUp 40 0"}},
      {"SetFocus runs the focus events inside the call",
       nullptr,
       [](FrmMuestra& f) {
         f.txtfields(3).SetFocus();
         f.traza << "returned";
       },
       {"txtfields(0).Validate", "txtfields(0).LostFocus", "txtfields(3).GotFocus", "returned"}},
  };
  for (const auto& c : casos) {
    f.traza.clear();
    f.cancelaValidate = false;
    f.consumeTeclaForm = 0;
    f.cambiaAscii = 0;
    f.tabEnAbajo = false;
    f.txtfields(0).SetText(QString());
    f.txtfields(0).SetFocus();
    f.traza.clear();
    if (c.prepara) c.prepara(f);
    c.accion(f);
    DoEvents();
    EXPECT_EQ(f.traza, c.traza) << c.nombre << "\n got: " << f.traza.join(" | ").toStdString();
  }
}

// The numeric keypad's decimal key writes the workstation's decimal separator, whichever mark the keyboard
// layout puts on it (the offscreen keyboard gives a point): a comma on a decimal-comma desktop.
TEST_F(Muestra, LaTeclaDecimalDelTecladoNumericoEscribeElSeparadorDelPuesto) {
  const Separadores antes = SeparadoresRegionales();
  for (const auto& [decimal, miles] : {std::pair{u',', u'.'}, std::pair{u'.', u','}}) {
    FijaSeparadoresRegionales(decimal, miles);
    TextBox& t = f.txtfields(1);
    int visto = 0;
    t.KeyPress = [&](int& k) { visto = k; };
    t.SetText(QString());
    t.SetFocus();
    Escribe(f, QStringLiteral("12"));
    Pulsa(f, vbKeyDecimal);
    EXPECT_EQ(visto, int(decimal)) << char(decimal);
    Pulsa(f, vbKeyNumpad5);
    EXPECT_EQ(t.Text(), QStringLiteral("12") + QChar(decimal) + QStringLiteral("5")) << char(decimal);
    t.KeyPress = nullptr;
  }
  FijaSeparadoresRegionales(antes.Decimal, antes.Miles);
}

TEST_F(Muestra, TeclasYRatonComoElToolkitClasico) {
  // A multi-line box on a form with a Default button: Enter is the button's, Ctrl+Enter breaks the line.
  f.TxtNotas->KeyDown = [&](int& k, int s) { f.traza << QStringLiteral("TxtNotas.KeyDown %1 %2").arg(k).arg(s); };
  f.TxtNotas->KeyUp = [&](int& k, int s) { f.traza << QStringLiteral("TxtNotas.KeyUp %1 %2").arg(k).arg(s); };
  f.TxtNotas->SetText(QStringLiteral("uno"));
  f.TxtNotas->SetFocus();
  f.TxtNotas->SetSelStart(3);
  f.traza.clear();
  Pulsa(f, vbKeyReturn);
  EXPECT_EQ(f.traza, QStringList{"CmdAceptar.Click"}) << f.traza.join(" | ").toStdString();
  EXPECT_EQ(f.TxtNotas->Text(), QStringLiteral("uno"));
  f.traza.clear();
  Pulsa(f, vbKeyReturn, vbCtrlMask);
  EXPECT_FALSE(f.traza.contains(QStringLiteral("CmdAceptar.Click"))) << f.traza.join(" | ").toStdString();
  EXPECT_TRUE(f.traza.contains(QStringLiteral("TxtNotas.KeyDown 13 2"))) << f.traza.join(" | ").toStdString();
  EXPECT_EQ(f.TxtNotas->Text().count(u'\n'), 1) << f.TxtNotas->Text().toStdString();
  EXPECT_TRUE(f.TxtNotas->Text().startsWith(QStringLiteral("uno")));
  // Without a Default button Enter breaks the line as before.
  f.CmdAceptar->SetDefault(false);
  Pulsa(f, vbKeyReturn);
  EXPECT_EQ(f.TxtNotas->Text().count(u'\n'), 2) << f.TxtNotas->Text().toStdString();
  f.CmdAceptar->SetDefault(true);

  // A double click: MouseDown, MouseUp, Click, DblClick, MouseUp (no second Click).
  TextBox& t = f.txtfields(1);
  t.MouseDown = [&](int b, int, float, float) { f.traza << QStringLiteral("MouseDown %1").arg(b); };
  t.MouseUp = [&](int b, int, float, float) { f.traza << QStringLiteral("MouseUp %1").arg(b); };
  t.SetFocus();
  f.traza.clear();
  DobleClick(t);
  EXPECT_EQ(f.traza,
            (QStringList{"MouseDown 1", "MouseUp 1", "txtfields(1).Click", "txtfields(1).DblClick", "MouseUp 1"}))
      << f.traza.join(" | ").toStdString();
  // The next single click is a plain click again.
  f.traza.clear();
  Click(t);
  EXPECT_EQ(f.traza, (QStringList{"MouseDown 1", "MouseUp 1", "txtfields(1).Click"}))
      << f.traza.join(" | ").toStdString();

  // The down arrow in a drop-down list: its key events (the form previews keys) around one change and one Click.
  ComboBox& cbo = *f.CboUnegocio;
  cbo.KeyDown = [&](int& k, int s) { f.traza << QStringLiteral("Cbo.KeyDown %1 %2").arg(k).arg(s); };
  cbo.KeyUp = [&](int& k, int s) { f.traza << QStringLiteral("Cbo.KeyUp %1 %2").arg(k).arg(s); };
  cbo.SetListIndex(0);
  cbo.SetFocus();
  f.traza.clear();
  Pulsa(f, vbKeyDown);
  EXPECT_EQ(cbo.ListIndex(), 1);
  EXPECT_EQ(f.traza, (QStringList{"Form.KeyDown 40 0", "Cbo.KeyDown 40 0", "CboUnegocio.Click", "Form.KeyUp 40 0",
                                  "Cbo.KeyUp 40 0"}))
      << f.traza.join(" | ").toStdString();
  f.traza.clear();
  Pulsa(f, vbKeyUp);
  EXPECT_EQ(cbo.ListIndex(), 0);
  EXPECT_EQ(f.traza, (QStringList{"Form.KeyDown 38 0", "Cbo.KeyDown 38 0", "CboUnegocio.Click", "Form.KeyUp 38 0",
                                  "Cbo.KeyUp 38 0"}))
      << f.traza.join(" | ").toStdString();
}

TEST_F(Muestra, TextoTecleadoYCaracterCambiado) {
  Escribe(f, QStringLiteral("12a"));
  EXPECT_EQ(f.txtfields(0).Text(), QStringLiteral("12a"));
  EXPECT_EQ(f.txtfields(0).SelStart(), 3);
  // A handler that turns "." into "," gets "," inserted.
  f.cambiaAscii = '.';
  f.porAscii = ',';
  Escribe(f, QStringLiteral("."));
  EXPECT_EQ(f.txtfields(0).Text(), QStringLiteral("12a,"));
  // MaxLength 10 stops typing, but text set by code is kept whole.
  Escribe(f, QStringLiteral("abcdefghij"));
  EXPECT_EQ(f.txtfields(0).Text(), QStringLiteral("12a,abcdef"));
  f.txtfields(0).SetText(QStringLiteral("Cliente 000123"));
  EXPECT_EQ(f.txtfields(0).Text(), QStringLiteral("Cliente 000123"));
  f.txtfields(0).SetSelStart(3);
  Escribe(f, QStringLiteral("x"));
  EXPECT_EQ(f.txtfields(0).Text(), QStringLiteral("Cliente 000123"));
  f.TxtNotas->SetMaxLength(3);
  f.TxtNotas->SetFocus();
  Escribe(f, QStringLiteral("abcd"));
  EXPECT_EQ(f.TxtNotas->Text(), QStringLiteral("abc"));
  f.txtfields(0).SetSelStart(1000);
  EXPECT_EQ(f.txtfields(0).SelStart(), f.txtfields(0).Text().size());
}

TEST_F(Muestra, OrdenDeTabulacionSaltaOcultosYDeshabilitados) {
  f.txtfields(1).SetVisible(false);
  f.txtfields(3).SetEnabled(false);
  Tabula(f);
  EXPECT_EQ(f.ActiveControl(), f.ChkProforma.get());
  // TabIndex assignment moves the control and shifts the others.
  const int antes = f.CboUnegocio->TabIndex();
  const int caja = f.txtfields(0).TabIndex();
  ASSERT_GT(antes, caja);
  f.CboUnegocio->SetTabIndex(0);
  EXPECT_EQ(f.CboUnegocio->TabIndex(), 0);
  EXPECT_EQ(f.txtfields(0).TabIndex(), caja + 1);
  EXPECT_EQ(f.SiguienteEnTabulacion(f.CboUnegocio.get(), true), &f.txtfields(0));
  std::set<int> valores;
  for (Control* c : f.Controls()) valores.insert(c->TabIndex());
  EXPECT_EQ(int(valores.size()), f.ControlsCount());
}

// ---------------------------------------------------------------------------------------------
// Values set by code

TEST_F(Muestra, ValoresPuestosPorCodigoLevantanEventos) {
  struct Caso {
    const char* nombre;
    std::function<void(FrmMuestra&)> accion;
    QStringList traza;
  };
  const std::vector<Caso> casos = {
      {"check box ticked", [](FrmMuestra& f) { f.ChkProforma->SetValue(1); }, {"ChkProforma.Click"}},
      {"check box set to the same value", [](FrmMuestra& f) { f.ChkProforma->SetValue(1); }, {}},
      {"check box greyed", [](FrmMuestra& f) { f.ChkProforma->SetValue(2); }, {"ChkProforma.Click"}},
      {"option pressed releases the other",
       [](FrmMuestra& f) {
         f.OptModo(1).SetValue(true);
         f.traza << QString::number(f.OptModo(0).Value());
       },
       {"OptModo(1).Click", "0"}},
      {"option already pressed", [](FrmMuestra& f) { f.OptModo(1).SetValue(true); }, {}},
      {"combo index", [](FrmMuestra& f) { f.CboUnegocio->SetListIndex(1); }, {"CboUnegocio.Click"}},
      {"combo same index", [](FrmMuestra& f) { f.CboUnegocio->SetListIndex(1); }, {}},
      {"list index", [](FrmMuestra& f) { f.LstItems->SetListIndex(2); }, {"LstItems.Click"}},
      {"text changed", [](FrmMuestra& f) { f.txtfields(1).SetText(QStringLiteral("abc")); }, {"txtfields(1).Change"}},
      {"same text again", [](FrmMuestra& f) { f.txtfields(1).SetText(QStringLiteral("abc")); }, {}},
      {"tab changed", [](FrmMuestra& f) { f.SSTab1->SetTab(1); }, {"SSTab1.Click 0"}},
      {"grid cell",
       [](FrmMuestra& f) { f.MSFlexGrid1->SetRow(3); },
       {"MSFlexGrid1.LeaveCell 1,0", "MSFlexGrid1.EnterCell 3,0", "MSFlexGrid1.RowColChange"}},
      {"grid same cell", [](FrmMuestra& f) { f.MSFlexGrid1->SetRow(3); }, {}},
      {"list item ticked by code",
       [](FrmMuestra& f) { f.LvwPendientes->ListItems(QStringLiteral("K1")).SetChecked(true); },
       {}},
      {"tree node ticked by code", [](FrmMuestra& f) { f.TvwArbol->Nodes(QStringLiteral("A1")).SetChecked(true); }, {}},
  };
  f.LvwPendientes->ListItemsAdd(-1, QStringLiteral("K1"), QStringLiteral("FC 0001-00000001"));
  f.TvwArbol->NodesAdd(QString(), tvwLast, QStringLiteral("A"), QStringLiteral("Consulta..."));
  f.TvwArbol->NodesAdd(QStringLiteral("A"), tvwChild, QStringLiteral("A1"), QStringLiteral("Rubro 1"));
  f.traza.clear();
  for (const auto& c : casos) {
    f.traza.clear();
    c.accion(f);
    EXPECT_EQ(f.traza, c.traza) << c.nombre << "\n got: " << f.traza.join(" | ").toStdString();
  }
  EXPECT_TRUE(f.LvwPendientes->ListItems(1).Checked());
  EXPECT_EQ(NumeroDeError([&] { f.ChkProforma->SetValue(3); }), 380);
  EXPECT_EQ(NumeroDeError([&] { f.CboUnegocio->SetListIndex(3); }), 380);
}

TEST_F(Muestra, ClicksDelOperadorEnCasillasYListas) {
  Click(*f.ChkProforma);
  EXPECT_EQ(f.ChkProforma->Value(), 1);
  Click(*f.ChkProforma);
  EXPECT_EQ(f.ChkProforma->Value(), 0);
  EXPECT_EQ(f.traza.count(QStringLiteral("ChkProforma.Click")), 2);
  Click(f.OptModo(1));
  EXPECT_TRUE(f.OptModo(1).Value());
  EXPECT_FALSE(f.OptModo(0).Value());
  // Arrow keys move the pressed state among the options, each move a Click.
  f.traza.clear();
  Pulsa(f, vbKeyUp);
  EXPECT_TRUE(f.OptModo(0).Value());
  EXPECT_EQ(f.ActiveControl(), &f.OptModo(0));
  EXPECT_TRUE(f.traza.contains(QStringLiteral("OptModo(0).Click")));
  // An operator's tick raises ItemCheck once; the item knows it is ticked.
  ListItem& it = f.LvwPendientes->ListItemsAdd(-1, QStringLiteral("K7"), QStringLiteral("FC 0001-00000007"));
  it.SetSubItems(1, QStringLiteral("1.500,00"));
  ClickItem(*f.LvwPendientes, 1);
  ASSERT_EQ(f.ActiveControl(), f.LvwPendientes.get());
  f.traza.clear();
  Pulsa(f, vbKeySpace);
  EXPECT_EQ(f.traza.count(QStringLiteral("LvwPendientes.ItemCheck K7")), 1) << f.traza.join(" | ").toStdString();
  EXPECT_TRUE(it.Checked());
  EXPECT_EQ(f.LvwPendientes->SelectedItem(), &it);
}

// ---------------------------------------------------------------------------------------------
// Grid

TEST_F(Muestra, GrillaClicCeldasYGeometria) {
  MSFlexGrid& g = *f.MSFlexGrid1;
  g.SetTextMatrix(2, 1, QStringLiteral("0001-00000002"));
  f.traza.clear();
  // A click from outside: the grid's GotFocus comes before LeaveCell.
  ClickCelda(g, 2, 1);
  EXPECT_EQ(f.traza, (QStringList{"txtfields(0).Validate", "txtfields(0).LostFocus", "MSFlexGrid1.GotFocus",
                                  "MSFlexGrid1.LeaveCell 1,0", "MSFlexGrid1.EnterCell 2,1", "MSFlexGrid1.RowColChange",
                                  "MSFlexGrid1.Click"}))
      << f.traza.join(" | ").toStdString();
  EXPECT_EQ(g.Text(), QStringLiteral("0001-00000002"));
  EXPECT_DOUBLE_EQ(g.CellLeft(), 900);
  EXPECT_DOUBLE_EQ(g.CellTop(), 480);
  EXPECT_DOUBLE_EQ(g.CellWidth(), 1800);
  // Arrow keys move the cell; the hidden column is skipped.
  g.SetColWidth(2, 0);
  f.traza.clear();
  Pulsa(f, vbKeyRight);
  EXPECT_EQ(g.Col(), 3);
  EXPECT_EQ(g.ColWidth(2), 0);
  EXPECT_EQ(g.TextMatrix(0, 2), QStringLiteral("Importe"));  // a hidden column keeps its caption
  Pulsa(f, vbKeyDown);
  EXPECT_EQ(g.Row(), 3);
  // TopRow + 1 scrolls one row: the current cell moves up by one row height.
  const double antes = g.CellTop();
  g.SetTopRow(g.TopRow() + 1);
  EXPECT_DOUBLE_EQ(g.CellTop(), antes - g.RowHeight(1));
  EXPECT_EQ(NumeroDeError([&] { g.TextMatrix(12, 0); }), 5);
  EXPECT_EQ(NumeroDeError([&] { g.SetRow(-1); }), 5);
}

TEST_F(Muestra, GrillaFilas) {
  MSFlexGrid& g = *f.MSFlexGrid1;
  g.SetRows(2);
  EXPECT_EQ(NumeroDeError([&] { g.RemoveItem(1); }), 5);  // the last non-fixed row stays
  g.AddItem(QStringLiteral("FC\t0001-00000009\t10,00\t5,00"));
  EXPECT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.TextMatrix(2, 3), QStringLiteral("5,00"));
  g.AddItem(QString(), 1);
  EXPECT_EQ(g.TextMatrix(1, 0), QString());
  EXPECT_EQ(g.TextMatrix(3, 1), QStringLiteral("0001-00000009"));
  g.RemoveItem(1);
  EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("0001-00000009"));
  g.SetRow(2);
  g.SetCellBackColor(vbRed);
  g.SetCellForeColor(vbWhite);
  EXPECT_EQ(g.CellBackColor(), vbRed);
  g.Clear();
  EXPECT_EQ(g.TextMatrix(2, 1), QString());
  EXPECT_EQ(g.TextMatrix(0, 0), QString());
}

// ---------------------------------------------------------------------------------------------
// Lists and trees

TEST_F(Muestra, ListViewClavesUnicasYSubitems) {
  ListView& lv = *f.LvwPendientes;
  lv.ListItemsAdd(-1, QStringLiteral("FC1"), QStringLiteral("FC 1"));
  EXPECT_EQ(NumeroDeError([&] { lv.ListItemsAdd(-1, QStringLiteral("fc1"), QStringLiteral("otra")); }), 35602);
  EXPECT_EQ(NumeroDeError([&] { lv.ListItems(QStringLiteral("NO")); }), 35601);
  ListItem& b = lv.ListItemsAdd(-1, QStringLiteral("FC2"), QStringLiteral("FC 2"));
  b.SetSubItems(1, QStringLiteral("250,00"));
  b.SetSubItems(2, QStringLiteral("31/12/2026"));
  EXPECT_EQ(NumeroDeError([&] { b.SetSubItems(3, QStringLiteral("x")); }), 35600);
  EXPECT_EQ(lv.Vista()->topLevelItem(1)->text(2), QStringLiteral("31/12/2026"));
  EXPECT_EQ(lv.ListItems(1).SubItems(1), QString());
  // While sorted, added items take their place.
  lv.SetSortKey(0);
  lv.SetSortOrder(lvwDescending);
  lv.SetSorted(true);
  lv.ListItemsAdd(-1, QStringLiteral("FC3"), QStringLiteral("FC 3"));
  EXPECT_EQ(lv.ListItems(1).Key(), QStringLiteral("FC3"));
  EXPECT_EQ(lv.ListItems(3).Key(), QStringLiteral("FC1"));
  EXPECT_EQ(lv.ColumnHeaders(2).Alignment, lvwColumnRight);
  EXPECT_DOUBLE_EQ(lv.ColumnHeaders(1).Width, 2200);
  // What the operator does to the columns is read back: width in twips, display position.
  lv.Vista()->header()->resizeSection(0, 100);
  EXPECT_DOUBLE_EQ(lv.ColumnHeaders(1).Width, 1500);
  lv.Vista()->header()->moveSection(2, 0);
  EXPECT_EQ(lv.ColumnHeaders(3).Position, 1);
  EXPECT_EQ(lv.ColumnHeaders(1).Position, 2);
}

// What the view shows of a row is what its item says, after every change and with the view told of it: texts,
// colours (a sub-item's own first), weight, tooltips and each column's alignment, for a row added whole and for one
// added and then filled.
TEST_F(Muestra, ListViewCadaFilaMuestraLoQueDiceSuElemento) {
  ListView& lv = *f.LvwPendientes;
  QAbstractItemModel& m = *lv.Vista()->model();
  ListItem& a = lv.ListItemsAddFila(QStringLiteral("FC 1"), {QStringLiteral("250,00"), QStringLiteral("31/12/26")},
                                    false, 0x0000FF, QStringLiteral("A"));
  ListItem& b = lv.ListItemsAdd(-1, QStringLiteral("B"), QStringLiteral("FC 2"));
  b.SetSubItems(1, QStringLiteral("10,00"));
  int avisos = 0;
  QObject::connect(&m, &QAbstractItemModel::dataChanged, [&] { ++avisos; });
  a.SetToolTipText(QStringLiteral("vence pronto"));
  a.ListSubItems(2).ForeColor = 0x00FF00;
  a.ListSubItems(2).Bold = true;
  a.SetText(QStringLiteral("FC 9"));
  b.SetForeColor(0x00FFFF);
  b.SetBold(true);
  EXPECT_GE(avisos, 4);
  const auto texto = [&](int fila, int col) { return m.index(fila, col).data(Qt::DisplayRole).toString(); };
  const auto color = [&](int fila, int col) {
    const QVariant v = m.index(fila, col).data(Qt::ForegroundRole);
    return v.isValid() ? v.value<QBrush>().color() : QColor();
  };
  const auto negrita = [&](int fila, int col) {
    const QVariant v = m.index(fila, col).data(Qt::FontRole);
    return v.isValid() && v.value<QFont>().bold();
  };
  struct Caso {
    int fila, col;
    QString texto;
    QColor color;
    bool negrita;
    QString aviso;
  } casos[] = {
      {0, 0, QStringLiteral("FC 9"), ColorQt(0x0000FF), false, QStringLiteral("vence pronto")},
      {0, 1, QStringLiteral("250,00"), ColorQt(0x0000FF), false, QStringLiteral("vence pronto")},
      {0, 2, QStringLiteral("31/12/26"), ColorQt(0x00FF00), true, QStringLiteral("vence pronto")},
      {1, 0, QStringLiteral("FC 2"), ColorQt(0x00FFFF), true, QString()},
      {1, 1, QStringLiteral("10,00"), ColorQt(0x00FFFF), true, QString()},
      {1, 2, QString(), ColorQt(0x00FFFF), true, QString()},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(QStringLiteral("fila %1 columna %2").arg(k.fila).arg(k.col).toStdString());
    EXPECT_EQ(texto(k.fila, k.col), k.texto);
    EXPECT_EQ(color(k.fila, k.col), k.color);
    EXPECT_EQ(negrita(k.fila, k.col), k.negrita);
    EXPECT_EQ(m.index(k.fila, k.col).data(Qt::ToolTipRole).toString(), k.aviso);
    // The amounts' column is right-aligned by its heading; the others keep the view's alignment.
    const QVariant alineacion = m.index(k.fila, k.col).data(Qt::TextAlignmentRole);
    if (lv.ColumnHeaders(k.col + 1).Alignment == lvwColumnRight)
      EXPECT_EQ(alineacion.toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    else
      EXPECT_FALSE(alineacion.isValid());
  }
  // Back to the view's colour and weight: the row shows the defaults again.
  b.SetForeColor(vbWindowText);
  b.SetBold(false);
  EXPECT_FALSE(m.index(1, 1).data(Qt::ForegroundRole).isValid());
  EXPECT_FALSE(negrita(1, 1));
}

// A sorted list filled row by row ends in the order sorting it afterwards gives: equal keys (letter case aside) in
// the order they came, both directions, on a column that is not the first.
TEST_F(Muestra, ListViewOrdenadaAlLlenarseQuedaComoAlOrdenarla) {
  ListView& lv = *f.LvwPendientes;
  const QStringList montos{"20", "100", "b", "A", "a", "20", "B", "", "100", "c"};
  const auto orden = [&](bool ordenadaAlLlenar, int sentido) {
    lv.ListItemsClear();
    lv.SetSorted(false);
    lv.SetSortKey(1);
    lv.SetSortOrder(sentido);
    if (ordenadaAlLlenar) lv.SetSorted(true);
    for (int i = 0; i < montos.size(); ++i)
      lv.ListItemsAddFila(QStringLiteral("FC"), {montos[i]}, false, vbWindowText, QStringLiteral("K%1").arg(i));
    if (!ordenadaAlLlenar) lv.SetSorted(true);
    QStringList claves;
    for (int i = 1; i <= lv.ListItemsCount(); ++i) claves << lv.ListItems(i).Key();
    return claves;
  };
  for (const int sentido : {int(lvwAscending), int(lvwDescending)}) {
    SCOPED_TRACE(sentido);
    const QStringList esperado = orden(false, sentido);
    EXPECT_EQ(orden(true, sentido), esperado);
    EXPECT_EQ(esperado.size(), montos.size());
  }
}

TEST_F(Muestra, ListViewEnsanchaLasColumnasAlTextoDeTodasSusFilas) {
  ListView& lv = *f.LvwPendientes;
  QTreeWidget* t = lv.Vista();
  const auto necesita = [&](int fila, int col) {
    return t->sizeHintForIndex(t->indexFromItem(t->topLevelItem(fila), col)).width();
  };
  // A long list whose widest balance lies far below the rows in view (past the thousand rows the view would
  // measure by itself), and a bold last row with the longest date.
  for (int i = 1; i <= 3000; ++i)
    lv.ListItemsAddFila(
        QStringLiteral("FC %1").arg(i),
        {i == 2500 ? QStringLiteral("1234567890123456789012.00") : QStringLiteral("1.00"), QStringLiteral("31/12/26")},
        false, vbWindowText, QStringLiteral("K%1").arg(i));
  lv.ListItemsAddFila(QStringLiteral("ND 1"), {QStringLiteral("2.00"), QStringLiteral("31/12/2026 12:00")}, true);
  DoEvents();
  const int codigos = t->columnWidth(0);
  lv.EnsanchaColumnasAlTexto();
  EXPECT_GE(t->columnWidth(1), necesita(2499, 1));
  EXPECT_GT(t->columnWidth(1), TwipsAPixeles(1500));
  EXPECT_GE(t->columnWidth(2), necesita(3000, 2));
  EXPECT_EQ(t->columnWidth(0), codigos);  // the codes fit its designed width: a column never narrows
  EXPECT_DOUBLE_EQ(lv.ColumnHeaders(2).Width, PixelesATwips(t->columnWidth(1)));
  // A short list gets exactly what the view itself asks for its rows and caption.
  lv.ListItemsClear();
  lv.ListItemsAddFila(QStringLiteral("FC 1"),
                      {QStringLiteral("999999999999999999999999999999999.99"), QStringLiteral("1/1/26")});
  lv.EnsanchaColumnasAlTexto();
  EXPECT_EQ(t->columnWidth(1),
            std::max(t->header()->sectionSizeHint(1), static_cast<QAbstractItemView*>(t)->sizeHintForColumn(1)));
}

TEST_F(Muestra, TreeViewNodos) {
  TreeView& t = *f.TvwArbol;
  t.NodesAdd(QString(), tvwLast, QStringLiteral("A"), QStringLiteral("Consulta..."));
  t.NodesAdd(QStringLiteral("A"), tvwChild, QStringLiteral("A1"), QStringLiteral("Uno"));
  t.NodesAdd(QStringLiteral("A"), tvwChild, QStringLiteral("A2"), QStringLiteral("Dos"));
  EXPECT_EQ(
      NumeroDeError([&] { t.NodesAdd(QStringLiteral("A"), tvwChild, QStringLiteral("A1"), QStringLiteral("x")); }),
      35602);
  EXPECT_EQ(
      NumeroDeError([&] { t.NodesAdd(QStringLiteral("B"), tvwChild, QStringLiteral("B1"), QStringLiteral("x")); }),
      35601);
  Node& a = t.Nodes(QStringLiteral("A"));
  EXPECT_EQ(a.Children(), 2);
  EXPECT_EQ(a.Child()->Key(), QStringLiteral("A1"));
  EXPECT_EQ(a.Child()->Next()->Key(), QStringLiteral("A2"));
  EXPECT_EQ(a.Child()->Next()->Next(), nullptr);
  EXPECT_EQ(t.Nodes(QStringLiteral("A2")).Parent(), &a);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

namespace {
class FrmHijo : public Form {
public:
  FrmHijo()
      : Form(QStringLiteral("FrmHijo"),
             {{"Form", "FrmHijo", -1, "", 0, 0, 4800, 2400, "Hijo", {{"BorderStyle", "3"}}},
              {"TextBox", "TxtValor", -1, "", 120, 120, 2000, 315, ""},
              {"CommandButton", "CmdAceptar", -1, "", 120, 600, 1200, 375, "Aceptar", {{"Default", "True"}}},
              {"CommandButton", "CmdNieto", -1, "", 1500, 600, 1200, 375, "Nieto"}}) {}
  Ctl<TextBox> TxtValor{this, "TxtValor"};
  Ctl<CommandButton> CmdAceptar{this, "CmdAceptar"};
  Ctl<CommandButton> CmdNieto{this, "CmdNieto"};
  QString Resultado;  // a public variable: survives an unload
  QStringList traza;
  int cancelaCierre = 0;
  std::function<void()> alActivar;

protected:
  void EnlazaEventos() override {
    CmdAceptar->Click.Conecta(this, &FrmHijo::CmdAceptar_Click);
    TxtValor->GotFocus = [this] { traza << "TxtValor.GotFocus"; };
    CmdNieto->Click = [this] {
      FrmHijo nieto;
      nieto.SetCaption(QStringLiteral("Nieto"));
      nieto.Show(vbModal, this);
      traza << "nieto: " + nieto.Resultado;
      nieto.Destruye();
    };
  }
  void CmdAceptar_Click() {
    Resultado = TxtValor->Text();
    Hide();
  }
  void Form_Load() override { traza << "Load"; }
  void Form_Resize() override { traza << "Resize"; }
  void Form_Activate() override {
    traza << "Activate";
    if (alActivar) alActivar();
  }
  void Form_QueryUnload(int& Cancel, int UnloadMode) override {
    traza << QStringLiteral("QueryUnload %1").arg(UnloadMode);
    Cancel = cancelaCierre;
  }
  void Form_Unload(int&) override { traza << "Unload"; }
};
}  // namespace

// The program is at rest only back in its main loop: a handler that lets events through, by DoEvents or as a query
// does while it yields to the screen, is still at work.
TEST(Ciclo, EnReposoSoloFueraDeLosManejadores) {
  Evento<> clic;
  std::vector<bool> visto;
  clic = [&] {
    QCoreApplication::processEvents();
    visto.push_back(EnReposo());
    DoEvents();
    visto.push_back(EnReposo());
  };
  QTimer::singleShot(0, [&] {
    visto.push_back(EnReposo());
    clic();
    QTimer::singleShot(0, [&] {
      visto.push_back(EnReposo());
      End();
    });
  });
  BuclePrincipal();
  EXPECT_EQ(visto, (std::vector<bool>{true, false, false, true}));
  EXPECT_FALSE(EnReposo());
}

TEST(Ciclo, ModalAnidadoDevuelveSuRespuesta) {
  GuionesModales guiones;
  guiones.Al("FrmHijo", [](Form& f) {
    Escribe(f, QStringLiteral("42"));
    // Inside the first dialog, open a second one and answer it too.
    Click(*static_cast<FrmHijo&>(f).CmdNieto);
    // The focus is on the button just clicked: Enter would click it again, so accept with the mouse.
    Click(*static_cast<FrmHijo&>(f).CmdAceptar);
  });
  guiones.Al("FrmHijo", [](Form& f) {
    Escribe(f, QStringLiteral("7"));
    Pulsa(f, vbKeyReturn);
  });
  FrmHijo hijo;
  hijo.Show(vbModal);
  EXPECT_EQ(guiones.Ejecutados(), 2);
  EXPECT_EQ(hijo.Resultado, QStringLiteral("42"));
  EXPECT_TRUE(hijo.traza.contains(QStringLiteral("nieto: 7"))) << hijo.traza.join(" | ").toStdString();
  // Show returned on Hide: the form is still loaded, its controls readable.
  EXPECT_TRUE(hijo.Cargado());
  EXPECT_FALSE(hijo.Visible());
  EXPECT_EQ(hijo.TxtValor->Text(), QStringLiteral("42"));
  EXPECT_EQ(hijo.traza.mid(0, 4), (QStringList{"Load", "Resize", "Activate", "TxtValor.GotFocus"}));
  // Back from the inner dialog, the outer one was activated again.
  EXPECT_EQ(hijo.traza.count(QStringLiteral("Activate")), 2) << hijo.traza.join(" | ").toStdString();
  hijo.Destruye();
}

TEST(Ciclo, CargaAlTocarUnControlYDescargaConservaVariables) {
  FrmHijo f;
  EXPECT_FALSE(f.Cargado());
  f.Resultado = QStringLiteral("antes");  // a variable: does not load
  EXPECT_FALSE(f.Cargado());
  f.TxtValor->SetText(QStringLiteral("x"));  // a control: loads, Load runs before the access completes
  EXPECT_TRUE(f.Cargado());
  EXPECT_EQ(f.traza, QStringList{"Load"});
  EXPECT_FALSE(f.Visible());
  auto cargados = Forms();
  EXPECT_EQ(std::count(cargados.begin(), cargados.end(), &f), 1);
  // QueryUnload can keep it loaded.
  f.cancelaCierre = 1;
  EXPECT_FALSE(f.Unload());
  EXPECT_TRUE(f.Cargado());
  f.cancelaCierre = 0;
  EXPECT_TRUE(f.Unload());
  EXPECT_FALSE(f.Cargado());
  EXPECT_EQ(f.Resultado, QStringLiteral("antes"));
  cargados = Forms();
  EXPECT_EQ(std::count(cargados.begin(), cargados.end(), &f), 0);
  // The next reference loads it again: Load runs again and the controls are new.
  f.traza.clear();
  EXPECT_EQ(f.TxtValor->Text(), QString());
  EXPECT_EQ(f.traza, QStringList{"Load"});
  f.Destruye();
}

TEST(Ciclo, CierreDeVentanaDescargaYSetFocusAntesDeMostrar) {
  FrmHijo f;
  f.Load();
  EXPECT_EQ(NumeroDeError([&] { f.TxtValor->SetFocus(); }), 5);  // not visible yet
  f.Show();
  EXPECT_EQ(NumeroDeError([&] { f.CmdAceptar->SetFocus(); }), 0);
  f.traza.clear();
  CierraVentana(f);
  EXPECT_EQ(f.traza, (QStringList{"QueryUnload 0", "Unload"}));
  EXPECT_FALSE(f.Cargado());
}

TEST(Ciclo, DescargaDentroDeSuPropioActivate) {
  FrmHijo f;
  f.alActivar = [&f] { f.Unload(); };
  f.Show(vbModal);
  EXPECT_FALSE(f.Cargado());
  EXPECT_EQ(f.traza.count(QStringLiteral("Unload")), 1);
  DoEvents();
}

TEST(Ciclo, LeerElManejadorCargaSinMostrarYEndCierraSinManejadores) {
  FrmHijo a, b;
  EXPECT_NE(a.hWnd(), quintptr(0));
  EXPECT_TRUE(a.Cargado());
  EXPECT_FALSE(a.Visible());
  b.Show();
  a.traza.clear();
  b.traza.clear();
  End();
  EXPECT_FALSE(a.Cargado());
  EXPECT_FALSE(b.Cargado());
  EXPECT_TRUE(a.traza.isEmpty());
  EXPECT_TRUE(b.traza.isEmpty());
  DoEvents();
}

TEST(Ciclo, AvisoQueSeMuestraSinActivarse) {
  FrmMuestra otro;
  otro.Show();
  FrmHijo aviso;
  aviso.SetOpacidad(220.0 / 255);
  aviso.SetSiempreVisible(true);
  aviso.MuestraSinActivar();
  EXPECT_TRUE(aviso.Visible());
  EXPECT_FALSE(aviso.traza.contains(QStringLiteral("Activate")));
  EXPECT_EQ(FormularioActivo(), &otro);
  EXPECT_NEAR(aviso.Ventana()->windowOpacity(), 220.0 / 255, 0.01);
  aviso.Destruye();
  otro.Destruye();
}

TEST(Ciclo, ElDuenioSeDescargaAntesQueSuDialogo) {
  FrmHijo duenio, dialogo;
  duenio.Show();
  dialogo.Show(vbModeless, &duenio);
  dialogo.traza.clear();
  EXPECT_TRUE(duenio.Unload());
  DoEvents();
  // The owned form closes with its owner and is told why; it can be loaded again on its own.
  EXPECT_FALSE(dialogo.Cargado());
  EXPECT_EQ(dialogo.traza, (QStringList{"QueryUnload 5", "Unload"}));
  dialogo.TxtValor->SetText(QStringLiteral("otra vez"));
  EXPECT_EQ(dialogo.TxtValor->Text(), QStringLiteral("otra vez"));
  dialogo.Destruye();
  DoEvents();
}

TEST(Ciclo, InstanciaPorDefectoYLiberacion) {
  FrmHijo& a = Instancia<FrmHijo>();
  a.Resultado = QStringLiteral("viejo");
  a.Load();
  Libera<FrmHijo>();
  FrmHijo& b = Instancia<FrmHijo>();
  EXPECT_EQ(b.Resultado, QString());
  EXPECT_FALSE(b.Cargado());
  Libera<FrmHijo>();
  DoEvents();
}

TEST(Ciclo, ModalSinGuionFallaYSeCierra) {
  // The script guard hides a modal form nobody expected, so a test cannot hang on it.
  ::testing::TestPartResultArray fallos;
  {
    ::testing::ScopedFakeTestPartResultReporter r(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &fallos);
    GuionesModales guiones;
    FrmHijo f;
    f.Show(vbModal);
    EXPECT_FALSE(f.Visible());
    f.Destruye();
  }
  ASSERT_EQ(fallos.size(), 1);
  EXPECT_NE(std::string(fallos.GetTestPartResult(0).message()).find("unexpected modal form FrmHijo"),
            std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Boxes, dialogs, menus, timers

TEST_F(Muestra, CajasGuionadasRegistranYResponden) {
  OperadorDePrueba op;
  op->Responde(vbNo);
  f.CmdAceptar->Click = [&] {
    f.traza << QString::number(MsgBox(QStringLiteral("¿Grabar el recibo?"), vbYesNo + vbQuestion + vbDefaultButton2));
  };
  Pulsa(f, vbKeyReturn);
  EXPECT_TRUE(f.traza.contains(QString::number(vbNo))) << f.traza.join(" | ").toStdString();
  ASSERT_EQ(op->Cajas().size(), size_t(1));
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("¿Grabar el recibo?"));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Carga de Percibos"));
  EXPECT_EQ(op->Cajas()[0].botones, vbYesNo + vbQuestion + vbDefaultButton2);
}

TEST_F(Muestra, DialogoDeArchivosPorElOperador) {
  OperadorDePrueba op;
  op->EligeArchivo(QStringLiteral("/tmp/datos/cobranzas.txt")).EligeArchivo(QString());
  f.Cd->ShowOpen();
  EXPECT_EQ(f.Cd->FileName, QStringLiteral("/tmp/datos/cobranzas.txt"));
  EXPECT_EQ(f.Cd->FileTitle, QStringLiteral("cobranzas.txt"));
  EXPECT_EQ(NumeroDeError([&] { f.Cd->ShowSave(); }), 32755);  // CancelError
  f.Cd->CancelError = false;
  op->EligeArchivo(QString());
  f.Cd->ShowOpen();
  EXPECT_EQ(f.Cd->FileName, QString());
}

TEST_F(Muestra, MenuEmergenteEjecutaElClickAntesDeVolver) {
  EleccionesMenu menus;
  menus.Elige(QStringLiteral("MnuItem"), 2);
  f.MnuItem(0).SetVisible(false);
  f.PopupMenu(*f.MnuEmergente);
  EXPECT_EQ(f.eleccionMenu, QStringLiteral("QUITAR"));
  ASSERT_EQ(menus.Mostrados().size(), size_t(1));
  EXPECT_EQ(menus.Mostrados()[0], (QStringList{"-", "Quitar"}));
}

TEST_F(Muestra, MenuEmergenteRealDeQt) {
  // The entry chosen in the real menu runs its Click before PopupMenu returns; separators stay.
  QStringList vistos;
  auto* t = new QTimer;
  t->setInterval(10);
  QObject::connect(t, &QTimer::timeout, [t, &vistos] {
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!m) return;
    t->stop();
    t->deleteLater();
    for (QAction* a : m->actions()) vistos << (a->isSeparator() ? QStringLiteral("-") : a->text());
    for (QAction* a : m->actions())
      if (a->text() == QLatin1String("Quitar")) m->setActiveAction(a);
    QTest::keyClick(m, Qt::Key_Return);
  });
  t->start();
  f.PopupMenu(*f.MnuEmergente);
  EXPECT_EQ(vistos, (QStringList{"Ver comprobante", "-", "Quitar"}));
  EXPECT_EQ(f.eleccionMenu, QStringLiteral("QUITAR"));
}

TEST_F(Muestra, TemporizadorReal) {
  f.Timer1->SetInterval(10);
  EXPECT_TRUE(EsperaHasta([&] { return f.traza.count(QStringLiteral("Timer1.Timer")) >= 2; }));
  f.Timer1->SetEnabled(false);
  DoEvents();
  const auto n = f.traza.count(QStringLiteral("Timer1.Timer"));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(f.traza.count(QStringLiteral("Timer1.Timer")), n);
}

TEST_F(Muestra, BarraDeEstadoPorIndiceYClave) {
  StatusBar& s = *f.StatB;
  EXPECT_EQ(s.PanelsCount(), 3);
  s.Panels(QStringLiteral("usuario")).Text = QStringLiteral("ADMIN");
  EXPECT_EQ(s.Panels(2).Text, QStringLiteral("ADMIN"));
  EXPECT_EQ(NumeroDeError([&] { s.Panels(4); }), 35600);
  EXPECT_EQ(NumeroDeError([&] { s.Panels(QStringLiteral("SERVER")); }), 35601);
  EXPECT_EQ(NumeroDeError([&] { f.Pbar->SetValue(201); }), 380);
}

TEST_F(Muestra, BarraDeEstadoAbajoAlRedimensionar) {
  f.Move(f.Left(), f.Top(), 12000, 6000);
  EXPECT_DOUBLE_EQ(f.StatB->Width(), f.ScaleWidth());
  EXPECT_DOUBLE_EQ(f.StatB->Top() + f.StatB->Height(), f.ScaleHeight());
  EXPECT_EQ(f.traza.count(QStringLiteral("Form.Resize")), 1);
}

TEST_F(Muestra, RatonConBotonYPosicionEnTwips) {
  TextBox& t = f.txtfields(1);
  QStringList eventos;
  t.MouseDown = [&](int b, int s, float x, float y) {
    eventos << QStringLiteral("down %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y);
  };
  t.MouseUp = [&](int b, int, float, float) { eventos << QStringLiteral("up %1").arg(b); };
  ClickEn(t, QPoint(10, 4), Qt::RightButton);
  EXPECT_EQ(eventos, (QStringList{"down 2 0 150 60", "up 2"}));
  EXPECT_EQ(f.ActiveControl(), &t);  // a right click takes the focus too
  // Text measured in the form's font: more characters are wider.
  EXPECT_LT(f.TextWidth(QStringLiteral("XXXXX")), f.TextWidth(QStringLiteral("XXXXXXXX")));
  EXPECT_GT(f.TextHeight(QStringLiteral("a\r\nb")), f.TextHeight(QStringLiteral("a")));
}

TEST(Entorno, Portapapeles) {
  Clipboard().Clear();
  Clipboard().SetText(QStringLiteral("Recibo 0001-00000012"));
  EXPECT_EQ(Clipboard().GetText(), QStringLiteral("Recibo 0001-00000012"));
  EXPECT_EQ(NumeroDeError([] { Clipboard().GetData(); }), 380);
  Picture p;
  p.Imagen = QImage(8, 4, QImage::Format_RGB32);
  p.Imagen.fill(Qt::blue);
  Clipboard().SetData(p);
  EXPECT_EQ(Clipboard().GetData().Imagen.size(), QSize(8, 4));
  EXPECT_NEAR(Clipboard().GetData().Width(), TwipsAHimetric(8 * 15), 0.01);
}

TEST(Entorno, ImpresorasYCursorDeEspera) {
  Printers().Fija({{"PDF", "cups-pdf:/", ""}, {"Ticket", "/dev/usb/lp0", ""}}, QStringLiteral("Ticket"));
  EXPECT_EQ(Printers().Count(), 2);
  EXPECT_EQ(Printers().Item(1).DeviceName, QStringLiteral("Ticket"));
  EXPECT_EQ(NumeroDeError([] { Printers().Item(2); }), 9);
  Printers().Libera();
  try {
    CursorEspera espera;
    EXPECT_EQ(Screen().MousePointer(), vbHourglass);
    throw std::runtime_error("fallo");
  } catch (const std::exception&) {
  }
  EXPECT_EQ(Screen().MousePointer(), vbDefault);
  EXPECT_FALSE(QGuiApplication::overrideCursor());
  EXPECT_DOUBLE_EQ(Screen().TwipsPerPixelX(), 15);
  EXPECT_TRUE(App().Path().endsWith(QDir::separator()));
  EXPECT_EQ(App().Title(), QStringLiteral("Carga de Percibos"));
}

// ---------------------------------------------------------------------------------------------
// What the operator sees

TEST_F(Muestra, CapturaMuestraLosControles) {
  f.txtfields(0).SetText(QStringLiteral("Cliente 0001"));
  f.LvwPendientes->ListItemsAdd(-1, QStringLiteral("A"), QStringLiteral("FC 0001-00000001"))
      .SetSubItems(1, QStringLiteral("1.210,00"));
  f.MSFlexGrid1->SetTextMatrix(1, 0, QStringLiteral("FC"));
  f.MSFlexGrid1->SetTextMatrix(1, 1, QStringLiteral("0001-00000001"));
  f.MSFlexGrid1->SetTextMatrix(1, 2, QStringLiteral("1.210,00"));
  f.MSFlexGrid1->SetRow(1);
  f.MSFlexGrid1->SetCol(3);
  f.MSFlexGrid1->SetCellFontName(QStringLiteral("Wingdings"));
  f.MSFlexGrid1->SetText(QString(QChar(254)));
  f.StatB->Panels(1).Text = QStringLiteral("TOTAL: 1.210,00");
  f.StatB->Refresca();
  f.PicDibujo->Line(600, 120, 2200, 900, vbRed, true, true);
  const QString ruta = Captura(f, QStringLiteral("muestra"));
  QImage img(ruta);
  ASSERT_FALSE(img.isNull()) << ruta.toStdString();
  EXPECT_EQ(img.width(), TwipsAPixeles(f.ScaleWidth()));
  EXPECT_GT(ProporcionNoUniforme(img), 0.15);
  // The drawn red box is there, inside the picture box.
  const QPoint enCaja = f.PicDibujo->Widget()->mapTo(f.Ventana(), QPoint(TwipsAPixeles(1400), TwipsAPixeles(500)));
  EXPECT_EQ(img.pixelColor(enCaja), QColor(255, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// User controls

namespace {
// Two boxes on a surface; Esc is taken at the control's level before the boxes see it.
class UCPar : public UserControl {
public:
  QString TypeName() const override { return QStringLiteral("UCPar"); }
  QStringList* traza = nullptr;
  QString titulo;
  void UserControl_Initialize() override {
    KeyPreview = true;
    CreaConstituyentes({{"TextBox", "TxtDesde", -1, "", 60, 60, 1200, 315, ""},
                        {"TextBox", "TxtHasta", -1, "", 1320, 60, 1200, 315, ""}});
    for (Control* c : Constituyentes()) {
      const QString n = c->Name();
      c->GotFocus = [this, n] {
        if (traza) *traza << n + ".GotFocus";
      };
      c->LostFocus = [this, n] {
        if (traza) *traza << n + ".LostFocus";
      };
      c->KeyDown = [this, n](int& k, int) {
        if (traza) *traza << n + QStringLiteral(".KeyDown %1").arg(k);
      };
    }
  }
  void UserControl_ReadProperties(PropertyBag& b) override { titulo = b.ReadProperty("Titulo", "sin título"); }
  void UserControl_KeyDown(int& KeyCode, int) override {
    if (traza) *traza << QStringLiteral("UCPar.KeyDown %1").arg(KeyCode);
    if (KeyCode == vbKeyEscape) KeyCode = 0;
  }
};
[[maybe_unused]] const bool kRegistrado = [] {
  RegistraTipoControl("UCPar", [] { return std::make_unique<UCPar>(); });
  return true;
}();

class FrmAnfitrion : public Form {
public:
  FrmAnfitrion()
      : Form(QStringLiteral("FrmAnfitrion"),
             {{"Form", "FrmAnfitrion", -1, "", 0, 0, 6000, 3000, "Anfitrión"},
              {"TextBox", "TxtAntes", -1, "", 120, 120, 1500, 315, ""},
              {"UCPar", "UCPar1", -1, "", 120, 600, 2700, 435, "", {{"Titulo", "Fechas"}, {"Tag", "rango"}}},
              {"TextBox", "TxtDespues", -1, "", 120, 1200, 1500, 315, ""},
              {"CommandButton", "CmdCerrar", -1, "", 3000, 1200, 1200, 375, "Cerrar"}}) {}
  Ctl<TextBox> TxtAntes{this, "TxtAntes"};
  Ctl<UCPar> UCPar1{this, "UCPar1"};
  Ctl<TextBox> TxtDespues{this, "TxtDespues"};
  Ctl<CommandButton> CmdCerrar{this, "CmdCerrar"};
  QStringList traza;

protected:
  void EnlazaEventos() override {
    UCPar1->traza = &traza;
    UCPar1->GotFocus = [this] { traza << "UCPar1.GotFocus"; };
    UCPar1->LostFocus = [this] { traza << "UCPar1.LostFocus"; };
    UCPar1->Validate = [this](int&) { traza << "UCPar1.Validate"; };
    CmdCerrar->Click = [this] {
      traza << "antes de descargar";
      Unload();
      traza << "después de descargar";
    };
  }
};
}  // namespace

TEST(ControlDeUsuario, FocoTeclasYPropiedadesGuardadas) {
  FrmAnfitrion f;
  f.Show();
  f.TxtAntes->SetFocus();
  // The host's collection holds the user control, not its constituents.
  QStringList nombres;
  for (Control* c : f.Controls()) nombres << c->Name();
  EXPECT_EQ(nombres, (QStringList{"TxtAntes", "UCPar1", "TxtDespues", "CmdCerrar"}));
  EXPECT_EQ(f.UCPar1->TypeName(), QStringLiteral("UCPar"));
  EXPECT_EQ(f.UCPar1->titulo, QStringLiteral("Fechas"));
  EXPECT_EQ(f.UCPar1->Tag(), QStringLiteral("rango"));
  f.traza.clear();
  Tabula(f);
  Tabula(f);
  Tabula(f);
  // Leaving the user control: its Validate first (it may keep the focus), then the LostFocus events.
  EXPECT_EQ(f.traza, (QStringList{"UCPar1.GotFocus", "TxtDesde.GotFocus", "TxtDesde.LostFocus", "TxtHasta.GotFocus",
                                  "UCPar1.Validate", "TxtHasta.LostFocus", "UCPar1.LostFocus"}))
      << f.traza.join(" | ").toStdString();
  EXPECT_EQ(f.ActiveControl(), f.TxtDespues.get());
  // Setting the focus on the user control gives it to its first box; Esc is taken by the control's preview.
  f.UCPar1->SetFocus();
  EXPECT_EQ(f.ActiveControl()->Name(), QStringLiteral("TxtDesde"));
  f.traza.clear();
  Pulsa(f, vbKeyEscape);
  Pulsa(f, vbKeyA);
  EXPECT_EQ(f.traza, (QStringList{"UCPar.KeyDown 27", "TxtDesde.KeyDown 0", "UCPar.KeyDown 65", "TxtDesde.KeyDown 65"}))
      << f.traza.join(" | ").toStdString();
  EXPECT_EQ(f.UCPar1->ConstituyentePorNombre("txtdesde").TypeName(), QStringLiteral("TextBox"));
  // A button that unloads its own form from its Click handler.
  f.traza.clear();
  Click(*f.CmdCerrar);
  EXPECT_FALSE(f.Cargado());
  EXPECT_EQ(f.traza.mid(f.traza.size() - 2), (QStringList{"antes de descargar", "después de descargar"}));
  DoEvents();
}
