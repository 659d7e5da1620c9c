// The command runner: how a command text is read, and each of its modes run for real against an FTP
// server on 127.0.0.1, with the transfer notice, the one retry, the fallback host and the error box.
#include "servidorftp.h"
#include "support/operador_test.h"
#include "support_forms/forms_test.h"
#include "transfer/frmmainftp.h"
#include "transfer/frmnotificacionrecepcioon.h"
#include "transfer/swftpc.h"

#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "platform/err/err.h"
#include "session/cfg.h"

#include <QDir>
#include <QFile>
#include <QEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Feeds command texts to the FTP runner and judges it by what it leaves behind: files on the
// server and in the local folder, the flag it hands back, the error log and the boxes shown. Two
// table tests take the reading of the text and the building of local paths by themselves; the rest
// use the Comando fixture, where Texto builds a command and Corre runs it to its end. While Corre
// is busy, a timer and a paint filter call Observa, which gathers the notice's lines in avisos.
// That list and the recorded boxes grow over the runs of one test until cleared.
TEST(LecturaDelComando, ParesExactosSinConfundirClavesNiValores) {
  // PROXYPASS stands ahead of proxy, so a search for the start of a key would give Proxy the text
  // local. The lower-case proxy shows that the case of a key does not matter, and pw=2 that a
  // similar key leaves Password alone.
  const ComandoFTP c = LeeComandoFTP(QStringLiteral(
      "DOWNLOAD=NO;PUERTO=2121;SERVER=ftp.ejemplo.com;USUARIO=u1;PASSWORD=xSERVER=otro;pw=2;ARCHIVO=ComandosI.txt;"
      "DIRWEB=Clientes/7/;DIRDESTINO=C:\\prog\\;PROXYPASS=local;proxy=px:8080;"));
  EXPECT_EQ(c.Download, "NO");
  EXPECT_EQ(c.Puerto, "2121");
  EXPECT_EQ(c.Server, "ftp.ejemplo.com");  // not the text inside the password
  EXPECT_EQ(c.Usuario, "u1");
  EXPECT_EQ(c.Password, "xSERVER=otro");
  EXPECT_EQ(c.Archivo, "ComandosI.txt");
  EXPECT_EQ(c.DirWeb, "Clientes/7/");
  EXPECT_EQ(c.DirDestino, "C:\\prog\\");
  EXPECT_EQ(c.Proxy, "px:8080");  // not read from the PROXYPASS pair
  EXPECT_EQ(c.ProxyPass, "local");

  // error is the number raised, 0 for a text that reads without one. An unfinished pair is an
  // error rather than a value cut short, while an empty text and blanks around a key or after the
  // last ; are accepted.
  struct Caso {
    const char* texto;
    long error;
  } casos[] = {
      {"SERVER=a;DOWNLOAD=si;", 0},
      {"", 0},
      {"SERVER=a;DOWNLOAD=SI", ErrLlamadaNoValida},  // the last pair without its ";"
      {"SERVER;DOWNLOAD=SI;", ErrLlamadaNoValida},   // a key followed by ";"
      {"  SERVER = a ; ", 0},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.texto);
    EXPECT_EQ(Prueba::NumeroDeError([&] { LeeComandoFTP(QString::fromLatin1(k.texto)); }), k.error);
  }
  EXPECT_EQ(LeeComandoFTP(QStringLiteral("SERVER=a;SERVER=b;")).Server, "a");  // the first pair counts
  EXPECT_EQ(LeeComandoFTP(QStringLiteral("  SERVER = a ; ")).Server, " a ");   // values as they stand
}

// A refused name comes back as an empty path, so a caller has to test for that before it opens
// anything. Both kinds of slash and the drive colon are refused, and so are the bare names . and
// .. ; leading dots alone are no reason, as ..x.txt shows. Outer blanks are cut before the name is
// joined to the folder.
TEST(LecturaDelComando, NombresQueNoSalenDeLaCarpetaElegida) {
  struct Caso {
    const char* nombre;
    const char* ruta;
  } casos[] = {
      {"factura.pdf", "/d/factura.pdf"},
      {" con blancos.pdf ", "/d/con blancos.pdf"},
      {"../fuera.txt", ""},
      {"..", ""},
      {".", ""},
      {"/etc/passwd", ""},
      {"sub/x.txt", ""},
      {"..\\fuera.txt", ""},
      {"C:fuera.txt", ""},
      {"", ""},
      {"..x.txt", "/d/..x.txt"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(RutaLocalSegura(QStringLiteral("/d/"), QString::fromLatin1(c.nombre)), QString::fromLatin1(c.ruta));
  }
}

class Comando : public ConServidorFtp {
protected:
  // programa is built on base, so the parent's SetUp goes first. The folder is emptied so that no
  // ComandosI.txt from an earlier test is found; the missing-file test relies on that.
  void SetUp() override {
    ConServidorFtp::SetUp();
    programa = base + QStringLiteral("/programa/");
    QDir(programa).removeRecursively();
    QDir().mkpath(programa);
    QFile::remove(RutaQzErr());
    op->AlFallar = [](const QString& t) { ADD_FAILURE() << "caja inesperada: " << t.toStdString(); };
    // What the notice says while the job runs, one line per change: read at every turn of the event
    // loop and at every repaint of its labels.
    vigia.setInterval(0);
    QObject::connect(&vigia, &QTimer::timeout, [this] { Observa(true); });
    vigia.start();
  }
  // The two databases are reached through functions shared with the rest of the program, so a base
  // opened by AbreBase would stay open for the next test, with its settings. RefrescaCfg follows
  // the close, as it follows the opening there.
  void TearDown() override {
    ConServidorFtp::TearDown();
    vigia.stop();
    DBPrincipal().Cierra();
    DBEstadistica().Cierra();
    RefrescaCfg();
  }
  // For the tests that depend on stored settings. Both database objects open the same new file:
  // the folder in gServidor and the name prueba lead to base/prueba.db. It returns void because
  // ASSERT_TRUE can leave only such a function.
  void AbreBase() {
    QString msg;
    QFile::remove(base + QStringLiteral("/prueba.db"));
    ASSERT_TRUE(CreaBaseEmbebida(base + QStringLiteral("/prueba.db"), false, &msg)) << msg.toStdString();
    for (DB_Dll* db : {&DBPrincipal(), &DBEstadistica()}) {
      db->gServidor = QStringLiteral("sqlite:") + base;
      db->gDBName = QStringLiteral("prueba");
      db->gProveedor.clear();
      ASSERT_TRUE(db->OpenServerADODB(false, 3, QString(), false, false));
    }
    RefrescaCfg();
  }
  QString Texto(const QString& modo, const QString& archivo, const QString& dirweb = QStringLiteral("Clientes/"),
                const QString& servidor = QStringLiteral("127.0.0.1"),
                const QString& clave = QStringLiteral("secreto")) {
    return QStringLiteral(
               "DOWNLOAD=%1;PUERTO=%2;SERVER=%3;USUARIO=cajero;PASSWORD=%4;ARCHIVO=%5;DIRWEB=%6;DIRDESTINO=%7;")
        .arg(modo, srv.Puerto_(), servidor, clave, archivo, dirweb, local);
  }
  // The flag is no sign of success by itself. It comes back false when at least one line of a
  // command list went up and true when every line failed, but also true for one-file and
  // whole-folder jobs that worked, so those tests look at the files.
  bool Corre(const QString& texto) {
    bool nada = false;
    QString ruta = programa;
    EjecutaComandoFTP(texto, nada, ruta);
    return nada;
  }
  // Writes down what the notice says now. An empty slot or an unloaded notice is passed over, so
  // watching does not bring the notice up by itself.
  void Observa(bool desdeElBucle) {
    auto& t = RanuraInstancia(typeid(FrmNotificacionRecepcioon));
    if (!t || !t->Cargado()) return;
    auto& n = static_cast<FrmNotificacionRecepcioon&>(*t);
    // The property marks labels that already have the filter. A notice loaded again with new
    // widgets has no mark on them, so they get the filter in their turn.
    for (QWidget* w : {n.LblTitulo->Widget(), n.LblInfo->Widget()})
      if (w && !w->property("observada").toBool()) {
        w->setProperty("observada", true);
        w->installEventFilter(&filtro);
      }
    const QString linea = n.Caption() + " | " + n.LblTitulo->Caption() + " | " + n.LblInfo->Caption();
    if (avisos.isEmpty() || avisos.constLast() != linea) avisos << linea;
    if (n.Visible()) visible = true;
    // alMostrar runs once. It is moved out and cleared before the call because the callback may
    // turn the event loop, which brings the timer back here and would start it again. Paint calls
    // are kept out, since a picture or a nested job does not belong inside a repaint.
    if (desdeElBucle && alMostrar && n.Visible()) {
      auto f = std::move(alMostrar);
      alMostrar = nullptr;
      f(n);
    }
  }
  // Catches captions that are repainted and replaced between two turns of the event loop, which
  // the timer alone would miss. It is built before op and vigia exist, so its constructor only
  // keeps the pointer.
  struct Filtro : QObject {
    Comando* c;
    explicit Filtro(Comando* c) : c(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) c->Observa(false);
      return false;
    }
  } filtro{this};
  bool NotificacionCargada() {
    auto& t = RanuraInstancia(typeid(FrmNotificacionRecepcioon));
    return t && t->Cargado();
  }

  QString programa;
  OperadorDePrueba op;
  QTimer vigia;
  // Each entry joins the notice's caption, title and info with bars; the tests look for whole
  // entries, not parts of them.
  QStringList avisos;
  bool visible = false;
  std::function<void(FrmNotificacionRecepcioon&)> alMostrar;
};

TEST_F(Comando, ArchivoDeComandosSubeCadaLineaAlArbolRemotoConElAviso) {
  const QByteArray a = DatosDePrueba(300000, 1), b = DatosDePrueba(1000, 2);
  ASSERT_TRUE(EscribeArchivo(local + "a.pdf", a));
  ASSERT_TRUE(EscribeArchivo(local + "b.pdf", b));
  // The blank second line uploads nothing but still counts, which is why b.pdf is announced as 3
  // of 3.
  ASSERT_TRUE(EscribeArchivo(programa + "ComandosI.txt", "a.pdf\r\n\r\nb.pdf\r\n"));
  QString captura;
  alMostrar = [&](FrmNotificacionRecepcioon& n) {
    EXPECT_NE(FormularioActivo(), &n);  // shown without taking the focus
    captura = Prueba::Captura(n, QStringLiteral("aviso_transferencia"));
  };
  // No leading slash, the port given, the command file named in another case.
  EXPECT_FALSE(Corre(Texto("NO", "comandosi.TXT", "Clientes/000123/202612/")));
  EXPECT_EQ(LeeArchivo(raiz + "/Clientes/000123/202612/a.pdf"), a);
  EXPECT_EQ(LeeArchivo(raiz + "/Clientes/000123/202612/b.pdf"), b);
  EXPECT_TRUE(visible);
  EXPECT_TRUE(avisos.contains("||FTP Subiendo|| | Subiendo 1 de 3 | Subiendo a.pdf"))
      << avisos.join('\n').toStdString();
  EXPECT_TRUE(avisos.contains("||FTP Subiendo|| | Subiendo 3 de 3 | Subiendo b.pdf"))
      << avisos.join('\n').toStdString();
  EXPECT_FALSE(NotificacionCargada());  // taken away at the end
  EXPECT_FALSE(captura.isEmpty());
}

TEST_F(Comando, UnReintentoPorLineaYNadaSubidoSoloSiTodoFallo) {
  ASSERT_TRUE(EscribeArchivo(local + "b.pdf", "b"));
  // Three kinds of line: a file missing from local, a name that would climb out of the remote
  // folder, and one that works. One upload is enough for the flag to come back false.
  ASSERT_TRUE(EscribeArchivo(programa + "ComandosI.txt", "falta.pdf\n../b.pdf\nb.pdf\n"));
  EXPECT_FALSE(Corre(Texto("NO", "ComandosI.txt")));
  EXPECT_TRUE(QFile::exists(raiz + "/Clientes/b.pdf"));
  EXPECT_FALSE(QFile::exists(raiz + "/b.pdf"));  // the "../" line went nowhere
  EXPECT_TRUE(avisos.contains("||FTP Subiendo|| | Subiendo 1 de 3 | ** FALLO  falta.pdf"));
  EXPECT_TRUE(avisos.contains("||FTP Subiendo|| | Subiendo 1 de 3 | ** REINTENTANDO  falta.pdf"));
  EXPECT_FALSE(avisos.contains("||FTP Subiendo|| | Subiendo 1 de 3 | ** OK  falta.pdf"));

  avisos.clear();
  ASSERT_TRUE(EscribeArchivo(programa + "ComandosI.txt", "falta.pdf\notra.pdf\n"));
  EXPECT_TRUE(Corre(Texto("NO", "ComandosI.txt")));

  // A list in the old byte-per-character code page names the same file.
  ASSERT_TRUE(EscribeArchivo(local + QStringLiteral("recibo_año.pdf"), "r"));
  // The byte F1 followed by o is not valid UTF-8; read as one byte per character it is ñ, and the
  // name matches the file written above.
  ASSERT_TRUE(EscribeArchivo(programa + "ComandosI.txt", "recibo_a\xF1o.pdf\r\n"));
  EXPECT_FALSE(Corre(Texto("NO", "ComandosI.txt")));
  EXPECT_TRUE(QFile::exists(raiz + QStringLiteral("/Clientes/recibo_año.pdf")));
}

// The server dies half-way through the command file's upload: nothing is under the file's name for a link to
// find (the send form checks the link before it gives it), and the job says nothing went up.
TEST_F(Comando, UnServidorQueMuereALaMitadNoDejaElArchivoCortadoBajoSuNombre) {
  ASSERT_TRUE(EscribeArchivo(local + "grande.pdf", DatosDePrueba(1024 * 1024, 9)));
  ASSERT_TRUE(EscribeArchivo(programa + "ComandosI.txt", "grande.pdf\r\n"));
  ServidorFtp cortado;
  cortado.CortaTras(200000, QStringLiteral("muere"));
  ASSERT_TRUE(cortado.Inicia(raiz));
  const QString texto = QStringLiteral(
                            "DOWNLOAD=NO;PUERTO=%1;SERVER=127.0.0.1;USUARIO=cajero;PASSWORD=secreto;"
                            "ARCHIVO=ComandosI.txt;DIRWEB=Clientes/;DIRDESTINO=%2;")
                            .arg(cortado.Puerto_(), local);
  EXPECT_TRUE(Corre(texto));
  EXPECT_FALSE(QFile::exists(raiz + "/Clientes/grande.pdf"));
  EXPECT_TRUE(avisos.contains("||FTP Subiendo|| | Subiendo 1 de 1 | ** FALLO  grande.pdf"))
      << avisos.join('\n').toStdString();
}

TEST_F(Comando, ModosDeUnArchivoYDeTodaLaCarpeta) {
  ASSERT_TRUE(EscribeArchivo(local + "sube.bin", DatosDePrueba(5000, 4)));
  EXPECT_TRUE(Corre(Texto("NO", "sube.bin", "/")));
  EXPECT_EQ(LeeArchivo(raiz + "/sube.bin"), DatosDePrueba(5000, 4));
  EXPECT_TRUE(avisos.contains("||FTP Subiendo|| | Subiendo Información | Subiendo sube.bin"));

  ASSERT_TRUE(EscribeArchivo(raiz + "/baja.bin", DatosDePrueba(7000, 5)));
  avisos.clear();
  EXPECT_TRUE(Corre(Texto("si", "baja.bin", "")));  // lower case, and an empty remote folder is "/"
  EXPECT_EQ(LeeArchivo(local + "baja.bin"), DatosDePrueba(7000, 5));
  EXPECT_TRUE(avisos.contains("||FTP Descargando|| | Descargando Información | Descargando baja.bin"));

  EXPECT_TRUE(Corre(Texto("BORRAR", "baja.bin", "/")));
  EXPECT_FALSE(QFile::exists(raiz + "/baja.bin"));

  // Everything of the remote folder comes down, except folders and names that would leave the local one.
  ASSERT_TRUE(EscribeArchivo(raiz + "/todo/uno.txt", "1"));
  ASSERT_TRUE(EscribeArchivo(raiz + "/todo/dos.txt", "22"));
  ASSERT_TRUE(EscribeArchivo(raiz + "/todo/..\\fuera.txt", "x"));
  ASSERT_TRUE(QDir().mkpath(raiz + "/todo/sub"));
  EXPECT_TRUE(Corre(Texto("SI", "TODOS", "todo")));
  EXPECT_EQ(LeeArchivo(local + "uno.txt"), "1");
  EXPECT_EQ(LeeArchivo(local + "dos.txt"), "22");
  // Both readings are checked: the backslash taken as a separator, which would land in base, and
  // the name taken as it stands.
  EXPECT_FALSE(QFile::exists(base + "/fuera.txt"));
  EXPECT_FALSE(QFile::exists(local + "..\\fuera.txt"));
  EXPECT_TRUE(QString::fromUtf8(LeeArchivo(RutaQzErr())).contains("Nombre remoto rechazado"));

  // "TODOS" with any other DOWNLOAD uploads every file of the local folder.
  avisos.clear();
  EXPECT_TRUE(Corre(Texto("BORRAR", "todos", "arriba")));
  for (const char* n : {"sube.bin", "baja.bin", "uno.txt", "dos.txt"})
    EXPECT_TRUE(QFile::exists(raiz + "/arriba/" + n)) << n;
  EXPECT_TRUE(avisos.contains("||FTP Subiendo|| | Subiendo Información | Subiendo uno.txt"));
  EXPECT_FALSE(NotificacionCargada());
}

TEST_F(Comando, ElServidorAlternativoSoloSiEstaConfigurado) {
  ASSERT_TRUE(EscribeArchivo(local + "f.pdf", "f"));
  AbreBase();
  // 127.0.0.2 answers nothing on the test server's port.
  EXPECT_TRUE(Corre(Texto("NO", "f.pdf", "/", "127.0.0.2")));
  EXPECT_FALSE(QFile::exists(raiz + "/f.pdf"));
  EXPECT_FALSE(NotificacionCargada());

  ASSERT_TRUE(GrabaDfg(QStringLiteral("FTP_SERVIDOR_ALTERNATIVO"), QStringLiteral("127.0.0.1")));
  EXPECT_TRUE(Corre(Texto("NO", "f.pdf", "/", "127.0.0.2")));
  EXPECT_TRUE(QFile::exists(raiz + "/f.pdf"));
  const QString registro = QString::fromUtf8(LeeArchivo(RutaQzErr()));
  EXPECT_TRUE(registro.contains("se usa el servidor alternativo 127.0.0.1")) << registro.toStdString();
  EXPECT_FALSE(registro.contains("secreto"));
}

TEST_F(Comando, FtpsCuandoLosAjustesLoPiden) {
  QString certificado, confianza;
  ASSERT_TRUE(CreaCertificado(base, certificado, confianza));
  ServidorFtp seguro;
  const QString raizSegura = base + QStringLiteral("/srv_seguro");
  QDir(raizSegura).removeRecursively();
  ASSERT_TRUE(seguro.Inicia(raizSegura, certificado));
  ASSERT_TRUE(EscribeArchivo(local + "f.pdf", "f"));
  AbreBase();
  const QString texto = QStringLiteral("DOWNLOAD=NO;PUERTO=") + seguro.Puerto_() +
                        QStringLiteral(
                            ";SERVER=127.0.0.1;USUARIO=cajero;PASSWORD=secreto;ARCHIVO=f.pdf;DIRWEB=/;"
                            "DIRDESTINO=") +
                        local + QLatin1Char(';');
  Corre(texto);  // plain FTP: the server that requires TLS refuses it
  EXPECT_FALSE(QFile::exists(raizSegura + "/f.pdf"));
  ASSERT_TRUE(GrabaDfg(QStringLiteral("FTP_SSL"), QStringLiteral("SI")));
  ASSERT_TRUE(GrabaDfg(QStringLiteral("FTP_SSL_CA"), confianza));
  Corre(texto);
  EXPECT_EQ(LeeArchivo(raizSegura + "/f.pdf"), "f");
}

TEST_F(Comando, FallosQueNoDetienenNiMuestranNada) {
  ASSERT_TRUE(EscribeArchivo(local + "f.pdf", "f"));
  // A refused login returns the same true as an upload that worked; the missing file is what tells
  // them apart.
  EXPECT_TRUE(Corre(Texto("NO", "f.pdf", "/", "127.0.0.1", "mala")));  // a refused login
  EXPECT_FALSE(QFile::exists(raiz + "/f.pdf"));
  EXPECT_TRUE(op->Cajas().empty());
  EXPECT_FALSE(NotificacionCargada());
}

TEST_F(Comando, UnComandoMalEscritoMuestraLaCajaDeError) {
  // Retry runs the command again, which fails the same way, and Abort ends it: hence two boxes.
  op->Responde(vbRetry).Responde(vbAbort);
  EXPECT_TRUE(Corre(QStringLiteral("DOWNLOAD=NO;SERVER=127.0.0.1")));
  ASSERT_EQ(op->Cajas().size(), 2u);
  EXPECT_EQ(op->Cajas()[0].titulo, "Atencion");
  // The low three bits hold the button set; masking with 7 leaves out the icon bits.
  EXPECT_EQ(op->Cajas()[0].botones & 7, vbAbortRetryIgnore);
  EXPECT_EQ(op->Cajas()[0].texto,
            "Error Falta el \";\" al final del valor de SERVER\nArchivo:\nDest: \nimagen: \nDirWeb ");
  // A command file that is not there: the box names it.
  op->Limpia();
  // SetUp emptied programa, so the list named here does not exist. Ignore gives up after the one
  // box.
  op->Responde(vbIgnore);
  EXPECT_TRUE(Corre(Texto("NO", "ComandosI.txt")));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_TRUE(op->Cajas()[0].texto.startsWith("Error No se encontró el archivo " + programa +
                                              "ComandosI.txt\nArchivo:" + programa + "ComandosI.txt\nDest: " + local))
      << op->Cajas()[0].texto.toStdString();
}

TEST_F(Comando, SinTextoAbreLaVentanaYUnTrabajoLaCierra) {
  bool nada = false;
  QString ruta;
  EjecutaComandoFTP(QStringLiteral("   "), nada, ruta);
  EXPECT_TRUE(nada);
  EXPECT_EQ(ruta, CarpetaPrograma());
  EXPECT_TRUE(Instancia<frmMainFTP>().Visible());
  ASSERT_TRUE(EscribeArchivo(local + "f.pdf", "f"));
  Corre(Texto("NO", "f.pdf", "/"));
  EXPECT_FALSE(Instancia<frmMainFTP>().Cargado());
}

TEST_F(Comando, UnSegundoTrabajoNoEntraMientrasCorreElPrimero) {
  ASSERT_TRUE(EscribeArchivo(local + "g.bin", DatosDePrueba(100000)));
  ASSERT_TRUE(EscribeArchivo(local + "h.bin", "h"));
  op->AceptaAvisos();
  bool segundo = true;
  // Runs inside the event loop of the first job, while g.bin is still under way, so the second
  // call is nested in the first.
  alMostrar = [&](FrmNotificacionRecepcioon&) { segundo = Corre(Texto("NO", "h.bin", "/")); };
  Corre(Texto("NO", "g.bin", "/"));
  EXPECT_TRUE(QFile::exists(raiz + "/g.bin"));
  EXPECT_FALSE(QFile::exists(raiz + "/h.bin"));
  EXPECT_TRUE(segundo);
  EXPECT_EQ(op->Textos(), QStringList{"Ya hay una transferencia FTP en curso; espere a que termine."});
}

}  // namespace
