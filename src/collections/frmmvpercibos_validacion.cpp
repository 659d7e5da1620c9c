// Field checks and pre-save checks of the collections screen: the one check routine of every header box and
// grid editor, and the whole receipt checked again before it is saved.
#include "collections/frmmvpercibos.h"

#include "accounting/ast.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/servicios.h"

#include <QRegularExpression>

using U = KolmVek2::Utilidades;

namespace {

// The data fields a receipt cannot go without. A name counts as listed when it occurs anywhere in the text.
const QString kObligatorios = QStringLiteral(
    "SUCURSAL , NUMERO , LETRA , NOMBRE , DOMICILIO , LOCALIDAD , CODIGOPOSTAL , CondiciónIVA , "
    "DOCUMENTOTIPO , IDCOND_CPRA_VTA , IDPROVINCIA , CLASEPR , IdMotivoVta");

bool Es(const QString& nombre, std::initializer_list<const char*> l) {
  for (const char* x : l)
    if (nombre == QLatin1String(x)) return true;
  return false;
}

}  // namespace

void FrmMvPercibos::Rechaza(const QString& Mensaje) {
  Estado.Abortar = true;
  Estado.Mensaje = Mensaje;
}

bool FrmMvPercibos::CampoValida(TextBox& Campo) {
  Estado.Abortar = false;
  Estado.Mensaje.clear();
  bool resultado = false;
  const QString nombreControl = Campo.DataField().trimmed();
  const QString nombre = nombreControl.toUpper();
  const bool esCliente = nombre == QLatin1String("CABCUENTA");

  // Other modules' tests stand in for the header and document checks.
  if (auto& v = ServiciosPantallaPercibos().ValidacionCampo;
      v && !esCliente && !nombre.startsWith(QLatin1String("MP_"))) {
    v(*this, Campo);
    return false;
  }

  // A failed check never reads as an accepted field: only Ignore outside a save goes on as if nothing failed.
  Pasos p([this](const Err& e) {
    const int r = U::DialogoError(e, KolmVek2::BotonesErrorPorDefecto, QStringLiteral("CAMPO_VALIDA"));
    if (r != vbRetry && (r != vbIgnore || Estado.Grabando)) Estado.Abortar = true;
    return r;
  });
  p << [&] {
    const QString texto = Campo.Text().trimmed();
    if (!nombre.isEmpty() && texto.isEmpty() && kObligatorios.contains(nombre, Qt::CaseInsensitive)) {
      Rechaza(QStringLiteral("Se debe informar el Campo: ") + nombreControl);
      return;
    }
    if (nombre == QLatin1String("FECHA"))
      ValidaFechaContable(Campo, texto);
    else if (nombre == QLatin1String("FECHASUBDIARIO"))
      ValidaFechaRecibo(Campo, texto);
    else if (esCliente)
      ValidaCuentaCliente(Campo, texto);
    else if (nombre == QLatin1String("SUCURSAL"))
      ValidaSucursal(Campo, texto);
    else if (nombre == QLatin1String("NUMERO"))
      ValidaNumero(Campo, texto);
    else if (nombre == QLatin1String("LETRA"))
      ValidaLetra();
    else if (nombre == QLatin1String("CONCEPTO") && texto.contains(QRegularExpression(QStringLiteral("[\r\n]"))))
      Rechaza(TextoConceptoConSaltos);
    else if (Es(nombre, {"AP_TCO", "AP_SUCURSAL", "AP_NUMERO", "AP_LETRA", "AP_COBRADO"}))
      resultado = ValidaCeldaDocumento(Campo, nombre, texto);
    else if (Es(nombre, {"NPSUCURSAL", "NPNUMERO", "NPLETRA"}))
      ValidaNotaDePedido(Campo, nombre, texto);
    else if (Es(nombre,
                {"MP_CUENTA", "MP_IMPORTE", "MP_CLEARING", "MP_SERIE", "MP_COMPROBANTE", "MP_BANCO", "MP_VENCIMIENTO"}))
      resultado = CampoValidaMedioDePago(Campo, nombre);
  } << [&] {
    if (resultado && !Estado.Grabando) ObtieneTotales();
  };
  const bool completo = p.Run();
  if (!completo) resultado = false;

  // The common exit: a save refused by any field leaves the customer locked (the customer's own check opens
  // the header again during a save).
  if (Estado.Grabando && (Estado.Abortar || p.UltimoError()))
    SigueTrasFallo(QStringLiteral("CAMPO_VALIDA"), [&] { txtfields(0).SetEnabled(false); });
  if (Estado.Abortar) {
    resultado = false;
    if (!Estado.Mensaje.isEmpty())
      MsgBox(Estado.Mensaje, vbCritical | vbOKOnly, QStringLiteral("Aviso al operador..."));
  }
  Estado.Mensaje.clear();
  return resultado;
}

// ---------------------------------------------------------------------------------------------------------
// The whole receipt before it is saved

namespace {
// Progress of the checks in the status bar under the grids (its last panel).
void Progreso(StatusBar& b, const QString& texto) {
  SigueTrasFallo(QStringLiteral("DatosValidos"), [&] {
    if (b.PanelsCount() < 1) return;
    b.Panels(b.PanelsCount()).Text = texto;
    b.Refresca();
  });
}
}  // namespace

bool FrmMvPercibos::DatosValidos() {
  // The progress text goes however the checks end.
  struct Limpia {
    StatusBar& b;
    ~Limpia() { Progreso(b, QString()); }
  } limpia{*StatB};
  ObtieneTotales();
  Estado.Abortar = false;

  // What the printed receipt can hold.
  const int32_t copias = U::TextoAEntero(Variant(Cfg(QStringLiteral("PercibosCopiasPorPagina")).trimmed()));
  const int32_t items = U::TextoAEntero(Variant(Cfg(QStringLiteral("PercibosItems")).trimmed()));
  const int32_t tildados = CuentaComprobantesTildados();
  int32_t medios = CuentaMediosDePago();
  if (items > 0 && (tildados > items || medios > items)) {
    Estado.Abortar = true;
    QString t = QStringLiteral("Atención: se ha Configurado un máximo de ") + QString::number(items) +
                QStringLiteral(" Items para la Impresión de Recibos ");
    if (copias > 0)
      t += QStringLiteral(" y de ") + QString::number(copias) + QStringLiteral(" copias de recibos por Página ");
    t += QStringLiteral(" Ud ha informado ") + QString::number(tildados) + QStringLiteral(" Comprobantes y ") +
         QString::number(medios) + QStringLiteral(" medios de pago.") +
         QStringLiteral(" por tanto modifique desde configuración del sistema la cantidad de item's por recibo") +
         QStringLiteral(" o bien modifique los comprobantes afectados y los medios de pago.");
    MsgBox(t, vbCritical, QStringLiteral("Impresión del Recibos"));
    return false;
  }

  // Every header box in index order; the first refusal stops.
  for (TextBox* t : txtfields.Miembros()) {
    CampoValida(*t);
    if (Estado.Abortar) return false;
  }

  medios = CuentaMediosDePago();
  if (medios == 0) {
    Estado.Abortar = true;
    // A receipt with nothing at all says so and what it takes; one with documents keeps the usual words.
    const QString t =
        CuentaComprobantesTildados() == 0
            ? QStringLiteral("El recibo está vacío: no hay comprobantes tildados ni medios de pago informados.") +
                  vbCrLf + vbCrLf +
                  QStringLiteral(
                      "Para grabarlo informe al menos un medio de pago (efectivo, cheque, tarjeta, "
                      "retención...) o tilde un anticipo o crédito pendiente, y vuelva a intentarlo")
            : QStringLiteral(
                  "No hay informados medios de pago, esto impedira que vuelva a cargar el recibo, complete "
                  "los medios de pago, y vuelva a intentarlo");
    MsgBox(t, vbCritical, QStringLiteral("Aviso al operador"));
    return false;
  }

  // The documents again, and the seller they belong to.
  Estado.Grabando = true;
  Estado.VendedorRecibo.clear();
  bool avisado = false;
  MSFlexGrid& g1 = *MSFlexGrid1;
  const int filas1 = g1.Rows();
  for (int r = 1; r < filas1; ++r) {
    if (g1.TextMatrix(r, 5).trimmed().isEmpty()) continue;
    Progreso(*StatB, QStringLiteral("ACTUALIZANDO DATOS... ESPERE POR FAVOR ") + QString::number(r));
    g1.SetRow(r);
    g1.SetCol(3);
    TxtEdit->SetText(g1.TextMatrix(r, 3));
    TextPropiedades(*TxtEdit, 3);
    CampoValida(*TxtEdit);
    if (Estado.Abortar) return false;
    const QString s = g1.TextMatrix(r, 6).trimmed();
    if (s.isEmpty()) continue;
    if (Estado.VendedorRecibo.isEmpty()) {
      Estado.VendedorRecibo = s;
    } else if (s.compare(Estado.VendedorRecibo, Qt::CaseInsensitive) != 0 && Estado.ComisionPorPercibo && !avisado) {
      const int resp = MsgBox(
          QStringLiteral("Esta realizando una percibo de comprobantes que contienen mas de un vendedor, ") + vbCrLf +
              QStringLiteral("el sistema puede asignar la percibo a un solo vendedor...") + vbCrLf + vbCrLf +
              QStringLiteral("-Desea cancelar la grabacion y corregir la seleccion de comprobantes...? ") + vbCrLf +
              QStringLiteral("Seleccione SI para cancelar la grabacion ") + vbCrLf +
              QStringLiteral("Seleccione NO para continuar... "),
          vbYesNo | vbQuestion, QStringLiteral("Atención"));
      if (resp != vbNo) {
        MsgBox(QStringLiteral("-Se ha cancelado la grabacion!"), vbOKOnly, TituloPrograma);
        Estado.Abortar = true;
        return false;
      }
      MsgBox(QStringLiteral("La percibo sera asignada al vendedor: ") + Estado.VendedorRecibo + vbCrLf +
                 QStringLiteral("Para no volver a ver este mensaje, seleccione No validar comision por percibos, "
                                "desde configuracion del sistema/Ventas"),
             vbOKOnly, TituloPrograma);
      avisado = true;
    }
  }

  if (Estado.VendedorRecibo.isEmpty())
    Estado.VendedorRecibo = ObtieneVendedorCuenta(Campo(QStringLiteral("CABCUENTA")).Text());
  if (Estado.VendedorRecibo.trimmed().isEmpty() && Estado.ComisionPorPercibo) {
    MsgBox(QStringLiteral("No se permite grabar un movimiento si la cuenta no tiene vendedor asociado, por favor "
                          "verifique la cuenta") +
               Campo(QStringLiteral("CABCUENTA")).Text() + vbCrLf + QStringLiteral("-Se ha cancelado la grabacion!"),
           vbInformation, QStringLiteral("Aviso al operador"));
    Estado.Abortar = true;
    return false;
  }

  // The payment means again, every cell the editing checks: account, bank (when the row has one or is a
  // cheque), series, voucher number, clearing, due date and amount (as the amount it stands for). Each cell is
  // checked on its own row, whatever a check before it did to the current row.
  MSFlexGrid& g2 = *MSFlexGrid2;
  const int filas2 = g2.Rows();
  for (int r = 1; r < filas2; ++r) {
    Progreso(*StatB, QStringLiteral("VALIDANDO DATOS... ESPERE POR FAVOR ") + QString::number(r));
    g2.SetRow(r);
    g2.SetCol(0);
    if (g2.TextMatrix(r, 0).trimmed().isEmpty()) continue;
    QString d;
    const bool cheque = EsMedioDePagoCheque(g2.TextMatrix(r, 0).trimmed(), d, QString());
    for (const int col : {0, 2, 4, 5, 8, 6, 7}) {
      if (col == 2 && !cheque && g2.TextMatrix(r, 2).trimmed().isEmpty()) continue;
      g2.SetRow(r);
      g2.SetCol(col);
      const QString celda = g2.TextMatrix(r, col);
      // The amount goes back into the editor as the cashier would type it: the workstation's separators.
      txtEdit2->SetText(col == 7 ? CStr(Variant(U::ValorMoneda(Variant(celda)))) : celda);
      TextPropiedades(*txtEdit2, col);
      CampoValida(*txtEdit2);
      if (Estado.Abortar) return false;
    }
  }
  return !Estado.Abortar;
}
