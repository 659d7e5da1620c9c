// The two pending lists as the cashier reads them: every column of the credits list shows its whole text
// (number and balance included) in the widths of the screen's layout; a picture of both lists. The credits list
// sorted by number after every load, a ticked credit leaving a free payment row, and the pending list's popup
// acting on the row right-clicked.
#include "collections/pantalla_test.h"
#include "support/montos_test.h"

#include "platform/forms/captura.h"
#include "platform/ini/ini.h"
#include "platform/kolmvek2/archivoini.h"

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <vector>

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
  // The numbers of the credits in the order the list shows them.
  static QStringList NumerosEnPantalla(ListView& l) {
    QStringList r;
    QTreeWidget* t = l.Vista();
    for (int i = 0; i < t->topLevelItemCount(); ++i) r << t->topLevelItem(i)->text(2).trimmed();
    return r;
  }
  // A click on a heading of the list, as the cashier sorts it.
  static void ClickEncabezado(ListView& l, int columna) {
    QHeaderView* h = l.Vista()->header();
    const QPoint p(h->sectionViewportPosition(columna) + h->sectionSize(columna) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    DoEvents();
  }
  // A second credit note of CL0001: a higher number, an earlier date and a larger balance than the demo's.
  void OtraNotaDeCredito() {
    Sql(QStringLiteral(
        "INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, IMPORTE, IMPDESCUENTO1, "
        "IDREPARTO, SUCURSAL, NUMERO, LETRA, UNEGOCIO, UNEGOCIO_DESTINO, USUARIO, IDVENDEDOR, MONEDA, CODCPTEAFIP) "
        "VALUES ('2026-10-01', 'NC', '000100000020A', 0, 'CL0001', 'Ferretería El Tornillo S.R.L.', 99000, 0, 0, "
        "'0001', '00000020', 'A', '   1', '   1', 'ADMIN', '   1', '1', 3)"));
  }
};

// A load lists the credits by number, whatever column the cashier sorted the previous load by.
TEST_F(Listas, LosCreditosVuelvenAOrdenarsePorNumeroAlRecargar) {
  OtraNotaDeCredito();
  FrmMvPercibos& p = Arranca();
  p.ChkMarcar->SetValue(vbUnchecked);
  TecleaCliente(p, QStringLiteral("CL0001"));
  ListView& c = *p.LvwCreditos;
  const QStringList porNumero{QStringLiteral("00000012"), QStringLiteral("00000020")};
  EXPECT_EQ(NumerosEnPantalla(c), porNumero);
  p.SSTab1->SetTab(1);  // the credits list is on the payment-means side
  DoEvents();
  ClickEncabezado(c, 5);  // "Fecha": the later number first
  EXPECT_EQ(NumerosEnPantalla(c), (QStringList{QStringLiteral("00000020"), QStringLiteral("00000012")}));
  p.UtilVek1_click(QStringLiteral("NUEVO"));
  p.ChkMarcar->SetValue(vbUnchecked);
  TecleaCliente(p, QStringLiteral("CL0001"));
  EXPECT_EQ(NumerosEnPantalla(c), porNumero);
  EXPECT_EQ(c.SortKey(), 2);
}

// Ticking a credit puts it in the payment grid with a free row under it, which is the grid's current row: the
// next payment is typed there and the next credit ticked lands there.
TEST_F(Listas, TildarUnCreditoDejaUnaFilaLibreParaElPagoSiguiente) {
  OtraNotaDeCredito();
  FrmMvPercibos& p = Arranca();
  p.ChkMarcar->SetValue(vbUnchecked);
  TecleaCliente(p, QStringLiteral("CL0001"));
  ListView& c = *p.LvwCreditos;
  ASSERT_EQ(c.ListItemsCount(), 2);
  p.SSTab1->SetTab(1);
  DoEvents();
  MSFlexGrid& g = *p.MSFlexGrid2;
  const auto tilda = [&](int visual) {
    QTreeWidget* t = c.Vista();
    const QRect r = t->visualItemRect(t->topLevelItem(visual));
    c.SetFocus();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    Prueba::Pulsa(p, vbKeySpace);
    DoEvents();
  };
  tilda(0);
  ASSERT_EQ(g.TextMatrix(1, 0).trimmed(), QStringLiteral("NC"));
  EXPECT_EQ(g.TextMatrix(1, 5), QStringLiteral("000100000012"));
  ASSERT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.TextMatrix(2, 0).trimmed(), QString());
  EXPECT_EQ(g.Row(), 2);
  tilda(1);
  EXPECT_EQ(g.TextMatrix(2, 5), QStringLiteral("000100000020"));
  ASSERT_EQ(g.Rows(), 4);
  EXPECT_EQ(g.TextMatrix(3, 0).trimmed(), QString());
  EXPECT_EQ(p.CuentaMediosDePago(), 2);
  EXPECT_TRUE(QFile::exists(Prueba::Captura(p, QStringLiteral("percibos_credito_tildado"))));
}

// The popup of the pending list works on the row under the pointer: a right click on the second document, after a
// left click on the first, makes the second the screen's current document, which "Ver Detalle" prints.
TEST_F(Listas, ElMenuDeLosPendientesActuaSobreLaFilaDelClicDerecho) {
  FrmMvPercibos& p = Arranca();
  p.ChkMarcar->SetValue(vbUnchecked);
  TecleaCliente(p, QStringLiteral("CL0001"));
  ListView& l = *p.LvwPendientes;
  ASSERT_GE(l.ListItemsCount(), 2);
  const auto clave = [&](int i) {
    QTreeWidgetItem* it = l.Vista()->topLevelItem(i);
    return QString(it->text(0)).leftJustified(4, QLatin1Char(' '), true) + it->text(1) + it->text(2) + it->text(3);
  };
  Prueba::ClickItem(l, 1);
  EXPECT_EQ(p.CmdReimprimir->Tag(), clave(0));
  QTreeWidget* t = l.Vista();
  const QRect r = t->visualItemRect(t->topLevelItem(1));
  Prueba::EleccionesMenu menu;
  menu.Elige(QString());  // the menu closed without a choice
  QTest::mousePress(t->viewport(), Qt::RightButton, Qt::NoModifier, r.center());
  QTest::mouseRelease(t->viewport(), Qt::RightButton, Qt::NoModifier, r.center());
  DoEvents();
  ASSERT_EQ(menu.Mostrados().size(), 1u);
  EXPECT_TRUE(menu.Mostrados()[0].contains(QStringLiteral("Ver Detalle")));
  EXPECT_EQ(p.CmdReimprimir->Tag(), clave(1));
  EXPECT_EQ(l.SelectedItem(), &l.ListItems(2));
  // The chosen row reads: its text shows over the selection's colour.
  const QImage fila = t->viewport()->grab(r.adjusted(0, 2, 0, -2)).toImage();
  EXPECT_GT(ProporcionNoUniforme(fila), 0.03);
  EXPECT_TRUE(QFile::exists(Prueba::Captura(p, QStringLiteral("percibos_pendiente_clic_derecho"))));
  // Below the last row there is no document: the menu does not open.
  const QPoint debajo(r.center().x(), t->viewport()->height() - 2);
  ASSERT_EQ(t->itemAt(debajo), nullptr);
  QTest::mousePress(t->viewport(), Qt::RightButton, Qt::NoModifier, debajo);
  QTest::mouseRelease(t->viewport(), Qt::RightButton, Qt::NoModifier, debajo);
  DoEvents();
  EXPECT_EQ(menu.Mostrados().size(), 1u);
}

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

// The screen of a user who may change the business unit, at the desktop's font (the default size and a large one),
// with a customer's documents and credits applied: the unit button, the unit box and the date tick side by side
// and whole, every cell of the documents grid and the numbers and amounts of the payment grid whole, every column
// of both lists whole.
class PantallaALaLetra : public Listas, public ::testing::WithParamInterface<const char*> {};

// The shown pieces directly inside a container.
std::vector<QWidget*> Piezas(QWidget* contenedor) {
  std::vector<QWidget*> r;
  for (QWidget* w : contenedor->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isVisibleTo(contenedor) && w->width() > 0) r.push_back(w);
  return r;
}

// The pairs of pieces of one row that lie over each other. Rows are designed a little closer than their boxes are
// tall (and the address's two transparent lines closer than their labels), so only pieces of the same row count.
QStringList SeTapan(const std::vector<QWidget*>& piezas) {
  QStringList r;
  for (size_t i = 0; i < piezas.size(); ++i)
    for (size_t j = i + 1; j < piezas.size(); ++j) {
      const QRect a = piezas[i]->geometry(), b = piezas[j]->geometry();
      if (std::abs(a.center().y() - b.center().y()) < std::min(a.height(), b.height()) / 2 && a.intersects(b))
        r << piezas[i]->objectName() + QStringLiteral(" / ") + piezas[j]->objectName();
    }
  return r;
}

// Where the payment tab's title text lies over the tabs of the strip ("" when clear of them), in the window's
// pixels.
QString TituloSobreFichas(FrmMvPercibos& p) {
  auto* titulo = qobject_cast<QLabel*>(p.Label2->Widget());
  auto* barra = p.SSTab1->Widget()->findChild<QTabBar*>();
  if (!titulo || !barra) return QStringLiteral("sin título o sin fichas");
  QRect fichas;
  for (int i = 0; i < barra->count(); ++i)
    if (barra->isTabVisible(i)) fichas |= barra->tabRect(i);
  fichas.moveTopLeft(barra->mapTo(p.Ventana(), fichas.topLeft()));
  const QString texto = titulo->text().remove(QLatin1Char('&'));
  const QRect enRotulo =
      QStyle::alignedRect(Qt::LeftToRight, titulo->alignment(),
                          QFontMetrics(titulo->font()).size(Qt::TextSingleLine, texto), titulo->contentsRect());
  const QRect rotulo(titulo->mapTo(p.Ventana(), enRotulo.topLeft()), enRotulo.size());
  if (!rotulo.intersects(fichas)) return QString();
  return QStringLiteral("texto %1,%2 %3x%4, fichas hasta x=%5")
      .arg(rotulo.x())
      .arg(rotulo.y())
      .arg(rotulo.width())
      .arg(rotulo.height())
      .arg(fichas.right());
}

TEST_P(PantallaALaLetra, SeLeeEntera) {
  LetraDelEscritorio(QString::fromLatin1(GetParam()));
  usuario = QStringLiteral("ADMIN");
  clave = QStringLiteral("admin2026");
  OtraNotaDeCredito();
  FrmMvPercibos& p = Arranca();
  ASSERT_TRUE(p.cmdChange->Visible());
  EXPECT_EQ(p.Campo(QStringLiteral("CABCUENTA")).Font().Size, QString::fromLatin1(GetParam()).toDouble());
  // The code search that opens under the customer box at the first key: its box and its list whole.
  p.Campo(QStringLiteral("CABCUENTA")).SetFocus();
  DoEvents();
  Prueba::Escribe(p, QStringLiteral("F"));
  ASSERT_TRUE(p.BusquedaCodigo1->Visible());
  p.BusquedaCodigo1->TxtBusqueda().SetText(QString());
  Prueba::Escribe(p, QStringLiteral("ferr"));
  ASSERT_GE(p.BusquedaCodigo1->LstBusqueda().ListCount(), 1);
  {
    // (The search lies over the screen while it is open: what it covers is not read then.)
    QStringList suyo = Prueba::NoCabe(p);
    suyo.removeIf([](const QString& l) { return !l.startsWith(QStringLiteral("BusquedaCodigo1")); });
    EXPECT_EQ(suyo, QStringList());
  }
  EXPECT_FALSE(
      QImage(Prueba::Captura(p, QStringLiteral("percibos_letra_%1_busqueda").arg(QString::fromLatin1(GetParam()))))
          .isNull());
  Prueba::Pulsa(p, vbKeyEscape);
  DoEvents();
  TecleaCliente(p, QStringLiteral("CL0001"));
  ASSERT_GE(p.LvwPendientes->ListItemsCount(), 2);
  ASSERT_GE(p.CuentaMediosDePago(), 2);
  const QString letra = QString::fromLatin1(GetParam());
  // Everything shown whole, at the designed size and filling the screen; the row above the header side by side.
  EXPECT_EQ(Prueba::NoCabeEnSusTamanos(p), QStringList());
  EXPECT_EQ(SeTapan({p.cmdChange->Widget(), p.LBLUNEG->Widget(), p.chkFijarFecha->Widget()}), QStringList());
  // The receipt's header: the customer's address and phone lines, the boxes showing the point of sale, number and
  // dates whole, nothing over anything else.
  EXPECT_FALSE(p.LblDatos2->Caption().trimmed().isEmpty());
  for (int i : {2, 3, 5, 7}) {
    TextBox& t = p.txtfields(i);
    const QWidget* w = t.Widget();
    EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(t.Text()) + 8, w->width())
        << "txtfields(" << i << ") \"" << t.Text().toStdString() << "\"";
  }
  EXPECT_EQ(SeTapan(Piezas(p.FrmEnc(0).Widget())), QStringList());
  // The grids' cells.
  const auto celdasCortadas = [](MSFlexGrid& g, std::initializer_list<int> columnas) {
    QStringList r;
    const QFontMetrics fm(g.Widget()->font());
    for (int c = 0; c < g.Cols(); ++c) {  // every shown column's heading
      const QString t = g.TextMatrix(0, c).trimmed();
      if (g.ColWidth(c) > 0 && !t.isEmpty() && fm.horizontalAdvance(t) + 6 > TwipsAPixeles(g.ColWidth(c))) r << t;
    }
    for (int r0 = 1; r0 < g.Rows(); ++r0)
      for (int c : columnas) {
        const QString t = g.TextMatrix(r0, c).trimmed();
        if (!t.isEmpty() && fm.horizontalAdvance(t) + 6 > TwipsAPixeles(g.ColWidth(c))) r << t;
      }
    return r;
  };
  EXPECT_EQ(celdasCortadas(*p.MSFlexGrid1, {0, 1, 2, 3, 4, 5, 6}), QStringList());
  EXPECT_EQ(celdasCortadas(*p.MSFlexGrid2, {0, 4, 5, 7}), QStringList());
  EXPECT_EQ(Cortadas(*p.LvwPendientes), QStringList());
  EXPECT_FALSE(QImage(Prueba::Captura(p, QStringLiteral("percibos_letra_%1_documentos").arg(letra))).isNull());
  p.SSTab1->SetTab(1);
  DoEvents();
  EXPECT_EQ(Cortadas(*p.LvwCreditos), QStringList());
  // The payment tab whole, the totals' captions beside their amounts.
  EXPECT_EQ(Prueba::NoCabeEnSusTamanos(p), QStringList());
  EXPECT_EQ(SeTapan(Piezas(p.FrmTotales->Widget())), QStringList());
  EXPECT_FALSE(QImage(Prueba::Captura(p, QStringLiteral("percibos_letra_%1_medios").arg(letra))).isNull());
  // The payment tab's title shares the tab strip's row: its text stays clear of the tabs and whole, at the designed
  // width and at the narrowest and a wider one the window takes.
  const double disenado = p.Width();
  for (double ancho : {disenado, 10050.0, 16000.0}) {
    p.SetWidth(ancho);
    DoEvents();
    EXPECT_EQ(TituloSobreFichas(p), QString()) << "ancho " << ancho;
    for (int ficha : {1, 0}) {
      p.SSTab1->SetTab(ficha);
      DoEvents();
      EXPECT_EQ(Prueba::NoCabe(p), QStringList()) << "ancho " << ancho << ", ficha " << ficha;
    }
    p.SSTab1->SetTab(1);
    DoEvents();
  }
}

INSTANTIATE_TEST_SUITE_P(Letras, PantallaALaLetra, ::testing::Values("9", "11"));

// With three decimals configured, a credit with three decimals in its balance goes into the payment means as
// the desktop writes it (grouped, all three decimals), and the totals read it as the same amount (not 1,234,125
// under a decimal comma).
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
  EXPECT_EQ(g.TextMatrix(fila, 7), Prueba::Mostrado("1,234.125"));
  p.ObtieneTotales();
  EXPECT_EQ(p.Estado.TotalCreditos, Currency::DesdeCrudo(12341250));
}

// A ticked document goes to the documents grid with the balance its row of the list shows, as the list's load read
// it: a payment another workstation applies meanwhile shows only once the lists are loaded again (the save checks
// every balance again). The documents' total follows every tick, untick, retick and amount typed.
TEST_F(Listas, ElDocumentoTildadoLlevaElSaldoQueMuestraLaLista) {
  FrmMvPercibos& p = Arranca();
  p.ChkMarcar->SetValue(vbUnchecked);
  TecleaCliente(p, QStringLiteral("CL0001"));
  ListView& l = *p.LvwPendientes;
  MSFlexGrid& g = *p.MSFlexGrid1;
  ASSERT_GE(l.ListItemsCount(), 2);
  const auto saldoEnLista = [&](int i) { return l.ListItems(i).SubItems(4).trimmed(); };
  const auto monto = [](const QString& t) { return *Currency::DesdeTexto(t); };
  const auto tilda = [&](int i) {
    Prueba::ClickItem(l, i);
    Prueba::Pulsa(p, vbKeySpace);
    DoEvents();
  };
  const auto total = [&](Currency esperado) {
    EXPECT_EQ(p.Estado.TotalDebitos, esperado);
    EXPECT_EQ(p.TxtTot_Debitos->Text(), FmtMonedaCur(esperado, -1, true));
  };
  const QString antes = saldoEnLista(1);
  ListItem& primero = l.ListItems(1);
  SqlAparte(
      QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                     "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES ('CL0001', 'CB', "
                     "'0001', '00000099', 'X', '%1', '%2', '%3', '%4', 10, 'CB', '000100000099X')")
          .arg(primero.Text().trimmed(), primero.SubItems(1), primero.SubItems(2), primero.SubItems(3)));
  tilda(1);
  ASSERT_TRUE(l.ListItems(1).Checked());
  EXPECT_EQ(g.TextMatrix(1, 4), antes);
  EXPECT_EQ(g.TextMatrix(1, 5), antes);
  total(monto(antes));

  // Loaded again, the list and a tick show what is left after that payment.
  p.UtilVek1_click(QStringLiteral("NUEVO"));
  p.ChkMarcar->SetValue(vbUnchecked);
  TecleaCliente(p, QStringLiteral("CL0001"));
  ASSERT_GE(l.ListItemsCount(), 2);
  const QString ahora = saldoEnLista(1);
  EXPECT_EQ(monto(ahora), monto(antes) - Currency(10));
  tilda(1);
  EXPECT_EQ(g.TextMatrix(1, 4), ahora);
  total(monto(ahora));

  const Currency segundo = monto(saldoEnLista(2));
  tilda(2);
  total(monto(ahora) + segundo);
  tilda(1);  // unticked: its row leaves the grid
  total(segundo);
  tilda(1);
  total(monto(ahora) + segundo);
  // An amount typed over the first document's counts as typed.
  int fila = 0;
  for (int r = 1; r < g.Rows(); ++r)
    if (g.TextMatrix(r, 4) == ahora) fila = r;
  ASSERT_GT(fila, 0);
  p.SSTab1->SetTab(0);
  g.SetFocus();
  DoEvents();
  g.SetRow(fila);
  g.SetCol(5);
  Prueba::Escribe(p, QStringLiteral("50"));
  Prueba::Pulsa(p, vbKeyReturn);
  DoEvents();
  ASSERT_TRUE(op->Cajas().empty()) << op->Cajas()[0].texto.toStdString();
  EXPECT_EQ(g.TextMatrix(fila, 5), FmtMonedaCur(Currency(50)));
  total(Currency(50) + segundo);
  tilda(2);
  total(Currency(50));
  tilda(2);
  total(Currency(50) + segundo);
}

}  // namespace
