// An article saved, changed and deleted on the main company reaches each point of sale and the group's other
// company as the rules say; a point of sale that cannot be reached is told, waits, and is caught up once.
#include "articles/frmartalta.h"
#include "grupoprueba.h"
#include "support_forms/forms_test.h"

#include <QCoreApplication>
#include <QTcpServer>

namespace {

// Gives an address on this machine where nothing listens, so no test depends on a real service.
// Port 0 lets the system pick a free port; the number has to be read before close, since
// serverPort gives 0 once the server no longer listens.
QString DireccionCerrada() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  const quint16 p = s.serverPort();
  s.close();
  return QStringLiteral("http://127.0.0.1:%1").arg(p);
}

// An article key as the replication takes it: a ready SQL literal, quotes included, padded with
// blanks to 25 characters.
const QString Codigo1 = QStringLiteral("'                        1'");

}  // namespace

class Replicacion : public GrupoDePrueba {
protected:
  void SetUp() override {
    GrupoDePrueba::SetUp();
    Prueba::PantallaDeEscritorio();
    Prueba::AseguraAplicacion();
  }
  // The article's description, cost and barcode at a database ("" when it holds no such article).
  QString Articulo(const char* base, const QString& codigo = QStringLiteral("1")) {
    // A row with a null in one of these columns gives <null> and not an empty text, since || with
    // a null is null. A check against "" therefore proves that the article is absent.
    return Lee(QString::fromLatin1(base),
               QStringLiteral("SELECT DESCRIPCION || '/' || COSTO || '/' || TRIM(CODIGOBARRA) FROM V_MA_ARTICULOS "
                              "WHERE TRIM(IDARTICULO) = '%1'")
                   .arg(codigo));
  }
  QString Marca(const char* codigo) {
    return Lee(QStringLiteral("EMPRESA"),
               QStringLiteral("SELECT CONECTADO || '/' || (ULTIMA_DETECCION IS NOT NULL) || '/' || PEND_ARTICULOS FROM "
                              "V_TA_TPV WHERE CODIGO = '%1'")
                   .arg(QLatin1String(codigo)));
  }
  // Lists what waits, in the order it was stored. TRIM takes the blanks and quotes off the key, so
  // "2:V_MA_ARTICULOS:2:1" reads as target 2, the table, operation 2 (a copy) and article 1.
  QString Pendientes() {
    return Lee(QStringLiteral("EMPRESA"),
               QStringLiteral("SELECT DESTINO || ':' || TABLA || ':' || OPERACION || ':' || TRIM(CLAVE1, ' ''') FROM "
                              "REPL_PENDIENTES ORDER BY ID"));
  }
  void Configura(FrmArtAlta& f) {
    f.db = &DBPrincipal();
    // Only lent: the fixture owns rep and destroys it in TearDown, after the form, a local of the
    // test, is gone.
    f.replicacion = rep.get();
    f.DesdeConsulta = true;  // the form stays open after each save
    f.archivoIni = QDir(carpeta).filePath(QStringLiteral("HD627MW.INI"));
    f.config.urlProductInfo = DireccionCerrada();
    f.config.segundosServicio = 2;
  }
  void Escribe(FrmArtAlta& f, const char* campo, const QString& texto) {
    QCoreApplication::processEvents();  // the move of the last Enter lands first
    f.Campo(QString::fromLatin1(campo)).SetFocus();
    // Emptied first, so the typed text does not mix with what the field held before.
    f.Campo(QString::fromLatin1(campo)).SetText(QString());
    Prueba::Escribe(f, texto);
    Prueba::Pulsa(f, 13);
  }
};

TEST_F(Replicacion, AltaCambioYBajaDeUnArticuloLleganACadaBaseComoDicenLasReglas) {
  FrmArtAlta f;
  Configura(f);
  f.Show();
  Escribe(f, "Codigo", QStringLiteral("7790000000017"));
  Escribe(f, "Descripcion", QStringLiteral("YERBA D'ORO 1KG"));
  Escribe(f, "Costo", QStringLiteral("100"));
  Prueba::Pulsa(f, 113);  // F2
  ASSERT_TRUE(f.GrabadoOk) << f.LblProceso->Caption().toStdString();

  // Saved: at the reachable point of sale and the group database (apostrophes are not copied); the second
  // point of sale is told, marked and its change kept; the excluded and the closed ones are not touched.
  EXPECT_EQ(Articulo("EMPRESA"), QStringLiteral("YERBA D'ORO 1KG/100/7790000000017"));
  EXPECT_EQ(Articulo("TPV1"), QStringLiteral("YERBA DORO 1KG/100/7790000000017"));
  EXPECT_EQ(Articulo("GRUPO"), QStringLiteral("YERBA DORO 1KG/100/7790000000017"));
  EXPECT_EQ(Lee(QStringLiteral("TPV1"), QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), QStringLiteral("1"));
  EXPECT_EQ(rep->avisos, QStringList{QStringLiteral("No se pudo conectar al Punto de ventas Sucursal 2")});
  EXPECT_EQ(Marca("   1"), QStringLiteral("1/0/0"));
  EXPECT_EQ(Marca("   2"), QStringLiteral("0/1/0"));  // this program sets no pending flag
  // Points of sale 3 and 4 share TPV1.db with the first, so the article's presence there cannot
  // tell whether they were served. Their untouched marks can.
  EXPECT_EQ(Marca("   3"), QStringLiteral("0/0/0"));
  EXPECT_EQ(Marca("   4"), QStringLiteral("0/0/0"));
  EXPECT_EQ(Pendientes(), QStringLiteral("2:V_MA_ARTICULOS:2:1"));
  Prueba::Captura(f, QStringLiteral("frmartalta_replicado"));

  // The second point of sale comes back; the article is changed on the form.
  CreaBasePrueba(QStringLiteral("TPV2.db"));
  Escribe(f, "Codigo", QStringLiteral("7790000000017"));
  // The barcode found the saved article, so the next save changes article 1. A new article instead
  // would make the count of one at TPV2 fail.
  EXPECT_EQ(f.Campo(QStringLiteral("IdArticulo")).Text(), QStringLiteral("1"));
  Escribe(f, "Descripcion", QStringLiteral("YERBA ORO 1KG"));
  Escribe(f, "Costo", QStringLiteral("120"));
  Prueba::Pulsa(f, 113);
  ASSERT_TRUE(f.GrabadoOk) << f.LblProceso->Caption().toStdString();
  EXPECT_EQ(rep->avisos, QStringList());
  EXPECT_EQ(Articulo("TPV1"), QStringLiteral("YERBA ORO 1KG/120/7790000000017"));
  EXPECT_EQ(Articulo("TPV2"), QStringLiteral("YERBA ORO 1KG/120/7790000000017"));
  EXPECT_EQ(Lee(QStringLiteral("TPV2"), QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), QStringLiteral("1"))
      << "the waiting change and the new one reach it once";
  EXPECT_EQ(Articulo("GRUPO"), QStringLiteral("YERBA ORO 1KG/120/7790000000017"));
  // Connected again, while the time of the miss stays: a successful connection does not clear
  // ULTIMA_DETECCION.
  EXPECT_EQ(Marca("   2"), QStringLiteral("1/1/0"));
  EXPECT_EQ(Pendientes(), QString());
  f.Unload();

  // Deleted: the points of sale drop it; the group database takes no deletes ("110").
  Ejecuta(DBPrincipal(), QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE TRIM(IDARTICULO) = '1'"));
  QString tabla = QStringLiteral("@ADMIN_V_MA_ARTICULOS");
  // The row is already gone from the main company, so the delete works from the table and the key
  // alone. The table name goes by reference and comes back without its @ADMIN_ prefix, so the
  // caller's variable changes.
  rep->ActualizaGEmpresas(tabla, ModGruposEmp::Borra, Codigo1);
  EXPECT_EQ(tabla, QStringLiteral("V_MA_ARTICULOS"));
  EXPECT_EQ(Articulo("TPV1"), QString());
  EXPECT_EQ(Articulo("TPV2"), QString());
  EXPECT_EQ(Articulo("GRUPO"), QStringLiteral("YERBA ORO 1KG/120/7790000000017"));
}

// TPV1 already holds article 7 with values close to the source's but not the same: other letter
// case, an empty text against a null, 0 against 1. A comparison that ignored case or took empty
// for null would leave old values in place.
TEST_F(Replicacion, UnaCopiaLlevaNulosYMayusculasTalCualYSoloLasColumnasQueDifieren) {
  Ejecuta(DBPrincipal(), QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, COSTO, CUENTAPROVEEDOR, "
                                        "EXENTO) VALUES ('                        7', 'Yerba Suave', 10.5, NULL, 1)"));
  DB_Dll tpv;
  ASSERT_TRUE(tpv.OpenServerADODB(false, 3, QDir(carpeta).filePath(QStringLiteral("TPV1.db")), false, false));
  Ejecuta(tpv, QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, COSTO, CUENTAPROVEEDOR, EXENTO, "
                              "PUNTOPEDIDO) VALUES ('                        7', 'YERBA SUAVE', 10.5, '', 0, 4)"));
  tpv.Cierra();
  QString tabla = QStringLiteral("V_MA_ARTICULOS");
  rep->ActualizaGEmpresas(tabla, ModGruposEmp::Copia, QStringLiteral("'                        7'"));
  // IFNULL is needed because a null CUENTAPROVEEDOR would otherwise turn the whole joined text
  // into null.
  EXPECT_EQ(Lee(QStringLiteral("TPV1"),
                QStringLiteral("SELECT DESCRIPCION || '/' || COSTO || '/' || IFNULL(CUENTAPROVEEDOR, '<null>') || '/' "
                               "|| EXENTO FROM V_MA_ARTICULOS")),
            QStringLiteral("Yerba Suave/10.5/<null>/1"));
  // A column the source leaves as it is keeps the target's value only where the two already agree.
  EXPECT_EQ(Lee(QStringLiteral("TPV1"), QStringLiteral("SELECT IFNULL(PUNTOPEDIDO, '<null>') FROM V_MA_ARTICULOS")),
            QStringLiteral("<null>"));
}

// The steps build on one another: the marks, settings and waiting rows left by one are what the
// next starts from, so moving a step changes the values expected after it.
TEST_F(Replicacion, UnCambioSinFilaNoSeEnviaYUnoPendienteDeOtraFilaSeMandaUnaVez) {
  QString tabla = QStringLiteral("V_MA_ARTICULOS");
  // Without a key nothing would limit the delete to one row, so the change is refused before a
  // target is opened.
  rep->ActualizaGEmpresas(tabla, ModGruposEmp::Borra, QString());
  EXPECT_EQ(rep->avisos, QStringList{QStringLiteral("No se replica el cambio de V_MA_ARTICULOS: no indica qué fila.")});
  EXPECT_EQ(Marca("   1"), QStringLiteral("0/0/0")) << "no target was even tested";
  // An operation that is no copy nor delete sends no row, though the points of sale are tested.
  rep->ActualizaGEmpresas(tabla, 4, QStringLiteral("'                        5'"));
  EXPECT_EQ(Marca("   1"), QStringLiteral("1/0/0"));
  EXPECT_EQ(Lee(QStringLiteral("TPV1"), QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), QStringLiteral("0"));
  // The settings go to every point of sale, whatever its exceptions; a table of no family to none.
  Ajuste("TIPOEAN", QStringLiteral("CCCCC"));
  QString config = QStringLiteral("TA_CONFIGURACION");
  rep->ActualizaGEmpresas(config, ModGruposEmp::Copia, QStringLiteral("'TIPOEAN'"));
  // Point of sale 3 is passed over for articles because of its OL_EXCEPTOARTICULOS, so a CONECTADO
  // of 1 here comes from the settings.
  EXPECT_EQ(Marca("   3"), QStringLiteral("1/0/0"));
  EXPECT_EQ(Lee(QStringLiteral("TPV1"), QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TIPOEAN'")),
            QStringLiteral("CCCCC"));
  // Clears the marks of the earlier steps, so a 1 after the next call could come from that call
  // alone.
  Ejecuta(DBPrincipal(), QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 0"));
  QString ajena = QStringLiteral("MV_EJERCICIOS");
  rep->ActualizaGEmpresas(ajena, ModGruposEmp::Copia, QStringLiteral("1"));
  EXPECT_EQ(Marca("   1"), QStringLiteral("0/0/0")) << "no point of sale takes it";

  Ejecuta(DBPrincipal(), QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES "
                                        "('                        5', 'A'), ('                        6', 'B')"));
  rep->ActualizaGEmpresas(tabla, ModGruposEmp::Copia, QStringLiteral("'                        5'"));
  rep->ActualizaGEmpresas(tabla, ModGruposEmp::Copia, QStringLiteral("'                        5'"));
  // The settings row waits since TIPOEAN was copied above with point of sale 2 out of reach. The
  // second copy of article 5 adds no row, and operation 4 left none either.
  EXPECT_EQ(Pendientes(), QStringLiteral("2:TA_CONFIGURACION:2:TIPOEAN|2:V_MA_ARTICULOS:2:5")) << "one row waits once";
  CreaBasePrueba(QStringLiteral("TPV2.db"));
  // Only article 6 is announced here; article 5 and TIPOEAN arrive from the waiting rows, sent
  // along with it.
  rep->ActualizaGEmpresas(tabla, ModGruposEmp::Copia, QStringLiteral("'                        6'"));
  EXPECT_EQ(Lee(QStringLiteral("TPV2"), QStringLiteral("SELECT TRIM(IDARTICULO) || DESCRIPCION FROM V_MA_ARTICULOS "
                                                       "ORDER BY IDARTICULO")),
            QStringLiteral("5A|6B"));
  EXPECT_EQ(Lee(QStringLiteral("TPV2"), QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TIPOEAN'")),
            QStringLiteral("CCCCC"));
  EXPECT_EQ(Pendientes(), QString());
}

TEST_F(Replicacion, LaBaseDelGrupoInalcanzableSeAvisaYSePoneAlDiaConElCambioSiguiente) {
  // SetUp deletes GRUPO2.db, so the group database is out of reach until the test makes the file.
  Ajuste("GRP_Base", "GRUPO2");
  Ejecuta(DBPrincipal(), QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES "
                                        "('                        5', 'A')"));
  QString tabla = QStringLiteral("V_MA_ARTICULOS");
  rep->ActualizaGEmpresas(tabla, ModGruposEmp::Copia, QStringLiteral("'                        5'"));
  // The message is looked for among others, since TPV2.db is missing as well and Sucursal 2 is out
  // of reach too.
  EXPECT_TRUE(rep->avisos.contains(
      QStringLiteral("No se pudo conectar a la base de datos del grupo GRUPO2: el cambio se enviará con el próximo.")))
      << rep->avisos.join(u'\n').toStdString();
  EXPECT_EQ(Lee(QStringLiteral("TPV1"), QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS")), QStringLiteral("A"));
  // The waiting row names its target GRUPO, a fixed mark for the group, and not the database
  // GRUPO2.
  EXPECT_TRUE(Pendientes().contains(QStringLiteral("GRUPO:V_MA_ARTICULOS:2:5")));
  CreaBasePrueba(QStringLiteral("GRUPO2.db"));
  // Changed without telling the replication. That A2 and not A arrives shows that the row is read
  // when the waiting change is sent, not when it was kept.
  Ejecuta(DBPrincipal(), QStringLiteral("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'A2'"));
  QString rubros = QStringLiteral("V_TA_RUBROS");
  Ejecuta(DBPrincipal(), QStringLiteral("INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION) VALUES (' 001', 'ALMACEN')"));
  rep->ActualizaGEmpresas(rubros, ModGruposEmp::Copia, QStringLiteral("' 001'"));
  EXPECT_EQ(Lee(QStringLiteral("GRUPO2"), QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS")),
            QStringLiteral("A2"));
  EXPECT_EQ(Lee(QStringLiteral("GRUPO2"), QStringLiteral("SELECT DESCRIPCION FROM V_TA_RUBROS")),
            QStringLiteral("ALMACEN"));
  // Just the group's rows are checked, since TPV2.db is still missing and what waits for that
  // point of sale stays.
  EXPECT_FALSE(Pendientes().contains(QStringLiteral("GRUPO")));
}
