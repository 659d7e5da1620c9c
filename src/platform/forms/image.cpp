/*
 * Shows a picture on a transparent canvas widget. Pinta draws from the stored picture and stretch
 * flag, so the setters store their value and ask for a repaint; SetPicture may also resize the
 * control.
 */
#include "image.h"

#include "controlinterno_p.h"

#include <QPainter>

Image::Image() { borderStyle_ = 0; }

void Image::CreaWidget(QWidget* padre) {
  auto* w = new Lienzo<Image>(this, padre);
  w->setAttribute(Qt::WA_TranslucentBackground);
  EstableceWidget(w);
}

void Image::Pinta(QPainter& p) {
  // An empty picture leaves the canvas untouched, so whatever lies behind the control shows
  // through.
  if (picture_.Vacia()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (stretch_)
    p.drawImage(widget_->rect(), picture_.Imagen);
  else
    p.drawImage(0, 0, picture_.Imagen);
}

void Image::SetPicture(const Picture& pic) {
  picture_ = pic;
  // Without Stretch the control takes the picture's size.
  if (!stretch_ && !pic.Vacia()) {
    // The picture measures pixels and the control's fields hold twips; an empty picture skips this
    // and leaves the old size.
    width_ = PixelesATwips(pic.Imagen.width());
    height_ = PixelesATwips(pic.Imagen.height());
    AplicaGeometria();
  }
  if (widget_) widget_->update();
}

void Image::SetStretch(bool s) {
  stretch_ = s;
  if (widget_) widget_->update();
}

const TablaPropiedades& Image::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      Prop<&Image::picture_, &Image::SetPicture>("Picture"),
                                      Prop<&Image::stretch_, &Image::SetStretch>("Stretch"),
                                  }};
  return t;
}
