#pragma once
// The order and equality of texts under the embedded database's collations, as the company's SQL Server
// gives them: CI_TB as Latin1_General_CI_AS (letter case never counts, accents tell texts apart but never
// move a letter out of its place: "Álvarez" next to "Alvarez", "Ñandú" after "Nandu" and before "Oviedo"),
// CI_AI_TB as Latin1_General_CI_AI (neither case nor accents count: "José" equals "JOSE"). Trailing blanks
// never count. The weights are ICU's root collation; texts of ASCII letters, digits and signs are compared
// through a table taken from that same collator, which gives the same answer at a fraction of the cost.

#include <QString>

namespace Intercalacion {

// Whether ICU's collators could be opened (false with the reason: the database cannot order texts).
bool Disponible(QString* motivo = nullptr);

// Compares two UTF-8 texts: negative, 0 or positive.
int Compara(const void* a, int na, const void* b, int nb, bool sinAcentos);
// The same through ICU alone, without the table (for the test that holds both answers equal).
int ComparaPorICU(const void* a, int na, const void* b, int nb, bool sinAcentos);

// One character against another in the collation's order (the ranges of LIKE's [a-z]).
int ComparaLetras(QChar a, QChar b, bool sinAcentos);

// The text with letter case taken away, character by character (its length and positions kept: CHARINDEX
// and REPLACE answer positions in the original), for LIKE and the searches under CI_TB. With sinAcentos
// the accents go too (for LIKE under CI_AI_TB: the length may change).
QString Pliega(const QString& s, bool sinAcentos = false);

}  // namespace Intercalacion
