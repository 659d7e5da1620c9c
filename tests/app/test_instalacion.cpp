// The program as `cmake --install` leaves it: the executable in bin/, its templates in share/percibos/, the menu
// entry and the icon of the desktop, and the SQLite extension in lib/ through which the sqlite3 tool reads a
// company file as the program does.
#include "esquema/esquema.h"
#include "platform/db/funcionessqlite.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QString kUsuarioDemo =
    QStringLiteral("@server=;@dbname=EMPRESA.db;@usuario=CAJERO;@UsuarioLogeado =CAJERO;@Caja=1;");

QString Trabajo() {
  const QString c = qEnvironmentVariable("PERCIBOS_TEST_WORK");
  return c.isEmpty() ? QDir::currentPath() : c;
}

// A folder of the scratch folder, emptied of what an earlier run left.
QString CarpetaNueva(const QString& nombre) {
  QDir d(QDir(Trabajo()).filePath(nombre));
  d.removeRecursively();
  EXPECT_TRUE(QDir().mkpath(d.path())) << d.path().toStdString();
  return d.path();
}

struct Corrida {
  bool arranco = false;
  int codigo = -1;
  QString salida, errores;
};

// Runs a program to its end (a minute at most) in the given folder.
Corrida Corre(const QString& programa, const QStringList& argumentos, const QString& carpeta = QString(),
              const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment()) {
  Corrida r;
  QProcess p;
  if (!carpeta.isEmpty()) p.setWorkingDirectory(carpeta);
  p.setProcessEnvironment(entorno);
  p.start(programa, argumentos);
  r.arranco = p.waitForStarted(10000);
  if (!r.arranco) return r;
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished(5000);
  }
  r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.salida = QString::fromUtf8(p.readAllStandardOutput());
  r.errores = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// `cmake --install` of this build into a scratch prefix.
void Instala(const QString& prefijo) {
  const Corrida c = Corre(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(PERCIBOS_BINARY_DIR),
                                                    QStringLiteral("--prefix"), prefijo});
  ASSERT_TRUE(c.arranco) << "falta cmake (paquete cmake)";
  ASSERT_EQ(c.codigo, 0) << c.salida.toStdString() << c.errores.toStdString();
}

QString En(const QString& prefijo, const char* carpeta, const QString& archivo) {
  return QDir(prefijo).filePath(QString::fromUtf8(carpeta) + u'/' + archivo);
}

// The extension as the README tells to load it: its path without the ".so".
QString Extension(const QString& prefijo) {
  return En(prefijo, PERCIBOS_INSTALL_LIBDIR, QStringLiteral("libpercibos_sqlite"));
}

// The sqlite3 tool on a database, printing rows as "a|b|c" (NULL as nothing), stopping at the first error.
Corrida Sqlite3(const QString& base, const QString& sql, const QString& extension) {
  QStringList a{
      QStringLiteral("-batch"),     QStringLiteral("-bail"), QStringLiteral("-noheader"),  QStringLiteral("-list"),
      QStringLiteral("-separator"), QStringLiteral("|"),     QStringLiteral("-nullvalue"), QString()};
  if (!extension.isEmpty()) a << QStringLiteral("-cmd") << QStringLiteral(".load ") + extension;
  a << base << sql;
  return Corre(QStringLiteral("sqlite3"), a);
}

// A connection as the program's embedded back end opens one: its collations, functions and settings.
sqlite3* AbreComoElPrograma(const QString& base) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(base.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "no se abre " << base.toStdString() << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return nullptr;
  }
  QString error;
  EXPECT_TRUE(RegistraFuncionesSQLite(db, &error)) << error.toStdString();
  EXPECT_EQ(sqlite3_exec(db, kAjustesSQLite, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  return db;
}

// The rows of a statement in the sqlite3 tool's list form.
QString Filas(sqlite3* db, const QString& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
    return QString();
  }
  QString r;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    QStringList fila;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      fila << (t ? QString::fromUtf8(t, sqlite3_column_bytes(st, i)) : QString());
    }
    r += fila.join(u'|') + u'\n';
  }
  EXPECT_EQ(rc, SQLITE_DONE) << sql.toStdString() << ": " << sqlite3_errmsg(db);
  sqlite3_finalize(st);
  return r;
}

// Every file under a folder with its size and time of change, one a line.
QString Inventario(const QString& carpeta) {
  QStringList r;
  QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo f(it.next());
    r << QStringLiteral("%1 %2 %3").arg(f.filePath()).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch());
  }
  r.sort();
  return r.join(u'\n');
}

QString ValorDe(const QString& entrada, const QString& clave) {
  for (const QString& linea : entrada.split(u'\n'))
    if (linea.startsWith(clave + u'=')) return linea.mid(clave.size() + 1);
  return QString();
}

// Installed into a prefix, started from a folder of its own on a demo database: the program finds its templates in
// share/percibos (it prints a journal entry with them), and the desktop finds its menu entry and icon.
TEST(Instalacion, ElProgramaInstaladoHallaSusPlantillasYElEscritorioSuEntradaYSuIcono) {
  const QString prefijo = CarpetaNueva(QStringLiteral("prefijo"));
  ASSERT_NO_FATAL_FAILURE(Instala(prefijo));

  const QString programa = En(prefijo, PERCIBOS_INSTALL_BINDIR, QStringLiteral("Percibos"));
  ASSERT_TRUE(QFileInfo(programa).isExecutable()) << programa.toStdString();
  const QString datos = En(prefijo, PERCIBOS_INSTALL_DATADIR, QStringLiteral("percibos"));
  for (const char* plantilla : {"Asientos.rpt", "CB-X.rpt", "RETIGAN.rpt"})
    EXPECT_TRUE(QFileInfo(QDir(datos).filePath(QStringLiteral("reports/") + QString::fromUtf8(plantilla))).isFile())
        << plantilla << " no está en " << datos.toStdString();
  EXPECT_TRUE(QFileInfo(QDir(datos).filePath(QStringLiteral("img_menu/NUEVO.png"))).isFile());
  // Read-only data stays out of bin/: the program alone.
  EXPECT_EQ(QFileInfo(programa).dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString(),
            "Percibos");
  EXPECT_TRUE(QFileInfo(Extension(prefijo) + QStringLiteral(".so")).isFile());

  // Started from another folder: it makes the demo database there and prints an entry from its templates, and
  // writes nothing into its installation (a user without rights there runs it all the same).
  const QString instalado = Inventario(prefijo);
  const QString carpeta = CarpetaNueva(QStringLiteral("oficina"));
  Corrida c = Corre(programa, {QStringLiteral("--crear-base"), QStringLiteral("EMPRESA.db"), QStringLiteral("--demo")},
                    carpeta);
  ASSERT_EQ(c.codigo, 0) << c.errores.toStdString();
  QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
  entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  entorno.insert(QStringLiteral("PERCIBOS_CONFIG_DIR"), carpeta);
  entorno.insert(QStringLiteral("PERCIBOS_CLAVE_USUARIO"), QStringLiteral("caja2026"));
  const QString pdf = QDir(carpeta).filePath(QStringLiteral("asiento.pdf"));
  c = Corre(programa,
            {QStringLiteral("--imprimir-asiento"), QStringLiteral("CB"), QStringLiteral("0001"),
             QStringLiteral("00000050"), QStringLiteral("X"), pdf, kUsuarioDemo},
            carpeta, entorno);
  ASSERT_EQ(c.codigo, 0) << c.errores.toStdString();
  c = Corre(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(c.arranco) << "falta pdftotext (paquete poppler-utils)";
  EXPECT_TRUE(c.salida.contains(QStringLiteral("ASIENTO CONTABLE"))) << c.salida.toStdString();
  EXPECT_TRUE(c.salida.contains(QStringLiteral("CB 0001-00000050-X"))) << c.salida.toStdString();
  EXPECT_EQ(Inventario(prefijo).toStdString(), instalado.toStdString());

  // The menu entry passes the desktop's own check and starts the installed program by its full path.
  const QString entrada = En(prefijo, PERCIBOS_INSTALL_DATADIR, QStringLiteral("applications/percibos.desktop"));
  c = Corre(QStringLiteral("desktop-file-validate"), {entrada});
  ASSERT_TRUE(c.arranco) << "falta desktop-file-validate (paquete desktop-file-utils)";
  EXPECT_EQ(c.codigo, 0) << c.salida.toStdString() << c.errores.toStdString();
  EXPECT_TRUE((c.salida + c.errores).isEmpty())
      << "desktop-file-validate advierte: " << (c.salida + c.errores).toStdString();
  QFile f(entrada);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString texto = QString::fromUtf8(f.readAll());
  EXPECT_EQ(ValorDe(texto, QStringLiteral("Exec")).toStdString(), ('"' + programa + '"').toStdString());
  ASSERT_EQ(ValorDe(texto, QStringLiteral("Icon")).toStdString(), "percibos");
  const QString iconos = En(prefijo, PERCIBOS_INSTALL_DATADIR, QStringLiteral("icons/hicolor"));
  EXPECT_TRUE(QFileInfo(QDir(iconos).filePath(QStringLiteral("scalable/apps/percibos.svg"))).isFile());
  for (int lado : {48, 256}) {
    const QImage icono(QDir(iconos).filePath(QStringLiteral("%1x%1/apps/percibos.png").arg(lado)));
    EXPECT_EQ(icono.size(), QSize(lado, lado)) << "icono de " << lado;
  }
}

// A prefix the menu entry could not name (its command line reserves "$" and "%") is refused by the install's first
// step: nothing at all is copied into it, and cmake says why.
TEST(Instalacion, UnPrefijoQueElMenuNoAdmiteSeRechazaAntesDeCopiarNada) {
  for (const char* nombre : {"con$signo", "con%por_ciento"}) {
    SCOPED_TRACE(nombre);
    const QString prefijo = CarpetaNueva(QString::fromUtf8(nombre));
    const Corrida c = Corre(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(PERCIBOS_BINARY_DIR),
                                                      QStringLiteral("--prefix"), prefijo});
    ASSERT_TRUE(c.arranco) << "falta cmake (paquete cmake)";
    EXPECT_NE(c.codigo, 0);
    EXPECT_TRUE((c.salida + c.errores).contains(QStringLiteral("No se instaló nada")))
        << c.salida.toStdString() << c.errores.toStdString();
    EXPECT_EQ(QDir(prefijo).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
        << Inventario(prefijo).toStdString();
  }
}

// Every view of a demo database read by the sqlite3 tool with the installed extension gives the rows the program's
// own connection gives; without the extension the tool cannot read them.
TEST(ExtensionSQLite, ElSqlite3LeeCadaVistaDeLaBaseComoElPrograma) {
  const QString prefijo = CarpetaNueva(QStringLiteral("prefijo"));
  ASSERT_NO_FATAL_FAILURE(Instala(prefijo));
  const QString base = QDir(CarpetaNueva(QStringLiteral("base"))).filePath(QStringLiteral("EMPRESA.db"));
  QString mensaje;
  ASSERT_TRUE(CreaBaseEmbebida(base, true, &mensaje)) << mensaje.toStdString();

  // The plain tool meets the first collation and stops.
  const Corrida sola = Sqlite3(base, QStringLiteral("SELECT * FROM VE_CPTES_IMPAGOS;"), QString());
  ASSERT_TRUE(sola.arranco) << "falta sqlite3 (paquete sqlite3)";
  EXPECT_NE(sola.codigo, 0);
  EXPECT_TRUE(sola.errores.contains(QStringLiteral("no such collation sequence: CI_TB"))) << sola.errores.toStdString();

  sqlite3* db = AbreComoElPrograma(base);
  ASSERT_NE(db, nullptr);
  const QStringList vistas =
      Filas(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name"))
          .split(u'\n', Qt::SkipEmptyParts);
  EXPECT_GE(vistas.size(), 20);
  QStringList sentencias;
  for (const QString& vista : vistas) sentencias << QStringLiteral("SELECT * FROM \"%1\";").arg(vista);
  // And a report's kind of question on the tables: texts compared, ordered and searched under the collations.
  sentencias << QStringLiteral("SELECT TC, IDCOMPROBANTE, IMPORTE FROM V_MV_CPTE WHERE TC = 'cb ' ORDER BY ID;")
             << QStringLiteral(
                    "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY DESCRIPCION COLLATE CI_AI_TB, CODIGO;")
             << QStringLiteral("SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION LIKE '%BANCO%' ORDER BY CODIGO;");
  int conFilas = 0;
  for (const QString& sql : sentencias) {
    SCOPED_TRACE(sql.toStdString());
    const QString delPrograma = Filas(db, sql);
    const Corrida c = Sqlite3(base, sql, Extension(prefijo));
    ASSERT_EQ(c.codigo, 0) << c.errores.toStdString();
    EXPECT_TRUE(c.errores.isEmpty()) << c.errores.toStdString();
    EXPECT_EQ(c.salida.toStdString(), delPrograma.toStdString());
    if (!delPrograma.isEmpty()) ++conFilas;
  }
  // The demo company fills most of them: an empty answer everywhere would prove nothing.
  EXPECT_GE(conFilas, sentencias.size() / 2);
  sqlite3_close(db);
}

// Texts compared, ordered and searched under the program's collations: the tool with the extension answers as the
// program's connection, and both as the table says (case never counts, accents count under CI_TB only and never
// move a letter out of its place, trailing blanks never); SQLite's own upper() and lower() change every letter.
TEST(ExtensionSQLite, LasComparacionesDeTextosCoincidenConLasDelPrograma) {
  struct Caso {
    const char *a, *b;
    int ciTb, ciAiTb;  // sign of a compared with b
  };
  const Caso casos[] = {
      {"árbol", "ÁRBOL", 0, 0},   {"arbol", "árbol", -1, 0},    {"Peña", "PEÑA", 0, 0},   {"pena", "peña", -1, 0},
      {"Ñandú", "ñandu", 1, 0},   {"ABC  ", "abc", 0, 0},       {"Zeta", "árbol", 1, 1},  {"Ñandú", "Oviedo", -1, -1},
      {"Nandu", "Ñandú", -1, 0},  {"Ébano", "Fábrica", -1, -1}, {"cañón", "CANON", 1, 0}, {"Müller", "MULLER", 1, 0},
      {"García", "garcia", 1, 0}, {"abc", "abd", -1, -1},       {"Éxito", "exito", 1, 0}, {"", " ", 0, 0},
      {"ab", "abc", -1, -1},
  };
  QStringList valores;
  for (const Caso& c : casos)
    valores << QStringLiteral("('%1', '%2')").arg(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
  const QString t = QStringLiteral("WITH T(a, b) AS (VALUES %1) ").arg(valores.join(QStringLiteral(", ")));
  auto signo = [](const char* col) {
    return QStringLiteral("CASE WHEN a = b COLLATE %1 THEN 0 WHEN a < b COLLATE %1 THEN -1 ELSE 1 END")
        .arg(QString::fromUtf8(col));
  };
  const QString comparaciones =
      t + QStringLiteral("SELECT a, b, %1, %2, a LIKE b, pc_len(a), pc_upper(a), upper(a), lower(a) FROM T;")
              .arg(signo("CI_TB"), signo("CI_AI_TB"));
  const QString orden = t + QStringLiteral(
                                "SELECT group_concat(a, ',') FROM (SELECT a FROM T ORDER BY a COLLATE "
                                "CI_TB, a);");

  // A join comparing CI_TB columns under CI_AI_TB, over enough rows that SQLite would build an automatic index
  // for it (with the column's own collation, missing the accented rows) where the program's settings forbid it.
  const QString junta = QStringLiteral(
      "CREATE TABLE A(x TEXT COLLATE CI_TB); CREATE TABLE B(y TEXT COLLATE CI_TB); "
      "INSERT INTO A VALUES ('canon'), ('arbol'); "
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) INSERT INTO B SELECT 'x' || i "
      "FROM n; INSERT INTO B VALUES ('cañón'), ('árbol'); "
      "SELECT count(*) FROM A JOIN B ON A.x = B.y COLLATE CI_AI_TB;");

  const QString prefijo = CarpetaNueva(QStringLiteral("prefijo"));
  ASSERT_NO_FATAL_FAILURE(Instala(prefijo));
  sqlite3* db = AbreComoElPrograma(QStringLiteral(":memory:"));
  ASSERT_NE(db, nullptr);
  const QString delPrograma = Filas(db, comparaciones);
  const QString ordenDelPrograma = Filas(db, orden);
  sqlite3_close(db);
  const Corrida j = Sqlite3(QStringLiteral(":memory:"), junta, Extension(prefijo));
  ASSERT_TRUE(j.arranco) << "falta sqlite3 (paquete sqlite3)";
  ASSERT_EQ(j.codigo, 0) << j.errores.toStdString();
  EXPECT_EQ(j.salida.toStdString(), "2\n");

  const Corrida c = Sqlite3(QStringLiteral(":memory:"), comparaciones, Extension(prefijo));
  ASSERT_EQ(c.codigo, 0) << c.errores.toStdString();
  EXPECT_EQ(c.salida.toStdString(), delPrograma.toStdString());
  const Corrida o = Sqlite3(QStringLiteral(":memory:"), orden, Extension(prefijo));
  ASSERT_EQ(o.codigo, 0) << o.errores.toStdString();
  EXPECT_EQ(o.salida.toStdString(), ordenDelPrograma.toStdString());

  const QStringList filas = c.salida.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(filas.size(), int(std::size(casos)));
  for (int i = 0; i < filas.size(); ++i) {
    const QStringList col = filas[i].split(u'|');
    SCOPED_TRACE(filas[i].toStdString());
    ASSERT_EQ(col.size(), 9);
    EXPECT_EQ(col[2].toInt(), casos[i].ciTb);
    EXPECT_EQ(col[3].toInt(), casos[i].ciAiTb);
    EXPECT_EQ(col[7], QString::fromUtf8(casos[i].a).toUpper());
    EXPECT_EQ(col[8], QString::fromUtf8(casos[i].a).toLower());
    // LIKE without wildcards is the CI_TB equality (a pattern's own trailing blanks count).
    if (!QString::fromUtf8(casos[i].b).endsWith(u' ')) {
      EXPECT_EQ(col[4].toInt(), casos[i].ciTb == 0 ? 1 : 0);
    }
  }
}

}  // namespace
