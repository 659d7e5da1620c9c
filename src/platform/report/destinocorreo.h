// The mail destination of the report class hands the rendered PDF to the mail layer through this
// interface; the program installs its implementation at start-up.
#pragma once

#include <QString>

namespace MotorReporte {

class DestinoCorreo {
public:
  virtual ~DestinoCorreo() = default;
  // `archivoPdf` exists until the next report job; failures throw ErrorReporte.
  virtual void EnviaReporte(const QString& archivoPdf, const QString& titulo) = 0;
};

}  // namespace MotorReporte
