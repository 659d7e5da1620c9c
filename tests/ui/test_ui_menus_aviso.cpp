// The popup-menu holder with the callers' protocol (popups answered headless through the forms layer's
// popup hook) and the timed notice shown modally, closing by itself or by Aceptar.
#include "ui/frmmenus.h"
#include "ui/frmmsgbox.h"
#include "ui/tema.h"

#include "data/db_dll.h"
#include "platform/ini/ini.h"
#include "platform/kolmvek2/archivoini.h"
#include "platform/kolmvek2/sesion.h"
#include "session/sesion.h"

#include "support_forms/forms_test.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QPointer>
#include <QFileInfo>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Prueba;

namespace {

// An item of a popup (sub-menus included) by its caption.
Menu* Item(Menu& popup, const QString& caption) {
  // Depth first: an entry is compared before its own entries are searched, so when a caption is
  // repeated the first one met wins. The match is exact, which means "&Cancelar" and "Cancelar"
  // are different captions here and accents count.
  for (Menu* e : popup.Entradas()) {
    if (e->Caption() == caption) return e;
    if (Menu* m = Item(*e, caption)) return m;
  }
  return nullptr;
}
Menu& ItemDe(const char* popup, const char* caption) {
  Menu* m = Item(FrmMenusGlobal().Popup(QString::fromUtf8(popup)), QString::fromUtf8(caption));
  if (!m) ADD_FAILURE() << "no hay " << caption << " en " << popup;
  return *m;
}

// The collections screen's use of the holder, as a caller form.
class FrmLlamador : public Form {
public:
  FrmLlamador() : Form("FrmLlamador", {{"Form", "FrmLlamador", -1, "", 0, 0, 4000, 3000, "Pendientes"}}) {}
  QString Accion;
  void ClickDerecho() {
    FrmMenus& m = FrmMenusGlobal();
    // Clearing comes first because a dismissed popup runs no click and writes nothing: without it
    // the answer of the previous popup would be read again as if it were new.
    m.PRespuesta.clear();
    m.MNU_Emergente_XV_acasad->SetVisible(true);
    m.MNU_Emergente_XV_VerAsiento->SetVisible(true);
    // The call returns once the popup is closed and the chosen item's click has run, so the answer
    // can be read on the very next line.
    PopupMenu(*m.MNU_Emergente_XV);
    const QString r = m.PRespuesta;
    // Only two answers have a meaning for this caller. An empty one, from a dismissed popup, and
    // whatever Cancelar leaves both fall through to "nada".
    if (r.compare(QStringLiteral("VerDetalle"), Qt::CaseInsensitive) == 0)
      Accion = QStringLiteral("detalle");
    else if (r.compare(QStringLiteral("VerAsiento"), Qt::CaseInsensitive) == 0)
      Accion = QStringLiteral("asiento");
    else
      Accion = QStringLiteral("nada");
  }
};

TEST(Menus, CargaVaciaConTreintaYSietePopups) {
  FrmMenus& m = FrmMenusGlobal();
  EXPECT_TRUE(m.Cargado());
  EXPECT_FALSE(m.Visible());
  // This holds only while nothing has been clicked: FrmMenusGlobal() is one object shared by these
  // tests, and PRespuesta keeps the last answer.
  EXPECT_EQ(m.PRespuesta, QString());
  int popups = 0;
  // The container check counts the menus placed directly on the holder; items nested in another
  // menu are left out.
  for (Control* c : m.Controls())
    if (c->TypeName() == QLatin1String("Menu") && c->Container() == &m) ++popups;
  EXPECT_EQ(popups, 37);
  EXPECT_EQ(m.MNU_Emergente_XV->Caption(), QStringLiteral("Emergente_XV"));
}

TEST(Menus, ProtocoloDelLlamador) {
  FrmLlamador f;
  f.Load();
  FrmMenus& m = FrmMenusGlobal();
  // The holder is shared and keeps visibility between popups, so both items are hidden here to
  // undo what an earlier caller may have set.
  m.MNU_Emergente_XV_acasad->SetVisible(false);
  m.MNU_Emergente_XV_VerAsiento->SetVisible(false);
  {
    // Before the caller makes them visible, the popup offers only what the design shows.
    EleccionesMenu e;
    // An empty name closes the popup without choosing. Mostrados() still records the captions
    // offered, with "-" for a separator.
    e.Elige(QString());
    m.PopupMenu(*m.MNU_Emergente_XV);
    ASSERT_EQ(e.Mostrados().size(), 1u);
    EXPECT_EQ(e.Mostrados()[0], (QStringList{"Ver Detalle", "-", "Cancelar"}));
  }
  // The queued choices are consumed in order, one per popup, so there must be as many as the loop
  // below has rounds. The earlier EleccionesMenu has already gone out of scope, so this one alone
  // answers.
  EleccionesMenu e;
  e.Elige(QStringLiteral("MNU_Emergente_XV_VerAsiento"))
      .Elige(QString())
      .Elige(QStringLiteral("MNU_Emergente_XV_VerDetalle"))
      .Elige(QStringLiteral("MNU_Emergente_XV_Cancelar"));
  // The second round dismisses the popup right after "asiento" was answered, so it would give
  // "asiento" again if the caller did not clear the answer. The fourth reaches "nada" through
  // Cancelar's own click.
  const char* esperadas[] = {"asiento", "nada", "detalle", "nada"};
  for (const char* esperada : esperadas) {
    f.ClickDerecho();
    EXPECT_EQ(f.Accion, QString::fromUtf8(esperada));
  }
  ASSERT_EQ(e.Mostrados().size(), 4u);
  // Against the three entries of the first popup there are two more, "Ver Asiento" and one "-":
  // these are the two items the caller makes visible.
  for (const QStringList& mostrados : e.Mostrados())
    EXPECT_EQ(mostrados, (QStringList{"Ver Detalle", "-", "Ver Asiento", "-", "Cancelar"}));
  // The visibility the caller set stays for later popups.
  EXPECT_TRUE(m.MNU_Emergente_XV_VerAsiento->Visible());
  f.Destruye();
}

TEST(Menus, ClaseDeCadaClick) {
  FrmMenus& m = FrmMenusGlobal();
  // antes is the answer before the click, despues the one expected after it, and oculta tells
  // whether the click also hides the holder. Rows starting from "x" show that the click writes;
  // rows with "previo" on both sides show that it leaves the answer alone. Cancelar has no single
  // behaviour: depending on the popup it empties the answer, keeps it or writes "Cancelar".
  struct {
    const char* popup;
    const char* caption;
    const char* antes;
    const char* despues;
    bool oculta;
  } casos[] = {
      {"MNU_EmergenteV", "&Citar", "x", "Citar", false},
      {"MNU_EmergenteV", "&Cancelar", "x", "", false},
      {"mnu_Emergente", "Eliminar", "x", "Eliminar", true},
      {"mnu_Emergente", "Cancelar", "x", "", true},
      {"MNU_EmergenteII", "Cancelar", "previo", "previo", true},
      {"MNU_EmergenteIV", "&Cancelar", "previo", "previo", false},
      {"mnu_EmergenteXXXI", "&Ver Asiento", "previo", "previo", false},
      {"MNU_EmergenteXXVI", "Cancelar", "x", "Cancelar", false},
      {"MNU_EmergenteVII", "Descartar para esta Búsqueda", "x", "AnularActual", false},
      {"MNU_EmergenteVI", "Anular para la Búsqueda Actual", "x", "AnularActual", false},
      {"MNU_EmergenteXII", "Cargar Tarea", "x", "CargarTareasDiarias", false},
      {"mnu_emergenteXXXIII", "Cargar &Tarea", "x", "CargarTareasDiarias", false},
      {"MNU_EmergenteXV", "Iconos Pequeños", "x", "IconosPequeños", false},
      {"MENU_EMERGENTE_CONSULTA_SALDOS", "Ingresar Percibos", "x", "ACCESO_A_PAGOS_PERCIBOS", false},
      {"MNU_EMERGENTE_COMANDA_RESERVAS", "Asginar Mesa", "x", "AsignarMesa", false},
  };
  for (const auto& c : casos) {
    // Shown again for each case, since a case that hides the holder would otherwise make the next
    // visibility check meaningless.
    m.Show();
    m.PRespuesta = QString::fromUtf8(c.antes);
    ItemDe(c.popup, c.caption).Click();
    EXPECT_EQ(m.PRespuesta, QString::fromUtf8(c.despues)) << c.popup << " " << c.caption;
    EXPECT_EQ(m.Visible(), !c.oculta) << c.popup << " " << c.caption;
  }
  // The shared holder goes back to hidden, the state in which other tests expect it.
  m.Hide();

  // Checked items stay checked after every click.
  for (const char* cap : {"Aprobar", "Contratar"}) {
    // Wrapping one side in std::string compares the text; two plain const char* would compare
    // addresses.
    Menu& it = ItemDe(cap == std::string("Aprobar") ? "MNU_EmergenteVI" : "MNU_EmergenteVII", cap);
    EXPECT_TRUE(it.Checked()) << cap;
    it.Click();
    it.Click();
    EXPECT_TRUE(it.Checked()) << cap;
    EXPECT_EQ(m.PRespuesta, QString::fromUtf8(cap));
  }
}

TEST(Menus, ArreglosCargadosPorElLlamador) {
  FrmMenus& m = FrmMenusGlobal();
  // Adds element 1 to a menu array whose element 0 comes from the design. The cast to a reference
  // throws if the new member is not a Menu.
  Menu& menu = dynamic_cast<Menu&>(m.CargaMiembro(QStringLiteral("MNU_EmergenteXIMenu"), 1));
  menu.SetCaption(QStringLiteral("Ventas"));
  menu.SetTag(QStringLiteral("MENU_VTAS"));
  menu.Click();
  // In this array the answer is the element's Tag; its caption "Ventas" is not used.
  EXPECT_EQ(m.PRespuesta, QStringLiteral("MENU_VTAS"));
  // It sits in the sub-menu with the design element.
  EXPECT_EQ(menu.Container(), m.Popup(QStringLiteral("MNU_EmergenteXIMenu"), 0).Container());

  // This array works the other way round: the answer is the caption with its outer blanks trimmed,
  // and the Tag is filled in just to show that it is not read. The click also hides the holder,
  // which is why it is shown first.
  Menu& tecnico = dynamic_cast<Menu&>(m.CargaMiembro(QStringLiteral("MNU_EmergenteIII_Tecnicos"), 1));
  tecnico.SetCaption(QStringLiteral("  Juan Pérez "));
  tecnico.SetTag(QStringLiteral("no se usa"));
  m.Show();
  tecnico.Click();
  EXPECT_EQ(m.PRespuesta, QStringLiteral("Juan Pérez"));
  EXPECT_FALSE(m.Visible());

  // Through the popup operation too.
  EleccionesMenu e;
  // Elements of an array share one name, so the index is needed to pick the loaded one. The answer
  // is cleared next, or the direct click above would already satisfy the last check.
  e.Elige(QStringLiteral("MNU_EmergenteIII_Tecnicos"), 1);
  m.PRespuesta.clear();
  m.PopupMenu(m.Popup(QStringLiteral("MNU_EmergenteIII")));
  EXPECT_EQ(m.PRespuesta, QStringLiteral("Juan Pérez"));
}

// ---------------------------------------------------------------------------------------------
// Timed notice

class Aviso : public ::testing::Test {
protected:
  // EstiloFormularios() gives access to state shared by the whole process, so each case starts
  // from 0 and not from the style an earlier test left.
  void SetUp() override { EstiloFormularios() = 0; }
  void TearDown() override { DoEvents(); }
};

TEST_F(Aviso, ImagenPorEstilo) {
  // The style is compared as a whole and not bit by bit: 17 is 16 + 1, yet it gives image 4 and
  // not 0. Every value other than 16, 64, 32 and 48 tried here, negative included, falls to image
  // 4.
  const std::pair<int, int> casos[] = {{16, 0}, {64, 1}, {32, 2}, {48, 3}, {0, 4}, {4, 4}, {17, 4}, {-1, 4}};
  for (auto [estilo, imagen] : casos) {
    EXPECT_EQ(ImagenDeEstilo(estilo), imagen) << estilo;
    GuionesModales g;
    std::vector<bool> visibles;
    // The script has to be registered before the notice is shown, because the showing call blocks
    // until the notice closes. What the checks need is copied out to visibles while the form is
    // still open.
    g.Al(QStringLiteral("FrmMsgBox"), [&](Form& f) {
      auto& m = static_cast<FrmMsgBox&>(f);
      for (int i = 0; i <= 4; ++i) visibles.push_back(m.Image1(i).Visible());
      if (estilo == 64 || estilo == 0) Captura(f, QStringLiteral("aviso_estilo_%1").arg(estilo));
      // With a wait of 0 the notice does not close by itself, so the script must press Aceptar for
      // the call below to return.
      Click(*m.CmdAceptar);
    });
    MostrarMensajeTemporal(QStringLiteral("Grabado correctamente"), estilo, QStringLiteral("Aviso"), 0);
    EXPECT_EQ(g.Ejecutados(), 1);
    // Exactly one image may be visible. For style 32 the expected flags are false, false, true,
    // false, false.
    std::vector<bool> esperado(5, false);
    esperado[imagen] = true;
    EXPECT_EQ(visibles, esperado) << estilo;
  }
}

TEST_F(Aviso, TextosCentradoYBotonAceptarConElColorDeAceptar) {
  // A fixed screen makes the centred position predictable. The size is set to 0 by 0 at the end so
  // that later tests do not inherit it.
  Screen().FijaTamano(1280, 800);
  GuionesModales g;
  g.Al(QStringLiteral("FrmMsgBox"), [&](Form& f) {
    auto& m = static_cast<FrmMsgBox&>(f);
    EXPECT_EQ(m.Caption(), QStringLiteral("Envío de correo"));
    EXPECT_EQ(m.LblMensaje->Caption(), QStringLiteral("Debe configurar la cuenta de correo"));
    EXPECT_NEAR(m.Left(), (Screen().Width() - m.Width()) / 2, 15);
    EXPECT_NEAR(m.Top(), (Screen().Height() - m.Height()) / 2, 15);
    EXPECT_NEAR(m.ScaleWidth(), 6720, 15);
    // The 4 is the theme's style and has nothing to do with the 48 given to the notice, which
    // picks the image.
    EXPECT_EQ(m.CmdAceptar->BackColor(),
              MezclaColor(PaletaDeEstilo(4, false).FondoBoton, ColorAceptar, FactorRolBoton));
    EXPECT_FALSE(m.ShowInTaskbar());
    Pulsa(f, vbKeyReturn);  // Aceptar is the default button
  });
  MostrarMensajeTemporal(QStringLiteral("Debe configurar la cuenta de correo"), 48, QStringLiteral("Envío de correo"),
                         0);
  EXPECT_EQ(g.Ejecutados(), 1);
  // Released: the next reference is a fresh notice.
  EXPECT_EQ(Instancia<FrmMsgBox>().Espera, 0);
  // Instancia creates the notice on demand, and reading its Espera does not load it.
  EXPECT_FALSE(Instancia<FrmMsgBox>().Cargado());
  Screen().FijaTamano(0, 0);
}

TEST_F(Aviso, SeCierraSoloTrasLaEspera) {
  GuionesModales g(5000);
  bool seguiaAbierto = false;
  g.Al(QStringLiteral("FrmMsgBox"), [&](Form& f) {
    // The condition is never true, so this runs the event loop for the full 300 ms, well inside
    // the one second wait. The script presses nothing: the timer alone closes the notice.
    EsperaHasta([] { return false; }, 300);
    seguiaAbierto = f.Visible();
  });
  QElapsedTimer t;
  t.start();
  MostrarMensajeTemporal(QStringLiteral("Grabado correctamente"), 64, QStringLiteral("Aviso"), 1);
  EXPECT_TRUE(seguiaAbierto);
  // The 50 ms of slack allow for a timer that fires slightly early.
  EXPECT_GE(t.elapsed(), 950);
  EXPECT_EQ(g.Ejecutados(), 1);
}

TEST_F(Aviso, SinEsperaAguardaAlOperador) {
  GuionesModales g(5000);
  bool seguiaAbierto = false;
  g.Al(QStringLiteral("FrmMsgBox"), [&](Form& f) {
    // Longer than the one second wait of the previous test, so a 0 treated as a short wait would
    // be noticed.
    EsperaHasta([] { return false; }, 1300);
    seguiaAbierto = f.Visible();
    Click(*static_cast<FrmMsgBox&>(f).CmdAceptar);
  });
  MostrarMensajeTemporal(QStringLiteral("La consulta está vacía"), 16, QStringLiteral("Aviso"), 0);
  EXPECT_TRUE(seguiaAbierto);
}

// Kept from the classic notice: Aceptar closes it at once, yet its caller resumes only when the time is up.
TEST_F(Aviso, AceptarDuranteLaEsperaCierraPeroElLlamadorEsperaElTiempo) {
  GuionesModales g(5000);
  QElapsedTimer t;
  // Both start at the value that fails, so a look that never happens cannot pass the test.
  bool mirado = false, visibleTrasAceptar = true;
  g.Al(QStringLiteral("FrmMsgBox"), [&](Form& f) {
    // The window may be destroyed before the timer fires; QPointer then turns null, which counts
    // as not visible. It is captured by value because the script has returned by then, while the
    // two flags belong to the test body, still blocked in the showing call.
    QPointer<QWidget> ventana = f.Ventana();
    QTimer::singleShot(300, [&, ventana] {
      mirado = true;
      visibleTrasAceptar = ventana && ventana->isVisible();
    });
    Click(*static_cast<FrmMsgBox&>(f).CmdAceptar);
  });
  t.start();
  MostrarMensajeTemporal(QStringLiteral("Para enviar correos debe configurar el servidor"), 64, QStringLiteral("Aviso"),
                         2);
  EXPECT_GE(t.elapsed(), 1950);
  EXPECT_LT(t.elapsed(), 6000);
  EXPECT_TRUE(mirado);
  EXPECT_FALSE(visibleTrasAceptar);  // gone from the screen long before the call returned
  EXPECT_EQ(g.Ejecutados(), 1);
}

TEST_F(Aviso, CamposYLeyendaComoLosUsaElFormularioDeEnvio) {
  GuionesModales g(5000);
  // An empty script: nobody presses Aceptar, so Espera is what ends the modal Show below.
  g.Al(QStringLiteral("FrmMsgBox"), [&](Form&) {});
  // Showing the form directly does not release it, so the reference stays usable after Show
  // returns and until Libera at the end. MostrarMensajeTemporal does release it.
  FrmMsgBox& m = Instancia<FrmMsgBox>();
  m.Titulo = QStringLiteral("Envío");
  m.mensaje = QStringLiteral("Correo enviado");
  m.Espera = 1;
  m.Show(vbModal);
  EXPECT_EQ(m.Caption(), QStringLiteral("Envío"));
  m.mensaje = QStringLiteral("Otro texto");
  m.ActualizarLeyenda();
  EXPECT_EQ(m.LblMensaje->Caption(), QStringLiteral("Otro texto"));
  m.Unload();
  Libera<FrmMsgBox>();
}

// The notice at the desktop's font (the program's default size and a large one), with the longest notices the
// program gives: every control inside the window, the message whole in its label, Aceptar and the title whole.
class AvisoALaLetra : public Aviso, public ::testing::WithParamInterface<const char*> {
protected:
  // The desktop's settings file in the case's own folder, never the user's.
  void SetUp() override {
    Aviso::SetUp();
    ASSERT_TRUE(carpeta.isValid());
    qputenv("PERCIBOS_CONFIG_DIR", carpeta.path().toUtf8());
  }
  void TearDown() override {
    qunsetenv("PERCIBOS_CONFIG_DIR");
    Aviso::TearDown();
  }
  // Built before SetUp and destroyed after TearDown, so the folder exists for as long as the
  // environment variable points to it. The X's are replaced to make a unique name.
  QTemporaryDir carpeta{qEnvironmentVariable("PERCIBOS_TEST_WORK", QDir::tempPath()) +
                        QStringLiteral("/config-XXXXXX")};
};

TEST_P(AvisoALaLetra, SeLeeEntero) {
  const QString letra = QString::fromLatin1(GetParam());
  // The desktop's section for this computer's user and the open company (none here).
  const QString seccion =
      KolmVek2::Sesion::Instancia().Identidad2().toUpper() + QLatin1Char('_') + DBPrincipal().gDBName.toUpper();
  // The key's name is also the tail of its section: with no company open the section ends in
  // "_FontSize".
  ASSERT_TRUE(::Ini::Escribe(KolmVek2::ArchivoIni::Ruta(QStringLiteral("hd627mw.ini")),
                             seccion + QStringLiteral("FontSize"), QStringLiteral("FontSize"), letra));
  const QString archivo = QStringLiteral("/opt/percibos/bin/mandar_doc_outlook");
  const std::pair<QString, QString> avisos[] = {
      {QStringLiteral("Mensaje Enviado correctamente"), QStringLiteral("Aviso al Operador")},
      {QStringLiteral("NO SE ENCUENTRA EL ARCHIVO:\r\n") + archivo +
           QStringLiteral("\r\nNECESARIO PARA EL ENVIO DE EMAIL POR OUTLOOK"),
       QStringLiteral("AVISO AL OPERADOR")},
  };
  int n = 0;
  for (const auto& [texto, titulo] : avisos) {
    SCOPED_TRACE(texto.toStdString());
    GuionesModales g;
    g.Al(QStringLiteral("FrmMsgBox"), [&](Form& f) {
      auto& m = static_cast<FrmMsgBox&>(f);
      DoEvents();
      // Confirms that the setting reached the notice before its fit is judged at that size.
      EXPECT_EQ(m.LblMensaje->Font().Size, letra.toDouble());
      EXPECT_EQ(NoCabeEnSusTamanos(f), QStringList());
      // n keeps counting across both notices, so their pictures get different names:
      // aviso_letra_9_1 and aviso_letra_9_2.
      EXPECT_FALSE(QImage(Captura(f, QStringLiteral("aviso_letra_%1_%2").arg(letra).arg(++n))).isNull());
      Click(*m.CmdAceptar);
    });
    MostrarMensajeTemporal(texto, 16, titulo, 0);
    EXPECT_EQ(g.Ejecutados(), 1);
  }
}

// Text and not numbers, because the value goes unchanged into the settings file and the picture's
// name.
INSTANTIATE_TEST_SUITE_P(Letras, AvisoALaLetra, ::testing::Values("9", "11"));

TEST(AvisoImagenes, CincoDibujosDistintos) {
  std::vector<QImage> imgs;
  for (int i = 0; i <= 4; ++i) {
    imgs.push_back(ImagenAviso(i));
    // Rejects a blank or nearly plain drawing, which the comparison below could still take for a
    // distinct one.
    EXPECT_GT(ProporcionNoUniforme(imgs.back()), 0.2) << i;
  }
  for (int i = 0; i <= 4; ++i)
    for (int j = i + 1; j <= 4; ++j) EXPECT_NE(imgs[i], imgs[j]) << i << " " << j;
}

}  // namespace
