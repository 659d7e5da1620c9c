// The command-line job that writes a voucher's journal entry to a PDF file:
//   Percibos --imprimir-asiento TC SUCURSAL NUMERO LETRA ARCHIVO.pdf [start-parameter text]
// It opens the session as the program always does (the user is checked) and prints the entry with the
// program's own report templates, so a script can keep a copy of an entry without a printer. It never asks:
// the connection comes from the start text, the user from "@UsuarioLogeado=" or "@usuario=", the password from
// the environment (PERCIBOS_CLAVE_USUARIO); what is missing or refused ends the job with a non-zero code and
// the reason on standard error. It draws off screen (QT_QPA_PLATFORM=offscreen unless set), display or not.
// The voucher is given as the screen shows it or unpadded ("CB 1 50 X" is CB 0001-00000050-X); a voucher without
// a journal entry ends with code 1 and leaves the file alone. The PDF is written aside and takes the file's name
// only when it holds the entry. A job that succeeds prints nothing on standard error.
#pragma once

#include <QStringList>

bool PideImprimirAsiento(const QStringList& argumentos);
// Before the application object: what Qt says during the job is kept for the job's failure message.
void PreparaImprimirAsiento();
// Returns the process exit code: 0 when the file was written.
int EjecutaImprimirAsiento(const QStringList& argumentos);
