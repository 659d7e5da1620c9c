// Cost of posting one receipt through the real posting code as the history grows: a receipt of 10 applied
// invoices paid with a cheque, a card and cash, saved by the collections screen (offscreen, its grids filled
// directly, no key events) with 1,000, 100,000 and 1,000,000 receipts already in the database; against the
// same written rows inserted with prepared SQLite statements in one transaction.
//
//   bench_posting [FOLDER] [--hasta N]
//
// FOLDER defaults to a temporary folder (deleted at the end); --hasta stops at the level N (1000, 100000).
// BENCH_POSTING_DETALLE=1 prints the model rows and every receipt's grids on stderr.
// The history is the rows of one real posting (a receipt of another customer applying 2 invoices, paid in
// cash and by cheque) copied with prepared statements in big transactions, each copy with its own number,
// entry number and one of 2,000 customers, plus a running balance row per customer.
//
// Output, one figure a line ("name: value unit"), for each level L in 1k, 100k, 1m:
//   receipt_post_ms_L          median of 21 postings (the posting itself: entry, batch, commit, book)
//   post_vs_prepared_ratio_L   that median over the median of the same rows inserted by prepared statements,
//                              rounds interleaved
// and growth_1k_to_1m (receipt_post_ms_1m / receipt_post_ms_1k).

#include "../cajero.h"
#include "collections/frmmvpercibos.h"
#include "collections/posting/posteorecibo.h"
#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "platform/db/funcionessqlite.h"
#include "platform/operador/operador.h"
#include "session/formato.h"
#include "session/sesion.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <vector>

namespace {

// Postings per level: enough that a spell of slow disk (every commit waits for it) moves a few rounds, not the
// median.
constexpr int kRondas = 21;
constexpr int kAplicados = 10;
const char* const kCliente = "BX0001";    // the measured receipts' customer
const char* const kPlantilla = "BX0002";  // the customer of the receipt the history copies
constexpr int kClientesHistoria = 2000;

using bench::Falla;
using bench::Sql;

sqlite3* Abre(const QString& ruta) {
  sqlite3* db = nullptr;
  if (sqlite3_open(ruta.toUtf8().constData(), &db) != SQLITE_OK) Falla("open");
  RegistraFuncionesSQLite(db);
  Sql(db, kAjustesSQLite);
  sqlite3_busy_timeout(db, 30000);
  return db;
}

// A customer and its unpaid invoices of 1,000.00 each, in pesos, in the cashier's business unit.
void CargaCliente(sqlite3* db, const char* cliente, const char* sucursal, int facturas) {
  Sql(db, "BEGIN IMMEDIATE");
  Sql(db, QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, MEDIODEPAGO, TIPOVISTA, MONEDA, "
                         "USACCOSTOS, TITULO, CAJAYBANCO, DADA_DE_BAJA) VALUES ('%1', '', 'Cliente %1', '', 'CL', 1, "
                         "0, 0, 0, 0)")
              .arg(QLatin1String(cliente))
              .toUtf8()
              .constData());
  Sql(db, QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, IVA, IDVENDEDOR) VALUES ('%1', '   1', '   1')")
              .arg(QLatin1String(cliente))
              .toUtf8()
              .constData());
  sqlite3_stmt* c = nullptr;
  if (sqlite3_prepare_v2(db,
                         "INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, IMPORTE, "
                         "IMPDESCUENTO1, SUCURSAL, NUMERO, LETRA, UNEGOCIO, USUARIO, IDVENDEDOR, MONEDA, VENCIMIENTO) "
                         "VALUES ('2026-11-02', 'FC', ?, 0, ?, 'Cliente', 1000, 0, ?, ?, 'A', '   1', 'ADMIN', "
                         "'   1', '1', '2026-12-02')",
                         -1, &c, nullptr) != SQLITE_OK)
    Falla("prepare", QString::fromUtf8(sqlite3_errmsg(db)));
  for (int n = 1; n <= facturas; ++n) {
    const QByteArray nro = QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')).toLatin1();
    const QByteArray id = QByteArray(sucursal) + nro + "A";
    sqlite3_bind_text(c, 1, id.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(c, 2, cliente, -1, SQLITE_STATIC);
    sqlite3_bind_text(c, 3, sucursal, -1, SQLITE_STATIC);
    sqlite3_bind_text(c, 4, nro.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(c) != SQLITE_DONE) Falla("insert", QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_reset(c);
  }
  sqlite3_finalize(c);
  Sql(db, "COMMIT");
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The rows one posting inserted, table by table, to copy them with prepared statements.
struct FilaEscrita {
  std::string tabla;
  std::vector<std::string> columnas;
  std::vector<sqlite3_value*> valores;
};

std::vector<std::string> Tablas(sqlite3* db) {
  std::vector<std::string> r;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'", -1, &s,
                     nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) r.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  return r;
}

// The highest rowid of every table (tables without one are skipped).
std::map<std::string, sqlite3_int64> Marcas(sqlite3* db) {
  std::map<std::string, sqlite3_int64> m;
  for (const std::string& t : Tablas(db)) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT IFNULL(MAX(rowid), 0) FROM \"" + t + "\"").c_str(), -1, &s, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      m[t] = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
  }
  return m;
}

// The rows inserted since the marks, without the integer key columns (the copies get their own).
std::vector<FilaEscrita> Escritas(sqlite3* db, const std::map<std::string, sqlite3_int64>& antes) {
  std::vector<FilaEscrita> r;
  for (const auto& [t, marca] : antes) {
    if (t == "AUX_ERR") continue;
    std::vector<std::string> claves;
    sqlite3_stmt* info = nullptr;
    sqlite3_prepare_v2(db, ("PRAGMA table_info(\"" + t + "\")").c_str(), -1, &info, nullptr);
    while (sqlite3_step(info) == SQLITE_ROW)
      if (sqlite3_column_int(info, 5) > 0 &&
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 2))).toUpper() == "INTEGER")
        claves.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
    sqlite3_finalize(info);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, ("SELECT * FROM \"" + t + "\" WHERE rowid > ?1 ORDER BY rowid").c_str(), -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, marca);
    while (sqlite3_step(s) == SQLITE_ROW) {
      FilaEscrita f;
      f.tabla = t;
      for (int i = 0; i < sqlite3_column_count(s); ++i) {
        const std::string c = sqlite3_column_name(s, i);
        if (claves.size() == 1 && claves[0] == c) continue;
        f.columnas.push_back(c);
        f.valores.push_back(sqlite3_value_dup(sqlite3_column_value(s, i)));
      }
      r.push_back(std::move(f));
    }
    sqlite3_finalize(s);
  }
  return r;
}

// Copies of written rows with prepared statements: every text equal to a key of the map is replaced by its
// value, the entry number by one of the copy's own.
class Copiador {
public:
  Copiador(sqlite3* db, const std::vector<FilaEscrita>& filas) : db_(db), filas_(filas) {
    for (const FilaEscrita& f : filas_) {
      if (sentencias_.count(f.tabla)) continue;
      std::string cols, marcas;
      for (size_t i = 0; i < f.columnas.size(); ++i) {
        cols += (i ? ",\"" : "\"") + f.columnas[i] + "\"";
        marcas += i ? ",?" : "?";
      }
      sqlite3_stmt* s = nullptr;
      const std::string sql = "INSERT INTO \"" + f.tabla + "\" (" + cols + ") VALUES (" + marcas + ")";
      if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        Falla("prepare", QString::fromStdString(sql) + ": " + QString::fromUtf8(sqlite3_errmsg(db_)));
      sentencias_[f.tabla] = s;
    }
  }
  ~Copiador() {
    for (auto& [t, s] : sentencias_) sqlite3_finalize(s);
  }
  void Copia(const std::map<QByteArray, QByteArray>& cambios, sqlite3_int64 asiento) {
    for (const FilaEscrita& f : filas_) {
      sqlite3_stmt* s = sentencias_[f.tabla];
      for (size_t i = 0; i < f.valores.size(); ++i) {
        sqlite3_value* v = f.valores[i];
        if (f.columnas[i] == "NUMERO ASIENTO" && sqlite3_value_type(v) != SQLITE_NULL) {
          sqlite3_bind_int64(s, int(i + 1), asiento);
        } else if (sqlite3_value_type(v) == SQLITE_TEXT) {
          const QByteArray texto(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
          const auto c = cambios.find(texto);
          if (c != cambios.end())
            sqlite3_bind_text(s, int(i + 1), c->second.constData(), int(c->second.size()), SQLITE_TRANSIENT);
          else
            sqlite3_bind_value(s, int(i + 1), v);
        } else {
          sqlite3_bind_value(s, int(i + 1), v);
        }
      }
      if (sqlite3_step(s) != SQLITE_DONE) {
        char* texto = sqlite3_expanded_sql(s);
        Falla("copy into", QString::fromStdString(f.tabla) + ": " + QString::fromUtf8(sqlite3_errmsg(db_)) + "\n" +
                               QString::fromUtf8(texto ? texto : ""));
      }
      sqlite3_reset(s);
    }
  }

private:
  sqlite3* db_;
  const std::vector<FilaEscrita>& filas_;
  std::map<std::string, sqlite3_stmt*> sentencias_;
};

// Copies must not apply the real invoices again: every document key of branch `de` points to branch `a`.
void Redirige(const std::vector<FilaEscrita>& filas, const QByteArray& de, const QByteArray& a,
              std::map<QByteArray, QByteArray>& cambios) {
  cambios[de] = a;
  for (const FilaEscrita& f : filas)
    for (sqlite3_value* v : f.valores)
      if (sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_bytes(v) == 13) {
        const QByteArray t(reinterpret_cast<const char*>(sqlite3_value_text(v)), 13);
        if (t.startsWith(de)) cambios[t] = a + t.mid(4);
      }
}

QByteArray Ceros(long n, int ancho) { return QStringLiteral("%1").arg(n, ancho, 10, QLatin1Char('0')).toLatin1(); }

// One receipt on the screen: the customer accepted, its first `aplicados` pending invoices ticked, paid with a
// cheque, optionally a card, and cash for the rest; then posted. Returns the posting's own time (ms) and the
// receipt's key.
double Posta(FrmMvPercibos& f, const char* cliente, int aplicados, bool tarjeta, int cheque, QString* clave) {
  f.ChkMarcar->SetValue(vbUnchecked);
  f.Campo(QStringLiteral("CABCUENTA")).SetText(QString::fromLatin1(cliente));
  f.ValidaCampoCliente();
  ListView& l = *f.LvwPendientes;
  int tildados = 0;
  for (int i = 1; i <= l.ListItemsCount() && tildados < aplicados; ++i) {
    ListItem& it = l.ListItems(i);
    if (it.Text().trimmed() != QStringLiteral("FC")) continue;
    it.SetChecked(true);
    f.LvwPendientes_ItemCheck(&it);
    ++tildados;
  }
  if (tildados != aplicados) Falla("invoices ticked:", QString::number(tildados));
  f.ObtieneTotales();
  const Currency total = f.Estado.TotalDebitos - f.Estado.TotalCreditos;
  if (qEnvironmentVariableIsSet("BENCH_POSTING_DETALLE")) {
    std::fprintf(stderr, "list %d debits %s credits %s\n", l.ListItemsCount(),
                 qPrintable(f.Estado.TotalDebitos.ToString()), qPrintable(f.Estado.TotalCreditos.ToString()));
    for (int i = 1; i <= f.MSFlexGrid1->Rows() - 1 && i < 14; ++i) {
      QStringList celdas;
      for (int c = 0; c < f.MSFlexGrid1->Cols(); ++c) celdas << f.MSFlexGrid1->TextMatrix(i, c);
      std::fprintf(stderr, "docs %d: %s\n", i, qPrintable(celdas.join('|')));
    }
  }
  const Currency enCheque(400 * aplicados / 2), enTarjeta(tarjeta ? 300 * aplicados / 2 : 0);
  MSFlexGrid& g = *f.MSFlexGrid2;
  int r = 1;
  while (r < g.Rows() && !g.TextMatrix(r, 0).trimmed().isEmpty()) ++r;
  if (g.Rows() < r + 3) g.SetRows(r + 3);
  g.SetTextMatrix(r, 0, QStringLiteral("CHD"));
  g.SetTextMatrix(r, 2, QStringLiteral("  11"));
  g.SetTextMatrix(r, 4, QStringLiteral("A"));
  g.SetTextMatrix(r, 5, QString::number(40000000 + cheque));
  g.SetTextMatrix(r, 6, QStringLiteral("15/01/2027"));
  g.SetTextMatrix(r, 7, enCheque.ToFixed(2));
  g.SetTextMatrix(r, 8, QStringLiteral("2"));
  ++r;
  if (tarjeta) {
    g.SetTextMatrix(r, 0, QStringLiteral("VISA"));
    g.SetTextMatrix(r, 7, enTarjeta.ToFixed(2));
    g.SetTextMatrix(r, 9, QStringLiteral("4509"));
    g.SetTextMatrix(r, 10, QString::number(1000 + cheque));
    g.SetTextMatrix(r, 11, QStringLiteral("1"));
    g.SetTextMatrix(r, 12, QStringLiteral("A%1").arg(cheque));
    ++r;
  }
  g.SetTextMatrix(r, 0, QStringLiteral("EF"));
  g.SetTextMatrix(r, 7, (total - enCheque - enTarjeta).ToFixed(2));
  f.ObtieneTotales();
  if (qEnvironmentVariableIsSet("BENCH_POSTING_DETALLE"))
    for (int i = 1; i < g.Rows(); ++i) {
      QStringList celdas;
      for (int c = 0; c < g.Cols(); ++c) celdas << g.TextMatrix(i, c);
      std::fprintf(stderr, "grid %d: %s\n", i, qPrintable(celdas.join('|')));
    }
  if (f.Estado.TotalMediosDePago != total) Falla("payment means do not add up");
  *clave = (f.Campo(QStringLiteral("SUCURSAL")).Text() + f.Campo(QStringLiteral("NUMERO")).Text() +
            f.Campo(QStringLiteral("LETRA")).Text())
               .trimmed();
  f.Estado.Grabando = true;
  f.Estado.EsNuevo = true;  // as the save command's checks leave it
  // The save command arrives through the event loop, after the screen has painted what the cashier typed: the
  // grids filled above are painted here, not inside the measure.
  QCoreApplication::processEvents();
  QElapsedTimer reloj;
  reloj.start();
  f.ActualizarDatos();
  const double ms = double(reloj.nsecsElapsed()) / 1e6;
  f.Estado.Grabando = false;
  if (f.Estado.Abortar) Falla("the receipt was not saved:", *clave);
  f.Inicializa();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench::Programa() = "bench_posting";
  QString carpeta;
  long hasta = 1000000;
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a == QStringLiteral("--hasta") && i + 1 < argc)
      hasta = QString::fromLocal8Bit(argv[++i]).toLong();
    else
      carpeta = a;
  }
  QTemporaryDir temporal;
  if (carpeta.isEmpty()) carpeta = temporal.path();
  const QString archivo = bench::EmpresaDemo(carpeta);
  sqlite3* db = Abre(archivo);
  CargaCliente(db, kCliente, "0009", kAplicados * (3 * kRondas + 1));
  CargaCliente(db, kPlantilla, "0008", 2);

  bench::SesionDelCajero(carpeta);
  ServiciosDelPosteo().Imprime = [](const QString&, const QString&, const QString&, const QString&) { return true; };
  ServiciosDelPosteo().Comparte = [](const QString&, const QString&, const QString&) {};

  auto f = std::make_unique<FrmMvPercibos>();
  f->Load();
  if (!f->Cargado()) Falla("the screen did not start");
  f->Show();
  QCoreApplication::processEvents();

  // The history's model: one real posting of the other customer.
  QString clave;
  auto marcas = Marcas(db);
  Posta(*f, kPlantilla, 2, false, 0, &clave);
  const std::vector<FilaEscrita> modelo = Escritas(db, marcas);
  const QByteArray claveModelo = clave.toLatin1();
  if (qEnvironmentVariableIsSet("BENCH_POSTING_DETALLE")) std::fprintf(stderr, "model [%s]\n", claveModelo.constData());
  if (qEnvironmentVariableIsSet("BENCH_POSTING_DETALLE"))
    for (const FilaEscrita& w : modelo) {
      std::fprintf(stderr, "%s:", w.tabla.c_str());
      for (size_t i = 0; i < w.valores.size(); ++i)
        std::fprintf(stderr, " %s=%s", w.columnas[i].c_str(),
                     sqlite3_value_type(w.valores[i]) == SQLITE_NULL
                         ? "NULL"
                         : reinterpret_cast<const char*>(sqlite3_value_text(w.valores[i])));
      std::fprintf(stderr, "\n");
    }
  Copiador historia(db, modelo);
  std::map<QByteArray, QByteArray> aplicadosModelo;
  Redirige(modelo, "0008", "0108", aplicadosModelo);
  sqlite3_stmt* saldo = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO MA_CUENTAS_SALDOS (CUENTA, SALDO, IDVENDEDOR) VALUES (?1, -1000, '   1')", -1,
                     &saldo, nullptr);
  long enHistoria = 0;
  // Entry numbers: the history's own, past those the measured receipts took (each the highest plus one).
  long desfase = 100;
  const auto Crece = [&](long total) {
    Sql(db, "PRAGMA synchronous=OFF");
    while (enHistoria < total) {
      Sql(db, "BEGIN IMMEDIATE");
      const long fin = std::min(total, enHistoria + 100000);
      for (; enHistoria < fin; ++enHistoria) {
        const long n = enHistoria + 1;
        const QByteArray cliente = "HC" + Ceros(n % kClientesHistoria, 4);
        if (n <= kClientesHistoria) {
          sqlite3_bind_text(saldo, 1, cliente.constData(), -1, SQLITE_TRANSIENT);
          if (sqlite3_step(saldo) != SQLITE_DONE) Falla("balance", QString::fromUtf8(sqlite3_errmsg(db)));
          sqlite3_reset(saldo);
        }
        // Branches 0101-0104 (none in the demo) of the same book letter, 8 digits each.
        const QByteArray sucursal = Ceros(101 + n / 100000000, 4), numero = Ceros(n % 100000000, 8);
        std::map<QByteArray, QByteArray> cambios = aplicadosModelo;
        cambios[claveModelo] = sucursal + numero + claveModelo.right(1);
        cambios[claveModelo.mid(0, 4)] = sucursal;
        cambios[claveModelo.mid(4, 8)] = numero;
        cambios[QByteArray(kPlantilla)] = cliente;
        historia.Copia(cambios, n + desfase);
      }
      Sql(db, "COMMIT");
      Sql(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    }
    Sql(db, "PRAGMA synchronous=FULL");
  };

  struct Nivel {
    long recibos;
    const char* nombre;
  } niveles[] = {{1000, "1k"}, {100000, "100k"}, {1000000, "1m"}};
  int cheque = 1;
  long copia = 0;
  std::map<std::string, double> posteo;
  for (const Nivel& nv : niveles) {
    if (nv.recibos > hasta) break;
    Crece(nv.recibos);
    std::vector<double> posteos, preparadas;
    for (int r = 0; r < kRondas; ++r) {
      marcas = Marcas(db);
      posteos.push_back(Posta(*f, kCliente, kAplicados, true, ++cheque, &clave));
      const std::vector<FilaEscrita> escritas = Escritas(db, marcas);
      // The same rows, under a number of their own in branch 0107, in one transaction.
      const QByteArray id = clave.toLatin1(), numero = Ceros(++copia, 8);
      Copiador c(db, escritas);
      QElapsedTimer reloj;
      std::map<QByteArray, QByteArray> cambios;
      Redirige(escritas, "0009", "0109", cambios);
      cambios[id] = "0107" + numero + id.right(1);
      cambios[id.mid(0, 4)] = "0107";
      cambios[id.mid(4, 8)] = numero;
      const auto antesCopia = Marcas(db);
      reloj.start();
      Sql(db, "BEGIN IMMEDIATE");
      c.Copia(cambios, -copia);
      Sql(db, "COMMIT");
      preparadas.push_back(double(reloj.nsecsElapsed()) / 1e6);
      // The copies go again, so that the history stays the postings' own.
      Sql(db, "BEGIN IMMEDIATE");
      for (const auto& [t, marca] : antesCopia)
        Sql(db, ("DELETE FROM \"" + t + "\" WHERE rowid > " + std::to_string(marca)).c_str());
      Sql(db, "COMMIT");
      for (const FilaEscrita& w : escritas)
        for (sqlite3_value* v : w.valores) sqlite3_value_free(v);
    }
    desfase += 100;
    const double mp = Mediana(posteos);
    posteo[nv.nombre] = mp;
    std::printf("receipt_post_ms_%s: %.2f ms\n", nv.nombre, mp);
    std::printf("post_vs_prepared_ratio_%s: %.2f x\n", nv.nombre, mp / Mediana(preparadas));
    std::fflush(stdout);
  }
  if (posteo.count("1m")) std::printf("growth_1k_to_1m: %.2f x\n", posteo["1m"] / posteo["1k"]);
  sqlite3_finalize(saldo);
  f->Destruye();
  f.reset();
  for (const FilaEscrita& w : modelo)
    for (sqlite3_value* v : w.valores) sqlite3_value_free(v);
  sqlite3_close(db);
  return 0;
}
