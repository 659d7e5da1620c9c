#include "collections/posting/posteorecibo.h"

#include "accounting/ast.h"
#include "accounting/astdatos.h"
#include "accounting/costcentres/clsccosto.h"
#include "collections/frmmvpercibos.h"
#include "collections/posting/modconciliaciones.h"
#include "collections/tiposcredito.h"
#include "data/db_dll.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "printing/imprimircomprobante.h"
#include "sending/frmenviar.h"
#include "session/cfg.h"
#include "session/dll_display.h"
#include "session/formato.h"
#include "session/servicios.h"
#include "session/sesion.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace {
using U = KolmVek2::Utilidades;

const QString kRutina = QStringLiteral("ACTUALIZAR DATOS");
const QString kTituloCheck = QStringLiteral("Atención!!!");
const QString kTituloBD = QStringLiteral("Aviso al operador");

bool Igual(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
Currency Monto(const QString& t) { return U::ValorMoneda(Variant(t)); }
// A document's key among the posting's balances: its parts trimmed and in capitals, so that the grid's spelling and
// the application's meet (a type at most 4 characters, as it is stored).
QString ClaveSaldo(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra) {
  return (U::AjustaLargo(TC.trimmed(), 4).trimmed() + u'|' + Sucursal.trimmed() + u'|' + Numero.trimmed() + u'|' +
          Letra.trimmed())
      .toUpper();
}
// An amount rounded to the configured decimals, as the screen writes it (without going through its text).
Currency AlDecimal(Currency c) { return RedondeoDeFmtMoneda(c); }
QString Fecha(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
// What is pending covers what the screen showed: the amounts the screen writes are rounded to the configured
// decimals, so a balance of 99.996 shown as 100.00 takes 100.00 (capped at its balance).
bool Cubre(Currency Pendiente, Currency Mostrado) {
  return Pendiente >= Mostrado || RedondeoDeFmtMoneda(Pendiente) >= Mostrado;
}

void Par(const QString& campo, const QString& valor, bool reiniciar = false) {
  QString v = valor;
  AgregaCampo(campo, v, QStringLiteral("'"), reiniciar);
}
void Num(const QString& campo, const Variant& valor) { AgregaCampo(campo, valor, QStringLiteral("@")); }
void Num(const QString& campo, Currency valor) { Num(campo, Variant(valor)); }
void Num(const QString& campo, int valor) { Num(campo, Variant(qint64(valor))); }
}  // namespace

ServiciosPosteo::ServiciosPosteo()
    : Imprime([](const QString& tc, const QString& s, const QString& n, const QString& l) {
        return ImprimeRecibo(tc, s, n, l);
      }),
      Comparte([](const QString& c, const QString& tc, const QString& id) { CompartirRecibo(c, tc, id); }) {}

QString TextoSaldoCambiado(bool Credito, const QString& TC, const QString& Sucursal, const QString& Numero,
                           const QString& Letra, Currency Mostrado, Currency Pendiente) {
  const auto monto = [](Currency c) { return FmtMonedaCur(c, -1, true); };
  return QStringLiteral("No se grabó el recibo: ") +
         (Credito ? QStringLiteral("el crédito ") : QStringLiteral("el comprobante ")) + TC.trimmed() +
         QStringLiteral(" ") + Sucursal.trimmed() + QStringLiteral("-") + Numero.trimmed() + Letra.trimmed() +
         QStringLiteral(
             " ya no tiene pendiente lo que mostraba la pantalla (otro comprobante pudo aplicarlo después "
             "de cargarse la lista).") +
         QStringLiteral("\r\n") +
         (Credito ? QStringLiteral("La pantalla aplicaba ") + monto(Mostrado) + QStringLiteral(" del crédito")
                  : QStringLiteral("La pantalla mostraba ") + monto(Mostrado) + QStringLiteral(" a cobrar")) +
         QStringLiteral("; pendiente ahora: ") + monto(Pendiente) + QStringLiteral(".\r\n\r\n") +
         QStringLiteral(
             "Se cargaron de nuevo las listas de pendientes y el recibo quedó con los saldos actuales: "
             "revíselo y vuelva a grabar.");
}

ServiciosPosteo& ServiciosDelPosteo() {
  static ServiciosPosteo s;
  return s;
}

PosteoRecibo::PosteoRecibo(FrmMvPercibos& pantalla) : p_(pantalla) {}
PosteoRecibo::~PosteoRecibo() = default;

QString PosteoRecibo::Texto(const QString& DataField) const {
  // Every journal line reads several fields: each is looked for among the screen's fields once.
  auto it = indices_.constFind(DataField);
  if (it == indices_.cend()) it = indices_.insert(DataField, p_.IndiceCampo(DataField));
  return p_.txtfields(*it).Text();
}

void PosteoRecibo::Ejecuta() {
  EstadoRecibo& e = p_.Estado;
  for (;;) {
    struct Olvida {
      std::optional<MemoriaDeCuentas>& m;
      ~Olvida() { m.reset(); }
    } olvida{memoria_};  // each attempt reads the accounts afresh
    bool grabado = false;
    try {
      grabado = Intenta();
    } catch (const Cancelada& c) {
      // The main transaction was rolled back while leaving Intenta; the central one goes here. A message
      // kept for now is read by the cashier with no lock held on the database.
      central_.reset();
      e.Abortar = true;
      if (!c.Mensaje.isEmpty()) MsgBox(c.Mensaje, vbCritical, kTituloCheck);
      if (c.RecargaPendientes) e.RecargaPendientes = true;
      return;
    } catch (const FallaBD& f) {
      central_.reset();
      e.Abortar = true;
      InformaFalla(f);
      return;
    } catch (const std::exception& ex) {
      // Nothing of a half-built receipt may be committed: an unexpected failure rolls the whole posting back
      // (the guards did it while unwinding); Retry posts again from the start.
      central_.reset();
      if (cartel_) Dll_Display().CartelCerrar();
      cartel_ = false;
      e.Abortar = true;
      if (U::DialogoError(ex, vbCritical | vbRetryCancel, kRutina) == vbRetry) continue;
      return;
    }
    if (grabado) DespuesDelCommit();
    return;
  }
}

bool PosteoRecibo::Intenta() {
  EstadoRecibo& e = p_.Estado;
  central_.reset();
  lista_.Reinicia();
  enviadas_.clear();
  lote_.clear();
  debe_ = haber_ = creditosAplicados_ = Currency();
  secuencia_ = 0;
  filaInicio_ = 0;
  numeroAsiento_ = 0;
  desglose_ = Desglose();
  aCobrar_.clear();
  saldos_.clear();
  leidos_.clear();
  vendedores_.clear();
  e.Abortar = false;

  if (!e.UnidadNegocio.trimmed().isEmpty()) UnidadNegocioSesion() = U::AjustaLargo(e.UnidadNegocio.trimmed(), 4);
  idComprobante_ =
      (Texto(QStringLiteral("SUCURSAL")) + Texto(QStringLiteral("NUMERO")) + Texto(QStringLiteral("LETRA"))).trimmed();
  tcRecibo_ = p_.FNTC();
  e.TC = tcRecibo_;
  fechaTexto_ = Texto(QStringLiteral("FECHA"));
  PeriodoSesion() = ObtienePeriodo(fechaTexto_);
  cuenta_ = Texto(QStringLiteral("CABCUENTA")).trimmed();
  condicionIva_ = U::AjustaLargo(DBPrincipal()
                                     .DatosTabla(QStringLiteral("MA_CUENTASADIC"), Variant(cuenta_),
                                                 QStringLiteral("IVA"), QStringLiteral("Codigo"))
                                     .ToString()
                                     .trimmed(),
                                 4);

  // Every row of the receipt cuts point of sale, number and letter out of the key by position.
  static const QRegularExpression clave(QStringLiteral("^\\d{4}\\d{8}[A-Za-z]$"));
  if (!clave.match(idComprobante_).hasMatch()) {
    MsgBox(QStringLiteral("El número del recibo está incompleto: indique el punto de venta (4 cifras), el número (8 "
                          "cifras) y la letra."),
           vbCritical, kTituloCheck);
    e.Abortar = true;
    return false;
  }
  // A stored receipt is never changed here: the operator keeps it on screen and is told why, instead of an
  // empty commit that would make the save look done and clear the screen.
  if (!e.EsNuevo) {
    MsgBox(QStringLiteral("El recibo ") + tcRecibo_ + QStringLiteral(" ") + idComprobante_ +
               QStringLiteral(" ya está grabado: esta pantalla no modifica recibos grabados."),
           vbCritical, kTituloCheck);
    e.Abortar = true;
    return false;
  }
  // The totals and the journal lines classify the payment rows from one reading of their accounts, kept through
  // the steps after the commit.
  memoria_.emplace();
  p_.ObtieneTotales();
  cobrado_ = e.TotalMediosDePago;
  creditos_ = e.TotalCreditos;
  descuento_ = e.TotalDescuento;
  e.ImporteCobrado = cobrado_;
  e.TC = p_.NumerarEnBaseA(e.TC);

  // Checks and questions come before the transaction: they read settings only, and the database stays free
  // for the other workstations while a question waits for the operator.
  Comprobaciones();
  PreguntasDeTotales();
  CalculaDesglose();

  // The banner is shown (and painted, which yields to the event loop) before the write lock is taken; inside
  // the transaction it only follows the rows at its own pace.
  Dll_Display().CartelInicio(QStringLiteral("Actualizando datos"), false);
  cartel_ = true;
  TransaccionDB principal(DBPrincipal().gCnn);
  if (DBCentralTPV().gOpenFlag) central_ = std::make_unique<TransaccionDB>(DBCentralTPV().gCnn);

  // The entry number is read under the transaction's write lock: no other workstation gets it before this
  // receipt commits or rolls back.
  numeroAsiento_ = ValidaTCRegistraciones(Variant(qint64(fecha_.month())), Variant(qint64(PeriodoSesion())), tipoReg_);
  if (numeroAsiento_ <= 0) CancelaGrabacion(QStringLiteral("No se pudo obtener el número de asiento."));
  if (!e.Viaje.trimmed().isEmpty()) {
    letraContable_ = letra_;
    QString hasta = QStringLiteral("99999999");
    Obtener_Nro_Comprobante_Contable(tcContable_, sucursalContable_, numeroContable_, letraContable_, true, QString(),
                                     UnidadNegocioSesion(), hasta);
  }
  LineaCliente();
  LineasMediosDePago();
  Dll_Display().CartelCerrar();
  cartel_ = false;
  LineasDescuento();
  AplicacionesDelRecibo();
  AgregaCabeceraRecibo();
  AgregaAplicacionViaje();
  AgregaAccionComprobante(lista_, e.TC, idComprobante_, 0, QStringLiteral("A"));

  if (debe_ != haber_)
    CancelaGrabacion(QStringLiteral("Atención el asiento no Balancea Verifique los datos ingresados!!!! ") +
                     QStringLiteral("\r\n") + QStringLiteral("Total Debe: ") + TextoPlano(debe_) +
                     QStringLiteral(" Total Haber: ") + TextoPlano(haber_));
  p_.ActualizaAcumulador(lista_, tcRecibo_);

  for (const QString& s : lista_)
    if (!s.trimmed().isEmpty()) lote_ += QStringLiteral("\r") + s;
  if (!ValidaCuentasConc(lista_, true, false)) throw Cancelada{};

  Conexion& cn = DBPrincipal().gCnn;
  if (!cn.Execute(lote_)) {
    const ErrorDB err = cn.Errors().isEmpty() ? ErrorDB{} : cn.Errors().first();
    cn.ClearErrors();
    throw FallaBD{err.NativeError, err.Description, lote_, false};
  }
  try {
    principal.Commit();
  } catch (const ExcepcionDB& x) {
    throw FallaBD{x.error.NativeError, x.error.Description, QStringLiteral("COMMIT TRANSACTION"), false};
  }
  return true;
}

void PosteoRecibo::Comprobaciones() {
  const std::optional<QDateTime> f = TextoAFecha(fechaTexto_.trimmed());
  if (!f || !f->date().isValid())
    CancelaGrabacion(QStringLiteral("La fecha contable \"") + fechaTexto_.trimmed() +
                     QStringLiteral("\" no es válida, corríjala y vuelva a intentarlo."));
  fecha_ = f->date();
  if (Texto(QStringLiteral("CONCEPTO")).trimmed().contains(QRegularExpression(QStringLiteral("[\r\n]"))))
    CancelaGrabacion(TextoConceptoConSaltos);
  letra_ = Texto(QStringLiteral("LETRA")).trimmed();
  // A blank setting is as missing as an absent one: a discount line on the account " " would be lost.
  if (descuento_ != Currency() && Cfg(QStringLiteral("CuentaDesCuentosOtorgados")).trimmed().isEmpty())
    CancelaGrabacion(
        QStringLiteral("No se ha informado la cuenta para imputar los Descuentos, corrija esto desde "
                       "configuración y vuelva a intentarlo"));
  QString retIva, retIb, retGan;
  p_.ObtieneCuentasRetPercep(retIva, retIb, retGan);
  if (retIva.isEmpty()) CancelaGrabacion(QStringLiteral("No se ha informado la Cuenta Retenciónes Percepciónes"));
  if (retIb.isEmpty()) CancelaGrabacion(QStringLiteral("No se ha informado la Cuenta Retención Ingresos Brutos"));
  if (retGan.isEmpty()) CancelaGrabacion(QStringLiteral("No se ha informado la Cuenta Retención de Ganancias"));
  tcContable_ = p_.ObtieneEQCpteCont(p_.Estado.TC);
  if (tcContable_.isEmpty())
    CancelaGrabacion(QStringLiteral("No se ha informado la equivalencia del Tipo de comprobante al sistema contable"));
  tipoReg_ = ObtieneTipoRegCont(tcContable_).trimmed();
  if (tipoReg_.isEmpty())
    CancelaGrabacion(
        QStringLiteral("No se ha informado El Tipo de Registro que generará el Asiento, corrija esto "
                       "desde configuración y vuelva a intentarlo"));
  periodo_ = QString::number(PeriodoSesion()).trimmed();
}

void PosteoRecibo::PreguntasDeTotales() {
  const Currency d = p_.Estado.TotalDebitos;
  const Currency pc = cobrado_ + creditos_;
  if (d > pc) {
    if (MsgBox(QStringLiteral("La suma de Débitos Supera el Total Cobrado, El sistema ajustará los Importes a "
                              "Aplicar, - Confirma???"),
               vbYesNo | vbInformation | vbDefaultButton1, QStringLiteral("Atención!")) != vbYes)
      CancelaGrabacion(QStringLiteral("La suma de los Débitos supera el Total Cobrado!"));
  } else if (pc > d && !ModoTPV()) {
    if (MsgBox(QStringLiteral("Se genera un anticipo por: ") + FmtMonedaCur(pc - d, -1, true) +
                   QStringLiteral("\rConfirma?"),
               vbYesNo | vbInformation | vbDefaultButton1, QStringLiteral("Atención")) != vbYes)
      CancelaGrabacion(QStringLiteral("Corrija los Importes y vuelva a intentarlo!"));
  }
}

void PosteoRecibo::CalculaDesglose() {
  Desglose& s = desglose_;
  Currency neto, a[4], iva[4], ar, ir;
  bool aplica = false;
  p_.ObtieneAlicuotasIVAFacturas(tcContable_, 1, neto, a[0], iva[0], a[1], iva[1], a[2], iva[2], a[3], iva[3], ar, ir,
                                 aplica);
  if (!aplica) return;
  // Each VAT part is rounded to the configured decimals first and the taxable part takes the rest, so the
  // two discount lines always add up to the discount and the entry balances.
  s.Aplica = true;
  for (int i = 0; i < 4; ++i) {
    s.Alicuota[i] = a[i];
    s.Iva[i] = AlDecimal(iva[i]);
  }
  s.AlicuotaRec = ar;
  s.IvaRec = AlDecimal(ir);
  s.Neto = descuento_ - s.TotalIva();
}

void PosteoRecibo::LineaCliente() {
  Linea l;
  l.Cuenta = cuenta_;
  l.Lado = (Igual(p_.Estado.TC, "FC") || Igual(p_.Estado.TC, "ND")) ? QStringLiteral("D") : QStringLiteral("H");
  l.Importe = cobrado_;
  if (l.Importe > Currency()) AgregaLineaAsiento(l);
}

QString PosteoRecibo::CuentaDeMedio(const QString& Cpte) {
  return DBPrincipal()
      .DatosTabla(QStringLiteral("ma_cuentas"), Variant(Cpte), QStringLiteral("Codigo"),
                  QStringLiteral("CodigoOpcional"))
      .ToString()
      .trimmed();
}

void PosteoRecibo::LineasMediosDePago() {
  MSFlexGrid& g = *p_.MSFlexGrid2;
  const QString sinCaja = QStringLiteral(
      "No se ha informado la Cuenta Caja Efectivo, corrija esto desde configuración y vuelva a intentarlo");
  const QString sinCheques = QStringLiteral(
      "No se ha informado la Cuenta Caja Cheques de 3ros., corrija esto desde configuración y vuelva a intentarlo");
  const QString sinBanco = QStringLiteral("No se ha informado el Codigo de Banco, corrijalo y vuelva a grabar");
  const int filas = g.Rows() - 1;
  for (int i = 1; i <= filas; ++i) {
    Linea l;
    const auto col = [&](int c) { return g.TextMatrix(i, c); };
    const QString cpte = col(0).trimmed();
    bool cancelado = false;
    Dll_Display().CartelAvance(cancelado, Variant(QStringLiteral(" %1 de %2").arg(i).arg(filas)), Variant(cpte));
    l.Moneda = col(16).trimmed();
    l.Cotizacion = Monto(col(17));
    QString d, c;
    if (EsCredito(cpte)) {
      AplicarCredito(cpte.left(4), col(5).trimmed().left(4), col(5).trimmed().mid(4, 8), col(4).trimmed(), i);
    } else if (EsMedioDePagoEfectivoRetencion(cpte, d, QString())) {
      l.Cuenta = CuentaDeMedio(cpte);
      if (l.Cuenta.isEmpty()) CancelaGrabacion(sinCaja);
    } else if (EsMedioDePagoDC(cpte, c, QString(), d)) {
      l.Cuenta = CuentaDeMedio(cpte);
      if (l.Cuenta.isEmpty()) CancelaGrabacion(sinCaja);
    } else if (c.clear(), EsMedioDePagoDB(cpte, c, QString(), d)) {
      l.Cuenta = CuentaDeMedio(cpte);
      l.IdBanco = col(2).trimmed();
      l.ChPropio = Igual(cpte, "CH");
      l.NroComprobanteBancario = col(4).trimmed() + QStringLiteral("-") + col(5).trimmed();
      if (l.Cuenta.isEmpty()) CancelaGrabacion(sinCheques);
      if (l.IdBanco.isEmpty()) CancelaGrabacion(sinBanco);
    } else if (EsMedioDePagoCheque(cpte, d, QString())) {
      l.Cuenta = CuentaDeMedio(cpte);
      l.IdBanco = col(2).trimmed();
      l.Clearing = int16_t(std::lround(Val(col(8))));
      l.ChPropio = Igual(cpte, "CH");
      l.Observaciones = col(13).trimmed();
      l.NroComprobanteBancario = col(4).trimmed() + QStringLiteral("-") + col(5).trimmed();
      if (l.Cuenta.isEmpty()) CancelaGrabacion(sinCheques);
      const std::optional<QDateTime> v = TextoAFecha(col(6).trimmed());
      if (!v || !v->date().isValid()) {
        MsgBox(QStringLiteral("Debe Informar la Fecha del Cheque"), vbCritical, QStringLiteral("Atención!"));
        CancelaGrabacion(QString());
      }
      l.Vencimiento = v->date();
      if (l.IdBanco.isEmpty()) CancelaGrabacion(sinBanco);
    } else if (EsMedioDePagoTarjeta(cpte, d, QString())) {
      Recordset rs;
      if (DBPrincipal().ExisteEnTabla(QStringLiteral("ma_cuentas"), Variant(cpte), QStringLiteral("CodigoOpcional"),
                                      &rs))
        l.Cuenta = U::ValorCampo(rs.Fields(QStringLiteral("codigo"))).ToString().trimmed();
      DBPrincipal().CierraRecordset(rs);
      l.Tarjeta = true;
      l.NroSocio = col(9).trimmed();
      l.NroCupon = col(10).trimmed();
      l.Cuotas = col(11).trimmed();
      l.Autorizo = col(12).trimmed();
      l.Observaciones = col(13).trimmed();
      if (l.Cuenta.isEmpty())
        CancelaGrabacion(
            QStringLiteral("La Cuenta de Tarjeta de Credito no existe corrija esto y vuelva a intentarlo"));
      if (l.NroSocio.isEmpty() || l.NroCupon.isEmpty() || l.Cuotas.isEmpty() || l.Autorizo.isEmpty())
        CancelaGrabacion(
            QStringLiteral("Los Campos N° de Socio, N° de Cupón, Cantidad de Cuotas y Autorización son "
                           "Obligatorios, completelos y vuelva a intentarlo"));
    } else if (!col(5).trimmed().mid(4, 8).trimmed().isEmpty()) {
      AplicarCredito(cpte.left(4), col(5).trimmed().left(4), col(5).trimmed().mid(4, 8), col(4).trimmed(), i);
    } else if (!cpte.isEmpty()) {
      l.Cuenta = CuentaDeMedio(cpte);
      if (l.Cuenta.isEmpty()) CancelaGrabacion(sinCaja);
    }
    l.Columna12 = col(12);
    if (l.Cuenta.trimmed().isEmpty() || EsCredito(cpte)) continue;
    const Currency importe = Monto(col(7));
    if (importe == Currency()) continue;
    l.Lado = importe < Currency() ? QStringLiteral("H") : QStringLiteral("D");
    l.Importe = importe < Currency() ? -importe : importe;
    AgregaLineaAsiento(l);
  }
}

void PosteoRecibo::LineasDescuento() {
  if (descuento_ == Currency()) return;
  Linea base;
  base.Cuenta = Cfg(QStringLiteral("CuentaDesCuentosOtorgados")).trimmed();
  base.Lado = QStringLiteral("D");
  if (!desglose_.Aplica) {
    base.Importe = descuento_;
    if (base.Importe > Currency()) AgregaLineaAsiento(base);
    return;
  }
  base.Importe = desglose_.Neto;
  if (base.Importe > Currency()) AgregaLineaAsiento(base);
  Linea iva;
  QString ivaRec, percIva, percIb, impInt, dto, itc;
  ObtieneCuentasImpuestosVentas(int16_t(condicionIva_.trimmed().toShort()), iva.Cuenta, ivaRec, percIva, percIb, impInt,
                                dto, QString(), itc);
  iva.Lado = QStringLiteral("D");
  iva.Importe = desglose_.TotalIva();
  if (iva.Importe > Currency()) AgregaLineaAsiento(iva);
}

// Every free text is cut to its column, as the header's comments are: a long one never makes the database refuse
// the receipt.
void PosteoRecibo::AgregaLineaAsiento(const Linea& l) {
  ++secuencia_;
  Par(QStringLiteral("Fecha"), Fecha(fecha_), true);
  Par(QStringLiteral("FechaSubDiario"), Texto(QStringLiteral("FechaSubdiario")));
  Par(QStringLiteral("UNegocio"), UnidadNegocioSesion());
  Num(QStringLiteral("MES_OPERATIVO"), fecha_.month());
  Num(QStringLiteral("[número asiento]"), numeroAsiento_);
  Par(QStringLiteral("Cuenta"), l.Cuenta);
  Num(QStringLiteral("Secuencia"), int(secuencia_));
  Num(QStringLiteral("CABImporte"), cobrado_);
  Par(QStringLiteral("[DEBE-HABER]"), l.Lado);
  Num(QStringLiteral("Importe"), l.Importe);
  Par(QStringLiteral("Periodo"), periodo_);
  Par(QStringLiteral("TC"), tcContable_);
  Par(QStringLiteral("Sucursal"), Texto(QStringLiteral("SUCURSAL")).trimmed());
  Par(QStringLiteral("Numero"), Texto(QStringLiteral("NUMERO")).trimmed());
  Par(QStringLiteral("Letra"), letra_);
  Par(QStringLiteral("Tipo_Reg"), tipoReg_);
  const bool local = l.Moneda.trimmed().isEmpty();
  Par(QStringLiteral("Moneda"), U::AjustaLargo(local ? QStringLiteral("   1") : l.Moneda.trimmed(), 4));
  Num(QStringLiteral("Cotización"), local ? Currency(1) : l.Cotizacion);
  Par(QStringLiteral("IdCajas"), U::AjustaLargo(CajaSesion().trimmed(), 4));
  Par(QStringLiteral("Detalle"), Texto(QStringLiteral("CONCEPTO")).trimmed().left(100));
  auto v = vendedores_.constFind(l.Cuenta);
  if (v == vendedores_.cend())
    v = vendedores_.insert(l.Cuenta, DBPrincipal()
                                         .DatosTabla(QStringLiteral("MA_CUENTASADIC"), Variant(l.Cuenta),
                                                     QStringLiteral("IdVendedor"), QStringLiteral("Codigo"))
                                         .ToString()
                                         .trimmed());
  const QString vendedor = *v;
  Par(QStringLiteral("IdVendedor"), vendedor.isEmpty() ? QString() : U::AjustaLargo(vendedor, 4));
  if (l.Lado.compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0)
    debe_ += l.Importe;
  else if (l.Lado.compare(QStringLiteral("H"), Qt::CaseInsensitive) == 0)
    haber_ += l.Importe;
  if (!l.IdBanco.trimmed().isEmpty()) {
    Par(QStringLiteral("IdBanco"), U::AjustaLargo(l.IdBanco.trimmed(), 4));
    Par(QStringLiteral("NroComprobanteBancario"), l.NroComprobanteBancario.left(30));
    Num(QStringLiteral("Clearing"), int(l.Clearing));
    Num(QStringLiteral("ChPropio"), l.ChPropio ? 1 : 0);
    // A bank deposit has no due date of its own: it gets none rather than the previous cheque's.
    Par(QStringLiteral("Vencimiento"), l.Vencimiento ? Fecha(*l.Vencimiento) : QStringLiteral("NULL"));
    Par(QStringLiteral("CuentaOrigen"), cuenta_);
  }
  if (l.Tarjeta) {
    Par(QStringLiteral("TJ_NroSocio"), l.NroSocio.left(30));
    Par(QStringLiteral("TJ_NroCupón"), l.NroCupon.left(30));
    Num(QStringLiteral("TJ_cuotas"), int(U::TextoAEntero(Variant(l.Cuotas))));
    Par(QStringLiteral("TJ_Autorizo"), l.Autorizo.left(50));
  } else {
    Par(QStringLiteral("TJ_AUTORIZO"), l.Columna12.left(50));
  }
  Par(QStringLiteral("TJ_Observaciones"), l.Observaciones.left(100));
  if (!p_.Estado.Viaje.trimmed().isEmpty()) Par(QStringLiteral("Cpte_Origen"), p_.Estado.Viaje.trimmed());
  Par(QStringLiteral("USUARIO_LOGEADO"),
      UsuarioSesion().trimmed().isEmpty() ? QStringLiteral("NULL") : UsuarioSesion());
  Par(QStringLiteral("fechahora_grabacion"),
      QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
  if (secuencia_ == 1 && desglose_.Aplica) {
    const Desglose& s = desglose_;
    Par(QStringLiteral("LIVA_TIPO"), QStringLiteral("Ventas"));
    Num(QStringLiteral("LIVA_TOTAL"), -descuento_);
    Num(QStringLiteral("LIVA_IMPNETOGRAV"), -s.Neto);
    Num(QStringLiteral("LIVA_ALICIVA"), s.Alicuota[0]);
    Num(QStringLiteral("LIVA_IMPIVA"), -s.Iva[0]);
    for (int i = 1; i < 4; ++i) {
      Num(QStringLiteral("LIVA_ALICIVA%1").arg(i + 1), s.Alicuota[i]);
      Num(QStringLiteral("LIVA_IMPIVA%1").arg(i + 1), -s.Iva[i]);
    }
    Num(QStringLiteral("LIVA_ALICIVAREC"), s.AlicuotaRec);
    Num(QStringLiteral("LIVA_IMPIVAREC"), -s.IvaRec);
    Par(QStringLiteral("CabCuenta"), cuenta_);
    Par(QStringLiteral("CabNombre"), Texto(QStringLiteral("CABNOMBRE")).trimmed().left(100));
    Par(QStringLiteral("CabCUIT"), DBPrincipal()
                                       .DatosTabla(QStringLiteral("MA_CUENTASADIC"), Variant(cuenta_),
                                                   QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("Codigo"))
                                       .ToString()
                                       .trimmed());
    Par(QStringLiteral("CabCondIVA"), condicionIva_);
  }
  ArmaSentenciaSQL(ParesCampoValor(), lista_, QStringLiteral("MV_ASIENTOS"));
}

void PosteoRecibo::AgregaAplicacion(const QString& TC, const QString& Sucursal, const QString& Numero,
                                    const QString& Letra, int Fila, Currency Importe) {
  MSFlexGrid& g = *p_.MSFlexGrid1;
  Par(QStringLiteral("Cuenta"), cuenta_, true);
  Par(QStringLiteral("TC"), TC);
  Par(QStringLiteral("Sucursal"), Sucursal);
  Par(QStringLiteral("Numero"), Numero);
  Par(QStringLiteral("Letra"), Letra);
  Par(QStringLiteral("Tco_Origen"), g.TextMatrix(Fila, 0).trimmed());
  Par(QStringLiteral("Sucursal_Origen"), g.TextMatrix(Fila, 1).trimmed());
  Par(QStringLiteral("número_Origen"), g.TextMatrix(Fila, 2).trimmed());
  Par(QStringLiteral("Letra_Origen"), g.TextMatrix(Fila, 3).trimmed());
  Num(QStringLiteral("Importe"), Importe);
  Par(QStringLiteral("TC_PRINT"), p_.Estado.TC);
  Par(QStringLiteral("IdComprobante_PRINT"), idComprobante_);
  ListaDeSentencias una;
  ArmaSentenciaSQL(ParesCampoValor(), una, QStringLiteral("MV_APLICACION"));
  QString texto;
  for (const QString& s : una)
    if (!s.trimmed().isEmpty()) texto += s + QStringLiteral("\r\n");
  EjecutaSentencia(texto);
  // The applied amount leaves both documents' balances, as the database's view now counts it.
  for (const QString& k :
       {ClaveSaldo(TC, Sucursal, Numero, Letra),
        ClaveSaldo(g.TextMatrix(Fila, 0), g.TextMatrix(Fila, 1), g.TextMatrix(Fila, 2), g.TextMatrix(Fila, 3))}) {
    auto it = saldos_.find(k);
    if (it != saldos_.end()) *it -= Importe;
  }
}

Currency PosteoRecibo::Saldo(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra) {
  const QString k = ClaveSaldo(TC, Sucursal, Numero, Letra);
  auto it = saldos_.constFind(k);
  if (it != saldos_.cend()) return *it;
  // The first read takes every document of the grid (and this one) at once.
  QList<ClaveComprobante> claves{{TC.trimmed(), Sucursal.trimmed(), Numero.trimmed(), Letra.trimmed()}};
  QStringList nombres{k};
  if (saldos_.isEmpty()) {
    MSFlexGrid& g = *p_.MSFlexGrid1;
    for (int r = 1; r < g.Rows(); ++r) {
      if (g.TextMatrix(r, 0).trimmed().isEmpty()) continue;
      const QString n = ClaveSaldo(g.TextMatrix(r, 0), g.TextMatrix(r, 1), g.TextMatrix(r, 2), g.TextMatrix(r, 3));
      if (nombres.contains(n)) continue;
      nombres << n;
      claves << ClaveComprobante{g.TextMatrix(r, 0).trimmed(), g.TextMatrix(r, 1).trimmed(),
                                 g.TextMatrix(r, 2).trimmed(), g.TextMatrix(r, 3).trimmed()};
    }
  }
  const QList<Currency> leidos = ObtieneSaldosComprobantes(cuenta_, claves);
  for (int i = 0; i < nombres.size(); ++i) {
    saldos_.insert(nombres[i], leidos[i]);
    leidos_.insert(nombres[i], leidos[i]);
  }
  return leidos.first();
}

Currency PosteoRecibo::SaldoLeido(const QString& TC, const QString& Sucursal, const QString& Numero,
                                  const QString& Letra) const {
  return std::max(leidos_.value(ClaveSaldo(TC, Sucursal, Numero, Letra)), Currency());
}

void PosteoRecibo::AplicarCredito(const QString& TC, const QString& Sucursal, const QString& Numero,
                                  const QString& Letra, int FilaMedio) {
  MSFlexGrid& g1 = *p_.MSFlexGrid1;
  MSFlexGrid& g2 = *p_.MSFlexGrid2;
  if (aCobrar_.size() != g1.Rows()) {
    aCobrar_.clear();
    for (int r = 0; r < g1.Rows(); ++r) aCobrar_ << (r == 0 ? Currency() : Monto(g1.TextMatrix(r, 5)));
  }
  // Only a credit the customer really has pending pays anything, and never more than what is left of it: a
  // row the kinds above did not recognise (a scanned cheque without its account, say) must not lower an
  // invoice with no money behind it.
  const Currency pendiente = Saldo(TC, Sucursal, Numero, Letra);
  const Currency mostrado = Monto(g2.TextMatrix(FilaMedio, 7));
  if (pendiente <= Currency() && !(EsCredito(TC) && mostrado > Currency()))
    CancelaGrabacion(QStringLiteral("El comprobante ") + TC + QStringLiteral(" ") + Sucursal + QStringLiteral("-") +
                     Numero + Letra + QStringLiteral(" de la fila ") + QString::number(FilaMedio) +
                     QStringLiteral(" de los medios de pago no es un crédito pendiente del cliente; corríjalo y "
                                    "vuelva a intentarlo."));
  // A credit applied meanwhile by another receipt pays less than the screen showed: never capped in silence.
  if (!Cubre(pendiente, mostrado))
    CancelaGrabacion(
        TextoSaldoCambiado(true, TC, Sucursal, Numero, Letra, mostrado, SaldoLeido(TC, Sucursal, Numero, Letra)), true);
  const auto credito = [&] { return std::min(Monto(g2.TextMatrix(FilaMedio, 7)), pendiente); };
  Currency resto = credito();
  if (filaInicio_ <= 0) filaInicio_ = 1;
  int l = filaInicio_;
  for (; l < g1.Rows(); ++l) {
    if (!g1.TextMatrix(l, 0).trimmed().isEmpty() && aCobrar_[l] > Currency()) {
      Currency x = aCobrar_[l];
      x = std::min(x, credito());
      x = std::min(x, resto);
      x = std::min(x, SaldoDelDocumento(l, x));
      if (x > Currency()) {
        aCobrar_[l] = aCobrar_[l] - x;
        AgregaAplicacion(TC, Sucursal, Numero, Letra, l, x);
        creditosAplicados_ += x;
        resto -= x;
      }
    }
    if (resto <= Currency()) break;
  }
  filaInicio_ = l > 1 ? l - 1 : l;
}

Currency PosteoRecibo::SaldoDelDocumento(int Fila, Currency Aplicar) {
  MSFlexGrid& g = *p_.MSFlexGrid1;
  const auto c = [&](int col) { return g.TextMatrix(Fila, col); };
  const Currency saldo = Saldo(c(0), c(1), c(2), c(3));
  // Another voucher applied the document after the lists were read: what is left of it cannot take what the
  // screen showed. The balance never goes below zero, and the receipt is not stored as something else.
  if (Aplicar > Currency() && !Cubre(saldo, Aplicar))
    CancelaGrabacion(TextoSaldoCambiado(false, c(0).trimmed(), c(1).trimmed(), c(2).trimmed(), c(3).trimmed(),
                                        Monto(c(5)), SaldoLeido(c(0), c(1), c(2), c(3))),
                     true);
  return saldo;
}

void PosteoRecibo::AplicarComprobante(int Fila, Currency Importe) {
  const Currency saldo = SaldoDelDocumento(Fila, Importe);
  const Currency a = std::min(Importe, saldo);
  if (a > Currency())
    AgregaAplicacion(p_.Estado.TC, Texto(QStringLiteral("SUCURSAL")).trimmed(),
                     Texto(QStringLiteral("NUMERO")).trimmed(), letra_, Fila, a);
  creditosAplicados_ += std::max(a, Currency());
}

void PosteoRecibo::AplicacionesDelRecibo() {
  MSFlexGrid& g = *p_.MSFlexGrid1;
  if (aCobrar_.size() != g.Rows()) {
    aCobrar_.clear();
    for (int r = 0; r < g.Rows(); ++r) aCobrar_ << (r == 0 ? Currency() : Monto(g.TextMatrix(r, 5)));
  }
  const Currency creditos = creditosAplicados_;
  for (int l = 1; l < g.Rows(); ++l) {
    if (g.TextMatrix(l, 0).trimmed().isEmpty() || aCobrar_[l] <= Currency()) continue;
    Currency a = aCobrar_[l];
    if (creditosAplicados_ >= cobrado_ + creditos) break;
    // The receipt's own applications take the money collected, on top of what the credits really applied (a
    // credit larger than the documents, or one capped at a balance the screen rounded, applies less than the
    // grid's credit total).
    if (creditosAplicados_ + a > creditos + cobrado_) a = cobrado_ + creditos - creditosAplicados_;
    AplicarComprobante(l, a);
  }
}

void PosteoRecibo::AgregaCabeceraRecibo() {
  Par(QStringLiteral("Fecha"), Fecha(fecha_), true);
  Par(QStringLiteral("TC"), tcRecibo_);
  Par(QStringLiteral("IdComprobante"), idComprobante_);
  Par(QStringLiteral("IdComplemento"), QStringLiteral("0"));
  Par(QStringLiteral("Cuenta"), cuenta_);
  Par(QStringLiteral("Nombre"), Texto(QStringLiteral("CABNOMBRE")).trimmed().left(100));
  Recordset rs;
  if (DBPrincipal().ExisteEnTabla(QStringLiteral("VT_CLIENTES"), Variant(cuenta_), QStringLiteral("CODIGO"), &rs)) {
    const auto v = [&](const char* c) { return U::ValorCampo(rs.Fields(QString::fromUtf8(c))).ToString(); };
    Par(QStringLiteral("DOMICILIO"), (v("Calle") + QStringLiteral(" ") + v("Numero")).left(50));
    Par(QStringLiteral("Localidad"), v("Localidad").left(50));
    Par(QStringLiteral("CodigoPostal"), v("CPostal").trimmed().left(7));
    Par(QStringLiteral("IDPROVINCIA"), U::AjustaLargo(v("Provincia").trimmed(), 4));
    Par(QStringLiteral("TELEFONO"), v("Telefono").left(50));
    Par(QStringLiteral("DOCUMENTOTIPO"), U::AjustaLargo(v("documento_tipo").trimmed(), 4));
    Par(QStringLiteral("DOCUMENTONUMERO"), v("Numero_Documento").trimmed().left(20));
    Par(QStringLiteral("CondiciónIva"), U::AjustaLargo(v("iva"), 4));
  }
  DBPrincipal().CierraRecordset(rs);
  Par(QStringLiteral("COMENTARIOS"), U::AjustaAncho(Texto(QStringLiteral("CONCEPTO")).trimmed(), 100));
  Num(QStringLiteral("Importe"), cobrado_);
  Num(QStringLiteral("ImpDescuento1"), descuento_);
  Num(QStringLiteral("idreparto"), 0);
  if (!Texto(QStringLiteral("NPNUMERO")).trimmed().isEmpty()) {
    const auto fmt = [](const QString& t, int n) {
      bool ok = false;
      const qlonglong x = t.trimmed().toLongLong(&ok);
      return ok ? QStringLiteral("%1").arg(x, n, 10, QLatin1Char('0')) : t.trimmed();
    };
    Par(QStringLiteral("prventa"),
        (fmt(Texto(QStringLiteral("NPSUCURSAL")), 4) + fmt(Texto(QStringLiteral("NPNUMERO")), 8) +
         Texto(QStringLiteral("NPLETRA")).trimmed())
            .trimmed());
  }
  Par(QStringLiteral("sucursal"), idComprobante_.mid(0, 4));
  Par(QStringLiteral("Numero"), idComprobante_.mid(4, 8));
  Par(QStringLiteral("Letra"), idComprobante_.mid(12, 1));
  Par(QStringLiteral("unegocio"), UnidadNegocioSesion());
  Par(QStringLiteral("UNEGOCIO_DESTINO"), UnidadNegocioSesion());
  Par(QStringLiteral("Usuario"), DBPrincipal().gUsuario);
  ArmaSentenciaSQL(ParesCampoValor(), lista_, QStringLiteral("V_MV_CPTE"));
}

void PosteoRecibo::AgregaAplicacionViaje() {
  const QString viaje = p_.Estado.Viaje.trimmed();
  if (viaje.isEmpty()) return;
  const auto q = [](const QString& t) { return DB_Dll::SQLValue(Variant(t)); };
  const QString origen = sucursalContable_ + numeroContable_ + letraContable_;
  lista_.last() = QStringLiteral(
                      "\rINSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
                      "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE, "
                      "IDCOMPROBANTE_ORIGEN, IDCOMPLEMENTO_ORIGEN) VALUES (") +
                  q(cuenta_) + QStringLiteral(", 'VJ', ") + q(viaje.mid(0, 4)) + QStringLiteral(", ") +
                  q(viaje.mid(4, 8)) + QStringLiteral(", ") + q(viaje.mid(12, 1)) + QStringLiteral(", ") +
                  q(tcContable_) + QStringLiteral(", ") + q(sucursalContable_) + QStringLiteral(", ") +
                  q(numeroContable_) + QStringLiteral(", ") + q(letraContable_) + QStringLiteral(", 0, ") + q(viaje) +
                  QStringLiteral(", ") + q(origen) + QStringLiteral(", '0')");
  lista_.append(QString());
}

void PosteoRecibo::EjecutaSentencia(const QString& Texto) {
  Conexion& cn = DBPrincipal().gCnn;
  if (!cn.Execute(Texto)) {
    const ErrorDB e = cn.Errors().isEmpty() ? ErrorDB{} : cn.Errors().first();
    cn.ClearErrors();
    throw FallaBD{e.NativeError, e.Description, Texto, false};
  }
  if (central_) {
    Conexion& c = DBCentralTPV().gCnn;
    if (!c.Execute(Texto)) {
      const ErrorDB e = c.Errors().isEmpty() ? ErrorDB{} : c.Errors().first();
      c.ClearErrors();
      throw FallaBD{e.NativeError, e.Description, Texto, true};
    }
  }
  enviadas_ << Texto;
}

// The message goes with the cancellation and is shown once the posting is rolled back, so that no lock is held on
// the database while the cashier reads it.
void PosteoRecibo::CancelaGrabacion(const QString& Mensaje, bool RecargaPendientes) {
  Dll_Display().CartelCerrar();
  cartel_ = false;
  throw Cancelada{Mensaje, RecargaPendientes};
}

void PosteoRecibo::InformaFalla(const FallaBD& f) {
  if (cartel_) Dll_Display().CartelCerrar();
  cartel_ = false;
  GrabaErrorSQL(f.Texto, QString(), f.Nativo, f.Descripcion);
  const QString donde = f.EnCentral ? QStringLiteral("El servidor central rechazó el recibo: ") : QString();
  // The applications are written before the header: a number another workstation has just taken clashes there
  // first. Only a clash on a number nobody else holds is the same document applied twice in this receipt.
  if (f.Nativo == 2627 && f.Descripcion.contains(QStringLiteral("PK_MV_APLICACION"), Qt::CaseInsensitive) &&
      !NumeroTomado(f.EnCentral)) {
    MsgBox(donde + f.Descripcion + QStringLiteral("\r\n") +
               QStringLiteral("Este error puede ser provocado al asignar dos veces un comprobante a la misma factura "),
           vbCritical, kTituloBD);
  } else if (f.Nativo == 2627) {
    p_.Estado.NumeracionDuplicada = true;
  } else if (f.Nativo != 3903) {
    MsgBox(donde + f.Descripcion, vbCritical, kTituloBD);
  }
}

bool PosteoRecibo::NumeroTomado(bool EnCentral) {
  // Read after the rollback, on the server that refused: what is there belongs to the other workstations.
  bool tomado = false;
  SigueTrasFallo(QStringLiteral("PosteoRecibo.NumeroTomado"), [&] {
    const ast::Filas f = ast::Lee(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?) + (SELECT COUNT(*) "
                       "FROM MV_APLICACION WHERE TC_PRINT = ? AND IDCOMPROBANTE_PRINT = ?) AS N"),
        {Variant(tcRecibo_), Variant(idComprobante_), Variant(p_.Estado.TC), Variant(idComprobante_)},
        EnCentral && DBCentralTPV().gOpenFlag ? &DBCentralTPV().gCnn : nullptr);
    tomado = !f.isEmpty() && ast::Entero(f.first()[QStringLiteral("N")]) > 0;
  });
  return tomado;
}

void PosteoRecibo::PasoPosterior(const QString& Que, const std::function<void()>& Paso) {
  // The receipt is committed: whatever fails from here on is a warning. The receipt never looks unsaved,
  // so a second click cannot post the same money again.
  try {
    Paso();
  } catch (const std::exception& ex) {
    const Err e = Err::Desde(ex);
    MsgBox(QStringLiteral("El recibo ") + tcRecibo_ + QStringLiteral(" ") + idComprobante_ +
               QStringLiteral(" quedó grabado, pero falló ") + Que + QStringLiteral(": ") + e.Description,
           vbExclamation, kTituloBD);
  }
}

void PosteoRecibo::DespuesDelCommit() {
  EstadoRecibo& e = p_.Estado;
  PasoPosterior(QStringLiteral("la actualización del talonario"), [&] { ActualizaTalonario(); });
  PasoPosterior(QStringLiteral("la copia al servidor central"), [&] { CopiaCentral(); });
  PasoPosterior(QStringLiteral("la distribución por centros de costo"), [&] { CentrosDeCosto(); });
  e.Abortar = false;
  const QString suc = Texto(QStringLiteral("SUCURSAL")), nro = Texto(QStringLiteral("NUMERO")),
                let = Texto(QStringLiteral("LETRA"));
  if (p_.UtilVek1->ImpresoraChecked())
    PasoPosterior(QStringLiteral("la impresión"), [&] { ServiciosDelPosteo().Imprime(e.TC, suc, nro, let); });
  PasoPosterior(QStringLiteral("el cierre de transacciones abiertas"), [&] { ConfirmaTransaccionesPendientes(); });
  if (p_.UtilVek1->CompartirChecked())
    PasoPosterior(QStringLiteral("el envío"),
                  [&] { ServiciosDelPosteo().Comparte(p_.txtfields(0).Text(), e.TC, idComprobante_); });
  e.UltimoGrabado = tcRecibo_ + QStringLiteral(" ") + idComprobante_.mid(0, 4) + QStringLiteral("-") +
                    idComprobante_.mid(4, 8) + idComprobante_.mid(12, 1);
  e.Abortar = false;
}

void PosteoRecibo::ActualizaTalonario() {
  EstadoRecibo& e = p_.Estado;
  const QString siguiente = QStringLiteral(" ") + QString::number(idComprobante_.mid(4, 8).toLongLong() + 1);
  // A failure here is not the data layer's to report: the receipt is saved, the operator gets the posting's own
  // warning, and the statement that moves the counter is kept among the failed ones to be run again.
  std::optional<Err> fallo;
  ast::Entorno& en = ast::entorno();
  const auto previo = en.TratamientoErrores;
  struct Repone {
    ast::Entorno& en;
    const decltype(previo)& p;
    ~Repone() { en.TratamientoErrores = p; }
  } repone{en, previo};
  en.TratamientoErrores = [&](const Err& x, const QString&) {
    if (!fallo) fallo = x;
    return int(vbAbort);
  };
  QString tc = e.TC, letra = idComprobante_.mid(12, 1), sentencia;
  ActualizaUltimoNumero(tc, QStringLiteral("VENTAS"), idComprobante_.mid(0, 4), siguiente, letra);
  if (!fallo) return;
  tc = e.TC;
  letra = idComprobante_.mid(12, 1);
  ActualizaUltimoNumero(tc, QStringLiteral("VENTAS"), idComprobante_.mid(0, 4), siguiente, letra, true, sentencia,
                        false, false);
  GrabaErrorSQL(sentencia, QString(), fallo->Number, fallo->Description);
  throw *fallo;
}

void PosteoRecibo::CopiaCentral() {
  if (!central_) {
    // A point of sale working without its central server: the receipt is kept for the central copy.
    if (ModoTPV()) {
      RegistraCopiaPendiente(0, QStringLiteral("Sin conexión con el servidor central."));
      MsgBox(QStringLiteral("No hay conexión con el servidor central: el recibo ") + tcRecibo_ + QStringLiteral(" ") +
                 idComprobante_ +
                 QStringLiteral(" quedó grabado en este puesto y su copia queda pendiente de envío al central."),
             vbExclamation, kTituloBD);
    }
    return;
  }
  Conexion& c = DBCentralTPV().gCnn;
  long nativo = 0;
  QString descripcion;
  if (!c.Execute(lote_)) {
    const ErrorDB err = c.Errors().isEmpty() ? ErrorDB{} : c.Errors().first();
    nativo = err.NativeError;
    descripcion = err.Description.isEmpty() ? QStringLiteral("error sin descripción") : err.Description;
    c.ClearErrors();
    central_.reset();  // rolls the central transaction back
  } else {
    try {
      central_->Commit();
      central_.reset();
      return;
    } catch (const ExcepcionDB& x) {
      nativo = x.error.NativeError;
      descripcion = x.error.Description;
      central_.reset();
    }
  }
  // The two databases would drift apart without a trace: the operator is told, the error row written and
  // the whole batch kept for sending again.
  GrabaErrorSQL(enviadas_.join(QStringLiteral("\r")) + lote_, QString(), nativo, descripcion);
  RegistraCopiaPendiente(nativo, descripcion);
  MsgBox(
      QStringLiteral("El servidor central no tomó la copia del recibo ") + tcRecibo_ + QStringLiteral(" ") +
          idComprobante_ + QStringLiteral(": ") + descripcion +
          QStringLiteral("\r\nEl recibo quedó grabado en este puesto y su copia queda pendiente de envío al central."),
      vbExclamation, kTituloBD);
}

void PosteoRecibo::RegistraCopiaPendiente(long Nativo, const QString& Descripcion) {
  QString lote = QStringLiteral("BEGIN TRANSACTION");
  for (const QString& s : enviadas_) lote += QStringLiteral("\r") + s;
  lote += lote_ + QStringLiteral("\rCOMMIT TRANSACTION");
  Conexion& cn = DBPrincipal().gCnn;
  if (!cn.EjecutaConParametros(
          QStringLiteral("INSERT INTO AUX_COPIAS_CENTRAL (TC, IDCOMPROBANTE, FECHAHORA, LOTE, ERROR, DESCRIPCION, PC, "
                         "USUARIO, ENVIADA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
          {Variant(tcRecibo_), Variant(idComprobante_), Variant(QDateTime::currentDateTime()), Variant(lote),
           Variant(qint64(Nativo)), Variant(Descripcion.left(250)), Variant(KolmVek2::Sesion::Instancia().Identidad1()),
           Variant(UsuarioSesion())}))
    Err::Raise(ErrAutomatizacion, kRutina,
               QStringLiteral("no se pudo anotar la copia pendiente: ") +
                   (cn.Errors().isEmpty() ? QString() : cn.Errors().first().Description));
}

void PosteoRecibo::CentrosDeCosto() {
  EstadoRecibo& e = p_.Estado;
  if (!e.CCosto) e.CCosto = std::make_shared<ClsCCosto>();
  QString texto;
  bool omitido = false;
  for (;;) {
    texto.clear();
    if (!e.CCosto->HayCuentasCC(lista_)) break;
    texto = e.CCosto->SCriptCCosto(true, QString());
    if (texto.trimmed().compare(QStringLiteral("CANCELADO"), Qt::CaseInsensitive) != 0) break;
    if (MsgBox(QStringLiteral("Si cancela no se asignara ningun centro de Costo!") + QStringLiteral("\r\n") +
                   QStringLiteral("-Desea cancelar la asignacion de Centros de Costos???"),
               vbYesNo | vbInformation | vbDefaultButton2, QStringLiteral("Atención")) == vbYes) {
      omitido = true;
      break;
    }
  }
  if (omitido) return;
  ListaDeSentencias cc;
  cc.first() = texto;
  bool fallo = false;
  long nativo = 0;
  QString descripcion;
  // The failed script stays among the failed statements (the data layer writes its row); the operator is told
  // once, in the posting's words, and may open the split again on this receipt.
  GActualizarDatoScript(cc, fallo, nativo, false, false, nullptr, &descripcion, false);
  if (!fallo) return;
  if (MsgBox(QStringLiteral("El recibo ") + tcRecibo_ + QStringLiteral(" ") + idComprobante_ +
                 QStringLiteral(" quedó grabado, pero falló la distribución por centros de costo: ") + descripcion +
                 QStringLiteral("\r\nLa distribución quedó anotada entre los errores (AUX_ERR) para grabarla más "
                                "tarde. ¿Desea cargarla de nuevo ahora?"),
             vbExclamation | vbRetryCancel, kTituloBD) == vbRetry)
    CentrosDeCosto();
}
