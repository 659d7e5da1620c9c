// KolmVek2.Dialogo: the open-file dialog (through the operator interface, so tests queue the answer).
// One object keeps its settings and the last chosen name between showings.
#pragma once

#include <QString>

namespace KolmVek2 {

class Dialogo {
public:
  QString Titulo;
  QString Filtro;                   // "Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico"
  int IndiceFiltro = 1;             // the first option: which filter entry is selected (1-based)
  bool ArchivoDebeExistir = false;  // the second option: a chosen name that is not an existing file
                                    // counts as nothing chosen
  QString CarpetaInicial;
  QString NombreArchivo;  // proposed before showing, the chosen path after it ("" when none)

  // Shows the dialog; true when a file was chosen.
  bool Mostrar();
  bool MostrarAbrir() { return Mostrar(); }
  bool Cancelado() const { return cancelado_; }

private:
  bool cancelado_ = false;
};

}  // namespace KolmVek2
