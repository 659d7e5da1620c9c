#include "formulascomprobante.h"

#include "data/db_dll.h"
#include "platform/db/recordset.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/formato.h"

#include <QMap>
#include <algorithm>

using KolmVek2::Utilidades;

namespace {

// Runs a read with bound values; an empty recordset when it cannot run (the page then goes without the figure,
// which its template leaves out).
Recordset Lee(const QString& sql, const QList<Variant>& valores) {
  Recordset rs;
  if (!DBPrincipal().gCnn.EjecutaConParametros(sql, valores, nullptr, &rs)) rs = Recordset();
  return rs;
}
bool HayFila(Recordset& rs) { return rs.IsOpen() && !rs.EOF_(); }
QString Texto(Recordset& rs, const QString& campo) {
  return rs.TieneCampo(campo) ? Utilidades::ValorCampo(rs.Fields(campo)).ToString().trimmed() : QString();
}
Currency Monto(Recordset& rs, const QString& campo) {
  return rs.TieneCampo(campo) ? Utilidades::ValorMoneda(rs.Fields(campo).Value()) : Currency();
}

// A currency code as the tables keep it: "", "0" and "1" are the local currency.
bool EsMonedaLocal(const QString& moneda) {
  const QString m = moneda.trimmed();
  return m.isEmpty() || m == QLatin1String("0") || m == QLatin1String("1");
}

// An assignment whose value is put between quotes with its own quotes doubled.
QString Asigna(const QString& nombre, const QString& valor) {
  return nombre + QStringLiteral(" = '") + QString(valor).replace(QLatin1Char('\''), QStringLiteral("''")) +
         QLatin1Char('\'');
}

// A rate as a person writes it: "21", "10,5", "2,5".
QString TextoAlicuota(Currency alicuota) {
  QString t = FmtMonedaCur(alicuota, 2, false, 0);
  while (t.endsWith(QLatin1Char('0'))) t.chop(1);
  if (t.endsWith(SeparadorDecimal())) t.chop(SeparadorDecimal().size());
  return t;
}

// The label of a buyer's document: by the agency's code of the document type, else the type's own description.
QString EtiquetaDocumento(const QString& tipo) {
  static const QMap<int, QString> agencia = {{80, QStringLiteral("CUIT")}, {86, QStringLiteral("CUIL")},
                                             {87, QStringLiteral("CDI")},  {89, QStringLiteral("LE")},
                                             {90, QStringLiteral("LC")},   {94, QStringLiteral("Pasaporte")},
                                             {96, QStringLiteral("DNI")}};
  bool numero = false;
  const int codigo = tipo.trimmed().toInt(&numero);
  if (numero && agencia.contains(codigo)) return agencia.value(codigo);
  if (!tipo.trimmed().isEmpty()) {
    Recordset rs = Lee(QStringLiteral("SELECT DESCRIPCION FROM TA_TIPODOCUMENTO WHERE LTRIM(RTRIM(CODIGO)) = ?"),
                       {Variant(tipo.trimmed())});
    if (HayFila(rs) && !Texto(rs, QStringLiteral("DESCRIPCION")).isEmpty())
      return Texto(rs, QStringLiteral("DESCRIPCION"));
  }
  return QStringLiteral("Documento");
}

}  // namespace

QString CotizacionDelDia(const QString& moneda, const QDate& dia) {
  const QString m = moneda.trimmed();
  // The code names a column of the rates table: only a short code of letters and digits.
  if (!dia.isValid() || m.isEmpty() || m.size() > 2 ||
      !std::all_of(m.begin(), m.end(), [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }))
    return QString();
  // The day goes in as 'yyyymmdd', which the server reads alike whatever its date order.
  const QString d = dia.toString(QStringLiteral("yyyyMMdd"));
  Recordset rs;
  DB_Dll& db = DBPrincipal();
  if (!db.AbrirRecordset(
          QStringLiteral("SELECT top 1 * FROM TA_COTIZACION WITH(NOLOCK) WHERE DBO.FN_SOLO_FECHA(FECHA_HORA) = ") +
              DB_Dll::SQLValue(Variant(d)) +
              QStringLiteral(" AND ID = (SELECT MAX(ID) AS ELID FROM TA_COTIZACION WHERE "
                             "DBO.FN_SOLO_FECHA(FECHA_HORA) = ") +
              DB_Dll::SQLValue(Variant(d)) + QStringLiteral(" )"),
          rs) ||
      rs.State() == 0 || (rs.BOF() && rs.EOF_())) {
    db.CierraRecordset(rs);
    return QString();
  }
  const QString campo = QStringLiteral("MONEDA") + m;
  const Variant tasa = rs.TieneCampo(campo) ? Utilidades::ValorCampo(rs.Fields(campo)) : Variant();
  db.CierraRecordset(rs);
  return tasa.IsNull() || tasa.IsEmpty() ? QString() : CStr(tasa);
}

QString SimboloMoneda(const QString& moneda) {
  if (EsMonedaLocal(moneda)) return QStringLiteral("$");
  Recordset rs =
      Lee(QStringLiteral("SELECT * FROM TA_MONEDAS WHERE LTRIM(RTRIM(CODIGO)) = ?"), {Variant(moneda.trimmed())});
  if (HayFila(rs)) {
    for (const char* c : {"SIMBOLO", "CODIGOAFIP"}) {
      const QString s = Texto(rs, QString::fromLatin1(c));
      if (!s.isEmpty()) return s;
    }
  }
  return moneda.trimmed();
}

TotalesComprobante ArmaTotalesComprobante(const QString& TC, const QString& IdComprobante, int IdComplemento,
                                          Currency total) {
  const QList<Variant> clave{Variant(Utilidades::LargoFijo(TC.trimmed(), 4)), Variant(IdComprobante),
                             Variant(IdComplemento)};
  // Net and VAT by rate: the items' nets at their rates, and the other concepts' nets with the VAT they carry.
  // netoPorAlicuota holds every net of a rate, netoDeItems the items' alone: the concepts bring their own VAT.
  QMap<Currency, Currency> netoPorAlicuota, netoDeItems, ivaAgregado;
  TotalesComprobante t;
  for (Recordset rs = Lee(QStringLiteral("SELECT TOTAL, ALICIVA, IMPUESTOS FROM V_MV_CPTEINSUMOS WHERE TC = ? AND "
                                         "IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?"),
                          clave);
       HayFila(rs); rs.MoveNext()) {
    const Currency alicuota = Monto(rs, QStringLiteral("ALICIVA")), neto = Monto(rs, QStringLiteral("TOTAL"));
    netoPorAlicuota[alicuota] += neto;
    netoDeItems[alicuota] += neto;
    t.otrosImpuestos += Monto(rs, QStringLiteral("IMPUESTOS"));
  }
  const Currency cien(100);
  for (Recordset rs = Lee(QStringLiteral("SELECT IMPORTE, IMPORTE_S_IVA FROM V_MV_CPTE_OBSERV WHERE TC = ? AND "
                                         "IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ? AND TIPO_OBS = 'OC'"),
                          clave);
       HayFila(rs); rs.MoveNext()) {
    const Currency neto = Monto(rs, QStringLiteral("IMPORTE_S_IVA")), conIva = Monto(rs, QStringLiteral("IMPORTE"));
    // The concept's rate, to the tenth, from what it carries over its net.
    const Currency alicuota = neto == Currency() ? Currency() : (((conIva - neto) * cien) / neto).Redondea(1);
    netoPorAlicuota[alicuota] += neto;
    ivaAgregado[alicuota] += conIva - neto;
  }
  Currency gravado, exento;
  QList<LineaTotales> ivas;
  for (auto it = netoPorAlicuota.constEnd(); it != netoPorAlicuota.constBegin();) {
    --it;
    if (it.key() == Currency()) {
      exento += it.value();
      continue;
    }
    gravado += it.value();
    const Currency iva = ((netoDeItems.value(it.key()) * it.key()) / cien + ivaAgregado.value(it.key())).Redondea(2);
    t.ivaContenido += iva;
    ivas << LineaTotales{QStringLiteral("IVA %1 %").arg(TextoAlicuota(it.key())), iva};
  }
  // Perceptions: what the voucher's entry holds in its VAT-book columns.
  QList<LineaTotales> percepciones;
  const QString id = IdComprobante;
  Recordset p =
      Lee(QStringLiteral("SELECT SUM(LIVA_RET_PERC) AS IVA, SUM(LIVA_RET_IBTOS) AS IB, SUM(LIVA_RET_GANANCIAS) "
                         "AS GAN FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?"),
          {Variant(TC.trimmed()), Variant(id.left(4)), Variant(id.mid(4, 8)), Variant(id.mid(12, 1))});
  if (HayFila(p)) {
    const std::pair<const char*, const char*> tipos[] = {
        {"IVA", "Percepción de IVA"}, {"IB", "Percepción de Ingresos Brutos"}, {"GAN", "Percepción de Ganancias"}};
    for (const auto& [campo, concepto] : tipos) {
      Currency c = Monto(p, QString::fromLatin1(campo)).Redondea(2);
      if (c < Currency()) c = -c;
      if (c != Currency()) percepciones << LineaTotales{QString::fromUtf8(concepto), c};
    }
  }
  const Currency otros = t.otrosImpuestos.Redondea(2);
  const QString letra = IdComprobante.mid(12, 1).toUpper();
  if (letra == QLatin1String("A") || letra == QLatin1String("M")) {
    t.lineas << LineaTotales{QStringLiteral("Importe neto gravado"), gravado.Redondea(2)};
    if (exento != Currency())
      t.lineas << LineaTotales{QStringLiteral("Importe no gravado / exento"), exento.Redondea(2)};
    t.lineas += ivas;
    if (otros != Currency()) t.lineas << LineaTotales{QStringLiteral("Otros tributos"), otros};
    t.lineas += percepciones;
    return t;
  }
  // The lines of other letters already carry their VAT: only what is added to them is told apart.
  Currency agregado = otros;
  for (const auto& l : percepciones) agregado += l.importe;
  if (agregado == Currency()) return t;
  t.lineas << LineaTotales{QStringLiteral("Subtotal"), total.Redondea(2) - agregado};
  if (otros != Currency()) t.lineas << LineaTotales{QStringLiteral("Otros tributos"), otros};
  t.lineas += percepciones;
  return t;
}

QStringList FormulasComprobante(const QString& TC, const QString& IdComprobante, bool conTotales) {
  Recordset v = Lee(QStringLiteral("SELECT TOP 1 * FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?"),
                    {Variant(Utilidades::LargoFijo(TC.trimmed(), 4)), Variant(IdComprobante)});
  if (!HayFila(v)) return {};
  QStringList f;
  const QString moneda = Texto(v, QStringLiteral("MONEDA"));
  const QString simbolo = SimboloMoneda(moneda);
  f << Asigna(QStringLiteral("SimboloMoneda"), simbolo);
  QString leyendaMoneda;
  if (!EsMonedaLocal(moneda)) {
    Recordset m =
        Lee(QStringLiteral("SELECT DESCRIPCION FROM TA_MONEDAS WHERE LTRIM(RTRIM(CODIGO)) = ?"), {Variant(moneda)});
    const QString nombre = HayFila(m) ? Texto(m, QStringLiteral("DESCRIPCION")) : QString();
    leyendaMoneda =
        QStringLiteral("Moneda: ") + (nombre.isEmpty() ? simbolo : nombre + QStringLiteral(" (") + simbolo + u')');
    const Variant fecha = v.Fields(QStringLiteral("FECHA")).Value();
    const QDate dia =
        fecha.IsDate() ? fecha.ToDateTime().date() : QDate::fromString(fecha.ToString().left(10), Qt::ISODate);
    const QString tasa = CotizacionDelDia(moneda, dia);
    const Currency c = Utilidades::ValorMoneda(Variant(tasa));
    if (!tasa.isEmpty() && c > Currency()) {
      // A rate keeps the decimals it was given, at least two.
      int decimales = 2;
      while (decimales < 4 && c.Redondea(decimales) != c) ++decimales;
      leyendaMoneda += QStringLiteral(" - Cotización: $ ") + FmtMonedaCur(c, decimales, true, 0);
    }
  }
  f << Asigna(QStringLiteral("LeyendaMoneda"), leyendaMoneda);

  const QString condicion = Texto(v, QStringLiteral("CONDICIONIVA"));
  QString descripcion;
  if (!condicion.isEmpty()) {
    Recordset c =
        Lee(QStringLiteral("SELECT DESCRIPCION FROM TA_CONDIVA WHERE LTRIM(RTRIM(CODIGO)) = ?"), {Variant(condicion)});
    if (HayFila(c)) descripcion = Texto(c, QStringLiteral("DESCRIPCION"));
  }
  f << Asigna(QStringLiteral("CondicionIvaCliente"), descripcion);
  const QString documento = Texto(v, QStringLiteral("DOCUMENTONUMERO"));
  f << Asigna(QStringLiteral("DocumentoCliente"),
              documento.isEmpty()
                  ? QString()
                  : EtiquetaDocumento(Texto(v, QStringLiteral("DOCUMENTOTIPO"))) + QStringLiteral(": ") + documento);
  if (!conTotales) return f;

  const TotalesComprobante t = ArmaTotalesComprobante(
      TC, IdComprobante, int(Utilidades::ValorMoneda(v.Fields(QStringLiteral("IDCOMPLEMENTO")).Value()).ToDouble()),
      Monto(v, QStringLiteral("IMPORTE")));
  QStringList conceptos, importes;
  for (const LineaTotales& l : t.lineas) {
    conceptos << l.concepto + QLatin1Char(':');
    importes << simbolo + QLatin1Char(' ') + FmtMonedaCur(l.importe, 2, true, 0);
  }
  f << Asigna(QStringLiteral("Prm_DetalleTotales"), conceptos.join(QLatin1Char('\n')));
  f << Asigna(QStringLiteral("Prm_ImportesTotales"), importes.join(QLatin1Char('\n')));
  // A consumer's voucher tells the VAT its prices include (Ley 27.743).
  QString consumidor;
  if (IdComprobante.mid(12, 1).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0 && t.ivaContenido != Currency()) {
    consumidor = QStringLiteral("Régimen de Transparencia Fiscal al Consumidor (Ley 27.743) - IVA contenido: ") +
                 simbolo + QLatin1Char(' ') + FmtMonedaCur(t.ivaContenido, 2, true, 0);
    if (t.otrosImpuestos.Redondea(2) != Currency())
      consumidor += QStringLiteral(" - Otros impuestos nacionales indirectos: ") + simbolo + QLatin1Char(' ') +
                    FmtMonedaCur(t.otrosImpuestos, 2, true, 0);
  }
  f << Asigna(QStringLiteral("Prm_LeyendaConsumidor"), consumidor);
  return f;
}
