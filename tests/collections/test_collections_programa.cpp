// The program itself, as scripts/demo starts it: a fresh demo database, the demo cashier named by the
// start-parameter text and the password in the environment; the program must open its screen and stay up.
#include "esquema/esquema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The demo script's first step, as the program's own command: the demo company's database EMPRESA.db in `carpeta`.
void CreaBaseDemo(const QString& programa, const QString& carpeta) {
  QProcess crea;
  crea.setWorkingDirectory(carpeta);
  crea.start(programa, {QStringLiteral("--crear-base"), QStringLiteral("EMPRESA.db"), QStringLiteral("--demo")});
  ASSERT_TRUE(crea.waitForFinished(60000));
  ASSERT_EQ(crea.exitCode(), 0) << crea.readAllStandardError().toStdString();
}

// Access rows of the database file, read with SQLite itself (no program layer in between).
int Accesos(const QString& archivo, const QString& usuario) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
  // The rows are compared here: the file's text columns use the program's own collation, which the
  // plain SQLite library does not know.
  sqlite3_stmt* st = nullptr;
  int n = -1;
  if (sqlite3_prepare_v2(db, "SELECT USUARIO, ACCION FROM CONTROL_ACCESO", -1, &st, nullptr) == SQLITE_OK) {
    n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const QString u = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      const QString a = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
      if (u == usuario && a == QLatin1String("INGRESO")) ++n;
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

TEST(Programa, ArrancaComoElCajeroDeDemostracionYSigueEnPie) {
  const QString exe = QStringLiteral(PERCIBOS_BINARY_DIR "/src/app/Percibos");
  ASSERT_TRUE(QFileInfo(exe).isExecutable()) << "falta el programa " << exe.toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());

  // The demo script's first step: the database made by the program itself.
  ASSERT_NO_FATAL_FAILURE(CreaBaseDemo(exe, dir.path()));

  QProcess p;
  p.setWorkingDirectory(dir.path());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("PERCIBOS_CONFIG_DIR"), dir.path());
  env.insert(QStringLiteral("PERCIBOS_CLAVE_USUARIO"), QStringLiteral("caja2026"));
  p.setProcessEnvironment(env);
  p.start(exe, {QStringLiteral("@server=;@dbname=EMPRESA.db;@usuario=CAJERO;@UsuarioLogeado =CAJERO;@Caja=1;")});
  ASSERT_TRUE(p.waitForStarted(10000));
  // Up and logged in: the access row is written once the session is open, before the screen shows.
  bool entro = false;
  for (int i = 0; i < 600 && !entro && p.state() == QProcess::Running; ++i) {
    p.waitForFinished(100);
    entro = Accesos(dir.filePath(QStringLiteral("EMPRESA.db")), QStringLiteral("CAJERO")) == 1;
  }
  EXPECT_TRUE(entro);
  p.waitForFinished(2000);
  EXPECT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
  p.kill();
  p.waitForFinished(5000);

  // A wrong inherited password never opens the session: the program waits for the operator's login instead.
  QProcess mal;
  mal.setWorkingDirectory(dir.path());
  env.insert(QStringLiteral("PERCIBOS_CLAVE_USUARIO"), QStringLiteral("otra"));
  mal.setProcessEnvironment(env);
  mal.start(exe, {QStringLiteral("@server=;@dbname=EMPRESA.db;@usuario=CAJERO;@UsuarioLogeado =CAJERO;@Caja=1;")});
  ASSERT_TRUE(mal.waitForStarted(10000));
  mal.waitForFinished(4000);
  mal.kill();
  mal.waitForFinished(5000);
  EXPECT_EQ(Accesos(dir.filePath(QStringLiteral("EMPRESA.db")), QStringLiteral("CAJERO")), 1);
}

// The text of a PDF as pdftotext reads it ("" with the reason in *error when it cannot).
QString TextoPdf(const QString& pdf, QString* error) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!p.waitForStarted(10000)) {
    *error = QStringLiteral("falta pdftotext (paquete poppler-utils)");
    return QString();
  }
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The program prints a journal entry with its templates, wherever it is started from: in the build tree and after
// `cmake --install`.
TEST(Programa, ImprimeUnAsientoConLasPlantillasDeSuCarpeta) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString prefijo = dir.filePath(QStringLiteral("instalado"));
  QProcess instala;
  instala.start(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(PERCIBOS_BINARY_DIR),
                                          QStringLiteral("--prefix"), prefijo});
  ASSERT_TRUE(instala.waitForFinished(60000));
  ASSERT_EQ(instala.exitCode(), 0) << instala.readAllStandardError().toStdString();
  const QString programas[] = {QStringLiteral(PERCIBOS_BINARY_DIR "/src/app/Percibos"),
                               prefijo + QStringLiteral("/bin/Percibos")};
  // Started from a folder that holds no template.
  const QString trabajo = dir.filePath(QStringLiteral("trabajo"));
  ASSERT_TRUE(QDir().mkpath(trabajo));
  ASSERT_NO_FATAL_FAILURE(CreaBaseDemo(programas[0], trabajo));

  for (const QString& exe : programas) {
    SCOPED_TRACE(exe.toStdString());
    ASSERT_TRUE(QFileInfo(exe).isExecutable()) << "falta el programa " << exe.toStdString();
    // Beside the program in the build tree, in share/percibos once installed.
    const QString plantillas =
        exe.startsWith(prefijo) ? QStringLiteral("../share/percibos/reports") : QStringLiteral("reports");
    ASSERT_TRUE(QFileInfo::exists(QFileInfo(exe).dir().filePath(plantillas + QStringLiteral("/Asientos.rpt"))));
    const QString pdf = dir.filePath(QFileInfo(exe).dir().dirName() + QStringLiteral("_asiento.pdf"));
    QProcess p;
    p.setWorkingDirectory(trabajo);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PERCIBOS_CONFIG_DIR"), trabajo);
    env.insert(QStringLiteral("PERCIBOS_CLAVE_USUARIO"), QStringLiteral("caja2026"));
    p.setProcessEnvironment(env);
    p.start(exe, {QStringLiteral("--imprimir-asiento"), QStringLiteral("CB"), QStringLiteral("0001"),
                  QStringLiteral("00000050"), QStringLiteral("X"), pdf,
                  QStringLiteral("@server=;@dbname=EMPRESA.db;@usuario=CAJERO;@UsuarioLogeado =CAJERO;@Caja=1;")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QString error;
    const QString texto = TextoPdf(pdf, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    for (const char* t : {"ASIENTO CONTABLE", "CB 0001-00000050-X", "1.1.01.001", "CL0001", "Pago a cuenta"})
      EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << " no aparece en:\n" << texto.toStdString();
  }
}

}  // namespace

namespace {

// The job as the README writes it, from a script: no display at all (neither QT_QPA_PLATFORM nor DISPLAY), the
// user's password in the environment or not. It always ends by itself, with the file or with the reason.
TEST(Programa, ElAsientoDesdeUnGuionSinPantallaTerminaConElArchivoOConElMotivo) {
  const QString exe = QStringLiteral(PERCIBOS_BINARY_DIR "/src/app/Percibos");
  ASSERT_TRUE(QFileInfo(exe).isExecutable()) << "falta el programa " << exe.toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_NO_FATAL_FAILURE(CreaBaseDemo(exe, dir.path()));

  const QString base = dir.filePath(QStringLiteral("EMPRESA.db"));
  const struct {
    const char* nombre;
    const char* clave;  // nullptr: not in the environment
    QString inicio;
    int codigo;  // 0: the file is written
    const char* motivo;
  } casos[] = {
      {"como dice el README", "caja2026", QStringLiteral("@server=;@dbname=%1;@usuario=CAJERO;").arg(base), 0, ""},
      {"sin contraseña", nullptr, QStringLiteral("@server=;@dbname=%1;@usuario=CAJERO;").arg(base), 1,
       "PERCIBOS_CLAVE_USUARIO"},
      {"contraseña incorrecta", "otra", QStringLiteral("@server=;@dbname=%1;@usuario=CAJERO;").arg(base), 1,
       "Usuario o contraseña incorrectos"},
      {"base que no existe", "caja2026",
       QStringLiteral("@server=;@dbname=%1;@usuario=CAJERO;").arg(dir.filePath(QStringLiteral("otra/NADA.db"))), 1,
       "No se pudo abrir la base de datos"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const QString pdf =
        dir.filePath(QString::fromUtf8(c.nombre).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".pdf"));
    QProcess p;
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "PERCIBOS_CLAVE_USUARIO"})
      env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("PERCIBOS_CONFIG_DIR"), dir.path());
    if (c.clave) env.insert(QStringLiteral("PERCIBOS_CLAVE_USUARIO"), QString::fromUtf8(c.clave));
    p.setProcessEnvironment(env);
    p.start(exe, {QStringLiteral("--imprimir-asiento"), QStringLiteral("CB"), QStringLiteral("0001"),
                  QStringLiteral("00000050"), QStringLiteral("X"), pdf, c.inicio});
    const bool termino = p.waitForFinished(60000);
    if (!termino) {
      p.kill();
      p.waitForFinished(5000);
    }
    ASSERT_TRUE(termino) << "el trabajo sigue esperando: " << p.readAllStandardError().toStdString();
    const QString error = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), c.codigo) << error.toStdString();
    EXPECT_EQ(QFileInfo::exists(pdf), c.codigo == 0) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.motivo))) << error.toStdString();
    if (c.codigo == 0) {
      QString e;
      EXPECT_TRUE(TextoPdf(pdf, &e).contains(QStringLiteral("CB 0001-00000050-X"))) << e.toStdString();
    }
  }
}

}  // namespace

namespace {

// The job fails when it must and only then: a voucher without an entry ends with code 1 and its reason and leaves
// the file that was there as it was; the unpadded voucher is the padded one, as the screen pads it; a run that
// writes the entry says nothing on standard error and leaves no file aside.
TEST(Programa, ElAsientoFallaCuandoDebeYNoPisaElArchivo) {
  const QString exe = QStringLiteral(PERCIBOS_BINARY_DIR "/src/app/Percibos");
  ASSERT_TRUE(QFileInfo(exe).isExecutable()) << "falta el programa " << exe.toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_NO_FATAL_FAILURE(CreaBaseDemo(exe, dir.path()));
  const QString pdf = dir.filePath(QStringLiteral("asiento.pdf"));
  auto escribeAnterior = [&] {
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("el archivo de antes");
  };
  auto contenido = [&] {
    QFile f(pdf);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const struct {
    const char *nombre, *sucursal, *numero, *letra;
    int codigo;
    const char* motivo;  // on standard error; empty: nothing at all
  } casos[] = {
      {"comprobante sin asiento", "0001", "00000099", "X", 1, "El comprobante CB 0001-00000099-X no tiene asiento"},
      {"sin asiento y sin ceros", "1", "99", "x", 1, "El comprobante CB 0001-00000099-X no tiene asiento"},
      {"sin ceros, como lo completa la pantalla", "1", "50", "X", 0, ""},
      {"como lo muestra la pantalla", "0001", "00000050", "X", 0, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    escribeAnterior();
    QProcess p;
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
      env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("PERCIBOS_CONFIG_DIR"), dir.path());
    env.insert(QStringLiteral("PERCIBOS_CLAVE_USUARIO"), QStringLiteral("caja2026"));
    p.setProcessEnvironment(env);
    p.start(exe, {QStringLiteral("--imprimir-asiento"), QStringLiteral("cb"), QString::fromLatin1(c.sucursal),
                  QString::fromLatin1(c.numero), QString::fromLatin1(c.letra), pdf,
                  QStringLiteral("@server=;@dbname=EMPRESA.db;@usuario=CAJERO;")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString error = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), c.codigo) << error.toStdString();
    if (c.codigo == 0) {
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
      QString e;
      const QString texto = TextoPdf(pdf, &e);
      EXPECT_TRUE(texto.contains(QStringLiteral("CB 0001-00000050-X")) &&
                  texto.contains(QStringLiteral("Pago a cuenta")))
          << e.toStdString() << texto.toStdString();
    } else {
      EXPECT_TRUE(error.contains(QString::fromUtf8(c.motivo))) << error.toStdString();
      EXPECT_EQ(contenido(), QByteArray("el archivo de antes"));
    }
    // Nothing left aside in the folder, whatever the end.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".asiento.pdf*")}, QDir::Files | QDir::Hidden), QStringList());
  }
}

}  // namespace
