// The cash closing of a cash register and operating date (V_MV_CIERRECAJA) and its detail rows per cash
// account and denomination (V_MV_CIERRECAJA00): found, or made together with the rows that need it, in one
// transaction. Two workstations closing the same register at once get one closing: the header is written
// first inside the transaction that writes its rows, and a number or day another workstation took in the
// meantime makes the whole transaction run again, finding that closing.
#pragma once

#include "data/db_dll.h"
#include "platform/variant/variant.h"

#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

class CierreCaja {
public:
  explicit CierreCaja(DB_Dll& db);

  // One denomination box and its quantity (whole, not negative).
  struct Fila {
    Currency Denominacion;
    int64_t Cantidad = 0;
  };
  struct Resultado {
    bool Ok = false;
    int32_t IdCierre = 0;
    QString Error;  // the database's first error, for the operator
  };

  // The workstation's cash register fitted to four characters (CajaSesion).
  static QString IdCaja();
  // The default cash account: MA_CUENTAS.Codigo of the row whose CodigoOpcional is setting MedioDePagoContado.
  QString CuentaEfectivo();

  // The closing of the register for the day; 0 when there is none.
  int32_t Busca(const QDate& dia);
  // The stored quantity of a denomination of an account: by closing, or by load guide when nroGuia is not
  // blank; the row's Valor when its quantity is 0; 0 when there is no row (or it holds Null).
  Currency ObtieneCantidad(int32_t idCierre, const QString& nroGuia, Currency denominacion, const QString& cuenta);
  // The stored initial change of a denomination of an account (by closing or load guide); 0 when none.
  Currency ObtieneInicial(int32_t idCierre, const QString& nroGuia, Currency denominacion, const QString& cuenta);
  // The count rows of an account in a closing, or the rows of a load guide (every account), in stored order.
  QList<Fila> Filas(int32_t idCierre, const QString& nroGuia, const QString& cuenta);
  // The change column (CAMBIOINICIAL or CAMBIOFINAL) of a closing's rows, by denomination descending.
  QList<Fila> FilasCambio(int32_t idCierre, const QString& columna);

  // Replaces the count of one account in the day's closing (made when missing), all in one transaction: the
  // account's earlier count rows go (a load guide's rows and other accounts' stay) and the filled boxes are
  // inserted. The account's opening change stays: each counted face value keeps its own, and a face value
  // of the change that the count leaves out keeps a row with its change and no count.
  Resultado GrabaConteo(const QDate& dia, const QString& cuenta, const QList<Fila>& filas);
  // Replaces the rows of a load guide (every box, blank ones as 0) under the default cash account.
  Resultado GrabaGuia(int32_t idCierre, const QString& cuenta, const QString& nroGuia, const QList<Fila>& filas);
  // Opens the day's closing with its initial change under cuentaCambio. Nothing is written when the day's
  // closing exists (Ok and Nuevo false).
  Resultado GrabaCambio(const QDate& dia, const QString& cuentaCambio, const QList<Fila>& filas, bool* nuevo = nullptr);

  // Checks and completes the settings cash closings need and gives a cash account without denominations the
  // default eleven. With no cash account configured the operator is told and TerminaPrograma runs; False then.
  bool DatosObligatorios();
  std::function<void()> TerminaPrograma;

  // How often a transaction that met another workstation's closing number runs again.
  static constexpr int Intentos = 5;

private:
  // Runs cuerpo between BEGIN and COMMIT; a duplicate key rolls back and runs it again.
  Resultado EnTransaccion(const std::function<bool(Resultado&)>& cuerpo);
  // Finds the day's closing, or inserts its header; inside a transaction.
  bool BuscaOCrea(const QDate& dia, Resultado& r, bool* nuevo = nullptr);
  bool Ejecuta(const QString& sql, Resultado& r);
  // The named columns of the first row of a denomination of an account (empty when there is none).
  QList<Currency> Columnas(const QString& columnas, int32_t idCierre, const QString& nroGuia, Currency denominacion,
                           const QString& cuenta);
  DB_Dll& db_;
  long ultimoNativo_ = 0;
};

// "Abierto" or "Cerrado": the register's closing of the operating date (Fecha, a date text) is closed, or the
// whole operating day is (V_MV_COMANDACAB.CERRADA = 1). An empty Caja looks at the closings of every register.
// A read that fails counts as closed, so a box is never taken as open on an error; *Fallo tells the caller.
QString EstadoCaja(const QString& Caja, const QString& Fecha, bool* Fallo = nullptr);
