// Client-side recordsets: navigation, fields, the errors the callers rely on, one-table updates.
#include "esquema_prueba.h"
#include "platform/db/conexion.h"
#include "platform/db/recordset.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test works on its own database, named after the test, holding three entries: accounts 1.1,
// 2.1 and 1.1, with amounts 10.5, 10.5 and 3. The expected values in the tests below come from
// these rows.
class RecordsetPrueba : public ::testing::Test {
protected:
  void SetUp() override {
    BaseDePrueba(cn, QStringLiteral("rs_%1.db").arg(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    ASSERT_TRUE(
        cn.Execute("INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], [DEBE-HABER], CUENTA, IMPORTE, FECHA) VALUES (1, 'D', "
                   "'1.1', 10.5, '01/03/2026')\r\n"
                   "INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], [DEBE-HABER], CUENTA, IMPORTE, FECHA) VALUES (1, 'H', "
                   "'2.1', 10.5, '01/03/2026')\r\n"
                   "INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], [DEBE-HABER], CUENTA, IMPORTE, FECHA) VALUES (2, 'D', "
                   "'1.1', 3, '02/03/2026')"))
        << Errores(cn);
  }
  Conexion cn;
};

// Turns a thrown ExcepcionDB into its error number so that it can be compared in one line; 0 means
// that nothing was thrown. Exceptions of other types pass through and fail the test.
long NumeroDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const ExcepcionDB& e) {
    return e.error.Number;
  }
  return 0;
}

TEST_F(RecordsetPrueba, NavegaTodasLasFilasEnMemoria) {
  Recordset rs;
  ASSERT_TRUE(rs.Open("SELECT * FROM MV_ASIENTOS with(nolock) ORDER BY ID", cn, adOpenStatic, adLockReadOnly));
  EXPECT_EQ(rs.RecordCount(), 3);
  EXPECT_FALSE(rs.BOF());
  EXPECT_EQ(rs.AbsolutePosition(), 1);
  rs.MoveLast();
  EXPECT_EQ(rs.Fields("numero asiento").Value().ToLong(), 2);
  rs.MoveNext();
  // Stepping past the last row is allowed once and gives EOF; a further MoveNext, or reading a
  // value there, raises the error for no current record.
  EXPECT_TRUE(rs.EOF_());
  EXPECT_EQ(NumeroDe([&] { rs.MoveNext(); }), ErrorRecordset::SinRegistroActual);
  EXPECT_EQ(NumeroDe([&] { (void)rs.Fields("CUENTA").Value(); }), ErrorRecordset::SinRegistroActual);
  // From EOF the first step back lands on row 3 and the second on row 2, the 'H' entry.
  rs.MovePrevious();
  rs.MovePrevious();
  EXPECT_EQ(rs.Fields("Debe-Haber").Value().ToString(), QStringLiteral("H"));
  rs.MoveFirst();
  rs.MovePrevious();
  // BOF and EOF are both true only when there are no rows; here rows exist, so standing before the
  // first one leaves EOF false.
  EXPECT_TRUE(rs.BOF());
  EXPECT_FALSE(rs.EOF_());
  // Field names: any case, accents, brackets.
  rs.MoveFirst();
  EXPECT_EQ(rs.Fields("[Número Asiento]").Value().ToLong(), 1);
  EXPECT_EQ(rs.Fields("DEBE-HABER").DefinedSize(), 1);
  EXPECT_EQ(NumeroDe([&] { rs.Fields("NoEsta"); }), ErrorRecordset::ElementoNoEncontrado);
  EXPECT_EQ(NumeroDe([&] { rs.Fields(99); }), ErrorRecordset::ElementoNoEncontrado);
}

TEST_F(RecordsetPrueba, SinFilasBofYEofYLaListaDeCamposIgual) {
  Recordset rs;
  ASSERT_TRUE(rs.Open("SELECT TOP 0 * FROM MV_ASIENTOS", cn));
  EXPECT_TRUE(rs.BOF());
  EXPECT_TRUE(rs.EOF_());
  EXPECT_EQ(rs.RecordCount(), 0);
  // The column count of MV_ASIENTOS in the test schema: adding or removing a column there changes
  // this number.
  EXPECT_EQ(rs.FieldCount(), 14);
  EXPECT_EQ(rs.Fields("IMPORTE").Type(), TipoCampo::adCurrency);
  EXPECT_EQ(rs.Fields("FECHA").Type(), TipoCampo::adDBDate);
}

TEST_F(RecordsetPrueba, CerradoDa3704YUnaSentenciaFallidaLoDejaCerrado) {
  Recordset rs;
  EXPECT_EQ(NumeroDe([&] { rs.MoveFirst(); }), ErrorRecordset::ObjetoCerrado);
  EXPECT_EQ(NumeroDe([&] { (void)rs.RecordCount(); }), ErrorRecordset::ObjetoCerrado);
  EXPECT_EQ(NumeroDe([&] { (void)rs.EOF_(); }), ErrorRecordset::ObjetoCerrado);
  EXPECT_FALSE(rs.Open("SELECT * FROM NO_HAY", cn));
  // 208 is SQL Server's number for an invalid object name, which callers get here for a missing
  // table.
  EXPECT_EQ(cn.PrimerErrorNativo(), 208);
  EXPECT_FALSE(rs.IsOpen());
  // The same object can be opened again after a failed Open.
  ASSERT_TRUE(rs.Open("SELECT * FROM MV_ASIENTOS", cn));
  rs.Close();
  // On a closed recordset the field lookup itself raises the error, before any value is read.
  EXPECT_EQ(NumeroDe([&] { rs.Fields("CUENTA"); }), ErrorRecordset::ObjetoCerrado);
  rs.Close();  // closing a closed one is allowed
}

TEST_F(RecordsetPrueba, ActualizaUnaFilaPorSuClave) {
  Recordset rs;
  // The row fetched is the 'H' entry, whose amount 10.5 is 105000 in raw ten-thousandths; the new
  // raw amount 123456 is therefore 12.3456.
  ASSERT_TRUE(rs.Open("SELECT TOP 1 * FROM MV_ASIENTOS WHERE CUENTA = '2.1'", cn, adOpenDynamic, adLockOptimistic));
  ASSERT_TRUE(rs.Updatable());
  rs.Fields("IMPORTE") = Variant(Currency::DesdeCrudo(123456));
  rs.Fields("Fecha") = Variant("15/03/2026");
  EXPECT_EQ(rs.EditMode(), adEditInProgress);
  // Until Update, OriginalValue still gives the amount that was read, while Value already holds
  // the new one.
  EXPECT_EQ(rs.Fields("IMPORTE").OriginalValue().ToCurrency().Crudo(), 105000);
  rs.Update();
  EXPECT_EQ(rs.EditMode(), adEditNone);
  // A second recordset reads the table again, since rs would show its own edited values whether or
  // not they had been stored.
  Recordset leido;
  ASSERT_TRUE(leido.Open("SELECT IMPORTE, FECHA FROM MV_ASIENTOS WHERE FECHA = '15/03/2026'", cn));
  ASSERT_EQ(leido.RecordCount(), 1);
  EXPECT_EQ(leido.Fields("IMPORTE").Value().ToCurrency().Crudo(), 123456);
  // CancelUpdate drops the edit.
  rs.Fields("CUENTA") = Variant("9.9");
  rs.CancelUpdate();
  EXPECT_EQ(rs.Fields("CUENTA").Value().ToString(), QStringLiteral("2.1"));
  // A CUENTA of 16 characters is refused with the integrity error instead of being cut short;
  // CancelUpdate then drops the refused value.
  EXPECT_EQ(NumeroDe([&] {
              rs.Fields("CUENTA") = Variant(QString(16, u'x'));
              rs.Update();
            }),
            ErrorDBNumero::ErrorIntegridad);
  rs.CancelUpdate();
}

TEST_F(RecordsetPrueba, AltaLeeLaIdentidadYLosValoresPorDefecto) {
  Recordset rs;
  // TOP 0 brings the columns without loading a row, which is enough for AddNew.
  ASSERT_TRUE(rs.Open("SELECT TOP 0 * FROM AUX_MV_CPTE", cn, adOpenDynamic, adLockOptimistic));
  rs.AddNew();
  rs.Fields("USUARIO") = Variant("ana");
  rs.Fields("FECHA_HORA") = Variant(QDateTime(QDate(2026, 3, 1), QTime(10, 30)));
  // AppendChunk adds to what the field already holds: 1024 and 10 bytes are read back below as
  // 1034.
  rs.Fields("FOTO").AppendChunk(QByteArray(1024, 'a'));
  rs.Fields("FOTO").AppendChunk(QByteArray(10, 'b'));
  rs.Update();
  // The added row joins the recordset, whose count goes from 0 to 1. Its ID was never assigned: it
  // is read back after the insert and matches the identity kept by the connection.
  EXPECT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Fields("ID").Value().ToLong(), 1);
  EXPECT_EQ(cn.UltimaIdentidad().ToLong(), 1);
  Recordset leido;
  ASSERT_TRUE(leido.Open("SELECT FOTO, FECHA_HORA FROM AUX_MV_CPTE WHERE FECHA_HORA = '01/03/2026 10:30'", cn));
  ASSERT_EQ(leido.RecordCount(), 1);
  EXPECT_EQ(leido.Fields("FOTO").Value().ToBytes().size(), 1034);
  // A read-only recordset refuses changes.
  EXPECT_EQ(NumeroDe([&] { leido.Fields("FOTO") = Variant(); }), ErrorRecordset::NoActualizable);
  // So does one over a join.
  Recordset junta;
  // Opening a join for update still succeeds; Updatable is what tells the caller that it cannot be
  // written.
  ASSERT_TRUE(junta.Open("SELECT a.ID, b.CUENTA FROM AUX_MV_CPTE a JOIN MV_ASIENTOS b ON a.ID = b.ID", cn,
                         adOpenDynamic, adLockOptimistic));
  EXPECT_FALSE(junta.Updatable());
}

TEST_F(RecordsetPrueba, UnaFilaCambiadaPorOtroPuestoNoSePisa) {
  ASSERT_TRUE(cn.Execute("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, A_ULTIMO_NRO) VALUES ('FC', 1, 10)"));
  Recordset rs;
  // The lower-case table name, the double spaces and the nolock hint are part of the test: the row
  // must remain updatable with a statement written this way.
  ASSERT_TRUE(rs.Open("Select * from v_ta_cpte  with(nolock)  where codigo = 'FC' and Talonario = 1", cn, adOpenDynamic,
                      adLockOptimistic));
  Conexion otro;
  ASSERT_TRUE(otro.Open(cn.ConnectionString()));
  // The row disappears after rs has read it, so Update finds nothing to change and must raise a
  // conflict rather than pass for a success.
  ASSERT_TRUE(otro.Execute("DELETE V_TA_CPTE WHERE CODIGO = 'FC'"));
  rs.Fields("A_ULTIMO_NRO") = Variant(11);
  EXPECT_EQ(NumeroDe([&] { rs.Update(); }), ErrorRecordset::ConflictoActualizacion);
  rs.CancelUpdate();
  // A table without a key is updated by the values read.
  ASSERT_TRUE(
      cn.Execute("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, CUENTA) VALUES (1, 'A'); INSERT INTO V_MV_CIERRECAJA "
                 "(IDCIERRE, CUENTA) VALUES (2, 'A')"));
  // Both rows share CUENTA 'A' and differ in IDCIERRE, so the values read have to single out row
  // 1. One closed row, with IDCIERRE 1, shows that row 2 was left alone.
  Recordset sinClave;
  ASSERT_TRUE(sinClave.Open("SELECT * FROM V_MV_CIERRECAJA ORDER BY IDCIERRE", cn, adOpenDynamic, adLockOptimistic));
  sinClave.Fields("CERRADA") = Variant(true);
  sinClave.Update();
  EXPECT_EQ(cn.Execute("SELECT 1"), true);
  Recordset leido;
  ASSERT_TRUE(leido.Open("SELECT IDCIERRE FROM V_MV_CIERRECAJA WHERE CERRADA = 1", cn));
  EXPECT_EQ(leido.RecordCount(), 1);
  EXPECT_EQ(leido.Fields(0).Value().ToLong(), 1);
}

TEST_F(RecordsetPrueba, CerrarConCambiosPendientesDa3219) {
  Recordset rs;
  ASSERT_TRUE(rs.Open("SELECT * FROM MV_ASIENTOS", cn, adOpenDynamic, adLockOptimistic));
  rs.Fields("CUENTA") = Variant("3.3");
  // The refused Close leaves the recordset open with its edit pending, so the caller can still
  // cancel the edit and close normally.
  EXPECT_EQ(NumeroDe([&] { rs.Close(); }), ErrorRecordset::OperacionNoPermitida);
  rs.CancelUpdate();
  rs.Close();
  EXPECT_FALSE(rs.IsOpen());
}

}  // namespace
