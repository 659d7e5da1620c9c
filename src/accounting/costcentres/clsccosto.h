// ClsCCosto: the cost-centre split of a posted voucher's journal lines. The collections screen keeps one and,
// after a receipt's commit, asks which lines need a split and for the statements that record it.
#pragma once

#include <QString>

class ListaDeSentencias;

class ClsCCosto {
public:
  // True when an insert into MV_ASIENTOS of the list posts to an account that needs a split; the lines
  // found are kept for SCriptCCosto.
  bool HayCuentasCC(const ListaDeSentencias& Lista);
  // The MV_ASIENTOSCCOSTO statements of the kept lines, "CANCELADO" when the operator cancelled a dialog,
  // empty when no line has cost centres.
  QString SCriptCCosto(bool NumerarSecuencia, const QString& CCostoActual);
};
