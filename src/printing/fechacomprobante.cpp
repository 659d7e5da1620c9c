#include "fechacomprobante.h"

QDate FechaDeComprobante(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return {};
  if (v.IsDate()) return v.ToDateTime().date();
  const QString t = v.ToString().trimmed();
  QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!d.isValid()) d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid()) {
    const auto f = TextoAFecha(t);
    if (f) d = f->date();
  }
  return d;
}
