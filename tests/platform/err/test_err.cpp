// The step runner's Retry/Ignore/leave rule, the temporary folder and the QZERR.LOG line.
#include "platform/err/err.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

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

TEST(CarpetaTemporalTest, TempThenTmpThenTheSystemFolder) {
  struct Caso {
    QString temp;
    QString tmp;
    QString esperado;
  };
  const QString sistema = QDir::cleanPath(QDir::tempPath());
  const Caso casos[] = {
      {QStringLiteral("/var/tmp/a"), QStringLiteral("/var/tmp/b"), QStringLiteral("/var/tmp/a")},
      {QString(), QStringLiteral("/var/tmp/b/"), QStringLiteral("/var/tmp/b")},
      {QStringLiteral(""), QStringLiteral("/var/tmp/b"),
       QStringLiteral("/var/tmp/b")},  // set but empty counts as unset
      {QString(), QString(), sistema},
  };
  for (const auto& c : casos) {
    Entorno e;
    e.Pon("TEMP", c.temp);
    e.Pon("TMP", c.tmp);
    EXPECT_EQ(CarpetaTemporal(), c.esperado) << c.temp.toStdString() << "|" << c.tmp.toStdString();
  }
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

TEST(QzErrTest, AppendsUtf8LinesInTheTemporaryFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Entorno e;
  e.Pon("TEMP", dir.path());
  EXPECT_EQ(RutaQzErr(), dir.path() + QStringLiteral("/QZERR.LOG"));
  EXPECT_TRUE(AnotaQzErr(QStringLiteral("Rutina1"), QStringLiteral("uno"), 3, EstiloRespuesta::SinAcento));
  EXPECT_TRUE(AnotaQzErr(QStringLiteral("Rutina2"), QStringLiteral("dos\r\n"), 5, EstiloRespuesta::ConAcento));
  QFile f(RutaQzErr());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lineas = QString::fromUtf8(f.readAll()).split(u'\n');
  ASSERT_EQ(lineas.size(), 3);  // two lines and the final line break
  EXPECT_TRUE(lineas[0].endsWith(QStringLiteral(" Rutina: Rutina1 Mensaje uno Respondio : 3")));
  EXPECT_TRUE(lineas[1].endsWith(QStringLiteral(" Rutina: Rutina2 Mensaje dos   Respondió : 5")));
  EXPECT_TRUE(lineas[2].isEmpty());

  // A folder that cannot be written: false, and no exception for the handler.
  e.Pon("TEMP", dir.path() + QStringLiteral("/no/existe"));
  EXPECT_FALSE(AnotaQzErr(QStringLiteral("R"), QStringLiteral("m"), 3, EstiloRespuesta::SinAcento));
}

TEST(SigueTrasFalloTest, LogsTheFailureWithTheRoutineAndGoesOn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Entorno e;
  e.Pon("TEMP", dir.path());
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
