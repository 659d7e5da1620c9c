// One workstation of the many-workstation numbering test: takes receipt numbers from the book of type CB
// and posts each receipt the way the collections screen does (proposal, then one transaction with the
// voucher header and a journal line numbered with the next entry number, renumbering on a duplicate
// voucher key, then the book's counter moved after the commit).
//
//   puesto_numeracion BASE RECIBOS
//
// Prints one line per saved receipt, "RECIBO <number> ASIENTO <entry>", then "REINTENTOS <n>"; an entry
// number that collided prints "CHOQUE_ASIENTO"; anything unexpected prints "ERROR ..." and exits 1.

#include "accounting/ast.h"
#include "accounting/astdatos.h"
#include "platform/db/conexion.h"
#include "platform/db/recordset.h"

#include <QCoreApplication>
#include <cstdio>

void ast::ConectaEntornoPrograma(ast::Entorno&) {}

namespace {

Conexion cn;

QString Cfg(const QString& clave) {
  Recordset rs;
  cn.EjecutaConParametros(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = ?"), {Variant(clave)},
                          nullptr, &rs);
  if (!rs.IsOpen() || rs.EOF_()) return QStringLiteral(" ");
  return rs.Fields(0).Value().ToString();
}

void Sale(const QString& texto) {
  std::printf("ERROR %s\n", texto.toUtf8().constData());
  std::fflush(stdout);
  std::exit(1);
}

bool Ejecuta(const QString& sql, const QList<Variant>& p, long* nativo) {
  *nativo = 0;
  if (cn.EjecutaConParametros(sql, p)) return true;
  *nativo = cn.PrimerErrorNativo();
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) Sale(QStringLiteral("uso: puesto_numeracion BASE RECIBOS"));
  if (!cn.Open(QString::fromLocal8Bit(argv[1]))) Sale(QStringLiteral("no abre la base"));
  cn.SetCommandTimeout(120);
  const int recibos = QString::fromLocal8Bit(argv[2]).toInt();

  ast::Entorno& e = ast::entorno();
  e.Principal = [] { return &cn; };
  e.Cfg = Cfg;
  e.TratamientoErrores = [](const Err& err, const QString& rutina) {
    std::printf("ERROR %s: %ld %s\n", rutina.toUtf8().constData(), err.Number, err.Description.toUtf8().constData());
    std::fflush(stdout);
    return 3;
  };

  int reintentos = 0;
  for (int i = 0; i < recibos; ++i) {
    QString suc, num, let;
    if (!Obtener_Nro_Comprobante(QStringLiteral("CB"), suc, num, let, QStringLiteral("   1")))
      Sale(QStringLiteral("sin propuesta"));
    for (int intento = 0;; ++intento) {
      if (intento > 20) Sale(QStringLiteral("numeracion duplicada 21 veces"));
      long nativo = 0;
      if (!Ejecuta(QStringLiteral("BEGIN TRANSACTION"), {}, &nativo)) Sale(QStringLiteral("BEGIN %1").arg(nativo));
      const int asiento = ValidaTCRegistraciones(Variant(12), Variant(2026), QStringLiteral("VT"));
      if (asiento <= 0) Sale(QStringLiteral("numero de asiento 0"));
      const QString id = suc + num + let;
      bool bien = Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, "
                                         "LETRA, CUENTA, IMPORTE) VALUES ('CB', ?, 0, ?, ?, ?, 'C1', 10)"),
                          {Variant(id), Variant(suc), Variant(num), Variant(let)}, &nativo);
      const long nativoCabecera = nativo;
      const QString errorCabecera = bien ? QString() : cn.Errors().first().Description;
      if (bien)
        bien = Ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, SECUENCIA, "
                                      "PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, IMPORTE, [DEBE-HABER]) "
                                      "VALUES (12, ?, 'C1', 1, 2026, 'CB', ?, ?, ?, 'VT', 10, 'D')"),
                       {Variant(qint32(asiento)), Variant(suc), Variant(num), Variant(let)}, &nativo);
      if (bien) {
        if (!Ejecuta(QStringLiteral("COMMIT TRANSACTION"), {}, &nativo)) Sale(QStringLiteral("COMMIT %1").arg(nativo));
        std::printf("RECIBO %s ASIENTO %d\n", num.toUtf8().constData(), asiento);
        std::fflush(stdout);
        QString tc = QStringLiteral("CB");
        if (!ActualizaUltimoNumero(tc, QStringLiteral("VENTAS"), suc, QString::number(num.toLongLong() + 1), let))
          Sale(QStringLiteral("contador"));
        break;
      }
      const QString descripcion = nativoCabecera ? errorCabecera : cn.Errors().first().Description;
      Ejecuta(QStringLiteral("ROLLBACK TRANSACTION"), {}, &nativo);
      if (nativoCabecera == 0) {
        std::printf("CHOQUE_ASIENTO %d %s\n", asiento, descripcion.toUtf8().constData());
        Sale(QStringLiteral("asiento repetido"));
      }
      if (nativoCabecera != 2627 && nativoCabecera != 2601) Sale(descripcion);
      // Taken by another workstation in between: the next free number, as the save command does.
      ++reintentos;
      if (!Obtener_Nro_Comprobante(QStringLiteral("CB"), suc, num, let, QStringLiteral("   1")))
        Sale(QStringLiteral("sin propuesta"));
    }
  }
  std::printf("REINTENTOS %d\n", reintentos);
  return 0;
}
