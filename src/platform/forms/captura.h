// Pictures of forms as the operator sees them, for tests and for looking at a form without a screen.
#pragma once

#include <QImage>
#include <QString>

class Form;
class Control;

// Renders the form's client area (it is shown first when it is not visible) into an image.
QImage CapturaFormulario(Form& f);
QImage CapturaControl(Control& c);
// Writes the picture of the form to a PNG file; false when the file cannot be written.
bool GuardaCaptura(Form& f, const QString& archivoPng);
// Share of pixels that differ from the most common colour (0 = a blank image).
double ProporcionNoUniforme(const QImage& img);
