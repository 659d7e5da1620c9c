/*
 * Runs one blocking HTTP request per call, each on its own libcurl handle, so no connection or
 * cookie carries over to the next. Get, Head and Post only pass their arguments to Pide, which
 * sets up the handle, performs the transfer and turns libcurl's result into a Falla with a text
 * for the operator. The body arrives through Recibe, which appends to the answer and stops at the
 * size ceiling. The HTTP status is kept apart from Falla: a 404 is a finished transfer with
 * Falla::Ninguna, and Ok() is what asks for 200.
 */
#include "clientehttp.h"

#include <curl/curl.h>

#include <mutex>

namespace {

// Lives on Pide's stack for one transfer; excedido lets Pide tell a stop at the ceiling from any
// other write error.
struct Recepcion {
  QByteArray* cuerpo;
  qsizetype maximo;
  bool excedido = false;
};

// libcurl may deliver a body in many pieces, so the sum is checked before each append: with a
// ceiling of 100 and 90 bytes held, a piece of 10 fits and one of 11 is refused. Returning less
// than largo makes libcurl end with CURLE_WRITE_ERROR.
size_t Recibe(char* datos, size_t, size_t largo, void* usuario) {
  auto* r = static_cast<Recepcion*>(usuario);
  if (r->cuerpo->size() + qsizetype(largo) > r->maximo) {
    r->excedido = true;
    return 0;  // stops the transfer
  }
  r->cuerpo->append(datos, qsizetype(largo));
  return largo;
}

void IniciaCurl() {
  static std::once_flag una;
  std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

ClienteHttp::Respuesta ClienteHttp::Get(const QString& url) const { return Pide(Metodo::Get, url, nullptr, nullptr); }

ClienteHttp::Respuesta ClienteHttp::Head(const QString& url) const { return Pide(Metodo::Head, url, nullptr, nullptr); }

ClienteHttp::Respuesta ClienteHttp::Post(const QString& url, const QByteArray& cuerpo,
                                         const QList<QByteArray>& cabeceras) const {
  return Pide(Metodo::Post, url, &cuerpo, &cabeceras);
}

// The two pointers are dereferenced for Post alone; the other methods pass nullptr.
ClienteHttp::Respuesta ClienteHttp::Pide(Metodo m, const QString& url, const QByteArray* cuerpo,
                                         const QList<QByteArray>* cabeceras) const {
  IniciaCurl();
  Respuesta r;
  CURL* c = curl_easy_init();
  if (!c) {
    r.falla = Falla::Otra;
    r.error = QStringLiteral("No se pudo preparar la consulta al servicio web.");
    return r;
  }
  const QByteArray direccion = url.toUtf8();
  Recepcion rec{&r.cuerpo, maximoBytes};
  char detalle[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(c, CURLOPT_URL, direccion.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // A redirected POST therefore ends with its 3xx in estado, and Ok() is false.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, m == Metodo::Post ? 0L : 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(segundosConexion));
  curl_easy_setopt(c, CURLOPT_TIMEOUT, long(segundosTotal));
  // Keeps libcurl from using signals for its time-outs, which would not suit a program with
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Refuses early when the server announces a larger size; Recibe covers answers that announce
  // none.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maximoBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Recibe);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &rec);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalle);
  const QByteArray ca = archivoCA.toLocal8Bit();
  if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
  curl_slist* lineas = nullptr;
  if (m == Metodo::Head) curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  if (m == Metodo::Post) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl does not copy the body, so it must outlive the transfer; the explicit size lets it
    // hold NUL bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, cuerpo->constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(cuerpo->size()));
    for (const QByteArray& l : *cabeceras) lineas = curl_slist_append(lineas, l.constData());
    // libcurl's own "Expect: 100-continue" would wait for a server that may never answer it.
    lineas = curl_slist_append(lineas, "Expect:");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, lineas);
  }
  const CURLcode rc = curl_easy_perform(c);
  if (lineas) curl_slist_free_all(lineas);
  // Must come before the cleanup, which destroys the handle. A transfer that broke midway can
  // still carry a status.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.estado);
  curl_easy_cleanup(c);
  switch (rc) {
    case CURLE_OK:
      break;
    case CURLE_COULDNT_CONNECT:
      r.falla = Falla::NoConecta;
      r.error = QStringLiteral("No se pudo conectar con el servicio web.");
      break;
    case CURLE_OPERATION_TIMEDOUT:
      r.falla = Falla::TiempoAgotado;
      r.error = QStringLiteral("El servicio web no respondió a tiempo (%1 segundos).").arg(segundosTotal);
      break;
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR:
      if (rec.excedido || rc == CURLE_FILESIZE_EXCEEDED) {
        r.falla = Falla::Demasiado;
        r.error = QStringLiteral("La respuesta del servicio web excede %1 bytes.").arg(maximoBytes);
        break;
      }
      [[fallthrough]];
    default:
      r.falla = Falla::Otra;
      r.error = QStringLiteral("Falló la consulta al servicio web: %1")
                    .arg(QString::fromUtf8(*detalle ? detalle : curl_easy_strerror(rc)));
  }
  // A failed transfer may have left part of a body, which must not pass for an answer.
  if (r.falla != Falla::Ninguna) r.cuerpo.clear();
  return r;
}

// "a/b ñ" gives "a%2Fb%20%C3%B1", so a slash cannot split the segment.
QString ClienteHttp::Escapa(const QString& texto) { return QString::fromLatin1(texto.toUtf8().toPercentEncoding()); }
