// Payment-means cells of the collections screen: the dispatch of the payment-means grid's editor and the
// cheque and bank cells (bank code, series, number, due date, clearing). The account cell and the amount
// cell live in their own files.
#include "collections/frmmvpercibos.h"

#include "accounting/ast.h"
#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"

#include <QDate>
#include <cstdlib>

using U = KolmVek2::Utilidades;

namespace {
bool FilaCheque(const QString& c0) {
  QString d;
  return !c0.isEmpty() && EsMedioDePagoCheque(c0, d, QString());
}
bool FilaEfectivoRetencion(const QString& c0) {
  QString d;
  return !c0.isEmpty() && EsMedioDePagoEfectivoRetencion(c0, d, QString());
}
bool FilaComprobanteBancario(const QString& c0) {
  QString cod, d;
  return !c0.isEmpty() && EsMedioDePagoDB(c0, cod, QString(), d);
}
bool FilaCreditoAplicado(const QString& c0) {
  return U::EnLista(Variant(c0), QStringList{QStringLiteral("NC"), QStringLiteral("CB"), QStringLiteral("CBCT"),
                                             QStringLiteral("CBFP"), QStringLiteral("NCFP")});
}
}  // namespace

void FrmMvPercibos::RechazaMedioDePago(const QString& Mensaje) {
  Estado.Abortar = true;
  Estado.Mensaje = Mensaje;
}

bool FrmMvPercibos::CampoValidaMedioDePago(TextBox& Campo, const QString& Nombre) {
  const QString n = Nombre.trimmed().toUpper();
  if (n == QLatin1String("MP_CUENTA")) {
    ValidaCuentaMedioDePago(Campo);
    return false;
  }
  if (n == QLatin1String("MP_IMPORTE")) return ValidaImporteMedioDePago(Campo);
  if (n == QLatin1String("MP_CLEARING") || n == QLatin1String("MP_SERIE") || n == QLatin1String("MP_COMPROBANTE") ||
      n == QLatin1String("MP_BANCO") || n == QLatin1String("MP_VENCIMIENTO"))
    return ValidaCeldaChequeBanco(Campo, n);
  return false;  // description, authorisation...: accepted as typed
}

bool FrmMvPercibos::ValidaCeldaChequeBanco(TextBox& Campo, const QString& Nombre) {
  MSFlexGrid& g = *MSFlexGrid2;
  const int fila = g.Row();
  const QString texto = Campo.Text().trimmed();
  const QString c0 = g.TextMatrix(fila, 0).trimmed();

  if (Nombre == QLatin1String("MP_BANCO")) {
    if (!texto.isEmpty()) {
      g.SetTextMatrix(fila, 3,
                      DBPrincipal()
                          .DatosTabla(QStringLiteral("V_TA_BANCOS"), Variant(texto), QStringLiteral("DESCRIPCION"),
                                      QStringLiteral("IDBANCO"))
                          .ToString()
                          .trimmed());
      if (g.TextMatrix(fila, 3).trimmed().isEmpty())
        RechazaMedioDePago(QStringLiteral("Codigo de Banco Inexistente!!1"));
    } else if (FilaCheque(c0) || FilaEfectivoRetencion(c0)) {
      RechazaMedioDePago(QStringLiteral("Codigo de Banco: Se requiere un valor"));
    }
    return false;
  }

  if (Nombre == QLatin1String("MP_VENCIMIENTO")) {
    if (texto.isEmpty()) {
      if (FilaCheque(c0)) {
        RechazaMedioDePago(QStringLiteral("Debe informar el campo vencimiento"));
        return false;
      }
      return true;
    }
    const std::optional<QDateTime> fecha = TextoAFecha(texto);
    if (!fecha) {
      RechazaMedioDePago(QStringLiteral("Campo Vencimiento: Se requiere una Fecha"));
      return false;
    }
    // A year typed wrong is the usual slip: the clerk is warned, the date is kept.
    if (std::abs(QDate::currentDate().daysTo(fecha->date())) > 365)
      MsgBox(QStringLiteral("Fecha Incorrecta, verifique el año ingresado"), vbInformation | vbOKOnly,
             QStringLiteral("Aviso!"));
    return true;
  }

  if (Nombre == QLatin1String("MP_COMPROBANTE")) {
    if (!texto.isEmpty()) {
      if (!U::EsNumero(texto)) RechazaMedioDePago(QStringLiteral("Numero Comprobante: Se requiere un valor numerico"));
    } else if (FilaCreditoAplicado(c0) || FilaCheque(c0) || FilaComprobanteBancario(c0)) {
      RechazaMedioDePago(QStringLiteral("Numero Comprobante: Se requiere un valor"));
    }
    return false;
  }

  if (Nombre == QLatin1String("MP_SERIE")) {
    if (texto.size() > 1) RechazaMedioDePago(QStringLiteral("Serie: Incorrecto"));
    return false;
  }

  // MP_CLEARING
  if (!texto.isEmpty()) {
    if (!U::EsNumero(texto)) RechazaMedioDePago(QStringLiteral("Campo Clearing: Se requiere un valor numerico"));
  } else if (!g.TextMatrix(fila, 2).trimmed().isEmpty()) {
    g.SetTextMatrix(fila, 8, QString());
  }
  return false;
}
