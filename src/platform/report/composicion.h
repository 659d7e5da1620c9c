// Lays a template out over the rows of its table: selection formula, sort fields, groups, linked
// tables, sub-reports, page headers and footers and page numbers.
#pragma once

#include "asignacion.h"
#include "documento.h"
#include "fuentedatos.h"
#include "plantilla.h"

namespace MotorReporte {

struct Trabajo {
  const Plantilla* plantilla = nullptr;
  FuenteDatos* fuente = nullptr;  // may be null: the template is laid out without rows
  QString formulaSeleccion;
  QStringList ordenCampos;  // "+{T.F}" ascending, "-{T.F}" descending, empty = none
  const Formulas* formulas = nullptr;
  QStringList subreportes;  // names switched on; "" = none
};

// Throws ErrorReporte: a bad selection formula or sort field (naming the template file and the
// position), a field the table lacks, a data error.
Documento Compone(const Trabajo& t);

// Number text as the builders write it ("1234.50", "1.234,50", "-12") to a double; false when not a number.
bool LeeNumero(const QString& texto, double* valor);
// es-AR presentation: thousands with ".", decimals with ",".
QString FormateaNumero(double valor, int decimales);

}  // namespace MotorReporte
