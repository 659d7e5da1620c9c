/*
 * Renders a form or a control through QWidget::grab, and measures how far a picture is from being
 * a single colour.
 */
#include "captura.h"

#include "control.h"
#include "form.h"

#include <QCoreApplication>
#include <QMap>
#include <QWidget>

QImage CapturaFormulario(Form& f) {
  if (!f.Visible()) f.Show();
  // Events queued by showing the form are handled before the picture is taken.
  DoEvents();
  QWidget* w = f.Ventana();
  if (!w) return {};
  return w->grab().toImage();
}

QImage CapturaControl(Control& c) {
  QWidget* w = c.Widget();
  if (!w) return {};
  DoEvents();
  return w->grab().toImage();
}

bool GuardaCaptura(Form& f, const QString& archivoPng) {
  const QImage img = CapturaFormulario(f);
  return !img.isNull() && img.save(archivoPng, "PNG");
}

double ProporcionNoUniforme(const QImage& img) {
  if (img.isNull() || img.width() == 0 || img.height() == 0) return 0;
  QMap<QRgb, qint64> cuenta;
  // RGB32 stores one 32-bit QRgb per pixel, which the cast of each row relies on.
  const QImage i = img.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < i.height(); ++y) {
    const QRgb* fila = reinterpret_cast<const QRgb*>(i.constScanLine(y));
    for (int x = 0; x < i.width(); ++x) ++cuenta[fila[x]];
  }
  qint64 mayor = 0;
  for (auto n : cuenta) mayor = std::max(mayor, n);
  const qint64 total = qint64(i.width()) * i.height();
  // A 10 x 10 image with 90 white pixels gives (100 - 90) / 100 = 0.1.
  return double(total - mayor) / double(total);
}
