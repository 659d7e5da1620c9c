// The dialog as a whole: its window, loading and unloading, the form keys, acceptance with its message,
// cancellation, the cost-centre lookup and the search box of the entry row with its list.
#include "frmconfirmaccosto.h"

#include "data/db_dll.h"
#include "lookup/lib_clscons3.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "session/formato.h"
#include "session/sesion.h"
#include "ui/tema.h"

using U = KolmVek2::Utilidades;

namespace {

// Colours are written in the &H00BBGGRR& form, blue byte first: C0FFFF is blue C0, green FF, red
// FF, hence a light yellow and not a light cyan.
constexpr const char* kGris = "&H00C0C0C0&";
constexpr const char* kAmarilloClaro = "&H00C0FFFF&";

// The four numbers of each entry are left, top, width and height: Line1 starts at 60 with width
// 7485, which gives its X2 of 7545. The names must match those given to the Ctl members of the
// class, since that is how a member finds its control.
DisenoFormulario Diseno() {
  return {
      {"Form",
       "FrmConfirmaCCosto",
       -1,
       "",
       0,
       0,
       7605,
       5640,
       "Confirmación de Centros de Costo",
       {{"BorderStyle", "1"},
        {"MinButton", "False"},
        {"MaxButton", "False"},
        {"KeyPreview", "True"},
        {"StartUpPosition", "2"},
        {"ClientWidth", "7605"},
        {"ClientHeight", "5640"}}},
      // Rows tall enough for the desktop's large font, the distribution's entries whole in its box; everything within the
      // window's inside.
      {"Label",
       "LblTitulo",
       -1,
       "",
       15,
       0,
       7575,
       375,
       "",
       {{"Alignment", "2"}, {"FontBold", "True"}, {"BackColor", kGris}}},
      {"Label",
       "lblCuenta",
       -1,
       "",
       15,
       390,
       5970,
       375,
       "...",
       {{"BorderStyle", "1"}, {"FontBold", "True"}, {"BackColor", kAmarilloClaro}}},
      {"Label",
       "lblImporte",
       -1,
       "",
       6015,
       390,
       1575,
       375,
       "...",
       {{"Alignment", "1"}, {"BorderStyle", "1"}, {"FontBold", "True"}, {"BackColor", kAmarilloClaro}}},
      {"Line",
       "Line1",
       -1,
       "",
       60,
       780,
       7485,
       0,
       "",
       {{"X1", "60"}, {"Y1", "780"}, {"X2", "7545"}, {"Y2", "780"}, {"BorderWidth", "2"}}},
      {"ComboBox", "cboTablasDist", -1, "", 15, 840, 7575, 345, "", {{"Style", "2"}}},
      {"TextBox", "txtCCosto", -1, "", 15, 1260, 4875, 345, "Text1"},
      {"TextBox",
       "txtPorcentaje",
       -1,
       "",
       4980,
       1260,
       1215,
       345,
       "Text1",
       {{"Alignment", "1"}, {"DataField", "Porcentaje"}}},
      {"TextBox", "txtImporte", -1, "", 6285, 1260, 1305, 345, "Text1", {{"Alignment", "1"}, {"DataField", "Inicio"}}},
      {"MSFlexGrid", "FgCCosto", -1, "", 15, 1680, 7575, 2235, ""},
      // Over the grid: the editor and the search list are created after it so that they paint on top.
      {"TextBox", "txtEdit2", -1, "", 6660, 2700, 840, 285, "", {{"BorderStyle", "0"}, {"Visible", "False"}}},
      {"ListBox", "list", -1, "", 15, 1740, 2655, 1815, "", {{"Visible", "False"}}},
      {"Label", "Label2", -1, "", 3660, 4005, 855, 330, "Resto:"},
      {"Label", "lblRestoPorc", -1, "", 4560, 4005, 1455, 330, "...", {{"Alignment", "1"}}},
      {"Label", "lblRestoImporte", -1, "", 6090, 4005, 1455, 330, "...", {{"Alignment", "1"}}},
      {"Label", "Label1", -1, "", 3660, 4365, 855, 330, "Saldo:"},
      {"Label", "lblSaldoPorc", -1, "", 4560, 4365, 1455, 330, "...", {{"Alignment", "1"}}},
      {"Label", "lblSaldoImporte", -1, "", 6090, 4365, 1455, 330, "...", {{"Alignment", "1"}}},
      {"Label",
       "LblMensaje",
       -1,
       "",
       15,
       4725,
       7575,
       375,
       "",
       {{"Alignment", "2"}, {"FontBold", "True"}, {"BackStyle", "0"}}},
      {"CommandButton", "CmdAceptar", -1, "", 510, 5130, 1875, 420, "[F2]  Aceptar"},
      {"CommandButton", "cmdConsultar", -1, "", 2865, 5130, 1875, 420, "[F5]  Consultar"},
      {"CommandButton",
       "CmdCancelar",
       -1,
       "",
       5220,
       5130,
       1875,
       420,
       "[ESC] Cancelar",
       {{"Cancel", "True"}, {"CausesValidation", "False"}}},
  };
}

const QString kTituloAviso = QStringLiteral("Aviso al operador...");
// txtCCosto_KeyUp joins description and code with this text and list_Click cuts the item at it, so
// both must go on using the same constant.
const QString kSeparadorItem = QStringLiteral(" | ");

// Text for a LIKE pattern: the wildcards the operator types stand for themselves.
QString PatronLiteral(const QString& t) {
  QString r;
  for (QChar c : t) {
    // The backslash escapes itself too, otherwise one typed by the operator would swallow the
    // character after it. "50%_A" becomes "50\%\_A". The result only works in a LIKE that declares
    // ESCAPE '\'.
    if (c == u'\\' || c == u'%' || c == u'_' || c == u'[') r += u'\\';
    r += c;
  }
  return r;
}

}  // namespace

FrmConfirmaCCosto::FrmConfirmaCCosto() : Form(QStringLiteral("FrmConfirmaCCosto"), Diseno()) {}

void FrmConfirmaCCosto::Form_Load() {
  // A copy of our own: other readers of the start parameter see it as the session got it.
  parametroAdicional_ = ParametroAdicionalSesion().toUpper();
  if (parametroAdicional_.isEmpty()) parametroAdicional_ = QStringLiteral("0");
  AsignarIconoFormulario(*this);
  Inicializa();
  CargaTablasDistribucion();
  AplicarEstiloFormulario(*this, true, -1);
}

void FrmConfirmaCCosto::Form_KeyDown(int& KeyCode, int Shift) {
  (void)Shift;
  // KeyPreview in the design lets the form see the keys before the focused control, so F2 and F5
  // work from any box. ESC needs no case here because CmdCancelar has its Cancel property set.
  if (KeyCode == vbKeyF2)
    CmdAceptar_Click();
  else if (KeyCode == vbKeyF5)
    CmdConsultar_Click();
}

void FrmConfirmaCCosto::Form_QueryUnload(int& Cancel, int UnloadMode) {
  (void)Cancel;
  // Closing the window is a cancellation: the line must not be saved without its split as if accepted.
  if (UnloadMode == vbFormControlMenu) gCancelar = true;
}

void FrmConfirmaCCosto::Form_Unload(int& Cancel) {
  (void)Cancel;
  const QString rutina = QStringLiteral("FrmConfirmaCCosto.Form_Unload");
  // rs_ is the recordset that AbrirRecordset opens and leaves open, so it is released when the
  // form unloads. Accepting and cancelling only hide the form and do not come through here.
  SigueTrasFallo(rutina, [&] { DBPrincipal().CierraRecordset(rs_); });
  SigueTrasFallo(rutina, [&] { FgCCosto->Clear(); });
  SigueTrasFallo(rutina, [&] { cboTablasDist->Clear(); });
}

void FrmConfirmaCCosto::AvisoOperador(const QString& Mensaje) {
  // Set before the message box opens, so whatever runs while the box is up already sees the check
  // as failed. Nothing here clears it again.
  abortar_ = true;
  MsgBox(Mensaje, vbCritical, kTituloAviso);
}

// ---- acceptance and cancellation -----------------------------------------------------------------------

void FrmConfirmaCCosto::CmdAceptar_Click() {
  // When a code fails, the dialog stays open and the totals are not tested; this method adds no
  // message of its own in that case.
  if (!RevalidaGrilla()) return;
  Currency porc, importe;
  if (Validato(porc, importe)) {
    // Reset explicitly, since an earlier cancellation of the same instance would otherwise still
    // be read by the caller. The form is hidden and not unloaded because the caller reads the grid
    // afterwards.
    gCancelar = false;
    Hide();
    return;
  }
  const QString crlf = QStringLiteral("\r\n");
  // The expected amount comes from the text of lblImporte, the resulting figures from the sums
  // Validato left in porc and importe. With lines of 60 and 30 percent on 1000, the box sets 100
  // and 1000 against 90 and 900.
  const QString texto = QStringLiteral("LOS DATOS ESTÁN FUERA DE LOS LÍMITES ESPERADOS!!!") + crlf + crlf +
                        QStringLiteral("Valores esperados:") + crlf + QStringLiteral("    Porcentaje = ") +
                        FmtMonedaCur(Currency(100), -1) + crlf + QStringLiteral("    Importe = ") +
                        FmtMoneda(lblImporte->Caption(), -1) + crlf + QStringLiteral("Valores resultantes:") + crlf +
                        QStringLiteral("    Porcentaje = ") + FmtMonedaCur(porc, -1) + crlf +
                        QStringLiteral("    Importe = ") + FmtMonedaCur(importe, -1) + crlf + crlf +
                        QStringLiteral("Por favor corrija los datos y vuelva a intentarlo.");
  MsgBox(texto, vbCritical | vbOKOnly, QStringLiteral("ATENCIÓN"));
}

void FrmConfirmaCCosto::CmdCancelar_Click() {
  // The flag has to be set before Hide, which ends the modal wait and lets the caller read it. The
  // grid keeps whatever was typed.
  gCancelar = true;
  Hide();
}

// ---- the cost-centre lookup ------------------------------------------------------------------------------

void FrmConfirmaCCosto::CmdConsultar_Click() {
  // controlActivo_ stays null until the grid or its editor has had an event, and its Tag follows
  // the column it is bound to. F5 therefore does nothing before the grid is used or on a column
  // other than the code.
  if (controlActivo_ == nullptr || controlActivo_->Tag().isEmpty()) return;
  if (controlActivo_->Tag() != QLatin1String("CCOSTO")) return;
  Lib_ClsCons3& c = ConsultaGlobal();
  // The lookup object is shared, so the column to return is set before each search. The query
  // lists every centre in Ta_Ccosto, unlike the search box, which offers only those assigned to
  // the account.
  c.CampoDevuelto = QStringLiteral("Codigo");
  c.ConsultaSearch(QStringLiteral("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo"), {}, QString(), nullptr,
                   nullptr, QString(), true, QString());
  const QString codigo = c.ValorDevuelto.ToString().trimmed();
  // An empty value means nothing was chosen; the editor and the cell stay as they were.
  if (codigo.isEmpty()) return;
  controlActivo_->SetText(codigo);
  if (controlActivo_->Name().compare(QLatin1String("txtedit2"), Qt::CaseInsensitive) != 0) return;
  MSFlexGrid& g = *FgCCosto;
  // On the heading row there is no cell to confirm the code into, so the editor is not opened.
  if (g.Row() < g.FixedRows()) return;
  // The editor goes over the code cell it is bound to before the chosen code is confirmed there.
  txtEdit2->Move(g.Left() + g.CellLeft(), g.Top() + g.CellTop(), g.CellWidth(), g.CellHeight());
  txtEdit2->SetVisible(true);
  txtEdit2->SetFocus();
  // Enter is replayed through the editor's own handler, so a looked-up code takes the same path as
  // a typed one. The handler takes the key by reference, hence the variable.
  int tecla = vbKeyReturn;
  txtEdit2_KeyDown(tecla, 0);
}

// ---- the search box of the entry row and its list ------------------------------------------------------

void FrmConfirmaCCosto::txtCCosto_KeyUp(int& KeyCode, int Shift) {
  (void)KeyCode;
  (void)Shift;
  // The list is rebuilt with a new query on each key released in the box. It is emptied first, so
  // if the query cannot be opened the list shows no stale matches.
  ListBox& l = *list;
  l.SetVisible(true);
  l.Clear();
  // The account is the caption's text up to its first space: "1101 Caja" gives "1101". Whoever
  // fills the label must keep the code first and a space after it.
  const QString cuenta = lblCuenta->Caption().section(u' ', 0, 0).trimmed();
  // The outer wildcards are added after escaping, so they alone act as such: "10%" searches for
  // "%10\%%". An empty box gives "%%", which lists all the centres of the account.
  const QString patron = DB_Dll::SQLValue(u'%' + PatronLiteral(txtCCosto->Text().trimmed()) + u'%');
  // The join limits the matches to centres assigned to the account. The parentheses around the two
  // LIKE tests matter: without them a match by description would bring in centres of other
  // accounts. NOLOCK avoids waiting on other sessions' locks, at the price of possibly reading
  // uncommitted rows.
  const QString sql = QStringLiteral(
                          "SELECT TA_CCOSTO.CODIGO AS CCOSTO, TA_CCOSTO.DESCRIPCION FROM MA_CUENTASCCOSTO WITH(NOLOCK) "
                          "INNER JOIN TA_CCOSTO WITH(NOLOCK) ON MA_CUENTASCCOSTO.CCOSTO = TA_CCOSTO.CODIGO "
                          "WHERE MA_CUENTASCCOSTO.CODIGO = ") +
                      DB_Dll::SQLValue(cuenta) + QStringLiteral(" AND (TA_CCOSTO.CODIGO LIKE ") + patron +
                      QStringLiteral(" ESCAPE '\\' OR TA_CCOSTO.DESCRIPCION LIKE ") + patron +
                      QStringLiteral(" ESCAPE '\\')");
  Recordset rs;
  if (!DBPrincipal().AbrirRecordset(sql, rs)) return;
  while (!rs.EOF_()) {
    // The 50 spaces push the code well to the right of the description, while list_Click can still
    // recover it from the item.
    l.AddItem(U::ValorCampo(rs.Fields(QStringLiteral("DESCRIPCION"))).ToString() + QString(50, u' ') + kSeparadorItem +
              U::ValorCampo(rs.Fields(QStringLiteral("CCOSTO"))).ToString());
    rs.MoveNext();
  }
  DBPrincipal().CierraRecordset(rs);
}

void FrmConfirmaCCosto::txtCCosto_KeyDown(int& KeyCode, int Shift) {
  (void)Shift;
  if (KeyCode == vbKeyDown) {
    // Must be set before the focus moves: the LostFocus handler of txtCCosto hides and empties the
    // list unless this flag is on.
    focoEnLista_ = true;
    SigueTrasFallo(QStringLiteral("txtCCosto_KeyDown"), [&] { list->SetFocus(); });
  } else if (KeyCode == vbKeyReturn) {
    txtPorcentaje->SetFocus();
    // The whole percentage is selected so that the next digit typed replaces it.
    txtPorcentaje->SetSelStart(0);
    txtPorcentaje->SetSelLength(txtPorcentaje->Text().size());
  }
}

void FrmConfirmaCCosto::list_Click() {
  const QString item = list->Text();
  // For "Ventas", the spaces, " | " and "010", the text after the three-character separator is
  // "010". With no item selected there is no separator and the box keeps its text. Only the box
  // changes here; TomarDatosgrid picks the grid line.
  const int p = item.indexOf(kSeparadorItem);
  if (p >= 0) txtCCosto->SetText(item.mid(p + kSeparadorItem.size()).trimmed());
}

// ---- events ------------------------------------------------------------------------------------------------

void FrmConfirmaCCosto::EnlazaEventos() {
  CmdAceptar->Click.Conecta(this, &FrmConfirmaCCosto::CmdAceptar_Click);
  cmdConsultar->Click.Conecta(this, &FrmConfirmaCCosto::CmdConsultar_Click);
  CmdCancelar->Click.Conecta(this, &FrmConfirmaCCosto::CmdCancelar_Click);
  cboTablasDist->Click.Conecta(this, &FrmConfirmaCCosto::cboTablasDist_Click);

  txtCCosto->GotFocus = [this] { txtCCosto->SetBackColor(vbCyan); };
  txtCCosto->LostFocus = [this] {
    txtCCosto->SetBackColor(vbWhite);
    if (!focoEnLista_) {
      list->SetVisible(false);
      list->Clear();
    }
  };
  txtCCosto->KeyDown.Conecta(this, &FrmConfirmaCCosto::txtCCosto_KeyDown);
  txtCCosto->KeyUp.Conecta(this, &FrmConfirmaCCosto::txtCCosto_KeyUp);
  list->Click.Conecta(this, &FrmConfirmaCCosto::list_Click);
  list->DblClick = [this] {
    // The item goes into txtCCosto first, because TomarDatosgrid looks for the line by the text of
    // that box.
    list_Click();
    TomarDatosgrid();
  };
  list->KeyPress = [this](int& KeyAscii) {
    if (KeyAscii != vbKeyReturn) return;
    // Works with the text that list_Click already put in txtCCosto; the item is not read again
    // here. The Enter replayed afterwards moves the focus on to the percentage.
    TomarDatosgrid();
    int tecla = vbKeyReturn;
    txtCCosto_KeyDown(tecla, 0);
  };

  txtPorcentaje->GotFocus = [this] { txtPorcentaje->SetBackColor(vbCyan); };
  txtPorcentaje->LostFocus = [this] { txtPorcentaje->SetBackColor(vbWhite); };
  txtPorcentaje->KeyPress.Conecta(this, &FrmConfirmaCCosto::txtPorcentaje_KeyPress);
  txtImporte->GotFocus = [this] { txtImporte->SetBackColor(vbCyan); };
  txtImporte->LostFocus = [this] { txtImporte->SetBackColor(vbWhite); };
  txtImporte->KeyPress.Conecta(this, &FrmConfirmaCCosto::txtImporte_KeyPress);

  MSFlexGrid& g = *FgCCosto;
  // Keeps the editor bound to the grid's current column. Click, EnterCell and the editor's own
  // GotFocus all call it, so the Tag that F5 tests matches the current cell.
  const auto enlaza = [this] {
    controlActivo_ = &*txtEdit2;
    TextPropiedades(*txtEdit2, FgCCosto->Col());
  };
  g.Click = enlaza;
  g.EnterCell = [this, enlaza] {
    enlaza();
    // A visible editor may hold text still being typed, so only a hidden one is emptied.
    if (!txtEdit2->Visible()) txtEdit2->SetText(QString());
  };
  g.LeaveCell = [this] {
    // The editor floats over the grid and does not follow the current cell, so it is closed before
    // the cell changes.
    CierraEditor();
    controlActivo_ = &*txtEdit2;
  };
  g.GotFocus = [this] {
    controlActivo_ = &*txtEdit2;
    CierraEditor();
  };
  // A double click opens the editor as if the space bar had been pressed on the cell.
  g.DblClick = [this] { MsflexGridEdt(*FgCCosto, *txtEdit2, vbKeySpace); };
  g.KeyPress = [this](int& KeyAscii) { MsflexGridEdt(*FgCCosto, *txtEdit2, KeyAscii); };
  g.KeyDown = [this](int& KeyCode, int) {
    MsflexKey(*FgCCosto, KeyCode);
    controlActivo_ = &*txtEdit2;
  };

  txtEdit2->GotFocus = [this, enlaza] {
    // Armed each time the editor gains the focus; while it is off, the Validate handler below
    // skips the check.
    validaAlSalir_ = true;
    enlaza();
    txtEdit2->SetBackColor(vbCyan);
  };
  txtEdit2->LostFocus = [this] {
    txtEdit2->SetBackColor(vbWhite);
    txtEdit2->SetForeColor(vbBlack);
  };
  txtEdit2->KeyDown.Conecta(this, &FrmConfirmaCCosto::txtEdit2_KeyDown);
  txtEdit2->KeyPress.Conecta(this, &FrmConfirmaCCosto::txtEdit2_KeyPress);
  txtEdit2->Validate = [this](int& Cancel) {
    (void)Cancel;  // the focus moves on whatever the check says
    if (validaAlSalir_) CampoValida(*txtEdit2);
  };
}

void FrmConfirmaCCosto::AbrirRecordset(const QString& lTablaActiva) {
  // The table name is joined to the query as it comes, so it must already be valid SQL. With TOP 1
  // and no ORDER BY, which row is read is not fixed. rs_ stays open for later use.
  Pasos p([](const Err& e) { return DBPrincipal().TratamientoErrores(e, 18, QStringLiteral("Abrir Recordser")); });
  p << [&] {
    DBPrincipal().AbrirRecordset(
        QStringLiteral("SELECT TOP 1 * FROM ") + lTablaActiva + QStringLiteral(" with(nolock) "), rs_,
        &DBPrincipal().gCnn);
  };
  p.Run();
}
