/*
 * Helpers for the data layer: a row lookup handed on to DBPrincipal(), texts read as Booleans, a
 * test that a file can be read, and the folders, name and version of the running program. They
 * stand on their own, except that CarpetaIconosMenu builds on the two folder functions and
 * EsPrograma on NombreEjecutable. Without an application object the folder functions fall back to
 * the current folder. CedeEventos remembers when it last ran events, so its answer to a call
 * depends on the calls before.
 */
#include "data/utilidades.h"

#include "data/db_dll.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

bool BuscaRegistro(const QString& Tabla, const Variant& Valor, const QString& Campo, Recordset& rs, int TipoDato,
                   const QString& Condicion, bool SoloLectura) {
  return DBPrincipal().ExisteEnTabla(Tabla, Valor, Campo, &rs, TipoDato, Condicion, SoloLectura);
}

bool ValorBooleano(QString& Texto, bool PorDefecto) {
  // Tested before the trim: a text of blanks is not turned into "0", matches neither list and
  // gives PorDefecto.
  if (Texto.isEmpty()) Texto = QStringLiteral("0");
  const QString t = Texto.trimmed().toUpper();
  static const QStringList falsos{QStringLiteral("FALSE"), QStringLiteral("FALSO"), QStringLiteral("0"),
                                  QStringLiteral("NO"), QStringLiteral("N")};
  static const QStringList verdaderos{QStringLiteral("TRUE"), QStringLiteral("VERDADERO"), QStringLiteral("-1"),
                                      QStringLiteral("1"),    QStringLiteral("SI"),        QStringLiteral("S")};
  if (falsos.contains(t)) return false;
  if (verdaderos.contains(t)) return true;
  return PorDefecto;
}

bool ValorBooleano(const QString& Texto, bool PorDefecto) {
  // The copy takes the "0" the other overload may write, so the caller's text stays untouched.
  QString copia = Texto;
  return ValorBooleano(copia, PorDefecto);
}

QString FormatoFechaHora() { return QStringLiteral("dd/mm/yy hh:mm"); }

bool ExisteArchivoSinComillas(const QString& Ruta) {
  QString ruta = Ruta;
  ruta.remove(u'"');
  if (ruta.trimmed().isEmpty()) return false;
  QFileInfo fi(ruta);
  if (fi.isDir()) return false;
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return false;
  f.close();
  return true;
}

QString CarpetaPrograma() {
  QString c = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  if (!c.endsWith(u'/')) c += u'/';
  return c;
}

QString CarpetaDatosPrograma() {
  const QDir programa(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath());
  const QString instalada = QDir::cleanPath(programa.filePath(QStringLiteral(PERCIBOS_DATOS_DESDE_PROGRAMA)));
  return QFileInfo(instalada).isDir() ? instalada : programa.path();
}

QString CarpetaIconosMenu() {
  for (const QString& c : {CarpetaPrograma() + QStringLiteral("img_menu"),
                           QDir(CarpetaDatosPrograma()).filePath(QStringLiteral("img_menu"))})
    if (QFileInfo(c).isDir()) return c;
  return QString();
}

QString NombreEjecutable() {
  const QString n = ConfiguracionDatosSesion().NombreEjecutable;
  if (!n.isEmpty()) return n;
  if (QCoreApplication::instance()) return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return QStringLiteral("Percibos");
}

QString VersionPrograma() {
  const QString v = QCoreApplication::applicationVersion();
  return v.isEmpty() ? QStringLiteral("1.0.0") : v;
}

bool EsPrograma(const QString& nombre) {
  // The name may come with folder and extension: "bin/percibos.exe" is compared as "percibos".
  return NombreEjecutable().compare(QFileInfo(nombre.trimmed()).completeBaseName(), Qt::CaseInsensitive) == 0;
}

void CedeEventos() {
  // Every query yields; a run of quick ones (ticking documents, each read again) repainted the screen after each
  // one, which cost far more than the queries. Pending events still run at least every 40 ms of such work.
  static QElapsedTimer ultima;
  if (!QCoreApplication::instance()) return;
  // The timer is not valid until the first run, so the first call does yield. It restarts after
  // processEvents returns, so the 40 ms count from the end of that work.
  if (ultima.isValid() && ultima.elapsed() < 40) return;
  QCoreApplication::processEvents();
  ultima.start();
}
