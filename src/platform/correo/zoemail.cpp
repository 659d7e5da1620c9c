/*
 * Sends mail over SMTP with libcurl. Conectar keeps the account and tries the server and the
 * login; Crear then opens a blank message, which the caller fills with fields, recipients and
 * attachments before calling Enviar. Both the trial and the sending go through Sesion, which makes
 * a new libcurl handle each time, so no connection stays open between calls. Connection, login and
 * missing-data failures are thrown as Err, while refusals by the server return false with the
 * reason in ultimoError_.
 */
#include "zoemail.h"

#include "platform/err/err.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <curl/curl.h>

namespace Correo {

namespace {

struct Global {
  Global() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The static makes libcurl's global initialisation run once per process, on first use, even if
// several threads arrive together.
void AseguraCurl() { static Global g; }

const QRegularExpression& FormaDireccion() {
  // One @ with something on each side, and no blanks, angle brackets, commas, semicolons or
  // quotes, so a list of addresses does not pass as one. A domain without a dot is accepted.
  static const QRegularExpression forma(QStringLiteral("^[^@\\s<>,;\"]+@[^@\\s<>,;\"]+$"));
  return forma;
}

QByteArray SinControles(const QString& texto) {
  QString t;
  t.reserve(texto.size());
  // Dropping line breaks keeps a text from ending its header line and starting another one.
  for (QChar c : texto)
    if (c.unicode() >= 0x20 && c.unicode() != 0x7f) t += c;
  return t.toUtf8();
}

// What the operator sees of a libcurl failure: never the URL with its user or the password.
QString MotivoDeFalla(CURLcode c, const char* detalle) {
  QString s = QString::fromUtf8(curl_easy_strerror(c));
  if (detalle && *detalle) s += QStringLiteral(": ") + QString::fromUtf8(detalle).trimmed();
  return s;
}

// The server's last refusal (a reply of code 4xx or 5xx, its lines joined), read from the conversation as
// libcurl receives it. Only the server's replies are looked at: what is sent (the login among it) never.
struct Respuestas {
  QByteArray negativa;
  // True when the refusal stored so far has received its last line, so the next 4xx or 5xx line
  // starts a new one instead of extending it.
  bool completa = true;
};

int LeeRespuesta(CURL*, curl_infotype tipo, char* datos, size_t largo, void* usuario) {
  // A libcurl debug callback: it must return 0, and the data has a length but no terminating zero.
  if (tipo != CURLINFO_HEADER_IN) return 0;
  auto& r = *static_cast<Respuestas*>(usuario);
  for (const QByteArray& l : QByteArray(datos, static_cast<qsizetype>(largo)).split('\n')) {
    const QByteArray linea = l.trimmed();
    if (linea.size() < 3 || (linea[0] != '4' && linea[0] != '5')) continue;
    // In SMTP a hyphen after the code announces more lines. "550-No such user" followed by "550
    // Check the name" is stored as "550 No such user Check the name".
    const bool sigue = linea.size() > 3 && linea[3] == '-';
    const QByteArray texto = linea.size() > 4 ? linea.mid(4).trimmed() : QByteArray();
    if (r.completa)
      r.negativa = linea.left(3) + (texto.isEmpty() ? QByteArray() : " " + texto);
    else if (!texto.isEmpty())
      r.negativa += " " + texto;
    r.completa = !sigue;
  }
  return 0;
}

// Owns a libcurl list and frees it on leaving the scope. It must not be copied, since both copies
// would free the same list. The strings are duplicated by curl_slist_append, so temporaries can be
// passed.
struct Lista {
  curl_slist* l = nullptr;
  ~Lista() { curl_slist_free_all(l); }
  void Agrega(const QByteArray& s) { l = curl_slist_append(l, s.constData()); }
};

}  // namespace

QString DireccionSimple(const QString& texto) {
  QString t = QString::fromUtf8(SinControles(texto)).trimmed();
  // Takes what is between the last pair of angle brackets, as in "Ana <address>", so a bracket
  // inside the display name does no harm. Without a pair the whole trimmed text is the address.
  const int a = t.lastIndexOf(QLatin1Char('<'));
  const int b = t.lastIndexOf(QLatin1Char('>'));
  if (a >= 0 && b > a) t = t.mid(a + 1, b - a - 1).trimmed();
  return t;
}

QByteArray EncabezadoSeguro(const QString& texto, int ocupado) {
  const QByteArray limpio = SinControles(texto);
  bool ascii = true;
  for (char c : limpio)
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  // Plain ASCII needs no encoding and is returned on one line, whatever its length.
  if (ascii) return limpio;
  // Encoded words of at most 75 characters (45 bytes of text each), a character never cut between two; the
  // words go on folded lines, the first one sharing its line with the header's name.
  constexpr int kLargoPalabra = 75, kMarco = 12;  // "=?UTF-8?B?" and "?="
  QByteArray r;
  qsizetype desde = 0;
  // Room for base64 in the first word. With 9 characters taken by "Subject: " it is 75 - 9 - 12 =
  // 54, that is 13 groups of 4, or 39 bytes of text; later words have 63, or 45 bytes. The lower
  // bound leaves room for one group however long the header's name is.
  int libre = std::max(kLargoPalabra - std::max(ocupado, 0), kMarco + 4) - kMarco;
  while (desde < limpio.size()) {
    qsizetype hasta = std::min<qsizetype>(limpio.size(), desde + libre / 4 * 3);
    // Back to the start of a character: continuation bytes are 10xxxxxx.
    while (hasta < limpio.size() && hasta > desde + 1 && (static_cast<unsigned char>(limpio[hasta]) & 0xC0) == 0x80)
      --hasta;
    // A line break followed by a blank continues the same header, and readers drop the gap between
    // two encoded words.
    if (!r.isEmpty()) r += "\r\n ";
    r += "=?UTF-8?B?" + limpio.mid(desde, hasta - desde).toBase64() + "?=";
    desde = hasta;
    libre = kLargoPalabra - kMarco;
  }
  return r;
}

QString ZoEmail::Direccion() const {
  // Without a configured port, TLS from the first byte uses 465 and the other modes 587. Sesion
  // repeats this rule for its messages, so the two must change together.
  const int32_t p = puerto_ > 0 ? puerto_ : (Seguridad == Cifrado::Tls ? 465 : 587);
  return QStringLiteral("%1://%2:%3")
      .arg(Seguridad == Cifrado::Tls ? QStringLiteral("smtps") : QStringLiteral("smtp"), host_.trimmed())
      .arg(p);
}

bool ZoEmail::Conectar(const QString& host, const QString& usuario, const QString& clave, int32_t puerto) {
  // Cleared first, so an Err thrown below leaves the object disconnected and Crear will refuse.
  conectado_ = false;
  host_ = host;
  usuario_ = usuario;
  clave_ = clave;
  puerto_ = puerto;
  // The host is placed inside a URL, where a slash or an @ would change which part is the server.
  if (host_.trimmed().isEmpty() || host_.contains(QRegularExpression(QStringLiteral("[\\s/@]"))))
    throw Err(ErrFaltanDatos, QStringLiteral("Falta el servidor de correo de la cuenta"), QStringLiteral("ZoEmail"));
  conectado_ = Sesion(false);
  return conectado_;
}

bool ZoEmail::Crear() {
  // Crear succeeds only after a successful Conectar. It empties the message but keeps the account,
  // so several messages can follow one Conectar; sender, subject and texts must be set after this
  // call or they are lost.
  creado_ = conectado_;
  Remitente.clear();
  ResponderA.clear();
  Motivo.clear();
  MensajeTexto.clear();
  MensajeHTML.clear();
  destinatarios_.clear();
  adjuntos_.clear();
  ultimoError_.clear();
  return creado_;
}

void PreparaComponente() { AseguraCurl(); }

bool DireccionValida(const QString& texto) { return FormaDireccion().match(DireccionSimple(texto)).hasMatch(); }

bool ZoEmail::AgregarDestinatario(const QString& direccion) {
  // The bare address is stored, without the display name, because it also goes into the envelope.
  const QString d = DireccionSimple(direccion);
  if (!creado_ || !DireccionValida(d)) return false;
  destinatarios_ << d;
  return true;
}

bool ZoEmail::Adjuntar(const QString& ruta) {
  const QFileInfo fi(ruta.trimmed());
  if (!creado_ || !fi.isFile() || !fi.isReadable()) return false;
  // The absolute path still holds if the working directory changes before sending. The content is
  // not read here but when the message is sent.
  adjuntos_ << fi.absoluteFilePath();
  return true;
}

bool ZoEmail::Enviar() {
  if (!creado_) return false;
  // Missing data is thrown, while calling without a successful Crear just returns false.
  if (DireccionSimple(Remitente).isEmpty() || destinatarios_.isEmpty())
    throw Err(ErrFaltanDatos, QStringLiteral("Faltan el remitente o los destinatarios"), QStringLiteral("ZoEmail"));
  return Sesion(true);
}

bool ZoEmail::Sesion(bool enviar) {
  AseguraCurl();
  CURL* c = curl_easy_init();
  if (!c) throw Err(ErrCuentaIncorrecta, QStringLiteral("No se pudo iniciar el componente de correo"));
  // libcurl writes into this buffer without copying it, so it must live as long as the handle
  // does.
  char detalle[CURL_ERROR_SIZE] = {0};
  const QByteArray url = Direccion().toUtf8();
  const QByteArray usuario = usuario_.toUtf8();
  const QByteArray clave = clave_.toUtf8();
  const QByteArray ca = ArchivoCA.toLocal8Bit();
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalle);
  // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
  // several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Separate limits: making the connection, waiting for a server reply, a transfer stalled below 1
  // byte per second, and the whole operation.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, SegundosConexion);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, SegundosRespuesta);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, SegundosRespuesta);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, LimiteSegundos);
  // With encryption chosen, a plain smtp connection must switch to TLS or the operation fails; it
  // does not go on unencrypted.
  curl_easy_setopt(
      c, CURLOPT_USE_SSL,
      Seguridad == Cifrado::Ninguno ? static_cast<long>(CURLUSESSL_NONE) : static_cast<long>(CURLUSESSL_ALL));
  if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
  if (!usuario_.isEmpty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
  }
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, "");
  Respuestas respuestas;
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, LeeRespuesta);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &respuestas);
  // The callback is called only in verbose mode; because it is set, the conversation is not
  // printed.
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

  // libcurl keeps pointers to these lists without copying them, so they are declared out here to
  // outlive the transfer.
  Lista rcpt, encabezados;
  curl_mime* mime = nullptr;
  QList<QByteArray> guardados;
  if (!enviar) {
    // Goes through connection, encryption and login and then stops, so the account is tested
    // without sending a message.
    curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
  } else {
    const QByteArray de = DireccionSimple(Remitente).toUtf8();
    // The envelope takes the bare address in angle brackets; the From header below keeps the
    // display name.
    guardados << ("<" + de + ">");
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, guardados.last().constData());
    for (const QString& d : destinatarios_) rcpt.Agrega("<" + d.toUtf8() + ">");
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.l);

    encabezados.Agrega("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    encabezados.Agrega("From: " + EncabezadoSeguro(Remitente));
    encabezados.Agrega("To: " + EncabezadoSeguro(destinatarios_.join(QStringLiteral(", "))));
    if (!ResponderA.trimmed().isEmpty()) encabezados.Agrega("Reply-To: " + EncabezadoSeguro(ResponderA.trimmed()));
    // The 9 is the length of "Subject: ", which shares the first line with the first encoded word.
    encabezados.Agrega("Subject: " + EncabezadoSeguro(Motivo, 9));
    encabezados.Agrega("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@percibos>");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, encabezados.l);

    mime = curl_mime_init(c);
    // The body is an inner multipart of its own, so the text and HTML count as versions of one
    // content and the attachments hang beside it. The plain text goes first because readers prefer
    // the last version they can show.
    curl_mime* alternativa = curl_mime_init(c);
    const QByteArray texto = MensajeTexto.toUtf8();
    const QByteArray html = MensajeHTML.toUtf8();
    curl_mimepart* p = curl_mime_addpart(alternativa);
    curl_mime_data(p, texto.constData(), static_cast<size_t>(texto.size()));
    curl_mime_type(p, "text/plain; charset=UTF-8");
    curl_mime_encoder(p, "quoted-printable");
    if (!MensajeHTML.isEmpty()) {
      p = curl_mime_addpart(alternativa);
      curl_mime_data(p, html.constData(), static_cast<size_t>(html.size()));
      curl_mime_type(p, "text/html; charset=UTF-8");
      curl_mime_encoder(p, "quoted-printable");
    }
    p = curl_mime_addpart(mime);
    // The part takes ownership of the inner multipart, so freeing mime frees both.
    curl_mime_subparts(p, alternativa);
    curl_mime_type(p, "multipart/alternative");
    Lista enLinea;  // libcurl takes ownership of this list through curl_mime_headers
    enLinea.Agrega("Content-Disposition: inline");
    curl_mime_headers(p, enLinea.l, 1);
    // Ownership has passed to libcurl; without this the destructor would free the list a second
    // time.
    enLinea.l = nullptr;
    for (const QString& a : adjuntos_) {
      const QByteArray ruta = QFile::encodeName(a);
      p = curl_mime_addpart(mime);
      // A file that was there in Adjuntar may be gone by now. Nothing has been sent at this point,
      // and this exit must release the mime tree and the handle itself.
      if (curl_mime_filedata(p, ruta.constData()) != CURLE_OK) {
        ultimoError_ = QStringLiteral("No se puede leer el adjunto %1").arg(a);
        curl_mime_free(mime);
        curl_easy_cleanup(c);
        return false;
      }
      curl_mime_encoder(p, "base64");
      const QString ext = QFileInfo(a).suffix().toLower();
      // The type follows the extension: pdf, anything starting with htm, and a generic binary type
      // for the rest.
      curl_mime_type(p, ext == QLatin1String("pdf")            ? "application/pdf"
                        : ext.startsWith(QLatin1String("htm")) ? "text/html"
                                                               : "application/octet-stream");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
  }

  const CURLcode r = curl_easy_perform(c);
  long respuesta = 0;
  // These values belong to the handle and must be read before it is cleaned up.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &respuesta);
  curl_off_t conectado = 0;  // microseconds until the connection was made; 0: never made
  curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &conectado);
  if (mime) curl_mime_free(mime);
  curl_easy_cleanup(c);
  if (r == CURLE_OK) return true;
  ultimoError_ = MotivoDeFalla(r, detalle);
  const QString servidor = QStringLiteral("%1 (puerto %2)")
                               .arg(host_.trimmed())
                               .arg(puerto_ > 0 ? puerto_ : (Seguridad == Cifrado::Tls ? 465 : 587));
  // What the server answered, in its own words, when it refused something.
  if (respuesta >= 400 && !respuestas.negativa.isEmpty())
    ultimoError_ = QStringLiteral("El servidor de correo %1 respondió: %2")
                       .arg(servidor, QString::fromUtf8(SinControles(QString::fromUtf8(respuestas.negativa))));
  // libcurl reports the same code for a server that cannot be reached and for one that accepts and
  // then stays silent; the connection time tells them apart. A timeout that gets to the switch
  // below therefore never connected.
  if (r == CURLE_OPERATION_TIMEDOUT && conectado > 0)
    throw Err(ErrSinConexion,
              QStringLiteral("El servidor de correo %1 tomó la conexión pero no respondió a tiempo (%2 segundos "
                             "por respuesta): %3")
                  .arg(servidor)
                  .arg(SegundosRespuesta)
                  .arg(ultimoError_),
              QStringLiteral("ZoEmail"));
  switch (r) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
      throw Err(ErrSinConexion,
                QStringLiteral("No se pudo conectar con el servidor de correo %1: %2").arg(servidor, ultimoError_),
                QStringLiteral("ZoEmail"));
    // A rejected login has its own error code, so the caller can tell a wrong password from a
    // network failure.
    case CURLE_LOGIN_DENIED:
      throw Err(ErrClaveIncorrecta, ultimoError_, QStringLiteral("ZoEmail"));
    case CURLE_URL_MALFORMAT:
      throw Err(ErrFaltanDatos, ultimoError_, QStringLiteral("ZoEmail"));
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      // A server answer of 4xx/5xx (recipient, sender or data refused) is a refusal; a broken line is not.
      if (respuesta >= 400) return false;
      throw Err(ErrSinConexion,
                QStringLiteral("Se cortó la conexión con el servidor de correo %1: %2").arg(servidor, ultimoError_),
                QStringLiteral("ZoEmail"));
    // Other failures return false, with the text already in ultimoError_.
    default:
      return false;
  }
}

}  // namespace Correo
