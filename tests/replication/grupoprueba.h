#pragma once
// Four company database files of the test's own, side by side in the test's folder: the main company
// (DBPrincipal), the group's other company and two points of sale; the second point of sale's file is made
// only when a test wants it reachable.
#include "../articles/baseart.h"
#include "data/db_dll.h"
#include "platform/db/recordset.h"
#include "replication/modgruposemp.h"
#include "session/cfg.h"
#include "support/operador_test.h"
#include "support_forms/forms_test.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

class GrupoDePrueba : public ::testing::Test {
protected:
  void SetUp() override {
    const QString principal = CreaBasePrueba(QStringLiteral("EMPRESA.db"));
    carpeta = QFileInfo(principal).absolutePath();
    // The server text as the test's own folder seen from where it runs: short, as a V_TA_TPV server is.
    QString relativa = QDir::current().relativeFilePath(carpeta);
    servidor = QStringLiteral("sqlite:") + (relativa.isEmpty() ? QStringLiteral(".") : relativa);
    for (const char* s : {"TPV2.db", "TPV2.db-wal", "TPV2.db-shm", "GRUPO2.db", "GRUPO2.db-wal", "GRUPO2.db-shm"})
      QFile::remove(QDir(carpeta).filePath(QLatin1String(s)));
    DBPrincipal().Cierra();
    ASSERT_TRUE(DBPrincipal().OpenServerADODB(false, 3, principal, false, false))
        << DBPrincipal().gMotivoFallo.toStdString();
    RefrescaCfg();
    CreaBasePrueba(QStringLiteral("GRUPO.db"));
    CreaBasePrueba(QStringLiteral("TPV1.db"));
    Ejecuta(DBPrincipal(),
            QStringLiteral("INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SERVER, DBNAME, INTERNET, BAJA, "
                           "OL_EXCEPTOARTICULOS) VALUES ('   1', 'Sucursal 1', '%1', 'TPV1', 0, 0, NULL), "
                           "('   2', 'Sucursal 2', '%1', 'TPV2', 0, 0, 0), ('   3', 'Sucursal sin articulos', '%1', "
                           "'TPV1', 0, 0, 1), ('   4', 'Sucursal cerrada', '%1', 'TPV1', 0, 1, 0)")
                .arg(servidor));
    Ajuste("GRP_Deshabilitado", "0");
    Ajuste("GRP_Tablas", "x", "|V_TA_RUBROS|V_MA_ARTICULOS|");
    Ajuste("GRP_Tipos", "110");
    Ajuste("GRP_Server", servidor);
    Ajuste("GRP_Base", "GRUPO");
    rep = std::make_unique<ModGruposEmp>(DBPrincipal(), remota, grupo);
    rep->preguntaAlFallarGrupo = false;
    rep->remotas.programa = QStringLiteral("Percibos");
    op->AceptaAvisos();
  }
  void TearDown() override {
    rep.reset();
    remota.Cierra();
    grupo.Cierra();
    DBPrincipal().Cierra();
  }
  static void Ejecuta(DB_Dll& db, const QString& sql) { ASSERT_TRUE(db.gCnn.Execute(sql)) << sql.toStdString(); }
  void Ajuste(const char* clave, const QString& valor, const QString& aux = QString()) {
    Ejecuta(DBPrincipal(), QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(QLatin1String(clave)));
    Ejecuta(DBPrincipal(), QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) VALUES "
                                          "('%1', 'DATOS', '%2', '%3')")
                               .arg(QLatin1String(clave), valor, aux));
    RefrescaCfg();
  }
  // The first column of every row of a query on one of the files, joined by "|" (Null as <null>).
  QString Lee(const QString& base, const QString& sql) {
    DB_Dll db;
    if (base == u"EMPRESA") return Columna(DBPrincipal(), sql);
    if (!db.OpenServerADODB(false, 3, QDir(carpeta).filePath(base + QStringLiteral(".db")), false, false))
      return QStringLiteral("<sin base>");
    const QString r = Columna(db, sql);
    db.Cierra();
    return r;
  }

  OperadorDePrueba op;
  QString carpeta, servidor;
  DB_Dll remota, grupo;
  std::unique_ptr<ModGruposEmp> rep;
};
