// The collections screen with a heavy customer: the time from accepting the customer until both pending
// lists are loaded and painted, and the time of ticking documents one by one with the totals recomputed.
//
//   bench_screen [FOLDER]
//
// Builds the demo company in FOLDER (default: a temporary folder), gives one more customer 5,000 unpaid
// invoices and 500 unapplied credit notes, starts the screen as the program does (session from the command
// line, headless platform) and prints:
//   pending_list_5000_ms     median of 5 loads of that customer's lists (both lists, queries and painting)
//   customer_accept_5000_ms  median of 5 acceptances of the customer (its whole check, the lists included)
//   tick_500_rows_ms      ticking 500 of its documents with the space bar, one by one, until painted

#include "collections/frmmvpercibos.h"
#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "platform/db/funcionessqlite.h"
#include "platform/operador/operador.h"
#include "session/formato.h"
#include "session/sesion.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

#include "../cajero.h"

namespace {

constexpr int kDocumentos = 5000;
constexpr int kCreditos = 500;
constexpr int kTildes = 500;
const char* const kCliente = "BX0001";

using bench::Falla;
using bench::Sql;

// The customer and its vouchers: invoices of 1,000.00 to 5,999.00 (a few half paid by an application) and
// credit notes of 100.00 to 599.00, all in pesos, in the cashier's business unit.
void CargaCliente(const QString& ruta) {
  sqlite3* db = nullptr;
  if (sqlite3_open(ruta.toUtf8().constData(), &db) != SQLITE_OK) Falla("open");
  RegistraFuncionesSQLite(db);
  Sql(db, "BEGIN IMMEDIATE");
  Sql(db,
      "INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, MEDIODEPAGO, TIPOVISTA, MONEDA, USACCOSTOS, "
      "TITULO, CAJAYBANCO, DADA_DE_BAJA) VALUES ('BX0001', '', 'Mayorista de Prueba S.A.', '', 'CL', 1, 0, 0, 0, 0)");
  Sql(db, "INSERT INTO MA_CUENTASADIC (CODIGO, IVA, IDVENDEDOR) VALUES ('BX0001', '   1', '   1')");
  sqlite3_stmt* c = nullptr;
  if (sqlite3_prepare_v2(db,
                         "INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, IMPORTE, "
                         "IMPDESCUENTO1, SUCURSAL, NUMERO, LETRA, UNEGOCIO, USUARIO, IDVENDEDOR, MONEDA, VENCIMIENTO) "
                         "VALUES (?, ?, ?, 0, 'BX0001', 'Mayorista de Prueba S.A.', ?, 0, ?, ?, 'A', '   1', 'ADMIN', "
                         "'   1', '1', ?)",
                         -1, &c, nullptr) != SQLITE_OK)
    Falla("prepare", QString::fromUtf8(sqlite3_errmsg(db)));
  const auto inserta = [&](const char* tc, int n, double importe) {
    const QByteArray suc = QByteArrayLiteral("0009");
    const QByteArray nro = QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')).toLatin1();
    const QByteArray id = suc + nro + "A";
    const QByteArray fecha = QStringLiteral("2026-%1-%2")
                                 .arg(1 + n % 12, 2, 10, QLatin1Char('0'))
                                 .arg(1 + n % 28, 2, 10, QLatin1Char('0'))
                                 .toLatin1();
    sqlite3_bind_text(c, 1, fecha.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(c, 2, tc, -1, SQLITE_STATIC);
    sqlite3_bind_text(c, 3, id.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(c, 4, importe);
    sqlite3_bind_text(c, 5, suc.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(c, 6, nro.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(c, 7, fecha.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(c) != SQLITE_DONE) Falla("insert", QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_reset(c);
  };
  for (int i = 1; i <= kDocumentos; ++i) inserta("FC", i, 1000 + i % 5000);
  for (int i = 1; i <= kCreditos; ++i) inserta("NC", 50000 + i, 100 + i);
  sqlite3_finalize(c);
  Sql(db, "COMMIT");
  sqlite3_close(db);
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Espacio(QWidget* w) {
  QKeyEvent baja(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(w, &baja);
  QKeyEvent sube(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(w, &sube);
}

}  // namespace

int main(int argc, char** argv) {
  bench::Programa() = "bench_screen";
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir temporal;
  const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporal.path();
  const QString archivo = bench::EmpresaDemo(carpeta);
  CargaCliente(archivo);

  bench::SesionDelCajero(carpeta);

  auto f = std::make_unique<FrmMvPercibos>();
  f->Load();
  if (!f->Cargado()) Falla("the screen did not start");
  f->Show();
  f->Ventana()->resize(1366, 768);
  QCoreApplication::processEvents();
  f->ChkMarcar->SetValue(vbUnchecked);
  TextBox& caja = f->Campo(QStringLiteral("CABCUENTA"));

  // Accepting the customer once (its whole check, as Enter runs it) leaves it on the screen; the measure is then
  // the lists' own load as that check runs it: grids reset, pending documents, pending credits, painted.
  std::vector<double> cargas, aceptaciones;
  QElapsedTimer reloj;
  for (int i = 0; i < 6; ++i) {
    caja.SetText(QString::fromLatin1(kCliente));
    reloj.start();
    f->ValidaCampoCliente();
    f->Ventana()->repaint();
    if (i > 0) aceptaciones.push_back(double(reloj.nsecsElapsed()) / 1e6);  // the first one warms the cache
    QCoreApplication::processEvents();
  }
  for (int i = 0; i < 5; ++i) {
    reloj.start();
    f->InicializaGrids();
    f->CargaLvwPendientes();
    f->CargaLvwCreditos();
    f->Ventana()->repaint();
    cargas.push_back(double(reloj.nsecsElapsed()) / 1e6);
    QCoreApplication::processEvents();
  }
  if (f->LvwPendientes->ListItemsCount() != kDocumentos)
    Falla("documents listed:", QString::number(f->LvwPendientes->ListItemsCount()));
  if (f->LvwCreditos->ListItemsCount() != kCreditos)
    Falla("credits listed:", QString::number(f->LvwCreditos->ListItemsCount()));

  ListView& l = *f->LvwPendientes;
  QWidget* lista = l.Vista();
  lista->setFocus();
  QCoreApplication::processEvents();
  reloj.start();
  for (int i = 1; i <= kTildes; ++i) {
    l.SetSelectedItem(&l.ListItems(i));
    Espacio(lista);
  }
  f->Ventana()->repaint();
  const double tildes = double(reloj.nsecsElapsed()) / 1e6;
  if (f->CuentaComprobantesTildados() != kTildes)
    Falla("documents ticked:", QString::number(f->CuentaComprobantesTildados()));
  if (f->MSFlexGrid1->Rows() - 1 != kTildes) Falla("grid rows:", QString::number(f->MSFlexGrid1->Rows() - 1));

  std::printf("pending_list_5000_ms: %.1f ms\n", Mediana(cargas));
  std::printf("customer_accept_5000_ms: %.1f ms\n", Mediana(aceptaciones));
  std::printf("tick_500_rows_ms: %.1f ms\n", tildes);
  f->Destruye();
  return 0;
}
