// Batches of one shape through the connection, against a connection that forgets every kept
// translation before each: the input is one batch or several separated by the byte 0x01, run in turn
// (a single one four times, so that its shape is learned and then run from the kept steps), on two
// in-memory databases alike. Every answer (success, rows touched, errors with their numbers, the rows
// read, the transaction level) must be the same on both.
#include "platform/db/conexion.h"
#include "platform/db/recordset.h"

#include <QStringList>
#include <cstdlib>

namespace {

const char* const kEsquema = R"SQL(
CREATE TABLE V_MV_CPTE (ID INTEGER PRIMARY KEY AUTOINCREMENT, TC VARCHAR(4) COLLATE CI_TB NOT NULL,
  IDCOMPROBANTE VARCHAR(13) COLLATE CI_TB NOT NULL, FECHA DATE, FECHAHORA DATETIME, IMPORTE DECIMAL(19,4),
  SALDO MONEY, CANTIDAD SMALLINT, NOMBRE VARCHAR(20) COLLATE CI_AI_TB);
CREATE UNIQUE INDEX PK_V_MV_CPTE ON V_MV_CPTE (TC, IDCOMPROBANTE);
CREATE TABLE MA_CUENTAS_SALDOS (CUENTA VARCHAR(15) COLLATE CI_TB NOT NULL, IDVENDEDOR VARCHAR(4) COLLATE CI_TB NOT NULL,
  SALDO DECIMAL(19,4) NOT NULL DEFAULT 0);
CREATE UNIQUE INDEX PK_MA_CUENTAS_SALDOS ON MA_CUENTAS_SALDOS (CUENTA, IDVENDEDOR);
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, FECHAHORA, IMPORTE, SALDO, CANTIDAD, NOMBRE)
  VALUES ('FC', '0001-00000001', '2026-03-15', '2026-03-15 10:30:00', 1234.5, 100.25, 3, 'Núñez');
INSERT INTO MA_CUENTAS_SALDOS VALUES ('C1', '1', 10);
)SQL";

QString Respuesta(Conexion& c, const QString& lote) {
  long filas = -1;
  Recordset rs;
  const bool ok = c.Execute(lote, &filas, &rs);
  QString r = QStringLiteral("%1 %2 %3\n").arg(ok).arg(filas).arg(c.TransactionLevel());
  for (const ErrorDB& e : c.Errors()) r += QString::number(e.NativeError) + u' ' + e.Description + u'\n';
  try {
    for (int n = 0; n < 100 && rs.IsOpen() && !rs.EOF_(); ++n, rs.MoveNext())
      for (int i = 0; i < rs.FieldCount(); ++i) r += rs.Fields(i).Value().ToString() + u'|';
  } catch (const ExcepcionDB& e) {
    r += QStringLiteral("lectura: ") + e.what();
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
  const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(datos), qsizetype(largo));
  // What gives another answer each time it runs is no difference.
  for (const char* p : {"DATE()", "TIMESTAMP", "SYSDATETIME", "NEWID", "RAND", "UTCDATE"})
    if (texto.contains(QLatin1String(p), Qt::CaseInsensitive)) return 0;
  QStringList lotes = texto.split(QChar(u'\x01'));
  if (lotes.size() == 1) lotes = QStringList{texto, texto, texto, texto};
  if (lotes.size() > 12) return 0;
  Conexion guarda, olvida;
  for (Conexion* c : {&guarda, &olvida}) {
    c->SetCommandTimeout(1);
    if (!c->Open(QStringLiteral(":memory:"), true) || !c->EjecutaScriptNativo(QString::fromUtf8(kEsquema)))
      std::abort();
  }
  for (const QString& lote : lotes) {
    if (!olvida.EjecutaScriptNativo(QStringLiteral("SELECT 1"))) std::abort();  // forgets every kept shape
    if (Respuesta(guarda, lote) != Respuesta(olvida, lote)) std::abort();
  }
  return 0;
}
