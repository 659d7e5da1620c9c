// The receipt's two dates: the accounting date (within the operating range, in an open cash box, setting the
// fiscal period) and the receipt date (never after the accounting date).
#include "collections/frmmvpercibos.h"

#include "cash/cierrecaja.h"
#include "cash/fechaoperativa.h"
#include "platform/err/err.h"
#include "session/cfg.h"
#include "session/servicios.h"
#include "session/sesion.h"

#include <QDate>

namespace {
QString HoyEnTexto() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }
// A typed day: the full forms, and a two-digit year as the cashier may type it (15/12/26 is 2026).
QDate LeeDia(const QString& texto) {
  QDate d = FechaOperativaCaja::LeeFecha(texto);
  if (d.isValid()) return d;
  for (const char* f : {"dd/MM/yy", "d/M/yy"}) {
    d = QDate::fromString(texto.trimmed(), QString::fromLatin1(f));
    if (d.isValid()) return d.year() < 1930 ? d.addYears(100) : d;
  }
  return {};
}
// The range the accounting date must lie in, as the refusal tells it: " Se aceptan fechas del 01/01/2024 al
// 31/12/2026." (an end that is no date is told as such).
QString RangoOperativo() {
  const auto extremo = [](const char* clave) {
    const QString t = Cfg(QString::fromLatin1(clave)).trimmed();
    const QDate d = FechaOperativaCaja::LeeFecha(t);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy"))
                       : QStringLiteral("(%1 no es una fecha: \"%2\")").arg(QLatin1String(clave), t);
  };
  return QStringLiteral(" Se aceptan fechas del ") + extremo("FECHAOPERDESDE") + QStringLiteral(" al ") +
         extremo("FECHAOPERHASTA") + QStringLiteral(".");
}
}  // namespace

void FrmMvPercibos::ValidaFechaContable(TextBox& Campo, const QString& Texto) {
  if (Texto.isEmpty()) {
    Campo.SetText(HoyEnTexto());
    Rechaza(QStringLiteral("Debe informar la fecha!!!"));
    return;
  }
  const QDate dia = LeeDia(Texto);
  if (!dia.isValid()) {
    Rechaza(QStringLiteral("La Fecha Ingresada no es válida!!!"));
    return;
  }
  // The period follows every date typed, also one the range then refuses.
  PeriodoSesion() = ObtienePeriodo(dia.toString(QStringLiteral("dd/MM/yyyy")));
  if (!ValidaFechaOperativa(dia)) {
    Rechaza(QStringLiteral("La Fecha Informada esta fuera del Rango de Fechas Posibles!!!") + RangoOperativo());
    return;
  }
  if (!Estado.Grabando) this->Campo(QStringLiteral("FechaSubdiario")).SetText(Campo.Text());
  bool fallo = false;
  const QString estado = EstadoCaja(CajaSesion(), dia.toString(QStringLiteral("dd/MM/yyyy")), &fallo);
  if (fallo) {
    Rechaza(QStringLiteral("No se pudo verificar si la caja ") + CajaSesion().trimmed() +
            QStringLiteral(" está abierta para la fecha ") + Texto +
            QStringLiteral("; verifique la conexión y vuelva a intentarlo."));
    return;
  }
  if (estado.compare(QLatin1String("Cerrado"), Qt::CaseInsensitive) == 0)
    Rechaza(QStringLiteral("La caja ") + CajaSesion().trimmed() +
            QStringLiteral(" se encuentra cerrada para la fecha ") + Texto);
}

void FrmMvPercibos::ValidaFechaRecibo(TextBox& Campo, const QString& Texto) {
  if (Texto.isEmpty()) {
    Campo.SetText(HoyEnTexto());
    Rechaza(QStringLiteral("Debe informar la fecha!!!"));
    return;
  }
  const QDate recibo = LeeDia(Texto);
  if (!recibo.isValid()) {
    Rechaza(QStringLiteral("La Fecha de Recibo Ingresada no es válida!!!"));
    return;
  }
  const QDate contable = LeeDia(this->Campo(QStringLiteral("Fecha")).Text());
  // Without an accounting date there is nothing to compare with: a run-time error for the check's own handler.
  if (!contable.isValid()) Err::Raise(ErrTiposNoCoinciden);
  if (contable < recibo) Rechaza(QStringLiteral("La Fecha de Recibo no puede ser superior a la fecha contable"));
}
