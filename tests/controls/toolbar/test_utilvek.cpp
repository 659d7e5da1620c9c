// The icon toolbar on a real host form: items and storage, layouts in twips, colours by state, clicks
// and keys through real Qt events, methods by tag, and the stored properties.
#include "barra_test.h"

#include "platform/err/err.h"

#include <QApplication>
#include <QFile>

using namespace Barra;
using namespace Prueba;

namespace {
// Tags of the items now visible, in slot order. The loop ends at ItemCount(), not LastSlot(), so
// the blank spare slots behind the items stay out.
QStringList Visibles(UtilVek& b) {
  QStringList r;
  for (int i = 0; i < b.ItemCount(); ++i)
    if (b.Item(i).IsVisible) r << b.Item(i).Tag;
  return r;
}

// Adds n items T0..Tn-1 after clearing the bar.
void Llena(UtilVek& b, int n) {
  // A new bar already holds the 19 built-in items. Without this call AddItem would append after
  // them and item i would no longer carry tag Ti.
  b.ClearItems();
  for (int i = 0; i < n; ++i) b.AddItem(QStringLiteral("T%1").arg(i), QStringLiteral("Item %1").arg(i));
}

// Gives these tests their suite name. Google Test builds a new fixture object per test, so no
// settings file passes from one to the next.
class Toolbar : public Entorno {};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Items and storage

TEST_F(Toolbar, NuevaBarraMuestraLosSieteItemsEstandarYGuardaLosDemas) {
  // Much taller than wide, so the bar lays its items out in a column. Tests that need a row use
  // 14415 x 975 instead.
  FrmBarra f(1020, 9000);
  UtilVek& b = *f.UtilVek1;
  // All 19 built-in items exist from the start. Seven are shown and the other twelve wait hidden
  // until SetItemVisible is called.
  EXPECT_EQ(b.ItemCount(), 19);
  EXPECT_EQ(Visibles(b), (QStringList{"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"}));
  // The caption says Caja but the tag is CAJERO, so a lookup by the tag CAJA does not find this
  // item.
  EXPECT_EQ(b.Item(11).Tag, QStringLiteral("CAJERO"));
  EXPECT_EQ(b.Item(11).Caption, QStringLiteral("Caja"));
  // IMPRESORA checkable, COMPARTIR not; the IMPRESORA item's own check field stays out of it.
  EXPECT_TRUE(b.ImpresoraCheckable());
  EXPECT_FALSE(b.CompartirCheckable());
  // IMPRESORA is not among the seven visible items, and a hidden item takes no click, so it has to
  // be shown before item 16 can be clicked.
  b.SetItemVisible("IMPRESORA", true);
  f.Show();
  ClickEn(b, CentroItem(b, 16));
  EXPECT_TRUE(b.ImpresoraChecked());
  EXPECT_FALSE(b.Item(16).IsChecked);
}

// Making the bar, its parts and more slots than the design holds writes nothing to the error log: every start
// of the program does it, and a real error there must stand out.
TEST_F(Toolbar, CrearLaBarraYSusRanurasNoEscribeErrores) {
  // Removing the log first means that a log found at the end was written by this test.
  QFile::remove(RutaQzErr());
  {
    // The inner block ends the form's life before the log is looked at, so errors raised while it
    // is torn down count as well.
    FrmBarra f(1020, 9000);
    UtilVek& b = *f.UtilVek1;
    f.Show();
    // Forty items make the storage grow twice, as the last slot goes from 18 to 37 and then to 75,
    // so the creation of extra parts is covered too.
    Llena(b, 40);
    EXPECT_EQ(b.ItemCount(), 40);
    f.Destruye();
  }
  QFile log(RutaQzErr());
  // The streamed part runs only when the expectation fails, and then puts the log's own text in
  // the test report.
  EXPECT_FALSE(log.exists()) << (log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string());
}

TEST_F(Toolbar, IndiceDeIconoIncluidoConSusOtrasEtiquetas) {
  // The lookup trims blanks and ignores case, and several tags may share one picture: both ChAnGe
  // and unidad de negocio give 12. Unknown and empty tags give -1.
  const struct {
    const char* tag;
    int indice;
  } casos[] = {{"  caja ", 11}, {"ChAnGe", 12}, {"procesar con i.a.", 14}, {"unidad de negocio", 12},
               {"AJUSTES", 18}, {"NUEVO", 0},   {"COMPROBANTE", -1},       {"", -1}};
  for (const auto& c : casos) EXPECT_EQ(UtilVek::BuiltInIconIndex(c.tag), c.indice) << c.tag;
}

// Kept from the classic bar: an item counts as an icon item when it has an icon file or when its tag is one
// of the built-in pictures' (even an empty one): its face has no border and its caption the base size.
TEST_F(Toolbar, UnaEtiquetaIncluidaCuentaComoItemConIcono) {
  FrmBarra f(1020, 9000);
  UtilVek& b = *f.UtilVek1;
  b.ClearItems();
  b.AddItem(QStringLiteral("CHANGE"), QStringLiteral("Cambiar"));  // a built-in tag with no icon file
  b.AddItem(QStringLiteral("propio"), QStringLiteral("Propio"));
  f.Show();
  // Neither item has an icon file, so the differences checked below come from the tag alone.
  ASSERT_FALSE(b.Item(0).UsesPng);
  ASSERT_FALSE(b.Item(1).UsesPng);
  EXPECT_TRUE(b.ItemHasIcon(0));
  EXPECT_FALSE(b.ItemHasIcon(1));
  // Indexes just outside the items, -1 and ItemCount(), answer False instead of raising an error.
  EXPECT_FALSE(b.ItemHasIcon(-1));
  EXPECT_FALSE(b.ItemHasIcon(b.ItemCount()));
  EXPECT_EQ(b.PicItem(0).BorderStyle(), 0);
  EXPECT_EQ(b.PicItem(1).BorderStyle(), 1);
  EXPECT_EQ(b.LblText(1).Font().Size, b.LblText(0).Font().Size + 2);
}

TEST_F(Toolbar, LasRanurasCrecenAlDobleMasUnoYQuedanLimpias) {
  FrmBarra f(1020, 9000);
  UtilVek& b = *f.UtilVek1;
  Llena(b, 19);
  // LastSlot() is an index, not a count: 19 items fill slots 0 to 18 exactly, so the next one
  // forces growth.
  EXPECT_EQ(b.LastSlot(), 18);
  EXPECT_TRUE(b.AddItem("T19", "Vigésimo"));
  // The new last slot is twice the old one plus one: 2 * 18 + 1 = 37. The face controls are loaded
  // up to the same index.
  EXPECT_EQ(b.LastSlot(), 37);
  EXPECT_EQ(b.LastLoadedPart(), 37);
  EXPECT_NO_THROW(b.PicItem(37));
  // Slots past the last item can be read and must be blank, or a later AddItem could inherit old
  // state.
  EXPECT_TRUE(b.Item(20).Tag.isEmpty());
  EXPECT_FALSE(b.Item(37).IsVisible);
  // T20 to T38 bring the count to 39. Index 38 no longer fits in slots 0 to 37, so storage grows
  // again to 2 * 37 + 1 = 75.
  for (int i = 20; i < 39; ++i) b.AddItem(QStringLiteral("T%1").arg(i), "x");
  EXPECT_EQ(b.LastSlot(), 75);
  // Clearing keeps the storage and the parts.
  b.ClearItems();
  EXPECT_EQ(b.ItemCount(), 0);
  EXPECT_EQ(b.LastSlot(), 75);
}

TEST_F(Toolbar, ListaDeReportesYLuegoLaIncluidaTomaLosTitulosDeLasCaras) {
  FrmBarra f(1020, 9000);
  UtilVek& b = *f.UtilVek1;
  b.LoadDefaultItemsReportes();
  EXPECT_EQ(Visibles(b), (QStringList{"PANTALLA", "IMPRESORA", "CONSULTAR", "COMPARTIR", "CERRAR"}));
  // Loading the built-in list resets the tags but takes captions already on the faces. Slot 0
  // therefore becomes NUEVO and still reads Pantalla, left there by the report list.
  b.LoadDefaultItems();
  EXPECT_EQ(b.Item(0).Tag, QStringLiteral("NUEVO"));
  EXPECT_EQ(b.Item(0).Caption, QStringLiteral("Pantalla"));
  EXPECT_EQ(b.Item(5).Caption, QStringLiteral("Cancelar"));
}

TEST_F(Toolbar, SuspensionDeLaDisposicion) {
  FrmBarra f(1020, 9000);
  UtilVek& b = *f.UtilVek1;
  Llena(b, 2);
  b.EndUpdate();  // already at 0: stays there
  EXPECT_EQ(b.UpdateDepth(), 0);
  // The calls nest: two BeginUpdate need two EndUpdate, and the layout runs when the depth is back
  // at 0. Until then a changed property is stored and the layout is just marked as pending.
  b.BeginUpdate();
  b.BeginUpdate();
  b.SetItemHeight(700);
  EXPECT_TRUE(b.LayoutPending());
  // The second face sits at 90 for the top, 520 for the old face height and 420 for caption (400)
  // plus spacing (20), which is 1030. After the last EndUpdate it moves to 1210.
  EXPECT_DOUBLE_EQ(b.PicItem(1).Top(), 90 + 520 + 420);  // not placed again yet
  b.EndUpdate();
  EXPECT_TRUE(b.LayoutPending());
  b.EndUpdate();
  EXPECT_FALSE(b.LayoutPending());
  EXPECT_DOUBLE_EQ(b.PicItem(1).Top(), 90 + 700 + 420);
}

// ---------------------------------------------------------------------------------------------
// Layout

TEST_F(Toolbar, PosicionesEnDisposicionVertical) {
  // The height left after 60, 90, the faces and the 400-twip captions is shared among the n - 1
  // gaps and held between 0 and 20. Twelve items in 4830 give (4830 - 60 - 90 - 6240 - 4800) / 11,
  // about -578, so the spacing is 0 and the step 920.
  const struct {
    double alto;
    int items;
    double paso;  // from one face top to the next
  } casos[] = {
      {4830, 12, 920},  // no room to spare: faces follow at 520 + 400
      {9000, 2, 940},   // room: spacing 20
      {3000, 3, 940},   // t = (3000 - 60 - 90 - 1560 - 1200) / 2 = 45: at least 20, spacing 20
  };
  for (const auto& c : casos) {
    FrmBarra f(1020, c.alto);
    UtilVek& b = *f.UtilVek1;
    Llena(b, c.items);
    const double esperado = c.paso;
    EXPECT_DOUBLE_EQ(b.PicItem(0).Top(), 90) << c.alto;
    EXPECT_DOUBLE_EQ(b.PicItem(0).Left(), 120);
    for (int i = 1; i < c.items; ++i)
      EXPECT_DOUBLE_EQ(b.PicItem(i).Top() - b.PicItem(i - 1).Top(), esperado) << c.alto << " " << i;
  }
  // Without captions the step is the face height plus ItemGap.
  FrmBarra f(1020, 3000);
  UtilVek& b = *f.UtilVek1;
  Llena(b, 3);
  b.SetShowCaptions(false);
  // No ItemGap is stored in this form, so it reads 0 and the faces follow one another at exactly
  // their height.
  EXPECT_DOUBLE_EQ(b.PicItem(1).Top() - b.PicItem(0).Top(), 520);
}

TEST_F(Toolbar, EspaciadoParcialEntreItemsConTitulo) {
  // 5 items in 4950: t = (4950 - 60 - 90 - 2600 - 2000) / 4 = 50 -> 20; in 4700: t = -12.5 -> 0;
  // in 4830 with 5: t = 20 exactly -> 20; in 4770: t = 5 -> 5.
  const struct {
    double alto;
    double separacion;
  } casos[] = {{4950, 20}, {4700, 0}, {4770, 5}};
  // The 4770 row shows that a value between the two limits is used as computed, without being
  // rounded to 0 or 20.
  for (const auto& c : casos) {
    FrmBarra f(1020, c.alto);
    UtilVek& b = *f.UtilVek1;
    Llena(b, 5);
    EXPECT_DOUBLE_EQ(b.PicItem(1).Top() - b.PicItem(0).Top(), 520 + 400 + c.separacion) << c.alto;
  }
}

TEST_F(Toolbar, DisposicionHorizontalConHuecoDeGrupoYItemsOcultos) {
  // Wide and low, so the bar lays out a row. Faces start at 120 and follow every 960 twips: 120,
  // 1080, 2040, 3000.
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  b.ClearItems();
  for (const char* t : {"NUEVO", "CERRAR", "IMPRESORA", "COMPARTIR"}) b.AddItem(t, t);
  EXPECT_DOUBLE_EQ(b.PicItem(0).Left(), 120);
  EXPECT_DOUBLE_EQ(b.PicItem(0).Top(), -50);
  EXPECT_DOUBLE_EQ(b.PicItem(1).Left(), 1080);
  EXPECT_DOUBLE_EQ(b.PicItem(2).Left(), 2040);
  // The tag is matched without regard to case, since the setter stores it in capitals.
  b.SetGroupBreakAfterTag("cerrar");
  b.SetGroupGap(300);
  // The gap comes after CERRAR, so CERRAR itself stays put and the items behind it move by 300:
  // 2040 to 2340 and 3000 to 3300.
  EXPECT_DOUBLE_EQ(b.PicItem(1).Left(), 1080);
  EXPECT_DOUBLE_EQ(b.PicItem(2).Left(), 2340);
  EXPECT_DOUBLE_EQ(b.PicItem(3).Left(), 3300);
  // A hidden item leaves no gap.
  b.SetItemVisible("NUEVO", false);
  EXPECT_DOUBLE_EQ(b.PicItem(1).Left(), 120);
  // With NUEVO gone CERRAR leads at 120, and the next face lands at 120 + 960 + 300 = 1380.
  EXPECT_DOUBLE_EQ(b.PicItem(2).Left(), 1380);
  // No extra room when the gap is 0.
  b.SetGroupGap(0);
  EXPECT_DOUBLE_EQ(b.PicItem(2).Left(), 1080);
  // Below the 975-twip band the surface takes the band colour.
  FrmBarra g(6000, 1500);
  UtilVek& c = *g.UtilVek1;
  // At 15 twips to the pixel the 6000 x 1500 bar is 400 x 100 pixels. The 975-twip strip takes the
  // first 65 rows, which leaves 35 for the band.
  EXPECT_EQ(c.BandaPixeles(), QRect(0, 65, 400, 35));
  const QImage img = Imagen(c);
  EXPECT_EQ(img.pixelColor(200, 90), Color(c.BandColor()));
}

TEST_F(Toolbar, OrientacionFijadaPorElAnfitrion) {
  FrmBarra f(6000, 6000);  // square: horizontal with AutoOrientacion
  UtilVek& b = *f.UtilVek1;
  Llena(b, 2);
  EXPECT_DOUBLE_EQ(b.PicItem(1).Left(), 1080);
  // Fixing the orientation has to switch the automatic choice off, or the square shape would turn
  // the bar horizontal again at the next layout.
  b.SetHorizontal(false);  // turns AutoOrientacion off
  EXPECT_FALSE(b.AutoOrientacion());
  EXPECT_DOUBLE_EQ(b.PicItem(1).Left(), 120);
  b.SetModoHorizontal(true);
  EXPECT_DOUBLE_EQ(b.PicItem(1).Left(), 1080);
}

TEST_F(Toolbar, SoloTituloFluyeYSaltaDeLinea) {
  FrmBarra f(3000, 2000);
  UtilVek& b = *f.UtilVek1;
  b.ClearItems();
  b.SetSoloTitulo(true);
  // Captions wide enough to be measured above 1500 would be cut to the line; use one measured width.
  b.AddItem("A", "Primero");
  b.AddItem("B", "Segundo");
  // The width comes from the font in use and may differ between machines, so the test reads it
  // back and derives the expected place from it.
  const double w0 = b.LblText(0).Width();
  EXPECT_DOUBLE_EQ(b.LblText(0).Left(), 90);
  EXPECT_DOUBLE_EQ(b.LblText(0).Top(), 45);
  EXPECT_DOUBLE_EQ(b.LblText(0).Height(), 260);
  const double x1 = 90 + w0 + 90;
  // A line ends at 3000 - 90 = 2910. A button that would pass this limit goes to the next line,
  // 290 twips lower, from 45 to 335.
  if (x1 + b.LblText(1).Width() > 2910) {
    EXPECT_DOUBLE_EQ(b.LblText(1).Left(), 90);
    EXPECT_DOUBLE_EQ(b.LblText(1).Top(), 335);
  } else {
    EXPECT_DOUBLE_EQ(b.LblText(1).Left(), x1);
    EXPECT_DOUBLE_EQ(b.LblText(1).Top(), 45);
  }
  // Two buttons too wide to share the 2910-twip line: the second wraps to (90, 335).
  b.AddItem("C", QString(40, QLatin1Char('W')));
  b.AddItem("D", QString(40, QLatin1Char('W')));
  // Starting at 90, a width of 2820 ends exactly at 2910, so even a very long caption stays inside
  // the line.
  EXPECT_DOUBLE_EQ(b.LblText(2).Width(), 2820);  // cut to the line width - 90
  EXPECT_DOUBLE_EQ(b.LblText(3).Left(), 90);
  // Compared with the third button and not with a fixed number, because the line it falls on
  // depends on whether the second one wrapped.
  EXPECT_DOUBLE_EQ(b.LblText(3).Top(), b.LblText(2).Top() + 290);
  EXPECT_FALSE(b.PicItem(0).Visible());
  EXPECT_FALSE(b.ImgIcon(0).Visible());
}

TEST_F(Toolbar, TituloAjustadoPorLaMedidaDeLaFuente) {
  FrmBarra f(1020, 9000);
  UtilVek& b = *f.UtilVek1;
  b.ClearItems();
  b.AddItem("UNIDADNEGOCIO", "Unidad de Negocio");
  PictureBox& cara = b.PicItem(0);
  // The widths below are measured on the face, so they agree with FitCaption only once this call
  // has set the same font there.
  b.FitCaption(0, "x", 1e6);  // puts the caption font on the face
  const double ocho = cara.TextWidth("Unidad d..."), nueve = cara.TextWidth("Unidad de...");
  ASSERT_LT(ocho, nueve);
  // The limit lies halfway between the two widths, so the longest shortened text that fits is the
  // one with eight characters before the dots.
  EXPECT_EQ(b.FitCaption(0, "Unidad de Negocio", (ocho + nueve) / 2), QStringLiteral("Unidad d..."));
  // When not even the dots fit they are still returned, so a caption with text never turns out
  // empty.
  EXPECT_EQ(b.FitCaption(0, "Unidad de Negocio", 1), QStringLiteral("..."));
  // Outer blanks are trimmed, while the carriage return and the line feed become one blank each.
  // That is why two blanks remain inside.
  EXPECT_EQ(b.FitCaption(0, "  Unidad\r\nde Negocio  ", 1e6), QStringLiteral("Unidad  de Negocio"));
  EXPECT_EQ(b.FitCaption(0, "   ", 1e6), QString());
}

// ---------------------------------------------------------------------------------------------
// Colours

TEST_F(Toolbar, EstilosDeColorYTonos) {
  FrmBarra f(1020, 9000);
  UtilVek& b = *f.UtilVek1;
  // Style numbers 0, 6 and -1 do not fail: they select style 2 with its colours.
  for (int s : {0, 6, -1}) {
    b.ApplyColorStyle(s);
    EXPECT_EQ(b.CurrentStyle(), 2);
    EXPECT_EQ(b.NormalBackColor(), RGB(42, 42, 42));
    EXPECT_EQ(b.ActiveBackColor(), RGB(59, 59, 59));
    EXPECT_EQ(b.ActiveBarColor(), RGB(204, 204, 204));
  }
  // For greys the limit between dark and light falls between 204 and 205, so the active bar colour
  // of style 2 still counts as dark.
  EXPECT_FALSE(UtilVek::IsLightColor(RGB(204, 204, 204)));
  EXPECT_TRUE(UtilVek::IsLightColor(RGB(205, 205, 205)));
  EXPECT_TRUE(UtilVek::IsLightColor(RGB(255, 255, 255)));
  EXPECT_FALSE(UtilVek::IsLightColor(RGB(96, 138, 204)));
  // The amount is added to each channel and held within 0 to 255: 250 + 28 stops at 255, 10
  // becomes 38 and 128 becomes 156. Below, 3 - 6 stops at 0.
  EXPECT_EQ(UtilVek::ShadeColor(RGB(250, 10, 128), 28), RGB(255, 38, 156));
  EXPECT_EQ(UtilVek::ShadeColor(RGB(3, 3, 3), -6), RGB(0, 0, 0));
  // Caption-only with a light normal colour falls back to the style's own colours.
  b.ApplyColorStyle(4);
  b.SetSoloTitulo(true);
  b.SetNormalBackColor(RGB(255, 255, 255));
  EXPECT_EQ(b.EffectiveNormalBack(), RGB(135, 133, 150));
  EXPECT_EQ(b.EffectiveActiveBack(), RGB(105, 103, 125));
  // The dark style keeps the style number.
  b.AplicarEstiloVSCode(false, 64);
  // The dark style overwrites the item height (520 in this form) and the colours. Since Estilo()
  // still says 4, the style number alone does not tell which colours are in use.
  EXPECT_DOUBLE_EQ(b.ItemHeight(), 600);
  EXPECT_EQ(b.IconPx(), 42);
  EXPECT_EQ(b.Estilo(), 4);
  EXPECT_EQ(b.NormalBackColor(), RGB(52, 52, 52));
}

TEST_F(Toolbar, ColorDeCadaItemSegunSuEstado) {
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  b.ClearItems();
  for (const char* t : {"NUEVO", "CONSULTAR", "GRABAR"}) b.AddItem(t, t);
  f.Show();
  // In both rows the disabled face is the normal colour with 6 taken from each channel: 42 gives
  // 36 and 122 gives 116.
  const struct {
    int estilo;
    int activo, sobre, normal, inutil, tituloInutil;
  } casos[] = {
      {2, RGB(42, 42, 42), RGB(42, 42, 42), RGB(42, 42, 42), RGB(36, 36, 36), RGB(138, 138, 138)},
      {5, RGB(102, 102, 102), RGB(122, 122, 122), RGB(122, 122, 122), RGB(116, 116, 116), RGB(138, 138, 138)},
  };
  for (const auto& c : casos) {
    b.ApplyColorStyle(c.estilo);
    // The same bar serves both rows, and the previous one left GRABAR disabled.
    b.SetItemEnabled("GRABAR", true);
    ClickEn(b, CentroItem(b, 0));
    MueveA(b, CentroItem(b, 1));
    ASSERT_EQ(b.ActiveIndex(), 0);
    ASSERT_EQ(b.HoverIndex(), 1);
    // Disabled last, with one item active and another under the pointer, so the three states are
    // on the bar together when the colours are read.
    b.SetItemEnabled("GRABAR", false);
    EXPECT_EQ(b.PicItem(0).BackColor(), c.activo) << c.estilo;
    EXPECT_EQ(b.PicItem(1).BackColor(), c.sobre) << c.estilo;
    EXPECT_EQ(b.PicItem(2).BackColor(), c.inutil) << c.estilo;
    EXPECT_EQ(b.LblText(2).ForeColor(), c.tituloInutil) << c.estilo;
    EXPECT_EQ(b.LblText(0).ForeColor(), RGB(250, 250, 250));
    EXPECT_EQ(b.LblText(1).ForeColor(), RGB(255, 255, 255));
  }
}

// ---------------------------------------------------------------------------------------------
// Pointer and events

TEST_F(Toolbar, ClicDelPunteroLevantaCheckClickYLuegoClick) {
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  QStringList traza;
  // The tag arrives by reference and the handler overwrites it on purpose: the later clicks must
  // still report their own tags. The word activo in the trace shows that the item was made active
  // before the event was raised.
  b.click = [&](QString& tag) {
    traza << "click " + tag + (b.ActiveIndex() >= 0 ? " activo" : "");
    tag = "otro";
  };
  b.CheckClick = [&](QString caption, bool v) { traza << QStringLiteral("CheckClick %1 %2").arg(caption).arg(v); };
  b.ClearItems();
  b.AddItem("Planilla", "Planilla");
  b.AddItem("marca", "Marcar", "", true);
  b.AddItem("IMPRESORA", "Imprimir");
  // Has to follow AddItem, because adding IMPRESORA without the checkable argument sets its pair
  // to False.
  b.SetImpresoraCheckable(true);
  f.Show();
  ClickEn(b, CentroItem(b, 0));
  ClickEn(b, CentroItem(b, 1));
  ClickEn(b, CentroItem(b, 2));
  ClickEn(b, CentroItem(b, 2));
  // A checkable item toggles first and raises CheckClick with its caption and new value, then
  // click with the tag in capitals. The second click on IMPRESORA unchecks it, hence the 0.
  EXPECT_EQ(traza,
            (QStringList{"click PLANILLA activo", "CheckClick Marcar 1", "click MARCA activo", "CheckClick Imprimir 1",
                         "click IMPRESORA activo", "CheckClick Imprimir 0", "click IMPRESORA activo"}));
  EXPECT_TRUE(b.ItemChecked("MARCA"));
  EXPECT_FALSE(b.ImpresoraChecked());
  // Clicks on the caption under the face reach the same item.
  traza.clear();
  const Label& t = b.LblText(0);
  ClickEn(b, QPoint(TwipsAPixeles(t.Left() + t.Width() / 2), TwipsAPixeles(t.Top() + 100)));
  EXPECT_EQ(traza, QStringList{"click PLANILLA activo"});
}

TEST_F(Toolbar, NingunClicLlegaDeUnItemOcultoInutilOConLaBarraApagada) {
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  QStringList traza;
  b.click = [&](QString& tag) { traza << tag; };
  b.ClearItems();
  for (const char* t : {"NUEVO", "GRABAR", "CERRAR"}) b.AddItem(t, t);
  f.Show();
  b.SetItemEnabled("GRABAR", false);
  ClickEn(b, CentroItem(b, 1));
  // A direct call skips the pointer events, so ItemClick has to refuse disabled and hidden items
  // itself.
  b.ItemClick(1);
  b.SetItemVisible("CERRAR", false);
  b.ItemClick(2);
  b.SetEnabled(false);
  ClickEn(b, CentroItem(b, 0));
  b.ItemClick(0);
  EXPECT_TRUE(traza.isEmpty()) << traza.join(",").toStdString();
  // Once enabled again, the same click does reach the handler. This shows that the empty trace
  // above came from the state of the bar and not from clicks that missed.
  b.SetEnabled(true);
  ClickEn(b, CentroItem(b, 0));
  EXPECT_EQ(traza, QStringList{"NUEVO"});
}

TEST_F(Toolbar, ElPunteroMarcaElItemDebajoYLoSueltaSobreLaSuperficie) {
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  Llena(b, 3);
  f.Show();
  MueveA(b, CentroItem(b, 2));
  EXPECT_EQ(b.HoverIndex(), 2);
  MueveA(b, QPoint(5, 5));  // bare surface left of the first item
  EXPECT_EQ(b.HoverIndex(), -1);
  MueveA(b, CentroItem(b, 1));
  b.SetEnabled(false);
  EXPECT_EQ(b.HoverIndex(), -1);
  // With the bar disabled, even a direct request to mark an item is ignored.
  b.SetHoverItem(1);
  EXPECT_EQ(b.HoverIndex(), -1);
}

TEST_F(Toolbar, AlPerderElFocoNoQuedaItemActivoNiMarcado) {
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  Llena(b, 3);
  int focos = 0;
  b.GotFocus = [&] { ++focos; };
  f.Show();
  // The focus starts on the other control, so the first click really brings it into the bar and
  // GotFocus is raised once.
  f.TxtOtro->SetFocus();
  ClickEn(b, CentroItem(b, 1));
  EXPECT_EQ(focos, 1);  // the click gives the bar the focus and the host hears it
  ClickEn(b, CentroItem(b, 2));
  MueveA(b, CentroItem(b, 0));
  EXPECT_EQ(b.ActiveIndex(), 2);  // moving between the bar's own parts keeps it
  EXPECT_EQ(b.HoverIndex(), 0);
  f.TxtOtro->SetFocus();
  EXPECT_EQ(b.ActiveIndex(), -1);
  EXPECT_EQ(b.HoverIndex(), -1);
}

TEST_F(Toolbar, TeclasDeFuncion) {
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  QStringList traza;
  b.click = [&](QString& tag) { traza << tag; };
  // Escape prefers CANCELAR and falls back to CERRAR when CANCELAR cannot be used. Tags are found
  // in any case and reported in capitals, and a key without a usable item raises nothing.
  const struct {
    int tecla;
    QStringList visibles;  // usable items
    QStringList ocultos;   // items present but hidden
    const char* esperado;  // "" = nothing raised
  } casos[] = {
      {vbKeyEscape, {"CANCELAR", "CERRAR"}, {}, "CANCELAR"},
      {vbKeyEscape, {"CERRAR"}, {"CANCELAR"}, "CERRAR"},
      {vbKeyEscape, {}, {"CANCELAR", "CERRAR"}, ""},
      {vbKeyF2, {"GRABAR"}, {}, "GRABAR"},
      {vbKeyF3, {"Nuevo"}, {}, "NUEVO"},
      {vbKeyF4, {"REPORTE"}, {}, "REPORTE"},
      {vbKeyF5, {"GRABAR"}, {}, ""},  // no CONSULTAR item
      {vbKeyF5, {"consultar"}, {}, "CONSULTAR"},
      {vbKeyF6, {"PLANILLA"}, {}, "PLANILLA"},
      {vbKeyF10, {"BORRAR"}, {}, "BORRAR"},
      {vbKeyF7, {"GRABAR"}, {}, ""},
      {vbKeyF1, {"NUEVO"}, {}, ""},
      {vbKeyF12, {"GRABAR"}, {}, ""},
  };
  for (const auto& c : casos) {
    b.ClearItems();
    for (const QString& t : c.visibles) b.AddItem(t, t);
    for (const QString& t : c.ocultos) {
      b.AddItem(t, t);
      b.SetItemVisible(t, false);
    }
    traza.clear();
    int k = c.tecla;
    b.KeyAnalisis(k);
    // The key is passed by reference but must come back unchanged, so the host can still act on
    // it.
    EXPECT_EQ(k, c.tecla);
    EXPECT_EQ(traza.join(","), QString::fromLatin1(c.esperado)) << c.tecla;
  }
  // A disabled item takes no key either; a checkable one raises click alone.
  b.ClearItems();
  b.AddItem("GRABAR", "Grabar", "", true);
  b.AddItem("NUEVO", "Nuevo");
  b.SetItemEnabled("NUEVO", false);
  int ev = 0;
  b.CheckClick = [&](QString, bool) { ++ev; };
  traza.clear();
  int k = vbKeyF2;
  b.KeyAnalisis(k);
  k = vbKeyF3;
  b.KeyAnalisis(k);
  EXPECT_EQ(traza, QStringList{"GRABAR"});
  EXPECT_EQ(ev, 0);
  // Unlike a pointer click, a key neither toggles the check nor makes the item active.
  EXPECT_FALSE(b.ItemChecked("GRABAR"));
  EXPECT_EQ(b.ActiveIndex(), -1);
}

TEST_F(Toolbar, ConLaBarraApagadaNingunAtajoIniciaOtraVezElComando) {
  // The host disables the bar while a save runs; F2 pressed again must not start a second save.
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  int grabaciones = 0;
  b.ClearItems();
  b.AddItem("GRABAR", "Grabar");
  b.click = [&](QString& tag) {
    if (tag != "GRABAR") return;
    ++grabaciones;
    // Both the key and the direct click below have to see the bar disabled. If either got through,
    // this handler would be entered again and the count would pass 1.
    b.SetEnabled(false);
    int otra = vbKeyF2;
    b.KeyAnalisis(otra);  // the operator presses F2 again while the save runs
    b.ItemClick(0);
    b.SetEnabled(true);
  };
  int k = vbKeyF2;
  b.KeyAnalisis(k);
  EXPECT_EQ(grabaciones, 1);
  b.SetEnabled(false);
  b.KeyAnalisis(k);
  EXPECT_EQ(grabaciones, 1);
}

TEST_F(Toolbar, ElErrorDelAnfitrionSeTragaEnElClicYLlegaAlQueLlamoEnLasTeclas) {
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  b.ClearItems();
  b.AddItem("GRABAR", "Grabar");
  b.click = [](QString&) { ErrorFormularios(ErrLlamadaInvalida, "falla del anfitrión"); };
  f.Show();
  // An error raised in the host's handler does not leave a pointer click, and the item has already
  // become active by then.
  EXPECT_EQ(NumeroDeError([&] { ClickEn(b, CentroItem(b, 0)); }), 0);
  EXPECT_EQ(b.ActiveIndex(), 0);
  // KeyAnalisis lets the same error through, so a host that calls it has to handle the error
  // itself.
  EXPECT_EQ(NumeroDeError([&] {
              int k = vbKeyF2;
              b.KeyAnalisis(k);
            }),
            ErrLlamadaInvalida);
}

// ---------------------------------------------------------------------------------------------
// Methods by tag

TEST_F(Toolbar, AgregarReemplazaEnSuLugarYConservaElEstado) {
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  b.ClearItems();
  // A blank tag is refused: AddItem returns False and the count does not change.
  EXPECT_FALSE(b.AddItem("   ", "Separador"));
  EXPECT_EQ(b.ItemCount(), 0);
  b.AddItem("NUEVO", "Nuevo");
  b.AddItem("PLANILLA", "Hoja", "Abrir", true);
  b.SetItemEnabled("PLANILLA", false);
  b.SetItemBadge("PLANILLA", 7);
  b.SetItemAttention("PLANILLA", true, RGB(1, 2, 3));
  b.SetItemChecked("PLANILLA", true);
  b.SetItemVisible("PLANILLA", false);
  // The tag matches in any case, so the item in slot 1 is replaced. Tag spelling and caption are
  // taken from the new call and the item is shown again, while its disabled state, badge,
  // attention and check are kept.
  EXPECT_TRUE(b.AddItem("Planilla", "Planilla", "Planilla", true));
  ASSERT_EQ(b.ItemCount(), 2);
  const BarItem& it = b.Item(1);
  EXPECT_EQ(it.Tag, QStringLiteral("Planilla"));
  EXPECT_EQ(it.Caption, QStringLiteral("Planilla"));
  EXPECT_TRUE(it.IsVisible);
  EXPECT_FALSE(it.IsEnabled);
  EXPECT_EQ(it.BadgeCount, 7);
  EXPECT_TRUE(it.HasAttention);
  EXPECT_EQ(it.AttentionColor, RGB(1, 2, 3));
  EXPECT_TRUE(it.IsChecked);
  // Re-adding it without the check clears the check state.
  b.AddItem("PLANILLA", "Planilla");
  EXPECT_FALSE(b.ItemCheckable("planilla"));
  EXPECT_FALSE(b.ItemChecked("planilla"));
  // Tooltips: blank takes the caption, blanks around text stay.
  const struct {
    const char* tooltip;
    const char* esperado;
  } casos[] = {{"", "Imprimir"}, {"   ", "Imprimir"}, {" Manda a imprimir ", " Manda a imprimir "}};
  for (const auto& c : casos) {
    b.AddItem("IMPRIMIR", "Imprimir", c.tooltip);
    EXPECT_EQ(b.Item(b.FindItem("imprimir")).ToolTip, QString::fromUtf8(c.esperado));
    // The tooltip must reach the face as well as the stored item, since the face is what the
    // pointer rests on.
    EXPECT_EQ(b.PicItem(b.FindItem("imprimir")).ToolTipText(), QString::fromUtf8(c.esperado));
  }
}

TEST_F(Toolbar, ParesDeMarcaDeImpresoraYCompartir) {
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  b.ClearItems();
  // No COMPARTIR item: its pair is not touched by the by-tag method.
  b.SetItemCheckable("COMPARTIR", true);
  EXPECT_FALSE(b.CompartirCheckable());
  // IMPRESORA added without bCheckable takes False for its pair.
  b.AddItem("IMPRESORA", "Imprimir");
  EXPECT_FALSE(b.ImpresoraCheckable());
  // Has no effect while the pair is not checkable, so the order matters: first
  // SetImpresoraCheckable(true), then the check.
  b.SetImpresoraChecked(true);
  EXPECT_FALSE(b.ImpresoraChecked());
  b.SetImpresoraCheckable(true);
  b.SetImpresoraChecked(true);
  EXPECT_TRUE(b.ItemChecked("impresora"));
  EXPECT_FALSE(b.Item(0).IsChecked);
  b.ClearItems();
  // The pair belongs to the bar and not to the item, so it outlives ClearItems(). The lookups by
  // tag answer False because no such item is left.
  EXPECT_TRUE(b.ImpresoraCheckable());
  EXPECT_TRUE(b.ImpresoraChecked());
  EXPECT_FALSE(b.ItemVisible("IMPRESORA"));
  EXPECT_FALSE(b.ItemChecked("IMPRESORA"));
  // Taking away the checkable flag clears the check too.
  b.SetImpresoraCheckable(false);
  EXPECT_FALSE(b.ImpresoraChecked());
}

TEST_F(Toolbar, InsigniasMarcasYActivo) {
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  b.ClearItems();
  b.AddItem("A", "A");
  b.AddItem("B", "B");
  const struct {
    long numero;
    const char* texto;
    bool visible;
  } casos[] = {{250, "99+", true}, {100, "99+", true}, {99, "99", true},
               {1, "1", true},     {0, "", false},     {-3, "", false}};
  // The stored count keeps the real number, 250 for example, and just the text stops at 99+. Zero
  // and negative numbers are stored as 0 and hide the badge.
  for (const auto& c : casos) {
    b.SetItemBadge("A", c.numero);
    EXPECT_EQ(b.Item(0).BadgeCount, std::max(0L, c.numero));
    EXPECT_EQ(b.LblBadge(0).Caption(), QString::fromLatin1(c.texto)) << c.numero;
    EXPECT_EQ(b.LblBadge(0).Visible(), c.visible) << c.numero;
  }
  b.SetItemAttention("B", true);
  // With no colour given, or with -1 as in the call below, the item takes this default attention
  // colour.
  EXPECT_EQ(b.Item(1).AttentionColor, RGB(220, 64, 64));
  b.SetItemAviso("B", true, -1);
  EXPECT_TRUE(b.ItemAviso("b"));
  EXPECT_FALSE(b.LblBadge(1).Visible());  // the dot is drawn instead
  b.SetActive("B");
  EXPECT_EQ(b.ActiveIndex(), 1);
  // An active item that is hidden stops being active, and a disabled one cannot be made active.
  b.SetItemVisible("B", false);
  EXPECT_EQ(b.ActiveIndex(), -1);
  b.SetItemVisible("B", true);
  b.SetItemEnabled("B", false);
  b.SetActive("B");
  EXPECT_EQ(b.ActiveIndex(), -1);
  EXPECT_FALSE(b.SetItemIcon("A", "/tmp/x.png"));
  EXPECT_FALSE(b.ItemEnabled("NOHAY"));
  EXPECT_FALSE(b.ItemChecked("NOHAY"));
}

// ---------------------------------------------------------------------------------------------
// Properties and their storage

TEST_F(Toolbar, LimitesDeLosSetters) {
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  QStringList avisos;
  b.PropertyChanged = [&](const QString& n) { avisos << n; };
  b.SetItemHeight(300);
  EXPECT_DOUBLE_EQ(b.ItemHeight(), 480);
  b.SetGroupGap(-50);
  EXPECT_DOUBLE_EQ(b.GroupGap(), 0);
  b.SetItemGap(-500);
  EXPECT_DOUBLE_EQ(b.ItemGap(), -300);
  // Zero falls back to 42 pixels, and at 15 twips each that is an IconSize of 630. SetIconSize(0)
  // is instead ignored and raises no notice.
  b.SetIconPx(0);
  EXPECT_EQ(b.IconPx(), 42);
  EXPECT_DOUBLE_EQ(b.IconSize(), 630);
  avisos.clear();
  b.SetIconSize(0);
  EXPECT_TRUE(avisos.isEmpty());
  b.SetIconSize(480);
  EXPECT_EQ(b.IconPx(), 32);
  b.SetEstilo(7);
  EXPECT_EQ(b.Estilo(), 2);
  b.SetEstilo(4);
  EXPECT_EQ(b.Estilo(), 4);
  b.SetGroupBreakTag("  cerrar ");
  EXPECT_EQ(b.GroupBreakAfterTag(), QStringLiteral("CERRAR"));
  avisos.clear();
  // These setters are second names for other properties. They raise two notices, first the main
  // property's name and then their own.
  b.SetTopBotones(70);
  b.SetSeparacionBotones(5);
  b.SetTamanoIcono(40);
  EXPECT_EQ(avisos,
            (QStringList{"TopOffset", "TopBotones", "ButtonGap", "SeparacionBotones", "IconPx", "TamanoIcono"}));
  // Text that is not a boolean raises an error before anything is stored, so the old value stays.
  EXPECT_THROW(b.SetConTitulo(Variant("quizás")), std::exception);
  EXPECT_TRUE(b.ConTitulo());
}

TEST_F(Toolbar, PropiedadesDeBanderaDeItem) {
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  b.ClearItems();
  // Reading an item flag on an empty bar has a side effect: it loads the built-in list.
  EXPECT_TRUE(b.NuevoEnabled());  // loads the 19 built-in items
  EXPECT_EQ(b.ItemCount(), 19);
  EXPECT_FALSE(b.CajaEnabled());
  QStringList avisos;
  b.PropertyChanged = [&](const QString& n) { avisos << n; };
  b.SetConsultaEnabled(false);
  EXPECT_FALSE(b.consultarEnabled());
  EXPECT_FALSE(b.ItemEnabled("CONSULTAR"));
  b.SetCajaVisible(true);  // no such item: nothing changes but the notice
  EXPECT_EQ(avisos, (QStringList{"ConsultaEnabled", "CajaVisible"}));
  EXPECT_THROW(b.SetGrabarEnabled(Variant("quizás")), std::exception);
  EXPECT_TRUE(b.GrabarEnabled());
  PropertyBag bolsa;
  b.WriteProperties(bolsa);
  // The flag set through ConsultaEnabled is stored under consultarEnabled alone. A flag whose item
  // does not exist, such as Caja, is written as False.
  EXPECT_EQ(bolsa.ReadProperty("consultarEnabled"), QStringLiteral("False"));
  EXPECT_FALSE(bolsa.Existe("ConsultaEnabled"));
  EXPECT_EQ(bolsa.ReadProperty("CajaEnabled"), QStringLiteral("False"));
  EXPECT_EQ(bolsa.ReadProperty("PlanillaEnabled"), QStringLiteral("True"));
  EXPECT_EQ(bolsa.ReadProperty("PlanillaVisible"), QStringLiteral("False"));
}

TEST_F(Toolbar, GuardarYLeerConLosValoresPorDefectoAsimetricos) {
  // What a bar writes and what a bar loaded from it reads.
  FrmBarra f(14415, 975);
  UtilVek& b = *f.UtilVek1;
  // A value equal to its default for writing leaves no entry in the bag, so on loading the default
  // for reading decides, and the two differ for this property.
  b.SetItemHeight(520);
  b.SetItemGap(0);
  b.SetTopOffset(70);
  b.SetGroupGap(300);
  b.SetGroupBreakAfterTag("cerrar");
  b.SetIconPx(42);
  b.SetEstilo(3);
  b.SetImageFolder("/no/existe");
  b.SetNuevoEnabled(false);
  PropertyBag bolsa;
  b.WriteProperties(bolsa);
  EXPECT_FALSE(bolsa.Existe("ItemHeight"));
  EXPECT_FALSE(bolsa.Existe("ItemGap"));
  EXPECT_FALSE(bolsa.Existe("ButtonGap"));
  EXPECT_EQ(bolsa.ReadProperty("TopBotones"), QStringLiteral("70"));
  EXPECT_EQ(bolsa.ReadProperty("Estilo"), QStringLiteral("3"));
  FrmBarra g(14415, 975);
  UtilVek& leida = *g.UtilVek1;
  // This bar begins with the 520 of its own design, so the 600 below shows that reading replaces
  // earlier values even where the bag has no entry.
  leida.UserControl_ReadProperties(bolsa);
  EXPECT_DOUBLE_EQ(leida.ItemHeight(), 600);  // read default 600, not the 520 of the write
  EXPECT_DOUBLE_EQ(leida.ItemGap(), 0);
  EXPECT_DOUBLE_EQ(leida.TopOffset(), 70);
  EXPECT_DOUBLE_EQ(leida.GroupGap(), 300);
  EXPECT_EQ(leida.GroupBreakAfterTag(), QStringLiteral("CERRAR"));
  EXPECT_EQ(leida.IconPx(), 42);
  EXPECT_DOUBLE_EQ(leida.IconSize(), 630);
  // The stored style, colours and folder are not read back.
  EXPECT_NE(leida.ImageFolder(), QStringLiteral("/no/existe/"));
  EXPECT_TRUE(leida.ImageFolder().endsWith("img_menu/"));
  EXPECT_FALSE(leida.NuevoEnabled());
  EXPECT_TRUE(leida.GrabarEnabled());
}

TEST_F(Toolbar, ReglaDeLosHuecosAlLeer) {
  const struct {
    // ButtonGap and SeparacionBotones win over ItemGap, and -500 is held at -300. A stored ItemGap
    // of 30 reads as 0 while 45 is kept. The empty row still stores the item height, because the
    // form adds it when given no values.
    std::vector<PropiedadDiseno> bolsa;
    double hueco;
  } casos[] = {
      {{}, 0},
      {{{"ItemGap", "30"}}, 0},
      {{{"ItemGap", "45"}}, 45},
      {{{"ItemGap", "45"}, {"ButtonGap", "20"}}, 20},
      {{{"SeparacionBotones", "-500"}}, -300},
      {{{"ItemGap", "45"}, {"SeparacionBotones", "12"}}, 12},
  };
  for (const auto& c : casos) {
    FrmBarra f(1020, 9000, c.bolsa);
    EXPECT_DOUBLE_EQ(f.UtilVek1->ItemGap(), c.hueco) << (c.bolsa.empty() ? "" : c.bolsa[0].Valor);
  }
  // Loading skips the limits of the setters: 300 and -50 stay as stored, where SetItemHeight would
  // give 480 and SetGroupGap 0. Of two names for one value, TopOffset wins over TopBotones,
  // MostrarTitulo over ShowCaptions and ConTitulo over MostrarTitulo.
  const struct {
    std::vector<PropiedadDiseno> bolsa;
    double alto, arriba, grupo;
    bool titulos;
  } otros[] = {
      {{{"ItemHeight", "300"}, {"GroupGap", "-50"}}, 300, 10, -50, true},
      {{{"TopBotones", "40"}}, 600, 40, 0, true},
      {{{"TopBotones", "40"}, {"TopOffset", "55"}}, 600, 55, 0, true},
      {{{"ShowCaptions", "False"}, {"MostrarTitulo", "True"}}, 600, 10, 0, true},
      {{{"MostrarTitulo", "True"}, {"ConTitulo", "False"}}, 600, 10, 0, false},
  };
  for (const auto& c : otros) {
    FrmBarra f(1020, 9000, c.bolsa);
    UtilVek& b = *f.UtilVek1;
    EXPECT_DOUBLE_EQ(b.ItemHeight(), c.alto);
    EXPECT_DOUBLE_EQ(b.TopOffset(), c.arriba);
    EXPECT_DOUBLE_EQ(b.GroupGap(), c.grupo);
    EXPECT_EQ(b.ShowCaptions(), c.titulos);
  }
  // Checked values are taken as stored; the dark style replaces what was read before it.
  FrmBarra f(1020, 9000,
             {{"ImpresoraChecked", "True"},
              {"ImpresoraCheckable", "False"},
              {"EstiloVSCode", "True"},
              {"ItemHeight", "900"},
              {"ShowCaptions", "False"}});
  // A bar can load as checked without being checkable, a state that SetImpresoraChecked would
  // refuse to create.
  EXPECT_TRUE(f.UtilVek1->ImpresoraChecked());
  EXPECT_FALSE(f.UtilVek1->ImpresoraCheckable());
  EXPECT_DOUBLE_EQ(f.UtilVek1->ItemHeight(), 600);
  EXPECT_EQ(f.UtilVek1->NormalBackColor(), RGB(52, 52, 52));
}
