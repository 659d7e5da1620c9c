// The session start on a real embedded database: where the start-parameter text comes from, the login with
// its three tries, the session values and the access record.
#include "base_sesion.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "session/ventanaacceso.h"
#include "data/frmacceso.h"
#include "platform/forms/operadorqt.h"
#include "platform/ini/ini.h"

#include <QMessageBox>
#include <QTcpServer>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kDemasiados = QStringLiteral("Demasiados intentos para iniciar sesion!");

class SesInicio : public BaseSesion {
protected:
  // Answers one login: user and password through the operator's input boxes.
  void Login(const QString& usuario, const QString& clave) { op->Escribe(usuario).Escribe(clave); }
  int Accesos() { return Cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")); }
};

TEST_F(SesInicio, UsuarioYClaveCorrectosAbrenLaSesion) {
  Login(QStringLiteral("cajero"), QStringLiteral("caja2026"));
  ASSERT_TRUE(VerificaConexion(false, TextoConexion(QStringLiteral(";@Caja=2;@ParametroAdicional= Email_Prueba ")),
                               QString(), 3));
  EXPECT_FALSE(terminado);
  EXPECT_TRUE(Sesion().Abierta);
  EXPECT_EQ(UsuarioSesion(), QStringLiteral("CAJERO"));
  EXPECT_EQ(ClaveEstacion(), QStringLiteral("PC1|OPERADOR"));
  EXPECT_EQ(CajaSesion(), QStringLiteral("2"));
  EXPECT_EQ(UnidadNegocioSesion(), QStringLiteral("   1"));
  EXPECT_EQ(ParametroAdicionalSesion(), QStringLiteral("Email_Prueba"));
  EXPECT_EQ(TimeOutSesion(), 45);
  EXPECT_EQ(DBPrincipal().gCnn.CommandTimeout(), 45);
  EXPECT_EQ(PeriodoSesion(), 2026);
  EXPECT_FALSE(DBPrincipal().gEsAdmin);
  EXPECT_FALSE(ConexionDSN().isEmpty());
  EXPECT_TRUE(DBEstadistica().gOpenFlag);
  // The access record.
  ASSERT_EQ(Accesos(), 1);
  EXPECT_EQ(Valor(QStringLiteral("SELECT USUARIO FROM CONTROL_ACCESO")), QStringLiteral("CAJERO"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT ESTACION FROM CONTROL_ACCESO")), QStringLiteral("PC1|OPERADOR"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT PC FROM CONTROL_ACCESO")), QStringLiteral("pc1"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT ACCION FROM CONTROL_ACCESO")), QStringLiteral("INGRESO"));
  EXPECT_FALSE(Valor(QStringLiteral("SELECT FECHAHORA FROM CONTROL_ACCESO")).isEmpty());
  // Two input boxes and nothing else.
  EXPECT_EQ(op->Cajas().size(), 2u);
}

TEST_F(SesInicio, TresClavesErroneasTerminanElPrograma) {
  Login(QStringLiteral("CAJERO"), QStringLiteral("mal"));
  Login(QStringLiteral("CAJERO"), QStringLiteral("Caja2026"));  // letter case counts in a password
  Login(QStringLiteral("NADIE"), QStringLiteral("caja2026"));
  op->Responde(vbOK);
  EXPECT_FALSE(VerificaConexion(false, TextoConexion(), QString(), 3));
  EXPECT_TRUE(terminado);
  EXPECT_FALSE(Sesion().Abierta);
  EXPECT_TRUE(UsuarioSesion().isEmpty());
  ASSERT_FALSE(op->Cajas().empty());
  const auto& ultima = op->Cajas().back();
  EXPECT_EQ(ultima.texto, kDemasiados);
  EXPECT_EQ(ultima.botones & 0x70, vbCritical);
  // Three logins of two boxes each, then the message.
  EXPECT_EQ(op->Cajas().size(), 7u);
  EXPECT_EQ(Accesos(), 0);
}

TEST_F(SesInicio, LaTerceraVezVale) {
  Login(QStringLiteral("ADMIN"), QStringLiteral("caja2026"));
  Login(QStringLiteral("ADMIN"), QString());
  Login(QStringLiteral(" admin "), QStringLiteral("admin2026"));
  ASSERT_TRUE(VerificaConexion(false, TextoConexion(), QString(), 3));
  EXPECT_EQ(UsuarioSesion(), QStringLiteral("ADMIN"));
  EXPECT_TRUE(DBPrincipal().gEsAdmin);
  EXPECT_TRUE(VerProformaSesion() == CfgSi(QStringLiteral("UsaFacturaProforma")));
  EXPECT_EQ(Accesos(), 1);
}

TEST_F(SesInicio, CancelarElIngresoTerminaElPrograma) {
  op->CancelaEntrada();
  EXPECT_FALSE(VerificaConexion(false, TextoConexion(), QString(), 3));
  EXPECT_TRUE(terminado);
  EXPECT_EQ(Accesos(), 0);
}

TEST_F(SesInicio, SinTextoSeUsaLaLineaDeComandosYLuegoElArchivoDeLaEstacion) {
  EscribeIni(QStringLiteral("ParametrosInicio"),
             QStringLiteral("@server=;@dbname=") + carpeta + QStringLiteral("/prueba.db;@usuario=CAJERO;@Caja=7"));
  EscribeIni(QStringLiteral("FlatToolbars"), QStringLiteral("0 planas"));
  // Only the workstation file.
  Login(QStringLiteral("CAJERO"), QStringLiteral("caja2026"));
  ASSERT_TRUE(VerificaConexion(false, QString(), QString(), 3));
  EXPECT_EQ(CajaSesion(), QStringLiteral("7"));
  EXPECT_EQ(BarrasPlanasSesion(), 0);
  EXPECT_EQ(DBPrincipal().gDBName, QStringLiteral("prueba"));

  // The command line wins over the file; a line with no connection keys does not.
  DBPrincipal().Cierra();
  ReiniciaSesion();
  lineaComandos = {QStringLiteral("@server=sqlite:") + carpeta + QStringLiteral(";@dbname=prueba;@Caja=3")};
  EXPECT_EQ(TomaParametrosInicio(QString()), lineaComandos.first());
  Login(QStringLiteral("CAJERO"), QStringLiteral("caja2026"));
  ASSERT_TRUE(VerificaConexion(false, QString(), QString(), 3));
  EXPECT_EQ(CajaSesion(), QStringLiteral("3"));
  lineaComandos = {QStringLiteral("@CBFP"), QStringLiteral("@CLIENTE=C001")};
  EXPECT_TRUE(TomaParametrosInicio(QString()).contains(QLatin1String("@Caja=7")));
  EXPECT_EQ(TomaParametrosInicio(QStringLiteral("@dbname=x")), QStringLiteral("@dbname=x"));
}

TEST_F(SesInicio, SinBaseDeDatosSePidenLosDatosDeConexion) {
  int pedidosConexion = 0;
  Enganches().PideAcceso = [&](DatosAcceso& d, bool pideConexion, int intento) {
    if (pideConexion) {
      ++pedidosConexion;
      // The first answer names a database that does not exist; the second the right one.
      d.Servidor = QStringLiteral("sqlite:") + carpeta;
      d.BaseDeDatos = intento == 1 ? QStringLiteral("noexiste") : QStringLiteral("prueba");
      return true;
    }
    d.UsuarioSistema = QStringLiteral("CAJERO");
    d.ClaveSistema = QStringLiteral("caja2026");
    return true;
  };
  op->Responde(vbOK);  // "No se pudo conectar ..." after the first answer
  ASSERT_TRUE(VerificaConexion(false, QStringLiteral("@server=sqlite:") + carpeta, QString(), 3));
  EXPECT_EQ(pedidosConexion, 2);
  EXPECT_EQ(DBPrincipal().gDBName, QStringLiteral("prueba"));
  EXPECT_EQ(UsuarioSesion(), QStringLiteral("CAJERO"));
}

TEST_F(SesInicio, UnProgramaHermanoPasaElUsuarioYSuClavePorElEntorno) {
  // The user handed over with the right password in the environment: no box at all.
  entorno.insert(QStringLiteral("PERCIBOS_CLAVE_USUARIO"), QStringLiteral("caja2026"));
  ASSERT_TRUE(VerificaConexion(false, TextoConexion(QStringLiteral(";@UsuarioLogeado =CAJERO;kolm@")), QString(), 3));
  EXPECT_EQ(UsuarioSesion(), QStringLiteral("CAJERO"));
  EXPECT_TRUE(op->Cajas().empty());

  // A user named on the command line without its password is asked like anyone else.
  DBPrincipal().Cierra();
  ReiniciaSesion();
  entorno.clear();
  QString propuesto;
  Enganches().PideAcceso = [&](DatosAcceso& d, bool, int) {
    propuesto = d.UsuarioSistema;
    d.UsuarioSistema = QStringLiteral("CAJERO");
    d.ClaveSistema = QStringLiteral("caja2026");
    return true;
  };
  ASSERT_TRUE(VerificaConexion(false, TextoConexion(QStringLiteral(";@UsuarioLogeado =ADMIN;kolm@")), QString(), 3));
  EXPECT_EQ(propuesto, QStringLiteral("ADMIN"));
  EXPECT_EQ(UsuarioSesion(), QStringLiteral("CAJERO"));

  // A wrong inherited password is no way in either: the operator is asked.
  DBPrincipal().Cierra();
  ReiniciaSesion();
  Enganches().PideAcceso = nullptr;
  entorno.insert(QStringLiteral("PERCIBOS_CLAVE_USUARIO"), QStringLiteral("otra"));
  Login(QStringLiteral("CAJERO"), QStringLiteral("caja2026"));
  ASSERT_TRUE(VerificaConexion(false, TextoConexion(QStringLiteral(";@UsuarioLogeado =ADMIN")), QString(), 3));
  EXPECT_EQ(UsuarioSesion(), QStringLiteral("CAJERO"));
}

TEST_F(SesInicio, UnaClaveGuardadaEnClaroNoDaAcceso) {
  AbreBase();
  ASSERT_TRUE(DBPrincipal().EjecutaConsultaSQL(
      QStringLiteral("UPDATE TA_USUARIOS SET CLAVE = 'caja2026' WHERE NOMBRE = 'CAJERO'")));
  EXPECT_FALSE(VerificaUsuario(QStringLiteral("CAJERO"), QStringLiteral("caja2026")));
  EXPECT_FALSE(VerificaUsuario(QStringLiteral("CAJERO"), QString()));
  QString nombre;
  EXPECT_TRUE(VerificaUsuario(QStringLiteral("admin"), QStringLiteral("admin2026"), &nombre));
  EXPECT_EQ(nombre, QStringLiteral("ADMIN"));
  // A quote in the name is a name, not SQL.
  EXPECT_FALSE(VerificaUsuario(QStringLiteral("x' OR '1'='1"), QStringLiteral("admin2026")));
}

struct CasoColor {
  const char* fondo;
  const char* letra;
  int32_t fondoEsperado;
  int32_t letraEsperada;
  bool reescribe;
};

TEST_F(SesInicio, ColoresDelFoco) {
  AbreBase();
  const int32_t celeste = 230 | (243 << 8) | (255 << 16);
  const int32_t crema = 255 | (252 << 8) | (229 << 16);
  const CasoColor casos[] = {
      {"255", "255", celeste, 0, true},           // same colour as the text
      {"16776960", "0", celeste, 0, false},       // &HFFFF00
      {"&HFFFF00&", "128", celeste, 128, false},  // the same written in hexadecimal
      {"0", "255", crema, 255, false},           {"12345", "0", 12345, 0, false},
  };
  for (const CasoColor& c : casos) {
    GrabaDfg(QStringLiteral("CFondo"), QString::fromLatin1(c.fondo));
    GrabaDfg(QStringLiteral("CLetra"), QString::fromLatin1(c.letra));
    CfgMasUsadas();
    EXPECT_EQ(ColorFondoFoco(), c.fondoEsperado) << c.fondo;
    EXPECT_EQ(ColorLetraFoco(), c.letraEsperada) << c.fondo;
    if (c.reescribe) {
      RefrescaCfg();
      EXPECT_EQ(Cfg(QStringLiteral("CFondo")), QString::number(celeste));
      EXPECT_EQ(Cfg(QStringLiteral("CLetra")), QStringLiteral("0"));
    }
  }
}

TEST_F(SesInicio, AjustesMasUsados) {
  AbreBase();
  struct {
    const char* clave;
    const char* valor;
  } ajustes[] = {{"CantidadDecimales", "3"},
                 {"PERIODO", "2025"},
                 {"MADERERA", " no "},
                 {"MostrarStockenConsultas", "si"},
                 {"TituloClientes", "  Clientes  "},
                 {"EXIGECLAVECONSULTALIKEARTICULOS", "NO"}};
  for (const auto& a : ajustes)
    GrabaDfg(QString::fromLatin1(a.clave), QString::fromLatin1(a.valor), QString(), false, GrupoDatos, false);
  CfgMasUsadas();
  EXPECT_EQ(Sesion().CantidadDecimalesSesion, 3);
  EXPECT_EQ(FmtMoneda(QStringLiteral("1.23456"), -1), QStringLiteral("1.235"));
  EXPECT_EQ(PeriodoSesion(), 2025);
  EXPECT_FALSE(MadereraSesion());
  EXPECT_TRUE(Sesion().MostrarStockSesion);
  EXPECT_EQ(Sesion().TituloClientesSesion, QStringLiteral("Clientes"));
  EXPECT_FALSE(Sesion().ExigeClaveConsultaLikeSesion);

  const std::pair<const char*, int> decimales[] = {{"", 0}, {"x", 0}, {"-1", 0}, {"-2", -2}, {"4", 4}};
  for (const auto& [v, esperado] : decimales) {
    GrabaDfg(QStringLiteral("CantidadDecimales"), QString::fromLatin1(v));
    GrabaDfg(QStringLiteral("MADERERA"), QStringLiteral("S"));
    CfgMasUsadas();
    EXPECT_EQ(Sesion().CantidadDecimalesSesion, esperado) << v;
    EXPECT_TRUE(MadereraSesion());
  }
}

TEST_F(SesInicio, ElTiempoDeEsperaSaleDeLaBaseDeEstadisticas) {
  AbreBase();
  ASSERT_TRUE(GrabaCfgQz(QStringLiteral("TimeOut"), QStringLiteral("90")));
  DBPrincipal().Cierra();
  DBEstadistica().Cierra();
  Login(QStringLiteral("CAJERO"), QStringLiteral("caja2026"));
  ASSERT_TRUE(VerificaConexion(false, TextoConexion(), QString(), 3));
  EXPECT_EQ(TimeOutSesion(), 90);
  EXPECT_EQ(DBPrincipal().gCnn.CommandTimeout(), 90);
}

// Fills the user window when it opens: user, password, then the named button.
void ContestaVentana(const QString& usuario, const QString& clave, const char* boton, QString* aviso, bool* oculta) {
  QTimer::singleShot(50, [=] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    auto* u = w->findChild<QLineEdit*>(QStringLiteral("TxtUsuario"));
    auto* c = w->findChild<QLineEdit*>(QStringLiteral("TxtClave"));
    ASSERT_TRUE(u && c);
    *oculta = c->echoMode() == QLineEdit::Password;
    *aviso = w->findChild<QLabel*>(QStringLiteral("LblAviso"))->text();
    u->setText(usuario);
    c->setText(clave);
    w->findChild<QPushButton*>(QString::fromLatin1(boton))->click();
  });
}

TEST(SesVentanaUsuario, DevuelveLoTecleadoConLaClaveOculta) {
  DatosAcceso d;
  d.UsuarioSistema = QStringLiteral("ADMIN");
  QString aviso;
  bool oculta = false;
  ContestaVentana(QStringLiteral(" cajero "), QStringLiteral(" caja 2026"), "CmdAceptar", &aviso, &oculta);
  ASSERT_TRUE(PideUsuarioEnVentana(d, 2));
  EXPECT_TRUE(oculta);
  EXPECT_EQ(aviso, QStringLiteral("Usuario o contraseña incorrectos."));
  EXPECT_EQ(d.UsuarioSistema, QStringLiteral("cajero"));
  EXPECT_EQ(d.ClaveSistema, QStringLiteral(" caja 2026"));  // a password is taken as typed

  DatosAcceso e;
  ContestaVentana(QStringLiteral("x"), QStringLiteral("y"), "CmdCancelar", &aviso, &oculta);
  EXPECT_FALSE(PideUsuarioEnVentana(e, 1));
  EXPECT_EQ(aviso, QString());
  EXPECT_TRUE(e.UsuarioSistema.isEmpty());
  EXPECT_TRUE(e.ClaveSistema.isEmpty());
}

TEST_F(SesInicio, LaBaseDeEjemploNombradaPorSuArchivoRelativo) {
  // The demo's workstation file names the database file relative to the folder the program runs in.
  const QString previa = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(carpeta));
  QDir().mkdir(QStringLiteral("demo"));
  ASSERT_TRUE(QFile::copy(carpeta + QStringLiteral("/prueba.db"), carpeta + QStringLiteral("/demo/EMPRESA.db")));
  EscribeIni(QStringLiteral("ParametrosInicio"),
             QStringLiteral("@server=;@dbname=demo/EMPRESA.db;@usuario=CAJERO;@Caja=1"));
  Login(QStringLiteral("CAJERO"), QStringLiteral("caja2026"));
  const bool ok = VerificaConexion(false, QString(), QString(), 3);
  QDir::setCurrent(previa);
  ASSERT_TRUE(ok);
  EXPECT_EQ(DBPrincipal().gDBName, QStringLiteral("EMPRESA"));
  EXPECT_EQ(DBPrincipal().ArchivoEmbebido(), carpeta + QStringLiteral("/demo/EMPRESA.db"));
}

// Without start parameters the login dialog asks once: connection, user and password; the session takes
// the user it checked and writes the chosen connection as the workstation's start parameters.
TEST_F(SesInicio, ElDialogoPideUnaSolaVezYGuardaLaConexion) {
  const QString archivo = carpeta + QStringLiteral("/prueba.db");
  int mostrado = 0;
  auto previo = InstalaGanchoModal([&](Form& f) {
    auto* a = dynamic_cast<frmAcceso*>(&f);
    ASSERT_NE(a, nullptr) << "otra ventana: " << f.Name().toStdString();
    ++mostrado;
    a->TxtServidor->SetText(QString());
    a->TxtBase->SetText(archivo);
    a->TxtUsuario->SetText(QStringLiteral(" cajero "));
    a->TxtClave->SetText(QStringLiteral("caja2026"));
    a->CmdAceptar->SetValue(true);
  });
  const bool ok = VerificaConexion(false, QString(), QString(), 3);
  InstalaGanchoModal(previo);
  ASSERT_TRUE(ok);
  EXPECT_EQ(mostrado, 1);
  EXPECT_TRUE(op->Cajas().empty());  // no second question for the user
  EXPECT_EQ(UsuarioSesion(), QStringLiteral("CAJERO"));
  EXPECT_EQ(DBPrincipal().ArchivoEmbebido(), archivo);
  const QString guardado = Ini::Lee(RutaIniEstacion(), ClaveEstacion(), QStringLiteral("ParametrosInicio"));
  EXPECT_EQ(guardado, QStringLiteral("@server=;@dbname=") + archivo + QStringLiteral(";@usuario=cajero;"));
  EXPECT_FALSE(guardado.contains(QStringLiteral("caja2026")));

  // The next start finds the connection there and only the user is asked.
  DBPrincipal().Cierra();
  ReiniciaSesion();
  EXPECT_EQ(TomaParametrosInicio(QString()), guardado);
  Login(QStringLiteral("CAJERO"), QStringLiteral("caja2026"));
  ASSERT_TRUE(VerificaConexion(false, QString(), QString(), 3));
  EXPECT_EQ(DBPrincipal().ArchivoEmbebido(), archivo);
}

// A company database written by the suite's other programs has no CLAVE column: the user is the trimmed,
// case-blind name match, and logs in.
TEST_F(SesInicio, UnaBaseDeLaSuiteSinClaveDaAcceso) {
  AbreBase();
  ASSERT_TRUE(DBPrincipal().gCnn.EjecutaScriptNativo(
      QStringLiteral("ALTER TABLE TA_USUARIOS DROP COLUMN CLAVE; ALTER TABLE TA_USUARIOS DROP COLUMN ADMINISTRADOR;")));
  DBPrincipal().Cierra();
  DBEstadistica().Cierra();
  Login(QStringLiteral(" cajero "), QStringLiteral("la del servidor"));
  ASSERT_TRUE(VerificaConexion(false, TextoConexion(), QString(), 3));
  EXPECT_EQ(UsuarioSesion(), QStringLiteral("CAJERO"));
  EXPECT_FALSE(DBPrincipal().gEsAdmin);
  EXPECT_EQ(op->Cajas().size(), 2u);  // user and password, nothing else
  EXPECT_EQ(Accesos(), 1);
  // A name that is not a user is still no way in.
  DBPrincipal().Cierra();
  ReiniciaSesion();
  for (int i = 0; i < 3; ++i) Login(QStringLiteral("NADIE"), QString());
  op->Responde(vbOK);
  EXPECT_FALSE(VerificaConexion(false, TextoConexion(), QString(), 3));
  EXPECT_EQ(op->Cajas().back().texto, kDemasiados);
}

// A port on this computer with nothing listening: bound, read back and closed again.
int PuertoLibre() {
  QTcpServer s;
  if (!s.listen(QHostAddress::LocalHost, 0)) return 0;
  const int puerto = s.serverPort();
  s.close();
  return puerto;
}

// Started on a database that cannot be opened, the program says what is wrong in its own words, and only
// then offers the connection dialog. Each message is drawn as the operator sees it.
TEST_F(SesInicio, UnaBaseQueNoAbreDiceQuePasaAntesDelDialogo) {
  const QString noBase = carpeta + QStringLiteral("/notas.db");
  {
    QFile f(noBase);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Esto es un texto, no una base de datos.\n");
  }
  const QString nueva = carpeta + QStringLiteral("/nueva.db");
  ASSERT_TRUE(QFile::copy(carpeta + QStringLiteral("/prueba.db"), nueva));
  {
    DB_Dll d;
    d.gServidor = QStringLiteral("sqlite:") + carpeta;
    d.gDBName = QStringLiteral("nueva");
    ASSERT_TRUE(d.OpenServerADODB(false, 3, QString(), false, false));
    ASSERT_TRUE(d.gCnn.EjecutaScriptNativo(
        QStringLiteral("INSERT INTO ESQUEMA_VERSION (VERSION, ARCHIVO) VALUES (9999, 'futura.sql');")));
    d.Cierra();
  }
  const int puerto = PuertoLibre();
  ASSERT_GT(puerto, 0);
  const QString servidor = QStringLiteral("127.0.0.1,") + QString::number(puerto);
  struct Caso {
    const char* nombre;
    QString parametros;
    QString empieza;  // the message's first line
    QString contiene;
  };
  const Caso casos[] = {
      {"falta", QStringLiteral("@server=;@dbname=") + carpeta + QStringLiteral("/falta.db"),
       QStringLiteral("No existe la base de datos ") + carpeta + QStringLiteral("/falta.db."), QString()},
      {"no_es_base", QStringLiteral("@server=;@dbname=") + noBase,
       QStringLiteral("El archivo ") + noBase + QStringLiteral(" no es una base de datos"), QString()},
      {"mas_nueva", QStringLiteral("@server=;@dbname=") + nueva,
       QStringLiteral("No se pudo abrir la base de datos ") + nueva + QStringLiteral("."),
       QStringLiteral("versión 9999")},
      {"servidor_mudo",
       QStringLiteral("@server=") + servidor + QStringLiteral(";@dbname=EMPRESA;@usuario=sa;@Password=secreta1"),
       QStringLiteral("No se pudo conectar con el servidor ") + servidor + QStringLiteral(", base de datos EMPRESA."),
       QString()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    DBPrincipal().Cierra();
    ReiniciaSesion();
    op->Limpia();
    int cajasAlPedir = -1;
    Enganches().PideAcceso = [&](DatosAcceso&, bool pideConexion, int) {
      EXPECT_TRUE(pideConexion);
      cajasAlPedir = int(op->Cajas().size());
      return false;  // the operator gives up
    };
    op->Responde(vbOK);
    terminado = false;
    EXPECT_FALSE(VerificaConexion(false, c.parametros, QString(), 3));
    EXPECT_TRUE(terminado);
    ASSERT_EQ(op->Cajas().size(), 1u);
    EXPECT_EQ(cajasAlPedir, 1);  // told first, then asked
    const auto& caja = op->Cajas()[0];
    EXPECT_TRUE(caja.texto.startsWith(c.empieza)) << caja.texto.toStdString();
    if (!c.contiene.isEmpty()) {
      EXPECT_TRUE(caja.texto.contains(c.contiene)) << caja.texto.toStdString();
    }
    EXPECT_FALSE(caja.texto.contains(QStringLiteral("secreta1")));
    EXPECT_EQ(caja.botones & 0x70, vbCritical);
    // The message as the operator sees it.
    std::unique_ptr<QMessageBox> m(ArmaCajaMensaje(caja.texto, caja.botones, caja.titulo));
    m->show();
    QCoreApplication::processEvents();
    const QString png = qEnvironmentVariable("PERCIBOS_TEST_WORK", carpeta) + QStringLiteral("/mensaje_") +
                        QString::fromLatin1(c.nombre) + QStringLiteral(".png");
    EXPECT_TRUE(m->grab().save(png)) << png.toStdString();
  }
}

}  // namespace
