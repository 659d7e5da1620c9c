#pragma once
// What the numbering module needs of the layers below it, in one place: parameterised reads and writes
// on the main (or central) connection, the settings reader, the common error handler, the session values
// and the report class. Each is a replaceable hook so that the module can also run on a bare connection
// (benchmarks, the many-workstation test helper).

#include "platform/err/err.h"
#include "platform/variant/variant.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

class Conexion;
class Recordset;

namespace ast {

// One row of a read, columns found without regard to letter case.
class Fila {
public:
  void Agrega(const QString& nombre, const Variant& valor);
  bool Tiene(const QString& nombre) const;
  // The value of a column; a column the row does not have is an error (as the recordset's Fields).
  const Variant& operator[](const QString& nombre) const;

private:
  QHash<QString, int> indice_;
  QList<Variant> valores_;
};
using Filas = QList<Fila>;

// The report class members a journal-entry print job uses.
class ReporteAsiento {
public:
  virtual ~ReporteAsiento() = default;
  virtual int DestinoPantalla() = 0;
  virtual int DestinoImpresora() = 0;
  virtual void SetDestino(int destino) = 0;
  virtual void SetBanderaImpresion(bool valor) = 0;
  virtual void Imprimir(const QString& reporte, const QStringList& ordenCampos, const QString& formulaSeleccion,
                        const QString& conexionDSN, const QString& formula1, const QString& formula2,
                        const QString& formula3, const QString& formula4, const QString& formula5,
                        const QString& subreporte1, const QString& subreporte2, const QString& subreporte3) = 0;
  virtual void Finaliza(int codigo) = 0;
};

// Each member holds its working default from construction (a standalone default here, the program's
// layers once ConectaEntornoPrograma ran); a test replaces a member and puts the saved Entorno back.
struct Entorno {
  Entorno();
  // The main connection and, while it is open, the central point-of-sale connection (else null).
  std::function<Conexion*()> Principal;
  std::function<Conexion*()> Central;
  // Rewrites a statement for the user's rights before it runs (restricted tables to their views,
  // "@Admin_" markers removed). Default: identity.
  std::function<QString(const QString&)> Reescribe;
  // Cfg(clave, "", "DATOS"): one blank for a missing setting.
  std::function<QString(const QString& clave)> Cfg;
  // DB_Dll.TratamientoErrores on the main connection, default buttons; returns 3, 4 or 5.
  std::function<int(const Err& error, const QString& rutina)> TratamientoErrores;
  std::function<QString()> UsuarioSesion;
  std::function<QString()> ConexionDSN;
  std::function<ReporteAsiento*()> Reporte;
  // Today's date for the expiry of numbering books.
  std::function<QDate()> Hoy;
};

// The hooks in force (wired to the program's layers on first use).
Entorno& entorno();

// --- statements (values bound as parameters; a failure throws Err with the native number) -------------------------------
Filas Lee(const QString& sql, const QList<Variant>& parametros = {}, Conexion* cn = nullptr);
long Ejecuta(const QString& sql, const QList<Variant>& parametros = {}, Conexion* cn = nullptr);
// Opens the caller's recordset on a parameterised read (client-side rows).
void Abre(Recordset& rs, const QString& sql, const QList<Variant>& parametros, Conexion* cn = nullptr);
Conexion& Principal();
bool EnTransaccion(Conexion* cn = nullptr);

// --- steps trapped through the common error handler -------------------------------------------------
enum class Resultado { Hecho, Omitido, Salir };
// Runs paso; on an error asks the handler: retry repeats it, ignore returns Omitido, anything else Salir.
Resultado Paso(const QString& rutina, const std::function<void()>& paso);

// --- values ---------------------------------------------------------------------------------------
bool EsNulo(const Variant& v);
QString Texto(const Variant& v);  // Null -> ""
qint64 Entero(const Variant& v);  // whole number; Null, empty or not a number -> 0
qint64 Entero(const QString& texto);
double Doble(const Variant& v);
Currency Moneda(const Variant& v);
QDate Fecha(const Variant& v);  // invalid when empty or not a date
QDate Fecha(const QString& texto);
bool Booleano(const QString& texto, bool porDefecto);  // the ValorBooleano words

// --- texts ------------------------------------------------------------------------------------------
QString Ajusta4(const QString& texto);                         // the suite's fixed 4-character form of a code
QString Formato(qint64 n, int digitos);                        // leading zeros, at least `digitos` digits
bool EnLista(const QString& valor, const QStringList& lista);  // trimmed, any case
QString Cita(const QString& texto);                            // 'text' with apostrophes doubled

// The letters a voucher may carry; a letter is valid only when it is exactly one of them.
inline const QString LetrasPermitidas = QStringLiteral("A,B,C,E,R,X,M");
bool EsLetraValida(const QString& letra);

}  // namespace ast

namespace ast {
// Wires the hooks to the program's layers (main and central connection, settings, error handler,
// session values, report class). Called once, when the hooks are first used.
void ConectaEntornoPrograma(Entorno& e);
}  // namespace ast
