// The reader of the article web services' answers. Lenient: besides standard JSON it takes strings and
// keys in single quotes, keys without quotes, members and elements without commas, comments, and passes
// over parentheses like blanks. It never throws: each problem appends a line to ErroresJson() and the
// reader returns what it built so far.
//
// Limits against hostile answers: texts beyond MaximoCaracteres and nesting beyond ProfundidadMaxima are
// refused with a message, and a quoted stretch of text in a message is cut to a few hundred characters.
#pragma once

#include "valorjson.h"

#include <QByteArray>
#include <QString>

namespace Json {

inline constexpr qsizetype MaximoCaracteres = 8 * 1024 * 1024;
inline constexpr int ProfundidadMaxima = 256;

// A dictionary, a list, or the empty value ("nothing") when the first character after blanks and comments
// is neither "{" nor "[" (ErroresJson() is then "Invalid JSON").
ValorJson InterpretaJson(const QString& texto);
// The same from the bytes of an answer: they must be UTF-8 (a leading byte-order mark is skipped); bytes
// that are not give nothing and a message naming the first bad byte.
ValorJson InterpretaJsonUtf8(const QByteArray& bytes);
// The messages of the last parse, each ending in CR LF; empty when it went well.
const QString& ErroresJson();

}  // namespace Json
