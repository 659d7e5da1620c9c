// Report templates as found beside the program: any bytes as a template file, and any text with
// {references}. A bad template is refused with ErrorReporte naming where, never a crash.
#include "platform/report/errorreporte.h"
#include "platform/report/plantilla.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
  const QByteArray texto(reinterpret_cast<const char*>(datos), qsizetype(largo));
  try {
    (void)MotorReporte::LeePlantillaDeTexto(texto, QDir::tempPath() + QStringLiteral("/fuzz.rpt"));
  } catch (const MotorReporte::ErrorReporte&) {
  }
  try {
    (void)MotorReporte::AnalizaTexto(QString::fromUtf8(texto));
  } catch (const MotorReporte::ErrorReporte&) {
  }
  return 0;
}
