#include "collections/letracomprobante.h"

#include "session/servicios.h"

#include <QDate>

namespace {
// The whole number a condition text holds (blanks around it allowed); 0 for anything else.
int Condicion(const QString& t) {
  bool ok = false;
  const int n = t.trimmed().toInt(&ok);
  return ok ? n : 0;
}
}  // namespace

QString ObtieneLetraComprobante(const QString& CondicionPropia, const QString& CondicionCliente,
                                const QDateTime& Ahora) {
  if (Condicion(CondicionPropia) != 1) return QStringLiteral("C");
  switch (Condicion(CondicionCliente)) {
    case 1:
      return QStringLiteral("A");
    case 5:
      return Ahora >= QDateTime(QDate(2021, 7, 1), QTime(0, 0)) ? QStringLiteral("A") : QStringLiteral("B");
    default:
      return QStringLiteral("B");
  }
}

QString ObtieneLetraComprobante(const QString& CondicionPropia, const QString& CondicionCliente) {
  return ObtieneLetraComprobante(CondicionPropia, CondicionCliente, FechaServidor());
}
