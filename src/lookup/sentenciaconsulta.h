// The statement of a lookup: from a SELECT, a table or view name and the consult definitions, and the
// surgery the searches make on it (a condition added in its right place, the ORDER BY tail found).
#pragma once

#include <QString>

// The pieces of a SELECT as far as conditions go: what comes before WHERE, the condition (without the
// word), and the tail from GROUP BY / HAVING / ORDER BY on. Keywords count only as whole words outside
// quotes, brackets and parentheses, so a subquery or a column named "orden" does not cut the statement.
struct PartesSelect {
  QString Base;
  QString Condicion;
  QString Cola;
  static PartesSelect Divide(const QString& sql);
  QString Une() const;
};
// The statement with `condicion` added: "WHERE (existing) AND (condicion)" before the tail.
QString AgregaCondicion(const QString& sql, const QString& condicion);
// The position of the first whole keyword (one or two words, "order by") outside quotes, brackets and
// parentheses, -1 when absent.
int BuscaPalabraClave(const QString& sql, const QString& palabra);

// A typed text as the inside of a LIKE literal: apostrophes doubled, and %, _ and [ made literal, so the
// text finds what it says.
QString LiteralLike(const QString& texto);

// The row limit of the lookups: the leading number of setting TopConsArt, 1000 when it is 0 or missing.
long LimiteFilasConsulta();

// The statement builder of the lookup driver. `sql` is a SELECT or a table or view name; `Where` the row
// condition (in/out), `CampoBusqueda` the ordering and search column (filled when empty). Returns false
// when the lookup must end with the builder's message ("Debe configurar la consulta para esta tabla").
bool ArmaSentenciaConsulta(const QString& sql, QString& Where, QString& CampoBusqueda, const QString& SentenciaOpcional,
                           bool usarMascaras, const QString& rutaMascaras, QString& sentencia);
