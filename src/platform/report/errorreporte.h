// The one error type of the report engine: a number and a description in the program's language.
// The printing driver shows it through its error handler; the engine itself never shows a box.
#pragma once

#include <QString>
#include <stdexcept>

namespace MotorReporte {

// Error numbers of the engine, so callers can tell the kinds apart.
enum : int {
  ErrPlantilla = 30001,   // template file missing, unreadable or malformed
  ErrSeleccion = 30002,   // selection formula refused
  ErrAsignacion = 30003,  // formula assignment malformed
  ErrDatos = 30004,       // data source could not be opened or read
  ErrDestino = 30005,     // destination (file, printer, mail) could not be written
};

class ErrorReporte : public std::runtime_error {
public:
  ErrorReporte(int numero, const QString& descripcion)
      : std::runtime_error(descripcion.toStdString()), numero_(numero), descripcion_(descripcion) {}
  int Numero() const { return numero_; }
  const QString& Descripcion() const { return descripcion_; }

private:
  int numero_;
  QString descripcion_;
};

}  // namespace MotorReporte
