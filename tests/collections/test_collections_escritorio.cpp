// The program on a real X display (Xvfb), with a window manager (openbox) and without one: started as a
// new cashier starts it, the first keys typed go to the customer box. The keys are typed through the X
// server's keyboard (xdotool over XTEST) into whatever window has the focus, not sent to a control; the
// program writes its screen state to the file PERCIBOS_ESTADO_PANTALLA names, which the test reads.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A program the test needs; a missing one fails the test with its Debian package.
QString Herramienta(const char* programa, const char* paquete) {
  const QString ruta = QStandardPaths::findExecutable(QString::fromLatin1(programa));
  if (ruta.isEmpty()) ADD_FAILURE() << "falta " << programa << " (paquete " << paquete << ")";
  return ruta;
}

bool Espera(const std::function<bool()>& listo, int ms) {
  for (int t = 0; t < ms; t += 100) {
    if (listo()) return true;
    QThread::msleep(100);
  }
  return listo();
}

// Ends a helper process and waits for it.
void Termina(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();
  if (!p.waitForFinished(3000)) {
    p.kill();
    p.waitForFinished(3000);
  }
}

QString LeeArchivo(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The value of "clave=" in one reading of the state file.
QString Valor(const QString& lectura, const QString& clave) {
  for (const QString& linea : lectura.split(QLatin1Char('\n')))
    if (linea.startsWith(clave + QLatin1Char('='))) return linea.mid(clave.size() + 1);
  return QStringLiteral("<sin estado>");
}

QString Estado(const QString& archivo, const QString& clave) { return Valor(LeeArchivo(archivo), clave); }

class Escritorio : public ::testing::TestWithParam<bool> {};

TEST_P(Escritorio, LoPrimeroQueSeTecleaVaAlCliente) {
  const bool conGestor = GetParam();
  const QString xvfb = Herramienta("Xvfb", "xvfb");
  const QString xdotool = Herramienta("xdotool", "xdotool");
  const QString openbox = conGestor ? Herramienta("openbox", "openbox") : QString();
  if (HasFailure()) return;
  const QString exe = QStringLiteral(PERCIBOS_BINARY_DIR "/src/app/Percibos");
  ASSERT_TRUE(QFileInfo(exe).isExecutable()) << "falta el programa " << exe.toStdString();

  QTemporaryDir tmp(qEnvironmentVariable("PERCIBOS_TEST_WORK", QDir::tempPath()) +
                    QStringLiteral("/escritorio-XXXXXX"));
  ASSERT_TRUE(tmp.isValid());
  const QString carpeta = tmp.path();
  QProcess crea;
  crea.setWorkingDirectory(carpeta);
  crea.start(exe, {QStringLiteral("--crear-base"), QStringLiteral("EMPRESA.db"), QStringLiteral("--demo")});
  ASSERT_TRUE(crea.waitForFinished(60000));
  ASSERT_EQ(crea.exitCode(), 0) << crea.readAllStandardError().toStdString();

  // A display of its own: the X server picks a free number and tells it on the descriptor given.
  QProcess servidor;
  servidor.start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  ASSERT_TRUE(servidor.waitForStarted(10000));
  QString numero;
  ASSERT_TRUE(Espera(
      [&] {
        servidor.waitForReadyRead(100);
        numero += QString::fromLatin1(servidor.readAllStandardOutput());
        return numero.contains(QLatin1Char('\n'));
      },
      10000))
      << "Xvfb no dio su pantalla: " << servidor.readAllStandardError().toStdString();
  const QString pantalla = QLatin1Char(':') + numero.trimmed();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), pantalla);
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  const auto x = [&](const QStringList& args, QString* salida = nullptr) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(xdotool, args);
    p.waitForFinished(10000);
    if (salida) *salida = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  };

  QProcess gestor;
  if (conGestor) {
    gestor.setProcessEnvironment(env);
    gestor.start(openbox, {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(gestor.waitForStarted(10000));
    // The window manager is up once it answers for the desktops.
    ASSERT_TRUE(Espera([&] { return x({QStringLiteral("get_num_desktops")}); }, 10000)) << "openbox no arrancó";
  }

  const QString estado = carpeta + QStringLiteral("/estado.txt");
  QProcess programa;
  programa.setWorkingDirectory(carpeta);
  QProcessEnvironment envPrograma = env;
  envPrograma.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  envPrograma.insert(QStringLiteral("PERCIBOS_CONFIG_DIR"), carpeta);
  envPrograma.insert(QStringLiteral("PERCIBOS_CLAVE_USUARIO"), QStringLiteral("caja2026"));
  envPrograma.insert(QStringLiteral("PERCIBOS_ESTADO_PANTALLA"), estado);
  programa.setProcessEnvironment(envPrograma);
  programa.start(exe, {QStringLiteral("@server=;@dbname=EMPRESA.db;@usuario=CAJERO;@UsuarioLogeado =CAJERO;@Caja=1;")});
  ASSERT_TRUE(programa.waitForStarted(10000));

  // What the program and the X server say, for a failure's message.
  const auto situacion = [&] {
    QString ventana;
    x({QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")}, &ventana);
    return "\nventana con el foco del teclado: \"" + ventana.toStdString() + "\"\nestado de la pantalla:\n" +
           LeeArchivo(estado).toStdString() + "salida de errores del programa:\n" +
           QString::fromLocal8Bit(programa.readAllStandardError()).toStdString();
  };

  // The screen is up: its window is the active one for the program and holds the X keyboard focus, and the
  // customer box has the focus inside it. Each wait ends as soon as its event is seen; the limits are only
  // there for a program that never gets there, and are generous for a loaded machine.
  // Values that are compared later come from the same reading as the check that let the test go on.
  QString lectura;
  const bool arriba = Espera(
      [&] {
        QString nombre;
        lectura = LeeArchivo(estado);
        return Valor(lectura, QStringLiteral("activa")) == QStringLiteral("1") &&
               Valor(lectura, QStringLiteral("foco")) == QStringLiteral("txtfields(0)") &&
               x({QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")}, &nombre) &&
               nombre.contains(QStringLiteral("Percibos"));
      },
      60000);
  EXPECT_TRUE(arriba) << "la ventana del programa no tiene el foco del teclado en el cuadro del cliente;"
                      << situacion();
  if (arriba) {
    const QString prefijo = Valor(lectura, QStringLiteral("cliente"));
    ASSERT_TRUE(x({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("0001")}));
    // The first key lands in the box after the prefix; the code search then opens under it for the rest (on a
    // busy machine it may open after a further key or two has reached the box too).
    const QString esperado = prefijo + QStringLiteral("0");
    EXPECT_TRUE(Espera([&] { return Estado(estado, QStringLiteral("cliente")).startsWith(esperado); }, 30000))
        << "el cuadro del cliente no empieza con \"" << esperado.toStdString() << "\";" << situacion();
    // Once the last key typed has landed.
    QString antes;
    EXPECT_TRUE(Espera(
        [&] {
          antes = Estado(estado, QStringLiteral("texto"));
          return antes.endsWith(QLatin1Char('1'));
        },
        30000))
        << "no llegó la última tecla;" << situacion();
    // The numeric keypad's decimal key of the X keyboard writes the desktop's decimal separator (a comma under
    // es_AR) into the box with the focus.
    ASSERT_TRUE(x({QStringLiteral("key"), QStringLiteral("KP_Decimal")}));
    const QString conDecimal = antes + QLocale::system().decimalPoint();
    EXPECT_TRUE(Espera([&] { return Estado(estado, QStringLiteral("texto")) == conDecimal; }, 30000))
        << "se esperaba \"" << conDecimal.toStdString() << "\" en el cuadro con el foco;" << situacion();
  }
  EXPECT_EQ(programa.state(), QProcess::Running) << programa.readAllStandardError().toStdString();
  Termina(programa);
  Termina(gestor);
  Termina(servidor);
}

INSTANTIATE_TEST_SUITE_P(Gestores, Escritorio, ::testing::Values(false, true), [](const auto& info) {
  return info.param ? std::string("ConOpenbox") : std::string("SinGestor");
});

}  // namespace
