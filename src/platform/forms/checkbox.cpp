/*
 * Keeps a three-state value in value_ and mirrors it in a QCheckBox. A user's click travels from
 * the widget to value_ and then raises Click; an assignment travels from value_ to the widget
 * through Muestra and then raises Click. Both paths stay silent when the value does not change.
 */
#include "checkbox.h"

#include "form.h"

#include <QCheckBox>

namespace {
// Showing the greyed state makes a QCheckBox tristate, and its own click cycle would then pass
// through grey; this override keeps grey reachable from the program only.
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
    // Blocked so that showing a value set by the program is not signalled as a change.
    QSignalBlocker b(c);
    c->setCheckState(value_ == 1 ? Qt::Checked : value_ == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
  }
}

void CheckBox::SetValue(int v) {
  if (v < 0 || v > 2)
    ErrorFormularios(ErrValorPropiedad, QStringLiteral("Valor no válido para %1: %2").arg(nombre_).arg(v));
  // value_ is stored before Click is raised, so a handler reads the new value, and one that
  // assigns that same value again returns here instead of recursing.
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

const TablaPropiedades& CheckBox::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      Prop<&CheckBox::caption_, &CheckBox::SetCaption>("Caption"),
                                      // The design value raises no Click.
                                      {"Value",
                                       [](Control& c, const QString& v) {
                                         auto& b = static_cast<CheckBox&>(c);
                                         LeeTexto(v, b.value_);
                                         b.Muestra();
                                       }},
                                  }};
  return t;
}
