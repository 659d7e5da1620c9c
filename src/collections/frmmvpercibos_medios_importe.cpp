// The amount cell of the payment-means grid, where a row is completed: the amount itself, then what the
// row's kind asks for (card data, withholding certificate, no repeated cheque or bank voucher, the issuer's
// tax number of a large cheque).
#include "collections/dialogs/frmdatostarjeta.h"
#include "collections/dialogs/frmnrocertificadoret.h"
#include "collections/frmmvpercibos.h"
#include "collections/importecelda.h"

#include "accounting/ast.h"
#include "collections/tiposcredito.h"
#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "session/servicios.h"

using U = KolmVek2::Utilidades;

namespace {
QString Dato(Recordset& rs, const char* nombre) {
  return U::ValorCampo(rs.Fields(QString::fromLatin1(nombre))).ToString();
}
}  // namespace

bool FrmMvPercibos::ChequeRepetido(int Fila) {
  // A cheque is its bank, series and number, whatever account it was entered under.
  MSFlexGrid& g = *MSFlexGrid2;
  const auto clave = [&](int r) {
    return U::AjustaLargo(g.TextMatrix(r, 2).trimmed()) + QLatin1Char('|') + g.TextMatrix(r, 4).trimmed().toUpper() +
           QLatin1Char('|') + g.TextMatrix(r, 5).trimmed();
  };
  const QString k = clave(Fila);
  QString d;
  for (int r = 1; r < g.Rows(); ++r) {
    if (r == Fila) continue;
    const QString c0 = g.TextMatrix(r, 0).trimmed();
    if (c0.isEmpty() || !EsMedioDePagoCheque(c0, d, QString())) continue;
    if (clave(r) == k) return true;
  }
  return false;
}

bool FrmMvPercibos::NegativoAdmitido(int Fila, Currency Importe) {
  MSFlexGrid& g = *MSFlexGrid2;
  const QString c0 = g.TextMatrix(Fila, 0).trimmed();
  QString cuenta = c0;
  Recordset rc;
  const bool medio = !c0.isEmpty() && !EsCredito(c0) && ExisteCuenta(cuenta, rc, true, true);
  DBPrincipal().CierraRecordset(rc);
  if (!medio) {
    RechazaMedioDePago(
        QStringLiteral("Un anticipo o una nota de crédito se aplica por un importe mayor que cero: corrija el "
                       "importe o quite la fila con la tecla Supr."));
    return false;
  }
  // A negative payment line (change handed back) takes off what the other payment means of the receipt bring;
  // the receipt's payment means never go below zero.
  Currency otros;
  for (int r = 1; r < g.Rows(); ++r) {
    const QString c = g.TextMatrix(r, 0).trimmed();
    QString cta = c;
    Recordset rs;
    if (r == Fila || c.isEmpty() || EsCredito(c) || !ExisteCuenta(cta, rs, true, true)) {
      DBPrincipal().CierraRecordset(rs);
      continue;
    }
    DBPrincipal().CierraRecordset(rs);
    otros += LeeImporteEstacion(g.TextMatrix(r, 7)).value_or(Currency());
  }
  if (otros + Importe >= Currency()) return true;
  const QString regla = QStringLiteral(
      "Un importe negativo solo descuenta de los otros medios de pago del recibo (el vuelto que se entrega)");
  if (otros <= Currency())
    RechazaMedioDePago(regla + QStringLiteral(", y el recibo no tiene otros: ingrese primero los medios de pago que "
                                              "recibe."));
  else
    RechazaMedioDePago(regla + QStringLiteral(": los otros suman ") + FmtMonedaCur(otros, -1, true) +
                       QStringLiteral(", el importe puede ser de hasta ") + FmtMonedaCur(-otros, -1, true) +
                       QLatin1Char('.'));
  return false;
}

bool FrmMvPercibos::ValidaImporteMedioDePago(TextBox& Campo) {
  MSFlexGrid& g = *MSFlexGrid2;
  const int fila = g.Row();
  const QString texto = Campo.Text().trimmed();
  const QString c0 = g.TextMatrix(fila, 0).trimmed();
  const auto celda = [&](int col) { return g.TextMatrix(fila, col).trimmed(); };

  if (texto.isEmpty()) {
    RechazaMedioDePago(QStringLiteral("Debe informar el Importe"));
    return false;
  }
  // One reading of the text, the one the totals and the posting give the cell afterwards.
  int decimales = 0;
  const std::optional<Currency> leido = LeeImporteEstacion(texto, &decimales);
  if (!leido) {
    RechazaMedioDePago(QStringLiteral("Campo Importe: Se requiere un valor numerico"));
    return false;
  }
  if (const QString exceso = ExcesoDeDecimales(texto, decimales); !exceso.isEmpty()) {
    RechazaMedioDePago(exceso);
    return false;
  }
  const Currency importe = *leido;
  // A foreign-currency row is worth nothing without its rate: never at 1 or 0.
  if (U::ValorDoble(Variant(celda(16))) > 1 && U::ValorMoneda(Variant(celda(17))) <= Currency()) {
    RechazaMedioDePago(
        QStringLiteral("La fila está en moneda extranjera y no tiene cotización: confirme la cuenta para ingresar la "
                       "cantidad y la cotización."));
    return false;
  }

  if (importe < Currency() && !NegativoAdmitido(fila, importe)) return false;

  // An applied credit pays no more than what is left of it, counting its other rows in this receipt.
  if (EsCredito(c0) && celda(5).size() >= 12) {
    const auto clave = [&](int r) {
      return (g.TextMatrix(r, 0).trimmed() + u'|' + g.TextMatrix(r, 5).trimmed().left(12) + u'|' +
              g.TextMatrix(r, 4).trimmed())
          .toUpper();
    };
    Currency otras;
    for (int r = 1; r < g.Rows(); ++r)
      if (r != fila && clave(r) == clave(fila)) otras += U::ValorMoneda(Variant(g.TextMatrix(r, 7)));
    const QList<Currency> saldo = ObtieneSaldosComprobantes(
        CuentaCliente(), {ClaveComprobante{c0.left(4), celda(5).left(4), celda(5).mid(4, 8), celda(4)}});
    const Currency pendiente = saldo.isEmpty() ? Currency() : saldo.first() - otras;
    if (importe > pendiente) {
      RechazaMedioDePago(QStringLiteral("El importe supera el saldo pendiente del comprobante ") + c0 +
                         QLatin1Char(' ') + celda(5).left(4) + QLatin1Char('-') + celda(5).mid(4, 8) + celda(4) +
                         QStringLiteral(": se pueden aplicar hasta ") +
                         FmtMonedaCur(std::max(pendiente, Currency()), -1, true) + QLatin1Char('.'));
      return false;
    }
  }

  QString d;
  if (!Estado.Grabando && !c0.isEmpty() && EsMedioDePagoTarjeta(c0, d, QString())) {
    Recordset rs;
    DB_Dll& db = DBPrincipal();
    QString codigo, descripcion, noPide;
    if (db.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), Variant(c0), QStringLiteral("CODIGOOPCIONAL"), &rs)) {
      codigo = Dato(rs, "CODIGO").trimmed();
      descripcion = Dato(rs, "Descripcion").trimmed();
      noPide = Dato(rs, "NoPideDatosTarjeta").trimmed();
    }
    db.CierraRecordset(rs);
    QString socio = celda(9), cupon = celda(10), cuotas = celda(11), autorizacion = celda(12), obs = celda(13);
    if (!U::EnLista(Variant(noPide),
                    QStringList{QStringLiteral("Falso"), QStringLiteral("False"), QStringLiteral("0"), QString()})) {
      socio = cupon = cuotas = autorizacion = obs = QStringLiteral("1");
    } else if (!ServiciosPantallaPercibos().PideDatosTarjeta(codigo, descripcion, socio, cupon, cuotas, autorizacion,
                                                             obs)) {
      // The dialog failed and the operator gave it up: the row keeps what it had and the cell stays open.
      RechazaMedioDePago(
          QStringLiteral("No se pudieron tomar los datos de la tarjeta: vuelva a confirmar el importe "
                         "para ingresarlos."));
      return false;
    }
    g.SetTextMatrix(fila, 9, socio.trimmed());
    g.SetTextMatrix(fila, 10, cupon.trimmed());
    g.SetTextMatrix(fila, 11, cuotas.trimmed());
    g.SetTextMatrix(fila, 12, autorizacion.trimmed());
    g.SetTextMatrix(fila, 13, obs.trimmed());
  }

  QString cuenta = c0;
  Recordset rc;
  if (!c0.isEmpty() && ExisteCuenta(cuenta, rc, true, true)) {
    const QString medio = Dato(rc, "MedioDePago").trimmed().toUpper();
    DBPrincipal().CierraRecordset(rc);
    if (medio == QLatin1String("RI") || medio == QLatin1String("RB") || medio == QLatin1String("RG") ||
        (medio == QLatin1String("RO") && !Estado.Grabando)) {
      g.SetTextMatrix(fila, 12, PideNroCertificadoRet(g.TextMatrix(fila, 12)));
    } else if (medio == QLatin1String("CH")) {
      if (ChequeRepetido(fila)) {
        RechazaMedioDePago(QStringLiteral("Cheque ") + celda(5) + QStringLiteral("  ya informado "));
        return false;
      }
      Recordset cartera;
      if (ObtieneChequeEnCartera(celda(2), Variant(celda(4) + QLatin1Char('-') + celda(5)), cartera, importe)) {
        const QString cpte = Dato(cartera, "TC").trimmed() + QLatin1Char(' ') + Dato(cartera, "Sucursal").trimmed() +
                             Dato(cartera, "Numero").trimmed() + Dato(cartera, "Letra").trimmed();
        DBPrincipal().CierraRecordset(cartera);
        RechazaMedioDePago(QStringLiteral("Cheque ") + celda(5) + QStringLiteral("  ya informado en comprobante ") +
                           cpte);
        return false;
      }
      DBPrincipal().CierraRecordset(cartera);
    } else if (medio == QLatin1String("DB") && celda(5).size() > 1) {
      QString cpte;
      // The amount with its cents: a voucher of 1500.50 is the same voucher only at 1500.50.
      if (ExisteMovimientoBancario(cuenta, celda(2), Variant(celda(5)), importe, cpte)) {
        RechazaMedioDePago(QStringLiteral("COMPROBANTE ") + celda(5) +
                           QStringLiteral("  ya informado en comprobante ") + cpte);
        return false;
      }
    }
  } else {
    DBPrincipal().CierraRecordset(rc);
  }

  // The amount read, in the screen's form: what the cell shows is what was checked.
  if (!Estado.Grabando) g.SetTextMatrix(fila, 7, FmtMonedaCur(importe));
  PintarImportes();
  if (!Estado.Grabando && importe > Estado.TopeRG1547 &&
      Cfg(QStringLiteral("DatosChequeIngreso")).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0 &&
      !c0.isEmpty() && EsMedioDePagoCheque(c0, d, QString())) {
    g.SetTextMatrix(fila, 13,
                    InputBox(QStringLiteral("Confirme el Nro. de CUIT del Librador:"),
                             QStringLiteral("Res. General 1547"), celda(13))
                        .trimmed());
  }
  return true;
}
