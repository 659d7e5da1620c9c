#include "session/menuexes.h"

#include "data/db_dll.h"
#include "data/textosql.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/sesion.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

QString ClaveUsuarioParaHijos();  // sesion.cpp

namespace {

void AvisaNoImplementada() { MsgBox(TextoOpcionNoImplementada, vbCritical, QStringLiteral("Atencion")); }

// The program file of a sibling in the program folder, found without regard to case, with or without ".exe".
QString BuscaEnCarpeta(const QString& nombre) {
  const QDir dir(CarpetaPrograma());
  const QStringList entradas = dir.entryList(QDir::Files | QDir::Executable);
  for (const QString& e : entradas) {
    if (e.compare(nombre, Qt::CaseInsensitive) == 0 ||
        e.compare(nombre + QStringLiteral(".exe"), Qt::CaseInsensitive) == 0)
      return dir.filePath(e);
  }
  return QString();
}

}  // namespace

LanzamientoPrograma PreparaLanzamiento(const QString& Opcion, const QString& ParametroAdicional) {
  LanzamientoPrograma l;
  const QString prefijo = QStringLiteral("shell:");
  if (!Opcion.trimmed().startsWith(prefijo, Qt::CaseInsensitive)) return l;
  QString nombre = Opcion.trimmed().mid(prefijo.size()).trimmed();
  if (nombre.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) nombre.chop(4);
  // Only a bare program name: no folder may come in through the option.
  if (nombre.isEmpty() || nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1Char('\\')) ||
      nombre.contains(QLatin1String("..")))
    return l;
  const QString comando = LeeIniEstacion(QStringLiteral("Programa_") + nombre.toUpper()).trimmed();
  QStringList previos;
  if (!comando.isEmpty()) {
    QStringList partes = QProcess::splitCommand(comando);
    if (partes.isEmpty()) return l;
    l.Programa = partes.takeFirst();
    previos = partes;
  } else {
    l.Programa = BuscaEnCarpeta(nombre);
    if (l.Programa.isEmpty()) return l;
  }
  ParametrosInicio p;
  DB_Dll& db = DBPrincipal();
  p.Servidor = SacaClaveODBC(db.gServidor);  // a command line is read by every account of the machine
  p.BaseDeDatos = db.gDBName;
  p.Usuario = db.gUsuario;
  p.UsuarioLogeado = UsuarioSesion();
  p.Caja = CajaSesion();
  p.ParametroAdicional = ParametroAdicional;
  l.Argumentos = previos << p.TextoSinClave();
  l.Entorno = QProcessEnvironment::systemEnvironment();
  const QString var = VariableClaveEntorno();
  // The passwords go only to the child's environment, readable by the same user alone.
  l.Entorno.remove(var);
  l.Entorno.remove(var + QStringLiteral("_USUARIO"));
  if (!db.gUserPassWord.isEmpty()) l.Entorno.insert(var, db.gUserPassWord);
  if (!ClaveUsuarioParaHijos().isEmpty()) l.Entorno.insert(var + QStringLiteral("_USUARIO"), ClaveUsuarioParaHijos());
  l.Valido = true;
  return l;
}

bool MenuExes(const QString& Opcion, const QString& ParametroAdicional, long long& TaskId) {
  TaskId = 0;
  const LanzamientoPrograma l = PreparaLanzamiento(Opcion, ParametroAdicional);
  if (!l.Valido) {
    AvisaNoImplementada();
    return false;
  }
  QProcess proc;
  proc.setProgram(l.Programa);
  proc.setArguments(l.Argumentos);
  proc.setProcessEnvironment(l.Entorno);
  proc.setWorkingDirectory(CarpetaPrograma());
  qint64 pid = 0;
  if (!proc.startDetached(&pid)) {
    AvisaNoImplementada();
    return false;
  }
  TaskId = pid;
  return true;
}

bool MenuExes(const QString& Opcion, const QString& ParametroAdicional, long& TaskId) {
  long long id = 0;
  const bool ok = MenuExes(Opcion, ParametroAdicional, id);
  TaskId = long(id);
  return ok;
}

bool MenuExes(const QString& Opcion, const QString& ParametroAdicional) {
  long long id = 0;
  return MenuExes(Opcion, ParametroAdicional, id);
}

QString PideTicketPlataforma(const QString& urlTicket, const QString& usuario, const QString& base, QString* motivo,
                             int segundos) {
  const QUrl url(urlTicket);
  if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
    if (motivo) *motivo = QStringLiteral("La dirección de la plataforma no es válida.");
    return QString();
  }
  QNetworkAccessManager red;
  QNetworkRequest pedido(url);
  pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
  pedido.setTransferTimeout(segundos * 1000);
  QUrlQuery cuerpo;
  cuerpo.addQueryItem(QStringLiteral("usuario"), usuario);
  cuerpo.addQueryItem(QStringLiteral("base"), base);
  QNetworkReply* r = red.post(pedido, cuerpo.toString(QUrl::FullyEncoded).toUtf8());
  QEventLoop lazo;
  QObject::connect(r, &QNetworkReply::finished, &lazo, &QEventLoop::quit);
  QTimer::singleShot(segundos * 1000 + 500, &lazo, &QEventLoop::quit);
  lazo.exec();
  QString ticket;
  if (!r->isFinished()) {
    r->abort();
    if (motivo) *motivo = QStringLiteral("La plataforma no respondió a tiempo.");
  } else if (r->error() != QNetworkReply::NoError) {
    if (motivo) *motivo = QStringLiteral("La plataforma rechazó el pedido: ") + r->errorString();
  } else {
    const QByteArray datos = r->readAll().trimmed();
    const QJsonDocument doc = QJsonDocument::fromJson(datos);
    ticket = doc.isObject() ? doc.object().value(QStringLiteral("ticket")).toString().trimmed()
                            : QString::fromUtf8(datos).trimmed();
    // A ticket goes into an address: anything but plain ticket characters is refused.
    for (QChar c : ticket) {
      if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.'))) {
        ticket.clear();
        break;
      }
    }
    if (ticket.isEmpty() && motivo) *motivo = QStringLiteral("La plataforma no entregó un ticket válido.");
  }
  r->deleteLater();
  return ticket;
}

bool AbrirModuloWeb(const QString& Modulo) {
  const QString urlTicket = Cfg(QStringLiteral("URL_TICKET_PLATAFORMA")).trimmed();
  const QString urlModulo = Cfg(QStringLiteral("URL_MODULO_") + Modulo.trimmed()).trimmed();
  if (urlTicket.isEmpty() || urlModulo.isEmpty()) {
    AvisaNoImplementada();
    return false;
  }
  QString motivo;
  const QString ticket = PideTicketPlataforma(urlTicket, UsuarioSesion(), DBPrincipal().gDBName, &motivo);
  if (ticket.isEmpty()) {
    MsgBox(motivo, vbExclamation, QStringLiteral("Atencion"));
    return false;
  }
  QString destino = urlModulo;
  if (destino.contains(QLatin1String("{ticket}")))
    destino.replace(QLatin1String("{ticket}"), ticket);
  else
    destino += (destino.contains(QLatin1Char('?')) ? QStringLiteral("&ticket=") : QStringLiteral("?ticket=")) + ticket;
  const QUrl u(destino);
  if (!u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")) ||
      !KolmVek2::Sesion::Instancia().Ejecuta(QStringLiteral("open"), u.toString(QUrl::FullyEncoded))) {
    AvisaNoImplementada();
    return false;
  }
  return true;
}
