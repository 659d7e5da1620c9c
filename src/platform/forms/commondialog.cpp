/*
 * Both dialogs pack the current properties into a request, hand it to the operator and give the
 * path that comes back to one shared step, which stores it or treats an empty path as a cancel.
 * The values live in public fields that the property table binds by member pointer.
 */
#include "commondialog.h"

#include "form.h"
#include "platform/operador/operador.h"

#include <QFileInfo>

CommonDialog::CommonDialog() = default;

void CommonDialog::Resultado(const QString& ruta) {
  if (ruta.isEmpty()) {
    // ErrorFormularios throws, so with CancelError set the previous FileName and FileTitle survive
    // the cancel.
    if (CancelError) ErrorFormularios(ErrCancelado, QStringLiteral("Se seleccionó Cancelar."));
    FileName.clear();
    FileTitle.clear();
    return;
  }
  FileName = ruta;
  FileTitle = QFileInfo(ruta).fileName();
}

void CommonDialog::ShowOpen() {
  DialogoArchivo d{DialogTitle, Filter, FilterIndex, InitDir, FileName};
  Resultado(operador().AbrirArchivo(d));
}

void CommonDialog::ShowSave() {
  DialogoArchivo d{DialogTitle, Filter, FilterIndex, InitDir, FileName};
  QString r = operador().GuardarArchivo(d);
  // Only a chosen name without a suffix gets the extension: with DefaultExt "txt", "informe"
  // becomes "informe.txt" and "informe.csv" stays. An empty path is left empty so it still counts
  // as a cancel.
  if (!r.isEmpty() && !DefaultExt.isEmpty() && QFileInfo(r).suffix().isEmpty()) r += QLatin1Char('.') + DefaultExt;
  Resultado(r);
}

const TablaPropiedades& CommonDialog::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      PropCampo<&CommonDialog::FileName>("FileName"),
                                      PropCampo<&CommonDialog::Filter>("Filter"),
                                      PropCampo<&CommonDialog::DialogTitle>("DialogTitle"),
                                      PropCampo<&CommonDialog::InitDir>("InitDir"),
                                      PropCampo<&CommonDialog::DefaultExt>("DefaultExt"),
                                      PropCampo<&CommonDialog::FilterIndex>("FilterIndex"),
                                      PropCampo<&CommonDialog::Flags>("Flags"),
                                      PropCampo<&CommonDialog::MaxFileSize>("MaxFileSize"),
                                      PropCampo<&CommonDialog::CancelError>("CancelError"),
                                  }};
  return t;
}
