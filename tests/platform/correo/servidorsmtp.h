// A real SMTP server for the tests (aiosmtpd on 127.0.0.1, a free port) that keeps what it receives in a
// folder of the test's own; each message is read back already decoded.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

class ServidorSmtp {
public:
  ~ServidorSmtp();
  // The only login accepted is usuario/clave. With a certificate file (key and certificate in one PEM),
  // STARTTLS is offered and required before the login. Fails the test naming the package when it cannot start.
  bool Inicia(const QString& carpeta, const QString& usuario, const QString& clave,
              const QString& certificado = QString());
  void Detiene();
  // For the next start: every message waits this long before the server answers its data (a slow server).
  void DemoraDatos(double segundos) { demora_ = segundos; }
  int Puerto() const { return puerto_; }
  // The messages received so far, in order: mail_from, rcpt_tos, subject, from, to, reply_to, text, html,
  // adjuntos (nombre, ruta of the decoded copy, tipo).
  QList<QJsonObject> Mensajes() const;

private:
  QProcess p_;
  int puerto_ = 0;
  QString carpeta_;
  double demora_ = 0;
};

// A port nothing listens on (bound and released at once).
int PuertoLibre();
