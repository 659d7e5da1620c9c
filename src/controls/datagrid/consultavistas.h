// The full query half of the data-grid control: the view list ("General", the saved views and, for
// administrators, "CONFIGURAR VISTA"), the view designer, and paging done by the database: each page is
// read on its own (LIMIT/OFFSET on the embedded database, OFFSET/FETCH on a server), the rows counted once
// per query and search. The quick search runs over the page shown or, as a condition, over all pages.
#pragma once

#include "controls/datagrid/busquedasql.h"
#include "controls/datagrid/consultabasica.h"
#include "controls/datagrid/vistasgrilla.h"

#include <memory>

class FrmDisenoVista;

class ConsultaVistas : public ConsultaBasica {
public:
  ConsultaVistas();
  ~ConsultaVistas() override;

  void ProcesaFiltros(QzDbGridCFiltros& g) override;
  void PrepararConsulta(QzDbGridCFiltros& g) override;
  void CargarPaginas(QzDbGridCFiltros& g) override;
  void CargarGrid(QzDbGridCFiltros& g) override;
  void BuscarTexto(QzDbGridCFiltros& g) override;
  void CargarTablas(QzDbGridCFiltros& g) override;

  // Runs a definition from the designer as the current query (checked as a saved one is).
  bool EjecutaDefinicion(QzDbGridCFiltros& g, const DefinicionVista& d, QString* motivo);
  // The designer while it is open (nullptr otherwise).
  FrmDisenoVista* Disenador() const { return disenador_.get(); }
  // Where the control's saved views are kept: its Proceso, else its Tabla, else "GENERAL".
  static QString Ambito(const QzDbGridCFiltros& g);

  // ---- statement building (also for tests)
  // Splits a trailing ORDER BY of the outermost level off a query; false when there is none.
  static bool SeparaOrden(const QString& sql, QString* sinOrden, QString* orden);
  // The page statement: rows desde+1 to desde+cuantas of the query under the condition.
  static QString SentenciaPagina(const QString& base, const QString& condicion, long desde, long cuantas, bool servidor,
                                 const QString& clave = QString());
  static QString SentenciaConteo(const QString& base, const QString& condicion);
  static QString SentenciaCompleta(const QString& base, const QString& condicion);
  // The quick-search condition over text columns and date columns (BusquedaSQL::Condicion): any of them
  // shows the text (its wildcards taken literally).
  static QString CondicionTexto(const QStringList& columnas, const QString& texto, bool servidor = true,
                                const QStringList& fechas = {});
  // How the grid writes its amounts, which the search over all pages reads them by.
  static BusquedaSQL::FormatoNumero FormatoDeLaGrilla(const QzDbGridCFiltros& g);
  void Actualiza(QzDbGridCFiltros& g) override;
  bool Ocupada() const override { return ocupada_; }

protected:
  FilasPagina Pagina(const QzDbGridCFiltros& g) const override;

private:
  void LlenaListaVistas(QzDbGridCFiltros& g, const QStringList& vistas);
  void VuelveAGeneral(QzDbGridCFiltros& g);
  void AplicaAnfitrion(QzDbGridCFiltros& g);
  void AplicaVista(QzDbGridCFiltros& g, const DefinicionVista& d);
  bool LeePagina(QzDbGridCFiltros& g);
  void MuestraCancelado(QzDbGridCFiltros& g, bool lectura);
  bool EsServidor() const;
  // The control's PrimaryKey when the query gives it as a column (known from the query's text and, for a bare
  // * over one table or view, its catalogue), else empty: the last term of every page's order.
  QString ClaveDeOrden(const QzDbGridCFiltros& g);

  std::vector<std::vector<Variant>> pagina_;
  long desde_ = 0;
  bool paginaLista_ = false;  // the current page was read by the count already
  bool ocupada_ = false;      // a statement runs watched (Ocupada)
  QString filtroPagina_;      // the quick search over the page shown
  int columnaPagina_ = -1;    // the one column it reads (the search list's field), -1 every column
  std::vector<BusquedaSQL::Columna> columnasBusqueda_;  // the columns the search over all pages reads
  QStringList camposBusqueda_;                          // the fields the search list offers
  struct Anfitrion {
    bool guardado = false;
    QString campoAgrupar, campoSubTotal, camposTotalizar;
  } anfitrion_;
  std::unique_ptr<FrmDisenoVista> disenador_;
  QString claveDe_, clave_;  // the key and base query ClaveDeOrden last looked at, and its answer
};
