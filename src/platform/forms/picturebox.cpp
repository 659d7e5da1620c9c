/*
 * Paints a control from layers: back colour, picture_, then the persistent drawing in dibujo_,
 * with the border on top. The drawing methods first call AseguraDibujo to match dibujo_ to the
 * box's size, convert user units to pixels with FactorX and FactorY, draw into the image and ask
 * the widget to repaint. Pinta then copies the layers, so a repaint never has to replay drawing
 * calls. currentX_ and currentY_ are kept in user units and link Line with Print.
 */
#include "picturebox.h"

#include "form.h"
#include "controlinterno_p.h"

#include <QPainter>

PictureBox::PictureBox() {
  backColor_ = vbButtonFace;
  foreColor_ = vbButtonText;
}

void PictureBox::CreaWidget(QWidget* padre) { EstableceWidget(new Lienzo<PictureBox>(this, padre)); }

void PictureBox::AplicaGeometria() {
  // The base class runs first so that the widget has its new size when AseguraDibujo reads it.
  Control::AplicaGeometria();
  AseguraDibujo();
}

void PictureBox::AseguraDibujo() {
  // The drawing keeps the box's size; what was drawn stays at its place when the box grows.
  const QSize s = widget_ ? widget_->size() : QSize(TwipsAPixeles(width_), TwipsAPixeles(height_));
  // A zero or negative size leaves the image alone, so dibujo_ can still be null afterwards; that
  // is why the drawing methods test it again. Shrinking the box cuts off what falls outside, and
  // growing it later doesn't bring that back.
  if (dibujo_.size() != s && s.width() > 0 && s.height() > 0) {
    QImage nuevo(s, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and transparency is what lets the picture and back
    // colour show through.
    nuevo.fill(Qt::transparent);
    if (!dibujo_.isNull()) {
      QPainter p(&nuevo);
      p.drawImage(0, 0, dibujo_);
    }
    dibujo_ = nuevo;
  }
}

void PictureBox::AplicaEstilo() {
  Control::AplicaEstilo();
  if (widget_) widget_->update();
}

void PictureBox::Pinta(QPainter& p) {
  p.fillRect(widget_->rect(), ColorQt(backColor_));
  if (!picture_.Vacia()) p.drawImage(0, 0, picture_.Imagen);
  if (!dibujo_.isNull()) p.drawImage(0, 0, dibujo_);
  if (borderStyle_ == 1) {
    p.setPen(QColor(128, 128, 128));
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so both are
    // cut by 1: in a box 100 wide the right edge falls on pixel 99.
    p.drawRect(widget_->rect().adjusted(0, 0, -1, -1));
  }
}

void PictureBox::SetPicture(const Picture& pic) {
  picture_ = pic;
  if (widget_) widget_->update();
}

void PictureBox::SetBackColor(int c) {
  Control::SetBackColor(c);
  Cls();
}

// Also sends the current point back to the origin, so the next Print starts at the top left.
// picture_ is kept.
void PictureBox::Cls() {
  if (!dibujo_.isNull()) dibujo_.fill(Qt::transparent);
  currentX_ = currentY_ = 0;
  if (widget_) widget_->update();
}

// Pixels per user unit. With a scale width of 1000 on a widget 200 pixels wide the factor is 0.2,
// so x = 500 lands on pixel 100. Without a user scale, or before the widget exists, units are
// twips.
double PictureBox::FactorX() const {
  return escalaW_ > 0 && widget_ ? double(widget_->width()) / escalaW_ : 1.0 / TwipsPorPixel;
}
double PictureBox::FactorY() const {
  return escalaH_ > 0 && widget_ ? double(widget_->height()) / escalaH_ : 1.0 / TwipsPorPixel;
}
QPointF PictureBox::APixeles(double x, double y) const { return {x * FactorX(), y * FactorY()}; }

double PictureBox::ScaleWidth() const {
  if (escalaW_ > 0) return escalaW_;
  return widget_ ? PixelesATwips(widget_->width()) : width_;
}
double PictureBox::ScaleHeight() const {
  if (escalaH_ > 0) return escalaH_;
  return widget_ ? PixelesATwips(widget_->height()) : height_;
}

void PictureBox::Line(double x1, double y1, double x2, double y2, int color, bool caja, bool relleno) {
  AseguraDibujo();
  if (dibujo_.isNull()) return;
  QPainter p(&dibujo_);
  // Mode 10 combines the pen with what is already in dibujo_, not with the picture or back colour,
  // which are separate layers.
  if (drawMode_ == 10) p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  QPen pen(ColorQt(color));
  // Keeps the line at least one pixel wide when drawWidth_ is 0 or less.
  pen.setWidth(std::max(1, drawWidth_));
  p.setPen(pen);
  const QPointF a = APixeles(x1, y1), b = APixeles(x2, y2);
  if (caja) {
    // The corners may come in any order; normalized() turns a box given from bottom right to top
    // left into one with positive width and height.
    QRectF r(a, b);
    if (relleno)
      p.fillRect(r.normalized(), ColorQt(color));
    else
      p.drawRect(r.normalized());
  } else {
    p.drawLine(a, b);
  }
  // Stored in the caller's units, not in pixels, because Print converts the current point itself.
  currentX_ = x2;
  currentY_ = y2;
  if (widget_) widget_->update();
}

void PictureBox::Circle(double x, double y, double radio, int color) {
  AseguraDibujo();
  if (dibujo_.isNull()) return;
  QPainter p(&dibujo_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(ColorQt(color));
  // Style 0 fills the circle; with any other style, including the initial 1, just the outline is
  // drawn.
  if (fillStyle_ == 0) p.setBrush(ColorQt(fillColor_));
  const QPointF c = APixeles(x, y);
  // Both radii use the horizontal factor, so the shape stays round even when the two scales
  // differ. The current point doesn't move.
  p.drawEllipse(c, radio * FactorX(), radio * FactorX());
  if (widget_) widget_->update();
}

void PictureBox::PaintPicture(const Picture& pic, double x, double y, std::optional<double> w,
                              std::optional<double> h) {
  AseguraDibujo();
  if (dibujo_.isNull() || pic.Vacia()) return;
  QPainter p(&dibujo_);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QPointF a = APixeles(x, y);
  // A size that is given is in user units, while a missing one falls back to the image's own
  // pixels without scaling. Each dimension is decided separately.
  const double pw = w ? *w * FactorX() : pic.Imagen.width();
  const double ph = h ? *h * FactorY() : pic.Imagen.height();
  p.drawImage(QRectF(a.x(), a.y(), pw, ph), pic.Imagen);
  if (widget_) widget_->update();
}

void PictureBox::Print(const QString& texto) {
  AseguraDibujo();
  if (dibujo_.isNull()) return;
  QPainter p(&dibujo_);
  p.setFont(fuente_.Qt());
  p.setPen(ColorQt(foreColor_));
  const QPointF a = APixeles(currentX_, currentY_);
  QFontMetricsF fm(fuente_.Qt());
  // drawText places the baseline, so the ascent is added to make currentY_ the top of the text.
  p.drawText(QPointF(a.x(), a.y() + fm.ascent()), texto);
  // Moves down one line and leaves currentX_ as it was. With a factor of 0.5, a font 16 pixels
  // high advances 32 units.
  currentY_ += fm.height() / FactorY();
  if (widget_) widget_->update();
}

double PictureBox::ScaleX(double v, int desde, int hacia) const {
  // Conversion goes through twips: 8 is HIMETRIC, 3 is pixels, and any other unit passes unchanged
  // as twips.
  auto aTwips = [](double x, int u) { return u == 8 ? HimetricATwips(x) : u == 3 ? PixelesATwips(x) : x; };
  auto deTwips = [](double x, int u) { return u == 8 ? TwipsAHimetric(x) : u == 3 ? x / TwipsPorPixel : x; };
  return deTwips(aTwips(v, desde), hacia);
}
double PictureBox::ScaleY(double v, int desde, int hacia) const { return ScaleX(v, desde, hacia); }

double PictureBox::TextWidth(const QString& s) const {
  QFontMetricsF fm(fuente_.Qt());
  return fm.horizontalAdvance(s) / FactorX();
}
double PictureBox::TextHeight(const QString& s) const {
  QFontMetricsF fm(fuente_.Qt());
  // Counts line feeds, so "a\nb" measures two lines and an empty string still measures one.
  const int lineas = int(s.count(QLatin1Char('\n'))) + 1;
  return fm.height() * lineas / FactorY();
}

QImage PictureBox::Imagen() const {
  if (!widget_) return dibujo_;
  QImage img(widget_->size(), QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  // Uses the same painting as the screen, so picture, back colour and border are included. Without
  // a widget the bare drawing is returned.
  const_cast<PictureBox*>(this)->Pinta(p);
  return img;
}

const TablaPropiedades& PictureBox::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      Prop<&PictureBox::picture_, &PictureBox::SetPicture>("Picture"),
                                      Prop<&PictureBox::autoRedraw_, &PictureBox::SetAutoRedraw>("AutoRedraw"),
                                      Prop<&PictureBox::escalaW_, &PictureBox::SetScaleWidth>("ScaleWidth"),
                                      Prop<&PictureBox::escalaH_, &PictureBox::SetScaleHeight>("ScaleHeight"),
                                      PropSolo<&PictureBox::SetFillStyle>("FillStyle"),
                                      PropColorSolo<&PictureBox::SetFillColor>("FillColor"),
                                      PropSolo<&PictureBox::SetDrawMode>("DrawMode"),
                                      PropSolo<&PictureBox::SetDrawWidth>("DrawWidth"),
                                  }};
  return t;
}
