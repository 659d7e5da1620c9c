// The quick search finds what the grid shows, on the page and on all pages, on a real SQLite file: amounts as the
// grid writes them (the desktop's separators, thousands, its rounding half to even), dates with their time, texts.
// The search over all pages runs as the embedded database gets it and as the server gets it (its statement run
// through the embedded database, which answers as the server does); the rows expected are the rows whose shown
// cell holds the text, which is the server's answer to the same question.
#include "controls/datagrid/busquedasql.h"
#include "controls/datagrid/consultavistas.h"
#include "grilla_prueba.h"
#include "platform/db/recordset.h"

#include <QSet>
#include <set>

namespace {

class BusquedaRapida : public GrillaPrueba {
protected:
  // Amounts and points in time beside a text, one row each (ID 1 on).
  void CargaMontos() {
    Sql(
        QStringLiteral("CREATE TABLE T_MONTOS (ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(20), IMPORTE DECIMAL(19,4), "
                       "ALTA DATETIME, DIA DATE)"));
    struct Fila {
      const char* importe;
      const char* alta;  // the neutral form, read alike under every DATEFORMAT
      const char* dia;
    };
    const Fila filas[] = {
        {"31.5", "2024-05-03T10:30:00", "2024-05-03"},          // 1
        {"1234.5", "2024-05-03T00:00:00", "2024-03-05"},        // 2
        {"1231.5", "2024-12-31T23:59:59", "2024-12-31"},        // 3
        {"1.005", "2023-01-09T08:05:07", "2023-01-09"},         // 4: half to even, 1.00
        {"2.675", "2024-05-30T00:00:00", "2024-05-30"},         // 5: 2.68
        {"-0.004", "2024-01-01T00:00:00", "2024-01-01"},        // 6: 0.00, no sign
        {"-0.5", "2024-03-05T10:30:00", "2024-03-05"},          // 7
        {"-1234567.125", "1999-10-20T12:00:00", "1999-10-20"},  // 8: -1,234,567.12
        {"0", "2024-05-03T00:00:01", "2024-05-03"},             // 9
        {"999.995", "2030-07-04T00:00:00", "2030-07-04"},       // 10: 1,000.00
        {"100000", "2024-10-03T10:03:00", "2024-10-03"},        // 11
        {"12.3456", "2024-05-03T10:30:00", "2024-05-03"},       // 12
    };
    int id = 0;
    for (const Fila& f : filas) {
      ++id;
      Sql(QStringLiteral("INSERT INTO T_MONTOS VALUES (%1, 'Fila %1', %2, '%3', '%4')")
              .arg(id)
              .arg(QString::fromLatin1(f.importe), QString::fromLatin1(f.alta), QString::fromLatin1(f.dia)));
    }
  }

  // The IDs of the rows of T_MONTOS the statement gives, in order.
  QString Ids(const QString& sql) {
    Recordset rs;
    if (!DBPrincipal().AbrirRecordset(sql, rs) || !rs.IsOpen()) {
      const auto& e = DBPrincipal().gCnn.Errors();
      return QStringLiteral("<error %1>").arg(e.isEmpty() ? QString() : e.first().Description);
    }
    QStringList r;
    for (; !rs.EOF_(); rs.MoveNext()) r << rs.Fields(0).Value().ToString();
    return r.join(u',');
  }

  // The rows the search over all pages finds for the text, with the grid's format and the statement of one engine.
  QString Encontradas(QzDbGridCFiltros& g, const std::vector<BusquedaSQL::Columna>& columnas, const QString& texto,
                      bool servidor) {
    const QString condicion = BusquedaSQL::Condicion(columnas, texto, servidor, ConsultaVistas::FormatoDeLaGrilla(g));
    if (condicion.isEmpty()) return QString();
    return Ids(ConsultaVistas::SentenciaCompleta(QStringLiteral("SELECT * FROM T_MONTOS ORDER BY ID"), condicion));
  }
};

// The cashier's searches, stated as the grid shows them: an amount with the desktop's separators finds its row on
// all pages in both engines' statements and on the page, and "31.5" written the other way finds nothing.
TEST_F(BusquedaRapida, UnImporteComoLoMuestraLaGrilla) {
  CargaMontos();
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT ID, NOMBRE, IMPORTE FROM T_MONTOS ORDER BY ID"), 50);
  g.FijaConsulta(std::make_unique<ConsultaVistas>());
  g.Proceso = QStringLiteral("PRUEBA");
  g.ProcesaFiltros();
  MSHFlexGrid& m = g.MSFlexGrid1();
  ASSERT_EQ(m.Rows() - 1, 12);
  // What the grid shows: half to even, no sign on a zero, thousands grouped.
  EXPECT_EQ(m.TextMatrix(1, 3), Prueba::Mostrado("31.50"));
  EXPECT_EQ(m.TextMatrix(4, 3), Prueba::Mostrado("1.00"));
  EXPECT_EQ(m.TextMatrix(5, 3), Prueba::Mostrado("2.68"));
  EXPECT_EQ(m.TextMatrix(6, 3), Prueba::Mostrado("0.00"));
  EXPECT_EQ(m.TextMatrix(8, 3), Prueba::Mostrado("-1,234,567.12"));
  EXPECT_EQ(m.TextMatrix(10, 3), Prueba::Mostrado("1,000.00"));
  struct Caso {
    const char* texto;  // as a decimal-point desktop shows it
    const char* filas;
  };
  const Caso casos[] = {
      {"31.50", "1,3"}, {"1,234.50", "2"},     {"1.00", "4"},          {"2.68", "5"},
      {"-0.5", "7"},    {"0.00", "6,9,10,11"}, {"-1,234,567.12", "8"}, {"567.12", "8"},
      {"234,5", "8"},   {"1,000.0", "10"},     {"100,000.00", "11"},   {"12.35", "12"},
      {"1.005", ""},    {"12.3456", ""},       {"1234", ""},           {"-0.00", ""},
  };
  const std::vector<BusquedaSQL::Columna> importe{{QStringLiteral("IMPORTE"), BusquedaSQL::Clase::Numero}};
  for (const Caso& c : casos) {
    const QString texto = Prueba::Mostrado(c.texto);
    SCOPED_TRACE(texto.toStdString());
    for (bool servidor : {false, true})
      EXPECT_EQ(Encontradas(g, importe, texto, servidor), QString::fromLatin1(c.filas))
          << (servidor ? "texto del servidor" : "texto de la base embebida");
    // The grid itself, over all pages and on the page, with IMPORTE chosen in the search list.
    g.CboFiltroCampo().SetText(QStringLiteral("IMPORTE"));
    for (int buscar : {2, 1}) {
      g.SetFind(buscar);
      g.txtBuscar().SetText(texto);
      g.BuscarTexto();
      QStringList ids;
      for (int r = 1; r < m.Rows(); ++r) ids << QString::number(Variant(m.ValorMatrix(r, 1)).ToLong());
      EXPECT_EQ(ids.join(u','), QString::fromLatin1(c.filas)) << (buscar == 1 ? "en la página" : "en todas");
    }
  }
  // The written number the other way round is not what the grid shows (unless the desktop writes it so).
  g.SetFind(2);
  g.txtBuscar().SetText(SeparadorDecimal() == QLatin1String(",") ? QStringLiteral("31.5") : QStringLiteral("31,5"));
  g.BuscarTexto();
  EXPECT_EQ(m.Rows() - 1, 0);
}

// Every piece of every shown cell finds exactly the rows that show it, searched over all pages in both engines'
// statements and over the page, under the grid's formats: with and without thousands, from none to five
// decimals; dates with and without their time.
TEST_F(BusquedaRapida, CadaPedazoDeCadaCeldaEncuentraLasFilasQueLoMuestran) {
  CargaMontos();
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT ID, NOMBRE, IMPORTE, ALTA, DIA FROM T_MONTOS ORDER BY ID"), 50);
  g.FijaConsulta(std::make_unique<ConsultaVistas>());
  g.Proceso = QStringLiteral("PRUEBA");
  MSHFlexGrid& m = g.MSFlexGrid1();
  const std::vector<BusquedaSQL::Columna> columnas{{QStringLiteral("NOMBRE"), BusquedaSQL::Clase::Texto},
                                                   {QStringLiteral("IMPORTE"), BusquedaSQL::Clase::Numero},
                                                   {QStringLiteral("ALTA"), BusquedaSQL::Clase::FechaHora},
                                                   {QStringLiteral("DIA"), BusquedaSQL::Clase::Fecha}};
  struct Formato {
    int decimales;
    bool miles;
  };
  for (const Formato& formato : {Formato{2, true}, Formato{1, true}, Formato{3, false}, Formato{5, true}}) {
    SCOPED_TRACE(
        QStringLiteral("%1 decimales%2").arg(formato.decimales).arg(formato.miles ? ", miles" : "").toStdString());
    g.gDecimales = formato.decimales;
    g.gFormatoMiles = formato.miles;
    g.SetFind(2);
    g.txtBuscar().SetText(QString());
    g.ProcesaFiltros();
    ASSERT_EQ(m.Rows() - 1, 12);
    for (size_t k = 0; k < columnas.size(); ++k) {
      const BusquedaSQL::Columna& columna = columnas[k];
      const int col = int(k) + 2;
      if (formato.decimales != 2 && columna.clase != BusquedaSQL::Clase::Numero) continue;
      // What each row shows, then every piece of it up to seven signs long, and each whole text.
      QStringList celdas;
      for (int r = 1; r <= 12; ++r) celdas << m.TextMatrix(r, col);
      std::set<QString> pedazos;
      for (const QString& t : celdas) {
        pedazos.insert(t);
        for (int largo = 1; largo <= 7; ++largo)
          for (int i = 0; i + largo <= t.size(); ++i) pedazos.insert(t.mid(i, largo).trimmed());
      }
      pedazos.erase(QString());
      if (columna.clase == BusquedaSQL::Clase::Texto) pedazos.insert(QStringLiteral("fILA 1"));
      for (const QString& pedazo : pedazos) {
        SCOPED_TRACE((columna.nombre + QStringLiteral(": ") + pedazo).toStdString());
        QStringList esperadas;
        for (int r = 0; r < 12; ++r)
          if (celdas[r].contains(pedazo, Qt::CaseInsensitive)) esperadas << QString::number(r + 1);
        const QString filas = esperadas.join(u',');
        EXPECT_EQ(Encontradas(g, {columna}, pedazo, false), filas) << "texto de la base embebida";
        EXPECT_EQ(Encontradas(g, {columna}, pedazo, true), filas) << "texto del servidor";
      }
    }
  }
}

}  // namespace
