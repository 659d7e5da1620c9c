// The road of one receipt with nothing but the cashier's keys: the customer typed, two invoices and the credit
// note ticked with the space bar, a third-party cheque and the cash typed into the payment-means grid, F2. The
// database is then read back: the receipt is whole and its entry balances.
#include "posteo_test.h"

#include "accounting/costcentres/frmconfirmaccosto.h"

#include <QDate>

namespace {

using Prueba::Pulsa;

TEST_F(Posteo, ElCaminoDeUnReciboConLasTeclasDelCajero) {
  FrmMvPercibos& p = Arranca();
  op->AceptaAvisos();
  p.UtilVek1->SetImpresoraChecked(true);
  p.UtilVek1->SetCompartirChecked(true);
  p.ChkMarcar->SetValue(vbUnchecked);
  TecleaCliente(p, QStringLiteral("CL0001"));
  Tilda(p, *p.LvwPendientes, QStringLiteral("FC"), QStringLiteral("00000101"));
  Tilda(p, *p.LvwPendientes, QStringLiteral("FC"), QStringLiteral("00000105"));
  Tilda(p, *p.LvwCreditos, QStringLiteral("NC"), QStringLiteral("00000012"));
  p.ObtieneTotales();
  const Currency aCobrar = p.Estado.TotalDebitos - p.Estado.TotalCreditos;
  ASSERT_GT(aCobrar, Currency(100000));

  p.SSTab1->SetTab(1);
  DoEvents();
  const int r = FilaLibre(p);
  Teclea(p, r, 0, QStringLiteral("CHT"));
  Teclea(p, r, 2, QStringLiteral("11"));
  Teclea(p, r, 4, QStringLiteral("A"));
  Teclea(p, r, 5, QStringLiteral("40012345"));
  Teclea(p, r, 6, QDate::currentDate().addDays(20).toString(QStringLiteral("dd/MM/yyyy")));
  Teclea(p, r, 7, QStringLiteral("100000"));
  Teclea(p, r, 8, QStringLiteral("48"));
  const int e = FilaLibre(p);
  Teclea(p, e, 0, QStringLiteral("EF"));
  const Currency efectivo = aCobrar - Currency(100000);
  // The cash amount, cents included, on the numeric keypad: its decimal key gives the desktop's separator.
  TecleaEnElTecladoNumerico(p, e, 7, efectivo.ToFixed(2));
  ASSERT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  EXPECT_EQ(p.Estado.Diferencia, Currency());

  p.MSFlexGrid2->SetFocus();
  Pulsa(p, vbKeyF2);
  DoEvents();
  EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();

  const QString id = QStringLiteral("000100000053X");
  EXPECT_EQ(Valor("SELECT CUENTA FROM V_MV_CPTE WHERE " + Recibo(id)), "CL0001");
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = '" + id + "'"), 3);
  // The customer credited with the collected money; the cheque (with its bank, number and clearing) and the
  // cash debited; the entry balances.
  EXPECT_EQ(Filas("SELECT SECUENCIA, \"DEBE-HABER\", IMPORTE, COALESCE(IDBANCO || '|' || NROCOMPROBANTEBANCARIO || "
                  "'|' || CLEARING, '') FROM MV_ASIENTOS WHERE TC = 'CB' AND SUCURSAL = '0001' AND NUMERO = "
                  "'00000053' ORDER BY SECUENCIA"),
            (QList<Fila>{{"1", "H", aCobrar.ToString(), ""},
                         {"2", "D", "100000", "  11|A-40012345|48"},
                         {"3", "D", efectivo.ToString(), ""}}));
  EXPECT_EQ(Valor("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END) FROM MV_ASIENTOS "
                  "WHERE TC = 'CB' AND NUMERO = '00000053'"),
            "0");
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CB' AND TALONARIO = 1"), "54");
  EXPECT_EQ(impresos, QStringList{"CB" + id});
  EXPECT_EQ(compartidos, QStringList{"CL0001|CB|" + id});
  // The screen starts the next receipt.
  EXPECT_TRUE(p.MSFlexGrid2->TextMatrix(1, 0).trimmed().isEmpty());
  EXPECT_NE(p.Campo(QStringLiteral("CABCUENTA")).Text().trimmed(), "CL0001");
}

TEST_F(Posteo, UnDescuentoPideSusCentrosDeCostoAlGrabarYQuedanGuardados) {
  // The demo's discount account asks for its split (SUC1 70 %, SUC2 30 %); the cashier makes it 60 by percentage
  // and 40 by amount, after a total that does not add up was refused.
  FrmMvPercibos& p = Arranca();
  op->AceptaAvisos();
  LlenaReciboConDescuento(p);

  Prueba::GuionesModales guion;
  QStringList rechazos;
  guion.Al(QStringLiteral("FrmConfirmaCCosto"), [&](Form& f) {
    auto& d = static_cast<FrmConfirmaCCosto&>(f);
    MSFlexGrid& g = *d.FgCCosto;
    Prueba::ClickCelda(g, 1, 3);
    Prueba::Escribe(d, QStringLiteral("60"));
    Pulsa(d, vbKeyReturn);
    Pulsa(d, vbKeyF2);  // 60 + 30 is not the line's 100
    for (const auto& c : op->Cajas()) rechazos << c.titulo + QStringLiteral(": ") + c.texto;
    Prueba::ClickCelda(g, 2, 4);
    Prueba::Escribe(d, QStringLiteral("40"));
    Pulsa(d, vbKeyReturn);
    Pulsa(d, vbKeyF2);
  });
  p.MSFlexGrid2->SetFocus();
  Pulsa(p, vbKeyF2);
  DoEvents();
  EXPECT_EQ(guion.Ejecutados(), 1);
  ASSERT_EQ(rechazos.size(), 1) << rechazos.join(" / ").toStdString();
  EXPECT_TRUE(rechazos[0].startsWith(QStringLiteral("ATENCIÓN: "))) << rechazos[0].toStdString();
  EXPECT_EQ(op->Textos().size(), 1) << op->Textos().join(" / ").toStdString();

  EXPECT_EQ(Valor("SELECT CUENTA FROM V_MV_CPTE WHERE " + Recibo(QStringLiteral("000100000053X"))), "CL0001");
  EXPECT_EQ(Filas("SELECT CCOSTO, PORCENTAJE, IMPORTE, CUENTA FROM MV_ASIENTOSCCOSTO ORDER BY CCOSTO"),
            (QList<Fila>{{"SUC1", "60", "60", "4.2.01.001"}, {"SUC2", "40", "40", "4.2.01.001"}}));
  // The split adds up to its journal line.
  EXPECT_EQ(Valor("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'CB' AND NUMERO = '00000053' AND CUENTA = '4.2.01.001'"),
            "100");
}

}  // namespace
