// Forms: a window with its control collection, control arrays, design table, lifecycle (Load, Show,
// modal nesting, Hide, Unload with Cancel, release), focus order and the form-level key preview.
//
// A form is written as the program reads:
//
//   static const DisenoFormulario kDiseno = {
//     {"Form",          "FrmEjemplo", -1, "",       0,   0,  6000, 4000, "Ejemplo",  {{"KeyPreview", "True"}}},
//     {"Frame",         "Frame1",     -1, "",      120, 120, 5700, 1500, "Datos"},
//     {"TextBox",       "txtfields",   0, "Frame1", 120, 300, 1800,  315, "",         {{"MaxLength", "10"}}},
//     {"TextBox",       "txtfields",   1, "Frame1", 120, 700, 1800,  315, ""},
//     {"CommandButton", "CmdAceptar", -1, "",     4500, 3000, 1200,  375, "&Aceptar", {{"Default", "True"}}},
//   };
//   class FrmEjemplo : public Form {
//   public:
//     FrmEjemplo() : Form("FrmEjemplo", kDiseno) {}
//     Arr<TextBox> txtfields{this, "txtfields"};
//     Ctl<CommandButton> CmdAceptar{this, "CmdAceptar"};
//   protected:
//     void EnlazaEventos() override {
//       CmdAceptar->Click.Conecta(this, &FrmEjemplo::CmdAceptar_Click);
//       txtfields.Al(&TextBox::KeyDown, this, &FrmEjemplo::txtfields_KeyDown);
//     }
//     void Form_Load() override { ... }
//     void CmdAceptar_Click() { Hide(); }
//     void txtfields_KeyDown(int Index, int& KeyCode, int Shift) { ... }
//   };
//
// A container is named by its name, "Name(i)" for an array member, and ":n" after it puts the control
// on tab n of a tab control ("SSTab1:1"). Touching a control through Ctl/Arr loads the form first,
// as a reference to a control of an unloaded form did.
#pragma once

#include "control.h"

#include <QEventLoop>
#include <QPointer>
#include <map>
#include <memory>
#include <typeinfo>
#include <vector>

struct PropiedadDiseno {
  const char* Nombre;
  const char* Valor;
};
struct DisenoControl {
  QString Tipo;  // classic type name: "TextBox", "MSFlexGrid", ... or "Form" for the form itself
  QString Nombre;
  int Indice = -1;                                  // >= 0: member of a control array
  QString Contenedor;                               // "" = the form
  double Left = 0, Top = 0, Width = 0, Height = 0;  // twips
  QString Caption;                                  // Caption, or Text for text boxes and combos
  std::vector<PropiedadDiseno> Propiedades = {};
};
using DisenoFormulario = std::vector<DisenoControl>;

// Creates a control from its classic type name; user controls register their own names.
std::unique_ptr<Control> CreaControl(const QString& tipo);
void RegistraTipoControl(const QString& tipo, std::function<std::unique_ptr<Control>()> fabrica);

enum : int { vbModeless = 0, vbModal = 1 };
// Why a form is unloading (QueryUnload's UnloadMode).
enum : int { vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2, vbAppTaskManager = 3, vbFormOwner = 5 };
enum : int { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };
enum : int { vbStartUpManual = 0, vbStartUpOwner = 1, vbStartUpScreen = 2, vbStartUpWindowsDefault = 3 };

class FormaVentana;

class Form : public Objeto, public Contenedor {
public:
  explicit Form(const QString& nombre, DisenoFormulario diseno = {});
  ~Form() override;

  // ---- identity
  QString TypeName() const override { return nombre_; }
  QString Name() const override { return nombre_; }
  Objeto* Container() const override;  // error 438
  bool EsFormulario() const override { return true; }

  // ---- lifecycle
  // Loads the form (the Load statement): creates the window and controls, binds events, runs Form_Load.
  // Does nothing when it is loaded or loading.
  void Load();
  bool Cargado() const { return estado_ != Estado::Descargado; }
  // Modeless returns at once; vbModal nests the event loop until the form is hidden or unloaded.
  void Show(int modal = vbModeless, Form* duenio = nullptr);
  void Hide();
  // Runs QueryUnload and Unload; false when either cancelled. The form's public members survive.
  bool Unload(int modo = vbFormCode);
  // Closes without running any handler (program end).
  void Destruye();
  bool EsModal() const { return !bucles_.empty(); }

  // ---- properties
  QString Caption() const { return caption_; }
  void SetCaption(const QString& c);
  double Left() const override;
  double Top() const override;
  double Width() const override;  // outer size, with border and caption
  double Height() const override;
  void SetLeft(double v) { Move(v, Top()); }
  void SetTop(double v) { Move(Left(), v); }
  void SetWidth(double v) { Move(Left(), Top(), v, Height()); }
  void SetHeight(double v) { Move(Left(), Top(), Width(), v); }
  void Move(double left, std::optional<double> top = {}, std::optional<double> width = {},
            std::optional<double> height = {});
  // Client area in twips.
  double ScaleWidth() const;
  double ScaleHeight() const;
  int BorderStyle() const {
    return borderStyle_;
  }  // 0 none, 1 fixed single, 2 sizable, 3 fixed dialog, 4 fixed tool, 5 sizable tool
  void SetBorderStyle(int b);
  bool ControlBox() const { return controlBox_; }
  void SetControlBox(bool b) {
    controlBox_ = b;
    AplicaBanderas();
  }
  bool MinButton() const { return minButton_; }
  void SetMinButton(bool b) {
    minButton_ = b;
    AplicaBanderas();
  }
  bool MaxButton() const { return maxButton_; }
  void SetMaxButton(bool b) {
    maxButton_ = b;
    AplicaBanderas();
  }
  bool ShowInTaskbar() const { return showInTaskbar_; }
  void SetShowInTaskbar(bool b) {
    showInTaskbar_ = b;
    AplicaBanderas();
  }
  int StartUpPosition() const { return startUpPosition_; }
  void SetStartUpPosition(int s) { startUpPosition_ = s; }
  int WindowState() const { return windowState_; }
  void SetWindowState(int s);
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool k) { keyPreview_ = k; }
  int BackColor() const { return backColor_; }
  void SetBackColor(int c);
  int ForeColor() const { return foreColor_; }
  void SetForeColor(int c) { foreColor_ = c; }
  Fuente Font() const { return fuente_; }
  void SetFont(const Fuente& f);
  bool Visible() const;
  void SetVisible(bool v) {
    if (v)
      Show();
    else
      Hide();
  }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  QString Tag() const { return tag_; }
  void SetTag(const QString& t) { tag_ = t; }
  // Reading the handle loads the form without showing it.
  quintptr hWnd();
  void Refresh();
  void ZOrder(int posicion = 0);
  // Text measured in the form's font, in twips.
  double TextWidth(const QString& s) const;
  double TextHeight(const QString& s) const;
  void SetIcon(const QImage& icono);
  // Notices that float over the program: opacity (0..1), always on top, shown without taking the
  // focus or raising Activate.
  void SetOpacidad(double o);
  void SetSiempreVisible(bool s);
  void MuestraSinActivar();

  // ---- controls
  // Every control and array member in creation order (the design table's order, then Load order).
  std::vector<Control*> Controls();
  int ControlsCount() { return int(Controls().size()); }
  // By name (case ignored) and index (-1: not an array); null when missing.
  Control* BuscaControl(const QString& nombre, int indice = -1);
  // The same, loading the form first; error 340 for a missing array member, 438 for an unknown name.
  Control& ControlPorNombre(const QString& nombre, int indice = -1);
  // Members of an array in index order.
  std::vector<Control*> Miembros(const QString& nombre);
  // Load arr(n): a new member with member 0's design (the lowest existing one); error 360 if it exists.
  Control& CargaMiembro(const QString& nombre, int indice);
  // Unload arr(n) for a member loaded at run time.
  void DescargaMiembro(const QString& nombre, int indice);
  // Adds a control at run time (Controls.Add).
  Control& AgregaControl(const DisenoControl& d);
  Control* ActiveControl() const { return activo_; }
  // Forgets the active control when it can no longer hold the focus (hidden page, hidden control).
  void OlvidaActivo(Control* c) {
    if (activo_ == c) activo_ = nullptr;
  }

  // ---- focus
  // Queued focus move to the next (or previous) control in tab order, from wherever the focus then is.
  void EnviaTab(bool adelante = true);
  // Moves the focus now from the active control to `destino`, with Validate, LostFocus and GotFocus;
  // false when Validate cancelled.
  bool MueveFoco(Control* destino);
  // Controls in focus order that can take the focus now.
  std::vector<Control*> OrdenDeTabulacion();
  // Enter clicks the Default button and Esc the Cancel button (or Enter the focused button); true when
  // a button took the key.
  bool BotonPorTecla(Control* foco, int keyCode);
  Control* SiguienteEnTabulacion(Control* desde, bool adelante);

  // ---- popup menus: shows the entries of `menu` at the pointer and runs the chosen entry's Click.
  void PopupMenu(Control& menu);

  // ---- Qt
  QWidget* Ventana() const;
  QWidget* Superficie(int) override;

  // ---- events, as the program's forms override them
  virtual void Form_Initialize() {}
  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_Deactivate() {}
  virtual void Form_Resize() {}
  virtual void Form_QueryUnload(int& Cancel, int UnloadMode) {
    (void)Cancel;
    (void)UnloadMode;
  }
  virtual void Form_Unload(int& Cancel) { (void)Cancel; }
  virtual void Form_Terminate() {}
  virtual void Form_KeyDown(int& KeyCode, int Shift) {
    (void)KeyCode;
    (void)Shift;
  }
  virtual void Form_KeyUp(int& KeyCode, int Shift) {
    (void)KeyCode;
    (void)Shift;
  }
  virtual void Form_KeyPress(int& KeyAscii) { (void)KeyAscii; }
  virtual void Form_Click() {}
  virtual void Form_DblClick() {}
  virtual void Form_MouseDown(int Button, int Shift, float X, float Y) {
    (void)Button;
    (void)Shift;
    (void)X;
    (void)Y;
  }
  virtual void Form_MouseUp(int Button, int Shift, float X, float Y) {
    (void)Button;
    (void)Shift;
    (void)X;
    (void)Y;
  }
  virtual void Form_MouseMove(int Button, int Shift, float X, float Y) {
    (void)Button;
    (void)Shift;
    (void)X;
    (void)Y;
  }

  // Binders of array events (kept for members loaded later).
  void RegistraEnlaceArreglo(const QString& nombre, std::function<void(Control&, int)> enlace);
  // Generation of the loaded window: Ctl/Arr caches are valid while it does not change.
  int Generacion() const { return generacion_; }

protected:
  // Connect the control events here; it runs on every load, after the controls exist, before Form_Load.
  virtual void EnlazaEventos() {}
  // Applies a design property of the form itself; error 438 when unknown.
  virtual void AsignaPropiedad(const QString& nombre, const QString& valor);

private:
  friend class FormaVentana;
  friend class Control;
  friend class Foco;
  enum class Estado { Descargado, Cargando, Cargado };
  void CreaDesdeDiseno(const DisenoControl& d);
  Objeto* ResuelveContenedor(const QString& texto, int* ficha);
  void Activacion();
  void NotificaResize(bool forzar = false);
  void AplicaBanderas();
  void AplicaGeometriaVentana();
  void CierraVentana();
  void SaleDeBucles();
  void FocoInicial();
  void DesdeVentana_Cerrar();
  QSize Marco() const;  // border + caption size in pixels, by border style

  QString nombre_;
  DisenoFormulario diseno_;
  Estado estado_ = Estado::Descargado;
  QString caption_, tag_;
  double left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;  // outer, twips
  int borderStyle_ = 2, startUpPosition_ = vbStartUpWindowsDefault, windowState_ = 0;
  bool controlBox_ = true, minButton_ = true, maxButton_ = true, showInTaskbar_ = true, keyPreview_ = false;
  bool enabled_ = true, posicionada_ = false;
  int backColor_ = vbButtonFace, foreColor_ = vbButtonText;
  Fuente fuente_;
  QImage icono_;
  std::unique_ptr<FormaVentana> ventana_;
  std::vector<std::unique_ptr<Control>> controles_;
  std::map<QString, std::vector<std::function<void(Control&, int)>>> enlaces_;
  Control* activo_ = nullptr;
  std::vector<QEventLoop*> bucles_;
  int generacion_ = 0;
  QPointer<Form> duenio_;  // the form that owns this one while it is shown modeless with an owner
  QSize ultimoTamano_;
  bool descargando_ = false, moviendoFoco_ = false;
  // The key (Enter or Esc) a Default or Cancel button took: its release raises no KeyUp anywhere.
  int teclaDeBoton_ = 0;
};

// ---------------------------------------------------------------------------------------------
// A typed reference to a control of a form by name. Touching it loads the form.
template <class T>
class Ctl {
public:
  Ctl(Form* f, const char* nombre) : f_(f), nombre_(QString::fromUtf8(nombre)) {}
  T* get() const {
    if (!f_->Cargado()) f_->Load();
    if (cache_ == nullptr || gen_ != f_->Generacion()) {
      Control& c = f_->ControlPorNombre(nombre_);
      T* t = dynamic_cast<T*>(&c);
      if (!t) ErrorFormularios(ErrSinPropiedad, QStringLiteral("%1 no es del tipo esperado").arg(nombre_));
      cache_ = t;
      gen_ = f_->Generacion();
    }
    return cache_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  operator T*() const { return get(); }
  const QString& Nombre() const { return nombre_; }

private:
  Form* f_;
  QString nombre_;
  mutable T* cache_ = nullptr;
  mutable int gen_ = -1;
};

// A typed control array of a form. Members by index; touching it loads the form.
template <class T>
class Arr {
public:
  Arr(Form* f, const char* nombre) : f_(f), nombre_(QString::fromUtf8(nombre)) {}
  // The member; error 340 when there is none with that index.
  T& operator()(int i) const { return Convierte(f_->ControlPorNombre(nombre_, Carga(i))); }
  T& operator[](int i) const { return (*this)(i); }
  bool Existe(int i) const {
    Carga(0);
    return f_->BuscaControl(nombre_, i) != nullptr;
  }
  int Count() const { return int(Miembros().size()); }
  int LBound() const {
    auto m = Miembros();
    if (m.empty()) ErrorFormularios(ErrNoExisteElemento, Desc());
    return m.front()->Index();
  }
  int UBound() const {
    auto m = Miembros();
    if (m.empty()) ErrorFormularios(ErrNoExisteElemento, Desc());
    return m.back()->Index();
  }
  // Load arr(i): error 360 when it exists.
  T& Load(int i) const {
    Carga(0);
    return Convierte(f_->CargaMiembro(nombre_, i));
  }
  void Unload(int i) const {
    Carga(0);
    f_->DescargaMiembro(nombre_, i);
  }
  std::vector<T*> Miembros() const {
    Carga(0);
    std::vector<T*> r;
    for (Control* c : f_->Miembros(nombre_)) r.push_back(&Convierte(*c));
    return r;
  }
  // For Each over the members in index order.
  auto begin() const {
    miembros_ = Miembros();
    return miembros_.begin();
  }
  auto end() const { return miembros_.end(); }
  // Binds an event of every member (present and loaded later) to a handler that takes the Index first.
  template <class Base, class... A>
  void Al(Evento<A...> Base::*slot, std::type_identity_t<std::function<void(int, A...)>> h) const {
    f_->RegistraEnlaceArreglo(nombre_, [slot, h](Control& c, int idx) {
      T* t = dynamic_cast<T*>(&c);
      if (!t) return;
      (t->*slot) = [h, idx](A... a) { h(idx, std::forward<A>(a)...); };
    });
  }
  // A handler method may take by value what the event passes by reference (Shift of the key events).
  template <class Base, class O, class M, class... A>
  void Al(Evento<A...> Base::*slot, O* o, M m) const {
    Al(slot, std::function<void(int, A...)>([o, m](int i, A... a) { (o->*m)(i, std::forward<A>(a)...); }));
  }
  const QString& Nombre() const { return nombre_; }

private:
  int Carga(int i) const {
    if (!f_->Cargado()) f_->Load();
    return i;
  }
  QString Desc() const { return QStringLiteral("El elemento de la matriz de controles %1 no existe").arg(nombre_); }
  static T& Convierte(Control& c) {
    T* t = dynamic_cast<T*>(&c);
    if (!t) ErrorFormularios(ErrSinPropiedad, QStringLiteral("%1 no es del tipo esperado").arg(c.Name()));
    return *t;
  }
  Form* f_;
  QString nombre_;
  mutable std::vector<T*> miembros_;
};

// ---------------------------------------------------------------------------------------------
// Every loaded form, in load order.
std::vector<Form*> Forms();
// The form that is active (the last activated of ours), or null.
Form* FormularioActivo();
// Load / Unload statements.
inline void Load(Form& f) { f.Load(); }
inline bool Unload(Form& f) { return f.Unload(vbFormCode); }

// The default instance of a form class, created on first use (not loaded); Libera is `Set F = Nothing`:
// it unloads the form and the next reference gets a fresh instance with default variables.
std::unique_ptr<Form>& RanuraInstancia(const std::type_info& t);
void LiberaRanura(const std::type_info& t);
template <class F>
F& Instancia() {
  auto& p = RanuraInstancia(typeid(F));
  if (!p) p = std::make_unique<F>();
  return static_cast<F&>(*p);
}
template <class F>
void Libera() {
  LiberaRanura(typeid(F));
}
// Deletes a form object once the events under way have returned (a form may release itself).
void LiberaDespues(std::unique_ptr<Form> f);

// Runs every pending event (clicks, keys, timers, paints) and returns.
void DoEvents();
// True while the program waits in its main loop for the operator: no handler is running (neither one that called
// DoEvents nor one that lets events through otherwise, as a query does) and no modal form or box is open. An outside request to end (the session's logout) closes the
// screen as the window's close box does only then.
bool EnReposo();
// Program end: closes every form without running more handlers, then leaves the program's main loop.
void End();
// Runs the program's main event loop (QApplication::exec) until End() or the last window closes.
int BuclePrincipal();

// Hook for tests: called inside the nested loop when a form is shown modally.
using GanchoModal = std::function<void(Form&)>;
GanchoModal InstalaGanchoModal(GanchoModal g);
// Hook for tests: chooses a popup-menu entry (null = dismissed) instead of showing the menu.
using EleccionMenu = std::function<Control*(Form&, Control& menu, const std::vector<Control*>& visibles)>;
EleccionMenu InstalaEleccionMenu(EleccionMenu e);
