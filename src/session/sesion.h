// Session start and the values of the open session.
//
// VerificaConexion opens the session once at start-up: it reads the start-parameter text, opens the main
// connection (asking server and database when they are missing), opens the statistics connection, loads the
// most-used settings, checks the user against TA_USUARIOS (three tries) and records the access in
// CONTROL_ACCESO. The values it sets live in one ValoresSesion reached through Sesion(); the accessor
// functions below give each value under the name the rest of the program uses, as a writable reference.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;
class DB_Dll;

// ---- the start-parameter text ------------------------------------------------------------------------------
// "@server=...;@dbname=...;@usuario=...;@Password=...;@ParametroAdicional=...;kolm@;@UsuarioLogeado =...;@Caja=..."
struct ParametrosInicio {
  QString Servidor;            // @server=
  QString BaseDeDatos;         // @dbname=
  QString Usuario;             // @usuario= (the database login)
  QString Clave;               // @Password= (never logged, never written by this program)
  QString ParametroAdicional;  // @ParametroAdicional=
  QString UsuarioLogeado;      // @UsuarioLogeado = (the user already logged in by the calling program)
  QString Caja;                // @Caja=
  bool MarcaSuite = false;     // "kolm@": the text was written by a program of the suite

  // Reads the keys of a text: a key is found without regard to case, blanks around "=" are optional, its
  // value runs to the next ";" and is trimmed; an absent key gives "".
  static ParametrosInicio Lee(const QString& texto);
  // The value of one key ("@Caja", "@UsuarioLogeado", ...) of a text as Lee reads it.
  static QString Valor(const QString& texto, const QString& clave);
  // The text for a sibling program, without the password (that one travels in the environment):
  // "@server=S;@dbname=D;@usuario=U;@UsuarioLogeado =N;@Caja=C; @ParametroAdicional=P;kolm@".
  QString TextoSinClave() const;
};

// The name of the environment variable through which a sibling program receives the password
// (setting "VariableClave" of the workstation section, default "PERCIBOS_CLAVE").
QString VariableClaveEntorno();

// ---- session values -----------------------------------------------------------------------------------------
struct ValoresSesion {
  QString UsuarioSesion;  // TA_USUARIOS.NOMBRE of the logged-in user
  QString ClaveEstacion;  // IDENTIDAD1|IDENTIDAD2, upper case, at most 50 characters
  QString CajaSesion = QStringLiteral("1");
  QString UnidadNegocioSesion = QStringLiteral("   1");  // four characters
  QString ConexionDSN;                                   // the report engine's connection text (never logged or shown)
  int16_t PeriodoSesion = 1;
  bool VerProformaSesion = false;
  int32_t ColorFondoFoco = 0xE5FCFF;  // RGB(255, 252, 229) as 0x00BBGGRR
  int32_t ColorLetraFoco = 0;
  int BarrasPlanasSesion = 1;
  int TimeOutSesion = 45;
  QString ParametroAdicionalSesion;
  QString ParametrosInicioSesion;  // the start-parameter text as received (may hold the password)
  // CfgMasUsadas
  int CantidadDecimalesSesion = 0;  // the setting CantidadDecimales as read (0: currency digits)
  bool MadereraSesion = false;
  bool MostrarStockSesion = false;
  QString TituloClientesSesion;
  QString TituloProveedoresSesion;
  bool ExigeClaveConsultaLikeSesion = false;
  // Values owned by other parts of the program; kept here so they live for the whole session.
  bool ModoTPV = false;
  int16_t EstiloFormularios = 0;
  int16_t EnvioAutomaticoSesion = 0;
  QStringList DestinatariosElegidos;
  // The workstation identities the key was built from.
  QString Identidad1;
  QString Identidad2;
  bool Abierta = false;  // VerificaConexion finished with a logged-in user
};
ValoresSesion& Sesion();

inline QString& UsuarioSesion() { return Sesion().UsuarioSesion; }
inline QString& ClaveEstacion() { return Sesion().ClaveEstacion; }
inline QString& CajaSesion() { return Sesion().CajaSesion; }
inline QString& UnidadNegocioSesion() { return Sesion().UnidadNegocioSesion; }
inline QString& ConexionDSN() { return Sesion().ConexionDSN; }
inline int16_t& PeriodoSesion() { return Sesion().PeriodoSesion; }
inline bool& VerProformaSesion() { return Sesion().VerProformaSesion; }
inline int32_t& ColorFondoFoco() { return Sesion().ColorFondoFoco; }
inline int32_t& ColorLetraFoco() { return Sesion().ColorLetraFoco; }
inline int& BarrasPlanasSesion() { return Sesion().BarrasPlanasSesion; }
inline int& TimeOutSesion() { return Sesion().TimeOutSesion; }
inline QString& ParametroAdicionalSesion() { return Sesion().ParametroAdicionalSesion; }
inline bool& ModoTPV() { return Sesion().ModoTPV; }
inline int16_t& EstiloFormularios() { return Sesion().EstiloFormularios; }
inline int16_t& EnvioAutomaticoSesion() { return Sesion().EnvioAutomaticoSesion; }
inline QStringList& DestinatariosElegidos() { return Sesion().DestinatariosElegidos; }
inline bool& MadereraSesion() { return Sesion().MadereraSesion; }

// The workstation key from two identities: each upper-cased, joined by "|", the first 50 characters kept
// when the trimmed text is longer.
QString ArmaClaveEstacion(const QString& identidad1, const QString& identidad2);

// ---- the workstation file ---------------------------------------------------------------------------------
// The path of HD627MW.INI: the workstation's configuration folder, the name found without regard to case.
QString RutaIniEstacion();
// Reads a key of the workstation's own section (named ClaveEstacion()).
QString LeeIniEstacion(const QString& clave, const QString& porDefecto = QString());

// ---- session start -------------------------------------------------------------------------------------
// What the login dialog hands back.
struct DatosAcceso {
  QString Servidor, BaseDeDatos, Usuario, Clave, Proveedor;
  QString UsuarioSistema;  // the program user (TA_USUARIOS.NOMBRE)
  QString ClaveSistema;    // that user's password
};

// How the session start talks to the outside; tests and the program replace the pieces.
// Every member but PideAcceso holds the real behaviour from construction; a test replaces a member and puts
// a freshly built EnganchesSesion back.
struct EnganchesSesion {
  EnganchesSesion();
  // Asks connection data (server or database missing) and/or the program user and password.
  // pideConexion: the connection fields are needed. intento: 1..3. Returns false when the operator cancels.
  // The default: the login and connection dialog for the connection; for the user, the user window
  // (password masked), or the operator's input boxes when no window can be shown or a scripted operator
  // answers (tests).
  std::function<bool(DatosAcceso& datos, bool pideConexion, int intento)> PideAcceso;
  // Called right after the main connection is open (lookup set-up, default consult definitions, ...).
  QList<std::function<void()>> AlAbrirConexion;
  // Points the lookups at their definitions file and writes the built-in definitions when it is missing
  // (installed by the lookup layer). A failure is reported by the session start's error handler and the
  // start goes on.
  std::function<void()> ConsultasPorDefecto;
  // Ends the program (default: quits the application and exits with code 1).
  std::function<void()> TerminaPrograma;
  // The program's command line without the program name (default: the application's arguments).
  std::function<QStringList()> LineaDeComandos;
  // The workstation identities (default: host name and operating-system login).
  std::function<QString()> Identidad1;
  std::function<QString()> Identidad2;
  // The environment (default: the process environment).
  std::function<QString(const QString& nombre)> Entorno;
  // Applies the configured theme to a window of this module (the progress banner, the user window).
  std::function<void(QWidget*)> TemaVentana;
};
EnganchesSesion& Enganches();

// Opens the session; true when it is open. UltimoValor: the login dialog starts on the last registered
// connection. ParametrosTexto: the start-parameter text (empty: the command line, else the workstation file).
// ConnString: a connection text used as given. CursorLocation: 3 client-side cursors.
// Three failed logins show "Demasiados intentos para iniciar sesion!" and end the program (TerminaPrograma);
// a cancelled login ends it too. Returns false when the program was ended.
bool VerificaConexion(bool UltimoValor = false, const QString& ParametrosTexto = QString(),
                      const QString& ConnString = QString(), long CursorLocation = 3);

// The start-parameter text the session start uses: the text given, else the command line (its arguments
// joined by blanks) when it holds "@server=" or "@dbname=", else the key "ParametrosInicio" of the
// workstation section.
QString TomaParametrosInicio(const QString& dado);

// The program's command line as one text: its arguments (without the program name, or as the
// LineaDeComandos hook gives them) joined by blanks. The screen reads its own tags from it.
QString LineaDeComandosSesion();

// The check of the program user against TA_USUARIOS: the name compared trimmed and without regard to case,
// the password against the stored digest of CLAVE. True when both match (the row's NOMBRE in *nombre).
bool VerificaUsuario(const QString& usuario, const QString& clave, QString* nombre = nullptr);

// Loads the most-used settings of group "DATOS" into the session values (decimals, period, focus colours,
// proforma, lumber trade, stock, titles, like-search flag).
void CfgMasUsadas();

// Writes the access row of CONTROL_ACCESO (user, host, workstation key, program, server date, "INGRESO").
// Failures are ignored.
void RegistraAcceso(const QString& accion = QStringLiteral("INGRESO"));
// Writes the open connection as the workstation's start parameters (HD627MW.INI): server, database (the file for
// the embedded engine) and login; never a password, not even one written into an ODBC server text.
void GuardaParametrosInicio(const DB_Dll& db);

// Puts every session value back to its start value (tests, a new login).
void ReiniciaSesion();
