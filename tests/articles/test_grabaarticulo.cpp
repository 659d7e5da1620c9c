// Saving articles on a real database file: new codes, the rows written, updates, and failures that write
// nothing.
#include "articles/grabaarticulo.h"
#include "baseart.h"

#include <QProcess>
#include <set>

namespace {

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

ConfigArticulo Config() {
  ConfigArticulo c;
  c.idLista = QStringLiteral("1");
  return c;
}

DatosArticulo Yerba() {
  DatosArticulo d;
  d.codigoBarra = QStringLiteral("7790001234567");
  d.descripcion = QStringLiteral("Yerba mate 1 kg");
  d.costo = *Currency::DesdeTexto("100");
  d.utilidad = *Currency::DesdeTexto("30");
  d.precio = *Currency::DesdeTexto("157.30");
  d.tasaIva = *Currency::DesdeTexto("21");
  d.descRubro = QStringLiteral("Almacén");
  d.descTipo = QStringLiteral("La Tranquera");
  return d;
}

TEST(GrabaArticulo, UnArticuloNuevoTomaElCodigoSiguienteYSuFilaDePrecio) {
  struct {
    const char* nombre;
    QStringList existentes;
    const char* esperado;
  } casos[] = {
      {"sin_codigos", {}, "1"},
      {"relleno_con_ceros", {"00099"}, "00100"},
      {"sin_relleno", {"99"}, "100"},
      {"un_codigo_con_e_no_cuenta", {"5", "9e9"}, "6"},
      {"codigo_tomado_sin_blancos", {"7"}, "8"},
  };
  for (const auto& c : casos) {
    auto db = AbreBaseArticulos(QString::fromLatin1(c.nombre) + ".db");
    ASSERT_TRUE(db->gCnn.Execute("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE) VALUES ('   1', 'Lista general')"));
    for (const QString& e : c.existentes)
      ASSERT_TRUE(db->gCnn.EjecutaConParametros("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES (?, 'x')",
                                                {Variant(e.rightJustified(25, ' '))}));
    GrabaArticulo g(*db, Config());
    DatosArticulo d = Yerba();
    const auto r = g.Graba(d);
    ASSERT_TRUE(r.ok) << c.nombre << ": " << r.mensaje.toStdString();
    EXPECT_TRUE(r.nuevo);
    EXPECT_EQ(r.idArticulo, QString::fromLatin1(c.esperado).rightJustified(25, ' ')) << c.nombre;
  }
  auto db = AbreBaseArticulos("filas.db");
  ASSERT_TRUE(db->gCnn.Execute("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE) VALUES ('   1', 'Lista general')"));
  GrabaArticulo g(*db, Config());
  DatosArticulo d = Yerba();
  ASSERT_TRUE(g.Graba(d).ok);
  EXPECT_EQ(
      Columna(*db,
              "SELECT IDARTICULO || '/' || CODIGOBARRA || '/' || DESCRIPCION || '/' || IDRUBRO || '/' || IDTIPO || "
              "'/' || IDUNIDAD || '/' || COSTO || '/' || PRECIO1 FROM V_MA_ARTICULOS"),
      QString(24, ' ') + "1/" + QString(12, ' ') + "7790001234567/Yerba mate 1 kg/1000/1000/UD  /100/157.3");
  EXPECT_EQ(
      Columna(*db,
              "SELECT IDLISTA || '/' || NOMBRE || '/' || TRIM(IDARTICULO) || '/' || COSTO || '/' || UTILIDAD || '/' || "
              "PRECIO || '/' || PRECIO1 || '/' || TIPOLISTA FROM V_MA_PRECIOS"),
      QStringLiteral("   1/Lista general/1/100/30/100/157.3/V"));
  EXPECT_EQ(Columna(*db, "SELECT DESCRIPCION FROM V_TA_UNIDAD"), QStringLiteral("UNIDAD"));
  EXPECT_EQ(Columna(*db, "SELECT DESCRIPCION FROM V_TA_RUBROS"), QStringLiteral("Almacén"));
}

TEST(GrabaArticulo, ElMismoCodigoDeBarrasActualizaElArticulo) {
  auto db = AbreBaseArticulos("actualiza.db");
  GrabaArticulo g(*db, Config());
  DatosArticulo d = Yerba();
  const auto primero = g.Graba(d);
  ASSERT_TRUE(primero.ok) << primero.mensaje.toStdString();
  DatosArticulo otra = Yerba();
  otra.descripcion = QStringLiteral("Yerba mate suave 1 kg");
  otra.precio = *Currency::DesdeTexto("170");
  const auto r = g.Graba(otra);
  ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
  EXPECT_FALSE(r.nuevo);
  EXPECT_EQ(r.idArticulo, primero.idArticulo);
  EXPECT_EQ(Columna(*db, "SELECT DESCRIPCION || '/' || PRECIO1 FROM V_MA_ARTICULOS"),
            QStringLiteral("Yerba mate suave 1 kg/170"));
  EXPECT_EQ(Columna(*db, "SELECT DESCRIPCIONARTICULO || '/' || PRECIO1 FROM V_MA_PRECIOS"),
            QStringLiteral("Yerba mate suave 1 kg/170"));
  // Without barcode the description finds it.
  DatosArticulo porDescripcion = Yerba();
  porDescripcion.codigoBarra.clear();
  porDescripcion.descripcion = QStringLiteral("Yerba mate suave 1 kg");
  const auto r2 = g.Graba(porDescripcion);
  ASSERT_TRUE(r2.ok) << r2.mensaje.toStdString();
  EXPECT_FALSE(r2.nuevo);
  EXPECT_EQ(Columna(*db, "SELECT COUNT(*) FROM V_MA_ARTICULOS"), QStringLiteral("1"));
}

TEST(GrabaArticulo, ProductoDeBalanzaSinCodigoDeBarrasTomaElCodigo) {
  auto db = AbreBaseArticulos("balanza.db");
  GrabaArticulo g(*db, Config());
  DatosArticulo d = Yerba();
  d.codigoBarra.clear();
  d.pesable = true;
  for (int i = 0; i < 126; ++i)
    ASSERT_TRUE(db->gCnn.EjecutaConParametros(
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES (?, ?)",
        {Variant(QString::number(i + 1).rightJustified(25, ' ')), Variant(QString::number(i))}));
  const auto r = g.Graba(d);
  ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
  EXPECT_EQ(r.codigoBarra, QStringLiteral("00127"));
  EXPECT_EQ(Columna(*db, "SELECT TRIM(CODIGOBARRA) FROM V_MA_ARTICULOS WHERE TRIM(IDARTICULO) = '127'"),
            QStringLiteral("00127"));
}

TEST(GrabaArticulo, ConLaMismaClaseDePrecioEnMinoristaLaColumnaSeEscribeUnaVez) {
  auto db = AbreBaseArticulos("minorista.db");
  ConfigArticulo c = Config();
  c.retail = true;  // both classes blank: 1 and 1
  GrabaArticulo g(*db, c);
  DatosArticulo d = Yerba();
  const auto r = g.Graba(d);
  ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
  EXPECT_EQ(Columna(*db, "SELECT COSTO || '/' || PRECIO1 FROM V_MA_ARTICULOS"), QStringLiteral("100/157.3"));
}

TEST(GrabaArticulo, UnaFallaNoDejaNadaAMedias) {
  auto db = AbreBaseArticulos("falla.db");
  ConfigArticulo c = Config();
  c.clasePrecioVenta = QStringLiteral("12; DROP TABLE V_MA_ARTICULOS");
  GrabaArticulo g(*db, c);
  DatosArticulo d = Yerba();
  auto r = g.Graba(d);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("La clase de precio"))) << r.mensaje.toStdString();
  // The price row cannot be written (its table is gone): the article row is not left behind.
  ASSERT_TRUE(db->gCnn.Execute("DROP TABLE V_MA_PRECIOS"));
  GrabaArticulo g2(*db, Config());
  DatosArticulo d2 = Yerba();
  r = g2.Graba(d2);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("No se pudo"))) << r.mensaje.toStdString();
  EXPECT_EQ(Columna(*db, "SELECT COUNT(*) FROM V_MA_ARTICULOS"), QStringLiteral("0"));
  DatosArticulo sin;
  EXPECT_EQ(g2.Graba(sin).mensaje, QStringLiteral("Falta la descripción del artículo."));
  DatosArticulo larga = Yerba();
  larga.rutaImagen = "/" + QString(160, 'x') + ".jpg";
  EXPECT_TRUE(g2.Graba(larga).mensaje.startsWith(QStringLiteral("La ruta de la imagen tiene 165 caracteres")));
}

TEST(GrabaArticulo, DosPuestosALaVezTomanCodigosDistintos) {
  QString ruta;
  { auto db = AbreBaseArticulos("puestos.db", &ruta); }
  constexpr int kPuestos = 2, kArticulos = 30;
  std::vector<std::unique_ptr<QProcess>> procesos;
  for (int i = 0; i < kPuestos; ++i) {
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QStringLiteral(PUESTO_ARTICULOS), {ruta, QString::number(kArticulos), QStringLiteral("P%1").arg(i)});
    ASSERT_TRUE(p->waitForStarted(10000)) << PUESTO_ARTICULOS;
    procesos.push_back(std::move(p));
  }
  std::multiset<QString> codigos;
  for (auto& p : procesos) {
    ASSERT_TRUE(p->waitForFinished(240000));
    const QString salida = QString::fromUtf8(p->readAll());
    EXPECT_EQ(p->exitCode(), 0) << salida.toStdString();
    for (const QString& linea : salida.split('\n', Qt::SkipEmptyParts)) {
      if (linea.startsWith("ARTICULO "))
        codigos.insert(linea.mid(9).trimmed());
      else
        ADD_FAILURE() << linea.toStdString();
    }
  }
  ASSERT_EQ(codigos.size(), std::size_t(kPuestos * kArticulos));
  EXPECT_EQ(std::set<QString>(codigos.begin(), codigos.end()).size(), codigos.size()) << "a code given twice";
  auto db = std::make_unique<DB_Dll>();
  ASSERT_TRUE(db->OpenServerADODB(false, 3, ruta, false, false));
  EXPECT_EQ(Columna(*db, "SELECT COUNT(DISTINCT IDARTICULO) FROM V_MA_ARTICULOS"),
            QString::number(kPuestos * kArticulos));
  EXPECT_EQ(Columna(*db, "SELECT MAX(CAST(TRIM(IDARTICULO) AS INTEGER)) FROM V_MA_ARTICULOS"),
            QString::number(kPuestos * kArticulos));
  EXPECT_EQ(Columna(*db, "SELECT COUNT(*) FROM V_MA_PRECIOS"), QString::number(kPuestos * kArticulos));
}

}  // namespace
