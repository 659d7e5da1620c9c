// The amount a data grid cell stands for: the value the cell keeps beside its text (what the query read, or
// the total the grid summed), else its text read as a person reads it (the workstation's separators).
#pragma once

#include "platform/forms/msflexgrid.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/variant/variant.h"

inline Currency MontoCelda(const MSFlexGrid& g, int r, int c) {
  const Variant v = g.ValorMatrix(r, c);
  if (v.IsNumber()) return v.ToCurrency();
  // A number the database layer gave as text is written with a point.
  if (v.IsString())
    if (const auto x = Currency::DesdeTextoConPunto(*v.SiTexto())) return *x;
  return KolmVek2::Utilidades::ValorMoneda(Variant(g.TextMatrix(r, c).trimmed()));
}

// Whether the cell stands for a number: a numeric value, a text the database gave with a point, or (a cell
// that keeps no value) a text that reads as one.
inline bool CeldaNumerica(const MSFlexGrid& g, int r, int c) {
  const Variant v = g.ValorMatrix(r, c);
  if (v.IsNumber()) return v.VarType() != vbBoolean;
  if (v.IsString()) return Currency::DesdeTextoConPunto(*v.SiTexto()).has_value();
  return false;
}
