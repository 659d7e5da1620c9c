// One workstation of the two-workstation printing test: prints one saved receipt again and again, each time
// building its print data in the shared AUX_MV_CPTE and rendering it to a PDF, while another process does the
// same for another receipt and another workstation key.
//
//   puesto_impresion BASE PUESTO NUMERO VECES PDF
//
// After each build it checks that its workstation's rows are exactly its own receipt's. Prints "OK <rows>" at the
// end; anything unexpected prints "ERROR ..." and exits 1.

#include "data/db_dll.h"
#include "platform/db/recordset.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/operador/operador.h"
#include "platform/report/fuenteconexion.h"
#include "platform/report/reporte.h"
#include "printing/imprimircomprobante.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "session/sesion.h"

#include <QApplication>
#include <cstdio>

namespace {

[[noreturn]] void Sale(const QString& texto) {
  std::printf("ERROR %s\n", texto.toUtf8().constData());
  std::fflush(stdout);
  std::exit(1);
}

// Any box is a failure of this run: nobody is there to answer it.
class SinOperador : public Operador {
public:
  int MsgBox(const QString& texto, int, const QString& titulo) override { Sale(titulo + QStringLiteral(": ") + texto); }
  std::optional<QString> InputBox(const QString& t, const QString&, const QString&) override { Sale(t); }
  QString AbrirArchivo(const DialogoArchivo&) override { Sale(QStringLiteral("AbrirArchivo")); }
  QString GuardarArchivo(const DialogoArchivo&) override { Sale(QStringLiteral("GuardarArchivo")); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 6) Sale(QStringLiteral("uso: puesto_impresion BASE PUESTO NUMERO VECES PDF"));
  InstalaOperador(std::make_unique<SinOperador>());
  DB_Dll& db = DBPrincipal();
  if (!db.OpenServerADODB(false, 3, QString::fromLocal8Bit(argv[1]))) Sale(QStringLiteral("no abre la base"));
  db.gEsAdmin = true;
  db.gCnn.SetCommandTimeout(120);
  FijaSeparadorDecimal(QStringLiteral(","));
  const QString puesto = QString::fromLocal8Bit(argv[2]);
  ClaveEstacion() = puesto;
  KolmVek2::Sesion::Instancia().FijaIdentidades(puesto.section('|', 0, 0), puesto.section('|', 1));
  const QString numero = QString::fromLocal8Bit(argv[3]);
  const int veces = QString::fromLocal8Bit(argv[4]).toInt();
  const QString pdf = QString::fromLocal8Bit(argv[5]);
  auto& r = KolmVek2::Reporte::Instancia();
  r.RutaAplicacion(QStringLiteral(PERCIBOS_SOURCE_DIR "/"));
  r.InstalaFabricaFuentes(
      [](const QString&) { return std::make_shared<MotorReporte::FuenteConexion>(DBPrincipal().gCnn); });
  long filas = 0;
  for (int i = 0; i < veces; ++i) {
    r.AsignaPropiedad(QStringLiteral("PrintFileName"), pdf);
    r.AsignaPropiedad(QStringLiteral("PrintFileType"), 31);
    if (!ImprimeRecibo(QStringLiteral("CB"), QStringLiteral("0001"), numero, QStringLiteral("X"), 2))
      Sale(QStringLiteral("armado incompleto"));
    Recordset rs;
    if (!db.gCnn.EjecutaConParametros(
            QStringLiteral("SELECT SUM(CASE WHEN IDCOMPROBANTE = ? THEN 1 ELSE 0 END), COUNT(*) FROM AUX_MV_CPTE "
                           "WHERE USUARIO = ?"),
            {Variant(QStringLiteral("0001") + numero + QStringLiteral("X")), Variant(puesto)}, nullptr, &rs))
      Sale(QStringLiteral("no lee sus filas"));
    const long propias = rs.Fields(0).Value().ToLong(), todas = rs.Fields(1).Value().ToLong();
    if (propias != todas || todas == 0 || (filas && todas != filas))
      Sale(QStringLiteral("filas del puesto: %1 propias de %2 (antes %3)").arg(propias).arg(todas).arg(filas));
    filas = todas;
  }
  std::printf("OK %ld\n", filas);
  return 0;
}
