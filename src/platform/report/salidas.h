// Outputs of a laid-out report: painting (PDF, printer, preview, images), HTML, RTF, spreadsheet,
// and the saved report that renders later without the database.
#pragma once

#include "documento.h"

#include <QImage>

class QPainter;
class QPrinter;

namespace MotorReporte {

// Format codes of the file destination.
enum : int {
  FormatoNinguno = 0,
  FormatoGuardado = 7,
  FormatoRtf = 15,
  FormatoHtml = 22,
  FormatoHoja = 25,
  FormatoPdf = 31
};

// Paints one page on a device whose logical resolution is `dpi` (fonts in points stay true).
void PintaPagina(QPainter& p, const PaginaDocumento& pagina, double dpi);
QImage ImagenDePagina(const Documento& d, int pagina, double dpi);
// The height in millimetres that a multi-line text needs in its box's width, as PintaPagina wraps it.
double AltoDeTexto(const ElementoPagina& e);

// Each writer throws ErrorReporte(ErrDestino) naming the file when it cannot be written; a failed
// write leaves no half-written file under the target name.
void EscribePdf(const Documento& d, const QString& archivo);
void EscribeHtml(const Documento& d, const QString& archivo);
void EscribeRtf(const Documento& d, const QString& archivo);
void EscribeHoja(const Documento& d, const QString& archivo);
void GuardaDocumento(const Documento& d, const QString& archivo);
// Reads a saved report; false when the file is not one (it may be a template).
bool AbreDocumento(const QString& archivo, Documento* d);
// Writes in the format of a code; 0 (none) writes PDF content.
void EscribeFormato(const Documento& d, const QString& archivo, int formato);

// Prints every page on an opened printer (its page size is set from the document); `copias` copies.
void ImprimeDocumento(const Documento& d, QPrinter& impresora, int copias = 1);

}  // namespace MotorReporte
