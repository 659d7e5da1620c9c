/*
 * Declares a progress bar control that can't take the focus and whose value has to lie within its
 * range.
 */
#pragma once

#include "control.h"

class ProgressBar : public Control {
public:
  ProgressBar();
  QString TypeName() const override { return QStringLiteral("ProgressBar"); }
  int Min() const { return min_; }
  void SetMin(int v);
  int Max() const { return max_; }
  void SetMax(int v);
  int Value() const { return value_; }
  // Error 380 outside Min..Max, as the original.
  void SetValue(int v);
  bool PuedeTenerFoco() const override { return false; }
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;

private:
  void Muestra();
  // The setters keep min_ < max_ and value_ between them, both ends included.
  int min_ = 0, max_ = 100, value_ = 0;
};
