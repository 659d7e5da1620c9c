// Publishing a document on the installation's document server: the file is staged under its remote name,
// sent by FTP (through the command runner of the file transfers) or by an HTTPS multipart POST, and its
// public address is checked with a HEAD request before it is handed out as a link.
//
// The server account is an installation file, never built into the program: "subida_web.ini" of the
// configuration folder, section "Subida" (Servidor, Puerto, Usuario, Clave, UrlBase, UrlSubida, ArchivoCA),
// ignored unless only its owner can read it. The customer folder is the setting FTP_CODIGOCTA of the
// statistics database.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>

struct AjustesSubida {
  QString Servidor;  // FTP host
  QString Puerto = QStringLiteral("21");
  QString Usuario;
  QString Clave;      // never shown or logged
  QString UrlBase;    // where the server publishes its root: "https://" + Servidor unless told otherwise
  QString UrlSubida;  // HTTPS upload address: when set, files travel by HTTPS POST instead of FTP
  QString ArchivoCA;  // certificates trusted besides the system's store (a private authority)
  QString CodigoCliente;
  // The publication address without its trailing "/".
  QString Publicacion() const;
};
AjustesSubida LeeAjustesSubida();
QString RutaAjustesSubida();

class SubidaWeb {
public:
  struct Resultado {
    enum Estado { Rechazada, Fallida, Subida } estado = Rechazada;
    QString nombre;  // the remote name
    QString link;    // the public address (when Subida)
    QString error;   // why it was refused or failed, in the operator's words
    bool Ok() const { return estado == Subida; }
  };

  AjustesSubida ajustes = LeeAjustesSubida();
  QString carpetaLocal;  // where files are staged and ComandosI.txt is written; empty: the workstation folder
  bool silencioso = false;
  std::function<QDateTime()> reloj;  // the stamp's clock: the database server's by default
  std::function<QDate()> hoy;        // the month folder's date: the workstation's by default
  int msConexion = 5000;
  int msTotal = 25000;

  // The remote name of a file: base ("DOCUMENTO_TMP" when empty) + "_" + stamp + "." + extension without
  // dots, or base + "." + extension when kept; web pages and style sheets keep their own file name.
  static QString NombreRemoto(const QString& archivoOriginal, const QString& nombreArchivo, const QString& Ext,
                              bool MantenerNombre, const QString& sello);
  // "yyyyMMddhhmmss_" + a random suffix: two uploads never share a name and names cannot be guessed.
  static QString Sello(const QDateTime& momento);
  // "Clientes/{code}/{yyyymm}/", ".../CONTRATOS/" or ".../PRESUPUESTOS/" (the contract wins).
  static QString CarpetaRemota(const QString& codigo, const QDate& fecha, bool EsContrato, bool EsPresupuesto);
  // The command text for the transfer runner (the password inside: never logged).
  QString TextoComando(const QString& carpetaRemota) const;

  // Uploads one file and returns its checked link, or why not. Refusals (no customer code, no server
  // account) are told to the operator unless silent.
  Resultado Sube(const QString& archivoOriginal, const QString& nombreArchivo, const QString& Ext, bool MantenerNombre,
                 bool EsContrato, bool EsPresupuesto);
  // Whether the address answers a HEAD request with a status from 200 to 299.
  bool ExisteArchivoHTTPS(const QString& sURL) const;

  // ---- the HTTPS upload
  // "---------------------------" + the milliseconds since midnight in upper-case hexadecimal.
  static QString Limite(const QTime& momento);
  // The multipart body: head, the file's bytes, tail. The file name's ", CR and LF are escaped as
  // %22, %0D and %0A so the header cannot be broken.
  static QByteArray CuerpoMultipart(const QString& nombreArchivo, const QByteArray& datos, const QString& limite);
  // POSTs the file to sURL?ruta_destino=URLEncode(sRutaDestino); true on status 200 only. `error` gets
  // the reason otherwise.
  bool SubeHttps(const QString& sURL, const QString& sRutaArchivo, const QString& sRutaDestino, QString& error) const;
  // As above, telling the operator in a box titled "Error" when it fails.
  bool SubirArchivoHTTPS(const QString& sURL, const QString& sRutaArchivo, const QString& sRutaDestino) const;
  // Letters and digits (ASCII), "-", "_", "." and "!" kept, a blank as "+", every other UTF-8 byte as %XX.
  static QString URLEncode(const QString& texto);

private:
  QString CarpetaLocal() const;
  bool SubePorFtp(const QString& carpetaRemota, const QString& nombre, QString& error) const;
};
