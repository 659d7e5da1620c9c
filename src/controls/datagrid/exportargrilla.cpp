// The grid's own spreadsheet export (the tool strip's "Excel"): the same workbook as the module's, with
// its progress drawn on the control's picture box and the control's "Cancelar" button.
#include "qzdbgridcfiltros.h"

#include "controls/datagrid/modexportarexcel.h"
#include "controls/datagrid/pasosilencioso.h"
#include "platform/operador/operador.h"
#include "session/servicios.h"

void QzDbGridCFiltros::DibujaProgreso(PictureBox& Progreso, double Porcentaje, int Color, const QString& Texto) {
  ::DibujaProgreso(Progreso, Porcentaje, Color, Texto);
}

void QzDbGridCFiltros::ExportarExcelPorRS(QString& SentenciaSQL, bool Mostrar, const QString& Titulo,
                                          const QString& Subtitulo, const QString& Archivo, PictureBox* Progreso,
                                          const QString& CamposTotal) {
  ModExportarExcel::OpcionesExportacion op;
  op.NombresSinMayusculas = true;
  bool iniciado = false;
  double ultimo = 0;
  op.Inicio = [&] {
    // The strip shows from the first row on; a cancel left over from an earlier task does not count.
    Estado.Cancelado = false;
    PasoSilencioso([&] { CmdCancel().SetVisible(true); });
    PasoSilencioso([&] { Pbar().SetVisible(false); });
    if (Progreso) PasoSilencioso([&] { Progreso->SetVisible(true); });
    iniciado = true;
  };
  op.Progreso = [&](long, long pos, long total) {
    ultimo = total > 0 ? double(pos) * 100.0 / double(total) : 0;
    if (Progreso)
      PasoSilencioso([&] {
        DibujaProgreso(*Progreso, ultimo, 255,
                       Titulo + QStringLiteral(" Leidos: ") + QString::number(pos) + QStringLiteral(" DE ") +
                           QString::number(total) + QStringLiteral(" Avance: "));
      });
    if (Estado.Cancelado) {
      if (Progreso)
        PasoSilencioso([&] { DibujaProgreso(*Progreso, ultimo, 255, Titulo + QStringLiteral(" *** CANCELADO *** ")); });
      return true;
    }
    return false;
  };
  const ModExportarExcel::ResultadoExportacion r =
      ModExportarExcel::Exporta(SentenciaSQL, Mostrar, Titulo, Subtitulo, Archivo, CamposTotal, op);
  if (iniciado) {
    // After a cancel the strip keeps its caption, so the operator sees where the export stopped.
    if (!r.Cancelado && Progreso) PasoSilencioso([&] { Progreso->SetVisible(false); });
    PasoSilencioso([&] { CmdCancel().SetVisible(false); });
  }
  if (!r.Error.isEmpty())
    MsgBox(QStringLiteral("No se pudo exportar a Excel: ") + r.Error, vbExclamation, QStringLiteral("Atencion"));
}
