// One FTP (or explicit FTPS) session on libcurl, as the file-transfer client needs it: log in, run
// commands, list a folder, send and receive a file through callbacks. Remote paths are absolute
// ("/a/b/x.txt"); the client keeps its own current folder. The control connection is kept between
// calls (one libcurl handle per session) and dropped by Cierra() or a new Configura().
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct DestinoFtp {
  QString Servidor;
  int Puerto = 21;
  QString Usuario;  // empty: anonymous
  QString Clave;
  bool Pasivo = true;
  // Explicit FTPS (AUTH TLS) for the control and the data connections; refused when the server lacks it.
  bool Tls = false;
  QString ArchivoCA;  // certificates trusted for FTPS; empty: the system's store
  QString Proxy;      // libcurl proxy text; empty: none
  QString SinProxy;   // hosts reached without the proxy
  int SegundosConexion = 20;
};

struct ResultadoFtp {
  int Codigo = 0;           // libcurl's result (0 = done)
  long CodigoServidor = 0;  // the server's last reply code
  QString Respuesta;        // the server's last reply line, as sent
  QString Descripcion;      // libcurl's own text of the failure
  bool Ok() const { return Codigo == 0; }
};

struct EntradaFtp {
  QString Nombre;
  bool EsCarpeta = false;
  qint64 Tamano = 0;
  QDateTime Modificado;  // UTC; invalid when the server gives none
  bool SoloLectura = false;
};

// Results the file-transfer client tells apart.
enum : int {
  FtpOk = 0,
  FtpNoResuelve = 6,
  FtpNoConecta = 7,
  FtpAccesoRemotoDenegado = 9,
  FtpEscrituraLocal = 23,
  FtpLecturaLocal = 26,
  FtpTiempoAgotado = 28,
  FtpAbortado = 42,
  FtpComandoRechazado = 21,
  FtpSubidaFallida = 25,
  FtpRetrFallido = 19,
  FtpTlsFallido = 35,
  FtpSinTls = 64,
  FtpLoginDenegado = 67,
  FtpArchivoRemotoNoExiste = 78,
  FtpCertificado = 60,
};

class SesionFtp {
public:
  SesionFtp();
  ~SesionFtp();
  SesionFtp(const SesionFtp&) = delete;
  SesionFtp& operator=(const SesionFtp&) = delete;

  // Sets where the next calls go; drops the current connection.
  void Configura(const DestinoFtp& d);
  const DestinoFtp& Destino() const { return destino_; }
  void Cierra();

  // Logs in; on success CarpetaInicial() is the folder the server reported.
  ResultadoFtp Conecta();
  QString CarpetaInicial() const { return carpetaInicial_; }
  // Runs raw commands in order ("MKD /a", "RNFR /x", "RNTO /y"); stops at the first refused one.
  ResultadoFtp Comandos(const QStringList& comandos);
  // The entries of a folder (MLSD, else a Unix-style LIST), without "." and "..".
  ResultadoFtp Lista(const QString& carpeta, std::vector<EntradaFtp>& entradas);
  // Stores `remoto` from `lee`, which fills at most `max` bytes and returns how many (0 = end,
  // -1 = stop the transfer).
  ResultadoFtp Sube(const QString& remoto, qint64 tamano, bool ascii,
                    const std::function<qint64(char* destino, qint64 max)>& lee);
  // Retrieves `remoto` into `escribe`; false from it stops the transfer.
  ResultadoFtp Baja(const QString& remoto, bool ascii, const std::function<bool(const char*, qint64)>& escribe);

  // Whether a remote name can travel in a command (no line breaks or NUL that would start another command).
  static bool NombreAdmisible(const QString& nombre);
  // Absolute remote path of `nombre` seen from the folder `desde`, with "." and ".." worked out.
  static QString RutaAbsoluta(const QString& desde, const QString& nombre);

private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  DestinoFtp destino_;
  QString carpetaInicial_ = QStringLiteral("/");
};
