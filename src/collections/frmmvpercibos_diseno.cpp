// The collections screen: its design table (every control with its place and properties) and its construction.

#include "collections/frmmvpercibos.h"

#include "cash/frmbilletes.h"

#include "data/db_dll.h"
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
#include <QFontMetricsF>
#include <QStringList>
#include <cmath>

namespace {

// The screen as designed: places and sizes in twips, within each control's container.
const DisenoFormulario& Diseno() {
  // Each row gives a control's type, name, index, container, left, top, width, height and caption,
  // then its properties by name. An index of -1 marks a lone control, while 0 and up is its place
  // in a control array, so txtfields with index 3 is reached in the code as txtfields(3). An empty
  // container means the form itself, FrmEnc(0) an element of a frame array, and SSTab1:1 the
  // second page of the tabs. A container's row stands above the rows of what it holds. The table
  // is built once, on the first call, and shared by later ones.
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
       7860,
       1050,
       1260,
       300,
       "&U. Negocio",
       {{"ToolTipText", "Permite cambiar la unidad de negocio y la caja actual"}, {"Visible", "False"}}},
      {"Label",
       "LBLUNEG",
       -1,
       "",
       9180,
       1050,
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

// The design table uses the control types UtilVek and BusquedaCodigo, so they are registered here
// before the form builds its controls from that table. This runs again each time a screen is
// constructed.
bool RegistraTipos() {
  RegistraUtilVek();
  RegistraBusquedaCodigo();
  return true;
}

}  // namespace

// The comma operator fixes the order: RegistraTipos runs first and its result is dropped, then
// Diseno() yields the table handed to the base constructor. Registering in the constructor's body
// would come too late, since the base is built before the body runs.
FrmMvPercibos::FrmMvPercibos() : Form(QStringLiteral("FrmMvPercibos"), (RegistraTipos(), Diseno())) {}

// Measures the text in pixels with the font the widget has at this moment, turns that into twips,
// rounds up and adds 30 twips to spare. At 15 twips to the pixel, a text of 60.5 pixels gives
// 907.5, then 908, then 938. The control must already have its widget, and a later change of font
// makes the result stale.
double FrmMvPercibos::AnchoEnSuLetra(const Control& c, const QString& texto) {
  return std::ceil(PixelesATwips(QFontMetricsF(c.Widget()->font()).horizontalAdvance(texto))) + 30.0;
}

// Works from the places, widths and fonts the controls have now, so the final fonts have to be set
// before it runs. The order matters: the left column and the receipt's boxes settle first, and the
// header's frame is sized around them at the end.
void FrmMvPercibos::AjustaDisenoALaLetra() {
  const auto ancho = &FrmMvPercibos::AnchoEnSuLetra;
  // The ampersand only marks the shortcut letter and is not drawn, and the spaces that pad some
  // captions, such as "Total Medios de Pago", need no room, so both go before measuring.
  const auto anchoRotulo = [&](Label& l) { return ancho(l, QString(l.Caption()).remove(QLatin1Char('&')).trimmed()); };
  // A box shows its longest value with the box's frame and margins (four pixels each side).
  const auto anchoCaja = [&](TextBox& t, const QString& muestra) { return ancho(t, muestra) + 90.0; };
  // The right edge counts from the control's own container, so it can only be compared with the
  // places of controls in that same container.
  const auto derecha = [](Control& c) { return c.Left() + c.Width(); };

  // Left column: the caption, then its boxes moved right by what it lacks; the last box gives up that width.
  const auto columnaIzquierda = [&](Label& l, std::initializer_list<TextBox*> cajas) {
    // If "Cliente" needs 700 twips and its label has 595, 105 are lacking: the label grows to 700,
    // the code box moves from 720 to 825, and the name box moves from 1800 to 1905 while shrinking
    // from 4935 to 4830. Its right edge stays at 6735.
    const double falta = anchoRotulo(l) - l.Width();
    // A caption that already fits leaves its whole row as designed; labels are not narrowed here.
    if (falta <= 0) return;
    l.SetWidth(l.Width() + falta);
    // One shift for the whole row keeps the gaps between its boxes.
    for (TextBox* t : cajas) t->SetLeft(t->Left() + falta);
    // The list must hold at least one box, ordered from left to right, because the last one is
    // taken as the one that pays for the shift.
    TextBox& ultima = **(cajas.end() - 1);
    // The last box keeps at least 300 twips. Once that floor applies, its right edge does move
    // right, which is one reason the header's frame is measured again at the end.
    ultima.SetWidth(std::max(ultima.Width() - falta, 300.0));
  };
  columnaIzquierda(lblTitulo(1), {&txtfields(0), &txtfields(1)});
  columnaIzquierda(lblTitulo(11), {&txtfields(6)});
  // The customer's name starts where the code ends.
  if (txtfields(1).Left() < derecha(txtfields(0))) {
    // As designed the code box ends at 720 + 1095 = 1815 and the name starts at 1800, an overlap
    // of 15. The name then starts 15 further right and is 15 narrower, so its right edge does not
    // move. The column shift above moved both boxes alike and left this overlap as it was.
    const double solapa = derecha(txtfields(0)) - txtfields(1).Left();
    txtfields(1).SetLeft(txtfields(1).Left() + solapa);
    txtfields(1).SetWidth(txtfields(1).Width() - solapa);
  }

  // Captions keep their place: the boxes named move right as far as the widest caption needs to end clear of its
  // box, and each caption then reaches its box. Returns how far they moved.
  const auto rotulosHastaSusCajas = [&](std::initializer_list<std::pair<Label*, TextBox*>> filas,
                                        std::initializer_list<TextBox*> cajas) {
    // Starting from zero means that captions with room to spare never pull the boxes to the left.
    double corre = 0;
    // Each row asks for the shift that leaves 45 twips between the caption's end and its box, and
    // the largest one wins. For the receipt number, a caption of 1000 twips at 6900 with its box
    // at 7860 asks for 6900 + 1000 + 45 - 7860 = 85.
    for (const auto& [l, t] : filas) corre = std::max(corre, l->Left() + anchoRotulo(*l) + 45.0 - t->Left());
    // Every box listed moves by the same amount, so the columns stay aligned. The list may hold
    // boxes with no caption row of their own, such as txtfields(3) and TxtTot_Descuentos, which
    // would otherwise be overlapped by their neighbours.
    if (corre > 0)
      for (TextBox* t : cajas) t->SetLeft(t->Left() + corre);
    // This has to follow the move, as it measures up to the boxes' new places. With no shift, the
    // "Fecha recibo" label goes from 1280 to 8370 - 7080 = 1290; a label already wider than the
    // gap keeps its width.
    for (const auto& [l, t] : filas) l->SetWidth(std::max(l->Width(), t->Left() - l->Left()));
    return std::max(corre, 0.0);
  };

  // Right column: the receipt's number and its dates.
  rotulosHastaSusCajas(
      {{&lblTitulo(4), &txtfields(2)}, {&lblTitulo(0), &txtfields(5)}, {&lblTitulo(12), &txtfields(7)}},
      {&txtfields(2), &txtfields(3), &txtfields(4), &txtfields(5), &txtfields(7)});
  // The point of sale, the number and the letter side by side, each wide enough for its digits.
  const double separacion = txtfields(3).Left() - derecha(txtfields(2));
  // The gap was taken before any widening: 8475 - (7860 + 600) = 15 twips as designed. Taken after
  // this line it would come out too small or negative.
  txtfields(2).SetWidth(std::max(txtfields(2).Width(), anchoCaja(txtfields(2), QStringLiteral("0000"))));
  // The row is laid out from left to right, each box starting from the final edge of the one
  // before. Changing the order would place a box against an edge that still moves.
  txtfields(3).SetLeft(derecha(txtfields(2)) + separacion);
  txtfields(3).SetWidth(std::max(txtfields(3).Width(), anchoCaja(txtfields(3), QStringLiteral("00000000"))));
  txtfields(4).SetLeft(derecha(txtfields(3)) + separacion);
  // Both date boxes are sized for ten characters, the same as their MaxLength, and keep their
  // width when that is already enough.
  for (int i : {5, 7})
    txtfields(i).SetWidth(std::max(txtfields(i).Width(), anchoCaja(txtfields(i), QStringLiteral("00/00/0000"))));

  // The customer's address and phone reach up to the right-hand column's captions beside them.
  const double hasta = std::min(lblTitulo(0).Left(), lblTitulo(12).Left()) - 60.0;
  // The right column's captions never move, so this limit does not depend on the shift above. With
  // the designed places it is 7065 - 60 = 7005, and both lines, which start at 120, grow from 6495
  // to 6885 twips.
  for (Label* l : {LblDatos1.get(), LblDatos2.get()}) l->SetWidth(std::max(l->Width(), hasta - l->Left()));

  // The payment tab's totals, the frame widened by what they move; the discount's percentage ends where its amount
  // starts.
  txtPorcentaje->SetLeft(std::min(txtPorcentaje->Left(), TxtTot_Descuentos->Left() - txtPorcentaje->Width()));
  // The frame grows by exactly the shift, which keeps the 120 twips right of the amounts (4215 -
  // 2640 - 1455). The percentage box was first pulled back from 2040 to 2640 - 615 = 2025, so the
  // discount's caption has 1905 twips up to its box, against 2520 in the other rows, and can
  // decide the shift for the whole column.
  FrmTotales->SetWidth(FrmTotales->Width() +
                       rotulosHastaSusCajas({{&LblTot(0), TxtTot_Debitos.get()},
                                             {&LblTot(1), TxtTot_Cobrado.get()},
                                             {&LblTot(2), TxtTot_Creditos.get()},
                                             {&LblTot(3), TxtAnticipo.get()},
                                             {&lblTitulo(5), txtPorcentaje.get()}},
                                            {TxtTot_Debitos.get(), TxtTot_Cobrado.get(), TxtTot_Creditos.get(),
                                             TxtTot_Descuentos.get(), txtPorcentaje.get(), TxtAnticipo.get()}));

  // The documents tab's "Marcar" with room for its box.
  ChkMarcar->SetWidth(std::max(ChkMarcar->Width(), ancho(*ChkMarcar, ChkMarcar->Caption()) + 300.0));

  // The header's frame holds its widest row with the 30 twips to spare it was designed with.
  Frame& marco = FrmEnc(0);
  // Runs last, once the boxes have their final edges. Boxes 0, 2 and 3 are left out because others
  // in the list stand to their right. As designed the letter box ends at 9705, and 9705 + 30 gives
  // the frame's own 9735.
  for (int i : {1, 4, 5, 6, 7}) marco.SetWidth(std::max(marco.Width(), derecha(txtfields(i)) + 30.0));
}

// Gathers in adentro the widest need found inside the window, then adds the window's borders. It
// reads current widths and visibility, so it belongs after AjustaDisenoALaLetra, and its answer
// can change when a control is shown or hidden.
double FrmMvPercibos::AnchoMinimo() {
  constexpr double margen = 120.0;  // the room the design keeps at the window's edges
  const auto derecha = [](const Control& c) { return c.Left() + c.Width(); };
  const auto anchoRotulo = [](Label& l) { return AnchoEnSuLetra(l, QString(l.Caption()).remove(QLatin1Char('&'))); };
  double adentro = 0;  // the window's inside it needs
  // The toolbar is designed 14415 twips wide, more than the window, so its own width says nothing
  // about the room it needs. Only its visible PicItem parts count, and their places are inside the
  // toolbar, hence the added Left().
  for (Control* c : UtilVek1->Constituyentes())
    if (c->Visible() && MismoNombre(c->Name(), QStringLiteral("PicItem")))
      adentro = std::max(adentro, UtilVek1->Left() + derecha(*c));
  for (Control* c : Controls()) {
    // Controls inside a frame or tab page are skipped because their places count from that
    // container, not from the window. The status bars are as wide as the designed window and would
    // hold the minimum at that size; the tabs are worked out separately below.
    if (c->Container() != this || !c->Visible() || !c->Widget() || c == SSTab1.get() || c == UtilVek1.get() ||
        c == StatB.get() || c == sbStatusBar.get())
      continue;
    // The header's frame as designed asks for 120 + 9735 + 120 = 9975 twips.
    adentro = std::max(adentro, derecha(*c) + margen);
  }
  // The tabs' own width: the title right of the tabs, two halves of the documents tab (the pending list is 200 twips
  // narrower than its half, its caption right of "Marcar" and clear of it), the totals in the right half of the
  // payment tab.
  double fichas = SSTab1->DerechaFichas() + 60.0 + anchoRotulo(*Label2);
  // The need of one half is doubled because the page is split evenly. With "Marcar" ending at 855
  // and a caption of 3500, one half needs 855 + 3500 + 120 + 200 = 4675 and the tabs 9350.
  fichas = std::max(fichas, 2.0 * (derecha(*ChkMarcar) + anchoRotulo(*Label4) + margen + 200.0));
  fichas = std::max(fichas, 2.0 * anchoRotulo(*Label1));
  // Uses the frame's width after its captions were fitted; at the designed 4215 the tabs would
  // need 8430.
  fichas = std::max(fichas, 2.0 * FrmTotales->Width());
  // The tabs' left place is counted twice to keep the same room on their right.
  adentro = std::max(adentro, 2.0 * SSTab1->Left() + fichas);
  // Width() less ScaleWidth() is what the window's borders take, so the result is an outer width.
  // It never falls below 10050, however little the contents need.
  return std::max(10050.0, std::ceil(adentro + Width() - ScaleWidth()));
}
