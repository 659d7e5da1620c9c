// Units, colours, key codes and character codes: the conversions every form relies on.
#include "platform/forms/forms.h"
#include "support_forms/forms_test.h"

#include <QApplication>
#include <QKeyEvent>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The literal reads blue, green, red from its high byte to its low one: &H0080C0FF holds blue 80,
// green C0 and red FF, hence 255, 192, 128. The closing "&" may be missing and plain decimals
// count too: 65535 is &HFFFF, full red and green with no blue, which is yellow.
TEST(Colores, LiteralesEnElOrdenAzulVerdeRojo) {
  struct Caso {
    const char* literal;
    int r, g, b;
  };
  const Caso casos[] = {
      {"&H00FFC0C0&", 192, 192, 255},                             // light blue as the program writes it
      {"&H00FFFFC0&", 192, 255, 255},                             // light cyan
      {"&H0080C0FF", 255, 192, 128},  {"&HFFFF00", 0, 255, 255},  // cyan, whatever name a caller gives it
      {"65535", 255, 255, 0},                                     // yellow
      {"65280", 0, 255, 0},           {"255", 255, 0, 0},
  };
  for (const auto& c : casos) {
    const int v = ColorDesdeLiteral(QString::fromLatin1(c.literal));
    EXPECT_EQ(v, RGB(c.r, c.g, c.b)) << c.literal;
    EXPECT_EQ(ColorQt(v), QColor(c.r, c.g, c.b)) << c.literal;
  }
}

TEST(Colores, SistemaSeResuelveSoloAlPintar) {
  // The palette and the form below need an application object. It keeps a reference to `argc`,
  // which therefore has to outlive it.
  int argc = 0;
  QApplication app(argc, nullptr);
  const int caraBoton = ColorDesdeLiteral(QStringLiteral("&H8000000F&"));
  EXPECT_EQ(caraBoton, vbButtonFace);
  // The same 32 bits as a signed decimal: -2147483648 + 15. The high bit marks a system colour and
  // the low byte is its index.
  EXPECT_EQ(ColorDesdeLiteral(QStringLiteral("-2147483633")), vbButtonFace);
  // Split into channels arithmetically, the value stays a system colour.
  EXPECT_EQ(caraBoton & 0xFF, 15);
  EXPECT_EQ((caraBoton >> 8) & 0xFF, 0);
  // Only ColorQt turns the index into a real colour, taken from the application's palette at the
  // time of the call.
  EXPECT_EQ(ColorQt(vbButtonFace), app.palette().color(QPalette::Button));
  EXPECT_EQ(ColorQt(vbWindowBackground), app.palette().color(QPalette::Base));
  EXPECT_EQ(ColorQt(vbGrayText), app.palette().color(QPalette::Disabled, QPalette::Text));
  // A control keeps the value it was given, not the resolved colour.
  Form f(QStringLiteral("FrmColor"),
         {{"TextBox", "Text1", -1, "", 0, 0, 900, 300, "", {{"BackColor", "&H80000005&"}}}});
  f.Load();
  // The control is found although its name is asked for in another case ("Text1" was declared).
  EXPECT_EQ(f.ControlPorNombre(QStringLiteral("text1")).BackColor(), vbWindowBackground);
  f.Destruye();
}

TEST(Colores, LiteralNoValidoDaError380) {
  // Bad hex digits, no text at all, a colour word and a prefix without digits are all refused;
  // none of them falls back to black.
  for (const char* malo : {"&HZZ", "", "verde", "&H"})
    EXPECT_EQ(Prueba::NumeroDeError([&] { ColorDesdeLiteral(QString::fromLatin1(malo)); }), 380) << malo;
}

TEST(Unidades, TwipsPixelesHimetric) {
  // A pixel is 15 twips, so 13935 / 15 = 929. Going to pixels rounds to the nearest whole: 7 twips
  // are 0.47 of a pixel and give 0, 8 are 0.53 and give 1.
  EXPECT_EQ(TwipsAPixeles(15), 1);
  EXPECT_EQ(TwipsAPixeles(13935), 929);
  EXPECT_EQ(TwipsAPixeles(7), 0);
  EXPECT_EQ(TwipsAPixeles(8), 1);
  EXPECT_DOUBLE_EQ(PixelesATwips(16), 240);
  // 2540 HIMETRIC units and 1440 twips are both one inch. These conversions stay fractional, so
  // the round trip below gives back its starting value.
  EXPECT_DOUBLE_EQ(HimetricATwips(2540), 1440);
  EXPECT_DOUBLE_EQ(TwipsAHimetric(HimetricATwips(1234)), 1234);
}

// A code names the key, not the character typed: Shift with "!" gives 49, the code of the 1 key.
// The keypad modifier selects a separate range, so 1 is 49 on the main keys and 97 on the keypad,
// and the period is 190 or 110. Both Enter keys share 13.
TEST(Teclas, CodigosClasicosDeLasTeclasQt) {
  struct Caso {
    int key;
    Qt::KeyboardModifiers mods;
    int codigo;
  };
  const Caso casos[] = {
      {Qt::Key_A, Qt::NoModifier, 65},           {Qt::Key_Z, Qt::ShiftModifier, 90},
      {Qt::Key_1, Qt::NoModifier, 49},           {Qt::Key_1, Qt::KeypadModifier, 97},  // keypad 1 is 97 ("a")
      {Qt::Key_0, Qt::KeypadModifier, 96},       {Qt::Key_Return, Qt::NoModifier, 13},
      {Qt::Key_Enter, Qt::KeypadModifier, 13},   {Qt::Key_Escape, Qt::NoModifier, 27},
      {Qt::Key_Backspace, Qt::NoModifier, 8},    {Qt::Key_Tab, Qt::NoModifier, 9},
      {Qt::Key_Backtab, Qt::ShiftModifier, 9},   {Qt::Key_Space, Qt::NoModifier, 32},
      {Qt::Key_PageUp, Qt::NoModifier, 33},      {Qt::Key_PageDown, Qt::NoModifier, 34},
      {Qt::Key_End, Qt::NoModifier, 35},         {Qt::Key_Left, Qt::NoModifier, 37},
      {Qt::Key_Up, Qt::NoModifier, 38},          {Qt::Key_Down, Qt::NoModifier, 40},
      {Qt::Key_Insert, Qt::NoModifier, 45},      {Qt::Key_Delete, Qt::NoModifier, 46},
      {Qt::Key_F2, Qt::NoModifier, 113},         {Qt::Key_F12, Qt::NoModifier, 123},
      {Qt::Key_Period, Qt::KeypadModifier, 110}, {Qt::Key_Period, Qt::NoModifier, 190},
      {Qt::Key_Minus, Qt::KeypadModifier, 109},  {Qt::Key_Exclam, Qt::ShiftModifier, 49},
  };
  for (const auto& c : casos) EXPECT_EQ(CodigoTecla(c.key, c.mods), c.codigo) << "Qt key " << std::hex << c.key;
  EXPECT_EQ(MascaraShift(Qt::ShiftModifier), 1);
  // Control adds 2 and Alt adds 4. The keypad modifier has no bit in this mask, as the next check
  // shows.
  EXPECT_EQ(MascaraShift(Qt::ControlModifier | Qt::AltModifier), 6);
  EXPECT_EQ(MascaraShift(Qt::KeypadModifier), 0);
}

// The codes are those of Windows-1252, which is why € is 128 and the opening quote 147. A
// character outside that page becomes 63, the question mark.
TEST(Teclas, CodigosAnsiDeLosCaracteres) {
  struct Caso {
    char16_t c;
    int codigo;
  };
  const Caso casos[] = {{u'A', 65},  {u',', 44},  {u'ñ', 241}, {u'Ñ', 209},    {u'á', 225},
                        {u'€', 128}, {u'“', 147}, {u'þ', 254}, {u'\u4e2d', 63}};
  for (const auto& c : casos) {
    EXPECT_EQ(CodigoAnsi(QChar(c.c)), c.codigo) << int(c.c);
    // 63 stands for a character that was lost, so converting it back gives "?" and not the
    // original; only the other cases are checked both ways.
    if (c.codigo != 63) {
      EXPECT_EQ(CaracterAnsi(c.codigo), QChar(c.c));
    }
  }
}

TEST(Fuentes, TextoDeDiseno) {
  // The order is name, size, then style words. A style that is not named stays off, and a size
  // that is not a number or an unknown style word raises error 380.
  const Fuente f = Fuente::DesdeTexto(QStringLiteral("Tahoma,9.75,bold,italic"));
  EXPECT_EQ(f.Name, QStringLiteral("Tahoma"));
  EXPECT_DOUBLE_EQ(f.Size, 9.75);
  EXPECT_TRUE(f.Bold);
  EXPECT_TRUE(f.Italic);
  EXPECT_FALSE(f.Underline);
  EXPECT_EQ(Prueba::NumeroDeError([] { Fuente::DesdeTexto(QStringLiteral("Arial,grande")); }), 380);
  EXPECT_EQ(Prueba::NumeroDeError([] { Fuente::DesdeTexto(QStringLiteral("Arial,8,negrita")); }), 380);
}

TEST(Imagenes, CargarYGuardarComoMapaDeBits) {
  QTemporaryDir dir;
  QImage img(20, 10, QImage::Format_RGB32);
  img.fill(QColor(10, 200, 30));
  const QString png = dir.filePath("logo.png");
  ASSERT_TRUE(img.save(png));
  const Picture p = LoadPicture(png);
  EXPECT_EQ(p.Imagen.size(), QSize(20, 10));
  EXPECT_NE(p.Handle(), quintptr(0));
  // 20 pixels are 300 twips, and 300 * 2540 / 1440 is about 529.17 HIMETRIC.
  EXPECT_NEAR(p.Width(), TwipsAHimetric(300), 0.01);  // HIMETRIC, as the classic picture object
  EXPECT_EQ(LoadPicture().Handle(), quintptr(0));
  // Saved as a bitmap whatever the name says.
  const QString destino = dir.filePath("copia.jpg");
  SavePicture(p, destino);
  QFile f(destino);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // "BM" are the first two bytes of every BMP file; a JPEG would start otherwise.
  EXPECT_EQ(f.read(2), QByteArray("BM"));
  EXPECT_EQ(Prueba::NumeroDeError([&] { LoadPicture(dir.filePath("no-esta.bmp")); }), 53);
  QFile basura(dir.filePath("texto.bmp"));
  ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
  basura.write("no es una imagen");
  // Closed first, so that the text is on disk when LoadPicture reads it. A file that exists but
  // holds no image gives 481, against 53 for a missing one.
  basura.close();
  EXPECT_EQ(Prueba::NumeroDeError([&] { LoadPicture(basura.fileName()); }), 481);
  // An empty picture has nothing to save and is refused.
  EXPECT_EQ(Prueba::NumeroDeError([&] { SavePicture(Picture(), destino); }), 380);
}
