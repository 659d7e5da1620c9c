#pragma once

#include "control.h"

// A menu item: a top-level menu of a form or an entry of another menu. "-" as caption is a separator.
class Menu : public Control {
public:
  Menu();
  QString TypeName() const override { return QStringLiteral("Menu"); }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& c) { caption_ = c; }
  bool Checked() const { return checked_; }
  void SetChecked(bool c) { checked_ = c; }
  void SetVisible(bool v) override { visible_ = v; }
  void SetEnabled(bool e) override { enabled_ = e; }
  // Entries whose container is this menu, in creation order.
  std::vector<Menu*> Entradas() const;
  bool PuedeTenerFoco() const override { return false; }
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget*) override {}

private:
  QString caption_;
  bool checked_ = false;
};
