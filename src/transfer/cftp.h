// The program's FTP client: one connection at a time, a current remote folder, folder and file commands,
// transfers in 255-byte blocks with a progress event after each block, a folder listing, and a readable
// text for the last failure. Members give true/false (or a failure value) and keep the reason in
// GetLastErrorMessage(). In command mode (OcultarMsg) the progress goes to the transfer notice.
//
// While a block transfer is under way the event loop runs between blocks; any other call on the same
// client then fails with "Hay una transferencia en curso", and CloseConnection stops the transfer first.
#pragma once

#include "cdirlist.h"
#include "platform/forms/control.h"
#include "platform/ftp/sesionftp.h"

#include <QString>
#include <QVariant>
#include <memory>

// Error numbers the client records besides the server's own reply (12003).
enum : int {
  FtpErrNoHayMas = 18,
  FtpErrArchivoLocal = 2,
  FtpErrEscrituraLocal = 29,
  FtpErrTiempo = 12002,
  FtpErrRespuestaServidor = 12003,
  FtpErrInterno = 12004,
  FtpErrNombreServidor = 12007,
  FtpErrUsuarioClave = 12014,
  FtpErrCancelada = 12017,
  FtpErrSinConexion = 12018,
  FtpErrConexion = 12029,
  FtpErrCertificado = 12045,
  FtpErrSinTls = 12157,
  FtpErrOcupado = 12019,
  FtpErrNombre = 123,
};

class cFTP {
public:
  cFTP();
  ~cFTP();
  cFTP(const cFTP&) = delete;
  cFTP& operator=(const cFTP&) = delete;

  QString pProxyName;  // proxy for the connection (libcurl's proxy text); empty: none
  QString pProxyPass;  // hosts reached without the proxy
  bool OcultarMsg = false;
  // Explicit FTPS for the next OpenConnection, and the certificates trusted (empty: the system's store).
  bool UsaTls = false;
  QString ArchivoCA;

  cDirList& Directory();
  QString GetLastErrorMessage() const { return ultimoError_; }
  void CloseConnection();
  bool SimpleFTPPutFile(QString& sLocal, QString& sRemote);
  bool RenameFTPFile(const QString& sExisting, const QString& sNewName);
  bool CreateFTPDirectory(const QString& sDirectory);
  bool RemoveFTPDirectory(const QString& sDirectory);
  bool DeleteFTPFile(const QString& sRemote);
  // The port is a number 1..65535 (empty: 21); another text raises error 13, a number out of range 6.
  bool OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword, const QVariant& sPort);
  bool FTPUploadFile(QString& sLocal, QString& sRemote);
  // "done de total MB".
  static QString MuestraMB(qint64 sum, qint64 size);
  bool FTPDownloadFile(QString& sLocal, QString& sRemote);
  bool SimpleFTPGetFile(QString& sLocal, QString& sRemote);
  QString GetFTPDirectory();
  bool SetFTPDirectory(const QString& sDir);
  void FtpCreaArbolDirectorios(const QString& sDir);
  // Size of a remote file; -1 when there is none, -2 on any other failure.
  qint64 GetFTPFileSize(const QString& sFile);
  // The entries matching the filter ("*.*" for all); null when there are none or the listing failed.
  cDirList* GetDirectoryListing(const QString& sFilter);
  void SetTransferASCII() { ascii_ = true; }
  void SetTransferBinary() { ascii_ = false; }
  void SetModeActive() { pasivo_ = false; }
  void SetModePassive() { pasivo_ = true; }

  // Bytes moved so far and the size of the file, after every block.
  Evento<qint64, qint64> FileTransferProgress;

  bool Conectado() const { return conectado_; }
  bool EnTransferencia() const { return ocupado_; }
  // Asks the transfer under way to stop after its current block.
  void CancelaTransferencia() { cancelar_ = true; }
  bool EsTransferenciaAscii() const { return ascii_; }
  bool EsModoPasivo() const { return pasivo_; }

private:
  void RegistraError(int numero, const QString& llamada, const QString& mensaje);
  void RegistraFallo(const ResultadoFtp& r, const QString& llamada);
  bool Disponible(const QString& llamada);
  bool Comando(const QStringList& comandos, const QString& llamada);
  QString Ruta(const QString& nombre) const { return SesionFtp::RutaAbsoluta(dir_, nombre); }
  void AvisoProgreso(qint64 hecho, qint64 total, bool textoMB);
  // Stores `final` from `lee` under a temporary name of its folder and renames it into place once the
  // server has taken the whole file, so that nobody ever finds a file cut short under the name a link points
  // to. A failed transfer's temporary file is deleted, now or, when the server cannot be reached, at the next
  // connection of this client.
  ResultadoFtp SubeEnteroComo(const QString& final, qint64 tamano,
                              const std::function<qint64(char* destino, qint64 max)>& lee);
  void BorraParcialesPendientes();

  std::unique_ptr<SesionFtp> sesion_;
  std::unique_ptr<cDirList> directory_;
  QString ultimoError_;
  QString dir_ = QStringLiteral("/");
  bool conectado_ = false;
  bool ascii_ = true;
  bool pasivo_ = false;
  bool ocupado_ = false;
  bool cancelar_ = false;
  bool cerrarAlTerminar_ = false;
  QStringList parcialesPendientes_;  // temporary files of failed uploads the server could not delete yet
};

// Local date-time of a UTC file time.
QDateTime FileTimeAFecha(const QDateTime& utc);
// Whether a remote name matches a listing filter ("*" and "?"; "*.*" matches every name).
bool CoincideFiltro(const QString& nombre, const QString& filtro);
