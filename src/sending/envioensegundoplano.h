// A mail sending on a thread of its own: neither the screen nor the cashier waits for the mail server, and the
// outcome comes back on the main thread, where the journal is written and the operator told.
#pragma once

#include "platform/correo/zoemail.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// Everything one sending needs, read off the form before it starts: the worker touches nothing else.
struct MensajeCorreo {
  Correo::ZoEmail componente;  // its security and time limits (the fields of a message are set below)
  QString host, usuario, clave;
  int32_t puerto = 0;
  QString remitente, responderA, motivo, texto, html;
  QStringList destinatarios, adjuntos;
};

struct ResultadoCorreo {
  enum Fin {
    Enviado,
    LoginRechazado,  // Conectar answered false
    NoCreado,        // the message could not be started
    Rechazado,       // the server refused the message (UltimoError says why)
    Fallo,           // the component threw: `numero` and `descripcion`
  } fin = Fallo;
  QString ultimoError;
  long numero = 0;
  QString descripcion;
};

// Starts the sending; `alTerminar` runs on the main thread once it ended, whatever the outcome.
void EnviaEnSegundoPlano(MensajeCorreo m, std::function<void(const ResultadoCorreo&)> alTerminar);
// How many sendings are under way.
int EnviosDeCorreoEnCurso();
// Waits, running the event loop so that each outcome is journalled and told, until no sending is under way. The
// program's end waits so too (each sending ends within its component's limits).
void EsperaEnviosDeCorreo();
