// DB_Dll: the data-access class. One instance holds one database connection with its server, database,
// login, password, provider and connection text; it runs statements and batches, opens and closes
// recordsets, looks single values up, writes SQL literals, reports errors and recovers a lost connection.
//
// Back ends (chosen when the connection is opened):
//   - embedded SQLite: gProveedor "SQLITE", or gServidor starting with "sqlite:" (the rest is the folder of the
//     database files; empty: the user's data folder), or both gProveedor and gServidor empty. gDBName stays a
//     short name; the file is gDBName + ".db" in that folder.
//   - SQL Server through ODBC: gProveedor "SQLOLEDB" (or empty with a server named), "SQLNCLI..", "MSOLEDBSQL".
//     The ODBC driver is ConfiguracionDatos().ControladorSQLServer; gServidor may also be a whole "DSN=..." text.
//   - Oracle through ODBC: gProveedor "OraOLEDB.Oracle..."; statements opened with ConvOracle True are
//     rewritten to the Oracle dialect (TraduceOracle).
//
// Nothing here raises to the caller: failed reads leave the recordset closed (the caller's next use of it
// raises 3704 into the caller's own handler) and statement errors stay in gCnn.Errors().
#pragma once

#include "data/tratamientoerrores.h"
#include "platform/db/conexion.h"
#include "platform/db/recordset.h"
#include "platform/err/err.h"
#include "platform/variant/variant.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class DB_Dll {
public:
  DB_Dll();
  ~DB_Dll();
  DB_Dll(const DB_Dll&) = delete;
  DB_Dll& operator=(const DB_Dll&) = delete;

  // ---- public fields ------------------------------------------------------------------------------
  Conexion gCnn;           // the connection object (created with the instance)
  bool gOpenFlag = false;  // True while the connection is open; callers that close gCnn set it False
  QString gServidor;
  QString gDBName;
  QString gUsuario;
  QString gUserPassWord;
  QString gProveedor;   // empty means "SQLOLEDB" when a server is named
  QString gConnString;  // the connection text last built or given; holds "Database=<name>"
  // The logged-in user is an administrator: restricted tables are read as themselves, not through SS_ views.
  // False until the session start has checked the user.
  bool gEsAdmin = false;
  // Why the last OpenServerADODB failed, in the program's words (a missing file, a file that is not a
  // database, a server that does not answer, a newer database); empty after a good open. Never holds a
  // password.
  QString gMotivoFallo;

  // The SQL Server provider name.
  QString pSQLOLEDB() const { return QStringLiteral("SQLOLEDB"); }

  // ---- connection ---------------------------------------------------------------------------------
  // Opens the instance's connection (see the top of the file for the back ends). A non-empty ConnString
  // is used as given. PideParametrosSQL asks server, database, login and password first (frmAcceso).
  // ValidaAdmin makes gDBName the default database and reads gEsAdmin for the session's user when known.
  // MuestraError False: a failure is silent; True: the operator may try again. Returns gOpenFlag.
  bool OpenServerADODB(bool PideParametrosSQL = false, long lCursor = 3, const QString& ConnString = QString(),
                       bool ValidaAdmin = true, bool MuestraError = false);
  // The connection text OpenServerADODB builds from the fields (empty with the reason in *motivo when
  // the provider is not supported).
  QString ArmaTextoConexion(QString* motivo = nullptr) const;
  // Closes the connection and sets gOpenFlag False.
  void Cierra();
  bool EsOracle() const;
  bool EsEmbebida() const;
  // The database file of the embedded back end ("" for a server).
  QString ArchivoEmbebido() const;
  // The embedded engine named by its file ("demo/EMPRESA.db", "/datos/EMPRESA.db", relative to the current
  // folder or to a "sqlite:" folder): gServidor becomes "sqlite:" + the file's folder and gDBName its short
  // name. Anything else is left as it is.
  void NormalizaBaseEmbebida();
  // A password written into an ODBC server text ("DSN=x;PWD=..."): taken out of gServidor, which is shown, passed
  // on to other programs and stored, and made the login's password when none was given (gUserPassWord, which
  // travels as PERCIBOS_CLAVE does).
  void ApartaClaveDelServidor();
  // The reason of a failed open as the operator reads it, from the engine's own text.
  QString MotivoEnPalabrasPropias(const QString& motivo) const;

  // ---- reading ------------------------------------------------------------------------------------
  // Opens SentenciaSQL into LRCS (closed first when open) on Conexionactiva or gCnn. The text is changed
  // in place: restricted tables to their SS_ views for a user who is not an administrator, every
  // "@Admin_" marker removed. Returns True when LRCS is open.
  bool AbrirRecordset(QString& SentenciaSQL, Recordset& LRCS, Conexion* Conexionactiva = nullptr,
                      int CursorType = adOpenForwardOnly, int LockType = adLockReadOnly, long Options = -1,
                      bool ConvOracle = true);
  bool AbrirRecordset(const QString& SentenciaSQL, Recordset& LRCS, Conexion* Conexionactiva = nullptr,
                      int CursorType = adOpenForwardOnly, int LockType = adLockReadOnly, long Options = -1,
                      bool ConvOracle = true);
  // Closes when open; an edit pending is cancelled first.
  void CierraRecordset(Recordset& LrcsTemp);

  // Runs a statement or a batch, each statement committing on its own unless the text opens a
  // transaction. Errors stay in gCnn.Errors() (cleared at the start); returns True when there were none.
  bool EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected = nullptr, Recordset* LRCS = nullptr);
  bool EjecutaConsultaSQL(const QString& SentenciaSQL, long* RecordsAffected = nullptr, Recordset* LRCS = nullptr);

  // The value of CampoDevuelto in the first row of Tabla whose Campo equals ValorBuscado (and meets
  // Condicion); "" for Null, no row, or no connection.
  Variant DatosTabla(const QString& Tabla, const Variant& ValorBuscado, const QString& CampoDevuelto,
                     const QString& Campo, int Tipodato = vbString, const QString& Condicion = QString(),
                     bool UsaTrim = true, bool IgnoraError = false);
  // True when Tabla has a row whose Campo equals ValorBuscado; a non-empty Condicion alone forms the WHERE.
  // LRCS, when given, is left on the found row.
  bool ExisteEnTabla(const QString& Tabla, const Variant& ValorBuscado, const QString& Campo, Recordset* LRCS = nullptr,
                     int Tipodato = vbString, const QString& Condicion = QString(), bool SoloLectura = true);
  // The same on the tables themselves (no SS_ views), the value compared untrimmed.
  bool ExisteEnTablaST(const QString& Tabla, const Variant& ValorBuscado, const QString& Campo,
                       Recordset* LRCS = nullptr, int Tipodato = vbString, const QString& Condicion = QString(),
                       bool SoloLectura = true);
  // MAX(QueCampo) of QueTabla read as a number (0 for Null or a text that is no number); Empty when
  // the query gives no row or fails.
  Variant BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, int Tipo = vbString,
                            const QString& Condicion = QString());

  // The SQL literal of a value: Tipo "@" a bare number ("." decimal point), any other Tipo a quoted text
  // with embedded single quotes doubled (dates as dd/mm/yyyy[ hh:mm:ss]); Null as NULL except with "@" (0).
  static QString SQLValue(const Variant& Valor, const QString& Tipo = QStringLiteral("'"));

  // The class's error box and QZERR.LOG line; returns the answer (0 for error number 0).
  int TratamientoErrores(const Err& CodErr, int Botones = vbCritical | vbAbortRetryIgnore,
                         const QString& Rutina = QString());

  // ---- statement rewriting (also used by tests and other readers) ------------------------------------
  // Restricted tables (those with an "SS_" + name view in this database) to their views, whole identifiers
  // outside literals, names after "@Admin_" untouched. Does nothing for an administrator.
  QString AplicaVistasRestringidas(const QString& sql);
  // Every "@Admin_" marker (any case, outside text literals) replaced by ConfiguracionDatos::PrefijoBaseAdmin.
  static QString QuitaMarcaAdmin(const QString& sql);
  // SQL Server dialect to Oracle's: with(nolock) dropped, TOP n to ROWNUM, ISNULL to NVL, GETDATE() to
  // SYSDATE, LEN to LENGTH, SUBSTRING to SUBSTR, [names] to "names", + between texts kept as written.
  static QString TraduceOracle(const QString& sql);
  // Restricted table names as read from this connection (upper case), refreshed on every open.
  QSet<QString> TablasRestringidas();

  // ---- lost connection ------------------------------------------------------------------------------
  // True when the last operation met a lost connection.
  bool ConexionPerdida() const { return perdida_; }
  // Reopens with the fields (used by the recovery and by callers); True when open.
  bool Reconecta();

private:
  enum class Resultado { Ok, Error, Perdida };
  bool VerificaViva();
  bool RecuperaConexion();
  bool EsErrorDePerdida() const;
  QString ClausulaCampo(const QString& Campo, const Variant& Valor, int Tipodato, bool trim) const;
  int CajaAvisoDB(const QString& rutina);
  Resultado AbreUnaVez(const QString& sql, Recordset& rs, Conexion* cn, int cursor, int lock);

  bool perdida_ = false;
  bool restringidasLeidas_ = false;
  // The database file the connection text names, read once per text (every open checks that it is there).
  mutable QString archivoDe_, archivo_;
  mutable bool archivoLeido_ = false;
  const QString& Archivo() const;
  QSet<QString> restringidas_;
  QList<QString> restringidasAscii_;  // the ones of plain ASCII letters: the only ones an identifier can name
};

// ---- global instances (created on first use, alive to the end of the process) ---------------------------
DB_Dll& DBPrincipal();
DB_Dll& DBCentralTPV();
DB_Dll& DBRemota();
DB_Dll& DBEstadistica();
DB_Dll& DBGrupoEmpresas();
DB_Dll& DBConsultas();

// ---- values the data layer needs from the session (filled by the session start) ------------------------
struct ConfiguracionDatos {
  QString Usuario;                                           // UsuarioSesion: AUX_ERR.Usuario, the administrator check
  QString Estacion;                                          // the workstation's first identity: AUX_ERR.PC
  QString NombreEjecutable;                                  // AUX_ERR.Proceso when none is given
  QString ControladorSQLServer = QStringLiteral("FreeTDS");  // ODBC driver for SQLOLEDB servers
  QString ControladorOracle = QStringLiteral("Oracle");      // ODBC driver for OraOLEDB
  int SegundosConexion = 5;                                  // connect time-out of a built connection text
  int IntentosSilenciosos = 3;                               // reconnect attempts before the operator is asked
  int SegundosEntreIntentos = 5;                             // countdown of the reconnecting dialog
  QString ProgramaRegistroODBC;                              // command of the ODBC registration program (empty: none)
  QString ArchivoClaveLocal;  // key file of the stored-password encoding (empty: the user data folder)
  // What "@Admin_" becomes: the administration database is the main one here, so nothing by default; an
  // installation with a separate one sets its prefix ("ADMIN.dbo.").
  QString PrefijoBaseAdmin;
  QString ArchivoBases;  // BASES.TXT to read and write (empty: user data folder, else program folder)
};
ConfiguracionDatos& ConfiguracionDatosSesion();

// How the recovery talks to the operator after the silent attempts failed. The default shows the question
// "Se perdio la conexion con la base de datos ..." and then the reconnecting dialog; tests and the session may
// replace either step.
struct RecuperacionConexion {
  RecuperacionConexion();  // the question's dialog and the real program end
  // The reconnecting dialog: calls intenta() at each countdown's end (and on "Reintentar ahora") until it
  // answers True (then returns True), or the operator chooses "Cerrar el programa" (returns False).
  std::function<bool(DB_Dll& db, const std::function<bool()>& intenta)> Dialogo;
  // Ends the program (default: closes the application and exits). Tests record the call instead.
  std::function<void()> TerminaPrograma;
};
RecuperacionConexion& RecuperacionConexionActual();

// Ends the program at once with `codigo`, from wherever it is (a fatal box, a refused session start, a signal in
// the middle of a step): every database connection closed first (an open transaction rolled back, the embedded
// database's log written back), this run's temporary folder removed, the output flushed; nothing of the code under
// way runs on, no destructor either (the screens' windows may be in use under it).
[[noreturn]] void TerminaProgramaAhora(int codigo);

// The statement builders, batch runner and base utilities.
#include "data/sentencias.h"
#include "data/utilidades.h"
