#include "data/frmacceso.h"

#include "data/textosql.h"
#include "esquema/claveusuario.h"

#include <QProcess>

namespace {

const QString TituloAviso = QStringLiteral("Aviso al operador");

// Laid out for the theme's largest usual face (11 points): every caption fits its control.
const DisenoFormulario kDiseno = {
    {"Form", "frmAcceso", -1, "", 0, 0, 7260, 4395, "Acceso al sistema", {{"BorderStyle", "3"}}},
    {"Label", "LblConexiones", -1, "", 120, 100, 2500, 300, "Conexiones registradas"},
    {"ListBox", "LstConexiones", -1, "", 120, 420, 2500, 2880, ""},
    {"Label", "LblServidor", -1, "", 2800, 130, 1650, 300, "Servidor"},
    {"TextBox", "TxtServidor", -1, "", 4500, 100, 2580, 345, ""},
    {"Label", "LblBase", -1, "", 2800, 570, 1650, 300, "Base de datos"},
    {"TextBox", "TxtBase", -1, "", 4500, 540, 2580, 345, ""},
    {"Label", "LblUsuario", -1, "", 2800, 1010, 1650, 300, "Usuario"},
    {"TextBox", "TxtUsuario", -1, "", 4500, 980, 2580, 345, ""},
    {"Label", "LblClave", -1, "", 2800, 1450, 1650, 300, "Contraseña"},
    {"TextBox", "TxtClave", -1, "", 4500, 1420, 2580, 345, "", {{"PasswordChar", "*"}}},
    {"CommandButton", "CmdAceptar", -1, "", 4500, 3400, 1250, 375, "&Aceptar", {{"Default", "True"}}},
    {"CommandButton", "CmdCancelar", -1, "", 5830, 3400, 1250, 375, "&Cancelar", {{"Cancel", "True"}}},
    {"CommandButton", "CmdRegistrar", -1, "", 120, 3400, 2300, 375, "&Registrar conexión"},
    {"CommandButton", "CmdODBC", -1, "", 2520, 3400, 1000, 375, "&ODBC"},
};

}  // namespace

frmAcceso::frmAcceso(DB_Dll& db, bool verificaUsuario)
    : Form(QStringLiteral("frmAcceso"), kDiseno), db_(db), verificaUsuario_(verificaUsuario) {}

void frmAcceso::EnlazaEventos() {
  LstConexiones->Click.Conecta(this, &frmAcceso::LstConexiones_Click);
  CmdAceptar->Click.Conecta(this, &frmAcceso::CmdAceptar_Click);
  CmdCancelar->Click.Conecta(this, &frmAcceso::CmdCancelar_Click);
  CmdRegistrar->Click.Conecta(this, &frmAcceso::CmdRegistrar_Click);
  CmdODBC->Click.Conecta(this, &frmAcceso::CmdODBC_Click);
}

std::function<void(Form&)>& TemaFrmAcceso() {
  static std::function<void(Form&)> tema;
  return tema;
}

void frmAcceso::Form_Load() {
  if (TemaFrmAcceso()) TemaFrmAcceso()(*this);
  // The embedded database is shown as its file, the way the operator names it, not as the folder and short
  // name the connection keeps.
  if (db_.EsEmbebida() && !db_.gDBName.trimmed().isEmpty()) {
    TxtServidor->SetText(QString());
    TxtBase->SetText(db_.ArchivoEmbebido());
  } else {
    TxtServidor->SetText(db_.gServidor);
    TxtBase->SetText(db_.gDBName);
  }
  TxtUsuario->SetText(db_.gUsuario.isEmpty() ? ConfiguracionDatosSesion().Usuario : db_.gUsuario);
  TxtClave->SetText(QString());
  CargaLista();
}

void frmAcceso::CargaLista() {
  conexiones_ = LeeBasesTxt();
  LstConexiones->Clear();
  // Only the display names: the stored passwords are never shown.
  for (const auto& c : conexiones_) LstConexiones->AddItem(c.Nombre);
}

void frmAcceso::LstConexiones_Click() {
  const int i = LstConexiones->ListIndex();
  if (i < 0 || i >= conexiones_.size()) return;
  const ConexionRegistrada& c = conexiones_[i];
  TxtServidor->SetText(c.Servidor);
  TxtBase->SetText(c.Base);
  TxtUsuario->SetText(c.Usuario);
  TxtClave->SetText(c.Clave);
}

void frmAcceso::CmdAceptar_Click() {
  const QString servidor = TxtServidor->Text().trimmed();
  const QString base = TxtBase->Text().trimmed();
  const QString usuario = TxtUsuario->Text().trimmed();
  if (base.isEmpty()) {
    MsgBox(QStringLiteral("Debe indicar la base de datos."), vbExclamation, TituloAviso);
    return;
  }
  db_.gServidor = servidor;
  db_.gDBName = base;
  db_.gUsuario = usuario;
  db_.gUserPassWord = TxtClave->Text();
  // A "PWD=" typed into the server's box is the login's password: the server's box keeps the server alone, the
  // password goes to its own box (masked), where a second try finds it.
  db_.ApartaClaveDelServidor();
  TxtServidor->SetText(db_.gServidor);
  TxtClave->SetText(db_.gUserPassWord);
  const QString clave = db_.gUserPassWord;
  db_.NormalizaBaseEmbebida();
  if (!db_.OpenServerADODB(false, 3, QString(), true, false)) {
    MsgBox(db_.gMotivoFallo, vbCritical, TituloAviso);
    return;
  }
  // The program's user, checked once here: the session start does not ask again.
  if (verificaUsuario_) {
    QString nombre;
    if (!VerificaUsuarioEnBase(db_, usuario, clave, &nombre)) {
      db_.Cierra();
      db_.gUserPassWord.clear();
      TxtClave->SetText(QString());
      if (++fallidos_ >= 3) {
        agotado_ = true;
        Hide();
        return;
      }
      MsgBox(QStringLiteral("Usuario o contraseña incorrectos."), vbExclamation, TituloAviso);
      return;
    }
    usuarioVerificado_ = nombre;
    claveVerificada_ = clave;
  }
  if (db_.EsEmbebida()) db_.gUserPassWord.clear();  // not needed to reopen the file; kept nowhere
  aceptado_ = true;
  Hide();
}

void frmAcceso::CmdCancelar_Click() {
  aceptado_ = false;
  Hide();
}

void frmAcceso::CmdRegistrar_Click() {
  ConexionRegistrada c;
  QString claveDelServidor;
  c.Servidor = SacaClaveODBC(TxtServidor->Text().trimmed(), &claveDelServidor);
  c.Base = TxtBase->Text().trimmed();
  c.Usuario = TxtUsuario->Text().trimmed();
  // A password typed into the server's box is stored as the connection's, encoded, never in the clear.
  c.Clave = TxtClave->Text().isEmpty() ? claveDelServidor : TxtClave->Text();
  const auto nombre =
      operador().InputBox(QStringLiteral("Nombre de la conexión:"), QStringLiteral("Registrar conexión"), c.Base);
  if (!nombre || nombre->trimmed().isEmpty()) return;
  c.Nombre = nombre->trimmed();
  QString motivo;
  if (!RegistraConexion(c, &motivo)) {
    MsgBox(QStringLiteral("No se pudo registrar la conexión.") + vbCrLf + motivo, vbExclamation, TituloAviso);
    return;
  }
  CargaLista();
}

void frmAcceso::CmdODBC_Click() {
  const QString comando = ConfiguracionDatosSesion().ProgramaRegistroODBC.trimmed();
  if (comando.isEmpty()) {
    MsgBox(QStringLiteral("No hay un programa de registro de conexiones ODBC configurado."), vbExclamation,
           TituloAviso);
    return;
  }
  // Started without a shell: the configured text names the program and its arguments, nothing else runs.
  QStringList partes = QProcess::splitCommand(comando);
  const QString programa = partes.isEmpty() ? QString() : partes.takeFirst();
  if (programa.isEmpty() || !QProcess::startDetached(programa, partes))
    MsgBox(QStringLiteral("No se pudo iniciar el programa de registro de conexiones ODBC: ") + comando, vbExclamation,
           TituloAviso);
}

bool VerificaUsuarioEnBase(DB_Dll& db, const QString& usuario, const QString& clave, QString* nombre) {
  const QString u = usuario.trimmed();
  if (u.isEmpty() || !db.gCnn.IsOpen()) return false;
  // Compared in the statement itself, so a database without this program's collations matches as well.
  Recordset rs;
  const QString sql =
      QStringLiteral("SELECT * FROM TA_USUARIOS with(nolock) WHERE UPPER(LTRIM(RTRIM(NOMBRE))) = UPPER(") +
      DB_Dll::SQLValue(Variant(u)) + QStringLiteral(")");
  if (!rs.Open(sql, db.gCnn) || rs.EOF_()) return false;
  try {
    if (rs.TieneCampo(QStringLiteral("CLAVE")) &&
        !VerificaClaveUsuario(rs.Fields(QStringLiteral("CLAVE")).Value().ToString(), clave))
      return false;
    if (nombre) *nombre = rs.Fields(QStringLiteral("NOMBRE")).Value().ToString().trimmed();
    return true;
  } catch (const std::exception&) {
    return false;  // a row that cannot be read lets nobody in
  }
}

bool PideParametrosConexion(DB_Dll& db) { return PideParametrosConexion(db, true); }

bool PideParametrosConexion(DB_Dll& db, bool verificaUsuario) {
  frmAcceso f(db, verificaUsuario);
  f.Show(vbModal);
  const bool ok = f.Aceptado();
  f.Unload();
  return ok;
}

bool PideParametrosConexion(DB_Dll& db, AccesoConcedido& acceso) {
  frmAcceso f(db, true);
  f.Show(vbModal);
  const bool ok = f.Aceptado();
  acceso.Usuario = ok ? f.UsuarioVerificado() : QString();
  acceso.Clave = ok ? f.TomaClaveVerificada() : QString();
  acceso.Agotado = f.Agotado();
  acceso.ConexionElegida = ok;
  f.Unload();
  return ok;
}
