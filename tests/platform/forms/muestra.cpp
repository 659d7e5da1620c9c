#include "muestra.h"

static const DisenoFormulario kDiseno = {
    {"Form",
     "FrmMuestra",
     -1,
     "",
     60,
     345,
     13935,
     7995,
     "Muestra de controles",
     {{"KeyPreview", "True"}, {"BorderStyle", "2"}}},
    {"Label",
     "LblTitulo",
     -1,
     "",
     120,
     120,
     4000,
     255,
     "Carga de &Percibos",
     {{"FontBold", "True"}, {"ForeColor", "&H00800000&"}}},
    {"Frame", "Frame1", -1, "", 120, 420, 4200, 2400, "Encabezado"},
    {"TextBox",
     "txtfields",
     0,
     "Frame1",
     120,
     300,
     1800,
     315,
     "",
     {{"Tag", "VT_CLIENTES"}, {"MaxLength", "10"}, {"TabIndex", "0"}}},
    {"TextBox", "txtfields", 1, "Frame1", 120, 700, 1800, 315, "", {{"Tag", "fecha"}, {"TabIndex", "1"}}},
    {"TextBox", "txtfields", 3, "Frame1", 120, 1100, 1800, 315, "", {{"TabIndex", "2"}, {"Alignment", "1"}}},
    {"CheckBox", "ChkProforma", -1, "Frame1", 2100, 300, 1900, 315, "Proforma", {{"TabIndex", "3"}}},
    {"OptionButton", "OptModo", 0, "Frame1", 2100, 700, 1900, 315, "Correo", {{"TabIndex", "4"}, {"Value", "True"}}},
    {"OptionButton", "OptModo", 1, "Frame1", 2100, 1100, 1900, 315, "Mensajería", {{"TabIndex", "5"}}},
    {"ComboBox",
     "CboUnegocio",
     -1,
     "Frame1",
     120,
     1600,
     3900,
     315,
     "",
     {{"Style", "2"}, {"List", "Central|Sucursal Norte|Sucursal Sur"}, {"TabIndex", "6"}}},
    {"ListBox",
     "LstItems",
     -1,
     "",
     4500,
     420,
     2400,
     1200,
     "",
     {{"List", "Efectivo|Cheque|Tarjeta"}, {"TabIndex", "7"}}},
    {"PictureBox", "PicDibujo", -1, "", 4500, 1740, 2400, 1080, "", {{"BackColor", "&H00FFFFC0&"}}},
    {"Image", "ImgLogo", -1, "PicDibujo", 120, 120, 480, 480, "", {{"Stretch", "True"}}},
    {"Line",
     "Line1",
     -1,
     "",
     0,
     0,
     0,
     0,
     "",
     {{"X1", "120"}, {"Y1", "2940"}, {"X2", "6900"}, {"Y2", "2940"}, {"BorderWidth", "2"}}},
    {"Shape",
     "Shape1",
     -1,
     "",
     7100,
     420,
     1200,
     700,
     "",
     {{"Shape", "4"}, {"FillStyle", "0"}, {"FillColor", "&H0080C0FF"}, {"BorderWidth", "2"}}},
    {"Timer", "Timer1", -1, "", 0, 0, 0, 0, "", {{"Interval", "0"}}},
    {"SSTab",
     "SSTab1",
     -1,
     "",
     120,
     3060,
     6780,
     2700,
     "",
     {{"Tabs", "2"},
      {"TabCaption(0)", "Detalle de &Comprobantes"},
      {"TabCaption(1)", "&Medios de Pago"},
      {"TabHeight", "300"}}},
    {"MSFlexGrid",
     "MSFlexGrid1",
     -1,
     "SSTab1:0",
     120,
     420,
     6540,
     2160,
     "",
     {{"Rows", "12"},
      {"Cols", "4"},
      {"FixedCols", "0"},
      {"FormatString", "<Tipo|<Número|>Importe|>Saldo"},
      {"ColWidths", "900|1800|1500|1500"},
      {"TabIndex", "8"}}},
    {"TextBox", "TxtEnFicha", -1, "SSTab1:1", 240, 600, 2000, 315, "", {{"TabIndex", "9"}}},
    {"ListView",
     "LvwPendientes",
     -1,
     "",
     7100,
     1260,
     6600,
     2400,
     "",
     {{"Checkboxes", "True"}, {"Columns", "Comprobante:2200|>Saldo:1500|Vence:1300"}, {"TabIndex", "10"}}},
    {"TreeView", "TvwArbol", -1, "", 7100, 3780, 3000, 1980, "", {{"Checkboxes", "True"}, {"TabIndex", "11"}}},
    {"RichTextBox", "RtbTexto", -1, "", 10200, 3780, 3500, 1980, "", {{"TabIndex", "12"}}},
    {"TextBox",
     "TxtNotas",
     -1,
     "",
     8400,
     420,
     3000,
     720,
     "",
     {{"MultiLine", "True"}, {"ScrollBars", "2"}, {"TabIndex", "13"}}},
    {"CommandButton",
     "CmdAceptar",
     -1,
     "",
     11520,
     6000,
     1100,
     375,
     "&Aceptar",
     {{"Default", "True"}, {"TabIndex", "14"}}},
    {"CommandButton",
     "CmdCancelar",
     -1,
     "",
     12660,
     6000,
     1100,
     375,
     "&Cancelar",
     {{"Cancel", "True"}, {"CausesValidation", "False"}, {"TabIndex", "15"}}},
    {"ProgressBar", "Pbar", -1, "", 120, 6000, 6780, 255, "", {{"Max", "200"}, {"Value", "120"}}},
    {"StatusBar", "StatB", -1, "", 0, 6690, 13800, 375, "", {{"Panels", "TOTAL:4000:1|USUARIO:2400|CAJA:1200"}}},
    {"ImageList", "IlSmall", -1, "", 0, 0, 0, 0, ""},
    {"CommonDialog",
     "Cd",
     -1,
     "",
     0,
     0,
     0,
     0,
     "",
     {{"CancelError", "True"}, {"Filter", "Texto (*.txt)|*.txt|Todos (*.*)|*.*"}}},
    {"Menu", "MnuEmergente", -1, "", 0, 0, 0, 0, "Emergente", {{"Visible", "False"}}},
    {"Menu", "MnuItem", 0, "MnuEmergente", 0, 0, 0, 0, "Ver comprobante", {{"Tag", "VER"}}},
    {"Menu", "MnuItem", 1, "MnuEmergente", 0, 0, 0, 0, "-"},
    {"Menu", "MnuItem", 2, "MnuEmergente", 0, 0, 0, 0, "Quitar", {{"Tag", "QUITAR"}}},
};

FrmMuestra::FrmMuestra() : Form(QStringLiteral("FrmMuestra"), kDiseno) {}

void FrmMuestra::Form_KeyDown(int& KeyCode, int Shift) {
  traza << QStringLiteral("Form.KeyDown %1 %2").arg(KeyCode).arg(Shift);
  if (consumeTeclaForm && KeyCode == consumeTeclaForm) KeyCode = 0;
}

void FrmMuestra::Form_KeyPress(int& KeyAscii) { traza << QStringLiteral("Form.KeyPress %1").arg(KeyAscii); }

void FrmMuestra::EnlazaEventos() {
  auto nombre = [](Control& c) {
    return c.EsMiembroDeArreglo() ? QStringLiteral("%1(%2)").arg(c.Name()).arg(c.Index()) : c.Name();
  };
  // Every control traces its focus, Validate, Click and Change events.
  for (Control* c : Controls()) {
    const QString n = nombre(*c);
    c->GotFocus = [this, n] { traza << n + QStringLiteral(".GotFocus"); };
    c->LostFocus = [this, n] { traza << n + QStringLiteral(".LostFocus"); };
    c->Validate = [this, n](int& Cancel) {
      traza << n + QStringLiteral(".Validate");
      if (cancelaValidate && n == QLatin1String("txtfields(0)")) Cancel = true;
    };
    c->Click = [this, n] { traza << n + QStringLiteral(".Click"); };
    c->DblClick = [this, n] { traza << n + QStringLiteral(".DblClick"); };
    c->Change = [this, n] { traza << n + QStringLiteral(".Change"); };
  }
  txtfields.Al(&TextBox::KeyDown, [this](int Index, int& KeyCode, int Shift) {
    traza << QStringLiteral("txtfields(%1).KeyDown %2 %3").arg(Index).arg(KeyCode).arg(Shift);
    if (tabEnAbajo && KeyCode == vbKeyDown) {
      EnviaTab();
      traza << QStringLiteral("after EnviaTab: %1").arg(ActiveControl() ? ActiveControl()->Index() : -1);
    }
  });
  txtfields.Al(&TextBox::KeyPress, [this](int Index, int& KeyAscii) {
    traza << QStringLiteral("txtfields(%1).KeyPress %2").arg(Index).arg(KeyAscii);
    if (cambiaAscii && KeyAscii == cambiaAscii) KeyAscii = porAscii;
  });
  txtfields.Al(&TextBox::KeyUp, this, &FrmMuestra::txtfields_KeyUp);
  MSFlexGrid1->EnterCell = [this] {
    traza << QStringLiteral("MSFlexGrid1.EnterCell %1,%2").arg(MSFlexGrid1->Row()).arg(MSFlexGrid1->Col());
  };
  MSFlexGrid1->LeaveCell = [this] {
    traza << QStringLiteral("MSFlexGrid1.LeaveCell %1,%2").arg(MSFlexGrid1->Row()).arg(MSFlexGrid1->Col());
  };
  MSFlexGrid1->RowColChange = [this] { traza << QStringLiteral("MSFlexGrid1.RowColChange"); };
  SSTab1->Click = [this](int PreviousTab) { traza << QStringLiteral("SSTab1.Click %1").arg(PreviousTab); };
  LvwPendientes->ItemCheck = [this](ListItem* item) {
    traza << QStringLiteral("LvwPendientes.ItemCheck ") + item->Key();
  };
  TvwArbol->NodeCheck = [this](Node* n) { traza << QStringLiteral("TvwArbol.NodeCheck ") + n->Key(); };
  Timer1->TimerEvent = [this] { traza << QStringLiteral("Timer1.Timer"); };
  MnuItem.Al(&Menu::Click, [this](int Index) {
    eleccionMenu = MnuItem(Index).Tag();
    traza << QStringLiteral("MnuItem(%1).Click").arg(Index);
  });
}
