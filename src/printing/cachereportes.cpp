#include "cachereportes.h"

#include "data/db_dll.h"
#include "data/utilidades.h"
#include "platform/err/err.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "platform/report/reporte.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

using KolmVek2::Utilidades;

namespace {

QString Programa() {
  const QString r = KolmVek2::Reporte::Instancia().RutaAplicacion();
  return Utilidades::CarpetaConBarra(r.trimmed().isEmpty() ? CarpetaPrograma() : r);
}

// A file of the program's forms: the program folder, its reports folder and the other template folders, the
// name found without regard to case; the program folder's path when none holds it.
QString EnPrograma(const QString& archivo) {
  const QString f = KolmVek2::Reporte::Instancia().ResuelveArchivo(archivo);
  return f.isEmpty() ? Programa() + archivo : f;
}

bool Existe(const QString& ruta) { return !ruta.isEmpty() && QFileInfo(ruta).isFile(); }

bool EsSistemaCompras(const QString& tipo) {
  if (tipo.trimmed().isEmpty()) return false;
  const QString s = DBPrincipal()
                        .DatosTabla(QStringLiteral("V_TA_CPTE"), Variant(tipo), QStringLiteral("SISTEMA"),
                                    QStringLiteral("Codigo"), vbString, QString(), true, true)
                        .ToString();
  return s.trimmed().compare(QLatin1String("Compras"), Qt::CaseInsensitive) == 0;
}

// Default forms when the key's own form is missing: the voucher type's form ("FC-A" -> FC.RPT), else the
// purchase form for a purchase type; "" when none applies.
QString BuscaAlternativa(const QString& nombre) {
  const int guion = nombre.indexOf(QLatin1Char('-'));
  if (nombre.size() >= 4 && nombre.size() <= 6 && guion == nombre.size() - 2) {
    const QString tipo = EnPrograma(nombre.left(guion) + QStringLiteral(".RPT"));
    if (Existe(tipo)) return tipo;
  } else if (EsSistemaCompras(nombre)) {
    return EnPrograma(QStringLiteral("CpteCompras.RPT"));
  }
  const QString tc = guion < 0 ? nombre : nombre.left(guion);
  return EsSistemaCompras(tc) ? EnPrograma(QStringLiteral("CpteCompras.RPT")) : QString();
}

// The file-name part of a stored path (Windows or not); "" when it is no plain file name.
QString ParteNombre(const QString& ruta) {
  QString t = ruta;
  t.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString n = t.mid(t.lastIndexOf(QLatin1Char('/')) + 1).trimmed();
  if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..")) return QString();
  return n;
}

}  // namespace

QString CarpetaCacheReportes() {
  const QString cache = CarpetaCachePropia();
  return cache.isEmpty() ? QString() : cache + QStringLiteral("/VQK_RPT_CACHE");
}

namespace {
// The source of each copy handed out by this run.
QHash<QString, QString>& Origenes() {
  static QHash<QString, QString> h;
  return h;
}
}  // namespace

QString OrigenReporte(const QString& ruta) { return Origenes().value(ruta, ruta); }

namespace {

QString CopiaUna(const QString& origen, const std::function<bool(qint64)>& progreso, int profundidad);

// A template names other files beside it (the layout it is an alias of, its pictures): they are copied too,
// so the cached template finds them where the source found them.
void CopiaReferencias(const QString& origen, int profundidad) {
  if (profundidad > 8) return;
  QFile f(origen);
  if (f.size() > 4 * 1024 * 1024 || !f.open(QIODevice::ReadOnly)) return;
  const QString texto = QString::fromUtf8(f.readAll());
  static const QRegularExpression ref(QStringLiteral("archivo\\s*=\\s*\"([^\"]+)\""));
  for (auto it = ref.globalMatch(texto); it.hasNext();) {
    const QString nombre = it.next().captured(1);
    if (nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1Char('\\')) || QDir::isAbsolutePath(nombre))
      continue;
    const QString otro = QFileInfo(origen).absoluteDir().filePath(nombre);
    if (QFileInfo(otro).isFile() && QFileInfo(otro) != QFileInfo(origen)) CopiaUna(otro, {}, profundidad + 1);
  }
}

// The hash of a file's whole content; empty when it cannot be read.
QByteArray Huella(const QString& ruta) {
  QFile f(ruta);
  QCryptographicHash h(QCryptographicHash::Sha256);
  if (!f.open(QIODevice::ReadOnly) || !h.addData(&f)) return QByteArray();
  return h.result();
}

QString CopiaUna(const QString& origen, const std::function<bool(qint64)>& progreso, int profundidad) {
  const QFileInfo fuente(origen);
  const QString nombre = ParteNombre(origen);
  const QString cache = CarpetaCacheReportes();
  if (nombre.isEmpty() || !fuente.isFile() || cache.isEmpty()) return QString();
  // One sub-folder per source folder, so equal names from different folders never share a copy.
  const QByteArray clave =
      QCryptographicHash::hash(fuente.absolutePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
  const QString carpeta = cache + QLatin1Char('/') + QString::fromLatin1(clave);
  if (!AseguraCarpetaPropia(carpeta)) return QString();
  const QString copia = carpeta + QLatin1Char('/') + nombre;

  // The source is read whole once: its hash tells whether the copy holds the same bytes, and a new copy is
  // checked against it as it is written. Length and time prove nothing (a copy can be altered and given them).
  QFile entrada(origen);
  if (!entrada.open(QIODevice::ReadOnly)) return QString();
  QCryptographicHash hFuente(QCryptographicHash::Sha256);
  if (!hFuente.addData(&entrada)) return QString();
  const QByteArray huella = hFuente.result();
  if (QFileInfo(copia).isFile() && Huella(copia) == huella) {
    CopiaReferencias(origen, profundidad);
    return copia;
  }

  if (!entrada.seek(0)) return QString();
  QSaveFile salida(copia);
  if (!salida.open(QIODevice::WriteOnly)) return QString();
  QCryptographicHash hCopia(QCryptographicHash::Sha256);
  qint64 copiados = 0;
  while (!entrada.atEnd()) {
    const QByteArray bloque = entrada.read(64 * 1024);
    if (bloque.isEmpty() && entrada.error() != QFileDevice::NoError) break;
    if (salida.write(bloque) != bloque.size()) break;
    hCopia.addData(bloque);
    copiados += bloque.size();
    if (progreso && !progreso(copiados)) break;
  }
  // A source changed while it was copied gives other bytes than its hash: no copy, the caller prints the source.
  if (!entrada.atEnd() || hCopia.result() != huella) {
    salida.cancelWriting();
    salida.commit();
    return QString();
  }
  if (!salida.commit()) return QString();
  CopiaReferencias(origen, profundidad);
  return copia;
}

}  // namespace

QString CopiaLocalReporte(const QString& origen, const std::function<bool(qint64)>& progreso) {
  return CopiaUna(origen, progreso, 0);
}

QString ResuelveArchivoReporte(const QString& ArchivoIn, const QString& Nombre) {
  QString Archivo = ArchivoIn.trimmed();
  const QString defecto = EnPrograma(Nombre + QStringLiteral(".rpt"));
  if (Archivo.isEmpty()) {
    Archivo = defecto;
    if (!Existe(Archivo)) Archivo = BuscaAlternativa(Nombre);
  }
  if (Archivo.right(4).compare(QLatin1String(".RPT"), Qt::CaseInsensitive) != 0)
    Archivo = EnPrograma(Archivo + QStringLiteral(".rpt"));
  // Stored Windows paths: separators as this platform writes them.
  Archivo = Utilidades::Reemplaza(Archivo, QStringLiteral("\\"), QStringLiteral("/"));
  if (!ExisteArchivoSinComillas(Archivo)) {
    MsgBox(QStringLiteral("No se encuentra el Archivo ") + Archivo + QStringLiteral(" (") + Nombre +
               QStringLiteral(")") + QStringLiteral(" por favor verifique la configuracion de Reportes") +
               QStringLiteral("\r\n") + QStringLiteral(" Se tomara en su lugar el formulario ") + defecto,
           vbCritical | vbOKOnly, QStringLiteral("Aviso al Operador"));
    Archivo = defecto;
  }
  const QString fuente = QString(Archivo).remove(QLatin1Char('"'));
  const QString copia = CopiaLocalReporte(fuente);
  if (copia.isEmpty()) return Archivo;
  Origenes().insert(copia, fuente);
  return copia;
}
