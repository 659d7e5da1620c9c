#include "textbox.h"

#include "form.h"
#include "controlinterno_p.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>
#include <QTextCursor>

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

QString TextBox::TextoSinSeleccion() const {
  QString t = Text();
  const int desde = SelStart(), largo = SelLength();
  if (largo > 0 && desde >= 0 && desde < t.size()) t.remove(desde, largo);
  return t;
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
  if (multiLine_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
      MascaraShift(e->modifiers()) == vbCtrlMask) {
    if (auto* a = area(); a && !locked_) a->insertPlainText(QStringLiteral("\n"));
    return false;
  }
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

// A multi-line box leaves Enter to the form's Default button when there is one (then Ctrl+Enter breaks the
// line), and breaks the line itself otherwise.
bool TextBox::QuiereTecla(int) const { return false; }

void TextBox::AplicaEstilo() {
  Control::AplicaEstilo();
  if (auto* l = linea()) l->setFrame(borderStyle_ != 0);
  if (auto* a = area()) a->setFrameShape(borderStyle_ != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
}

const TablaPropiedades& TextBox::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      PropSolo<&TextBox::SetText>("Text|Caption"),
                                      Prop<&TextBox::maxLength_, &TextBox::SetMaxLength>("MaxLength"),
                                      Prop<&TextBox::locked_, &TextBox::SetLocked>("Locked"),
                                      Prop<&TextBox::multiLine_, &TextBox::SetMultiLine>("MultiLine"),
                                      Prop<&TextBox::scrollBars_, &TextBox::SetScrollBars>("ScrollBars"),
                                      Prop<&TextBox::passwordChar_, &TextBox::SetPasswordChar>("PasswordChar"),
                                      Prop<&TextBox::alignment_, &TextBox::SetAlignment>("Alignment"),
                                      PropSolo<&TextBox::SetSelStart>("SelStart"),
                                      // The new member starts with the model's text.
                                      {"", nullptr,
                                       [](Control& c, const Control& o) {
                                         static_cast<TextBox&>(c).ultimo_ = static_cast<const TextBox&>(o).Text();
                                       }},
                                  }};
  return t;
}
