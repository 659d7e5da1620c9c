/*
 * Paints laid-out documents and writes them in the export formats. PintaPagina draws a page at a
 * given resolution and serves images, PDF and printing alike; HTML places the same elements in
 * millimetres, while RTF and the spreadsheet keep only the texts, which FilasDeTexto regroups into
 * rows. GuardaDocumento and AbreDocumento turn a document into JSON and back, and EscribeFormato
 * chooses the writer from a format code. The file writers build their output under a temporary
 * name and put it in the target's place at the end.
 */
#include "salidas.h"

#include "errorreporte.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextLayout>
#include <QTextOption>
#include <QUuid>
#include <cmath>
#include <xlsxwriter.h>

namespace MotorReporte {
namespace {

constexpr double MmPorPulgada = 25.4;
// AbreDocumento recognises a saved report by this text, so changing it makes the files already
// saved unreadable.
const QString MarcaGuardado = QStringLiteral("percibos-reporte-guardado");

// Does not return, so callers can go on after the failed check without an else.
[[noreturn]] void FallaArchivo(const QString& archivo, const QString& por) {
  throw ErrorReporte(ErrDestino, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(archivo, por));
}

// A writer that needs a file name works on a temporary name beside the target, renamed at the end.
QString Temporal(const QString& archivo) {
  const QFileInfo fi(archivo);
  if (!fi.absoluteDir().exists()) FallaArchivo(archivo, QStringLiteral("la carpeta no existe"));
  // For "a.pdf" the name looks like ".a.pdf.1b2c3d4e.tmp". Staying in the same folder keeps the
  // later rename within one file system, and the random part keeps two writers of the same target
  // apart.
  return fi.absoluteDir().filePath(u'.' + fi.fileName() + u'.' + QUuid::createUuid().toString(QUuid::Id128).left(8) +
                                   QStringLiteral(".tmp"));
}
void Reemplaza(const QString& temporal, const QString& archivo) {
  // QFile::rename refuses to overwrite, so the old target has to go first. If the rename fails,
  // the temporary file is deleted before the error is thrown.
  QFile::remove(archivo);
  if (!QFile::rename(temporal, archivo)) {
    QFile::remove(temporal);
    FallaArchivo(archivo, QStringLiteral("no se pudo reemplazar el archivo"));
  }
}
void EscribeTexto(const QString& archivo, const QByteArray& datos) {
  QSaveFile f(archivo);
  if (!f.open(QIODevice::WriteOnly)) FallaArchivo(archivo, f.errorString());
  // QSaveFile remembers a failed write and then refuses to commit, so the check on commit covers
  // this call too.
  f.write(datos);
  if (!f.commit()) FallaArchivo(archivo, f.errorString());
}

// The one place where an element's font is built, shared by painting and measuring. Without
// hinting, glyph widths scale evenly with the resolution, so the line breaks AltoDeTexto counts
// match those PintaPagina draws.
QFont Fuente(const ElementoPagina& e) {
  QFont f(e.fuente);
  f.setPointSizeF(e.tam);
  f.setBold(e.negrita);
  f.setItalic(e.cursiva);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

// Multi-line texts wrap at word boundaries, and a word longer than its line (a code, a long number) within
// itself: a text is never cut at the box's edge.
QTextOption OpcionMultilinea(int alinea) {
  QTextOption o{Qt::Alignment(alinea)};
  o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return o;
}

// Looks at the horizontal bits alone: right with vertical centre gives "right", and a value with
// none of the tested bits gives "left". The names are CSS text-align values, and EscribeHtml
// writes them out unchanged.
QString NombreAlinea(int a) {
  if (a & Qt::AlignRight) return QStringLiteral("right");
  if (a & Qt::AlignHCenter) return QStringLiteral("center");
  if (a & Qt::AlignJustify) return QStringLiteral("justify");
  return QStringLiteral("left");
}

QByteArray Png(const QImage& img) {
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return b;
}

// QString::number writes a decimal point whatever the locale, as CSS requires: 12.5 gives
// "12.50mm".
QString Mm(double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }

QByteArray Rtf(const QString& t) {
  QByteArray r;
  for (const QChar c : t) {
    const ushort u = c.unicode();
    if (u == '\\' || u == '{' || u == '}')
      r += '\\', r += char(u);
    else if (u == '\n')
      r += "\\line ";
    else if (u < 0x80)
      r += char(u);
    else
      r += "\\u" + QByteArray::number(qint16(u)) + '?';
  }
  return r;
}

}  // namespace

QList<QList<const ElementoPagina*>> FilasDeTexto(const PaginaDocumento& p) {
  QList<const ElementoPagina*> textos;
  for (const auto& e : p.elementos)
    if (e.tipo == ElementoPagina::Tipo::Texto && !e.texto.isEmpty()) textos << &e;
  std::stable_sort(textos.begin(), textos.end(), [](auto* a, auto* b) { return a->rect.top() < b->rect.top(); });
  QList<QList<const ElementoPagina*>> filas;
  double y = -1e9;
  for (auto* e : textos) {
    if (filas.isEmpty() || e->rect.top() - y > 1.0) {
      filas.append(QList<const ElementoPagina*>{});
      y = e->rect.top();
    }
    filas.last() << e;
  }
  for (auto& f : filas)
    std::stable_sort(f.begin(), f.end(), [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
  return filas;
}

// One line per row with the texts joined by a space; a page change adds no mark of its own.
QString Documento::TextoPlano() const {
  QStringList lineas;
  for (const auto& p : paginas)
    for (const auto& f : FilasDeTexto(p)) {
      QStringList t;
      for (auto* e : f) t << e->texto;
      lineas << t.join(u' ');
    }
  return lineas.join(u'\n');
}

// Draws a page with millimetres scaled by dpi / 25.4, so the painter must use device units of that
// same dpi: at 300 dpi, 25.4 mm become 300 units. Elements are drawn in list order, so a later one
// covers an earlier one. The painter's state is restored at the end.
void PintaPagina(QPainter& p, const PaginaDocumento& pagina, double dpi) {
  const double k = dpi / MmPorPulgada;
  auto r = [k](const QRectF& m) { return QRectF(m.left() * k, m.top() * k, m.width() * k, m.height() * k); };
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const auto& e : pagina.elementos) {
    // The floor of half a unit keeps thin lines visible at low resolution. A 0.25 mm line is about
    // 0.94 units at 96 dpi and 2.95 at 300.
    QPen pen(e.color, std::max(e.grosor * k, 0.5));
    switch (e.tipo) {
      case ElementoPagina::Tipo::Linea:
        p.setPen(pen);
        p.drawLine(QPointF(e.rect.left() * k, e.rect.top() * k), QPointF(e.rect.right() * k, e.rect.bottom() * k));
        break;
      case ElementoPagina::Tipo::Caja:
        // The test uses the element's own thickness, because the pen's width is never below 0.5; a
        // box of thickness 0 gets no outline. A filled box without a valid background takes the
        // line colour.
        p.setPen(e.grosor > 0 ? pen : QPen(Qt::NoPen));
        p.setBrush(e.relleno ? QBrush(e.fondo.isValid() ? e.fondo : e.color) : QBrush(Qt::NoBrush));
        p.drawRect(r(e.rect));
        p.setBrush(Qt::NoBrush);
        break;
      case ElementoPagina::Tipo::Imagen: {
        const QRectF caja = r(e.rect);
        // Fits the image inside the box without distortion and centres it: a 200 by 100 image in a
        // 40 by 40 box is drawn 40 by 20, with 10 free above and below.
        const QSizeF t = QSizeF(e.imagen.size()).scaled(caja.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(caja.left() + (caja.width() - t.width()) / 2, caja.top() + (caja.height() - t.height()) / 2,
                           t.width(), t.height()),
                    e.imagen);
        break;
      }
      case ElementoPagina::Tipo::Texto: {
        const QRectF caja = r(e.rect);
        if (e.fondo.isValid()) p.fillRect(caja, e.fondo);
        p.setPen(e.color);
        p.setFont(Fuente(e));
        if (e.multilinea)
          p.drawText(caja, e.texto, OpcionMultilinea(e.alinea));
        else
          p.drawText(caja, e.alinea, e.texto);
        break;
      }
    }
  }
  p.restore();
}

// Returns, in millimetres, the height the text needs at its box's width: number of lines times
// line spacing. Font and wrapping come from the same helpers PintaPagina uses, so a change to how
// text is drawn must be made for both.
double AltoDeTexto(const ElementoPagina& e) {
  // Measured at a fine resolution without hinting, so the lines are those of any output; a slightly narrower
  // line than the box errs towards one line more, never one less.
  constexpr double Dpi = 1200;
  // Nothing is drawn on this image; it only gives the font metrics and the layout their
  // resolution, and is built once.
  static const QImage lienzo = [] {
    QImage i(8, 8, QImage::Format_RGB32);
    i.setDotsPerMeterX(int(std::lround(Dpi / 0.0254)));
    i.setDotsPerMeterY(int(std::lround(Dpi / 0.0254)));
    return i;
  }();
  const double k = Dpi / MmPorPulgada;
  const QFont f = Fuente(e);
  const QFontMetricsF fm(f, &lienzo);
  // A box 50 mm wide is measured as 49 mm.
  const double ancho = e.rect.width() * k * 0.98;
  QString t = e.texto;
  // QTextLayout breaks at the line separator character and not at a newline.
  t.replace(u'\n', QChar::LineSeparator);
  int lineas = 0;
  // A text without breaks that fits the width is one line, and the costlier layout is skipped.
  if (!t.contains(QChar::LineSeparator) && fm.horizontalAdvance(t) <= ancho) {
    lineas = 1;
  } else {
    QTextLayout capa(t, f, &lienzo);
    capa.setTextOption(OpcionMultilinea(e.alinea));
    capa.beginLayout();
    for (QTextLine l = capa.createLine(); l.isValid(); l = capa.createLine()) {
      // The width decides how much text this line takes, so it must be set before the next
      // createLine.
      l.setLineWidth(ancho);
      ++lineas;
    }
    capa.endLayout();
  }
  return std::max(lineas, 1) * fm.lineSpacing() / k;
}

// Sizes are rounded up so that no part of the page is lost: A4 at 96 dpi gives 794 by 1123 pixels.
// A page number out of range yields a blank white image of that size.
QImage ImagenDePagina(const Documento& d, int pagina, double dpi) {
  const double k = dpi / MmPorPulgada;
  QImage img(QSize(int(std::ceil(d.tamano.width() * k)), int(std::ceil(d.tamano.height() * k))), QImage::Format_RGB32);
  // Point sizes are turned into pixels through the image's own resolution; without it the text
  // would not scale along with the boxes.
  img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
  img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
  img.fill(Qt::white);
  if (pagina >= 0 && pagina < d.paginas.size()) {
    QPainter p(&img);
    PintaPagina(p, d.paginas[pagina], dpi);
  }
  return img;
}

void EscribePdf(const Documento& d, const QString& archivo) {
  const QString tmp = Temporal(archivo);
  {
    // The inner block destroys the writer, and so closes the file, before Reemplaza renames it.
    QPdfWriter w(tmp);
    w.setResolution(300);
    w.setTitle(d.titulo);
    w.setCreator(QStringLiteral(")Percibos"));
    // No margins, because the elements' positions are counted from the edge of the paper.
    w.setPageLayout(QPageLayout(QPageSize(d.tamano, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
    QPainter p;
    if (!p.begin(&w)) {
      QFile::remove(tmp);
      FallaArchivo(archivo, QStringLiteral("no se pudo iniciar el PDF"));
    }
    for (int i = 0; i < d.paginas.size(); ++i) {
      // The writer already has its first page when painting begins, so a new one is asked for only
      // from the second on.
      if (i > 0) w.newPage();
      PintaPagina(p, d.paginas[i], w.resolution());
    }
    p.end();
  }
  Reemplaza(tmp, archivo);
}

// Builds one HTML file with its styles and images inside it. Each page is a box of the paper's
// size, and its elements are placed in it by absolute position in millimetres.
void EscribeHtml(const Documento& d, const QString& archivo) {
  QString h;
  h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n<title>") +
       d.titulo.toHtmlEscaped() + QStringLiteral("</title>\n");
  h += QStringLiteral(
           "<style>\nbody{background:#e8e8e8;margin:0;padding:8mm 0}\n"
           ".pagina{position:relative;background:#fff;margin:0 auto 8mm;box-shadow:0 0 2mm "
           "#999;overflow:hidden;width:%1;height:%2}\n"
           ".e{position:absolute;box-sizing:border-box;overflow:hidden}\n"
           ".t{white-space:pre;display:flex;align-items:center}\n.t.m{white-space:pre-wrap;overflow-wrap:anywhere}\n"
           "@media "
           "print{body{background:none;padding:0}.pagina{box-shadow:none;margin:0;page-break-after:always}}\n</"
           "style>\n</head>\n<body>\n")
           .arg(Mm(d.tamano.width()), Mm(d.tamano.height()));
  for (const auto& p : d.paginas) {
    h += QStringLiteral("<div class=\"pagina\">\n");
    for (const auto& e : p.elementos) {
      // CSS does not accept negative sizes, hence the absolute values. Lines, which may run
      // backwards, compute their own position below.
      const QString pos =
          QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
              .arg(Mm(e.rect.left()), Mm(e.rect.top()), Mm(std::fabs(e.rect.width())), Mm(std::fabs(e.rect.height())));
      switch (e.tipo) {
        case ElementoPagina::Tipo::Texto: {
          // Both alignments are needed: justify-content places the text block within the box, and
          // text-align places the lines within the block.
          QString estilo =
              pos + QStringLiteral("font-family:'%1',sans-serif;font-size:%2pt;color:%3;justify-content:%4;")
                        .arg(e.fuente, QString::number(e.tam), e.color.name(),
                             NombreAlinea(e.alinea) == QStringLiteral("right")    ? u"flex-end"_qs
                             : NombreAlinea(e.alinea) == QStringLiteral("center") ? u"center"_qs
                                                                                  : u"flex-start"_qs);
          estilo += QStringLiteral("text-align:") + NombreAlinea(e.alinea) + u';';
          // The "t" class centres vertically, so only top and bottom need a rule of their own.
          if (e.alinea & Qt::AlignTop) estilo += QStringLiteral("align-items:flex-start;");
          if (e.alinea & Qt::AlignBottom) estilo += QStringLiteral("align-items:flex-end;");
          if (e.negrita) estilo += QStringLiteral("font-weight:bold;");
          if (e.cursiva) estilo += QStringLiteral("font-style:italic;");
          if (e.fondo.isValid()) estilo += QStringLiteral("background:") + e.fondo.name() + u';';
          // The three values are substituted in a single pass, so a "%1" inside the report's text
          // is printed as it is and not taken for a placeholder.
          h += QStringLiteral("<div class=\"e t%1\" style=\"%2\">%3</div>\n")
                   .arg(e.multilinea ? u" m"_qs : QString(), estilo, e.texto.toHtmlEscaped());
          break;
        }
        case ElementoPagina::Tipo::Linea: {
          // A line is drawn as a filled block: the longer side gives the direction and grosor the
          // other side, so 100 by 0 with thickness 0.25 becomes 100 by 0.25 mm. normalized() moves
          // the corner when the width or height is negative.
          const bool horizontal = std::fabs(e.rect.height()) < std::fabs(e.rect.width());
          const QRectF n = e.rect.normalized();
          h += QStringLiteral("<div class=\"e\" style=\"left:%1;top:%2;width:%3;height:%4;background:%5\"></div>\n")
                   .arg(Mm(n.left()), Mm(n.top()), Mm(horizontal ? n.width() : e.grosor),
                        Mm(horizontal ? e.grosor : n.height()), e.color.name());
          break;
        }
        case ElementoPagina::Tipo::Caja:
          // The "e" class counts the border within the size, so the box keeps its outer measures
          // whatever the thickness.
          h += QStringLiteral("<div class=\"e\" style=\"%1border:%2 solid %3;%4\"></div>\n")
                   .arg(pos, Mm(e.grosor), e.color.name(),
                        e.relleno ? QStringLiteral("background:") + (e.fondo.isValid() ? e.fondo : e.color).name()
                                  : QString());
          break;
        case ElementoPagina::Tipo::Imagen:
          // object-fit:contain fits the image as PintaPagina does, keeping its proportions and
          // centring it.
          h += QStringLiteral(
                   "<img class=\"e\" style=\"%1object-fit:contain\" alt=\"\" src=\"data:image/png;base64,%2\">\n")
                   .arg(pos, QString::fromLatin1(Png(e.imagen).toBase64()));
          break;
      }
    }
    h += QStringLiteral("</div>\n");
  }
  h += QStringLiteral("</body>\n</html>\n");
  EscribeTexto(archivo, h.toUtf8());
}

// Writes the rows of FilasDeTexto as table rows with one cell per text; lines, boxes and images
// are left out. Measures are twips, 1440 to the inch, so an A4 width of 210 mm becomes 11906.
void EscribeRtf(const Documento& d, const QString& archivo) {
  auto tw = [](double mm) { return QByteArray::number(qRound(mm / MmPorPulgada * 1440)); };
  QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\n";
  // 567 twips are 10 mm, the same 10 that is subtracted from the cell edges below; change both
  // together.
  r += "\\paperw" + tw(d.tamano.width()) + "\\paperh" + tw(d.tamano.height()) +
       "\\margl567\\margr567\\margt567\\margb567\n";
  for (int i = 0; i < d.paginas.size(); ++i) {
    if (i > 0) r += "\\page\n";
    for (const auto& fila : FilasDeTexto(d.paginas[i])) {
      r += "\\trowd\\trgaph57";
      double borde = 0;
      for (auto* e : fila) {
        // A cell is given by its right edge, counted from the left margin, and the edges of a row
        // must increase. Texts ending at 60 and 55 mm get edges 50 and 51, since 45 would fall
        // behind the first.
        borde = std::max(borde + 1, e->rect.right() - 10);
        r += "\\cellx" + tw(borde);
      }
      r += '\n';
      // A second pass, because RTF wants the edges of the whole row declared before the first
      // cell's content.
      for (auto* e : fila) {
        r += "\\pard\\intbl";
        const QString a = NombreAlinea(e->alinea);
        // Justified text has no case here and comes out left aligned.
        r += a == QStringLiteral("right") ? "\\qr" : a == QStringLiteral("center") ? "\\qc" : "\\ql";
        // RTF font sizes are in half points: 9 points are written as 18.
        r += "\\fs" + QByteArray::number(qRound(e->tam * 2));
        r += e->negrita ? "\\b " : "\\b0 ";
        r += Rtf(e->texto) + "\\cell\n";
      }
      r += "\\row\n";
    }
  }
  r += "}\n";
  EscribeTexto(archivo, r);
}

void EscribeHoja(const Documento& d, const QString& archivo) {
  // Columns are the distinct left edges of the texts (to 2 mm), so the same field of every row lands
  // in the same column.
  QMap<int, int> columnas;
  // Collects the rounded left edges as keys. The map keeps them sorted, so numbering them
  // afterwards runs left to right: edges 10, 10.8 and 40 give keys 5, 5 and 20, and thus columns
  // 0, 0 and 1.
  for (const auto& p : d.paginas)
    for (const auto& e : p.elementos)
      if (e.tipo == ElementoPagina::Tipo::Texto && !e.texto.isEmpty()) columnas.insert(qRound(e.rect.left() / 2), 0);
  int n = 0;
  for (auto it = columnas.begin(); it != columnas.end(); ++it) it.value() = n++;
  const QString tmp = Temporal(archivo);
  const QByteArray ruta = QFile::encodeName(tmp);
  lxw_workbook* wb = workbook_new(ruta.constData());
  if (!wb) FallaArchivo(archivo, QStringLiteral("no se pudo crear la planilla"));
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Reporte");
  lxw_format* negrita = workbook_add_format(wb);
  format_set_bold(negrita);
  lxw_format* importe = workbook_add_format(wb);
  format_set_num_format(importe, "#,##0.00");
  lxw_row_t fila = 0;
  for (const auto& p : d.paginas) {
    for (const auto& f : FilasDeTexto(p)) {
      lxw_col_t ultima = 0;
      bool primera = true;
      for (auto* e : f) {
        lxw_col_t c = lxw_col_t(columnas.value(qRound(e->rect.left() / 2)));
        // Two texts of a row can round to the same column; the later one moves right so that it
        // does not overwrite the earlier, and this may push the following ones too. The first text
        // is exempt, as ultima starts at 0 and column 0 is a valid place for it.
        if (!primera && c <= ultima) c = ultima + 1;
        primera = false;
        ultima = c;
        // A text that carries its value is written as a real number, so the sheet can calculate
        // with it; the others go in as the text shown.
        if (e->numero)
          worksheet_write_number(ws, fila, c, *e->numero, importe);
        else
          worksheet_write_string(ws, fila, c, e->texto.toUtf8().constData(), e->negrita ? negrita : nullptr);
      }
      ++fila;
    }
    // Leaves an empty row after the page.
    ++fila;
  }
  // Without texts n is 0, and the maximum keeps the last column index from dropping below 0.
  worksheet_set_column(ws, 0, lxw_col_t(std::max(n, 1) - 1), 16, nullptr);
  // The library writes the file when it closes the workbook, so disk errors appear here.
  const lxw_error err = workbook_close(wb);
  if (err != LXW_NO_ERROR) {
    QFile::remove(tmp);
    FallaArchivo(archivo, QString::fromUtf8(lxw_strerror(err)));
  }
  Reemplaza(tmp, archivo);
}

// Saves the document as JSON that AbreDocumento can read back without the database or the
// template. The key names and the numeric values of tipo are the file format: renaming a key or
// reordering the enumeration would change how files already saved are read.
void GuardaDocumento(const Documento& d, const QString& archivo) {
  QJsonObject raiz;
  raiz[QStringLiteral("formato")] = MarcaGuardado;
  raiz[QStringLiteral("version")] = 1;
  raiz[QStringLiteral("titulo")] = d.titulo;
  raiz[QStringLiteral("ancho")] = d.tamano.width();
  raiz[QStringLiteral("alto")] = d.tamano.height();
  QJsonArray paginas;
  for (const auto& p : d.paginas) {
    QJsonArray els;
    for (const auto& e : p.elementos) {
      QJsonObject o;
      o[QStringLiteral("tipo")] = int(e.tipo);
      o[QStringLiteral("r")] = QJsonArray{e.rect.left(), e.rect.top(), e.rect.width(), e.rect.height()};
      // The form with alpha keeps transparency, which the plain colour name would drop.
      o[QStringLiteral("color")] = e.color.name(QColor::HexArgb);
      if (e.fondo.isValid()) o[QStringLiteral("fondo")] = e.fondo.name(QColor::HexArgb);
      o[QStringLiteral("grosor")] = e.grosor;
      if (e.tipo == ElementoPagina::Tipo::Texto) {
        o[QStringLiteral("texto")] = e.texto;
        o[QStringLiteral("fuente")] = e.fuente;
        o[QStringLiteral("tam")] = e.tam;
        o[QStringLiteral("negrita")] = e.negrita;
        o[QStringLiteral("cursiva")] = e.cursiva;
        o[QStringLiteral("multilinea")] = e.multilinea;
        o[QStringLiteral("alinea")] = e.alinea;
        // Written only when there is a value, so that an amount of 0 stays distinct from a text
        // without a number.
        if (e.numero) o[QStringLiteral("numero")] = *e.numero;
      }
      if (e.tipo == ElementoPagina::Tipo::Caja) o[QStringLiteral("relleno")] = e.relleno;
      if (e.tipo == ElementoPagina::Tipo::Imagen)
        o[QStringLiteral("png")] = QString::fromLatin1(Png(e.imagen).toBase64());
      els << o;
    }
    paginas << els;
  }
  raiz[QStringLiteral("paginas")] = paginas;
  EscribeTexto(archivo, QJsonDocument(raiz).toJson(QJsonDocument::Indented));
}

// Returns false, with d untouched, when the file cannot be opened, is not JSON or lacks the mark;
// ExportaArchivoReporte then goes on to read it as a template. Once the mark is found the result
// is true, and missing values take defaults, such as 210 by 297 for the page.
bool AbreDocumento(const QString& archivo, Documento* d) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QJsonObject raiz = QJsonDocument::fromJson(f.readAll()).object();
  if (raiz.value(QStringLiteral("formato")).toString() != MarcaGuardado) return false;
  d->titulo = raiz.value(QStringLiteral("titulo")).toString();
  d->tamano =
      QSizeF(raiz.value(QStringLiteral("ancho")).toDouble(210), raiz.value(QStringLiteral("alto")).toDouble(297));
  d->paginas.clear();
  for (const auto& pv : raiz.value(QStringLiteral("paginas")).toArray()) {
    PaginaDocumento p;
    for (const auto& ev : pv.toArray()) {
      const QJsonObject o = ev.toObject();
      ElementoPagina e;
      // Keeps a number from the file within the range of the enumeration: 7 is read as 3.
      e.tipo = ElementoPagina::Tipo(std::clamp(o.value(QStringLiteral("tipo")).toInt(), 0, 3));
      const QJsonArray r = o.value(QStringLiteral("r")).toArray();
      // Reading past the end of the array gives 0, so a short list yields a smaller rectangle
      // instead of an error.
      e.rect = QRectF(r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble());
      e.color = QColor::fromString(o.value(QStringLiteral("color")).toString());
      if (o.contains(QStringLiteral("fondo")))
        e.fondo = QColor::fromString(o.value(QStringLiteral("fondo")).toString());
      e.grosor = o.value(QStringLiteral("grosor")).toDouble(0.25);
      e.texto = o.value(QStringLiteral("texto")).toString();
      e.fuente = o.value(QStringLiteral("fuente")).toString();
      e.tam = o.value(QStringLiteral("tam")).toDouble(9);
      e.negrita = o.value(QStringLiteral("negrita")).toBool();
      e.cursiva = o.value(QStringLiteral("cursiva")).toBool();
      e.multilinea = o.value(QStringLiteral("multilinea")).toBool();
      e.alinea = o.value(QStringLiteral("alinea")).toInt();
      if (o.contains(QStringLiteral("numero"))) e.numero = o.value(QStringLiteral("numero")).toDouble();
      e.relleno = o.value(QStringLiteral("relleno")).toBool();
      if (o.contains(QStringLiteral("png")))
        e.imagen = QImage::fromData(QByteArray::fromBase64(o.value(QStringLiteral("png")).toString().toLatin1()));
      p.elementos << e;
    }
    d->paginas << p;
  }
  return true;
}

// FormatoNinguno falls to PDF. An unknown code throws before a file is touched.
void EscribeFormato(const Documento& d, const QString& archivo, int formato) {
  switch (formato) {
    case FormatoGuardado:
      GuardaDocumento(d, archivo);
      return;
    case FormatoRtf:
      EscribeRtf(d, archivo);
      return;
    case FormatoHtml:
      EscribeHtml(d, archivo);
      return;
    case FormatoHoja:
      EscribeHoja(d, archivo);
      return;
    case FormatoPdf:
    case FormatoNinguno:
      EscribePdf(d, archivo);
      return;
    default:
      throw ErrorReporte(ErrDestino, QStringLiteral("Formato de exportación %1 desconocido (se admiten 31 PDF, 22 "
                                                    "HTML, 15 RTF, 25 planilla, 7 reporte guardado)")
                                         .arg(formato));
  }
}

// Prints the whole document once per copy, so two copies of two pages come out 1, 2, 1, 2; fewer
// than one counts as one.
void ImprimeDocumento(const Documento& d, QPrinter& impresora, int copias) {
  // The page setup comes before the painter begins. Full page puts the origin at the corner of the
  // paper, where the elements' positions start, and not at the printer's printable area.
  impresora.setPageLayout(QPageLayout(QPageSize(d.tamano, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
  impresora.setFullPage(true);
  impresora.setDocName(d.titulo);
  QPainter p;
  if (!p.begin(&impresora))
    throw ErrorReporte(ErrDestino,
                       QStringLiteral("No se pudo imprimir en la impresora %1").arg(impresora.printerName()));
  bool primera = true;
  for (int c = 0; c < std::max(copias, 1); ++c)
    for (const auto& pagina : d.paginas) {
      // The flag spans the copies, so a new page also separates one copy from the next and no
      // blank sheet is added at the start or the end.
      if (!primera) impresora.newPage();
      primera = false;
      PintaPagina(p, pagina, impresora.resolution());
    }
  p.end();
}

}  // namespace MotorReporte
