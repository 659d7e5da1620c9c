#include "data/basestxt.h"

#include "data/clavereversible.h"
#include "data/db_dll.h"
#include "data/utilidades.h"
#include "platform/err/carpetaspropias.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString RutaBasesTxtEscritura() {
  const QString fija = ConfiguracionDatosSesion().ArchivoBases;
  return fija.isEmpty() ? CarpetaDatosDelUsuario() + QStringLiteral("/BASES.TXT") : fija;
}

QString RutaBasesTxt() {
  if (!ConfiguracionDatosSesion().ArchivoBases.isEmpty()) return ConfiguracionDatosSesion().ArchivoBases;
  const QString propia = RutaBasesTxtEscritura();
  if (QFileInfo::exists(propia)) return propia;
  // The program folder, whatever the letter case of the name there.
  const QDir prog(CarpetaPrograma());
  for (const QString& n : prog.entryList(QDir::Files))
    if (n.compare(QStringLiteral("BASES.TXT"), Qt::CaseInsensitive) == 0) return prog.filePath(n);
  return propia;
}

QList<ConexionRegistrada> LeeBasesTxt(const QString& ruta) {
  QList<ConexionRegistrada> r;
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return r;
  for (const QString& crudo : QString::fromUtf8(f.readAll()).split(u'\n')) {
    const QString linea = QString(crudo).remove(u'\r');
    if (linea.trimmed().isEmpty() || linea.trimmed().startsWith(u'#')) continue;
    const QStringList c = linea.split(u';');
    ConexionRegistrada x;
    x.Nombre = c.value(0).trimmed();
    x.Servidor = c.value(1).trimmed();
    x.Base = c.value(2).trimmed();
    x.Usuario = c.value(3).trimmed();
    // A password that does not decode here (another workstation's, or altered) reads as empty.
    x.Clave = DecodificaClaveGuardada(c.value(4).trimmed()).value_or(QString());
    if (!x.Nombre.isEmpty()) r.append(x);
  }
  return r;
}

bool GrabaBasesTxt(const QList<ConexionRegistrada>& conexiones, QString* motivo, const QString& ruta) {
  auto falla = [&](const QString& m) {
    if (motivo) *motivo = m;
    return false;
  };
  QString texto = QStringLiteral("# Conexiones registradas: nombre;servidor;base;usuario;contraseña codificada\n");
  for (const auto& c : conexiones) {
    for (const QString& campo : {c.Nombre, c.Servidor, c.Base, c.Usuario})
      if (campo.contains(u';') || campo.contains(u'\n') || campo.contains(u'\r'))
        return falla(QStringLiteral("Un dato de la conexión contiene \";\" o un salto de línea: ") + c.Nombre);
    if (c.Nombre.trimmed().isEmpty()) return falla(QStringLiteral("Falta el nombre de la conexión."));
    const QString clave = CodificaClaveGuardada(c.Clave);
    if (!c.Clave.isEmpty() && clave.isEmpty())
      return falla(QStringLiteral("No se pudo codificar la contraseña (") + RutaClaveLocal() + u')');
    texto +=
        QStringList{c.Nombre.trimmed(), c.Servidor.trimmed(), c.Base.trimmed(), c.Usuario.trimmed(), clave}.join(u';') +
        u'\n';
  }
  if (!PreparaCarpetaDatos(QFileInfo(ruta).absolutePath()))
    return falla(QStringLiteral("No se pudo preparar la carpeta de ") + ruta);
  // Written whole or not at all, 0600 from its first byte: a failure leaves the previous file as it was.
  QString error;
  if (!GrabaArchivoPropio(ruta, texto.toUtf8(), &error)) return falla(error);
  return true;
}

bool RegistraConexion(const ConexionRegistrada& c, QString* motivo, const QString& ruta) {
  QList<ConexionRegistrada> l = LeeBasesTxt(QFileInfo::exists(ruta) ? ruta : RutaBasesTxt());
  bool reemplazada = false;
  for (auto& x : l)
    if (x.Nombre.compare(c.Nombre.trimmed(), Qt::CaseInsensitive) == 0) {
      x = c;
      reemplazada = true;
    }
  if (!reemplazada) l.append(c);
  return GrabaBasesTxt(l, motivo, ruta);
}
