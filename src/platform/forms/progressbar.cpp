/*
 * Keeps a range and a value and mirrors them in a Qt progress bar. The setters check the new
 * number against the stored limits, adjust the value if needed and call Muestra, which does
 * nothing until the widget exists.
 */
#include "progressbar.h"

#include "form.h"

#include <QProgressBar>

ProgressBar::ProgressBar() = default;

void ProgressBar::CreaWidget(QWidget* padre) {
  auto* p = new QProgressBar(padre);
  p->setTextVisible(false);
  EstableceWidget(p);
  // Shows whatever was set before the widget was created.
  Muestra();
}

void ProgressBar::Muestra() {
  if (auto* p = qobject_cast<QProgressBar*>(widget_.data())) {
    p->setRange(min_, max_);
    p->setValue(value_);
  }
}

void ProgressBar::SetMin(int v) {
  // Min must stay strictly below Max, so order matters: to go from 0..100 to 200..300, set Max
  // first, since Min = 200 fails against 100.
  if (v >= max_) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Min no válido"));
  min_ = v;
  // Narrowing the range pulls the value along: with value 10, Min = 20 makes it 20.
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

const TablaPropiedades& ProgressBar::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      Prop<&ProgressBar::min_, &ProgressBar::SetMin>("Min"),
                                      Prop<&ProgressBar::max_, &ProgressBar::SetMax>("Max"),
                                      PropSolo<&ProgressBar::SetValue>("Value"),
                                  }};
  return t;
}
