// The split turned into the statements stored with the voucher, and the two total rows under the grid.
#include "clsccosto.h"
#include "frmconfirmaccosto.h"

#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/formato.h"

using U = KolmVek2::Utilidades;

QString FrmConfirmaCCosto::SCriptCCosto(const QString& Periodo, const QString& NumeroAsiento, const QString& DH,
                                        const QString& TipoReg, const QString& Moneda, const QString& fecha,
                                        const QString& Secuencia) {
  static const QString kCabecera = QStringLiteral(
      "INSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],[DEBE-HABER],Tipo_Reg,Moneda,Fecha,"
      "MES_OPERATIVO,CUENTA,SECUENCIA,CCosto,Porcentaje,Importe)");
  MSFlexGrid& g = *FgCCosto;
  QString resultado;
  for (int i = 1; i < g.Rows(); ++i) {
    const QString porc = g.TextMatrix(i, 3).trimmed();
    const QString centro = g.TextMatrix(i, 1).trimmed();
    if (!(U::ValorMoneda(Variant(porc)) > Currency()) || centro.isEmpty()) continue;
    const QString mes = QString::number(Month(CDate(Variant(fecha))));
    const QString sentencia =
        kCabecera + QStringLiteral(" VALUES (") + DB_Dll::SQLValue(Periodo) + u',' + NumeroAsiento + u',' +
        DB_Dll::SQLValue(DH) + u',' + DB_Dll::SQLValue(TipoReg) + u',' + DB_Dll::SQLValue(U::AjustaLargo(Moneda, 4)) +
        u',' + DB_Dll::SQLValue(fecha) + u',' + mes + u',' + DB_Dll::SQLValue(CuentaCC) + u',' + Secuencia + u',' +
        DB_Dll::SQLValue(centro) + u',' +
        DB_Dll::SQLValue(Variant(U::ValorMoneda(Variant(g.TextMatrix(i, 3)))), QStringLiteral("@")) + u',' +
        DB_Dll::SQLValue(Variant(U::ValorMoneda(Variant(g.TextMatrix(i, 4)))), QStringLiteral("@")) + u')';
    if (ContadorSecuenciaCC() != -1) ++ContadorSecuenciaCC();
    resultado = sentencia + QStringLiteral("\r\n") + resultado;
  }
  return resultado;
}

void FrmConfirmaCCosto::ObtenerRestoImporte() {
  // Summed exactly, at four decimals: what the split assigns and what is left of the line amount.
  MSFlexGrid& g = *FgCCosto;
  Currency total;
  for (int i = 1; i < g.Rows(); ++i) {
    const Currency importe = U::ValorMoneda(Variant(g.TextMatrix(i, 4)));
    if (importe > Currency()) total += importe;
  }
  const Currency linea = U::ValorMoneda(Variant(lblImporte->Caption()));
  const Currency saldo = linea - total;
  lblRestoImporte->SetCaption(FmtMonedaCur(total, -1, true));
  lblSaldoImporte->SetCaption(FmtMonedaCur(saldo, -1, true));
  if (linea != Currency()) {
    lblRestoPorc->SetCaption(FmtMonedaCur(total * Currency(100) / linea, -1));
    lblSaldoPorc->SetCaption(FmtMonedaCur(saldo * Currency(100) / linea, -1));
  } else {
    lblRestoPorc->SetCaption(FmtMonedaCur(Currency(), -1));
    lblSaldoPorc->SetCaption(FmtMonedaCur(Currency(), -1));
  }
  const int color = FmtMonedaCur(total, -1) == FmtMonedaCur(linea, -1) ? RGB(0, 255, 0) : RGB(255, 0, 0);
  for (Label* l : {&*lblRestoImporte, &*lblRestoPorc, &*lblSaldoImporte, &*lblSaldoPorc}) l->SetForeColor(color);
}
