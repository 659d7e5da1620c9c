// The quick search over all pages as a condition on the query's result columns: a row passes when the searched
// text appears in the text the grid shows for one of its cells, as the search over the page shown reads it:
//   - a text column as it is (case not considered);
//   - a date as day/month/year, with " hours:minutes:seconds" when it has a time;
//   - a number as an amount with the grid's decimals, thousands and the desktop's separators ("1.234,50").
// A column whose shown text cannot hold the searched text (letters against a date or an amount) is left out, so
// a search for a name costs what a search over the text columns costs.
//
// The embedded database gets a condition of its own engine (GLOB, printf) that reads the stored text and
// numbers at the engine's speed; the server a condition of the server's functions (LIKE, CONVERT, ROUND). Both
// give the rows the grid would show the text in.
#pragma once

#include <QChar>
#include <QString>
#include <vector>

namespace BusquedaSQL {

enum class Clase { Texto, Fecha, FechaHora, Numero };

struct Columna {
  QString nombre;
  Clase clase = Clase::Texto;
};

// How the grid writes an amount: its decimals, whether it groups thousands, the desktop's separators.
struct FormatoNumero {
  int decimales = 2;
  bool miles = true;
  QChar decimal = QLatin1Char('.');
  QChar millar = QLatin1Char(',');
};

// The condition (in parentheses), or empty when no column can show the text or the text is empty.
QString Condicion(const std::vector<Columna>& columnas, const QString& texto, bool servidor,
                  const FormatoNumero& formato);

}  // namespace BusquedaSQL
