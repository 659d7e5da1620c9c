// The full query half of the data-grid control: the view list ("General", the saved views and, for
// administrators, "CONFIGURAR VISTA"), the view designer, and paging done by the database: each page is
// read on its own (LIMIT/OFFSET on the embedded database, OFFSET/FETCH on a server), the rows counted once
// per query and search. The quick search runs over the page shown or, as a condition, over all pages.
#pragma once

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
  static QString SentenciaPagina(const QString& base, const QString& condicion, long desde, long cuantas,
                                 bool servidor);
  static QString SentenciaConteo(const QString& base, const QString& condicion);
  static QString SentenciaCompleta(const QString& base, const QString& condicion);
  // The quick-search condition: any of the columns holds the text (its wildcards taken literally).
  // On a server: LIKE with the wildcards escaped. On the embedded database: the engine's own GLOB with
  // every letter as a class of both cases, which reads a million rows several times faster than the
  // server-compatible LIKE the data layer gives it.
  // Date columns are searched as the grid shows them (day/month/year).
  static QString CondicionTexto(const QStringList& columnas, const QString& texto, bool servidor = true,
                                const QStringList& fechas = {});
  void Actualiza(QzDbGridCFiltros& g) override;

protected:
  FilasPagina Pagina(const QzDbGridCFiltros& g) const override;

private:
  void LlenaListaVistas(QzDbGridCFiltros& g, const QStringList& vistas);
  void VuelveAGeneral(QzDbGridCFiltros& g);
  void AplicaAnfitrion(QzDbGridCFiltros& g);
  void AplicaVista(QzDbGridCFiltros& g, const DefinicionVista& d);
  bool LeePagina(QzDbGridCFiltros& g);
  void MuestraConteoCancelado(QzDbGridCFiltros& g);
  bool EsServidor() const;

  std::vector<std::vector<Variant>> pagina_;
  long desde_ = 0;
  bool paginaLista_ = false;    // the current page was read by the count already
  QString filtroPagina_;        // the quick search over the page shown
  QStringList columnasTexto_;   // the text columns of the query, for the search over all pages
  QStringList columnasFecha_;   // its date columns, searched as the grid writes them
  QStringList camposBusqueda_;  // the fields the search list offers
  struct Anfitrion {
    bool guardado = false;
    QString campoAgrupar, campoSubTotal, camposTotalizar;
  } anfitrion_;
  std::unique_ptr<FrmDisenoVista> disenador_;
};
