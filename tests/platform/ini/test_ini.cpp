// Workstation settings files: names without regard to case, defaults, code pages, writing in place.
#include "platform/ini/ini.h"
#include "platform/variant/variant.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

// Lets gtest show a QString as readable text in a failed check. It has to stay in the global
// namespace, next to QString, because gtest finds it through the type of its argument.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Each odd line serves a check: blanks around "=", quotes, an empty value, a second "=" inside a
// value, "|" in a section name, accented names and the same section twice in different case. Lines
// end in LF; the tests that need CR LF convert a copy.
const char* const kContenido =
    "; configuración de la estación\n"
    "[General]\n"
    "Servidor = srv01 \n"
    "Base=\"EMPRESA\"\n"
    "Vacio=\n"
    "Ruta=C:\\Percibos\\img=menu\n"
    "\n"
    "[PC7|OPERADOR]\n"
    "Valor=1\n"
    "[ImpresiónPercibos]\n"
    "Impresión=1\n"
    "  Mensaje  =  0\n"
    "[Duplicada]\n"
    "A=primera\n"
    "[duplicada]\n"
    "A=segunda\n";

// Reads without text translation, so CR LF and a BOM reach the comparison as they are on disk. A
// file that cannot be opened gives an empty array, the same as an empty file.
QByteArray Bytes(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. The bytes are flushed when `f` goes out of scope, so an Ini
// call made after this one finds them.
void Graba(const QString& ruta, const QByteArray& b) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(b);
}

// Each test gets a fresh temporary folder, removed with its contents when the test ends, so file
// names can repeat between tests.
class IniTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString Ruta(const char* nombre) { return dir.filePath(QString::fromUtf8(nombre)); }
};

TEST_F(IniTest, ReadsAlikeInEveryCodePageAndLineBreak) {
  const QString texto = QString::fromUtf8(kContenido);
  struct Variante {
    const char* nombre;
    QByteArray bytes;
    Ini::CodigoPagina codigo;
  };
  // The same text in four encodings. Nothing in a Windows-1252 file names its code page, but its
  // accented letters are single bytes that do not form valid UTF-8 here: "ó" is F3 followed by a
  // plain "n".
  const Variante variantes[] = {
      {"utf8.ini", texto.toUtf8(), Ini::CodigoPagina::Utf8},
      {"bom.ini", QByteArray("\xEF\xBB\xBF") + texto.toUtf8(), Ini::CodigoPagina::Utf8},
      {"cp1252.ini", AWindows1252(texto), Ini::CodigoPagina::Windows1252},
      {"crlf.ini", AWindows1252(QString(texto).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))),
       Ini::CodigoPagina::Windows1252},
  };
  struct Caso {
    const char* seccion;
    const char* clave;
    const char* esperado;
  };
  const Caso casos[] = {
      {"general", "SERVIDOR", "srv01"},               // names ignore case, blanks around the value go
      {"General", "Base", "EMPRESA"},                 // one pair of quotes removed
      {"General", "Vacio", ""},                       // present but empty is not the default
      {"General", "Ruta", "C:\\Percibos\\img=menu"},  // only the first "=" separates
      {"General", "Falta", "<defecto>"},
      {"NoHay", "Servidor", "<defecto>"},
      {"pc7|operador", "valor", "1"},
      {"IMPRESIÓNPERCIBOS", "IMPRESIÓN", "1"},  // non-ASCII letters ignore case too
      {"impresiónpercibos", "mensaje", "0"},
      {"DUPLICADA", "a", "primera"},  // the first section of a name wins
      {"General", "; configuración de la estación", "<defecto>"},
  };
  // Each variant goes to its own file, and its code page is checked before the reads, so a wrong
  // detection shows up apart from the wrong values it would cause.
  for (const auto& v : variantes) {
    Graba(Ruta(v.nombre), v.bytes);
    EXPECT_EQ(Ini::CodigoPaginaDe(Ruta(v.nombre)), v.codigo) << v.nombre;
    // The default is a text that the file does not contain, so a key found empty ("Vacio") cannot
    // be mistaken for a missing one.
    for (const auto& c : casos)
      EXPECT_EQ(Ini::Lee(Ruta(v.nombre), QString::fromUtf8(c.seccion), QString::fromUtf8(c.clave),
                         QStringLiteral("<defecto>")),
                QString::fromUtf8(c.esperado))
          << v.nombre << " [" << c.seccion << "] " << c.clave;
  }
}

TEST_F(IniTest, MissingFileReadsAsDefaultsAndIsNotCreated) {
  const QString ruta = Ruta("no/existe/HD627MW.INI");
  EXPECT_EQ(Ini::Lee(ruta, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("4")), QStringLiteral("4"));
  // Without a default argument, a missing key reads as an empty string.
  EXPECT_EQ(Ini::Lee(ruta, QStringLiteral("S"), QStringLiteral("K")), QString());
  EXPECT_TRUE(Ini::Secciones(ruta).isEmpty());
  EXPECT_FALSE(QFile::exists(ruta));
  // Not even the parent folder may appear: reading leaves the disk as it was.
  EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("no"))).exists());
}

TEST_F(IniTest, FileNameIsFoundWithoutRegardToCase) {
  Graba(Ruta("HD627MW.INI"), "[OPERADORStyles]\nStyles=2\n");
  EXPECT_EQ(
      Ini::Lee(Ruta("hd627mw.ini"), QStringLiteral("operadorstyles"), QStringLiteral("styles"), QStringLiteral("0")),
      QStringLiteral("2"));
  // Writing through the other spelling updates the same file instead of creating a second one.
  ASSERT_TRUE(Ini::Escribe(Ruta("Hd627mw.Ini"), QStringLiteral("OPERADORStyles"), QStringLiteral("Styles"),
                           QStringLiteral("3")));
  // Exactly one file, still under its first spelling, shows that the write found the existing
  // file.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("HD627MW.INI")});
  EXPECT_EQ(Bytes(Ruta("HD627MW.INI")), QByteArray("[OPERADORStyles]\nStyles=3\n"));
}

TEST_F(IniTest, WritingCreatesFolderFileAndSectionThenEditsInPlace) {
  const QString ruta = Ruta("conf/nuevo.ini");
  // Neither the folder nor the file exists yet; the write creates both.
  ASSERT_TRUE(Ini::Escribe(ruta, QStringLiteral("PC7|OPERADORImpresiónPercibos"), QStringLiteral("Impresión"),
                           QStringLiteral("1")));
  EXPECT_EQ(Bytes(ruta),
            QStringLiteral("[PC7|OPERADORImpresiónPercibos]\nImpresión=1\n").toUtf8());  // new files: UTF-8
  // The section is named in another case, so the key must join the existing section instead of
  // opening a second one.
  ASSERT_TRUE(Ini::Escribe(ruta, QStringLiteral("pc7|operadorimpresiónpercibos"), QStringLiteral("Mensaje"),
                           QStringLiteral("0")));
  ASSERT_TRUE(Ini::Escribe(ruta, QStringLiteral("Otra"), QStringLiteral("Valor"), QStringLiteral("0")));
  ASSERT_TRUE(Ini::Escribe(ruta, QStringLiteral("PC7|OPERADORIMPRESIÓNPERCIBOS"), QStringLiteral("IMPRESIÓN"),
                           QStringLiteral("0")));
  // The headings and the updated key keep the spelling of their first write, although later calls
  // used other cases. Mensaje is added at the end of its own section, and a new section is set off
  // by a blank line.
  EXPECT_EQ(QString::fromUtf8(Bytes(ruta)),
            QStringLiteral("[PC7|OPERADORImpresiónPercibos]\nImpresión=0\nMensaje=0\n\n[Otra]\nValor=0\n"));
}

TEST_F(IniTest, OtherLinesAndTheFileCodePageStayAsTheyWere) {
  const QString texto = QString::fromUtf8(kContenido);
  const QString ruta = Ruta("viejo.ini");
  Graba(ruta, AWindows1252(QString(texto).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
  ASSERT_TRUE(Ini::Escribe(ruta, QStringLiteral("General"), QStringLiteral("servidor"), QStringLiteral("srv02")));
  // The euro sign exists in Windows-1252, as byte 80, so this write gives no reason to change the
  // code page.
  ASSERT_TRUE(Ini::Escribe(ruta, QStringLiteral("PC7|OPERADOR"), QStringLiteral("Nueva"), QStringLiteral("€")));
  // The expected file is the original with just two edits. The changed line keeps the key's
  // spelling but loses the blanks around "=", and the new key lands at the end of its section,
  // before the next heading.
  QString esperado = texto;
  esperado.replace(QStringLiteral("Servidor = srv01 \n"), QStringLiteral("Servidor=srv02\n"));
  esperado.replace(QStringLiteral("Valor=1\n"), QStringLiteral("Valor=1\nNueva=€\n"));
  // This has to be the last replacement: the patterns above end in a bare LF and would match
  // nothing once the lines end in CR LF.
  esperado.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  EXPECT_EQ(Bytes(ruta), AWindows1252(esperado));  // still Windows-1252 with CR LF
  EXPECT_EQ(Ini::CodigoPaginaDe(ruta), Ini::CodigoPagina::Windows1252);

  // A value the old code page cannot hold: the whole file becomes UTF-8 and nothing is lost.
  ASSERT_TRUE(Ini::Escribe(ruta, QStringLiteral("General"), QStringLiteral("Nombre"), QStringLiteral("東京")));
  EXPECT_EQ(Ini::CodigoPaginaDe(ruta), Ini::CodigoPagina::Utf8);
  EXPECT_EQ(Ini::Lee(ruta, QStringLiteral("General"), QStringLiteral("Nombre")), QStringLiteral("東京"));
  // An accented name and the euro sign written earlier must still be found, which proves that the
  // old content was converted and not just relabelled.
  EXPECT_EQ(Ini::Lee(ruta, QStringLiteral("ImpresiónPercibos"), QStringLiteral("Impresión")), QStringLiteral("1"));
  EXPECT_EQ(Ini::Lee(ruta, QStringLiteral("PC7|OPERADOR"), QStringLiteral("Nueva")), QStringLiteral("€"));

  // A UTF-8 file with a BOM keeps it.
  const QString conBom = Ruta("bom.ini");
  Graba(conBom, QByteArray("\xEF\xBB\xBF[S]\nK=1\n"));
  ASSERT_TRUE(Ini::Escribe(conBom, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("ñ")));
  // The three BOM bytes stay in front, and "ñ" is stored as the two UTF-8 bytes C3 B1.
  EXPECT_EQ(Bytes(conBom), QByteArray("\xEF\xBB\xBF[S]\nK=\xC3\xB1\n"));
}

TEST_F(IniTest, RefusedWritesLeaveTheFileUntouched) {
  const QString ruta = Ruta("r.ini");
  Graba(ruta, "[S]\nK=1\n");
  struct Caso {
    const char* seccion;
    const char* clave;
    const char* valor;
  };
  // Each text would read back as something else. A "]" ends a heading early, a line break starts a
  // new line, a key "K=2" would be split at its first "=" and read as K, and a key "[T]" looks
  // like a heading. Blank section names and empty keys are refused as well.
  const Caso casos[] = {
      {"", "K", "1"},    {"  ", "K", "1"},  {"S]x", "K", "1"},         {"S\nT", "K", "1"}, {"S", "", "1"},
      {"S", "K=2", "1"}, {"S", "[T]", "1"}, {"S", "K", "1\n[T]\nK=2"}, {"S", "K", "1\r2"},
  };
  for (const auto& c : casos)
    EXPECT_FALSE(
        Ini::Escribe(ruta, QString::fromUtf8(c.seccion), QString::fromUtf8(c.clave), QString::fromUtf8(c.valor)))
        << c.seccion << "|" << c.clave << "|" << c.valor;
  // Checked once after all the refusals, so a single byte written by any of them would show.
  EXPECT_EQ(Bytes(ruta), QByteArray("[S]\nK=1\n"));
}

TEST_F(IniTest, ListsAndRemovals) {
  const QString ruta = Ruta("l.ini");
  Graba(ruta, QString::fromUtf8(kContenido).toUtf8());
  // Sections come in file order, and a name that appears twice is listed once, in its first
  // spelling.
  EXPECT_EQ(Ini::Secciones(ruta), (QStringList{"General", "PC7|OPERADOR", "ImpresiónPercibos", "Duplicada"}));
  // A key with an empty value is listed; the comment line at the top of the file is not a key.
  EXPECT_EQ(Ini::Claves(ruta, QStringLiteral("GENERAL")), (QStringList{"Servidor", "Base", "Vacio", "Ruta"}));
  ASSERT_TRUE(Ini::BorraClave(ruta, QStringLiteral("general"), QStringLiteral("BASE")));
  EXPECT_EQ(Ini::Lee(ruta, QStringLiteral("General"), QStringLiteral("Base"), QStringLiteral("x")),
            QStringLiteral("x"));
  ASSERT_TRUE(Ini::BorraSeccion(ruta, QStringLiteral("pc7|operador")));
  EXPECT_FALSE(Ini::Secciones(ruta).contains(QStringLiteral("PC7|OPERADOR")));
  // The section right after the removed one must survive, so the removal has to stop at the next
  // heading.
  EXPECT_EQ(Ini::Lee(ruta, QStringLiteral("ImpresiónPercibos"), QStringLiteral("Mensaje")), QStringLiteral("0"));
  // Removing from a missing file succeeds, as there is nothing to remove, and does not create the
  // file.
  EXPECT_TRUE(Ini::BorraClave(Ruta("falta.ini"), QStringLiteral("S"), QStringLiteral("K")));
  EXPECT_FALSE(QFile::exists(Ruta("falta.ini")));
}

TEST_F(IniTest, BareNamesLiveInTheConfigurationFolder) {
  // An unset variable and an empty one both read as empty, so whether it was set is kept apart
  // from its value.
  const QByteArray antes = qgetenv("PERCIBOS_CONFIG_DIR");
  const bool estaba = qEnvironmentVariableIsSet("PERCIBOS_CONFIG_DIR");
  qputenv("PERCIBOS_CONFIG_DIR", dir.filePath(QStringLiteral("cfg")).toUtf8());
  // Only a name without a folder goes to the configuration folder. An absolute path is returned as
  // it is, and a relative one keeps its folder, with backslashes turned into slashes.
  EXPECT_EQ(Ini::RutaConfiguracion(QStringLiteral("hd627mw.ini")), dir.filePath(QStringLiteral("cfg/hd627mw.ini")));
  EXPECT_EQ(Ini::RutaConfiguracion(QStringLiteral("/etc/x.ini")), QStringLiteral("/etc/x.ini"));
  EXPECT_EQ(Ini::RutaConfiguracion(QStringLiteral("sub\\x.ini")), QStringLiteral("sub/x.ini"));
  // The environment belongs to the whole process, so it is restored for the tests that run later.
  if (estaba)
    qputenv("PERCIBOS_CONFIG_DIR", antes);
  else
    qunsetenv("PERCIBOS_CONFIG_DIR");
}

}  // namespace
