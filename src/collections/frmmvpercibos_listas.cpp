// The collections screen's pending lists (unpaid documents, unapplied credits) and what their ticks do to
// the two grids: adding a document or a credit, the duplicate tests, removing a row and unticking its item.
#include "collections/frmmvpercibos.h"

#include "collections/tiposcredito.h"
#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/dll_display.h"
#include "session/formato.h"
#include "session/menuexes.h"
#include "session/sesion.h"
#include "ui/frmmenus.h"

#include <QDate>
#include <QElapsedTimer>
#include <cmath>
#include <cstdlib>
#include <QHash>
#include <optional>

using U = KolmVek2::Utilidades;

namespace {

constexpr int kRojo = 0x0000FF;      // RGB 255, 0, 0 as 0x00BBGGRR
constexpr int kAmarillo = 0x00FFFF;  // RGB 255, 255, 0
constexpr int kNegro = 0x000000;

QString Txt(Recordset& rs, const char* campo) { return U::ValorCampo(rs.Fields(QLatin1String(campo))).ToString(); }
QString Txt(Field& f) { return U::ValorCampo(f).ToString(); }

// The code-style fit: exactly n characters, left-aligned. The number-style fit: exactly n, right-aligned.
QString Codigo(const QString& t, int n) { return U::AjustaAncho(t.trimmed(), n); }
QString Numero(const QString& t, int n) {
  const QString r = U::AlineaDerecha(t.trimmed(), n);
  return r.size() > n ? r.right(n) : r;
}
QString ClaveDocumento(const QString& tc, const QString& suc, const QString& nro, const QString& letra) {
  return Codigo(tc, 4) + Numero(suc, 4) + Numero(nro, 8) + Codigo(letra, 1);
}
// An amount as the lists show it: the configured decimals, no grouping, 10 characters (never cut).
QString Importe10(Currency c) { return U::AlineaDerecha(FmtMonedaCur(c), 10); }

QString FechaCorta(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return QString();
  // A date value gives its day straight from the serial: building a date-time of local time for each row asked
  // the system's time-zone file every time, which cost more than the rest of the row.
  if (v.IsDate()) {
    const double serial = v.ToDouble();
    double dias = std::trunc(serial);
    if (std::llround(std::fabs(serial - dias) * 86400.0) >= 86400) dias += serial < 0 ? -1 : 1;
    const QDate d = QDate(1899, 12, 30).addDays(qint64(dias));
    const int y = std::abs(d.year()) % 100;
    const char16_t t[8] = {char16_t(u'0' + d.day() / 10),   char16_t(u'0' + d.day() % 10),   u'/',
                           char16_t(u'0' + d.month() / 10), char16_t(u'0' + d.month() % 10), u'/',
                           char16_t(u'0' + y / 10),         char16_t(u'0' + y % 10)};
    return QString(reinterpret_cast<const QChar*>(t), 8);
  }
  const QString t = v.ToString().trimmed();
  QDate d = QDate::fromString(t.left(10), Qt::ISODate);
  if (!d.isValid()) d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : t;
}

bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
// A proforma receipt takes only proforma documents and an ordinary one only the others (yellow, with the
// reason in the tooltip); with proformas mixed every item is black and says nothing.
void ReglaProforma(const EstadoRecibo& e, bool deProforma, int& color, QString& aviso) {
  if (e.EsProforma && !deProforma) {
    color = kAmarillo;
    aviso = QStringLiteral("Solo puede seleccionar los comprobantes FP... ");
  } else if (!e.EsProforma && deProforma) {
    color = kAmarillo;
    aviso = QStringLiteral("Solo puede seleccionar los comprobantes distintos a FP... ");
  }
  if (e.MezclarProformas) {
    color = kNegro;
    aviso.clear();
  }
}

// The banner follows a load at most every 100 ms: each refresh yields to the event loop, which lays out and
// paints the growing list again, so a refresh per row (or per hundred rows) cost more than the load itself.
class RitmoCartel {
public:
  bool Toca() {
    if (reloj_.isValid() && reloj_.elapsed() < 100) return false;
    reloj_.start();
    return true;
  }

private:
  QElapsedTimer reloj_;
};

int Responde(const Err& e, const QString& rutina) {
  Dll_Display().CartelCerrar();
  return U::DialogoError(e, KolmVek2::BotonesErrorPorDefecto, rutina);
}

}  // namespace

void FrmMvPercibos::EnlazaEventosListas() {
  LvwPendientes->ItemCheck.Conecta(this, &FrmMvPercibos::LvwPendientes_ItemCheck);
  LvwPendientes->ItemClick = [this](ListItem*) { LvwPendientes_Click(); };
  LvwPendientes->ColumnClick.Conecta(this, &FrmMvPercibos::LvwPendientes_ColumnClick);
  LvwPendientes->MouseDown.Conecta(this, &FrmMvPercibos::LvwPendientes_MouseDown);
  LvwPendientes->BeforeLabelEdit = [](int& Cancel) { Cancel = 1; };
  LvwPendientes->AfterLabelEdit = [](int& Cancel, QString&) { Cancel = 1; };
  LvwCreditos->ItemCheck.Conecta(this, &FrmMvPercibos::LvwCreditos_ItemCheck);
  LvwCreditos->ItemClick = [this](ListItem*) { LvwCreditos_Click(); };
  LvwCreditos->ColumnClick.Conecta(this, &FrmMvPercibos::LvwCreditos_ColumnClick);
  LvwCreditos->BeforeLabelEdit = [](int& Cancel) { Cancel = 1; };
  LvwCreditos->AfterLabelEdit = [](int& Cancel, QString&) { Cancel = 1; };
}

QString FrmMvPercibos::CuentaCliente() { return Campo(QStringLiteral("CABCUENTA")).Text().trimmed(); }

DB_Dll& FrmMvPercibos::ConexionPendientes() { return DBCentralTPV().gOpenFlag ? DBCentralTPV() : DBPrincipal(); }

// Both pending lists read the customer's rows of their view, within the session's business unit when the
// screen filters by it. Only the columns the list and its automatic ticks read: each further one is converted
// for every row, and the balance column of the documents' view computes the applied amount once more.
void FrmMvPercibos::AbrePendientesDelCliente(DB_Dll& db, Recordset& rs, const QString& columnas, const QString& vista,
                                             const QString& orden, const QString& siFalla) {
  QString sql = QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM ") + vista +
                QStringLiteral(" WHERE cuenta = ") + DB_Dll::SQLValue(Variant(CuentaCliente()));
  if (Estado.FiltraPorUnidad)
    sql += QStringLiteral(" AND UNEGOCIO = ") + DB_Dll::SQLValue(Variant(UnidadNegocioSesion()));
  sql += QStringLiteral(" ORDER BY ") + orden;
  if (!db.AbrirRecordset(sql, rs)) Err::Raise(3704, FuentePrograma, siFalla);
}

void FrmMvPercibos::ColumnasPendientes() {
  ListView& l = *LvwPendientes;
  l.ListItemsClear();  // the list cannot redraw its items against no columns
  l.ColumnHeadersClear();
  l.ColumnHeadersAdd(-1, QString(), QStringLiteral("Cpte"), 1024);
  l.ColumnHeadersAdd(-1, QString(), QStringLiteral("Suc."), 824);
  l.ColumnHeadersAdd(-1, QString(), QStringLiteral("Numero"), 1124);
  l.ColumnHeadersAdd(-1, QString(), QStringLiteral("Let"), 324);
  l.ColumnHeadersAdd(-1, QString(), QStringLiteral("Saldo"), 1199, lvwColumnRight);
  l.ColumnHeadersAdd(-1, QString(), QStringLiteral("Fecha"), 1124);
  l.ColumnHeadersAdd(-1, QString(), QStringLiteral("Vencimiento"), 1124);
  l.ColumnHeadersAdd(-1, QString(), QStringLiteral("Origen"), 1199, lvwColumnRight);
}

void FrmMvPercibos::ColumnasCreditos() {
  ListView& l = *LvwCreditos;
  l.ListItemsClear();
  l.ColumnHeadersClear();
  l.ColumnHeadersAdd(-1, QString(), QStringLiteral("Cpte"), 524);
  l.ColumnHeadersAdd(-1, QString(), QStringLiteral("Suc."), 624);
  l.ColumnHeadersAdd(-1, QString(), QStringLiteral("Numero"), 924);
  l.ColumnHeadersAdd(-1, QString(), QStringLiteral("Let"), 224);
  l.ColumnHeadersAdd(-1, QString(), QStringLiteral("Saldo"), 924);
  l.ColumnHeadersAdd(-1, QString(), QStringLiteral("Fecha"), 924);
}

// ---------------------------------------------------------------------------------------------------------
// Pending documents

void FrmMvPercibos::CargaLvwPendientes(bool SoloLista) {
  ListView& l = *LvwPendientes;
  Recordset rs;
  DB_Dll& db = ConexionPendientes();
  QHash<QString, ListItem*> porClave;  // the same match as a walk over the items, without the walk
  Pasos p([](const Err& e) { return Responde(e, QStringLiteral("CArgaLvwPendientes")); });
  p <<
      [&] {
        Estado.TotalPendiente = Currency();
        documentosLeidos_.clear();
      }
    << [&] { Dll_Display().CartelInicio(QStringLiteral("Cargando Datos")); } << [&] { ColumnasPendientes(); } <<
      [&] {
        AbrePendientesDelCliente(
            db, rs,
            QStringLiteral("TC, SUCURSAL, NUMERO, LETRA, FECHA, VENCIMIENTO, IMPORTE, PAGO, MONEDA, IDVENDEDOR"),
            QStringLiteral("VE_CPTES_IMPAGOS"), QStringLiteral("FECHA"),
            QStringLiteral("No se pudieron leer los comprobantes pendientes."));
      }
    << [&] { l.ListItemsClear(); } <<
      [&] {
        const bool marcar = ChkMarcar->Value() == vbChecked;
        QHash<QString, QString> monedas;
        RitmoCartel ritmo;
        // The columns are found by name once; each then reads the current row.
        Field &fImporte = rs.Fields(QStringLiteral("Importe")), &fPago = rs.Fields(QStringLiteral("PAGO")),
              &fTC = rs.Fields(QStringLiteral("TC")), &fSucursal = rs.Fields(QStringLiteral("Sucursal")),
              &fNumero = rs.Fields(QStringLiteral("Numero")), &fLetra = rs.Fields(QStringLiteral("Letra")),
              &fMoneda = rs.Fields(QStringLiteral("Moneda")), &fFecha = rs.Fields(QStringLiteral("fecha")),
              &fVencimiento = rs.Fields(QStringLiteral("vencimiento")),
              &fVendedor = rs.Fields(QStringLiteral("IdVendedor"));
        for (; !rs.EOF_(); rs.MoveNext()) {
          const Currency importe = U::ValorMoneda(fImporte.Value()), pago = U::ValorMoneda(fPago.Value());
          const Variant dif = Variant(importe - pago);
          const Currency difSinRedondeo = U::ValorMoneda(dif);
          // The balance counts as it shows: rounded to the decimals written.
          const Currency saldo = RedondeoDeFmtMoneda(difSinRedondeo);
          if (saldo == Currency()) {
            // Not listed, but a listed document of the same key is then read again when ticked.
            documentosLeidos_[ClaveDocumento(Txt(fTC), Txt(fSucursal), Txt(fNumero), Txt(fLetra)).toUpper()].repetido =
                true;
            continue;
          }
          const QString saldoTexto = FmtMonedaCur(difSinRedondeo);
          const QString tc = Txt(fTC), suc = Txt(fSucursal), nro = Txt(fNumero), letra = Txt(fLetra);
          const QString clave = ClaveDocumento(tc, suc, nro, letra);
          if (ritmo.Toca()) {
            bool cancelado = false;
            Dll_Display().CartelMostrar(cancelado, QStringLiteral("Cargando Datos"), suc + nro + letra, tc);
          }
          const QString claveMayus = clave.toUpper();
          const auto leido = documentosLeidos_.constFind(claveMayus);
          if (leido == documentosLeidos_.cend())
            documentosLeidos_.insert(claveMayus, DocumentoLeido{importe, pago, Txt(fVendedor)});
          else
            documentosLeidos_[claveMayus].repetido = true;
          if (ListItem* ya = porClave.value(claveMayus)) {
            const Currency suma = U::ValorMoneda(Variant(ya->SubItems(4))) + difSinRedondeo;
            ya->SetSubItems(4, Importe10(suma));
            Estado.TotalPendiente = Estado.TotalPendiente + difSinRedondeo;
            continue;
          }
          int color = vbWindowText;
          QString aviso;
          const QString moneda = Txt(fMoneda).trimmed();
          if (moneda != QLatin1String("1")) {
            color = kRojo;
            if (!monedas.contains(moneda)) {
              Recordset rm;
              QString d;
              if (DBPrincipal().AbrirRecordset(
                      QStringLiteral("SELECT DESCRIPCION FROM ta_monedas WHERE TRIM(Codigo) = ") +
                          DB_Dll::SQLValue(Variant(moneda)),
                      rm) &&
                  !rm.EOF_())
                d = Txt(rm, "DESCRIPCION");
              DBPrincipal().CierraRecordset(rm);
              monedas.insert(moneda, d);
            }
            aviso = QStringLiteral("Comprobante expresado en la siguiente moneda: ") + monedas.value(moneda);
          }
          ReglaProforma(Estado, Igual(tc.trimmed(), QStringLiteral("FP")), color, aviso);
          const QStringList celdas{suc,
                                   nro,
                                   letra,
                                   U::AlineaDerecha(saldoTexto, 10),
                                   FechaCorta(fFecha.Value()),
                                   FechaCorta(fVencimiento.Value()),
                                   Importe10(U::ValorMoneda(fImporte.Value()))};
          ListItem& it = l.ListItemsAddFila(Codigo(tc, 4), celdas, false, color, clave);
          porClave.insert(claveMayus, &it);
          if (!aviso.isEmpty()) it.SetToolTipText(aviso);
          it.SetChecked(marcar && !SoloLista);
          if (!SoloLista && !it.Checked() && Igual(Estado.TCPlanilla, tc) &&
              Estado.SucNroLetraPlanilla == suc + nro + letra)
            it.SetChecked(true);
          if (it.Checked()) {
            if (color == kAmarillo)
              it.SetChecked(false);
            else
              AgregaGridCpte(it.Text(), it.SubItems(1), it.SubItems(2), it.SubItems(3), true, &rs);
          }
          Estado.TotalPendiente = Estado.TotalPendiente + saldo;  // what its "Saldo" shows
        }
      }
    << [&] { db.CierraRecordset(rs); } << [&] { Dll_Display().CartelCerrar(); } << [&] { ObtieneTotales(); }
    << [&] { l.SetSorted(false); } << [&] { l.EnsanchaColumnasAlTexto(); } << [&] {
         LblPendientes->SetCaption(QStringLiteral("Total Comprobantes Pendientes: ") +
                                   FmtMonedaCur(Estado.TotalPendiente, -1, true));
       };
  p.AlSalir([&] { Dll_Display().CartelCerrar(); });
  p.Run();
}

int32_t FrmMvPercibos::CuentaComprobantesTildados() {
  int32_t n = 0;
  ListView& l = *LvwPendientes;
  for (int i = 1; i <= l.ListItemsCount(); ++i)
    if (l.ListItems(i).Checked()) ++n;
  return n;
}

void FrmMvPercibos::LvwPendientes_ItemCheck(ListItem* Item) {
  if (!Item) return;
  if (Item->Checked()) {
    if (Item->ForeColor() == kAmarillo) {
      Item->SetChecked(false);
      return;
    }
    AgregaGridCpte(Item->Text(), Item->SubItems(1), Item->SubItems(2), Item->SubItems(3), false, nullptr);
    return;
  }
  int16_t fila = 0;
  if (CpteDuplicado(Item->Text(), Item->SubItems(1), Item->SubItems(2), Item->SubItems(3), fila)) CpteVaciaLinea(fila);
}

void FrmMvPercibos::LvwPendientes_Click() {
  SigueTrasFallo(QStringLiteral("LvwPendientes_Click"), [&] {
    ListItem* it = LvwPendientes->SelectedItem();
    if (!it) return;
    CmdReimprimir->SetTag(Codigo(it->Text(), 4) + it->SubItems(1) + it->SubItems(2) + it->SubItems(3));
  });
}

void FrmMvPercibos::LvwPendientes_ColumnClick(ColumnHeader* Columna) {
  if (!Columna) return;
  LvwPendientes->SetSortKey(Columna->Index - 1);
  LvwPendientes->SetSorted(true);
}

void FrmMvPercibos::LvwPendientes_MouseDown(int Button, int Shift, float X, float Y) {
  (void)Shift;
  if (Button != vbRightButton) return;
  // The menu acts on the row under the pointer, which becomes the current one and the screen's current document
  // (the press comes before the list moves its own selection, and a right click raises no Click).
  ListItem* it = LvwPendientes->HitTest(X, Y);
  if (!it) return;
  it->SetSelected(true);
  LvwPendientes_Click();
  FrmMenus& m = FrmMenusGlobal();
  // A menu closed without a choice does nothing: the previous answer is not acted on again.
  m.PRespuesta.clear();
  m.MNU_Emergente_XV_acasad->SetVisible(true);
  m.MNU_Emergente_XV_VerAsiento->SetVisible(true);
  PopupMenu(*m.MNU_Emergente_XV);
  const QString tc = it->Text(), suc = it->SubItems(1), nro = it->SubItems(2), letra = it->SubItems(3);
  if (Igual(m.PRespuesta, QStringLiteral("VerDetalle"))) {
    CmdReimprimir_Click();
  } else if (Igual(m.PRespuesta, QStringLiteral("VerAsiento"))) {
    MenuExes(QStringLiteral("shell:Cons_MV_Partidas"), QStringLiteral("@TC=") + tc + QStringLiteral("|@Sucursal=") +
                                                           suc + QStringLiteral("|@Numero=") + nro +
                                                           QStringLiteral("|@Letra=") + letra + QStringLiteral("|"));
  }
}

// ---------------------------------------------------------------------------------------------------------
// Pending credits

void FrmMvPercibos::CargaLvwCreditos(bool SoloLista) {
  ListView& l = *LvwCreditos;
  Recordset rs;
  DB_Dll& db = ConexionPendientes();
  Currency total;
  Pasos p([](const Err& e) { return Responde(e, QStringLiteral("CargaLVWCreditos")); });
  p << [&] { Dll_Display().CartelInicio(QStringLiteral("CREDITOS PENDIENTES")); } << [&] { l.ListItemsClear(); }
    << [&] { ColumnasCreditos(); } <<
      [&] {
        AbrePendientesDelCliente(db, rs, QStringLiteral("TC, SUCURSAL, NUMERO, LETRA, SALDO, FECHA"),
                                 QStringLiteral("VE_CPTES_CREDITOS_PENDIENTES"), QStringLiteral("NUMERO"),
                                 QStringLiteral("No se pudieron leer los créditos pendientes."));
      }
    << [&] { l.ListItemsClear(); } <<
      [&] {
        const bool marcar = ChkMarcar->Value() == vbChecked;
        int32_t secuencia = 0;  // 32 bits: a long list never overflows the counter
        RitmoCartel ritmo;
        for (; !rs.EOF_(); rs.MoveNext()) {
          ++secuencia;
          const QString tc = Txt(rs, "TC"), suc = Txt(rs, "Sucursal"), nro = Txt(rs, "Numero"),
                        letra = Txt(rs, "Letra");
          const Currency saldo = U::ValorMoneda(rs.Fields(QStringLiteral("Saldo")).Value());
          if (ritmo.Toca()) {
            bool cancelado = false;
            Dll_Display().CartelMostrar(cancelado, QStringLiteral("CREDITOS PENDIENTES"), suc + nro + letra, tc);
          }
          const QString clave =
              ClaveDocumento(tc, suc, nro, letra) + QStringLiteral("    ") + QString::number(secuencia);
          const QString t = tc.trimmed().toUpper();
          const bool deProforma = t == QLatin1String("NCFP") || t == QLatin1String("CBFP") || t == QLatin1String("FP");
          int color = vbWindowText;
          QString aviso;
          ReglaProforma(Estado, deProforma, color, aviso);
          const QStringList celdas{suc, nro, letra, Importe10(saldo), Txt(rs, "fecha").trimmed()};
          ListItem& it = l.ListItemsAddFila(Codigo(tc, 4), celdas, false, color, clave);
          if (!aviso.isEmpty()) it.SetToolTipText(aviso);
          total = total + saldo;
          if (marcar && !SoloLista && color != kAmarillo) {
            it.SetChecked(true);
            AgregaGridMP(clave.mid(0, 4), clave.mid(4, 4), clave.mid(8, 8), clave.mid(16, 1), true, &rs);
          }
        }
      }
    << [&] { db.CierraRecordset(rs); }
    << [&] { Dll_Display().CartelCerrar(); }
    // A new load reads by number whatever column the operator sorted the previous one by.
    << [&] { l.SetSortKey(2); } << [&] { l.SetSorted(true); } << [&] { l.EnsanchaColumnasAlTexto(); } <<
      [&] {
        lblCreditosPendientes->SetCaption(QStringLiteral("Total Anticipos/Créditos Pendientes: ") +
                                          FmtMonedaCur(total, -1, true));
        LblSaldo->SetCaption(QStringLiteral("SaldoActual: ") + FmtMonedaCur(Estado.TotalPendiente - total, -1, true));
      }
    // The credits ticked by the load count in the totals (and the discount follows them) before the cashier
    // reads them.
    << [&] {
         if (!Estado.Grabando) ObtieneTotales();
       };
  p.AlSalir([&] { Dll_Display().CartelCerrar(); });
  p.Run();
}

void FrmMvPercibos::RecargaPendientes() {
  Estado.RecargaPendientes = false;
  CargaLvwPendientes(true);
  CargaLvwCreditos(true);
  const auto clave = [](const QString& tc, const QString& suc, const QString& nro, const QString& letra) {
    return (tc.trimmed() + u'|' + suc.trimmed() + u'|' + nro.trimmed() + u'|' + letra.trimmed()).toUpper();
  };
  const auto items = [&](ListView& l) {
    QHash<QString, ListItem*> r;
    for (int i = 1; i <= l.ListItemsCount(); ++i) {
      ListItem& it = l.ListItems(i);
      r.insert(clave(it.Text(), it.SubItems(1), it.SubItems(2), it.SubItems(3)), &it);
    }
    return r;
  };
  // A document no longer pending leaves the grid; one with less left collects at most that.
  const QHash<QString, ListItem*> pendientes = items(*LvwPendientes);
  MSFlexGrid& g1 = *MSFlexGrid1;
  for (int r = g1.Rows() - 1; r >= 1; --r) {
    if (g1.TextMatrix(r, 0).trimmed().isEmpty()) continue;
    ListItem* it =
        pendientes.value(clave(g1.TextMatrix(r, 0), g1.TextMatrix(r, 1), g1.TextMatrix(r, 2), g1.TextMatrix(r, 3)));
    if (!it) {
      CpteVaciaLinea(r);
      continue;
    }
    it->SetChecked(true);
    const QString saldo = it->SubItems(4).trimmed();
    g1.SetTextMatrix(r, 4, saldo);
    if (U::ValorMoneda(Variant(g1.TextMatrix(r, 5))) > U::ValorMoneda(Variant(saldo))) g1.SetTextMatrix(r, 5, saldo);
  }
  // An applied credit the same way, its rows in this receipt together taking no more than what is left of it.
  const QHash<QString, ListItem*> creditos = items(*LvwCreditos);
  QHash<QString, Currency> resto;
  MSFlexGrid& g2 = *MSFlexGrid2;
  QList<int> sinCredito;
  for (int r = 1; r < g2.Rows(); ++r) {
    const QString c0 = g2.TextMatrix(r, 0).trimmed(), numero = g2.TextMatrix(r, 5).trimmed();
    if (!EsCredito(c0) || numero.size() < 12) continue;
    const QString k = clave(c0, numero.left(4), numero.mid(4, 8), g2.TextMatrix(r, 4));
    ListItem* it = creditos.value(k);
    if (!resto.contains(k)) resto.insert(k, it ? U::ValorMoneda(Variant(it->SubItems(4))) : Currency());
    const Currency importe = std::min(U::ValorMoneda(Variant(g2.TextMatrix(r, 7))), resto[k]);
    if (!it || importe <= Currency()) {
      sinCredito.prepend(r);
      continue;
    }
    it->SetChecked(true);
    if (importe != U::ValorMoneda(Variant(g2.TextMatrix(r, 7)))) g2.SetTextMatrix(r, 7, CStr(Variant(importe)));
    resto[k] -= importe;
  }
  for (const int r : sinCredito) CpteMPVaciaLinea(r);
  ObtieneTotales();
  CalculaPorcentaje();
}

int32_t FrmMvPercibos::CuentaMediosDePago() {
  int32_t n = 0;
  MSFlexGrid& g = *MSFlexGrid2;
  for (int r = 1; r < g.Rows(); ++r)
    if (!g.TextMatrix(r, 0).trimmed().isEmpty()) ++n;
  return n;
}

void FrmMvPercibos::LvwCreditos_ItemCheck(ListItem* Item) {
  if (Item) {
    const QString k = Item->Key();
    SigueTrasFallo(QStringLiteral("LvwCreditos_ItemCheck"), [&] {
      if (Item->Checked() && Item->ForeColor() == kAmarillo) {
        Item->SetChecked(false);
      } else if (Item->Checked()) {
        AgregaGridMP(k.mid(0, 4), k.mid(4, 4), k.mid(8, 8), k.mid(16, 1), false, nullptr);
      } else {
        int16_t fila = 0;
        if (CpteMPDuplicado(k.mid(0, 4), k.mid(4, 4), k.mid(8, 8), k.mid(16, 1), fila)) CpteMPVaciaLinea(fila);
      }
    });
  }
  SigueTrasFallo(QStringLiteral("LvwCreditos_ItemCheck"), [&] { CalculaPorcentaje(); });
}

void FrmMvPercibos::LvwCreditos_Click() {
  SigueTrasFallo(QStringLiteral("LvwCreditos_Click"), [&] {
    ListItem* it = LvwCreditos->SelectedItem();
    if (!it) return;
    CmdReimprimir->SetTag(Codigo(it->Text(), 4) + it->SubItems(1) + it->SubItems(2) + it->SubItems(3));
  });
}

void FrmMvPercibos::LvwCreditos_ColumnClick(ColumnHeader* Columna) {
  SigueTrasFallo(QStringLiteral("LvwCreditos_ColumnClick"), [&] {
    if (!Columna) return;
    LvwCreditos->SetSortKey(Columna->Index - 1);
    LvwCreditos->SetSorted(true);
  });
}

// ---------------------------------------------------------------------------------------------------------
// Applying: rows of the two grids

namespace {
// The grid's row that takes a new document or credit: the current row when free, else a new last row.
int FilaDestino(MSFlexGrid& g) {
  if (g.TextMatrix(g.Row(), 0).trimmed().isEmpty()) return g.Row();
  g.SetRows(g.Rows() + 1);
  return g.Rows() - 1;
}
}  // namespace

void FrmMvPercibos::AgregaGridCpte(const QString& Tco, const QString& Suc, const QString& Nro, const QString& Letra,
                                   bool Rapido, Recordset* LrTmp) {
  Recordset propio;
  std::optional<DocumentoLeido> doc;
  const auto deFila = [](Recordset& rs) {
    return DocumentoLeido{U::ValorMoneda(rs.Fields(QStringLiteral("Importe")).Value()),
                          U::ValorMoneda(rs.Fields(QStringLiteral("PAGO")).Value()), Txt(rs, "IdVendedor")};
  };
  if (Rapido) {
    if (LrTmp) doc = deFila(*LrTmp);
  } else {
    int16_t fila = 0;
    const auto leido = documentosLeidos_.constFind(ClaveDocumento(Tco, Suc, Nro, Letra).toUpper());
    if (CpteDuplicado(Tco, Suc, Nro, Letra, fila)) {
      // Already in the grid: nothing to add.
    } else if (leido != documentosLeidos_.cend() && !leido->repetido) {
      doc = *leido;
    } else {
      DB_Dll& db = ConexionPendientes();
      const QString sql =
          QStringLiteral("SELECT * FROM VE_CPTES_IMPAGOS WHERE CUENTA = ") +
          DB_Dll::SQLValue(Variant(CuentaCliente())) + QStringLiteral(" AND TC = ") + DB_Dll::SQLValue(Variant(Tco)) +
          QStringLiteral(" AND SUCURSAL = ") + DB_Dll::SQLValue(Variant(Suc)) + QStringLiteral(" AND NUMERO = ") +
          DB_Dll::SQLValue(Variant(Nro)) + QStringLiteral(" AND LETRA = ") + DB_Dll::SQLValue(Variant(Letra));
      if (db.AbrirRecordset(sql, propio) && !propio.EOF_()) doc = deFila(propio);
    }
  }
  if (doc) {
    MSFlexGrid& g = *MSFlexGrid1;
    const int r = FilaDestino(g);
    const Currency saldo = doc->importe - doc->pago;
    const QString s = FmtMonedaCur(saldo);
    g.SetTextMatrix(r, 0, Tco);
    g.SetTextMatrix(r, 1, Suc);
    g.SetTextMatrix(r, 2, Nro);
    g.SetTextMatrix(r, 3, Letra);
    g.SetTextMatrix(r, 4, s);
    // The amount to collect keeps the amount it shows beside its text, for the totals.
    g.SetCeldaMatrix(r, 5, s, Variant(RedondeoDeFmtMoneda(saldo)));
    g.SetTextMatrix(r, 6, doc->vendedor);
  }
  if (!Rapido) ConexionPendientes().CierraRecordset(propio);
  if (!Estado.Grabando) {
    if (!Rapido) ObtieneTotales();
    CalculaPorcentaje();
  }
}

void FrmMvPercibos::AgregaGridMP(const QString& Tco, const QString& Suc, const QString& Nro, const QString& Letra,
                                 bool Rapido, Recordset* LrTmp) {
  Recordset propio;
  Recordset* fuente = nullptr;
  if (Rapido) {
    fuente = LrTmp;
  } else {
    int16_t fila = 0;
    if (!CpteMPDuplicado(Tco, Suc, Nro, Letra, fila)) {
      const QString sql = QStringLiteral("SELECT * FROM VE_CPTES_CREDITOS_PENDIENTES WHERE Cuenta = ") +
                          DB_Dll::SQLValue(Variant(CuentaCliente())) + QStringLiteral(" AND TC = ") +
                          DB_Dll::SQLValue(Variant(Tco.trimmed())) + QStringLiteral(" AND SUCURSAL = ") +
                          DB_Dll::SQLValue(Variant(Suc.trimmed())) + QStringLiteral(" AND NUMERO = ") +
                          DB_Dll::SQLValue(Variant(Nro.trimmed())) + QStringLiteral(" AND LETRA = ") +
                          DB_Dll::SQLValue(Variant(Letra.trimmed()));
      if (DBPrincipal().AbrirRecordset(sql, propio) && !propio.EOF_()) fuente = &propio;
    }
  }
  if (fuente) {
    MSFlexGrid& g = *MSFlexGrid2;
    const int r = FilaDestino(g);
    const QString tc = Tco.trimmed();
    QString desc;
    if (EsAnticipo(tc))
      desc = QStringLiteral("Anticipo");
    else if (Igual(tc, QStringLiteral("NC")))
      desc = QStringLiteral("Nota de Credito de ") +
             DBPrincipal()
                 .DatosTabla(QStringLiteral("ma_cuentas"), Variant(CuentaCliente()), QStringLiteral("descripcion"),
                             QStringLiteral("Codigo"))
                 .ToString()
                 .trimmed();
    else
      desc = DBPrincipal()
                 .DatosTabla(QStringLiteral("TA_COMPROBANTES"), Variant(tc), QStringLiteral("descripcion"),
                             QStringLiteral("Codigo"))
                 .ToString()
                 .trimmed();
    g.SetTextMatrix(r, 0, tc);
    g.SetTextMatrix(r, 1, desc);
    g.SetTextMatrix(r, 4, Letra);
    g.SetTextMatrix(r, 5, Suc + Nro);
    // The balance as the screen's other amounts read, the amount it stands for kept beside it.
    const Currency saldo = RedondeoDeFmtMoneda(U::ValorMoneda(fuente->Fields(QStringLiteral("Saldo")).Value()));
    g.SetCeldaMatrix(r, 7, FmtMonedaCur(saldo, -1, true), Variant(saldo));
    // The next payment has a free row below the credit, and the next credit lands there too.
    if (r == g.Rows() - 1) g.SetRows(g.Rows() + 1);
    if (g.TextMatrix(r + 1, 0).trimmed().isEmpty()) {
      g.SetRow(r + 1);
      g.AseguraVisible();
    }
  }
  if (!Rapido) DBPrincipal().CierraRecordset(propio);
  if (!Estado.Grabando && !Rapido) ObtieneTotales();
}

bool FrmMvPercibos::CpteDuplicado(const QString& Tco, const QString& Suc, const QString& Nro, const QString& Letra,
                                  int16_t& Enfila) {
  MSFlexGrid& g = *MSFlexGrid1;
  for (int r = 1; r < g.Rows(); ++r) {
    const QString t = g.TextMatrix(r, 0), s = g.TextMatrix(r, 1), n = g.TextMatrix(r, 2), l = g.TextMatrix(r, 3);
    // The row's four cells against the four texts joined; cells as long as the texts compare one by one, the number
    // first, without joining them (the walk runs on every tick).
    const bool igual = t.size() == Tco.size() && s.size() == Suc.size() && n.size() == Nro.size()
                           ? Igual(n, Nro) && Igual(t, Tco) && Igual(s, Suc) && Igual(l, Letra)
                           : Igual(t + s + n + l, Tco + Suc + Nro + Letra);
    if (igual) {
      Enfila = int16_t(r);
      return true;
    }
  }
  return false;
}

bool FrmMvPercibos::CpteMPDuplicado(const QString& Tco, const QString& Suc, const QString& Nro, const QString& Letra,
                                    int16_t& Enfila) {
  MSFlexGrid& g = *MSFlexGrid2;
  const QString k = Tco.trimmed() + Suc.trimmed() + Nro.trimmed() + Letra.trimmed();
  for (int r = 1; r < g.Rows(); ++r) {
    if (Igual(g.TextMatrix(r, 0).trimmed() + g.TextMatrix(r, 5) + g.TextMatrix(r, 4), k)) {
      Enfila = int16_t(r);
      return true;
    }
  }
  return false;
}

bool FrmMvPercibos::CpteMPDuplicadoCH(const QString& Tco, const QString& Suc, const QString& Nro, const QString& Letra,
                                      int16_t& Enfila) {
  MSFlexGrid& g = *MSFlexGrid2;
  const QString k = Tco.trimmed() + Suc.trimmed() + Nro.trimmed() + Letra.trimmed();
  for (int r = 1; r < g.Rows(); ++r) {
    if (r == Enfila) continue;  // the row being checked is never its own duplicate
    if (Igual(g.TextMatrix(r, 0).trimmed() + g.TextMatrix(r, 5) + g.TextMatrix(r, 4) + g.TextMatrix(r, 2), k)) {
      Enfila = int16_t(r);
      return true;
    }
  }
  return false;
}

void FrmMvPercibos::CpteVaciaLinea(long Enfila) {
  MSFlexGrid& g = *MSFlexGrid1;
  const int r = int(Enfila);
  if (r < 1 || r >= g.Rows()) return;
  const QString k = g.TextMatrix(r, 0) + g.TextMatrix(r, 1) + g.TextMatrix(r, 2) + g.TextMatrix(r, 3);
  ListView& l = *LvwPendientes;
  for (int i = 1; i <= l.ListItemsCount(); ++i) {
    ListItem& it = l.ListItems(i);
    if (it.Checked() && Igual(it.Key(), k)) it.SetChecked(false);  // from code: no tick handling again
  }
  if (g.Rows() > 2)
    g.RemoveItem(r);
  else
    BlanqueaFila(g, r, 0);
  if (!Estado.Grabando) ObtieneTotales();
}

namespace {
// A credit's key as its payment row and its item of the credits list both give it: type, point of sale and
// number, letter.
QString ClaveCreditoDeFila(MSFlexGrid& g, int r) {
  return g.TextMatrix(r, 0) + g.TextMatrix(r, 5) + g.TextMatrix(r, 4);
}
QString ClaveCreditoDeItem(ListItem& it) { return it.Key().mid(0, 4).trimmed() + it.Key().mid(4, 13); }
}  // namespace

bool FrmMvPercibos::FilaCreditoTildado(int Fila) {
  MSFlexGrid& g = *MSFlexGrid2;
  if (Fila < 1 || Fila >= g.Rows() || g.TextMatrix(Fila, 0).trimmed().isEmpty()) return false;
  const QString k = ClaveCreditoDeFila(g, Fila);
  ListView& l = *LvwCreditos;
  for (int i = 1; i <= l.ListItemsCount(); ++i) {
    ListItem& it = l.ListItems(i);
    if (it.Checked() && Igual(ClaveCreditoDeItem(it), k)) return true;
  }
  return false;
}

void FrmMvPercibos::CpteMPVaciaLinea(long Enfila) {
  MSFlexGrid& g = *MSFlexGrid2;
  const int r = int(Enfila);
  if (r < 1 || r >= g.Rows()) return;
  const QString k = ClaveCreditoDeFila(g, r);
  ListView& l = *LvwCreditos;
  for (int i = 1; i <= l.ListItemsCount(); ++i) {
    ListItem& it = l.ListItems(i);
    if (it.Checked() && Igual(ClaveCreditoDeItem(it), k)) it.SetChecked(false);
  }
  if (g.Rows() > 2)
    g.RemoveItem(r);
  else
    BlanqueaFila(g, r, 0);
  if (!Estado.Grabando) ObtieneTotales();
}
