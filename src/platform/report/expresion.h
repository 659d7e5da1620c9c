// Conditions on report fields: the record-selection formula handed to every print, and the visibility
// rules of template elements. One parser serves both; the tree becomes a parameterised WHERE clause
// (never pasted text) or is evaluated against a row in memory.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

namespace MotorReporte {

struct Expresion {
  enum class Tipo { Y, O, No, Comparacion };
  enum class Operando { Campo, Texto, Numero };
  struct Valor {
    Operando tipo = Operando::Texto;
    QString tabla;      // Campo: may be empty (the template's own table)
    QString campo;      // Campo
    QString texto;      // Texto (quotes removed, doubled quotes undone)
    double numero = 0;  // Numero
    int posicion = 0;   // 1-based position in the formula, for messages
  };
  Tipo tipo = Tipo::Comparacion;
  std::shared_ptr<Expresion> izq, der;  // Y, O: both; No: izq
  QString operador;                     // Comparacion: = <> < > <= >=
  Valor a, b;
};
using PExpresion = std::shared_ptr<Expresion>;

// Parses a formula. An empty or blank text gives null (no condition). Anything outside the accepted
// forms throws ErrorReporte(ErrSeleccion) naming the 1-based position and what was expected.
PExpresion AnalizaExpresion(const QString& formula);

// Finds the database column of a field reference; throws when the field does not belong to the source.
// Returns the column name exactly as the database spells it.
using ResuelveColumna = std::function<QString(const Expresion::Valor& campo)>;

struct ClausulaSql {
  QString texto;            // with ? placeholders
  QVariantList parametros;  // in placeholder order
};
// Text comparisons ignore letter case and trailing blanks, as the stored keys are written padded or not:
// by UPPER/RTRIM, or by the database's own collation when `comparacionNativa`.
ClausulaSql TraduceASql(const Expresion& e, const ResuelveColumna& resuelve, bool comparacionNativa = false,
                        const std::function<QString(const QString&)>& identificador = nullptr);

// A field as SQL: its quoted expression and, for a field of a linked table, the EXISTS that wraps the
// comparison (antes = "EXISTS (SELECT 1 FROM L WHERE <link> AND ", despues = ")").
struct CampoSql {
  QString expresion;
  QString antes, despues;
};
using ResuelveCampo = std::function<CampoSql(const Expresion::Valor& campo)>;
ClausulaSql TraduceASqlCampos(const Expresion& e, const ResuelveCampo& resuelve, bool comparacionNativa);

// Evaluates against one row in memory, with the same comparison rules.
using LeeCampo = std::function<QVariant(const QString& tabla, const QString& campo)>;
bool Evalua(const Expresion& e, const LeeCampo& lee);

// An identifier that came from the database catalogue, quoted for SQL.
QString IdentificadorSql(const QString& nombre);

}  // namespace MotorReporte
