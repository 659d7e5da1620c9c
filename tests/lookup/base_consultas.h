// A demo company for the lookup tests: the program's schema and demo data in a scratch SQLite file, the main
// connection open on it, the lookup files in a data folder of the test's own, a scripted operator.
#pragma once

#include "support/operador_test.h"

#include <QString>
#include <gtest/gtest.h>

class BaseConsultas : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Runs a statement on the open demo database (fails the test when it fails).
  void Sql(const QString& sql);
  // The first column of the first row, "" when none.
  QString Valor(const QString& sql);
  void Ajuste(const QString& clave, const QString& valor);
  // The data folder the lookup files go to, and a stand-in program folder.
  QString carpetaDatos, carpetaPrograma, trabajo;
  OperadorDePrueba op;
};

// The bytes of a file.
QByteArray LeeBytes(const QString& ruta);
void EscribeBytes(const QString& ruta, const QByteArray& bytes);
