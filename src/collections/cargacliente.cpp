/*
 * Looks up the customer typed in the CABCUENTA box and fills the screen from its row, leaving
 * Estado.Abortar to say whether the load went through.
 */
#include "collections/cargacliente.h"

#include "collections/frmmvpercibos.h"
#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"

using U = KolmVek2::Utilidades;

void CargaClienteEnPantalla(FrmMvPercibos& f) {
  EstadoRecibo& e = f.Estado;
  TextBox& campo = f.Campo(QStringLiteral("CABCUENTA"));
  const QString cuenta = campo.Text().trimmed();
  // Set before the first exit, so an empty box, a failed query and an unknown code leave it true;
  // only the path that reaches the end clears it.
  e.Abortar = true;
  if (cuenta.isEmpty()) return;  // nothing chosen (an abandoned search): the focus stays, nothing to say
  Recordset rs;
  const QString sql = QStringLiteral("SELECT CODIGO, RAZON_SOCIAL FROM VT_CLIENTES WHERE CODIGO = ") +
                      DB_Dll::SQLValue(Variant(cuenta));
  if (!DBPrincipal().AbrirRecordset(sql, rs)) return;  // the data layer told the operator
  if (rs.EOF_()) {
    DBPrincipal().CierraRecordset(rs);
    MsgBox(QStringLiteral("No existe el cliente %1.").arg(cuenta), vbInformation, TituloAvisoOperador);
    return;
  }
  const QString codigo = U::ValorCampo(rs.Fields(QStringLiteral("CODIGO"))).ToString().trimmed();
  const QString nombre = U::ValorCampo(rs.Fields(QStringLiteral("RAZON_SOCIAL"))).ToString().trimmed();
  // Closed only once both fields are copied out. The box then takes the code as the table holds
  // it, not as typed.
  DBPrincipal().CierraRecordset(rs);
  campo.SetText(codigo);
  f.LblDatos1->SetCaption(nombre);
  f.InicializaGrids();
  f.CargaLvwPendientes();
  f.CargaLvwCreditos();
  f.DetalleOn(true);
  e.Abortar = false;
}
