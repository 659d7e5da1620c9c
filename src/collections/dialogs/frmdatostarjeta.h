// FrmDatosTarjeta ("Datos Tarjeta de Crédito"): the card number, coupon, instalments, authorisation and notes
// of one card payment. The card number box also takes what a magnetic-card reader types: a track starting
// "%b" (any case) gives the card number and the holder's name. Only the last four digits of a number read
// from a track are kept; the rest of the track is never stored. Missing mandatory values are asked about on
// Aceptar but not refused (the save refuses such a card row).
#pragma once

#include "platform/forms/forms.h"

#include <QString>

class FrmDatosTarjeta : public Form {
public:
  FrmDatosTarjeta();

  // ---- public variables
  QString pCodigoCta;
  QString pDescripcionCta;
  QString SocioNro;
  QString CuponNro;
  QString Cuotas;
  QString Autorizacion;
  QString Observaciones;

  Arr<TextBox> TxtFields{this, "TxtFields"};
  Ctl<Label> lblTarjeta{this, "lblTarjeta"};
  Ctl<CommandButton> CmdAceptar{this, "CmdAceptar"};
  Ctl<CommandButton> CmdCancelar{this, "CmdCancelar"};

  void AsignarDatos();
  void TomarDatos();
  void InicializaDatos();
  // The per-field hook: every box is accepted.
  void CampoValida(TextBox& texto);

  void CmdAceptar_Click();
  void CmdCancelar_Click();
  void TxtFields_KeyDown(int Index, int& KeyCode, int Shift);
  void Form_Load() override;

protected:
  void EnlazaEventos() override;

private:
  // The card number and the holder's name of a reader's track; false when the text is no usable track.
  bool LeeTrack(const QString& texto);
  bool error_ = false;
};

// Mandatory-values question of the accept step.
inline const QString PreguntaDatosTarjeta = QStringLiteral(
    "Los Campos Nº de Socio, Nº de Cupón, Cantidad de Cuotas y Autorización son Obligatorios, deberá completarlos "
    "antes de iniciar la grabación en caso contrario se abortará la misma. ¿Desea completarlos ahora?");

// Shows the card dialog with the account and the row's card data; the five card values come back as the
// clerk left them (five empty texts after Cancel or Esc; the values passed in after the close box). False when
// the dialog failed and its error box was answered Abort: the values are then those passed in.
bool PideDatosTarjetaCredito(QString& pCodigoCta, QString& pDescripcionCta, QString& SocioNro, QString& CuponNro,
                             QString& Cuotas, QString& Autorizacion, QString& Observaciones);
