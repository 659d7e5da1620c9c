// Report template files as the printing driver opens them: a stored name completed with the program folder,
// default forms when a file is unset or missing, and a local copy of every template in the user's own cache
// folder (QStandardPaths::CacheLocation, 0700: no other account can plant a template there).
//
// The cache keeps one sub-folder per source folder: two business units' templates of one name never share a
// copy. A copy is used only when its content is the source's (their SHA-256 hashes are equal), else it is copied
// again, written whole under a temporary name first, so an interrupted copy never leaves a broken template behind.
#pragma once

#include <QString>
#include <functional>

// The path to print from for the stored name `Archivo` (empty, a bare name, or a path ending in ".rpt") of the
// report key `Nombre`: the cached copy when there is one, else the resolved file. Never fails towards the
// caller; a file that cannot be found is reported to the operator and replaced by the default form.
QString ResuelveArchivoReporte(const QString& Archivo, const QString& Nombre);

// The file a path returned by ResuelveArchivoReporte was copied from (the path itself when it is no copy), so
// a variant of a template ("2.rpt") is looked for beside its source.
QString OrigenReporte(const QString& ruta);

// The cache folder (the user's cache folder + "/VQK_RPT_CACHE"); empty when that folder cannot be used.
QString CarpetaCacheReportes();

// The cached copy of `origen`, copied again when it is missing or its content differs from the source's.
// Empty when no copy could be made or kept (the caller prints from the source). `progreso`, when given, is
// called after each block with the bytes copied so far; answering False abandons the copy.
QString CopiaLocalReporte(const QString& origen, const std::function<bool(qint64)>& progreso = {});
