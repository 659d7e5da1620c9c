// The toolbar and the workstation: style sections of HD627MW.INI, the command line and environment
// names, icon files per item and state, how an icon is scaled into its box, what the states look like,
// and the collections screen's bar in every colour style.
#include "barra_test.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <functional>

#include "platform/kolmvek2/sesion.h"

using namespace Barra;
using namespace Prueba;

namespace {
class Estilos : public Entorno {};

QString CarpetaIconos() { return QStringLiteral(PERCIBOS_SOURCE_DIR "/src/controls/toolbar/img_menu"); }

// A PNG of w x h pixels filled with one colour.
void EscribePng(const QString& ruta, int w, int h, QColor c = QColor(255, 0, 0)) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(c);
  ASSERT_TRUE(img.save(ruta)) << ruta.toStdString();
}

// The bounding box of the pixels of colour c in an image.
QRect Caja(const QImage& img, QColor c) {
  QRect r;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) == c) r = r.united(QRect(x, y, 1, 1));
  return r;
}

int Cuenta(const QImage& img, QRect zona, const std::function<bool(QColor)>& es) {
  int n = 0;
  for (int y = zona.top(); y <= zona.bottom(); ++y)
    for (int x = zona.left(); x <= zona.right(); ++x)
      if (img.valid(x, y) && es(img.pixelColor(x, y))) ++n;
  return n;
}
int Cuenta(const QImage& img, QRect zona, QColor c) {
  return Cuenta(img, zona, [c](QColor p) { return p == c; });
}
bool Claro(QColor p) { return p.red() > 200 && p.green() > 200 && p.blue() > 200; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Workstation names and the style lookup

TEST_F(Estilos, ValorDeLaLineaDeComandos) {
  const struct {
    const char* linea;
    const char* clave;
    const char* valor;
  } casos[] = {
      {"@dbname=\"MyDb\";@usr=ana", "@dbname", "MyDb"},
      {"x @DbName = Empresa1 ; resto", "@dbname", "Empresa1"},
      {"@dbname MyDb", "@dbname", ""},
      {"@dbname=\"\"", "@dbname", ""},
      {"@dbname=\"a", "@dbname", "\"a"},
      {"", "@dbname", ""},
      {"@dbname=x", "  ", ""},
  };
  for (const auto& c : casos) {
    ModUtilVekBar::FijaLineaComandos(QString::fromUtf8(c.linea));
    EXPECT_EQ(ModUtilVekBar::LeeParametroLinea(c.clave), QString::fromUtf8(c.valor)) << c.linea;
  }
}

TEST_F(Estilos, BaseYUsuarioDelEstilo) {
  EXPECT_EQ(ModUtilVekBar::ObtieneUsuarioEstilo(), QStringLiteral("DEFAULT"));
  EXPECT_EQ(ModUtilVekBar::ObtieneBaseEstilo(), QStringLiteral("DEFAULT"));
  qputenv("DBNAME", " tercera ");
  EXPECT_EQ(ModUtilVekBar::ObtieneBaseEstilo(), QStringLiteral("tercera"));
  qputenv("GDBNAME", "segunda");
  EXPECT_EQ(ModUtilVekBar::ObtieneBaseEstilo(), QStringLiteral("segunda"));
  qputenv("VQK_DBNAME", "primera");
  EXPECT_EQ(ModUtilVekBar::ObtieneBaseEstilo(), QStringLiteral("primera"));
  // "@dbname" without "=" gives nothing and the environment is tried.
  ModUtilVekBar::FijaLineaComandos("@dbname MyDb");
  EXPECT_EQ(ModUtilVekBar::ObtieneBaseEstilo(), QStringLiteral("primera"));
  ModUtilVekBar::FijaLineaComandos("@dbname=\"MyDb\";");
  EXPECT_EQ(ModUtilVekBar::ObtieneBaseEstilo(), QStringLiteral("MyDb"));
  qputenv("USERNAME", "  ana ");
  EXPECT_EQ(ModUtilVekBar::ObtieneUsuarioEstilo(), QStringLiteral("ana"));
}

TEST_F(Estilos, OrdenDeLasSeccionesDeEstilo) {
  qputenv("COMPUTERNAME", "pc1");
  // Each row: the sections present (with their Styles value) and the section chosen for ANA, EMP.
  const struct {
    const char* ini;
    const char* seccion;
  } casos[] = {
      {"[EMP_EMPStyles]\nStyles=2\n[PC1|ANA_EMPStyles]\nStyles=2\n[ANA_EMPStyles]\nStyles=2\n"
       "[PC1|ANAStyles]\nStyles=2\n[ANAStyles]\nStyles=2\n",
       "ANAStyles"},
      {"[EMP_EMPStyles]\nStyles=2\n[PC1|ANA_EMPStyles]\nStyles=2\n[ANA_EMPStyles]\nStyles=2\n[PC1|ANAStyles]\nStyles="
       "2\n",
       "PC1|ANAStyles"},
      {"[EMP_EMPStyles]\nStyles=2\n[PC1|ANA_EMPStyles]\nStyles=2\n[ANA_EMPStyles]\nStyles=2\n", "ANA_EMPStyles"},
      {"[EMP_EMPStyles]\nStyles=2\n[PC1|ANA_EMPStyles]\nStyles=2\n", "PC1|ANA_EMPStyles"},
      {"[EMP_EMPStyles]\nStyles=2\n", "EMP_EMPStyles"},
      // Values outside 0..99 do not qualify; the last step takes the first *STYLES section anyway.
      {"[otra]\nx=1\n[xSTYLES]\n[ANAStyles]\nStyles=150\n[EMP_EMPStyles]\nStyles=-1\n", "xSTYLES"},
      {"[ANAStyles]\nStyles=abc\n", "ANAStyles"},  // "abc" reads 0: a valid number
      {"[general]\nx=1\n", ""},
  };
  for (const auto& c : casos) {
    EscribeIni(QString::fromUtf8(c.ini));
    EXPECT_EQ(ModUtilVekBar::BuscaSeccionEstilo("hd627mw.ini", "ana", "emp"), QString::fromUtf8(c.seccion)) << c.ini;
  }
  // Without a computer name the candidates that hold it are skipped.
  qunsetenv("COMPUTERNAME");
  EscribeIni("[PC1|ANAStyles]\nStyles=2\n[ANA_EMPStyles]\nStyles=3\n");
  EXPECT_EQ(ModUtilVekBar::BuscaSeccionEstilo("hd627mw.ini", "ana", "emp"), QStringLiteral("ANA_EMPStyles"));
}

TEST_F(Estilos, EstiloDeLaBarraDesdeElArchivo) {
  KolmVek2::Sesion::Instancia().FijaIdentidades("PC1", "ANA");
  const struct {
    const char* ini;
    int estilo;
  } casos[] = {
      {"[ANAStyles]\nStyles=0\n", 1},
      {"[ANAStyles]\nStyles=1\n", 2},
      {"[ANAStyles]\nStyles=2\n", 3},
      {"[ANAStyles]\nStyles=3\n", 4},
      {"[ANAStyles]\nStyles=4\n", 5},
      {"[ANAStyles]\nStyles=7\n", 2},
      {"[ANAStyles]\nStyles=2.5\n", 3},  // halves to even: 2
      {"[ANAStyles]\nStyles=3.5\n", 5},  // halves to even: 4
      {"[ANAStyles]\nStyles=3abc\n", 4},
      {"[zzSTYLES]\nStyles=150\n", 2},  // the last step's value is used as it is: 150 maps to 2
      // A number too big for 16 bits spoils the search; the maker's reader answers next.
      {"[ANAStyles]\nStyles=99999\n[ANAStyles2]\n", 1},
      // No section: the maker's reader, with its default "0", gives style 1.
      {"[UtilVekBar_EMP]\nEstilo=3\n", 1},
  };
  for (const auto& c : casos) {
    EscribeIni(QString::fromUtf8(c.ini));
    EXPECT_EQ(ModUtilVekBar::LeeEstiloBarra("ana", "emp"), c.estilo) << c.ini;
  }
  KolmVek2::Sesion::Instancia().FijaIdentidades(QString(), QString());
}

TEST_F(Estilos, LaBarraTomaElEstiloDeSuContexto) {
  EscribeIni("[ANAStyles]\nStyles=2\n[LUISStyles]\nStyles=4\n[DEFAULTStyles]\nStyles=3\n");
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  EXPECT_EQ(b.Estilo(), 4);  // the workstation's user (DEFAULT) at load
  b.SetContextUserName("  ana ");
  EXPECT_EQ(b.ContextUserName(), QStringLiteral("ana"));
  EXPECT_EQ(b.Estilo(), 3);
  EXPECT_EQ(b.NormalBackColor(), RGB(160, 155, 135));
  // The theme's way: Theme applies the settings' style, then ApplyColorStyle its own.
  b.SetContextUserName("luis");
  b.AsignaPropiedad("Theme", "3");
  EXPECT_EQ(b.Theme(), 5);
  b.ApplyColorStyle(1);
  EXPECT_EQ(b.Estilo(), 1);
  EXPECT_EQ(b.NormalBackColor(), RGB(96, 138, 204));
  // A property the bar does not have is refused by name, as the theme expects.
  EXPECT_NE(NumeroDeError([&] { b.AsignaPropiedad("StyleBar", "1"); }), 0);
}

TEST_F(Estilos, FuenteDeLosTitulos) {
  qputenv("USERNAME", "ana");
  ModUtilVekBar::FijaLineaComandos("@dbname=emp");
  EscribeIni("[ANA_EMPFont]\nFont=Noto Sans\n");
  FrmBarra f(14415, 975);
  EXPECT_EQ(f.UtilVek1->LblText(5).Font().Name, QStringLiteral("Noto Sans"));
  EscribeIni("[ANA_EMPFont]\nFont=\n");
  FrmBarra g(14415, 975);
  EXPECT_EQ(g.UtilVek1->LblText(5).Font().Name, QStringLiteral("Segoe UI"));
}

// ---------------------------------------------------------------------------------------------
// Icon files

TEST_F(Estilos, ArchivosDeIconoPorEstado) {
  const QString dir = Carpeta() + QStringLiteral("/iconos/");
  QDir().mkpath(dir);
  EscribePng(dir + "NUEVO.png", 42, 42, QColor(255, 0, 0));
  EscribePng(dir + "NUEVO_over.png", 42, 42, QColor(0, 255, 0));
  EscribePng(dir + "NUEVO_dis.png", 42, 42, QColor(0, 0, 255));
  EscribePng(dir + "GRABAR.png", 42, 42, QColor(255, 0, 0));
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  b.ClearItems();
  b.LoadIconsFromFolder(dir);
  b.AddItem("Nuevo", "Nuevo");
  b.AddItem("grabar", "Grabar");
  b.AddItem("OTRO", "Otro");
  EXPECT_EQ(b.Item(0).PngPath, dir + "NUEVO.png");
  EXPECT_EQ(b.Item(0).PngOverPath, dir + "NUEVO_over.png");
  EXPECT_EQ(b.Item(0).PngDisPath, dir + "NUEVO_dis.png");
  EXPECT_TRUE(b.Item(1).PngOverPath.isEmpty());
  EXPECT_FALSE(b.Item(2).UsesPng);
  f.Show();
  auto colorIcono = [&](int i) { return b.ImgIcon(i).Imagen().pixelColor(28, 17); };
  EXPECT_EQ(colorIcono(0), QColor(255, 0, 0));
  MueveA(b, CentroItem(b, 0));
  EXPECT_EQ(colorIcono(0), QColor(0, 255, 0));
  MueveA(b, QPoint(3, 3));
  EXPECT_EQ(colorIcono(0), QColor(255, 0, 0));
  b.SetActive("NUEVO");
  EXPECT_EQ(colorIcono(0), QColor(0, 255, 0));
  b.SetItemEnabled("NUEVO", false);
  EXPECT_EQ(colorIcono(0), QColor(0, 0, 255));
  b.SetItemEnabled("NUEVO", true);
  b.SetEnabled(false);  // the whole bar off: the disabled icon as well
  EXPECT_EQ(colorIcono(0), QColor(0, 0, 255));
  // Without a "_dis" file a disabled item keeps its normal icon.
  b.SetEnabled(true);
  b.SetItemEnabled("GRABAR", false);
  EXPECT_EQ(colorIcono(1), QColor(255, 0, 0));
  // A folder that holds nothing falls back to the program's own icon set.
  b.LoadIconsFromFolder(Carpeta() + "/vacia");
  EXPECT_EQ(b.Item(0).PngPath, UtilVek::CarpetaIconosIncluidos() + "NUEVO.png");
  EXPECT_TRUE(b.Item(0).UsesPng);
  EXPECT_FALSE(b.Item(2).UsesPng);
}

TEST_F(Estilos, CarpetaDeIconosJuntoAlPrograma) {
  const QString programa = Carpeta() + "/programa/";
  const struct { const char* sub; } casos[] = {{"images/img_menu"}, {"imagenes/img_menu"}, {"img_menu"}};
  // Each one found wins over those after it in the search order.
  for (const auto& c : casos) {
    QDir().mkpath(programa + c.sub);
    EscribePng(programa + c.sub + "/NUEVO.png", 8, 8);
    FrmBarra f(14415, 975);
    f.UtilVek1->LoadIconsFromFolder("");
    EXPECT_EQ(f.UtilVek1->ResolveImageFolder(), programa + c.sub + "/") << c.sub;
  }
  // The folder the host gives comes first when it exists.
  FrmBarra f(14415, 975);
  f.UtilVek1->LoadIconsFromFolder(CarpetaIconos());
  EXPECT_EQ(f.UtilVek1->ResolveImageFolder(), CarpetaIconos() + "/");
  EXPECT_EQ(UtilVek::FolderWithSlash("  /a/b "), QStringLiteral("/a/b/"));
  EXPECT_EQ(UtilVek::FolderWithSlash("   "), QString());
}

TEST_F(Estilos, ElIconoSeAchicaSinDeformarseYSeCentraEnSuCaja) {
  const QString dir = Carpeta() + QStringLiteral("/iconos/");
  QDir().mkpath(dir);
  // Box 56 x 35 pixels (face 840 x 520 twips), IconPx 42.
  const struct {
    int w, h;
    QRect dibujado;
  } casos[] = {
      {64, 64, QRect(7, 0, 42, 35)},   // shrunk to 42 x 42 at (7, 0); the box cuts the bottom
      {16, 16, QRect(20, 9, 16, 16)},  // smaller: its own size, centred
      {84, 42, QRect(7, 7, 42, 21)},   // proportions kept
  };
  for (const auto& c : casos) {
    EscribePng(dir + "NUEVO.png", c.w, c.h, QColor(255, 0, 0));
    FrmBarra f(14415, 975);
    UtilVek& b = *f.UtilVek1;
    b.ClearItems();
    b.SetIconPx(42);
    b.LoadIconsFromFolder(dir);
    b.AddItem("NUEVO", "Nuevo");
    ASSERT_EQ(b.ImgIcon(0).Widget()->size(), QSize(56, 35));
    EXPECT_EQ(Caja(b.ImgIcon(0).Imagen(), QColor(255, 0, 0)), c.dibujado) << c.w << "x" << c.h;
  }
  // A file that is not a picture leaves the box empty and the item usable.
  QFile roto(dir + "NUEVO.png");
  ASSERT_TRUE(roto.open(QIODevice::WriteOnly | QIODevice::Truncate));
  roto.write("no es una imagen");
  roto.close();
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  b.ClearItems();
  b.LoadIconsFromFolder(dir);
  b.AddItem("NUEVO", "Nuevo");
  EXPECT_EQ(Caja(b.ImgIcon(0).Imagen(), QColor(255, 0, 0)), QRect());
  EXPECT_TRUE(b.ItemEnabled("NUEVO"));
}

// ---------------------------------------------------------------------------------------------
// What the states look like

TEST_F(Estilos, AspectoDeLosEstados) {
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  b.SetTopOffset(70);  // faces start at 10 twips, inside the surface
  b.ApplyColorStyle(5);
  b.ClearItems();
  b.LoadIconsFromFolder(CarpetaIconos());
  for (const char* t : {"NUEVO", "CONSULTAR", "GRABAR", "PLANILLA", "IMPRESORA"}) b.AddItem(t, t);
  b.SetImpresoraCheckable(true);
  f.Show();
  const auto cara = [&](int i) {
    const PictureBox& p = b.PicItem(i);
    return QRect(TwipsAPixeles(p.Left()), TwipsAPixeles(p.Top()), TwipsAPixeles(p.Width()), TwipsAPixeles(p.Height()));
  };
  const QColor normal = Color(RGB(122, 122, 122));
  QImage img = Imagen(b);
  // Normal: the face colour around a light drawing of the icon.
  EXPECT_EQ(img.pixelColor(QPoint(cara(0).left() + 2, cara(0).center().y())), normal);
  EXPECT_GT(Cuenta(img, cara(0), QColor(246, 248, 250)), 20);
  // Active in style 5: the face darkens by 20, and the "_over" icon (pure white strokes) shows.
  b.SetActive("NUEVO");
  img = Imagen(b);
  EXPECT_EQ(img.pixelColor(QPoint(cara(0).left() + 2, cara(0).center().y())), Color(RGB(102, 102, 102)));
  EXPECT_GT(Cuenta(img, cara(0), QColor(255, 255, 255)), 20);
  // Disabled: 6 darker, faded icon, grey caption.
  b.SetItemEnabled("GRABAR", false);
  img = Imagen(b);
  EXPECT_EQ(img.pixelColor(QPoint(cara(2).left() + 2, cara(2).center().y())), Color(RGB(116, 116, 116)));
  EXPECT_EQ(Cuenta(img, cara(2), QColor(246, 248, 250)), 0);
  // Badge: a blue label with the number in the face's top right corner.
  b.SetItemBadge("CONSULTAR", 5);
  img = Imagen(b);
  const QRect insignia(TwipsAPixeles(b.LblBadge(1).Left()), TwipsAPixeles(b.LblBadge(1).Top()), 16, 15);
  EXPECT_TRUE(cara(1).contains(insignia.center()));
  EXPECT_GT(Cuenta(img, insignia, QColor(0, 120, 215)), 100);
  EXPECT_GT(Cuenta(img, insignia, Claro), 3);
  // Attention without a number: the red dot in the corner and no badge label.
  b.SetItemAttention("PLANILLA", true);
  img = Imagen(b);
  const QRect esquina(cara(3).right() - 11, cara(3).top() + 1, 10, 10);
  EXPECT_GT(Cuenta(img, esquina, Color(RGB(220, 64, 64))), 30);
  EXPECT_FALSE(b.LblBadge(3).Visible());
  // Checkable: an outlined square; checked, a white mark inside it.
  const QRect casilla(cara(4).right() - 16, cara(4).top() + 1, 16, 16);
  img = Imagen(b);
  EXPECT_GT(Cuenta(img, casilla, QColor(238, 238, 238)), 25);
  const int blancosAntes = Cuenta(img, casilla, QColor(255, 255, 255));
  ClickEn(b, CentroItem(b, 4));
  ASSERT_TRUE(b.ImpresoraChecked());
  img = Imagen(b);
  EXPECT_GT(Cuenta(img, casilla, QColor(255, 255, 255)), blancosAntes + 10);
  // Hover in style 5 keeps the normal colour, and shows the "_over" icon.
  MueveA(b, CentroItem(b, 3));
  ASSERT_EQ(b.HoverIndex(), 3);
  img = Imagen(b);
  EXPECT_EQ(img.pixelColor(cara(3).bottomLeft() + QPoint(2, -2)), normal);
}

// ---------------------------------------------------------------------------------------------
// The collections screen's bar in every colour style

TEST_F(Estilos, BarraDeLaPantallaDeCobranzasEnCadaEstilo) {
  const QString salida = qEnvironmentVariable("PERCIBOS_TEST_WORK", QDir::currentPath());
  std::vector<QImage> tiras;
  for (int estilo = 1; estilo <= 5; ++estilo) {
    FrmBarra f(14415, 975, {{"ItemHeight", "600"}, {"IconSize", "630"}, {"IconPx", "42"}, {"TamanoIcono", "42"}});
    UtilVek& b = *f.UtilVek1;
    b.SetTopOffset(70);
    b.ApplyColorStyle(estilo);
    // The screen's own filling of its bar.
    b.LoadIconsFromFolder(CarpetaIconos());
    b.ClearItems();
    b.SetConTitulo(true);
    b.AddItem("NUEVO", "Nuevo", "Crear nuevo");
    b.AddItem("CONSULTAR", "Consultar", "Consultar");
    b.AddItem("Planilla", "Planilla", "Planilla");
    b.SetItemAttention("Planilla", true);
    b.AddItem("Comprobante", "Comprobante", "Ver Comprobante");
    b.AddItem("CuentaCorriente", "Cta.Cte", "Ver Cta.Cte");
    b.AddItem("Conteo", "Conteo", "Conteo de Billetes");
    b.AddItem("UNIDADNEGOCIO", "Unidad de Negocio", "Unidad de negocio");
    b.AddItem("CANCELAR", "Cancelar", "Cancelar edicion en curso");
    b.AddItem("GRABAR", "Grabar", "Grabar cambios");
    b.AddItem("CERRAR", "Cerrar", "Cerrar formulario");
    b.SetGroupBreakAfterTag("CERRAR");
    b.SetGroupGap(300);
    b.AddItem("IMPRESORA", "Imprimir");
    b.SetImpresoraCheckable(true);
    b.SetImpresoraChecked(true);
    b.AddItem("COMPARTIR", "Compartir", "Compartir");
    b.SetCompartirCheckable(true);
    b.SetCompartirChecked(false);
    b.SetNuevoEnabled(false);  // a receipt being edited
    f.Show();
    MueveA(b, CentroItem(b, 8));  // the pointer over GRABAR
    for (int i = 0; i < b.ItemCount(); ++i)
      EXPECT_TRUE(b.Item(i).UsesPng) << b.Item(i).Tag.toStdString() << ": the default icon set lacks its icon";
    const QImage img = Imagen(b);
    const QString ruta = salida + QStringLiteral("/utilvek_estilo%1.png").arg(estilo);
    EXPECT_TRUE(img.save(ruta)) << ruta.toStdString();
    tiras.push_back(img);
    // Captions fit their items (none cut to "..." but the long business-unit caption).
    for (int i = 0; i < b.ItemCount(); ++i) {
      if (b.Item(i).Tag != "UNIDADNEGOCIO") {
        EXPECT_FALSE(b.LblText(i).Caption().endsWith("...")) << b.LblText(i).Caption().toStdString();
      }
    }
  }
  QImage todo(tiras[0].width(), int(tiras.size()) * tiras[0].height(), QImage::Format_RGB32);
  QPainter p(&todo);
  for (size_t i = 0; i < tiras.size(); ++i) p.drawImage(0, int(i) * tiras[0].height(), tiras[i]);
  p.end();
  EXPECT_TRUE(todo.save(salida + "/utilvek_estilos.png"));
}

TEST_F(Estilos, CarpetaDeIconosAlCargarLaBarraConSuAnfitrion) {
  // The stored folder is not read back: the settings' system path (or the program folder) is used.
  EscribeIni("[KolmGestion]\nPathSistema=/opt/sistema\n");
  FrmBarra f(14415, 975, {{"ImageFolder", "/guardada/"}, {"ItemHeight", "600"}});
  EXPECT_EQ(f.UtilVek1->ImageFolder(), QStringLiteral("/opt/sistema/img_menu/"));
  EscribeIni("[otra]\nx=1\n");
  FrmBarra g(14415, 975, {{"ImageFolder", "/guardada/"}, {"ItemHeight", "600"}});
  EXPECT_EQ(g.UtilVek1->ImageFolder(), Carpeta() + QStringLiteral("/programa/img_menu/"));
}

TEST_F(Estilos, BarraVerticalYSoloTitulos) {
  // The side bar of a form (vertical, captions under the icons) and the caption-only flow, written
  // next to the style pictures.
  const QString salida = qEnvironmentVariable("PERCIBOS_TEST_WORK", QDir::currentPath());
  FrmBarra f(1500, 7200);
  UtilVek& b = *f.UtilVek1;
  b.ApplyColorStyle(2);
  b.LoadIconsFromFolder(CarpetaIconos());
  b.ClearItems();
  for (const char* t : {"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"})
    b.AddItem(t, QString::fromLatin1(t).left(1) + QString::fromLatin1(t).mid(1).toLower());
  b.SetItemBadge("REPORTE", 3);
  b.SetItemEnabled("BORRAR", false);
  f.Show();
  const QImage v = Imagen(b);
  EXPECT_TRUE(v.save(salida + "/utilvek_vertical.png"));
  // Every caption sits under its face, inside the 1020-twip item column; the rest is band.
  for (int i = 0; i < b.ItemCount(); ++i) {
    EXPECT_DOUBLE_EQ(b.LblText(i).Top(), b.PicItem(i).Top() + b.PicItem(i).Height() + 10);
    EXPECT_LE(b.LblText(i).Top() + b.LblText(i).Height(), 7200);
  }
  EXPECT_EQ(v.pixelColor(90, 200), Color(b.BandColor()));
  FrmBarra g(6000, 1200);
  UtilVek& c = *g.UtilVek1;
  c.ApplyColorStyle(1);
  c.SetSoloTitulo(true);
  c.ClearItems();
  for (const char* t : {"Clientes", "Pedidos pendientes", "Remitos", "Unidad de Negocio", "Ajustes", "Importar datos"})
    c.AddItem(t, t);
  c.SetActive("Remitos");
  g.Show();
  const QImage s = Imagen(c);
  EXPECT_TRUE(s.save(salida + "/utilvek_solotitulo.png"));
  EXPECT_EQ(c.LblText(2).BackColor(), RGB(20, 78, 170));  // the active button in caption-only mode
  EXPECT_EQ(c.LblText(0).BackColor(), RGB(96, 138, 204));
  for (int i = 0; i < c.ItemCount(); ++i) EXPECT_FALSE(c.LblText(i).Caption().endsWith("...")) << i;
}
