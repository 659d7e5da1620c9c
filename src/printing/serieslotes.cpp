/*
 * Splits "|"-separated lists and pairs two of them by position to pick out the batches with a
 * positive quantity. Both go through the same splitter, so their indexes stay aligned.
 */
#include "serieslotes.h"

#include "platform/kolmvek2/utilidades.h"

// The last element is the open slot: a piece fills it and a new empty one is appended. For "A|B",
// A is stored, pos becomes 1 (the length of the rest), then B is stored, giving A, B and "".
void Cuenta_Series_Y_Lotes(const QString& Texto, QStringList& Arreglo) {
  Arreglo = QStringList{QString()};
  QString resto = Texto.trimmed();
  if (resto.startsWith(QLatin1Char('|'))) resto.remove(0, 1);
  qsizetype pos = resto.indexOf(QLatin1Char('|'));
  if (pos < 0) {
    if (!resto.isEmpty()) {
      Arreglo.last() = resto.trimmed();
      Arreglo.append(QString());
    }
    return;
  }
  for (;;) {
    Arreglo.last() = resto.left(pos).trimmed();
    Arreglo.append(QString());
    resto = resto.mid(pos + 1);
    if (resto.trimmed().isEmpty()) return;
    pos = resto.indexOf(QLatin1Char('|'));
    // The last piece is taken whole in the next pass.
    if (pos < 0) pos = resto.size();
  }
}

// Lotes "A|B|C" with Cantidades "2|0|1" gives "A C ".
QString Cuenta_Series_Lotes(QString& Lotes, const QString& Cantidades) {
  Lotes.remove(QChar(0xFF));
  QStringList cantidades, lotes;
  Cuenta_Series_Y_Lotes(Cantidades, cantidades);
  Cuenta_Series_Y_Lotes(Lotes, lotes);
  if (Cantidades.trimmed().isEmpty() && !Lotes.trimmed().isEmpty()) {
    cantidades = QStringList();
    for (qsizetype i = 0; i < lotes.size() - 1; ++i) cantidades.append(QString());
  }
  QString r;
  for (qsizetype i = 0; i < lotes.size(); ++i) {
    if (i >= cantidades.size()) continue;
    if (KolmVek2::Utilidades::TextoAMoneda(cantidades[i]) > Currency()) r += lotes[i] + QLatin1Char(' ');
  }
  return r;
}
