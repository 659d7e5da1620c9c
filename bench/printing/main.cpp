// Time from a saved receipt to its PDF on disk through the printing driver: the print data built into
// AUX_MV_CPTE, the template read (from the local cache), the rows selected and the PDF written.
//
//   bench_printing [FOLDER]
//
// Builds a company database in FOLDER (default: a temporary folder) with 2,000 other receipts' worth of print
// rows from other workstations, then prints one receipt of 10 invoices and 6 payment lines 40 times.
// Prints: save_to_pdf_ms (median), save_to_pdf_ms_max, print_data_ms (median, the builder alone).

#include "data/db_dll.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/report/fuenteconexion.h"
#include "platform/report/reporte.h"
#include "printing/imprimircomprobante.h"
#include "printing/receipt/auxiliarrecibo.h"
#include "session/formato.h"
#include "session/sesion.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Creates a fresh SQLite database from the schema scripts, opens it as the program's shared
// connection and stores one receipt among print rows of other users. It then prints that receipt
// 40 times, timing the print data builder and the print call separately. The identity, the rows
// and the report engine's data source must all be in place before the first round, because the
// printing code finds them through shared objects rather than arguments. A failed check prints a
// message and ends the process with code 1, so figures appear only after a complete run.
[[noreturn]] void Falla(const char* que, const QString& detalle = QString()) {
  std::fprintf(stderr, "bench_printing: %s %s\n", que, detalle.toUtf8().constData());
  std::exit(1);
}

// Runs on the shared connection, so it can be called only once OpenServerADODB has succeeded. The
// values in p fill the question marks in order.
void Sql(const QString& sql, const QList<Variant>& p = {}) {
  Conexion& cn = DBPrincipal().gCnn;
  if (!cn.EjecutaConParametros(sql, p))
    Falla("sentencia", sql + ": " + (cn.Errors().isEmpty() ? QString() : cn.Errors().first().Description));
}

// Sorts its own copy, so the caller's list keeps its order. With 40 values it returns index 20,
// the upper of the two middle ones; an empty list is not allowed.
double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir tmp;
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
  QDir().mkpath(dir);
  const QString base = QDir(dir).filePath("bench_printing.db");
  // A folder given by the user may hold an earlier run. The write-ahead log and shared memory
  // files belong to the old database and must go with it.
  for (const char* s : {"", "-wal", "-shm"}) QFile::remove(base + QLatin1String(s));
  {
    // The block ends this connection's life before the shared one opens the same file.
    Conexion c;
    if (!c.Open(base, true)) Falla("no se pudo crear", base);
    QDir esquema(QStringLiteral(PERCIBOS_SOURCE_DIR "/schema"));
    // Sorted by name, so the numeric prefixes of the scripts set the order they run in.
    for (const QString& a : esquema.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
      QFile f(esquema.filePath(a));
      if (!f.open(QIODevice::ReadOnly) || !c.EjecutaScriptNativo(QString::fromUtf8(f.readAll()))) Falla("esquema", a);
    }
  }
  if (!DBPrincipal().OpenServerADODB(false, 3, base)) Falla("no abre la base");
  DBPrincipal().gEsAdmin = true;
  FijaSeparadorDecimal(QStringLiteral(","));
  ClaveEstacion() = QStringLiteral("CAJA1|ANA");
  KolmVek2::Sesion::Instancia().FijaIdentidades(QStringLiteral("CAJA1"), QStringLiteral("ANA"));
  qputenv("TEMP", dir.toLocal8Bit());

  // One transaction around all the inserts avoids a commit for each of the 16,000 and more rows.
  Sql("BEGIN TRANSACTION");
  Sql("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO, TIPOVISTA) VALUES ('1.1.3.001', 'Cliente', NULL, "
      "'CL'), ('1.1.1.01', 'Efectivo', 'EF', NULL), ('1.1.1.02', 'Cheques de terceros', 'CH', NULL), ('1.1.1.05', "
      "'Tarjeta Visa', 'TJ', NULL), ('1.1.4.01', 'Retención IVA', 'RI', NULL)");
  Sql("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA, DEBEHABER) VALUES ('FC', 1, 'VENTAS', 'D'), ('CB', 1, "
      "'VENTAS', 'H')");
  Sql("INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('   7', 'Banco de Galicia')");
  // Branch 0001, number 00000500 and letter X joined; the print calls below pass the same three
  // parts separately.
  const QString clave = "000100000500X";
  Sql("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, IMPORTE, SUCURSAL, NUMERO, "
      "LETRA) VALUES ('2026-12-26', 'CB', ?, 0, '1.1.3.001', 'Cliente S.A.', 10550, '0001', '00000500', 'X')",
      {clave});
  // Ten invoices of 1055, each fully applied, add up to the receipt's 10550.
  for (int n = 1; n <= 10; ++n) {
    // For n = 1 this gives 000100000001A, and mid(4, 8) takes out the number 00000001.
    const QString id = QStringLiteral("0001%1A").arg(n, 8, 10, QLatin1Char('0'));
    Sql("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IMPORTE, SUCURSAL, NUMERO, LETRA) "
        "VALUES ('2026-12-01', 'FC', ?, 0, '1.1.3.001', 1055, '0001', ?, 'A')",
        {id, id.mid(4, 8)});
    Sql("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
        "LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES ('1.1.3.001', 'CB', '0001', '00000500', 'X', "
        "'FC', '0001', ?, 'A', 1055, 'CB', ?)",
        {id.mid(4, 8), clave});
  }
  // Account, side, amount and bank. The five debits, 5000 + 2000 + 1500 + 1800 + 250, balance the
  // 10550 credited to the customer. An empty bank is stored as NULL.
  const char* lineas[][4] = {{"1.1.1.01", "D", "5000", ""},     {"1.1.1.02", "D", "2000", "   7"},
                             {"1.1.1.02", "D", "1500", "   7"}, {"1.1.1.05", "D", "1800", ""},
                             {"1.1.4.01", "D", "250", ""},      {"1.1.3.001", "H", "10550", ""}};
  int sec = 0;
  for (const auto& l : lineas)
    Sql("INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, CABIMPORTE, "
        "\"DEBE-HABER\", IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, MONEDA, COTIZACION, IDBANCO, "
        "NROCOMPROBANTEBANCARIO, TJ_NROCUPON, TJ_NROSOCIO, TJ_CUOTAS, DETALLE) VALUES ('2026-12-26', 12, 500, ?, ?, "
        "10550, ?, ?, 2026, 'CB', '0001', '00000500', 'X', '   1', 1, ?, '00012345', 'CP1', '4500', 3, 'Cobranza')",
        {QString(l[0]), ++sec, QString(l[1]), QString(l[2]), *l[3] ? Variant(QString(l[3])) : Variant::Null()});
  // Other workstations' print rows in the shared table.
  for (int i = 0; i < 2000 * 8; ++i)
    Sql("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA2) VALUES (?, 'CB', ?, 0, "
        "'1', 'FC-0001')",
        {QStringLiteral("PUESTO%1|X").arg(i % 40), QStringLiteral("0001%1X").arg(i / 8, 8, 10, QLatin1Char('0'))});
  // Among the rows just added, i = 4000 to 4007 carry this same receipt's key under PUESTO0|X to
  // PUESTO7|X, so only USUARIO tells them from the rows of CAJA1|ANA.
  Sql("COMMIT TRANSACTION");

  auto& r = KolmVek2::Reporte::Instancia();
  r.RutaAplicacion(QStringLiteral(PERCIBOS_SOURCE_DIR "/"));
  // Reports read through the shared connection whatever connection string they ask for.
  r.InstalaFabricaFuentes(
      [](const QString&) { return std::make_shared<MotorReporte::FuenteConexion>(DBPrincipal().gCnn); });
  const QString pdf = QDir(dir).filePath("recibo.pdf");
  std::vector<double> total, datos;
  for (int i = 0; i < 40; ++i) {
    QElapsedTimer t;
    t.start();
    QStringList f;
    if (!GeneraAuxiliarRecibo_PagoPercibo("CB", "0001", "00000500", "X", QString(), f, 1, -1)) Falla("armado");
    datos.push_back(t.nsecsElapsed() / 1e6);
    // Removed outside both timed spans, so the check at the end of the round proves that this
    // round wrote the file.
    QFile::remove(pdf);
    // The timer starts again from zero, so the separate builder call above is not part of the
    // print figure.
    t.restart();
    r.AsignaPropiedad("PrintFileName", pdf);
    r.AsignaPropiedad("PrintFileType", 31);
    ImprimeRecibo("CB", "0001", "00000500", "X", 2);
    total.push_back(t.nsecsElapsed() / 1e6);
    // Checked with no wait, so the file must be complete in place by the time ImprimeRecibo
    // returns.
    if (!QFile::exists(pdf)) Falla("no se escribió el PDF");
  }
  std::printf("save_to_pdf_ms: %.1f ms\n", Mediana(total));
  // No round is discarded, so a slow first print shows here while the median hardly moves.
  std::printf("save_to_pdf_ms_max: %.1f ms\n", *std::max_element(total.begin(), total.end()));
  std::printf("print_data_ms: %.1f ms\n", Mediana(datos));
  return 0;
}
