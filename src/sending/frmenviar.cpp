#include "frmenviar.h"
#include "frmenviar_p.h"

#include "documentosenvio.h"
#include "mensajeriaenvio.h"
#include "textoscorreo.h"

#include "data/db_dll.h"
#include "data/utilidades.h"
#include "platform/correo/zoemail.h"
#include "platform/err/err.h"
#include "platform/ini/ini.h"
#include "platform/kolmvek2/kolmvek2.h"
#include "platform/operador/operador.h"
#include "platform/report/errorreporte.h"
#include "platform/report/reporte.h"
#include "printing/contactosmail.h"
#include "session/cfg.h"
#include "session/servicios.h"
#include "session/sesion.h"
#include "ui/frmmsgbox.h"
#include "ui/tema.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextEdit>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QThread>
#include <QTime>

using KolmVek2::Utilidades;
using namespace EnvioInterno;

namespace {

const QString kPistaNombre = QStringLiteral("Ingrese el Nombre");
const QString kPistaCargo = QStringLiteral("Ingrese el Cargo");
const QString kPistaCelular = QStringLiteral("Ingrese el Celular");
constexpr int kGrisTexto = static_cast<int>(0x80000011);
constexpr int kTextoVentana = static_cast<int>(0x80000008);

const DisenoFormulario& Diseno() {
  static const DisenoFormulario d = {
      {"Form",
       "FrmEnviar",
       -1,
       "",
       0,
       0,
       12045,
       10185,
       "Formulario Envio de eMail",
       {{"KeyPreview", "True"}, {"BorderStyle", "3"}, {"MinButton", "False"}, {"MaxButton", "False"}}},
      {"UtilVek", "UtilVek1", -1, "", 0, 0, 12135, 975, "", {{"ItemHeight", "600"}, {"IconPx", "42"}}},
      {"Frame", "Frame1", -1, "", 120, 1000, 11775, 300, "", {{"BorderStyle", "0"}}},
      {"CheckBox",
       "ChkAutomatico",
       -1,
       "Frame1",
       0,
       0,
       2580,
       255,
       "ENVIO AUTOMATICO",
       {{"ToolTipText", "No pide confirmacion"}}},
      {"OptionButton",
       "optMetodoEnvio",
       0,
       "Frame1",
       2600,
       0,
       1000,
       255,
       "Email",
       {{"Value", "True"}, {"Visible", "False"}}},
      {"OptionButton", "optMetodoEnvio", 1, "Frame1", 3700, 0, 1200, 255, "Whatsapp", {{"Visible", "False"}}},
      {"Label",
       "lblinfo2",
       -1,
       "Frame1",
       5000,
       0,
       1600,
       255,
       "USA OUTLOOK ",
       {{"Visible", "False"}, {"ForeColor", "&H00FFFFFF&"}, {"BackColor", "&H00008000&"}}},
      {"Label", "LblMailWSapp", -1, "Frame1", 6800, 0, 4800, 255, "...", {{"FontBold", "True"}, {"FontSize", "12"}}},
      {"Frame", "Frame5", 0, "", 120, 1320, 11775, 1140, "Datos de email"},
      // The captions' column as wide as "Adjunto" and "Contacto" at the desktop's large font, the boxes after it.
      {"Label", "LblDe", -1, "Frame5(0)", 120, 300, 900, 255, "De"},
      {"TextBox",
       "txtfields",
       0,
       "Frame5(0)",
       1080,
       270,
       4560,
       285,
       "",
       {{"DataField", "De"}, {"MaxLength", "150"}, {"BackColor", "&H00E0E0E0&"}}},
      {"Label", "LblPara", -1, "Frame5(0)", 120, 700, 900, 255, "Para"},
      {"TextBox", "txtfields", 1, "Frame5(0)", 1080, 670, 4560, 285, "", {{"DataField", "Para"}, {"MaxLength", "150"}}},
      {"Label", "LblContacto", -1, "Frame5(0)", 5760, 300, 1020, 255, "Contacto"},
      {"TextBox", "TxtNombre", -1, "Frame5(0)", 6840, 270, 4800, 285, "", {{"ToolTipText", "Nombre del contacto"}}},
      {"TextBox", "TxtCargo", -1, "Frame5(0)", 6840, 670, 2340, 285, "", {{"ToolTipText", "Cargo"}}},
      {"TextBox", "TxtTelefono", -1, "Frame5(0)", 9300, 670, 2340, 285, "", {{"ToolTipText", "Telefono"}}},
      {"CommandButton", "cmdSend", -1, "Frame5(0)", 0, 0, 1500, 375, "[F2] Enviar Email", {{"Visible", "False"}}},
      {"CommandButton", "CmdConsultar", -1, "Frame5(0)", 0, 0, 1500, 375, "[F5] Consultar", {{"Visible", "False"}}},
      {"CommandButton", "cmdExit", -1, "Frame5(0)", 0, 0, 1500, 375, "[ESC] Salir", {{"Visible", "False"}}},
      {"Frame", "Frame3", -1, "", 120, 2520, 11775, 6240, "Mensaje"},
      {"Label", "LblAsunto", -1, "Frame3", 120, 300, 900, 255, "Asunto"},
      {"TextBox", "txtfields", 2, "Frame3", 1080, 270, 10560, 285, "", {{"DataField", "Asunto"}, {"MaxLength", "250"}}},
      {"Label", "LblAdjunto", -1, "Frame3", 120, 640, 900, 255, "Adjunto"},
      {"TextBox",
       "txtAttach",
       -1,
       "Frame3",
       1080,
       610,
       8400,
       285,
       "",
       {{"DataField", "Adjunto"}, {"BackColor", "&H00C0FFC0&"}}},
      {"CommandButton", "cmdBrowse", -1, "Frame3", 9600, 590, 1000, 315, "Agregar", {{"ToolTipText", "Buscar"}}},
      {"CommandButton", "CmdAbrir", -1, "Frame3", 10680, 590, 960, 315, "Abrir"},
      {"RichTextBox", "WebBrowser1", -1, "Frame3", 120, 960, 11535, 4080, "", {{"Locked", "True"}}},
      {"TextBox",
       "txtfields",
       3,
       "Frame3",
       120,
       960,
       11535,
       5160,
       "",
       {{"DataField", "Mensaje"},
        {"MultiLine", "True"},
        {"ScrollBars", "2"},
        {"FontName", "Arial"},
        {"FontSize", "8.25"}}},
      {"Frame", "Frame4", -1, "", 120, 8820, 11775, 840, "Estado"},
      {"Label", "lblProgress", -1, "Frame4", 120, 240, 11535, 255, "%", {{"Alignment", "2"}, {"BorderStyle", "1"}}},
      {"ListBox",
       "lstStatus",
       -1,
       "Frame4",
       120,
       520,
       11535,
       260,
       "",
       {{"ForeColor", "&H00FFFFFF&"}, {"BackColor", "&H00808080&"}}},
      {"Frame", "frameWhatsapp", -1, "", 120, 1320, 11775, 7600, "Datos de Whatsapp", {{"Visible", "False"}}},
      {"TextBox", "txtParaWhatsapp", -1, "frameWhatsapp", 840, 270, 4800, 285, "", {{"MaxLength", "150"}}},
      {"TextBox", "txtMensajeWhatsapp", -1, "frameWhatsapp", 120, 700, 11535, 6000, "", {{"MultiLine", "True"}}},
  };
  return d;
}

// A stored password is kept either with the library's reversible encoding or as the suite's other
// programs write it.
QString ClaveLegible(const QString& guardada) {
  if (Utilidades::EsClaveCodificada(guardada)) return Utilidades::DecodificaClave(guardada).value_or(QString());
  return guardada;
}

// The first row of a statement with bound values; false when none (or the statement failed).
bool PrimeraFila(const QString& sql, const QList<Variant>& valores, Recordset& rs) {
  return DBPrincipal().gCnn.EjecutaConParametros(sql, valores, nullptr, &rs) && !rs.EOF_();
}
QString Campo(Recordset& rs, const char* nombre) {
  return Utilidades::ValorCampo(rs.Fields(QString::fromLatin1(nombre))).ToString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
QString RutaCuentaAutomatica() { return Ini::RutaConfiguracion(QStringLiteral("correo_envio.ini")); }

CuentaAutomatica LeeCuentaAutomatica() {
  CuentaAutomatica c;
  const QString ruta = RutaCuentaAutomatica();
  const QFileInfo fi(ruta);
  if (!fi.isFile()) return c;
  // A file others can read would hand the shared password to every local user: not used.
  if (fi.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) return c;
  const QString s = QStringLiteral("EnvioAutomatico");
  c.Usuario = Ini::Lee(ruta, s, QStringLiteral("Usuario")).trimmed();
  c.Usuario2 = Ini::Lee(ruta, s, QStringLiteral("Usuario2")).trimmed();
  c.Servidor = Ini::Lee(ruta, s, QStringLiteral("Servidor")).trimmed();
  c.Servidor2 = Ini::Lee(ruta, s, QStringLiteral("Servidor2")).trimmed();
  c.Clave = ClaveLegible(Ini::Lee(ruta, s, QStringLiteral("Clave")));
  c.HostGmail = Ini::Lee(ruta, QStringLiteral("Servidores"), QStringLiteral("Gmail"), c.HostGmail).trimmed();
  c.HostHotmail = Ini::Lee(ruta, QStringLiteral("Servidores"), QStringLiteral("Hotmail"), c.HostHotmail).trimmed();
  return c;
}

// ---------------------------------------------------------------------------------------------
FrmEnviar::FrmEnviar() : Form(QStringLiteral("FrmEnviar"), Diseno()) {}
FrmEnviar::~FrmEnviar() = default;

MensajeriaEnvio& FrmEnviar::Mensajeria() {
  if (!mensajeria_) mensajeria_ = std::make_unique<MensajeriaEnvio>(*this);
  return *mensajeria_;
}

TextBox& FrmEnviar::Caja(const QString& campo) {
  for (TextBox* t : txtfields.Miembros())
    if (Igual(t->DataField(), campo)) return *t;
  return txtfields(0);
}

void FrmEnviar::EnlazaEventos() {
  cmdSend->Click = [this] { cmdSend_Click(); };
  cmdExit->Click = [this] { cmdExit_Click(); };
  cmdBrowse->Click = [this] { cmdBrowse_Click(); };
  CmdAbrir->Click = [this] { AbrirAdjunto(txtAttach->Text(), true); };
  UtilVek1->click = [this](QString& t) { UtilVek1_click(t); };
  txtfields.Al(&TextBox::LostFocus, this, &FrmEnviar::txtfields_LostFocus);
  TxtNombre->GotFocus = [this] { Contacto_GotFocus(*TxtNombre, kPistaNombre); };
  TxtCargo->GotFocus = [this] { Contacto_GotFocus(*TxtCargo, kPistaCargo); };
  TxtTelefono->GotFocus = [this] { Contacto_GotFocus(*TxtTelefono, kPistaCelular); };
  TxtNombre->LostFocus = [this] { Contacto_LostFocus(*TxtNombre, kPistaNombre); };
  TxtCargo->LostFocus = [this] { Contacto_LostFocus(*TxtCargo, kPistaCargo); };
  TxtTelefono->LostFocus = [this] { Contacto_LostFocus(*TxtTelefono, kPistaCelular); };
  TxtCargo->KeyDown = [this](int& k, int) {
    if (k == vbKeyUp) TxtNombre->SetFocus();
  };
  TxtTelefono->KeyDown = [this](int& k, int) {
    if (k == vbKeyUp) TxtCargo->SetFocus();
  };
}

// Each step of the load runs even when an earlier one failed.
void FrmEnviar::Form_Load() {
  // A new load is another sending: one still running belongs to the load that started it.
  enviando_ = false;
  turnoEnvio_ = 0;
  auto paso = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception&) {
      // the load goes on: a missing setting or toolbar property never stops the form
    }
  };
  paso([&] {
    if (pSilencioso) SetWindowState(vbMinimized);
  });
  paso([&] { lblinfo2->SetVisible(Si(QStringLiteral("eMail_Outlook"))); });
  paso([&] { GeneraLinkPresupuesto = CfgT(QStringLiteral("GeneralinkPrespuesto")); });
  paso([&] { CargaCuentaCorreo(); });
  paso([&] { CargaMensaje(); });
  paso([&] {
    if (Caja(QStringLiteral("De")).Text().trimmed().isEmpty()) Caja(QStringLiteral("De")).SetText(cuenta_.EmailDe);
  });
  paso([&] { VerificarContacto(); });
  paso([&] {
    UtilVek& b = *UtilVek1;
    b.ItemFlag(QStringLiteral("Nuevo"), false);
    b.ItemFlag(QStringLiteral("Borrar"), false);
    b.ItemFlag(QStringLiteral("Reporte"), false);
    b.ItemFlag(QStringLiteral("Cancelar"), false);
    b.ItemFlag(QStringLiteral("Grabar"), false);
    // The workstation's icon folder next to the program, else the installed set, else the one built into the
    // program.
    const QString carpeta = CarpetaIconosMenu();
    b.LoadIconsFromFolder(carpeta.isEmpty() ? UtilVek::CarpetaIconosIncluidos() : carpeta);
    b.ClearItems();
    b.SetConTitulo(Variant(true));
    // The consult and close items carry the tags the dispatch reacts to.
    b.AddItem(QStringLiteral("ENVIAR"), QStringLiteral("Enviar"), QStringLiteral("Enviar"));
    b.AddItem(QStringLiteral("CONSULTAR"), QStringLiteral("Consultar"), QStringLiteral("Consultar"));
    b.AddItem(QStringLiteral("CERRAR"), QStringLiteral("Cerrar"), QStringLiteral("Cerrar"));
    b.AddItem(QStringLiteral("Email"), QStringLiteral("Email"), QStringLiteral("Email"), true);
    b.AddItem(QStringLiteral("Whatsapp"), QStringLiteral("Whatsapp"), QStringLiteral("Whatsapp"), true);
    b.SetItemEnabled(QStringLiteral("ENVIAR"), true);
    b.SetItemEnabled(QStringLiteral("CONSULTAR"), true);
    b.SetItemEnabled(QStringLiteral("CERRAR"), true);
    b.SetItemChecked(QStringLiteral("Email"), true);
    b.SetTopOffset(90);
  });
  paso([&] { Mensajeria().Monta(); });
  paso([&] { AplicarEstiloFormulario(*this, true, -1); });
  paso([&] { Mensajeria().ColoreaEspera(); });
  paso([&] { DestinatariosElegidos() = QStringList{QString()}; });
  paso([&] { MuestraVista(!ArchivoWeb.isEmpty() && MostrarAntes && !EnvioManual); });
}

void FrmEnviar::MuestraVista(bool visible) {
  TextBox& cuerpo = Caja(QStringLiteral("Mensaje"));
  WebBrowser1->SetVisible(visible);
  if (visible) {
    if (auto* t = qobject_cast<QTextEdit*>(WebBrowser1->Widget())) {
      QFile f(ArchivoWeb);
      if (f.open(QIODevice::ReadOnly)) t->setHtml(QString::fromUtf8(f.readAll()));
    }
    cuerpo.Move(120, 4980, 11535, 1140);
  } else {
    cuerpo.Move(120, 960, 11535, 5160);
  }
  cuerpo.SetVisible(true);
}

void FrmEnviar::Form_Unload(int& Cancel) {
  (void)Cancel;
  pSalir = true;
  EnvioManual = false;
}

void FrmEnviar::Form_KeyDown(int& KeyCode, int Shift) {
  (void)Shift;
  const bool correo = optMetodoEnvio(0).Value();
  if (KeyCode == vbKeyF2) {
    KeyCode = 0;
    if (correo)
      cmdSend_Click();
    else
      Mensajeria().cmdEnviarWhatsapp_Click();
  } else if (KeyCode == vbKeyF5) {
    KeyCode = 0;
    if (correo)
      Mensajeria().CmdConsultar_Click();
    else
      Mensajeria().cmdConsultarContacto_Click();
  } else if (KeyCode == vbKeyEscape) {
    KeyCode = 0;
    if (correo)
      cmdExit_Click();
    else
      Mensajeria().cmdSalir_Click();
  }
}

// The account: the user's row, then the settings, then the installation's automatic-sending account.
void FrmEnviar::CargaCuentaCorreo() {
  cuenta_ = CuentaCorreo();
  Recordset rs;
  if (PrimeraFila(QStringLiteral("SELECT * FROM ta_usuarios WHERE LTRIM(RTRIM(nombre)) = ?"),
                  {Variant(UsuarioSesion().trimmed())}, rs)) {
    cuenta_.Servidor = Campo(rs, "eMail_Server");
    cuenta_.Usuario = Campo(rs, "email_usuario");
    cuenta_.Clave = ClaveLegible(Campo(rs, "email_Password"));
    cuenta_.NombreRemitente = Campo(rs, "Email_Nombre");
    cuenta_.OtroServidor = Campo(rs, "email_ServerOtro");
    cuenta_.EmailDe = Campo(rs, "email_de");
  }
  auto completa = [](QString& campo, const char* clave, bool secreto = false) {
    if (campo.trimmed().isEmpty()) {
      campo = CfgT(QString::fromLatin1(clave));
      if (secreto) campo = ClaveLegible(campo);
    }
  };
  completa(cuenta_.Servidor, "email_server");
  completa(cuenta_.Usuario, "email_usuario");
  completa(cuenta_.Clave, "email_password", true);
  completa(cuenta_.Autenticacion, "email_autenticacion");
  completa(cuenta_.NombreRemitente, "email_nombre");
  completa(cuenta_.OtroServidor, "eMail_OtroServer");
  completa(cuenta_.Puerto, "email_puerto");
  completa(cuenta_.EmailDe, "eMail_De");
  if (cuenta_.Usuario.trimmed().isEmpty()) {
    const CuentaAutomatica a = LeeCuentaAutomatica();
    if (!a.Usuario.isEmpty()) {
      cuenta_.Usuario = a.Usuario;
      cuenta_.Servidor = a.Servidor;
      cuenta_.Clave = a.Clave;
      cuenta_.OtroServidor = a.Servidor2;
      if (cuenta_.NombreRemitente.trimmed().isEmpty()) cuenta_.NombreRemitente = QStringLiteral("Envio Automatico");
      cuenta_.Puerto = QStringLiteral("465");
      cuenta_.Autenticacion = QStringLiteral("True");
      cuenta_.Automatica = true;
    }
  }
  Utilidades::PreparaFormulario(*this, false);
}

void FrmEnviar::CargaMensaje() {
  TextBox& m = Caja(QStringLiteral("Mensaje"));
  if (m.Text().trimmed().isEmpty()) {
    QString aux;
    Cfg(ClaveMensajeUsuario(), aux);
    if (aux.contains(QLatin1String("http:"), Qt::CaseInsensitive)) aux.clear();
    // The last message may hold the signing link of another customer's budget: never offered again.
    m.SetText(MensajeriaEnvio::SinEnlaceAnterior(aux));
  }
  if (Utilidades::LimpiaTexto(m.Text()).trimmed().isEmpty())
    m.SetText(QStringLiteral("\r\n\r\n") + CfgT(QStringLiteral("Nombre")));
}

void FrmEnviar::cmdSend_Click() {
  EnvioAutomaticoSesion() = ChkAutomatico->Value() == 1 ? 1 : 0;
  TextBox& asunto = Caja(QStringLiteral("Asunto"));
  if (asunto.Text().trimmed().isEmpty()) {
    MsgBox(QStringLiteral("Debe informar el asunto del mensaje"), vbInformation, QStringLiteral("Aviso al operador!"));
    try {
      asunto.SetFocus();
    } catch (const std::exception&) {
      // the form may not be on screen
    }
    return;
  }
  EnviarZoMail();
}

void FrmEnviar::cmdExit_Click() {
  // Leaving while the message goes out is no refusal to send: its outcome is told when it comes.
  if (!enviando_) EnvioAutomaticoSesion() = 2;
  EnvioManual = false;
  pSalir = true;
  Unload();
}

void FrmEnviar::UtilVek1_click(const QString& tag) {
  const QString t = tag.toUpper();
  if (frameWhatsapp->Visible()) {
    if (t == QLatin1String("ENVIAR"))
      Mensajeria().cmdEnviarWhatsapp_Click();
    else if (t == QLatin1String("CONSULTAR"))
      Mensajeria().cmdConsultarContacto_Click();
    else if (t == QLatin1String("CERRAR"))
      Mensajeria().cmdSalir_Click();
  } else {
    if (t == QLatin1String("ENVIAR"))
      cmdSend_Click();
    else if (t == QLatin1String("CONSULTAR"))
      Mensajeria().CmdConsultar_Click();
    else if (t == QLatin1String("CERRAR"))
      cmdExit_Click();
  }
  if (t == QLatin1String("EMAIL")) {
    UtilVek1->SetItemChecked(QStringLiteral("Whatsapp"), false);
    UtilVek1->SetItemChecked(QStringLiteral("Email"), true);
    optMetodoEnvio(0).SetValue(true);
    Mensajeria().optMetodoEnvio_Click(0);
  } else if (t == QLatin1String("WHATSAPP")) {
    UtilVek1->SetItemChecked(QStringLiteral("Email"), false);
    UtilVek1->SetItemChecked(QStringLiteral("Whatsapp"), true);
    optMetodoEnvio(1).SetValue(true);
    Mensajeria().optMetodoEnvio_Click(1);
  }
}

// ---------------------------------------------------------------------------------------------
// Contacts

void FrmEnviar::Contacto_GotFocus(TextBox& t, const QString& pista) {
  if (Igual(t.Text(), pista)) {
    t.SetText(QString());
    t.SetForeColor(kTextoVentana);
  }
}

void FrmEnviar::Contacto_LostFocus(TextBox& t, const QString& pista) {
  if (t.Text().isEmpty()) {
    t.SetText(pista);
    t.SetForeColor(kGrisTexto);
  }
}

void FrmEnviar::txtfields_LostFocus(int Index) {
  if (Index != 1) return;
  VerificarContacto();
  QString pagina, adjunto;
  Mensajeria().ObtenerLink(QString(), QString(), QString(), true, pagina, adjunto);
}

void FrmEnviar::VerificarContacto() {
  const QString para = Caja(QStringLiteral("Para")).Text().trimmed();
  Recordset rs;
  auto pon = [](TextBox& t, const QString& v, const QString& pista) {
    t.SetText(v.isEmpty() ? pista : v);
    t.SetForeColor(v.isEmpty() ? kGrisTexto : kTextoVentana);
  };
  if (!para.isEmpty() && PrimeraFila(QStringLiteral("SELECT * FROM vt_e_mail WHERE email = ?"), {Variant(para)}, rs)) {
    pon(*TxtNombre, Campo(rs, "Nombre_y_Apellido"), kPistaNombre);
    pon(*TxtCargo, Campo(rs, "Cargo"), kPistaCargo);
    pon(*TxtTelefono, Campo(rs, "Telefono"), kPistaCelular);
  } else {
    TxtNombre->SetText(QString());
    TxtNombre->SetForeColor(kTextoVentana);
    pon(*TxtCargo, QString(), kPistaCargo);
    pon(*TxtTelefono, QString(), kPistaCelular);
    try {
      if (Visible()) TxtNombre->SetFocus();
    } catch (const std::exception&) {
      // not on screen yet
    }
  }
  if (Igual(ParametroAdicionalSesion(), QStringLiteral("Email_Prueba"))) {
    txtfields(2).SetText(QStringLiteral("MENSAJE DE PRUEBA KOLM VEK"));
    txtfields(3).SetText(
        QStringLiteral("Este es un mensaje de prueba para ajustar el envio de e-mail, si lo recibe le "
                       "agradecira responder. \r\nMuchas gracias\r\n\r\nDepartamento de Sistemas\r\n"
                       "Programacion - Carga de Percibos"));
  }
}

long FrmEnviar::ObtenerIdContacto(const QString& EMail) {
  Recordset rs;
  if (!PrimeraFila(QStringLiteral("SELECT IdContacto FROM MA_CONTACTOS WHERE email = ? OR email = ? LIMIT 1"),
                   {Variant(Caja(QStringLiteral("Para")).Text().trimmed()), Variant(EMail.trimmed())}, rs))
    return 0;
  return Utilidades::TextoAEntero(rs.Fields(QStringLiteral("IdContacto")).Value());
}

void FrmEnviar::GrabarContacto(QString& EMail, const QString& Cuenta, const QString& NombreCuenta) {
  const QString para = Caja(QStringLiteral("Para")).Text().trimmed();
  if (Igual(para, QStringLiteral("Seleccion Multiple"))) return;
  Recordset rs;
  const bool existe = PrimeraFila(QStringLiteral("SELECT * FROM vt_e_mail WHERE email = ? OR email = ?"),
                                  {Variant(para), Variant(EMail.trimmed())}, rs);
  if (existe && NombreCuenta.isEmpty()) return;
  auto valor = [](TextBox& t, const QString& pista) { return Igual(t.Text(), pista) ? QString() : t.Text(); };
  QString nombre = valor(*TxtNombre, kPistaNombre);
  const QString cargo = valor(*TxtCargo, kPistaCargo);
  const QString celular = valor(*TxtTelefono, kPistaCelular);
  if (EMail.isEmpty()) EMail = para;
  if (nombre.isEmpty() && !NombreCuenta.isEmpty()) nombre = NombreCuenta;
  Conexion& cn = DBPrincipal().gCnn;
  bool ok;
  // The address is stored exactly as typed, so the next sending finds it again.
  if (existe)
    ok = cn.EjecutaConParametros(
        QStringLiteral("UPDATE MA_CONTACTOS SET Nombre_y_Apellido = ?, Cargo = ?, CELULAR = ?, email = ? "
                       "WHERE idcontacto = ?"),
        {Variant(nombre), Variant(cargo), Variant(celular), Variant(EMail),
         Variant(int32_t(ObtenerIdContacto(EMail)))});
  else
    ok = cn.EjecutaConParametros(
        QStringLiteral("INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, Cargo, CELULAR, email) VALUES (?, ?, ?, ?)"),
        {Variant(nombre), Variant(cargo), Variant(celular), Variant(EMail)});
  if (ok && !Cuenta.trimmed().isEmpty()) {
    const long id = ObtenerIdContacto(EMail);
    ok = cn.EjecutaConParametros(
        QStringLiteral("INSERT OR IGNORE INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (?, ?)"),
        {Variant(int32_t(id)), Variant(Cuenta.trimmed())});
  }
  if (!ok)
    Utilidades::DialogoError(Err(cn.ErrorCount() ? cn.Errors().first().Number : 440,
                                 cn.ErrorCount() ? cn.Errors().first().Description : QStringLiteral("Error")),
                             vbCritical | vbOKOnly, QStringLiteral("GrabarContacto"));
}

QString FrmEnviar::ProgramaAyudante() const {
  const QString c = CfgT(QStringLiteral("eMail_OutlookPrograma"));
  if (!c.isEmpty()) return c;
  return Utilidades::CarpetaConBarra(QCoreApplication::applicationDirPath()) + QStringLiteral("mandar_doc_outlook");
}

// The desktop mail client's helper: started with an argument list (never a shell), its body in a UTF-8 file,
// its output read while it runs, stopped at the time limit.
void FrmEnviar::EnviarDesdeOutLook() {
  const QString programa = ProgramaAyudante();
  const QFileInfo fi(programa);
  if (!fi.isFile() || !fi.isExecutable()) {
    MostrarMensajeTemporal(QStringLiteral("NO SE ENCUENTRA EL ARCHIVO:") + QStringLiteral("\r\n") + programa +
                               QStringLiteral("\r\n") + QStringLiteral("NECESARIO PARA EL ENVIO DE EMAIL POR OUTLOOK"),
                           16, QStringLiteral("AVISO AL OPERADOR"), 5);
    RegistrarEnvio(true, QStringLiteral("NO SE ENCUENTRA EL ARCHIVO:") + programa, QString(), false);
    return;
  }
  const QString para = Caja(QStringLiteral("Para")).Text().trimmed();
  const QString asunto = AsuntoComoOracion(Caja(QStringLiteral("Asunto")).Text()).trimmed();
  const QString mensaje = Caja(QStringLiteral("Mensaje")).Text();
  const QString adjunto = txtAttach->Text().trimmed();
  QString html = mensaje.contains(QLatin1String("<html"), Qt::CaseInsensitive) ? mensaje : TextoAHtml(mensaje);
  html = EstiloEnLinea(HtmlConEstilo(html, adjunto));
  if (para.isEmpty()) throw Err(static_cast<long>(0x8004000AL), QStringLiteral("Destinatario vacío (--to)."));

  const QString log = TempFilePath(QStringLiteral("kolmvek_outlook_send"), QStringLiteral("log"));
  // Only the page and style files go out of the attachment list; the documents stay.
  QStringList adjuntos;
  for (const QString& a : adjunto.split(QLatin1Char(';'))) {
    const QString t = a.trimmed().toLower();
    if (t.isEmpty() || t.endsWith(QLatin1String(".html")) || t.endsWith(QLatin1String(".htm")) ||
        t.endsWith(QLatin1String(".css")))
      continue;
    adjuntos << a.trimmed();
  }
  const QString cuerpo = TempFilePath(QStringLiteral("kolmvek_mail_body"), QStringLiteral("html"));
  struct Borra {
    QString r;
    ~Borra() { QFile::remove(r); }
  } borra{cuerpo};
  SaveUtf8(cuerpo, html);
  AppendLogFile(log, QStringLiteral("INICIO - bodyFile=") + cuerpo);
  QStringList args{QStringLiteral("--to"),
                   para,
                   QStringLiteral("--subject"),
                   asunto,
                   QStringLiteral("--log-file"),
                   log,
                   QStringLiteral("--html"),
                   QStringLiteral("--body-file"),
                   cuerpo};
  for (const QString& a : adjuntos) args << QStringLiteral("--attach") << a;
  QString linea = EntreComillas(programa) + QLatin1Char(' ');
  for (int i = 0; i < args.size(); ++i)
    linea += QLatin1Char(' ') + (args[i].startsWith(QLatin1String("--")) ? args[i] : EntreComillas(args[i]));
  AppendLogFile(log, QStringLiteral("CMD=") + linea);

  QProcess p;
  QString salida, error;
  QElapsedTimer reloj;
  p.start(programa, args);
  reloj.start();
  if (!p.waitForStarted(5000)) {
    AppendLogFile(log, QStringLiteral("ERROR - no se pudo iniciar: ") + p.errorString());
    AvisoFallo(QStringLiteral("No se pudo iniciar el programa de envío por Outlook. Log: ") + log);
    return;
  }
  while (p.state() != QProcess::NotRunning) {
    DoEvents();
    LeeSalidaProceso(p, salida, error);
    if (p.waitForFinished(0) || p.state() == QProcess::NotRunning) break;
    if (reloj.elapsed() > LimiteAyudanteMs) {
      AppendLogFile(log, QStringLiteral("TIMEOUT esperando EXE. Se detiene el programa."));
      p.kill();  // our own child only, by its process
      p.waitForFinished(5000);
      LeeSalidaProceso(p, salida, error);
      const QString texto =
          QStringLiteral("Timeout esperando envío por Outlook. Revisá Outlook (alertas / modal). Log: ") + log;
      // The delivery's handler tells the operator and journals the failure.
      throw Err(static_cast<long>(0x80040063L), texto);
    }
    QThread::msleep(static_cast<unsigned long>(PausaAyudanteMs));
  }
  p.waitForFinished(1000);
  // What is left in the pipes, complete lines or not.
  salida += QString::fromUtf8(p.readAllStandardOutput());
  error += QString::fromUtf8(p.readAllStandardError());
  const int codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  AppendLogFile(log, QStringLiteral("ExitCode=") + QString::number(codigo));
  if (!salida.isEmpty()) AppendLogFile(log, QStringLiteral("STDOUT:\r\n") + salida);
  if (!error.isEmpty()) AppendLogFile(log, QStringLiteral("STDERR:\r\n") + error);
  if (codigo != 0) {
    const QString texto = QStringLiteral("EXE devolvió código ") + QString::number(codigo);
    CajaFallo(texto + QStringLiteral("\r\nLog: ") + log +
              (error.isEmpty() ? QString() : QStringLiteral("\r\n") + error));
    lblProgress->SetCaption(QString());
    cmdSend->SetEnabled(true);
    RegistrarEnvio(true, QString(), texto, false);
    return;
  }
  AvisoEnviado();
  // The log names the recipient, the subject and the attachments: once sent it goes (a failure's log stays, for
  // the operator its message names, until the program ends).
  QFile::remove(log);
}

// ---------------------------------------------------------------------------------------------
void FrmEnviar::cmdBrowse_Click() {
  DialogoArchivo d;
  d.Titulo = QStringLiteral("Select File Attachment(s)");
  d.Filtro = QStringLiteral(
      "All Files (*.*)|*.*|HTML Files (*.htm;*.html;*.shtml)|*.htm;*.html;*.shtml|Images "
      "(*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif");
  d.IndiceFiltro = 1;
  const QString elegido = operador().AbrirArchivo(d);
  if (elegido.isEmpty()) return;  // cancelled: the box keeps what it had
  const QStringList partes = elegido.split(QChar(0));
  QStringList nuevos;
  if (partes.size() == 1) {
    nuevos << partes[0];
  } else {
    QString carpeta = partes[0];
    if (!carpeta.endsWith(QLatin1Char('/')) && !carpeta.endsWith(QLatin1Char('\\'))) carpeta += QLatin1Char('/');
    for (int i = 1; i < partes.size(); ++i) nuevos << carpeta + partes[i];
  }
  QString t = txtAttach->Text();
  for (const QString& n : nuevos) t = t.isEmpty() ? n : t + QLatin1Char(';') + n;
  txtAttach->SetText(t);
}

void FrmEnviar::AbrirAdjunto(const QString& QueArchivo, bool MostrarVentana) {
  for (const QString& a : QueArchivo.split(QLatin1Char(';'))) {
    if (a.trimmed().isEmpty()) continue;
    if (!KolmVek2::Sesion::Instancia().Ejecuta(QString(), a.trimmed(), QString(), QString(), MostrarVentana ? 6 : 0))
      MsgBox(QStringLiteral("No se pudo abrir el archivo: ") + a.trimmed(), vbExclamation, Titulo());
  }
}

// ---------------------------------------------------------------------------------------------
// Sending a saved voucher

QString FrmEnviar::RenderizaComprobante(const QString& carpeta, const QString& cuenta, const QString& tc,
                                        const QString& idComprobante, QString& paginaHtml) {
  const DocumentosEnvio d = RenderizaDocumentosEnvio(carpeta, cuenta, tc, idComprobante, false);
  paginaHtml = d.Pagina;
  return d.Adjuntos;
}

void FrmEnviar::VerificaeMail(QString Cuenta_, QString TC_, QString IdComprobante_, bool PorPantalla, bool ForzarEnvio,
                              const QString& eMailFijo) {
  if (ChkAutomatico->Value() == 1) ForzarEnvio = true;
  bool sinConfirmacion = false;
  Recordset regla;
  if (ForzarEnvio) {
    sinConfirmacion = EnvioAutomaticoSesion() == 1;
    PorPantalla = false;
  } else {
    // The voucher type as a literal inside the pattern: its own wildcards and quotes cannot widen the match.
    QString patron = TC_;
    patron.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    if (!PrimeraFila(QStringLiteral("SELECT * FROM v_ma_email WHERE codigoactivador LIKE ? ESCAPE '\\' AND baja = 0"),
                     {Variant(QStringLiteral("%") + patron + QStringLiteral("%"))}, regla)) {
      Unload();
      return;
    }
    const Variant sc = regla.Fields(QStringLiteral("SinConfirmacion")).Value();
    if (!sc.IsNull()) sinConfirmacion = Utilidades::TextoAEntero(sc) != 0;
  }
  if (Cuenta_.trimmed().isEmpty()) Cuenta_ = IdComprobante_;

  QString adjuntos, pagina;
  if (!TC_.trimmed().isEmpty()) {
    try {
      if (PorPantalla) {
        RenderizaDocumentosEnvio(QString(), Cuenta_, TC_, IdComprobante_, true);
        return;
      }
      const QString carpeta = CarpetaEnvio();
      adjuntos = RenderizaComprobante(carpeta, Cuenta_, TC_, IdComprobante_, pagina);
    } catch (const std::exception& ex) {
      // Without the document nothing is mailed: the operator hears why and the sending is journalled.
      const Err e = Err::Desde(ex);
      MsgBox(QStringLiteral("No se pudo generar el comprobante para el envío: ") + e.Description, vbCritical, Titulo());
      TC = TC_;
      IdComprobante = IdComprobante_;
      Cuenta = Cuenta_;
      RegistrarEnvio(true, QStringLiteral("No se pudo generar el comprobante: ") + e.Description, QString(), false);
      Unload();
      return;
    }
  }
  if (PorPantalla) return;

  ArchivoWeb = GeneraArchivoPie();
  MostrarAntes = !sinConfirmacion;
  TC = TC_;
  IdComprobante = IdComprobante_;
  Cuenta = Cuenta_;
  txtAttach->SetText(adjuntos);
  archAdjunto = adjuntos;
  Recordset rs;
  if (!Cuenta_.trimmed().isEmpty() &&
      PrimeraFila(QStringLiteral("SELECT fax FROM vt_clientes WHERE Codigo = ?"), {Variant(Cuenta_.trimmed())}, rs)) {
    txtParaWhatsapp->SetText(Campo(rs, "fax"));
    LblMailWSapp->SetCaption(Campo(rs, "fax"));
  }
  QString nombreCuenta;
  if (PrimeraFila(QStringLiteral("SELECT descripcion FROM ma_cuentas WHERE codigo = ?"), {Variant(Cuenta_.trimmed())},
                  rs))
    nombreCuenta = Campo(rs, "descripcion");
  auto mailsCuenta = [&]() { return !eMailFijo.isEmpty() ? eMailFijo : ObtieneMailsCuenta(TC_, Cuenta_.trimmed()); };
  TextBox& de = Caja(QStringLiteral("De"));
  TextBox& para = Caja(QStringLiteral("Para"));
  TextBox& asunto = Caja(QStringLiteral("Asunto"));
  TextBox& mensaje = Caja(QStringLiteral("Mensaje"));
  if (ForzarEnvio) {
    if (de.Text().trimmed().isEmpty()) de.SetText(CfgT(QStringLiteral("email_de")));
    if (!Cuenta_.trimmed().isEmpty() && para.Text().trimmed().isEmpty()) para.SetText(mailsCuenta());
    if (asunto.Text().trimmed().isEmpty())
      asunto.SetText(TC_ + QLatin1Char(' ') + IdComprobante_ + QLatin1Char(' ') + nombreCuenta);
  } else {
    de.SetText(Campo(regla, "De"));
    QString p = mailsCuenta();
    if (p.trimmed().isEmpty()) p = Campo(regla, "Para");
    para.SetText(p);
    asunto.SetText(Campo(regla, "Asunto") + QStringLiteral("(") + TC_ + QLatin1Char(' ') + IdComprobante_ +
                   QStringLiteral(")") + QLatin1Char(' ') + nombreCuenta);
    mensaje.SetText(Campo(regla, "mensaje"));
  }
  VerificarContacto();
  if (Mensajeria().EnlazaPresupuesto()) {
    // A budget goes with the link where the customer views and signs it.
    QString pagina, adjunto = adjuntos;
    Mensajeria().ObtenerLink(IdComprobante_.mid(0, 4), IdComprobante_.mid(4, 8), IdComprobante_.mid(12, 1), true,
                             pagina, adjunto);
  }
  MuestraVista(false);
  CargaMensaje();
  MostrarAntes = false;
  if (sinConfirmacion) {
    cmdSend_Click();
    if (Cargado()) Unload();
  } else {
    pSalir = false;
    MostrarAntes = true;
    Show(vbModal);
    if (Cargado()) Unload();
  }
  // A cash closing renders no page: there is nothing to remove then.
  if (!pagina.isEmpty() && QFileInfo::exists(pagina)) QFile::remove(pagina);
}

void CompartirRecibo(const QString& cuenta, const QString& tc, const QString& idComprobante) {
  Instancia<FrmEnviar>().VerificaeMail(cuenta, tc, idComprobante, false, true, QString());
}
