// FrmCotiz ("Ingrese Moneda y Cotización"): the exchange rate and the quantity of foreign currency of a
// payment-means row in a foreign currency, with the amount in local currency (quantity times rate) shown as
// it is typed. The currency is the account's and cannot be changed; the rate of the day is proposed. When no
// rate is recorded for the currency the rate box starts empty with a notice, so the clerk must type the rate:
// a foreign amount is never taken at a rate of 1 or 0. An on-screen keypad writes into the box that last had
// the focus.
#pragma once

#include "collections/dialogs/uctecladonum.h"
#include "platform/forms/forms.h"
#include "platform/variant/variant.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class FrmCotiz : public Form {
public:
  FrmCotiz();

  // ---- public variables
  QString Moneda;
  Currency Cotizacion;
  QDate FechaAsiento;
  bool Cancelar = false;

  Ctl<Frame> Frame1{this, "Frame1"};
  Ctl<ComboBox> CmbMoneda{this, "CmbMoneda"};
  Ctl<TextBox> TxtCotiz{this, "TxtCotiz"};
  Ctl<TextBox> TxtCantidad{this, "TxtCantidad"};
  Ctl<TextBox> TxtImporte{this, "TxtImporte"};
  Ctl<CommandButton> CmdOK{this, "CmdOK"};
  Ctl<CommandButton> CmdCancelar{this, "CmdCancelar"};
  Ctl<Label> LblSinCotizacion{this, "LblSinCotizacion"};
  Ctl<UCTecladoNum> UCTecladoNum1{this, "UCTecladoNum1"};

  void CargarMonedas();
  void CargarCotizacionMoneda(int Indice);
  void ObtieneTxtImporte();
  // The box the keypad writes into: 1 rate, 2 quantity, 3 amount; 0 before any had the focus.
  int CampoActivo() const { return campoActivo_; }

  void CmdOK_Click();
  void CmdCancelar_Click();
  void Form_Load() override;

protected:
  void EnlazaEventos() override;

private:
  TextBox* CajaActiva();
  void AlEntrar(TextBox& t, int campo, bool colores);
  int campoActivo_ = 0;
};

// The rate recorded for a currency (its number, 1 the local currency) at a date: the latest recorded up to the
// end of that day. None when the currency has no rate recorded by then (an empty or zero rate counts as none)
// or the table cannot be read; the local currency is always 1.
std::optional<Currency> CotizacionRegistrada(int Moneda, const QDate& Fecha);
// The lookup the dialog uses; tests and the program may replace it.
std::function<std::optional<Currency>(int, const QDate&)>& BuscaCotizacion();

// Asks for the rate and quantity of a foreign-currency row. Moneda: the account's currency number (in and
// out); FechaAsiento: the date of the rate as text. After Aceptar, Cotizacion, Cantidad and Importe hold the
// boxes' texts and the answer is true; after Cancelar, or when the currency is not in the table of
// currencies, the arguments are left as they were, the answer is false and Motivo (when given) says why.
bool PideCotizacion(QString& Moneda, QString& Cotizacion, QString& Cantidad, QString& Importe,
                    const QString& FechaAsiento, QString* Motivo = nullptr);

inline const QString MotivoCotizacionCancelada = QStringLiteral(
    "Se canceló el ingreso de la cotización: una cuenta en moneda extranjera necesita la cantidad y la cotización.");
