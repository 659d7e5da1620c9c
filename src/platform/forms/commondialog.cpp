#include "commondialog.h"

#include "form.h"
#include "controlinterno_p.h"
#include "platform/operador/operador.h"

#include <QFileInfo>

CommonDialog::CommonDialog() = default;

void CommonDialog::Resultado(const QString& ruta) {
  if (ruta.isEmpty()) {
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
  if (!r.isEmpty() && !DefaultExt.isEmpty() && QFileInfo(r).suffix().isEmpty()) r += QLatin1Char('.') + DefaultExt;
  Resultado(r);
}

void CommonDialog::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "FileName"))
    FileName = v;
  else if (Es(n, "Filter"))
    Filter = v;
  else if (Es(n, "DialogTitle"))
    DialogTitle = v;
  else if (Es(n, "InitDir"))
    InitDir = v;
  else if (Es(n, "DefaultExt"))
    DefaultExt = v;
  else if (Es(n, "FilterIndex"))
    FilterIndex = Num(v);
  else if (Es(n, "Flags"))
    Flags = Num(v);
  else if (Es(n, "MaxFileSize"))
    MaxFileSize = Num(v);
  else if (Es(n, "CancelError"))
    CancelError = ValorLogico(v);
  else
    Control::AsignaPropiedad(n, v);
}
