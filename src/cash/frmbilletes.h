// FrmBilletes ("Apertura de Caja"): counts the banknotes and coins of a cash account into the cash closing of
// the operating date, and hands the counted amount of the default cash account back to a payment line.
// The form hides instead of unloading: loaded once (hidden, by the collections screen's first receipt
// reset), every later showing reuses it. Payment mode (NoEsGuiaCarga True): Aceptar saves the count and sets
// ImporteBilletes. Load-guide mode: Aceptar also stores the boxes under the load-guide number NroGuia.
#pragma once

#include "cash/cierrecaja.h"
#include "cash/fechaoperativa.h"
#include "platform/forms/forms.h"
#include "platform/variant/variant.h"

#include <QString>
#include <cstdint>

class FrmBilletes : public Form {
public:
  FrmBilletes();

  // ---- public variables
  bool aceptar = false;      // True after an accepted count, False after Cancelar
  QString NroGuia;           // load-guide number; blank: no guide
  Currency ImporteBilletes;  // after Aceptar in payment mode: the counted amount; 0 after Cancelar
  bool NoEsGuiaCarga = true;
  QString FechaOperativa;  // the operating date as text (dd/mm/yyyy)

  static constexpr int Cajas = 24;  // denomination boxes, 12 shown and 12 in a frame never shown

  // ---- controls
  Ctl<CommandButton> CmdAceptar{this, "CmdAceptar"};
  Ctl<CommandButton> CmdCancelar{this, "CmdCancelar"};
  Ctl<Label> Label2{this, "Label2"};
  Arr<TextBox> txtFields{this, "txtFields"};
  Ctl<CommandButton> CmdSearch{this, "CmdSearch"};
  Ctl<SSTab> SSTab1{this, "SSTab1"};
  Ctl<ListView> ListView1{this, "ListView1"};
  Ctl<CommandButton> CmdSiguiente{this, "CmdSiguiente"};
  Ctl<Frame> FrmBillete{this, "FrmBillete"};
  Ctl<Label> LblEfectivo{this, "LblEfectivo"};
  Arr<TextBox> TxtBilletes{this, "TxtBilletes"};
  Arr<TextBox> TxtCantidad{this, "TxtCantidad"};
  Ctl<Label> Label1{this, "Label1"};
  Ctl<TextBox> TxtTotal{this, "TxtTotal"};
  Ctl<CommandButton> Command1{this, "Command1"};
  Ctl<CommandButton> CmdAnterior{this, "CmdAnterior"};
  Ctl<Frame> Frame1{this, "Frame1"};
  Ctl<Label> LblUsuario{this, "LblUsuario"};
  Ctl<Label> LblFechaHora{this, "LblFechaHora"};
  Ctl<StatusBar> sbStatusBar{this, "sbStatusBar"};

  // ---- public operations
  void CargarArqueo();
  // The stored quantity of a denomination of an account in the current closing (or load guide), as text.
  QString ObtieneCantidad(Currency Denominacion, const QString& Cuenta);
  void Inicializa();
  // Loads an account's denominations and stored quantities; an empty Cuenta becomes the default cash account.
  void CargaBillCuenta(QString& Cuenta);
  QString ObtieneCambio2(Currency Denominacion);
  QString ObtieneInicial(Currency Denominacion);
  // Saves the boxes as the count of the account; False (and the operator told) when nothing was saved.
  bool GrabaBilletes(const QString& Cuenta);
  void CampoValida(TextBox& texto);
  void ValidaFhOperativa();
  QDate UltimaFechaConMov();
  QDate UltimaFecha();
  void CargarCierreCaja();
  void Totaliza();
  QString ObtieneCambio(Currency Denominacion, const QString& Cuenta);
  void GrabaCambio();
  bool DatosObligatorios();

  // The closing the form works on (0: none yet) and the account whose boxes are shown.
  int32_t IdCierreActual() const { return idCierreActual_; }
  QString CuentaCargada() const { return cuentaCargada_; }
  QString CuentaCambio() const { return cuentaCambio_; }
  bool CampoInvalido() const { return campoInvalido_; }
  // The sum of the boxes (denomination x quantity).
  Currency TotalCajas();

  // ---- handlers
  void CmdAceptar_Click();
  void CmdCancelar_Click();
  void CmdSiguiente_Click();
  void Command1_Click();
  void SSTab1_Click(int PreviousTab);

  void Form_Load() override;
  void Form_Activate() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;

  FechaOperativaCaja Fecha;
  CierreCaja Cierre;

protected:
  void EnlazaEventos() override;

private:
  QList<CierreCaja::Fila> FilasCargadas(bool todas);
  void Aceptar();
  int32_t idCierreActual_ = 0;
  QString cuentaCambio_;
  QString cuentaCargada_;
  bool campoInvalido_ = false;
};

// The program's one banknote count form (made on first use); DescargaFrmBilletes drops it (program end, tests).
FrmBilletes& FrmBilletesActual();
void DescargaFrmBilletes();
