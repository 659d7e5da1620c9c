#include "webbrowser.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPrinter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace {
QTextBrowser* Vista(QWidget* w) { return qobject_cast<QTextBrowser*>(w); }
}  // namespace

bool WebBrowser::EsDireccionWeb(const QString& direccion) {
  const QUrl u(direccion.trimmed());
  const QString esquema = u.scheme().toLower();
  return u.isValid() && !u.host().isEmpty() && (esquema == QLatin1String("http") || esquema == QLatin1String("https"));
}

WebBrowser::WebBrowser() {
  backColor_ = vbWindowBackground;
  foreColor_ = vbWindowText;
}

WebBrowser::~WebBrowser() {
  if (respuesta_) respuesta_->abort();
}

void WebBrowser::CreaWidget(QWidget* padre) {
  auto* t = new QTextBrowser(padre);
  // Links stay inside the page's text: the control opens nothing by itself.
  t->setOpenLinks(false);
  t->setOpenExternalLinks(false);
  EstableceWidget(t);
  AgregaSubwidget(t->viewport());
  red_ = new QNetworkAccessManager(t);
}

void WebBrowser::Muestra(const QString& html) {
  if (auto* t = Vista(widget_)) t->setHtml(html);
}

bool WebBrowser::Navigate(const QString& direccion) {
  Stop();
  const QString d = direccion.trimmed();
  direccion_ = d;
  if (d.isEmpty() || d.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0) {
    Muestra(QString());
    DocumentComplete(direccion_);
    return true;
  }
  if (!EsDireccionWeb(d)) {
    Muestra(QStringLiteral("<p>Sólo se abren direcciones web (http o https).</p>"));
    DocumentComplete(direccion_);
    return false;
  }
  if (!red_) return false;
  QNetworkRequest pedido{QUrl(d)};
  // A redirection may not take an https page to plain http.
  pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* r = red_->get(pedido);
  respuesta_ = r;
  QObject::connect(r, &QNetworkReply::finished, widget_, [this, r] {
    r->deleteLater();
    if (respuesta_ != r) return;  // a later navigation or Stop replaced it
    respuesta_ = nullptr;
    if (r->error() == QNetworkReply::NoError)
      Muestra(QString::fromUtf8(r->readAll()));
    else if (r->error() != QNetworkReply::OperationCanceledError)
      Muestra(QStringLiteral("<p>No se pudo abrir la página: %1</p>").arg(r->errorString().toHtmlEscaped()));
    DocumentComplete(direccion_);
  });
  return true;
}

void WebBrowser::Stop() {
  if (!respuesta_) return;
  QNetworkReply* r = respuesta_;
  respuesta_ = nullptr;
  r->abort();
}

bool WebBrowser::Busy() const { return !respuesta_.isNull(); }

QString WebBrowser::TextoPagina() const {
  auto* t = Vista(widget_);
  return t ? t->toPlainText() : QString();
}

bool WebBrowser::Imprime(QString* motivo) {
  auto* t = Vista(widget_);
  QPrinter impresora;
  if (!t || !impresora.isValid() || impresora.printerName().isEmpty()) {
    if (motivo) *motivo = QStringLiteral("No hay una impresora disponible.");
    return false;
  }
  t->document()->print(&impresora);
  return true;
}
