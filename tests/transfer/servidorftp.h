// A real FTP server for the tests (pyftpdlib on 127.0.0.1, a free port), serving a folder of the test's
// own: "cajero"/"secreto" may do everything, "lector"/"lectura" may only list and read, "subidor"/"subida" may
// do everything but rename.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class ServidorFtp {
public:
  ~ServidorFtp();
  // Starts it (with explicit FTPS when a certificate file is given); fails the test with the missing
  // package's name when it cannot start.
  bool Inicia(const QString& raiz, const QString& certificado = QString());
  // Misbehaviour for the next start, once an upload has brought `bytes`: "datos" drops that data connection,
  // "muere" ends the server.
  void CortaTras(qint64 bytes, const QString& modo) { corte_ = {QString::number(bytes), modo}; }
  // For the next start: a rename only onto a name that is free, as some servers do.
  void RenombraSoloALibre() { soloALibre_ = true; }
  // Whether the server process is still there (it ends itself when told to die).
  bool Vivo() const { return p_.state() != QProcess::NotRunning; }
  void Detiene();
  int Puerto() const { return puerto_; }
  QString Raiz() const { return raiz_; }
  QString Puerto_() const { return QString::number(puerto_); }

private:
  QProcess p_;
  int puerto_ = 0;
  QString raiz_;
  QStringList corte_;
  bool soloALibre_ = false;
};

// A self-signed certificate for 127.0.0.1: the server's file (key and certificate) and the one the
// client trusts. Fails the test naming the package when openssl is missing.
bool CreaCertificado(const QString& carpeta, QString& servidor, QString& confianza);

// Bytes that are not all alike, so a misplaced block shows.
QByteArray DatosDePrueba(qint64 n, quint32 semilla = 7);
bool EscribeArchivo(const QString& ruta, const QByteArray& datos);
QByteArray LeeArchivo(const QString& ruta);
// The scratch folder of the running test case.
QString CarpetaDePrueba();

// Releases the transfer windows' default instances (the status box stays loaded once used), as the
// program's end does, so none outlives the forms layer at the test program's exit.
void LiberaVentanasDeTransferencia();

// A test case with its own server: `raiz` is what the server serves, `local` (with its trailing "/") the
// local side; both start empty.
class ConServidorFtp : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  QString base, raiz, local;
  ServidorFtp srv;
};
