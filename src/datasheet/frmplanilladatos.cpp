/*
 * Shows the unpaid vouchers in a filterable grid, opens the double-clicked one in the voucher
 * screen, and holds the work on pending purchase vouchers of IA_COMPRAS_CAB: checking them against
 * C_MV_CPTE, marking them deleted and opening their documents. Form_Load prepares the grid and
 * leaves the first query to PrimeraCarga, run from the event loop. ConfigurarSelectorIAPendientes
 * turns on the mode that review, deletion and file opening require. SeleccionarPendienteIA leaves
 * the chosen id and file names in fields. A document name passes through ListaArchivosPendiente,
 * ElegirArchivoPendiente and LocalizarArchivoPendiente before the desktop gets it.
 */
#include "frmplanilladatos.h"

#include "collections/frmmvpercibos.h"
#include "controls/datagrid/consultavistas.h"
#include "data/db_dll.h"
#include "platform/db/recordset.h"
#include "platform/err/carpetaspropias.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/sesion.h"
#include "ui/tema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cmath>

namespace {

const QString kTitulo = QStringLiteral("Atencion");

// A step that may fail without stopping the ones after it, as the sheet's loading asks.
template <class F>
void Paso(F&& f) {
  // Whatever the step changed before it threw stays changed, and the caller gets no sign of the
  // failure. A step that yields a result therefore needs a default set beforehand, as
  // ValorColumnaFila does with its empty text.
  try {
    f();
  } catch (const std::exception&) {
    // The step is left out; the rest of the work goes on.
  }
}

const QStringList& ExtensionesDocumento() {
  static const QStringList l = {QStringLiteral(".pdf"), QStringLiteral(".jpg"),  QStringLiteral(".jpeg"),
                                QStringLiteral(".png"), QStringLiteral(".bmp"),  QStringLiteral(".gif"),
                                QStringLiteral(".tif"), QStringLiteral(".tiff"), QStringLiteral(".txt"),
                                QStringLiteral(".json")};
  return l;
}

// Judges by the end of the name alone: "Scan.PDF" passes, "scan.pdf (1)" does not, which is the
// case CorregirSufijoCopia repairs.
bool EsDocumento(const QString& ruta) {
  for (const QString& e : ExtensionesDocumento())
    if (ruta.trimmed().endsWith(e, Qt::CaseInsensitive)) return true;
  return false;
}

// Stored names come from Windows workstations: either separator splits folder and name.
QString ConBarras(const QString& ruta) { return QDir::fromNativeSeparators(QString(ruta).replace('\\', '/')); }

// Knows a drive path with a backslash, a network path and a Unix path on whatever system the
// program runs; QDir::isAbsolutePath does not take a drive path as absolute outside Windows.
bool EsAbsoluta(const QString& n) {
  return n.contains(QStringLiteral(":\\")) || n.startsWith(QStringLiteral("\\\\")) || n.startsWith(QLatin1Char('/'));
}

double Numero(const QString& t) {
  bool ok = false;
  const double v = t.trimmed().toDouble(&ok);
  return ok ? v : 0;
}

// The voucher id of a grid row: the value the cell keeps beside its formatted text ("1.003,00" shows the id
// 1003), or, for a cell that keeps none, its text read with the workstation's separators; 0 when none.
int32_t IdDeFila(const MSHFlexGrid& g, int fila) {
  // Row 0 holds the column titles, so it has no id.
  if (fila <= 0 || fila >= g.Rows()) return 0;
  for (int c = 0; c < g.Cols(); ++c) {
    // The whole title must be ID: IDCOMPROBANTE does not count. The first column that matches
    // decides, even when its cell yields 0.
    if (g.TextMatrix(0, c).trimmed().compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0) continue;
    const Variant v = g.ValorMatrix(fila, c);
    std::optional<Currency> id;
    if (v.IsNumber())
      id = v.ToCurrency();
    else if (v.IsString())
      id = Currency::DesdeTextoConPunto(*v.SiTexto());
    else
      id = Currency::DesdeTexto(g.TextMatrix(fila, c).trimmed());
    // The range is tested before the conversion to 32 bits. A value outside it gives 0, the same
    // answer as no id, which callers tell by id > 0.
    if (!id || *id < Currency() || *id > Currency(INT32_MAX)) return 0;
    return Variant(*id).ToLong();
  }
  return 0;
}

QString SinNulo(Recordset& rs, const QString& campo) {
  const Variant v = rs.Fields(campo).Value();
  return v.IsNull() ? QString() : v.ToString();
}

}  // namespace

// These are starting values: ConfiguraGrilla, called from Form_Load, later sets pages of 1000
// rows, shows the close button and replaces the primary key.
FrmPlanillaDatos::FrmPlanillaDatos()
    : Form(QStringLiteral("frmPlanillaDatos"),
           {{"Form", "frmPlanillaDatos", -1, "", 0, 0, 18330, 7800, "Planilla de Datos", {{"StartUpPosition", "2"}}},
            {"QzDbGridCFiltros",
             "QzDbGridCFiltros1",
             -1,
             "",
             0,
             0,
             18375,
             7815,
             "",
             {{"PrimaryKey", "ID"},
              {"PageSize", "4000"},
              {"AnchoColFijo", "False"},
              {"NuevoVisible", "False"},
              {"BorrarVisible", "False"},
              {"MapsVisible", "False"},
              {"EditarVisible", "False"},
              {"CerrarVisible", "False"}}}}) {
  // A function and not a reference: the voucher screen is asked for when a voucher is opened, not
  // when the sheet is built.
  PantallaPercibos = []() -> FrmMvPercibos& { return Instancia<FrmMvPercibos>(); };
}

void FrmPlanillaDatos::Form_Load() {
  QzDbGridCFiltros& g = *QzDbGridCFiltros1;
  g.FijaConsulta(std::make_unique<ConsultaVistas>());
  // Painting the row has its own step, so a failure there does not keep the voucher from opening.
  g.MsFlexGridDblClick = [this] {
    Paso([&] { QzDbGridCFiltros1->PintarFila(int16_t(QzDbGridCFiltros1->MsFlexGrid->Row())); });
    AbrirComprobanteSeleccionado();
  };
  g.ImagenClick = [this](QString tag) {
    if (tag == QLatin1String("Salir")) Unload();
  };
  // "BORRAR" leads to MarcarPendienteEliminado, which returns at once unless the selector mode is
  // on.
  g.Toolbar3Click = [this](QString boton) {
    if (boton.toUpper() == QLatin1String("BORRAR"))
      MarcarPendienteEliminado();
    else if (boton == QLatin1String("SALIR"))
      Unload();
  };
  ConfiguraGrilla();
  Paso([&] { AplicarEstiloFormulario(*this, true, -1); });
  // The window shows first: on a large table the first page (sorted by the view's order) and the count take
  // seconds, and they run watched with "Cancelar" on screen. The rows come as soon as the program is idle.
  QTimer::singleShot(0, this, [this] { PrimeraCarga(); });
}

void FrmPlanillaDatos::PrimeraCarga() {
  QzDbGridCFiltros& g = *QzDbGridCFiltros1;
  // Before the timer fires the window may have been closed, a query may have started or a page may
  // already be loaded; in each case this first load is dropped.
  if (!Cargado() || g.Consulta().Ocupada() || g.Estado.UltimaPagina > 0) return;
  Paso([&] { g.ProcesaFiltros(); });
  // The theme may have changed the grid's font: the columns are fitted again to the texts as now drawn.
  Paso([&] {
    // Asked again because the user can close the window while the query above runs.
    if (Cargado() && !g.AnchoColFijo()) g.AjustarAnchoColumnas();
  });
}

void FrmPlanillaDatos::Form_QueryUnload(int& Cancel, int UnloadMode) {
  QzDbGridCFiltros& g = *QzDbGridCFiltros1;
  if (!g.Consulta().Ocupada()) return;
  // The grid's statement is stopped first; its routine ends, then the window closes.
  Cancel = 1;
  g.Estado.Cancelado = true;
  // The close is asked for again from the event loop, so that the stopped routine can return
  // first. Cargado is tested then because the window may have gone by another way, and UnloadMode
  // is passed on to keep the reason of the close.
  QTimer::singleShot(0, this, [this, UnloadMode] {
    if (Cargado()) Unload(UnloadMode);
  });
}

// Used after a review or a deletion has changed records: the grid's settings and statement are put
// back to the sheet's own before the query runs again.
void FrmPlanillaDatos::CargarGridDatos() {
  ConfiguraGrilla();
  Paso([&] { QzDbGridCFiltros1->ProcesaFiltros(); });
}

// Runs at load and before each reload, so a setting changed here takes effect in both. Nearly all
// settings have a step of their own: one that throws leaves the others applied.
void FrmPlanillaDatos::ConfiguraGrilla() {
  QzDbGridCFiltros& g = *QzDbGridCFiltros1;
  PrimaryKey = QStringLiteral("IDCOMPROBANTE");
  Paso([&] { g.pColorIntercalado = false; });
  Paso([&] { g.SetColumnas(false); });
  Paso([&] { g.SetPrimaryKey(PrimaryKey); });
  Paso([&] { g.SetPageSize(1000); });
  Paso([&] { g.pConnString = DBPrincipal().gConnString; });
  Paso([&] { g.CamposObligatorios = ModoSelectorIAPendientes ? QStringLiteral("IDCOMPROBANTE") : QString(); });
  Paso([&] { g.AccionesPersonalizadas.clear(); });
  Paso([&] { g.SetNuevoVisible(false); });
  Paso([&] { g.SetBorrarVisible(false); });
  Paso([&] { g.SetAccionVisible(false); });
  Paso([&] { g.SetMapsVisible(false); });
  Paso([&] { g.SetCerrarVisible(true); });
  Paso([&] { g.SetConfigurarVistaVisible(false); });
  Paso([&] { g.SetEditarVisible(false); });
  // Amounts are subtotalled by week of VENCIMIENTO and totalled at the end. The statement's order
  // by VENCIMIENTO keeps the rows of one week together; with another order a week would be split.
  g.gCamposSum = QStringLiteral("IMPORTE");
  g.gTotalFinal = true;
  g.gColorSubTotal = RGB(255, 200, 100);
  g.gCampoAgrupar = QStringLiteral("VENCIMIENTO");
  g.gFuncionAgrupar = QStringLiteral("SEMANA");
  g.gCampoSubTotal = QStringLiteral("IMPORTE");
  g.Tabla = QStringLiteral("VE_CPTES_IMPAGOS");
  Paso([&] { SetCaption(QStringLiteral("COMPROBANTES IMPAGOS  ")); });
  consultaBase_ = QStringLiteral("SELECT *   FROM VE_CPTES_IMPAGOS_2026  order by VENCIMIENTO ASC");
  Paso([&] { g.Setsql(consultaBase_); });
}

// Finds the column by its title in row 0, any case and blanks around it ignored, so the order of
// the columns does not matter. A row out of range, a missing column and an empty cell all give an
// empty text, and the caller cannot tell them apart.
QString FrmPlanillaDatos::ValorColumnaFila(int fila, const QString& nombre) const {
  QString r;
  Paso([&] {
    const MSHFlexGrid* grilla = QzDbGridCFiltros1->MsFlexGrid;
    if (!grilla || fila <= 0 || fila >= grilla->Rows()) return;
    for (int c = 0; c < grilla->Cols(); ++c)
      if (grilla->TextMatrix(0, c).trimmed().compare(nombre.trimmed(), Qt::CaseInsensitive) == 0) {
        r = grilla->TextMatrix(fila, c).trimmed();
        return;
      }
  });
  return r;
}

// Works on the grid's current row; with the title row current the answer is empty.
QString FrmPlanillaDatos::ValorColumna(const QString& nombre) const {
  const MSHFlexGrid* grilla = QzDbGridCFiltros1->MsFlexGrid;
  return grilla ? ValorColumnaFila(grilla->Row(), nombre) : QString();
}

void FrmPlanillaDatos::AbrirComprobanteSeleccionado() {
  const MSHFlexGrid* grilla = QzDbGridCFiltros1->MsFlexGrid;
  if (!grilla || grilla->Row() <= 0) return;
  const QString tc = ValorColumna(QStringLiteral("TC"));
  const QString cuenta = ValorColumna(QStringLiteral("CUENTA"));
  const QString id = ValorColumna(QStringLiteral("IDCOMPROBANTE"));
  // An id in the form ArmarIdComprobante builds has 13 characters (4 + 8 + 1), so a shorter one is
  // taken as incomplete and not passed on.
  if (!tc.isEmpty() && !cuenta.isEmpty() && id.size() > 12) {
    Paso([&] { PantallaPercibos().AbrirComprobanteDesdePlanilla(tc, cuenta, id); });
  } else {
    MsgBox(QStringLiteral("No se pudo identificar el comprobante seleccionado."), vbExclamation, kTitulo);
  }
}

void FrmPlanillaDatos::Form_Resize() {
  // The grid fills the window's inside: its pager and status bar stay above the window's bottom edge.
  const double w = ScaleWidth(), h = ScaleHeight();
  // With no inside area, as a minimised window may have, the grid keeps its last size.
  if (w <= 0 || h <= 0) return;
  Paso([&] { QzDbGridCFiltros1->Move(0, 0, w, h); });
}

// The mode ends with the window: to use the selector again, ConfigurarSelectorIAPendientes must be
// called again. The chosen id and file names are not cleared here, so they can still be read after
// the close.
void FrmPlanillaDatos::Form_Unload(int&) { ModoSelectorIAPendientes = false; }

// ---------------------------------------------------------------------------------------------
// Selector mode of pending purchase vouchers

void FrmPlanillaDatos::ConfigurarSelectorIAPendientes() {
  // To be set before the sheet loads, since ConfiguraGrilla reads it for the obligatory fields.
  // The results of an earlier choice are cleared below so they cannot pass for a new one.
  ModoSelectorIAPendientes = true;
  ComprobanteSeleccionado.clear();
  ProveedorSeleccionado.clear();
  CuentaContableSeleccionada.clear();
  ArchivosPendienteSeleccionados.clear();
  IdPendienteIASeleccionado = 0;
}

// Builds the key compared with IDCOMPROBANTE: 4 digits of point of sale, 8 of number and one
// capital letter. Characters other than digits are dropped first: "3", "00-123" and "b" give
// "000300000123B". When one part is empty so is the key, and ComprobanteYaCargado then answers
// false without a query.
QString FrmPlanillaDatos::ArmarIdComprobante(const QString& puntoVenta, const QString& numero, const QString& letra) {
  const auto digitos = [](const QString& t) {
    QString r;
    for (QChar c : t.trimmed())
      if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
  };
  const QString pv = digitos(puntoVenta), nro = digitos(numero);
  const QString l = letra.trimmed().left(1).toUpper();
  if (pv.isEmpty() || nro.isEmpty() || l.isEmpty()) return QString();
  // Zeros are put in front and the right end is kept, so short parts are padded and long ones lose
  // their leading digits: "7" gives "0007" and "00012" gives "0012".
  return (QStringLiteral("0000") + pv).right(4) + (QStringLiteral("00000000") + nro).right(8) + l;
}

// Turns the type as the document words it into one of four codes, or an empty text when nothing
// fits. The tests run from the most exact to the loosest, so their order matters.
QString FrmPlanillaDatos::TipoComprobanteCompra(const QString& tipo) {
  QString t = tipo.trimmed().toUpper();
  // Accented capitals become plain ones, so that "Crédito" is found as CREDITO.
  t.replace(QChar(0xC1), 'A').replace(QChar(0xC9), 'E').replace(QChar(0xCD), 'I').replace(QChar(0xD3), 'O');
  t.replace(QChar(0xDA), 'U');
  // The codes themselves are let through first: FPC begins with F and would otherwise end as FCC.
  for (const char* c : {"FCC", "NCC", "NDC", "FPC"})
    if (t == QLatin1String(c)) return t;
  // Credit and debit come before the invoice test because their texts can name an invoice too:
  // "Nota de crédito s/factura" must give NCC, not FCC.
  if (t.contains(QLatin1String("CREDITO")) || t.startsWith(QLatin1String("NC"))) return QStringLiteral("NCC");
  if (t.contains(QLatin1String("DEBITO")) || t.startsWith(QLatin1String("ND"))) return QStringLiteral("NDC");
  if (t.contains(QLatin1String("FACT")) || t.startsWith(QLatin1Char('F'))) return QStringLiteral("FCC");
  if (t.contains(QLatin1String("PRESUP")) || t.contains(QLatin1String("PED")) || t.contains(QLatin1String("REMIT")))
    return QStringLiteral("FPC");
  return QString();
}

// Answers true when C_MV_CPTE holds a voucher of the same type, account and key. False does not
// prove that there is none: incomplete data, an unknown type and a failed query give it as well.
bool FrmPlanillaDatos::ComprobanteYaCargado(const QString& cuenta, const QString& tipo, const QString& id) {
  const QString tc = TipoComprobanteCompra(tipo);
  if (cuenta.trimmed().isEmpty() || id.trimmed().isEmpty() || tc.isEmpty()) return false;
  Recordset rs;
  const bool ok = DBPrincipal().gCnn.EjecutaConParametros(
      QStringLiteral("SELECT ID FROM C_MV_CPTE WHERE TC = ? AND CUENTA = ? AND IDCOMPROBANTE = ? ORDER BY ID"),
      {Variant(tc), Variant(cuenta.trimmed()), Variant(id.trimmed())}, nullptr, &rs);
  return ok && rs.IsOpen() && !rs.EOF_();
}

// An earlier mark is taken out before a new one is set, so repeated reviews do not pile marks up.
// Notes "YA CARGADO EN VENTAS: 000100000005A | sin firma" become "sin firma" when the voucher is
// not found; when it is, with the same id, they come back unchanged and need no write.
QString FrmPlanillaDatos::ObservacionesConMarca(const QString& notas, const QString& id, bool yaCargado) {
  QStringList partes;
  for (const QString& p : notas.split(QLatin1Char('|'))) {
    const QString t = p.trimmed();
    if (t.isEmpty() || t.toUpper().startsWith(QLatin1String("YA CARGADO EN VENTAS"))) continue;
    partes << t;
  }
  const QString base = partes.join(QStringLiteral(" | "));
  if (!yaCargado) return base;
  QString marca = QStringLiteral("YA CARGADO EN VENTAS");
  if (!id.trimmed().isEmpty()) marca += QStringLiteral(": ") + id.trimmed();
  return base.isEmpty() ? marca : marca + QStringLiteral(" | ") + base;
}

void FrmPlanillaDatos::RevisarPendientesIA() {
  if (!ModoSelectorIAPendientes || !QzDbGridCFiltros1->MsFlexGrid) return;
  const MSHFlexGrid& grilla = *QzDbGridCFiltros1->MsFlexGrid;
  if (grilla.Rows() < 2) {
    MsgBox(QStringLiteral("No hay comprobantes pendientes para revisar."), vbInformation, kTitulo);
    return;
  }
  long revisados = 0, detectados = 0, actualizados = 0;
  for (int f = 1; f < grilla.Rows(); ++f) {
    // One step per row: a row that throws does not stop the review, and a return inside goes on to
    // the next row.
    Paso([&] {
      const long id = IdDeFila(grilla, f);
      // Rows without an id are left out of the counts too.
      if (id <= 0) return;
      const QString cuenta = ValorColumnaFila(f, QStringLiteral("Cuenta_Contable"));
      const QString clave = ArmarIdComprobante(ValorColumnaFila(f, QStringLiteral("PuntoVenta")),
                                               ValorColumnaFila(f, QStringLiteral("Numero")),
                                               ValorColumnaFila(f, QStringLiteral("Letra")));
      const QString tipo = ValorColumnaFila(f, QStringLiteral("TipoComprobante"));
      const QString notas = ValorColumnaFila(f, QStringLiteral("Lector_Observaciones"));
      // In capitals because the UPDATE below compares it with UPPER(ISNULL(ESTADO, '')); a NULL
      // state matches an empty text there.
      const QString estado = ValorColumnaFila(f, QStringLiteral("Estado")).toUpper();
      const bool cargado = ComprobanteYaCargado(cuenta, tipo, clave);
      const QString nuevas = ObservacionesConMarca(notas, clave, cargado);
      // A voucher already loaded moves to PROCESADO; otherwise the state stays and at most the
      // notes change.
      const QString nuevoEstado = cargado ? QStringLiteral("PROCESADO") : estado;
      ++revisados;
      if (cargado) ++detectados;
      // Nothing new to store: the row is not written, so its modification date and user stay. It
      // has already been counted as reviewed.
      if (nuevas.trimmed().compare(notas.trimmed(), Qt::CaseInsensitive) == 0 &&
          nuevoEstado.compare(estado, Qt::CaseInsensitive) == 0)
        return;
      // Written only while the row still holds the state read here: an approval made meanwhile on
      // another workstation is not put back.
      long filas = 0;
      if (DBPrincipal().gCnn.EjecutaConParametros(
              QStringLiteral("UPDATE IA_COMPRAS_CAB SET ESTADO = ?, LECTOR_OBSERVACIONES = ?, "
                             "FECHAHORA_MODIFICACION = GETDATE(), USUARIO_PROCESO = ? "
                             "WHERE ID = ? AND UPPER(ISNULL(ESTADO, '')) = ?"),
              {Variant(nuevoEstado), Variant(nuevas), Variant(UsuarioSesion()), Variant(int32_t(id)), Variant(estado)},
              &filas) &&
          filas > 0)
        ++actualizados;
    });
  }
  // Reloaded only after the loop, which reads its rows from this same grid.
  CargarGridDatos();
  MsgBox(QStringLiteral("Revision finalizada.\nComprobantes revisados: %1\nYa cargados detectados: %2\n"
                        "Registros actualizados: %3")
             .arg(revisados)
             .arg(detectados)
             .arg(actualizados),
         vbInformation, kTitulo);
}

// Identifies the pending record of the current row in three ways, from surest to loosest: the
// row's own id, the latest record with the same file names, the latest with the same supplier,
// account, type, letter and number. The way that succeeds fills IdPendienteIASeleccionado and
// ArchivosPendienteSeleccionados. When none does the answer is 0 and both fields keep their former
// values, so callers must test the answer and not the fields.
int32_t FrmPlanillaDatos::SeleccionarPendienteIA() {
  const MSHFlexGrid* grilla = QzDbGridCFiltros1->MsFlexGrid;
  if (!grilla || grilla->Row() <= 0) return 0;
  const QString estado = ValorColumna(QStringLiteral("Estado")).toUpper();
  if (estado == QLatin1String("PROCESADO") || estado == QLatin1String("APROBADO")) return 0;
  const int32_t id = IdDeFila(*grilla, grilla->Row());
  const QString archivos = ValorColumna(QStringLiteral("Archivo_NombreRenombrado"));
  if (id > 0) {
    IdPendienteIASeleccionado = id;
    ArchivosPendienteSeleccionados = archivos;
    return id;
  }
  const QString pendiente = QStringLiteral("UPPER(ISNULL(ESTADO, '')) NOT IN ('APROBADO', 'ELIMINADO')");
  Recordset rs;
  DB_Dll& db = DBPrincipal();
  // Searched only with a name: an empty one would match whichever records have no file, since
  // their NULL is read as an empty text.
  if (!archivos.isEmpty() &&
      db.gCnn.EjecutaConParametros(
          QStringLiteral("SELECT TOP 1 ID, ARCHIVO_NOMBRERENOMBRADO FROM IA_COMPRAS_CAB WHERE ") + pendiente +
              QStringLiteral(" AND ISNULL(ARCHIVO_NOMBRERENOMBRADO, '') = ? "
                             "ORDER BY FECHAHORA_PROCESO DESC"),
          {Variant(archivos)}, nullptr, &rs) &&
      rs.IsOpen() && !rs.EOF_()) {
    IdPendienteIASeleccionado = int32_t(Numero(SinNulo(rs, QStringLiteral("ID"))));
    ArchivosPendienteSeleccionados = archivos;
    return IdPendienteIASeleccionado;
  }
  Recordset rs2;
  // The ISNULLs let an empty cell match a NULL column, and the trims on PUNTOVENTA and NUMERO
  // match those ValorColumna makes on the cell. When several records agree, the one with the
  // latest FECHAHORA_PROCESO is taken.
  if (db.gCnn.EjecutaConParametros(
          QStringLiteral("SELECT TOP 1 ID, ARCHIVO_NOMBRERENOMBRADO FROM IA_COMPRAS_CAB WHERE ") + pendiente +
              QStringLiteral(" AND ISNULL(PROVEEDOR_NOMBRE, '') = ? AND ISNULL(CUENTA_CONTABLE, '') = ? AND "
                             "ISNULL(TIPOCOMPROBANTE, '') = ? AND ISNULL(LETRA, '') = ? AND "
                             "LTRIM(RTRIM(ISNULL(PUNTOVENTA, ''))) = ? AND LTRIM(RTRIM(ISNULL(NUMERO, ''))) = ? "
                             "ORDER BY FECHAHORA_PROCESO DESC"),
          {Variant(ValorColumna(QStringLiteral("Proveedor_Nombre"))),
           Variant(ValorColumna(QStringLiteral("Cuenta_Contable"))),
           Variant(ValorColumna(QStringLiteral("TipoComprobante"))), Variant(ValorColumna(QStringLiteral("Letra"))),
           Variant(ValorColumna(QStringLiteral("PuntoVenta"))), Variant(ValorColumna(QStringLiteral("Numero")))},
          nullptr, &rs2) &&
      rs2.IsOpen() && !rs2.EOF_()) {
    IdPendienteIASeleccionado = int32_t(Numero(SinNulo(rs2, QStringLiteral("ID"))));
    ArchivosPendienteSeleccionados = SinNulo(rs2, QStringLiteral("ARCHIVO_NOMBRERENOMBRADO")).trimmed();
    return IdPendienteIASeleccionado;
  }
  return id;
}

void FrmPlanillaDatos::MarcarPendienteEliminado() {
  if (!ModoSelectorIAPendientes || !QzDbGridCFiltros1->MsFlexGrid || QzDbGridCFiltros1->MsFlexGrid->Row() <= 0) return;
  const QString estado = ValorColumna(QStringLiteral("Estado")).toUpper();
  // Tested before SeleccionarPendienteIA, which answers 0 for these states too: the user would
  // then read that the record could not be identified instead of the real reason.
  if (estado == QLatin1String("PROCESADO") || estado == QLatin1String("APROBADO")) {
    MsgBox(QStringLiteral("El registro seleccionado ya fue procesado y no puede marcarse como eliminado desde esta "
                          "pantalla."),
           vbExclamation, kTitulo);
    return;
  }
  const int32_t id = SeleccionarPendienteIA();
  if (id <= 0) {
    MsgBox(QStringLiteral("No se pudo identificar el pendiente IA seleccionado."), vbExclamation, kTitulo);
    return;
  }
  // The second button, No, is the default, so a stray Enter deletes nothing.
  if (MsgBox(QStringLiteral("Confirma marcar como eliminado el pendiente IA seleccionado?\nNo se mostrara mas en esta "
                            "lista."),
             vbYesNo | vbQuestion | vbDefaultButton2, kTitulo) != vbYes)
    return;
  long filas = 0;
  Conexion& cn = DBPrincipal().gCnn;
  // The state is tested again in the WHERE because another workstation may have changed the record
  // since the grid was loaded or while the question was open. No row is hit then, filas stays 0
  // and the last message says so.
  const bool ok = cn.EjecutaConParametros(
      QStringLiteral("UPDATE IA_COMPRAS_CAB SET ESTADO = 'ELIMINADO', FECHAHORA_MODIFICACION = GETDATE(), "
                     "USUARIO_PROCESO = ? WHERE ID = ? AND UPPER(ISNULL(ESTADO, '')) NOT IN "
                     "('APROBADO', 'PROCESADO', 'ELIMINADO')"),
      {Variant(UsuarioSesion()), Variant(id)}, &filas);
  if (!ok) {
    // The description is read before ClearErrors empties the list.
    MsgBox(cn.Errors().value(0).Description, vbExclamation, kTitulo);
    cn.ClearErrors();
    return;
  }
  // SeleccionarPendienteIA had filled these fields with the record just dealt with; it must not
  // remain as the chosen one.
  IdPendienteIASeleccionado = 0;
  ArchivosPendienteSeleccionados.clear();
  // The list is read again even when no row was hit, so the message appears over the state the
  // other workstation left.
  CargarGridDatos();
  if (filas == 0)
    MsgBox(QStringLiteral("El pendiente IA fue cambiado desde otro puesto y no se marcó como eliminado."),
           vbExclamation, kTitulo);
  else
    MsgBox(QStringLiteral("Pendiente IA marcado como eliminado."), vbInformation, kTitulo);
}

// ---------------------------------------------------------------------------------------------
// Document files of a pending voucher

QString FrmPlanillaDatos::CarpetaDocumentos() {
  // Read once and then kept by this form: a later change of the setting is not seen. While it is
  // empty it is asked for each time.
  if (carpetaDocumentos_.isEmpty()) carpetaDocumentos_ = Cfg(QStringLiteral("RutaDocumentosCompras")).trimmed();
  return carpetaDocumentos_;
}

// Gives the path a stored name stands for: an absolute one as it is, another inside the documents
// folder. Folder "D:\docs" and name "f1.pdf" give "D:\docs/f1.pdf"; ConBarras evens out the
// separators later. Whether the file exists or lies in the folder is not looked at here.
QString FrmPlanillaDatos::ResolverRutaArchivo(const QString& nombre) {
  QString n = nombre.trimmed();
  n.remove(QLatin1Char('"'));
  if (n.isEmpty()) return n;
  if (EsAbsoluta(n)) return n;
  const QString carpeta = CarpetaDocumentos();
  if (carpeta.isEmpty()) return n;
  QString c = carpeta;
  if (!c.endsWith(QLatin1Char('\\')) && !c.endsWith(QLatin1Char('/'))) c += QLatin1Char('/');
  return c + n;
}

// Compares the written paths only; links are not followed and the file need not exist.
// RealEnCarpetaDocumentos makes the test on the resolved path.
bool FrmPlanillaDatos::EnCarpetaDocumentos(const QString& ruta) {
  const QString r = ConBarras(ruta.trimmed());
  if (r.isEmpty()) return false;
  // A ".." step is refused wherever it stands, even in "a/../b.pdf", which would stay inside.
  for (const QString& parte : r.split(QLatin1Char('/')))
    if (parte.trimmed() == QLatin1String("..")) return false;
  const bool absoluta = EsAbsoluta(ruta.trimmed()) || QDir::isAbsolutePath(r);
  const QString carpeta = ConBarras(CarpetaDocumentos());
  // With no folder set, relative names alone pass; they are read from the current folder, which
  // RealEnCarpetaDocumentos then takes as its base too.
  if (carpeta.isEmpty()) return !absoluta;
  // Names from Windows workstations are compared without regard to case, as their folders are.
  const Qt::CaseSensitivity caso = carpeta.contains(QStringLiteral(":/")) || carpeta.startsWith(QStringLiteral("//"))
                                       ? Qt::CaseInsensitive
                                       : Qt::CaseSensitive;
  const QString base = QDir::cleanPath(QDir().absoluteFilePath(carpeta));
  const QString completa = QDir::cleanPath(QDir().absoluteFilePath(r));
  // The slash added to the base keeps "/docs2/a.pdf" from counting as inside "/docs", and the size
  // test asks for something after it.
  return completa.startsWith(base + QLatin1Char('/'), caso) && completa.size() > base.size() + 1;
}

// Both paths are compared with their links resolved. canonicalFilePath gives an empty text for
// what does not exist, so a missing file answers false just like one outside; callers that must
// tell them apart test existence first.
bool FrmPlanillaDatos::RealEnCarpetaDocumentos(const QString& ruta) {
  const QString carpeta = ConBarras(CarpetaDocumentos());
  const QString base = QFileInfo(carpeta.isEmpty() ? QDir::currentPath() : carpeta).canonicalFilePath();
  const QString real = QFileInfo(ConBarras(ruta.trimmed())).canonicalFilePath();
  return !base.isEmpty() && !real.isEmpty() && real.startsWith(base + QLatin1Char('/'));
}

namespace {
// The copies the data sheet made for the desktop's viewer: their sources were checked before they were copied.
QString CarpetaCopias() {
  // An empty text means that there is no session folder; callers must test for it before using it
  // as a path or as a prefix.
  const QString sesion = CarpetaTemporalDeSesion();
  return sesion.isEmpty() ? QString() : sesion + QStringLiteral("/VQK_PENDIENTES_IA");
}
}  // namespace

QStringList FrmPlanillaDatos::ListaArchivosPendiente(const QString& nombres) {
  QString t = nombres.trimmed();
  // Quotes and brackets go first, so a list written as ["a.pdf","b.pdf"] is read as a.pdf,b.pdf.
  t.remove(QLatin1Char('"')).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
  QStringList r;
  if (t.isEmpty()) return r;
  QString separador;
  // The first of these found splits the whole text and the others then belong to the names:
  // "a,1.pdf|b.pdf" gives "a,1.pdf" and "b.pdf".
  for (const char* s : {"\r\n", "\n", "|", ";", ","})
    if (t.contains(QLatin1String(s))) {
      separador = QLatin1String(s);
      break;
    }
  const QStringList partes = separador.isEmpty() ? QStringList{t} : t.split(separador);
  for (const QString& p : partes) {
    const QString x = ResolverRutaArchivo(p);
    if (!x.trimmed().isEmpty()) r << x;
  }
  return r;
}

QString FrmPlanillaDatos::ElegirArchivoPendiente(const QStringList& rutas) {
  if (rutas.isEmpty()) return QString();
  if (rutas.size() == 1) return rutas.first();
  QString texto =
      QStringLiteral("El pendiente tiene varios archivos asociados.\n\nIngrese el numero del archivo a abrir:\n\n");
  // The box lists nine files at most, but a higher number up to the size of the list is accepted
  // below.
  for (int i = 0; i < rutas.size() && i < 9; ++i) texto += QStringLiteral("%1. %2\n").arg(i + 1).arg(rutas[i]);
  if (rutas.size() >= 10) texto += QStringLiteral("...\n");
  const QString r = InputBox(texto, QStringLiteral("Abrir archivo")).trimmed();
  if (r.isEmpty()) return QString();
  // The answer's leading number, halves to even, as the classic numeric reading does.
  int fin = 0;
  // Reading stops at the first character that cannot belong to a number: "2 - factura" opens file
  // 2. With the usual rounding "2.5" gives 2 and "3.5" gives 4, while "abc" reads as 0 and is
  // refused.
  while (fin < r.size() && (r[fin].isDigit() || r[fin] == QLatin1Char('.') || (fin == 0 && r[fin] == QLatin1Char('-'))))
    ++fin;
  const double v = Numero(r.left(fin));
  const long n = long(std::nearbyint(v));
  if (n < 1 || n > rutas.size()) {
    MsgBox(QStringLiteral("Numero de archivo invalido."), vbExclamation, kTitulo);
    return QString();
  }
  return rutas[int(n - 1)];
}

// Puts a copy number that follows the extension back in front of it: in "factura.pdf (1)" the
// extension is found at 7, the tail is " (1)" and the result "factura (1).pdf". The extension
// comes out in small letters. An empty text means that there was nothing to repair.
QString FrmPlanillaDatos::CorregirSufijoCopia(const QString& nombre) {
  for (const char* e : {".jpeg", ".jpg", ".pdf", ".png", ".bmp", ".gif", ".tiff", ".tif", ".txt", ".json"}) {
    const QString ext = QLatin1String(e);
    const int p = nombre.lastIndexOf(ext + QStringLiteral(" ("), -1, Qt::CaseInsensitive);
    if (p < 0) continue;
    const QString cola = nombre.mid(p + ext.size());
    if (cola.startsWith(QStringLiteral(" (")) && cola.trimmed().endsWith(QLatin1Char(')')))
      return nombre.left(p) + cola + ext;
  }
  return QString();
}

// Returns the path to open, or an empty text. It tries the file as named, then one with the
// repaired name in the same folder, and last a copy made under the repaired name, so that the file
// ends in an extension EsDocumento accepts.
QString FrmPlanillaDatos::LocalizarArchivoPendiente(const QString& ruta, int32_t id) {
  const QString r = ConBarras(ruta.trimmed());
  if (r.isEmpty() || !EnCarpetaDocumentos(r)) return QString();
  const QFileInfo fi(r);
  if (fi.isFile() && EsDocumento(r)) return r;
  const int barra = r.lastIndexOf(QLatin1Char('/'));
  const QString carpeta = barra >= 0 ? r.left(barra) : QString();
  const QString nombre = barra >= 0 ? r.mid(barra + 1) : r;
  const QString reparado = CorregirSufijoCopia(nombre);
  // Either the file is missing or its ending is not that of a document, and the name offers no
  // repair.
  if (reparado.isEmpty()) return QString();
  if (!carpeta.isEmpty() && QFileInfo(carpeta + QLatin1Char('/') + reparado).isFile())
    return carpeta + QLatin1Char('/') + reparado;
  // The source must resolve inside the documents folder before it is copied, because
  // AbrirArchivoPendienteIA does not repeat that test on copies.
  if (!fi.isFile() || !RealEnCarpetaDocumentos(r)) return QString();
  const QString base = CarpetaCopias();
  if (base.isEmpty()) return QString();
  // Each pending row has its own copies folder, and only a copy made now is returned: an older copy of
  // another voucher's document under the same name is never opened.
  const QString copias = QDir(base).filePath(QString::number(id));
  if (!AseguraCarpetaPropia(copias)) return QString();
  const QString destino = QDir(copias).filePath(reparado);
  if (QFileInfo(destino).absolutePath() != QDir(copias).absolutePath()) return QString();  // one name, no path
  // QFile::copy does not overwrite, so the older copy is removed first. If it cannot be removed
  // the copy fails as well and nothing is returned, rather than the old file.
  QFile::remove(destino);
  return QFile::copy(r, destino) ? destino : QString();
}

void FrmPlanillaDatos::AbrirArchivoPendienteIA() {
  if (!ModoSelectorIAPendientes) return;
  const QString nombres = ValorColumna(QStringLiteral("Archivo_NombreRenombrado"));
  if (nombres.isEmpty()) {
    MsgBox(QStringLiteral("El registro seleccionado no tiene archivos asociados."), vbExclamation, kTitulo);
    return;
  }
  const QString elegida = ElegirArchivoPendiente(ListaArchivosPendiente(nombres)).trimmed();
  if (elegida.isEmpty()) return;
  const MSHFlexGrid* grilla = QzDbGridCFiltros1->MsFlexGrid;
  const int32_t id = grilla ? IdDeFila(*grilla, grilla->Row()) : 0;
  QString abrir = LocalizarArchivoPendiente(elegida, id);
  // When nothing was located the chosen path goes on, so that the tests below can tell the user
  // why: outside the folder, a link, or not found.
  if (abrir.isEmpty()) abrir = ConBarras(elegida);

  // The names come from the document reader's table: only a file of the purchase documents folder is opened.
  if (!EnCarpetaDocumentos(elegida)) {
    MsgBox(QStringLiteral("El archivo no está en la carpeta de documentos de compras; no se abre:\n") + elegida,
           vbExclamation, kTitulo);
    return;
  }
  // The name lies inside the folder; the file itself must too: a link there is not followed to elsewhere (a copy
  // of ours was checked at its source).
  const QString copias = CarpetaCopias();
  const bool copiaPropia = !copias.isEmpty() && abrir.startsWith(copias + QLatin1Char('/'));
  // Existence is tested first: a missing file has no resolved path and would otherwise be reported
  // as a link instead of as not found.
  if (QFileInfo::exists(abrir) && !copiaPropia && !RealEnCarpetaDocumentos(abrir)) {
    MsgBox(QStringLiteral("El archivo es un enlace a un lugar fuera de la carpeta de documentos de compras; no se "
                          "abre:\n") +
               elegida,
           vbExclamation, kTitulo);
    return;
  }
  // Names come from an outside table: only documents, never a program, are handed to the desktop.
  if (QFileInfo(abrir).isFile() && EsDocumento(abrir) &&
      KolmVek2::Sesion::Instancia().Ejecuta(QStringLiteral("open"), abrir))
    return;
  // Also reached when the file exists but is not a document, or when the desktop did not open it.
  MsgBox(QStringLiteral("No se encontro el archivo a abrir:\n") + elegida, vbExclamation, kTitulo);
}

// ---------------------------------------------------------------------------------------------

void MuestraPlanillaDatos() {
  FrmPlanillaDatos& f = Instancia<FrmPlanillaDatos>();
  // A sheet already loaded is brought to the front with its rows as they are; it is not queried
  // again.
  if (f.Cargado()) {
    f.Show();
    f.ZOrder(0);
    return;
  }
  f.Show();
}

void RegistraPlanillaDatos() {
  // Gives the voucher screen's services a function that opens this sheet, so the screen can do it
  // without knowing the form's type. It must run before the screen asks for the sheet; the screen
  // passed in is not used.
  ServiciosPantallaPercibos().MostrarPlanillaDatos = [](FrmMvPercibos&) { MuestraPlanillaDatos(); };
}
