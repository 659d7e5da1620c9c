/*
 * Takes the receipts screen from start-up through each new receipt to shutdown. Form_Load reads
 * the command line and the settings into Estado, joins the central point-of-sale server when there
 * is one, opens the main recordset and then calls Inicializa. Inicializa empties fields, grids and
 * lists for a new receipt, and is run again when a voucher is opened from the data sheet. Steps
 * are queued in a Pasos chain and run in order, so their sequence carries the dependencies between
 * them. Calls that touch the session, the style or the program's end go through the functions held
 * by ServiciosPantallaPercibos().
 */
#include "collections/frmmvpercibos.h"

#include "collections/dialogs/frmdatostarjeta.h"

#include "cash/frmbilletes.h"

#include "data/db_dll.h"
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
#include <QFontMetricsF>
#include <QDir>
#include <QStringList>
#include <cmath>

namespace {

using U = KolmVek2::Utilidades;

// These literals hold the colour as blue, green, red: FFC0C0 is full blue with paler green and
// red, so a light blue and not a light red.
const QString kAzul = QStringLiteral("&H00FFC0C0&");
const QString kVerde = QStringLiteral("&H00C0FFC0&");
const QString kCeleste = QStringLiteral("&H00FFFFC0&");
const QString kArchivoIni = QStringLiteral("HD627MW.INI");

// A setting is on only when its trimmed value is "SI" in upper or lower case; an empty value, "S"
// or "1" counts as off.
bool Si(const QString& clave) { return Cfg(clave).trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0; }

// The command-line tags are found without regard to case.
int Busca(const QString& texto, const QString& tag, int desde = 0) {
  // Gives the position of the tag, or -1 when it is absent, so 0 is a valid find and callers
  // compare with >= 0.
  return texto.indexOf(tag, desde, Qt::CaseInsensitive);
}

// The value of "@ParametroAdicional" that starts at `i`: after its "=" up to the first "|" or ";".
QString ValorParametroAdicional(const QString& texto, int i) {
  // With "@ParametroAdicional=A/B|C;D" the value is "A/B". Without an "=" it is empty, and without
  // a closing mark it runs to the end of the text.
  const int igual = texto.indexOf(QLatin1Char('='), i);
  if (igual < 0) return QString();
  int fin = int(texto.size());
  for (const QChar c : {QLatin1Char('|'), QLatin1Char(';')}) {
    // The nearer of the two marks wins whichever is tried first, because fin only ever moves down.
    const int p = texto.indexOf(c, igual + 1);
    if (p >= 0 && p < fin) fin = p;
  }
  return texto.mid(igual + 1, fin - igual - 1);
}

// A "dd/mm/yyyy" (or dd/mm/yy) text that names a real day.
std::optional<QDate> FechaDeTexto(const QString& t) {
  const QString s = t.trimmed();
  // The four-digit year is tried first and the two-digit forms after it; a text that fits none, or
  // names a day such as 31/02, gives nullopt.
  for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "d/M/yy"}) {
    QDate d = QDate::fromString(s, QString::fromLatin1(f));
    if (d.isValid()) {
      // Qt reads a two-digit year as 19xx, so the years before 1930 move one century up:
      // "05/03/24" is read as 1924 and becomes 2024, while "05/03/85" stays 1985.
      if (QString::fromLatin1(f).endsWith(QLatin1String("yy")) &&
          !QString::fromLatin1(f).endsWith(QLatin1String("yyyy")))
        d = d.addYears(d.year() < 1930 ? 100 : 0);
      return d;
    }
  }
  return std::nullopt;
}

// Shows the error with the routine's name and hands the dialog's answer back to the Pasos chain
// that called it.
int Responde(const Err& e, const QString& rutina) {
  return U::DialogoError(e, KolmVek2::BotonesErrorPorDefecto, rutina);
}

}  // namespace

// These are the working defaults. Each is a replaceable function, so the form can be loaded with
// other behaviour, for instance without ending the program on unload.
ServiciosPercibos::ServiciosPercibos()
    : RecuperaUltimosValores([](Form& f) { RecuperaUltimosValoresDB(f); }),
      GrabaUltimosValores([](Form& f) { GrabaUltimosValoresDB(f); }),
      AplicarEstilo([](Form& f, bool menu, int16_t estilo) { AplicarEstiloFormulario(f, menu, estilo); }),
      AsignarIcono([](Form& f) { AsignarIconoFormulario(f); }),
      LineaDeComandos([] { return LineaDeComandosSesion(); }),
      TerminaPrograma([] { End(); }),
      ValidacionCliente([](FrmMvPercibos& f) { f.CampoValida(f.Campo(QStringLiteral("CABCUENTA"))); }),
      PideDatosTarjeta(
          [](QString& cta, QString& desc, QString& socio, QString& cupon, QString& cuotas, QString& aut, QString& obs) {
            return PideDatosTarjetaCredito(cta, desc, socio, cupon, cuotas, aut, obs);
          }) {}

ServiciosPercibos& ServiciosPantallaPercibos() {
  // One instance serves the whole program: a function replaced here holds for every receipts
  // screen from then on, and has to be in place before Form_Load if it concerns the start-up.
  static ServiciosPercibos s;
  return s;
}

// The count form lives as long as the screen that loaded it.
FrmMvPercibos::~FrmMvPercibos() { DescargaFrmBilletes(); }

void FrmMvPercibos::EnlazaEventos() {
  UtilVek1->click = [this](QString& t) { UtilVek1_click(t); };
  UtilVek1->GotFocus.Conecta(this, &FrmMvPercibos::UtilVek1_GotFocus);
  chkProforma->Click.Conecta(this, &FrmMvPercibos::chkProforma_Click);
  cmdChange->Click.Conecta(this, &FrmMvPercibos::cmdChange_Click);
  cboUnegocio->Click.Conecta(this, &FrmMvPercibos::cboUnegocio_Click);
  cmdSiguiente->Click.Conecta(this, &FrmMvPercibos::CmdSiguiente_Click);
  CmdBilletes->Click.Conecta(this, &FrmMvPercibos::CmdBilletes_Click);
  CmdCtaCte->Click.Conecta(this, &FrmMvPercibos::CmdCtaCte_Click);
  CmdReimprimir->Click.Conecta(this, &FrmMvPercibos::CmdReimprimir_Click);
  SSTab1->Click.Conecta(this, &FrmMvPercibos::SSTab1_Click);
  EnlazaEventosEncabezado();
  EnlazaEventosListas();
  EnlazaEventosTotales();
  EnlazaEventosGrillas();
}

QString FrmMvPercibos::LineaDeComandos() const { return ServiciosPantallaPercibos().LineaDeComandos(); }

int FrmMvPercibos::IndiceCampo(const QString& campo) { return Dll_Texto().ClsID(campo, txtfields); }

// ---------------------------------------------------------------------------------------------------------
// Start-up and shutdown

void FrmMvPercibos::Form_Load() {
  QString T;
  // The steps share T by reference and run only at p.Run(). An error in one of them goes to
  // Responde.
  Pasos p([](const Err& e) { return Responde(e, QStringLiteral("Form_Load")); });
  p << [&] { T = LineaDeComandos(); } << [&] {
    // Only "@CBFP" and "@VIAJE" are looked for in the additional parameter when it is given.
    // The "/" is looked for in the additional parameter's own value: every path on the line (the database
    // file of the start parameters, for one) holds one too.
    const int i = Busca(T, QStringLiteral("@ParametroAdicional"));
    // T is narrowed to the additional parameter only when that value holds a "/"; otherwise the
    // tags below are looked for on the whole line.
    if (i >= 0 && ValorParametroAdicional(T, i).contains(QLatin1Char('/'))) {
      QString resto = T.mid(i);
      const int barra = resto.indexOf(QLatin1Char('|'));
      // "@ParametroAdicional=" is 20 characters long, so "@ParametroAdicional=/@CBFP|X" leaves
      // "/@CBFP". The lower limit of 0 matters when the "|" comes before position 20, since mid
      // takes a negative length as "to the end".
      T = barra < 0 ? QString() : resto.mid(20, std::max(0, barra - 20));
    }
  } << [&] {
    BusquedaCodigo1->SetVisible(false);
    BusquedaCodigo2->SetVisible(false);
  } << [&] {
    // Without a connection the rest of the load is skipped, as the later steps read settings and
    // open the main table.
    if (!VerificaConexion(false, QString(), QString(), 3)) Pasos::Sale();
  } << [&] {
    ServiciosPantallaPercibos().RecuperaUltimosValores(*this);
  } << [&] {
    ServiciosPantallaPercibos().AplicarEstilo(*this, true, -1);
  } << [&] {
    AjustaDisenoALaLetra();
  } << [&] {
    cargarbotones();
  } << [&] {
    MuestraCambioUnidadNegocio(true);
    // The unit's box starts a little inside the change button: a label lies under the button, so the
    // button's edge stays whole.
    LBLUNEG->ZOrder(1);
  } << [&] {
    const bool pedido = Si(QStringLiteral("RelacionaCBaNP"));
    FrmPedido->SetEnabled(pedido);
    FrmPedido->SetVisible(pedido);
  } << [&] {
    CargaBarraEstado(*sbStatusBar, QString());
  } << [&] {
    ModoTPV() = HayServidorTPV();
  } << [&] {
    if (!ModoTPV()) {
      LblMsj->SetCaption(QString());
      // This return ends only the current step and the load goes on; Pasos::Sale() is what leaves
      // the whole chain.
      return;
    }
    // The call returns nothing: whether it worked is read from the connection's open flag, and a
    // failure here still lets the screen work locally.
    ConectaServidorCentral();
    DB_Dll& c = DBCentralTPV();
    if (c.gOpenFlag) {
      LblMsj->SetCaption(QStringLiteral("Servidor: ") + c.gServidor + QStringLiteral(" Db: ") + c.gDBName);
      c.EjecutaConsultaSQL(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE SERVER = ") +
                           DB_Dll::SQLValue(c.gServidor));
    } else {
      LblMsj->SetCaption(QStringLiteral("NO CONECTADO Srv: ") + Cfg(QStringLiteral("TPV_SERVER")) +
                         QStringLiteral(" db: ") + Cfg(QStringLiteral("TPV_DBNAME")).trimmed());
    }
  } << [&] {
    // The state first, so the box's click handler finds nothing to change.
    Estado.EsProforma = Busca(T, QStringLiteral("@CBFP")) >= 0;
    chkProforma->SetValue(Estado.EsProforma ? vbChecked : vbUnchecked);
    Estado.Viaje.clear();
  } << [&] {
    const int i = Busca(T, QStringLiteral("@VIAJE"));
    if (i < 0) return;
    // "@VIAJE=123|" gives "123": the 7 skips the tag with its "=". A tag that lacks the "=" or the
    // closing "|" raises an error instead of taking a doubtful key.
    const int inicio = Busca(T, QStringLiteral("@VIAJE="));
    const int barra = inicio < 0 ? -1 : T.indexOf(QLatin1Char('|'), inicio + 7);
    if (barra < 0) Err::Raise(ErrLlamadaNoValida, FuentePrograma, QStringLiteral("El viaje no termina con \"|\"."));
    Estado.Viaje = T.mid(inicio + 7, barra - inicio - 7);
  } << [&] {
    // The full line is read again because the first step may have cut T down to the additional
    // parameter, where the operating date would not be found.
    T = LineaDeComandos();
    Estado.FechaOperativa.clear();
  } << [&] {
    const int i = Busca(T, QStringLiteral("@FHOPERATIVA"));
    // The 13 skips "@FHOPERATIVA=" and the 10 is the length of "dd/mm/yyyy".
    if (i >= 0) Estado.FechaOperativa = T.mid(i + 13, 10);
  } << [&] {
    // A missing or unreadable date falls back to the server's day, not the workstation's. The text
    // is then rewritten, so from here on FechaOperativa has the full "dd/mm/yyyy" form.
    auto f = FechaDeTexto(Estado.FechaOperativa);
    const QDate d = f ? *f : FechaServidor().date();
    Estado.FechaOperativa = d.toString(QStringLiteral("dd/MM/yyyy"));
  } << [&] {
    Estado.NoProponeNumero = Si(QStringLiteral("NoProponeNroCB"));
  } << [&] {
    U::PreparaFormulario(*this, false);
  } << [&] {
    ServiciosPantallaPercibos().AsignarIcono(*this);
    // Set before the next two steps: AbrirRecordset builds its query from TablaActiva, and
    // Inicializa limits the header fields by it.
    Estado.TC = QStringLiteral("CB");
    Estado.TablaActiva = QStringLiteral("MV_ASIENTOS");
  } << [&] {
    AbrirRecordset(Estado.TablaActiva);
  } << [&] {
    // Needs the operating date settled above, since it writes that date into the date boxes.
    Inicializa();
  } << [&] {
    Estado.MezclarProformas = Si(QStringLiteral("MezclarProformas"));
    Estado.ComisionPorPercibo = Si(QStringLiteral("ComisionPorPercibo"));
    Estado.DescuentoConIVA = Si(QStringLiteral("CBDtoLIVA"));
  } << [&] {
    DatosUsuario();
  } << [&] { UtilVek1->SetTopOffset(70); };
  p.Run();
}

void FrmMvPercibos::ConectaServidorCentral() {
  Pasos p([](const Err& e) { return Responde(e, QString()); });
  QString sucursal;
  p << [&] {
    // This chain is separate from Form_Load's, so leaving it early ends only the connection
    // attempt and the load continues.
    if (!HayServidorTPV()) Pasos::Sale();
  } << [&] {
    sucursal = Cfg(QStringLiteral("TPV_SUCURSAL")).trimmed();
    // The operator is asked only while no point of sale is stored.
    if (!sucursal.isEmpty()) return;
    const QString r =
        InputBox(QStringLiteral("Ingrese el Punto de Venta: "), QStringLiteral("Configuración de Punto de Venta"))
            .trimmed();
    // An empty or cancelled answer stores nothing; the branch box is then left alone below and the
    // question returns at the next start.
    if (r.isEmpty()) return;
    // Only a number is a point of sale; anything else is asked again at the next start.
    bool ok = false;
    const int n = r.toInt(&ok);
    if (!ok || n < 0 || n > 9999) {
      MsgBox(QStringLiteral("El punto de venta debe ser un número de hasta 4 cifras."), vbExclamation,
             TituloAvisoOperador);
      return;
    }
    // Stored with four digits, so an answer of "7" is kept as "0007".
    sucursal = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    GrabaDfg(QStringLiteral("TPV_SUCURSAL"), sucursal, QString(), false, GrupoDatos, true, false);
  } << [&] {
    if (sucursal.isEmpty()) return;
    bool ok = false;
    const int n = sucursal.toInt(&ok);
    // The stored value may not have been typed through the prompt: a number is padded again ("12"
    // shows as "0012") and any other text is shown unchanged.
    Campo(QStringLiteral("sucursal")).SetText(ok ? QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) : sucursal);
  } << [&] {
    // The connection is opened here only when the setting is exactly "NO", in any case; an empty
    // setting also ends the routine.
    if (Cfg(QStringLiteral("TPV_PORINTERNET")).trimmed().compare(QStringLiteral("NO"), Qt::CaseInsensitive) != 0)
      Pasos::Sale();
  } << [&] {
    // The old connection is closed before its parameters change; left open, its flag could be
    // taken below for the success of the new attempt.
    if (DBCentralTPV().gOpenFlag) DBCentralTPV().Cierra();
  } << [&] {
    DB_Dll& c = DBCentralTPV();
    c.gServidor = Cfg(QStringLiteral("TPV_SERVER"));
    c.gDBName = Cfg(QStringLiteral("TPV_DBNAME"));
    c.gUsuario = Cfg(QStringLiteral("TPV_USUARIO"));
    c.gUserPassWord = Cfg(QStringLiteral("TPV_PASSWORD"));
  } << [&] {
    DBCentralTPV().OpenServerADODB(false, 3, QString(), true, false);
  } << [&] {
    // Success ends the chain silently. Otherwise the operator is told, no error is raised, and
    // Form_Load shows the unconnected caption.
    if (DBCentralTPV().gOpenFlag) Pasos::Sale();
    MsgBox(QStringLiteral("No se pudo conectar al servidor central, se encuentra trabajando en modo local."),
           vbCritical, QStringLiteral("Aviso al operador!"));
  };
  p.Run();
}

void FrmMvPercibos::AbrirRecordset(const QString& lTablaActiva) {
  Pasos p([](const Err& e) { return Responde(e, QStringLiteral("Abrir Recordser")); });
  p << [&] {
    // One row is enough to give the recordset all the table's columns without reading the whole
    // table.
    DBPrincipal().AbrirRecordset(
        QStringLiteral("SELECT TOP 1 * FROM ") + lTablaActiva + QStringLiteral(" with(nolock) "),
        *Estado.RecordsetPrincipal, nullptr, adOpenDynamic, adLockOptimistic, -1, true);
  };
  p.Run();
}

void FrmMvPercibos::Form_Unload(int& Cancel) {
  (void)Cancel;
  Pasos p([](const Err& e) { return Responde(e, QStringLiteral("Form_Unload")); });
  // The order counts: pending transactions are confirmed while the connection is open, then the
  // form's last values are saved, and the program ends last because nothing after that step can be
  // relied on. Cancel is not set, so this handler does not refuse the close.
  p << [&] {
    if (DBPrincipal().gOpenFlag) ConfirmaTransaccionesPendientes();
  } << [&] {
    ServiciosPantallaPercibos().GrabaUltimosValores(*this);
  } << [&] { ServiciosPantallaPercibos().TerminaPrograma(); };
  p.Run();
}

void FrmMvPercibos::Descarga() { Unload(vbFormCode); }

// ---------------------------------------------------------------------------------------------------------
// Receipt reset and screen state

void FrmMvPercibos::Inicializa() {
  // Filled by one step and read by a later one, so it lives outside both.
  bool noMostrar = false;
  Pasos p([](const Err& e) { return Responde(e, QStringLiteral("Inicializa 0")); });
  p <<
      [&] {
        Estado.HayDescuentoPrevio = false;
        Estado.EsNuevo = false;
      }
    << [&] { Estado.TopeRG1547 = U::ValorMoneda(Variant(Cfg(QStringLiteral("ValorTopeRG1547")))); } <<
      [&] {
        // The date on screen is kept before ClsInicializa empties the header fields; the date step
        // below needs it when the operator has fixed the date.
        Estado.FechaFijada = Campo(QStringLiteral("FECHA")).Text().trimmed();
        Estado.TCPlanilla.clear();
        Estado.SucNroLetraPlanilla.clear();
      }
    << [&] { Dll_Texto().ClsInicializa(*this, 0, QStringLiteral(".."), QStringLiteral("txtfields")); }
    << [&] { Dll_Texto().ClsLimitaTextos(txtfields, Estado.TablaActiva, DBPrincipal().gConnString); }
    << [&] { txtPorcentaje->SetText(QString()); }
    << [&] { noMostrar = Si(QStringLiteral("NoMostrarDescuentosEnPercibos")); }
    // A new receipt starts with no counted cash; the first reset loads the count form (hidden).
    <<
      [&] {
        FrmBilletes& b = FrmBilletesActual();
        b.ImporteBilletes = Currency();
        for (int i = 0; i < FrmBilletes::Cajas; ++i) b.TxtCantidad(i).SetText(QString());
      }
    <<
      [&] {
        // Zero as every amount on the screen shows it: with the workstation's decimal separator.
        const QString cero = FmtMonedaCur(Currency(), 2);
        TxtTot_Cobrado->SetText(cero);
        TxtTot_Creditos->SetText(cero);
        TxtTot_Debitos->SetText(cero);
        TxtTot_Descuentos->SetText(cero);
      }
    <<
      [&] {
        TxtTot_Descuentos->SetVisible(!noMostrar);
        lblTitulo(5).SetVisible(!noMostrar);
      }
    << [&] { Estado.FiltraPorUnidad = Si(QStringLiteral("chequesxunegocio")); } << [&] { InicializaGrids(); } <<
      [&] {
        // The previous date survives only if the box is ticked and the text names a real day. On
        // the first reset, with an empty date box, the operating date is used even when the box is
        // ticked.
        const bool fija = chkFijarFecha->Value() == vbChecked && FechaDeTexto(Estado.FechaFijada).has_value();
        const QString f = fija ? Estado.FechaFijada : Estado.FechaOperativa;
        Campo(QStringLiteral("FECHA")).SetText(f);
        Campo(QStringLiteral("FechaSubdiario")).SetText(f);
      }
    <<
      [&] {
        LvwCreditos->ListItemsClear();
        LvwPendientes->ListItemsClear();
        // The screen's current document goes with the lists: "Comprobante" on an empty receipt prints nothing
        // rather than the last clicked voucher filtered by the bare account prefix.
        CmdReimprimir->SetTag(QString());
        // The previous customer's address and phone go with it.
        LblDatos1->SetCaption(QString());
        LblDatos2->SetCaption(QString());
      }
    <<
      [&] {
        TextBox& c = Campo(QStringLiteral("CABCUENTA"));
        const QString prefijo = Cfg(QStringLiteral("TituloClientes")).trimmed();
        c.SetText(prefijo);
        // The caret goes behind the account prefix, so the operator types on from it instead of
        // over it.
        c.SetSelStart(int(prefijo.size()));
      }
    << [&] { SSTab1->SetTab(0); } << [&] { DetalleOn(false); } <<
      [&] {
        const QString seccion = SeccionImpresion();
        auto& ini = KolmVek2::ArchivoIni::Instancia();
        // A key missing from the file reads as "0", which leaves the box unticked; any other
        // number ticks it.
        UtilVek1->SetImpresoraChecked(
            Val(ini.Leer(kArchivoIni, seccion, QStringLiteral("Impresión"), QStringLiteral("0"))) != 0);
        UtilVek1->SetCompartirChecked(
            Val(ini.Leer(kArchivoIni, seccion, QStringLiteral("Mensaje"), QStringLiteral("0"))) != 0);
      }
    <<
      [&] {
        // The setting only ticks the box. When it is off, the box keeps whatever the operator last
        // chose.
        if (Si(QStringLiteral("PerciboAplicacionAuto"))) ChkMarcar->SetValue(vbChecked);
      }
    <<
      [&] {
        if (VerProformaSesion()) {
          chkProforma->SetVisible(true);
        } else {
          chkProforma->SetVisible(false);
          // A session that may not see proformas goes back to ordinary receipts even if the
          // command line had "@CBFP". The state changes before the box, so chkProforma_Click finds
          // both equal and asks nothing.
          Estado.EsProforma = false;
          chkProforma->SetValue(vbUnchecked);
        }
      }
    <<
      [&] {
        QString lista, codigos;
        Estado.ListaMediosDePago = ListaCuentasMedioDePago(lista, codigos);
      }
    << [&] { Campo(QStringLiteral("CABCUENTA")).SetEnabled(true); } <<
      [&] {
        const QString linea = LineaDeComandos();
        const int i = Busca(linea, QStringLiteral("@CLIENTE"));
        if (i < 0) return;
        // The 8 skips "@CLIENTE" and keeps the "=": "@CLIENTE=0001|;X" becomes "=0001|" once cut
        // at the ";", and then "0001".
        QString v = linea.mid(i + 8);
        const int pc = v.indexOf(QLatin1Char(';'));
        if (pc >= 0) v = v.left(pc);
        Estado.ClienteInicial = U::TextoEntre(v, QStringLiteral("="), QStringLiteral("|")).trimmed();
        txtfields(0).SetText(Estado.ClienteInicial);
        // Runs after the clearing steps, which would otherwise wipe what the validation loads for
        // this customer. As the line is read on each reset, the same customer is chosen again
        // every time.
        ValidaCampoCliente();
      }
    << [&] { LBLUNEG->SetCaption(Estado.UnidadNegocio); };
  // A chain that did not finish leaves the focus where it is.
  if (!p.Run()) return;
  EnfocaCliente();
}

void FrmMvPercibos::EnfocaCliente() {
  if (!Visible()) {
    // The window takes the focus only once it is shown: the start-up reset runs before that.
    focoClientePendiente_ = true;
    return;
  }
  // Cleared before the attempt, so a box that refuses the focus is not tried again at each later
  // activation.
  focoClientePendiente_ = false;
  // A box that cannot take the focus now (disabled, covered by the chooser) is left as it is.
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.EnfocaCliente"), [&] { Campo(QStringLiteral("CABCUENTA")).SetFocus(); });
}

void FrmMvPercibos::Form_Activate() {
  // A window is activated many times; the flag limits this to a focus still owed from a hidden
  // reset, so coming back to the window does not pull the caret out of another box.
  if (focoClientePendiente_) EnfocaCliente();
}

void FrmMvPercibos::ValidaCampoCliente() {
  // An empty function means no validation. The default runs CampoValida on the customer box.
  if (auto& f = ServiciosPantallaPercibos().ValidacionCliente) f(*this);
}

// The section name starts with the workstation's key, so each station keeps its own print and
// share choices.
QString FrmMvPercibos::SeccionImpresion() const { return ClaveEstacion() + QStringLiteral("ImpresiónPercibos"); }

void FrmMvPercibos::DetalleOn(bool Off) {
  // Despite the parameter's name, true opens the receipt for entry and false closes it.
  for (Frame* f : FrmEnc.Miembros()) f->SetEnabled(Off);
  for (TextBox* t : txtfields.Miembros()) t->SetEnabled(Off);
  UtilVek& b = *UtilVek1;
  const Variant si(true), no(false);
  if (Off) {
    b.SetNuevoEnabled(no);
    b.SetCancelarEnabled(si);
    b.SetBorrarEnabled(no);
    b.SetGrabarEnabled(si);
    b.SetCerrarEnabled(no);
    b.SetReporteEnabled(si);
  } else {
    // The loops above have just disabled every frame and box. Frame 0 and box 0 are opened again
    // so that a customer can still be chosen, which is how the next receipt starts.
    FrmEnc(0).SetEnabled(true);
    txtfields(0).SetEnabled(true);
    b.SetNuevoEnabled(si);
    b.SetBorrarEnabled(no);
    b.SetGrabarEnabled(no);
    b.SetCancelarEnabled(no);
    b.SetCerrarEnabled(si);
    b.SetReporteEnabled(si);
  }
}

void FrmMvPercibos::DatosUsuario() {
  // Emptied first, so a failed lookup or an unknown user leaves no seller instead of an earlier
  // one.
  Estado.VendedorUsuario.clear();
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.DatosUsuario"), [&] {
    Recordset rs;
    if (BuscaRegistro(QStringLiteral("TA_Usuarios"), Variant(UsuarioSesion()), QStringLiteral("Nombre"), rs, vbString,
                      QString(), true))
      Estado.VendedorUsuario = U::ValorCampo(rs.Fields(QStringLiteral("IdVendedor"))).ToString();
    DBPrincipal().CierraRecordset(rs);
  });
}

void FrmMvPercibos::chkProforma_Click() {
  const bool B = chkProforma->Value() == vbChecked;
  // Code that sets the box changes Estado.EsProforma first, so this test stops the handler there;
  // only a real change by the operator goes further.
  if (B == Estado.EsProforma) return;
  // With this header field still empty the type changes without a question and without reading the
  // customer again.
  if (txtfields(1).Text().isEmpty()) {
    Estado.EsProforma = B;
    return;
  }
  const QString pregunta = Estado.EsProforma ? QStringLiteral("¿Está seguro de cambiar Percibo Proforma a Percibo? ")
                                             : QStringLiteral("¿Está seguro de cambiar Percibo a Percibo Proforma?");
  if (MsgBox(pregunta, vbInformation | vbYesNo, TituloAvisoOperador) == vbYes) {
    Estado.EsProforma = B;
    // The customer again: the pending lists with the new rule, a number of the new type.
    ValidaCampoCliente();
  } else {
    // Puts the tick back after a "No". If that raises the click again, state and box already agree
    // and the handler returns at once.
    chkProforma->SetValue(Estado.EsProforma ? vbChecked : vbUnchecked);
  }
}

void FrmMvPercibos::AbrirComprobanteDesdePlanilla(const QString& TC, const QString& Cuenta,
                                                  const QString& SucNroLetra) {
  // Kept as a function because it is needed twice: once for the check below and once more after
  // Inicializa, which clears both fields.
  const auto toma = [&] {
    Estado.TCPlanilla = TC.trimmed().toUpper();
    Estado.SucNroLetraPlanilla = SucNroLetra.trimmed();
  };
  const QString cuenta = Cuenta.trimmed();
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.AbrirComprobanteDesdePlanilla"), [&] { toma(); });
  // A key of 12 characters or fewer is refused, while "000100000054X" (4 + 8 + 1 = 13) passes. The
  // length is taken before trimming, so surrounding blanks count.
  if (Estado.TCPlanilla.isEmpty() || cuenta.isEmpty() || SucNroLetra.size() <= 12) return;
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.AbrirComprobanteDesdePlanilla"), [&] { Inicializa(); });
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.AbrirComprobanteDesdePlanilla"), [&] { toma(); });
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.AbrirComprobanteDesdePlanilla"), [&] {
    Show();
    ZOrder(0);
    SetWindowState(vbNormal);
  });
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.AbrirComprobanteDesdePlanilla"), [&] {
    // Only "FP" selects proforma; any other type gives an ordinary receipt. This has to be settled
    // before the customer is validated, because the pending lists depend on it.
    Estado.EsProforma = Estado.TCPlanilla == QLatin1String("FP");
    chkProforma->SetValue(Estado.EsProforma ? vbChecked : vbUnchecked);
  });
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.AbrirComprobanteDesdePlanilla"),
                 [&] { Campo(QStringLiteral("CABCUENTA")).SetText(cuenta); });
  // As every step of the data sheet's call: its failure leaves the screen as it stands.
  SigueTrasFallo(QStringLiteral("FrmMvPercibos.AbrirComprobanteDesdePlanilla"), [&] { ValidaCampoCliente(); });
}

void FrmMvPercibos::AsignarDatos() {
  Pasos p([](const Err& e) { return Responde(e, QStringLiteral("Asignar Datos")); });
  p << [&] { InicializaGrids(); };
  p.Run();
}

void FrmMvPercibos::UtilVek1_GotFocus() { txtfields(0).SetCausesValidation(false); }

// ---------------------------------------------------------------------------------------------------------
// The two grids, empty and ready.

void FrmMvPercibos::InicializaGrids() {
  // Widths are given as a number of capital X in the form's font; 0 stands for a hidden column.
  const auto ancho = [this](int x) { return x == 0 ? 0.0 : std::round(TextWidth(QString(x, QLatin1Char('X')))); };
  // A shown column is never narrower than its heading in the grid's own font, with the cell's margins on both sides.
  const auto anchoConTitulo = [&](MSFlexGrid& g, int x, const QString& titulo) {
    const double a = ancho(x);
    // A hidden column stays at 0 here; taking the larger width for it too would make it appear
    // with its heading.
    return a == 0.0
               ? a
               : std::max(a, std::round(PixelesATwips(QFontMetricsF(g.Font().Qt()).horizontalAdvance(titulo))) + 150.0);
  };
  // A number column shows every digit of the longest number it holds in the grid's own font, with the cell's
  // margins on both sides.
  const auto anchoCifras = [](MSFlexGrid& g, int n) {
    // Zeros stand for any digit, as digits normally share one width in a font. Twelve of them
    // leave room for "1.234.567,89", whose separators are not wider than a digit.
    return std::round(PixelesATwips(QFontMetricsF(g.Font().Qt()).horizontalAdvance(QString(n, QLatin1Char('0'))))) +
           150.0;
  };
  const QString cero = FmtMonedaCur(Currency(), 2);
  LblPendientes->SetCaption(QStringLiteral("Débitos Pendientes : ") + cero);
  lblCreditosPendientes->SetCaption(QStringLiteral("Creditos Pendientes : ") + cero);
  LblSaldo->SetCaption(QStringLiteral("Saldo : ") + cero);
  // Reset together with the three captions, so the number and what the operator reads agree.
  Estado.TotalPendiente = Currency();

  MSFlexGrid& g1 = *MSFlexGrid1;
  // One heading row and one blank row: the grid needs at least one row that is not fixed, so Rows
  // is set before FixedRows.
  g1.SetRows(2);
  g1.SetCols(8);
  g1.SetFixedRows(1);
  g1.SetFixedCols(0);
  for (int c = 0; c < 8; ++c) {
    g1.SetTextMatrix(0, c, QString());
    // Reducing the rows does not empty those that remain, so the first data row is cleared as well
    // as the headings.
    g1.SetTextMatrix(1, c, QString());
  }
  static const std::pair<const char*, int> kCols1[] = {{"Cpte", 5},   {"Suc.", 5},      {"Numero", 8},  {"Let", 2},
                                                       {"Saldo", 10}, {"a Cobrar", 10}, {"Vendedor", 7}};
  for (int c = 0; c < 7; ++c) {
    g1.SetColWidth(c, anchoConTitulo(g1, kCols1[c].second, QString::fromUtf8(kCols1[c].first)));
    g1.SetTextMatrix(0, c, QString::fromUtf8(kCols1[c].first));
  }
  g1.SetColWidth(1, std::max(g1.ColWidth(1), anchoCifras(g1, 4)));  // the point of sale
  g1.SetColWidth(2, std::max(g1.ColWidth(2), anchoCifras(g1, 8)));
  // The balance and the amount to collect: nine figures with their separators ("1.234.567,89").
  for (int c : {4, 5}) g1.SetColWidth(c, std::max(g1.ColWidth(c), anchoCifras(g1, 12)));
  // The floating edit box is hidden, or it would stay over a cell that has just been emptied.
  TxtEdit->SetVisible(false);

  MSFlexGrid& g2 = *MSFlexGrid2;
  g2.SetRows(2);
  g2.SetCols(18);
  g2.SetFixedRows(1);
  g2.SetFixedCols(0);
  for (int c = 0; c < 18; ++c) {
    g2.SetTextMatrix(0, c, QString());
    g2.SetTextMatrix(1, c, QString());
  }
  struct C {
    int col;
    const char* titulo;
    int x;
  };
  // The entries may stand in any order because each names its own column; 0 to 17 each appear
  // once. Columns with width 0 are hidden but can still hold data for their row.
  static const C kCols2[] = {{0, "Cpte", 6},
                             {1, "Descripción", 23},
                             {4, "Serie", 4},
                             {5, "Numero", 8},
                             {6, "Vencimiento", 10},
                             {7, "Importe", 14},
                             {2, "Cod.Bco.", 6},
                             {3, "Banco", 16},
                             {8, "Clearing", 6},
                             {9, "SocioNro", 0},
                             {10, "CuponNro", 0},
                             {11, "Cuotas", 0},
                             {12, "Autorizacion/Bco.Destino", 21},
                             {13, "Observaciones", 0},
                             {14, "AuxCuentaOrigen", 0},
                             {15, "AuxMedioDePago", 0},
                             {16, "Moneda", 0},
                             {17, "Cotizacion", 0}};
  for (const C& c : kCols2) {
    g2.SetColWidth(c.col, anchoConTitulo(g2, c.x, QString::fromUtf8(c.titulo)));
    g2.SetTextMatrix(0, c.col, QString::fromUtf8(c.titulo));
  }
  g2.SetColWidth(5, std::max(g2.ColWidth(5), anchoCifras(g2, 12)));  // a credit's point of sale and number
  g2.SetColWidth(7, std::max(g2.ColWidth(7), anchoCifras(g2, 12)));  // the amount, as the balances above
  txtEdit2->SetVisible(false);

  // The pending lists' columns, as their loads lay them.
  ColumnasPendientes();
  ColumnasCreditos();
  // Comes last, so the totals are worked out from the emptied grids and not from the previous
  // receipt.
  ObtieneTotales();
}

void FrmMvPercibos::BlanqueaFila(MSFlexGrid& Grilla, long Fila, long Desde) {
  // Clears from column Desde to the last one and keeps the row itself; a Desde at or past the
  // column count changes nothing. Fila has to be an existing row.
  for (long i = Desde; i < Grilla.Cols(); ++i) Grilla.SetTextMatrix(int(Fila), int(i), QString());
}

// ---------------------------------------------------------------------------------------------------------
// Business unit and cash box
