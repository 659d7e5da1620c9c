// FrmNroCertificadoRet ("Certificado de retención"): asks for the number of the withholding certificate
// behind a withholding payment line. Enter anywhere accepts the text as typed, Esc anywhere empties it; the
// close box leaves the number as it was passed in. The number is not checked in any way.
#pragma once

#include "platform/forms/forms.h"

#include <QString>

class FrmNroCertificadoRet : public Form {
public:
  FrmNroCertificadoRet();

  QString NroCertificado;  // passed in and handed back

  Ctl<Label> Label1{this, "Label1"};
  Ctl<TextBox> txtNro{this, "txtNro"};
  Ctl<CommandButton> cmdAceptar{this, "cmdAceptar"};
  Ctl<CommandButton> cmdCancelar{this, "cmdCancelar"};

  void cmdAceptar_Click();
  void cmdCancelar_Click();
  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;

protected:
  void EnlazaEventos() override;
};

// Shows a new certificate dialog modally with the given number and returns the number it hands back.
QString PideNroCertificadoRet(const QString& NroCertificado);
