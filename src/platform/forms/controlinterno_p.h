// Helpers the common controls share (not part of the layer's interface).
#pragma once

#include "control.h"

#include <QPainter>
#include <QString>
#include <QWidget>

namespace forms_interno {
// A widget that paints through its control.
template <class C>
class Lienzo : public QWidget {
public:
  Lienzo(C* c, QWidget* padre) : QWidget(padre), c_(c) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    c_->Pinta(p);
  }
  C* c_;
};

inline Qt::Alignment Alineacion(int a) {
  switch (a) {
    case 1:
      return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}
}  // namespace forms_interno
using namespace forms_interno;
