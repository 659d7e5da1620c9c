// The transaction guard on a real database file: what a second connection sees after commit, after an
// exception, after an early return, and with guards inside guards.
#include "esquema_prueba.h"
#include "platform/db/recordset.h"
#include "platform/db/transacciondb.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class Transaccion : public ::testing::Test {
protected:
  void SetUp() override {
    ruta = CarpetaDePrueba() + QStringLiteral("/transaccion.db");
    BaseDePrueba(cn, QStringLiteral("transaccion.db"));
  }
  // The codes on file, read by another connection (only committed rows are visible there).
  QString Guardados() {
    Conexion otra;
    EXPECT_TRUE(otra.Open(ruta)) << Errores(otra);
    Recordset rs;
    EXPECT_TRUE(rs.Open(QStringLiteral("SELECT CLAVE FROM TA_CONFIGURACION ORDER BY CLAVE"), otra)) << Errores(otra);
    QStringList c;
    for (; rs.IsOpen() && !rs.EOF_(); rs.MoveNext()) c << rs.Fields(0).Value().ToString();
    return c.join(u',');
  }
  void Inserta(const char* clave) {
    ASSERT_TRUE(cn.Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('%1')").arg(clave)))
        << Errores(cn);
  }
  QString ruta;
  Conexion cn;
};

TEST_F(Transaccion, CommitWritesAndEndsTheLevel) {
  {
    TransaccionDB t(cn);
    EXPECT_EQ(t.Nivel(), 1);
    Inserta("A");
    EXPECT_EQ(Guardados(), QString());
    t.Commit();
    EXPECT_FALSE(t.Activa());
  }
  EXPECT_EQ(cn.TransactionLevel(), 0);
  EXPECT_EQ(Guardados(), QStringLiteral("A"));
}

TEST_F(Transaccion, AnExceptionRollsBack) {
  try {
    TransaccionDB t(cn);
    Inserta("A");
    throw std::runtime_error("falla a mitad");
  } catch (const std::runtime_error&) {
    // expected: the guard's destructor ran while unwinding
  }
  EXPECT_EQ(cn.TransactionLevel(), 0);
  EXPECT_EQ(Guardados(), QString());
}

TEST_F(Transaccion, AnEarlyReturnRollsBack) {
  auto guarda = [&](bool salirAntes) {
    TransaccionDB t(cn);
    Inserta(salirAntes ? "ANTES" : "DESPUES");
    if (salirAntes) return false;
    t.Commit();
    return true;
  };
  EXPECT_FALSE(guarda(true));
  EXPECT_EQ(cn.TransactionLevel(), 0);
  EXPECT_TRUE(guarda(false));
  EXPECT_EQ(Guardados(), QStringLiteral("DESPUES"));
}

TEST_F(Transaccion, NestedGuardsFollowTheConnectionsLevels) {
  // Inner commit only lowers the count; the outer commit writes.
  {
    TransaccionDB exterior(cn);
    Inserta("A");
    {
      TransaccionDB interior(cn);
      EXPECT_EQ(interior.Nivel(), 2);
      Inserta("B");
      interior.Commit();
    }
    EXPECT_EQ(cn.TransactionLevel(), 1);
    EXPECT_EQ(Guardados(), QString());
    exterior.Commit();
  }
  EXPECT_EQ(Guardados(), QStringLiteral("A,B"));

  // An inner rollback ends every level: the outer commit is refused with 3902 and nothing is written.
  {
    TransaccionDB exterior(cn);
    Inserta("C");
    { TransaccionDB interior(cn); }  // left without Commit
    EXPECT_EQ(cn.TransactionLevel(), 0);
    try {
      exterior.Commit();
      ADD_FAILURE() << "the outer commit must fail";
    } catch (const ExcepcionDB& e) {
      EXPECT_EQ(e.error.NativeError, ErrorNativo::CommitSinTransaccion);
    }
  }
  EXPECT_EQ(cn.TransactionLevel(), 0);
  EXPECT_EQ(Guardados(), QStringLiteral("A,B"));

  // An outer guard left without commit undoes what a committed inner level wrote.
  {
    TransaccionDB exterior(cn);
    {
      TransaccionDB interior(cn);
      Inserta("D");
      interior.Commit();
    }
  }
  EXPECT_EQ(cn.TransactionLevel(), 0);
  EXPECT_EQ(Guardados(), QStringLiteral("A,B"));
}

TEST_F(Transaccion, FailuresAreReportedNotSwallowed) {
  // A closed connection cannot begin: the constructor says why.
  Conexion cerrada;
  try {
    TransaccionDB t(cerrada);
    ADD_FAILURE() << "begin on a closed connection must fail";
  } catch (const ExcepcionDB& e) {
    EXPECT_EQ(e.error.NativeError, ErrorNativo::ConexionPerdida);
    EXPECT_FALSE(e.error.Description.isEmpty());
  }

  // A statement refused inside the guard: after the guard's rollback the connection still tells why.
  Inserta("DUP");
  {
    TransaccionDB t(cn);
    EXPECT_FALSE(cn.Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('dup')")));
  }
  EXPECT_EQ(cn.PrimerErrorNativo(), ErrorNativo::ClaveDuplicada) << Errores(cn);
  ASSERT_TRUE(cn.Execute(QStringLiteral("DELETE FROM TA_CONFIGURACION"))) << Errores(cn);

  // A deferred foreign key refuses the commit: Commit throws with the native error and nothing stays open.
  ASSERT_TRUE(cn.EjecutaScriptNativo(
      QStringLiteral("CREATE TABLE HIJO (ID INTEGER PRIMARY KEY, PADRE INTEGER REFERENCES V_MV_CPTE (ID) DEFERRABLE "
                     "INITIALLY DEFERRED);")))
      << Errores(cn);
  {
    TransaccionDB t(cn);
    ASSERT_TRUE(cn.Execute(QStringLiteral("INSERT INTO HIJO (ID, PADRE) VALUES (1, 999)"))) << Errores(cn);
    Inserta("E");
    try {
      t.Commit();
      ADD_FAILURE() << "the commit must be refused";
    } catch (const ExcepcionDB& e) {
      EXPECT_EQ(e.error.NativeError, ErrorNativo::ClaveForanea) << e.what();
    }
  }
  EXPECT_EQ(cn.TransactionLevel(), 0);
  EXPECT_EQ(Guardados(), QString());
}

}  // namespace
