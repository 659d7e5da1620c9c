#pragma once
// A printed page read as a customer reads it: checks of the composed document, independent of the output.

#include "platform/report/documento.h"

// No two texts share room; no single-line text runs out of its box (a cut label or amount), no multi-line text has
// more lines than its box holds (a cut second line), no text runs out of the box it starts in or off the sheet;
// and two single-line texts on the same line keep at least `separacion` millimetres between their inks, so that
// two amounts set in neighbouring columns never read as one number. Widths are measured with the font the page
// names, at 720 dpi.
// Each finding is a test failure naming the page and the texts.
void CompruebaDisposicion(const MotorReporte::Documento& doc, double separacion = 1.0);
