// Client of the product-information web service: description, brand, unit, picture and reference prices
// of a barcode, and the product picture itself. The barcode and the key are escaped into the address; the
// picture is written only inside the cache folder, under a name of safe characters.
#pragma once

#include "platform/http/clientehttp.h"
#include "platform/variant/variant.h"

#include <QDate>
#include <QList>
#include <QString>

struct PrecioReferencia {
  QDate priceDate;
  QString commerce;
  Currency currentPrice;
  bool isAvailable = false;
  int availableQuantity = 0;
  QString url;
};

class ServicioProductInfo {
public:
  // Used when the setting WS_PRODUCTINFO_URL is blank.
  static const QString UrlPorDefecto;

  QString URL_SERVICE;
  QString API_KEY;
  ClienteHttp http;

  // Results of the last successful GetProductInfo (kept when a later call fails).
  QString Description, ImageLinkToDownload, ImageName, DescriptionBrand, DescriptionUnitOfMeasurement;
  QList<PrecioReferencia> PreciosReferencia;
  QString ErrMessage;  // why the last call failed

  // True only when a data answer was read to its end.
  bool GetProductInfo(const QString& barcode);
  // Saves the product picture as `archivo` (overwritten). False with the reason in `error`.
  bool DownloadProductImage(const QString& barcode, const QString& archivo, QString& error, bool formatoJpg = true);

  // The cache file for a picture name sent by the service: its base name reduced to letters, digits, "-"
  // and "_" (the barcode when nothing is left), ".jpg" added, inside `carpeta`. Empty when it would fall
  // outside the folder.
  static QString ArchivoEnCache(const QString& carpeta, const QString& imageName, const QString& barcode);
  // Only http and https addresses may be opened for an offer.
  static bool EsDireccionWeb(const QString& url);
};
