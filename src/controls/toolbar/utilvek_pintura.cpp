// UtilVek: colours, placing the items and painting their faces.
#include "utilvek.h"
#include "utilvek_p.h"

#include "modutilvekbar.h"
#include "platform/ini/ini.h"

#include "platform/err/err.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// Colours

int UtilVek::ShadeColor(int c, int paso) {
  // Clamping each channel by itself stops an overflow from spilling into the next one: 240 + 28
  // gives 255, and 10 - 20 gives 0.
  auto canal = [paso](int v) { return std::clamp(v + paso, 0, 255); };
  // Red is in the lowest byte, then green, then blue, the layout that RGB builds.
  const int r = c & 255, g = (c / 256) & 255, b = (c / 65536) & 255;
  return RGB(canal(r), canal(g), canal(b));
}

// Weighted brightness from 0 to 255, the weights adding up to 1000. The limit is strict: grey 204
// is not light, grey 205 is.
bool UtilVek::IsLightColor(int c) {
  const int r = c & 255, g = (c / 256) & 255, b = (c / 65536) & 255;
  return (299 * r + 587 * g + 114 * b) / 1000 > 204;
}

// With captions alone, a light background would hide the white caption text, so the current
// style's own colour replaces it. The stored colour stays as it was.
int UtilVek::EffectiveNormalBack() const {
  if (d_->soloTitulo_ && IsLightColor(d_->normalBackColor_)) return kPaletas[ClampStyle(d_->currentStyle_) - 1].Normal;
  return d_->normalBackColor_;
}

// Outside caption-only mode the active colour equals the normal one, so hovering does not change
// the fill. In caption-only mode one light colour of the two is enough to switch to the palette,
// which keeps the pair matched.
int UtilVek::EffectiveActiveBack() const {
  if (!d_->soloTitulo_) return d_->normalBackColor_;
  if (IsLightColor(d_->normalBackColor_) || IsLightColor(d_->activeBackColor_))
    return kPaletas[ClampStyle(d_->currentStyle_) - 1].Activo;
  return d_->activeBackColor_;
}

int UtilVek::BandColor() const { return ShadeColor(EffectiveNormalBack(), 28); }

// The bounds test must come first because callers may pass -1 or an unused slot. An item is also
// unusable while the whole control is disabled.
bool UtilVek::Usable(int i) const {
  return i >= 0 && i < int(d_->items_.size()) && d_->items_[size_t(i)].IsEnabled && Enabled();
}

// Later rules override earlier ones: active or hover first, then style 5, then the disabled shade.
// With style 5 and its normal grey 122, an active item gets 102, a hovered one 122 and a disabled
// one 116. Checkable items skip active and hover, since their state is shown by the check mark.
int UtilVek::ItemBackColor(int i) const {
  const bool checkable = IsCheckableAt(i);
  const bool activo = !checkable && i == d_->activeIndex_;
  const bool sobre = !checkable && i == d_->hoverIndex_;
  int fondo = (activo || sobre) ? EffectiveActiveBack() : EffectiveNormalBack();
  if (d_->currentStyle_ == 5) {
    if (activo)
      fondo = ShadeColor(EffectiveNormalBack(), -20);
    else if (sobre)
      fondo = EffectiveNormalBack();
  }
  if (!Usable(i)) fondo = ShadeColor(EffectiveNormalBack(), -6);
  return fondo;
}

int UtilVek::ItemCaptionColor(int i) const {
  const bool activo = !IsCheckableAt(i) && i == d_->activeIndex_;
  if (!Usable(i)) return d_->soloTitulo_ ? RGB(155, 155, 155) : RGB(138, 138, 138);
  return activo ? RGB(250, 250, 250) : RGB(255, 255, 255);
}

// Overwrites any custom colours with the palette's. The background is set here as well as in
// LayoutItems, because LayoutItems returns before doing so while the parts are missing or an
// update is open.
void UtilVek::ApplyColorStyle(int nStyle) {
  d_->currentStyle_ = ClampStyle(nStyle);
  const Paleta& p = kPaletas[d_->currentStyle_ - 1];
  d_->normalBackColor_ = p.Normal;
  d_->activeBackColor_ = p.Activo;
  d_->activeBarColor_ = p.Barra;
  SigueTrasFallo(QStringLiteral("UtilVek.ApplyColorStyle"), [&] { SetBackColor(EffectiveNormalBack()); });
  LayoutItems();
}

void UtilVek::AplicarEstiloVSCode(bool MostrarTitulos, int TamIconoPx) {
  (void)TamIconoPx;  // the dark style always uses 42-pixel icons
  d_->estiloVSCode_ = true;
  // Takes effect when autoOrientacion_ is false; with automatic orientation the surface's shape
  // still decides.
  d_->horizontal_ = false;
  d_->showCaptions_ = MostrarTitulos;
  d_->iconPx_ = 42;
  d_->iconSize_ = PixelsToTwips(42);
  // The face is lower when captions are shown, as each caption takes its own row beneath the icon.
  d_->itemHeight_ = d_->showCaptions_ ? 520 : 600;
  d_->itemGap_ = 0;
  d_->normalBackColor_ = kPaletaOscura.Normal;
  d_->activeBackColor_ = kPaletaOscura.Activo;
  d_->activeBarColor_ = kPaletaOscura.Barra;
  LayoutItems();
}

int UtilVek::StyleFromIni() const {
  // Style 2 is set beforehand so that a failed read leaves a usable value.
  int s = 2;
  SigueTrasFallo(QStringLiteral("UtilVek.StyleFromIni"),
                 [&] { s = ModUtilVekBar::LeeEstiloBarra(d_->contextUserName_, d_->contextDbName_); });
  return ClampStyle(s);
}

// ---------------------------------------------------------------------------------------------
// Layout and painting

int UtilVek::CountVisibleItems() const {
  int n = 0;
  for (int i = 0; i < d_->itemCount_; ++i)
    if (d_->items_[size_t(i)].IsVisible) ++n;
  return n;
}

// Places the visible items in one row or column and refreshes each face. Callers change the state
// first and then call this; it recomputes every position from the start, so it can be repeated
// freely.
void UtilVek::LayoutItems() {
  if (!d_->partesCreadas_) return;
  // Inside an update block the request is only remembered, which turns many changes into one later
  // layout.
  if (d_->updateDepth_ >= 1) {
    d_->layoutPending_ = true;
    return;
  }
  SigueTrasFallo(QStringLiteral("UtilVek.LayoutItems"), [&] { SetBackColor(EffectiveNormalBack()); });
  // Cleared before the mode is chosen, so a band from an earlier size or mode does not linger.
  d_->banda_ = QRect();
  if (d_->soloTitulo_) {
    LayoutSoloTitulo();
    if (widget_) widget_->update();
    return;
  }
  const double W = AnchoSuperficie(), H = AltoSuperficie();
  // Fallback size for when slot 0 gives no positive one. Slot 0's width serves for all items, and
  // a positive itemHeight_ takes precedence over its height.
  double w = 540, h = 480;
  SigueTrasFallo(QStringLiteral("UtilVek.LayoutItems"), [&] {
    if (PicItem(0).Width() > 0) w = PicItem(0).Width();
  });
  if (d_->itemHeight_ > 0)
    h = d_->itemHeight_;
  else
    SigueTrasFallo(QStringLiteral("UtilVek.LayoutItems"), [&] {
      if (PicItem(0).Height() > 0) h = PicItem(0).Height();
    });
  // A square surface counts as horizontal.
  const bool horiz = d_->autoOrientacion_ ? W >= H : d_->horizontal_;
  d_->bandaColor_ = BandColor();
  // The band is the part of the surface beyond the item strip. A horizontal bar 1200 twips high
  // gets a band starting at 975 and 225 high; at 975 or less there is none.
  if (horiz && H > 975)
    d_->banda_ = QRect(0, TwipsToPixels(975), TwipsToPixels(W), TwipsToPixels(H - 975));
  else if (!horiz && W > 1020)
    d_->banda_ = QRect(TwipsToPixels(1020), 0, TwipsToPixels(W - 1020), TwipsToPixels(H));
  double x, y, paso;
  if (horiz) {
    x = d_->horizontalStartPad_;
    y = d_->topOffset_ - 60;
    paso = w + d_->horizontalGap_ + d_->itemGap_;
  } else {
    x = 120;
    y = d_->topOffset_ + 80;
    double e = d_->itemGap_;
    if (d_->showCaptions_) {
      const int n = CountVisibleItems();
      double s = 20;
      // Shares the height left after the faces and their 400-twip caption rows, held between 0 and
      // 20 per gap. With H 3860, topOffset_ 10 and four items of 520, 30 twips remain over three
      // gaps, so s is 10 and the step is 930. A single item skips this, which avoids dividing by
      // zero.
      if (n > 1) {
        const double t = (H - 60 - (d_->topOffset_ + 80) - n * h - n * 400) / (n - 1);
        if (t < 20) s = t;
        if (s < 0) s = 0;
      }
      e = s + 400 + d_->itemGap_;
    }
    paso = h + e;
  }
  const QString corte = d_->groupBreakAfterTag_.trimmed().toUpper();
  // Walks the loaded slots rather than the items, so parts left over from removed items are hidden
  // too. The count test must stay ahead of the items_ access.
  for (int i = 0; i <= d_->lastLoadedPart_; ++i) {
    if (i >= d_->itemCount_ || !d_->items_[size_t(i)].IsVisible) {
      // Each part has its own guard, so a failure on one does not keep the others from being
      // hidden.
      SigueTrasFallo(QStringLiteral("UtilVek.LayoutItems"), [&] { PicItem(i).SetVisible(false); });
      SigueTrasFallo(QStringLiteral("UtilVek.LayoutItems"), [&] { LblBar(i).SetVisible(false); });
      SigueTrasFallo(QStringLiteral("UtilVek.LayoutItems"), [&] { LblText(i).SetVisible(false); });
      SigueTrasFallo(QStringLiteral("UtilVek.LayoutItems"), [&] { LblBadge(i).SetVisible(false); });
      SigueTrasFallo(QStringLiteral("UtilVek.LayoutItems"), [&] { ImgIcon(i).SetVisible(false); });
      continue;
    }
    // The move must precede PaintItem, which reads the face's position back to place the caption,
    // badge and icon.
    SigueTrasFallo(QStringLiteral("UtilVek.LayoutItems"), [&] { PicItem(i).Move(x, y, w, h); });
    SigueTrasFallo(QStringLiteral("UtilVek.LayoutItems"), [&] { LblBar(i).Move(x, y, 60, h); });
    UpdateItemFace(i);
    PaintItem(i);
    // The group gap is added on top of the normal step: with a step of 660 and a groupGap_ of 200,
    // the item after the break starts 860 further on.
    const double avance =
        paso +
        (d_->groupGap_ > 0 && !corte.isEmpty() && d_->items_[size_t(i)].Tag.toUpper() == corte ? d_->groupGap_ : 0);
    if (horiz)
      x += avance;
    else
      y += avance;
  }
  if (widget_) widget_->update();
}

// Flows the captions from left to right and wraps them into rows, like words in a paragraph. Only
// the labels end up visible.
void UtilVek::LayoutSoloTitulo() {
  // Row height is half the item height, kept within 255 and 420: 520 gives 260. A zero or negative
  // height becomes 300 first.
  double r = d_->itemHeight_ / 2;
  if (!(r > 0)) r = 300;
  r = std::clamp(r, 255.0, 420.0);
  const double g = std::max(15.0, d_->itemGap_ + 90);
  // Right limit for the row, with a 90-twip margin; the floor of 690 leaves usable room on a very
  // narrow surface.
  const double u = std::max(690.0, AnchoSuperficie() - 90);
  double x = 90, y = 45;
  for (int i = 0; i <= d_->lastLoadedPart_; ++i) {
    if (i < d_->itemCount_ && d_->items_[size_t(i)].IsVisible) {
      // Must run before the width is measured, because it sets the label font that
      // CaptionOnlyWidth copies.
      UpdateItemFace(i);
      double b = CaptionOnlyWidth(i);
      if (b > u - 90) b = u - 90;
      // The x > 90 test keeps the first caption of a row in place even if it fills the row, so no
      // empty row appears. With u 2910, x 2400 and b 780, the end would be 3180, so the caption
      // starts the next row, 290 lower when r is 260.
      if (x > 90 && x + b > u) {
        x = 90;
        y = y + r + 30;
      }
      SigueTrasFallo(QStringLiteral("UtilVek.LayoutSoloTitulo"), [&] { PicItem(i).Move(x, y, b, r); });
      SigueTrasFallo(QStringLiteral("UtilVek.LayoutSoloTitulo"), [&] {
        Label& t = LblText(i);
        // Moved first, since the caption is then fitted to the label's new width.
        t.Move(x, y, b, r);
        t.SetWordWrap(false);
        t.SetCaption(SinCortes(FitCaption(i, d_->items_[size_t(i)].Caption, t.Width() - 30)));
        t.SetVisible(true);
        t.ZOrder(0);
      });
      SigueTrasFallo(QStringLiteral("UtilVek.LayoutSoloTitulo"), [&] { LblBar(i).SetVisible(false); });
      SigueTrasFallo(QStringLiteral("UtilVek.LayoutSoloTitulo"), [&] { LblBadge(i).SetVisible(false); });
      SigueTrasFallo(QStringLiteral("UtilVek.LayoutSoloTitulo"), [&] { PicItem(i).SetVisible(false); });
      x = x + b + g;
    } else {
      SigueTrasFallo(QStringLiteral("UtilVek.LayoutSoloTitulo"), [&] { PicItem(i).SetVisible(false); });
      SigueTrasFallo(QStringLiteral("UtilVek.LayoutSoloTitulo"), [&] { LblBar(i).SetVisible(false); });
      SigueTrasFallo(QStringLiteral("UtilVek.LayoutSoloTitulo"), [&] { LblText(i).SetVisible(false); });
      SigueTrasFallo(QStringLiteral("UtilVek.LayoutSoloTitulo"), [&] { LblBadge(i).SetVisible(false); });
    }
    SigueTrasFallo(QStringLiteral("UtilVek.LayoutSoloTitulo"), [&] { ImgIcon(i).SetVisible(false); });
  }
}

// Measures with the face, after giving it the label's font, so the label must already have its
// final font. 420 twips of padding are added and 780 is the minimum: a text of 300 gives 780, one
// of 500 gives 920. A failed measurement also ends at 780.
double UtilVek::CaptionOnlyWidth(int i) {
  double ancho = 0;
  SigueTrasFallo(QStringLiteral("UtilVek.CaptionOnlyWidth"), [&] {
    Fuente f = PicItem(i).Font();
    const Fuente t = LblText(i).Font();
    f.Name = t.Name;
    f.Size = t.Size;
    f.Bold = t.Bold;
    f.Italic = t.Italic;
    PicItem(i).SetFont(f);
  });
  SigueTrasFallo(QStringLiteral("UtilVek.CaptionOnlyWidth"),
                 [&] { ancho = PicItem(i).TextWidth(d_->items_[size_t(i)].Caption) + 420; });
  return ancho < 780 ? 780 : ancho;
}

// Returns the whole text if it fits, otherwise the longest beginning that fits with three dots.
// Measuring changes the face's font to match the label's.
QString UtilVek::FitCaption(int i, const QString& texto, double ancho) {
  QString s = texto.trimmed();
  s.replace(QLatin1Char('\r'), QLatin1Char(' '));
  s.replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (s.isEmpty()) return {};
  PictureBox* cara = nullptr;
  SigueTrasFallo(QStringLiteral("UtilVek.FitCaption"), [&] {
    cara = &PicItem(i);
    Fuente f = cara->Font();
    const Fuente t = LblText(i).Font();
    f.Name = t.Name;
    f.Size = t.Size;
    f.Bold = t.Bold;
    f.Italic = t.Italic;
    f.Underline = t.Underline;
    cara->SetFont(f);
  });
  // Without a face there is nothing to measure with, so the text is returned uncut.
  if (!cara) return s;
  if (cara->TextWidth(s) <= ancho) return s;
  for (int n = int(texto.size()); n >= 1; --n) {
    const QString c = texto.left(n) + QStringLiteral("...");
    if (cara->TextWidth(c) <= ancho) return c;
  }
  // Not even one character fits with the dots; the dots alone are returned without a width check.
  return QStringLiteral("...");
}

bool UtilVek::ItemHasIcon(int i) const {
  if (i < 0 || i >= d_->itemCount_ || size_t(i) >= d_->items_.size()) return false;
  const BarItem& it = d_->items_[size_t(i)];
  return it.UsesPng || BuiltInIconIndex(it.Tag) >= 0;
}

// 99 gives "99", 100 gives "99+", and zero or a negative count gives an empty text.
QString UtilVek::BadgeText(long count) {
  if (count >= 100) return QStringLiteral("99+");
  if (count >= 1) return QString::number(count);
  return {};
}

// Sets colours, fonts, tooltips and enabled state, while PaintItem sets positions and drawings.
// Call this one first: PaintItem reads back the face colour and measures with the fonts set here.
void UtilVek::UpdateItemFace(int i) {
  if (i < 0 || i >= int(d_->items_.size())) return;
  const BarItem& it = d_->items_[size_t(i)];
  const bool usable = Usable(i);
  const bool conIcono = !d_->soloTitulo_ && ItemHasIcon(i);
  const int fondo = ItemBackColor(i);
  SigueTrasFallo(QStringLiteral("UtilVek.UpdateItemFace"), [&] { PicItem(i).SetBackColor(fondo); });
  SigueTrasFallo(QStringLiteral("UtilVek.UpdateItemFace"), [&] {
    LblBar(i).SetBackColor(d_->activeBarColor_);
    LblBar(i).SetVisible(false);
  });
  SigueTrasFallo(QStringLiteral("UtilVek.UpdateItemFace"), [&] { PicItem(i).SetToolTipText(it.ToolTip); });
  SigueTrasFallo(QStringLiteral("UtilVek.UpdateItemFace"), [&] { LblText(i).SetToolTipText(it.ToolTip); });
  SigueTrasFallo(QStringLiteral("UtilVek.UpdateItemFace"), [&] { LblBadge(i).SetToolTipText(it.ToolTip); });
  SigueTrasFallo(QStringLiteral("UtilVek.UpdateItemFace"), [&] { ImgIcon(i).SetToolTipText(it.ToolTip); });
  SigueTrasFallo(QStringLiteral("UtilVek.UpdateItemFace"), [&] {
    Label& t = LblText(i);
    t.SetBackStyle(1);
    t.SetBackColor(fondo);
    // Read once, before slot 0's own font is enlarged. Reading it on each call would add 2 points
    // every time: 8 would become 10, then 12.
    if (d_->baseCaptionFontSize_ <= 0) d_->baseCaptionFontSize_ = LblText(0).Font().Size;
    Fuente f = t.Font();
    f.Size = d_->baseCaptionFontSize_;
    f.Bold = false;
    f.Italic = false;
    int alineacion = d_->baseCaptionAlignment_;
    if (!conIcono) {
      f.Size = d_->baseCaptionFontSize_ + 2;
      alineacion = vbCenter;
    }
    t.SetFont(f);
    t.SetAlignment(alineacion);
    t.SetForeColor(ItemCaptionColor(i));
  });
  SigueTrasFallo(QStringLiteral("UtilVek.UpdateItemFace"), [&] {
    Label& b = LblBadge(i);
    const QString numero = BadgeText(it.BadgeCount);
    // With a count, the badge shows the number on the attention colour. Attention without a count
    // prepares a bullet, and plain counts use a fixed blue. PaintItem later decides visibility
    // from the count alone, so an empty badge is not shown.
    if (it.HasAttention && !numero.isEmpty()) {
      b.SetCaption(numero);
      b.SetBackStyle(1);
      b.SetBackColor(it.AttentionColor);
      b.Move(b.Left(), b.Top(), 240, 225);
    } else if (it.HasAttention) {
      b.SetCaption(QString(CaracterAnsi(149)));
      b.SetBackStyle(0);
      Fuente f;
      f.Name = QStringLiteral("Arial");
      f.Size = 16;
      f.Bold = true;
      b.SetFont(f);
      b.Move(b.Left(), b.Top(), 210, 210);
    } else {
      b.SetCaption(numero);
      b.SetBackStyle(1);
      b.SetBackColor(RGB(0, 120, 215));
      Fuente f;
      f.Name = QStringLiteral("MS Sans Serif");
      f.Size = 8.25;
      b.SetFont(f);
      b.Move(b.Left(), b.Top(), 240, 225);
    }
    b.SetEnabled(usable);
    b.SetForeColor(usable ? RGB(255, 255, 255) : RGB(120, 120, 120));
  });
  SigueTrasFallo(QStringLiteral("UtilVek.UpdateItemFace"), [&] {
    PictureBox& f = PicItem(i);
    f.SetVisible(it.IsVisible);
    f.SetEnabled(usable);
    f.SetBorderStyle(conIcono ? 0 : 1);
  });
  SigueTrasFallo(QStringLiteral("UtilVek.UpdateItemFace"), [&] {
    PictureBox& g = ImgIcon(i);
    g.SetBackColor(fondo);
    g.SetEnabled(usable);
  });
  // Comes last because the face was made visible above according to the item, and caption-only
  // mode has to undo that.
  if (d_->soloTitulo_) {
    SigueTrasFallo(QStringLiteral("UtilVek.UpdateItemFace"), [&] { PicItem(i).SetVisible(false); });
    SigueTrasFallo(QStringLiteral("UtilVek.UpdateItemFace"), [&] { ImgIcon(i).SetVisible(false); });
    SigueTrasFallo(QStringLiteral("UtilVek.UpdateItemFace"), [&] { LblBar(i).SetVisible(false); });
  } else {
    SigueTrasFallo(QStringLiteral("UtilVek.UpdateItemFace"),
                   [&] { ImgIcon(i).SetVisible(it.IsVisible && it.UsesPng); });
  }
}

// Expects the face to be already moved and coloured, and arranges the other parts around it.
// Caption-only mode takes a separate path that leaves positions alone.
void UtilVek::PaintItem(int i) {
  if (d_->soloTitulo_) {
    RefreshCaptionOnlyItem(i);
    return;
  }
  if (i < 0 || i >= int(d_->items_.size())) return;
  const BarItem& it = d_->items_[size_t(i)];
  double L = 0, T = 0, w = 0, h = 0;
  SigueTrasFallo(QStringLiteral("UtilVek.PaintItem"), [&] {
    const PictureBox& f = PicItem(i);
    L = f.Left();
    T = f.Top();
    w = f.Width();
    h = f.Height();
  });
  // Caption row height, with "Ag" standing for a text that has both a tall letter and a descender.
  // The minimum of 400 equals the row LayoutItems reserves in a column.
  double c = 400;
  SigueTrasFallo(QStringLiteral("UtilVek.PaintItem"),
                 [&] { c = std::max(400.0, PicItem(i).TextHeight(QStringLiteral("Ag")) + 45); });
  SigueTrasFallo(QStringLiteral("UtilVek.PaintItem"), [&] {
    Label& t = LblText(i);
    // Without a PNG the caption fills the face and is shown even when showCaptions_ is false,
    // since it is what identifies the item. With a PNG it sits 10 twips below the face and follows
    // showCaptions_.
    if (!it.UsesPng) {
      t.Move(L, T, w, h);
      t.SetWordWrap(true);
      t.SetAlignment(vbCenter);
      t.SetCaption(SinCortes(FitCaption(i, it.Caption, t.Width() - 20)));
      t.SetVisible(true);
    } else {
      t.Move(L, T + h + 10, w, c);
      t.SetWordWrap(false);
      t.SetCaption(SinCortes(FitCaption(i, it.Caption, t.Width() - 20)));
      t.SetVisible(d_->showCaptions_);
    }
  });
  SigueTrasFallo(QStringLiteral("UtilVek.PaintItem"), [&] { LblBar(i).SetVisible(false); });
  SigueTrasFallo(QStringLiteral("UtilVek.PaintItem"), [&] {
    Label& b = LblBadge(i);
    // Positions count back from the face's right edge: the numbered badge ends 75 twips before it,
    // the smaller one 30.
    if (it.HasAttention && it.BadgeCount <= 0)
      b.Move(L + w - 210, T + 60, 180, 180);
    else
      b.Move(L + w - 315, T + 75, 240, 225);
    b.SetVisible(it.BadgeCount > 0);
  });
  SigueTrasFallo(QStringLiteral("UtilVek.PaintItem"), [&] {
    // The icon surface must have its final size before drawing, as the picture is scaled and
    // centred to it.
    ImgIcon(i).Move(L, T, w, h);
    if (it.UsesPng) RenderItemIcon(i);
  });
  int fondo = 0;
  SigueTrasFallo(QStringLiteral("UtilVek.PaintItem"), [&] { fondo = PicItem(i).BackColor(); });
  // Both marks are drawn after the icon, because rendering the icon clears the surface they share
  // with it.
  DrawCheckMark(i, fondo);
  DrawAttentionDot(i, fondo);
  // Each call raises a part above the earlier ones, so the badge lies over the caption and the
  // icon.
  SigueTrasFallo(QStringLiteral("UtilVek.PaintItem"), [&] { ImgIcon(i).ZOrder(0); });
  SigueTrasFallo(QStringLiteral("UtilVek.PaintItem"), [&] { LblText(i).ZOrder(0); });
  SigueTrasFallo(QStringLiteral("UtilVek.PaintItem"), [&] { LblBadge(i).ZOrder(0); });
  SigueTrasFallo(QStringLiteral("UtilVek.PaintItem"), [&] { LblBar(i).ZOrder(0); });
}

// Refreshes one item where it stands, without moving its neighbours. During an update block it
// asks for a full layout instead, which covers this item too.
void UtilVek::RepaintItem(int i) {
  if (i < 0 || i >= d_->itemCount_ || !d_->items_[size_t(i)].IsVisible || !d_->partesCreadas_) return;
  if (d_->updateDepth_ >= 1) {
    d_->layoutPending_ = true;
    return;
  }
  UpdateItemFace(i);
  PaintItem(i);
}

// Refits the caption to the label's present width. A longer caption is therefore cut with dots
// until LayoutSoloTitulo gives it a new width.
void UtilVek::RefreshCaptionOnlyItem(int i) {
  if (i < 0 || i >= d_->itemCount_) return;
  const BarItem& it = d_->items_[size_t(i)];
  SigueTrasFallo(QStringLiteral("UtilVek.RefreshCaptionOnlyItem"), [&] {
    Label& t = LblText(i);
    t.SetWordWrap(false);
    t.SetCaption(SinCortes(FitCaption(i, it.Caption, t.Width() - 30)));
    t.SetVisible(it.IsVisible);
    t.ZOrder(0);
  });
  SigueTrasFallo(QStringLiteral("UtilVek.RefreshCaptionOnlyItem"), [&] { LblBar(i).SetVisible(false); });
  SigueTrasFallo(QStringLiteral("UtilVek.RefreshCaptionOnlyItem"), [&] { LblBadge(i).SetVisible(false); });
  SigueTrasFallo(QStringLiteral("UtilVek.RefreshCaptionOnlyItem"), [&] { PicItem(i).SetVisible(false); });
  SigueTrasFallo(QStringLiteral("UtilVek.RefreshCaptionOnlyItem"), [&] { ImgIcon(i).SetVisible(false); });
}

// The disabled picture comes first, then the hover picture, which the active item also uses. An
// item with no picture for its state falls back to PngPath.
QString UtilVek::StateIconPath(int n) const {
  if (n < 0 || n >= d_->itemCount_) return {};
  const BarItem& it = d_->items_[size_t(n)];
  const bool usable = it.IsEnabled && Enabled();
  if (!it.PngDisPath.isEmpty() && !usable) return it.PngDisPath;
  if (!it.PngOverPath.isEmpty() && usable && (n == d_->hoverIndex_ || n == d_->activeIndex_)) return it.PngOverPath;
  return it.PngPath;
}

void UtilVek::RenderItemIcon(int i) {
  if (i < 0 || i >= d_->itemCount_ || !d_->items_[size_t(i)].UsesPng) return;
  QString ruta = StateIconPath(i);
  if (ruta.isEmpty()) ruta = d_->items_[size_t(i)].PngPath;
  if (ruta.isEmpty()) return;
  const double z = PixelsToTwips(std::lround(d_->iconPx_ * 1.0));
  // A PNG is tried first through DrawPngIcon; if that fails, the general loader below gets the
  // same path.
  if (ruta.trimmed().toLower().endsWith(QLatin1String(".png")) && DrawPngIcon(i, ruta, z, z)) return;
  Picture pic;
  // A path that cannot be loaded falls back to the picture held by the item itself.
  if (!SigueTrasFallo(QStringLiteral("UtilVek.RenderItemIcon"), [&] { pic = LoadPicture(ruta); }))
    pic = d_->items_[size_t(i)].OwnPicture;
  if (pic.Vacia()) return;
  PictureBox& g = ImgIcon(i);
  double pw = PixelesATwips(pic.Imagen.width()), ph = PixelesATwips(pic.Imagen.height());
  if (pw <= 0 || ph <= 0) return;
  double bw = z, bh = z;
  if (bw <= 0) bw = g.ScaleWidth();
  if (bh <= 0) bh = g.ScaleHeight();
  // Shrinks to fit and keeps the proportions, but does not enlarge. In a 630 box, 1260 by 1890
  // starts with k at 0.5; the height would be 945, so k becomes a third and the result is 420 by
  // 630.
  if (pw > bw || ph > bh) {
    double k = bw / pw;
    if (bh < ph * k) k = bh / ph;
    pw *= k;
    ph *= k;
  }
  // Removes the previous state's icon, which could show around a smaller or transparent one.
  g.Cls();
  g.PaintPicture(pic, std::max(0.0, (g.ScaleWidth() - pw) / 2), std::max(0.0, (g.ScaleHeight() - ph) / 2), pw, ph);
}

// Returns true once the image is drawn; false sends RenderItemIcon on to its other sources. Works
// in pixels and converts to twips at the final paint.
bool UtilVek::DrawPngIcon(int i, const QString& ruta, double ancho, double alto) {
  if (i < 0 || i > d_->lastSlot_) return false;
  if (!QFileInfo(ruta).isFile()) return false;
  return SigueTrasFallo(
      QStringLiteral("UtilVek.DrawPngIcon"),
      [&] {
        QImage img(ruta);
        if (img.isNull() || img.width() <= 0 || img.height() <= 0) return false;
        PictureBox& g = ImgIcon(i);
        if (!g.Widget()) return false;
        const int bx = g.Widget()->width(), by = g.Widget()->height();
        int dx = TwipsToPixels(ancho), dy = TwipsToPixels(alto);
        if (dx < 1) dx = bx;
        if (dy < 1) dy = by;
        if (bx <= 0 || by <= 0) return false;
        int iw = img.width(), ih = img.height();
        // Same shrink-only rule: 84 by 100 in a 42-pixel box gives k 0.42 and 35 by 42. The
        // minimum of 1 keeps a very thin image from rounding to nothing.
        if (dx < iw || dy < ih) {
          double k = double(dx) / iw;
          if (ih * k > dy) k = double(dy) / ih;
          iw = std::max(1, int(std::nearbyint(iw * k)));
          ih = std::max(1, int(std::nearbyint(ih * k)));
        }
        const int x = std::max(0, (bx - iw) / 2), y = std::max(0, (by - ih) / 2);
        Picture p;
        // An image already at its final size is used as it is, sparing a resampling.
        p.Imagen = (iw == img.width() && ih == img.height())
                       ? img
                       : img.scaled(iw, ih, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        g.Cls();
        g.PaintPicture(p, PixelesATwips(x), PixelesATwips(y));
        g.Refresh();
        return true;
      },
      false);
}

void UtilVek::DrawCheckMark(int i, int fondo) {
  if (i < 0 || i >= d_->itemCount_ || !IsCheckableAt(i)) return;
  SigueTrasFallo(QStringLiteral("UtilVek.DrawCheckMark"), [&] {
    // Draws on the surface the user sees: the icon covers the face when the item has a PNG.
    PictureBox& s = d_->items_[size_t(i)].UsesPng ? ImgIcon(i) : PicItem(i);
    // The box is 230 wide and sits 14 from the right edge, so on a 540-wide surface it starts at
    // 296.
    const double x0 = std::max(0.0, s.ScaleWidth() - 230 - 14), y0 = 14;
    // Fills a slightly larger area with the background first, so an old tick vanishes when the
    // item is unchecked.
    s.Line(x0 - 4, 10, x0 + 234, 248, fondo, true, true);
    s.Line(x0, y0, x0 + 230, y0 + 230, RGB(238, 238, 238), true, false);
    auto marca = [&](double dx, double dy, int color) {
      s.Line(x0 + 45 + dx, y0 + 127 + dy, x0 + 85 + dx, y0 + 167 + dy, color);
      s.Line(x0 + 85 + dx, y0 + 167 + dy, x0 + 179 + dx, y0 + 61 + dy, color);
    };
    // A checked item gets a dark tick with white strokes on both sides of it; an unchecked one
    // gets a single faint tick a little lighter than the background.
    if (IsCheckedAt(i)) {
      marca(0, 0, ShadeColor(fondo, -55));
      marca(-1, -1, RGB(255, 255, 255));
      marca(1, 1, RGB(255, 255, 255));
    } else {
      marca(-1, -1, ShadeColor(fondo, 34));
    }
  });
}

void UtilVek::DrawAttentionDot(int i, int fondo) {
  if (i < 0 || i >= d_->itemCount_) return;
  const BarItem& it = d_->items_[size_t(i)];
  // With a count of 1 or more the badge already carries the attention colour, so the dot is left
  // out.
  if (!it.HasAttention || it.BadgeCount >= 1) return;
  SigueTrasFallo(QStringLiteral("UtilVek.DrawAttentionDot"), [&] {
    PictureBox& s = it.UsesPng ? ImgIcon(i) : PicItem(i);
    // Radius 70 leaves 28 twips to the right edge; on a narrow surface the minimum of 70 keeps the
    // left side of the circle at zero.
    const double cx = std::max(70.0, s.ScaleWidth() - 98), cy = 98;
    s.SetFillStyle(0);
    // The darker circle, offset by 10, goes first so that the coloured one covers most of it and
    // it reads as a shadow.
    s.SetFillColor(ShadeColor(fondo, -45));
    s.Circle(cx + 10, cy + 10, 70, ShadeColor(fondo, -45));
    s.SetFillColor(it.AttentionColor);
    s.Circle(cx, cy, 70, it.AttentionColor);
  });
}
