// Documents typed into the documents grid (type, point of sale, number, letter, amount to collect) and the
// sales order the receipt relates to.
#include "collections/frmmvpercibos.h"

#include "session/formato.h"

#include "accounting/ast.h"
#include "collections/formatonumerico.h"
#include "collections/importecelda.h"
#include "collections/posting/posteorecibo.h"
#include "data/db_dll.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/formato.h"

using U = KolmVek2::Utilidades;

namespace {
// Pending documents that the proforma switch excludes are painted this colour.
constexpr int kAmarillo = 0x00FFFF;
}  // namespace

bool FrmMvPercibos::ValidaCeldaDocumento(TextBox& Caja, const QString& Nombre, const QString& Texto) {
  MSFlexGrid& g = *MSFlexGrid1;
  const int r = g.Row();
  if (Nombre == QLatin1String("AP_TCO")) {
    if (Texto.isEmpty() && !g.TextMatrix(r, 5).trimmed().isEmpty())
      Rechaza(QStringLiteral("Debe informar el Tipo de Comprobante!!!"));
    return false;
  }
  if (Nombre == QLatin1String("AP_SUCURSAL") || Nombre == QLatin1String("AP_NUMERO")) {
    Caja.SetText(FormatoNumerico(Texto, Nombre == QLatin1String("AP_SUCURSAL") ? 4 : 8));
    return false;
  }
  if (Nombre == QLatin1String("AP_LETRA")) {
    // The key the pending list gives its documents: type fitted to four, point of sale, number, letter.
    const QString tipo = g.TextMatrix(r, 0), suc = g.TextMatrix(r, 1), nro = g.TextMatrix(r, 2);
    const QString clave = U::AjustaAncho(tipo.trimmed(), 4) + suc + nro + Texto;
    ListView& l = *LvwPendientes;
    bool hallado = false;
    for (int i = 1; i <= l.ListItemsCount(); ++i) {
      ListItem& it = l.ListItems(i);
      if (it.Key().compare(clave, Qt::CaseInsensitive) != 0) continue;
      if (it.ForeColor() == kAmarillo) {
        Rechaza(QStringLiteral("No puede seleccionar este comprobante, verifique el tilde proforma...") + clave);
        return false;
      }
      const QString saldo = it.SubItems(4).trimmed();
      g.SetTextMatrix(r, 4, saldo);
      // Ticked from here: the row being typed is the document's row, so no other row is added for it.
      if (!it.Checked()) it.SetChecked(true);
      if (U::ValorMoneda(Variant(g.TextMatrix(r, 5).trimmed())) <= Currency()) g.SetTextMatrix(r, 5, saldo);
      // The save checks the balance in the database, not in the list read when the customer was chosen: another
      // workstation may have applied the document since. (The posting checks it once more inside its
      // transaction, where nobody else can change it before the commit.)
      if (Estado.Grabando && !SaldoVigente(r, tipo, suc, nro, Texto)) return false;
      hallado = true;
      break;
    }
    if (!hallado) {
      Rechaza(QStringLiteral("Comprobante inexistente!!!") + clave);
      return false;
    }
    int16_t fila = 0;
    if (CpteDuplicado(tipo, suc, nro, Texto, fila) && fila != r) {
      Caja.SetText(QString());
      Rechaza(QStringLiteral("Comprobante ya cargado!!!") + tipo + suc + nro);
      return false;
    }
    if (r == g.Rows() - 1) g.SetRows(g.Rows() + 1);
    if (g.TextMatrix(r + 1, 0).trimmed().isEmpty()) {
      g.SetTextMatrix(r + 1, 0, g.TextMatrix(r, 0));
      g.SetTextMatrix(r + 1, 1, g.TextMatrix(r, 1));
      g.SetTextMatrix(r + 1, 3, g.TextMatrix(r, 3));
    }
    return true;
  }
  // AP_COBRADO: the amount as the cashier typed or pasted it, read once (the workstation's form, a plain point,
  // the screen's own "1.234,56"); a text that is no amount counts its leading number, to tell a missing amount
  // from a wrong one.
  int decimales = 0;
  const std::optional<Currency> leido = LeeImporteEstacion(Texto, &decimales);
  const Currency importe = leido.value_or(Currency::DesdeDouble(Val(Texto)));
  if (importe <= Currency()) {
    Rechaza(QStringLiteral("Debe informar el importe!!!"));
    return false;
  }
  if (!leido) {
    Rechaza(QStringLiteral("Se requiere un valor numerico!!!"));
    return false;
  }
  if (const QString exceso = ExcesoDeDecimales(Texto, decimales); !exceso.isEmpty()) {
    Rechaza(exceso);
    return false;
  }
  if (importe > U::ValorMoneda(Variant(g.TextMatrix(r, 4)))) {
    Rechaza(QStringLiteral("No puede superar el Saldo del Comprobante!!!"));
    return false;
  }
  // The accepted amount reads as its balance beside it does.
  Caja.SetText(FmtMonedaCur(importe));
  return true;
}

bool FrmMvPercibos::SaldoVigente(int Fila, const QString& TC, const QString& Sucursal, const QString& Numero,
                                 const QString& Letra) {
  MSFlexGrid& g = *MSFlexGrid1;
  const Currency pendiente = ObtieneSaldoComprobante(CuentaCliente(), TC, Sucursal, Numero, Letra);
  const Currency aCobrar = U::ValorMoneda(Variant(g.TextMatrix(Fila, 5).trimmed()));
  g.SetTextMatrix(Fila, 4, FmtMonedaCur(pendiente));
  if (RedondeoDeFmtMoneda(pendiente) >= aCobrar) return true;
  Estado.RecargaPendientes = true;
  Rechaza(TextoSaldoCambiado(false, TC, Sucursal, Numero, Letra, aCobrar, std::max(pendiente, Currency())));
  return false;
}

void FrmMvPercibos::ValidaNotaDePedido(TextBox& Caja, const QString& Nombre, const QString& Texto) {
  if (Nombre != QLatin1String("NPLETRA")) {
    Caja.SetText(FormatoNumerico(Texto, Nombre == QLatin1String("NPSUCURSAL") ? 4 : 8));
    return;
  }
  Caja.SetText(Texto);
  if (Texto.isEmpty()) return;
  const QString clave = (FormatoNumerico(Campo(QStringLiteral("NPSUCURSAL")).Text().trimmed(), 4) +
                         FormatoNumerico(Campo(QStringLiteral("NPNUMERO")).Text().trimmed(), 8) + Texto)
                            .trimmed();
  const QString cuenta = Campo(QStringLiteral("CABCUENTA")).Text().trimmed();
  QString sql = QStringLiteral("SELECT TOP 1 TC FROM v_mv_cpte with(nolock) WHERE TC = ") +
                DB_Dll::SQLValue(Variant(U::LargoFijo(QStringLiteral("NP"), 4))) +
                QStringLiteral(" AND IDCOMPROBANTE = ") + DB_Dll::SQLValue(Variant(clave));
  if (!cuenta.isEmpty()) sql += QStringLiteral(" AND CUENTA = ") + DB_Dll::SQLValue(Variant(cuenta));
  Recordset rs;
  DB_Dll& db = DBPrincipal();
  // A lookup that cannot run never passes the order note.
  if (!db.AbrirRecordset(sql, rs))
    Err::Raise(ErrAutomatizacion, FuentePrograma, QStringLiteral("No se pudo buscar la nota de pedido."));
  const bool existe = !rs.EOF_();
  db.CierraRecordset(rs);
  if (!existe) Rechaza(QStringLiteral("No existe la Nota de pedido indicada, o pertenece a otro cliente!!!"));
}
