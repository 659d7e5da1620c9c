/*
 * Asks the product-information service about a barcode and fetches its picture into a file.
 * URL_SERVICE, API_KEY and http are used as they stand, so they must be set before a call.
 * GetProductInfo sorts the answer into data, error or unknown, and reports failures in ErrMessage,
 * while DownloadProductImage reports through its own parameter. The static helpers build the cache
 * path for a picture name and decide which addresses count as web addresses.
 */
#include "servicioproductinfo.h"

#include "platform/err/err.h"
#include "platform/json/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

const QString ServicioProductInfo::UrlPorDefecto = QStringLiteral("http://localhost:5712/api/v1");

namespace {

// Looks for the opening brace, quoted key and colon as one unbroken run anywhere in the body,
// ignoring ASCII case. It only chooses the branch; the JSON is parsed afterwards.
bool Reconoce(const QByteArray& cuerpo, const char* clave) {
  return cuerpo.toLower().contains(QByteArray("{\"") + clave + "\":");
}

QString TextoONada(const ValorJson& v) { return v.EsNulo() || v.EsVacio() ? QString() : v.ATexto(); }

// The key goes in as the first query parameter, which lets DownloadProductImage append its format
// with an ampersand.
QString Direccion(const QString& base, const char* ruta, const QString& codigo, const QString& clave) {
  return base + QString::fromLatin1(ruta) + ClienteHttp::Escapa(codigo) + QStringLiteral("?ApiKey=") +
         ClienteHttp::Escapa(clave);
}

}  // namespace

bool ServicioProductInfo::GetProductInfo(const QString& barcode) {
  ErrMessage.clear();
  const ClienteHttp::Respuesta r = http.Get(Direccion(URL_SERVICE, "/ProductInfo/", barcode.trimmed(), API_KEY));
  if (r.falla != ClienteHttp::Falla::Ninguna) {
    ErrMessage = r.error;
    return false;
  }
  if (r.estado != 200) {
    ErrMessage = QStringLiteral("HTTP Status = ") + QString::number(r.estado);
    return false;
  }
  const QString texto = QString::fromUtf8(r.cuerpo);
  try {
    if (Reconoce(r.cuerpo, "data")) {
      const ValorJson j = Json::InterpretaJsonUtf8(r.cuerpo);
      if (!j.EsDiccionario() && !j.EsLista()) {
        ErrMessage = QStringLiteral("Error parsing JSON");
        return false;
      }
      // A cut or damaged answer is refused whole rather than read in part.
      if (!Json::ErroresJson().isEmpty()) {
        ErrMessage = QStringLiteral("La respuesta del servicio llegó incompleta o dañada: ") +
                     Json::ErroresJson().section(QStringLiteral("\r\n"), 0, 0);
        return false;
      }
      const ValorJson d = j["data"];
      const ValorJson desc = d["description"];
      // The description is the one text that must be present as a string; the other product texts
      // may be null or empty.
      if (desc.TipoValor() != ValorJson::Tipo::Texto) {
        ErrMessage = QStringLiteral("La respuesta del servicio no trae la descripción del producto.");
        return false;
      }
      // Prices gather in a local list, so a row refused below leaves the results of the earlier
      // call untouched.
      QList<PrecioReferencia> precios;
      const ValorJson lista = d["prices"];
      for (qsizetype i = 1; i <= lista.Cuenta(); ++i) {
        const ValorJson p = lista.Elemento(i);
        PrecioReferencia pr;
        pr.commerce = TextoONada(p["commerce"]);
        // The first ten characters hold the yyyy-MM-dd part, so a time after it is dropped. One
        // missing or unreadable date refuses the whole answer.
        const QString fecha = TextoONada(p["priceDate"]).left(10);
        pr.priceDate = QDate::fromString(fecha, QStringLiteral("yyyy-MM-dd"));
        if (!pr.priceDate.isValid()) {
          ErrMessage = QStringLiteral("La fecha de precio \"%1\" no es una fecha.").arg(fecha);
          return false;
        }
        const ValorJson disp = p["isAvailable"];
        // Availability may come as a boolean or as a number, where anything but zero means
        // available.
        pr.isAvailable = disp.TipoValor() == ValorJson::Tipo::Booleano ? disp.ABooleano()
                                                                       : disp.ANumero().ACurrency() != Currency(0);
        const Currency cantidad = p["availableQuantity"].ANumero().ACurrency();
        // Checked before narrowing to int, which could not hold a larger value. The raised error
        // is caught below and its description becomes ErrMessage.
        if (cantidad > Currency(2147483647LL) || cantidad < Currency(-2147483647LL - 1)) Err::Raise(ErrDesbordamiento);
        // Crudo counts ten-thousandths, so 12.6 is rounded to 13, held as 130000, and divided back
        // to 13.
        pr.availableQuantity = int(cantidad.Redondea(0).Crudo() / 10000);
        pr.currentPrice = p["currentPrice"].ANumero().ACurrency();
        pr.url = TextoONada(p["url"]);
        precios << pr;
      }
      Description = desc.ATexto();
      ImageLinkToDownload = TextoONada(d["imageLinkToDownload"]);
      ImageName = TextoONada(d["imageName"]);
      DescriptionBrand = TextoONada(d["descriptionBrand"]);
      DescriptionUnitOfMeasurement = TextoONada(d["descriptionUnitOfMeasurement"]);
      PreciosReferencia = precios;
      return true;
    }
    if (Reconoce(r.cuerpo, "error")) {
      const ValorJson j = Json::InterpretaJsonUtf8(r.cuerpo);
      // Without a usable message inside the error object, the operator gets the raw body instead.
      const QString m = j.EsDiccionario() && j["error"].EsDiccionario() ? TextoONada(j["error"]["message"]) : QString();
      if (m.compare(QStringLiteral("BARCODE NOT FOUND"), Qt::CaseInsensitive) == 0)
        ErrMessage = QStringLiteral("No se ha encontrado el CODIGO de BARRAS en nuestro web service");
      else
        ErrMessage = m.trimmed().isEmpty() ? texto : m;
      return false;
    }
  } catch (const Err& e) {
    ErrMessage = e.Description;
    return false;
  }
  // Neither marker was found, so the body itself is shown as the reason.
  ErrMessage = texto;
  return false;
}

bool ServicioProductInfo::DownloadProductImage(const QString& barcode, const QString& archivo, QString& error,
                                               bool formatoJpg) {
  error.clear();
  QString url = Direccion(URL_SERVICE, "/ProductImage/", barcode.trimmed(), API_KEY);
  if (formatoJpg) url += QStringLiteral("&format=JPG");
  const ClienteHttp::Respuesta r = http.Get(url);
  if (r.falla != ClienteHttp::Falla::Ninguna) {
    error = r.error;
    return false;
  }
  if (r.estado != 200) {
    error = QStringLiteral("HTTP Status: ") + QString::number(r.estado);
    return false;
  }
  // Written whole or not at all: a broken transfer leaves no half picture in the cache.
  QSaveFile f(archivo);
  // QSaveFile writes to a temporary file and replaces archivo only on commit. A failed open or
  // short write stops the chain before that, leaving an earlier picture in place. The folder must
  // already exist.
  if (!f.open(QIODevice::WriteOnly) || f.write(r.cuerpo) != r.cuerpo.size() || !f.commit()) {
    error = QStringLiteral("No se pudo guardar la imagen en %1: %2").arg(archivo, f.errorString());
    return false;
  }
  return true;
}

QString ServicioProductInfo::ArchivoEnCache(const QString& carpeta, const QString& imageName, const QString& barcode) {
  // Backslashes become slashes first, so Windows paths lose their folders too. The name is then
  // cut at its first dot: fotos\leche.entera.png gives leche, stored as leche.jpg.
  QString base = QFileInfo(QString(imageName).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
  const qsizetype punto = base.indexOf(QLatin1Char('.'));
  if (punto >= 0) base.truncate(punto);
  QString limpio;
  for (QChar c : base)
    if ((c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_') limpio += c;
  // A name such as .png leaves nothing after the cut, so the barcode is filtered the same way; if
  // that is empty too, no path is returned.
  if (limpio.isEmpty())
    for (QChar c : barcode.trimmed())
      if ((c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_') limpio += c;
  if (limpio.isEmpty()) return QString();
  const QString dir = QDir(carpeta).absolutePath();
  const QString ruta = QDir::cleanPath(dir + QLatin1Char('/') + limpio + QStringLiteral(".jpg"));
  // The slash after the folder matters: without it a sibling folder whose name merely begins the
  // same would pass.
  if (!ruta.startsWith(QDir::cleanPath(dir) + QLatin1Char('/'))) return QString();
  return ruta;
}

bool ServicioProductInfo::EsDireccionWeb(const QString& url) {
  const QUrl u(url.trimmed(), QUrl::StrictMode);
  return u.isValid() && !u.host().isEmpty() &&
         (u.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0 ||
          u.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0);
}
