// The voucher kinds the collections screen takes as a customer's credit, by their code (blanks around it and
// letter case aside): an advance receipt (CB, CBCT, CBFP) or a credit note (NC, NCFP).
#pragma once

#include <QString>

inline bool EsAnticipo(const QString& tc) {
  const QString t = tc.trimmed();
  for (const char* k : {"CB", "CBCT", "CBFP"})
    if (t.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
  return false;
}

inline bool EsCredito(const QString& tc) {
  const QString t = tc.trimmed();
  return EsAnticipo(t) || t.compare(QLatin1String("NC"), Qt::CaseInsensitive) == 0 ||
         t.compare(QLatin1String("NCFP"), Qt::CaseInsensitive) == 0;
}
