// A form's last control values and its position and size, kept per user and form key in TA_CONFIG_FORM,
// so the form opens again as the user left it.
#pragma once

#include "platform/forms/forms.h"

#include <QString>
#include <QStringList>

// Replaces the stored rows of the form key (form name + OtrosParametros) and user with the form's present
// state. OtrosParametros holding "@" makes the rows shared by every user and leaves out the form's own
// geometry rows; OnlyObjectName limits the save to that control; GuardarListas adds list-box items.
// The delete and the inserts run in one transaction: a failure leaves the previous rows as they were.
// Returns whether the rows were written (callers may ignore it).
bool GrabaUltimosValoresDB(Form& Formulario, const QString& OtrosParametros = QString(),
                           const QString& OnlyObjectName = QString(), bool GuardarListas = false);

// Applies the stored values of the form key and user to the form's controls (one query), restores the form's
// position and size when OtrosParametros is empty, and keeps the form on the screen.
void RecuperaUltimosValoresDB(Form& Formulario, const QString& OtrosParametros = QString(),
                              const QString& OnlyObjectName = QString());

// The stored form of a key column: trimmed and cut to the column's width, the same for delete, insert and
// select so rows never pile up.
QString ClaveNormalizada(const QString& texto, int ancho);

// The INSERT statements of a save: cabecera followed by the rows' value lists, at most FilasPorInsercion
// rows each, because SQL Server refuses a VALUES list of more than 1000 rows.
inline constexpr int FilasPorInsercion = 500;
QStringList InsercionesPorTrozos(const QString& cabecera, const QStringList& filas);

// What the last restore counted (the timing log's figures).
struct ResumenRecuperacion {
  int Controles = 0, Consultas = 0, Valores = 0, Errores = 0, FilasPrecargadas = 0;
};
ResumenRecuperacion UltimaRecuperacion();
