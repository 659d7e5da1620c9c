// Turns a typed description into the code of its kind (rubro, brand, unit, colour, size, sex): looks the
// description up and, when no row holds it, makes the next free code and inserts the row. The lookup, the
// choice of the code and the insert run in one transaction, and a code another workstation took meanwhile
// is replaced by the next one, so two workstations never get one code for two descriptions.
#pragma once

#include <QString>

class DB_Dll;

class CodigosClasificacion {
public:
  explicit CodigosClasificacion(DB_Dll& db) : db_(db) {}

  // Tabla: "v_ta_rubros", "V_TA_TipoArticulo", "v_ta_unidad", "v_ta_familias", "Color", "Talle" or "Sexo"
  // (any case). Families: Valor holds the levels from the top down separated by the character 255; each
  // level is found by its description and depth or made under its parent (two digits a level); the result
  // is the last level's code and Valor ends holding that level's description.
  // Valor: the description; apostrophes, double quotes and commas are removed from it (the caller's text
  // changes). The code found or made; empty for another kind, a blank colour or size, or a failure (then
  // Error() says why and nothing was written).
  QString ElCodigo(const QString& Tabla, QString& Valor);
  const QString& Error() const { return error_; }

  // The next free four-character code of a table (a blank and three digits, then 1000-9999, A001-Z999,
  // a001-z999); empty when every series is full or on a failure (Error() says why).
  QString NuevoCodigo(const QString& tabla, const QString& columna);

private:
  QString CuatroCaracteres(const QString& tabla, const QString& columna, const QString& valor);
  QString ColorOTalle(const QString& tipo, const QString& valor);
  QString Familia(const QString& tabla, QString& Valor);

  DB_Dll& db_;
  QString error_;
};
