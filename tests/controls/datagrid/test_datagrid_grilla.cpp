// The control on a host form, driven with real keys and clicks: paging across pages with the keyboard,
// the in-cell editor, ticking and marked rows with their colours, grouping by week, month and year with
// subtotal rows, the view totals and the footer total, and pictures of the grid.
#include "grilla_prueba.h"

#include <QFontMetrics>
#include <QImage>

namespace {

const QString kTildada = QString(QChar(0xFE));

class Grilla : public GrillaPrueba {
protected:
  int Fondo(QzDbGridCFiltros& g, int r, int c) {
    int color = 0;
    g.FormatoCelda(r, c, [&](MSFlexGrid& m) { color = m.CellBackColor(); });
    return color;
  }
  // Where the grid keeps the focus and the current cell, as after the operator clicked a cell.
  void EnCelda(QzDbGridCFiltros& g, int r, int c) {
    g.MSFlexGrid1().SetFocus();
    g.MSFlexGrid1().SetRow(r);
    g.MSFlexGrid1().SetCol(c);
  }
};

TEST_F(Grilla, PaginaConLasTeclas) {
  CargaVentas(120);
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT CODIGO, CLIENTE, FECHA, IMPORTE FROM T_VENTAS ORDER BY ID"), 50);
  QList<int> cargadas;
  g.CargarPagina = [&](int& p) { cargadas << p; };
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  ASSERT_EQ(m.Rows(), 51);
  EXPECT_EQ(g.UltimaPagina(), 3);
  EXPECT_EQ(m.TextMatrix(0, 1), "CODIGO");
  EXPECT_EQ(m.TextMatrix(1, 1), "00001");
  EXPECT_EQ(m.TextMatrix(1, 3), "01/03/2024");
  EXPECT_EQ(m.TextMatrix(1, 4), Prueba::Mostrado("10.50"));  // numbers in the control's format, right-aligned
  EXPECT_EQ(m.ColAlignment(4), 7);

  EnCelda(g, 1, 1);
  Prueba::Pulsa(*f, vbKeyPageDown);
  EXPECT_EQ(g.PaginaActual(), 2);
  EXPECT_EQ(m.TextMatrix(1, 1), "00051");
  EXPECT_EQ(g.lblPaginas().Caption().trimmed(), "Página 2 de 3");

  // On the last row the first Down only counts; the second loads the next page. Up in between restarts.
  EnCelda(g, 49, 1);
  Prueba::Pulsa(*f, vbKeyDown);
  ASSERT_EQ(m.Row(), 50);
  Prueba::Pulsa(*f, vbKeyDown);
  Prueba::Pulsa(*f, vbKeyUp);
  EnCelda(g, 50, 1);
  Prueba::Pulsa(*f, vbKeyDown);
  EXPECT_EQ(g.PaginaActual(), 2);
  Prueba::Pulsa(*f, vbKeyDown);
  EXPECT_EQ(g.PaginaActual(), 3);
  ASSERT_EQ(m.Rows(), 21);  // the last 20 rows
  // On the last page nothing more loads.
  EnCelda(g, 20, 1);
  Prueba::Pulsa(*f, vbKeyDown);
  Prueba::Pulsa(*f, vbKeyDown);
  EXPECT_EQ(g.PaginaActual(), 3);
  // From row 1 two Up presses go back a page.
  EnCelda(g, 1, 1);
  Prueba::Pulsa(*f, vbKeyUp);
  Prueba::Pulsa(*f, vbKeyUp);
  EXPECT_EQ(g.PaginaActual(), 2);
  EXPECT_EQ(cargadas, (QList<int>{1, 2, 3, 2}));

  // A host that takes the key turns the paging off; one that writes the page number moves the pager.
  g.MSFlexGridKeyDown = [](int& k, int&) {
    if (k == vbKeyPageDown) k = 0;
  };
  Prueba::Pulsa(*f, vbKeyPageDown);
  EXPECT_EQ(g.PaginaActual(), 2);
  g.MSFlexGridKeyDown = nullptr;
  g.CargarPagina = [](int& p) { p = 1; };
  Prueba::Pulsa(*f, vbKeyPageUp);
  EXPECT_EQ(g.PaginaActual(), 1);
}

// Each column takes the width of its widest text, whatever its length: a short text of wide letters is wider than
// a longer one of narrow letters, and a long page of texts of one length (dates, codes) is not laid out text by text
// to find it.
TEST_F(Grilla, CadaColumnaTomaElAnchoDeSuTextoMasAncho) {
  QString sql = QStringLiteral("INSERT INTO T_VENTAS (ID, CODIGO, CLIENTE, FECHA, IMPORTE, CANTIDAD, ZONA) VALUES ");
  for (int i = 1; i <= 300; ++i) {
    if (i > 1) sql += QLatin1Char(',');
    // The widest customer is a short one far down the page; the longest is narrow.
    const QString cliente = i == 250  ? QStringLiteral("WWWWMMMM")
                            : i == 10 ? QStringLiteral("iiiiiiiiiiiiiii")
                                      : QStringLiteral("Cli %1").arg(i);
    sql += QStringLiteral("(%1, '%2', '%3', '2024-03-01', %4, 1, 'NORTE')")
               .arg(i)
               .arg(i, 5, 10, QLatin1Char('0'))
               .arg(cliente)
               .arg(i == 123 ? QStringLiteral("88888888.88") : QStringLiteral("11.11"));
  }
  Sql(sql);
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT CODIGO, CLIENTE, FECHA, IMPORTE FROM T_VENTAS ORDER BY ID"), 1000);
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  ASSERT_EQ(m.Rows(), 301);
  const QFontMetrics fm(m.Font().Qt());
  QFont negrita = m.Font().Qt();
  negrita.setBold(true);
  const QFontMetrics encabezado(negrita);
  for (int c = 1; c <= 4; ++c) {
    int mayor = encabezado.horizontalAdvance(m.TextMatrix(0, c));
    for (int r = 1; r < m.Rows(); ++r) mayor = std::max(mayor, fm.horizontalAdvance(m.TextMatrix(r, c)));
    const int columna = TwipsAPixeles(m.ColWidth(c));
    EXPECT_GE(columna, mayor + 12) << "column " << c << ": " << m.TextMatrix(0, c).toStdString();
    EXPECT_LE(columna, std::max(TwipsAPixeles(300), mayor + 12 + 4)) << "column " << c;
  }
}

// A text of characters outside the basic plane (mathematical letters, emoji) has no estimate from its halves: it
// still gets its whole width when a text of plain letters, a little narrower than it, would be taken for the widest.
TEST_F(Grilla, UnTextoFueraDelPlanoBasicoTomaSuAnchoEntero) {
  Abre(QStringLiteral("SELECT CLIENTE FROM T_VENTAS"));
  const QFontMetrics fm(f->Grilla->MSFlexGrid1().Font().Qt());
  f->Destruye();
  f.reset();
  const QString ancho = QString::fromUtf8("\U0001D416\U0001D416\U0001D416\U0001D416\U0001D416\U0001D416");
  int porMitades = 0;
  for (const QChar c : ancho) porMitades += fm.horizontalAdvance(c);
  // A plain text wider than the halves' sum by more than the measuring margin, yet narrower than the text.
  QString llano;
  for (int k = 1; k < 200 && llano.isEmpty(); ++k) {
    const QString t = QString(k / 4, QLatin1Char('a')) + QString(k % 4, QLatin1Char('i'));
    const int px = fm.horizontalAdvance(t);
    if (px > porMitades + 4 && px < fm.horizontalAdvance(ancho)) llano = t;
  }
  ASSERT_FALSE(llano.isEmpty()) << "the font leaves no room between " << porMitades << " and "
                                << fm.horizontalAdvance(ancho) << " px";
  Sql(QStringLiteral("INSERT INTO T_VENTAS (ID, CODIGO, CLIENTE) VALUES (1, '1', '%1'), (2, '2', '%2')")
          .arg(ancho, llano));
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT CLIENTE FROM T_VENTAS ORDER BY ID"));
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  ASSERT_EQ(m.TextMatrix(1, 1), ancho);
  EXPECT_GE(TwipsAPixeles(m.ColWidth(1)), fm.horizontalAdvance(ancho) + 12);
}

// From a hidden column (20 twips or less) an arrow first takes the next shown column that way, then the grid makes
// its own move from there; from a shown column the grid's own move alone.
TEST_F(Grilla, LasFlechasSaltanLasColumnasOcultas) {
  CargaVentas(5);
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT CODIGO, CLIENTE, FECHA, IMPORTE, CANTIDAD FROM T_VENTAS"));
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  m.SetColWidth(2, 15);
  m.SetColWidth(3, 20);
  int entradas = 0;
  g.MsFlexGridEnterCell = [&] { ++entradas; };
  struct Caso {
    int desde, tecla, hasta;
  } casos[] = {{3, vbKeyRight, 5}, {2, vbKeyRight, 5}, {4, vbKeyRight, 5}, {1, vbKeyRight, 2},
               {3, vbKeyLeft, 1},  {4, vbKeyLeft, 3},  {5, vbKeyRight, 5}};  // column 0 is the fixed one
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::to_string(k.desde) + (k.tecla == vbKeyRight ? " ->" : " <-"));
    EnCelda(g, 1, k.desde);
    entradas = 0;
    Prueba::Pulsa(*f, k.tecla);
    EXPECT_EQ(m.Col(), k.hasta);
    EXPECT_GE(entradas, 1);
  }
}

// The key events hand the host the grid's own key variables: a Shift the host changes is what the grid's notice
// holds when the host's handler returns, as the key code is.
TEST_F(Grilla, LaTeclaYElShiftQueCambiaElAnfitrionVuelven) {
  CargaVentas(3);
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT CODIGO, CLIENTE FROM T_VENTAS"));
  g.ProcesaFiltros();
  g.MSFlexGridKeyDown = [](int& k, int& s) {
    k = 0;
    s = vbShiftMask | vbCtrlMask;
  };
  g.MSFlexGridKeyUp = [](int&, int& s) { s = vbAltMask; };
  g.txtEditKeyDown = [](int&, int& s) { s = vbShiftMask; };
  int k = vbKeyF5, s = 0;
  g.MSFlexGrid1().KeyDown(k, s);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(s, vbShiftMask | vbCtrlMask);
  k = vbKeyF5, s = 0;
  g.MSFlexGrid1().KeyUp(k, s);
  EXPECT_EQ(s, vbAltMask);
  k = vbKeyA, s = 0;
  g.txtEdit1().KeyDown(k, s);
  EXPECT_EQ(s, vbShiftMask);
}

// A grouped page with the check column: every data row shows its box, wherever the grouping moved it, and the
// subtotal rows have none (the header box leaves them alone).
TEST_F(Grilla, PaginaAgrupadaConLaColumnaDeTildes) {
  CargaVentas(9);
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT ZONA, CLIENTE, IMPORTE FROM T_VENTAS ORDER BY ZONA, ID"));
  g.pCheckList = true;
  g.gCampoAgrupar = QStringLiteral("ZONA");
  g.gCampoSubTotal = QStringLiteral("IMPORTE");
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  ASSERT_EQ(g.FilasSubTotal, (std::vector<int>{6, 11}));
  const auto fuente = [&](int r) {
    QString n;
    g.FormatoCelda(r, 0, [&](MSFlexGrid& x) { n = x.CellFontName(); });
    return n;
  };
  for (int r = 1; r < m.Rows(); ++r) {
    SCOPED_TRACE(r);
    if (g.EsFilaSubTotal(r)) {
      EXPECT_EQ(m.TextMatrix(r, 0), QString());
      continue;
    }
    EXPECT_EQ(m.TextMatrix(r, 0), "q");
    EXPECT_EQ(fuente(r), QStringLiteral("Wingdings"));  // drawn as a box
  }
  Prueba::ClickCelda(m, 0, 0);
  for (int r = 1; r < m.Rows(); ++r) EXPECT_EQ(m.TextMatrix(r, 0), g.EsFilaSubTotal(r) ? QString() : kTildada) << r;
  Prueba::ClickCelda(m, 6, 0);
  EXPECT_EQ(m.TextMatrix(6, 0), QString());
  Prueba::ClickCelda(m, 10, 0);
  EXPECT_EQ(m.TextMatrix(10, 0), "q");
  EXPECT_FALSE(QImage(Prueba::Captura(*f, QStringLiteral("grilla_agrupada_tildes"))).isNull());
}

TEST_F(Grilla, EditorEnLaCelda) {
  CargaVentas(5);
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT CODIGO, CLIENTE FROM T_VENTAS"));
  g.ProcesaFiltros();
  QStringList eventos;
  g.txtEditGotFocus = [&] {
    eventos << QStringLiteral("GotFocus");
    EXPECT_EQ(g.TxtEdit->BackColor(), RGB(0, 255, 255));  // the look comes first
    EXPECT_TRUE(g.TxtEdit->FontBold());
  };
  g.txtEditLostFocus = [&] {
    eventos << QStringLiteral("LostFocus");
    EXPECT_EQ(g.TxtEdit->BackColor(), int(vbWhite));
  };
  g.txtEditKeyPress = [&](int& a) {
    eventos << QStringLiteral("KeyPress");
    if (a == 'a') a = 'A';
  };
  g.txtEditKeyDown = [&](int&, int&) { eventos << QStringLiteral("KeyDown"); };
  g.txtEditChange = [&] { eventos << QStringLiteral("Change"); };
  int movimientos = 0;
  g.txtEditMouseDown = [&](int&, int&, float&, float&) { ++movimientos; };

  // The host lays the editor over the current cell, as a data sheet that edits does.
  MSHFlexGrid& m = g.MSFlexGrid1();
  EnCelda(g, 2, 2);
  g.TxtEdit->Move(m.Left() + m.CellLeft(), m.Top() + m.CellTop(), m.CellWidth(), m.CellHeight());
  g.TxtEdit->SetVisible(true);
  g.TxtEdit->SetFocus();
  Prueba::Escribe(*f, QStringLiteral("a"));
  EXPECT_EQ(g.TxtEdit->Text(), "A");
  QMouseEvent mueve(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(g.TxtEdit->Widget(), &mueve);
  EXPECT_EQ(movimientos, 1);
  m.SetFocus();
  EXPECT_EQ(eventos, (QStringList{"GotFocus", "KeyDown", "KeyPress", "Change", "LostFocus"}));
}

TEST_F(Grilla, TildesConElRatonYLaBarraEspaciadora) {
  CargaVentas(6);
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT CODIGO, CLIENTE, IMPORTE FROM T_VENTAS"));
  g.pCheckList = true;
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  for (int r = 0; r < m.Rows(); ++r) ASSERT_EQ(m.TextMatrix(r, 0), "q");
  EXPECT_EQ(m.ColWidth(0), 400);

  Prueba::ClickCelda(m, 2, 0);
  EXPECT_EQ(m.TextMatrix(2, 0), kTildada);
  EXPECT_TRUE(g.FilaTildada(2));
  Prueba::ClickCelda(m, 2, 0);
  EXPECT_EQ(m.TextMatrix(2, 0), "q");

  // The space bar in the check column ticks the current row and does not reach the grid.
  EnCelda(g, 3, 0);
  Prueba::Pulsa(*f, vbKeySpace);
  EXPECT_EQ(m.TextMatrix(3, 0), kTildada);
  g.pCheckList = false;
  Prueba::Pulsa(*f, vbKeySpace);
  EXPECT_EQ(m.TextMatrix(3, 0), kTildada);
  g.pCheckList = true;

  // The header box ticks every row while one is empty, then clears them all.
  Prueba::ClickCelda(m, 0, 0);
  for (int r = 1; r < m.Rows(); ++r) EXPECT_EQ(m.TextMatrix(r, 0), kTildada) << r;
  Prueba::ClickCelda(m, 0, 0);
  for (int r = 1; r < m.Rows(); ++r) EXPECT_EQ(m.TextMatrix(r, 0), "q") << r;
}

TEST_F(Grilla, FilasMarcadasYResaltadoDelClick) {
  CargaVentas(8);
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT CODIGO, CLIENTE, IMPORTE FROM T_VENTAS"));
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  const int marca = RGB(198, 239, 206), gris = RGB(192, 192, 192);

  g.PintarFila(3);
  EXPECT_EQ(g.BuscarFilaMarcada(3), marca);
  for (int c = 0; c < m.Cols(); ++c) EXPECT_EQ(Fondo(g, 3, c), marca);
  g.PintarFila(3, vbYellow);  // one pair, the new colour
  ASSERT_EQ(g.FilasMarcadas.size(), 1u);
  EXPECT_EQ(g.BuscarFilaMarcada(3), int(vbYellow));
  g.PintarFila(m.Rows());
  g.PintarFila(-1);
  EXPECT_EQ(g.FilasMarcadas.size(), 1u);

  int clicks = 0;
  g.MsFlexGridClick = [&] { ++clicks; };
  Prueba::ClickCelda(m, 5, 2);
  EXPECT_EQ(g.prevRow, 5);
  EXPECT_EQ(Fondo(g, 5, 1), gris);
  Prueba::ClickCelda(m, 3, 2);  // a marked row keeps its colour and becomes the clicked row
  EXPECT_EQ(Fondo(g, 5, 1), int(vbWhite));
  EXPECT_EQ(Fondo(g, 3, 1), int(vbYellow));
  EXPECT_EQ(g.prevRow, 3);
  Prueba::ClickCelda(m, 0, 2);  // the header neither highlights nor moves prevRow
  EXPECT_EQ(g.prevRow, 3);
  EXPECT_EQ(clicks, 3);

  // A double click unmarks; the check column keeps the marking colour.
  QTest::mouseDClick(m.Widget(), Qt::LeftButton, Qt::NoModifier, m.RectanguloCelda(3, 2).center());
  EXPECT_EQ(g.BuscarFilaMarcada(3), -1);
  EXPECT_EQ(Fondo(g, 3, 1), int(vbWhite));
  EXPECT_EQ(Fondo(g, 3, 0), int(vbYellow));
  // A host that marks in its own double click handler keeps the row marked.
  g.MsFlexGridDblClick = [&] { g.PintarFila(m.Row()); };
  QTest::mouseDClick(m.Widget(), Qt::LeftButton, Qt::NoModifier, m.RectanguloCelda(3, 2).center());
  QTest::mouseDClick(m.Widget(), Qt::LeftButton, Qt::NoModifier, m.RectanguloCelda(3, 2).center());
  EXPECT_EQ(g.BuscarFilaMarcada(3), marca);
}

struct CasoGrupo {
  const char* funcion;
  QDate desde;
  QStringList subtotales;  // "Total <key>" texts in order
  QString primeraSuma;
  int grupos;
};

class Agrupa : public Grilla, public ::testing::WithParamInterface<CasoGrupo> {};

TEST_P(Agrupa, SubtotalesPorSemanaMesYAnio) {
  const CasoGrupo& c = GetParam();
  CargaVentas(40, c.desde);
  QzDbGridCFiltros& g =
      Abre(QStringLiteral("SELECT FECHA, CLIENTE, IMPORTE, CANTIDAD FROM T_VENTAS ORDER BY FECHA"), 100);
  g.gCampoAgrupar = QStringLiteral("fecha ");
  g.gFuncionAgrupar = QString::fromUtf8(c.funcion);
  g.gCampoSubTotal = QStringLiteral("IMPORTE, NOHAY ,CANTIDAD");
  g.gColorSubTotal = RGB(255, 200, 100);
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  ASSERT_EQ(m.Rows(), 1 + 40 + c.grupos);
  QStringList hay;
  for (int r : g.FilasSubTotal) {
    hay << m.TextMatrix(r, 1);
    EXPECT_EQ(Fondo(g, r, 0), RGB(255, 200, 100));
    EXPECT_EQ(m.TextMatrix(r, 2), "");
  }
  EXPECT_EQ(hay, c.subtotales);
  EXPECT_EQ(m.TextMatrix(g.FilasSubTotal.front(), 3), Prueba::Mostrado(c.primeraSuma));
  EXPECT_EQ(g.LblTotalReg().Caption(), QStringLiteral("Total Reg: 40  (%1 grupos)").arg(c.grupos));
  // Every data row is still there, in its order, between the subtotals.
  int datos = 0;
  for (int r = 1; r < m.Rows(); ++r)
    if (std::find(g.FilasSubTotal.begin(), g.FilasSubTotal.end(), r) == g.FilasSubTotal.end()) ++datos;
  EXPECT_EQ(datos, 40);
  Prueba::Captura(*f, QStringLiteral("grilla_agrupada_") + QString::fromUtf8(c.funcion).toLower());
}

INSTANTIATE_TEST_SUITE_P(
    Funciones, Agrupa,
    ::testing::Values(CasoGrupo{"SEMANA",
                                QDate(2024, 3, 1),
                                {"Total 2024-03-S1", "Total 2024-03-S2", "Total 2024-03-S3", "Total 2024-03-S4",
                                 "Total 2024-03-S5", "Total 2024-04-S1", "Total 2024-04-S2"},
                                "294.00",
                                7},
                      CasoGrupo{"MES", QDate(2024, 3, 1), {"Total 2024-03", "Total 2024-04"}, "5,208.00", 2},
                      CasoGrupo{"anio", QDate(2024, 12, 20), {"Total 2024", "Total 2025"}, "819.00", 2}),
    [](const auto& i) { return std::string(i.param.funcion); });

TEST_F(Grilla, ClaveDeGrupo) {
  QzDbGridCFiltros& g = Abre(QString());
  struct Caso {
    const char* funcion;
    const char* texto;
    const char* clave;
  };
  const std::vector<Caso> casos = {
      {"SEMANA", "01/03/2024", "2024-03-S1"},
      {"SEMANA", "07/03/2024", "2024-03-S1"},
      {"SEMANA", "08/03/2024", "2024-03-S2"},
      {"semana ", "31/03/2024", "2024-03-S5"},
      {"MES", "15/03/2024", "2024-03"},
      {"ANIO", "15/03/2024", "2024"},
      {"OTRA", "15/03/2024", "15/03/2024"},
      {"SEMANA", "NORTE", "NORTE"},
      {"SEMANA", "", ""},
      {"", "15/03/2024", "15/03/2024"},
  };
  for (const Caso& c : casos) {
    g.gFuncionAgrupar = QString::fromUtf8(c.funcion);
    EXPECT_EQ(g.ClaveGrupo(QString::fromUtf8(c.texto)), QString::fromUtf8(c.clave)) << c.funcion << " " << c.texto;
  }
}

TEST_F(Grilla, GruposQueVuelvenYPaginasSinLasColumnas) {
  Sql(QStringLiteral(
      "INSERT INTO T_VENTAS (ID, ZONA, IMPORTE) VALUES (1, 'A', 1), (2, 'a', 2), (3, 'B', 4), (4, 'A', 8)"));
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT ZONA, IMPORTE FROM T_VENTAS ORDER BY ID"));
  g.gCampoAgrupar = QStringLiteral("ZONA");
  g.gCampoSubTotal = QStringLiteral("IMPORTE");
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  ASSERT_EQ(g.FilasSubTotal, (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(m.TextMatrix(3, 1), "Total A");
  EXPECT_EQ(m.TextMatrix(3, 2), Prueba::Mostrado("3.00"));
  EXPECT_EQ(m.TextMatrix(7, 2), Prueba::Mostrado("8.00"));
  // A clicked subtotal row goes back to the subtotal colour; a clicked data row to white.
  Prueba::ClickCelda(m, 3, 2);
  Prueba::ClickCelda(m, 4, 2);
  EXPECT_EQ(Fondo(g, 3, 1), RGB(255, 235, 156));

  g.gCampoAgrupar = QStringLiteral("NOHAY");
  g.ProcesaFiltros();
  EXPECT_TRUE(g.FilasSubTotal.empty());
  EXPECT_EQ(m.Rows(), 5);
}

TEST_F(Grilla, TotalDePie) {
  CargaVentas(10);
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT CODIGO, CLIENTE, IMPORTE, CANTIDAD FROM T_VENTAS ORDER BY ID"));
  g.gTotalFinal = true;
  g.gCamposSum = QStringLiteral("importe, Cantidad");
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  ASSERT_EQ(m.Rows(), 12);
  EXPECT_EQ(m.TextMatrix(11, 3), Prueba::Mostrado("577.50"));  // 10.50 x (1 + ... + 10)
  EXPECT_EQ(m.TextMatrix(11, 4), Prueba::Mostrado("15.00"));
  EXPECT_EQ(m.TextMatrix(11, 2), "Total");  // the caption left of the first total
  EXPECT_EQ(g.gLeyendaTot, "Total");
  EXPECT_EQ(g.gColorTot, RGB(180, 230, 230));
  EXPECT_EQ(Fondo(g, 11, 3), RGB(180, 230, 230));
  EXPECT_NE(Fondo(g, 11, 1), RGB(180, 230, 230));
  // The footer is not a record.
  EXPECT_EQ(g.LblTotalReg().Caption(), "Total Reg: 10");

  // Without a list the footer sums the column headed Importe; a first total in column 1 puts the caption right.
  g.gCamposSum.clear();
  g.gPintarFila = true;
  g.Setsql(QStringLiteral("SELECT IMPORTE, CLIENTE FROM T_VENTAS"));
  g.ProcesaFiltros();
  EXPECT_EQ(m.TextMatrix(11, 1), Prueba::Mostrado("577.50"));
  EXPECT_EQ(m.TextMatrix(11, 2), "Total");
  EXPECT_EQ(Fondo(g, 11, 0), RGB(180, 230, 230));
}

TEST_F(Grilla, TotalesDeLaVista) {
  Sql(
      QStringLiteral("INSERT INTO T_VENTAS (ID, ZONA, IMPORTE, CODIGO) VALUES "
                     "(1, 'NORTE', 1, 'x'), (2, 'NORTE', 2, NULL), (3, 'SUR', 4, 'y'), (4, 'NORTE', 8, 'z')"));
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT ZONA, IMPORTE, CODIGO FROM T_VENTAS ORDER BY ID"));
  g.gTotalFinal = true;
  g.Estado.CampoGrupoVista = QStringLiteral("ZONA");
  g.Estado.TotalesVista = {{QStringLiteral("IMPORTE"), false}, {QStringLiteral("CODIGO"), true}};
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  ASSERT_EQ(m.Rows(), 1 + 4 + 3 + 1);
  EXPECT_EQ(m.TextMatrix(5, 1), "TOTAL ZONA: NORTE");
  EXPECT_EQ(m.TextMatrix(5, 2), Prueba::Mostrado("3.00"));
  EXPECT_EQ(m.TextMatrix(5, 3), "2");
  EXPECT_EQ(m.TextMatrix(6, 1), "TOTAL ZONA: SUR");
  EXPECT_EQ(m.TextMatrix(7, 1), "TOTAL ZONA: NORTE");
  EXPECT_EQ(m.TextMatrix(8, 1), "TOTAL GENERAL");
  EXPECT_EQ(m.TextMatrix(8, 2), Prueba::Mostrado("15.00"));
  EXPECT_EQ(m.TextMatrix(8, 3), "4");
  EXPECT_EQ(Fondo(g, 5, 0), RGB(0, 255, 255));
  EXPECT_EQ(Fondo(g, 8, 0), RGB(255, 255, 0));
}

// Amounts with three decimals and of a thousand and more: each cell shows its own value with the desktop's
// separators, and the footer and the subtotals add the values the cells keep, never their texts read back.
TEST_F(Grilla, ImportesConTresDecimalesYMilesEnCeldasYTotales) {
  Sql(
      QStringLiteral("INSERT INTO T_VENTAS (ID, ZONA, IMPORTE, CANTIDAD) VALUES "
                     "(1, 'A', 1.234, 1), (2, 'A', 0.125, 2), (3, 'B', 1003, 3), (4, 'B', 1500.125, 4)"));
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT ZONA, IMPORTE, CANTIDAD FROM T_VENTAS ORDER BY ID"));
  g.gTotalFinal = true;
  g.gCamposSum = QStringLiteral("IMPORTE");
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  ASSERT_EQ(m.Rows(), 6);
  const char* celdas[] = {"1.23", "0.12", "1,003.00", "1,500.12"};  // two decimals, halves to even
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(m.TextMatrix(r, 2), Prueba::Mostrado(celdas[r - 1])) << r;
  EXPECT_EQ(m.TextMatrix(5, 2), Prueba::Mostrado("2,504.48"));  // 2504.484
  EXPECT_EQ(m.ValorMatrix(5, 2).ToCurrency(), Currency::DesdeCrudo(25044840));

  g.gTotalFinal = false;
  g.gCampoAgrupar = QStringLiteral("ZONA");
  g.gCampoSubTotal = QStringLiteral("IMPORTE");
  g.ProcesaFiltros();
  ASSERT_EQ(g.FilasSubTotal, (std::vector<int>{3, 6}));
  EXPECT_EQ(m.TextMatrix(3, 2), Prueba::Mostrado("1.36"));      // 1.359
  EXPECT_EQ(m.TextMatrix(6, 2), Prueba::Mostrado("2,503.12"));  // 2503.125
  EXPECT_EQ(m.TextMatrix(4, 2), Prueba::Mostrado("1,003.00"));  // the rows keep their values when moved
  EXPECT_EQ(m.ValorMatrix(5, 2).ToCurrency(), Currency::DesdeCrudo(15001250));
}

TEST_F(Grilla, ImagenesDeLaGrilla) {
  CargaVentas(30);
  // The demo company's unpaid documents, as the data sheet lists them.
  QzDbGridCFiltros& g =
      Abre(QStringLiteral("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, FECHA, VENCIMIENTO, "
                          "IMPORTE, SALDO FROM VE_CPTES_IMPAGOS_2026 ORDER BY VENCIMIENTO"));
  g.gTotalFinal = true;
  g.gCamposSum = QStringLiteral("IMPORTE,SALDO");
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  ASSERT_GT(m.Rows(), 3);
  const QString plana = Prueba::Captura(*f, QStringLiteral("grilla_plana"));
  EXPECT_FALSE(QImage(plana).isNull());

  g.pCheckList = true;
  g.gTotalFinal = false;
  g.Setsql(QStringLiteral("SELECT CODIGO, CLIENTE, FECHA, IMPORTE FROM T_VENTAS ORDER BY ID"));
  g.ProcesaFiltros();
  Prueba::ClickCelda(m, 2, 0);
  Prueba::ClickCelda(m, 4, 0);
  Prueba::ClickCelda(m, 5, 0);
  g.PintarFila(7);
  Prueba::ClickCelda(m, 9, 2);
  EXPECT_EQ(m.TextMatrix(4, 0), kTildada);
  const QString tildes = Prueba::Captura(*f, QStringLiteral("grilla_tildes"));
  EXPECT_FALSE(QImage(tildes).isNull());
}

}  // namespace
