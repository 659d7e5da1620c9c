#include "label.h"

#include "form.h"
#include "controlinterno_p.h"

#include <QLabel>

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
