// The step runner's Retry/Ignore/leave rule, the user's own folders and files, and the QZERR.LOG line.
#include "platform/err/err.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Sets (or clears, with a null value) environment variables for one test and puts them back.
class Entorno {
public:
  void Pon(const char* nombre, const QString& valor) {
    antes_.push_back({nombre, qEnvironmentVariableIsSet(nombre), qgetenv(nombre)});
    if (valor.isNull())
      qunsetenv(nombre);
    else
      qputenv(nombre, valor.toUtf8());
  }
  ~Entorno() {
    for (auto it = antes_.rbegin(); it != antes_.rend(); ++it) {
      if (it->estaba)
        qputenv(it->nombre, it->valor);
      else
        qunsetenv(it->nombre);
    }
  }

private:
  struct Antes {
    const char* nombre;
    bool estaba;
    QByteArray valor;
  };
  std::vector<Antes> antes_;
};

// A routine of three steps whose second step fails `fallos` times; the handler answers from `respuestas`.
struct Corrida {
  std::vector<int> respuestas;
  int fallos = 1;
  // results
  QString traza;
  bool completo = false;
  std::vector<long> numeros;
};

void Corre(Corrida& c) {
  size_t siguiente = 0;
  int fallosQuedan = c.fallos;
  Pasos p([&](const Err& e) {
    c.numeros.push_back(e.Number);
    return siguiente < c.respuestas.size() ? c.respuestas[siguiente++] : 0;
  });
  p << [&] { c.traza += u'1'; } << [&] {
    c.traza += u'2';
    if (fallosQuedan-- > 0) Err::Raise(ErrDivisionPorCero);
    c.traza += u'b';  // the rest of the failed step runs only when the step runs through
  } << [&] { c.traza += u'3'; };
  p.AlSalir([&] { c.traza += u'F'; });
  c.completo = p.Run();
}

TEST(PasosTest, TheAnswerDecidesRetryIgnoreOrLeave) {
  struct Caso {
    std::vector<int> respuestas;
    int fallos;
    const char* traza;
    bool completo;
  };
  const Caso casos[] = {
      {{}, 0, "12b3F", true},        // no error: handler never called
      {{4}, 1, "122b3F", true},      // Retry repeats the failed step
      {{4, 4}, 2, "1222b3F", true},  // and again
      {{5}, 1, "123F", true},        // Ignore goes on with the next step, the failed one is not finished
      {{4, 5}, 2, "1223F", true},   {{3}, 1, "12F", false},  // Abort leaves
      {{2}, 1, "12F", false},                                // Cancel leaves
      {{0}, 1, "12F", false},                                // no box shown (0) leaves too
      {{6}, 1, "12F", false},
  };
  for (const auto& caso : casos) {
    Corrida c;
    c.respuestas = caso.respuestas;
    c.fallos = caso.fallos;
    Corre(c);
    EXPECT_EQ(c.traza, QString::fromUtf8(caso.traza));
    EXPECT_EQ(c.completo, caso.completo) << caso.traza;
    EXPECT_EQ(c.numeros.size(),
              size_t(caso.fallos == 0 ? 0 : std::min<size_t>(caso.respuestas.size(), size_t(caso.fallos))));
  }
}

TEST(PasosTest, ErrorDetailsReachTheHandlerAndAnyExceptionBecomesAnErr) {
  std::vector<Err> vistos;
  Pasos p([&](const Err& e) {
    vistos.push_back(e);
    return 5;
  });
  p << [] {
    throw Err(3704, QStringLiteral("La operación no se permite si el objeto está cerrado."),
              QStringLiteral("ADODB.Recordset"));
  } << [] {
    throw std::runtime_error("falla externa");
  } << [] { Err::Raise(ErrTiposNoCoinciden); };
  EXPECT_TRUE(p.Run());
  ASSERT_EQ(vistos.size(), 3u);
  EXPECT_EQ(vistos[0].Number, 3704);
  EXPECT_EQ(vistos[0].Source, QStringLiteral("ADODB.Recordset"));
  EXPECT_EQ(vistos[0].Description, QStringLiteral("La operación no se permite si el objeto está cerrado."));
  EXPECT_EQ(vistos[1].Number, ErrAutomatizacion);
  EXPECT_EQ(vistos[1].Description, QStringLiteral("falla externa"));
  EXPECT_EQ(vistos[2].Description, QStringLiteral("No coinciden los tipos"));
  EXPECT_EQ(vistos[2].Source, FuentePrograma);
  EXPECT_EQ(p.PasoFallido(), 2);
  EXPECT_EQ(p.UltimaRespuesta(), 5);
}

TEST(PasosTest, SaleEndsTheRoutineWithoutAnErrorAndTheFinalStepStillRuns) {
  QString traza;
  int llamadas = 0;
  Pasos p([&](const Err&) {
    ++llamadas;
    return 3;
  });
  p << [&] { traza += u'1'; } << [&] {
    traza += u'2';
    Pasos::Sale();
  } << [&] { traza += u'3'; };
  p.AlSalir([&] { traza += u'F'; });
  EXPECT_TRUE(p.Run());
  EXPECT_TRUE(p.Salio());
  EXPECT_EQ(traza, QStringLiteral("12F"));
  EXPECT_EQ(llamadas, 0);
  EXPECT_FALSE(p.UltimoError().has_value());
  // A second run starts afresh.
  traza.clear();
  EXPECT_TRUE(p.Run());
  EXPECT_EQ(traza, QStringLiteral("12F"));
}

// Another layer's exception type, as the data layer has one.
struct ExcepcionAjena : std::exception {
  long numero;
  explicit ExcepcionAjena(long n) : numero(n) {}
  const char* what() const noexcept override { return "ajena"; }
};

TEST(PasosTest, RegisteredTranslatorsKeepAnotherLayersErrorNumber) {
  Err::RegistraTraductor([](const std::exception& e) -> std::optional<Err> {
    if (auto* a = dynamic_cast<const ExcepcionAjena*>(&e))
      return Err(a->numero, QStringLiteral("ajena"), QStringLiteral("Capa"));
    return std::nullopt;
  });
  long visto = 0;
  QString fuente;
  Pasos p([&](const Err& e) {
    visto = e.Number;
    fuente = e.Source;
    return 3;
  });
  p << [] { throw ExcepcionAjena(3704); };
  EXPECT_FALSE(p.Run());
  EXPECT_EQ(visto, 3704);
  EXPECT_EQ(fuente, QStringLiteral("Capa"));
  EXPECT_EQ(Err::Desde(std::runtime_error("otra")).Number, ErrAutomatizacion);  // unknown types still become 440
}

// What another account of the machine can do to a folder the program uses: a folder of its own, or a link it
// planted in the name's place. Made here as that account would: as root, a folder handed to "nobody"; else the
// system's shared folder, which another account owns.
QString CarpetaDeOtraCuenta(const QString& donde) {
  if (::geteuid() != 0) return QStringLiteral("/tmp");
  const QString c = donde + QStringLiteral("/de_otro");
  QDir().mkpath(c);
  EXPECT_EQ(::chown(QFile::encodeName(c).constData(), 65534, 65534), 0) << std::strerror(errno);
  return c;
}

int Modo(const QString& ruta) {
  struct stat st {};
  return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A folder of the user's own is made 0700; one that others could enter is taken back; a link planted at its name,
// a folder of another account and a file in its place are refused, and nothing is written through them.
TEST(CarpetaPropiaTest, SeCreaSoloParaElUsuarioYNoSeSigueLoPlantado) {
  QTemporaryDir dir(QDir(qEnvironmentVariable("PERCIBOS_TEST_WORK")).filePath(QStringLiteral("propia-XXXXXX")));
  ASSERT_TRUE(dir.isValid());
  const QString base = dir.path();
  const QString ajena = CarpetaDeOtraCuenta(base);
  QDir().mkpath(base + QStringLiteral("/abierta"));
  ASSERT_TRUE(QFile::setPermissions(base + QStringLiteral("/abierta"), QFile::ReadOwner | QFile::WriteOwner |
                                                                           QFile::ExeOwner | QFile::ReadOther |
                                                                           QFile::WriteOther | QFile::ExeOther));
  QDir().mkpath(base + QStringLiteral("/destino"));
  ASSERT_TRUE(QFile::link(base + QStringLiteral("/destino"), base + QStringLiteral("/enlace")));
  QFile archivo(base + QStringLiteral("/archivo"));
  ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
  archivo.close();
  struct Caso {
    const char* nombre;
    QString ruta;
    bool acepta;
    const char* motivo;
  } casos[] = {
      {"nueva, con sus carpetas de arriba", base + QStringLiteral("/nueva/sub"), true, ""},
      {"abierta a otros", base + QStringLiteral("/abierta"), true, ""},
      {"enlace plantado", base + QStringLiteral("/enlace"), false, "es un enlace"},
      {"de otra cuenta", ajena, false, "es de otro usuario"},
      {"un archivo en su lugar", base + QStringLiteral("/archivo"), false, "es un enlace u otro archivo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    QString motivo;
    EXPECT_EQ(AseguraCarpetaPropia(c.ruta, &motivo), c.acepta) << motivo.toStdString();
    EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivo))) << motivo.toStdString();
    if (c.acepta) {
      EXPECT_EQ(Modo(c.ruta), 0700);
    }
  }
  EXPECT_EQ(Modo(base + QStringLiteral("/nueva")), 0700);
  EXPECT_NE(Modo(base + QStringLiteral("/destino")), 0700) << "the link's target is never touched";
}

// The program's own folders follow the user's XDG folders; TEMP and TMP (here a folder another account planted,
// as /tmp is) are not read.
TEST(CarpetaPropiaTest, CacheDatosYTemporalesEnLasCarpetasDelUsuario) {
  QTemporaryDir dir(QDir(qEnvironmentVariable("PERCIBOS_TEST_WORK")).filePath(QStringLiteral("xdg-XXXXXX")));
  ASSERT_TRUE(dir.isValid());
  Entorno e;
  e.Pon("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")));
  e.Pon("XDG_DATA_HOME", dir.filePath(QStringLiteral("datos")));
  e.Pon("TEMP", CarpetaDeOtraCuenta(dir.path()));
  e.Pon("TMP", CarpetaDeOtraCuenta(dir.path()));
  EXPECT_EQ(CarpetaCachePropia(), dir.filePath(QStringLiteral("cache/percibos")));
  EXPECT_EQ(CarpetaDatosPropia(), dir.filePath(QStringLiteral("datos/percibos")));
  EXPECT_EQ(CarpetaTemporal(), dir.filePath(QStringLiteral("cache/percibos/tmp")));
  EXPECT_EQ(RutaQzErr(), dir.filePath(QStringLiteral("datos/percibos/QZERR.LOG")));
  for (const QString& c : {CarpetaCachePropia(), CarpetaDatosPropia(), CarpetaTemporal()}) EXPECT_EQ(Modo(c), 0700);
  const QString sesion = CarpetaTemporalDeSesion();
  EXPECT_TRUE(sesion.startsWith(CarpetaTemporal() + QStringLiteral("/sesion-"))) << sesion.toStdString();
  EXPECT_EQ(Modo(sesion), 0700);
  EXPECT_EQ(CarpetaTemporalDeSesion(), sesion) << "one folder for the whole run";

  // The data folder replaced by a link another account planted: no folder, and the log writes nothing.
  ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("datos/percibos"))).removeRecursively());
  ASSERT_TRUE(QFile::link(CarpetaDeOtraCuenta(dir.path()), dir.filePath(QStringLiteral("datos/percibos"))));
  QString motivo;
  EXPECT_EQ(CarpetaDatosPropia(&motivo), QString());
  EXPECT_TRUE(motivo.contains(QStringLiteral("es un enlace"))) << motivo.toStdString();
  EXPECT_FALSE(AnotaQzErr(QStringLiteral("R"), QStringLiteral("m"), 3, EstiloRespuesta::SinAcento));
}

// A file of the user's folders is opened through no link and left for the user alone; a new one is made with
// O_EXCL, and a whole write replaces the old file only once it is complete.
TEST(CarpetaPropiaTest, ArchivosPropiosSinEnlacesYSoloParaElUsuario) {
  QTemporaryDir dir(QDir(qEnvironmentVariable("PERCIBOS_TEST_WORK")).filePath(QStringLiteral("archivos-XXXXXX")));
  ASSERT_TRUE(dir.isValid());
  const QString victima = dir.filePath(QStringLiteral("bashrc_de_otra_cuenta"));
  {
    QFile v(victima);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("de la otra cuenta\n");
  }
  ASSERT_TRUE(QFile::link(victima, dir.filePath(QStringLiteral("plantado"))));
  for (AperturaPropia modo : {AperturaPropia::Agrega, AperturaPropia::Nuevo, AperturaPropia::Lee}) {
    QFile f;
    QString motivo;
    EXPECT_FALSE(AbreArchivoPropio(f, dir.filePath(QStringLiteral("plantado")), modo, &motivo)) << int(modo);
    EXPECT_FALSE(motivo.isEmpty());
  }
  QFile v(victima);
  ASSERT_TRUE(v.open(QIODevice::ReadOnly));
  EXPECT_EQ(v.readAll(), QByteArray("de la otra cuenta\n"));
  // A file others could read is the user's alone from then on.
  ASSERT_TRUE(QFile::setPermissions(victima, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
  {
    QFile f;
    ASSERT_TRUE(AbreArchivoPropio(f, victima, AperturaPropia::Agrega));
    f.write("mas\n");
  }
  EXPECT_EQ(Modo(victima), 0600);
  {
    QFile f;
    QString motivo;
    EXPECT_FALSE(AbreArchivoPropio(f, victima, AperturaPropia::Nuevo, &motivo)) << "O_EXCL";
    ASSERT_TRUE(AbreArchivoPropio(f, dir.filePath(QStringLiteral("nuevo")), AperturaPropia::Nuevo, &motivo))
        << motivo.toStdString();
  }
  EXPECT_EQ(Modo(dir.filePath(QStringLiteral("nuevo"))), 0600);
  const QString entero = dir.filePath(QStringLiteral("entero"));
  ASSERT_TRUE(GrabaArchivoPropio(entero, "uno"));
  ASSERT_TRUE(QFile::setPermissions(entero, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
  ASSERT_TRUE(GrabaArchivoPropio(entero, "dos"));
  EXPECT_EQ(Modo(entero), 0600);
  QFile g(entero);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  EXPECT_EQ(g.readAll(), QByteArray("dos"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4) << "no temporary name is left beside it";
}

TEST(QzErrTest, LineFormatOfBothHandlers) {
  const QDateTime cuando(QDate(2026, 3, 5), QTime(9, 4, 3));
  EXPECT_EQ(LineaQzErr(cuando, QStringLiteral("GrabarContacto"),
                       QStringLiteral("Ha ocurrido el Siguiente Error (13) No coinciden\r\nlos tipos"), 4,
                       EstiloRespuesta::SinAcento),
            QStringLiteral("05/03/2026 09:04:03 Rutina: GrabarContacto Mensaje Ha ocurrido el Siguiente Error (13) No "
                           "coinciden  los tipos Respondio : 4"));
  EXPECT_EQ(LineaQzErr(cuando, QString(), QStringLiteral("x\ny"), 5, EstiloRespuesta::ConAcento),
            QStringLiteral("05/03/2026 09:04:03 Rutina:  Mensaje x y Respondió : 5"));
}

TEST(QzErrTest, AppendsUtf8LinesInTheUsersDataFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Entorno e;
  e.Pon("XDG_DATA_HOME", dir.path());
  EXPECT_EQ(RutaQzErr(), dir.path() + QStringLiteral("/percibos/QZERR.LOG"));
  EXPECT_TRUE(AnotaQzErr(QStringLiteral("Rutina1"), QStringLiteral("uno"), 3, EstiloRespuesta::SinAcento));
  EXPECT_TRUE(AnotaQzErr(QStringLiteral("Rutina2"), QStringLiteral("dos\r\n"), 5, EstiloRespuesta::ConAcento));
  QFile f(RutaQzErr());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lineas = QString::fromUtf8(f.readAll()).split(u'\n');
  ASSERT_EQ(lineas.size(), 3);  // two lines and the final line break
  EXPECT_TRUE(lineas[0].endsWith(QStringLiteral(" Rutina: Rutina1 Mensaje uno Respondio : 3")));
  EXPECT_TRUE(lineas[1].endsWith(QStringLiteral(" Rutina: Rutina2 Mensaje dos   Respondió : 5")));
  EXPECT_TRUE(lineas[2].isEmpty());
  EXPECT_EQ(Modo(RutaQzErr()), 0600);

  // A link planted at the log's name (here to the user's own shell start file) is not written through.
  const QString bashrc = dir.filePath(QStringLiteral("bashrc"));
  {
    QFile b(bashrc);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("export PATH\n");
  }
  ASSERT_TRUE(QFile::remove(RutaQzErr()));
  ASSERT_TRUE(QFile::link(bashrc, RutaQzErr()));
  EXPECT_FALSE(AnotaQzErr(QStringLiteral("R"), QStringLiteral("m"), 3, EstiloRespuesta::SinAcento));
  QFile b(bashrc);
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(b.readAll(), QByteArray("export PATH\n"));

  // A folder that cannot be made: false, and no exception for the handler.
  e.Pon("XDG_DATA_HOME", bashrc + QStringLiteral("/no/existe"));
  EXPECT_FALSE(AnotaQzErr(QStringLiteral("R"), QStringLiteral("m"), 3, EstiloRespuesta::SinAcento));
}

TEST(SigueTrasFalloTest, LogsTheFailureWithTheRoutineAndGoesOn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Entorno e;
  e.Pon("XDG_DATA_HOME", dir.path());
  int despues = 0;
  EXPECT_FALSE(SigueTrasFallo(QStringLiteral("PintaBoton"), [] { Err::Raise(ErrDesbordamiento); }));
  EXPECT_FALSE(SigueTrasFallo(QStringLiteral("LeeAjuste"), [] { throw std::runtime_error("sin disco"); }));
  EXPECT_TRUE(SigueTrasFallo(QStringLiteral("Bien"), [&] { ++despues; }));
  EXPECT_EQ(despues, 1);
  EXPECT_EQ(SigueTrasFallo(
                QStringLiteral("Valor"), [] { return 7; }, 3),
            7);
  EXPECT_EQ(SigueTrasFallo(
                QStringLiteral("Valor"), []() -> int { throw Err(13, QStringLiteral("tipos")); }, 3),
            3);
  QFile f(RutaQzErr());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lineas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lineas.size(), 3);  // the steps that went well write nothing
  EXPECT_TRUE(lineas[0].contains(QStringLiteral("Rutina: PintaBoton Mensaje 6 - Desbordamiento")));
  EXPECT_TRUE(lineas[1].contains(QStringLiteral("Rutina: LeeAjuste Mensaje 440 - sin disco")));
  EXPECT_TRUE(lineas[2].contains(QStringLiteral("Rutina: Valor Mensaje 13 - tipos")));
  // A throw that is no exception of ours or of the library is not swallowed.
  EXPECT_ANY_THROW(SigueTrasFallo(QStringLiteral("Otro"), [] { throw 42; }));
}

}  // namespace
