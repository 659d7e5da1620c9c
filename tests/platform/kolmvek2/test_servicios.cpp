// KolmVek2 services that meet the world: the error dialog and its log line, the date prompt, the
// open-file dialog, the settings file, workstation identities and the document opener.
#include "platform/kolmvek2/kolmvek2.h"
#include "platform/err/err.h"
#include "platform/ini/ini.h"
#include "support/operador_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

// GoogleTest looks this up through the type of its argument, so it sits in the global namespace
// with QString and not in the anonymous one below.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using KolmVek2::Utilidades;

// Sets an environment variable for the life of the object and puts the earlier state back
// afterwards, even when a fatal assertion leaves the test early. The name is kept as a pointer, so
// it must outlive the object, as a string literal does.
class EnvTemporal {
public:
  // The earlier state is read in the initialiser list, before the body overwrites the variable.
  EnvTemporal(const char* nombre, const QString& valor)
      : nombre_(nombre), estaba_(qEnvironmentVariableIsSet(nombre)), antes_(qgetenv(nombre)) {
    qputenv(nombre, valor.toUtf8());
  }
  ~EnvTemporal() {
    if (estaba_)
      qputenv(nombre_, antes_);
    else
      qunsetenv(nombre_);
  }

private:
  const char* nombre_;
  // Needed beside antes_, because qgetenv returns an empty array both for an unset variable and
  // for one set to nothing. Without it the destructor could not tell whether to restore or to
  // unset.
  bool estaba_;
  QByteArray antes_;
};

// A file that cannot be opened counts as having no lines. The line break at the end of the text
// leaves an empty last piece after the split, which is dropped so that the size is the number of
// lines: "a\nb\n" gives two.
QStringList LineasDe(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList l = QString::fromUtf8(f.readAll()).split(u'\n');
  if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
  return l;
}

TEST(DialogoErrorTest, ShowsTheBoxLogsTheAnswerAndReturnsIt) {
  QTemporaryDir dir;
  // Declared after dir, so the variable is restored before the folder is deleted. The fresh folder
  // also lets the test below expect exactly one log line per case.
  EnvTemporal datos("XDG_DATA_HOME", dir.path());
  struct Caso {
    int respuesta;
    int botones;
    const char* rutina;
    const char* titulo;
  };
  const Caso casos[] = {
      {vbRetry, KolmVek2::BotonesErrorPorDefecto, "CAMPO_VALIDA", "Percibos - CAMPO_VALIDA Aviso al operador!!! - 2 "},
      {vbIgnore, KolmVek2::BotonesErrorPorDefecto, "EnviarDesdeOutLook",
       "Percibos - EnviarDesdeOutLook Aviso al operador!!! - 2 "},
      {vbAbort, KolmVek2::BotonesErrorPorDefecto, "", "Percibos -  Aviso al operador!!! - 2 "},
      {vbCancel, vbRetryCancel, "Conexion Base Remota", "Percibos - Conexion Base Remota Aviso al operador!!! - 2 "},
  };
  OperadorDePrueba op;
  // The answers are queued first and used up one per box, so this loop and the next must go
  // through the cases in the same order.
  for (const auto& c : casos) op->Responde(c.respuesta);
  for (const auto& c : casos) {
    const Err e(13, QStringLiteral("No coinciden\r\nlos tipos"));
    EXPECT_EQ(Utilidades::DialogoError(e, c.botones, QString::fromUtf8(c.rutina)), c.respuesta);
  }
  // Fatal because the loop below indexes the boxes by case number.
  ASSERT_EQ(op->Cajas().size(), std::size(casos));
  for (size_t i = 0; i < std::size(casos); ++i) {
    EXPECT_EQ(op->Cajas()[i].texto, QStringLiteral("Ha ocurrido el Siguiente Error (13) No coinciden\r\nlos tipos"));
    EXPECT_EQ(op->Cajas()[i].titulo, QString::fromUtf8(casos[i].titulo));
    EXPECT_EQ(op->Cajas()[i].botones, casos[i].botones);
  }
  // The CR LF of the message stays in the box, but in the log it turns into two blanks, so that
  // one error remains one line. Only line endings are compared, which leaves the start of the line
  // open. The logged answer is the button's number: 4 for vbRetry, 2 for vbCancel.
  const QStringList lineas = LineasDe(RutaQzErr());
  ASSERT_EQ(lineas.size(), qsizetype(std::size(casos)));
  EXPECT_TRUE(lineas[0].endsWith(QStringLiteral(
      " Rutina: CAMPO_VALIDA Mensaje Ha ocurrido el Siguiente Error (13) No coinciden  los tipos Respondio : 4")))
      << lineas[0].toStdString();
  EXPECT_TRUE(lineas[3].endsWith(QStringLiteral("Respondio : 2")));
}

TEST(DialogoErrorTest, NoErrorShowsNothingAndTheAnswerDrivesTheStepRunner) {
  QTemporaryDir dir;
  EnvTemporal datos("XDG_DATA_HOME", dir.path());
  OperadorDePrueba op;
  // A default Err means that nothing failed: the result is 0, which is none of the button answers,
  // and neither a box nor a log file may appear.
  EXPECT_EQ(Utilidades::DialogoError(Err()), 0);
  EXPECT_TRUE(op->Cajas().empty());
  EXPECT_FALSE(QFile::exists(RutaQzErr()));

  // The first failure is answered with retry and the second with ignore. Step a therefore runs
  // twice, the runner moves on to b, and the trace reads aab. Run still returns true after an
  // ignored step.
  op->Responde(vbRetry).Responde(vbIgnore);
  int intentos = 0;
  QString traza;
  Pasos p([](const Err& e) {
    return Utilidades::DialogoError(e, KolmVek2::BotonesErrorPorDefecto, QStringLiteral("GrabaCambio"));
  });
  p << [&] {
    ++intentos;
    traza += u'a';
    // Not an Err but a standard exception; the handler receives it as an Err with number 440, as
    // the text of the box shows.
    throw std::runtime_error("disco lleno");
  } << [&] { traza += u'b'; };
  EXPECT_TRUE(p.Run());
  EXPECT_EQ(intentos, 2);
  EXPECT_EQ(traza, QStringLiteral("aab"));
  ASSERT_EQ(op->Cajas().size(), 2u);
  EXPECT_EQ(op->Cajas()[0].texto, QStringLiteral("Ha ocurrido el Siguiente Error (440) disco lleno"));
}

TEST(PideFechaTest, RefusesNonDatesAndGivesTheScreenFormat) {
  OperadorDePrueba op;
  // 31 February does not exist, so the dialog shows its refusal, waits for OK and asks again. That
  // makes three boxes: prompt, refusal, prompt. The accepted 5/3/26 comes back padded and with a
  // four-digit year.
  op->Escribe(QStringLiteral("31/02/2026")).Responde(vbOK).Escribe(QStringLiteral("5/3/26"));
  EXPECT_EQ(Utilidades::PideFecha(QStringLiteral("Fecha de consulta"), QString(), QStringLiteral("01/03/2026")),
            QStringLiteral("05/03/2026"));
  ASSERT_EQ(op->Cajas().size(), 3u);
  EXPECT_EQ(op->Cajas()[1].texto, QStringLiteral("La fecha ingresada no es válida."));
  op->CancelaEntrada();
  EXPECT_EQ(Utilidades::PideFecha(QStringLiteral("Fecha")), QString());
  // The typed form need not match the requested one: a year-first date is read and then written as
  // dd/mm/yy.
  op->Escribe(QStringLiteral("2026-12-31"));
  EXPECT_EQ(Utilidades::PideFecha(QStringLiteral("Fecha"), QString(), QString(), QStringLiteral("dd/mm/yy")),
            QStringLiteral("31/12/26"));
}

TEST(DialogoTest, ChosenNameCancelAndExistingFilesOnly) {
  QTemporaryDir dir;
  const QString foto = dir.filePath(QStringLiteral("foto.jpg"));
  QFile f(foto);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  OperadorDePrueba op;
  KolmVek2::Dialogo d;
  d.Titulo = QStringLiteral("Buscar Archivos");
  d.Filtro = QStringLiteral("Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico");
  op->EligeArchivo(foto);
  EXPECT_TRUE(d.Mostrar());
  EXPECT_EQ(d.NombreArchivo, foto);
  EXPECT_FALSE(d.Cancelado());
  // Cancelling also clears the name chosen before, so a caller that forgets to test the result
  // does not pick up the old file.
  op->EligeArchivo(QString());
  EXPECT_FALSE(d.Mostrar());
  EXPECT_TRUE(d.Cancelado());
  EXPECT_EQ(d.NombreArchivo, QString());
  d.IndiceFiltro = 1;
  // Choosing a missing file now counts as no choice. The box total below is three for three calls
  // of Mostrar, so this refusal adds no box of its own.
  d.ArchivoDebeExistir = true;
  op->EligeArchivo(dir.filePath(QStringLiteral("no-existe.jpg")));
  EXPECT_FALSE(d.Mostrar());
  EXPECT_EQ(d.NombreArchivo, QString());
  ASSERT_EQ(op->Cajas().size(), 3u);
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Buscar Archivos"));
}

TEST(ArchivoIniTest, BareNamesInAnyCaseAreOneFileInTheConfigurationFolder) {
  QTemporaryDir dir;
  // The cfg folder is not created here, so the settings code has to make it before it can write.
  EnvTemporal cfg("PERCIBOS_CONFIG_DIR", dir.filePath(QStringLiteral("cfg")));
  auto& ini = KolmVek2::ArchivoIni::Instancia();
  EXPECT_EQ(ini.Leer(QStringLiteral("hd627mw.ini"), QStringLiteral("OPERADOR_EMPRESAFont"), QStringLiteral("Font"),
                     QStringLiteral("Segoe UI")),
            QStringLiteral("Segoe UI"));
  ASSERT_TRUE(ini.Escribir(QStringLiteral("HD627MW.INI"), QStringLiteral("PC7|OPERADORImpresiónPercibos"),
                           QStringLiteral("Impresión"), QStringLiteral("1")));
  // File, section and key are all asked for in another case than they were written in, accented
  // letters included: IMPRESIÓN has to find Impresión.
  EXPECT_EQ(ini.Leer(QStringLiteral("hd627mw.ini"), QStringLiteral("pc7|operadorimpresiónpercibos"),
                     QStringLiteral("IMPRESIÓN"), QStringLiteral("0")),
            QStringLiteral("1"));
  ASSERT_TRUE(ini.Escribir(QStringLiteral("hd627mw.ini"), QStringLiteral("OPERADORStyles"), QStringLiteral("Styles"),
                           QStringLiteral("2")));
  // The second write used the lower-case file name. A single entry proves that it went into the
  // existing file, which keeps the spelling of the first write.
  EXPECT_EQ(QDir(dir.filePath(QStringLiteral("cfg"))).entryList(QDir::Files),
            QStringList{QStringLiteral("HD627MW.INI")});
}

TEST(SesionTest, IdentitiesAreUpperCaseAsciiAndFitTheStationKey) {
  auto& s = KolmVek2::Sesion::Instancia();
  struct Caso {
    const char* dado;
    const char* esperado;
  };
  // Accents are dropped, blanks become underscores, dots and hyphens stay, and the result is cut
  // at 24 characters, which is where the last name ends.
  const Caso casos[] = {
      {"pc7", "PC7"},
      {"Caja-Ñandú 2", "CAJA-NANDU_2"},
      {"operador.local", "OPERADOR.LOCAL"},
      {"un-nombre-de-estacion-demasiado-largo", "UN-NOMBRE-DE-ESTACION-DE"},
  };
  for (const auto& c : casos) {
    s.FijaIdentidades(QString::fromUtf8(c.dado), QString::fromUtf8(c.dado));
    EXPECT_EQ(s.Identidad1(), QString::fromUtf8(c.esperado));
    EXPECT_EQ(s.Identidad2(), QString::fromUtf8(c.esperado));
  }
  // With nothing given, the session finds identities of its own. They differ between machines, so
  // only the rules they must meet are checked.
  s.FijaIdentidades(QString(), QString());
  for (const QString& id : {s.Identidad1(), s.Identidad2()}) {
    EXPECT_FALSE(id.isEmpty());
    EXPECT_LE(id.size(), 24);
    EXPECT_EQ(id, id.toUpper());
    for (QChar c : id) EXPECT_LT(c.unicode(), 128);
  }
  // Two identities of at most 24 characters and the bar between them: 24 + 1 + 24 = 49.
  EXPECT_LE((s.Identidad1() + u'|' + s.Identidad2()).size(), 49);
  EXPECT_EQ(s.Identidad2(), s.Identidad2());  // fixed for the workstation
}

TEST(SesionTest, WorkingFolderIsWritable) {
  QTemporaryDir dir;
  EnvTemporal cache("XDG_CACHE_HOME", dir.path());
  const QString c = KolmVek2::Sesion::Instancia().CarpetaTrabajo();
  EXPECT_EQ(c, dir.filePath(QStringLiteral("percibos")));
  // Opening a file for writing shows that the folder exists, not just that its path was worked
  // out.
  QFile f(c + QStringLiteral("/prueba.txt"));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(SesionTest, OpensOnlyWebAddressesAndPlainDocuments) {
  QTemporaryDir dir;
  // Writes a small file into the temporary folder and returns its full path. The execute bit is
  // added to the permissions the file already has, so it stays readable.
  auto crea = [&](const char* nombre, const QByteArray& contenido, bool ejecutable) {
    const QString r = dir.filePath(QString::fromUtf8(nombre));
    QFile f(r);
    f.open(QIODevice::WriteOnly);
    f.write(contenido);
    f.close();
    if (ejecutable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return r;
  };
  struct Caso {
    QString destino;
    bool abre;
  };
  const Caso casos[] = {
      {QStringLiteral("https://www.example.com/oferta?id=1"), true},
      {QStringLiteral("http://example.com"), true},
      {crea("adjunto.pdf", "%PDF-1.4", false), true},
      {crea("-raro.txt", "texto", false), true},
      {QStringLiteral("javascript:alert(1)"), false},
      {QStringLiteral("file:///etc/passwd"), false},
      {QStringLiteral("mailto:a@b.c"), false},
      {QStringLiteral("https://"), false},
      {crea("programa",
            "\x7F"
            "ELF....",
            true),
       false},
      {crea("guion.txt", "#!/bin/sh\nrm -rf ~\n", false), false},
      {crea("acceso.desktop", "[Desktop Entry]\nExec=x\n", false), false},
      {crea("doc.pdf.sh", "echo", false), false},
      {crea("ejecutable.pdf", "%PDF", true), false},
      {dir.path(), false},
      {dir.filePath(QStringLiteral("no-existe.pdf")), false},
      {QString(), false},
  };
  QStringList abiertos;
  auto& s = KolmVek2::Sesion::Instancia();
  // Takes the place of the real opener, so that nothing is launched and the accepted targets can
  // be counted.
  s.FijaAbridor([&](const QString& d) {
    abiertos << d;
    return true;
  });
  for (const auto& c : casos) {
    EXPECT_EQ(s.Ejecuta(QStringLiteral("open"), c.destino, QStringLiteral("--param"), QString(), 0), c.abre)
        << c.destino.toStdString();
    // The query and the action must agree, so that a caller can ask beforehand whether a target
    // would open.
    EXPECT_EQ(KolmVek2::Sesion::SePuedeAbrir(c.destino), c.abre);
  }
  // Sesion outlives this test, while the lambda refers to the local list abiertos; it has to be
  // taken out before that list is gone.
  s.FijaAbridor(nullptr);
  // Four cases are marked true. A higher count would mean that a refused target had still reached
  // the opener.
  EXPECT_EQ(abiertos.size(), 4);
}

}  // namespace
