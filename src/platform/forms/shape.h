/*
 * A purely visual control that never takes the focus and draws itself from its shape, fill and
 * border fields.
 */
#pragma once

#include "control.h"

class Shape : public Control {
public:
  Shape();
  QString TypeName() const override { return QStringLiteral("Shape"); }
  int ShapeKind() const {
    return shape_;
  }  // 0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded rectangle, 5 rounded square
  void SetShape(int s);
  int FillStyle() const { return fillStyle_; }  // 0 solid, 1 transparent
  void SetFillStyle(int f);
  int FillColor() const { return fillColor_; }
  void SetFillColor(int c);
  int BorderColor() const { return borderColor_; }
  void SetBorderColor(int c);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int w);
  bool PuedeTenerFoco() const override { return false; }
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;
  // Reads the widget's size, so it needs CreaWidget to have run.
  void Pinta(class QPainter& p);

private:
  // A new shape is therefore a rectangle with a border one pixel wide and no fill, as fillStyle_ 1
  // is transparent.
  int shape_ = 0, fillStyle_ = 1, fillColor_ = 0, borderColor_ = vbWindowText, borderWidth_ = 1;
};
