// The product-information service, the master base and the barcode-picture server against a real HTTP
// server on 127.0.0.1.
#include "articles/imagenarticulo.h"
#include "articles/serviciobasemaestra.h"
#include "articles/servicioproductinfo.h"
#include "servidorprueba.h"

#include <QElapsedTimer>
#include <QFile>

namespace {

// Checks the clients for product data, the master base and barcode pictures against the local
// server that ServidorPrueba provides, where the code asked for selects the answer: a good one, a
// damaged one, an error status or a late one. Producto builds a client aimed at that server, and
// Ultima asks the server which address it was last asked for, so it has to be called straight
// after the request being checked. Results are compared by exact text or state, since those
// messages are what tells one failure from another. The last test needs no server and covers only
// the picture arithmetic.
class Servicios : public ServidorPrueba {
protected:
  // The key contains "+" and "/" so that the tests can see it being encoded in the address. The
  // two-second limit keeps the slow answer short and is the figure quoted in the timeout message.
  ServicioProductInfo Producto() {
    ServicioProductInfo s;
    s.URL_SERVICE = base + QStringLiteral("/api/v1");
    s.API_KEY = QStringLiteral("clave+secreta/1");
    s.http.segundosTotal = 2;
    return s;
  }
  // Uses a client of its own, so the state of the service under test is not touched.
  QString Ultima() { return QString::fromUtf8(ClienteHttp().Get(base + QStringLiteral("/ultima")).cuerpo); }
};

TEST_F(Servicios, ProductoConocidoLlenaDatosYPrecios) {
  ServicioProductInfo s = Producto();
  ASSERT_TRUE(s.GetProductInfo(QStringLiteral("7790001234567"))) << s.ErrMessage.toStdString();
  // "+" must travel as %2B, because a bare plus in a query is commonly read as a blank and the key
  // would no longer match.
  EXPECT_EQ(Ultima(), QStringLiteral("/api/v1/ProductInfo/7790001234567?ApiKey=clave%2Bsecreta%2F1"));
  EXPECT_EQ(s.Description, QStringLiteral("Yerba mate suave 1 kg"));
  EXPECT_EQ(s.DescriptionBrand, QStringLiteral("La Tranquera"));
  EXPECT_EQ(s.DescriptionUnitOfMeasurement, QStringLiteral("Kilogramo"));
  // Stops the test here if the count is wrong, since the lines below index both entries.
  ASSERT_EQ(s.PreciosReferencia.size(), 2);
  const PrecioReferencia& p = s.PreciosReferencia[0];
  EXPECT_EQ(p.commerce, QStringLiteral("Super A"));
  EXPECT_EQ(p.priceDate, QDate(2024, 3, 7));
  // The raw value counts ten-thousandths: 12345000 is 1234.50.
  EXPECT_EQ(p.currentPrice, Currency::DesdeCrudo(12345000));
  EXPECT_TRUE(p.isAvailable);
  EXPECT_EQ(p.availableQuantity, 12);
  EXPECT_EQ(s.PreciosReferencia[1].commerce, QStringLiteral("Almacén B"));
  EXPECT_TRUE(ServicioProductInfo::EsDireccionWeb(p.url));
  EXPECT_FALSE(ServicioProductInfo::EsDireccionWeb(s.PreciosReferencia[1].url)) << "a file address is never opened";
}

// A failed query sets ErrMessage and leaves the earlier product data as it was.
TEST_F(Servicios, LasFallasDelServicioDicenPorQueYConservanLoAnterior) {
  ServicioProductInfo s = Producto();
  // This good answer comes first so that there is something to keep; its description is checked
  // again after each failure.
  ASSERT_TRUE(s.GetProductInfo(QStringLiteral("7790001234567")));
  struct {
    const char* codigo;
    const char* mensaje;
  } casos[] = {
      {"404", "HTTP Status = 404"},
      {"0000", "No se ha encontrado el CODIGO de BARRAS en nuestro web service"},
      {"roto", "La respuesta del servicio llegó incompleta o dañada: Missing '}': {\"description\":\"Cort"},
      {"html", "<html><body>Mantenimiento</body></html>"},
      {"fecha", "La fecha de precio \"ayer\" no es una fecha."},
      {"lento", "El servicio web no respondió a tiempo (2 segundos)."},
  };
  // The same object goes through the cases in turn, so each message must also replace the one
  // before it.
  for (const auto& c : casos) {
    EXPECT_FALSE(s.GetProductInfo(QString::fromLatin1(c.codigo))) << c.codigo;
    EXPECT_EQ(s.ErrMessage, QString::fromUtf8(c.mensaje)) << c.codigo;
    EXPECT_EQ(s.Description, QStringLiteral("Yerba mate suave 1 kg")) << "kept after " << c.codigo;
  }
  s.API_KEY = QStringLiteral("otra");
  EXPECT_FALSE(s.GetProductInfo(QStringLiteral("7790001234567")));
  EXPECT_EQ(s.ErrMessage, QStringLiteral("HTTP Status = 401"));
  // Nothing accepts the connection here, so the message is about connecting and no longer the 401
  // caused by the wrong key, which is still set.
  s.URL_SERVICE = DireccionCerrada();
  EXPECT_FALSE(s.GetProductInfo(QStringLiteral("7790001234567")));
  EXPECT_EQ(s.ErrMessage, QStringLiteral("No se pudo conectar con el servicio web."));
  // A new object, because the first has a changed key and address and still holds two prices from
  // its good answer.
  ServicioProductInfo t = Producto();
  ASSERT_TRUE(t.GetProductInfo(QStringLiteral("sinprecios")));
  EXPECT_TRUE(t.PreciosReferencia.isEmpty()) << "an empty list shows no blank row";
}

TEST_F(Servicios, LaImagenDelProductoQuedaDentroDeLaCarpetaDeCache) {
  ServicioProductInfo s = Producto();
  ASSERT_TRUE(s.GetProductInfo(QStringLiteral("7790001234567")));
  const QString cache = QDir(carpeta).filePath(QStringLiteral("cache"));
  QDir().mkpath(cache);
  // The image name sent by the service decides the file name, and the barcode stands in when that
  // name gives nothing usable. The result is always expected directly inside the cache folder.
  const QString archivo = ServicioProductInfo::ArchivoEnCache(cache, s.ImageName, QStringLiteral("7790001234567"));
  EXPECT_EQ(archivo, QDir(cache).absoluteFilePath(QStringLiteral("7790001234567.jpg"))) << archivo.toStdString();
  QString error;
  ASSERT_TRUE(s.DownloadProductImage(QStringLiteral("7790001234567"), archivo, error)) << error.toStdString();
  EXPECT_EQ(Ultima(), QStringLiteral("/api/v1/ProductImage/7790001234567?ApiKey=clave%2Bsecreta%2F1&format=JPG"));
  // Decoding the file proves that a whole picture was stored, not an error page under a .jpg name.
  EXPECT_EQ(QImage(archivo).size(), QSize(400, 300));
  EXPECT_FALSE(s.DownloadProductImage(QStringLiteral("999"), QDir(cache).filePath("otro.jpg"), error));
  EXPECT_EQ(error, QStringLiteral("HTTP Status: 404"));
  // A failed download must not leave an empty or partial file, which could later pass for a cached
  // picture.
  EXPECT_FALSE(QFile::exists(QDir(cache).filePath("otro.jpg")));
  // Both kinds of slash count as separators and only the last piece is used; it is cut at its
  // first dot, so "a.b.png" gives "a". Blanks and ";" are dropped, an empty name falls back to the
  // code "123", and the extension becomes .jpg.
  struct {
    const char* nombre;
    const char* esperado;
  } nombres[] = {{"a.b.png", "a.jpg"},
                 {"..\\..\\win.ini", "win.jpg"},
                 {"/etc/passwd", "passwd.jpg"},
                 {"", "123.jpg"},
                 {"x y;z.png", "xyz.jpg"}};
  for (const auto& n : nombres)
    EXPECT_EQ(ServicioProductInfo::ArchivoEnCache(cache, QString::fromLatin1(n.nombre), QStringLiteral("123")),
              QDir(cache).absoluteFilePath(QString::fromLatin1(n.esperado)))
        << n.nombre;
  // Neither the name nor the code leaves a usable character, so the result is empty and callers
  // have no path to write to.
  EXPECT_EQ(ServicioProductInfo::ArchivoEnCache(cache, QStringLiteral(".."), QStringLiteral("../")), QString());
}

TEST_F(Servicios, BaseMaestra) {
  ServicioBaseMaestra m;
  m.http.segundosTotal = 2;
  const QString ws = base + QStringLiteral("/maestra/");
  using E = ServicioBaseMaestra::Estado;
  // The blanks around the code must be removed before the query.
  auto r = m.Consulta(true, ws, QStringLiteral(" 7790001234567 "));
  ASSERT_EQ(r.estado, E::Encontrado) << r.mensaje.toStdString();
  EXPECT_EQ(r.descripcion, QStringLiteral("YERBA [PREMIUM] 1KG")) << "brackets inside values stay";
  EXPECT_EQ(r.descRubro, QStringLiteral("ALMACEN"));
  EXPECT_EQ(r.descMarca, QStringLiteral("LA TRANQUERA"));
  EXPECT_EQ(r.descUnidad, QStringLiteral("KILOGRAMO"));
  // The cases also fix the order of the checks: a disabled option wins over everything, and a
  // blank address is reported even though the code is empty too. NoExiste and SinDescripcion share
  // one message, so only the state tells them apart, and a timeout is Error while a refused
  // connection is NoConecta.
  struct {
    bool opcion;
    QString ws;
    const char* codigo;
    E estado;
    const char* mensaje;
  } casos[] = {
      {false, ws, "7790001234567", E::Desactivado, "Consultando Base Maestra DESACTIVADA..."},
      {true, "  ", "", E::NoConfigurado,
       "NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS,  Vaya a Utilidades, Configuracion del Sistema, Solapa "
       "Articulos"},
      {true, ws, "  ", E::SinCodigo, "Debe informar el codigo."},
      {true, ws, "vacio", E::NoExiste, "Actualmente el codigo informado no existe en la base maestra"},
      {true, ws, "otro", E::NoExiste, "Actualmente el codigo informado no existe en la base maestra"},
      {true, ws, "sindesc", E::SinDescripcion, "Actualmente el codigo informado no existe en la base maestra"},
      {true, ws, "lento", E::Error, "El servicio web no respondió a tiempo (2 segundos)."},
      {true, DireccionCerrada() + "/maestra/", "1", E::NoConecta, "NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS"},
  };
  for (const auto& c : casos) {
    r = m.Consulta(c.opcion, c.ws, QString::fromLatin1(c.codigo));
    EXPECT_EQ(r.estado, c.estado) << c.codigo;
    EXPECT_EQ(r.mensaje, QString::fromUtf8(c.mensaje)) << c.codigo;
  }
  // Kept out of the table because only the start of this message is fixed.
  r = m.Consulta(true, ws, QStringLiteral("roto"));
  EXPECT_EQ(r.estado, E::Error);
  EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("La respuesta de la base maestra no se puede leer")))
      << r.mensaje.toStdString();
}

TEST_F(Servicios, ImagenPorCodigoDeBarras) {
  ClienteHttp http;
  http.segundosTotal = 2;
  const QString fotos = QDir(carpeta).filePath(QStringLiteral("fotos"));
  auto d = ImagenArticulo::DescargaPorCodigo(http, base, QStringLiteral("7790001234567"), fotos);
  ASSERT_TRUE(d.ok) << d.mensaje.toStdString();
  EXPECT_EQ(d.mensaje, QStringLiteral("Imagen descargada con exito..."));
  EXPECT_TRUE(d.archivo.startsWith(fotos + QLatin1Char('/'))) << d.archivo.toStdString();
  EXPECT_EQ(d.imagen.size(), QSize(300, 400));
  // Scaled into the form's picture box (185 x 169 pixels): fitted by height, centred.
  const QImage caja = ImagenArticulo::Escalar_Imagen(d.imagen, 185, 169);
  // A 300 x 400 picture in a box 169 high shrinks to about 127 x 169, leaving a band of some 29
  // pixels on each side. The centre therefore shows the picture and x = 5 shows the white
  // background.
  EXPECT_EQ(caja.pixelColor(92, 84), QColor(200, 40, 40));
  EXPECT_EQ(caja.pixelColor(5, 84), QColor(Qt::white));
  // Counted after the good download, so a file added by any of the failing codes changes the
  // number.
  const qsizetype antes = QDir(fotos).entryList(QDir::Files).size();
  for (const char* codigo : {"noimagen", "999", "lento"}) {
    d = ImagenArticulo::DescargaPorCodigo(http, base, QString::fromLatin1(codigo), fotos);
    EXPECT_FALSE(d.ok) << codigo;
    EXPECT_TRUE(d.mensaje.startsWith(QStringLiteral("No se encontro la imagen para el Codigo ") + codigo)) << codigo;
  }
  EXPECT_EQ(QDir(fotos).entryList(QDir::Files).size(), antes) << "failed downloads write nothing";
  EXPECT_EQ(ImagenArticulo::DescargaPorCodigo(http, base, QStringLiteral(" "), fotos).mensaje,
            QStringLiteral("para descargar la imagen debe informar el codigo de barras..."));
}

// Ubicacion fits a picture into a box, keeps its proportions and centres it, without enlarging a
// small one. In the 2775 x 2535 box, 4000 x 3000 is limited by width: the height is 2775 * 3000 /
// 4000 = 2081.25 and the top margin (2535 - 2081.25) / 2 = 226.875. For 5000 x 4800 fitting the
// width would need a height of 2664, so the height limits it instead. 1000 x 800 keeps its size.
TEST(Imagen, AjusteProporcional) {
  struct {
    float w, h;
    QRectF esperado;
  } casos[] = {
      {4000, 3000, QRectF(0, 226.875, 2775, 2081.25)},
      {5000, 4800, QRectF(67.1875, 0, 2640.625, 2535)},
      {3000, 4000, QRectF(436.875, 0, 1901.25, 2535)},
      {1000, 800, QRectF(887.5, 867.5, 1000, 800)},
  };
  for (const auto& c : casos) {
    const QRectF r = ImagenArticulo::Ubicacion(c.w, c.h, 2775, 2535);
    // The sizes go in as float, so the results are compared with a small tolerance.
    EXPECT_NEAR(r.x(), c.esperado.x(), 0.01) << c.w << "x" << c.h;
    EXPECT_NEAR(r.y(), c.esperado.y(), 0.01) << c.w << "x" << c.h;
    EXPECT_NEAR(r.width(), c.esperado.width(), 0.01) << c.w << "x" << c.h;
    EXPECT_NEAR(r.height(), c.esperado.height(), 0.01) << c.w << "x" << c.h;
  }
  // Both values are changed in place. A first value of 0 offers no proportion to apply: it still
  // drops by 10, to -10 with no stop at zero, and the second becomes 0.
  float p = 0, q = 50;
  ImagenArticulo::ReduceProporcional(p, q, 10);
  EXPECT_EQ(p, -10);
  EXPECT_EQ(q, 0);
}

}  // namespace
