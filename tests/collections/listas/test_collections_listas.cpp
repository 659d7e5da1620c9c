// The two pending lists as the cashier reads them: every column of the credits list shows its whole text
// (number and balance included) in the widths of the screen's layout; a picture of both lists.
#include "collections/pantalla_test.h"
#include "support/montos_test.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

class Listas : public Pantalla {
protected:
  // The columns narrower than what the view itself needs to show their caption and the texts of the rows in
  // view whole (the check box of the first column included).
  static QStringList Cortadas(ListView& l) {
    QTreeWidget* t = l.Vista();
    QStringList r;
    for (int c = 0; c < t->columnCount(); ++c) {
      const int necesita =
          std::max(t->header()->sectionSizeHint(c), static_cast<QAbstractItemView*>(t)->sizeHintForColumn(c));
      if (t->header()->sectionSize(c) < necesita) r << t->headerItem()->text(c);
    }
    return r;
  }
};

TEST_F(Listas, LasColumnasDeCreditosMuestranTodoSuTexto) {
  // A credit with the widest balance the list fits in its ten characters.
  Sql(QStringLiteral("UPDATE V_MV_CPTE SET IMPORTE = 9876543.21 WHERE TC = 'NC' AND CUENTA = 'CL0001'"));
  FrmMvPercibos& p = Arranca();
  p.ChkMarcar->SetValue(vbUnchecked);
  TecleaCliente(p, QStringLiteral("CL0001"));
  ListView& c = *p.LvwCreditos;
  ASSERT_GE(c.ListItemsCount(), 1);
  EXPECT_EQ(c.ListItems(1).SubItems(4).trimmed(), Prueba::Mostrado("9876543.21"));
  EXPECT_EQ(Cortadas(c), QStringList());
  EXPECT_EQ(Cortadas(*p.LvwPendientes), QStringList());
  // The columns stay inside the list: no sideways scrolling to read a credit.
  QTreeWidget* t = c.Vista();
  EXPECT_LE(t->header()->length(), t->viewport()->width());
  p.SSTab1->SetTab(1);
  DoEvents();
  const QString foto = Prueba::Captura(p, QStringLiteral("percibos_creditos"));
  EXPECT_TRUE(QFile::exists(foto));
}

// With three decimals configured, a credit with three decimals in its balance goes into the payment means as
// the desktop writes it, and the totals read it back as the same amount (not 1,234,125 under a decimal comma).
TEST_F(Listas, ElCreditoTildadoPasaALosMediosConSuSaldoExacto) {
  Ajuste(QStringLiteral("CantidadDecimales"), QStringLiteral("3"));
  Sql(QStringLiteral("UPDATE V_MV_CPTE SET IMPORTE = 1234.125 WHERE TC = 'NC' AND CUENTA = 'CL0001'"));
  FrmMvPercibos& p = Arranca();
  p.ChkMarcar->SetValue(vbUnchecked);
  TecleaCliente(p, QStringLiteral("CL0001"));
  ListView& c = *p.LvwCreditos;
  ASSERT_GE(c.ListItemsCount(), 1);
  Prueba::ClickItem(c, 1);
  Prueba::Pulsa(p, vbKeySpace);
  DoEvents();
  ASSERT_TRUE(c.ListItems(1).Checked());
  MSFlexGrid& g = *p.MSFlexGrid2;
  int fila = 0;
  for (int r = 1; r < g.Rows(); ++r)
    if (g.TextMatrix(r, 0).trimmed() == QLatin1String("NC")) fila = r;
  ASSERT_GT(fila, 0);
  EXPECT_EQ(g.TextMatrix(fila, 7), Prueba::Mostrado("1234.125"));
  p.ObtieneTotales();
  EXPECT_EQ(p.Estado.TotalCreditos, Currency::DesdeCrudo(12341250));
}

}  // namespace
