#include "controles.h"

#include "form.h"
#include "platform/operador/operador.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>

namespace {
bool Es(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
int Num(const QString& v) { return int(ValorNumerico(v)); }

// A widget that paints through its control.
template <class C>
class Lienzo : public QWidget {
public:
  Lienzo(C* c, QWidget* padre) : QWidget(padre), c_(c) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    c_->Pinta(p);
  }
  C* c_;
};

Qt::Alignment Alineacion(int a) {
  switch (a) {
    case 1:
      return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Pictures

Picture LoadPicture(const QString& archivo) {
  Picture p;
  if (archivo.isEmpty()) return p;
  if (!QFileInfo::exists(archivo)) ErrorFormularios(53, QStringLiteral("No se encontró el archivo: %1").arg(archivo));
  QImageReader r(archivo);
  r.setDecideFormatFromContent(true);
  p.Imagen = r.read();
  if (p.Imagen.isNull()) ErrorFormularios(481, QStringLiteral("Imagen no válida: %1").arg(archivo));
  return p;
}

void SavePicture(const Picture& p, const QString& archivo) {
  if (p.Vacia()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Imagen no válida"));
  if (!p.Imagen.save(archivo, "BMP"))
    ErrorFormularios(75, QStringLiteral("Error de acceso a la ruta o al archivo: %1").arg(archivo));
}

// ---------------------------------------------------------------------------------------------
// Label

Label::Label() {
  backColor_ = vbButtonFace;
  foreColor_ = vbButtonText;
  borderStyle_ = 0;
}

QLabel* Label::label() const { return static_cast<QLabel*>(widget_.data()); }

void Label::CreaWidget(QWidget* padre) {
  auto* l = new QLabel(padre);
  l->setTextFormat(Qt::PlainText);
  EstableceWidget(l);
}

void Label::SetCaption(const QString& c) {
  caption_ = c;
  if (!label()) return;
  // "&&" is a literal ampersand; a single "&" marks the access key and is not shown.
  QString t = c;
  t.replace(QLatin1String("&&"), QString(QChar(0xE000)));
  t.remove(QLatin1Char('&'));
  t.replace(QChar(0xE000), QLatin1Char('&'));
  label()->setText(t);
  if (autoSize_) {
    label()->adjustSize();
    if (!wordWrap_) width_ = PixelesATwips(label()->width());
    height_ = PixelesATwips(label()->height());
  }
}

void Label::SetAlignment(int a) {
  alignment_ = a;
  AplicaEstilo();
}
void Label::SetBackStyle(int b) {
  backStyle_ = b;
  AplicaEstilo();
}
void Label::SetAutoSize(bool a) {
  autoSize_ = a;
  SetCaption(caption_);
}
void Label::SetWordWrap(bool w) {
  wordWrap_ = w;
  AplicaEstilo();
}

void Label::AplicaEstilo() {
  Control::AplicaEstilo();
  if (!label()) return;
  label()->setAutoFillBackground(backStyle_ == 1);
  Qt::Alignment al = alignment_ == 1 ? Qt::AlignRight : alignment_ == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
  label()->setAlignment(al | Qt::AlignTop);
  label()->setWordWrap(wordWrap_ || true);
  label()->setFrameStyle(borderStyle_ == 1 ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
}

void Label::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "Caption"))
    SetCaption(v);
  else if (Es(n, "Alignment"))
    SetAlignment(Num(v));
  else if (Es(n, "BackStyle"))
    SetBackStyle(Num(v));
  else if (Es(n, "AutoSize"))
    SetAutoSize(ValorLogico(v));
  else if (Es(n, "WordWrap"))
    SetWordWrap(ValorLogico(v));
  else
    Control::AsignaPropiedad(n, v);
}

void Label::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  const auto& l = static_cast<const Label&>(o);
  alignment_ = l.alignment_;
  backStyle_ = l.backStyle_;
  autoSize_ = l.autoSize_;
  wordWrap_ = l.wordWrap_;
  caption_ = l.caption_;
}

// ---------------------------------------------------------------------------------------------
// TextBox

// Refuses typing or pasting past MaxLength; QLineEdit's own limit would also cut text set by code.
class LimiteDeLargo : public QValidator {
public:
  LimiteDeLargo(TextBox* t, QObject* padre) : QValidator(padre), t_(t) {}
  State validate(QString& input, int&) const override {
    const int max = t_->maxLength_;
    if (t_->poniendo_) return Acceptable;
    if (max > 0 && input.size() > max && input.size() > t_->ultimo_.size()) return Invalid;
    return Acceptable;
  }

private:
  TextBox* t_;
};

TextBox::TextBox() {
  backColor_ = vbWindowBackground;
  foreColor_ = vbWindowText;
}

QLineEdit* TextBox::linea() const { return qobject_cast<QLineEdit*>(widget_.data()); }
QPlainTextEdit* TextBox::area() const { return qobject_cast<QPlainTextEdit*>(widget_.data()); }

void TextBox::CreaWidget(QWidget* padre) {
  padre_ = padre;
  QString previo = ultimo_;
  if (multiLine_) {
    auto* a = new QPlainTextEdit(padre);
    a->setTabChangesFocus(true);
    a->setPlainText(previo);
    QObject::connect(a, &QPlainTextEdit::textChanged, this, [this] { Cambio(); });
    EstableceWidget(a);
    AgregaSubwidget(a->viewport());
  } else {
    auto* l = new QLineEdit(padre);
    l->setMaxLength(32767);
    l->setValidator(new LimiteDeLargo(this, l));
    l->setText(previo);
    QObject::connect(l, &QLineEdit::textChanged, this, [this] { Cambio(); });
    EstableceWidget(l);
  }
}

void TextBox::Cambio() {
  const QString t = Text();
  if (t == ultimo_) return;
  ultimo_ = t;
  Change();
}

QString TextBox::Text() const {
  if (auto* l = linea()) return l->text();
  if (auto* a = area()) return a->toPlainText();
  return ultimo_;
}

void TextBox::SetText(const QString& t0) {
  QString t = t0;
  if (!multiLine_) t.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
  if (t == Text()) return;
  if (auto* l = linea()) {
    poniendo_ = true;
    l->setText(t);
    poniendo_ = false;
  } else if (auto* a = area())
    a->setPlainText(QString(t).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  else {
    ultimo_ = t;
    Change();
  }
}

int TextBox::SelStart() const {
  if (auto* l = linea()) return l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
  if (auto* a = area()) return a->textCursor().selectionStart();
  return 0;
}

void TextBox::SetSelStart(int s) {
  if (s < 0) ErrorFormularios(ErrValorPropiedad, QStringLiteral("SelStart no válido"));
  const int n = Text().size();
  s = std::min(s, n);
  if (auto* l = linea()) {
    l->deselect();
    l->setCursorPosition(s);
  } else if (auto* a = area()) {
    auto c = a->textCursor();
    c.setPosition(s);
    a->setTextCursor(c);
  }
}

int TextBox::SelLength() const {
  if (auto* l = linea()) return l->selectedText().size();
  if (auto* a = area()) return a->textCursor().selectionEnd() - a->textCursor().selectionStart();
  return 0;
}

void TextBox::SetSelLength(int len) {
  if (len < 0) ErrorFormularios(ErrValorPropiedad, QStringLiteral("SelLength no válido"));
  const int s = SelStart();
  const int n = Text().size();
  len = std::min(len, n - s);
  if (auto* l = linea())
    l->setSelection(s, len);
  else if (auto* a = area()) {
    auto c = a->textCursor();
    c.setPosition(s);
    c.setPosition(s + len, QTextCursor::KeepAnchor);
    a->setTextCursor(c);
  }
}

QString TextBox::SelText() const {
  if (auto* l = linea()) return l->selectedText();
  if (auto* a = area()) return a->textCursor().selectedText();
  return {};
}

void TextBox::SetSelText(const QString& t) {
  if (auto* l = linea())
    l->insert(t);
  else if (auto* a = area())
    a->insertPlainText(t);
}

void TextBox::SetMaxLength(int m) { maxLength_ = std::max(0, m); }

bool TextBox::TeclaPresionada(QKeyEvent* e) {
  if (!Control::TeclaPresionada(e)) return false;
  // A multi-line box has no validator: the limit is kept here for typed characters.
  if (multiLine_ && maxLength_ > 0 && !e->text().isEmpty() && e->text().at(0).unicode() >= 32 &&
      Text().size() - SelLength() >= maxLength_)
    return false;
  return true;
}

void TextBox::SetLocked(bool b) {
  locked_ = b;
  if (auto* l = linea()) l->setReadOnly(b);
  if (auto* a = area()) a->setReadOnly(b);
}

void TextBox::SetMultiLine(bool m) {
  if (m == multiLine_) return;
  multiLine_ = m;
  if (!widget_) return;
  const QString t = Text();
  QWidget* viejo = widget_;
  viejo->removeEventFilter(this);
  subwidgets_.clear();
  widget_ = nullptr;
  ultimo_ = t;
  CreaWidget(viejo->parentWidget());
  delete viejo;
  SetMaxLength(maxLength_);
  SetLocked(locked_);
  SetScrollBars(scrollBars_);
  AplicaEstilo();
  AplicaGeometria();
  ActualizaVisibilidad();
}

void TextBox::SetScrollBars(int s) {
  scrollBars_ = s;
  if (auto* a = area()) {
    a->setVerticalScrollBarPolicy((s & 2) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    a->setHorizontalScrollBarPolicy((s & 1) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    a->setLineWrapMode((s & 1) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  }
}

void TextBox::SetPasswordChar(const QString& p) {
  passwordChar_ = p.left(1);
  if (auto* l = linea()) l->setEchoMode(passwordChar_.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

void TextBox::SetAlignment(int a) {
  alignment_ = a;
  if (auto* l = linea()) l->setAlignment(Alineacion(a));
}

bool TextBox::QuiereTecla(int k) const { return multiLine_ && k == vbKeyReturn; }

void TextBox::AplicaEstilo() {
  Control::AplicaEstilo();
  if (auto* l = linea()) l->setFrame(borderStyle_ != 0);
  if (auto* a = area()) a->setFrameShape(borderStyle_ != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TextBox::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "Text") || Es(n, "Caption"))
    SetText(v);
  else if (Es(n, "MaxLength"))
    SetMaxLength(Num(v));
  else if (Es(n, "Locked"))
    SetLocked(ValorLogico(v));
  else if (Es(n, "MultiLine"))
    SetMultiLine(ValorLogico(v));
  else if (Es(n, "ScrollBars"))
    SetScrollBars(Num(v));
  else if (Es(n, "PasswordChar"))
    SetPasswordChar(v);
  else if (Es(n, "Alignment"))
    SetAlignment(Num(v));
  else if (Es(n, "SelStart"))
    SetSelStart(Num(v));
  else
    Control::AsignaPropiedad(n, v);
}

void TextBox::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  const auto& t = static_cast<const TextBox&>(o);
  maxLength_ = t.maxLength_;
  locked_ = t.locked_;
  multiLine_ = t.multiLine_;
  scrollBars_ = t.scrollBars_;
  passwordChar_ = t.passwordChar_;
  alignment_ = t.alignment_;
  ultimo_ = t.Text();
}

// ---------------------------------------------------------------------------------------------
// CommandButton

CommandButton::CommandButton() {
  backColor_ = vbButtonFace;
  foreColor_ = vbButtonText;
}

void CommandButton::CreaWidget(QWidget* padre) {
  auto* b = new QPushButton(padre);
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, this, [this] { Click(); });
  EstableceWidget(b);
}

void CommandButton::SetCaption(const QString& c) {
  caption_ = c;
  if (auto* b = qobject_cast<QPushButton*>(widget_.data())) b->setText(c);
}

void CommandButton::SetDefault(bool d) {
  // One default button per form.
  if (d && form_)
    for (Control* c : form_->Controls())
      if (auto* b = dynamic_cast<CommandButton*>(c); b && b != this) b->default_ = false;
  default_ = d;
  AplicaEstilo();
}

void CommandButton::SetPicture(const Picture& p) {
  picture_ = p;
  if (auto* b = qobject_cast<QPushButton*>(widget_.data())) {
    b->setIcon(p.Vacia() ? QIcon() : QIcon(QPixmap::fromImage(p.Imagen)));
    if (!p.Vacia()) b->setIconSize(p.Imagen.size());
  }
}

void CommandButton::AplicaEstilo() {
  Control::AplicaEstilo();
  auto* b = qobject_cast<QPushButton*>(widget_.data());
  if (!b) return;
  b->setDefault(default_);
  b->setFlat(appearance_ == 0 && style_ == 1);
  // A graphical button shows its BackColor; a standard one keeps the system face.
  if (style_ == 1) {
    b->setAutoFillBackground(true);
    b->setStyleSheet(QStringLiteral("QPushButton{background-color:%1;color:%2;border:1px solid #7a7a7a;}")
                         .arg(ColorQt(backColor_).name(), ColorQt(foreColor_).name()));
  } else {
    b->setStyleSheet(QString());
  }
}

void CommandButton::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "Caption"))
    SetCaption(v);
  else if (Es(n, "Default"))
    SetDefault(ValorLogico(v));
  else if (Es(n, "Cancel"))
    SetCancel(ValorLogico(v));
  else if (Es(n, "Style"))
    SetStyle(Num(v));
  else if (Es(n, "Picture"))
    SetPicture(LoadPicture(v));
  else
    Control::AsignaPropiedad(n, v);
}

void CommandButton::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  const auto& b = static_cast<const CommandButton&>(o);
  caption_ = b.caption_;
  style_ = b.style_;
  picture_ = b.picture_;
}

// ---------------------------------------------------------------------------------------------
// CheckBox

namespace {
class CajaMarca : public QCheckBox {
public:
  using QCheckBox::QCheckBox;

protected:
  // A click ticks an unticked box and unticks a ticked or greyed one.
  void nextCheckState() override { setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked); }
};
}  // namespace

CheckBox::CheckBox() {
  backColor_ = vbButtonFace;
  foreColor_ = vbButtonText;
}

void CheckBox::CreaWidget(QWidget* padre) {
  auto* c = new CajaMarca(padre);
  c->setAutoFillBackground(true);
  QObject::connect(c, &QCheckBox::clicked, this, [this, c] {
    int v = c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::PartiallyChecked ? 2 : 0;
    if (v != value_) {
      value_ = v;
      Click();
    }
  });
  EstableceWidget(c);
}

void CheckBox::Muestra() {
  if (auto* c = qobject_cast<QCheckBox*>(widget_.data())) {
    QSignalBlocker b(c);
    c->setCheckState(value_ == 1 ? Qt::Checked : value_ == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
  }
}

void CheckBox::SetValue(int v) {
  if (v < 0 || v > 2)
    ErrorFormularios(ErrValorPropiedad, QStringLiteral("Valor no válido para %1: %2").arg(nombre_).arg(v));
  if (v == value_) return;
  value_ = v;
  Muestra();
  Click();
}

void CheckBox::SetCaption(const QString& c) {
  caption_ = c;
  if (auto* b = qobject_cast<QCheckBox*>(widget_.data())) b->setText(c);
}

void CheckBox::AplicaEstilo() { Control::AplicaEstilo(); }

void CheckBox::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "Caption"))
    SetCaption(v);
  else if (Es(n, "Value")) {
    value_ = Num(v);
    Muestra();
  } else
    Control::AsignaPropiedad(n, v);
}

void CheckBox::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  caption_ = static_cast<const CheckBox&>(o).caption_;
}

// ---------------------------------------------------------------------------------------------
// OptionButton

OptionButton::OptionButton() {
  backColor_ = vbButtonFace;
  foreColor_ = vbButtonText;
}

void OptionButton::CreaWidget(QWidget* padre) {
  padre_ = padre;
  QAbstractButton* b;
  if (style_ == 1) {
    auto* p = new QPushButton(padre);
    p->setCheckable(true);
    b = p;
  } else {
    b = new QRadioButton(padre);
  }
  b->setAutoExclusive(false);
  b->setAutoFillBackground(true);
  QObject::connect(b, &QAbstractButton::clicked, this, [this] {
    // A click on a pressed option leaves it pressed.
    if (value_) {
      Muestra();
      Click();
      return;
    }
    SetValue(true);
  });
  EstableceWidget(b);
}

void OptionButton::Muestra() {
  if (auto* b = qobject_cast<QAbstractButton*>(widget_.data())) {
    QSignalBlocker bl(b);
    b->setChecked(value_);
  }
}

void OptionButton::SetValue(bool v) {
  if (v == value_) {
    Muestra();
    return;
  }
  value_ = v;
  Muestra();
  if (v && form_) {
    for (Control* c : form_->Controls())
      if (auto* o = dynamic_cast<OptionButton*>(c);
          o && o != this && o->contenedor_ == contenedor_ && o->ficha_ == ficha_ && o->value_) {
        o->value_ = false;
        o->Muestra();
      }
  }
  if (v) Click();
}

void OptionButton::SetStyle(int s) {
  if (s == style_) return;
  style_ = s;
  if (!widget_) return;
  QWidget* viejo = widget_;
  viejo->removeEventFilter(this);
  widget_ = nullptr;
  CreaWidget(viejo->parentWidget());
  delete viejo;
  SetCaption(caption_);
  Muestra();
  AplicaEstilo();
  AplicaGeometria();
  ActualizaVisibilidad();
}

bool OptionButton::TeclaPresionada(QKeyEvent* e) {
  // Arrow keys move the focus and the pressed state among the options of the same container.
  const int k = CodigoTecla(*e);
  if ((k == vbKeyUp || k == vbKeyDown || k == vbKeyLeft || k == vbKeyRight) && e->modifiers() == Qt::NoModifier) {
    if (!Control::TeclaPresionada(e) || !form_) return false;
    std::vector<OptionButton*> grupo;
    for (Control* c : form_->OrdenDeTabulacion())
      if (auto* o = dynamic_cast<OptionButton*>(c); o && o->contenedor_ == contenedor_ && o->ficha_ == ficha_)
        grupo.push_back(o);
    auto it = std::find(grupo.begin(), grupo.end(), this);
    if (it == grupo.end() || grupo.size() < 2) return false;
    long i = long(it - grupo.begin()) + ((k == vbKeyDown || k == vbKeyRight) ? 1 : -1);
    i = (i + long(grupo.size())) % long(grupo.size());
    OptionButton* sig = grupo[size_t(i)];
    if (form_->MueveFoco(sig)) sig->SetValue(true);
    return false;
  }
  return Control::TeclaPresionada(e);
}

void OptionButton::SetCaption(const QString& c) {
  caption_ = c;
  if (auto* b = qobject_cast<QAbstractButton*>(widget_.data())) b->setText(c);
}

void OptionButton::AplicaEstilo() { Control::AplicaEstilo(); }

void OptionButton::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "Caption"))
    SetCaption(v);
  else if (Es(n, "Value")) {
    value_ = ValorLogico(v);
    Muestra();
  } else if (Es(n, "Style"))
    SetStyle(Num(v));
  else
    Control::AsignaPropiedad(n, v);
}

void OptionButton::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  const auto& b = static_cast<const OptionButton&>(o);
  caption_ = b.caption_;
  style_ = b.style_;
}

// ---------------------------------------------------------------------------------------------
// ComboBox

ComboBox::ComboBox() {
  backColor_ = vbWindowBackground;
  foreColor_ = vbWindowText;
}

void ComboBox::CreaWidget(QWidget* padre) {
  auto* c = new QComboBox(padre);
  c->setEditable(style_ != 2);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMaxVisibleItems(8);
  QObject::connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    if (!poniendo_) IndiceDelUsuario(i);
  });
  QObject::connect(c, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    if (poniendo_) return;
    if (i == listIndex_) Click();  // choosing the same entry again still clicks
  });
  EstableceWidget(c);
  if (c->lineEdit()) {
    AgregaSubwidget(c->lineEdit());
    QObject::connect(c->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& t) {
      if (poniendo_ || t == ultimoTexto_) return;
      ultimoTexto_ = t;
      Change();
    });
  }
}

void ComboBox::IndiceDelUsuario(int i) {
  if (i == listIndex_) return;
  listIndex_ = i;
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (c && c->isEditable()) ultimoTexto_ = c->currentText();
  Click();
}

void ComboBox::SetStyle(int s) {
  style_ = s;
  if (auto* c = qobject_cast<QComboBox*>(widget_.data())) {
    poniendo_ = true;
    c->setEditable(s != 2);
    poniendo_ = false;
    if (c->lineEdit()) AgregaSubwidget(c->lineEdit());
  }
}

void ComboBox::AddItem(const QString& item, int indice) {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (!c) return;
  int n = c->count();
  if (indice > n) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  int pos = indice < 0 ? n : indice;
  if (sorted_ && indice < 0) {
    pos = 0;
    while (pos < n && QString::compare(c->itemText(pos), item, Qt::CaseInsensitive) <= 0) ++pos;
  }
  poniendo_ = true;
  c->insertItem(pos, item);
  if (listIndex_ < 0)
    c->setCurrentIndex(-1);
  else if (pos <= listIndex_)
    ++listIndex_;
  c->setCurrentIndex(listIndex_);
  if (c->isEditable() && listIndex_ < 0) c->setEditText(ultimoTexto_);
  poniendo_ = false;
  itemData_.insert(itemData_.begin() + pos, 0);
  newIndex_ = pos;
}

void ComboBox::RemoveItem(int indice) {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (!c || indice < 0 || indice >= c->count()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  poniendo_ = true;
  c->removeItem(indice);
  if (indice == listIndex_)
    listIndex_ = -1;
  else if (indice < listIndex_)
    --listIndex_;
  c->setCurrentIndex(listIndex_);
  poniendo_ = false;
  itemData_.erase(itemData_.begin() + indice);
}

void ComboBox::Clear() {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (!c) return;
  poniendo_ = true;
  c->clear();
  if (c->isEditable()) c->setEditText(QString());
  poniendo_ = false;
  listIndex_ = -1;
  itemData_.clear();
  ultimoTexto_.clear();
}

QString ComboBox::List(int i) const {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  return c && i >= 0 && i < c->count() ? c->itemText(i) : QString();
}

void ComboBox::SetList(int i, const QString& t) {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (!c) return;
  if (i == c->count()) {
    AddItem(t);
    return;
  }
  if (i < 0 || i > c->count()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  c->setItemText(i, t);
}

int ComboBox::ListCount() const {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  return c ? c->count() : 0;
}

void ComboBox::SetListIndex(int i) {
  if (i < -1 || i >= ListCount())
    ErrorFormularios(ErrValorPropiedad, QStringLiteral("Valor de propiedad no válido (ListIndex %1)").arg(i));
  if (i == listIndex_) return;
  listIndex_ = i;
  if (auto* c = qobject_cast<QComboBox*>(widget_.data())) {
    poniendo_ = true;
    c->setCurrentIndex(i);
    if (i < 0 && c->isEditable()) c->setEditText(QString());
    poniendo_ = false;
    const QString t = c->currentText();
    if (c->isEditable() && t != ultimoTexto_) {
      ultimoTexto_ = t;
      Change();
    }
  }
  Click();
}

int ComboBox::ItemData(int i) const { return i >= 0 && size_t(i) < itemData_.size() ? itemData_[size_t(i)] : 0; }
void ComboBox::SetItemData(int i, int v) {
  if (i < 0 || size_t(i) >= itemData_.size()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  itemData_[size_t(i)] = v;
}

QString ComboBox::Text() const {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (!c) return {};
  if (c->isEditable()) return c->currentText();
  return listIndex_ >= 0 ? c->itemText(listIndex_) : QString();
}

void ComboBox::SetText(const QString& t) {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (!c) return;
  if (!c->isEditable()) {
    int i = c->findText(t, Qt::MatchFixedString);
    if (i < 0) ErrorFormularios(383, QStringLiteral("La propiedad Text es de sólo lectura en %1").arg(nombre_));
    SetListIndex(i);
    return;
  }
  if (t == c->currentText()) return;
  poniendo_ = true;
  c->setEditText(t);
  poniendo_ = false;
  ultimoTexto_ = t;
  Change();
}

int ComboBox::SelStart() const {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  return c && c->lineEdit() ? c->lineEdit()->cursorPosition() : 0;
}
void ComboBox::SetSelStart(int s) {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (c && c->lineEdit()) c->lineEdit()->setCursorPosition(s);
}
int ComboBox::SelLength() const {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  return c && c->lineEdit() ? c->lineEdit()->selectedText().size() : 0;
}
void ComboBox::SetSelLength(int l) {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (c && c->lineEdit()) c->lineEdit()->setSelection(c->lineEdit()->cursorPosition(), l);
}

void ComboBox::AplicaEstilo() { Control::AplicaEstilo(); }

void ComboBox::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "Style"))
    SetStyle(Num(v));
  else if (Es(n, "Text") || Es(n, "Caption")) {
    if (style_ != 2) SetText(v);
  } else if (Es(n, "List")) {
    for (const QString& s : v.split(QLatin1Char('|'))) AddItem(s);
  } else if (Es(n, "Sorted"))
    SetSorted(ValorLogico(v));
  else if (Es(n, "ListIndex"))
    SetListIndex(Num(v));
  else
    Control::AsignaPropiedad(n, v);
}

void ComboBox::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  const auto& c = static_cast<const ComboBox&>(o);
  style_ = c.style_;
  sorted_ = c.sorted_;
}

// ---------------------------------------------------------------------------------------------
// ListBox

ListBox::ListBox() {
  backColor_ = vbWindowBackground;
  foreColor_ = vbWindowText;
}

void ListBox::CreaWidget(QWidget* padre) {
  auto* l = new QListWidget(padre);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(l, &QListWidget::currentRowChanged, this, [this](int r) {
    if (poniendo_ || r == listIndex_) return;
    listIndex_ = r;
    Click();
  });
  QObject::connect(l, &QListWidget::itemDoubleClicked, this, [this] { DblClick(); });
  EstableceWidget(l);
  AgregaSubwidget(l->viewport());
}

void ListBox::AddItem(const QString& item, int indice) {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  if (!l) return;
  int n = l->count();
  if (indice > n) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  int pos = indice < 0 ? n : indice;
  if (sorted_ && indice < 0) {
    pos = 0;
    while (pos < n && QString::compare(l->item(pos)->text(), item, Qt::CaseInsensitive) <= 0) ++pos;
  }
  poniendo_ = true;
  l->insertItem(pos, item);
  if (listIndex_ >= 0 && pos <= listIndex_) ++listIndex_;
  l->setCurrentRow(listIndex_);
  poniendo_ = false;
  itemData_.insert(itemData_.begin() + pos, 0);
  newIndex_ = pos;
}

void ListBox::RemoveItem(int indice) {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  if (!l || indice < 0 || indice >= l->count()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  poniendo_ = true;
  delete l->takeItem(indice);
  if (indice == listIndex_)
    listIndex_ = -1;
  else if (indice < listIndex_)
    --listIndex_;
  l->setCurrentRow(listIndex_);
  poniendo_ = false;
  itemData_.erase(itemData_.begin() + indice);
}

void ListBox::Clear() {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  if (!l) return;
  poniendo_ = true;
  l->clear();
  poniendo_ = false;
  listIndex_ = -1;
  itemData_.clear();
}

QString ListBox::List(int i) const {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  return l && i >= 0 && i < l->count() ? l->item(i)->text() : QString();
}
void ListBox::SetList(int i, const QString& t) {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  if (!l) return;
  if (i == l->count()) {
    AddItem(t);
    return;
  }
  if (i < 0 || i > l->count()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  l->item(i)->setText(t);
}
int ListBox::ListCount() const {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  return l ? l->count() : 0;
}
void ListBox::SetListIndex(int i) {
  if (i < -1 || i >= ListCount())
    ErrorFormularios(ErrValorPropiedad, QStringLiteral("Valor de propiedad no válido (ListIndex %1)").arg(i));
  if (i == listIndex_) return;
  listIndex_ = i;
  if (auto* l = qobject_cast<QListWidget*>(widget_.data())) {
    poniendo_ = true;
    l->setCurrentRow(i);
    if (i < 0) l->clearSelection();
    poniendo_ = false;
  }
  Click();
}
bool ListBox::Selected(int i) const {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  return l && i >= 0 && i < l->count() && l->item(i)->isSelected();
}
void ListBox::SetSelected(int i, bool s) {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  if (!l || i < 0 || i >= l->count()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  if (multiSelect_ == 0) {
    if (s) SetListIndex(i);
    return;
  }
  l->item(i)->setSelected(s);
}
int ListBox::ItemData(int i) const { return i >= 0 && size_t(i) < itemData_.size() ? itemData_[size_t(i)] : 0; }
void ListBox::SetItemData(int i, int v) {
  if (i < 0 || size_t(i) >= itemData_.size()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  itemData_[size_t(i)] = v;
}
QString ListBox::Text() const { return List(listIndex_); }
int ListBox::TopIndex() const {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  if (!l) return 0;
  QListWidgetItem* it = l->itemAt(2, 2);
  return it ? l->row(it) : 0;
}
void ListBox::SetTopIndex(int i) {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  if (l && i >= 0 && i < l->count()) l->scrollToItem(l->item(i), QAbstractItemView::PositionAtTop);
}
void ListBox::SetMultiSelect(int m) {
  multiSelect_ = m;
  if (auto* l = qobject_cast<QListWidget*>(widget_.data()))
    l->setSelectionMode(m == 0   ? QAbstractItemView::SingleSelection
                        : m == 1 ? QAbstractItemView::MultiSelection
                                 : QAbstractItemView::ExtendedSelection);
}
void ListBox::AplicaEstilo() { Control::AplicaEstilo(); }
void ListBox::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "List")) {
    for (const QString& s : v.split(QLatin1Char('|'))) AddItem(s);
  } else if (Es(n, "Sorted"))
    SetSorted(ValorLogico(v));
  else if (Es(n, "MultiSelect"))
    SetMultiSelect(Num(v));
  else
    Control::AsignaPropiedad(n, v);
}
void ListBox::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  const auto& l = static_cast<const ListBox&>(o);
  sorted_ = l.sorted_;
  multiSelect_ = l.multiSelect_;
}

// ---------------------------------------------------------------------------------------------
// Frame

Frame::Frame() {
  backColor_ = vbButtonFace;
  foreColor_ = vbButtonText;
}

void Frame::CreaWidget(QWidget* padre) {
  auto* g = new QGroupBox(padre);
  g->setAutoFillBackground(true);
  EstableceWidget(g);
}

void Frame::SetCaption(const QString& c) {
  caption_ = c;
  if (auto* g = qobject_cast<QGroupBox*>(widget_.data())) g->setTitle(c);
}

void Frame::AplicaEstilo() {
  Control::AplicaEstilo();
  auto* g = qobject_cast<QGroupBox*>(widget_.data());
  if (!g) return;
  // A frame hides what lies behind it, as its face colour says; the borderless frame's style sheet would
  // otherwise leave it see-through (a tab strip's edge showed across the captions inside it).
  g->setStyleSheet(
      borderStyle_ == 0
          ? QStringLiteral("QGroupBox{border:none;margin-top:0px;background-color:%1;}").arg(ColorQt(backColor_).name())
          : QString());
}

void Frame::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "Caption"))
    SetCaption(v);
  else
    Control::AsignaPropiedad(n, v);
}

void Frame::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  caption_ = static_cast<const Frame&>(o).caption_;
}

// ---------------------------------------------------------------------------------------------
// PictureBox

PictureBox::PictureBox() {
  backColor_ = vbButtonFace;
  foreColor_ = vbButtonText;
}

void PictureBox::CreaWidget(QWidget* padre) { EstableceWidget(new Lienzo<PictureBox>(this, padre)); }

void PictureBox::AplicaGeometria() {
  Control::AplicaGeometria();
  AseguraDibujo();
}

void PictureBox::AseguraDibujo() {
  // The drawing keeps the box's size; what was drawn stays at its place when the box grows.
  const QSize s = widget_ ? widget_->size() : QSize(TwipsAPixeles(width_), TwipsAPixeles(height_));
  if (dibujo_.size() != s && s.width() > 0 && s.height() > 0) {
    QImage nuevo(s, QImage::Format_ARGB32_Premultiplied);
    nuevo.fill(Qt::transparent);
    if (!dibujo_.isNull()) {
      QPainter p(&nuevo);
      p.drawImage(0, 0, dibujo_);
    }
    dibujo_ = nuevo;
  }
}

void PictureBox::AplicaEstilo() {
  Control::AplicaEstilo();
  if (widget_) widget_->update();
}

void PictureBox::Pinta(QPainter& p) {
  p.fillRect(widget_->rect(), ColorQt(backColor_));
  if (!picture_.Vacia()) p.drawImage(0, 0, picture_.Imagen);
  if (!dibujo_.isNull()) p.drawImage(0, 0, dibujo_);
  if (borderStyle_ == 1) {
    p.setPen(QColor(128, 128, 128));
    p.drawRect(widget_->rect().adjusted(0, 0, -1, -1));
  }
}

void PictureBox::SetPicture(const Picture& pic) {
  picture_ = pic;
  if (widget_) widget_->update();
}

void PictureBox::SetBackColor(int c) {
  Control::SetBackColor(c);
  Cls();
}

void PictureBox::Cls() {
  if (!dibujo_.isNull()) dibujo_.fill(Qt::transparent);
  currentX_ = currentY_ = 0;
  if (widget_) widget_->update();
}

double PictureBox::FactorX() const {
  return escalaW_ > 0 && widget_ ? double(widget_->width()) / escalaW_ : 1.0 / TwipsPorPixel;
}
double PictureBox::FactorY() const {
  return escalaH_ > 0 && widget_ ? double(widget_->height()) / escalaH_ : 1.0 / TwipsPorPixel;
}
QPointF PictureBox::APixeles(double x, double y) const { return {x * FactorX(), y * FactorY()}; }

double PictureBox::ScaleWidth() const {
  if (escalaW_ > 0) return escalaW_;
  return widget_ ? PixelesATwips(widget_->width()) : width_;
}
double PictureBox::ScaleHeight() const {
  if (escalaH_ > 0) return escalaH_;
  return widget_ ? PixelesATwips(widget_->height()) : height_;
}

void PictureBox::Line(double x1, double y1, double x2, double y2, int color, bool caja, bool relleno) {
  AseguraDibujo();
  if (dibujo_.isNull()) return;
  QPainter p(&dibujo_);
  if (drawMode_ == 10) p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  QPen pen(ColorQt(color));
  pen.setWidth(std::max(1, drawWidth_));
  p.setPen(pen);
  const QPointF a = APixeles(x1, y1), b = APixeles(x2, y2);
  if (caja) {
    QRectF r(a, b);
    if (relleno)
      p.fillRect(r.normalized(), ColorQt(color));
    else
      p.drawRect(r.normalized());
  } else {
    p.drawLine(a, b);
  }
  currentX_ = x2;
  currentY_ = y2;
  if (widget_) widget_->update();
}

void PictureBox::Circle(double x, double y, double radio, int color) {
  AseguraDibujo();
  if (dibujo_.isNull()) return;
  QPainter p(&dibujo_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(ColorQt(color));
  if (fillStyle_ == 0) p.setBrush(ColorQt(fillColor_));
  const QPointF c = APixeles(x, y);
  p.drawEllipse(c, radio * FactorX(), radio * FactorX());
  if (widget_) widget_->update();
}

void PictureBox::PaintPicture(const Picture& pic, double x, double y, std::optional<double> w,
                              std::optional<double> h) {
  AseguraDibujo();
  if (dibujo_.isNull() || pic.Vacia()) return;
  QPainter p(&dibujo_);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QPointF a = APixeles(x, y);
  const double pw = w ? *w * FactorX() : pic.Imagen.width();
  const double ph = h ? *h * FactorY() : pic.Imagen.height();
  p.drawImage(QRectF(a.x(), a.y(), pw, ph), pic.Imagen);
  if (widget_) widget_->update();
}

void PictureBox::Print(const QString& texto) {
  AseguraDibujo();
  if (dibujo_.isNull()) return;
  QPainter p(&dibujo_);
  p.setFont(fuente_.Qt());
  p.setPen(ColorQt(foreColor_));
  const QPointF a = APixeles(currentX_, currentY_);
  QFontMetricsF fm(fuente_.Qt());
  p.drawText(QPointF(a.x(), a.y() + fm.ascent()), texto);
  currentY_ += fm.height() / FactorY();
  if (widget_) widget_->update();
}

double PictureBox::ScaleX(double v, int desde, int hacia) const {
  auto aTwips = [](double x, int u) { return u == 8 ? HimetricATwips(x) : u == 3 ? PixelesATwips(x) : x; };
  auto deTwips = [](double x, int u) { return u == 8 ? TwipsAHimetric(x) : u == 3 ? x / TwipsPorPixel : x; };
  return deTwips(aTwips(v, desde), hacia);
}
double PictureBox::ScaleY(double v, int desde, int hacia) const { return ScaleX(v, desde, hacia); }

double PictureBox::TextWidth(const QString& s) const {
  QFontMetricsF fm(fuente_.Qt());
  return fm.horizontalAdvance(s) / FactorX();
}
double PictureBox::TextHeight(const QString& s) const {
  QFontMetricsF fm(fuente_.Qt());
  const int lineas = int(s.count(QLatin1Char('\n'))) + 1;
  return fm.height() * lineas / FactorY();
}

QImage PictureBox::Imagen() const {
  if (!widget_) return dibujo_;
  QImage img(widget_->size(), QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  const_cast<PictureBox*>(this)->Pinta(p);
  return img;
}

void PictureBox::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "Picture"))
    SetPicture(LoadPicture(v));
  else if (Es(n, "AutoRedraw"))
    SetAutoRedraw(ValorLogico(v));
  else if (Es(n, "ScaleWidth"))
    SetScaleWidth(ValorNumerico(v));
  else if (Es(n, "ScaleHeight"))
    SetScaleHeight(ValorNumerico(v));
  else if (Es(n, "FillStyle"))
    SetFillStyle(Num(v));
  else if (Es(n, "FillColor"))
    SetFillColor(ColorDesdeLiteral(v));
  else if (Es(n, "DrawMode"))
    SetDrawMode(Num(v));
  else if (Es(n, "DrawWidth"))
    SetDrawWidth(Num(v));
  else
    Control::AsignaPropiedad(n, v);
}

void PictureBox::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  const auto& p = static_cast<const PictureBox&>(o);
  picture_ = p.picture_;
  autoRedraw_ = p.autoRedraw_;
  escalaW_ = p.escalaW_;
  escalaH_ = p.escalaH_;
}

// ---------------------------------------------------------------------------------------------
// Image

Image::Image() { borderStyle_ = 0; }

void Image::CreaWidget(QWidget* padre) {
  auto* w = new Lienzo<Image>(this, padre);
  w->setAttribute(Qt::WA_TranslucentBackground);
  EstableceWidget(w);
}

void Image::Pinta(QPainter& p) {
  if (picture_.Vacia()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (stretch_)
    p.drawImage(widget_->rect(), picture_.Imagen);
  else
    p.drawImage(0, 0, picture_.Imagen);
}

void Image::SetPicture(const Picture& pic) {
  picture_ = pic;
  // Without Stretch the control takes the picture's size.
  if (!stretch_ && !pic.Vacia()) {
    width_ = PixelesATwips(pic.Imagen.width());
    height_ = PixelesATwips(pic.Imagen.height());
    AplicaGeometria();
  }
  if (widget_) widget_->update();
}

void Image::SetStretch(bool s) {
  stretch_ = s;
  if (widget_) widget_->update();
}

void Image::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "Picture"))
    SetPicture(LoadPicture(v));
  else if (Es(n, "Stretch"))
    SetStretch(ValorLogico(v));
  else
    Control::AsignaPropiedad(n, v);
}

void Image::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  const auto& i = static_cast<const Image&>(o);
  picture_ = i.picture_;
  stretch_ = i.stretch_;
}

// ---------------------------------------------------------------------------------------------
// Line and Shape

Line::Line() = default;

void Line::CreaWidget(QWidget* padre) {
  auto* w = new Lienzo<Line>(this, padre);
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  EstableceWidget(w);
}

void Line::SetPuntos(double x1, double y1, double x2, double y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  AplicaGeometria();
}

void Line::AplicaGeometria() {
  left_ = std::min(x1_, x2_);
  top_ = std::min(y1_, y2_);
  width_ = std::abs(x2_ - x1_);
  height_ = std::abs(y2_ - y1_);
  if (!widget_) return;
  const int m = std::max(1, borderWidth_);
  QPoint d;
  if (auto* c = dynamic_cast<Contenedor*>(contenedor_)) d = c->Desplazamiento(ficha_);
  widget_->setGeometry(TwipsAPixeles(left_) - m + d.x(), TwipsAPixeles(top_) - m + d.y(),
                       TwipsAPixeles(width_) + 2 * m + 1, TwipsAPixeles(height_) + 2 * m + 1);
  widget_->update();
}

void Line::Pinta(QPainter& p) {
  const int m = std::max(1, borderWidth_);
  QPen pen(ColorQt(borderColor_));
  pen.setWidth(borderWidth_);
  p.setPen(pen);
  p.drawLine(QPointF(TwipsAPixeles(x1_ - left_) + m, TwipsAPixeles(y1_ - top_) + m),
             QPointF(TwipsAPixeles(x2_ - left_) + m, TwipsAPixeles(y2_ - top_) + m));
}

void Line::SetBorderColor(int c) {
  borderColor_ = c;
  if (widget_) widget_->update();
}
void Line::SetBorderWidth(int w) {
  borderWidth_ = std::max(1, w);
  AplicaGeometria();
}

void Line::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "X1"))
    SetPuntos(ValorNumerico(v), y1_, x2_, y2_);
  else if (Es(n, "Y1"))
    SetPuntos(x1_, ValorNumerico(v), x2_, y2_);
  else if (Es(n, "X2"))
    SetPuntos(x1_, y1_, ValorNumerico(v), y2_);
  else if (Es(n, "Y2"))
    SetPuntos(x1_, y1_, x2_, ValorNumerico(v));
  else if (Es(n, "BorderColor"))
    SetBorderColor(ColorDesdeLiteral(v));
  else if (Es(n, "BorderWidth"))
    SetBorderWidth(Num(v));
  else
    Control::AsignaPropiedad(n, v);
}

void Line::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  const auto& l = static_cast<const Line&>(o);
  x1_ = l.x1_;
  y1_ = l.y1_;
  x2_ = l.x2_;
  y2_ = l.y2_;
  borderColor_ = l.borderColor_;
  borderWidth_ = l.borderWidth_;
}

Shape::Shape() { borderStyle_ = 1; }

void Shape::CreaWidget(QWidget* padre) {
  auto* w = new Lienzo<Shape>(this, padre);
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  EstableceWidget(w);
}

void Shape::Pinta(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(ColorQt(borderColor_));
  pen.setWidth(borderWidth_);
  if (borderStyle_ == 0) pen = Qt::NoPen;
  p.setPen(pen);
  p.setBrush(fillStyle_ == 0 ? QBrush(ColorQt(fillColor_)) : Qt::NoBrush);
  const double m = borderWidth_ / 2.0;
  QRectF r = QRectF(widget_->rect()).adjusted(m, m, -m - 1, -m - 1);
  if (shape_ == 1 || shape_ == 3 || shape_ == 5) {
    double l = std::min(r.width(), r.height());
    r = QRectF(r.center().x() - l / 2, r.center().y() - l / 2, l, l);
  }
  if (shape_ == 2 || shape_ == 3)
    p.drawEllipse(r);
  else if (shape_ == 4 || shape_ == 5)
    p.drawRoundedRect(r, r.width() / 8, r.height() / 8);
  else
    p.drawRect(r);
}

void Shape::SetShape(int s) {
  shape_ = s;
  if (widget_) widget_->update();
}
void Shape::SetFillStyle(int f) {
  fillStyle_ = f;
  if (widget_) widget_->update();
}
void Shape::SetFillColor(int c) {
  fillColor_ = c;
  if (widget_) widget_->update();
}
void Shape::SetBorderColor(int c) {
  borderColor_ = c;
  if (widget_) widget_->update();
}
void Shape::SetBorderWidth(int w) {
  borderWidth_ = std::max(1, w);
  if (widget_) widget_->update();
}

void Shape::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "Shape"))
    SetShape(Num(v));
  else if (Es(n, "FillStyle"))
    SetFillStyle(Num(v));
  else if (Es(n, "FillColor"))
    SetFillColor(ColorDesdeLiteral(v));
  else if (Es(n, "BorderColor"))
    SetBorderColor(ColorDesdeLiteral(v));
  else if (Es(n, "BorderWidth"))
    SetBorderWidth(Num(v));
  else
    Control::AsignaPropiedad(n, v);
}

void Shape::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  const auto& s = static_cast<const Shape&>(o);
  shape_ = s.shape_;
  fillStyle_ = s.fillStyle_;
  fillColor_ = s.fillColor_;
  borderColor_ = s.borderColor_;
  borderWidth_ = s.borderWidth_;
}

// ---------------------------------------------------------------------------------------------
// Timer

Timer::Timer() = default;
Timer::~Timer() = default;

void Timer::CreaWidget(QWidget*) {
  timer_ = new QTimer(this);
  QObject::connect(timer_, &QTimer::timeout, this, [this] { TimerEvent(); });
  Reprograma();
}

void Timer::Reprograma() {
  if (!timer_) return;
  if (enabled_ && interval_ > 0)
    timer_->start(interval_);
  else
    timer_->stop();
}

void Timer::SetInterval(int ms) {
  if (ms < 0 || ms > 65535) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Interval no válido: %1").arg(ms));
  interval_ = ms;
  Reprograma();
}

void Timer::SetEnabled(bool e) {
  enabled_ = e;
  Reprograma();
}

void Timer::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "Interval"))
    SetInterval(Num(v));
  else
    Control::AsignaPropiedad(n, v);
}

void Timer::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  interval_ = static_cast<const Timer&>(o).interval_;
  enabled_ = o.Enabled();
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

ScrollBar::ScrollBar(bool horizontal) : horizontal_(horizontal) {}

void ScrollBar::CreaWidget(QWidget* padre) {
  auto* s = new QScrollBar(horizontal_ ? Qt::Horizontal : Qt::Vertical, padre);
  s->setRange(min_, max_);
  QObject::connect(s, &QScrollBar::valueChanged, this, [this](int v) {
    if (poniendo_ || v == value_) return;
    value_ = v;
    Change();
  });
  QObject::connect(s, &QScrollBar::sliderMoved, this, [this] { Scroll(); });
  EstableceWidget(s);
}

void ScrollBar::SetMin(int v) {
  min_ = v;
  if (auto* s = qobject_cast<QScrollBar*>(widget_.data())) {
    poniendo_ = true;
    s->setMinimum(v);
    poniendo_ = false;
  }
}
void ScrollBar::SetMax(int v) {
  max_ = v;
  if (auto* s = qobject_cast<QScrollBar*>(widget_.data())) {
    poniendo_ = true;
    s->setMaximum(v);
    poniendo_ = false;
  }
}
void ScrollBar::SetSmallChange(int v) {
  small_ = v;
  if (auto* s = qobject_cast<QScrollBar*>(widget_.data())) s->setSingleStep(v);
}
void ScrollBar::SetLargeChange(int v) {
  large_ = v;
  if (auto* s = qobject_cast<QScrollBar*>(widget_.data())) s->setPageStep(v);
}

void ScrollBar::SetValue(int v) {
  const int lo = std::min(min_, max_), hi = std::max(min_, max_);
  if (v < lo || v > hi)
    ErrorFormularios(ErrValorPropiedad, QStringLiteral("Valor no válido para %1: %2").arg(nombre_).arg(v));
  if (v == value_) return;
  value_ = v;
  if (auto* s = qobject_cast<QScrollBar*>(widget_.data())) {
    poniendo_ = true;
    s->setValue(v);
    poniendo_ = false;
  }
  Change();
}

void ScrollBar::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "Min"))
    SetMin(Num(v));
  else if (Es(n, "Max"))
    SetMax(Num(v));
  else if (Es(n, "Value"))
    SetValue(Num(v));
  else if (Es(n, "SmallChange"))
    SetSmallChange(Num(v));
  else if (Es(n, "LargeChange"))
    SetLargeChange(Num(v));
  else
    Control::AsignaPropiedad(n, v);
}

void ScrollBar::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  const auto& s = static_cast<const ScrollBar&>(o);
  min_ = s.min_;
  max_ = s.max_;
  small_ = s.small_;
  large_ = s.large_;
}

// ---------------------------------------------------------------------------------------------
// SSTab

namespace {
class TabWidget : public QWidget {
public:
  TabWidget(SSTab* t, QWidget* padre) : QWidget(padre), t_(t) {}
  int altoBarra = 20;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(QRect(0, altoBarra - 1, width() - 1, height() - altoBarra));
  }
  SSTab* t_;
};

// The tabs take the strip's designed height: the style's own tab is taller than a designed strip, and
// drawn into the shorter strip it would lose the lower half of its caption.
class BarraFichas : public QTabBar {
public:
  using QTabBar::QTabBar;
  int alto = 0;

protected:
  QSize tabSizeHint(int i) const override {
    QSize s = QTabBar::tabSizeHint(i);
    if (alto > 0) s.setHeight(alto);
    return s;
  }
  QSize minimumTabSizeHint(int i) const override {
    QSize s = QTabBar::minimumTabSizeHint(i);
    if (alto > 0) s.setHeight(alto);
    return s;
  }
};
}  // namespace

SSTab::SSTab() { SetTabs(3); }

void SSTab::CreaWidget(QWidget* padre) {
  auto* w = new TabWidget(this, padre);
  w->setAutoFillBackground(true);
  barra_ = new BarraFichas(w);
  barra_->setDrawBase(false);
  barra_->setExpanding(false);
  barra_->setFocusPolicy(Qt::NoFocus);
  QObject::connect(barra_, &QTabBar::currentChanged, this, [this](int i) {
    if (poniendo_ || i < 0) return;
    SetTab(i);
  });
  EstableceWidget(w);
  AgregaSubwidget(barra_);
  Reconstruye();
}

void SSTab::Reconstruye() {
  if (!barra_) return;
  poniendo_ = true;
  while (barra_->count() > Tabs()) barra_->removeTab(barra_->count() - 1);
  while (barra_->count() < Tabs()) barra_->addTab(QString());
  for (int i = 0; i < Tabs(); ++i) {
    barra_->setTabText(i, captions_[size_t(i)]);
    barra_->setTabEnabled(i, habilitadas_[size_t(i)]);
    barra_->setTabVisible(i, visibles_[size_t(i)]);
  }
  while (int(paginas_.size()) < Tabs()) {
    auto* p = new QWidget(widget_);
    p->setAttribute(Qt::WA_NoSystemBackground);
    paginas_.push_back(p);
  }
  while (int(paginas_.size()) > Tabs()) {
    delete paginas_.back().data();
    paginas_.pop_back();
  }
  barra_->setCurrentIndex(tab_);
  poniendo_ = false;
  AplicaGeometria();
  MuestraPagina();
}

void SSTab::MuestraPagina() {
  for (int i = 0; i < int(paginas_.size()); ++i)
    if (paginas_[size_t(i)]) paginas_[size_t(i)]->setVisible(i == tab_);
  if (barra_) barra_->raise();
}

void SSTab::AplicaGeometria() {
  Control::AplicaGeometria();
  if (!widget_) return;
  const int alto = std::max(1, TwipsAPixeles(tabHeight_));
  static_cast<TabWidget*>(widget_.data())->altoBarra = alto;
  if (barra_ && static_cast<BarraFichas*>(barra_)->alto != alto) {
    static_cast<BarraFichas*>(barra_)->alto = alto;
    // Changing a tab's text makes the bar lay its tabs out again with the new height.
    for (int i = 0; i < barra_->count(); ++i) barra_->setTabText(i, barra_->tabText(i));
  }
  if (barra_) barra_->setGeometry(2, 0, widget_->width() - 4, alto);
  for (auto& p : paginas_)
    if (p) p->setGeometry(0, 0, widget_->width(), widget_->height());
  if (barra_) barra_->raise();
}

void SSTab::AplicaEstilo() {
  Control::AplicaEstilo();
  if (barra_) barra_->setFont(fuente_.Qt());
}

QWidget* SSTab::Superficie(int ficha) {
  if (ficha < 0) ficha = 0;
  if (ficha >= int(paginas_.size()))
    ErrorFormularios(ErrValorPropiedad, QStringLiteral("%1 no tiene la ficha %2").arg(nombre_).arg(ficha));
  return paginas_[size_t(ficha)];
}

QPoint SSTab::Desplazamiento(int) const { return {}; }

void SSTab::SetTab(int t) {
  if (t < 0 || t >= Tabs()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Valor de ficha no válido: %1").arg(t));
  if (t == tab_) return;
  const int previa = tab_;
  tab_ = t;
  if (barra_) {
    poniendo_ = true;
    barra_->setCurrentIndex(t);
    poniendo_ = false;
  }
  // The focus cannot stay on a control of a page that is no longer shown.
  MuestraPagina();
  if (form_ && form_->ActiveControl() && !form_->ActiveControl()->EstaVisibleEnPantalla())
    form_->OlvidaActivo(form_->ActiveControl());
  Click(previa);
}

void SSTab::SetTabs(int n) {
  if (n < 1) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Tabs no válido"));
  captions_.resize(size_t(n));
  habilitadas_.resize(size_t(n), true);
  visibles_.resize(size_t(n), true);
  for (int i = 0; i < n; ++i)
    if (captions_[size_t(i)].isEmpty()) captions_[size_t(i)] = QStringLiteral("Tab %1").arg(i);
  if (tab_ >= n) tab_ = n - 1;
  Reconstruye();
}

QString SSTab::TabCaption(int i) const {
  if (i < 0 || i >= Tabs()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Ficha no válida: %1").arg(i));
  return captions_[size_t(i)];
}
void SSTab::SetTabCaption(int i, const QString& c) {
  if (i < 0 || i >= Tabs()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Ficha no válida: %1").arg(i));
  captions_[size_t(i)] = c;
  if (barra_) barra_->setTabText(i, c);
}
bool SSTab::TabEnabled(int i) const { return i >= 0 && i < Tabs() && habilitadas_[size_t(i)]; }
void SSTab::SetTabEnabled(int i, bool e) {
  if (i < 0 || i >= Tabs()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Ficha no válida: %1").arg(i));
  habilitadas_[size_t(i)] = e;
  if (barra_) barra_->setTabEnabled(i, e);
}
bool SSTab::TabVisible(int i) const { return i >= 0 && i < Tabs() && visibles_[size_t(i)]; }
void SSTab::SetTabVisible(int i, bool v) {
  if (i < 0 || i >= Tabs()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Ficha no válida: %1").arg(i));
  visibles_[size_t(i)] = v;
  if (barra_) barra_->setTabVisible(i, v);
}
void SSTab::SetTabHeight(double h) {
  tabHeight_ = h;
  AplicaGeometria();
}

void SSTab::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "Tabs"))
    SetTabs(Num(v));
  else if (Es(n, "Tab")) {
    poniendo_ = true;
    tab_ = Num(v);
    Reconstruye();
  } else if (Es(n, "TabHeight"))
    SetTabHeight(ValorNumerico(v));
  else if (n.startsWith(QLatin1String("TabCaption"), Qt::CaseInsensitive)) {
    // "TabCaption(1)" or "TabCaption1"
    QString i = n.mid(10);
    i.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    SetTabCaption(i.toInt(), v);
  } else if (Es(n, "Captions")) {
    const QStringList l = v.split(QLatin1Char('|'));
    SetTabs(int(l.size()));
    for (int i = 0; i < l.size(); ++i) SetTabCaption(i, l[i]);
  } else
    Control::AsignaPropiedad(n, v);
}

void SSTab::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  const auto& t = static_cast<const SSTab&>(o);
  captions_ = t.captions_;
  habilitadas_ = t.habilitadas_;
  visibles_ = t.visibles_;
  tabHeight_ = t.tabHeight_;
}

// ---------------------------------------------------------------------------------------------
// StatusBar

StatusBar::StatusBar() { AddPanel(); }

void StatusBar::CreaWidget(QWidget* padre) { EstableceWidget(new Lienzo<StatusBar>(this, padre)); }

void StatusBar::Pinta(QPainter& p) {
  const QRect r = widget_->rect();
  p.fillRect(r, ColorQt(vbButtonFace));
  p.setFont(fuente_.Qt());
  p.setPen(ColorQt(vbButtonText));
  if (style_ == 1) {
    p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, simpleText_);
    return;
  }
  int x = 0;
  for (size_t i = 0; i < panels_.size(); ++i) {
    const Panel& pa = panels_[i];
    if (!pa.Visible) continue;
    int w = TwipsAPixeles(pa.Width);
    // The last panel with AutoSize 1 (spring) fills what is left.
    if (pa.AutoSize == 1) {
      int resto = 0;
      for (size_t k = i + 1; k < panels_.size(); ++k)
        if (panels_[k].Visible) resto += TwipsAPixeles(panels_[k].Width);
      w = std::max(w, r.width() - x - resto);
    }
    QRect celda(x + 1, 2, w - 2, r.height() - 4);
    p.setPen(ColorQt(vbButtonShadow));
    if (pa.Bevel) p.drawRect(celda.adjusted(0, 0, -1, -1));
    p.setPen(ColorQt(vbButtonText));
    p.drawText(celda.adjusted(3, 0, -3, 0), Alineacion(pa.Alignment), pa.Text);
    x += w;
  }
}

void StatusBar::Refresca() {
  if (widget_) widget_->update();
}

Panel& StatusBar::Panels(int i) {
  if (i < 1 || i > int(panels_.size()))
    ErrorFormularios(35600, QStringLiteral("Índice fuera de los límites (panel %1)").arg(i));
  return panels_[size_t(i - 1)];
}

Panel& StatusBar::Panels(const QString& k) {
  for (auto& p : panels_)
    if (!p.Key.isEmpty() && MismoNombre(p.Key, k)) return p;
  ErrorFormularios(35601, QStringLiteral("No se encontró el elemento (panel %1)").arg(k));
}

Panel& StatusBar::AddPanel(int indice, const QString& clave, const QString& texto) {
  if (!clave.isEmpty())
    for (auto& p : panels_)
      if (MismoNombre(p.Key, clave))
        ErrorFormularios(ErrClaveRepetida, QStringLiteral("La clave %1 ya existe").arg(clave));
  Panel nuevo;
  nuevo.Key = clave;
  nuevo.Text = texto;
  size_t pos = indice < 1 || indice > int(panels_.size()) ? panels_.size() : size_t(indice - 1);
  panels_.insert(panels_.begin() + long(pos), nuevo);
  for (size_t i = 0; i < panels_.size(); ++i) panels_[i].Index = int(i + 1);
  Refresca();
  return panels_[pos];
}

void StatusBar::ClearPanels() {
  panels_.clear();
  Refresca();
}

void StatusBar::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "SimpleText"))
    SetSimpleText(v);
  else if (Es(n, "Style"))
    SetStyle(Num(v));
  else if (Es(n, "Align"))
    SetAlign(Num(v));
  else if (Es(n, "Panels")) {
    // "KEY:width|KEY2:width" – the design form of the panel list.
    ClearPanels();
    for (const QString& p : v.split(QLatin1Char('|'))) {
      const QStringList partes = p.split(QLatin1Char(':'));
      Panel& nuevo = AddPanel(-1, partes.value(0));
      if (partes.size() > 1) nuevo.Width = partes[1].toDouble();
      if (partes.size() > 2) nuevo.AutoSize = partes[2].toInt();
    }
  } else
    Control::AsignaPropiedad(n, v);
}

void StatusBar::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  const auto& s = static_cast<const StatusBar&>(o);
  panels_ = s.panels_;
  style_ = s.style_;
  align_ = s.align_;
}

// ---------------------------------------------------------------------------------------------
// ProgressBar

ProgressBar::ProgressBar() = default;

void ProgressBar::CreaWidget(QWidget* padre) {
  auto* p = new QProgressBar(padre);
  p->setTextVisible(false);
  EstableceWidget(p);
  Muestra();
}

void ProgressBar::Muestra() {
  if (auto* p = qobject_cast<QProgressBar*>(widget_.data())) {
    p->setRange(min_, max_);
    p->setValue(value_);
  }
}

void ProgressBar::SetMin(int v) {
  if (v >= max_) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Min no válido"));
  min_ = v;
  if (value_ < min_) value_ = min_;
  Muestra();
}
void ProgressBar::SetMax(int v) {
  if (v <= min_) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Max no válido"));
  max_ = v;
  if (value_ > max_) value_ = max_;
  Muestra();
}
void ProgressBar::SetValue(int v) {
  if (v < min_ || v > max_)
    ErrorFormularios(ErrValorPropiedad, QStringLiteral("Valor de propiedad no válido (%1)").arg(v));
  value_ = v;
  Muestra();
}

void ProgressBar::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "Min"))
    SetMin(Num(v));
  else if (Es(n, "Max"))
    SetMax(Num(v));
  else if (Es(n, "Value"))
    SetValue(Num(v));
  else
    Control::AsignaPropiedad(n, v);
}

void ProgressBar::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  const auto& p = static_cast<const ProgressBar&>(o);
  min_ = p.min_;
  max_ = p.max_;
}

// ---------------------------------------------------------------------------------------------
// ImageList

ImageList::ImageList() = default;

ListImage& ImageList::Add(int indice, const QString& clave, const Picture& p) {
  if (!clave.isEmpty() && Existe(clave))
    ErrorFormularios(ErrClaveRepetida, QStringLiteral("La clave %1 ya existe").arg(clave));
  ListImage li;
  li.Key = clave;
  li.PictureValue = p;
  size_t pos = indice < 1 || indice > Count() ? imagenes_.size() : size_t(indice - 1);
  imagenes_.insert(imagenes_.begin() + long(pos), li);
  for (size_t i = 0; i < imagenes_.size(); ++i) imagenes_[i].Index = int(i + 1);
  return imagenes_[pos];
}

ListImage& ImageList::ListImages(int i) {
  if (i < 1 || i > Count()) ErrorFormularios(35600, QStringLiteral("Índice fuera de los límites (imagen %1)").arg(i));
  return imagenes_[size_t(i - 1)];
}

ListImage& ImageList::ListImages(const QString& k) {
  for (auto& i : imagenes_)
    if (MismoNombre(i.Key, k)) return i;
  ErrorFormularios(35601, QStringLiteral("No se encontró el elemento (imagen %1)").arg(k));
}

bool ImageList::Existe(const QString& k) const {
  for (auto& i : imagenes_)
    if (MismoNombre(i.Key, k)) return true;
  return false;
}

void ImageList::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "ImageWidth"))
    ImageWidth = ValorNumerico(v);
  else if (Es(n, "ImageHeight"))
    ImageHeight = ValorNumerico(v);
  else
    Control::AsignaPropiedad(n, v);
}

// ---------------------------------------------------------------------------------------------
// CommonDialog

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

// ---------------------------------------------------------------------------------------------
// RichTextBox

RichTextBox::RichTextBox() {
  backColor_ = vbWindowBackground;
  foreColor_ = vbWindowText;
}

namespace {
QTextEdit* Rico(QWidget* w) { return qobject_cast<QTextEdit*>(w); }
}  // namespace

void RichTextBox::CreaWidget(QWidget* padre) {
  auto* t = new QTextEdit(padre);
  t->setAcceptRichText(false);
  t->setTabChangesFocus(true);
  QObject::connect(t, &QTextEdit::textChanged, this, [this] {
    const QString s = Text();
    if (s == ultimo_) return;
    ultimo_ = s;
    Change();
  });
  EstableceWidget(t);
  AgregaSubwidget(t->viewport());
}

QString RichTextBox::Text() const {
  auto* t = Rico(widget_);
  return t ? t->toPlainText() : QString();
}
void RichTextBox::SetText(const QString& s) {
  if (auto* t = Rico(widget_); t && s != Text())
    t->setPlainText(QString(s).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}
QString RichTextBox::TextRTF() const {
  // A minimal RTF document around the plain text, enough to save and read back our own files.
  QString cuerpo = Text();
  cuerpo.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
      .replace(QLatin1Char('{'), QLatin1String("\\{"))
      .replace(QLatin1Char('}'), QLatin1String("\\}"));
  cuerpo.replace(QLatin1Char('\n'), QLatin1String("\\par\n"));
  return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 %1;}}\\f0 %2}").arg(fuente_.Name, cuerpo);
}
void RichTextBox::SetTextRTF(const QString& rtf) {
  if (!rtf.startsWith(QLatin1String("{\\rtf"))) {
    SetText(rtf);
    return;
  }
  // Drop groups and control words, keep the text.
  QString out;
  int nivel = 0;
  for (int i = 0; i < rtf.size(); ++i) {
    QChar c = rtf[i];
    if (c == QLatin1Char('\\') && i + 1 < rtf.size()) {
      QChar n = rtf[i + 1];
      if (n == QLatin1Char('\\') || n == QLatin1Char('{') || n == QLatin1Char('}')) {
        out += n;
        ++i;
        continue;
      }
      int j = i + 1;
      while (j < rtf.size() && rtf[j].isLetter()) ++j;
      const QString palabra = rtf.mid(i + 1, j - i - 1);
      while (j < rtf.size() && (rtf[j].isDigit() || rtf[j] == QLatin1Char('-'))) ++j;
      if (j < rtf.size() && rtf[j] == QLatin1Char(' ')) ++j;
      if (palabra == QLatin1String("par") || palabra == QLatin1String("line")) out += QLatin1Char('\n');
      i = j - 1;
    } else if (c == QLatin1Char('{')) {
      ++nivel;
      if (rtf.mid(i, 9) == QLatin1String("{\\fonttbl")) {
        int prof = 0;
        for (; i < rtf.size(); ++i) {
          if (rtf[i] == QLatin1Char('{'))
            ++prof;
          else if (rtf[i] == QLatin1Char('}') && --prof == 0)
            break;
        }
        --nivel;
      }
    } else if (c == QLatin1Char('}')) {
      --nivel;
    } else if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) {
      out += c;
    }
  }
  SetText(out);
}
int RichTextBox::SelStart() const {
  auto* t = Rico(widget_);
  return t ? t->textCursor().selectionStart() : 0;
}
void RichTextBox::SetSelStart(int s) {
  if (auto* t = Rico(widget_)) {
    auto c = t->textCursor();
    c.setPosition(std::min(s, int(Text().size())));
    t->setTextCursor(c);
  }
}
int RichTextBox::SelLength() const {
  auto* t = Rico(widget_);
  return t ? t->textCursor().selectionEnd() - t->textCursor().selectionStart() : 0;
}
void RichTextBox::SetSelLength(int l) {
  if (auto* t = Rico(widget_)) {
    auto c = t->textCursor();
    int s = c.selectionStart();
    c.setPosition(s);
    c.setPosition(std::min(s + l, int(Text().size())), QTextCursor::KeepAnchor);
    t->setTextCursor(c);
  }
}
QString RichTextBox::SelText() const {
  auto* t = Rico(widget_);
  return t ? t->textCursor().selectedText() : QString();
}
void RichTextBox::SetSelText(const QString& s) {
  if (auto* t = Rico(widget_)) t->insertPlainText(s);
}
void RichTextBox::SetSelColor(int c) {
  if (auto* t = Rico(widget_)) {
    QTextCharFormat f;
    f.setForeground(ColorQt(c));
    t->textCursor().mergeCharFormat(f);
  }
}
void RichTextBox::SetSelBold(bool b) {
  if (auto* t = Rico(widget_)) {
    QTextCharFormat f;
    f.setFontWeight(b ? QFont::Bold : QFont::Normal);
    t->textCursor().mergeCharFormat(f);
  }
}
void RichTextBox::SetLocked(bool l) {
  locked_ = l;
  if (auto* t = Rico(widget_)) t->setReadOnly(l);
}
void RichTextBox::LoadFile(const QString& archivo) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly)) ErrorFormularios(53, QStringLiteral("No se encontró el archivo: %1").arg(archivo));
  SetTextRTF(QString::fromUtf8(f.readAll()));
}
void RichTextBox::SaveFile(const QString& archivo) {
  QFile f(archivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    ErrorFormularios(75, QStringLiteral("Error de acceso a la ruta o al archivo: %1").arg(archivo));
  f.write(TextRTF().toUtf8());
}
void RichTextBox::AplicaEstilo() { Control::AplicaEstilo(); }
void RichTextBox::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "Text") || Es(n, "Caption"))
    SetText(v);
  else if (Es(n, "Locked"))
    SetLocked(ValorLogico(v));
  else if (Es(n, "MultiLine") || Es(n, "ScrollBars")) {
  } else
    Control::AsignaPropiedad(n, v);
}
void RichTextBox::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  locked_ = static_cast<const RichTextBox&>(o).locked_;
}

// ---------------------------------------------------------------------------------------------
// Menu

Menu::Menu() = default;

std::vector<Menu*> Menu::Entradas() const {
  std::vector<Menu*> r;
  if (!form_) return r;
  for (Control* c : form_->Controls())
    if (auto* m = dynamic_cast<Menu*>(c); m && m->contenedor_ == this) r.push_back(m);
  return r;
}

void Menu::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "Caption"))
    SetCaption(v);
  else if (Es(n, "Checked"))
    SetChecked(ValorLogico(v));
  else
    Control::AsignaPropiedad(n, v);
}

void Menu::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  const auto& m = static_cast<const Menu&>(o);
  caption_ = m.caption_;
  checked_ = m.checked_;
  visible_ = true;
}
