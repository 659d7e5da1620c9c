// Driving forms in tests as a person would: keys, typing, clicks on controls, grid cells and list items,
// focus moves, scripts for modal forms and popup menus, screenshots. Everything goes through real Qt
// events under the offscreen platform, so the forms layer's own event handling runs.
#pragma once

#include "platform/forms/forms.h"
#include "pantalla_prueba.h"

#include <QRect>
#include <QString>
#include <functional>
#include <map>

#include <ostream>

// Readable texts in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace Prueba {

// Creates the test program's QApplication the first time (offscreen in CTest) and keeps it for the whole
// run, on a screen of the smallest desktop (PantallaDeEscritorio) and with the program's name after each
// title; call it in SetUp or at the start of a test that builds forms.
void AseguraAplicacion();

// ---- keys: sent to the widget that holds the form's focus (the active control, else the form)
// A classic key code with its Shift mask (1 Shift, 2 Ctrl, 4 Alt); keypad codes 96-111 use the keypad.
void Pulsa(Form& f, int keyCode, int shift = 0);
// Types the text character by character (each one a key press and release with its text).
void Escribe(Form& f, const QString& texto);
// Tab or Shift+Tab, as the operator moves on.
void Tabula(Form& f, bool adelante = true);
// Pastes the text as a person does: it goes onto the clipboard, then Ctrl+V in the control with the focus.
void Pega(Form& f, const QString& texto);

// ---- mouse: a press and release (or a double click) in the middle of the control
void Click(Control& c, Qt::MouseButton boton = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier);
void DobleClick(Control& c);
void ClickEn(Control& c, QPoint pixel, Qt::MouseButton boton = Qt::LeftButton);
// A cell of a flexible grid (its row first scrolled into view with the grid's vertical bar, as a person scrolls);
// an item of a list view (1-based, must be on screen).
void ClickCelda(MSFlexGrid& g, int fila, int col);
void ClickItem(ListView& lv, int indice);
// The close box of the form's window.
void CierraVentana(Form& f);

// Runs pending events until `listo` holds or `ms` pass; returns whether it held. The limit is only for what
// never comes: a wait ends as soon as its event is seen, so it is generous for a loaded machine.
bool EsperaHasta(const std::function<bool()>& listo, int ms = 30000);
// The number of the run-time error the call raised, 0 when none.
long NumeroDeError(const std::function<void()>& llamada);

// What of the shown form a person could not read whole, one line per fault (empty when all is well): the form's
// controls and the constituents of its user controls ("Grilla.lblPagina"), each measured in its own font as its
// widget lays the text out: a control shown that runs out of its container or of the window, a caption (label,
// check box, option, button, frame) wider or taller than its control, an entry of a combo box wider than the box,
// a heading of a list or grid wider than its column, a tab out of its strip, a caption's text running into another
// control, the window larger than its screen, the title (as shown, with the program's name) wider than the title
// bar leaves it.
QStringList NoCabe(Form& f);
// NoCabe at the form's designed size and, for a window the operator may resize, filling the screen (as
// maximised), each fault after the window's size ("1366x768: ..."); the form gets its size back.
QStringList NoCabeEnSusTamanos(Form& f);
// A window's title as the window system shows it: the program's name follows it.
QString TituloComoSeMuestra(const QString& titulo);

// Where a grid or a list shows its rows, in the control's pixels: the control less the scroll bars it shows.
QRect AreaDeFilas(Control& c);
// Whether the grid or list shows its vertical scroll bar.
bool BarraVerticalVisible(Control& c);

// Writes the form's picture to the case's scratch folder (PERCIBOS_TEST_WORK) and returns the path.
QString Captura(Form& f, const QString& nombre);
// The same with a message box over the middle of the form, as the desktop program's operator shows it (the
// scripted operator of a test records the box; this draws it where the cashier sees it).
QString CapturaConMensaje(Form& f, const QString& texto, int botones, const QString& titulo, const QString& nombre);

// Scripts for forms shown modally: each runs inside the form's nested loop and must hide or unload it.
// A modal form with no script, or one still shown after its script and `ms` more, fails the test and is hidden.
class GuionesModales {
public:
  explicit GuionesModales(int ms = 30000);
  ~GuionesModales();
  GuionesModales& Al(const QString& formulario, std::function<void(Form&)> guion);
  int Ejecutados() const { return ejecutados_; }

private:
  std::multimap<QString, std::function<void(Form&)>> guiones_;
  GanchoModal previo_;
  int ms_;
  int ejecutados_ = 0;
};

// Answers popup menus from a queue of entry names ("" dismisses); a popup with no answer fails the test.
class EleccionesMenu {
public:
  EleccionesMenu();
  ~EleccionesMenu();
  EleccionesMenu& Elige(const QString& nombreEntrada, int indice = -1);
  // Captions of the visible entries of each popup shown, in order.
  const std::vector<QStringList>& Mostrados() const { return mostrados_; }

private:
  std::vector<std::pair<QString, int>> cola_;
  std::vector<QStringList> mostrados_;
  EleccionMenu previo_;
};

}  // namespace Prueba
