#pragma once
// The printing tests' workstation: a company file made from the schema as the session's main connection, the
// workstation CAJA1|ANA, the comma as decimal separator, the report class reading the program's templates
// through that connection, the template cache in the test's folder, and a scripted operator.

#include "platform/db/conexion.h"
#include "support/operador_test.h"

#include <gtest/gtest.h>

#include <QString>

// A file written whole (its folder made first); a failure fails the test.
void Escribe(const QString& ruta, const QByteArray& datos);
// A file's bytes; empty when it cannot be read.
QByteArray Lee(const QString& ruta);

class BaseImpresion : public ::testing::Test {
protected:
  static void SetUpTestSuite();  // the Qt application the report class draws with
  void SetUp() override;
  void TearDown() override;
  Conexion& cn();
  // The test's scratch folder.
  static QString Trabajo();

  const QString Puesto = QStringLiteral("CAJA1|ANA");
  OperadorDePrueba op;
};
