// Credits applied to a receipt as the cashier meets them: ticked when the customer loads or by hand, they count in
// the totals shown at once, and the posting applies what the totals said; the payment typed next goes to the free
// row, never over the credit; the payment grid's rows can all be reached at the desktop's normal and large fonts;
// its amounts and the discount read as the screen's other amounts.
#include "posteo_test.h"

#include "cash/frmbilletes.h"

#include <QImage>
#include <QTabBar>
#include <QTest>

namespace {

using Prueba::Mostrado;
using Prueba::Pulsa;

class Creditos : public Posteo {
protected:
  void TearDown() override {
    if (f) f->Destruye();
    f.reset();
    DescargaFrmBilletes();
    Posteo::TearDown();
  }
  // A click on a tab of the screen, as the cashier changes sides.
  static void ClickFicha(FrmMvPercibos& p, int ficha) {
    auto* barra = p.SSTab1->Widget()->findChild<QTabBar*>();
    ASSERT_NE(barra, nullptr);
    QTest::mouseClick(barra, Qt::LeftButton, Qt::NoModifier, barra->tabRect(ficha).center());
    DoEvents();
    ASSERT_EQ(p.SSTab1->Tab(), ficha);
  }
  // Types on the payment grid's current cell, as the cashier types: the keys, then Enter.
  void TecleaAqui(FrmMvPercibos& p, const QString& texto) {
    for (const QChar ch : texto) {
      Prueba::Escribe(p, QString(ch));
      CierraBusqueda(p);
    }
    Pulsa(p, vbKeyReturn);
    DoEvents();
  }
  static int Fila(MSFlexGrid& g, const QString& cpte) {
    for (int r = 1; r < g.Rows(); ++r)
      if (g.TextMatrix(r, 0).trimmed() == cpte) return r;
    return 0;
  }
  static QString Credito(MSFlexGrid& g, int r) {
    return g.TextMatrix(r, 0) + u'|' + g.TextMatrix(r, 4) + u'|' + g.TextMatrix(r, 5) + u'|' + g.TextMatrix(r, 7);
  }
  // A second credit note of CL0001, so that the payment grid holds two credits, a cash row and a free row.
  void OtraNotaDeCredito() {
    Sql(QStringLiteral(
        "INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, IMPORTE, IMPDESCUENTO1, "
        "IDREPARTO, SUCURSAL, NUMERO, LETRA, UNEGOCIO, UNEGOCIO_DESTINO, USUARIO, IDVENDEDOR, MONEDA, CODCPTEAFIP) "
        "VALUES ('2026-10-01', 'NC', '000100000020A', 0, 'CL0001', 'Ferretería El Tornillo S.R.L.', 3000, 0, 0, "
        "'0001', '00000020', 'A', '   1', '   1', 'ADMIN', '   1', '1', 3)"));
  }
};

// The credit note of CL0001 (30,250.00) against its three documents (335,600.00): ticked by the customer's load
// (the demo's "PerciboAplicacionAuto") or by the cashier, with the documents.
class CreditoTildado : public Creditos, public ::testing::WithParamInterface<bool> {};

TEST_P(CreditoTildado, CuentaEnLosTotalesYElPagoSiguienteNoLoTapa) {
  const bool alCargar = GetParam();
  FrmMvPercibos& p = Arranca();
  op->AceptaAvisos();
  MSFlexGrid& g = *p.MSFlexGrid2;
  ASSERT_EQ(p.ChkMarcar->Value(), vbChecked);  // the setting ticks "Marcar" on every reset
  if (!alCargar) p.ChkMarcar->SetValue(vbUnchecked);
  TecleaCliente(p, QStringLiteral("CL0001"));
  if (!alCargar) {
    const std::pair<const char*, const char*> documentos[] = {
        {"FC", "00000101"}, {"FC", "00000105"}, {"ND", "00000007"}};
    for (const auto& [tc, numero] : documentos)
      Tilda(p, *p.LvwPendientes, QString::fromLatin1(tc), QString::fromLatin1(numero));
    ClickFicha(p, 1);
    Tilda(p, *p.LvwCreditos, QStringLiteral("NC"), QStringLiteral("00000012"));
    // The cashier looks at the documents again and comes back.
    ClickFicha(p, 0);
  }
  ASSERT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  // The totals the cashier reads count the credit (ticked on loading: before any tab is changed).
  EXPECT_EQ(p.TxtTot_Debitos->Text(), Mostrado("335,600.00"));
  EXPECT_EQ(p.TxtTot_Creditos->Text(), Mostrado("30,250.00"));
  EXPECT_EQ(p.TxtAnticipo->Text(), Mostrado("-305,350.00"));
  const int nc = Fila(g, QStringLiteral("NC"));
  ASSERT_EQ(nc, 1);
  // The credit reads as an amount of the screen, its value kept beside the text.
  EXPECT_EQ(Credito(g, nc), QStringLiteral("NC|A|000100000012|") + Mostrado("30,250.00"));
  EXPECT_EQ(g.ValorMatrix(nc, 7).ToCurrency(), Currency(30250));
  EXPECT_TRUE(g.TextMatrix(2, 7).isEmpty());  // the free row shows no amount

  // The payment tab lands on the free row, where the next payment goes, not on the credit.
  ClickFicha(p, 1);
  EXPECT_EQ(g.Row(), 2);
  EXPECT_EQ(g.Col(), 0);
  EXPECT_EQ(p.ActiveControl(), &g);
  EXPECT_EQ(p.TxtTot_Creditos->Text(), Mostrado("30,250.00"));
  EXPECT_TRUE(QFile::exists(Prueba::Captura(
      p, alCargar ? QStringLiteral("percibos_credito_al_cargar") : QStringLiteral("percibos_credito_a_mano"))));

  // Typed over the credit's account, the cash goes to the free row and the credit stays.
  Prueba::ClickCelda(g, nc, 0);
  TecleaAqui(p, QStringLiteral("EF"));
  EXPECT_EQ(Credito(g, nc), QStringLiteral("NC|A|000100000012|") + Mostrado("30,250.00"));
  EXPECT_EQ(g.TextMatrix(2, 0), QStringLiteral("EF"));
  ASSERT_EQ(g.Row(), 2);
  ASSERT_EQ(g.Col(), 7);
  TecleaAqui(p, QStringLiteral("305350"));
  ASSERT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  EXPECT_EQ(g.TextMatrix(2, 7), Mostrado("305,350.00"));
  EXPECT_EQ(p.TxtTot_Cobrado->Text(), Mostrado("305,350.00"));
  EXPECT_EQ(p.TxtAnticipo->Text(), Mostrado("0.00"));
  EXPECT_EQ(p.LblTot(3).Caption(), QStringLiteral("..."));

  // Saved as it was shown: the credit note pays its whole balance, the cash the rest, and nothing is asked.
  Pulsa(p, vbKeyF2);
  DoEvents();
  EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  const QString id = QStringLiteral("000100000053X");
  EXPECT_EQ(Valor("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'NC' AND NUMERO = '00000012' AND "
                  "IDCOMPROBANTE_PRINT = '" +
                  id + "'"),
            "30250");
  EXPECT_EQ(Valor("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CB' AND IDCOMPROBANTE_PRINT = '" + id + "'"),
            "305350");
  EXPECT_EQ(Valor("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = '" + id + "'"), "335600");
}

INSTANTIATE_TEST_SUITE_P(Caminos, CreditoTildado, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? std::string("AlCargar") : std::string("AMano");
                         });

// The cash counted in banknotes from the documents side reaches the grid without the totals; the change to the
// payment tab counts it before the cashier reads them.
TEST_F(Creditos, ElCambioDeFichaRecalculaLosTotales) {
  FrmMvPercibos& p = Arranca();
  op->AceptaAvisos();
  p.ChkMarcar->SetValue(vbUnchecked);
  TecleaCliente(p, QStringLiteral("CL0001"));
  Tilda(p, *p.LvwPendientes, QStringLiteral("FC"), QStringLiteral("00000105"));
  Prueba::GuionesModales guion;
  guion.Al(QStringLiteral("FrmBilletes"), [&](Form& fm) {
    auto& c = static_cast<FrmBilletes&>(fm);
    Prueba::Click(c.TxtCantidad(0));
    Prueba::Escribe(c, QStringLiteral("2"));
    Pulsa(c, vbKeyReturn);
    Pulsa(c, vbKeyF2);
  });
  p.UtilVek1_click(QStringLiteral("Conteo"));
  ASSERT_EQ(guion.Ejecutados(), 1);
  ASSERT_EQ(FrmBilletesActual().ImporteBilletes, Currency(40000));
  ClickFicha(p, 1);
  EXPECT_EQ(p.TxtTot_Cobrado->Text(), Mostrado("40,000.00"));
  EXPECT_EQ(p.TxtAnticipo->Text(), Mostrado("-141,500.00"));
}

// The discount reads as the amounts beside it, from a percentage and typed.
TEST_F(Creditos, ElDescuentoSeLeeComoLosDemasImportes) {
  Sql(QStringLiteral("UPDATE V_TA_VENDEDORES SET DTO_MAXIMOCB = 0"));
  FrmMvPercibos& p = Arranca();
  op->AceptaAvisos();
  p.ChkMarcar->SetValue(vbUnchecked);
  TecleaCliente(p, QStringLiteral("CL0003"));
  op->Limpia();  // the customer's alert
  Tilda(p, *p.LvwPendientes, QStringLiteral("FC"), QStringLiteral("00000044"));
  ClickFicha(p, 1);
  ASSERT_EQ(p.TxtTot_Debitos->Text(), Mostrado("60,500.00"));
  Prueba::Click(*p.txtPorcentaje);
  Prueba::Escribe(p, QStringLiteral("2"));
  Prueba::Tabula(p);
  DoEvents();
  EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  EXPECT_EQ(p.TxtTot_Descuentos->Text(), Mostrado("1,210.00"));
  EXPECT_EQ(p.TxtTot_Cobrado->Text(), Mostrado("1,210.00"));
  // Typed by hand, the amount is written the same way once the box is left.
  p.txtPorcentaje->SetText(QString());
  Prueba::Click(*p.TxtTot_Descuentos);
  p.TxtTot_Descuentos->SetText(QString());
  Prueba::Escribe(p, QStringLiteral("1815"));
  Pulsa(p, vbKeyReturn);
  DoEvents();
  EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  EXPECT_EQ(p.TxtTot_Descuentos->Text(), Mostrado("1,815.00"));
  EXPECT_EQ(p.Estado.TotalDescuento, Currency(1815));
}

// A credit's amount opened in its cell reads as the cashier types an amount, and is taken back as it stood.
TEST_F(Creditos, ElImporteDelCreditoSeEditaSinSeparadorDeMiles) {
  FrmMvPercibos& p = Arranca();
  op->AceptaAvisos();
  TecleaCliente(p, QStringLiteral("CL0001"));
  ClickFicha(p, 1);
  MSFlexGrid& g = *p.MSFlexGrid2;
  ASSERT_EQ(Fila(g, QStringLiteral("NC")), 1);
  Prueba::ClickCelda(g, 1, 7);
  Pulsa(p, vbKeyReturn);
  ASSERT_TRUE(p.txtEdit2->Visible());
  EXPECT_EQ(p.txtEdit2->Text(), Mostrado("30250.00"));
  Pulsa(p, vbKeyReturn);
  DoEvents();
  EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  EXPECT_EQ(g.TextMatrix(1, 7), Mostrado("30,250.00"));
  EXPECT_EQ(p.Estado.TotalCreditos, Currency(30250));
}

// The payment grid with two credits ticked on loading, a cash row and the free row, at the desktop's normal and
// large fonts: it scrolls whenever its rows do not fit, and each row the cashier goes to shows whole, clear of
// the scroll bars.
class FilasALaLetra : public Creditos, public ::testing::WithParamInterface<const char*> {};

TEST_P(FilasALaLetra, CadaFilaDeLosMediosSeAlcanza) {
  const QString letra = QString::fromLatin1(GetParam());
  LetraDelEscritorio(letra);
  OtraNotaDeCredito();
  FrmMvPercibos& p = Arranca();
  op->AceptaAvisos();
  TecleaCliente(p, QStringLiteral("CL0001"));
  MSFlexGrid& g = *p.MSFlexGrid2;
  EXPECT_FALSE(QImage(Prueba::Captura(p, QStringLiteral("percibos_credito_al_cargar_") + letra)).isNull());
  ClickFicha(p, 1);
  ASSERT_EQ(g.Row(), 3);
  const auto entera = [&] {
    const QRect celda = g.RectanguloCelda(g.Row(), g.Col());
    return !celda.isEmpty() && Prueba::AreaDeFilas(g).contains(celda);
  };
  EXPECT_TRUE(entera()) << "fila " << g.Row();
  TecleaAqui(p, QStringLiteral("EF"));
  TecleaAqui(p, QStringLiteral("1000"));
  ASSERT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  ASSERT_EQ(g.Rows(), 5);  // two credits, the cash, the free row
  ASSERT_EQ(g.Row(), 4);
  EXPECT_TRUE(entera()) << "fila " << g.Row();
  EXPECT_FALSE(QImage(Prueba::Captura(p, QStringLiteral("percibos_medios_cuatro_filas_") + letra)).isNull());
  // Shown all at once or with the bar that reaches the others, inside the window.
  bool todas = true;
  for (int r = 1; r < g.Rows(); ++r) todas = todas && g.RowIsVisible(r);
  EXPECT_EQ(Prueba::BarraVerticalVisible(g), !todas);
  const QRect grilla(g.Widget()->mapTo(p.Ventana(), QPoint(0, 0)), g.Widget()->size());
  EXPECT_TRUE(p.Ventana()->rect().contains(grilla)) << grilla.right() << " de " << p.Ventana()->width() << " px";
  // Up to the first row and down again: every row shows whole as it becomes current.
  for (int r = 3; r >= 1; --r) {
    Pulsa(p, vbKeyUp);
    ASSERT_EQ(g.Row(), r);
    EXPECT_TRUE(entera()) << "fila " << r;
  }
  for (int r = 2; r < g.Rows(); ++r) {
    Pulsa(p, vbKeyDown);
    ASSERT_EQ(g.Row(), r);
    EXPECT_TRUE(entera()) << "fila " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Letras, FilasALaLetra, ::testing::Values("9", "11"));

}  // namespace
