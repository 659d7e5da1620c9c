#include "detallepagofactura.h"

#include "data/db_dll.h"
#include "platform/db/errordb.h"
#include "platform/db/recordset.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/cfg.h"
#include "session/formato.h"

using KolmVek2::Utilidades;

namespace {

void Lee(const QString& sql, const QList<Variant>& p, Recordset& rs) {
  Conexion& cn = DBPrincipal().gCnn;
  if (!cn.EjecutaConParametros(sql, p, nullptr, &rs))
    Err::Raise(ErrorDBNumero::ErrorComando, FuentePrograma,
               cn.Errors().isEmpty() ? QString() : cn.Errors().first().Description);
}

// An amount in its plain text form (no grouping, decimals only as far as needed); 0 as an empty text.
QString Plano(Currency c) { return c == Currency() ? QString() : TextoPlano(c); }

}  // namespace

DetallePagoFactura ObtieneDetallePagoFactura(const QString& TC, const QString& IdComprobante) {
  DetallePagoFactura d;
  const QString tipoRecibo = TC.trimmed().compare(QLatin1String("FP"), Qt::CaseInsensitive) == 0
                                 ? QStringLiteral("CBFP")
                                 : QStringLiteral("CBCT");
  Recordset ap;
  // The invoice's own type takes part too: an ND of the same number is another document.
  Lee(QStringLiteral("SELECT TOP 1 SUCURSAL, NUMERO, LETRA FROM MV_APLICACION WHERE TC = ? AND TCO_ORIGEN = ? AND "
                     "SUCURSAL_ORIGEN = ? AND NUMERO_ORIGEN = ? AND LETRA_ORIGEN = ?"),
      {Variant(tipoRecibo), Variant(Utilidades::LargoFijo(TC.trimmed(), 4)), Variant(IdComprobante.left(4)),
       Variant(IdComprobante.mid(4, 8)), Variant(IdComprobante.mid(12, 1))},
      ap);
  if (ap.EOF_()) return d;
  Recordset rs;
  Lee(QStringLiteral("SELECT a.CUENTA, a.IMPORTE, c.MEDIODEPAGO, a.[DEBE-HABER], c.DESCRIPCION FROM MV_ASIENTOS a "
                     "INNER JOIN MA_CUENTAS c ON a.CUENTA = c.CODIGO WHERE a.TC = ? AND a.SUCURSAL = ? AND "
                     "a.NUMERO = ? AND a.LETRA = ? AND c.MEDIODEPAGO IS NOT NULL"),
      {Variant(tipoRecibo), ap.Fields(0).Value(), ap.Fields(1).Value(), ap.Fields(2).Value()}, rs);
  struct Clase {
    QString primera;
    QString* desc;
    Currency* importe;
    const char* generica;
  } clases[] = {{{}, &d.DescEfectivo, &d.ImporteEfectivo, "EFECTIVO"},
                {{}, &d.DescTarjeta, &d.ImporteTarjeta, "TARJETA"},
                {{}, &d.DescCheque, &d.ImporteCheque, "CHEQUE"},
                {{}, &d.DescOtros, &d.ImporteOtros, "OTROS"}};
  for (; !rs.EOF_(); rs.MoveNext()) {
    const QString medio = Utilidades::ValorCampo(rs.Fields(2)).ToString().trimmed().toUpper();
    Clase& c = clases[medio == QLatin1String("EF")   ? 0
                      : medio == QLatin1String("TJ") ? 1
                      : medio == QLatin1String("CH") ? 2
                                                     : 3];
    // An account without a description is described by its kind.
    const QString desc = Utilidades::ValorCampo(rs.Fields(4)).ToString();
    if (c.primera.isNull()) c.primera = desc;
    *c.desc = desc.compare(c.primera, Qt::CaseInsensitive) == 0 && !desc.trimmed().isEmpty()
                  ? desc
                  : QString::fromLatin1(c.generica);
    const Currency imp = Utilidades::TextoAMoneda(Utilidades::ValorCampo(rs.Fields(1)));
    if (Utilidades::ValorCampo(rs.Fields(3)).ToString().trimmed().compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
      *c.importe += imp;
    else
      *c.importe -= imp;
  }
  return d;
}

QString FormulaPieFactura(const QString& TC, const QString& IdComprobante) {
  const DetallePagoFactura d = ObtieneDetallePagoFactura(TC, IdComprobante);
  QString inicio = QStringLiteral("Su pago: ");
  if (d.DescEfectivo.trimmed().isEmpty() && d.DescTarjeta.trimmed().isEmpty() && d.DescOtros.trimmed().isEmpty() &&
      d.DescCheque.trimmed().isEmpty())
    inicio.clear();
  QString leyenda = Cfg(QStringLiteral("LEYENDACOMPROBANTES")).trimmed();
  if (!leyenda.isEmpty()) {
    if (d.ImporteEfectivo + d.ImporteTarjeta + d.ImporteOtros + d.ImporteCheque != Currency())
      leyenda = QStringLiteral("                      -> (") + leyenda + QStringLiteral(")");
    else
      inicio.clear();
  }
  const QString valor = inicio + d.DescEfectivo + QStringLiteral(" ") + Plano(d.ImporteEfectivo) + QStringLiteral(" ") +
                        d.DescTarjeta + QStringLiteral(" ") + Plano(d.ImporteTarjeta) + QStringLiteral(" ") +
                        d.DescOtros + QStringLiteral(" ") + Plano(d.ImporteOtros) + QStringLiteral(" ") + d.DescCheque +
                        QStringLiteral(" ") + Plano(d.ImporteCheque) + leyenda;
  return QStringLiteral("PieDePagina = '") + QString(valor).replace(QLatin1Char('\''), QStringLiteral("''")) +
         QStringLiteral("'");
}
