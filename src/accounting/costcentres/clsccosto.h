// ClsCCosto: the cost-centre split of a posted voucher's journal lines. The collections screen keeps one and,
// after a receipt's commit, asks which lines need a split and for the statements that record it:
//
//   if (cc.HayCuentasCC(lista)) script = cc.SCriptCCosto(true, QString());   // "CANCELADO" when cancelled
//
// The class writes nothing itself: the caller runs the script as a transaction of its own. Errors are not trapped
// here (a failed lookup or a journal date that is no date raises Err to the caller).
#pragma once

#include "lineaasientocc.h"

#include <QList>
#include <QString>
#include <cstdint>

class ListaDeSentencias;

// The cost-centre statements built since SCriptCCosto started; -1 while they are not counted. The placeholder
// fill of line-by-line capture reads it.
int16_t& ContadorSecuenciaCC();

class ClsCCosto {
public:
  ClsCCosto();

  // True when an insert into MV_ASIENTOS of the list posts to an account that needs a split; the lines
  // found are kept for SCriptCCosto.
  bool HayCuentasCC(const ListaDeSentencias& Lista);
  // The MV_ASIENTOSCCOSTO statements of the kept lines, "CANCELADO" when the operator cancelled a dialog,
  // empty when no line has cost centres.
  QString SCriptCCosto(bool NumerarSecuencia, const QString& CCostoActual);
  // The statements of kept lines that carry their own centre and percentage (those LeeCCosto read), newest
  // line first, with the line's place as its sequence.
  QString SCriptCCosto2() const;
  // Fills the entry-number and sequence placeholders of a script recorded line by line; sTmp receives it too.
  QString ActualizaHayCuentasCC2(QString& sTmp, const QString& Asiento) const;
  // Records one journal line given as "Cuenta|Importe|DebeHaber|Moneda|Fecha|TC|Sucursal|Numero|Letra|" before
  // its entry is numbered; the fields read are removed from LineaVariables. Error 5 when a needed field lacks
  // its "|".
  bool HayCuentasCC2(QString& LineaVariables, const QString& CCostoActual);
  // The stored split of one journal line rebuilt as statements (optionally under another entry number and
  // period); Lineas then holds one line per row read.
  QString LeeCCosto(const QString& Periodo, const QString& Mes, const QString& Asiento, const QString& Cuenta,
                    const QString& Secuencia, const QString& TipoReg, const QString& pTC, const QString& Suc,
                    const QString& Nro, const QString& Letra, const QString& NewNroAsiento, const QString& NewPeriodo,
                    bool BuscaSinSecuencia);

  // Element 0 always exists and is empty; the recorded lines follow.
  const QList<LineaAsientoCC>& Lineas() const { return lineas_; }

private:
  static int PosicionCampo(const QString& Lista, const QString& Nombre, const QString& Separador);
  void Reinicia();
  QList<LineaAsientoCC> lineas_;
};
