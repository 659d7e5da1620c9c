/*
 * Declares a line defined by two end points, with the usual left, top, width and height derived
 * from them.
 */
#pragma once

#include "control.h"

// Windowless line: X1..Y2 in twips, container-relative.
class Line : public Control {
public:
  Line();
  QString TypeName() const override { return QStringLiteral("Line"); }
  double X1() const { return x1_; }
  double Y1() const { return y1_; }
  double X2() const { return x2_; }
  double Y2() const { return y2_; }
  void SetPuntos(double x1, double y1, double x2, double y2);
  int BorderColor() const { return borderColor_; }
  void SetBorderColor(int c);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int w);
  bool PuedeTenerFoco() const override { return false; }
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;
  void Pinta(class QPainter& p);

protected:
  // Replaces the base placement: the box comes from the end points, so values written to left_ or
  // top_ alone are overwritten here.
  void AplicaGeometria() override;

private:
  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  int borderColor_ = vbWindowText, borderWidth_ = 1;
};
