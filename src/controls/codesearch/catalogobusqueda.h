// What the code search knows of the database: which source a box's Tag searches (table, view or derived
// table), by which code and description columns, with which extra conditions, and the search statement.
// Everything here is text work; the control runs the statements on its own connection.
#pragma once

#include "platform/err/err.h"

#include <QString>
#include <exception>
#include <optional>
#include <utility>

// One table set-up: the result of looking a Tag up in the source and condition catalogues.
struct FuenteBusqueda {
  bool Disponible = true;            // a search (or the calendar) is offered
  bool Calendario = false;           // a date box: the month calendar stands in for the list
  bool RestriccionVendedor = false;  // customers and suppliers: a seller sees only his own
  QString Tabla;
  // Unset when the catalogue row names no columns: the previous set-up's columns stay.
  std::optional<QString> CampoCodigo, CampoDescripcion;
  QString FiltroAdicional;
};

class CatalogoBusqueda {
public:
  // Looks `nombre` (a box's Tag, as passed) up. `nombre` itself may be rewritten, as the table set-up
  // hands it back to its caller (V_TA_Cpte reads VT_TA_Cpte afterwards). `cuenta` joins the phone search;
  // with `sinArticulos` the article view is refused.
  static FuenteBusqueda Busca(QString& nombre, const QString& cuenta, bool sinArticulos);

  // The search statement: the rows whose code or description holds the typed words in order, at most 100,
  // by description. `buscar` is the raw typed text; it reaches the statement only with its quotes doubled.
  static QString Sentencia(const QString& buscar, const QString& tabla, const QString& campoCodigo,
                           const QString& campoDescripcion, const QString& filtro, const QString& idLista);

  // The seller condition for a user's seller code (empty when the user is no seller).
  static QString FiltroVendedor(const QString& idVendedor);
  // A numeric code right-aligned with blanks to `largo` characters (0: the code's own length, blanks
  // included), cut to its first `largo` when longer; any other code trimmed.
  static QString FmtLeerCodigo(const QString& codigo, int largo = 0);
  // The statement that reads the user's row.
  static QString SentenciaUsuario(const QString& usuario);

  // The database name of a connection text: what follows "=" in its "database" item; empty when the item
  // is the last and not closed by ";". Nullopt when the text has no such item.
  static std::optional<QString> NombreBase(const QString& textoConexion);
};

// Names compared as the database compares them: letter case ignored.
inline bool MismoTexto(const QString& a, const char* b) {
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A step whose failure is passed over: the control's handlers and its driver go on with the next one.
// The failure is written to QZERR.LOG, as every step the program goes on after.
template <class F>
void PasoIgnorado(F&& f) {
  SigueTrasFallo(QStringLiteral("BusquedaCodigo"), std::forward<F>(f));
}

// A text literal's inside: every apostrophe doubled.
inline QString ComillasDobles(const QString& s) {
  QString r = s;
  return r.replace(QLatin1Char('\''), QStringLiteral("''"));
}
