// Date values as day serials (days since 30/12/1899, the time as the fraction), read into a date and a
// time without a local-time conversion: that conversion asks the system for its time zone on every value,
// which a page or an export of many rows cannot afford.
#pragma once

#include <QDate>
#include <QTime>
#include <cmath>

inline QDate FechaDeSerial(double serial) {
  return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(serial)));
}

inline QTime HoraDeSerial(double serial) {
  const double fraccion = serial - std::floor(serial);
  const int ms = static_cast<int>(std::llround(fraccion * 86400000.0));
  return ms >= 86400000 ? QTime(23, 59, 59, 999) : QTime(0, 0).addMSecs(ms);
}
