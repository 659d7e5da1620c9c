// The collections screen: placing the controls on resize, the toolbar and its commands, the buttons beside the
// header and the keys the whole form answers.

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

const QString kArchivoIni = QStringLiteral("HD627MW.INI");

int Responde(const Err& e, const QString& rutina) {
  return U::DialogoError(e, KolmVek2::BotonesErrorPorDefecto, rutina);
}

}  // namespace

void FrmMvPercibos::Form_Resize() {
  const auto paso = [](const std::function<void()>& f) {
    SigueTrasFallo(QStringLiteral("FrmMvPercibos.Form_Resize"), [&] { f(); });
  };
  if (WindowState() == vbMinimized) return;
  paso([&] {
    if (const double minimo = AnchoMinimo(); Width() < minimo) SetWidth(minimo);
  });
  const double W = Width(), H = Height();
  SSTab& t = *SSTab1;
  // The tabs keep the margin they have on the left on the right too, inside the window's borders: as wide as the
  // whole window they ran past it, which hid the payment grid's vertical scroll bar and the right end of every row.
  paso([&] { t.SetWidth(std::max(ScaleWidth() - 2 * t.Left(), 0.0)); });
  paso([&] {
    const double h = H - StatB->Height() - sbStatusBar->Height() - FrmEnc(0).Height() - chkProforma->Height() -
                     UtilVek1->Height() - 250 - 500;
    if (h > 0) t.SetHeight(h);
  });
  const double M = std::nearbyint(t.Width() / 2);  // halves to even under the default rounding mode
  paso([&] {
    LvwPendientes->SetLeft(0);
    LvwPendientes->SetWidth(M - 200);
  });
  // The pending list's caption starts right of "Marcar", its text centred in the rest.
  paso([&] { Label4->SetLeft(ChkMarcar->Left() + ChkMarcar->Width()); });
  paso([&] { Label4->SetWidth(std::max(LvwPendientes->Width() - Label4->Left(), 0.0)); });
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
  paso([&] { ColocaTituloMedios(); });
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

// The payment tab's title shares the tab strip's row and is centred over the tab's whole width. Where the tabs reach
// into its centred text (a narrow window, the desktop's large font), it is centred in the room right of the tabs
// instead, and starts there when even that room is narrower than the text.
void FrmMvPercibos::ColocaTituloMedios() {
  Label& l = *Label2;
  const double ancho = SSTab1->Width();
  const double texto = AnchoEnSuLetra(l, QString(l.Caption()).remove(u'&'));
  const double finFichas = SSTab1->DerechaFichas();
  const double fichas = finFichas + 60.0;
  l.SetAlignment(vbCenter);
  l.SetLeft(0);
  l.SetWidth(ancho);
  if (finFichas <= 0 || (ancho - texto) / 2 >= fichas) return;
  l.SetLeft(fichas);
  l.SetWidth(std::max(ancho - fichas, 0.0));
  if (l.Width() < texto) l.SetAlignment(vbLeftJustify);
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
  g.AseguraVisible();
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
  const QString rutina = QStringLiteral("FrmMvPercibos.SSTab1_Click");
  SigueTrasFallo(rutina, [&] {
    if (!Estado.Grabando) ObtieneTotales();
  });
  SigueTrasFallo(rutina, [&] { CalculaPorcentaje(); });
  SigueTrasFallo(rutina, [&] { LlegaALaFicha(SSTab1->Tab()); });
}

void FrmMvPercibos::LlegaALaFicha(int Ficha) {
  if (Ficha == 0) {
    MSFlexGrid1->SetRow(1);
    MSFlexGrid1->SetCol(0);
    MSFlexGrid1->SetFocus();
    return;
  }
  // Not row 1, which may hold a ticked credit: the cashier types the next payment where it goes.
  VaAFilaLibreMedios();
  MSFlexGrid2->SetFocus();
}

void FrmMvPercibos::Form_KeyDown(int& KeyCode, int Shift) {
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.Form_KeyDown"), [&] {
    if (Dll_Texto().ClsValidar(KeyCode) && Shift == vbShiftMask) {
      SSTab& t = *SSTab1;
      KeyCode = 0;
      t.SetTab(t.Tab() >= t.Tabs() - 1 ? 0 : t.Tab() + 1);  // its Click lands on the tab's grid
      return;
    }
    if (!BusquedaCodigo1->Visible() && !BusquedaCodigo2->Visible()) {
      UtilVek1->KeyAnalisis(KeyCode);
      return;
    }
    if (KeyCode == vbKeyF5) UtilVek1->KeyAnalisis(KeyCode);
  });
}
