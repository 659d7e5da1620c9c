#pragma once

#include "control.h"

// The open and save dialogs, answered by the operator (Qt dialogs in the program, a script in tests).
enum : int {
  cdlOFNReadOnly = 0x1,
  cdlOFNOverwritePrompt = 0x2,
  cdlOFNHideReadOnly = 0x4,
  cdlOFNNoChangeDir = 0x8,
  cdlOFNAllowMultiselect = 0x200,
  cdlOFNPathMustExist = 0x800,
  cdlOFNFileMustExist = 0x1000,
  cdlOFNExplorer = 0x80000,
  cdlOFNLongNames = 0x200000,
  cdlOFNNoLongNames = 0x40000,
};
class CommonDialog : public Control {
public:
  CommonDialog();
  QString TypeName() const override { return QStringLiteral("CommonDialog"); }
  QString FileName, FileTitle, Filter, DialogTitle, InitDir, DefaultExt;
  int FilterIndex = 1, Flags = 0, MaxFileSize = 260;
  bool CancelError = false;
  // Cancel leaves FileName empty, or raises error 32755 when CancelError is set.
  void ShowOpen();
  void ShowSave();
  bool PuedeTenerFoco() const override { return false; }
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget*) override {}

private:
  void Resultado(const QString& ruta);
};
