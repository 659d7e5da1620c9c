// The FTP client against a real FTP server on 127.0.0.1: block transfers byte for byte with their progress
// events, listing, folder tree, rename and delete, the error texts of the failures, the modes, FTPS, and
// the guard that keeps a second call off a transfer under way.
#include "servidorftp.h"
#include "support_forms/forms_test.h"
#include "transfer/cftp.h"
#include "transfer/frmnotificacionrecepcioon.h"

#include "platform/err/err.h"
#include "platform/variant/variant.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class ClienteFtp : public ConServidorFtp {
protected:
  bool Conecta(cFTP& f, const QString& usuario = QStringLiteral("cajero"),
               const QString& clave = QStringLiteral("secreto")) {
    return f.OpenConnection(QStringLiteral("127.0.0.1"), usuario, clave, srv.Puerto_());
  }
};

struct Evento {
  qint64 hecho, total;
};

TEST_F(ClienteFtp, CincoMegasSubenYBajanExactosConUnEventoPorBloque) {
  const QByteArray datos = DatosDePrueba(5 * 1024 * 1024 + 17);
  ASSERT_TRUE(EscribeArchivo(local + "grande.bin", datos));
  cFTP f;
  f.SetModePassive();
  f.SetTransferBinary();
  ASSERT_TRUE(Conecta(f)) << f.GetLastErrorMessage().toStdString();
  std::vector<Evento> subida;
  f.FileTransferProgress = [&](qint64 a, qint64 b) { subida.push_back({a, b}); };
  QString l = local + "grande.bin  ", r = QStringLiteral("  grande.bin");
  ASSERT_TRUE(f.FTPUploadFile(l, r)) << f.GetLastErrorMessage().toStdString();
  EXPECT_EQ(r, QStringLiteral("grande.bin"));  // trimmed in place
  EXPECT_EQ(LeeArchivo(raiz + "/grande.bin"), datos);
  ASSERT_EQ(subida.size(), size_t(datos.size() / 255 + 1));
  for (size_t i = 0; i + 1 < subida.size(); ++i) EXPECT_EQ(subida[i].hecho, qint64(255 * (i + 1)));
  EXPECT_EQ(subida.back().hecho, datos.size());
  EXPECT_EQ(subida.back().total, datos.size());

  std::vector<Evento> bajada;
  f.FileTransferProgress = [&](qint64 a, qint64 b) { bajada.push_back({a, b}); };
  QString l2 = local + "copia.bin", r2 = QStringLiteral("grande.bin");
  ASSERT_TRUE(f.FTPDownloadFile(l2, r2)) << f.GetLastErrorMessage().toStdString();
  EXPECT_EQ(LeeArchivo(local + "copia.bin"), datos);
  ASSERT_EQ(bajada.size(), size_t(datos.size() / 255 + 1));
  EXPECT_EQ(bajada[0].hecho, 255);
  EXPECT_EQ(bajada.back().hecho, datos.size());
  EXPECT_EQ(bajada.back().total, datos.size());
  EXPECT_EQ(f.GetFTPFileSize(QStringLiteral("grande.bin")), datos.size());
}

TEST_F(ClienteFtp, ArchivosVaciosYDeUnBloqueJusto) {
  cFTP f;
  f.SetTransferBinary();
  ASSERT_TRUE(Conecta(f));
  std::vector<Evento> ev;
  f.FileTransferProgress = [&](qint64 a, qint64 b) { ev.push_back({a, b}); };
  struct Caso {
    const char* nombre;
    int tamano;
    std::vector<qint64> subida;  // bytes done of each event
    std::vector<qint64> bajada;
  } casos[] = {
      {"vacio.txt", 0, {0}, {}},
      {"justo.bin", 255, {255, 255}, {255}},
      {"resto.bin", 300, {255, 300}, {255, 300}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const QByteArray datos = DatosDePrueba(c.tamano);
    ASSERT_TRUE(EscribeArchivo(local + "" + c.nombre, datos));
    ev.clear();
    QString l = local + "" + c.nombre, r = QString::fromLatin1(c.nombre);
    ASSERT_TRUE(f.FTPUploadFile(l, r)) << f.GetLastErrorMessage().toStdString();
    std::vector<qint64> hechos;
    for (const Evento& e : ev) hechos.push_back(e.hecho);
    EXPECT_EQ(hechos, c.subida);
    EXPECT_TRUE(QFile::exists(raiz + "/" + c.nombre));
    ev.clear();
    // An empty file is downloaded as an empty file, not refused.
    QString l2 = local + "bajado_" + c.nombre;
    ASSERT_TRUE(f.FTPDownloadFile(l2, r)) << f.GetLastErrorMessage().toStdString();
    EXPECT_EQ(LeeArchivo(l2), datos);
    EXPECT_TRUE(QFile::exists(l2));
    hechos.clear();
    for (const Evento& e : ev) hechos.push_back(e.hecho);
    EXPECT_EQ(hechos, c.bajada);
  }
}

TEST_F(ClienteFtp, TransferenciasDeUnaSolaLlamadaSinEventos) {
  const QByteArray datos = DatosDePrueba(40000, 6);
  ASSERT_TRUE(EscribeArchivo(local + "simple.bin", datos));
  cFTP f;
  f.SetTransferBinary();
  ASSERT_TRUE(Conecta(f));
  int eventos = 0;
  f.FileTransferProgress = [&](qint64, qint64) { ++eventos; };
  QString l = local + "simple.bin", r = QStringLiteral("simple.bin");
  ASSERT_TRUE(f.SimpleFTPPutFile(l, r)) << f.GetLastErrorMessage().toStdString();
  QString l2 = local + "simple_vuelta.bin";
  ASSERT_TRUE(f.SimpleFTPGetFile(l2, r)) << f.GetLastErrorMessage().toStdString();
  EXPECT_EQ(LeeArchivo(raiz + "/simple.bin"), datos);
  EXPECT_EQ(LeeArchivo(l2), datos);
  EXPECT_EQ(eventos, 0);
  QString l3 = local + "no_llega.bin", r3 = QStringLiteral("no_existe.bin");
  EXPECT_FALSE(f.SimpleFTPGetFile(l3, r3));
  EXPECT_EQ(f.GetLastErrorMessage(), QStringLiteral("550 /no_existe.bin is not retrievable."));
  EXPECT_FALSE(QFile::exists(l3));
}

TEST_F(ClienteFtp, ListadoArbolRenombreYBorrado) {
  cFTP f;
  ASSERT_TRUE(Conecta(f));
  EXPECT_EQ(f.GetFTPDirectory(), QStringLiteral("/"));
  // An empty folder lists nothing and leaves an empty list.
  EXPECT_EQ(f.GetDirectoryListing(QStringLiteral("*.*")), nullptr);
  EXPECT_EQ(f.Directory().Count(), 0);
  EXPECT_EQ(f.GetLastErrorMessage(), QString());

  f.FtpCreaArbolDirectorios(QStringLiteral("a//b/"));
  EXPECT_TRUE(QFileInfo(raiz + "/a/b").isDir());
  EXPECT_EQ(f.GetFTPDirectory(), QStringLiteral("/a/b"));
  // Again on an existing tree: it only walks in.
  f.SetFTPDirectory(QStringLiteral("/"));
  f.FtpCreaArbolDirectorios(QStringLiteral("/a/b"));
  EXPECT_EQ(f.GetFTPDirectory(), QStringLiteral("/a/b"));

  ASSERT_TRUE(EscribeArchivo(raiz + "/a/b/uno.txt", "12345"));
  ASSERT_TRUE(EscribeArchivo(raiz + "/a/b/dos.pdf", "x"));
  ASSERT_TRUE(QDir().mkpath(raiz + "/a/b/sub"));
  cDirList* d = f.GetDirectoryListing(QStringLiteral("*.*"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Count(), 3);
  EXPECT_TRUE(d->Item(QStringLiteral("SUB")).Directory);
  EXPECT_EQ(d->Item(QStringLiteral("uno.txt")).FileSize, 5);
  EXPECT_TRUE(d->Item(QStringLiteral("uno.txt")).Normal);
  EXPECT_FALSE(d->Item(QStringLiteral("uno.txt")).Directory);
  EXPECT_TRUE(d->Item(QStringLiteral("uno.txt")).LastWriteTime.isValid());
  EXPECT_EQ(Prueba::NumeroDeError([&] { d->Item(QStringLiteral("falta")); }), 5);
  EXPECT_EQ(Prueba::NumeroDeError([&] { d->Item(4); }), 9);
  d = f.GetDirectoryListing(QStringLiteral("*.txt"));
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->Count(), 1);
  EXPECT_EQ(d->Item(1).Filename, QStringLiteral("uno.txt"));

  EXPECT_TRUE(f.RenameFTPFile(QStringLiteral("uno.txt"), QStringLiteral("tres.txt")));
  EXPECT_TRUE(QFile::exists(raiz + "/a/b/tres.txt"));
  EXPECT_FALSE(QFile::exists(raiz + "/a/b/uno.txt"));
  EXPECT_EQ(f.GetFTPFileSize(QStringLiteral("tres.txt")), 5);
  const QString antes = f.GetLastErrorMessage();
  EXPECT_EQ(f.GetFTPFileSize(QStringLiteral("uno.txt")), -1);
  EXPECT_EQ(f.GetLastErrorMessage(), antes);  // a missing file is no failure to record
  EXPECT_TRUE(f.DeleteFTPFile(QStringLiteral("tres.txt")));
  EXPECT_FALSE(QFile::exists(raiz + "/a/b/tres.txt"));
  EXPECT_TRUE(f.SetFTPDirectory(QStringLiteral("..")));
  EXPECT_EQ(f.GetFTPDirectory(), QStringLiteral("/a"));
  EXPECT_TRUE(f.RemoveFTPDirectory(QStringLiteral("b/sub")));
  EXPECT_FALSE(QFileInfo::exists(raiz + "/a/b/sub"));
  EXPECT_FALSE(f.SetFTPDirectory(QStringLiteral("no_existe")));
  EXPECT_EQ(f.GetFTPDirectory(), QStringLiteral("/a"));
  EXPECT_TRUE(f.GetLastErrorMessage().startsWith(QStringLiteral("550"))) << f.GetLastErrorMessage().toStdString();
}

TEST_F(ClienteFtp, TextosDeLosFallos) {
  struct Caso {
    const char* que;
    std::function<bool(cFTP&)> haz;
    QString esperado;  // the text, or its start
  };
  ASSERT_TRUE(EscribeArchivo(local + "x.txt", "hola"));
  const Caso casos[] = {
      {"clave equivocada", [&](cFTP& f) { return Conecta(f, QStringLiteral("cajero"), QStringLiteral("mala")); },
       QStringLiteral("InternetConnect error code: 12014 Message: El servidor rechazó el usuario o la contraseña. "
                      "(530 Authentication failed.)")},
      {"servidor caído",
       [&](cFTP& f) { return f.OpenConnection(QStringLiteral("127.0.0.2"), "cajero", "secreto", srv.Puerto_()); },
       QStringLiteral("InternetConnect error code: 12029 Message: No se pudo establecer la conexión con el servidor.")},
      {"bajar un archivo que no existe",
       [&](cFTP& f) {
         QString l = local + "nada.txt", r = QStringLiteral("nada.txt");
         return Conecta(f) && f.FTPDownloadFile(l, r);
       },
       QStringLiteral("FtpOpenFile:GetFile error code: 2 Message: No existe el archivo nada.txt en el servidor.")},
      {"borrar un archivo que no existe",
       [&](cFTP& f) { return Conecta(f) && f.DeleteFTPFile(QStringLiteral("nada.txt")); },
       QStringLiteral("550 No such file or directory.")},
      {"subir con el usuario de solo lectura",
       [&](cFTP& f) {
         QString l = local + "x.txt", r = QStringLiteral("x.txt");
         return Conecta(f, QStringLiteral("lector"), QStringLiteral("lectura")) && f.FTPUploadFile(l, r);
       },
       QStringLiteral("550 Not enough privileges.")},
      {"crear una carpeta con el usuario de solo lectura",
       [&](cFTP& f) {
         return Conecta(f, QStringLiteral("lector"), QStringLiteral("lectura")) &&
                f.CreateFTPDirectory(QStringLiteral("nueva"));
       },
       QStringLiteral("550 Not enough privileges.")},
      {"sin conexión", [&](cFTP& f) { return f.DeleteFTPFile(QStringLiteral("x.txt")); },
       QStringLiteral("DeleteFTPFile error code: 12018 Message: No hay una conexión abierta con el servidor.")},
      {"subir un archivo local que no existe",
       [&](cFTP& f) {
         QString l = local + "no_esta.txt", r = QStringLiteral("no_esta.txt");
         return Conecta(f) && f.FTPUploadFile(l, r);
       },
       QStringLiteral("FtpOpenFile:PutFile error code: 2 Message: No se puede abrir el archivo local ") + local +
           QStringLiteral("no_esta.txt.")},
      {"un nombre con salto de línea",
       [&](cFTP& f) { return Conecta(f) && f.DeleteFTPFile(QStringLiteral("x\r\nDELE otro")); },
       QStringLiteral("DeleteFTPFile error code: 123 Message: El nombre contiene saltos de línea.")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    cFTP f;
    f.OcultarMsg = true;
    EXPECT_FALSE(c.haz(f));
    EXPECT_EQ(f.GetLastErrorMessage(), c.esperado);
  }
  EXPECT_FALSE(QFile::exists(raiz + "/x.txt"));  // the refused upload left nothing behind
  EXPECT_FALSE(QFile::exists(raiz + "/no_esta.txt"));
  EXPECT_FALSE(QFile::exists(local + "nada.txt"));
}

// Files of the server's folder, hidden ones included: a temporary name left behind shows here.
QStringList ArchivosDe(const QString& carpeta) {
  return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// An upload cut half-way never leaves a file cut short under the name a link points to: the earlier whole copy
// stays as it was, and what reached the server is deleted while the server answers, or at the client's next
// connection when it died. A whole upload replaces the copy and leaves nothing else.
TEST_F(ClienteFtp, UnaSubidaCortadaNoDejaUnArchivoCortadoBajoSuNombre) {
  const QByteArray datos = DatosDePrueba(1024 * 1024, 3);
  ASSERT_TRUE(EscribeArchivo(local + "recibo.pdf", datos));
  ASSERT_TRUE(EscribeArchivo(raiz + "/recibo.pdf", "copia anterior, entera"));
  const struct {
    const char* modo;
    bool simple;
  } casos[] = {{"datos", false}, {"datos", true}, {"muere", false}, {"muere", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.modo) + (c.simple ? " SimpleFTPPutFile" : " FTPUploadFile"));
    ServidorFtp cortado;
    cortado.CortaTras(200000, QString::fromLatin1(c.modo));
    ASSERT_TRUE(cortado.Inicia(raiz));
    cFTP f;
    f.OcultarMsg = true;
    f.SetTransferBinary();
    ASSERT_TRUE(f.OpenConnection(QStringLiteral("127.0.0.1"), "cajero", "secreto", cortado.Puerto_()))
        << f.GetLastErrorMessage().toStdString();
    QString l = local + "recibo.pdf", r = QStringLiteral("recibo.pdf");
    EXPECT_FALSE(c.simple ? f.SimpleFTPPutFile(l, r) : f.FTPUploadFile(l, r));
    EXPECT_FALSE(f.GetLastErrorMessage().isEmpty());
    EXPECT_EQ(LeeArchivo(raiz + "/recibo.pdf"), "copia anterior, entera");
    if (QLatin1String(c.modo) == QLatin1String("muere")) {
      ASSERT_TRUE(Prueba::EsperaHasta([&] { return !cortado.Vivo(); }));
      EXPECT_EQ(ArchivosDe(raiz).size(), 2) << ArchivosDe(raiz).join(' ').toStdString();  // the dead server's part
      ASSERT_TRUE(Conecta(f)) << f.GetLastErrorMessage().toStdString();
    }
    EXPECT_EQ(ArchivosDe(raiz), QStringList{"recibo.pdf"});
  }

  cFTP f;
  f.SetTransferBinary();
  ASSERT_TRUE(Conecta(f)) << f.GetLastErrorMessage().toStdString();
  QString l = local + "recibo.pdf", r = QStringLiteral("recibo.pdf");
  ASSERT_TRUE(f.FTPUploadFile(l, r)) << f.GetLastErrorMessage().toStdString();
  EXPECT_EQ(LeeArchivo(raiz + "/recibo.pdf"), datos);
  QString l2 = local + "recibo.pdf", r2 = QStringLiteral("otro.pdf");
  ASSERT_TRUE(f.SimpleFTPPutFile(l2, r2)) << f.GetLastErrorMessage().toStdString();
  EXPECT_EQ(LeeArchivo(raiz + "/otro.pdf"), datos);
  EXPECT_EQ(ArchivosDe(raiz), (QStringList{"otro.pdf", "recibo.pdf"}));
}

// A rename the server refuses never leaves the name without a whole file: a server that renames only onto a free
// name gets the new copy in place (the earlier one steps aside and is deleted); where the account may delete but
// not rename, the earlier copy stays whole, the upload is reported failed and nothing else is left behind.
TEST_F(ClienteFtp, UnRenombreRehusadoNuncaDejaElNombreSinUnArchivoEntero) {
  const QByteArray datos = DatosDePrueba(70000, 5);
  ASSERT_TRUE(EscribeArchivo(local + "recibo.pdf", datos));
  {
    ServidorFtp libre;
    libre.RenombraSoloALibre();
    ASSERT_TRUE(libre.Inicia(raiz));
    ASSERT_TRUE(EscribeArchivo(raiz + "/recibo.pdf", "copia anterior, entera"));
    cFTP f;
    f.OcultarMsg = true;
    f.SetTransferBinary();
    ASSERT_TRUE(f.OpenConnection(QStringLiteral("127.0.0.1"), "cajero", "secreto", libre.Puerto_()))
        << f.GetLastErrorMessage().toStdString();
    QString l = local + "recibo.pdf", r = QStringLiteral("recibo.pdf");
    EXPECT_TRUE(f.FTPUploadFile(l, r)) << f.GetLastErrorMessage().toStdString();
    EXPECT_EQ(LeeArchivo(raiz + "/recibo.pdf"), datos);
    EXPECT_EQ(ArchivosDe(raiz), QStringList{"recibo.pdf"});
  }
  ASSERT_TRUE(EscribeArchivo(raiz + "/recibo.pdf", "copia anterior, entera"));
  cFTP f;
  f.OcultarMsg = true;
  f.SetTransferBinary();
  ASSERT_TRUE(Conecta(f, QStringLiteral("subidor"), QStringLiteral("subida"))) << f.GetLastErrorMessage().toStdString();
  QString l = local + "recibo.pdf", r = QStringLiteral("recibo.pdf");
  EXPECT_FALSE(f.FTPUploadFile(l, r));
  EXPECT_FALSE(f.GetLastErrorMessage().isEmpty());
  EXPECT_EQ(LeeArchivo(raiz + "/recibo.pdf"), "copia anterior, entera");
  EXPECT_EQ(ArchivosDe(raiz), QStringList{"recibo.pdf"});
}

TEST_F(ClienteFtp, LaRespuestaDelServidorVaALaCajaDeEstadoFueraDelModoComando) {
  cFTP f;
  ASSERT_TRUE(Conecta(f));
  EXPECT_FALSE(f.DeleteFTPFile(QStringLiteral("nada.txt")));
  FrmMsg& m = Instancia<FrmMsg>();
  EXPECT_TRUE(m.Cargado());
  EXPECT_FALSE(m.Visible());
  EXPECT_EQ(m.lblArchivo->Caption(), QStringLiteral("550 No such file or directory."));
  EXPECT_EQ(m.Caption(), QStringLiteral("FPT-Vek"));
  Prueba::Captura(m, QStringLiteral("frmmsg"));
  m.Unload();
}

TEST_F(ClienteFtp, ModoActivoYTransferenciaAscii) {
  cFTP f;
  f.SetModeActive();
  f.SetTransferBinary();
  ASSERT_TRUE(Conecta(f)) << f.GetLastErrorMessage().toStdString();
  const QByteArray datos = DatosDePrueba(70000, 3);
  ASSERT_TRUE(EscribeArchivo(local + "activo.bin", datos));
  QString l = local + "activo.bin", r = QStringLiteral("activo.bin");
  ASSERT_TRUE(f.FTPUploadFile(l, r)) << f.GetLastErrorMessage().toStdString();
  EXPECT_EQ(LeeArchivo(raiz + "/activo.bin"), datos);
  // A mode chosen after the connection waits for the next one; the type applies at once.
  f.SetModePassive();
  f.SetTransferASCII();
  // The server sends a text file with its line ends as CR LF.
  ASSERT_TRUE(EscribeArchivo(raiz + "/texto.txt", "uno\ndos\n"));
  QString l2 = local + "texto.txt", r2 = QStringLiteral("texto.txt");
  ASSERT_TRUE(f.FTPDownloadFile(l2, r2)) << f.GetLastErrorMessage().toStdString();
  const QString ordenes = QString::fromUtf8(LeeArchivo(base + "/ftp_ordenes.log"));
  // The file goes up under a temporary name and is then renamed into place.
  const auto activo = ordenes.indexOf(QRegularExpression("STOR /\\.activo\\.bin\\.subiendo-[0-9a-f]{8}"));
  ASSERT_GE(activo, 0) << ordenes.toStdString();
  EXPECT_GT(ordenes.indexOf(QStringLiteral("RNTO /activo.bin")), activo);
  EXPECT_TRUE(ordenes.lastIndexOf(QRegularExpression("<- (PORT|EPRT) "), activo) >= 0);
  EXPECT_GT(ordenes.lastIndexOf(QStringLiteral("<- TYPE I"), activo),
            ordenes.lastIndexOf(QStringLiteral("<- TYPE A"), activo));
  const auto texto = ordenes.indexOf(QStringLiteral("RETR /texto.txt"));
  ASSERT_GE(texto, 0);
  EXPECT_GT(ordenes.lastIndexOf(QStringLiteral("<- TYPE A"), texto),
            ordenes.lastIndexOf(QStringLiteral("<- TYPE I"), texto));
  EXPECT_LT(ordenes.indexOf(QRegularExpression("<- (EPSV|PASV)")), 0);  // still active on this connection
  ASSERT_TRUE(Conecta(f));
  ASSERT_TRUE(f.FTPDownloadFile(l2, r2));
  const QString despues = QString::fromUtf8(LeeArchivo(base + "/ftp_ordenes.log"));
  EXPECT_GT(despues.lastIndexOf(QRegularExpression("<- (EPSV|PASV)")), texto);
}

TEST_F(ClienteFtp, PuertoQueNoEsNumeroOFueraDeRango) {
  cFTP f;
  EXPECT_EQ(Prueba::NumeroDeError([&] { f.OpenConnection("127.0.0.1", "cajero", "secreto", QStringLiteral("x")); }),
            13);
  EXPECT_EQ(Prueba::NumeroDeError([&] { f.OpenConnection("127.0.0.1", "cajero", "secreto", 70000); }), 6);
  // Ports above 32767 are ordinary ports.
  EXPECT_TRUE(f.OpenConnection("127.0.0.1", "cajero", "secreto", srv.Puerto()));
}

TEST_F(ClienteFtp, NadaMasCorreSobreUnaTransferenciaEnCurso) {
  const QByteArray datos = DatosDePrueba(200000);
  ASSERT_TRUE(EscribeArchivo(local + "g.bin", datos));
  cFTP f;
  f.SetTransferBinary();
  ASSERT_TRUE(Conecta(f));
  bool probado = false;
  QString textoDuranteTransferencia;
  f.FileTransferProgress = [&](qint64 hecho, qint64) {
    if (probado || hecho < 2550) return;
    probado = true;
    EXPECT_FALSE(f.DeleteFTPFile(QStringLiteral("g.bin")));
    textoDuranteTransferencia = f.GetLastErrorMessage();
    f.CloseConnection();  // stops the transfer, then closes
  };
  QString l = local + "g.bin", r = QStringLiteral("g.bin");
  EXPECT_FALSE(f.FTPUploadFile(l, r));
  EXPECT_EQ(textoDuranteTransferencia,
            QStringLiteral("DeleteFTPFile error code: 12019 Message: Hay una transferencia en curso."));
  EXPECT_EQ(f.GetLastErrorMessage(),
            QStringLiteral("InternetWriteFile error code: 12017 Message: La transferencia fue cancelada."));
  EXPECT_FALSE(f.Conectado());
  EXPECT_FALSE(QFile::exists(raiz + "/g.bin"));  // no remote file cut short is left behind
  EXPECT_TRUE(Conecta(f));                       // the client is usable again
}

TEST(TextoDeProgreso, MegasConDosDecimalesYSeparadorDeMiles) {
  FijaSeparadoresRegionales(QLatin1Char(','), QLatin1Char('.'));
  EXPECT_EQ(cFTP::MuestraMB(0, 5 * 1048576), QStringLiteral(",00 de 5,00 MB"));
  EXPECT_EQ(cFTP::MuestraMB(1572864, 1536LL * 1048576), QStringLiteral("1,50 de 1.536,00 MB"));
  FijaSeparadoresRegionales(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

namespace {

class ClienteFtps : public ::testing::Test {
protected:
  void TearDown() override { LiberaVentanasDeTransferencia(); }
  void SetUp() override {
    Prueba::AseguraAplicacion();
    base = CarpetaDePrueba();
    raiz = base + QStringLiteral("/srv");
    QDir(raiz).removeRecursively();
    ASSERT_TRUE(CreaCertificado(base, certServidor, confianza));
    ASSERT_TRUE(srv.Inicia(raiz, certServidor));
  }
  QString base, raiz, certServidor, confianza;
  ServidorFtp srv;
};

TEST_F(ClienteFtps, ConTlsExplicitoElArchivoViajaCifradoYExacto) {
  cFTP f;
  f.UsaTls = true;
  f.ArchivoCA = confianza;
  f.SetModePassive();
  f.SetTransferBinary();
  ASSERT_TRUE(f.OpenConnection("127.0.0.1", "cajero", "secreto", srv.Puerto()))
      << f.GetLastErrorMessage().toStdString();
  const QByteArray datos = DatosDePrueba(100000, 11);
  ASSERT_TRUE(EscribeArchivo(base + "/seguro.bin", datos));
  QString l = base + "/seguro.bin", r = QStringLiteral("seguro.bin");
  ASSERT_TRUE(f.FTPUploadFile(l, r)) << f.GetLastErrorMessage().toStdString();
  EXPECT_EQ(LeeArchivo(raiz + "/seguro.bin"), datos);
  QString l2 = base + "/vuelta.bin";
  ASSERT_TRUE(f.FTPDownloadFile(l2, r)) << f.GetLastErrorMessage().toStdString();
  EXPECT_EQ(LeeArchivo(l2), datos);
  const QString ordenes = QString::fromUtf8(LeeArchivo(base + "/ftp_ordenes.log"));
  EXPECT_LT(ordenes.indexOf(QStringLiteral("AUTH TLS")), ordenes.indexOf(QStringLiteral("USER cajero")));
  EXPECT_LT(ordenes.indexOf(QStringLiteral("PROT P")), ordenes.indexOf(QStringLiteral("STOR /.seguro.bin.subiendo-")));
}

TEST_F(ClienteFtps, FallosDeLaConexionSegura) {
  ServidorFtp comun;
  ASSERT_TRUE(comun.Inicia(base + "/srv_comun"));
  struct Caso {
    const char* que;
    bool tls;
    QString ca;
    int puerto;
    QString esperado;
  } casos[] = {
      {"certificado desconocido", true, QString(), srv.Puerto(),
       QStringLiteral(
           "InternetConnect error code: 12045 Message: No se pudo verificar la conexión segura con el servidor.")},
      {"servidor sin TLS", true, confianza, comun.Puerto(),
       QStringLiteral("InternetConnect error code: 12157 Message: El servidor no acepta conexiones seguras (FTPS).")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    cFTP f;
    f.UsaTls = c.tls;
    f.ArchivoCA = c.ca;
    EXPECT_FALSE(f.OpenConnection("127.0.0.1", "cajero", "secreto", c.puerto));
    EXPECT_EQ(f.GetLastErrorMessage(), c.esperado);
  }
  // Without TLS the server that requires it refuses the login, and the password never crosses in clear.
  cFTP claro;
  EXPECT_FALSE(claro.OpenConnection("127.0.0.1", "cajero", "secreto", srv.Puerto()));
  EXPECT_TRUE(claro.GetLastErrorMessage().contains(QStringLiteral("SSL/TLS required")))
      << claro.GetLastErrorMessage().toStdString();
  EXPECT_FALSE(QString::fromUtf8(LeeArchivo(base + "/ftp_ordenes.log")).contains(QStringLiteral("PASS")));
}

}  // namespace
