// Report templates: our own plain-text format (XML, versioned), kept under the file names the
// printing driver computes ("CB-X.rpt", "Asientos.rpt", ...). Sizes and positions are millimetres.
//
//   <reporte formato="percibos-reporte" version="1" titulo="..." copias="1">
//     <pagina tamano="A4|A5|Carta|80mm" ancho=".." alto=".." margenes="sup der inf izq"/>
//     <datos tabla="AUX_MV_CPTE">
//       <orden campo="ID" descendente="no"/>
//       <enlace tabla="V_MV_CPTE" campos="TC=TC; IDCOMPROBANTE=IDCOMPROBANTE"/>
//     </datos>
//     <encabezadoReporte|encabezadoPagina|detalle|piePagina|pieReporte alto=".." visibleSi="..">
//       <texto x y ancho alto tam negrita cursiva alinea vertical multilinea crece ocultaVacio fuente color fondo
//              formato>
//         literal text with {COLUMNA1}, {V_MV_CPTE.Nombre}, {@NombreEmpresa}, {#pagina}, {#paginas},
//         {#fecha}; a reference may carry modifiers: {COLUMNA3|numero:2}, {IDCOMPROBANTE|sub:1:4}
//       </texto>
//       A multi-line text wraps inside its box; when its lines need more height the box grows (crece="no" keeps
//       it), and whatever lies below it in the band moves down by as much: the boxes around it grow, the texts
//       under it (in its columns) and the band's height follow. The page footer band does not grow.
//       Amounts: "numero[:d]" and "moneda[:d][:symbol]" write the value with the workstation's separators,
//       grouped. A value from the database is rounded once, half to even as the program's money format does,
//       to d decimals (2 when not given); a text (a column or formula the program already wrote rounded) keeps
//       its own decimals (at least two) unless d is given. The symbol of "moneda" is a literal ("US$") or a
//       formula ("@SimboloMoneda"), "$" when it is missing or empty. "titulo" capitalises each word but "de".
//       <linea x1 y1 x2 y2 grosor/>  <caja x y ancho alto grosor relleno/>
//       <imagen x y ancho alto archivo="logo.png" | columna="AUX_MV_CPTEQR.LOGO_EMPRESA"/>
//     </...>
//     <grupo campo="TIPO" nuevaPagina="no"> <encabezado alto=".."/> <pie alto=".."/> </grupo>
//     <subreporte nombre="RP_CpteObs" tabla=".." enlace="TC=TC"> <encabezado/> <detalle/> </subreporte>
//   </reporte>
//
// A file may instead hold <alias archivo="other.rpt"/> to share a layout under a second name.
#pragma once

#include "expresion.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <optional>

namespace MotorReporte {

// One reference inside a text: a column, a formula, or a page value, with its modifiers.
struct Referencia {
  enum class Tipo { Columna, Formula, Pagina, Paginas, Fecha } tipo = Tipo::Columna;
  QString tabla;   // Columna: empty = the template's table
  QString nombre;  // column or formula name
  QStringList
      modificadores;  // "numero:2", "moneda", "fecha:dd/MM/yyyy", "sub:1:4", "mayus", "titulo", "recorta", "suma", "sumaSi:COL:VALOR"
};
struct Segmento {
  QString literal;  // when no reference
  std::optional<Referencia> ref;
};

struct Elemento {
  enum class Tipo { Texto, Linea, Caja, Imagen } tipo = Tipo::Texto;
  double x = 0, y = 0, ancho = 0, alto = 0;  // Linea: x,y to x+ancho,y+alto
  QList<Segmento> segmentos;
  QString fuente = QStringLiteral("DejaVu Sans");
  double tam = 9;
  bool negrita = false, cursiva = false, multilinea = false;
  bool crece = false;        // a multi-line text whose lines need more room takes it
  bool ocultaVacio = false;  // left out when every reference is empty
  int alinea = 0;            // Qt::Alignment (horizontal | vertical)
  double grosor = 0.25;
  bool relleno = false;
  QColor color = Qt::black, fondo;
  QString archivoImagen;  // absolute path, resolved at load
  std::optional<Referencia> columnaImagen;
  PExpresion visibleSi;
  int linea = 0;
};

struct Banda {
  double alto = 0;
  QList<Elemento> elementos;
  PExpresion visibleSi;
  bool existe = false;
};

struct Grupo {
  Referencia campo;
  bool nuevaPagina = false;
  Banda encabezado, pie;
};

struct Enlace {
  QString tabla;
  QList<QPair<QString, Referencia>> campos;  // column of the linked table = reference in the row
};

struct Orden {
  Referencia campo;
  bool descendente = false;
};

struct SubReporte {
  QString nombre;
  QString tabla;
  QList<QPair<QString, Referencia>> enlace;
  QList<Orden> orden;
  Banda encabezado, detalle;
};

struct Plantilla {
  QString archivo;  // the file read (for messages)
  int version = 1;
  QString titulo;
  QSizeF pagina{210, 297};
  double margenSup = 10, margenDer = 10, margenInf = 10, margenIzq = 10;
  int copias = 1;
  QString tabla;
  QList<Orden> orden;
  QList<Enlace> enlaces;
  Banda encabezadoReporte, encabezadoPagina, detalle, piePagina, pieReporte;
  QList<Grupo> grupos;
  QList<SubReporte> subreportes;
};

// Reads a template file; a bad file throws ErrorReporte(ErrPlantilla) naming the file, line and column.
Plantilla LeePlantilla(const QString& archivo);
// The same from a text already read (archivo names it in messages and anchors relative image paths).
Plantilla LeePlantillaDeTexto(const QByteArray& texto, const QString& archivo);

// Parses a text with {references}; throws with the position inside the text.
QList<Segmento> AnalizaTexto(const QString& texto);

}  // namespace MotorReporte
