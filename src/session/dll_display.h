// Dll_Display: the progress banner. A modeless window with a caption, three message lines, an animation
// driven by a 100 ms timer and an optional "Cancelar" button whose caption turns "Abortado" when pressed.
#pragma once

#include "platform/variant/variant.h"

#include <QString>
#include <memory>

class QWidget;
class QLabel;
class QPushButton;
class QTimer;

class ClsDisplay {
public:
  ClsDisplay();
  ~ClsDisplay();
  // Shows the banner with Titulo as caption, the animation running, the cancel button only when
  // PermiteCancelar. Errors are ignored.
  void CartelInicio(const QString& Titulo, bool PermiteCancelar = false);
  // Writes the given lines (Null as empty; omitted lines keep their text), repaints, yields to the
  // event loop once and sets Cancelado True when the cancel button reads "Abortado".
  void CartelMostrar(bool& Cancelado, const Variant& l1 = Variant(), const Variant& l2 = Variant(),
                     const Variant& l3 = Variant());
  // As CartelMostrar, for the progress of a loop: the lines are written every time, but the banner repaints and
  // yields to the event loop only when 100 ms have passed since it last did (a repaint per row cost more than
  // the rows' own work). Cancelado is set as in CartelMostrar.
  void CartelAvance(bool& Cancelado, const Variant& l1 = Variant(), const Variant& l2 = Variant(),
                    const Variant& l3 = Variant());
  // Stops the animation, hides and unloads the banner; harmless when none is shown.
  void CartelCerrar();

  // For tests and for the program's own checks.
  bool Visible() const;
  QString Titulo() const;
  QString Linea(int n) const;  // 1..3
  bool CancelarVisible() const;
  QString TextoCancelar() const;
  void PulsaCancelar();  // as if the operator pressed the button
  bool AnimacionActiva() const;
  int Paso() const;  // animation steps so far
  QWidget* Ventana() const;

private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// The session's banner, created on first use.
ClsDisplay& Dll_Display();
