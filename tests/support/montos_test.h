// Amounts as the program shows them to a person under the locale the test runs in (LANG/LC_ALL): the
// suite runs under a decimal point and under a decimal comma, and a test states a displayed amount once.
#pragma once

#include <QLocale>
#include <QString>

namespace Prueba {

// The decimal separator of the workstation the test runs on ("," under es_AR, "." under C).
inline QChar DecimalDelPuesto() {
  const QString d = QLocale::system().decimalPoint();
  return d == QLatin1String(",") ? QLatin1Char(',') : QLatin1Char('.');
}
// Its grouping separator: the other of the two marks.
inline QChar MilesDelPuesto() { return DecimalDelPuesto() == u',' ? QLatin1Char('.') : QLatin1Char(','); }

// `comoEnC` written as a C desktop shows it ("1,234.50", "-0.5", "0.00") with the separators of the
// workstation in force ("1.234,50", "-0,5", "0,00" under es_AR). Other characters are kept.
inline QString Mostrado(const QString& comoEnC) {
  QString r = comoEnC;
  for (QChar& c : r) {
    if (c == u'.')
      c = DecimalDelPuesto();
    else if (c == u',')
      c = MilesDelPuesto();
  }
  return r;
}
inline QString Mostrado(const char* comoEnC) { return Mostrado(QString::fromUtf8(comoEnC)); }

}  // namespace Prueba
