#include "menu.h"

#include "form.h"
#include "controlinterno_p.h"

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
