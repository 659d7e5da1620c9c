// Statement builders (field/value pairs into INSERT and UPDATE texts) and the batch runner that sends the
// statements of one operation as one transaction.
#pragma once

#include "data/db_dll.h"

#include <QList>
#include <QString>
#include <QStringList>

// The statement list of one transaction: starts as one empty element; every ArmaSentenciaSQL writes into the
// last (empty) element and adds a new empty one; blank elements are skipped when the list is sent.
class ListaDeSentencias : public QStringList {
public:
  ListaDeSentencias() : QStringList{QString()} {}
  void Reinicia() {
    clear();
    append(QString());
  }
  // True when every element is blank.
  bool EstaVacia() const;
};
// The list shared by the modules that build one transaction across several routines.
ListaDeSentencias& ListaDeSentenciasComun();

struct ParCampoValor {
  QString Campo;
  QString Valor;  // already an SQL literal
};
using ListaParesCampoValor = QList<ParCampoValor>;
// The module-level pair list the builders fill and consume.
ListaParesCampoValor& ParesCampoValor();

// Appends {Campo, literal} to ParesCampoValor() (a new list when Reiniciar). Every single quote is removed
// from Valor first (in the caller's variable too); "NULL" in any case gives NULL; otherwise
// DBPrincipal().SQLValue(Valor, Tipo).
void AgregaCampo(const QString& Campo, QString& Valor, const QString& Tipo = QStringLiteral("'"),
                 bool Reiniciar = false);
void AgregaCampo(const QString& Campo, Variant& Valor, const QString& Tipo = QStringLiteral("'"),
                 bool Reiniciar = false);
void AgregaCampo(const QString& Campo, const Variant& Valor, const QString& Tipo = QStringLiteral("'"),
                 bool Reiniciar = false);

// The same, the literal chosen by the type of the recordset's column Campo: text trimmed (empty: NULL),
// numbers bare, Boolean 1/0, dates quoted (empty: NULL).
void AgregaCampoValorSQL(Recordset& rs, const QString& Campo, const Variant& Valor, bool Reiniciar = false);

// INSERT (EsUpdate False) or UPDATE (True) of Tabla from the pairs, appended to Lista. An UPDATE with a
// blank Where raises error 5 instead of changing every row. The pairs are emptied unless ConservarPares.
// Returns the statement.
QString ArmaSentenciaSQL(ListaParesCampoValor& Pares, ListaDeSentencias& Lista, const QString& Tabla,
                         bool EsUpdate = false, const QString& Where = QString(), bool ConservarPares = false);

// Appends "(names) VALUES (values)" to Texto; empties the pairs when Limpiar.
void ArmaCamposYValores(QString& Texto, ListaParesCampoValor& Pares, bool Limpiar = true);

// The batch text GActualizarDatoScript sends: "BEGIN TRANSACTION ", two CRs, each non-blank element
// preceded by a CR, and a closing CR.
QString TextoDelLote(const ListaDeSentencias& Lista);

// Sends the list as one transaction on DBPrincipal (or on db). Fallo False and nothing sent when every
// element is blank. On errors (2627 only counted without IgnoraDuplicados, 547 only without IgnoraFK) it
// rolls back, sets Fallo, ErrorNativo and DescError from the first counted error, writes AUX_ERR and, with
// MostrarMensaje, shows every error line in a box titled "Aviso al Operador!"; else it commits. A failed
// commit counts as an error.
void GActualizarDatoScript(const ListaDeSentencias& Lista, bool& Fallo, long& ErrorNativo,
                           bool IgnoraDuplicados = false, bool IgnoraFK = false, QString* SentenciaSQL = nullptr,
                           QString* DescError = nullptr, bool MostrarMensaje = true);
void GActualizarDatoScriptEn(DB_Dll& db, const ListaDeSentencias& Lista, bool& Fallo, long& ErrorNativo,
                             bool IgnoraDuplicados = false, bool IgnoraFK = false, QString* SentenciaSQL = nullptr,
                             QString* DescError = nullptr, bool MostrarMensaje = true);

// One row into AUX_ERR on DBPrincipal (after the rollback, outside the failed transaction). An empty
// Proceso becomes the executable name (and the caller's variable holds it). Texts cut to the column sizes;
// a failure while writing is ignored. The password of a connection text in sql is never written.
void GrabaErrorSQL(const QString& sql, QString& Proceso, long Error, const QString& Descripcion);
void GrabaErrorSQL(const QString& sql, const QString& Proceso, long Error, const QString& Descripcion);

// The handler of the article save: conversion, null, duplicate-key boxes, else TratamientoErrores2 with
// "Actualizar Datos".
int TratamientoErrorADO(const Err& ErrObj, const QString& Campo);
