// The basic query half of the data-grid control: the General view only (the host's own query), read once
// and kept in memory, paged by the control's page size, with a quick search over every column. It fills
// each page into the grid as the display half expects (record numbers, alternating colours, summary rows,
// check column, number formats). The full half with saved views and the view designer replaces it.
#pragma once

#include "controls/datagrid/consultagrid.h"
#include "platform/variant/variant.h"

#include <QStringList>
#include <vector>

// A cell as the grid shows it: dates in the day/month/year style, amounts as read (formatted later).
QString TextoCeldaGrilla(const Variant& v);

class ConsultaBasica : public ConsultaGrid {
public:
  void ProcesaFiltros(QzDbGridCFiltros& g) override;
  void PrepararConsulta(QzDbGridCFiltros& g) override;
  void CargarPaginas(QzDbGridCFiltros& g) override;
  void CargarGrid(QzDbGridCFiltros& g) override;
  void CmdSiguiente_Click(QzDbGridCFiltros& g) override;
  void CmdAnterior_Click(QzDbGridCFiltros& g) override;
  void CmdPrimero_Click(QzDbGridCFiltros& g) override;
  void CmdUltimo_Click(QzDbGridCFiltros& g) override;
  void BuscarTexto(QzDbGridCFiltros& g) override;
  void Actualiza(QzDbGridCFiltros& g) override;
  void AjustarAnchoColumnas(QzDbGridCFiltros& g) override;
  void CargarTablas(QzDbGridCFiltros& g) override;
  void HabilitaConfigurarVista(QzDbGridCFiltros& g) override;

  // Writes the current page's rows into the grid, then the summary rows and the check column.
  void LlenarGrilla(QzDbGridCFiltros& g);
  // Right-aligns the numeric columns and writes their amounts with the control's decimals.
  void FormatearNumeros(QzDbGridCFiltros& g);
  // Gives the control rows already read (the columns' names and types, then the rows), as a query would.
  void CargaFilas(QzDbGridCFiltros& g, const QStringList& nombres, const std::vector<int>& tipos,
                  std::vector<std::vector<Variant>> filas);

protected:
  // The rows of the page to show and the record number of each.
  struct FilasPagina {
    std::vector<const std::vector<Variant>*> filas;
    std::vector<long> numeros;
  };
  virtual FilasPagina Pagina(const QzDbGridCFiltros& g) const;
  // The text the grid shows for a value of the query's column (0 the first): an amount of a numeric column as
  // FormatearNumeros writes it, anything else as TextoCeldaGrilla. The quick search finds what is shown.
  QString TextoMostrado(const QzDbGridCFiltros& g, size_t columna, const Variant& v) const;
  // Whether a row shows the text in one of its cells (case not considered).
  bool MuestraTexto(const QzDbGridCFiltros& g, const std::vector<Variant>& fila, const QString& texto) const;
  // The page label, then the page itself.
  void MuestraPagina(QzDbGridCFiltros& g);
  long FilasPorPagina(const QzDbGridCFiltros& g) const;
  QStringList nombres_;
  std::vector<int> tipos_;

private:
  void LeeConsulta(QzDbGridCFiltros& g);
  std::vector<std::vector<Variant>> todas_;
  std::vector<size_t> visibles_;  // rows that pass the quick search
  bool leida_ = false;
};
