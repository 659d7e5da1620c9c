// Draws the toolbar's default icon set: one 64 x 64 PNG per item tag, with the "_over" (pointer over or
// active item) and "_dis" (disabled item) variants. White line drawings with one coloured accent read on
// every colour style of the bar, light or dark.
//
//   percibos_toolbar_iconos <folder>      (writes <TAG>.png, <TAG>_over.png, <TAG>_dis.png)
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// The three colours a drawing works with: the line, the accent and the fill. The drawings take
// nearly all their colour from here, so main gets the normal, "_over" and "_dis" looks out of one
// drawing function by passing another Tinta.
struct Tinta {
  QColor trazo, acento, relleno;
};

using Dibujo = std::function<void(QPainter&, const Tinta&)>;

// Round caps matter beyond looks: they turn drawPoint into a round dot as wide as the pen, which
// the drawings below use for windows, lamps and the dots of a message. Widths are in units of the
// 64 x 64 canvas.
QPen Pluma(const QColor& c, double w = 4.5) {
  QPen p(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  return p;
}

// The outline runs clockwise from the top left and cuts the top right corner by 11 units; with the
// defaults the sheet covers x 14 to 50 and y 8 to 56. It leaves the line pen set and no brush, so
// a caller sets its own pen before adding to the sheet.
void Hoja(QPainter& p, const Tinta& t, double x = 14, double y = 8, double w = 36, double h = 48) {
  QPainterPath c;
  c.moveTo(x, y);
  c.lineTo(x + w - 11, y);
  c.lineTo(x + w, y + 11);
  c.lineTo(x + w, y + h);
  c.lineTo(x, y + h);
  c.closeSubpath();
  p.setPen(Pluma(t.trazo));
  p.setBrush(t.relleno);
  p.drawPath(c);
  p.setBrush(Qt::NoBrush);
  // The two inner edges of the folded corner: with the defaults, from (39, 8) down to (39, 19) and
  // across to (50, 19).
  p.drawPolyline(QPolygonF({QPointF(x + w - 11, y), QPointF(x + w - 11, y + 11), QPointF(x + w, y + 11)}));
}

void Lupa(QPainter& p, const Tinta& t) {
  p.setPen(Pluma(t.trazo, 5));
  p.setBrush(t.relleno);
  p.drawEllipse(QPointF(27, 27), 15, 15);
  p.setBrush(Qt::NoBrush);
  p.setPen(Pluma(t.acento, 8));
  p.drawLine(QPointF(38.5, 38.5), QPointF(54, 54));
  p.setPen(Pluma(t.trazo, 3));
  // The glint inside the lens. Qt takes arc angles in sixteenths of a degree, counterclockwise
  // from three o'clock, hence the factor 16: this arc starts at 100 degrees and spans 70, in the
  // upper left.
  p.drawArc(QRectF(18, 18, 18, 18), 100 * 16, 70 * 16);
}

// The arrow is drawn last because it starts inside the door and has to cross over its right edge
// at x = 38.
void Salida(QPainter& p, const Tinta& t) {
  p.setPen(Pluma(t.trazo));
  p.setBrush(t.relleno);
  p.drawRoundedRect(QRectF(10, 8, 28, 48), 3, 3);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(31, 33), 1.5, 1.5);
  p.setPen(Pluma(t.acento, 5));
  p.drawLine(QPointF(30, 32), QPointF(56, 32));
  p.drawPolyline(QPolygonF({QPointF(47, 23), QPointF(56, 32), QPointF(47, 41)}));
}

void Sobre(QPainter& p, const Tinta& t) {
  p.setPen(Pluma(t.trazo));
  p.setBrush(t.relleno);
  p.drawRoundedRect(QRectF(7, 15, 50, 36), 4, 4);
  p.setBrush(Qt::NoBrush);
  p.setPen(Pluma(t.acento, 4));
  p.drawPolyline(QPolygonF({QPointF(10, 19), QPointF(32, 36), QPointF(54, 19)}));
}

// Only the top edge can be moved: the note is 30 high, so the circle and the two dots hang from
// its middle line at y + 15. A new height would need that offset changed too.
void Billete(QPainter& p, const Tinta& t, double y = 16) {
  p.setPen(Pluma(t.trazo));
  p.setBrush(t.relleno);
  p.drawRoundedRect(QRectF(4, y, 46, 30), 3, 3);
  p.setBrush(Qt::NoBrush);
  p.setPen(Pluma(t.acento, 4));
  p.drawEllipse(QPointF(27, y + 15), 7, 7);
  p.setPen(Pluma(t.trazo, 4));
  p.drawPoint(QPointF(12, y + 15));
  p.drawPoint(QPointF(42, y + 15));
}

// Gives each tag its accent colour and its drawing. The tag becomes the file name in main, so
// renaming a key renames the three files. The stored lambdas capture nothing and get painter and
// colours as arguments, so they can be called after this function has returned.
std::map<QString, std::pair<QColor, Dibujo>> Iconos() {
  const QColor verde(102, 205, 110), rojo(244, 96, 88), azul(100, 181, 246), ambar(255, 202, 40), naranja(255, 138, 80),
      violeta(186, 140, 255), turquesa(77, 208, 200), cafe(230, 160, 90);
  std::map<QString, std::pair<QColor, Dibujo>> m;
  // The sheet sits up and to the left of its default place (x 12 to 46, y 6 to 54), which leaves
  // room for the plus sign centred on (48, 48) over its lower right corner.
  m["NUEVO"] = {verde, [](QPainter& p, const Tinta& t) {
                  Hoja(p, t, 12, 6, 34, 48);
                  p.setPen(Pluma(t.acento, 6));
                  p.drawLine(QPointF(48, 38), QPointF(48, 58));
                  p.drawLine(QPointF(38, 48), QPointF(58, 48));
                }};
  m["BORRAR"] = {rojo, [](QPainter& p, const Tinta& t) {
                   p.setPen(Pluma(t.trazo));
                   p.drawLine(QPointF(10, 16), QPointF(54, 16));
                   p.drawLine(QPointF(25, 16), QPointF(27, 9));
                   p.drawLine(QPointF(27, 9), QPointF(37, 9));
                   p.drawLine(QPointF(37, 9), QPointF(39, 16));
                   // The bin narrows from 34 units at the top to 28 at the bottom. It starts at y
                   // = 20, four below the lid line, so that the lid reads as a separate part.
                   QPainterPath c;
                   c.moveTo(15, 20);
                   c.lineTo(49, 20);
                   c.lineTo(46, 56);
                   c.lineTo(18, 56);
                   c.closeSubpath();
                   p.setBrush(t.relleno);
                   p.drawPath(c);
                   p.setPen(Pluma(t.acento, 4));
                   for (double x : {25.0, 32.0, 39.0}) p.drawLine(QPointF(x, 27), QPointF(x, 49));
                 }};
  m["REPORTE"] = {azul, [](QPainter& p, const Tinta& t) {
                    Hoja(p, t);
                    p.setPen(Pluma(t.acento, 5.5));
                    // The three bars are thick lines rising from the same base at y = 48, with
                    // heights of 10, 20 and 14. They stand 10 apart around x = 32, the middle of
                    // the default sheet.
                    p.drawLine(QPointF(22, 48), QPointF(22, 38));
                    p.drawLine(QPointF(32, 48), QPointF(32, 28));
                    p.drawLine(QPointF(42, 48), QPointF(42, 34));
                  }};
  m["CONSULTAR"] = {ambar, [](QPainter& p, const Tinta& t) { Lupa(p, t); }};
  m["PLANILLA"] = {verde, [](QPainter& p, const Tinta& t) {
                     p.setPen(Pluma(t.trazo));
                     p.setBrush(t.relleno);
                     p.drawRoundedRect(QRectF(8, 10, 48, 44), 3, 3);
                     p.setBrush(t.acento);
                     // The header band has no outline and is inset by 2 from the frame, so it
                     // meets the inner side of the frame's line. The pen has to be set again
                     // before the grid, or its lines would not show.
                     p.setPen(Qt::NoPen);
                     p.drawRect(QRectF(10, 12, 44, 9));
                     p.setPen(Pluma(t.trazo, 3));
                     p.drawLine(QPointF(8, 22), QPointF(56, 22));
                     p.drawLine(QPointF(8, 33), QPointF(56, 33));
                     p.drawLine(QPointF(8, 44), QPointF(56, 44));
                     // The two column lines start at y = 22, under the header, and split the 48
                     // units of width into three columns of 16.
                     p.drawLine(QPointF(24, 22), QPointF(24, 54));
                     p.drawLine(QPointF(40, 22), QPointF(40, 54));
                   }};
  m["CANCELAR"] = {rojo, [](QPainter& p, const Tinta& t) {
                     p.setPen(Pluma(t.trazo));
                     p.setBrush(t.relleno);
                     p.drawEllipse(QPointF(32, 32), 23, 23);
                     p.setPen(Pluma(t.acento, 6));
                     p.drawLine(QPointF(23, 23), QPointF(41, 41));
                     p.drawLine(QPointF(41, 23), QPointF(23, 41));
                   }};
  m["GRABAR"] = {azul, [](QPainter& p, const Tinta& t) {
                   QPainterPath c;
                   c.moveTo(9, 9);
                   c.lineTo(46, 9);
                   c.lineTo(55, 18);
                   c.lineTo(55, 55);
                   c.lineTo(9, 55);
                   c.closeSubpath();
                   p.setPen(Pluma(t.trazo));
                   p.setBrush(t.relleno);
                   p.drawPath(c);
                   p.setBrush(Qt::NoBrush);
                   p.drawRect(QRectF(19, 9, 22, 13));
                   p.setPen(Pluma(t.acento, 4));
                   // The label is filled with the accent instead of the translucent fill, so it
                   // stands out from the body. This goes after the shutter at the top, which is
                   // drawn with no brush.
                   p.setBrush(t.acento);
                   p.drawRoundedRect(QRectF(18, 34, 28, 15), 2, 2);
                 }};
  m["CERRAR"] = {naranja, [](QPainter& p, const Tinta& t) { Salida(p, t); }};
  m["CLIENTE"] = {turquesa, [](QPainter& p, const Tinta& t) {
                    p.setPen(Pluma(t.trazo));
                    p.setBrush(t.relleno);
                    p.drawEllipse(QPointF(32, 21), 11, 11);
                    QPainterPath c;
                    c.moveTo(10, 56);
                    // The curve does not reach its control points at y = 36: halfway it is at 0.25
                    // * 56 + 0.75 * 36 = 41. That keeps the shoulders clear of the head, whose
                    // circle ends at 21 + 11 = 32.
                    c.cubicTo(10, 36, 54, 36, 54, 56);
                    c.closeSubpath();
                    p.setBrush(t.acento);
                    p.drawPath(c);
                  }};
  m["PEDIDO"] = {violeta, [](QPainter& p, const Tinta& t) {
                   p.setPen(Pluma(t.trazo));
                   p.setBrush(t.relleno);
                   p.drawRoundedRect(QRectF(12, 10, 40, 46), 4, 4);
                   // The clip goes after the board because it straddles the board's top edge at y
                   // = 10, reaching from 5 to 15.
                   p.setBrush(t.acento);
                   p.drawRoundedRect(QRectF(23, 5, 18, 10), 3, 3);
                   p.setPen(Pluma(t.acento, 4));
                   // Each tick is centred on the height of its text line: 25 to 31 around y = 28,
                   // and 39 to 45 around y = 42. Moving a row means moving both.
                   p.drawPolyline(QPolygonF({QPointF(19, 28), QPointF(22, 31), QPointF(27, 25)}));
                   p.drawPolyline(QPolygonF({QPointF(19, 42), QPointF(22, 45), QPointF(27, 39)}));
                   p.setPen(Pluma(t.trazo, 4));
                   p.drawLine(QPointF(32, 28), QPointF(45, 28));
                   p.drawLine(QPointF(32, 42), QPointF(45, 42));
                 }};
  m["REMITO"] = {cafe, [](QPainter& p, const Tinta& t) {
                   p.setPen(Pluma(t.trazo));
                   p.setBrush(t.relleno);
                   p.drawRect(QRectF(5, 16, 32, 26));
                   QPainterPath c;
                   c.moveTo(37, 24);
                   c.lineTo(49, 24);
                   c.lineTo(58, 33);
                   c.lineTo(58, 42);
                   c.lineTo(37, 42);
                   c.closeSubpath();
                   p.setBrush(t.acento);
                   p.drawPath(c);
                   // Back to the light fill, or the wheels would take the accent of the cab. They
                   // are drawn last, with their tops at 47 - 5.5 = 41.5, so they touch the lower
                   // edge of the body at y = 42.
                   p.setBrush(t.relleno);
                   p.drawEllipse(QPointF(16, 47), 5.5, 5.5);
                   p.drawEllipse(QPointF(47, 47), 5.5, 5.5);
                 }};
  m["CAJERO"] = {verde, [](QPainter& p, const Tinta& t) {
                   p.setPen(Pluma(t.trazo));
                   p.setBrush(t.relleno);
                   p.drawRoundedRect(QRectF(8, 30, 48, 24), 3, 3);
                   p.drawRect(QRectF(14, 12, 28, 14));
                   p.setPen(Pluma(t.acento, 4));
                   p.drawLine(QPointF(19, 19), QPointF(37, 19));
                   p.drawLine(QPointF(24, 42), QPointF(40, 42));
                   p.setPen(Pluma(t.trazo, 4));
                   // Two short posts tie the parts together: one bridges the gap between the
                   // display, which ends at y = 26, and the body, which starts at 30; the other
                   // stands alone at the right.
                   p.drawLine(QPointF(28, 26), QPointF(28, 30));
                   p.drawLine(QPointF(48, 20), QPointF(48, 30));
                 }};
  m["UNIDADNEGOCIO"] = {azul, [](QPainter& p, const Tinta& t) {
                          p.setPen(Pluma(t.trazo));
                          p.setBrush(t.relleno);
                          p.drawRect(QRectF(10, 12, 26, 44));
                          p.drawRect(QRectF(36, 28, 18, 28));
                          p.setPen(Pluma(t.acento, 4));
                          // The windows are single points made visible by the round pen: three
                          // rows of two in the tall block, then two in the low one.
                          for (double y : {21.0, 31.0, 41.0}) {
                            p.drawPoint(QPointF(18, y));
                            p.drawPoint(QPointF(28, y));
                          }
                          p.drawPoint(QPointF(45, 37));
                          p.drawPoint(QPointF(45, 46));
                          // The ground line comes last and runs along y = 56, where both blocks
                          // end, reaching past them on either side.
                          p.setPen(Pluma(t.trazo, 4));
                          p.drawLine(QPointF(6, 56), QPointF(58, 56));
                        }};
  m["IMPORTAR"] = {turquesa, [](QPainter& p, const Tinta& t) {
                     p.setPen(Pluma(t.trazo));
                     // An open polyline, so the tray has no top edge and the arrow can come in
                     // from above. Its tip stops at y = 42, 12 units over the floor of the tray.
                     p.drawPolyline(QPolygonF({QPointF(8, 38), QPointF(8, 54), QPointF(56, 54), QPointF(56, 38)}));
                     p.setPen(Pluma(t.acento, 5.5));
                     p.drawLine(QPointF(32, 8), QPointF(32, 42));
                     p.drawPolyline(QPolygonF({QPointF(21, 31), QPointF(32, 42), QPointF(43, 31)}));
                   }};
  m["PROCESARIA"] = {violeta, [](QPainter& p, const Tinta& t) {
                       // A four-pointed star of radius r around c. Each side is a curve with the
                       // centre as its control point, which pulls it inwards: with r = 21 the
                       // middle of a side is 5.25 units from the centre on each axis, where a
                       // straight side would be at 10.5. Line and fill share one colour, so the
                       // pen only rounds the points. The captured references last just for this
                       // call.
                       auto estrella = [&](QPointF c, double r, const QColor& col) {
                         QPainterPath s;
                         s.moveTo(c.x(), c.y() - r);
                         s.quadTo(c.x(), c.y(), c.x() + r, c.y());
                         s.quadTo(c.x(), c.y(), c.x(), c.y() + r);
                         s.quadTo(c.x(), c.y(), c.x() - r, c.y());
                         s.quadTo(c.x(), c.y(), c.x(), c.y() - r);
                         p.setPen(Pluma(col, 3));
                         p.setBrush(col);
                         p.drawPath(s);
                       };
                       estrella(QPointF(27, 34), 21, t.trazo);
                       estrella(QPointF(49, 15), 10, t.acento);
                       estrella(QPointF(50, 50), 7, t.acento);
                     }};
  m["PANTALLA"] = {azul, [](QPainter& p, const Tinta& t) {
                     p.setPen(Pluma(t.trazo));
                     p.setBrush(t.relleno);
                     p.drawRoundedRect(QRectF(6, 10, 52, 34), 3, 3);
                     p.setBrush(Qt::NoBrush);
                     // The post stops at 53 and the base line lies at 54; the pen's width closes
                     // that gap.
                     p.drawLine(QPointF(32, 44), QPointF(32, 53));
                     p.drawLine(QPointF(20, 54), QPointF(44, 54));
                     p.setPen(Pluma(t.acento, 4));
                     p.drawLine(QPointF(15, 20), QPointF(36, 20));
                     p.drawLine(QPointF(15, 28), QPointF(46, 28));
                     p.drawLine(QPointF(15, 36), QPointF(30, 36));
                   }};
  m["IMPRESORA"] = {azul, [](QPainter& p, const Tinta& t) {
                      p.setPen(Pluma(t.trazo));
                      p.setBrush(t.relleno);
                      p.drawRect(QRectF(18, 7, 28, 14));
                      p.drawRoundedRect(QRectF(6, 21, 52, 24), 4, 4);
                      // The paper's white is fixed and not taken from the Tinta, so it is the same
                      // in the three variants and only the painter's opacity fades it. Being
                      // almost opaque, it hides the lower edge of the body (y = 45), so the sheet
                      // seems to come out in front; it must follow the body.
                      p.setBrush(QColor(255, 255, 255, 235));
                      p.drawRect(QRectF(18, 36, 28, 20));
                      p.setPen(Pluma(t.acento, 4));
                      p.drawLine(QPointF(24, 44), QPointF(40, 44));
                      p.drawLine(QPointF(24, 50), QPointF(36, 50));
                      p.drawPoint(QPointF(49, 29));
                    }};
  m["COMPARTIR"] = {verde, [](QPainter& p, const Tinta& t) {
                      p.setPen(Pluma(t.trazo, 4));
                      // The links go before the circles: their ends lie inside the circles, whose
                      // accent fill then covers them.
                      p.drawLine(QPointF(19, 32), QPointF(45, 16));
                      p.drawLine(QPointF(19, 32), QPointF(45, 48));
                      p.setBrush(t.acento);
                      p.drawEllipse(QPointF(17, 32), 8, 8);
                      p.drawEllipse(QPointF(47, 15), 8, 8);
                      p.drawEllipse(QPointF(47, 49), 8, 8);
                    }};
  m["AJUSTES"] = {ambar, [](QPainter& p, const Tinta& t) {
                    QPainterPath g;
                    const int dientes = 8;
                    // Sixteen steps of 22.5 degrees, alternating a tooth (radius 25) with a gap
                    // (radius 18). Each step is a flat of 9 degrees to either side of its angle:
                    // step 0 runs from -9 to 9 on the outside, step 1 from 13.5 to 31.5 on the
                    // inside. The 4.5 degrees left between them form the sloping flank.
                    for (int i = 0; i < dientes * 2; ++i) {
                      const double a0 = (i * M_PI) / dientes - M_PI / (dientes * 2.5);
                      const double a1 = (i * M_PI) / dientes + M_PI / (dientes * 2.5);
                      const double r = (i % 2 == 0) ? 25 : 18;
                      const QPointF p0(32 + r * std::cos(a0), 32 + r * std::sin(a0));
                      const QPointF p1(32 + r * std::cos(a1), 32 + r * std::sin(a1));
                      // The first point has to open the path: a QPainterPath starts at (0, 0), so
                      // a lineTo here would draw a stray line from the canvas corner.
                      if (i == 0)
                        g.moveTo(p0);
                      else
                        g.lineTo(p0);
                      g.lineTo(p1);
                    }
                    // Closing draws the last flank, from the end of step 15 at 346.5 degrees back
                    // to the start of step 0 at 351.
                    g.closeSubpath();
                    p.setPen(Pluma(t.trazo, 4));
                    p.setBrush(t.relleno);
                    p.drawPath(g);
                    p.setBrush(t.acento);
                    p.drawEllipse(QPointF(32, 32), 8, 8);
                  }};
  m["COMPROBANTE"] = {azul, [](QPainter& p, const Tinta& t) {
                        QPainterPath c;
                        c.moveTo(13, 6);
                        c.lineTo(51, 6);
                        c.lineTo(51, 56);
                        // The torn lower edge, drawn from right to left: six teeth share the 38
                        // units of width, each made of two half steps of 19 / 6 = 3.17. The first
                        // goes up to (47.83, 51) and down to (44.67, 56); the last ends at 51 - 12
                        // * 19 / 6 = 13, exactly under the left side, so closing the path gives a
                        // vertical edge. The 19.0 keeps the division from being cut to whole
                        // numbers.
                        for (int i = 0; i < 6; ++i) {
                          c.lineTo(51 - (i * 2 + 1) * 19.0 / 6, 51);
                          c.lineTo(51 - (i * 2 + 2) * 19.0 / 6, 56);
                        }
                        c.closeSubpath();
                        p.setPen(Pluma(t.trazo));
                        p.setBrush(t.relleno);
                        p.drawPath(c);
                        p.setPen(Pluma(t.acento, 4));
                        p.drawLine(QPointF(21, 17), QPointF(43, 17));
                        p.drawLine(QPointF(21, 27), QPointF(43, 27));
                        p.setPen(Pluma(t.trazo, 4));
                        p.drawLine(QPointF(21, 38), QPointF(32, 38));
                        p.drawLine(QPointF(37, 38), QPointF(43, 38));
                      }};
  m["CUENTACORRIENTE"] = {turquesa, [](QPainter& p, const Tinta& t) {
                            p.setPen(Pluma(t.trazo));
                            p.setBrush(t.relleno);
                            p.drawRoundedRect(QRectF(10, 7, 40, 50), 3, 3);
                            p.setBrush(t.acento);
                            // The spine is a plain band without outline, inset by 2 from the
                            // cover. The pen is set again right after it for the text lines, which
                            // start at x = 26, clear of the band's end at 20.
                            p.setPen(Qt::NoPen);
                            p.drawRect(QRectF(12, 9, 8, 46));
                            p.setPen(Pluma(t.trazo, 3.5));
                            p.drawLine(QPointF(26, 19), QPointF(44, 19));
                            p.drawLine(QPointF(26, 29), QPointF(44, 29));
                            p.drawLine(QPointF(26, 39), QPointF(44, 39));
                            p.drawLine(QPointF(26, 49), QPointF(38, 49));
                          }};
  m["CONTEO"] = {verde, [](QPainter& p, const Tinta& t) {
                   // A stack of notes: the edges of two behind, the counted one in front.
                   p.setPen(Pluma(t.trazo, 3.5));
                   // Only the parts that stick out behind the next note are drawn. The fill is
                   // translucent in all variants, so whole outlines would show through the note in
                   // front.
                   p.drawPolyline(QPolygonF(
                       {QPointF(14, 18), QPointF(14, 12), QPointF(58, 12), QPointF(58, 36), QPointF(54, 36)}));
                   p.drawPolyline(QPolygonF(
                       {QPointF(10, 24), QPointF(10, 19), QPointF(53, 19), QPointF(53, 42), QPointF(49, 42)}));
                   // With y = 25 the front note covers y 25 to 55, just below the start of the
                   // nearer edge at (10, 24). Moving it means moving both polylines as well.
                   Billete(p, t, 25);
                 }};
  m["ENVIAR"] = {azul, [](QPainter& p, const Tinta& t) {
                   QPainterPath c;
                   c.moveTo(6, 30);
                   c.lineTo(58, 8);
                   c.lineTo(44, 56);
                   c.lineTo(31, 38);
                   c.closeSubpath();
                   p.setPen(Pluma(t.trazo));
                   p.setBrush(t.relleno);
                   p.drawPath(c);
                   p.setPen(Pluma(t.acento, 4));
                   // The fold runs from the inner corner of the outline to the nose at (58, 8),
                   // and the short line below it suggests the keel.
                   p.drawLine(QPointF(31, 38), QPointF(58, 8));
                   p.drawLine(QPointF(31, 38), QPointF(30, 52));
                 }};
  m["EMAIL"] = {ambar, [](QPainter& p, const Tinta& t) { Sobre(p, t); }};
  m["WHATSAPP"] = {verde, [](QPainter& p, const Tinta& t) {
                     QPainterPath c;
                     c.addEllipse(QPointF(33, 30), 23, 21);
                     QPainterPath cola;
                     cola.moveTo(16, 42);
                     cola.lineTo(9, 57);
                     cola.lineTo(26, 49);
                     cola.closeSubpath();
                     p.setPen(Pluma(t.trazo));
                     p.setBrush(t.relleno);
                     // Uniting both shapes leaves one outline, with no line between balloon and
                     // tail. It works because two corners of the tail, (16, 42) and (26, 49), lie
                     // inside the ellipse and only its tip is outside.
                     p.drawPath(c.united(cola));
                     p.setPen(Pluma(t.acento, 5));
                     p.drawPoint(QPointF(23, 30));
                     p.drawPoint(QPointF(33, 30));
                     p.drawPoint(QPointF(43, 30));
                   }};
  // Two tags share the drawings of others. These copies must come after the entries they read:
  // operator[] on a missing key would insert an empty function, and calling that throws.
  m["CONSULTAR_50"] = m["CONSULTAR"];
  m["SALIR_50"] = m["CERRAR"];
  return m;
}

// Paints one variant on its own canvas: the optional plate first, so that it lies under the
// drawing, then the drawing at the given opacity.
QImage Dibuja(const Dibujo& d, const Tinta& t, double opacidad, bool placa) {
  QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it is cleared before anything is painted.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The item under the pointer (or the active one) stands out on a soft light plate.
  if (placa) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 46));
    p.drawRoundedRect(QRectF(1, 1, 62, 62), 12, 12);
    p.setBrush(Qt::NoBrush);
  }
  // Set after the plate, so it fades only the drawing. It multiplies the alpha of each colour: a
  // fill of alpha 20 at 0.55 ends up at about 11.
  p.setOpacity(opacidad);
  d(p, t);
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  // Must precede the application object, which loads the platform plugin in its constructor.
  // "offscreen" lets the tool run on a machine without a display, as in a build.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Checked after the application object exists because Qt takes the options it knows out of argc
  // and argv. The exit code is 2 for a missing folder and 1 for a file that could not be written.
  if (argc < 2) {
    std::fprintf(stderr, "uso: %s <carpeta>\n", argv[0]);
    return 2;
  }
  const QString carpeta = QString::fromLocal8Bit(argv[1]);
  // Creates missing parent folders too. The result is not looked at here: a folder that cannot be
  // used shows up when the first image fails to save.
  QDir().mkpath(carpeta);
  int escritos = 0;
  for (const auto& [tag, icono] : Iconos()) {
    const QColor acento = icono.first;
    const Tinta normal{QColor(246, 248, 250), acento, QColor(255, 255, 255, 38)};
    // Pointer over or active: a warmer, brighter drawing with a stronger fill.
    const Tinta sobre{QColor(255, 255, 255), acento.lighter(125), QColor(255, 255, 255, 80)};
    // Disabled: grey, no colour, faded.
    const Tinta apagada{QColor(200, 200, 200), QColor(165, 165, 165), QColor(255, 255, 255, 20)};
    // One row per file of an icon. The rows point at the three Tinta objects above, and the
    // address also serves as identity: the comparison with &sobre below gives the plate to the
    // "_over" variant alone.
    const struct {
      const char* sufijo;
      const Tinta* tinta;
      double opacidad;
    } variantes[] = {{"", &normal, 1.0}, {"_over", &sobre, 1.0}, {"_dis", &apagada, 0.55}};
    for (const auto& v : variantes) {
      const QString ruta = carpeta + QLatin1Char('/') + tag + QString::fromLatin1(v.sufijo) + QStringLiteral(".png");
      // The format follows from the ".png" ending. The first failure ends the run, and the files
      // written before it stay in the folder.
      if (!Dibuja(icono.second, *v.tinta, v.opacidad, v.tinta == &sobre).save(ruta)) {
        std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(ruta));
        return 1;
      }
      ++escritos;
    }
  }
  // With 27 tags and three variants each, a complete run reports 81.
  std::printf("%d iconos\n", escritos);
  return 0;
}
