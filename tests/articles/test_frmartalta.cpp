// The article form driven as the operator does, against the test's HTTP server and a real database file:
// a barcode the master base knows fills the form, the picture comes from the product service, cost and
// utility give the price, F2 saves; a picture of the form is written.
#include "articles/frmartalta.h"
#include "baseart.h"
#include "servidorprueba.h"
#include "session/formato.h"
#include "data/db_dll.h"
#include "support/letra_escritorio.h"
#include "support/operador_test.h"
#include "support_forms/forms_test.h"

#include <QFile>
#include <QFileInfo>

namespace {

class FormArticulo : public ServidorPrueba {
protected:
  void SetUp() override {
    ServidorPrueba::SetUp();
    Prueba::PantallaDeEscritorio();
    Prueba::AseguraAplicacion();
    base_ = AbreBaseArticulos("form.db");
    ASSERT_TRUE(base_->gCnn.Execute("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE) VALUES ('   1', 'Lista general')"));
  }
  void Configura(FrmArtAlta& f) {
    f.db = base_.get();
    f.config.wsArticulos = base + QStringLiteral("/maestra/");
    f.config.urlProductInfo = base + QStringLiteral("/api/v1");
    f.config.apiKey = QStringLiteral("clave+secreta/1");
    f.config.servidorImagenes = base;
    f.config.carpetaImagenes = QDir(carpeta).filePath(QStringLiteral("fotos"));
    f.config.segundosServicio = 3;
    f.config.articulo.idLista = QStringLiteral("1");
  }
  // The form shown and the barcode the master base knows typed into its code box, confirmed with Enter.
  void TecleaElCodigoDeBarras(FrmArtAlta& f) {
    Configura(f);
    f.Show();
    f.Campo("Codigo").SetFocus();
    Prueba::Escribe(f, QStringLiteral("7790001234567"));
    Prueba::Pulsa(f, 13);
  }
  std::unique_ptr<DB_Dll> base_;
};

TEST_F(FormArticulo, UnCodigoDeBarrasLlenaElFormularioYF2Graba) {
  FrmArtAlta f;
  TecleaElCodigoDeBarras(f);
  EXPECT_EQ(f.Campo("Descripcion").Text(), QStringLiteral("YERBA [PREMIUM] 1KG"));
  EXPECT_EQ(f.TxtDesc(0).Text(), QStringLiteral("ALMACEN"));
  EXPECT_EQ(f.TxtDesc(1).Text(), QStringLiteral("LA TRANQUERA"));
  EXPECT_EQ(f.Campo("IdRubro").Text(), QStringLiteral("1000"));
  EXPECT_EQ(f.LblProceso->Caption(), QStringLiteral("Encontrado..."));
  ASSERT_TRUE(f.TieneImagen()) << "the product picture from the service";
  EXPECT_TRUE(f.Campo("RutaImagen").Text().endsWith(QStringLiteral("/fotos/7790001234567.jpg")))
      << f.Campo("RutaImagen").Text().toStdString();
  EXPECT_EQ(f.ListView1->ListItemsCount(), 2);

  f.Campo("Costo").SetFocus();
  Prueba::Escribe(f, QStringLiteral("100"));
  Prueba::Pulsa(f, 13);
  f.Campo("Utl_P1").SetFocus();
  Prueba::Escribe(f, QStringLiteral("30"));
  Prueba::Pulsa(f, 13);
  EXPECT_EQ(f.Campo("Precio").Text(), QStringLiteral("130") + SeparadorDecimal() + QStringLiteral("00"));

  Prueba::Captura(f, QStringLiteral("frmartalta"));
  Prueba::Pulsa(f, 113);  // F2
  ASSERT_TRUE(f.GrabadoOk) << f.LblProceso->Caption().toStdString();
  EXPECT_TRUE(f.pAceptar);
  EXPECT_FALSE(f.Visible()) << "the save hands control back to the host";
  EXPECT_EQ(f.CodigoGrabado.trimmed(), QStringLiteral("1"));
  EXPECT_EQ(f.CodArtNuevo, QStringLiteral("7790001234567")) << "the last barcode queried";
  EXPECT_EQ(
      Columna(*base_,
              "SELECT DESCRIPCION || '/' || TRIM(CODIGOBARRA) || '/' || PRECIO1 || '/' || COSTO FROM V_MA_ARTICULOS"),
      QStringLiteral("YERBA [PREMIUM] 1KG/7790001234567/130/100"));
  EXPECT_EQ(Columna(*base_, "SELECT COUNT(*) FROM V_MA_PRECIOS"), QStringLiteral("1"));
  EXPECT_EQ(Columna(*base_, "SELECT RUTAIMAGEN FROM V_MA_ARTICULOS"), QStringLiteral("1.jpg"))
      << "stored under the article's code in the picture folder";
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(QFileInfo::exists(QDir(f.config.carpetaImagenes).filePath(QStringLiteral("thumbs%1/1.bmp").arg(i))))
        << "thumbnail " << i;
  EXPECT_EQ(QImage(QDir(f.config.carpetaImagenes).filePath(QStringLiteral("thumbs0/1.bmp"))).width(), 20);
  // The same barcode again loads the stored article, picture included.
  f.Show();
  f.Campo("Codigo").SetFocus();
  Prueba::Escribe(f, QStringLiteral("7790001234567"));
  Prueba::Pulsa(f, 13);
  EXPECT_EQ(f.Campo("IdArticulo").Text(), QStringLiteral("1"));
  EXPECT_EQ(f.Campo("Descripcion").Text(), QStringLiteral("YERBA [PREMIUM] 1KG"));
  EXPECT_TRUE(f.TieneImagen());
  f.Unload();
}

TEST_F(FormArticulo, SinBaseMaestraElServicioDeProductosLlenaElFormulario) {
  FrmArtAlta f;
  Configura(f);
  f.config.wsArticulos = DireccionCerrada() + QStringLiteral("/maestra/");
  f.DesdeConsulta = true;
  f.Show();
  f.ChkBuscarImagen->SetValue(1);
  f.Campo("Codigo").SetFocus();
  Prueba::Escribe(f, QStringLiteral("7790001234567"));
  Prueba::Pulsa(f, 13);
  EXPECT_EQ(f.Campo("Descripcion").Text(), QStringLiteral("YERBA MATE SUAVE 1 KG"));
  EXPECT_EQ(f.TxtDesc(2).Text(), QStringLiteral("KILOGRAMO"));
  // A code nobody knows: the reason shows, nothing is filled, and the barcode picture is still tried.
  f.Inicializa();
  f.Campo("Codigo").SetFocus();
  Prueba::Escribe(f, QStringLiteral("999"));
  Prueba::Pulsa(f, 13);
  EXPECT_TRUE(f.LblProceso->Caption().contains(QStringLiteral("No se ha encontrado el CODIGO de BARRAS")))
      << f.LblProceso->Caption().toStdString();
  EXPECT_EQ(f.lblMensaje->Caption(), QStringLiteral("No se encontro la imagen para el Codigo 999"));
  // F2 without description writes nothing; the host still reads the save command as run.
  f.Campo("Descripcion").SetText(QString());
  Prueba::Pulsa(f, 113);
  EXPECT_FALSE(f.GrabadoOk);
  EXPECT_TRUE(f.pAceptar);
  EXPECT_TRUE(f.Visible()) << "opened from a lookup, the form stays";
  EXPECT_EQ(Columna(*base_, "SELECT COUNT(*) FROM V_MA_ARTICULOS"), QStringLiteral("0"));
  f.Unload();
}

// The barcode picture is downloaded into the picture folder to be shown; the downloaded file never stays
// there: stored under the article's code on F2, and gone whether the article is saved, the form cleared or
// closed with Esc.
TEST_F(FormArticulo, LaImagenDescargadaPorCodigoNoQuedaEnLaCarpeta) {
  const auto descargas = [](const FrmArtAlta& f) {
    return QDir(f.config.carpetaImagenes).entryList({QStringLiteral("UPC_*")}, QDir::Files);
  };
  QDir(QDir(carpeta).filePath(QStringLiteral("fotos"))).removeRecursively();  // an earlier run's files
  const auto teclea = [](FrmArtAlta& f) {
    f.ChkBaseMaestra->SetValue(0);
    f.ChkBuscarImagen->SetValue(1);
    f.Campo("Codigo").SetFocus();
    Prueba::Escribe(f, QStringLiteral("7790001234567"));
    Prueba::Pulsa(f, 13);
    ASSERT_EQ(f.lblMensaje->Caption(), QStringLiteral("Imagen descargada con exito..."));
    ASSERT_TRUE(f.TieneImagen());
  };
  {
    // Closed with Esc.
    FrmArtAlta f;
    Configura(f);
    f.Show();
    teclea(f);
    EXPECT_EQ(descargas(f).size(), 1) << "shown from the downloaded file";
    Prueba::Captura(f, QStringLiteral("frmartalta_imagen_descargada"));
    Prueba::Pulsa(f, 27);
    EXPECT_FALSE(f.pAceptar);
    EXPECT_EQ(descargas(f), QStringList()) << "cancelled: the download is removed";
  }
  {
    // The form cleared for another article, then the picture downloaded again and saved.
    FrmArtAlta f;
    Configura(f);
    f.DesdeConsulta = true;
    f.Show();
    teclea(f);
    f.Inicializa();
    EXPECT_EQ(descargas(f), QStringList()) << "cleared off the form";
    teclea(f);
    Prueba::Pulsa(f, 113);  // F2
    ASSERT_TRUE(f.GrabadoOk) << f.LblProceso->Caption().toStdString();
    EXPECT_EQ(descargas(f), QStringList()) << "saved: stored under the code, the download removed";
    EXPECT_TRUE(QFileInfo::exists(QDir(f.config.carpetaImagenes).filePath(QStringLiteral("1.jpg"))));
    EXPECT_EQ(Columna(*base_, "SELECT RUTAIMAGEN FROM V_MA_ARTICULOS"), QStringLiteral("1.jpg"));
    f.Unload();
  }
  // A company without the article, as at the first save.
  const auto otraBase = [&](const char* nombre) {
    base_ = AbreBaseArticulos(nombre);
    ASSERT_TRUE(base_->gCnn.Execute("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE) VALUES ('   1', 'Lista general')"));
  };
  {
    // F2 refused (no description): the form is hidden, not unloaded, and the download goes all the same.
    ASSERT_NO_FATAL_FAILURE(otraBase("form_rechazo.db"));
    FrmArtAlta f;
    Configura(f);
    f.Show();
    teclea(f);
    f.Campo("Descripcion").SetText(QString());
    Prueba::Pulsa(f, 113);
    EXPECT_FALSE(f.GrabadoOk);
    EXPECT_FALSE(f.Visible());
    EXPECT_TRUE(f.Cargado());
    EXPECT_EQ(descargas(f), QStringList()) << "refused: the download is removed";
    f.Unload();
  }
  {
    // The picture cannot be stored (a file stands where its thumbnails' folder goes): the article is saved, the
    // operator told, and its row never names the download the form removes.
    ASSERT_NO_FATAL_FAILURE(otraBase("form_sin_miniaturas.db"));
    OperadorDePrueba op;
    op->AceptaAvisos();
    op->AlFallar = [](const QString&) {};  // the form's other boxes are answered as the console answers them
    QFile tapon(QDir(QDir(carpeta).filePath(QStringLiteral("fotos"))).filePath(QStringLiteral("thumbs0")));
    QDir(QFileInfo(tapon).absolutePath()).removeRecursively();
    QDir().mkpath(QFileInfo(tapon).absolutePath());
    ASSERT_TRUE(tapon.open(QIODevice::WriteOnly));
    tapon.close();
    FrmArtAlta f;
    Configura(f);
    f.DesdeConsulta = true;
    f.Show();
    teclea(f);
    Prueba::Pulsa(f, 113);
    ASSERT_TRUE(f.GrabadoOk) << f.LblProceso->Caption().toStdString();
    EXPECT_EQ(descargas(f), QStringList());
    const QString ruta = Columna(*base_, "SELECT RUTAIMAGEN FROM V_MA_ARTICULOS");
    EXPECT_TRUE(ruta.isEmpty() || QFileInfo::exists(QDir(f.config.carpetaImagenes).filePath(ruta)))
        << "RUTAIMAGEN names a file that is gone: " << ruta.toStdString();
    EXPECT_TRUE(op->Textos().join(QLatin1Char(' ')).contains(QStringLiteral("No se pudo crear la carpeta de imágenes")))
        << op->Textos().join(QStringLiteral(" | ")).toStdString();
    f.Unload();
  }
}

// The form filled by a barcode at the desktop's font (the program's default size and a large one), at its designed
// size and filling the screen: every caption, box, button and heading whole.
class FormArticuloALaLetra : public FormArticulo, public ::testing::WithParamInterface<const char*> {
protected:
  // The desktop's settings file in the case's own folder, never the user's.
  void SetUp() override {
    FormArticulo::SetUp();
    qputenv("PERCIBOS_CONFIG_DIR", carpeta.toUtf8());
  }
  void TearDown() override {
    qunsetenv("PERCIBOS_CONFIG_DIR");
    FormArticulo::TearDown();
  }
};

TEST_P(FormArticuloALaLetra, SeLeeEntero) {
  const QString letra = QString::fromLatin1(GetParam());
  ASSERT_TRUE(Prueba::LetraDelEscritorio(letra, DBPrincipal().gDBName));
  FrmArtAlta f;
  TecleaElCodigoDeBarras(f);
  ASSERT_EQ(f.LblProceso->Caption(), QStringLiteral("Encontrado..."));
  EXPECT_EQ(f.Campo("Descripcion").Font().Size, letra.toDouble());
  EXPECT_EQ(Prueba::NoCabeEnSusTamanos(f), QStringList());
  EXPECT_TRUE(QFileInfo(Prueba::Captura(f, QStringLiteral("frmartalta_letra_") + letra)).size() > 0);
}

INSTANTIATE_TEST_SUITE_P(Letras, FormArticuloALaLetra, ::testing::Values("9", "11"));

}  // namespace
