// The report class of the maker's library: prints, shows, exports and mails report templates.
// One instance serves the whole program (Reporte::Instancia()).
//
// A job: CargaFormulas, Destino, the printer properties when printing, one Imprimir per copy,
// Finaliza. Finaliza clears the loaded formulas but keeps the destination and the file properties,
// since callers read the destination back after it.
#pragma once

#include "platform/report/destinocorreo.h"
#include "platform/report/documento.h"
#include "platform/report/fuentedatos.h"

#include <QString>
#include <QStringList>
#include <QPair>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace KolmVek2 {

class Reporte {
public:
  using FabricaFuentes = std::function<std::shared_ptr<MotorReporte::FuenteDatos>(const QString& conexion)>;

  static Reporte& Instancia();
  Reporte();

  // Destinations. The file value is fixed at 2 (one caller passes the literal); 0 is the screen.
  int16_t DestinoPantalla() const { return 0; }
  int16_t DestinoImpresora() const { return 1; }
  int16_t DestinoArchivo() const { return 2; }
  int16_t DestinoMail() const { return 3; }
  int16_t Destino() const { return destino_; }
  void Destino(int16_t valor) { destino_ = valor; }

  QString RutaAplicacion() const { return rutaAplicacion_; }
  void RutaAplicacion(const QString& carpeta) { rutaAplicacion_ = carpeta; }
  // Set before journal-entry jobs; it asks for nothing special in this engine.
  void BanderaImpresion(bool valor) { banderaImpresion_ = valor; }
  bool BanderaImpresion() const { return banderaImpresion_; }

  void ImpresoraDispositivo(const QString& nombre) { impresoraDispositivo_ = nombre; }
  void Impresora(const QString& nombre) { impresora_ = nombre; }
  void ImpresoraPuerto(const QString& puerto) { impresoraPuerto_ = puerto; }
  QString Impresora() const { return impresora_.isEmpty() ? impresoraDispositivo_ : impresora_; }

  // Replaces the loaded formula list (empty elements allowed); `indice` is the first element used.
  void CargaFormulas(const QStringList& formulas, int indice = 0);
  // "PrintFileName" (target file) and "PrintFileType" (format code, number or text) for the file destination.
  void AsignaPropiedad(const QString& nombre, const QVariant& valor);

  // Prints one report file with the loaded formulas and these five (later ones win), reading its rows
  // through the connection. `archivo` is a path ending in ".rpt" or a bare name of the program folder.
  // Done when it returns (the preview is modal); failures throw MotorReporte::ErrorReporte.
  void Imprimir(const QString& archivo, const QStringList& ordenCampos, const QString& formulaSeleccion,
                const QString& conexionDSN, const std::optional<QString>& formula1 = std::nullopt,
                const std::optional<QString>& formula2 = std::nullopt,
                const std::optional<QString>& formula3 = std::nullopt,
                const std::optional<QString>& formula4 = std::nullopt,
                const std::optional<QString>& formula5 = std::nullopt, const QString& subreporte1 = QString(),
                const QString& subreporte2 = QString(), const QString& subreporte3 = QString());
  // Ends the job (30 after a voucher, 10 after a journal entry).
  void Finaliza(int16_t codigo = 30);

  // ---- for the program's start-up and for tests ----
  // Turns a connection text into a data source. The default opens the company database file the text
  // names through the database layer; the session installs one that reads through its open main
  // connection (MotorReporte::FuenteConexion over DBPrincipal), so no second login is ever made.
  void InstalaFabricaFuentes(FabricaFuentes f) { fabrica_ = std::move(f); }
  void InstalaDestinoCorreo(std::shared_ptr<MotorReporte::DestinoCorreo> d) { correo_ = std::move(d); }
  // The installed printers as (device name, port); the port is always empty on this platform.
  static QList<QPair<QString, QString>> ImpresorasInstaladas();
  // Further folders searched for bare report names after RutaAplicacion and its "reports" folder.
  void CarpetasPlantillas(const QStringList& carpetas) { carpetas_ = carpetas; }
  // The document of the last Imprimir (empty before any).
  const MotorReporte::Documento& UltimoDocumento() const { return ultimo_; }
  // Resolves a report name to an existing file (case of the name ignored); empty when none.
  QString ResuelveArchivo(const QString& archivo) const;

private:
  void Entrega(const MotorReporte::Documento& d);
  void ImprimeEnImpresora(const MotorReporte::Documento& d);

  int16_t destino_ = 0;
  QString rutaAplicacion_;
  bool banderaImpresion_ = false;
  QString impresoraDispositivo_, impresora_, impresoraPuerto_;
  QStringList formulas_;
  QString archivoSalida_;
  int tipoSalida_ = 31;
  FabricaFuentes fabrica_;
  std::shared_ptr<MotorReporte::DestinoCorreo> correo_;
  QStringList carpetas_;
  MotorReporte::Documento ultimo_;
  QString temporalCorreo_;  // the PDF handed to the mail layer, removed at the next job
};

}  // namespace KolmVek2

namespace MotorReporte {
// Converts a report file (a saved report, or a template laid out without rows when `fuente` is null)
// into a file of a format code. Throws ErrorReporte; a missing source names its path.
void ExportaArchivoReporte(const QString& origen, const QString& destino, int formato, FuenteDatos* fuente = nullptr);
}  // namespace MotorReporte
