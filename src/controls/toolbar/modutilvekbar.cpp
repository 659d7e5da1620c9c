/*
 * Finds the colour style of the toolbar in the workstation's settings file. LeeEstiloBarra drives
 * the rest: it settles user and database, has BuscaSeccionEstilo pick a section, reads that
 * section's number as text, tries other places while the text is empty, and turns the result into
 * a bar style. User and database come from the environment or the command line when the caller
 * leaves them blank. The only state kept here is a command line fixed by FijaLineaComandos, which
 * stays in force for later reads until a null text clears it.
 */
#include "modutilvekbar.h"
#include "platform/err/err.h"

#include "platform/ini/ini.h"
#include "platform/kolmvek2/archivoini.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/variant/variant.h"
#include "ui/tema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cmath>

namespace ModUtilVekBar {

namespace {
// The flag is separate from the text so that an empty command line can be fixed too; only a null
// text clears it.
QString lineaFija_;
bool hayLineaFija_ = false;

QString Entorno(const char* nombre) { return qEnvironmentVariable(nombre).trimmed(); }
}  // namespace

QString AgregaBarraFinal(const QString& ruta) {
  const QString t = ruta.trimmed();
  if (t.isEmpty()) return {};
  if (t.endsWith(QLatin1Char('/')) || t.endsWith(QLatin1Char('\\'))) return t;
  return t + QLatin1Char('/');
}

QString ObtieneUsuarioEstilo() {
  const QString u = Entorno("USERNAME");
  return u.isEmpty() ? QStringLiteral("DEFAULT") : u;
}

QString ObtieneBaseEstilo() {
  QString b = LeeParametroLinea(QStringLiteral("@dbname"));
  if (b.isEmpty()) b = LeeParametroLinea(QStringLiteral("@DbName"));
  if (!b.isEmpty()) return b;
  for (const char* v : {"VQK_DBNAME", "GDBNAME", "DBNAME"}) {
    const QString e = Entorno(v);
    if (!e.isEmpty()) return e;
  }
  return QStringLiteral("DEFAULT");
}

QString LineaComandos() {
  if (hayLineaFija_) return lineaFija_;
  QStringList a = QCoreApplication::arguments();
  // The first argument is the program itself, which must not be searched for keys.
  if (!a.isEmpty()) a.removeFirst();
  return a.join(QLatin1Char(' '));
}

void FijaLineaComandos(const QString& linea) {
  hayLineaFija_ = !linea.isNull();
  lineaFija_ = linea;
}

// Looks at the first place where the key appears, ignoring case; without an equals sign after it
// the result is empty. The value ends at the next semicolon or, without one, at the end of the
// line: "@dbname = Ventas ; x=1" gives Ventas, while "@dbname=Ventas x=1" gives "Ventas x=1". The
// cut comes before the quotes are removed.
QString LeeParametroLinea(const QString& clave) {
  const QString linea = LineaComandos().trimmed();
  const QString k = clave.trimmed().toUpper();
  if (linea.isEmpty() || k.isEmpty()) return {};
  const int p = linea.toUpper().indexOf(k);
  if (p < 0) return {};
  QString resto = linea.mid(p + k.size()).trimmed();
  if (!resto.startsWith(QLatin1Char('='))) return {};
  resto = resto.mid(1);
  const int pc = resto.indexOf(QLatin1Char(';'));
  if (pc >= 0) resto = resto.left(pc);
  resto = resto.trimmed();
  if (resto.size() >= 2 && resto.startsWith(QLatin1Char('"')) && resto.endsWith(QLatin1Char('"')))
    resto = resto.mid(1, resto.size() - 2);
  return resto.trimmed();
}

QString ResuelveRutaIni(const QString& archivo) {
  const QString t = archivo.trimmed();
  if (t.isEmpty()) return {};
  return Ini::RutaConfiguracion(t);
}

QString LeeIni(const QString& archivo, const QString& seccion, const QString& clave, const QString& porDefecto) {
  const QString ruta = ResuelveRutaIni(archivo);
  if (ruta.isEmpty()) return porDefecto;
  // The classic profile call gives the default for an empty value as well (a length of 0).
  const QString v = Ini::Lee(ruta, seccion, clave, QString());
  return v.isEmpty() ? porDefecto : v;
}

bool NumeroEstilo(const QString& texto, int* numero) {
  const double d = Val(texto);
  const double r = std::nearbyint(d);  // the default rounding mode rounds halves to even
  // The range is tested on the rounded value and before the cast, which is undefined for a double
  // that does not fit an int: 32767.4 passes as 32767, 32767.5 rounds to 32768 and fails. *numero
  // is then left as it was.
  if (!std::isfinite(r) || r < -32768 || r > 32767) return false;
  *numero = int(r);
  return true;
}

int LeeNroEstiloSeccion(const QString& archivo, const QString& seccion) {
  if (seccion.trimmed().isEmpty()) return -1;
  const QString v = LeeIni(archivo, seccion, QStringLiteral("Styles"), QString()).trimmed();
  if (v.isEmpty()) return -1;
  int n = 0;
  // Unlike a missing or out-of-range number such as 150, which gives -1, one beyond 16 bits
  // throws. That ends the whole candidate search in BuscaSeccionEstilo, and LeeEstiloBarra goes on
  // without a section.
  if (!NumeroEstilo(v, &n)) throw std::overflow_error("Styles");
  return n >= 0 && n <= 99 ? n : -1;
}

QString BuscaSeccionStyles(const QString& archivo) {
  const QString ruta = ResuelveRutaIni(archivo);
  if (ruta.isEmpty()) return {};
  for (const QString& s : Ini::Secciones(Ini::UbicaArchivo(ruta)))
    if (s.size() >= 1 && s.right(6).toUpper() == QLatin1String("STYLES")) return s;
  return {};
}

QString BuscaSeccionEstilo(const QString& archivo, const QString& usuario, const QString& base) {
  const QString u = usuario.trimmed().toUpper();
  const QString d = base.trimmed().toUpper();
  const QString c = Entorno("COMPUTERNAME").toUpper();
  // For user ANA, database VENTAS and computer PC1 the order is ANAStyles, PC1|ANAStyles,
  // ANA_VENTASStyles, PC1|ANA_VENTASStyles, VENTAS_VENTASStyles. The first with a number from 0 to
  // 99 wins, so the plain user section beats the more specific ones. The section found by the
  // final search is returned without checking its number.
  QStringList candidatos;
  if (!u.isEmpty()) candidatos << u + QStringLiteral("Styles");
  if (!u.isEmpty() && !c.isEmpty()) candidatos << c + QLatin1Char('|') + u + QStringLiteral("Styles");
  if (!u.isEmpty() && !d.isEmpty()) candidatos << u + QLatin1Char('_') + d + QStringLiteral("Styles");
  if (!u.isEmpty() && !d.isEmpty() && !c.isEmpty())
    candidatos << c + QLatin1Char('|') + u + QLatin1Char('_') + d + QStringLiteral("Styles");
  if (!d.isEmpty()) candidatos << d + QLatin1Char('_') + d + QStringLiteral("Styles");
  for (const QString& s : candidatos)
    if (LeeNroEstiloSeccion(archivo, s) != -1) return s;
  return BuscaSeccionStyles(archivo);
}

// The stored numbers 0-4 are the theme's styles 1-5, as every form reads them.
int MapeaEstiloIni(int numero) { return IndiceEstilo(numero); }

int LeeEstiloBarra(const QString& usuario, const QString& base) {
  const QString archivo = QStringLiteral("hd627mw.ini");
  QString u, d, seccion, texto;
  // Each step stands alone: a failing one leaves its result empty and the next one runs.
  SigueTrasFallo(QStringLiteral("LeeEstiloBarra"), [&] {
    u = usuario.trimmed().toUpper();
    if (u.isEmpty()) u = ObtieneUsuarioEstilo().toUpper();
  });
  SigueTrasFallo(QStringLiteral("LeeEstiloBarra"), [&] {
    d = base.trimmed().toUpper();
    if (d.isEmpty()) d = ObtieneBaseEstilo().toUpper();
  });
  // Needs u and d from the two steps before; if one of them stayed empty, the candidates built on
  // it are left out.
  SigueTrasFallo(QStringLiteral("LeeEstiloBarra"), [&] { seccion = BuscaSeccionEstilo(archivo, u, d); });
  SigueTrasFallo(QStringLiteral("LeeEstiloBarra"), [&] {
    if (!seccion.isEmpty()) texto = LeeIni(archivo, seccion, QStringLiteral("Styles"), QString()).trimmed();
  });
  if (texto.isEmpty()) {
    SigueTrasFallo(QStringLiteral("LeeEstiloBarra"), [&] {
      const QString id = KolmVek2::Sesion::Instancia().Identidad2().toUpper();
      texto = KolmVek2::ArchivoIni::Instancia().Leer(archivo, id + QStringLiteral("Styles"), QStringLiteral("Styles"),
                                                     QStringLiteral("0"));
    });
  }
  if (texto.isEmpty()) {
    SigueTrasFallo(QStringLiteral("LeeEstiloBarra"), [&] {
      texto = LeeIni(archivo, QStringLiteral("UtilVekBar_") + d, QStringLiteral("Estilo"), QString()).trimmed();
    });
  }
  // The last resort when no place gave a text: 4 in the file's numbering, which is bar style 5.
  if (texto.isEmpty()) texto = QStringLiteral("4");
  int n = 0;
  // A number that does not fit leaves the style number at 0, which maps to style 1.
  if (!NumeroEstilo(texto, &n)) n = 0;
  return MapeaEstiloIni(n);
}

}  // namespace ModUtilVekBar
