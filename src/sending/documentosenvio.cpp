#include "documentosenvio.h"

#include "emailaux.h"
#include "textoscorreo.h"

#include "data/db_dll.h"
#include "platform/db/recordset.h"
#include "platform/db/errordb.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/kolmvek2.h"
#include "platform/report/reporte.h"
#include "printing/generaauxiliarcomprobantes.h"
#include "printing/imprimircomprobante.h"
#include "printing/receipt/auxiliarrecibo.h"
#include "session/cfg.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QStringList>
#include <QTime>

using KolmVek2::Utilidades;

namespace {

bool EsTipo(const QString& tc, std::initializer_list<const char*> lista) {
  for (const char* t : lista)
    if (tc.trimmed().compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString Formato() {
  const QString f = Cfg(QStringLiteral("eMail_formatoadjunto")).trimmed();
  return f.isEmpty() ? QStringLiteral("PDF") : f;
}

// One sending's prints: the voucher key, the report key and selector, the print data's formulas.
struct Impresiones {
  QString tc, id, reporte, selector, seleccion;
  QStringList formulas{QString()};
  KolmVek2::Reporte& r = KolmVek2::Reporte::Instancia();

  // One print through the driver to the destination the report class holds.
  void Imprime(const QString& tc) {
    // Each pass starts from the same selection and sort list, so the second one selects as the first did.
    QStringList orden{QString()};
    QString formula = seleccion;
    int16_t destino = r.Destino();
    bool contable = false;
    ImprimirComprobante(tc, id, QStringLiteral("0"), reporte, orden, formula, formulas, destino, false, QString(),
                        selector, contable, true);
  }
  void Prepara(const QString& archivo, int tipo) {
    r.AsignaPropiedad(QStringLiteral("PrintFileName"), archivo);
    r.AsignaPropiedad(QStringLiteral("PrintFileType"), QString::number(tipo));
  }
  // The page and the attachment of one document named <cuenta>_<tipo>; the finished attachment.
  QString Par(const QString& carpeta, const QString& nombre, const QString& tcImpresion, QString& pagina) {
    pagina = carpeta + nombre + QStringLiteral(".htm");
    Prepara(pagina, 22);
    Imprime(tcImpresion);
    const QString formato = Formato();
    const QString base = carpeta + nombre + QStringLiteral("1.");
    const bool pdf = formato.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0;
    const QString rendido = base + (pdf ? QStringLiteral("RPT") : formato);
    Prepara(rendido, TipoAdjunto(formato));
    Imprime(tcImpresion);
    if (!pdf) return rendido;
    // The saved report stays in the folder beside its conversion. A conversion that fails has told the operator
    // why; the list still names the PDF, so the delivery refuses the missing file rather than sending without it.
    const QString convertido = base + formato;
    EMailAux::ExportarArchivo(rendido, convertido, 31);
    return convertido;
  }
};

}  // namespace

QString CarpetaEnvio() {
  // The workstation folder of the user's own: TEMP and TMP name no folder of the user's on this platform (when set
  // they are the shared /tmp), and what the sending renders names the customer.
  const QString base = KolmVek2::Sesion::Instancia().CarpetaTrabajo();
  QString fecha = QDate::currentDate().toString(QLocale::system().dateFormat(QLocale::ShortFormat));
  fecha.replace(QLatin1Char('/'), QLatin1Char('-'));
  QString hora = QTime::currentTime().toString(QLocale::system().timeFormat(QLocale::LongFormat).section(' ', 0, 0));
  hora.replace(QLatin1Char(':'), QLatin1Char('.'));
  QString c = Utilidades::CarpetaConBarra(base);
  for (const QString& parte :
       {QStringLiteral("E-MAILS"), QStringLiteral("ENVIOS"), ParteDeNombre(fecha), ParteDeNombre(hora)}) {
    c += parte;
    QDir().mkpath(c);
    c = Utilidades::CarpetaConBarra(c);
  }
  return c;
}

int TipoAdjunto(const QString& Formato) {
  const QString f = Formato.trimmed().toUpper();
  if (f == QLatin1String("HTML") || f == QLatin1String("HTM")) return 22;
  if (f == QLatin1String("RTF")) return 15;
  if (f == QLatin1String("XLS")) return 25;
  if (f == QLatin1String("PDF") || f == QLatin1String("RPT")) return 7;
  return 0;
}

DocumentosEnvio RenderizaDocumentosEnvio(const QString& Carpeta, const QString& Cuenta, const QString& TC,
                                         const QString& IdComprobante, bool PorPantalla) {
  DocumentosEnvio d;
  const QString cuenta = Cuenta.trimmed().isEmpty() ? IdComprobante : Cuenta;
  const QString suc = IdComprobante.mid(0, 4), num = IdComprobante.mid(4, 8), let = IdComprobante.mid(12, 1);
  Impresiones p;
  p.tc = TC.trimmed();
  p.id = IdComprobante;
  if (EsTipo(TC, {"FCC", "NCC", "LNCC", "NDC", "LNDC", "RMC", "FPC", "NCCP"}))
    p.seleccion = QStringLiteral("{C_MV_CPTE.CUENTA}= '") +
                  QString(cuenta.trimmed()).replace(QLatin1Char('\''), QStringLiteral("''")) + QStringLiteral("'");
  // A cash closing has no form of its own: the message goes without a document.
  if (EsTipo(TC, {"@CJA"})) return d;
  const int32_t copias = Utilidades::TextoAEntero(Variant(Cfg(QStringLiteral("PercibosCopiasPorPagina"))));
  const int32_t items = Utilidades::TextoAEntero(Variant(Cfg(QStringLiteral("PercibosItems"))));
  const bool pago = EsTipo(TC, {"PG", "PGFP", "OPG", "IBR", "IVA", "GAN"});
  if (EsTipo(TC, {"CB", "CBCT", "CBFP"}) || pago) {
    // Passed-over errors of the print data are in QZERR.LOG; the document still goes out as the cashier sees it.
    GeneraAuxiliarRecibo_PagoPercibo(p.tc, suc, num, let, pago ? Cuenta.trimmed() : QString(), p.formulas, copias,
                                     items);
    p.reporte = pago ? QStringLiteral("LiqOPG") : p.tc;
  } else {
    QString tc = p.tc;
    GeneraAuxiliarComprobantes(tc, suc, num, let, QStringLiteral("0"), 3, QString(), QString(), QString(), QString(),
                               QString(), QString(), QString(), false);
    p.reporte = p.tc;
    p.selector = QStringLiteral("Todos");
  }
  if (PorPantalla) {
    p.r.Destino(p.r.DestinoPantalla());
    p.Imprime(p.tc);
    return d;
  }
  p.r.Destino(p.r.DestinoArchivo());
  const QString documento =
      p.Par(Carpeta, ParteDeNombre(cuenta) + QLatin1Char('_') + ParteDeNombre(p.tc), p.tc, d.Pagina);
  d.Adjuntos = documento;
  if (p.reporte != QLatin1String("LiqOPG")) return d;

  // A payment order's withholding certificates, each kind only when the order withheld it from this account.
  struct Certificado {
    const char *columna, *tipo, *forma;
  };
  static const Certificado certificados[] = {{"LIVA_RET_IBTOS", "IBR", "RETIBR"},
                                             {"LIVA_RET_GANANCIAS", "GAN", "RETIGAN"},
                                             {"LIVA_RET_PERC", "IVA", "RETIVA"}};
  QStringList hechos;
  p.formulas = QStringList{QString()};
  for (const Certificado& c : certificados) {
    Recordset rs;
    const QString sql = QStringLiteral(
                            "SELECT 1 FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? "
                            "AND CUENTA = ? AND %1 > 0")
                            .arg(QLatin1String(c.columna));
    if (!DBPrincipal().gCnn.EjecutaConParametros(
            sql, {Variant(p.tc), Variant(suc), Variant(num), Variant(let), Variant(cuenta.trimmed())}, nullptr, &rs))
      Err::Raise(ErrorDBNumero::ErrorComando, FuentePrograma,
                 QStringLiteral("No se leen las retenciones de la orden de pago"));
    if (rs.EOF_()) continue;
    p.reporte = QString::fromLatin1(c.forma);
    p.selector.clear();
    hechos << p.Par(Carpeta, ParteDeNombre(cuenta) + QLatin1Char('_') + QString::fromLatin1(c.tipo), p.tc, d.Pagina);
  }
  if (!hechos.isEmpty()) {
    hechos << documento;
    hechos.removeAll(QString());
    d.Adjuntos = hechos.join(QLatin1Char(';'));
  }
  return d;
}
