// Puts a notice window up beside the taskbar, or takes it away: it grows or shrinks a few twips at a time,
// yielding to the event loop between steps, and shows without taking the focus, above other windows.
#pragma once

#include "platform/forms/forms.h"

#include <QRect>
#include <QSize>
#include <optional>

// Where the taskbar lies: 0 none found, 1 bottom, 2 right, 3 left, 4 top; the offset in twips.
struct UbicacionBarra {
  int Lugar = 0;
  double Desplazamiento = 0;
};
// From the taskbar's rectangle in pixels (left, top, right and bottom edges, right and bottom exclusive).
UbicacionBarra UbicaJuntoBarra(const QRect& barra);
// The desktop panel of the primary screen, worked out from its whole and its available area; none when
// the two are the same.
std::optional<QRect> BarraDeTareas();

// Mode 0 shows, any other mode removes (and unloads) the window; opacity 0..255; step, width and height
// in twips (width and height are the window's outer size).
void MuestraNotificacion(Form& f, int modo, int opacidad, int paso, int ancho, int alto);
// The same against a given taskbar (none: std::nullopt) and screen size in pixels.
void MuestraNotificacionEn(Form& f, int modo, int opacidad, int paso, int ancho, int alto,
                           const std::optional<QRect>& barra, QSize pantalla);
