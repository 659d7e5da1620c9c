/*
 * Gives each test a fresh database and session, then undoes the process-wide state it touched.
 * SetUp creates the database file, closes both connections, resets the session and installs hooks
 * that read the fixture's own fields. A test then calls AbreBase, or logs in with TextoConexion,
 * before it queries through Valor and Cuenta.
 */
#include "base_sesion.h"

#include "esquema/esquema.h"
#include "platform/ini/ini.h"
#include "session/cfg.h"
#include "session/dll_display.h"
#include "session/formato.h"

void BaseSesion::SetUp() {
  ASSERT_TRUE(dir.isValid());
  carpeta = dir.path();
  qputenv("PERCIBOS_CONFIG_DIR", carpeta.toUtf8());
  QString msg;
  ASSERT_TRUE(CreaBaseEmbebida(carpeta + QStringLiteral("/prueba.db"), true, &msg)) << msg.toStdString();
  DBPrincipal().Cierra();
  DBEstadistica().Cierra();
  ReiniciaSesion();
  FijaSeparadorDecimal(QStringLiteral("."));
  EnganchesSesion& e = Enganches();
  // Starting from an empty set drops hooks left by an earlier test.
  e = EnganchesSesion();
  e.Identidad1 = [] { return QStringLiteral("pc1"); };
  e.Identidad2 = [] { return QStringLiteral("operador"); };
  e.TerminaPrograma = [this] { terminado = true; };
  e.LineaDeComandos = [this] { return lineaComandos; };
  e.Entorno = [this](const QString& n) { return entorno.value(n); };
  e.PideAcceso = nullptr;
}

void BaseSesion::TearDown() {
  Dll_Display().CartelCerrar();
  DBPrincipal().Cierra();
  DBEstadistica().Cierra();
  DBPrincipal().gServidor.clear();
  DBPrincipal().gDBName.clear();
  DBPrincipal().gEsAdmin = false;
  ReiniciaSesion();
  // Several hooks capture this fixture, so they must go before it is destroyed.
  Enganches() = EnganchesSesion();
  qunsetenv("PERCIBOS_CONFIG_DIR");
}

QString BaseSesion::TextoConexion(const QString& extra) const {
  return QStringLiteral("@server=sqlite:") + carpeta + QStringLiteral(";@dbname=prueba") + extra;
}

void BaseSesion::AbreBase() {
  for (DB_Dll* db : {&DBPrincipal(), &DBEstadistica()}) {
    db->gServidor = QStringLiteral("sqlite:") + carpeta;
    db->gDBName = QStringLiteral("prueba");
    db->gProveedor.clear();
    ASSERT_TRUE(db->OpenServerADODB(false, 3, QString(), false, false));
  }
  // Runs only once both connections are open, since a failed assertion in the loop returns first.
  RefrescaCfg();
}

void BaseSesion::EscribeIni(const QString& clave, const QString& valor) {
  // The section key repeats the two identities SetUp installs; change them together.
  ASSERT_TRUE(Ini::Escribe(RutaIniEstacion(), ArmaClaveEstacion(QStringLiteral("pc1"), QStringLiteral("operador")),
                           clave, valor));
}

QString BaseSesion::Valor(const QString& sql) {
  Recordset rs;
  if (!DBPrincipal().AbrirRecordset(sql, rs)) return QStringLiteral("<error>");
  QString r = rs.EOF_() ? QString() : rs.Fields(0).Value().ToString();
  DBPrincipal().CierraRecordset(rs);
  return r;
}

// An empty result and "<error>" both convert to 0, so a zero count doesn't prove the query ran.
int BaseSesion::Cuenta(const QString& sql) { return Valor(sql).toInt(); }
