// Text, file and process helpers of the send form: the HTML body, quoting for the mail helper's logged
// command line, style sheets, temporary names, UTF-8 files, the helper's log and its output.
#pragma once

#include <QString>

class QProcess;

// The plain message as an HTML document: &, <, > and " escaped, every line end (CR LF, CR or LF) marked
// with "<BR>", enclosed in "<HTML><BODY>" and "</BODY></HTML>". The budget-signing link block of the
// message (<a href='https://...'> 'caption' </a>.) stays a working link.
QString TextoAHtml(const QString& texto);
// A value between double quotes, its own double quotes doubled.
QString EntreComillas(const QString& texto);
// Puts the first existing ".css" file of `lista` (paths separated by ";" or ",") into the HTML's head.
QString HtmlConEstilo(const QString& html, const QString& lista);
// The whole text of a UTF-8 file; throws Err 53 when it cannot be read.
QString LeerArchivoUtf8(const QString& ruta);
// The report HTML's style classes as inline style attributes, and "&nbsp" completed.
QString EstiloEnLinea(const QString& html);

// The temporary folder with its trailing "/": this run's folder of the user's own (CarpetaTemporalDeSesion(),
// removed when the program ends); empty when it cannot be made.
QString GetWindowsTempFolder();
// A new empty file of the temporary folder, made 0600 under a name no other file has (QTemporaryFile):
// prefix_yyyyMMdd_hhmmss_XXXXXX.ext; its path, or empty when it cannot be made. The caller removes it when done;
// what it leaves goes with the folder at the program's end.
QString TempFilePath(const QString& prefijo, QString ext);
// Writes the text as UTF-8 (no byte-order mark), replacing the file; throws Err 75 when it cannot.
void SaveUtf8(const QString& ruta, const QString& texto);
// Appends "yyyy-MM-dd hh:mm:ss | text" and a line end, creating the file; throws Err 75 when it cannot.
void AppendLogFile(const QString& ruta, const QString& texto);
// Adds the complete lines the process has already written (standard output, then error), each followed
// by CR LF, without waiting for more.
void LeeSalidaProceso(QProcess& proceso, QString& salida, QString& error);

// A part of a file name made safe: path separators, "..", and control characters replaced by "_".
QString ParteDeNombre(const QString& texto);
