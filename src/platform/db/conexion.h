#pragma once
// Conexion: one connection to the company database, speaking the SQL Server dialect the program's
// statements are written in.
//
// Two back ends, chosen by the connection text given to Open():
//   - the embedded SQLite file (default): a path, "file.db", or "Data Source=path" / "SQLite=path";
//     statements go through the dialect translator (dialecto.h) and the semantics below.
//   - ODBC: a text holding "DSN=" or "DRIVER=" (for SQL Server through FreeTDS, or any ODBC source);
//     statements pass untranslated, native numbers are the server's own.
//
// ---------------------------------------------------------------------------------------------------
// Rules for schema files of the embedded database (schema/*.sql)
// ---------------------------------------------------------------------------------------------------
// Schema files are run with Conexion::EjecutaScriptNativo() (plain SQLite, no translation).
//
// Text columns:   VARCHAR(n) COLLATE CI_TB   (or TEXT COLLATE CI_TB for long text; CHAR(n) is read as VARCHAR(n)).
//   CI_TB compares ignoring letter case over ASCII and the Latin-1 letters (á=Á, ñ=Ñ, ü=Ü ...), ignoring
//   trailing blanks ('FC  ' = 'fc'); leading blanks and accents count ('á' <> 'a', ' 1' <> '1').
//   CI_AI_TB is the same and also ignores accents (the statements' COLLATE Latin1_General_CI_AI maps to it).
//   Both are registered on every connection this layer opens. Unique indexes on text columns inherit the
//   collation ("CB" and "cb  " are one key).
//   The declared n is enforced by the layer: a longer text written by INSERT ... VALUES, UPDATE ... SET col =
//   literal or a recordset Update fails with native 8152 and the statement has no effect.
//   The sqlite3 command-line tool opens such a file and "SELECT * FROM t" works; a statement that compares
//   or sorts on such a column there (WHERE, ORDER BY, or writing a row into a table that has an index on it)
//   fails with "no such collation sequence: CI_TB". Use the program (or this layer) to change data.
//
// Date columns:   DATE or DATETIME (no collation). They hold ISO text: 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS'.
//   The translator knows each table's declared types (read from the database, refreshed after DDL) and turns
//   date literals that are written to, or compared with, a date column into ISO:
//     INSERT INTO t (..., date_col, ...) VALUES (..., 'dd/mm/yyyy', ...)     (also multi-row VALUES)
//     UPDATE t SET date_col = 'dd/mm/yy hh:mm' ...
//     WHERE date_col = | <> | < | <= | > | >= 'literal'   (either side), date_col BETWEEN 'a' AND 'b',
//     date_col IN ('a', 'b'), LTRIM(RTRIM(date_col)) = 'literal', FN_SOLO_FECHA(date_col) = 'literal'
//   Forms read, as SQL Server reads them under SET DATEFORMAT dmy: dd/mm/yyyy, dd/mm/yy (yy < 50 -> 20yy,
//   else 19yy), d/m/yyyy, each with optional " hh:mm" or " hh:mm:ss"; 'yyyymmdd' and
//   'yyyy-mm-ddThh:mm[:ss]' (neutral); a dashed 'yyyy-mm-dd[ hh:mm[:ss]]' is ISO for a DATE (and DATETIME2)
//   column but year, day, month for DATETIME and SMALLDATETIME ('2026-03-05' is the 3rd of May; one that names
//   no day, '2026-03-15' or '31/02/2026', fails with 242 "... out-of-range value"). The same holds for a text
//   bound with "?" to a date column and for CAST/CONVERT of a literal without a style. An empty text is
//   1900-01-01. A literal that is not a date where a date is expected fails with native 241 ("Conversion
//   failed when converting date ..."), never stored as text.
//   Recordsets give Date Variants for DATE/DATETIME columns, and for computed columns (MAX(fecha),
//   GETDATE()) whose every value is ISO date text. Text columns are never altered, even if they hold
//   "12/03/2026".
//   A DATE compared with a DATETIME (a column of each kind, CONVERT(datetime, ...), DATEADD(hour, ...)) is
//   compared as a point in time, the date being midnight of its day, as the server converts it.
//   DATEADD / DATEDIFF / DATEPART take the server's date parts (year, quarter, month, dayofyear, day, week,
//   hour, minute, second and their abbreviations); DATEPART(week | weekday) depends on SET DATEFIRST and is
//   refused (50001).
//   A column of a table whose name is only known from a view's definition is resolved through the view:
//   declare views over tables with the same column names (SELECT t.FECHA ..., not expressions) where
//   callers compare their date columns.
//
// Amount columns: MONEY or DECIMAL(p,s) / NUMERIC(p,s) (DECIMAL(19,4) for amounts). Stored with numeric
//   affinity; read back as Currency rounded to s decimals (4 for MONEY / DECIMAL(19,4)), never a drifting
//   double. DECIMAL with s = 0 reads as a Long/Double whole number.
//   SUM(x) / AVG(x) in a statement, where x reads an amount column, run as exact aggregates
//   (pc_suma_importe / pc_promedio_importe: each value taken as whole ten-thousandths; the _decimal
//   forms at 8 decimals where x multiplies, divides or mixes in other numbers), so HAVING SUM(IMPORTE) = 300 holds after
//   3,000 rows of 0.1; their result columns, and result expressions of amount columns only (MAX(IMPORTE),
//   SALDO + 1.5), read as Currency. UPDATE t SET amount = <expression> stores ROUND(<expression>, s).
//   Views are native SQLite: a view that adds amounts should call pc_suma_importe(x) itself (SUM there
//   adds doubles); its computed columns carry no declared type and read as Double.
//   Sums of decimal values (0.1 + 0.2) are rounded to the decimals of their operands, so they equal the
//   literal the server's exact decimals would give (0.3); CAST/CONVERT of an amount to VARCHAR keeps its
//   scale (DECIMAL(19,4): 1005.5000, MONEY: 1005.50).
// Integers:       SMALLINT (Integer), INTEGER / INT (Long), BIT (Boolean, stored 0/1).
//   AVG of an integer expression is an integer (truncated toward zero). Errors the server raises stop the
//   statement here too: a text that is no number converted to a number (245 int, 8114 others), a division
//   or modulo by zero (8134), an int sum leaving the int range or a bigint sum leaving int64 (8115).
//   Products are not checked for overflow (SQLite turns them into doubles).
// Identity:       ID INTEGER PRIMARY KEY AUTOINCREMENT. @@IDENTITY and SCOPE_IDENTITY() give the
//   connection's last inserted rowid ("SELECT @@IDENTITY AS ID FROM t" gives one row).
// Keys and native errors: name a key that must report 2627 (with its name in the description)
//   CREATE UNIQUE INDEX PK_<table> ... (or UQ_/UK_ prefixes); a violated PRIMARY KEY constraint reports
//   2627 with 'PK_<table>'. Any other unique index reports 2601 with its name. FOREIGN KEY and CHECK
//   constraints report 547, NOT NULL 515. Foreign keys are enforced (PRAGMA foreign_keys = ON).
// Unique keys and NULL: SQLite admits many NULLs in a unique index, SQL Server one per key; a key of a schema
//   file that may hold NULLs and relies on the server's rule gets a partial unique index over its NULL rows
//   (schema step 017). CREATE UNIQUE INDEX run through Execute gets such companions itself (indicesnulos.h):
//   a second NULL key fails with 2601 (2627 for PK_/UK_/UQ_ names), existing duplicates stop it with 1505.
// ORDER BY inside a derived table, subquery or view without TOP or OFFSET is refused as the server refuses it
//   (1033); ORDER BY ... OFFSET n ROWS [FETCH NEXT m ROWS ONLY] runs.
// Result names: a column alias is the recordset's field name as written (accents kept); lookups by name
//   ignore letter case and accents.
// UPDATE t SET ... FROM t [AS a] JOIN u ON ... [WHERE ...] runs as SQLite's UPDATE ... FROM with the inner
//   joins' conditions in its WHERE; an outer join there is refused (50001).
// Views:          plain CREATE VIEW; objects the program writes are tables.
// Indexes:        SQLite's automatic (temporary) indexes are off on every connection (they ignore an
//   explicit COLLATE of a join and miss rows), so every join and lookup of a hot path needs a declared index.
// Procedures:     sp1_getCfg(@Campo) is emulated as SELECT Valor, ValorAux FROM TA_CONFIGURACION
//   WHERE Clave = @Campo; the user function FN_SOLO_FECHA(x) is registered (date part, ISO).
// ---------------------------------------------------------------------------------------------------
//
// Transactions: "BEGIN TRANSACTION" / "COMMIT TRANSACTION" / "ROLLBACK TRANSACTION" (also TRAN, WORK, bare
// COMMIT/ROLLBACK) may come in separate calls; BEGINs nest levels, COMMIT lowers one level (the real commit
// at the outermost), ROLLBACK ends all levels; ROLLBACK with none open gives native 3903, COMMIT 3902.
// TransactionLevel() and "SELECT @@TRANCOUNT" give the open levels.
//
// Batches: one text with several statements separated by ";" or only by line breaks. Statements run in
// order; one refused by a constraint does not stop the rest; every error goes into Errors() in order.
// A syntax error, an untranslatable statement, a lost connection or a deadlock stops the batch. A
// statement is never re-run by this layer.
//
// Durability: a committed transaction survives a power cut, as on the server: WAL with synchronous=FULL
// (the log is synced at every commit; NORMAL could lose the last commits). The settings are
// kAjustesSQLite in funcionessqlite.h.
// Embedded database and many workstations: WAL journal, busy time-out = CommandTimeout (default 30 s);
// BEGIN TRANSACTION takes the write lock at once (BEGIN IMMEDIATE), so two posting workstations queue
// instead of failing half-way.

#include "platform/db/errordb.h"
#include "platform/variant/variant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Recordset;
class MotorDB;

// A column of a table as the catalogue reports it (ADO type code and defined size).
struct ColumnaInfo {
  QString Nombre;     // as declared
  int Tipo = 0;       // ADO DataTypeEnum: 200 varchar, 201 long text, 133 date, 135 datetime, 6 currency...
  long Tamanio = 0;   // defined size: n of VARCHAR(n), 8 for currency, 4 for integer ...
  int Precision = 0;  // DECIMAL(p,s)
  int Escala = 0;
  bool AdmiteNulos = true;
  QString TipoDeclarado;  // the declared type text
};

// Connection states (ADO ObjectStateEnum).
constexpr int adStateClosed = 0;
constexpr int adStateOpen = 1;

class Conexion {
public:
  Conexion();
  ~Conexion();
  Conexion(const Conexion&) = delete;
  Conexion& operator=(const Conexion&) = delete;

  // Opens from a connection text (see top). Closes first when open. False on failure, with the reason in
  // Errors(). Creates a missing SQLite file only when crear is True.
  bool Open(const QString& textoConexion, bool crear = false);
  void Close();
  bool IsOpen() const;
  int State() const { return IsOpen() ? adStateOpen : adStateClosed; }
  QString ConnectionString() const { return textoConexion_; }
  bool EsSQLite() const;  // embedded back end
  bool EsODBC() const;

  // Runs one statement or a batch. Never throws for database errors: returns False and leaves the errors
  // in Errors() (which is cleared at the start of every call, so it holds this call's errors only).
  // registrosAfectados receives the rows touched by INSERT/UPDATE/DELETE (summed over the batch);
  // resultado, when given, receives the first result set the batch returned (closed when none).
  bool Execute(const QString& sql, long* registrosAfectados = nullptr, Recordset* resultado = nullptr);

  // The same, but a failure throws ExcepcionDB with the first error (the raising execution callers use
  // when the failure is their caller's run-time error).
  void EjecutaOFalla(const QString& sql, long* registrosAfectados = nullptr, Recordset* resultado = nullptr);

  // Runs a schema script as written, in the back end's own dialect (SQLite: sqlite3_exec), no translation.
  bool EjecutaScriptNativo(const QString& script);

  // Calls a stored procedure with its input parameters; its first result set goes into resultado.
  bool EjecutaProcedimiento(const QString& nombre, const QList<Variant>& parametros, Recordset* resultado);

  // A statement with "?" placeholders and bound values (values are never spliced into the text).
  bool EjecutaConParametros(const QString& sql, const QList<Variant>& parametros, long* registrosAfectados = nullptr,
                            Recordset* resultado = nullptr);

  // The error list of the last operation.
  const QList<ErrorDB>& Errors() const { return errores_; }
  int ErrorCount() const { return int(errores_.size()); }
  void ClearErrors() { errores_.clear(); }
  // Native number of the first error, 0 when none.
  long PrimerErrorNativo() const { return errores_.isEmpty() ? 0 : errores_.first().NativeError; }

  // Open transaction levels (SQL Server @@TRANCOUNT).
  int TransactionLevel() const;
  // Convenience forms of the three statements.
  bool BeginTrans() { return Execute(QStringLiteral("BEGIN TRANSACTION")); }
  bool CommitTrans() { return Execute(QStringLiteral("COMMIT TRANSACTION")); }
  bool RollbackTrans() { return Execute(QStringLiteral("ROLLBACK TRANSACTION")); }

  // Seconds a statement may wait for the database (SQLite: busy time-out). 0 waits without limit.
  int CommandTimeout() const { return tiempoComando_; }
  void SetCommandTimeout(int segundos);
  int ConnectionTimeout() const { return tiempoConexion_; }
  void SetConnectionTimeout(int segundos) { tiempoConexion_ = segundos; }

  // Default database (ODBC: USE name; embedded: remembered only, the file is the database).
  QString DefaultDatabase() const { return baseDefecto_; }
  bool SetDefaultDatabase(const QString& nombre);

  // Catalogue: the columns of a table or view (empty when it does not exist), and every table and view.
  QList<ColumnaInfo> Columnas(const QString& tabla);
  QStringList Tablas(bool incluirVistas = true);

  // The connection's last identity value (Null when none).
  Variant UltimaIdentidad();

  // A watcher of the statements this connection runs: while one runs, `sigue` is asked on the calling thread about
  // every 50 ms (it may run the program's events, so that a Cancel button can be clicked); when it answers false
  // the statement stops and fails with ErrorDBNumero::Cancelada. A statement asked for on this connection while
  // `sigue` itself runs fails with ErrorNativo::ConexionOcupada instead of running inside the first one. An empty
  // function takes the watcher away. VigiaConsulta sets one for a scope.
  void FijaVigia(std::function<bool()> sigue);

  // The translated text the embedded back end would run for a statement (for diagnostics and tests);
  // sets Errors() and returns an empty text when it refuses it.
  QString Traduce(const QString& sql);

  // Internal: used by Recordset and the back ends.
  MotorDB* Motor() const { return motor_.get(); }
  void AgregaError(const ErrorDB& e) { errores_.append(e); }

private:
  std::unique_ptr<MotorDB> motor_;
  QList<ErrorDB> errores_;
  QString textoConexion_;
  QString baseDefecto_;
  int tiempoComando_ = 30;
  int tiempoConexion_ = 15;
  std::function<bool()> vigia_;  // kept for a back end opened later
};

// Closes every connection of the program that is still open, whatever object holds it (an open transaction is
// rolled back). The program calls it on each of its ways out, so that no connection to the embedded database
// outlives the program: SQLite writes its write-ahead log (the "-wal" file) back into the database and removes it
// when the last connection to the file closes, and the database file alone then holds every committed change.
void CierraConexionesAbiertas();

// The connection's watcher for as long as this object lives (Conexion::FijaVigia).
class VigiaConsulta {
public:
  VigiaConsulta(Conexion& c, std::function<bool()> sigue) : c_(c) { c_.FijaVigia(std::move(sigue)); }
  ~VigiaConsulta() { c_.FijaVigia({}); }
  VigiaConsulta(const VigiaConsulta&) = delete;
  VigiaConsulta& operator=(const VigiaConsulta&) = delete;

private:
  Conexion& c_;
};
