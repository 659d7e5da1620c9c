// The statements the lookups build: the driver's three paths (definition, statement, table), the row limit,
// the condition placed where it keeps the SQL valid, typed text taken literally, the article query, the
// column rules of the lookup by table name and the grid's view query. Each statement also runs on the demo
// company, so a text that reads right but fails on the database is caught.
#include "base_consultas.h"

#include "data/db_dll.h"
#include "lookup/consultaarticulos.h"
#include "lookup/consultadefinicion.h"
#include "lookup/def_qconsulta.h"
#include "lookup/lib_clscons3.h"
#include "lookup/sentenciaconsulta.h"
#include "session/cfg.h"
#include "support_forms/forms_test.h"

#include <QFile>

namespace {

// The builder reports through its where and campo arguments as well as through the statement, so
// Arma hands it copies and leaves what came back in campoSalida and whereSalida for the test to
// check. ruta is the definitions file the session uses; some tests add records to it, patch its
// bytes or delete it.
class Sentencias : public BaseConsultas {
protected:
  void SetUp() override {
    BaseConsultas::SetUp();
    PreparaConsultasSesion();
    ruta = ConsultaGlobal().gRutaMascaraConsultas;
  }
  // The checks here are EXPECT because a googletest ASSERT cannot be used in a function that
  // returns a value: after a failed build the test goes on with whatever s holds. mascaras is true
  // unless a test passes false.
  QString Arma(const QString& sql, QString where = QString(), QString campo = QString(),
               const QString& opcional = QString(), bool mascaras = true) {
    QString s;
    EXPECT_TRUE(ArmaSentenciaConsulta(sql, where, campo, opcional, mascaras, ruta, s));
    campoSalida = campo;
    whereSalida = where;
    return s;
  }
  // The statement runs on the demo company.
  void Corre(const QString& sql) {
    Recordset rs;
    // The connection is checked on its own, so that a closed one is not mistaken for a statement
    // the database rejects. The statement's text is printed on failure, since it is built at run
    // time.
    EXPECT_TRUE(DBPrincipal().gCnn.State() == 1);
    QString t = sql;
    EXPECT_TRUE(rs.Open(DB_Dll::QuitaMarcaAdmin(t), DBPrincipal().gCnn)) << sql.toStdString();
  }
  QString ruta, campoSalida, whereSalida;
};

TEST_F(Sentencias, LimiteDeFilas) {
  // A null valor means that the setting has no row at all, which is a different case from a row
  // with empty text. Both give 1000, as do zero and text without a number; "250 filas" gives 250
  // because the leading digits count.
  struct Caso {
    const char* valor;
    long limite;
  };
  for (const Caso& c : {Caso{nullptr, 1000}, Caso{"", 1000}, Caso{"0", 1000}, Caso{"sin numero", 1000},
                        Caso{"250", 250}, Caso{"250 filas", 250}}) {
    // The row of the previous case goes first, or the null case would still find a value.
    // RefrescaCfg has to follow the write and precede LimiteFilasConsulta, so that the limit is
    // worked out from this case's setting.
    Sql(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TopConsArt'"));
    if (c.valor) Ajuste(QStringLiteral("TopConsArt"), QString::fromUtf8(c.valor));
    RefrescaCfg();
    EXPECT_EQ(LimiteFilasConsulta(), c.limite) << (c.valor ? c.valor : "(sin ajuste)");
  }
}

TEST_F(Sentencias, CaminoDeLaDefinicion) {
  // The name comes in lower case with spaces around it and still finds its definition; the
  // statement carries the name as VT_CLIENTES. With no search column given, the first column of
  // the definition, RAZON_SOCIAL, is both the order and the campo handed back.
  QString s = Arma(QStringLiteral(" vt_clientes "));
  EXPECT_EQ(s,
            QStringLiteral(
                "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 "
                "ORDER BY RAZON_SOCIAL"));
  EXPECT_EQ(campoSalida, QStringLiteral("RAZON_SOCIAL"));
  Corre(s);
  // The article view is read through VT_MA_ARTICULOS. SUSPENDIDO = 0 is only a default for a
  // lookup without a condition: the next statement passes one and comes out without it, so a
  // caller's condition also brings suspended articles unless it excludes them.
  s = Arma(QStringLiteral("V_MA_ARTICULOS"));
  EXPECT_EQ(s, QStringLiteral(
                   "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 "
                   "ORDER BY DESCRIPCION"));
  Corre(s);
  // With the caller's condition and no stored filter: the condition alone.
  s = Arma(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral(" (IDRUBRO = '   1') "));
  EXPECT_EQ(s,
            QStringLiteral(
                "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE (IDRUBRO = '   1') "
                "ORDER BY DESCRIPCION"));
  Corre(s);
  // A stored filter and the caller's condition both hold.
  ASSERT_TRUE(AgregaDefinicionesConsulta(ruta, {{QStringLiteral("R"), QStringLiteral("V_TA_RUBROS"),
                                                 QStringLiteral("|DESCRIPCION|IDRUBRO|"), QString()}}));
  // The offset is counted from the end of the file, so it only fits while the record just added is
  // the last one. The replacement is exactly as long as the 12 bytes it covers, trailing space
  // included, which keeps every later field in its place.
  QByteArray b = LeeBytes(ruta);
  b.replace(b.size() - 502, 12, "PESABLE = 0 ");  // the Filtro field of the last record
  EscribeBytes(ruta, b);
  // The trailing space of the stored filter is gone in the result, and the filter gets parentheses
  // of its own. The caller's condition already has them and gets no second pair. Passing IDRUBRO
  // as the search column also changes the order, which would otherwise be DESCRIPCION.
  s = Arma(QStringLiteral("V_TA_RUBROS"), QStringLiteral(" (IDRUBRO = '   2') "), QStringLiteral("IDRUBRO"));
  EXPECT_EQ(
      s, QStringLiteral("SELECT TOP 1000 DESCRIPCION,IDRUBRO FROM V_TA_RUBROS  with(nolock)  WHERE (PESABLE = 0) AND "
                        "(IDRUBRO = '   2') ORDER BY IDRUBRO"));
  Corre(s);
  // The caller's search column is kept.
  EXPECT_EQ(campoSalida, QStringLiteral("IDRUBRO"));
}

TEST_F(Sentencias, CaminoDeLaSentenciaPoneLaCondicionEnSuLugar) {
  struct Caso {
    const char* sql;
    const char* where;
    const char* esperado;
  };
  // The condition may come with or without its own WHERE, and keywords are found in either case.
  // Both halves get parentheses because AND binds tighter than OR: a statement with "a = 1 OR b =
  // 2" joined bare to "c = 3" would let every row with a = 1 through. In the third case "moneda =
  // 1" becomes "(moneda = 1) AND (TIPOVISTA = 'CL')", placed before the order by, whose lower case
  // is kept.
  const Caso casos[] = {
      {"SELECT CODIGO FROM MA_CUENTAS", "TIPOVISTA = 'CL'", "SELECT CODIGO FROM MA_CUENTAS WHERE (TIPOVISTA = 'CL') "},
      {"SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO", " WHERE TIPOVISTA = 'CL'",
       "SELECT CODIGO FROM MA_CUENTAS WHERE (TIPOVISTA = 'CL') ORDER BY CODIGO "},
      {"select codigo from ma_cuentas where moneda = 1 order by codigo", "TIPOVISTA = 'CL'",
       "select codigo from ma_cuentas WHERE (moneda = 1) AND (TIPOVISTA = 'CL') order by codigo "},
      // WHERE and ORDER inside quotes or a subquery, and a column named "orden", do not cut the statement.
      {"SELECT CODIGO, (SELECT TOP 1 COUNT(*) FROM MA_CUENTASADIC a WHERE a.CODIGO = m.CODIGO ORDER BY 1) AS orden "
       "FROM "
       "MA_CUENTAS m WHERE DESCRIPCION <> 'where order by'",
       "MONEDA = 1",
       "SELECT CODIGO, (SELECT TOP 1 COUNT(*) FROM MA_CUENTASADIC a WHERE a.CODIGO = m.CODIGO ORDER BY 1) AS orden "
       "FROM "
       "MA_CUENTAS m WHERE (DESCRIPCION <> 'where order by') AND (MONEDA = 1) "},
  };
  // The exact text is compared first and then run, since a condition placed after ORDER BY or
  // inside the subquery could only be noticed by one of the two.
  for (const Caso& c : casos) {
    QString s = Arma(QString::fromUtf8(c.sql), QString::fromUtf8(c.where));
    EXPECT_EQ(s, QString::fromUtf8(c.esperado));
    Corre(s);
  }
  // Through the driver: a condition gets its parentheses and the caller's variable the new text (here the
  // lookup ends with the builder's message, before any dialog).
  ASSERT_TRUE(AgregaDefinicionesConsulta(
      ruta, {{QStringLiteral("U"), QStringLiteral("TA_UNA"), QStringLiteral("|A|"), QString()}}));
  op->AceptaAvisos();
  struct Normal {
    const char* dado;
    const char* queda;
  };
  // ConsultaSearch rewrites the variable behind the pointer, so each case starts with a fresh one.
  // "a=1" comes back in parentheses with a space on each side, while "x" and "(b=2)" come back as
  // they were given.
  for (const Normal& n : {Normal{"a=1", " (a=1) "}, Normal{"x", "x"}, Normal{"(b=2)", "(b=2)"}}) {
    QString where = QString::fromUtf8(n.dado), campo;
    ConsultaGlobal().ConsultaSearch(QStringLiteral("TA_UNA"), {}, QString(), &campo, &where);
    EXPECT_EQ(where, QString::fromUtf8(n.queda));
  }
  // V_MA_ARTICULOS in a statement reads the stock view, unless the statement joins the stock itself.
  EXPECT_EQ(Arma(QStringLiteral("SELECT * FROM V_MA_ARTICULOS")), QStringLiteral("SELECT * FROM VT_MA_ARTICULOS"));
  EXPECT_EQ(Arma(QStringLiteral("SELECT * FROM V_MA_ARTICULOS A JOIN Stk_Stock_UDKG S ON 1=1")),
            QStringLiteral("SELECT * FROM V_MA_ARTICULOS A JOIN Stk_Stock_UDKG S ON 1=1"));
}

TEST_F(Sentencias, CaminoDeLaTabla) {
  Sql(QStringLiteral(
      "CREATE TABLE TA_PRUEBA (ID INTEGER, CODIGO VARCHAR(4), DESCRIPCION VARCHAR(40), PRECIO DECIMAL(19,4))"));
  // Of ID, CODIGO, DESCRIPCION and PRECIO, the list takes the last three from right to left and
  // leaves ID out. The order goes by DESCRIPCION although PRECIO heads the list. There is no
  // with(nolock) either, which tells this path's statements from those of the definitions.
  QString s = Arma(QStringLiteral("TA_PRUEBA"));  // no definition: the table's own columns, reversed
  EXPECT_EQ(s, QStringLiteral("SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM TA_PRUEBA  ORDER BY DESCRIPCION"));
  EXPECT_EQ(campoSalida, QStringLiteral("DESCRIPCION"));
  Corre(s);
  // The condition goes in with its own outer spaces, hence the three blanks after WHERE and the
  // two before ORDER BY; the definition path trims them. These blanks are part of the expected
  // text, so a change in spacing fails here although the SQL means the same.
  s = Arma(QStringLiteral("TA_PRUEBA"), QStringLiteral(" (CODIGO = 'A') "), QString(), QString(), false);
  EXPECT_EQ(
      s, QStringLiteral(
             "SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM TA_PRUEBA WHERE   (CODIGO = 'A')  ORDER BY DESCRIPCION"));
  Corre(s);
  s = Arma(QStringLiteral("V_TA_Unidad"), QString(), QString(), QString(), false);
  EXPECT_EQ(s, QStringLiteral("SELECT TOP 1000 Descripcion,IdUnidad FROM V_TA_Unidad  ORDER BY IdUnidad"));
  Corre(s);
  // A statement given as opcional wins over the one that would be built for the table, and comes
  // back untouched, with no row limit or order.
  EXPECT_EQ(Arma(QStringLiteral("TA_PRUEBA"), QString(), QString(), QStringLiteral("SELECT 1")),
            QStringLiteral("SELECT 1"));
  // A name that holds "select" is a statement.
  EXPECT_EQ(Arma(QStringLiteral("V_SELECTOS")), QStringLiteral("V_SELECTOS"));
}

TEST_F(Sentencias, TextoEscritoLiteral) {
  // A quote is doubled for the SQL string, and %, _ and [ each go inside brackets, where LIKE
  // reads them as plain characters. The closing bracket needs nothing, since it has no meaning
  // without an opening one.
  EXPECT_EQ(LiteralLike(QStringLiteral("O'Brien 100%_[x]")), QStringLiteral("O''Brien 100[%][_][[]x]"));
  // The position is 20 because "select ", "orden ", "from " and "t " take 7, 6, 5 and 2
  // characters. The word "orden" at 7 is not taken for the keyword, and the two blanks in "order
  // by" match the single one asked for. With nothing found outside quotes the answer is -1.
  EXPECT_EQ(BuscaPalabraClave(QStringLiteral("select orden from t order  by orden"), QStringLiteral("order by")), 20);
  EXPECT_EQ(BuscaPalabraClave(QStringLiteral("select 'order by' from t"), QStringLiteral("order by")), -1);
  // A LIKE with the escaped text finds the row itself and nothing else.
  Sql(QStringLiteral(
      "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('X1', 'O''Brien 100%_[x]'), ('X2', 'OaBrien 1000a x]')"));
  // A count of 1 shows that the database itself reads [%], [_] and [[] as the characters stored in
  // X1, which comparing the escaped text alone could not prove.
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE DESCRIPCION LIKE '%") +
                  LiteralLike(QStringLiteral("O'Brien 100%_[x]")) + QStringLiteral("%'")),
            QStringLiteral("1"));
}

TEST_F(Sentencias, ConsultaRapidaDeArticulos) {
  // The deposit condition moves from the WHERE to the ON of the LEFT JOIN. Left in the WHERE, it
  // would drop every article without a stock row in deposit 2; in the ON those articles stay and
  // ISNULL shows their stock as 0. The typed "tornillo 8" becomes '%tornillo%8%', so the words
  // must appear in that order with anything between them.
  EXPECT_EQ(
      ArmaConsultaArticulosRapida(
          1000,
          QStringLiteral("STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito,Stock,"
                         "PuntoPedido"),
          QString(), QStringLiteral("STK_MA_ARTICULOS.DESCRIPCION"), QStringLiteral("tornillo 8"),
          QStringLiteral("(DEPOSITO = 2) AND SUSPENDIDO = 0"), true),
      QStringLiteral("SELECT TOP 1000 A.DESCRIPCION,A.IDARTICULO,S.IdDeposito AS Deposito,ISNULL(CAST(S.CantidadUD AS "
                     "decimal(15,2)),0) AS Stock,A.PuntoPedido AS PuntoPedido FROM V_MA_ARTICULOS A WITH(NOLOCK)  LEFT "
                     "JOIN Stk_Stock_UDKG S WITH(NOEXPAND) ON A.IDARTICULO = S.IDArticulo AND (S.IdDeposito = 2) WHERE "
                     "A.DESCRIPCION LIKE '%tornillo%8%' AND SUSPENDIDO = 0"));
  // The star is tied to the article alias, or the columns of the joined stock would come along. In
  // a list, names qualified by another table stay as they are, blanks are trimmed and the empty
  // item after the last comma disappears.
  EXPECT_EQ(ReescribeCamposArticulos(QStringLiteral("*")), QStringLiteral("A.*"));
  EXPECT_EQ(ReescribeCamposArticulos(QStringLiteral("V_MA_PRECIOS.PRECIO, stock ,")),
            QStringLiteral("V_MA_PRECIOS.PRECIO,ISNULL(CAST(S.CantidadUD AS decimal(15,2)),0) AS Stock"));
  struct Caso {
    const char* where;
    const char* sin;
    const char* deposito;
  };
  // The deposit condition is tried at the end, in the middle and at the start, because the AND to
  // be removed with it is before or after it depending on the place. What one function takes out
  // the other returns, renamed to S.IdDeposito and with a leading AND ready for the join; without
  // such a condition it returns nothing. The remaining text has its article prefixes changed to A.
  for (const Caso& c : {Caso{"SUSPENDIDO = 0 AND (DEPOSITO = 1)", "SUSPENDIDO = 0", " AND (S.IdDeposito = 1)"},
                        Caso{"A = 1 AND (Deposito = 2) AND B = 2", "A = 1 AND B = 2", " AND (S.IdDeposito = 2)"},
                        Caso{"(deposito = 3) AND V_MA_ARTICULOS.X = 1", "A.X = 1", " AND (S.IdDeposito = 3)"},
                        Caso{"STK_MA_ARTICULOS.X = 1", "A.X = 1", ""}}) {
    EXPECT_EQ(QuitaFiltroDeposito(QString::fromUtf8(c.where)), QString::fromUtf8(c.sin)) << c.where;
    EXPECT_EQ(ExtraeFiltroDeposito(QString::fromUtf8(c.where)), QString::fromUtf8(c.deposito)) << c.where;
  }
  // The column lists of the definitions; the article view asked for as STK_MA_ARTICULOS gets the stock columns.
  QString campos, busqueda;
  CamposConsultaArticulos(QStringLiteral("VT_CLIENTES"), campos, busqueda);
  EXPECT_EQ(campos, QStringLiteral("RAZON_SOCIAL,CODIGO,CONTACTO"));
  EXPECT_EQ(busqueda, QStringLiteral("RAZON_SOCIAL"));
  campos.clear();
  CamposConsultaArticulos(QStringLiteral("STK_MA_ARTICULOS"), campos, busqueda);
  EXPECT_EQ(campos, QStringLiteral("STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito"));
  EXPECT_EQ(busqueda, QStringLiteral("STK_MA_ARTICULOS.DESCRIPCION"));
  // The name is accepted in lower case and with a leading space. The columns decide too: adding
  // DescMarca to the very list just accepted is enough to rule the quick query out.
  EXPECT_TRUE(UsaConsultaArticulosRapida(QStringLiteral(" stk_ma_articulos"), campos));
  EXPECT_FALSE(UsaConsultaArticulosRapida(QStringLiteral("STK_MA_ARTICULOS"), campos + QStringLiteral(",DescMarca")));
  // campos is emptied before the call but busqueda still holds the search column of the previous
  // one, so the empty busqueda expected below shows that an unknown table clears it. The star
  // stands for all columns when there is no definition.
  campos.clear();
  CamposConsultaArticulos(QStringLiteral("TA_NINGUNA"), campos, busqueda);
  EXPECT_EQ(campos, QStringLiteral("*"));
  EXPECT_TRUE(busqueda.isEmpty());
}

TEST_F(Sentencias, ColumnasDeLaConsultaPorTabla) {
  struct Caso {
    const char* tabla;
    const char* desc;
    const char* clave;
    const char* extra;
  };
  // The key columns follow no pattern that could be derived from the table's name (IDCajas but
  // IDTecnico, cp, IDTIPO), so each pair is spelled out, and upper and lower case count in the
  // comparison. Table names are accepted in lower case and in brackets. For MA_CHOFERES the
  // description is a list of two columns, not a single name.
  const Caso casos[] = {
      {"vt_clientes", "Razon_Social", "Codigo", ""},
      {"v_ta_bancos", "DESCRIPCION", "IDbanco", ""},
      {"V_TA_Cajas", "DESCRIPCION", "IDCajas", ""},
      {"V_TA_Tecnicos", "NOMBRE", "IDTecnico", ""},
      {"V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
      {"V_TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
      {"P_TA_Areas", "Descripcion", "IDAreas", ""},
      {"P_TA_IDIOMAS", "Descripcion", "IDIDIOMA", ""},
      {"P_MA_Empresas", "NombreEmpresa", "IDEmpresa", ""},
      {"P_TA_Funciones", "DESCRIPCION", "IDFunciones", ""},
      {"TA_Cpte", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
      {"TA_Categoria", "DESCRIPCION", "IDCategoria", ""},
      {"TA_Rubros", "DESCRIPCION", "IDRubro", ""},
      {"TA_MONEDAS", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
      {"ta_codigospostales", "LOCALIDAD", "cp", "LOCALIDAD"},
      {"V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
      {"MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
      {"MA_CHOFERES", "APELLIDO, NOMBRES", "CODIGO", "NOMBRES"},
      {"MA_PROVEEDORES", "Razon_Social", "Codigo", "Razon_Social"},
      {"MA_CLIENTES", "Razon_Social", "Codigo", "Codigo_sucursal"},
      {"MA_ZONAS", "Descripcion", "Codigo", "Descripcion"},
      {"[MA_CAMIONES]", "nombre", "Codigo", "nombre"},
      {"MV_PROYECTOS", "ASUNTO", "ID", "ASUNTO"},
  };
  for (const Caso& c : casos) {
    const ColumnasTabla r = ColumnasPorTabla(QString::fromUtf8(c.tabla));
    EXPECT_EQ(r.CampoDescripcion, QString::fromUtf8(c.desc)) << c.tabla;
    EXPECT_EQ(r.CampoDevuelto, QString::fromUtf8(c.clave)) << c.tabla;
    EXPECT_EQ(r.CampoExtra, QString::fromUtf8(c.extra)) << c.tabla;
  }
  EXPECT_EQ(ColumnasPorTabla(QStringLiteral("V_TA_Cpte")).Tabla, QStringLiteral("VT_TA_Cpte"));
  // Any other name keeps what the caller passed.
  const ColumnasTabla otra =
      ColumnasPorTabla(QStringLiteral("V_OTRA"), QStringLiteral("D"), QStringLiteral("K"), QStringLiteral("E"));
  // Three different letters joined in a fixed order check the three fields at once: two values
  // swapped would give another text, such as "KDE".
  EXPECT_EQ(otra.CampoDescripcion + otra.CampoDevuelto + otra.CampoExtra, QStringLiteral("DKE"));
}

TEST_F(Sentencias, ConsultaDeLaGrilla) {
  // Both are variables because ArmaConsultaGrilla writes to them: it may replace the view's name
  // and fill in an empty key.
  QString vista = QStringLiteral("VT_CLIENTES"), clave = QStringLiteral("CtaCodigo");
  // CtaCodigo is not among the definition's columns, so it is added at the end of the list; the
  // grid needs its key in every row. The order goes by that key and not by the first column, as it
  // does in the lookups.
  QString s = ArmaConsultaGrilla(vista, clave);
  EXPECT_EQ(
      s, QStringLiteral("SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO,CtaCodigo FROM VT_CLIENTES  with(nolock)  WHERE "
                        "Dada_De_Baja = 0 ORDER BY CtaCodigo"));
  Corre(s);
  vista = QStringLiteral("V_MA_ARTICULOS");
  // This key is already in the definition's list and is not added again. The view's new name comes
  // back in vista.
  clave = QStringLiteral("IDARTICULO");
  s = ArmaConsultaGrilla(vista, clave);
  EXPECT_EQ(vista, QStringLiteral("VT_MA_ARTICULOS"));
  EXPECT_EQ(s, QStringLiteral(
                   "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 "
                   "ORDER BY IDARTICULO"));
  Corre(s);
  // A view without definition: its columns reversed, the key chosen from them.
  Sql(QStringLiteral(
      "CREATE TABLE V_PRUEBA (ID INTEGER, Codigo VARCHAR(4), Razon_Social VARCHAR(40), NOMBRE VARCHAR(40))"));
  vista = QStringLiteral("V_PRUEBA");
  // The key left by the previous case has to be cleared, because a key that is given is used and
  // the choice would not be tried.
  clave.clear();
  s = ArmaConsultaGrilla(vista, clave);
  EXPECT_EQ(clave, QStringLiteral("NOMBRE"));
  EXPECT_EQ(s, QStringLiteral("SELECT TOP 1000 NOMBRE,Razon_Social,Codigo,NOMBRE FROM V_PRUEBA  ORDER BY NOMBRE"));
  Corre(s);
  // No definitions file: the view's name comes back.
  QFile::remove(ruta);
  vista = QStringLiteral("VT_CLIENTES");
  EXPECT_EQ(ArmaConsultaGrilla(vista, clave), QStringLiteral("VT_CLIENTES"));
}

TEST_F(Sentencias, CadaDefinicionDeFabricaCorreEnLaEmpresa) {
  // Only the start of each statement is compared, as the rest varies with the definition; running
  // it is what finds a column or table that the demo company lacks. The checks in Arma and Corre
  // do not stop the loop, so one run reports every definition that fails.
  for (const ConsultaDefinicion& d : ConsultasPorDefecto()) {
    const QString s = Arma(d.Tabla);
    EXPECT_TRUE(s.startsWith(QStringLiteral("SELECT TOP 1000 "))) << s.toStdString();
    Corre(s);
  }
}

}  // namespace
