// The map export of the data-grid control: the customers of the ticked rows go to the work table
// AUX_MAPS under a request key no row holds, and the configured maps program (setting "ComandoMapas", else
// Kolm_Vek_Maps beside this program) is started with the connection, the user and that key as its
// arguments, never through a shell. The database password is not among the arguments (any user of the
// machine reads those in the process list): it travels in the program's environment, under the variable
// the suite's programs get it from (VariableClaveEntorno(), named by the argument "--passwordEnv").
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QzDbGridCFiltros;

namespace MapaGrilla {

// The customer codes of the ticked rows, under the column captioned ClavePrimaria (in row order).
QStringList CodigosTildados(QzDbGridCFiltros& g);
// Writes the AUX_MAPS rows of the ticked customers under a new request key, unique in the table (MMddyyyyHHmmss
// and a sequence), after taking away the user's rows of earlier requests, which their maps program has read (the
// rows of a maps program this program started and is still open stay); the request key, or empty with the reason
// in *motivo (nothing is deleted or written then).
QString CrearAux(QzDbGridCFiltros& g, QString* motivo);
// The maps program, its arguments for a request key and its environment (the password in it).
QString ProgramaMapas();
QStringList ArgumentosMapas(const QString& clave);
QProcessEnvironment EntornoMapas();
// Starts the maps program for a request key without waiting for it; false when it cannot be started. When the
// program ends, the request's rows are deleted.
bool IniciaMapas(const QString& clave, qint64* pid = nullptr);
// The "Mapa" icon: CrearAux, then the maps program; a refusal is told to the operator.
void ExportaMapa(QzDbGridCFiltros& g);
// Gives the control its map command.
void Instala(QzDbGridCFiltros& g);

}  // namespace MapaGrilla
