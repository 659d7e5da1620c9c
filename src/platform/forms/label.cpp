/*
 * Wraps a plain-text QLabel. The setters store their value first, so one set before the widget
 * exists is kept; AplicaEstilo then pushes alignment, wrapping, background and border to the
 * widget, and SetCaption pushes the text. With AutoSize on, SetCaption also measures the widget
 * and writes the new size back into the control's fields.
 */
#include "label.h"

#include "form.h"

#include <QLabel>

Label::Label() {
  backColor_ = vbButtonFace;
  foreColor_ = vbButtonText;
  borderStyle_ = 0;
}

// CreaWidget makes nothing but a QLabel, so the static cast holds; callers still test for null.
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
  // Pairs are parked in a private-use character before single ampersands go, or both halves would
  // be removed: "A&&B &C" ends as "A&B C".
  t.replace(QLatin1String("&&"), QString(QChar(0xE000)));
  t.remove(QLatin1Char('&'));
  t.replace(QChar(0xE000), QLatin1Char('&'));
  label()->setText(t);
  if (autoSize_) {
    label()->adjustSize();
    // With WordWrap the width stays as set and only the height follows the text.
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
  AplicaEstilo();
  // Only SetCaption measures, so it runs again, after the wrapping mode it depends on is in place.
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
  // A label of fixed size wraps its caption inside its box; WordWrap only decides how AutoSize grows it
  // (down, keeping its width, or across, on one line).
  label()->setWordWrap(wordWrap_ || !autoSize_);
  label()->setFrameStyle(borderStyle_ == 1 ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
}

const TablaPropiedades& Label::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      Prop<&Label::caption_, &Label::SetCaption>("Caption"),
                                      Prop<&Label::alignment_, &Label::SetAlignment>("Alignment"),
                                      Prop<&Label::backStyle_, &Label::SetBackStyle>("BackStyle"),
                                      Prop<&Label::autoSize_, &Label::SetAutoSize>("AutoSize"),
                                      Prop<&Label::wordWrap_, &Label::SetWordWrap>("WordWrap"),
                                  }};
  return t;
}
