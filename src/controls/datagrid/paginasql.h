// The statements the data grid pages a host's query with, on either engine. The host's query comes as the
// screen wrote it: it may order by a column it does not select or by a qualified name (ORDER BY v.FECHA), hold
// unnamed expression columns (COUNT(*)), or TOP. The server refuses an ORDER BY inside a derived table (1033)
// and an unnamed column of one (8155), and an outer ORDER BY sees only the derived table's columns; so:
//   - without a search condition, the page is the host's query itself with the paging after its own order
//     (OFFSET/FETCH on the server, LIMIT/OFFSET on the embedded database);
//   - with one (it names the query's result columns), the query is wrapped: its unnamed columns named after
//     their text, each order term that is no result column carried out as a hidden column (kPrefijoOculta),
//     and the wrapper ordered by them; the order stays inside only with TOP.
#pragma once

#include <QString>
#include <QStringList>

namespace PaginaSQL {

// Hidden order columns end the page's columns, named with this prefix: readers leave them out.
inline constexpr const char* kPrefijoOculta = "PC_ORDEN_";
bool EsOculta(const QString& nombre);

// Rows desde+1 to desde+cuantas of the query under the condition (empty: none). `clave`, a result column that
// tells the rows apart (empty: none), ends the order: rows that tie on the query's own order keep their place
// from one page to the next, which the server does not promise otherwise (nor for an unordered query, whose
// pages it orders by the key instead of by nothing).
QString Pagina(const QString& consulta, const QString& condicion, long desde, long cuantas, bool servidor,
               const QString& clave = QString());
// The count of the query's rows under the condition.
QString Conteo(const QString& consulta, const QString& condicion);
// Every row of the query under the condition, in its order (the query itself without a condition).
QString Completa(const QString& consulta, const QString& condicion);
// The result names of the query's select list as written (an unnamed column gives an empty name). When the list
// holds a bare * over one table or view, `tabla` gets that name (else it is emptied).
QStringList Columnas(const QString& consulta, QString* tabla);

}  // namespace PaginaSQL
