/*
 * Builds the rate and quantity dialog and runs it for a caller. PideCotizacion loads the form,
 * checks the currency number against the filled list, puts in the caller's values and the recorded
 * rate, shows the form modally and copies the texts back only on acceptance. Meanwhile the form
 * remembers which box was entered last, so that keypad text reaches it, and recomputes the amount
 * from quantity and rate. Accept and cancel hide the form rather than destroy it, because
 * PideCotizacion still has to read it.
 */
#include "collections/dialogs/frmcotiz.h"
#include "collections/posting/cotizacion.h"
#include "platform/err/err.h"

#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "session/formato.h"
#include "session/sesion.h"
#include "ui/dll_texto.h"
#include "ui/tema.h"

#include <memory>

using U = KolmVek2::Utilidades;

namespace {
const QString kTitulo = QStringLiteral("Aviso al operador");

// Each row gives a control's kind, name, array index (-1 for one that stands alone), container,
// position, size, caption and extra properties. The names must match those given to the Ctl
// members in the header. TabIndex makes the quantity the first stop and accept the second, so with
// a rate already filled in only the quantity has to be typed.
DisenoFormulario Diseno() {
  return {
      {"Form",
       "FrmCotiz",
       -1,
       "",
       0,
       0,
       8370,
       4020,  // the whole keypad fits inside the borders and under the title bar
       "Ingrese Moneda y Cotización",
       {{"BorderStyle", "4"},
        {"ControlBox", "False"},
        {"MinButton", "False"},
        {"MaxButton", "False"},
        {"ShowInTaskbar", "False"}}},
      // One row per value with room between them: a label as wide as the largest desktop font needs, the boxes wide
      // enough for a currency's whole name ("Dólares estadounidenses") at that font.
      {"Frame", "Frame1", -1, "", 0, 0, 4230, 1845, ""},
      {"Label", "Label1", 0, "Frame1", 60, 270, 1125, 300, "Moneda:"},
      {"ComboBox", "CmbMoneda", -1, "Frame1", 1200, 240, 2910, 315, "", {{"TabIndex", "3"}, {"Style", "2"}}},
      {"Label", "Label1", 1, "Frame1", 60, 690, 1125, 300, "Cotización:"},
      {"TextBox", "TxtCotiz", -1, "Frame1", 1200, 660, 2910, 315, "", {{"TabIndex", "2"}}},
      {"Label", "Label1", 2, "Frame1", 60, 1065, 1125, 300, "Cantidad"},
      {"TextBox", "TxtCantidad", -1, "Frame1", 1200, 1035, 2910, 315, "", {{"TabIndex", "0"}}},
      {"Label", "Label1", 3, "Frame1", 60, 1440, 1125, 300, "Importe"},
      {"TextBox",
       "TxtImporte",
       -1,
       "Frame1",
       1200,
       1410,
       2910,
       315,
       "",
       {{"TabIndex", "4"}, {"BackColor", "&H00FFFFC0&"}}},
      {"CommandButton", "CmdOK", -1, "", 120, 1965, 1935, 615, "&Aceptar", {{"TabIndex", "1"}}},
      {"CommandButton",
       "CmdCancelar",
       -1,
       "",
       2175,
       1965,
       1935,
       615,
       "&Cancelar",
       {{"TabIndex", "5"}, {"CausesValidation", "False"}}},
      {"Label",
       "LblSinCotizacion",
       -1,
       "",
       120,
       2700,
       3990,
       915,
       "",
       {{"Visible", "False"}, {"ForeColor", "&H000000C0&"}, {"FontBold", "True"}}},
      {"UCTecladoNum", "UCTecladoNum1", -1, "", 4335, 0, 3855, 3615, "", {{"TabStop", "False"}}},
  };
}
}  // namespace

std::optional<Currency> CotizacionRegistrada(int Moneda, const QDate& Fecha) {
  // An invalid date formats as an empty text and would leave only the time in the lookup, so it is
  // answered as no rate.
  if (!Fecha.isValid()) return std::nullopt;
  // The posting's rate lookup at the day's last second: a rate recorded during the day counts.
  QString moneda = QString::number(Moneda);
  QString momento = Fecha.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 23:59:59");
  return ObtieneCotizacion(moneda, momento);
}

// Returns a reference to a static that starts as CotizacionRegistrada; assigning to the result
// replaces the lookup for every later call, not just for one dialog.
std::function<std::optional<Currency>(int, const QDate&)>& BuscaCotizacion() {
  static std::function<std::optional<Currency>(int, const QDate&)> f = CotizacionRegistrada;
  return f;
}

// The comma operator registers the keypad's control type before the design, which has a
// UCTecladoNum row, is handed to Form.
FrmCotiz::FrmCotiz() : Form(QStringLiteral("FrmCotiz"), (RegistraUCTecladoNum(), Diseno())) {}

void FrmCotiz::EnlazaEventos() {
  CmdOK->Click.Conecta(this, &FrmCotiz::CmdOK_Click);
  CmdCancelar->Click.Conecta(this, &FrmCotiz::CmdCancelar_Click);
  TxtCotiz->GotFocus = [this] { AlEntrar(*TxtCotiz, 1, true); };
  TxtCantidad->GotFocus = [this] { AlEntrar(*TxtCantidad, 2, true); };
  // No focus colours for the amount: it has its own background, and the LostFocus loop below
  // resets only the other two boxes.
  TxtImporte->GotFocus = [this] { AlEntrar(*TxtImporte, 3, false); };
  // Hands the box's text to the keypad at each change; ImporteCambiado below is the opposite
  // direction.
  TxtCotiz->Change = [this] { UCTecladoNum1->SetImporte(TxtCotiz->Text()); };
  TxtCantidad->Change = [this] { UCTecladoNum1->SetImporte(TxtCantidad->Text()); };
  for (TextBox* t : {&*TxtCotiz, &*TxtCantidad}) {
    // The pointer is captured by value, so each handler keeps its own box; a reference to the loop
    // variable would dangle after the loop.
    t->LostFocus = [this, t] {
      t->SetBackColor(vbWhite);
      t->SetForeColor(vbBlack);
      ObtieneTxtImporte();
    };
  }
  TxtCantidad->KeyDown = [this](int& KeyCode, int) {
    if (!Dll_Texto().ClsValidar(KeyCode)) return;
    // Refreshed before the Return is passed on, so the amount already matches the quantity when
    // that call acts.
    ObtieneTxtImporte();
    Dll_Texto().ClsKeyDown(vbKeyReturn);
  };
  TxtCotiz->KeyDown = [](int& KeyCode, int) {
    if (Dll_Texto().ClsValidar(KeyCode)) Dll_Texto().ClsKeyDown(vbKeyReturn);
  };
  CmbMoneda->KeyDown = [](int& KeyCode, int) {
    if (Dll_Texto().ClsValidar(KeyCode))
      Dll_Texto().ClsKeyDown(vbKeyReturn);
    else
      KeyCode = 0;
  };
  CmbMoneda->Click = [this] { CargarCotizacionMoneda(CmbMoneda->ListIndex() + 1); };
  UCTecladoNum1->ImporteCambiado = [this](QString& texto) {
    // Before any box has been entered CajaActiva gives null and the keypad's text is dropped.
    if (TextBox* t = CajaActiva()) t->SetText(texto);
    ObtieneTxtImporte();
  };
  UCTecladoNum1->OKPulsado = [this] {
    Dll_Texto().ClsKeyDown(vbKeyReturn);
    ObtieneTxtImporte();
  };
}

// The number it reads is set on entering a box and not cleared on leaving, so the target is still
// known while the focus is on the keypad.
TextBox* FrmCotiz::CajaActiva() {
  switch (campoActivo_) {
    case 1:
      return &*TxtCotiz;
    case 2:
      return &*TxtCantidad;
    case 3:
      return &*TxtImporte;
    default:
      return nullptr;
  }
}

void FrmCotiz::AlEntrar(TextBox& t, int campo, bool colores) {
  // Set before SetImporte, so that an ImporteCambiado raised by that call would reach the box just
  // entered and not the previous one.
  campoActivo_ = campo;
  if (colores) {
    t.SetBackColor(ColorFondoFoco());
    t.SetForeColor(ColorLetraFoco());
  }
  UCTecladoNum1->SetImporte(t.Text());
}

void FrmCotiz::Form_Load() {
  CargarMonedas();
  Cancelar = false;
  // Styling comes last and its failure is tolerated: the dialog works without it.
  SigueTrasFallo(QStringLiteral("FrmCotiz"), [&] { AplicarEstiloFormulario(*this, true, -1); });
}

void FrmCotiz::CargarMonedas() {
  ComboBox& c = *CmbMoneda;
  c.Clear();
  Recordset rs;
  DB_Dll& db = DBPrincipal();
  // The order matters: PideCotizacion and CmdOK_Click take the list position plus one as the
  // currency number, which holds while the codes run 1, 2, 3 without gaps.
  if (!db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_MONEDAS ORDER BY CODIGO"), rs)) return;
  // A failure while reading a row still goes on to the close below, and the list keeps the
  // currencies read so far.
  SigueTrasFallo(QStringLiteral("CargarMonedas"), [&] {
    while (!rs.EOF_()) {
      c.AddItem(U::ValorCampo(rs.Fields(QStringLiteral("Descripcion"))).ToString().trimmed());
      rs.MoveNext();
    }
  });
  db.CierraRecordset(rs);
  if (c.ListCount() > 0) c.SetListIndex(0);
}

void FrmCotiz::CargarCotizacionMoneda(int) {}

void FrmCotiz::ObtieneTxtImporte() {
  // Typed, tapped on the keypad or pasted, each box is read by the one rule its check uses on accept.
  const Currency cantidad = TextoAMonedaEstacion(TxtCantidad->Text());
  const Currency cotiz = TextoAMonedaEstacion(TxtCotiz->Text());
  // A quantity of 100 at a rate of 1050.5 gives 105050, written in FmtMonedaCur's format.
  TxtImporte->SetText(FmtMonedaCur(cantidad * cotiz, -1, false, 0));
}

// Each failed check returns before Hide, so the dialog stays open with the typed texts. The
// members are set only when all checks have passed.
void FrmCotiz::CmdOK_Click() {
  ObtieneTxtImporte();
  const QString t = TxtCotiz->Text().trimmed();
  int decimales = 0;
  // The count of typed decimals comes back separately, because the value alone, kept with four,
  // could not show that a fifth was typed.
  const std::optional<Currency> cotiz = LeeImporteEstacion(t, &decimales);
  if (!cotiz) {
    MsgBox(QStringLiteral("El campo cotización debe ser numérico"), vbCritical, kTitulo);
    return;
  }
  // A rate or quantity is kept with four decimals: a longer one is refused, never cut.
  if (decimales > 4) {
    MsgBox(QStringLiteral("La cotización admite hasta 4 decimales: ") + t, vbCritical, kTitulo);
    return;
  }
  const QString cantidad = TxtCantidad->Text().trimmed();
  int decimalesCantidad = 0;
  // An empty quantity is not parsed: decimalesCantidad stays 0 and both quantity checks let it
  // through.
  if (!cantidad.isEmpty() && !LeeImporteEstacion(cantidad, &decimalesCantidad)) {
    MsgBox(QStringLiteral("El campo cantidad debe ser numérico: ") + cantidad, vbCritical, kTitulo);
    return;
  }
  if (decimalesCantidad > 4) {
    MsgBox(QStringLiteral("La cantidad admite hasta 4 decimales: ") + cantidad, vbCritical, kTitulo);
    return;
  }
  if (*cotiz == Currency()) {
    MsgBox(QStringLiteral("La cotización no puede ser un Cero (0)"), vbCritical, kTitulo);
    return;
  }
  // PideCotizacion takes its answer from the boxes and the list, not from these two members.
  Moneda = QString::number(CmbMoneda->ListIndex() + 1);
  Cotizacion = *cotiz;
  Hide();
}

void FrmCotiz::CmdCancelar_Click() {
  // The flag is what tells PideCotizacion a cancel from an accept, since both end in Hide.
  Cancelar = true;
  Hide();
}

bool PideCotizacion(QString& Moneda, QString& Cotizacion, QString& Cantidad, QString& Importe,
                    const QString& FechaAsiento, QString* Motivo) {
  auto f = std::make_unique<FrmCotiz>();
  bool aceptado = false;
  QString motivo = MotivoCotizacionCancelada;
  int numero = 0;
  Pasos p([](const Err& e) {
    return DBPrincipal().TratamientoErrores(e, vbCritical | vbAbortRetryIgnore, QStringLiteral("PideCotizacion"));
  });
  // Loading first fills the currency list without showing the form; the range check below needs
  // its count. With three currencies, "2" passes and later selects index 1, while "0" and "4" end
  // the chain with their own message.
  p << [&] { f->Load(); } << [&] {
    numero = int(U::TextoAEntero(Variant(Moneda)));
    if (numero < 1 || numero > f->CmbMoneda->ListCount()) {
      motivo = QStringLiteral(
                   "La moneda %1 de la cuenta no figura en la tabla de monedas: no se puede ingresar su "
                   "cotización.")
                   .arg(Moneda.trimmed());
      Pasos::Sale();
    }
  } << [&] {
    f->TxtCantidad->SetText(Cantidad);
    f->TxtImporte->SetText(Importe);
    f->CmbMoneda->SetListIndex(numero - 1);
    const std::optional<QDateTime> fecha = TextoAFecha(FechaAsiento);
    // A date text that cannot be read falls back to today, so the lookup gets a valid date.
    f->FechaAsiento = fecha ? fecha->date() : QDate::currentDate();
    f->CmbMoneda->SetEnabled(false);
  } << [&] {
    const std::optional<Currency> cotiz = BuscaCotizacion()(numero, f->FechaAsiento);
    if (cotiz) {
      f->TxtCotiz->SetText(CStr(Variant(*cotiz)));
      // Ends this step only; the chain goes on to show the form.
      return;
    }
    f->TxtCotiz->SetText(QString());
    f->LblSinCotizacion->SetCaption(
        QStringLiteral("No hay cotización registrada para %1 al %2: ingrese la cotización del día.")
            .arg(f->CmbMoneda->Text(), f->FechaAsiento.toString(QStringLiteral("dd/MM/yyyy"))));
    f->LblSinCotizacion->SetWordWrap(true);
    f->LblSinCotizacion->SetVisible(true);
  } << [&] {
    f->Show(vbModal);
  } << [&] {
    // A form no longer loaded has no boxes to read, so it counts as a cancel. The caller's
    // arguments are written only below this line, which is why earlier exits leave them untouched.
    if (!f->Cargado() || f->Cancelar) return;
    Cantidad = f->TxtCantidad->Text();
    Cotizacion = f->TxtCotiz->Text();
    Importe = f->TxtImporte->Text();
    Moneda = QString::number(f->CmbMoneda->ListIndex() + 1);
    aceptado = true;
  };
  p.AlSalir([&] { f->Destruye(); });
  // The general failure text replaces only the initial cancel text; a reason already set by the
  // currency check is kept.
  if (!p.Run() && motivo == MotivoCotizacionCancelada)
    motivo = QStringLiteral("No se pudo ingresar la cotización: la cuenta en moneda extranjera queda sin cargar.");
  if (!aceptado && Motivo) *Motivo = motivo;
  return aceptado;
}
