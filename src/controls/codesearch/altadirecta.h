// Quick creation of a master row from the code search: who may create rows in which table, the next
// free code, the stored description, and the creation itself (the row and, for sale and purchase reasons,
// its eight companion rows) as one transaction on the caller's connection.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

class Conexion;

class AltaDirecta {
public:
  // The task that guards creation in `tabla` (case ignored); nullopt when creation is never offered there.
  static std::optional<QString> TareaDeAlta(const QString& tabla);
  // Width of a new code: 25 for maintenance rows, 4 elsewhere.
  static int LargoCodigo(const QString& tabla);
  // The statement that finds the user's right.
  static QString SentenciaDerecho(const QString& tarea, const QString& usuario);
  // The number right-aligned with blanks to `largo`; a longer number is written in full.
  static QString Codigo(long numero, int largo);
  // What a code means as a number: a whole number between blanks; nullopt for any other code.
  static std::optional<long> Numero(const QString& codigo);
  // The stored description: the typed text trimmed, fitted to 50 characters, commas and apostrophes removed.
  static QString Descripcion(const QString& tecleado);
  // The table named for the operator: "V_TA_MotivoVta" reads "MotivoVta", "TA_ESTADOS" reads "ESTADOS".
  static QString NombreCorto(const QString& tabla);

  struct Resultado {
    bool Creado = false;
    bool Duplicado = false;  // the description exists already: nothing was written
    QString Codigo;          // the new code, padded
    QString Sentencia;       // the master row's insert (empty when the failure came before it)
    QString Motivo;          // the database's reason of a failure
  };
  // Creates the row. The duplicate check, the code allocation, the insert and the companion rows run in
  // one transaction: any failure leaves nothing written. A code another workstation took in between
  // (the table's unique key refuses it) is allocated again, a few times.
  static Resultado Crea(Conexion& cn, const QString& tabla, const QString& campoCodigo, const QString& campoDescripcion,
                        int largo, const QString& tecleado, const QString& cuenta,
                        const QDate& hoy = QDate::currentDate());
};
