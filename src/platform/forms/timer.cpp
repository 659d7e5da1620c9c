#include "timer.h"

#include "form.h"

#include <QTimer>

Timer::Timer() = default;
Timer::~Timer() = default;

void Timer::CreaWidget(QWidget*) {
  timer_ = new QTimer(this);
  QObject::connect(timer_, &QTimer::timeout, this, [this] { TimerEvent(); });
  Reprograma();
}

void Timer::Reprograma() {
  if (!timer_) return;
  if (enabled_ && interval_ > 0)
    timer_->start(interval_);
  else
    timer_->stop();
}

void Timer::SetInterval(int ms) {
  if (ms < 0 || ms > 65535) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Interval no válido: %1").arg(ms));
  interval_ = ms;
  Reprograma();
}

void Timer::SetEnabled(bool e) {
  enabled_ = e;
  Reprograma();
}

const TablaPropiedades& Timer::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      Prop<&Timer::interval_, &Timer::SetInterval>("Interval"),
                                  }};
  return t;
}
