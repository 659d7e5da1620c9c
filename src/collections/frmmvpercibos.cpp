#include "collections/frmmvpercibos.h"

#include "cash/frmbilletes.h"

#include "data/db_dll.h"
#include "data/utilidades.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/archivoini.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "printing/imprimircomprobante.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "session/menuexes.h"
#include "session/servicios.h"
#include "session/sesion.h"
#include "accounting/ast.h"
#include "ui/dll_texto.h"
#include "ui/estadoformulario.h"
#include "ui/tema.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QStringList>
#include <cmath>

namespace {

using U = KolmVek2::Utilidades;

const QString kAzul = QStringLiteral("&H00FFC0C0&");
const QString kVerde = QStringLiteral("&H00C0FFC0&");
const QString kCeleste = QStringLiteral("&H00FFFFC0&");
const QString kArchivoIni = QStringLiteral("HD627MW.INI");

// The screen as designed: places and sizes in twips, within each control's container.
const DisenoFormulario& Diseno() {
  static const DisenoFormulario d = {
      {"Form", "FrmMvPercibos", -1, "", 60, 345, 13935, 7995, "Percibos", {{"KeyPreview", "True"}}},
      {"UtilVek",
       "UtilVek1",
       -1,
       "",
       -120,
       0,
       14415,
       975,
       "",
       {{"ItemHeight", "600"}, {"IconSize", "630"}, {"IconPx", "42"}}},
      {"CheckBox", "chkProforma", -1, "", 120, 1140, 2220, 345, "Percibos &Proformas"},
      {"CheckBox", "chkFijarFecha", -1, "", 6240, 1020, 1620, 345, "Fijar Fecha"},
      {"CommandButton",
       "CmdReimprimir",
       -1,
       "",
       4080,
       1080,
       615,
       255,
       "Ver  Comprobante",
       {{"Enabled", "False"}, {"Visible", "False"}}},
      {"CommandButton", "CmdCtaCte", -1, "", 4920, 1080, 615, 255, "Ver  Detalle de Cuenta", {{"Visible", "False"}}},
      {"CommandButton", "CmdBilletes", -1, "", 5640, 1080, 855, 255, "Conteo de Billetes", {{"Visible", "False"}}},
      {"CommandButton",
       "cmdChange",
       -1,
       "",
       8040,
       1080,
       1140,
       255,
       "&U. Negocio",
       {{"ToolTipText", "Permite cambiar la unidad de negocio y la caja actual"}, {"Visible", "False"}}},
      {"Label",
       "LBLUNEG",
       -1,
       "",
       9120,
       1080,
       495,
       300,
       "CC",
       {{"BorderStyle", "1"}, {"Alignment", "2"}, {"BackColor", "&H00FFC0C0&"}, {"Font", "MS Sans Serif,9.75,bold"}}},
      {"BusquedaCodigo", "BusquedaCodigo1", -1, "", 11040, 1680, 1095, 1095, "", {{"Visible", "False"}}},
      {"BusquedaCodigo", "BusquedaCodigo2", -1, "", 11400, 3360, 1095, 1695, "", {{"Visible", "False"}}},

      // Receipt header. A label reaches up to the box beside it, so the theme's face never cuts its text.
      {"Frame", "FrmEnc", 0, "", 120, 1440, 9735, 1455, ""},
      {"Label", "lblTitulo", 1, "FrmEnc(0)", 120, 240, 595, 255, "Cliente"},
      {"TextBox",
       "txtfields",
       0,
       "FrmEnc(0)",
       720,
       240,
       1095,
       285,
       "",
       {{"DataField", "CABCUENTA"}, {"MaxLength", "15"}, {"Tag", "VT_CLIENTES"}}},
      {"TextBox",
       "txtfields",
       1,
       "FrmEnc(0)",
       1800,
       240,
       4935,
       285,
       "",
       {{"DataField", "CABNOMBRE"}, {"MaxLength", "8"}}},
      {"Label", "lblTitulo", 4, "FrmEnc(0)", 6900, 195, 950, 255, "Recibo N°:"},
      {"TextBox",
       "txtfields",
       2,
       "FrmEnc(0)",
       7860,
       165,
       600,
       285,
       "",
       {{"DataField", "SUCURSAL"}, {"MaxLength", "4"}}},
      // The point of sale and the number are wider than designed: the desktop's font cut their last digit.
      {"TextBox", "txtfields", 3, "FrmEnc(0)", 8475, 165, 960, 285, "", {{"DataField", "NUMERO"}, {"MaxLength", "8"}}},
      {"TextBox", "txtfields", 4, "FrmEnc(0)", 9450, 165, 255, 285, "", {{"DataField", "LETRA"}, {"MaxLength", "1"}}},
      {"Label", "lblTitulo", 0, "FrmEnc(0)", 7065, 450, 1305, 255, "Fecha contable"},
      {"TextBox",
       "txtfields",
       5,
       "FrmEnc(0)",
       8370,
       450,
       1245,
       285,
       "",
       {{"DataField", "Fecha"}, {"MaxLength", "10"}, {"Tag", "fecha"}}},
      {"Label", "lblTitulo", 12, "FrmEnc(0)", 7080, 750, 1280, 255, "Fecha recibo"},
      {"TextBox",
       "txtfields",
       7,
       "FrmEnc(0)",
       8370,
       750,
       1245,
       285,
       "",
       {{"DataField", "FechaSubdiario"}, {"MaxLength", "10"}, {"Tag", "fecha"}}},
      {"Label", "LblDatos1", -1, "FrmEnc(0)", 120, 520, 6495, 255, "..."},
      {"Label", "LblDatos2", -1, "FrmEnc(0)", 120, 720, 6495, 255, "..."},
      {"Label", "lblTitulo", 11, "FrmEnc(0)", 120, 1080, 950, 255, "Concepto:"},
      {"TextBox",
       "txtfields",
       6,
       "FrmEnc(0)",
       1080,
       1080,
       5055,
       285,
       "",
       {{"DataField", "Concepto"}, {"MaxLength", "100"}}},

      // Order note.
      {"Frame", "FrmPedido", -1, "", 6960, 2240, 2415, 375, "Pedido", {{"BorderStyle", "0"}}},
      {"Label", "lblTitulo", 13, "FrmPedido", 0, 75, 700, 255, "Pedido"},
      {"TextBox",
       "txtfields",
       10,
       "FrmPedido",
       720,
       60,
       495,
       285,
       "",
       {{"DataField", "NPSUCURSAL"}, {"MaxLength", "4"}}},
      {"TextBox", "txtfields", 9, "FrmPedido", 1230, 60, 855, 285, "", {{"DataField", "NPNUMERO"}, {"MaxLength", "8"}}},
      {"TextBox", "txtfields", 8, "FrmPedido", 2085, 60, 255, 285, "", {{"DataField", "NPLETRA"}, {"MaxLength", "1"}}},

      // Business unit and cash box chooser.
      {"Frame", "FrmChange", -1, "", 120, 1440, 9315, 1275, "", {{"Visible", "False"}}},
      {"Label", "Label8", -1, "FrmChange", 270, 360, 1600, 255, "Unidad de Negocio"},
      {"ComboBox", "cboUnegocio", -1, "FrmChange", 1965, 315, 4425, 315, "", {{"Style", "2"}}},
      {"Label", "Label9", -1, "FrmChange", 285, 750, 1600, 255, "Caja a Utilizar"},
      {"ComboBox", "cboCaja", -1, "FrmChange", 1965, 735, 4425, 315, "", {{"Style", "2"}}},
      {"CommandButton", "cmdSiguiente", -1, "FrmChange", 6840, 480, 1440, 465, "&Siguiente >>>"},

      // Tab area.
      {"SSTab",
       "SSTab1",
       -1,
       "",
       120,
       2880,
       9735,
       4455,
       "",
       {{"Captions", "Detalle de &Comprobantes|&Medios de Pago"}, {"TabHeight", "240"}, {"Font", "Times New Roman,9"}}},
      {"Label",
       "Label4",
       -1,
       "SSTab1:0",
       360,
       240,
       5055,
       255,
       "&Comprobantes Pendientes (seleccione los cobrados)",
       {{"Alignment", "2"}, {"BackColor", "&H00FFC0C0&"}, {"Font", "Times New Roman,9,italic"}}},
      {"CheckBox", "ChkMarcar", -1, "SSTab1:0", 0, 240, 855, 255, "Marcar", {{"BackColor", "&H00FFC0C0&"}}},
      {"ListView",
       "LvwPendientes",
       -1,
       "SSTab1:0",
       0,
       480,
       4695,
       2775,
       "",
       {{"View", "3"}, {"Checkboxes", "True"}, {"FullRowSelect", "True"}, {"GridLines", "True"}}},
      {"Frame",
       "Frame1",
       -1,
       "SSTab1:0",
       -120,
       3240,
       4815,
       855,
       "",
       {{"BorderStyle", "0"}, {"BackColor", "&H00C0FFC0&"}}},
      {"Label",
       "LblPendientes",
       -1,
       "Frame1",
       0,
       0,
       4695,
       255,
       "Total Comprobantes Pendientes: 0.00     ",
       {{"Alignment", "1"}, {"BackColor", "&H00C0FFC0&"}, {"Font", "Times New Roman,9.75,italic"}}},
      {"Label",
       "lblCreditosPendientes",
       -1,
       "Frame1",
       0,
       240,
       4695,
       255,
       "Total Anticipos/Créditos Pendientes: 0.00     ",
       {{"Alignment", "1"}, {"BackColor", "&H00C0FFC0&"}, {"Font", "Times New Roman,9.75,italic"}}},
      {"Label",
       "LblSaldo",
       -1,
       "Frame1",
       0,
       480,
       4695,
       255,
       "Saldo Actual: 0.00     ",
       {{"Alignment", "1"}, {"BackColor", "&H00C0FFC0&"}, {"Font", "Times New Roman,9.75,italic"}}},
      {"Label",
       "Label1",
       -1,
       "SSTab1:0",
       5280,
       240,
       4335,
       255,
       "&Detalle de Comprobantes Cobrados",
       {{"Alignment", "2"}, {"BackColor", "&H00FFC0C0&"}, {"Font", "Times New Roman,9.75,italic"}}},
      {"MSFlexGrid", "MSFlexGrid1", -1, "SSTab1:0", 4800, 540, 4815, 3495, ""},
      {"TextBox", "TxtEdit", -1, "SSTab1:0", 5880, 1080, 915, 285, "", {{"Visible", "False"}, {"BorderStyle", "0"}}},
      {"Label",
       "LblMsj",
       -1,
       "SSTab1:0",
       6360,
       4200,
       3375,
       255,
       ".",
       {{"BorderStyle", "1"}, {"Alignment", "2"}, {"BackColor", "&H00FFFFC0&"}}},

      {"Frame", "FrmMediosDePago", -1, "SSTab1:1", 0, 120, 9615, 3975, "", {{"BorderStyle", "0"}}},
      {"Label",
       "Label2",
       -1,
       "FrmMediosDePago",
       0,
       0,
       9615,
       255,
       "&Medios de Pago/Imputación de Anticipos y Creditos",
       {{"Alignment", "2"}, {"BackColor", "&H00FFC0C0&"}, {"Font", "MS Sans Serif,8.25,bold"}}},
      {"MSFlexGrid", "MSFlexGrid2", -1, "FrmMediosDePago", 0, 240, 9735, 2055, ""},
      {"TextBox",
       "txtEdit2",
       -1,
       "FrmMediosDePago",
       3480,
       960,
       855,
       285,
       "",
       {{"Visible", "False"}, {"BorderStyle", "0"}}},
      {"Label",
       "Label3",
       -1,
       "FrmMediosDePago",
       0,
       2280,
       4935,
       255,
       "&Anticipos/Creditos sin Imputar",
       {{"Alignment", "2"}, {"BackColor", "&H00FFC0C0&"}, {"Font", "Times New Roman,9.75"}}},
      {"ListView",
       "LvwCreditos",
       -1,
       "FrmMediosDePago",
       0,
       2520,
       5055,
       1335,
       "",
       {{"View", "3"}, {"Checkboxes", "True"}, {"FullRowSelect", "True"}, {"GridLines", "True"}}},
      {"Frame",
       "FrmTotales",
       -1,
       "FrmMediosDePago",
       5280,
       2280,
       4215,
       1575,
       "TOTALES",
       {{"Font", "MS Sans Serif,8.25,bold"}}},
      {"Label", "LblTot", 0, "FrmTotales", 120, 240, 2500, 255, "Comprobantes                      "},
      {"TextBox",
       "TxtTot_Débitos",
       -1,
       "FrmTotales",
       2640,
       240,
       1455,
       285,
       "",
       {{"Alignment", "1"}, {"Locked", "True"}}},
      {"Label", "LblTot", 1, "FrmTotales", 120, 480, 2500, 255, "Total Medios de Pago       "},
      {"TextBox",
       "TxtTot_Cobrado",
       -1,
       "FrmTotales",
       2640,
       480,
       1455,
       285,
       "",
       {{"Alignment", "1"}, {"Locked", "True"}}},
      {"Label", "LblTot", 2, "FrmTotales", 120, 720, 2500, 255, "Anticipos/N.Creditos Aplicados"},
      {"TextBox",
       "TxtTot_Creditos",
       -1,
       "FrmTotales",
       2640,
       720,
       1455,
       285,
       "",
       {{"Alignment", "1"}, {"Locked", "True"}}},
      {"Label", "lblTitulo", 5, "FrmTotales", 120, 960, 1900, 255, "Descuentos Otorgados"},
      {"TextBox", "txtPorcentaje", -1, "FrmTotales", 2040, 960, 615, 285, "", {{"Alignment", "1"}}},
      {"TextBox", "TxtTot_Descuentos", -1, "FrmTotales", 2640, 960, 1455, 285, "", {{"Alignment", "1"}}},
      {"Label", "LblTot", 3, "FrmTotales", 120, 1200, 2500, 255, "Anticipo a Generar"},
      {"TextBox",
       "TxtAnticipo",
       -1,
       "FrmTotales",
       2640,
       1200,
       1455,
       285,
       "",
       {{"Alignment", "1"}, {"Locked", "True"}, {"FontBold", "True"}}},
      {"Frame",
       "FrmOtros",
       -1,
       "FrmMediosDePago",
       480,
       2640,
       4455,
       1215,
       "FrmOculto por las dudas",
       {{"Visible", "False"}}},
      {"Label", "LblOtros", 0, "FrmOtros", 120, 240, 2000, 255, "Retención de Ganancias"},
      {"TextBox", "TxtTot_RetGan2", -1, "FrmOtros", 2400, 240, 1455, 285, "", {{"Visible", "False"}}},
      {"Label", "LblOtros", 1, "FrmOtros", 120, 540, 2000, 255, "Retención de Ing.Brutos"},
      {"TextBox", "TxtTot_RetIB2", -1, "FrmOtros", 2400, 540, 1455, 285, "", {{"Visible", "False"}}},
      {"Label", "LblOtros", 2, "FrmOtros", 120, 840, 2000, 255, "Retención de IVA"},
      {"TextBox", "TxtTot_RetIVA2", -1, "FrmOtros", 2400, 840, 1455, 285, "", {{"Visible", "False"}}},

      // Bottom of the window.
      {"StatusBar", "StatB", -1, "", 0, 7485, 13935, 255, "", {{"Panels", "TOTAL:13935:1"}, {"Align", "2"}}},
      {"StatusBar",
       "sbStatusBar",
       -1,
       "",
       0,
       7740,
       13935,
       255,
       "",
       {{"Panels", "VERSION:1800|SERVER:2000|BASEDEDATOS:2400|USUARIO:1800|CAJA:1000|MENSAJE:4000:1"}, {"Align", "2"}}},
      {"ImageList", "ilSmall", -1, "", 0, 0, 0, 0, ""},
  };
  return d;
}

bool RegistraTipos() {
  RegistraUtilVek();
  RegistraBusquedaCodigo();
  return true;
}

bool Si(const QString& clave) { return Cfg(clave).trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0; }

// The command-line tags are found without regard to case.
int Busca(const QString& texto, const QString& tag, int desde = 0) {
  return texto.indexOf(tag, desde, Qt::CaseInsensitive);
}

// The value of "@ParametroAdicional" that starts at `i`: after its "=" up to the first "|" or ";".
QString ValorParametroAdicional(const QString& texto, int i) {
  const int igual = texto.indexOf(QLatin1Char('='), i);
  if (igual < 0) return QString();
  int fin = int(texto.size());
  for (const QChar c : {QLatin1Char('|'), QLatin1Char(';')}) {
    const int p = texto.indexOf(c, igual + 1);
    if (p >= 0 && p < fin) fin = p;
  }
  return texto.mid(igual + 1, fin - igual - 1);
}

// A "dd/mm/yyyy" (or dd/mm/yy) text that names a real day.
std::optional<QDate> FechaDeTexto(const QString& t) {
  const QString s = t.trimmed();
  for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "d/M/yy"}) {
    QDate d = QDate::fromString(s, QString::fromLatin1(f));
    if (d.isValid()) {
      if (QString::fromLatin1(f).endsWith(QLatin1String("yy")) &&
          !QString::fromLatin1(f).endsWith(QLatin1String("yyyy")))
        d = d.addYears(d.year() < 1930 ? 100 : 0);
      return d;
    }
  }
  return std::nullopt;
}

int Responde(const Err& e, const QString& rutina) {
  return U::DialogoError(e, KolmVek2::BotonesErrorPorDefecto, rutina);
}

}  // namespace

ServiciosPercibos::ServiciosPercibos()
    : RecuperaUltimosValores([](Form& f) { RecuperaUltimosValoresDB(f); }),
      GrabaUltimosValores([](Form& f) { GrabaUltimosValoresDB(f); }),
      AplicarEstilo([](Form& f, bool menu, int16_t estilo) { AplicarEstiloFormulario(f, menu, estilo); }),
      AsignarIcono([](Form& f) { AsignarIconoFormulario(f); }),
      LineaDeComandos([] { return LineaDeComandosSesion(); }),
      TerminaPrograma([] { End(); }),
      ValidacionCliente([](FrmMvPercibos& f) { f.CampoValida(f.Campo(QStringLiteral("CABCUENTA"))); }) {}

ServiciosPercibos& ServiciosPantallaPercibos() {
  static ServiciosPercibos s;
  return s;
}

FrmMvPercibos::FrmMvPercibos() : Form(QStringLiteral("FrmMvPercibos"), (RegistraTipos(), Diseno())) {}

// The count form lives as long as the screen that loaded it.
FrmMvPercibos::~FrmMvPercibos() { DescargaFrmBilletes(); }

void FrmMvPercibos::EnlazaEventos() {
  UtilVek1->click = [this](QString& t) { UtilVek1_click(t); };
  UtilVek1->GotFocus.Conecta(this, &FrmMvPercibos::UtilVek1_GotFocus);
  chkProforma->Click.Conecta(this, &FrmMvPercibos::chkProforma_Click);
  cmdChange->Click.Conecta(this, &FrmMvPercibos::cmdChange_Click);
  cboUnegocio->Click.Conecta(this, &FrmMvPercibos::cboUnegocio_Click);
  cmdSiguiente->Click.Conecta(this, &FrmMvPercibos::CmdSiguiente_Click);
  CmdBilletes->Click.Conecta(this, &FrmMvPercibos::CmdBilletes_Click);
  CmdCtaCte->Click.Conecta(this, &FrmMvPercibos::CmdCtaCte_Click);
  CmdReimprimir->Click.Conecta(this, &FrmMvPercibos::CmdReimprimir_Click);
  SSTab1->Click.Conecta(this, &FrmMvPercibos::SSTab1_Click);
  EnlazaEventosEncabezado();
  EnlazaEventosListas();
  EnlazaEventosTotales();
  EnlazaEventosGrillas();
}

QString FrmMvPercibos::LineaDeComandos() const { return ServiciosPantallaPercibos().LineaDeComandos(); }

int FrmMvPercibos::IndiceCampo(const QString& campo) { return Dll_Texto().ClsID(campo, txtfields); }

// ---------------------------------------------------------------------------------------------------------
// Start-up and shutdown

void FrmMvPercibos::Form_Load() {
  QString T;
  Pasos p([](const Err& e) { return Responde(e, QStringLiteral("Form_Load")); });
  p << [&] { T = LineaDeComandos(); } << [&] {
    // Only "@CBFP" and "@VIAJE" are looked for in the additional parameter when it is given.
    // The "/" is looked for in the additional parameter's own value: every path on the line (the database
    // file of the start parameters, for one) holds one too.
    const int i = Busca(T, QStringLiteral("@ParametroAdicional"));
    if (i >= 0 && ValorParametroAdicional(T, i).contains(QLatin1Char('/'))) {
      QString resto = T.mid(i);
      const int barra = resto.indexOf(QLatin1Char('|'));
      T = barra < 0 ? QString() : resto.mid(20, std::max(0, barra - 20));
    }
  } << [&] {
    BusquedaCodigo1->SetVisible(false);
    BusquedaCodigo2->SetVisible(false);
  } << [&] {
    if (!VerificaConexion(false, QString(), QString(), 3)) Pasos::Sale();
  } << [&] {
    ServiciosPantallaPercibos().RecuperaUltimosValores(*this);
  } << [&] {
    ServiciosPantallaPercibos().AplicarEstilo(*this, true, -1);
  } << [&] {
    cargarbotones();
  } << [&] {
    MuestraCambioUnidadNegocio(true);
    // The unit's box starts a little inside the change button: a label lies under the button, so the
    // button's edge stays whole.
    LBLUNEG->ZOrder(1);
  } << [&] {
    const bool pedido = Si(QStringLiteral("RelacionaCBaNP"));
    FrmPedido->SetEnabled(pedido);
    FrmPedido->SetVisible(pedido);
  } << [&] {
    CargaBarraEstado(*sbStatusBar, QString());
    MuestraServidorEnBarra();
  } << [&] {
    ModoTPV() = HayServidorTPV();
  } << [&] {
    if (!ModoTPV()) {
      LblMsj->SetCaption(QString());
      return;
    }
    ConectaServidorCentral();
    DB_Dll& c = DBCentralTPV();
    if (c.gOpenFlag) {
      LblMsj->SetCaption(QStringLiteral("Servidor: ") + c.gServidor + QStringLiteral(" Db: ") + c.gDBName);
      c.EjecutaConsultaSQL(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE SERVER = ") +
                           DB_Dll::SQLValue(c.gServidor));
    } else {
      LblMsj->SetCaption(QStringLiteral("NO CONECTADO Srv: ") + Cfg(QStringLiteral("TPV_SERVER")) +
                         QStringLiteral(" db: ") + Cfg(QStringLiteral("TPV_DBNAME")).trimmed());
    }
  } << [&] {
    // The state first, so the box's click handler finds nothing to change.
    Estado.EsProforma = Busca(T, QStringLiteral("@CBFP")) >= 0;
    chkProforma->SetValue(Estado.EsProforma ? vbChecked : vbUnchecked);
    Estado.Viaje.clear();
  } << [&] {
    const int i = Busca(T, QStringLiteral("@VIAJE"));
    if (i < 0) return;
    const int inicio = Busca(T, QStringLiteral("@VIAJE="));
    const int barra = inicio < 0 ? -1 : T.indexOf(QLatin1Char('|'), inicio + 7);
    if (barra < 0) Err::Raise(ErrLlamadaNoValida, FuentePrograma, QStringLiteral("El viaje no termina con \"|\"."));
    Estado.Viaje = T.mid(inicio + 7, barra - inicio - 7);
  } << [&] {
    T = LineaDeComandos();
    Estado.FechaOperativa.clear();
  } << [&] {
    const int i = Busca(T, QStringLiteral("@FHOPERATIVA"));
    if (i >= 0) Estado.FechaOperativa = T.mid(i + 13, 10);
  } << [&] {
    auto f = FechaDeTexto(Estado.FechaOperativa);
    const QDate d = f ? *f : FechaServidor().date();
    Estado.FechaOperativa = d.toString(QStringLiteral("dd/MM/yyyy"));
  } << [&] {
    Estado.NoProponeNumero = Si(QStringLiteral("NoProponeNroCB"));
  } << [&] {
    U::PreparaFormulario(*this, false);
  } << [&] {
    ServiciosPantallaPercibos().AsignarIcono(*this);
    Estado.TC = QStringLiteral("CB");
    Estado.TablaActiva = QStringLiteral("MV_ASIENTOS");
  } << [&] {
    AbrirRecordset(Estado.TablaActiva);
  } << [&] {
    Inicializa();
  } << [&] {
    Estado.MezclarProformas = Si(QStringLiteral("MezclarProformas"));
    Estado.ComisionPorPercibo = Si(QStringLiteral("ComisionPorPercibo"));
    Estado.DescuentoConIVA = Si(QStringLiteral("CBDtoLIVA"));
  } << [&] {
    DatosUsuario();
  } << [&] { UtilVek1->SetTopOffset(70); };
  p.Run();
}

void FrmMvPercibos::MuestraServidorEnBarra() {
  // A database kept in a file on this computer has no server: the panel says so, instead of showing the
  // folder the file lies in, which means nothing to the cashier.
  const QString servidor = DBPrincipal().gServidor.trimmed();
  if (!servidor.startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive)) return;
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.MuestraServidorEnBarra"), [&] {
    Panel& p = sbStatusBar->Panels(QStringLiteral("SERVER"));
    p.Text = QStringLiteral("Local");
    sbStatusBar->Refresca();
  });
}

void FrmMvPercibos::ConectaServidorCentral() {
  Pasos p([](const Err& e) { return Responde(e, QString()); });
  QString sucursal;
  p << [&] {
    if (!HayServidorTPV()) Pasos::Sale();
  } << [&] {
    sucursal = Cfg(QStringLiteral("TPV_SUCURSAL")).trimmed();
    if (!sucursal.isEmpty()) return;
    const QString r =
        InputBox(QStringLiteral("Ingrese el Punto de Venta: "), QStringLiteral("Configuración de Punto de Venta"))
            .trimmed();
    if (r.isEmpty()) return;
    // Only a number is a point of sale; anything else is asked again at the next start.
    bool ok = false;
    const int n = r.toInt(&ok);
    if (!ok || n < 0 || n > 9999) {
      MsgBox(QStringLiteral("El punto de venta debe ser un número de hasta 4 cifras."), vbExclamation,
             TituloAvisoOperador);
      return;
    }
    sucursal = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    GrabaDfg(QStringLiteral("TPV_SUCURSAL"), sucursal, QString(), false, GrupoDatos, true, false);
  } << [&] {
    if (sucursal.isEmpty()) return;
    bool ok = false;
    const int n = sucursal.toInt(&ok);
    Campo(QStringLiteral("sucursal")).SetText(ok ? QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) : sucursal);
  } << [&] {
    if (Cfg(QStringLiteral("TPV_PORINTERNET")).trimmed().compare(QStringLiteral("NO"), Qt::CaseInsensitive) != 0)
      Pasos::Sale();
  } << [&] {
    if (DBCentralTPV().gOpenFlag) DBCentralTPV().Cierra();
  } << [&] {
    DB_Dll& c = DBCentralTPV();
    c.gServidor = Cfg(QStringLiteral("TPV_SERVER"));
    c.gDBName = Cfg(QStringLiteral("TPV_DBNAME"));
    c.gUsuario = Cfg(QStringLiteral("TPV_USUARIO"));
    c.gUserPassWord = Cfg(QStringLiteral("TPV_PASSWORD"));
  } << [&] {
    DBCentralTPV().OpenServerADODB(false, 3, QString(), true, false);
  } << [&] {
    if (DBCentralTPV().gOpenFlag) Pasos::Sale();
    MsgBox(QStringLiteral("No se pudo conectar al servidor central, se encuentra trabajando en modo local."),
           vbCritical, QStringLiteral("Aviso al operador!"));
  };
  p.Run();
}

void FrmMvPercibos::AbrirRecordset(const QString& lTablaActiva) {
  Pasos p([](const Err& e) { return Responde(e, QStringLiteral("Abrir Recordser")); });
  p << [&] {
    DBPrincipal().AbrirRecordset(
        QStringLiteral("SELECT TOP 1 * FROM ") + lTablaActiva + QStringLiteral(" with(nolock) "),
        *Estado.RecordsetPrincipal, nullptr, adOpenDynamic, adLockOptimistic, -1, true);
  };
  p.Run();
}

void FrmMvPercibos::Form_Unload(int& Cancel) {
  (void)Cancel;
  Pasos p([](const Err& e) { return Responde(e, QStringLiteral("Form_Unload")); });
  p << [&] {
    if (DBPrincipal().gOpenFlag) ConfirmaTransaccionesPendientes();
  } << [&] {
    ServiciosPantallaPercibos().GrabaUltimosValores(*this);
  } << [&] { ServiciosPantallaPercibos().TerminaPrograma(); };
  p.Run();
}

void FrmMvPercibos::Descarga() { Unload(vbFormCode); }

// ---------------------------------------------------------------------------------------------------------
// Receipt reset and screen state

void FrmMvPercibos::Inicializa() {
  bool noMostrar = false;
  Pasos p([](const Err& e) { return Responde(e, QStringLiteral("Inicializa 0")); });
  p <<
      [&] {
        Estado.HayDescuentoPrevio = false;
        Estado.EsNuevo = false;
      }
    << [&] { Estado.TopeRG1547 = U::ValorMoneda(Variant(Cfg(QStringLiteral("ValorTopeRG1547")))); } <<
      [&] {
        Estado.FechaFijada = Campo(QStringLiteral("FECHA")).Text().trimmed();
        Estado.TCPlanilla.clear();
        Estado.SucNroLetraPlanilla.clear();
      }
    << [&] { Dll_Texto().ClsInicializa(*this, 0, QStringLiteral(".."), QStringLiteral("txtfields")); }
    << [&] { Dll_Texto().ClsLimitaTextos(txtfields, Estado.TablaActiva, DBPrincipal().gConnString); }
    << [&] { txtPorcentaje->SetText(QString()); }
    << [&] { noMostrar = Si(QStringLiteral("NoMostrarDescuentosEnPercibos")); }
    // A new receipt starts with no counted cash; the first reset loads the count form (hidden).
    <<
      [&] {
        FrmBilletes& b = FrmBilletesActual();
        b.ImporteBilletes = Currency();
        for (int i = 0; i < FrmBilletes::Cajas; ++i) b.TxtCantidad(i).SetText(QString());
      }
    <<
      [&] {
        TxtTot_Cobrado->SetText(QStringLiteral("0.00"));
        TxtTot_Creditos->SetText(QStringLiteral("0.00"));
        TxtTot_Debitos->SetText(QStringLiteral("0.00"));
        TxtTot_Descuentos->SetText(QStringLiteral("0.00"));
      }
    <<
      [&] {
        TxtTot_Descuentos->SetVisible(!noMostrar);
        lblTitulo(5).SetVisible(!noMostrar);
      }
    << [&] { Estado.FiltraPorUnidad = Si(QStringLiteral("chequesxunegocio")); } << [&] { InicializaGrids(); } <<
      [&] {
        const bool fija = chkFijarFecha->Value() == vbChecked && FechaDeTexto(Estado.FechaFijada).has_value();
        const QString f = fija ? Estado.FechaFijada : Estado.FechaOperativa;
        Campo(QStringLiteral("FECHA")).SetText(f);
        Campo(QStringLiteral("FechaSubdiario")).SetText(f);
      }
    <<
      [&] {
        LvwCreditos->ListItemsClear();
        LvwPendientes->ListItemsClear();
        // The screen's current document goes with the lists: "Comprobante" on an empty receipt prints nothing
        // rather than the last clicked voucher filtered by the bare account prefix.
        CmdReimprimir->SetTag(QString());
      }
    <<
      [&] {
        TextBox& c = Campo(QStringLiteral("CABCUENTA"));
        const QString prefijo = Cfg(QStringLiteral("TituloClientes")).trimmed();
        c.SetText(prefijo);
        c.SetSelStart(int(prefijo.size()));
      }
    << [&] { SSTab1->SetTab(0); } << [&] { DetalleOn(false); } <<
      [&] {
        const QString seccion = SeccionImpresion();
        auto& ini = KolmVek2::ArchivoIni::Instancia();
        UtilVek1->SetImpresoraChecked(
            Val(ini.Leer(kArchivoIni, seccion, QStringLiteral("Impresión"), QStringLiteral("0"))) != 0);
        UtilVek1->SetCompartirChecked(
            Val(ini.Leer(kArchivoIni, seccion, QStringLiteral("Mensaje"), QStringLiteral("0"))) != 0);
      }
    <<
      [&] {
        if (Si(QStringLiteral("PerciboAplicacionAuto"))) ChkMarcar->SetValue(vbChecked);
      }
    <<
      [&] {
        if (VerProformaSesion()) {
          chkProforma->SetVisible(true);
        } else {
          chkProforma->SetVisible(false);
          Estado.EsProforma = false;
          chkProforma->SetValue(vbUnchecked);
        }
      }
    <<
      [&] {
        QString lista, codigos;
        Estado.ListaMediosDePago = ListaCuentasMedioDePago(lista, codigos);
      }
    << [&] { Campo(QStringLiteral("CABCUENTA")).SetEnabled(true); } <<
      [&] {
        const QString linea = LineaDeComandos();
        const int i = Busca(linea, QStringLiteral("@CLIENTE"));
        if (i < 0) return;
        QString v = linea.mid(i + 8);
        const int pc = v.indexOf(QLatin1Char(';'));
        if (pc >= 0) v = v.left(pc);
        Estado.ClienteInicial = U::TextoEntre(v, QStringLiteral("="), QStringLiteral("|")).trimmed();
        txtfields(0).SetText(Estado.ClienteInicial);
        ValidaCampoCliente();
      }
    << [&] { LBLUNEG->SetCaption(Estado.UnidadNegocio); };
  if (!p.Run()) return;
  EnfocaCliente();
}

void FrmMvPercibos::EnfocaCliente() {
  if (!Visible()) {
    // The window takes the focus only once it is shown: the start-up reset runs before that.
    focoClientePendiente_ = true;
    return;
  }
  focoClientePendiente_ = false;
  // A box that cannot take the focus now (disabled, covered by the chooser) is left as it is.
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.EnfocaCliente"), [&] { Campo(QStringLiteral("CABCUENTA")).SetFocus(); });
}

void FrmMvPercibos::Form_Activate() {
  if (focoClientePendiente_) EnfocaCliente();
}

void FrmMvPercibos::ValidaCampoCliente() {
  if (auto& f = ServiciosPantallaPercibos().ValidacionCliente) f(*this);
}

QString FrmMvPercibos::SeccionImpresion() const { return ClaveEstacion() + QStringLiteral("ImpresiónPercibos"); }

void FrmMvPercibos::DetalleOn(bool Off) {
  for (Frame* f : FrmEnc.Miembros()) f->SetEnabled(Off);
  for (TextBox* t : txtfields.Miembros()) t->SetEnabled(Off);
  UtilVek& b = *UtilVek1;
  const Variant si(true), no(false);
  if (Off) {
    b.SetNuevoEnabled(no);
    b.SetCancelarEnabled(si);
    b.SetBorrarEnabled(no);
    b.SetGrabarEnabled(si);
    b.SetCerrarEnabled(no);
    b.SetReporteEnabled(si);
  } else {
    FrmEnc(0).SetEnabled(true);
    txtfields(0).SetEnabled(true);
    b.SetNuevoEnabled(si);
    b.SetBorrarEnabled(no);
    b.SetGrabarEnabled(no);
    b.SetCancelarEnabled(no);
    b.SetCerrarEnabled(si);
    b.SetReporteEnabled(si);
  }
}

void FrmMvPercibos::DatosUsuario() {
  Estado.VendedorUsuario.clear();
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.DatosUsuario"), [&] {
    Recordset rs;
    if (BuscaRegistro(QStringLiteral("TA_Usuarios"), Variant(UsuarioSesion()), QStringLiteral("Nombre"), rs, vbString,
                      QString(), true))
      Estado.VendedorUsuario = U::ValorCampo(rs.Fields(QStringLiteral("IdVendedor"))).ToString();
    DBPrincipal().CierraRecordset(rs);
  });
}

void FrmMvPercibos::chkProforma_Click() {
  const bool B = chkProforma->Value() == vbChecked;
  if (B == Estado.EsProforma) return;
  if (txtfields(1).Text().isEmpty()) {
    Estado.EsProforma = B;
    return;
  }
  const QString pregunta = Estado.EsProforma ? QStringLiteral("¿Está seguro de cambiar Percibo Proforma a Percibo? ")
                                             : QStringLiteral("¿Está seguro de cambiar Percibo a Percibo Proforma?");
  if (MsgBox(pregunta, vbInformation | vbYesNo, TituloAvisoOperador) == vbYes) {
    Estado.EsProforma = B;
    // The customer again: the pending lists with the new rule, a number of the new type.
    ValidaCampoCliente();
  } else {
    chkProforma->SetValue(Estado.EsProforma ? vbChecked : vbUnchecked);
  }
}

void FrmMvPercibos::AbrirComprobanteDesdePlanilla(const QString& TC, const QString& Cuenta,
                                                  const QString& SucNroLetra) {
  const auto toma = [&] {
    Estado.TCPlanilla = TC.trimmed().toUpper();
    Estado.SucNroLetraPlanilla = SucNroLetra.trimmed();
  };
  const QString cuenta = Cuenta.trimmed();
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.AbrirComprobanteDesdePlanilla"), [&] { toma(); });
  if (Estado.TCPlanilla.isEmpty() || cuenta.isEmpty() || SucNroLetra.size() <= 12) return;
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.AbrirComprobanteDesdePlanilla"), [&] { Inicializa(); });
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.AbrirComprobanteDesdePlanilla"), [&] { toma(); });
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.AbrirComprobanteDesdePlanilla"), [&] {
    Show();
    ZOrder(0);
    SetWindowState(vbNormal);
  });
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.AbrirComprobanteDesdePlanilla"), [&] {
    Estado.EsProforma = Estado.TCPlanilla == QLatin1String("FP");
    chkProforma->SetValue(Estado.EsProforma ? vbChecked : vbUnchecked);
  });
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.AbrirComprobanteDesdePlanilla"),
                 [&] { Campo(QStringLiteral("CABCUENTA")).SetText(cuenta); });
  // As every step of the data sheet's call: its failure leaves the screen as it stands.
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.AbrirComprobanteDesdePlanilla"), [&] { ValidaCampoCliente(); });
}

void FrmMvPercibos::AsignarDatos() {
  Pasos p([](const Err& e) { return Responde(e, QStringLiteral("Asignar Datos")); });
  p << [&] { InicializaGrids(); };
  p.Run();
}

void FrmMvPercibos::UtilVek1_GotFocus() { txtfields(0).SetCausesValidation(false); }

// ---------------------------------------------------------------------------------------------------------
// The two grids, empty and ready.

void FrmMvPercibos::InicializaGrids() {
  const auto ancho = [this](int x) { return x == 0 ? 0.0 : std::round(TextWidth(QString(x, QLatin1Char('X')))); };
  // A shown column is never narrower than its heading, with the cell's margins on both sides.
  const auto anchoConTitulo = [&](int x, const QString& titulo) {
    const double a = ancho(x);
    return a == 0.0 ? a : std::max(a, std::round(TextWidth(titulo)) + 150.0);
  };
  LblPendientes->SetCaption(QStringLiteral("Débitos Pendientes : 0.00"));
  lblCreditosPendientes->SetCaption(QStringLiteral("Creditos Pendientes : 0.00"));
  LblSaldo->SetCaption(QStringLiteral("Saldo : 0.00"));
  Estado.TotalPendiente = Currency();

  MSFlexGrid& g1 = *MSFlexGrid1;
  g1.SetRows(2);
  g1.SetCols(8);
  g1.SetFixedRows(1);
  g1.SetFixedCols(0);
  for (int c = 0; c < 8; ++c) {
    g1.SetTextMatrix(0, c, QString());
    g1.SetTextMatrix(1, c, QString());
  }
  static const std::pair<const char*, int> kCols1[] = {{"Cpte", 5},   {"Suc.", 5},      {"Numero", 8},  {"Let", 2},
                                                       {"Saldo", 10}, {"a Cobrar", 10}, {"Vendedor", 7}};
  for (int c = 0; c < 7; ++c) {
    g1.SetColWidth(c, anchoConTitulo(kCols1[c].second, QString::fromUtf8(kCols1[c].first)));
    g1.SetTextMatrix(0, c, QString::fromUtf8(kCols1[c].first));
  }
  TxtEdit->SetVisible(false);

  MSFlexGrid& g2 = *MSFlexGrid2;
  g2.SetRows(2);
  g2.SetCols(18);
  g2.SetFixedRows(1);
  g2.SetFixedCols(0);
  for (int c = 0; c < 18; ++c) {
    g2.SetTextMatrix(0, c, QString());
    g2.SetTextMatrix(1, c, QString());
  }
  struct C {
    int col;
    const char* titulo;
    int x;
  };
  static const C kCols2[] = {{0, "Cpte", 6},
                             {1, "Descripción", 23},
                             {4, "Serie", 4},
                             {5, "Numero", 8},
                             {6, "Vencimiento", 10},
                             {7, "Importe", 14},
                             {2, "Cod.Bco.", 6},
                             {3, "Banco", 16},
                             {8, "Clearing", 6},
                             {9, "SocioNro", 0},
                             {10, "CuponNro", 0},
                             {11, "Cuotas", 0},
                             {12, "Autorizacion/Bco.Destino", 21},
                             {13, "Observaciones", 0},
                             {14, "AuxCuentaOrigen", 0},
                             {15, "AuxMedioDePago", 0},
                             {16, "Moneda", 0},
                             {17, "Cotizacion", 0}};
  for (const C& c : kCols2) {
    g2.SetColWidth(c.col, anchoConTitulo(c.x, QString::fromUtf8(c.titulo)));
    g2.SetTextMatrix(0, c.col, QString::fromUtf8(c.titulo));
  }
  txtEdit2->SetVisible(false);

  // The pending lists' columns, as their loads lay them.
  ColumnasPendientes();
  ColumnasCreditos();
  ObtieneTotales();
}

void FrmMvPercibos::BlanqueaFila(MSFlexGrid& Grilla, long Fila, long Desde) {
  for (long i = Desde; i < Grilla.Cols(); ++i) Grilla.SetTextMatrix(int(Fila), int(i), QString());
}

// ---------------------------------------------------------------------------------------------------------
// Business unit and cash box

void FrmMvPercibos::MuestraCambioUnidadNegocio(bool AlIniciar) {
  const bool admin = EsAdminCentral(UsuarioSesion());
  bool V = false;
  if (admin && !AlIniciar) {
    FrmChange->SetVisible(true);
    FrmEnc(0).SetVisible(false);
    V = true;
  } else {
    FrmChange->SetVisible(false);
  }
  CargarUnidadesNegocio(V);
  cmdChange->SetVisible(V);
  if (admin && AlIniciar) {
    cmdChange->SetVisible(true);
    LBLUNEG->SetCaption(Estado.UnidadNegocio);
  }
}

void FrmMvPercibos::CargarUnidadesNegocio(bool Todas) {
  QString U4;
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.CargarUnidadesNegocio"), [&] { cboUnegocio->Clear(); });
  const bool propia = SigueTrasFallo(QStringLiteral("FrmMvPercibos.CargarUnidadesNegocio"), [&] {
    Recordset rs;
    if (DBPrincipal().AbrirRecordset(
            QStringLiteral("SELECT u.unegocio, n.descripcion FROM ta_usuarios u with(nolock) INNER JOIN "
                           "v_ta_unidadnegocio n with(nolock) ON u.unegocio = n.codigo WHERE u.nombre = ") +
                DB_Dll::SQLValue(UsuarioSesion()),
            rs) &&
        !rs.EOF_()) {
      const QString un = U::ValorCampo(rs.Fields(QStringLiteral("unegocio"))).ToString();
      U4 = U::AjustaLargo(un, 4);
      cargandoCombos_ = true;
      cboUnegocio->AddItem(U4 + QLatin1Char(' ') + U::ValorCampo(rs.Fields(QStringLiteral("descripcion"))).ToString());
      cargandoCombos_ = false;
      Estado.UnidadNegocio = U4;
    }
    DBPrincipal().CierraRecordset(rs);
  });
  if (!propia) cargandoCombos_ = false;
  if (Todas) {
    SigueTrasFallo(QStringLiteral("FrmMvPercibos.CargarUnidadesNegocio"), [&] {
      Recordset rs;
      if (DBPrincipal().AbrirRecordset(QStringLiteral("SELECT * FROM v_ta_unidadnegocio with(nolock) ORDER BY codigo"),
                                       rs)) {
        for (; !rs.EOF_(); rs.MoveNext()) {
          const QString cod = U::AjustaLargo(U::ValorCampo(rs.Fields(QStringLiteral("codigo"))).ToString(), 4);
          if (cod.compare(U4, Qt::CaseInsensitive) == 0) continue;
          cboUnegocio->AddItem(cod + QLatin1Char(' ') +
                               U::ValorCampo(rs.Fields(QStringLiteral("Descripcion"))).ToString());
        }
      }
      DBPrincipal().CierraRecordset(rs);
    });
  }
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.CargarUnidadesNegocio"), [&] {
    if (cboUnegocio->ListCount() > 0) cboUnegocio->SetListIndex(0);
  });
  CargarCajas(Todas);
}

void FrmMvPercibos::cboUnegocio_Click() {
  if (!cargandoCombos_) CargarCajas(true);
}

void FrmMvPercibos::CargarCajas(bool Todas) {
  QString E, C;
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.CargarCajas"), [&] { cboCaja->Clear(); });
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.CargarCajas"), [&] {
    Recordset rs;
    if (DBPrincipal().AbrirRecordset(
            QStringLiteral("SELECT u.IDCAJA, c.DESCRIPCION FROM TA_USUARIOS u with(nolock) INNER JOIN V_TA_CAJAS c "
                           "with(nolock) ON u.IDCAJA = c.IDCAJAS WHERE u.NOMBRE = ") +
                DB_Dll::SQLValue(UsuarioSesion()),
            rs) &&
        !rs.EOF_()) {
      C = U::AjustaLargo(U::ValorCampo(rs.Fields(QStringLiteral("IdCaja"))).ToString(), 4);
      E = C + QLatin1Char(' ') + U::ValorCampo(rs.Fields(QStringLiteral("Descripcion"))).ToString();
    }
    DBPrincipal().CierraRecordset(rs);
  });
  if (Todas) {
    SigueTrasFallo(QStringLiteral("FrmMvPercibos.CargarCajas"), [&] {
      const QString unidad = cboUnegocio->Text().left(4).trimmed();
      Recordset rs;
      if (DBPrincipal().AbrirRecordset(
              QStringLiteral("SELECT * FROM @ADMIN_v_ta_cajas with(nolock) WHERE LTRIM(ISNULL(UNIDADNEGOCIO, '')) = ") +
                  DB_Dll::SQLValue(unidad) +
                  QStringLiteral(" OR LTRIM(ISNULL(UNIDADNEGOCIO, '')) = '' ORDER BY idcajas"),
              rs)) {
        for (; !rs.EOF_(); rs.MoveNext()) {
          const QString cod = U::AjustaLargo(U::ValorCampo(rs.Fields(QStringLiteral("idcajas"))).ToString(), 4);
          if (!C.isEmpty() && cod.compare(C, Qt::CaseInsensitive) == 0)
            cboCaja->AddItem(E, 0);
          else
            cboCaja->AddItem(cod + QLatin1Char(' ') +
                             U::ValorCampo(rs.Fields(QStringLiteral("DESCRIPCION"))).ToString());
        }
      }
      DBPrincipal().CierraRecordset(rs);
    });
  }
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.CargarCajas"), [&] {
    if (cboCaja->ListCount() > 0) cboCaja->SetListIndex(0);
  });
}

void FrmMvPercibos::cmdChange_Click() {
  if (MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos y cambiar la unidad de negocio...?"),
             vbYesNo | vbQuestion | vbDefaultButton2, TituloAvisoOperador) != vbYes)
    return;
  Inicializa();
  AbrirRecordset(Estado.TablaActiva);
  MuestraCambioUnidadNegocio(false);
}

void FrmMvPercibos::CmdSiguiente_Click() {
  // A receipt taken on no cash box could not be told apart from the others: the choice needs one.
  if (cboCaja->ListIndex() < 0 || cboCaja->Text().left(4).trimmed().isEmpty()) {
    MsgBox(QStringLiteral("Debe elegir la caja a utilizar antes de seguir."), vbExclamation, TituloAvisoOperador);
    return;
  }
  CajaSesion() = cboCaja->Text().left(4);
  Estado.UnidadNegocio = cboUnegocio->Text().left(4);
  FrmChange->SetVisible(false);
  FrmEnc(0).SetVisible(true);
  LBLUNEG->SetCaption(Estado.UnidadNegocio);
  if (!Estado.UnidadNegocio.isEmpty()) UnidadNegocioSesion() = U::AjustaLargo(Estado.UnidadNegocio.trimmed(), 4);
  // The receipt was reset before the chooser covered the header: the cashier goes on in the customer box.
  EnfocaCliente();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void FrmMvPercibos::Form_Resize() {
  const auto paso = [](const std::function<void()>& f) {
    SigueTrasFallo(QStringLiteral("FrmMvPercibos.Form_Resize"), [&] { f(); });
  };
  if (WindowState() == vbMinimized) return;
  paso([&] {
    if (Width() < 10050) SetWidth(10050);
  });
  const double W = Width(), H = Height();
  SSTab& t = *SSTab1;
  paso([&] { t.SetWidth(W); });
  paso([&] {
    const double h = H - StatB->Height() - sbStatusBar->Height() - FrmEnc(0).Height() - chkProforma->Height() -
                     UtilVek1->Height() - 250 - 500;
    if (h > 0) t.SetHeight(h);
  });
  paso([&] { Label4->SetLeft(0); });
  const double M = std::nearbyint(t.Width() / 2);  // halves to even under the default rounding mode
  paso([&] {
    LvwPendientes->SetLeft(0);
    LvwPendientes->SetWidth(M - 200);
  });
  paso([&] { Label4->SetWidth(LvwPendientes->Width()); });
  paso([&] {
    Frame1->SetLeft(LvwPendientes->Left());
    Frame1->SetWidth(LvwPendientes->Width());
  });
  paso([&] {
    const double h = t.Height() - 2 * Frame1->Height();
    if (h > 0) LvwPendientes->SetHeight(h);
  });
  paso([&] {
    MSFlexGrid1->SetLeft(LvwPendientes->Width());
    MSFlexGrid1->SetWidth(M);
  });
  paso([&] {
    Label1->SetLeft(MSFlexGrid1->Width());
    Label1->SetWidth(MSFlexGrid1->Width());
  });
  paso([&] { MSFlexGrid1->SetHeight(LvwPendientes->Height() + Frame1->Height()); });
  paso([&] { Frame1->SetTop(StatB->Height() + LvwPendientes->Height() + LblMsj->Height()); });
  paso([&] { LblMsj->SetLeft(t.Width() - LblMsj->Width() - 500); });
  paso([&] { LblMsj->SetTop(t.Height() - StatB->Height()); });
  paso([&] { FrmMediosDePago->SetWidth(t.Width()); });
  paso([&] {
    const double h = t.Height() - StatB->Height() - sbStatusBar->Height();
    if (h > 0) FrmMediosDePago->SetHeight(h);
  });
  paso([&] { Label2->SetWidth(t.Width()); });
  paso([&] { MSFlexGrid2->SetWidth(t.Width()); });
  paso([&] {
    const double h = t.Height() - LvwCreditos->Height() - FrmTotales->Height();
    if (h > 0) MSFlexGrid2->SetHeight(h);
  });
  paso([&] { Label3->SetTop(MSFlexGrid2->Height() + Label3->Height()); });
  paso([&] { LvwCreditos->SetTop(Label3->Top() + Label3->Height()); });
  paso([&] { LvwCreditos->SetHeight(FrmTotales->Height()); });
  paso([&] { LvwCreditos->SetWidth(FrmMediosDePago->Width() / 2); });
  paso([&] { Label3->SetWidth(LvwCreditos->Width()); });
  paso([&] {
    FrmTotales->SetLeft(LvwCreditos->Width());
    FrmTotales->SetTop(LvwCreditos->Top());
  });
  paso([&] { UtilVek1->SetWidth(W); });
}

// ---------------------------------------------------------------------------------------------------------
// Toolbar and commands

void FrmMvPercibos::cargarbotones() {
  UtilVek& b = *UtilVek1;
  // The workstation's icon folder next to the program, else the installed set, else the one built into the program.
  const QString carpeta = CarpetaIconosMenu();
  b.LoadIconsFromFolder(carpeta.isEmpty() ? UtilVek::CarpetaIconosIncluidos() : carpeta);
  b.ClearItems();
  b.SetConTitulo(Variant(true));
  b.AddItem(QStringLiteral("NUEVO"), QStringLiteral("Nuevo"), QStringLiteral("Crear nuevo"));
  b.AddItem(QStringLiteral("CONSULTAR"), QStringLiteral("Consultar"), QStringLiteral("Consultar"));
  b.AddItem(QStringLiteral("Planilla"), QStringLiteral("Planilla"), QStringLiteral("Planilla"));
  b.SetItemAttention(QStringLiteral("Planilla"), true);
  b.AddItem(QStringLiteral("Comprobante"), QStringLiteral("Comprobante"), QStringLiteral("Ver Comprobante"));
  b.AddItem(QStringLiteral("CuentaCorriente"), QStringLiteral("Cta.Cte"), QStringLiteral("Ver Cta.Cte"));
  b.AddItem(QStringLiteral("Conteo"), QStringLiteral("Conteo"), QStringLiteral("Conteo de Billetes"));
  b.AddItem(QStringLiteral("UNIDADNEGOCIO"), QStringLiteral("Unidad de Negocio"), QStringLiteral("Unidad de negocio"));
  b.AddItem(QStringLiteral("CANCELAR"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar edicion en curso"));
  b.AddItem(QStringLiteral("GRABAR"), QStringLiteral("Grabar"), QStringLiteral("Grabar cambios"));
  b.AddItem(QStringLiteral("CERRAR"), QStringLiteral("Cerrar"), QStringLiteral("Cerrar formulario"));
  b.SetGroupBreakAfterTag(QStringLiteral("CERRAR"));
  b.SetGroupGap(300);
  b.AddItem(QStringLiteral("IMPRESORA"), QStringLiteral("Imprimir"));
  b.SetImpresoraCheckable(true);
  b.SetImpresoraChecked(false);
  b.AddItem(QStringLiteral("COMPARTIR"), QStringLiteral("Compartir"), QStringLiteral("Compartir"));
  b.SetCompartirCheckable(true);
  b.SetCompartirChecked(false);
}

void FrmMvPercibos::FuncionNoDisponible() { MsgBox(TextoFuncionNoDisponible, vbInformation, TituloAvisoOperador); }

void FrmMvPercibos::UtilVek1_click(const QString& tagRecibido) {
  const QString tag = tagRecibido.toUpper();
  const auto es = [&](std::initializer_list<const char*> l) {
    for (const char* x : l)
      if (tag.compare(QString::fromUtf8(x), Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  Pasos p([](const Err& e) {
    if (e.Number == ErrLlamadaNoValida) return int(vbIgnore);
    return Responde(e, QStringLiteral("UtilVek1_click"));
  });
  p << [&] {
    if (es({"Conteo"}))
      CmdBilletes_Click();
    else if (es({"COMPARTIR", "IMPRESORA", "IMPRIMIR"}))
      GrabaOpcionesImpresion();
    else if (es({"Unidad de Negocio", "UNIDADNEGOCIO"})) {
      if (EsAdminCentral(UsuarioSesion()))
        cmdChange_Click();
      else
        MsgBox(QStringLiteral("Sólo un administrador central puede cambiar la unidad de negocio y la caja."),
               vbInformation, TituloAvisoOperador);
    } else if (es({"Cta.Cte", "CUENTACORRIENTE"}))
      CmdCtaCte_Click();
    else if (es({"Comprobante"}))
      CmdReimprimir_Click();
    else if (es({"NUEVO"})) {
      Inicializa();
      Estado.EsNuevo = true;
      SigueTrasFallo(QStringLiteral("FrmMvPercibos.UtilVek1_click"), [&] { txtfields(txtfields.LBound()).SetFocus(); });
    } else if (es({"GRABAR"}))
      ComandoGrabar();
    else if (es({"CONSULTAR"}))
      CmdConsultar();
    else if (es({"PLANILLA"})) {
      if (ServiciosPantallaPercibos().MostrarPlanillaDatos)
        ServiciosPantallaPercibos().MostrarPlanillaDatos(*this);
      else
        FuncionNoDisponible();
    } else if (es({"CERRAR"}))
      Descarga();
    else if (es({"CANCELAR"}))
      ComandoCancelar();
  };
  p.Run();
  Estado.Grabando = false;
  if (Cargado()) UtilVek1->SetEnabled(true);
}

void FrmMvPercibos::ComandoCancelar() {
  if (MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"), vbYesNo | vbQuestion | vbDefaultButton2,
             TituloAvisoOperador) != vbYes)
    return;
  if (!Estado.ClienteInicial.trimmed().isEmpty() && !Estado.Abortar) {
    Descarga();
    return;
  }
  Inicializa();
  AbrirRecordset(Estado.TablaActiva);
}

void FrmMvPercibos::GrabaOpcionesImpresion() {
  auto& ini = KolmVek2::ArchivoIni::Instancia();
  const QString s = SeccionImpresion();
  const bool a = ini.Escribir(kArchivoIni, s, QStringLiteral("Impresión"),
                              UtilVek1->ImpresoraChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  const bool b = ini.Escribir(kArchivoIni, s, QStringLiteral("Mensaje"),
                              UtilVek1->CompartirChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  // A toggle that cannot be kept is said at once: the operator would otherwise find it reset at the next receipt.
  if (!a || !b)
    MsgBox(QStringLiteral("No se pudo guardar la opción de impresión en ") + KolmVek2::ArchivoIni::Ruta(kArchivoIni) +
               QStringLiteral("."),
           vbExclamation, TituloAvisoOperador);
}

void FrmMvPercibos::CmdBilletes_Click() {
  FrmBilletes& b = FrmBilletesActual();
  b.NoEsGuiaCarga = true;
  b.Show(vbModal);
  if (b.aceptar && b.ImporteBilletes > Currency()) PoneImporteEfectivo(b.ImporteBilletes);
}

void FrmMvPercibos::PoneImporteEfectivo(Currency Importe) {
  MSFlexGrid& g = *MSFlexGrid2;
  const QString cuenta = CierreCaja(DBPrincipal()).CuentaEfectivo();
  // The cash account's row, else the first empty row, else a new one.
  int fila = -1;
  for (int r = g.FixedRows(); r < g.Rows() && fila < 0; ++r)
    if (!cuenta.isEmpty() && g.TextMatrix(r, 0).trimmed().compare(cuenta, Qt::CaseInsensitive) == 0) fila = r;
  for (int r = g.FixedRows(); r < g.Rows() && fila < 0; ++r)
    if (g.TextMatrix(r, 0).trimmed().isEmpty()) fila = r;  // a free row (the totals write 0 in its amount)
  if (fila < 0) {
    fila = g.Rows();
    g.SetRows(fila + 1);
  }
  g.SetTextMatrix(fila, 0, cuenta);
  g.SetTextMatrix(fila, 1,
                  DBPrincipal()
                      .DatosTabla(QStringLiteral("ma_cuentas"), Variant(cuenta), QStringLiteral("Descripcion"),
                                  QStringLiteral("Codigo"))
                      .ToString()
                      .trimmed());
  g.SetTextMatrix(fila, 7, FmtMonedaCur(Importe));
  g.SetTextMatrix(fila, 15, QStringLiteral("EF"));
  g.SetRow(fila);
}

void FrmMvPercibos::CmdCtaCte_Click() {
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.CmdCtaCte_Click"),
                 [&] { MenuExes(QStringLiteral("SHELL:V_KTZ.EXE"), txtfields(0).Text()); });
}

void FrmMvPercibos::CmdReimprimir_Click() {
  // The Tag holds the voucher: its type fitted to 4, then point of sale, number and letter.
  const QString tag = CmdReimprimir->Tag();
  if (tag.trimmed().isEmpty()) return;
  QString tc = tag.left(4);
  ImprimirGenerico(tc, tag.mid(4).trimmed(), Campo(QStringLiteral("CABCUENTA")).Text(), QString());
}

void FrmMvPercibos::SSTab1_Click(int PreviousTab) {
  (void)PreviousTab;
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.SSTab1_Click"), [&] {
    MSFlexGrid& g = SSTab1->Tab() == 0 ? *MSFlexGrid1 : *MSFlexGrid2;
    g.SetRow(1);
    g.SetCol(0);
    g.SetFocus();
  });
}

void FrmMvPercibos::Form_KeyDown(int& KeyCode, int Shift) {
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.Form_KeyDown"), [&] {
    if (Dll_Texto().ClsValidar(KeyCode) && Shift == vbShiftMask) {
      SSTab& t = *SSTab1;
      KeyCode = 0;
      t.SetTab(t.Tab() >= t.Tabs() - 1 ? 0 : t.Tab() + 1);
      MSFlexGrid& g = t.Tab() == 0 ? *MSFlexGrid1 : *MSFlexGrid2;
      g.SetRow(1);
      g.SetCol(0);
      SigueTrasFallo(QStringLiteral("FrmMvPercibos.Form_KeyDown"), [&] { g.SetFocus(); });
      return;
    }
    if (!BusquedaCodigo1->Visible() && !BusquedaCodigo2->Visible()) {
      UtilVek1->KeyAnalisis(KeyCode);
      return;
    }
    if (KeyCode == vbKeyF5) UtilVek1->KeyAnalisis(KeyCode);
  });
}
