/*
 * Builds the address under which a customer opens a budget on the portal. Both settings are
 * checked first, so the result is either a complete address or an empty string with the reason
 * given; the account travels masked among random digits.
 */
#include "linkpresupuesto.h"

#include "platform/http/clientehttp.h"
#include "session/cfg.h"

#include <QRandomGenerator>

QString LinkPresupuesto::EnmascaraCuenta(const QString& cuenta) {
  QString r;
  r.reserve(cuenta.size() * 3);
  QRandomGenerator* azar = QRandomGenerator::system();
  for (qsizetype k = 0; k < cuenta.size(); ++k) {
    // The upper bound is exclusive, so the digit runs from 1 to 9.
    const QChar d1 = QLatin1Char(char('0' + azar->bounded(1, 10)));
    const QChar d2 = QLatin1Char(char('0' + azar->bounded(1, 10)));
    const QChar c = cuenta.at(k);
    // The account's own character moves one place along in each group: "ABCD" becomes A## #B# ##C
    // D##, twelve characters where # is a random digit.
    switch (k % 3) {
      case 0:
        r += c, r += d1, r += d2;
        break;
      case 1:
        r += d1, r += c, r += d2;
        break;
      default:
        r += d1, r += d2, r += c;
    }
  }
  return r;
}

QString LinkPresupuesto::ObtenerLinkPresupuesto(const QString& cuenta, const QString& idContacto, QString* motivo) {
  QString portal = Cfg(QStringLiteral("URL_PORTAL_WEB")).trimmed();
  while (portal.endsWith(QLatin1Char('/'))) portal.chop(1);
  const QString base = Cfg(QStringLiteral("DATABASE_ID_WEB")).trimmed();
  QString falta;
  if (portal.isEmpty())
    falta = QStringLiteral("No está configurada la dirección del portal de clientes (URL_PORTAL_WEB).");
  else if (!portal.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
    falta = QStringLiteral("La dirección del portal de clientes (URL_PORTAL_WEB) debe comenzar con https://");
  else if (base.isEmpty())
    falta = QStringLiteral("No está configurado el número de base del portal de clientes (DATABASE_ID_WEB).");
  if (!falta.isEmpty()) {
    // `motivo` is written only on failure; after a success it keeps what the caller had in it.
    if (motivo) *motivo = falta;
    return QString();
  }
  return portal + QStringLiteral("/ac/budget_file?id=") + ClienteHttp::Escapa(EnmascaraCuenta(cuenta)) +
         QStringLiteral("&ib=") + ClienteHttp::Escapa(base) + QStringLiteral("&idc=") +
         ClienteHttp::Escapa(idContacto.trimmed());
}
