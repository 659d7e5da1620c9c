// frmPlanillaDatos: the data sheet. It lists every customer's unpaid vouchers in the data-grid control,
// grouped by week of the due date with a subtotal of the amount, and a double click opens the collections
// screen on that voucher's customer. Its selector mode lists the pending purchase vouchers an outside
// document reader left in IA_COMPRAS_CAB: review against the vouchers already entered, choice, discard
// and the opening of their document files.
#pragma once

#include "controls/datagrid/qzdbgridcfiltros.h"
#include "platform/forms/forms.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class FrmMvPercibos;

class FrmPlanillaDatos : public Form {
public:
  FrmPlanillaDatos();

  Ctl<QzDbGridCFiltros> QzDbGridCFiltros1{this, "QzDbGridCFiltros1"};

  // ---- public fields (kept after the form closes)
  QString PrimaryKey;
  bool ModoSelectorIAPendientes = false;
  QString ComprobanteSeleccionado, ProveedorSeleccionado, CuentaContableSeleccionada;
  QString ArchivosPendienteSeleccionados;
  int32_t IdPendienteIASeleccionado = 0;

  // The collections screen a double click hands the voucher to (default: its single instance).
  std::function<FrmMvPercibos&()> PantallaPercibos;

  // Configures the grid and loads it; the load's first page and count run watched ("Cancelar" on screen).
  void CargarGridDatos();
  void ConfigurarSelectorIAPendientes();

  // ---- selector mode
  int32_t SeleccionarPendienteIA();
  void MarcarPendienteEliminado();
  void RevisarPendientesIA();
  void AbrirArchivoPendienteIA();

  // ---- helpers (public for tests)
  QString ValorColumna(const QString& nombre) const;
  QString ValorColumnaFila(int fila, const QString& nombre) const;
  static QString ArmarIdComprobante(const QString& puntoVenta, const QString& numero, const QString& letra);
  static QString TipoComprobanteCompra(const QString& tipo);
  static bool ComprobanteYaCargado(const QString& cuenta, const QString& tipo, const QString& idComprobante);
  static QString ObservacionesConMarca(const QString& notas, const QString& idComprobante, bool yaCargado);
  QStringList ListaArchivosPendiente(const QString& nombres);
  QString ResolverRutaArchivo(const QString& nombre);
  QString ElegirArchivoPendiente(const QStringList& rutas);
  // True when a stored name's path lies inside the purchase documents folder: no ".." step, and an absolute
  // path only under that folder (without the folder set, only a relative name).
  bool EnCarpetaDocumentos(const QString& ruta);
  // True when the file itself, links resolved (canonicalFilePath), lies inside the real purchase documents folder:
  // a link there to a file elsewhere, or a path through a folder link to elsewhere, is not inside.
  bool RealEnCarpetaDocumentos(const QString& ruta);
  // A path that can be opened (a copy with the copy number put before the extension when needed, in this run's
  // temporary folder of the user's own, removed when the program ends), or empty. id: the pending row's key,
  // whose own copy folder is used. A path outside the documents folder gives empty, and nothing is copied.
  QString LocalizarArchivoPendiente(const QString& ruta, int32_t id = 0);
  static QString CorregirSufijoCopia(const QString& nombre);
  // The purchase documents folder (setting RutaDocumentosCompras).
  QString CarpetaDocumentos();

protected:
  void Form_Load() override;
  // A close while the grid's statement runs cancels it and closes once it has stopped.
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;

private:
  void AbrirComprobanteSeleccionado();
  // The grid's settings and the sheet's query, without loading the rows.
  void ConfiguraGrilla();
  // The rows of the first showing, once the window is on screen (unless something loaded them meanwhile).
  void PrimeraCarga();
  QString consultaBase_;
  QString carpetaDocumentos_;
};

// Shows the data sheet's single instance (the collections screen's data-sheet command).
void MuestraPlanillaDatos();
// Makes the collections screen's data-sheet command show it.
void RegistraPlanillaDatos();
