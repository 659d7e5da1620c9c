// The mail component the send form drives: log in to an SMTP server, build one message (sender,
// reply-to, recipients, subject, plain and HTML bodies, attachments) and send it, on libcurl.
//
// The calling sequence is the component's: Conectar, Crear, the properties, AgregarDestinatario and
// Adjuntar per item, Enviar. Answers are true/false; failures the caller tells apart by number are thrown
// as Err with the numbers below. The password is only handed to libcurl; it never reaches a log, an error
// text or the message.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace Correo {

// Error numbers of the component (the send form picks its notice by them).
constexpr long ErrCuentaIncorrecta = 3749;                           // the account's data are not usable
constexpr long ErrSinConexion = static_cast<long>(0x80040213L);      // the server cannot be reached
constexpr long ErrFaltanDatos = static_cast<long>(0x8004020DL);      // host, user or sender missing
constexpr long ErrClaveIncorrecta = static_cast<long>(0x80040211L);  // login refused

enum class Cifrado {
  Ninguno,   // plain SMTP (only when the installation says so)
  StartTls,  // STARTTLS required before the login
  Tls,       // TLS from the first byte (usually port 465)
};

class ZoEmail {
public:
  // ---- how it talks to the server (set before Conectar)
  Cifrado Seguridad = Cifrado::StartTls;
  QString ArchivoCA;  // further trusted certificates (a private relay); empty: the system's
  // How long the server is waited for: to take the connection (the TCP and TLS handshakes), then for each of its
  // replies (the greeting, the login, every command) and while the message's data stall; the whole sending, a
  // large attachment on a slow line included, ends at LimiteSegundos.
  long SegundosConexion = 10;
  long SegundosRespuesta = 20;
  long LimiteSegundos = 300;

  // Logs in to the server: true when the login (or, with no user, the greeting) succeeded. A server that
  // cannot be reached throws ErrSinConexion, a refused login ErrClaveIncorrecta, a missing host
  // ErrFaltanDatos; false for any other refusal (no TLS offered, protocol failure). Port 0 takes 465
  // for TLS and 587 otherwise.
  bool Conectar(const QString& host, const QString& usuario, const QString& clave, int32_t puerto);
  // Starts a new message (forgets the previous one's fields); false before a successful Conectar.
  bool Crear();

  QString Remitente;
  QString ResponderA;
  QString Motivo;
  QString MensajeTexto;
  QString MensajeHTML;

  // One address (blanks around it ignored); false for an empty text or one that is not an address.
  bool AgregarDestinatario(const QString& direccion);
  // One file; false when it cannot be read.
  bool Adjuntar(const QString& ruta);
  // Sends the message: true when the server took it. A recipient, the sender or the message refused by
  // the server gives false (UltimoError() says why); connection and login failures throw as Conectar.
  bool Enviar();

  // The last refusal in words for the status list and logs (never holds the password).
  QString UltimoError() const { return ultimoError_; }
  QStringList Destinatarios() const { return destinatarios_; }
  QStringList Adjuntos() const { return adjuntos_; }

  // The server address libcurl is given ("smtp://host:port" or "smtps://...").
  QString Direccion() const;

private:
  // Runs one libcurl session; `enviar` false only logs in. Throws the numbered errors.
  bool Sesion(bool enviar);

  QString host_, usuario_, clave_;
  int32_t puerto_ = 0;
  bool conectado_ = false;
  bool creado_ = false;
  QStringList destinatarios_;
  QStringList adjuntos_;
  QString ultimoError_;
};

// An address as the envelope needs it: "Name <a@b>" gives "a@b"; CR and LF removed.
QString DireccionSimple(const QString& texto);
// Whether a text names one mail address ("Name <a@b>" or "a@b"), as AgregarDestinatario takes it.
bool DireccionValida(const QString& texto);
// Readies libcurl for the component; called once on the program's main thread before a sending runs on another.
void PreparaComponente();
// A header value safe for one line: CR, LF and other control characters removed; with non-ASCII characters,
// RFC 2047 UTF-8 encoded words of at most 75 characters on folded lines (CR LF and a blank between words).
// `ocupado`: the characters the header's name takes on the first line ("Subject: " is 9), so that line too
// stays within 76.
QByteArray EncabezadoSeguro(const QString& texto, int ocupado = 0);

}  // namespace Correo
