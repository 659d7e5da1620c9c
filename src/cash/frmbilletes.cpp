/*
 * Lets the operator count the notes in the till per cash account, saves the count and gives the
 * amount back to the caller. The first tab lists the accounts with their totals; choosing one runs
 * CmdSiguiente_Click and CargaBillCuenta, which fill the boxes on the second tab. Saving reads
 * those boxes through FilasCargadas and leaves the storing to CierreCaja, while FechaOperativaCaja
 * supplies the day. CargaBillCuenta sets idCierreActual_, used by the lookups, and cuentaCargada_,
 * under which the boxes are saved, so it has to run before a save. CargarCierreCaja and
 * GrabaCambio use the same boxes to propose and post the opening change.
 */
#include "cash/frmbilletes.h"

#include "platform/err/err.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "session/servicios.h"
#include "session/sesion.h"
#include "ui/dll_texto.h"
#include "ui/tema.h"

#include <memory>

namespace {

using U = KolmVek2::Utilidades;

constexpr const char* kVerdeClaro = "&H00C0FFC0&";
constexpr const char* kCelesteClaro = "&H00FFFFC0&";
const QString kTituloError = QStringLiteral("Aviso al Operador!");

// Each entry gives type, name, array index (-1 for a single control), container, left, top, width,
// height, caption and extra properties. A container such as "SSTab1:1" names the tab page the
// control sits on.
DisenoFormulario Diseno() {
  DisenoFormulario d = {
      {"Form",
       "FrmBilletes",
       -1,
       "",
       0,
       0,
       11985,
       5520,  // room for the user and time labels above the status bar; twelve face values whole at a large font
       "Apertura de Caja",
       {{"BorderStyle", "3"}, {"MinButton", "False"}, {"MaxButton", "False"}, {"KeyPreview", "True"}}},
      {"CommandButton", "CmdAceptar", -1, "", 8325, 120, 1695, 360, "[F2]   Aceptar"},
      {"CommandButton",
       "CmdCancelar",
       -1,
       "",
       10125,
       120,
       1695,
       360,
       "[ESC] Cancelar",
       {{"Cancel", "True"}, {"ToolTipText", "Cancelar"}}},
      {"Label",
       "Label2",
       -1,
       "",
       120,
       120,
       2415,
       285,
       "FECHA OPERATIVA:",
       {{"Visible", "False"}, {"FontBold", "True"}, {"Alignment", "2"}, {"BackColor", kVerdeClaro}}},
      {"TextBox",
       "txtFields",
       0,
       "",
       2610,
       120,
       1575,
       285,
       "",
       {{"Visible", "False"}, {"DataField", "FHOPERATIVA"}, {"Tag", "fecha"}, {"MaxLength", "10"}}},
      {"CommandButton",
       "CmdSearch",
       -1,
       "",
       4200,
       100,
       435,
       320,
       "",
       {{"Visible", "False"}, {"ToolTipText", "Continuar"}}},
      {"SSTab", "SSTab1", -1, "", 0, 600, 11865, 3855, "", {{"Captions", "Moneda|Cantidad"}}},
      {"ListView",
       "ListView1",
       -1,
       "SSTab1:0",
       120,
       480,
       11625,
       2535,
       "",
       {{"View", "3"}, {"FullRowSelect", "True"}, {"GridLines", "True"}}},
      {"CommandButton", "CmdSiguiente", -1, "SSTab1:0", 5880, 3120, 1575, 615, "&Siguiente"},
      {"Frame", "FrmBillete", -1, "SSTab1:1", 120, 480, 11625, 2415,
       "Confirme la cantidad de Billetes en caja para CAMBIO"},
      {"Label", "LblEfectivo", -1, "FrmBillete", 120, 360, 6855, 255, "EFECTIVO", {{"FontBold", "True"}}},
      {"Label", "Label11", -1, "FrmBillete", 120, 720, 1455, 285, "Denominacion"},
      {"Label", "Label58", -1, "FrmBillete", 120, 1200, 1455, 285, "Cantidad"},
      {"Label",
       "Label1",
       -1,
       "FrmBillete",
       1920,
       1920,
       3255,
       285,
       "Total Efectivo :   ",
       {{"FontBold", "True"}, {"Alignment", "1"}}},
      {"TextBox",
       "TxtTotal",
       -1,
       "FrmBillete",
       9450,
       1800,
       1935,
       405,
       "0.00",
       {{"FontBold", "True"},
        {"Alignment", "1"},
        {"ForeColor", "&H0000FF00&"},
        {"BackColor", "&H00000000&"},
        {"Locked", "True"},
        {"TabStop", "False"}}},
      {"CommandButton", "Command1", -1, "SSTab1:1", 2955, 3120, 1815, 615, "&Grabar y Volver"},
      {"CommandButton", "CmdAnterior", -1, "SSTab1:1", 4875, 3120, 1575, 615, "&Anterior"},
      {"Frame",
       "Frame1",
       -1,
       "SSTab1:1",
       120,
       480,
       7335,
       2415,
       "Confirme la cantidad de Billetes en caja para CAMBIO",
       {{"Visible", "False"}}},
      {"Label",
       "LblUsuario",
       -1,
       "",
       120,
       4560,
       4815,
       255,
       "USUARIO",
       {{"FontBold", "True"}, {"Alignment", "2"}, {"BackColor", kCelesteClaro}}},
      {"Label",
       "LblFechaHora",
       -1,
       "",
       9450,
       4560,
       2415,
       255,
       "00:00",
       {{"FontBold", "True"}, {"Alignment", "2"}, {"BackColor", kVerdeClaro}}},
      {"StatusBar",
       "sbStatusBar",
       -1,
       "",
       0,
       5220,
       11985,
       255,
       "",
       {{"Panels", "VERSION:1200|SERVER:1500|BASEDEDATOS:1500|USUARIO:1500|CAJA:800|MENSAJE:2500:1"}, {"Align", "2"}}},
  };
  // The first twelve pairs of boxes sit in the visible frame, the rest in the hidden Frame1.
  // Hidden boxes still take part in loading, totals and saving, since those loops run over all
  // Cajas.
  for (int i = 0; i < FrmBilletes::Cajas; ++i) {
    const bool visto = i < 12;
    const QString marco = visto ? QStringLiteral("FrmBillete") : QStringLiteral("Frame1");
    // Visible boxes run left to right: box 0 at 1620 and box 11 at 10695, ending at 11505 inside
    // the 11625 wide frame. Hidden ones run right to left: box 12 at 6600 and box 23 at 1320.
    const double izq = visto ? 1620 + 825 * i : 1320 + 480 * (23 - i);
    const double ancho = visto ? 810 : 495;
    DisenoControl b{"TextBox",
                    "TxtBilletes",
                    i,
                    marco,
                    izq,
                    720,
                    ancho,
                    285,
                    "",
                    {{"DataField", "Denominacion"},
                     {"FontBold", "True"},
                     {"Locked", "True"},
                     {"TabStop", "False"},
                     {"Alignment", "2"}}};
    if (!visto) b.Propiedades.push_back({"Enabled", "False"});
    d.push_back(b);
    d.push_back(DisenoControl{"TextBox",
                              "TxtCantidad",
                              i,
                              marco,
                              izq,
                              1200,
                              ancho,
                              285,
                              "",
                              {{"DataField", "Cantidad"}, {"Alignment", "2"}, {"MaxLength", "6"}}});
  }
  return d;
}

// Holds the one shared form. A function static is built at first use, so it does not depend on the
// start order of other globals.
std::unique_ptr<FrmBilletes>& Instancia() {
  static std::unique_ptr<FrmBilletes> f;
  return f;
}

// A quantity box holds a whole number of notes; anything else (a blank box too) counts none.
int64_t Cantidad(const QString& t) {
  bool ok = false;
  const qlonglong n = t.trimmed().toLongLong(&ok);
  // Text that is not wholly a number fails as a whole: "1.5" gives 0, not 1. A negative number
  // gives 0 too, so a row never carries a quantity below zero.
  return ok && n > 0 ? n : 0;
}

}  // namespace

// Builds the form at first use and returns the same one until DescargaFrmBilletes. References kept
// by callers end with that call.
FrmBilletes& FrmBilletesActual() {
  auto& f = Instancia();
  if (!f) f = std::make_unique<FrmBilletes>();
  return *f;
}

// Destruye runs while the object still exists, then the pointer is emptied so that the next
// FrmBilletesActual builds a new form. Calling this with no form built does nothing.
void DescargaFrmBilletes() {
  auto& f = Instancia();
  if (f) f->Destruye();
  f.reset();
}

// The date rules and the closing work on the same main connection as the queries made directly in
// this form.
FrmBilletes::FrmBilletes()
    : Form(QStringLiteral("FrmBilletes"), Diseno()), Fecha(DBPrincipal()), Cierre(DBPrincipal()) {}

// Connects the controls to their handlers. Key handlers receive the key by reference, and setting
// it to 0 swallows it.
void FrmBilletes::EnlazaEventos() {
  CmdAceptar->Click.Conecta(this, &FrmBilletes::CmdAceptar_Click);
  CmdCancelar->Click.Conecta(this, &FrmBilletes::CmdCancelar_Click);
  CmdSiguiente->Click.Conecta(this, &FrmBilletes::CmdSiguiente_Click);
  Command1->Click.Conecta(this, &FrmBilletes::Command1_Click);
  SSTab1->Click.Conecta(this, &FrmBilletes::SSTab1_Click);
  CmdSearch->Click = [this] { FechaOperativa = txtFields(0).Text(); };
  // Face values and the total are shown, never typed.
  TxtBilletes.Al(&TextBox::KeyPress, [](int, int& KeyAscii) { KeyAscii = 0; });
  // Code 46 is the Delete key. It produces no character, so the KeyPress handler above would not
  // stop it from erasing a face value.
  TxtBilletes.Al(&TextBox::KeyDown, [](int, int& KeyCode, int) {
    if (KeyCode == 46) KeyCode = 0;
  });
  TxtTotal->KeyPress = [](int& KeyAscii) { KeyAscii = 0; };
  TxtCantidad.Al(&TextBox::Change, [this](int) { Totaliza(); });
  // Selects the whole quantity when the box gets the focus, so typing replaces the old number.
  TxtCantidad.Al(&TextBox::GotFocus, [this](int i) {
    TextBox& t = TxtCantidad(i);
    t.SetSelStart(0);
    t.SetSelLength(int(t.Text().trimmed().size()));
  });
  TxtCantidad.Al(&TextBox::KeyPress, [this](int i, int& KeyAscii) {
    // Enter moves on to the next quantity box. The key is cleared first so that the box itself
    // does not handle it as well.
    if (KeyAscii == 13) {
      KeyAscii = 0;
      // Box 11's neighbour is never shown: the focus stays.
      if (i + 1 < Cajas && TxtCantidad(i + 1).EstaVisibleEnPantalla()) {
        try {
          TxtCantidad(i + 1).SetFocus();
        } catch (const Err&) {
        }
      }
      return;
    }
    // Whole numbers of notes only: digits and the erase key.
    if (KeyAscii != 8 && (KeyAscii < '0' || KeyAscii > '9')) KeyAscii = 0;
  });
  // For the keys ClsValidar accepts, the field is checked before the key is passed on. A refused
  // date therefore keeps the operator in the field; the warnings of Rechaza do not.
  txtFields.Al(&TextBox::KeyDown, [this](int i, int& KeyCode, int) {
    if (!Dll_Texto().ClsValidar(KeyCode)) return;
    CampoValida(txtFields(i));
    if (!campoInvalido_) Dll_Texto().ClsKeyDown(KeyCode);
  });
  txtFields.Al(&TextBox::KeyPress, [this](int i, int& KeyAscii) { Dll_Texto().ClsDatosOk(txtFields(i), KeyAscii); });
  // Puts the field back to black on white when the focus leaves it.
  txtFields.Al(&TextBox::LostFocus, [this](int i) {
    txtFields(i).SetBackColor(0xFFFFFF);
    txtFields(i).SetForeColor(0);
  });
}

// The order matters: the closing number must be known before CargarArqueo, whose totals are read
// with it, and the list must be filled before its first line can be selected.
void FrmBilletes::Form_Load() {
  Pasos p([](const Err&) { return 5; });  // a failing step of the load is passed over
  p << [&] { txtFields(0).SetText(FechaOperativa); } << [&] { CargaBarraEstado(*sbStatusBar, QString()); } <<
      [&] {
        LblUsuario->SetCaption(UsuarioSesion());
        LblFechaHora->SetCaption(Variant(FechaServidor()).ToString());
      }
    << [&] { cuentaCambio_ = Cierre.CuentaEfectivo(); }
    << [&] { Totaliza(); }
    // Only a valid day names a closing: the list totals are those of the current operating date's closing.
    << [&] { idCierreActual_ = Cierre.Busca(UltimaFecha()); } << [&] { CargarArqueo(); } <<
      [&] {
        if (ListView1->ListItemsCount() > 0) ListView1->SetSelectedItem(&ListView1->ListItems(1));
      }
    << [&] { SSTab1->SetTab(1); } << [&] { AplicarEstiloFormulario(*this, true); };
  p.Run();
}

// Runs again each time the form is activated and returns to the first account, whichever one was
// shown before.
void FrmBilletes::Form_Activate() {
  Pasos p([](const Err&) { return 5; });
  p << [&] {
    if (ListView1->ListItemsCount() > 0) ListView1->SetSelectedItem(&ListView1->ListItems(1));
  } << [&] { SSTab1->SetTab(1); };
  p.Run();
}

// Code 113 is F2, the shortcut printed on the accept button. An Err raised while accepting ends
// here and does not leave the key handler.
void FrmBilletes::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode != 113) return;
  try {
    Aceptar();
  } catch (const Err&) {
  }
}

// Opening the second tab by hand does the same as the next button, so the boxes follow the line
// selected in the list.
void FrmBilletes::SSTab1_Click(int) {
  if (SSTab1->Tab() == 1) CmdSiguiente_Click();
}

void FrmBilletes::CmdSiguiente_Click() {
  ListItem* it = ListView1->SelectedItem();
  if (ListView1->ListItemsCount() == 0 || !it) return;
  // Read before CargaBillCuenta, which overwrites the field with the current operating date.
  FechaOperativa = txtFields(0).Text();
  LblEfectivo->SetCaption(it->SubItems(1));
  // A local copy is needed because CargaBillCuenta takes the account by reference and fills in the
  // default cash account when it is empty.
  QString cuenta = it->Text();
  CargaBillCuenta(cuenta);
  SSTab1->SetTab(1);
}

// Builds one line per account with its counted amount. The rows come sorted by account and falling
// face value, and the amounts are added up while reading. Stored counts of 3 for 100 and 2 for 50
// show 300 + 100 = 400.
void FrmBilletes::CargarArqueo() {
  ListView& lv = *ListView1;
  lv.SetView(3);
  lv.SetFullRowSelect(true);
  lv.ListItemsClear();
  lv.ColumnHeadersClear();
  for (const char* c : {"Cuenta", "Descripcion", "Cantidad"})
    lv.ColumnHeadersAdd(-1, QString(), QString::fromUtf8(c), 2500);
  Recordset rs;
  if (!DBPrincipal().AbrirRecordset(
          QStringLiteral(
              "select a.cuenta, a.denominacion, b.descripcion from ta_monedas_billete a inner join ma_cuentas b "
              "on a.cuenta COLLATE Latin1_General_CI_AI  = b.codigo COLLATE Latin1_General_CI_AI  WHERE "
              "b.mediodepago = 'EF' order by cuenta asc, denominacion desc"),
          rs)) {
    DBPrincipal().CierraRecordset(rs);
    return;
  }
  QString previa;
  Currency total;
  ListItem* item = nullptr;
  for (; !rs.EOF_(); rs.MoveNext()) {
    const QString cuenta = U::ValorCampo(rs.Fields(0).Value()).ToString();
    const Currency den = U::ValorMoneda(rs.Fields(1).Value());
    const QString desc = U::ValorCampo(rs.Fields(2).Value()).ToString().trimmed();
    // A new line at every change of description.
    if (previa.isEmpty() || desc.compare(previa, Qt::CaseInsensitive) != 0) {
      // The account before is complete only when the next one starts, so its total is written
      // here, before total is set back to zero.
      if (item && total > Currency()) item->SetSubItems(2, FmtMonedaCur(total));
      item = &lv.ListItemsAdd(-1, QString(), cuenta);
      item->SetSubItems(1, U::ValorCampo(rs.Fields(2).Value()).ToString());
      total = Currency();
    } else if (item) {
      // Writes the sum of the rows before this one; the current row is added below. The last row's
      // share reaches the line at the next change of account or after the loop.
      item->SetSubItems(2, FmtMonedaCur(total));
    }
    total += U::ValorMoneda(Variant(ObtieneCantidad(den, cuenta))) * den;
    previa = desc;
  }
  // No further row follows the last account, so its total has to be written here.
  if (item && total > Currency()) item->SetSubItems(2, FmtMonedaCur(total));
  DBPrincipal().CierraRecordset(rs);
}

// Returns text, which CargarArqueo turns back into an amount. It goes by idCierreActual_, so that
// must be current before the list is built.
QString FrmBilletes::ObtieneCantidad(Currency Denominacion, const QString& Cuenta) {
  return Cierre.ObtieneCantidad(idCierreActual_, NroGuia, Denominacion, Cuenta).ToString();
}

// Reads the change under the default cash account found at load time, and from the load guide when
// NroGuia names one.
QString FrmBilletes::ObtieneInicial(Currency Denominacion) {
  return Cierre.ObtieneInicial(idCierreActual_, NroGuia, Denominacion, cuentaCambio_).ToString();
}

// The blank guide makes this read the closing's own rows even while the form works on a load
// guide.
QString FrmBilletes::ObtieneCambio(Currency Denominacion, const QString& Cuenta) {
  return Cierre.ObtieneInicial(idCierreActual_, QString(), Denominacion, Cuenta).ToString();
}

// Looks at the boxes on the screen and not at the database. With the same face value in two boxes
// the first one counts, the same rule GrabaConteo uses for the final change.
QString FrmBilletes::ObtieneCambio2(Currency Denominacion) {
  for (int i = 0; i < Cajas; ++i)
    if (U::ValorMoneda(Variant(TxtBilletes(i).Text())) == Denominacion) return TxtCantidad(i).Text();
  return QStringLiteral("0");
}

void FrmBilletes::Inicializa() {
  for (int i = 0; i < Cajas; ++i) TxtCantidad(i).SetText(QString());
  TxtTotal->SetText(QString());
}

// Fills the boxes for one account, from its stored count or, when there is none, from its
// configured face values with blank quantities. A failing step is passed over and the later ones
// still run.
void FrmBilletes::CargaBillCuenta(QString& Cuenta) {
  Pasos p([](const Err&) { return 5; });
  QDate dia;
  p <<
      [&] {
        if (Cuenta.isEmpty()) Cuenta = Cierre.CuentaEfectivo();
      }
    <<
      [&] {
        // All boxes are emptied first. An account with fewer face values would otherwise leave the
        // previous account's last ones standing, and they would be saved under the new account.
        for (int i = 0; i < Cajas; ++i) {
          TxtBilletes(i).SetText(QString());
          TxtCantidad(i).SetText(QString());
        }
      }
    <<
      [&] {
        // If this step fails, dia stays invalid and Busca below answers 0, so the number of an
        // earlier closing is not kept for the boxes.
        dia = UltimaFecha();
        txtFields(0).SetText(dia.toString(QStringLiteral("dd/MM/yyyy")));
      }
    <<
      [&] {
        LblUsuario->SetCaption(UsuarioSesion());
        LblFechaHora->SetCaption(Variant(FechaServidor()).ToString());
      }
    // The closing of the day whose boxes are shown; it is made when the first count of the day is saved.
    << [&] { idCierreActual_ = Cierre.Busca(dia); } << [&] { cuentaCargada_ = Cuenta.trimmed(); } << [&] {
         // A load guide is looked up even without a closing, because its rows are found by guide
         // number. Without either there is nothing stored to read.
         const QList<CierreCaja::Fila> filas = (idCierreActual_ != 0 || !NroGuia.trimmed().isEmpty())
                                                   ? Cierre.Filas(idCierreActual_, NroGuia, Cuenta)
                                                   : QList<CierreCaja::Fila>();
         SSTab1->SetTab(1);
         if (!filas.isEmpty()) {
           // Rows beyond the number of boxes are not shown.
           for (int k = 0; k < filas.size() && k < Cajas; ++k) {
             TxtBilletes(k).SetText(CStr(Variant(filas[k].Denominacion)));  // a person's form: "0,5"
             TxtCantidad(k).SetText(QString::number(filas[k].Cantidad));
           }
         } else {
           Recordset rs;
           if (DBPrincipal().AbrirRecordset(
                   QStringLiteral(
                       "SELECT DENOMINACION FROM TA_MONEDAS_BILLETE WHERE CUENTA = %1 ORDER BY DENOMINACION DESC")
                       .arg(DB_Dll::SQLValue(Variant(Cuenta))),
                   rs))
             for (int k = 0; !rs.EOF_() && k < Cajas; rs.MoveNext(), ++k)
               TxtBilletes(k).SetText(CStr(Variant(U::ValorMoneda(rs.Fields(0).Value()))));
           DBPrincipal().CierraRecordset(rs);
         }
         Totaliza();
       };
  p.Run();
}

// Multiplies each face value by its quantity: boxes of 100 with 3 and 20 with 4 give 380.
// Quantities that are no whole positive number count as 0.
Currency FrmBilletes::TotalCajas() {
  Currency t;
  for (int i = 0; i < Cajas; ++i)
    t += U::ValorMoneda(Variant(TxtBilletes(i).Text())) * static_cast<long long>(Cantidad(TxtCantidad(i).Text()));
  return t;
}

void FrmBilletes::Totaliza() { TxtTotal->SetText(FmtMonedaCur(TotalCajas())); }

// A count leaves out boxes without a face value. With todas set each box gives a row, blank ones
// included, which is what a load guide stores.
QList<CierreCaja::Fila> FrmBilletes::FilasCargadas(bool todas) {
  QList<CierreCaja::Fila> filas;
  for (int i = 0; i < Cajas; ++i) {
    const QString den = TxtBilletes(i).Text().trimmed();
    if (den.isEmpty() && !todas) continue;
    filas.append({U::ValorMoneda(Variant(den)), Cantidad(TxtCantidad(i).Text())});
  }
  return filas;
}

// Saves the boxes on the screen as the account's count for the current operating day. On failure
// the operator is told here, so callers only have to stop.
bool FrmBilletes::GrabaBilletes(const QString& Cuenta) {
  const CierreCaja::Resultado r = Cierre.GrabaConteo(UltimaFecha(), Cuenta, FilasCargadas(false));
  if (!r.Ok) {
    MsgBox(QStringLiteral("No se grabó el conteo de billetes: ") + r.Error, vbCritical, kTituloError);
    return false;
  }
  // The save may have just made the day's closing; the guide save and the list totals that follow
  // need its number.
  idCierreActual_ = r.IdCierre;
  return true;
}

void FrmBilletes::CmdAceptar_Click() { Aceptar(); }

// Saves the count, then finishes in one of two ways. For a plain count the cash account's total
// goes to ImporteBilletes; for a load guide the boxes are stored once more under the guide number.
// aceptar tells the caller that the form was confirmed.
void FrmBilletes::Aceptar() {
  // The boxes are saved under the account they were loaded for, whatever the list shows now.
  if (cuentaCargada_.isEmpty() || ListView1->ListItemsCount() == 0) return;
  if (!GrabaBilletes(cuentaCargada_)) return;  // nothing saved: the form stays open
  const QString c = Cierre.CuentaEfectivo();
  if (NoEsGuiaCarga) {
    ImporteBilletes = Currency();
    for (int i = 1; i <= ListView1->ListItemsCount(); ++i) {
      ListItem& it = ListView1->ListItems(i);
      // The boxes may show another account at this point. Selecting the cash account's line and
      // loading it again makes TotalCajas below add up the cash account's boxes.
      if (it.Text().compare(c, Qt::CaseInsensitive) == 0) {
        ListView1->SetSelectedItem(&it);
        CmdSiguiente_Click();
        break;
      }
    }
    ImporteBilletes = TotalCajas();
    aceptar = true;
    Hide();
    return;
  }
  // This is a transaction of its own, after the one for the count. If it fails, the count stays
  // saved and the form stays open with its boxes filled.
  const CierreCaja::Resultado r = Cierre.GrabaGuia(idCierreActual_, c, NroGuia, FilasCargadas(true));
  if (!r.Ok) {
    MsgBox(QStringLiteral("No se grabó la guía de carga: ") + r.Error, vbCritical, kTituloError);
    return;
  }
  aceptar = true;
  Hide();
  // Emptied only after the guide is stored, because FilasCargadas reads these boxes.
  for (int i = 0; i < Cajas; ++i) {
    TxtBilletes(i).SetText(QString());
    TxtCantidad(i).SetText(QString());
  }
}

void FrmBilletes::CmdCancelar_Click() {
  // A cancelled count hands nothing back: an earlier amount is not applied again.
  aceptar = false;
  ImporteBilletes = Currency();
  Hide();
}

// Saves the shown account and returns to the list, so the operator can count several accounts in
// turn.
void FrmBilletes::Command1_Click() {
  if (cuentaCargada_.isEmpty() || ListView1->ListItemsCount() == 0) return;
  if (!GrabaBilletes(cuentaCargada_)) return;
  // With a single account there is nothing to go back to, so the form is accepted. Aceptar saves
  // the same boxes again, and since GrabaConteo replaces rows the count is not doubled.
  if (ListView1->ListItemsCount() == 1) {
    Aceptar();
    return;
  }
  SSTab1->SetTab(0);
  // Built again so that the list shows the saved amounts.
  CargarArqueo();
}

// Leaves the outcome in campoInvalido_, which the key handler of txtFields reads. Fields other
// than the operating date pass without a check.
void FrmBilletes::CampoValida(TextBox& texto) {
  campoInvalido_ = false;
  if (texto.DataField().compare(QStringLiteral("FHOPERATIVA"), Qt::CaseInsensitive) == 0)
    campoInvalido_ = Fecha.Rechaza(texto.Text());
}

// Checks the date without a key press, finding its box by data field and not by a fixed index.
void FrmBilletes::ValidaFhOperativa() {
  const int i = Dll_Texto().ClsID(QStringLiteral("FHOPERATIVA"), txtFields);
  campoInvalido_ = Fecha.Rechaza(txtFields(i).Text());
}

QDate FrmBilletes::UltimaFechaConMov() { return Fecha.UltimaFechaConMov(); }
QDate FrmBilletes::UltimaFecha() { return Fecha.UltimaFecha(); }

// Proposes the opening change from the first source that has an amount: today's initial change,
// then the final change of the last sales day, then the configured face values. If the last sales
// day is closed and ended with 300 in change, a new day without its own change starts with that
// 300.
void FrmBilletes::CargarCierreCaja() {
  const QString a = cuentaCambio_;
  auto carga = [&](const QDate& dia, const QString& columna) {
    const int32_t id = Cierre.Busca(dia);
    if (id == 0) return false;
    Currency total;
    const QList<CierreCaja::Fila> filas = Cierre.FilasCambio(id, columna);
    for (int i = 0; i < filas.size() && i < Cajas; ++i) {
      TxtBilletes(i).SetText(CStr(Variant(filas[i].Denominacion)));
      TxtCantidad(i).SetText(QString::number(filas[i].Cantidad));
      // Change taken from a closing is shown but cannot be edited.
      TxtCantidad(i).SetEnabled(false);
      total += filas[i].Denominacion * static_cast<long long>(filas[i].Cantidad);
    }
    TxtTotal->SetText(FmtMonedaCur(total));
    // A closing whose change adds up to zero counts as no source, so the next one is tried.
    return total > Currency();
  };
  if (!a.isEmpty()) {
    if (carga(UltimaFecha(), QStringLiteral("CambioInicial"))) return;
    if (carga(UltimaFechaConMov(), QStringLiteral("CambioFinal"))) return;
  }
  const int32_t hoy = Cierre.Busca(UltimaFecha());
  // Also undoes the locking left by an attempt above that ended with a zero total. Quantities can
  // be typed only while the day has no closing, since GrabaCambio writes change only with a new
  // one.
  for (int i = 0; i < Cajas; ++i) TxtCantidad(i).SetEnabled(hoy == 0);
  if (hoy != 0) idCierreActual_ = hoy;
  Recordset rs;
  if (!DBPrincipal().AbrirRecordset(
          QStringLiteral("SELECT DENOMINACION FROM TA_MONEDAS_BILLETE WHERE CUENTA = %1 ORDER BY DENOMINACION DESC")
              .arg(DB_Dll::SQLValue(Variant(a))),
          rs) ||
      rs.EOF_()) {
    DBPrincipal().CierraRecordset(rs);
    return;
  }
  for (int k = 0; !rs.EOF_() && k < Cajas; rs.MoveNext(), ++k)
    TxtBilletes(k).SetText(CStr(Variant(U::ValorMoneda(rs.Fields(0).Value()))));
  DBPrincipal().CierraRecordset(rs);
  Currency total;
  // With a closing known, the stored change is shown. Otherwise the quantities come from settings
  // numbered by box position: Cantidad_0 belongs to the highest face value, whatever that is for
  // the account.
  for (int j = 0; j < Cajas; ++j) {
    const Currency den = U::ValorMoneda(Variant(TxtBilletes(j).Text()));
    TxtCantidad(j).SetText(idCierreActual_ != 0 ? ObtieneCambio(den, a)
                                                : Cfg(QStringLiteral("Cantidad_%1").arg(j)).trimmed());
    total += den * static_cast<long long>(Cantidad(TxtCantidad(j).Text()));
  }
  TxtTotal->SetText(FmtMonedaCur(total));
}

// Posts the proposed change for the current operating day. When the day already has a closing
// nothing is written, but r is still Ok and its number is taken over.
void FrmBilletes::GrabaCambio() {
  bool nuevo = false;
  const CierreCaja::Resultado r = Cierre.GrabaCambio(UltimaFecha(), cuentaCambio_, FilasCargadas(false), &nuevo);
  if (!r.Ok) {
    MsgBox(r.Error, vbCritical, QStringLiteral("QZ - Aviso al Usuario"));
    return;
  }
  idCierreActual_ = r.IdCierre;
}

bool FrmBilletes::DatosObligatorios() {
  // A hook that is already set is kept. The program-wide one is looked up when the call happens,
  // so it may be installed after this point.
  if (!Cierre.TerminaPrograma)
    Cierre.TerminaPrograma = [] {
      if (Enganches().TerminaPrograma) Enganches().TerminaPrograma();
    };
  return Cierre.DatosObligatorios();
}
