// The check column, marked rows and the colours rows go back to.
#include "qzdbgridcfiltros.h"

#include "controls/datagrid/pasosilencioso.h"

#include <algorithm>
#include <exception>

namespace {

// This text doubles as the unticked state: the methods below compare column 0 with it, so changing
// it changes what counts as unticked.
const QString kCajaVacia = QStringLiteral("q");
// In the symbol font "q" is an empty box and the character of ANSI code 254 a ticked one; the grid draws
// both as check boxes, and callers read the texts.
QString CajaTildada() { return QString(CaracterAnsi(254)); }

// The bytes run blue, green, red: 0xCEEFC6 is blue 206, green 239, red 198.
constexpr int kColorMarca = 0xCEEFC6;  // RGB(198, 239, 206)
constexpr int kColorResaltado = 0xC0C0C0;
constexpr int kColorSubTotal = 0x9CEBFF;  // RGB(255, 235, 156)

}  // namespace

// ---------------------------------------------------------------------------------------------
// Formatting cells without moving the operator's current cell

void QzDbGridCFiltros::FormatoCelda(int Fila, int Col, const std::function<void(MSFlexGrid&)>& f) {
  MSHFlexGrid& g = MSFlexGrid1();
  const int r0 = g.Row(), c0 = g.Col();
  // A count, not a flag, so that a nested use does not end the outer one's painting state.
  ++pintando_;
  try {
    g.SetRow(Fila);
    g.SetCol(Col);
    f(g);
    g.SetRow(r0);
    g.SetCol(c0);
  } catch (...) {  // not going on: the painting count is restored and the error passes on
    --pintando_;
    throw;
  }
  --pintando_;
}

void QzDbGridCFiltros::ColoreaFila(int Fila, int ColDesde, int ColHasta, int Color) {
  MSHFlexGrid& g = MSFlexGrid1();
  // With only column 0 in the grid, ResaltaFila and ColorReposo ask for columns 1 to 0 and stop
  // here, before any state changes.
  if (ColHasta < ColDesde) return;
  const int r0 = g.Row(), c0 = g.Col();
  // The earlier drawing state is put back rather than plain true, so a caller that had drawing off
  // keeps it off.
  const bool dibuja = g.Redraw();
  ++pintando_;
  g.SetRedraw(false);
  try {
    g.SetRow(Fila);
    g.SetCol(ColDesde);
    g.SetRowSel(Fila);
    g.SetColSel(ColHasta);
    g.SetCellBackColor(Color);
    g.SetRow(r0);
    g.SetCol(c0);
    g.SetRowSel(r0);
    g.SetColSel(c0);
  } catch (...) {  // not going on: drawing and the painting count are restored and the error passes on
    g.SetRedraw(dibuja);
    --pintando_;
    throw;
  }
  g.SetRedraw(dibuja);
  --pintando_;
}

// ---------------------------------------------------------------------------------------------
// Check column

void QzDbGridCFiltros::FormatoCajaCheck(int Fila) {
  FormatoCelda(Fila, 0, [](MSFlexGrid& m) {
    m.SetCellFontName(QStringLiteral("Wingdings"));
    m.SetCellFontSize(12);
    m.SetCellAlignment(0);
  });
}

bool QzDbGridCFiltros::EsFilaSubTotal(int Fila) const {
  return std::find(FilasSubTotal.begin(), FilasSubTotal.end(), Fila) != FilasSubTotal.end();
}

void QzDbGridCFiltros::PreparaColumnaCheck() {
  MSHFlexGrid& g = MSFlexGrid1();
  // Row 1 must exist for the move at the end, so a grid with just its first row is left untouched.
  if (g.Rows() < 2) return;
  g.SetColWidth(0, 400);
  g.SetRowHeightMin(400);
  for (int r = 0; r < g.Rows(); ++r) {
    FormatoCajaCheck(r);
    FormatoCelda(r, 0, [](MSFlexGrid& m) { m.SetText(kCajaVacia); });
  }
  ++pintando_;
  PasoSilencioso([&] { g.SetRow(1); });
  --pintando_;
}

void QzDbGridCFiltros::MarcarFilaCheck(int Fila) {
  if (Fila <= 0 || EsFilaSubTotal(Fila)) return;  // a group's subtotal row has no box
  PasoSilencioso([&] {
    FormatoCelda(Fila, 0, [](MSFlexGrid& m) {
      m.SetCellFontName(QStringLiteral("Wingdings"));
      m.SetCellFontSize(12);
      m.SetCellAlignment(4);
      // Whatever is not the empty box becomes one: "q" turns ticked, ticked turns "q", and a blank
      // cell first gets "q".
      m.SetText(m.Text().compare(kCajaVacia, Qt::CaseInsensitive) == 0 ? CajaTildada() : kCajaVacia);
    });
  });
}

void QzDbGridCFiltros::MarcarTodasCheck() {
  MSHFlexGrid& g = MSFlexGrid1();
  // One empty box is enough to tick every row; only when none is left are all cleared. With rows
  // ticked, empty, ticked, the first call ticks all three and the next empties them.
  bool hayVacia = false;
  PasoSilencioso([&] {
    for (int r = 1; r < g.Rows() && !hayVacia; ++r)
      hayVacia = !EsFilaSubTotal(r) && g.TextMatrix(r, 0).compare(kCajaVacia, Qt::CaseInsensitive) == 0;
  });
  const QString texto = hayVacia ? CajaTildada() : kCajaVacia;
  // Only the text changes here; the symbol font must already be set on the cell for it to show as
  // a box.
  for (int r = 1; r < g.Rows(); ++r)
    if (!EsFilaSubTotal(r)) PasoSilencioso([&] { g.SetTextMatrix(r, 0, texto); });
}

bool QzDbGridCFiltros::FilaTildada(int Fila) const {
  const MSHFlexGrid& g = MSFlexGrid1();
  return Fila > 0 && Fila < g.Rows() && g.Cols() > 0 && g.TextMatrix(Fila, 0) == CajaTildada();
}

// ---------------------------------------------------------------------------------------------
// Marked rows

void QzDbGridCFiltros::PintarFila(int Fila, int Color) {
  // -1 cannot be stored as a colour, which lets BuscarFilaMarcada return it for "not marked".
  if (Color == -1) Color = kColorMarca;
  MSHFlexGrid& g = MSFlexGrid1();
  if (Fila < 0 || Fila >= g.Rows()) return;
  // Dropping the earlier entry keeps one colour per row, so marking again replaces it.
  QuitarFilaMarcada(Fila);
  FilasMarcadas.emplace_back(Fila, Color);
  PasoSilencioso([&] { ColoreaFila(Fila, 0, g.Cols() - 1, Color); });
}

int QzDbGridCFiltros::BuscarFilaMarcada(int Fila) const {
  for (const auto& [fila, color] : FilasMarcadas)
    if (fila == Fila) return color;
  return -1;
}

void QzDbGridCFiltros::QuitarFilaMarcada(int Fila) {
  // Only the record goes; the cells keep their colour until something repaints them, such as
  // ColorReposo.
  std::erase_if(FilasMarcadas, [Fila](const auto& p) { return p.first == Fila; });
}

// 0 means no colour was chosen, so black cannot be used for subtotals.
int QzDbGridCFiltros::ColorSubTotal() const { return gColorSubTotal == 0 ? kColorSubTotal : gColorSubTotal; }

void QzDbGridCFiltros::ResaltaFila(int Fila) {
  // A marked row keeps its own colour instead of the highlight.
  if (BuscarFilaMarcada(Fila) != -1) return;
  PasoSilencioso([&] { ColoreaFila(Fila, 1, MSFlexGrid1().Cols() - 1, kColorResaltado); });
}

void QzDbGridCFiltros::ColorReposo(int Fila) {
  // The mark wins over the subtotal colour, and white is for rows with neither.
  int color = BuscarFilaMarcada(Fila);
  if (color == -1) {
    color = std::find(FilasSubTotal.begin(), FilasSubTotal.end(), Fila) != FilasSubTotal.end() ? ColorSubTotal()
                                                                                               : int(vbWhite);
  }
  PasoSilencioso([&] { ColoreaFila(Fila, 1, MSFlexGrid1().Cols() - 1, color); });
}
