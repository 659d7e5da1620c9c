// What the posting asks of the configuration and of the paid invoices: the voucher types it numbers and books
// under, the withholding accounts, the VAT split of the discount and the point of sale's running balance.
#include "collections/frmmvpercibos.h"

#include "accounting/ast.h"
#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/sesion.h"

namespace {
using U = KolmVek2::Utilidades;

bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
}  // namespace

QString FrmMvPercibos::NumerarEnBaseA(const QString& TC) { return TipoNumeracion(TC); }

QString FrmMvPercibos::ObtieneEQCpteCont(const QString& TC) {
  const QString t = TC.trimmed();
  for (const char* tipo : {"FC", "FP", "NC", "ND", "CB", "CBCT"})
    if (Igual(t, tipo)) return Cfg(QStringLiteral("EQU_") + QLatin1String(tipo)).trimmed();
  if (Igual(t, "CBFP") || Igual(t, "NCFP")) return t;
  return QString();
}

void FrmMvPercibos::ObtieneCuentasRetPercep(QString& CtaRetIVA, QString& CtaRetIBtos, QString& CtaRetGan) {
  CtaRetIVA.clear();
  CtaRetIBtos.clear();
  CtaRetGan.clear();
  Recordset rs;
  Pasos p([](const Err& e) {
    return U::DialogoError(e, KolmVek2::BotonesErrorPorDefecto, QStringLiteral("ObtieneCuentasRetPercep"));
  });
  p << [&] {
    if (!DBPrincipal().AbrirRecordset(QStringLiteral("SELECT * FROM TA_CUENTASIVA  with(nolock) "), rs))
      Err::Raise(ErrAutomatizacion, QStringLiteral("ObtieneCuentasRetPercep"),
                 QStringLiteral("No se pudieron leer las cuentas de impuestos (TA_CUENTASIVA)."));
    if (rs.EOF_()) Pasos::Sale();
  } << [&] {
    CtaRetIVA = U::ValorCampo(rs.Fields(QStringLiteral("CFI_RETPERC"))).ToString().trimmed();
  } << [&] {
    CtaRetGan = U::ValorCampo(rs.Fields(QStringLiteral("CFI_RETIGAN"))).ToString().trimmed();
  } << [&] { CtaRetIBtos = U::ValorCampo(rs.Fields(QStringLiteral("CFI_RETIBTOS"))).ToString().trimmed(); };
  p.Run();
  DBPrincipal().CierraRecordset(rs);
}

bool FrmMvPercibos::ValidaDatosConfiguracion() {
  bool ok = true;
  const std::pair<const char*, const char*> ajustes[] = {
      {"cuenta_caja", "Falta Configurar la Cuenta Caja Efectivo"},
      {"cuenta_cheques3ros", "Falta Configurar la Cuenta Cheques de Terceros"},
      {"TituloBanco", "Falta Configurar la Cuenta Bancos"},
      {"TituloAnticiposClientes", "Falta Configurar la Cuenta Anticipos a Clientes"}};
  for (const auto& [clave, texto] : ajustes) {
    if (!Cfg(QString::fromUtf8(clave)).trimmed().isEmpty()) continue;
    ok = false;
    MsgBox(QString::fromUtf8(texto), vbCritical, QStringLiteral("Atención!"));
  }
  return ok;
}

void FrmMvPercibos::ObtieneAlicuotasIVAFacturas(const QString& TC, int16_t Linea, Currency& NetoGravado,
                                                Currency& Alicuota1, Currency& ImporteIVA1, Currency& Alicuota2,
                                                Currency& ImporteIVA2, Currency& Alicuota3, Currency& ImporteIVA3,
                                                Currency& Alicuota4, Currency& ImporteIVA4, Currency& AlicuotaRec,
                                                Currency& ImporteIVARec, bool& Desglosado) {
  Desglosado = false;
  if (!Estado.DescuentoConIVA || Linea != 1) return;
  const Currency descuento = U::ValorMoneda(Variant(TxtTot_Descuentos->Text()));
  if (descuento == Currency()) return;
  ListView& l = *LvwPendientes;
  bool tildado = false;
  for (int i = 1; i <= l.ListItemsCount(); ++i) tildado = tildado || l.ListItems(i).Checked();
  if (!tildado || !Igual(TC.trimmed(), "CB")) return;
  Desglosado = true;

  // A failed read of an invoice's rates must not pass as "no VAT": the error reaches the posting, which
  // refuses the receipt.
  for (int i = 1; i <= l.ListItemsCount(); ++i) {
    ListItem& it = l.ListItems(i);
    if (!it.Checked()) continue;
    Recordset rs;
    const QList<Variant> clave{Variant(it.Text()), Variant(it.SubItems(1)), Variant(it.SubItems(2)),
                               Variant(it.SubItems(3))};
    if (!DBPrincipal().gCnn.EjecutaConParametros(
            QStringLiteral("SELECT LIVA_ALICIVA, LIVA_ALICIVA2, LIVA_ALICIVA3, LIVA_ALICIVA4, LIVA_ALICIVAREC "
                           "FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? "
                           "AND SECUENCIA = 1"),
            clave, nullptr, &rs))
      Err::Raise(
          ErrAutomatizacion, QStringLiteral("ObtieneAlicuotasIVAFacturas"),
          QStringLiteral("No se pudieron leer las alícuotas de IVA de ") + it.Text().trimmed() + QStringLiteral(" ") +
              it.SubItems(1) + QStringLiteral("-") + it.SubItems(2) + it.SubItems(3) + QStringLiteral(": ") +
              (DBPrincipal().gCnn.Errors().isEmpty() ? QString() : DBPrincipal().gCnn.Errors().first().Description));
    if (rs.EOF_()) continue;
    for (int c = 0; c < 4; ++c) {
      const Currency v = U::ValorMoneda(rs.Fields(c).Value());
      if (Alicuota1 == Currency())
        Alicuota1 = v;
      else if (Alicuota2 == Currency()) {
        if (v != Alicuota1) Alicuota2 = v;
      } else if (Alicuota3 == Currency()) {
        if (v != Alicuota1 && v != Alicuota2) Alicuota3 = v;
      } else if (Alicuota4 == Currency()) {
        if (v != Alicuota1 && v != Alicuota2 && v != Alicuota3) Alicuota4 = v;
      }
    }
    if (AlicuotaRec == Currency()) AlicuotaRec = U::ValorMoneda(rs.Fields(4).Value());
  }

  const Currency cien = Currency::DesdeCrudo(100 * Currency::Escala);
  const Currency divisor = cien + Alicuota1 + Alicuota2 + Alicuota3 + Alicuota4 + AlicuotaRec;
  NetoGravado = (cien * descuento) / divisor;
  const auto parte = [&](Currency alicuota) { return (NetoGravado * alicuota) / cien; };
  if (Alicuota1 != Currency()) ImporteIVA1 = parte(Alicuota1);
  if (Alicuota2 != Currency()) ImporteIVA2 = parte(Alicuota2);
  if (Alicuota3 != Currency()) ImporteIVA3 = parte(Alicuota3);
  if (Alicuota4 != Currency()) ImporteIVA4 = parte(Alicuota4);
  if (AlicuotaRec != Currency()) ImporteIVARec = parte(AlicuotaRec);
  NetoGravado = descuento - (ImporteIVA1 + ImporteIVA2 + ImporteIVA3 + ImporteIVA4 + ImporteIVARec);
}

void FrmMvPercibos::ActualizaAcumulador(ListaDeSentencias& Lista, const QString& /*TC*/) {
  if (!ModoTPV()) return;
  const Currency cobrado = Estado.TotalMediosDePago;
  if (cobrado == Currency()) return;
  // The customer's own row (no seller) is the one tested, updated or created: testing any row of the
  // customer would lose the amount when only per-seller rows exist, and the code is trimmed so that blanks
  // typed around it do not open a second balance.
  const QString c = DB_Dll::SQLValue(Variant(Campo(QStringLiteral("CABCUENTA")).Text().trimmed()));
  const QString a = DB_Dll::SQLValue(Variant(-cobrado), QStringLiteral("@"));
  const QString donde = QStringLiteral(" WHERE CUENTA = ") + c + QStringLiteral(" AND IDVENDEDOR = ''");
  Lista.last() = QStringLiteral("IF EXISTS (SELECT CUENTA FROM MA_CUENTAS_SALDOS") + donde +
                 QStringLiteral(") UPDATE MA_CUENTAS_SALDOS SET SALDO = SALDO + ") + a + donde +
                 QStringLiteral(" ELSE INSERT INTO MA_CUENTAS_SALDOS (cuenta, SALDO, idvendedor) VALUES (") + c +
                 QStringLiteral(", ") + a + QStringLiteral(", '')");
  Lista.append(QString());
}
