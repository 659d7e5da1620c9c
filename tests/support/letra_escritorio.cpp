#include "letra_escritorio.h"

#include "platform/kolmvek2/archivoini.h"
#include "platform/kolmvek2/sesion.h"

namespace Prueba {

bool LetraDelEscritorio(const QString& tam, const QString& base) {
  const QString seccion = KolmVek2::Sesion::Instancia().Identidad2().toUpper() + QLatin1Char('_') + base.toUpper();
  return KolmVek2::ArchivoIni::Instancia().Escribir(QStringLiteral("hd627mw.ini"), seccion + QStringLiteral("FontSize"),
                                                    QStringLiteral("FontSize"), tam);
}

}  // namespace Prueba
