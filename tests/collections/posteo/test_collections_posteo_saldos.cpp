// Another workstation applies an invoice of the receipt on screen before it is saved: at the save's check (the
// balance read from the database) or inside the posting (while the cashier answers a question), the receipt is
// not stored as something else than the screen showed. The cashier is told which document, what the screen showed
// and what is pending now; the pending lists are read again and the grids keep what is still pending.
#include "posteo_test.h"

#include "platform/kolmvek2/utilidades.h"

namespace {

using Prueba::Pulsa;

class Saldos : public Posteo {
protected:
  // CL0001 ticks invoice 105 (181,500 pending) and pays it in cash, typed as the cashier types it.
  void PagaLaFactura(FrmMvPercibos& p, const QString& efectivo) {
    p.ChkMarcar->SetValue(vbUnchecked);
    TecleaCliente(p, QStringLiteral("CL0001"));
    Tilda(p, *p.LvwPendientes, QStringLiteral("FC"), QStringLiteral("00000105"));
    p.SSTab1->SetTab(1);
    DoEvents();
    const int e = FilaLibre(p);
    Teclea(p, e, 0, QStringLiteral("EF"));
    Teclea(p, e, 7, efectivo);
    ASSERT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  }
  // Another workstation's receipt CB 0001-00000090X, committed, applying `importe` of invoice 105.
  void OtroPuestoAplica(const QString& importe) {
    SqlAparte(QStringLiteral("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IMPORTE, "
                             "SUCURSAL, NUMERO, LETRA) VALUES ('2026-12-26', 'CB', '000100000090X', 0, 'CL0001', "
                             "%1, '0001', '00000090', 'X')")
                  .arg(importe));
    SqlAparte(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
                             "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) "
                             "VALUES ('CL0001', 'CB', '0001', '00000090', 'X', 'FC', '0001', '00000105', 'A', %1, "
                             "'CB', '000100000090X')")
                  .arg(importe));
  }
  static QString Mensaje(const char* pendiente) {
    return QStringLiteral(
               "No se grabó el recibo: el comprobante FC 0001-00000105A ya no tiene pendiente lo que mostraba la "
               "pantalla (otro comprobante pudo aplicarlo después de cargarse la lista).\r\nLa pantalla mostraba ") +
           Prueba::Mostrado("181,500.00") + QStringLiteral(" a cobrar; pendiente ahora: ") +
           Prueba::Mostrado(pendiente) +
           QStringLiteral(
               ".\r\n\r\nSe cargaron de nuevo las listas de pendientes y el recibo quedó con los saldos "
               "actuales: revíselo y vuelva a grabar.");
  }
  // The pending list's balance of invoice 105, empty when it is not listed.
  QString EnLaLista(FrmMvPercibos& p) {
    const int i = Indice(*p.LvwPendientes, QStringLiteral("FC"), QStringLiteral("00000105"));
    return i ? p.LvwPendientes->ListItems(i).SubItems(4).trimmed() : QString();
  }
  int ReciboGuardados() {
    return Cuenta(
        QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CB' AND NUMERO = "
                       "'00000053'"));
  }
  QString SaldoFactura() {
    return Valor(QStringLiteral("SELECT SALDO FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE IDCOMPROBANTE = '000100000105A'"));
  }
};

TEST_F(Saldos, LaFacturaCobradaEnParteAntesDeGrabarSeAvisaYQuedaLoPendiente) {
  FrmMvPercibos& p = Arranca();
  PagaLaFactura(p, QStringLiteral("181500"));
  OtroPuestoAplica(QStringLiteral("100000"));
  op->Responde(vbOK);
  p.MSFlexGrid2->SetFocus();
  Pulsa(p, vbKeyF2);
  DoEvents();
  // The save's check read the invoice's balance in the database: nothing is stored and the cashier is told.
  ASSERT_EQ(op->Cajas().size(), 1u) << op->Textos().join(" / ").toStdString();
  EXPECT_EQ(op->Cajas()[0].texto, Mensaje("81,500.00"));
  EXPECT_EQ(ReciboGuardados(), 0);
  EXPECT_EQ(SaldoFactura(), "81500");
  // The list and the invoice's row say what is pending now; the cash stays as typed.
  EXPECT_EQ(EnLaLista(p), Prueba::Mostrado("81500.00"));
  MSFlexGrid& g = *p.MSFlexGrid1;
  ASSERT_EQ(g.TextMatrix(1, 2), QStringLiteral("00000105"));
  EXPECT_EQ(g.TextMatrix(1, 4), Prueba::Mostrado("81500.00"));
  EXPECT_EQ(g.TextMatrix(1, 5), Prueba::Mostrado("81500.00"));
  EXPECT_TRUE(p.LvwPendientes->ListItems(Indice(*p.LvwPendientes, "FC", "00000105")).Checked());
  EXPECT_EQ(p.Estado.TotalDebitos, Currency(81500));
  p.SSTab1->SetTab(0);
  DoEvents();
  Prueba::Captura(p, QStringLiteral("saldo_cambiado_al_revisar"));
  p.SSTab1->SetTab(1);
  DoEvents();
  // Saved again, the cashier is asked about the advance the cash now leaves, and the invoice ends paid.
  op->Limpia();
  op->Responde(vbYes);
  Pulsa(p, vbKeyF2);
  DoEvents();
  ASSERT_EQ(op->Cajas().size(), 1u) << op->Textos().join(" / ").toStdString();
  EXPECT_TRUE(
      op->Cajas()[0].texto.startsWith(QStringLiteral("Se genera un anticipo por: ") + Prueba::Mostrado("100,000.00")))
      << op->Cajas()[0].texto.toStdString();
  EXPECT_EQ(ReciboGuardados(), 1);
  EXPECT_EQ(SaldoFactura(), "0");
  EXPECT_EQ(Valor("SELECT SALDO FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE TC = 'CB' AND IDCOMPROBANTE = "
                  "'000100000053X'"),
            "100000");
}

TEST_F(Saldos, LaFacturaCobradaMientrasSeContestaLaPreguntaNoSeGraba) {
  FrmMvPercibos& p = Arranca();
  PagaLaFactura(p, QStringLiteral("181600"));
  auto propio = std::make_unique<OperadorQueFotografia>();
  OperadorQueFotografia* o = propio.get();
  bool otro = false;
  // While the cashier confirms the advance of 100, another workstation pays the whole invoice.
  o->AlMostrar = [&](const QString& t) {
    if (!t.startsWith(QStringLiteral("Se genera un anticipo")) || otro) return;
    otro = true;
    OtroPuestoAplica(QStringLiteral("181500"));
  };
  o->Responde(vbYes).Responde(vbOK);
  auto previo = InstalaOperador(std::move(propio));
  p.UtilVek1_click(QStringLiteral("GRABAR"));
  DoEvents();
  const std::vector<OperadorGuionado::Caja> cajas = o->Cajas();
  InstalaOperador(std::move(previo));
  ASSERT_TRUE(otro);
  // The posting found the invoice paid inside its transaction: rolled back, nothing of the receipt remains.
  ASSERT_EQ(cajas.size(), 2u);
  EXPECT_EQ(cajas[1].texto, Mensaje("0.00"));
  EXPECT_EQ(cajas[1].titulo, QStringLiteral("Atención!!!"));
  EXPECT_EQ(ReciboGuardados(), 0);
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = '000100000053X'")),
            0);
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CB' AND NUMERO = '00000053'")), 0);
  EXPECT_EQ(SaldoFactura(), "0");
  // The invoice is no longer pending: it leaves the list and the grid; the cash stays, the totals follow.
  EXPECT_TRUE(EnLaLista(p).isEmpty());
  EXPECT_TRUE(p.MSFlexGrid1->TextMatrix(1, 0).trimmed().isEmpty());
  EXPECT_EQ(p.Estado.TotalDebitos, Currency());
  EXPECT_EQ(p.Estado.TotalMediosDePago, Currency(181600));
  p.SSTab1->SetTab(0);
  DoEvents();
  Prueba::Captura(p, QStringLiteral("saldo_cambiado_al_grabar"));
}

}  // namespace
