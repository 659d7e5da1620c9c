// The address under which a customer views and signs a budget on the suite's customer portal:
// {portal}/ac/budget_file?id={masked account}&ib={portal database}&idc={contact}.
//
// The portal's address is the setting URL_PORTAL_WEB and its number for this database DATABASE_ID_WEB
// (group "DATOS"); without either there is no link, because another installation's number would send
// the customer into someone else's portal database.
#pragma once

#include <QString>

class LinkPresupuesto {
public:
  // Three characters per character of the account: the account's own at place k mod 3 of its group,
  // the other two random digits 1-9 from the system's cryptographic source. Cosmetic only: the portal
  // must not take it as access control.
  static QString EnmascaraCuenta(const QString& cuenta);
  // The budget address, every value URL-encoded; empty when the portal is not configured, with the
  // reason in `motivo`.
  static QString ObtenerLinkPresupuesto(const QString& cuenta, const QString& idContacto, QString* motivo = nullptr);
};
