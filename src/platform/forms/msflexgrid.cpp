/*
 * Stores a grid of cells and draws it on a canvas widget, with fixed rows and columns that stay
 * put while the rest scrolls from topRow_ and leftCol_. Painting, hit tests and visibility all
 * take their pixel positions from XColumna and YFila, so what is drawn and what is clicked agree.
 * A change of size, count or scroll position goes through AjustaScroll, which settles the bars and
 * bounds topRow_, and then Repinta. Moves of the current cell by key, mouse or SetRow and SetCol
 * meet in CambiaCelda, which raises the cell events. The cell rows, widths, heights and alignments
 * are parallel vectors and have to be resized together.
 */
#include "msflexgrid.h"

#include "form.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
// Used where a stored size is negative. A twip is 1/1440 of an inch, so 960 is two thirds of an
// inch and 240 one sixth.
constexpr double kAnchoDefecto = 960;  // twips
constexpr double kAltoDefecto = 240;

// The canvas keeps no state of its own: it hands painting and resizing to the grid through a plain
// pointer, so the grid has to outlive it.
class LienzoGrilla : public QWidget {
public:
  // Without mouse tracking Qt sends moves only while a button is held, and MouseRow and MouseCol
  // would not follow a hovering pointer.
  LienzoGrilla(MSFlexGrid* g, QWidget* padre) : QWidget(padre), g_(g) { setMouseTracking(true); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    g_->Pinta(p);
  }
  // A new size changes which bars are needed and how far the grid can scroll, so a repaint alone
  // would not do.
  void resizeEvent(QResizeEvent*) override { g_->Refresh(); }
  MSFlexGrid* g_;
};
}  // namespace

MSFlexGrid::MSFlexGrid() {
  backColor_ = vbWindowBackground;
  foreColor_ = vbWindowText;
  // The 2 by 2 start has to match the header's initial cols_, fixedRows_ and row_: one fixed row
  // and column, with the current cell at (1, 1).
  celdas_.assign(2, std::vector<Celda>(2));
  anchos_.assign(2, -1);
  altos_.assign(2, -1);
  alineaciones_.assign(2, 9);
}

void MSFlexGrid::CreaWidget(QWidget* padre) {
  auto* w = new LienzoGrilla(this, padre);
  w->setAutoFillBackground(false);
  vbar_ = new QScrollBar(Qt::Vertical, w);
  hbar_ = new QScrollBar(Qt::Horizontal, w);
  // Dragging or clicking a bar must not take the keyboard focus away from the control being used.
  vbar_->setFocusPolicy(Qt::NoFocus);
  hbar_->setFocusPolicy(Qt::NoFocus);
  // Runs for changes made by the user on the bar. AjustaScroll blocks the bars' signals while it
  // sets them, so scrolling from code does not raise Scroll.
  QObject::connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (v != topRow_) {
      topRow_ = v;
      Repinta();
      Scroll();
    }
  });
  QObject::connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (v != leftCol_) {
      leftCol_ = v;
      Repinta();
      Scroll();
    }
  });
  EstableceWidget(w);
  lienzo_ = w;
  // Has to follow the creation of both bars and the widget, since AjustaScroll returns at once
  // while one of them is null.
  AjustaScroll();
}

void MSFlexGrid::AplicaGeometria() {
  Control::AplicaGeometria();
  AjustaScroll();
}

// The accessors below index the vectors straight after this call, so they rely on ErrorFormularios
// not returning.
void MSFlexGrid::Comprueba(int r, int c) const {
  if (r < 0 || r >= Rows() || c < 0 || c >= cols_)
    ErrorFormularios(ErrLlamadaInvalida,
                     QStringLiteral("Celda fuera de la grilla %1: fila %2, columna %3").arg(nombre_).arg(r).arg(c));
}

const MSFlexGrid::Celda& MSFlexGrid::celda(int r, int c) const {
  Comprueba(r, c);
  return celdas_[size_t(r)][size_t(c)];
}
MSFlexGrid::Celda& MSFlexGrid::celda(int r, int c) {
  Comprueba(r, c);
  return celdas_[size_t(r)][size_t(c)];
}

void MSFlexGrid::SetRows(int n) {
  if (n < 0 || n < fixedRows_ || n > 2000000)
    ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("Cantidad de filas no válida: %1").arg(n));
  // Kept rows hold on to their cells and new rows start with cols_ empty ones. The heights are
  // resized alongside because RowHeight checks its index against Rows() only.
  celdas_.resize(size_t(n), std::vector<Celda>(size_t(cols_)));
  altos_.resize(size_t(n), -1);
  // Cutting 10 rows to 3 with row 7 current leaves row 2 current. The selection is corrected after
  // row_ because it falls back to it. No cell event is raised for this move.
  if (row_ >= n) row_ = std::max(fixedRows_, n - 1);
  if (rowSel_ >= n) rowSel_ = row_;
  if (topRow_ >= n) topRow_ = std::max(fixedRows_, n - 1);
  // Once there is a movable row, the current cell does not stay in the fixed ones.
  if (row_ < fixedRows_ && n > fixedRows_) row_ = fixedRows_;
  AjustaScroll();
  Repinta();
}

void MSFlexGrid::SetCols(int n) {
  if (n < 0 || n < fixedCols_ || n > 5000)
    ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("Cantidad de columnas no válida: %1").arg(n));
  cols_ = n;
  // Each row must be exactly cols_ wide: painting indexes the cells without a check.
  for (auto& f : celdas_) f.resize(size_t(n));
  anchos_.resize(size_t(n), -1);
  alineaciones_.resize(size_t(n), 9);
  if (col_ >= n) col_ = std::max(fixedCols_, n - 1);
  if (colSel_ >= n) colSel_ = col_;
  if (leftCol_ >= n) leftCol_ = std::max(fixedCols_, n - 1);
  if (col_ < fixedCols_ && n > fixedCols_) col_ = fixedCols_;
  AjustaScroll();
  Repinta();
}

void MSFlexGrid::SetFixedRows(int n) {
  if (n < 0 || n >= std::max(1, Rows()) + (Rows() == 0 ? 1 : 0))
    if (n > Rows()) ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("FixedRows no válido: %1").arg(n));
  // The current and top rows follow the first movable row when they were on it.
  const int previo = fixedRows_;
  fixedRows_ = n;
  // With 5 rows, one of them fixed, and row 1 current, fixing 2 rows moves the current row to 2,
  // while a current row of 4 stays. When every row becomes fixed, the last one is taken.
  if (row_ < n || row_ == previo) row_ = std::min(n, std::max(0, Rows() - 1));
  if (rowSel_ < n || rowSel_ == previo) rowSel_ = row_;
  if (topRow_ < n || topRow_ == previo) topRow_ = n;
  AjustaScroll();
  Repinta();
}

void MSFlexGrid::SetFixedCols(int n) {
  if (n < 0 || n > cols_) ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("FixedCols no válido: %1").arg(n));
  const int previo = fixedCols_;
  fixedCols_ = n;
  // Works as in SetFixedRows, and col_ is again settled before colSel_, which copies it.
  if (col_ < n || col_ == previo) col_ = std::min(n, std::max(0, cols_ - 1));
  if (colSel_ < n || colSel_ == previo) colSel_ = col_;
  if (leftCol_ < n || leftCol_ == previo) leftCol_ = n;
  AjustaScroll();
  Repinta();
}

void MSFlexGrid::CambiaCelda(int r, int c) {
  // Choosing the current cell again only collapses the selection to it; no event is raised.
  if (r == row_ && c == col_) {
    rowSel_ = r;
    colSel_ = c;
    return;
  }
  // A handler may destroy the grid, for example by closing its form, so the guard is tested after
  // an event before members are touched again.
  QPointer<Control> yo(this);
  // Raised while row_ and col_ still name the old cell, so a handler can store what was being
  // edited there. If the handler moves the cell itself, the target given to this call still wins.
  LeaveCell();
  if (!yo) return;
  row_ = r;
  col_ = c;
  rowSel_ = r;
  colSel_ = c;
  Repinta();
  // EnterCell, RowColChange and SelChange come after the move, so their handlers read the new
  // cell.
  EnterCell();
  if (!yo) return;
  RowColChange();
  if (!yo) return;
  SelChange();
}

void MSFlexGrid::SetRow(int r) {
  if (r < 0 || r >= Rows())
    ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("Fila no válida en %1: %2").arg(nombre_).arg(r));
  // Going from (1, 1) to (3, 4) with SetRow and then SetCol passes through (3, 1) and raises the
  // whole group of events twice. Fixed rows are accepted as current here, unlike with the arrow
  // keys.
  CambiaCelda(r, col_);
}

void MSFlexGrid::SetCol(int c) {
  if (c < 0 || c >= cols_)
    ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("Columna no válida en %1: %2").arg(nombre_).arg(c));
  CambiaCelda(row_, c);
}

QString MSFlexGrid::TextMatrix(int r, int c) const { return celda(r, c).texto; }

void MSFlexGrid::SetTextMatrix(int r, int c, const QString& t) {
  Celda& x = celda(r, c);
  x.texto = t;
  // A value left behind would still be read as the cell's number, and Pinta would go on aligning
  // the new text to the right because of it.
  x.valor = Variant();
  Repinta();
}

Variant MSFlexGrid::ValorMatrix(int r, int c) const { return celda(r, c).valor; }

void MSFlexGrid::SetCeldaMatrix(int r, int c, const QString& texto, const Variant& valor) {
  Celda& x = celda(r, c);
  // Text and value are stored as given; nothing checks that they agree, so the caller has to keep
  // them in step.
  x.texto = texto;
  x.valor = valor;
  Repinta();
}

double MSFlexGrid::ColWidth(int c) const {
  if (c < 0 || c >= cols_) ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("Columna no válida: %1").arg(c));
  // Only a negative width means the default: -1 gives 960, while 0 stays 0 and hides the column.
  return anchos_[size_t(c)] < 0 ? kAnchoDefecto : anchos_[size_t(c)];
}

void MSFlexGrid::SetColWidth(int c, double t) {
  if (c < -1 || c >= cols_) ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("Columna no válida: %1").arg(c));
  // Column -1 sets the existing columns at once; columns added later still start at the default
  // width.
  if (c == -1)
    std::fill(anchos_.begin(), anchos_.end(), t);
  else
    anchos_[size_t(c)] = t;
  AjustaScroll();
  Repinta();
}

double MSFlexGrid::RowHeight(int r) const {
  if (r < 0 || r >= Rows()) ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("Fila no válida: %1").arg(r));
  const double h = altos_[size_t(r)] < 0 ? kAltoDefecto : altos_[size_t(r)];
  // The minimum applies to default and explicit heights alike: with a minimum of 300, a default
  // row of 240 measures 300, and a row set to 0 is no longer hidden.
  return std::max(h, rowHeightMin_);
}

void MSFlexGrid::SetRowHeight(int r, double t) {
  if (r < -1 || r >= Rows()) ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("Fila no válida: %1").arg(r));
  if (r == -1)
    std::fill(altos_.begin(), altos_.end(), t);
  else
    altos_[size_t(r)] = t;
  AjustaScroll();
  Repinta();
}

void MSFlexGrid::SetRowHeightMin(double t) {
  // Stored heights are left alone, so lowering the minimum later brings them back.
  rowHeightMin_ = t;
  AjustaScroll();
  Repinta();
}

int MSFlexGrid::ColAlignment(int c) const {
  if (c < 0 || c >= cols_) ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("Columna no válida: %1").arg(c));
  return alineaciones_[size_t(c)];
}
void MSFlexGrid::SetColAlignment(int c, int a) {
  if (c < -1 || c >= cols_) ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("Columna no válida: %1").arg(c));
  if (c == -1)
    std::fill(alineaciones_.begin(), alineaciones_.end(), a);
  else
    alineaciones_[size_t(c)] = a;
  Repinta();
}

// Positions are sums of these whole pixel sizes, so neighbouring cells meet without gaps or
// overlaps.
int MSFlexGrid::AnchoPx(int c) const { return TwipsAPixeles(ColWidth(c)); }
int MSFlexGrid::AltoPx(int r) const { return TwipsAPixeles(RowHeight(r)); }

// With columns of 64 pixels, one fixed and leftCol_ at 3, column 0 is at 0, column 3 at 64 and
// column 4 at 128. Scrolled-out column 2 gets 0, behind the fixed one, so a position alone does
// not prove that a column shows; callers also compare with leftCol_.
int MSFlexGrid::XColumna(int c) const {
  int x = 0;
  for (int k = 0; k < std::min(c, fixedCols_); ++k) x += AnchoPx(k);
  if (c < fixedCols_) return x;
  if (c >= leftCol_) {
    for (int k = leftCol_; k < c; ++k) x += AnchoPx(k);
  } else {
    for (int k = c; k < leftCol_; ++k) x -= AnchoPx(k);
  }
  return x;
}

// Same scheme as XColumna: fixed rows count from the top edge and the others from topRow_, which
// sits right below them.
int MSFlexGrid::YFila(int r) const {
  int y = 0;
  for (int k = 0; k < std::min(r, fixedRows_); ++k) y += AltoPx(k);
  if (r < fixedRows_) return y;
  if (r >= topRow_) {
    for (int k = topRow_; k < r; ++k) y += AltoPx(k);
  } else {
    for (int k = r; k < topRow_; ++k) y -= AltoPx(k);
  }
  return y;
}

// Goes through pixels and back so that an editor laid over the cell starts on the drawn edge. For
// a cell scrolled out of view the result may be negative or lie under the fixed part.
double MSFlexGrid::CellLeft() const { return PixelesATwips(XColumna(col_)); }
double MSFlexGrid::CellTop() const { return PixelesATwips(YFila(row_)); }
double MSFlexGrid::CellWidth() const { return ColWidth(col_); }
double MSFlexGrid::CellHeight() const { return RowHeight(row_); }

int MSFlexGrid::CellBackColor() const {
  int c = celda(row_, col_).back;
  // An unset colour reads as 0, the same as a cell given colour 0; only the stored -1 tells them
  // apart when painting. Writing a read 0 back therefore sets a real colour.
  return c == -1 ? 0 : c;
}
// Covers the whole selected rectangle, whichever way it was extended: row 4 to RowSel 2 and column
// 1 to ColSel 3 colours nine cells.
void MSFlexGrid::SetCellBackColor(int c) {
  // Colour 0 written to a cell is "the grid's default" for the classic grid only when never set; keep the value.
  for (int r = std::min(row_, rowSel_); r <= std::max(row_, rowSel_); ++r)
    for (int k = std::min(col_, colSel_); k <= std::max(col_, colSel_); ++k) celda(r, k).back = c;
  Repinta();
}
int MSFlexGrid::CellForeColor() const {
  int c = celda(row_, col_).fore;
  return c == -1 ? 0 : c;
}
void MSFlexGrid::SetCellForeColor(int c) {
  for (int r = std::min(row_, rowSel_); r <= std::max(row_, rowSel_); ++r)
    for (int k = std::min(col_, colSel_); k <= std::max(col_, colSel_); ++k) celda(r, k).fore = c;
  Repinta();
}
bool MSFlexGrid::CellFontBold() const {
  int b = celda(row_, col_).bold;
  // Bold has three states: -1 follows the grid's font, including later changes to it, while 0 and
  // 1 override it.
  return b == -1 ? fuente_.Bold : b == 1;
}
// Unlike the two colours, bold, font name, font size and alignment are written to the current cell
// only, not to the selection.
void MSFlexGrid::SetCellFontBold(bool b) {
  celda(row_, col_).bold = b ? 1 : 0;
  Repinta();
}
QString MSFlexGrid::CellFontName() const {
  const auto& c = celda(row_, col_);
  return c.fontName.isEmpty() ? fuente_.Name : c.fontName;
}
void MSFlexGrid::SetCellFontName(const QString& n) {
  celda(row_, col_).fontName = n;
  Repinta();
}
double MSFlexGrid::CellFontSize() const {
  const auto& c = celda(row_, col_);
  return c.fontSize > 0 ? c.fontSize : fuente_.Size;
}
void MSFlexGrid::SetCellFontSize(double s) {
  // A size of 0 or less puts the cell back on the grid's font size, as an empty name does for the
  // font name.
  celda(row_, col_).fontSize = s;
  Repinta();
}
int MSFlexGrid::CellAlignment() const {
  int a = celda(row_, col_).alin;
  return a == -1 ? alineaciones_[size_t(col_)] : a;
}
void MSFlexGrid::SetCellAlignment(int a) {
  celda(row_, col_).alin = a;
  Repinta();
}

void MSFlexGrid::SetTopRow(int r) {
  if (r < 0 || r >= Rows()) ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("TopRow no válido: %1").arg(r));
  // A fixed row is accepted and raised to the first scrollable one. AjustaScroll may then lower
  // the result: with 10 rows of which the last 4 fill the area, asking for 9 gives 6.
  topRow_ = std::max(r, fixedRows_);
  AjustaScroll();
  Repinta();
}

void MSFlexGrid::SetLeftCol(int c) {
  if (c < 0 || c >= cols_) ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("LeftCol no válido: %1").arg(c));
  leftCol_ = std::max(c, fixedCols_);
  AjustaScroll();
  Repinta();
}

bool MSFlexGrid::RowIsVisible(int r) const {
  if (r < 0 || r >= Rows()) return false;
  const int y = YFila(r);
  // The horizontal bar covers the bottom rows, so its height is taken off. isHidden tells whether
  // the bar itself was hidden, even while the window is not yet on screen. Without a widget the
  // control's own height is used.
  const int alto =
      widget_ ? widget_->height() - (hbar_ && !hbar_->isHidden() ? hbar_->height() : 0) : TwipsAPixeles(height_);
  // The whole row has to fit. The last test is needed because a row scrolled out just above the
  // top can have a position of 0 or more, under the fixed rows.
  return y >= 0 && y + AltoPx(r) <= alto && (r < fixedRows_ || r >= topRow_);
}

bool MSFlexGrid::ColIsVisible(int c) const {
  if (c < 0 || c >= cols_) return false;
  const int x = XColumna(c);
  const int ancho =
      widget_ ? widget_->width() - (vbar_ && !vbar_->isHidden() ? vbar_->width() : 0) : TwipsAPixeles(width_);
  return x >= 0 && x + AnchoPx(c) <= ancho && (c < fixedCols_ || c >= leftCol_);
}

void MSFlexGrid::Clear() {
  // Fixed cells are emptied too, so column captions go with the rest. Row and column counts,
  // sizes, column alignments and the current cell stay.
  for (auto& f : celdas_)
    for (auto& c : f) c = Celda();
  Repinta();
}

void MSFlexGrid::AddItem(const QString& item, int indice) {
  if (indice > Rows() || indice < -1)
    ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("Índice de fila no válido: %1").arg(indice));
  const size_t pos = indice < 0 ? celdas_.size() : size_t(indice);
  std::vector<Celda> fila;
  fila.resize(size_t(cols_));
  const QStringList partes = item.split(QLatin1Char('\t'));
  // Texts beyond the last column are dropped and missing ones leave empty cells: three texts in a
  // grid of two columns keep the first two.
  for (int c = 0; c < cols_ && c < partes.size(); ++c) fila[size_t(c)].texto = partes[c];
  celdas_.insert(celdas_.begin() + long(pos), fila);
  // The height has to go in at the same place, or the rows below would take their neighbours'
  // heights.
  altos_.insert(altos_.begin() + long(pos), -1);
  // Keeps the current cell on the same data: inserting at 2 with row 3 current makes row 4
  // current, without cell events.
  if (int(pos) <= row_ && Rows() > 1 && int(pos) >= fixedRows_ && indice >= 0) ++row_, ++rowSel_;
  AjustaScroll();
  Repinta();
}

void MSFlexGrid::RemoveItem(int indice) {
  if (indice < fixedRows_ || indice >= Rows())
    ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("Fila no válida para quitar: %1").arg(indice));
  if (Rows() - fixedRows_ <= 1)
    ErrorFormularios(ErrLlamadaInvalida, QStringLiteral("No se puede quitar la última fila no fija"));
  celdas_.erase(celdas_.begin() + indice);
  altos_.erase(altos_.begin() + indice);
  // The index is kept where it can be, so removing the current row makes the one after it current.
  // At least one movable row is left by the check above, so the last row is never a fixed one
  // here.
  if (row_ >= Rows()) row_ = Rows() - 1;
  if (rowSel_ >= Rows()) rowSel_ = row_;
  if (topRow_ >= Rows()) topRow_ = std::max(fixedRows_, Rows() - 1);
  AjustaScroll();
  Repinta();
}

bool MSFlexGrid::CeldaEn(double x, double y, int* fila, int* col) const {
  const int px = TwipsAPixeles(x), py = TwipsAPixeles(y);
  int f = -1, c = -1;
  for (int r = 0; r < Rows(); ++r) {
    // Scrolled-out rows may have positions under the fixed rows and would otherwise catch clicks
    // meant for those.
    if (r >= fixedRows_ && r < topRow_) continue;
    const int y0 = YFila(r);
    // The lower edge is excluded, so a border pixel belongs to one row only and a row of zero
    // height never matches.
    if (py >= y0 && py < y0 + AltoPx(r)) {
      f = r;
      break;
    }
  }
  for (int k = 0; k < cols_; ++k) {
    if (k >= fixedCols_ && k < leftCol_) continue;
    if (AnchoPx(k) == 0) continue;
    const int x0 = XColumna(k);
    if (px >= x0 && px < x0 + AnchoPx(k)) {
      c = k;
      break;
    }
  }
  // Both results are written even on a miss, with -1 for the direction that found nothing.
  // RatonEvento relies on this when the pointer is beside the cells in one direction only.
  if (fila) *fila = f;
  if (col) *col = c;
  return f >= 0 && c >= 0;
}

QRect MSFlexGrid::RectanguloCelda(int r, int c) const {
  if (r < 0 || r >= Rows() || c < 0 || c >= cols_) return {};
  if ((r >= fixedRows_ && r < topRow_) || (c >= fixedCols_ && c < leftCol_)) return {};
  QRect q(XColumna(c), YFila(r), AnchoPx(c), AltoPx(r));
  if (widget_ && !widget_->rect().intersects(q)) return {};
  // A cell showing only in part still gives its full rectangle, which may reach outside the
  // widget.
  return q;
}

void MSFlexGrid::Repinta() {
  // With redraw_ off, changes gather unseen until SetRedraw(true) repaints once. update() only
  // queues a paint, so many calls in a row cost about one.
  if (widget_ && redraw_) widget_->update();
}

void MSFlexGrid::AjustaScroll() {
  if (!widget_ || !vbar_ || !hbar_) return;
  const int w = widget_->width(), h = widget_->height();
  int altoTotal = 0, anchoTotal = 0;
  for (int r = 0; r < Rows(); ++r) altoTotal += AltoPx(r);
  for (int c = 0; c < cols_; ++c) anchoTotal += AnchoPx(c);
  const int sb = 16;
  // Each bar takes room from the other direction: rows that fit only without the horizontal bar need the
  // vertical one once it shows (two rounds settle both).
  bool verV = false, verH = false;
  // Bit 1 of scrollBars_ allows the horizontal bar and bit 2 the vertical. In a 300 by 200 area
  // with content 310 by 190, the first round shows only the horizontal bar; the second finds 190
  // over 184 and adds the vertical.
  for (int vuelta = 0; vuelta < 2; ++vuelta) {
    verV = (scrollBars_ & 2) && altoTotal > h - (verH ? sb : 0);
    verH = (scrollBars_ & 1) && anchoTotal > w - (verV ? sb : 0);
  }
  vbar_->setVisible(verV);
  hbar_->setVisible(verH);
  vbar_->setGeometry(w - sb, 0, sb, h - (verH ? sb : 0));
  hbar_->setGeometry(0, h - sb, w - (verV ? sb : 0), sb);
  // The last top row that still fills the client area.
  int disponible = h - (verH ? sb : 0);
  for (int r = 0; r < fixedRows_ && r < Rows(); ++r) disponible -= AltoPx(r);
  int maxTop = std::max(fixedRows_, Rows() - 1);
  int acumulado = 0;
  // Adds heights from the last row upwards until they no longer fit. With 80 pixels free, rows of
  // 16 and last row 20, rows 16 to 20 fill the area and row 15 overflows, so 16 is the furthest
  // top row. A last row taller than the area becomes the limit itself.
  for (int r = Rows() - 1; r >= fixedRows_; --r) {
    acumulado += AltoPx(r);
    if (acumulado > disponible) {
      maxTop = std::min(Rows() - 1, r + 1);
      break;
    }
    maxTop = r;
  }
  int dispH = w - (verV ? sb : 0);
  for (int c = 0; c < fixedCols_ && c < cols_; ++c) dispH -= AnchoPx(c);
  int maxLeft = std::max(fixedCols_, cols_ - 1);
  acumulado = 0;
  for (int c = cols_ - 1; c >= fixedCols_; --c) {
    acumulado += AnchoPx(c);
    if (acumulado > dispH) {
      maxLeft = std::min(cols_ - 1, c + 1);
      break;
    }
    maxLeft = c;
  }
  // No row is scrolled out of view past what the area needs: with every row in view the first one is at the top,
  // never hidden above with no bar to bring it back.
  topRow_ = std::max(fixedRows_, std::min(topRow_, maxTop));
  // setRange can change a bar's value by itself; unblocked, its signal would overwrite the scroll
  // position and raise Scroll from inside this method.
  QSignalBlocker b1(vbar_), b2(hbar_);
  vbar_->setRange(fixedRows_, std::max(fixedRows_, maxTop));
  vbar_->setValue(topRow_);
  // leftCol_ is not lowered to maxLeft as topRow_ is to maxTop. The range stretches instead: with
  // maxLeft 4 and leftCol_ 6 it ends at 6, so the bar and the grid agree.
  hbar_->setRange(fixedCols_, std::max(fixedCols_, std::max(maxLeft, leftCol_)));
  hbar_->setValue(leftCol_);
}

void MSFlexGrid::AseguraVisible() {
  if (!widget_) return;
  // Fixed rows and columns do not scroll, so a current cell there needs no move in that direction.
  if (row_ >= fixedRows_) {
    if (row_ < topRow_)
      topRow_ = row_;
    else
      while (topRow_ < row_ && !RowIsVisible(row_)) ++topRow_;
  }
  if (col_ >= fixedCols_) {
    if (col_ < leftCol_)
      leftCol_ = col_;
    else
      while (leftCol_ < col_ && !ColIsVisible(col_)) ++leftCol_;
  }
  // RowIsVisible and ColIsVisible read topRow_ and leftCol_ afresh at each step of the loops
  // above, but the bars learn of the result only here.
  AjustaScroll();
  Repinta();
}

void MSFlexGrid::Pinta(QPainter& p) {
  const QRect area = widget_->rect();
  // Fills the part that no cell covers. Cells are painted over it and the border comes last, so
  // that no cell hides it.
  p.fillRect(area, ColorQt(backColorBkg_));
  const QFont base = fuente_.Qt();
  // The selection may run upwards or to the left of the current cell, so its ends are put in order
  // first.
  const int r0 = std::min(row_, rowSel_), r1 = std::max(row_, rowSel_);
  const int c0 = std::min(col_, colSel_), c1 = std::max(col_, colSel_);
  auto dibuja = [&](int r, int c) {
    const int w = AnchoPx(c), h = AltoPx(r);
    if (w <= 0 || h <= 0) return;
    const QRect q(XColumna(c), YFila(r), w, h);
    if (!q.intersects(area)) return;
    const Celda& cel = celdas_[size_t(r)][size_t(c)];
    const bool fija = r < fixedRows_ || c < fixedCols_;
    // Fixed cells are never highlighted. In selection mode 1 the columns are ignored and whole
    // rows are marked. A selection of just the current cell is left plain, since the focus
    // rectangle shows it.
    bool marcada = !fija && highLight_ != 0 && r >= r0 && r <= r1 && ((selectionMode_ == 1) || (c >= c0 && c <= c1)) &&
                   !(r == row_ && c == col_ && r0 == r1 && c0 == c1 && selectionMode_ != 1);
    // Mode 2 shows the selection only while the grid has the focus.
    if (highLight_ == 2 && !(widget_->hasFocus())) marcada = false;
    // Colours set on a fixed cell are stored but not drawn; its own font and alignment do apply.
    QColor fondo = fija ? ColorQt(backColorFixed_) : ColorQt(cel.back >= 0 ? cel.back : backColor_);
    QColor letra = fija ? ColorQt(foreColorFixed_) : ColorQt(cel.fore >= 0 ? cel.fore : foreColor_);
    if (marcada) {
      fondo = ColorQt(backColorSel_);
      letra = ColorQt(foreColorSel_);
    }
    p.fillRect(q, fondo);
    if (gridLines_ != 0) {
      p.setPen(ColorQt(fija ? gridColorFixed_ : gridColor_));
      // Each cell draws only its right and bottom edges, so the border between two cells is a
      // single line.
      p.drawLine(q.topRight(), q.bottomRight());
      p.drawLine(q.bottomLeft(), q.bottomRight());
    }
    if (fija) {
      p.setPen(ColorQt(vb3DHighlight));
      p.drawLine(q.topLeft(), q.topRight());
      p.drawLine(q.topLeft(), q.bottomLeft());
    }
    QFont f = base;
    if (!cel.fontName.isEmpty()) f.setFamily(cel.fontName);
    if (cel.fontSize > 0) f.setPointSizeF(cel.fontSize);
    if (cel.bold >= 0) f.setBold(cel.bold == 1);
    p.setFont(f);
    p.setPen(letra);
    // The cell's own alignment comes first. Otherwise fixed cells are centred, whatever their
    // column says, and the others follow the column.
    int al = cel.alin >= 0 ? cel.alin : (fija ? 4 : alineaciones_[size_t(c)]);
    if (al == 9) {
      // General: numbers to the right; a text is read as a person reads it (the workstation's separators).
      const bool numero =
          cel.valor.IsNumber() || (!cel.texto.trimmed().isEmpty() && Currency::DesdeTexto(cel.texto).has_value());
      al = numero ? 7 : 1;
    }
    // Alignments run in threes: dividing gives left, centre or right, and the remainder gives top,
    // middle or bottom. So 7 is right and, with remainder 1, vertically centred.
    Qt::Alignment h2 = al <= 2 ? Qt::AlignLeft : al <= 5 ? Qt::AlignHCenter : Qt::AlignRight;
    Qt::Alignment v2 = al % 3 == 0 ? Qt::AlignTop : al % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
    // Check columns drawn in the symbol font: "q" is an empty box, character 254 a ticked one. The font is
    // not on this system, so the boxes are drawn.
    if (cel.fontName.compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0 &&
        (cel.texto == QLatin1String("q") || cel.texto == QString(QChar(0xFE)))) {
      // Leaves about 3 pixels on each side: a cell 64 wide and 16 high gets a box with a side of
      // 10.
      const int lado = std::min(q.height(), q.width()) - 6;
      QRect caja(0, 0, lado, lado);
      caja.moveCenter(q.center());
      p.setPen(letra);
      p.setBrush(Qt::NoBrush);
      p.drawRect(caja);
      if (cel.texto != QLatin1String("q")) {
        QPen pen(letra);
        pen.setWidth(2);
        p.setPen(pen);
        p.drawLine(caja.left() + 2, caja.center().y(), caja.center().x() - 1, caja.bottom() - 2);
        p.drawLine(caja.center().x() - 1, caja.bottom() - 2, caja.right() - 2, caja.top() + 2);
      }
    } else {
      // The side margin of 3 pixels keeps the text off the grid lines.
      p.drawText(q.adjusted(3, 1, -3, -1), int(h2 | v2) | Qt::TextSingleLine, cel.texto);
    }
    // Drawn after the text so that nothing covers it. Row selection has no current-cell rectangle.
    if (!fija && r == row_ && c == col_ && focusRect_ != 0 && selectionMode_ != 1) {
      QPen pen(ColorQt(vbWindowText));
      pen.setStyle(focusRect_ == 2 ? Qt::SolidLine : Qt::DotLine);
      pen.setWidth(focusRect_ == 2 ? 2 : 1);
      p.setPen(pen);
      p.drawRect(q.adjusted(1, 1, -2, -2));
    }
  };
  for (int r = 0; r < Rows(); ++r) {
    if (r >= fixedRows_ && r < topRow_) continue;
    // Positions only grow from here on, so the rest is below the widget. YFila adds up from
    // topRow_ at each call, and going through every row of a long grid would cost time with the
    // square of the count.
    if (YFila(r) > area.height()) break;
    for (int c = 0; c < cols_; ++c) {
      if (c >= fixedCols_ && c < leftCol_) continue;
      if (XColumna(c) > area.width()) break;
      dibuja(r, c);
    }
  }
  if (borderStyle_ == 1) {
    p.setPen(ColorQt(vbButtonShadow));
    p.drawRect(area.adjusted(0, 0, -1, -1));
  }
}

bool MSFlexGrid::QuiereTecla(int) const { return false; }

bool MSFlexGrid::TeclaPresionada(QKeyEvent* e) {
  const int k = CodigoTecla(*e);
  const bool navega = k == vbKeyUp || k == vbKeyDown || k == vbKeyLeft || k == vbKeyRight || k == vbKeyPageUp ||
                      k == vbKeyPageDown || k == vbKeyHome || k == vbKeyEnd;
  // Remembered before the base call, which can run the form's key handler, so that a move made
  // there is noticed below.
  const int filaAntes = row_, colAntes = col_;
  if (!Control::TeclaPresionada(e)) return false;
  if (!navega || Rows() <= fixedRows_ || cols_ <= fixedCols_) return true;
  // The handler may have moved the cell itself.
  if (row_ != filaAntes || col_ != colAntes) return false;
  int r = row_, c = col_;
  // Counts whole rows from the top one, starting at 1 so that a page moves even when a single row
  // fills the area. With rows 1 to 8 showing it gives 8, and Page Down from row 3 goes to 11.
  int visibles = 1;
  while (RowIsVisible(topRow_ + visibles)) ++visibles;
  switch (k) {
    case vbKeyUp:
      r = std::max(fixedRows_, r - 1);
      break;
    case vbKeyDown:
      r = std::min(Rows() - 1, r + 1);
      break;
    case vbKeyLeft:
      // Hidden columns are stepped over: with column 3 of zero width, Left from column 4 lands on
      // 2.
      c = std::max(fixedCols_, c - 1);
      while (c > fixedCols_ && AnchoPx(c) == 0) --c;
      break;
    case vbKeyRight:
      c = std::min(cols_ - 1, c + 1);
      while (c < cols_ - 1 && AnchoPx(c) == 0) ++c;
      break;
    case vbKeyPageUp:
      r = std::max(fixedRows_, r - visibles);
      break;
    case vbKeyPageDown:
      r = std::min(Rows() - 1, r + visibles);
      break;
    case vbKeyHome:
      c = fixedCols_;
      break;
    case vbKeyEnd:
      c = cols_ - 1;
      break;
    default:
      break;
  }
  QPointer<Control> yo(this);
  CambiaCelda(r, c);
  // Scrolling comes after the events and uses the cell as their handlers left it.
  if (yo) AseguraVisible();
  return false;
}

bool MSFlexGrid::RatonEvento(QObject* o, QEvent* e) {
  if (o != widget_) return false;  // scroll bars work by themselves
  // The event is read as a mouse event before its type is looked at, so only mouse events may
  // arrive here for the canvas.
  auto* me = static_cast<QMouseEvent*>(e);
  const double x = PixelesATwips(me->position().x()), y = PixelesATwips(me->position().y());
  int f = -1, c = -1;
  CeldaEn(x, y, &f, &c);
  // Beyond the last row or column the previous value stays, so MouseRow and MouseCol name the last
  // row and column the pointer was over.
  if (f >= 0) mouseRow_ = f;
  if (c >= 0) mouseCol_ = c;
  QPointer<Control> yo(this);
  const int shift = MascaraShift(me->modifiers());
  const int boton = me->button() == Qt::LeftButton     ? 1
                    : me->button() == Qt::RightButton  ? 2
                    : me->button() == Qt::MiddleButton ? 4
                                                       : 0;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
      // The focus moves before the cell does, so the control losing it can still react to the old
      // cell. If the form refuses, the press ends with no cell change and no MouseDown.
      if (PuedeTenerFoco() && form_->ActiveControl() != this && EstaHabilitadoEnCadena()) {
        if (!form_->MueveFoco(this)) return true;
        if (!yo) return true;
      }
      // Only the left button moves the current cell. A click on a fixed cell leaves it where it
      // is, and the form finds the heading through MouseRow and MouseCol.
      if (me->button() == Qt::LeftButton && f >= fixedRows_ && c >= fixedCols_ && f >= 0 && c >= 0) {
        CambiaCelda(f, c);
        if (!yo) return true;
      }
      MouseDown(boton, shift, float(x), float(y));
      return true;
    case QEvent::MouseButtonRelease:
      MouseUp(boton, shift, float(x), float(y));
      // Click follows MouseUp, and only if that handler left the grid alive.
      if (yo && me->button() == Qt::LeftButton) Click();
      return true;
    case QEvent::MouseButtonDblClick:
      // Qt sends this in place of the second press, so that press raises no MouseDown; its release
      // still raises MouseUp and Click.
      DblClick();
      return true;
    case QEvent::MouseMove: {
      // In a move event button() names no button, so the held ones come from buttons(); left and
      // right together give 3.
      int b = 0;
      if (me->buttons() & Qt::LeftButton) b |= 1;
      if (me->buttons() & Qt::RightButton) b |= 2;
      MouseMove(b, shift, float(x), float(y));
      return false;
    }
    default:
      return false;
  }
}

// "<Código|^Descripción|>Importe": the captions of row 0, with < ^ > as column alignment.
void MSFlexGrid::FormatoDeDiseno(const QString& v) {
  // "<Código|^Descripción|>Importe": the captions of row 0, with < ^ > as column alignment.
  const QStringList l = v.split(QLatin1Char('|'));
  // Columns are added when there are more captions than columns, never removed. This has to come
  // before the loop, which indexes the alignments by caption.
  if (l.size() > cols_) SetCols(int(l.size()));
  for (int c = 0; c < l.size(); ++c) {
    QString t = l[c];
    if (t.startsWith(QLatin1Char('<'))) {
      alineaciones_[size_t(c)] = 1;
      t = t.mid(1);
    } else if (t.startsWith(QLatin1Char('^'))) {
      alineaciones_[size_t(c)] = 4;
      t = t.mid(1);
    } else if (t.startsWith(QLatin1Char('>'))) {
      alineaciones_[size_t(c)] = 7;
      t = t.mid(1);
    }
    // A caption without a mark keeps its column's alignment. In a grid with no rows only the
    // alignments are taken.
    if (Rows() > 0) celdas_[0][size_t(c)].texto = t;
  }
  Repinta();
}

void MSFlexGrid::AnchosDeDiseno(const QString& v) {
  const QStringList l = v.split(QLatin1Char('|'));
  // Entries past the last column are dropped, so the columns must exist before the widths are
  // given. A blank or unreadable entry converts to 0 and hides its column: "1200||960" hides
  // column 1.
  for (int c = 0; c < l.size() && c < cols_; ++c) anchos_[size_t(c)] = l[c].toDouble();
  AjustaScroll();
  Repinta();
}

const TablaPropiedades& MSFlexGrid::Propiedades() const {
  // Built once, on the first call, and linked to the base table so that the properties common to
  // all controls are found too.
  static const TablaPropiedades t{
      &Control::Propiedades(),
      {
          PropSolo<&MSFlexGrid::SetRows>("Rows"),
          PropSolo<&MSFlexGrid::SetCols>("Cols"),
          PropSolo<&MSFlexGrid::SetFixedRows>("FixedRows"),
          PropSolo<&MSFlexGrid::SetFixedCols>("FixedCols"),
          PropColorSolo<&MSFlexGrid::SetBackColorFixed>("BackColorFixed"),
          PropColorSolo<&MSFlexGrid::SetForeColorFixed>("ForeColorFixed"),
          PropColorSolo<&MSFlexGrid::SetBackColorSel>("BackColorSel"),
          PropColorSolo<&MSFlexGrid::SetForeColorSel>("ForeColorSel"),
          PropColorSolo<&MSFlexGrid::SetBackColorBkg>("BackColorBkg"),
          PropColorSolo<&MSFlexGrid::SetGridColor>("GridColor"),
          PropColorSolo<&MSFlexGrid::SetGridColorFixed>("GridColorFixed"),
          PropSolo<&MSFlexGrid::SetGridLines>("GridLines"),
          PropSolo<&MSFlexGrid::SetFocusRect>("FocusRect"),
          PropSolo<&MSFlexGrid::SetHighLight>("HighLight"),
          PropSolo<&MSFlexGrid::SetSelectionMode>("SelectionMode"),
          PropSolo<&MSFlexGrid::SetScrollBars>("ScrollBars"),
          PropSolo<&MSFlexGrid::SetRowHeightMin>("RowHeightMin"),
          // Design values the grid accepts and does not draw.
          {"AllowUserResizing|GridLinesFixed|FillStyle|WordWrap|MergeCells", [](Control&, const QString&) {}},
          {"FormatString", [](Control& c, const QString& v) { static_cast<MSFlexGrid&>(c).FormatoDeDiseno(v); }},
          {"ColWidths", [](Control& c, const QString& v) { static_cast<MSFlexGrid&>(c).AnchosDeDiseno(v); }},
          PropCopia<&MSFlexGrid::cols_>(),
          PropCopia<&MSFlexGrid::fixedRows_>(),
          PropCopia<&MSFlexGrid::fixedCols_>(),
          // The loaded grid has the model's rows, empty.
          {"", nullptr,
           [](Control& c, const Control& o) {
             auto& g = static_cast<MSFlexGrid&>(c);
             // The rows take their width from g.cols_, so the entry that copies cols_ has to run
             // before this one. The heights copied further down match because the row count is the
             // model's.
             g.celdas_.assign(static_cast<const MSFlexGrid&>(o).celdas_.size(), std::vector<Celda>(size_t(g.cols_)));
           }},
          PropCopia<&MSFlexGrid::anchos_>(),
          PropCopia<&MSFlexGrid::altos_>(),
          PropCopia<&MSFlexGrid::alineaciones_>(),
      }};
  return t;
}
