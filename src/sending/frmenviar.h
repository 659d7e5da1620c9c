// The send form: mails a voucher (or any file) through the mail component on SMTP or through the desktop
// mail client's helper program, keeps the recipients as contacts and journals every sending.
//
// Its main entry, VerificaeMail, renders a saved voucher into a dated sending folder (an HTML page and the
// attachment, a PDF unless the installation says otherwise), fills the form from the voucher type's mailing
// rule or from the defaults of a forced sending, and sends at once or shows the form for confirmation.
#pragma once

#include "controls/toolbar/utilvek.h"
#include "platform/forms/forms.h"
#include "session/sesion.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace Correo {
class ZoEmail;
}
class MensajeriaEnvio;

// The sending account of the form, resolved at each load: the user's row, then the settings, then the
// installation's automatic-sending account.
struct CuentaCorreo {
  QString Servidor;  // "Gmail", "Hotmail", or any other text for OtroServidor
  QString Usuario;   // login and sender address
  QString Clave;     // never shown or logged
  QString Autenticacion;
  QString NombreRemitente;
  QString OtroServidor;     // SMTP host when Servidor is not a preset
  QString Puerto;           // port text
  QString EmailDe;          // default text of the sender box
  bool Automatica = false;  // the installation's automatic-sending account is in use
};

// The installation's automatic-sending account and the presets' hosts: read from the installation file
// "correo_envio.ini" (section "EnvioAutomatico": Usuario, Usuario2, Servidor, Servidor2, Clave; section
// "Servidores": Gmail, Hotmail) of the configuration folder. The file is ignored unless only its owner can
// read it. Nothing of it is built into the program.
struct CuentaAutomatica {
  QString Usuario, Usuario2, Servidor, Servidor2, Clave;
  QString HostGmail = QStringLiteral("smtp.gmail.com");
  QString HostHotmail = QStringLiteral("smtp-mail.outlook.com");
};
CuentaAutomatica LeeCuentaAutomatica();
QString RutaCuentaAutomatica();

class FrmEnviar : public Form {
public:
  FrmEnviar();
  ~FrmEnviar() override;

  // ---- public variables
  QString IdEvento;
  bool MostrarAntes = false;
  QString ArchivoWeb;
  QString TC;
  QString IdComprobante;
  QString Cuenta;
  bool EnvioManual = false;
  QString archAdjunto;
  bool pSalir = false;
  bool pSilencioso = false;
  QString GeneraLinkPresupuesto;
  QString CuerpoHtml;  // the HTML body of the last delivery
  // The helper program's time limit (ms) and its poll interval.
  int LimiteAyudanteMs = 60000;
  int PausaAyudanteMs = 50;
  // Called on each new mail component before it connects (a private relay's certificate, time limits).
  std::function<void(Correo::ZoEmail&)> ConfiguraComponente;

  // ---- controls
  Ctl<UtilVek> UtilVek1{this, "UtilVek1"};
  Ctl<Frame> Frame1{this, "Frame1"};
  Ctl<CheckBox> ChkAutomatico{this, "ChkAutomatico"};
  Arr<OptionButton> optMetodoEnvio{this, "optMetodoEnvio"};
  Ctl<Label> lblinfo2{this, "lblinfo2"};
  Ctl<Label> LblMailWSapp{this, "LblMailWSapp"};
  Arr<Frame> Frame5{this, "Frame5"};
  Arr<TextBox> txtfields{this, "txtfields"};
  Ctl<TextBox> TxtNombre{this, "TxtNombre"};
  Ctl<TextBox> TxtCargo{this, "TxtCargo"};
  Ctl<TextBox> TxtTelefono{this, "TxtTelefono"};
  Ctl<CommandButton> cmdSend{this, "cmdSend"};
  Ctl<CommandButton> CmdConsultar{this, "CmdConsultar"};
  Ctl<CommandButton> cmdExit{this, "cmdExit"};
  Ctl<Frame> Frame3{this, "Frame3"};
  Ctl<TextBox> txtAttach{this, "txtAttach"};
  Ctl<CommandButton> cmdBrowse{this, "cmdBrowse"};
  Ctl<CommandButton> CmdAbrir{this, "CmdAbrir"};
  Ctl<RichTextBox> WebBrowser1{this, "WebBrowser1"};
  Ctl<Frame> Frame4{this, "Frame4"};
  Ctl<Label> lblProgress{this, "lblProgress"};
  Ctl<ListBox> lstStatus{this, "lstStatus"};
  Ctl<Frame> frameWhatsapp{this, "frameWhatsapp"};
  Ctl<TextBox> txtParaWhatsapp{this, "txtParaWhatsapp"};
  Ctl<TextBox> txtMensajeWhatsapp{this, "txtMensajeWhatsapp"};

  // The box of a data field ("De", "Para", "Asunto", "Mensaje").
  TextBox& Caja(const QString& campo);
  const CuentaCorreo& CuentaCorreoEnvio() const { return cuenta_; }

  // ---- operations
  void VerificaeMail(QString Cuenta, QString TC, QString IdComprobante, bool PorPantalla, bool ForzarEnvio,
                     const QString& eMailFijo);
  void cmdSend_Click();
  void cmdExit_Click();
  void cmdBrowse_Click();
  void CargaMensaje();
  void EnviarZoMail();
  void VerificarContacto();
  void GrabarContacto(QString& EMail, const QString& Cuenta, const QString& NombreCuenta);
  long ObtenerIdContacto(const QString& EMail);
  void RegistrarEnvio(bool HayError, const QString& TextoError, QString CodigoActivador, bool esWhatsapp);
  void AbrirAdjunto(const QString& QueArchivo, bool MostrarVentana);
  // Opens the form (not modal) for an account with an HTML page as the message and the attachment; the account's
  // address as the recipient, the user's own as the sender. An empty Arch only prepares the boxes.
  void EnviarMail_Especial(const QString& Cuenta, const QString& Arch);
  // The toolbar's dispatch (the tag as the toolbar reports it).
  void UtilVek1_click(const QString& tag);
  // The messaging mode: its frame, the switch between the modes, uploads and links.
  MensajeriaEnvio& Mensajeria();

  // The command that starts the desktop mail client's helper (setting "eMail_OutlookPrograma", else the
  // program folder's "mandar_doc_outlook"); run with an argument list, never through a shell.
  QString ProgramaAyudante() const;

protected:
  void EnlazaEventos() override;
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;

private:
  // What a journal row says of one sending, read off the form when the sending starts: by the time its outcome
  // comes the form may be closed, or open on another voucher.
  struct DatosRegistro {
    QString de, para, asunto, mensaje, adjunto, cuentaEmail, tc, idComprobante, cuenta;
    bool esWhatsapp = false;
    bool silencioso = false;
    bool evento = false;  // sent for an event: no notice
    bool varios = false;  // several recipients chosen: no notice
  };
  DatosRegistro RegistroActual(bool esWhatsapp);
  static void Registra(const DatosRegistro& d, bool HayError, const QString& TextoError,
                       const QString& CodigoActivador);
  // The outcome of a sending that ran on its own thread: journalled and told; the form, when it is still open on
  // that sending, shows it and closes as after any sending.
  static void TerminaEnvio(quint64 turno, const DatosRegistro& d, const struct ResultadoCorreo& r);
  void CierraTrasEnvio();

  void CargaCuentaCorreo();
  void AvisoEnviado();
  static void AvisaEnviado(const DatosRegistro& d);
  // A sending the server refused: the box (the voucher saved, the mail not sent, the reason) and the journal row.
  static void AvisaNoEnviado(const DatosRegistro& d, const QString& motivo);
  // "El comprobante TC id quedó grabado, pero el correo no se envió." and the reason on the next line.
  static QString TextoNoEnviado(const QString& tc, const QString& id, const QString& motivo);
  // A sending that failed on this side (the connection, the desktop helper): the box, told whether the form was
  // shown or the sending went on its own after a save.
  void CajaFallo(const QString& detalle);
  void AvisoFallo(const QString& TextoError);
  void EnviarDesdeOutLook();
  void MuestraVista(bool visible);
  void txtfields_LostFocus(int Index);
  void Contacto_GotFocus(TextBox& t, const QString& pista);
  void Contacto_LostFocus(TextBox& t, const QString& pista);
  // Renders one voucher into the sending folder: the HTML page and the finished attachment.
  QString RenderizaComprobante(const QString& carpeta, const QString& cuenta, const QString& tc,
                               const QString& idComprobante, QString& paginaHtml);

  CuentaCorreo cuenta_;
  std::unique_ptr<MensajeriaEnvio> mensajeria_;
  bool enviando_ = false;   // one delivery at a time: a second click while one runs is ignored
  quint64 turnoEnvio_ = 0;  // the sending this load of the form started (0: none)
};

// The posting's call after a receipt was saved with the share item ticked.
void CompartirRecibo(const QString& cuenta, const QString& tc, const QString& idComprobante);
