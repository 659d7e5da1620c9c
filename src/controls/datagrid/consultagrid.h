// The query half of the data-grid control: it builds, counts, pages, sorts and searches the query of the
// view chosen in the control and fills each page into the grid. The control calls it through this
// interface and keeps the state both halves share (EstadoConsultaGrid); the full half with saved views
// and the view designer plugs in here in place of the basic one (ConsultaBasica).
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class QzDbGridCFiltros;

// One total of a stored view: the column's header text and its function.
struct TotalVista {
  QString Campo;
  bool EsConteo = false;  // count of rows; otherwise the sum of the amounts
};

// The state the display half and the query half share.
struct EstadoConsultaGrid {
  // Page numbers stay within 1 to 32767, as the pager's 16-bit numbers.
  int PaginaActual = 1;
  int UltimaPagina = 0;
  // Set by the progress strip's "Cancelar" button; cleared by the routines that start a long task.
  bool Cancelado = false;
  // The text given to the property `sql`, and the base query of the current view.
  QString ConsultaHost, ConsultaBase;
  // The full, unpaged SELECT of the current view with the quick-search condition (what the exports get).
  QString ConsultaActual;
  // Rows of the current query; 0 means not counted yet.
  long CantidadRegistros = 0;
  QString CondicionBusqueda;
  // The group field and the totals of the current stored view (empty without a stored view).
  QString CampoGrupoVista;
  std::vector<TotalVista> TotalesVista;
  // The query's column types, by grid column (1 to the last), as the recordset reports them.
  std::vector<int> TiposColumna;
};

class ConsultaGrid {
public:
  virtual ~ConsultaGrid() = default;
  // The host's main call: loads the view chosen in the view list and its first page.
  virtual void ProcesaFiltros(QzDbGridCFiltros& g) = 0;
  // Resets paging and marks for a new query and gives the grid its look.
  virtual void PrepararConsulta(QzDbGridCFiltros& g) = 0;
  // Recounts when needed, rebuilds the page list and reloads the current page.
  virtual void CargarPaginas(QzDbGridCFiltros& g) = 0;
  // Loads the current page: fill, group, format numbers, then the event CargarPagina.
  virtual void CargarGrid(QzDbGridCFiltros& g) = 0;
  virtual void CmdSiguiente_Click(QzDbGridCFiltros& g) = 0;
  virtual void CmdAnterior_Click(QzDbGridCFiltros& g) = 0;
  virtual void CmdPrimero_Click(QzDbGridCFiltros& g) = 0;
  virtual void CmdUltimo_Click(QzDbGridCFiltros& g) = 0;
  // Quick search of the search box's text (current page or all pages, by the property Find).
  virtual void BuscarTexto(QzDbGridCFiltros& g) = 0;
  // The refresh: every row again, without the quick search of either kind, recounted.
  virtual void Actualiza(QzDbGridCFiltros& g) = 0;
  // Sizes every grid column to its content.
  virtual void AjustarAnchoColumnas(QzDbGridCFiltros& g) = 0;
  // Fills the view designer's table list.
  virtual void CargarTablas(QzDbGridCFiltros& g) = 0;
  // The view-configuration icon: enabled for administrators only, with its tooltip.
  virtual void HabilitaConfigurarVista(QzDbGridCFiltros& g) = 0;
  // True while a long statement of the query runs watched ("Cancelar" shown, the program's events going on):
  // the commands that read the query wait for it to end (they do nothing), and a host closing its window cancels
  // the statement first.
  virtual bool Ocupada() const { return false; }
};
