// A laid-out report: pages of positioned elements in millimetres, ready for any output.
// It is also what a saved report (format code 7) stores, so a saved report renders later without the
// database.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace MotorReporte {

struct ElementoPagina {
  enum class Tipo { Texto, Linea, Caja, Imagen } tipo = Tipo::Texto;
  QRectF rect;  // Linea: from topLeft to bottomRight
  QString texto;
  QString fuente;
  double tam = 9;
  bool negrita = false, cursiva = false, multilinea = false;
  int alinea = 0;
  double grosor = 0.25;
  bool relleno = false;
  QColor color = Qt::black, fondo;
  QImage imagen;
  std::optional<double> numero;  // the value behind an amount text, for spreadsheets
};

struct PaginaDocumento {
  QList<ElementoPagina> elementos;
};

struct Documento {
  QString titulo;
  QSizeF tamano{210, 297};
  QList<PaginaDocumento> paginas;
  // The rows of the report's table the selection formula chose (a page is laid out even without any).
  int filas = 0;
  // Every text of every page in reading order (top to bottom, left to right), one line per row.
  QString TextoPlano() const;
};

// The text elements of a page gathered into rows (tops within 1 mm), top to bottom, each row left to right.
QList<QList<const ElementoPagina*>> FilasDeTexto(const PaginaDocumento& p);

}  // namespace MotorReporte
