// The registered-connections file and the login dialog, driven headless on a real database file.
#include "base_prueba.h"
#include "data/clavereversible.h"
#include "data/frmacceso.h"
#include "data/textosql.h"
#include "esquema/claveusuario.h"

#include "support_forms/forms_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

class Acceso : public BasePrueba {
protected:
  void SetUp() override {
    BasePrueba::SetUp();
    if (HasFatalFailure()) return;
    ConfiguracionDatosSesion().ArchivoClaveLocal = carpeta + QStringLiteral("/clave_local.key");
    ConfiguracionDatosSesion().ArchivoBases = carpeta + QStringLiteral("/BASES.TXT");
    ConfiguracionDatosSesion().ProgramaRegistroODBC.clear();
  }
  void TearDown() override {
    ConfiguracionDatosSesion().ArchivoClaveLocal.clear();
    ConfiguracionDatosSesion().ArchivoBases.clear();
    BasePrueba::TearDown();
  }
  QString TextoArchivo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
};

TEST_F(Acceso, BasesTxtIdaYVueltaSinClaveEnClaro) {
  const QList<ConexionRegistrada> l{
      {QStringLiteral("Casa central"), QStringLiteral("srv01\\SQL,1433"), QStringLiteral("EMPRESA"),
       QStringLiteral("sa"), QStringLiteral("Cl;ave=ñ}1")},
      {QStringLiteral("Demo"), QStringLiteral("sqlite:/tmp"), QStringLiteral("DEMO"), QStringLiteral("PEPE"),
       QString()},
  };
  const QString ruta = RutaBasesTxtEscritura();
  QString motivo;
  ASSERT_TRUE(GrabaBasesTxt(l, &motivo)) << motivo.toStdString();
  const QString texto = TextoArchivo(ruta);
  EXPECT_FALSE(texto.contains(QStringLiteral("Cl;ave")));
  for (const QString& linea : texto.split(u'\n', Qt::SkipEmptyParts)) {
    if (!linea.startsWith(u'#')) {
      EXPECT_EQ(linea.count(u';'), 4) << linea.toStdString();
    }
  }
  const auto leidas = LeeBasesTxt();
  ASSERT_EQ(leidas.size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(leidas[i].Nombre, l[i].Nombre);
    EXPECT_EQ(leidas[i].Servidor, l[i].Servidor);
    EXPECT_EQ(leidas[i].Base, l[i].Base);
    EXPECT_EQ(leidas[i].Usuario, l[i].Usuario);
    EXPECT_EQ(leidas[i].Clave, l[i].Clave);
  }
  // The key is the owner's only.
  EXPECT_EQ(QFile(RutaClaveLocal()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
            QFileDevice::Permissions());

  // A field that would break the line format is refused and the file stays as it was.
  QList<ConexionRegistrada> mala = l;
  mala[1].Base = QStringLiteral("A;B");
  EXPECT_FALSE(GrabaBasesTxt(mala, &motivo));
  EXPECT_EQ(TextoArchivo(ruta), texto);

  // An altered or foreign encoded password reads as empty; the rest of the line is kept.
  QString alterado = texto;
  const int k = int(alterado.indexOf(QStringLiteral("K2:"))) + 5;
  alterado[k] = alterado[k] == u'A' ? u'B' : u'A';
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(alterado.toUtf8());
  f.close();
  const auto otra = LeeBasesTxt();
  ASSERT_EQ(otra.size(), 2);
  EXPECT_EQ(otra[0].Clave, QString());
  EXPECT_EQ(otra[0].Usuario, QStringLiteral("sa"));
  EXPECT_FALSE(DecodificaClaveGuardada(QStringLiteral("texto en claro")).has_value());
}

TEST_F(Acceso, DialogoAbreDesdeBasesTxtYRechazaClaveMala) {
  ASSERT_TRUE(db->EjecutaConsultaSQL(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, CLAVE) VALUES ('PEPE', ") +
                                     DB_Dll::SQLValue(Variant(CifraClaveUsuario(QStringLiteral("buena")))) +
                                     QStringLiteral(")")));
  db->Cierra();
  ASSERT_TRUE(RegistraConexion({QStringLiteral("Empresa de prueba"), QStringLiteral("sqlite:") + carpeta,
                                QStringLiteral("EMPRESA"), QStringLiteral("PEPE"), QStringLiteral("mala")}));

  DB_Dll destino;
  frmAcceso f(destino);
  f.Load();
  ASSERT_EQ(f.LstConexiones->ListCount(), 1);
  EXPECT_EQ(f.LstConexiones->List(0), QStringLiteral("Empresa de prueba"));
  f.LstConexiones->SetListIndex(0);
  EXPECT_EQ(f.TxtBase->Text(), QStringLiteral("EMPRESA"));
  EXPECT_EQ(f.TxtClave->PasswordChar(), QStringLiteral("*"));

  // The stored password is wrong for this user: refused, nothing left open.
  op->Responde(vbOK);
  f.CmdAceptar->SetValue(true);
  EXPECT_FALSE(f.Aceptado());
  EXPECT_FALSE(destino.gOpenFlag);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("Usuario o contraseña incorrectos."));
  EXPECT_EQ(f.TxtClave->Text(), QString());

  // A database that is not there.
  op->Limpia();
  op->Responde(vbOK);
  f.TxtBase->SetText(QStringLiteral("NOEXISTE"));
  f.TxtClave->SetText(QStringLiteral("buena"));
  f.CmdAceptar->SetValue(true);
  EXPECT_FALSE(f.Aceptado());
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto,
            QStringLiteral("No existe la base de datos ") + carpeta + QStringLiteral("/NOEXISTE.db."));
  EXPECT_FALSE(QFile::exists(carpeta + QStringLiteral("/NOEXISTE.db")));

  // The right password opens the connection of the instance it serves.
  op->Limpia();
  f.TxtBase->SetText(QStringLiteral("EMPRESA"));
  f.TxtClave->SetText(QStringLiteral("buena"));
  f.CmdAceptar->SetValue(true);
  EXPECT_TRUE(f.Aceptado());
  EXPECT_TRUE(op->Cajas().empty());
  EXPECT_TRUE(destino.gOpenFlag);
  EXPECT_EQ(destino.gDBName, QStringLiteral("EMPRESA"));
  EXPECT_TRUE(destino.ExisteEnTabla(QStringLiteral("TA_USUARIOS"), Variant("PEPE"), QStringLiteral("NOMBRE")));
  f.Unload();

  // A caller that checks the user itself asks the dialog for the connection only.
  DB_Dll solo;
  frmAcceso g(solo, false);
  g.Load();
  g.LstConexiones->SetListIndex(0);
  g.CmdAceptar->SetValue(true);
  EXPECT_TRUE(g.Aceptado());
  EXPECT_TRUE(solo.gOpenFlag);
  g.Unload();
}

// OpenServerADODB asking the parameters: the dialog is shown modal and the operator picks the registered
// connection; a cancelled dialog leaves the instance closed.
TEST_F(Acceso, AbrirPidiendoParametros) {
  ASSERT_TRUE(db->EjecutaConsultaSQL(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, CLAVE) VALUES ('PEPE', ") +
                                     DB_Dll::SQLValue(Variant(CifraClaveUsuario(QStringLiteral("buena")))) +
                                     QStringLiteral(")")));
  ASSERT_TRUE(RegistraConexion({QStringLiteral("Empresa"), QStringLiteral("sqlite:") + carpeta,
                                QStringLiteral("EMPRESA"), QStringLiteral("PEPE"), QStringLiteral("buena")}));
  int mostrado = 0;
  bool tema = false;
  TemaFrmAcceso() = [&](Form&) { tema = true; };
  auto previo = InstalaGanchoModal([&](Form& f) {
    auto* a = dynamic_cast<frmAcceso*>(&f);
    if (!a) return;
    ++mostrado;
    if (mostrado == 1) {
      a->LstConexiones->SetListIndex(0);
      a->CmdAceptar->SetValue(true);
    } else {
      a->CmdCancelar->SetValue(true);
    }
  });
  DB_Dll otra;
  EXPECT_TRUE(otra.OpenServerADODB(true, 3, QString(), true, false));
  EXPECT_TRUE(otra.gOpenFlag);
  EXPECT_EQ(otra.gServidor, QStringLiteral("sqlite:") + carpeta);
  EXPECT_TRUE(otra.gUserPassWord.isEmpty());  // not kept for the embedded file
  EXPECT_TRUE(tema);
  DB_Dll tercera;
  EXPECT_FALSE(tercera.OpenServerADODB(true, 3, QString(), true, false));
  EXPECT_FALSE(tercera.gOpenFlag);
  EXPECT_EQ(mostrado, 2);
  InstalaGanchoModal(previo);
  TemaFrmAcceso() = nullptr;
  EXPECT_TRUE(op->Cajas().empty());
}

TEST_F(Acceso, RegistrarYProgramaODBC) {
  frmAcceso f(*db);
  f.Load();
  EXPECT_EQ(f.LstConexiones->ListCount(), 0);
  f.TxtServidor->SetText(QStringLiteral("srv02"));
  f.TxtBase->SetText(QStringLiteral("SUCURSAL"));
  f.TxtUsuario->SetText(QStringLiteral("ana"));
  f.TxtClave->SetText(QStringLiteral("x1"));
  op->Escribe(QStringLiteral("Sucursal norte"));
  f.CmdRegistrar->SetValue(true);
  ASSERT_EQ(f.LstConexiones->ListCount(), 1);
  EXPECT_EQ(f.LstConexiones->List(0), QStringLiteral("Sucursal norte"));
  EXPECT_FALSE(TextoArchivo(RutaBasesTxtEscritura()).contains(QStringLiteral(";x1")));
  EXPECT_EQ(LeeBasesTxt().value(0).Clave, QStringLiteral("x1"));

  op->Limpia();
  op->Responde(vbOK);
  f.CmdODBC->SetValue(true);
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("No hay un programa de registro de conexiones ODBC configurado."));
  f.Unload();
}

// A password typed into the server's box as part of an ODBC text ("DSN=...;PWD=...") is the login's: taken out of
// the server text, which is shown, passed on and stored, and kept as the password is (encoded in BASES.TXT).
TEST_F(Acceso, UnaClaveEscritaEnElServidorNoQuedaEnElTextoDelServidor) {
  frmAcceso f(*db);
  f.Load();
  f.TxtServidor->SetText(QStringLiteral("DSN=PercibosNoRegistrada;PWD=s3creto"));
  f.TxtBase->SetText(QStringLiteral("EMPRESA"));
  f.TxtUsuario->SetText(QStringLiteral("sa"));
  f.TxtClave->SetText(QString());
  op->Responde(vbOK);  // no such data source: the reason is told
  f.CmdAceptar->SetValue(true);
  EXPECT_FALSE(f.Aceptado());
  EXPECT_EQ(db->gServidor, QStringLiteral("DSN=PercibosNoRegistrada"));
  EXPECT_EQ(db->gUserPassWord, QStringLiteral("s3creto"));
  EXPECT_EQ(f.TxtServidor->Text(), QStringLiteral("DSN=PercibosNoRegistrada"));
  EXPECT_EQ(f.TxtClave->Text(), QStringLiteral("s3creto")) << "a second try keeps it, in the masked box";
  for (const QString& t : op->Textos()) EXPECT_FALSE(t.contains(QStringLiteral("s3creto"))) << t.toStdString();
  f.Show();
  Prueba::Captura(f, QStringLiteral("acceso_servidor_sin_clave"));

  // Registered: the server without it, the password encoded as every registered one is (braces read whole).
  op->Limpia();
  f.TxtServidor->SetText(QStringLiteral("DSN=Central; pwd = {a;b}}c}"));
  f.TxtClave->SetText(QString());
  op->Escribe(QStringLiteral("Central"));
  f.CmdRegistrar->SetValue(true);
  EXPECT_FALSE(op->Textos().join(QLatin1Char(' ')).contains(QStringLiteral("No se pudo registrar")))
      << op->Textos().join(QStringLiteral(" | ")).toStdString();
  const QString texto = TextoArchivo(RutaBasesTxtEscritura());
  EXPECT_FALSE(texto.contains(QStringLiteral("a;b"))) << texto.toStdString();
  EXPECT_FALSE(texto.contains(QStringLiteral("pwd"), Qt::CaseInsensitive)) << texto.toStdString();
  ASSERT_EQ(LeeBasesTxt().size(), 1);
  EXPECT_EQ(LeeBasesTxt()[0].Servidor, QStringLiteral("DSN=Central"));
  EXPECT_EQ(LeeBasesTxt()[0].Clave, QStringLiteral("a;b}c"));
  f.Unload();
}

// The connection texts' password keys: taken out whole, in any case and spacing, braces and all; nothing else of
// the text changes.
TEST(ClaveOdbc, SeSacaEnteraYElRestoQuedaComoEstaba) {
  const struct {
    const char* texto;
    const char* sin;
    const char* clave;  // nullptr: none
  } casos[] = {
      {"DSN=Central;PWD=s3creto", "DSN=Central", "s3creto"},
      {"DSN=Central;UID=sa;Pwd = s3 ;APP=x;", "DSN=Central;UID=sa;APP=x;", "s3"},
      {"PWD={a;b}}c};DSN=Central", "DSN=Central", "a;b}c"},
      {"DRIVER={SQL Server};Password=uno;PWD=dos", "DRIVER={SQL Server}", "uno"},
      {"DSN=Central;UID=sa", "DSN=Central;UID=sa", nullptr},
      {"srv01\\SQL,1433", "srv01\\SQL,1433", nullptr},
      {"DSN=PWD;PWDX=1", "DSN=PWD;PWDX=1", nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    QString clave = QStringLiteral("(ninguna)");
    EXPECT_EQ(SacaClaveODBC(QString::fromUtf8(c.texto), &clave).toStdString(), c.sin);
    EXPECT_EQ(clave.toStdString(), c.clave ? c.clave : "(ninguna)");
  }
}

// BASES.TXT and its key live in the user's data folder, kept 0700; both files are the user's alone (0600) from
// their first byte, and a link another account planted at the key's name is never written through.
TEST_F(Acceso, BasesTxtYSuClaveSoloParaElUsuario) {
  ConfiguracionDatosSesion().ArchivoClaveLocal.clear();
  ConfiguracionDatosSesion().ArchivoBases.clear();
  const QString carpetaDatos = CarpetaDatosDelUsuario();
  QDir(carpetaDatos).removeRecursively();
  const auto modo = [](const QString& ruta) { return int(QFileInfo(ruta).permissions()); };
  const auto soloDueno = [&](const QString& ruta) {
    return (QFileInfo(ruta).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                             QFile::WriteOther | QFile::ExeOther)) == QFile::Permissions();
  };
  // A link planted where the key goes, to a file of the other account: refused, nothing written there.
  QDir().mkpath(carpetaDatos);
  const QString ajeno = carpeta + QStringLiteral("/de_otra_cuenta.key");
  QFile::remove(ajeno);
  ASSERT_TRUE(QFile::link(ajeno, RutaClaveLocal()));
  const QList<ConexionRegistrada> l{{QStringLiteral("Central"), QStringLiteral("srv01"), QStringLiteral("EMPRESA"),
                                     QStringLiteral("sa"), QStringLiteral("s3creto")}};
  QString motivo;
  EXPECT_FALSE(GrabaBasesTxt(l, &motivo));
  EXPECT_FALSE(QFileInfo::exists(ajeno)) << "the key was written through the planted link";
  ASSERT_TRUE(QFile::remove(RutaClaveLocal()));

  ASSERT_TRUE(GrabaBasesTxt(l, &motivo)) << motivo.toStdString();
  EXPECT_TRUE(soloDueno(carpetaDatos)) << modo(carpetaDatos);
  EXPECT_TRUE(soloDueno(RutaClaveLocal())) << modo(RutaClaveLocal());
  EXPECT_TRUE(soloDueno(RutaBasesTxtEscritura())) << modo(RutaBasesTxtEscritura());
  EXPECT_EQ(LeeBasesTxt().value(0).Clave, QStringLiteral("s3creto"));
}

// The user check on a database of this program (CLAVE holds a salted digest) and on one written by the
// suite's other programs (no CLAVE column: the database login is the proof, the name is matched trimmed and
// without regard to case).
TEST_F(Acceso, ElUsuarioEnUnaBaseDelProgramaYEnUnaDeLaSuite) {
  ASSERT_TRUE(db->EjecutaConsultaSQL(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, CLAVE) VALUES ('Pepe', ") +
                                     DB_Dll::SQLValue(Variant(CifraClaveUsuario(QStringLiteral("buena")))) +
                                     QStringLiteral("), ('ANA', 'en claro')")));
  struct Caso {
    const char* usuario;
    const char* clave;
    bool propia;  // this program's database; else the suite's
    bool entra;
  };
  const Caso casos[] = {
      {"PEPE", "buena", true, true},     {" pepe ", "buena", true, true},    {"PEPE", "mala", true, false},
      {"PEPE", "", true, false},         {"ANA", "en claro", true, false},   {"NADIE", "buena", true, false},
      {"x' OR '1'='1", "", true, false}, {" pepe ", "", false, true},        {"ana", "cualquiera", false, true},
      {"NADIE", "", false, false},       {"x' OR '1'='1", "", false, false},
  };
  for (bool propia : {true, false}) {
    if (!propia) {
      // The suite's own table has no CLAVE column.
      ASSERT_TRUE(db->gCnn.EjecutaScriptNativo(QStringLiteral("ALTER TABLE TA_USUARIOS DROP COLUMN CLAVE;")))
          << db->gCnn.Errors().value(0).Description.toStdString();
      db->Cierra();
      ASSERT_TRUE(db->OpenServerADODB(false, 3, QString(), true, false));
    }
    for (const Caso& c : casos) {
      if (c.propia != propia) continue;
      QString nombre;
      EXPECT_EQ(VerificaUsuarioEnBase(*db, QString::fromUtf8(c.usuario), QString::fromUtf8(c.clave), &nombre), c.entra)
          << c.usuario << " / " << c.clave << (propia ? " (propia)" : " (suite)");
      if (c.entra) {
        EXPECT_EQ(nombre, QString::fromUtf8(c.usuario).trimmed().toUpper() == QLatin1String("PEPE")
                              ? QStringLiteral("Pepe")
                              : QStringLiteral("ANA"));
      }
    }
  }
}

// Three wrong users or passwords close the dialog without a connection; the caller ends the program.
TEST_F(Acceso, TresIntentosFallidosCierranElDialogo) {
  db->Cierra();
  DB_Dll destino;
  frmAcceso f(destino);
  f.Load();
  f.TxtServidor->SetText(QStringLiteral("sqlite:") + carpeta);
  f.TxtBase->SetText(QStringLiteral("EMPRESA"));
  f.TxtUsuario->SetText(QStringLiteral("NADIE"));
  for (int i = 0; i < 2; ++i) {
    op->Responde(vbOK);
    f.CmdAceptar->SetValue(true);
    EXPECT_FALSE(f.Agotado());
  }
  f.CmdAceptar->SetValue(true);
  EXPECT_TRUE(f.Agotado());
  EXPECT_FALSE(f.Aceptado());
  EXPECT_FALSE(destino.gOpenFlag);
  EXPECT_EQ(op->Cajas().size(), 2u);
  f.Unload();
}

// The dialog started on an embedded database shows it as its file, and its buttons lie whole inside the
// window under the program's fonts.
TEST_F(Acceso, ElDialogoMuestraElArchivoYCabeEnteroEnSuVentana) {
  db->Cierra();
  DB_Dll destino;
  destino.gServidor = QStringLiteral("sqlite:") + carpeta;
  destino.gDBName = QStringLiteral("EMPRESA");
  frmAcceso f(destino);
  f.Show();
  DoEvents();
  EXPECT_EQ(f.TxtServidor->Text(), QString());
  EXPECT_EQ(f.TxtBase->Text(), carpeta + QStringLiteral("/EMPRESA.db"));
  const QRect cliente = f.Ventana()->rect();
  for (Control* c : f.OrdenDeTabulacion()) {
    QWidget* w = c->WidgetFoco();
    ASSERT_NE(w, nullptr);
    const QRect r(w->mapTo(f.Ventana(), QPoint(0, 0)), w->size());
    EXPECT_TRUE(cliente.contains(r)) << c->objectName().toStdString() << " queda fuera de la ventana";
  }
  const QString png = Prueba::Captura(f, QStringLiteral("frmacceso"));
  EXPECT_FALSE(QImage(png).isNull());
  f.Unload();
}

}  // namespace
