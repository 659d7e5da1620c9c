// A real embedded database in the test's scratch folder, opened as DBPrincipal.
#pragma once

#include "data/db_dll.h"
#include "support/operador_test.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

class BasePrueba : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    carpeta = qEnvironmentVariable("PERCIBOS_TEST_WORK", QDir::tempPath()) + u'/' +
              QString::fromUtf8(info->test_suite_name()) + u'_' + QString::fromUtf8(info->name());
    QDir(carpeta).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(carpeta));
    // The error log goes to the user's data folder: a fresh one inside the test's folder.
    qputenv("XDG_DATA_HOME", carpeta.toUtf8());
    archivo = carpeta + QStringLiteral("/EMPRESA.db");
    CreaConEsquema(archivo);
    if (HasFatalFailure()) return;

    ConfiguracionDatos& cfg = ConfiguracionDatosSesion();
    cfg.Usuario = QStringLiteral("PEPE");
    cfg.Estacion = QStringLiteral("PC1");
    cfg.IntentosSilenciosos = 3;
    cfg.SegundosEntreIntentos = 1;

    db = &DBPrincipal();
    db->Cierra();
    db->gProveedor.clear();
    db->gServidor = QStringLiteral("sqlite:") + carpeta;
    db->gDBName = QStringLiteral("EMPRESA");
    db->gEsAdmin = false;
    ASSERT_TRUE(db->OpenServerADODB(false, 3, QString(), true, false));
    ASSERT_TRUE(db->gCnn.EjecutaScriptNativo(QStringLiteral(
        "CREATE TABLE T_PADRE (CODIGO VARCHAR(10) COLLATE CI_TB NOT NULL PRIMARY KEY);"
        "CREATE TABLE T_PRUEBA (CODIGO VARCHAR(10) COLLATE CI_TB NOT NULL, NOMBRE VARCHAR(5) COLLATE CI_TB,"
        " PADRE VARCHAR(10) COLLATE CI_TB REFERENCES T_PADRE (CODIGO), IMPORTE DECIMAL(19,4));"
        "CREATE UNIQUE INDEX PK_T_PRUEBA ON T_PRUEBA (CODIGO);"
        "INSERT INTO T_PADRE (CODIGO) VALUES ('P1');")))
        << (db->gCnn.ErrorCount() ? db->gCnn.Errors().first().Description.toStdString() : "");
  }

  // Applies the checkout's schema files in order, as a new company database gets them.
  static void CreaConEsquema(const QString& archivo) {
    Conexion cn;
    ASSERT_TRUE(cn.Open(archivo, true)) << cn.Errors().value(0).Description.toStdString();
    const QDir dir(QStringLiteral(PERCIBOS_SOURCE_DIR "/schema"));
    const QStringList archivos = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(archivos.isEmpty()) << "no schema files in " << dir.path().toStdString();
    for (const QString& a : archivos) {
      QFile f(dir.filePath(a));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << a.toStdString();
      ASSERT_TRUE(cn.EjecutaScriptNativo(QString::fromUtf8(f.readAll())))
          << a.toStdString() << ": " << cn.Errors().value(0).Description.toStdString();
    }
  }

  void TearDown() override {
    db->Cierra();
    db->gEsAdmin = false;
  }

  // The first column of the first row of a query on a connection of its own (what another workstation sees).
  Variant Valor(const QString& sql) {
    Conexion otra;
    EXPECT_TRUE(otra.Open(archivo));
    Recordset rs;
    if (!rs.Open(sql, otra)) {
      ADD_FAILURE() << sql.toStdString() << ": " << otra.Errors().value(0).Description.toStdString();
      return Variant();
    }
    return rs.EOF_() ? Variant() : rs.Fields(0).Value();
  }
  long Cuenta(const QString& tabla) { return Valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabla).ToLong(); }

  QString carpeta;
  QString archivo;
  DB_Dll* db = nullptr;
  OperadorDePrueba op;
};
