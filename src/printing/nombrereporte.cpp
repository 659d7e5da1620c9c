/*
 * Turns a report key into the template paths for up to four copies by running a list of steps in
 * order. The steps share the result, the caller's array, one recordset and a few flags. The first
 * finds out whether the voucher is electronic and keeps its date, the second fills the files from
 * the report table or the default, and the last two may replace them with forms from a folder. A
 * later step overwrites an earlier one, so the order of the steps is the order of precedence.
 */
#include "nombrereporte.h"

#include "cachereportes.h"
#include "fechacomprobante.h"
#include "data/db_dll.h"
#include "data/tratamientoerrores.h"
#include "data/utilidades.h"
#include "platform/db/errordb.h"
#include "platform/db/recordset.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/cfg.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

using KolmVek2::Utilidades;

namespace {

const QString Rutina = QStringLiteral("NombreReporte$");

QString Campo(Recordset& rs, const char* nombre) {
  return Utilidades::ValorCampo(rs.Fields(QString::fromLatin1(nombre))).ToString();
}

// True only when a row was found, with rs left on it for the caller to read. A failed command
// raises, so an error is not taken for "no row".
bool Lee(const QString& sql, const QList<Variant>& p, Recordset& rs) {
  // Closed first because the steps reuse one recordset for query after query.
  rs.Close();
  if (!DBPrincipal().gCnn.EjecutaConParametros(sql, p, nullptr, &rs))
    Err::Raise(ErrorDBNumero::ErrorComando, FuentePrograma,
               DBPrincipal().gCnn.Errors().isEmpty() ? QStringLiteral("No se leen los formularios")
                                                     : DBPrincipal().gCnn.Errors().first().Description);
  return !rs.EOF_();
}

// A date of the database or of a setting: a date value, or a text in ISO or day/month/year form.
QDate LeeFecha(const Variant& v) {
  const QDate d = FechaDeComprobante(v);
  if (!d.isValid()) Err::Raise(13, FuentePrograma, QStringLiteral("La fecha \"%1\" no es válida").arg(v.ToString()));
  return d;
}

// A file of a folder as it stands on disk: the name is found without regard to case (forms copied from
// another system keep their own case). Empty when the folder holds no such file.
QString EnCarpeta(const QString& carpeta, const QString& nombre) {
  const QString exacto = Utilidades::CarpetaConBarra(carpeta) + nombre;
  if (ExisteArchivoSinComillas(exacto)) return exacto;
  QString c = carpeta;
  // QDir works with forward slashes, while the configured folder may be written with backslashes.
  c.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Qt treats the name as a wildcard filter that ignores case, so the loop below confirms the
  // whole name.
  const QStringList hallados = QDir(c).entryList({nombre}, QDir::Files | QDir::Hidden);
  for (const QString& h : hallados)
    if (h.compare(nombre, Qt::CaseInsensitive) == 0) return QDir(c).filePath(h);
  return QString();
}

// usaefc as the units store it: 1, True, or the text "1".
bool EsUno(const Variant& v) {
  // A null or empty flag counts as not set; so does a text such as "2" further down.
  if (v.IsNull() || v.IsEmpty()) return false;
  if (v.IsNumber()) return v.ToBool();
  const QString t = v.ToString().trimmed();
  return t == QLatin1String("1") || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString NombreReporte(const QString& Nombre, const QString& Estacion, std::array<QString, 4>* Archivos,
                      const QString& IdComprobante) {
  const auto& s = KolmVek2::Sesion::Instancia();
  const QString pc = s.Identidad1().toUpper().trimmed();
  // "FC-A" gives the type "FC". A key without a hyphen, such as "LiqOpg", gives an empty type and
  // so skips the electronic and delivery-note rules.
  const int guion = Nombre.indexOf(QLatin1Char('-'));
  const QString tipo = guion < 0 ? QString() : Nombre.left(guion);
  const QString clave = IdComprobante.trimmed();
  QString base = Nombre;
  // These three keys lose their first two letters for the lookups: "EEFC-E" becomes "FC-E".
  for (const char* e : {"EEFC-E", "EENC-E", "EEND-E"})
    if (Nombre.trimmed().compare(QLatin1String(e), Qt::CaseInsensitive) == 0) base = Nombre.trimmed().mid(2);
  base = base.trimmed();
  // A workstation row's NOMBRE must hold both identities and the key joined by bars, ending for
  // example in "|FC-A".
  const QString clavePuesto = s.Identidad1() + QStringLiteral("|") + s.Identidad2() + QStringLiteral("|") + base;

  bool electronico = false, filaPuesto = false;
  // Filled only together with electronico; the last step relies on that when it compares dates.
  Variant fechaCpte;
  QString resultado;
  Recordset rs;
  auto copias = [&](const QString& a) {
    if (Archivos) Archivos->fill(a);
  };
  auto manejador = [](const Err& e) { return TratamientoErrores2(e, vbCritical | vbAbortRetryIgnore, Rutina); };

  EjecutaPasos(
      manejador,
      {// An electronic voucher prints with the forms of the electronic-voucher folder.
       [&] {
         if (tipo.trimmed().isEmpty()) return;
         if (Lee(QStringLiteral("SELECT FECHA_CPTE FROM V_MV_CPTE_ELECTRONICOS WHERE TC = ? AND IDCOMPROBANTE = ?"),
                 {Variant(tipo.trimmed()), Variant(clave)}, rs)) {
           electronico = true;
           fechaCpte = Utilidades::ValorCampo(rs.Fields(0));
         }
         rs.Close();
       },
       [&] {
         // The keys are tried in a fixed order, so the same voucher always prints with the same form.
         const QString consulta = QStringLiteral("SELECT * FROM TA_REPORTES WHERE NOMBRE = ? ORDER BY NOMBRE");
         // A non-blank Estacion is not itself searched for: it only skips the workstation row.
         // Each branch reads the row left in rs by the Lee that succeeded.
         if (Estacion.trimmed().isEmpty() && Lee(consulta, {Variant(clavePuesto.trimmed())}, rs)) {
           resultado = ResuelveArchivoReporte(Campo(rs, "ARCHIVO"), base);
           if (Archivos) {
             filaPuesto = true;
             int i = 0;
             for (const char* c : {"ARCHIVO", "ARCHIVO2", "ARCHIVO3", "ARCHIVO4"})
               (*Archivos)[i++] = ResuelveArchivoReporte(Campo(rs, c), base);
           }
         } else if (Lee(consulta, {Variant(base)}, rs)) {
           resultado = ResuelveArchivoReporte(Campo(rs, "ARCHIVO"), base);
           if (Archivos) {
             (*Archivos)[0] = resultado;
             int i = 1;
             for (const char* c : {"ARCHIVO2", "ARCHIVO3", "ARCHIVO4"}) {
               // A blank column repeats the copy before it, so the columns must be taken in order.
               // With only ARCHIVO and ARCHIVO3 filled, copies 1 and 2 use the first and copies 3
               // and 4 the third.
               const QString a = Campo(rs, c);
               (*Archivos)[i] = a.trimmed().isEmpty() ? (*Archivos)[i - 1] : ResuelveArchivoReporte(a, base);
               ++i;
             }
           }
         } else if (base.compare(QLatin1String("LiqOpg"), Qt::CaseInsensitive) == 0 &&
                    Lee(QStringLiteral("SELECT * FROM TA_REPORTES WHERE NOMBRE IN ('OPG-X', 'PG-X') ORDER BY CASE "
                                       "WHEN NOMBRE = 'OPG-X' THEN 0 ELSE 1 END"),
                        {}, rs)) {
           resultado = ResuelveArchivoReporte(Campo(rs, "ARCHIVO"), base);
           if (Archivos) {
             int i = 0;
             for (const char* c : {"ARCHIVO", "ARCHIVO2", "ARCHIVO3", "ARCHIVO4"})
               (*Archivos)[i++] = ResuelveArchivoReporte(Campo(rs, c), base);
           }
         } else {
           // The blank file name leaves the choice of the default form to the key in base.
           resultado = ResuelveArchivoReporte(QString(), base);
           // The default form once: the same missing file is reported one time, not once per copy.
           copias(resultado);
         }
         rs.Close();
       },
       // A delivery note of a business unit prints with the unit's own form when it has one.
       [&] {
         if (tipo.trimmed().compare(QLatin1String("RM"), Qt::CaseInsensitive) != 0 ||
             !clave.endsWith(QLatin1Char('R'), Qt::CaseInsensitive))
           return;
         QString unidad;
         if (Lee(QStringLiteral("SELECT UNEGOCIO FROM V_MV_CPTE WHERE TC = 'RM' AND IDCOMPROBANTE = ?"),
                 {Variant(clave)}, rs))
           unidad = Utilidades::ValorCampo(rs.Fields(0)).ToString();
         rs.Close();
         if (unidad.trimmed().isEmpty()) return;
         QString carpetaUnidad;
         // The code is trimmed before it is fitted to 4 characters, so stray blanks do not shift
         // it.
         if (Lee(QStringLiteral("SELECT RUTA_REPORTE FROM V_TA_UNIDADNEGOCIO WHERE CODIGO = ?"),
                 {Variant(Utilidades::LargoFijo(unidad.trimmed(), 4))}, rs))
           carpetaUnidad = Utilidades::ValorCampo(rs.Fields(0)).ToString().trimmed();
         rs.Close();
         // A unit with a folder of its own does not fall back to the general one: if the form is
         // not there, the files already chosen stay.
         if (!carpetaUnidad.isEmpty()) {
           const QString f = EnCarpeta(carpetaUnidad, QStringLiteral("RM-R.rpt"));
           if (!f.isEmpty()) copias(f);
           return;
         }
         const QString general = Cfg(QStringLiteral("RUTA_FORMULARIOS_EFACTURA")).trimmed();
         if (general.isEmpty()) return;
         const QString f = EnCarpeta(general, QStringLiteral("RM-R.rpt"));
         if (f.isEmpty()) return;
         resultado = f;
         copias(f);
       },
       [&] {
         if (!electronico) return;
         QString inicio = Cfg(QStringLiteral("FechaInicioeFacQR")).trimmed();
         if (inicio.isEmpty()) inicio = QStringLiteral("01/03/2021");
         // The setting prefixed with this workstation's name, trimmed and in capitals, beats the
         // general one.
         auto carpetaAjustes = [&] {
           QString c = Cfg(pc + QStringLiteral("_RUTA_FORMULARIOS_EFACTURA")).trimmed();
           if (c.isEmpty()) c = Cfg(QStringLiteral("RUTA_FORMULARIOS_EFACTURA")).trimmed();
           return c;
         };
         QString carpeta;
         if (clave.isEmpty()) {
           carpeta = carpetaAjustes();
         } else if (Lee(QStringLiteral("SELECT RUTA_REPORTE, USAEFC FROM V_TA_UNIDADNEGOCIO WHERE LTRIM(PDV) = ?"),
                        {Variant(clave.left(4).trimmed())}, rs)) {
           const QString ruta = Utilidades::ValorCampo(rs.Fields(0)).ToString().trimmed();
           // The unit's folder counts only when its flag is set and the path is not blank.
           carpeta = EsUno(Utilidades::ValorCampo(rs.Fields(1))) && !ruta.isEmpty() ? ruta : carpetaAjustes();
         } else if (!filaPuesto) {
           // With no unit for that number, files taken from a workstation row are kept instead of
           // using the folder in the settings.
           carpeta = carpetaAjustes();
         }
         rs.Close();
         // Without a folder the files from the earlier steps stand.
         if (carpeta.isEmpty()) return;
         QString candidato = Utilidades::CarpetaConBarra(carpeta) + QStringLiteral("e") + base + QStringLiteral(".RPT");
         // Vouchers dated before the QR start print with the form that has no code.
         if (LeeFecha(Variant(inicio)) > LeeFecha(fechaCpte))
           candidato.replace(QStringLiteral(".RPT"), QStringLiteral("_SINQR.RPT"), Qt::CaseInsensitive);
         resultado = ResuelveArchivoReporte(candidato, base);
         copias(resultado);
       }});
  return resultado;
}
