/*
 * Identifies the workstation by two short texts, provides its work folder and hands allowed
 * documents and addresses to the desktop. Each identity is computed on every request unless
 * FijaIdentidades has stored one, and both kinds pass through the same normalisation. Ejecuta asks
 * SePuedeAbrir first and only then calls the installed opener or, without one, xdg-open.
 */
#include "platform/kolmvek2/sesion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include "platform/err/carpetaspropias.h"

#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>
#include <unistd.h>

namespace KolmVek2 {

Sesion& Sesion::Instancia() {
  static Sesion s;
  return s;
}

namespace {

constexpr int kLargoIdentidad = 24;

QString EnAsciiMayusculas(const QString& texto) {
  // Decomposition splits an accented letter into its base and a mark, and the loop drops the mark:
  // "caña" becomes "CANA", while "a b" becomes "A_B".
  const QString base = texto.normalized(QString::NormalizationForm_D);
  QString r;
  for (QChar c : base) {
    if (c.category() == QChar::Mark_NonSpacing) continue;
    const char16_t u = c.toUpper().unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'.' || u == u'_')
      r += QChar(u);
    else
      r += u'_';
  }
  return r.left(kLargoIdentidad);
}

QString NombreDeUsuario() {
  // Blank variables are passed over, and the numeric user id closes the search, so the result is
  // not empty.
  for (const char* v : {"USER", "LOGNAME", "USERNAME"}) {
    const QString s = qEnvironmentVariable(v);
    if (!s.trimmed().isEmpty()) return s;
  }
  return QString::number(getuid());
}

bool EsEjecutableOGuion(const QFileInfo& fi) {
  static const QStringList peligrosas = {
      QStringLiteral("sh"),      QStringLiteral("bash"),     QStringLiteral("zsh"), QStringLiteral("csh"),
      QStringLiteral("ksh"),     QStringLiteral("py"),       QStringLiteral("pl"),  QStringLiteral("rb"),
      QStringLiteral("php"),     QStringLiteral("js"),       QStringLiteral("jar"), QStringLiteral("desktop"),
      QStringLiteral("exe"),     QStringLiteral("com"),      QStringLiteral("bat"), QStringLiteral("cmd"),
      QStringLiteral("vbs"),     QStringLiteral("ps1"),      QStringLiteral("msi"), QStringLiteral("scr"),
      QStringLiteral("lnk"),     QStringLiteral("appimage"), QStringLiteral("run"), QStringLiteral("bin"),
      QStringLiteral("elf"),     QStringLiteral("so"),       QStringLiteral("deb"), QStringLiteral("rpm"),
      QStringLiteral("command"), QStringLiteral("tcl"),
  };
  if (fi.isExecutable()) return true;
  // suffix() is the text after the last dot, so "nota.pdf.SH" is caught as "sh".
  if (peligrosas.contains(fi.suffix().toLower())) return true;
  // The first bytes reveal scripts and programs whose name and permissions do not show it.
  QFile f(fi.absoluteFilePath());
  if (f.open(QIODevice::ReadOnly)) {
    const QByteArray cabeza = f.read(4);
    // The literal is split because an E right after \x7F would be read as one more hexadecimal
    // digit.
    if (cabeza.startsWith("#!") || cabeza == QByteArray("\x7F"
                                                        "ELF",
                                                        4))
      return true;
  }
  return false;
}

}  // namespace

QString Sesion::Identidad1() const {
  if (!id1_.isEmpty()) return id1_;
  QString h = QSysInfo::machineHostName();
  if (h.trimmed().isEmpty()) h = QStringLiteral("ESTACION");
  // Only the part before the first dot counts: "pc-01.red.local" gives "PC-01".
  return EnAsciiMayusculas(h.section(u'.', 0, 0));
}

QString Sesion::Identidad2() const {
  if (!id2_.isEmpty()) return id2_;
  return EnAsciiMayusculas(NombreDeUsuario());
}

void Sesion::FijaIdentidades(const QString& identidad1, const QString& identidad2) {
  // An empty text clears the fixed value, so Identidad1 computes it again.
  id1_ = identidad1.isEmpty() ? QString() : EnAsciiMayusculas(identidad1);
  id2_ = identidad2.isEmpty() ? QString() : EnAsciiMayusculas(identidad2);
}

QString Sesion::CarpetaTrabajo() const {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.cache");
  const QString c = QDir::cleanPath(base + QStringLiteral("/percibos"));
  AseguraCarpetaPropia(c);  // the user's alone: what is rendered for a sending names customers
  return c;
}

bool Sesion::SePuedeAbrir(const QString& archivo) {
  const QString t = archivo.trimmed();
  if (t.isEmpty()) return false;
  const QUrl url(t, QUrl::StrictMode);
  const QString esquema = url.scheme().toLower();
  if (esquema == u"http" || esquema == u"https") return url.isValid() && !url.host().isEmpty();
  // A plain path has no scheme, and a one-letter one such as "c:" is left to the file test below.
  if (esquema.size() > 1) return false;  // any other scheme (file:, mailto:, javascript:, smb: ...)
  const QFileInfo fi(t);
  if (!fi.exists() || !fi.isFile()) return false;
  return !EsEjecutableOGuion(fi);
}

void Sesion::FijaAbridor(Abridor a) { abridor_ = std::move(a); }

bool Sesion::Ejecuta(const QString& verbo, const QString& archivo, const QString& parametros, const QString& carpeta,
                     int mostrar) {
  (void)verbo;
  (void)parametros;
  (void)carpeta;
  (void)mostrar;
  if (!SePuedeAbrir(archivo)) return false;
  const QString destino = archivo.trimmed();
  // An installed opener replaces the process altogether, and its result is the answer.
  if (abridor_) return abridor_(destino);
  // A file name starting with "-" must not be read as an option of the opener.
  const QString argumento = destino.startsWith(u'-') ? QFileInfo(destino).absoluteFilePath() : destino;
  // The target travels as one list element, so blanks do not split it. True means that xdg-open
  // started, not that the document was shown.
  return QProcess::startDetached(QStringLiteral("xdg-open"), {argumento});
}

}  // namespace KolmVek2
