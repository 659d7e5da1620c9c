// Amounts typed or pasted into the collections screen's cells: the checks read each text once, so the amount
// a check accepts is the amount the sums, the grid and the posting read; a text that would change on its way
// (a second decimal mark, more decimals than amounts are kept with) is refused where it is typed.
#pragma once

#include <QString>

class TextBox;

// A decimal mark typed (or turned into one by the key filter) into a box that already holds the workstation's
// decimal separator outside its selection: the key is dropped (KeyAscii 0), the cashier is told why, and the
// answer is true. Any other key is left as it is.
bool RechazaSegundaMarcaDecimal(TextBox& Caja, int& KeyAscii);

// The refusal of an amount text that writes more decimals than amounts are kept with (DecimalesConfigurados);
// "" when it writes no more. `Escritos` is the count the reading gave (LeeImporteEstacion).
QString ExcesoDeDecimales(const QString& Texto, int Escritos);
