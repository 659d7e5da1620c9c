// The settings store, the shared services on the database, the program launcher, the platform ticket and the
// progress banner, against a real database file, real processes and a real HTTP server on 127.0.0.1.
#include "base_sesion.h"
#include "session/cfg.h"
#include "session/dll_display.h"
#include "session/formato.h"
#include "session/menuexes.h"
#include "session/servicios.h"
#include "platform/forms/forms.h"
#include "platform/err/carpetaspropias.h"
#include "platform/ini/ini.h"
#include "platform/kolmvek2/sesion.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// The fixture adds nothing to BaseSesion. Its tests call AbreBase themselves rather than in a
// SetUp, because some of them first check what the store answers while the connection is still
// closed.
class SesAjustes : public BaseSesion {};

// Pins down the difference between an empty text and one blank, which callers can tell apart:
// empty means a closed connection or a stored empty or Null value, while a single blank means
// there is no such row.
TEST_F(SesAjustes, LecturaDeLosTresCasos) {
  // Closed connection: empty text, nothing read.
  QString aux = QStringLiteral("previo");
  // The auxiliary text starts as "previo", so the check after this shows that a read on a closed
  // connection clears the caller's variable instead of leaving it alone.
  EXPECT_EQ(Cfg(QStringLiteral("PERIODO"), aux), QString());
  EXPECT_EQ(aux, QString());
  AbreBase();
  // The rows go in with plain SQL and not through GrabaDfg, so that a Null value and the untrimmed
  // ' v ' reach the table exactly as written.
  ASSERT_TRUE(DBPrincipal().EjecutaConsultaSQL(QStringLiteral(
      "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) VALUES ('NULO', 'DATOS', NULL, 'aux1'), "
      "('VACIO', 'DATOS', '', ''), ('OTRO', 'IMPRESION', ' v ', 'a2'), ('SOLOOTRO', 'IMPRESION', 'x', '')")));
  // Each case gives the key and group asked for, then the value and auxiliary text expected. The
  // key "OTRO" shows the group rule: under IMPRESION it gives " v " and "a2", under OTROGRUPO it
  // counts as missing and gives one blank.
  struct {
    const char* clave;
    const char* grupo;
    const char* valor;
    const char* aux;
  } casos[] = {
      {"NOEXISTE", "DATOS", " ", ""},                                          // missing row: one blank
      {"NULO", "DATOS", "", "aux1"},                                           // Null value: empty
      {"VACIO", "DATOS", "", ""},         {"periodo", "datos", "2026", ""},    // key and group without regard to case
      {" PERIODO ", "DATOS", "2026", ""}, {"OTRO", "IMPRESION", " v ", "a2"},  // untrimmed value
      {"OTRO", "OTROGRUPO", " ", ""},                                          // other groups need key and group
      {"SOLOOTRO", "DATOS", "x", ""},                                          // "DATOS" finds a row by its key alone
  };
  for (const auto& c : casos) {
    for (int vez = 0; vez < 2; ++vez) {  // the second read comes from the cache
      // Refilled on each pass, so the cached read has to deliver the auxiliary text as well; a
      // cache that kept just the value would leave "basura" here.
      QString a = QStringLiteral("basura");
      EXPECT_EQ(Cfg(QString::fromLatin1(c.clave), a, QString::fromLatin1(c.grupo)), QString::fromLatin1(c.valor))
          << c.clave << " " << c.grupo << " vez " << vez;
      EXPECT_EQ(a, QString::fromLatin1(c.aux)) << c.clave;
    }
  }
  // A missing setting reads as one blank, and CfgSi has to take that as a no.
  EXPECT_TRUE(CfgSi(QStringLiteral("NOEXISTE")) == false);
  // With an empty second argument the padded key still finds the IMPRESION row and its "a2". With
  // "no" in that place the same key gives the one blank of a missing row.
  EXPECT_EQ(CfgAux(QStringLiteral(" OTRO "), QString()), QStringLiteral("a2"));
  EXPECT_EQ(CfgAux(QStringLiteral("OTRO"), QStringLiteral("no")), QStringLiteral(" "));
}

// Follows one setting through insert, update and delete, reading it through Cfg after each step.
// Every write has to replace what the cache remembers, or the next read would still give the
// earlier answer.
TEST_F(SesAjustes, GrabarLeeEnseguidaLoNuevo) {
  AbreBase();
  // This read comes before the write on purpose: it puts a "missing" answer in the cache, which
  // the insert that follows must displace.
  EXPECT_EQ(Cfg(QStringLiteral("NuevoAjuste")), QStringLiteral(" "));  // remembered as missing
  // The last three arguments are the group, whether to trim, and whether to delete. With trimming
  // on, "  SI  " is stored as "SI" and " nota " as "nota".
  ASSERT_TRUE(GrabaDfg(QStringLiteral(" NuevoAjuste "), QStringLiteral("  SI  "), QStringLiteral(" nota "), false,
                       GrupoDatos, true, false));
  EXPECT_EQ(Cfg(QStringLiteral("nuevoajuste")), QStringLiteral("SI"));
  EXPECT_TRUE(CfgSi(QStringLiteral("NUEVOAJUSTE")));
  // Reads the key itself back, because the text matters and not just that a row is found: "
  // NuevoAjuste " must be stored trimmed and in capitals.
  EXPECT_EQ(Valor(QStringLiteral("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE = 'NUEVOAJUSTE'")),
            QStringLiteral("NUEVOAJUSTE"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = 'NUEVOAJUSTE'")),
            QStringLiteral("nota"));
  // An update with an empty auxiliary value keeps the old one; without trimming the value stays as given.
  ASSERT_TRUE(
      GrabaDfg(QStringLiteral("NuevoAjuste"), QStringLiteral(" no "), QString(), true, GrupoDatos, false, false));
  QString aux;
  EXPECT_EQ(Cfg(QStringLiteral("NuevoAjuste"), aux), QStringLiteral(" no "));
  EXPECT_EQ(aux, QStringLiteral("nota"));
  // Still one row after two writes under differently spelled keys, so the second write updated the
  // first row and did not add another.
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'NUEVOAJUSTE'")), 1);
  // The fourth argument of GrabaDfg was true in the update, and it ends up as 1 in
  // POLITICANEGOCIO.
  EXPECT_EQ(Cuenta(QStringLiteral(
                "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'NUEVOAJUSTE' AND POLITICANEGOCIO = 1")),
            1);
  // A quote in a value is stored as it is.
  ASSERT_TRUE(GrabaDfg(QStringLiteral("Titulo"), QStringLiteral("D'Angelo")));
  EXPECT_EQ(Cfg(QStringLiteral("TITULO")), QStringLiteral("D'Angelo"));
  // Deleting.
  ASSERT_TRUE(GrabaDfg(QStringLiteral("nuevoajuste"), QString(), QString(), false, GrupoDatos, true, true));
  // After the delete the key is back to the one blank of a missing row, so the cached " no " has
  // gone too.
  EXPECT_EQ(Cfg(QStringLiteral("NuevoAjuste")), QStringLiteral(" "));
  // Another group is written by key and group.
  ASSERT_TRUE(GrabaDfg(QStringLiteral("Papel"), QStringLiteral("A4"), QString(), false, QStringLiteral("IMPRESION")));
  EXPECT_EQ(Cfg(QStringLiteral("PAPEL"), QString(), QStringLiteral("impresion")), QStringLiteral("A4"));
  EXPECT_EQ(Cfg(QStringLiteral("PAPEL"), QString(), QStringLiteral("OTRO")), QStringLiteral(" "));
  // With the connection closed nothing is written.
  DBPrincipal().Cierra();
  EXPECT_FALSE(GrabaDfg(QStringLiteral("X"), QStringLiteral("1")));
}

// Checks the three ways a number of minutes is written: with the configured separator, with a
// colon, and as decimal hours when the separator is a point. 125 minutes is 2 hours and 5 minutes,
// so "h" gives "02h05", and forcing gives "02:05" whatever the setting says.
TEST_F(SesAjustes, SeparadorDeHoras) {
  AbreBase();
  // The decimal separator is set to a comma so that the point in "1.50" can come only from the
  // hour setting and not from the number format.
  FijaSeparadorDecimal(QStringLiteral(","));
  // With a point the minutes are divided by 60 and kept to two decimals: 90 gives 1.50, 20 gives
  // .33 and 6000 gives 100.00. Below one hour no leading zero is written. A blank separator falls
  // back to the colon, so 61 gives "01:01".
  struct {
    const char* separador;
    long minutos;
    bool forzar;
    const char* esperado;
  } casos[] = {{"h", 125, false, "02h05"},  {"h", 125, true, "02:05"}, {" ", 61, false, "01:01"},
               {".", 90, false, "1.50"},    {".", 30, false, ".50"},   {".", 20, false, ".33"},
               {".", 6000, false, "100.00"}};
  for (const auto& c : casos) {
    // Stored without trimming, since the case with a blank separator would otherwise be saved as
    // an empty text and test something else.
    GrabaDfg(QStringLiteral("SeparadorHora"), QString::fromLatin1(c.separador), QString(), false, GrupoDatos, false);
    long h = 0, m = 0;
    EXPECT_EQ(FormatoHoras(c.minutos, h, m, c.forzar), QString::fromLatin1(c.esperado)) << c.separador << c.minutos;
  }
  // Puts the point back, because the separator set above outlives this test and later number
  // formatting in the same process would pick up the comma.
  FijaSeparadorDecimal(QStringLiteral("."));
}

// The cache does not notice a change made behind its back. A plain UPDATE stands for the other
// program: Cfg keeps answering 2026 until RefrescaCfg drops what was remembered, and then reads
// 2027.
TEST_F(SesAjustes, ElCambioDeOtroProgramaSeVeTrasRefrescar) {
  AbreBase();
  EXPECT_EQ(Cfg(QStringLiteral("PERIODO")), QStringLiteral("2026"));
  ASSERT_TRUE(DBPrincipal().EjecutaConsultaSQL(
      QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '2027' WHERE CLAVE = 'PERIODO'")));
  EXPECT_EQ(Cfg(QStringLiteral("PERIODO")), QStringLiteral("2026"));
  RefrescaCfg();
  EXPECT_EQ(Cfg(QStringLiteral("PERIODO")), QStringLiteral("2027"));
}

// CfgQz follows the same conventions as Cfg, with empty text when closed and one blank when the
// row is missing, but it reads the table each time. No refresh is therefore needed between a write
// and the next read.
TEST_F(SesAjustes, BaseDeEstadisticas) {
  QString aux = QStringLiteral("x");
  EXPECT_EQ(CfgQz(QStringLiteral("FTP_CODIGOCTA"), aux), QString());
  AbreBase();
  EXPECT_EQ(CfgQz(QStringLiteral("FTP_CODIGOCTA"), aux), QStringLiteral(" "));
  EXPECT_EQ(aux, QString());
  // Key and value are both trimmed and the key is put in capitals, so " ftp_codigocta " with " 60
  // " becomes FTP_CODIGOCTA with "60".
  ASSERT_TRUE(GrabaCfgQz(QStringLiteral(" ftp_codigocta "), QStringLiteral(" 60 "), QStringLiteral("seg")));
  EXPECT_EQ(CfgQz(QStringLiteral("FTP_CODIGOCTA"), aux), QStringLiteral("60"));
  EXPECT_EQ(aux, QStringLiteral("seg"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE = 'FTP_CODIGOCTA'")),
            QStringLiteral("FTP_CODIGOCTA"));
  // Not cached: a second write is read at once.
  ASSERT_TRUE(GrabaCfgQz(QStringLiteral("FTP_CodigoCta"), QStringLiteral("61"), QString(), false, GrupoDatos, false));
  EXPECT_EQ(CfgQz(QStringLiteral("FTP_CODIGOCTA"), aux), QStringLiteral("61"));
  // The second write passed an empty auxiliary text, which leaves the stored "seg" in place, as
  // GrabaDfg does.
  EXPECT_EQ(aux, QStringLiteral("seg"));
}

// ---- services on the database ----------------------------------------------------------------------------
class SesServicios : public BaseSesion {};

TEST_F(SesServicios, FechaDelServidorYPeriodo) {
  // Five seconds of slack, so that a time returned with less precision than the current one does
  // not fall below the limit.
  const QDateTime antes = QDateTime::currentDateTime().addSecs(-5);
  EXPECT_GE(FechaServidor(), antes);  // closed: the workstation clock
  AbreBase();
  const QDateTime f = FechaServidor();
  // The embedded engine's clock is the workstation's, in local time.
  EXPECT_LE(qAbs(f.secsTo(QDateTime::currentDateTime())), 60) << f.toString().toStdString();
  // The first and last day of 2026 both give 2026, so the whole year belongs to one period. A date
  // in 2000 and a text that is no date both give 1, the answer when no period is found.
  const std::pair<const char*, int> casos[] = {{"15/06/2025", 2025}, {"01/01/2026", 2026}, {"31/12/2026", 2026},
                                               {"31/12/2027", 2027}, {"01/01/2000", 1},    {"no es fecha", 1}};
  for (const auto& [fecha, periodo] : casos) EXPECT_EQ(ObtienePeriodo(QString::fromLatin1(fecha)), periodo) << fecha;
}

TEST_F(SesServicios, DatosDelUsuarioYDelPuntoDeVenta) {
  AbreBase();
  EXPECT_TRUE(EsAdminCentral(QStringLiteral("ADMIN")));
  EXPECT_FALSE(EsAdminCentral(QStringLiteral("cajero")));
  EXPECT_FALSE(EsAdminCentral(QStringLiteral("NADIE")));
  EXPECT_FALSE(HayServidorTPV());
  // Saved untrimmed so that three blanks really are in the table: a server name made of blanks has
  // to count as no server, just like a missing row.
  GrabaDfg(QStringLiteral("TPV_SERVER"), QStringLiteral("   "), QString(), false, GrupoDatos, false);
  EXPECT_FALSE(HayServidorTPV());
  GrabaDfg(QStringLiteral("TPV_SERVER"), QStringLiteral("central01"));
  EXPECT_TRUE(HayServidorTPV());
}

// Builds the audit statements for four actions, runs them as one batch and reads the rows back
// column by column. No login takes place here, so the session values that fill USUARIO, PC and
// SYSTEMUSER are set by hand first.
TEST_F(SesServicios, FilaDeAuditoriaDelComprobante) {
  AbreBase();
  UsuarioSesion() = QStringLiteral("O'Brien");
  Sesion().Identidad1 = QStringLiteral("pc1");
  ClaveEstacion() = QStringLiteral("PC1|OPERADOR");
  ListaDeSentencias lista;
  for (const char* accion : {"A", "M", "B", "ER"})
    AgregaAccionComprobante(lista, QStringLiteral("CB"), QStringLiteral("0001000000X53"), 0,
                            QString::fromLatin1(accion));
  // Counts just the statements with text in them, one for each action, so blank entries in the
  // list do not matter.
  EXPECT_EQ(std::count_if(lista.begin(), lista.end(), [](const QString& t) { return !t.trimmed().isEmpty(); }), 4);
  // Starts as true so that the assertion after the batch proves GActualizarDatoScript cleared it,
  // and not merely that nobody touched it.
  bool fallo = true;
  long nativo = -1;
  GActualizarDatoScript(lista, fallo, nativo);
  ASSERT_FALSE(fallo);
  EXPECT_EQ(Cuenta(QStringLiteral(
                "SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE TC = 'CB' AND IDCOMPROBANTE = '0001000000X53'")),
            4);
  // The statement builders drop single quotes from values: a quote in a name never breaks the batch.
  EXPECT_EQ(Valor(QStringLiteral(
                "SELECT USUARIO FROM V_MV_CPTEACCIONES WHERE IDCOMPROBANTE = '0001000000X53' AND TIPO_ACCION = 'ER'")),
            QStringLiteral("OBrien"));
  // PC is filled from Identidad1, the computer name on its own, while SYSTEMUSER below holds the
  // full station key with computer and operator.
  EXPECT_EQ(Valor(QStringLiteral(
                "SELECT PC FROM V_MV_CPTEACCIONES WHERE IDCOMPROBANTE = '0001000000X53' AND TIPO_ACCION = 'A'")),
            QStringLiteral("pc1"));
  EXPECT_EQ(
      Valor(QStringLiteral(
          "SELECT SYSTEMUSER FROM V_MV_CPTEACCIONES WHERE IDCOMPROBANTE = '0001000000X53' AND TIPO_ACCION = 'M'")),
      QStringLiteral("PC1|OPERADOR"));
  EXPECT_EQ(
      Valor(QStringLiteral(
          "SELECT IDCOMPLEMENTO FROM V_MV_CPTEACCIONES WHERE IDCOMPROBANTE = '0001000000X53' AND TIPO_ACCION = 'B'")),
      QStringLiteral("0"));
  const QString fecha = Valor(QStringLiteral(
      "SELECT FECHAHORA FROM V_MV_CPTEACCIONES WHERE IDCOMPROBANTE = '0001000000X53' AND TIPO_ACCION = 'A'"));
  // Stored as a date, to the minute.
  EXPECT_TRUE(fecha.startsWith(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")))) << fecha.toStdString();
  // The seconds are cut off, so the stored time ends in ":00" whatever the moment of the run.
  EXPECT_TRUE(fecha.endsWith(QLatin1String(":00"))) << fecha.toStdString();
}

// Despite the function's name, a transaction left open is rolled back. The test leaves one open,
// calls it, and checks the return value, the level, the data and the error log.
TEST_F(SesServicios, UnaTransaccionOlvidadaSeDeshaceNoSeConfirma) {
  AbreBase();
  EXPECT_EQ(ConfirmaTransaccionesPendientes(), 0);
  // BEGIN TRANSACTION goes in the same batch as the INSERT and nothing ends it, which leaves the
  // connection at level 1 with a half-done row.
  ASSERT_TRUE(DBPrincipal().EjecutaConsultaSQL(
      QStringLiteral("BEGIN TRANSACTION\nINSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('  99', 'a medias')")));
  ASSERT_EQ(DBPrincipal().gCnn.TransactionLevel(), 1);
  // The result is the number of transactions that were still open: 0 in the call above, 1 here.
  EXPECT_EQ(ConfirmaTransaccionesPendientes(), 1);
  EXPECT_EQ(DBPrincipal().gCnn.TransactionLevel(), 0);
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS WHERE IDCAJAS = '  99'")), 0);
  // The log row has to survive the rollback, so that the forgotten transaction leaves a trace even
  // though its data is gone.
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR WHERE PROCESO = 'ConfirmaTransaccionesPendientes'")),
            1);
}

TEST_F(SesServicios, CuentasComprobantesYVendedores) {
  AbreBase();
  // Takes the first account that has an optional code. The block below runs only if the sample
  // company has such an account.
  const QString codigo = Valor(QStringLiteral(
      "SELECT CODIGO FROM MA_CUENTAS WHERE CODIGOOPCIONAL IS NOT NULL AND CODIGOOPCIONAL <> '' ORDER BY CODIGO"));
  const QString opcional =
      Valor(QStringLiteral("SELECT CODIGOOPCIONAL FROM MA_CUENTAS WHERE CODIGO = '") + codigo + QStringLiteral("'"));
  if (!codigo.isEmpty()) {
    // A copy, because ExisteCuenta writes to its first argument: when the account is found by its
    // optional code, the text is replaced by the main code.
    QString c = opcional;
    Recordset rs;
    bool porOpcional = false;
    EXPECT_TRUE(ExisteCuenta(c, rs, true, true, &porOpcional));
    EXPECT_EQ(c.trimmed(), codigo.trimmed());
    EXPECT_TRUE(porOpcional);
    DBPrincipal().CierraRecordset(rs);
    c = codigo;
    // The flag is still true from the search before, so this call must set it to false itself when
    // the account is found by its main code.
    EXPECT_TRUE(ExisteCuenta(c, rs, true, false, &porOpcional));
    EXPECT_FALSE(porOpcional);
    DBPrincipal().CierraRecordset(rs);
  }
  QString nada = QStringLiteral("NO-EXISTE'");
  Recordset rs;
  EXPECT_FALSE(ExisteCuenta(nada, rs));
  // When nothing is found the caller's text stays as typed. The quote at its end also shows that
  // it does not break the query.
  EXPECT_EQ(nada, QStringLiteral("NO-EXISTE'"));
  EXPECT_EQ(ObtieneVendedorCuenta(QString()), QString());
  EXPECT_TRUE(ValidaCuentaUsuario(QStringLiteral("CAJERO"), QStringLiteral("cualquiera")));
}

// ---- files ---------------------------------------------------------------------------------------------
TEST_F(SesServicios, ArchivosYCarpetas) {
  const QString origen = carpeta + QStringLiteral("/origen.bin");
  QByteArray datos;
  // 70000 bytes in a pattern that repeats every 251. That length does not divide the usual
  // power-of-two buffer sizes, so a block that was lost, repeated or swapped during the copy would
  // change the content.
  for (int i = 0; i < 70000; ++i) datos.append(char(i % 251));
  {
    QFile f(origen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
  }
  EXPECT_TRUE(ExisteArchivo(origen));
  EXPECT_FALSE(ExisteArchivo(carpeta));  // a folder is no file
  EXPECT_FALSE(ExisteArchivo(carpeta + QStringLiteral("/no.bin")));
  const QString destino = carpeta + QStringLiteral("/copia.bin");
  // The source path is given between double quotes, which CopiaArchivo has to strip before it
  // opens the file.
  EXPECT_TRUE(CopiaArchivo(QLatin1Char('"') + origen + QLatin1Char('"'), destino));
  QFile c(destino);
  ASSERT_TRUE(c.open(QIODevice::ReadOnly));
  EXPECT_EQ(c.readAll(), datos);
  c.close();
  // A missing source leaves the destination as it was.
  EXPECT_FALSE(CopiaArchivo(carpeta + QStringLiteral("/falta.bin"), destino));
  EXPECT_EQ(QFileInfo(destino).size(), datos.size());

  // In this run's folder of the user's own, whatever TEMP names.
  qputenv("TEMP", carpeta.toUtf8());
  const QString sesion = CarpetaTemporalDeSesion();
  ASSERT_FALSE(sesion.isEmpty());
  const QString t = ArchivoTemporal(QStringLiteral("envio"), QStringLiteral("PDF"));
  EXPECT_EQ(t, sesion + QStringLiteral("/envio.PDF"));
  // Creates the file so that the next call meets an existing one. That call also passes the
  // extension with its point, which must not be doubled.
  QFile(t).open(QIODevice::WriteOnly);
  EXPECT_TRUE(QFileInfo::exists(t));
  EXPECT_EQ(ArchivoTemporal(QStringLiteral("envio"), QStringLiteral(".PDF")), t);
  EXPECT_FALSE(QFileInfo::exists(t));  // an existing file of that name is deleted
  // Only the last part of the name is kept, so "../../etc/x" becomes "x.txt" inside the session
  // folder and cannot lead out of it.
  EXPECT_EQ(ArchivoTemporal(QStringLiteral("../../etc/x"), QStringLiteral("txt")), sesion + QStringLiteral("/x.txt"));
  EXPECT_TRUE(ArchivoTemporal(QString(), QStringLiteral("pdf")).endsWith(QLatin1String(".pdf")));
  qunsetenv("TEMP");

  const QString prog = CarpetaPrograma();
  // "ab" gives an empty path, while an absolute path is kept with its backslashes turned into
  // slashes. A relative one is placed under the program's folder, and a name without an extension
  // is taken as a folder and gets a closing slash.
  EXPECT_EQ(RutaAbsoluta(QStringLiteral("ab")), QString());
  EXPECT_EQ(RutaAbsoluta(QStringLiteral("/srv/img/logo.jpg")), QStringLiteral("/srv/img/logo.jpg"));
  EXPECT_EQ(RutaAbsoluta(QStringLiteral("\\\\srv\\img\\logo.jpg")), QStringLiteral("//srv/img/logo.jpg"));
  EXPECT_EQ(RutaAbsoluta(QStringLiteral("imagenes\\logo.jpg")), prog + QStringLiteral("imagenes/logo.jpg"));
  EXPECT_EQ(RutaAbsoluta(QStringLiteral("imagenes")), prog + QStringLiteral("imagenes/"));
  // A drive letter is looked up in the workstation file under Unidad_ plus the letter, in the
  // section of the station key, which is why that key is set before the check. With F set to the
  // test folder, F:\fotos\a.jpg becomes fotos/a.jpg inside it.
  EscribeIni(QStringLiteral("Unidad_F"), carpeta);
  ClaveEstacion() = ArmaClaveEstacion(QStringLiteral("pc1"), QStringLiteral("operador"));
  EXPECT_EQ(RutaAbsoluta(QStringLiteral("F:\\fotos\\a.jpg")), carpeta + QStringLiteral("/fotos/a.jpg"));
}

// ---- launcher --------------------------------------------------------------------------------------------
class SesLanzador : public BaseSesion {
protected:
  // Sets by hand what a login would leave behind: station, user, cash box and the database
  // credentials. The launcher tests then look for these values in the sibling's arguments and
  // environment.
  void SetUp() override {
    BaseSesion::SetUp();
    AbreBase();
    ClaveEstacion() = ArmaClaveEstacion(QStringLiteral("pc1"), QStringLiteral("operador"));
    UsuarioSesion() = QStringLiteral("CAJERO");
    CajaSesion() = QStringLiteral("2");
    DBPrincipal().gUsuario = QStringLiteral("sa");
    DBPrincipal().gUserPassWord = QStringLiteral("S3creta!");
  }
  // Writes a shell script that plays the sibling program and records its arguments, the
  // PERCIBOS_CLAVE variable and its own command line from /proc, with the zero bytes turned into
  // blanks. It writes to a .tmp file and renames it at the end, so a test that waits for the
  // output file to appear does not read it half written.
  QString Guion(const QString& salida) {
    const QString ruta = carpeta + QStringLiteral("/hermano.sh");
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("#!/bin/sh\n{ printf 'ARGS:%s\\n' \"$*\"; printf 'CLAVE:%s\\n' \"$PERCIBOS_CLAVE\";"
                           " cat /proc/$$/cmdline | tr '\\0' ' '; echo; } > '%1.tmp' && mv '%1.tmp' '%1'\n")
                .arg(salida)
                .toUtf8());
    f.close();
    // The execute bit is needed because the launcher starts the script directly as a program.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return ruta;
  }
};

TEST_F(SesLanzador, ElHermanoRecibeElTextoSinLaClave) {
  if (!QFileInfo::exists(QStringLiteral("/bin/sh"))) FAIL() << "falta /bin/sh (paquete dash)";
  const QString salida = carpeta + QStringLiteral("/salida.txt");
  EscribeIni(QStringLiteral("Programa_V_KTZ"), Guion(salida));
  long long tarea = 0;
  // "SHELL:V_KTZ.EXE" is reduced to V_KTZ, so the prefix counts in capitals too and the extension
  // is dropped before Programa_V_KTZ is looked up.
  ASSERT_TRUE(MenuExes(QStringLiteral("SHELL:V_KTZ.EXE"), QStringLiteral("C001"), tarea));
  EXPECT_GT(tarea, 0);
  // The sibling runs on its own after MenuExes returns, so the test polls for its output file
  // every 20 ms and gives up after 60 seconds.
  QElapsedTimer t;
  t.start();
  while (!QFileInfo::exists(salida) && t.elapsed() < 60000) QThread::msleep(20);
  QFile f(salida);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "el programa no se ejecutó";
  const QString texto = QString::fromUtf8(f.readAll());
  // The blank after @UsuarioLogeado and the one before @ParametroAdicional are part of the
  // expected text, as is the closing kolm@.
  EXPECT_TRUE(
      texto.contains(QStringLiteral("@usuario=sa;@UsuarioLogeado =CAJERO;@Caja=2; @ParametroAdicional=C001;kolm@")))
      << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("CLAVE:S3creta!")));
  // The password is in the environment only: not in the arguments, not in the process's command line.
  EXPECT_EQ(texto.count(QStringLiteral("S3creta!")), 1) << texto.toStdString();
  EXPECT_TRUE(op->Cajas().empty());
}

// A password written into an ODBC server text goes on no command line and into no workstation file: the sibling's
// start text and the stored start parameters name the server without it; the sibling gets the password in its
// environment, as always.
TEST_F(SesLanzador, LaClaveDeUnTextoOdbcNoVaEnLaLineaDeComandosNiEnElIni) {
  DB_Dll& db = DBPrincipal();
  // The test changes the shared main connection object, so its server and database names are kept
  // here and put back at the end.
  const QString servidor = db.gServidor;
  const QString base = db.gDBName;
  // The password is in braces and contains a semicolon. Cutting at the first semicolon would leave
  // "clave}" behind, so the whole braced value has to be recognised for the text to end up as
  // "DSN=Central".
  db.gServidor = QStringLiteral("DSN=Central;PWD={Otra;clave}");
  db.gDBName = QStringLiteral("EMPRESA");
  EscribeIni(QStringLiteral("Programa_V_KTZ"), carpeta + QStringLiteral("/hermano.sh"));
  // PreparaLanzamiento only builds the command, its arguments and its environment. Nothing is
  // started, so the script named above need not exist.
  const LanzamientoPrograma l = PreparaLanzamiento(QStringLiteral("shell:V_KTZ"), QString());
  ASSERT_TRUE(l.Valido);
  for (const QString& a : l.Argumentos) EXPECT_FALSE(a.contains(QStringLiteral("Otra"))) << a.toStdString();
  EXPECT_TRUE(l.Argumentos.last().startsWith(QStringLiteral("@server=DSN=Central;@dbname=EMPRESA;")))
      << l.Argumentos.last().toStdString();
  EXPECT_EQ(l.Entorno.value(QStringLiteral("PERCIBOS_CLAVE")), QStringLiteral("S3creta!"));
  GuardaParametrosInicio(db);
  const QString ini = Ini::Lee(RutaIniEstacion(), ClaveEstacion(), QStringLiteral("ParametrosInicio"));
  EXPECT_EQ(ini, QStringLiteral("@server=DSN=Central;@dbname=EMPRESA;@usuario=sa;"));
  // The raw file is searched as well, since reading the one key would miss a password written
  // under another key or section.
  QFile archivo(RutaIniEstacion());
  ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
  EXPECT_FALSE(archivo.readAll().contains("Otra"));
  db.gServidor = servidor;
  db.gDBName = base;
}

TEST_F(SesLanzador, LoQueNoSePuedeIniciarSeAvisa) {
  // Four ways to fail before any process starts: a program with no entry, an option without the
  // shell: prefix, a name that is really a path, and an empty name. All of them must end in the
  // same message.
  const QString opciones[] = {QStringLiteral("shell:NoConfigurado"), QStringLiteral("V_KTZ"),
                              QStringLiteral("shell:../../bin/sh"), QStringLiteral("shell:")};
  for (const QString& o : opciones) {
    op->Responde(vbOK);
    // Starts at 7 so that the zero checked below must have been written by MenuExes on failure.
    long long tarea = 7;
    EXPECT_FALSE(MenuExes(o, QString(), tarea)) << o.toStdString();
    EXPECT_EQ(tarea, 0);
    ASSERT_FALSE(op->Cajas().empty());
    EXPECT_EQ(op->Cajas().back().texto,
              QStringLiteral("Comuniquese con su proveedor de sistemas\r\nOpcion no Implementada!"));
    EXPECT_EQ(op->Cajas().back().titulo, QStringLiteral("Atencion"));
    EXPECT_EQ(op->Cajas().back().botones & 0x70, vbCritical);
  }
  // A configured command that does not exist.
  EscribeIni(QStringLiteral("Programa_CONS_MV_PARTIDAS"), carpeta + QStringLiteral("/no-existe"));
  op->Responde(vbOK);
  EXPECT_FALSE(MenuExes(QStringLiteral("shell:Cons_MV_Partidas"), QStringLiteral("@TC=FC|")));
  EXPECT_EQ(op->Cajas().size(), 5u);
}

// ---- platform ticket -----------------------------------------------------------------------------------
// A one-answer HTTP server on 127.0.0.1 that records the request.
class ServidorHttp {
public:
  // Listens on port 0 so that the system picks a free port, which Url then reports. The server
  // lives in the test's own thread, so it answers only while the function under test lets the
  // event loop turn as it waits.
  ServidorHttp(int estado, QByteArray cuerpo) : estado_(estado), cuerpo_(std::move(cuerpo)) {
    servidor_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&servidor_, &QTcpServer::newConnection, [this] {
      QTcpSocket* s = servidor_.nextPendingConnection();
      pedido_.clear();  // one request per connection; the last one is kept
      // A request can arrive in several pieces, so each one is appended and the answer waits until
      // headers and body are complete.
      QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
        pedido_ += s->readAll();
        const int fin = pedido_.indexOf("\r\n\r\n");
        if (fin < 0) return;
        // Searches a lower-case copy for the header but cuts the number out of the original, which
        // works because both have the same length; 15 is the length of "content-length:". For the
        // body "usuario=CAJERO&base=EMPRESA%20%26%20CIA" it reads 39, and without the header it
        // takes 0.
        const int i = pedido_.toLower().indexOf("content-length:");
        const int largo = i < 0 ? 0 : pedido_.mid(i + 15, pedido_.indexOf("\r\n", i) - i - 15).trimmed().toInt();
        // The 4 is the blank line that ends the headers, so the request is complete at fin + 4 +
        // largo bytes.
        if (pedido_.size() < fin + 4 + largo) return;
        s->write("HTTP/1.1 " + QByteArray::number(estado_) +
                 " X\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(cuerpo_.size()) +
                 "\r\nConnection: close\r\n\r\n" + cuerpo_);
        s->disconnectFromHost();
      });
    });
  }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1/ticket").arg(servidor_.serverPort()); }
  const QByteArray& Pedido() const { return pedido_; }

private:
  QTcpServer servidor_;
  int estado_;
  QByteArray cuerpo_;
  // The request as received, cleared by each new connection and read by the tests once the client
  // call has returned.
  QByteArray pedido_;
};

// A ticket is accepted as a JSON field or as the bare body. Each refusal must give an empty ticket
// together with a reason: a character that does not belong in a ticket, a missing field, or a
// status of 500 even though its body holds a well-formed ticket.
TEST(SesTicketPlataforma, PideYLeeElTicket) {
  struct {
    int estado;
    const char* cuerpo;
    const char* ticket;
  } casos[] = {{200, "{\"ticket\": \"a1B2-c3_d4\"}", "a1B2-c3_d4"},
               {200, "Zx98.7", "Zx98.7"},
               {200, "{\"ticket\": \"abc\\\" onload=x\"}", ""},  // not a plain ticket: refused
               {200, "{}", ""},
               {500, "{\"ticket\": \"abc\"}", ""}};
  for (const auto& c : casos) {
    ServidorHttp srv(c.estado, c.cuerpo);
    QString motivo;
    const QString t =
        PideTicketPlataforma(srv.Url(), QStringLiteral("CAJERO"), QStringLiteral("EMPRESA & CIA"), &motivo, 5);
    EXPECT_EQ(t, QString::fromLatin1(c.ticket)) << c.cuerpo;
    // Ticket and reason exclude each other: exactly one of the two is empty after each call.
    EXPECT_EQ(motivo.isEmpty(), !t.isEmpty()) << motivo.toStdString();
    EXPECT_TRUE(srv.Pedido().startsWith("POST /ticket")) << srv.Pedido().toStdString();
    // The base name has to be encoded, because a bare & in "EMPRESA & CIA" would end the field and
    // start another one.
    EXPECT_TRUE(srv.Pedido().endsWith("usuario=CAJERO&base=EMPRESA%20%26%20CIA")) << srv.Pedido().toStdString();
  }
  QString motivo;
  // An address that is not HTTP is refused with a reason, so a setting cannot make the program
  // read a local file as if it were a ticket.
  EXPECT_EQ(
      PideTicketPlataforma(QStringLiteral("file:///etc/passwd"), QStringLiteral("u"), QStringLiteral("b"), &motivo),
      QString());
  EXPECT_FALSE(motivo.isEmpty());
}

TEST_F(SesLanzador, ModuloWebConTicket) {
  ServidorHttp srv(200, "{\"ticket\": \"T-42\"}");
  QStringList abiertos;
  // Replaces the opener of the shared session object with one that only records addresses, so no
  // browser starts during the test.
  KolmVek2::Sesion::Instancia().FijaAbridor([&](const QString& d) {
    abiertos << d;
    return true;
  });
  GrabaDfg(QStringLiteral("URL_TICKET_PLATAFORMA"), srv.Url());
  GrabaDfg(QStringLiteral("URL_MODULO_TABLERO"), QStringLiteral("https://plataforma.example/tablero?vista=1"));
  GrabaDfg(QStringLiteral("URL_MODULO_CAJA"), QStringLiteral("https://plataforma.example/caja/{ticket}/inicio"));
  EXPECT_TRUE(AbrirModuloWeb(QStringLiteral("TABLERO")));
  EXPECT_TRUE(AbrirModuloWeb(QStringLiteral("Caja")));
  // The first address already has a query, so the ticket is added with & rather than ?. The second
  // contains {ticket}, and the value goes in that place with nothing added at the end.
  EXPECT_EQ(abiertos, (QStringList{QStringLiteral("https://plataforma.example/tablero?vista=1&ticket=T-42"),
                                   QStringLiteral("https://plataforma.example/caja/T-42/inicio")}));
  // An unconfigured module, and an address of another kind, are not opened.
  GrabaDfg(QStringLiteral("URL_MODULO_LOCAL"), QStringLiteral("file:///etc/passwd?"));
  op->Responde(vbOK).Responde(vbOK);
  EXPECT_FALSE(AbrirModuloWeb(QStringLiteral("NINGUNO")));
  EXPECT_FALSE(AbrirModuloWeb(QStringLiteral("LOCAL")));
  EXPECT_EQ(abiertos.size(), 2);
  ASSERT_EQ(op->Cajas().size(), 2u);
  // The second box belongs to LOCAL: a file address gives the operator the same message as a
  // module that is not configured.
  EXPECT_EQ(op->Cajas()[1].texto, TextoOpcionNoImplementada);
  // The recorder holds a reference to a local list, so it must be removed before the test ends and
  // that list disappears.
  KolmVek2::Sesion::Instancia().FijaAbridor(nullptr);
}

// ---- progress banner -------------------------------------------------------------------------------------
TEST(SesCartel, MuestraLineasAnimaYCancela) {
  ClsDisplay& d = Dll_Display();
  d.CartelCerrar();  // harmless with nothing shown
  bool cancelado = false;
  // With no banner on screen the call must do nothing and, above all, not report a cancellation
  // that would stop the caller's loop.
  d.CartelMostrar(cancelado, QStringLiteral("sin cartel"));
  EXPECT_FALSE(cancelado);

  d.CartelInicio(QStringLiteral("Cargando Datos"), false);
  EXPECT_TRUE(d.Visible());
  EXPECT_EQ(d.Titulo(), QStringLiteral("Cargando Datos"));
  EXPECT_FALSE(d.CancelarVisible());
  EXPECT_TRUE(d.AnimacionActiva());
  // A Null gives an empty line and a number is written as text. An omitted Variant, used in the
  // next call, is different: it leaves its line alone.
  d.CartelMostrar(cancelado, QStringLiteral("Cargando Datos"), Variant::Null(), Variant(12));
  EXPECT_EQ(d.Linea(1), QStringLiteral("Cargando Datos"));
  EXPECT_EQ(d.Linea(2), QString());
  EXPECT_EQ(d.Linea(3), QStringLiteral("12"));
  // Omitted lines keep their text.
  d.CartelMostrar(cancelado, Variant(), QStringLiteral("0001-00000053"));
  EXPECT_EQ(d.Linea(1), QStringLiteral("Cargando Datos"));
  EXPECT_EQ(d.Linea(2), QStringLiteral("0001-00000053"));
  EXPECT_FALSE(cancelado);
  // The timer runs while the event loop turns.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 450) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // The animation advances by timer, so 450 ms of event processing must give at least two steps.
  // Checking a minimum rather than an exact count tolerates a slow machine.
  EXPECT_GE(d.Paso(), 2);
  d.CartelCerrar();
  EXPECT_FALSE(d.Visible());
  EXPECT_FALSE(d.AnimacionActiva());
  d.CartelCerrar();

  d.CartelInicio(QStringLiteral("Exportando a Excel"), true);
  EXPECT_TRUE(d.CancelarVisible());
  EXPECT_EQ(d.TextoCancelar(), QStringLiteral("Cancelar"));
  d.CartelMostrar(cancelado, QStringLiteral("Espere Por Favor"));
  EXPECT_FALSE(cancelado);
  // Pressing the button changes its caption at once, but the caller learns of it only at its next
  // CartelMostrar, which sets the flag passed to it. A loop that never calls the banner would not
  // notice.
  d.PulsaCancelar();
  EXPECT_EQ(d.TextoCancelar(), QStringLiteral("Abortado"));
  d.CartelMostrar(cancelado, QStringLiteral("1 de 10"));
  EXPECT_TRUE(cancelado);
  // The progress of a loop writes its lines at once and repaints once 100 ms have passed since the last paint.
  d.CartelMostrar(cancelado, QStringLiteral("0 de 10"));
  // Sleeps past the 100 ms since the last paint so that CartelAvance is due to repaint. Sleeping
  // handles no events, so the zero-length timer started next can fire only if CartelAvance itself
  // turns the event loop.
  QThread::msleep(120);
  bool corrio = false;
  QTimer::singleShot(0, [&] { corrio = true; });
  d.CartelAvance(cancelado, QStringLiteral("2 de 10"), QStringLiteral("EF"));
  EXPECT_EQ(d.Linea(1), QStringLiteral("2 de 10"));
  EXPECT_EQ(d.Linea(2), QStringLiteral("EF"));
  EXPECT_TRUE(corrio);  // it yielded to the event loop
  EXPECT_TRUE(cancelado);
  // A new banner starts uncancelled.
  d.CartelInicio(QStringLiteral("Otra vez"), true);
  // A fresh variable is used because cancelado is already true from the earlier banner and could
  // not show whether the new one starts clean.
  bool otra = false;
  d.CartelMostrar(otra, QStringLiteral("x"));
  EXPECT_FALSE(otra);
  d.CartelCerrar();
}

}  // namespace

namespace {

class SesControles : public BaseSesion {};

// CargaBarraEstado fills the panels it finds by key and, as a side effect, adds the session's cash
// box to the table if it is not there. The row counts make sure that this happens once and not on
// each refresh of the bar.
TEST_F(SesControles, BarraDeEstadoYCajaDeLaSesion) {
  AbreBase();
  UsuarioSesion() = QStringLiteral("CAJERO");
  CajaSesion() = QStringLiteral("9");
  StatusBar sb;
  for (const char* k : {"MENSAJE", "SERVER", "USUARIO", "BASEDEDATOS", "CAJA", "VERSION"})
    sb.AddPanel(-1, QString::fromLatin1(k));
  ASSERT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS WHERE IDCAJAS = '   9'")), 0);
  // Taken before the first call, so the later checks for cajas + 1 hold whatever number of boxes
  // the sample company has.
  const int cajas = Cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS"));
  CargaBarraEstado(sb, QStringLiteral("Listo"));
  EXPECT_EQ(sb.Panels(QStringLiteral("MENSAJE")).Text, QStringLiteral("Listo"));
  EXPECT_EQ(sb.Panels(QStringLiteral("usuario")).Text, QStringLiteral("CAJERO"));
  EXPECT_EQ(sb.Panels(QStringLiteral("BASEDEDATOS")).Text, QStringLiteral("prueba"));
  EXPECT_EQ(sb.Panels(QStringLiteral("CAJA")).Text, QStringLiteral("9"));
  EXPECT_EQ(sb.Panels(QStringLiteral("VERSION")).Text, VersionPrograma());
  // The cash box now has its row, fitted as the table keeps its codes, once.
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS WHERE IDCAJAS = '   9'")), 1);
  CargaBarraEstado(sb, QString());
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS")), cajas + 1);
  // The demo's own box "   1" is found as the session's "1".
  CajaSesion() = QStringLiteral("1");
  CargaBarraEstado(sb, QString());
  // Codes are padded on the left to four characters, so "1" is looked up as "   1". Comparing the
  // bare text would miss the row and add a second one.
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS")), cajas + 1);
  CajaSesion() = QStringLiteral("9");
  // A bar without some of the panels is filled where it can be.
  StatusBar corta;
  corta.AddPanel(-1, QStringLiteral("CAJA"));
  CargaBarraEstado(corta, QStringLiteral("x"));
  EXPECT_EQ(corta.Panels(QStringLiteral("CAJA")).Text, QStringLiteral("9"));
}

// Each cell holds its row and column, so "12" is row 1, column 2. Clearing row 1 from column 1
// must leave "10" before it and "23" in the next row.
TEST(SesControlesGrilla, LimpiaLaFilaDesdeUnaColumna) {
  MSFlexGrid g;
  g.SetCols(4);
  g.SetRows(3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) g.SetTextMatrix(r, c, QStringLiteral("%1%2").arg(r).arg(c));
  LimpiaFilaGrilla(g, 1, 1);
  EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("10"));
  for (int c = 1; c < 4; ++c) EXPECT_EQ(g.TextMatrix(1, c), QString());
  EXPECT_EQ(g.TextMatrix(2, 3), QStringLiteral("23"));
}

}  // namespace

namespace {

class SesConsultas : public BaseSesion {};

TEST_F(SesConsultas, CuentaReservadaParaOtroGrupo) {
  AbreBase();
  ASSERT_TRUE(
      DBPrincipal().EjecutaConsultaSQL(QStringLiteral("INSERT INTO MA_CUENTAS_USUARIOS (CUENTA, GRUPOUSER) VALUES "
                                                      "('RESERVADA', 'ADMINISTRACION'), ('COMPARTIDA', 'CAJA')")));
  // Blocking refuses an account only when it is listed for another group and the user has a group.
  // CAJERO is refused RESERVADA but gets COMPARTIDA and the unlisted LIBRE, and NADIE, who has no
  // group, is let through.
  struct {
    const char* bloqueo;
    const char* usuario;
    const char* cuenta;
    bool esperado;
  } casos[] = {
      {"NO", "CAJERO", "RESERVADA", true},                                    // blocking off
      {"SI", "CAJERO", "RESERVADA", false},                                   // reserved for another group
      {"si", "ADMIN", "RESERVADA", true},                                     // the user's own group
      {"SI", "CAJERO", "COMPARTIDA", true}, {"SI", "CAJERO", "LIBRE", true},  // not listed at all
      {"SI", "NADIE", "RESERVADA", true},                                     // no group
  };
  for (const auto& c : casos) {
    // The setting is rewritten for each case and counts at once, because GrabaDfg also renews what
    // later reads see.
    GrabaDfg(QStringLiteral("SS_BloqueoActivo"), QString::fromLatin1(c.bloqueo));
    EXPECT_EQ(ValidaCuentaUsuario(QString::fromLatin1(c.usuario), QString::fromLatin1(c.cuenta)), c.esperado)
        << c.bloqueo << " " << c.usuario << " " << c.cuenta;
  }
}

TEST_F(SesConsultas, AlicuotasHabilitadas) {
  AbreBase();
  GrabaDfg(QStringLiteral("PIVA"), QStringLiteral("21"));
  GrabaDfg(QStringLiteral("PIVAREC"), QStringLiteral("10.5"));
  // The other three rates are blanked so that values from the sample company cannot make a case
  // pass, and so that the check of rate 0 below meets blank settings.
  for (const char* k : {"PIVADIF", "PIVADIF1", "PIVADIF2"}) GrabaDfg(QString::fromLatin1(k), QString());
  EXPECT_TRUE(EsAlicuotaIVA(Variant(21)));
  EXPECT_TRUE(EsAlicuotaIVA(Variant(QStringLiteral("10.50"))));
  // The raw value of a Currency counts ten-thousandths, so 105000 is 10.5 and matches PIVAREC.
  // Like "10.50" above, it shows that rates are compared as numbers and not as text.
  EXPECT_TRUE(EsAlicuotaIVA(Variant(Currency::DesdeCrudo(105000))));
  EXPECT_FALSE(EsAlicuotaIVA(Variant(27)));
  // Blank settings never make a rate of 0 valid.
  EXPECT_FALSE(EsAlicuotaIVA(Variant(0)));
  EXPECT_FALSE(EsAlicuotaIVA(Variant(QStringLiteral("abc"))));
}

TEST_F(SesConsultas, ComprobanteYVendedor) {
  AbreBase();
  // The three values come from separate queries with the same order, so they all belong to the
  // first voucher.
  const QString tc = Valor(QStringLiteral("SELECT TC FROM V_MV_CPTE ORDER BY ID")).trimmed();
  const QString id = Valor(QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_CPTE ORDER BY ID"));
  const QString cuenta = Valor(QStringLiteral("SELECT CUENTA FROM V_MV_CPTE ORDER BY ID"));
  ASSERT_FALSE(tc.isEmpty()) << "la empresa de ejemplo no tiene comprobantes";
  Recordset rs;
  EXPECT_TRUE(BuscaComprobante(tc, id, QString(), rs));
  EXPECT_EQ(rs.Fields(QStringLiteral("IDCOMPROBANTE")).Value().ToString(), id);
  DBPrincipal().CierraRecordset(rs);
  EXPECT_TRUE(BuscaComprobante(tc.toLower(), id, cuenta, rs));
  DBPrincipal().CierraRecordset(rs);
  // An account that does not match rules the voucher out even though type and number do, and the
  // quote in it must not break the query.
  EXPECT_FALSE(BuscaComprobante(tc, id, QStringLiteral("OTRA'CUENTA"), rs));
  DBPrincipal().CierraRecordset(rs);

  // V1 has only the third seller filled in and V2 the first two, so the first one that is not
  // blank is taken: "   7" for V1 and "   3" for V2. An account without a row gives an empty text.
  ASSERT_TRUE(DBPrincipal().EjecutaConsultaSQL(QStringLiteral(
      "INSERT INTO MA_CUENTASADIC (CODIGO, IDVENDEDOR, IDVENDEDOR1, IDVENDEDOR2) VALUES ('V1', '', '', '   7'), "
      "('V2', '   3', '   4', '')")));
  EXPECT_EQ(ObtieneVendedorCuenta(QStringLiteral("V1")), QStringLiteral("   7"));
  EXPECT_EQ(ObtieneVendedorCuenta(QStringLiteral("V2")), QStringLiteral("   3"));
  EXPECT_EQ(ObtieneVendedorCuenta(QStringLiteral("SIN")), QString());
}

}  // namespace

namespace {

// Draws the bar at 50 percent and reads pixels back from the picture, one on each side of the
// middle, so it checks what is really painted and not just the properties.
TEST(SesControlesDibujo, LaBarraDeProgresoCubreElPorcentaje) {
  QWidget ventana;
  PictureBox p;
  p.CreaWidget(&ventana);
  p.Move(0, 0, 3000, 300);  // twips
  p.SetBackColor(0xFFFFFF);
  DibujaProgreso(p, 50, 255, QStringLiteral("Leidos"));
  EXPECT_TRUE(p.AutoRedraw());
  // The scale is set to 100 units across, so one unit is one percent whatever the width of the
  // box.
  EXPECT_DOUBLE_EQ(p.ScaleWidth(), 100);
  const QImage img = p.Imagen();
  ASSERT_FALSE(img.isNull());
  const int y = img.height() - 2;  // below the caption
  // Sampled at 10 and 90 percent of the width, well away from the edge of the bar at 50, where
  // rounding could change the colour.
  const QColor lleno = img.pixelColor(img.width() / 10, y);
  const QColor vacio = img.pixelColor(img.width() * 9 / 10, y);
  EXPECT_EQ(lleno, QColor(Qt::red));  // 255 is red in the classic colour layout
  EXPECT_EQ(vacio, QColor(Qt::white));
  // A new drawing starts from a clean picture.
  DibujaProgreso(p, 0, 255, QStringLiteral("Leidos"));
  // The point that was red at 50 percent must be white at 0, which fails if the new drawing is
  // laid over the old one.
  EXPECT_EQ(p.Imagen().pixelColor(img.width() / 10, y), QColor(Qt::white));
}

}  // namespace
