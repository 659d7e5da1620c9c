// The embedded back end on real SQLite files: the program's statements as the callers write them,
// with the results the server gives.
#include <ostream>
#include "esquema_prueba.h"
#include "platform/db/conexion.h"
#include "platform/db/recordset.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Rows of a query as "a|b;c|d" (values as Variant::ToString, Null as "<null>").
QString Filas(Conexion& cn, const QString& sql) {
  // If the query can't be opened, the answer is "ERROR " plus the error list, so an EXPECT_EQ on
  // the result fails and prints the reason. A query with no rows gives an empty string.
  Recordset rs;
  if (!rs.Open(sql, cn)) return QStringLiteral("ERROR ") + QString::fromStdString(Errores(cn));
  QStringList filas;
  while (!rs.EOF_()) {
    QStringList f;
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const Variant v = rs.Fields(i).Value();
      f << (v.IsNull() ? QStringLiteral("<null>") : v.ToString());
    }
    filas << f.join(u'|');
    // The loop condition depends on this step: EOF_() turns true after the last row has been
    // passed.
    rs.MoveNext();
  }
  return filas.join(u';');
}

// What the file holds, read with plain SQLite (no translation, no conversion).
QString Crudo(const QString& ruta, const char* sql) {
  // A second handle, opened read-only and apart from the Conexion under test. It sees what has
  // been committed, and it registers no collations, so a query that sorts or compares by one of
  // the program's collations fails to prepare here. Callers keep to numeric columns for ORDER BY
  // and comparisons.
  sqlite3* db = nullptr;
  sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  QStringList filas;
  // When preparing fails, SQLite leaves st null. The error text then becomes the sole row, the
  // step loop is skipped, and finalizing a null statement does nothing.
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) filas << QString::fromUtf8(sqlite3_errmsg(db));
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    QStringList f;
    // The type is asked before the text: sqlite3_column_text may convert the value in place, after
    // which sqlite3_column_type is no longer defined for it.
    for (int i = 0; i < sqlite3_column_count(st); ++i)
      f << (sqlite3_column_type(st, i) == SQLITE_NULL
                ? QStringLiteral("<null>")
                : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
    filas << f.join(u'|');
  }
  // The statement has to go before the handle: sqlite3_close refuses with SQLITE_BUSY while a
  // prepared statement is still alive, which would leave the file open.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return filas.join(u';');
}

// Fixture for the tests that need an empty database with the test schema. The file is called
// "sqlite_" plus the test's name, and several tests build that same path by hand to read the file
// from outside, so renaming one of those tests means changing its path string too.
class SQLite : public ::testing::Test {
protected:
  // GoogleTest makes a new fixture object for each test, so cn starts without transactions, errors
  // or settings left over from another test.
  void SetUp() override {
    BaseDePrueba(cn,
                 QStringLiteral("sqlite_%1.db").arg(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  // Runs a statement that has to succeed. An ASSERT inside a helper leaves the helper and not the
  // test, so after a failure the test body goes on and its later checks may fail as well.
  void Ejecuta(const QString& sql) { ASSERT_TRUE(cn.Execute(sql)) << sql.toStdString() << "\n" << Errores(cn); }
  Conexion cn;
};

// ---- constructs of the statements ------------------------------------------------------------------
struct Construccion {
  // Used both as the test's name suffix and as part of its database file name, so it has to be
  // unique in the table and hold just ASCII letters, digits and underscores, as GoogleTest demands
  // of parameter names.
  const char* nombre;
  // An empty string means no preparation. The test reads the first character, so a null pointer is
  // not allowed here, nor in consulta.
  const char* preparacion;  // run first (batch)
  const char* sentencia;    // the statement as a caller writes it
  // This choice also decides how sentencia runs: with a query here it goes through
  // Conexion::Execute, without one it is opened as a recordset by Filas.
  const char* consulta;     // read back (empty: the statement's own result)
  // In the format of Filas: "A|1;B|dos" is two rows of two columns, and a Null shows as "<null>".
  // Blanks count, so "   00012" has to come back with its three leading ones.
  const char* esperado;
};
// Test names carry the case's own text, not its bytes (which hold addresses and change every build).
void PrintTo(const Construccion& c, std::ostream* os) {
  // GoogleTest finds this overload through the argument's namespace, so it has to stay beside the
  // struct. Names over 40 characters are cut:
  // "if_exists_cuyo_update_busca_otra_fila_no_corre_el_else" prints as
  // "if_exists_cuyo_update_busca_otra_fila_no...".
  std::string t(c.nombre);
  for (char& ch : t)
    if (ch == '\r' || ch == '\n') ch = ' ';
  *os << (t.size() > 40 ? t.substr(0, 40) + "..." : t);
}

// The expected values are chosen to tell near meanings apart. SALDO + 10.25 + 1 on 100.10 must add
// to 111.35, while Cliente + Codigo + Sucursal must join to C00100010002. In the last case row A
// exists but the first UPDATE looks for 'NADA' and changes nothing; the ELSE must still stay idle,
// because the condition decides and not the number of rows changed. The second IF then finds A
// with '1' and sets 'u', so "A|u" is the sole row and neither E nor F appears.
const Construccion kConstrucciones[] = {
    {"hint_nolock_y_codigo_ajustado", "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, A_ULTIMO_NRO) VALUES ('FC', 1, 41)",
     "Select * from v_ta_cpte  with(nolock)  where codigo = 'FC  ' and Talonario = 1", "", "FC|1|41|<null>"},
    {"corchetes_alias_y_marca_admin",
     "INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], TIPO_REG) VALUES (5, '    '); INSERT INTO MV_ASIENTOS ([NUMERO "
     "ASIENTO], TIPO_REG) VALUES (9, '')",
     "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOS WITH(NOLOCK) WHERE TIPO_REG = ''", "", "9"},
    {"identificadores_con_acentos_son_la_misma_columna", "",
     "INSERT INTO MV_ASIENTOS ([número asiento],[DEBE-HABER],Cotización,TJ_NroCupón) VALUES (7,'D',1.5,'0012')",
     "SELECT [NUMERO ASIENTO], [Debe-Haber], COTIZACION, tj_nrocupon FROM mv_asientos", "7|D|1.5|0012"},
    {"top_1_con_orden_descendente",
     "INSERT INTO TA_COTIZACION (FECHA_HORA, COTIZACION) VALUES ('09/03/2026 10:00', 1); "
     "INSERT INTO TA_COTIZACION (FECHA_HORA, COTIZACION) VALUES ('10/03/2026 09:30', 2); "
     "INSERT INTO TA_COTIZACION (FECHA_HORA, COTIZACION) VALUES ('10/03/2026 18:00', 3)",
     "SELECT TOP 1 COTIZACION FROM ta_Cotizacion with(nolock) WHERE fecha_hora < '10/03/2026 12:00' ORDER BY "
     "fecha_hora DESC",
     "", "2"},
    {"top_100_percent_y_top_1_correlacionado_con_dbo",
     "INSERT INTO V_TA_FAMILIAS VALUES ('01','A'); INSERT INTO V_TA_FAMILIAS VALUES ('0101','A1'); "
     "INSERT INTO V_TA_FAMILIAS VALUES ('02','B'); INSERT INTO V_TA_FAMILIAS VALUES ('0201','B1')",
     "SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a   "
     "Where "
     "a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY "
     "idfamilia "
     "DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia",
     "", "01|A|<null>;0101|A1|01;02|B|<null>;0201|B1|02"},
    {"delete_sin_from",
     "INSERT INTO AUX_MV_CPTE (USUARIO) VALUES ('ana'); INSERT INTO AUX_MV_CPTE (USUARIO) VALUES ('LUIS')",
     "DELETE Aux_MV_Cpte where USUARIO = 'ANA'", "SELECT USUARIO FROM AUX_MV_CPTE", "LUIS"},
    {"isnull_nullif_y_suma_de_textos",
     "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, TELEFONO, RAZON_SOCIAL) VALUES ('FC','1','4444-1234','  Perez SA ');"
     "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, TELEFONO, RAZON_SOCIAL) VALUES ('FC','2','5555-0000','  ')",
     "SELECT (TELEFONO + ISNULL(' - ' + NULLIF(LTRIM(RTRIM(RAZON_SOCIAL)), ''), '')) AS TELEFONO FROM V_MV_CPTE ORDER "
     "BY ID",
     "", "4444-1234 - Perez SA;5555-0000"},
    {"len_replace_anidado_y_like_con_clase",
     "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, TELEFONO) VALUES ('FC','1','011 4444-1234');"
     "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, TELEFONO) VALUES ('FC','2','ver mail');"
     "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, TELEFONO) VALUES ('FC','3','12-3')",
     "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TELEFONO NOT LIKE '%[a-zA-Z]%' AND (LEN(TELEFONO) - "
     "LEN(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(TELEFONO,'0',''),'1',''),'2',"
     "''),"
     "'3',''),'4',''),'5',''),'6',''),'7',''),'8',''),'9',''))) >= 6",
     "", "1"},
    {"substring_y_charindex",
     "INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES ('   00012'); INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES ('   "
     "0009e');"
     "INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES ('A0099')",
     "SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS WHERE SUBSTRING(IDARTICULO,1,1) = ' ' AND "
     "CHARINDEX('e',IDARTIculo,1) = 0",
     "", "   00012"},
    {"cast_a_decimal_redondea",
     "INSERT INTO V_MA_ARTICULOS (IDARTICULO, CantidadUD) VALUES ('1', 2.345); INSERT INTO V_MA_ARTICULOS (IDARTICULO) "
     "VALUES ('2')",
     "SELECT ISNULL(CAST(S.CantidadUD AS decimal(15,2)),0) AS Stock FROM V_MA_ARTICULOS S ORDER BY S.IDARTICULO", "",
     "2.35;0"},
    {"suma_une_codigos_de_texto", "INSERT INTO MA_DESTINATARIOS VALUES ('Ana', 'C001', '0001', '0002')",
     "SELECT  Nombre, Cliente + Codigo + Sucursal AS Id From ma_destinatarios", "", "Ana|C00100010002"},
    {"suma_de_numeros_sigue_sumando",
     "INSERT INTO MA_CUENTAS_SALDOS (CUENTA, IDVENDEDOR, SALDO) VALUES ('1.1.01', '   1', 100.10)",
     "UPDATE MA_CUENTAS_SALDOS SET SALDO = SALDO + 10.25 + 1 WHERE cuenta = '1.1.01' AND IDVENDEDOR = '   1'",
     "SELECT SALDO FROM MA_CUENTAS_SALDOS", "111.35"},
    {"identidad_una_fila",
     "INSERT INTO AUX_MV_CPTE (USUARIO) VALUES ('a'); INSERT INTO AUX_MV_CPTE (USUARIO) VALUES ('b'); "
     "INSERT INTO AUX_MV_CPTE (USUARIO) VALUES ('c')",
     "SELECT @@IDENTITY AS ID FROM AUX_MV_CPTE", "", "3"},
    {"if_not_exists_insert", "INSERT INTO AUX_MV_CPTE (USUARIO, TC) VALUES ('ana', 'XX')",
     "if not exists(SELECT * FROM AUX_MV_CPTE WHERE USUARIO = 'ana' AND TC = 'XX') INSERT INTO AUX_MV_CPTE (USUARIO, "
     "TC) "
     "VALUES ('ana', 'XX')\r\nif not exists(SELECT * FROM AUX_MV_CPTE WHERE USUARIO = 'ana' AND TC = 'ZZ') "
     "INSERT INTO AUX_MV_CPTE (USUARIO, TC) VALUES ('ana', 'ZZ')",
     "SELECT TC FROM AUX_MV_CPTE ORDER BY TC", "XX;ZZ"},
    {"fn_solo_fecha_con_dbo",
     "INSERT INTO TA_COTIZACION (FECHA_HORA, COTIZACION) VALUES ('10/03/2026 09:30', 2); "
     "INSERT INTO TA_COTIZACION (FECHA_HORA, COTIZACION) VALUES ('10/03/2026 18:00', 3); "
     "INSERT INTO TA_COTIZACION (FECHA_HORA, COTIZACION) VALUES ('11/03/2026 08:00', 4)",
     "SELECT COTIZACION FROM TA_COTIZACION WHERE ID = (SELECT MAX(ID) AS ELID FROM TA_COTIZACION WHERE "
     "DBO.FN_SOLO_FECHA(FECHA_HORA) = '10/03/2026')",
     "", "3"},
    {"ltrim_rtrim_con_blanco_final_en_el_literal",
     "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('1', '  Lote 7 ')",
     " select IDARTICULO from V_MA_ARTICULOS where ltrim(rtrim(DESCRIPCION)) = 'LOTE 7 '", "", "1"},
    {"collate_latin1_ci_ai_en_un_join",
     "INSERT INTO V_MV_CIERRECAJA (IDCIERRE, CUENTA) VALUES (1, 'CAJA AÑO'); INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, "
     "CUENTA) "
     "VALUES ('FC', '1', 'caja ano')",
     "SELECT b.IDCOMPROBANTE FROM V_MV_CIERRECAJA a INNER JOIN V_MV_CPTE b ON a.cuenta COLLATE Latin1_General_CI_AI  = "
     "b.cuenta COLLATE Latin1_General_CI_AI",
     "", "1"},
    {"opciones_set_del_lote_no_hacen_nada", "",
     "SET QUOTED_IDENTIFIER ON; SET ANSI_NULLS ON; SET ANSI_PADDING ON; SET ANSI_WARNINGS ON; SET ARITHABORT ON; "
     "SET CONCAT_NULL_YIELDS_NULL ON; SET NUMERIC_ROUNDABORT OFF; SELECT 1 AS UNO",
     "", "1"},
    {"convert_estilo_103", "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA) VALUES ('FC','1','05/03/2026')",
     "SELECT CONVERT(varchar(10), FECHA, 103) AS F FROM V_MV_CPTE", "", "05/03/2026"},
    {"left_de_un_codigo",
     "INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES (' 001'); INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES ('A001')",
     "SELECT MAX(IDARTICULO) AS M FROM V_MA_ARTICULOS where (left(IDARTICULO,1) = ' ' or left(IDARTICULO,1) = '9') ",
     "", " 001"},
    {"nolock_como_alias",
     "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA) VALUES ('TK','1','05/03/2026'); "
     "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA) VALUES ('tk','2','07/03/2026')",
     "select max(fecha) as Fh from v_mv_cpte NOLOCK where (tc = 'tk' or tc = 'FC')", "", "07/03/2026"},
    {"insert_de_varias_filas", "",
     "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('A', '1'), ('B', 'dos'), ('C', NULL)",
     "SELECT CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY CLAVE", "A|1;B|dos;C|<null>"},
    {"lote_separado_solo_por_saltos_de_linea", "",
     "\rINSERT INTO TA_CONFIGURACION (CLAVE, VALOR)\r\n VALUES ('X', 'uno')\r\nUPDATE TA_CONFIGURACION\r\nSET VALOR = "
     "'dos' "
     "WHERE CLAVE = 'x'\rINSERT INTO TA_CONFIGURACION (CLAVE, VALOR) SELECT 'Y', VALOR FROM TA_CONFIGURACION WHERE "
     "CLAVE = 'X'",
     "SELECT CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY CLAVE", "X|dos;Y|dos"},
    {"upsert_de_saldo_con_if_exists_else",
     "INSERT INTO MA_CUENTAS_SALDOS (CUENTA, IDVENDEDOR, SALDO) VALUES ('C1', '   1', 5)",
     "IF EXISTS (SELECT * FROM MA_CUENTAS_SALDOS WHERE CUENTA = 'c1' AND IDVENDEDOR = '   1') UPDATE MA_CUENTAS_SALDOS "
     "SET "
     "SALDO = SALDO + 2.5 WHERE CUENTA = 'c1' AND IDVENDEDOR = '   1' ELSE INSERT INTO MA_CUENTAS_SALDOS (CUENTA, "
     "IDVENDEDOR, "
     "SALDO) VALUES ('c1', '   1', 2.5)\r\n"
     "IF EXISTS (SELECT * FROM MA_CUENTAS_SALDOS WHERE CUENTA = 'C2' AND IDVENDEDOR = '   1') UPDATE MA_CUENTAS_SALDOS "
     "SET "
     "SALDO = SALDO + 3 WHERE CUENTA = 'C2' ELSE INSERT INTO MA_CUENTAS_SALDOS (CUENTA, IDVENDEDOR, SALDO) VALUES "
     "('C2', '   1', 3)",
     "SELECT CUENTA, SALDO FROM MA_CUENTAS_SALDOS ORDER BY CUENTA", "C1|7.5;C2|3"},
    {"if_con_bloque_begin_end", "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('A', '1')",
     "IF EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'a') BEGIN UPDATE TA_CONFIGURACION SET VALOR = '2' WHERE "
     "CLAVE = 'A'\r\nINSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('B', '3') END ELSE INSERT INTO "
     "TA_CONFIGURACION "
     "(CLAVE, VALOR) VALUES ('C', '9')",
     "SELECT CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY CLAVE", "A|2;B|3"},
    {"upsert_con_if_not_exists_insert_else_update", "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('A', '1')",
     "IF NOT EXISTS (SELECT 1 FROM TA_CONFIGURACION with(nolock) WHERE CLAVE = 'a ') INSERT INTO TA_CONFIGURACION "
     "(CLAVE, VALOR) "
     "VALUES ('a', 'nuevo') ELSE UPDATE TA_CONFIGURACION SET VALOR = 'cambiado' WHERE CLAVE = 'a '\r\n"
     "IF NOT EXISTS (SELECT 1 FROM dbo.TA_CONFIGURACION WHERE CLAVE = 'B') INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) "
     "VALUES ('B', 'nuevo') ELSE UPDATE dbo.TA_CONFIGURACION SET VALOR = 'cambiado' WHERE CLAVE = 'B'",
     "SELECT CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY CLAVE", "A|cambiado;B|nuevo"},
    {"case_con_else_en_un_update_y_en_un_upsert",
     "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('A', '1'), ('B', '2')",
     "UPDATE TA_CONFIGURACION SET VALOR = CASE WHEN CLAVE = 'a' THEN 'uno' ELSE 'otro' END WHERE CLAVE IN ('A', "
     "'B')\r\n"
     "IF EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'C') UPDATE TA_CONFIGURACION SET VALOR = CASE WHEN VALOR "
     "= 'x' "
     "THEN 'y' ELSE 'z' END WHERE CLAVE = 'C' ELSE INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('C', CASE WHEN "
     "1 = 1 THEN 'nuevo' ELSE 'no' END)",
     "SELECT CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY CLAVE", "A|uno;B|otro;C|nuevo"},
    {"if_exists_cuyo_update_busca_otra_fila_no_corre_el_else",
     "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('A', '1')",
     "IF EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'A') UPDATE TA_CONFIGURACION SET VALOR = 'u' WHERE CLAVE "
     "= 'NADA' "
     "ELSE INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('E', 'else')\r\n"
     "IF EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'A' AND VALOR = '1') UPDATE TA_CONFIGURACION SET VALOR = "
     "'u' WHERE CLAVE = 'A' "
     "ELSE INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('F', 'else')",
     "SELECT CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY CLAVE", "A|u"},
};

// Empty on purpose of the parameter: the test body opens its own Conexion, since the file name
// comes from the case and not from the test.
class Construcciones : public ::testing::TestWithParam<Construccion> {};

TEST_P(Construcciones, DaLoQueDariaElServidor) {
  const Construccion& c = GetParam();
  Conexion cn;
  BaseDePrueba(cn, QStringLiteral("construccion_%1.db").arg(QString::fromLatin1(c.nombre)));
  // The preparation is a batch that goes through the same translation as the statement under test,
  // so a failure here stops the case before its result can mislead.
  if (*c.preparacion) ASSERT_TRUE(cn.Execute(QString::fromUtf8(c.preparacion))) << Errores(cn);
  // Statements that write are judged by the state they leave. For delete_sin_from, the DELETE for
  // 'ANA' runs first and the read back gives "LUIS", which shows that 'ana' was matched without
  // regard to case and that the other row survived.
  if (*c.consulta) {
    ASSERT_TRUE(cn.Execute(QString::fromUtf8(c.sentencia))) << Errores(cn);
    EXPECT_EQ(Filas(cn, QString::fromUtf8(c.consulta)).toStdString(), c.esperado);
  } else {
    // Here the statement's own rows are the answer. A refused statement comes back as "ERROR ..."
    // and so differs from the expected text.
    EXPECT_EQ(Filas(cn, QString::fromUtf8(c.sentencia)).toStdString(), c.esperado);
  }
}

// The generator puts the case's name in place of an index, so one construct can be picked with a
// test filter and keeps its name when rows are added or moved in the table.
INSTANTIATE_TEST_SUITE_P(Sentencias, Construcciones, ::testing::ValuesIn(kConstrucciones),
                         [](const auto& i) { return std::string(i.param.nombre); });

TEST_F(SQLite, LaVistaDeSaldosVeLasAplicacionesDeLaTransaccionAbierta) {
  // The voucher starts with 100 and no applications, so its balance is the whole amount.
  Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IMPORTE) VALUES ('FC','000100000001A', 100)");
  Ejecuta("BEGIN TRANSACTION");
  // This row is still uncommitted when the view is read on the same connection: 100 - 30.1 has to
  // show as 69.9. The lookup uses 'fc  ' and a lower-case final letter, so the view's columns must
  // keep the case and blank rules of the tables below it.
  Ejecuta(
      "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TC_APLICADO, ID_APLICADO, IMPORTE) VALUES "
      "('CB', '1', 'FC', '000100000001A', 30.1)");
  EXPECT_EQ(Filas(cn, "SELECT SALDO FROM VE_CPTES_SALDO WHERE TC = 'fc  ' AND IDCOMPROBANTE = '000100000001a'"),
            QStringLiteral("69.9"));
  Ejecuta("ROLLBACK TRANSACTION");
  // With the application undone the balance must be back at 100; a balance kept apart from the
  // rows would still say 69.9.
  EXPECT_EQ(Filas(cn, "SELECT SALDO FROM VE_CPTES_SALDO"), QStringLiteral("100"));
}

TEST_F(SQLite, GetDateDaLaHoraDelServidorComoFecha) {
  Recordset rs;
  ASSERT_TRUE(rs.Open("select getDate() as fecha", cn)) << Errores(cn);
  // The column is named "fecha" in the statement and asked for as "FECHA": field names are looked
  // up without regard to case.
  const Variant v = rs.Fields("FECHA").Value();
  ASSERT_TRUE(v.IsDate()) << v.TypeName().toStdString();
  // secsTo is signed, so the absolute value bounds the gap on both sides. Five seconds allow for a
  // slow run but would expose a clock given in another time zone.
  EXPECT_LT(std::abs(v.ToDateTime().secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(SQLite, ProcedimientoDeConfiguracionConClaveDeLargoFijo) {
  // The key is stored in mixed case and asked for in lower case with blanks up to 50 characters,
  // so the procedure has to compare as the server does and not byte by byte.
  Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('MsgPie', '', 'Gracias')");
  Recordset rs;
  // The parameter is CHAR(50): the key arrives padded with blanks.
  ASSERT_TRUE(cn.EjecutaProcedimiento("sp1_getCfg", {Variant(QStringLiteral("msgpie").leftJustified(50))}, &rs))
      << Errores(cn);
  ASSERT_EQ(rs.RecordCount(), 1);
  // An empty QString equals a null one, so this asks that the value carries no text.
  EXPECT_EQ(rs.Fields("Valor").Value().ToString(), QString());
  EXPECT_EQ(rs.Fields("ValorAux").Value().ToString(), QStringLiteral("Gracias"));
  // An unknown key is no error: the call succeeds with an empty recordset, which stands at its
  // beginning and its end at once and still describes its two columns.
  Recordset ninguno;
  ASSERT_TRUE(cn.EjecutaProcedimiento("sp1_getCfg", {Variant("NoHay")}, &ninguno));
  EXPECT_TRUE(ninguno.EOF_() && ninguno.BOF());
  EXPECT_EQ(ninguno.FieldCount(), 2);
}

// ---- text comparison ---------------------------------------------------------------------------------
TEST_F(SQLite, TextosSinMayusculasNiBlancosFinalesEnWhereJoinGroupOrderEIndices) {
  // The codes make three groups: 'FC' and 'fc  ' are equal, while 'Ñu' and 'nu' stand alone
  // because the accent counts. CUENTA holds 'A' and ' a' to show that a leading blank, unlike a
  // trailing one, makes a different value.
  Ejecuta(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA) VALUES ('FC', '1', 'b'); "
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA) VALUES ('fc  ', '2', 'A'); "
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA) VALUES ('Ñu', '3', 'ñ'); "
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA) VALUES ('nu', '4', ' a')");
  EXPECT_EQ(Filas(cn, "SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC  '"), QStringLiteral("2"));
  EXPECT_EQ(Filas(cn, "SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'ñU'"), QStringLiteral("1"));  // Latin-1 case
  EXPECT_EQ(Filas(cn, "SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'NU'"), QStringLiteral("1"));  // accents count
  EXPECT_EQ(Filas(cn, "SELECT COUNT(*) FROM V_MV_CPTE WHERE CUENTA = 'a'"),
            QStringLiteral("1"));  // leading blanks count
  // The joined text keeps the comparison rules of its columns. Row 2 gives 'fc  2', so row 1 is
  // the one match for 'FC1'.
  EXPECT_EQ(Filas(cn, "SELECT COUNT(*) FROM V_MV_CPTE WHERE TC + IDCOMPROBANTE = 'FC1'"), QStringLiteral("1"));
  // Grouping must use the same equality as WHERE: {FC, fc  } has two rows, Ñu one and nu one.
  // Grouping by bytes would give four groups of one.
  EXPECT_EQ(Filas(cn, "SELECT COUNT(*) AS N FROM V_MV_CPTE GROUP BY TC ORDER BY N DESC"), QStringLiteral("2;1;1"));
  // Rows 1, 2 and 4 pass the filter with accounts 'b', 'A' and ' a'. The blank sorts before
  // letters and case is ignored, so the order is 4, 2, 1; in byte order the upper-case letter
  // would come before any lower-case one.
  EXPECT_EQ(Filas(cn, "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC IN ('fc','nu') ORDER BY CUENTA, IDCOMPROBANTE"),
            QStringLiteral("4;2;1"));
  // The alias b is held to voucher 1, so the join returns the rows whose TC equals 'FC', with row
  // 2 matching in spite of its lower case and blanks.
  EXPECT_EQ(Filas(cn,
                  "SELECT a.IDCOMPROBANTE FROM V_MV_CPTE a JOIN V_MV_CPTE b ON a.TC = b.TC AND b.IDCOMPROBANTE = '1' "
                  "ORDER BY a.IDCOMPROBANTE"),
            QStringLiteral("1;2"));
  // The result of a function has no column collation of its own in SQLite, so this checks that the
  // comparison rule survives the trimming calls and the IN list.
  EXPECT_EQ(Filas(cn, "SELECT COUNT(*) FROM V_MV_CPTE WHERE LTRIM(RTRIM(TC)) IN ('fc')"), QStringLiteral("2"));
  // LIKE has to follow the same case rule for letters beyond ASCII, which SQLite's own LIKE does
  // not fold: 'Ñ%' finds 'ñ'. The underscore takes the leading blank of ' a', which gives the
  // second row.
  EXPECT_EQ(Filas(cn, "SELECT COUNT(*) FROM V_MV_CPTE WHERE CUENTA LIKE 'Ñ%' OR CUENTA LIKE '_A'"),
            QStringLiteral("2"));
  // One key: "CB" and "cb  ".
  EXPECT_FALSE(cn.Execute("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('fc  ', '1  ')"));
  // 'fc  ' with '1  ' collides with the stored 'FC' and '1', so the unique key must use the
  // padded, case-blind comparison too. 2627 is the number SQL Server gives for a broken primary
  // key or unique constraint.
  EXPECT_EQ(cn.PrimerErrorNativo(), 2627);
}

// ---- dates ------------------------------------------------------------------------------------------
TEST_F(SQLite, FechasEscritasComoTextoSeGuardanIsoYComparanPorCronologia) {
  // Day comes before month: '1/2/2026' is 1 February. The rows also cover a two-digit year, single
  // digits without zeros, the ISO form with a T, eight digits without separators and an empty
  // text. OBSERVACION gets a text that looks like a date but must be stored as it was written,
  // because its column is text.
  Ejecuta(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, FECHAHORA, OBSERVACION) VALUES "
      "('FC','1','31/12/2025','31/12/25 23:59','31/12/2025')\r\n"
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, FECHAHORA, OBSERVACION) VALUES "
      "('FC','2','1/2/2026','2026-02-01T08:05:09','x')\r\n"
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, FECHAHORA) VALUES ('FC','3','20260115','')");
  // Stored ISO, the text column untouched; an empty text is the server's first day.
  EXPECT_EQ(Crudo(cn.ConnectionString(), "SELECT FECHA, FECHAHORA, OBSERVACION FROM V_MV_CPTE ORDER BY ID"),
            QStringLiteral("2025-12-31|2025-12-31 23:59:00|31/12/2025;2026-02-01|2026-02-01 08:05:09|x;"
                           "2026-01-15|1900-01-01 00:00:00|<null>"));
  // Chronological, not textual, with the literals the callers write.
  EXPECT_EQ(Filas(cn, "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE FECHA >= '01/01/2026' ORDER BY FECHA"),
            QStringLiteral("3;2"));
  // The bounds become 2025-12-15 and 2026-01-15, both included. Rows 1 (31 December) and 3 (15
  // January) fall inside, and the descending order puts 3 first. Compared as the texts written,
  // '15/12/25' would sort after neither in a useful way.
  EXPECT_EQ(
      Filas(cn,
            "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE FECHA BETWEEN '15/12/25' AND '15/01/2026' ORDER BY FECHA DESC"),
      QStringLiteral("3;1"));
  EXPECT_EQ(Filas(cn, "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE FECHAHORA = '01/02/2026 08:05:09'"),
            QStringLiteral("2"));
  // The literal is on the left here: conversion has to look at the column on either side of the
  // operator.
  EXPECT_EQ(Filas(cn, "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE '31/12/2025' = FECHA"), QStringLiteral("1"));
  // The trimming functions turn the column into an expression, yet the literal must still be taken
  // as a date. Stored as 2026-02-01, the row would not equal the text '1/2/2026'.
  EXPECT_EQ(Filas(cn, "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE LTRIM(RTRIM(FECHA)) = '1/2/2026'"),
            QStringLiteral("2"));
  // Each literal of an IN list is converted too. ORDER BY 1 sorts by the first selected column,
  // which gives the voucher order and not the order of the list.
  EXPECT_EQ(Filas(cn, "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE FECHA IN ('15/01/2026', '31/12/2025') ORDER BY 1"),
            QStringLiteral("1;3"));
  // A date without a time means midnight. Row 2 at 08:05:09 on that day is therefore outside, and
  // rows 1 and 3 remain, the latter with its 1900 date.
  EXPECT_EQ(Filas(cn, "SELECT COUNT(*) FROM V_MV_CPTE WHERE FECHAHORA < '01/02/2026'"), QStringLiteral("2"));
  // A text column compared with a date-like text is compared as text.
  EXPECT_EQ(Filas(cn, "SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE OBSERVACION = '31/12/2025'"), QStringLiteral("1"));
  // Read back as dates, also through MAX().
  Recordset rs;
  // SQLite accepts plain columns beside an aggregate without GROUP BY. The filter leaves one row,
  // so both plain columns and MAX come from row 2. The alias follows MAX(FECHA) without AS.
  ASSERT_TRUE(rs.Open("SELECT FECHA, FECHAHORA, MAX(FECHA) OVER_ALL FROM V_MV_CPTE WHERE ID = 2", cn)) << Errores(cn);
  EXPECT_TRUE(rs.Fields("FECHA").Value().IsDate());
  // The column's declared type decides between date and date with time; the stored value is text
  // in both cases.
  EXPECT_EQ(rs.Fields("FECHA").Type(), TipoCampo::adDBDate);
  EXPECT_EQ(rs.Fields("FECHAHORA").Value().ToDateTime(), QDateTime(QDate(2026, 2, 1), QTime(8, 5, 9)));
  EXPECT_TRUE(rs.Fields("OVER_ALL").Value().IsDate());
}

TEST_F(SQLite, UnTextoQueNoEsFechaEnUnaColumnaDeFechaSeRechaza) {
  // The first INSERT is refused, so the table is empty when the UPDATE and the SELECT run. No row
  // can trigger their error: the literal itself has to be checked against the column's type. The
  // three texts are a day that February lacks, a word, and a thirteenth month.
  struct Caso {
    const char* sql;
    long nativo;
  } casos[] = {
      {"INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA) VALUES ('FC','9','31/02/2026')", 241},
      {"UPDATE V_MV_CPTE SET FECHA = 'mañana'", 241},
      {"SELECT * FROM V_MV_CPTE WHERE FECHA = '13/13/2026'", 241},
  };
  for (const Caso& c : casos) {
    EXPECT_FALSE(cn.Execute(c.sql)) << c.sql;
    EXPECT_EQ(cn.PrimerErrorNativo(), c.nativo) << c.sql;
  }
  // A refused date must not leave a row with a Null or a raw text in its place.
  EXPECT_EQ(Filas(cn, "SELECT COUNT(*) FROM V_MV_CPTE"), QStringLiteral("0"));
}

// ---- amounts ------------------------------------------------------------------------------------------
TEST_F(SQLite, ImportesSeLeenComoCurrencyExacto) {
  // Ten rows that differ in ID_APLICADO, so that the table's key accepts them.
  for (int i = 0; i < 10; ++i)
    Ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TC_APLICADO, ID_APLICADO, IMPORTE) VALUES "
                           "('CB','1','FC','%1', 0.1)")
                .arg(i));
  Recordset rs;
  ASSERT_TRUE(rs.Open("SELECT IMPORTE FROM MV_APLICACION", cn));
  EXPECT_EQ(rs.Fields("IMPORTE").Type(), TipoCampo::adCurrency);
  EXPECT_EQ(rs.Fields("IMPORTE").Value().VarType(), vbCurrency);
  // Crudo() gives the amount as a whole number of ten-thousandths, so 0.1 is 1000. Comparing
  // integers keeps floating-point tolerance out of the check.
  EXPECT_EQ(rs.Fields("IMPORTE").Value().ToCurrency().Crudo(), 1000);
  Ejecuta("INSERT INTO MA_CUENTAS_SALDOS (CUENTA, IDVENDEDOR, SALDO) VALUES ('X', '1', 0)");
  // In plain double arithmetic ten additions of 0.1 end at 0.9999999999999999. Each UPDATE
  // therefore has to round what it stores, or the error would grow from one statement to the next.
  for (int i = 0; i < 10; ++i) Ejecuta("UPDATE MA_CUENTAS_SALDOS SET SALDO = SALDO + 0.1 WHERE CUENTA = 'X'");
  ASSERT_TRUE(rs.Open("SELECT SALDO FROM MA_CUENTAS_SALDOS", cn));
  EXPECT_EQ(rs.Fields(0).Value().ToCurrency().Crudo(), 10000);  // 1.0000, not 0.9999999
  // Stored at four decimals too: the statements themselves compare it exactly.
  EXPECT_EQ(Crudo(CarpetaDePrueba() + QStringLiteral("/sqlite_ImportesSeLeenComoCurrencyExacto.db"),
                  "SELECT SALDO = 1 FROM MA_CUENTAS_SALDOS"),
            QStringLiteral("1"));
  // Two assignments with a CASE in the first: the commas and the ELSE must not confuse where one
  // assignment ends. 'x  ' equals 'X', so the balance goes from 1 to 1 - 0.3.
  Ejecuta(
      "UPDATE MA_CUENTAS_SALDOS SET SALDO = CASE WHEN CUENTA = 'x  ' THEN SALDO - 0.3 ELSE 0 END, IDVENDEDOR = '2' "
      "WHERE CUENTA = 'X'");
  // Finding the row by SALDO = 0.7 needs the stored value to be the same double as the literal,
  // not merely close to it.
  EXPECT_EQ(Filas(cn, "SELECT IDVENDEDOR FROM MA_CUENTAS_SALDOS WHERE SALDO = 0.7"), QStringLiteral("2"));
}

// ---- errors -----------------------------------------------------------------------------------------
TEST_F(SQLite, ErroresNativosDelServidor) {
  // The cases below lean on these rows: voucher ID 1 with code FC, one application and one
  // article. Each refusal has to come from a clash with them or from the statement itself.
  Ejecuta(
      "INSERT INTO V_MV_CPTE (ID, TC, IDCOMPROBANTE) VALUES (1, 'FC', '1'); "
      "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TC_APLICADO, ID_APLICADO) VALUES ('CB','1','FC','1'); "
      "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CantidadUD) VALUES ('1', 'X', 1)");
  // Each case pairs a statement with SQL Server's number and a piece of its message. A repeated
  // constraint key is 2627, while a repeated value in a unique index is 2601. OBSERVACION takes 20
  // characters, so the 21 digits give 8152. In TC + 1 the number decides the type of the sum, so
  // 'FC' has to be converted and fails with 245, naming the value.
  struct Caso {
    const char* sql;
    long nativo;
    const char* enTexto;
  } casos[] = {
      {"INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TC_APLICADO, ID_APLICADO) VALUES ('cb','1 ','FC','1')", 2627,
       "PK_MV_APLICACION"},
      {"INSERT INTO V_MV_CPTE (ID, TC, IDCOMPROBANTE) VALUES (1, 'FC', '2')", 2627, "PK_V_MV_CPTE"},
      {"INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES ('1')", 2627, "UK_V_MA_ARTICULOS"},
      {"INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CantidadUD) VALUES ('2', 'x', 1)", 2601,
       "IX_ARTICULOS_DESC_UNICA"},
      {"INSERT INTO DETALLE (PADRE) VALUES (99)", 547, "FOREIGN KEY"},
      {"INSERT INTO V_MV_CPTE (TC) VALUES ('FC')", 515, "IDCOMPROBANTE"},
      {"INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, OBSERVACION) VALUES ('FC', '3', '123456789012345678901')", 8152,
       "truncated"},
      {"UPDATE V_MV_CPTE SET OBSERVACION = '123456789012345678901' WHERE ID = 1", 8152, "truncated"},
      {"SELECT * FROM NO_EXISTE", 208, "NO_EXISTE"},
      {"SELECT NO_EXISTE FROM V_MV_CPTE", 207, "NO_EXISTE"},
      {"SELECT * FROM V_MV_CPTE WHERE", 102, "Incorrect syntax"},
      {"ROLLBACK TRANSACTION", 3903, "ROLLBACK"},
      {"COMMIT TRANSACTION", 3902, "COMMIT"},
      {"SELECT TC + 1 FROM V_MV_CPTE", 245, "FC"},
  };
  for (const Caso& c : casos) {
    EXPECT_FALSE(cn.Execute(c.sql)) << c.sql;
    // One statement, one error: entries left from the previous case would show up here. It is an
    // ASSERT because the next lines read the first element, which an empty list does not have.
    ASSERT_EQ(cn.ErrorCount(), 1) << c.sql << "\n" << Errores(cn);
    EXPECT_EQ(cn.Errors().first().NativeError, c.nativo) << c.sql << "\n" << Errores(cn);
    // Just a fragment is compared, usually the object or column at fault, so the rest of the
    // wording can change without breaking the test.
    EXPECT_TRUE(cn.Errors().first().Description.contains(QString::fromLatin1(c.enTexto))) << Errores(cn);
  }
  // Trailing blanks beyond the width are cut, not refused, as on the server.
  EXPECT_TRUE(cn.Execute(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, OBSERVACION) VALUES ('FC', '4', '12345678901234567890   ')"))
      << Errores(cn);
  // Nothing of the refused statements was written.
  EXPECT_EQ(Filas(cn, "SELECT COUNT(*) FROM V_MV_CPTE"), QStringLiteral("2"));
  // Voucher 1 still has no OBSERVACION, so the refused UPDATE left it alone; voucher 4 holds its
  // 20 digits with the extra blanks gone.
  EXPECT_EQ(Filas(cn, "SELECT COUNT(*) FROM V_MV_CPTE WHERE OBSERVACION IS NULL"), QStringLiteral("1"));
}

TEST_F(SQLite, OcupadaPorOtroPuestoDa1205TrasEsperar) {
  Conexion otra;
  // A second connection on the same file plays the other workstation. Its uncommitted INSERT holds
  // SQLite's write lock, of which a file has just one.
  ASSERT_TRUE(otra.Open(cn.ConnectionString()));
  ASSERT_TRUE(otra.Execute("BEGIN TRANSACTION"));
  ASSERT_TRUE(otra.Execute("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('A')"));
  // The timeout is in seconds, and the waiting time measured below shows that it is honoured.
  cn.SetCommandTimeout(1);
  QElapsedTimer t;
  t.start();
  // The lock has to be asked for by BEGIN TRANSACTION itself. If BEGIN succeeded without it, the
  // failure would come at the INSERT, with a transaction already open on cn.
  EXPECT_FALSE(cn.Execute("BEGIN TRANSACTION\r\nINSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('B')"));
  // The bound is a little under the full second to leave room for timer granularity. An immediate
  // failure would give far less.
  EXPECT_GE(t.elapsed(), 900);
  EXPECT_EQ(cn.PrimerErrorNativo(), 1205);
  EXPECT_EQ(cn.ErrorCount(), 1);  // the insert never ran outside the transaction it asked for
  EXPECT_EQ(cn.TransactionLevel(), 0);
  // The other connection ends its transaction before the read, so the result holds its row 'A' and
  // shows that 'B' was not written.
  ASSERT_TRUE(otra.Execute("COMMIT TRANSACTION"));
  EXPECT_EQ(Filas(cn, "SELECT CLAVE FROM TA_CONFIGURACION"), QStringLiteral("A"));
}

// ---- batches and transactions ---------------------------------------------------------------------
TEST_F(SQLite, UnLoteSigueTrasUnErrorDeClaveYLosJuntaEnOrden) {
  long filas = 0;
  // Four statements in one batch: 'A' goes in, 'a ' repeats its key, 'B' carries 300 characters
  // for a narrower column, and 'C' goes in. Execute returns false because something failed, yet
  // the statements after each failure still ran.
  EXPECT_FALSE(
      cn.Execute("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('A')\r\n"
                 "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('a ')\r\n"
                 "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('B', '" +
                     QString(300, u'x') +
                     "')\r\n"
                     "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('C')",
                 &filas));
  // The count is asserted first because the next two lines index the list.
  ASSERT_EQ(cn.ErrorCount(), 2) << Errores(cn);
  EXPECT_EQ(cn.Errors()[0].NativeError, 2627);
  EXPECT_EQ(cn.Errors()[1].NativeError, 8152);
  // The count adds up over the batch: one row for 'A' and one for 'C', nothing for the two refused
  // statements.
  EXPECT_EQ(filas, 2);
  EXPECT_EQ(Filas(cn, "SELECT CLAVE FROM TA_CONFIGURACION ORDER BY CLAVE"), QStringLiteral("A;C"));
  // The list holds the last call's errors only.
  EXPECT_TRUE(cn.Execute("SELECT 1"));
  EXPECT_EQ(cn.ErrorCount(), 0);
}

TEST_F(SQLite, NivelesDeTransaccionEnLlamadasSeparadas) {
  // SQLite has no nested BEGIN, so the levels have to be counted by the connection; the inner
  // BEGIN and COMMIT just move the counter.
  Ejecuta("BEGIN TRANSACTION");
  Ejecuta("BEGIN TRAN");
  EXPECT_EQ(cn.TransactionLevel(), 2);
  // The statement variable and the TransactionLevel() method must agree on the same counter.
  EXPECT_EQ(Filas(cn, "SELECT @@TRANCOUNT AS N"), QStringLiteral("2"));
  Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('A')");
  Ejecuta("COMMIT TRANSACTION");  // inner: nothing is committed yet
  EXPECT_EQ(cn.TransactionLevel(), 1);
  Conexion otra;
  // Opening has to work while cn holds a transaction with a written row, so it must not need the
  // write lock.
  ASSERT_TRUE(otra.Open(cn.ConnectionString()));
  // The inner COMMIT left level 1, and another connection still sees no row. Had it reached the
  // file, the later ROLLBACK could not take it back.
  EXPECT_EQ(Filas(otra, "SELECT COUNT(*) FROM TA_CONFIGURACION"), QStringLiteral("0"));
  Ejecuta("ROLLBACK TRANSACTION");  // ends every level
  EXPECT_EQ(cn.TransactionLevel(), 0);
  EXPECT_EQ(Filas(cn, "SELECT COUNT(*) FROM TA_CONFIGURACION"), QStringLiteral("0"));
  // BEGIN and the INSERT travel in one call, parted by carriage returns alone, and the transaction
  // stays open after the call until the next one commits it.
  Ejecuta("BEGIN TRANSACTION \r\r INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('B')");
  Ejecuta("COMMIT TRANSACTION");
  EXPECT_EQ(Filas(otra, "SELECT CLAVE FROM TA_CONFIGURACION"), QStringLiteral("B"));
  // A transaction left open by a closed connection is rolled back.
  Ejecuta("BEGIN TRANSACTION");
  Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('C')");
  cn.Close();
  // The count is 1 for 'B'. A 'C' committed on closing would make it 2.
  EXPECT_EQ(Filas(otra, "SELECT COUNT(*) FROM TA_CONFIGURACION"), QStringLiteral("1"));
}

// ---- refusals -----------------------------------------------------------------------------------------
TEST_F(SQLite, LoQueNoSePuedeTraducirSeRechazaConClaridad) {
  // Some of these are close to forms that are accepted elsewhere in the tests. TOP 100 PERCENT
  // keeps every row and can be dropped, but 10 PERCENT needs the row count. In the UNION, TOP
  // belongs to the first half, while a LIMIT in SQLite covers the whole compound. Running such a
  // statement with another meaning would be worse than a refusal.
  const char* casos[] = {
      "SELECT TOP 10 PERCENT * FROM V_MV_CPTE",
      "SELECT TOP 1 TC FROM V_MV_CPTE UNION SELECT TC FROM V_MV_CPTE",
      "DECLARE @n INT",
      "SELECT * INTO #tmp FROM V_MV_CPTE",
      "EXEC sp_otro 'x'",
      "SELECT CAST(TC AS XML) FROM V_MV_CPTE",
      "MERGE V_MV_CPTE USING X ON 1=1",
      "DELETE TOP (5) FROM V_MV_CPTE",
      "SELECT @@ERROR",
  };
  for (const char* sql : casos) {
    EXPECT_FALSE(cn.Execute(sql)) << sql;
    ASSERT_EQ(cn.ErrorCount(), 1) << sql;
    // The number belongs to this layer and not to the server, so a caller can tell an unsupported
    // statement from a wrong one.
    EXPECT_EQ(cn.Errors().first().NativeError, ErrorNativo::SentenciaNoAdmitida) << sql;
    // The description has to quote the statement word for word, which lets a maintainer find the
    // caller from the message.
    EXPECT_TRUE(cn.Errors().first().Description.contains(QString::fromLatin1(sql))) << Errores(cn);
  }
  // A refusal stops the batch: the statement after it does not run.
  EXPECT_FALSE(cn.Execute("DECLARE @n INT\r\nINSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('A')"));
  // Unlike a key or width error, after which the batch continues, a refused DECLARE would leave
  // the following statements without something they may rely on, so the INSERT must not run.
  EXPECT_EQ(Filas(cn, "SELECT COUNT(*) FROM TA_CONFIGURACION"), QStringLiteral("0"));
}

// ---- catalogue -------------------------------------------------------------------------------------
TEST_F(SQLite, CatalogoDeColumnasConTipoYTamanio) {
  // The table is asked for in lower case, and the columns must come back in the table's own order
  // and spelling.
  const QList<ColumnaInfo> cols = cn.Columnas("v_mv_cpte");
  QStringList vistas;
  for (const ColumnaInfo& c : cols) vistas << QStringLiteral("%1:%2:%3").arg(c.Nombre).arg(c.Tipo).arg(c.Tamanio);
  // Each entry is name:type:size. The types are the numbers of TipoCampo: FECHA shows 133, read as
  // adDBDate in the date test, and IMPORTE shows 6, read as adCurrency in the amounts test. For
  // text columns the size is the declared width, such as 20 for OBSERVACION.
  EXPECT_EQ(vistas.join(u' '),
            QStringLiteral("ID:3:4 TC:200:4 IDCOMPROBANTE:200:13 CUENTA:200:15 FECHA:133:16 "
                           "FECHAHORA:135:16 IMPORTE:6:8 SALDO:6:8 RAZON_SOCIAL:200:50 TELEFONO:200:30 "
                           "OBSERVACION:200:20 CondicionIva:200:4"));
  // An unknown table is answered with an empty list, so a caller has to test for that and not wait
  // for an exception.
  EXPECT_TRUE(cn.Columnas("NO_EXISTE").isEmpty());
  const QStringList tablas = cn.Tablas();
  EXPECT_TRUE(tablas.contains("VE_CPTES_SALDO") && tablas.contains("MV_ASIENTOS"));
  // With false the list leaves out views and keeps tables.
  EXPECT_FALSE(cn.Tablas(false).contains("VE_CPTES_SALDO"));
}

TEST_F(SQLite, ConexionCerradaOArchivoInexistente) {
  Conexion nada;
  // A connection that was not opened must refuse the statement and record an error, not reach for
  // a null database handle.
  EXPECT_FALSE(nada.Execute("SELECT 1"));
  EXPECT_EQ(nada.PrimerErrorNativo(), 11);
  // SQLite creates a missing file when it is opened with the create flag. Here a wrong path has to
  // fail, or the program would start working on an empty database.
  EXPECT_FALSE(nada.Open(CarpetaDePrueba() + "/no_existe.db"));
  // The earlier failed Execute had left an error too; the count of 1 shows that Open starts a new
  // list.
  EXPECT_EQ(nada.ErrorCount(), 1);
  EXPECT_FALSE(nada.IsOpen());
  QFile basura(CarpetaDePrueba() + "/basura.db");
  ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
  // 4096 bytes without the SQLite header. Opening alone does not read a file's content in SQLite,
  // so Open has to touch the database before it can report success.
  basura.write(QByteArray(4096, 'x'));
  // Closed first, so that the bytes are on disk when Open reads the file.
  basura.close();
  EXPECT_FALSE(nada.Open(basura.fileName()));
  EXPECT_FALSE(nada.IsOpen());
}

// The sqlite3 tool can still read a file whose columns use the program's collations.
TEST_F(SQLite, LaHerramientaSqlite3LeeLasTablas) {
  const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
  // A missing tool fails the test with a hint; skipping would let the check drop out unnoticed.
  ASSERT_FALSE(sqlite3.isEmpty()) << "sqlite3 missing: install the Debian package sqlite3";
  Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA) VALUES ('FC', '1', '05/03/2026')");
  // With the connection closed no lock is held, and another process can read the committed row.
  cn.Close();
  QProcess p;
  // Path and statement go as separate arguments without a shell, so their spaces and the semicolon
  // need no quoting.
  p.start(sqlite3,
          {CarpetaDePrueba() + "/sqlite_LaHerramientaSqlite3LeeLasTablas.db", "SELECT TC, FECHA FROM V_MV_CPTE;"});
  // Ten seconds at most. The exit code and the output are read after this, since neither is
  // complete before the process ends.
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // The tool separates columns with "|" by default and ends the row with a line break, which
  // trimmed() removes. The date shows in its stored ISO form.
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("FC|2026-03-05"));
}

}  // namespace

// The upsert runs its UPDATE first; where that UPDATE would be refused as written (a text too long for
// its column) the condition decides, as on the server: absent row -> the ELSE runs and nothing fails;
// present row -> 8152 and the row keeps its value.
TEST_F(SQLite, UpsertConUnUpdateRechazadoLoDecideLaCondicion) {
  // 300 characters exceed the width of VALOR, the same length that gives 8152 in the batch test.
  const QString largo(300, u'x');
  const QString upsert = QStringLiteral(
                             "IF EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'Z') UPDATE TA_CONFIGURACION SET "
                             "VALOR = '%1' WHERE CLAVE = 'Z' "
                             "ELSE INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('Z', 'ok')")
                             .arg(largo);
  long n = 0;
  // Row 'Z' is absent, so the ELSE inserts 'ok'. The oversized text belongs to the branch that
  // does not apply and must leave no error behind.
  ASSERT_TRUE(cn.Execute(upsert, &n)) << Errores(cn);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Filas(cn, "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'Z'"), QStringLiteral("ok"));
  // The same text again with the row present: now the UPDATE is the chosen branch, its width error
  // is the result, and the INSERT must not be tried as a way out.
  EXPECT_FALSE(cn.Execute(upsert));
  EXPECT_EQ(cn.PrimerErrorNativo(), 8152);
  EXPECT_EQ(Filas(cn, "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'Z'"), QStringLiteral("ok"));
  // Rows affected by the UPDATE branch.
  ASSERT_TRUE(cn.Execute(
      QStringLiteral(
          "IF EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'z') UPDATE TA_CONFIGURACION "
          "SET VALOR = 'dos' WHERE CLAVE = 'z' ELSE INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('z', 'no')"),
      &n))
      << Errores(cn);
  // One row from the UPDATE, not a sum of both branches. The key still reads 'Z', although this
  // statement wrote 'z', so the row was changed and not inserted anew.
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Filas(cn, "SELECT CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY CLAVE"), QStringLiteral("Z|dos"));
}

// Sums and averages over amount columns come back exact, as the server's MONEY / DECIMAL arithmetic
// gives them: 1,000 rows of 0.1 and 1,000 of 0.2 add up to 300 (a double sum gives 299.99999999999...),
// in the recordset (typed Currency) and in the statement itself (HAVING ... = 300 finds the group).
TEST_F(SQLite, SumasDeImportesSobreMuchasFilasSonExactas) {
  // One transaction for the 2,000 inserts saves a commit to disk per row.
  Ejecuta("BEGIN TRANSACTION");
  // Odd numbers go to CB and even ones to RC, and the amount changes at row 1,000. Each code thus
  // gets 500 rows of 0.1 and 500 of 0.2, which is 150; the totals per code below rest on this.
  for (int i = 0; i < 2000; ++i)
    Ejecuta(QStringLiteral(
                "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TC_APLICADO, ID_APLICADO, NUMERO_ORIGEN, IMPORTE) "
                "VALUES ('%1', '%2', 'FC', '1', 1, %3)")
                .arg(i % 2 ? "CB" : "RC")
                .arg(i)
                .arg(i < 1000 ? "0.1" : "0.2"));
  Ejecuta("COMMIT TRANSACTION");
  // Plain SQLite drifts: this is what the layer must not give.
  const QString ruta = CarpetaDePrueba() + QStringLiteral("/sqlite_SumasDeImportesSobreMuchasFilasSonExactas.db");
  // Asserted before the cases: if the plain sum came out equal to 300, the data would show no
  // drift and the checks below would prove nothing. The rows have to be committed by now, as Crudo
  // reads through its own handle.
  ASSERT_EQ(Crudo(ruta, "SELECT SUM(IMPORTE) = 300, COUNT(*) FROM MV_APLICACION"), QStringLiteral("0|2000"));

  struct Caso {
    const char* sql;
    int columna;
    // Expected amount in ten-thousandths, with -1 standing for Null. Traced: AVG is 300 / 2000 =
    // 0.15, so 1500; DISTINCT adds 0.1 + 0.2 = 0.3, so 3000; the net of CB against RC is 150 - 150
    // = 0; and 300 less its half is 150, so 1500000.
    long long diezMilesimos;
  } casos[] = {
      {"SELECT SUM(IMPORTE) FROM MV_APLICACION", 0, 3000000},
      {"SELECT COUNT(*) AS N, SUM(a.IMPORTE) AS TOTAL FROM MV_APLICACION a with(nolock) WHERE a.TC_APLICADO = 'fc'", 1,
       3000000},
      {"SELECT TC, SUM(IMPORTE) TOTAL FROM MV_APLICACION GROUP BY TC ORDER BY TC", 1, 1500000},
      {"SELECT ISNULL(SUM(IMPORTE), 0) FROM MV_APLICACION WHERE TC = 'CB'", 0, 1500000},
      {"SELECT SUM(CASE WHEN TC = 'CB' THEN IMPORTE ELSE -IMPORTE END) AS NETO FROM MV_APLICACION", 0, 0},
      {"SELECT SUM(IMPORTE) - SUM(IMPORTE * 0.5) FROM MV_APLICACION", 0, 1500000},
      {"SELECT AVG(IMPORTE) FROM MV_APLICACION", 0, 1500},
      {"SELECT SUM(DISTINCT IMPORTE) FROM MV_APLICACION", 0, 3000},
      {"SELECT MAX(IMPORTE) + 0.1 FROM MV_APLICACION", 0, 3000},
      {"SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'nada'", 0, -1},  // no rows: Null
  };
  for (const Caso& c : casos) {
    Recordset rs;
    ASSERT_TRUE(rs.Open(QString::fromUtf8(c.sql), cn)) << c.sql << "\n" << Errores(cn);
    ASSERT_FALSE(rs.EOF_()) << c.sql;
    const Variant v = rs.Fields(c.columna).Value();
    // The type is checked before the Null branch: a sum over no rows has no value to judge by, yet
    // its column must still be an amount.
    EXPECT_EQ(rs.Fields(c.columna).Type(), TipoCampo::adCurrency) << c.sql;
    if (c.diezMilesimos < 0) {
      EXPECT_TRUE(v.IsNull()) << c.sql;
      // A Null has no amount, so the value checks below are skipped for it.
      continue;
    }
    EXPECT_EQ(v.VarType(), vbCurrency) << c.sql;
    EXPECT_EQ(v.ToCurrency().Crudo(), c.diezMilesimos) << c.sql;
  }
  // Here the statement itself compares the sum inside SQLite, before the recordset could round
  // anything. An inexact 150 would drop a group.
  EXPECT_EQ(Filas(cn, "SELECT TC FROM MV_APLICACION GROUP BY TC HAVING SUM(IMPORTE) = 150 ORDER BY TC"),
            QStringLiteral("CB;RC"));
  // The condition does not depend on the outer row, so the count is either 2000 or 0.
  EXPECT_EQ(Filas(cn, "SELECT COUNT(*) FROM MV_APLICACION WHERE 300 = (SELECT SUM(IMPORTE) FROM MV_APLICACION)"),
            QStringLiteral("2000"));
  // What is no amount keeps its own type.
  Recordset rs;
  ASSERT_TRUE(rs.Open("SELECT COUNT(*), SUM(NUMERO_ORIGEN), MAX(TC), SUM(IMPORTE) FROM MV_APLICACION", cn))
      << Errores(cn);
  EXPECT_EQ(rs.Fields(0).Type(), TipoCampo::adInteger);
  EXPECT_EQ(rs.Fields(1).Type(), TipoCampo::adInteger);
  // NUMERO_ORIGEN is 1 in each of the 2,000 rows. Being an integer column, its sum must stay an
  // integer although an amount is summed beside it.
  EXPECT_EQ(rs.Fields(1).Value().ToLong(), 2000);
  EXPECT_EQ(rs.Fields(2).Type(), TipoCampo::adVarChar);
  EXPECT_EQ(rs.Fields(3).Value().ToCurrency().Crudo(), 3000000);
}

// Amounts of the ten-thousandth the server keeps: each value counts at its four decimals, a product
// at its own finer ones; a value that is no number is refused with the server's conversion error.
TEST_F(SQLite, SumaDeImportesConDecimalesYTextoNoNumerico) {
  // The large amount sits next to ones of a ten-thousandth to show that the small ones are not
  // lost: 0.0001 + 0.0002 + 123456789.1234 = 123456789.1237, and three times that is
  // 370370367.3711. The balances 1.2345 + 2.0001 - 3.2346 must cancel to exactly 0.
  Ejecuta(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IMPORTE, SALDO) VALUES ('FC', '1', 0.0001, 1.2345), "
      "('FC', '2', 0.0002, 2.0001), ('FC', '3', 123456789.1234, -3.2346)");
  EXPECT_EQ(Filas(cn, "SELECT SUM(IMPORTE), SUM(SALDO), SUM(IMPORTE * 3) FROM V_MV_CPTE"),
            QStringLiteral("123456789.1237|0|370370367.3711"));
  // SQLite lets a numeric column keep a text it can't convert, so the native script can plant
  // 'abc' among the amounts.
  ASSERT_TRUE(cn.EjecutaScriptNativo("UPDATE V_MV_CPTE SET SALDO = 'abc' WHERE IDCOMPROBANTE = '2'"));
  Recordset rs;
  EXPECT_FALSE(rs.Open("SELECT SUM(SALDO) FROM V_MV_CPTE", cn));
  // The sum fails as a whole with SQL Server's conversion number. SQLite's own SUM would count the
  // text as 0 and give a total.
  EXPECT_EQ(cn.PrimerErrorNativo(), 8114) << Errores(cn);
}

// A statement is kept prepared, with or without literals: it still sees rows written since, and the columns
// of a table altered since (here, or by another connection on the same file).
TEST_F(SQLite, UnaSentenciaGuardadaSigueLosCambiosDeLaTabla) {
  const QString ruta = CarpetaDePrueba() + QStringLiteral("/sqlite_UnaSentenciaGuardadaSigueLosCambiosDeLaTabla.db");
  // The two names pick the shape of the query: the one with "CON" gets a WHERE with a literal, the
  // other has none. Both go through the same steps, because a statement with literals may be kept
  // in another way.
  for (const QString tabla : {QStringLiteral("T_SIN_LITERALES"), QStringLiteral("T_CON_LITERALES")}) {
    SCOPED_TRACE(tabla.toStdString());
    // Built once and repeated unchanged below, so that a statement kept under its text is found
    // again.
    const QString consulta =
        QStringLiteral("SELECT * FROM ") + tabla + (tabla.contains("CON") ? QStringLiteral(" WHERE A > 0") : "");
    Ejecuta("CREATE TABLE " + tabla + " (A INT, B VARCHAR(10))");
    Ejecuta("INSERT INTO " + tabla + " (A, B) VALUES (1, 'uno')");
    EXPECT_EQ(Filas(cn, consulta), QStringLiteral("1|uno"));
    Ejecuta("INSERT INTO " + tabla + " (A, B) VALUES (2, 'dos')");
    EXPECT_EQ(Filas(cn, consulta), QStringLiteral("1|uno;2|dos"));
    // The star was expanded when the statement was first prepared. After the change it has to be
    // expanded again, or column C would be missing from the result.
    Ejecuta("ALTER TABLE " + tabla + " ADD C INT");
    EXPECT_EQ(Filas(cn, consulta), QStringLiteral("1|uno|<null>;2|dos|<null>"));
    Conexion otra;
    ASSERT_TRUE(otra.Open(ruta)) << Errores(otra);
    // This change comes from another connection, so cn can't learn of it from its own statements;
    // it has to notice that the file's schema moved. D is filled as A * 10, which gives 10 and 20
    // below.
    ASSERT_TRUE(otra.EjecutaScriptNativo("ALTER TABLE " + tabla + " ADD D INT; UPDATE " + tabla + " SET D = A * 10"))
        << Errores(otra);
    EXPECT_EQ(Filas(cn, consulta), QStringLiteral("1|uno|<null>|10;2|dos|<null>|20"));
  }
}

// A statement with the caller's values is translated once for its text: the table's columns as they are now
// decide how a value is written, also after the table was made again with other columns.
TEST_F(SQLite, UnaSentenciaConParametrosSigueLasColumnasDeLaTabla) {
  // The same text serves both versions of the table, so a translation kept from the first is at
  // hand when the second is written.
  const QString insercion = QStringLiteral("INSERT INTO T_PARAMETROS (D) VALUES (?)");
  Ejecuta("CREATE TABLE T_PARAMETROS (D DATE)");
  // The second turn runs with the translation already made and must convert its value just as the
  // first did.
  for (int vez = 0; vez < 2; ++vez)
    ASSERT_TRUE(cn.EjecutaConParametros(insercion, {Variant("15/03/2026")})) << Errores(cn);
  // Style 103 reads day/month/year. Both rows match as dates, so the parameter was stored as a
  // date and not as the text that was passed.
  EXPECT_EQ(Filas(cn, "SELECT COUNT(*) FROM T_PARAMETROS WHERE D = CONVERT(datetime, '15/03/2026', 103)"),
            QStringLiteral("2"));
  Ejecuta("DROP TABLE T_PARAMETROS");
  // Now D is a text of four characters. The ten characters of '15/03/2026' must be refused for
  // their width; handled by the old column, the value would be turned into a date.
  Ejecuta("CREATE TABLE T_PARAMETROS (D VARCHAR(4))");
  EXPECT_FALSE(cn.EjecutaConParametros(insercion, {Variant("15/03/2026")}));
  EXPECT_EQ(cn.PrimerErrorNativo(), 8152);
  cn.ClearErrors();
  // Exactly four characters, the longest text that fits.
  ASSERT_TRUE(cn.EjecutaConParametros(insercion, {Variant("abcd")})) << Errores(cn);
  EXPECT_EQ(Filas(cn, "SELECT D FROM T_PARAMETROS"), QStringLiteral("abcd"));
}

// A watcher stops a long statement: it is asked while the statement runs, a false answer ends it with the cancel
// error, a statement asked for from inside the watcher is refused, and without the watcher everything runs again.
TEST(VigiaSQLite, DetieneUnaConsultaLargaYNoDejaCorrerOtraDentro) {
  Conexion cn;
  BaseDePrueba(cn, QStringLiteral("sqlite_vigia.db"));
  ASSERT_TRUE(cn.Execute(QStringLiteral("CREATE TABLE T_NUM (N INT)"))) << Errores(cn);
  // Builds "(1),(2),...,(400)" for one INSERT of many rows; the comma is put before each value but
  // the first.
  QString valores;
  for (int i = 1; i <= 400; ++i)
    valores += (i > 1 ? QStringLiteral(",(") : QStringLiteral("(")) + QString::number(i) + u')';
  ASSERT_TRUE(cn.Execute(QStringLiteral("INSERT INTO T_NUM (N) VALUES ") + valores)) << Errores(cn);
  // 64 million combinations: seconds of work, far more than the watcher lets it run.
  const QString larga = QStringLiteral("SELECT COUNT(*) AS C FROM T_NUM A, T_NUM B, T_NUM C WHERE A.N + B.N > C.N");
  // The watcher's lambda writes these by reference. They are declared outside the block because
  // they are read after the watcher is gone.
  int preguntas = 0;
  bool otraRechazada = false;
  long errorOtra = 0;
  {
    // The watcher works for as long as this object lives, so the block's end is what frees the
    // connection for the later queries.
    VigiaConsulta vigia(cn, [&] {
      ++preguntas;
      // The second statement is tried on the first question alone, while the long one is still in
      // progress on the same connection.
      if (preguntas == 1) {
        Recordset otra;
        otraRechazada = !otra.Open(QStringLiteral("SELECT COUNT(*) FROM T_NUM"), cn);
        // The number is copied at once, because the cancel error joins the same list later.
        errorOtra = cn.Errors().isEmpty() ? 0 : cn.Errors().first().NativeError;
      }
      // The answers are true, true and false, so the third question ends the statement.
      return preguntas < 3;
    });
    Recordset rs;
    EXPECT_FALSE(rs.Open(larga, cn));
    // The statement's own error comes after the one of the statement refused inside the watcher.
    ASSERT_FALSE(cn.Errors().isEmpty());
    EXPECT_EQ(cn.Errors().last().Number, ErrorDBNumero::Cancelada);
    EXPECT_EQ(cn.Errors().last().Description, QStringLiteral("La consulta se canceló antes de terminar."));
  }
  // Exactly three: after a false answer the watcher must not be asked again, and fewer would mean
  // the statement ended by itself.
  EXPECT_EQ(preguntas, 3);
  EXPECT_TRUE(otraRechazada);
  // The inner statement is turned away as the connection being busy, which tells it apart from a
  // cancelled or faulty one.
  EXPECT_EQ(errorOtra, ErrorNativo::ConexionOcupada);
  // Without the watcher the connection works as before.
  EXPECT_EQ(Filas(cn, QStringLiteral("SELECT COUNT(*) FROM T_NUM A, T_NUM B")), QStringLiteral("160000"));
  // A watcher that always goes on lets a statement end with its answer.
  int vistas = 0;
  // Declared in the test's own scope, so it stays in force for the query that follows.
  VigiaConsulta sigue(cn, [&] {
    ++vistas;
    return true;
  });
  // Pairs where A is one more than B: B can run from 1 to 399, since 400 has no successor in the
  // table.
  EXPECT_EQ(Filas(cn, QStringLiteral("SELECT COUNT(*) FROM T_NUM A, T_NUM B WHERE A.N = B.N + 1")),
            QStringLiteral("399"));
}
