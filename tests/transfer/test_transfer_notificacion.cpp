// The transfer notice: where it goes beside the taskbar, how it grows and leaves, that it never takes the
// focus, and a picture of it in the middle of a transfer.
#include "support/letra_escritorio.h"
#include "support_forms/forms_test.h"
#include "transfer/cftp.h"
#include "transfer/frmnotificacionrecepcioon.h"
#include "transfer/modnotificacion.h"
#include "data/db_dll.h"

#include <QDir>
#include "support/montos_test.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(UbicacionDelAviso, LadoDeLaBarraYDesplazamiento) {
  struct Caso {
    const char* que;
    QRect barra;  // pixels
    int lugar;
    double desplazamiento;
  } casos[] = {
      {"abajo", QRect(QPoint(0, 728), QPoint(1365, 767)), 1, 40 * 15},
      {"derecha", QRect(QPoint(1300, 0), QPoint(1365, 767)), 2, 66 * 15},
      {"izquierda", QRect(QPoint(0, 0), QPoint(59, 767)), 3, 60 * 15},
      {"arriba", QRect(QPoint(0, 0), QPoint(1365, 29)), 4, 30 * 15},
      {"ninguna: flotando", QRect(QPoint(10, 10), QPoint(100, 100)), 0, 0},
      {"ninguna: ancho 600 justo", QRect(QPoint(0, 0), QPoint(599, 29)), 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    const UbicacionBarra u = UbicaJuntoBarra(c.barra);
    EXPECT_EQ(u.Lugar, c.lugar);
    EXPECT_DOUBLE_EQ(u.Desplazamiento, c.desplazamiento);
  }
}

class AvisoTransferencia : public ::testing::Test {
protected:
  void SetUp() override { Prueba::AseguraAplicacion(); }
  void TearDown() override {
    if (n.Cargado()) n.Unload();
    if (otra.Cargado()) otra.Unload();
  }
  // The notice as it stands in the middle of an upload: the second of three files, 2 of its 5 MB sent.
  void MuestraEnPlenaSubida() {
    n.Load();
    n.SetCaption(QStringLiteral("||FTP Subiendo||"));
    n.LblTitulo->SetCaption(QStringLiteral("Subiendo 2 de 3"));
    n.LblInfo->SetCaption(QStringLiteral("Subiendo Recibo_0001-00001234.pdf"));
    FijaProgreso(*n.pb, 2 * 1048576, 5 * 1048576);
    n.LblProgreso->SetCaption(cFTP::MuestraMB(2 * 1048576, 5 * 1048576));
    MuestraNotificacion(n, 0, 220, 5, 6375, 2190);
  }
  FrmNotificacionRecepcioon n;
  Form otra{QStringLiteral("Otra"), {{"Form", "Otra", -1, "", 0, 0, 4000, 3000, "Otra ventana"}}};
};

TEST_F(AvisoTransferencia, SeMuestraJuntoALaBarraSinTomarElFocoYSeVaDescargado) {
  otra.Show();
  ASSERT_TRUE(Prueba::EsperaHasta([&] { return FormularioActivo() == &otra; }));
  const QSize pantalla(1366, 768);
  struct Caso {
    const char* que;
    std::optional<QRect> barra;
    double left, top;  // twips, at full height
  } casos[] = {
      {"abajo", QRect(QPoint(0, 728), QPoint(1365, 767)), 1366 * 15 - 6375, 768 * 15 - 2190 - 600},
      {"derecha", QRect(QPoint(1300, 0), QPoint(1365, 767)), 1366 * 15 - 6375 - 990, 768 * 15 - 2190},
      {"arriba", QRect(QPoint(0, 0), QPoint(1365, 29)), 1366 * 15 - 6375, 450},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    MuestraNotificacionEn(n, 0, 220, 5, 6375, 2190, c.barra, pantalla);
    EXPECT_TRUE(n.Visible());
    EXPECT_DOUBLE_EQ(n.Width(), 6375);
    EXPECT_DOUBLE_EQ(n.Height(), 2190);
    EXPECT_DOUBLE_EQ(n.Left(), c.left);
    EXPECT_DOUBLE_EQ(n.Top(), c.top);
    EXPECT_TRUE(n.Ventana()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_NEAR(n.Ventana()->windowOpacity(), 220 / 255.0, 0.01);
    DoEvents();
    EXPECT_EQ(FormularioActivo(), &otra);  // the operator keeps the window they work in
    MuestraNotificacionEn(n, 1, 220, 5, 6375, 2190, c.barra, pantalla);
    EXPECT_FALSE(n.Cargado());
  }
}

TEST_F(AvisoTransferencia, CreceDesdeAbajoPasoAPasoYSeAchicaAntesDeIrse) {
  // A short window grows to its full height keeping its bottom edge; at the top it grows downward.
  const QSize pantalla(1366, 768);
  const QRect abajo(QPoint(0, 728), QPoint(1365, 767));
  MuestraNotificacionEn(n, 0, 255, 100, 6375, 700, abajo, pantalla);
  EXPECT_GT(n.Height(), 1515);
  EXPECT_LE(n.Height(), 1615);
  EXPECT_DOUBLE_EQ(n.Top() + n.Height(), 768 * 15 - 600);
  n.Unload();
  const QRect arriba(QPoint(0, 0), QPoint(1365, 29));
  MuestraNotificacionEn(n, 0, 255, 100, 6375, 700, arriba, pantalla);
  EXPECT_DOUBLE_EQ(n.Top(), 450);
  EXPECT_GT(n.Height(), 1515);
  // A step of zero never ends the loop by itself: it stops after its 1001 turns.
  n.Unload();
  MuestraNotificacionEn(n, 0, 255, 0, 6375, 700, abajo, pantalla);
  EXPECT_DOUBLE_EQ(n.Height(), 700);
  MuestraNotificacionEn(n, 1, 255, 0, 6375, 700, abajo, pantalla);
  EXPECT_FALSE(n.Cargado());
  // Without a taskbar the window keeps its size and sits in the bottom-right corner.
  n.Load();
  const double ancho = n.Width();
  MuestraNotificacionEn(n, 0, 220, 5, 6375, 2190, std::nullopt, pantalla);
  EXPECT_DOUBLE_EQ(n.Width(), ancho);
  EXPECT_DOUBLE_EQ(n.Left(), 1366 * 15 - ancho);
  EXPECT_DOUBLE_EQ(n.Top() + n.Height(), 768 * 15);
}

TEST_F(AvisoTransferencia, RetratoEnPlenaSubida) {
  MuestraEnPlenaSubida();
  EXPECT_EQ(n.pb->Value(), 2 * 1048576);
  EXPECT_EQ(n.LblProgreso->Caption(), Prueba::Mostrado("2.00 de 5.00 MB"));
  EXPECT_FALSE(QImage(Prueba::Captura(n, QStringLiteral("aviso_en_subida"))).isNull());
}

// The notice at the desktop's font (the program's default size and a large one) with a long file name: its title,
// its lines and its progress whole.
class AvisoTransferenciaALaLetra : public AvisoTransferencia, public ::testing::WithParamInterface<const char*> {
protected:
  // The desktop's settings file in the case's own folder, never the user's.
  void SetUp() override {
    AvisoTransferencia::SetUp();
    qputenv("PERCIBOS_CONFIG_DIR", qEnvironmentVariable("PERCIBOS_TEST_WORK", QDir::currentPath()).toUtf8());
  }
  void TearDown() override {
    AvisoTransferencia::TearDown();
    qunsetenv("PERCIBOS_CONFIG_DIR");
  }
};

TEST_P(AvisoTransferenciaALaLetra, SeLeeEntero) {
  const QString letra = QString::fromLatin1(GetParam());
  ASSERT_TRUE(Prueba::LetraDelEscritorio(letra, DBPrincipal().gDBName));
  MuestraEnPlenaSubida();
  EXPECT_EQ(n.LblInfo->Font().Size, letra.toDouble());
  EXPECT_EQ(Prueba::NoCabeEnSusTamanos(n), QStringList());
  EXPECT_FALSE(QImage(Prueba::Captura(n, QStringLiteral("aviso_letra_") + letra)).isNull());
}

INSTANTIATE_TEST_SUITE_P(Letras, AvisoTransferenciaALaLetra, ::testing::Values("9", "11"));

}  // namespace
