// Lays a template out over the rows of its table: selection formula, sort fields, groups, linked
// tables, sub-reports, page headers and footers and page numbers.
#pragma once

#include "asignacion.h"
#include "documento.h"
#include "fuentedatos.h"
#include "plantilla.h"
#include "platform/variant/variant.h"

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

// An amount as templates print it: rounded half to even to `decimales` (0..6), thousands grouped, with the
// workstation's separators (as the program's money format writes it).
QString FormateaImporte(Currency valor, int decimales);
// Each word with its first letter capital and the rest small, blanks run together; "de" stays small
// ("un millón de pesos" is "Un Millón de Pesos").
QString TextoTitulo(const QString& texto);

}  // namespace MotorReporte
