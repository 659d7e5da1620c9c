#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QStringList>
#include <QTimer>

#include "app/fin.h"
#include "app/imprimirasiento.h"
#include "collections/frmmvpercibos.h"
#include "controls/toolbar/utilvek.h"
#include "data/utilidades.h"
#include "datasheet/frmplanilladatos.h"
#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "lookup/lib_clscons3.h"
#include "platform/db/conexion.h"
#include "platform/forms/operadorqt.h"
#include "platform/forms/textbox.h"
#include "platform/operador/operador.h"
#include "platform/report/fuenteconexion.h"
#include "platform/report/reporte.h"
#include "session/sesion.h"
#include "ui/tema.h"

namespace {

// Tests of the real program read the screen's state from the file that PERCIBOS_ESTADO_PANTALLA names (the
// control with the focus, the text of that control when it is a box, the customer box's text, whether the
// screen's window is the desktop's active one, and where on the screen the toolbar's "Cerrar" is, so that a test
// clicks it as a person does), written every tenth of a second while it is set. Each write
// replaces the whole file at once, so that a reader never finds it missing or half written. Normal use never
// sets it, and nothing of the receipt beyond the customer code and the box being typed into is written.
void EscribeEstadoParaPruebas(FrmMvPercibos& pantalla) {
  const QString archivo = QProcessEnvironment::systemEnvironment().value(QStringLiteral("PERCIBOS_ESTADO_PANTALLA"));
  if (archivo.isEmpty()) return;
  auto* reloj = new QTimer(QCoreApplication::instance());
  QObject::connect(reloj, &QTimer::timeout, [&pantalla, archivo] {
    if (!pantalla.Cargado()) return;
    const Control* c = pantalla.ActiveControl();
    const QString foco =
        c ? c->Name() + (c->EsMiembroDeArreglo() ? QStringLiteral("(%1)").arg(c->Index()) : QString()) : QString();
    const auto* caja = dynamic_cast<const TextBox*>(c);
    const bool activa = pantalla.Ventana() && pantalla.Ventana()->isActiveWindow();
    QString cerrar;
    if (UtilVek* barra = pantalla.UtilVek1.get(); barra && barra->FindItem(QStringLiteral("CERRAR")) >= 0)
      if (const QWidget* w = barra->PicItem(barra->FindItem(QStringLiteral("CERRAR"))).Widget(); w && w->isVisible()) {
        const QPoint centro = w->mapToGlobal(w->rect().center());
        cerrar = QStringLiteral("%1,%2").arg(centro.x()).arg(centro.y());
      }
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write((QStringLiteral("foco=") + foco + QStringLiteral("\ntexto=") + (caja ? caja->Text() : QString()) +
             QStringLiteral("\ncliente=") + pantalla.Campo(QStringLiteral("CABCUENTA")).Text() +
             QStringLiteral("\nactiva=") + (activa ? QStringLiteral("1") : QStringLiteral("0")) +
             QStringLiteral("\ncerrar=") + cerrar + QStringLiteral("\n"))
                .toUtf8());
    f.commit();
  });
  reloj->start(100);
}

}  // namespace

int main(int argc, char** argv) {
  // However the program ends, its database connections close first.
  InstalaCierreDeConexiones();
  // Creating a database is a command-line job: it runs before any window exists, so it works without a display.
  QStringList argumentos;
  for (int i = 1; i < argc; ++i) argumentos << QString::fromLocal8Bit(argv[i]);
  if (PideCrearBase(argumentos)) {
    QCoreApplication nucleo(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("percibos"));
    return EjecutaCrearBase(argumentos);
  }

  // A job started from a script never opens a window: it draws its pages off screen, with or without a display.
  const bool tarea = PideImprimirAsiento(argumentos);
  if (tarea && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (tarea) PreparaImprimirAsiento();

  QApplication app(argc, argv);
  // The program's own folders of the user are named by it: ~/.local/share/percibos (the error log, beside BASES.TXT)
  // and ~/.cache/percibos (the report cache, the temporary files). The window system writes the display name after
  // every window's title.
  QApplication::setApplicationName(QStringLiteral("percibos"));
  QApplication::setApplicationDisplayName(TituloPrograma);
  // The menu entry's name (percibos.desktop) and icon, for the desktop's task bar.
  QGuiApplication::setDesktopFileName(QStringLiteral("percibos"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/percibos/percibos-256.png")));
  // Every notice and question of the program is shown to the operator in a real dialog.
  InstalaOperadorQt();
  // The login dialog, the progress banner and the user window wear the configured theme too.
  InstalaTemaSesion();

  // Reports read their rows through the session's open main connection: no second login is ever made.
  KolmVek2::Reporte::Instancia().InstalaFabricaFuentes(
      [](const QString&) { return std::make_shared<MotorReporte::FuenteConexion>(DBPrincipal().gCnn); });
  // The report templates are in the "reports" folder of the program's data folder: a bare template name is
  // found there whatever folder the program was started from.
  KolmVek2::Reporte::Instancia().RutaAplicacion(CarpetaDatosPrograma());

  if (tarea) {
    const int codigo = EjecutaImprimirAsiento(argumentos);
    CierraConexionesAbiertas();
    return codigo;
  }

  // The session start points the lookups at their definitions and writes the built-in ones when missing.
  InstalaConsultasEnSesion();

  // The collections screen is the start-up form: its load opens the session, its unload ends the program.
  RegistraPlanillaDatos();
  FrmMvPercibos& pantalla = Instancia<FrmMvPercibos>();
  // The session's logout asks the program to end: at rest, the screen closes as its close box closes it.
  InstalaFinPorSenales([&pantalla] { return pantalla.Cargado() && pantalla.Unload(vbAppWindows); });
  pantalla.Load();
  if (!Sesion().Abierta) {
    CierraConexionesAbiertas();
    return 1;
  }
  pantalla.Show();
  EscribeEstadoParaPruebas(pantalla);
  const int codigo = BuclePrincipal();
  CierraConexionesAbiertas();
  return codigo;
}
