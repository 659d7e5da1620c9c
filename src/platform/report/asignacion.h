// Formula assignments handed to the engine: a formula name, "=" with any blanks, and the value
// between single quotes ("NombreEmpresa = 'ACME'", "CodigoPostal='ORIGINAL' ").
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace MotorReporte {

struct Asignacion {
  QString nombre;  // trimmed, as written
  QString valor;
};

// Empty or blank texts give false (they mean nothing). The value runs to the last quote, so a value
// holding a single quote survives; a doubled quote inside stands for one. Malformed texts throw
// ErrorReporte(ErrAsignacion) quoting the text.
bool LeeAsignacion(const QString& texto, Asignacion* salida);

// Formula values by name, compared without regard to case or surrounding blanks; later assignments win.
class Formulas {
public:
  void Agrega(const QString& texto);
  void AgregaTodas(const QStringList& textos);
  bool Tiene(const QString& nombre) const { return valores_.contains(Clave(nombre)); }
  QString Valor(const QString& nombre) const { return valores_.value(Clave(nombre)); }
  int Cantidad() const { return int(valores_.size()); }

private:
  static QString Clave(const QString& n) { return n.trimmed().toLower(); }
  QHash<QString, QString> valores_;
};

}  // namespace MotorReporte
