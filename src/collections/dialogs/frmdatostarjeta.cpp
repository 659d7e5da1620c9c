/*
 * Builds the card-data dialog and carries its values between the caller and the boxes. The form's
 * public members are the exchange point: PideDatosTarjetaCredito fills them before showing,
 * Form_Load copies them into the boxes, accept copies the boxes back and cancel empties the five
 * card values. The key handler of the card number box tells a reader's track from a typed number
 * and treats each in its own way. The buttons only hide the form, so the members can still be read
 * before it is destroyed.
 */
#include "collections/dialogs/frmdatostarjeta.h"
#include "platform/err/err.h"

#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "ui/dll_texto.h"
#include "ui/tema.h"

#include <memory>

using U = KolmVek2::Utilidades;

namespace {
// Indexes into the TxtFields control array, shared by the design rows and the code. They do not
// follow the order on screen: the card number, at the top, is 1 and the coupon is 0.
constexpr int kSocio = 1, kObservaciones = 3, kCupon = 0, kCuotas = 4, kAutorizacion = 2;

DisenoFormulario Diseno() {
  return {
      {"Form",
       "FrmDatosTarjeta",
       -1,
       "",
       0,
       0,
       5940,  // the title whole beside the program's name at the desktop's large font
       3765,
       "Datos Tarjeta de Crédito",
       {{"BorderStyle", "4"}, {"MinButton", "False"}, {"MaxButton", "False"}, {"ShowInTaskbar", "False"}}},
      {"Label",
       "lblTarjeta",
       -1,
       "",
       0,
       0,
       5760,  // the window's inside: the form's width less its borders
       375,
       "",
       {{"Alignment", "2"},
        {"FontName", "Times New Roman"},
        {"FontSize", "8.25"},
        {"FontBold", "True"},
        {"FontItalic", "True"},
        {"BackColor", "&H00FFC0C0&"}}},
      {"Label", "Label1", -1, "", 60, 540, 1470, 285, "Tarjeta Nº"},
      {"TextBox", "TxtFields", kSocio, "", 1560, 510, 4200, 315, "", {{"DataField", "SOCIO"}, {"MaxLength", "20"}}},
      {"Label", "Label2", -1, "", 60, 960, 1470, 285, "Observaciones"},
      {"TextBox",
       "TxtFields",
       kObservaciones,
       "",
       1560,
       930,
       4200,
       735,
       "",
       {{"DataField", "OBSERVACIONES"}, {"MaxLength", "254"}, {"MultiLine", "True"}, {"ScrollBars", "2"}}},
      {"Label", "Label3", -1, "", 60, 1800, 1470, 285, "Cupón Nº"},
      {"TextBox", "TxtFields", kCupon, "", 1560, 1770, 1455, 315, "", {{"DataField", "CUPONNRO"}, {"MaxLength", "20"}}},
      {"Label", "Label4", -1, "", 3765, 1800, 735, 285, "Cuotas"},
      {"TextBox", "TxtFields", kCuotas, "", 4545, 1770, 1215, 315, "", {{"DataField", "CUOTAS"}}},
      {"Label", "Label5", -1, "", 60, 2220, 1470, 285, "Autorización"},
      {"TextBox",
       "TxtFields",
       kAutorizacion,
       "",
       1560,
       2190,
       1455,
       315,
       "",
       {{"DataField", "AUTORIZACION"}, {"MaxLength", "20"}}},
      {"CommandButton", "CmdAceptar", -1, "", 2700, 2760, 1455, 435, "&Aceptar"},
      {"CommandButton",
       "CmdCancelar",
       -1,
       "",
       4305,
       2760,
       1455,
       435,
       "&Cancelar",
       {{"Cancel", "True"}, {"CausesValidation", "False"}}},
  };
}

// Only the last four digits of a number read from a track stay; the others become "*".
QString Enmascara(const QString& numero) {
  // Twelve digits ending in 9012 come back as eight asterisks and 9012. Four digits or fewer come
  // back whole, which also keeps the repeat count below from going negative.
  const QString digitos = U::LimpiaNumero(numero);
  if (digitos.size() <= 4) return digitos;
  return QString(digitos.size() - 4, QLatin1Char('*')) + digitos.right(4);
}
}  // namespace

FrmDatosTarjeta::FrmDatosTarjeta() : Form(QStringLiteral("FrmDatosTarjeta"), Diseno()) {}

void FrmDatosTarjeta::EnlazaEventos() {
  CmdAceptar->Click.Conecta(this, &FrmDatosTarjeta::CmdAceptar_Click);
  CmdCancelar->Click.Conecta(this, &FrmDatosTarjeta::CmdCancelar_Click);
  TxtFields.Al(&TextBox::KeyDown, this, &FrmDatosTarjeta::TxtFields_KeyDown);
  // One handler serves the whole array; the index says which box the key was typed in.
  TxtFields.Al(&TextBox::KeyPress, [this](int i, int& KeyAscii) { Dll_Texto().ClsDatosOk(TxtFields(i), KeyAscii); });
  TxtFields.Al(&TextBox::LostFocus, [this](int i) {
    TxtFields(i).SetBackColor(vbWhite);
    TxtFields(i).SetForeColor(vbBlack);
  });
}

void FrmDatosTarjeta::Form_Load() {
  SigueTrasFallo(QStringLiteral("FrmDatosTarjeta"), [&] { AsignarIconoFormulario(*this); });
  lblTarjeta->SetCaption(pCodigoCta + QStringLiteral(" - ") + pDescripcionCta);
  // Needs the members already filled by the caller, so they must be set before the form is loaded.
  AsignarDatos();
  SigueTrasFallo(QStringLiteral("FrmDatosTarjeta"), [&] { AplicarEstiloFormulario(*this, true); });
}

void FrmDatosTarjeta::AsignarDatos() {
  TxtFields(kSocio).SetText(SocioNro.trimmed());
  TxtFields(kCupon).SetText(CuponNro.trimmed());
  TxtFields(kCuotas).SetText(Cuotas.trimmed());
  TxtFields(kAutorizacion).SetText(Autorizacion.trimmed());
  TxtFields(kObservaciones).SetText(Observaciones.trimmed());
  // The design allows 20 characters here, too few for a track. Without the higher limit the
  // reader's text would be cut before LeeTrack could find its separators.
  TxtFields(kSocio).SetMaxLength(200);
}

// Until this runs, the members hold what the caller passed in, not what is in the boxes.
void FrmDatosTarjeta::TomarDatos() {
  SocioNro = TxtFields(kSocio).Text().trimmed();
  CuponNro = TxtFields(kCupon).Text().trimmed();
  Cuotas = TxtFields(kCuotas).Text().trimmed();
  Autorizacion = TxtFields(kAutorizacion).Text().trimmed();
  Observaciones = TxtFields(kObservaciones).Text().trimmed();
}

void FrmDatosTarjeta::InicializaDatos() {
  SocioNro.clear();
  CuponNro.clear();
  Cuotas.clear();
  Autorizacion.clear();
  Observaciones.clear();
}

void FrmDatosTarjeta::CampoValida(TextBox&) { error_ = false; }

void FrmDatosTarjeta::CmdAceptar_Click() {
  TomarDatos();
  CampoValida(TxtFields(kSocio));
  // The notes are not among the mandatory values. Yes means the clerk wants to complete them, so
  // the form stays open; any other answer hides it with the gaps left in.
  if (CuponNro.isEmpty() || SocioNro.isEmpty() || Cuotas.isEmpty() || Autorizacion.isEmpty()) {
    if (MsgBox(PreguntaDatosTarjeta, vbYesNo | vbQuestion, QStringLiteral("Confirmación")) == vbYes) return;
  }
  Hide();
}

void FrmDatosTarjeta::CmdCancelar_Click() {
  InicializaDatos();
  Hide();
}

// Skips the two-character "%b" mark, then takes the number up to the first "&" and the name up to
// the second. "%b123456789012&HOLDER&99" puts "********9012" in the card box and "HOLDER" in the
// notes. On failure it returns before writing to any box.
bool FrmDatosTarjeta::LeeTrack(const QString& texto) {
  const QString resto = texto.mid(2);
  const int amp = resto.indexOf(QLatin1Char('&'));
  if (amp < 2) return false;  // no "&", or fewer than two characters before it
  TxtFields(kSocio).SetText(Enmascara(resto.left(amp)));
  const QString trasNumero = resto.mid(amp + 1);
  const int amp2 = trasNumero.indexOf(QLatin1Char('&'));
  // Without a second "&" the rest is no name to keep: the notes stay as they are.
  if (amp2 >= 0) TxtFields(kObservaciones).SetText(trasNumero.left(amp2).trimmed());
  return true;
}

void FrmDatosTarjeta::TxtFields_KeyDown(int Index, int& KeyCode, int) {
  if (!Dll_Texto().ClsValidar(KeyCode)) return;
  if (Index != kSocio) {
    CampoValida(TxtFields(Index));
    // In the notes, a multi-line box, the key is not passed on to ClsKeyDown as it is for the
    // other boxes.
    if (Index != kObservaciones) Dll_Texto().ClsKeyDown(KeyCode);
    return;
  }
  const QString texto = TxtFields(kSocio).Text().trimmed();
  // Must come before the length rule below, which would reduce a track to a plain number and lose
  // the name.
  if (texto.left(2).compare(QLatin1String("%b"), Qt::CaseInsensitive) == 0) {
    if (!LeeTrack(texto)) return;  // the box keeps its text and the focus stays
    // The key is used up because this branch moves the focus itself, to the coupon, as the number
    // is already in.
    KeyCode = 0;
    SigueTrasFallo(QStringLiteral("FrmDatosTarjeta"), [&] { TxtFields(kCupon).SetFocus(); });
    return;
  }
  QString numero = texto;
  // The length is tested twice, before and after cleaning: 123456789012 is cut to 1234567890,
  // while a text of ten characters or fewer stays as typed, separators included.
  if (numero.size() > 10) {
    numero = U::LimpiaNumero(numero);
    if (numero.size() > 10) numero = numero.left(10);
  }
  TxtFields(kSocio).SetText(numero);
  CampoValida(TxtFields(kSocio));
  Dll_Texto().ClsKeyDown(KeyCode);
}

bool PideDatosTarjetaCredito(QString& pCodigoCta, QString& pDescripcionCta, QString& SocioNro, QString& CuponNro,
                             QString& Cuotas, QString& Autorizacion, QString& Observaciones) {
  auto f = std::make_unique<FrmDatosTarjeta>();
  Pasos p([](const Err& e) {
    return DBPrincipal().TratamientoErrores(e, vbCritical | vbAbortRetryIgnore,
                                            QStringLiteral("PideDatosTarjetaCredito"));
  });
  // The members are filled in a step before Show because loading the form copies them into the
  // boxes. The last step copies them back only after the modal form has closed, so a failure
  // before it leaves the caller's variables alone.
  p << [&] {
    f->pCodigoCta = pCodigoCta;
    f->pDescripcionCta = pDescripcionCta;
    f->SocioNro = SocioNro;
    f->CuponNro = CuponNro;
    f->Cuotas = Cuotas;
    f->Autorizacion = Autorizacion;
    f->Observaciones = Observaciones;
  } << [&] {
    f->Show(vbModal);
  } << [&] {
    pCodigoCta = f->pCodigoCta;
    pDescripcionCta = f->pDescripcionCta;
    SocioNro = f->SocioNro;
    CuponNro = f->CuponNro;
    Cuotas = f->Cuotas;
    Autorizacion = f->Autorizacion;
    Observaciones = f->Observaciones;
  };
  p.AlSalir([&] { f->Destruye(); });
  // A cancel also gives true, with the five card values empty: the result tells whether the steps
  // ran, not which button was pressed.
  return p.Run();
}
