/*
 * Prepares and takes down the state a printing test runs in. One Qt application serves the whole
 * process, while each SetUp opens a database named after the running test and points the shared
 * settings and the report singleton at it. TearDown then closes that database.
 */
#include "baseimpresion.h"

#include "accounting/basedatos_prueba.h"
#include "data/db_dll.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/report/fuenteconexion.h"
#include "platform/report/reporte.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "session/sesion.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

void Escribe(const QString& ruta, const QByteArray& datos) {
  QDir().mkpath(QFileInfo(ruta).absolutePath());
  QFile f(ruta);
  // A failed assertion leaves only this helper; the calling test goes on unless it checks for the
  // failure.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << ruta.toStdString();
  ASSERT_EQ(f.write(datos), datos.size()) << ruta.toStdString();
}

QByteArray Lee(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BaseImpresion::SetUpTestSuite() {
  if (QCoreApplication::instance()) return;
  // QApplication keeps a reference to argc and uses argv for its whole life, so both must outlive
  // this call.
  static int argc = 1;
  static char nombre[] = "test_printing";
  static char* argv[] = {nombre, nullptr};
  new QApplication(argc, argv);
}

QString BaseImpresion::Trabajo() {
  const QByteArray w = qgetenv("PERCIBOS_TEST_WORK");
  return w.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(w);
}

void BaseImpresion::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  ASSERT_TRUE(DBPrincipal().OpenServerADODB(false, 3, CreaBasePrueba(QString::fromLatin1(info->name()) + ".db")));
  DBPrincipal().gEsAdmin = true;
  RefrescaCfg();
  FijaSeparadorDecimal(QStringLiteral(","));
  ClaveEstacion() = Puesto;
  // The two halves of Puesto, given apart; change them together with it.
  KolmVek2::Sesion::Instancia().FijaIdentidades(QStringLiteral("CAJA1"), QStringLiteral("ANA"));
  Sesion().CantidadDecimalesSesion = 0;
  qputenv("TEMP", QDir(Trabajo()).filePath(QStringLiteral("tmp")).toLocal8Bit());
  QDir().mkpath(QDir(Trabajo()).filePath(QStringLiteral("tmp")));
  auto& r = KolmVek2::Reporte::Instancia();
  r.RutaAplicacion(QStringLiteral(PERCIBOS_SOURCE_DIR "/"));
  r.InstalaFabricaFuentes(
      [](const QString&) { return std::make_shared<MotorReporte::FuenteConexion>(DBPrincipal().gCnn); });
}

void BaseImpresion::TearDown() {
  DBPrincipal().Cierra();
  RefrescaCfg();
}

Conexion& BaseImpresion::cn() { return DBPrincipal().gCnn; }
