// Which field types of a query hold numbers, and which of those whole numbers.
#pragma once

#include "platform/db/recordset.h"

inline bool EsTipoNumerico(int t) {
  using namespace TipoCampo;
  return t == adSmallInt || t == adInteger || t == adSingle || t == adDouble || t == adCurrency || t == adTinyInt ||
         t == adBigInt || t == adNumeric || t == 14 /* decimal */ || t == 17 || t == 18 || t == 19 ||
         t == 21 /* unsigned integers */ || t == 139 /* varnumeric */;
}

inline bool EsTipoEntero(int t, int escala) {
  using namespace TipoCampo;
  return t == adSmallInt || t == adInteger || t == adTinyInt || t == adBigInt || t == 17 || t == 18 || t == 19 ||
         t == 21 || (t == adNumeric && escala == 0);
}
