#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

#include "collections/frmmvpercibos.h"
#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "lookup/lib_clscons3.h"
#include "platform/forms/operadorqt.h"
#include "platform/report/fuenteconexion.h"
#include "platform/report/reporte.h"
#include "session/sesion.h"

int main(int argc, char** argv) {
  // Creating a database is a command-line job: it runs before any window exists, so it works without a display.
  QStringList argumentos;
  for (int i = 1; i < argc; ++i) argumentos << QString::fromLocal8Bit(argv[i]);
  if (PideCrearBase(argumentos)) {
    QCoreApplication nucleo(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Percibos"));
    return EjecutaCrearBase(argumentos);
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Percibos"));
  QApplication::setApplicationDisplayName(QStringLiteral("Carga de Percibos"));
  // Every notice and question of the program is shown to the operator in a real dialog.
  InstalaOperadorQt();

  // Reports read their rows through the session's open main connection: no second login is ever made.
  KolmVek2::Reporte::Instancia().InstalaFabricaFuentes(
      [](const QString&) { return std::make_shared<MotorReporte::FuenteConexion>(DBPrincipal().gCnn); });

  // The session start points the lookups at their definitions and writes the built-in ones when missing.
  InstalaConsultasEnSesion();

  // The collections screen is the start-up form: its load opens the session, its unload ends the program.
  FrmMvPercibos& pantalla = Instancia<FrmMvPercibos>();
  pantalla.Load();
  if (!Sesion().Abierta) return 1;
  pantalla.Show();
  return BuclePrincipal();
}
