// Both spreadsheet exports written as real .xlsx files and read back with openpyxl: typed cells, header,
// zebra fill, title rows, totals, the ID column left out, the banner and the control's own progress strip
// with their cancel (a cancelled export leaves no file and an existing file untouched).
#include "grilla_prueba.h"

#include "controls/datagrid/consultavistas.h"
#include "controls/datagrid/modexportarexcel.h"
#include "session/dll_display.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

// The cells of the first sheet as JSON: [[{"v": value, "t": type, "f": number format, "fill": rgb}, ...], ...]
// rows as the sheet has them (1-based rows become list positions 0...).
QJsonArray LeeLibro(const QString& archivo, bool valores) {
  static const char* guion = R"(
import json, sys, openpyxl, datetime
wb = openpyxl.load_workbook(sys.argv[1], data_only=(sys.argv[2] == '1'))
ws = wb.worksheets[0]
out = []
for row in ws.iter_rows():
    r = []
    for c in row:
        v = c.value
        if isinstance(v, (datetime.datetime, datetime.date)):
            v = v.isoformat()
        fill = c.fill.fgColor.rgb if c.fill is not None and c.fill.fill_type == 'solid' else None
        color = c.font.color.rgb if c.font.color is not None else None
        r.append({'v': v, 't': type(c.value).__name__, 'f': c.number_format,
                  'fill': fill if isinstance(fill, str) else None, 'b': bool(c.font.b),
                  'color': color if isinstance(color, str) else None})
    out.append(r)
print(json.dumps(out))
)";
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(guion), archivo,
                                               valores ? QStringLiteral("1") : QStringLiteral("0")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (err.contains(QLatin1String("No module named")) || p.error() == QProcess::FailedToStart)
      ADD_FAILURE() << "Falta openpyxl: instale el paquete Debian python3-openpyxl";
    else
      ADD_FAILURE() << "openpyxl no pudo leer " << archivo.toStdString() << ": " << err.toStdString();
    return {};
  }
  return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

QJsonObject Celda(const QJsonArray& hoja, int fila, int col) {
  return hoja.at(fila - 1).toArray().at(col - 1).toObject();
}

class Excel : public GrillaPrueba {
protected:
  void SetUp() override {
    GrillaPrueba::SetUp();
    previo = ModExportarExcel::FijaAbridorLibro([this](const QString& a) {
      abiertos << a;
      return true;
    });
  }
  void TearDown() override {
    ModExportarExcel::FijaAbridorLibro(previo);
    Dll_Display().CartelCerrar();
    GrillaPrueba::TearDown();
  }
  ModExportarExcel::AbridorLibro previo;
  QStringList abiertos;
};

TEST_F(Excel, LaConsultaConTiposEncabezadoZebraYTotales) {
  CargaVentas(40);
  Sql(QStringLiteral("UPDATE T_VENTAS SET CLIENTE = NULL WHERE ID = 3"));
  const QString archivo = carpeta + QStringLiteral("/ventas.xlsx");
  QString sql = QStringLiteral("SELECT ID, CODIGO, CLIENTE, FECHA, IMPORTE, CANTIDAD FROM T_VENTAS ORDER BY ID");
  ModExportarExcel::ExportarExcelPorRS(sql, false, QString(), QString(), archivo, nullptr,
                                       QStringLiteral("IMPORTE,CANTIDAD, CODIGO"));
  ASSERT_TRUE(QFileInfo::exists(archivo));
  EXPECT_FALSE(QFileInfo::exists(archivo + QStringLiteral(".parcial")));
  EXPECT_TRUE(abiertos.isEmpty());
  const QJsonArray hoja = LeeLibro(archivo, true);
  ASSERT_EQ(hoja.size(), 42);  // header, 40 rows, totals
  // ID has no column: the first column is CODIGO.
  QStringList encabezado;
  for (int c = 1; c <= 5; ++c) encabezado << Celda(hoja, 1, c)["v"].toString();
  EXPECT_EQ(encabezado, (QStringList{"CODIGO", "CLIENTE", "FECHA", "IMPORTE", "CANTIDAD"}));
  EXPECT_EQ(Celda(hoja, 1, 1)["fill"].toString(), "FF0000FF");
  EXPECT_TRUE(Celda(hoja, 1, 1)["b"].toBool());
  EXPECT_EQ(Celda(hoja, 1, 1)["color"].toString(), "FFFFFFFF");
  // A code with leading zeros stays text; amounts and quantities are numbers; dates are dates.
  EXPECT_EQ(Celda(hoja, 2, 1)["v"].toString(), "00001");
  EXPECT_EQ(Celda(hoja, 2, 1)["f"].toString(), "@");
  EXPECT_EQ(Celda(hoja, 2, 4)["t"].toString(), "float");
  EXPECT_DOUBLE_EQ(Celda(hoja, 2, 4)["v"].toDouble(), 10.5);
  EXPECT_EQ(Celda(hoja, 2, 4)["f"].toString(), "#,##0.00");
  EXPECT_EQ(Celda(hoja, 2, 5)["t"].toString(), "int");
  EXPECT_EQ(Celda(hoja, 2, 3)["t"].toString(), "datetime");
  EXPECT_EQ(Celda(hoja, 2, 3)["v"].toString(), "2024-03-01T00:00:00");
  EXPECT_EQ(Celda(hoja, 2, 3)["f"].toString(), "dd/mm/yyyy");
  EXPECT_TRUE(Celda(hoja, 4, 2)["v"].isNull());  // the Null name: an empty cell with its row's fill
  // Odd sheet rows are grey, even ones have no fill.
  EXPECT_TRUE(Celda(hoja, 2, 2)["fill"].isNull());
  EXPECT_EQ(Celda(hoja, 3, 2)["fill"].toString(), "FFC0C0C0");
  EXPECT_EQ(Celda(hoja, 3, 4)["fill"].toString(), "FFC0C0C0");
  // Totals under the named fields; " CODIGO" (a blank after the comma) names none.
  EXPECT_DOUBLE_EQ(Celda(hoja, 42, 4)["v"].toDouble(), 8610.0);  // 10.50 x (1 + ... + 40)
  EXPECT_TRUE(Celda(hoja, 42, 4)["b"].toBool());
  EXPECT_DOUBLE_EQ(Celda(hoja, 42, 5)["v"].toDouble(), 60.0);
  EXPECT_TRUE(Celda(hoja, 42, 1)["v"].isNull());
  const QJsonArray formulas = LeeLibro(archivo, false);
  EXPECT_EQ(Celda(formulas, 42, 4)["v"].toString(), "=SUM(D2:D41)");
  EXPECT_EQ(Celda(formulas, 42, 5)["v"].toString(), "=SUM(E2:E41)");
}

TEST_F(Excel, TituloSubtituloFechasConHoraYMostrar) {
  Sql(QStringLiteral("CREATE TABLE T_COSTOS (Codigo VARCHAR(10), FhUltimoCosto DATETIME, Alta DATETIME, Costo FLOAT)"));
  Sql(
      QStringLiteral("INSERT INTO T_COSTOS VALUES ('A', '2024-03-05T10:20:30', '2024-03-05T10:20:30', 1.25),"
                     " ('B', '20240306', '20240306', 0)"));
  QString sql = QStringLiteral("SELECT * FROM T_COSTOS");
  ModExportarExcel::ExportarExcelPorRS(sql, true, QStringLiteral("Costos"), QStringLiteral("Marzo"), QString(), nullptr,
                                       QStringLiteral("Costo"));
  ASSERT_EQ(abiertos.size(), 1);  // shown: saved and opened with the desktop's program
  // A file the operator asked for: in the user's documents folder, never the shared temporary one.
  const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  EXPECT_TRUE(abiertos.first().startsWith(documentos + QStringLiteral("/Exportacion_")))
      << abiertos.first().toStdString();
  EXPECT_TRUE(abiertos.first().endsWith(QStringLiteral(".xlsx")));
  const QJsonArray hoja = LeeLibro(abiertos.first(), true);
  ASSERT_EQ(hoja.size(), 6);
  EXPECT_EQ(Celda(hoja, 1, 2)["v"].toString(), "Costos");
  EXPECT_EQ(Celda(hoja, 1, 2)["color"].toString(), "FFFF0000");
  EXPECT_EQ(Celda(hoja, 1, 4)["v"].toString().size(), 5);  // the server date, "DD/MM"
  EXPECT_EQ(Celda(hoja, 2, 1)["v"].toString(), "Marzo");
  EXPECT_EQ(Celda(hoja, 3, 2)["v"].toString(), "FhUltimoCosto");
  // FhUltimoCosto keeps the date; another date-time keeps date and time.
  EXPECT_EQ(Celda(hoja, 4, 2)["v"].toString(), "2024-03-05T00:00:00");
  EXPECT_EQ(Celda(hoja, 4, 2)["f"].toString(), "dd/mm/yyyy");
  EXPECT_EQ(Celda(hoja, 4, 3)["v"].toString(), "2024-03-05T10:20:30");
  EXPECT_EQ(Celda(hoja, 4, 3)["f"].toString(), "dd/mm/yyyy hh:mm:ss");
  // A zero amount is still a number, counted by the sum.
  EXPECT_EQ(Celda(hoja, 5, 4)["t"].toString(), "int");
  EXPECT_DOUBLE_EQ(Celda(hoja, 6, 4)["v"].toDouble(), 1.25);
}

TEST_F(Excel, SinFilasNoSeEmpiezaNada) {
  QString sql = QStringLiteral("SELECT * FROM T_VENTAS");
  const QString archivo = carpeta + QStringLiteral("/vacio.xlsx");
  ModExportarExcel::ExportarExcelPorRS(sql, false, QString(), QString(), archivo, nullptr, QString());
  EXPECT_FALSE(QFileInfo::exists(archivo));
  EXPECT_FALSE(Dll_Display().Visible());
  EXPECT_TRUE(abiertos.isEmpty());
}

TEST_F(Excel, CancelarElCartelNoDejaArchivo) {
  CargaVentas(3000);
  const QString archivo = carpeta + QStringLiteral("/cancelado.xlsx");
  {
    QFile previo(archivo);
    ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
    previo.write("libro anterior");
  }
  // The operator presses the banner's Cancel once it shows.
  QTimer t;
  QObject::connect(&t, &QTimer::timeout, [&] {
    if (Dll_Display().Visible() && Dll_Display().CancelarVisible()) Dll_Display().PulsaCancelar();
  });
  t.start(0);  // at every yield of the export
  QString sql = QStringLiteral("SELECT * FROM T_VENTAS ORDER BY ID");
  ModExportarExcel::ExportarExcelPorRS(sql, false, QString(), QString(), archivo, nullptr, QStringLiteral("IMPORTE"));
  t.stop();
  EXPECT_FALSE(Dll_Display().Visible());
  QFile quedo(archivo);
  ASSERT_TRUE(quedo.open(QIODevice::ReadOnly));
  EXPECT_EQ(quedo.readAll(), "libro anterior");
  EXPECT_FALSE(QFileInfo::exists(archivo + QStringLiteral(".parcial")));
  const auto hay = QDir(carpeta).entryList({QStringLiteral("cancelado*")}, QDir::Files);
  EXPECT_EQ(hay, QStringList{QStringLiteral("cancelado.xlsx")});
}

TEST_F(Excel, LaExportacionPropiaDeLaGrillaConSuCancelar) {
  CargaVentas(3000);
  Sql(QStringLiteral("ALTER TABLE T_VENTAS ADD COLUMN fhultimocosto DATETIME"));
  Sql(QStringLiteral("UPDATE T_VENTAS SET fhultimocosto = '2024-05-01T08:00:00'"));
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT id, CODIGO, IMPORTE, fhultimocosto FROM T_VENTAS ORDER BY ID"));
  g.ProcesaFiltros();
  ASSERT_FALSE(g.Estado.ConsultaActual.isEmpty());

  // A cancel left from an earlier task does not stop it; names match in any case.
  g.Estado.Cancelado = true;
  const QString archivo = carpeta + QStringLiteral("/grilla.xlsx");
  QString sql = g.Estado.ConsultaActual;
  g.ExportarExcelPorRS(sql, false, QStringLiteral("Ventas"), QString(), archivo, &g.PicMsg(),
                       QStringLiteral("importe"));
  ASSERT_TRUE(QFileInfo::exists(archivo));
  EXPECT_FALSE(g.CmdCancel().Visible());
  EXPECT_FALSE(g.PicMsg().Visible());
  const QJsonArray hoja = LeeLibro(archivo, true);
  ASSERT_EQ(hoja.size(), 3003);
  EXPECT_EQ(Celda(hoja, 2, 1)["v"].toString(), "CODIGO");  // "id" left out
  EXPECT_EQ(Celda(hoja, 3, 3)["f"].toString(), "dd/mm/yyyy");
  EXPECT_EQ(Celda(hoja, 3, 3)["v"].toString(), "2024-05-01T00:00:00");
  EXPECT_DOUBLE_EQ(Celda(hoja, 3003, 2)["v"].toDouble(), 10.5 * 3000 * 3001 / 2);

  // The operator presses "Cancelar" in the pager strip while the rows are copied.
  const QString otro = carpeta + QStringLiteral("/grilla_cancelada.xlsx");
  QTimer t;
  QObject::connect(&t, &QTimer::timeout, [&] {
    if (g.CmdCancel().Visible()) Prueba::Click(g.CmdCancel());
  });
  t.start(0);  // at every yield of the export
  sql = g.Estado.ConsultaActual;
  g.ExportarExcelPorRS(sql, false, QStringLiteral("Ventas"), QString(), otro, &g.PicMsg(), QString());
  t.stop();
  EXPECT_FALSE(QFileInfo::exists(otro));
  EXPECT_FALSE(QFileInfo::exists(otro + QStringLiteral(".parcial")));
  EXPECT_FALSE(g.CmdCancel().Visible());
  EXPECT_TRUE(g.PicMsg().Visible());  // it keeps showing where the export stopped
  Prueba::Captura(*f, QStringLiteral("grilla_exportacion_cancelada"));

  // The tool strip's button exports the grid's query and shows it.
  g.Toolbar1().PulsaBoton(QStringLiteral("Excel"));
  ASSERT_EQ(abiertos.size(), 1);
  EXPECT_EQ(LeeLibro(abiertos.first(), true).size(), 3001);
}

TEST_F(Excel, ElIconoExportaLaConsultaDeLaGrilla) {
  CargaVentas(25);
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT CODIGO, IMPORTE FROM T_VENTAS ORDER BY ID"), 10);
  g.ProcesaFiltros();
  int alHost = 0;
  g.ImagenClick = [&](const QString&) { ++alHost; };
  Prueba::Click(g.Image1(8));
  EXPECT_EQ(alHost, 0);
  EXPECT_FALSE(Dll_Display().Visible());
  ASSERT_EQ(abiertos.size(), 1);
  // Every row of the query, not only the page shown.
  EXPECT_EQ(LeeLibro(abiertos.first(), true).size(), 26);
}

TEST(LetraColumnaExcel, Letras) {
  const std::vector<std::pair<int, QString>> casos = {{0, "A"},   {25, "Z"},   {26, "AA"},   {51, "AZ"},
                                                      {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {-1, ""}};
  for (const auto& [i, letras] : casos) EXPECT_EQ(ModExportarExcel::LetraColumnaExcel(i), letras) << i;
}

// A search over all pages of a host query ordered by a column it does not show: the sheet has the grid's
// columns and rows in the host's order, nothing of what the search carried to order by.
TEST_F(Excel, LaBusquedaEnTodasLasPaginasExportaSoloLasColumnasDeLaGrilla) {
  CargaVentas(10);
  QzDbGridCFiltros& g = Abre(QStringLiteral("SELECT v.CODIGO, v.CLIENTE FROM T_VENTAS v ORDER BY v.FECHA DESC"), 3);
  g.FijaConsulta(std::make_unique<ConsultaVistas>());
  g.Proceso = QStringLiteral("PRUEBA");
  g.ProcesaFiltros();
  g.txtBuscar().SetText(QStringLiteral("0000"));
  g.BuscarTexto();
  ASSERT_EQ(g.Estado.CantidadRegistros, 9);
  const QString archivo = carpeta + QStringLiteral("/buscada.xlsx");
  QString sql = g.Estado.ConsultaActual;
  g.ExportarExcelPorRS(sql, false, QStringLiteral("Ventas"), QString(), archivo, &g.PicMsg(), QString());
  const QJsonArray hoja = LeeLibro(archivo, true);
  ASSERT_EQ(hoja.size(), 11);  // the title row, the header and nine rows
  QStringList encabezado;
  for (const QJsonValue& c : hoja.at(1).toArray())
    if (!c.toObject()["v"].isNull()) encabezado << c.toObject()["v"].toString();
  EXPECT_EQ(encabezado, (QStringList{QStringLiteral("CODIGO"), QStringLiteral("CLIENTE")}));
  EXPECT_EQ(Celda(hoja, 3, 1)["v"].toString(), QStringLiteral("00009"));
  EXPECT_EQ(Celda(hoja, 11, 1)["v"].toString(), QStringLiteral("00001"));
}

}  // namespace
