/*
 * Finds a menu's entries by filtering the form's controls on their container, and extends the
 * property table of Control with caption, tick and initial visibility.
 */
#include "menu.h"

#include "form.h"

Menu::Menu() = default;

std::vector<Menu*> Menu::Entradas() const {
  std::vector<Menu*> r;
  // A menu without a form gives an empty list.
  if (!form_) return r;
  for (Control* c : form_->Controls())
    if (auto* m = dynamic_cast<Menu*>(c); m && m->contenedor_ == this) r.push_back(m);
  return r;
}

const TablaPropiedades& Menu::Propiedades() const {
  static const TablaPropiedades t{
      &Control::Propiedades(),
      {
          Prop<&Menu::caption_, &Menu::SetCaption>("Caption"),
          Prop<&Menu::checked_, &Menu::SetChecked>("Checked"),
          // A loaded menu entry starts visible, unlike other controls.
          {"", nullptr, [](Control& c, const Control&) { static_cast<Menu&>(c).visible_ = true; }},
      }};
  return t;
}
