// Grouping the page shown by one column (its text, or the week, month or year of a date in it) with a
// subtotal row after each group.
#include "qzdbgridcfiltros.h"

#include "controls/datagrid/pasosilencioso.h"
#include "controls/datagrid/valorcelda.h"
#include "session/formato.h"

#include <QDate>
#include <QRegularExpression>

int QzDbGridCFiltros::BuscarColumnaPorTitulo(const QString& Titulo) const {
  const MSHFlexGrid& g = MSFlexGrid1();
  if (g.Rows() == 0) return -1;
  const QString buscado = Titulo.trimmed();
  for (int c = 0; c < g.Cols(); ++c)
    if (g.TextMatrix(0, c).trimmed().compare(buscado, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

QString QzDbGridCFiltros::ClaveGrupo(const QString& Texto) const {
  const QString f = gFuncionAgrupar.trimmed().toUpper();
  if (f.isEmpty()) return Texto;
  // The usual day/month/year text is read here directly; any other form the platform's date reading takes.
  static const QRegularExpression dma(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})(\s.*)?$)"));
  const QString t = Texto.trimmed();
  QDate d;
  if (const auto m = dma.match(t); m.hasMatch()) {
    d = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid()) return Texto;
  } else {
    const auto fecha = TextoAFecha(t);
    if (!fecha) return Texto;
    d = fecha->date();
  }
  const QString anio = QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
  const QString mes = QString::number(d.month()).rightJustified(2, QLatin1Char('0'));
  if (f == QLatin1String("SEMANA"))
    return anio + QLatin1Char('-') + mes + QStringLiteral("-S") + QString::number((d.day() - 1) / 7 + 1);
  if (f == QLatin1String("MES")) return anio + QLatin1Char('-') + mes;
  if (f == QLatin1String("ANIO")) return anio;
  return Texto;
}

void QzDbGridCFiltros::AgruparFilas() {
  FilasSubTotal.clear();  // a page without groups has no subtotal rows either
  if (gCampoAgrupar.trimmed().isEmpty() || gCampoSubTotal.trimmed().isEmpty()) return;
  const int color = ColorSubTotal();
  const int g = BuscarColumnaPorTitulo(gCampoAgrupar);
  if (g == -1) return;
  std::vector<int> sumas;
  for (const QString& nombre : gCampoSubTotal.split(QLatin1Char(','))) {
    const int c = BuscarColumnaPorTitulo(nombre.trimmed());
    if (c != -1) sumas.push_back(c);
  }
  if (sumas.empty()) return;
  MSHFlexGrid& grilla = MSFlexGrid1();
  const int n = grilla.Rows() - 1;
  if (n <= 0) return;
  const int cols = grilla.Cols();

  // The rows aside, each with its key; a group is a run of equal keys (case ignored).
  // Each cell is set aside with the value it keeps beside its text.
  struct CeldaAparte {
    QString texto;
    Variant valor;
  };
  std::vector<std::vector<CeldaAparte>> filas(static_cast<size_t>(n),
                                              std::vector<CeldaAparte>(static_cast<size_t>(cols)));
  std::vector<QString> claves(static_cast<size_t>(n));
  std::vector<std::vector<Currency>> montos(static_cast<size_t>(n), std::vector<Currency>(sumas.size()));
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < cols; ++c)
      filas[size_t(r)][size_t(c)] = {grilla.TextMatrix(r + 1, c), grilla.ValorMatrix(r + 1, c)};
    for (size_t k = 0; k < sumas.size(); ++k)
      PasoSilencioso([&] { montos[size_t(r)][k] = MontoCelda(grilla, r + 1, sumas[k]); });
    PasoSilencioso([&] { claves[size_t(r)] = ClaveGrupo(filas[size_t(r)][size_t(g)].texto); });
  }
  struct Grupo {
    QString clave;
    std::vector<Currency> totales;
  };
  std::vector<Grupo> grupos;
  std::vector<int> grupoDe(static_cast<size_t>(n));
  for (int r = 0; r < n; ++r) {
    if (grupos.empty() || grupos.back().clave.compare(claves[size_t(r)], Qt::CaseInsensitive) != 0)
      grupos.push_back({claves[size_t(r)], std::vector<Currency>(sumas.size())});
    grupoDe[size_t(r)] = int(grupos.size()) - 1;
    for (size_t k = 0; k < sumas.size(); ++k)
      grupos.back().totales[k] = grupos.back().totales[k] + montos[size_t(r)][k];
  }
  const int m = int(grupos.size());

  const bool dibuja = grilla.Redraw();
  grilla.SetRedraw(false);
  PasoSilencioso([&] { grilla.SetRows(n + m + 1); });
  int destino = 1;
  auto escribeSubtotal = [&](const Grupo& gr) {
    for (int c = 0; c < cols; ++c) grilla.SetTextMatrix(destino, c, QString());
    grilla.SetTextMatrix(destino, g, QStringLiteral("Total ") + gr.clave);
    for (size_t k = 0; k < sumas.size(); ++k)
      grilla.SetCeldaMatrix(destino, sumas[k], FmtMonedaCur(gr.totales[k], gDecimales, gFormatoMiles, 0),
                            Variant(gr.totales[k]));
    FilasSubTotal.push_back(destino);
    PasoSilencioso([&] { ColoreaFila(destino, 0, cols - 1, color); });
    ++destino;
  };
  for (int r = 0; r < n; ++r) {
    if (r > 0 && grupoDe[size_t(r)] != grupoDe[size_t(r - 1)]) escribeSubtotal(grupos[size_t(grupoDe[size_t(r - 1)])]);
    for (int c = 0; c < cols; ++c) {
      const CeldaAparte& x = filas[size_t(r)][size_t(c)];
      grilla.SetCeldaMatrix(destino, c, x.texto, x.valor);
    }
    // The check box goes with its row: the cell it lands in draws it as a box, not as its letter.
    if (pCheckList) PasoSilencioso([&] { FormatoCajaCheck(destino); });
    ++destino;
  }
  escribeSubtotal(grupos.back());
  grilla.SetRedraw(dibuja);
  PasoSilencioso([&] {
    LblTotalReg().SetCaption(QStringLiteral("Total Reg: ") + QString::number(n) + QStringLiteral("  (") +
                             QString::number(m) + QStringLiteral(" grupos)"));
  });
}
