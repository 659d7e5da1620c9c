#pragma once
// A company database for the numbering module's tests: a real SQLite file made from the schema, the
// module's hooks pointed at it, settings and books written by the test, and the error handler and the
// report class recorded.

#include "accounting/ast.h"
#include "accounting/astdatos.h"
#include "basedatos_prueba.h"
#include "platform/db/conexion.h"
#include "support/operador_test.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <ostream>
#include <QStringList>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']';
}

struct LlamadaReporte {
  QString reporte;
  QStringList ordenCampos;
  QString formula;
  QString conexion;
  QStringList formulas;     // the five formula assignments
  QStringList subreportes;  // the three sub-reports
};

class ReporteGrabado : public ast::ReporteAsiento {
public:
  int DestinoPantalla() override { return 0; }
  int DestinoImpresora() override { return 1; }
  void SetDestino(int d) override { destinos.push_back(d); }
  void SetBanderaImpresion(bool v) override { banderas.push_back(v); }
  void Imprimir(const QString& reporte, const QStringList& orden, const QString& formula, const QString& dsn,
                const QString& f1, const QString& f2, const QString& f3, const QString& f4, const QString& f5,
                const QString& s1, const QString& s2, const QString& s3) override {
    llamadas.push_back({reporte, orden, formula, dsn, {f1, f2, f3, f4, f5}, {s1, s2, s3}});
  }
  void Finaliza(int codigo) override { finales.push_back(codigo); }

  std::vector<int> destinos;
  std::vector<bool> banderas;
  std::vector<LlamadaReporte> llamadas;
  std::vector<int> finales;
};

class BaseAst : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

public:  // the tables of cases prepare the database through these
  // Runs a statement on the test database; a failure fails the test.
  void Sql(const QString& sql, const QList<Variant>& parametros = {});
  Variant Valor(const QString& sql, const QList<Variant>& parametros = {});
  // A setting of group DATOS.
  void Cfg(const QString& clave, const QString& valor);
  // A numbering book: CODIGO, TALONARIO and whatever columns are given.
  void Libro(const QString& codigo, int talonario, const std::map<QString, Variant>& columnas);
  // A book of one letter: point of sale, range and counter (Null when ultimo < 0), plus other columns.
  void LibroLetra(const QString& codigo, int talonario, const QString& letra, int sucursal, qint64 desde, qint64 hasta,
                  qint64 ultimo, std::map<QString, Variant> otras = {});
  // One journal line of a voucher (entry number, month and period as given).
  void LineaDiario(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                   int asiento = 1, int mes = 1, int periodo = 2026, const QString& tipoReg = QString(),
                   int secuencia = 1);

  // The answers the error handler gives, in order (an unexpected error fails the test).
  void RespondeErrores(std::initializer_list<int> respuestas) { respuestas_.insert(respuestas_.end(), respuestas); }
  std::vector<std::pair<QString, Err>> errores;  // (routine, error) as reported

  QString ruta;
  std::unique_ptr<Conexion> cn;
  std::unique_ptr<Conexion> central;  // opened by tests that need the central server
  OperadorDePrueba op;
  ReporteGrabado reporte;
  QDate hoy{2026, 12, 26};
  QString usuario = QStringLiteral("ana");

private:
  ast::Entorno previo_;
  std::deque<int> respuestas_;
};
