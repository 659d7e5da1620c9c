// The reconnecting dialog: timed attempts until the database answers again or the operator closes the
// program.
#include "data/db_dll.h"
#include "platform/err/carpetaspropias.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Returns True as soon as one call of intenta succeeds. False means the tries ran out, or that the
// operator closed the dialog.
bool DialogoReconexionQt(DB_Dll& db, const std::function<bool()>& intenta) {
  // At least one second: a zero would divide by zero in the try count below.
  const int intervalo = std::max(1, ConfiguracionDatosSesion().SegundosEntreIntentos);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    // No screen (command-line runs): the same timed attempts without a window, for about a minute.
    for (int i = 0; i < std::max(1, 60 / intervalo); ++i) {
      // The wait comes before the try. An interval of 25 gives 60 / 25 = 2 tries in 50 seconds;
      // one of 90 still gives a single try.
      QThread::sleep(static_cast<unsigned long>(intervalo));
      if (intenta()) return true;
    }
    return false;
  }
  QDialog dlg;
  dlg.setObjectName(QStringLiteral("frmReconectando"));
  dlg.setWindowTitle(QStringLiteral("Aviso al operador"));
  dlg.setModal(true);
  auto* texto = new QLabel(QStringLiteral("Reconectando con ") + db.gServidor + QStringLiteral("..."), &dlg);
  auto* cuenta = new QLabel(&dlg);
  cuenta->setObjectName(QStringLiteral("LblCuenta"));
  auto* ahora = new QPushButton(QStringLiteral("Reintentar ahora"), &dlg);
  ahora->setObjectName(QStringLiteral("CmdReintentar"));
  auto* cerrar = new QPushButton(QStringLiteral("Cerrar el programa"), &dlg);
  cerrar->setObjectName(QStringLiteral("CmdCerrar"));
  auto* botones = new QHBoxLayout;
  botones->addWidget(ahora);
  botones->addWidget(cerrar);
  auto* capa = new QVBoxLayout(&dlg);
  capa->addWidget(texto);
  capa->addWidget(cuenta);
  capa->addLayout(botones);

  int quedan = intervalo;
  auto muestra = [&] {
    cuenta->setText(QStringLiteral("Próximo intento en ") + QString::number(quedan) + QStringLiteral(" s"));
  };
  // Shared by the timer and the retry button, so a try by hand also puts the countdown back to the
  // full interval.
  auto prueba = [&] {
    if (intenta()) dlg.accept();
    quedan = intervalo;
    muestra();
  };
  QTimer reloj;
  reloj.setInterval(1000);
  // One tick a second: with an interval of 5 the label goes from 5 down to 1, and the fifth tick
  // makes the try.
  QObject::connect(&reloj, &QTimer::timeout, &dlg, [&] {
    if (--quedan <= 0)
      prueba();
    else
      muestra();
  });
  QObject::connect(ahora, &QPushButton::clicked, &dlg, prueba);
  // Escape and the window's own close button also end in reject, so they count as closing the
  // program.
  QObject::connect(cerrar, &QPushButton::clicked, &dlg, &QDialog::reject);
  muestra();
  reloj.start();
  return dlg.exec() == QDialog::Accepted;
}

void TerminaProgramaPorDefecto() { TerminaProgramaAhora(1); }

}  // namespace

// _exit runs no static destructors or atexit handlers and flushes no stdio buffers, so whatever
// must happen before the end is done here by hand, first.
void TerminaProgramaAhora(int codigo) {
  CierraConexionesAbiertas();
  BorraCarpetaTemporalDeSesion();
  std::fflush(nullptr);
  ::_exit(codigo);
}

RecuperacionConexion::RecuperacionConexion()
    : Dialogo(DialogoReconexionQt), TerminaPrograma(TerminaProgramaPorDefecto) {}

RecuperacionConexion& RecuperacionConexionActual() {
  static RecuperacionConexion r;
  return r;
}
