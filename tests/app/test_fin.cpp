// The program ended each way a workstation ends it: the toolbar's "Cerrar" clicked through the X server, the window
// manager's close (openbox, Alt+F4), the session's logout (SIGTERM) with the screen at rest and with a dialog
// open, the session start's fatal box after three wrong passwords typed on a desktop, and the journal-entry job. Afterwards the
// company file is copied alone, as a user sends it to support, and read: it must hold every row the session
// committed, with no "-wal" file left beside it; and the run leaves nothing in the temporary folders, nor a line
// in its error log when nothing went wrong.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kInicio = QStringLiteral("@server=;@dbname=EMPRESA.db;@usuario=CAJERO;@UsuarioLogeado =CAJERO;@Caja=1;");

QString Programa() { return QStringLiteral(PERCIBOS_BINARY_DIR "/src/app/Percibos"); }

// Waits for an event by looking at it every 50 ms; the limit is only for what never comes.
bool Espera(const std::function<bool()>& listo, int ms = 60000) {
  for (int t = 0; t < ms; t += 50) {
    if (listo()) return true;
    QThread::msleep(50);
  }
  return listo();
}

QString Herramienta(const char* programa, const char* paquete) {
  const QString ruta = QStandardPaths::findExecutable(QString::fromLatin1(programa));
  if (ruta.isEmpty()) ADD_FAILURE() << "falta " << programa << " (paquete " << paquete << ")";
  return ruta;
}

void Termina(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();
  if (!p.waitForFinished(5000)) {
    p.kill();
    p.waitForFinished(5000);
  }
}

QString Lee(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString Valor(const QString& lectura, const QString& clave) {
  for (const QString& linea : lectura.split(QLatin1Char('\n')))
    if (linea.startsWith(clave + QLatin1Char('='))) return linea.mid(clave.size() + 1);
  return QString();
}

// The users' log-ins a database file holds, read by SQLite itself from that file alone.
int Ingresos(const QString& archivo) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return -1;
  }
  // Compared here: the file's text columns use the program's own collation, which plain SQLite does not know.
  sqlite3_stmt* st = nullptr;
  int n = -1;
  if (sqlite3_prepare_v2(db, "SELECT USUARIO, ACCION FROM CONTROL_ACCESO", -1, &st, nullptr) == SQLITE_OK) {
    n = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
      if (QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == QLatin1String("CAJERO") &&
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) == QLatin1String("INGRESO"))
        ++n;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

// Every file under a folder, for a failure's message.
QStringList Archivos(const QString& carpeta) {
  QStringList r;
  for (const QFileInfo& f : QDir(carpeta).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
    r << (f.isDir() ? Archivos(f.filePath()) : QStringList{f.filePath()});
  return r;
}

// An X display of its own (Xvfb picks a free number and tells it), with openbox on it when asked.
class Pantalla {
public:
  bool Inicia(bool conGestor) {
    const QString xvfb = Herramienta("Xvfb", "xvfb");
    xdotool_ = Herramienta("xdotool", "xdotool");
    const QString openbox = conGestor ? Herramienta("openbox", "openbox") : QString();
    if (xvfb.isEmpty() || xdotool_.isEmpty() || (conGestor && openbox.isEmpty())) return false;
    servidor_.start(xvfb,
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!servidor_.waitForStarted(10000)) return false;
    QString numero;
    if (!Espera(
            [&] {
              servidor_.waitForReadyRead(50);
              numero += QString::fromLatin1(servidor_.readAllStandardOutput());
              return numero.contains(QLatin1Char('\n'));
            },
            10000))
      return false;
    entorno_ = QProcessEnvironment::systemEnvironment();
    entorno_.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + numero.trimmed());
    entorno_.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (conGestor) {
      gestor_.setProcessEnvironment(entorno_);
      gestor_.start(openbox, {QStringLiteral("--sm-disable")});
      if (!gestor_.waitForStarted(10000)) return false;
      if (!Espera([&] { return X({QStringLiteral("get_num_desktops")}); }, 10000)) return false;
    }
    return true;
  }
  ~Pantalla() {
    Termina(gestor_);
    Termina(servidor_);
  }
  bool X(const QStringList& args, QString* salida = nullptr) const {
    QProcess p;
    p.setProcessEnvironment(entorno_);
    p.start(xdotool_, args);
    p.waitForFinished(20000);
    if (salida) *salida = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }
  // The visible windows whose title holds `nombre`.
  QStringList Ventanas(const QString& nombre) const {
    QString ids;
    X({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), nombre}, &ids);
    return ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  const QProcessEnvironment& Entorno() const { return entorno_; }

private:
  QString xdotool_;
  QProcess servidor_, gestor_;
  QProcessEnvironment entorno_;
};

enum class Forma { Cerrar, Gestor, Senal, SenalConDialogo, CajaFatal, Tarea };

struct Caso {
  const char* nombre;
  Forma forma;
  int codigo;    // the program's exit code
  int ingresos;  // log-ins the file holds afterwards
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

class Fin : public ::testing::TestWithParam<Caso> {};

TEST_P(Fin, ElArchivoDeLaEmpresaSoloTieneTodoLoGrabado) {
  const Caso& c = GetParam();
  ASSERT_TRUE(QFileInfo(Programa()).isExecutable()) << "falta el programa " << Programa().toStdString();
  const QString carpeta = QDir(qEnvironmentVariable("PERCIBOS_TEST_WORK")).filePath(QStringLiteral("puesto"));
  QDir(carpeta).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(carpeta + QStringLiteral("/tmp")));
  ASSERT_TRUE(
      QFile::setPermissions(carpeta + QStringLiteral("/tmp"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  QProcess crea;
  crea.setWorkingDirectory(carpeta);
  crea.start(Programa(), {QStringLiteral("--crear-base"), QStringLiteral("EMPRESA.db"), QStringLiteral("--demo")});
  ASSERT_TRUE(crea.waitForFinished(60000));
  ASSERT_EQ(crea.exitCode(), 0) << crea.readAllStandardError().toStdString();
  const QString base = carpeta + QStringLiteral("/EMPRESA.db");
  const QString wal = base + QStringLiteral("-wal");
  ASSERT_FALSE(QFileInfo::exists(wal)) << "creating the database left its log";

  const bool conX = c.forma == Forma::Cerrar || c.forma == Forma::Gestor || c.forma == Forma::CajaFatal;
  Pantalla x;
  if (conX) {
    ASSERT_TRUE(x.Inicia(c.forma != Forma::Cerrar)) << "no hay pantalla X para la prueba";
  }
  QProcessEnvironment env = conX ? x.Entorno() : QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), conX ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
  env.insert(QStringLiteral("PERCIBOS_CONFIG_DIR"), carpeta);
  // The user's folders of this workstation, to see what the run leaves in them.
  env.insert(QStringLiteral("TMPDIR"), carpeta + QStringLiteral("/tmp"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), carpeta + QStringLiteral("/cache"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), carpeta + QStringLiteral("/datos"));
  const bool claveMala = c.forma == Forma::SenalConDialogo || c.forma == Forma::CajaFatal;
  env.insert(QStringLiteral("PERCIBOS_CLAVE_USUARIO"), claveMala ? QStringLiteral("otra") : QStringLiteral("caja2026"));
  const QString estado = carpeta + QStringLiteral("/estado.txt");
  env.insert(QStringLiteral("PERCIBOS_ESTADO_PANTALLA"), estado);

  QProcess p;
  p.setWorkingDirectory(carpeta);
  p.setProcessEnvironment(env);
  if (c.forma == Forma::Tarea)
    p.start(Programa(),
            {QStringLiteral("--imprimir-asiento"), QStringLiteral("CB"), QStringLiteral("0001"),
             QStringLiteral("00000050"), QStringLiteral("X"), carpeta + QStringLiteral("/asiento.pdf"), kInicio});
  else
    p.start(Programa(), {kInicio});
  ASSERT_TRUE(p.waitForStarted(10000));
  const auto errores = [&] { return QString::fromLocal8Bit(p.readAllStandardError()).toStdString(); };

  // The screen up, waiting for the cashier, with the customer box's focus.
  QString lectura;
  const auto arriba = [&](bool activa) {
    return Espera([&] {
      lectura = Lee(estado);
      return Valor(lectura, QStringLiteral("foco")) == QLatin1String("txtfields(0)") &&
             (!activa || Valor(lectura, QStringLiteral("activa")) == QLatin1String("1")) &&
             !Valor(lectura, QStringLiteral("cerrar")).isEmpty();
    });
  };
  switch (c.forma) {
    case Forma::Cerrar: {
      ASSERT_TRUE(arriba(true)) << "la pantalla no llegó a esperar al cajero: " << lectura.toStdString() << errores();
      const QStringList punto = Valor(lectura, QStringLiteral("cerrar")).split(QLatin1Char(','));
      ASSERT_EQ(punto.size(), 2);
      ASSERT_TRUE(x.X({QStringLiteral("mousemove"), punto[0], punto[1], QStringLiteral("click"), QStringLiteral("1")}));
      break;
    }
    case Forma::Gestor: {
      ASSERT_TRUE(arriba(true)) << lectura.toStdString() << errores();
      QString ventana;
      ASSERT_TRUE(Espera([&] {
        const QStringList v = x.Ventanas(QStringLiteral("Percibos"));
        ventana = v.value(0);
        return !ventana.isEmpty();
      })) << "no se ve la ventana del programa";
      // Active for the window manager too: its Alt+F4 closes the window it holds active.
      ASSERT_TRUE(x.X({QStringLiteral("windowactivate"), QStringLiteral("--sync"), ventana}));
      // Pressed again should a loaded desktop have taken the first press before the window was its active one.
      for (int vez = 0; vez < 6 && p.state() == QProcess::Running; ++vez) {
        ASSERT_TRUE(x.X({QStringLiteral("key"), QStringLiteral("alt+F4")}));
        p.waitForFinished(10000);
      }
      break;
    }
    case Forma::Senal:
      ASSERT_TRUE(arriba(false)) << lectura.toStdString() << errores();
      p.terminate();
      break;
    case Forma::SenalConDialogo:
      // The inherited password is refused: the login dialog waits for the user, the database already open.
      ASSERT_TRUE(Espera([&] { return QFileInfo::exists(wal) || p.state() != QProcess::Running; }))
          << "the program never opened its database";
      ASSERT_EQ(p.state(), QProcess::Running) << errores();
      p.terminate();
      break;
    case Forma::CajaFatal: {
      // Three wrong passwords in the login dialog, each a window of its own; then the box that ends the program.
      QStringList vistas;
      for (int intento = 1; intento <= 3; ++intento) {
        QString ventana;
        ASSERT_TRUE(Espera([&] {
          for (const QString& v : x.Ventanas(QStringLiteral("Acceso al sistema")))
            if (!vistas.contains(v)) ventana = v;
          return !ventana.isEmpty() || p.state() != QProcess::Running;
        })) << "no se mostró el ingreso "
            << intento;
        ASSERT_FALSE(ventana.isEmpty()) << errores();
        vistas << ventana;
        // Each its own call: chained after a window, xdotool would send the keys to it as events the
        // program does not take from another client.
        ASSERT_TRUE(x.X({QStringLiteral("windowactivate"), QStringLiteral("--sync"), ventana}));
        ASSERT_TRUE(
            x.X({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("mala")}));
        ASSERT_TRUE(x.X({QStringLiteral("key"), QStringLiteral("Return")}));
      }
      QString caja;
      ASSERT_TRUE(Espera([&] {
        const QStringList v = x.Ventanas(QStringLiteral("Aviso al operador"));
        caja = v.value(0);
        return !caja.isEmpty() || p.state() != QProcess::Running;
      })) << "no se mostró la caja de demasiados intentos";
      ASSERT_FALSE(caja.isEmpty()) << errores();
      ASSERT_TRUE(x.X({QStringLiteral("windowactivate"), QStringLiteral("--sync"), caja}));
      ASSERT_TRUE(x.X({QStringLiteral("key"), QStringLiteral("Return")}));
      break;
    }
    case Forma::Tarea:
      break;
  }
  const bool termino = p.state() == QProcess::NotRunning || p.waitForFinished(60000);
  if (!termino) Termina(p);
  ASSERT_TRUE(termino) << "el programa no terminó: " << errores();
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << errores();
  EXPECT_EQ(p.exitCode(), c.codigo) << errores();

  // Its connections closed: SQLite wrote the log back and removed it.
  EXPECT_FALSE(QFileInfo::exists(wal)) << "quedó " << wal.toStdString();
  const QString copia = carpeta + QStringLiteral("/copia_para_soporte.db");
  ASSERT_TRUE(QFile::copy(base, copia));
  EXPECT_EQ(Ingresos(copia), c.ingresos) << "the file alone does not hold what the session committed";
  // Nothing left in the temporary folders; no error line from a run where nothing went wrong.
  EXPECT_EQ(Archivos(carpeta + QStringLiteral("/tmp")), QStringList());
  EXPECT_EQ(Archivos(carpeta + QStringLiteral("/cache/percibos/tmp")), QStringList());
  if (c.forma != Forma::CajaFatal && c.forma != Forma::SenalConDialogo) {
    EXPECT_EQ(Lee(carpeta + QStringLiteral("/datos/percibos/QZERR.LOG")).toStdString(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Formas, Fin,
                         ::testing::Values(Caso{"Cerrar", Forma::Cerrar, 0, 1}, Caso{"Gestor", Forma::Gestor, 0, 1},
                                           Caso{"Senal", Forma::Senal, 0, 1},
                                           Caso{"SenalConDialogo", Forma::SenalConDialogo, 128 + 15, 0},
                                           Caso{"CajaFatal", Forma::CajaFatal, 1, 0},
                                           Caso{"Tarea", Forma::Tarea, 0, 1}),
                         [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
