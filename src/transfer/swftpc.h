// One FTP job described by a command text of KEY=value; pairs: connect, make sure the remote folder
// exists, then upload, download or delete one file, every file of a folder, or each file a command file
// lists, with the transfer notice showing how it goes. An empty command text opens the interactive window.
#pragma once

#include <QString>

// The values a command text carries (absent keys are empty).
struct ComandoFTP {
  QString Download, Server, Usuario, Password, Puerto, Archivo, DirWeb, DirDestino, Proxy, ProxyPass;
};

// Reads the pairs: the text is cut at every ";", each pair at its first "=", keys compared exactly without
// regard to case, the first pair of a key counts. A pair without its ";" or without "=" raises error 5.
ComandoFTP LeeComandoFTP(const QString& Comando);

// A remote or listed name that may become a file of `carpeta`: no folder separators, no "." or "..",
// no drive; the local path, or empty when refused.
QString RutaLocalSegura(const QString& carpeta, const QString& nombre);

// NadaSubido ends true unless a file of the command file was uploaded; an empty RutaLocal becomes the
// program folder.
void EjecutaComandoFTP(const QString& Comando, bool& NadaSubido, QString& RutaLocal);
