// No routine of the program writes a dashed day into a statement: SQL Server reads '2026-03-05' into a
// DATETIME by the session's DATEFORMAT (dmy: the 3rd of May) and refuses '2026-03-15'. Dates travel bound
// as dates, or as the program's dd/mm/yyyy, 'yyyymmdd' or 'yyyy-mm-ddThh:mm:ss' in literals. This reads every
// source under src/, the database layer's included, and names each line that formats a dashed date or holds a
// dashed day literal. A line that formats one for something other than a statement (a log line, a report's
// text, a QR payload) says so with "not into SQL" on it or just above it; in the database layer, a line that
// writes the embedded database's own stored form says "embedded file's form".
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// What a line must not do, with the reason shown when it does.
struct Regla {
  QRegularExpression patron;
  const char* motivo;
};

QStringList Hallazgos(const QString& raiz) {
  static const std::vector<Regla> reglas = {
      // A Qt pattern of a dashed day not followed by the T of the neutral form (yyyy-MM-dd'T'HH:mm:ss).
      {QRegularExpression(QStringLiteral(R"("yyyy-MM-dd(?!'T')(?!T))")), "formato de fecha con guiones"},
      {QRegularExpression(QStringLiteral(R"(yyyy-mm-dd(?!'T')(?!T))")), "formato de fecha con guiones"},
      {QRegularExpression(QStringLiteral(R"(toString\(\s*Qt::ISODate)")), "fecha ISO con guiones"},
      // A dashed day written into a statement's text: '2026-03-05' or '2026-03-05 10:20'.
      {QRegularExpression(QStringLiteral(R"('\d{4}-\d{2}-\d{2}(?!T)['\s])")), "literal de fecha con guiones"},
  };
  QStringList r;
  QDirIterator it(raiz + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString ruta = it.next();
    const QString relativa = QDir(raiz).relativeFilePath(ruta);
    const bool capaDeDatos = relativa.startsWith(QLatin1String("src/platform/db/"));
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
      r << relativa + QStringLiteral(": no se pudo leer");
      continue;
    }
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(u'\n');
    for (int i = 0; i < lineas.size(); ++i) {
      const QString& l = lineas[i];
      const QString t = l.trimmed();
      if (t.startsWith(QLatin1String("//")) || t.startsWith(u'*')) continue;  // comments describe, never write
      const QString codigo = l.section(QStringLiteral("//"), 0, 0);
      auto dice = [&](const char* marca) {
        return l.contains(QLatin1String(marca)) || (i > 0 && lineas[i - 1].contains(QLatin1String(marca)));
      };
      const bool permitida = dice("not into SQL") || (capaDeDatos && dice("embedded file's form"));
      // Reading a text in that form (the call may start on the line before).
      const bool lectura =
          codigo.contains(QLatin1String("fromString")) ||
          (i > 0 && lineas[i - 1].section(QStringLiteral("//"), 0, 0).contains(QLatin1String("fromString(")) &&
           !lineas[i - 1].trimmed().endsWith(u';'));
      for (const Regla& g : reglas)
        if (g.patron.match(codigo).hasMatch() && !permitida && !lectura)
          r << QStringLiteral("%1:%2: %3: %4").arg(relativa).arg(i + 1).arg(QString::fromLatin1(g.motivo), t);
    }
  }
  return r;
}

TEST(FechasEnSQL, NingunaRutinaEscribeUnaFechaConGuiones) {
  const QStringList h = Hallazgos(QStringLiteral(PERCIBOS_SOURCE_DIR));
  EXPECT_TRUE(h.isEmpty()) << h.join(u'\n').toStdString();
}

// The check itself: what it names and what it lets through.
TEST(FechasEnSQL, LaRevisionReconoceCadaForma) {
  const QString raiz = QString::fromLocal8Bit(qgetenv("PERCIBOS_TEST_WORK").isEmpty() ? QByteArray(".")
                                                                                      : qgetenv("PERCIBOS_TEST_WORK")) +
                       QStringLiteral("/fuentes");
  QDir(raiz).removeRecursively();  // what an earlier run left
  QDir().mkpath(raiz + QStringLiteral("/src/x"));
  struct Caso {
    const char* linea;
    bool nombrada;
  };
  const std::vector<Caso> casos = {
      {R"(  s = d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));)", true},
      {R"(  s = d.toString(QStringLiteral("yyyy-MM-dd"));)", true},
      {R"(  s = d.toString(Qt::ISODate);)", true},
      {R"(  Ejecuta("UPDATE T SET F = '2026-03-05' WHERE 1 = 1");)", true},
      {R"(  Ejecuta("UPDATE T SET F = '2026-03-05 10:20:30'");)", true},
      {R"(  s = d.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));)", false},
      {R"(  s = d.toString(QStringLiteral("yyyyMMdd"));)", false},
      {R"(  Ejecuta("UPDATE T SET F = '2026-03-05T10:20:30'");)", false},
      {R"(  d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));)", false},
      {R"(  s = d.toString(Qt::ISODate);  // the log's own stamp (not into SQL))", false},
      {R"(// s = d.toString(Qt::ISODate);)", false},
      {R"(  d = QDateTime::fromString(texto,
                              QStringLiteral("yyyy-MM-dd HH:mm:ss"));)",
       false},
      {R"(  s = d.toString(QStringLiteral("yyyy-MM-dd"));  // the embedded file's form)", true},
  };
  // The database layer's own stored form is told as such; elsewhere that does not excuse a line.
  QDir().mkpath(raiz + QStringLiteral("/src/platform/db"));
  for (const auto& [carpeta, nombrada] :
       {std::pair{"/src/platform/db/b.cpp", false}, std::pair{"/src/x/b.cpp", true}}) {
    QFile f(raiz + QLatin1String(carpeta));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(
        "void f() {\n  // The embedded file's form of a day.\n  s = d.toString(QStringLiteral(\"yyyy-MM-dd\"));\n}\n");
    f.close();
    EXPECT_EQ(!Hallazgos(raiz).isEmpty(), nombrada) << carpeta;
    QFile::remove(raiz + QLatin1String(carpeta));
  }
  for (const Caso& c : casos) {
    QFile f(raiz + QStringLiteral("/src/x/a.cpp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray("void f() {\n") + c.linea + "\n}\n");
    f.close();
    EXPECT_EQ(!Hallazgos(raiz).isEmpty(), c.nombrada) << c.linea;
  }
}

}  // namespace
