// Data-grid speed: one page of 500 rows grouped by week with subtotals (and one with the footer total)
// filled and painted, and 100,000 rows of a query exported to a real .xlsx file.
// Prints one figure a line as "name: value unit".
#include "controls/datagrid/consultabasica.h"
#include "controls/datagrid/modexportarexcel.h"
#include "controls/datagrid/qzdbgridcfiltros.h"
#include "data/db_dll.h"
#include "platform/db/conexion.h"
#include "session/formato.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Offscreen host for the grid: the table in the constructor describes the form and its one
// control, and the member below carries that control's name.
class FrmBanco : public Form {
public:
  FrmBanco()
      : Form(QStringLiteral("FrmBanco"), {{"Form", "FrmBanco", -1, "", 0, 0, 18150, 9000, "Banco"},
                                          {"QzDbGridCFiltros", "Grilla", -1, "", 0, 0, 17970, 8430, ""}}) {}
  Ctl<QzDbGridCFiltros> Grilla{this, "Grilla"};
};

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; 15 values
// give index 7, the eighth smallest, and an even count gives the upper of the two middle values.
double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Fills and paints one page, `vueltas` times; the median in milliseconds.
double LlenaYPinta(QzDbGridCFiltros& g, ConsultaBasica& c, int vueltas) {
  std::vector<double> ms;
  for (int i = 0; i < vueltas; ++i) {
    QElapsedTimer t;
    t.start();
    // Each round starts with no marked rows, so marks left by an earlier one cannot change the
    // work timed.
    g.FilasMarcadas.clear();
    c.CargarPaginas(g);
    // grab() renders the widget at once into the pixmap, so painting falls inside the measure
    // without waiting for the event loop.
    QPixmap imagen = g.Widget()->grab();
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
    if (imagen.isNull()) std::exit(1);
  }
  return Mediana(ms);
}

}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication is built, because Qt picks its platform plugin there.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RegistraQzDbGridCFiltros();
  FijaSeparadorDecimal(QStringLiteral("."));

  FrmBanco f;
  f.Show();
  QzDbGridCFiltros& g = *f.Grilla;
  g.SetAnchoColFijo(false);
  g.SetPageSize(500);
  auto consulta = std::make_unique<ConsultaBasica>();
  // Taken before the move: moving a unique_ptr leaves the object at its address, so c stays usable
  // while the grid keeps it.
  ConsultaBasica& c = *consulta;
  g.FijaConsulta(std::move(consulta));
  const QStringList nombres = {"CODIGO", "CLIENTE", "FECHA", "VENCIMIENTO", "IMPORTE", "SALDO", "CANTIDAD", "ZONA"};
  // Runs parallel to nombres, and the cells of each row below follow the same order.
  const std::vector<int> tipos = {200, 200, 135, 135, 6, 6, 3, 200};
  std::vector<std::vector<Variant>> filas;
  for (int i = 0; i < 500; ++i) {
    // Integer division puts four rows on each day: rows 0 to 3 fall on January 1 and row 499 on
    // May 5, so a full week groups 28 rows.
    const QDate d = QDate(2026, 1, 1).addDays(i / 4);
    filas.push_back({Variant(QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'))),
                     Variant(QStringLiteral("Cliente %1").arg(i % 37)), Variant(QDateTime(d, QTime(0, 0))),
                     Variant(QDateTime(d.addDays(30), QTime(0, 0))), Variant(Currency::DesdeCrudo(105000LL * (i + 1))),
                     Variant(Currency::DesdeCrudo(52500LL * (i + 1))), Variant(i % 9),
                     Variant(i % 2 ? QStringLiteral("NORTE") : QStringLiteral("SUR"))});
  }
  c.PrepararConsulta(g);
  c.CargaFilas(g, nombres, tipos, filas);
  g.gCampoAgrupar = QStringLiteral("FECHA");
  g.gFuncionAgrupar = QStringLiteral("SEMANA");
  g.gCampoSubTotal = QStringLiteral("IMPORTE,SALDO");
  // Unreported warm-up, so that first-use costs stay out of the figure below.
  LlenaYPinta(g, c, 2);
  std::printf("grid_fill_page_ms: %.1f ms\n", LlenaYPinta(g, c, 15));
  // Clearing the group field ends the weekly grouping; this second figure also has the check list
  // on, so it differs from the first by more than the totals.
  g.gCampoAgrupar.clear();
  g.gTotalFinal = true;
  g.gCamposSum = QStringLiteral("IMPORTE,SALDO");
  g.pCheckList = true;
  std::printf("grid_fill_page_totals_ms: %.1f ms\n", LlenaYPinta(g, c, 15));
  f.Destruye();

  // 100,000 rows of a real query on an embedded database.
  QTemporaryDir dir;
  {
    Conexion nueva;
    if (!nueva.Open(dir.path() + QStringLiteral("/banco.db"), true)) return 1;
  }
  DB_Dll& db = DBPrincipal();
  // Folder and base name together point to the banco.db created above.
  db.gServidor = QStringLiteral("sqlite:") + dir.path();
  db.gDBName = QStringLiteral("banco");
  if (!db.OpenServerADODB(false, 3, QString(), false, false)) {
    std::fprintf(stderr, "no se pudo abrir la base de prueba\n");
    return 1;
  }
  // The recursive query counts from 1 to 100,000. Row 100000 gets 'Cliente 90', 2026-12-22,
  // 125000, 4 and 'NORTE'.
  QString sql = QStringLiteral(
      "CREATE TABLE T_MOV (ID INTEGER PRIMARY KEY, CODIGO VARCHAR(10), CLIENTE VARCHAR(40), FECHA DATE,"
      " IMPORTE DECIMAL(19,4), CANTIDAD INT, ZONA VARCHAR(10));"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
      "INSERT INTO T_MOV SELECT i, printf('%06d', i), 'Cliente ' || (i % 97), date('2026-01-01', '+' || (i % 365) || ' "
      "days'),"
      " i * 1.25, i % 13, CASE i % 2 WHEN 0 THEN 'NORTE' ELSE 'SUR' END FROM n;");
  if (!db.gCnn.EjecutaScriptNativo(sql)) {
    std::fprintf(stderr, "%s\n", db.gCnn.Errors().value(0).Description.toUtf8().constData());
    return 1;
  }
  const QString archivo = dir.path() + QStringLiteral("/movimientos.xlsx");
  QString consulta100k = QStringLiteral("SELECT * FROM T_MOV ORDER BY ID");
  QElapsedTimer t;
  t.start();
  ModExportarExcel::OpcionesExportacion op;
  const auto r = ModExportarExcel::Exporta(consulta100k, false, QStringLiteral("Movimientos"), QString(), archivo,
                                           QStringLiteral("IMPORTE,CANTIDAD"), op);
  const double s = double(t.nsecsElapsed()) / 1e9;
  // A partial export must not be printed as a speed, so the row count is checked too.
  if (!r.Guardado || r.Registros != 100000) {
    std::fprintf(stderr, "la exportación no terminó: %s\n", r.Error.toUtf8().constData());
    return 1;
  }
  std::printf("xlsx_export_100k_rows_s: %.2f s\n", s);
  std::printf("xlsx_export_100k_rows_file_mb: %.1f MB\n", double(QFileInfo(archivo).size()) / 1e6);
  // Closed before dir goes out of scope, since its destructor deletes the folder with the
  // database.
  db.Cierra();
  return 0;
}
