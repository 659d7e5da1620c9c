// The map export of the data-grid control: the customers of the ticked rows go to the work table
// AUX_MAPS under a fresh request key, and the configured maps program (setting "ComandoMapas", else
// Kolm_Vek_Maps beside this program) is started with the connection, the user and that key as its
// arguments, never through a shell.
#pragma once

#include <QString>
#include <QStringList>

class QzDbGridCFiltros;

namespace MapaGrilla {

// The customer codes of the ticked rows, under the column captioned ClavePrimaria (in row order).
QStringList CodigosTildados(QzDbGridCFiltros& g);
// Rewrites the user's AUX_MAPS rows for the ticked customers; the request key, or empty with the reason
// in *motivo (nothing is deleted or written then).
QString CrearAux(QzDbGridCFiltros& g, QString* motivo);
// The maps program and its arguments for a request key.
QString ProgramaMapas();
QStringList ArgumentosMapas(const QString& clave);
// The "Mapa" icon: CrearAux, then the maps program; a refusal is told to the operator.
void ExportaMapa(QzDbGridCFiltros& g);
// Gives the control its map command.
void Instala(QzDbGridCFiltros& g);

}  // namespace MapaGrilla
