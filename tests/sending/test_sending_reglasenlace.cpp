// The rules behind document links and pictures: remote names and folders, the encodings of the upload
// and of the messaging link, the messaging text, the budget link, HTML colours and the style sheet, path
// resolution, the proportional fit and the thumbnails written as bitmaps, and the viewer painting a
// picture to fit.
#include "baseprueba.h"
#include "sending/emailaux.h"
#include "sending/frmimgnew.h"
#include "sending/linkpresupuesto.h"
#include "sending/mensajeriaenvio.h"
#include "sending/rtimgthumbs.h"
#include "sending/subidaweb.h"

#include "support/operador_test.h"
#include "support_forms/forms_test.h"

#include "data/db_dll.h"
#include "esquema/esquema.h"
#include "session/cfg.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString Trabajo() {
  const QString c = qEnvironmentVariable("PERCIBOS_TEST_WORK");
  return c.isEmpty() ? QDir::currentPath() : c;
}

TEST(NombreRemoto, NombresCarpetasYSellos) {
  const QString sello = QStringLiteral("20261205090307_ABCDEF01");
  struct Caso {
    const char *origen, *base, *ext;
    bool mantener;
    const char* esperado;
  } casos[] = {
      {"/t/a.pdf", "", "pdf", false, "DOCUMENTO_TMP_20261205090307_ABCDEF01.pdf"},
      {"/t/a.pdf", "CB1", ".pdf", false, "CB1_20261205090307_ABCDEF01.pdf"},
      {"/t/a.pdf", "CB1", "p.d.f", false, "CB1_20261205090307_ABCDEF01.pdf"},
      {"/t/a.pdf", "FC000100000001", "PDF", true, "FC000100000001.PDF"},
      {"C:\\temp\\page.html", "X", "PDF", true, "page.html"},
      {"C:\\temp\\Style_CtrlDIFF.css", "X", "PDF", false, "Style_CtrlDIFF.css"},
      {"/t/page.htm", "X", "htm", false, "X_20261205090307_ABCDEF01.htm"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(SubidaWeb::NombreRemoto(QString::fromLatin1(c.origen), QString::fromLatin1(c.base),
                                      QString::fromLatin1(c.ext), c.mantener, sello),
              QString::fromLatin1(c.esperado))
        << c.origen << " " << c.base;
  // Stamps of two moments the old rule mixed up (11 Jan 02:03:04 and 1 Nov 02:03:04) stay apart, and two
  // uploads in one second differ.
  const QString a = SubidaWeb::Sello(QDateTime(QDate(2026, 1, 11), QTime(2, 3, 4)));
  const QString b = SubidaWeb::Sello(QDateTime(QDate(2026, 11, 1), QTime(2, 3, 4)));
  EXPECT_TRUE(a.startsWith(QStringLiteral("20260111020304_")));
  EXPECT_TRUE(b.startsWith(QStringLiteral("20261101020304_")));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}_[0-9A-F]{8}$")).match(a).hasMatch()) << a.toStdString();
  EXPECT_NE(SubidaWeb::Sello(QDateTime(QDate(2026, 1, 11), QTime(2, 3, 4))), a);

  const QDate dic(2026, 12, 27);
  EXPECT_EQ(SubidaWeb::CarpetaRemota(QStringLiteral("C1 "), dic, false, false), QStringLiteral("Clientes/C1 /202612/"));
  EXPECT_EQ(SubidaWeb::CarpetaRemota(QStringLiteral("C1 "), dic, false, true),
            QStringLiteral("Clientes/C1/PRESUPUESTOS/"));
  EXPECT_EQ(SubidaWeb::CarpetaRemota(QStringLiteral("C1"), dic, true, true), QStringLiteral("Clientes/C1/CONTRATOS/"));

  SubidaWeb s;
  s.ajustes.Servidor = QStringLiteral("docs.example");
  s.ajustes.Usuario = QStringLiteral("u");
  s.ajustes.Clave = QStringLiteral("12345678");
  s.carpetaLocal = Trabajo() + QStringLiteral("/local");
  EXPECT_EQ(s.TextoComando(QStringLiteral("Clientes/C1/202612/")),
            QStringLiteral("DOWNLOAD=NO;PUERTO=21;SERVER=docs.example;USUARIO=u;PASSWORD=12345678;"
                           "ARCHIVO=ComandosI.txt;DIRWEB=Clientes/C1/202612/;DIRDESTINO=") +
                Trabajo() + QStringLiteral("/local/;"));
  EXPECT_EQ(s.ajustes.Publicacion(), QStringLiteral("https://docs.example"));
}

TEST(SubidaHttps, CodificacionYCuerpo) {
  EXPECT_EQ(SubidaWeb::URLEncode(QStringLiteral("Mis Documentos/recibo 1.pdf")),
            QStringLiteral("Mis+Documentos%2Frecibo+1.pdf"));
  EXPECT_EQ(SubidaWeb::URLEncode(QString()), QString());
  EXPECT_EQ(SubidaWeb::URLEncode(QStringLiteral("\t")), QStringLiteral("%09"));
  EXPECT_EQ(SubidaWeb::URLEncode(QStringLiteral("Año!-_.&=?#~")), QStringLiteral("A%C3%B1o!-_.%26%3D%3F%23%7E"));
  EXPECT_EQ(SubidaWeb::Limite(QTime(0, 0, 1, 10)), QStringLiteral("---------------------------3F2"));
  const QByteArray c =
      SubidaWeb::CuerpoMultipart(QStringLiteral("a\"b\r\nc.pdf"), QByteArray("\x00\x01PDF", 5), QStringLiteral("--L"));
  EXPECT_EQ(c, QByteArray("----L\r\nContent-Disposition: form-data; name=\"archivo\"; filename=\"a%22b%0D%0Ac.pdf\""
                          "\r\nContent-Type: application/octet-stream\r\n\r\n") +
                   QByteArray("\x00\x01PDF", 5) + QByteArray("\r\n----L--\r\n"));
}

// A server that takes the connection and never answers: the check gives up within its time limit.
TEST(SubidaHttps, UnServidorMudoNoConfirmaElArchivo) {
  Prueba::AseguraAplicacion();
  QTcpServer mudo;
  ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
  SubidaWeb s;
  s.msConexion = 1000;
  s.msTotal = 2000;
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(s.ExisteArchivoHTTPS(QStringLiteral("https://127.0.0.1:%1/a.pdf").arg(mudo.serverPort())));
  EXPECT_LT(t.elapsed(), 10000);
  EXPECT_FALSE(s.ExisteArchivoHTTPS(QStringLiteral("no es una direccion")));
}

TEST(TextoMensajeria, ComposicionDelTexto) {
  const QString asunto = QStringLiteral(" Recibo CB ");
  EXPECT_EQ(MensajeriaEnvio::TextoMensajeria(QString(), asunto, QString()),
            kCrLf + QStringLiteral("Recibo CB") + kCrLf);
  EXPECT_EQ(MensajeriaEnvio::TextoMensajeria(QStringLiteral("SALDO CONSOLIDADO DE CAJA al 27/12"), asunto,
                                             QStringLiteral("https://x/a.pdf")),
            kCrLf + QStringLiteral("Recibo CB") + kCrLf + kCrLf +
                QStringLiteral("Link del documento : https://x/a.pdf") + kCrLf);
  const QString presupuesto = QStringLiteral(
      "Adjuntamos\r\n<a href='https://portal/ac/budget_file?id=1'> 'LINK PARA VISUALIZAR Y FIRMAR "
      "NUESTRA PROPUESTA, AQUI' </a>.");
  EXPECT_EQ(MensajeriaEnvio::TextoMensajeria(presupuesto, asunto, QString()),
            QStringLiteral("Adjuntamos\r\nhttps://portal/ac/budget_file?id=1\r\nLINK PARA VISUALIZAR Y FIRMAR NUESTRA "
                           "PROPUESTA, AQUI\r\n \r\n\r\nRecibo CB\r\n"));
  // The links keep the line breaks around them.
  EXPECT_EQ(MensajeriaEnvio::TextoMensajeria(QStringLiteral("Hola"), asunto, QStringLiteral("\r\nL2\r\nL1\r\n\r\n")),
            QStringLiteral("Hola\r\n \r\n\r\nRecibo CB\r\n\r\nLink del documento : \r\nL2\r\nL1\r\n\r\n\r\n"));
}

// The number a chat is opened with, as the messaging service knows it: international, digits only.
TEST(EnlaceWhatsapp, NumerosArgentinosEnFormaInternacional) {
  const struct {
    const char *escrito, *enviado;
  } casos[] = {
      {"011 4582-1100", "5491145821100"},        // trunk 0 left out, mobile 9 added
      {"(011) 4555-1234", "5491145551234"},      //
      {"0351 15-555-1234", "5493515551234"},     // the mobile prefix 15 after the area code left out
      {"011 15-4582-1100", "5491145821100"},     //
      {"2966 15 44-5566", "5492966445566"},      // a four-digit area code
      {"351155551234", "5493515551234"},         // 15 found without the typed groups
      {"3515551234", "5493515551234"},           // area code and number without the trunk 0
      {"+54 9 11-5555/1234", "5491155551234"},   // already international
      {"+54 11 4582-1100", "5491145821100"},     // international without the mobile 9
      {"54 9 11 4582 1100", "5491145821100"},    // international without the "+"
      {"0054 9 351 555-1234", "5493515551234"},  // the "00" of an international call
      {"+1 (555) 123-4567", "15551234567"},      // another country: its digits as typed
      {"+598 99 123 456", "59899123456"},        //
      {"(0341) 15 555-1234", "5493415551234"},   // the groups in brackets
      {"02966 15 44-5566", "5492966445566"},     // trunk 0, four-digit area code and 15
      {"0223 495.1234", "5492234951234"},        // points between the groups
      {"+54 (011) 4582-1100", "5491145821100"},  // international with the trunk 0 kept
      {"11-4582-1100", "5491145821100"},         //
      {"", ""},
  };
  for (const auto& c : casos) {
    QString motivo;
    EXPECT_EQ(MensajeriaEnvio::NumeroWhatsapp(QString::fromUtf8(c.escrito), &motivo), QString::fromUtf8(c.enviado))
        << c.escrito;
    EXPECT_TRUE(motivo.isEmpty()) << c.escrito << ": " << motivo.toStdString();
  }
}

// A number that cannot open the right chat is refused, and the reason names the number as typed: a chat opened with
// a local number, the mobile prefix in the area code's place or an extension's digits reaches somebody else.
TEST(EnlaceWhatsapp, NumerosIncompletosSeRechazanNombrandolos) {
  const char* casos[] = {
      "4444-5555",                // no area code
      "15-4444-5555",             // the mobile prefix where the area code goes
      "011 4582-1100 int. 23",    // an extension
      "011 4582-1100 / 23",       // an extension's digits after the number
      "0351 555-12",              // too short
      "+54 9 11 4582",            // international, still without the whole number
      "+598 1234",                // another country's code without the number
      "+1 555 123 4567 8901 23",  // more digits than any number has
      "celular de Ana",           //
      "---",                      //
  };
  for (const char* c : casos) {
    QString motivo;
    EXPECT_EQ(MensajeriaEnvio::NumeroWhatsapp(QString::fromUtf8(c), &motivo), QString()) << c;
    EXPECT_TRUE(motivo.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c))))
        << c << ": " << motivo.toStdString();
  }
}

TEST(EnlaceWhatsapp, NumeroYTextoCodificados) {
  const QString texto = QStringLiteral("Hola mundo\r\nchau & adiós #2 ? 50% +");
  const QString enlace =
      MensajeriaEnvio::EnlaceWhatsapp(QStringLiteral("web.whatsapp.com"), QStringLiteral("5491155551234"), texto);
  EXPECT_TRUE(enlace.startsWith(QStringLiteral(
      "https://web.whatsapp.com/send?phone=5491155551234&text=Hola%20mundo%0Achau%20%26%20adi%C3%B3s%20%232")))
      << enlace.toStdString();
  const QUrlQuery q{QUrl(enlace)};
  EXPECT_EQ(q.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
            QStringLiteral("Hola mundo\nchau & adiós #2 ? 50% +"));
  EXPECT_EQ(q.queryItemValue(QStringLiteral("phone"), QUrl::FullyDecoded), QStringLiteral("5491155551234"));
}

TEST(ColorAHtml, Tabla) {
  const std::pair<const char*, const char*> casos[] = {
      {"255", "#FF0000"},      {"65280", "#00FF00"},    {"16711680", "#0000FF"},    {"0", "#000000"},
      {"16777215", "#FFFFFF"}, {"12632256", "#C0C0C0"}, {"-2147483643", "#050000"}, {"305419896", "#785634"},
  };
  for (const auto& [n, e] : casos) EXPECT_EQ(EMailAux::ColorAHtml(QString::fromLatin1(n)), QString::fromLatin1(e)) << n;
  EXPECT_EQ(Prueba::NumeroDeError([] { EMailAux::ColorAHtml(QStringLiteral("rojo")); }), 13);
}

TEST(RutaImagen, TablaDeRutas) {
  RtImgThumbs::FijaCarpetaBase(QStringLiteral("/prog"));
  const std::pair<const char*, const char*> casos[] = {
      {"ab", ""},
      {"IMAGENES\\", "/prog/IMAGENES/"},
      {"fotos\\a.jpg", "/prog/fotos/a.jpg"},
      {"D:\\img", "D:/img/"},
      {"\\\\srv\\fotos\\a.jpg", "//srv/fotos/a.jpg"},
      {".oculto", "/prog/.oculto/"},
      {"/var/fotos", "/var/fotos/"},
  };
  for (const auto& [t, e] : casos)
    EXPECT_EQ(RtImgThumbs::RutaImagen(QString::fromLatin1(t)), QString::fromLatin1(e)) << t;
  RtImgThumbs::FijaCarpetaBase(QString());
  const std::pair<const char*, const char*> nombres[] = {
      {"A.B.jpg", "A_B.jpg"}, {"A.B.jpeg", "A_B"}, {"A.B", "A_B"}, {"x.gif", "x.gif"}, {"FOTO.JPG", "FOTO_JPG"}};
  for (const auto& [t, e] : nombres)
    EXPECT_EQ(RtImgThumbs::NormalizaExtension(QString::fromLatin1(t)), QString::fromLatin1(e)) << t;
}

TEST(AjustaMedida, TablaDeAjustes) {
  struct Caso {
    float w, h, mw, mh, ew, eh;
  } casos[] = {
      {640, 480, 20, 24, 20, 15},  {400, 250, 20, 24, 20, 12.5f},     {3000, 4000, 20, 24, 18, 24},
      {1000, 500, 20, 24, 20, 10}, {500, 1000, 20, 24, 12, 24},       {30, 30, 20, 24, 20, 20},
      {10, 10, 20, 24, 10, 10},    {1200, 900, 1100, 950, 1100, 825},
  };
  for (const Caso& c : casos) {
    float w = 0, h = 0;
    RtImgThumbs::AjustaMedida(c.w, c.h, c.mw, c.mh, w, h);
    EXPECT_FLOAT_EQ(w, c.ew) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(h, c.eh) << c.w << "x" << c.h;
  }
}

class Imagenes : public ::testing::Test {
public:
  void SetUp() override {
    Prueba::AseguraAplicacion();
    base = Trabajo() + QStringLiteral("/programa");
    QDir(base).removeRecursively();
    QDir().mkpath(base);
    RtImgThumbs::FijaCarpetaBase(base);
    op->AceptaAvisos();
  }
  void TearDown() override {
    Libera<FrmImgNew>();
    RtImgThumbs::FijaCarpetaBase(QString());
  }
  QString Foto(const QString& nombre, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(20, 120, 60));
    QPainter p(&img);
    p.fillRect(w / 4, h / 4, qMax(1, w / 2), qMax(1, h / 2), QColor(240, 220, 30));
    p.end();
    const QString ruta = Trabajo() + QLatin1Char('/') + nombre;
    EXPECT_TRUE(img.save(ruta));
    return ruta;
  }
  static QSize Medida(const QString& ruta, QByteArray* formato = nullptr) {
    QImageReader r(ruta);
    if (formato) *formato = r.format();
    return r.size();
  }
  OperadorDePrueba op;
  QString base;
};

TEST_F(Imagenes, CincoMiniaturasYLaGrandeComoMapasDeBits) {
  const QString png = Foto(QStringLiteral("articulo.png"), 640, 480);
  QString carpeta = QStringLiteral("ART"), destino;
  ASSERT_TRUE(RtImgThumbs::GeneraThumbs(carpeta, png, QStringLiteral(" A001 "), 0, destino, true));
  EXPECT_EQ(carpeta, QStringLiteral("ART/"));
  EXPECT_EQ(destino, QStringLiteral("ART/A001.jpg"));
  EXPECT_EQ(QFile(base + QStringLiteral("/ART/A001.jpg")).size(), QFile(png).size());  // a byte copy
  const QSize esperadas[] = {{20, 15}, {60, 45}, {100, 75}, {200, 150}, {300, 225}};
  for (int i = 0; i < 5; ++i) {
    QByteArray formato;
    EXPECT_EQ(Medida(base + QStringLiteral("/ART/thumbs%1/A001.bmp").arg(i), &formato), esperadas[i]) << i;
    EXPECT_EQ(formato, "bmp");
  }
  const QByteArray bmp = [&] {
    QFile f(base + QStringLiteral("/ART/thumbs4/A001.bmp"));
    return f.open(QIODevice::ReadOnly) ? f.read(30) : QByteArray();
  }();
  ASSERT_EQ(bmp.size(), 30);
  EXPECT_EQ(int(uchar(bmp[28])), 24);  // bits per pixel in the bitmap header

  // The stored picture itself as the source: nothing copied, thumbnails made again.
  QFile::remove(base + QStringLiteral("/ART/thumbs0/A001.bmp"));
  QString mismo;
  ASSERT_TRUE(RtImgThumbs::GeneraThumbs(carpeta, base + QStringLiteral("/ART/A001.jpg"), QStringLiteral("A001"), 0,
                                        mismo, true));
  EXPECT_TRUE(QFile::exists(base + QStringLiteral("/ART/thumbs0/A001.bmp")));

  // A 1 x 1000 picture: the small thumbnails keep one pixel of width.
  const QString fina = Foto(QStringLiteral("fina.png"), 1, 1000);
  ASSERT_TRUE(RtImgThumbs::GeneraThumbs(carpeta, fina, QStringLiteral("FINA"), 0, destino));
  EXPECT_EQ(Medida(base + QStringLiteral("/ART/thumbs0/FINA.bmp")), QSize(1, 24));

  // The large one of the messaging frame, and a copy that cannot be made.
  const QString grande = Foto(QStringLiteral("grande.png"), 3000, 4000);
  ASSERT_TRUE(RtImgThumbs::GeneraThumbUnico(QStringLiteral("IMAGENES/"), grande, QStringLiteral("20261205"), 0, destino,
                                            1100, 950));
  EXPECT_EQ(destino, QStringLiteral("IMAGENES/20261205.png"));
  EXPECT_EQ(Medida(base + QStringLiteral("/IMAGENES/thumbs5/20261205.bmp")), QSize(712, 950));
  EXPECT_FALSE(RtImgThumbs::GeneraThumbUnico(QStringLiteral("IMAGENES/"), Trabajo() + QStringLiteral("/falta.png"),
                                             QStringLiteral("X"), 0, destino, 1100, 950));
  EXPECT_TRUE(op->Textos().join(QLatin1Char('\n')).startsWith(QStringLiteral("No se pudo cargar la imagen ")));

  // Deleting removes the picture and its five thumbnails, not the large one.
  RtImgThumbs::BorraImagenYThumbs(QStringLiteral("ART/"), QStringLiteral("A001"), 0);
  EXPECT_FALSE(QFile::exists(base + QStringLiteral("/ART/A001.jpg")));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(QFile::exists(base + QStringLiteral("/ART/thumbs%1/A001.bmp").arg(i)));
  RtImgThumbs::BorraImagenYThumbs(QStringLiteral("IMAGENES/"), QStringLiteral("20261205"), 0);
  EXPECT_TRUE(QFile::exists(base + QStringLiteral("/IMAGENES/thumbs5/20261205.bmp")));
}

TEST_F(Imagenes, ElVisorPintaLaImagenAjustadaYCentrada) {
  // The fit and centring in the messaging frame's box.
  PictureBox caja;
  QWidget padre;
  caja.CreaWidget(&padre);
  caja.Move(0, 0, 11295, 4095);
  QImage ancha(int(20000 / 15), int(10000 / 15), QImage::Format_RGB32);  // 20000 x 10000 twips
  ancha.fill(Qt::red);
  FrmImgNew::Escalar_Imagen(Picture{ancha}, caja);
  const QImage pintada = caja.Imagen();
  ASSERT_FALSE(pintada.isNull());
  // Painted 8190 x 4095 twips at (1552.5, 0): 546 x 273 pixels from x = 103.5.
  EXPECT_EQ(pintada.pixelColor(110, 136), QColor(Qt::red));
  EXPECT_NE(pintada.pixelColor(95, 136), QColor(Qt::red));
  EXPECT_NE(pintada.pixelColor(655, 136), QColor(Qt::red));

  // The viewer with a picture, and with none.
  const QString foto = Foto(QStringLiteral("visor.png"), 1600, 900);
  FrmImgNew& v = Instancia<FrmImgNew>();
  v.pImagen = foto;
  v.Show();
  ASSERT_TRUE(Prueba::EsperaHasta([&] { return v.Visible(); }));
  EXPECT_EQ(v.Caption(), foto);
  const QImage vista = v.Picture1->Imagen();
  ASSERT_FALSE(vista.isNull());
  EXPECT_EQ(vista.pixelColor(vista.width() / 2, vista.height() / 2), QColor(240, 220, 30));
  EXPECT_EQ(vista.pixelColor(vista.width() / 2, 2), QColor(Qt::white));  // centred: white above and below
  // The title is the picture's path, which the window system shortens; the picture shows whole.
  QStringList faltas = Prueba::NoCabeEnSusTamanos(v);
  faltas.removeIf([&](const QString& l) { return l.contains(QStringLiteral("el título \"") + foto); });
  EXPECT_EQ(faltas, QStringList());
  Prueba::Captura(v, QStringLiteral("visor_imagen"));
  v.Unload();
  Libera<FrmImgNew>();
  FrmImgNew& vacio = Instancia<FrmImgNew>();
  vacio.Show();
  EXPECT_TRUE(vacio.Visible());
  EXPECT_TRUE(op->Cajas().empty());
}

TEST(EstiloHtml, HojaDeEstiloConClasificaciones) {
  OperadorDePrueba op;
  op->AceptaAvisos();
  const QString base = Trabajo();
  QString msg;
  ASSERT_TRUE(AbreBaseDePrueba(base, QStringLiteral("estilo"), false, msg)) << msg.toStdString();
  DB_Dll& db = DBPrincipal();
  ASSERT_TRUE(db.gCnn.EjecutaConParametros(
      QStringLiteral("INSERT INTO TA_CLASIFICACIONES (CODIGO, COLOR) VALUES ('A', '255'), ('B', NULL), ('C ', '')"),
      {}));
  const QString ruta = EMailAux::GeneraEstiloHTML(base);
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray todo = f.readAll();
  const QList<QByteArray> lineas = todo.split('\n');
  EXPECT_EQ(lineas.size(), 35);  // 34 lines, each ended by CR LF
  EXPECT_TRUE(todo.startsWith("/* Control de Diferencias: style sheet */\r\n"));
  EXPECT_TRUE(todo.contains("/* Background de p\xE1gina */\r\n"));  // Windows-1252
  EXPECT_EQ(lineas[22], QByteArray(".TableRowClasificacionA{ background: #FF0000; font-size: 10; FONT-FAMILY: "
                                   "Verdana; font-color: black;}\r"));
  EXPECT_TRUE(todo.endsWith(".BotonDisabled {background-color:#CCCCFF; color:#000000;}\r\n"));

  // The budget link: none without the portal's settings, every value encoded with them.
  QString motivo;
  EXPECT_EQ(LinkPresupuesto::ObtenerLinkPresupuesto(QStringLiteral("C001"), QStringLiteral("7"), &motivo), QString());
  EXPECT_TRUE(motivo.contains(QStringLiteral("URL_PORTAL_WEB")));
  GrabaDfg(QStringLiteral("URL_PORTAL_WEB"), QStringLiteral("https://portal.example/"), QString(), false, GrupoDatos,
           true, false);
  RefrescaCfg();
  EXPECT_EQ(LinkPresupuesto::ObtenerLinkPresupuesto(QStringLiteral("C001"), QStringLiteral("7"), &motivo), QString());
  EXPECT_TRUE(motivo.contains(QStringLiteral("DATABASE_ID_WEB")));
  GrabaDfg(QStringLiteral("DATABASE_ID_WEB"), QStringLiteral(" 12 "), QString(), false, GrupoDatos, true, false);
  RefrescaCfg();
  const QUrl link(LinkPresupuesto::ObtenerLinkPresupuesto(QStringLiteral("A&B"), QStringLiteral(" 7 ")));
  EXPECT_EQ(link.host(), QStringLiteral("portal.example"));
  EXPECT_EQ(link.path(), QStringLiteral("/ac/budget_file"));
  const QUrlQuery q(link);
  const QString id = q.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
  ASSERT_EQ(id.size(), 9);
  EXPECT_EQ(QString(id[0]) + id[4] + id[8], QStringLiteral("A&B"));
  EXPECT_EQ(q.queryItemValue(QStringLiteral("ib")), QStringLiteral("12"));
  EXPECT_EQ(q.queryItemValue(QStringLiteral("idc")), QStringLiteral("7"));
  db.Cierra();
  RefrescaCfg();

  // A report file that is not there: told, nothing written.
  EXPECT_FALSE(EMailAux::ExportarArchivo(base + QStringLiteral("/no.rpt"), base + QStringLiteral("/no.pdf"), 31));
  EXPECT_FALSE(QFile::exists(base + QStringLiteral("/no.pdf")));
  ASSERT_EQ(op->Cajas().size(), 1u);
  EXPECT_EQ(op->Cajas()[0].titulo, QStringLiteral("Aviso al Operador!!!"));
}

TEST(LinkPresupuesto, CuentaEnmascaradaYDireccion) {
  const QString m = LinkPresupuesto::EnmascaraCuenta(QStringLiteral("C001"));
  ASSERT_EQ(m.size(), 12);
  EXPECT_EQ(QString(m[0]) + m[4] + m[8] + m[9], QStringLiteral("C001"));
  for (int i : {1, 2, 3, 5, 6, 7, 10, 11}) EXPECT_TRUE(m[i] >= u'1' && m[i] <= u'9') << i;
  EXPECT_EQ(LinkPresupuesto::EnmascaraCuenta(QString()), QString());
  bool distinta = false;
  for (int i = 0; i < 5 && !distinta; ++i) distinta = LinkPresupuesto::EnmascaraCuenta(QStringLiteral("C001")) != m;
  EXPECT_TRUE(distinta);
}

}  // namespace
