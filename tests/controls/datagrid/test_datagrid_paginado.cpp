// The grid's paging on a real SQLite file with the host queries the screens pass: ordered by a column they do
// not select, by a qualified name, by an alias or a position, with unnamed expression columns, TOP, an ordered
// derived table of their own, grouping. Each page statement is run as the embedded database gets it and as the
// server gets it (OFFSET/FETCH, which the embedded database reads as well), with and without a search over all
// pages; the rows expected are the ones SQL Server gives.
#include "controls/datagrid/consultavistas.h"
#include "controls/datagrid/paginasql.h"
#include "grilla_prueba.h"
#include "platform/db/recordset.h"

namespace {

class Paginado : public GrillaPrueba {
protected:
  // The first column of every row, and the names of the columns a reader shows.
  QString Filas(const QString& sql, QStringList* columnas = nullptr) {
    Recordset rs;
    if (!DBPrincipal().AbrirRecordset(sql, rs) || !rs.IsOpen()) {
      const auto& e = DBPrincipal().gCnn.Errors();
      return QStringLiteral("<error %1 %2>")
          .arg(e.isEmpty() ? 0 : e.first().NativeError)
          .arg(e.isEmpty() ? QString() : e.first().Description);
    }
    if (columnas)
      for (int i = 0; i < rs.FieldCount(); ++i)
        if (!PaginaSQL::EsOculta(rs.Fields(i).Name())) *columnas << rs.Fields(i).Name();
    QStringList r;
    for (; !rs.EOF_(); rs.MoveNext()) r << rs.Fields(0).Value().ToString();
    return r.join(u';');
  }
};

TEST_F(Paginado, CadaConsultaDelAnfitrionPaginaEnAmbosMotores) {
  CargaVentas(10);  // ID 1..10, CODIGO 00001.., FECHA 1/3/2024 on, ZONA NORTE for odd ids, IMPORTE 10.5 * ID
  struct Caso {
    const char* consulta;
    long desde;
    const char* pagina;   // rows desde+1..desde+3 of the query
    const char* buscada;  // the same page under the search "0000" over CODIGO (00010 left out)
    int columnas;         // columns the grid shows
  };
  const Caso casos[] = {
      // A column it does not select.
      {"SELECT CODIGO, CLIENTE FROM T_VENTAS ORDER BY FECHA DESC", 3, "00007;00006;00005", "00006;00005;00004", 2},
      // A qualified name, selected and not.
      {"SELECT v.CODIGO, v.FECHA FROM T_VENTAS v ORDER BY v.FECHA DESC", 3, "00007;00006;00005", "00006;00005;00004",
       2},
      {"SELECT v.CODIGO FROM T_VENTAS AS v WHERE v.ID > 1 ORDER BY v.IMPORTE", 3, "00005;00006;00007",
       "00005;00006;00007", 1},
      // An unnamed expression column; the order by a column left out.
      {"SELECT CODIGO, IMPORTE * 2 FROM T_VENTAS ORDER BY ID", 3, "00004;00005;00006", "00004;00005;00006", 2},
      // An alias and positions.
      {"SELECT CODIGO, IMPORTE * 2 AS DOBLE FROM T_VENTAS ORDER BY DOBLE DESC", 3, "00007;00006;00005",
       "00006;00005;00004", 2},
      {"SELECT CODIGO, ZONA FROM T_VENTAS ORDER BY 2, 1", 3, "00007;00009;00002", "00007;00009;00002", 2},
      {"SELECT * FROM T_VENTAS ORDER BY CLIENTE, ID DESC", 0, "7;8;1", "7;8;1", 7},
      // TOP, and an ordered derived table of the host's own.
      {"SELECT TOP 7 CODIGO FROM T_VENTAS ORDER BY ID DESC", 3, "00007;00006;00005", "00006;00005;00004", 1},
      {"SELECT * FROM (SELECT TOP 8 ID, CODIGO FROM T_VENTAS ORDER BY ID DESC) X ORDER BY CODIGO", 3, "6;7;8", "6;7;8",
       2},
      // Grouping, ordered by an aggregate it does not select.
      {"SELECT ZONA FROM T_VENTAS GROUP BY ZONA ORDER BY SUM(IMPORTE) DESC", 0, "SUR;NORTE", "SUR;NORTE", 1},
  };
  for (const Caso& c : casos) {
    const QString consulta = QString::fromLatin1(c.consulta);
    SCOPED_TRACE(c.consulta);
    for (bool servidor : {false, true}) {
      SCOPED_TRACE(servidor ? "texto del servidor" : "texto de la base embebida");
      // A grouped query searched by a column it lacks makes no sense: its search is over ZONA.
      const QString campo =
          consulta.contains(QLatin1String("GROUP BY")) ? QStringLiteral("ZONA") : QStringLiteral("CODIGO");
      const QString texto = campo == u"ZONA" ? QStringLiteral("R") : QStringLiteral("0000");
      const QString condicion = ConsultaVistas::CondicionTexto({campo}, texto, servidor);
      QStringList columnas;
      EXPECT_EQ(Filas(ConsultaVistas::SentenciaPagina(consulta, QString(), c.desde, 3, servidor), &columnas),
                QString::fromLatin1(c.pagina));
      EXPECT_EQ(columnas.size(), c.columnas);
      columnas.clear();
      EXPECT_EQ(Filas(ConsultaVistas::SentenciaPagina(consulta, condicion, c.desde, 3, servidor), &columnas),
                QString::fromLatin1(c.buscada))
          << ConsultaVistas::SentenciaPagina(consulta, condicion, c.desde, 3, servidor).toStdString();
      EXPECT_EQ(columnas.size(), c.columnas);
    }
    // The count runs on every form too.
    EXPECT_EQ(Filas(ConsultaVistas::SentenciaConteo(consulta, QString())).toInt() > 0, true)
        << ConsultaVistas::SentenciaConteo(consulta, QString()).toStdString();
  }
}

// The texts each engine gets where they differ: the server's paging words, its order for an unordered query,
// and the wrapper's names for what the server would refuse in a derived table.
TEST_F(Paginado, TextoDeCadaMotor) {
  struct Caso {
    const char* consulta;
    const char* condicion;
    bool servidor;
    const char* esperado;
  };
  const Caso casos[] = {
      {"SELECT * FROM T ORDER BY A", "", true, "SELECT * FROM T ORDER BY A OFFSET 100 ROWS FETCH NEXT 50 ROWS ONLY"},
      {"SELECT * FROM T ORDER BY A", "", false, "SELECT * FROM T ORDER BY A LIMIT 50 OFFSET 100"},
      {"SELECT * FROM T", "", true, "SELECT * FROM T ORDER BY (SELECT NULL) OFFSET 100 ROWS FETCH NEXT 50 ROWS ONLY"},
      {"SELECT * FROM T", "", false, "SELECT * FROM T LIMIT 50 OFFSET 100"},
      {"SELECT v.A, COUNT(*) FROM V v GROUP BY v.A ORDER BY v.A", "X = 1", true,
       "SELECT * FROM (SELECT v.A, COUNT(*) AS [COUNT(*)], v.A AS PC_ORDEN_1 FROM V v GROUP BY v.A) T WHERE X = 1 "
       "ORDER BY PC_ORDEN_1 OFFSET 100 ROWS FETCH NEXT 50 ROWS ONLY"},
      {"SELECT v.A, COUNT(*) FROM V v GROUP BY v.A ORDER BY v.A", "X = 1", false,
       "SELECT * FROM (SELECT v.A, COUNT(*) AS [COUNT(*)], v.A AS PC_ORDEN_1 FROM V v GROUP BY v.A) T WHERE X = 1 "
       "ORDER BY PC_ORDEN_1 LIMIT 50 OFFSET 100"},
      {"SELECT TOP 10 A FROM T ORDER BY B DESC", "", true,
       "SELECT * FROM (SELECT TOP 10 A, B AS PC_ORDEN_1 FROM T ORDER BY B DESC) T ORDER BY PC_ORDEN_1 DESC OFFSET 100 "
       "ROWS FETCH NEXT 50 ROWS ONLY"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(ConsultaVistas::SentenciaPagina(QString::fromLatin1(c.consulta), QString::fromLatin1(c.condicion), 100,
                                              50, c.servidor),
              QString::fromLatin1(c.esperado));
}

// A query ordered by a column with ties (the data sheet's ORDER BY VENCIMIENTO), or not ordered at all: each page
// ends its order with the rows' key, so the pages read one after the other give every row once, in the order
// the server gives for (VENCIMIENTO, key); without the key the server may give tied rows in another order on
// each page. The key is the control's PrimaryKey, found among the query's columns (a bare * is looked up in the
// catalogue); a query without it pages as before.
TEST_F(Paginado, UnOrdenConEmpatesTerminaEnLaClaveDeLasFilas) {
  Sql(QStringLiteral("CREATE TABLE T_CUOTAS (ID INTEGER PRIMARY KEY, IDCOMPROBANTE VARCHAR(13), VENCIMIENTO DATE)"));
  // Twelve vouchers on three due dates; the keys run against the order the rows were written in.
  QStringList valores;
  for (int i = 1; i <= 12; ++i)
    valores << QStringLiteral("(%1, 'C%2', '2024-03-0%3')")
                   .arg(i)
                   .arg((i * 5) % 12, 2, 10, QLatin1Char('0'))
                   .arg(i % 3 + 1);
  Sql(QStringLiteral("INSERT INTO T_CUOTAS VALUES ") + valores.join(u','));
  const QString porFecha = QStringLiteral("C00;C03;C06;C09;C02;C05;C08;C11;C01;C04;C07;C10");  // date, then key
  const QString porClave = QStringLiteral("C00;C01;C02;C03;C04;C05;C06;C07;C08;C09;C10;C11");
  const QString comoSeEscribieron = QStringLiteral("C05;C10;C03;C08;C01;C06;C11;C04;C09;C02;C07;C00");
  struct Caso {
    const char* consulta;
    bool servidor;
    const char* filas;
  };
  const Caso casos[] = {
      {"SELECT IDCOMPROBANTE, VENCIMIENTO FROM T_CUOTAS order by VENCIMIENTO ASC", true, "porFecha"},
      {"SELECT IDCOMPROBANTE, VENCIMIENTO FROM T_CUOTAS order by VENCIMIENTO ASC", false, "porFecha"},
      {"SELECT IDCOMPROBANTE FROM T_CUOTAS", true, "porClave"},
      // The embedded database reads an unordered query the same way on every page.
      {"SELECT IDCOMPROBANTE FROM T_CUOTAS", false, "comoSeEscribieron"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.consulta);
    SCOPED_TRACE(c.servidor ? "texto del servidor" : "texto de la base embebida");
    const QString esperado = QString::fromLatin1(c.filas) == u"porFecha"   ? porFecha
                             : QString::fromLatin1(c.filas) == u"porClave" ? porClave
                                                                           : comoSeEscribieron;
    for (const QString& condicion : {QString(), ConsultaVistas::CondicionTexto({QStringLiteral("IDCOMPROBANTE")},
                                                                               QStringLiteral("C"), c.servidor)}) {
      QStringList paginas;
      for (long desde = 0; desde < 12; desde += 5)
        paginas << Filas(ConsultaVistas::SentenciaPagina(QString::fromLatin1(c.consulta), condicion, desde, 5,
                                                         c.servidor, QStringLiteral("IDCOMPROBANTE")));
      EXPECT_EQ(paginas.join(u';'), esperado) << (condicion.isEmpty() ? "sin búsqueda" : "con búsqueda");
    }
  }
  // The data sheet's own query through the grid, its key from the catalogue; four pages of three.
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT *   FROM T_CUOTAS  order by VENCIMIENTO ASC"), 3);
  g.FijaConsulta(std::make_unique<ConsultaVistas>());
  g.Proceso = QStringLiteral("PRUEBA");
  g.SetPrimaryKey(QStringLiteral("IDCOMPROBANTE"));
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  QStringList vistas;
  for (int pagina = 1; pagina <= 4; ++pagina) {
    ASSERT_EQ(g.PaginaActual(), pagina);
    for (int r = 1; r < m.Rows(); ++r)
      if (!m.TextMatrix(r, 2).isEmpty()) vistas << m.TextMatrix(r, 2);
    Prueba::Click(g.cmdSiguiente());
  }
  EXPECT_EQ(vistas.join(u';'), porFecha);
}

// The grid itself: a host query ordered by a column it does not show fills every page, and the search over
// all pages keeps that order.
TEST_F(Paginado, LaGrillaMuestraCadaPaginaDeUnaConsultaOrdenadaPorOtraColumna) {
  CargaVentas(10);
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT v.CODIGO, v.CLIENTE FROM T_VENTAS v ORDER BY v.FECHA DESC"), 3);
  g.FijaConsulta(std::make_unique<ConsultaVistas>());
  g.Proceso = QStringLiteral("PRUEBA");
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  EXPECT_EQ(g.Estado.CantidadRegistros, 10);
  EXPECT_EQ(g.UltimaPagina(), 4);
  ASSERT_EQ(m.Rows(), 4);
  EXPECT_EQ(m.Cols(), 3);  // the row number and the two columns, nothing of the order
  EXPECT_EQ(m.TextMatrix(1, 1), QStringLiteral("00010"));
  Prueba::Click(g.cmdSiguiente());
  EXPECT_EQ(m.TextMatrix(1, 1), QStringLiteral("00007"));
  g.txtBuscar().SetText(QStringLiteral("0000"));
  g.BuscarTexto();
  EXPECT_EQ(g.Estado.CantidadRegistros, 9);
  ASSERT_EQ(m.Rows(), 4);
  EXPECT_EQ(m.TextMatrix(1, 1), QStringLiteral("00009"));
  EXPECT_EQ(m.Cols(), 3);
  Prueba::Captura(*f, QStringLiteral("grilla_paginada_por_otra_columna"));
}

}  // namespace
