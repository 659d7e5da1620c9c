// Where a report reads its rows. The engine only needs two things of a database: the columns of a
// table or view (to bind field references and check them) and a query with bound parameters.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

struct sqlite3;

namespace MotorReporte {

struct TablaDatos {
  QStringList columnas;
  QList<QVariantList> filas;
  // Column position by name, without regard to case; -1 when absent.
  int Indice(const QString& nombre) const;
};

class FuenteDatos {
public:
  virtual ~FuenteDatos() = default;
  // The columns of a table or view as the database spells them; empty when it does not exist.
  virtual QStringList Columnas(const QString& tabla) = 0;
  // Runs a SELECT with ? placeholders; throws ErrorReporte(ErrDatos) on failure.
  virtual TablaDatos Consulta(const QString& sql, const QVariantList& parametros) = 0;

  // True when the database itself compares texts without regard to case and trailing blanks (the
  // company database's collation), so plain "=" may be used and indexes still serve.
  virtual bool ComparacionNativa() const { return false; }
  // A catalogue name quoted for this database's SQL.
  virtual QString Identificador(const QString& nombre) const;
  // The first row of "SELECT * FROM <desde>" (desde holds the table and its WHERE).
  virtual QString SelectPrimera(const QString& desde) const {
    return QStringLiteral("SELECT * FROM ") + desde + QStringLiteral(" LIMIT 1");
  }
};

// An SQLite database file opened read-only with the sqlite3 library.
class FuenteSqlite : public FuenteDatos {
public:
  explicit FuenteSqlite(const QString& archivo);
  ~FuenteSqlite() override;
  QStringList Columnas(const QString& tabla) override;
  TablaDatos Consulta(const QString& sql, const QVariantList& parametros) override;

private:
  sqlite3* db_ = nullptr;
};

// The database file named by a connection text of the forms "Database=<file>", "Data Source=<file>",
// "DBQ=<file>" (any case, ';'-separated) or a bare path; empty when the text names none.
QString ArchivoDeConexion(const QString& conexion);

}  // namespace MotorReporte
