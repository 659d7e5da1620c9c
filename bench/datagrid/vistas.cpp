// Grid query speed on a saved view over 1,000,000 vouchers in an embedded database: the first page with
// the row count, the next page, and the quick search over all pages (one field, every field, an amount as the
// grid shows it), each search beside the same condition run straight on SQLite in the same run. Pages of 1000
// rows, as the data sheet's. Prints one figure a line as "name: value unit".
#include "../comun.h"
#include "controls/datagrid/consultavistas.h"
#include "controls/datagrid/paginasql.h"
#include "controls/datagrid/qzdbgridcfiltros.h"
#include "controls/datagrid/vistasgrilla.h"
#include "data/db_dll.h"
#include "platform/db/conexion.h"
#include "session/formato.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

class FrmBanco : public Form {
public:
  FrmBanco()
      : Form(QStringLiteral("FrmBanco"), {{"Form", "FrmBanco", -1, "", 0, 0, 18150, 9000, "Banco"},
                                          {"QzDbGridCFiltros", "Grilla", -1, "", 0, 0, 17970, 8430, ""}}) {}
  Ctl<QzDbGridCFiltros> Grilla{this, "Grilla"};
};

double Mediana(int vueltas, const std::function<void()>& antes, const std::function<void()>& medido) {
  std::vector<double> ms;
  for (int i = 0; i < vueltas; ++i) {
    antes();
    QElapsedTimer t;
    t.start();
    medido();
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// The statement run straight on the database file, every row stepped; the rows it gave.
long Directo(sqlite3* db, const QString& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
    bench::Falla("prepare", QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(": ") + sql.left(300));
  long filas = 0;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) ++filas;
  if (rc != SQLITE_DONE) bench::Falla("step", QString::fromUtf8(sqlite3_errmsg(db)));
  sqlite3_finalize(st);
  return filas;
}

// A search through the grid and the same condition straight on SQLite (the grid's first page, which for a search
// that finds fewer rows than a page reads the table once), in interleaved rounds; the medians in ms.
struct Comparada {
  double grilla, directa;
};
Comparada Busca(QzDbGridCFiltros& g, sqlite3* db, const QString& texto, long filasEsperadas, int vueltas) {
  ConsultaGrid& c = g.Consulta();
  std::vector<double> enGrilla, directas;
  for (int i = 0; i < vueltas; ++i) {
    g.txtBuscar().SetText(QString());
    c.BuscarTexto(g);
    g.txtBuscar().SetText(texto);
    QElapsedTimer t;
    t.start();
    c.BuscarTexto(g);
    enGrilla.push_back(double(t.nsecsElapsed()) / 1e6);
    if (g.Estado.CantidadRegistros != filasEsperadas)
      bench::Falla("la búsqueda dio otras filas", QString::number(g.Estado.CantidadRegistros));
    const QString sentencia =
        PaginaSQL::Pagina(g.Estado.ConsultaBase, g.Estado.CondicionBusqueda, 0, g.PageSize(), false);
    t.start();
    const long filas = Directo(db, sentencia);
    directas.push_back(double(t.nsecsElapsed()) / 1e6);
    if (filas != filasEsperadas) bench::Falla("la sentencia directa dio otras filas", QString::number(filas));
  }
  std::sort(enGrilla.begin(), enGrilla.end());
  std::sort(directas.begin(), directas.end());
  return {enGrilla[enGrilla.size() / 2], directas[directas.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RegistraQzDbGridCFiltros();
  FijaSeparadorDecimal(QStringLiteral("."));
  QTemporaryDir dir;
  {
    Conexion nueva;
    if (!nueva.Open(dir.path() + QStringLiteral("/banco.db"), true)) return 1;
  }
  DB_Dll& db = DBPrincipal();
  db.gServidor = QStringLiteral("sqlite:") + dir.path();
  db.gDBName = QStringLiteral("banco");
  if (!db.OpenServerADODB(false, 3, QString(), false, false)) {
    std::fprintf(stderr, "no se pudo abrir la base de prueba\n");
    return 1;
  }
  const QString sql = QStringLiteral(
      "CREATE TABLE TA_CONFIGURACION (CLAVE VARCHAR(100) NOT NULL, GRUPO VARCHAR(20) NOT NULL DEFAULT 'DATOS', "
      "VALOR VARCHAR(255), VALORAUX TEXT DEFAULT '', POLITICANEGOCIO BIT DEFAULT 0, DESCRIPCION VARCHAR(100));"
      "CREATE TABLE T_CPTES (ID INTEGER PRIMARY KEY, TC VARCHAR(4), IDCOMPROBANTE VARCHAR(13), CUENTA VARCHAR(10),"
      " NOMBRE VARCHAR(40), IMPORTE DECIMAL(19,4), VENCIMIENTO DATE);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
      "INSERT INTO T_CPTES SELECT i, CASE i % 3 WHEN 0 THEN 'ND' ELSE 'FC' END, printf('0001%08dA', i),"
      " printf('CL%04d', i % 5000), 'Cliente ' || (i % 5000), (i % 9973) * 1.25,"
      " date('2026-01-01', '+' || (i % 365) || ' days') FROM n;");
  if (!db.gCnn.EjecutaScriptNativo(sql)) {
    std::fprintf(stderr, "%s\n", db.gCnn.Errors().value(0).Description.toUtf8().constData());
    return 1;
  }
  db.Cierra();
  if (!db.OpenServerADODB(false, 3, QString(), false, false)) return 1;
  db.gEsAdmin = true;
  DefinicionVista d;
  d.Nombre = QStringLiteral("Impagos");
  d.Tabla = QStringLiteral("T_CPTES");
  d.Campos = {"TC", "IDCOMPROBANTE", "CUENTA", "NOMBRE", "IMPORTE", "VENCIMIENTO"};
  QString motivo;
  if (!VistasGrilla(db, QStringLiteral("BANCO")).Graba(d, &motivo)) {
    std::fprintf(stderr, "%s\n", motivo.toUtf8().constData());
    return 1;
  }

  FrmBanco f;
  f.Show();
  QzDbGridCFiltros& g = *f.Grilla;
  g.Proceso = QStringLiteral("BANCO");
  g.SetAnchoColFijo(false);
  g.SetPageSize(1000);
  g.FijaConsulta(std::make_unique<ConsultaVistas>());
  g.Setsql(QStringLiteral("SELECT * FROM T_CPTES"));
  g.ProcesaFiltros();
  g.cboVista().SetText(QStringLiteral("Impagos"));
  g.ProcesaFiltros();
  if (g.Estado.CantidadRegistros != 1000000 || g.MSFlexGrid1().Rows() != 1001) {
    std::fprintf(stderr, "la vista no dio las filas esperadas: %ld\n", g.Estado.CantidadRegistros);
    return 1;
  }
  ConsultaGrid& c = g.Consulta();
  const double primera = Mediana(
      7, [&] { c.PrepararConsulta(g); }, [&] { c.CargarPaginas(g); });
  const double siguiente = Mediana(
      7, [&] { c.CmdPrimero_Click(g); }, [&] { c.CmdSiguiente_Click(g); });
  sqlite3* directa = nullptr;
  if (sqlite3_open_v2((dir.path() + QStringLiteral("/banco.db")).toUtf8().constData(), &directa, SQLITE_OPEN_READONLY,
                      nullptr) != SQLITE_OK)
    bench::Falla("open");
  // What a cashier gets without choosing a field: every field the search list offers.
  const Comparada todos = Busca(g, directa, QStringLiteral("Cliente 1234"), 200, 5);
  // An amount as the grid shows it (1,542.50 and 11,542.50: rows 1234 and 9234 + 9973 k), over every field too.
  const QString importe = FmtMonedaCur(Currency::DesdeCrudo(15425000), 2, true, 0);
  const Comparada monto = Busca(g, directa, importe, 201, 3);
  // The same search narrowed to one field of the search list, as a cashier looking for a customer does.
  g.CboFiltroCampo().SetText(QStringLiteral("NOMBRE"));
  const Comparada campo = Busca(g, directa, QStringLiteral("Cliente 1234"), 200, 5);
  sqlite3_close(directa);
  std::printf("first_page_1m_rows_ms: %.1f ms\n", primera);
  std::printf("next_page_ms: %.1f ms\n", siguiente);
  std::printf("quick_search_all_pages_ms: %.1f ms\n", campo.grilla);
  std::printf("quick_search_all_pages_sqlite_direct_ms: %.1f ms\n", campo.directa);
  std::printf("quick_search_all_pages_every_text_field_ms: %.1f ms\n", todos.grilla);
  std::printf("quick_search_all_pages_every_text_field_sqlite_direct_ms: %.1f ms\n", todos.directa);
  std::printf("quick_search_all_pages_every_text_field_vs_direct: %.2f x\n", todos.grilla / todos.directa);
  std::printf("quick_search_all_pages_amount_ms: %.1f ms\n", monto.grilla);
  std::printf("quick_search_all_pages_amount_sqlite_direct_ms: %.1f ms\n", monto.directa);
  f.Destruye();
  db.Cierra();
  return 0;
}
