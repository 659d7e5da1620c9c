// UCTecladoNum: an on-screen numeric keypad for typing amounts with the mouse or a touch screen: ten digits,
// the decimal point, "Supr" (deletes the last character) and a tall "OK". It keeps its own text, tells the
// host every change of it (ImporteCambiado) and the press of OK (OKPulsado); the host decides where the
// text goes. A pressed button turns green, also while the matching key is held in the keypad's text box.
#pragma once

#include "platform/forms/forms.h"
#include "platform/forms/usercontrol.h"

#include <QString>

class UCTecladoNum : public UserControl {
public:
  UCTecladoNum();
  QString TypeName() const override { return QStringLiteral("UCTecladoNum"); }

  // ---- events raised to the host
  Evento<QString&> ImporteCambiado;  // every change of the text, whatever caused it
  Evento<> OKPulsado;                // after OK normalised the text

  // Replaces the text (raises ImporteCambiado when it changes). Setting it does not end a value being typed.
  void SetImporte(const QString& texto);
  QString Importe() const;
  void TeclaPulsada();
  void TeclaOK();
  // Lights (presionada) or releases the button of a keyboard key: Backspace is "Supr", the digit row and the
  // numeric pad are the digits; any other key changes nothing.
  void ColorTeclaPresionada(int KeyCode, bool presionada);

  int ColorPresionado;  // green
  int ColorNormal;      // the system's button face
  bool Tecleando() const { return tecleando_; }

  // ---- constituents
  CommandButton& CmbBoton(int i) const;
  CommandButton& CmdBorrar() const;
  CommandButton& CmdAceptar() const;
  TextBox& TxtImporte() const;

  void UserControl_Initialize() override;

private:
  void PulsaBoton(int i);
  void SueltaBoton(int i);
  void Borrar();
  void Aceptar();
  void CaretAlFinal();
  bool tecleando_ = false;
};

// Registers the keypad's type name with the forms layer (idempotent); call before a form that holds one loads.
void RegistraUCTecladoNum();
