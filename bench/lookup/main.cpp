// The list lookup over a 10,000-row customer table: the time from the lookup call until the dialog is
// shown with every row loaded and painted, and the time of one incremental-search keystroke over it.
//
//   bench_lookup [FOLDER]
//
// Builds a company database in FOLDER (default: a temporary folder) with the schema and 10,000 customers,
// opens it as the session does, and shows the customers' lookup (built-in definition, row limit 20000) under
// the headless platform. Prints lookup_open_10k_ms (median of 5 openings) and lookup_search_keystroke_ms
// (median of 20 keystrokes, each typing one letter in the search box and repainting).

#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "lookup/archivosconsulta.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "platform/db/funcionessqlite.h"
#include "session/cfg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

#include "../comun.h"

namespace {

using bench::Falla;
using bench::Sql;

void CargaClientes(const QString& ruta, int cuantos) {
  sqlite3* db = nullptr;
  if (sqlite3_open(ruta.toUtf8().constData(), &db) != SQLITE_OK) Falla("open");
  RegistraFuncionesSQLite(db);
  Sql(db, "BEGIN IMMEDIATE");
  sqlite3_stmt* c = nullptr;
  sqlite3_stmt* a = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA, DADA_DE_BAJA) VALUES (?, ?, 'CL', 0)",
                     -1, &c, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO, NUMERO_DOCUMENTO) VALUES (?, ?, ?)", -1, &a,
                     nullptr);
  static const char* nombres[] = {"Ferretería", "Distribuidora", "Panadería", "Agropecuaria", "Comercial",
                                  "Almacén",    "Librería",      "Farmacia",  "Corralón",     "Mercado"};
  for (int i = 0; i < cuantos; ++i) {
    const QByteArray codigo = QStringLiteral("BX%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
    const QByteArray nombre =
        QStringLiteral("%1 %2 S.A.").arg(QString::fromUtf8(nombres[i % 10])).arg(i * 7919 % 100000).toUtf8();
    const QByteArray contacto = QStringLiteral("Contacto %1").arg(i).toUtf8();
    const QByteArray doc = QStringLiteral("30-%1-1").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
    sqlite3_bind_text(c, 1, codigo.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(c, 2, nombre.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(c) != SQLITE_DONE) Falla("insert", QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_reset(c);
    sqlite3_bind_text(a, 1, codigo.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(a, 2, contacto.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(a, 3, doc.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(a) != SQLITE_DONE) Falla("insert", QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_reset(a);
  }
  sqlite3_finalize(c);
  sqlite3_finalize(a);
  Sql(db,
      "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX, POLITICANEGOCIO) VALUES ('TopConsArt', 'DATOS', "
      "'20000', '', 0)");
  Sql(db, "COMMIT");
  sqlite3_close(db);
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  bench::Programa() = "bench_lookup";
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir temporal;
  const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporal.path();
  QDir().mkpath(carpeta);
  qputenv("XDG_DATA_HOME", (carpeta + QStringLiteral("/datos")).toUtf8());
  const QString archivo = carpeta + QStringLiteral("/bench.db");
  QFile::remove(archivo);
  QString msg;
  if (!CreaBaseEmbebida(archivo, false, &msg)) Falla("schema", msg);
  constexpr int kClientes = 10000;
  CargaClientes(archivo, kClientes);

  DB_Dll& db = DBPrincipal();
  db.gServidor = QStringLiteral("sqlite:") + carpeta;
  db.gDBName = QStringLiteral("bench");
  if (!db.OpenServerADODB(false, 3, QString(), false, false)) Falla("open connection");
  db.gEsAdmin = true;
  FijaCarpetaProgramaConsultas(carpeta + QStringLiteral("/programa"));
  PreparaConsultasSesion();

  std::vector<double> aperturas, teclas;
  QElapsedTimer reloj;
  int filas = 0;
  bool midiendoTeclas = false;
  InstalaGanchoModal([&](Form& f) {
    auto& d = static_cast<Lib_FrmCons3&>(f);
    // Shown: every row is in the list; the window is painted now.
    d.Ventana()->repaint();
    aperturas.push_back(double(reloj.nsecsElapsed()) / 1e6);
    filas = d.ListView1->ListItemsCount();
    if (midiendoTeclas) {
      QWidget* caja = d.CmbSearch(0).WidgetFoco();
      caja->setFocus();
      const QString letras = QStringLiteral("zqxwzqxwzqxwzqxwzqxw");  // no customer starts so: every row is compared
      for (QChar l : letras) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(caja, l.toLatin1());
        d.Ventana()->repaint();
        teclas.push_back(double(t.nsecsElapsed()) / 1e6);
      }
      if (d.CmbSearch(0).Text() != letras) Falla("the keystrokes did not reach the search box", d.CmbSearch(0).Text());
    }
    d.Hide();
  });
  for (int i = 0; i < 6; ++i) {
    midiendoTeclas = i == 5;
    Lib_ClsCons3& c = ConsultaGlobal();
    c.CampoDevuelto = QStringLiteral("CODIGO");
    reloj.start();
    c.ConsultaSearch(QStringLiteral("VT_CLIENTES"));
  }
  if (filas != kClientes) Falla("rows", QString::number(filas));
  aperturas.pop_back();  // the keystroke round is not an opening measure
  std::printf("lookup_open_10k_ms: %.1f ms\n", Mediana(aperturas));
  std::printf("lookup_search_keystroke_ms: %.2f ms\n", Mediana(teclas));
  return 0;
}
