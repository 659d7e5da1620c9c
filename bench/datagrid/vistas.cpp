// Grid query speed on a saved view over 1,000,000 vouchers in an embedded database: the first page with
// the row count, the next page, and the quick search over all pages. Pages of 1000 rows, as the data
// sheet's. Prints one figure a line as "name: value unit".
#include "controls/datagrid/consultavistas.h"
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
  const double busqueda = Mediana(
      5,
      [&] {
        g.txtBuscar().SetText(QString());
        c.BuscarTexto(g);
        g.txtBuscar().SetText(QStringLiteral("Cliente 1234"));
      },
      [&] { c.BuscarTexto(g); });
  if (g.Estado.CantidadRegistros != 200) {
    std::fprintf(stderr, "la búsqueda dio %ld filas\n", g.Estado.CantidadRegistros);
    return 1;
  }
  // The same search narrowed to one field of the search list, as a cashier looking for a customer does.
  g.CboFiltroCampo().SetText(QStringLiteral("NOMBRE"));
  const double busquedaCampo = Mediana(
      5,
      [&] {
        g.txtBuscar().SetText(QString());
        c.BuscarTexto(g);
        g.txtBuscar().SetText(QStringLiteral("Cliente 1234"));
      },
      [&] { c.BuscarTexto(g); });
  if (g.Estado.CantidadRegistros != 200) return 1;
  std::printf("first_page_1m_rows_ms: %.1f ms\n", primera);
  std::printf("next_page_ms: %.1f ms\n", siguiente);
  std::printf("quick_search_all_pages_ms: %.1f ms\n", busquedaCampo);
  std::printf("quick_search_all_pages_every_text_field_ms: %.1f ms\n", busqueda);
  f.Destruye();
  db.Cierra();
  return 0;
}
