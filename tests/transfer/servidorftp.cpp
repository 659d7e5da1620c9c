#include "servidorftp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "support_forms/forms_test.h"
#include "transfer/frmmainftp.h"
#include "transfer/frmnotificacionrecepcioon.h"

#include <gtest/gtest.h>

ServidorFtp::~ServidorFtp() { Detiene(); }

bool ServidorFtp::Inicia(const QString& raiz, const QString& certificado) {
  raiz_ = raiz;
  QDir().mkpath(raiz);
  if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) {
    ADD_FAILURE() << "Falta /usr/bin/python3: instale el paquete Debian python3";
    return false;
  }
  QStringList args{QStringLiteral(PERCIBOS_SOURCE_DIR "/tests/transfer/servidor_ftp.py"), raiz};
  if (!certificado.isEmpty()) args << QStringLiteral("--tls") << certificado;
  if (!corte_.isEmpty()) args << QStringLiteral("--corta") << corte_;
  if (soloALibre_) args << QStringLiteral("--renombra") << QStringLiteral("libre");
  p_.setProcessChannelMode(QProcess::SeparateChannels);
  p_.start(QStringLiteral("/usr/bin/python3"), args);
  if (!p_.waitForStarted(10000) || !p_.waitForReadyRead(15000)) {
    ADD_FAILURE() << "El servidor FTP de prueba no arrancó: " << p_.readAllStandardError().toStdString();
    return false;
  }
  const QByteArray linea = p_.readLine().trimmed();
  if (linea.startsWith("FALTA")) {
    ADD_FAILURE() << "Falta un paquete para el servidor FTP de prueba: instale el paquete Debian "
                  << linea.mid(6).toStdString();
    return false;
  }
  puerto_ = linea.toInt();
  if (puerto_ <= 0) ADD_FAILURE() << "Respuesta inesperada del servidor FTP de prueba: " << linea.toStdString();
  return puerto_ > 0;
}

void ServidorFtp::Detiene() {
  if (p_.state() == QProcess::NotRunning) return;
  p_.closeWriteChannel();
  if (!p_.waitForFinished(5000)) {
    p_.kill();
    p_.waitForFinished(2000);
  }
}

bool CreaCertificado(const QString& carpeta, QString& servidor, QString& confianza) {
  const QString clave = carpeta + QStringLiteral("/clave.pem");
  confianza = carpeta + QStringLiteral("/certificado.pem");
  servidor = carpeta + QStringLiteral("/servidor.pem");
  QProcess p;
  p.start(QStringLiteral("openssl"),
          {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", clave, "-out", confianza, "-days", "2", "-subj",
           "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
  if (!p.waitForStarted(5000)) {
    ADD_FAILURE() << "Falta openssl: instale el paquete Debian openssl";
    return false;
  }
  p.waitForFinished(30000);
  if (p.exitCode() != 0) {
    ADD_FAILURE() << "openssl falló: " << p.readAllStandardError().toStdString();
    return false;
  }
  return EscribeArchivo(servidor, LeeArchivo(clave) + LeeArchivo(confianza));
}

QByteArray DatosDePrueba(qint64 n, quint32 semilla) {
  QByteArray b(n, Qt::Uninitialized);
  quint32 x = semilla;
  for (qint64 i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    b[i] = char(x >> 16);
  }
  return b;
}

bool EscribeArchivo(const QString& ruta, const QByteArray& datos) {
  QDir().mkpath(QFileInfo(ruta).absolutePath());
  QFile f(ruta);
  return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

QByteArray LeeArchivo(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString CarpetaDePrueba() {
  const QString c = qEnvironmentVariable("PERCIBOS_TEST_WORK");
  return c.isEmpty() ? QDir::currentPath() : c;
}

void ConServidorFtp::SetUp() {
  Prueba::AseguraAplicacion();
  base = CarpetaDePrueba();
  raiz = base + QStringLiteral("/srv");
  local = base + QStringLiteral("/local/");
  for (const QString& c : {raiz, local}) QDir(c).removeRecursively();
  QDir().mkpath(local);
  ASSERT_TRUE(srv.Inicia(raiz));
}

void ConServidorFtp::TearDown() { LiberaVentanasDeTransferencia(); }

void LiberaVentanasDeTransferencia() {
  Libera<FrmMsg>();
  Libera<FrmNotificacionRecepcioon>();
  Libera<frmMainFTP>();
}
