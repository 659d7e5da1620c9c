// FrmConfirmaCCosto ("Confirmación de Centros de Costo"): the modal dialog in which the operator confirms or
// corrects how the amount of one journal line is split over cost centres. The cost-centre class loads a split
// into it (CargarCcostos), shows it when the split must be confirmed (Pideconfirmacion), and after it hides reads
// gCancelar and the statements of the grid (SCriptCCosto). One instance serves one journal line.
//
// Grid FgCCosto: row 0 the heading, one line per row from 1; columns 0 Línea, 1 C.Costo, 2 Descripción,
// 3 Porcentaje, 4 Importe. txtEdit2 floats over the cell being edited; the entry row above the grid (txtCCosto,
// txtPorcentaje, txtImporte) rewrites a line chosen by its code or description.
#pragma once

#include "platform/db/recordset.h"
#include "platform/forms/forms.h"
#include "platform/variant/variant.h"

#include <QString>
#include <cstdint>

class FrmConfirmaCCosto : public Form {
public:
  FrmConfirmaCCosto();

  // ---- public variables
  bool gCancelar = false;    // the operator cancelled (also by the window's close box)
  bool gHayCCostos = false;  // the last CargarCcostos loaded at least one split line
  QString CuentaCC;          // the journal line's account

  // ---- controls
  Ctl<Label> LblTitulo{this, "LblTitulo"};
  Ctl<Label> lblCuenta{this, "lblCuenta"};
  Ctl<Label> lblImporte{this, "lblImporte"};
  Ctl<ComboBox> cboTablasDist{this, "cboTablasDist"};
  Ctl<TextBox> txtCCosto{this, "txtCCosto"};
  Ctl<TextBox> txtPorcentaje{this, "txtPorcentaje"};
  Ctl<TextBox> txtImporte{this, "txtImporte"};
  Ctl<ListBox> list{this, "list"};
  Ctl<MSFlexGrid> FgCCosto{this, "FgCCosto"};
  Ctl<TextBox> txtEdit2{this, "txtEdit2"};
  Ctl<Label> lblRestoPorc{this, "lblRestoPorc"};
  Ctl<Label> lblRestoImporte{this, "lblRestoImporte"};
  Ctl<Label> lblSaldoPorc{this, "lblSaldoPorc"};
  Ctl<Label> lblSaldoImporte{this, "lblSaldoImporte"};
  Ctl<CommandButton> CmdAceptar{this, "CmdAceptar"};
  Ctl<CommandButton> cmdConsultar{this, "cmdConsultar"};
  Ctl<CommandButton> CmdCancelar{this, "CmdCancelar"};
  Ctl<Label> LblMensaje{this, "LblMensaje"};

  // ---- public operations
  // Acceptance (button or F2): the codes checked again, the split tested for completeness.
  void CmdAceptar_Click();
  // The split is complete; Porc and Importe receive the sums of the percentage and amount columns.
  bool Validato(Currency& Porc, Currency& Importe);
  // Empties the entry row and leaves the grid with its heading only.
  void Inicializa();
  // The grid's own keys: Delete, End, Insert.
  void MsflexKey(MSFlexGrid& Grilla, int KeyCode);
  // Opens the first row of a table into the form's recordset (kept for callers of other programs).
  void AbrirRecordset(const QString& lTablaActiva);
  // The check of the editor's text by its DataField; the result is Abortar (false when the text passes).
  bool CampoValida(TextBox& texto);
  // The cost-centre lookup (button or F5) for the code column.
  void CmdConsultar_Click();
  // Moves the current cell after a passed check (Enter, Up, Down).
  void EditKeyCode(MSFlexGrid& Grilla, TextBox& Edt, int KeyCode, int Shift);
  // Opens the editor over the current cell with the key typed.
  void MsflexGridEdt(MSFlexGrid& Grilla, TextBox& Edt, int KeyAscii);
  // Binds the editor to a grid column (DataField, MaxLength, Tag).
  void TextPropiedades(TextBox& texto, int Columna);
  // Whether the operator must see the split now in the grid.
  bool Pideconfirmacion();
  // Loads the split of an account and amount: from CCostoActual (statements), the distribution Dist, the
  // account's own distribution, its split for the user's business unit or its own split, in that order.
  bool CargarCcostos(QString& Cuenta, Currency& Importe, QString& Dist, const QString& CCostoActual);
  // Grid set-up: heading row only, five columns and their widths.
  void MSFLEX_InicializaCC();
  // The MV_ASIENTOSCCOSTO statements of the grid's qualifying lines, last line first, each ending in CR LF.
  QString SCriptCCosto(const QString& Periodo, const QString& NumeroAsiento, const QString& DH, const QString& TipoReg,
                       const QString& Moneda, const QString& fecha, const QString& Secuencia);
  // Fills the grid from an open recordset of split rows (CCOSTO, PORCENTAJE).
  void CargarCcostosEdit(Recordset& rs);
  // Writes the entry row into the picked line and refreshes the totals.
  void AsignarDatos();
  // Picks the line whose code or description is the search text.
  void TomarDatosgrid();
  // Refreshes the two total rows under the grid.
  void ObtenerRestoImporte();

  // The last check failed; the line the entry row rewrites (0: none yet).
  bool Abortar() const { return abortar_; }
  int LineaElegida() const { return lineaElegida_; }
  bool FocoEnLista() const { return focoEnLista_; }
  // The start parameter as this dialog reads it (upper case, "0" when empty); the session's own stays as given.
  QString ParametroAdicional() const { return parametroAdicional_; }

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Unload(int& Cancel) override;

protected:
  void EnlazaEventos() override;

private:
  bool RevalidaGrilla();
  int BuscaEnLista(const QString& Lista, const QString& Nombre, const QString& Separador);
  void CargaTablasDistribucion();
  void cboTablasDist_Click();
  void CmdCancelar_Click();
  void txtEdit2_KeyDown(int& KeyCode, int Shift);
  void txtEdit2_KeyPress(int& KeyAscii);
  void txtCCosto_KeyDown(int& KeyCode, int Shift);
  void txtCCosto_KeyUp(int& KeyCode, int Shift);
  void txtPorcentaje_KeyPress(int& KeyAscii);
  void txtImporte_KeyPress(int& KeyAscii);
  void list_Click();
  void AgregaLinea(const QString& Numero, const QString& CCosto, const QString& Porcentaje, const QString& Importe);
  // The last line of a proposed split takes what rounding each line's share left over.
  void CierraRedondeo();
  QString DescripcionCentro(const QString& Codigo);
  bool CierraEditor();
  void AvisoOperador(const QString& Mensaje);
  Currency Total();

  bool abortar_ = false;
  TextBox* controlActivo_ = nullptr;
  bool focoEnLista_ = false;
  int lineaElegida_ = 0;
  bool validaAlSalir_ = false;
  QString parametroAdicional_;
  Recordset rs_;
};
