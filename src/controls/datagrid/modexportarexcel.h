// ModExportarExcel: the rows of a query copied into a new .xlsx workbook: an optional title row with the
// server date, an optional subtitle row, a coloured header with the field names, one row per record with
// typed cells (numbers as numbers, dates as dates), a grey fill on odd sheet rows and an optional row of
// sum formulas. The workbook is then shown (saved in the temporary folder and opened with the desktop's
// program) or saved under the given name. A cancelled or failed export leaves no file and leaves an
// existing file of that name as it was.
#pragma once

#include <QString>
#include <functional>

class PictureBox;

namespace ModExportarExcel {

// How one export runs (the grid control's own copy differs in names and in its progress display).
struct OpcionesExportacion {
  // Field names ("ID", "FhUltimoCosto", the totals list) compared without regard to letter case.
  bool NombresSinMayusculas = false;
  // Called once the query has rows, before the first yield (where a progress display is shown).
  std::function<void()> Inicio;
  // Called at the start and then while the rows are copied (the export yields to the event loop right
  // before): pos and total records. True cancels the export.
  std::function<bool(long fila, long pos, long total)> Progreso;
};

struct ResultadoExportacion {
  bool SinFilas = false;   // the query gave no row: nothing was started
  bool Cancelado = false;  // stopped by the operator: no file
  bool Guardado = false;   // the workbook file exists
  QString ArchivoLibro;    // where it was saved
  long Registros = 0;      // records written
  QString Error;           // why no file was written, when it failed
};

// The export itself. SentenciaSQL goes to the data layer by reference (it may rewrite it).
ResultadoExportacion Exporta(QString& SentenciaSQL, bool Mostrar, const QString& Titulo, const QString& Subtitulo,
                             const QString& Archivo, const QString& CamposTotal, const OpcionesExportacion& op);

// The export with its progress: the banner with its Cancel button, or the bar drawn on Progreso.
void ExportarExcelPorRS(QString& SentenciaSQL, bool Mostrar, const QString& Titulo, const QString& Subtitulo,
                        const QString& Archivo, PictureBox* Progreso, const QString& CamposTotal);

// Spreadsheet column letters of a column counted from 0: 0 "A", 25 "Z", 26 "AA", 701 "ZZ", 702 "AAA".
QString LetraColumnaExcel(int Indice);

// What opens a shown workbook (default: the desktop's program for the file). Tests install a recorder.
using AbridorLibro = std::function<bool(const QString& archivo)>;
AbridorLibro FijaAbridorLibro(AbridorLibro a);

}  // namespace ModExportarExcel
