// The program's own modal notice: a picture by message kind, a centred message and Aceptar; with Espera > 0
// it closes itself after that many seconds.
#pragma once

#include "platform/forms/forms.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdint>

class FrmMsgBox : public Form {
public:
  FrmMsgBox();
  QString Titulo;
  QString mensaje;
  int16_t Espera = 0;  // seconds before the notice closes itself; 0 or less waits for Aceptar
  // A passing notice (MostrarAvisoPasajero): it unloads itself when the time is up and holds nobody meanwhile.
  bool Pasajero = false;
  // Starts the wait of Espera seconds (the activation does it for a notice shown modally).
  void IniciaEspera();
  // Copies Titulo to the caption and mensaje to the label.
  void ActualizarLeyenda();
  // Shows picture 0 critical, 1 information, 2 question, 3 exclamation, 4 general; hides the others.
  void MuestraImagen(int indice);

  Ctl<CommandButton> CmdAceptar{this, "CmdAceptar"};
  Ctl<Label> LblMensaje{this, "LblMensaje"};
  Ctl<Line> Line1{this, "Line1"};
  Arr<Image> Image1{this, "Image1"};

protected:
  void EnlazaEventos() override;
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& Cancel) override;

private:
  void CmdAceptar_Click();
  class QTimer* espera_ = nullptr;
  QElapsedTimer activada_;  // since the activation that started the wait
  bool centrado_ = false;
};

// Index of the picture for a message-box style: 16->0, 64->1, 32->2, 48->3, any other->4.
int ImagenDeEstilo(int Estilo);
// Fills and shows the notice modally; returns when it has closed (Aceptar, Enter or the end of the wait).
void MostrarMensajeTemporal(const QString& Mensaje, int Estilo, const QString& Titulo, int16_t Espera);
// Fills and shows the notice without waiting for it and without taking the focus from the window in use: the
// caller goes on at once, and the notice closes itself after Espera seconds (or on Aceptar).
void MostrarAvisoPasajero(const QString& Mensaje, int Estilo, const QString& Titulo, int16_t Espera);
// The notice's pictures, drawn by the program (index as ImagenDeEstilo).
QImage ImagenAviso(int indice);
