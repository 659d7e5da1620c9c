#include "disposicion.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <QTextOption>
#include <gtest/gtest.h>

namespace {

constexpr double Dpi = 720;
constexpr double MmPorPunto = 25.4 / Dpi;

QFont FuenteDe(const MotorReporte::ElementoPagina& e) {
  QFont f(e.fuente);
  f.setPointSizeF(e.tam);
  f.setBold(e.negrita);
  f.setItalic(e.cursiva);
  return f;
}

// The part of the element's box its text covers, after its alignment.
QRectF Tinta(const MotorReporte::ElementoPagina& e, const QImage& lienzo) {
  const double ancho = QFontMetricsF(FuenteDe(e), &lienzo).horizontalAdvance(e.texto.trimmed()) * MmPorPunto;
  double x = e.rect.left();
  if (e.alinea & Qt::AlignRight)
    x = e.rect.right() - ancho;
  else if (e.alinea & Qt::AlignHCenter)
    x = e.rect.center().x() - ancho / 2;
  return QRectF(x, e.rect.top(), ancho, e.rect.height());
}

// The lines a multi-line text takes in its box's width: broken at blanks, a word longer than the line broken
// within, as a reader sees them on paper.
int LineasEscritas(const MotorReporte::ElementoPagina& e, const QImage& lienzo) {
  const QFont f = FuenteDe(e);
  QString t = e.texto;
  t.replace(u'\n', QChar::LineSeparator);
  QTextLayout capa(t, f, &lienzo);
  QTextOption o;
  o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  capa.setTextOption(o);
  capa.beginLayout();
  int lineas = 0;
  for (QTextLine l = capa.createLine(); l.isValid(); l = capa.createLine()) {
    l.setLineWidth(e.rect.width() / MmPorPunto);
    ++lineas;
  }
  capa.endLayout();
  return lineas;
}

}  // namespace

void CompruebaDisposicion(const MotorReporte::Documento& doc, double separacion) {
  QImage lienzo(10, 10, QImage::Format_RGB32);
  lienzo.setDotsPerMeterX(28346);
  lienzo.setDotsPerMeterY(28346);
  for (int p = 0; p < doc.paginas.size(); ++p) {
    QList<const MotorReporte::ElementoPagina*> textos, cajas;
    for (const auto& e : doc.paginas[p].elementos) {
      if (e.tipo == MotorReporte::ElementoPagina::Tipo::Texto && !e.texto.trimmed().isEmpty()) textos << &e;
      if (e.tipo == MotorReporte::ElementoPagina::Tipo::Caja) cajas << &e;
    }
    QList<QRectF> tintas;
    QList<bool> renglon;  // laid out on one line: single-line, or multi-line that needs only one
    for (const auto* e : textos) {
      const std::string cual = "página " + std::to_string(p + 1) + ": \"" + e->texto.toStdString() + "\"";
      tintas << Tinta(*e, lienzo);
      const int lineas = e->multilinea ? LineasEscritas(*e, lienzo) : 1;
      renglon << (lineas == 1);
      if (!e->multilinea)
        EXPECT_LE(tintas.last().width(), e->rect.width() + 0.3) << cual << " no entra en su lugar";
      else
        EXPECT_LE(lineas * QFontMetricsF(FuenteDe(*e), &lienzo).height() * MmPorPunto, e->rect.height() + 0.3)
            << cual << " tiene más renglones que su lugar";
      EXPECT_LE(e->rect.bottom(), doc.tamano.height()) << cual << " sale de la hoja";
      // A text that starts inside a box ends inside it: it never runs over the box's edge into its neighbour.
      for (const auto* c : cajas) {
        const QRectF dentro = c->rect.normalized().adjusted(0.2, 0.2, -0.2, -0.2);
        if (dentro.contains(e->rect.topLeft() + QPointF(0.1, 0.1)))
          EXPECT_TRUE(c->rect.normalized().adjusted(-0.3, -0.3, 0.3, 0.3).contains(e->rect))
              << cual << " sale de su recuadro";
      }
    }
    for (int i = 0; i < textos.size(); ++i)
      for (int j = i + 1; j < textos.size(); ++j) {
        const QRectF a = textos[i]->rect.adjusted(0.1, 0.1, -0.1, -0.1),
                     b = textos[j]->rect.adjusted(0.1, 0.1, -0.1, -0.1);
        const std::string par =
            "\"" + textos[i]->texto.toStdString() + "\" y \"" + textos[j]->texto.toStdString() + "\"";
        EXPECT_FALSE(a.intersects(b)) << "página " << p + 1 << ": " << par << " se superponen";
        if (!renglon[i] || !renglon[j] || !a.intersects(b.adjusted(-separacion, 0, separacion, 0))) continue;
        // Neighbours on one line: the gap between the inks, whichever comes first.
        const QRectF &ta = tintas[i], &tb = tintas[j];
        const double hueco = std::max(tb.left() - ta.right(), ta.left() - tb.right());
        EXPECT_GE(hueco, separacion) << "página " << p + 1 << ": " << par << " se leen juntos";
      }
  }
}
