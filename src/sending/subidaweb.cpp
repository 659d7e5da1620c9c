/*
 * Publishes one file on the document server and returns its public link once that address answers.
 * Sube drives the whole path: it checks the settings, builds the remote name, stages a copy under
 * that name, sends it by HTTPS or FTP, checks the link and removes the copy. The settings are read
 * when the object is created, and the upload address in them decides which transport is used. Both
 * transports need the staged copy to exist first, since the FTP list holds only its name and the
 * HTTPS body takes its file name from it.
 */
#include "subidaweb.h"

#include "platform/forms/forms.h"
#include "platform/http/clientehttp.h"
#include "platform/ini/ini.h"
#include "platform/kolmvek2/kolmvek2.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/servicios.h"
#include "transfer/swftpc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

using KolmVek2::Utilidades;

namespace {

const QString kAviso = QStringLiteral("Aviso");
const QString kError = QStringLiteral("** Error al subir el archivo ");

bool Contiene(const QString& texto, const char* parte) {
  return texto.contains(QLatin1String(parte), Qt::CaseInsensitive);
}

// Each segment of a remote path as it travels in an address.
QString RutaEnDireccion(const QString& ruta) {
  // Escaping piece by piece leaves the "/" between folders untouched.
  QStringList partes = ruta.split(QLatin1Char('/'));
  for (QString& p : partes) p = ClienteHttp::Escapa(p);
  return partes.join(QLatin1Char('/'));
}

}  // namespace

QString AjustesSubida::Publicacion() const {
  // All trailing slashes are dropped because Sube puts its own "/" before the remote path. With
  // neither address nor host the result is empty, which Sube treats as an account that is not
  // configured.
  QString u = UrlBase.trimmed();
  if (u.isEmpty() && !Servidor.trimmed().isEmpty()) u = QStringLiteral("https://") + Servidor.trimmed();
  while (u.endsWith(QLatin1Char('/'))) u.chop(1);
  return u;
}

QString RutaAjustesSubida() { return Ini::RutaConfiguracion(QStringLiteral("subida_web.ini")); }

// A missing or ignored file raises no error: the account fields keep their defaults, and Sube
// later refuses the upload for lack of a publication address.
AjustesSubida LeeAjustesSubida() {
  AjustesSubida a;
  const QString ruta = RutaAjustesSubida();
  const QFileInfo fi(ruta);
  // A file others can read would hand the upload password to every local user: not used.
  if (fi.isFile() && !(fi.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))) {
    const QString s = QStringLiteral("Subida");
    a.Servidor = Ini::Lee(ruta, s, QStringLiteral("Servidor")).trimmed();
    a.Puerto = Ini::Lee(ruta, s, QStringLiteral("Puerto"), QStringLiteral("21")).trimmed();
    a.Usuario = Ini::Lee(ruta, s, QStringLiteral("Usuario")).trimmed();
    const QString clave = Ini::Lee(ruta, s, QStringLiteral("Clave"));
    // The password may be stored coded or plain. One that looks coded but cannot be decoded
    // becomes empty.
    a.Clave = Utilidades::EsClaveCodificada(clave) ? Utilidades::DecodificaClave(clave).value_or(QString()) : clave;
    a.UrlBase = Ini::Lee(ruta, s, QStringLiteral("UrlBase")).trimmed();
    a.UrlSubida = Ini::Lee(ruta, s, QStringLiteral("UrlSubida")).trimmed();
    a.ArchivoCA = Ini::Lee(ruta, s, QStringLiteral("ArchivoCA")).trimmed();
  }
  try {
    a.CodigoCliente = CfgQz(QStringLiteral("FTP_CODIGOCTA"));
    if (a.CodigoCliente.isEmpty()) a.CodigoCliente = CfgQz(QStringLiteral("FTP_CODIGOCTA"));
  } catch (const std::exception&) {
    a.CodigoCliente.clear();  // no statistics database: the upload is refused with its notice
  }
  return a;
}

// ---------------------------------------------------------------------------------------------
QString SubidaWeb::Sello(const QDateTime& momento) {
  const quint32 azar = QRandomGenerator::system()->generate();
  // The random part is padded to eight hexadecimal digits, so 48879 gives "0000BEEF" and names
  // keep an even length.
  return momento.toString(QStringLiteral("yyyyMMddhhmmss")) + QLatin1Char('_') +
         QStringLiteral("%1").arg(azar, 8, 16, QLatin1Char('0')).toUpper();
}

QString SubidaWeb::NombreRemoto(const QString& archivoOriginal, const QString& nombreArchivo, const QString& Ext,
                                bool MantenerNombre, const QString& sello) {
  // The whole path is searched, ignoring case. When it matches, the given name, extension and
  // stamp are all ignored.
  if (Contiene(archivoOriginal, ".html") || Contiene(archivoOriginal, ".css"))
    return Utilidades::DivideRuta(archivoOriginal).Archivo;
  const QString base = nombreArchivo.isEmpty() ? QStringLiteral("DOCUMENTO_TMP") : nombreArchivo;
  QString ext = Ext;
  ext.remove(QLatin1Char('.'));
  // A kept name is the same on every call, so repeated uploads to one folder share one address.
  // Otherwise "FACT" with ".pdf" gives "FACT_{sello}.pdf".
  if (MantenerNombre) return base + QLatin1Char('.') + ext;
  return base + QLatin1Char('_') + sello + QLatin1Char('.') + ext;
}

QString SubidaWeb::CarpetaRemota(const QString& codigo, const QDate& fecha, bool EsContrato, bool EsPresupuesto) {
  if (EsContrato) return QStringLiteral("Clientes/") + codigo.trimmed() + QStringLiteral("/CONTRATOS/");
  if (EsPresupuesto) return QStringLiteral("Clientes/") + codigo.trimmed() + QStringLiteral("/PRESUPUESTOS/");
  return QStringLiteral("Clientes/") + codigo + QLatin1Char('/') + fecha.toString(QStringLiteral("yyyyMM")) +
         QLatin1Char('/');
}

// Creates the folder when needed and returns it with a trailing "/", so callers can append a file
// name directly.
QString SubidaWeb::CarpetaLocal() const {
  QString c = carpetaLocal;
  if (c.isEmpty()) c = KolmVek2::Sesion::Instancia().CarpetaTrabajo() + QStringLiteral("/subida_web");
  QDir().mkpath(c);
  if (!c.endsWith(QLatin1Char('/'))) c += QLatin1Char('/');
  return c;
}

// The values go in unescaped between "=" and ";", which is why SubePorFtp rejects a ";" in the
// account or remote folder before calling this. A blank port in the settings file falls back to 21
// here.
QString SubidaWeb::TextoComando(const QString& carpetaRemota) const {
  return QStringLiteral("DOWNLOAD=NO;PUERTO=") + (ajustes.Puerto.isEmpty() ? QStringLiteral("21") : ajustes.Puerto) +
         QStringLiteral(";SERVER=") + ajustes.Servidor + QStringLiteral(";USUARIO=") + ajustes.Usuario +
         QStringLiteral(";PASSWORD=") + ajustes.Clave + QStringLiteral(";ARCHIVO=ComandosI.txt;DIRWEB=") +
         carpetaRemota + QStringLiteral(";DIRDESTINO=") + CarpetaLocal() + QStringLiteral(";");
}

bool SubidaWeb::ExisteArchivoHTTPS(const QString& sURL) const {
  ClienteHttp http;
  http.archivoCA = ajustes.ArchivoCA;
  // Milliseconds become whole seconds, never less than one: 5000 gives 5, while 400 would give 0
  // and is raised to 1.
  http.segundosConexion = qMax(1, msConexion / 1000);
  http.segundosTotal = qMax(1, msTotal / 1000);
  const ClienteHttp::Respuesta r = http.Head(sURL);
  return r.falla == ClienteHttp::Falla::Ninguna && r.estado >= 200 && r.estado < 300;
}

bool SubidaWeb::SubePorFtp(const QString& carpetaRemota, const QString& nombre, QString& error) const {
  // A ";" inside a value would end it early and start another pair of the command text.
  for (const QString* v : {&ajustes.Servidor, &ajustes.Puerto, &ajustes.Usuario, &ajustes.Clave, &carpetaRemota})
    if (v->contains(QLatin1Char(';'))) {
      error = QStringLiteral("la cuenta del servidor de documentos contiene un \";\" que el envío FTP no admite");
      return false;
    }
  const QString carpeta = CarpetaLocal();
  const QString lista = carpeta + QStringLiteral("ComandosI.txt");
  // The list of an earlier upload is removed first, so its names cannot be sent again if the new
  // list fails to be written.
  QFile::remove(lista);
  DoEvents();
  QFile f(lista);
  // Only the bare name is listed; the file itself must already be staged in this same folder,
  // which the command text passes as DIRDESTINO.
  if (!f.open(QIODevice::WriteOnly) || f.write(nombre.toUtf8() + "\r\n") < 0) {
    error = QStringLiteral("no se pudo escribir la lista de archivos ") + lista;
    return false;
  }
  f.close();
  // Starts as true, so a runner that returns without reporting anything counts as a failed upload.
  bool nadaSubido = true;
  QString rutaLocal = carpeta;
  EjecutaComandoFTP(TextoComando(carpetaRemota), nadaSubido, rutaLocal);
  if (nadaSubido) {
    error = QStringLiteral("el servidor FTP no recibió el archivo");
    return false;
  }
  return true;
}

SubidaWeb::Resultado SubidaWeb::Sube(const QString& archivoOriginal, const QString& nombreArchivo, const QString& Ext,
                                     bool MantenerNombre, bool EsContrato, bool EsPresupuesto) {
  Resultado r;
  // Contracts go up under their plain name, without the stamp, whatever the caller asked.
  if (EsContrato) MantenerNombre = true;
  if (ajustes.CodigoCliente.trimmed().isEmpty()) {
    r.error = QStringLiteral("Debe configurar el codigo de cliente!\r\nComuniquese con Kolm Vek Plus.");
    if (!silencioso) MsgBox(r.error, vbInformation, kAviso);
    return r;
  }
  const bool porHttps = !ajustes.UrlSubida.isEmpty();
  // HTTPS needs only its upload address and a publication address; FTP also needs host and user. A
  // host alone is enough for the publication address, since Publicacion derives one from it.
  if (ajustes.Publicacion().isEmpty() || (!porHttps && (ajustes.Servidor.isEmpty() || ajustes.Usuario.isEmpty()))) {
    r.error = QStringLiteral(
                  "No está configurada la cuenta del servidor de documentos (%1), comuniquelo a su "
                  "proveedor de sistemas.")
                  .arg(RutaAjustesSubida());
    if (!silencioso) MsgBox(r.error, vbInformation, kAviso);
    return r;
  }
  const QDateTime momento = reloj ? reloj() : FechaServidor();
  r.nombre = NombreRemoto(archivoOriginal, nombreArchivo, Ext, MantenerNombre, Sello(momento));
  // Up to here the result was Rechazada and the operator was told in a box. From here on a failure
  // is Fallida and travels only in r.error, so the caller has to show it.
  r.estado = Resultado::Fallida;
  const QString noSubido = kError + r.nombre;
  if (!QFileInfo(archivoOriginal).isFile()) {
    r.error = noSubido + QStringLiteral(": no existe el archivo ") + archivoOriginal;
    return r;
  }
  // The staged copy carries the remote name; a source that already is that file is neither copied nor
  // deleted.
  const QString copia = CarpetaLocal() + r.nombre;
  // Absolute paths are compared because the same file may be given by a relative path. Without
  // this test the next step would delete the source before copying it.
  const bool esLaFuente = QFileInfo(copia).absoluteFilePath() == QFileInfo(archivoOriginal).absoluteFilePath();
  if (!esLaFuente) {
    QFile::remove(copia);
    if (!QFile::copy(archivoOriginal, copia)) {
      r.error = noSubido + QStringLiteral(": no se pudo preparar la copia ") + copia;
      return r;
    }
  }
  const QString carpeta =
      CarpetaRemota(ajustes.CodigoCliente, hoy ? hoy() : QDate::currentDate(), EsContrato, EsPresupuesto);
  QString motivo;
  const bool enviado = porHttps ? SubeHttps(ajustes.UrlSubida, copia, carpeta + r.nombre, motivo)
                                : SubePorFtp(carpeta, r.nombre, motivo);
  DoEvents();
  // Built from the same folder and name that were sent; if the two drifted apart, the check below
  // would look at another address.
  const QString link = ajustes.Publicacion() + QLatin1Char('/') + RutaEnDireccion(carpeta + r.nombre);
  // A transfer reported as good is not enough: the link is handed out only after the public
  // address answers, so a wrong publication address also ends as a failure.
  if (!enviado) {
    r.error = noSubido + QStringLiteral(": ") + motivo;
  } else if (!ExisteArchivoHTTPS(link)) {
    r.error = noSubido + QStringLiteral(": el archivo no se puede consultar en ") + ajustes.Publicacion();
  } else {
    r.estado = Resultado::Subida;
    r.link = link;
  }
  DoEvents();
  // Reached after success and failure alike, because the branches above only fill in the result.
  // An early return added there would leave the staged copy behind.
  if (!esLaFuente) QFile::remove(copia);
  return r;
}

// ---------------------------------------------------------------------------------------------
QString SubidaWeb::Limite(const QTime& momento) {
  // One hour after midnight is 3600000 ms, so the boundary ends in "36EE80".
  return QStringLiteral("---------------------------") +
         QString::number(qint64(momento.msecsSinceStartOfDay()), 16).toUpper();
}

QByteArray SubidaWeb::CuerpoMultipart(const QString& nombreArchivo, const QByteArray& datos, const QString& limite) {
  QString nombre = nombreArchivo;
  nombre.replace(QLatin1Char('"'), QStringLiteral("%22"))
      .replace(QLatin1Char('\r'), QStringLiteral("%0D"))
      .replace(QLatin1Char('\n'), QStringLiteral("%0A"));
  // Each boundary line in the body starts with two dashes more than the value announced in the
  // request header, and the empty line ends the part's headers. The file's bytes follow exactly as
  // they are.
  const QByteArray cabeza = (QStringLiteral("--") + limite +
                             QStringLiteral("\r\nContent-Disposition: form-data; name=\"archivo\"; filename=\"") +
                             nombre + QStringLiteral("\"\r\nContent-Type: application/octet-stream\r\n\r\n"))
                                .toUtf8();
  // The line break before the closing boundary belongs to the boundary, not to the file, and the
  // two final dashes mark the end of the body.
  const QByteArray cola = (QStringLiteral("\r\n--") + limite + QStringLiteral("--\r\n")).toUtf8();
  return cabeza + datos + cola;
}

QString SubidaWeb::URLEncode(const QString& texto) {
  QString r;
  // Works on UTF-8 bytes, not characters, so one letter may give several escapes: "ñ" becomes
  // "%C3%B1". The slashes of a path are escaped too: "Clientes/7/" becomes "Clientes%2F7%2F".
  for (const char c : texto.toUtf8()) {
    // Plain char may be signed; without this cast the byte C3 could turn negative and be written
    // as a long number instead of two digits.
    const uchar b = uchar(c);
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '-' || b == '_' ||
        b == '.' || b == '!')
      r += QLatin1Char(char(b));
    else if (b == ' ')
      r += QLatin1Char('+');
    else
      r += QStringLiteral("%%1").arg(uint(b), 2, 16, QLatin1Char('0')).toUpper();
  }
  return r;
}

bool SubidaWeb::SubeHttps(const QString& sURL, const QString& sRutaArchivo, const QString& sRutaDestino,
                          QString& error) const {
  QFile f(sRutaArchivo);
  if (!f.exists()) {
    error = QStringLiteral("Error: El archivo especificado no existe: ") + sRutaArchivo;
    return false;
  }
  if (!f.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Se produjo un error: no se pudo leer ") + sRutaArchivo;
    return false;
  }
  // The whole file is held in memory, and then once more inside the multipart body, so large files
  // cost about twice their size.
  const QByteArray datos = f.readAll();
  f.close();
  // The same boundary must go into the body and the Content-Type header, otherwise the server
  // cannot find the parts.
  const QString limite = Limite(QTime::currentTime());
  const QByteArray cuerpo = CuerpoMultipart(QFileInfo(sRutaArchivo).fileName(), datos, limite);
  ClienteHttp http;
  http.archivoCA = ajustes.ArchivoCA;
  http.segundosConexion = qMax(1, msConexion / 1000);
  // An upload gets at least 30 seconds: the default 25000 ms gives 25 and is raised to 30, while
  // the HEAD check keeps 25.
  http.segundosTotal = qMax(30, msTotal / 1000);
  const ClienteHttp::Respuesta r =
      http.Post(sURL + QStringLiteral("?ruta_destino=") + URLEncode(sRutaDestino), cuerpo,
                {("Content-Type: multipart/form-data; boundary=" + limite).toUtf8(), "Cache-Control: no-cache"});
  // Connection failures are handled first, with the client's own message; the status is looked at
  // only when a reply arrived.
  if (r.falla != ClienteHttp::Falla::Ninguna) {
    error = QStringLiteral("Se produjo un error: ") + r.error;
    return false;
  }
  // Stricter than the link check: a 201 or 204 counts as a failure here. At most 500 bytes of the
  // reply go into the message, to keep it short.
  if (r.estado != 200) {
    error = QStringLiteral("Error en la subida: ") + QString::number(r.estado) + QStringLiteral(" - ") +
            QString::fromUtf8(r.cuerpo.left(500));
    return false;
  }
  return true;
}

// Shows its box whatever `silencioso` says, and does not check the public address afterwards as
// Sube does.
bool SubidaWeb::SubirArchivoHTTPS(const QString& sURL, const QString& sRutaArchivo, const QString& sRutaDestino) const {
  QString error;
  if (SubeHttps(sURL, sRutaArchivo, sRutaDestino, error)) return true;
  MsgBox(error, vbCritical, QStringLiteral("Error"));
  return false;
}
