// The list and tree lookup dialogs driven as an operator would, with real keys and clicks on the demo
// company: the chosen row's values reach the caller; search, F5 narrowing, sorting (dates as dates), ticks,
// Marcar, quantities, Nuevo, the stock-shortage report and Cancel; a picture of each dialog.
#include "base_consultas.h"

#include "data/db_dll.h"
#include "lookup/consultadefinicion.h"
#include "lookup/def_qconsulta.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "lookup/lib_frmcons3tree.h"
#include "lookup/subconsultalike.h"
#include "lookup/anchosconsulta.h"
#include "platform/forms/entorno.h"
#include "platform/ini/ini.h"
#include "platform/kolmvek2/sesion.h"
#include "session/sesion.h"
#include "support/letra_escritorio.h"
#include "support_forms/forms_test.h"
#include "support/montos_test.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <QTreeWidget>

namespace {

using Prueba::GuionesModales;

// Fixture for driving the modal lookups. A test hands GuionesModales a script under the dialog's
// class name and then starts the search, which runs that script while the dialog is open and comes
// back once the script has closed it. So the script must be registered first, and Ejecutados()
// afterwards proves that it ran. The helpers below read and click the list with 1-based rows and
// columns, as ListView numbers them.
class Dialogos : public BaseConsultas {
protected:
  void SetUp() override {
    BaseConsultas::SetUp();
    PreparaConsultasSesion();  // the built-in definitions, as the session start writes them
  }
  // Column 1 is the item's own text and column n is SubItems(n - 1), so Filas(d, 3) collects
  // SubItems(2) from top to bottom, as the list is sorted at that moment.
  static QStringList Filas(Lib_FrmCons3& d, int columna = 1) {
    QStringList r;
    for (int i = 1; i <= d.ListView1->ListItemsCount(); ++i) {
      ListItem& li = d.ListView1->ListItems(i);
      r << (columna == 1 ? li.Text() : li.SubItems(columna - 1));
    }
    return r;
  }
  // A list without a selection gives a text that equals no demo row, so the comparison fails with
  // a readable message instead of following a null pointer.
  static QString Elegida(Lib_FrmCons3& d) {
    ListItem* li = d.ListView1->SelectedItem();
    return li ? li->Text() : QStringLiteral("<ninguna>");
  }
  // Qt numbers header sections from 0: column 3 is section 2. The click lands on the middle of the
  // section, away from the edges where a drag resizes columns, and its x comes from the viewport
  // position, which already takes scrolling into account.
  static void ClickColumna(ListView& lv, int columna) {
    QHeaderView* h = lv.Vista()->header();
    const int s = columna - 1;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(h->sectionViewportPosition(s) + h->sectionSize(s) / 2, h->height() / 2));
    QCoreApplication::processEvents();
  }
  static void Foco(Control& c) {
    Prueba::Click(c);
    QCoreApplication::processEvents();
  }
};

TEST_F(Dialogos, ListaDevuelveLaFilaElegidaYSusColumnas) {
  Lib_ClsCons3& c = ConsultaGlobal();
  c.CampoDevuelto = QStringLiteral("CODIGO");
  // This copies the handle, not the list: the appends below land in the driver's own collection.
  // After the search the driver's handle still equals this one and the collection is empty, so a
  // caller must not expect its requested names to survive the call.
  ColeccionCampos pedidas = c.CmpsDevueltos;
  pedidas->append(QStringLiteral("RAZON_SOCIAL"));
  pedidas->append(QStringLiteral("CONTACTO"));
  GuionesModales g;
  QString captura;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    EXPECT_EQ(d.Caption(), QStringLiteral("Consulta..."));
    // The customers' definition, active ones only, in the query's order.
    EXPECT_EQ(Filas(d), (QStringList{"Agropecuaria Los Álamos S.A.", "Distribuidora Norte S.A.",
                                     "Ferretería El Tornillo S.R.L.", "Panadería La Espiga", "Pérez, Juan Carlos"}));
    // A failed ASSERT_ inside a script returns from the lambda alone; the test body goes on, so
    // the checks after the search still run.
    ASSERT_EQ(d.ListView1->ColumnHeadersCount(), 3);
    EXPECT_EQ(d.ListView1->ColumnHeaders(2).Text, QStringLiteral("CODIGO"));
    EXPECT_EQ(d.CmbSearch.Count(), 3);
    EXPECT_EQ(d.CmbSearch(1).DataField(), QStringLiteral("CODIGO"));
    EXPECT_EQ(d.TablaConsulta(), QStringLiteral("VT_CLIENTES"));
    // Typing in the first search box positions the list, letter case ignored.
    Prueba::Escribe(d, QStringLiteral("PAN"));
    EXPECT_EQ(Elegida(d), QStringLiteral("Panadería La Espiga"));
    EXPECT_EQ(d.CmbSearch(0).BackColor(), vbCyan);
    // A text that matches nothing leaves the row where it was.
    Prueba::Escribe(d, QStringLiteral("zz"));
    EXPECT_EQ(Elegida(d), QStringLiteral("Panadería La Espiga"));
    // The code box searches the second column.
    Foco(d.CmbSearch(1));
    Prueba::Escribe(d, QStringLiteral("cl0002"));
    EXPECT_EQ(Elegida(d), QStringLiteral("Distribuidora Norte S.A."));
    captura = Prueba::Captura(d, QStringLiteral("consulta_lista"));
    Prueba::Pulsa(d, vbKeyReturn);
  });
  c.ConsultaSearch(QStringLiteral("VT_CLIENTES"), pedidas);
  EXPECT_EQ(g.Ejecutados(), 1);
  // CampoDevuelto names the column whose value goes to ValorDevuelto. The requested names fill
  // Valores in the order they were appended, so index 0 is the company name and index 1 the
  // contact.
  EXPECT_EQ(c.ValorDevuelto.ToString(), QStringLiteral("CL0002"));
  ASSERT_TRUE(c.Valores);
  EXPECT_EQ(c.Valores->size(), 2);
  EXPECT_EQ(c.Valores->value(0).ToString(), QStringLiteral("Distribuidora Norte S.A."));
  EXPECT_EQ(c.Valores->value(1).ToString(), QStringLiteral("Silvia Ruiz"));
  // The call leaves the driver ready for the next lookup.
  EXPECT_TRUE(c.CampoDevuelto.isEmpty());
  EXPECT_FALSE(c.Checks);
  EXPECT_TRUE(c.CmpsDevueltos->isEmpty());
  EXPECT_EQ(c.CmpsDevueltos, pedidas);
  const QImage img(captura);
  ASSERT_FALSE(img.isNull()) << captura.toStdString();
  EXPECT_GT(img.width(), 300);
}

TEST_F(Dialogos, DobleClickEligeYCancelarNoDevuelveNada) {
  Lib_ClsCons3& c = ConsultaGlobal();
  GuionesModales g;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    Prueba::ClickItem(*d.ListView1, 3);
    // The rectangle is asked for at the moment of the click, and its centre is sent to the
    // viewport, the widget that receives the list's mouse events. Row 3 is "Ferretería El Tornillo
    // S.R.L.", whose code is CL0001.
    QTest::mouseDClick(d.ListView1->Vista()->viewport(), Qt::LeftButton, Qt::NoModifier,
                       d.ListView1->RectanguloItem(3).center());
    QCoreApplication::processEvents();
  });
  c.CampoDevuelto = QStringLiteral("CODIGO");
  c.ConsultaSearch(QStringLiteral("VT_CLIENTES"));
  EXPECT_EQ(c.ValorDevuelto.ToString(), QStringLiteral("CL0001"));

  // Esc, and the window's close box as well, cancel: the caller finds nothing chosen.
  const std::vector<std::function<void(Lib_FrmCons3&)>> cancelaciones = {
      [](Lib_FrmCons3& d) { Prueba::Pulsa(d, vbKeyEscape); }, [](Lib_FrmCons3& d) { Prueba::CierraVentana(d); }};
  // The script is registered anew on each pass and captures cancela by reference, which holds
  // because the search ends within the pass. Row 2 is clicked first: an empty result then shows
  // that cancelling discards a selection, not merely that nothing was selected.
  for (const auto& cancela : cancelaciones) {
    g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
      auto& d = static_cast<Lib_FrmCons3&>(f);
      Prueba::ClickItem(*d.ListView1, 2);
      cancela(d);
    });
    c.CampoDevuelto = QStringLiteral("CODIGO");
    c.ConsultaSearch(QStringLiteral("VT_CLIENTES"));
    EXPECT_EQ(c.ValorDevuelto.ToString(), QString());
    EXPECT_FALSE(c.Valores);
  }
  EXPECT_EQ(g.Ejecutados(), 3);
}

TEST_F(Dialogos, TildesPorDefectoMarcarYVariasFilas) {
  Lib_ClsCons3& c = ConsultaGlobal();
  GuionesModales g;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    QStringList marcadas;
    // SubItems(1) is the code column. In list order the codes are CL0005, CL0002, CL0001, CL0004,
    // CL0003, so the preset ticks sit on rows 3 and 5 and the inverted ones on rows 1, 2 and 4.
    for (int i = 1; i <= d.ListView1->ListItemsCount(); ++i)
      if (d.ListView1->ListItems(i).Checked()) marcadas << d.ListView1->ListItems(i).SubItems(1);
    // Whole values: "CL000" inside the list ticks nothing by itself.
    EXPECT_EQ(marcadas, (QStringList{"CL0001", "CL0003"}));
    Prueba::Click(*d.CmdTodos);  // Marcar inverts every tick
    marcadas.clear();
    for (int i = 1; i <= d.ListView1->ListItemsCount(); ++i)
      if (d.ListView1->ListItems(i).Checked()) marcadas << d.ListView1->ListItems(i).SubItems(1);
    EXPECT_EQ(marcadas, (QStringList{"CL0005", "CL0002", "CL0004"}));
    EXPECT_FALSE(QImage(Prueba::Captura(d, QStringLiteral("consulta_tildes"))).isNull());
    // Space on a row ticks it too.
    Prueba::ClickItem(*d.ListView1, 3);
    // Row 3 lost its tick in the inversion; the key gives it back, which makes four ticked rows
    // and leaves CL0003 out.
    Prueba::Pulsa(d, vbKeySpace);
    Prueba::Click(*d.CmdAceptar);
  });
  c.Checks = true;
  c.CampoDevuelto = QStringLiteral("CODIGO");
  // The seventh argument selects the list (false) or the tree (true). The eighth holds the values
  // to tick beforehand, separated by commas and compared with the returned column.
  c.ConsultaSearch(QStringLiteral("VT_CLIENTES"), {}, QString(), nullptr, nullptr, QString(), false,
                   QStringLiteral("CL0001,CL0003, CL000"));
  ASSERT_TRUE(c.Valores);
  QStringList v;
  for (const Variant& x : *c.Valores) v << x.ToString();
  // With Checks on, Valores carries the returned column of the ticked rows in list order: CL0001
  // was ticked last but comes third.
  EXPECT_EQ(v, (QStringList{"CL0005", "CL0002", "CL0001", "CL0004"}));
  EXPECT_FALSE(c.Checks);
}

TEST_F(Dialogos, F5AngostaLaConsultaYLosTextosEncuentranLoQueDicen) {
  // The second row is a decoy: it has a letter where the first has "_" and a digit where the first
  // has "%". Treating "_" as a wildcard in the "_hnos" search would return both rows. The doubled
  // apostrophe is SQL for a single one.
  Sql(
      QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA, DADA_DE_BAJA) VALUES "
                     "('CL0100', 'O''Brien 100% _Hnos', 'CL', 0), ('CL0101', 'O Brien 1000 aHnos', 'CL', 0)"));
  // The fixture has already prepared a driver under the old settings. It is released and prepared
  // again after the change, so that the dialog opens with "contains" searching.
  Ajuste(QStringLiteral("UsaConsultaLike"), QStringLiteral("SI"));
  LiberaConsultaGlobal();
  PreparaConsultasSesion();
  Lib_ClsCons3& c = ConsultaGlobal();
  GuionesModales g;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    EXPECT_EQ(Filas(d).size(), 7);
    // Traced into the statement checked below: the apostrophe is doubled to stay inside the SQL
    // literal, the blank becomes "%" so that the words may lie apart, and the typed "%" becomes
    // "[%]" so that it matches itself. The result is '%o''brien%100[%]%'.
    Prueba::Escribe(d, QStringLiteral("o'brien 100%"));
    Prueba::Pulsa(d, vbKeyF5);
    EXPECT_EQ(Filas(d), QStringList{"O'Brien 100% _Hnos"}) << d.sql.toStdString();
    EXPECT_TRUE(d.CmbSearch(0).Text().isEmpty());
    EXPECT_TRUE(d.sql.contains(QStringLiteral("RAZON_SOCIAL like '%o''brien%100[%]%'"))) << d.sql.toStdString();
    // The stored filter and the new condition both hold, each in its parentheses, before the ORDER BY.
    EXPECT_TRUE(d.sql.contains(QStringLiteral("WHERE (Dada_De_Baja = 0) AND ("), Qt::CaseInsensitive))
        << d.sql.toStdString();
    EXPECT_TRUE(d.sql.trimmed().endsWith(QStringLiteral("ORDER BY RAZON_SOCIAL"))) << d.sql.toStdString();
    // "_" is a letter to find, not any character.
    Prueba::Click(*d.CmdNueva);
    // CmdNueva drops the narrowing. Without it the next F5 would search within the single row
    // found so far.
    EXPECT_EQ(Filas(d).size(), 7);
    Prueba::Escribe(d, QStringLiteral("_hnos"));
    Prueba::Pulsa(d, vbKeyF5);
    EXPECT_EQ(Filas(d), QStringList{"O'Brien 100% _Hnos"});
    // A second F5 in another column narrows the last result further.
    Foco(d.CmbSearch(1));
    // CL0001 is the code of "Ferretería El Tornillo S.R.L.". It exists, yet it is not among the
    // rows left by "_hnos", so an empty list shows that the conditions add up.
    Prueba::Escribe(d, QStringLiteral("cl0001"));
    Prueba::Pulsa(d, vbKeyF5);
    EXPECT_TRUE(Filas(d).isEmpty());
    Prueba::Click(*d.CmdNueva);
    EXPECT_EQ(Filas(d).size(), 7);
    // Words are found in any order of gaps: "dist nor".
    Prueba::Escribe(d, QStringLiteral("dist nor"));
    Prueba::Pulsa(d, vbKeyF5);
    EXPECT_EQ(Filas(d), QStringList{"Distribuidora Norte S.A."});
    Prueba::Pulsa(d, vbKeyEscape);
  });
  c.ConsultaSearch(QStringLiteral("VT_CLIENTES"));
  EXPECT_EQ(g.Ejecutados(), 1);
  // Without the contains setting the text is searched from the start, "*" the wildcard.
  Ajuste(QStringLiteral("UsaConsultaLike"), QStringLiteral("NO"));
  LiberaConsultaGlobal();
  PreparaConsultasSesion();
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    // The typed "*" stands for a run of characters here, so the pattern fits "Distribuidora Norte
    // S.A."; "norte" by itself finds nothing because no customer name begins with it.
    Prueba::Escribe(d, QStringLiteral("dist*nor"));
    Prueba::Pulsa(d, vbKeyF5);
    EXPECT_EQ(Filas(d), QStringList{"Distribuidora Norte S.A."}) << d.sql.toStdString();
    Prueba::Click(*d.CmdNueva);
    Prueba::Escribe(d, QStringLiteral("norte"));
    Prueba::Pulsa(d, vbKeyF5);
    EXPECT_TRUE(Filas(d).isEmpty());
    Prueba::Pulsa(d, vbKeyEscape);
  });
  // Asked for again instead of reusing c, which was bound before LiberaConsultaGlobal() and may no
  // longer refer to the current driver.
  ConsultaGlobal().ConsultaSearch(QStringLiteral("VT_CLIENTES"));
}

TEST_F(Dialogos, OrdenPorColumnaYFechasComoFechas) {
  Lib_ClsCons3& c = ConsultaGlobal();
  GuionesModales g;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    ListView& lv = *d.ListView1;
    ASSERT_GE(lv.ListItemsCount(), 3);
    // The list sorts by itself (no ORDER BY in the query); each click flips the direction.
    ClickColumna(lv, 3);
    QStringList importes = Filas(d, 3);
    EXPECT_EQ(lv.SortKey(), 2);
    EXPECT_EQ(lv.SortOrder(), lvwDescending);
    ClickColumna(lv, 3);
    EXPECT_EQ(lv.SortOrder(), lvwAscending);
    QStringList otra = Filas(d, 3);
    // Reversing the ascending texts must give the descending ones. Rows with equal amounts may
    // change places without harm, since just this column is compared.
    std::reverse(otra.begin(), otra.end());
    EXPECT_EQ(otra, importes);
    // A date column is ordered by the database as dates, not as day-first texts.
    ClickColumna(lv, 2);
    const QStringList fechas = Filas(d, 2);
    QList<QDate> dias;
    for (const QString& t : fechas) dias << QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    for (const QDate& x : dias) EXPECT_TRUE(x.isValid()) << fechas.join(u',').toStdString();
    EXPECT_TRUE(std::is_sorted(dias.begin(), dias.end())) << fechas.join(u',').toStdString();
    // Guards the data: if text order and date order agreed, the check above would pass even for a
    // plain text sort. As texts, "02/01" of one year comes before "15/12" of the year before it.
    EXPECT_NE(fechas, [&] {
      QStringList s = fechas;
      s.sort();
      return s;
    }()) << "the demo dates must sort differently as texts";
    EXPECT_FALSE(d.sql.contains(QStringLiteral("order by"), Qt::CaseInsensitive));  // the query itself is kept
    Prueba::Pulsa(d, vbKeyEscape);
  });
  // A full statement without ORDER BY is passed instead of a table name; the definition of
  // VT_CLIENTES, for one, would bring an order of its own.
  c.ConsultaSearch(QStringLiteral("SELECT TC, FECHA, IMPORTE, NUMERO FROM VE_CPTES_IMPAGOS"));
  EXPECT_EQ(g.Ejecutados(), 1);
}

TEST_F(Dialogos, CantidadesConInsertSuprYMayusInsert) {
  Sql(
      QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO, PUNTOPEDIDO) VALUES "
                     "('A1', 'Tornillo 8 mm', 0, 5), ('A2', 'Tuerca 8 mm', 0, 0)"));
  Lib_ClsCons3& c = ConsultaGlobal();
  c.UsaCantidades = true;
  c.Checks = true;
  c.CampoDevuelto = QStringLiteral("IDARTICULO");
  GuionesModales g;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    const int k = d.IndiceColumna(Lib_FrmCons3::TituloCantidad());
    ASSERT_EQ(k, 3);
    Prueba::ClickItem(*d.ListView1, 1);
    // One Insert adds one unit and ticks the row, so two take it from 0 to 2. Delete takes one
    // away, and at 0 the tick goes too: the tick follows the quantity.
    Prueba::Pulsa(d, vbKeyInsert);
    Prueba::Pulsa(d, vbKeyInsert);
    ListItem& a1 = d.ListView1->ListItems(1);
    EXPECT_EQ(a1.SubItems(2), Prueba::Mostrado("2.0"));
    EXPECT_TRUE(a1.Checked());
    Prueba::Pulsa(d, vbKeyDelete);
    Prueba::Pulsa(d, vbKeyDelete);
    EXPECT_EQ(a1.SubItems(2), Prueba::Mostrado("0.00"));
    EXPECT_FALSE(a1.Checked());
    // The answer is queued before the key is pressed, because Shift+Insert opens an input box that
    // waits for it. "3,5", with a decimal comma, becomes the new quantity.
    op->Escribe(QStringLiteral("3,5"));
    Prueba::Pulsa(d, vbKeyInsert, vbShiftMask);
    EXPECT_EQ(a1.SubItems(2), Prueba::Mostrado("3.50"));
    EXPECT_TRUE(a1.Checked());
    Prueba::Click(*d.CmdAceptar);
  });
  c.ConsultaSearch(
      QStringLiteral("SELECT IDARTICULO, DESCRIPCION, 0 AS \"**Cantidad**\" FROM V_MA_ARTICULOS ORDER BY IDARTICULO"));
  ASSERT_TRUE(c.Valores);
  ASSERT_EQ(c.Valores->size(), 1);
  EXPECT_EQ(c.Valores->value(0).ToString(), QStringLiteral("A1"));
  EXPECT_TRUE(c.UsaCantidades);  // kept for the caller's next lookup
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("Ingrese la Cantidad del Articulo..."));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Carga de Datos"));
}

TEST_F(Dialogos, F12InformaElFaltanteDeStock) {
  // The code holds an apostrophe and the description an inch mark, so the stored report and the
  // question put to the operator both have to carry quotes through unchanged.
  Sql(QStringLiteral(
      "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO) VALUES ('A''7', 'Caño de 1/2\"', 0)"));
  Lib_ClsCons3& c = ConsultaGlobal();
  GuionesModales g;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    EXPECT_TRUE(d.EsArticulos());
    Prueba::ClickItem(*d.ListView1, 1);
    op->Responde(vbYes);
    Prueba::Pulsa(d, vbKeyF12);
    Prueba::Pulsa(d, vbKeyEscape);
  });
  c.ConsultaSearch(QStringLiteral("SELECT idarticulo, Descripcion FROM V_MA_ARTICULOS"));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto,
            QStringLiteral("Desea informar el articulo A'7 Caño de 1/2\"\r\ncomo un faltante de stock?"));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Atención!"));
  EXPECT_EQ(
      Valor(QStringLiteral("SELECT TRIM(IDARTICULO) || '|' || DESCRIPCION || '|' || USUARIO FROM V_MV_FALTANTES")),
      QStringLiteral("A'7|Caño de 1/2\"|CAJERO"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_FALTANTES WHERE FECHAHORA >= '2026-01-01'")),
            QStringLiteral("1"));
}

TEST_F(Dialogos, NuevoAbreElProgramaDeLaTabla) {
  // Has to precede RutaIniEstacion(), so that the program entry written below goes to an ini file
  // in the work folder. The dialog must find the same file, hence the variable is cleared after
  // the search and not before.
  qputenv("PERCIBOS_CONFIG_DIR", trabajo.toUtf8());
  ClaveEstacion() = QStringLiteral("PC1|OPERADOR");
  const QString guion = trabajo + QStringLiteral("/registra.sh");
  const QString salida = trabajo + QStringLiteral("/argumentos.txt");
  {
    // The block closes the file, which flushes the script to disk before the dialog can start it.
    QFile f(guion);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // arg() fills in "%1" and leaves "%s" alone. When run, the script writes its arguments to
    // salida, one to a line.
    f.write(QStringLiteral("printf '%s\\n' \"$@\" > '%1'\n").arg(salida).toUtf8());
  }
  // The key is "Programa_" plus the program's name, and VT_PROVEEDORES maps to
  // CLIENTESPROVEEDORES, as the cases below show. The value is a command line: the shell runs the
  // script, which therefore needs no execute permission.
  ASSERT_TRUE(Ini::Escribe(RutaIniEstacion(), ClaveEstacion(), QStringLiteral("Programa_CLIENTESPROVEEDORES"),
                           QStringLiteral("/bin/sh ") + guion));
  Lib_ClsCons3& c = ConsultaGlobal();
  GuionesModales g;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    Prueba::Click(*d.CmdNuevo);
    EXPECT_TRUE(d.Visible());  // the dialog stays open
    Prueba::Pulsa(d, vbKeyEscape);
  });
  c.ConsultaSearch(QStringLiteral("VT_PROVEEDORES"));
  qunsetenv("PERCIBOS_CONFIG_DIR");
  // Which program for which table.
  struct Caso {
    const char* tabla;
    const char* programa;
    const char* parametro;
  };
  // Customers and suppliers share one program and differ by the parameter, 1 or 0; the tables
  // opened through TABLAS pass their own name. The first case shows that a lower-case table name
  // is recognised too.
  for (const Caso& k :
       {Caso{"vt_clientes", "CLIENTESPROVEEDORES", "1"}, Caso{"VT_PROVEEDORES", "CLIENTESPROVEEDORES", "0"},
        Caso{"V_TA_RUBROS", "TABLAS", "V_TA_RUBROS"}, Caso{"V_TA_TECNICOS", "TECNICOS", ""},
        Caso{"V_TA_VENDEDORES", "VENDEDORES", ""}, Caso{"VT_MA_ARTICULOS", "ARTICULOS", ""},
        Caso{"MA_CUENTAS", "TABLAS", "MA_CUENTAS"}}) {
    const ProgramaMantenimiento p = ProgramaDeMantenimiento(QString::fromUtf8(k.tabla));
    EXPECT_EQ(p.Programa, QString::fromUtf8(k.programa)) << k.tabla;
    EXPECT_EQ(p.Parametro, QString::fromUtf8(k.parametro)) << k.tabla;
  }
  // The program runs in a process of its own, so its output is awaited up to a time limit. The
  // size is polled rather than the file's existence, because the shell creates the file empty
  // before printf fills it.
  ASSERT_TRUE(Prueba::EsperaHasta([&] { return QFile(salida).size() > 0; }, 30000));
  QFile f(salida);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("@ParametroAdicional=0"))) << salida.toStdString();
}

TEST_F(Dialogos, ArbolDeCentrosDeCostoConTildesYBusqueda) {
  // The demo centres are deleted first so that the node counts below are known. The new codes nest
  // by prefix: 101 belongs under 10, 10 and 11 under 1, and 20 under 2.
  Sql(QStringLiteral("DELETE FROM TA_CCOSTO"));
  Sql(QStringLiteral(
      "INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES ('1', 'Administración'), ('10', 'Contaduría'), "
      "('101', 'Sueldos'), ('11', 'Tesorería'), ('2', 'Comercial'), ('20', 'Ventas mostrador')"));
  Lib_ClsCons3& c = ConsultaGlobal();
  GuionesModales g;
  QString captura;
  g.Al(QStringLiteral("Lib_FrmCons3Tree"), [&](Form& f) {
    auto& t = static_cast<Lib_FrmCons3Tree&>(f);
    TreeView& tv = *t.TreeV;
    // Six centres and the root. Node keys are "A" followed by the code, and the root's key is "A"
    // alone.
    ASSERT_EQ(tv.NodesCount(), 7);
    EXPECT_EQ(tv.Nodes(1).Text(), QStringLiteral("Consulta..."));
    EXPECT_EQ(tv.Nodes(QStringLiteral("A101")).Parent()->Key(), QStringLiteral("A10"));
    EXPECT_EQ(tv.Nodes(QStringLiteral("A11")).Parent()->Key(), QStringLiteral("A1"));
    EXPECT_EQ(tv.Nodes(QStringLiteral("A2")).Parent()->Key(), QStringLiteral("A"));
    for (int i = 1; i <= tv.NodesCount(); ++i) tv.Nodes(i).SetExpanded(true);
    // The search box finds a node by its description.
    Prueba::Escribe(t, QStringLiteral("tes"));
    ASSERT_TRUE(tv.SelectedItem());
    EXPECT_EQ(tv.SelectedItem()->Key(), QStringLiteral("A11"));
    captura = Prueba::Captura(t, QStringLiteral("consulta_arbol"));
    Prueba::Pulsa(t, vbKeyReturn);
  });
  c.CampoDevuelto = QStringLiteral("Codigo");
  c.ConsultaSearch(QStringLiteral("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo"), {}, QString(), nullptr,
                   nullptr, QString(), true);
  // The key's leading "A" is not part of the result: node A11 gives back "11".
  EXPECT_EQ(c.ValorDevuelto.ToString(), QStringLiteral("11"));
  EXPECT_FALSE(QImage(captura).isNull());

  // Ticks go down every level; the root is never handed back.
  g.Al(QStringLiteral("Lib_FrmCons3Tree"), [&](Form& f) {
    auto& t = static_cast<Lib_FrmCons3Tree&>(f);
    QTreeWidget* w = t.TreeV->Vista();
    // The widget's first top-level item is the root, and its first child is code 1. Ticking it
    // must reach 101, two levels further down.
    QTreeWidgetItem* uno = w->topLevelItem(0)->child(0);
    ASSERT_EQ(uno->text(0), QStringLiteral("1 - Administración"));
    uno->setCheckState(0, Qt::Checked);  // as the operator's click on the box
    QCoreApplication::processEvents();
    EXPECT_TRUE(t.TreeV->Nodes(QStringLiteral("A101")).Checked());
    Prueba::Click(*t.CmdAceptar);
  });
  c.Checks = true;
  c.CampoDevuelto = QStringLiteral("Codigo");
  c.ConsultaSearch(QStringLiteral("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo"), {}, QString(), nullptr,
                   nullptr, QString(), true);
  ASSERT_TRUE(c.Valores);
  QStringList v;
  for (const Variant& x : *c.Valores) v << x.ToString();
  // Tree order, parents before their children: 11 comes after 101 because the branch of 10 is
  // finished first. Codes 2 and 20 lie outside the ticked branch.
  EXPECT_EQ(v, (QStringList{"1", "10", "101", "11"}));

  // F5 narrows by description; Cancel hands back nothing.
  g.Al(QStringLiteral("Lib_FrmCons3Tree"), [&](Form& f) {
    auto& t = static_cast<Lib_FrmCons3Tree&>(f);
    Prueba::Escribe(t, QStringLiteral("ventas"));
    Prueba::Pulsa(t, vbKeyF5);
    // The root and "Ventas mostrador". The parent "Comercial" does not contain the text, so it
    // drops out and 20 hangs directly under the root.
    EXPECT_EQ(t.TreeV->NodesCount(), 2) << t.sql.toStdString();
    Prueba::Pulsa(t, vbKeyEscape);
  });
  c.CampoDevuelto = QStringLiteral("Codigo");
  c.ConsultaSearch(QStringLiteral("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo"), {}, QString(), nullptr,
                   nullptr, QString(), true);
  EXPECT_EQ(c.ValorDevuelto.ToString(), QString());
  EXPECT_FALSE(c.Valores);
  EXPECT_EQ(g.Ejecutados(), 3);
}

TEST_F(Dialogos, BusquedaPorTextoYPorNombreDeTabla) {
  GuionesModales g;
  QString vista;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    vista = d.sql;
    EXPECT_EQ(Filas(d), QStringList{});  // the apostrophe is searched for, and nobody has one there
    // Return on an empty list must still close the dialog; the caller's variable then goes from
    // "previo" to empty.
    Prueba::Pulsa(d, vbKeyReturn);
  });
  QString valor = QStringLiteral("previo");
  // The last argument is a condition in SQL supplied by the caller. The seller number is matched
  // as it is stored, padded to four characters, hence the blanks in it.
  SubConsultaLike(QStringLiteral("VT_CLIENTES"), QStringLiteral("torn'"), valor, 0, false,
                  QStringLiteral("IDVENDEDOR = '   1'"));
  EXPECT_EQ(valor, QString());
  EXPECT_TRUE(vista.contains(QStringLiteral("LIKE '%torn''%'"))) << vista.toStdString();
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    vista = d.sql;
    EXPECT_EQ(Filas(d), QStringList{"Ferretería El Tornillo S.R.L."}) << d.sql.toStdString();
    Prueba::ClickItem(*d.ListView1, 1);
    Prueba::Pulsa(d, vbKeyReturn);
  });
  SubConsultaLike(QStringLiteral("VT_CLIENTES"), QStringLiteral("torn"), valor, 0, false,
                  QStringLiteral("IDVENDEDOR = '   1'"));
  EXPECT_EQ(valor, QStringLiteral("CL0001"));
  // The caller's condition is joined to the one that leaves out inactive customers, rather than
  // replacing it.
  EXPECT_TRUE(vista.contains(QStringLiteral("IDVENDEDOR = '   1' and Dada_De_Baja = 0"))) << vista.toStdString();

  // By table name: the banks' view, its key column back.
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    ASSERT_GT(d.ListView1->ListItemsCount(), 0);
    Prueba::ClickItem(*d.ListView1, 1);
    Prueba::Pulsa(d, vbKeyReturn);
  });
  // desc receives the name of the description column, while clave receives the value chosen; the
  // count below proves that it is a key found once in the view.
  QString tabla = QStringLiteral("V_TA_Bancos"), desc, clave, extra;
  ConsultaPorTabla(tabla, desc, clave, extra);
  EXPECT_EQ(desc, QStringLiteral("DESCRIPCION"));
  EXPECT_FALSE(clave.isEmpty());
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM V_TA_BANCOS WHERE IDBANCO = '") + clave + u'\''),
            QStringLiteral("1"));
  // Cancelled: no key and no extra value.
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) { Prueba::Pulsa(f, vbKeyEscape); });
  tabla = QStringLiteral("V_TA_VENDEDORES");
  ConsultaPorTabla(tabla, desc, clave, extra);
  EXPECT_EQ(clave, QString());
  EXPECT_EQ(extra, QString());
  // Without a definitions file and without the statement form: no dialog, the key column's name back.
  QFile::remove(ConsultaGlobal().gRutaMascaraConsultas);
  tabla = QStringLiteral("V_TA_VENDEDORES");
  clave.clear();
  // The last argument turns the statement form off. With the definitions file gone as well, clave
  // comes back with the column name idvendedor in place of a row's value, so a caller has to know
  // which of the two it gets.
  ConsultaPorTabla(tabla, desc, clave, extra, false);
  EXPECT_EQ(clave, QStringLiteral("idvendedor"));
  EXPECT_EQ(g.Ejecutados(), 4);
}

TEST_F(Dialogos, OpcionesYLineasDeArchivo) {
  Lib_ClsCons3& c = ConsultaGlobal();
  GuionesModales g;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    EXPECT_EQ(d.Caption(), QStringLiteral("Copias"));
    EXPECT_FALSE(d.CmdNueva->Visible());
    EXPECT_EQ(Filas(d), (QStringList{"Original", "Duplicado"}));
    EXPECT_TRUE(d.ListView1->ListItems(1).Checked());
    EXPECT_FALSE(d.ListView1->ListItems(2).Checked());
    Prueba::Click(*d.CmdAceptar);
  });
  // The first character of an option is its initial tick, 1 or 0, and is cut from the text shown.
  // With ticks the result lies in Valores, and the returned text is empty.
  EXPECT_EQ(c.CheckOpciones(QStringLiteral("Copias"), {}, {QStringLiteral("1Original"), QStringLiteral("0Duplicado")}),
            QString());
  ASSERT_TRUE(c.Valores);
  EXPECT_EQ(c.Valores->size(), 1);
  EXPECT_EQ(c.Valores->value(0).ToString(), QStringLiteral("Original"));
  // A single option is listed.
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    EXPECT_EQ(Filas(d), QStringList{"Único"});
    Prueba::ClickItem(*d.ListView1, 1);
    Prueba::Pulsa(d, vbKeyReturn);
  });
  EXPECT_EQ(c.MenuOpciones(QStringLiteral("Elija"), {QStringLiteral("Único")}), QStringLiteral("Único"));
  // Lines of a file (Windows-1252), and a missing file told in words.
  const QString archivo = trabajo + QStringLiteral("/lineas.txt");
  // 0xED is "í" in Windows-1252; read as UTF-8 the second line would not match.
  EscribeBytes(archivo, QByteArray("primera\r\nsegunda l\xEDnea\r\n"));
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    EXPECT_EQ(Filas(d), (QStringList{"primera", "segunda línea"}));
    Prueba::Pulsa(d, vbKeyDown);  // from the search box to the list
    Prueba::Pulsa(d, vbKeyEnd);
    Prueba::Pulsa(d, vbKeyReturn);
  });
  EXPECT_EQ(c.ConsultaDesdeArchivo(QStringLiteral("Lineas"), archivo), QStringLiteral("segunda línea"));
  // Without this the missing-file message would count as an unexpected box, which
  // BaseConsultas::SetUp turns into a failure.
  op->AceptaAvisos();
  EXPECT_EQ(c.ConsultaDesdeArchivo(QStringLiteral("Lineas"), trabajo + QStringLiteral("/no.txt")), QString());
  EXPECT_TRUE(op->Textos().last().startsWith(QStringLiteral("No existe el archivo ")))
      << op->Textos().last().toStdString();
}

TEST_F(Dialogos, UnaDefinicionDeUnaColumnaTerminaConSuMensaje) {
  // V_TA_RUBROS is not among the built-in definitions, so this record with a single column is the
  // one found.
  const ConsultaDefinicion d{QStringLiteral("UNA"), QStringLiteral("V_TA_RUBROS"), QStringLiteral("|DESCRIPCION|"),
                             QString()};
  ASSERT_TRUE(AgregaDefinicionesConsulta(ConsultaGlobal().gRutaMascaraConsultas, {d}));
  Lib_ClsCons3& c = ConsultaGlobal();
  c.CampoDevuelto = QStringLiteral("IDRUBRO");
  c.ValorDevuelto = Variant(QStringLiteral("antes"));
  op->AceptaAvisos();
  // No script is registered: the search has to stop before opening a dialog, which the count of 0
  // confirms.
  GuionesModales g;
  c.ConsultaSearch(QStringLiteral("V_TA_RUBROS"));
  EXPECT_EQ(g.Ejecutados(), 0);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("Debe configurar la consulta para esta tabla"));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso al operador"));
  // Nothing changed: the caller finds its fields as it left them.
  EXPECT_EQ(c.ValorDevuelto.ToString(), QStringLiteral("antes"));
  EXPECT_EQ(c.CampoDevuelto, QStringLiteral("IDRUBRO"));
}

TEST_F(Dialogos, AnchosGuardadosYColoresDeStock) {
  // Saved under a lower-case key and used for VT_CLIENTES: the key is matched without regard to
  // letter case, and the later save replaces this line instead of adding one.
  ASSERT_TRUE(GrabaAnchosConsulta(QStringLiteral("vt_clientes"), QStringLiteral("3000|1200|")));
  // One article for each colour level, with the stock from the next statement: A1 has no reorder
  // point, A2 has 6 against 5, A3 has 4 against 5, and A4 has exactly 5.
  Sql(QStringLiteral(
      "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO, PUNTOPEDIDO) VALUES "
      "('A1', 'Sin punto con stock', 0, 0), ('A2', 'Sobre el punto', 0, 5), ('A3', 'Bajo el punto', 0, 5), "
      "('A4', 'En el punto', 0, 5)"));
  Sql(
      QStringLiteral("INSERT INTO STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO, CANTIDADUD) VALUES ('A1', '   1', 3), "
                     "('A2', '   1', 6), ('A3', '   1', 4), ('A4', '   1', 5)"));
  Ajuste(QStringLiteral("MostrarStockenConsultas"), QStringLiteral("si"));
  Ajuste(QStringLiteral("Stk_Nivel1"), QString::number(0x008000));
  Ajuste(QStringLiteral("Stk_Nivel2"), QString::number(0xFF0000));
  Ajuste(QStringLiteral("Stk_Nivel3"), QString::number(0x0000FF));
  Ajuste(QStringLiteral("Stk_Nivel4"), QString::number(0x00FFFF));
  LiberaConsultaGlobal();
  PreparaConsultasSesion();
  Lib_ClsCons3& c = ConsultaGlobal();
  GuionesModales g;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    // The saved widths, with the search boxes over their columns.
    EXPECT_DOUBLE_EQ(d.ListView1->ColumnHeaders(1).Width, 3000);
    EXPECT_DOUBLE_EQ(d.ListView1->ColumnHeaders(2).Width, 1200);
    EXPECT_DOUBLE_EQ(d.CmbSearch(1).Left(), 3000);
    // The operator widens the code column; the dialog saves it on closing when asked to.
    d.ListView1->Vista()->header()->resizeSection(1, 120);
    d.GrabarCfg = true;
    Prueba::Pulsa(d, vbKeyEscape);
  });
  c.ConsultaSearch(QStringLiteral("VT_CLIENTES"));
  const auto anchos = LeeAnchosColumnas(QStringLiteral("VT_CLIENTES"), 3);
  EXPECT_EQ(anchos[1], 1800.0);
  EXPECT_EQ(LeeLineasAnchos(carpetaDatos + NombreArchivoAnchos).size(), 1u);

  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    ASSERT_EQ(d.ListView1->ListItemsCount(), 4);
    const int esperado[] = {0x008000, 0xFF0000, 0x0000FF, 0x00FFFF};
    for (int i = 1; i <= 4; ++i) {
      // Rows come in code order, so row i takes level i: A1 gets Stk_Nivel1, A2 above its point
      // Stk_Nivel2, A3 below it Stk_Nivel3, and A4 on it Stk_Nivel4.
      EXPECT_EQ(d.ListView1->ListItems(i).ForeColor(), esperado[i - 1]) << i;
      EXPECT_TRUE(d.ListView1->ListItems(i).Bold());
    }
    Prueba::Pulsa(d, vbKeyEscape);
  });
  // PUNTOPEDIDO and Stock are both selected, the two figures the colour depends on; ORDER BY fixes
  // which row gets which expected colour.
  c.ConsultaSearch(
      QStringLiteral("SELECT IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock FROM V_MA_ARTICULOS ORDER BY IDARTICULO"));
  EXPECT_EQ(g.Ejecutados(), 2);
}

TEST_F(Dialogos, BusquedaDeArticulosPorTextoConLaConsultaRapida) {
  // T9 fits "torn" but is suspended and lacks the 8, and C1 fits neither word. T8 is the one row
  // that the text and the condition leave.
  Sql(
      QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO) VALUES "
                     "('T8', 'Tornillo 8 mm', 0), ('T9', 'Tornillo 9 mm', 1), ('C1', 'Clavo 1\"', 0)"));
  Sql(QStringLiteral("INSERT INTO STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO, CANTIDADUD) VALUES ('T8', '   2', 12.5)"));
  Ajuste(QStringLiteral("UsaConsultaLIKE"), QStringLiteral("SI"));
  GuionesModales g;
  QString vista;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    vista = d.sql;
    EXPECT_EQ(Filas(d), QStringList{"Tornillo 8 mm"}) << d.sql.toStdString();
    EXPECT_EQ(d.ListView1->ColumnHeaders(3).Text, QStringLiteral("Deposito"));
    Prueba::ClickItem(*d.ListView1, 1);
    Prueba::Pulsa(d, vbKeyReturn);
  });
  QString valor;
  SubConsultaLike(QStringLiteral("STK_MA_ARTICULOS"), QStringLiteral("torn 8"), valor, 0, false,
                  QStringLiteral("(DEPOSITO = '   2') AND SUSPENDIDO = 0"));
  EXPECT_EQ(valor, QStringLiteral("T8"));
  // d.sql keeps the statement in SQL Server's dialect, table hint included, although the test
  // database is SQLite. A comparison with this text must expect that form.
  EXPECT_TRUE(vista.contains(QStringLiteral("LEFT JOIN Stk_Stock_UDKG S WITH(NOEXPAND)"))) << vista.toStdString();
  EXPECT_EQ(g.Ejecutados(), 1);
  // A required text: the operator is told and no list opens.
  Sesion().ExigeClaveConsultaLikeSesion = true;
  op->AceptaAvisos();
  op->Responde(vbOK);
  SubConsultaLike(QStringLiteral("V_MA_ARTICULOS"), QString(), valor);
  EXPECT_EQ(g.Ejecutados(), 1);
  EXPECT_TRUE(op->Textos().last().startsWith(QStringLiteral("Atencion, por la gran cantidad de Articulos")))
      << op->Textos().last().toStdString();
}

TEST_F(Dialogos, UnaConsultaQueLaBaseRechazaNoRompeElDialogo) {
  Lib_ClsCons3& c = ConsultaGlobal();
  op->AceptaAvisos();
  op->Responde(vbIgnore);  // the data layer's error box: go on
  GuionesModales g;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    // The dialog opens all the same, with an empty list, and Return then hands back an empty
    // value.
    EXPECT_EQ(d.ListView1->ListItemsCount(), 0);
    Prueba::Pulsa(d, vbKeyReturn);
  });
  c.CampoDevuelto = QStringLiteral("CODIGO");
  c.ConsultaSearch(QStringLiteral("SELECT CODIGO FROM TABLA_QUE_NO_EXISTE"));
  EXPECT_EQ(g.Ejecutados(), 1);
  EXPECT_EQ(c.ValorDevuelto.ToString(), QString());
  EXPECT_GE(op->Cajas().size(), 2u);
  EXPECT_TRUE(op->Textos().join(u'|').contains(QStringLiteral("TABLA_QUE_NO_EXISTE"), Qt::CaseInsensitive))
      << op->Textos().join(u'|').toStdString();
}

TEST_F(Dialogos, AbrirArchivoSoloDocumentosYDiceElMotivo) {
  QStringList abiertos;
  // Replaces the opener, so that no desktop program starts and the accepted paths can be counted.
  KolmVek2::Sesion::Instancia().FijaAbridor([&](const QString& d) {
    abiertos << d;
    return true;
  });
  const QString doc = trabajo + QStringLiteral("/factura.pdf");
  EscribeBytes(doc, QByteArray("%PDF-1.4\n"));
  const QString programa = trabajo + QStringLiteral("/limpia.sh");
  EscribeBytes(programa, QByteArray("#!/bin/sh\nrm -rf /tmp/x\n"));
  // Marked executable so that the refusal concerns a file that could really run, not a plain text
  // file.
  QFile::setPermissions(programa, QFile::permissions(programa) | QFileDevice::ExeOwner);
  op->AceptaAvisos();
  // The blanks around the path are trimmed: the opener receives exactly doc.
  EXPECT_TRUE(AbrirArchivo(0, QStringLiteral("  ") + doc + QStringLiteral("  ")));
  EXPECT_EQ(abiertos, QStringList{doc});
  struct Caso {
    QString ruta;
    const char* mensaje;
  };
  for (const Caso& c : {Caso{QStringLiteral("   "), "No hay ningon archivo seleccionado."},
                        Caso{trabajo + QStringLiteral("/no.pdf"), "El archivo no existe:\r\n"},
                        Caso{programa, "No se pudo abrir el archivo"}}) {
    EXPECT_FALSE(AbrirArchivo(0, c.ruta));
    EXPECT_TRUE(op->Textos().last().startsWith(QString::fromUtf8(c.mensaje))) << op->Textos().last().toStdString();
  }
  EXPECT_EQ(abiertos.size(), 1);
  // The lambda refers to abiertos, a local, while the session object outlives the test; leaving
  // the opener installed would keep a dangling reference. The test uses EXPECT_ throughout, so a
  // failed check still reaches this line.
  KolmVek2::Sesion::Instancia().FijaAbridor(nullptr);
}

TEST_F(Dialogos, EscribirEnLaListaSigueEnElCuadroDeBusqueda) {
  Lib_ClsCons3& c = ConsultaGlobal();
  GuionesModales g;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    // Puts the focus in the list, so the typed letters have to be passed on to the search box,
    // which then takes the focus as well.
    Prueba::ClickItem(*d.ListView1, 5);
    Prueba::Escribe(d, QStringLiteral("fer"));
    EXPECT_EQ(d.CmbSearch(0).Text(), QStringLiteral("fer"));
    EXPECT_EQ(d.ActiveControl(), &d.CmbSearch(0));
    EXPECT_EQ(Elegida(d), QStringLiteral("Ferretería El Tornillo S.R.L."));
    // Back in the list, a keypad digit types a digit and F2 types nothing.
    Prueba::Pulsa(d, vbKeyDown);
    Prueba::Pulsa(d, vbKeyNumpad1);
    EXPECT_EQ(d.CmbSearch(0).Text(), QStringLiteral("fer1"));
    // The digit moved the focus to the box again, so Down is needed once more before F2 is tried
    // from the list.
    Prueba::Pulsa(d, vbKeyDown);
    Prueba::Pulsa(d, vbKeyF2);
    EXPECT_EQ(d.CmbSearch(0).Text(), QStringLiteral("fer1"));
    Prueba::Pulsa(d, vbKeyEscape);
  });
  c.ConsultaSearch(QStringLiteral("VT_CLIENTES"));
  EXPECT_EQ(g.Ejecutados(), 1);
}

TEST_F(Dialogos, ArbolDeFamiliasYCuentas) {
  Sql(QStringLiteral("DELETE FROM V_TA_FAMILIAS"));
  Sql(QStringLiteral(
      "INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('01', 'Ferretería'), ('02', 'Bulonería'), "
      "('0201', 'Tornillos'), ('0301', 'Suelta'), ('', 'Sin código')"));
  DBPrincipal().gEsAdmin = false;  // a cashier reads the families through their restricted view
  Lib_ClsCons3& c = ConsultaGlobal();
  GuionesModales g;
  g.Al(QStringLiteral("Lib_FrmCons3Tree"), [&](Form& f) {
    auto& t = static_cast<Lib_FrmCons3Tree&>(f);
    TreeView& tv = *t.TreeV;
    ASSERT_EQ(tv.NodesCount(), 5);  // the root and four families; the empty code is left out
    EXPECT_EQ(tv.Nodes(QStringLiteral("A0201")).Parent()->Key(), QStringLiteral("A02"));
    // A family hangs under a code that begins its own: "0301" has none, so it hangs under the root.
    EXPECT_EQ(tv.Nodes(QStringLiteral("A0301")).Parent()->Key(), QStringLiteral("A"));
    // The box finds nodes by their code as well as by description, as "tes" did in the cost
    // centres; the returned code keeps its leading zero.
    Prueba::Escribe(t, QStringLiteral("0201"));
    Prueba::Pulsa(t, vbKeyReturn);
  });
  c.CampoDevuelto = QStringLiteral("IDFAMILIA");
  c.ConsultaSearch(QStringLiteral("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS"), {}, QString(), nullptr, nullptr,
                   QString(), true);
  EXPECT_EQ(c.ValorDevuelto.ToString(), QStringLiteral("0201"));
  DBPrincipal().gEsAdmin = true;

  // A code that is no cost centre but an account comes back from the chart of accounts.
  g.Al(QStringLiteral("Lib_FrmCons3Tree"), [&](Form& f) {
    auto& t = static_cast<Lib_FrmCons3Tree&>(f);
    Prueba::Escribe(t, QStringLiteral("4.1.01"));
    ASSERT_TRUE(t.TreeV->SelectedItem());
    Prueba::Pulsa(t, vbKeyReturn);
  });
  c.CampoDevuelto = QStringLiteral("CODIGO");
  c.ConsultaSearch(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE CODIGO LIKE '4%' ORDER BY CODIGO"),
                   {}, QString(), nullptr, nullptr, QString(), true);
  EXPECT_EQ(c.ValorDevuelto.ToString(), QStringLiteral("4.1.01.001"));
  EXPECT_EQ(g.Ejecutados(), 2);
}

TEST_F(Dialogos, TitulosDePreciosDeArticulosYColumnasAnchas) {
  Ajuste(QStringLiteral("NOM_PCLASE3"), QStringLiteral("Mayorista"));
  Sql(QStringLiteral(
      "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, PRECIO3, SUSPENDIDO) VALUES ('A1', 'Tornillo', 10, 0)"));
  Lib_ClsCons3& c = ConsultaGlobal();
  GuionesModales g;
  double anchoCodigo = 0;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    EXPECT_EQ(d.ListView1->ColumnHeaders(3).Text, QStringLiteral("Mayorista"));
    // A text column is as wide as its size allows (25 here), a numeric one 12 "X".
    EXPECT_DOUBLE_EQ(d.ListView1->ColumnHeaders(1).Width, d.TextWidth(QString(25, u'X')));
    EXPECT_DOUBLE_EQ(d.ListView1->ColumnHeaders(3).Width, d.TextWidth(QString(12, u'X')));
    Prueba::Pulsa(d, vbKeyEscape);
  });
  c.ConsultaSearch(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, PRECIO AS precio3 FROM STK_MA_ARTICULOS"));
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    anchoCodigo = d.ListView1->ColumnHeaders(2).Width;
    EXPECT_DOUBLE_EQ(anchoCodigo, d.TextWidth(QString(25, u'X')));  // CODIGO is 15 wide, and 10 more
    Prueba::Pulsa(d, vbKeyEscape);
  });
  c.Checks = true;
  c.ConsultaSearch(QStringLiteral("SELECT DESCRIPCION, CODIGO FROM MA_CUENTAS"), {}, QString(), nullptr, nullptr,
                   QString(), false, QStringLiteral("@10"));
  EXPECT_EQ(g.Ejecutados(), 2);
}

TEST_F(Dialogos, TextoInicialYTropaDefinidaAlBuscar) {
  Lib_ClsCons3& c = ConsultaGlobal();
  c.gConnString.clear();
  GuionesModales g;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    EXPECT_EQ(d.CmbSearch(0).Text(), QStringLiteral("pan"));
    // The third argument of the search goes into box 0 and positions the list before a key is
    // pressed.
    EXPECT_EQ(Elegida(d), QStringLiteral("Panadería La Espiga"));
    Prueba::Pulsa(d, vbKeyReturn);
  });
  c.CampoDevuelto = QStringLiteral("CODIGO");
  c.ConsultaSearch(QStringLiteral("VT_CLIENTES"), {}, QStringLiteral("pan"));
  EXPECT_EQ(c.ValorDevuelto.ToString(), QStringLiteral("CL0004"));
  EXPECT_EQ(c.gConnString, DBPrincipal().gConnString);  // refilled from the main connection

  // A tropa search whose definition is not in the file yet: it is added and used at once, with its widths.
  Sql(
      QStringLiteral("CREATE TABLE V_MV_TROPA (id INTEGER, FechaDte DATE, Dte VARCHAR(20), IdTropa VARCHAR(10), "
                     "Patente VARCHAR(10), Chofer VARCHAR(40), NroGuia VARCHAR(20), CuitVendedor VARCHAR(13))"));
  Sql(QStringLiteral(
      "INSERT INTO V_MV_TROPA VALUES (7, '2026-12-01', 'DT-0042', 'T1', 'AB123CD', 'Gómez', 'G1', '20-1-1')"));
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    EXPECT_EQ(d.ListView1->ColumnHeadersCount(), 8) << d.sql.toStdString();
    // The saved 3058.377 is read in single precision, hence the float literal: a double of the
    // same digits would be a slightly different number.
    EXPECT_DOUBLE_EQ(d.ListView1->ColumnHeaders(5).Width, double(3058.377f));
    Prueba::ClickItem(*d.ListView1, 1);
    Prueba::Pulsa(d, vbKeyReturn);
  });
  QString valor, valor2;
  // The text matches in the middle of DT-0042. valor takes the document number, and valor2, passed
  // by pointer, takes the row's id, 7.
  SubConsultaLike(QStringLiteral("V_MV_TROPA"), QStringLiteral("0042"), valor, 0, false, QString(), &valor2);
  EXPECT_EQ(valor, QStringLiteral("DT-0042"));
  EXPECT_EQ(valor2, QStringLiteral("7"));
  EXPECT_TRUE(c.CmpsDevueltos->isEmpty());
}

TEST_F(Dialogos, UnaListaMasAnchaQueLaPantallaSeCorreConLaBarra) {
  Lib_ClsCons3& c = ConsultaGlobal();
  GuionesModales g;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    // The dialog stops growing 480 short of the screen's width, and what does not fit is reached
    // through the bar.
    EXPECT_DOUBLE_EQ(d.Width(), Screen().Width() - 480);
    EXPECT_GT(d.HScroll1->Max(), 0);
    // The arrow at the bar's right end moves the list one step to the left.
    QWidget* barra = d.HScroll1->Widget();
    QTest::mouseClick(barra, Qt::LeftButton, Qt::NoModifier, QPoint(barra->width() - 4, barra->height() / 2));
    QCoreApplication::processEvents();
    // One step moves the bar by 480 and the panel that holds the list by the same amount the other
    // way.
    EXPECT_EQ(d.HScroll1->Value(), 480);
    EXPECT_DOUBLE_EQ(d.picFields->Left(), -480);
    Prueba::Pulsa(d, vbKeyEscape);
  });
  c.ConsultaSearch(QStringLiteral("SELECT * FROM VT_CLIENTES"));
  EXPECT_EQ(g.Ejecutados(), 1);
}

TEST_F(Dialogos, CadaEntidadArmaSuBusquedaYCorre) {
  // The typed text "clientes" equals this title apart from letter case, which turns the search
  // into a plain listing without LIKE.
  Sesion().TituloClientesSesion = QStringLiteral("Clientes");
  struct Caso {
    const char* tabla;
    const char* texto;
    const char* where;
    const char* sentencia;
  };
  // Each row gives the three inputs and the exact statement expected, blanks included. The blanks
  // around with(nolock) differ from entity to entity, so tidying them where the statement is built
  // breaks these comparisons. An empty text gives a statement without WHERE, as V_TA_TECNICOS
  // shows.
  const Caso casos[] = {
      {"VT_PROVEEDORES", "pap", "",
       "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock) WHERE RAZON_SOCIAL LIKE '%pap%' AND "
       "Dada_De_Baja = 0"},
      {"MA_CONTACTOS", "ana", "",
       "SELECT top 1000 Nombre_y_Apellido,Domicilio,Localidad,Telefono FROM MA_CONTACTOS  with(nolock) WHERE "
       "Nombre_y_Apellido LIKE '%ana%'"},
      {"MA_CUENTAS", "caja", "",
       "SELECT top 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)   WHERE DESCRIPCION LIKE '%caja%'"},
      {"V_TA_TECNICOS", "", "", "SELECT top 1000 NOMBRE,IDTECNICO FROM V_TA_TECNICOS with(nolock)  "},
      {"V_TA_DEPOSITO", "cen", "",
       "SELECT top 1000 Descripcion,IdDeposito FROM V_TA_DEPOSITO with(nolock)    WHERE Descripcion LIKE '%cen%'"},
      // The customer title typed as text lists without a text condition; the caller's condition stays.
      {"VT_CLIENTES", "clientes", "IDVENDEDOR = '   2'",
       "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)   WHERE IDVENDEDOR = '   2' and "
       "Dada_De_Baja = 0"},
  };
  Lib_ClsCons3& c = ConsultaGlobal();
  GuionesModales g;
  for (const Caso& k : casos) {
    // Declared inside the loop, so a dialog that did not open leaves it empty and the comparison
    // fails, instead of checking an earlier case's statement.
    QString vista;
    g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) {
      vista = static_cast<Lib_FrmCons3&>(f).sql;
      Prueba::Pulsa(f, vbKeyEscape);
    });
    QString valor = QStringLiteral("antes");
    SubConsultaLike(QString::fromUtf8(k.tabla), QString::fromUtf8(k.texto), valor, 0, false,
                    QString::fromUtf8(k.where));
    // The dialog adds one blank to the statement it loads; no error box came up (the operator fails on one).
    EXPECT_EQ(vista, QString::fromUtf8(k.sentencia) + u' ') << k.tabla;
    // Esc empties the variable that held "antes"; the definition without columns further down
    // leaves it as it was.
    EXPECT_EQ(valor, QString()) << k.tabla;
  }
  EXPECT_EQ(g.Ejecutados(), int(std::size(casos)));
  // A definition without columns: the operator is told, and no list opens.
  ASSERT_TRUE(AgregaDefinicionesConsulta(c.gRutaMascaraConsultas,
                                         {{QStringLiteral("X"), QStringLiteral("V_TA_RUBROS"), QString(), QString()}}));
  op->AceptaAvisos();
  QString valor = QStringLiteral("antes");
  SubConsultaLike(QStringLiteral("V_TA_RUBROS"), QStringLiteral("a"), valor);
  EXPECT_EQ(valor, QStringLiteral("antes"));
  EXPECT_EQ(op->Textos().last(),
            QStringLiteral("No hay seleccionados campos personalizados para la consulta de V_TA_RUBROS"));
  EXPECT_EQ(g.Ejecutados(), int(std::size(casos)));
}

}  // namespace

namespace {

// The list and tree lookups at the desktop's font (the program's default size and a large one), at their designed
// size and filling the screen: the headings, the search boxes and the buttons whole; a picture of each.
class ConsultasALaLetra : public Dialogos, public ::testing::WithParamInterface<const char*> {
protected:
  // The desktop's settings file in the case's own folder, never the user's.
  void SetUp() override {
    Dialogos::SetUp();
    // Comes after Dialogos::SetUp, which assigns trabajo and on its way clears this same variable;
    // set earlier, the value would be lost.
    qputenv("PERCIBOS_CONFIG_DIR", trabajo.toUtf8());
  }
  void TearDown() override {
    qunsetenv("PERCIBOS_CONFIG_DIR");
    Dialogos::TearDown();
  }
  // Shared script body for both dialogs. Pending events are processed before measuring;
  // NoCabeEnSusTamanos gives back a list that must be empty when everything fits. Esc closes the
  // dialog, without which the modal search would not return. The trace names the dialog in a
  // failure message.
  void Revisa(Form& d, const QString& nombre) {
    SCOPED_TRACE(nombre.toStdString());
    QCoreApplication::processEvents();
    EXPECT_EQ(Prueba::NoCabeEnSusTamanos(d), QStringList());
    // The size goes into the picture's name, as in "consulta_lista_9", so the two runs do not
    // share one name.
    EXPECT_FALSE(QImage(Prueba::Captura(d, nombre + QLatin1Char('_') + QString::fromLatin1(GetParam()))).isNull());
    Prueba::Pulsa(d, vbKeyEscape);
  }
};

TEST_P(ConsultasALaLetra, SeLeenEnteras) {
  ASSERT_TRUE(Prueba::LetraDelEscritorio(QString::fromLatin1(GetParam()), QStringLiteral("empresa")));
  Lib_ClsCons3& c = ConsultaGlobal();
  GuionesModales g;
  g.Al(QStringLiteral("Lib_FrmCons3"), [&](Form& f) { Revisa(f, QStringLiteral("consulta_lista")); });
  c.CampoDevuelto = QStringLiteral("CODIGO");
  c.ConsultaSearch(QStringLiteral("VT_CLIENTES"));
  g.Al(QStringLiteral("Lib_FrmCons3Tree"), [&](Form& f) { Revisa(f, QStringLiteral("consulta_arbol")); });
  c.CampoDevuelto = QStringLiteral("Codigo");
  c.ConsultaSearch(QStringLiteral("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo"), {}, QString(), nullptr,
                   nullptr, QString(), true);
  EXPECT_EQ(g.Ejecutados(), 2);
}

// The sizes are texts because the same parameter is passed on as the desktop's setting and used in
// the picture's name.
INSTANTIATE_TEST_SUITE_P(Letras, ConsultasALaLetra, ::testing::Values("9", "11"));

}  // namespace
