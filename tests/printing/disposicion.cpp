#include "disposicion.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// The part of the element's box its text covers, after its alignment.
QRectF Tinta(const MotorReporte::ElementoPagina& e, const QImage& lienzo) {
  QFont f(e.fuente);
  f.setPointSizeF(e.tam);
  f.setBold(e.negrita);
  f.setItalic(e.cursiva);
  const double ancho = QFontMetricsF(f, &lienzo).horizontalAdvance(e.texto.trimmed()) * 25.4 / 720.0;
  double x = e.rect.left();
  if (e.alinea & Qt::AlignRight)
    x = e.rect.right() - ancho;
  else if (e.alinea & Qt::AlignHCenter)
    x = e.rect.center().x() - ancho / 2;
  return QRectF(x, e.rect.top(), ancho, e.rect.height());
}

}  // namespace

void CompruebaDisposicion(const MotorReporte::Documento& doc, double separacion) {
  QImage lienzo(10, 10, QImage::Format_RGB32);
  lienzo.setDotsPerMeterX(28346);
  lienzo.setDotsPerMeterY(28346);
  for (int p = 0; p < doc.paginas.size(); ++p) {
    QList<const MotorReporte::ElementoPagina*> textos;
    for (const auto& e : doc.paginas[p].elementos)
      if (e.tipo == MotorReporte::ElementoPagina::Tipo::Texto && !e.texto.trimmed().isEmpty()) textos << &e;
    QList<QRectF> tintas;
    for (const auto* e : textos) {
      tintas << Tinta(*e, lienzo);
      if (!e->multilinea)
        EXPECT_LE(tintas.last().width(), e->rect.width() + 0.3)
            << "página " << p + 1 << ": \"" << e->texto.toStdString() << "\" no entra en su lugar";
    }
    for (int i = 0; i < textos.size(); ++i)
      for (int j = i + 1; j < textos.size(); ++j) {
        const QRectF a = textos[i]->rect.adjusted(0.1, 0.1, -0.1, -0.1),
                     b = textos[j]->rect.adjusted(0.1, 0.1, -0.1, -0.1);
        const std::string par =
            "\"" + textos[i]->texto.toStdString() + "\" y \"" + textos[j]->texto.toStdString() + "\"";
        EXPECT_FALSE(a.intersects(b)) << "página " << p + 1 << ": " << par << " se superponen";
        if (textos[i]->multilinea || textos[j]->multilinea || !a.intersects(b.adjusted(-separacion, 0, separacion, 0)))
          continue;
        // Neighbours on one line: the gap between the inks, whichever comes first.
        const QRectF &ta = tintas[i], &tb = tintas[j];
        const double hueco = std::max(tb.left() - ta.right(), ta.left() - tb.right());
        EXPECT_GE(hueco, separacion) << "página " << p + 1 << ": " << par << " se leen juntos";
      }
  }
}
