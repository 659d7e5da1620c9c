// DB_Dll and the batch runner on a real embedded database file.
#include "base_prueba.h"
#include "esquema/esquema.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

using Lotes = BasePrueba;

// One batch with the two switches given to the runner and the result expected of it. Each case
// starts on an emptied T_PRUEBA, so filas is an absolute count, not a difference.
struct CasoLote {
  const char* nombre;
  QStringList sentencias;
  bool ignoraDuplicados;
  bool ignoraFK;
  bool falla;
  // Zero for a batch that succeeds, and also for one whose only errors were of an ignored kind:
  // both "ignorado" and "ignorada" cases expect 0.
  long nativo;
  long filas;
};

// A batch either stays whole or leaves nothing. With A, B, A the third insert hits the unique
// index on CODIGO, and the first two rows go with it: 0 rows. With duplicates ignored, A, A, B
// skips only the repeated row and keeps 2.
TEST_F(Lotes, ConfirmaODeshaceEntero) {
  const QString a = QStringLiteral("INSERT INTO T_PRUEBA (CODIGO, NOMBRE) VALUES ('A', 'x')");
  const QString b = QStringLiteral("INSERT INTO T_PRUEBA (CODIGO, NOMBRE) VALUES ('B', 'y')");
  // The expected numbers are SQL Server's, although the database is an embedded one: 2627
  // duplicate key, 547 foreign key, 8152 text too long, 208 unknown table. T_PADRE holds only
  // 'P1', so a PADRE of 'NO' breaks the reference, and 'DEMASIADO' has nine characters for a
  // column of five.
  const CasoLote casos[] = {
      {"todo bien", {a, b}, false, false, false, 0, 2},
      {"clave duplicada", {a, b, a}, false, false, true, 2627, 0},
      {"duplicado ignorado", {a, a, b}, true, false, false, 0, 2},
      {"clave foranea",
       {a, QStringLiteral("INSERT INTO T_PRUEBA (CODIGO, PADRE) VALUES ('C', 'NO')")},
       false,
       false,
       true,
       547,
       0},
      {"foranea ignorada",
       {a, QStringLiteral("INSERT INTO T_PRUEBA (CODIGO, PADRE) VALUES ('C', 'NO')")},
       false,
       true,
       false,
       0,
       1},
      // A text too long for its column means the row was not written: the batch failed.
      {"texto truncado",
       {a, QStringLiteral("INSERT INTO T_PRUEBA (CODIGO, NOMBRE) VALUES ('C', 'DEMASIADO')")},
       false,
       false,
       true,
       8152,
       0},
      // One element may hold a whole CR LF script, and a statement may span lines.
      {"guion en un elemento",
       {a + QStringLiteral("\r\n") + b, QStringLiteral("UPDATE T_PRUEBA\r\nSET NOMBRE = 'z'\r\nWHERE CODIGO = 'A'")},
       false,
       false,
       false,
       0,
       2},
      {"tabla inexistente", {a, QStringLiteral("INSERT INTO T_NO_EXISTE (X) VALUES (1)")}, false, false, true, 208, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // All the cases share one database, so rows or logged errors left by the previous one would
    // spoil the counts below.
    ASSERT_TRUE(db->EjecutaConsultaSQL(QStringLiteral("DELETE FROM T_PRUEBA")));
    ASSERT_TRUE(db->EjecutaConsultaSQL(QStringLiteral("DELETE FROM AUX_ERR")));
    ListaDeSentencias lista;
    // The list is filled through its last element, followed by an empty one: two statements end as
    // three elements with a blank tail, which must not count as a statement. last() needs the new
    // list to hold an element already.
    for (const QString& s : c.sentencias) {
      lista.last() = s;
      lista.append(QString());
    }
    if (c.falla) op->Responde(vbOK);
    op->Limpia();
    // Both outputs start at values no case expects, so a runner that forgot to set them would fail
    // here instead of passing by chance.
    bool fallo = !c.falla;
    long nativo = -1;
    QString lote, desc;
    GActualizarDatoScript(lista, fallo, nativo, c.ignoraDuplicados, c.ignoraFK, &lote, &desc, true);
    EXPECT_EQ(fallo, c.falla);
    EXPECT_EQ(nativo, c.nativo);
    // The batch text comes back on success as well as on failure.
    EXPECT_EQ(lote, TextoDelLote(lista));
    // Counted on a separate connection, so rows still waiting in an open transaction of db would
    // not be seen.
    EXPECT_EQ(Cuenta(QStringLiteral("T_PRUEBA")), c.filas);
    // The runner must close the transaction it opened; one left behind would take in the
    // statements of the next case.
    EXPECT_EQ(db->gCnn.TransactionLevel(), 0);
    if (c.falla) {
      EXPECT_FALSE(desc.isEmpty());
      ASSERT_EQ(op->Cajas().size(), 1u);
      EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso al Operador!"));
      EXPECT_EQ(op->Cajas()[0].botones, vbCritical);
      // The box opens with the number and the description, as in "2627 : " followed by the text
      // returned in desc.
      EXPECT_TRUE(op->Cajas()[0].texto.startsWith(QString::number(c.nativo) + QStringLiteral(" : ") + desc))
          << op->Cajas()[0].texto.toStdString();
      // One row of the failed batch, written after the rollback.
      EXPECT_EQ(Cuenta(QStringLiteral("AUX_ERR")), 1);
      EXPECT_EQ(Valor(QStringLiteral("SELECT ERROR FROM AUX_ERR")).ToLong(), c.nativo);
      // The log keeps the text of the whole batch, not just the statement that failed.
      EXPECT_EQ(Valor(QStringLiteral("SELECT SQL FROM AUX_ERR")).ToString(), lote);
      // User and workstation are taken from the session settings that SetUp filled in.
      EXPECT_EQ(Valor(QStringLiteral("SELECT USUARIO FROM AUX_ERR")).ToString(), QStringLiteral("PEPE"));
      EXPECT_EQ(Valor(QStringLiteral("SELECT PC FROM AUX_ERR")).ToString(), QStringLiteral("PC1"));
      EXPECT_EQ(Valor(QStringLiteral("SELECT PROCESO FROM AUX_ERR")).ToString(), NombreEjecutable());
      // The column takes at most 250 characters, while desc comes back uncut; left(250) leaves a
      // shorter text as it is.
      EXPECT_EQ(Valor(QStringLiteral("SELECT DESCRIPCION FROM AUX_ERR")).ToString(), desc.left(250));
      EXPECT_TRUE(Valor(QStringLiteral("SELECT FECHA FROM AUX_ERR")).IsDate());
    } else {
      // An ignored duplicate or foreign key error counts as success: the operator is not told and
      // nothing is logged.
      EXPECT_TRUE(op->Cajas().empty());
      EXPECT_EQ(Cuenta(QStringLiteral("AUX_ERR")), 0);
    }
  }
}

// A list of blanks counts as a success with nothing to do: the failure flag, started at true, must
// be cleared, while the batch text of the caller stays as it was.
TEST_F(Lotes, ListaEnBlancoNoEnviaNada) {
  ListaDeSentencias lista;
  lista << QStringLiteral("   ");
  bool fallo = true;
  long nativo = 9;
  QString lote = QStringLiteral("sin tocar");
  GActualizarDatoScript(lista, fallo, nativo, false, false, &lote);
  EXPECT_FALSE(fallo);
  EXPECT_EQ(lote, QStringLiteral("sin tocar"));
}

// An empty process name is replaced, in the caller's own variable, by the name of the executable.
// Texts too long for the log are cut rather than refused, since a refused insert would lose the
// error being recorded.
TEST_F(Lotes, ErrorSQLRecortaYGuardaProceso) {
  QString proceso;
  GrabaErrorSQL(QStringLiteral("SELECT 1"), proceso, 8152, QString(400, u'x'));
  EXPECT_EQ(proceso, NombreEjecutable());
  GrabaErrorSQL(QStringLiteral("SELECT 2"), QString(300, u'p'), 1, QStringLiteral("d"));
  EXPECT_EQ(Cuenta(QStringLiteral("AUX_ERR")), 2);
  // The two rows hold descriptions of 250 (cut from 400) and 1 characters, so the maximum is that
  // of the first call.
  EXPECT_EQ(Valor(QStringLiteral("SELECT MAX(LENGTH(DESCRIPCION)) FROM AUX_ERR")).ToLong(), 250);
  // Here the maximum comes from the second call, whose 300 characters are cut to 100.
  EXPECT_EQ(Valor(QStringLiteral("SELECT MAX(LENGTH(PROCESO)) FROM AUX_ERR")).ToLong(), 100);
}

using Consultas = BasePrueba;

// EjecutaConsultaSQL reports a failure by returning false and leaving the errors on the
// connection; it shows no box, so the caller has to look at them.
TEST_F(Consultas, EjecutaDejaLosErroresAlLlamador) {
  long n = -1;
  EXPECT_TRUE(db->EjecutaConsultaSQL(QStringLiteral("INSERT INTO @Admin_T_PRUEBA (CODIGO) VALUES ('A')"), &n));
  EXPECT_EQ(n, 1);
  // The value collides with the 'A' already stored, because the column's collation disregards case
  // and trailing blanks. The statement is kept in a variable to see what the call does to it.
  QString sql = QStringLiteral("INSERT INTO @ADMIN_T_PRUEBA (CODIGO) VALUES ('a  ')");
  EXPECT_FALSE(db->EjecutaConsultaSQL(sql, &n));
  // The marker is removed in the caller's variable even when the statement then fails.
  EXPECT_EQ(sql, QStringLiteral("INSERT INTO T_PRUEBA (CODIGO) VALUES ('a  ')"));
  ASSERT_GE(db->gCnn.ErrorCount(), 1);
  EXPECT_EQ(db->gCnn.Errors().first().NativeError, 2627);
  // 8152 stays in the list: the row was not written.
  EXPECT_FALSE(db->EjecutaConsultaSQL(QStringLiteral("INSERT INTO T_PRUEBA (CODIGO, NOMBRE) VALUES ('Z', 'SEISSS')")));
  EXPECT_EQ(db->gCnn.PrimerErrorNativo(), 8152);
  EXPECT_EQ(Cuenta(QStringLiteral("T_PRUEBA")), 1);
  EXPECT_TRUE(op->Cajas().empty());
  // A transaction kept open across calls.
  EXPECT_TRUE(db->EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION")));
  EXPECT_TRUE(db->EjecutaConsultaSQL(QStringLiteral("INSERT INTO T_PRUEBA (CODIGO) VALUES ('B')")));
  // The level follows a BEGIN sent as plain text, so separate calls on this connection can share
  // one transaction.
  EXPECT_EQ(db->gCnn.TransactionLevel(), 1);
  EXPECT_TRUE(db->EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION")));
  // Still only the first 'A': the row inserted within the transaction went with the rollback.
  EXPECT_EQ(Cuenta(QStringLiteral("T_PRUEBA")), 1);
}

TEST_F(Consultas, BusquedasDeUnValor) {
  // Three statements in one text, divided by line breaks. The leading blanks in '  7', the quote
  // in O'B, the Nulls and the inner blank in 'X 1' each serve a lookup below.
  ASSERT_TRUE(db->EjecutaConsultaSQL(
      QStringLiteral("INSERT INTO T_PRUEBA (CODIGO, NOMBRE, IMPORTE) VALUES ('  7', 'O''B', 12.5)\n"
                     "INSERT INTO T_PRUEBA (CODIGO, NOMBRE, IMPORTE) VALUES ('12', NULL, NULL)\n"
                     "INSERT INTO T_PRUEBA (CODIGO, NOMBRE, IMPORTE) VALUES ('X 1', 'b', 3)")));
  // Each case asks for the NOMBRE of the row whose campo equals buscado, compared according to
  // tipo and narrowed by condicion when there is one.
  struct Caso {
    const char* buscado;
    const char* campo;
    int tipo;
    const char* condicion;
    bool trim;
    const char* esperado;
  };
  const Caso casos[] = {
      {"7", "CODIGO", vbString, "", true, "O'B"},            // trimmed both sides
      {"7", "CODIGO", vbString, "", false, ""},              // untrimmed: '  7' is not '7'
      {"12", "CODIGO", vbString, "", true, ""},              // Null reads as ""
      {"nada", "CODIGO", vbString, "", true, ""},            // no row
      {"O'B", "NOMBRE", vbString, "", true, "O'B"},          // a quote in the value
      {"3", "IMPORTE", vbDouble, "", true, "b"},             // a bare number
      {"X 1", "CODIGO", vbString, "IMPORTE > 5", true, ""},  // the condition also holds
      {"X 1", "CODIGO", vbString, "IMPORTE < 5", true, "b"},
  };
  for (const auto& c : casos) {
    const Variant v =
        db->DatosTabla(QStringLiteral("T_PRUEBA"), Variant(QString::fromUtf8(c.buscado)), QStringLiteral("NOMBRE"),
                       QString::fromUtf8(c.campo), c.tipo, QString::fromUtf8(c.condicion), c.trim, false);
    // Read as text, a missing row, a Null and a condition that does not hold all give the empty
    // string, so a caller cannot tell them apart this way.
    EXPECT_EQ(v.ToString(), QString::fromUtf8(c.esperado)) << c.buscado << " " << c.campo << " " << c.condicion;
  }
  // Currency counts in ten-thousandths: 12.5 x 10000 = 125000. The comparison is exact, with no
  // rounding through a double.
  EXPECT_TRUE(
      db->DatosTabla(QStringLiteral("T_PRUEBA"), Variant("7"), QStringLiteral("IMPORTE"), QStringLiteral("CODIGO"))
          .ToCurrency() == Currency::DesdeCrudo(125000));

  // The condition alone forms the clause; value and field are not used.
  Recordset rs;
  // T_PRUEBA has no column TC, so the query would fail if value and field were not left out. The
  // row found is handed back through rs.
  EXPECT_TRUE(db->ExisteEnTabla(QStringLiteral("T_PRUEBA"), Variant("NP"), QStringLiteral("TC"), &rs, vbString,
                                QStringLiteral("CODIGO = '12'")));
  // Fields are found by name without regard to case.
  EXPECT_EQ(rs.Fields(QStringLiteral("codigo")).Value().ToString(), QStringLiteral("12"));
  EXPECT_TRUE(db->ExisteEnTabla(QStringLiteral("T_PRUEBA"), Variant(" 7 "), QStringLiteral("CODIGO")));
  EXPECT_FALSE(db->ExisteEnTabla(QStringLiteral("T_PRUEBA"), Variant("8"), QStringLiteral("CODIGO")));
  // The ST form compares untrimmed, and takes a condition that already says where, in any case.
  EXPECT_FALSE(db->ExisteEnTablaST(QStringLiteral("T_PRUEBA"), Variant("7"), QStringLiteral("CODIGO")));
  // With no trimming, the value must bring the same two leading blanks that are stored.
  EXPECT_TRUE(db->ExisteEnTablaST(QStringLiteral("T_PRUEBA"), Variant("  7"), QStringLiteral("CODIGO")));
  // With a leading "where" the condition is used as the whole clause, so the value and the field
  // may be empty. 'X 1' is the only NOMBRE 'b', and its trimmed length is 3.
  EXPECT_TRUE(db->ExisteEnTablaST(QStringLiteral("T_PRUEBA"), Variant(), QString(), &rs, vbString,
                                  QStringLiteral(" where NOMBRE = 'b' and len(ltrim(rtrim(CODIGO))) = 3")));
  EXPECT_EQ(rs.Fields(QStringLiteral("CODIGO")).Value().ToString(), QStringLiteral("X 1"));
  Recordset usr;
  EXPECT_FALSE(BuscaRegistro(QStringLiteral("TA_Usuarios"), Variant("NADIE"), QStringLiteral("Nombre"), usr));
  EXPECT_TRUE(op->Cajas().empty());

  // MAX over a text column is the text maximum, read as a number.
  EXPECT_EQ(db->BuscaUltimoCodigo(QStringLiteral("T_PRUEBA"), QStringLiteral("CODIGO")).ToDouble(), 0.0);  // "X 1"
  // Without 'X 1' the texts compared are '  7' and '12'. A blank sorts before a digit, so the
  // maximum is '12', read as 12.
  EXPECT_EQ(db->BuscaUltimoCodigo(QStringLiteral("T_PRUEBA"), QStringLiteral("CODIGO"), vbString,
                                  QStringLiteral("CODIGO <> 'X 1'"))
                .ToDouble(),
            12.0);
  // The leading blanks do not stop the text from being read as the number 7.
  EXPECT_EQ(db->BuscaUltimoCodigo(QStringLiteral("T_PRUEBA"), QStringLiteral("CODIGO"), vbString,
                                  QStringLiteral("CODIGO = '  7'"))
                .ToDouble(),
            7.0);
  // MAX over no rows still gives one row, holding Null, and that must read as 0 for a table with
  // no codes yet.
  EXPECT_EQ(
      db->BuscaUltimoCodigo(QStringLiteral("T_PRUEBA"), QStringLiteral("IMPORTE"), vbString, QStringLiteral("1 = 0"))
          .ToDouble(),
      0.0);  // Null
}

// The lookups and AbrirRecordset report a failed read with different boxes, and the operator's
// answer decides whether the call repeats or returns empty-handed.
TEST_F(Consultas, ErroresDeLecturaConSuCaja) {
  // A failed lookup: the plain box, Retry repeats, Ignore gives the empty value.
  op->Responde(vbRetry).Responde(vbIgnore);
  const Variant v =
      db->DatosTabla(QStringLiteral("T_NO_EXISTE"), Variant("1"), QStringLiteral("A"), QStringLiteral("B"));
  EXPECT_EQ(v.ToString(), QString());
  // Two boxes show that Retry really ran the query again: the first attempt failed and was
  // repeated, the second failed and was ignored.
  ASSERT_EQ(op->Cajas().size(), 2u);
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso al Operador"));
  EXPECT_EQ(op->Cajas()[0].botones, vbAbortRetryIgnore);
  EXPECT_TRUE(op->Cajas()[0].texto.contains(QStringLiteral("T_NO_EXISTE"), Qt::CaseInsensitive));
  op->Limpia();
  // IgnoraError: no box.
  db->DatosTabla(QStringLiteral("T_NO_EXISTE"), Variant("1"), QStringLiteral("A"), QStringLiteral("B"), vbString,
                 QString(), true, true);
  EXPECT_TRUE(op->Cajas().empty());

  // AbrirRecordset: the class's error box with its routine; the recordset stays closed.
  op->Responde(vbAbort);
  Recordset rs;
  EXPECT_FALSE(db->AbrirRecordset(QStringLiteral("SELECT * FROM T_NO_EXISTE"), rs));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_TRUE(op->Cajas()[0].texto.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (")));
  EXPECT_TRUE(op->Cajas()[0].titulo.endsWith(QStringLiteral(" - AbrirRecordset Aviso al operador!!! - 5 ")))
      << op->Cajas()[0].titulo.toStdString();
  EXPECT_EQ(op->Cajas()[0].botones, vbCritical | vbAbortRetryIgnore);
  EXPECT_FALSE(rs.IsOpen());
  // Asking a closed recordset for its position must throw instead of answering true or false; 3704
  // is ADO's number for an operation on a closed object.
  try {
    (void)rs.EOF_();
    FAIL() << "a closed recordset answered";
  } catch (const ExcepcionDB& e) {
    EXPECT_EQ(e.error.Number, 3704);
  }

  // An instance never opened: "No hay conexión con la base de datos."
  op->Limpia();
  op->Responde(vbIgnore);
  // DBConsultas is an instance apart from db, so having db open does not help it; the call must
  // fail with a message and not reach for the other connection.
  EXPECT_FALSE(DBConsultas().AbrirRecordset(QStringLiteral("SELECT 1"), rs));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_TRUE(op->Cajas()[0].texto.endsWith(QStringLiteral("No hay conexión con la base de datos.")));
}

// Closing a recordset in the middle of an edit drops the edit: nothing is written and the operator
// sees no error.
TEST_F(Consultas, CierraConEdicionPendiente) {
  ASSERT_TRUE(db->EjecutaConsultaSQL(QStringLiteral("INSERT INTO T_PRUEBA (CODIGO, NOMBRE) VALUES ('A', 'uno')")));
  Recordset rs;
  // The optimistic lock makes the recordset editable, which the assignment below needs.
  ASSERT_TRUE(
      db->AbrirRecordset(QStringLiteral("SELECT * FROM T_PRUEBA"), rs, nullptr, adOpenDynamic, adLockOptimistic));
  // The new value stays in the recordset's current row, as no Update follows.
  rs.Fields(QStringLiteral("NOMBRE")) = Variant("dos");
  db->CierraRecordset(rs);
  EXPECT_FALSE(rs.IsOpen());
  EXPECT_TRUE(op->Cajas().empty());
  EXPECT_EQ(Valor(QStringLiteral("SELECT NOMBRE FROM T_PRUEBA")).ToString(), QStringLiteral("uno"));
  db->CierraRecordset(rs);  // a closed one is left alone
}

using Restringidas = BasePrueba;

// For a user who is not an administrator, restricted tables are read through their SS_ views,
// unless the name carries the @Admin_ marker.
TEST_F(Restringidas, VistasSSYMarcaAdmin) {
  // A table name counts only when it stands whole: a further letter, digit or underscore makes it
  // another name, and so does an @ before it, though not one after it. Case is disregarded but the
  // caller's spelling is kept, and names inside quoted text stay as they are.
  const std::pair<const char*, const char*> casos[] = {
      {"SELECT * FROM ma_cuentas with(nolock) WHERE CODIGO = '1'",
       "SELECT * FROM SS_ma_cuentas with(nolock) WHERE CODIGO = '1'"},
      {"SELECT * FROM MA_CUENTASADIC", "SELECT * FROM MA_CUENTASADIC"},
      {"SELECT * FROM MA_CUENTAS_SALDOS", "SELECT * FROM MA_CUENTAS_SALDOS"},
      {"SELECT * FROM MA_CUENTAS_USUARIOS", "SELECT * FROM MA_CUENTAS_USUARIOS"},
      {"SELECT * FROM @Admin_MA_CUENTAS", "SELECT * FROM MA_CUENTAS"},
      {"SELECT 'MA_CUENTAS' AS T FROM MA_CUENTAS M", "SELECT 'MA_CUENTAS' AS T FROM SS_MA_CUENTAS M"},
      {"SELECT A.* FROM MV_ASIENTOS A JOIN @ADMIN_MV_ASIENTOS B ON 1 = 0",
       "SELECT A.* FROM SS_MV_ASIENTOS A JOIN MV_ASIENTOS B ON 1 = 0"},
      // The views themselves, names that only hold a restricted one, and the edges of a name.
      {"SELECT * FROM SS_MA_CUENTAS", "SELECT * FROM SS_MA_CUENTAS"},
      {"SELECT * FROM XMA_CUENTAS, MA_CUENTAS1, @MA_CUENTAS", "SELECT * FROM XMA_CUENTAS, MA_CUENTAS1, @MA_CUENTAS"},
      {"SELECT * FROM (MA_CUENTAS)", "SELECT * FROM (SS_MA_CUENTAS)"},
      {"SELECT 1 FROM MA_CUENTAS@x", "SELECT 1 FROM SS_MA_CUENTAS@x"},
      {"SELECT 1 FROM dbo.ma_cuentas", "SELECT 1 FROM dbo.SS_ma_cuentas"},
  };
  // The order matters: the marker is what protects a name from the replacement. Taken off first,
  // @Admin_MA_CUENTAS would become MA_CUENTAS and then SS_MA_CUENTAS.
  for (const auto& [entrada, salida] : casos)
    EXPECT_EQ(DB_Dll::QuitaMarcaAdmin(db->AplicaVistasRestringidas(QString::fromUtf8(entrada))),
              QString::fromUtf8(salida))
        << entrada;

  // The statement is rewritten in the caller's variable and read through the view.
  ASSERT_TRUE(
      db->EjecutaConsultaSQL(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1.1', 'Caja')")));
  QString sql = QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS with(nolock)");
  Recordset rs;
  ASSERT_TRUE(db->AbrirRecordset(sql, rs));
  EXPECT_EQ(sql, QStringLiteral("SELECT DESCRIPCION FROM SS_MA_CUENTAS with(nolock)"));
  EXPECT_EQ(rs.Fields(0).Value().ToString(), QStringLiteral("Caja"));
  EXPECT_EQ(db->DatosTabla(QStringLiteral("ma_cuentas"), Variant("1.1"), QStringLiteral("DESCRIPCION"),
                           QStringLiteral("CODIGO"))
                .ToString(),
            QStringLiteral("Caja"));

  // An administrator reads the tables themselves; the flag comes from TA_USUARIOS on opening.
  ASSERT_TRUE(
      db->EjecutaConsultaSQL(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, ADMINISTRADOR) VALUES ('PEPE', 1)")));
  // The new row in TA_USUARIOS has no effect on the open instance until it is opened again, when
  // the flag is read for the session's user.
  ASSERT_TRUE(db->OpenServerADODB(false, 3, QString(), true, false));
  EXPECT_TRUE(db->gEsAdmin);
  sql = QStringLiteral("SELECT * FROM MA_CUENTAS");
  ASSERT_TRUE(db->AbrirRecordset(sql, rs));
  EXPECT_EQ(sql, QStringLiteral("SELECT * FROM MA_CUENTAS"));
}

}  // namespace

namespace {

using PorODBC = BasePrueba;

// The connection text built for a server goes to a real ODBC driver manager (the SQLite driver stands in for
// the server's driver; it takes the database file as "Database=").
TEST_F(PorODBC, TextoArmadoAbreYFalloPreguntaReintento) {
  // Asks the driver manager for its installed drivers first, so that a missing package is told as
  // such and not taken for a failure to connect.
  QProcess q;
  q.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d")});
  ASSERT_TRUE(q.waitForFinished(10000)) << "odbcinst missing: install the Debian package unixodbc";
  ASSERT_TRUE(QString::fromUtf8(q.readAllStandardOutput()).contains(QStringLiteral("[SQLite3]")))
      << "the SQLite3 ODBC driver is missing: install the Debian package libsqliteodbc";

  ConfiguracionDatos& cfg = ConfiguracionDatosSesion();
  // The settings are shared by the whole session and cfg refers to them directly, so a copy is
  // kept to put back at the end.
  const ConfiguracionDatos previa = cfg;
  cfg.ControladorSQLServer = QStringLiteral("SQLite3");
  DB_Dll srv;
  srv.gProveedor = srv.pSQLOLEDB();
  srv.gServidor = QStringLiteral("localhost");
  // The full path of the fixture's own file, so Cuenta can check from the embedded side what was
  // written through ODBC.
  srv.gDBName = archivo;
  srv.gUsuario = QStringLiteral("sa");
  // The semicolon and the closing brace have a meaning in a connection text. Such a value has to
  // go in braces with the inner one doubled, or the rest of it would be read as further keys.
  srv.gUserPassWord = QStringLiteral("x;y}z");
  ASSERT_TRUE(srv.OpenServerADODB(false, 3, QString(), false, false))
      << srv.gCnn.Errors().value(0).Description.toStdString();
  // Proves the connection went through the driver manager and not through the embedded layer,
  // which could open the same file.
  EXPECT_TRUE(srv.gCnn.EsODBC());
  EXPECT_TRUE(srv.gConnString.contains(QStringLiteral("Database=")));
  // (The driver knows nothing of the embedded layer's collations: a plain table.)
  long n = 0;
  EXPECT_TRUE(srv.EjecutaConsultaSQL(QStringLiteral("CREATE TABLE T_ODBC (A INTEGER)")))
      << srv.gCnn.Errors().value(0).Description.toStdString();
  // The marker must come off on this route too, since the table was created as plain T_ODBC.
  EXPECT_TRUE(srv.EjecutaConsultaSQL(QStringLiteral("INSERT INTO @Admin_T_ODBC (A) VALUES (1)"), &n))
      << srv.gCnn.Errors().value(0).Description.toStdString();
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Cuenta(QStringLiteral("T_ODBC")), 1);
  srv.Cierra();

  // A driver that is not there: with MuestraError the operator may retry; No leaves it closed.
  cfg.ControladorSQLServer = QStringLiteral("NoInstalado");
  // Yes after the first failure leads to another attempt and a second box; No to that one makes
  // the call return false.
  op->Responde(vbYes).Responde(vbNo);
  EXPECT_FALSE(srv.OpenServerADODB(false, 3, QString(), true, true));
  EXPECT_FALSE(srv.gOpenFlag);
  ASSERT_EQ(op->Cajas().size(), 2u);
  EXPECT_TRUE(op->Cajas()[0].texto.startsWith(
      QStringLiteral("No se pudo conectar con el servidor localhost, base de datos ") + archivo + u'.'));
  EXPECT_TRUE(op->Cajas()[0].texto.endsWith(QStringLiteral("¿Desea reintentar?")));
  // The box names the server and the database but must not show the password.
  EXPECT_FALSE(op->Cajas()[0].texto.contains(QStringLiteral("x;y}z")));
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso al operador"));
  // Silent without MuestraError.
  op->Limpia();
  EXPECT_FALSE(srv.OpenServerADODB(false, 3, QString(), true, false));
  EXPECT_TRUE(op->Cajas().empty());
  cfg = previa;
}

}  // namespace

// An embedded company database is brought up to the program's schema when it is opened; one written by a newer
// program is refused and left exactly as it was.
TEST(BaseEmbebida, SeActualizaAlAbrirYUnaMasNuevaSeRechaza) {
  // This test does not use the fixture, so it prepares a folder of its own, emptied first because
  // the databases are built from nothing.
  const QString carpeta = qEnvironmentVariable("PERCIBOS_TEST_WORK", QDir::tempPath()) + QStringLiteral("/versiones");
  QDir(carpeta).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(carpeta));
  const auto archivos = ArchivosEsquema();
  ASSERT_GE(archivos.size(), 2);
  // version is the schema the file is built with and versionFinal the one it must have after the
  // attempt to open it, whether or not that succeeded.
  struct Caso {
    const char* nombre;
    int version;
    bool abre;
    int versionFinal;
  };
  // The division rounds down: with seven files it picks index 3, the fourth.
  const int intermedia = archivos.at(archivos.size() / 2).Version;
  const int programa = VersionEsquemaPrograma();
  const Caso casos[] = {
      {"ANTIGUA", intermedia, true, programa},
      {"ACTUAL", programa, true, programa},
      {"NUEVA", programa + 1, false, programa + 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const QString ruta = carpeta + u'/' + QString::fromLatin1(c.nombre) + QStringLiteral(".db");
    {
      Conexion cn;
      ASSERT_TRUE(cn.Open(ruta, true));
      // The version table is created and filled by hand because the schema files are run directly
      // here, without the code that records them on opening.
      ASSERT_TRUE(cn.EjecutaScriptNativo(QStringLiteral(
          "CREATE TABLE ESQUEMA_VERSION (VERSION INTEGER PRIMARY KEY, ARCHIVO VARCHAR(100), FECHAHORA DATETIME);")));
      for (const ArchivoEsquema& a : archivos) {
        // Stopping at the first higher version relies on the list being in ascending order.
        if (a.Version > c.version) break;
        ASSERT_TRUE(cn.EjecutaScriptNativo(QString::fromUtf8(a.Texto))) << a.Nombre.toStdString();
        ASSERT_TRUE(cn.EjecutaScriptNativo(
            QStringLiteral("INSERT INTO ESQUEMA_VERSION VALUES (%1, '%2', NULL);").arg(a.Version).arg(a.Nombre)));
      }
      // No schema file exists for a version above the program's, so the newer database is the
      // current one plus a row claiming the next number.
      if (c.version > programa)
        ASSERT_TRUE(cn.EjecutaScriptNativo(
            QStringLiteral("INSERT INTO ESQUEMA_VERSION VALUES (%1, 'futura', NULL);").arg(c.version)));
    }
    DB_Dll db;
    db.gServidor = QStringLiteral("sqlite:") + carpeta;
    db.gDBName = QString::fromLatin1(c.nombre);
    EXPECT_EQ(db.OpenServerADODB(false, 3, QString(), false, false), c.abre);
    EXPECT_EQ(db.gOpenFlag, c.abre);
    db.Cierra();
    Conexion cn;
    // Looked at through a new connection once the instance is closed, so the version is the one
    // stored in the file. The refused database must still hold the program's version plus one.
    ASSERT_TRUE(cn.Open(ruta, false));
    EXPECT_EQ(VersionEsquemaBase(cn), c.versionFinal);
  }
}
