// The command-line job that writes a voucher's journal entry to a PDF file:
//   Percibos --imprimir-asiento TC SUCURSAL NUMERO LETRA ARCHIVO.pdf [start-parameter text]
// It opens the session as the program always does (the user is checked) and prints the entry with the
// program's own report templates, so a script can keep a copy of an entry without a printer.
#pragma once

#include <QStringList>

bool PideImprimirAsiento(const QStringList& argumentos);
// Returns the process exit code: 0 when the file was written.
int EjecutaImprimirAsiento(const QStringList& argumentos);
