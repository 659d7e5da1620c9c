// Batch and serial lists of voucher lines: texts of pieces separated by "|", with a second text holding one
// quantity per batch.
#pragma once

#include <QString>
#include <QStringList>

// Cuts Texto at "|" into Arreglo: the trimmed pieces in order followed by one empty element (a text with no
// piece leaves the single empty element). A leading "|" is ignored; two separators in a row give an empty piece.
void Cuenta_Series_Y_Lotes(const QString& Texto, QStringList& Arreglo);

// The batches of Lotes whose quantity at the same position of Cantidades is above zero, each followed by one
// blank; "" when Cantidades is empty. Lotes loses its characters 255 first (in the caller's variable too).
QString Cuenta_Series_Lotes(QString& Lotes, const QString& Cantidades);
