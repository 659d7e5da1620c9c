/*
 * Holds one JSON value as a type tag with a field for each kind, and checks the tag before giving
 * access. Dic and Lis guard the container methods: they raise error 424 for the wrong type, so the
 * shared pointers are followed only where a factory has set them. A missing key quietly reads as
 * the empty value, while a wrong position or an impossible conversion raises an error.
 */
#include "valorjson.h"

#include "platform/err/err.h"

namespace {
constexpr long ErrSeRequiereObjeto = 424;
constexpr long ErrSubindice = 9;
// Marked as not returning, which lets Cuenta and ATexto end with this call without a return value.
[[noreturn]] void NoEsObjeto() {
  Err::Raise(ErrSeRequiereObjeto, FuentePrograma, QStringLiteral("Se requiere un objeto"));
}
}  // namespace

ValorJson ValorJson::Nulo() {
  ValorJson v;
  v.tipo_ = Tipo::Nulo;
  return v;
}

ValorJson ValorJson::NuevoDiccionario() {
  ValorJson v;
  v.tipo_ = Tipo::Diccionario;
  v.dic_ = std::make_shared<Diccionario>();
  return v;
}

ValorJson ValorJson::NuevaLista() {
  ValorJson v;
  v.tipo_ = Tipo::Lista;
  v.lista_ = std::make_shared<QList<ValorJson>>();
  return v;
}

ValorJson::ValorJson(bool b) : tipo_(Tipo::Booleano), booleano_(b) {}
ValorJson::ValorJson(const QString& texto) : tipo_(Tipo::Texto), texto_(texto) {}
ValorJson::ValorJson(const DecimalJson& numero) : tipo_(Tipo::Numero), numero_(numero) {}

const ValorJson::Diccionario& ValorJson::Dic() const {
  if (tipo_ != Tipo::Diccionario) NoEsObjeto();
  return *dic_;
}

const QList<ValorJson>& ValorJson::Lis() const {
  if (tipo_ != Tipo::Lista) NoEsObjeto();
  return *lista_;
}

ValorJson ValorJson::operator[](const QString& clave) const {
  const Diccionario& d = Dic();
  auto i = d.indice.constFind(clave);
  return i == d.indice.constEnd() ? ValorJson() : d.miembros[*i].second;
}

bool ValorJson::Existe(const QString& clave) const { return Dic().indice.contains(clave); }

QStringList ValorJson::Claves() const {
  QStringList r;
  for (const auto& m : Dic().miembros) r << m.first;
  return r;
}

bool ValorJson::Agrega(const QString& clave, const ValorJson& valor) {
  // Called only for its type check, which must come before dic_ is used, as that pointer is null
  // for other types.
  Dic();
  if (dic_->indice.contains(clave)) return false;
  // The size before the append is the place the new member will take, 0 for the first, so these
  // two steps must keep their order. The list keeps the order of arrival and the hash finds the
  // place.
  dic_->indice.insert(clave, dic_->miembros.size());
  dic_->miembros.append({clave, valor});
  return true;
}

ValorJson ValorJson::Elemento(qsizetype posicion) const {
  const QList<ValorJson>& l = Lis();
  if (posicion < 1 || posicion > l.size()) Err::Raise(ErrSubindice);
  return l[posicion - 1];
}

void ValorJson::AgregaAlFinal(const ValorJson& valor) {
  Lis();
  lista_->append(valor);
}

qsizetype ValorJson::Cuenta() const {
  if (tipo_ == Tipo::Lista) return lista_->size();
  if (tipo_ == Tipo::Diccionario) return dic_->miembros.size();
  NoEsObjeto();
}

QString ValorJson::ATexto() const {
  switch (tipo_) {
    case Tipo::Vacio:
    case Tipo::Nulo:
      return QString();
    case Tipo::Booleano:
      return booleano_ ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case Tipo::Numero:
      return numero_.ATexto();
    case Tipo::Texto:
      return texto_;
    default:
      NoEsObjeto();
  }
}

DecimalJson ValorJson::ANumero() const {
  if (tipo_ == Tipo::Numero) return numero_;
  if (tipo_ == Tipo::Texto) {
    DecimalJson::Falla f;
    // Outer blanks are trimmed because DesdeTexto accepts none. Text that is no number falls
    // through to the mismatch error, while a number too large raises overflow.
    if (auto d = DecimalJson::DesdeTexto(texto_.trimmed(), &f)) return *d;
    if (f == DecimalJson::Falla::FueraDeRango) Err::Raise(ErrDesbordamiento);
  }
  Err::Raise(ErrTiposNoCoinciden);
}

bool ValorJson::ABooleano() const {
  if (tipo_ != Tipo::Booleano) Err::Raise(ErrTiposNoCoinciden);
  return booleano_;
}
