// The numbering module on the program's own layers: the session's main and central connections, the
// settings table, the data-access class's error box and the session values.

#include "accounting/astdatos.h"
#include "data/db_dll.h"
#include "platform/operador/operador.h"
#include "platform/report/reporte.h"
#include "session/cfg.h"
#include "session/sesion.h"

namespace ast {

namespace {
// The journal-entry job on the program's one report class instance.
class ReportePrograma : public ReporteAsiento {
public:
  int DestinoPantalla() override { return KolmVek2::Reporte::Instancia().DestinoPantalla(); }
  int DestinoImpresora() override { return KolmVek2::Reporte::Instancia().DestinoImpresora(); }
  void SetDestino(int destino) override { KolmVek2::Reporte::Instancia().Destino(int16_t(destino)); }
  void SetBanderaImpresion(bool valor) override { KolmVek2::Reporte::Instancia().BanderaImpresion(valor); }
  void Imprimir(const QString& reporte, const QStringList& ordenCampos, const QString& formulaSeleccion,
                const QString& conexionDSN, const QString& formula1, const QString& formula2, const QString& formula3,
                const QString& formula4, const QString& formula5, const QString& subreporte1,
                const QString& subreporte2, const QString& subreporte3) override {
    // Formulas the job does not give stay "not given", not empty assignments.
    auto dada = [](const QString& f) { return f.isEmpty() ? std::nullopt : std::optional<QString>(f); };
    KolmVek2::Reporte::Instancia().Imprimir(reporte, ordenCampos, formulaSeleccion, conexionDSN, dada(formula1),
                                            dada(formula2), dada(formula3), dada(formula4), dada(formula5), subreporte1,
                                            subreporte2, subreporte3);
  }
  void Finaliza(int codigo) override { KolmVek2::Reporte::Instancia().Finaliza(int16_t(codigo)); }
};
}  // namespace

void ConectaEntornoPrograma(Entorno& e) {
  e.Principal = [] { return &DBPrincipal().gCnn; };
  e.Central = [] {
    DB_Dll& central = DBCentralTPV();
    return central.gOpenFlag ? &central.gCnn : static_cast<Conexion*>(nullptr);
  };
  e.Reescribe = [](const QString& sql) { return DB_Dll::QuitaMarcaAdmin(DBPrincipal().AplicaVistasRestringidas(sql)); };
  e.Cfg = [](const QString& clave) { return ::Cfg(clave, QString(), QStringLiteral("DATOS")); };
  e.TratamientoErrores = [](const Err& error, const QString& rutina) {
    return DBPrincipal().TratamientoErrores(error, vbCritical | vbAbortRetryIgnore, rutina);
  };
  e.UsuarioSesion = [] { return ::UsuarioSesion(); };
  e.ConexionDSN = [] { return ::ConexionDSN(); };
  e.Reporte = [] {
    static ReportePrograma reporte;
    return static_cast<ReporteAsiento*>(&reporte);
  };
}

}  // namespace ast
