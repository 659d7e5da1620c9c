// The folders and files of the user's own: the program's cache, its data folder (QZERR.LOG) and its temporary
// folder live where only this account can enter, never in a folder others share (/tmp). A folder is created
// 0700; an existing one must be a real folder of this user (a link planted in its place is refused), and loses
// whatever access others had. A file of such a folder is opened without following a link and created 0600.
//
// The temporary folder is the cache folder's "tmp"; the environment's TEMP and TMP are not read (on this
// platform they name no folder of the user's own, and when set they are usually the shared /tmp). Temporary
// files are made there with QTemporaryFile / QTemporaryDir and removed when done; a file that another program
// reads after the call that wrote it (the desktop's viewer, the mail helper) goes into the folder of this run,
// CarpetaTemporalDeSesion(), removed with everything in it when the program ends.
#pragma once

#include <QFile>
#include <QString>

// Makes `ruta` a folder of the user's own: created 0700 when missing (with its missing parents, each 0700); an
// existing one must be a folder (not a link to one) owned by this user, and is set to 0700 when others had
// access. False with the reason in *motivo, in the program's words.
bool AseguraCarpetaPropia(const QString& ruta, QString* motivo = nullptr);

// The program's cache folder (QStandardPaths::CacheLocation), its data folder (AppLocalDataLocation) and its
// temporary folder (the cache's "tmp"), each made by AseguraCarpetaPropia; empty when that refused it (the reason
// in *motivo).
QString CarpetaCachePropia(QString* motivo = nullptr);
QString CarpetaDatosPropia(QString* motivo = nullptr);
QString CarpetaTemporal(QString* motivo = nullptr);

// The folder of this run inside CarpetaTemporal(), made on first use (QTemporaryDir, 0700) and removed with
// everything in it when the program ends; empty when it cannot be made.
QString CarpetaTemporalDeSesion(QString* motivo = nullptr);
// Removes that folder now, for an end that runs no destructor (_exit).
void BorraCarpetaTemporalDeSesion();

// How a file of a folder of the user's own is opened.
enum class AperturaPropia {
  Agrega,  // for appending; created 0600 when missing
  Nuevo,   // write-only, only when no file of that name exists (O_EXCL), created 0600
  Lee,     // read-only
};
// Opens `ruta` into `f` without following a link: the file must be a plain file of this user with a single name;
// a file others could read is set to 0600. False with the reason in *motivo (f stays closed).
bool AbreArchivoPropio(QFile& f, const QString& ruta, AperturaPropia modo, QString* motivo = nullptr);

// Writes `datos` whole as `ruta` (a file of a folder of the user's own), 0600 from its first byte: written under a
// temporary name beside it and renamed over the old file, so a failure leaves the old file as it was.
bool GrabaArchivoPropio(const QString& ruta, const QByteArray& datos, QString* motivo = nullptr);
