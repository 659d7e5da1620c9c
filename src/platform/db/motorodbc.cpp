// The ODBC back end: any ODBC data source (SQL Server through FreeTDS in production).
// Statements pass untranslated; a batch is split into its statements so that every error is collected
// and the transaction level is known, as on the embedded back end.
#include "platform/db/dialecto.h"
#include "platform/db/motor.h"
#include "platform/db/recordset.h"

#include <QDateTime>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <sql.h>
#include <sqlext.h>

namespace {

// Goes into the Source of each error built here, so the program can tell which back end raised it.
const QString kFuente = QStringLiteral("Percibos.ODBC");

// The copy keeps the text alive and writable for the driver; its size() counts UTF-16 units,
// without the terminator. Calls that want characters take size() as it is, and those that want
// bytes take size() * 2.
std::u16string W(const QString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
}
// ODBC's wide calls take non-const pointers, hence the mutable reference. The pointer lasts only
// while the string lives and is not resized, so callers keep the string in a named variable
// through the call.
SQLWCHAR* P(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }

// Maps a column as ODBC describes it to the ADO type the rest of the program works with, filling
// size, precision and scale on the way. Columnas uses it for catalog data and Lee for result sets,
// and the type returned later decides how Dato reads each value.
int TipoADO(SQLSMALLINT t, SQLULEN tam, SQLSMALLINT dec, long* tamanio, int* precision, int* escala) {
  using namespace TipoCampo;
  *precision = 0;
  *escala = 0;
  *tamanio = long(tam);
  switch (t) {
    case SQL_CHAR:
      return adChar;
    case SQL_VARCHAR:
      return adVarChar;
    case SQL_LONGVARCHAR:
      *tamanio = 2147483647;
      return adLongVarChar;
    case SQL_WCHAR:
      return adWChar;
    case SQL_WVARCHAR:
      return adVarWChar;
    case SQL_WLONGVARCHAR:
      *tamanio = 1073741823;
      return adLongVarWChar;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      *precision = int(tam);
      *escala = dec;
      *tamanio = 19;
      // A decimal(19,4) has the exact shape of a money column, so it becomes currency with size 8.
      // A decimal(18,4) or decimal(19,2) stays adNumeric with its own precision and scale.
      if (tam == 19 && dec == 4) {
        *tamanio = 8;
        return adCurrency;
      }
      return adNumeric;
    case SQL_SMALLINT:
    // Both small integer types share one ADO type, with the size of the wider one, 2 bytes.
    case SQL_TINYINT:
      *tamanio = 2;
      return adSmallInt;
    case SQL_INTEGER:
      *tamanio = 4;
      return adInteger;
    case SQL_BIGINT:
      *tamanio = 8;
      return adBigInt;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      *tamanio = 8;
      return adDouble;
    case SQL_BIT:
      *tamanio = 2;
      return adBoolean;
    case SQL_TYPE_DATE:
    case SQL_DATE:
      *tamanio = 16;
      return adDBDate;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      *tamanio = 16;
      return adDBTimeStamp;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return adLongVarBinary;
    // A type not listed is presented as text, and Dato then asks the driver for its text form.
    default:
      return adVarChar;
  }
}

// One connection to an ODBC data source. The public methods go down to Directo, which owns the
// statement handle for a single call; results are copied whole into a Recordset, so no cursor
// stays open between calls. nivel_ follows the program's transaction nesting, of which the server
// sees only the outermost level.
class MotorODBC : public MotorDB {
public:
  // Destroying the object closes the connection and rolls back any transaction still counted in
  // nivel_.
  ~MotorODBC() override { Cierra(); }
  bool EsSQLite() const override { return false; }

  // Opens from a full ODBC connection string. The unnamed flag is ignored: nothing is created
  // here, the data source has to exist. On failure the errors are collected and every handle is
  // released, leaving the object closed and ready for another attempt.
  bool Abre(const QString& texto, bool, int tiempoConexion, int tiempoComando, QList<ErrorDB>& errores) override {
    // Reopening drops the earlier connection first, or its handles would be overwritten and lost.
    Cierra();
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    // The ODBC version must be set on the environment before a connection handle is allocated from
    // it.
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    // The login timeout only has effect if it is set before connecting.
    SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(tiempoConexion)), 0);
    std::u16string t = W(texto);
    SQLWCHAR salida[1024];
    SQLSMALLINT largo = 0;
    const SQLRETURN rc =
        SQLDriverConnectW(dbc_, nullptr, P(t), SQLSMALLINT(t.size()), salida, 1024, &largo, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
      // The diagnostics hang from the connection handle, so they are read before Cierra frees it.
      Diagnostico(SQL_HANDLE_DBC, dbc_, errores, true);
      Cierra();
      return false;
    }
    // Set before the session settings run: if one of them fails, Cierra needs this flag to know
    // that it must disconnect.
    abierta_ = true;
    tiempo_ = tiempoComando;
    // The session's settings the program's statements rely on (a dd/mm/yyyy literal read day first, whatever
    // the login's default language).
    SQLWCHAR nombre[256] = {};
    // SQLGetInfoW measures the buffer and the returned length in bytes, which is why the length is
    // halved for QString. If the driver does not answer, motor stays empty and no session settings
    // apply.
    SQLSMALLINT largoNombre = 0;
    QString motor;
    if (SQL_SUCCEEDED(SQLGetInfoW(dbc_, SQL_DBMS_NAME, nombre, SQLSMALLINT(sizeof(nombre)), &largoNombre)))
      motor = QString::fromUtf16(reinterpret_cast<const char16_t*>(nombre), largoNombre / 2);
    for (const QString& s : AjustesDeSesionODBC(motor)) {
      // A setting that fails makes the whole opening fail, because the program's date literals
      // could otherwise be read with day and month swapped.
      if (!Directo(s, nullptr, nullptr, nullptr, errores)) {
        Cierra();
        return false;
      }
    }
    return true;
  }

  // Releases in the order ODBC demands: pending transaction, disconnection, connection handle,
  // environment handle. It can be called at any moment, also twice or after an opening that
  // stopped halfway, since each step checks its own handle or flag.
  void Cierra() override {
    if (dbc_) {
      if (abierta_) {
        // One ROLLBACK is enough whatever the level, as the inner levels were never sent to the
        // server. Its errors go to a local list and are dropped: the connection is closing anyway.
        if (nivel_ > 0) {
          QList<ErrorDB> e;
          Directo(QStringLiteral("ROLLBACK TRANSACTION"), nullptr, nullptr, nullptr, e);
        }
        SQLDisconnect(dbc_);
      }
      SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    }
    if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
    dbc_ = nullptr;
    env_ = nullptr;
    abierta_ = false;
    nivel_ = 0;
  }
  bool Abierto() const override { return abierta_; }
  int Nivel() const override { return nivel_; }
  // Takes effect from the next statement, as Directo reads tiempo_ each time it allocates a
  // handle.
  void FijaTiempo(int segundos) override { tiempo_ = segundos; }
  // An empty function removes the watcher, and statements then run on the caller's thread.
  void FijaVigia(std::function<bool()> sigue) override { vigia_ = std::move(sigue); }

  bool CambiaBase(const QString& nombre, QList<ErrorDB>& errores) override {
    std::u16string n = W(nombre);
    // The length of a string attribute is given in bytes, two per UTF-16 unit.
    const SQLRETURN rc = SQLSetConnectAttrW(dbc_, SQL_ATTR_CURRENT_CATALOG, P(n), SQLINTEGER(n.size() * 2));
    if (!SQL_SUCCEEDED(rc)) {
      Diagnostico(SQL_HANDLE_DBC, dbc_, errores, false);
      return false;
    }
    return true;
  }

  bool Ejecuta(const QString& sql, const QList<Variant>* parametros, long* afectados, Recordset* resultado,
               QList<ErrorDB>& errores, bool nativo) override {
    // Directo adds to this counter instead of setting it, so it is zeroed once here and ends as
    // the total of the batch.
    if (afectados) *afectados = 0;
    if (!abierta_) return SinConexion(errores);
    // The watcher is called on this thread while a statement is still running on the other one. If
    // the watcher's own code asks for a statement, it is refused here with an error.
    if (enVigia_) {
      errores.append(ErrorConexionOcupada(kFuente));
      return false;
    }
    // Success means that no error was added during this call; errors already in the caller's list
    // do not count.
    const int antes = int(errores.size());
    // Shared by all the statements of the batch: the first result set found fills the Recordset
    // and later ones are skipped.
    bool lleno = false;
    // Native or parameterised text goes as a single statement, neither split nor classified, so a
    // BEGIN or COMMIT sent this way would not move nivel_.
    if (nativo || parametros) {
      Directo(sql, parametros, afectados, resultado ? &lleno : nullptr, errores, resultado);
      return int(errores.size()) == antes;
    }
    // A failed statement does not stop the batch: the loop goes on and gathers the errors of the
    // later ones too. The exception is a BEGIN that fails.
    for (const QString& s : Dialecto::DivideLote(sql)) {
      // Only the kind of statement is read, for the level count; the text goes as written.
      const SentenciaTraducida t = Dialecto().Traduce(s, nivel_);
      // A ROLLBACK or COMMIT with no transaction counted is answered here with an error and not
      // sent, and the rest of the batch continues.
      if (t.clase == ClaseSentencia::Rollback && nivel_ == 0) {
        errores.append(
            ErrorDB{ErrorDBNumero::ErrorComando, ErrorNativo::RollbackSinTransaccion,
                    QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."), kFuente,
                    QStringLiteral("25000")});
        continue;
      }
      if (t.clase == ClaseSentencia::Commit && nivel_ == 0) {
        errores.append(ErrorDB{ErrorDBNumero::ErrorComando, ErrorNativo::CommitSinTransaccion,
                               QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."),
                               kFuente, QStringLiteral("25000")});
        continue;
      }
      // Inner levels exist only in this counter. For BEGIN, BEGIN, COMMIT, COMMIT the level goes
      // 1, 2, 1, 0, and the server receives just the first BEGIN and the last COMMIT.
      if (t.clase == ClaseSentencia::Commit && nivel_ > 1 && !servidorAnida_) {
        --nivel_;
        continue;
      }
      // The counterpart of the COMMIT above: a BEGIN inside a transaction only raises the count.
      if (t.clase == ClaseSentencia::Begin && nivel_ > 0 && !servidorAnida_) {
        ++nivel_;
        continue;
      }
      const bool ok = Directo(s, nullptr, afectados, resultado ? &lleno : nullptr, errores, resultado);
      if (!ok && t.clase == ClaseSentencia::Begin) return false;  // the rest would run outside it
      // The level moves only after the server has accepted the statement. A ROLLBACK takes it to 0
      // from any depth, while a COMMIT that gets here lowers it by one.
      if (ok) {
        if (t.clase == ClaseSentencia::Begin)
          ++nivel_;
        else if (t.clase == ClaseSentencia::Commit)
          nivel_ = std::max(0, nivel_ - 1);
        else if (t.clase == ClaseSentencia::Rollback)
          nivel_ = 0;
      }
    }
    return int(errores.size()) == antes;
  }

  // Sends the whole script in one call; it is not split, and transaction statements inside it are
  // not counted in nivel_.
  bool EjecutaNativo(const QString& script, QList<ErrorDB>& errores) override {
    if (!abierta_) return SinConexion(errores);
    return Directo(script, nullptr, nullptr, nullptr, errores);
  }

  // Describes a table's columns from the driver's catalog. A closed connection or a failed call
  // gives an empty list, with no error reported.
  QList<ColumnaInfo> Columnas(const QString& tabla) override {
    QList<ColumnaInfo> r;
    SQLHSTMT st = nullptr;
    if (!abierta_ || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st))) return r;
    std::u16string t = W(tabla);
    if (SQL_SUCCEEDED(SQLColumnsW(st, nullptr, 0, nullptr, 0, P(t), SQLSMALLINT(t.size()), nullptr, 0))) {
      while (SQL_SUCCEEDED(SQLFetch(st))) {
        ColumnaInfo c;
        // The numbers are the positions fixed by ODBC for SQLColumns: 4 name, 5 type code, 6 type
        // name, 7 size, 9 decimal digits, 11 nullability. They are read in ascending order because
        // a driver may refuse to go back to an earlier column.
        c.Nombre = Texto(st, 4);
        const SQLSMALLINT tipo = SQLSMALLINT(Texto(st, 5).toInt());
        c.TipoDeclarado = Texto(st, 6);
        const SQLULEN tam = SQLULEN(Texto(st, 7).toLongLong());
        const SQLSMALLINT dec = SQLSMALLINT(Texto(st, 9).toInt());
        c.Tipo = TipoADO(tipo, tam, dec, &c.Tamanio, &c.Precision, &c.Escala);
        // Trusts the declared name over the numeric code, so a money column is currency even if
        // the driver reports it with some other type or size.
        if (c.TipoDeclarado.compare(QLatin1String("money"), Qt::CaseInsensitive) == 0) c.Tipo = TipoCampo::adCurrency;
        // Drivers that report the declared text with its sizes (the SQLite driver): that is exact.
        if (c.TipoDeclarado.contains(u'('))
          TiposDB::DesdeDeclarado(c.TipoDeclarado, &c.Tipo, &c.Tamanio, &c.Precision, &c.Escala);
        // ODBC answers 0 for not nullable, 1 for nullable and 2 for unknown; unknown is taken as
        // nullable.
        c.AdmiteNulos = Texto(st, 11).toInt() != 0;
        r << c;
      }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return r;
  }

  QStringList Tablas(bool vistas) override {
    QStringList r;
    SQLHSTMT st = nullptr;
    if (!abierta_ || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st))) return r;
    // ODBC takes the table types as one comma-separated list. With vistas true the result holds
    // tables and views together, not views alone.
    std::u16string tipos = W(vistas ? QStringLiteral("TABLE,VIEW") : QStringLiteral("TABLE"));
    if (SQL_SUCCEEDED(SQLTablesW(st, nullptr, 0, nullptr, 0, nullptr, 0, P(tipos), SQLSMALLINT(tipos.size()))))
      while (SQL_SUCCEEDED(SQLFetch(st))) r << Texto(st, 3);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return r;
  }

  // Returns the key's column names in key order, or an empty list if there is no key or the
  // catalog cannot be read.
  QStringList ClavePrimaria(const QString& tabla) override {
    QList<QPair<int, QString>> cols;
    SQLHSTMT st = nullptr;
    if (!abierta_ || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st))) return {};
    std::u16string t = W(tabla);
    if (SQL_SUCCEEDED(SQLPrimaryKeysW(st, nullptr, 0, nullptr, 0, P(t), SQLSMALLINT(t.size()))))
      while (SQL_SUCCEEDED(SQLFetch(st))) cols.append({Texto(st, 5).toInt(), Texto(st, 4)});
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    // The pairs sort by their first member, the column's position in the key: {2, "b"}, {1, "a"}
    // gives a, b. A composite key depends on that order.
    std::sort(cols.begin(), cols.end());
    QStringList r;
    for (auto& c : cols) r << c.second;
    return r;
  }

  Variant UltimaIdentidad() override {
    // The two queries belong to different databases: SQL Server answers the first, SQLite the
    // second. The failure of a query the database does not know is kept in a local list, so the
    // caller never sees it.
    for (const char* q : {"SELECT @@IDENTITY", "SELECT last_insert_rowid()"}) {
      Recordset rs;
      QList<ErrorDB> e;
      bool lleno = false;
      if (Directo(QString::fromLatin1(q), nullptr, nullptr, &lleno, e, &rs) && rs.IsOpen() && rs.RecordCount() > 0)
        return rs.Fields(0).Value();
    }
    return Variant::Null();
  }

  // Statements pass untranslated here, so the text is returned as it came.
  QString Traduce(const QString& sql, QList<ErrorDB>&) override { return sql; }

private:
  bool SinConexion(QList<ErrorDB>& errores) {
    errores.append(ErrorDB{ErrorDBNumero::ErrorProveedor, ErrorNativo::ConexionPerdida,
                           QStringLiteral("No hay conexión con la base de datos."), kFuente, QStringLiteral("08003")});
    return false;
  }

  // Reads a short catalog value: the buffer holds 511 characters and the terminator. NULL or a
  // failed read gives a null QString, which becomes 0 in the toInt calls of the catalog methods.
  static QString Texto(SQLHSTMT st, SQLUSMALLINT col) {
    SQLWCHAR buf[512];
    SQLLEN ind = 0;
    if (!SQL_SUCCEEDED(SQLGetData(st, col, SQL_C_WCHAR, buf, sizeof buf, &ind)) || ind == SQL_NULL_DATA)
      return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buf));
  }

  // Turns every diagnostic record of a handle into an ErrorDB. It has to run before another call
  // on the same handle, since that call would clear the records.
  void Diagnostico(SQLSMALLINT tipo, SQLHANDLE h, QList<ErrorDB>& errores, bool conexion) {
    SQLWCHAR estado[6], msg[2048];
    SQLINTEGER nativo = 0;
    SQLSMALLINT largo = 0;
    bool alguno = false;
    // Records are numbered from 1, and the loop ends when the driver has no more. One failure can
    // leave several.
    for (SQLSMALLINT i = 1; SQL_SUCCEEDED(SQLGetDiagRecW(tipo, h, i, estado, &nativo, msg, 2048, &largo)); ++i) {
      ErrorDB e;
      e.SQLState = QString::fromUtf16(reinterpret_cast<const char16_t*>(estado), 5);
      e.NativeError = nativo;
      e.Description = QString::fromUtf16(reinterpret_cast<const char16_t*>(msg), largo);
      e.Source = kFuente;
      // The SQLSTATE class picks the program's error number: 08 is a connection failure, 23 an
      // integrity violation, HYT00 an expired timeout, and the rest a command error. With conexion
      // true each record counts as a provider error, so a login refused with 28000 is one as well.
      e.Number = conexion || e.SQLState.startsWith(QLatin1String("08")) ? ErrorDBNumero::ErrorProveedor
                 : e.SQLState.startsWith(QLatin1String("23"))           ? ErrorDBNumero::ErrorIntegridad
                 : e.SQLState == QLatin1String("HYT00")                 ? ErrorDBNumero::ErrorTiempo
                                                                        : ErrorDBNumero::ErrorComando;
      // A lost connection may come without a native code; it is given the program's own, so that
      // code checking NativeError still recognises it.
      if (e.SQLState.startsWith(QLatin1String("08")) && e.NativeError == 0)
        e.NativeError = ErrorNativo::ConexionPerdida;
      errores.append(e);
      alguno = true;
    }
    // A failed call must leave at least one error, because Ejecuta judges success by the growth of
    // the list.
    if (!alguno)
      errores.append(ErrorDB{conexion ? ErrorDBNumero::ErrorProveedor : ErrorDBNumero::ErrorComando, 0,
                             QStringLiteral("El origen de datos ODBC devolvió un error sin descripción."), kFuente,
                             QStringLiteral("HY000")});
  }

  // The call on the statement, with the watcher: the call runs on a thread of its own while this one asks the
  // watcher every 50 ms, and a false answer cancels the statement (SQLCancel, which the driver takes from another
  // thread while the call runs). Without a watcher the call runs here.
  SQLRETURN ConVigia(SQLHSTMT st, const std::function<SQLRETURN()>& llamada, bool* cancelada) {
    if (!vigia_) return llamada();
    std::promise<SQLRETURN> promesa;
    std::future<SQLRETURN> fin = promesa.get_future();
    std::thread hilo([&] { promesa.set_value(llamada()); });
    bool pedida = false;
    // The wait returns as soon as the call ends. A statement of 30 ms finishes without the watcher
    // being asked; one of 120 ms is asked about twice.
    while (fin.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
      // Once cancellation has been requested the watcher is not asked again; the loop just waits
      // for the driver to return.
      if (pedida) continue;
      enVigia_ = true;
      bool sigue = false;
      try {
        sigue = vigia_();
      } catch (...) {  // the call's thread must be joined whatever the watcher does: it is cancelled, then rethrown
        enVigia_ = false;
        SQLCancel(st);
        hilo.join();
        throw;
      }
      enVigia_ = false;
      if (!sigue) {
        pedida = true;
        SQLCancel(st);
      }
    }
    // The thread uses st and the caller's local variables by reference, so it must end before this
    // method returns.
    hilo.join();
    *cancelada = pedida;
    // If the statement finished before the cancellation reached it, this is still a success code,
    // and Directo then treats the statement as done.
    return fin.get();
  }

  // Binds, runs, reads the first result set when asked, counts rows.
  bool Directo(const QString& sql, const QList<Variant>* parametros, long* afectados, bool* lleno,
               QList<ErrorDB>& errores, Recordset* resultado = nullptr) {
    SQLHSTMT st = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st))) {
      Diagnostico(SQL_HANDLE_DBC, dbc_, errores, true);
      return false;
    }
    // ODBC reads 0 as no time limit, so a negative tiempo_ also means waiting without limit.
    SQLSetStmtAttr(st, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(0, tiempo_))), 0);
    // SQLBindParameter keeps pointers that the driver reads only at execution, so these vectors
    // must outlive the call and never move their elements. Those indexed by parameter get their
    // full size now. textos grows by push_back, hence the reserve: a reallocation would move short
    // strings, which live inside the object itself.
    std::vector<std::u16string> textos;
    std::vector<SQLLEN> indicadores(parametros ? size_t(parametros->size()) : 0);
    std::vector<long long> enteros(indicadores.size());
    std::vector<double> reales(indicadores.size());
    std::vector<SQL_TIMESTAMP_STRUCT> fechas(indicadores.size());
    std::vector<QByteArray> bytes(indicadores.size());
    textos.reserve(indicadores.size());
    if (parametros) {
      for (int i = 0; i < parametros->size(); ++i) {
        const Variant& v = (*parametros)[i];
        // ODBC numbers parameters from 1, the list from 0.
        const SQLUSMALLINT k = SQLUSMALLINT(i + 1);
        SQLLEN& ind = indicadores[size_t(i)];
        SQLRETURN rc;
        if (v.IsNull() || v.IsEmpty()) {
          ind = SQL_NULL_DATA;
          rc = SQLBindParameter(st, k, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &ind);
        } else if (v.VarType() == vbInteger || v.VarType() == vbLong || v.VarType() == vbBoolean) {
          // Integers of either size travel as 64 bits, and a true Boolean as 1.
          enteros[size_t(i)] = v.VarType() == vbBoolean ? (v.ToBool() ? 1 : 0) : v.ToLong();
          ind = 0;
          rc = SQLBindParameter(st, k, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &enteros[size_t(i)], 0, &ind);
        } else if (v.VarType() == vbDouble) {
          reales[size_t(i)] = v.ToDouble();
          ind = 0;
          rc = SQLBindParameter(st, k, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &reales[size_t(i)], 0, &ind);
        } else if (v.IsDate()) {
          const QDateTime dt = v.ToDateTime();
          SQL_TIMESTAMP_STRUCT& f = fechas[size_t(i)];
          // The trailing 0 is the fraction: a bound date keeps whole seconds only. The column size
          // of 19 in the binding is the length of "yyyy-mm-dd hh:mm:ss".
          f = SQL_TIMESTAMP_STRUCT{SQLSMALLINT(dt.date().year()),
                                   SQLUSMALLINT(dt.date().month()),
                                   SQLUSMALLINT(dt.date().day()),
                                   SQLUSMALLINT(dt.time().hour()),
                                   SQLUSMALLINT(dt.time().minute()),
                                   SQLUSMALLINT(dt.time().second()),
                                   0};
          ind = 0;
          rc = SQLBindParameter(st, k, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0, &f, 0, &ind);
        } else if (v.IsBytes()) {
          bytes[size_t(i)] = v.ToBytes();
          ind = SQLLEN(bytes[size_t(i)].size());
          rc = SQLBindParameter(st, k, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY, SQLULEN(ind), 0,
                                bytes[size_t(i)].data(), ind, &ind);
        } else {
          // Currency as its exact decimal text; texts as UTF-16.
          textos.push_back(W(v.VarType() == vbCurrency ? v.ToCurrency().ToString() : v.ToString()));
          std::u16string& s = textos.back();
          // The indicator is in bytes, while the column size given to the binding is in
          // characters. The latter is at least 1, as a zero size can be rejected for an empty
          // text.
          ind = SQLLEN(s.size() * 2);
          rc = SQLBindParameter(st, k, SQL_PARAM_INPUT, SQL_C_WCHAR,
                                v.VarType() == vbCurrency ? SQL_DECIMAL : SQL_WVARCHAR, std::max<SQLULEN>(1, s.size()),
                                v.VarType() == vbCurrency ? 4 : 0, P(s), ind, &ind);
        }
        if (!SQL_SUCCEEDED(rc)) {
          Diagnostico(SQL_HANDLE_STMT, st, errores, false);
          SQLFreeHandle(SQL_HANDLE_STMT, st);
          return false;
        }
      }
    }
    std::u16string q = W(sql);
    bool cancelada = false;
    // Only the execution is watched; the rows are fetched on the caller's thread afterwards.
    SQLRETURN rc = ConVigia(
        st, [&] { return SQLExecDirectW(st, P(q), SQLINTEGER(q.size())); }, &cancelada);
    // SQL_NO_DATA is what ODBC 3 returns for an UPDATE or DELETE that touched no row, so it is not
    // a failure.
    bool ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
    // A cancelled statement reports the program's own cancellation error in place of the driver's
    // diagnostics.
    if (!ok && cancelada)
      errores.append(ErrorCancelada(kFuente));
    else if (!ok)
      Diagnostico(SQL_HANDLE_STMT, st, errores, false);
    // One execution can yield several results, each a row count or a set of rows. All are walked,
    // since an error in a later statement of the text only shows up when SQLMoreResults reaches
    // it.
    while (ok) {
      SQLSMALLINT ncol = 0;
      SQLNumResultCols(st, &ncol);
      // No columns means a statement without rows to read. Counts are added up, so updates of 3
      // and 5 rows give 8, and the -1 of a driver that does not know the count is left out.
      if (ncol == 0) {
        SQLLEN n = 0;
        if (afectados && SQL_SUCCEEDED(SQLRowCount(st, &n)) && n > 0) *afectados += long(n);
      } else if (resultado && lleno && !*lleno) {
        if (!Lee(st, ncol, resultado, sql, errores)) ok = false;
        *lleno = true;
      }
      rc = SQLMoreResults(st);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) {
        Diagnostico(SQL_HANDLE_STMT, st, errores, false);
        ok = false;
      }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return ok;
  }

  // Copies the current result set into the Recordset: it describes the columns first, because Dato
  // depends on their types, and then fetches every row. rs is loaded only at the end, so a fetch
  // that fails midway leaves it untouched.
  bool Lee(SQLHSTMT st, SQLSMALLINT ncol, Recordset* rs, const QString& sql, QList<ErrorDB>& errores) {
    std::vector<ColumnaRS> cols(static_cast<size_t>(ncol));
    std::vector<SQLSMALLINT> tipos(static_cast<size_t>(ncol));
    for (SQLSMALLINT c = 1; c <= ncol; ++c) {
      SQLWCHAR nombre[256];
      SQLSMALLINT largo = 0, tipo = 0, dec = 0, nulos = 0;
      SQLULEN tam = 0;
      SQLDescribeColW(st, SQLUSMALLINT(c), nombre, 256, &largo, &tipo, &tam, &dec, &nulos);
      ColumnaRS& col = cols[size_t(c - 1)];
      col.Nombre = QString::fromUtf16(reinterpret_cast<const char16_t*>(nombre), largo);
      col.Tipo = TipoADO(tipo, tam, dec, &col.Tamanio, &col.Precision, &col.Escala);
      SQLWCHAR tn[128];
      SQLSMALLINT tl = 0;
      // A money column is recognised by its type name too, as in Columnas, and takes the four
      // decimals of currency. SQLColAttributeW measures its buffer in bytes, unlike
      // SQLDescribeColW above, which counts characters.
      if (SQL_SUCCEEDED(SQLColAttributeW(st, SQLUSMALLINT(c), SQL_DESC_TYPE_NAME, tn, sizeof tn, &tl, nullptr)) &&
          QString::fromUtf16(reinterpret_cast<const char16_t*>(tn))
                  .compare(QLatin1String("money"), Qt::CaseInsensitive) == 0)
        col.Tipo = TipoCampo::adCurrency, col.Escala = 4;
      SQLWCHAR tb[256];
      if (SQL_SUCCEEDED(SQLColAttributeW(st, SQLUSMALLINT(c), SQL_DESC_BASE_TABLE_NAME, tb, sizeof tb, &tl, nullptr)))
        col.TablaBase = QString::fromUtf16(reinterpret_cast<const char16_t*>(tb));
      tipos[size_t(c - 1)] = tipo;
    }
    std::vector<std::vector<Variant>> filas;
    for (;;) {
      SQLRETURN rc = SQLFetch(st);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) {
        Diagnostico(SQL_HANDLE_STMT, st, errores, false);
        return false;
      }
      std::vector<Variant> fila(static_cast<size_t>(ncol));
      // Columns are read from left to right, the order that every driver accepts for SQLGetData.
      for (SQLSMALLINT c = 1; c <= ncol; ++c) fila[size_t(c - 1)] = Dato(st, SQLUSMALLINT(c), cols[size_t(c - 1)]);
      filas.push_back(std::move(fila));
    }
    rs->Carga(std::move(cols), std::move(filas), sql);
    return true;
  }

  // Reads one cell of the current row in the C type that suits its ADO type, and passes on NULL as
  // a null Variant.
  static Variant Dato(SQLHSTMT st, SQLUSMALLINT c, const ColumnaRS& col) {
    using namespace TipoCampo;
    SQLLEN ind = 0;
    switch (col.Tipo) {
      case adSmallInt:
      case adInteger:
      case adBigInt:
      case adBoolean: {
        // Every integer type and Boolean is read as 64 bits, and Convierte then brings it to the
        // column's own type.
        long long v = 0;
        if (!SQL_SUCCEEDED(SQLGetData(st, c, SQL_C_SBIGINT, &v, 0, &ind)) || ind == SQL_NULL_DATA)
          return Variant::Null();
        return TiposDB::Convierte(Variant(v), col.Tipo, 0);
      }
      case adDouble: {
        double v = 0;
        if (!SQL_SUCCEEDED(SQLGetData(st, c, SQL_C_DOUBLE, &v, 0, &ind)) || ind == SQL_NULL_DATA)
          return Variant::Null();
        return Variant(v);
      }
      case adDBDate:
      case adDBTimeStamp: {
        SQL_TIMESTAMP_STRUCT f{};
        if (!SQL_SUCCEEDED(SQLGetData(st, c, SQL_C_TYPE_TIMESTAMP, &f, sizeof f, &ind)) || ind == SQL_NULL_DATA) {
          // Drivers that keep dates as text (the SQLite driver) answer with the text.
          const Variant t = TextoLargo(st, c);
          return t.IsNull() ? t : TiposDB::Convierte(t, col.Tipo, 0);
        }
        // Fractions of a second are dropped here, as they are when a date is bound as a parameter.
        return Variant(QDateTime(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second)));
      }
      case adLongVarBinary: {
        QByteArray b;
        char buf[8192];
        for (;;) {
          // Repeated SQLGetData calls on one column return successive pieces. With 20000 bytes the
          // indicator gives what remained before each call, 20000, 11808 and 3616, and the pieces
          // are 8192, 8192 and 3616; the last one returns SQL_SUCCESS.
          SQLRETURN rc = SQLGetData(st, c, SQL_C_BINARY, buf, sizeof buf, &ind);
          if (rc == SQL_NO_DATA || !SQL_SUCCEEDED(rc)) break;
          if (ind == SQL_NULL_DATA) return Variant::Null();
          const SQLLEN n = (ind == SQL_NO_TOTAL || ind > SQLLEN(sizeof buf)) ? SQLLEN(sizeof buf) : ind;
          b.append(buf, int(n));
          if (rc == SQL_SUCCESS) break;
        }
        return Variant(b);
      }
      default: {
        const Variant t = TextoLargo(st, c);
        if (t.IsNull()) return t;
        // Decimals and currency come this way too, as text, so they do not pass through a double
        // and lose digits. Base makes the point a decimal point: "1.234" is not read as 1234 on a
        // workstation that groups with points.
        return TiposDB::Convierte(t, col.Tipo, col.Escala, TiposDB::OrigenTexto::Base);
      }
    }
  }

  // Reads a text of any length in pieces, as the binary branch of Dato does, but each full piece
  // loses one character to the terminator.
  static Variant TextoLargo(SQLHSTMT st, SQLUSMALLINT c) {
    QString s;
    char16_t buf[4096];
    SQLLEN ind = 0;
    for (;;) {
      SQLRETURN rc = SQLGetData(st, c, SQL_C_WCHAR, buf, sizeof buf, &ind);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) break;
      if (ind == SQL_NULL_DATA) return Variant::Null();
      // The buffer is 8192 bytes, of which 8190 are text. For 5000 characters the indicator says
      // 10000, so 4095 are taken; the next call says 1810 and brings the other 905. The test is >=
      // because a text of exactly 8192 bytes does not fit together with its terminator.
      const SQLLEN bytesDisponibles = (ind == SQL_NO_TOTAL || ind >= SQLLEN(sizeof buf)) ? SQLLEN(sizeof buf) - 2 : ind;
      s += QString::fromUtf16(buf, int(bytesDisponibles / 2));
      if (rc == SQL_SUCCESS) break;
    }
    return Variant(s);
  }

  SQLHENV env_ = nullptr;
  SQLHDBC dbc_ = nullptr;
  bool abierta_ = false;
  // Open transactions as the program counts them, 0 for none; the server holds at most one of the
  // levels counted.
  int nivel_ = 0;
  // Seconds allowed to each statement, until Abre or FijaTiempo sets another value.
  int tiempo_ = 30;
  std::function<bool()> vigia_;
  bool enVigia_ = false;        // the watcher runs: a statement asked for now would run inside the current one
  bool servidorAnida_ = false;  // the embedded-style level count is kept here for every driver
};

}  // namespace

// The caller receives ownership of a closed object; Abre has to succeed before it can run
// statements.
MotorDB* CreaMotorODBC() { return new MotorODBC(); }

// Kept apart from the connection, so the choice depends on the product name alone. The match
// ignores case and accepts a longer name such as "Microsoft SQL Server"; any other product gets an
// empty list and Abre runs nothing extra.
QStringList AjustesDeSesionODBC(const QString& motor) {
  // SQL Server reports itself so through its own driver and through FreeTDS.
  if (motor.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive)) return {QStringLiteral("SET DATEFORMAT dmy")};
  return {};
}
