#include "ayuda.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/funcionessqlite.h"
#include "support/pantalla_prueba.h"

namespace PruebaReporte {

void AseguraAplicacion() {
  if (qApp) return;
  static int argc = 1;
  static char nombre[] = "test_report";
  static char* argv[] = {nombre, nullptr};
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  // The preview opens on the smallest desktop the program is made for.
  Prueba::PantallaDeEscritorio();
  new QApplication(argc, argv);
}

QString CarpetaTrabajo() {
  QString base = qEnvironmentVariable("PERCIBOS_TEST_WORK");
  if (base.isEmpty()) {
    base = QDir::tempPath();
  } else {
    // The test's own scratch folder (one per test, kept between runs to look at): what an earlier run left there
    // goes the first time this run asks for a folder, so the folders do not pile up run after run.
    static const bool limpia = [&base] {
      for (const QString& vieja :
           QDir(base).entryList({QStringLiteral("reporte-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(QDir(base).filePath(vieja)).removeRecursively();
      return true;
    }();
    (void)limpia;
  }
  const QString c =
      QDir(base).filePath(QStringLiteral("reporte-") + QUuid::createUuid().toString(QUuid::Id128).left(12));
  QDir().mkpath(c);
  return c;
}

QString CarpetaPlantillas() { return QDir(QStringLiteral(PERCIBOS_SOURCE_DIR)).filePath(QStringLiteral("reports")); }

Base::Base(const QString& archivo) : archivo_(archivo) {
  QFile::remove(archivo);
  if (sqlite3_open(archivo.toUtf8().constData(), &db_) != SQLITE_OK)
    ADD_FAILURE() << "no se pudo crear " << archivo.toStdString();
  // The same collations as the company database, so the fixtures compare texts as it does.
  RegistraFuncionesSQLite(db_);
}
Base::~Base() { sqlite3_close(db_); }

void Base::Ejecuta(const QString& sql, const QVariantList& params) {
  sqlite3_stmt* st = nullptr;
  const QByteArray t = sql.toUtf8();
  ASSERT_EQ(sqlite3_prepare_v2(db_, t.constData(), -1, &st, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db_) << " en " << t.constData();
  for (int i = 0; i < params.size(); ++i) {
    const QVariant& v = params[i];
    if (v.isNull())
      sqlite3_bind_null(st, i + 1);
    else if (v.typeId() == QMetaType::QByteArray) {
      const QByteArray b = v.toByteArray();
      sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
      sqlite3_bind_int64(st, i + 1, v.toLongLong());
    else {
      const QByteArray b = v.toString().toUtf8();
      sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
  }
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db_);
  sqlite3_finalize(st);
}

void Base::EjecutaArchivo(const QString& archivo) {
  QFile f(archivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "no se puede leer " << archivo.toStdString();
  char* error = nullptr;
  const QByteArray sql = f.readAll();
  EXPECT_EQ(sqlite3_exec(db_, sql.constData(), nullptr, nullptr, &error), SQLITE_OK)
      << archivo.toStdString() << ": " << (error ? error : "");
  sqlite3_free(error);
}

void CreaTablasImpresion(Base& b) {
  // The program's own schema: print tables, voucher headers, journal lines and accounts.
  const QDir esquema(QStringLiteral(PERCIBOS_SOURCE_DIR "/schema"));
  for (const char* archivo : {"002_cuentas.sql", "003_comprobantes.sql", "004_asientos.sql", "007_impresion.sql"})
    b.EjecutaArchivo(esquema.filePath(QLatin1String(archivo)));
}

void AgregaFila(Base& b, const QString& usuario, const QString& tc, const QString& id, const QString& tipo,
                const QStringList& columnas) {
  QString nombres, marcas;
  QVariantList params{usuario, tc, id, tipo};
  for (int i = 0; i < columnas.size(); ++i) {
    nombres += QStringLiteral(", COLUMNA%1").arg(i + 1);
    marcas += QStringLiteral(", ?");
    params << (columnas[i].isEmpty() ? QVariant() : QVariant(columnas[i]));
  }
  b.Ejecuta(QStringLiteral(
                "INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO, IDCOMPLEMENTO%1) VALUES (?, ?, ?, ?, 0%2)")
                .arg(nombres, marcas),
            params);
}

namespace {
QString Corre(const QString& programa, const QStringList& args, const QString& paquete) {
  if (QStandardPaths::findExecutable(programa).isEmpty() && !QFileInfo(programa).isExecutable()) {
    ADD_FAILURE() << "Falta " << programa.toStdString() << ": instale el paquete Debian " << paquete.toStdString();
    return {};
  }
  QProcess p;
  p.start(programa, args);
  p.waitForFinished(60000);
  if (p.exitCode() != 0) {
    ADD_FAILURE() << programa.toStdString() << " falló: " << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

QString TextoDePdf(const QString& archivo) {
  return Corre(
      QStringLiteral("pdftotext"),
      {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), archivo, QStringLiteral("-")},
      QStringLiteral("poppler-utils"));
}

QString TextoDeHtml(const QString& archivo) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QString t = QString::fromUtf8(f.readAll());
  t.remove(QRegularExpression(QStringLiteral("<style>.*</style>"), QRegularExpression::DotMatchesEverythingOption));
  t.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
  t.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
      .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
      .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
      .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
      .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return t;
}

QString TextoDeRtf(const QString& archivo) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray r = f.readAll();
  EXPECT_TRUE(r.startsWith("{\\rtf1")) << "no es RTF";
  QString t;
  for (qsizetype i = 0; i < r.size(); ++i) {
    const char c = r[i];
    if (c == '{' || c == '}' || c == '\n' || c == '\r') continue;
    if (c != '\\') {
      t += QChar::fromLatin1(c);
      continue;
    }
    if (i + 1 < r.size() && (r[i + 1] == '\\' || r[i + 1] == '{' || r[i + 1] == '}')) {
      t += QChar::fromLatin1(r[++i]);
      continue;
    }
    qsizetype j = i + 1;
    while (j < r.size() && std::isalpha(uchar(r[j]))) ++j;
    const QByteArray palabra = r.mid(i + 1, j - i - 1);
    qsizetype k = j;
    if (k < r.size() && (r[k] == '-' || std::isdigit(uchar(r[k])))) {
      ++k;
      while (k < r.size() && std::isdigit(uchar(r[k]))) ++k;
    }
    const QByteArray numero = r.mid(j, k - j);
    if (palabra == "u") {
      t += QChar(ushort(numero.toShort()));
      if (k < r.size() && r[k] == '?') ++k;
    } else if (palabra == "cell")
      t += QLatin1Char('\t');
    else if (palabra == "row" || palabra == "line" || palabra == "page")
      t += QLatin1Char('\n');
    if (k < r.size() && r[k] == ' ') ++k;
    i = k - 1;
  }
  return t;
}

QString TextoDeHoja(const QString& archivo) {
  const QString guion = QStringLiteral(
      "import sys\n"
      "try:\n"
      "    import openpyxl\n"
      "except ImportError:\n"
      "    print('FALTA-OPENPYXL'); sys.exit(3)\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "for ws in wb.worksheets:\n"
      "    for fila in ws.iter_rows(values_only=True):\n"
      "        print('\\t'.join('' if v is None else ('%.2f' % v if isinstance(v, (int, float)) and not isinstance(v, "
      "bool) else str(v)) for v in fila))\n");
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), guion, archivo});
  p.waitForFinished(60000);
  const QString salida = QString::fromUtf8(p.readAllStandardOutput());
  if (p.exitCode() == 3 || salida.contains(QStringLiteral("FALTA-OPENPYXL"))) {
    ADD_FAILURE() << "Falta openpyxl: instale el paquete Debian python3-openpyxl";
    return {};
  }
  if (p.exitCode() != 0)
    ADD_FAILURE() << "openpyxl no pudo leer la planilla: " << p.readAllStandardError().toStdString();
  return salida;
}

QString EscribePlantilla(const QString& carpeta, const QString& nombre, const QString& texto) {
  const QString ruta = QDir(carpeta).filePath(nombre);
  QFile f(ruta);
  if (!f.open(QIODevice::WriteOnly)) ADD_FAILURE() << "no se pudo escribir " << ruta.toStdString();
  f.write(texto.toUtf8());
  return ruta;
}

}  // namespace PruebaReporte
