#include "pantalla_prueba.h"

#include "platform/operador/operador.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace Prueba {

void PantallaDeEscritorio() {
  if (QCoreApplication::instance() || qgetenv("QT_QPA_PLATFORM") != "offscreen") return;
  static QTemporaryDir d;
  const QString archivo = d.path() + QStringLiteral("/pantalla.json");
  QFile fch(archivo);
  if (!fch.open(QIODevice::WriteOnly)) return;
  fch.write(R"({"screens": [{"name": "escritorio", "x": 0, "y": 0, "width": 1366, "height": 768,
               "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  fch.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + archivo).toUtf8());
}

void NombreDelPrograma() { QGuiApplication::setApplicationDisplayName(TituloPrograma); }

}  // namespace Prueba
