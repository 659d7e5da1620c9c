// A session fixture on a real embedded database with the demo company, in a scratch folder that also
// holds the workstation file.
#pragma once

#include "imprime_qstring.h"
#include "data/db_dll.h"
#include "session/sesion.h"
#include "support/operador_test.h"

#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class BaseSesion : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // "@server=sqlite:<folder>;@dbname=prueba" plus extra.
  QString TextoConexion(const QString& extra = QString()) const;
  // Opens DBPrincipal (and the statistics connection on the same file) without a login.
  void AbreBase();
  // Writes a key of the workstation section of HD627MW.INI.
  void EscribeIni(const QString& clave, const QString& valor);
  // One value of a query on the test database ("" when no row).
  QString Valor(const QString& sql);
  int Cuenta(const QString& sql);

  QTemporaryDir dir;
  QString carpeta;
  OperadorDePrueba op;
  bool terminado = false;
  QStringList lineaComandos;
  QHash<QString, QString> entorno;
};
