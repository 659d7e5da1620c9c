/*
 * Shows the open-file dialog through the installed operator and keeps its answer, an empty path
 * meaning cancelled.
 */
#include "platform/kolmvek2/dialogo.h"

#include "platform/operador/operador.h"

#include <QFileInfo>

namespace KolmVek2 {

bool Dialogo::Mostrar() {
  DialogoArchivo d;
  d.Titulo = Titulo;
  d.Filtro = Filtro;
  d.IndiceFiltro = IndiceFiltro < 1 ? 1 : IndiceFiltro;
  d.CarpetaInicial = CarpetaInicial;
  d.NombreArchivo = NombreArchivo;
  QString elegido = operador().AbrirArchivo(d);
  if (ArchivoDebeExistir && !elegido.isEmpty() && !QFileInfo(elegido).isFile()) elegido.clear();
  cancelado_ = elegido.isEmpty();
  // A cancelled showing also wipes the name proposed before it.
  NombreArchivo = elegido;
  return !cancelado_;
}

}  // namespace KolmVek2
