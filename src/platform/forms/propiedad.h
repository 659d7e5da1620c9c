// The design properties of a control class, declared once as a table: the classic name, how the design
// text sets it (the design table and AsignaPropiedad), and how a member loaded at run time takes it from
// its model (CopiaDiseno). Each class's table names its base class's table, so lookups and copies walk the
// chain from the class to Control.
//
//   const TablaPropiedades& Label::Propiedades() const {
//     static const TablaPropiedades t{&Control::Propiedades(), {
//         Prop<&Label::caption_, &Label::SetCaption>("Caption"),
//         PropSolo<&Label::SetSelStart>("SelStart"),          // set by name, not copied
//         PropColor<&Label::fillColor_, &Label::SetFillColor>("FillColor"),
//     }};
//     return t;
//   }
#pragma once

#include <QString>
#include <type_traits>
#include <vector>

class Control;

struct Propiedad {
  using Asignador = void (*)(Control&, const QString&);
  using Copiador = void (*)(Control&, const Control&);
  // The classic name; several spellings of one property are separated by "|" ("Text|Caption"). Empty: a
  // design value that is copied but never set by name.
  const char* Nombre;
  Asignador Asigna = nullptr;  // null: not settable by name
  Copiador Copia = nullptr;    // null: a loaded member does not take it from its model
  bool Nombra(const QString& nombre) const;
};

struct TablaPropiedades {
  const TablaPropiedades* Base;  // the base class's table; null for Control's own
  std::vector<Propiedad> Filas;
  // The row that answers to `nombre` (letter case ignored), in this class or a base; null when none.
  const Propiedad* Busca(const QString& nombre) const;
  // Copies every copied value of `origen` into `destino`, base class first.
  void Copia(Control& destino, const Control& origen) const;
};

// ---- conversions of the design text ------------------------------------------------------------------
// Errors are the layer's (380 for a value that does not read as the type). Other value types add an
// overload next to their type (a Picture reads its file).
void LeeTexto(const QString& v, QString& r);
void LeeTexto(const QString& v, int& r);
void LeeTexto(const QString& v, bool& r);
void LeeTexto(const QString& v, double& r);

namespace propiedad_detalle {
template <class M>
struct Campo;
template <class C, class T>
struct Campo<T C::*> {
  using Clase = C;
  using Tipo = T;
};
template <class S>
struct Setter;
template <class C, class A>
struct Setter<void (C::*)(A)> {
  using Clase = C;
  using Tipo = std::decay_t<A>;
};
int Color(const QString& v);
}  // namespace propiedad_detalle

// Set through the class's setter from the design text.
template <auto Pone>
Propiedad::Asignador AsignaPor() {
  return [](Control& c, const QString& v) {
    using S = propiedad_detalle::Setter<decltype(Pone)>;
    typename S::Tipo x{};
    LeeTexto(v, x);
    (static_cast<typename S::Clase&>(c).*Pone)(x);
  };
}
// Copied member to member, without side effects (the widget is built after the copy).
template <auto Miembro>
Propiedad::Copiador CopiaDe() {
  return [](Control& c, const Control& o) {
    using M = propiedad_detalle::Campo<decltype(Miembro)>;
    using C = typename M::Clase;
    static_cast<C&>(c).*Miembro = static_cast<const C&>(o).*Miembro;
  };
}

// A design property: set by its setter, copied member to member.
template <auto Miembro, auto Pone>
Propiedad Prop(const char* nombre) {
  return {nombre, AsignaPor<Pone>(), CopiaDe<Miembro>()};
}
// Set by name only; a loaded member does not take it from its model.
template <auto Pone>
Propiedad PropSolo(const char* nombre) {
  return {nombre, AsignaPor<Pone>(), nullptr};
}
// A colour, written as the program writes colour literals ("&H00FFC0C0&", "65535").
template <auto Miembro, auto Pone>
Propiedad PropColor(const char* nombre) {
  return {nombre,
          [](Control& c, const QString& v) {
            using S = propiedad_detalle::Setter<decltype(Pone)>;
            (static_cast<typename S::Clase&>(c).*Pone)(propiedad_detalle::Color(v));
          },
          CopiaDe<Miembro>()};
}
template <auto Pone>
Propiedad PropColorSolo(const char* nombre) {
  return {nombre, [](Control& c, const QString& v) {
            using S = propiedad_detalle::Setter<decltype(Pone)>;
            (static_cast<typename S::Clase&>(c).*Pone)(propiedad_detalle::Color(v));
          }};
}
// A public field set straight from the design text (the dialog's and image list's plain settings).
template <auto Miembro>
Propiedad PropCampo(const char* nombre) {
  return {nombre, [](Control& c, const QString& v) {
            using M = propiedad_detalle::Campo<decltype(Miembro)>;
            LeeTexto(v, static_cast<typename M::Clase&>(c).*Miembro);
          }};
}
// A design value a loaded member takes from its model but that has no name of its own.
template <auto Miembro>
Propiedad PropCopia() {
  return {"", nullptr, CopiaDe<Miembro>()};
}
