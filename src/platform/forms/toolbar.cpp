#include "toolbar.h"

#include "form.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

Toolbar::Toolbar() {
  backColor_ = vbButtonFace;
  borderStyle_ = 0;
}

void Toolbar::CreaWidget(QWidget* padre) {
  auto* w = new QWidget(padre);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(1, 1, 1, 1);
  l->setSpacing(1);
  EstableceWidget(w);
  Actualiza();
}

BotonToolbar& Toolbar::AgregaBoton(const QString& key, const QString& toolTip, const QString& caption) {
  BotonToolbar b;
  b.Key = key;
  b.ToolTipText = toolTip;
  b.Caption = caption;
  botones_.push_back(b);
  Actualiza();
  return botones_.back();
}

BotonToolbar& Toolbar::Buttons(int indice) {
  if (indice < 1 || indice > ButtonsCount())
    ErrorFormularios(35600, QStringLiteral("Índice fuera de los límites: %1").arg(indice));
  return botones_[size_t(indice - 1)];
}

BotonToolbar& Toolbar::Buttons(const QString& key) {
  for (auto& b : botones_)
    if (MismoNombre(b.Key, key)) return b;
  ErrorFormularios(35601, QStringLiteral("No se encontró el botón %1").arg(key));
}

QString Toolbar::ButtonMenu(int boton, int entrada) const {
  const auto& b = const_cast<Toolbar*>(this)->Buttons(boton);
  if (entrada < 1 || entrada > b.ButtonMenus.size())
    ErrorFormularios(ErrSubindice, QStringLiteral("Subíndice fuera del intervalo: %1").arg(entrada));
  return b.ButtonMenus[entrada - 1];
}

void Toolbar::SetButtonMenu(int boton, int entrada, const QString& texto) {
  auto& b = Buttons(boton);
  if (entrada < 1 || entrada > b.ButtonMenus.size())
    ErrorFormularios(ErrSubindice, QStringLiteral("Subíndice fuera del intervalo: %1").arg(entrada));
  b.ButtonMenus[entrada - 1] = texto;
  Actualiza();
}

void Toolbar::PulsaBoton(const QString& key) {
  const BotonToolbar& b = Buttons(key);
  if (!b.Enabled || !enabled_) return;
  ButtonClick(b.Key);
}

void Toolbar::EligeMenu(const QString& key, int entrada) {
  const BotonToolbar& b = Buttons(key);
  if (entrada < 1 || entrada > b.ButtonMenus.size()) return;
  ButtonMenuClick(b.Key, entrada);
}

void Toolbar::Actualiza() {
  if (!widget_) return;
  auto* l = widget_->layout();
  while (QLayoutItem* it = l->takeAt(0)) {
    delete it->widget();
    delete it;
  }
  for (const BotonToolbar& b : botones_) {
    auto* t = new QToolButton(widget_);
    t->setText(b.Caption.isEmpty() ? b.Key : b.Caption);
    t->setToolTip(b.ToolTipText);
    t->setEnabled(b.Enabled);
    t->setVisible(b.Visible);
    t->setAutoRaise(true);
    const QString key = b.Key;
    if (!b.ButtonMenus.isEmpty()) {
      auto* m = new QMenu(t);
      for (int i = 0; i < b.ButtonMenus.size(); ++i)
        QObject::connect(m->addAction(b.ButtonMenus[i]), &QAction::triggered, this,
                         [this, key, i] { EligeMenu(key, i + 1); });
      t->setMenu(m);
      t->setPopupMode(QToolButton::MenuButtonPopup);
    }
    QObject::connect(t, &QToolButton::clicked, this, [this, key] { PulsaBoton(key); });
    l->addWidget(t);
  }
}

const TablaPropiedades& Toolbar::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      // The strip's look settings of the design table change nothing here.
                                      {"Style|Appearance|Wrappable", [](Control&, const QString&) {}},
                                  }};
  return t;
}

namespace {
[[maybe_unused]] const bool kRegistrado = [] {
  RegistraTipoControl(QStringLiteral("Toolbar"), [] { return std::make_unique<Toolbar>(); });
  return true;
}();
}  // namespace
