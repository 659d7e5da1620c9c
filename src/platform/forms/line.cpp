/*
 * Draws a straight line on a small canvas widget that covers just the line and a margin. The two
 * end points are the source: AplicaGeometria derives position and size from them and places the
 * widget, and Pinta draws inside it. SetPuntos is the way in for the coordinates, also for the
 * four text properties, so the derived box is recomputed after each change.
 */
#include "line.h"

#include "controlinterno_p.h"

#include <QPainter>

Line::Line() = default;

void Line::CreaWidget(QWidget* padre) {
  auto* w = new Lienzo<Line>(this, padre);
  // The widget is a rectangle around the line, so without this it would take clicks meant for the
  // controls under it.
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
  // The box is ordered whichever way the line runs; the end points themselves keep the direction,
  // which Pinta needs.
  left_ = std::min(x1_, x2_);
  top_ = std::min(y1_, y2_);
  width_ = std::abs(x2_ - x1_);
  height_ = std::abs(y2_ - y1_);
  if (!widget_) return;
  const int m = std::max(1, borderWidth_);
  QPoint d;
  // The container can add an offset that depends on ficha_.
  if (auto* c = dynamic_cast<Contenedor*>(contenedor_)) d = c->Desplazamiento(ficha_);
  widget_->setGeometry(TwipsAPixeles(left_) - m + d.x(), TwipsAPixeles(top_) - m + d.y(),
                       TwipsAPixeles(width_) + 2 * m + 1, TwipsAPixeles(height_) + 2 * m + 1);
  widget_->update();
}

void Line::Pinta(QPainter& p) {
  // Must be the same margin as in AplicaGeometria, or the line would leave its widget; in that
  // example it runs from (3, 3) to (103, 3).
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

const TablaPropiedades& Line::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      {"X1",
                                       [](Control& c, const QString& v) {
                                         auto& l = static_cast<Line&>(c);
                                         l.SetPuntos(ValorNumerico(v), l.y1_, l.x2_, l.y2_);
                                       },
                                       CopiaDe<&Line::x1_>()},
                                      {"Y1",
                                       [](Control& c, const QString& v) {
                                         auto& l = static_cast<Line&>(c);
                                         l.SetPuntos(l.x1_, ValorNumerico(v), l.x2_, l.y2_);
                                       },
                                       CopiaDe<&Line::y1_>()},
                                      {"X2",
                                       [](Control& c, const QString& v) {
                                         auto& l = static_cast<Line&>(c);
                                         l.SetPuntos(l.x1_, l.y1_, ValorNumerico(v), l.y2_);
                                       },
                                       CopiaDe<&Line::x2_>()},
                                      {"Y2",
                                       [](Control& c, const QString& v) {
                                         auto& l = static_cast<Line&>(c);
                                         l.SetPuntos(l.x1_, l.y1_, l.x2_, ValorNumerico(v));
                                       },
                                       CopiaDe<&Line::y2_>()},
                                      PropColor<&Line::borderColor_, &Line::SetBorderColor>("BorderColor"),
                                      Prop<&Line::borderWidth_, &Line::SetBorderWidth>("BorderWidth"),
                                  }};
  return t;
}
