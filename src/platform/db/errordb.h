#pragma once
// One entry of a connection's error list, and the exception a recordset member throws.

#include <QList>
#include <QString>
#include <exception>
#include <string>

// An error as the connection reports it: the provider's number (an HRESULT-style code, negative),
// the server's native number (SQL Server numbering on every back end: 2627, 547, 8152...),
// the description, the source and the SQL state.
struct ErrorDB {
  long Number = 0;
  long NativeError = 0;
  QString Description;
  QString Source;
  QString SQLState;
};

// Provider numbers the layer puts in ErrorDB::Number.
namespace ErrorDBNumero {
constexpr long ErrorComando = -2147217900;     // 0x80040E14: the server refused the command
constexpr long ErrorIntegridad = -2147217873;  // 0x80040E2F: a constraint refused the row
constexpr long ErrorProveedor = -2147467259;   // 0x80004005: connection or provider failure
constexpr long ErrorTiempo = -2147217871;      // 0x80040E31: command time-out
constexpr long Cancelada = -2147217842;        // 0x80040E4E: the statement was stopped by its watcher
}  // namespace ErrorDBNumero

// Native numbers the layer produces (SQL Server's own numbering).
namespace ErrorNativo {
constexpr long ConexionPerdida = 11;
constexpr long Sintaxis = 102;
constexpr long ObjetoInexistente = 208;
constexpr long ColumnaInexistente = 207;
constexpr long NuloNoPermitido = 515;
constexpr long ClaveForanea = 547;
constexpr long Bloqueo = 1205;
constexpr long IndiceUnicoDuplicado = 2601;
constexpr long ClaveDuplicada = 2627;
constexpr long CommitSinTransaccion = 3902;
constexpr long RollbackSinTransaccion = 3903;
constexpr long TextoTruncado = 8152;
// A statement the embedded back end cannot translate faithfully: refused, never run differently.
constexpr long SentenciaNoAdmitida = 50001;
// A statement asked for while the connection's watcher runs (in the middle of another statement): refused.
constexpr long ConexionOcupada = 50002;
}  // namespace ErrorNativo

// Recordset member errors (ADO numbering the callers test).
namespace ErrorRecordset {
constexpr long ElementoNoEncontrado = 3265;           // Fields("name") with an unknown name
constexpr long ObjetoCerrado = 3704;                  // any member of a closed recordset
constexpr long SinRegistroActual = 3021;              // BOF or EOF is True
constexpr long OperacionNoPermitida = 3219;           // e.g. closing with an update pending
constexpr long NoActualizable = 3251;                 // the recordset was not opened for update
constexpr long ConflictoActualizacion = -2147217864;  // 0x80040E38: row changed or gone since read
}  // namespace ErrorRecordset

// Thrown by Recordset/Field members (and Conexion::EjecutaOFalla), never by Conexion::Execute.
class ExcepcionDB : public std::exception {
public:
  explicit ExcepcionDB(ErrorDB e) : error(std::move(e)), texto_(error.Description.toStdString()) {}
  ExcepcionDB(long number, const QString& description, const QString& source = QStringLiteral("Percibos.DB"))
      : ExcepcionDB(ErrorDB{number, 0, description, source, QString()}) {}
  const char* what() const noexcept override { return texto_.c_str(); }
  ErrorDB error;

private:
  std::string texto_;
};
