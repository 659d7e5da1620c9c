/*
 * Starts and holds the program's session. VerificaConexion drives it: it builds the workstation
 * key, finds the start parameters, opens the main connection, then the statistics one, copies
 * common settings, logs the user in and records the access. The results go into the one
 * ValoresSesion object behind Sesion(), while the user's password is kept apart from it. Calls to
 * the outside, such as the environment, the command line, the login dialog and program end, go
 * through the replaceable functions in Enganches(). The order matters: the workstation key names
 * the section read from the workstation file, and settings and users can be read only once the
 * main connection is open.
 */
#include "session/sesion.h"
#include "platform/err/err.h"

#include "data/db_dll.h"
#include "data/textosql.h"
#include "data/frmacceso.h"
#include "esquema/claveusuario.h"
#include "platform/ini/ini.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/formato.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/dll_display.h"
#include "session/servicios.h"
#include "session/ventanaacceso.h"

#include <QApplication>
#include <QGuiApplication>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QSysInfo>
#include <cstdlib>
#include <utility>

namespace {

const QString kTituloAviso = QStringLiteral("Aviso al operador");
const QString kDemasiados = QStringLiteral("Demasiados intentos para iniciar sesion!");

// The program user's password as typed at login, kept only to hand it to sibling programs through their
// environment. Never part of ValoresSesion, so nothing that prints the session values can show it.
QString& ClaveUsuarioSesion() {
  // VerificaConexion fills this after a successful login, ReiniciaSesion empties it, and
  // ClaveUsuarioParaHijos gives it out.
  static QString c;
  return c;
}

// Finds "@clave" followed by optional blanks and "=", without regard to case; -1 when absent.
int PosicionValor(const QString& texto, const QString& clave) {
  // A hit counts only when "=" follows, so a name that merely begins like the key is passed over.
  // In "@UsuarioLogeado=ana;@usuario=sa" a search for "@usuario" first meets "L", moves one
  // character on and ends at "sa".
  int desde = 0;
  while (true) {
    const int p = texto.indexOf(clave, desde, Qt::CaseInsensitive);
    if (p < 0) return -1;
    int i = p + clave.size();
    while (i < texto.size() && texto[i] == QLatin1Char(' ')) ++i;
    if (i < texto.size() && texto[i] == QLatin1Char('=')) return i + 1;
    desde = p + 1;
  }
}

QString Entorno(const QString& nombre) { return Enganches().Entorno(nombre); }

// Asks for the connection (pideConexion) or for the program's user, and returns false when the
// operator cancels. Answers are copied to d only after both boxes were accepted, so a cancel in
// the second one leaves d as it was.
bool PideAccesoPorCajas(DatosAcceso& d, bool pideConexion, int intento) {
  Operador& op = operador();
  // The login window needs a real QApplication with a visible platform. A scripted operator, a
  // program without widgets or the offscreen platform gets plain input boxes instead, as does
  // every request for the connection.
  if (!pideConexion && qobject_cast<QApplication*>(QCoreApplication::instance()) &&
      !dynamic_cast<OperadorGuionado*>(&op) && QGuiApplication::platformName() != QLatin1String("offscreen"))
    return PideUsuarioEnVentana(d, intento);
  const QString titulo = QStringLiteral("Acceso al sistema");
  if (pideConexion) {
    auto s = op.InputBox(QStringLiteral("Servidor"), titulo, d.Servidor);
    if (!s) return false;
    auto b = op.InputBox(QStringLiteral("Base de datos"), titulo, d.BaseDeDatos);
    if (!b) return false;
    d.Servidor = s->trimmed();
    d.BaseDeDatos = b->trimmed();
    return true;
  }
  const QString aviso = intento > 1 ? QStringLiteral("Usuario o contraseña incorrectos. ") : QString();
  auto u = op.InputBox(aviso + QStringLiteral("Usuario"), titulo, d.UsuarioSistema);
  if (!u) return false;
  auto c = op.InputBox(QStringLiteral("Contraseña"), titulo, QString());
  if (!c) return false;
  d.UsuarioSistema = u->trimmed();
  // The password is kept exactly as typed, because blanks may belong to it; the user name is
  // trimmed.
  d.ClaveSistema = *c;
  return true;
}

QString Identidad1Estacion() { return Enganches().Identidad1(); }
QString Identidad2Estacion() { return Enganches().Identidad2(); }

void Termina() { Enganches().TerminaPrograma(); }

}  // namespace

// ---- start-parameter text ------------------------------------------------------------------------------
QString ParametrosInicio::Valor(const QString& texto, const QString& clave) {
  // The value runs from after "=" to the next ";" or the end of the text, so a value cannot itself
  // contain ";". "@server = SRV1 ;@dbname=X" gives "SRV1". A missing key and an empty value both
  // come back empty, and callers cannot tell them apart.
  const int p = PosicionValor(texto, clave);
  if (p < 0) return QString();
  const int fin = texto.indexOf(QLatin1Char(';'), p);
  return (fin < 0 ? texto.mid(p) : texto.mid(p, fin - p)).trimmed();
}

// Keys may come in any order and any case, and missing ones leave their field empty. "kolm@" is a
// bare mark without a value, so its presence anywhere in the text is enough.
ParametrosInicio ParametrosInicio::Lee(const QString& texto) {
  ParametrosInicio r;
  r.Servidor = Valor(texto, QStringLiteral("@server"));
  r.BaseDeDatos = Valor(texto, QStringLiteral("@dbname"));
  r.Usuario = Valor(texto, QStringLiteral("@usuario"));
  r.Clave = Valor(texto, QStringLiteral("@Password"));
  r.ParametroAdicional = Valor(texto, QStringLiteral("@ParametroAdicional"));
  r.UsuarioLogeado = Valor(texto, QStringLiteral("@UsuarioLogeado"));
  r.Caja = Valor(texto, QStringLiteral("@Caja"));
  r.MarcaSuite = texto.contains(QLatin1String("kolm@"), Qt::CaseInsensitive);
  return r;
}

// Lee can read this text back: the blank before "=" and the one after ";" do no harm to
// PosicionValor. The password is left out, so whoever receives the text must get it by another
// way.
QString ParametrosInicio::TextoSinClave() const {
  return QStringLiteral("@server=") + Servidor + QStringLiteral(";@dbname=") + BaseDeDatos +
         QStringLiteral(";@usuario=") + Usuario + QStringLiteral(";@UsuarioLogeado =") + UsuarioLogeado +
         QStringLiteral(";@Caja=") + Caja + QStringLiteral("; @ParametroAdicional=") + ParametroAdicional +
         QStringLiteral(";kolm@");
}

// Two environment variables hang on this name: the name itself holds the database password, and
// the name plus "_USUARIO" holds the program user's password. A program that starts this one must
// use the same name.
QString VariableClaveEntorno() {
  const QString v = LeeIniEstacion(QStringLiteral("VariableClave")).trimmed();
  return v.isEmpty() ? QStringLiteral("PERCIBOS_CLAVE") : v;
}

// ---- session values ------------------------------------------------------------------------------------
ValoresSesion& Sesion() {
  static ValoresSesion s;
  return s;
}

// The password lives outside ValoresSesion, so a fresh object alone would leave it behind; both
// must be cleared together.
void ReiniciaSesion() {
  Sesion() = ValoresSesion();
  ClaveUsuarioSesion().clear();
  RefrescaCfg();
}

// The key is also the section name in the workstation file, so a change to its form would lose the
// settings already saved there. With two identities of 30 characters the joined text has 61 and is
// cut to 50: the first identity, the bar and 19 characters of the second. Two empty identities
// still give "|", not an empty key.
QString ArmaClaveEstacion(const QString& identidad1, const QString& identidad2) {
  QString k = identidad1.toUpper() + QLatin1Char('|') + identidad2.toUpper();
  if (k.trimmed().size() > 50) k = k.left(50);
  return k;
}

// Default functions, each replaceable by the host program. The command line drops its first
// argument, the program's own path, and is empty when no application object exists. PideAcceso and
// ConsultasPorDefecto get no default here, so code that uses them must test them first.
EnganchesSesion::EnganchesSesion()
    : TerminaPrograma([] { TerminaProgramaAhora(1); }),
      LineaDeComandos(
          [] { return QCoreApplication::instance() ? QCoreApplication::arguments().mid(1) : QStringList(); }),
      Identidad1([] { return KolmVek2::Sesion::Instancia().Identidad1(); }),
      Identidad2([] { return KolmVek2::Sesion::Instancia().Identidad2(); }),
      Entorno([](const QString& nombre) { return QProcessEnvironment::systemEnvironment().value(nombre); }),
      TemaVentana([](QWidget*) {}) {}

EnganchesSesion& Enganches() {
  static EnganchesSesion e;
  return e;
}

QString ClaveUsuarioParaHijos() { return ClaveUsuarioSesion(); }

// ---- workstation file ------------------------------------------------------------------------------------
QString RutaIniEstacion() { return Ini::UbicaArchivo(Ini::RutaConfiguracion(QStringLiteral("HD627MW.INI"))); }

QString LeeIniEstacion(const QString& clave, const QString& porDefecto) {
  // Before VerificaConexion has stored the key it is worked out from the identities by the same
  // function, so early and late reads look in the same section.
  QString seccion = ClaveEstacion();
  if (seccion.isEmpty()) {
    seccion = ArmaClaveEstacion(Identidad1Estacion(), Identidad2Estacion());
  }
  return Ini::Lee(RutaIniEstacion(), seccion, clave, porDefecto);
}

// ---- session start ---------------------------------------------------------------------------------------
QString LineaDeComandosSesion() { return Enganches().LineaDeComandos().join(QLatin1Char(' ')); }

// One source is taken whole and the sources are never merged: the text given by the caller, else
// the command line, else the workstation file. The command line counts only when it names @server
// or @dbname; one with just "@usuario=ana" is passed over and the file is used.
QString TomaParametrosInicio(const QString& dado) {
  if (!dado.trimmed().isEmpty()) return dado;
  const QString linea = LineaDeComandosSesion();
  if (PosicionValor(linea, QStringLiteral("@server")) >= 0 || PosicionValor(linea, QStringLiteral("@dbname")) >= 0)
    return linea;
  return LeeIniEstacion(QStringLiteral("ParametrosInicio"));
}

// The name that comes back in nombre, not the one typed, is what VerificaConexion keeps as the
// session's user. Without an open main connection nobody is accepted.
bool VerificaUsuario(const QString& usuario, const QString& clave, QString* nombre) {
  DB_Dll& db = DBPrincipal();
  if (!db.gOpenFlag) return false;
  return VerificaUsuarioEnBase(db, usuario, clave, nombre);
}

namespace {

int32_t ColorDeTexto(const QString& t) {
  // Takes "&H" hexadecimal or plain decimal text. "&HFF&" loses its prefix and closing "&" and
  // gives 255. Hexadecimal digits that cannot be read give 0, which CfgMasUsadas treats as a
  // colour to replace.
  const QString s = t.trimmed();
  if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
    QString h = s.mid(2);
    if (h.endsWith(QLatin1Char('&'))) h.chop(1);
    return int32_t(h.toUInt(nullptr, 16));
  }
  return int32_t(Val(s));
}

// Red sits in the lowest byte and blue in the highest. Rgb(230, 243, 255) is 230 + 243*256 +
// 255*65536 = 16774118.
constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

}  // namespace

// Copies settings into Sesion(), so a setting changed later is not seen in these values until this
// runs again. It needs the main connection open and the settings refreshed, as VerificaConexion
// does just before.
void CfgMasUsadas() {
  ValoresSesion& s = Sesion();
  const QString dec = Cfg(QStringLiteral("CantidadDecimales")).trimmed();
  bool esNumero = false;
  const int n = dec.toInt(&esNumero);
  // Blank, not a number, -1 or -3 mean the currency digits, as 0 does.
  s.CantidadDecimalesSesion = (esNumero && (n > 0 || n == -2)) ? n : 0;
  const QString periodo = Cfg(QStringLiteral("PERIODO")).trimmed();
  s.PeriodoSesion = periodo.isEmpty() ? int16_t(1) : int16_t(Val(periodo));

  // The test for equal colours must come first: two blank settings both read as 0, and this is the
  // case that restores the pair and saves it. The later test for 0 is therefore reached only when
  // the letter colour is something else.
  int32_t fondo = ColorDeTexto(Cfg(QStringLiteral("CFondo")));
  int32_t letra = ColorDeTexto(Cfg(QStringLiteral("CLetra")));
  if (fondo == letra) {
    // Text on its own colour cannot be read: put the usual pair back, in the settings too.
    fondo = Rgb(230, 243, 255);
    letra = 0;
    GrabaDfg(QStringLiteral("CFondo"), QString::number(fondo), QString(), false, GrupoDatos, true, false);
    GrabaDfg(QStringLiteral("CLetra"), QStringLiteral("0"), QString(), false, GrupoDatos, true, false);
  } else if (fondo == 0xFFFF00) {
    // With red in the low byte, 0xFFFF00 is cyan. This replacement and the next one change only
    // the session's value; the stored setting stays as it is.
    fondo = Rgb(230, 243, 255);
  } else if (fondo == 0) {
    fondo = Rgb(255, 252, 229);
  }
  s.ColorFondoFoco = fondo;
  s.ColorLetraFoco = letra;

  const QString maderera = Cfg(QStringLiteral("MADERERA")).trimmed();
  // Any text other than "NO" switches this on, and a blank setting leaves it off.
  s.MadereraSesion = !maderera.isEmpty() && maderera.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
  s.MostrarStockSesion = CfgSi(QStringLiteral("MostrarStockenConsultas"));
  s.TituloClientesSesion = Cfg(QStringLiteral("TituloClientes")).trimmed();
  s.TituloProveedoresSesion = Cfg(QStringLiteral("TituloProveedores")).trimmed();
  s.ExigeClaveConsultaLikeSesion = CfgSi(QStringLiteral("EXIGECLAVECONSULTALIKEARTICULOS"));
}

// Call it after the session's user is set, because the row names that user. A failed insert is
// noted and goes no further, so a missing table does not keep anybody from working.
void RegistraAcceso(const QString& accion) {
  DB_Dll& db = DBPrincipal();
  if (!db.gOpenFlag) return;
  try {
    const QString fecha = FechaServidor().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    db.EjecutaConsultaSQL(
        QStringLiteral("INSERT INTO CONTROL_ACCESO (USUARIO, PC, ESTACION, PROGRAMA, FECHAHORA, ACCION) VALUES (") +
        DB_Dll::SQLValue(UsuarioSesion()) + QStringLiteral(", ") + DB_Dll::SQLValue(Sesion().Identidad1) +
        QStringLiteral(", ") + DB_Dll::SQLValue(ClaveEstacion()) + QStringLiteral(", ") +
        DB_Dll::SQLValue(NombreEjecutable()) + QStringLiteral(", ") + DB_Dll::SQLValue(fecha) + QStringLiteral(", ") +
        DB_Dll::SQLValue(accion) + QStringLiteral(")"));
  } catch (const std::exception& e) {
    AnotaFalloSeguido(QStringLiteral("RegistraAcceso"), e);
  }
}

namespace {

// Server and database are known. An empty server with no provider is the embedded engine, which needs
// only the database.
bool TieneDatosDeConexion(const DB_Dll& db) {
  // A blank server with another provider named, for example, is not enough, and AbrePrincipal then
  // goes straight to the dialog without a first attempt.
  if (db.gDBName.trimmed().isEmpty()) return false;
  return !db.gServidor.trimmed().isEmpty() || db.gProveedor.trimmed().isEmpty() ||
         db.gProveedor.trimmed().compare(QLatin1String("SQLITE"), Qt::CaseInsensitive) == 0;
}

// Opens the main connection from the start parameters; when they name none, or it does not open, the
// operator is told why and asked. The login dialog checks the program's user as well: what it accepted comes
// back in *acceso, so the user is not asked a second time.
bool AbrePrincipal(const ParametrosInicio& p, const QString& ConnString, long CursorLocation, bool UltimoValor,
                   AccesoConcedido& acceso) {
  DB_Dll& db = DBPrincipal();
  db.gServidor = p.Servidor;
  db.gDBName = p.BaseDeDatos;
  db.gUsuario = p.Usuario;
  db.gUserPassWord = p.Clave;
  // These two calls work on the connection fields just filled, so they must run again after each
  // new set of answers and before the connection is opened.
  db.ApartaClaveDelServidor();
  db.NormalizaBaseEmbebida();
  bool intentada = false;
  // A connection string given by the caller takes the place of the separate fields. If it fails,
  // the fields are not tried on their own; the operator is asked next.
  if (!ConnString.trimmed().isEmpty()) {
    intentada = true;
    if (db.OpenServerADODB(false, CursorLocation, ConnString, true, false)) return true;
  } else if (TieneDatosDeConexion(db)) {
    intentada = true;
    if (db.OpenServerADODB(false, CursorLocation, QString(), true, false)) return true;
  }
  // What is wrong with the database the start parameters name, before the dialog offers another.
  if (intentada) MsgBox(db.gMotivoFallo, vbCritical, kTituloAviso);
  Q_UNUSED(UltimoValor);
  // Without a PideAcceso function the standard dialog does the whole job, and an accepted dialog
  // still counts only if the connection is really open.
  if (!Enganches().PideAcceso) return PideParametrosConexion(db, acceso) && db.gOpenFlag;
  auto pide = Enganches().PideAcceso;
  DatosAcceso d{db.gServidor, db.gDBName, db.gUsuario, db.gUserPassWord, db.gProveedor, QString(), QString()};
  // There is no limit on attempts here: the loop ends when a connection opens or the operator
  // cancels. From the second round on, the reason for the previous failure is shown first.
  for (int intento = 1;; ++intento) {
    if (intento > 1) MsgBox(db.gMotivoFallo, vbCritical, kTituloAviso);
    if (!pide(d, true, intento)) return false;
    db.gServidor = d.Servidor;
    db.gDBName = d.BaseDeDatos;
    db.gUsuario = d.Usuario;
    db.gUserPassWord = d.Clave;
    // An empty provider in the answer means no choice was made, so the one already set stays.
    if (!d.Proveedor.isEmpty()) db.gProveedor = d.Proveedor;
    db.ApartaClaveDelServidor();
    db.NormalizaBaseEmbebida();
    if (db.OpenServerADODB(false, CursorLocation, QString(), true, false)) {
      // This mark makes VerificaConexion save the connection for the workstation once the login is
      // complete.
      acceso.ConexionElegida = true;
      // A connection ask that also took the program's user is that user's first try.
      if (!d.UsuarioSistema.trimmed().isEmpty()) {
        // A wrong user here does not undo the connection. acceso.Usuario just stays empty, and
        // VerificaConexion asks again with its own three tries.
        QString nombre;
        if (VerificaUsuario(d.UsuarioSistema, d.ClaveSistema, &nombre)) {
          acceso.Usuario = nombre;
          acceso.Clave = d.ClaveSistema;
        }
      }
      d.ClaveSistema.clear();
      return true;
    }
  }
}

}  // namespace

// Writes the text that TomaParametrosInicio reads at the next start. An embedded database is saved
// with an empty server and its file as @dbname. No @Password is written, so the next start takes
// it from the environment variable. A failed write only shows a warning and the session goes on.
void GuardaParametrosInicio(const DB_Dll& db) {
  const bool embebida = db.EsEmbebida();
  const QString texto = QStringLiteral("@server=") + (embebida ? QString() : SacaClaveODBC(db.gServidor.trimmed())) +
                        QStringLiteral(";@dbname=") + (embebida ? db.ArchivoEmbebido() : db.gDBName.trimmed()) +
                        QStringLiteral(";@usuario=") + db.gUsuario.trimmed() + QStringLiteral(";");
  if (!Ini::Escribe(RutaIniEstacion(), ClaveEstacion(), QStringLiteral("ParametrosInicio"), texto))
    MsgBox(QStringLiteral("No se pudo guardar la conexión elegida en ") + RutaIniEstacion() + QStringLiteral("."),
           vbExclamation, kTituloAviso);
}

namespace {

// Needs the main connection already open, since it copies that connection's fields, password
// included. The result of opening is not checked, so a failure here does not stop the start.
void AbreEstadistica() {
  DB_Dll& p = DBPrincipal();
  DB_Dll& e = DBEstadistica();
  if (e.gOpenFlag) return;
  // The statistics settings live in their own database when the workstation names one, else in the main one.
  const QString base = LeeIniEstacion(QStringLiteral("BaseEstadistica")).trimmed();
  e.gServidor = p.gServidor;
  e.gDBName = base.isEmpty() ? p.gDBName : base;
  e.gUsuario = p.gUsuario;
  e.gUserPassWord = p.gUserPassWord;
  e.gProveedor = p.gProveedor;
  // When the main connection came from a full connection string the server field may be empty, so
  // the same string is reused. A statistics database of its own is opened from the fields, because
  // the string would lead to the main one.
  if (base.isEmpty() && !p.gConnString.isEmpty() && p.gServidor.isEmpty())
    e.OpenServerADODB(false, 3, p.gConnString, false, false);
  else
    e.OpenServerADODB(false, 3, QString(), false, false);
}

}  // namespace

// Returns true only when the main connection is open and a user has been accepted. Abierta is
// cleared first and set last, so every early exit leaves it false, though other session values may
// already be filled. The caller must check the result, because an exception gives false without
// ending the program.
bool VerificaConexion(bool UltimoValor, const QString& ParametrosTexto, const QString& ConnString,
                      long CursorLocation) {
  ValoresSesion& s = Sesion();
  s.Abierta = false;
  ClsDisplay& cartel = Dll_Display();
  try {
    s.Identidad1 = Identidad1Estacion();
    s.Identidad2 = Identidad2Estacion();
    // The key must be stored before anything is read from the workstation file below, as it names
    // the section.
    s.ClaveEstacion = ArmaClaveEstacion(s.Identidad1, s.Identidad2);
    ConfiguracionDatosSesion().Estacion = s.Identidad1;
    ConfiguracionDatosSesion().NombreEjecutable = NombreEjecutable();
    FijaSeparadorDecimal(QString());

    cartel.CartelInicio(QStringLiteral("Iniciando el sistema"), false);
    bool nada = false;
    cartel.CartelMostrar(nada, QStringLiteral("Conectando con la base de datos"));

    const QString texto = TomaParametrosInicio(ParametrosTexto);
    s.ParametrosInicioSesion = texto;
    ParametrosInicio p = ParametrosInicio::Lee(texto);
    // A password in the start parameters wins over the environment.
    if (p.Clave.isEmpty()) p.Clave = Entorno(VariableClaveEntorno());
    s.ParametroAdicionalSesion = p.ParametroAdicional;
    s.CajaSesion = p.Caja.isEmpty() ? QStringLiteral("1") : p.Caja;

    // AbrePrincipal may open dialogs and message boxes, so the start notice is closed before it
    // runs.
    cartel.CartelCerrar();
    AccesoConcedido acceso;
    if (!AbrePrincipal(p, ConnString, CursorLocation, UltimoValor, acceso)) {
      if (acceso.Agotado) MsgBox(kDemasiados, vbCritical, kTituloAviso);
      Termina();
      return false;
    }
    // Kept until the end, so that a start abandoned at the login leaves the workstation's saved
    // connection unchanged.
    const bool elegidaEnDialogo = acceso.ConexionElegida;
    if (Enganches().ConsultasPorDefecto) {
      // An error in these queries is shown and the start goes on. The functions run next have no
      // such guard: an exception from one of them ends the start with false.
      try {
        Enganches().ConsultasPorDefecto();
      } catch (const std::exception& e) {
        TratamientoErrores2(e, vbCritical | vbOKOnly, QStringLiteral("VerificaConexion"));
      }
    }
    for (const auto& f : Enganches().AlAbrirConexion)
      if (f) f();

    AbreEstadistica();
    const QString to = CfgQz(QStringLiteral("TimeOut")).trimmed();
    // Blank, zero or negative means 45 seconds; "30" gives 30. The limit is set on the main
    // connection only.
    const int segundos = int(Val(to));
    s.TimeOutSesion = segundos > 0 ? segundos : 45;
    DBPrincipal().gCnn.SetCommandTimeout(s.TimeOutSesion);
    RefrescaCfg();
    CfgMasUsadas();

    // The program user: a sibling program hands over the user and its password (environment); anyone
    // else logs in. Three failed tries end the program.
    auto pide = Enganches().PideAcceso ? Enganches().PideAcceso : PideAccesoPorCajas;
    DatosAcceso d;
    d.Servidor = DBPrincipal().gServidor;
    d.BaseDeDatos = DBPrincipal().gDBName;
    // Offers the handed-over name in the login even when its password is missing or refused.
    d.UsuarioSistema = p.UsuarioLogeado;
    QString nombre, clave;
    bool entro = false;
    // Three ways in, tried in order: the user already accepted in the connection dialog, the user
    // handed over by another program, and the login itself. The first that works skips the rest.
    if (!acceso.Usuario.isEmpty()) {
      entro = true;
      nombre = acceso.Usuario;
      clave = std::exchange(acceso.Clave, QString());
    }
    // With the default name the variable read is PERCIBOS_CLAVE_USUARIO. Both the name in
    // @UsuarioLogeado and this password are needed; with only one of them the user must log in.
    const QString claveHeredada = Entorno(VariableClaveEntorno() + QStringLiteral("_USUARIO"));
    if (!entro && !p.UsuarioLogeado.isEmpty() && !claveHeredada.isEmpty() &&
        VerificaUsuario(p.UsuarioLogeado, claveHeredada, &nombre)) {
      entro = true;
      clave = claveHeredada;
    }
    // The user name stays in d between tries while the password is emptied each time. A cancel
    // ends the program at once, without using up the remaining tries.
    for (int intento = 1; !entro && intento <= 3; ++intento) {
      d.ClaveSistema.clear();
      if (!pide(d, false, intento)) {
        // Termina is a replaceable function and may return, so the return below is needed to stop
        // the start.
        Termina();
        return false;
      }
      if (VerificaUsuario(d.UsuarioSistema, d.ClaveSistema, &nombre)) {
        entro = true;
        clave = d.ClaveSistema;
      }
    }
    d.ClaveSistema.clear();
    if (!entro) {
      MsgBox(kDemasiados, vbCritical, kTituloAviso);
      Termina();
      return false;
    }
    ClaveUsuarioSesion() = clave;
    s.UsuarioSesion = nombre;
    ConfiguracionDatosSesion().Usuario = nombre;

    // The user's own facts; a database of the suite may lack a column this program added.
    Recordset rs;
    if (DBPrincipal().AbrirRecordset(
            QStringLiteral("SELECT * FROM TA_USUARIOS with(nolock) WHERE NOMBRE = ") + DB_Dll::SQLValue(nombre), rs)) {
      // An error while reading these facts is shown but does not undo the login. The recordset is
      // closed after the catch, so it is closed in that case too.
      try {
        if (!rs.EOF_()) {
          const auto campo = [&](const char* c) {
            const QString n = QString::fromLatin1(c);
            // A missing column reads as Null, which the lines below turn into the default unit or
            // a false flag.
            return rs.TieneCampo(n) ? rs.Fields(n).Value() : Variant::Null();
          };
          const QString un = campo("UNEGOCIO").ToString().trimmed();
          // The default unit is already four characters wide, the length asked of AjustaLargo, so
          // both forms compare alike.
          s.UnidadNegocioSesion = un.isEmpty() ? QStringLiteral("   1") : KolmVek2::Utilidades::AjustaLargo(un, 4);
          const Variant vp = campo("VERPROFORMA");
          // Both the general setting and the user's own flag must be on; Null counts as off.
          s.VerProformaSesion = CfgSi(QStringLiteral("UsaFacturaProforma")) && !vp.IsNull() && vp.ToBool();
          const Variant ad = campo("ADMINISTRADOR");
          DBPrincipal().gEsAdmin = !ad.IsNull() && ad.ToBool();
        }
      } catch (const std::exception& e) {
        TratamientoErrores2(e, vbCritical | vbOKOnly, QStringLiteral("VerificaConexion"));
      }
      DBPrincipal().CierraRecordset(rs);
    }
    s.ConexionDSN = DBPrincipal().gConnString;
    s.BarrasPlanasSesion = int(Val(LeeIniEstacion(QStringLiteral("FlatToolbars"), QStringLiteral("1"))));

    // The connection chosen in the dialog is the workstation's from now on (never its password).
    if (elegidaEnDialogo) GuardaParametrosInicio(DBPrincipal());
    // Runs once the user is stored, so the row carries the right name.
    RegistraAcceso();
    s.Abierta = true;
    return true;
  } catch (const std::exception& e) {
    // The exception may have come while the start notice was still on screen, so it is closed
    // before the error is shown.
    cartel.CartelCerrar();
    TratamientoErrores2(e, vbCritical | vbOKOnly, QStringLiteral("VerificaConexion"));
    return false;
  }
}
