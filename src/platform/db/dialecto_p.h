#pragma once
// Internal to the translator (dialecto.cpp, lexico.cpp, reescritura.cpp): the tokens, the tree of a
// statement and the passes that rewrite it.

#include "platform/db/dialecto.h"

#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace dialecto_interno {

// ---- tokens and batches (lexico.cpp) --------------------------------------------------------------
struct Tok {
  enum T { Ident, Cita, Cadena, Numero, Var, Global, Op, Coma, PA, PC, Punto, PuntoComa, Param, Crudo };
  T t = Crudo;
  QString s;           // identifier name / literal content / raw text
  bool esp = true;     // whitespace before
  int pos = 0;         // offset in the source
  int fin = 0;         // offset after the token
  bool linea = false;  // a line break before
  int ord = -1;        // ordinal of a "?" placeholder
  int lit = -1;        // ordinal of a text or number literal
};

// A statement the translator stops: native number, text, and whether the batch stops too.
struct ErrorTraduccion {
  long nativo;
  QString texto;
  bool detiene;
};

// Refuses what the embedded database cannot run faithfully (50001).
[[noreturn]] void Rechaza(const QString& motivo);
std::vector<Tok> Tokeniza(const QString& q);
bool EsPalabra(const Tok& t, const char* p);
QString Mayus(const Tok& t);
const QSet<QString>& Reservadas();
bool EsInicioSentencia(QLatin1StringView m);
bool EsInicioSentencia(const QString& m);

// ---- the tree and its rewriting (reescritura.cpp) -----------------------------------------------
struct Nodo {
  Tok tok;
  bool grupo = false;
  std::vector<Nodo> hijos;
};

Nodo Crudo(const QString& s, bool esp = true);
Nodo Grupo(std::vector<Nodo> hijos);
// The tree of a token list from i; dentro: inside a group (its ")" ends it).
std::vector<Nodo> Arbol(const std::vector<Tok>& toks, size_t& i, bool dentro, int profundidad = 0);
// A literal's place in a statement template (see Dialecto::Traduce).
constexpr char16_t kHueco = 0xFFFF;
void Serializa(const std::vector<Nodo>& seq, QString& out, std::vector<int>* huecos = nullptr);
QString Texto(const std::vector<Nodo>& seq);

struct Contexto {
  const EsquemaDialecto* esquema = nullptr;
  int nivel = 0;
  QHash<QString, QString> alias;  // upper alias/table -> table
  QStringList tablas;
  mutable QHash<int, TipoColumnaDialecto> parametros;  // "?" ordinal -> the column it meets
  mutable QHash<int, TipoColumnaDialecto> acciones;    // literal ordinal -> the date or sized column it meets
  mutable QList<int> columnasImporte;                  // result columns computed from amounts
  mutable QList<int> columnasTexto;                    // result columns converted to text
  mutable QHash<int, QString> nombresColumna;          // result columns' aliases as written
};

// The statement being rewritten (for the passes that note where placeholders and literals land).
extern thread_local const Contexto* contextoActual;

// ORDER BY in a derived table, subquery or view without TOP, OFFSET or FOR XML: the server's 1033
// thrown (ordeninterno.cpp).
void OrdenEnConsultaInterna(const std::vector<Nodo>& arbol);
// ORDER BY ... OFFSET n ROWS [FETCH NEXT m ROWS ONLY] at this level: SQLite's LIMIT m OFFSET n.
void ReescribeOffset(std::vector<Nodo>& seq);
// Rewrites at every depth (names, functions, hints) and the tables the statement names.
void Pase1(std::vector<Nodo>& seq, Contexto& cx);
void RecogeTablas(const std::vector<Nodo>& seq, Contexto& cx);
// UPDATE ... FROM ... JOIN in SQLite's form.
void ReescribeUpdateFrom(std::vector<Nodo>& seq);
// The rewrites that need the tables' column types (dates, lengths, TOP, amounts, "+", conversions).
void Pase2(std::vector<Nodo>& seq, const Contexto& cx, bool principal);
// The type of the column an expression [ini, fin] names (Desconocida for anything else).
TipoColumnaDialecto TipoDe(const std::vector<Nodo>& seq, long ini, long fin, const Contexto& cx);
bool EsNombre(const Nodo& n);
QString NombreDe(const Nodo& n);
// SUM/AVG as exact aggregates, AVG of integers truncated (resultados.cpp).
void ReescribeAgregados(std::vector<Nodo>& seq, const Contexto& cx);
// The result columns' amounts, texts and aliases as written (resultados.cpp).
void ColumnasImporte(const std::vector<Nodo>& seq, const Contexto& cx);
// A date or date-and-time column.
bool EsFecha(const TipoColumnaDialecto& t);
// A date text for a date column, as the server reads it: ISO in the column's form; empty gives
// 1900-01-01; not a date: the server's 241 or 242 thrown.
QString TextoFecha(const QString& texto, const TipoColumnaDialecto& tipo);
// A literal (or "?") written to or compared with a date column: converted, and remembered for the
// statement's kept shape.
void ConvierteFecha(Nodo& n, const TipoColumnaDialecto& tipo);
// A text longer than the column's declared length: 8152.
void ExigeLargo(const QString& texto, const TipoColumnaDialecto& tipo);
// A literal (or "?") written to a sized text column: its length checked, and remembered for the kept shape.
void CompruebaLargo(const Nodo& n, const TipoColumnaDialecto& tipo);

// ---- pieces of expressions (reescritura.cpp) ------------------------------------------------------
// A primary ending at e: its first index; starting at s: its last index (-1: none).
long PrimarioAtras(const std::vector<Nodo>& seq, long e);
long PrimarioAdelante(const std::vector<Nodo>& seq, long s);
std::vector<std::vector<Nodo>> PartesPorComa(const std::vector<Nodo>& hijos);
// f(a, b) as nodes; a keyword node the later passes read as one.
std::vector<Nodo> Llamada2(const QString& f, std::vector<Nodo> a, const std::vector<Nodo>& b);
Nodo Palabra(const QString& s);
// Dates, collation and sizes of the comparisons at this level from desde (assignments of UPDATE ... SET left).
void Comparaciones(std::vector<Nodo>& seq, const Contexto& cx, long desde, const QSet<long>& asignaciones);

// ---- values written and computed as the server types them (valores.cpp) ---------------------------------
// INSERT ... VALUES, INSERT ... SELECT and UPDATE ... SET: dates read as the column's type, declared lengths
// checked, the identity column left out of an INSERT without a column list.
void Escrituras(std::vector<Nodo>& seq, const Contexto& cx, QSet<long>& asignaciones);
// The literals (and "?") that give the value of the expression [a, b] written to or compared with a date:
// the expression itself, each result of a CASE, each argument of ISNULL or COALESCE, inside parentheses.
void FechasDeExpresion(std::vector<Nodo>& seq, long a, long b, const TipoColumnaDialecto& tipo);
// ISNULL(a, b) gives a's type: b converted to it (cut to a's length, made whole, rounded to a's scale).
void ReescribeIsNull(std::vector<Nodo>& seq, const Contexto& cx);
// ROUND as the server's: negative lengths, truncation, 8115 when the result outgrows its type.
void ReescribeRound(std::vector<Nodo>& seq, const Contexto& cx);
// DATEADD's date given as a text is the server's datetime (read by DATEFORMAT dmy).
void FechaDeDateAdd(std::vector<Nodo>& seq);
// "x COLLATE ..._CI_AI LIKE p": the LIKE that ignores accents too.
void ReescribeLikeSinAcentos(std::vector<Nodo>& seq);
// Whether a product or quotient of a and b is money (money with money or a whole number); a number literal
// that decided it becomes part of the statement's shape.
bool OperacionDeDinero(std::vector<Nodo>& a, std::vector<Nodo>& b, const Contexto& cx);
// The value as money: rounded to four decimals.
std::vector<Nodo> ComoDinero(std::vector<Nodo> valor);
// Whether a call the rewrites wrote (f and its arguments) gives money, and money's type.
bool EsDinero(const QString& f, const std::vector<Nodo>& argumentos);
TipoColumnaDialecto TipoDinero();

}  // namespace dialecto_interno

// A batch's tokens, kept for the translator of each of its statements.
struct Dialecto::TokensSentencia {
  mutable std::vector<dialecto_interno::Tok> toks;
  mutable bool tomados = false;  // handed to the translator (moved out): read the text again if asked twice
};
