// The closed-reconciliation guard: journal lines of a statement list that fall inside a finalised bank
// reconciliation of their account (VT_CUENTAS_CONC) refuse the whole list before it runs.
#pragma once

#include <QString>
#include <QStringList>

// True when the list may run. ComprobanteNuevo: the inserts into MV_ASIENTOS are looked up; otherwise, with
// ComprobanteModificado, the lines the deletes remove must come back unchanged and the other new lines are
// looked up; with neither, the lines the deletes remove are looked up. The first hit shows its message
// ("Aviso al Usuario") and answers False. A line that cannot be read or looked up never passes: after the
// error box, Retry repeats the step, Ignore skips it, anything else answers False.
bool ValidaCuentasConc(const QStringList& ListaDeSentencias, bool ComprobanteNuevo, bool ComprobanteModificado);

// The 1-based place of Nombre among the Separador-separated pieces of Texto (case ignored); a name that is
// absent gives the number of pieces, an empty text 0.
int PosicionCampoLista(const QString& Texto, const QString& Nombre, const QString& Separador);
