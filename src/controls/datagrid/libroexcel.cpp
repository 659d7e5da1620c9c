/*
 * Writes a one-sheet workbook through libxlsxwriter, turning the caller's 1-based cells and plain
 * styles into the library's 0-based cells and shared formats. The constructor opens the workbook,
 * the cell methods fill it row by row, and Cierra saves it or Descarta throws it away. When it
 * could not be opened, or is already closed, the cell methods do nothing, so a caller learns of a
 * failure from Valido or Cierra.
 */
#include "libroexcel.h"

#include <QFile>
#include <xlsxwriter.h>

namespace {
// The sheet takes colours as 0xRRGGBB; the program keeps them as 0x00BBGGRR.
lxw_color_t ColorHoja(int c) { return lxw_color_t(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)); }
}  // namespace

LibroExcel::LibroExcel(const QString& archivo) : archivo_(archivo) {
  lxw_workbook_options op = {};
  // Rows go straight to a temporary file: a long export does not hold every cell in memory.
  op.constant_memory = LXW_TRUE;
  // In constant-memory mode a row is flushed when a later one begins: after a cell in row 5, one
  // for row 4 is lost.
  libro_ = workbook_new_opt(QFile::encodeName(archivo).constData(), &op);
  if (libro_) hoja_ = workbook_add_worksheet(libro_, nullptr);
}

LibroExcel::~LibroExcel() { Descarta(); }

// Cells of equal style share one format, which keeps a long export from adding one per cell. The
// workbook owns the formats, so the map must be emptied whenever the workbook is closed.
lxw_format* LibroExcel::FormatoDe(const Estilo& e) {
  auto it = formatos_.find(e.Clave());
  if (it != formatos_.end()) return it->second;
  lxw_format* f = workbook_add_format(libro_);
  switch (e.formato) {
    case Formato::General:
      break;
    case Formato::Texto:
      format_set_num_format(f, "@");
      break;
    case Formato::Importe:
      format_set_num_format(f, "#,##0.00");
      break;
    case Formato::Fecha:
      format_set_num_format(f, "dd/mm/yyyy");
      break;
    case Formato::FechaHora:
      format_set_num_format(f, "dd/mm/yyyy hh:mm:ss");
      break;
    case Formato::Hora:
      format_set_num_format(f, "hh:mm:ss");
      break;
  }
  if (e.relleno >= 0) {
    format_set_pattern(f, LXW_PATTERN_SOLID);
    // For example, cyan kept as 0xFFFF00 reaches the sheet as 0x00FFFF.
    format_set_bg_color(f, ColorHoja(e.relleno));
  }
  if (e.colorLetra >= 0) format_set_font_color(f, ColorHoja(e.colorLetra));
  format_set_font_size(f, e.tamanio);
  if (e.negrita) format_set_bold(f);
  if (e.borde) format_set_border(f, LXW_BORDER_THIN);
  formatos_[e.Clave()] = f;
  return f;
}

void LibroExcel::Texto(int fila, int col, const QString& texto, const Estilo& e) {
  if (!hoja_) return;
  // An empty text becomes a blank cell that still carries its fill and border.
  worksheet_write_string(hoja_, lxw_row_t(fila - 1), lxw_col_t(col - 1), texto.toUtf8().constData(), FormatoDe(e));
}

void LibroExcel::Numero(int fila, int col, double valor, const Estilo& e) {
  if (!hoja_) return;
  worksheet_write_number(hoja_, lxw_row_t(fila - 1), lxw_col_t(col - 1), valor, FormatoDe(e));
}

void LibroExcel::Fecha(int fila, int col, const QDateTime& v, const Estilo& e) {
  if (!hoja_) return;
  lxw_datetime d = {};
  d.year = v.date().year();
  d.month = v.date().month();
  d.day = v.date().day();
  d.hour = v.time().hour();
  d.min = v.time().minute();
  d.sec = v.time().second() + v.time().msec() / 1000.0;
  // With a zero date the library stores the time alone, as a fraction of a day: 12:00 becomes 0.5.
  if (e.formato == Formato::Hora) d.year = 0, d.month = 0, d.day = 0;
  worksheet_write_datetime(hoja_, lxw_row_t(fila - 1), lxw_col_t(col - 1), &d, FormatoDe(e));
}

void LibroExcel::Vacia(int fila, int col, const Estilo& e) {
  if (!hoja_) return;
  worksheet_write_blank(hoja_, lxw_row_t(fila - 1), lxw_col_t(col - 1), FormatoDe(e));
}

void LibroExcel::Formula(int fila, int col, const QString& formula, double valor, const Estilo& e) {
  if (!hoja_) return;
  worksheet_write_formula_num(hoja_, lxw_row_t(fila - 1), lxw_col_t(col - 1), formula.toUtf8().constData(),
                              FormatoDe(e), valor);
}

void LibroExcel::AnchoColumna(int col, double ancho) {
  if (!hoja_) return;
  // The sheet refuses widths beyond 255 characters; such a column keeps its default.
  if (ancho > 0 && ancho <= 255) worksheet_set_column(hoja_, lxw_col_t(col - 1), lxw_col_t(col - 1), ancho, nullptr);
}

bool LibroExcel::Cierra(QString* error) {
  if (!libro_) {
    if (error) *error = QStringLiteral("No se pudo crear el libro ") + archivo_;
    return false;
  }
  const lxw_error r = workbook_close(libro_);
  // Closing frees the workbook even when it fails, so the pointers are cleared before the result
  // is looked at. This also makes the destructor's Descarta return at once instead of deleting the
  // file just saved.
  libro_ = nullptr;
  hoja_ = nullptr;
  formatos_.clear();
  if (r != LXW_NO_ERROR) {
    if (error) *error = QString::fromUtf8(lxw_strerror(r));
    // A failed save may leave a partial file behind.
    QFile::remove(archivo_);
    return false;
  }
  return true;
}

void LibroExcel::Descarta() {
  if (!libro_) return;
  // The library writes only when closing: the file it leaves is removed again.
  workbook_close(libro_);
  libro_ = nullptr;
  hoja_ = nullptr;
  formatos_.clear();
  QFile::remove(archivo_);
}
