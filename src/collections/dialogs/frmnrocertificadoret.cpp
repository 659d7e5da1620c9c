/*
 * Asks for a withholding certificate number in a small modal form and returns it as text.
 * NroCertificado carries the value both ways: it is set before Show, copied into the box on load,
 * then overwritten by accept or emptied by cancel.
 */
#include "collections/dialogs/frmnrocertificadoret.h"
#include "platform/err/err.h"

#include "ui/tema.h"

#include <memory>

namespace {
DisenoFormulario Diseno() {
  return {
      {"Form",
       "FrmNroCertificadoRet",
       -1,
       "",
       0,
       0,
       5760,  // the title whole beside the program's name at the desktop's large font
       1800,  // the buttons fit under the title bar and the borders
       "Certificado de retención",
       {{"BorderStyle", "1"},
        {"MinButton", "False"},
        {"MaxButton", "False"},
        {"StartUpPosition", "2"},
        {"KeyPreview", "True"}}},
      {"Label", "Label1", -1, "", 120, 180, 1935, 300, "Certificado Nro:"},
      {"TextBox", "txtNro", -1, "", 2160, 150, 3240, 315, ""},
      {"CommandButton", "cmdAceptar", -1, "", 2700, 720, 1275, 435, "&Aceptar"},
      {"CommandButton", "cmdCancelar", -1, "", 4125, 720, 1275, 435, "&Cancelar"},
  };
}
}  // namespace

FrmNroCertificadoRet::FrmNroCertificadoRet() : Form(QStringLiteral("FrmNroCertificadoRet"), Diseno()) {}

void FrmNroCertificadoRet::EnlazaEventos() {
  cmdAceptar->Click.Conecta(this, &FrmNroCertificadoRet::cmdAceptar_Click);
  cmdCancelar->Click.Conecta(this, &FrmNroCertificadoRet::cmdCancelar_Click);
  txtNro->GotFocus = [this] {
    // Selected over the length of the number without its surrounding blanks.
    txtNro->SetSelStart(0);
    txtNro->SetSelLength(int(txtNro->Text().trimmed().size()));
  };
}

void FrmNroCertificadoRet::Form_Load() {
  txtNro->SetText(NroCertificado);
  SigueTrasFallo(QStringLiteral("FrmNroCertificadoRet"), [&] { AplicarEstiloFormulario(*this, true); });
}

// KeyPreview in the design lets the form see keys before the focused control. Zeroing the code
// keeps that control from acting on the same key after the form has accepted or cancelled.
void FrmNroCertificadoRet::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == vbKeyReturn) {
    KeyCode = 0;
    cmdAceptar_Click();
  } else if (KeyCode == vbKeyEscape) {
    KeyCode = 0;
    cmdCancelar_Click();
  }
}

void FrmNroCertificadoRet::cmdAceptar_Click() {
  // Taken as typed, blanks included; only the selection on entry trims.
  NroCertificado = txtNro->Text();
  Hide();
}

void FrmNroCertificadoRet::cmdCancelar_Click() {
  // A cancel therefore looks to the caller the same as accepting an empty box.
  NroCertificado.clear();
  Hide();
}

QString PideNroCertificadoRet(const QString& NroCertificado) {
  auto f = std::make_unique<FrmNroCertificadoRet>();
  f->NroCertificado = NroCertificado;
  f->Show(vbModal);
  // Copied out before Destruye, since the member belongs to the form.
  const QString r = f->NroCertificado;
  f->Destruye();
  return r;
}
