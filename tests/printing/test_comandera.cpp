// Order tickets: the byte streams of the full, kitchen and bar tickets, the workstation's record in
// Comanderas.cfg, and the ticket sent through a real serial pair (socat pseudo-terminals) with nothing lost
// when the port closes.
#include "printing/orderticket/comanderas.h"
#include "printing/orderticket/ticketcomandera.h"

#include "accounting/basedatos_prueba.h"
#include "data/db_dll.h"
#include "platform/forms/mscomm.h"
#include "platform/kolmvek2/sesion.h"
#include "printing/reciboprueba.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "support/operador_test.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

QString Trabajo() {
  const QByteArray w = qgetenv("PERCIBOS_TEST_WORK");
  return w.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(w);
}

QByteArray M(char n, char a) { return QByteArray("\x1B\x21", 2) + n + '\r' + QByteArray("\x1B\x61", 2) + a; }
QByteArray L(const char* t) { return QByteArray(t) + '\n'; }
const QByteArray Corte("\x1D\x56\x00", 3);

RegistroComandera Registro() {
  RegistroComandera r;
  r.Estacion = "caja1|ana";
  r.Impresora = "Cocina";
  r.Puerto = "com3 ";
  r.ImprimeCabecera1 = "S";
  r.ImprimeCabecera2 = "s";
  r.Cabecera2 = "Av. Siempreviva 742";
  r.ImprimeComprobante = "S";
  r.ImprimeCliente = "S";
  r.ImprimePie = "S";
  r.Pie = "Gracias por su visita";
  r.DetalleEnDosLineas = "N";
  return r;
}

DatosComanda Pedido() {
  DatosComanda d;
  d.TC = "PE";
  d.IdComprobante = "000100000077X";
  d.Mesa = " 12 ";
  d.Mozo = "Carlos Alberto Gutiérrez";
  d.Cliente = "Juan Pérez";
  d.Importe = Currency(380);
  d.Ahora = QDateTime(QDate(2026, 12, 26), QTime(21, 30, 15));
  d.Nombre = "La Parrilla";
  d.Articulos = {{"Milanesa napolitana", Currency(2), Currency(1), Currency(0), Currency(150), false, "C"},
                 {"Coca Cola 500", Currency(1), Currency(0), Currency(1), Currency(80), false, "cb"}};
  return d;
}

class Comandera : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char nombre[] = "test_printing_comandera";
    static char* argv[] = {nombre, nullptr};
    new QCoreApplication(argc, argv);
  }
  void SetUp() override {
    FijaSeparadorDecimal(",");
    KolmVek2::Sesion::Instancia().FijaIdentidades("CAJA1", "ANA");
    ArchivoComanderas() = QDir(Trabajo()).filePath("Comanderas.cfg");
    QFile::remove(ArchivoComanderas());
  }
  void EscribeRegistros(const QList<RegistroComandera>& rs, const QByteArray& resto = {}) {
    QFile f(ArchivoComanderas());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const auto& r : rs) f.write(r.Bytes());
    f.write(resto);
  }
  OperadorDePrueba op;
};

// The file prepared for the workstation is found in the user's data folder, also where earlier versions of the
// program kept it (its folder was named with a capital), before the one beside the program.
TEST_F(Comandera, ElArchivoSeBuscaEnLaCarpetaDelUsuarioTambienLaDeAntes) {
  const QDir datos(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  for (const char* c : {"percibos", "Percibos"}) QFile::remove(datos.filePath(QLatin1String(c) + "/Comanderas.cfg"));
  EXPECT_TRUE(BuscaArchivoComanderas().endsWith(QStringLiteral("/Comanderas.cfg")));
  EXPECT_FALSE(BuscaArchivoComanderas().startsWith(datos.path()));
  ASSERT_TRUE(datos.mkpath(QStringLiteral("Percibos")));
  QFile(datos.filePath(QStringLiteral("Percibos/Comanderas.cfg"))).open(QIODevice::WriteOnly);
  EXPECT_EQ(BuscaArchivoComanderas(), datos.filePath(QStringLiteral("Percibos/Comanderas.cfg")));
  ASSERT_TRUE(datos.mkpath(QStringLiteral("percibos")));
  QFile(datos.filePath(QStringLiteral("percibos/Comanderas.cfg"))).open(QIODevice::WriteOnly);
  EXPECT_EQ(BuscaArchivoComanderas(), datos.filePath(QStringLiteral("percibos/Comanderas.cfg")));
}

TEST_F(Comandera, TicketCompletoByteAByte) {
  const QByteArray t = TicketComandera(Registro(), Pedido(), false, false).join();
  const QByteArray esperado =
      M(0x20, 1) + L("La Parrilla") + M(0, 1) + L("Av. Siempreviva 742") + M(0, 2) + "\n" + L("26/12/26 21:30") +
      L("MESA:12  Mozo:Carlos Alberto") + M(0, 2) + L("PE 000100000077X") + M(0, 0) + L("Juan P\xE9rez") + "\n\n" +
      L("[2,00 X $ 150,00] Milane$  300,00") + L("[1,00 X $ 80,00] Coca Co$   80,00") + "\n\n" + M(0x20, 2) +
      L("TOTAL $   380,00") + "\n" + "\n\n" + M(0, 1) + L("Gracias por su visita") + "\n\n\n" + Corte;
  EXPECT_EQ(t.toHex(' ').toStdString(), esperado.toHex(' ').toStdString());
}

TEST_F(Comandera, TicketsDeCocinaYBarraSoloLoQueFaltaPreparar) {
  DatosComanda d = Pedido();
  d.Articulos << ArticuloComanda{"Bife de chorizo con papas f",
                                 Currency(3),
                                 Currency(3),
                                 Currency(0),
                                 Currency(900),
                                 false,
                                 "C"};  // already prepared
  d.Articulos << ArticuloComanda{QString(28, 'a').replace(27, 1, "Z"), Currency(1), {}, {}, Currency(1), false, "c"};
  d.Articulos << ArticuloComanda{QString(100, 'x'), Currency(1), {}, {}, Currency(1), false, ""};  // no section
  RegistroComandera r = Registro();
  r.ImprimeComprobante = r.ImprimeCliente = " ";
  r.DetalleEnDosLineas = "S";
  const QByteArray cabeza = M(0x20, 1) + L("La Parrilla") + M(0, 1) + L("Av. Siempreviva 742") + M(0, 2) + "\n" +
                            L("26/12/26 21:30") + L("MESA:12  Mozo:Carlos Alberto");
  const QByteArray cola = QByteArray("\n\n") + M(0x20, 2) + "\n" + "\n";
  const QByteArray cocina = cabeza + M(0, 0) + L("1,00  Milanesa napolitana") + M(0, 0) + L("1,00  Coca Cola 500") +
                            M(0, 0) + L("1,00  aaaaaaaaaaaaaaaaaaaaaaaaaaa") + L("      Z") + cola + L("** COCINA **") +
                            "\n\n" + "\n\n\n" + Corte;
  EXPECT_EQ(TicketComandera(r, d, true, false).join().toHex(' ').toStdString(), cocina.toHex(' ').toStdString());
  // The bar: the quantity not yet billed, only the articles marked for the bar; no footer on either.
  const QByteArray barra = cabeza + cola + L("** BARRA **") + "\n\n" + "\n\n\n" + Corte;
  EXPECT_EQ(TicketComandera(r, d, false, true).join().toHex(' ').toStdString(), barra.toHex(' ').toStdString());
  d.Articulos[1].CantidadAFacturar = Currency(0);
  d.Articulos << ArticuloComanda{QString(100, 'y'), Currency(2), {}, {}, Currency(1), false, "B"};
  const QByteArray barra2 = cabeza + M(0, 0) + L("1,00  Coca Cola 500") + M(0, 0) +
                            L("2,00  yyyyyyyyyyyyyyyyyyyyyyyyyyy") + L("      yyyyyyyyyyyyyyyyyyyyyyyyyyy") +
                            L("      yyyyyyyyyyyyyyyyyyyyyyyyyyy") + cola + L("** BARRA **") + "\n\n" + "\n\n\n" +
                            Corte;
  EXPECT_EQ(TicketComandera(r, d, false, true).join().toHex(' ').toStdString(), barra2.toHex(' ').toStdString());
}

TEST_F(Comandera, ElRegistroDelPuesto) {
  RegistroComandera otro = Registro(), sinNombre = Registro(), barra = Registro(), cocina = Registro();
  otro.Estacion = "CAJA2|LUIS";
  sinNombre.Impresora = "";
  barra.Impresora = "Barra 2";
  barra.Puerto = "COM12";
  EscribeRegistros({otro, sinNombre, barra, cocina}, QByteArray(100, ' '));  // a partial record is ignored
  bool hay = false;
  HayComanderaConfigurada(hay, "");
  EXPECT_TRUE(hay);
  EXPECT_EQ(ConfiguracionComandera().Impresora, "Barra 2");
  EXPECT_EQ(ConfiguracionComandera().Puerto, "COM12");
  EXPECT_EQ(ConfiguracionComandera().Cabecera2, "Av. Siempreviva 742");
  hay = false;
  HayComanderaConfigurada(hay, "COCINA");
  EXPECT_TRUE(hay);
  EXPECT_EQ(ConfiguracionComandera().Impresora, "Cocina");
  hay = false;
  HayComanderaConfigurada(hay, "Salón");
  EXPECT_FALSE(hay);
  QFile::remove(ArchivoComanderas());
  HayComanderaConfigurada(hay, "");
  EXPECT_FALSE(hay);
  EXPECT_FALSE(QFile::exists(ArchivoComanderas()));
}

class ComanderaSerie : public Comandera {
protected:
  void SetUp() override {
    Comandera::SetUp();
    ASSERT_TRUE(DBPrincipal().OpenServerADODB(false, 3, CreaBasePrueba("comandera.db")));
    DBPrincipal().gEsAdmin = true;
    RefrescaCfg();
    SqlPrueba(DBPrincipal().gCnn,
              "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('NOMBRE', 'DATOS', "
              "'La Parrilla')");
    SqlPrueba(DBPrincipal().gCnn, "INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   3', 'Carlos')");
    SqlPrueba(DBPrincipal().gCnn,
              "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TRANSPORTE, IDVENDEDOR, "
              "NOMBRE, IMPORTE) VALUES ('PE', '000100000077X', 0, '12', '   3', 'Juan Pérez', 380)");
    SqlPrueba(DBPrincipal().gCnn,
              "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, TALLEDEFAULT) VALUES ('MIL', 'Milanesa', 'C'), "
              "('COCA', 'Coca', 'B')");
    // Enough articles that the ticket is still in the buffers when the port closes.
    for (int i = 0; i < 120; ++i)
      SqlPrueba(DBPrincipal().gCnn,
                "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, CANTIDAD, "
                "CANTIDADPREPARADA, CANTIDADAFACTURAR, IMPORTE) VALUES ('PE', '000100000077X', 0, ?, ?, 2, 0, 0, 150)",
                {i % 2 ? "COCA" : "MIL", QString("Artículo número %1 del pedido").arg(i)});
  }
  void TearDown() override { DBPrincipal().Cierra(); }
};

TEST_F(ComanderaSerie, ElTicketLlegaEnteroAlOtroExtremoDelPuertoSerie) {
  RegistroComandera r = Registro();
  EscribeRegistros({r});
  const QString pty = QDir(Trabajo()).filePath("ttyCOM3"), recibido = QDir(Trabajo()).filePath("recibido.bin");
  QFile::remove(pty);
  QFile::remove(recibido);
  QProcess socat;
  socat.start("socat", {"-u", "PTY,raw,echo=0,link=" + pty, "OPEN:" + recibido + ",creat,trunc"});
  ASSERT_TRUE(socat.waitForStarted(5000)) << "socat no está instalado: instale el paquete socat";
  for (int i = 0; i < 1500 && !QFile::exists(pty); ++i) QThread::msleep(20);
  ASSERT_TRUE(QFile::exists(pty));
  MSComm::AsignaDispositivo(3, pty);
  const QDateTime antes = QDateTime::currentDateTime();
  EXPECT_TRUE(ImprimeEnComandera("PE", "000100000077X", "Comandera : cocina", false, false));
  EXPECT_TRUE(op->Cajas().empty());
  QList<QByteArray> candidatos;
  for (const QDateTime& cuando : {antes, QDateTime::currentDateTime()}) {
    DatosComanda d;
    d.TC = "PE", d.IdComprobante = "000100000077X", d.Mesa = "12", d.Mozo = "Carlos", d.Cliente = "Juan Pérez";
    d.Importe = Currency(380), d.Ahora = cuando, d.Nombre = "La Parrilla";
    for (int i = 0; i < 120; ++i)
      d.Articulos << ArticuloComanda{QString("Artículo número %1 del pedido").arg(i),
                                     Currency(2),
                                     {},
                                     {},
                                     Currency(150),
                                     false,
                                     i % 2 ? "B" : "C"};
    candidatos << TicketComandera(r, d, false, false).join();
  }
  // The port is closed: whatever the other end is still to receive was in the buffers at the close.
  for (int i = 0; i < 1500 && QFileInfo(recibido).size() < candidatos[0].size(); ++i) QThread::msleep(20);
  QThread::msleep(100);
  socat.kill();
  socat.waitForFinished(5000);
  QFile f(recibido);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray llegado = f.readAll();
  const bool igual = candidatos.contains(llegado);
  EXPECT_TRUE(igual) << llegado.size() << " bytes llegados";
  EXPECT_TRUE(llegado.endsWith(Corte));
}

TEST_F(ComanderaSerie, SinComanderaOConElPuertoCerradoSeAvisaYNoSeImprime) {
  op->Responde(vbOK);
  EXPECT_FALSE(ImprimeEnComandera("PE", "000100000077X", "Comandera :", false, false));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].titulo, "Aviso al operador!!! - 7");
  EXPECT_EQ(op->Cajas()[0].texto,
            "No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!");
  RegistroComandera r = Registro();
  r.Puerto = "com9 ";
  EscribeRegistros({r});
  MSComm::AsignaDispositivo(9, QDir(Trabajo()).filePath("no-existe"));
  op->Responde(vbOK);
  EXPECT_FALSE(ImprimeEnComandera("PE", "000100000077X", "", false, false));
  ASSERT_EQ(op->Cajas().size(), 2u);
  EXPECT_EQ(op->Cajas()[1].titulo, "Aviso al operador!!");
  EXPECT_TRUE(op->Cajas()[1].texto.startsWith(
      "Error de Comunicacion con el Puerto seleccionado (com9 = " + QDir(Trabajo()).filePath("no-existe") +
      ") verifiquelo y vuelva a intentarlo. EL COMPROBANTE NO SE HA IMPRESO"))
      << op->Cajas()[1].texto.toStdString();
}

// The workstation maps a port to its device in HD627MW.INI (a USB adapter): the ticket goes there, and a device
// that is not there is named in the notice.
TEST_F(ComanderaSerie, ElPuertoVaAlDispositivoQueDiceElPuesto) {
  const QString config = QDir(Trabajo()).filePath("config");
  QDir().mkpath(config);
  qputenv("PERCIBOS_CONFIG_DIR", config.toLocal8Bit());
  const QString pty = QDir(Trabajo()).filePath("ttyUSB0"), recibido = QDir(Trabajo()).filePath("usb.bin");
  const QString falta = QDir(Trabajo()).filePath("ttyUSB7");
  {
    QFile ini(QDir(config).filePath("hd627mw.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[PuertosSerie]\nCOM4=" + pty + "\nCOM5 = " + falta + "\n").toUtf8());
  }
  EXPECT_EQ(MSComm::Dispositivo(4), pty);
  EXPECT_EQ(MSComm::Dispositivo(6), "/dev/ttyS5");
  QFile::remove(pty);
  QProcess socat;
  socat.start("socat", {"-u", "PTY,raw,echo=0,link=" + pty, "OPEN:" + recibido + ",creat,trunc"});
  ASSERT_TRUE(socat.waitForStarted(5000)) << "socat no está instalado: instale el paquete socat";
  for (int i = 0; i < 1500 && !QFile::exists(pty); ++i) QThread::msleep(20);
  ASSERT_TRUE(QFile::exists(pty));
  RegistroComandera r = Registro();
  r.Puerto = "COM4";
  EscribeRegistros({r});
  EXPECT_TRUE(ImprimeEnComandera("PE", "000100000077X", "Comandera : cocina", false, false));
  EXPECT_TRUE(op->Cajas().empty()) << op->Textos().join(" | ").toStdString();
  for (int i = 0; i < 1500; ++i) {
    QFile f(recibido);
    if (f.open(QIODevice::ReadOnly) && f.readAll().endsWith(Corte)) break;
    QThread::msleep(20);
  }
  socat.kill();
  socat.waitForFinished(5000);
  QFile f(recibido);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray llegado = f.readAll();
  EXPECT_TRUE(llegado.contains("MESA:12")) << llegado.size() << " bytes llegados";
  EXPECT_TRUE(llegado.endsWith(Corte));

  r.Puerto = "COM5";
  EscribeRegistros({r});
  op->Responde(vbOK);
  EXPECT_FALSE(ImprimeEnComandera("PE", "000100000077X", "Comandera : cocina", false, false));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_TRUE(
      op->Cajas()[0].texto.startsWith("Error de Comunicacion con el Puerto seleccionado (COM5 = " + falta + ")"))
      << op->Cajas()[0].texto.toStdString();
  EXPECT_TRUE(op->Cajas()[0].texto.contains("COM5 es " + falta + ", que no existe"))
      << op->Cajas()[0].texto.toStdString();
  qunsetenv("PERCIBOS_CONFIG_DIR");
}

}  // namespace
