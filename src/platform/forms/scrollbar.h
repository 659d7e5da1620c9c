/*
 * A scroll bar control whose direction is fixed when it is built; HScrollBar and VScrollBar just
 * choose that direction, which also decides the type name reported.
 */
#pragma once

#include "control.h"

class ScrollBar : public Control {
public:
  explicit ScrollBar(bool horizontal = true);
  QString TypeName() const override {
    return horizontal_ ? QStringLiteral("HScrollBar") : QStringLiteral("VScrollBar");
  }
  int Min() const { return min_; }
  void SetMin(int v);
  int Max() const { return max_; }
  void SetMax(int v);
  int Value() const { return value_; }
  // Raises Change when the value changes.
  void SetValue(int v);
  int SmallChange() const { return small_; }
  void SetSmallChange(int v);
  int LargeChange() const { return large_; }
  void SetLargeChange(int v);
  Evento<> Scroll;
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;

private:
  bool horizontal_;
  // Held here so that they can be set and read before the widget exists.
  int min_ = 0, max_ = 32767, value_ = 0, small_ = 1, large_ = 1;
  // True while a setter is changing the widget, which makes the valueChanged handler return at
  // once.
  bool poniendo_ = false;
};
class HScrollBar : public ScrollBar {
public:
  HScrollBar() : ScrollBar(true) {}
};
class VScrollBar : public ScrollBar {
public:
  VScrollBar() : ScrollBar(false) {}
};
