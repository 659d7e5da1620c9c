// Shared text formatting: amounts, amounts in words, dates, hours and small text helpers.
//
// One decimal separator serves the whole workstation (SeparadorDecimal): the platform's regional separators,
// which the session start sets from the key "SeparadorDecimal" of the workstation section ("," or "."), else
// from the process locale. Every amount this program writes and reads back as text uses it.
#pragma once

#include "platform/variant/variant.h"

#include <QString>

// "," or ".".
QString SeparadorDecimal();
// The thousands separator that goes with it ("." when the decimal one is ",", else ",").
QString SeparadorMiles();
// Sets the workstation's separator ("," or "."; anything else: the workstation setting, else the locale),
// the grouping one being the other of the two.
void FijaSeparadorDecimal(const QString& separador);
// The decimals of the workstation's currency (2).
int DigitosMoneda();

// Valor read as an amount (blank or not a number: 0), rounded half to even and written with the
// workstation's separators. Decimales: n > 0 that many; -1 the session's CantidadDecimales (0 there: the
// currency digits, -2 none); 0 the currency digits; -2 none; -3 Valor returned unchanged. Miles groups
// thousands. Ancho > 0 (at most 25) right-aligns the text in that width (a longer text stays whole).
QString FmtMoneda(const QString& Valor, int Decimales = -1, bool Miles = false, int Ancho = 0);
QString FmtMoneda(const Variant& Valor, int Decimales = -1, bool Miles = false, int Ancho = 0);
inline QString FmtMoneda(const char* Valor, int Decimales = -1, bool Miles = false, int Ancho = 0) {
  return FmtMoneda(QString::fromUtf8(Valor), Decimales, Miles, Ancho);
}
// A number as the workstation writes it without a pattern: its own digits (no trailing zeros), no grouping, the
// workstation's decimal separator. What a message or a cell that is read back by the workstation's rule shows.
QString TextoPlano(Currency Valor);
// The same for an amount already held as Currency.
QString FmtMonedaCur(Currency Valor, int Decimales = -1, bool Miles = false, int Ancho = 0);
// The amount FmtMonedaCur writes for Valor, as a number (what reading its text back gives, without the text).
Currency RedondeoDeFmtMoneda(Currency Valor, int Decimales = -1);
// The decimals amounts are kept with: the session's CantidadDecimales, else the currency's digits (what
// FmtMoneda writes with Decimales -1), at most the four an amount holds.
int DecimalesConfigurados();
// Reads an amount a person typed or pasted, by the one rule of Currency::DesdeTexto, blanks anywhere aside:
// the workstation's separators, or a plain "." ("1470.5" and "0.875" on a decimal-comma workstation are
// decimals); a text that reads both ways is read the workstation's way ("1.234" there is 1234, "1,234" one
// and a bit); 0 when it is none.
Currency TextoAMonedaEstacion(const QString& texto);
// The same, std::nullopt when the text is no amount (empty, letters, a date, marks where no number has
// them: "1.2.3"); `decimales`, when given, gets the decimals the text writes ("1,500" 3).
std::optional<Currency> LeeImporteEstacion(const QString& texto, int* decimales = nullptr);

// The amount in Spanish words: "ciento veintitrés Pesos con 45/100". Blanks of Importe are removed and it is
// split at the workstation's decimal separator; the integer part in words, then " " + Moneda trimmed + " "
// (one blank without Moneda); cents 01 or more add "con NN/100", rounded to two decimals as FmtMoneda rounds
// the figures (halves to the even cent: 12,3451 gives 35/100, 12,345 34/100, 99,995 "cien"); a text without
// separator gets
// " con 00/100"; trailing blanks are removed; Ancho > 0 left-aligns it in that width.
// The fourth text (the cents word) changes nothing. The currency word follows Spanish: the singular after
// exactly one ("un Peso con 50/100") and "de" before it after a whole number of millions ("un millón de Pesos",
// "mil millones de Pesos"; "un millón doscientos mil Pesos" takes none).
QString ImporteEnLetras(const QString& Importe, int Ancho = 0, const QString& Moneda = QString(),
                        const QString& Centavos = QString());
// The words of a whole number: 0 "cero", 21 "veintiuno", 1000 "mil", 1000000 "un millón"; negative
// numbers start with "menos ".
QString NumeroEnLetras(long long n);
// The currency's name for one unit: "Pesos" "Peso", "Dólares estadounidenses" "Dólar estadounidense".
QString MonedaEnSingular(const QString& moneda);

// "dd/mm/yy".
QString FormatoFecha();

// Minutes as hours: with separator ":" (setting SeparadorHora, or forced) "HH:MM" (each at least two digits),
// giving back hours and remaining minutes; with "." the hours as a decimal "H.HH".
QString FormatoHoras(long Minutos, long& Horas, long& MinutosResto, bool ForzarDosPuntos = false);

// The N-th piece (from 1) of Texto cut at Separador (found without regard to case), each piece trimmed;
// "" when there are fewer pieces.
QString ObtieneToken(const QString& Texto, int N, const QString& Separador);

// TC upper-cased (not trimmed) is "CB", "CBCT" or "CBFP".
bool EsTipoRecibo(const QString& TC);

// The host part of a server text: after the first "/", before the first ":".
QString ObtieneIP(const QString& Servidor);
