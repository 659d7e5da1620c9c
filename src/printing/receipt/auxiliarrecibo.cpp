#include "auxiliarrecibo.h"

#include "accounting/ast.h"
#include "data/db_dll.h"
#include "data/tratamientoerrores.h"
#include "platform/db/errordb.h"
#include "platform/db/recordset.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/report/composicion.h"
#include "platform/variant/variant.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "session/sesion.h"

#include <QList>
#include <QMap>
#include <algorithm>
#include <functional>

using KolmVek2::Utilidades;

namespace {

const QString Rutina = QStringLiteral("GeneraAuxiliarRecibo_PagoPercibo");

// The operator chose to end the build in the error box.
struct FinArmado {};

bool Igual(const QString& a, const QString& b) {
  return QString::compare(a.trimmed(), b.trimmed(), Qt::CaseInsensitive) == 0;
}
bool IgualA(const QString& a, std::initializer_list<const char*> lista) {
  for (const char* x : lista)
    if (Igual(a, QString::fromLatin1(x))) return true;
  return false;
}

Currency Monto(const Variant& v) { return Utilidades::TextoAMoneda(Utilidades::ValorCampo(v)); }

// A number the way the workstation writes it without a pattern: no grouping, all its digits.
QString TextoPlano(const QString& conPunto) {
  QString t = conPunto;
  return t.replace(QLatin1Char('.'), SeparadorDecimal());
}
QString TextoPlano(double d) { return TextoPlano(QString::number(d, 'g', 15)); }

// "########0.00": two decimals, no grouping, the workstation's decimal separator.
QString ImporteColumna(Currency c) { return TextoPlano(c.Redondea(2).ToFixed(2)); }

// A date field as the workstation writes a date; Null as "".
QString TextoFecha(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return QString();
  if (v.IsDate()) return FechaATexto(v.ToDateTime(), QStringLiteral("dd/mm/yyyy"));
  const auto f = TextoAFecha(v.ToString());
  return f ? FechaATexto(*f, QStringLiteral("dd/mm/yyyy")) : v.ToString();
}

Err ErrorDeBase(const Conexion& cn) {
  if (cn.Errors().isEmpty())
    return Err(ErrorDBNumero::ErrorComando, QStringLiteral("La sentencia no se pudo ejecutar"));
  const ErrorDB& e = cn.Errors().first();
  return Err(e.Number ? e.Number : ErrorDBNumero::ErrorComando, e.Description, e.Source);
}

class ArmadoRecibo {
public:
  ArmadoRecibo(const QString& tc, const QString& suc, const QString& num, const QString& let, const QString& cuenta,
               QStringList& formulas, int32_t copias, int32_t items)
      : TC(tc),
        Sucursal(suc),
        Numero(num),
        Letra(let),
        Cuenta(cuenta),
        Formulas(formulas),
        Copias(copias),
        Items(items),
        db(DBPrincipal()) {}

  bool Arma();

private:
  // ---- step runner: Retry repeats, Ignore goes on, anything else ends the build ----
  int Maneja(const Err& e) {
    if (e.Number == 401 || e.Number == ErrorDBNumero::ErrorComando) {
      // Passed over so the receipt still prints, but never silently.
      AnotaQzErr(Rutina, QStringLiteral("(%1) %2").arg(e.Number).arg(e.Description), vbIgnore,
                 EstiloRespuesta::SinAcento);
      incompleto = true;
      return vbIgnore;
    }
    const int r = TratamientoErrores2(e, vbCritical | vbAbortRetryIgnore, Rutina);
    if (r == vbIgnore) incompleto = true;
    return r;
  }
  void Paso(const std::function<void()>& f) {
    if (!EjecutaPasos([this](const Err& e) { return Maneja(e); }, {f})) throw FinArmado{};
  }

  // ---- statements ----
  void Lee(const QString& sql, const QList<Variant>& params, Recordset& rs) {
    if (!db.gCnn.EjecutaConParametros(sql, params, nullptr, &rs)) throw ErrorDeBase(db.gCnn);
  }
  void Ejecuta(const QString& sql, const QList<Variant>& params) {
    if (!db.gCnn.EjecutaConParametros(sql, params)) throw ErrorDeBase(db.gCnn);
  }
  // Opens a read-only list on its first row and counts it (0 for an empty or unopened list).
  long AbreLista(QString sql, Recordset& rs) {
    db.AbrirRecordset(sql, rs, nullptr, adOpenStatic, adLockReadOnly, -1, true);
    if (!rs.IsOpen() || rs.BOF()) return 0;
    rs.MoveLast();
    const long n = rs.RecordCount();
    rs.MoveFirst();
    return n;
  }
  // The account restriction of the lookups.
  QString CondCuenta(QList<Variant>& params) const {
    if (Cuenta.trimmed().isEmpty()) return QString();
    params << Variant(Cuenta.trimmed());
    return QStringLiteral(" AND CUENTA = ?");
  }

  // ---- print row ----
  void NuevaFila() {
    fila.clear();
    fila[QStringLiteral("USUARIO")] = Variant(ClaveEstacion());
    fila[QStringLiteral("TC")] = Variant(TC);
    fila[QStringLiteral("IDCOMPROBANTE")] = Variant(IdComprobante);
    fila[QStringLiteral("IDCOMPLEMENTO")] = Variant(0);
    fila[QStringLiteral("TIPO")] = Variant(QStringLiteral("1"));
  }
  void Col(int n, const Variant& v) { fila[QStringLiteral("COLUMNA%1").arg(n)] = v; }
  void Col(int n, const QString& v) { Col(n, Variant(v)); }
  QString ColTexto(int n) const { return fila.value(QStringLiteral("COLUMNA%1").arg(n)).ToString(); }
  void GrabaFila() {
    QStringList nombres, marcas;
    QList<Variant> valores;
    for (auto it = fila.cbegin(); it != fila.cend(); ++it) {
      nombres << it.key();
      marcas << QStringLiteral("?");
      valores << it.value();
    }
    Ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (%1) VALUES (%2)").arg(nombres.join(", "), marcas.join(", ")),
            valores);
  }

  // ---- the parts of the build ----
  void Prepara();
  void ColumnasAplicacion();
  void SiguienteLineaDePago();
  bool Clasifica(const QString& A, bool esLineaDeLaCuenta);
  QString MedioDePagoRetencion(const QString& codigo);
  void CargaColumnasImporte();
  void CargaColumnasCheque();
  void CargaColumnasTarjeta();
  void ComunImporteTarjetaCheque();
  void AplicacionesAdicionales();
  void FilasDeRelleno();
  void Copias_();
  void TotalesDeCabecera();
  void ArmaFormulas();

  Variant CampoLinea(const char* nombre) {
    return Utilidades::ValorCampo(asientos.Fields(QString::fromLatin1(nombre)));
  }
  Variant CampoLineaCrudo(const char* nombre) { return asientos.Fields(QString::fromLatin1(nombre)).Value(); }

  const QString TC, Sucursal, Numero, Letra, Cuenta;
  QStringList& Formulas;
  const int32_t Copias, Items;
  DB_Dll& db;
  QString IdComprobante, TcAjustado;

  bool esRecibo = false, incluirCuitLibrador = false, incompleto = false;
  QString CuentaDescuento, Descripcion, Concepto;
  Recordset aplicaciones, asientos;
  long cantAplicaciones = 0, cantAsientos = 0;
  bool manejaAsientos = false;  // the journal list drives the row loop
  QMap<QString, Variant> fila;

  // ImporteMP is the money received (payment lines only); the credits the receipt applied go to Creditos.
  Currency ImporteCpte, ImporteAplicado, ImporteSaldo, ImporteMP, Creditos;
  Currency RetGanancias, RetIVA, RetIBrtos, RetSUSS, RetOtras, DescuentosOtorgados;
};

void ArmadoRecibo::Prepara() {
  IdComprobante = Sucursal + Numero + Letra;
  TcAjustado = Utilidades::LargoFijo(TC.trimmed(), 4);
  Paso([&] {
    incluirCuitLibrador = Igual(Cfg(QStringLiteral("IncluirCuitLibrador")), QStringLiteral("SI"));
    esRecibo = IgualA(TC, {"CB", "CBFP", "CBCT"});
    QString iva, ib, gan;
    ObtieneCuentasRetenciones(iva, ib, gan, CuentaDescuento, esRecibo);
  });
  Paso([&] {
    // Only this workstation's rows: other stations may be printing at this very moment.
    QString sql =
        QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE USUARIO = ") + DB_Dll::SQLValue(Variant(ClaveEstacion()));
    if (!db.EjecutaConsultaSQL(sql)) throw ErrorDeBase(db.gCnn);
  });
  Paso([&] {
    QString sql = QStringLiteral(
                      "SELECT CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUM(IMPORTE) AS IMPORTE, TC_PRINT, "
                      "IDCOMPROBANTE_PRINT, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN FROM MV_APLICACION "
                      "WHERE TC_PRINT = %1 AND IDCOMPROBANTE_PRINT = %2 "
                      "GROUP BY CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, TC_PRINT, IDCOMPROBANTE_PRINT, "
                      "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN ORDER BY TCO_ORIGEN, IDCOMPROBANTE_ORIGEN")
                      .arg(DB_Dll::SQLValue(Variant(TcAjustado)), DB_Dll::SQLValue(Variant(IdComprobante)));
    cantAplicaciones = AbreLista(sql, aplicaciones);
  });
  Paso([&] {
    QString sql =
        QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = %1 AND SUCURSAL = %2 AND NUMERO = %3 AND LETRA = %4")
            .arg(DB_Dll::SQLValue(Variant(TcAjustado)), DB_Dll::SQLValue(Variant(Sucursal)),
                 DB_Dll::SQLValue(Variant(Numero)), DB_Dll::SQLValue(Variant(Letra)));
    cantAsientos = AbreLista(sql, asientos);
  });
}

// The applied document of the row: voucher text, date, amounts and balance.
void ArmadoRecibo::ColumnasAplicacion() {
  const Variant tco = aplicaciones.Fields(QStringLiteral("TCO_ORIGEN")).Value();
  const Variant suc = aplicaciones.Fields(QStringLiteral("SUCURSAL_ORIGEN")).Value();
  const Variant num = aplicaciones.Fields(QStringLiteral("NUMERO_ORIGEN")).Value();
  const Variant let = aplicaciones.Fields(QStringLiteral("LETRA_ORIGEN")).Value();
  const QString tipo = Utilidades::LargoFijo(tco.ToString(), 4);
  const QString clave = suc.ToString() + num.ToString() + let.ToString();

  Paso([&] {
    // A missing part leaves the voucher text empty rather than printing half a number.
    if (tco.IsNull() || suc.IsNull() || num.IsNull() || let.IsNull()) return;
    Col(2, tco.ToString() + QStringLiteral("-") + clave);
  });

  auto busca = [&](const QString& tabla, Recordset& rs) {
    QList<Variant> p{Variant(tipo), Variant(clave)};
    const QString cond = CondCuenta(p);
    Lee(QStringLiteral("SELECT TOP 1 FECHA, IMPORTE FROM %1 WHERE TC = ? AND IDCOMPROBANTE = ?%2").arg(tabla, cond), p,
        rs);
  };

  if (!manejaAsientos) {
    QString sistema;
    Paso([&] {
      sistema = db.DatosTabla(QStringLiteral("V_TA_CPTE"), Variant(tco.ToString()), QStringLiteral("SISTEMA"),
                              QStringLiteral("Codigo"), vbString, QString(), true, false)
                    .ToString();
    });
    Recordset rs;
    Paso([&] {
      busca(Igual(sistema, QStringLiteral("COMPRAS")) ? QStringLiteral("C_MV_CPTE") : QStringLiteral("V_MV_CPTE"), rs);
      if (rs.EOF_()) {
        QList<Variant> p{Variant(tipo), suc, num, let};
        const QString cond = CondCuenta(p);
        Lee(QStringLiteral("SELECT TOP 1 FECHA, IMPORTE FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? "
                           "AND LETRA = ?%1")
                .arg(cond),
            p, rs);
      }
    });
    Paso([&] {
      if (!rs.IsOpen() || rs.EOF_()) return;
      Col(1, TextoFecha(rs.Fields(QStringLiteral("FECHA")).Value()));
      Col(9, FmtMoneda(Utilidades::ValorCampo(rs.Fields(QStringLiteral("IMPORTE"))), -1, false, 0));
    });
  } else {
    Recordset rs;
    bool enDiario = false;
    Paso([&] {
      busca(QStringLiteral("V_MV_CPTE"), rs);
      if (rs.EOF_()) {
        enDiario = true;
        QList<Variant> p{Variant(tipo), suc, num, let};
        const QString cond = CondCuenta(p);
        Lee(QStringLiteral("SELECT TOP 1 FECHA, CABIMPORTE, FECHASUBDIARIO FROM MV_ASIENTOS WHERE TC = ? AND "
                           "SUCURSAL = ? AND NUMERO = ? AND LETRA = ?%1")
                .arg(cond),
            p, rs);
      }
    });
    Paso([&] {
      if (!rs.IsOpen() || rs.EOF_()) return;
      if (!enDiario) {
        Col(1, TextoFecha(rs.Fields(QStringLiteral("FECHA")).Value()));
        Col(9, FmtMoneda(Utilidades::ValorCampo(rs.Fields(QStringLiteral("IMPORTE"))), -1, false, 0));
      } else {
        const Variant sub = rs.Fields(QStringLiteral("FECHASUBDIARIO")).Value();
        Col(1, TextoFecha(sub.IsNull() ? rs.Fields(QStringLiteral("FECHA")).Value() : sub));
        Col(9, FmtMoneda(Utilidades::ValorCampo(rs.Fields(QStringLiteral("CABIMPORTE"))), -1, false, 0));
      }
    });
  }

  Paso([&] {
    QList<Variant> p{Variant(tipo), suc, num, let};
    const QString cond = CondCuenta(p);
    Recordset rs;
    Lee(QStringLiteral("SELECT TOP 1 SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = ? AND SUCURSAL_ORIGEN = ? AND "
                       "NUMERO_ORIGEN = ? AND LETRA_ORIGEN = ?%1")
            .arg(cond),
        p, rs);
    // A balance row without a balance reads as nothing owed, not as an error box in the middle of a print.
    Col(11, rs.EOF_() ? QStringLiteral("0")
                      : FmtMoneda(Utilidades::ValorCampo(rs.Fields(QStringLiteral("SALDO"))), -1, false, 0));
  });
}

// The withholding kind of an account ("RI", "RB", "RG", "RO"), "" for any other account.
QString ArmadoRecibo::MedioDePagoRetencion(const QString& codigo) {
  if (codigo.trimmed().isEmpty()) return QString();
  Recordset rs;
  Lee(QStringLiteral("SELECT TOP 1 MEDIODEPAGO FROM MA_CUENTAS WHERE CODIGO = ? AND MEDIODEPAGO IN ('RI', 'RB', 'RG', "
                     "'RO')"),
      {Variant(codigo.trimmed())}, rs);
  return rs.EOF_() ? QString() : rs.Fields(0).Value().ToString().trimmed().toUpper();
}

// Sorts the current journal line into its kind; True when a kind took it.
bool ArmadoRecibo::Clasifica(const QString& A, bool esLineaDeLaCuenta) {
  const Currency importe = Monto(CampoLineaCrudo("IMPORTE"));
  const QString ret = MedioDePagoRetencion(A);
  if (ret == QLatin1String("RO")) {
    if (Igual(Cfg(QStringLiteral("CTA_RET_OTRA_") + A), QStringLiteral("SU")))
      RetSUSS += importe;
    else
      RetOtras += importe;
    return true;
  }
  if (ret == QLatin1String("RI")) return RetIVA += importe, true;
  if (ret == QLatin1String("RB")) return RetIBrtos += importe, true;
  if (ret == QLatin1String("RG")) return RetGanancias += importe, true;
  if (!A.trimmed().isEmpty() && Igual(A, CuentaDescuento)) return DescuentosOtorgados += importe, true;

  QString desc;
  if (EsMedioDePagoEfectivoRetencion(QString(), desc, A) && !esLineaDeLaCuenta) {
    Descripcion = desc;
    CargaColumnasImporte();
    return true;
  }
  QString codigo = A;
  bool cheque = EsMedioDePagoCheque(QString(), desc, A);
  if (!cheque) cheque = EsMedioDePagoBanco(QString(), codigo = A, QString(), desc);
  if (!cheque) cheque = EsMedioDePagoDB(QString(), codigo = A, QString(), desc) && !esLineaDeLaCuenta;
  if (cheque) {
    Descripcion = desc;
    CargaColumnasCheque();
    return true;
  }
  if (EsMedioDePagoTarjeta(QString(), desc, A) && !esLineaDeLaCuenta) {
    Descripcion = desc;
    CargaColumnasTarjeta();
    return true;
  }
  if (EsMedioDePagoDC(QString(), codigo = A, QString(), desc) && !esLineaDeLaCuenta) {
    Descripcion = desc;
    CargaColumnasImporte();
    return true;
  }
  return false;
}

// Takes journal lines until one of a payment, withholding or discount kind; the others are passed over.
void ArmadoRecibo::SiguienteLineaDePago() {
  while (!asientos.EOF_()) {
    bool tomada = false;
    Paso([&] {
      const QString A = CampoLinea("CUENTA").ToString();
      const QString cuentaAplicacion = aplicaciones.IsOpen() && !aplicaciones.EOF_()
                                           ? aplicaciones.Fields(QStringLiteral("CUENTA")).Value().ToString()
                                           : QString();
      bool esLineaDeLaCuenta = false;
      if (!Cuenta.trimmed().isEmpty() && Igual(cuentaAplicacion, A) && Igual(A, Cuenta)) {
        esLineaDeLaCuenta = true;
      } else {
        QString d;
        esLineaDeLaCuenta = EsMedioDePagoEfectivoRetencion(QString(), d, A) && Igual(Cuenta, A);
      }
      if (!esLineaDeLaCuenta && Igual(Cuenta, CuentaDescuento)) CuentaDescuento.clear();
      if (Concepto.trimmed().isEmpty()) Concepto = CampoLinea("DETALLE").ToString().trimmed();
      tomada = Clasifica(A, esLineaDeLaCuenta);
    });
    if (tomada) return;
    asientos.MoveNext();
  }
}

// Cash and DC lines: description, signed amount, currency and rate.
void ArmadoRecibo::CargaColumnasImporte() {
  Col(4, Descripcion);
  const QString dh = CampoLinea("DEBE-HABER").ToString();
  bool niega;
  if (manejaAsientos)
    niega = IgualA(TC, {"CB", "CBFP"}) && Igual(dh, QStringLiteral("H"));
  else
    niega = (IgualA(TC, {"PGFP", "OPG", "PG"}) && Igual(dh, QStringLiteral("D"))) ||
            (IgualA(TC, {"CB", "CBFP"}) && Igual(dh, QStringLiteral("H")));
  const Variant crudo = CampoLineaCrudo("IMPORTE");
  const Currency importe = Monto(crudo);
  const Currency firmado = niega ? -importe : importe;
  Col(8, ImporteColumna(firmado));
  ImporteMP += firmado;
  const Variant moneda = CampoLinea("MONEDA");
  Col(10, moneda.ToString());
  const Variant cotiz = CampoLineaCrudo("COTIZACION");
  Col(12, cotiz.IsNull() ? QString() : TextoPlano(Monto(cotiz)));
  if (!manejaAsientos) return;
  if (Utilidades::TextoAMoneda(moneda.ToString()) > Currency(1)) {
    const Currency c = Monto(cotiz);
    if (c == Currency()) {
      // No rate, no quantity: leave both texts empty instead of stopping the print on a division by zero.
      AnotaQzErr(Rutina,
                 QStringLiteral("Línea en moneda %1 sin cotización (cuenta %2)")
                     .arg(moneda.ToString().trimmed(), CampoLinea("CUENTA").ToString().trimmed()),
                 vbIgnore, EstiloRespuesta::SinAcento);
      return;
    }
    const QString cantidad = TextoPlano(importe.ToDouble() / c.ToDouble());
    Col(13, cantidad);
    Col(6, QStringLiteral("Cotiz: ") + TextoPlano(c) + QStringLiteral(" Cant: ") + cantidad);
  } else {
    Col(13, TextoPlano(importe));
  }
}

void ArmadoRecibo::ComunImporteTarjetaCheque() {
  const Currency importe = Monto(CampoLineaCrudo("IMPORTE"));
  Col(8, ImporteColumna(importe));
  ImporteMP += importe;
  Col(10, QStringLiteral("   1"));
}

void ArmadoRecibo::CargaColumnasCheque() {
  const Variant propio = CampoLineaCrudo("CHPROPIO");
  const bool esPropio = !propio.IsNull() && !propio.IsEmpty() && propio.ToBool();
  Col(4, esPropio ? Descripcion + QStringLiteral("(Propio)") : Descripcion);
  const QString nro = CampoLinea("NROCOMPROBANTEBANCARIO").ToString().toUpper();
  const QString obs = CampoLinea("TJ_OBSERVACIONES").ToString().trimmed();
  if (incluirCuitLibrador && !obs.isEmpty())
    Col(5, nro + QStringLiteral(" (") + Utilidades::QuitaCaracteres(obs, QStringLiteral("-"), QStringLiteral("/")) +
               QStringLiteral(")"));
  else
    Col(5, nro);
  const QString banco = CampoLinea("IDBANCO").ToString();
  const QString nombre = db.DatosTabla(QStringLiteral("V_TA_BANCOS"), Variant(banco), QStringLiteral("DESCRIPCION"),
                                       QStringLiteral("IDBANCO"), vbString, QString(), true, false)
                             .ToString();
  Col(6, banco + QStringLiteral("-") + nombre);
  Col(7, TextoFecha(CampoLineaCrudo("VENCIMIENTO")));
  ComunImporteTarjetaCheque();
}

void ArmadoRecibo::CargaColumnasTarjeta() {
  Col(4, Descripcion + QStringLiteral("(Propio)"));
  Col(5, CampoLinea("TJ_NROCUPON").ToString().toUpper());
  const Variant socio = CampoLineaCrudo("TJ_NROSOCIO");
  Col(6, socio.IsNull() ? Variant::Null() : Variant(QStringLiteral("Socio: ") + socio.ToString()));
  Col(7, QStringLiteral(" Nº Cuotas ") + CampoLinea("TJ_CUOTAS").ToString());
  ComunImporteTarjetaCheque();
}

// Credits applied under this receipt by other vouchers (a credit note, an earlier receipt's advance).
void ArmadoRecibo::AplicacionesAdicionales() {
  QStringList familia;
  if (IgualA(TC, {"CB", "CBCT", "CBFP"}))
    familia = {"NC", "CB", "CBCT", "CBFP"};
  else if (IgualA(TC, {"PG", "OPG", "PGFP"}))
    familia = {"NCC", "NCCP", "ND", "FC", "PG", "OPG", "CJA", "CC", "RC"};
  if (familia.isEmpty()) return;
  Recordset rs;
  Paso([&] {
    QStringList tipos;
    for (const QString& t : familia) tipos << DB_Dll::SQLValue(Variant(t));
    QString sql =
        QStringLiteral("SELECT * FROM MV_APLICACION WHERE TC_PRINT = %1 AND IDCOMPROBANTE_PRINT = %2 AND TC IN (%3)")
            .arg(DB_Dll::SQLValue(Variant(TcAjustado)), DB_Dll::SQLValue(Variant(IdComprobante)),
                 tipos.join(QStringLiteral(", ")));
    if (!Cuenta.trimmed().isEmpty())
      sql += QStringLiteral(" AND CUENTA = ") + DB_Dll::SQLValue(Variant(Cuenta.trimmed()));
    // The receipt's own applications are already on the rows; type and key compared each on its own, so a
    // type stored with its blanks is still recognised.
    sql += QStringLiteral(" AND NOT (TC = %1 AND IDCOMPROBANTE = %2) ORDER BY IDCOMPROBANTE_PRINT")
               .arg(DB_Dll::SQLValue(Variant(TC.trimmed())), DB_Dll::SQLValue(Variant(IdComprobante)));
    db.AbrirRecordset(sql, rs, nullptr, adOpenForwardOnly, adLockReadOnly, -1, true);
  });
  if (!rs.IsOpen()) return;
  while (!rs.EOF_()) {
    Paso([&] {
      NuevaFila();
      const QString tc = rs.Fields(QStringLiteral("TC")).Value().ToString();
      const QString id = rs.Fields(QStringLiteral("IDCOMPROBANTE")).Value().ToString().trimmed();
      const Currency importe = Monto(rs.Fields(QStringLiteral("IMPORTE")).Value());
      Col(4, tc);
      // The credit's number goes under "Número", as a cheque's does: point of sale, a dash, number and letter.
      Col(5, id.size() > 4 ? id.left(4) + QStringLiteral("-") + id.mid(4) : id);
      Col(8, FmtMonedaCur(importe, -1, false, 0));
      Col(10, QStringLiteral("   1"));
      GrabaFila();
      // A credit is no money received: it has its own total, and the amount in words leaves it out.
      Creditos += importe;
    });
    rs.MoveNext();
  }
  db.CierraRecordset(rs);
}

void ArmadoRecibo::FilasDeRelleno() {
  if (Items == -1) return;
  Paso([&] {
    Recordset rs;
    Lee(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ? AND USUARIO = ?"),
        {Variant(TC), Variant(IdComprobante), Variant(ClaveEstacion())}, rs);
    const long cuenta = rs.EOF_() ? 0 : rs.Fields(0).Value().ToLong();
    if (cuenta <= 0 || cuenta >= Items) return;
    // The filler rows a few hundred to a statement (within SQL Server's limits of rows and parameters): one write
    // of the table instead of one per row.
    constexpr long kPorSentencia = 200;
    for (long desde = cuenta; desde < Items; desde += kPorSentencia) {
      QStringList filas;
      QList<Variant> valores;
      for (long i = desde; i < std::min<long>(Items, desde + kPorSentencia); ++i) {
        filas << QStringLiteral("(?, ?, 0, ?, '  ', '1')");
        valores << Variant(TC) << Variant(IdComprobante) << Variant(ClaveEstacion());
      }
      Ejecuta(QStringLiteral(
                  "INSERT INTO AUX_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, USUARIO, COLUMNA4, TIPO) VALUES ") +
                  filas.join(QStringLiteral(", ")),
              valores);
    }
  });
}

void ArmadoRecibo::Copias_() {
  if (Copias <= 1) return;
  QStringList columnas;
  Paso([&] {
    for (const ColumnaInfo& c : db.gCnn.Columnas(QStringLiteral("AUX_MV_CPTE")))
      if (!Igual(c.Nombre, QStringLiteral("ID")) && !Igual(c.Nombre, QStringLiteral("TIPO"))) columnas << c.Nombre;
    if (columnas.isEmpty()) throw ErrorDeBase(db.gCnn);
  });
  for (int32_t n = 2; n <= Copias; ++n) {
    Paso([&] {
      const QString lista = columnas.join(QStringLiteral(", "));
      Ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (%1, TIPO) SELECT %1, ? FROM AUX_MV_CPTE WHERE USUARIO = ? AND "
                             "TC = ? AND IDCOMPROBANTE = ? AND TIPO = '1' ORDER BY ID")
                  .arg(lista),
              {Variant(QString::number(n)), Variant(ClaveEstacion()), Variant(TC), Variant(IdComprobante)});
    });
  }
}

void ArmadoRecibo::TotalesDeCabecera() {
  auto leeCabecera = [&](Recordset& rs) {
    Lee(QStringLiteral("SELECT TOP 1 * FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?"),
        {Variant(TcAjustado), Variant(IdComprobante)}, rs);
  };
  Paso([&] {
    if (RetGanancias + RetIVA + RetIBrtos + DescuentosOtorgados != Currency() || cantAsientos != 0) return;
    Recordset rs;
    leeCabecera(rs);
    if (rs.EOF_()) return;
    RetGanancias = Monto(rs.Fields(QStringLiteral("RetGan_Importe")).Value());
    RetIVA = Monto(rs.Fields(QStringLiteral("RetIVA_importe")).Value());
    RetIBrtos = Monto(rs.Fields(QStringLiteral("RETIBR_Importe")).Value());
    DescuentosOtorgados = Monto(rs.Fields(QStringLiteral("ImpDescuento1")).Value());
    RetSUSS = Monto(rs.Fields(QStringLiteral("retsuss_importe")).Value());
  });
  Paso([&] {
    if (RetSUSS != Currency()) return;
    Recordset rs;
    leeCabecera(rs);
    if (!rs.EOF_()) RetSUSS = Monto(rs.Fields(QStringLiteral("retsuss_importe")).Value());
  });
  Paso([&] {
    // A receipt's discount is the one its posting wrote in the header: the entry may split it into the
    // discount account and the VAT it carries, and the discount account's lines alone would print less.
    if (!esRecibo || cantAsientos == 0) return;
    Recordset rs;
    leeCabecera(rs);
    if (rs.EOF_()) return;
    const Variant d = rs.Fields(QStringLiteral("ImpDescuento1")).Value();
    if (!d.IsNull() && !d.IsEmpty()) DescuentosOtorgados = Monto(d);
  });
}

void ArmadoRecibo::ArmaFormulas() {
  // Every total is printed rounded to cents, and what stays on account is worked out from those printed
  // figures, so that the paper adds up; the amount in words is the money's own rounded figure.
  auto R = [](Currency c) { return RedondeoDeFmtMoneda(c, 2); };
  auto F = [&](Currency c) { return FmtMonedaCur(R(c), 2, true, 0); };
  const Currency dinero = R(ImporteMP), aplicado = R(ImporteAplicado);
  const QString cero = Formulas.isEmpty() ? QString() : Formulas.first();
  QStringList f{cero};
  f << QStringLiteral("Prm_ImporteCpte = '") + F(ImporteCpte) + QStringLiteral("'");
  // A plain number with a decimal point: the only total templates may read as a number.
  f << QStringLiteral("Prm_ImporteAplicado = '") + aplicado.ToFixed(2) + QStringLiteral("'");
  f << QStringLiteral("Prm_ImporteSaldo = '") + F(ImporteSaldo) + QStringLiteral("'");
  f << QStringLiteral("Prm_ImporteEnLetras = '") +
           MotorReporte::TextoTitulo(ImporteEnLetras(TextoPlano(dinero), 0, QStringLiteral(" Pesos "))) +
           QStringLiteral("'");
  f << QStringLiteral("Prm_ImporteMP = '") + F(dinero) + QStringLiteral("'");
  f << QStringLiteral("Prm_RetGanancias = '") + F(RetGanancias) + QStringLiteral("'");
  f << QStringLiteral("Prm_RetIVA = '") + F(RetIVA + RetOtras) + QStringLiteral("'");
  f << QStringLiteral("Prm_RetIBrtos = '") + F(RetIBrtos) + QStringLiteral("'");
  f << QStringLiteral("Prm_RetSUSS = '") + F(RetSUSS) + QStringLiteral("'");
  f << QStringLiteral("Prm_DescuentosOtorgados = '") + F(DescuentosOtorgados) + QStringLiteral("'");
  // The concept is free text: no quote may end the value early.
  f << QStringLiteral("Prm_Concepto = '") + Utilidades::LimpiaTexto(Concepto) + QStringLiteral("'");
  // What was received (money, withholdings, discounts) and the credits applied, beyond the documents paid.
  const Currency anticipo = dinero + R(DescuentosOtorgados) + R(RetGanancias) + R(RetIBrtos) + R(RetIVA + RetOtras) +
                            R(RetSUSS) + R(Creditos) - aplicado;
  if (TC.left(2).compare(QLatin1String("CB"), Qt::CaseInsensitive) == 0)
    f << QStringLiteral("TOTAL =  '") + F(anticipo) + QStringLiteral("'");
  else if (anticipo > Currency())
    f << QStringLiteral("Anticipo =  '") + F(anticipo) + QStringLiteral("'");
  else
    f << QStringLiteral("Anticipo =  '0'");
  f << QStringLiteral("Prm_CreditosAplicados = '") + F(Creditos) + QStringLiteral("'");
  Formulas = f;
}

bool ArmadoRecibo::Arma() {
  try {
    Prepara();
    if (cantAplicaciones == 0 && cantAsientos == 0) return !incompleto;
    manejaAsientos = cantAplicaciones < cantAsientos;
    Recordset& maneja = manejaAsientos ? asientos : aplicaciones;
    Recordset& acompana = manejaAsientos ? aplicaciones : asientos;
    auto fin = [](Recordset& rs) { return !rs.IsOpen() || rs.EOF_(); };

    // Every application gets its row even when passed-over journal lines run the journal out first.
    while (!fin(maneja) || !fin(aplicaciones)) {
      NuevaFila();
      if (!fin(aplicaciones)) {
        ColumnasAplicacion();
        Paso([&] {
          Col(3, FmtMoneda(Utilidades::ValorCampo(aplicaciones.Fields(QStringLiteral("IMPORTE"))), -1, false, 0));
        });
      }
      Paso([&] {
        ImporteCpte += Utilidades::TextoAMoneda(ColTexto(9));
        ImporteAplicado += Utilidades::TextoAMoneda(ColTexto(3));
        ImporteSaldo += Utilidades::TextoAMoneda(ColTexto(11));
      });
      if (!fin(asientos)) SiguienteLineaDePago();
      Paso([&] { GrabaFila(); });
      if (!fin(maneja)) maneja.MoveNext();
      if (!fin(acompana) && (!fin(maneja) || &acompana == &aplicaciones)) acompana.MoveNext();
    }
    AplicacionesAdicionales();
    FilasDeRelleno();
    Copias_();
    TotalesDeCabecera();
    Paso([&] { ArmaFormulas(); });
  } catch (const FinArmado&) {
    return false;
  }
  return !incompleto;
}

}  // namespace

bool GeneraAuxiliarRecibo_PagoPercibo(const QString& TC, const QString& Sucursal, const QString& Numero,
                                      const QString& Letra, const QString& Cuenta, QStringList& Formulas,
                                      int32_t CopiasPorPagina, int32_t ItemsPorPagina) {
  ArmadoRecibo a(TC, Sucursal, Numero, Letra, Cuenta, Formulas, CopiasPorPagina, ItemsPorPagina);
  return a.Arma();
}
