// The operating date of the cash box: the day of the last sales voucher, moved past closed days, with its
// row in V_MV_COMANDACAB made when missing; and the rules an operating date typed by the operator must meet.
#pragma once

#include "data/db_dll.h"

#include <QDate>
#include <QTimeZone>
#include <QDateTime>
#include <QString>
#include <functional>

class FechaOperativaCaja {
public:
  explicit FechaOperativaCaja(DB_Dll& db);

  // The server clock (FechaServidor); tests give their own.
  std::function<QDateTime()> Reloj;

  // The day of the last sales voucher (tk, tkfc, fp, fc); the server's day when there is none.
  QDate UltimaFechaConMov();
  // The current operating date: the last sales day, moved one day at a time past closed days; the day's row
  // is inserted when missing (a row another workstation inserted at the same moment is taken as it is).
  QDate UltimaFecha();

  // The rules of a typed operating date, with the operator's boxes. True when the date is refused (not a
  // date, not after the sales closing, a closed day); the two warnings (an earlier day still open, the last
  // day closing more than 24 hours ago) never refuse it.
  bool Rechaza(const QString& texto);

  // Date literal of a day for a statement, in the one form every reader and writer uses.
  static QString Literal(const QDate& d);
  static QString LiteralFechaHora(const QDateTime& dt);
  // The typed text read as a day (dd/mm/yyyy as the field's filter writes it, or ISO); invalid when it is none.
  static QDate LeeFecha(const QString& texto);

private:
  bool DiaCerrado(const QDate& d);
  DB_Dll& db_;
};

// The operating-date range of the company: the day lies between settings FECHAOPERDESDE and FECHAOPERHASTA,
// both included. A setting that is no date is told to the operator and counts as 30/12/1899, so a broken upper
// end refuses every day and a broken lower end opens the range downwards.
bool ValidaFechaOperativa(const QDate& Fecha);
