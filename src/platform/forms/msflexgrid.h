// The flexible grid: a text grid with fixed rows and columns, a current cell, per-cell colours and fonts,
// column widths in twips (0 hides a column), and the enter/leave-cell events. The grid never edits
// by itself: forms lay their own editor over the current cell.
#pragma once

#include "control.h"
#include "platform/variant/variant.h"

#include <vector>

class MSFlexGrid : public Control {
public:
  MSFlexGrid();
  QString TypeName() const override { return QStringLiteral("MSFlexGrid"); }

  int Rows() const { return int(celdas_.size()); }
  void SetRows(int n);
  int Cols() const { return cols_; }
  void SetCols(int n);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int n);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int n);

  // The current cell; setting it raises LeaveCell, EnterCell and RowColChange. Error 5 out of range.
  int Row() const { return row_; }
  void SetRow(int r);
  int Col() const { return col_; }
  void SetCol(int c);
  int RowSel() const { return rowSel_; }
  void SetRowSel(int r) {
    rowSel_ = r;
    Repinta();
  }
  int ColSel() const { return colSel_; }
  void SetColSel(int c) {
    colSel_ = c;
    Repinta();
  }
  // The cell under the pointer at the last mouse event.
  int MouseRow() const { return mouseRow_; }
  int MouseCol() const { return mouseCol_; }

  QString TextMatrix(int r, int c) const;
  void SetTextMatrix(int r, int c, const QString& t);
  // A cell may keep the value its text shows for a person (an amount with the workstation's separators, an
  // id): what reads the cell as a number reads the value, never its text back. SetTextMatrix forgets it.
  // ValorMatrix is Empty for a cell that keeps none.
  Variant ValorMatrix(int r, int c) const;
  void SetCeldaMatrix(int r, int c, const QString& texto, const Variant& valor);
  QString Text() const { return TextMatrix(row_, col_); }
  void SetText(const QString& t) { SetTextMatrix(row_, col_, t); }

  double ColWidth(int c) const;
  void SetColWidth(int c, double twips);  // 0 hides the column; -1 the default width
  double RowHeight(int r) const;
  void SetRowHeight(int r, double twips);
  double RowHeightMin() const { return rowHeightMin_; }
  void SetRowHeightMin(double t);
  int ColAlignment(int c) const;
  void SetColAlignment(int c, int a);  // 0-2 left, 3-5 centre, 6-8 right, 9 general

  // Geometry of the current cell, twips, relative to the grid.
  double CellLeft() const;
  double CellTop() const;
  double CellWidth() const;
  double CellHeight() const;
  // Formatting of the current cell.
  int CellBackColor() const;
  void SetCellBackColor(int c);
  int CellForeColor() const;
  void SetCellForeColor(int c);
  bool CellFontBold() const;
  void SetCellFontBold(bool b);
  QString CellFontName() const;
  void SetCellFontName(const QString& n);
  double CellFontSize() const;
  void SetCellFontSize(double s);
  int CellAlignment() const;
  void SetCellAlignment(int a);

  // The first scrollable row shown; error 5 outside the scrollable rows.
  int TopRow() const { return topRow_; }
  void SetTopRow(int r);
  int LeftCol() const { return leftCol_; }
  void SetLeftCol(int c);
  // Rows or columns visible in the client area, from TopRow / LeftCol.
  bool RowIsVisible(int r) const;
  bool ColIsVisible(int c) const;
  // Scrolls as little as needed for the current cell to show whole, clear of the scroll bars (the grid's own
  // arrow keys do it; a cell made current by code stays where it is until this is asked).
  void AseguraVisible();

  int BackColorFixed() const { return backColorFixed_; }
  void SetBackColorFixed(int c) {
    backColorFixed_ = c;
    Repinta();
  }
  int ForeColorFixed() const { return foreColorFixed_; }
  void SetForeColorFixed(int c) {
    foreColorFixed_ = c;
    Repinta();
  }
  int BackColorSel() const { return backColorSel_; }
  void SetBackColorSel(int c) {
    backColorSel_ = c;
    Repinta();
  }
  int ForeColorSel() const { return foreColorSel_; }
  void SetForeColorSel(int c) {
    foreColorSel_ = c;
    Repinta();
  }
  int GridColor() const { return gridColor_; }
  void SetGridColor(int c) {
    gridColor_ = c;
    Repinta();
  }
  int GridColorFixed() const { return gridColorFixed_; }
  void SetGridColorFixed(int c) {
    gridColorFixed_ = c;
    Repinta();
  }
  int BackColorBkg() const { return backColorBkg_; }
  void SetBackColorBkg(int c) {
    backColorBkg_ = c;
    Repinta();
  }
  int GridLines() const { return gridLines_; }
  void SetGridLines(int g) {
    gridLines_ = g;
    Repinta();
  }
  int FocusRect() const { return focusRect_; }
  void SetFocusRect(int f) {
    focusRect_ = f;
    Repinta();
  }
  int HighLight() const { return highLight_; }
  void SetHighLight(int h) {
    highLight_ = h;
    Repinta();
  }
  int SelectionMode() const { return selectionMode_; }
  void SetSelectionMode(int s) {
    selectionMode_ = s;
    Repinta();
  }
  bool Redraw() const { return redraw_; }
  void SetRedraw(bool r) {
    redraw_ = r;
    if (r) Repinta();
  }
  int ScrollBarsValue() const { return scrollBars_; }
  void SetScrollBars(int s) {
    scrollBars_ = s;
    Repinta();
  }

  // Empties every cell: texts and cell formatting.
  void Clear();
  // Inserts a row (tab-separated texts) at `indice`, or appends it.
  void AddItem(const QString& item, int indice = -1);
  // Error 5 when the row does not exist or is the last non-fixed row, as the original.
  void RemoveItem(int indice);

  Evento<> EnterCell, LeaveCell, RowColChange, SelChange, Scroll;

  void Refresh() override {
    AjustaScroll();
    Repinta();
  }
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;

  // Hit test in twips relative to the grid: the cell there, or false.
  bool CeldaEn(double x, double y, int* fila, int* col) const;
  // Pixel rectangle of a cell in the widget (for tests that click a cell), empty when not shown.
  QRect RectanguloCelda(int r, int c) const;
  void Pinta(class QPainter& p);

protected:
  bool TeclaPresionada(QKeyEvent* e) override;
  bool RatonEvento(QObject* o, QEvent* e) override;
  bool QuiereTecla(int keyCode) const override;
  void AplicaGeometria() override;

private:
  void FormatoDeDiseno(const QString& v);
  void AnchosDeDiseno(const QString& v);
  struct Celda {
    QString texto;
    Variant valor;
    int back = -1, fore = -1, alin = -1;  // -1: the grid's default
    int bold = -1;
    QString fontName;
    double fontSize = 0;
  };
  void CambiaCelda(int r, int c);
  void Repinta();
  void AjustaScroll();
  int XColumna(int c) const;  // pixels from the grid's left edge
  int YFila(int r) const;
  int AnchoPx(int c) const;
  int AltoPx(int r) const;
  const Celda& celda(int r, int c) const;
  Celda& celda(int r, int c);
  void Comprueba(int r, int c) const;

  std::vector<std::vector<Celda>> celdas_;
  std::vector<double> anchos_;  // twips, -1 default
  std::vector<double> altos_;
  std::vector<int> alineaciones_;
  int cols_ = 2, fixedRows_ = 1, fixedCols_ = 1;
  int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1, topRow_ = 1, leftCol_ = 1;
  int mouseRow_ = 0, mouseCol_ = 0;
  double rowHeightMin_ = 0;
  int backColorFixed_ = vbButtonFace, foreColorFixed_ = vbButtonText, backColorSel_ = vbHighlight,
      foreColorSel_ = vbHighlightText, gridColor_ = 0xC0C0C0, gridColorFixed_ = 0x000000,
      backColorBkg_ = vbButtonShadow;
  int gridLines_ = 1, focusRect_ = 1, highLight_ = 1, selectionMode_ = 0, scrollBars_ = 3;
  bool redraw_ = true, cambiando_ = false;
  class QScrollBar* vbar_ = nullptr;
  class QScrollBar* hbar_ = nullptr;
  QWidget* lienzo_ = nullptr;
};

// The hierarchical grid of the data-grid control: the same grid, its own type name.
class MSHFlexGrid : public MSFlexGrid {
public:
  QString TypeName() const override { return QStringLiteral("MSHFlexGrid"); }
};
