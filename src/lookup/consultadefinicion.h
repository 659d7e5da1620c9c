// The consult definitions file CONSULTAS.vkd: fixed records of 1202 bytes in the Windows-1252 code page,
// five blank-padded fields (Nombre 100, Tabla 100, Campos 500, Filtro 500, CR LF), no header. The other
// programs of the suite read the same file, so every byte stays where they expect it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

inline constexpr int LargoRegistroConsulta = 1202;
inline constexpr int MaximoRegistrosConsulta = 32767;  // record numbers are 16-bit
inline const QString NombreArchivoConsultas = QStringLiteral("CONSULTAS.vkd");

struct ConsultaDefinicion {
  QString Nombre;  // 100
  QString Tabla;   // 100: the table or view the definition belongs to (the key)
  QString Campos;  // 500: "|COL1|COL2|"
  QString Filtro;  // 500: a condition without WHERE; blank = none
  // The record's 1202 bytes: each field left-aligned, padded with blanks, cut to its width; then CR LF.
  QByteArray Registro() const;
  // The fields of a whole record as stored, with their fill (blanks, NULs) removed from the end.
  static ConsultaDefinicion DesdeRegistro(const QByteArray& registro);
};

// What reading the file found. A missing file is no fault: there are simply no definitions.
struct LecturaConsultas {
  QList<ConsultaDefinicion> Definiciones;  // whole, sound records in file order
  bool Existe = false;
  QString Problema;  // why the file could not be read whole (Spanish, for the operator); "" when sound
};

// Reads every record. A record whose last two bytes are not CR LF, a tail shorter than a record, or a file
// that cannot be opened stop the reading with a Problema; the records before stay usable.
LecturaConsultas LeeConsultas(const QString& ruta);
// The first record whose trimmed Tabla equals the trimmed `tabla`, case ignored. A damaged file's problem
// goes to *problema, or, without it, to the operator (AvisaProblemaConsultas).
std::optional<ConsultaDefinicion> BuscaDefinicionConsulta(const QString& ruta, const QString& tabla,
                                                          QString* problema = nullptr);
// Tells the operator what is wrong with the definitions file, once per problem in the session: every
// lookup reads the file, and one message is enough to have it mended.
void AvisaProblemaConsultas(const QString& problema);

// Appends records after the whole ones: record number = file length / 1202 + 1, so a torn tail is written
// over from its start. Nombre and Campos are trimmed, Tabla kept as given, Filtro blank. False with the
// reason in *error when the file cannot be written or is full.
bool AgregaDefinicionesConsulta(const QString& ruta, const QList<ConsultaDefinicion>& definiciones,
                                QString* error = nullptr);

// The eleven built-in definitions, in the order the suite writes them.
QList<ConsultaDefinicion> ConsultasPorDefecto();
// Appends the built-in definitions to the file at `ruta` (created when missing).
bool GeneraConsultasDefault(const QString& ruta, QString* error = nullptr);
// For v_mv_tropa and V_MV_TROPA_STOCK (case ignored): appends the view's definition to CONSULTAS.vkd and
// stores its column widths; any other name changes nothing. Failures end it quietly (false).
bool DefineConsultaTropa(const QString& tabla);
