/*
 * Reads and edits settings files as lists of lines. Each public call that needs the contents loads
 * the whole file through Carga, and a change goes back whole through Guarda; nothing is cached
 * between calls. Carga notes the code page, BOM and line break in a Documento so that Guarda can
 * write them again. SeccionDeLinea and ClaveDeLinea decide what a line means, and the searches,
 * listings and edits rest on them, so a change there alters both reading and writing.
 */
#include "platform/ini/ini.h"

#include "platform/variant/variant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

namespace Ini {

namespace {

// Lines are held without their breaks; saltoFinal records whether the last one had a break, so a
// rewrite does not add one by itself. The defaults describe a new file.
struct Documento {
  QStringList lineas;
  CodigoPagina codigo = CodigoPagina::Utf8;
  bool bom = false;
  QString salto = QStringLiteral("\n");
  bool saltoFinal = true;
  bool existe = false;
};

bool EsUtf8Valido(const QByteArray& b) {
  QStringDecoder dec(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  // decode() converts only when its result becomes a QString, so this unused string is what makes
  // hasError() meaningful.
  const QString s = dec.decode(b);
  (void)s;
  return !dec.hasError();
}

Documento Carga(const QString& ruta) {
  Documento d;
  QFile f(UbicaArchivo(ruta));
  if (!f.open(QIODevice::ReadOnly)) return d;
  d.existe = true;
  QByteArray b = f.readAll();
  if (b.startsWith("\xEF\xBB\xBF")) {
    d.bom = true;
    b.remove(0, 3);
  }
  QString texto;
  // Plain ASCII passes as UTF-8. An "ó" stored as the single byte F3 before an "n" is not valid
  // UTF-8, so that file is read as Windows-1252.
  if (d.bom || EsUtf8Valido(b)) {
    d.codigo = CodigoPagina::Utf8;
    texto = QString::fromUtf8(b);
  } else {
    d.codigo = CodigoPagina::Windows1252;
    texto = DesdeWindows1252(b);
  }
  // One CRLF anywhere is enough: the next write then uses CRLF for the whole file.
  if (texto.contains(QLatin1String("\r\n"))) d.salto = QStringLiteral("\r\n");
  if (texto.isEmpty()) return d;
  d.saltoFinal = texto.endsWith(u'\n');
  d.lineas = texto.split(u'\n');
  // "a\nb\n" splits into "a", "b" and an empty piece that is no real line; "a\nb" has no such
  // piece and keeps both.
  if (d.saltoFinal) d.lineas.removeLast();
  for (QString& l : d.lineas)
    if (l.endsWith(u'\r')) l.chop(1);
  return d;
}

// The section named by a line, or a null QString when the line is not a section header.
QString SeccionDeLinea(const QString& linea) {
  const QString t = linea.trimmed();
  if (!t.startsWith(u'[')) return QString();
  // The last "]" closes the name and text after it is ignored: "[Caja|1] x" gives "Caja|1".
  const int cierre = t.lastIndexOf(u']');
  if (cierre < 1) return QString();
  QString s = t.mid(1, cierre - 1).trimmed();
  // Null means "not a header", so "[]" must come back empty but not null, or it would not end the
  // section above it.
  if (s.isNull()) s = QStringLiteral("");
  return s;
}

// Key and value of a "key=value" line; false for comments, blanks and lines without "=".
bool ClaveDeLinea(const QString& linea, QString& clave, QString& valor) {
  const QString t = linea.trimmed();
  if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'[')) return false;
  // The first "=" divides the line: "a=b=c" is key "a" with value "b=c".
  const int igual = t.indexOf(u'=');
  if (igual <= 0) return false;
  clave = t.left(igual).trimmed();
  if (clave.isEmpty()) return false;
  valor = t.mid(igual + 1).trimmed();
  // Blanks inside the quotes survive, since trimming came first. The size check keeps a lone quote
  // character from counting as both ends of a pair.
  if (valor.size() >= 2 &&
      ((valor.startsWith(u'"') && valor.endsWith(u'"')) || (valor.startsWith(u'\'') && valor.endsWith(u'\''))))
    valor = valor.mid(1, valor.size() - 2);
  return true;
}

bool MismoNombre(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

// Line range [inicio, fin) of the first section named `seccion` (inicio is the header); -1 when missing.
void UbicaSeccion(const Documento& d, const QString& seccion, int& inicio, int& fin) {
  inicio = fin = -1;
  for (int i = 0; i < d.lineas.size(); ++i) {
    const QString s = SeccionDeLinea(d.lineas[i]);
    if (s.isNull()) continue;
    // The next header ends the range whatever its name. For "[a]", "x=1", "[b]", section "a" gives
    // inicio 0 and fin 2.
    if (inicio >= 0) {
      fin = i;
      return;
    }
    if (MismoNombre(s, seccion.trimmed())) inicio = i;
  }
  if (inicio >= 0) fin = d.lineas.size();
}

// Returns an index into lineas, not an offset within the section; the first match wins and -1
// means none.
int UbicaClave(const Documento& d, int inicio, int fin, const QString& clave) {
  for (int i = inicio + 1; i < fin; ++i) {
    QString k, v;
    if (ClaveDeLinea(d.lineas[i], k, v) && MismoNombre(k, clave.trimmed())) return i;
  }
  return -1;
}

bool Guarda(const QString& ruta, const Documento& d) {
  // Resolved as in Carga, so a name given in another case replaces the file that was read and does
  // not create a second one.
  const QString destino = UbicaArchivo(ruta);
  const QFileInfo fi(destino);
  if (!fi.absoluteDir().exists() && !QDir().mkpath(fi.absolutePath())) return false;
  QString texto = d.lineas.join(d.salto);
  if (!d.lineas.isEmpty() && d.saltoFinal) texto += d.salto;
  QByteArray bytes;
  bool utf8 = d.codigo == CodigoPagina::Utf8;
  if (!utf8) {
    bool todo = false;
    bytes = AWindows1252(texto, &todo);
    // A character the old code page cannot hold: keep it, in UTF-8, rather than write "?".
    if (!todo) utf8 = true;
  }
  if (utf8) bytes = (d.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + texto.toUtf8();
  QSaveFile f(destino);
  // Plain rewrite when the folder does not allow the file aside (the file is small; still one write).
  f.setDirectWriteFallback(true);
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(bytes) != bytes.size()) {
    f.cancelWriting();
    return false;
  }
  // Success is known only here, when the file written aside takes the target's place.
  return f.commit();
}

// A line break inside a name would turn one entry into two lines on the next read.
bool NombreValido(const QString& n) { return !n.trimmed().isEmpty() && !n.contains(u'\n') && !n.contains(u'\r'); }

}  // namespace

QString CarpetaConfiguracion() {
  const QString env = qEnvironmentVariable("PERCIBOS_CONFIG_DIR");
  if (!env.trimmed().isEmpty()) return QDir::cleanPath(env);
  return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/percibos"));
}

QString RutaConfiguracion(const QString& archivo) {
  // A backslash path such as "conf\x.ini" becomes "conf/x.ini", so it also works where only "/"
  // separates folders.
  if (archivo.contains(u'/') || archivo.contains(u'\\')) return QString(archivo).replace(u'\\', u'/');
  return CarpetaConfiguracion() + u'/' + archivo;
}

QString UbicaArchivo(const QString& ruta) {
  if (ruta.isEmpty()) return ruta;
  const QFileInfo fi(ruta);
  if (fi.exists()) return ruta;
  const QDir dir = fi.absoluteDir();
  // With no folder there is nothing to compare; the path returns as given and Guarda can create
  // the folder.
  if (!dir.exists()) return ruta;
  const QStringList nombres = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& n : nombres)
    if (MismoNombre(n, fi.fileName())) return dir.filePath(n);
  return ruta;
}

QString Lee(const QString& ruta, const QString& seccion, const QString& clave, const QString& porDefecto) {
  const Documento d = Carga(ruta);
  int inicio, fin;
  UbicaSeccion(d, seccion, inicio, fin);
  if (inicio < 0) return porDefecto;
  for (int i = inicio + 1; i < fin; ++i) {
    QString k, v;
    if (ClaveDeLinea(d.lineas[i], k, v) && MismoNombre(k, clave.trimmed())) return v;
  }
  return porDefecto;
}

bool Escribe(const QString& ruta, const QString& seccion, const QString& clave, const QString& valor) {
  // Refuses names that would not read back as written: a key starting with ";" would become a
  // comment, one starting with "[" a header, and one holding "=" would be cut short.
  if (!NombreValido(seccion) || seccion.contains(u']') || !NombreValido(clave) || clave.contains(u'=') ||
      clave.trimmed().startsWith(u'[') || clave.trimmed().startsWith(u';') || valor.contains(u'\n') ||
      valor.contains(u'\r'))
    return false;
  Documento d = Carga(ruta);
  const QString linea = clave.trimmed() + u'=' + valor;
  int inicio, fin;
  UbicaSeccion(d, seccion, inicio, fin);
  if (inicio < 0) {
    // Sets a new section apart with one blank line, unless the file is empty or already ends in a
    // blank one.
    if (!d.lineas.isEmpty() && !d.lineas.last().trimmed().isEmpty()) d.lineas << QString();
    d.lineas << u'[' + seccion.trimmed() + u']' << linea;
    d.saltoFinal = true;
    return Guarda(ruta, d);
  }
  const int i = UbicaClave(d, inicio, fin, clave);
  if (i >= 0) {
    // Keep the key as the file spells it.
    const QString original = d.lineas[i].left(d.lineas[i].indexOf(u'=')).trimmed();
    const QString nueva = original + u'=' + valor;
    // An identical line needs no write, so the file stays untouched. The comparison covers the
    // whole line: "x = 1" differs from "x=1" and is rewritten.
    if (d.lineas[i] == nueva) return true;
    d.lineas[i] = nueva;
  } else {
    // Steps back over trailing blank lines so they keep separating the sections. With "[a]",
    // "x=1", "", "[b]", fin is 3 and the new key goes in at 2, right after "x=1".
    int donde = fin;
    while (donde > inicio + 1 && d.lineas[donde - 1].trimmed().isEmpty()) --donde;
    d.lineas.insert(donde, linea);
    // The size already counts the inserted line, so this holds when the new key is the file's last
    // line.
    if (donde == d.lineas.size() - 1) d.saltoFinal = true;
  }
  return Guarda(ruta, d);
}

bool BorraClave(const QString& ruta, const QString& seccion, const QString& clave) {
  Documento d = Carga(ruta);
  // Nothing to remove counts as success, and the file is not created for it.
  if (!d.existe) return true;
  int inicio, fin;
  UbicaSeccion(d, seccion, inicio, fin);
  if (inicio < 0) return true;
  const int i = UbicaClave(d, inicio, fin, clave);
  if (i < 0) return true;
  d.lineas.removeAt(i);
  return Guarda(ruta, d);
}

bool BorraSeccion(const QString& ruta, const QString& seccion) {
  Documento d = Carga(ruta);
  if (!d.existe) return true;
  int inicio, fin;
  UbicaSeccion(d, seccion, inicio, fin);
  if (inicio < 0) return true;
  // Takes the header and everything up to the next header, comments and blank lines included.
  d.lineas.erase(d.lineas.begin() + inicio, d.lineas.begin() + fin);
  return Guarda(ruta, d);
}

QStringList Secciones(const QString& ruta) {
  const Documento d = Carga(ruta);
  QStringList r;
  for (const QString& l : d.lineas) {
    const QString s = SeccionDeLinea(l);
    if (s.isNull()) continue;
    bool ya = false;
    for (const QString& x : r)
      if (MismoNombre(x, s)) {
        ya = true;
        break;
      }
    // Names differing only in case count as one, listed with the first spelling.
    if (!ya) r << s;
  }
  return r;
}

QStringList Claves(const QString& ruta, const QString& seccion) {
  const Documento d = Carga(ruta);
  int inicio, fin;
  UbicaSeccion(d, seccion, inicio, fin);
  QStringList r;
  // A missing section gives an empty list, the same as a section without keys.
  if (inicio < 0) return r;
  for (int i = inicio + 1; i < fin; ++i) {
    QString k, v;
    if (!ClaveDeLinea(d.lineas[i], k, v)) continue;
    bool ya = false;
    for (const QString& x : r)
      if (MismoNombre(x, k)) {
        ya = true;
        break;
      }
    if (!ya) r << k;
  }
  return r;
}

CodigoPagina CodigoPaginaDe(const QString& ruta) { return Carga(ruta).codigo; }

}  // namespace Ini
