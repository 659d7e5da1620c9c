#include "consultabasica.h"

#include "controls/datagrid/fechaserial.h"
#include "controls/datagrid/pasosilencioso.h"
#include "controls/datagrid/qzdbgridcfiltros.h"
#include "controls/datagrid/tiposcampo.h"
#include "controls/datagrid/valorcelda.h"
#include "data/db_dll.h"
#include "platform/db/recordset.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "session/formato.h"

#include <QFontMetrics>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

const QString kMarcadorBusqueda = QStringLiteral("Ingrese el texto a buscar...");

}  // namespace

// A cell as the grid shows it: dates in the day/month/year style, amounts as read (formatted later).
QString TextoCeldaGrilla(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return QString();
  if (v.IsDate()) {
    const double serial = v.ToDateSerial();
    const QString fecha = FechaDeSerial(serial).toString(QStringLiteral("dd/MM/yyyy"));
    const QTime hora = HoraDeSerial(serial);
    return hora == QTime(0, 0) ? fecha : fecha + QLatin1Char(' ') + hora.toString(QStringLiteral("HH:mm:ss"));
  }
  if (v.VarType() == vbCurrency) return v.ToCurrency().ToString();
  return v.ToString();
}

QString ConsultaBasica::TextoMostrado(const QzDbGridCFiltros& g, size_t columna, const Variant& v) const {
  if (columna >= tipos_.size() || !EsTipoNumerico(tipos_[columna]) || v.IsNull() || v.IsEmpty())
    return TextoCeldaGrilla(v);
  std::optional<Currency> monto;
  try {
    if (v.IsNumber() && v.VarType() != vbBoolean)
      monto = v.ToCurrency();
    else if (v.IsString())
      monto = Currency::DesdeTextoConPunto(*v.SiTexto());
  } catch (const Err&) {
    return TextoCeldaGrilla(v);  // beyond an amount's range: the grid leaves it as read
  }
  if (!monto) return TextoCeldaGrilla(v);
  return FmtMonedaCur(*monto, g.gDecimales < 0 ? 0 : g.gDecimales, g.gFormatoMiles, 0);
}

bool ConsultaBasica::MuestraTexto(const QzDbGridCFiltros& g, const std::vector<Variant>& fila,
                                  const QString& texto) const {
  for (size_t c = 0; c < fila.size(); ++c)
    if (TextoMostrado(g, c, fila[c]).contains(texto, Qt::CaseInsensitive)) return true;
  return false;
}

long ConsultaBasica::FilasPorPagina(const QzDbGridCFiltros& g) const {
  return g.PageSize() > 0 ? g.PageSize() : std::max<long>(1, long(visibles_.size()));
}

void ConsultaBasica::ProcesaFiltros(QzDbGridCFiltros& g) {
  HabilitaConfigurarVista(g);
  PasoSilencioso([&] {
    ComboBox& v = g.cboVista();
    if (v.ListCount() == 0) v.AddItem(QStringLiteral("General"));
    v.SetText(QStringLiteral("General"));
  });
  if (!g.Estado.ConsultaHost.trimmed().isEmpty()) g.Estado.ConsultaBase = g.Estado.ConsultaHost;
  PrepararConsulta(g);
  CargarPaginas(g);
}

void ConsultaBasica::PrepararConsulta(QzDbGridCFiltros& g) {
  g.Estado.PaginaActual = 1;
  g.Estado.UltimaPagina = 0;
  g.Estado.CantidadRegistros = 0;
  g.Estado.CondicionBusqueda.clear();
  g.FilasMarcadas.clear();
  g.FilasSubTotal.clear();
  g.Estado.Cancelado = false;
  leida_ = false;
  g.ConfigurarFlexGridModern();
}

void ConsultaBasica::CargaFilas(QzDbGridCFiltros& g, const QStringList& nombres, const std::vector<int>& tipos,
                                std::vector<std::vector<Variant>> filas) {
  nombres_ = nombres;
  tipos_ = tipos;
  todas_ = std::move(filas);
  leida_ = true;
  g.Estado.TiposColumna = tipos_;
  g.Estado.CantidadRegistros = 0;
}

void ConsultaBasica::LeeConsulta(QzDbGridCFiltros& g) {
  QString sql = g.Estado.ConsultaBase;
  Recordset rs;
  nombres_.clear();
  tipos_.clear();
  todas_.clear();
  leida_ = true;
  if (sql.trimmed().isEmpty()) return;
  if (!DBPrincipal().AbrirRecordset(sql, rs, nullptr, adOpenForwardOnly, adLockReadOnly) || !rs.IsOpen()) return;
  for (int i = 0; i < rs.FieldCount(); ++i) {
    nombres_ << rs.Fields(i).Name();
    tipos_.push_back(rs.Fields(i).Type());
  }
  while (!rs.EOF_()) {
    std::vector<Variant> f;
    f.reserve(size_t(rs.FieldCount()));
    for (int i = 0; i < rs.FieldCount(); ++i) f.push_back(rs.Fields(i).Value());
    todas_.push_back(std::move(f));
    rs.MoveNext();
  }
  g.Estado.TiposColumna = tipos_;
}

void ConsultaBasica::CargarPaginas(QzDbGridCFiltros& g) {
  if (!leida_) LeeConsulta(g);
  if (g.Estado.CantidadRegistros == 0) {
    visibles_.clear();
    const QString buscado = g.Estado.CondicionBusqueda;
    for (size_t r = 0; r < todas_.size(); ++r) {
      if (g.Estado.Cancelado) break;
      if (buscado.isEmpty() || MuestraTexto(g, todas_[r], buscado)) visibles_.push_back(r);
    }
    g.Estado.CantidadRegistros = long(visibles_.size());
  }
  const long porPagina = FilasPorPagina(g);
  const long paginas = std::max<long>(1, (long(visibles_.size()) + porPagina - 1) / porPagina);
  g.Estado.UltimaPagina = int(std::min<long>(paginas, 32767));
  g.Estado.ConsultaActual = g.Estado.ConsultaBase;
  PasoSilencioso([&] {
    ComboBox& p = g.cboPagSelect();
    p.Clear();
    for (int i = 1; i <= g.Estado.UltimaPagina; ++i) p.AddItem(QString::number(i));
  });
  if (g.Estado.PaginaActual < 1) g.Estado.PaginaActual = 1;
  if (g.Estado.PaginaActual > g.Estado.UltimaPagina) g.Estado.PaginaActual = g.Estado.UltimaPagina;
  MuestraPagina(g);
}

void ConsultaBasica::MuestraPagina(QzDbGridCFiltros& g) {
  PasoSilencioso([&] {
    g.lblPaginas().SetCaption(QStringLiteral("Página %1 de %2").arg(g.Estado.PaginaActual).arg(g.Estado.UltimaPagina));
  });
  CargarGrid(g);
}

void ConsultaBasica::CargarGrid(QzDbGridCFiltros& g) {
  g.Estado.Cancelado = false;
  MSHFlexGrid& grilla = g.MSFlexGrid1();
  const bool dibuja = grilla.Redraw();
  grilla.SetRedraw(false);
  LlenarGrilla(g);
  g.AgruparFilas();
  FormatearNumeros(g);
  if (!g.AnchoColFijo()) AjustarAnchoColumnas(g);
  grilla.SetRedraw(dibuja);
  PasoSilencioso([&] { g.Pbar().SetValue(100); });
  g.CargarPagina(g.Estado.PaginaActual);
  PasoSilencioso([&] { g.Pbar().SetValue(0); });
}

ConsultaBasica::FilasPagina ConsultaBasica::Pagina(const QzDbGridCFiltros& g) const {
  FilasPagina p;
  const long porPagina = FilasPorPagina(g);
  const size_t desde = size_t(std::max(0, g.Estado.PaginaActual - 1)) * size_t(porPagina);
  const size_t hasta = std::min(visibles_.size(), desde + size_t(porPagina));
  for (size_t i = desde; i < hasta; ++i) {
    p.filas.push_back(&todas_[visibles_[i]]);
    p.numeros.push_back(long(visibles_[i]) + 1);
  }
  return p;
}

void ConsultaBasica::LlenarGrilla(QzDbGridCFiltros& g) {
  MSHFlexGrid& grilla = g.MSFlexGrid1();
  const FilasPagina pagina = Pagina(g);
  const int filas = int(pagina.filas.size());
  const int cols = int(nombres_.size()) + 1;
  grilla.Clear();
  grilla.SetCols(std::max(2, cols));
  grilla.SetRows(filas + 1);
  if (grilla.Cols() > cols) grilla.SetColWidth(cols, 0);
  grilla.SetTextMatrix(0, 0, QString());
  for (int c = 1; c < cols; ++c) grilla.SetTextMatrix(0, c, nombres_[c - 1]);
  for (int r = 0; r < filas; ++r) {
    grilla.SetTextMatrix(r + 1, 0, QString::number(pagina.numeros[size_t(r)]));
    const auto& fila = *pagina.filas[size_t(r)];
    // Each cell keeps the value beside its text: totals and readers of ids take the value, not the text.
    for (int c = 1; c < cols && size_t(c - 1) < fila.size(); ++c)
      grilla.SetCeldaMatrix(r + 1, c, TextoCeldaGrilla(fila[size_t(c - 1)]), fila[size_t(c - 1)]);
  }
  if (g.pColorIntercalado)
    for (int r = 2; r <= filas; r += 2) PasoSilencioso([&] { g.ColoreaFila(r, 1, cols - 1, vbButtonFace); });
  if (g.gCampoAgrupar.trimmed().isEmpty() && g.gTotalFinal) {
    if (!g.Estado.CampoGrupoVista.isEmpty() && !g.Estado.TotalesVista.empty())
      g.CargarTotales();
    else
      g.CargarFilaTotales();
  }
  if (g.pCheckList && grilla.Rows() > 1) g.PreparaColumnaCheck();
  // Only the page's data rows count as records, not the summary rows below them.
  PasoSilencioso([&] { g.LblTotalReg().SetCaption(QStringLiteral("Total Reg: ") + QString::number(filas)); });
}

void ConsultaBasica::FormatearNumeros(QzDbGridCFiltros& g) {
  MSHFlexGrid& grilla = g.MSFlexGrid1();
  static const QRegularExpression numero(QStringLiteral(R"(^\s*[-+]?[\d.,]*\d[\d.,]*\s*$)"));
  const int decimales = g.gDecimales < 0 ? 0 : g.gDecimales;
  for (int c = 1; c < grilla.Cols() && size_t(c - 1) < tipos_.size(); ++c) {
    if (!EsTipoNumerico(tipos_[size_t(c - 1)])) continue;
    grilla.SetColAlignment(c, 7);
    for (int r = 1; r < grilla.Rows(); ++r) {
      const QString t = grilla.TextMatrix(r, c);
      // The amount from the value the cell keeps (a cell without one: its text as a person reads it).
      const Variant valor = grilla.ValorMatrix(r, c);
      if (valor.IsEmpty() ? (t.isEmpty() || !numero.match(t).hasMatch()) : !CeldaNumerica(grilla, r, c)) continue;
      PasoSilencioso([&] {
        const Currency monto = MontoCelda(grilla, r, c);
        grilla.SetCeldaMatrix(r, c, FmtMonedaCur(monto, decimales, g.gFormatoMiles, 0),
                              valor.IsEmpty() ? Variant(monto) : valor);
      });
    }
  }
}

void ConsultaBasica::CmdSiguiente_Click(QzDbGridCFiltros& g) {
  if (Ocupada()) return;
  if (g.Estado.PaginaActual >= g.Estado.UltimaPagina) return;
  ++g.Estado.PaginaActual;
  MuestraPagina(g);
}

void ConsultaBasica::CmdAnterior_Click(QzDbGridCFiltros& g) {
  if (Ocupada()) return;
  if (g.Estado.PaginaActual <= 1) return;
  --g.Estado.PaginaActual;
  MuestraPagina(g);
}

void ConsultaBasica::CmdPrimero_Click(QzDbGridCFiltros& g) {
  if (Ocupada()) return;
  if (g.Estado.PaginaActual == 1) return;
  g.Estado.PaginaActual = 1;
  MuestraPagina(g);
}

void ConsultaBasica::CmdUltimo_Click(QzDbGridCFiltros& g) {
  if (Ocupada()) return;
  if (g.Estado.PaginaActual >= g.Estado.UltimaPagina) return;
  g.Estado.PaginaActual = g.Estado.UltimaPagina;
  MuestraPagina(g);
}

void ConsultaBasica::BuscarTexto(QzDbGridCFiltros& g) {
  g.Estado.Cancelado = false;
  QString t = g.txtBuscar().Text().trimmed();
  if (t == kMarcadorBusqueda) t.clear();
  g.Estado.CondicionBusqueda = t;
  g.Estado.CantidadRegistros = 0;
  g.Estado.PaginaActual = 1;
  CargarPaginas(g);
}

void ConsultaBasica::Actualiza(QzDbGridCFiltros& g) {
  g.Estado.CondicionBusqueda.clear();
  g.Estado.CantidadRegistros = 0;
  g.Estado.Cancelado = false;
  CargarPaginas(g);
}

namespace {

// The widest of a column's texts in a font, without laying out every one of them: a text's width is first estimated
// as the sum of its characters' advances (kept per character), and only the texts that could be the widest are laid
// out whole, at most a few dozen of them. Kerning only brings letters closer, so no text is wider than its estimate
// by more than a pixel or two, and the result is never below the widest estimate.
class AnchoDeColumna {
public:
  explicit AnchoDeColumna(const QFontMetrics& fm) : fm_(fm) {}
  int Estimado(const QString& t) {
    int px = 0;
    for (const QChar c : t) {
      // A character outside the basic plane has no advance of its own halves: such a text is laid out whole.
      if (c.isSurrogate()) return fm_.horizontalAdvance(t);
      auto it = avances_.constFind(c.unicode());
      if (it == avances_.cend()) it = avances_.insert(c.unicode(), fm_.horizontalAdvance(c));
      px += *it;
    }
    return px;
  }
  int Mayor(const std::vector<QString>& textos) {
    std::vector<std::pair<int, const QString*>> estimados;
    estimados.reserve(textos.size());
    int mayor = 0;
    for (const QString& t : textos) {
      const int e = Estimado(t);
      estimados.push_back({e, &t});
      mayor = std::max(mayor, e);
    }
    std::sort(estimados.begin(), estimados.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    constexpr int kMargen = 4, kMedidos = 48;
    QSet<QString> medidos;
    for (const auto& [e, t] : estimados) {
      if (e < mayor - kMargen || medidos.size() >= kMedidos) break;
      if (medidos.contains(*t)) continue;
      medidos.insert(*t);
      mayor = std::max(mayor, fm_.horizontalAdvance(*t));
    }
    return mayor;
  }

private:
  const QFontMetrics& fm_;
  QHash<char16_t, int> avances_;
};

}  // namespace

void ConsultaBasica::AjustarAnchoColumnas(QzDbGridCFiltros& g) {
  MSHFlexGrid& grilla = g.MSFlexGrid1();
  const QFontMetrics fm(grilla.Font().Qt());
  QFont negrita = grilla.Font().Qt();
  negrita.setBold(true);
  const QFontMetrics fmN(negrita);
  AnchoDeColumna ancho(fm);
  const int cols = int(nombres_.size()) + 1;
  std::vector<QString> textos;
  for (int c = 0; c < cols && c < grilla.Cols(); ++c) {
    if (c == 0 && g.pCheckList) continue;
    textos.clear();
    for (int r = 1; r < grilla.Rows(); ++r) textos.push_back(grilla.TextMatrix(r, c));
    const int px = std::max(fmN.horizontalAdvance(grilla.TextMatrix(0, c)), ancho.Mayor(textos));
    grilla.SetColWidth(c, std::max(300.0, PixelesATwips(px + 12)));
  }
}

void ConsultaBasica::CargarTablas(QzDbGridCFiltros&) {
  // The view designer's table list belongs to the full query half.
}

void ConsultaBasica::HabilitaConfigurarVista(QzDbGridCFiltros& g) {
  PasoSilencioso([&] {
    const bool admin = DBPrincipal().gEsAdmin;
    Image& i = g.Image1(9);
    i.SetEnabled(admin);
    i.SetToolTipText(admin ? QStringLiteral("Configurar vista")
                           : QStringLiteral("Disponible solo para administradores"));
  });
}
