// Printing settings of a voucher type at a workstation (TA_CONFIG_IMP_CPTE: printer, copies, lines, default
// destination) and the match of a configured printer with the installed ones.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <functional>

// The row of TC and Letra for the workstation `Estacion` (blank: this one, written back), else the row for
// every workstation (USUARIO NULL). No row: Impresora "" and CantCopias 0, the other two untouched.
void ObtieneImpresoraComprobante(const QString& TC, const QString& Letra, QString& Impresora, int16_t& CantCopias,
                                 int16_t& CantLineas, QString& DestinoDefault, QString& Estacion);

// True when the configured printer is installed (a blank name: any printer). A name found only without the
// redirection suffix a remote session adds gives back the installed name and its port.
bool ExisteImpresora(const QString& Nombre, QString& NombreEncontrado, QString& Puerto);

// The name without a trailing "(... redir ...)" part, trimmed.
QString QuitaRedireccionImpresora(const QString& Nombre);

// The installed printers as (device name, port); the report class's list unless a test installs its own.
std::function<QList<QPair<QString, QString>>()>& FuenteImpresorasInstaladas();
