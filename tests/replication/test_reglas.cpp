// The replication's rules: which tables the group database takes, the key columns of a table, a target's
// column list, and the reachability test of a point of sale with the marks it leaves in V_TA_TPV.
#include "grupoprueba.h"
#include "replication/conexionbaseremota.h"
#include "replication/reglasreplicacion.h"
#include "session/sesion.h"

using namespace ReglasReplicacion;

// ClavesTabla gives eight entries: the key columns first, then empty strings. MV_ASIENTOS fills
// all eight, V_MA_ARTICULOS one, and a name no rule knows, such as MV_OTRA, gives eight empty
// strings rather than an empty list. The comparison minds case, so "CODIGO" from one rule and
// "Codigo" from another are different results.
TEST(ClavesTabla, LaClaveDeCadaTablaSaleDelMapaDeLaFormaDerivadaODelPrefijo) {
  struct Caso {
    const char* tabla;
    QStringList claves;
  } casos[] = {
      {"V_MA_ARTICULOS", {"IDARTICULO"}},
      {"@ADMIN_V_MA_ARTICULOS", {"IDARTICULO"}},
      {"@admin_TA_USUARIOS", {"NOMBRE", "GRUPO"}},
      {"v_ta_bancos", {"IDbanco"}},  // built from the name as the caller writes it
      {"V_TA_Rubros", {"IDRubro"}},
      {"V_TA_TipoArticulo", {"IDTIPO"}},
      {"P_TA_Areas", {"IDAreas"}},
      {"P_TA_Grupos", {"IDGrupo"}},
      {"MA_ARTICULOS", {"IDARTICULO", "DESCRIPCION"}},
      {"V_MA_PRECIOS", {"IDLISTA", "TipoLista", "IDARTICULO"}},
      {"S_TA_EQUIV", {"IDARTICULO", "IDUNIDAD", "IDUNIDAD_EQUIV"}},
      {"MV_ASIENTOS",
       {"CUENTA", "SECUENCIA", "TC", "SUCURSAL", "NUMERO", "LETRA", "[NUMERO ASIENTO]", "MES_OPERATIVO"}},
      {"TA_CPRA_VTA", {"CODIGO"}},  // the prefix rule, not a derived form
      {"ta_estados", {"CODIGO"}},
      {"MA_CUENTASADIC", {"CODIGO"}},
      {"MA_PROVEEDORES", {"Codigo", "Razon_Social"}},
      {"MA_CLIENTES_X", {"Codigo", "Codigo_sucursal"}},
      {"MA_OTRA", {"Codigo"}},
      {"[MA_CAMPOS]", {"Codigo", "nombre"}},
      {"MV_PROYECTOS", {"ID", "ASUNTO"}},
      {"MV_OTRA", {}},
      {"V_MA_OTRA", {}},
      {" V_MA_ARTICULOS", {}},  // a leading blank matches no rule
  };
  for (const Caso& c : casos) {
    QStringList esperado = c.claves;
    while (esperado.size() < 8) esperado << QString();
    EXPECT_EQ(ClavesTabla(QString::fromLatin1(c.tabla)), esperado) << c.tabla;
  }
}

// A network server loses its protocol prefix and its port, "tcp:/srv01:1433" becoming "srv01",
// while an instance name after the backslash stays. An embedded folder is kept whole, since
// cutting at its colon or slashes would lose the path.
TEST(ServidorDeDestino, ElHostDeUnServidorYLaCarpetaEmbebidaEntera) {
  EXPECT_EQ(ServidorDeDestino(QStringLiteral("tcp:/srv01:1433")), QStringLiteral("srv01"));
  EXPECT_EQ(ServidorDeDestino(QStringLiteral("srv01\\SQL2019")), QStringLiteral("srv01\\SQL2019"));
  EXPECT_EQ(ServidorDeDestino(QStringLiteral("sqlite:/datos/tpv")), QStringLiteral("sqlite:/datos/tpv"));
}

class Reglas : public GrupoDePrueba {};

// GRP_Deshabilitado must be exactly "0": a blank before it or an empty value refuses the table
// just as "1" does. V_MV_CPTEDOC and ma_contactos_cuentas are taken though the list does not name
// them, while V_MV_CPTE is not. With GRP_CHECKS "0x1", MA_CUENTAS is refused for parameter "1" but
// taken for an empty one, so the parameter changes which part of the setting counts.
TEST_F(Reglas, SeReplicaTablaPorLosAjustesDelGrupo) {
  struct Caso {
    const char* deshabilitado;
    const char* lista;
    const char* checks;
    const char* parametro;
    const char* tabla;
    bool replica;
  } casos[] = {
      {"0", "|V_TA_RUBROS|V_MA_ARTICULOS|", "", "", "V_MA_ARTICULOS", true},
      {"0", "|V_TA_RUBROS|V_MA_ARTICULOS|", "", "", "@ADMIN_V_MA_ARTICULOS", true},
      {"0", "|V_TA_RUBROS|V_MA_ARTICULOS|", "", "", "V_MA_PRECIOS", false},
      {"1", "|V_MA_ARTICULOS|", "", "", "V_MA_ARTICULOS", false},
      {" 0", "|V_MA_ARTICULOS|", "", "", "V_MA_ARTICULOS", false},
      {"", "|V_MA_ARTICULOS|", "", "", "V_MA_ARTICULOS", false},
      {"0", "V_TA_RUBROS|V_MA_ARTICULOS|", "", "", "V_TA_RUBROS", true},      // the first bar is implied
      {"0", "|V_TA_RUBROS|V_MA_ARTICULOS", "", "", "V_MA_ARTICULOS", false},  // the last one is not
      {"0", "|X|", "", "", "V_MV_CPTEDOC", true},
      {"0", "", "", "", "V_MV_CPTE", false},
      {"0", "", "", "", "ma_contactos_cuentas", true},
      {"0", "|MA_CUENTAS|", "0x1", "1", "MA_CUENTAS", false},
      {"0", "|MA_CUENTAS|", "0x1", "", "MA_CUENTAS", true},
      {"0", "|MA_CUENTAS|", "1x0", "", "MA_CUENTAS", false},
      {"0", "|MA_CUENTAS|", "0", "", "MA_CUENTAS", true},
  };
  for (const Caso& c : casos) {
    // All the settings a case depends on are rewritten each time, so nothing left by the case
    // before, or by SetUp, decides the result.
    Ajuste("GRP_Deshabilitado", QString::fromLatin1(c.deshabilitado));
    // The table list travels in VALORAUX, the third argument of Ajuste; VALOR gets a mere "x".
    Ajuste("GRP_Tablas", QStringLiteral("x"), QString::fromLatin1(c.lista));
    Ajuste("GRP_CHECKS", QString::fromLatin1(c.checks));
    EXPECT_EQ(SeReplicaTabla(DBPrincipal(), QString::fromLatin1(c.tabla), QString::fromLatin1(c.parametro)), c.replica)
        << c.deshabilitado << " / " << c.lista << " / " << c.checks << " / " << c.tabla;
  }
}

TEST_F(Reglas, VerificaCamposDaLasColumnasDelDestinoSinLasExcluidasYSusTipos) {
  QString srv = servidor, base = QStringLiteral("GRUPO");
  ASSERT_TRUE(ConectaBaseGrupo(grupo, DBPrincipal(), srv, base, false));
  QString tipos;
  const QString cols = VerificaCampos(QStringLiteral("V_MA_ARTICULOS"), grupo, QStringLiteral("ID"),
                                      QStringLiteral("IMAGEN"), QStringLiteral("TRANSMISION"),
                                      QStringLiteral("RECEPCION"), false, tipos, QStringLiteral("observaciones"));
  const QStringList nombres = cols.split(QLatin1Char(','));
  // Splitting an empty string gives one empty item, so this check also shows that columns came
  // back at all. IDARTICULO surviving proves that the excluded "ID" is matched as a whole name and
  // not as a prefix.
  EXPECT_EQ(nombres.first(), QStringLiteral("IDARTICULO"));
  EXPECT_FALSE(nombres.contains(QStringLiteral("ID"), Qt::CaseInsensitive));
  EXPECT_FALSE(nombres.contains(QStringLiteral("IMAGEN"), Qt::CaseInsensitive));
  // Names and types are paired by position, so a column left out of one list must be left out of
  // the other too.
  EXPECT_EQ(tipos.split(QLatin1Char(',')).size(), nombres.size());
  // A table the target does not have gives no columns. tipos still holds the types of the call
  // before, so the next check shows that it is cleared and not just left alone.
  EXPECT_EQ(VerificaCampos(QStringLiteral("NO_EXISTE"), grupo, {}, {}, {}, {}, true, tipos), QString());
  EXPECT_EQ(tipos, QString());
}

TEST_F(Reglas, LaPruebaDeUnPuntoDeVentaDejaSuMarcaEnVTaTpv) {
  // A copy, so the changes of programa below leave rep's own object as it was. The copy still
  // opens and closes the fixture's remota, on which the gOpenFlag checks rely.
  ConexionRemota c = rep->remotas;
  // Reads the marks of a row as one text: CONECTADO, whether ULTIMA_DETECCION has a time, then the
  // four pending flags. "0/1/1011" is not connected, with a time, and everything pending but the
  // tables.
  auto fila = [&](const char* codigo) {
    return Lee(QStringLiteral("EMPRESA"),
               QStringLiteral("SELECT CONECTADO || '/' || (ULTIMA_DETECCION IS NOT NULL) || '/' || PEND_CLIENTES || "
                              "PEND_TABLAS || PEND_ARTICULOS || PEND_PRECIOS FROM V_TA_TPV WHERE CODIGO = '%1'")
                   .arg(QLatin1String(codigo)));
  };
  // The port of another engine is refused at once and nothing is marked.
  EXPECT_FALSE(c.ConexionBaseRemota(servidor, QStringLiteral("TPV1"), QStringLiteral("TPV1"), QStringLiteral("TPV1"),
                                    QStringLiteral("1"), QStringLiteral(" 3306 ")));
  EXPECT_EQ(fila("   1"), QStringLiteral("0/0/0000"));
  // The same database as in the refused call opens once no port is given, so the port alone made
  // that call fail. The code goes as "1" and still finds the row stored as '   1'.
  // ULTIMA_DETECCION stays null, as a successful connection does not write the time.
  EXPECT_TRUE(c.ConexionBaseRemota(servidor, QStringLiteral("TPV1"), QStringLiteral("TPV1"), QStringLiteral("TPV1"),
                                   QStringLiteral("1"), QString()));
  EXPECT_TRUE(remota.gOpenFlag);
  EXPECT_EQ(fila("   1"), QStringLiteral("1/0/0000"));
  // Missed by this program: not connected, with the time; no pending flag.
  EXPECT_FALSE(c.ConexionBaseRemota(servidor, QStringLiteral("TPV2"), QStringLiteral("TPV2"), QStringLiteral("TPV2"),
                                    QStringLiteral("2"), QString()));
  // remota was open on TPV1 since the call before. A miss has to close it, or statements meant for
  // TPV2 would go to the wrong point of sale.
  EXPECT_FALSE(remota.gOpenFlag);
  EXPECT_EQ(fila("   2"), QStringLiteral("0/1/0000"));
  // Missed by an article program: articles and prices pending.
  c.programa = QStringLiteral("maarticulos");
  EXPECT_FALSE(c.ConexionBaseRemota(servidor, QStringLiteral("TPV2"), QStringLiteral("TPV2"), QStringLiteral("TPV2"),
                                    QStringLiteral("2"), QString()));
  EXPECT_EQ(fila("   2"), QStringLiteral("0/1/0011"));
  c.programa = QStringLiteral("MaClientes");
  EXPECT_FALSE(c.ConexionBaseRemota(servidor, QStringLiteral("TPV2"), QStringLiteral("TPV2"), QStringLiteral("TPV2"),
                                    QStringLiteral("2"), QString()));
  // The flags add up: this miss sets PEND_CLIENTES and keeps the article and price flags of the
  // miss before, so 0011 becomes 1011.
  EXPECT_EQ(fila("   2"), QStringLiteral("0/1/1011"));
  // Without a code nothing is written.
  EXPECT_FALSE(c.ConexionBaseRemota(servidor, QStringLiteral("TPV3"), QStringLiteral("TPV3"), QStringLiteral("TPV3"),
                                    QString(), QString()));
  EXPECT_EQ(fila("   3"), QStringLiteral("0/0/0000"));
}

TEST_F(Reglas, LaBaseDeEstadisticasSeAbreConSusAjustesYSinClaveIncorporada) {
  ConexionRemota c = rep->remotas;
  c.estadistica = &DBPrincipal();  // its settings table stands for the statistics database's
  // Nothing configured and no installation address: not tried, and nothing is written back.
  EXPECT_FALSE(c.ConexionBaseRemota(QString(), QString(), QString(), QString(), QStringLiteral("1"), QString()));
  EXPECT_EQ(Lee(QStringLiteral("EMPRESA"),
                QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE LIKE 'GR%PASS%'")),
            QStringLiteral("0"));
  // A former host name is replaced by the installation's address; the fallback set is tried after the first.
  Ajuste("grServer", QStringLiteral("viejo.example"));
  // The first set cannot open: its server is the former host, and its database has no file even at
  // the new address. The keys ending in 1 are the fallback set, which leads to TPV1.db.
  Ajuste("grdbname", QStringLiteral("NOHAY"));
  Ajuste("gruser", QStringLiteral("estad"));
  Ajuste("grServer1", servidor);
  Ajuste("grdbname1", QStringLiteral("TPV1"));
  Ajuste("gruser1", QStringLiteral("estad"));
  // Written in another letter case than the setting, so the former host has to be recognised
  // whatever its case before servidorEstadistica takes its place.
  c.servidoresAnteriores = {QStringLiteral("VIEJO.example")};
  c.servidorEstadistica = servidor;
  EXPECT_TRUE(c.ConexionBaseRemota(QString(), QString(), QString(), QString(), QStringLiteral("1"), QString()));
  EXPECT_EQ(remota.gDBName, QStringLiteral("TPV1")) << "the first set names no database there: the fallback opened";
  EXPECT_EQ(
      Lee(QStringLiteral("EMPRESA"), QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'GRSERVER'")),
      servidor);
  // Code "1" was given and TPV1 was opened, which in the normal mode would set CONECTADO on this
  // row.
  EXPECT_EQ(
      Lee(QStringLiteral("EMPRESA"), QStringLiteral("SELECT '' || CONECTADO FROM V_TA_TPV WHERE CODIGO = '   1'")),
      QStringLiteral("0"))
      << "the statistics mode marks no point of sale";
}

TEST_F(Reglas, UnaActualizacionRechazadaQuedaEnAuxErrYSeAvisa) {
  // The same key goes into both databases with different descriptions, so the replication has to
  // update TPV1 and not insert, and the update is what the trigger stops. The key is padded with
  // blanks to 25 characters.
  Ejecuta(DBPrincipal(), QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES "
                                        "('                        5', 'NUEVA')"));
  DB_Dll tpv;
  ASSERT_TRUE(tpv.OpenServerADODB(false, 3, QDir(carpeta).filePath(QStringLiteral("TPV1.db")), false, false));
  Ejecuta(tpv,
          QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('                        5', "
                         "'VIEJA')"));
  // The trigger is stored in the database file, so it still holds for the connection that the
  // replication opens after this one is closed.
  ASSERT_TRUE(
      tpv.gCnn.EjecutaScriptNativo(QStringLiteral("CREATE TRIGGER NO_CAMBIA BEFORE UPDATE ON V_MA_ARTICULOS BEGIN "
                                                  "SELECT RAISE(ABORT, 'articulo bloqueado'); END;")));
  tpv.Cierra();
  QString tabla = QStringLiteral("V_MA_ARTICULOS");
  rep->ActualizaGEmpresas(tabla, ModGruposEmp::Copia, QStringLiteral("'                        5'"));
  ASSERT_FALSE(rep->avisos.isEmpty());
  EXPECT_TRUE(rep->avisos.first().contains(QStringLiteral("No se pudo actualizar la base de datos TPV1 Server: ")))
      << rep->avisos.first().toStdString();
  // The doubled quotes stand for single ones: the stored statement begins UPDATE V_MA_ARTICULOS
  // SET DESCRIPCION='NUEVA'. A count of one shows that the refused update was recorded once, with
  // the target's server text in PROCESO.
  EXPECT_EQ(
      Lee(QStringLiteral("EMPRESA"), QStringLiteral("SELECT COUNT(*) FROM AUX_ERR WHERE PROCESO LIKE '%/sqlite:%' "
                                                    "AND SQL LIKE 'UPDATE V_MA_ARTICULOS SET DESCRIPCION=''NUEVA''%'")),
      QStringLiteral("1"));
  EXPECT_EQ(Lee(QStringLiteral("TPV1"), QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS")),
            QStringLiteral("VIEJA"));
  EXPECT_EQ(Lee(QStringLiteral("GRUPO"), QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS")),
            QStringLiteral("NUEVA"))
      << "the next target is served all the same";
}
