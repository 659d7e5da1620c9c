/*
 * Shows the grid's query one database page at a time, built from a base statement and a search
 * condition kept in the shared state. Choosing a view sets the base query with its group and total
 * fields; PrepararConsulta then drops the old page, and CargarPaginas reads the first page, counts
 * the rows if that page does not settle it, and rebuilds the page list. The basic half draws the
 * rows that Pagina hands over from the last read. Counts and page reads run under a Vigilancia,
 * which lets events in, so the loading, paging and search routines return at once while ocupada_
 * is set.
 */
#include "consultavistas.h"

#include "controls/datagrid/frmdisenovista.h"
#include "controls/datagrid/paginasql.h"
#include "controls/datagrid/pasosilencioso.h"
#include "controls/datagrid/qzdbgridcfiltros.h"
#include "controls/datagrid/tiposcampo.h"
#include "data/db_dll.h"
#include "platform/db/conexion.h"
#include "platform/db/recordset.h"
#include "platform/operador/operador.h"
#include "session/formato.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kConfigurar = QStringLiteral("CONFIGURAR VISTA");
// BuscarTexto takes this text in the search box as no search at all.
const QString kMarcadorBusqueda = QStringLiteral("Ingrese el texto a buscar...");
const QString kSoloAdmin = QStringLiteral("Disponible solo para administradores");

bool EsTipoTexto(int t) { return t == 129 || t == 130 || t == 200 || t == 201 || t == 202 || t == 203; }
bool EsTipoFecha(int t) { return t == TipoCampo::adDate || t == TipoCampo::adDBDate || t == TipoCampo::adDBTimeStamp; }

// How the search over all pages reads a column, by the type the recordset reports; nullopt for one it does not
// read (a true/false, a binary).
std::optional<BusquedaSQL::Clase> ClaseDeBusqueda(int t) {
  if (EsTipoTexto(t)) return BusquedaSQL::Clase::Texto;
  // This test must come before EsTipoFecha, which accepts adDBDate too: the other way round a
  // plain date would be searched as a date with a time.
  if (t == TipoCampo::adDBDate) return BusquedaSQL::Clase::Fecha;
  if (EsTipoFecha(t)) return BusquedaSQL::Clase::FechaHora;
  if (EsTipoNumerico(t)) return BusquedaSQL::Clase::Numero;
  return std::nullopt;
}

// While a long statement of the grid runs (a count, a page sorted over a large view): "Cancelar" shows at the first
// look at it (a statement of a few milliseconds shows nothing), the program's events go on so that it can be
// clicked, and a click stops the statement; the query half is busy meanwhile, so those events start no other
// statement of the grid.
class Vigilancia {
public:
  Vigilancia(QzDbGridCFiltros& g, bool& ocupada)
      : g_(g), ocupada_(ocupada), vigia_(DBPrincipal().gCnn, [this] {
          if (!mostrado_) {
            mostrado_ = true;
            PasoSilencioso([&] { g_.CmdCancel().SetVisible(true); });
          }
          // The events handled here can call back into the grid while its statement is still open;
          // ocupada_ is what turns those calls away.
          QCoreApplication::processEvents();
          return !g_.Estado.Cancelado;
        }) {
    ocupada_ = true;
    // Cleared at the start of each watched statement and left alone by the destructor, so a caller
    // can test Cancelado after the watch has ended and know it speaks of that statement.
    g.Estado.Cancelado = false;
  }
  ~Vigilancia() {
    if (mostrado_) PasoSilencioso([&] { g_.CmdCancel().SetVisible(false); });
    ocupada_ = false;
  }
  Vigilancia(const Vigilancia&) = delete;
  Vigilancia& operator=(const Vigilancia&) = delete;

private:
  QzDbGridCFiltros& g_;
  bool& ocupada_;
  bool mostrado_ = false;
  // Declared last, so it is built after and destroyed before the members its callback uses.
  VigiaConsulta vigia_;
};

}  // namespace

// Constructor and destructor are defined here because the unique_ptr to the designer needs the
// complete FrmDisenoVista, which the header only declares.
ConsultaVistas::ConsultaVistas() = default;
ConsultaVistas::~ConsultaVistas() {
  if (disenador_) disenador_->Destruye();
}

QString ConsultaVistas::Ambito(const QzDbGridCFiltros& g) {
  if (!g.Proceso.trimmed().isEmpty()) return g.Proceso.trimmed();
  if (!g.Tabla.trimmed().isEmpty()) return g.Tabla.trimmed();
  return QStringLiteral("GENERAL");
}

bool ConsultaVistas::EsServidor() const { return !DBPrincipal().gCnn.EsSQLite(); }

// ---------------------------------------------------------------------------------------------
// Statements

bool ConsultaVistas::SeparaOrden(const QString& sql, QString* sinOrden, QString* orden) {
  // Scans for the last ORDER BY outside parentheses, quotes and line comments. In "SELECT a FROM t
  // ORDER BY a DESC" ultimo ends as 16, which gives "SELECT a FROM t" and "a DESC".
  int nivel = 0, ultimo = -1;
  const int n = int(sql.size());
  for (int i = 0; i < n; ++i) {
    const QChar c = sql[i];
    // Quoted text and bracketed names are skipped whole, so a parenthesis or an "order by" inside
    // them does not count. A doubled quote, as in 'it''s', closes one literal and opens the next,
    // which skips the same text.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
      const QChar cierre = c == QLatin1Char('[') ? QLatin1Char(']') : c;
      for (++i; i < n && sql[i] != cierre; ++i) {
      }
    } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
      while (i < n && sql[i] != QLatin1Char('\n')) ++i;
    } else if (c == QLatin1Char('(')) {
      // An ORDER BY at a deeper level belongs to a subquery or a window function and must stay
      // where it is.
      ++nivel;
    } else if (c == QLatin1Char(')')) {
      --nivel;
    } else if (nivel == 0 && (c == QLatin1Char('o') || c == QLatin1Char('O')) &&
               (i == 0 || !sql[i - 1].isLetterOrNumber()) &&
               sql.mid(i, 5).compare(QLatin1String("order"), Qt::CaseInsensitive) == 0 &&
               (i + 5 >= n || sql[i + 5].isSpace())) {
      // Any run of white space may part the two words; "order" without "by" after it is not taken.
      int j = i + 5;
      while (j < n && sql[j].isSpace()) ++j;
      if (sql.mid(j, 2).compare(QLatin1String("by"), Qt::CaseInsensitive) == 0 && (j + 2 >= n || sql[j + 2].isSpace()))
        ultimo = i;
    }
  }
  if (ultimo < 0) {
    // Either output may be null. Without an order the query still comes back trimmed and orden is
    // emptied, so no earlier value is left in it.
    if (sinOrden) *sinOrden = sql.trimmed();
    if (orden) orden->clear();
    return false;
  }
  // Drops the 5 letters of ORDER, then the blanks, then the 2 letters of BY.
  QString resto = sql.mid(ultimo + 5).trimmed();
  resto = resto.mid(2).trimmed();
  if (sinOrden) *sinOrden = sql.left(ultimo).trimmed();
  if (orden) *orden = resto;
  return true;
}

QString ConsultaVistas::SentenciaConteo(const QString& base, const QString& condicion) {
  return PaginaSQL::Conteo(base, condicion);
}

QString ConsultaVistas::SentenciaCompleta(const QString& base, const QString& condicion) {
  return PaginaSQL::Completa(base, condicion);
}

QString ConsultaVistas::SentenciaPagina(const QString& base, const QString& condicion, long desde, long cuantas,
                                        bool servidor, const QString& clave) {
  return PaginaSQL::Pagina(base, condicion, desde, cuantas, servidor, clave);
}

QString ConsultaVistas::ClaveDeOrden(const QzDbGridCFiltros& g) {
  const QString& base = g.Estado.ConsultaBase;
  const QString clave = g.PrimaryKey().trimmed();
  // The key and the base query together identify the question, so paging through one query looks
  // its columns up once.
  const QString pregunta = clave + u'\n' + base;
  if (pregunta == claveDe_) return clave_;
  // Stored before the search, so that "no such column" is remembered as well and not looked up
  // again for every page.
  claveDe_ = pregunta;
  clave_.clear();
  if (clave.isEmpty()) return clave_;
  QString tabla;
  QStringList nombres = PaginaSQL::Columnas(base, &tabla);
  if (!tabla.isEmpty())
    for (const ColumnaInfo& c : DBPrincipal().gCnn.Columnas(tabla)) nombres << c.Nombre;
  // The answer keeps the column's spelling in the query or the catalogue, not the one in
  // PrimaryKey.
  for (const QString& n : nombres)
    if (n.compare(clave, Qt::CaseInsensitive) == 0) clave_ = n;
  return clave_;
}

QString ConsultaVistas::CondicionTexto(const QStringList& columnasTexto, const QString& texto, bool servidor,
                                       const QStringList& fechas) {
  std::vector<BusquedaSQL::Columna> columnas;
  for (const QString& c : columnasTexto) columnas.push_back({c, BusquedaSQL::Clase::Texto});
  for (const QString& c : fechas) columnas.push_back({c, BusquedaSQL::Clase::FechaHora});
  // No numeric column is passed here, so the default number format is enough.
  return BusquedaSQL::Condicion(columnas, texto, servidor, BusquedaSQL::FormatoNumero());
}

BusquedaSQL::FormatoNumero ConsultaVistas::FormatoDeLaGrilla(const QzDbGridCFiltros& g) {
  BusquedaSQL::FormatoNumero f;
  // As FormatearNumeros asks FmtMonedaCur: no decimals given (0 or less) means the desktop's currency digits.
  f.decimales = g.gDecimales > 0 ? g.gDecimales : DigitosMoneda();
  f.miles = g.gFormatoMiles;
  const QString decimal = SeparadorDecimal(), millar = SeparadorMiles();
  // Only the first character of a separator is used; an empty one leaves the default of
  // FormatoNumero.
  if (!decimal.isEmpty()) f.decimal = decimal[0];
  if (!millar.isEmpty()) f.millar = millar[0];
  return f;
}

// ---------------------------------------------------------------------------------------------
// Views

void ConsultaVistas::LlenaListaVistas(QzDbGridCFiltros& g, const QStringList& vistas) {
  PasoSilencioso([&] {
    ComboBox& v = g.cboVista();
    v.Clear();
    v.AddItem(kGeneral);
    for (const QString& n : vistas) v.AddItem(n);
    if (DBPrincipal().gEsAdmin) v.AddItem(kConfigurar);
  });
}

void ConsultaVistas::AplicaAnfitrion(QzDbGridCFiltros& g) {
  // Nothing saved means no view has been applied yet, and the control still holds the host's own
  // fields.
  if (anfitrion_.guardado) {
    g.gCampoAgrupar = anfitrion_.campoAgrupar;
    g.gCampoSubTotal = anfitrion_.campoSubTotal;
    g.pCamposTotalizar = anfitrion_.camposTotalizar;
  }
  g.Estado.CampoGrupoVista.clear();
  g.Estado.TotalesVista.clear();
  // With no host query the base query stays as it was.
  if (!g.Estado.ConsultaHost.trimmed().isEmpty()) g.Estado.ConsultaBase = g.Estado.ConsultaHost;
}

void ConsultaVistas::AplicaVista(QzDbGridCFiltros& g, const DefinicionVista& d) {
  // Saved on the first view only: when one view follows another, the control holds the fields of
  // the previous view, not the host's.
  if (!anfitrion_.guardado) {
    anfitrion_ = {true, g.gCampoAgrupar, g.gCampoSubTotal, g.pCamposTotalizar};
  }
  g.Estado.CampoGrupoVista = d.CampoGrupo;
  g.Estado.TotalesVista = d.Totales;
  QStringList totales;
  for (const TotalVista& t : d.Totales) totales << t.Campo;
  g.gCampoAgrupar = d.CampoGrupo;
  // value(0) gives an empty string for a view without totals. Totals on Importe and Saldo give
  // "Importe" here and "Importe,Saldo" in the next line.
  g.gCampoSubTotal = totales.value(0);
  g.pCamposTotalizar = totales.join(QLatin1Char(','));
}

void ConsultaVistas::VuelveAGeneral(QzDbGridCFiltros& g) {
  PasoSilencioso([&] { g.cboVista().SetText(kGeneral); });
}

void ConsultaVistas::ProcesaFiltros(QzDbGridCFiltros& g) {
  if (ocupada_) return;
  HabilitaConfigurarVista(g);
  VistasGrilla vistas(DBPrincipal(), Ambito(g));
  const QString elegida = g.VistaSeleccionada();
  if (elegida.compare(kConfigurar, Qt::CaseInsensitive) == 0) {
    if (!DBPrincipal().gEsAdmin) {
      MsgBox(kSoloAdmin, vbExclamation, QStringLiteral("Atencion"));
      VuelveAGeneral(g);
      return;
    }
    // Built once and reused; later visits open the same designer.
    if (!disenador_) disenador_ = std::make_unique<FrmDisenoVista>(*this, g);
    disenador_->Abre();
    // The list leaves the designer's entry, so the next call loads rows instead of opening the
    // designer again.
    VuelveAGeneral(g);
    return;
  }
  if (elegida.isEmpty() || elegida.compare(kGeneral, Qt::CaseInsensitive) == 0) {
    // Refilled on each load of General, which brings in views saved since the last one.
    LlenaListaVistas(g, vistas.Nombres());
    VuelveAGeneral(g);
    AplicaAnfitrion(g);
  } else {
    const auto d = vistas.Carga(elegida);
    if (!d) {
      MsgBox(QStringLiteral("La vista \"%1\" no existe.").arg(elegida), vbExclamation, QStringLiteral("Atencion"));
      LlenaListaVistas(g, vistas.Nombres());
      VuelveAGeneral(g);
      AplicaAnfitrion(g);
    } else {
      AplicaVista(g, *d);
      g.Estado.ConsultaBase = VistasGrilla::ConsultaDeVista(*d);
    }
  }
  // The old page and its filter must be gone before CargarPaginas reads, or the filter would hide
  // rows of the new query.
  PrepararConsulta(g);
  CargarPaginas(g);
}

bool ConsultaVistas::EjecutaDefinicion(QzDbGridCFiltros& g, const DefinicionVista& d, QString* motivo) {
  VistasGrilla vistas(DBPrincipal(), Ambito(g));
  DefinicionVista v;
  DefinicionVista conNombre = d;
  // A definition being tried may have no name yet. It gets one for the check, in a copy, so the
  // designer's definition stays unchanged.
  if (conNombre.Nombre.trimmed().isEmpty()) conNombre.Nombre = QStringLiteral("Prueba");
  // A rejected definition returns before the grid's state is touched, so the current query stays
  // in place.
  if (!vistas.Verifica(conNombre, &v, motivo)) return false;
  QStringList campos;
  for (const QString& c : v.Campos) campos << VistasGrilla::Cita(c);
  AplicaVista(g, v);
  // The group order is joined on with no space between, so it must bring its own. The
  // three-argument arg fills the places in one pass, so a field name containing %2 is not replaced
  // again.
  g.Estado.ConsultaBase = QStringLiteral("SELECT %1 FROM %2%3")
                              .arg(campos.isEmpty() ? QStringLiteral("*") : campos.join(QStringLiteral(", ")),
                                   VistasGrilla::Cita(v.Tabla), VistasGrilla::OrdenDeGrupo(v));
  PrepararConsulta(g);
  CargarPaginas(g);
  return true;
}

void ConsultaVistas::PrepararConsulta(QzDbGridCFiltros& g) {
  if (ocupada_) return;
  ConsultaBasica::PrepararConsulta(g);
  pagina_.clear();
  desde_ = 0;
  filtroPagina_.clear();
  paginaLista_ = false;
}

// ---------------------------------------------------------------------------------------------
// Paging

void ConsultaVistas::CargarPaginas(QzDbGridCFiltros& g) {
  if (ocupada_) return;
  EstadoConsultaGrid& e = g.Estado;
  if (e.ConsultaBase.trimmed().isEmpty()) {
    e.CantidadRegistros = 0;
    e.UltimaPagina = 0;
    nombres_.clear();
    tipos_.clear();
    pagina_.clear();
    // Calls the basic half directly, because CargarGrid of this class would try to read a page
    // from an empty query.
    ConsultaBasica::CargarGrid(g);
    return;
  }
  if (e.CantidadRegistros == 0 && e.PaginaActual <= 1) {
    // A first page that comes back short holds every row: its length is the count, and a search that
    // finds few rows reads the table once instead of twice.
    e.PaginaActual = 1;
    if (LeePagina(g)) {
      paginaLista_ = true;
      const long porPagina = g.PageSize() > 0 ? g.PageSize() : 0;
      // With 50 rows a page, 12 rows read settle the count at 12, while a full 50 leave it at 0
      // and the count below runs. An empty page also leaves 0, which means not counted, so it is
      // counted too.
      if (porPagina > 0 && long(pagina_.size()) < porPagina) e.CantidadRegistros = long(pagina_.size());
    } else if (e.Cancelado) {
      MuestraCancelado(g, true);
      return;
    }
  }
  if (e.CantidadRegistros == 0) {
    // The count of a large view takes long: it runs watched.
    Recordset rs;
    QString sql = SentenciaConteo(e.ConsultaBase, e.CondicionBusqueda);
    {
      // The inner block ends the watch before the page is shown, since CargarGrid does nothing
      // while ocupada_ is set.
      Vigilancia vigilada(g, ocupada_);
      if (DBPrincipal().AbrirRecordset(sql, rs) && rs.IsOpen() && !rs.EOF_())
        e.CantidadRegistros = long(rs.Fields(0).Value().ToDouble());
    }
    DBPrincipal().CierraRecordset(rs);
    if (e.Cancelado) {
      MuestraCancelado(g, false);
      return;
    }
  }
  const long porPagina = g.PageSize() > 0 ? g.PageSize() : std::max<long>(1, e.CantidadRegistros);
  // Rounds up: 101 rows at 50 a page give (101 + 49) / 50 = 3 pages. No rows still give one page.
  const long paginas = std::max<long>(1, (e.CantidadRegistros + porPagina - 1) / porPagina);
  e.UltimaPagina = int(std::min<long>(paginas, 32767));
  e.ConsultaActual = SentenciaCompleta(e.ConsultaBase, e.CondicionBusqueda);
  PasoSilencioso([&] {
    ComboBox& p = g.cboPagSelect();
    p.Clear();
    for (int i = 1; i <= e.UltimaPagina; ++i) p.AddItem(QString::number(i));
  });
  if (e.PaginaActual < 1) e.PaginaActual = 1;
  // A recount may find fewer pages: page 7 of what are now 3 becomes page 3. A page read ahead
  // above is not affected, as it is page 1.
  if (e.PaginaActual > e.UltimaPagina) e.PaginaActual = e.UltimaPagina;
  MuestraPagina(g);
}

// A statement the operator cancelled: a count shows the page read before it, a page read shows no rows; the number
// of pages stays unknown (a new search or a refresh counts again).
void ConsultaVistas::MuestraCancelado(QzDbGridCFiltros& g, bool lectura) {
  EstadoConsultaGrid& e = g.Estado;
  // Zero makes the next CargarPaginas count again.
  e.CantidadRegistros = 0;
  if (e.PaginaActual < 1) e.PaginaActual = 1;
  // The pager ends at the page shown, as nothing is known beyond it.
  e.UltimaPagina = e.PaginaActual;
  e.ConsultaActual = SentenciaCompleta(e.ConsultaBase, e.CondicionBusqueda);
  PasoSilencioso([&] {
    ComboBox& p = g.cboPagSelect();
    p.Clear();
    p.AddItem(QString::number(e.PaginaActual));
  });
  if (lectura) {
    pagina_.clear();
    paginaLista_ = false;
    // Goes past this class's CargarGrid, which would start the cancelled read again.
    ConsultaBasica::CargarGrid(g);
  } else {
    MuestraPagina(g);
  }
  // Written last, because MuestraPagina sets the page label itself.
  PasoSilencioso([&] {
    g.lblPaginas().SetCaption(
        QStringLiteral("Página %1 (%2)")
            .arg(e.PaginaActual)
            .arg(lectura ? QStringLiteral("lectura cancelada") : QStringLiteral("conteo cancelado")));
  });
}

bool ConsultaVistas::LeePagina(QzDbGridCFiltros& g) {
  const EstadoConsultaGrid& e = g.Estado;
  const long porPagina = g.PageSize() > 0 ? g.PageSize() : std::max<long>(1, e.CantidadRegistros);
  // Rows before the page: page 3 at 50 a page gives 100, so the page holds rows 101 to 150.
  desde_ = long(std::max(0, e.PaginaActual - 1)) * porPagina;
  QString sql = SentenciaPagina(e.ConsultaBase, e.CondicionBusqueda, desde_, porPagina, EsServidor(), ClaveDeOrden(g));
  Recordset rs;
  pagina_.clear();
  // A page of a large view sorted by its order takes as long as the count: it runs watched too.
  Vigilancia vigilada(g, ocupada_);
  // On failure or cancellation the page is left empty, while the column names and types of the
  // last good read remain.
  if (!DBPrincipal().AbrirRecordset(sql, rs) || !rs.IsOpen()) return false;
  nombres_.clear();
  tipos_.clear();
  columnasBusqueda_.clear();
  // The columns the page carries only to be ordered by close it: they are not shown.
  int columnas = rs.FieldCount();
  while (columnas > 0 && PaginaSQL::EsOculta(rs.Fields(columnas - 1).Name())) --columnas;
  for (int i = 0; i < columnas; ++i) {
    nombres_ << rs.Fields(i).Name();
    tipos_.push_back(rs.Fields(i).Type());
    if (const auto clase = ClaseDeBusqueda(tipos_.back())) columnasBusqueda_.push_back({nombres_.back(), *clase});
  }
  pagina_.reserve(size_t(porPagina));
  while (!rs.EOF_()) {
    std::vector<Variant> f;
    f.reserve(size_t(columnas));
    for (int i = 0; i < columnas; ++i) f.push_back(rs.Fields(i).Value());
    pagina_.push_back(std::move(f));
    rs.MoveNext();
  }
  DBPrincipal().CierraRecordset(rs);
  // Entry 0 is the query's first column; the hidden ordering columns are left out, as in tipos_.
  g.Estado.TiposColumna = tipos_;
  QStringList campos;
  for (const BusquedaSQL::Columna& c : columnasBusqueda_) campos << c.nombre;
  // The list is rebuilt only when its fields change, and the operator's choice is put back
  // afterwards.
  if (campos != camposBusqueda_) {
    // The search list offers the fields the search reads; its empty entry searches them all.
    camposBusqueda_ = campos;
    PasoSilencioso([&] {
      ComboBox& c = g.CboFiltroCampo();
      const QString elegido = c.Text();
      c.Clear();
      c.AddItem(QString());
      for (const QString& n : camposBusqueda_) c.AddItem(n);
      c.SetText(elegido);
    });
  }
  return true;
}

void ConsultaVistas::CargarGrid(QzDbGridCFiltros& g) {
  if (ocupada_) return;
  // A read that fails without being cancelled goes on and shows an empty page.
  if (!paginaLista_ && !LeePagina(g) && g.Estado.Cancelado) {
    MuestraCancelado(g, true);
    return;
  }
  // The page read ahead serves once; the next load reads again, as the page number may have
  // changed.
  paginaLista_ = false;
  ConsultaBasica::CargarGrid(g);
}

ConsultaBasica::FilasPagina ConsultaVistas::Pagina(const QzDbGridCFiltros& g) const {
  FilasPagina p;
  for (size_t i = 0; i < pagina_.size(); ++i) {
    if (!filtroPagina_.isEmpty()) {
      // The filter stays on while the operator pages, so the column index is checked against each
      // row.
      const bool muestra = columnaPagina_ >= 0
                               ? size_t(columnaPagina_) < pagina_[i].size() &&
                                     TextoMostrado(g, size_t(columnaPagina_), pagina_[i][size_t(columnaPagina_)])
                                         .contains(filtroPagina_, Qt::CaseInsensitive)
                               : MuestraTexto(g, pagina_[i], filtroPagina_);
      if (!muestra) continue;
    }
    // These pointers lead into pagina_ and hold only until the next read clears it.
    p.filas.push_back(&pagina_[i]);
    // The number is the row's place in the whole query, not among the rows shown: with desde_ at
    // 100, the fifth row read is 105 even if it is the first to pass the filter.
    p.numeros.push_back(desde_ + long(i) + 1);
  }
  return p;
}

void ConsultaVistas::BuscarTexto(QzDbGridCFiltros& g) {
  if (ocupada_) return;
  g.Estado.Cancelado = false;
  QString t = g.txtBuscar().Text().trimmed();
  if (t == kMarcadorBusqueda) t.clear();
  // A field chosen in the search list narrows the search to it.
  const QString campo = g.CboFiltroCampo().Text().trimmed();
  // Starts from every searchable column, so a chosen field that the current query lacks does not
  // narrow the search.
  std::vector<BusquedaSQL::Columna> columnas = columnasBusqueda_;
  columnaPagina_ = -1;
  if (!campo.isEmpty()) {
    for (const BusquedaSQL::Columna& c : columnasBusqueda_)
      if (c.nombre.compare(campo, Qt::CaseInsensitive) == 0) columnas = {c};
    for (int i = 0; i < nombres_.size(); ++i)
      if (nombres_[i].compare(campo, Qt::CaseInsensitive) == 0) columnaPagina_ = i;
  }
  if (g.Find() == 1) {
    // The page shown only: the rows already read are filtered, the count and the pages stay.
    filtroPagina_ = t;
    ConsultaBasica::CargarGrid(g);
    return;
  }
  // A page filter left from before would hide rows that the new condition finds.
  filtroPagina_.clear();
  g.Estado.CondicionBusqueda = BusquedaSQL::Condicion(columnas, t, EsServidor(), FormatoDeLaGrilla(g));
  // Zero with page 1 lets CargarPaginas take the count from a short first page.
  g.Estado.CantidadRegistros = 0;
  g.Estado.PaginaActual = 1;
  CargarPaginas(g);
}

void ConsultaVistas::Actualiza(QzDbGridCFiltros& g) {
  if (ocupada_) return;
  // Must go before the basic half reloads, since Pagina would still apply it to the fresh rows.
  filtroPagina_.clear();
  ConsultaBasica::Actualiza(g);
}

void ConsultaVistas::CargarTablas(QzDbGridCFiltros& g) {
  if (disenador_) disenador_->CargaTablas();
  (void)g;
}
