// The environment CTest gives every test case: the offscreen platform, the checkout, and a scratch folder of
// the case's own, also as its working directory. Cases run as separate processes many at once, so files with
// fixed names in a shared folder would collide; this program only means something when run through ctest.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString Variable(const char* nombre) { return qEnvironmentVariable(nombre); }

TEST(EntornoDePruebas, VariablesQueLleganAlCaso) {
  EXPECT_EQ(Variable("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  EXPECT_EQ(QDir(Variable("PERCIBOS_SOURCE_DIR")).canonicalPath(),
            QDir(QStringLiteral(PERCIBOS_SOURCE_DIR)).canonicalPath())
      << "PERCIBOS_SOURCE_DIR does not reach the test; run it through ctest";
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_TRUE(Variable("LSAN_OPTIONS").contains(QStringLiteral("tests/support/lsan.supp")))
      << "the leak suppressions do not reach the test: " << Variable("LSAN_OPTIONS").toStdString();
#endif
}

TEST(EntornoDePruebas, CadaCasoTrabajaEnSuPropiaCarpeta) {
  const QString trabajo = Variable("PERCIBOS_TEST_WORK");
  ASSERT_FALSE(trabajo.isEmpty()) << "PERCIBOS_TEST_WORK does not reach the test; run it through ctest";
  const QFileInfo carpeta(trabajo);
  ASSERT_TRUE(carpeta.isDir()) << trabajo.toStdString();
  EXPECT_EQ(carpeta.canonicalFilePath(), QDir::current().canonicalPath());
  EXPECT_TRUE(carpeta.canonicalFilePath().startsWith(QDir(QStringLiteral(PERCIBOS_BINARY_DIR)).canonicalPath() + u'/'))
      << trabajo.toStdString();
  // The folder is named after the case, so no two cases share it.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  EXPECT_EQ(carpeta.fileName(), QStringLiteral("%1_%2").arg(info->test_suite_name(), info->name()));
}

// What a case writes, by a relative name or under the scratch folder as the picture helper does, stays in its
// folder of the build: through ctest and when the program is run by hand from anywhere else.
TEST(EntornoDePruebas, LoQueEscribeUnCasoQuedaEnSuCarpeta) {
  const QString trabajo = Variable("PERCIBOS_TEST_WORK");
  ASSERT_FALSE(trabajo.isEmpty());
  EXPECT_EQ(QFileInfo(trabajo).canonicalFilePath(), QDir::current().canonicalPath());
  EXPECT_TRUE(QFileInfo(trabajo).canonicalFilePath().startsWith(
      QDir(QStringLiteral(PERCIBOS_BINARY_DIR)).canonicalPath() + u'/'))
      << trabajo.toStdString();
  QFile relativo(QStringLiteral("relativo.txt"));
  ASSERT_TRUE(relativo.open(QIODevice::WriteOnly));
  relativo.write("x");
  relativo.close();
  EXPECT_TRUE(QFileInfo::exists(QDir(trabajo).filePath(QStringLiteral("relativo.txt"))));
}

// The user's folders a program finds through the environment are the case's too: the temporary folder (a default
// QTemporaryDir), the XDG data, cache, settings and run-time folders and the documents folder, each for the user
// alone; nothing a test writes lands in the shared /tmp or in the home of the user who runs the suite.
TEST(EntornoDePruebas, LasCarpetasDelUsuarioSonDelCaso) {
  const QString trabajo = QFileInfo(Variable("PERCIBOS_TEST_WORK")).canonicalFilePath();
  ASSERT_FALSE(trabajo.isEmpty());
  const QStringList carpetas{QDir::tempPath(),
                             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                             QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                             QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                             QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
  for (const QString& c : carpetas) {
    // Inside the case's own folder, which is never the shared /tmp itself (a checkout may well live below /tmp).
    EXPECT_TRUE(QFileInfo(c).absoluteFilePath().startsWith(trabajo + u'/')) << c.toStdString();
    EXPECT_NE(QFileInfo(c).canonicalFilePath(), QStringLiteral("/tmp")) << c.toStdString();
  }
  QTemporaryDir d;
  ASSERT_TRUE(d.isValid());
  EXPECT_TRUE(QFileInfo(d.path()).canonicalFilePath().startsWith(trabajo + u'/')) << d.path().toStdString();
  EXPECT_EQ(QFileInfo(QDir::tempPath()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
}

TEST(EntornoDePruebas, UnProgramaCorridoAManoNoEscribeDondeSeLoArranca) {
  const QString raiz = QDir(Variable("PERCIBOS_TEST_WORK")).filePath(QStringLiteral("raiz"));
  QDir(raiz).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(raiz));
  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.remove(QStringLiteral("PERCIBOS_TEST_WORK"));
  p.setProcessEnvironment(e);
  p.setWorkingDirectory(raiz);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
          {QStringLiteral("--gtest_filter=EntornoDePruebas.LoQueEscribeUnCasoQuedaEnSuCarpeta")});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString salida = QString::fromUtf8(p.readAll());
  EXPECT_EQ(p.exitCode(), 0) << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << salida.toStdString();
  EXPECT_EQ(QDir(raiz).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList()) << salida.toStdString();
}

}  // namespace
