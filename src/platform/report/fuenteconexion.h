// Report rows read through the program's database layer: the company database with its own
// collation (texts compared without regard to case and trailing blanks), on SQLite or over ODBC.
#pragma once

#include "platform/report/fuentedatos.h"

#include <memory>

class Conexion;

namespace MotorReporte {

class FuenteConexion : public FuenteDatos {
public:
  // Reads through a connection the caller keeps open (the session's main connection).
  explicit FuenteConexion(Conexion& cn);
  // Owns a connection of its own.
  explicit FuenteConexion(std::unique_ptr<Conexion> propia);
  ~FuenteConexion() override;

  QStringList Columnas(const QString& tabla) override;
  TablaDatos Consulta(const QString& sql, const QVariantList& parametros) override;
  bool ComparacionNativa() const override { return true; }
  QString Identificador(const QString& nombre) const override;
  QString SelectPrimera(const QString& desde) const override;

private:
  std::unique_ptr<Conexion> propia_;
  Conexion* cn_ = nullptr;
};

// Opens the company database named by a connection text ("Data Source=<file>", a path, ...) read
// through the database layer. The text is never quoted in a message: it may hold a password.
std::shared_ptr<FuenteDatos> AbreFuenteDeConexion(const QString& conexion);

}  // namespace MotorReporte
