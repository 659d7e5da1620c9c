/*
 * Drives forms in tests by sending key and mouse events to their Qt widgets, and reports as a
 * gtest failure what a helper finds it cannot do. The key helpers all end in Presiona, which looks
 * up the focused widget separately for the press and for the release. The mouse helpers work in
 * the pixels of the control's widget, and a grid cell is scrolled into view before it goes through
 * ClickEn. Input is followed by event processing, so queued work gets its turn before the test
 * goes on. GuionesModales and EleccionesMenu each install a hook while they live, then put the
 * previous one back and report whatever was left unused.
 */
#include "forms_test.h"

#include "platform/err/err.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/commandbutton.h"
#include "platform/forms/frame.h"
#include "platform/forms/label.h"
#include "platform/forms/operadorqt.h"
#include "platform/forms/optionbutton.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPainter>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QScrollBar>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>
#include <gtest/gtest.h>

namespace Prueba {

void AseguraAplicacion() {
  if (QCoreApplication::instance()) return;
  // Static because QApplication keeps a reference to argc and the argv pointers for its whole
  // life, which outlasts this call.
  static int argc = 1;
  static char nombre[] = "prueba";
  static char* argv[] = {nombre, nullptr};
  PantallaDeEscritorio();
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  NombreDelPrograma();
}

namespace {
// Falls back to the form's window when no control is active or the active one has no focus widget.
// The result can be null, so callers test it.
QWidget* DestinoTeclas(Form& f) {
  if (Control* c = f.ActiveControl())
    if (c->WidgetFoco()) return c->WidgetFoco();
  return f.Ventana();
}

void Envia(QWidget* w, QEvent::Type tipo, int key, Qt::KeyboardModifiers mods, const QString& texto) {
  // sendEvent delivers synchronously, so the event can live on the stack and its handlers have
  // finished on return.
  QKeyEvent e(tipo, key, mods, texto);
  QApplication::sendEvent(w, &e);
}

// The text a key event carries for a key code. An empty result still sends the key, only without
// text, as for Alt+letter or a shifted digit.
QString TextoDe(int code, int shift) {
  const bool may = shift & vbShiftMask;
  if (shift & (vbCtrlMask | vbAltMask)) {
    // Ctrl+letter carries its control character: Ctrl+V is 86 - 65 + 1 = 22.
    if ((shift & vbCtrlMask) && code >= vbKeyA && code <= vbKeyZ) return QString(QChar(code - vbKeyA + 1));
    return {};
  }
  // Letter codes are the capitals' character codes, and adding 32 gives the small letter: 65 'A'
  // becomes 97 'a'.
  if (code >= vbKeyA && code <= vbKeyZ) return QString(QChar(may ? code : code + 32));
  if (code >= vbKey0 && code <= vbKey9 && !may) return QString(QChar(code));
  if (code >= vbKeyNumpad0 && code <= vbKeyNumpad9) return QString(QChar('0' + code - vbKeyNumpad0));
  switch (code) {
    case vbKeySpace:
      return QStringLiteral(" ");
    case vbKeyReturn:
      return QStringLiteral("\r");
    case vbKeyEscape:
      return QString(QChar(27));
    case vbKeyBack:
      return QString(QChar(8));
    case vbKeyMultiply:
      return QStringLiteral("*");
    case vbKeyAdd:
      return QStringLiteral("+");
    case vbKeySubtract:
      return QStringLiteral("-");
    case vbKeyDecimal:
      return QStringLiteral(".");
    case vbKeyDivide:
      return QStringLiteral("/");
    case 188:
      return may ? QStringLiteral("<") : QStringLiteral(",");
    case 190:
      return may ? QStringLiteral(">") : QStringLiteral(".");
    case 189:
      return may ? QStringLiteral("_") : QStringLiteral("-");
    default:
      return {};
  }
}

Qt::KeyboardModifiers Modificadores(int shift, bool teclado) {
  Qt::KeyboardModifiers m;
  if (shift & vbShiftMask) m |= Qt::ShiftModifier;
  if (shift & vbCtrlMask) m |= Qt::ControlModifier;
  if (shift & vbAltMask) m |= Qt::AltModifier;
  // Qt uses the same key value for a digit on the keypad and on the main row; this flag is what
  // tells them apart.
  if (teclado) m |= Qt::KeypadModifier;
  return m;
}

void Presiona(Form& f, int key, Qt::KeyboardModifiers mods, const QString& texto) {
  QWidget* w = DestinoTeclas(f);
  if (!w) {
    ADD_FAILURE() << "the form has no window to send keys to";
    return;
  }
  QPointer<QWidget> pw(w);
  Envia(w, QEvent::KeyPress, key, mods, texto);
  // The key's own events have run; queued focus moves run before the key comes up, as on a real keyboard.
  QCoreApplication::processEvents();
  // The press may have moved the focus or unloaded the form, so the target is looked up again. The
  // release goes to the control that now has the focus, or nowhere once the form is unloaded.
  QWidget* suelta = f.Cargado() ? DestinoTeclas(f) : nullptr;
  if (suelta) Envia(suelta, QEvent::KeyRelease, key, mods, texto);
  QCoreApplication::processEvents();
}
}  // namespace

void Pulsa(Form& f, int code, int shift) {
  const bool teclado = code >= vbKeyNumpad0 && code <= vbKeyDivide;
  int key = TeclaQt(code);
  // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
  if (code == vbKeyTab && (shift & vbShiftMask)) key = Qt::Key_Backtab;
  if (!key) {
    ADD_FAILURE() << "no Qt key for key code " << code;
    return;
  }
  Presiona(f, key, Modificadores(shift, teclado), TextoDe(code, shift));
}

void Escribe(Form& f, const QString& texto) {
  for (QChar c : texto) {
    int key = 0;
    Qt::KeyboardModifiers mods;
    // isLetter also accepts accented letters. The limit of 128 keeps the offset from 'A' within A
    // to Z, so 'c' gives Key_A + 2, while an accented letter goes on to the last branch.
    if (c.isLetter() && c.unicode() < 128) {
      key = Qt::Key_A + (c.toUpper().unicode() - 'A');
      if (c.isUpper()) mods |= Qt::ShiftModifier;
    } else if (c.isDigit()) {
      key = Qt::Key_0 + (c.unicode() - '0');
    } else if (c == QLatin1Char(' ')) {
      key = Qt::Key_Space;
    } else {
      // Qt's values for printable ASCII keys are the character codes, so '*' needs no table.
      // Beyond ASCII the key is unknown and the character travels only as the event's text.
      key = c.unicode() < 128 ? int(c.toUpper().unicode()) : Qt::Key_unknown;
      if (c == QLatin1Char('.')) key = Qt::Key_Period;
      if (c == QLatin1Char(',')) key = Qt::Key_Comma;
      if (c == QLatin1Char('-')) key = Qt::Key_Minus;
    }
    Presiona(f, key, mods, QString(c));
  }
}

void Tabula(Form& f, bool adelante) {
  Presiona(f, adelante ? Qt::Key_Tab : Qt::Key_Backtab, adelante ? Qt::NoModifier : Qt::ShiftModifier, QString());
}

void Pega(Form& f, const QString& texto) {
  // Replaces what the clipboard held and leaves the text there, so a later paste in the same test
  // gets it too.
  QApplication::clipboard()->setText(texto);
  Pulsa(f, vbKeyV, vbCtrlMask);
}

void ClickEn(Control& c, QPoint p, Qt::MouseButton boton) {
  QWidget* w = c.Widget();
  if (!w) {
    ADD_FAILURE() << c.Name().toStdString() << " has no widget to click";
    return;
  }
  // Press and release at the point, through the application as a real click arrives.
  QWidget* hijo = w->childAt(p);
  // QTest delivers to exactly the widget it is given, so the child under the point has to be found
  // here, as the window system would do.
  QWidget* destino = hijo ? hijo : w;
  // The event needs the child's own coordinates: for a child at (10,20), the point (15,28) becomes
  // (5,8).
  const QPoint local = destino->mapFrom(w, p);
  QTest::mousePress(destino, boton, Qt::NoModifier, local);
  QCoreApplication::processEvents();
  if (destino) QTest::mouseRelease(destino, boton, Qt::NoModifier, local);
  QCoreApplication::processEvents();
}

void Click(Control& c, Qt::MouseButton boton, Qt::KeyboardModifiers mods) {
  QWidget* w = c.Widget();
  if (!w) {
    ADD_FAILURE() << c.Name().toStdString() << " has no widget to click";
    return;
  }
  // A hidden control is reported, but the click is still sent.
  if (!w->isVisible()) ADD_FAILURE() << c.Name().toStdString() << " is not on screen";
  const QPoint centro = w->rect().center();
  QWidget* hijo = w->childAt(centro);
  QWidget* destino = hijo ? hijo : w;
  const QPoint local = destino->mapFrom(w, centro);
  // The press may run code that destroys the widget; the pointer then turns null and the release
  // is skipped.
  QPointer<QWidget> pd(destino);
  QTest::mousePress(destino, boton, mods, local);
  QCoreApplication::processEvents();
  if (pd) QTest::mouseRelease(pd, boton, mods, local);
  QCoreApplication::processEvents();
}

void DobleClick(Control& c) {
  QWidget* w = c.Widget();
  if (!w) {
    ADD_FAILURE() << c.Name().toStdString() << " has no widget to click";
    return;
  }
  // What the window system delivers for a double click: press, release, then a second press that Qt follows at
  // once with the double-click event, and the second release.
  const QPoint p = w->rect().center();
  QPointer<QWidget> pw(w);
  auto envia = [&](QEvent::Type tipo, Qt::MouseButtons botones, int ms) {
    // Checked before each event, since the handler of the previous one may have closed the form
    // and destroyed the widget.
    if (!pw) return;
    // `botones` is the state after the event: left held for a press, none for a release.
    QMouseEvent e(tipo, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, botones, Qt::NoModifier,
                  QPointingDevice::primaryPointingDevice());
    // Times continue from QTest's last mouse event, so this sequence comes after the earlier
    // clicks.
    e.setTimestamp(ulong(QTest::lastMouseTimestamp + ms));
    QApplication::sendEvent(w, &e);
  };
  envia(QEvent::MouseButtonPress, Qt::LeftButton, 1);
  envia(QEvent::MouseButtonRelease, Qt::NoButton, 2);
  envia(QEvent::MouseButtonPress, Qt::LeftButton, 3);
  envia(QEvent::MouseButtonDblClick, Qt::LeftButton, 3);
  envia(QEvent::MouseButtonRelease, Qt::NoButton, 4);
  // The next press of the test is far enough in time to start a click of its own.
  QTest::lastMouseTimestamp += 4 + QTest::mouseDoubleClickInterval;
  QCoreApplication::processEvents();
}

namespace {
// The scroll bars a control shows: a list's own, or those a grid lays over its corners.
QScrollBar* Barra(Control& c, Qt::Orientation o) {
  QWidget* w = c.Widget();
  if (!w) return nullptr;
  // A scroll area has both bar objects even while they are hidden, so finding one does not mean it
  // shows; Mostrada decides that.
  if (auto* a = qobject_cast<QAbstractScrollArea*>(w))
    return o == Qt::Vertical ? a->verticalScrollBar() : a->horizontalScrollBar();
  for (QScrollBar* b : w->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
    if (b->orientation() == o) return b;
  return nullptr;
}
// isVisibleTo answers relative to `w`, so a bar counts as shown even if the window itself is not
// on screen.
bool Mostrada(QScrollBar* b, QWidget* w) { return b && b->isVisibleTo(w); }
}  // namespace

QRect AreaDeFilas(Control& c) {
  QWidget* w = c.Widget();
  if (!w) return {};
  if (auto* a = qobject_cast<QAbstractScrollArea*>(w))
    return QRect(a->viewport()->mapTo(w, QPoint(0, 0)), a->viewport()->size());
  QRect r = w->rect();
  // QRect::right() is the last pixel inside: a bar starting at x = 283 leaves the rows columns 0
  // to 282.
  if (QScrollBar* v = Barra(c, Qt::Vertical); Mostrada(v, w)) r.setRight(v->geometry().left() - 1);
  if (QScrollBar* h = Barra(c, Qt::Horizontal); Mostrada(h, w)) r.setBottom(h->geometry().top() - 1);
  return r;
}

bool BarraVerticalVisible(Control& c) { return Mostrada(Barra(c, Qt::Vertical), c.Widget()); }

void ClickCelda(MSFlexGrid& g, int fila, int col) {
  // A row out of view, or under the horizontal bar, is first brought up with the vertical bar's arrows.
  if (QScrollBar* v = Barra(g, Qt::Vertical); v && Mostrada(v, g.Widget())) {
    // The cell's rectangle is asked for again on each pass because scrolling moves it. The row
    // count bounds the loop.
    for (int i = 0; i < g.Rows() && !AreaDeFilas(g).contains(g.RectanguloCelda(fila, col).center()); ++i) {
      const int antes = v->value();
      // A row above the first one shown needs the up arrow, any other the down arrow: row 3 with
      // TopRow 7 scrolls up.
      v->triggerAction(fila < g.TopRow() ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
      DoEvents();
      // The bar did not move, so further steps would bring nothing; the check below decides
      // whether the cell can be clicked.
      if (v->value() == antes) break;
    }
  }
  const QRect r = g.RectanguloCelda(fila, col);
  if (r.isEmpty()) {
    ADD_FAILURE() << "cell " << fila << "," << col << " of " << g.Name().toStdString() << " is not on screen";
    return;
  }
  ClickEn(g, r.center());
}

void ClickItem(ListView& lv, int indice) {
  const QRect r = lv.RectanguloItem(indice);
  QTreeWidget* t = lv.Vista();
  if (r.isEmpty() || !t) {
    ADD_FAILURE() << "item " << indice << " of " << lv.Name().toStdString() << " is not on screen";
    return;
  }
  // Item views take their mouse events on the viewport, so the rectangle is used in its pixels.
  QWidget* vp = t->viewport();
  // The middle of the part of the row the operator sees: a row wider than the list runs past its edge.
  const QRect visible = r.intersected(vp->rect());
  if (visible.isEmpty()) {
    ADD_FAILURE() << "item " << indice << " of " << lv.Name().toStdString() << " is not on screen";
    return;
  }
  // A row spanning x 0 to 499 in a viewport 300 wide is clicked at x = 149, not at 249.
  const QPoint p = visible.center();
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, p);
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, p);
  QCoreApplication::processEvents();
}

void CierraVentana(Form& f) {
  if (!f.Ventana()) {
    ADD_FAILURE() << "the form has no window";
    return;
  }
  // close() sends a close event that can be refused, so the window may still be open afterwards.
  f.Ventana()->close();
  QCoreApplication::processEvents();
}

bool EsperaHasta(const std::function<bool()>& listo, int ms) {
  QElapsedTimer t;
  t.start();
  // The condition is tested before any event runs, so one that already holds returns true at once,
  // whatever `ms` is.
  while (!listo()) {
    if (t.elapsed() > ms) return false;
    // Each pass handles events for about 20 ms at most before the condition and the clock are
    // looked at again. A single slow handler can still overrun the limit.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

long NumeroDeError(const std::function<void()>& llamada) {
  try {
    llamada();
  } catch (const Err& e) {
    // An error whose number is 0 comes back as -1, so that 0 keeps meaning no error. Exceptions of
    // other types pass through to the caller.
    return e.Number == 0 ? -1 : e.Number;
  }
  return 0;
}

QString Captura(Form& f, const QString& nombre) {
  // Always the case's scratch folder (a test program gets one even when run by hand), never the folder the
  // program was started from.
  const QString carpeta = qEnvironmentVariable("PERCIBOS_TEST_WORK");
  if (carpeta.isEmpty()) {
    ADD_FAILURE() << "PERCIBOS_TEST_WORK is not set: no scratch folder for the picture " << nombre.toStdString();
    return QString();
  }
  const QString ruta =
      QDir(carpeta).filePath(nombre.endsWith(QLatin1String(".png")) ? nombre : nombre + QStringLiteral(".png"));
  if (!GuardaCaptura(f, ruta)) ADD_FAILURE() << "could not write " << ruta.toStdString();
  // The path is returned even when writing failed; only a missing scratch folder gives an empty
  // one, which CapturaConMensaje tests for.
  return ruta;
}

QString CapturaConMensaje(Form& f, const QString& texto, int botones, const QString& titulo, const QString& nombre) {
  const QString ruta = Captura(f, nombre);
  if (ruta.isEmpty()) return ruta;
  // Read back from the file just written; the composed picture later overwrites that file.
  QImage fondo(ruta);
  std::unique_ptr<QMessageBox> caja(ArmaCajaMensaje(texto, botones, titulo));
  // Shown with show() because exec() would block until somebody answered the box.
  caja->show();
  QCoreApplication::processEvents();
  const QImage frente = caja->grab().toImage();
  caja->hide();
  if (fondo.isNull() || frente.isNull()) {
    ADD_FAILURE() << "no picture of the box over " << nombre.toStdString();
    return ruta;
  }
  {
    // The inner block destroys the painter, which ends painting on `fondo` before it is saved.
    QPainter pintor(&fondo);
    // Centres the box: 300x150 over a form of 800x600 starts at (250,225).
    const QPoint esquina((fondo.width() - frente.width()) / 2, (fondo.height() - frente.height()) / 2);
    pintor.drawImage(esquina, frente);
    pintor.setPen(QPen(Qt::darkGray, 1));
    // A one-pixel pen draws a rectangle one pixel wider and taller than its size; taking one off
    // keeps the border on the box's own edge.
    pintor.drawRect(QRect(esquina, frente.size()).adjusted(0, 0, -1, -1));
  }
  if (!fondo.save(ruta, "PNG")) ADD_FAILURE() << "could not write " << ruta.toStdString();
  return ruta;
}

// ---- modal scripts

GuionesModales::GuionesModales(int ms) : ms_(ms) {
  // The hook captures `this`, so it must not outlast the object; the destructor removes it. The
  // hook found here is kept but not called meanwhile.
  previo_ = InstalaGanchoModal([this](Form& f) {
    // Searched in order with MismoNombre instead of the map's find, which would use QString's own
    // ordering. Scripts under an equal key stay in the order Al added them, so the first added
    // runs first.
    auto it = guiones_.end();
    for (auto i = guiones_.begin(); i != guiones_.end(); ++i)
      if (MismoNombre(i->first, f.Name())) {
        it = i;
        break;
      }
    if (it == guiones_.end()) {
      ADD_FAILURE() << "unexpected modal form " << f.Name().toStdString() << " (\"" << f.Caption().toStdString()
                    << "\")";
      // Hidden so that an unexpected form does not hold the test in its modal loop.
      f.Hide();
      return;
    }
    // Taken out of the map before it runs: the script may open another modal form and enter this
    // hook again, which must not find the same entry.
    auto guion = std::move(it->second);
    guiones_.erase(it);
    ++ejecutados_;
    // The script may unload the form, so it is reached only through this pointer from here on.
    QPointer<Form> pf(&f);
    guion(f);
    if (pf && pf->Visible() && pf->EsModal()) {
      // The script may have returned with the closing still queued, so events run until the form
      // is hidden or gone, for up to `ms_`.
      if (!EsperaHasta([pf] { return !pf || !pf->Visible(); }, ms_)) {
        ADD_FAILURE() << "the script for " << f.Name().toStdString() << " left the form open";
        if (pf) pf->Hide();
      }
    }
  });
}

GuionesModales::~GuionesModales() {
  // Restores the hook this object replaced, so nested objects must be destroyed in the reverse
  // order of their creation.
  InstalaGanchoModal(std::move(previo_));
  for (auto& g : guiones_) ADD_FAILURE() << "the script for modal form " << g.first.toStdString() << " never ran";
}

GuionesModales& GuionesModales::Al(const QString& formulario, std::function<void(Form&)> guion) {
  // The same form may be added several times, one entry for each time it is expected to open.
  guiones_.emplace(formulario, std::move(guion));
  return *this;
}

// ---- popup menus

EleccionesMenu::EleccionesMenu() {
  previo_ = InstalaEleccionMenu([this](Form&, Control& menu, const std::vector<Control*>& visibles) -> Control* {
    QStringList captions;
    for (Control* c : visibles) captions << static_cast<Menu*>(c)->Caption();
    // Recorded before the queue is looked at, so Mostrados also lists popups that had no answer.
    mostrados_.push_back(captions);
    if (cola_.empty()) {
      ADD_FAILURE() << "unexpected popup menu " << menu.Name().toStdString() << ": "
                    << captions.join(QStringLiteral(", ")).toStdString();
      return nullptr;
    }
    // The binding holds a copy, so it stays valid after the front entry is erased. The answer is
    // used up even if no entry matches it.
    auto [nombre, indice] = cola_.front();
    cola_.erase(cola_.begin());
    if (nombre.isEmpty()) return nullptr;
    // A negative index accepts any entry of that name; an index of 2 accepts only the member of a
    // control array whose Index is 2.
    for (Control* c : visibles)
      if (MismoNombre(c->Name(), nombre) && (indice < 0 || (c->EsMiembroDeArreglo() && c->Index() == indice))) return c;
    ADD_FAILURE() << "popup " << menu.Name().toStdString() << " shows no entry " << nombre.toStdString();
    return nullptr;
  });
}

EleccionesMenu::~EleccionesMenu() {
  InstalaEleccionMenu(std::move(previo_));
  if (!cola_.empty()) ADD_FAILURE() << cola_.size() << " popup-menu answer(s) were never used";
}

EleccionesMenu& EleccionesMenu::Elige(const QString& nombreEntrada, int indice) {
  // Answers are taken from the front, so they must be queued in the order the popups will appear.
  cola_.emplace_back(nombreEntrada, indice);
  return *this;
}

}  // namespace Prueba
