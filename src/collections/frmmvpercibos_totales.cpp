// The collections screen's totals (kept as numbers in the receipt state and shown in the totals box) and
// the discount: percentage and amount kept in step over the discount base, within the seller's maximum
// and the per-invoice limit. The discount checks fail closed: a limit that cannot be read refuses.
#include "collections/frmmvpercibos.h"

#include "accounting/ast.h"
#include "collections/tiposcredito.h"
#include "controls/datagrid/valorcelda.h"
#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "session/formato.h"
#include "session/sesion.h"
#include "ui/dll_texto.h"

#include <cmath>

using U = KolmVek2::Utilidades;

namespace {

constexpr int kRojo = 0x0000FF;
constexpr int kVerde = 0x00FF00;
const QString kTituloAviso = QStringLiteral("Aviso");

// A box's amount; an empty box is 0, a text that is no amount raises the conversion error.
Currency Monto(const QString& t) { return U::ValorMoneda(Variant(t)); }

Currency Redondea2(Currency c) { return Monto(FmtMonedaCur(c, 2)); }

// The payment amount as every amount of the screen reads (the desktop's grouping and decimals), its value kept
// beside it; a row without an amount shows none.
void MuestraImporte(MSFlexGrid& g, int r, Currency monto) {
  if (g.TextMatrix(r, 7).trimmed().isEmpty() && g.ValorMatrix(r, 7).IsEmpty()) return;
  if (monto == Currency() && g.TextMatrix(r, 0).trimmed().isEmpty()) {
    g.SetTextMatrix(r, 7, QString());
    return;
  }
  g.SetCeldaMatrix(r, 7, FmtMonedaCur(monto, -1, true), Variant(monto));
}

struct Factura {
  QString tc, suc, nro, letra;
};
Factura CortaClave(const QString& k) {
  return {k.mid(0, 4).trimmed(), k.mid(4, 4).trimmed(), k.mid(8, 8).trimmed(), k.right(1).trimmed()};
}

// The discounts granted on an invoice by earlier receipts.
Currency DescuentosPrevios(const Factura& f) {
  Currency e;
  Recordset rs;
  const QString sql = QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA FROM MV_APLICACION WHERE TCO_ORIGEN = ") +
                      DB_Dll::SQLValue(Variant(f.tc)) + QStringLiteral(" AND SUCURSAL_ORIGEN = ") +
                      DB_Dll::SQLValue(Variant(f.suc)) + QStringLiteral(" AND NUMERO_ORIGEN = ") +
                      DB_Dll::SQLValue(Variant(f.nro)) + QStringLiteral(" AND LETRA_ORIGEN = ") +
                      DB_Dll::SQLValue(Variant(f.letra)) + QStringLiteral(" AND TC IN ('CB', 'CBFP', 'CBCT')");
  if (!DBPrincipal().AbrirRecordset(sql, rs))
    Err::Raise(3704, FuentePrograma, QStringLiteral("No se pudieron leer los descuentos anteriores de la factura."));
  for (; !rs.EOF_(); rs.MoveNext()) {
    const QString id = U::ValorCampo(rs.Fields(QStringLiteral("SUCURSAL"))).ToString().trimmed() +
                       U::ValorCampo(rs.Fields(QStringLiteral("NUMERO"))).ToString().trimmed() +
                       U::ValorCampo(rs.Fields(QStringLiteral("LETRA"))).ToString().trimmed();
    const QString tc = U::ValorCampo(rs.Fields(QStringLiteral("TC"))).ToString().trimmed();
    e = e + U::ValorMoneda(DBPrincipal().DatosTabla(QStringLiteral("V_MV_CPTE"), Variant(id),
                                                    QStringLiteral("ImpDescuento1"), QStringLiteral("IDCOMPROBANTE"),
                                                    vbString, QStringLiteral("TC = ") + DB_Dll::SQLValue(Variant(tc))));
  }
  DBPrincipal().CierraRecordset(rs);
  return e;
}

}  // namespace

void FrmMvPercibos::EnlazaEventosTotales() {
  txtPorcentaje->GotFocus.Conecta(this, &FrmMvPercibos::txtPorcentaje_GotFocus);
  txtPorcentaje->KeyPress.Conecta(this, &FrmMvPercibos::txtPorcentaje_KeyPress);
  txtPorcentaje->LostFocus.Conecta(this, &FrmMvPercibos::txtPorcentaje_LostFocus);
  TxtTot_Descuentos->GotFocus.Conecta(this, &FrmMvPercibos::TxtTot_Descuentos_GotFocus);
  TxtTot_Descuentos->KeyPress.Conecta(this, &FrmMvPercibos::TxtTot_Descuentos_KeyPress);
  TxtTot_Descuentos->LostFocus.Conecta(this, &FrmMvPercibos::TxtTot_Descuentos_LostFocus);
  TxtTot_Creditos->Change.Conecta(this, &FrmMvPercibos::TxtTot_Creditos_Change);
}

// ---------------------------------------------------------------------------------------------------------
// Totals

void FrmMvPercibos::ObtieneTotales() {
  const QString rutina = QStringLiteral("ObtieneTotales");
  MSFlexGrid& g1 = *MSFlexGrid1;
  MSFlexGrid& g2 = *MSFlexGrid2;
  Currency documentos, medios, anticipos, creditos;
  // A ticked document's amount to collect keeps its value beside its text (the text is not read back on every tick);
  // a typed one is read from its text.
  for (int r = 1; r < g1.Rows(); ++r) SigueTrasFallo(rutina, [&] { documentos = documentos + MontoCelda(g1, r, 5); });
  SigueTrasFallo(rutina, [&] { TxtTot_Debitos->SetText(FmtMonedaCur(documentos, -1, true)); });
  for (int16_t r = 1; r < g2.Rows(); ++r) {
    SigueTrasFallo(rutina, [&] {
      const QString cpte = g2.TextMatrix(r, 0).trimmed();
      // What the row counts is what it shows: its amount at the decimals written.
      const Currency monto = RedondeoDeFmtMoneda(MontoCelda(g2, r, 7));
      if (EsAnticipo(cpte)) {
        anticipos = anticipos + monto;
      } else {
        QString d, c;
        // Every classifier is asked, as the payment-means rules expect.
        bool medio = EsMedioDePagoEfectivoRetencion(cpte, d, QString());
        medio = EsMedioDePagoCheque(cpte, d, QString()) || medio;
        medio = EsMedioDePagoTarjeta(cpte, d, QString()) || medio;
        medio = EsMedioDePagoBanco(cpte, c, QString(), d) || medio;
        medio = EsMedioDePagoDB(cpte, c, QString(), d) || medio;
        medio = EsMedioDePagoDC(cpte, c, QString(), d) || medio;
        if (medio)
          medios = medios + monto;
        else if (cpte.isEmpty()) {
        } else if (!g2.TextMatrix(r, 5).trimmed().mid(4, 8).trimmed().isEmpty())
          creditos = creditos + monto;
        else if (!DBPrincipal()
                      .DatosTabla(QStringLiteral("ma_cuentas"), Variant(cpte), QStringLiteral("Codigo"),
                                  QStringLiteral("CodigoOpcional"))
                      .ToString()
                      .isEmpty())
          medios = medios + monto;
        else
          creditos = creditos + monto;
      }
      MuestraImporte(g2, r, monto);
    });
  }
  if (Estado.HayDescuentoPrevio) {
    SigueTrasFallo(rutina, [&] { TxtTot_Descuentos->SetText(QString()); });
    SigueTrasFallo(rutina, [&] { txtPorcentaje->SetText(QString()); });
  }
  Currency descuento;
  SigueTrasFallo(rutina, [&] { descuento = Monto(TxtTot_Descuentos->Text()); });
  medios = medios + descuento;
  Estado.TotalDebitos = documentos;
  Estado.TotalMediosDePago = medios;
  Estado.TotalCreditos = anticipos + creditos;
  Estado.TotalDescuento = descuento;
  Estado.Diferencia = medios + creditos + anticipos - documentos;
  SigueTrasFallo(rutina, [&] { TxtTot_Cobrado->SetText(FmtMonedaCur(medios, -1, true)); });
  SigueTrasFallo(rutina, [&] { TxtTot_Creditos->SetText(FmtMonedaCur(anticipos + creditos, -1, true)); });
  SigueTrasFallo(rutina, [&] {
    const Currency d = Estado.Diferencia;
    TextBox& a = *TxtAnticipo;
    if (d < Currency()) {
      a.SetBackColor(kRojo);
      a.SetForeColor(vbWhite);
      LblTot(3).SetCaption(QStringLiteral("Diferencia"));
    } else if (d == Currency()) {
      a.SetBackColor(vbWhite);
      a.SetForeColor(vbBlack);
      LblTot(3).SetCaption(QStringLiteral("..."));
    } else {
      a.SetBackColor(vbBlack);
      a.SetForeColor(kVerde);
      LblTot(3).SetCaption(QStringLiteral("Genera Anticipo"));
    }
    a.SetText(FmtMonedaCur(d, -1, true));
  });
  SigueTrasFallo(rutina, [&] { Tot_Retenciones(); });
}

void FrmMvPercibos::Tot_Retenciones() {
  MSFlexGrid& g = *MSFlexGrid2;
  Currency iva, ib, gan;
  for (int r = 1; r < g.Rows(); ++r) {
    const QString k = g.TextMatrix(r, 15).trimmed().toUpper();
    if (k == QLatin1String("RI") || k == QLatin1String("RO"))
      iva = iva + MontoCelda(g, r, 7);
    else if (k == QLatin1String("RB"))
      ib = ib + MontoCelda(g, r, 7);
    else if (k == QLatin1String("RG"))
      gan = gan + MontoCelda(g, r, 7);
  }
  Estado.RetencionesIVA = iva;
  Estado.RetencionesIB = ib;
  Estado.RetencionesGanancias = gan;
}

void FrmMvPercibos::PintarImportes() {
  MSFlexGrid& g = *MSFlexGrid2;
  const int fila = g.Row();
  for (int r = 1; r < g.Rows(); ++r) {
    const Currency m = MontoCelda(g, r, 7);
    g.SetRow(r);
    g.SetCol(7);
    g.SetCellBackColor(m < Currency() ? kRojo : vbWhite);
    g.SetCellForeColor(m < Currency() ? vbWhite : vbBlack);
  }
  g.SetRow(fila);
  g.SetCol(7);
}

// ---------------------------------------------------------------------------------------------------------
// Discounts

double FrmMvPercibos::getCreditoCB() {
  MSFlexGrid& g = *MSFlexGrid2;
  Currency s;
  for (int r = 1; r < g.Rows(); ++r)
    if (EsAnticipo(g.TextMatrix(r, 0))) s = s + MontoCelda(g, r, 7);
  return s.ToDouble();
}

Currency FrmMvPercibos::BaseDescuento() {
  return Monto(TxtTot_Debitos->Text()) - Monto(TxtTot_Creditos->Text()) + Currency::DesdeDouble(getCreditoCB());
}

Currency FrmMvPercibos::obtenerImporteACobrar(const QString& TC, const QString& Sucursal, const QString& Numero,
                                              const QString& Letra) {
  MSFlexGrid& g = *MSFlexGrid1;
  const auto igual = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
  for (int r = 1; r < g.Rows(); ++r)
    if (igual(g.TextMatrix(r, 0).trimmed(), TC) && igual(g.TextMatrix(r, 1), Sucursal) &&
        igual(g.TextMatrix(r, 2), Numero) && igual(g.TextMatrix(r, 3), Letra))
      return Monto(g.TextMatrix(r, 5));
  return Currency();
}

bool FrmMvPercibos::ValidaLimiteDescuentoCBVendedor(Currency porcDescuento, QString& mensaje) {
  try {
    Recordset rs;
    if (!DBPrincipal().AbrirRecordset(QStringLiteral("SELECT IDVENDEDOR FROM TA_USUARIOS WHERE TRIM(NOMBRE) = ") +
                                          DB_Dll::SQLValue(Variant(UsuarioSesion().trimmed())),
                                      rs))
      Err::Raise(3704, FuentePrograma, QStringLiteral("no se pudo leer el vendedor del usuario"));
    const QString vendedor = rs.EOF_() ? QString() : U::ValorCampo(rs.Fields(0)).ToString();
    DBPrincipal().CierraRecordset(rs);
    if (vendedor.trimmed().isEmpty()) return true;  // a user who is no seller has no maximum
    Recordset rv;
    if (!DBPrincipal().AbrirRecordset(QStringLiteral("SELECT Dto_maximoCb FROM V_TA_VENDEDORES WHERE IDVENDEDOR = ") +
                                          DB_Dll::SQLValue(Variant(vendedor)),
                                      rv))
      Err::Raise(3704, FuentePrograma, QStringLiteral("no se pudo leer el descuento máximo del vendedor"));
    const Currency maximo = rv.EOF_() ? Currency() : U::ValorMoneda(U::ValorCampo(rv.Fields(0)));
    DBPrincipal().CierraRecordset(rv);
    if (maximo == Currency()) return true;
    if (Redondea2(porcDescuento) > Redondea2(maximo)) {
      mensaje = QStringLiteral("Descuento ingresado mayor al permitido (") + TextoPlano(maximo) + QStringLiteral(" %)");
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    // Fail closed: a maximum that cannot be read refuses the discount.
    mensaje = QStringLiteral("No se pudo verificar el descuento máximo del vendedor: ") + Err::Desde(e).Description;
    return false;
  }
}

bool FrmMvPercibos::verificarDescuentoEnFacturasSeleccionadas(Currency PorDto, QString& mensaje) {
  if (PorDto == Currency()) return true;
  ListView& l = *LvwPendientes;
  try {
    for (int i = 1; i <= l.ListItemsCount(); ++i) {
      ListItem& it = l.ListItems(i);
      if (!it.Checked()) continue;
      const Factura f = CortaClave(it.Key());
      const double c = obtenerImporteACobrar(f.tc, f.suc, f.nro, f.letra).ToDouble();
      const double T =
          U::ValorMoneda(DBPrincipal().DatosTabla(QStringLiteral("V_MV_CPTE"), Variant(f.suc + f.nro + f.letra),
                                                  QStringLiteral("IMPORTE"), QStringLiteral("IDCOMPROBANTE"), vbString,
                                                  QStringLiteral("TC = ") + DB_Dll::SQLValue(Variant(f.tc))))
              .ToDouble();
      const double E = DescuentosPrevios(f).ToDouble();
      const double p = PorDto.ToDouble();
      const double S = E + p * c / 100.0;
      if (S > 0) {
        const double L = p * T / 100.0;
        if (S > L && S - L > 0.1) {
          mensaje = QStringLiteral("No se puede aplicar un ") + TextoPlano(PorDto) +
                    QStringLiteral("% de descuento a la factura ") + f.tc + f.suc + f.nro + f.letra +
                    QStringLiteral(" ya que supera el máximo permitido");
          return false;
        }
      }
    }
  } catch (const std::exception& e) {
    mensaje = QStringLiteral("No se pudieron verificar los descuentos de las facturas: ") + Err::Desde(e).Description;
    return false;
  }
  return true;
}

void FrmMvPercibos::verificaCpteConDescuento() {
  Estado.HayDescuentoPrevio = false;
  ListView& l = *LvwPendientes;
  for (int i = 1; i <= l.ListItemsCount() && !Estado.HayDescuentoPrevio; ++i) {
    ListItem& it = l.ListItems(i);
    if (it.Checked() && DescuentosPrevios(CortaClave(it.Key())) > Currency()) Estado.HayDescuentoPrevio = true;
  }
}

void FrmMvPercibos::RechazaDescuento(const QString& mensaje) {
  MsgBox(mensaje, vbInformation | vbOKOnly, kTituloAviso);
  txtPorcentaje->SetText(QString());
  TxtTot_Descuentos->SetText(QString());
}

void FrmMvPercibos::CalculaPorcentaje() {
  if (txtPorcentaje->Text().trimmed().isEmpty()) return;
  txtPorcentaje->SetBackColor(vbWhite);
  txtPorcentaje->SetForeColor(vbBlack);
  const auto p = Currency::DesdeTexto(txtPorcentaje->Text().trimmed());
  if (!p) {
    RechazaDescuento(QStringLiteral("El porcentaje de descuento \"%1\" no es un número.").arg(txtPorcentaje->Text()));
    return;
  }
  txtPorcentaje->SetText(TextoPlano(*p));
  const Currency base = BaseDescuento();
  QString mensaje;
  if (!ValidaLimiteDescuentoCBVendedor(*p, mensaje) || !verificarDescuentoEnFacturasSeleccionadas(*p, mensaje)) {
    RechazaDescuento(mensaje);
    return;
  }
  const Currency monto = Currency::DesdeDouble(p->ToDouble() * (base.ToDouble() / 100.0));
  TxtTot_Descuentos->SetText(FmtMonedaCur(monto, 2, true));
  if (!Estado.Grabando) ObtieneTotales();
}

void FrmMvPercibos::txtPorcentaje_GotFocus() {
  txtPorcentaje->SetBackColor(ColorFondoFoco());
  txtPorcentaje->SetForeColor(ColorLetraFoco());
}

void FrmMvPercibos::txtPorcentaje_KeyPress(int& KeyAscii) {
  if (KeyAscii != vbKeyReturn) return;
  KeyAscii = 0;
  SigueTrasFallo(QStringLiteral("txtPorcentaje_KeyPress"), [&] {
    if (TxtTot_Descuentos->Visible() && TxtTot_Descuentos->Enabled()) TxtTot_Descuentos->SetFocus();
  });
}

void FrmMvPercibos::txtPorcentaje_LostFocus() { CalculaPorcentaje(); }

void FrmMvPercibos::TxtTot_Descuentos_GotFocus() {
  TxtTot_Descuentos->SetBackColor(ColorFondoFoco());
  TxtTot_Descuentos->SetForeColor(ColorLetraFoco());
}

void FrmMvPercibos::TxtTot_Descuentos_KeyPress(int& KeyAscii) {
  if (KeyAscii != vbKeyReturn) return;
  KeyAscii = 0;
  SigueTrasFallo(QStringLiteral("TxtTot_Descuentos_KeyPress"), [&] { MSFlexGrid2->SetFocus(); });
}

void FrmMvPercibos::TxtTot_Descuentos_LostFocus() {
  TxtTot_Descuentos->SetBackColor(vbWhite);
  TxtTot_Descuentos->SetForeColor(vbBlack);
  const auto monto = Currency::DesdeTexto(
      TxtTot_Descuentos->Text().trimmed().isEmpty() ? QStringLiteral("0") : TxtTot_Descuentos->Text().trimmed());
  if (!monto) {
    RechazaDescuento(QStringLiteral("El descuento \"%1\" no es un importe.").arg(TxtTot_Descuentos->Text()));
    return;
  }
  if (Estado.HayDescuentoPrevio && *monto > Currency()) {
    RechazaDescuento(
        QStringLiteral("Una factura de las seleccionadas ya tiene un descuento aplicado. No puede aplicar "
                       "nuevamente otro descuento."));
    return;
  }
  // The typed amount reads as the screen's other amounts, unless that would round what was typed.
  if (!TxtTot_Descuentos->Text().trimmed().isEmpty() && monto->Redondea(2) == *monto)
    TxtTot_Descuentos->SetText(FmtMonedaCur(*monto, 2, true));
  const Currency base = BaseDescuento();
  if (base <= Currency()) return;
  const Currency p = Currency::DesdeDouble(100.0 * monto->ToDouble() / base.ToDouble());
  txtPorcentaje->SetText(FmtMonedaCur(p));
  // Both limits on this path too: an amount typed and saved at once must not skip the per-invoice limit.
  QString mensaje;
  if (!ValidaLimiteDescuentoCBVendedor(p, mensaje) || !verificarDescuentoEnFacturasSeleccionadas(p, mensaje)) {
    RechazaDescuento(mensaje);
    return;
  }
  if (!Estado.Grabando) ObtieneTotales();
}

void FrmMvPercibos::TxtTot_Creditos_Change() { CalculaPorcentaje(); }
