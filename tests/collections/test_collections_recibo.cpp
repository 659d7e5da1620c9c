// The collections screen worked as a cashier works it, on the demo company with real keys and clicks: the
// customer typed, chosen in the code search or in the lookup, its pending lists, ticking documents and
// credits into the grids, the totals, the discount limits, the grid editors and their keys, and a picture.
#include "pantalla_test.h"

#include "session/formato.h"
#include "support/montos_test.h"

#include <QTest>

namespace {

using Prueba::Pulsa;

class Recibo : public Pantalla {
protected:
  // Types the customer's code into the box and confirms it with Enter in the box itself.
  void Cliente(FrmMvPercibos& p, const QString& codigo) { TecleaCliente(p, codigo); }
  int Pendientes(const QString& vista, const QString& cuenta) {
    return Valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CUENTA = '%2'").arg(vista, cuenta)).toInt();
  }
};

TEST_F(Recibo, ElClienteTecleadoMuestraSusPendientes) {
  FrmMvPercibos& p = Arranca();
  // Typed and confirmed with Enter: both lists, and the focus moves on.
  Cliente(p, QStringLiteral("CL0001"));
  const int docs = Pendientes(QStringLiteral("VE_CPTES_IMPAGOS"), QStringLiteral("CL0001"));
  ASSERT_GT(docs, 0);
  EXPECT_EQ(p.LvwPendientes->ListItemsCount(), docs);
  EXPECT_EQ(p.LvwCreditos->ListItemsCount(), Pendientes(QStringLiteral("VE_CPTES_CREDITOS_PENDIENTES"), "CL0001"));
  EXPECT_NE(p.ActiveControl(), &p.Campo(QStringLiteral("CABCUENTA")));
  EXPECT_TRUE(p.LblPendientes->Caption().startsWith(QStringLiteral("Total Comprobantes Pendientes: ")));
  // The list's key is 17 characters: type, point of sale, number, letter.
  EXPECT_EQ(p.LvwPendientes->ListItems(1).Key().size(), 17);

  // The accepted customer stays locked until a new receipt; an unknown customer is refused and the focus stays.
  EXPECT_FALSE(p.Campo(QStringLiteral("CABCUENTA")).Enabled());
  p.UtilVek1_click(QStringLiteral("NUEVO"));
  op->Responde(vbOK);
  Cliente(p, QStringLiteral("CL9999"));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_TRUE(op->Cajas()[0].texto.startsWith(QStringLiteral("Atención, para que la cuenta sea valida")));
  EXPECT_EQ(p.ActiveControl(), &p.Campo(QStringLiteral("CABCUENTA")));
}

TEST_F(Recibo, TildarLlenaLasGrillasYLosTotales) {
  FrmMvPercibos& p = Arranca();
  // With "Marcar" the load ticks every usable document and credit itself.
  ASSERT_EQ(p.ChkMarcar->Value(), vbChecked);
  Cliente(p, QStringLiteral("CL0001"));
  EXPECT_EQ(p.CuentaComprobantesTildados(), p.LvwPendientes->ListItemsCount());
  EXPECT_EQ(p.MSFlexGrid1->Rows() - 1, p.LvwPendientes->ListItemsCount());
  p.UtilVek1_click(QStringLiteral("NUEVO"));
  p.ChkMarcar->SetValue(vbUnchecked);
  Cliente(p, QStringLiteral("CL0001"));
  ListView& l = *p.LvwPendientes;
  ASSERT_GE(l.ListItemsCount(), 2);
  // Space on the selected item ticks it: a row of the documents grid, the totals follow.
  Prueba::ClickItem(l, 1);
  Pulsa(p, vbKeySpace);
  EXPECT_TRUE(l.ListItems(1).Checked());
  MSFlexGrid& g1 = *p.MSFlexGrid1;
  EXPECT_EQ(g1.TextMatrix(1, 0), l.ListItems(1).Text());
  EXPECT_EQ(g1.TextMatrix(1, 4), g1.TextMatrix(1, 5));
  const Currency saldo1 = *Currency::DesdeTexto(g1.TextMatrix(1, 5));
  EXPECT_EQ(p.Estado.TotalDebitos, saldo1);
  // A second document is appended; unticking the first removes its row.
  Prueba::ClickItem(l, 2);
  Pulsa(p, vbKeySpace);
  EXPECT_EQ(g1.Rows(), 3);
  EXPECT_EQ(p.CuentaComprobantesTildados(), 2);
  Prueba::ClickItem(l, 1);
  Pulsa(p, vbKeySpace);
  EXPECT_EQ(g1.Rows(), 2);
  EXPECT_EQ(g1.TextMatrix(1, 0), l.ListItems(2).Text());
  // Delete in the grid removes the row and unticks its item.
  g1.SetFocus();
  g1.SetRow(1);
  Pulsa(p, vbKeyDelete);
  EXPECT_FALSE(l.ListItems(2).Checked());
  EXPECT_TRUE(g1.TextMatrix(1, 0).isEmpty());
  EXPECT_EQ(p.Estado.TotalDebitos, Currency());

  // The credit note ticks into the payment-means grid as a credit.
  ListView& c = *p.LvwCreditos;
  ASSERT_GE(c.ListItemsCount(), 1);
  Prueba::ClickItem(c, 1);
  Pulsa(p, vbKeySpace);
  MSFlexGrid& g2 = *p.MSFlexGrid2;
  EXPECT_EQ(g2.TextMatrix(1, 0), c.ListItems(1).Text().trimmed());
  EXPECT_EQ(p.CuentaMediosDePago(), 1);
  EXPECT_GT(p.Estado.TotalCreditos, Currency());
}

struct CasoTotales {
  const char* nombre;
  const char* documentos;
  std::vector<std::pair<const char*, const char*>> medios;  // Cpte, Importe
  const char* descuento;
  const char* cobrado;
  const char* diferencia;
  const char* etiqueta;
};

TEST_F(Recibo, TotalesDeLosEjemplos) {
  FrmMvPercibos& p = Arranca();
  const CasoTotales casos[] = {
      {"anticipo cubre", "1000", {{"EF", "600"}, {"CB", "400"}}, "", "600.00", "0.00", "..."},
      {"genera anticipo", "1000", {{"EF", "1200"}}, "", "1,200.00", "200.00", "Genera Anticipo"},
      {"con descuento", "1000", {{"EF", "900"}}, "50", "950.00", "-50.00", "Diferencia"},
  };
  for (const CasoTotales& k : casos) {
    SCOPED_TRACE(k.nombre);
    p.InicializaGrids();
    p.TxtTot_Descuentos->SetText(QString::fromUtf8(k.descuento));
    p.MSFlexGrid1->SetTextMatrix(1, 0, QStringLiteral("FC"));
    p.MSFlexGrid1->SetTextMatrix(1, 5, QString::fromUtf8(k.documentos));
    MSFlexGrid& g2 = *p.MSFlexGrid2;
    g2.SetRows(int(k.medios.size()) + 1);
    for (size_t i = 0; i < k.medios.size(); ++i) {
      g2.SetTextMatrix(int(i) + 1, 0, QString::fromUtf8(k.medios[i].first));
      g2.SetTextMatrix(int(i) + 1, 7, QString::fromUtf8(k.medios[i].second));
    }
    p.ObtieneTotales();
    EXPECT_EQ(p.TxtTot_Cobrado->Text(), Prueba::Mostrado(k.cobrado));
    EXPECT_EQ(p.TxtAnticipo->Text(), Prueba::Mostrado(k.diferencia));
    EXPECT_EQ(p.LblTot(3).Caption(), QString::fromUtf8(k.etiqueta));
    EXPECT_EQ(p.Estado.Diferencia, *Currency::DesdeTextoConPunto(QString::fromUtf8(k.diferencia)));
  }
}

TEST_F(Recibo, DescuentoDentroDelMaximoDelVendedor) {
  Sql(
      QStringLiteral("UPDATE V_TA_VENDEDORES SET DTO_MAXIMOCB = 10 WHERE IDVENDEDOR = "
                     "(SELECT IDVENDEDOR FROM TA_USUARIOS WHERE NOMBRE = 'CAJERO')"));
  FrmMvPercibos& p = Arranca();
  // Base 1000 of documents less 500 of credits (300 of them an advance, added back): 800.
  p.MSFlexGrid1->SetTextMatrix(1, 0, QStringLiteral("FC"));
  p.MSFlexGrid1->SetTextMatrix(1, 5, QStringLiteral("1000"));
  MSFlexGrid& g2 = *p.MSFlexGrid2;
  g2.SetRows(3);
  g2.SetTextMatrix(1, 0, QStringLiteral("CB"));
  g2.SetTextMatrix(1, 7, QStringLiteral("300"));
  g2.SetTextMatrix(2, 0, QStringLiteral("NC"));
  g2.SetTextMatrix(2, 5, QStringLiteral("000100000012"));
  g2.SetTextMatrix(2, 7, QStringLiteral("200"));
  p.ObtieneTotales();
  p.SSTab1->SetTab(1);
  DoEvents();
  struct Caso {
    const char* porcentaje;
    const char* monto;  // "" refused
  };
  for (const Caso& k : {Caso{"10", "80.00"}, Caso{"10.004", "80.03"}, Caso{"10.01", ""}}) {
    SCOPED_TRACE(k.porcentaje);
    op->Limpia();
    p.txtPorcentaje->SetFocus();
    p.txtPorcentaje->SetText(QString());
    Prueba::Escribe(p, Prueba::Mostrado(k.porcentaje));
    if (!*k.monto) op->Responde(vbOK);
    Prueba::Tabula(p);
    DoEvents();
    EXPECT_EQ(p.TxtTot_Descuentos->Text(), Prueba::Mostrado(k.monto));
    if (!*k.monto) {
      ASSERT_EQ(op->Cajas().size(), 1u);
      EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("Descuento ingresado mayor al permitido (10 %)"));
      EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso"));
      EXPECT_TRUE(p.txtPorcentaje->Text().isEmpty());
    }
  }
}

TEST_F(Recibo, EdicionEnLaCeldaYTeclasDeMovimiento) {
  FrmMvPercibos& p = Arranca();
  p.ChkMarcar->SetValue(vbUnchecked);
  Cliente(p, QStringLiteral("CL0001"));
  Prueba::ClickItem(*p.LvwPendientes, 1);
  Pulsa(p, vbKeySpace);
  MSFlexGrid& g1 = *p.MSFlexGrid1;
  // Typing 7 on "a Cobrar" opens the editor with the 7; Enter puts it in the cell and, on the last
  // column, moves to a new row's first column.
  Prueba::ClickCelda(g1, 1, 5);
  Prueba::Escribe(p, QStringLiteral("7"));
  ASSERT_TRUE(p.TxtEdit->Visible());
  EXPECT_EQ(p.TxtEdit->Text(), QStringLiteral("7"));
  Prueba::Escribe(p, QStringLiteral(",5"));
  EXPECT_EQ(p.TxtEdit->Text(), Prueba::Mostrado("7.5"));
  Pulsa(p, vbKeyReturn);
  EXPECT_FALSE(p.TxtEdit->Visible());
  // The cell shows the amount taken as the screen's other amounts are shown.
  EXPECT_EQ(g1.TextMatrix(1, 5), Prueba::Mostrado("7.50"));
  EXPECT_EQ(g1.Rows(), 3);
  EXPECT_EQ(g1.Row(), 2);
  EXPECT_EQ(g1.Col(), 0);
  // Less than one, typed with the desktop's decimal key: an amount, not the nothing its leading digit gives.
  Prueba::ClickCelda(g1, 1, 5);
  Prueba::Escribe(p, QStringLiteral("0,5"));
  Pulsa(p, vbKeyReturn);
  EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  EXPECT_EQ(g1.TextMatrix(1, 5), Prueba::Mostrado("0.50"));
  // "Saldo" never opens.
  Prueba::ClickCelda(g1, 1, 4);
  Prueba::Escribe(p, QStringLiteral("1"));
  EXPECT_FALSE(p.TxtEdit->Visible());

  // The payment-means grid: cash goes from the account to the amount and then to the next row.
  p.SSTab1->SetTab(1);
  DoEvents();
  MSFlexGrid& g2 = *p.MSFlexGrid2;
  const int fila = g2.Rows() - 1;  // the free row after the ticked credit, if any
  if (!g2.TextMatrix(fila, 0).trimmed().isEmpty()) g2.SetRows(g2.Rows() + 1);
  const int r = g2.Rows() - 1;
  Prueba::ClickCelda(g2, r, 0);
  Prueba::Escribe(p, QStringLiteral("E"));
  ASSERT_TRUE(p.txtEdit2->Visible());
  // The code search opened under the editor for the account; the cashier finishes the code by hand.
  p.BusquedaCodigo2->SetVisible(false);
  p.txtEdit2->SetFocus();
  p.txtEdit2->SetText(QStringLiteral("EF"));
  Pulsa(p, vbKeyReturn);
  EXPECT_EQ(g2.TextMatrix(r, 0), QStringLiteral("EF"));
  EXPECT_EQ(g2.Row(), r);
  EXPECT_EQ(g2.Col(), 7);
  Prueba::Escribe(p, QStringLiteral("5000"));
  Pulsa(p, vbKeyReturn);
  EXPECT_EQ(g2.TextMatrix(r, 7), Prueba::Mostrado("5,000.00"));  // as the screen's other amounts read
  EXPECT_EQ(g2.Row(), r + 1);
  EXPECT_EQ(g2.Col(), 0);
  // Up moves one row up and keeps the column; Down on the last row appends nothing.
  g2.SetCol(7);
  Prueba::ClickCelda(g2, r + 1, 7);
  Prueba::Escribe(p, QStringLiteral("1"));
  Pulsa(p, vbKeyUp);
  EXPECT_EQ(g2.Row(), r);
  const int filas = g2.Rows();
  g2.SetRow(filas - 1);
  Prueba::ClickCelda(g2, filas - 1, 7);
  Prueba::Escribe(p, QStringLiteral("2"));
  Pulsa(p, vbKeyDown);
  EXPECT_EQ(g2.Rows(), filas);
  p.ObtieneTotales();
  const QString foto = Prueba::Captura(p, QStringLiteral("percibos_recibo"));
  EXPECT_TRUE(QFile::exists(foto));
}

}  // namespace
