// Lookups by table name, the grid's view query, and opening a file with the desktop's program.
#pragma once

#include <QString>

// The description, key and extra columns a form needs for a master or setup table it knows by name.
struct ColumnasTabla {
  QString Tabla;  // the name, rewritten for voucher types ("VT_TA_Cpte")
  QString CampoDescripcion;
  QString CampoDevuelto;  // the key column
  QString CampoExtra;
};
// The column rules alone (no lookup); names compared without regard to case, derived keys keep the caller's case.
ColumnasTabla ColumnasPorTabla(const QString& Tabla, const QString& CampoDescripcion = QString(),
                               const QString& CampoDevuelto = QString(), const QString& CampoExtra = QString());

// Shows the lookup of a table by its name. On return CampoDevuelto holds the chosen key ("" when none was
// chosen) and CampoExtra the first extra value; CampoDescripcion the description column chosen for the table.
void ConsultaPorTabla(QString& Tabla, QString& CampoDescripcion, QString& CampoDevuelto, QString& CampoExtra,
                      bool PorSentencia = true, const QString& Where = QString());

// The SELECT of a table's general view for the data grid; `Vista` unchanged when there is no definitions file.
QString ArmaConsultaGrilla(QString& Vista, QString& CampoClave);

// Opens a file with the program the desktop associates with it, through the session's safe opener
// (executables, scripts and desktop entries are refused). Tells the operator why when it cannot.
// Returns true when the file was handed to its program.
bool AbrirArchivo(long Ventana, const QString& Ruta);
