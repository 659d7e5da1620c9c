/*
 * Runs a report job from a template name to the delivered output. Imprimir resolves the name to a
 * file, takes the parsed template from a cache, gathers the formulas, has Compone lay the rows out
 * into a Documento and hands that to Entrega, which chooses screen, printer, file or mail from
 * destino_. The destination, the file properties and the loaded formulas are members set by
 * earlier calls, so they must be in place before Imprimir. ExportaArchivoReporte stands apart: it
 * converts one file without using the Reporte instance.
 */
#include "reporte.h"

#include "composicion.h"
#include "errorreporte.h"
#include "fuenteconexion.h"
#include "plantilla.h"
#include "salidas.h"
#include "vistaprevia.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUuid>

using namespace MotorReporte;

namespace KolmVek2 {
namespace {

// Templates read once per file version: a receipt job prints several copies of the same file.
struct EntradaCache {
  // Time and size together identify the file's version; a change in either makes PlantillaDe read
  // it again.
  QDateTime modificado;
  qint64 largo = -1;
  std::shared_ptr<Plantilla> plantilla;
};

// Keyed by absolute path, so a relative and a full spelling share one entry. The shared pointer
// keeps a template alive for a job still using it after a newer version has replaced the entry. A
// failed read throws before the insert, leaving the cache as it was.
std::shared_ptr<Plantilla> PlantillaDe(const QString& archivo) {
  static QHash<QString, EntradaCache> cache;
  const QFileInfo fi(archivo);
  auto it = cache.find(fi.absoluteFilePath());
  if (it != cache.end() && it->modificado == fi.lastModified() && it->largo == fi.size()) return it->plantilla;
  auto p = std::make_shared<Plantilla>(LeePlantilla(archivo));
  cache.insert(fi.absoluteFilePath(), EntradaCache{fi.lastModified(), fi.size(), p});
  return p;
}

// The file of a folder whose name matches without regard to case.
QString BuscaSinMayusculas(const QString& carpeta, const QString& nombre) {
  // The exact spelling is tried before the folder is listed, so it wins over a name that differs
  // only in case.
  const QDir d(carpeta);
  if (carpeta.isEmpty() || !d.exists()) return {};
  if (QFileInfo(d.filePath(nombre)).isFile()) return d.filePath(nombre);
  for (const QString& f : d.entryList(QDir::Files))
    if (f.compare(nombre, Qt::CaseInsensitive) == 0) return d.filePath(f);
  return {};
}

}  // namespace

Reporte& Reporte::Instancia() {
  static Reporte r;
  return r;
}

Reporte::Reporte() : fabrica_(AbreFuenteDeConexion) {}

// A negative index counts as 0, and one past the end leaves the list empty. With indice 1, the
// list "", "A", "B" loads "A" and "B".
void Reporte::CargaFormulas(const QStringList& formulas, int indice) { formulas_ = formulas.mid(std::max(indice, 0)); }

void Reporte::AsignaPropiedad(const QString& nombre, const QVariant& valor) {
  const QString n = nombre.trimmed();
  if (n.compare(QStringLiteral("PrintFileName"), Qt::CaseInsensitive) == 0) {
    QString ruta = valor.toString().trimmed();
    // Quotes go and backslashes become slashes, so "C:\tmp\a.pdf" typed with its quotes is kept as
    // C:/tmp/a.pdf.
    ruta.remove(u'"');
    archivoSalida_ = ruta.replace(u'\\', u'/');
  } else if (n.compare(QStringLiteral("PrintFileType"), Qt::CaseInsensitive) == 0) {
    bool ok = false;
    // Read through text so that the number 31 and the text " 31 " both work. Only the syntax is
    // checked here; an unknown code is rejected later by EscribeFormato.
    const int t = valor.toString().trimmed().toInt(&ok);
    if (!ok)
      throw ErrorReporte(ErrDestino, QStringLiteral("Tipo de archivo de reporte no válido: %1").arg(valor.toString()));
    tipoSalida_ = t;
  } else {
    throw ErrorReporte(ErrDestino, QStringLiteral("Propiedad de reporte desconocida: %1").arg(nombre));
  }
}

QString Reporte::ResuelveArchivo(const QString& archivo) const {
  QString a = archivo.trimmed();
  a.remove(u'"');
  a.replace(u'\\', u'/');
  if (a.isEmpty()) return {};
  const bool conExtension = a.endsWith(QStringLiteral(".rpt"), Qt::CaseInsensitive);
  // "CB-X" becomes "CB-X.rpt", while "CB-X.RPT" keeps its own ending.
  const QString nombre = conExtension ? QFileInfo(a).fileName() : QFileInfo(a).fileName() + QStringLiteral(".rpt");
  QStringList carpetas;
  // A name that carries a folder is looked for in that folder alone; the search list below is for
  // bare names.
  if (a.contains(u'/'))
    carpetas << QFileInfo(a).path();
  else {
    // Until the start-up sets it, the program folder is the executable's.
    QString programa = QString(rutaAplicacion_).replace(u'\\', u'/');
    if (programa.isEmpty() && QCoreApplication::instance()) programa = QCoreApplication::applicationDirPath();
    carpetas << programa << QDir(programa).filePath(QStringLiteral("reports"));
    carpetas += carpetas_;
    // The current directory joins the search only when the caller wrote the extension, and then it
    // goes first.
    if (conExtension) carpetas.prepend(QDir::currentPath());
  }
  for (const QString& c : carpetas) {
    const QString f = BuscaSinMayusculas(c, nombre);
    if (!f.isEmpty()) return f;
  }
  return {};
}

void Reporte::Imprimir(const QString& archivo, const QStringList& ordenCampos, const QString& formulaSeleccion,
                       const QString& conexionDSN, const std::optional<QString>& formula1,
                       const std::optional<QString>& formula2, const std::optional<QString>& formula3,
                       const std::optional<QString>& formula4, const std::optional<QString>& formula5,
                       const QString& subreporte1, const QString& subreporte2, const QString& subreporte3) {
  // Done before the checks, so the previous attachment goes even if this job then fails.
  if (!temporalCorreo_.isEmpty()) {
    QFile::remove(temporalCorreo_);
    temporalCorreo_.clear();
  }
  if (archivo.trimmed().isEmpty())
    throw ErrorReporte(ErrPlantilla, QStringLiteral("No se indicó el archivo del reporte"));
  const QString ruta = ResuelveArchivo(archivo);
  if (ruta.isEmpty()) throw ErrorReporte(ErrPlantilla, QStringLiteral("No se encuentra el reporte %1").arg(archivo));
  const std::shared_ptr<Plantilla> plantilla = PlantillaDe(ruta);

  Formulas formulas;
  formulas.AgregaTodas(formulas_);
  // An absent formula is skipped, but an empty string that was given still reaches Agrega.
  for (const auto* f : {&formula1, &formula2, &formula3, &formula4, &formula5})
    if (*f) formulas.Agrega(**f);

  const std::shared_ptr<FuenteDatos> fuente = fabrica_(conexionDSN);
  // The job holds plain pointers to the template, source and formulas; the locals above own them
  // and must outlive Compone.
  Trabajo t;
  t.plantilla = plantilla.get();
  t.fuente = fuente.get();
  t.formulaSeleccion = formulaSeleccion;
  t.ordenCampos = ordenCampos;
  t.formulas = &formulas;
  t.subreportes = {subreporte1, subreporte2, subreporte3};
  // Stored before delivery, so UltimoDocumento gives the new layout even when Entrega throws.
  ultimo_ = Compone(t);
  Entrega(ultimo_);
}

void Reporte::Entrega(const Documento& d) {
  if (destino_ == DestinoPantalla()) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
      throw ErrorReporte(ErrDestino,
                         QStringLiteral("No se puede mostrar el reporte en pantalla sin la interfaz gráfica"));
    // The callback keeps a reference to d, which stays valid because exec blocks until the preview
    // closes.
    VistaPrevia v(
        d, [this, &d] { ImprimeEnImpresora(d); }, QApplication::activeWindow());
    v.exec();
  } else if (destino_ == DestinoImpresora()) {
    ImprimeEnImpresora(d);
  } else if (destino_ == DestinoArchivo()) {
    if (archivoSalida_.isEmpty())
      throw ErrorReporte(ErrDestino, QStringLiteral("No se indicó el archivo de destino del reporte (PrintFileName)"));
    EscribeFormato(d, archivoSalida_, tipoSalida_);
  } else if (destino_ == DestinoMail()) {
    if (!correo_) throw ErrorReporte(ErrDestino, QStringLiteral("No hay un servicio de correo para enviar el reporte"));
    const QString pdf = QDir::temp().filePath(
        QStringLiteral("percibos-reporte-%1.pdf").arg(QUuid::createUuid().toString(QUuid::Id128)));
    EscribePdf(d, pdf);
    // Noted before sending, so the next Imprimir can delete the PDF even if EnviaReporte throws.
    temporalCorreo_ = pdf;
    correo_->EnviaReporte(pdf, d.titulo);
  } else {
    throw ErrorReporte(ErrDestino, QStringLiteral("Destino de reporte desconocido: %1").arg(destino_));
  }
}

// No name means the system's default printer. A name that is not found is an error; the job is
// never sent to another printer instead.
void Reporte::ImprimeEnImpresora(const Documento& d) {
  const QString nombre = Impresora().trimmed();
  QPrinterInfo info;
  if (nombre.isEmpty()) {
    info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) throw ErrorReporte(ErrDestino, QStringLiteral("No hay ninguna impresora instalada"));
  } else {
    info = QPrinterInfo::printerInfo(nombre);
    if (info.isNull()) throw ErrorReporte(ErrDestino, QStringLiteral("La impresora %1 no está disponible").arg(nombre));
  }
  QPrinter impresora(info, QPrinter::HighResolution);
  ImprimeDocumento(d, impresora);
}

QList<QPair<QString, QString>> Reporte::ImpresorasInstaladas() {
  QList<QPair<QString, QString>> r;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) r << qMakePair(n, QString());
  return r;
}

void Reporte::Finaliza(int16_t /*codigo*/) {
  formulas_.clear();
  banderaImpresion_ = false;
}

}  // namespace KolmVek2

namespace MotorReporte {

void ExportaArchivoReporte(const QString& origen, const QString& destino, int formato, FuenteDatos* fuente) {
  if (!QFileInfo(origen).isFile())
    throw ErrorReporte(ErrPlantilla, QStringLiteral("No se encontró el Reporte: %1").arg(origen));
  Documento d;
  // A saved report is already laid out and is written as it is; a file without the saved mark is
  // read as a template and composed here with no formulas.
  if (!AbreDocumento(origen, &d)) {
    const Plantilla p = LeePlantilla(origen);
    Formulas f;
    Trabajo t;
    t.plantilla = &p;
    t.fuente = fuente;
    t.formulas = &f;
    d = Compone(t);
  }
  EscribeFormato(d, destino, formato);
}

}  // namespace MotorReporte
