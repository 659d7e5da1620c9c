// The interactive FTP window driven as the operator would, against a real FTP server on 127.0.0.1: the
// remembered connection (password kept only protected), the list, each command with its messages, the
// locked commands during a transfer, and pictures of the window.
#include "servidorftp.h"
#include "support/operador_test.h"
#include "support/letra_escritorio.h"
#include "support_forms/forms_test.h"
#include "transfer/frmmainftp.h"

#include "data/clavereversible.h"
#include "data/db_dll.h"
#include "platform/ini/ini.h"
#include "support/montos_test.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Works the window with simulated clicks, keys and prepared dialog answers, then checks the
// server's folder, the local one, the settings file and the boxes shown. The free helpers read the
// list and double-click the middle of a row, counting rows from 1. The Ventana fixture gives each
// test its own form, settings folder and key file, and Conecta shows the window and logs in, which
// the commands need first. A transfer runs inside the click that starts it, so whatever has to be
// seen or done during one comes from a timer that fires before that click returns.
void DobleClickItem(ListView& lv, int indice) {
  Prueba::ClickItem(lv, indice);
  const QRect r = lv.RectanguloItem(indice);
  QTest::mouseDClick(lv.Vista()->viewport(), Qt::LeftButton, Qt::NoModifier,
                     QPoint(r.left() + r.width() / 2, r.center().y()));
  QCoreApplication::processEvents();
}

QStringList Filas(ListView& lv) {
  QStringList r;
  for (int i = 1; i <= lv.ListItemsCount(); ++i) r << lv.ListItems(i).Text();
  return r;
}

// Rows count from 1, so 0 means the text is not in the list; with two equal texts the first one
// wins.
int Fila(ListView& lv, const QString& texto) {
  for (int i = 1; i <= lv.ListItemsCount(); ++i)
    if (lv.ListItems(i).Text() == texto) return i;
  return 0;
}

class Ventana : public ConServidorFtp {
protected:
  // Both the settings file and the key file are placed in base and deleted first, so a test starts
  // with nothing remembered and the user's own settings stay untouched. servidor joins host and
  // port in one text, as the window's server box takes them.
  void SetUp() override {
    ConServidorFtp::SetUp();
    QFile::remove(base + "/VODIDCliente.ini");
    QFile::remove(base + "/clave.key");
    qputenv("PERCIBOS_CONFIG_DIR", base.toUtf8());
    ConfiguracionDatosSesion().ArchivoClaveLocal = base + QStringLiteral("/clave.key");
    servidor = QStringLiteral("127.0.0.1:") + srv.Puerto_();
    op->AlFallar = [](const QString& t) { ADD_FAILURE() << "caja inesperada: " << t.toStdString(); };
  }
  // The form is unloaded while the settings folder and the key path still point into base; the
  // environment variable belongs to the whole process, so it is taken back afterwards.
  void TearDown() override {
    ConServidorFtp::TearDown();
    if (f.Cargado()) f.Unload();
    ConfiguracionDatosSesion().ArchivoClaveLocal.clear();
    qunsetenv("PERCIBOS_CONFIG_DIR");
  }
  QString Ajuste(const char* clave) {
    return Ini::Lee(RutaAjustesVODIDCliente(), QStringLiteral("Settings"), QString::fromLatin1(clave));
  }
  // Showing the window fills the boxes with remembered values, so they are set after Show. The
  // click returns once the attempt is over, and callers read the caption or the box right away.
  void Conecta(const QString& usuario = QStringLiteral("cajero"), const QString& clave = QStringLiteral("secreto")) {
    f.Show();
    f.txtServer->SetText(servidor);
    f.txtUser->SetText(usuario);
    f.txtPassword->SetText(clave);
    Prueba::Click(*f.cmdConnect);
  }
  // File dialogs and questions are recorded as boxes too, so this is a command's message only when
  // that was the last thing shown.
  QString UltimaCaja() { return op->Cajas().empty() ? QString() : op->Cajas().back().texto; }

  QString servidor;
  OperadorDePrueba op;
  frmMainFTP f;
};

TEST_F(Ventana, RecuerdaServidorYUsuarioYLaClaveSoloProtegida) {
  // Left by an earlier session.
  ASSERT_TRUE(Ini::Escribe(RutaAjustesVODIDCliente(), "Settings", "Server", servidor));
  ASSERT_TRUE(Ini::Escribe(RutaAjustesVODIDCliente(), "Settings", "User", "cajero"));
  ASSERT_TRUE(Ini::Escribe(RutaAjustesVODIDCliente(), "Settings", "Password", CodificaClaveGuardada("secreto")));
  f.Show();
  EXPECT_EQ(f.Caption(), QStringLiteral("No Conectado."));
  EXPECT_EQ(f.txtServer->Text(), servidor);
  EXPECT_EQ(f.txtUser->Text(), QStringLiteral("cajero"));
  EXPECT_EQ(f.txtPassword->Text(), QStringLiteral("secreto"));
  EXPECT_EQ(f.txtPassword->PasswordChar(), QStringLiteral("*"));
  EXPECT_TRUE(f.optPassive->Value());
  EXPECT_TRUE(f.optBin->Value());
  EXPECT_FALSE(f.pb->Visible());
  Prueba::Click(*f.cmdConnect);
  EXPECT_TRUE(f.Caption().startsWith("Conectado a " + servidor + " como cajero a la hora: "))
      << f.Caption().toStdString();

  // A new password is stored again after the next connection, never in clear.
  f.txtPassword->SetText(QStringLiteral("secreto"));
  Prueba::Click(*f.cmdConnect);
  const QString guardada = Ajuste("Password");
  EXPECT_FALSE(guardada.isEmpty());
  EXPECT_FALSE(guardada.contains(QStringLiteral("secreto")));
  EXPECT_EQ(DecodificaClaveGuardada(guardada), QStringLiteral("secreto"));
  EXPECT_FALSE(QString::fromUtf8(LeeArchivo(RutaAjustesVODIDCliente())).contains(QStringLiteral("secreto")));
  // The mask keeps the four group and other bits for reading and writing; an empty result means
  // that only the owner can have access.
  EXPECT_EQ(QFile::permissions(base + "/clave.key") &
                (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  // A stored text made with another key does not decode: the box stays empty.
  f.Unload();
  ASSERT_TRUE(QFile::remove(base + "/clave.key"));
  // Called only for the new key file it creates; the text stored earlier was made with the deleted
  // key.
  CodificaClaveGuardada("otra");  // a new key
  f.Show();
  EXPECT_EQ(f.txtPassword->Text(), QString());
}

TEST_F(Ventana, SinProteccionPosibleLaClaveNoSeGuarda) {
  // No file can be created under /proc, so no key can be made. The connection still works and the
  // server and user are stored, but the password is left out rather than written in clear.
  ConfiguracionDatosSesion().ArchivoClaveLocal = QStringLiteral("/proc/no_se_puede/clave.key");
  Conecta();
  EXPECT_TRUE(f.Caption().startsWith("Conectado a "));
  EXPECT_EQ(Ajuste("Server"), servidor);
  EXPECT_EQ(Ajuste("User"), QStringLiteral("cajero"));
  EXPECT_EQ(Ajuste("Password"), QString());
}

TEST_F(Ventana, ListaComandosYMensajes) {
  const QByteArray datos = DatosDePrueba(600000, 9);
  ASSERT_TRUE(EscribeArchivo(raiz + "/datos.bin", datos));
  ASSERT_TRUE(QDir().mkpath(raiz + "/carpeta"));
  ASSERT_TRUE(EscribeArchivo(raiz + "/carpeta/interno.txt", "i"));
  op->AceptaAvisos();
  Conecta();
  EXPECT_EQ(f.TxtDir->Text(), QStringLiteral("/"));
  ASSERT_EQ(Filas(*f.lv), (QStringList{"..", "carpeta", "datos.bin"}));
  ListItem& dir = f.lv->ListItems(2);
  EXPECT_EQ(dir.SubItems(1), QStringLiteral("< DIRECTORIO >"));
  EXPECT_EQ(dir.SubItems(2), QString());
  EXPECT_EQ(dir.SmallIcon, QStringLiteral("dir"));
  ListItem& arch = f.lv->ListItems(3);
  EXPECT_EQ(arch.SubItems(1), QStringLiteral("600000"));
  EXPECT_FALSE(arch.SubItems(2).isEmpty());
  EXPECT_EQ(arch.SubItems(3), QStringLiteral(" -  -  -  -  N  -  -  -  - "));
  EXPECT_EQ(arch.SmallIcon, QStringLiteral("file"));
  EXPECT_FALSE(QImage(Prueba::Captura(f, QStringLiteral("frmmainftp"))).isNull());

  // Into a folder and back with double clicks; the list always starts with "..".
  DobleClickItem(*f.lv, 2);
  EXPECT_EQ(f.TxtDir->Text(), QStringLiteral("/carpeta"));
  EXPECT_EQ(Filas(*f.lv), (QStringList{"..", "interno.txt"}));
  DobleClickItem(*f.lv, 1);
  EXPECT_EQ(f.TxtDir->Text(), QStringLiteral("/"));
  // Enter in the folder box.
  f.TxtDir->SetText(QStringLiteral("/carpeta"));
  // Enter goes to the control with the focus, which stays in the folder box for the next two
  // presses.
  f.TxtDir->SetFocus();
  Prueba::Pulsa(f, vbKeyReturn);
  EXPECT_EQ(Filas(*f.lv), (QStringList{"..", "interno.txt"}));
  f.TxtDir->SetText(QStringLiteral("/no_existe"));
  Prueba::Pulsa(f, vbKeyReturn);  // a failed change shows nothing
  EXPECT_TRUE(op->Cajas().empty());
  f.TxtDir->SetText(QStringLiteral("/"));
  Prueba::Pulsa(f, vbKeyReturn);

  // Download by double click on a file row, through the save dialog; the commands wait meanwhile.
  bool bloqueado = false, barraVisible = false;
  // The download runs inside the double click, which returns after it ends, so the locked buttons
  // can only be seen from a timer that fires meanwhile. Each flag stays true once its state has
  // been met.
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (f.mFTP() && f.mFTP()->EnTransferencia()) {
      // Upload and the list are locked, but Disconnect stays available, as it is the way to stop a
      // transfer.
      bloqueado = bloqueado || (!f.cmdUpload->Enabled() && !f.lv->Enabled() && f.cmdDisconnect->Enabled());
      barraVisible = barraVisible || (f.pb->Visible() && f.pb->Max() == 600000);
    }
  });
  vigia.start(0);
  // The answer to the dialog is queued before the double click, which does not return until the
  // transfer is over.
  op->EligeArchivo(local + "bajado.bin");
  DobleClickItem(*f.lv, 3);
  vigia.stop();
  EXPECT_EQ(LeeArchivo(local + "bajado.bin"), datos);
  // The seconds as the desktop writes a number: its own decimal separator.
  const QString decimal = QRegularExpression::escape(QString(Prueba::DecimalDelPuesto()));
  EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^Bajada completada en \d+%1\d\d Segundos\.$)").arg(decimal))
                  .match(UltimaCaja())
                  .hasMatch())
      << UltimaCaja().toStdString();
  EXPECT_TRUE(bloqueado);
  EXPECT_TRUE(barraVisible);
  EXPECT_FALSE(f.pb->Visible());
  EXPECT_TRUE(f.cmdUpload->Enabled());

  // Upload through the open dialog, under the chosen file's own name.
  ASSERT_TRUE(EscribeArchivo(local + "subido.bin", DatosDePrueba(3000, 8)));
  op->EligeArchivo(local + "subido.bin");
  Prueba::Click(*f.cmdUpload);
  EXPECT_EQ(LeeArchivo(raiz + "/subido.bin"), DatosDePrueba(3000, 8));
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral(R"(^Subida de archivos completa en \d+%1\d\d segundos\.$)").arg(decimal))
          .match(UltimaCaja())
          .hasMatch());
  EXPECT_NE(Fila(*f.lv, "subido.bin"), 0);
  // A cancelled dialog transfers nothing and still refreshes.
  const size_t cajas = op->Cajas().size();
  op->EligeArchivo(QString());
  Prueba::Click(*f.cmdUpload);
  EXPECT_EQ(op->Cajas().size(), cajas + 1);  // only the dialog itself

  // Rename, with a blank name doing nothing.
  Prueba::ClickItem(*f.lv, Fila(*f.lv, "subido.bin"));
  op->Escribe(QStringLiteral("   "));
  Prueba::Click(*f.cmdRename);
  EXPECT_TRUE(QFile::exists(raiz + "/subido.bin"));
  op->Escribe(QStringLiteral("renombrado.bin"));
  Prueba::Click(*f.cmdRename);
  EXPECT_EQ(UltimaCaja(), QStringLiteral("Se ha renombrado al archivo correctamente"));
  EXPECT_TRUE(QFile::exists(raiz + "/renombrado.bin"));
  EXPECT_NE(Fila(*f.lv, "renombrado.bin"), 0);

  // A new folder, with a blank name doing nothing.
  op->Escribe(QStringLiteral(" "));
  Prueba::Click(*f.cmdCreateDir);
  op->Escribe(QStringLiteral("nueva"));
  Prueba::Click(*f.cmdCreateDir);
  EXPECT_EQ(UltimaCaja(), QStringLiteral("El Directorio nueva fue creado correctamente"));
  // 0x70 keeps the icon bits of the box's style and drops the button set.
  EXPECT_EQ(op->Cajas().back().botones & 0x70, vbInformation);
  EXPECT_TRUE(QFileInfo(raiz + "/nueva").isDir());

  // Delete asks first; No keeps the file, Yes removes it; a folder goes the same way.
  Prueba::ClickItem(*f.lv, Fila(*f.lv, "renombrado.bin"));
  op->Responde(vbNo);
  Prueba::Click(*f.cmdDelete);
  EXPECT_EQ(op->Cajas().back().texto, QStringLiteral("Esta usted seguro que desea eliminar renombrado.bin?"));
  EXPECT_EQ(op->Cajas().back().titulo, QStringLiteral("Delete?"));
  EXPECT_EQ(op->Cajas().back().botones, vbQuestion | vbYesNo);
  EXPECT_TRUE(QFile::exists(raiz + "/renombrado.bin"));
  op->Responde(vbYes);
  Prueba::Click(*f.cmdDelete);
  EXPECT_EQ(UltimaCaja(), QStringLiteral("El Archivo renombrado.bin fue eliminado correctamente."));
  EXPECT_FALSE(QFile::exists(raiz + "/renombrado.bin"));
  Prueba::ClickItem(*f.lv, Fila(*f.lv, "nueva"));
  op->Responde(vbYes);
  Prueba::Click(*f.cmdDelete);
  EXPECT_EQ(UltimaCaja(), QStringLiteral("El directorio nueva fue eliminado correctamente"));
  EXPECT_FALSE(QFileInfo::exists(raiz + "/nueva"));

  // On ".." delete, rename and download do nothing at all.
  op->Limpia();
  // Row 1 is the way up, not a file. With the boxes cleared just before, an empty record shows
  // that the three clicks did not even ask anything.
  Prueba::ClickItem(*f.lv, 1);
  Prueba::Click(*f.cmdDelete);
  Prueba::Click(*f.cmdRename);
  Prueba::Click(*f.cmdDownload);
  EXPECT_TRUE(op->Cajas().empty());

  // Disconnected: an empty list; a refresh then shows only ".." and an empty folder box.
  Prueba::Click(*f.cmdDisconnect);
  // After a disconnect the caption has no final point; the one shown at the start and after a
  // failed connection has it.
  EXPECT_EQ(f.Caption(), QStringLiteral("No Conectado"));
  EXPECT_EQ(f.lv->ListItemsCount(), 0);
  Prueba::Click(*f.cmdRefresh);
  EXPECT_EQ(Filas(*f.lv), QStringList{".."});
  EXPECT_EQ(f.TxtDir->Text(), QString());
  EXPECT_TRUE(op->Cajas().empty());
}

TEST_F(Ventana, LosFallosDicenPorQue) {
  op->AceptaAvisos();
  ASSERT_TRUE(EscribeArchivo(local + "x.bin", "x"));
  Conecta(QStringLiteral("cajero"), QStringLiteral("mala"));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("No se pudo conectar\nInternetConnect error code: 12014 Message: El "
                                                 "servidor rechazó el usuario o la contraseña. (530 Authentication "
                                                 "failed.)"));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso al Operador"));
  EXPECT_EQ(op->Cajas()[0].botones, vbCritical);
  EXPECT_EQ(f.Caption(), QStringLiteral("No Conectado."));
  EXPECT_EQ(Ajuste("Server"), QString());  // nothing remembered from a failed connection

  // This account may log in but not write, so the connection succeeds and each change is refused.
  // The box then holds the server's reply alone.
  Conecta(QStringLiteral("lector"), QStringLiteral("lectura"));
  EXPECT_TRUE(f.Caption().startsWith(QStringLiteral("Conectado a ")));
  op->EligeArchivo(local + "x.bin");
  Prueba::Click(*f.cmdUpload);
  EXPECT_EQ(UltimaCaja(), QStringLiteral("550 Not enough privileges."));
  op->Escribe(QStringLiteral("nueva"));
  Prueba::Click(*f.cmdCreateDir);
  EXPECT_EQ(UltimaCaja(), QStringLiteral("550 Not enough privileges."));
  EXPECT_FALSE(QFile::exists(raiz + "/x.bin"));
  Prueba::Captura(f, QStringLiteral("frmmainftp_solo_lectura"));
}

TEST_F(Ventana, UnaTransferenciaEnCursoSeDetieneAlCerrarOAlDesconectar) {
  const QByteArray datos = DatosDePrueba(3 * 1024 * 1024);
  ASSERT_TRUE(EscribeArchivo(local + "grande.bin", datos));
  ASSERT_TRUE(EscribeArchivo(raiz + "/remoto.bin", datos));
  op->AceptaAvisos();
  // durante runs in the middle of the transfer, from the timer; despues runs when the click that
  // started it has returned. Between them the last box is compared with mensaje.
  struct Caso {
    const char* que;
    bool subida;
    std::function<void()> durante, despues;
    QString mensaje;
  };
  const Caso casos[] = {
      {"cerrar la ventana durante una subida", true,
       [&] {
         // Closing only asks the transfer to stop. The window has to stay loaded until the
         // upload's call returns, because that call still uses it and its connection; it is
         // unloaded after that.
         Prueba::CierraVentana(f);
         EXPECT_TRUE(f.Cargado());  // not while the transfer holds the connection
       },
       [&] {
         EXPECT_FALSE(f.Cargado());
         EXPECT_FALSE(QFile::exists(raiz + "/grande.bin"));  // no remote file cut short
       },
       QStringLiteral("InternetWriteFile error code: 12017 Message: La transferencia fue cancelada.")},
      {"desconectar durante una bajada", false,
       [&] {
         EXPECT_TRUE(f.cmdDisconnect->Enabled());
         Prueba::Click(*f.cmdDisconnect);
       },
       [&] {
         EXPECT_FALSE(QFile::exists(local + "bajado.bin"));  // nothing half-written
         EXPECT_EQ(f.Caption(), QStringLiteral("No Conectado"));
         EXPECT_EQ(f.lv->ListItemsCount(), 0);
         EXPECT_TRUE(f.cmdConnect->Enabled());
       },
       QStringLiteral("InternetReadFile error code: 12017 Message: La transferencia fue cancelada.")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Conecta();
    bool pedido = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      // mFTP() is tested first, as there may be no connection. pedido is set before durante, which
      // can turn the event loop and bring the timer back here; a second request would otherwise be
      // made.
      if (!pedido && f.mFTP() && f.mFTP()->EnTransferencia()) {
        pedido = true;
        c.durante();
      }
    });
    vigia.start(0);
    if (c.subida) {
      op->EligeArchivo(local + "grande.bin");
      Prueba::Click(*f.cmdUpload);
    } else {
      // A download takes the selected row, an upload the file chosen in the dialog, so only this
      // branch selects first.
      Prueba::ClickItem(*f.lv, Fila(*f.lv, "remoto.bin"));
      op->EligeArchivo(local + "bajado.bin");
      Prueba::Click(*f.cmdDownload);
    }
    vigia.stop();
    EXPECT_TRUE(pedido);
    EXPECT_EQ(UltimaCaja(), c.mensaje);
    c.despues();
  }
}

// The window connected and listing a folder at the desktop's font (the program's default size and a large one), at its
// designed size and filling the screen: its captions, boxes, buttons and the list's headings whole.
class VentanaALaLetra : public Ventana, public ::testing::WithParamInterface<const char*> {};

TEST_P(VentanaALaLetra, SeLeeEntera) {
  const QString letra = QString::fromLatin1(GetParam());
  // The desktop font is set before Conecta shows the window, so the form is laid out with it.
  ASSERT_TRUE(Prueba::LetraDelEscritorio(letra, DBPrincipal().gDBName));
  ASSERT_TRUE(EscribeArchivo(raiz + "/Recibo_0001-00001234.pdf", "%PDF"));
  op->AceptaAvisos();
  Conecta();
  ASSERT_EQ(Filas(*f.lv), (QStringList{"..", "Recibo_0001-00001234.pdf"}));
  EXPECT_EQ(f.cmdConnect->Font().Size, letra.toDouble());
  // The helper returns a list of what does not fit, so an empty one means that the texts can be
  // read whole.
  EXPECT_EQ(Prueba::NoCabeEnSusTamanos(f), QStringList());
  EXPECT_FALSE(QImage(Prueba::Captura(f, QStringLiteral("frmmainftp_letra_") + letra)).isNull());
}

INSTANTIATE_TEST_SUITE_P(Letras, VentanaALaLetra, ::testing::Values("9", "11"));

}  // namespace
