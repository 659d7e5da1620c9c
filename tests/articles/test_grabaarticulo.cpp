// Saving articles on a real database file: new codes, the rows written, updates, and failures that write
// nothing.
#include "articles/grabaarticulo.h"
#include "articles/imagenarticulo.h"
#include "baseart.h"
#include "platform/kolmvek2/utilidades.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <set>

namespace {

// Saves articles through GrabaArticulo::Graba into database files made by AbreBaseArticulos and
// checks both what the save reports and what it leaves stored. Most tests start from the settings
// of Config and the article of Yerba, change the one field under test, and read rows back with
// Columna, so a reported success is not taken on its word. Settings go in when a GrabaArticulo is
// built, so a test that needs others builds another one. The picture test also inspects folders on
// disk, and the last one runs separate processes against one file and compares the codes they
// print.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The list id is given bare, while the tables hold it right-aligned in four characters ('   1');
// the price row checks rely on the save making that conversion.
ConfigArticulo Config() {
  ConfigArticulo c;
  c.idLista = QStringLiteral("1");
  return c;
}

// The amounts agree with each other: 100 plus 30 percent is 130, and 130 plus 21 percent is
// 157.30. No unit is set, and the category and type are given only by description, so the save has
// to supply their codes.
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

// A new code is the highest numeric code plus one, and it keeps the zero padding of the code it
// follows: "00099" gives "00100", while "99" gives "100". "9e9" must not be read as a number, or
// the code after "5" would not be "6".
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
    // The case name is also the file name, so names must differ: a shared file would carry one
    // case's codes into the next.
    auto db = AbreBaseArticulos(QString::fromLatin1(c.nombre) + ".db");
    ASSERT_TRUE(db->gCnn.Execute("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE) VALUES ('   1', 'Lista general')"));
    // Codes are stored right-aligned in 25 characters, so "99" goes in with 23 blanks before it.
    // The save has to see through those blanks to count.
    for (const QString& e : c.existentes)
      ASSERT_TRUE(db->gCnn.EjecutaConParametros("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES (?, 'x')",
                                                {Variant(e.rightJustified(25, ' '))}));
    GrabaArticulo g(*db, Config());
    DatosArticulo d = Yerba();
    const auto r = g.Graba(d);
    ASSERT_TRUE(r.ok) << c.nombre << ": " << r.mensaje.toStdString();
    EXPECT_TRUE(r.nuevo);
    // Compared with its blanks, because a code returned without padding would not match the stored
    // key.
    EXPECT_EQ(r.idArticulo, QString::fromLatin1(c.esperado).rightJustified(25, ' ')) << c.nombre;
  }
  auto db = AbreBaseArticulos("filas.db");
  ASSERT_TRUE(db->gCnn.Execute("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE) VALUES ('   1', 'Lista general')"));
  GrabaArticulo g(*db, Config());
  DatosArticulo d = Yerba();
  ASSERT_TRUE(g.Graba(d).ok);
  // In SQL, joining text with NULL gives NULL, so this one comparison also proves that no column
  // listed was left empty. The code is 24 blanks and "1", the barcode 12 blanks and 13 digits, and
  // the unit "UD" is filled to four characters.
  EXPECT_EQ(
      Columna(*db,
              "SELECT IDARTICULO || '/' || CODIGOBARRA || '/' || DESCRIPCION || '/' || IDRUBRO || '/' || IDTIPO || "
              "'/' || IDUNIDAD || '/' || COSTO || '/' || PRECIO1 FROM V_MA_ARTICULOS"),
      QString(24, ' ') + "1/" + QString(12, ' ') + "7790001234567/Yerba mate 1 kg/1000/1000/UD  /100/157.3");
  // NOMBRE comes from the list header inserted above, found through the padded id. PRECIO is
  // expected to equal the cost, 100, while the selling price of 157.30 is in PRECIO1.
  EXPECT_EQ(
      Columna(*db,
              "SELECT IDLISTA || '/' || NOMBRE || '/' || TRIM(IDARTICULO) || '/' || COSTO || '/' || UTILIDAD || '/' || "
              "PRECIO || '/' || PRECIO1 || '/' || TIPOLISTA FROM V_MA_PRECIOS"),
      QStringLiteral("   1/Lista general/1/100/30/100/157.3/V"));
  EXPECT_EQ(Columna(*db, "SELECT DESCRIPCION FROM V_TA_UNIDAD"), QStringLiteral("UNIDAD"));
  EXPECT_EQ(Columna(*db, "SELECT DESCRIPCION FROM V_TA_RUBROS"), QStringLiteral("Almacén"));
}

// An article is looked up by barcode first and, when there is none, by description. Both routes
// must end in an update of the same row.
TEST(GrabaArticulo, ElMismoCodigoDeBarrasActualizaElArticulo) {
  auto db = AbreBaseArticulos("actualiza.db");
  GrabaArticulo g(*db, Config());
  DatosArticulo d = Yerba();
  const auto primero = g.Graba(d);
  ASSERT_TRUE(primero.ok) << primero.mensaje.toStdString();
  DatosArticulo otra = Yerba();
  otra.descripcion = QStringLiteral("Yerba mate suave 1 kg");
  otra.precio = *Currency::DesdeTexto("170");
  // Only the barcode still matches the stored article; description and price differ, so finding it
  // proves the barcode is enough.
  const auto r = g.Graba(otra);
  ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
  EXPECT_FALSE(r.nuevo);
  EXPECT_EQ(r.idArticulo, primero.idArticulo);
  EXPECT_EQ(Columna(*db, "SELECT DESCRIPCION || '/' || PRECIO1 FROM V_MA_ARTICULOS"),
            QStringLiteral("Yerba mate suave 1 kg/170"));
  // The price row carries its own copy of the description, which must change together with the
  // article's. No list header was inserted in this test, and the price row is written all the
  // same.
  EXPECT_EQ(Columna(*db, "SELECT DESCRIPCIONARTICULO || '/' || PRECIO1 FROM V_MA_PRECIOS"),
            QStringLiteral("Yerba mate suave 1 kg/170"));
  // Without barcode the description finds it.
  DatosArticulo porDescripcion = Yerba();
  porDescripcion.codigoBarra.clear();
  // This has to be the text left by the update above, since the first description is no longer
  // stored.
  porDescripcion.descripcion = QStringLiteral("Yerba mate suave 1 kg");
  const auto r2 = g.Graba(porDescripcion);
  ASSERT_TRUE(r2.ok) << r2.mensaje.toStdString();
  EXPECT_FALSE(r2.nuevo);
  EXPECT_EQ(Columna(*db, "SELECT COUNT(*) FROM V_MA_ARTICULOS"), QStringLiteral("1"));
}

// A weighed product without a barcode gets one made from its new article code, filled with zeros
// to five digits.
TEST(GrabaArticulo, ProductoDeBalanzaSinCodigoDeBarrasTomaElCodigo) {
  auto db = AbreBaseArticulos("balanza.db");
  GrabaArticulo g(*db, Config());
  DatosArticulo d = Yerba();
  d.codigoBarra.clear();
  d.pesable = true;
  // Codes 1 to 126 are taken, so the next is 127. The descriptions are plain numbers, so none
  // matches the article being saved and turns the save into an update.
  for (int i = 0; i < 126; ++i)
    ASSERT_TRUE(db->gCnn.EjecutaConParametros(
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES (?, ?)",
        {Variant(QString::number(i + 1).rightJustified(25, ' ')), Variant(QString::number(i))}));
  const auto r = g.Graba(d);
  ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
  EXPECT_EQ(r.codigoBarra, QStringLiteral("00127"));
  // The row is found under '127': the zeros belong to the barcode only, not to the article code.
  EXPECT_EQ(Columna(*db, "SELECT TRIM(CODIGOBARRA) FROM V_MA_ARTICULOS WHERE TRIM(IDARTICULO) = '127'"),
            QStringLiteral("00127"));
}

// In retail mode two price classes are written. With both pointing at class 1 they share the
// column PRECIO1, which must appear a single time in the statement and keep the price.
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
  // The class becomes part of a column name, such as PRECIO1, which a statement parameter cannot
  // carry. A text that is not a class must therefore be refused with its own message.
  c.clasePrecioVenta = QStringLiteral("12; DROP TABLE V_MA_ARTICULOS");
  GrabaArticulo g(*db, c);
  DatosArticulo d = Yerba();
  auto r = g.Graba(d);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("La clase de precio"))) << r.mensaje.toStdString();
  // The price row cannot be written (its table is gone): the article row is not left behind.
  ASSERT_TRUE(db->gCnn.Execute("DROP TABLE V_MA_PRECIOS"));
  // Built again with valid settings, so the missing table is the only cause of failure left.
  GrabaArticulo g2(*db, Config());
  DatosArticulo d2 = Yerba();
  r = g2.Graba(d2);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("No se pudo"))) << r.mensaje.toStdString();
  // Covers both failed saves above: neither the refused class nor the missing price table left an
  // article.
  EXPECT_EQ(Columna(*db, "SELECT COUNT(*) FROM V_MA_ARTICULOS"), QStringLiteral("0"));
  // The price table is still missing here, so getting the message about the description shows that
  // this check comes before any writing.
  DatosArticulo sin;
  EXPECT_EQ(g2.Graba(sin).mensaje, QStringLiteral("Falta la descripción del artículo."));
  DatosArticulo larga = Yerba();
  // One slash, 160 letters and ".jpg" make the 165 characters quoted in the message.
  larga.rutaImagen = "/" + QString(160, 'x') + ".jpg";
  EXPECT_TRUE(g2.Graba(larga).mensaje.startsWith(QStringLiteral("La ruta de la imagen tiene 165 caracteres")));
}

// The article's picture is stored under a name made from its code: one file of the picture folder whatever
// the code holds, the same for the same code, another for another code.
TEST(GrabaArticulo, LaImagenQuedaEnLaCarpetaConUnNombreHechoDelCodigo) {
  const QString trabajo = qEnvironmentVariable("PERCIBOS_TEST_WORK", QDir::currentPath());
  // Two levels deep on purpose: from here "../../fuera" would land in "a", inside the work folder,
  // where the checks below can see it.
  const QString carpeta = QDir(trabajo).filePath(QStringLiteral("a/b/fotos"));
  QDir(QDir(trabajo).filePath(QStringLiteral("a"))).removeRecursively();  // an earlier run's files
  auto db = AbreBaseArticulos("imagenes.db");
  ConfigArticulo c = Config();
  c.carpetaImagenes = carpeta;
  GrabaArticulo g(*db, c);
  QImage foto(40, 30, QImage::Format_RGB32);
  foto.fill(QColor(10, 90, 200));
  // "A/B" and "AB" would share a file if the slash were merely dropped. The others would climb out
  // of the folder, name a drive or name the parent folder.
  const char* codigos[] = {"../../fuera", "A/B", "AB", "C:\\x", ".."};
  QStringList nombres;
  int n = 0;
  for (const char* codigo : codigos) {
    // The save picks the code of a new article itself, so these codes are stored beforehand and
    // found through the barcode. Values in braces are evaluated in order, so the description
    // already uses the increased n.
    ASSERT_TRUE(db->gCnn.EjecutaConParametros(
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, CODIGOBARRA, DESCRIPCION) VALUES (?, ?, ?)",
        {Variant(KolmVek2::Utilidades::AjustaLargo(QString::fromLatin1(codigo), 25)),
         Variant(QString::number(++n).rightJustified(25)), Variant(QStringLiteral("Articulo %1").arg(n))}));
    DatosArticulo d = Yerba();
    d.codigoBarra = QString::number(n);
    d.imagen = foto;
    // The name offered here must not survive: the stored one comes from the code and ends in
    // ".jpg".
    d.rutaImagen = QStringLiteral("pegada.png");
    const auto r = g.Graba(d);
    ASSERT_TRUE(r.ok) << codigo << ": " << r.mensaje.toStdString();
    EXPECT_EQ(r.idArticulo.trimmed(), QString::fromLatin1(codigo));
    EXPECT_TRUE(r.avisos.isEmpty()) << codigo << ": " << r.avisos.join(" ").toStdString();
    const QString guardada =
        Columna(*db, QStringLiteral("SELECT RUTAIMAGEN FROM V_MA_ARTICULOS WHERE TRIM(CODIGOBARRA) = '%1'").arg(n));
    EXPECT_FALSE(guardada.contains('/') || guardada.contains('\\') || guardada.startsWith("."))
        << guardada.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(carpeta).filePath(guardada)).isFile()) << codigo << ": " << guardada.toStdString();
    // Removes only the last extension, giving the base name shared by the thumbnails in thumbs0 to
    // thumbs4.
    const QString base = QFileInfo(guardada).completeBaseName();
    for (int i = 0; i < 5; ++i)
      EXPECT_TRUE(QFileInfo::exists(QDir(carpeta).filePath(QStringLiteral("thumbs%1/%2.bmp").arg(i).arg(base))))
          << codigo << " thumbnail " << i;
    EXPECT_EQ(ImagenArticulo::NombreDeArchivo(QString::fromLatin1(codigo)) + ".jpg", guardada);
    nombres << guardada;
  }
  // Saved again, the article keeps its picture's name and no other file appears.
  const qsizetype archivos = QDir(carpeta).entryList(QDir::Files).size();
  DatosArticulo otra = Yerba();
  otra.codigoBarra = QStringLiteral("2");
  otra.imagen = foto;
  // The article with barcode 2 is "A/B"; it comes back with the name already stored for it.
  otra.rutaImagen = nombres[1];
  ASSERT_TRUE(g.Graba(otra).ok);
  EXPECT_EQ(Columna(*db, "SELECT RUTAIMAGEN FROM V_MA_ARTICULOS WHERE TRIM(CODIGOBARRA) = '2'"), nombres[1]);
  EXPECT_EQ(QDir(carpeta).entryList(QDir::Files).size(), archivos);
  EXPECT_EQ(QSet<QString>(nombres.begin(), nombres.end()).size(), nombres.size()) << nombres.join(" ").toStdString();
  EXPECT_EQ(nombres[2], QStringLiteral("AB.jpg")) << "a plain code is its own name, as stored pictures are";
  EXPECT_EQ(ImagenArticulo::NombreDeArchivo(QStringLiteral(" A/B ")), ImagenArticulo::NombreDeArchivo("A/B"));
  // Nothing was written outside the picture folder.
  EXPECT_EQ(QDir(QDir(trabajo).filePath("a")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("b")});
  EXPECT_FALSE(QFileInfo::exists(QDir(trabajo).filePath("fuera.jpg")));
  EXPECT_FALSE(QFileInfo::exists(QDir(trabajo).filePath("a/fuera.jpg")));
  // The picture's own routines refuse a name that is a path.
  QString nombre, motivo;
  EXPECT_FALSE(ImagenArticulo::GeneraThumbs(carpeta, foto, QStringLiteral("x.png"), QStringLiteral("../y"), 0, nombre,
                                            true, &motivo));
  EXPECT_TRUE(motivo.contains(QStringLiteral("no sirve como nombre de imagen"))) << motivo.toStdString();
  ASSERT_TRUE(foto.save(QDir(trabajo).filePath("a/b/victima.jpg")));
  // Seen from the picture folder, "../victima" is the file just saved in a/b, so it would
  // disappear if the name were followed.
  ImagenArticulo::BorraImagenYThumbs(carpeta, QStringLiteral("../victima"), 0);
  EXPECT_TRUE(QFileInfo::exists(QDir(trabajo).filePath("a/b/victima.jpg")));
}

// Reading the highest code and storing the next must act as one step between processes; otherwise
// two of them could take the same number.
TEST(GrabaArticulo, DosPuestosALaVezTomanCodigosDistintos) {
  QString ruta;
  { auto db = AbreBaseArticulos("puestos.db", &ruta); }
  constexpr int kPuestos = 2, kArticulos = 30;
  std::vector<std::unique_ptr<QProcess>> procesos;
  for (int i = 0; i < kPuestos; ++i) {
    auto p = std::make_unique<QProcess>();
    // Error output joins the normal output, so anything a process complains about reaches the line
    // check below and fails the test.
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QStringLiteral(PUESTO_ARTICULOS), {ruta, QString::number(kArticulos), QStringLiteral("P%1").arg(i)});
    ASSERT_TRUE(p->waitForStarted(10000)) << PUESTO_ARTICULOS;
    procesos.push_back(std::move(p));
  }
  // A multiset keeps repeats, which the later comparison with a set needs in order to notice a
  // code given twice.
  std::multiset<QString> codigos;
  for (auto& p : procesos) {
    // Waiting begins only after both processes were started, so that their saves can overlap.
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
  // With 60 distinct codes, a maximum of 60 means numbering ran from 1 without gaps.
  EXPECT_EQ(Columna(*db, "SELECT MAX(CAST(TRIM(IDARTICULO) AS INTEGER)) FROM V_MA_ARTICULOS"),
            QString::number(kPuestos * kArticulos));
  EXPECT_EQ(Columna(*db, "SELECT COUNT(*) FROM V_MA_PRECIOS"), QString::number(kPuestos * kArticulos));
}

}  // namespace
