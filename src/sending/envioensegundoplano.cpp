#include "envioensegundoplano.h"

#include "platform/err/err.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <memory>

namespace {

int& EnCurso() {
  static int n = 0;
  return n;
}

ResultadoCorreo Envia(MensajeCorreo& m) {
  ResultadoCorreo r;
  Correo::ZoEmail& z = m.componente;
  try {
    if (!z.Conectar(m.host, m.usuario, m.clave, m.puerto)) {
      r.fin = ResultadoCorreo::LoginRechazado;
      r.ultimoError = z.UltimoError();
      return r;
    }
    if (!z.Crear()) {
      r.fin = ResultadoCorreo::NoCreado;
      return r;
    }
    z.Remitente = m.remitente;
    z.ResponderA = m.responderA;
    z.Motivo = m.motivo;
    z.MensajeTexto = m.texto;
    z.MensajeHTML = m.html;
    // The form checked the addresses and the attachments; a file gone meanwhile stops the message.
    for (const QString& d : std::as_const(m.destinatarios)) z.AgregarDestinatario(d);
    for (const QString& a : std::as_const(m.adjuntos))
      if (!z.Adjuntar(a)) {
        r.fin = ResultadoCorreo::Rechazado;
        r.ultimoError = QStringLiteral("No se puede leer el adjunto %1").arg(a);
        return r;
      }
    r.fin = z.Enviar() ? ResultadoCorreo::Enviado : ResultadoCorreo::Rechazado;
    r.ultimoError = z.UltimoError();
  } catch (const std::exception& ex) {
    const Err e = Err::Desde(ex);
    r.fin = ResultadoCorreo::Fallo;
    r.numero = e.Number;
    r.descripcion = e.Description;
    r.ultimoError = z.UltimoError();
  }
  return r;
}

}  // namespace

void EnviaEnSegundoPlano(MensajeCorreo m, std::function<void(const ResultadoCorreo&)> alTerminar) {
  static const bool alSalir = [] {
    // The program's end: every sending under way is waited for and its outcome journalled.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { EsperaEnviosDeCorreo(); });
    return true;
  }();
  (void)alSalir;
  Correo::PreparaComponente();  // libcurl's global set-up belongs on this thread
  auto resultado = std::make_shared<ResultadoCorreo>();
  auto mensaje = std::make_shared<MensajeCorreo>(std::move(m));
  QThread* hilo = QThread::create([mensaje, resultado] { *resultado = Envia(*mensaje); });
  ++EnCurso();
  QObject::connect(hilo, &QThread::finished, qApp, [hilo, resultado, fin = std::move(alTerminar)] {
    --EnCurso();
    hilo->deleteLater();
    fin(*resultado);
  });
  hilo->start();
}

int EnviosDeCorreoEnCurso() { return EnCurso(); }

void EsperaEnviosDeCorreo() {
  // Sleeps until an event comes (a sending's end posts one); the overload with a time limit would not sleep.
  while (EnCurso() > 0) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
