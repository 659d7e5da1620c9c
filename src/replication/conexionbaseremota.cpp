/*
 * Opens the remote database connection, either to a server given by the caller or, when none is
 * given, to the statistics server read from the settings. Both ways end in the same opening
 * routine, which fills in the connection object and reports its open flag. When the caller passes
 * a point-of-sale code, the outcome is also recorded in V_TA_TPV of the main database, with
 * pending marks chosen by the running program if the connection failed.
 */
#include "conexionbaseremota.h"

#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"
#include "reglasreplicacion.h"
#include "session/cfg.h"
#include "session/servicios.h"
#include "session/sesion.h"

#include <QCoreApplication>

namespace {

bool Contiene(const QStringList& l, const QString& s) { return l.contains(s.trimmed(), Qt::CaseInsensitive); }

}  // namespace

// The program lists are filled once, on the first call; later calls return the same object, so a
// change made through the reference lasts for the whole process.
ConexionRemota& ConexionRemotaSesion() {
  static ConexionRemota c = [] {
    ConexionRemota r;
    r.programasClientes = {QStringLiteral("MaClientes")};
    r.programasTablas = {QStringLiteral("TablasGenerales"), QStringLiteral("MaVendedores")};
    r.programasArticulos = {QStringLiteral("MaArticulos"), QStringLiteral("MaArticulosRetail"),
                            QStringLiteral("FichaDatos"), QStringLiteral("FichaDatosRetail")};
    return r;
  }();
  return c;
}

// Success is read from gOpenFlag after the attempt. The default database and the 360 command
// timeout are set only once the connection is open.
bool ConexionRemota::Abre(DB_Dll& r, const QString& servidor, const QString& base, const QString& usuario,
                          const QString& clave) {
  r.gProveedor = servidor.startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive) ? QString() : r.pSQLOLEDB();
  r.gServidor = ReglasReplicacion::ServidorDeDestino(servidor.trimmed());
  r.gDBName = base.trimmed();
  r.gUsuario = usuario.trimmed();
  r.gUserPassWord = clave.trimmed();
  QCoreApplication::processEvents();
  r.OpenServerADODB(false, 3, QString(), true, false);
  if (!r.gOpenFlag) return false;
  r.gCnn.SetDefaultDatabase(r.gDBName);
  r.gCnn.SetCommandTimeout(360);
  return true;
}

// Tries up to two sets of settings: grServer, grdbname, gruser and grpass, then the same keys
// ending in "1". The first set that opens wins.
bool ConexionRemota::ModoEstadistica(DB_Dll& r) {
  DB_Dll& est = estadistica ? *estadistica : DBEstadistica();
  auto lee = [&](const QString& clave) {
    QString aux;
    return CfgEn(est, clave, aux, GrupoDatos, true).trimmed();
  };
  for (int intento = 0; intento < 2; ++intento) {
    const QString sufijo = intento == 0 ? QString() : QStringLiteral("1");
    QString servidor = lee(QStringLiteral("grServer") + sufijo);
    const QString porDefecto = intento == 0 ? servidorEstadistica : servidorEstadisticaAlternativo;
    // Only the first set is migrated: a stored server found in servidoresAnteriores is replaced by
    // the default and saved, so the next run reads the new one.
    if (intento == 0 && Contiene(servidoresAnteriores, servidor) && !porDefecto.isEmpty()) {
      servidor = porDefecto;
      GrabaCfgEn(est, QStringLiteral("grServer"), servidor, QString(), false, GrupoDatos, true, false, true);
    }
    if (servidor.isEmpty() && !porDefecto.isEmpty()) {
      servidor = porDefecto;  // an address is no secret: written back as the settings expect
      GrabaCfgEn(est, QStringLiteral("grServer") + sufijo, servidor, QString(), false, GrupoDatos, true, false, true);
    }
    const QString base = lee(QStringLiteral("grdbname") + sufijo);
    const QString usuario = lee(QStringLiteral("gruser") + sufijo);
    const QString clave = lee(QStringLiteral("grpass") + sufijo);
    // No built-in login: a set without one is not tried.
    if (servidor.isEmpty() || base.isEmpty() || usuario.isEmpty()) continue;
    r.gCnn.SetCommandTimeout(TimeOutSesion());
    if (Abre(r, servidor, base, usuario, clave)) return true;
  }
  return false;
}

bool ConexionRemota::ConexionBaseRemota(const QString& Servidor, const QString& Base, const QString& Usuario,
                                        const QString& Password, const QString& Codigo, const QString& Puerto) {
  // This return comes before the close below, so a connection already open stays open and V_TA_TPV
  // is not touched.
  if (Puerto.trimmed() == u"3306") return false;
  DB_Dll& r = remota ? *remota : DBRemota();
  // The connection object is reused between calls, so the previous connection is closed before its
  // settings are overwritten.
  if (r.gOpenFlag) r.Cierra();
  // Statistics mode leaves here, so Codigo has no effect when Servidor is empty.
  if (Servidor.isEmpty()) return ModoEstadistica(r);
  DB_Dll& p = principal ? *principal : DBPrincipal();
  const bool ok = Abre(r, Servidor, Base, Usuario, Password);
  if (Codigo.isEmpty()) return ok;
  const Variant codigo(KolmVek2::Utilidades::AjustaLargo(Codigo.trimmed()));
  if (ok) {
    p.gCnn.EjecutaConParametros(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE CODIGO = ?"), {codigo});
    return true;
  }
  // The time of the attempt bound as a date, whatever the workstation's regional format.
  p.gCnn.EjecutaConParametros(
      QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 0, ULTIMA_DETECCION = ? WHERE CODIGO = ?"),
      {Variant(FechaServidor()), codigo});
  // After a failed connection the program name decides which data is marked pending: MaArticulos,
  // for example, sets PEND_ARTICULOS and PEND_PRECIOS. A program in none of the lists leaves the
  // marks as they were.
  const QString prog = programa.isEmpty() ? ConfiguracionDatosSesion().NombreEjecutable : programa;
  QString marca;
  if (Contiene(programasClientes, prog))
    marca = QStringLiteral("PEND_CLIENTES = 1, PEND_PROVEEDORES = 1");
  else if (Contiene(programasTablas, prog))
    marca = QStringLiteral("PEND_TABLAS = 1");
  else if (Contiene(programasArticulos, prog))
    marca = QStringLiteral("PEND_ARTICULOS = 1, PEND_PRECIOS = 1");
  if (!marca.isEmpty())
    p.gCnn.EjecutaConParametros(QStringLiteral("UPDATE V_TA_TPV SET %1 WHERE CODIGO = ?").arg(marca), {codigo});
  return false;
}
