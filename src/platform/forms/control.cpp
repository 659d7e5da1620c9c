/*
 * Converts colours, fonts, key codes and characters between the program's values and Qt's, keeps
 * the properties common to controls, and turns Qt events into handler calls. Inicia gives a
 * control its form and name; ColocaEn then creates or re-parents its widget and applies style,
 * geometry and visibility from the stored fields. From then on eventFilter sees the widget's
 * events before the widget does, and passes keys to TeclaPresionada and TeclaSoltada and mouse
 * events to RatonEvento. Handlers called there may destroy the control or unload the form, so a
 * guarded pointer is tested before the work goes on.
 */
#include "control.h"

#include "form.h"
#include "usercontrol.h"
#include "platform/err/err.h"
#include "platform/variant/variant.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QStringList>
#include <QStyleHints>
#include <QToolTip>
#include <utility>

// It must not return: ColorDesdeLiteral and ComoBooleano end in a call to it with no return value
// after it. An empty origin is replaced by FuentePrograma.
void ErrorFormularios(int numero, const QString& descripcion, const QString& origen) {
  throw Err(numero, descripcion, origen.isEmpty() ? FuentePrograma : origen);
}

// ---------------------------------------------------------------------------------------------
// Colours

int ColorDesdeLiteral(const QString& literal) {
  // Two spellings are accepted: hexadecimal with &H and an optional closing &, or a decimal
  // number, signed or unsigned. Both keep the 32-bit pattern, so "&H8000000F&", "2147483663" and
  // "-2147483633" give the same int. A bare "&H" fails the conversion and raises the error.
  QString s = literal.trimmed();
  bool ok = false;
  if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
    s = s.mid(2);
    if (s.endsWith(QLatin1Char('&'))) s.chop(1);
    quint32 v = s.toUInt(&ok, 16);
    if (ok && !s.isEmpty()) return int(v);
  } else {
    qint64 v = s.toLongLong(&ok);
    if (ok && v >= -2147483648LL && v <= 4294967295LL) return int(quint32(v));
  }
  ErrorFormularios(ErrValorPropiedad, QStringLiteral("Valor de color no válido: \"%1\"").arg(literal));
}

QColor ColorQt(int color) {
  quint32 u = quint32(color);
  // The top bit marks a system colour, whose low byte is an index into the palette roles below:
  // 0x8000000F has index 15 and gives the button colour. The palette is read at each call, so the
  // answer follows the application's current palette. An index outside the list falls back to the
  // window colour.
  if (u & 0x80000000u) {
    const QPalette pal = QApplication::palette();
    switch (u & 0xFF) {
      case 0:
        return pal.color(QPalette::Mid);  // scroll bars
      case 1:
        return pal.color(QPalette::Dark);  // desktop
      case 2:
        return pal.color(QPalette::Highlight);  // active title bar
      case 3:
        return pal.color(QPalette::Mid);  // inactive title bar
      case 4:
        return pal.color(QPalette::Window);  // menu bar
      case 5:
        return pal.color(QPalette::Base);  // window background
      case 6:
        return pal.color(QPalette::Shadow);  // window frame
      case 7:
        return pal.color(QPalette::WindowText);  // menu text
      case 8:
        return pal.color(QPalette::Text);  // window text
      case 9:
        return pal.color(QPalette::HighlightedText);  // title bar text
      case 10:
      case 11:
        return pal.color(QPalette::Mid);  // borders
      case 12:
        return pal.color(QPalette::Dark);  // application workspace
      case 13:
        return pal.color(QPalette::Highlight);
      case 14:
        return pal.color(QPalette::HighlightedText);
      case 15:
        return pal.color(QPalette::Button);  // button face
      case 16:
        return pal.color(QPalette::Dark);  // button shadow
      case 17:
        return pal.color(QPalette::Disabled, QPalette::Text);  // grey text
      case 18:
        return pal.color(QPalette::ButtonText);
      case 19:
        return pal.color(QPalette::Disabled, QPalette::WindowText);
      case 20:
        return pal.color(QPalette::Light);
      case 21:
        return pal.color(QPalette::Shadow);
      case 22:
        return pal.color(QPalette::Midlight);
      case 23:
        return pal.color(QPalette::ToolTipText);
      case 24:
        return pal.color(QPalette::ToolTipBase);
      default:
        return pal.color(QPalette::Window);
    }
  }
  // Red is in the lowest byte and blue in the third, the reverse of the usual RRGGBB order:
  // 0x0000FF is pure red and 0xFF0000 pure blue.
  return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

// Alpha is dropped, and a system colour that went through ColorQt comes back as a plain RGB value,
// no longer tied to the palette.
int ColorDesdeQt(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// ---------------------------------------------------------------------------------------------
// Fonts

namespace {
// The designed faces are Windows faces. Where they are missing, the stand-ins are the free faces drawn to
// the same widths (Helvetica and Times metrics), so text designed to fit its box still fits; the generic
// fallback (a wide sans) would cut or wrap it.
void SustitutosDeFuentes() {
  // insertSubstitutions appends to a list global to the application, so the static initialiser
  // makes the registration happen once however many fonts are built. The families are listed in
  // order of preference.
  static const bool hecho = [] {
    const QStringList sans = {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                              QStringLiteral("DejaVu Sans")};
    const QStringList serif = {QStringLiteral("Nimbus Roman"), QStringLiteral("Liberation Serif"),
                               QStringLiteral("Tinos"), QStringLiteral("DejaVu Serif")};
    const QStringList mono = {QStringLiteral("Nimbus Mono PS"), QStringLiteral("Liberation Mono"),
                              QStringLiteral("Cousine"), QStringLiteral("DejaVu Sans Mono")};
    for (const char* n :
         {"MS Sans Serif", "Microsoft Sans Serif", "Segoe UI", "Arial", "Tahoma", "Verdana", "Helvetica"})
      QFont::insertSubstitutions(QString::fromLatin1(n), sans);
    for (const char* n : {"Times New Roman", "Times", "MS Serif"})
      QFont::insertSubstitutions(QString::fromLatin1(n), serif);
    for (const char* n : {"Courier New", "Courier"}) QFont::insertSubstitutions(QString::fromLatin1(n), mono);
    return true;
  }();
  (void)hecho;
}
}  // namespace

QFont Fuente::Qt() const {
  // The substitutes must be registered before the QFont is used, since Qt looks them up when it
  // matches the family.
  SustitutosDeFuentes();
  QFont f(Name);
  // Qt rejects point sizes of zero or less. A size that is not positive, such as the -1 DesdeQt
  // reads from a font set in pixels, leaves Qt's default size in place.
  if (Size > 0) f.setPointSizeF(Size);
  f.setBold(Bold);
  f.setItalic(Italic);
  f.setUnderline(Underline);
  f.setStrikeOut(Strikethrough);
  return f;
}

Fuente Fuente::DesdeQt(const QFont& q) {
  Fuente f;
  f.Name = q.family();
  f.Size = q.pointSizeF();
  f.Bold = q.bold();
  f.Italic = q.italic();
  f.Underline = q.underline();
  f.Strikethrough = q.strikeOut();
  return f;
}

// Reads "name, size, style, style...", as in "Arial, 10, bold, italic". An empty name keeps the
// default one, and the size may be left out only when no comma follows the name: "Arial,,bold"
// raises the error because the empty second part is not a number. Styles ignore case and
// surrounding blanks, and may come in any order.
Fuente Fuente::DesdeTexto(const QString& s) {
  Fuente f;
  const QStringList partes = s.split(QLatin1Char(','));
  if (!partes.isEmpty() && !partes[0].trimmed().isEmpty()) f.Name = partes[0].trimmed();
  if (partes.size() > 1) {
    bool ok = false;
    double t = partes[1].trimmed().toDouble(&ok);
    if (!ok || t <= 0) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Tamaño de letra no válido: \"%1\"").arg(s));
    f.Size = t;
  }
  for (int i = 2; i < partes.size(); ++i) {
    const QString p = partes[i].trimmed().toLower();
    if (p == QLatin1String("bold"))
      f.Bold = true;
    else if (p == QLatin1String("italic"))
      f.Italic = true;
    else if (p == QLatin1String("underline"))
      f.Underline = true;
    else if (p == QLatin1String("strikethrough"))
      f.Strikethrough = true;
    else
      ErrorFormularios(ErrValorPropiedad, QStringLiteral("Estilo de letra no válido: \"%1\"").arg(partes[i]));
  }
  return f;
}

// ---------------------------------------------------------------------------------------------
// Keys

int CodigoTecla(int k, Qt::KeyboardModifiers mods) {
  // Qt gives the keypad and the top row the same key value and tells them apart only by this
  // modifier: a 5 gives vbKeyNumpad0 + 5 with it and vbKey0 + 5 without. The ranges below rely on
  // Qt numbering digits, letters and function keys consecutively.
  const bool teclado = mods & Qt::KeypadModifier;
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return teclado ? vbKeyNumpad0 + (k - Qt::Key_0) : vbKey0 + (k - Qt::Key_0);
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return vbKeyA + (k - Qt::Key_A);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return vbKeyF1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace:
      return vbKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return vbKeyTab;
    case Qt::Key_Clear:
      return vbKeyClear;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return vbKeyReturn;
    case Qt::Key_Shift:
      return vbKeyShift;
    case Qt::Key_Control:
      return vbKeyControl;
    case Qt::Key_Alt:
      return vbKeyMenu;
    case Qt::Key_Pause:
      return vbKeyPause;
    case Qt::Key_CapsLock:
      return vbKeyCapital;
    case Qt::Key_Escape:
      return vbKeyEscape;
    case Qt::Key_Space:
      return vbKeySpace;
    case Qt::Key_PageUp:
      return vbKeyPageUp;
    case Qt::Key_PageDown:
      return vbKeyPageDown;
    case Qt::Key_End:
      return vbKeyEnd;
    case Qt::Key_Home:
      return vbKeyHome;
    case Qt::Key_Left:
      return vbKeyLeft;
    case Qt::Key_Up:
      return vbKeyUp;
    case Qt::Key_Right:
      return vbKeyRight;
    case Qt::Key_Down:
      return vbKeyDown;
    case Qt::Key_Insert:
      return vbKeyInsert;
    case Qt::Key_Delete:
      return vbKeyDelete;
    case Qt::Key_NumLock:
      return 144;
    case Qt::Key_ScrollLock:
      return 145;
    case Qt::Key_Asterisk:
      // Off the keypad the asterisk is taken as Shift+8 and keeps the code of the 8, in line with
      // the other shifted digits further down.
      return teclado ? vbKeyMultiply : vbKey0 + 8;
    case Qt::Key_Plus:
      return teclado ? vbKeyAdd : 187;
    case Qt::Key_Minus:
      return teclado ? vbKeySubtract : 189;
    case Qt::Key_Period:
      return teclado ? vbKeyDecimal : 190;
    case Qt::Key_Slash:
      return teclado ? vbKeyDivide : 191;
    case Qt::Key_Comma:
      return teclado ? vbKeySeparator : 188;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
      return 186;
    case Qt::Key_Equal:
      return 187;
    case Qt::Key_Less:
      return 188;
    case Qt::Key_Underscore:
      return 189;
    case Qt::Key_Greater:
      return 190;
    case Qt::Key_Question:
      return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
    case Qt::Key_Ntilde:
      return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
      return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
      return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
      return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
      return 222;
    // Shifted digits of the top row keep the digit's code, as the physical key.
    case Qt::Key_Exclam:
      return vbKey0 + 1;
    case Qt::Key_At:
      return vbKey0 + 2;
    case Qt::Key_NumberSign:
      return vbKey0 + 3;
    case Qt::Key_Dollar:
      return vbKey0 + 4;
    case Qt::Key_Percent:
      return vbKey0 + 5;
    case Qt::Key_AsciiCircum:
      return vbKey0 + 6;
    case Qt::Key_Ampersand:
      return vbKey0 + 7;
    case Qt::Key_ParenLeft:
      return vbKey0 + 9;
    case Qt::Key_ParenRight:
      return vbKey0;
    default:
      // Zero means the key has no code. TeclaPresionada then skips KeyDown, but still raises
      // KeyPress if the key wrote a character.
      return 0;
  }
}

int CodigoTecla(const QKeyEvent& e) { return CodigoTecla(e.key(), e.modifiers()); }

// The way back loses information, because one Qt key can stand for two codes: vbKey5 and
// vbKeyNumpad5 both give Key_5. A caller that needs the keypad must add the keypad modifier
// itself. Codes with no case give 0.
int TeclaQt(int c) {
  if (c >= vbKey0 && c <= vbKey9) return Qt::Key_0 + (c - vbKey0);
  if (c >= vbKeyNumpad0 && c <= vbKeyNumpad9) return Qt::Key_0 + (c - vbKeyNumpad0);
  if (c >= vbKeyA && c <= vbKeyZ) return Qt::Key_A + (c - vbKeyA);
  if (c >= vbKeyF1 && c <= vbKeyF1 + 23) return Qt::Key_F1 + (c - vbKeyF1);
  switch (c) {
    case vbKeyBack:
      return Qt::Key_Backspace;
    case vbKeyTab:
      return Qt::Key_Tab;
    case vbKeyReturn:
      return Qt::Key_Return;
    case vbKeyShift:
      return Qt::Key_Shift;
    case vbKeyControl:
      return Qt::Key_Control;
    case vbKeyMenu:
      return Qt::Key_Alt;
    case vbKeyEscape:
      return Qt::Key_Escape;
    case vbKeySpace:
      return Qt::Key_Space;
    case vbKeyPageUp:
      return Qt::Key_PageUp;
    case vbKeyPageDown:
      return Qt::Key_PageDown;
    case vbKeyEnd:
      return Qt::Key_End;
    case vbKeyHome:
      return Qt::Key_Home;
    case vbKeyLeft:
      return Qt::Key_Left;
    case vbKeyUp:
      return Qt::Key_Up;
    case vbKeyRight:
      return Qt::Key_Right;
    case vbKeyDown:
      return Qt::Key_Down;
    case vbKeyInsert:
      return Qt::Key_Insert;
    case vbKeyDelete:
      return Qt::Key_Delete;
    case vbKeyMultiply:
      return Qt::Key_Asterisk;
    case vbKeyAdd:
      return Qt::Key_Plus;
    case vbKeySubtract:
      return Qt::Key_Minus;
    case vbKeyDecimal:
      return Qt::Key_Period;
    case vbKeyDivide:
      return Qt::Key_Slash;
    case 186:
      return Qt::Key_Semicolon;
    case 187:
      return Qt::Key_Equal;
    case 188:
      return Qt::Key_Comma;
    case 189:
      return Qt::Key_Minus;
    case 190:
      return Qt::Key_Period;
    case 191:
      return Qt::Key_Slash;
    default:
      return 0;
  }
}

// Other modifiers, the keypad one among them, are ignored, so a keypad digit pressed alone has a
// mask of 0.
int MascaraShift(Qt::KeyboardModifiers m) {
  int s = 0;
  if (m & Qt::ShiftModifier) s |= vbShiftMask;
  if (m & Qt::ControlModifier) s |= vbCtrlMask;
  if (m & Qt::AltModifier) s |= vbAltMask;
  return s;
}

namespace {
// Windows-1252 codes 128-159.
const char16_t kAnsi80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                              0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                              0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

int CodigoAnsi(QChar c) {
  const char16_t u = c.unicode();
  // ASCII and the range 0xA0 to 0xFF have the same number in Unicode and in Windows-1252. What is
  // left is searched in the table, where the position gives the code: the euro sign U+20AC is the
  // first entry and returns 128. A character found nowhere becomes a question mark.
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  for (int i = 0; i < 32; ++i)
    if (kAnsi80[i] && kAnsi80[i] == u) return 0x80 + i;
  return '?';
}

QChar CaracterAnsi(int codigo) {
  // Only the low byte counts, so 321 gives the same character as 65. The zero entries of the table
  // mark codes without a character of their own, and those return the control character with the
  // same number.
  codigo &= 0xFF;
  if (codigo >= 0x80 && codigo < 0xA0) return kAnsi80[codigo - 0x80] ? QChar(kAnsi80[codigo - 0x80]) : QChar(codigo);
  return QChar(codigo);
}

// ---------------------------------------------------------------------------------------------
// Control

Control::Control() = default;

Control::~Control() {
  // Handlers run inside the widget's own event delivery and may destroy the control, so the widget
  // is hidden now and deleted once control is back in the event loop. The filter goes first,
  // otherwise hiding would send events to an object already being destroyed.
  if (widget_) {
    widget_->removeEventFilter(this);
    widget_->hide();
    widget_->deleteLater();
  }
}

int Control::Index() const {
  // A negative index marks a control that is not part of an array. An array member's index starts
  // at 0.
  if (indice_ < 0)
    ErrorFormularios(ErrNoEsArreglo, QStringLiteral("El objeto %1 no es una matriz de controles").arg(nombre_));
  return indice_;
}

Objeto* Control::Container() const { return contenedor_; }

void Control::Inicia(Form* form, const QString& nombre, int indice) {
  form_ = form;
  nombre_ = nombre;
  indice_ = indice;
  // An array member is named like "Texto(3)", a lone control just "Texto". EstableceWidget copies
  // this name to the widget, so Inicia has to run before the widget is created.
  setObjectName(indice >= 0 ? QStringLiteral("%1(%2)").arg(nombre).arg(indice) : nombre);
}

void Control::ColocaEn(Objeto* contenedor, int ficha) {
  // Container and tab are stored first because AplicaGeometria asks the container for the offset
  // of that tab.
  contenedor_ = contenedor;
  ficha_ = ficha;
  QWidget* superficie = nullptr;
  // A container that is not a Contenedor offers no surface. A new widget is then created without a
  // parent, and an existing one stays where it is.
  if (auto* c = dynamic_cast<Contenedor*>(contenedor)) superficie = c->Superficie(ficha);
  if (!widget_) {
    CreaWidget(superficie);
  } else if (superficie && widget_->parentWidget() != superficie) {
    widget_->setParent(superficie);
  }
  // setParent hides a widget and moves it to the new parent's origin, so geometry and visibility
  // have to be applied again after a move, not only after creation.
  AplicaEstilo();
  AplicaGeometria();
  ActualizaVisibilidad();
}

void Control::SetContainer(Objeto* nuevo, int ficha) {
  // The cast also fails for a null container, which is therefore refused with an empty name in the
  // message. Nothing has changed when the error is raised.
  if (!dynamic_cast<Contenedor*>(nuevo))
    ErrorFormularios(ErrValorPropiedad,
                     QStringLiteral("%1 no puede contener controles").arg(nuevo ? nuevo->Name() : QString()));
  ColocaEn(nuevo, ficha);
}

void Control::EstableceWidget(QWidget* w) {
  widget_ = w;
  w->installEventFilter(this);
  // The property leads from a widget back to its control. eventFilter uses it to recognise clicks
  // that belong to another control.
  w->setProperty("percibosControl", QVariant::fromValue<void*>(this));
  // Qt may focus the widget by Tab but not by click. Clicks are left to RatonEvento, which asks
  // the form to move the focus and can be refused by validation, before the widget takes it.
  w->setFocusPolicy(PuedeTenerFoco() ? Qt::TabFocus : Qt::NoFocus);
  w->setObjectName(objectName());
}

void Control::AgregaSubwidget(QWidget* w) {
  if (!w) return;
  w->installEventFilter(this);
  w->setProperty("percibosControl", QVariant::fromValue<void*>(this));
  // Only parts that already accept the focus have their policy changed; a passive part, such as an
  // inner label, must not become a Tab stop.
  if (w->focusPolicy() != Qt::NoFocus) w->setFocusPolicy(PuedeTenerFoco() ? Qt::TabFocus : Qt::NoFocus);
  subwidgets_.push_back(w);
}

void Control::AplicaEstilo() {
  if (!widget_) return;
  // Widget classes paint their background and text from different palette roles, so one BackColor
  // fills Window, Base and Button and one ForeColor fills the three text roles. Roles not set here
  // keep their current colour.
  QPalette pal = widget_->palette();
  pal.setColor(QPalette::Window, ColorQt(backColor_));
  pal.setColor(QPalette::Base, ColorQt(backColor_));
  pal.setColor(QPalette::Button, ColorQt(backColor_));
  pal.setColor(QPalette::WindowText, ColorQt(foreColor_));
  pal.setColor(QPalette::Text, ColorQt(foreColor_));
  pal.setColor(QPalette::ButtonText, ColorQt(foreColor_));
  widget_->setPalette(pal);
  widget_->setFont(fuente_.Qt());
}

void Control::AplicaGeometria() {
  if (!widget_) return;
  QPoint d;
  // The stored position is relative to the container in twips; the container's offset for this tab
  // is added after the conversion, in pixels. Sizes are clamped at zero, because the stored width
  // or height is not checked here.
  if (auto* c = dynamic_cast<Contenedor*>(contenedor_)) d = c->Desplazamiento(ficha_);
  widget_->setGeometry(TwipsAPixeles(left_) + d.x(), TwipsAPixeles(top_) + d.y(), std::max(0, TwipsAPixeles(width_)),
                       std::max(0, TwipsAPixeles(height_)));
}

void Control::ActualizaVisibilidad() {
  if (widget_) widget_->setVisible(visible_);
}

void Control::Move(double left, std::optional<double> top, std::optional<double> width, std::optional<double> height) {
  // Both sizes are checked before any field is written, so a refused move leaves the control as it
  // was. Arguments left out keep their current value.
  if ((width && *width < 0) || (height && *height < 0))
    ErrorFormularios(ErrValorPropiedad, QStringLiteral("Tamaño no válido para %1").arg(nombre_));
  left_ = left;
  if (top) top_ = *top;
  if (width) width_ = *width;
  if (height) height_ = *height;
  AplicaGeometria();
}

void Control::SetVisible(bool v) {
  // The field keeps what was asked for, while isVisible also depends on the parents. Inside a
  // hidden container Visible can be True with nothing on screen.
  visible_ = v;
  ActualizaVisibilidad();
  // A control that loses its place on screen while it has the focus gives it to the next one.
  if (!v && form_ && form_->ActiveControl() == this && widget_ && !widget_->isVisible())
    form_->OlvidaActivo(form_->ActiveControl());
}

void Control::SetEnabled(bool e) {
  enabled_ = e;
  if (widget_) widget_->setEnabled(e);
}

bool Control::EstaVisibleEnPantalla() const { return widget_ && widget_->isVisible(); }

// Qt's isEnabled already takes in the parent widgets, so a disabled frame disables what it holds.
// The form's own Enabled property is asked separately.
bool Control::EstaHabilitadoEnCadena() const { return widget_ && widget_->isEnabled() && (!form_ || form_->Enabled()); }

void Control::SetToolTipText(const QString& t) {
  toolTip_ = t;
  if (widget_) widget_->setToolTip(t);
}

void Control::SetTabIndex(int i) {
  // Without a form there are no neighbours to renumber, so the value is just stored.
  if (!form_) {
    tabIndex_ = i;
    return;
  }
  // The control is taken out of the order, put back at the requested place, and the whole form is
  // renumbered from 0 without gaps. With A, B, C and D at 0 to 3, giving D index 1 yields A 0, D
  // 1, B 2, C 3. The stable sort keeps controls with equal indexes in the form's order. A place
  // beyond the end means last, and a negative one raises the error before any index changes.
  std::vector<Control*> orden;
  for (Control* c : form_->Controls())
    if (c != this) orden.push_back(c);
  std::stable_sort(orden.begin(), orden.end(), [](Control* a, Control* b) { return a->tabIndex_ < b->tabIndex_; });
  if (i < 0) ErrorFormularios(ErrValorPropiedad, QStringLiteral("TabIndex no válido"));
  size_t pos = std::min<size_t>(size_t(i), orden.size());
  orden.insert(orden.begin() + long(pos), this);
  for (size_t k = 0; k < orden.size(); ++k) orden[k]->tabIndex_ = int(k);
}

void Control::SetFocus() {
  // A user control whose constituents take the focus gives it to the first of them.
  if (auto* uc = dynamic_cast<UserControl*>(this); uc && !uc->PuedeTenerFoco() && form_) {
    // The first constituent is the first in tab order, not in creation order. If none is found,
    // control falls through to the test below, which fails because the user control itself cannot
    // take the focus.
    for (Control* c : form_->OrdenDeTabulacion())
      if (uc->Contiene(c)) {
        c->SetFocus();
        return;
      }
  }
  // The order matters: the form pointer is tested before its state. A form still loading or hidden
  // cannot give focus, so calling SetFocus too early raises an error and is not ignored.
  const bool puede = form_ && form_->Cargado() && form_->Visible() && PuedeTenerFoco() && EstaVisibleEnPantalla() &&
                     EstaHabilitadoEnCadena();
  if (!puede)
    ErrorFormularios(ErrLlamadaInvalida,
                     QStringLiteral("Llamada a procedimiento o argumento no válido (%1 no puede recibir el foco)")
                         .arg(objectName()));
  form_->MueveFoco(this);
}

void Control::SetBackColor(int c) {
  backColor_ = c;
  AplicaEstilo();
}

void Control::SetForeColor(int c) {
  foreColor_ = c;
  AplicaEstilo();
}

void Control::SetFont(const Fuente& f) {
  fuente_ = f;
  AplicaEstilo();
}

void Control::SetMousePointer(int m) {
  mousePointer_ = m;
  if (!widget_) return;
  // With 0 the widget has no cursor of its own and shows its parent's. Values without a branch
  // here get the pointing hand.
  if (m == 11)
    widget_->setCursor(Qt::WaitCursor);
  else if (m == 0)
    widget_->unsetCursor();
  else if (m == 99 || m == 1)
    widget_->setCursor(Qt::ArrowCursor);
  else if (m == 3)
    widget_->setCursor(Qt::IBeamCursor);
  else if (m == 10)
    widget_->setCursor(Qt::UpArrowCursor);
  else
    widget_->setCursor(Qt::PointingHandCursor);
}

void Control::Refresh() {
  // repaint draws before it returns, whereas update would wait for the event loop; a handler in a
  // long loop can thus show its progress.
  if (widget_) widget_->repaint();
}

void Control::ZOrder(int posicion) {
  if (!widget_) return;
  // Zero brings the widget in front of its siblings and any other value sends it behind them.
  // Widgets in other containers are not affected.
  if (posicion == 0)
    widget_->raise();
  else
    widget_->lower();
}

// winId makes Qt create a native window for a widget that has none yet, so asking for the handle
// has a cost. Without a widget the result is 0.
quintptr Control::hWnd() const { return widget_ ? quintptr(widget_->winId()) : 0; }

namespace {
bool ComoBooleano(const QString& v) {
  // Accepted are True and False in any case, plus -1, 1 and 0. Anything else raises the error, an
  // empty text or a 2 included, so a mistyped value is not silently taken as False.
  const QString s = v.trimmed();
  if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || s == QLatin1String("-1") || s == QLatin1String("1"))
    return true;
  if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0")) return false;
  ErrorFormularios(ErrValorPropiedad, QStringLiteral("Valor lógico no válido: \"%1\"").arg(v));
}
}  // namespace

bool ValorLogico(const QString& v) { return ComoBooleano(v); }
double ValorNumerico(const QString& v) {
  bool ok = false;
  double d = v.trimmed().toDouble(&ok);
  if (!ok) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Valor numérico no válido: \"%1\"").arg(v));
  return d;
}

const TablaPropiedades& Control::Propiedades() const {
  // Built on the first call and shared by all controls. The null pointer marks the root of the
  // chain: a derived class passes this table as the parent of its own, as CommonDialog does.
  // TabIndex writes the field directly because SetTabIndex would renumber the controls already on
  // the form at each assignment, while the rest are still unread.
  static const TablaPropiedades t{
      nullptr,
      {
          Prop<&Control::tag_, &Control::SetTag>("Tag"),
          Prop<&Control::dataField_, &Control::SetDataField>("DataField"),
          Prop<&Control::toolTip_, &Control::SetToolTipText>("ToolTipText"),
          // A member loaded at run time starts hidden, as the original.
          {"Visible", AsignaPor<&Control::SetVisible>(), [](Control& c, const Control&) { c.visible_ = false; }},
          Prop<&Control::enabled_, &Control::SetEnabled>("Enabled"),
          // Ordered once the form is built.
          {"TabIndex", [](Control& c, const QString& v) { c.tabIndex_ = int(ValorNumerico(v)); }},
          Prop<&Control::tabStop_, &Control::SetTabStop>("TabStop"),
          Prop<&Control::causesValidation_, &Control::SetCausesValidation>("CausesValidation"),
          PropColor<&Control::backColor_, &Control::SetBackColor>("BackColor"),
          PropColor<&Control::foreColor_, &Control::SetForeColor>("ForeColor"),
          {"Font", [](Control& c, const QString& v) { c.SetFont(Fuente::DesdeTexto(v)); },
           CopiaDe<&Control::fuente_>()},
          PropSolo<&Control::SetFontName>("FontName"),
          PropSolo<&Control::SetFontSize>("FontSize"),
          PropSolo<&Control::SetFontBold>("FontBold"),
          PropSolo<&Control::SetFontItalic>("FontItalic"),
          Prop<&Control::appearance_, &Control::SetAppearance>("Appearance"),
          Prop<&Control::borderStyle_, &Control::SetBorderStyle>("BorderStyle"),
          PropSolo<&Control::SetMousePointer>("MousePointer"),
          Prop<&Control::left_, &Control::SetLeft>("Left"),
          Prop<&Control::top_, &Control::SetTop>("Top"),
          Prop<&Control::width_, &Control::SetWidth>("Width"),
          Prop<&Control::height_, &Control::SetHeight>("Height"),
      }};
  return t;
}

void Control::AsignaPropiedad(const QString& nombre, const QString& valor) {
  // Propiedades is virtual, so the search starts in the table of the actual type. A name that is
  // not found raises an error that gives both the control and its type.
  if (const Propiedad* p = Propiedades().Busca(nombre)) {
    p->Asigna(*this, valor);
    return;
  }
  ErrorFormularios(ErrSinPropiedad,
                   QStringLiteral("El objeto %1 (%2) no admite la propiedad %3").arg(nombre_, TypeName(), nombre));
}

// The table is that of the receiving control. Not everything is copied as it stands: Visible is
// set to False whatever the source has.
void Control::CopiaDiseno(const Control& o) { Propiedades().Copia(*this, o); }

// ---------------------------------------------------------------------------------------------
// Input

namespace {
// A key a widget leaves unused goes on to its parents; the key handlers run once, at the first widget.
struct UltimaTecla {
  // This pointer is only compared, never dereferenced, since the event may be gone by the next
  // call. Its address can also be reused by a later event, which is why the type and the first
  // widget are kept with it.
  const QEvent* evento = nullptr;
  QEvent::Type tipo = QEvent::None;
  QPointer<QWidget> primero;
};
UltimaTecla& Ultima() {
  static UltimaTecla u;
  return u;
}
void RecuerdaTecla(QWidget* w, QEvent* e) {
  UltimaTecla& u = Ultima();
  u.evento = e;
  u.tipo = e->type();
  u.primero = w;
}
bool EsPropagacion(QObject* o, QEvent* e) {
  const UltimaTecla& u = Ultima();
  auto* w = qobject_cast<QWidget*>(o);
  // For a key typed in a box inside a frame, the filter sees the box first and remembers it; the
  // same event then arrives at the frame, an ancestor of the box, and is recognised as already
  // handled. A new event, or a widget that is no ancestor, counts as a fresh key and replaces the
  // memory.
  if (e == u.evento && e->type() == u.tipo && u.primero && w && w != u.primero && w->isAncestorOf(u.primero))
    return true;
  RecuerdaTecla(w, e);
  return false;
}
}  // namespace

bool Control::eventFilter(QObject* o, QEvent* e) {
  // Until Inicia has set the form there is nobody to send events to, so the widget handles them
  // alone.
  if (!form_) return false;
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // The flag is up while TeclaPresionada sends a replacement character, which must reach the
      // widget without running the handlers again.
      if (enviandoTecla_ || EsPropagacion(o, e)) return false;
      const QPointer<QWidget> w = qobject_cast<QWidget*>(o);
      const bool usada = e->type() == QEvent::KeyPress ? TeclaPresionada(static_cast<QKeyEvent*>(e))
                                                       : TeclaSoltada(static_cast<QKeyEvent*>(e));
      // A handler that opened a modal form saw that form's keys pass here meanwhile: this key, still on its
      // way up to the parents, must be known again, or each container would run the handlers once more
      // (F5 in a box opened the lookup a second time after the first was closed).
      RecuerdaTecla(w, e);
      // The two functions return true when the widget should still process the key, while a filter
      // returns true to stop it, hence the negation.
      return !usada;
    }
    case QEvent::ShortcutOverride: {
      // Keys the form handles itself must reach the key handlers, not Qt's shortcuts.
      return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      // A click another control's widget left unused comes on to its container: not ours.
      if (auto* w = qobject_cast<QWidget*>(o)) {
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        // The climb goes from the deepest child under the pointer up to the widget that got the
        // event. Parts without the property, or belonging to this same control, do not stop it
        // from being ours.
        for (QWidget* h = w->childAt(p); h && h != w; h = h->parentWidget()) {
          void* dueno = h->property("percibosControl").value<void*>();
          if (dueno && dueno != this) return false;
        }
      }
      return RatonEvento(o, e);
    }
    case QEvent::FocusIn: {
      auto* fe = static_cast<QFocusEvent*>(e);
      // Three cases are not a change of control: the form is moving the focus itself, the window
      // was activated again, or a popup opened or closed. Passing them on would make the form move
      // the focus for nothing, or call MueveFoco from within itself.
      if (form_->moviendoFoco_ || fe->reason() == Qt::ActiveWindowFocusReason || fe->reason() == Qt::PopupFocusReason)
        return false;
      // Qt can also focus a widget on its own. The form is told here so that ActiveControl follows
      // the real focus.
      if (form_->ActiveControl() != this) form_->MueveFoco(this);
      return false;
    }
    default:
      return false;
  }
}

namespace {
// Returns the character code for KeyPress, or 0 when the key raises none. Backspace, Enter and Esc
// have fixed codes, so the text Qt attaches to them does not matter; Tab raises no KeyPress.
int AsciiDe(const QKeyEvent* e, int keyCode) {
  switch (keyCode) {
    case vbKeyBack:
      return 8;
    case vbKeyReturn:
      return 13;
    case vbKeyEscape:
      return 27;
    case vbKeyTab:
      return 0;
    default:
      break;
  }
  const QString t = e->text();
  // Arrows and function keys carry no text, and a character outside the basic plane takes two
  // units. Neither fits in one code, so both give 0.
  if (t.size() != 1) return 0;
  const QChar c = t.at(0);
  // The numeric keypad's decimal key writes the workstation's decimal separator, whatever the keyboard
  // layout puts on it: a comma on a decimal-comma desktop.
  if (keyCode == vbKeyDecimal && (c == u'.' || c == u',')) return CodigoAnsi(SeparadoresRegionales().Decimal);
  if (c.unicode() < 32) return c.unicode();  // Ctrl+letter
  if (c.unicode() == 127) return 0;
  return CodigoAnsi(c);
}
}  // namespace

// Runs the press handlers in order: form, enclosing user controls, then the control itself, first
// with KeyDown and then with KeyPress. A handler swallows the key by setting its code to 0. The
// result is true only if the widget should go on to process the original key.
bool Control::TeclaPresionada(QKeyEvent* e) {
  Form* f = form_;
  const int codigo = CodigoTecla(*e);
  const int shift = MascaraShift(e->modifiers());
  QPointer<Control> yo(this);

  // A plain Tab or Shift+Tab moves the focus and raises no key handlers, unless the control asks
  // for the key through QuiereTecla. False keeps it from Qt, whose own focus chain would move the
  // focus a second time.
  if (codigo == vbKeyTab && !(shift & (vbCtrlMask | vbAltMask)) && !QuiereTecla(vbKeyTab)) {
    if (Control* n = f->SiguienteEnTabulacion(this, !(shift & vbShiftMask))) f->MueveFoco(n);
    return false;
  }
  if ((codigo == vbKeyReturn || codigo == vbKeyEscape) && shift == 0) {
    // The button takes the key whole: no KeyDown, KeyPress nor KeyUp for it (the form may be gone after).
    f->teclaDeBoton_ = codigo;
    // The mark is set before the call because the form may not be touched after a click that
    // unloaded it. It is taken back only when no button wanted the key; otherwise TeclaSoltada
    // uses it to swallow the release.
    if (f->BotonPorTecla(this, codigo)) return false;
    f->teclaDeBoton_ = 0;
  }

  // User controls holding this one, outermost first: those with KeyPreview see the key before it.
  std::vector<QPointer<UserControl>> previos;
  // The walk goes from the innermost owner outwards, and inserting at the front turns that round:
  // for B inside A it visits B, then A, and leaves A, B. The pointers are guarded because one
  // handler may destroy the next user control.
  for (UserControl* u = duenioUC_; u; u = u->Duenio())
    if (u->KeyPreview) previos.insert(previos.begin(), u);
  int kc = codigo;
  if (kc != 0) {
    if (f->KeyPreview()) f->Form_KeyDown(kc, shift);
    // The control is tested first, so the form is not asked anything once the control is gone. The
    // same test follows the later handlers.
    if (!yo || !f->Cargado()) return false;
    for (auto& u : previos)
      if (u && kc != 0) u->UserControl_KeyDown(kc, shift);
    if (!yo || !f->Cargado()) return false;
    int sh = shift;
    KeyDown(kc, sh);
    if (!yo || !f->Cargado()) return false;
    if (kc == 0) return false;
  }
  int ascii = AsciiDe(e, codigo);
  if (ascii != 0) {
    // The handlers work on a copy, and the comparison with the original further down tells whether
    // one of them changed the character.
    int a = ascii;
    if (f->KeyPreview()) f->Form_KeyPress(a);
    if (!yo || !f->Cargado()) return false;
    for (auto& u : previos)
      if (u && a != 0) u->UserControl_KeyPress(a);
    if (!yo || !f->Cargado()) return false;
    if (a == 0) return false;
    KeyPress(a);
    if (!yo || !f->Cargado()) return false;
    if (a == 0) return false;
    // A character other than the key's own text (changed by a handler, or the keypad's decimal key) is sent
    // in its place.
    if (a != ascii || (codigo == vbKeyDecimal && e->text() != QString(CaracterAnsi(a)))) {
      // If a handler turns "a" (97) into "A" (65), the original key is stopped and this one is
      // sent with the text "A". Enter and Backspace need their real key, because widgets act on
      // the key and not on the text; for other characters the text is enough and the key is 0.
      QKeyEvent otra(QEvent::KeyPress,
                     a == 13  ? int(Qt::Key_Return)
                     : a == 8 ? int(Qt::Key_Backspace)
                              : 0,
                     e->modifiers(), QString(CaracterAnsi(a)));
      enviandoTecla_ = true;
      // The target is the widget that has the focus now, since a handler may have moved it. The
      // control's own widget is used only when nothing has the focus.
      QObject* destino =
          QApplication::focusWidget() ? static_cast<QObject*>(QApplication::focusWidget()) : widget_.data();
      if (destino) QCoreApplication::sendEvent(destino, &otra);
      // Delivering the key can run further handlers and destroy this control, so the flag is
      // lowered only if it still exists.
      if (yo) enviandoTecla_ = false;
      return false;
    }
  }
  return true;
}

bool Control::TeclaSoltada(QKeyEvent* e) {
  Form* f = form_;
  int kc = CodigoTecla(*e);
  // The release belongs to the Enter or Esc that clicked a button, so it raises no KeyUp, even
  // when it arrives at a control that got the focus meanwhile. Releases made by auto-repeat leave
  // the mark up until the key is really let go.
  if (kc != 0 && kc == f->teclaDeBoton_) {
    if (!e->isAutoRepeat()) f->teclaDeBoton_ = 0;
    return false;
  }
  // A key held down can repeat KeyDown, but KeyUp comes once, at the real release. The repeated
  // ones still go to the widget.
  if (e->isAutoRepeat()) return true;
  if (kc == 0) return true;
  if (kc == vbKeyTab && !QuiereTecla(vbKeyTab)) return false;
  const int shift = MascaraShift(e->modifiers());
  QPointer<Control> yo(this);
  if (f->KeyPreview()) f->Form_KeyUp(kc, shift);
  if (!yo || !f->Cargado()) return false;
  for (UserControl* u = duenioUC_; u; u = u->Duenio())
    if (u->KeyPreview && kc != 0) u->UserControl_KeyUp(kc, shift);
  if (!yo || !f->Cargado()) return false;
  int sh = shift;
  KeyUp(kc, sh);
  return yo && kc != 0;
}

namespace {
// Press and release report the one button that changed. Botones instead combines the buttons held
// during a move, so left and right together give both bits.
int Boton(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return vbLeftButton;
    case Qt::RightButton:
      return vbRightButton;
    case Qt::MiddleButton:
      return vbMiddleButton;
    default:
      return 0;
  }
}
int Botones(Qt::MouseButtons b) {
  int r = 0;
  if (b & Qt::LeftButton) r |= vbLeftButton;
  if (b & Qt::RightButton) r |= vbRightButton;
  if (b & Qt::MiddleButton) r |= vbMiddleButton;
  return r;
}
}  // namespace

bool Control::RatonEvento(QObject* o, QEvent* e) {
  auto* me = static_cast<QMouseEvent*>(e);
  QPointF p = me->position();
  // The event's position is relative to the widget that got it. For an inner part it is mapped to
  // the main widget, so handlers get coordinates from the control's own corner, in twips.
  if (auto* w = qobject_cast<QWidget*>(o); w && widget_ && w != widget_) p = w->mapTo(widget_, p.toPoint());
  const float x = float(PixelesATwips(p.x())), y = float(PixelesATwips(p.y()));
  const int shift = MascaraShift(me->modifiers());
  QPointer<Control> yo(this);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
      // The second press of a double click (Qt follows it with the double-click event) raises no MouseDown,
      // and its release no Click: MouseDown, MouseUp, Click, DblClick, MouseUp.
      if (me->button() == Qt::LeftButton && SegundaPulsacion(*me)) {
        dobleClick_ = true;
        return !yo;
      }
      // The focus moves before MouseDown, so the control being left is validated first. If it
      // refuses, the press is stopped here: no MouseDown is raised and the widget does not react.
      if (PuedeTenerFoco() && form_->ActiveControl() != this && EstaHabilitadoEnCadena()) {
        if (!form_->MueveFoco(this)) return true;  // Validate kept the focus where it was
        if (!yo) return true;
      }
      MouseDown(Boton(me->button()), shift, x, y);
      // As elsewhere in this function, true only stops the event when the handler destroyed the
      // control; otherwise the widget still gets it.
      return !yo;
    case QEvent::MouseButtonRelease: {
      MouseUp(Boton(me->button()), shift, x, y);
      if (!yo) return true;
      // exchange reads the mark and clears it in one step, so only the release that ends the
      // double click goes without Click, and the next click is normal.
      if (me->button() == Qt::LeftButton && std::exchange(dobleClick_, false)) return !yo;
      // Letting go outside the widget raises no Click, so a press can be abandoned by dragging
      // away. Types whose ClickAlSoltar is false, such as CommandButton, raise none from here.
      if (me->button() == Qt::LeftButton && ClickAlSoltar() && widget_ && widget_->rect().contains(p.toPoint()))
        Click();
      return !yo;
    }
    case QEvent::MouseButtonDblClick:
      dobleClick_ = true;
      DblClick();
      return !yo;
    case QEvent::MouseMove:
      MouseMove(Botones(me->buttons()), shift, x, y);
      return !yo;
    default:
      return false;
  }
}

bool Control::SegundaPulsacion(const QMouseEvent& e) {
  // The rule Qt itself follows to make a double click of two presses: soon enough and near enough.
  const QStyleHints* h = QGuiApplication::styleHints();
  const QPointF g = e.globalPosition();
  // A negative time means there is no earlier press to pair with. With an interval of 400 ms,
  // presses in one place at 1000, 1300 and 1500 give false, true, false: the second clears the
  // time, so the third counts as a new first press. The timestamps are compared before subtracting
  // because they are unsigned and would wrap round.
  const bool segunda = ultimaPulsacion_ >= 0 && e.timestamp() >= quint64(ultimaPulsacion_) &&
                       e.timestamp() - quint64(ultimaPulsacion_) < quint64(h->mouseDoubleClickInterval()) &&
                       (g - lugarPulsacion_).manhattanLength() <= h->mouseDoubleClickDistance();
  // A third press starts over, as in Qt.
  ultimaPulsacion_ = segunda ? -1 : qint64(e.timestamp());
  lugarPulsacion_ = g;
  return segunda;
}

QString TypeName(const Objeto& o) { return o.TypeName(); }
