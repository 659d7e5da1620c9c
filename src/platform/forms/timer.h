#pragma once

#include "control.h"

class QTimer;

class Timer : public Control {
public:
  Timer();
  ~Timer() override;
  QString TypeName() const override { return QStringLiteral("Timer"); }
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  void SetEnabled(bool e) override;
  bool PuedeTenerFoco() const override { return false; }
  // Raised every Interval milliseconds while Enabled and Interval > 0.
  Evento<> TimerEvent;
  // Raises the Timer event now (tests drive timers without waiting).
  void Dispara() { TimerEvent(); }
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;

private:
  void Reprograma();
  QTimer* timer_ = nullptr;
  int interval_ = 0;
};
