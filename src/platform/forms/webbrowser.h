// The embedded web page: Navigate to an address, Busy while the page is on its way, the page's text, and
// printing it. Only web addresses (http, https) are fetched; an empty address or "about:blank" shows an
// empty page. The page is shown as simple formatted text (no scripts, no plug-ins).
#pragma once

#include "control.h"

#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

class WebBrowser : public Control {
public:
  WebBrowser();
  ~WebBrowser() override;
  QString TypeName() const override { return QStringLiteral("WebBrowser"); }

  // An http or https address with a host: the only addresses the control fetches.
  static bool EsDireccionWeb(const QString& direccion);
  // Starts loading the address; false (and an empty page saying why) for an address that is not a web one.
  bool Navigate(const QString& direccion);
  // Abandons a page still on its way.
  void Stop();
  bool Busy() const;
  // Silent: the control shows no dialog of its own (it never does; kept for the callers that set it).
  bool Silent() const { return silent_; }
  void SetSilent(bool s) { silent_ = s; }
  QString LocationURL() const { return direccion_; }
  // The text of the page shown, without its markup.
  QString TextoPagina() const;
  // Prints the page on the default printer with its default options; false when there is no printer (the
  // reason in `motivo`).
  bool Imprime(QString* motivo = nullptr);

  Evento<QString> DocumentComplete;  // the page's address, once it is shown (or failed)

  void CreaWidget(QWidget* padre) override;

private:
  void Muestra(const QString& html);
  QString direccion_;
  bool silent_ = false;
  QNetworkAccessManager* red_ = nullptr;
  QPointer<QNetworkReply> respuesta_;
};
