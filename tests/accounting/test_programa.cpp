// The numbering module on the program's own layers: the session's main connection (DBPrincipal), the
// settings reader, the data-access class's error box and the session user.

#include "basedatos_prueba.h"

#include "accounting/ast.h"
#include "data/db_dll.h"
#include "platform/db/recordset.h"
#include "session/cfg.h"
#include "session/sesion.h"
#include "support/operador_test.h"

#include <gtest/gtest.h>

// Each test opens a database file named after itself as the session's global connection, so the
// numbering functions find it without being handed one. Setup then refreshes the settings, makes
// "ana" the user and zeroes the current book; teardown closes the connection and refreshes the
// settings again. One test proposes a number and stores the next, the other makes a query fail and
// checks the box shown.
class AstPrograma : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_TRUE(DBPrincipal().OpenServerADODB(false, 3, CreaBasePrueba(QString::fromLatin1(info->name()) + ".db")));
    RefrescaCfg();
    UsuarioSesion() = QStringLiteral("ana");
    TalonarioActual() = 0;
  }
  void TearDown() override {
    DBPrincipal().Cierra();
    RefrescaCfg();
  }
  void Sql(const QString& sql) { ASSERT_TRUE(DBPrincipal().gCnn.Execute(sql)) << sql.toStdString(); }
  OperadorDePrueba op;
};

TEST_F(AstPrograma, ProponeConLosAjustesYLaConexionDeLaSesion) {
  // This setting sends CBFP to the CB row below, the only voucher row the test adds.
  Sql("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('NUM_CBFP', 'DATOS', 'CB')");
  Sql("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS, SISTEMA, X_SUC_DEFAULT, A_SUC_DEFAULT, X_NRO_DESDE, "
      "X_NRO_HASTA, X_ULTIMO_NRO) VALUES ('CB', 3, 'X', 'VENTAS', 2, 2, 1, 9999, 41)");
  Sql("INSERT INTO TA_USUARIOS (NOMBRE, SUCOT, LETOT) VALUES ('ana', '0002', 'X')");
  QString suc, num, let;
  ASSERT_TRUE(Obtener_Nro_Comprobante("CBFP", suc, num, let, UnidadNegocioSesion()));
  // Branch "0002", number "00000041" and letter "X" joined: the counter's 41 is proposed as it
  // stands, not as 42.
  EXPECT_EQ(suc + num + let, "000200000041X");
  // Setup left 0 here, so the 3 comes from the chosen row's TALONARIO.
  EXPECT_EQ(TalonarioActual(), 3);

  QString tc = QStringLiteral("CBFP");
  EXPECT_TRUE(ActualizaUltimoNumero(tc, "VENTAS", suc, "42", let));
  Recordset rs;
  ASSERT_TRUE(DBPrincipal().gCnn.Execute("SELECT X_ULTIMO_NRO, FECHAHORA_MODIFICACION FROM V_TA_CPTE", nullptr, &rs));
  EXPECT_EQ(rs.Fields(0).Value().ToLong(), 42);
  EXPECT_EQ(rs.Fields(1).Value().ToString().size(), 14);  // "dd/mm/yy hh:mm"
}

TEST_F(AstPrograma, UnErrorSeMuestraEnLaCajaDeErroresConLaRutina) {
  Sql("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS, SISTEMA, X_SUC_DEFAULT, A_SUC_DEFAULT, X_NRO_DESDE, "
      "X_NRO_HASTA, X_ULTIMO_NRO) VALUES ('CB', 1, 'X', 'VENTAS', 1, 1, 1, 9999, 41)");
  Sql("DROP TABLE V_MV_CTROL_CPTE");
  // Queued before the call, because the box opens inside it. Abort must end the call with false
  // after a single box, with no second try.
  op->Responde(vbAbort);
  QString suc, num, let;
  EXPECT_FALSE(Obtener_Nro_Comprobante("CB", suc, num, let, UnidadNegocioSesion()));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_TRUE(op->Cajas()[0].texto.startsWith("Ha ocurrido el Siguiente Error (208) "))
      << op->Cajas()[0].texto.toStdString();
  EXPECT_TRUE(op->Cajas()[0].titulo.contains("Obtener_Nro_Comprobante")) << op->Cajas()[0].titulo.toStdString();
  EXPECT_EQ(op->Cajas()[0].botones, vbCritical | vbAbortRetryIgnore);
}
