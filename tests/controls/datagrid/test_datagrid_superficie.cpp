// The control's surface on a host: saved design properties, property writes, the action list, the
// keyboard preview, the icon set and frames of the workstation's style, icon visibility, the icon
// commands and hover frames, and image scaling.
#include "grilla_prueba.h"

#include "platform/ini/ini.h"
#include "platform/kolmvek2/archivoini.h"
#include "platform/kolmvek2/sesion.h"

#include <QImage>

namespace {

using Superficie = GrillaPrueba;

// Runs the two default sets against each other. UserControl_InitProperties fills a new control and
// UserControl_WriteProperties leaves Find, Order and both alignments out of the bag, while SQL is
// written even when empty. The values a new control starts with are not the ones assumed when a
// saved design lacks them: page size is 4000 against 5, and AnchoColFijo is False against True.
// Changing either set alters a different group of designs.
TEST_F(Superficie, UnControlNuevoSeGuardaSinLosValoresPorDefectoYSeLeeConLosDeLectura) {
  QzDbGridCFiltros& g = Abre(QString());
  g.UserControl_InitProperties();
  PropertyBag bolsa;
  g.UserControl_WriteProperties(bolsa);
  for (const char* fuera : {"Find", "Order", "AlignCommandBar", "AlignFilterBar"})
    EXPECT_FALSE(bolsa.Existe(QString::fromUtf8(fuera))) << fuera;
  EXPECT_EQ(bolsa.ReadProperty("PrimaryKey"), "ID");
  EXPECT_EQ(bolsa.ReadProperty("PageSize"), "4000");
  EXPECT_EQ(bolsa.ReadProperty("AnchoColFijo"), "False");
  EXPECT_EQ(bolsa.ReadProperty("FormatDate"), "103");
  EXPECT_EQ(bolsa.ReadProperty("NuevoVisible"), "False");
  EXPECT_TRUE(bolsa.Existe("SQL"));

  // A design saved without the values reads the read defaults: 5 rows a page, fixed widths, icons shown.
  f->Destruye();
  f = std::make_unique<FrmHostGrilla>(
      std::vector<PropiedadDiseno>{{"OcultarOrdenar", "True"}, {"AccionVisible", "False"}, {"Find", "1"}});
  f->Show();
  // g referred to the grid of the host that was just replaced, so from here on only h may be used.
  QzDbGridCFiltros& h = *f->Grilla;
  EXPECT_EQ(h.PageSize(), 5);
  EXPECT_TRUE(h.AnchoColFijo());
  EXPECT_TRUE(h.OcultarOrdenar());
  EXPECT_TRUE(h.Banderas().Nuevo);
  EXPECT_FALSE(h.Banderas().Accion);
  // Reading the saved design only stores the flag; reading the property applies it.
  EXPECT_TRUE(h.cmbAccion().Visible());
  EXPECT_FALSE(h.AccionVisible().ToBool());
  EXPECT_FALSE(h.cmbAccion().Visible());
  EXPECT_FALSE(h.LblAccion().Visible());
  EXPECT_EQ(h.Find(), 1);
  // The "? " prefix marks the active search scope. Button and entry indexes start at 1, so Find =
  // 1 marks entry (1, 1) and leaves entry (1, 2) plain.
  EXPECT_EQ(h.Toolbar1().ButtonMenu(1, 1), "? Buscar en Página Actual");
  EXPECT_EQ(h.Toolbar1().ButtonMenu(1, 2), "Buscar en todas las Páginas");
}

TEST_F(Superficie, EscriturasDePropiedades) {
  QzDbGridCFiltros& g = Abre(QString());
  QStringList avisos;
  g.PropertyChanged = [&](const QString& p) { avisos << p; };
  g.Setsql(QStringLiteral("SELECT * FROM T_VENTAS"));
  // Setsql appends a space to the query, and the same padded text ends up in Estado.ConsultaHost.
  EXPECT_EQ(g.sql(), "SELECT * FROM T_VENTAS ");
  EXPECT_EQ(g.Estado.ConsultaHost, "SELECT * FROM T_VENTAS ");
  g.SetFind(2);
  EXPECT_EQ(g.Toolbar1().ButtonMenu(1, 2), "? Buscar en todas las Páginas");
  EXPECT_EQ(g.Toolbar1().ButtonMenu(1, 1), "Buscar en Página Actual");
  // A scope that does not exist is refused and changes nothing.
  EXPECT_EQ(Prueba::NumeroDeError([&] { g.SetFind(3); }), ErrValorPropiedad);
  EXPECT_EQ(g.Find(), 2);
  g.SetOrder(2);
  EXPECT_EQ(g.Toolbar2().ButtonMenu(1, 2), "? Ordenamiento Múltiple");
  // With the main connection open, the connection text opens nothing and is not kept.
  g.pConnString = QStringLiteral("otra");
  g.SetConString(QStringLiteral("sqlite:/no/existe"));
  EXPECT_TRUE(DBPrincipal().gOpenFlag);
  EXPECT_EQ(g.ConString(), "otra");
  // Four notifications for five writes: the refused SetFind(3) raises none, while SetConString
  // notifies even though its text was not kept.
  EXPECT_EQ(avisos, (QStringList{"sql", "Find", "Order", "ConString"}));
}

TEST_F(Superficie, ListaDeAcciones) {
  QzDbGridCFiltros& g = Abre(QString());
  QStringList recibidas;
  // The handler receives the text by reference and overwrites it. The checks below show that the
  // overwritten text does not get into the list: the entries stay as loaded and entry 0 still
  // reads as empty.
  g.cmbAccionClick = [&](QString& t) {
    recibidas << t;
    t = QStringLiteral("cambiado");
  };
  struct Caso {
    QString personalizadas;
    bool cliente, proveedor;
    QStringList entradas;
  };
  // Custom actions win over the Cliente and Proveedor flags. They are split at "|", trimmed, and
  // blank pieces are dropped, so " Uno | |  |Dos" gives Uno and Dos. With both flags set the
  // client's list is used, and with neither only the blank first entry remains.
  const std::vector<Caso> casos = {
      {QStringLiteral(" Uno | |  |Dos"), true, false, {"", "Uno", "Dos"}},
      {QString(), true, true, {"", "Ver Mapa", "Aumentar Valores de Facturacion automatica", "Lugar De Entrega"}},
      {QString(),
       false,
       true,
       {"", "Asignar Retencion Ganancias", "Asignar Retencion Ingresos Brutos", "Asignar Retencion Ingresos SUSS",
        "Asignar Motivo De Compra", "Asignar Categoria", "Asignar Clasificacion", "Asignar Imputacion"}},
      {QString(), false, false, {""}},
  };
  for (const Caso& c : casos) {
    g.AccionesPersonalizadas = c.personalizadas;
    g.Cliente = c.cliente;
    g.Proveedor = c.proveedor;
    // The handler stays attached through all the cases, so the list is emptied for the check to
    // count just this load: one click event, with empty text.
    recibidas.clear();
    g.CargarCombo();
    QStringList hay;
    for (int i = 0; i < g.cmbAccion().ListCount(); ++i) hay << g.cmbAccion().List(i);
    EXPECT_EQ(hay, c.entradas);
    EXPECT_EQ(recibidas, QStringList{QString()});
  }
  EXPECT_EQ(g.txtBuscar().Text(), "Ingrese el texto a buscar...");
  g.cmbAccion().SetListIndex(0);
  EXPECT_EQ(g.cmbAccion().Text(), "");
}

TEST_F(Superficie, ElControlVeLasTeclasAntes) {
  QzDbGridCFiltros& g = Abre(QString());
  QList<int> teclas;
  g.txtBuscar().KeyDown = [&](int& k, int) { teclas << k; };
  g.txtBuscar().SetFocus();
  // Keys are sent to the host form while the search box has the focus, so the control's preview
  // gets its turn before the box's own KeyDown.
  Prueba::Pulsa(*f, vbKeyF9);
  Prueba::Pulsa(*f, vbKeyF3);
  Prueba::Pulsa(*f, vbKeyA);
  // F9 and F3 reach the box only as key code 0.
  EXPECT_EQ(teclas, (QList<int>{0, 0, vbKeyA}));
  // The filter panel is shown first so that the check after Escape proves the key closed it.
  g.frmFiltro().SetVisible(true);
  Prueba::Pulsa(*f, vbKeyEscape);
  EXPECT_FALSE(g.frmFiltro().Visible());
}

TEST_F(Superficie, IconosDelEstiloDelPuesto) {
  // The two identities differ on purpose: the settings section written below starts with PC7, so
  // the style has to be looked up by the second one and not by PC1.
  KolmVek2::Sesion::Instancia().FijaIdentidades(QStringLiteral("PC1"), QStringLiteral("pc7"));
  QDir().mkpath(carpeta + QStringLiteral("/iconos"));
  QImage azul(10, 10, QImage::Format_RGB32);
  azul.fill(Qt::blue);
  // The format is given explicitly because Qt does not write GIF. The file has PNG content under a
  // .GIF name, so the loader must recognise the picture by its content. The name is the icon's
  // name followed by the set letter.
  ASSERT_TRUE(azul.save(carpeta + QStringLiteral("/iconos/NuevoM.GIF"), "PNG"));
  struct Caso {
    const char* estilo;
    QString letra;
    int marco;
  };
  // Style 2 selects set M with grey frames and style 1 set N with button-face frames. An unknown
  // number (7) or a text that is no number (x) gives no letter and keeps the grey frames.
  const std::vector<Caso> casos = {{"2", "M", RGB(200, 200, 200)},
                                   {"1", "N", int(vbButtonFace)},
                                   {"7", "", RGB(200, 200, 200)},
                                   {"x", "", RGB(200, 200, 200)}};
  QzDbGridCFiltros& g = Abre(QString());
  g.CarpetaIconos = carpeta + QStringLiteral("/iconos");
  for (const Caso& c : casos) {
    ASSERT_TRUE(KolmVek2::ArchivoIni::Instancia().Escribir(QStringLiteral("hd627mw.ini"), "PC7_EMPRESAStyles", "Styles",
                                                           QString::fromUtf8(c.estilo)));
    // The settings are read again on each call, which lets one control go through all the styles
    // without being rebuilt.
    g.BuscarImagen();
    EXPECT_EQ(g.LetraIconos(), c.letra) << c.estilo;
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(g.Shape2(i).FillColor(), c.marco) << c.estilo << " " << i;
      EXPECT_EQ(g.Shape2(i).BorderWidth(), 3);
      EXPECT_EQ(g.Shape2(i).ShapeKind(), 4);
    }
  }
  // Only the set M has a file here: every other icon keeps its designed picture.
  ASSERT_TRUE(KolmVek2::ArchivoIni::Instancia().Escribir("hd627mw.ini", "PC7_EMPRESAStyles", "Styles", "2"));
  g.BuscarImagen();
  EXPECT_EQ(g.Image1(0).PictureValue().Imagen.pixelColor(5, 5), QColor(Qt::blue));
  EXPECT_FALSE(g.Image1(1).PictureValue().Vacia());
  // The session is a single shared instance, so the identities are cleared to keep them from
  // reaching later tests in the same process.
  KolmVek2::Sesion::Instancia().FijaIdentidades(QString(), QString());
}

TEST_F(Superficie, VisibilidadDeIconosYMarcosAlPasarElRaton) {
  QzDbGridCFiltros& g = Abre(QString());
  // Taken before anything is hidden, as the reference for the check that the remaining icons do
  // not move.
  const double lugar = g.Image1(1).Left();
  g.SetNuevoVisible(Variant(false));
  EXPECT_FALSE(g.Image1(0).Visible());
  EXPECT_FALSE(g.Shape2(0).Visible());
  EXPECT_TRUE(g.Image1(8).Visible());
  EXPECT_DOUBLE_EQ(g.Image1(1).Left(), lugar);  // the others keep their places
  g.SetAccionVisible(Variant(false));
  EXPECT_FALSE(g.cmbAccion().Visible());

  g.BuscarImagen();  // no settings file: style 4, set "I"
  ASSERT_EQ(g.LetraIconos(), "I");
  // Hovering lights only its own frame: frame 6 takes the button colour while its neighbour 7
  // stays grey.
  g.ImagenMouse(6);
  EXPECT_EQ(g.Shape2(6).FillColor(), int(vbButtonFace));
  EXPECT_EQ(g.Shape2(7).FillColor(), RGB(200, 200, 200));
  // Leaving the icons for the grid paints the last hovered frame light grey.
  QMouseEvent mueve(QEvent::MouseMove, QPointF(310, 110), QPointF(310, 110), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  // sendEvent delivers the move before it returns, so the frame can be checked on the next line
  // without running the event loop.
  QCoreApplication::sendEvent(g.MSFlexGrid1().Widget(), &mueve);
  EXPECT_EQ(g.Shape2(6).FillColor(), RGB(200, 200, 200));
}

TEST_F(Superficie, ComandosDeLosIconos) {
  CargaVentas(3);
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT CODIGO, IMPORTE FROM T_VENTAS"));
  g.ProcesaFiltros();
  QStringList alHost;
  int ajustes = 0;
  g.ImagenClick = [&](const QString& t) { alHost << t; };
  g.AjustarColumnas = [&] { ++ajustes; };
  int mapas = 0;
  g.ExportarMapa = [&](QzDbGridCFiltros&) {
    ++mapas;
    EXPECT_TRUE(alHost.isEmpty() || alHost.last() != "Mapa");  // the program first, the host after
  };
  int cargas = 0;
  // Counts page loads, which is how the refresh icon is observed, since it sends no text through
  // ImagenClick.
  g.CargarPagina = [&](int&) { ++cargas; };
  g.frmFiltro().SetVisible(true);
  g.frmEditar().SetVisible(true);
  for (int i : {0, 1, 2, 4, 6, 7, 11, 10}) {
    // Each icon is shown before its click, so the sequence does not depend on which icons are
    // visible by default.
    g.Image1(i).SetVisible(true);
    g.Image1(i).Click();
  }
  EXPECT_EQ(alHost, (QStringList{"Nuevo", "Editar", "Borrar", "Salir", "Mapa"}));
  EXPECT_EQ(ajustes, 1);
  EXPECT_EQ(mapas, 1);
  EXPECT_EQ(cargas, 1);  // the refresh reloaded the page
  EXPECT_FALSE(g.frmEditar().Visible());
  EXPECT_TRUE(g.frmFiltro().Visible());
  // Clicked apart from the loop, because the check just above needs the filter panel still open
  // after the other eight icons.
  g.Image1(5).Click();
  EXPECT_FALSE(g.frmFiltro().Visible());
  // The view-configuration icon is disabled for users who are not administrators.
  EXPECT_FALSE(g.Image1(9).Enabled());
  EXPECT_EQ(g.Image1(9).ToolTipText(), "Disponible solo para administradores");
  // Calls the handler directly, going round the disabled state of the icon. The command has to be
  // refused there as well, so the host's list stays at five entries.
  g.Image1_Click(9);
  EXPECT_EQ(alHost.size(), 5);
  // The legacy strip's commands reach the host only as the column-fit event.
  g.Toolbar1_ButtonClick(QStringLiteral("ajustacol"));
  g.Toolbar1_ButtonClick(QStringLiteral("ViSTAPREVIA"));
  EXPECT_EQ(ajustes, 2);
  EXPECT_EQ(alHost.size(), 5);
}

TEST_F(Superficie, ImagenEscaladaYCentradaEnUnCuadro) {
  QzDbGridCFiltros& g = Abre(QString());
  PictureBox& caja = g.SkinFramework1();
  // Without a border the whole 1500 x 1500 twips, 100 x 100 pixels at 15 twips each, is drawing
  // area, which the expected rectangles rely on.
  caja.SetBorderStyle(0);
  caja.Move(0, 0, 1500, 1500);
  struct Caso {
    int anchoPx, altoPx;
    QRect esperado;  // pixels painted, in the 100 x 100 box
  };
  // 2000 x 1000 twips into 1500 x 1500: brought to the box's width, centred vertically.
  const std::vector<Caso> casos = {
      {200, 100, QRect(0, 25, 100, 50)}, {40, 20, QRect(30, 40, 40, 20)}, {100, 300, QRect(33, 0, 34, 100)}};
  // Large pictures shrink in proportion and small ones are not enlarged. 200 x 100 is halved to
  // 100 x 50 and starts at (100 - 50) / 2 = 25 from the top; 40 x 20 keeps its size at 30, 40; 100
  // x 300 is limited by its height and becomes about 33 x 100.
  for (const Caso& c : casos) {
    QImage img(c.anchoPx, c.altoPx, QImage::Format_RGB32);
    img.fill(Qt::red);
    Picture p{img};
    g.Escalar_Imagen(p, caja);
    const QImage dibujo = caja.Imagen();
    // Starts as a null rectangle, and each pure red pixel is united into it, so it ends as the
    // bounding box of what was painted. The one-pixel tolerance below takes up rounding, such as a
    // width of 33.3.
    QRect pintado;
    for (int y = 0; y < dibujo.height(); ++y)
      for (int x = 0; x < dibujo.width(); ++x)
        if (dibujo.pixelColor(x, y) == QColor(Qt::red)) pintado |= QRect(x, y, 1, 1);
    EXPECT_NEAR(pintado.left(), c.esperado.left(), 1) << c.anchoPx << "x" << c.altoPx;
    EXPECT_NEAR(pintado.top(), c.esperado.top(), 1);
    EXPECT_NEAR(pintado.width(), c.esperado.width(), 1);
    EXPECT_NEAR(pintado.height(), c.esperado.height(), 1);
  }
}

}  // namespace

namespace {

TEST_F(Superficie, DisposicionAlCambiarDeTamanio) {
  QzDbGridCFiltros& g = Abre(QString());
  struct Caso {
    long comandos, filtros;
    double alto, topGrilla;
  };
  // Both cases follow the same sums: the grid is 100 narrower than the control, and its height is
  // the control's minus 1600 and the status bar. Only the command bar's placement and the
  // control's height differ between them, and the grid starts at 720 or at 600.
  for (const Caso& c : {Caso{2, 1, 7000, 720}, Caso{1, 1, 7200, 600}}) {
    g.SetAlignCommandBar(c.comandos);
    g.SetAlignFilterBar(c.filtros);
    g.Move(0, 0, 15000, c.alto);
    MSHFlexGrid& m = g.MSFlexGrid1();
    EXPECT_DOUBLE_EQ(m.Width(), 14900);
    EXPECT_DOUBLE_EQ(m.Height(), c.alto - 1600 - g.StatusBar1().Height());
    EXPECT_DOUBLE_EQ(m.Top(), c.topGrilla);
    EXPECT_DOUBLE_EQ(g.FrmComandos().Top(), m.Top() + m.Height() + 100);
    EXPECT_DOUBLE_EQ(g.FrmFiltros1().Width(), 14900);
  }
  // Placements outside 0 to 4 leave the grid as it was; the pager strip still follows it.
  const double alto = g.MSFlexGrid1().Height();
  g.SetAlignCommandBar(5);
  g.SetAlignFilterBar(-1);
  // A new size forces another layout pass. With a valid placement the grid would take its height
  // from 8000, so an unchanged height shows that the pass skipped it.
  g.Move(0, 0, 16000, 8000);
  EXPECT_DOUBLE_EQ(g.MSFlexGrid1().Height(), alto);
  EXPECT_DOUBLE_EQ(g.FrmComandos().Top(), g.MSFlexGrid1().Top() + alto + 100);
}

TEST_F(Superficie, ElEditorSqlColoreaLaConsulta) {
  QzDbGridCFiltros& g = Abre(QString());
  EditorSql& e = g.TxtConsulta();
  EXPECT_EQ(e.Font().Name, "Courier New");
  EXPECT_DOUBLE_EQ(e.Font().Size, 10);
  // The doubled quote must stay inside one literal instead of ending it, and the digit in t1 must
  // not count as a number. Keywords are recognised in either case.
  const QString linea = QStringLiteral("select 'O''Hara', 12 FROM t1 -- nota");
  std::vector<std::tuple<QString, int>> hay;
  // Each span holds a start and a length, which are turned back into text here. Plain text such as
  // the comma or t1 yields no span, so the expected list holds only the coloured parts.
  for (const auto& t : e.Tramos(linea)) hay.emplace_back(linea.mid(t.Inicio, t.Largo), t.Color);
  const auto c = e.ColoresSql();
  EXPECT_EQ(hay, (std::vector<std::tuple<QString, int>>{{"select", c.PalabraClave},
                                                        {"'O''Hara'", c.Texto},
                                                        {"12", c.Numero},
                                                        {"FROM", c.PalabraClave},
                                                        {"-- nota", c.Comentario}}));
  g.frmFiltro().SetVisible(true);
  e.SetText(
      QStringLiteral("SELECT CUENTA, TC, IMPORTE\nFROM VE_CPTES_IMPAGOS_2026\nWHERE TC = 'FC' -- facturas\n"
                     "ORDER BY VENCIMIENTO"));
  Prueba::Captura(*f, QStringLiteral("grilla_editor_sql"));
  int cambios = 0;
  // Attached after the sample query was set, so that change is not counted.
  e.Change = [&] { ++cambios; };
  e.SetText(QStringLiteral("SELECT 1"));
  e.SetText(QStringLiteral("SELECT 1"));
  // Setting the same text a second time raises no Change.
  EXPECT_EQ(cambios, 1);
}

TEST_F(Superficie, AspectoDeLaCeldaActual) {
  CargaVentas(4);
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT CODIGO, CLIENTE, IMPORTE FROM T_VENTAS"));
  g.pPintaFilaSel = true;
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  auto celda = [&](int r, int c) {
    std::pair<int, bool> x;
    // Reads the cell's colour and weight through FormatoCelda instead of moving the current cell
    // from the test. These reads raise none of the events recorded below, as the final list of
    // exactly two moves shows.
    g.FormatoCelda(r, c, [&](MSFlexGrid& k) { x = {k.CellBackColor(), k.CellFontBold()}; });
    return x;
  };
  // The handlers are attached after ProcesaFiltros, so cell changes made while loading stay out of
  // the list.
  QStringList eventos;
  g.MSFlexGridLeaveCell = [&] { eventos << QStringLiteral("Leave"); };
  g.MsFlexGridEnterCell = [&] { eventos << QStringLiteral("Enter"); };
  g.MSFlexGridRowColChange = [&] { eventos << QStringLiteral("RowCol"); };
  Prueba::ClickCelda(m, 2, 2);
  EXPECT_EQ(celda(2, 2), std::make_pair(RGB(0, 255, 255), true));
  Prueba::Pulsa(*f, vbKeyDown);
  // The cell that was left must get its white background and normal weight back, otherwise
  // highlights would pile up as the user moves.
  EXPECT_EQ(celda(2, 2), std::make_pair(int(vbWhite), false));
  EXPECT_EQ(celda(3, 2), std::make_pair(RGB(0, 255, 255), true));
  // Each move, by mouse or by key, raises leave, enter and row/column change in that order.
  EXPECT_EQ(eventos, (QStringList{"Leave", "Enter", "RowCol", "Leave", "Enter", "RowCol"}));
}

}  // namespace

namespace {

// The pager strip of a grid filling its host, as the data sheet and the lookups show it: the page it is on and of
// how many whole, on the first page and on the last of a table of hundreds; every other text of the control whole.
TEST_F(Superficie, ElPaginadorSeLeeEntero) {
  CargaVentas(601);
  // One row per page turns 601 rows into 601 pages, so the last page's caption has three digits on
  // both sides, the longest text this table can give the pager.
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT * FROM T_VENTAS"), 1);
  g.ProcesaFiltros();
  ASSERT_EQ(g.UltimaPagina(), 601);
  EXPECT_EQ(g.lblPaginas().Caption(), QStringLiteral("Página 1 de 601"));
  // The helper returns a list of the texts that do not fit, so an empty list means everything is
  // shown whole.
  EXPECT_EQ(Prueba::NoCabeEnSusTamanos(*f), QStringList());
  Prueba::Click(g.cmdUltimo());
  EXPECT_EQ(g.lblPaginas().Caption(), QStringLiteral("Página 601 de 601"));
  EXPECT_EQ(Prueba::NoCabe(*f), QStringList());
  Prueba::Captura(*f, QStringLiteral("datagrid_paginador"));
}

}  // namespace
