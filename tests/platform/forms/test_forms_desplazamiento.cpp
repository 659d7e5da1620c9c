// Every row of a grid or a list can be reached: a vertical scroll bar shows whenever the rows do not fit (the
// horizontal bar's room counted), no row is scrolled away without one, and the arrow keys bring each row into
// view whole, never under a scroll bar.
#include "muestra.h"
#include "support_forms/forms_test.h"

#include <QListWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace Prueba;

namespace {

class Desplazamiento : public ::testing::Test {
protected:
  void SetUp() override {
    f.Show();
    ASSERT_TRUE(EsperaHasta([&] { return f.ActiveControl() != nullptr; }));
  }
  void TearDown() override {
    f.Destruye();
    DoEvents();
  }
  FrmMuestra f;
};

// The grid laid out as a case asks: its rows, wide columns or not, and a height of so many rows (the heading
// included), so that the rows fit exactly in it while no horizontal bar takes its room.
void Prepara(MSFlexGrid& g, int filas, bool anchas, int filasDeAlto) {
  g.SetRows(filas);
  for (int c = 0; c < g.Cols(); ++c) g.SetColWidth(c, anchas ? 3000 : 1200);
  for (int r = 1; r < filas; ++r) g.SetTextMatrix(r, 0, QString::number(r));
  g.SetHeight(g.RowHeight(0) * filasDeAlto);
  DoEvents();
}

TEST_F(Desplazamiento, LaGrillaMuestraLaBarraVerticalCuandoSusFilasNoCabenYLlegaACadaUna) {
  struct Caso {
    const char* nombre;
    int filas;
    bool anchas;
    int filasDeAlto;
    bool vertical;
  } casos[] = {
      {"caben", 9, false, 9, false},
      // The rows fit the grid's height, but not once the horizontal bar takes its strip.
      {"caben sin la barra horizontal", 9, true, 9, true},
      {"sobran", 14, false, 9, true},
      {"sobran con columnas anchas", 14, true, 9, true},
      {"pocas con columnas anchas", 4, true, 9, false},
  };
  MSFlexGrid& g = *f.MSFlexGrid1;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Prepara(g, c.filas, c.anchas, c.filasDeAlto);
    ClickCelda(g, 1, 0);
    EXPECT_EQ(BarraVerticalVisible(g), c.vertical);
    // Down to the last row and back up: each row the cashier arrives on shows whole in the rows' area.
    std::vector<int> ocultas;
    const auto mira = [&] {
      const QRect celda = g.RectanguloCelda(g.Row(), g.Col());
      if (celda.isEmpty() || !AreaDeFilas(g).contains(celda)) ocultas.push_back(g.Row());
    };
    mira();
    for (int r = 2; r < c.filas; ++r) {
      Pulsa(f, vbKeyDown);
      ASSERT_EQ(g.Row(), r);
      mira();
    }
    for (int r = c.filas - 2; r >= 1; --r) {
      Pulsa(f, vbKeyUp);
      mira();
    }
    EXPECT_EQ(ocultas, std::vector<int>());
    EXPECT_EQ(g.TopRow(), 1);
  }
}

// Scrolled by code while every row fits, the grid hides no row: nothing would bring it back.
TEST_F(Desplazamiento, LaGrillaNoEscondeFilasQueCaben) {
  MSFlexGrid& g = *f.MSFlexGrid1;
  Prepara(g, 6, false, 9);
  g.SetTopRow(3);
  DoEvents();
  EXPECT_TRUE(g.RowIsVisible(1));
  EXPECT_FALSE(BarraVerticalVisible(g));
  // With more rows than room, a row scrolled away comes with the bar that brings it back.
  Prepara(g, 14, true, 9);
  g.SetTopRow(3);
  DoEvents();
  EXPECT_FALSE(g.RowIsVisible(1));
  EXPECT_TRUE(BarraVerticalVisible(g));
}

// The lists show their bar as soon as their items pass their height, and the last item can be brought into view.
TEST_F(Desplazamiento, LasListasMuestranLaBarraVerticalCuandoSusFilasNoCaben) {
  ListView& lv = *f.LvwPendientes;
  lv.ColumnHeadersAdd(-1, QString(), QStringLiteral("Cpte"), 1200);
  lv.ListItemsAdd(-1, QStringLiteral("K1"), QStringLiteral("FC 1"));
  DoEvents();
  EXPECT_FALSE(BarraVerticalVisible(lv));
  for (int i = 2; i <= 40; ++i) lv.ListItemsAdd(-1, QStringLiteral("K%1").arg(i), QStringLiteral("FC %1").arg(i));
  // A list lays its items out on its own next turn of the event loop.
  EXPECT_TRUE(EsperaHasta([&] { return BarraVerticalVisible(lv); }));
  QTreeWidget* t = lv.Vista();
  t->scrollToItem(t->topLevelItem(39));
  DoEvents();
  EXPECT_TRUE(AreaDeFilas(lv).contains(t->visualItemRect(t->topLevelItem(39)).translated(t->viewport()->pos())));

  ListBox& lb = *f.LstItems;
  EXPECT_FALSE(BarraVerticalVisible(lb));
  for (int i = 0; i < 30; ++i) lb.AddItem(QStringLiteral("Cheque %1").arg(i));
  EXPECT_TRUE(EsperaHasta([&] { return BarraVerticalVisible(lb); }));
  lb.SetListIndex(lb.ListCount() - 1);
  DoEvents();
  auto* l = qobject_cast<QListWidget*>(lb.Widget());
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(
      AreaDeFilas(lb).contains(l->visualItemRect(l->item(lb.ListCount() - 1)).translated(l->viewport()->pos())));
}

}  // namespace
