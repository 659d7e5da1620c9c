// The operator of the desktop program: real Qt message boxes, input boxes and file dialogs with the
// classic button sets, icons, default buttons and answers.
#pragma once

#include "platform/operador/operador.h"

#include <QStringList>

class QMessageBox;

class OperadorQt : public Operador {
public:
  int MsgBox(const QString& texto, int botones, const QString& titulo) override;
  std::optional<QString> InputBox(const QString& texto, const QString& titulo, const QString& porDefecto) override;
  QString AbrirArchivo(const DialogoArchivo& d) override;
  QString GuardarArchivo(const DialogoArchivo& d) override;
};

// Installs OperadorQt as the program's operator (call once the QApplication exists).
void InstalaOperadorQt();

// Pieces shared with tests, so the dialog's make-up can be checked without showing it.
// The box with its buttons, icon and default button, not yet shown; the answer of a button is its
// property "respuesta".
QMessageBox* ArmaCajaMensaje(const QString& texto, int botones, const QString& titulo);
// CR LF, CR alone and LF alone all break the line on screen.
QString SaltosDeLinea(const QString& texto);
// "Texto (*.txt)|*.txt|Todos (*.*)|*.*" -> {"Texto (*.txt)", "Todos (*.*)"} with Qt's own patterns.
QStringList FiltrosQt(const QString& filtroClasico);
// The button caption of each answer, in the program's language.
QString TextoBoton(int respuesta);
