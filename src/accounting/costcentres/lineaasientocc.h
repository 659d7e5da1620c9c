// LineaAsientoCC: one journal line whose account is split over cost centres, as the cost-centre class keeps it
// between finding the line and writing its split.
#pragma once

#include "platform/variant/variant.h"

#include <QString>

struct LineaAsientoCC {
  QString Cuenta;
  QString CCosto;  // four characters, blank-padded on the right (only for copied splits)
  float Porcentaje = 0;
  Currency Importe;
  QString Periodo;
  QString NumeroAsiento;
  QString DebeHaber;
  QString TipoReg;
  QString Moneda;
  QString Fecha;
  QString TC;
  QString Sucursal;
  QString Numero;
  QString Letra;
  QString Secuencia;
};
