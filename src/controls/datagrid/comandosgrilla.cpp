// The command icons, the hidden legacy tool strip and the action list: which commands the control runs
// itself, which reach the host as ImagenClick, and the hover frames behind the icons.
#include "qzdbgridcfiltros.h"

#include "controls/datagrid/modexportarexcel.h"
#include "controls/datagrid/pasosilencioso.h"
#include "platform/operador/operador.h"

namespace {
constexpr int kGrisClaro = 0xC8C8C8;  // RGB(200, 200, 200)

bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
}  // namespace

// The refresh: the rows again without the quick search, recounted.
void QzDbGridCFiltros::Actualiza() { consulta_->Actualiza(*this); }

void QzDbGridCFiltros::AjustaColumnasYAvisa() {
  AjustarAnchoColumnas();
  AjustarColumnas();
}

void QzDbGridCFiltros::Image1_Click(int Index) {
  Image& icono = Image1(Index);
  if (!icono.Enabled()) return;
  const QString tag = icono.Tag();
  if (Igual(tag, "BUSCAR")) {
    BuscarTexto();
  } else if (Igual(tag, "ACTUALIZAR")) {
    Actualiza();
    return;
  } else if (Igual(tag, "AJUSTACOL")) {
    AjustaColumnasYAvisa();
    return;
  } else if (Igual(tag, "Excel")) {
    QString sentencia = Estado.ConsultaActual;
    ModExportarExcel::ExportarExcelPorRS(sentencia, true, QString(), QString(), QString(), nullptr, QString());
    return;
  } else if (Igual(tag, "Ajuste")) {
    cboVista().SetText(QStringLiteral("CONFIGURAR VISTA"));
    ProcesaFiltros();
  } else if (Igual(tag, "Mapa")) {
    if (ExportarMapa)
      ExportarMapa(*this);
    else
      MsgBox(QStringLiteral("El programa de mapas no está configurado en este puesto."), vbInformation,
             QStringLiteral("Atencion"));
  }
  if (Igual(icono.ToolTipText(), "Cerrar")) {
    if (Igual(icono.Texto2, "Editar"))
      frmEditar().SetVisible(false);
    else
      frmFiltro().SetVisible(false);
  } else {
    ImagenClick(tag);
  }
}

void QzDbGridCFiltros::Toolbar1_ButtonClick(const QString& Key) {
  if (Igual(Key, "BUSCAR")) {
    BuscarTexto();
  } else if (Igual(Key, "ACTUALIZAR")) {
    Actualiza();
  } else if (Igual(Key, "AJUSTACOL")) {
    AjustaColumnasYAvisa();
  } else if (Igual(Key, "Excel")) {
    QString sentencia = Estado.ConsultaActual;
    ExportarExcelPorRS(sentencia, true, QString(), QString(), QString(), &PicMsg(), QString());
  }
}

void QzDbGridCFiltros::cmbAccion_Click() {
  // The host gets its own copy: what it writes into it changes nothing here.
  QString cual = cmbAccion().Text().trimmed();
  cmbAccionClick(cual);
}

void QzDbGridCFiltros::ImagenMouse(int index) {
  ultimoIcono_ = index;
  const bool letraN = letraIconos_ == QLatin1String("N");
  const int hover = letraN ? kGrisClaro : int(vbButtonFace);
  const int resto = letraN ? int(vbButtonFace) : kGrisClaro;
  for (int i = 0; i < 12; ++i) PasoSilencioso([&] { Shape2(i).SetFillColor(i == index ? hover : resto); });
}

void QzDbGridCFiltros::Image1_MouseMove(int Index) { ImagenMouse(Index); }

void QzDbGridCFiltros::Desmarca() {
  PasoSilencioso([&] { Shape2(ultimoIcono_).SetFillColor(kGrisClaro); });
}
