// frmAcceso: the login and connection dialog. Lists the registered connections of BASES.TXT (choosing one
// fills the fields), takes server, database, user and password, and opens the connection of the DB_Dll it
// serves. The user is also the program's user: it is checked against TA_USUARIOS (VerificaUsuarioEnBase)
// once the connection opens, so the session start does not ask again; three failed checks close it.
#pragma once

#include "data/basestxt.h"
#include "data/db_dll.h"
#include "platform/forms/controles.h"
#include "platform/forms/form.h"

#include <utility>

class frmAcceso : public Form {
public:
  // verificaUsuario False: only the connection is checked (for callers that check the user themselves).
  explicit frmAcceso(DB_Dll& db, bool verificaUsuario = true);

  Ctl<ListBox> LstConexiones{this, "LstConexiones"};
  Ctl<TextBox> TxtServidor{this, "TxtServidor"};
  Ctl<TextBox> TxtBase{this, "TxtBase"};
  Ctl<TextBox> TxtUsuario{this, "TxtUsuario"};
  Ctl<TextBox> TxtClave{this, "TxtClave"};
  Ctl<CommandButton> CmdAceptar{this, "CmdAceptar"};
  Ctl<CommandButton> CmdCancelar{this, "CmdCancelar"};
  Ctl<CommandButton> CmdRegistrar{this, "CmdRegistrar"};
  Ctl<CommandButton> CmdODBC{this, "CmdODBC"};

  // True when the operator accepted and the connection opened (and, when asked, the user checked).
  bool Aceptado() const { return aceptado_; }
  // The checked user: TA_USUARIOS.NOMBRE and the password as typed (empty when no user was checked).
  const QString& UsuarioVerificado() const { return usuarioVerificado_; }
  QString TomaClaveVerificada() { return std::exchange(claveVerificada_, QString()); }
  // Three wrong users or passwords: the dialog closed without a connection.
  bool Agotado() const { return agotado_; }
  const QList<ConexionRegistrada>& Conexiones() const { return conexiones_; }

protected:
  void EnlazaEventos() override;
  void Form_Load() override;

private:
  void LstConexiones_Click();
  void CmdAceptar_Click();
  void CmdCancelar_Click();
  void CmdRegistrar_Click();
  void CmdODBC_Click();
  void CargaLista();

  DB_Dll& db_;
  bool verificaUsuario_ = true;
  bool aceptado_ = false;
  bool agotado_ = false;
  int fallidos_ = 0;
  QString usuarioVerificado_;
  QString claveVerificada_;
  QList<ConexionRegistrada> conexiones_;
};

// The program user's check on db's open connection. The name is matched against TA_USUARIOS.NOMBRE trimmed
// and without regard to case. Where the table has a CLAVE column (this program's databases), the password
// must match its salted digest (an empty or clear-text stored value never matches); a database of the suite
// without that column has no password of its own: the database login is the proof. True with the row's
// NOMBRE in *nombre.
bool VerificaUsuarioEnBase(DB_Dll& db, const QString& usuario, const QString& clave, QString* nombre = nullptr);

// The configured theme, applied to the dialog when it loads (registered by the user-interface layer at
// start-up; the data layer cannot call it directly).
std::function<void(Form&)>& TemaFrmAcceso();

// Shows frmAcceso modal for db; True when a connection was opened with the fields it left in db.
bool PideParametrosConexion(DB_Dll& db);
bool PideParametrosConexion(DB_Dll& db, bool verificaUsuario);

// What the session start takes from the dialog: the checked user and its password, or that the three tries
// were used up.
struct AccesoConcedido {
  QString Usuario;
  QString Clave;
  bool Agotado = false;
  bool ConexionElegida = false;  // the connection is the one the operator chose (not the start parameters')
};
bool PideParametrosConexion(DB_Dll& db, AccesoConcedido& acceso);
