#include "collections/dialogs/uctecladonum.h"
#include "platform/err/err.h"

#include "platform/kolmvek2/utilidades.h"
#include "session/formato.h"
#include "platform/variant/variant.h"

using U = KolmVek2::Utilidades;

namespace {
constexpr const char* kFondo = "&H00FFFFC0&";
constexpr const char* kCaraBoton = "&H8000000F&";

DisenoFormulario Diseno() {
  DisenoFormulario d;
  const auto boton = [&](const char* nombre, int indice, const char* texto, double x, double y, double alto) {
    d.push_back({"CommandButton",
                 nombre,
                 indice,
                 "",
                 x,
                 y,
                 855,
                 alto,
                 texto,
                 {{"Style", "1"},
                  {"BackColor", kCaraBoton},
                  {"FontName", "Calibri"},
                  {"FontSize", "11"},
                  {"FontBold", "True"}}});
  };
  static const double kCol[] = {40, 960, 1875};
  static const double kFila[] = {1800, 960, 120};  // rows of 1-3, 4-6, 7-9
  static const char* const kDigito[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (int n = 1; n <= 9; ++n) boton("CmbBoton", n, kDigito[n], kCol[(n - 1) % 3], kFila[(n - 1) / 3], 735);
  boton("CmbBoton", 10, ".", 40, 2640, 735);
  boton("CmbBoton", 0, "0", 960, 2640, 735);
  boton("CmdBorrar", -1, "Supr", 2800, 120, 735);
  boton("CmdAceptar", -1, "OK", 2800, 960, 2295);
  // The text itself does not show: the host's box shows the value.
  d.push_back({"TextBox",
               "TxtImporte",
               -1,
               "",
               2160,
               2880,
               255,
               285,
               "",
               {{"Alignment", "1"},
                {"FontName", "Calibri"},
                {"FontBold", "True"},
                {"BackColor", kCaraBoton},
                {"ForeColor", kCaraBoton},
                {"BorderStyle", "0"}}});
  return d;
}
}  // namespace

void RegistraUCTecladoNum() {
  static const bool hecho = [] {
    RegistraTipoControl(QStringLiteral("UCTecladoNum"), [] { return std::make_unique<UCTecladoNum>(); });
    return true;
  }();
  (void)hecho;
}

UCTecladoNum::UCTecladoNum()
    : ColorPresionado(ColorDesdeLiteral(QStringLiteral("&H0000FF00&"))),
      ColorNormal(ColorDesdeLiteral(QString::fromLatin1(kCaraBoton))) {}

CommandButton& UCTecladoNum::CmbBoton(int i) const {
  return static_cast<CommandButton&>(ConstituyentePorNombre(QStringLiteral("CmbBoton"), i));
}
CommandButton& UCTecladoNum::CmdBorrar() const {
  return static_cast<CommandButton&>(ConstituyentePorNombre(QStringLiteral("CmdBorrar")));
}
CommandButton& UCTecladoNum::CmdAceptar() const {
  return static_cast<CommandButton&>(ConstituyentePorNombre(QStringLiteral("CmdAceptar")));
}
TextBox& UCTecladoNum::TxtImporte() const {
  return static_cast<TextBox&>(ConstituyentePorNombre(QStringLiteral("TxtImporte")));
}

void UCTecladoNum::UserControl_Initialize() {
  if (Constituyente(QStringLiteral("CmdAceptar"))) return;
  SetBackColor(ColorDesdeLiteral(QString::fromLatin1(kFondo)));
  CreaConstituyentes(Diseno());
  for (int i = 0; i <= 10; ++i) {
    CommandButton& b = CmbBoton(i);
    // Digits go in when the mouse button is released, whichever button it is; the button has no other action.
    b.MouseDown = [this, i](int, int, float, float) { PulsaBoton(i); };
    b.MouseUp = [this, i](int, int, float, float) { SueltaBoton(i); };
  }
  CmdBorrar().Click = [this] { Borrar(); };
  CmdBorrar().MouseDown = [this](int, int, float, float) { CmdBorrar().SetBackColor(ColorPresionado); };
  CmdBorrar().MouseUp = [this](int, int, float, float) { CmdBorrar().SetBackColor(ColorNormal); };
  CmdBorrar().KeyDown = [this](int&, int) { CmdBorrar().SetBackColor(ColorPresionado); };
  CmdBorrar().KeyUp = [this](int&, int) { CmdBorrar().SetBackColor(ColorNormal); };
  CmdAceptar().Click = [this] { Aceptar(); };
  CmdAceptar().KeyDown = [this](int&, int) { CmdAceptar().SetBackColor(ColorPresionado); };
  CmdAceptar().KeyUp = [this](int&, int) { CmdAceptar().SetBackColor(ColorNormal); };
  TxtImporte().KeyDown = [this](int& KeyCode, int) { ColorTeclaPresionada(KeyCode, true); };
  TxtImporte().KeyUp = [this](int& KeyCode, int) { ColorTeclaPresionada(KeyCode, false); };
  TxtImporte().Change = [this] { TeclaPulsada(); };
}

QString UCTecladoNum::Importe() const { return TxtImporte().Text(); }

void UCTecladoNum::SetImporte(const QString& texto) {
  // A change of the text box raises ImporteCambiado through its Change event.
  TxtImporte().SetText(texto);
}

void UCTecladoNum::TeclaPulsada() {
  QString t = TxtImporte().Text();
  ImporteCambiado(t);
}

void UCTecladoNum::TeclaOK() { OKPulsado(); }

void UCTecladoNum::ColorTeclaPresionada(int KeyCode, bool presionada) {
  CommandButton* b = nullptr;
  if (KeyCode == 8)
    b = &CmdBorrar();
  else if (KeyCode >= 48 && KeyCode <= 57)
    b = &CmbBoton(KeyCode - 48);
  else if (KeyCode >= 96 && KeyCode <= 105)
    b = &CmbBoton(KeyCode - 96);
  if (b) b->SetBackColor(presionada ? ColorPresionado : ColorNormal);
}

void UCTecladoNum::PulsaBoton(int i) {
  if (!tecleando_) {
    // The first press after OK (or on a new keypad) starts a new value.
    tecleando_ = true;
    SetImporte(QString());
  }
  CmbBoton(i).SetBackColor(ColorPresionado);
}

void UCTecladoNum::SueltaBoton(int i) {
  CmbBoton(i).SetBackColor(ColorNormal);
  const QString t = TxtImporte().Text();
  if (i == 10) {
    // The point key is the decimal mark, written as the desktop writes it (a comma on a decimal-comma
    // desktop), like the physical keypad's: the text then reads one way wherever it goes.
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char(','))) SetImporte(t + SeparadorDecimal());
  } else {
    SetImporte(t + QString::number(i));
  }
  CaretAlFinal();
}

void UCTecladoNum::CaretAlFinal() {
  SigueTrasFallo(QStringLiteral("UCTecladoNum"), [&] { TxtImporte().SetFocus(); });
  TxtImporte().SetSelStart(int(TxtImporte().Text().size()));
}

void UCTecladoNum::Borrar() {
  SigueTrasFallo(QStringLiteral("UCTecladoNum"), [&] { TxtImporte().SetFocus(); });
  const QString t = TxtImporte().Text().trimmed();
  const int n = int(t.size());
  TxtImporte().SetSelStart(n);
  if (n > 0) SetImporte(t.left(n - 1));
}

void UCTecladoNum::Aceptar() {
  // A text that reads as no number (an empty one too) is left as it is: OK then only ends the value.
  // The amount goes back with the workstation's separators.
  const QString t = TxtImporte().Text().trimmed();
  if (const std::optional<Currency> c = LeeImporteEstacion(t)) SetImporte(CStr(Variant(*c)));
  tecleando_ = false;
  TeclaOK();
}
