// SQL batches as the program hands them to the embedded database: any text through Conexion::Execute
// on a fresh in-memory database with tables of every column kind the translator treats apart. The
// connection answers with errors in Errors(), never with a crash.
#include "platform/db/conexion.h"
#include "platform/db/recordset.h"

#include <cstdlib>

namespace {

const char* const kEsquema = R"SQL(
CREATE TABLE V_MV_CPTE (ID INTEGER PRIMARY KEY AUTOINCREMENT, TC VARCHAR(4) COLLATE CI_TB NOT NULL,
  IDCOMPROBANTE VARCHAR(13) COLLATE CI_TB NOT NULL, FECHA DATE, FECHAHORA DATETIME, IMPORTE DECIMAL(19,4),
  SALDO MONEY, CANTIDAD SMALLINT, ANULADO BIT, NOMBRE TEXT COLLATE CI_AI_TB);
CREATE UNIQUE INDEX PK_V_MV_CPTE ON V_MV_CPTE (TC, IDCOMPROBANTE);
CREATE TABLE TA_CONFIGURACION (CLAVE VARCHAR(100) COLLATE CI_TB NOT NULL, VALOR VARCHAR(255) COLLATE CI_TB,
  VALORAUX TEXT COLLATE CI_TB);
CREATE UNIQUE INDEX PK_TA_CONFIGURACION ON TA_CONFIGURACION (CLAVE);
CREATE VIEW V_SALDOS AS SELECT TC, IDCOMPROBANTE, FECHA, SALDO FROM V_MV_CPTE;
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, FECHAHORA, IMPORTE, SALDO, CANTIDAD, ANULADO, NOMBRE)
  VALUES ('FC', '0001-00000001', '2026-03-15', '2026-03-15 10:30:00', 1234.5, 100.25, 3, 0, 'Núñez');
INSERT INTO TA_CONFIGURACION VALUES ('MONEDA', '$', NULL);
)SQL";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
  Conexion c;
  c.SetCommandTimeout(1);
  if (!c.Open(QStringLiteral(":memory:"), true) || !c.EjecutaScriptNativo(QString::fromUtf8(kEsquema))) std::abort();
  const QString lote = QString::fromUtf8(reinterpret_cast<const char*>(datos), qsizetype(largo));
  long filas = 0;
  Recordset rs;
  try {
    if (c.Execute(lote, &filas, &rs)) {
      for (int n = 0; n < 100 && !rs.EOF_(); ++n, rs.MoveNext())
        for (int i = 0; i < rs.FieldCount(); ++i) (void)rs.Fields(i).Value().ToString();
    }
  } catch (const ExcepcionDB&) {
    // reading a result can fail like any read
  }
  (void)c.Traduce(lote);
  return 0;
}
