#include "usercontrol.h"

#include <QWidget>

PropertyBag::PropertyBag(const std::vector<PropiedadDiseno>& p) {
  for (const auto& x : p) valores_[QString::fromUtf8(x.Nombre).toUpper()] = QString::fromUtf8(x.Valor);
}

QString PropertyBag::ReadProperty(const QString& nombre, const QString& porDefecto) const {
  auto it = valores_.find(nombre.toUpper());
  return it == valores_.end() ? porDefecto : it->second;
}

bool PropertyBag::Existe(const QString& nombre) const { return valores_.count(nombre.toUpper()) > 0; }

void PropertyBag::WriteProperty(const QString& nombre, const QString& valor) { valores_[nombre.toUpper()] = valor; }

namespace {
class SuperficieUC : public QWidget {
public:
  SuperficieUC(UserControl* uc, QWidget* padre) : QWidget(padre), uc_(uc) { setMouseTracking(true); }

protected:
  void resizeEvent(QResizeEvent*) override { uc_->UserControl_Resize(); }
  UserControl* uc_;
};
}  // namespace

UserControl::UserControl() {
  backColor_ = vbButtonFace;
  foreColor_ = vbButtonText;
  borderStyle_ = 0;
}

UserControl::~UserControl() = default;

void UserControl::CreaWidget(QWidget* padre) {
  auto* w = new SuperficieUC(this, padre);
  w->setAutoFillBackground(true);
  EstableceWidget(w);
}

bool UserControl::PuedeTenerFoco() const {
  // The control takes the focus itself only when none of its constituents can.
  for (const auto& c : constituyentes_)
    if (c->PuedeTenerFoco()) return false;
  return true;
}

void UserControl::CreaConstituyentes(const DisenoFormulario& diseno) {
  for (const DisenoControl& d : diseno) {
    auto c = CreaControl(d.Tipo);
    c->Inicia(form_, d.Nombre, d.Indice);
    c->duenioUC_ = this;
    Objeto* cont = this;
    int ficha = -1;
    if (!d.Contenedor.isEmpty()) {
      QString t = d.Contenedor;
      int dos = t.lastIndexOf(QLatin1Char(':'));
      if (dos >= 0) {
        ficha = t.mid(dos + 1).toInt();
        t = t.left(dos);
      }
      int indice = -1;
      int par = t.indexOf(QLatin1Char('('));
      if (par > 0) {
        indice = t.mid(par + 1, t.size() - par - 2).toInt();
        t = t.left(par);
      }
      cont = Constituyente(t, indice);
      if (!cont) ErrorFormularios(ErrSinPropiedad, QStringLiteral("Contenedor no válido: %1").arg(d.Contenedor));
    }
    c->GeometriaDeDiseno(d);
    c->ColocaEn(cont, ficha);
    Control& ref = *c;
    constituyentes_.push_back(std::move(c));
    ref.ValoresDeDiseno(d);
  }
}

Control* UserControl::Constituyente(const QString& nombre, int indice) const {
  for (const auto& c : constituyentes_)
    if (c->indice_ == indice && MismoNombre(c->nombre_, nombre)) return c.get();
  return nullptr;
}

Control& UserControl::ConstituyentePorNombre(const QString& nombre, int indice) const {
  if (Control* c = Constituyente(nombre, indice)) return *c;
  ErrorFormularios(indice >= 0 ? ErrNoExisteElemento : ErrSinPropiedad,
                   QStringLiteral("%1 no tiene el control %2(%3)").arg(TypeName(), nombre).arg(indice));
}

std::vector<Control*> UserControl::Constituyentes() const {
  std::vector<Control*> r;
  for (const auto& c : constituyentes_) r.push_back(c.get());
  return r;
}

Control& UserControl::CargaConstituyente(const QString& nombre, int indice) {
  if (Constituyente(nombre, indice))
    ErrorFormularios(ErrYaCargado, QStringLiteral("El objeto %1(%2) ya está cargado").arg(nombre).arg(indice));
  Control* modelo = nullptr;
  for (const auto& c : constituyentes_)
    if (c->indice_ >= 0 && MismoNombre(c->nombre_, nombre) && (!modelo || c->indice_ < modelo->indice_))
      modelo = c.get();
  if (!modelo) ErrorFormularios(ErrNoEsArreglo, QStringLiteral("%1 no es una matriz de controles").arg(nombre));
  auto c = CreaControl(modelo->TypeName());
  c->Inicia(form_, modelo->nombre_, indice);
  c->duenioUC_ = this;
  c->CopiaDiseno(*modelo);
  c->ColocaEn(modelo->contenedor_, modelo->ficha_);
  Control& ref = *c;
  constituyentes_.push_back(std::move(c));
  return ref;
}

bool UserControl::Contiene(const Control* c) const {
  for (const auto& k : constituyentes_) {
    if (k.get() == c) return true;
    if (auto* uc = dynamic_cast<const UserControl*>(k.get()); uc && uc->Contiene(c)) return true;
  }
  return false;
}

void UserControl::AsignaPropiedad(const QString& nombre, const QString& valor) {
  // The extender's properties are set here; the control's own design values are left for ReadProperties,
  // which reads them from the bag.
  if (Propiedades().Busca(nombre)) Control::AsignaPropiedad(nombre, valor);
}

void UserControl::Arranca(const std::vector<PropiedadDiseno>& propiedades, bool primeraVez) {
  if (arrancado_) return;
  arrancado_ = true;
  UserControl_Initialize();
  if (primeraVez) {
    UserControl_InitProperties();
  } else {
    PropertyBag bag(propiedades);
    UserControl_ReadProperties(bag);
  }
  UserControl_Resize();
}

void UserControl::AplicaGeometria() { Control::AplicaGeometria(); }

void UserControl::AplicaEstilo() { Control::AplicaEstilo(); }
