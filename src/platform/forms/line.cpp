#include "line.h"

#include "controlinterno_p.h"

#include <QPainter>

Line::Line() = default;

void Line::CreaWidget(QWidget* padre) {
  auto* w = new Lienzo<Line>(this, padre);
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  EstableceWidget(w);
}

void Line::SetPuntos(double x1, double y1, double x2, double y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  AplicaGeometria();
}

void Line::AplicaGeometria() {
  left_ = std::min(x1_, x2_);
  top_ = std::min(y1_, y2_);
  width_ = std::abs(x2_ - x1_);
  height_ = std::abs(y2_ - y1_);
  if (!widget_) return;
  const int m = std::max(1, borderWidth_);
  QPoint d;
  if (auto* c = dynamic_cast<Contenedor*>(contenedor_)) d = c->Desplazamiento(ficha_);
  widget_->setGeometry(TwipsAPixeles(left_) - m + d.x(), TwipsAPixeles(top_) - m + d.y(),
                       TwipsAPixeles(width_) + 2 * m + 1, TwipsAPixeles(height_) + 2 * m + 1);
  widget_->update();
}

void Line::Pinta(QPainter& p) {
  const int m = std::max(1, borderWidth_);
  QPen pen(ColorQt(borderColor_));
  pen.setWidth(borderWidth_);
  p.setPen(pen);
  p.drawLine(QPointF(TwipsAPixeles(x1_ - left_) + m, TwipsAPixeles(y1_ - top_) + m),
             QPointF(TwipsAPixeles(x2_ - left_) + m, TwipsAPixeles(y2_ - top_) + m));
}

void Line::SetBorderColor(int c) {
  borderColor_ = c;
  if (widget_) widget_->update();
}
void Line::SetBorderWidth(int w) {
  borderWidth_ = std::max(1, w);
  AplicaGeometria();
}

void Line::AsignaPropiedad(const QString& n, const QString& v) {
  if (Es(n, "X1"))
    SetPuntos(ValorNumerico(v), y1_, x2_, y2_);
  else if (Es(n, "Y1"))
    SetPuntos(x1_, ValorNumerico(v), x2_, y2_);
  else if (Es(n, "X2"))
    SetPuntos(x1_, y1_, ValorNumerico(v), y2_);
  else if (Es(n, "Y2"))
    SetPuntos(x1_, y1_, x2_, ValorNumerico(v));
  else if (Es(n, "BorderColor"))
    SetBorderColor(ColorDesdeLiteral(v));
  else if (Es(n, "BorderWidth"))
    SetBorderWidth(Num(v));
  else
    Control::AsignaPropiedad(n, v);
}

void Line::CopiaDiseno(const Control& o) {
  Control::CopiaDiseno(o);
  const auto& l = static_cast<const Line&>(o);
  x1_ = l.x1_;
  y1_ = l.y1_;
  x2_ = l.x2_;
  y2_ = l.y2_;
  borderColor_ = l.borderColor_;
  borderWidth_ = l.borderWidth_;
}
