// Time to propose the next receipt number with 1,000 numbering books and 1,000,000 vouchers on file.
//
//   bench_numbering [FOLDER]
//
// Builds a company database in FOLDER (default: a temporary folder): the schema, 1,000 books, and the
// vouchers (header and journal line each) inserted with prepared statements in one transaction. Then times
// Obtener_Nro_Comprobante for a receipt whose book counter is up to date (the everyday case) and for one
// whose counter is behind the journal (the number is already taken and moves past the highest on file),
// first with 10,000 vouchers on file and again with 1,000,000.
//
// Prints: next_number_ms_10k, next_number_taken_ms_10k, next_number_ms, next_number_taken_ms (ms per call),
// and the seconds the data set took.

#include "accounting/ast.h"
#include "accounting/astdatos.h"
#include "platform/db/conexion.h"
#include "platform/db/funcionessqlite.h"
#include "platform/db/recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

void ast::ConectaEntornoPrograma(ast::Entorno&) {}

namespace {

constexpr int kLibros = 1000;
constexpr int kTiposOtros = 249;  // 249 other types with 4 books each, plus CB's 4 books
constexpr int kSucursalesCB = 4;

[[noreturn]] void Falla(const char* que, const QString& detalle = QString()) {
  std::fprintf(stderr, "bench_numbering: %s %s\n", que, detalle.toUtf8().constData());
  std::exit(1);
}

void Sql(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) Falla(sql, QString::fromUtf8(error));
}

// Books and vouchers with prepared statements, in one transaction. Vouchers [desde, hasta) are receipts
// of CB spread over its points of sale (number = i / points + 1), each with its header and journal line.
void Carga(const QString& ruta, int desde, int hasta, bool libros) {
  sqlite3* db = nullptr;
  if (sqlite3_open(ruta.toUtf8().constData(), &db) != SQLITE_OK) Falla("open");
  RegistraFuncionesSQLite(db);
  Sql(db, "BEGIN IMMEDIATE");
  if (libros) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS, SISTEMA, DEBEHABER, X_SUC_DEFAULT, "
                       "A_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES (?, ?, 'X', 'VENTAS', 'H', ?, ?, "
                       "1, 99999999, ?)",
                       -1, &st, nullptr);
    for (int t = 0; t <= kTiposOtros; ++t) {
      const QByteArray codigo = t == 0 ? QByteArray("CB") : ("T" + QByteArray::number(t)).left(4);
      for (int b = 1; b <= 4; ++b) {
        sqlite3_bind_text(st, 1, codigo.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, b);
        sqlite3_bind_int(st, 3, b);
        sqlite3_bind_int(st, 4, b);
        sqlite3_bind_int(st, 5, 1);
        if (sqlite3_step(st) != SQLITE_DONE) Falla("libro", QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(st);
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_stmt* cab = nullptr;
  sqlite3_stmt* lin = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, "
                     "IMPORTE) VALUES ('CB', ?, 0, ?, ?, 'X', 'C1', 10)",
                     -1, &cab, nullptr);
  sqlite3_prepare_v2(
      db,
      "INSERT INTO MV_ASIENTOS (MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, PERIODO, TC, "
      "SUCURSAL, NUMERO, LETRA, TIPO_REG, IMPORTE, \"DEBE-HABER\") VALUES (?, ?, 'C1', 1, 2026, 'CB', ?, "
      "?, 'X', 'VT', 10, 'D')",
      -1, &lin, nullptr);
  for (int i = desde; i < hasta; ++i) {
    const QByteArray suc = QByteArray::number(i % kSucursalesCB + 1).rightJustified(4, '0');
    const QByteArray num = QByteArray::number(i / kSucursalesCB + 1).rightJustified(8, '0');
    const QByteArray id = suc + num + "X";
    sqlite3_bind_text(cab, 1, id.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(cab, 2, suc.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(cab, 3, num.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(cab) != SQLITE_DONE) Falla("cabecera", QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_reset(cab);
    sqlite3_bind_int(lin, 1, i % 12 + 1);
    sqlite3_bind_int(lin, 2, i / 12 + 1);
    sqlite3_bind_text(lin, 3, suc.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(lin, 4, num.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(lin) != SQLITE_DONE) Falla("linea", QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_reset(lin);
  }
  sqlite3_finalize(cab);
  sqlite3_finalize(lin);
  // The book of point of sale 1 holds the next number, as after the last saved receipt.
  const QByteArray siguiente = QByteArray::number((hasta + kSucursalesCB - 1) / kSucursalesCB + 1);
  Sql(db, ("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = " + siguiente + " WHERE CODIGO = 'CB' AND TALONARIO = 1").constData());
  Sql(db, "COMMIT");
  Sql(db, "ANALYZE");
  sqlite3_close(db);
}

// Milliseconds per proposal, over `veces` calls after a warm-up.
double Mide(int veces, bool atrasado, Conexion& cn, qint64 siguiente) {
  if (atrasado)  // the counter behind by ten receipts: the number is on the journal already
    cn.Execute(QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = %1 WHERE CODIGO = 'CB' AND TALONARIO = 1")
                   .arg(siguiente - 10));
  auto una = [&] {
    QString suc, num, let;
    if (!Obtener_Nro_Comprobante(QStringLiteral("CB"), suc, num, let, QStringLiteral("   1"))) Falla("sin propuesta");
    if (num.toLongLong() != siguiente) Falla("propuesta inesperada", num);
  };
  for (int i = 0; i < 20; ++i) una();
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < veces; ++i) una();
  const double ms = double(t.nsecsElapsed()) / 1e6 / veces;
  if (atrasado)
    cn.Execute(
        QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = %1 WHERE CODIGO = 'CB' AND TALONARIO = 1").arg(siguiente));
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir temporal;
  const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporal.path();
  const QString ruta = carpeta + QStringLiteral("/bench_numbering.db");
  for (const char* s : {"", "-wal", "-shm"}) QFile::remove(ruta + QLatin1String(s));

  {
    Conexion c;
    if (!c.Open(ruta, true)) Falla("no se pudo crear", ruta);
    QDir dir(QStringLiteral(PERCIBOS_SOURCE_DIR "/schema"));
    for (const QString& a : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
      QFile f(dir.filePath(a));
      if (!f.open(QIODevice::ReadOnly) || !c.EjecutaScriptNativo(QString::fromUtf8(f.readAll()))) Falla("esquema", a);
    }
  }

  Conexion cn;
  ast::Entorno& e = ast::entorno();
  e.Principal = [&] { return &cn; };
  e.Cfg = [&](const QString& clave) {
    Recordset rs;
    cn.EjecutaConParametros(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = ?"), {Variant(clave)},
                            nullptr, &rs);
    return (!rs.IsOpen() || rs.EOF_()) ? QStringLiteral(" ") : rs.Fields(0).Value().ToString();
  };
  e.TratamientoErrores = [](const Err& err, const QString& rutina) -> int {
    Falla("error", rutina + QStringLiteral(": ") + err.Description);
  };

  QElapsedTimer carga;
  carga.start();
  constexpr int kPocos = 10000, kTodos = 1000000;
  Carga(ruta, 0, kPocos, true);
  double cargaSeg = double(carga.elapsed()) / 1000.0;
  if (!cn.Open(ruta)) Falla("abre");
  const qint64 sigPocos = (kPocos + kSucursalesCB - 1) / kSucursalesCB + 1;
  const double pocos = Mide(500, false, cn, sigPocos);
  const double pocosTomado = Mide(500, true, cn, sigPocos);
  cn.Close();

  carga.restart();
  Carga(ruta, kPocos, kTodos, false);
  cargaSeg += double(carga.elapsed()) / 1000.0;
  if (!cn.Open(ruta)) Falla("abre");
  const qint64 sigTodos = (kTodos + kSucursalesCB - 1) / kSucursalesCB + 1;
  const double todos = Mide(500, false, cn, sigTodos);
  const double todosTomado = Mide(500, true, cn, sigTodos);

  std::printf("books: %d\n", kLibros);
  std::printf("vouchers_on_file: %d\n", kTodos);
  std::printf("data_set_s: %.1f s\n", cargaSeg);
  std::printf("next_number_ms_10k: %.3f ms\n", pocos);
  std::printf("next_number_taken_ms_10k: %.3f ms\n", pocosTomado);
  std::printf("next_number_ms: %.3f ms\n", todos);
  std::printf("next_number_taken_ms: %.3f ms\n", todosTomado);
  return 0;
}
