// Rich-text (RTF) texts of task lines: the accent escapes of a stored description turned into plain vowels,
// and the small document the print data makes of a diary entry's description and observation.
#pragma once

#include <QString>

// True when the text, trimmed, holds "{\rtf1\ansi" or "{\rtf1\fbidis" (letter case ignored).
bool EsTextoRTF(const QString& Texto);

// The hexadecimal escapes of accented vowels ("\'e1", "\'E9", "\'c1" ...) become plain vowels ("a", "e", "A");
// control words and every other escape stay as they are. Leaves the result in Texto and returns it.
QString QuitaAcentosRTF(QString& Texto);

// A plain text as the body of an RTF document: "\", "{" and "}" escaped, line breaks as "\par ", characters
// beyond ASCII as "\'hh" of the Windows code page (or "\uN?" when it has none).
QString EscapaRTF(const QString& Texto);

// "{\rtf1\ansi " + description + "\par " + observation + "}", both escaped.
QString TextoRTFDiario(const QString& Descripcion, const QString& Observaciones);
