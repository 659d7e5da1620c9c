// The send form's delivery through the mail component: the message is checked and read off the form on the
// screen's thread, sent on a thread of its own, and its outcome journalled and told when it ends. The form that
// was shown for confirmation stays open meanwhile (the operator may still leave it); after a save without the form
// the cashier goes on with the next receipt at once.
#include "frmenviar.h"
#include "frmenviar_p.h"

#include "envioensegundoplano.h"
#include "textoscorreo.h"

#include "data/db_dll.h"
#include "platform/correo/zoemail.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/kolmvek2.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/servicios.h"
#include "session/sesion.h"
#include "ui/frmmsgbox.h"

#include <QCoreApplication>
#include <QFileInfo>

using KolmVek2::Utilidades;

using namespace EnvioInterno;

// ---------------------------------------------------------------------------------------------
// The journal

FrmEnviar::DatosRegistro FrmEnviar::RegistroActual(bool esWhatsapp) {
  DatosRegistro d;
  d.de = esWhatsapp ? UsuarioSesion() : Caja(QStringLiteral("De")).Text();
  d.para = esWhatsapp ? Utilidades::LimpiaNumero(txtParaWhatsapp->Text()) : Caja(QStringLiteral("Para")).Text();
  d.asunto = esWhatsapp ? QStringLiteral("Enviado Via Whatsapp") : Caja(QStringLiteral("Asunto")).Text();
  d.mensaje = esWhatsapp ? txtMensajeWhatsapp->Text() : Caja(QStringLiteral("Mensaje")).Text();
  d.adjunto = esWhatsapp ? QString() : txtAttach->Text();
  d.cuentaEmail = esWhatsapp ? QStringLiteral("Whatsapp") : cuenta_.Usuario;
  d.tc = TC;
  d.idComprobante = IdComprobante;
  d.cuenta = Cuenta;
  d.esWhatsapp = esWhatsapp;
  d.silencioso = pSilencioso;
  d.evento = !IdEvento.isEmpty();
  d.varios = DestinatariosElegidos().size() - 1 >= 2;
  return d;
}

void FrmEnviar::RegistrarEnvio(bool HayError, const QString& TextoError, QString CodigoActivador, bool esWhatsapp) {
  Registra(RegistroActual(esWhatsapp), HayError, TextoError, CodigoActivador);
}

void FrmEnviar::Registra(const DatosRegistro& d, bool HayError, const QString& TextoError,
                         const QString& CodigoActivador) {
  QString status = QStringLiteral("OK");
  if (HayError) {
    if (d.esWhatsapp)
      status = CodigoActivador;
    else if (CodigoActivador.isEmpty())
      status = QStringLiteral("ERROR AL ENVIAR: ") + TextoError.simplified();
    else
      status = CodigoActivador;
  }
  Conexion& cn = DBPrincipal().gCnn;
  const bool ok = cn.EjecutaConParametros(
      QStringLiteral("INSERT INTO V_MA_EMAILMOV (De, Para, Asunto, mensaje, Adjunto, CodigoActivador, FechaHora, "
                     "Usuario, TC, IdComprobante, status, Cuenta, CuentaEmail, Tipo) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'E')"),
      {Variant(d.de.left(255)), Variant(d.para.left(255)), Variant(d.asunto.left(255)), Variant(d.mensaje),
       Variant(d.adjunto), Variant(CodigoActivador.left(255)), Variant(FechaServidor()),
       Variant(UsuarioSesion().left(50)), Variant(d.tc.left(4)), Variant(d.idComprobante.left(13)),
       Variant(status.left(255)), Variant(d.cuenta.left(15)), Variant(d.cuentaEmail.left(100))});
  if (!ok)
    Utilidades::DialogoError(Err(cn.ErrorCount() ? cn.Errors().first().Number : 440,
                                 cn.ErrorCount() ? cn.Errors().first().Description : QStringLiteral("Error")),
                             vbCritical | vbOKOnly, QStringLiteral("RegistrarEnvio"));
}

// ---------------------------------------------------------------------------------------------
// Notices

void FrmEnviar::AvisaEnviado(const DatosRegistro& d) {
  Registra(d, false, QString(), QString());
  // The notice stays its two seconds on screen, but the operator goes on at once instead of waiting for it.
  if (!d.evento && !d.varios && !d.silencioso)
    MostrarAvisoPasajero(QStringLiteral("Mensaje Enviado correctamente"), vbInformation,
                         QStringLiteral("Aviso del mail"), 2);
}

void FrmEnviar::AvisoEnviado() {
  AvisaEnviado(RegistroActual(false));
  lblProgress->SetCaption(QString());
  if (!IdEvento.isEmpty()) Hide();
}

QString FrmEnviar::TextoNoEnviado(const QString& tc, const QString& id, const QString& motivo) {
  const QString cpte = (tc.trimmed() + QLatin1Char(' ') + id.trimmed()).trimmed();
  return (cpte.isEmpty() ? QStringLiteral("El correo no se envió.")
                         : QStringLiteral("El comprobante ") + cpte +
                               QStringLiteral(" quedó grabado, pero el correo no se envió.")) +
         QStringLiteral("\r\n") + motivo;
}

void FrmEnviar::AvisaNoEnviado(const DatosRegistro& d, const QString& motivo) {
  // The server took nothing: the operator hears it, with the server's reason, whether the form was shown or the
  // sending went on its own after a save; the journal keeps the same reason.
  const QString m = motivo.trimmed().isEmpty()
                        ? QStringLiteral("No se pudo enviar el correo, verifique la configuracion de la cuenta")
                        : motivo.trimmed();
  if (!d.silencioso) MsgBox(TextoNoEnviado(d.tc, d.idComprobante, m), vbExclamation, Titulo());
  Registra(d, true, m, QString());
}

void FrmEnviar::CajaFallo(const QString& detalle) {
  // As the mail server's refusals are told.
  if (!pSilencioso)
    MsgBox(TextoNoEnviado(TC, IdComprobante,
                          QStringLiteral("El envío del Email falló por las posibles razones:: \r\n") + detalle),
           vbOKOnly, TituloPrograma);
}

void FrmEnviar::AvisoFallo(const QString& TextoError) {
  CajaFallo(TextoError);
  lblProgress->SetCaption(QString());
  cmdSend->SetEnabled(true);
  RegistrarEnvio(true, TextoError, QString(), false);
}

void FrmEnviar::CierraTrasEnvio() {
  EnvioManual = false;
  cmdSend->SetEnabled(true);
  TextBox& de = Caja(QStringLiteral("De"));
  if (MostrarAntes && !de.Text().trimmed().isEmpty() && CfgT(QStringLiteral("email_de")).isEmpty())
    GrabaDfg(QStringLiteral("email_de"), de.Text(), QString(), false, GrupoDatos, true, false);
  pSalir = true;
  Unload();
}

// ---------------------------------------------------------------------------------------------
// Delivery

void FrmEnviar::EnviarZoMail() {
  if (enviando_) return;  // a second click while the delivery runs sends nothing more
  auto caja = [&](const QString& texto, int estilo) {
    if (!pSilencioso) MsgBox(texto, estilo, Titulo());
  };
  TextBox& de = Caja(QStringLiteral("De"));
  TextBox& para = Caja(QStringLiteral("Para"));
  TextBox& asunto = Caja(QStringLiteral("Asunto"));
  TextBox& mensaje = Caja(QStringLiteral("Mensaje"));
  try {
    if (!Igual(NombrePrograma(), QStringLiteral("Facturacion_Automatica")))
      GrabaDfg(ClaveMensajeUsuario(), QString(), mensaje.Text(), false, GrupoDatos, true, false);
    QString sinDireccion;
    GrabarContacto(sinDireccion, QString(), QString());

    cuenta_.Puerto = CfgT(QStringLiteral("email_puerto"));
    int32_t puerto = static_cast<int32_t>(qRound(Val(cuenta_.Puerto)));
    const CuentaAutomatica automatica = LeeCuentaAutomatica();
    QString host;
    Correo::Cifrado cifrado = Correo::Cifrado::StartTls;
    if (Igual(cuenta_.Servidor, QStringLiteral("Hotmail"))) {
      host = automatica.HostHotmail;
      if (puerto == 0) puerto = 25;
    } else if (Igual(cuenta_.Servidor, QStringLiteral("Gmail"))) {
      host = automatica.HostGmail;
      if (puerto == 0) puerto = 465;
    } else if (!automatica.Usuario.isEmpty() &&
               (Igual(cuenta_.Usuario, automatica.Usuario) ||
                (!automatica.Usuario2.isEmpty() && Igual(cuenta_.Usuario, automatica.Usuario2)))) {
      host = automatica.Servidor;
      puerto = 465;
    } else {
      host = cuenta_.OtroServidor;
      if (Igual(CfgT(QStringLiteral("eMail_SSL")), QStringLiteral("NO"))) cifrado = Correo::Cifrado::Ninguno;
    }
    if (puerto == 465 && cifrado != Correo::Cifrado::Ninguno) cifrado = Correo::Cifrado::Tls;

    if (Si(QStringLiteral("eMail_Outlook"))) {
      enviando_ = true;
      EnviarDesdeOutLook();
      enviando_ = false;
      CierraTrasEnvio();
      return;
    }
    if (cuenta_.Usuario.trimmed().isEmpty()) {
      caja(QStringLiteral("No hay una cuenta de correo configurada para el envío. Configure la cuenta del usuario o "
                          "la de la empresa y vuelva a intentarlo"),
           vbCritical);
      RegistrarEnvio(true, QStringLiteral("Sin cuenta de correo configurada"), QString(), false);
      return;
    }
    // What can be checked here is checked before the server is called: the sender, every address, the files.
    MensajeCorreo m;
    m.componente.Seguridad = cifrado;
    if (ConfiguraComponente) ConfiguraComponente(m.componente);
    m.host = host;
    m.usuario = cuenta_.Usuario;
    m.clave = cuenta_.Clave;
    m.puerto = puerto;
    if (de.Text().contains(QLatin1Char('@'))) {
      m.remitente = cuenta_.Usuario;
      m.responderA = de.Text();
    } else if (!CfgT(QStringLiteral("email_de")).isEmpty()) {
      m.remitente = cuenta_.Usuario;
      m.responderA = CfgT(QStringLiteral("email_de"));
    } else {
      cmdSend->SetEnabled(true);
      caja(QStringLiteral("Por favor escriba el Email De, y vuelva a intentar"), vbInformation);
      try {
        de.SetFocus();
      } catch (const std::exception&) {
        // not on screen
      }
      return;
    }
    // Every address is checked: the message goes only when all of them are good.
    QStringList rechazadas;
    for (const QString& d : para.Text().trimmed().split(QLatin1Char(';'))) {
      if (d.trimmed().isEmpty()) continue;
      if (Correo::DireccionValida(d))
        m.destinatarios << d;
      else
        rechazadas << d.trimmed();
    }
    if (!rechazadas.isEmpty() || m.destinatarios.isEmpty()) {
      cmdSend->SetEnabled(true);
      caja(QStringLiteral("No se ha podido agregar los destinatarios el correo con los parametros indicados, "
                          "verifiquelo y vuelva a intentarlo"),
           vbCritical);
      RegistrarEnvio(true, QStringLiteral("Destinatario no válido: ") + rechazadas.join(QStringLiteral("; ")),
                     QString(), false);
      return;
    }
    m.motivo = AsuntoComoOracion(asunto.Text());
    // A prepared HTML page goes as it is; a typed message becomes one. Both keep their accents: the part is sent
    // as UTF-8.
    const QString texto = mensaje.Text();
    CuerpoHtml = texto.contains(QLatin1String("<html"), Qt::CaseInsensitive) ? texto : TextoAHtml(texto);
    m.texto = Utilidades::LimpiaTexto(mensaje.Text());
    m.html = Utilidades::LimpiaTexto(CuerpoHtml);
    QStringList faltan;
    for (const QString& a : txtAttach->Text().trimmed().split(QLatin1Char(';'))) {
      if (a.trimmed().isEmpty()) continue;
      const QFileInfo fi(a.trimmed());
      if (fi.isFile() && fi.isReadable())
        m.adjuntos << fi.absoluteFilePath();
      else
        faltan << a.trimmed();
    }
    if (!faltan.isEmpty()) {
      // A receipt mail never leaves without its attachment.
      caja(QStringLiteral("No se ha podido Adjuntar al correo con los parametros indicados, verifiquelo y vuelva a "
                          "intentarlo"),
           vbCritical);
      RegistrarEnvio(true, QStringLiteral("No se pudo adjuntar: ") + faltan.join(QStringLiteral("; ")), QString(),
                     false);
      CierraTrasEnvio();
      return;
    }

    enviando_ = true;
    cmdSend->SetEnabled(false);
    lstStatus->Clear();
    lstStatus->AddItem(QStringLiteral("Conectando con %1").arg(host));
    lstStatus->AddItem(QStringLiteral("Enviando..."));
    static quint64 ultimoTurno = 0;
    const quint64 turno = turnoEnvio_ = ++ultimoTurno;
    const DatosRegistro datos = RegistroActual(false);
    const bool enPantalla = Visible();
    EnviaEnSegundoPlano(std::move(m), [turno, datos](const ResultadoCorreo& r) { TerminaEnvio(turno, datos, r); });
    // Without the form on screen nothing waits for the server: the outcome is told when it comes.
    if (!enPantalla) CierraTrasEnvio();
  } catch (const std::exception& ex) {
    const Err e = Err::Desde(ex);
    enviando_ = false;
    cmdSend->SetEnabled(true);
    if (!pSilencioso) MsgBox(e.Description, vbCritical, QStringLiteral(" No se enviar el correo. "));
    lstStatus->AddItem(e.Description.simplified());
    RegistrarEnvio(true, e.Description.simplified(), QString(), false);
  }
}

void FrmEnviar::TerminaEnvio(quint64 turno, const DatosRegistro& d, const ResultadoCorreo& r) {
  // The form that started this sending, when it is still open on it (shown for confirmation); otherwise only the
  // journal and the operator hear of it.
  FrmEnviar* f = nullptr;
  if (auto& ranura = RanuraInstancia(typeid(FrmEnviar)); ranura && ranura->Cargado()) {
    auto* abierto = static_cast<FrmEnviar*>(ranura.get());
    if (abierto->turnoEnvio_ == turno && abierto->enviando_) f = abierto;
  }
  if (f) {
    f->enviando_ = false;
    f->cmdSend->SetEnabled(true);
    f->lblProgress->SetCaption(QString());
  }
  auto caja = [&](const QString& texto, int estilo, const QString& titulo = Titulo()) {
    if (!d.silencioso) MsgBox(texto, estilo, titulo);
  };
  switch (r.fin) {
    case ResultadoCorreo::Enviado:
      if (f) f->lstStatus->AddItem(QStringLiteral("Mensaje enviado"));
      AvisaEnviado(d);
      if (f) {
        if (d.evento) f->Hide();
        f->CierraTrasEnvio();
      }
      return;
    case ResultadoCorreo::LoginRechazado:
      caja(QStringLiteral("No se ha podido autenticar en el server SMTP con los parametros indicados") +
               QStringLiteral("\r\n") + QStringLiteral("Verifique los puertos habituales son: 587 465 25 ") +
               QStringLiteral("verifique tambien usuario y contraseña") + QStringLiteral("\r\n") +
               QStringLiteral("y vuelva a intentarlo"),
           vbCritical);
      Registra(d, true, r.ultimoError, QString());
      return;  // the form stays open for a correction
    case ResultadoCorreo::NoCreado:
      caja(QStringLiteral("No se ha podido crear el correo con los parametros indicados, verifiquelo y vuelva a "
                          "intentarlo"),
           vbCritical);
      if (f) f->CierraTrasEnvio();
      return;
    case ResultadoCorreo::Rechazado:
      if (f) f->lstStatus->AddItem(r.ultimoError);
      AvisaNoEnviado(d, r.ultimoError);
      if (f) f->CierraTrasEnvio();
      return;
    case ResultadoCorreo::Fallo:
      break;
  }
  QString titulo = QStringLiteral(" No se enviar el correo. ");
  QString texto = r.descripcion;
  QString diario;  // the journal's reason, when it is not the box's text
  bool silenciosoTambien = false;
  switch (r.numero) {
    case Correo::ErrCuentaIncorrecta:
      titulo = QStringLiteral("Aviso al Operador");
      texto = QStringLiteral("Los datos de cuenta no son correctos. Por favor verifique la configuracion de su Cuenta");
      break;
    case Correo::ErrSinConexion:
      titulo = QStringLiteral("Error al enviar correo");
      // Which server could not be reached or did not answer, as the component names it.
      texto = TextoNoEnviado(d.tc, d.idComprobante, r.descripcion);
      diario = r.descripcion;
      break;
    case Correo::ErrFaltanDatos:
      titulo = QStringLiteral("Error al enviar correo");
      texto = QStringLiteral("Faltan Datos. Verifique su Configuracion");
      silenciosoTambien = true;
      break;
    case Correo::ErrClaveIncorrecta:
      titulo = QStringLiteral(" No se envió el correo ");
      texto = QStringLiteral("La direccion de correo y/o la contraseña") + QStringLiteral("\r\n") +
              QStringLiteral("no son correctas.");
      break;
    default:
      break;
  }
  if (!d.silencioso || silenciosoTambien) MsgBox(texto, vbCritical, titulo);
  if (f) f->lstStatus->AddItem(texto.simplified());
  // Every sending leaves its row, the failed ones too.
  Registra(d, true, (diario.isEmpty() ? texto : diario).simplified(), QString());
}
