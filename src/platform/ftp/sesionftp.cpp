#include "platform/ftp/sesionftp.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace {

void IniciaCurl() {
  static std::once_flag una;
  std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The server's reply lines arrive through the header callback; the last complete one is kept.
size_t AlEncabezado(char* datos, size_t tam, size_t n, void* usuario) {
  auto* r = static_cast<QStringList*>(usuario);
  QString linea = QString::fromUtf8(datos, qsizetype(tam * n)).trimmed();
  if (!linea.isEmpty()) r->append(linea);
  return tam * n;
}

struct Recepcion {
  const std::function<bool(const char*, qint64)>* escribe = nullptr;
  QByteArray* junta = nullptr;
};
size_t AlRecibir(char* datos, size_t tam, size_t n, void* usuario) {
  auto* r = static_cast<Recepcion*>(usuario);
  const size_t total = tam * n;
  if (r->junta) {
    r->junta->append(datos, qsizetype(total));
    return total;
  }
  return (*r->escribe)(datos, qint64(total)) ? total : 0;
}

size_t AlEnviar(char* destino, size_t tam, size_t n, void* usuario) {
  auto* lee = static_cast<const std::function<qint64(char*, qint64)>*>(usuario);
  const qint64 r = (*lee)(destino, qint64(tam * n));
  if (r < 0) return CURL_READFUNC_ABORT;
  return size_t(r);
}

QString Segmentos(const QString& ruta) {
  QStringList partes;
  for (const QString& p : ruta.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    partes << QString::fromLatin1(QUrl::toPercentEncoding(p));
  return partes.join(QLatin1Char('/'));
}

// "MLSD" facts: "type=file;size=5;modify=20261226212631; name".
bool LeeMlsd(const QByteArray& texto, std::vector<EntradaFtp>& r) {
  for (const QByteArray& crudo : texto.split('\n')) {
    QByteArray linea = crudo;
    if (linea.endsWith('\r')) linea.chop(1);
    if (linea.isEmpty()) continue;
    const int blanco = linea.indexOf(' ');
    if (blanco < 0) return false;
    EntradaFtp e;
    e.Nombre = QString::fromUtf8(linea.mid(blanco + 1));
    QString tipo;
    for (const QByteArray& hecho : linea.left(blanco).split(';')) {
      const int igual = hecho.indexOf('=');
      if (igual < 0) continue;
      const QByteArray clave = hecho.left(igual).toLower();
      const QByteArray valor = hecho.mid(igual + 1);
      if (clave == "type")
        tipo = QString::fromLatin1(valor).toLower();
      else if (clave == "size")
        e.Tamano = valor.toLongLong();
      else if (clave == "modify") {
        QDateTime t = QDateTime::fromString(QString::fromLatin1(valor.left(14)), QStringLiteral("yyyyMMddHHmmss"));
        t.setTimeSpec(Qt::UTC);
        e.Modificado = t;
      } else if (clave == "perm")
        e.SoloLectura = !valor.contains('w') && !valor.contains('a');
    }
    if (tipo == QLatin1String("cdir") || tipo == QLatin1String("pdir")) continue;
    if (e.Nombre == QLatin1String(".") || e.Nombre == QLatin1String("..")) continue;
    e.EsCarpeta = tipo == QLatin1String("dir");
    r.push_back(e);
  }
  return true;
}

// Unix-style "LIST": "drwxr-xr-x 1 owner group 4096 Dec 26 21:26 name".
void LeeListaUnix(const QByteArray& texto, std::vector<EntradaFtp>& r) {
  static const QRegularExpression re(QStringLiteral(
      R"(^([\-dlbcps])[rwxsStT\-]{9}\S*\s+\S+\s+\S+\s+\S+\s+(\d+)\s+(\w{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4})\s+(.+)$)"));
  static const QStringList meses = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  for (const QByteArray& crudo : texto.split('\n')) {
    const QString linea = QString::fromUtf8(crudo).trimmed();
    const auto m = re.match(linea);
    if (!m.hasMatch()) continue;
    EntradaFtp e;
    e.EsCarpeta = m.captured(1) == QLatin1String("d");
    e.Tamano = m.captured(2).toLongLong();
    e.Nombre = m.captured(6);
    if (m.captured(1) == QLatin1String("l")) e.Nombre = e.Nombre.section(QStringLiteral(" -> "), 0, 0);
    const int mes = int(meses.indexOf(m.captured(3).toLower())) + 1;
    const QDate hoy = QDate::currentDate();
    int anio = hoy.year();
    QTime hora(0, 0);
    if (m.captured(5).contains(QLatin1Char(':')))
      hora = QTime::fromString(m.captured(5), QStringLiteral("H:mm"));
    else
      anio = m.captured(5).toInt();
    QDate fecha(anio, mes > 0 ? mes : 1, m.captured(4).toInt());
    if (!m.captured(5).contains(QLatin1Char(':'))) {
    } else if (fecha > hoy.addDays(1)) {
      fecha = fecha.addYears(-1);
    }
    e.Modificado = QDateTime(fecha, hora, Qt::UTC);
    if (e.Nombre == QLatin1String(".") || e.Nombre == QLatin1String("..")) continue;
    r.push_back(e);
  }
}

}  // namespace

struct SesionFtp::Impl {
  CURL* h = nullptr;
  QStringList respuestas;                          // every reply line of the last call
  QByteArray usuario, clave, proxy, sinProxy, ca;  // libcurl reads them during the call
  ResultadoFtp Ejecuta(const DestinoFtp& d, const QString& ruta, bool carpeta, const std::function<void(CURL*)>& extra);
  ~Impl() {
    if (h) curl_easy_cleanup(h);
  }
};

SesionFtp::SesionFtp() : d_(std::make_unique<Impl>()) { IniciaCurl(); }
SesionFtp::~SesionFtp() = default;

void SesionFtp::Configura(const DestinoFtp& d) {
  Cierra();
  destino_ = d;
}

void SesionFtp::Cierra() {
  if (d_->h) curl_easy_cleanup(d_->h);
  d_->h = nullptr;
}

bool SesionFtp::NombreAdmisible(const QString& nombre) {
  return !nombre.contains(QLatin1Char('\r')) && !nombre.contains(QLatin1Char('\n')) && !nombre.contains(QChar(0));
}

QString SesionFtp::RutaAbsoluta(const QString& desde, const QString& nombre) {
  const QString n = nombre.trimmed();
  QStringList partes;
  if (!n.startsWith(QLatin1Char('/'))) partes = desde.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& p : n.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (p == QLatin1String(".")) continue;
    if (p == QLatin1String("..")) {
      if (!partes.isEmpty()) partes.removeLast();
      continue;
    }
    partes << p;
  }
  return QLatin1Char('/') + partes.join(QLatin1Char('/'));
}

namespace {

struct Preparacion {
  CURL* h;
  curl_slist* comandos = nullptr;
  ~Preparacion() {
    if (comandos) curl_slist_free_all(comandos);
  }
};

}  // namespace

// Every call starts from a clean handle (the live connection survives the reset) and the session's
// destination.
ResultadoFtp SesionFtp::Impl::Ejecuta(const DestinoFtp& d, const QString& ruta, bool carpeta,
                                      const std::function<void(CURL*)>& extra) {
  ResultadoFtp r;
  if (!h) h = curl_easy_init();
  if (!h) {
    r.Codigo = CURLE_FAILED_INIT;
    r.Descripcion = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
    return r;
  }
  curl_easy_reset(h);
  QString url = QStringLiteral("ftp://") + d.Servidor.trimmed() + QLatin1Char(':') + QString::number(d.Puerto) +
                QStringLiteral("/%2F") + Segmentos(ruta);
  if (carpeta && !url.endsWith(QLatin1Char('/'))) url += QLatin1Char('/');
  const QByteArray u = url.toUtf8();
  usuario = d.Usuario.toUtf8();
  clave = d.Clave.toUtf8();
  proxy = d.Proxy.toUtf8();
  sinProxy = d.SinProxy.toUtf8();
  ca = d.ArchivoCA.toUtf8();
  curl_easy_setopt(h, CURLOPT_URL, u.constData());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
  if (!d.Usuario.isEmpty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, clave.constData());
  }
  curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(d.SegundosConexion));
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
  curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
  if (!d.Pasivo) curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
  if (d.Tls) {
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    if (!d.ArchivoCA.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
  }
  if (!d.Proxy.isEmpty()) {
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData());
    if (!d.SinProxy.isEmpty()) curl_easy_setopt(h, CURLOPT_NOPROXY, sinProxy.constData());
  } else {
    curl_easy_setopt(h, CURLOPT_PROXY, "");
  }
  respuestas.clear();
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &AlEncabezado);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &respuestas);
  if (extra) extra(h);
  const CURLcode c = curl_easy_perform(h);
  r.Codigo = int(c);
  long codigo = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &codigo);
  r.CodigoServidor = codigo;
  r.Respuesta = respuestas.isEmpty() ? QString() : respuestas.constLast();
  if (c != CURLE_OK) r.Descripcion = QString::fromUtf8(curl_easy_strerror(c));
  return r;
}

ResultadoFtp SesionFtp::Conecta() {
  Cierra();
  ResultadoFtp r = d_->Ejecuta(destino_, QString(), true, [](CURL* h) { curl_easy_setopt(h, CURLOPT_NOBODY, 1L); });
  carpetaInicial_ = QStringLiteral("/");
  if (r.Ok()) {
    // The login folder comes in the reply to PWD: 257 "/home/x" is the current directory.
    static const QRegularExpression pwd(QStringLiteral(R"(^257\s+\"((?:[^\"]|\"\")*)\")"));
    for (const QString& linea : d_->respuestas) {
      const auto m = pwd.match(linea);
      if (m.hasMatch()) carpetaInicial_ = RutaAbsoluta(QStringLiteral("/"), m.captured(1).replace("\"\"", "\""));
    }
  } else {
    Cierra();
  }
  return r;
}

ResultadoFtp SesionFtp::Comandos(const QStringList& comandos) {
  for (const QString& c : comandos)
    if (!NombreAdmisible(c)) {
      ResultadoFtp r;
      r.Codigo = CURLE_URL_MALFORMAT;
      r.Descripcion = QStringLiteral("nombre con saltos de línea");
      return r;
    }
  Preparacion p{nullptr};
  std::vector<QByteArray> textos;
  for (const QString& c : comandos) textos.push_back(c.toUtf8());
  for (const QByteArray& t : textos) p.comandos = curl_slist_append(p.comandos, t.constData());
  return d_->Ejecuta(destino_, QString(), true, [&](CURL* h) {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h, CURLOPT_QUOTE, p.comandos);
  });
}

ResultadoFtp SesionFtp::Lista(const QString& carpeta, std::vector<EntradaFtp>& entradas) {
  entradas.clear();
  QByteArray texto;
  Recepcion rec;
  rec.junta = &texto;
  auto pide = [&](const char* orden) {
    texto.clear();
    return d_->Ejecuta(destino_, carpeta, true, [&](CURL* h) {
      if (orden) curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, orden);
      curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AlRecibir);
      curl_easy_setopt(h, CURLOPT_WRITEDATA, &rec);
    });
  };
  ResultadoFtp r = pide("MLSD");
  if (!r.Ok() && (r.CodigoServidor == 500 || r.CodigoServidor == 502 || r.CodigoServidor == 504)) {
    r = pide(nullptr);
    if (r.Ok()) LeeListaUnix(texto, entradas);
    return r;
  }
  if (r.Ok() && !LeeMlsd(texto, entradas)) {
    entradas.clear();
    LeeListaUnix(texto, entradas);
  }
  return r;
}

ResultadoFtp SesionFtp::Sube(const QString& remoto, qint64 tamano, bool ascii,
                             const std::function<qint64(char*, qint64)>& lee) {
  if (!NombreAdmisible(remoto)) {
    ResultadoFtp r;
    r.Codigo = CURLE_URL_MALFORMAT;
    r.Descripcion = QStringLiteral("nombre con saltos de línea");
    return r;
  }
  return d_->Ejecuta(destino_, remoto, false, [&](CURL* h) {
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(tamano));
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &AlEnviar);
    curl_easy_setopt(h, CURLOPT_READDATA, &lee);
    if (ascii) curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 1L);
  });
}

ResultadoFtp SesionFtp::Baja(const QString& remoto, bool ascii,
                             const std::function<bool(const char*, qint64)>& escribe) {
  if (!NombreAdmisible(remoto)) {
    ResultadoFtp r;
    r.Codigo = CURLE_URL_MALFORMAT;
    r.Descripcion = QStringLiteral("nombre con saltos de línea");
    return r;
  }
  Recepcion rec;
  rec.escribe = &escribe;
  return d_->Ejecuta(destino_, remoto, false, [&](CURL* h) {
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AlRecibir);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &rec);
    if (ascii) curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 1L);
  });
}
