#include "app/imprimirasiento.h"

#include "accounting/ast.h"
#include "accounting/astdatos.h"
#include "platform/report/reporte.h"
#include "platform/report/salidas.h"
#include "session/sesion.h"

#include <QTextStream>

namespace {

const QString kOpcion = QStringLiteral("--imprimir-asiento");

// The report class with the printer replaced by the job's file: the entry is printed exactly as the
// program prints it, only its destination differs.
class ReporteAArchivo : public ast::ReporteAsiento {
public:
  ReporteAArchivo(ast::ReporteAsiento& base, const QString& archivo) : base_(base), archivo_(archivo) {}
  int DestinoPantalla() override { return base_.DestinoPantalla(); }
  int DestinoImpresora() override { return base_.DestinoImpresora(); }
  void SetDestino(int) override {
    auto& r = KolmVek2::Reporte::Instancia();
    r.Destino(r.DestinoArchivo());
    r.AsignaPropiedad(QStringLiteral("PrintFileName"), archivo_);
    r.AsignaPropiedad(QStringLiteral("PrintFileType"), int(MotorReporte::FormatoPdf));
  }
  void SetBanderaImpresion(bool valor) override { base_.SetBanderaImpresion(valor); }
  void Imprimir(const QString& reporte, const QStringList& ordenCampos, const QString& formulaSeleccion,
                const QString& conexionDSN, const QString& formula1, const QString& formula2, const QString& formula3,
                const QString& formula4, const QString& formula5, const QString& subreporte1,
                const QString& subreporte2, const QString& subreporte3) override {
    base_.Imprimir(reporte, ordenCampos, formulaSeleccion, conexionDSN, formula1, formula2, formula3, formula4,
                   formula5, subreporte1, subreporte2, subreporte3);
  }
  void Finaliza(int codigo) override { base_.Finaliza(codigo); }

private:
  ast::ReporteAsiento& base_;
  QString archivo_;
};

}  // namespace

bool PideImprimirAsiento(const QStringList& argumentos) {
  return !argumentos.isEmpty() && argumentos.first().compare(kOpcion, Qt::CaseInsensitive) == 0;
}

int EjecutaImprimirAsiento(const QStringList& argumentos) {
  QTextStream err(stderr);
  if (argumentos.size() < 6) {
    err << "Uso: Percibos --imprimir-asiento TC SUCURSAL NUMERO LETRA ARCHIVO.pdf [parametros de inicio]\n";
    return 2;
  }
  const QString tc = argumentos[1], sucursal = argumentos[2], numero = argumentos[3], letra = argumentos[4];
  const QString archivo = argumentos[5];
  const QString parametros = argumentos.mid(6).join(QLatin1Char(' '));
  if (!VerificaConexion(false, parametros, QString(), 3)) {
    err << "No se pudo iniciar la sesion.\n";
    return 1;
  }
  ast::ReporteAsiento* base = ast::entorno().Reporte ? ast::entorno().Reporte() : nullptr;
  if (!base) {
    err << "No hay motor de reportes disponible para imprimir el asiento.\n";
    return 1;
  }
  ReporteAArchivo aArchivo(*base, archivo);
  ast::entorno().Reporte = [&aArchivo] { return static_cast<ast::ReporteAsiento*>(&aArchivo); };
  try {
    ImprimeAsiento(tc, sucursal, numero, letra, QString(), QString(), Variant(0), false, false, false);
  } catch (const std::exception& e) {
    err << "No se pudo imprimir el asiento: " << QString::fromUtf8(e.what()) << "\n";
    return 1;
  }
  return 0;
}
