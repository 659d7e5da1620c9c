#include "form.h"

#include "controles.h"
#include "listview.h"
#include "mscomm.h"
#include "msflexgrid.h"
#include "usercontrol.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <map>
#include <typeindex>

// ---------------------------------------------------------------------------------------------
// Type registry

namespace {
std::map<QString, std::function<std::unique_ptr<Control>()>>& Fabricas() {
  static std::map<QString, std::function<std::unique_ptr<Control>()>> f;
  if (f.empty()) {
    auto reg = [&](const char* n, std::function<std::unique_ptr<Control>()> fn) {
      f[QString::fromLatin1(n).toUpper()] = fn;
    };
    reg("Label", [] { return std::make_unique<Label>(); });
    reg("TextBox", [] { return std::make_unique<TextBox>(); });
    reg("CommandButton", [] { return std::make_unique<CommandButton>(); });
    reg("CheckBox", [] { return std::make_unique<CheckBox>(); });
    reg("OptionButton", [] { return std::make_unique<OptionButton>(); });
    reg("ComboBox", [] { return std::make_unique<ComboBox>(); });
    reg("ListBox", [] { return std::make_unique<ListBox>(); });
    reg("Frame", [] { return std::make_unique<Frame>(); });
    reg("PictureBox", [] { return std::make_unique<PictureBox>(); });
    reg("Image", [] { return std::make_unique<Image>(); });
    reg("Line", [] { return std::make_unique<Line>(); });
    reg("Shape", [] { return std::make_unique<Shape>(); });
    reg("Timer", [] { return std::make_unique<Timer>(); });
    reg("HScrollBar", [] { return std::make_unique<HScrollBar>(); });
    reg("VScrollBar", [] { return std::make_unique<VScrollBar>(); });
    reg("SSTab", [] { return std::make_unique<SSTab>(); });
    reg("StatusBar", [] { return std::make_unique<StatusBar>(); });
    reg("ProgressBar", [] { return std::make_unique<ProgressBar>(); });
    reg("ImageList", [] { return std::make_unique<ImageList>(); });
    reg("CommonDialog", [] { return std::make_unique<CommonDialog>(); });
    reg("RichTextBox", [] { return std::make_unique<RichTextBox>(); });
    reg("WebBrowser", [] { return std::make_unique<WebBrowser>(); });
    reg("Menu", [] { return std::make_unique<Menu>(); });
    reg("MSFlexGrid", [] { return std::make_unique<MSFlexGrid>(); });
    reg("MSHFlexGrid", [] { return std::make_unique<MSHFlexGrid>(); });
    reg("ListView", [] { return std::make_unique<ListView>(); });
    reg("TreeView", [] { return std::make_unique<TreeView>(); });
    reg("MSComm", [] { return std::make_unique<MSComm>(); });
  }
  return f;
}

std::vector<Form*>& Cargados() {
  static std::vector<Form*> v;
  return v;
}
QPointer<Form>& Activa() {
  static QPointer<Form> a;
  return a;
}
GanchoModal& Gancho() {
  static GanchoModal g;
  return g;
}
EleccionMenu& Eleccion() {
  static EleccionMenu e;
  return e;
}
}  // namespace

std::unique_ptr<Control> CreaControl(const QString& tipo) {
  auto& f = Fabricas();
  auto it = f.find(tipo.toUpper());
  if (it == f.end()) ErrorFormularios(ErrSinPropiedad, QStringLiteral("Tipo de control desconocido: %1").arg(tipo));
  return it->second();
}

void RegistraTipoControl(const QString& tipo, std::function<std::unique_ptr<Control>()> fabrica) {
  Fabricas()[tipo.toUpper()] = std::move(fabrica);
}

std::vector<Form*> Forms() { return Cargados(); }
Form* FormularioActivo() { return Activa().data(); }

GanchoModal InstalaGanchoModal(GanchoModal g) {
  auto previo = std::move(Gancho());
  Gancho() = std::move(g);
  return previo;
}
EleccionMenu InstalaEleccionMenu(EleccionMenu e) {
  auto previo = std::move(Eleccion());
  Eleccion() = std::move(e);
  return previo;
}

namespace {
bool& EnBuclePrincipal() {
  static bool b = false;
  return b;
}
int& EnDoEvents() {
  static int n = 0;
  return n;
}
}  // namespace

void DoEvents() {
  if (!QCoreApplication::instance()) return;
  struct Cuenta {
    Cuenta() { ++EnDoEvents(); }
    ~Cuenta() { --EnDoEvents(); }
  } cuenta;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int& ManejadoresEnCurso() {
  static int n = 0;
  return n;
}

bool EnReposo() {
  return EnBuclePrincipal() && EnDoEvents() == 0 && ManejadoresEnCurso() == 0 &&
         QThread::currentThread()->loopLevel() == 1;
}

void End() {
  auto copia = Cargados();
  for (Form* f : copia) f->Destruye();
  // Asking Qt to quit with no main loop running would make every later modal loop return at once.
  if (QCoreApplication::instance() && EnBuclePrincipal()) QCoreApplication::exit(0);
}

int BuclePrincipal() {
  EnBuclePrincipal() = true;
  const int r = QApplication::exec();
  EnBuclePrincipal() = false;
  return r;
}

// ---------------------------------------------------------------------------------------------
// Default instances

namespace {
std::map<std::type_index, std::unique_ptr<Form>>& Ranuras() {
  static std::map<std::type_index, std::unique_ptr<Form>> r;
  return r;
}
}  // namespace

namespace {
// Default instances go before the application does: widgets cannot outlive it.
void LiberaTodas() {
  auto& r = Ranuras();
  for (auto& [tipo, f] : r)
    if (f && f->Cargado()) f->Destruye();
  r.clear();
}
}  // namespace

std::unique_ptr<Form>& RanuraInstancia(const std::type_info& t) {
  static bool registrada = false;
  if (!registrada && QCoreApplication::instance()) {
    qAddPostRoutine(LiberaTodas);
    registrada = true;
  }
  return Ranuras()[std::type_index(t)];
}

void LiberaRanura(const std::type_info& t) {
  auto& r = Ranuras()[std::type_index(t)];
  if (r) LiberaDespues(std::move(r));
}

void LiberaDespues(std::unique_ptr<Form> f) {
  if (!f) return;
  if (f->Cargado()) f->Destruye();
  if (QCoreApplication::instance()) f.release()->deleteLater();
}

// ---------------------------------------------------------------------------------------------
// The window of a form

class FormaVentana : public QWidget {
public:
  explicit FormaVentana(Form* f) : form_(f) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
  }
  Form* form_;
  bool cerrandoPorCodigo = false;

protected:
  void closeEvent(QCloseEvent* e) override {
    if (cerrandoPorCodigo || !form_) {
      e->accept();
      return;
    }
    e->ignore();
    form_->DesdeVentana_Cerrar();
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (!form_) return;
    // Keep the exact twips the program set when the window has the size they give.
    const QSize m = form_->Marco();
    if (TwipsAPixeles(form_->width_) != width() + m.width()) form_->width_ = PixelesATwips(width() + m.width());
    if (TwipsAPixeles(form_->height_) != height() + m.height()) form_->height_ = PixelesATwips(height() + m.height());
    form_->NotificaResize();
  }
  void moveEvent(QMoveEvent* e) override {
    QWidget::moveEvent(e);
    if (!form_) return;
    const QSize m = form_->Marco();
    const int bx = m.width() / 2;
    const int by = m.height() - bx;
    if (TwipsAPixeles(form_->left_) != x() - bx) form_->left_ = PixelesATwips(x() - bx);
    if (TwipsAPixeles(form_->top_) != y() - by) form_->top_ = PixelesATwips(y() - by);
  }
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    if (!form_) return;
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) form_->Activacion();
  }
  bool focusNextPrevChild(bool next) override {
    if (!form_) return true;
    Control* n = form_->SiguienteEnTabulacion(form_->ActiveControl(), next);
    if (n) form_->MueveFoco(n);
    return true;
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Keys reach the form itself only when no control has the focus; a key a control's widget left
    // unused comes up here too, and its events have already run.
    if (!form_ || form_->ActiveControl()) return;
    int kc = CodigoTecla(*e);
    const int s = MascaraShift(e->modifiers());
    if ((kc == vbKeyReturn || kc == vbKeyEscape) && s == 0) {
      form_->teclaDeBoton_ = kc;
      if (form_->BotonPorTecla(nullptr, kc)) return;
      form_->teclaDeBoton_ = 0;
    }
    if (kc) form_->Form_KeyDown(kc, s);
    const QString t = e->text();
    if (kc && t.size() == 1 && form_->Cargado()) {
      int a = t.at(0).unicode() < 32 ? t.at(0).unicode() : CodigoAnsi(t.at(0));
      form_->Form_KeyPress(a);
    }
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (!form_ || form_->ActiveControl()) return;
    int kc = CodigoTecla(*e);
    if (kc && kc == form_->teclaDeBoton_) {
      if (!e->isAutoRepeat()) form_->teclaDeBoton_ = 0;
      return;
    }
    if (kc) form_->Form_KeyUp(kc, MascaraShift(e->modifiers()));
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (!form_) return;
    form_->Form_MouseDown(BotonDe(e->button()), MascaraShift(e->modifiers()), float(PixelesATwips(e->position().x())),
                          float(PixelesATwips(e->position().y())));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!form_) return;
    QPointer<FormaVentana> yo(this);
    form_->Form_MouseUp(BotonDe(e->button()), MascaraShift(e->modifiers()), float(PixelesATwips(e->position().x())),
                        float(PixelesATwips(e->position().y())));
    if (yo && e->button() == Qt::LeftButton && form_->Cargado()) form_->Form_Click();
  }
  void mouseDoubleClickEvent(QMouseEvent*) override {
    if (form_) form_->Form_DblClick();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!form_) return;
    int b = 0;
    if (e->buttons() & Qt::LeftButton) b |= 1;
    if (e->buttons() & Qt::RightButton) b |= 2;
    form_->Form_MouseMove(b, MascaraShift(e->modifiers()), float(PixelesATwips(e->position().x())),
                          float(PixelesATwips(e->position().y())));
  }

private:
  static int BotonDe(Qt::MouseButton b) {
    return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
  }
};

// ---------------------------------------------------------------------------------------------
// Form

Form::Form(const QString& nombre, DisenoFormulario diseno) : nombre_(nombre), diseno_(std::move(diseno)) {
  setObjectName(nombre);
  caption_ = nombre;
}

Form::~Form() {
  if (Cargado()) Destruye();
}

Objeto* Form::Container() const {
  ErrorFormularios(ErrSinPropiedad,
                   QStringLiteral("El objeto no admite esta propiedad o método (Container de %1)").arg(nombre_));
}

QWidget* Form::Ventana() const { return ventana_.get(); }
QWidget* Form::Superficie(int) { return ventana_.get(); }

QSize Form::Marco() const {
  switch (borderStyle_) {
    case 0:
      return {0, 0};
    case 4:
    case 5:
      return {6, 6 + 18};
    default:
      return {8, 8 + 22};
  }
}

void Form::Load() {
  if (estado_ != Estado::Descargado) return;
  if (!QCoreApplication::instance())
    ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("No hay aplicación de ventanas para cargar %1").arg(nombre_));
  estado_ = Estado::Cargando;
  ++generacion_;
  posicionada_ = false;
  ultimoTamano_ = QSize();
  ventana_ = std::make_unique<FormaVentana>(this);
  ventana_->setObjectName(nombre_);
  AplicaBanderas();
  SetBackColor(backColor_);
  SetFont(fuente_);
  ventana_->setWindowTitle(caption_);
  Cargados().push_back(this);
  try {
    for (const DisenoControl& d : diseno_) CreaDesdeDiseno(d);
    // Focus order: the TabIndex values of the table, creation order among equals.
    std::vector<Control*> orden;
    for (auto& c : controles_) orden.push_back(c.get());
    std::stable_sort(orden.begin(), orden.end(), [](Control* a, Control* b) { return a->tabIndex_ < b->tabIndex_; });
    for (size_t k = 0; k < orden.size(); ++k) orden[k]->tabIndex_ = int(k);
    AplicaGeometriaVentana();
    EnlazaEventos();
  } catch (...) {  // not going on: a half-built form is taken down and the error passes on unchanged
    Destruye();
    throw;
  }
  Form_Load();
  if (estado_ == Estado::Cargando) estado_ = Estado::Cargado;
}

void Form::CreaDesdeDiseno(const DisenoControl& d) {
  if (MismoNombre(d.Tipo, QStringLiteral("Form"))) {
    if (!d.Caption.isEmpty()) SetCaption(d.Caption);
    left_ = d.Left;
    top_ = d.Top;
    if (d.Width > 0) width_ = d.Width;
    if (d.Height > 0) height_ = d.Height;
    for (const auto& p : d.Propiedades) AsignaPropiedad(QString::fromUtf8(p.Nombre), QString::fromUtf8(p.Valor));
    return;
  }
  AgregaControl(d);
}

Control& Form::AgregaControl(const DisenoControl& d) {
  if (BuscaControl(d.Nombre, d.Indice))
    ErrorFormularios(ErrYaCargado, QStringLiteral("El control %1(%2) ya existe").arg(d.Nombre).arg(d.Indice));
  std::unique_ptr<Control> c = CreaControl(d.Tipo);
  c->Inicia(this, d.Nombre, d.Indice);
  int ficha = -1;
  Objeto* cont = ResuelveContenedor(d.Contenedor, &ficha);
  c->tabIndex_ = int(controles_.size());
  c->GeometriaDeDiseno(d);
  c->ColocaEn(cont, ficha);
  Control& ref = *c;
  controles_.push_back(std::move(c));
  ref.ValoresDeDiseno(d);
  if (auto* uc = dynamic_cast<UserControl*>(&ref)) uc->Arranca(d.Propiedades);
  if (estado_ == Estado::Cargado) ref.SetTabIndex(ref.tabIndex_);
  return ref;
}

void Control::GeometriaDeDiseno(const DisenoControl& d) {
  left_ = d.Left;
  top_ = d.Top;
  width_ = d.Width;
  height_ = d.Height;
}

void Control::ValoresDeDiseno(const DisenoControl& d) {
  if (!d.Caption.isEmpty()) AsignaPropiedad(QStringLiteral("Caption"), d.Caption);
  for (const auto& p : d.Propiedades) AsignaPropiedad(QString::fromUtf8(p.Nombre), QString::fromUtf8(p.Valor));
}

Objeto* Form::ResuelveContenedor(const QString& texto, int* ficha) {
  *ficha = -1;
  QString t = texto.trimmed();
  if (t.isEmpty()) return this;
  int dos = t.lastIndexOf(QLatin1Char(':'));
  if (dos >= 0) {
    *ficha = t.mid(dos + 1).toInt();
    t = t.left(dos);
  }
  int indice = -1;
  int par = t.indexOf(QLatin1Char('('));
  if (par > 0 && t.endsWith(QLatin1Char(')'))) {
    indice = t.mid(par + 1, t.size() - par - 2).toInt();
    t = t.left(par);
  }
  Control* c = BuscaControl(t, indice);
  if (!c || !(dynamic_cast<Contenedor*>(c) || dynamic_cast<Menu*>(c)))
    ErrorFormularios(ErrSinPropiedad, QStringLiteral("Contenedor no válido: %1").arg(texto));
  return c;
}

void Form::AsignaPropiedad(const QString& nombre, const QString& valor) {
  const QString n = nombre.toLower();
  if (n == QLatin1String("caption"))
    SetCaption(valor);
  else if (n == QLatin1String("borderstyle"))
    SetBorderStyle(int(ValorNumerico(valor)));
  else if (n == QLatin1String("controlbox"))
    SetControlBox(ValorLogico(valor));
  else if (n == QLatin1String("minbutton"))
    SetMinButton(ValorLogico(valor));
  else if (n == QLatin1String("maxbutton"))
    SetMaxButton(ValorLogico(valor));
  else if (n == QLatin1String("showintaskbar"))
    SetShowInTaskbar(ValorLogico(valor));
  else if (n == QLatin1String("startupposition"))
    SetStartUpPosition(int(ValorNumerico(valor)));
  else if (n == QLatin1String("windowstate"))
    windowState_ = int(ValorNumerico(valor));
  else if (n == QLatin1String("keypreview"))
    SetKeyPreview(ValorLogico(valor));
  else if (n == QLatin1String("backcolor"))
    SetBackColor(ColorDesdeLiteral(valor));
  else if (n == QLatin1String("forecolor"))
    SetForeColor(ColorDesdeLiteral(valor));
  else if (n == QLatin1String("font"))
    SetFont(Fuente::DesdeTexto(valor));
  else if (n == QLatin1String("tag"))
    SetTag(valor);
  else if (n == QLatin1String("enabled"))
    SetEnabled(ValorLogico(valor));
  else if (n == QLatin1String("scalewidth") || n == QLatin1String("clientwidth"))
    width_ = ValorNumerico(valor) + PixelesATwips(Marco().width());
  else if (n == QLatin1String("scaleheight") || n == QLatin1String("clientheight"))
    height_ = ValorNumerico(valor) + PixelesATwips(Marco().height());
  else
    ErrorFormularios(ErrSinPropiedad,
                     QStringLiteral("El formulario %1 no admite la propiedad %2").arg(nombre_, nombre));
}

void Form::RegistraEnlaceArreglo(const QString& nombre, std::function<void(Control&, int)> enlace) {
  for (Control* c : Miembros(nombre)) enlace(*c, c->indice_);
  enlaces_[nombre.toUpper()].push_back(std::move(enlace));
}

// ---- lookups

std::vector<Control*> Form::Controls() {
  if (!Cargado()) Load();
  std::vector<Control*> r;
  for (auto& c : controles_) r.push_back(c.get());
  return r;
}

Control* Form::BuscaControl(const QString& nombre, int indice) {
  for (auto& c : controles_)
    if (c->indice_ == indice && MismoNombre(c->nombre_, nombre)) return c.get();
  return nullptr;
}

Control& Form::ControlPorNombre(const QString& nombre, int indice) {
  if (!Cargado()) Load();
  if (Control* c = BuscaControl(nombre, indice)) return *c;
  bool hayArreglo = false;
  for (auto& c : controles_)
    if (MismoNombre(c->nombre_, nombre)) hayArreglo = true;
  if (hayArreglo && indice >= 0)
    ErrorFormularios(ErrNoExisteElemento,
                     QStringLiteral("El elemento %1 de la matriz de controles %2 no existe").arg(indice).arg(nombre));
  if (hayArreglo)
    ErrorFormularios(ErrNoEsArreglo, QStringLiteral("%1 es una matriz de controles: falta el índice").arg(nombre));
  ErrorFormularios(ErrSinPropiedad, QStringLiteral("El formulario %1 no tiene el control %2").arg(nombre_, nombre));
}

std::vector<Control*> Form::Miembros(const QString& nombre) {
  std::vector<Control*> r;
  for (auto& c : controles_)
    if (c->indice_ >= 0 && MismoNombre(c->nombre_, nombre)) r.push_back(c.get());
  std::sort(r.begin(), r.end(), [](Control* a, Control* b) { return a->indice_ < b->indice_; });
  return r;
}

Control& Form::CargaMiembro(const QString& nombre, int indice) {
  if (!Cargado()) Load();
  auto miembros = Miembros(nombre);
  if (miembros.empty())
    ErrorFormularios(ErrNoEsArreglo, QStringLiteral("%1 no es una matriz de controles").arg(nombre));
  if (indice < 0 || indice > 32767)
    ErrorFormularios(ErrNoExisteElemento, QStringLiteral("Índice no válido para %1: %2").arg(nombre).arg(indice));
  if (BuscaControl(nombre, indice))
    ErrorFormularios(ErrYaCargado, QStringLiteral("El objeto %1(%2) ya está cargado").arg(nombre).arg(indice));
  Control* modelo = miembros.front();
  std::unique_ptr<Control> c = CreaControl(modelo->TypeName());
  c->Inicia(this, modelo->nombre_, indice);
  c->CopiaDiseno(*modelo);
  c->tabIndex_ = int(controles_.size());
  c->ColocaEn(modelo->contenedor_, modelo->ficha_);
  Control& ref = *c;
  controles_.push_back(std::move(c));
  auto it = enlaces_.find(nombre.toUpper());
  if (it != enlaces_.end())
    for (auto& e : it->second) e(ref, indice);
  return ref;
}

void Form::DescargaMiembro(const QString& nombre, int indice) {
  Control* c = BuscaControl(nombre, indice);
  if (!c)
    ErrorFormularios(ErrNoExisteElemento, QStringLiteral("El elemento %1 de %2 no existe").arg(indice).arg(nombre));
  if (activo_ == c) activo_ = nullptr;
  for (auto it = controles_.begin(); it != controles_.end(); ++it) {
    if (it->get() == c) {
      it->release()->deleteLater();
      controles_.erase(it);
      break;
    }
  }
}

// ---- lifecycle

void Form::AplicaBanderas() {
  if (!ventana_) return;
  Qt::WindowFlags f = Qt::Window;
  switch (borderStyle_) {
    case 0:
      f |= Qt::FramelessWindowHint;
      break;
    case 1:
    case 3:
      f |= Qt::MSWindowsFixedSizeDialogHint;
      break;
    case 4:
      f |= Qt::Tool | Qt::MSWindowsFixedSizeDialogHint;
      break;
    case 5:
      f |= Qt::Tool;
      break;
    default:
      break;
  }
  if (borderStyle_ != 0) {
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (controlBox_) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (controlBox_ && minButton_ && borderStyle_ == 2) f |= Qt::WindowMinimizeButtonHint;
    if (controlBox_ && maxButton_ && borderStyle_ == 2) f |= Qt::WindowMaximizeButtonHint;
  }
  const bool visible = ventana_->isVisible();
  ventana_->setWindowFlags(f);
  if (visible) ventana_->show();
}

void Form::AplicaGeometriaVentana() {
  if (!ventana_) return;
  const QSize m = Marco();
  const int bx = m.width() / 2;
  const int by = m.height() - bx;
  const int w = std::max(1, TwipsAPixeles(width_) - m.width());
  const int h = std::max(1, TwipsAPixeles(height_) - m.height());
  ventana_->setGeometry(TwipsAPixeles(left_) + bx, TwipsAPixeles(top_) + by, w, h);
  if (borderStyle_ == 1 || borderStyle_ == 3 || borderStyle_ == 4)
    ventana_->setFixedSize(w, h);
  else
    ventana_->setMinimumSize(0, 0), ventana_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void Form::NotificaResize(bool forzar) {
  if (!ventana_ || estado_ == Estado::Descargado) return;
  const QSize s = ventana_->size();
  if (!forzar && s == ultimoTamano_) return;
  if (!ventana_->isVisible() && !forzar) return;
  ultimoTamano_ = s;
  // A status bar aligned to the bottom keeps the whole width of the client area.
  for (auto& c : controles_)
    if (auto* sb = dynamic_cast<StatusBar*>(c.get()); sb && sb->Align() == 2 && sb->Container() == this)
      sb->Move(0, std::max(0.0, ScaleHeight() - sb->Height()), ScaleWidth(), sb->Height());
  Form_Resize();
}

void Form::Activacion() {
  if (!Cargado() || Activa() == this) return;
  QPointer<Form> previa = Activa();
  Activa() = this;
  if (previa && previa->Cargado()) previa->Form_Deactivate();
  if (Cargado()) Form_Activate();
}

void Form::FocoInicial() {
  if (activo_ && activo_->EstaVisibleEnPantalla()) {
    if (activo_->WidgetFoco()) {
      moviendoFoco_ = true;
      activo_->WidgetFoco()->setFocus(Qt::OtherFocusReason);
      moviendoFoco_ = false;
    }
    return;
  }
  auto orden = OrdenDeTabulacion();
  if (!orden.empty()) MueveFoco(orden.front());
}

void Form::Show(int modal, Form* duenio) {
  Load();
  if (!Cargado() || !ventana_) return;
  QPointer<Form> yo(this);
  QPointer<Form> previa = Activa();
  const bool yaVisible = ventana_->isVisible();
  if (!posicionada_) {
    posicionada_ = true;
    QRect zona;
    if (startUpPosition_ == vbStartUpOwner && duenio && duenio->Ventana())
      zona = duenio->Ventana()->frameGeometry();
    else if (startUpPosition_ == vbStartUpOwner || startUpPosition_ == vbStartUpScreen)
      if (QScreen* s = QGuiApplication::primaryScreen()) zona = s->availableGeometry();
    if (zona.isValid()) {
      left_ = PixelesATwips(zona.center().x()) - width_ / 2;
      top_ = PixelesATwips(zona.center().y()) - height_ / 2;
      if (left_ < 0) left_ = 0;
      if (top_ < 0) top_ = 0;
    }
    AplicaGeometriaVentana();
  }
  if (duenio && duenio != this && !yaVisible) duenio_ = duenio;
  if (duenio && duenio->Ventana() && duenio != this && !yaVisible) {
    // The owner keeps the dialog above it; the window stays a top-level window.
    ventana_->setParent(duenio->Ventana(), ventana_->windowFlags() | Qt::Window);
  }
  if (modal == vbModal) ventana_->setWindowModality(Qt::ApplicationModal);
  ventana_->show();
  if (windowState_ == vbMinimized)
    ventana_->showMinimized();
  else if (windowState_ == vbMaximized)
    ventana_->showMaximized();
  if (!yo || !Cargado()) return;
  NotificaResize(!yaVisible);
  if (!yo || !Cargado()) return;
  ventana_->raise();
  ventana_->activateWindow();
  Activacion();
  if (!yo || !Cargado()) return;
  if (!yaVisible) FocoInicial();
  if (!yo || !Cargado()) return;
  if (modal != vbModal) return;
  QEventLoop bucle;
  bucles_.push_back(&bucle);
  if (Gancho()) {
    QTimer::singleShot(0, ventana_.get(), [yo] {
      if (yo && yo->Cargado() && Gancho()) Gancho()(*yo);
    });
  }
  if (ventana_->isVisible()) bucle.exec(QEventLoop::DialogExec);
  if (yo) {
    auto it = std::find(bucles_.begin(), bucles_.end(), &bucle);
    if (it != bucles_.end()) bucles_.erase(it);
    if (ventana_) {
      ventana_->setWindowModality(Qt::NonModal);
      // The owner held the dialog only while it was shown.
      if (ventana_->parentWidget() && !ventana_->isVisible()) ventana_->setParent(nullptr, ventana_->windowFlags());
    }
    duenio_ = nullptr;
  }
  if (previa && previa != yo.data() && previa->Visible()) previa->Activacion();
}

void Form::SaleDeBucles() {
  for (QEventLoop* b : bucles_) b->exit(0);
}

void Form::Hide() {
  if (!Cargado()) Load();
  if (!ventana_) return;
  ventana_->hide();
  if (Activa() == this) Activa() = nullptr;
  SaleDeBucles();
}

bool Form::Visible() const { return ventana_ && ventana_->isVisible(); }

bool Form::Unload(int modo) {
  if (!Cargado() || descargando_) return true;
  descargando_ = true;
  QPointer<Form> yo(this);
  int cancel = 0;
  Form_QueryUnload(cancel, modo);
  if (!yo) return true;
  if (cancel) {
    descargando_ = false;
    return false;
  }
  Form_Unload(cancel);
  if (!yo) return true;
  if (cancel) {
    descargando_ = false;
    return false;
  }
  // Forms this one owns close with it, told why (vbFormOwner).
  for (Form* f : Forms())
    if (f != this && f->duenio_ == this && f->Cargado())
      if (!f->Unload(vbFormOwner)) f->Destruye();
  if (!yo) return true;
  CierraVentana();
  descargando_ = false;
  return true;
}

void Form::DesdeVentana_Cerrar() { Unload(vbFormControlMenu); }

void Form::Destruye() {
  if (!Cargado()) return;
  CierraVentana();
}

void Form::CierraVentana() {
  SaleDeBucles();
  if (Activa() == this) Activa() = nullptr;
  auto& v = Cargados();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  activo_ = nullptr;
  enlaces_.clear();
  estado_ = Estado::Descargado;
  ++generacion_;
  // Handlers of these controls may still be running (a button that unloads its own form): the objects
  // go once control returns to the event loop.
  std::vector<std::unique_ptr<Control>> controles = std::move(controles_);
  controles_.clear();
  for (auto& c : controles) {
    if (auto* uc = dynamic_cast<UserControl*>(c.get())) uc->UserControl_Terminate();
  }
  if (ventana_) {
    ventana_->cerrandoPorCodigo = true;
    ventana_->hide();
    // Forms this one owns keep their own windows: Qt would delete them with ours.
    for (auto* hija : ventana_->findChildren<FormaVentana*>(Qt::FindDirectChildrenOnly))
      hija->setParent(nullptr, hija->windowFlags());
  }
  // What is left of the window and controls must not reach this form again, which may be gone by then.
  std::function<void(Control&)> suelta = [&suelta](Control& c) {
    c.form_ = nullptr;
    if (auto* uc = dynamic_cast<UserControl*>(&c))
      for (Control* k : uc->Constituyentes()) suelta(*k);
  };
  for (auto& c : controles) suelta(*c);
  const bool hayBucle = QCoreApplication::instance() != nullptr;
  for (auto& c : controles) {
    if (hayBucle) c.release()->deleteLater();
  }
  if (ventana_) {
    ventana_->form_ = nullptr;
    FormaVentana* w = ventana_.release();
    if (hayBucle)
      w->deleteLater();
    else
      delete w;
  }
}

// ---- properties

void Form::SetCaption(const QString& c) {
  caption_ = c;
  if (ventana_) ventana_->setWindowTitle(QString(c).remove(QLatin1Char('&')).isEmpty() ? QStringLiteral(" ") : c);
}

double Form::Left() const { return left_; }
double Form::Top() const { return top_; }
double Form::Width() const { return width_; }
double Form::Height() const { return height_; }

void Form::Move(double left, std::optional<double> top, std::optional<double> width, std::optional<double> height) {
  if (!Cargado()) Load();
  left_ = left;
  if (top) top_ = *top;
  if (width) width_ = std::max(0.0, *width);
  if (height) height_ = std::max(0.0, *height);
  posicionada_ = true;
  AplicaGeometriaVentana();
  NotificaResize();
}

double Form::ScaleWidth() const { return std::max(0.0, width_ - PixelesATwips(Marco().width())); }
double Form::ScaleHeight() const { return std::max(0.0, height_ - PixelesATwips(Marco().height())); }

void Form::SetBorderStyle(int b) {
  borderStyle_ = b;
  AplicaBanderas();
  AplicaGeometriaVentana();
}

void Form::SetWindowState(int s) {
  windowState_ = s;
  if (!ventana_ || !ventana_->isVisible()) return;
  if (s == vbMinimized)
    ventana_->showMinimized();
  else if (s == vbMaximized)
    ventana_->showMaximized();
  else
    ventana_->showNormal();
}

void Form::SetBackColor(int c) {
  backColor_ = c;
  if (!ventana_) return;
  QPalette p = ventana_->palette();
  p.setColor(QPalette::Window, ColorQt(c));
  ventana_->setPalette(p);
}

void Form::SetFont(const Fuente& f) {
  fuente_ = f;
  if (ventana_) ventana_->setFont(f.Qt());
}

void Form::SetEnabled(bool e) {
  enabled_ = e;
  if (ventana_) ventana_->setEnabled(e);
}

quintptr Form::hWnd() {
  Load();
  return ventana_ ? quintptr(ventana_->winId()) : 0;
}

void Form::Refresh() {
  if (ventana_) ventana_->repaint();
}

void Form::ZOrder(int posicion) {
  if (!ventana_) return;
  if (posicion == 0)
    ventana_->raise();
  else
    ventana_->lower();
}

double Form::TextWidth(const QString& s) const {
  QFontMetricsF fm(fuente_.Qt());
  double w = 0;
  for (const QString& l : QString(s).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n')))
    w = std::max(w, fm.horizontalAdvance(l));
  return PixelesATwips(w);
}

double Form::TextHeight(const QString& s) const {
  QFontMetricsF fm(fuente_.Qt());
  const int lineas = int(QString(s).replace(QLatin1String("\r\n"), QLatin1String("\n")).count(QLatin1Char('\n'))) + 1;
  return PixelesATwips(fm.height() * lineas);
}

void Form::SetOpacidad(double o) {
  Load();
  ventana_->setWindowOpacity(std::clamp(o, 0.0, 1.0));
}

void Form::SetSiempreVisible(bool s) {
  Load();
  const bool visible = ventana_->isVisible();
  ventana_->setWindowFlag(Qt::WindowStaysOnTopHint, s);
  if (visible) ventana_->show();
}

void Form::MuestraSinActivar() {
  Load();
  if (!ventana_) return;
  ventana_->setAttribute(Qt::WA_ShowWithoutActivating, true);
  ventana_->show();
  NotificaResize(true);
}

void Form::SetIcon(const QImage& icono) {
  icono_ = icono;
  if (ventana_) ventana_->setWindowIcon(QIcon(QPixmap::fromImage(icono)));
}

// ---- focus

namespace {
bool Apto(Control* c) {
  return c->PuedeTenerFoco() && c->TabStop() && c->EstaVisibleEnPantalla() && c->EstaHabilitadoEnCadena();
}
std::vector<Control*> PorTabIndex(std::vector<Control*> v) {
  std::stable_sort(v.begin(), v.end(), [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
  return v;
}
// The focus order with each user control replaced by its own constituents, in their order.
void Aplana(const std::vector<Control*>& controles, std::vector<Control*>& salida) {
  for (Control* c : PorTabIndex(controles)) {
    if (auto* uc = dynamic_cast<UserControl*>(c); uc && !uc->PuedeTenerFoco()) {
      if (uc->Visible() && uc->Enabled()) Aplana(uc->Constituyentes(), salida);
    } else {
      salida.push_back(c);
    }
  }
}
}  // namespace

std::vector<Control*> Form::OrdenDeTabulacion() {
  std::vector<Control*> todos, r;
  for (auto& c : controles_) todos.push_back(c.get());
  std::vector<Control*> plano;
  Aplana(todos, plano);
  for (Control* c : plano)
    if (Apto(c)) r.push_back(c);
  return r;
}

Control* Form::SiguienteEnTabulacion(Control* desde, bool adelante) {
  std::vector<Control*> todos;
  for (auto& c : controles_) todos.push_back(c.get());
  std::vector<Control*> plano;
  Aplana(todos, plano);
  const int n = int(plano.size());
  if (n == 0) return nullptr;
  int pos = -1;
  for (int i = 0; i < n; ++i)
    if (plano[size_t(i)] == desde) pos = i;
  for (int paso = 1; paso <= n; ++paso) {
    int i = pos < 0 ? (adelante ? paso - 1 : n - paso) : ((pos + (adelante ? paso : -paso)) % n + n) % n;
    Control* c = plano[size_t(i)];
    if (c != desde && Apto(c)) return c;
  }
  return nullptr;
}

bool Form::MueveFoco(Control* b) {
  Control* a = activo_;
  if (a == b) {
    if (b && b->WidgetFoco() && !b->WidgetFoco()->hasFocus()) {
      moviendoFoco_ = true;
      b->WidgetFoco()->setFocus(Qt::OtherFocusReason);
      moviendoFoco_ = false;
    }
    return true;
  }
  QPointer<Control> pa(a), pb(b);
  QPointer<Form> yo(this);
  static Control* validando = nullptr;
  // A cancelled Validate gives the focus back to the control it was leaving.
  auto devuelveFoco = [&] {
    if (pa && pa->WidgetFoco()) {
      moviendoFoco_ = true;
      pa->WidgetFoco()->setFocus(Qt::OtherFocusReason);
      moviendoFoco_ = false;
    }
  };
  if (a && b && b->CausesValidation() && validando != a) {
    int cancel = 0;
    Control* previo = validando;
    validando = a;
    a->Validate(cancel);
    validando = previo;
    if (!yo || !Cargado()) return false;
    if (cancel) {
      devuelveFoco();
      return false;
    }
    // The check moved the focus itself: that move stands.
    if (activo_ != a) return activo_ == b;
    if (!pb) return false;
  }
  // User controls the focus leaves or enters: their extender events wrap the constituents' own.
  auto cadena = [](Control* c) {
    std::vector<QPointer<Control>> v;
    for (Control* u = c ? static_cast<Control*>(c->Duenio()) : nullptr; u; u = static_cast<Control*>(u->Duenio()))
      v.push_back(u);
    return v;
  };
  auto dejados = cadena(a), entrados = cadena(b);
  auto contiene = [](const std::vector<QPointer<Control>>& v, Control* c) {
    return std::any_of(v.begin(), v.end(), [c](const QPointer<Control>& p) { return p.data() == c; });
  };
  if (a && b && b->CausesValidation()) {
    for (auto& u : dejados) {
      if (!u || contiene(entrados, u)) continue;
      int cancel = 0;
      u->Validate(cancel);
      if (!yo || !Cargado()) return false;
      if (cancel) {
        devuelveFoco();
        return false;
      }
    }
  }
  activo_ = b;
  if (b && b->WidgetFoco()) {
    moviendoFoco_ = true;
    b->WidgetFoco()->setFocus(Qt::OtherFocusReason);
    moviendoFoco_ = false;
  }
  if (pa) pa->LostFocus();
  if (!yo || !Cargado()) return false;
  for (auto& u : dejados)
    if (u && !contiene(entrados, u)) u->LostFocus();
  if (!yo || !Cargado()) return false;
  for (auto it = entrados.rbegin(); it != entrados.rend(); ++it)
    if (*it && !contiene(dejados, *it) && activo_ == b) (*it)->GotFocus();
  if (!yo || !Cargado()) return false;
  if (pb && activo_ == b) pb->GotFocus();
  return true;
}

void Form::EnviaTab(bool adelante) {
  if (!ventana_) return;
  QPointer<Form> yo(this);
  QMetaObject::invokeMethod(
      ventana_.get(),
      [yo, adelante] {
        if (!yo || !yo->Cargado()) return;
        if (Control* n = yo->SiguienteEnTabulacion(yo->activo_, adelante)) yo->MueveFoco(n);
      },
      Qt::QueuedConnection);
}

bool Form::BotonPorTecla(Control* foco, int keyCode) {
  auto apto = [](CommandButton* b) { return b && b->EstaVisibleEnPantalla() && b->EstaHabilitadoEnCadena(); };
  if (keyCode == vbKeyReturn) {
    if (auto* propio = dynamic_cast<CommandButton*>(foco)) {
      propio->Click();
      return true;
    }
    if (foco && foco->QuiereTecla(vbKeyReturn)) return false;
    for (auto& c : controles_)
      if (auto* b = dynamic_cast<CommandButton*>(c.get()); b && b->Default() && apto(b)) {
        b->Click();
        return true;
      }
  } else if (keyCode == vbKeyEscape) {
    for (auto& c : controles_)
      if (auto* b = dynamic_cast<CommandButton*>(c.get()); b && b->Cancel() && apto(b)) {
        b->Click();
        return true;
      }
  }
  return false;
}

// ---- popup menus

void Form::PopupMenu(Control& menu) {
  auto* m = dynamic_cast<Menu*>(&menu);
  if (!m) ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("%1 no es un menú").arg(menu.Name()));
  std::vector<Control*> visibles;
  for (Menu* e : m->Entradas())
    if (e->Visible()) visibles.push_back(e);
  Control* elegido = nullptr;
  if (Eleccion()) {
    elegido = Eleccion()(*this, menu, visibles);
  } else {
    QMenu q(ventana_.get());
    std::map<QAction*, Control*> acciones;
    std::function<void(QMenu&, const std::vector<Menu*>&)> llena = [&](QMenu& destino,
                                                                       const std::vector<Menu*>& entradas) {
      for (Menu* e : entradas) {
        if (!e->Visible()) continue;
        if (e->Caption() == QLatin1String("-")) {
          destino.addSeparator();
          continue;
        }
        const auto hijas = e->Entradas();
        if (!hijas.empty()) {
          QMenu* sub = destino.addMenu(e->Caption());
          sub->setEnabled(e->Enabled());
          llena(*sub, hijas);
          continue;
        }
        QAction* a = destino.addAction(e->Caption());
        a->setEnabled(e->Enabled());
        a->setCheckable(e->Checked());
        a->setChecked(e->Checked());
        acciones[a] = e;
      }
    };
    llena(q, m->Entradas());
    if (QAction* a = q.exec(QCursor::pos())) elegido = acciones[a];
  }
  if (elegido && elegido->Enabled() && static_cast<Menu*>(elegido)->Caption() != QLatin1String("-")) elegido->Click();
}
