// The tool strip: a row of buttons known by key, each with a tooltip, an optional caption and an
// optional drop-down menu of entries. A click raises ButtonClick with the button's key; choosing a menu
// entry raises ButtonMenuClick with the key and the entry's position (1-based).
#pragma once

#include "control.h"

#include <QStringList>
#include <vector>

struct BotonToolbar {
  QString Key, Caption, ToolTipText;
  // Entries of the button's drop-down menu, 1-based through ButtonMenu().
  QStringList ButtonMenus;
  bool Enabled = true, Visible = true;
};

class Toolbar : public Control {
public:
  Toolbar();
  QString TypeName() const override { return QStringLiteral("Toolbar"); }
  BotonToolbar& AgregaBoton(const QString& key, const QString& toolTip = QString(), const QString& caption = QString());
  int ButtonsCount() const { return int(botones_.size()); }
  // 1-based, or by key (case ignored); error 35600 when there is none.
  BotonToolbar& Buttons(int indice);
  BotonToolbar& Buttons(const QString& key);
  // The text of a menu entry (1-based); error 9 outside the menu.
  QString ButtonMenu(int boton, int entrada) const;
  void SetButtonMenu(int boton, int entrada, const QString& texto);
  // Redraws the strip after its buttons changed.
  void Actualiza();
  // What a click on the button does (the strip may be hidden: callers reach its commands this way too).
  void PulsaBoton(const QString& key);
  void EligeMenu(const QString& key, int entrada);

  Evento<QString> ButtonClick;
  Evento<QString, int> ButtonMenuClick;

  bool PuedeTenerFoco() const override { return false; }
  void CreaWidget(QWidget* padre) override;
  const TablaPropiedades& Propiedades() const override;

private:
  std::vector<BotonToolbar> botones_;
};
