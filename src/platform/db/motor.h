#pragma once
// Back end interface behind Conexion (internal to the layer).

#include "platform/db/conexion.h"
#include "platform/db/dialecto.h"
#include "platform/db/errordb.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Recordset;

class MotorDB {
public:
  virtual ~MotorDB() = default;
  virtual bool EsSQLite() const = 0;
  virtual bool Abre(const QString& texto, bool crear, int tiempoConexion, int tiempoComando,
                    QList<ErrorDB>& errores) = 0;
  virtual void Cierra() = 0;
  virtual bool Abierto() const = 0;
  // A statement or batch in the program's dialect. Bound values for "?" when parametros is given.
  // nativo: the text is already in the back end's own dialect (the recordset's own UPDATE/INSERT).
  virtual bool Ejecuta(const QString& sql, const QList<Variant>* parametros, long* afectados, Recordset* resultado,
                       QList<ErrorDB>& errores, bool nativo = false) = 0;
  virtual bool EjecutaNativo(const QString& script, QList<ErrorDB>& errores) = 0;
  virtual int Nivel() const = 0;
  virtual void FijaTiempo(int segundos) = 0;
  // Conexion::FijaVigia.
  virtual void FijaVigia(std::function<bool()> sigue) = 0;
  virtual QList<ColumnaInfo> Columnas(const QString& tabla) = 0;
  virtual QStringList Tablas(bool vistas) = 0;
  virtual QStringList ClavePrimaria(const QString& tabla) = 0;
  virtual Variant UltimaIdentidad() = 0;
  virtual QString Traduce(const QString& sql, QList<ErrorDB>& errores) = 0;
  virtual bool CambiaBase(const QString& nombre, QList<ErrorDB>& errores) = 0;
};

MotorDB* CreaMotorSQLite();
// The errors of a statement stopped by the watcher, and of one asked for while the watcher runs.
ErrorDB ErrorCancelada(const QString& fuente);
ErrorDB ErrorConexionOcupada(const QString& fuente);
MotorDB* CreaMotorODBC();
// The statements an ODBC connection runs when it opens, for the database product it reports
// (SQL_DBMS_NAME): on SQL Server, SET DATEFORMAT dmy, which every dd/mm/yyyy literal of the program needs.
QStringList AjustesDeSesionODBC(const QString& motor);

// Helpers shared by the back ends.
namespace TiposDB {
// ADO type, defined size, precision and scale of a declared SQL type text.
void DesdeDeclarado(const QString& declarado, int* tipo, long* tamanio, int* precision, int* escala);
// Where a text to convert comes from. A database (its driver's text, a stored text) always writes numbers with
// a decimal point and no grouping ("1.234" is one and a bit, whatever the workstation); what the program's own
// code hands a field is read by the workstation's separators, as the classic data layer did.
enum class OrigenTexto { Programa, Base };
// A value read as text/number to the Variant of its ADO type.
Variant Convierte(const Variant& crudo, int tipo, int escala, OrigenTexto origen = OrigenTexto::Programa);
// What the translator knows of a column of a declared type.
TipoColumnaDialecto ClaseDialecto(const QString& declarado);
bool EsTextoFechaISO(const QString& s);
Variant FechaDesdeISO(const QString& s);
QString FechaAISO(const Variant& v, bool conHora);
}  // namespace TiposDB
