// A workstation posting receipts into one database file, for the many-process tests.
//   db_puesto FILE postea PUESTO N   N batches; prints "OK key", "DUP key" or "OTRO native text" per batch
//   db_puesto FILE lento PUESTO      posts slowly, statement by statement, until killed
#include "platform/db/conexion.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

namespace {

// One receipt: header, 10 applications, journal lines, balance upsert, audit row.
QStringList Recibo(const QString& clave, const QString& lote) {
  QStringList s;
  s << QStringLiteral(
           "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, IMPORTE) VALUES ('RC', '%1', '%2', "
           "'26/12/2026', 100.5)")
           .arg(clave, lote);
  for (int i = 0; i < 10; ++i)
    s << QStringLiteral(
             "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TC_APLICADO, ID_APLICADO, IMPORTE) VALUES "
             "('RC', '%1', 'FC', '%2', 10.05)")
             .arg(lote)
             .arg(i);
  for (int i = 0; i < 4; ++i)
    s << QStringLiteral(
             "INSERT INTO MV_ASIENTOS ([número asiento], [DEBE-HABER], CUENTA, IMPORTE, FECHA, TJ_NroCupon) "
             "VALUES (1, '%1', '1.1.%2', 25.125, '26/12/2026', '%3')")
             .arg(i % 2 ? "H" : "D")
             .arg(i)
             .arg(lote);
  s << QStringLiteral("UPDATE MA_CUENTAS_SALDOS SET SALDO = SALDO + 1 WHERE CUENTA = 'C1' AND IDVENDEDOR = '   1'");
  s << QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC) VALUES ('%1', 'RC')").arg(lote);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 4) return 2;
  const QString ruta = QString::fromLocal8Bit(argv[1]), modo = QString::fromLatin1(argv[2]);
  const int puesto = atoi(argv[3]);
  Conexion cn;
  cn.SetCommandTimeout(60);
  if (!cn.Open(ruta)) {
    printf("OTRO %ld %s\n", cn.PrimerErrorNativo(), qPrintable(cn.Errors().first().Description));
    return 1;
  }
  if (modo == QLatin1String("postea")) {
    const int n = argc > 4 ? atoi(argv[4]) : 200;
    for (int b = 0; b < n; ++b) {
      // Every tenth receipt takes a number the other workstations take too.
      const QString clave =
          b % 10 == 0 ? QStringLiteral("DUP%1").arg(b / 10) : QStringLiteral("P%1B%2").arg(puesto).arg(b);
      const QString lote = QStringLiteral("L%1_%2").arg(puesto).arg(b);
      const QString lote2 = QStringLiteral("BEGIN TRANSACTION\r\n") + Recibo(clave, lote).join(QStringLiteral("\r\n"));
      const bool ok = cn.Execute(lote2);
      if (ok) {
        if (cn.Execute(QStringLiteral("COMMIT TRANSACTION")))
          printf("OK %s %s\n", qPrintable(clave), qPrintable(lote));
        else
          printf("OTRO %ld %s\n", cn.PrimerErrorNativo(), qPrintable(cn.Errors().first().Description));
      } else {
        const long nativo = cn.PrimerErrorNativo();
        const QString texto = cn.Errors().first().Description;
        const int errores = cn.ErrorCount();
        cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        if (nativo == 2627 && errores == 1)
          printf("DUP %s %s\n", qPrintable(clave), qPrintable(lote));
        else
          printf("OTRO %ld %s\n", nativo, qPrintable(texto));
      }
      fflush(stdout);
    }
    return 0;
  }
  if (modo == QLatin1String("lento")) {
    for (int b = 0;; ++b) {
      const QString lote = QStringLiteral("K%1_%2").arg(puesto).arg(b);
      cn.Execute(QStringLiteral("BEGIN TRANSACTION"));
      for (const QString& s : Recibo(QStringLiteral("K%1B%2").arg(puesto).arg(b), lote)) {
        cn.Execute(s);
        QThread::usleep(300);
      }
      cn.Execute(QStringLiteral("COMMIT TRANSACTION"));
      printf("OK %s\n", qPrintable(lote));
      fflush(stdout);
    }
  }
  return 2;
}
