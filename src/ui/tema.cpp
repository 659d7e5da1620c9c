/*
 * Gives forms and their controls the colours and font of the configured style. Each application
 * reads the settings file, settles the style number, takes the palette for it and walks the form's
 * controls, setting font and colours by control type. The style number is shared through
 * EstiloFormularios(): a valid read or an explicit argument overwrites it, and it is the fallback
 * when the read fails. The same code shows startup messages, draws the program icon, and installs
 * hooks that carry the theme to the login dialog and to plain Qt windows; those hooks act only
 * once InstalaTemaSesion has run.
 */
#include "ui/tema.h"

#include "data/db_dll.h"
#include "data/frmacceso.h"
#include "platform/kolmvek2/kolmvek2.h"
#include "platform/variant/variant.h"
#include "session/sesion.h"

#include "platform/err/err.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <cmath>

namespace {

// Gives one channel, 0 to 255; red is the low byte. For 1971210, which is RGB(10, 20, 30), offset
// 8 gives 7700 & 255 = 20. For negative colours division and shift differ: -2147483633 gives 1 at
// offset 8, where a shift would give 0.
int Canal(int color, int desplazamiento) {
  // Signed division truncating toward zero, as the channels of a system colour are taken.
  const int32_t v = int32_t(color);
  const int32_t divisor = desplazamiento == 0 ? 1 : desplazamiento == 8 ? 256 : 65536;
  return int((v / divisor) & 255);
}

bool Es(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool EsVentanaPrincipal(const Form& f) { return Es(f.Name(), "FRMMDI"); }

const QString kIni = QStringLiteral("hd627mw.ini");

}  // namespace

// The nine triples fill PaletaFormulario by position, so its field order and these lists must
// change together; a swap would still compile. Any style outside 0 to 4, negative ones included,
// gets the default palette.
PaletaFormulario PaletaDeEstilo(int estilo, bool esVentanaPrincipal) {
  auto p = [](int r1, int g1, int b1, int r2, int g2, int b2, int r3, int g3, int b3, int r4, int g4, int b4, int r5,
              int g5, int b5, int r6, int g6, int b6, int r7, int g7, int b7, int r8, int g8, int b8, int r9, int g9,
              int b9) {
    return PaletaFormulario{RGB(r1, g1, b1), RGB(r2, g2, b2), RGB(r3, g3, b3), RGB(r4, g4, b4), RGB(r5, g5, b5),
                            RGB(r6, g6, b6), RGB(r7, g7, b7), RGB(r8, g8, b8), RGB(r9, g9, b9)};
  };
  switch (estilo) {
    case 0:
      return p(239, 245, 250, 214, 228, 240, 255, 255, 255, 34, 48, 62, 78, 94, 110, 216, 229, 242, 28, 44, 60, 210,
               222, 234, 184, 202, 218);
    case 1:
      // Style 1 is the one style with two palettes: dark with light text for the main window,
      // light grey with black text for the other forms.
      if (esVentanaPrincipal)
        return p(38, 40, 42, 52, 54, 58, 47, 50, 54, 238, 238, 238, 190, 194, 198, 64, 67, 72, 245, 245, 245, 70, 74,
                 80, 88, 92, 98);
      return p(205, 208, 211, 184, 188, 192, 242, 243, 244, 0, 0, 0, 20, 20, 20, 218, 220, 222, 0, 0, 0, 198, 202, 206,
               170, 176, 182);
    case 2:
      return p(242, 241, 225, 220, 218, 200, 255, 255, 244, 58, 56, 46, 95, 92, 76, 224, 221, 205, 54, 52, 42, 212, 208,
               188, 188, 184, 164);
    case 3:
      return p(238, 238, 244, 222, 222, 232, 255, 255, 255, 48, 48, 62, 86, 86, 104, 220, 220, 232, 42, 42, 56, 210,
               210, 222, 188, 188, 206);
    case 4:
      return p(235, 236, 238, 218, 220, 222, 255, 255, 255, 42, 44, 46, 88, 90, 92, 218, 221, 224, 36, 38, 40, 210, 212,
               214, 188, 192, 196);
    default:
      return p(244, 245, 247, 232, 235, 239, 255, 255, 255, 38, 42, 46, 86, 90, 96, 224, 229, 234, 34, 38, 42, 214, 219,
               224, 190, 198, 206);
  }
}

// The number handed to the toolbars counts from 1: style 4 gives 5. An unknown style gives 2, the
// same as style 1.
int16_t IndiceEstilo(int Estilo) {
  switch (Estilo) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 3;
    case 3:
      return 4;
    case 4:
      return 5;
    default:
      return 2;
  }
}

// Returns 1 for an accepting button, 2 for a cancelling one and 0 for the rest. The button's own
// Cancel and Default settings win over its caption. Words may stand anywhere in the caption, and
// the accepting list is searched first, so a caption with both GUARDAR and SALIR gives 1.
int16_t RolBoton(const CommandButton& Boton) {
  if (Boton.Cancel()) return 2;
  if (Boton.Default()) return 1;
  const QString c = Boton.Caption().toUpper();
  for (const char* w : {"ACEPTAR", "CARGAR", "GUARDAR", "GRABAR", "CONFIRMAR", "CONECTAR"})
    if (c.contains(QLatin1String(w), Qt::CaseInsensitive)) return 1;
  for (const char* w : {"CANCELAR", "BORRAR", "ELIMINAR", "SALIR", "CERRAR"})
    if (c.contains(QLatin1String(w), Qt::CaseInsensitive)) return 2;
  return 0;
}

int MezclaColor(int Base, int Destino, float Factor) {
  int c[3];
  for (int i = 0; i < 3; ++i) {
    const double b = Canal(Base, 8 * i), d = Canal(Destino, 8 * i);
    // std::rint rounds halves to even in the default rounding mode.
    c[i] = int(std::rint(double(Factor) * (d - b) + b));
  }
  return RGB(c[0], c[1], c[2]);
}

// Weighs the channels by how bright the eye sees them. The limit itself counts as light: grey 139
// is dark, grey 140 is not. Narrowing to float removes the tiny error of the sum, which might
// otherwise put grey 140 just under the limit.
bool EsColorOscuro(int Color) {
  const double luma = 0.299 * Canal(Color, 0) + 0.587 * Canal(Color, 8) + 0.114 * Canal(Color, 16);
  return float(luma) < 140.0f;
}

// Climbs from the control's container, not from the control itself, until it meets a tab, a form
// or the end of the chain. The limit of 15 levels ends the search even if the chain never does.
bool EstaEnSSTab(const Control& c) {
  const Objeto* o = nullptr;
  try {
    o = c.Container();
  } catch (const Err&) {  // a control not yet placed has no container: it sits on no tab
    return false;
  }
  for (int i = 0; i < 15; ++i) {
    if (o == nullptr || o->EsFormulario()) return false;
    if (Es(o->TypeName(), "SSTab")) return true;
    try {
      o = o->Container();
    } catch (const Err&) {  // a form has no container (error 438): the chain ends there
      return false;
    }
  }
  return false;
}

// Each value is read in its own guarded step, so one failed read does not stop the others. The
// style starts as the one in use, and EstiloLeido tells callers whether it was really read.
ConfiguracionTema LeeConfiguracionTema() {
  ConfiguracionTema t;
  t.Estilo = EstiloFormularios();
  QString prefijo;
  SigueTrasFallo(QStringLiteral("Tema.LeeConfiguracionTema"), [&] {
    // Identity "caja1" and database "ventas" give "CAJA1_VENTAS", so the font is looked up under
    // "CAJA1_VENTASFont". If this step fails the prefix stays empty and the reads go on with the
    // bare names.
    prefijo = KolmVek2::Sesion::Instancia().Identidad2().toUpper() + QLatin1Char('_') + DBPrincipal().gDBName.toUpper();
  });
  auto& ini = KolmVek2::ArchivoIni::Instancia();
  SigueTrasFallo(QStringLiteral("Tema.LeeConfiguracionTema"), [&] {
    t.Fuente =
        ini.Leer(kIni, prefijo + QStringLiteral("Font"), QStringLiteral("Font"), QStringLiteral("Segoe UI")).trimmed();
  });
  SigueTrasFallo(QStringLiteral("Tema.LeeConfiguracionTema"), [&] {
    t.TamanoTexto =
        ini.Leer(kIni, prefijo + QStringLiteral("FontSize"), QStringLiteral("FontSize"), QStringLiteral("9")).trimmed();
  });
  SigueTrasFallo(QStringLiteral("Tema.LeeConfiguracionTema"), [&] {
    const QString s = ini.Leer(kIni, prefijo + QStringLiteral("Styles"), QStringLiteral("Styles"), QStringLiteral("4"));
    // Fractions round to the nearest whole number, halves to even: 2.5 gives 2 and 3.5 gives 4.
    // The range is checked on the double, before the cast could lose the value.
    const double v = std::rint(Val(s));
    // A value beyond 16 bits is a failed read: the previous style stays.
    if (v >= -32768.0 && v <= 32767.0) {
      t.Estilo = int16_t(v);
      t.EstiloLeido = true;
    }
  });
  return t;
}

namespace {

void AplicaFuente(Control& c, const ConfiguracionTema& t) {
  static const char* tipos[] = {"CommandButton", "Label", "TextBox",  "CheckBox",   "OptionButton", "ComboBox",
                                "ListBox",       "SSTab", "ListView", "MSFlexGrid", "Frame"};
  bool aplica = false;
  for (const char* tipo : tipos) aplica = aplica || Es(c.TypeName(), tipo);
  if (!aplica) return;
  Fuente f = c.Font();
  // Marlett holds symbols, which would turn into letters in another font. Text above 12 points
  // keeps its designed font and size; text of exactly 12 is changed.
  if (Es(f.Name, "Marlett") || f.Size > 12) return;
  f.Name = t.Fuente;
  f.Size = Val(t.TamanoTexto);
  c.SetFont(f);
}

// Chooses by type name; a type not listed is left as it is. With forzar, text boxes, combo boxes
// and buttons also get a flat look, and buttons a colour by role. Every property is set in its own
// guarded step, so a control that refuses one can still take the next.
void AplicaColores(Control& c, const PaletaFormulario& p, bool forzar) {
  const QString tipo = c.TypeName();
  if (Es(tipo, "Label")) {
    auto* l = dynamic_cast<Label*>(&c);
    if (!l) return;
    const QString n = l->Name();
    // These three labels keep the colours their forms give them.
    if (Es(n, "LblDescAux") || Es(n, "LblTotal") || Es(n, "LblVuelto")) return;
    // White text marks a label designed for a dark background. Other labels take the palette's
    // text colour and turn transparent, so that the form's background shows through.
    if (l->ForeColor() != vbWhite) {
      SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { l->SetForeColor(p.TextoGeneral); });
      SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { l->SetBackStyle(0); });
    } else if (l->BackStyle() == 1) {
      // An opaque label keeps its background, and its text becomes white or black, whichever reads
      // better on it.
      SigueTrasFallo(QStringLiteral("Tema.AplicaColores"),
                     [&] { l->SetForeColor(EsColorOscuro(l->BackColor()) ? vbWhite : vbBlack); });
    } else {
      // White text on a transparent label could vanish on a light form, so it gets its own black
      // background. Applying the style again changes nothing: the label is then opaque, black
      // counts as dark, and the text stays white.
      SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { l->SetBackColor(vbBlack); });
      SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { l->SetBackStyle(1); });
      SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { l->SetForeColor(vbWhite); });
    }
  } else if (Es(tipo, "Frame")) {
    // Inside a tab the frame takes the button face colour, the one the SSTab branch below sets, so
    // it blends with the page and not with the form.
    SigueTrasFallo(QStringLiteral("Tema.AplicaColores"),
                   [&] { c.SetBackColor(EstaEnSSTab(c) ? vbButtonFace : p.FondoFormulario); });
    SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { c.SetForeColor(p.TextoMarco); });
  } else if (Es(tipo, "TextBox")) {
    // A text box that is already white keeps both of its colours.
    if (c.BackColor() != vbWhite) {
      SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { c.SetBackColor(p.FondoEntrada); });
      SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { c.SetForeColor(p.TextoGeneral); });
    }
    if (forzar) {
      SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { c.SetBorderStyle(1); });
      SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { c.SetAppearance(0); });
    }
  } else if (Es(tipo, "ComboBox")) {
    SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { c.SetBackColor(p.FondoEntrada); });
    SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { c.SetForeColor(p.TextoGeneral); });
    if (forzar) SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { c.SetAppearance(0); });
  } else if (Es(tipo, "ListBox") || Es(tipo, "ListView")) {
    SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { c.SetBackColor(p.FondoEntrada); });
    SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { c.SetForeColor(p.TextoGeneral); });
  } else if (Es(tipo, "CheckBox") || Es(tipo, "OptionButton")) {
    SigueTrasFallo(QStringLiteral("Tema.AplicaColores"),
                   [&] { c.SetBackColor(EstaEnSSTab(c) ? vbButtonFace : p.FondoFormulario); });
    SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { c.SetForeColor(p.TextoGeneral); });
  } else if (Es(tipo, "CommandButton")) {
    auto* b = dynamic_cast<CommandButton*>(&c);
    if (!b) return;
    if (forzar) {
      // The graphical style comes with the background colour because a classic command button does
      // not show BackColor without it.
      SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { b->SetStyle(1); });
      SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { b->SetAppearance(0); });
      const int rol = RolBoton(*b);
      const int cara = rol == 1   ? MezclaColor(p.FondoBoton, ColorAceptar, FactorRolBoton)
                       : rol == 2 ? MezclaColor(p.FondoBoton, ColorCancelar, FactorRolBoton)
                                  : p.FondoBoton;
      SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { b->SetBackColor(cara); });
      // Contrast is judged on the final face, after mixing, since the role colour can turn a light
      // face dark. Without forzar the face is left alone and just the text colour is set.
      SigueTrasFallo(QStringLiteral("Tema.AplicaColores"),
                     [&] { b->SetForeColor(EsColorOscuro(cara) ? vbWhite : vbBlack); });
    } else {
      SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { b->SetForeColor(p.TextoBoton); });
    }
  } else if (Es(tipo, "SSTab")) {
    SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { c.SetBackColor(vbButtonFace); });
    SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { c.SetForeColor(p.TextoGeneral); });
  } else if (Es(tipo, "MSFlexGrid")) {
    // The fixed-cell and line colours are set through the grid class, so a control that has the
    // type name but is not that class is skipped.
    auto* g = dynamic_cast<MSFlexGrid*>(&c);
    if (!g) return;
    SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { g->SetBackColor(p.FondoEntrada); });
    SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { g->SetBackColorFixed(p.FondoFijoGrilla); });
    SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { g->SetForeColor(p.TextoGeneral); });
    SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { g->SetForeColorFixed(p.TextoGeneral); });
    SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { g->SetGridColor(p.LineaGrilla); });
    SigueTrasFallo(QStringLiteral("Tema.AplicaColores"), [&] { g->SetGridColorFixed(p.LineaGrillaFija); });
  }
}

}  // namespace

// An Estilo of 0 or more wins over the file, and the file over the style in use; -1 leaves the
// choice to the last two. The result is stored for the whole program, so an explicit style lasts
// until a later call reads a valid one from the file.
void AplicarEstiloFormulario(Form& Formulario, bool Forzar, int16_t Estilo) {
  const ConfiguracionTema t = LeeConfiguracionTema();
  if (t.EstiloLeido) EstiloFormularios() = t.Estilo;
  if (Estilo >= 0) EstiloFormularios() = Estilo;
  const int16_t estilo = EstiloFormularios();
  const int16_t indice = IndiceEstilo(estilo);
  const bool principal = EsVentanaPrincipal(Formulario);
  const PaletaFormulario p = PaletaDeEstilo(estilo, principal);
  SigueTrasFallo(QStringLiteral("Tema.AplicarEstiloFormulario"),
                 [] { MuestraMensajeInicio(QStringLiteral("Aplicando estilo liviano..."), true); });
  SigueTrasFallo(QStringLiteral("Tema.AplicarEstiloFormulario"), [&] { Formulario.SetBackColor(p.FondoFormulario); });

  std::vector<Control*> controles;
  // If the list cannot be read it stays empty: the form has its background but no control is
  // touched.
  SigueTrasFallo(QStringLiteral("Tema.AplicarEstiloFormulario"), [&] { controles = Formulario.Controls(); });
  // The program with this base name keeps the fonts of its forms; colours are still applied.
  const bool fuentes = !Es(QFileInfo(App().EXEName()).completeBaseName(), "v_ta_preferencias");
  // The controls of the main window keep their own fonts and colours; it takes just the background
  // above and the toolbar style below.
  if (!principal) {
    for (Control* c : controles) {
      if (fuentes) SigueTrasFallo(QStringLiteral("Tema.AplicarEstiloFormulario"), [&] { AplicaFuente(*c, t); });
      SigueTrasFallo(QStringLiteral("Tema.AplicarEstiloFormulario"), [&] { AplicaColores(*c, p, Forzar); });
    }
  }
  // Runs for the main window too. The index goes in by property and, where the control implements
  // the interface, by method; the steps are guarded apart so that a control without the property
  // still gets the call.
  for (Control* c : controles) {
    if (!Es(c->TypeName(), "UtilVekBar") && !Es(c->TypeName(), "UtilVek")) continue;
    SigueTrasFallo(QStringLiteral("Tema.AplicarEstiloFormulario"),
                   [&] { c->AsignaPropiedad(QStringLiteral("Theme"), QString::number(indice)); });
    SigueTrasFallo(QStringLiteral("Tema.AplicarEstiloFormulario"), [&] {
      if (auto* e = dynamic_cast<EstiloDeColorAplicable*>(c)) e->ApplyColorStyle(indice);
    });
  }
}

// Writes the text on whichever of the splash and main windows is loaded, and does nothing visible
// if neither is. Blank text becomes "...", so the label is never left empty.
void MuestraMensajeInicio(const QString& Texto, bool CedeEventos) {
  QString texto = Texto.trimmed();
  if (texto.isEmpty()) texto = QStringLiteral("...");
  auto ponCaption = [&](Control* c) {
    if (!c) return;
    if (auto* l = dynamic_cast<Label*>(c))
      l->SetCaption(texto);
    else
      c->AsignaPropiedad(QStringLiteral("Caption"), texto);
  };
  for (Form* f : Forms()) {
    const QString n = f->Name().toLower();
    if (n == QLatin1String("frmsplash")) {
      SigueTrasFallo(QStringLiteral("Tema.MuestraMensajeInicio"),
                     [&] { f->SetCaption(QStringLiteral("KOLM GESTION - ") + texto); });
      SigueTrasFallo(QStringLiteral("Tema.MuestraMensajeInicio"), [&] {
        if (Control* c = f->BuscaControl(QStringLiteral("lblVersion"))) {
          ponCaption(c);
          c->SetVisible(true);
          c->Refresh();
        }
      });
      SigueTrasFallo(QStringLiteral("Tema.MuestraMensajeInicio"), [&] { f->Refresh(); });
    } else if (n == QLatin1String("frmmdi")) {
      SigueTrasFallo(QStringLiteral("Tema.MuestraMensajeInicio"), [&] {
        if (Control* c = f->BuscaControl(QStringLiteral("LblDescBotonera"))) {
          ponCaption(c);
          c->Refresh();
        }
      });
    }
  }
  // Lets the windows repaint, but other pending events run as well. AplicarEstiloFormulario asks
  // for this, so handlers may run before its controls are styled.
  if (CedeEventos) DoEvents();
}

// Painted on the first call and kept; later calls return copies that share the same pixels.
QImage IconoPrograma() {
  static const QImage icono = [] {
    // Drawn by the program so no resource file has to travel with it: a rounded green tile with a receipt.
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(56, 142, 80));
    g.setColorAt(1, QColor(30, 98, 52));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(QColor(250, 250, 246));
    QPainterPath recibo;
    recibo.moveTo(18, 12);
    recibo.lineTo(46, 12);
    recibo.lineTo(46, 50);
    // Cuts the torn lower edge from right to left in four teeth 7 wide: 46 - 4 * 7 = 18, so the
    // last point lies right under the starting corner and closing the path draws a straight left
    // side.
    for (int i = 0; i < 4; ++i) {
      recibo.lineTo(46 - 3.5 - 7 * i, 54);
      recibo.lineTo(46 - 7 - 7 * i, 50);
    }
    recibo.closeSubpath();
    p.drawPath(recibo);
    p.setPen(QPen(QColor(120, 130, 124), 2.5, Qt::SolidLine, Qt::RoundCap));
    for (int y : {21, 28, 35}) p.drawLine(QPointF(23, y), QPointF(41, y));
    p.setPen(QPen(QColor(46, 160, 67), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(25, 42), QPointF(30, 47), QPointF(40, 38)}));
    return img;
  }();
  return icono;
}

// The icon file is tried only if the drawn icon is null. Forms other than the main window also get
// the session's flat-bar setting on their toolbars.
void AsignarIconoFormulario(Form& Formulario) {
  QImage icono = IconoPrograma();
  if (icono.isNull())
    SigueTrasFallo(QStringLiteral("Tema.AsignarIconoFormulario"),
                   [&] { icono = QImage(QStringLiteral("vekoria.ico")); });
  SigueTrasFallo(QStringLiteral("Tema.AsignarIconoFormulario"), [&] { Formulario.SetIcon(icono); });
  if (!Es(Formulario.TypeName(), "FRMMDI")) {
    for (const char* nombre : {"UtilVek1", "TBarRep1", "Util0011"}) {
      SigueTrasFallo(QStringLiteral("Tema.AsignarIconoFormulario"), [&] {
        Control* c = Formulario.BuscaControl(QLatin1String(nombre));
        // Leaves just this step; the loop goes on with the next toolbar name.
        if (!c) return;
        try {
          c->AsignaPropiedad(QStringLiteral("StyleBar"), QString::number(BarrasPlanasSesion()));
        } catch (const Err& e) {
          // A toolbar without the property (ours has none) is left alone, as the form's code expects: nothing
          // went wrong, so nothing goes to the error log. Any other failure is logged.
          if (e.Number != ErrSinPropiedad) throw;
        }
      });
    }
  }
  DoEvents();
}

// Both hooks read the settings when a window is themed, not when they are installed, so a style
// changed during the session reaches windows opened later.
void InstalaTemaSesion() {
  // The login dialog is a form of the data layer: it gets the theme through its hook.
  TemaFrmAcceso() = [](Form& f) { AplicarEstiloFormulario(f, true, -1); };
  Enganches().TemaVentana = [](QWidget* w) {
    if (!w) return;
    const ConfiguracionTema t = LeeConfiguracionTema();
    if (t.EstiloLeido) EstiloFormularios() = t.Estilo;
    // Passing false keeps the main window's dark palette away from these windows.
    const PaletaFormulario p = PaletaDeEstilo(EstiloFormularios(), false);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ColorQt(p.FondoFormulario));
    pal.setColor(QPalette::WindowText, ColorQt(p.TextoGeneral));
    pal.setColor(QPalette::Base, ColorQt(p.FondoEntrada));
    pal.setColor(QPalette::Text, ColorQt(p.TextoGeneral));
    pal.setColor(QPalette::Button, ColorQt(p.FondoBoton));
    pal.setColor(QPalette::ButtonText, ColorQt(p.TextoBoton));
    w->setPalette(pal);
    // Without this a child widget would not paint the Window colour just set.
    w->setAutoFillBackground(true);
    QFont f = w->font();
    const double tam = Val(t.TamanoTexto);
    if (!t.Fuente.isEmpty()) f.setFamily(t.Fuente);
    // Here the limit of 12 applies to the configured size, not to the widget's current one as in
    // AplicaFuente. A size of 0 or less, which Qt does not accept, leaves the widget's own size.
    if (tam > 0 && tam <= 12) f.setPointSizeF(tam);
    w->setFont(f);
  };
}
