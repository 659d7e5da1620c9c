#pragma once
// Translation of the program's SQL Server statements into SQLite, for the embedded back end.
//
// Text to text, with knowledge of the declared column types (EsquemaDialecto) so that date literals
// and declared lengths are handled where SQLite has no such semantics. What it cannot translate
// faithfully it refuses (native 50001 with the reason and the statement), never runs differently.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the translator needs to know about a column.
struct TipoColumnaDialecto {
  enum Clase { Desconocida, Texto, Fecha, FechaHora, Numero, Otro };
  Clase clase = Desconocida;
  long largo = 0;        // declared n of VARCHAR(n), 0 = unlimited
  bool importe = false;  // Numero: MONEY or DECIMAL(p,s) with s > 0 (read back as Currency)
  int escala = 0;        // importe: its decimals (4 for MONEY)
  int precision = 0;     // Numero: the digits of DECIMAL(p,s) and MONEY (19); 0 when not declared so
  bool entero = false;   // Numero: an integer type (INT, SMALLINT, BIGINT ...)
  bool dinero = false;   // Numero: MONEY / SMALLMONEY (two decimals as text)
  // FechaHora: DATETIME or SMALLDATETIME, which the server reads a dashed year-first text into by the
  // session's DATEFORMAT (dmy: year, day, month); DATE and DATETIME2 read it as ISO.
  bool anioDiaMes = false;
  bool pequenia = false;  // SMALLDATETIME (named in the server's messages)
};

class EsquemaDialecto {
public:
  virtual ~EsquemaDialecto() = default;
  // Type of a column of a table or view; Desconocida when either does not exist.
  virtual TipoColumnaDialecto TipoColumna(const QString& tabla, const QString& columna) const = 0;
  // Columns of a table in declared order (for INSERT without a column list).
  virtual QStringList ColumnasDe(const QString& tabla) const = 0;
  // The table's identity column (the server's IDENTITY, SQLite's INTEGER PRIMARY KEY AUTOINCREMENT), or empty.
  virtual QString ColumnaIdentidad(const QString&) const { return QString(); }
};

// Kind of statement, for the connection to act on.
enum class ClaseSentencia {
  Comun,         // run the translated text
  Begin,         // BEGIN TRAN[SACTION] [name]
  Commit,        // COMMIT [TRAN[SACTION]|WORK]
  Rollback,      // ROLLBACK [TRAN[SACTION]|WORK]
  NadaQueHacer,  // SET options the embedded database needs none of (SET NOCOUNT ON ...)
  Si,            // IF [NOT] EXISTS (...) statement: condicion + cuerpo
};

struct SentenciaTraducida {
  ClaseSentencia clase = ClaseSentencia::Comun;
  QString sql;         // translated text (Comun), or the condition query (Si: returns one row 0/1)
  QString cuerpo;      // Si: the original text of the statement to run when the condition holds
  QString cuerpoSino;  // Si: the ELSE statement, when given
  // Si of the upsert form "IF [NOT] EXISTS (SELECT ... FROM t WHERE w) UPDATE t SET ... WHERE w [ELSE ...]"
  // (the UPDATE in either branch, its WHERE the condition's own): cuerpo is the UPDATE, cuerpoSino the
  // other branch, to run when the UPDATE touched no row. The same rows decide both, so the outcome is
  // the one the condition would give, with one search instead of two. condicion is the condition query
  // untranslated (SELECT CASE WHEN ... THEN 1 ELSE 0 END), for when the UPDATE cannot run as it is.
  bool actualizaPrimero = false;
  QString condicion;
  // The upsert form's literals (strings and numbers, in the order of the statement's text): where the
  // UPDATE's and the other branch's start (-1: no other branch), and the pairs (the condition's WHERE,
  // the UPDATE's WHERE) whose being equal makes the form.
  int literalCuerpo = -1, literalSino = -1;
  QList<QPair<int, int>> literalesIguales;
  bool devuelveFilas = false;
  // Refusal or statement error detected before running (8152, 241, 50001...).
  long errorNativo = 0;
  QString errorTexto;
  bool detieneLote = false;  // the error ends the batch (syntax-like), not only the statement
  // "?" placeholders (by ordinal, 0-based) written to or compared with a date or sized text column.
  QHash<int, TipoColumnaDialecto> parametros;
  // The same statement with its literals as numbered markers ?1, ?2 ... and their values (already
  // converted and checked), so that the back end can keep it prepared. Empty when not offered.
  struct Literal {
    enum Tipo { Texto, Entero, Real, Nulo } tipo = Nulo;
    QString texto;
    qint64 entero = 0;
    double real = 0;
  };
  // Result columns (0-based) that are amounts computed by the statement (an exact SUM or AVG over
  // amount columns, MIN/MAX of one, arithmetic of amounts): the recordset types them Currency.
  QList<int> columnasImporte;
  // Result columns that are texts the statement made (CONVERT/CAST to VARCHAR): never read as dates.
  QList<int> columnasTexto;
  // Result columns whose alias the statement wrote with accents: the name as written (SQLite sees it
  // folded, as every name).
  QHash<int, QString> nombresColumna;
  QString sqlConMarcas;
  QList<Literal> literales;
};

class Dialecto {
public:
  explicit Dialecto(const EsquemaDialecto* esquema = nullptr);
  ~Dialecto();

  // Splits a batch the way the server does: at ";" and, without ";", where a new statement keyword
  // starts after a complete statement (a line break alone is no boundary). Literals, brackets,
  // comments and parentheses are respected. Empty statements are dropped.
  static QStringList DivideLote(const QString& lote);

  // Translates one statement. nivelTransaccion answers @@TRANCOUNT.
  SentenciaTraducida Traduce(const QString& sentencia, int nivelTransaccion = 0) const;

  // A batch split once, each statement with the tokens the splitter read (valid while the batch
  // text lives), so that translating does not read it again.
  struct TokensSentencia;
  struct SentenciaLote {
    QString texto;
    std::shared_ptr<const TokensSentencia> tokens;
  };
  static QList<SentenciaLote> PreparaLote(const QString& lote);
  SentenciaTraducida Traduce(const SentenciaLote& sentencia, int nivelTransaccion = 0) const;

  // Date text in one of the accepted forms to ISO ("yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss");
  // empty when the text is no date. conHora: whether the text had a time part.
  static QString FechaISO(const QString& texto, bool* conHora = nullptr);

  // A date text as the server reads it into a value of the type tipo under SET DATEFORMAT dmy, as ISO
  // (conHora: whether the text had a time part). An empty text is 1900-01-01. A dashed year-first text
  // ('2026-03-05', '2026-03-05 10:20') is year, day, month for DATETIME and SMALLDATETIME, ISO for DATE;
  // 'yyyymmdd' and 'yyyy-mm-ddThh:mm:ss' are ISO for every type. When the text is no date: empty, with
  // error receiving the server's number (241: no date; 242: a date-and-time out of range) and texto its
  // message.
  static QString FechaDelServidor(const QString& texto, const TipoColumnaDialecto& tipo, long* error, QString* mensaje,
                                  bool* conHora = nullptr);

  // Accent folding used for identifiers (á -> a, Ñ -> N ...).
  static QString SinAcentos(const QString& s);

  // Statements of one shape (the same text but for their literals) are translated once: later ones
  // reuse the translation with their own literals put in (dates converted, lengths checked). Call
  // this when the schema changed.
  void OlvidaPlantillas() const;

  // A text of one statement whose shape (the text as written but for the contents of its literals) was
  // translated before: its template with these literals, without splitting the text or reading its
  // tokens. False when the shape is new, or the statement is of a kind not kept so (then translate it
  // the usual way: a text of one statement learns its shape while translated after AprendeForma).
  // legible: False when the text is of a form whose shape is never kept (comments, "?" ...).
  bool TraduceConocida(const QString& texto, SentenciaTraducida* r, bool* legible = nullptr) const;
  // The next translation (of this text, as the one statement of its batch) keeps its shape.
  void AprendeForma(const QString& texto) const;

  // A statement with the caller's "?" values is the same text every time (its values travel bound): its
  // translation is kept by the text, and forgotten with the templates.
  std::optional<SentenciaTraducida> TraduccionConParametros(const QString& texto) const;
  void GuardaTraduccionConParametros(const QString& texto, const SentenciaTraducida& t) const;

  // A batch whose shape (the text but for its literals' contents) was learned: its statements' steps,
  // each with its literals put in, without splitting or reading the text as tokens. Kept are batches
  // of ordinary statements (SELECT, INSERT, UPDATE, DELETE), transaction statements, options and the
  // upsert form of IF; any other batch, or one whose literals the translation would read otherwise,
  // is translated the usual way.
  struct PasoLote {
    ClaseSentencia clase = ClaseSentencia::NadaQueHacer;
    SentenciaTraducida sentencia;  // Comun: the statement; Si (the upsert form): its UPDATE
    SentenciaTraducida sino;       // Si: the statement to run when the UPDATE touched no row
    bool haySino = false;
  };
  // The steps' literal texts may point into lote: use them while it lives. A shape is learned the
  // third time it comes (a count of lines seen, then the shape seen, then learned).
  enum class LoteConocido {
    Si,        // pasos holds the batch's steps
    Aprender,  // a shape seen before: learn it (AprendeLote) after running the batch the usual way
    No,
  };
  LoteConocido TraduceLote(const QString& lote, std::vector<PasoLote>* pasos) const;
  void AprendeLote(const QString& lote) const;

  struct Plantillas;

private:
  const EsquemaDialecto* esquema_;
  std::shared_ptr<Plantillas> plantillas_;
};
