// PosteoRecibo: one posting of the new receipt on the collections screen. It builds the accounting entry
// (customer, payment means, discount), sends the applications inside the open transaction, checks that the
// entry balances, runs the voucher header, trip application, audit row and point-of-sale balance as one batch
// and commits; then advances the numbering book, copies the receipt to the central server, records the
// cost-centre split, prints and shares. Its outcome is the screen's Abortar and NumeracionDuplicada.
#pragma once

#include "accounting/ast.h"
#include "data/sentencias.h"
#include "platform/db/transacciondb.h"
#include "platform/variant/variant.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class FrmMvPercibos;
class MSFlexGrid;

// The steps after the commit that leave the program: printing and sharing the saved receipt. Tests replace a
// member and put a freshly built ServiciosPosteo back.
struct ServiciosPosteo {
  ServiciosPosteo();
  // Prints the saved receipt (its print data for this workstation and the voucher printing driver);
  // false when the print may be incomplete (the operator has been told).
  std::function<bool(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra)> Imprime;
  // Hands the saved receipt to document sending.
  std::function<void(const QString& Cuenta, const QString& TC, const QString& IdComprobante)> Comparte;
};
ServiciosPosteo& ServiciosDelPosteo();

// Why a receipt is not saved when one of its documents (Credito false) or credits (Credito true) has less pending
// in the database than the screen showed: another voucher applied it after the lists were read. Names it, with what
// the screen showed and what is pending now, and says the lists are read again.
QString TextoSaldoCambiado(bool Credito, const QString& TC, const QString& Sucursal, const QString& Numero,
                           const QString& Letra, Currency Mostrado, Currency Pendiente);

class PosteoRecibo {
public:
  explicit PosteoRecibo(FrmMvPercibos& pantalla);
  ~PosteoRecibo();
  // The whole posting and, once committed, the steps after the commit.
  void Ejecuta();

private:
  // A statement the database refused: the posting ends, rolled back.
  struct FallaBD {
    long Nativo = 0;
    QString Descripcion;
    QString Texto;
    bool EnCentral = false;
  };
  // A check refused the receipt (its message already shown): the posting ends, rolled back. A document or credit
  // whose balance changed under the screen carries its message, shown once the transaction is rolled back, and
  // has the pending lists read again.
  struct Cancelada {
    QString Mensaje;
    bool RecargaPendientes = false;
  };

  // The values of one journal line; every line starts from a fresh set, so nothing of one payment row
  // leaks into the next line.
  struct Linea {
    QString Cuenta;
    QString Lado;
    Currency Importe;
    QString Moneda;
    Currency Cotizacion;
    QString IdBanco;
    QString NroComprobanteBancario;
    int16_t Clearing = 0;
    bool ChPropio = false;
    std::optional<QDate> Vencimiento;
    bool Tarjeta = false;
    QString NroSocio, NroCupon, Cuotas, Autorizo;
    QString Observaciones;
    QString Columna12;
  };

  // The discount split by VAT rates, rounded to the configured decimals so that its lines add up to the
  // discount exactly.
  struct Desglose {
    bool Aplica = false;
    Currency Neto;
    Currency Alicuota[4], Iva[4];
    Currency AlicuotaRec, IvaRec;
    Currency TotalIva() const { return Iva[0] + Iva[1] + Iva[2] + Iva[3] + IvaRec; }
  };

  bool Intenta();  // true once the main server committed the receipt
  void Comprobaciones();
  void PreguntasDeTotales();
  void CalculaDesglose();
  void LineaCliente();
  void LineasMediosDePago();
  void LineasDescuento();
  void AplicacionesDelRecibo();
  void AplicarCredito(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                      int FilaMedio);
  void AplicarComprobante(int Fila, Currency Importe);
  // The pending balance of the documents grid's row, the receipt refused when it cannot take Aplicar.
  Currency SaldoDelDocumento(int Fila, Currency Aplicar);
  void AgregaAplicacion(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                        int Fila, Currency Importe);
  Currency Saldo(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra);
  void AgregaCabeceraRecibo();
  void AgregaAplicacionViaje();
  void AgregaLineaAsiento(const Linea& l);
  QString CuentaDeMedio(const QString& Cpte);
  void EjecutaSentencia(const QString& Texto);
  // Cancels the save; RecargaPendientes: what another workstation took meanwhile makes the lists read again.
  [[noreturn]] void CancelaGrabacion(const QString& Mensaje, bool RecargaPendientes = false);
  Currency SaldoLeido(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra) const;
  void InformaFalla(const FallaBD& f);
  bool NumeroTomado(bool EnCentral);
  void DespuesDelCommit();
  void PasoPosterior(const QString& Que, const std::function<void()>& Paso);
  void ActualizaTalonario();
  void CopiaCentral();
  void RegistraCopiaPendiente(long Nativo, const QString& Descripcion);
  void CentrosDeCosto();

  QString Texto(const QString& DataField) const;

  FrmMvPercibos& p_;
  mutable QHash<QString, int> indices_;  // the screen's field of each DataField read
  // Working values of one attempt.
  QString idComprobante_, tcRecibo_, cuenta_, condicionIva_, fechaTexto_, letra_;
  QDate fecha_;
  QString tcContable_, tipoReg_, periodo_;
  QString sucursalContable_, numeroContable_, letraContable_;
  int numeroAsiento_ = 0;
  int16_t secuencia_ = 0;
  Currency debe_, haber_, cobrado_, creditos_, descuento_;
  Currency creditosAplicados_;
  int filaInicio_ = 0;
  QList<Currency> aCobrar_;  // working amount to collect per documents-grid row (index = row)
  // Pending balances of the documents this posting applies, read once under the write lock (the documents grid's
  // in one query); each application sent lowers its two documents here as it lowers them in the database.
  QHash<QString, Currency> saldos_;
  QHash<QString, Currency> leidos_;  // the same balances as read, before this receipt applied anything
  std::optional<MemoriaDeCuentas> memoria_;
  QHash<QString, QString> vendedores_;  // each journal line account's salesman, read once per posting
  Desglose desglose_;
  ListaDeSentencias lista_;
  QStringList enviadas_;  // statements already sent in the open transaction, for a central copy resent later
  QString lote_;
  std::unique_ptr<TransaccionDB> central_;
  bool cartel_ = false;
};
