/*
 * Paints a rectangle, an oval or a rounded rectangle, with optional fill and border, on a canvas
 * widget. The setters store a value and ask for a repaint if the widget exists, and Pinta works
 * everything out again from the stored fields.
 */
#include "shape.h"

#include "controlinterno_p.h"

#include <QPainter>

// With 0 here Pinta would draw no border.
Shape::Shape() { borderStyle_ = 1; }

void Shape::CreaWidget(QWidget* padre) {
  auto* w = new Lienzo<Shape>(this, padre);
  // Clicks pass through the shape to whatever lies under it.
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  EstableceWidget(w);
}

void Shape::Pinta(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(ColorQt(borderColor_));
  pen.setWidth(borderWidth_);
  if (borderStyle_ == 0) pen = Qt::NoPen;
  p.setPen(pen);
  p.setBrush(fillStyle_ == 0 ? QBrush(ColorQt(fillColor_)) : Qt::NoBrush);
  // The pen is centred on the outline, so the box shrinks by half the border to keep the line
  // inside. With a border of 4, a 100 by 60 widget gives a box of 95 by 55 that starts at 2,2.
  const double m = borderWidth_ / 2.0;
  QRectF r = QRectF(widget_->rect()).adjusted(m, m, -m - 1, -m - 1);
  if (shape_ == 1 || shape_ == 3 || shape_ == 5) {
    // Square, circle and rounded square use the shorter side, centred: the 95 by 55 box becomes 55
    // by 55 at 22,2.
    double l = std::min(r.width(), r.height());
    r = QRectF(r.center().x() - l / 2, r.center().y() - l / 2, l, l);
  }
  // A number outside 2 to 5 ends in the plain rectangle. Rounded corners take an eighth of each
  // side.
  if (shape_ == 2 || shape_ == 3)
    p.drawEllipse(r);
  else if (shape_ == 4 || shape_ == 5)
    p.drawRoundedRect(r, r.width() / 8, r.height() / 8);
  else
    p.drawRect(r);
}

void Shape::SetShape(int s) {
  shape_ = s;
  if (widget_) widget_->update();
}
void Shape::SetFillStyle(int f) {
  fillStyle_ = f;
  if (widget_) widget_->update();
}
void Shape::SetFillColor(int c) {
  fillColor_ = c;
  if (widget_) widget_->update();
}
void Shape::SetBorderColor(int c) {
  borderColor_ = c;
  if (widget_) widget_->update();
}
void Shape::SetBorderWidth(int w) {
  // Zero and negative widths become 1; a shape without a border comes from borderStyle_ 0 instead.
  borderWidth_ = std::max(1, w);
  if (widget_) widget_->update();
}

const TablaPropiedades& Shape::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      Prop<&Shape::shape_, &Shape::SetShape>("Shape"),
                                      Prop<&Shape::fillStyle_, &Shape::SetFillStyle>("FillStyle"),
                                      PropColor<&Shape::fillColor_, &Shape::SetFillColor>("FillColor"),
                                      PropColor<&Shape::borderColor_, &Shape::SetBorderColor>("BorderColor"),
                                      Prop<&Shape::borderWidth_, &Shape::SetBorderWidth>("BorderWidth"),
                                  }};
  return t;
}
