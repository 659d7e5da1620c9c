// The collections screen's header fields: focus look, Enter to validate and move on, the key filter, the
// drop-down code search and the right-click lookup; the lookup command itself and the credit-risk page.
#include "collections/frmmvpercibos.h"

#include "collections/frmriesgocrediticiobcra.h"

#include "controls/codesearch/rt_busquedacodigo.h"
#include "data/db_dll.h"
#include "lookup/def_qconsulta.h"
#include "lookup/lib_clscons3.h"
#include "lookup/subconsultalike.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/sesion.h"
#include "ui/dll_texto.h"

using U = KolmVek2::Utilidades;

namespace {
// Ignoring case matters here: the date boxes carry the tag "fecha" and are compared with "Fecha",
// and the control txtEdit2 is compared with "txtedit2".
bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
}  // namespace

// Each handler is joined to the whole txtfields array and gets the index of the box concerned, so
// one set of methods serves every header field.
void FrmMvPercibos::EnlazaEventosEncabezado() {
  txtfields.Al(&TextBox::GotFocus, this, &FrmMvPercibos::txtfields_GotFocus);
  txtfields.Al(&TextBox::LostFocus, this, &FrmMvPercibos::txtfields_LostFocus);
  txtfields.Al(&TextBox::KeyDown, this, &FrmMvPercibos::txtfields_KeyDown);
  txtfields.Al(&TextBox::KeyPress, this, &FrmMvPercibos::txtfields_KeyPress);
  txtfields.Al(&TextBox::KeyUp, this, &FrmMvPercibos::txtfields_KeyUp);
  txtfields.Al(&TextBox::MouseDown, this, &FrmMvPercibos::txtfields_MouseDown);
  txtfields.Al(&TextBox::Validate, this, &FrmMvPercibos::txtfields_Validate);
  BusquedaCodigo1->CodigoSeleccionado.Conecta(this, &FrmMvPercibos::BusquedaCodigo1_CodigoSeleccionado);
  BusquedaCodigo2->CodigoSeleccionado.Conecta(this, &FrmMvPercibos::BusquedaCodigo2_CodigoSeleccionado);
  BusquedaCodigo1->LostFocus = [this] {
    SigueTrasFallo(QStringLiteral("BusquedaCodigo1_LostFocus"), [&] { BusquedaCodigo1->SetVisible(false); });
  };
  BusquedaCodigo2->LostFocus = [this] {
    SigueTrasFallo(QStringLiteral("BusquedaCodigo2_LostFocus"), [&] { BusquedaCodigo2->SetVisible(false); });
  };
}

void FrmMvPercibos::txtfields_GotFocus(int Index) {
  TextBox& t = txtfields(Index);
  // The index and the pointer set below are the shared record of the active field: the code search
  // reads the index, and CmdConsultar reads both.
  Estado.IndiceCampoActivo = int16_t(Index);
  // txtfields_Validate calls CampoValida only while this flag is on, so a box that is merely
  // passed through is not validated on leaving unless something turns the flag on again.
  t.SetCausesValidation(false);
  Estado.CampoActivo = &t;
  t.SetBackColor(ColorFondoFoco());
  t.SetForeColor(ColorLetraFoco());
  // The customer box holding only the reset's account prefix keeps its caret after it, so the cashier
  // types the rest of the code instead of replacing the prefix.
  const bool soloPrefijo = Index == IndiceCampo(QStringLiteral("CABCUENTA")) && !t.Text().trimmed().isEmpty() &&
                           t.Text().trimmed() == Cfg(QStringLiteral("TituloClientes")).trimmed();
  // Selecting the text lets the next key replace it. If the setting holds 1120, a customer box
  // with just 1120 keeps its caret, while one with 11200005 gets all eight characters selected.
  if (UtilVek1->ConsultaEnabled() && !soloPrefijo) {
    t.SetSelStart(0);
    t.SetSelLength(int(t.Text().trimmed().size()));
  }
}

// Only the colours go back. The active field stays recorded, so CmdConsultar can still find it
// after the focus has left.
void FrmMvPercibos::txtfields_LostFocus(int Index) {
  TextBox& t = txtfields(Index);
  t.SetBackColor(vbWhite);
  t.SetForeColor(vbBlack);
}

void FrmMvPercibos::txtfields_KeyDown(int Index, int& KeyCode, int Shift) {
  (void)Shift;
  TextBox& t = txtfields(Index);
  // The key has not changed the text yet, so this keeps the code as it stood before the key.
  BusquedaCodigo1->CodigoAnt = t.Text();
  // Keys that do not ask for validation end here. The code search and the lookups call this method
  // with a vbKeyReturn of their own to go through the same steps as a typed Enter.
  if (!Dll_Texto().ClsValidar(KeyCode)) return;
  CampoValida(t);
  t.SetCausesValidation(false);
  // When Estado.Abortar is set after validation, the key is not passed on to ClsKeyDown. The
  // validation flag has been cleared by then in either case.
  if (Estado.Abortar) return;
  Dll_Texto().ClsKeyDown(KeyCode);
}

void FrmMvPercibos::txtfields_KeyPress(int Index, int& KeyAscii) {
  TextBox& t = txtfields(Index);
  // Fields whose data name starts with OBS skip the key filter.
  if (t.DataField().left(3).trimmed().compare(QLatin1String("OBS"), Qt::CaseInsensitive) == 0) return;
  Dll_Texto().ClsDatosOk(t, KeyAscii);
}

void FrmMvPercibos::txtfields_KeyUp(int Index, int& KeyCode, int Shift) {
  (void)Shift;
  AlSoltarTeclaEnCaja(*BusquedaCodigo1, txtfields(Index), KeyCode, DBPrincipal().gConnString, UsuarioSesion());
}

void FrmMvPercibos::txtfields_MouseDown(int Index, int Button, int Shift, float X, float Y) {
  (void)Shift, (void)X, (void)Y;
  // Set before the lookup, because CmdConsultar takes its field from Estado and has no parameter
  // for it.
  Estado.CampoActivo = &txtfields(Index);
  if (Button == vbRightButton) CmdConsultar();
}

void FrmMvPercibos::txtfields_Validate(int Index, int& Cancel) {
  (void)Cancel;  // leaving a field never stays: the Enter keys and the whole-receipt check validate
  TextBox& t = txtfields(Index);
  if (t.CausesValidation()) CampoValida(t);
}

void FrmMvPercibos::BusquedaCodigo1_CodigoSeleccionado() {
  // The index is copied now and captured by value, so the text and the Enter go to the same box
  // even if the focus moves meanwhile.
  const int i = Estado.IndiceCampoActivo;
  EntregaCodigo(*BusquedaCodigo1, txtfields(i), [this, i] {
    int k = vbKeyReturn;
    txtfields_KeyDown(i, k, 0);
  });
}

void FrmMvPercibos::BusquedaCodigo2_CodigoSeleccionado() {
  EntregaCodigo(*BusquedaCodigo2, *txtEdit2, [this] {
    int k = vbKeyReturn;
    txtEdit2_KeyDown(k, 0);
  });
}

// ---------------------------------------------------------------------------------------------------------
// The lookup command

void FrmMvPercibos::CmdConsultar() {
  SigueTrasFallo(QStringLiteral("CmdConsultar"), [&] { BusquedaCodigo1->SetVisible(false); });
  SigueTrasFallo(QStringLiteral("CmdConsultar"), [&] { BusquedaCodigo2->SetVisible(false); });
  TextBox* campo = Estado.CampoActivo;
  if (!campo) return;
  const QString tag = campo->Tag();
  // A field without a tag has no lookup: as designed, a right click on the concept does nothing.
  if (tag.isEmpty()) return;
  Lib_ClsCons3& c = ConsultaGlobal();
  QString valor;
  if (Igual(tag, "VT_CLIENTES")) {
    // A seller sees only his own customers.
    QString where;
    // With no seller recorded for the user the condition stays empty and the search covers all
    // customers.
    if (!Estado.VendedorUsuario.trimmed().isEmpty())
      where = QStringLiteral("IDVENDEDOR = ") + DB_Dll::SQLValue(Variant(Estado.VendedorUsuario));
    c.CampoDevuelto = QStringLiteral("CODIGO");
    if (Cfg(QStringLiteral("UsaConsultaLike")).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0) {
      SubConsultaLike(QStringLiteral("VT_CLIENTES"), campo->Text(), valor, 0, false, where);
    } else {
      c.ConsultaSearch(QStringLiteral("VT_CLIENTES"), c.CmpsDevueltos, QString(), nullptr,
                       where.isEmpty() ? nullptr : &where);
      valor = c.ValorDevuelto.ToString();
    }
    // SubConsultaLike may leave valor empty, and then the shared query object's value is taken. If
    // that is empty too, the box keeps its text and nothing is validated.
    if (valor.isEmpty()) valor = c.ValorDevuelto.ToString();
    if (valor.isEmpty()) return;
    const int i = Estado.IndiceCampoActivo;
    txtfields(i).SetText(valor);
    int k = vbKeyReturn;
    txtfields_KeyDown(i, k, 0);
    return;
  }
  if (Igual(tag, "MPAGO")) {
    // The account looked up on a ticked credit's row is the next payment's: the credit stays as it is.
    if (campo == &*txtEdit2 && FilaCreditoTildado(MSFlexGrid2->Row())) VaAFilaLibreMedios();
    c.Checks = false;
    // The payment lookup hands back CodigoOpcional, although the query also lists CODIGO.
    c.CampoDevuelto = QStringLiteral("CodigoOpcional");
    c.ConsultaSearch(
        QStringLiteral("SELECT CODIGO, CodigoOpcional, DESCRIPCION, MedioDePago  From MA_CUENTAS "
                       "with(nolock)  WHERE MedioDePago IN ('EF','CH','DB','DC','TJ','RI','RB','RG','RO')"),
        c.CmpsDevueltos);
    valor = c.ValorDevuelto.ToString();
  } else if (Igual(tag, "Fecha")) {
    // The date goes into Estado.FechaConsulta instead of valor, which is why the assignment after
    // these branches chooses by tag.
    Estado.FechaConsulta = U::PideFecha(campo->Text(), QStringLiteral("Fecha"), campo->Text());
  } else if (Igual(tag, "BANCOSPROPIOS")) {
    // DESCRIPCION is here the joined text: code 111 with description CAJA comes back as "111  -
    // CAJA" plus four spaces, which trimmed() removes later.
    c.CampoDevuelto = QStringLiteral("DESCRIPCION");
    c.ConsultaSearch(QStringLiteral("SELECT CODIGO + '  - ' +DESCRIPCION + '    ' AS DESCRIPCION, CODIGO FROM "
                                    "MA_CUENTAS WHERE MEDIODEPAGO = 'DB' AND TIPOVISTA = 'BC'"),
                     c.CmpsDevueltos);
    valor = c.ValorDevuelto.ToString();
  } else {
    // Any other tag is used as the table's name. devuelto goes in with the field's text and comes
    // out as the result, so if the call leaves it alone the box gets its own text back.
    QString tabla = tag, descripcion, devuelto = campo->Text(), extra;
    ConsultaPorTabla(tabla, descripcion, devuelto, extra, true, QString());
    valor = devuelto;
  }
  campo->SetText(Igual(tag, "Fecha") ? Estado.FechaConsulta : valor.trimmed());
  const QString nombre = campo->Name();
  int k = vbKeyReturn;
  if (Igual(nombre, "txtfields")) {
    txtfields_KeyDown(Estado.IndiceCampoActivo, k, 0);
  } else if (Igual(nombre, "txtedit")) {
    // The grid's edit box is designed hidden, and a hidden control cannot take the focus, so it is
    // shown first. The Enter comes last, once the box holds the value.
    TxtEdit->SetVisible(true);
    SigueTrasFallo(QStringLiteral("CmdConsultar"), [&] { TxtEdit->SetFocus(); });
    TxtEdit_KeyDown(k, 0);
  } else if (Igual(nombre, "txtedit2")) {
    txtEdit2->SetVisible(true);
    SigueTrasFallo(QStringLiteral("CmdConsultar"), [&] { txtEdit2->SetFocus(); });
    txtEdit2_KeyDown(k, 0);
  }
}

// ---------------------------------------------------------------------------------------------------------
// The credit-risk page

void FrmMvPercibos::MostrarRiesgoCrediticio() {
  // The form stays loaded (hidden) after its page opened; the screen keeps no hold on it.
  Instancia<FrmRiesgoCrediticioBCRA>().Mostrar();
}
