/*
 * Keeps one pressed option per group, where a group is the option buttons of a form that share
 * contenedor_ and ficha_. value_ is the truth and the Qt widget just mirrors it through Muestra.
 * Clicks on an unpressed option and arrow keys both go through SetValue, which releases the others
 * and then raises Click. The widget can be a radio button or a checkable push button, and SetStyle
 * swaps one for the other while the control lives.
 */
#include "optionbutton.h"

#include "form.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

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
  // Qt's own exclusivity groups buttons by parent widget; it is turned off so that SetValue alone
  // decides which ones are released.
  b->setAutoExclusive(false);
  b->setAutoFillBackground(true);
  QObject::connect(b, &QAbstractButton::clicked, this, [this] {
    // A click on a pressed option leaves it pressed.
    if (value_) {
      // Qt has already toggled the widget off by the time clicked arrives, so it is put back to
      // value_. Click is still raised.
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
    // setChecked emits toggled when the state changes; blocking signals keeps a redraw from
    // looking like user action.
    QSignalBlocker bl(b);
    b->setChecked(value_);
  }
}

void OptionButton::SetValue(bool v) {
  if (v == value_) {
    Muestra();
    return;
  }
  // The new state is stored and the others released before Click is raised, so its handler finds
  // the group already settled. Setting False raises no Click and may leave the group with none
  // pressed.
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
  // The old widget is kept until its replacement exists, because its parent is needed to create
  // the new one. Its event filter goes first, so events during its deletion no longer reach this
  // control.
  QWidget* viejo = widget_;
  viejo->removeEventFilter(this);
  widget_ = nullptr;
  CreaWidget(viejo->parentWidget());
  delete viejo;
  // The new widget starts blank, so caption, state, style, geometry and visibility are all applied
  // again.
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
    // The base handler sees the key first, and a false answer from it stops the move.
    if (!Control::TeclaPresionada(e) || !form_) return false;
    std::vector<OptionButton*> grupo;
    for (Control* c : form_->OrdenDeTabulacion())
      if (auto* o = dynamic_cast<OptionButton*>(c); o && o->contenedor_ == contenedor_ && o->ficha_ == ficha_)
        grupo.push_back(o);
    auto it = std::find(grupo.begin(), grupo.end(), this);
    if (it == grupo.end() || grupo.size() < 2) return false;
    long i = long(it - grupo.begin()) + ((k == vbKeyDown || k == vbKeyRight) ? 1 : -1);
    // Adding the size before the remainder makes both ends wrap. With three options, Up from index
    // 0 gives (-1 + 3) % 3 = 2, and Down from index 2 gives (3 + 3) % 3 = 0.
    i = (i + long(grupo.size())) % long(grupo.size());
    OptionButton* sig = grupo[size_t(i)];
    // The option is pressed only if the focus really moved, so focus and pressed state stay
    // together.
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

const TablaPropiedades& OptionButton::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      Prop<&OptionButton::caption_, &OptionButton::SetCaption>("Caption"),
                                      // The design value raises no Click and releases no other button.
                                      {"Value",
                                       [](Control& c, const QString& v) {
                                         auto& b = static_cast<OptionButton&>(c);
                                         // Writes value_ directly and not through SetValue, which
                                         // is where the releasing and the Click happen.
                                         LeeTexto(v, b.value_);
                                         b.Muestra();
                                       }},
                                      Prop<&OptionButton::style_, &OptionButton::SetStyle>("Style"),
                                  }};
  return t;
}
