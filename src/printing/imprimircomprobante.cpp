#include "imprimircomprobante.h"

#include "accounting/ast.h"
#include "data/db_dll.h"
#include "data/tratamientoerrores.h"
#include "data/utilidades.h"
#include "cachereportes.h"
#include "detallepagofactura.h"
#include "formulascomprobante.h"
#include "generaauxiliarcomprobantes.h"
#include "impresoracomprobante.h"
#include "nombrereporte.h"
#include "platform/db/errordb.h"
#include "platform/db/recordset.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "platform/report/reporte.h"
#include "printing/orderticket/ticketcomandera.h"
#include "printing/receipt/auxiliarrecibo.h"
#include "session/cfg.h"
#include "session/servicios.h"
#include "session/sesion.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

using KolmVek2::Utilidades;

namespace {

const QString Rutina = QStringLiteral("ImprimirComprobante");

struct FinImpresion {};

bool Es(const QString& a, std::initializer_list<const char*> lista) {
  for (const char* x : lista)
    if (a.trimmed().compare(QLatin1String(x), Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool ExisteTipo(const QString& TC, const char* sistema) {
  Recordset rs;
  return DBPrincipal().gCnn.EjecutaConParametros(
             QStringLiteral("SELECT TOP 1 CODIGO FROM V_TA_CPTE WHERE CODIGO = ? AND SISTEMA = ?"),
             {Variant(TC.trimmed()), Variant(QString::fromLatin1(sistema))}, nullptr, &rs) &&
         !rs.EOF_();
}

// Adds a condition to a selection formula: " AND " first when the formula so far is not blank.
void Agrega(QString& f, const QString& x) {
  if (!f.trimmed().isEmpty()) f += QStringLiteral(" AND ");
  f += x;
}

// A value between quotes in a selection formula: inner quotes doubled.
QString Q(const QString& v) { return QString(v).replace(QLatin1Char('\''), QStringLiteral("''")); }

class Impresion {
public:
  Impresion(const QString& tc, const QString& id, const QString& comp, QString& formulario, QStringList& orden,
            QString& seleccion, const QStringList& formulas, int16_t& destino, bool sinFiltro,
            const QString& fechaAsiento, const QString& reporte, bool& esContable, bool unaCopia)
      : TC(tc.trimmed()),
        Id(id),
        Comp(comp),
        Formulario(formulario),
        FormularioPedido(formulario.trimmed()),
        Orden(orden),
        Seleccion(seleccion),
        Formulas(formulas),
        Destino(destino),
        SinFiltro(sinFiltro),
        FechaAsiento(fechaAsiento),
        Reporte(reporte),
        EsContable(esContable),
        UnaCopia(unaCopia),
        r(KolmVek2::Reporte::Instancia()) {}

  void Corre();

private:
  void Paso(const std::function<void()>& f) {
    if (!EjecutaPasos([](const Err& e) { return TratamientoErrores2(e, vbCritical | vbAbortRetryIgnore, Rutina); },
                      {f}))
      throw FinImpresion{};
  }
  void Formula(const QString& a) {
    lista.last() = a;
    lista << QString();
  }
  void DatosEmpresa();
  void SeleccionYArchivos();
  void OrdenarPor(const QString& campo) {
    if (Orden.isEmpty()) Orden << QString();
    Orden[0] = campo;
  }
  std::array<std::optional<QString>, 5> EncabezadoElectronico(const QString& leyenda, bool conBlanco) const {
    return {QStringLiteral("NombreEmpresa='") + razon + QStringLiteral("'"),
            QStringLiteral("Localidad='Ingresos Brutos: ") + ib + QStringLiteral("'"),
            QStringLiteral("Direccion='Inicio de Actividades: ") + inicio + QStringLiteral("'"),
            QStringLiteral("Encabezado='") + domicilio + QStringLiteral("'"),
            QStringLiteral("CodigoPostal='") + leyenda + (conBlanco ? QStringLiteral("' ") : QStringLiteral("'"))};
  }
  // A form the engine finds: a file, or a bare name of the program's form folders.
  bool ExisteForma(const QString& a) const { return ExisteArchivo(a) || !r.ResuelveArchivo(a).isEmpty(); }
  void ReporteNombrado();
  bool VerificaImpresora() { return VerificaImpresora(impresora); }
  bool VerificaImpresora(const QString& texto);
  void ImprimePorRubroYUnidad(const QString& archivo, const QString& leyenda);
  void Imprime(const QString& archivo, const std::array<std::optional<QString>, 5>& f, const QString& s1 = QString(),
               const QString& s2 = QString(), const QString& s3 = QString()) {
    Paso([&] { r.Imprimir(archivo, Orden, Seleccion, ConexionDSN(), f[0], f[1], f[2], f[3], f[4], s1, s2, s3); });
  }
  bool ExisteArchivo(const QString& a) const { return !a.trimmed().isEmpty() && QFileInfo(a).isFile(); }
  void FaltaArchivo(const QString& a) {
    MsgBox(QStringLiteral("No se encuentra el Formulario ") + a, vbInformation, QStringLiteral("Atencion"));
  }

  const QString TC, Id, Comp;
  QString& Formulario;
  const QString FormularioPedido;  // the form name as the caller passed it
  QStringList& Orden;
  QString& Seleccion;
  const QStringList& Formulas;
  int16_t& Destino;
  const bool SinFiltro;
  const QString FechaAsiento;
  const QString Reporte;
  bool& EsContable;
  const bool UnaCopia;
  KolmVek2::Reporte& r;

  bool esStock = false, esElectronico = false;
  QStringList lista{QString()};
  // Company data of the voucher's business unit, for the header sets given with each print.
  QString razon, inicio, ib, domicilio;
  std::array<std::optional<QString>, 5> encabezadoT3;
  std::array<QString, 4> archivos;
  QString impresora, destinoDefault;
  int16_t copias = 0, lineas = 0;
};

}  // namespace

QString DomicilioImpreso(const QString& calle, const QString& numero, const QString& cpostal, const QString& localidad,
                         const QString& provincia, const QString& telefono) {
  QStringList partes;
  for (const QString& p :
       {calle.trimmed(), numero.trimmed(),
        cpostal.trimmed().isEmpty() ? QString() : QLatin1Char('(') + cpostal.trimmed() + QLatin1Char(')'),
        localidad.trimmed()})
    if (!p.isEmpty()) partes << p;
  QString linea = partes.join(QLatin1Char(' '));
  if (!provincia.trimmed().isEmpty())
    linea += (linea.isEmpty() ? QString() : QStringLiteral(" - ")) + provincia.trimmed();
  if (!telefono.trimmed().isEmpty())
    linea += (linea.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("Tel:") + telefono.trimmed();
  return linea;
}

namespace {

void Impresion::DatosEmpresa() {
  QString unidad, cuit, iva, pdv;
  if (Es(TC, {"OT", "PR", "RM", "FC",   "FCE", "NC",   "NCFP", "ND",  "NDFP", "FP",
              "NP", "GF", "TK", "TKFC", "CB",  "CBFP", "CBCT", "OPG", "PG",   "REC"})) {
    Recordset rs;
    if (DBPrincipal().gCnn.EjecutaConParametros(
            QStringLiteral("SELECT TOP 1 UNEGOCIO FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?"),
            {Variant(Utilidades::LargoFijo(TC, 4)), Variant(Id)}, nullptr, &rs) &&
        !rs.EOF_())
      unidad = Utilidades::ValorCampo(rs.Fields(0)).ToString();
  }
  ObtieneDatosEmpresa(unidad, razon, cuit, inicio, ib, iva, pdv, domicilio);
  auto c = [](const char* k) { return Cfg(QString::fromLatin1(k)).trimmed(); };
  domicilio = DomicilioImpreso(c("CALLE"), c("NUMERO"), c("CPOSTAL"), c("Localidad"), c("PROVINCIA"), c("TELEFONO"));
  if (!Es(TC, {"IR"}) && !esStock) {
    Formula(QStringLiteral("NombreEmpresa = '") + razon + QStringLiteral("'"));
    Formula(QStringLiteral("Direccion = '") + domicilio + QStringLiteral("'"));
    Formula(QStringLiteral("Localidad= '") + Cfg(QStringLiteral("LOCALIDAD")) + QStringLiteral("'"));
    Formula(QStringLiteral("CodigoPostal= '") + Cfg(QStringLiteral("CPOSTAL")) + QStringLiteral("'"));
    Formula(QStringLiteral("Telefono= 'Telefono:") + c("TELEFONO") + QStringLiteral("'"));
  }
  if (!Es(Formulario, {"STK5", "STK7", "RMC", "STK5CLIENTE"}) && !Es(TC, {"T3", "IR"}) && !esStock) {
    const QString descIva = DBPrincipal()
                                .DatosTabla(QStringLiteral("TA_CONDIVA"), Variant(iva), QStringLiteral("DESCRIPCION"),
                                            QStringLiteral("Codigo"), vbString, QString(), true, false)
                                .ToString();
    Formula(QStringLiteral("Condicion IVA= 'IVA:") + descIva + QStringLiteral("'"));
    Formula(QStringLiteral("CUIT= 'CUIT:") + cuit + QStringLiteral("'"));
  }
  if (!Es(TC, {"IR"}) && !esStock) {
    // Gross-income number and start date go on every voucher, not only on the electronic ones' header set.
    Formula(QStringLiteral("IngresosBrutos = '") + Q(ib) + QStringLiteral("'"));
    Formula(QStringLiteral("InicioActividades = '") + Q(inicio) + QStringLiteral("'"));
  }
  // A sales voucher's own figures: its currency and rate, the buyer's VAT condition and document, its taxes.
  if (!esStock && Es(TC, {"FC", "FCE", "NC", "ND", "FP", "NCFP", "NDFP"}))
    for (const QString& f : FormulasComprobante(TC, Id)) Formula(f);
  if (Es(TC, {"CB", "CBCT", "CBFP"}))
    for (const QString& f : FormulasComprobante(TC, Id, false)) Formula(f);
  if (!esStock)
    for (const QString& f : Formulas) Formula(f);
  if (!esStock)
    encabezadoT3 = {QStringLiteral("Empresa='") + Cfg(QStringLiteral("Nombre")) + QStringLiteral("'"),
                    QStringLiteral("Direccion = '") + domicilio + QStringLiteral("'"),
                    QStringLiteral(" Localidad= '") + Cfg(QStringLiteral("LOCALIDAD")) + QStringLiteral("'"),
                    QStringLiteral("CodigoPostal= '") + Cfg(QStringLiteral("CPOSTAL")) + QStringLiteral("'"),
                    QStringLiteral("Telefono= 'Telefono:") + c("TELEFONO") + QStringLiteral("'")};
}

void Impresion::SeleccionYArchivos() {
  const QString letra = Id.mid(12, 1);
  const QString tc4 = Utilidades::LargoFijo(TC, 4);
  const QString id = Id.trimmed();
  const QString tcLetra = TC + QStringLiteral("-") + letra;
  auto clave = [&](const QString& k, const QString& estacion = QString()) {
    Formulario = NombreReporte(k, estacion, &archivos, QString());
  };
  auto agrega = [&](const QString& x) { Agrega(Seleccion, x); };
  auto texto = [](const char* t) { return QString::fromLatin1(t); };
  const bool retencion = Es(Formulario, {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS"});
  // The rows of the voucher print data carry the station text they were written with.
  const QString usuarioFilas = ClaveEstacionFila();

  if (esStock) {
    agrega(texto(" {V_MV_STOCK.TC} = '") + Q(TC) + texto("'"));
    if (!SinFiltro) agrega(texto("{V_MV_STOCK.IDCOMPROBANTE} = '") + Q(id) + texto("' "));
    OrdenarPor(QString());
    clave(QStringLiteral("STK5"));
  }
  if (Es(TC, {"OT", "PR", "RM", "FC", "FCE", "NC", "NCFP", "ND", "NDFP", "FP", "NP", "GF", "TK", "TKFC", "REC", "EEFC",
              "EENC", "EEND"})) {
    agrega(texto(" {V_MV_CPTE.TC} = '") + Q(tc4) + texto("'"));
    if (!SinFiltro)
      agrega(texto("{V_MV_CPTE.IDCOMPROBANTE} = '") + Q(id) + texto("' AND {V_MV_CPTE.IDCOMPLEMENTO} = ") +
             QString::number(Comp.toInt()) + texto(" AND {Aux_MV_CPte.USUARIO} = '") + Q(usuarioFilas) + texto("'"));
    const bool ot2 = Es(Formulario, {"OT2"});
    Formulario = NombreReporte(tcLetra, QString(), &archivos, id);
    if (ot2) {
      // The "2" variant of every file of the job.
      // Looked for beside the template's source, and fetched into the local cache like the template itself.
      auto variante = [](QString& f) {
        const QString origen = OrigenReporte(f);
        if (origen.size() < 4) return;
        const QString v = origen.left(origen.size() - 4) + QStringLiteral("2.rpt");
        const QString copia = QFileInfo(v).isFile() ? CopiaLocalReporte(v) : QString();
        f = copia.isEmpty() ? v : copia;
      };
      variante(Formulario);
      for (QString& f : archivos) variante(f);
    }
  } else if (Es(TC, {"OP"})) {
    agrega(texto(" {V_MV_CPTE.TC} = '") + Q(tc4) + texto("'"));
    if (!SinFiltro) agrega(texto("{V_MV_CPTE.IDCOMPROBANTE} = '") + Q(id) + texto("' "));
    OrdenarPor(QStringLiteral("+{V_Mv_CpteInsumos.Id}"));
    clave(tcLetra);
  } else if (Es(TC, {"PE"})) {
    OrdenarPor(QString());
    clave(QStringLiteral("ParteConsumoPE"));
  } else if (Es(TC, {"IR"})) {
    agrega(texto(" {V_MV_STOCK.TC} = 'IR'"));
    if (!SinFiltro) agrega(texto("{V_MV_STOCK.IDCOMPROBANTE} = '") + Q(id) + texto("' "));
    OrdenarPor(QString());
    clave(QStringLiteral("IR-OC"));
  } else if (Es(TC, {"PEC", "PECO", "PEBA", "PEBR"})) {
    // An order always selects its one voucher.
    agrega(texto("{V_MV_CPTE.IDCOMPROBANTE} = '") + Q(id) + texto("' AND {V_MV_CPTE.TC} = 'PE'"));
    if (Es(TC, {"PEC"}) && Es(destinoDefault, {"Impresora"})) {
      Destino = r.DestinoImpresora();
      r.Destino(Destino);
    }
    clave(Es(TC, {"PEC"})    ? QStringLiteral("COMANDA")
          : Es(TC, {"PECO"}) ? QStringLiteral("COMANDA_COCINA")
          : Es(TC, {"PEBA"}) ? QStringLiteral("COMANDA_BAR")
                             : QStringLiteral("COMANDA_BAR2"));
  } else if (Es(TC, {"T3"})) {
    if (!SinFiltro)
      Seleccion = texto("({v_mv_cpte.tc} = 'OT') and (") + texto("{V_MV_CPTE.IDCOMPROBANTE} = '") + Q(id) +
                  texto("' ") + texto(")");
    clave(QStringLiteral("RP_MV_3ros"), ClaveEstacion());
  } else if (Es(TC, {"LQ"})) {
    Seleccion = texto("{V_MV_CPTE.IDCOMPROBANTE} = '") + Q(id) + texto("' AND {V_MV_CPTE.TC} = 'OT'");
    clave(QStringLiteral("RP_Liq_Com"), ClaveEstacion());
  } else if (Es(TC, {"STK5", "STK7"})) {
    if (!Es(Formulario, {"STK5CLIENTE"})) clave(tcLetra);
  } else if (Es(TC, {"OPG"})) {
    Seleccion.clear();
    agrega(texto("{V_MV_CPTE.TC} = '") + Q(tc4) + texto("'"));
    if (!SinFiltro)
      agrega(texto(" {V_MV_CPTE.IDCOMPROBANTE} = '") + Q(id) + texto("'") +
             (retencion ? QString() : texto(" and {AUX_MV_CPTE.USUARIO} = '") + Q(ClaveEstacion()) + texto("'")));
    // A withholding certificate prints its own form (Formulario); the payment order its key's files.
    if (!retencion) clave(tcLetra);
  } else if (Es(TC, {"PG", "PGFP"})) {
    Seleccion.clear();
    if (!retencion) {
      agrega(texto("{AUX_MV_CPTE.TC} = '") + Q(tc4) + texto("'"));
      agrega(texto("{AUX_MV_CPTE.USUARIO} = '") + Q(ClaveEstacion()) + texto("'"));
      if (!SinFiltro)
        agrega(texto(" {AUX_MV_CPTE.IDCOMPROBANTE} = '") + Q(id) + texto("' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") +
               QString::number(Comp.toInt()));
      clave(QStringLiteral("LiqOPG"));
    } else {
      agrega(texto("{V_MV_CPTE.TC} = '") + Q(tc4) + texto("'"));
      if (!SinFiltro) agrega(texto(" {V_MV_CPTE.IDCOMPROBANTE} = '") + Q(id) + texto("'"));
      clave(Formulario);
    }
  } else if (Es(TC, {"CB", "CBCT", "CBFP"})) {
    // A receipt selects this workstation's rows of its one voucher, filtered or not.
    agrega(texto(" {AUX_MV_CPTE.TC} = '") + Q(tc4) + texto("'"));
    agrega(texto(" {AUX_MV_CPTE.IDCOMPROBANTE} = '") + Q(id) + texto("' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") +
           QString::number(Comp.toInt()));
    agrega(texto(" {AUX_MV_CPTE.USUARIO} = '") + Q(ClaveEstacion()) + texto("'"));
    Orden = QStringList{QString()};
    clave(tcLetra);
  } else if (Es(TC, {"AutOt"})) {
    agrega(texto(" {V_MV_CPTE.TC} = '") + Q(Utilidades::LargoFijo(QStringLiteral("OT"), 4)) + texto("'"));
    if (!SinFiltro)
      agrega(texto("{V_MV_CPTE.IDCOMPROBANTE} = '") + Q(id) + texto("' AND {V_MV_CPTE.IDCOMPLEMENTO} = ") +
             QString::number(Comp.toInt()) + texto(" AND {Aux_MV_CPte.USUARIO} = '") + Q(usuarioFilas) + texto("'"));
    OrdenarPor(QStringLiteral("+{Aux_Mv_Cpte.ID}"));
    clave(QStringLiteral("AutOT"));
    archivos.fill(Formulario);
  } else if (Es(TC, {"RMC", "OC", "FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "FPC", "LQCO"})) {
    agrega(texto("{C_MV_CPTE.IDCOMPROBANTE} = '") + Q(id) + texto("' AND {C_MV_CPTE.TC} = '") + Q(TC) + texto("'"));
    clave(tcLetra);
  }
}

bool Impresion::VerificaImpresora(const QString& texto) {
  QString nombre, puerto;
  if (!texto.trimmed().isEmpty()) {
    const int p = texto.indexOf(QLatin1Char('|'));
    nombre = (p < 0 ? texto : texto.left(p)).trimmed();
    puerto = p < 0 ? QString() : texto.mid(p + 1).trimmed();
  }
  for (;;) {
    QString encontrado, port = puerto;
    if (ExisteImpresora(nombre, encontrado, port)) {
      nombre = encontrado;
      puerto = port;
      break;
    }
    const int resp =
        MsgBox(QStringLiteral("La impresora configurada para este comprobante no esta disponible:\r\n") + nombre +
                   QStringLiteral(
                       "\r\n\r\nDebe reconfigurarse desde Utilidades > Configuracion de impresion de comprobantes (lo "
                       "debe hacer un administrador).\r\n\r\nSi = Reintentar\r\nNo = Ver el comprobante en "
                       "pantalla\r\nCancelar = No imprimir"),
               vbYesNoCancel | vbExclamation, QStringLiteral("No se pudo imprimir el comprobante"));
    if (resp == vbYes) continue;
    if (resp == vbNo) {
      r.Destino(r.DestinoPantalla());
      break;
    }
    return false;
  }
  r.ImpresoraDispositivo(nombre);
  r.Impresora(nombre);
  r.ImpresoraPuerto(puerto);
  return true;
}

// Each printing station of the settings NPS_IMPRESION_* gets its part of an order note: the items of its
// categories and business units, on its own printer.
void Impresion::ImprimePorRubroYUnidad(const QString& archivo, const QString& leyenda) {
  Recordset estaciones;
  Paso([&] {
    if (!DBPrincipal().gCnn.EjecutaConParametros(
            QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE CLAVE LIKE 'NPS_IMPRESION_%' ORDER BY CLAVE"), {},
            nullptr, &estaciones))
      Err::Raise(ErrorDBNumero::ErrorComando, FuentePrograma, QStringLiteral("No se leen las estaciones de impresión"));
  });
  for (; estaciones.IsOpen() && !estaciones.EOF_(); estaciones.MoveNext()) {
    QList<Variant> p;
    const QString cond =
        CondicionRubroYUnidad(Utilidades::ValorCampo(estaciones.Fields(QStringLiteral("VALORAUX"))).ToString(), p);
    if (cond.trimmed().isEmpty()) continue;
    QStringList articulos;
    Paso([&] {
      Recordset rs;
      QList<Variant> params{Variant(Utilidades::LargoFijo(TC, 4)), Variant(Id)};
      params += p;
      if (!DBPrincipal().gCnn.EjecutaConParametros(
              QStringLiteral("SELECT i.IDARTICULO FROM V_MV_CPTE c LEFT JOIN V_MV_CPTEINSUMOS i ON i.TC = c.TC AND "
                             "i.IDCOMPROBANTE = c.IDCOMPROBANTE AND i.IDCOMPLEMENTO = c.IDCOMPLEMENTO LEFT JOIN "
                             "V_MA_ARTICULOS a ON a.IDARTICULO = i.IDARTICULO WHERE c.TC = ? AND c.IDCOMPROBANTE = ? "
                             "AND ") +
                  cond,
              params, nullptr, &rs))
        Err::Raise(ErrorDBNumero::ErrorComando, FuentePrograma, QStringLiteral("No se leen los artículos del pedido"));
      for (; !rs.EOF_(); rs.MoveNext()) {
        const QString a = Utilidades::ValorCampo(rs.Fields(0)).ToString().trimmed();
        if (!a.isEmpty() && !articulos.contains(a)) articulos << a;
      }
    });
    if (articulos.isEmpty()) continue;
    const QString texto = Utilidades::ValorCampo(estaciones.Fields(QStringLiteral("VALOR"))).ToString().trimmed();
    if (r.Destino() == r.DestinoImpresora() && !VerificaImpresora(texto)) throw FinImpresion{};
    QStringList porArticulo;
    for (const QString& a : articulos)
      porArticulo << QStringLiteral(" {AUX_MV_CPTE.IDARTICULO}='") + Q(a) + QStringLiteral("' ");
    const QString anterior = Seleccion;
    Seleccion =
        (Seleccion.trimmed().isEmpty() ? QString() : QStringLiteral("(") + Seleccion + QStringLiteral(") AND ")) +
        QStringLiteral("(") + porArticulo.join(QStringLiteral(" or ")) + QStringLiteral(")");
    Imprime(archivo, {std::nullopt, std::nullopt, std::nullopt,
                      QStringLiteral("Encabezado = '") + leyenda + QStringLiteral("'"), std::nullopt});
    Seleccion = anterior;
  }
}

void Impresion::Corre() {
  Paso([&] {
    if (ExisteTipo(TC, "CONTABLE") || Es(TC, {"NCPE", "RN"})) EsContable = true;
    esStock = ExisteTipo(TC, "STOCK");
  });
  if (EsContable) {
    // An accounting voucher prints as its journal entries, on screen.
    Paso([&] {
      ImprimeAsientosComprobante(
          TC, Id, FechaAsiento,
          Reporte.trimmed().compare(QLatin1String("Asientos con Centro de Costo"), Qt::CaseInsensitive) == 0);
    });
    return;
  }
  Paso([&] { DatosEmpresa(); });
  Paso([&] {
    QString estacion;
    ObtieneImpresoraComprobante(Es(TC, {"PEC"}) ? QStringLiteral("PE") : TC, Id.mid(12, 1), impresora, copias, lineas,
                                destinoDefault, estacion);
  });
  Paso([&] {
    // An electronic invoice prints the copies its own setting asks for, with the electronic header.
    Recordset rs;
    if (DBPrincipal().gCnn.EjecutaConParametros(
            QStringLiteral("SELECT 1 FROM V_MV_CPTE_ELECTRONICOS WHERE TC = ? AND IDCOMPROBANTE = ?"),
            {Variant(TC), Variant(Id)}, nullptr, &rs) &&
        !rs.EOF_()) {
      const double n = Utilidades::TextoAMoneda(Variant(Cfg(QStringLiteral("copias_efactura")))).ToDouble();
      copias = int16_t(std::clamp<long long>(std::llround(n), 0, 32767));
      if (copias == 0) copias = 1;
      esElectronico = true;
    }
  });
  if (UnaCopia) copias = 1;
  Paso([&] { SeleccionYArchivos(); });
  if (Es(TC, {"FC", "FP"})) Paso([&] { Formula(FormulaPieFactura(TC, Id)); });
  Paso([&] { r.CargaFormulas(lista, 0); });
  if (Destino == -1) {
    if (Es(destinoDefault, {"Pantalla", "Ninguno"}))
      Destino = r.DestinoPantalla();
    else if (Es(destinoDefault, {"Impresora"}))
      Destino = r.DestinoImpresora();
    else if (Es(destinoDefault, {"E-M@ail"}))
      Destino = r.DestinoMail();
    else
      Destino = 0;
  }
  r.Destino(Destino);
  if (r.Destino() == r.DestinoImpresora() && !VerificaImpresora()) return;
  if (copias == 0) copias = 1;
  const bool comandera = destinoDefault.contains(QLatin1String("Comandera"), Qt::CaseInsensitive);
  const bool sinInforme = Es(destinoDefault, {"Selectivo"}) || Es(destinoDefault, {"Controlador Fiscal:"}) || comandera;
  if (comandera) {
    const bool pe = TC.left(2).compare(QLatin1String("PE"), Qt::CaseInsensitive) == 0;
    Paso([&] {
      ImprimeEnComandera(pe ? QStringLiteral("PE") : TC, Id, destinoDefault, Es(TC, {"PECO"}),
                         Es(TC, {"PEBA", "PEBR"}));
    });
  } else if (!sinInforme && (Reporte.trimmed().isEmpty() || Es(Reporte, {"Todos"}))) {
    QString anterior;
    for (int copia = 1; copia <= copias; ++copia) {
      if (r.Destino() == r.DestinoImpresora() && !VerificaImpresora()) return;
      const QString archivo = archivos[std::min(copia, 4) - 1];
      const bool formaFija = Es(FormularioPedido, {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS", "STK5CLIENTE"});
      // A withholding certificate or the customer's stock form prints its own form, not a copy's file.
      const bool existe = formaFija ? ExisteForma(Formulario) : ExisteArchivo(archivo);
      if (!existe) {
        FaltaArchivo(formaFija ? Formulario : archivo);
      } else if (Es(TC, {"T3", "LQ"})) {
        Imprime(archivo, encabezadoT3);
      } else if (!(r.Destino() == r.DestinoPantalla() && !anterior.isEmpty() && archivo == anterior)) {
        if (Es(TC, {"RMC", "OC", "FCC", "NCCP", "NCC", "LNCC", "NDC", "LNDC", "FPC"})) {
          Imprime(archivo, {}, QStringLiteral("RP_CPTESER"), QString(), QStringLiteral("RP_CpteObs"));
        } else if (formaFija) {
          Imprime(Formulario, {});
        } else if (Es(TC, {"OPG", "PG"})) {
          Imprime(archivo, {},
                  CfgSi(QStringLiteral("ImpresionPagosConSubReporte")) ? QStringLiteral("OPGSR") : QString());
        } else if (!Es(TC, {"OP"})) {
          const QString leyenda = copia == 1   ? QStringLiteral("ORIGINAL")
                                  : copia == 2 ? QStringLiteral("DUPLICADO")
                                               : QStringLiteral("TRIPLICADO");
          if (esElectronico) {
            Imprime(archivo, EncabezadoElectronico(leyenda, true));
          } else {
            Imprime(archivo, {std::nullopt, std::nullopt, std::nullopt,
                              QStringLiteral("Encabezado = '") + leyenda + QStringLiteral("'"), std::nullopt});
            if (Es(TC, {"NP"})) ImprimePorRubroYUnidad(archivo, leyenda);
          }
        } else {
          Imprime(archivo, {}, QStringLiteral("opSub"));
        }
      }
      anterior = archivo;
    }
  } else if (!sinInforme) {
    ReporteNombrado();
  }
  r.Finaliza(30);
}

// One named report file, printed once.
void Impresion::ReporteNombrado() {
  if (!ExisteArchivo(Reporte)) {
    FaltaArchivo(Reporte);
  } else if (Es(TC, {"T3", "LQ"})) {
    Imprime(Reporte, encabezadoT3);
  } else if (Es(TC, {"RMC", "OC", "FCC", "NCC", "LNCC", "LNDC", "NDC", "FPC"})) {
    Imprime(Reporte, {}, QStringLiteral("RP_CPTESER"), QString(), QStringLiteral("RP_CpteObs"));
  } else if (Es(Formulario, {"RETIGAN", "RETIBR", "RETIVA", "STK5CLIENTE"})) {
    Imprime(Formulario, {});
  } else if (esElectronico) {
    Imprime(Reporte, EncabezadoElectronico(QString(), false));
  } else {
    Imprime(Reporte, {});
  }
}

}  // namespace

QString CondicionRubroYUnidad(const QString& ValorAux, QList<Variant>& Parametros) {
  const QString v = ValorAux.trimmed();
  const int barra = v.indexOf(QLatin1Char('|'));
  if (v.isEmpty() || barra < 0) return QString();
  auto lista = [&](const QString& texto, const char* columna) {
    QStringList partes;
    for (const QString& codigo : texto.split(QLatin1Char(','))) {
      if (codigo.trimmed().isEmpty()) continue;
      partes << QStringLiteral(" %1 = ?").arg(QLatin1String(columna));
      Parametros << Variant(Utilidades::LargoFijo(codigo.trimmed(), 4));
    }
    return partes.join(QStringLiteral(" or "));
  };
  QString rubros = lista(v.left(barra), "a.IDRUBRO");
  if (!rubros.trimmed().isEmpty()) rubros = QStringLiteral(" (") + rubros + QStringLiteral(") ");
  const QString unidades = lista(v.mid(barra + 1), "c.UNEGOCIO");
  if (unidades.trimmed().isEmpty()) return rubros;
  return rubros.trimmed().isEmpty() ? QStringLiteral(" (") + unidades + QStringLiteral(") ")
                                    : rubros + QStringLiteral(" and (") + unidades + QStringLiteral(") ");
}

void ImprimirComprobante(const QString& TC, const QString& IdComprobante, const QString& IdComplemento,
                         QString Formulario, QStringList& OrdenCampos, QString& FormulaSeleccion,
                         const QStringList& Formulas, int16_t& Destino, bool SinFiltroComprobante,
                         const QString& FechaAsiento, const QString& Reporte, bool& EsContable, bool UnaCopia) {
  Impresion i(TC, IdComprobante, IdComplemento, Formulario, OrdenCampos, FormulaSeleccion, Formulas, Destino,
              SinFiltroComprobante, FechaAsiento, Reporte, EsContable, UnaCopia);
  try {
    i.Corre();
  } catch (const FinImpresion&) {
  }
}

bool ImprimeRecibo(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                   int16_t Destino, const QString& Cuenta, int32_t CopiasPorPagina) {
  int32_t copias =
      CopiasPorPagina > 0 ? CopiasPorPagina : Utilidades::TextoAEntero(Cfg(QStringLiteral("PercibosCopiasPorPagina")));
  if (copias < 1) copias = 1;
  int32_t items = Utilidades::TextoAEntero(Cfg(QStringLiteral("PercibosItems")));
  if (items < 1) items = -1;
  QStringList formulas;
  const bool completo = GeneraAuxiliarRecibo_PagoPercibo(TC, Sucursal, Numero, Letra, Cuenta, formulas, copias, items);
  if (!completo)
    MsgBox(QStringLiteral("No se pudieron leer todos los datos del comprobante: la impresión puede estar incompleta. "
                          "El detalle quedó registrado en QZERR.LOG."),
           vbExclamation, QStringLiteral("Aviso al operador"));
  QStringList orden{QString()};
  QString seleccion;
  bool esContable = false;
  ImprimirComprobante(TC, Sucursal + Numero + Letra, QStringLiteral("0"), QString(), orden, seleccion, formulas,
                      Destino, false, QString(), QString(), esContable, false);
  return completo;
}

void ImprimeAsientosComprobante(const QString& TC, const QString& IdComprobante, const QString& Fecha,
                                bool ConCentroCosto) {
  QString sql = QStringLiteral(
      "SELECT TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO, PERIODO FROM @ADMIN_MV_ASIENTOS "
      "WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?");
  QList<Variant> p{Variant(TC), Variant(IdComprobante.left(4)), Variant(IdComprobante.mid(4, 8)),
                   Variant(IdComprobante.mid(12, 1))};
  if (!Fecha.trimmed().isEmpty()) {
    const auto f = TextoAFecha(Fecha.trimmed());
    sql += QStringLiteral(" AND FECHA = ?");
    p << (f ? Variant(f->date()) : Variant(Fecha));
  }
  sql += QStringLiteral(" GROUP BY TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO, PERIODO");
  Recordset rs;
  if (!DBPrincipal().gCnn.EjecutaConParametros(DB_Dll::QuitaMarcaAdmin(sql), p, nullptr, &rs))
    Err::Raise(ErrorDBNumero::ErrorComando, FuentePrograma,
               DBPrincipal().gCnn.Errors().isEmpty() ? QString() : DBPrincipal().gCnn.Errors().first().Description);
  for (; !rs.EOF_(); rs.MoveNext())
    ImprimeAsiento(TC, IdComprobante.left(4), IdComprobante.mid(4, 8), IdComprobante.mid(12, 1),
                   Utilidades::ValorCampo(rs.Fields(QStringLiteral("MES_OPERATIVO"))).ToString(),
                   Utilidades::ValorCampo(rs.Fields(4)).ToString(),
                   Utilidades::ValorCampo(rs.Fields(QStringLiteral("PERIODO"))), ConCentroCosto, true, false);
}

void ImprimirGenerico(QString& TC, const QString& SucNroLetra, const QString& Cuenta, const QString& FechaAsiento) {
  TC = TC.trimmed();
  const QString suc = SucNroLetra.left(4), num = SucNroLetra.mid(4, 8), let = SucNroLetra.mid(12, 1);
  QStringList orden{QString()}, formulas{QString()};
  QString formulario = TC, seleccion, fecha;
  if (Es(TC, {"CB", "CBCT", "CBFP", "PG", "PGFP", "OPG"})) {
    if (!Es(TC, {"CB", "CBCT", "CBFP"})) formulario = QStringLiteral("LiqOPG");
    const int32_t items = Utilidades::TextoAEntero(Cfg(QStringLiteral("PercibosItems")));
    if (!GeneraAuxiliarRecibo_PagoPercibo(TC, suc, num, let, Cuenta, formulas, 1, items))
      MsgBox(QStringLiteral("No se pudieron leer todos los datos del comprobante: la impresión puede estar incompleta. "
                            "El detalle quedó registrado en QZERR.LOG."),
             vbExclamation, QStringLiteral("Aviso al operador"));
  } else if (Es(TC, {"FCC"})) {
    seleccion = QStringLiteral("{C_MV_CPTE.CUENTA} = '") + Q(Cuenta.trimmed()) + QStringLiteral("'");
    fecha = FechaAsiento;
  } else {
    // Every other voucher prints from this workstation's print rows of it: they are built afresh here (the builder
    // fits its own copy of the type to four characters; the caller's stays trimmed).
    QString tc = TC;
    QString motivo;
    if (!GeneraAuxiliarComprobantes(tc, suc, num, let, QStringLiteral("0"), 3, QString(), QString(), QString(),
                                    QString(), QString(), QString(), QString(), false, &motivo))
      MsgBox(QStringLiteral("No se pudieron preparar los datos del comprobante para imprimirlo: ") + motivo,
             vbExclamation, QStringLiteral("Aviso al operador"));
  }
  int16_t destino = 0;
  bool contable = false;
  ImprimirComprobante(TC, SucNroLetra, QStringLiteral("0"), formulario, orden, seleccion, formulas, destino, false,
                      fecha, QString(), contable, false);
}
