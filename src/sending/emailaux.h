// Report export and the small HTML services of the send form: a report file converted to another format
// (silently, or asking the operator at a failure), the style sheet "Style_CtrlDIFF.css" for the HTML
// documents that go with a mail, and Windows colour numbers as HTML colours.
#pragma once

#include <QString>

class EMailAux {
public:
  // Converts the report file (a saved report or a template) into `destino` in the export format code
  // (31 = PDF). True when the file was written. A missing report file is told to the operator.
  // ExportaReporte passes over a failing export; ExportarArchivo asks Abort, Retry or Ignore.
  static bool ExportaReporte(const QString& reporte, const QString& destino, int formato);
  static bool ExportarArchivo(const QString& reporte, const QString& destino, int formato);

  // Writes "Style_CtrlDIFF.css" into the folder (Windows-1252, CR LF): the fixed classes and one row class
  // per classification of ta_clasificaciones with a colour. Returns the path written; throws Err when the
  // folder cannot be written or the table cannot be read (what was written stays, as a partial sheet
  // would be no worse than the old one).
  static QString GeneraEstiloHTML(const QString& carpeta);

  // "#RRGGBB" of a colour number (red in the low byte); only the low six hexadecimal digits count.
  // Err 13 for a text that is not a number.
  static QString ColorAHtml(const QString& color);
};
