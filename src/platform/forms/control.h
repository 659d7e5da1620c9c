// The base of every control of the forms layer: the classic control model (name, control arrays, tag,
// container chain, twips geometry, 0x00BBGGRR colours, fonts in points, focus with Validate) on Qt widgets.
#pragma once

#include "propiedad.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class Form;
class Control;

// ---------------------------------------------------------------------------------------------
// Run-time errors raised by the layer. The numbers are the classic ones callers trap.
enum : int {
  ErrLlamadaInvalida = 5,     // invalid procedure call or argument (SetFocus impossible, bad grid argument)
  ErrSubindice = 9,           // subscript out of range (collections by index or key)
  ErrNoExisteElemento = 340,  // control array element does not exist
  ErrNoEsArreglo = 343,       // object not an array
  ErrYaCargado = 360,         // object already loaded
  ErrValorPropiedad = 380,    // invalid property value
  ErrSinPropiedad = 438,      // object does not support this property or method
  ErrClaveRepetida = 35602,   // key is not unique in collection
  ErrCancelado = 32755,       // cancel was selected (common dialog with CancelError)
};
// Throws the program's run-time error type with `numero` and `descripcion`.
[[noreturn]] void ErrorFormularios(int numero, const QString& descripcion, const QString& origen = QString());

// ---------------------------------------------------------------------------------------------
// Units. Positions and sizes are twips; the layer uses a fixed 15 twips per logical pixel, and Qt's
// high-DPI scaling maps logical to device pixels, so the program's numbers stay exact.
constexpr double TwipsPorPixel = 15.0;
inline int TwipsAPixeles(double twips) {
  return int(twips >= 0 ? twips / TwipsPorPixel + 0.5 : twips / TwipsPorPixel - 0.5);
}
inline double PixelesATwips(double px) { return px * TwipsPorPixel; }
// Picture sizes are HIMETRIC (1/100 mm).
inline double HimetricATwips(double h) { return h * 1440.0 / 2540.0; }
inline double TwipsAHimetric(double t) { return t * 2540.0 / 1440.0; }

// ---------------------------------------------------------------------------------------------
// Colours: a 32-bit value 0x00BBGGRR; with the top bit set, a system colour &H80000000 + n.
inline int RGB(int r, int g, int b) { return (r & 255) | ((g & 255) << 8) | ((b & 255) << 16); }
inline int QBColorBase(int c) { return c; }
// The colour literal as the program writes it: "&H00FFC0C0&", "&HFFFF00", "65535", "-2147483633".
int ColorDesdeLiteral(const QString& literal);
// Resolves a colour value to a Qt colour; system colours come from the application palette.
QColor ColorQt(int color);
// The colour value of a Qt colour (never a system colour).
int ColorDesdeQt(const QColor& c);
constexpr int vbBlack = 0x000000, vbRed = 0x0000FF, vbGreen = 0x00FF00, vbYellow = 0x00FFFF, vbBlue = 0xFF0000,
              vbMagenta = 0xFF00FF, vbCyan = 0xFFFF00, vbWhite = 0xFFFFFF;
constexpr int vbScrollBars = int(0x80000000), vbDesktop = int(0x80000001), vbActiveTitleBar = int(0x80000002),
              vbMenuBar = int(0x80000004), vbWindowBackground = int(0x80000005), vbWindowFrame = int(0x80000006),
              vbMenuText = int(0x80000007), vbWindowText = int(0x80000008), vbTitleBarText = int(0x80000009),
              vbHighlight = int(0x8000000D), vbHighlightText = int(0x8000000E), vbButtonFace = int(0x8000000F),
              vbButtonShadow = int(0x80000010), vbGrayText = int(0x80000011), vbButtonText = int(0x80000012),
              vb3DHighlight = int(0x80000014), vbInfoText = int(0x80000017), vbInfoBackground = int(0x80000018);

// ---------------------------------------------------------------------------------------------
// Fonts: face name and size in points, as the program writes them (8.25, 9.75 ...).
struct Fuente {
  QString Name = QStringLiteral("MS Sans Serif");
  double Size = 8.25;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;
  QFont Qt() const;
  static Fuente DesdeQt(const QFont& f);
  // "Tahoma,8.25,bold,italic" (the design-table form).
  static Fuente DesdeTexto(const QString& s);
  bool operator==(const Fuente&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Key codes, shift masks and mouse buttons, as the handlers test them.
enum : int {
  vbKeyLButton = 1,
  vbKeyRButton = 2,
  vbKeyCancel = 3,
  vbKeyMButton = 4,
  vbKeyBack = 8,
  vbKeyTab = 9,
  vbKeyClear = 12,
  vbKeyReturn = 13,
  vbKeyShift = 16,
  vbKeyControl = 17,
  vbKeyMenu = 18,
  vbKeyPause = 19,
  vbKeyCapital = 20,
  vbKeyEscape = 27,
  vbKeySpace = 32,
  vbKeyPageUp = 33,
  vbKeyPageDown = 34,
  vbKeyEnd = 35,
  vbKeyHome = 36,
  vbKeyLeft = 37,
  vbKeyUp = 38,
  vbKeyRight = 39,
  vbKeyDown = 40,
  vbKeyInsert = 45,
  vbKeyDelete = 46,
  vbKey0 = 48,
  vbKey9 = 57,
  vbKeyA = 65,
  vbKeyZ = 90,
  vbKeyNumpad0 = 96,
  vbKeyNumpad9 = 105,
  vbKeyB = 66,
  vbKeyC = 67,
  vbKeyD = 68,
  vbKeyE = 69,
  vbKeyF = 70,
  vbKeyG = 71,
  vbKeyH = 72,
  vbKeyI = 73,
  vbKeyJ = 74,
  vbKeyK = 75,
  vbKeyL = 76,
  vbKeyM = 77,
  vbKeyN = 78,
  vbKeyO = 79,
  vbKeyP = 80,
  vbKeyQ = 81,
  vbKeyR = 82,
  vbKeyS = 83,
  vbKeyT = 84,
  vbKeyU = 85,
  vbKeyV = 86,
  vbKeyW = 87,
  vbKeyX = 88,
  vbKeyY = 89,
  vbKey1 = 49,
  vbKey2 = 50,
  vbKey3 = 51,
  vbKey4 = 52,
  vbKey5 = 53,
  vbKey6 = 54,
  vbKey7 = 55,
  vbKey8 = 56,
  vbKeyNumpad1 = 97,
  vbKeyNumpad2 = 98,
  vbKeyNumpad3 = 99,
  vbKeyNumpad4 = 100,
  vbKeyNumpad5 = 101,
  vbKeyNumpad6 = 102,
  vbKeyNumpad7 = 103,
  vbKeyNumpad8 = 104,
  vbKeyMultiply = 106,
  vbKeyAdd = 107,
  vbKeySeparator = 108,
  vbKeySubtract = 109,
  vbKeyDecimal = 110,
  vbKeyDivide = 111,
  vbKeyF1 = 112,
  vbKeyF2 = 113,
  vbKeyF3 = 114,
  vbKeyF4 = 115,
  vbKeyF5 = 116,
  vbKeyF6 = 117,
  vbKeyF7 = 118,
  vbKeyF8 = 119,
  vbKeyF9 = 120,
  vbKeyF10 = 121,
  vbKeyF11 = 122,
  vbKeyF12 = 123,
  vbShiftMask = 1,
  vbCtrlMask = 2,
  vbAltMask = 4,
  vbLeftButton = 1,
  vbRightButton = 2,
  vbMiddleButton = 4,
  vbUnchecked = 0,
  vbChecked = 1,
  vbGrayed = 2,
  vbLeftJustify = 0,
  vbRightJustify = 1,
  vbCenter = 2,
};
struct DisenoControl;
class QKeyEvent;
class QMouseEvent;
// The classic 16-bit key code of a Qt key event (keypad digits are 96-105, never 48-57); 0 when none.
int CodigoTecla(const QKeyEvent& e);
int CodigoTecla(int qtKey, Qt::KeyboardModifiers mods);
// The Qt key of a classic key code (for synthetic keys).
int TeclaQt(int keyCode);
// The Shift mask (1 Shift, 2 Ctrl, 4 Alt) of Qt modifiers.
int MascaraShift(Qt::KeyboardModifiers mods);
// The Windows-1252 code of a character (63, "?", when it has none) and back.
int CodigoAnsi(QChar c);
QChar CaracterAnsi(int codigo);

// How many event handlers are running now, one inside another (a handler that lets events through, as a query
// does while it yields to the screen, is still running).
int& ManejadoresEnCurso();

// ---------------------------------------------------------------------------------------------
// An event slot: assign a lambda, or connect a handler method: `CmdAceptar->Click.Conecta(this, &F::CmdAceptar_Click)`.
template <class... A>
class Evento {
public:
  using Fn = std::function<void(A...)>;
  Evento& operator=(Fn f) {
    f_ = std::move(f);
    return *this;
  }
  template <class O, class M>
  void Conecta(O* o, M m) {
    f_ = [o, m](A... a) { (o->*m)(std::forward<A>(a)...); };
  }
  void operator()(A... a) const {
    if (!f_) return;
    struct EnCurso {
      EnCurso() { ++ManejadoresEnCurso(); }
      ~EnCurso() { --ManejadoresEnCurso(); }
    } enCurso;
    f_(std::forward<A>(a)...);
  }
  explicit operator bool() const { return bool(f_); }

private:
  Fn f_;
};

// ---------------------------------------------------------------------------------------------
// What forms and controls share: a name, a type name, a geometry in twips, a container.
class Objeto : public QObject {
public:
  virtual ~Objeto() = default;
  // The classic type name ("TextBox", "MSFlexGrid", ...); a form answers its class name.
  virtual QString TypeName() const = 0;
  virtual QString Name() const = 0;
  // The object this one sits in; a form has none and raises error 438, as the original did.
  virtual Objeto* Container() const = 0;
  virtual double Left() const = 0;
  virtual double Top() const = 0;
  virtual double Width() const = 0;
  virtual double Height() const = 0;
  // True for forms.
  virtual bool EsFormulario() const { return false; }
};

// Widgets that hold other controls (forms, frames, picture boxes, tab pages, user-control surfaces).
class Contenedor {
public:
  virtual ~Contenedor() = default;
  // The widget a child with container-relative twips is placed on, for a tab page `ficha` (-1: the only one).
  virtual QWidget* Superficie(int ficha = -1) = 0;
  // Offset of that surface inside the container's client area, in pixels (tab pages sit below their strip).
  virtual QPoint Desplazamiento(int /*ficha*/) const { return {}; }
};

class Control : public Objeto {
public:
  Control();
  ~Control() override;

  QString TypeName() const override = 0;
  QString Name() const override { return nombre_; }
  // The member's index in its control array; error 343 for a control in no array.
  int Index() const;
  bool EsMiembroDeArreglo() const { return indice_ >= 0; }
  Objeto* Container() const override;
  // The form the control belongs to.
  Form* Parent() const { return form_; }
  // The tab page the control sits on when its container is a tab control (-1 otherwise).
  int Ficha() const { return ficha_; }
  // Moves the control to another container (as assigning `Set c.Container = x`).
  void SetContainer(Objeto* nuevo, int ficha = -1);

  QString Tag() const { return tag_; }
  void SetTag(const QString& t) { tag_ = t; }
  QString DataField() const { return dataField_; }
  void SetDataField(const QString& d) { dataField_ = d; }
  QString ToolTipText() const { return toolTip_; }
  virtual void SetToolTipText(const QString& t);

  double Left() const override { return left_; }
  double Top() const override { return top_; }
  double Width() const override { return width_; }
  double Height() const override { return height_; }
  void SetLeft(double v) { Move(v, top_, width_, height_); }
  void SetTop(double v) { Move(left_, v, width_, height_); }
  virtual void SetWidth(double v) { Move(left_, top_, v, height_); }
  virtual void SetHeight(double v) { Move(left_, top_, width_, v); }
  void Move(double left, std::optional<double> top = {}, std::optional<double> width = {},
            std::optional<double> height = {});

  // Own flags; a control in a hidden or disabled container is not shown or usable all the same.
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool e);
  // Shown on screen: its own flag and every container's, and the form is visible.
  bool EstaVisibleEnPantalla() const;
  bool EstaHabilitadoEnCadena() const;

  int TabIndex() const { return tabIndex_; }
  // Moves the control to that place in the form's focus order and shifts the others.
  void SetTabIndex(int i);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool t) { tabStop_ = t; }
  bool CausesValidation() const { return causesValidation_; }
  void SetCausesValidation(bool c) { causesValidation_ = c; }
  // Controls that can take the focus at all (labels, frames, images cannot).
  virtual bool PuedeTenerFoco() const { return widget_ != nullptr; }
  // Gives it the focus now (Validate, LostFocus and GotFocus run inside); error 5 when it cannot take it.
  void SetFocus();

  int BackColor() const { return backColor_; }
  virtual void SetBackColor(int c);
  int ForeColor() const { return foreColor_; }
  virtual void SetForeColor(int c);
  Fuente Font() const { return fuente_; }
  virtual void SetFont(const Fuente& f);
  void SetFontName(const QString& n) {
    auto f = fuente_;
    f.Name = n;
    SetFont(f);
  }
  void SetFontSize(double s) {
    auto f = fuente_;
    f.Size = s;
    SetFont(f);
  }
  void SetFontBold(bool b) {
    auto f = fuente_;
    f.Bold = b;
    SetFont(f);
  }
  void SetFontItalic(bool b) {
    auto f = fuente_;
    f.Italic = b;
    SetFont(f);
  }
  bool FontBold() const { return fuente_.Bold; }
  int Appearance() const { return appearance_; }
  virtual void SetAppearance(int a) {
    appearance_ = a;
    AplicaEstilo();
  }
  int BorderStyle() const { return borderStyle_; }
  virtual void SetBorderStyle(int b) {
    borderStyle_ = b;
    AplicaEstilo();
  }
  int MousePointer() const { return mousePointer_; }
  void SetMousePointer(int m);

  // Repaints at once, inside the call.
  virtual void Refresh();
  // 0 brings the control to the front, 1 sends it to the back.
  void ZOrder(int posicion = 0);
  quintptr hWnd() const;

  // The class's design properties (propiedad.h); each class with properties of its own overrides it.
  virtual const TablaPropiedades& Propiedades() const;
  // Sets a property by its classic name from its text form (the design table), through Propiedades();
  // error 438 when unknown. Classes with names no table can hold (indexed names) override it.
  virtual void AsignaPropiedad(const QString& nombre, const QString& valor);

  // The Qt widget (null for windowless controls such as Timer); the widget that takes keys and focus.
  QWidget* Widget() const { return widget_; }
  virtual QWidget* WidgetFoco() const { return widget_; }

  // Events every control may raise (controls that do not have one never raise it).
  Evento<> Click, DblClick, GotFocus, LostFocus, Change;
  Evento<int&> Validate;                                         // Cancel
  Evento<int&, int&> KeyDown, KeyUp;                             // KeyCode, Shift (both as the handler leaves them)
  Evento<int&> KeyPress;                                         // KeyAscii
  Evento<int, int, float, float> MouseDown, MouseUp, MouseMove;  // Button, Shift, X, Y (twips)

  // The user control this control is a constituent of (null for the form's own controls).
  class UserControl* Duenio() const {
    return duenioUC_;
  }

  // Internal: used by the form when it creates the control.
  void Inicia(Form* form, const QString& nombre, int indice);
  void ColocaEn(Objeto* contenedor, int ficha);
  // The design table's row: its geometry (before the control is placed) and its caption and properties
  // (after).
  void GeometriaDeDiseno(const DisenoControl& d);
  void ValoresDeDiseno(const DisenoControl& d);
  // Called once the widget exists (after Inicia) to build it; controls create their widget here.
  virtual void CreaWidget(QWidget* padre) = 0;
  // Copies the design settings of another member of the same array (`Load arr(n)`): the copied rows of
  // Propiedades(); the member starts hidden.
  virtual void CopiaDiseno(const Control& otro);

protected:
  // Takes ownership of the widget and connects the event filter.
  void EstableceWidget(QWidget* w);
  // Extra widgets whose keys and mouse events count as the control's (a combo's edit, a view's viewport).
  void AgregaSubwidget(QWidget* w);
  // Re-applies colours, font, border to the widget.
  virtual void AplicaEstilo();
  virtual void AplicaGeometria();
  // Changes the widget's real visibility from the own flag and the containers.
  void ActualizaVisibilidad();

  bool eventFilter(QObject* o, QEvent* e) override;
  // Keyboard handling with the classic sequence; false when the key must not reach the widget.
  virtual bool TeclaPresionada(QKeyEvent* e);
  virtual bool TeclaSoltada(QKeyEvent* e);
  // Lets a control keep keys for itself (a multi-line box keeps Enter).
  virtual bool QuiereTecla(int keyCode) const {
    (void)keyCode;
    return false;
  }
  // Mouse: X and Y in twips relative to the control.
  virtual bool RatonEvento(QObject* o, QEvent* e);
  // Controls whose Click comes from their own widget (buttons, lists) raise none on a plain release.
  virtual bool ClickAlSoltar() const { return true; }

  friend class Form;
  friend class Foco;
  friend class UserControl;

  QString nombre_;
  int indice_ = -1;
  Form* form_ = nullptr;
  Objeto* contenedor_ = nullptr;
  int ficha_ = -1;
  QString tag_, dataField_, toolTip_;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true, enabled_ = true, tabStop_ = true, causesValidation_ = true;
  int tabIndex_ = 0;
  int backColor_ = vbButtonFace, foreColor_ = vbButtonText;
  Fuente fuente_;
  int appearance_ = 1, borderStyle_ = 1, mousePointer_ = 0;
  QPointer<QWidget> widget_;
  std::vector<QPointer<QWidget>> subwidgets_;
  class UserControl* duenioUC_ = nullptr;
  bool enviandoTecla_ = false;

private:
  bool SegundaPulsacion(const QMouseEvent& e);
  qint64 ultimaPulsacion_ = -1;  // timestamp of the last left press that may begin a double click
  QPointF lugarPulsacion_;
  bool dobleClick_ = false;  // inside a double click: its release raises MouseUp only
};

// True when `nombre` names the same thing as `otro`, letter case ignored (control and form names).
inline bool MismoNombre(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
// Is the control a member of a control array?
inline bool EsArregloDeControles(const Control& c) { return c.EsMiembroDeArreglo(); }
QString TypeName(const Objeto& o);
// Text forms of design-table values: "True"/"False"/"-1"/"0", numbers with a decimal point (error 380).
bool ValorLogico(const QString& v);
double ValorNumerico(const QString& v);
