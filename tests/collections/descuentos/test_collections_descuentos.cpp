// The per-invoice discount limit, worked as the cashier works it: an invoice of 1,000 whose first half an
// earlier receipt paid with a discount of 100; the other 500 is ticked and a percentage (or an amount) typed.
// The discounts granted on the invoice may not exceed that percentage of the whole invoice, by more than 0.1.
#include "collections/pantalla_test.h"
#include "support/montos_test.h"

namespace {

using Prueba::Pulsa;

class Descuentos : public Pantalla {
protected:
  void SetUp() override {
    Pantalla::SetUp();
    // No seller maximum: only the per-invoice limit speaks.
    Sql(QStringLiteral("UPDATE V_TA_VENDEDORES SET DTO_MAXIMOCB = 0"));
    Sql(QStringLiteral(
        "INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, IMPORTE, IMPDESCUENTO1, "
        "SUCURSAL, NUMERO, LETRA, UNEGOCIO, USUARIO, IDVENDEDOR, MONEDA, VENCIMIENTO) VALUES "
        "('2026-12-01', 'FC', '000900000777A', 0, 'CL0004', 'Panadería La Espiga', 1000, 0, '0009', '00000777', 'A', "
        "'   1', 'ADMIN', '   1', '1', '2026-12-31'), "
        "('2026-12-02', 'FC', '000900000778A', 0, 'CL0004', 'Panadería La Espiga', 1000, 0, '0009', '00000778', 'A', "
        "'   1', 'ADMIN', '   1', '1', '2026-12-31'), "
        "('2026-12-10', 'CB', '000900000555X', 0, 'CL0004', 'Panadería La Espiga', 400, 100, '0009', '00000555', 'X', "
        "'   1', 'ADMIN', '   1', '1', '2026-12-10')"));
    // The earlier receipt applied 500 to invoice 777 and, in a second row, nothing more of it.
    Sql(QStringLiteral(
        "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
        "LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES "
        "('CL0004', 'CB', '0009', '00000555', 'X', 'FC', '0009', '00000777', 'A', 500, 'CB', '000900000555X')"));
  }
  // The customer accepted with Enter, then the invoices with those numbers ticked with the space bar.
  void Tilda(FrmMvPercibos& p, const QStringList& numeros) {
    p.ChkMarcar->SetValue(vbUnchecked);
    TecleaCliente(p, QStringLiteral("CL0004"));
    ListView& l = *p.LvwPendientes;
    for (const QString& n : numeros)
      for (int i = 1; i <= l.ListItemsCount(); ++i)
        if (l.ListItems(i).SubItems(2) == n) {
          Prueba::ClickItem(l, i);
          Pulsa(p, vbKeySpace);
        }
    p.SSTab1->SetTab(1);
    DoEvents();
  }
  // Types into the box and leaves it with Tab.
  void Teclea(FrmMvPercibos& p, TextBox& caja, const QString& texto) {
    caja.SetFocus();
    DoEvents();
    caja.SetText(QString());
    Prueba::Escribe(p, texto);
    Prueba::Tabula(p);
    DoEvents();
  }
};

struct CasoLimite {
  const char* porcentaje;
  const char* monto;  // the discount amount shown; "" refused
};

TEST_F(Descuentos, LimitePorFacturaDelEjemplo) {
  FrmMvPercibos& p = Arranca();
  Tilda(p, {QStringLiteral("00000777")});
  ASSERT_EQ(p.CuentaComprobantesTildados(), 1);
  ASSERT_EQ(p.MSFlexGrid1->TextMatrix(1, 5), Prueba::Mostrado("500.00"));  // what this receipt collects
  // S = 100 earlier + p% of 500; L = p% of 1000.
  const CasoLimite casos[] = {
      {"10", ""},          // S 150 > L 100
      {"20", "100.00"},    // S 200 = L 200
      {"19.98", "99.90"},  // S - L = 0.1: within the tolerance
      {"19.97", ""},       // S - L = 0.15
      {"0", "0.00"},       // nothing granted, nothing read
  };
  for (const CasoLimite& k : casos) {
    SCOPED_TRACE(k.porcentaje);
    op->Limpia();
    if (!*k.monto) op->Responde(vbOK);
    Teclea(p, *p.txtPorcentaje, Prueba::Mostrado(k.porcentaje));
    EXPECT_EQ(p.TxtTot_Descuentos->Text(), Prueba::Mostrado(k.monto));
    if (*k.monto) {
      EXPECT_TRUE(op->Cajas().empty());
      continue;
    }
    ASSERT_EQ(op->Cajas().size(), 1u);
    EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("No se puede aplicar un %1% de descuento a la factura "
                                                   "FC000900000777A ya que supera el máximo permitido")
                                        .arg(Prueba::Mostrado(k.porcentaje)));
    EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso"));
    EXPECT_TRUE(p.txtPorcentaje->Text().isEmpty());
  }

  // The amount typed instead of the percentage meets the same limit: 50 of 500 is 10 %.
  op->Limpia();
  op->Responde(vbOK);
  Teclea(p, *p.TxtTot_Descuentos, QStringLiteral("50"));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("No se puede aplicar un 10% de descuento a la factura "
                                                 "FC000900000777A ya que supera el máximo permitido"));
  EXPECT_TRUE(p.TxtTot_Descuentos->Text().isEmpty());
  EXPECT_EQ(p.Estado.TotalDescuento, Currency());
  const QString foto = Prueba::Captura(p, QStringLiteral("percibos_descuento_rechazado"));
  EXPECT_TRUE(QFile::exists(foto));
}

TEST_F(Descuentos, ElMensajeNombraLaPrimeraFacturaDeLaLista) {
  // The earlier receipt's discount also counts on invoice 778 (it applied 100 of it): both invoices go over
  // with 10 %, and the message names the first one of the list (777), though 778 was ticked first.
  Sql(QStringLiteral(
      "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
      "LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES "
      "('CL0004', 'CB', '0009', '00000555', 'X', 'FC', '0009', '00000778', 'A', 100, 'CB', '000900000555X')"));
  FrmMvPercibos& p = Arranca();
  Tilda(p, {QStringLiteral("00000778"), QStringLiteral("00000777")});
  ASSERT_EQ(p.CuentaComprobantesTildados(), 2);
  op->Responde(vbOK);
  Teclea(p, *p.txtPorcentaje, QStringLiteral("10"));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_TRUE(op->Cajas()[0].texto.contains(QStringLiteral("FC000900000777A"))) << op->Cajas()[0].texto.toStdString();
}

}  // namespace
