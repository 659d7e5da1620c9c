/*
 * Gives a lookup test a freshly created SQLite company and resets the process-wide state
 * afterwards. SetUp empties the work folder, points the environment and the program folder into
 * it, creates the database, opens the main connection on it and then resets session, settings and
 * lookup driver; TearDown closes the connection and clears that global state again. Sql, Valor and
 * Ajuste work on the same main connection, so they need SetUp to have succeeded; the two byte
 * helpers touch files alone.
 */
#include "base_consultas.h"

#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "lookup/archivosconsulta.h"
#include "lookup/lib_clscons3.h"
#include "session/cfg.h"
#include "session/sesion.h"
#include "support_forms/forms_test.h"

#include <QDir>
#include <QFile>

void BaseConsultas::SetUp() {
  Prueba::AseguraAplicacion();
  trabajo = qEnvironmentVariable("PERCIBOS_TEST_WORK");
  if (trabajo.isEmpty()) trabajo = QDir::currentPath();
  QDir(trabajo).removeRecursively();
  QDir().mkpath(trabajo);
  // The user's data folder of this test alone: nothing reaches the real home folder.
  qputenv("XDG_DATA_HOME", (trabajo + QStringLiteral("/datos")).toUtf8());
  // Has to come before CarpetaDatosConsultas(), which follows this variable when it is set.
  qunsetenv("PERCIBOS_CONFIG_DIR");
  carpetaDatos = CarpetaDatosConsultas();
  carpetaPrograma = trabajo + QStringLiteral("/programa/");
  QDir().mkpath(carpetaPrograma);
  FijaCarpetaProgramaConsultas(carpetaPrograma);
  QString msg;
  ASSERT_TRUE(CreaBaseEmbebida(trabajo + QStringLiteral("/empresa.db"), true, &msg)) << msg.toStdString();
  DB_Dll& db = DBPrincipal();
  db.Cierra();
  db.gServidor = QStringLiteral("sqlite:") + trabajo;
  db.gDBName = QStringLiteral("empresa");
  ASSERT_TRUE(db.OpenServerADODB(false, 3, QString(), false, false));
  db.gEsAdmin = true;
  ReiniciaSesion();
  UsuarioSesion() = QStringLiteral("CAJERO");
  RefrescaCfg();
  LiberaConsultaGlobal();
  op->AlFallar = [](const QString& t) { ADD_FAILURE() << "caja inesperada: " << t.toStdString(); };
}

void BaseConsultas::TearDown() {
  LiberaConsultaGlobal();
  DBPrincipal().Cierra();
  DBPrincipal().gEsAdmin = false;
  RefrescaCfg();
  ReiniciaSesion();
  FijaCarpetaProgramaConsultas(QString());
}

void BaseConsultas::Sql(const QString& sql) { ASSERT_TRUE(DBPrincipal().EjecutaConsultaSQL(sql)) << sql.toStdString(); }

// A failed query gives "<error>" and an empty result gives "", so a comparison can tell the two
// apart.
QString BaseConsultas::Valor(const QString& sql) {
  Recordset rs;
  if (!DBPrincipal().AbrirRecordset(sql, rs)) return QStringLiteral("<error>");
  const QString r = rs.EOF_() ? QString() : rs.Fields(0).Value().ToString();
  DBPrincipal().CierraRecordset(rs);
  return r;
}

// Deletes the key first so that one row holds it, then refreshes the settings so that the change
// is seen.
void BaseConsultas::Ajuste(const QString& clave, const QString& valor) {
  Sql(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
  Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX, POLITICANEGOCIO) "
                     "VALUES ('%1', 'DATOS', '%2', '', 0)")
          .arg(clave, valor));
  RefrescaCfg();
}

QByteArray LeeBytes(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void EscribeBytes(const QString& ruta, const QByteArray& bytes) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
  f.write(bytes);
}
