/*
 * Runs a QScrollBar while keeping its own copy of the range, steps and value, so the getters do
 * not depend on the widget. A move by the user arrives through valueChanged and one by the program
 * through SetValue; both store value_ and raise Change. The setters raise poniendo_ around their
 * calls to the widget, so that the signal handler does not take them for a user's move.
 */
#include "scrollbar.h"

#include "form.h"

#include <QScrollBar>

ScrollBar::ScrollBar(bool horizontal) : horizontal_(horizontal) {}

void ScrollBar::CreaWidget(QWidget* padre) {
  auto* s = new QScrollBar(horizontal_ ? Qt::Horizontal : Qt::Vertical, padre);
  s->setRange(min_, max_);
  QObject::connect(s, &QScrollBar::valueChanged, this, [this](int v) {
    if (poniendo_ || v == value_) return;
    value_ = v;
    Change();
  });
  // sliderMoved comes only while the user drags the slider, so setting the value from code raises
  // no Scroll.
  QObject::connect(s, &QScrollBar::sliderMoved, this, [this] { Scroll(); });
  EstableceWidget(s);
}

void ScrollBar::SetMin(int v) {
  min_ = v;
  if (auto* s = qobject_cast<QScrollBar*>(widget_.data())) {
    // A new limit can push the widget's value and emit valueChanged; with the flag up, that raises
    // no Change.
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
  // The limits may be given in reverse: Min 100 and Max 0 accept values from 0 to 100.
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
  // The handler was silenced above, so this is the one Change for the new value. It comes last,
  // when value_ and the widget already agree.
  Change();
}

const TablaPropiedades& ScrollBar::Propiedades() const {
  // Value has no copier: a control loaded from a model takes the range and steps, not the
  // position.
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      Prop<&ScrollBar::min_, &ScrollBar::SetMin>("Min"),
                                      Prop<&ScrollBar::max_, &ScrollBar::SetMax>("Max"),
                                      PropSolo<&ScrollBar::SetValue>("Value"),
                                      Prop<&ScrollBar::small_, &ScrollBar::SetSmallChange>("SmallChange"),
                                      Prop<&ScrollBar::large_, &ScrollBar::SetLargeChange>("LargeChange"),
                                  }};
  return t;
}
