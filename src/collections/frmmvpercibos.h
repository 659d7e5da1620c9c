// FrmMvPercibos: the collections screen, the program's start-up form. Its load opens the session, dresses
// the screen, connects a point of sale to its central server, reads the command-line tags and leaves an
// empty receipt; its unload ends the program. The toolbar's commands whose modules this version does not
// carry tell the operator so.
#pragma once

#include "controls/codesearch/busquedacodigo.h"
#include "controls/toolbar/utilvek.h"
#include "collections/estadorecibo.h"
#include "platform/forms/forms.h"
#include "platform/variant/variant.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class DB_Dll;
class ListaDeSentencias;

// The services of the form foundation the screen calls, replaceable by the program and by tests.
// Each member holds the real service from construction; a test replaces a member and puts a freshly built
// ServiciosPercibos back.
struct ServiciosPercibos {
  ServiciosPercibos();
  std::function<void(Form&)> RecuperaUltimosValores;        // the user's saved control values
  std::function<void(Form&)> GrabaUltimosValores;           // saves them at unload
  std::function<void(Form&, bool, int16_t)> AplicarEstilo;  // the configured theme
  std::function<void(Form&)> AsignarIcono;                  // the window icon
  std::function<QString()> LineaDeComandos;                 // the command line (default: the session's)
  std::function<void()> TerminaPrograma;                    // program end (default: End())
  // The customer field's validation where a customer comes in from outside the box's Enter ("@CLIENTE",
  // the proforma switch, the data sheet): loads the customer, proposes the number, fills the pending lists.
  // FrmMvPercibos::ValidaCampoCliente calls it. Default: CampoValida on the customer box.
  std::function<void(class FrmMvPercibos&)> ValidacionCliente;
  // When set (tests of other modules), replaces the check of the header fields other than the customer and of
  // the document cells; it sets Estado.Abortar to keep the focus there. Empty: the screen's own checks.
  std::function<void(class FrmMvPercibos&, TextBox&)> ValidacionCampo;
  // Shows the data sheet of unpaid vouchers (the toolbar's "Planilla"); the data sheet registers it.
  std::function<void(class FrmMvPercibos&)> MostrarPlanillaDatos;
  // The card data dialog of a card row (account, description, holder number, coupon, instalments,
  // authorisation, notes); false when it failed and its error box was answered Abort.
  std::function<bool(QString&, QString&, QString&, QString&, QString&, QString&, QString&)> PideDatosTarjeta;
};
ServiciosPercibos& ServiciosPantallaPercibos();

// The notice of a command whose module this version does not carry.
inline const QString TextoFuncionNoDisponible =
    QStringLiteral("Esta función no está disponible en esta versión del programa.");
inline const QString TituloAvisoOperador = QStringLiteral("Aviso al Operador");
// The concept is one line of the journal and of the printed receipt: a line break in it is refused, never dropped.
inline const QString TextoConceptoConSaltos =
    QStringLiteral("El concepto no admite saltos de línea: escríbalo en una sola línea y vuelva a intentarlo.");

class FrmMvPercibos : public Form {
public:
  FrmMvPercibos();
  ~FrmMvPercibos() override;

  EstadoRecibo Estado;

  // ---- controls
  Ctl<UtilVek> UtilVek1{this, "UtilVek1"};
  Ctl<CheckBox> chkProforma{this, "chkProforma"};
  Ctl<CheckBox> chkFijarFecha{this, "chkFijarFecha"};
  Ctl<CommandButton> CmdReimprimir{this, "CmdReimprimir"};
  Ctl<CommandButton> CmdCtaCte{this, "CmdCtaCte"};
  Ctl<CommandButton> CmdBilletes{this, "CmdBilletes"};
  Ctl<CommandButton> cmdChange{this, "cmdChange"};
  Ctl<Label> LBLUNEG{this, "LBLUNEG"};
  Ctl<BusquedaCodigo> BusquedaCodigo1{this, "BusquedaCodigo1"};
  Ctl<BusquedaCodigo> BusquedaCodigo2{this, "BusquedaCodigo2"};
  Arr<Frame> FrmEnc{this, "FrmEnc"};
  Arr<TextBox> txtfields{this, "txtfields"};
  Arr<Label> lblTitulo{this, "lblTitulo"};
  Ctl<Label> LblDatos1{this, "LblDatos1"};
  Ctl<Label> LblDatos2{this, "LblDatos2"};
  Ctl<Frame> FrmPedido{this, "FrmPedido"};
  Ctl<Frame> FrmChange{this, "FrmChange"};
  Ctl<ComboBox> cboUnegocio{this, "cboUnegocio"};
  Ctl<ComboBox> cboCaja{this, "cboCaja"};
  Ctl<CommandButton> cmdSiguiente{this, "cmdSiguiente"};
  Ctl<SSTab> SSTab1{this, "SSTab1"};
  Ctl<Label> Label4{this, "Label4"};
  Ctl<CheckBox> ChkMarcar{this, "ChkMarcar"};
  Ctl<ListView> LvwPendientes{this, "LvwPendientes"};
  Ctl<Frame> Frame1{this, "Frame1"};
  Ctl<Label> LblPendientes{this, "LblPendientes"};
  Ctl<Label> lblCreditosPendientes{this, "lblCreditosPendientes"};
  Ctl<Label> LblSaldo{this, "LblSaldo"};
  Ctl<Label> Label1{this, "Label1"};
  Ctl<MSFlexGrid> MSFlexGrid1{this, "MSFlexGrid1"};
  Ctl<TextBox> TxtEdit{this, "TxtEdit"};
  Ctl<Label> LblMsj{this, "LblMsj"};
  Ctl<Frame> FrmMediosDePago{this, "FrmMediosDePago"};
  Ctl<Label> Label2{this, "Label2"};
  Ctl<MSFlexGrid> MSFlexGrid2{this, "MSFlexGrid2"};
  Ctl<TextBox> txtEdit2{this, "txtEdit2"};
  Ctl<Label> Label3{this, "Label3"};
  Ctl<ListView> LvwCreditos{this, "LvwCreditos"};
  Ctl<Frame> FrmTotales{this, "FrmTotales"};
  Ctl<TextBox> TxtTot_Debitos{this, "TxtTot_Débitos"};
  Ctl<TextBox> TxtTot_Cobrado{this, "TxtTot_Cobrado"};
  Ctl<TextBox> TxtTot_Creditos{this, "TxtTot_Creditos"};
  Ctl<TextBox> TxtTot_Descuentos{this, "TxtTot_Descuentos"};
  Ctl<TextBox> txtPorcentaje{this, "txtPorcentaje"};
  Ctl<TextBox> TxtAnticipo{this, "TxtAnticipo"};
  Arr<Label> LblTot{this, "LblTot"};
  Ctl<StatusBar> StatB{this, "StatB"};
  Ctl<StatusBar> sbStatusBar{this, "sbStatusBar"};

  // ---- public operations
  void Inicializa();
  void DetalleOn(bool Off);
  void DatosUsuario();
  void AbrirComprobanteDesdePlanilla(const QString& TC, const QString& Cuenta, const QString& SucNroLetra);
  void AsignarDatos();
  void AbrirRecordset(const QString& lTablaActiva);
  void cargarbotones();
  void InicializaGrids();
  // The receipt's header and the documents tab's check box laid out again for the theme's font: captions whole, the
  // boxes wide enough for the point of sale, the number and the dates, the address lines up to the right-hand
  // column. At the designed font nothing moves but the address lines' width.
  void AjustaDisenoALaLetra();
  // The narrowest window (twips) that shows the screen whole at its fonts: the toolbar's buttons, the rows above the
  // tabs, the tabs with the payment tab's title beside them, each half of the documents tab with its caption, the
  // totals beside the credits.
  double AnchoMinimo();
  void ColocaTituloMedios();
  // Twips a text takes in the control's own font, with a pixel each side.
  static double AnchoEnSuLetra(const Control& c, const QString& texto);
  void BlanqueaFila(MSFlexGrid& Grilla, long Fila, long Desde);
  // Runs the customer field's validation: after "@CLIENTE", after Yes in the proforma switch and when the
  // data sheet opens a voucher. Nothing runs while no validation is registered.
  void ValidaCampoCliente();
  // Focus to the customer box; when the window is not shown yet, as soon as it is.
  void EnfocaCliente();
  // Validates the field or cell of an edit box (header field, TxtEdit, txtEdit2) by its data field: a
  // refusal shows its message and leaves Estado.Abortar set. True only after an accepted document letter,
  // collected amount, payment amount or due date.
  bool CampoValida(TextBox& Campo);

  // ---- header fields and code search (frmmvpercibos_encabezado.cpp)
  void txtfields_GotFocus(int Index);
  void txtfields_LostFocus(int Index);
  void txtfields_KeyDown(int Index, int& KeyCode, int Shift);
  void txtfields_KeyPress(int Index, int& KeyAscii);
  void txtfields_KeyUp(int Index, int& KeyCode, int Shift);
  void txtfields_MouseDown(int Index, int Button, int Shift, float X, float Y);
  void txtfields_Validate(int Index, int& Cancel);
  void BusquedaCodigo1_CodigoSeleccionado();
  void BusquedaCodigo2_CodigoSeleccionado();
  // The lookup command: a list for the Tag of the active edit box, the choice written back, then Enter.
  void CmdConsultar();
  // Opens the central bank's credit-situation page (setting PaginaBCRA) in the desktop's browser.
  void MostrarRiesgoCrediticio();

  // ---- pending lists and applying (frmmvpercibos_listas.cpp)
  // SoloLista: the list alone is read again; the grids stay as they are (RecargaPendientes).
  void CargaLvwPendientes(bool SoloLista = false);
  void CargaLvwCreditos(bool SoloLista = false);
  // Both lists read again after the database changed under the receipt; the grids keep what the cashier entered
  // within what is pending now.
  void RecargaPendientes();
  int32_t CuentaComprobantesTildados();
  int32_t CuentaMediosDePago();
  void LvwPendientes_ItemCheck(ListItem* Item);
  void LvwPendientes_Click();
  void LvwPendientes_ColumnClick(ColumnHeader* Columna);
  void LvwCreditos_ItemCheck(ListItem* Item);
  void LvwCreditos_Click();
  void LvwCreditos_ColumnClick(ColumnHeader* Columna);
  void LvwPendientes_MouseDown(int Button, int Shift, float X, float Y);
  void CpteVaciaLinea(long Enfila);
  void CpteMPVaciaLinea(long Enfila);
  bool CpteMPDuplicado(const QString& Tco, const QString& Suc, const QString& Nro, const QString& Letra,
                       int16_t& Enfila);
  bool CpteMPDuplicadoCH(const QString& Tco, const QString& Suc, const QString& Nro, const QString& Letra,
                         int16_t& Enfila);
  void AgregaGridMP(const QString& Tco, const QString& Suc, const QString& Nro, const QString& Letra, bool Rapido,
                    Recordset* LrTmp);
  void AgregaGridCpte(const QString& Tco, const QString& Suc, const QString& Nro, const QString& Letra, bool Rapido,
                      Recordset* LrTmp);
  bool CpteDuplicado(const QString& Tco, const QString& Suc, const QString& Nro, const QString& Letra, int16_t& Enfila);

  // ---- totals and discounts (frmmvpercibos_totales.cpp)
  void ObtieneTotales();
  void PintarImportes();
  void Tot_Retenciones();
  void verificaCpteConDescuento();
  bool verificarDescuentoEnFacturasSeleccionadas(Currency PorDto, QString& mensaje);
  Currency obtenerImporteACobrar(const QString& TC, const QString& Sucursal, const QString& Numero,
                                 const QString& Letra);
  bool ValidaLimiteDescuentoCBVendedor(Currency porcDescuento, QString& mensaje);
  double getCreditoCB();
  void CalculaPorcentaje();
  void txtPorcentaje_GotFocus();
  void txtPorcentaje_KeyPress(int& KeyAscii);
  void txtPorcentaje_LostFocus();
  void TxtTot_Descuentos_GotFocus();
  void TxtTot_Descuentos_KeyPress(int& KeyAscii);
  void TxtTot_Descuentos_LostFocus();
  void TxtTot_Creditos_Change();

  // ---- grid editors and navigation (frmmvpercibos_grillas.cpp)
  void MsflexGridEdt(MSFlexGrid& Grilla, TextBox& Edt, int16_t KeyAscii);
  void TextPropiedades(TextBox& texto, long Columna);
  void MsflexKey(MSFlexGrid& Grilla, int KeyCode);
  void EditKeyCode(MSFlexGrid& Grilla, TextBox& Edt, int KeyCode, int Shift);
  void TxtEdit_KeyDown(int& KeyCode, int Shift);
  void txtEdit2_KeyDown(int& KeyCode, int Shift);

  // ---- field checks and pre-save checks (frmmvpercibos_validacion*.cpp)
  // Runs every header box and every filled grid cell through CampoValida with Grabando on; false at the first
  // refusal.
  bool DatosValidos();
  // The receipt's voucher type: "CBFP" for a proforma receipt, else "CB".
  QString FNTC();
  // Proposes point of sale, number and letter of the customer's receipt into their header boxes.
  void AsignarNumeroComprobante();
  // Shows the active notices of an account in one box.
  void MuestraAlertasCliente(const QString& Cuenta);
  // The branches of CampoValida, by data field. Each one refuses through Rechaza; the document cells answer
  // CampoValida's result (true after an accepted letter or amount).
  void ValidaFechaContable(TextBox& Campo, const QString& Texto);
  void ValidaFechaRecibo(TextBox& Campo, const QString& Texto);
  void ValidaCuentaCliente(TextBox& Campo, QString Texto);
  void ValidaSucursal(TextBox& Campo, const QString& Texto);
  void ValidaNumero(TextBox& Campo, const QString& Texto);
  void ValidaLetra();
  bool ValidaCeldaDocumento(TextBox& Campo, const QString& Nombre, const QString& Texto);
  // During a save: the documents grid's row still has in the database what the screen collects of it; refused
  // (and the lists marked to be read again) when it has less.
  bool SaldoVigente(int Fila, const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra);
  void ValidaNotaDePedido(TextBox& Campo, const QString& Nombre, const QString& Texto);
  // A refusal: Abortar on, the operator message for CampoValida's exit.
  void Rechaza(const QString& Mensaje);

  // ---- payment-means cells and their dialogs (frmmvpercibos_medios*.cpp, dialogs/)
  // The branch of CampoValida for a payment-means cell (MP_CUENTA, MP_IMPORTE, MP_CLEARING, MP_SERIE,
  // MP_COMPROBANTE, MP_BANCO, MP_VENCIMIENTO; Nombre in upper case): a refusal sets Estado.Abortar and
  // Estado.Mensaje; the answer is CampoValida's result (true after an accepted amount or due date).
  bool CampoValidaMedioDePago(TextBox& Campo, const QString& Nombre);
  // The account cell: decides the row's kind and description, reads a cheque's code line, asks the rate of
  // a foreign-currency account.
  void ValidaCuentaMedioDePago(TextBox& Campo);
  // The amount cell: the amount, then per kind the card data, the withholding certificate, the cheque and
  // bank-voucher duplicates and the issuer's tax number; true when accepted.
  bool ValidaImporteMedioDePago(TextBox& Campo);
  // A negative amount on the row: only a payment line the receipt's other payment means cover (refused with
  // the reason otherwise).
  bool NegativoAdmitido(int Fila, Currency Importe);
  // The bank, series, number, due-date and clearing cells; true after an accepted due date.
  bool ValidaCeldaChequeBanco(TextBox& Campo, const QString& Nombre);
  // Refuses the cell being checked with the operator message.
  void RechazaMedioDePago(const QString& Mensaje);
  // Another cheque row of the receipt with the same bank, series and number.
  bool ChequeRepetido(int Fila);

  // ---- posting (posting/)
  // Writes the new receipt on screen to the database; the outcome is Estado.Abortar and
  // Estado.NumeracionDuplicada.
  void ActualizarDatos();
  // The voucher type whose numbering (and stored type) TC follows: the setting "NUM_" + TC, else TC.
  QString NumerarEnBaseA(const QString& TC);
  // The accounting voucher type of TC (settings EQU_FC ... EQU_CBCT; CBFP and NCFP give themselves); empty
  // when there is none.
  QString ObtieneEQCpteCont(const QString& TC);
  // The three withholding accounts of the first TA_CUENTASIVA row, trimmed; empty without a row.
  void ObtieneCuentasRetPercep(QString& CtaRetIVA, QString& CtaRetIBtos, QString& CtaRetGan);
  // One box per missing account setting (cash, third-party cheques, banks, customer advances).
  bool ValidaDatosConfiguracion();
  // The split of the receipt's discount by the VAT rates of the ticked invoices (four decimals); Desglosado
  // False (and nothing else changed) unless the discount carries VAT, Linea is 1, there is a discount, an
  // invoice is ticked and TC is "CB".
  void ObtieneAlicuotasIVAFacturas(const QString& TC, int16_t Linea, Currency& NetoGravado, Currency& Alicuota1,
                                   Currency& ImporteIVA1, Currency& Alicuota2, Currency& ImporteIVA2,
                                   Currency& Alicuota3, Currency& ImporteIVA3, Currency& Alicuota4,
                                   Currency& ImporteIVA4, Currency& AlicuotaRec, Currency& ImporteIVARec,
                                   bool& Desglosado);
  // On a point of sale: appends to Lista the statement that lowers the customer's running balance by the
  // amount collected (creating the balance row when missing).
  void ActualizaAcumulador(ListaDeSentencias& Lista, const QString& TC);

  // ---- handlers (public so that tests and the other screens' modules reach them as the toolkit does)
  void UtilVek1_click(const QString& tag);
  void UtilVek1_GotFocus();
  void chkProforma_Click();
  void cmdChange_Click();
  void cboUnegocio_Click();
  void CmdSiguiente_Click();
  void CmdBilletes_Click();
  // Puts the counted cash into the cash account's row of the payment-means grid (found, or the first empty
  // row, or a new one).
  void PoneImporteEfectivo(Currency Importe);
  void CmdCtaCte_Click();
  void CmdReimprimir_Click();
  void SSTab1_Click(int PreviousTab);

  // The index in txtfields of the first member whose DataField is `campo` (case ignored); 0 when none.
  int IndiceCampo(const QString& campo);
  TextBox& Campo(const QString& campo) { return txtfields(IndiceCampo(campo)); }
  // The working text the load handler read the command line from (the whole line, blanks between arguments).
  QString LineaDeComandos() const;

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;

protected:
  void EnlazaEventos() override;
  void EnlazaEventosEncabezado();
  void EnlazaEventosListas();
  void EnlazaEventosTotales();
  void EnlazaEventosGrillas();

private:
  void ConectaServidorCentral();
  void MuestraCambioUnidadNegocio(bool AlIniciar);
  void CargarUnidadesNegocio(bool Todas);
  void CargarCajas(bool Todas);
  void GrabaOpcionesImpresion();
  void ComandoGrabar();
  void ComandoCancelar();
  void FuncionNoDisponible();
  void Descarga();
  QString SeccionImpresion() const;
  // Row kinds of the payment-means grid (by column 0 of the row).
  bool FilaEfectivoOTarjeta(int Fila);
  bool FilaDBoDC(int Fila);
  bool FilaCredito(int Fila);
  // A row that holds a credit ticked in the credits list: it leaves the receipt only by unticking (or Delete).
  bool FilaCreditoTildado(int Fila);
  // Commits an open editor into its grid's current cell; true when it was open.
  bool CierraEditor(MSFlexGrid& Grilla, TextBox& Edt);
  void SiguienteFila(MSFlexGrid& Grilla);
  void CompruebaScroll(MSFlexGrid& Grilla);
  // Makes column 0 of the payment-means grid's first free row current (a new last row when none is free), in
  // view: where the next payment goes.
  void VaAFilaLibreMedios();
  // The current cell of the tab's grid as the cashier arrives on the tab, with the focus.
  void LlegaALaFicha(int Ficha);
  Currency BaseDescuento();
  void RechazaDescuento(const QString& mensaje);
  QString CuentaCliente();
  void ColumnasPendientes();
  void ColumnasCreditos();
  DB_Dll& ConexionPendientes();
  void AbrePendientesDelCliente(DB_Dll& db, Recordset& rs, const QString& columnas, const QString& vista,
                                const QString& orden, const QString& siFalla);
  // What the pending documents' load read of each listed document (by its key in capitals): a tick takes its
  // grid row from the row the list shows instead of reading the view again (the posting checks every balance
  // again inside its transaction). A key that more than one row of the load gave is read again.
  struct DocumentoLeido {
    Currency importe, pago;
    QString vendedor;
    bool repetido = false;
  };
  QHash<QString, DocumentoLeido> documentosLeidos_;
  bool cargandoCombos_ = false;
  bool focoClientePendiente_ = false;
};
