// Summary rows appended below a page: the stored view's group totals with a general total, or one footer
// row with the sums of chosen amount columns.
#include "qzdbgridcfiltros.h"

#include "controls/datagrid/pasosilencioso.h"
#include "controls/datagrid/valorcelda.h"
#include "data/tratamientoerrores.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/formato.h"

namespace {
// The lowest byte is red and the highest blue, so 0xE6E6B4 reads as red B4 = 180, green E6 = 230
// and blue E6 = 230.
constexpr int kColorGrupoVista = 0xFFFF00;    // RGB(0, 255, 255)
constexpr int kColorTotalGeneral = 0x00FFFF;  // RGB(255, 255, 0)
constexpr int kColorPie = 0xE6E6B4;           // RGB(180, 230, 230)

QStringList Nombres(const QString& lista) {
  QStringList r;
  for (const QString& n : lista.split(QLatin1Char(','))) r << n.trimmed();
  return r;
}
}  // namespace

// Walks the data rows once, adding each amount to the current group and to the general sums, then
// appends one row per group and a general row at the end. A new group starts when the group text
// differs from the row above, ignoring case, so equal values must lie together; the ORDER BY of
// the view's query sees to that. Rows A 10, A 5 and B 7 append A 15, B 7 and a general 22.
void QzDbGridCFiltros::CargarTotales() {
  const QString& campo = Estado.CampoGrupoVista;
  const auto& totales = Estado.TotalesVista;
  MSHFlexGrid& g = MSFlexGrid1();
  if (campo.isEmpty() || totales.empty() || g.Rows() < 2) return;
  const int cg = BuscarColumnaPorTitulo(campo);
  if (cg == -1) return;
  std::vector<int> col(totales.size());
  // A total whose column is not in the grid keeps its place here as -1 and is skipped below, so
  // col, totales and the value vectors share one index.
  for (size_t k = 0; k < totales.size(); ++k) col[k] = BuscarColumnaPorTitulo(totales[k].Campo);

  struct Grupo {
    QString texto;
    std::vector<Currency> valores;
  };
  std::vector<Grupo> grupos;
  std::vector<Currency> general(totales.size());
  const int ultimaDatos = g.Rows() - 1;
  for (int r = 1; r <= ultimaDatos; ++r) {
    const QString t = g.TextMatrix(r, cg);
    if (r == 1 || t.compare(g.TextMatrix(r - 1, cg), Qt::CaseInsensitive) != 0)
      grupos.push_back({t, std::vector<Currency>(totales.size())});
    for (size_t k = 0; k < totales.size(); ++k) {
      if (col[k] == -1) continue;
      Currency v;
      // A count adds one per row without looking at the cell, so rows with an empty cell count
      // too.
      if (totales[k].EsConteo) {
        v = Currency(1);
      } else {
        PasoSilencioso([&] { v = MontoCelda(g, r, col[k]); });
      }
      grupos.back().valores[k] = grupos.back().valores[k] + v;
      general[k] = general[k] + v;
    }
  }
  auto agrega = [&](const QString& titulo, const std::vector<Currency>& valores, int color) {
    const int r = g.Rows();
    g.SetRows(r + 1);
    for (int c = 0; c < g.Cols(); ++c) g.SetTextMatrix(r, c, QString());
    g.SetTextMatrix(r, cg, titulo);
    for (size_t k = 0; k < totales.size(); ++k) {
      if (col[k] == -1) continue;
      // Counts are summed as Currency like the amounts, so the raw value is divided by the scale
      // to show a plain whole number.
      if (totales[k].EsConteo)
        g.SetCeldaMatrix(r, col[k], QString::number(valores[k].Crudo() / Currency::Escala), Variant(valores[k]));
      else
        g.SetCeldaMatrix(r, col[k], FmtMonedaCur(valores[k], -1, true, 0), Variant(valores[k]));
    }
    ColoreaFila(r, 0, g.Cols() - 1, color);
  };
  for (const Grupo& gr : grupos)
    PasoSilencioso([&] {
      agrega(QStringLiteral("TOTAL ") + campo + QStringLiteral(": ") + gr.texto, gr.valores, kColorGrupoVista);
    });
  PasoSilencioso([&] { agrega(QStringLiteral("TOTAL GENERAL"), general, kColorTotalGeneral); });
}

void QzDbGridCFiltros::CargarFilaTotales() {
  MSHFlexGrid& g = MSFlexGrid1();
  QStringList nombres;
  std::vector<int> columnas;
  int r = 0;
  Pasos p([](const Err& e) { return TratamientoErrores2(e); });
  p << [&] {
    // The first list that is not blank wins: gCamposSum, then pCamposTotalizar, then the single
    // title "Importe".
    if (!gCamposSum.trimmed().isEmpty())
      nombres = Nombres(gCamposSum);
    else if (!pCamposTotalizar.trimmed().isEmpty())
      nombres = Nombres(pCamposTotalizar);
    else
      nombres = QStringList{QStringLiteral("Importe")};
  };
  p << [&] {
    for (int c = 0; c < g.Cols(); ++c)
      if (g.Rows() > 0 && nombres.contains(g.TextMatrix(0, c).trimmed(), Qt::CaseInsensitive)) columnas.push_back(c);
    if (columnas.empty()) Pasos::Sale();
  };
  p << [&] {
    if (gColorTot == 0) gColorTot = kColorPie;
    if (gLeyendaTot.isEmpty()) gLeyendaTot = QStringLiteral("Total");
  };
  p << [&] {
    // r is taken before the row is added, so the sums run over rows 1 to r - 1 and leave out the
    // header and the new footer.
    r = g.Rows();
    g.SetRows(r + 1);
    for (int c : columnas) {
      Currency suma;
      for (int f = 1; f < r; ++f) suma = suma + MontoCelda(g, f, c);
      g.SetCeldaMatrix(r, c, FmtMonedaCur(suma, -1, true, 0), Variant(suma));
    }
  };
  int leyenda = 0;
  p << [&] {
    // The legend goes just left of the first summed column, or just right of it when that would be
    // column 0, which may hold the check boxes: 4 gives 3, but 1 gives 2.
    leyenda = columnas.front() > 1 ? columnas.front() - 1 : columnas.front() + 1;
    g.SetTextMatrix(r, leyenda, gLeyendaTot);
  };
  p << [&] {
    if (gPintarFila) {
      ColoreaFila(r, 0, g.Cols() - 1, gColorTot);
    } else {
      for (int c : columnas) ColoreaFila(r, c, c, gColorTot);
      ColoreaFila(r, leyenda, leyenda, gColorTot);
    }
  };
  p.Run();
}
