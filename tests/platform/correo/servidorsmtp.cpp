/*
 * Runs a Python mail server as a child process and learns its port from the first line it prints.
 * Messages come back through JSON files that the child leaves in the shared folder. The delay
 * travels in the child's environment, so it must be set before Inicia; the destructor stops the
 * process.
 */
#include "servidorsmtp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTcpServer>
#include <gtest/gtest.h>

ServidorSmtp::~ServidorSmtp() { Detiene(); }

bool ServidorSmtp::Inicia(const QString& carpeta, const QString& usuario, const QString& clave,
                          const QString& certificado) {
  carpeta_ = carpeta;
  QDir().mkpath(carpeta);
  if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) {
    ADD_FAILURE() << "Falta /usr/bin/python3: instale el paquete Debian python3";
    return false;
  }
  QStringList args{QStringLiteral(PERCIBOS_SOURCE_DIR "/tests/platform/correo/servidor_smtp.py"), carpeta, usuario,
                   clave};
  if (!certificado.isEmpty()) args << certificado;
  QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
  entorno.insert(QStringLiteral("SMTP_DEMORA"), QString::number(demora_));
  p_.setProcessEnvironment(entorno);
  p_.start(QStringLiteral("/usr/bin/python3"), args);
  // Waiting for output as well as for the start keeps a test from connecting before the port is
  // known.
  if (!p_.waitForStarted(10000) || !p_.waitForReadyRead(15000)) {
    const QByteArray err = p_.readAllStandardError();
    if (err.contains("aiosmtpd"))
      ADD_FAILURE() << "Falta el servidor SMTP de prueba: instale el paquete Debian python3-aiosmtpd";
    else
      ADD_FAILURE() << "El servidor SMTP de prueba no arrancó: " << err.toStdString();
    return false;
  }
  const QByteArray linea = p_.readLine().trimmed();
  // "PUERTO 2525" gives 2525; any other line gives 0 and fails the test.
  puerto_ = linea.startsWith("PUERTO ") ? linea.mid(7).toInt() : 0;
  if (puerto_ <= 0) ADD_FAILURE() << "Respuesta inesperada del servidor SMTP de prueba: " << linea.toStdString();
  return puerto_ > 0;
}

void ServidorSmtp::Detiene() {
  if (p_.state() == QProcess::NotRunning) return;
  p_.terminate();
  if (!p_.waitForFinished(5000)) {
    p_.kill();
    p_.waitForFinished(2000);
  }
}

QList<QJsonObject> ServidorSmtp::Mensajes() const {
  QList<QJsonObject> r;
  QDir d(carpeta_);
  // Sorting by name gives the order of arrival only while the file names sort that way.
  for (const QString& n : d.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    QFile f(d.filePath(n));
    if (f.open(QIODevice::ReadOnly)) r << QJsonDocument::fromJson(f.readAll()).object();
  }
  return r;
}

int PuertoLibre() {
  QTcpServer s;
  // Port 0 lets the system pick a free one.
  s.listen(QHostAddress::LocalHost, 0);
  const int p = s.serverPort();
  s.close();
  return p;
}
