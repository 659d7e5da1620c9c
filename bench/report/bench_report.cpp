// Report engine speed: a three-page receipt to PDF, and pages per second of a 200-page report.
// Prints one figure a line as "name: value unit".
#include "platform/db/funcionessqlite.h"
#include "platform/report/reporte.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// Fills a temporary SQLite database directly through the SQLite API, then has the report engine
// print from it to PDF files. The receipt uses a template from the source tree and is printed
// seven times for a median; the listing uses a template written on the spot and is printed once
// for throughput. The engine is a single shared object, so destination and file type are set once
// and only the file name changes between jobs. SQL errors end the process on the spot, while
// exceptions from the measuring code are caught in main and give exit code 1.
void Ejecuta(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", error);
    std::exit(1);
  }
}

// Both reports share one table and are told apart by TC, 'CB' for the receipt and 'LIS' for the
// listing. The handle is closed before returning, and the engine opens the file by itself.
void CreaBase(const QString& archivo, int filasRecibo, int filasListado) {
  sqlite3* db = nullptr;
  sqlite3_open(archivo.toUtf8().constData(), &db);
  // SQLite keeps custom functions per connection, so they must be registered on this handle before
  // any script that uses them.
  RegistraFuncionesSQLite(db);
  // The program's own schema for the print tables and voucher headers.
  for (const char* esquema : {"002_cuentas.sql", "003_comprobantes.sql", "004_asientos.sql", "007_impresion.sql"}) {
    QFile f(QStringLiteral(PERCIBOS_SOURCE_DIR "/schema/") + QLatin1String(esquema));
    if (!f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "no se puede leer %s\n", esquema);
      std::exit(1);
    }
    // sqlite3_exec runs every statement in the text, so a whole script goes in one call.
    Ejecuta(db, f.readAll().constData());
  }
  Ejecuta(db,
          "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, IMPORTE, CUENTA, NOMBRE) "
          "VALUES ('CB', '000100000045X', 0, '2026-12-26', 2300, '1.1.3.001', 'Ferreteria El Tornillo S.A.')");
  // Groups the 10,320 inserts of this run, 120 and 10,200, into one commit.
  Ejecuta(db, "BEGIN");
  for (int i = 0; i < filasRecibo; ++i)
    Ejecuta(
        db,
        QStringLiteral(
            "INSERT INTO AUX_MV_CPTE (TC, USUARIO, TIPO, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1, COLUMNA2, COLUMNA3, "
            "COLUMNA4, COLUMNA8, COLUMNA9, COLUMNA11) VALUES ('CB', 'PUESTO1|USUARIO', '1', '000100000045X', 0, "
            "'05/12/2026', 'FC A 0001-%1', '1500.00', 'Efectivo', '1000.00', '2000.00', '500.00')")
            .arg(i, 8, 10, QLatin1Char('0'))
            .toUtf8()
            .constData());
  // The first arg replaces both %1 marks and the second %2: i = 4 gives '4', 'Renglón 4 del
  // listado' and '12.50'.
  for (int i = 0; i < filasListado; ++i)
    Ejecuta(
        db,
        QStringLiteral(
            "INSERT INTO AUX_MV_CPTE (TC, USUARIO, TIPO, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1, COLUMNA2, COLUMNA3) "
            "VALUES ('LIS', 'PUESTO1|USUARIO', '1', '000100000001X', 0, '%1', 'Renglón %1 del listado', '%2.50')")
            .arg(i)
            .arg(i * 3)
            .toUtf8()
            .constData());
  Ejecuta(db, "COMMIT");
  sqlite3_close(db);
}

// The heights decide the page count: 297 mm less 20 of margins, 12 of header and 6 of footer
// leaves 259, which holds 51 rows of 5 mm. Changing any of them changes the rows needed for 200
// pages.
const char* Listado =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<reporte formato=\"percibos-reporte\" version=\"1\" titulo=\"Listado\">\n"
    "  <pagina tamano=\"A4\" margenes=\"10 10 10 10\"/>\n"
    "  <datos tabla=\"AUX_MV_CPTE\"><orden campo=\"ID\"/></datos>\n"
    "  <encabezadoPagina alto=\"12\"><texto x=\"0\" y=\"0\" ancho=\"190\" alto=\"8\" tam=\"14\" negrita=\"si\">Listado "
    "de prueba</texto>"
    "<linea x1=\"0\" y1=\"10\" x2=\"190\" y2=\"10\"/></encabezadoPagina>\n"
    "  <detalle alto=\"5\"><texto x=\"0\" y=\"0\" ancho=\"20\" alto=\"5\">{COLUMNA1}</texto>"
    "<texto x=\"20\" y=\"0\" ancho=\"120\" alto=\"5\">{COLUMNA2}</texto>"
    "<texto x=\"150\" y=\"0\" ancho=\"40\" alto=\"5\" alinea=\"der\" "
    "formato=\"numero:2\">{COLUMNA3}</texto></detalle>\n"
    "  <piePagina alto=\"6\"><texto x=\"0\" y=\"1\" ancho=\"190\" alto=\"5\" alinea=\"der\">Página {#pagina} de "
    "{#paginas}</texto></piePagina>\n"
    "</reporte>\n";

}  // namespace

int Mide(int argc, char** argv);

int main(int argc, char** argv) {
  // Catching here unwinds Mide, so its temporary folder is removed even when the engine throws.
  try {
    return Mide(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

int Mide(int argc, char** argv) {
  // Keeps a platform chosen by the caller, and must run before QApplication is constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const QString base = dir.filePath(QStringLiteral("bench.db"));
  // 51 detail rows of 5 mm fit on an A4 page of the listing: 200 pages.
  CreaBase(base, 120, 200 * 51);
  QFile f(dir.filePath(QStringLiteral("Listado.rpt")));
  f.open(QIODevice::WriteOnly);
  f.write(Listado);
  // Closing flushes the template to disk before the engine reads it.
  f.close();

  KolmVek2::Reporte& r = KolmVek2::Reporte::Instancia();
  // Lets the receipt be named just CB-X, while the listing is passed with its full path.
  r.RutaAplicacion(QStringLiteral(PERCIBOS_SOURCE_DIR "/reports/"));
  r.Destino(r.DestinoArchivo());
  r.AsignaPropiedad(QStringLiteral("PrintFileType"), 31);
  const QString conexion = QStringLiteral("Data Source=") + base;
  const QStringList formulas = {QStringLiteral("NombreEmpresa = 'Distribuidora SRL'"),
                                QStringLiteral("Prm_ImporteCpte = '2300.00'"), QString()};

  std::vector<double> tiempos;
  int paginasRecibo = 0;
  for (int i = 0; i < 7; ++i) {
    r.AsignaPropiedad(QStringLiteral("PrintFileName"), dir.filePath(QStringLiteral("recibo.pdf")));
    QElapsedTimer t;
    t.start();
    r.CargaFormulas(formulas);
    // The filter writes TC as 'CB  ' but the rows hold 'CB', so the match relies on a comparison
    // that ignores trailing blanks.
    r.Imprimir(QStringLiteral("CB-X"), {QString()},
               QStringLiteral(" {AUX_MV_CPTE.TC} = 'CB  ' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '000100000045X' AND "
                              "{AUX_MV_CPTE.IDCOMPLEMENTO} = 0 AND  {AUX_MV_CPTE.USUARIO} = 'PUESTO1|USUARIO'"),
               conexion);
    r.Finaliza(30);
    // Covers loading the formulas, printing and Finaliza.
    tiempos.push_back(t.nsecsElapsed() / 1e6);
    paginasRecibo = int(r.UltimoDocumento().paginas.size());
  }
  // Sorted for the median printed below: of seven values, index 3 is the true middle.
  std::sort(tiempos.begin(), tiempos.end());

  r.AsignaPropiedad(QStringLiteral("PrintFileName"), dir.filePath(QStringLiteral("listado.pdf")));
  QElapsedTimer t;
  t.start();
  r.Imprimir(dir.filePath(QStringLiteral("Listado.rpt")), {}, QStringLiteral("{AUX_MV_CPTE.TC} = 'LIS'"), conexion);
  // Taken before Finaliza, unlike the receipt's time, so only the Imprimir call counts.
  const double segundos = t.nsecsElapsed() / 1e9;
  const int paginas = int(r.UltimoDocumento().paginas.size());
  r.Finaliza(30);

  std::printf("receipt_pdf_ms: %.1f ms\n", tiempos[tiempos.size() / 2]);
  std::printf("receipt_pages: %d pages\n", paginasRecibo);
  // Dividing by a double keeps the fraction: 200 pages in 0.8 s print as 250.0.
  std::printf("pages_per_second: %.1f pages/s\n", paginas / segundos);
  std::printf("long_report_pages: %d pages\n", paginas);
  return 0;
}
