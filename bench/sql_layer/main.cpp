// Cost of the database layer on the embedded database: a receipt-like batch of 40 statements sent as
// text through Conexion (split, translated, run) against the same rows inserted with prepared SQLite
// statements in one transaction, with 1,000, 100,000 and 1,000,000 receipts of history; and the time to
// open a 5,000-row recordset.
//
// History receipts are a header, 2 applications and 4 journal lines each (so the 1,000,000 level fits
// in a few minutes and a few GB); the measured receipts are full ones (header, 10 applications, 20
// journal lines, 8 balance upserts, an audit row). Pass --historia-completa for full history receipts.
//
// Output: one figure a line, "name: value unit".
#include "platform/db/conexion.h"
#include "platform/db/funcionessqlite.h"
#include "platform/db/recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <sqlite3.h>

namespace {

const char* kEsquema = R"SQL(
CREATE TABLE V_MV_CPTE (ID INTEGER PRIMARY KEY AUTOINCREMENT, TC VARCHAR(4) COLLATE CI_TB NOT NULL,
  IDCOMPROBANTE VARCHAR(13) COLLATE CI_TB NOT NULL, CUENTA VARCHAR(15) COLLATE CI_TB, FECHA DATE,
  IMPORTE DECIMAL(19,4), USUARIO VARCHAR(50) COLLATE CI_TB);
CREATE UNIQUE INDEX PK_V_MV_CPTE ON V_MV_CPTE (TC, IDCOMPROBANTE);
CREATE INDEX IX_V_MV_CPTE_CUENTA ON V_MV_CPTE (CUENTA, FECHA);
CREATE TABLE MV_APLICACION (TC VARCHAR(4) COLLATE CI_TB NOT NULL, IDCOMPROBANTE VARCHAR(13) COLLATE CI_TB NOT NULL,
  TC_APLICADO VARCHAR(4) COLLATE CI_TB NOT NULL, ID_APLICADO VARCHAR(13) COLLATE CI_TB NOT NULL,
  NUMERO_ORIGEN INTEGER, IMPORTE DECIMAL(19,4));
CREATE UNIQUE INDEX PK_MV_APLICACION ON MV_APLICACION (TC, IDCOMPROBANTE, TC_APLICADO, ID_APLICADO);
CREATE INDEX IX_MV_APLICACION_APLICADO ON MV_APLICACION (TC_APLICADO, ID_APLICADO);
CREATE TABLE MV_ASIENTOS (ID INTEGER PRIMARY KEY AUTOINCREMENT, "NUMERO ASIENTO" INTEGER NOT NULL,
  "DEBE-HABER" VARCHAR(1) COLLATE CI_TB, CUENTA VARCHAR(15) COLLATE CI_TB, IMPORTE DECIMAL(19,4), FECHA DATE,
  TC VARCHAR(4) COLLATE CI_TB, SUCURSAL VARCHAR(4) COLLATE CI_TB, NUMERO VARCHAR(8) COLLATE CI_TB, LETRA VARCHAR(1) COLLATE CI_TB);
CREATE INDEX IX_MV_ASIENTOS_NRO ON MV_ASIENTOS ("NUMERO ASIENTO");
CREATE INDEX IX_MV_ASIENTOS_CPTE ON MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA);
CREATE TABLE MA_CUENTAS_SALDOS (CUENTA VARCHAR(15) COLLATE CI_TB NOT NULL, IDVENDEDOR VARCHAR(4) COLLATE CI_TB NOT NULL,
  SALDO DECIMAL(19,4) NOT NULL DEFAULT 0);
CREATE UNIQUE INDEX PK_MA_CUENTAS_SALDOS ON MA_CUENTAS_SALDOS (CUENTA, IDVENDEDOR);
CREATE TABLE V_MV_CPTEACCIONES (ID INTEGER PRIMARY KEY AUTOINCREMENT, TC VARCHAR(4) COLLATE CI_TB,
  IDCOMPROBANTE VARCHAR(13) COLLATE CI_TB, ACCION VARCHAR(50) COLLATE CI_TB, FECHAHORA DATETIME, USUARIO VARCHAR(50) COLLATE CI_TB);
CREATE INDEX IX_ACCIONES_CPTE ON V_MV_CPTEACCIONES (TC, IDCOMPROBANTE);
)SQL";

QString Numero(long n) { return QStringLiteral("0001%1A").arg(n, 8, 10, QChar(u'0')); }

// Each batch of a count of lines of its own (--formas-nuevas, blank lines at its end), as a receipt with another
// number of lines: what a batch the layer has not seen costs (for profiling; its ratios mean nothing).
bool formasNuevas = false;

// The receipt as the posting sends it: one text, statements separated by line breaks.
QString LoteRecibo(long n) {
  const QString id = Numero(n);
  QStringList s;
  s << QStringLiteral("BEGIN TRANSACTION");
  s << QStringLiteral(
           "INSERT INTO V_MV_CPTE (TC,IDCOMPROBANTE,CUENTA,FECHA,IMPORTE,USUARIO) VALUES "
           "('RC','%1','C%2','26/12/2026',1005.5,'ana')")
           .arg(id)
           .arg(n % 500);
  for (int i = 0; i < 10; ++i)
    s << QStringLiteral(
             "INSERT INTO MV_APLICACION (TC,IDCOMPROBANTE,TC_APLICADO,ID_APLICADO,número_Origen,IMPORTE) VALUES "
             "('RC','%1','FC','%2',%3,100.55)")
             .arg(id, Numero((n * 10 + i) % 100000000))
             .arg(i);
  for (int i = 0; i < 20; ++i)
    s << QStringLiteral(
             "INSERT INTO MV_ASIENTOS ([número asiento],[DEBE-HABER],CUENTA,IMPORTE,FECHA,TC,SUCURSAL,NUMERO,LETRA) "
             "VALUES (%1,'%2','1.1.%3',50.275,'26/12/2026','RC','0001','%4','A')")
             .arg(n)
             .arg(i % 2 ? "H" : "D")
             .arg(i)
             .arg(n, 8, 10, QChar(u'0'));
  for (int i = 0; i < 8; ++i)
    s << QStringLiteral(
             "IF EXISTS (SELECT * FROM MA_CUENTAS_SALDOS WHERE CUENTA = 'C%1' AND IDVENDEDOR = '   1') UPDATE "
             "MA_CUENTAS_SALDOS SET SALDO = SALDO + 12.5 WHERE CUENTA = 'C%1' AND IDVENDEDOR = '   1' ELSE INSERT INTO "
             "MA_CUENTAS_SALDOS (CUENTA,IDVENDEDOR,SALDO) VALUES ('C%1','   1',12.5)")
             .arg((n + i) % 500);
  s << QStringLiteral(
           "INSERT INTO V_MV_CPTEACCIONES (TC,IDCOMPROBANTE,ACCION,FECHAHORA,USUARIO) VALUES "
           "('RC','%1','ALTA','26/12/26 10:15','ana')")
           .arg(id);
  return s.join(QStringLiteral("\r\n")) + (formasNuevas ? QString(int(n % 1000) + 1, u'\r') : QString());
}

struct Preparadas {
  sqlite3* db = nullptr;
  sqlite3_stmt *cab = nullptr, *apl = nullptr, *asi = nullptr, *upd = nullptr, *ins = nullptr, *acc = nullptr;
  void Abre(const QString& ruta) {
    sqlite3_open(ruta.toUtf8().constData(), &db);
    RegistraFuncionesSQLite(db);
    // The layer's own settings, so both sides pay the same commit.
    sqlite3_exec(db, kAjustesSQLite, nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, 30000);
    sqlite3_prepare_v2(db,
                       "INSERT INTO V_MV_CPTE (TC,IDCOMPROBANTE,CUENTA,FECHA,IMPORTE,USUARIO) VALUES "
                       "('RC',?1,?2,'2026-12-26',1005.5,'ana')",
                       -1, &cab, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO MV_APLICACION (TC,IDCOMPROBANTE,TC_APLICADO,ID_APLICADO,NUMERO_ORIGEN,IMPORTE) "
                       "VALUES ('RC',?1,'FC',?2,?3,100.55)",
                       -1, &apl, nullptr);
    sqlite3_prepare_v2(
        db,
        "INSERT INTO MV_ASIENTOS (\"NUMERO ASIENTO\",\"DEBE-HABER\",CUENTA,IMPORTE,FECHA,TC,SUCURSAL,NUMERO,LETRA) "
        "VALUES (?1,?2,?3,50.275,'2026-12-26','RC','0001',?4,'A')",
        -1, &asi, nullptr);
    sqlite3_prepare_v2(db,
                       "UPDATE MA_CUENTAS_SALDOS SET SALDO = SALDO + 12.5 WHERE CUENTA = ?1 AND IDVENDEDOR = '   1'",
                       -1, &upd, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO MA_CUENTAS_SALDOS (CUENTA,IDVENDEDOR,SALDO) VALUES (?1,'   1',12.5)", -1, &ins,
                       nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO V_MV_CPTEACCIONES (TC,IDCOMPROBANTE,ACCION,FECHAHORA,USUARIO) VALUES "
                       "('RC',?1,'ALTA','2026-12-26 10:15:00','ana')",
                       -1, &acc, nullptr);
  }
  static void Texto(sqlite3_stmt* st, int i, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
  }
  static void Corre(sqlite3_stmt* st) {
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  // A full receipt (detalle = true) or a history one (2 applications, 4 lines, no balances).
  void Recibo(long n, bool completo) {
    const QString id = Numero(n);
    Texto(cab, 1, id);
    Texto(cab, 2, QStringLiteral("C%1").arg(n % 500));
    Corre(cab);
    for (int i = 0; i < (completo ? 10 : 2); ++i) {
      Texto(apl, 1, id);
      Texto(apl, 2, Numero((n * 10 + i) % 100000000));
      sqlite3_bind_int(apl, 3, i);
      Corre(apl);
    }
    for (int i = 0; i < (completo ? 20 : 4); ++i) {
      sqlite3_bind_int64(asi, 1, n);
      Texto(asi, 2, i % 2 ? QStringLiteral("H") : QStringLiteral("D"));
      Texto(asi, 3, QStringLiteral("1.1.%1").arg(i));
      Texto(asi, 4, QStringLiteral("%1").arg(n, 8, 10, QChar(u'0')));
      Corre(asi);
    }
    if (completo) {
      for (int i = 0; i < 8; ++i) {
        const QString c = QStringLiteral("C%1").arg((n + i) % 500);
        Texto(upd, 1, c);
        Corre(upd);
        if (sqlite3_changes(db) == 0) {
          Texto(ins, 1, c);
          Corre(ins);
        }
      }
      Texto(acc, 1, id);
      Corre(acc);
    }
  }
  void Cierra() {
    for (sqlite3_stmt* s : {cab, apl, asi, upd, ins, acc}) sqlite3_finalize(s);
    sqlite3_close(db);
  }
};

void Figura(const char* nombre, double valor, const char* unidad) {
  printf("%s: %.3f %s\n", nombre, valor, unidad);
  fflush(stdout);
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A screen's lookup: SELECT ... WHERE key = 'x' on a 10,000-row table, as text through the layer (a
// recordset read to its end) against one prepared statement bound and stepped, reading the same columns.
bool SeleccionPorClave(Conexion& cn, sqlite3* db) {
  const int kFilas = 10000, kConsultas = 20000;
  if (!cn.EjecutaScriptNativo(QStringLiteral(
          "CREATE TABLE MA_CLIENTES (CODIGO VARCHAR(15) COLLATE CI_TB NOT NULL, RAZON_SOCIAL VARCHAR(50) COLLATE "
          "CI_TB, "
          "LIMITE DECIMAL(19,4), ALTA DATE); CREATE UNIQUE INDEX PK_MA_CLIENTES ON MA_CLIENTES (CODIGO);"))) {
    fprintf(stderr, "no se pudo crear la tabla: %s\n", qPrintable(cn.Errors().first().Description));
    return false;
  }
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO MA_CLIENTES VALUES (?1, ?2, ?3, '2026-03-15')", -1, &ins, nullptr);
  for (int i = 0; i < kFilas; ++i) {
    const QByteArray c = QStringLiteral("C%1").arg(i, 6, 10, QChar(u'0')).toUtf8();
    const QByteArray r = QStringLiteral("Cliente número %1 S.A.").arg(i).toUtf8();
    sqlite3_bind_text(ins, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 2, r.constData(), int(r.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(ins, 3, 1000.5 + i);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

  auto clave = [](int i) { return QStringLiteral("C%1").arg((i * 7919) % kFilas, 6, 10, QChar(u'0')); };
  // Rounds of each side in turn; the figures are the medians of the rounds, so that a burst of load from
  // other programs on the machine moves one round, not the result.
  const int kRondas = 20;
  std::vector<double> capas, preparadas, razones;
  long leidas = 0;
  sqlite3_stmt* sel = nullptr;
  sqlite3_prepare_v2(db, "SELECT CODIGO, RAZON_SOCIAL, LIMITE, ALTA FROM MA_CLIENTES WHERE CODIGO = ?1", -1, &sel,
                     nullptr);
  for (int ronda = 0; ronda < kRondas; ++ronda) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kConsultas / kRondas; ++i) {
      Recordset rs;
      if (!rs.Open(QStringLiteral("SELECT CODIGO, RAZON_SOCIAL, LIMITE, ALTA FROM MA_CLIENTES WHERE CODIGO = '") +
                       clave(i) + u'\'',
                   cn)) {
        fprintf(stderr, "la consulta falló: %s\n", qPrintable(cn.Errors().first().Description));
        return false;
      }
      for (; !rs.EOF_(); rs.MoveNext()) leidas += rs.Fields(1).Value().ToString().size();
    }
    const double capa = double(t.nsecsElapsed());
    t.restart();
    for (int i = 0; i < kConsultas / kRondas; ++i) {
      const QByteArray c = clave(i).toUtf8();
      sqlite3_bind_text(sel, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
      while (sqlite3_step(sel) == SQLITE_ROW) {
        const QString codigo = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sel, 0)));
        const QString razon = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sel, 1)));
        const double limite = sqlite3_column_double(sel, 2);
        const QString alta = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sel, 3)));
        leidas += razon.size() + (limite > 0 ? 0 : 1) + codigo.size() * 0 + alta.size() * 0;
      }
      sqlite3_reset(sel);
    }
    const double preparada = double(t.nsecsElapsed());
    capas.push_back(capa / (kConsultas / kRondas) / 1e3);
    preparadas.push_back(preparada / (kConsultas / kRondas) / 1e3);
    razones.push_back(capa / preparada);
  }
  sqlite3_finalize(sel);
  if (leidas <= 0) return false;
  const double usCapa = Mediana(capas), usPrep = Mediana(preparadas);
  Figura("select_by_key_layer_us", usCapa, "us");
  Figura("select_by_key_prepared_us", usPrep, "us");
  Figura("select_by_key_vs_prepared_ratio", Mediana(razones), "x");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool historiaCompleta = app.arguments().contains(QStringLiteral("--historia-completa"));
  // --solo-1k: the first level only (for profiling the layer).
  const bool solo1k = app.arguments().contains(QStringLiteral("--solo-1k"));
  formasNuevas = app.arguments().contains(QStringLiteral("--formas-nuevas"));
  QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/bench_sql_layer_XXXXXX"));
  const QString ruta = dir.path() + QStringLiteral("/bench.db");
  {
    Conexion cn;
    if (!cn.Open(ruta, true) || !cn.EjecutaScriptNativo(QString::fromUtf8(kEsquema))) {
      fprintf(stderr, "no se pudo crear la base de prueba: %s\n",
              cn.ErrorCount() ? qPrintable(cn.Errors().first().Description) : "");
      return 1;
    }
  }
  printf("history_rows_per_receipt: %d rows\n", historiaCompleta ? 40 : 7);
  Preparadas p;
  p.Abre(ruta);
  Conexion cn;
  cn.Open(ruta);
  {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(p.db, "PRAGMA synchronous", -1, &st, nullptr);
    const int nivel = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    const char* nombres[] = {"OFF", "NORMAL", "FULL", "EXTRA"};
    printf("synchronous: %d %s\n", nivel, nivel >= 0 && nivel < 4 ? nombres[nivel] : "?");
  }
  // --solo-lotes: the batches only (for profiling them; with --solo-1k, the first level).
  const bool soloLotes = app.arguments().contains(QStringLiteral("--solo-lotes"));
  if (!soloLotes && !SeleccionPorClave(cn, p.db)) return 1;
  // --solo-clave: the key lookup only (for profiling it).
  if (app.arguments().contains(QStringLiteral("--solo-clave"))) return 0;
  long historia = 0;
  long siguiente = 90000000;  // measured receipts get numbers of their own
  const int kMedidos = 400;
  struct Nivel {
    long recibos;
    const char* nombre;
  } niveles[] = {{1000, "1k"}, {100000, "100k"}, {1000000, "1m"}};
  for (const Nivel& nv : niveles) {
    if (solo1k && nv.recibos > 1000) break;
    // Grow the history in large transactions.
    QElapsedTimer llenado;
    llenado.start();
    while (historia < nv.recibos) {
      sqlite3_exec(p.db, "BEGIN", nullptr, nullptr, nullptr);
      const long hasta = std::min(nv.recibos, historia + 20000);
      for (; historia < hasta; ++historia) p.Recibo(historia, historiaCompleta);
      sqlite3_exec(p.db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_exec(p.db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    printf("history_fill_%s: %.1f s\n", nv.nombre, llenado.elapsed() / 1000.0);

    // Layer: the batch as text, then the commit, as the posting does.
    const int kRondas = 20;
    std::vector<double> capas, preparadas, razones;
    for (int ronda = 0; ronda < kRondas; ++ronda) {  // each side in turn, medians of the rounds
      QElapsedTimer t;
      t.start();
      for (int i = 0; i < kMedidos / kRondas; ++i) {
        const QString lote = LoteRecibo(siguiente++);
        if (!cn.Execute(lote) || !cn.Execute(QStringLiteral("COMMIT TRANSACTION"))) {
          fprintf(stderr, "el lote falló: %s\n", qPrintable(cn.Errors().first().Description));
          return 1;
        }
      }
      const double capa = double(t.nsecsElapsed());
      t.restart();
      for (int i = 0; i < kMedidos / kRondas; ++i) {
        sqlite3_exec(p.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        p.Recibo(siguiente++, true);
        sqlite3_exec(p.db, "COMMIT", nullptr, nullptr, nullptr);
      }
      const double preparada = double(t.nsecsElapsed());
      capas.push_back(capa / (kMedidos / kRondas) / 1e6);
      preparadas.push_back(preparada / (kMedidos / kRondas) / 1e6);
      razones.push_back(capa / preparada);
    }
    const double msCapa = Mediana(capas), msPrep = Mediana(preparadas);
    char nombre[64];
    snprintf(nombre, sizeof nombre, "batch_layer_ms_%s", nv.nombre);
    Figura(nombre, msCapa, "ms");
    snprintf(nombre, sizeof nombre, "batch_prepared_ms_%s", nv.nombre);
    Figura(nombre, msPrep, "ms");
    snprintf(nombre, sizeof nombre, "batch_vs_prepared_ratio_%s", nv.nombre);
    Figura(nombre, Mediana(razones), "x");
  }
  // A 5,000-row recordset: open (all rows read into memory, values converted).
  if (solo1k) return 0;
  QElapsedTimer t;
  t.start();
  const int kVeces = 10;
  for (int i = 0; i < kVeces; ++i) {
    Recordset rs;
    if (!rs.Open(
            QStringLiteral("SELECT TOP 5000 * FROM V_MV_CPTE with(nolock) WHERE TC = 'RC' ORDER BY TC, IDCOMPROBANTE"),
            cn) ||
        rs.RecordCount() != 5000) {
      fprintf(stderr, "el recordset falló\n");
      return 1;
    }
  }
  Figura("recordset_open_5000_rows_ms", t.nsecsElapsed() / 1e6 / kVeces, "ms");
  cn.Close();
  p.Cierra();
  return 0;
}
