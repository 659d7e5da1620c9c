#include "frame.h"

#include <QGroupBox>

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

const TablaPropiedades& Frame::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      Prop<&Frame::caption_, &Frame::SetCaption>("Caption"),
                                  }};
  return t;
}
