/*
 * Both entry points share one scan: the single-name form wraps its name in a list and takes the
 * first answer. Pieces are cut off the front of the text one by one, until every name has its
 * position or the text runs out, and the names left over get a common fallback.
 */
#include "posicionenlista.h"

#include "platform/db/dialecto.h"
#include "data/textosql.h"

int PosicionEnLista(const QString& Lista, const QString& Nombre, const QString& Separador) {
  return PosicionesEnLista(Lista, {Nombre}, Separador).first();
}

QList<int> PosicionesEnLista(const QString& Lista, const QList<QString>& Nombres, const QString& Separador) {
  QList<int> r(Nombres.size(), -1);
  QStringView resto = QStringView(Lista).trimmed();
  if (Separador.isEmpty()) {
    r.fill(resto.isEmpty() ? 0 : 1);
    return r;
  }
  // Names and pieces are compared without accents and without regard to case.
  QList<QString> nombres;
  nombres.reserve(Nombres.size());
  for (const QString& n : Nombres) nombres << Dialecto::SinAcentos(n);
  qsizetype quedan = nombres.size();
  int n = 0;
  int fin = 0;  // the position a name that matches no piece gets
  while (quedan > 0) {
    const qsizetype p = IndiceSinCaso(resto, Separador);
    if (p < 0) {
      // With "a,b,c", two cuts leave n = 2 and "c", so an unmatched name gets 3.
      fin = resto.isEmpty() ? n : n + 1;
      break;
    }
    ++n;
    const QString pieza = Dialecto::SinAcentos(resto.left(p).trimmed().toString());
    resto = resto.mid(p + Separador.size()).trimmed();
    for (qsizetype i = 0; i < nombres.size(); ++i)
      if (r[i] < 0 && pieza.compare(nombres[i], Qt::CaseInsensitive) == 0) {
        // Names repeated in the request all get the position.
        r[i] = n;
        --quedan;
      }
    if (resto.isEmpty()) {
      fin = n;
      break;
    }
  }
  for (int& x : r)
    if (x < 0) x = fin;
  return r;
}
