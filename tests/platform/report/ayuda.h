// Shared pieces of the report engine tests: the Qt application, a print-table database on disk,
// and readers that turn each output format back into text with the real tools.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <ostream>

struct sqlite3;

// Readable test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace PruebaReporte {

void AseguraAplicacion();
QString CarpetaTrabajo();     // the test's scratch folder (a fresh sub-folder per call)
QString CarpetaPlantillas();  // reports/ of the checkout

// An SQLite file with the print tables; Ejecuta runs statements with ? parameters.
class Base {
public:
  explicit Base(const QString& archivo);
  ~Base();
  void Ejecuta(const QString& sql, const QVariantList& params = {});
  void EjecutaArchivo(const QString& archivo);  // a schema file as written
  const QString& Archivo() const { return archivo_; }
  QString Conexion() const { return QStringLiteral("Data Source=%1").arg(archivo_); }

private:
  QString archivo_;
  sqlite3* db_ = nullptr;
};

// Creates the program's print tables, voucher headers, journal lines and accounts from schema/.
void CreaTablasImpresion(Base& b);
// One receipt row of a station: the columns COLUMNA1..13 in order ("" = NULL).
void AgregaFila(Base& b, const QString& usuario, const QString& tc, const QString& id, const QString& tipo,
                const QStringList& columnas);

// Readers; a missing tool fails the test naming the Debian package to install.
QString TextoDePdf(const QString& archivo);
QString TextoDeHtml(const QString& archivo);
QString TextoDeRtf(const QString& archivo);
QString TextoDeHoja(const QString& archivo);

// Writes a template text into a file of the folder and returns its path.
QString EscribePlantilla(const QString& carpeta, const QString& nombre, const QString& texto);

}  // namespace PruebaReporte
