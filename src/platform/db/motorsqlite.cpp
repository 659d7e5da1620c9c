// The embedded back end: SQLite with the dialect translator and the server's semantics.
#include "platform/db/dialecto.h"
#include "platform/db/funcionessqlite.h"
#include "platform/db/indicesnulos.h"
#include "platform/db/motor.h"
#include "platform/db/recordset.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <sqlite3.h>

namespace {

// Runs SQL written for a server on an SQLite file and answers with the server's error numbers,
// transaction nesting and column types. Ejecuta first looks for a kept translation of the text,
// else splits it and passes the statements to Lote. Ordinary statements go through Comun to
// Corrida or CorridaPreparada, and Paso steps them and fills the recordset. SQLite's failures come
// back through Mapea. The translator asks this same object about tables and columns, so the schema
// answers, the templates and the column metadata are dropped when DDL runs. Abre must succeed
// before statements can run.
const QString kFuente = QStringLiteral("Percibos.SQLite");

// What Tabla learned about one table. A table that was not found is kept too, with existe false
// and empty lists, so that asking again costs no query until the cache is cleared.
struct InfoTabla {
  QStringList columnas;                       // declared order
  QHash<QString, TipoColumnaDialecto> tipos;  // upper unaccented name -> type
  QHash<QString, ColumnaInfo> info;
  // Key columns in key order, which may differ from declared order. A table without a PRIMARY KEY
  // gets the columns of a unique index instead, and the list is empty when it has none.
  QStringList clave;
  QString identidad;  // INTEGER PRIMARY KEY AUTOINCREMENT: the server's IDENTITY
  bool existe = false;
};

// The lookup key for table and column names: "Código" and "CODIGO" give the same key. Whatever is
// stored under a Clave must also be looked up through it.
QString Clave(const QString& s) { return Dialecto::SinAcentos(s).toUpper(); }

TipoColumnaDialecto ClaseDe(const QString& declarado) { return TiposDB::ClaseDialecto(declarado); }

class MotorSQLite : public MotorDB, public EsquemaDialecto {
public:
  // The translator gets this object as its EsquemaDialecto, so translating a statement can call
  // back into TipoColumna, ColumnasDe and ColumnaIdentidad, which query the open database.
  MotorSQLite() : dialecto_(this) {}
  ~MotorSQLite() override { Cierra(); }

  bool EsSQLite() const override { return true; }

  // Accepts a bare path or a connection string, and closes what was open before. The failures
  // after the handle is open release it again through Cierra or sqlite3_close, so a false answer
  // leaves db_ null.
  bool Abre(const QString& texto, bool crear, int, int tiempoComando, QList<ErrorDB>& errores) override {
    Cierra();
    QString ruta = texto.trimmed();
    // Takes the value up to the next semicolon: "Timeout=5;Data Source=C:\datos\a.db;X=1" gives
    // C:\datos\a.db. Text without one of these keys is taken whole as the path.
    static const QRegularExpression re(QStringLiteral(R"((?:^|;)\s*(?:Data Source|SQLite|Database|DBQ)\s*=\s*([^;]+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(ruta);
    if (m.hasMatch()) ruta = m.captured(1).trimmed();
    if (ruta.isEmpty()) {
      errores.append(ErrorDB{ErrorDBNumero::ErrorProveedor, ErrorNativo::ConexionPerdida,
                             QStringLiteral("No se indicó el archivo de la base de datos."), kFuente,
                             QStringLiteral("08001")});
      return false;
    }
    // Without crear a missing file is refused here, with its own message, before SQLite is asked
    // to open it.
    if (!crear && !QFileInfo::exists(ruta)) {
      errores.append(ErrorDB{ErrorDBNumero::ErrorProveedor, 4060,
                             QStringLiteral("No existe la base de datos \"%1\".").arg(ruta), kFuente,
                             QStringLiteral("08004")});
      return false;
    }
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (crear ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(ruta.toUtf8().constData(), &db_, flags, nullptr);
    // SQLite normally hands back a handle even when opening fails. It is needed for sqlite3_errmsg
    // and must still be closed, so the message is built before the close.
    if (rc != SQLITE_OK) {
      errores.append(ErrorDB{ErrorDBNumero::ErrorProveedor, 4060,
                             QStringLiteral("No se pudo abrir la base de datos \"%1\": %2")
                                 .arg(ruta, QString::fromUtf8(sqlite3_errmsg(db_))),
                             kFuente, QStringLiteral("08004")});
      sqlite3_close(db_);
      db_ = nullptr;
      return false;
    }
    // Mapea tells a duplicate key from a NULL or a foreign key by the extended code. With plain
    // codes these would arrive as the same SQLITE_CONSTRAINT and fall through to the branch for a
    // trigger's refusal.
    sqlite3_extended_result_codes(db_, 1);
    FijaTiempo(tiempoComando);
    QString sinFunciones;
    // Functions belong to the connection and not to the file, so they are registered at each
    // opening. A failure here closes the connection, since translated statements could call
    // functions it lacks.
    if (!RegistraFuncionesSQLite(db_, &sinFunciones)) {
      errores.append(ErrorDB{ErrorDBNumero::ErrorProveedor, 4060, sinFunciones, kFuente, QStringLiteral("08004")});
      Cierra();
      return false;
    }
    // Several workstations on one file: readers never block the writer, writers queue.
    // Automatic indexes are off: SQLite builds them with the column's collation even where the join
    // compares under an explicit other one (COLLATE CI_AI_TB), and then misses rows.
    QList<ErrorDB> e;
    if (!EjecutaNativo(QString::fromLatin1(kAjustesSQLite), e)) {
      errores.append(e);
      Cierra();
      return false;
    }
    // Reading the schema proves the file is a database.
    if (!EjecutaNativo(QStringLiteral("SELECT count(*) FROM sqlite_master;"), e)) {
      errores.append(e);
      Cierra();
      return false;
    }
    return true;
  }

  // The order matters: the open transaction is undone first, then the prepared statements are
  // finalized, then the handle is closed, because a statement left alive would keep the connection
  // from being released. A second call returns at once.
  void Cierra() override {
    if (!db_) return;
    if (nivel_ > 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    nivel_ = 0;
    OlvidaPreparadas();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    tablas_.clear();
    metadatos_.clear();
  }
  bool Abierto() const override { return db_ != nullptr; }
  int Nivel() const override { return nivel_; }

  // Sets how long SQLite retries a locked file before reporting SQLITE_BUSY. Zero or less stands
  // for a long wait of 24 hours (86,400,000 ms), since SQLite itself takes zero as no waiting.
  void FijaTiempo(int segundos) override {
    if (db_) sqlite3_busy_timeout(db_, segundos <= 0 ? 24 * 3600 * 1000 : segundos * 1000);
  }

  // The watcher is SQLite's progress handler: every few thousand steps of the engine, at most every 50 ms, the
  // watcher is asked; a false answer interrupts the statement (SQLITE_INTERRUPT).
  void FijaVigia(std::function<bool()> sigue) override {
    vigia_ = std::move(sigue);
    // Starting the clock here puts the first question at least 50 ms after the watcher is set. An
    // empty function removes SQLite's handler.
    ultimaVigia_.start();
    if (db_) sqlite3_progress_handler(db_, vigia_ ? 2000 : 0, vigia_ ? &MotorSQLite::Progreso : nullptr, this);
  }
  static int Progreso(void* yo) noexcept {
    auto* m = static_cast<MotorSQLite*>(yo);
    // Returning 0 lets the statement go on. enVigia_ keeps the watcher from being entered again
    // while it runs, and the same flag makes Ejecuta and EjecutaNativo refuse work asked for from
    // inside it.
    if (m->enVigia_ || !m->vigia_ || m->ultimaVigia_.elapsed() < 50) return 0;
    m->enVigia_ = true;
    bool sigue = false;
    try {
      sigue = m->vigia_();
    } catch (...) {  // inside SQLite's C code nothing may pass: a failing watcher stops the statement
      sigue = false;
    }
    m->enVigia_ = false;
    // Counted from the watcher's end and not its start, so a slow watcher does not use up its own
    // interval and get called again straight away.
    m->ultimaVigia_.start();
    return sigue ? 0 : 1;
  }

  // The name is ignored and the call succeeds: the connection stays on the one file that Abre
  // opened.
  bool CambiaBase(const QString&, QList<ErrorDB>&) override { return true; }

  // ---- schema knowledge ---------------------------------------------------------------------
  const InfoTabla& Tabla(const QString& nombre) const {
    QString k = Clave(nombre);
    auto it = tablas_.find(k);
    if (it != tablas_.end()) return *it;
    InfoTabla t;
    sqlite3_stmt* st = nullptr;
    const QByteArray q = ("PRAGMA table_info(" + NombreCitado(Dialecto::SinAcentos(nombre)) + ")").toUtf8();
    if (sqlite3_prepare_v2(db_, q.constData(), -1, &st, nullptr) == SQLITE_OK) {
      QList<QPair<int, QString>> pk;
      while (sqlite3_step(st) == SQLITE_ROW) {
        t.existe = true;
        ColumnaInfo c;
        c.Nombre = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        c.TipoDeclarado = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        TiposDB::DesdeDeclarado(c.TipoDeclarado, &c.Tipo, &c.Tamanio, &c.Precision, &c.Escala);
        c.AdmiteNulos = sqlite3_column_int(st, 3) == 0;
        // The column's 1-based place in the primary key, 0 when it is not part of it. With PRIMARY
        // KEY (Serie, Numero) on a table that declares Numero first, Numero comes with 2 and Serie
        // with 1, and the sort below puts Serie first.
        const int orden = sqlite3_column_int(st, 5);
        if (orden > 0) {
          pk.append({orden, c.Nombre});
          // SQLite reports an INTEGER PRIMARY KEY as nullable unless NOT NULL was written, yet as
          // the rowid it cannot hold a NULL.
          if (c.TipoDeclarado.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) c.AdmiteNulos = false;
        }
        t.columnas << c.Nombre;
        t.tipos.insert(Clave(c.Nombre), ClaseDe(c.TipoDeclarado));
        t.info.insert(Clave(c.Nombre), c);
      }
      std::sort(pk.begin(), pk.end());
      for (auto& p : pk) t.clave << p.second;
    }
    sqlite3_finalize(st);
    // Tables keyed by a separate unique index have no primary key of their own for SQLite. Without
    // this step ClavePrimaria would answer with an empty list for them.
    if (t.existe && t.clave.isEmpty()) t.clave = ClaveUnica(nombre);
    // An identity needs three things together: a single key column, the declared type INTEGER, and
    // AUTOINCREMENT in the table's CREATE text, which table_info does not report.
    if (t.clave.size() == 1 &&
        t.info.value(Clave(t.clave[0])).TipoDeclarado.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 &&
        SqlDeObjeto(db_, QStringLiteral("table"), Dialecto::SinAcentos(nombre))
            .contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
      t.identidad = t.clave[0];
    k.detach();  // the name may point into a statement's text: the cache keeps a copy of its own
    return *tablas_.insert(k, t);
  }

  // The columns of the first unique index named PK_ (else any unique index) of a table.
  QStringList ClaveUnica(const QString& tabla) const {
    QStringList mejor;
    bool mejorPk = false;
    for (const auto& [nombre, cols] : IndicesUnicos(tabla, false)) {
      const bool pk = nombre.startsWith(QLatin1String("PK_"), Qt::CaseInsensitive);
      // The first index found serves as a fallback and gives way only to the first one named PK_.
      // From UQ_A, PK_B, PK_C the result is the columns of PK_B.
      if (mejor.isEmpty() || (pk && !mejorPk)) {
        mejor = cols;
        mejorPk = pk;
      }
    }
    return mejor;
  }

  // Finds the table behind an index for Mapea, when SQLite's message names the index and not the
  // columns. The name is compared exactly as stored, and an unknown one gives an empty string.
  QString TablaDeIndice(const QString& indice) const {
    sqlite3_stmt* st = nullptr;
    QString r;
    if (sqlite3_prepare_v2(db_, "SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = ?1", -1, &st,
                           nullptr) == SQLITE_OK) {
      const QByteArray n = indice.toUtf8();
      sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW)
        r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return r;
  }

  // The table's unique indexes (partial ones, which hold only some rows, unless told not to).
  QList<QPair<QString, QStringList>> IndicesUnicos(const QString& tabla, bool parciales = true) const {
    QList<QPair<QString, QStringList>> r;
    sqlite3_stmt* st = nullptr;
    const QByteArray q = ("PRAGMA index_list(" + NombreCitado(tabla) + ")").toUtf8();
    if (sqlite3_prepare_v2(db_, q.constData(), -1, &st, nullptr) != SQLITE_OK) return r;
    QList<QPair<QString, QString>> indices;
    // index_list gives the name in column 1, the unique flag in 2, the origin in 3 and the partial
    // flag in 4. The names are gathered first because st is used again below for the columns of
    // each index.
    while (sqlite3_step(st) == SQLITE_ROW)
      if (sqlite3_column_int(st, 2) && (parciales || !sqlite3_column_int(st, 4)))
        indices.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)))});
    sqlite3_finalize(st);
    for (auto& [nombre, origen] : indices) {
      QStringList cols;
      const QByteArray qi = ("PRAGMA index_info(" + NombreCitado(nombre) + ")").toUtf8();
      if (sqlite3_prepare_v2(db_, qi.constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
          cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
      sqlite3_finalize(st);
      QString mostrado = NombreDeIndice(nombre);
      // SQLite names the indexes of PRIMARY KEY and UNIQUE clauses itself. They are shown with a
      // server-like name built from their origin: for table Clientes, PK_Clientes or UQ_Clientes.
      // Two UNIQUE clauses on one table therefore share a name.
      if (nombre.startsWith(QLatin1String("sqlite_autoindex_")))
        mostrado = (origen == QLatin1String("pk") ? QStringLiteral("PK_") : QStringLiteral("UQ_")) + tabla;
      r.append({mostrado, cols});
    }
    return r;
  }

  // An unknown table or column gives a default-constructed TipoColumnaDialecto instead of an
  // error.
  TipoColumnaDialecto TipoColumna(const QString& tabla, const QString& columna) const override {
    const InfoTabla& t = Tabla(tabla);
    return t.tipos.value(Clave(columna));
  }
  QStringList ColumnasDe(const QString& tabla) const override { return Tabla(tabla).columnas; }
  QString ColumnaIdentidad(const QString& tabla) const override { return Tabla(tabla).identidad; }

  // Follows the declared order of the column list, because info is a hash and keeps no order of
  // its own.
  QList<ColumnaInfo> Columnas(const QString& tabla) override {
    const InfoTabla& t = Tabla(tabla);
    QList<ColumnaInfo> r;
    for (const QString& c : t.columnas) r << t.info.value(Clave(c));
    return r;
  }
  QStringList ClavePrimaria(const QString& tabla) override { return Tabla(tabla).clave; }

  QStringList Tablas(bool vistas) override {
    QStringList r;
    sqlite3_stmt* st = nullptr;
    // GLOB takes the underscore literally, while in LIKE it would match any character. SQLite's
    // internal tables are left out of both lists.
    const char* q =
        vistas
            ? "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT GLOB 'sqlite_*' ORDER BY name"
            : "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT GLOB 'sqlite_*' ORDER BY name";
    if (sqlite3_prepare_v2(db_, q, -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return r;
  }

  // The rowid of the connection's last insert. SQLite gives 0 when there has been none, and that
  // becomes Null, as it does with no connection.
  Variant UltimaIdentidad() override {
    const sqlite3_int64 id = db_ ? sqlite3_last_insert_rowid(db_) : 0;
    return id ? Variant((long long)id) : Variant::Null();
  }

  // Gives the SQLite text a batch translates to, without running it. The first statement that
  // cannot be translated adds its error and makes the whole answer empty. IF is shown as IF ...
  // THEN, for reading only, as SQLite has no such statement.
  QString Traduce(const QString& sql, QList<ErrorDB>& errores) override {
    QStringList partes;
    for (const QString& s : Dialecto::DivideLote(sql)) {
      SentenciaTraducida t = dialecto_.Traduce(s, nivel_);
      if (t.errorNativo) {
        errores.append(ErrorDeTraduccion(t));
        return QString();
      }
      switch (t.clase) {
        case ClaseSentencia::Begin:
          partes << QStringLiteral("BEGIN IMMEDIATE");
          break;
        case ClaseSentencia::Commit:
          partes << QStringLiteral("COMMIT");
          break;
        case ClaseSentencia::Rollback:
          partes << QStringLiteral("ROLLBACK");
          break;
        case ClaseSentencia::NadaQueHacer:
          break;
        case ClaseSentencia::Si:
          if (t.actualizaPrimero) {
            // In the UPDATE-first form the condition is kept as source text, so it is translated
            // here; in the plain form t.sql already holds it.
            partes << QStringLiteral("IF ") + dialecto_.Traduce(t.condicion, nivel_).sql + QStringLiteral(" THEN ") +
                          t.cuerpo;
            break;
          }
          partes << QStringLiteral("IF ") + t.sql + QStringLiteral(" THEN ") + t.cuerpo;
          break;
        case ClaseSentencia::Comun:
          partes << ConLiterales(t);
          break;
      }
    }
    return partes.join(QStringLiteral(";\n"));
  }

  // The text a marked statement runs as, its literals written in (for Traduce, which shows it).
  static QString ConLiterales(const SentenciaTraducida& t) {
    if (t.sqlConMarcas.isEmpty()) return t.sql;
    QString r;
    const QString& m = t.sqlConMarcas;
    QChar cita;
    for (qsizetype i = 0; i < m.size(); ++i) {
      const QChar c = m[i];
      if (!cita.isNull()) {
        // A doubled quote inside a text closes it and opens it again at the next character, so it
        // needs no case of its own.
        if (c == cita) cita = QChar();
        r += c;
        continue;
      }
      if (c == u'\'' || c == u'"') cita = c;
      if (c == u'?' && i + 1 < m.size() && m[i + 1].isDigit()) {
        qsizetype j = i + 1;
        while (j < m.size() && m[j].isDigit()) ++j;
        // Marks count from 1 and the list from 0: ?12 reads all its digits and takes element 11. A
        // number beyond the list falls through, and the mark is copied as written.
        const int k = m.mid(i + 1, j - i - 1).toInt() - 1;
        if (k >= 0 && k < t.literales.size()) {
          const auto& v = t.literales[k];
          switch (v.tipo) {
            case SentenciaTraducida::Literal::Texto:
              r += u'\'' + QString(v.texto).replace(u'\'', QStringLiteral("''")) + u'\'';
              break;
            case SentenciaTraducida::Literal::Entero:
              r += QString::number(v.entero);
              break;
            case SentenciaTraducida::Literal::Real:
              r += QString::number(v.real, 'g', QLocale::FloatingPointShortest);
              break;
            case SentenciaTraducida::Literal::Nulo:
              r += QStringLiteral("NULL");
              break;
          }
          // The loop's own increment then lands on the first character after the digits.
          i = j - 1;
          continue;
        }
      }
      r += c;
    }
    return r;
  }

  // ---- execution ----------------------------------------------------------------------------
  static ErrorDB ErrorDeTraduccion(const SentenciaTraducida& t) {
    ErrorDB e;
    e.NativeError = t.errorNativo;
    e.Description = t.errorTexto;
    e.Source = kFuente;
    e.Number =
        t.errorNativo == ErrorNativo::TextoTruncado ? ErrorDBNumero::ErrorIntegridad : ErrorDBNumero::ErrorComando;
    e.SQLState = t.errorNativo == ErrorNativo::TextoTruncado ? QStringLiteral("22001")
                 : t.errorNativo == 241                      ? QStringLiteral("22007")
                                                             : QStringLiteral("42000");
    return e;
  }

  // Runs a script in SQLite's own dialect, without translation. sqlite3_exec stops at the first
  // failure, and the statements before it stay done unless a transaction undoes them.
  bool EjecutaNativo(const QString& script, QList<ErrorDB>& errores) override {
    if (!db_) return SinConexion(errores);
    if (enVigia_) {
      errores.append(ErrorConexionOcupada(kFuente));
      return false;
    }
    char* msg = nullptr;
    const int rc = sqlite3_exec(db_, script.toUtf8().constData(), nullptr, nullptr, &msg);
    // Cleared whatever the outcome, since a script that failed halfway may already have changed
    // the schema.
    tablas_.clear();
    metadatos_.clear();
    dialecto_.OlvidaPlantillas();
    if (rc != SQLITE_OK) {
      errores.append(Mapea(rc, QString::fromUtf8(msg ? msg : sqlite3_errstr(rc))));
      // The message was allocated by SQLite, so its own sqlite3_free releases it, after Mapea has
      // used a copy.
      sqlite3_free(msg);
      SincronizaNivel();
      return false;
    }
    SincronizaNivel();
    return true;
  }

  // Tries the cheapest way first: a known statement shape, a known batch shape, a kept translation
  // with parameters, and last the full splitting and translation. The answer is true only when
  // this call added no error, even if later statements of the batch ran after a failing one.
  bool Ejecuta(const QString& sql, const QList<Variant>* parametros, long* afectados, Recordset* resultado,
               QList<ErrorDB>& errores, bool nativo) override {
    if (afectados) *afectados = 0;
    if (!db_) return SinConexion(errores);
    if (enVigia_) {
      errores.append(ErrorConexionOcupada(kFuente));
      return false;
    }
    // The caller's list may already hold errors, so success is judged by its growth and not by its
    // being empty.
    const int antes = int(errores.size());
    // Shared by the whole batch: the first statement that returns rows fills resultado and sets
    // this, and later ones are run without their rows being kept.
    bool lleno = false;
    if (nativo) {
      Corrida(sql, parametros, {}, afectados, resultado, &lleno, errores);
      return int(errores.size()) == antes;
    }
    // A lookup or a write of a shape run before: its template, neither split nor read as tokens again.
    if (!parametros) {
      SentenciaTraducida t;
      if (dialecto_.TraduceConocida(sql, &t)) {
        Comun(sql, t, nullptr, afectados, resultado, &lleno, errores);
        return int(errores.size()) == antes;
      }
    }
    // A batch of a shape run before (the posting's): its steps, the text neither split nor translated.
    bool aprende = false;
    if (!parametros) {
      const Dialecto::LoteConocido conocido = dialecto_.TraduceLote(sql, &pasos_);
      if (conocido == Dialecto::LoteConocido::Si) {
        Pasos(pasos_, afectados, resultado, &lleno, errores);
        pasos_.clear();  // their texts point into this batch's
        return int(errores.size()) == antes;
      }
      aprende = conocido == Dialecto::LoteConocido::Aprender;
    }
    // A statement with the caller's values is translated once, while the schema stays as it is.
    if (parametros) {
      // The kept translation is found by the text alone. The values are bound later by Enlaza, so
      // the same text can run again with others.
      if (const auto t = dialecto_.TraduccionConParametros(sql)) {
        Comun(sql, *t, parametros, afectados, resultado, &lleno, errores);
        return int(errores.size()) == antes;
      }
    }
    const QList<Dialecto::SentenciaLote> sentencias = Dialecto::PreparaLote(sql);
    // Text with @@ is kept out of this cache and goes to Lote, which translates it at each run
    // with the nesting level of that moment.
    if (parametros && sentencias.size() == 1 && !sql.contains(QLatin1String("@@"))) {
      const SentenciaTraducida t = dialecto_.Traduce(sentencias[0], nivel_);
      if (!t.errorNativo && t.clase == ClaseSentencia::Comun) {
        dialecto_.GuardaTraduccionConParametros(sql, t);
        Comun(sql, t, parametros, afectados, resultado, &lleno, errores);
        return int(errores.size()) == antes;
      }
    }
    // Nothing has run at this point, so the refusal leaves the database as it was.
    if (parametros && sentencias.size() > 1) {
      errores.append(ErrorDB{ErrorDBNumero::ErrorComando, ErrorNativo::SentenciaNoAdmitida,
                             QStringLiteral("Los parámetros sólo se admiten en una sentencia sola."), kFuente,
                             QStringLiteral("07002")});
      return false;
    }
    // Names the text whose shape the translator may keep while Lote translates it. The empty
    // string after Lote ends that, so that a later translation is not taken for this text's.
    if (!parametros && sentencias.size() == 1) dialecto_.AprendeForma(sql);
    Lote(sentencias, parametros, afectados, resultado, &lleno, errores, 0);
    dialecto_.AprendeForma(QString());
    if (aprende) dialecto_.AprendeLote(sql);
    return int(errores.size()) == antes;
  }

private:
  static QString NombreCitado(const QString& n) {
    return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"';
  }

  bool SinConexion(QList<ErrorDB>& errores) {
    errores.append(ErrorDB{ErrorDBNumero::ErrorProveedor, ErrorNativo::ConexionPerdida,
                           QStringLiteral("No hay conexión con la base de datos."), kFuente, QStringLiteral("08003")});
    return false;
  }

  // SQLite can end a transaction by itself after some errors, and a native script may end one too.
  // Autocommit being on again shows it, and nivel_ then drops to 0. It only ever lowers the level.
  void SincronizaNivel() {
    if (db_ && nivel_ > 0 && sqlite3_get_autocommit(db_)) nivel_ = 0;
  }

  // Runs the statements of a batch; returns False when the batch must stop.
  bool Lote(const QList<Dialecto::SentenciaLote>& sentencias, const QList<Variant>* parametros, long* afectados,
            Recordset* resultado, bool* lleno, QList<ErrorDB>& errores, int profundidad) {
    for (const Dialecto::SentenciaLote& sl : sentencias) {
      const QString& s = sl.texto;
      // (A statement of a batch has its tokens already: its shape's template is found from them.)
      const SentenciaTraducida t = dialecto_.Traduce(sl, nivel_);
      if (t.errorNativo) {
        errores.append(ErrorDeTraduccion(t));
        // The translator decides which refusals end the batch. After the others the next statement
        // still runs, with the error already noted.
        if (t.detieneLote) return false;
        continue;
      }
      switch (t.clase) {
        case ClaseSentencia::NadaQueHacer:
          break;
        case ClaseSentencia::Begin:
        case ClaseSentencia::Commit:
        case ClaseSentencia::Rollback:
          if (!Transaccion(t.clase, errores)) return false;
          break;
        case ClaseSentencia::Si: {
          // For an IF whose branches are UPDATE or something else, the UPDATE runs first and its
          // row count stands for the condition. If it touches 0 rows the other branch runs; if it
          // touches 1, that branch is skipped and the condition is never read.
          if (t.actualizaPrimero && profundidad < 8) {
            // The UPDATE: from its shape's template when seen before, else split and translated (and its
            // shape kept).
            SentenciaTraducida u;
            bool legible = true;
            bool una = dialecto_.TraduceConocida(t.cuerpo, &u, &legible);
            if (!una) {
              const QList<Dialecto::SentenciaLote> cuerpo = Dialecto::PreparaLote(t.cuerpo);
              una = cuerpo.size() == 1;
              if (una) {
                // legible is set by TraduceConocida when it does not find the text; a shape is
                // kept only where it stays true.
                if (legible) dialecto_.AprendeForma(t.cuerpo);
                u = dialecto_.Traduce(cuerpo[0], nivel_);
                dialecto_.AprendeForma(QString());
              }
            }
            if (una && !u.errorNativo && u.clase == ClaseSentencia::Comun) {
              long tocadas = 0;
              const int antes = int(errores.size());
              if (!Comun(t.cuerpo, u, nullptr, &tocadas, resultado, lleno, errores)) return false;
              if (afectados) *afectados += tocadas;
              // A failed UPDATE also leaves tocadas at 0. Without comparing the errors, the other
              // branch would run after a refused write.
              if (int(errores.size()) == antes && tocadas == 0 && !t.cuerpoSino.isEmpty() &&
                  !Lote(Dialecto::PreparaLote(t.cuerpoSino), nullptr, afectados, resultado, lleno, errores,
                        profundidad + 1))
                return false;
              break;
            }
            // The UPDATE alone would not run as written (a refused value...): the condition decides.
            SentenciaTraducida c = dialecto_.Traduce(t.condicion, nivel_);
            if (c.errorNativo) {
              errores.append(ErrorDeTraduccion(c));
              return false;
            }
            // The condition gets a recordset and a flag of its own. With the caller's, its single
            // row would take the place of the result the batch is meant to return.
            Recordset cond;
            bool condLleno = false;
            const bool leida = c.sqlConMarcas.isEmpty()
                                   ? Corrida(c.sql, nullptr, {}, nullptr, &cond, &condLleno, errores)
                                   : CorridaPreparada(c, nullptr, &cond, &condLleno, errores);
            if (!leida) return false;
            // True needs a first row whose first column is 1. No row, or another value, takes the
            // other branch, and an empty branch does nothing.
            const bool si = cond.RecordCount() > 0 && cond.Fields(0).Value().ToLong() == 1;
            const QString rama = si ? t.cuerpo : t.cuerpoSino;
            if (!rama.isEmpty() &&
                !Lote(Dialecto::PreparaLote(rama), nullptr, afectados, resultado, lleno, errores, profundidad + 1))
              return false;
            break;
          }
          Recordset cond;
          bool condLleno = false;
          const bool leida = t.sqlConMarcas.isEmpty() ? Corrida(t.sql, nullptr, {}, nullptr, &cond, &condLleno, errores)
                                                      : CorridaPreparada(t, nullptr, &cond, &condLleno, errores);
          if (!leida) return false;
          const bool si = cond.RecordCount() > 0 && cond.Fields(0).Value().ToLong() == 1;
          const QString cuerpo = si ? t.cuerpo : t.cuerpoSino;
          if (!cuerpo.isEmpty() && profundidad < 8 &&
              !Lote(Dialecto::PreparaLote(cuerpo), nullptr, afectados, resultado, lleno, errores, profundidad + 1))
            return false;
          break;
        }
        case ClaseSentencia::Comun:
          if (!Comun(s, t, parametros, afectados, resultado, lleno, errores)) return false;
          break;
      }
    }
    return true;
  }

  // BEGIN, COMMIT and ROLLBACK TRANSACTION with their nesting; False when the batch must stop.
  bool Transaccion(ClaseSentencia clase, QList<ErrorDB>& errores) {
    switch (clase) {
      case ClaseSentencia::Begin:
        if (nivel_ == 0) {
          // IMMEDIATE takes the write lock now, so waiting for another writer happens at BEGIN and
          // not in the middle of the work. The level rises only after it has succeeded.
          if (!Orden("BEGIN IMMEDIATE", errores))
            return false;  // never run the rest outside the transaction it asked for
        }
        ++nivel_;
        break;
      case ClaseSentencia::Commit:
        // An unmatched COMMIT or ROLLBACK notes its error but lets the batch go on, as the break
        // leads to the final true.
        if (nivel_ == 0) {
          errores.append(
              ErrorDB{ErrorDBNumero::ErrorComando, ErrorNativo::CommitSinTransaccion,
                      QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."), kFuente,
                      QStringLiteral("25000")});
          break;
        }
        if (nivel_ > 1) {
          --nivel_;
          break;
        }
        if (!Orden("COMMIT", errores)) {
          // A COMMIT refused because the file is busy leaves the transaction open, and the level
          // stays at 1 so that it can be tried again. If SQLite ended the transaction, the level
          // drops to 0.
          SincronizaNivel();
          return false;
        }
        nivel_ = 0;
        break;
      case ClaseSentencia::Rollback:
        if (nivel_ == 0) {
          errores.append(
              ErrorDB{ErrorDBNumero::ErrorComando, ErrorNativo::RollbackSinTransaccion,
                      QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."),
                      kFuente, QStringLiteral("25000")});
          break;
        }
        // SQLite may already have undone the transaction after an error. Sending ROLLBACK then
        // would only fail, so just the level is reset.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        nivel_ = 0;
        break;
      default:
        break;
    }
    return true;
  }

  // A batch of a known shape, step by step as Lote runs its statements.
  void Pasos(const std::vector<Dialecto::PasoLote>& pasos, long* afectados, Recordset* resultado, bool* lleno,
             QList<ErrorDB>& errores) {
    for (const Dialecto::PasoLote& p : pasos) {
      switch (p.clase) {
        case ClaseSentencia::NadaQueHacer:
          break;
        case ClaseSentencia::Comun:
          if (!Comun(p.sentencia.sql, p.sentencia, nullptr, afectados, resultado, lleno, errores)) return;
          break;
        case ClaseSentencia::Si: {  // the upsert form: the UPDATE, and the other branch when it touched no row
          long tocadas = 0;
          const int antes = int(errores.size());
          if (!Comun(p.sentencia.sql, p.sentencia, nullptr, &tocadas, resultado, lleno, errores)) return;
          if (afectados) *afectados += tocadas;
          // The same rule as in Lote: no new error and 0 rows touched are both needed before the
          // other branch runs. Its rows are then added to afectados.
          if (int(errores.size()) == antes && tocadas == 0 && p.haySino &&
              !Comun(p.sino.sql, p.sino, nullptr, afectados, resultado, lleno, errores))
            return;
          break;
        }
        // BEGIN, COMMIT and ROLLBACK arrive here.
        default:
          if (!Transaccion(p.clase, errores)) return;
          break;
      }
    }
  }

  // Runs a translated ordinary statement; returns False when the batch must stop.
  bool Comun(const QString& s, const SentenciaTraducida& t, const QList<Variant>* parametros, long* afectados,
             Recordset* resultado, bool* lleno, QList<ErrorDB>& errores) {
    const int antes = int(errores.size());
    const QStringView sv = QStringView(s).trimmed();
    // Decided by the first word of the text. DDL brings the extra index work after the run and the
    // clearing of the schema caches.
    const bool ddl = sv.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive) ||
                     sv.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive) ||
                     sv.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive);
    // A marked statement has no "?" of the caller's (those are never marked): its own literals are
    // its values, whatever list the caller passed.
    importes_ = &t.columnasImporte;
    textos_ = &t.columnasTexto;
    nombres_ = &t.nombresColumna;
    bool ok = !t.sqlConMarcas.isEmpty()
                  ? CorridaPreparada(t, afectados, resultado, lleno, errores)
                  : Corrida(t.sql, parametros, t.parametros, afectados, resultado, lleno, errores);
    // The follow-up for NULLs in indexes belongs to the statement: if it fails, the DDL counts as
    // failed.
    if (ok && ddl) ok = IndicesDeNulos(db_, t.sql, errores);
    if (!ok && ddl) ErrorDeIndiceUnico(t.sql, errores, antes);
    // The three pointers lead into t, which the caller owns. They are cleared before returning
    // because Lote runs conditions through Corrida directly, and Paso would otherwise apply the
    // column positions of the previous statement to them.
    importes_ = nullptr;
    textos_ = nullptr;
    nombres_ = nullptr;
    // Done after a failure too, since the text may hold several statements and the first ones may
    // have taken effect.
    if (ddl) {
      tablas_.clear();
      metadatos_.clear();
      dialecto_.OlvidaPlantillas();
    }
    if (!ok) {
      // The first error this statement added decides, since earlier entries belong to other
      // statements.
      const long n = errores.size() > antes ? errores[antes].NativeError : 0;
      // Read before SincronizaNivel, which sets nivel_ to 0 and would hide that the transaction
      // was lost. Going on would run the rest of the batch outside it, each write committed by
      // itself.
      const bool perdida = nivel_ > 0 && sqlite3_get_autocommit(db_);
      SincronizaNivel();
      if (perdida || n == ErrorNativo::Sintaxis || n == ErrorNativo::ObjetoInexistente ||
          n == ErrorNativo::ColumnaInexistente || n == ErrorNativo::Bloqueo || n == ErrorNativo::ConexionPerdida ||
          n == 195)
        return false;
    }
    return true;
  }

  // Binds the caller's values to the statement's marks, using the target column's type where the
  // translator found one. On the first value that cannot be bound it adds an error, sets ok to
  // false and stops; the caller must then not run the statement.
  void Enlaza(sqlite3_stmt* st, const QList<Variant>& p, const QHash<int, TipoColumnaDialecto>& tipos,
              QList<ErrorDB>& errores, bool* ok) {
    for (int i = 0; i < p.size(); ++i) {
      const Variant& v = p[i];
      const TipoColumnaDialecto tc = tipos.value(i);
      // The values and the types count from 0, SQLite's parameters from 1.
      const int k = i + 1;
      // Null and Empty both go in as NULL, before the type is looked at.
      if (v.IsNull() || v.IsEmpty()) {
        sqlite3_bind_null(st, k);
        continue;
      }
      if (tc.clase == TipoColumnaDialecto::Fecha || tc.clase == TipoColumnaDialecto::FechaHora || v.IsDate()) {
        // The column's type decides whether a time is kept. When the type is neither date class,
        // the value decides: a serial of 45000.5 has a fraction and keeps its time, 45000 is bound
        // as a date alone.
        const bool conHora =
            tc.clase == TipoColumnaDialecto::FechaHora ||
            (tc.clase != TipoColumnaDialecto::Fecha && v.IsDate() && v.ToDateSerial() != std::floor(v.ToDateSerial()));
        // A text is read as the server reads it into the column (DATEFORMAT dmy); a date is the date it is.
        long error = 0;
        QString mensaje, iso;
        if (v.IsString() && tc.clase != TipoColumnaDialecto::Desconocida) {
          iso = Dialecto::FechaDelServidor(v.ToString(), tc, &error, &mensaje);
          // Both forms are brought to the column's length. For a date column "2024-03-05 10:30:00"
          // is cut to "2024-03-05"; for one with time "2024-03-05" becomes "2024-03-05 00:00:00",
          // so that stored texts compare evenly.
          if (tc.clase == TipoColumnaDialecto::Fecha)
            iso.truncate(10);
          else if (iso.size() == 10)
            iso += QStringLiteral(" 00:00:00");
        } else {
          iso = TiposDB::FechaAISO(v, conHora || tc.clase == TipoColumnaDialecto::FechaHora);
          if (iso.isEmpty()) {
            error = 241;
            mensaje = QStringLiteral("Conversion failed when converting date and/or time from character string ('%1').")
                          .arg(v.ToString());
          }
        }
        if (iso.isEmpty()) {
          errores.append(ErrorDB{ErrorDBNumero::ErrorComando, error, mensaje, kFuente, QStringLiteral("22007")});
          *ok = false;
          return;
        }
        const QByteArray b = iso.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because b ends with this pass of the loop
        // while the statement runs later.
        sqlite3_bind_text(st, k, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        continue;
      }
      switch (v.VarType()) {
        case vbBoolean:
          sqlite3_bind_int(st, k, v.ToBool() ? 1 : 0);
          break;
        case vbInteger:
        case vbLong:
          sqlite3_bind_int64(st, k, v.ToLong());
          break;
        case vbDouble:
          sqlite3_bind_double(st, k, v.ToDouble());
          break;
        case vbCurrency: {
          const Currency c = v.ToCurrency();
          // An amount without a fraction is bound as an integer and the others as a real: 12.00
          // goes in as 12, and 12.50 as 12.5.
          if (c.Crudo() % Currency::Escala == 0)
            sqlite3_bind_int64(st, k, c.Crudo() / Currency::Escala);
          else
            sqlite3_bind_double(st, k, c.ToDouble());
          break;
        }
        case vbBytes: {
          const QByteArray b = v.ToBytes();
          sqlite3_bind_blob(st, k, b.constData(), int(b.size()), SQLITE_TRANSIENT);
          break;
        }
        default: {
          const QString s = v.ToString();
          if (tc.clase == TipoColumnaDialecto::Texto && tc.largo > 0) {
            // Trailing blanks do not count towards the length. With a limit of 3, "ABC  " passes
            // and "ABCD" is refused before SQLite sees it, as SQLite does not enforce declared
            // lengths.
            QString sin = s;
            while (sin.endsWith(u' ')) sin.chop(1);
            if (sin.size() > tc.largo) {
              errores.append(ErrorDB{ErrorDBNumero::ErrorIntegridad, ErrorNativo::TextoTruncado,
                                     QStringLiteral("String or binary data would be truncated."), kFuente,
                                     QStringLiteral("22001")});
              *ok = false;
              return;
            }
          }
          const QByteArray b = s.toUtf8();
          sqlite3_bind_text(st, k, b.constData(), int(b.size()), SQLITE_TRANSIENT);
          break;
        }
      }
    }
  }

  // Prepares and runs one SQLite statement (several when the text holds several, as schema DDL may).
  bool Corrida(const QString& sql, const QList<Variant>* parametros, const QHash<int, TipoColumnaDialecto>& tipos,
               long* afectados, Recordset* resultado, bool* lleno, QList<ErrorDB>& errores) {
    // One statement with the caller's values: kept prepared by its text (lookups and the posting run the same
    // few texts over and over), its values bound afresh each time.
    if (parametros) {
      sqlite3_stmt* st = conParametros_.value(sql);
      if (!st) {
        const QByteArray texto = sql.toUtf8();
        const char* cola = nullptr;
        const int rc =
            sqlite3_prepare_v3(db_, texto.constData(), int(texto.size()), SQLITE_PREPARE_PERSISTENT, &st, &cola);
        if (rc != SQLITE_OK) {
          sqlite3_finalize(st);
          errores.append(Mapea(rc, QString::fromUtf8(sqlite3_errmsg(db_))));
          return false;
        }
        // Only a text whose rest after the first statement is blank can be kept, since a prepared
        // statement covers one statement. Comments or blank text alone give a null st and are not
        // kept either.
        const bool una = st && QByteArrayView(cola, texto.constData() + texto.size() - cola).trimmed().isEmpty();
        if (una) {
          // With 501 statements held, the next new text empties both caches. The new st is not in
          // the hash yet, so it survives the emptying.
          if (conParametros_.size() > 500) OlvidaPreparadas();
          conParametros_.insert(sql, st);
        } else {
          sqlite3_finalize(st);  // several statements (or none): prepared one by one below
          st = nullptr;
        }
      }
      if (st) {
        bool ok = true;
        Enlaza(st, *parametros, tipos, errores, &ok);
        ok = ok && Paso(st, sql, afectados, resultado, lleno, errores);
        // The reset comes first, as SQLite refuses new bindings on a statement in the middle of
        // its run. It also ends the statement's read, which would otherwise hold its lock on the
        // file.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return ok;
      }
    }
    const QByteArray texto = sql.toUtf8();
    const char* resto = texto.constData();
    // Each pass prepares one statement and moves on to where it ended. Preparing must wait until
    // the one before has run, because a later statement may use a table that an earlier one
    // creates.
    while (resto && *resto) {
      sqlite3_stmt* st = nullptr;
      const char* cola = nullptr;
      int rc = sqlite3_prepare_v3(db_, resto, -1, 0, &st, &cola);
      if (rc != SQLITE_OK) {
        errores.append(Mapea(rc, QString::fromUtf8(sqlite3_errmsg(db_))));
        return false;
      }
      resto = cola;
      if (!st) continue;  // blank tail
      if (parametros) {
        bool ok = true;
        Enlaza(st, *parametros, tipos, errores, &ok);
        if (!ok) {
          sqlite3_finalize(st);
          return false;
        }
      }
      const bool ok = Paso(st, sql, afectados, resultado, lleno, errores);
      sqlite3_finalize(st);
      if (!ok) return false;
    }
    return true;
  }

  // A statement of a known shape: kept prepared, its literals bound.
  bool CorridaPreparada(const SentenciaTraducida& t, long* afectados, Recordset* resultado, bool* lleno,
                        QList<ErrorDB>& errores) {
    sqlite3_stmt* st = preparadas_.value(t.sqlConMarcas);
    if (!st) {
      // The caches are emptied before the new statement is prepared, so it cannot be finalized
      // along with the old ones.
      if (preparadas_.size() > 500) OlvidaPreparadas();
      const QByteArray texto = t.sqlConMarcas.toUtf8();
      const char* cola = nullptr;
      const int rc =
          sqlite3_prepare_v3(db_, texto.constData(), int(texto.size()), SQLITE_PREPARE_PERSISTENT, &st, &cola);
      if (rc != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        errores.append(Mapea(rc, QString::fromUtf8(sqlite3_errmsg(db_))));
        return false;
      }
      if (!QByteArrayView(cola, texto.constData() + texto.size() - cola).trimmed().isEmpty()) {
        // A translation that became several statements runs them one by one, its literals written in.
        sqlite3_finalize(st);
        return Corrida(ConLiterales(t), nullptr, {}, afectados, resultado, lleno, errores);
      }
      preparadas_.insert(t.sqlConMarcas, st);
    }
    // The texts stay here until the statement is reset and its bindings cleared: SQLite reads
    // them in place instead of copying each one.
    // ASCII texts (the most) go into one buffer kept from statement to statement, the others each
    // into its own.
    qsizetype total = 0;
    for (const auto& v : t.literales)
      if (v.tipo == SentenciaTraducida::Literal::Texto) total += v.texto.size();
    // The buffer takes its full size before the first binding. Growing it later could move it and
    // leave the earlier bindings pointing at freed memory.
    if (ascii_.size() < total) ascii_.resize(total);
    char* libre = ascii_.data();
    // The array may move its QByteArray objects as it grows, but their characters stay where they
    // are, so the pointers already bound remain good.
    QVarLengthArray<QByteArray, 4> textos;
    for (int i = 0; i < t.literales.size(); ++i) {
      const auto& v = t.literales[i];
      switch (v.tipo) {
        case SentenciaTraducida::Literal::Texto: {
          const char16_t* u = reinterpret_cast<const char16_t*>(v.texto.constData());
          const qsizetype n = v.texto.size();
          qsizetype k = 0;
          // Copies while the characters are ASCII. For "ANA", "PEÑA", "LUIS": ANA takes places 0
          // to 2, PE is written from 3 and abandoned, PEÑA gets its own UTF-8 array, and LUIS is
          // written over PE from 3, because libre moves only after a whole text.
          while (k < n && u[k] < 0x80) {
            libre[k] = char(u[k]);
            ++k;
          }
          if (k == n) {
            // SQLite binds NULL when the pointer is null, so an empty text gets the address of an
            // empty string to stay a text of length 0.
            sqlite3_bind_text(st, i + 1, n ? libre : "", int(n), SQLITE_STATIC);
            libre += n;
          } else {
            textos.append(v.texto.toUtf8());
            const QByteArray& b = textos.back();
            sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_STATIC);
          }
          break;
        }
        case SentenciaTraducida::Literal::Entero:
          sqlite3_bind_int64(st, i + 1, v.entero);
          break;
        case SentenciaTraducida::Literal::Real:
          sqlite3_bind_double(st, i + 1, v.real);
          break;
        case SentenciaTraducida::Literal::Nulo:
          sqlite3_bind_null(st, i + 1);
          break;
      }
    }
    const bool ok = Paso(st, t.sql, afectados, resultado, lleno, errores, true);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return ok;
  }

  // BEGIN IMMEDIATE / COMMIT, kept prepared.
  bool Orden(const char* sql, QList<ErrorDB>& errores) {
    const QString clave = QString::fromLatin1(sql);
    sqlite3_stmt* st = preparadas_.value(clave);
    if (!st) {
      const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
      if (rc != SQLITE_OK) {
        errores.append(Mapea(rc, QString::fromUtf8(sqlite3_errmsg(db_))));
        return false;
      }
      preparadas_.insert(clave, st);
    }
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
      errores.append(Mapea(rc, QString::fromUtf8(sqlite3_errmsg(db_))));
      return false;
    }
    return true;
  }

  // Finalizes the statements of both caches, which own them. The metadata goes too, because it is
  // found by the statement's address and a new statement could be given an old one. It must not be
  // called while a kept statement is running.
  void OlvidaPreparadas() {
    for (sqlite3_stmt* st : std::as_const(preparadas_)) sqlite3_finalize(st);
    preparadas_.clear();
    for (sqlite3_stmt* st : std::as_const(conParametros_)) sqlite3_finalize(st);
    conParametros_.clear();
    metadatos_.clear();
  }

  // Steps a prepared statement to its end, reading its rows when asked.
  // guarda: st stays prepared (in preparadas_), so its columns are read from SQLite once.
  bool Paso(sqlite3_stmt* st, const QString& sql, long* afectados, Recordset* resultado, bool* lleno,
            QList<ErrorDB>& errores, bool guarda = false) {
    // The first step comes before the columns are read: a kept statement whose tables changed since it was
    // prepared (here or on another connection) is compiled again by this step, with the columns it has now.
    // SQLite's count of changed rows is the last INSERT, UPDATE or DELETE's: a statement that changed none
    // of them (DDL) reports none.
    const sqlite3_int64 cambiosAntes = sqlite3_total_changes64(db_);
    int rc = sqlite3_step(st);
    const int ncol = sqlite3_column_count(st);
    // How many times SQLite has compiled the statement again by itself. If its metadata was kept
    // at 0 and another connection then alters the table, this reads 1 and the columns are
    // described afresh.
    const int compilada = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    const bool lee = ncol > 0 && resultado && !*lleno;
    std::vector<ColumnaRS> columnas;
    std::vector<std::vector<Variant>> filas;
    std::vector<bool> declarada;
    // The kept statement's columns, shared with its recordsets (typed from their values when some are
    // computed: then each recordset gets its own copy).
    std::shared_ptr<const std::vector<ColumnaRS>> guardadas;
    std::shared_ptr<const std::vector<QString>> claves;
    const auto visto = guarda && lee ? metadatos_.constFind(st) : metadatos_.cend();
    if (visto != metadatos_.cend() && int(visto->columnas->size()) == ncol && visto->compilada == compilada) {
      guardadas = visto->columnas;
      declarada = visto->declarada;
      claves = visto->claves;
    } else if (lee) {
      columnas.resize(size_t(ncol));
      declarada.resize(size_t(ncol));
      for (int c = 0; c < ncol; ++c) {
        ColumnaRS& col = columnas[size_t(c)];
        col.Nombre = QString::fromUtf8(sqlite3_column_name(st, c));
        const char* decl = sqlite3_column_decltype(st, c);
        // A declared type exists only for a column taken straight from a table. Expressions give
        // null, and unless importes_ or textos_ settles them their type comes from the values in
        // TiposDeCalculadas.
        declarada[size_t(c)] = decl != nullptr;
        if (decl) {
          TiposDB::DesdeDeclarado(QString::fromUtf8(decl), &col.Tipo, &col.Tamanio, &col.Precision, &col.Escala);
        } else if (importes_ && importes_->contains(c)) {
          // An amount the statement computed (SUM of an amount column...): Currency.
          col.Tipo = TipoCampo::adCurrency;
          col.Tamanio = 8;
          col.Precision = 19;
          col.Escala = 4;
          declarada[size_t(c)] = true;
        } else {
          col.Tipo = TipoCampo::adVariant;
        }
        if (const char* t = sqlite3_column_table_name(st, c)) col.TablaBase = QString::fromUtf8(t);
        if (const char* o = sqlite3_column_origin_name(st, c)) col.ColumnaBase = QString::fromUtf8(o);
      }
      for (int c = 0; c < ncol; ++c) {
        // Applies only where the first loop found no type, so a declared column or an amount keeps
        // the type it has.
        if (!declarada[size_t(c)] && textos_ && textos_->contains(c)) {
          columnas[size_t(c)].Tipo = TipoCampo::adVarChar;  // a text the statement made, even if it looks a date
          columnas[size_t(c)].Tamanio = 8000;
          declarada[size_t(c)] = true;
        }
        if (nombres_ && nombres_->contains(c)) columnas[size_t(c)].Nombre = nombres_->value(c);
      }
      if (guarda) {
        guardadas = std::make_shared<const std::vector<ColumnaRS>>(std::move(columnas));
        // The lookup names are built after the aliases above have been put in; before that they
        // would be made from SQLite's column names.
        claves = std::make_shared<const std::vector<QString>>(Recordset::ClavesDe(*guardadas));
        metadatos_.insert(st, Metadatos{guardadas, declarada, claves, compilada});
      }
    }
    const std::vector<ColumnaRS>& cols = guardadas ? *guardadas : columnas;
    for (;; rc = sqlite3_step(st)) {
      if (rc == SQLITE_ROW) {
        // Rows nobody wants are still stepped through, because a statement's effects and errors
        // are complete only at its end.
        if (!lee) continue;
        std::vector<Variant> fila(static_cast<size_t>(ncol));
        for (int c = 0; c < ncol; ++c) fila[size_t(c)] = Valor(st, c, cols[size_t(c)], declarada[size_t(c)]);
        filas.push_back(std::move(fila));
        continue;
      }
      break;
    }
    if (rc != SQLITE_DONE) {
      errores.append(Mapea(rc, QString::fromUtf8(sqlite3_errmsg(db_))));
      return false;
    }
    // sqlite3_changes keeps the count of an earlier statement, so it is read only when the total
    // has moved. The total also counts rows changed by triggers, while the number added to
    // afectados leaves those out.
    if (afectados && !sqlite3_stmt_readonly(st) && ncol == 0 && sqlite3_total_changes64(db_) != cambiosAntes)
      *afectados += long(sqlite3_changes(db_));
    if (lee) {
      // With every column's type settled, the recordset shares the kept description without
      // copying it. One unsettled column is enough to need a copy, as its type depends on the rows
      // of this run and must not reach the cache.
      if (guardadas && std::find(declarada.begin(), declarada.end(), false) == declarada.end()) {
        resultado->Carga(std::move(guardadas), std::move(filas), sql, std::move(claves));
      } else {
        std::vector<ColumnaRS> propias = guardadas ? *guardadas : std::move(columnas);
        TiposDeCalculadas(propias, filas, declarada);
        resultado->Carga(std::move(propias), std::move(filas), sql, claves ? *claves : std::vector<QString>());
      }
      *lleno = true;
    }
    return true;
  }

  // NULL comes back as Null whatever the column. Other values are converted to the column's type
  // when it is known, and otherwise returned as SQLite stores them, for TiposDeCalculadas to
  // judge.
  static Variant Valor(sqlite3_stmt* st, int c, const ColumnaRS& col, bool declarada) {
    Variant crudo;
    switch (sqlite3_column_type(st, c)) {
      case SQLITE_NULL:
        return Variant::Null();
      case SQLITE_INTEGER:
        crudo = Variant((long long)sqlite3_column_int64(st, c));
        break;
      case SQLITE_FLOAT:
        crudo = Variant(sqlite3_column_double(st, c));
        break;
      case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
        crudo = Variant(QByteArray(p, sqlite3_column_bytes(st, c)));
        break;
      }
      default:
        crudo = Variant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)));
        break;
    }
    if (!declarada) return crudo;
    return TiposDB::Convierte(crudo, col.Tipo, col.Escala, TiposDB::OrigenTexto::Base);
  }

  // Computed columns: the type their values show; ISO date texts read as dates.
  static void TiposDeCalculadas(std::vector<ColumnaRS>& columnas, std::vector<std::vector<Variant>>& filas,
                                const std::vector<bool>& declarada) {
    for (size_t c = 0; c < columnas.size(); ++c) {
      if (declarada[c]) continue;
      bool todoFecha = true, hayTexto = false, hayReal = false, hayEntero = false, hayBytes = false;
      long largo = 0;
      for (auto& f : filas) {
        const Variant& v = f[c];
        if (v.IsNull()) continue;
        if (v.IsString()) {
          hayTexto = true;
          largo = std::max<long>(largo, long(v.SiTexto()->size()));
          // One text that is no ISO date settles the question for the column, and the others are
          // then no longer checked. A number among the texts does the same.
          if (todoFecha && !TiposDB::EsTextoFechaISO(*v.SiTexto())) todoFecha = false;
        } else {
          todoFecha = false;
          if (v.IsBytes())
            hayBytes = true;
          else if (v.VarType() == vbDouble)
            hayReal = true;
          else
            hayEntero = true;
        }
      }
      ColumnaRS& col = columnas[c];
      if (hayTexto && todoFecha) {
        col.Tipo = TipoCampo::adDBTimeStamp;
        col.Tamanio = 16;
        // Reaching this point means that the values other than NULL are texts in ISO form, so
        // SiTexto can be read without checking the type again.
        for (auto& f : filas)
          if (!f[c].IsNull()) f[c] = TiposDB::FechaDesdeISO(*f[c].SiTexto());
      } else if (hayTexto) {
        col.Tipo = TipoCampo::adVarChar;
        // A column holding only empty texts still gets size 1.
        col.Tamanio = std::max<long>(largo, 1);
      } else if (hayBytes) {
        col.Tipo = TipoCampo::adLongVarBinary;
        col.Tamanio = 2147483647;
      } else if (hayReal) {
        col.Tipo = TipoCampo::adDouble;
        col.Tamanio = 8;
      } else if (hayEntero) {
        col.Tipo = TipoCampo::adInteger;
        col.Tamanio = 4;
      } else {
        // No rows, or nothing but NULLs, leaves no type to see, and a text column of size 1 is
        // given.
        col.Tipo = TipoCampo::adVarChar;
        col.Tamanio = 1;
      }
    }
  }

  // SQLite's error to the server's native number and text.
  ErrorDB Mapea(int rc, const QString& msg) const {
    ErrorDB e;
    e.Source = kFuente;
    e.Number = ErrorDBNumero::ErrorComando;
    e.SQLState = QStringLiteral("HY000");
    e.Description = msg;
    // The low byte is SQLite's primary code: the extended code 2067 for a duplicate gives 19, so
    // the starting number would be 50019. Later branches replace it where they recognize the
    // error.
    e.NativeError = 50000 + (rc & 0xFF);
    // Our own functions report as "E241:text": the digits become the native number and the rest
    // the description, which may run over several lines.
    static const QRegularExpression nativo(QStringLiteral(R"(^E(\d+):(.*)$)"),
                                           QRegularExpression::DotMatchesEverythingOption);
    if (auto m = nativo.match(msg); m.hasMatch()) {  // raised by our own functions
      e.NativeError = m.captured(1).toLong();
      e.Description = m.captured(2);
      e.SQLState = e.NativeError == 241 ? QStringLiteral("22007") : QStringLiteral("22018");
      return e;
    }
    const int base = rc & 0xFF;
    // This is how a statement stopped by Progreso ends.
    if (base == SQLITE_INTERRUPT) return ErrorCancelada(kFuente);
    if (base == SQLITE_CONSTRAINT) {
      e.Number = ErrorDBNumero::ErrorIntegridad;
      e.SQLState = QStringLiteral("23000");
      // What follows the first colon: "UNIQUE constraint failed: Lineas.Serie, Lineas.Numero"
      // leaves "Lineas.Serie, Lineas.Numero", from which the loop below takes the table Lineas and
      // the columns Serie and Numero.
      const QString cuerpo = msg.section(u':', 1).trimmed();
      if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        QStringList cols;
        QString tabla, nombre;
        if (cuerpo.startsWith(QLatin1String("index '"))) {  // an index over no column (every key column NULL)
          // mid(7) drops the word index with its blank and opening quote, and chopped(1) the
          // closing quote.
          nombre = NombreDeIndice(cuerpo.mid(7).chopped(1));
          tabla = TablaDeIndice(cuerpo.mid(7).chopped(1));
        } else {
          for (const QString& p : cuerpo.split(u',')) {
            tabla = p.trimmed().section(u'.', 0, 0);
            cols << p.trimmed().section(u'.', 1);
          }
        }
        // SQLite names the columns but the server's message needs the index, so it is found by
        // comparing column sets, in upper case and sorted, as the order may differ. When the
        // message already named the index there is nothing to search.
        for (const auto& [n, c] : nombre.isEmpty() ? IndicesUnicos(tabla) : decltype(IndicesUnicos(tabla)){}) {
          QStringList a = c, b = cols;
          for (auto& x : a) x = x.toUpper();
          for (auto& x : b) x = x.toUpper();
          a.sort();
          b.sort();
          if (a == b) {
            nombre = n;
            break;
          }
        }
        // An INTEGER PRIMARY KEY is the rowid itself and has no index to be found above, so a name
        // is made from the table's.
        if (nombre.isEmpty()) nombre = QStringLiteral("PK_") + tabla;  // INTEGER PRIMARY KEY
        // The schema's keys stand for the server's PRIMARY KEY and UNIQUE constraints (2627); an index a
        // statement made with CREATE UNIQUE INDEX is an index whatever its name (2601).
        const bool constraint = (nombre.startsWith(QLatin1String("PK_"), Qt::CaseInsensitive) ||
                                 nombre.startsWith(QLatin1String("UK_"), Qt::CaseInsensitive) ||
                                 nombre.startsWith(QLatin1String("UQ_"), Qt::CaseInsensitive)) &&
                                !CreadoComoIndice(db_, nombre);
        if (constraint) {
          e.NativeError = ErrorNativo::ClaveDuplicada;
          e.Description =
              QStringLiteral("Violation of %1 constraint '%2'. Cannot insert duplicate key in object 'dbo.%3'.")
                  .arg(nombre.startsWith(QLatin1String("PK_"), Qt::CaseInsensitive) ? QStringLiteral("PRIMARY KEY")
                                                                                    : QStringLiteral("UNIQUE KEY"),
                       nombre, tabla);
        } else {
          e.NativeError = ErrorNativo::IndiceUnicoDuplicado;
          e.Description = QStringLiteral("Cannot insert duplicate key row in object 'dbo.%1' with unique index '%2'.")
                              .arg(tabla, nombre);
        }
        return e;
      }
      if (rc == SQLITE_CONSTRAINT_NOTNULL) {
        // The text here reads "Tabla.Columna": the part before the dot is the table and the rest
        // the column.
        e.NativeError = ErrorNativo::NuloNoPermitido;
        e.Description =
            QStringLiteral("Cannot insert the value NULL into column '%1', table '%2'; column does not allow nulls.")
                .arg(cuerpo.section(u'.', 1), cuerpo.section(u'.', 0, 0));
        return e;
      }
      if (rc == SQLITE_CONSTRAINT_FOREIGNKEY || rc == SQLITE_CONSTRAINT_CHECK) {
        e.NativeError = ErrorNativo::ClaveForanea;
        e.Description = rc == SQLITE_CONSTRAINT_CHECK
                            ? QStringLiteral("The statement conflicted with the CHECK constraint '%1'.").arg(cuerpo)
                            : QStringLiteral("The statement conflicted with the FOREIGN KEY constraint.");
        return e;
      }
      // A trigger's refusal (RAISE) keeps its own words, as the server's RAISERROR from a trigger does (50000);
      // any other refusal, SQLite's.
      e.NativeError = 50000;
      e.Number = ErrorDBNumero::ErrorComando;
      e.SQLState = QStringLiteral("42000");
      e.Description = msg;
      return e;
    }
    if (base == SQLITE_BUSY || base == SQLITE_LOCKED) {
      // Comun ends the batch on this number, so the statements after a lock that was not released
      // in time do not run.
      e.NativeError = ErrorNativo::Bloqueo;
      e.SQLState = QStringLiteral("40001");
      e.Description =
          QStringLiteral("La base de datos está ocupada por otro puesto y no se liberó a tiempo (%1).").arg(msg);
      return e;
    }
    if (base == SQLITE_IOERR || base == SQLITE_CANTOPEN || base == SQLITE_NOTADB || base == SQLITE_CORRUPT) {
      // These codes mean that the file cannot be read or is no valid database. They are reported
      // as a lost connection, which also ends the batch.
      e.NativeError = ErrorNativo::ConexionPerdida;
      e.Number = ErrorDBNumero::ErrorProveedor;
      e.SQLState = QStringLiteral("08S01");
      e.Description = QStringLiteral("Se perdió el acceso al archivo de la base de datos (%1).").arg(msg);
      return e;
    }
    if (base == SQLITE_FULL) {
      e.NativeError = 1105;
      e.Description = QStringLiteral("No queda espacio para la base de datos (%1).").arg(msg);
      return e;
    }
    // SQLite gives the same general code to a missing table, a missing column and a syntax error,
    // so from here on only the wording tells them apart. A message that matches none of these
    // keeps its own text and the starting number.
    if (msg.startsWith(QLatin1String("no such table:")) || msg.startsWith(QLatin1String("no such view:"))) {
      e.NativeError = ErrorNativo::ObjetoInexistente;
      e.SQLState = QStringLiteral("42S02");
      e.Description = QStringLiteral("Invalid object name '%1'.").arg(msg.section(u':', 1).trimmed());
    } else if (msg.startsWith(QLatin1String("no such column:"))) {
      e.NativeError = ErrorNativo::ColumnaInexistente;
      e.SQLState = QStringLiteral("42S22");
      e.Description = QStringLiteral("Invalid column name '%1'.").arg(msg.section(u':', 1).trimmed());
    } else if (msg.contains(QLatin1String(" has no column named "))) {  // INSERT naming a column the table lacks
      e.NativeError = ErrorNativo::ColumnaInexistente;
      e.SQLState = QStringLiteral("42S22");
      e.Description = QStringLiteral("Invalid column name '%1'.")
                          .arg(msg.section(QLatin1String(" has no column named "), 1).trimmed());
    } else if (msg.contains(QLatin1String("syntax error")) || msg.startsWith(QLatin1String("incomplete input"))) {
      e.NativeError = ErrorNativo::Sintaxis;
      e.SQLState = QStringLiteral("42000");
      // From near "FORM": syntax error this takes FORM. Input that ends too early names no word
      // and gets the other message.
      static const QRegularExpression cerca(QStringLiteral("near \"(.*)\""));
      const auto m = cerca.match(msg);
      e.Description = m.hasMatch() ? QStringLiteral("Incorrect syntax near '%1'.").arg(m.captured(1))
                                   : QStringLiteral("Incorrect syntax near the end of the statement.");
    } else if (msg.startsWith(QLatin1String("no such function:"))) {
      e.NativeError = 195;
      e.SQLState = QStringLiteral("42000");
      e.Description =
          QStringLiteral("'%1' is not a recognized built-in function name.").arg(msg.section(u':', 1).trimmed());
    } else if (msg.contains(QLatin1String("values for")) && msg.contains(QLatin1String("columns"))) {
      e.NativeError = 110;
      e.SQLState = QStringLiteral("21S01");
      e.Description =
          QStringLiteral("There are fewer columns in the INSERT statement than values specified in the VALUES clause.");
    } else if (msg.startsWith(QLatin1String("ambiguous column name:"))) {
      e.NativeError = 209;
      e.Description = QStringLiteral("Ambiguous column name '%1'.").arg(msg.section(u':', 1).trimmed());
    } else if (msg.contains(QLatin1String("already exists"))) {
      e.NativeError = 2714;
      e.Description = QStringLiteral("There is already an object named %1 in the database.").arg(msg);
    }
    return e;
  }

  sqlite3* db_ = nullptr;
  std::function<bool()> vigia_;
  QElapsedTimer ultimaVigia_;
  bool enVigia_ = false;  // the watcher runs: a statement asked for now would run inside the current one
  // Open BEGINs as the server would count them, 0 outside a transaction. It is passed to the
  // translator with each statement and may exceed the one transaction SQLite really has.
  int nivel_ = 0;
  Dialecto dialecto_;
  // Filled by Tabla, which is const, hence mutable. Cleared after DDL, after native scripts and on
  // closing.
  mutable QHash<QString, InfoTabla> tablas_;
  // Statements by their marked text, plus the fixed orders BEGIN IMMEDIATE and COMMIT. This hash
  // and the next one own their statements, and OlvidaPreparadas is where they are finalized.
  QHash<QString, sqlite3_stmt*> preparadas_;
  QHash<QString, sqlite3_stmt*> conParametros_;  // statements with the caller's "?", by their translated text
  // Result columns of the kept statements (names, declared types, origin), valid until the schema changes.
  struct Metadatos {
    std::shared_ptr<const std::vector<ColumnaRS>> columnas;
    std::vector<bool> declarada;
    std::shared_ptr<const std::vector<QString>> claves;  // the names as lookups compare them (Recordset::ClavesDe)
    int compilada = 0;  // times SQLite compiled the statement again (its tables changed) when these were read
  };
  QHash<sqlite3_stmt*, Metadatos> metadatos_;
  const QList<int>* textos_ = nullptr;            // text result columns of the statement being run
  const QHash<int, QString>* nombres_ = nullptr;  // aliases as written
  const QList<int>* importes_ = nullptr;          // amount result columns of the statement being run
  std::vector<Dialecto::PasoLote> pasos_;         // the known batch being run (kept for its buffers)
  // Grows to the largest total seen and is then reused. SQLite reads it in place during a run, so
  // it must not be touched until the bindings are cleared.
  QByteArray ascii_;                              // the bound ASCII texts of the statement being run
};

}  // namespace

// The object is returned closed and belongs to the caller, since nothing here keeps it. Abre must
// be called before it can run statements, and deleting it closes the database through Cierra.
MotorDB* CreaMotorSQLite() { return new MotorSQLite(); }
