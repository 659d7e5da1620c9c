/*
 * Holds the bar's items and turns pointer and key input into host events, handing placement to
 * LayoutItems and single faces to RepaintItem. State sits behind d_: slot i of items_ belongs with
 * the five parts of index i, and slots below itemCount_ are in use while those up to lastSlot_ are
 * merely allocated. UserControl_Initialize has to create the parts before icons or captions can
 * reach them. A click on a part runs through ItemClick to CheckClick and click, while KeyAnalisis
 * goes from a function key straight to click. Icons come from PNG files in a resolved folder, with
 * the pictures saved at start as fallback.
 */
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
// The control's surface: its back colour, the band outside the items, the pointer over bare surface.
class UtilVek::Superficie : public QWidget {
public:
  // Without mouse tracking Qt delivers moves only while a button is held, so hovering would go
  // unnoticed.
  Superficie(UtilVek* b, QWidget* padre) : QWidget(padre), b_(b) {
    setMouseTracking(true);
    setAutoFillBackground(true);
  }

protected:
  // The band is filled after the back colour because it lies inside the same rectangle; the
  // reverse order would wipe it out.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ColorQt(b_->BackColor()));
    if (!b_->d_->banda_.isEmpty()) p.fillRect(b_->d_->banda_, ColorQt(b_->d_->bandaColor_));
  }
  void resizeEvent(QResizeEvent*) override { b_->UserControl_Resize(); }
  void mouseMoveEvent(QMouseEvent* e) override {
    // A move over an item's part that the part left unhandled arrives here too: only bare surface counts.
    if (!childAt(e->position().toPoint())) b_->SetHoverItem(-1);
    QWidget::mouseMoveEvent(e);
  }
  // The pointer leaving the bar leaves no item hovered (there is no later move over the bare surface).
  void leaveEvent(QEvent* e) override {
    b_->SetHoverItem(-1);
    QWidget::leaveEvent(e);
  }

private:
  // Not owned. The event handlers use it without a check, so the control has to outlive its
  // surface.
  UtilVek* b_;
};

// Design size in twips, which AnchoSuperficie and AltoSuperficie report until there is a widget.
// At 15 twips per pixel, 1020 by 4830 is 68 by 322 pixels.
UtilVek::UtilVek() : d_(std::make_unique<UtilVekEstado>()) {
  width_ = 1020;
  height_ = 4830;
}

// Defaulted here and not in the header because unique_ptr needs the complete UtilVekEstado to
// destroy it, and the header only forward-declares that type.
UtilVek::~UtilVek() = default;

void UtilVek::CreaWidget(QWidget* padre) {
  auto* w = new Superficie(this, padre);
  EstableceWidget(w);
}

// Both measures are in twips whichever source they use: the live widget's pixels are converted,
// the design size already is in twips.
double UtilVek::AnchoSuperficie() const { return widget_ ? PixelesATwips(widget_->width()) : width_; }
double UtilVek::AltoSuperficie() const { return widget_ ? PixelesATwips(widget_->height()) : height_; }

double UtilVek::PixelsToTwips(double px) { return px * Screen().TwipsPerPixelX(); }
// Rounds to the nearest pixel: at 15 twips per pixel, 120 gives 8 and 100 (6.67) gives 7. The
// negated test also catches a NaN scale, and a scale that is not positive yields 0 instead of a
// division by zero.
int UtilVek::TwipsToPixels(double twips) {
  const double r = Screen().TwipsPerPixelX();
  if (!(r > 0)) return 0;
  return int(std::lround(twips / r));
}

// The cast is unchecked here and in the four accessors below. It holds because
// UserControl_Initialize declares PicItem and ImgIcon as picture boxes and the three Lbl names as
// labels; a change of type there must be matched here.
PictureBox& UtilVek::PicItem(int i) const {
  return static_cast<PictureBox&>(ConstituyentePorNombre(QStringLiteral("PicItem"), i));
}
PictureBox& UtilVek::ImgIcon(int i) const {
  return static_cast<PictureBox&>(ConstituyentePorNombre(QStringLiteral("ImgIcon"), i));
}
Label& UtilVek::LblText(int i) const {
  return static_cast<Label&>(ConstituyentePorNombre(QStringLiteral("LblText"), i));
}
Label& UtilVek::LblBadge(int i) const {
  return static_cast<Label&>(ConstituyentePorNombre(QStringLiteral("LblBadge"), i));
}
Label& UtilVek::LblBar(int i) const { return static_cast<Label&>(ConstituyentePorNombre(QStringLiteral("LblBar"), i)); }

// ---------------------------------------------------------------------------------------------
// Storage and parts

void UtilVek::ClearItemSlot(int i) {
  // Resets the whole slot to BarItem's initial values, so a reused slot carries over no badge,
  // check, attention mark or icon path. An index outside the allocated slots is ignored.
  if (i < 0 || i >= int(d_->items_.size())) return;
  d_->items_[size_t(i)] = BarItem{};
}

// n is the highest index needed, not a count, which is why the callers pass itemCount_ before they
// take that slot. Growth can move the vector's storage, so a BarItem reference must be taken after
// this call, never held across it.
void UtilVek::EnsureItemSlots(int n) {
  if (n < 0) return;
  if (d_->lastSlot_ <= 0) {
    const int nuevo = std::max(18, n);
    // Slots run from 0 to nuevo inclusive, hence one element more: a last slot of 18 means 19
    // items.
    d_->items_.assign(size_t(nuevo) + 1, BarItem{});
    d_->lastSlot_ = nuevo;
    EnsureItemParts(d_->lastSlot_);
    return;
  }
  if (n <= d_->lastSlot_) return;
  // Capacity doubles plus one until n fits. From 18, a request for 19 gives 37 and a request for
  // 40 passes 37 and stops at 75.
  int nuevo = d_->lastSlot_;
  while (nuevo < n) nuevo = nuevo * 2 + 1;
  // Tested before the storage and lastSlot_ change, so a refused growth leaves them as they were.
  // In the series from 18 the last size accepted is 19455; the next, 38911, raises the error.
  if (nuevo > 32767) ErrorFormularios(6, QStringLiteral("Desbordamiento"));
  const int viejo = d_->lastSlot_;
  d_->items_.resize(size_t(nuevo) + 1);
  d_->lastSlot_ = nuevo;
  EnsureItemParts(d_->lastSlot_);
  for (int i = viejo + 1; i <= nuevo; ++i) ClearItemSlot(i);
}

// All five parts of a slot get the same handlers bound to its index, so a click on the caption or
// the badge counts as a click on the item. The index is fixed at connection time, while ItemClick
// and SetHoverItem check it against the current itemCount_.
void UtilVek::ConectaParte(Control& c, int i) {
  c.Click = [this, i] { ItemClick(i); };
  c.MouseMove = [this, i](int, int, float, float) { SetHoverItem(i); };
  // The form names the new active control before the old one hears LostFocus: when it is not one of
  // the bar's parts, the bar has lost the focus and keeps neither a hovered nor an active item.
  // A press on any part gives the bar the focus (labels cannot take it: the item's face does).
  c.MouseDown = [this, i](int, int, float, float) {
    Form* f = Parent();
    Control* a = f ? f->ActiveControl() : nullptr;
    if (a && Contiene(a)) return;
    SigueTrasFallo(QStringLiteral("UtilVek.ConectaParte"), [&] { PicItem(i).SetFocus(); });
  };
  c.LostFocus = [this] {
    Form* f = Parent();
    Control* a = f ? f->ActiveControl() : nullptr;
    if (a && Contiene(a)) return;
    d_->hoverIndex_ = -1;
    d_->activeIndex_ = -1;
    LayoutItems();
  };
  c.SetTabStop(false);
  if (QWidget* w = c.Widget()) {
    w->setMouseTracking(true);
    // Switches off Qt's own focusing by click or Tab; the MouseDown handler above asks for the
    // focus explicitly.
    w->setFocusPolicy(Qt::NoFocus);
  }
}

void UtilVek::EnsureItemParts(int n) {
  // Slots may be allocated before the design parts exist. Nothing can be loaded then, and
  // UserControl_Initialize calls again once they do.
  if (!d_->partesCreadas_) return;
  if (n < 0) n = 18;
  // A call with n equal to lastLoadedPart_ still goes through. The second loop below starts at 0
  // and hides each part again, including those of items in use: growing from 18 to 37 also hides
  // slots 0 to 18. A caller therefore has to finish with LayoutItems.
  if (n < d_->lastLoadedPart_) return;
  static const char* kPartes[] = {"PicItem", "LblBar", "LblText", "LblBadge", "ImgIcon"};
  // The design holds every face (each keeps a built-in picture) and a later call finds the parts it loaded
  // before: only a missing element is loaded, so a start writes nothing to the error log.
  for (int i = 1; i <= n; ++i)
    for (const char* p : kPartes)
      if (!Constituyente(QString::fromLatin1(p), i))
        SigueTrasFallo(QStringLiteral("UtilVek.EnsureItemParts"),
                       [&] { CargaConstituyente(QString::fromLatin1(p), i); });
  for (int i = 0; i <= n; ++i) {
    // Each part has its own guarded block, so a failure in one leaves the others of the slot set
    // up and connected.
    SigueTrasFallo(QStringLiteral("UtilVek.EnsureItemParts"), [&] {
      PictureBox& f = PicItem(i);
      f.SetVisible(false);
      f.SetAppearance(0);
      f.SetBorderStyle(0);
      ConectaParte(f, i);
    });
    SigueTrasFallo(QStringLiteral("UtilVek.EnsureItemParts"), [&] {
      LblBar(i).SetVisible(false);
      ConectaParte(LblBar(i), i);
    });
    SigueTrasFallo(QStringLiteral("UtilVek.EnsureItemParts"), [&] {
      Label& t = LblText(i);
      t.SetWordWrap(false);
      t.SetAutoSize(false);
      t.SetVisible(false);
      ConectaParte(t, i);
    });
    SigueTrasFallo(QStringLiteral("UtilVek.EnsureItemParts"), [&] {
      Label& b = LblBadge(i);
      b.SetVisible(false);
      b.SetBackStyle(1);
      b.SetAlignment(vbCenter);
      ConectaParte(b, i);
    });
    SigueTrasFallo(QStringLiteral("UtilVek.EnsureItemParts"), [&] {
      PictureBox& g = ImgIcon(i);
      g.SetAutoRedraw(true);
      g.SetBorderStyle(0);
      g.SetVisible(false);
      ConectaParte(g, i);
    });
  }
  SigueTrasFallo(QStringLiteral("UtilVek.EnsureItemParts"), [&] {
    PicItem(0).SetAppearance(0);
    PicItem(0).SetBorderStyle(0);
    // Taken from label 0 only while still unset (0), so a later call cannot replace the design
    // values with ones changed in the meantime.
    if (d_->baseCaptionFontSize_ <= 0) d_->baseCaptionFontSize_ = LblText(0).Font().Size;
    if (d_->baseCaptionAlignment_ == 0) d_->baseCaptionAlignment_ = LblText(0).Alignment();
  });
  d_->lastLoadedPart_ = n;
}

void UtilVek::SaveBuiltInPictures() {
  // Runs once, and has to come before any face gets another picture; otherwise the changed picture
  // would be kept as the built-in one. That is why the methods that overwrite faces call it first.
  if (d_->builtInPicturesSaved_) return;
  for (int k = 0; k <= 18; ++k)
    SigueTrasFallo(QStringLiteral("UtilVek.SaveBuiltInPictures"),
                   [&] { d_->builtInPictures_[size_t(k)] = PicItem(k).PictureValue(); });
  d_->builtInPicturesSaved_ = true;
}

// A tag with no built-in picture leaves the face as it is. RestoreBuiltInIcon differs: it falls
// back to the slot's own number.
void UtilVek::ApplyBuiltInIcon(int i, const QString& tag) {
  if (i < 0 || i > d_->lastSlot_) return;
  SaveBuiltInPictures();
  const int k = BuiltInIconIndex(tag);
  if (k < 0) return;
  SigueTrasFallo(QStringLiteral("UtilVek.ApplyBuiltInIcon"),
                 [&] { PicItem(i).SetPicture(d_->builtInPictures_[size_t(k)]); });
}

void UtilVek::RestoreBuiltInIcon(int n) {
  if (n < 0 || n > d_->lastSlot_) return;
  SaveBuiltInPictures();
  int k = BuiltInIconIndex(d_->items_[size_t(n)].Tag);
  // An unknown tag takes the picture the design gave its slot: an unknown tag in slot 7 shows
  // built-in picture 7. Past slot 18 there is none, so the face is left alone.
  if (k == -1) k = n;
  SigueTrasFallo(QStringLiteral("UtilVek.RestoreBuiltInIcon"), [&] {
    d_->items_[size_t(n)].OwnPicture = Picture{};
    ImgIcon(n).SetPicture(Picture{});
    if (k <= 18) PicItem(n).SetPicture(d_->builtInPictures_[size_t(k)]);
  });
}

void UtilVek::LoadCaptionFont() {
  SigueTrasFallo(QStringLiteral("UtilVek.LoadCaptionFont"), [&] {
    // The section joins user and base style in upper case with a mixed-case ending: user "ana" and
    // base "azul" read section "ANA_AZULFont". A blank entry counts as no entry. Only the font
    // name is set, so the captions' size is not touched here.
    const QString seccion = ModUtilVekBar::ObtieneUsuarioEstilo().toUpper() + QLatin1Char('_') +
                            ModUtilVekBar::ObtieneBaseEstilo().toUpper() + QStringLiteral("Font");
    QString nombre = ModUtilVekBar::LeeIni(QStringLiteral("hd627mw.ini"), seccion, QStringLiteral("Font"),
                                           QStringLiteral("Segoe UI"))
                         .trimmed();
    if (nombre.isEmpty()) nombre = QStringLiteral("Segoe UI");
    for (int i = 0; i <= d_->lastLoadedPart_; ++i)
      SigueTrasFallo(QStringLiteral("UtilVek.LoadCaptionFont"), [&] { LblText(i).SetFontName(nombre); });
  });
}

// ---------------------------------------------------------------------------------------------
// Creation

void UtilVek::UserControl_Initialize() {
  // Guards against creating the parts twice when initialization is run again.
  if (!d_->partesCreadas_) {
    DisenoFormulario d;
    // The faces are all designed, one for each built-in picture. The other four parts get element
    // 0 only, and EnsureItemParts loads the rest from it.
    for (int i = 0; i <= 18; ++i) d.push_back({"PictureBox", "PicItem", i, "", 0, 0, 840, 720, ""});
    d.push_back({"Label", "LblBar", 0, "", 0, 0, 60, 720, ""});
    d.push_back({"Label", "LblText", 0, "", 0, 0, 840, 400, ""});
    d.push_back({"Label", "LblBadge", 0, "", 0, 0, 240, 225, ""});
    d.push_back({"PictureBox", "ImgIcon", 0, "", 0, 0, 840, 720, ""});
    CreaConstituyentes(d);
    // The caption labels' design font (the size the captions keep).
    Fuente f;
    f.Name = QStringLiteral("Segoe UI");
    f.Size = 7;
    // Set before EnsureItemParts runs, because that call records label 0's size and alignment as
    // the captions' base values.
    LblText(0).SetFont(f);
    LblText(0).SetAlignment(vbCenter);  // captions centred under their icons
    // Must be set before EnsureItemSlots below, since EnsureItemParts returns at once while it is
    // false.
    d_->partesCreadas_ = true;
    d_->lastLoadedPart_ = 0;
  }
  EnsureItemSlots(18);
  // Needed even after EnsureItemSlots: if the slots were allocated earlier, that call returns
  // without loading any part.
  EnsureItemParts(d_->lastSlot_);
  SaveBuiltInPictures();
  LoadCaptionFont();
  LayoutItems();
}

// Start values for a newly placed bar. Fields are written directly, and LoadDefaultItems comes
// last so that its layout already sees the sizes, orientation and colours set here.
void UtilVek::UserControl_InitProperties() {
  EnsureItemSlots(18);
  d_->itemHeight_ = 520;
  d_->topOffset_ = 10;
  d_->itemGap_ = 0;
  d_->horizontalStartPad_ = 120;
  d_->horizontalGap_ = 120;
  d_->groupGap_ = 0;
  d_->groupBreakAfterTag_.clear();
  d_->iconPx_ = 42;
  // Keeps the twips size in step with iconPx_: 42 pixels at 15 twips per pixel is 630.
  d_->iconSize_ = PixelsToTwips(42);
  d_->showCaptions_ = true;
  d_->soloTitulo_ = false;
  d_->horizontal_ = false;
  d_->autoOrientacion_ = true;
  d_->activeIndex_ = -1;
  d_->hoverIndex_ = -1;
  d_->currentStyle_ = StyleFromIni();
  ApplyColorStyle(d_->currentStyle_);
  d_->imageFolder_.clear();
  d_->debugMode_ = false;
  d_->estiloVSCode_ = false;
  Control::SetEnabled(true);
  d_->impresoraCheckable_ = true;
  d_->impresoraChecked_ = false;
  d_->compartirCheckable_ = false;
  d_->compartirChecked_ = false;
  LoadDefaultItems();
}

void UtilVek::UserControl_Resize() { LayoutItems(); }

void UtilVek::AddDefaultItem(const QString& tag, const QString& caption, const QString& tooltip) {
  // The new item takes index itemCount_, so that slot has to exist before the count goes up.
  EnsureItemSlots(d_->itemCount_);
  const int n = d_->itemCount_;
  ++d_->itemCount_;
  QString cara;
  SigueTrasFallo(QStringLiteral("UtilVek.AddDefaultItem"), [&] { cara = PicItem(n).Tag().trimmed(); });
  BarItem& it = d_->items_[size_t(n)];
  it.Tag = tag;
  // A Tag already on the face, when not blank, takes precedence over the built-in caption; it is
  // read above, before SetTag replaces it.
  it.Caption = cara.isEmpty() ? caption : cara;
  it.ToolTip = tooltip;
  // Items outside the standard set are added but start hidden. They keep their slot and can be
  // found by tag, so a host can show them later.
  it.IsVisible = IsStandardTag(tag);
  it.IsEnabled = true;
  it.BadgeCount = 0;
  SigueTrasFallo(QStringLiteral("UtilVek.AddDefaultItem"), [&] { PicItem(n).SetTag(caption); });
}

void UtilVek::LoadDefaultItems() {
  ClearItems();
  for (const auto& r : kIncluidos)
    AddDefaultItem(QString::fromUtf8(r.Tag), QString::fromUtf8(r.Caption), QString::fromUtf8(r.ToolTip));
  d_->activeIndex_ = -1;
  LayoutItems();
}

// Replaces the items with the five of a report window. The pictures are saved first because the
// loop overwrites faces 0 to 4, some of which are sources for later use.
void UtilVek::LoadDefaultItemsReportes() {
  SaveBuiltInPictures();
  // Built-in picture for each row below, by position: PANTALLA takes 15, IMPRESORA 16, CONSULTAR
  // 3, COMPARTIR 17 and CERRAR 7.
  static const int kIndices[5] = {15, 16, 3, 17, 7};
  static const char* kFilas[5][3] = {{"PANTALLA", "Pantalla", "Enviar a pantalla"},
                                     {"IMPRESORA", "Impresora", "Imprimir"},
                                     {"CONSULTAR", "Consultar", "Consultar"},
                                     {"COMPARTIR", "Compartir", "Compartir"},
                                     {"CERRAR", "Cerrar", "Cerrar formulario"}};
  for (int i = 0; i <= d_->lastSlot_; ++i) {
    ClearItemSlot(i);
    if (i > 4) continue;
    BarItem& it = d_->items_[size_t(i)];
    it.Tag = QString::fromUtf8(kFilas[i][0]);
    it.Caption = QString::fromUtf8(kFilas[i][1]);
    it.ToolTip = QString::fromUtf8(kFilas[i][2]);
    it.IsVisible = true;
    it.IsEnabled = true;
    it.BadgeCount = 0;
    SigueTrasFallo(QStringLiteral("UtilVek.LoadDefaultItemsReportes"), [&] {
      PicItem(i).SetPicture(d_->builtInPictures_[size_t(kIndices[i])]);
      PicItem(i).SetTag(it.Caption);
    });
  }
  d_->itemCount_ = 5;
  d_->activeIndex_ = -1;
  d_->hoverIndex_ = -1;
  LayoutItems();
}

void UtilVek::EnsureDefaultItems() {
  if (d_->itemCount_ <= 0) LoadDefaultItems();
}

// The row number in kIncluidos is also the index into builtInPictures_, so the table's order must
// not change without the pictures. Only the searched tag is put in upper case; the table's tags
// and aliases have to be stored that way. The first matching row wins, and -1 means none.
int UtilVek::BuiltInIconIndex(const QString& tag) {
  const QString t = tag.trimmed().toUpper();
  if (t.isEmpty()) return -1;
  for (int k = 0; k < 19; ++k) {
    if (t == QLatin1String(kIncluidos[k].Tag)) return k;
    const QStringList otros = QString::fromUtf8(kIncluidos[k].Alias).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (otros.contains(t)) return k;
  }
  return -1;
}

bool UtilVek::IsStandardTag(const QString& tag) {
  static const QStringList k = {"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"};
  return k.contains(tag.trimmed().toUpper());
}

void UtilVek::BeginUpdate() { ++d_->updateDepth_; }

// Calls nest: after two BeginUpdate calls the first EndUpdate does nothing but count down, and the
// second runs a single layout if one is pending. A surplus EndUpdate stops at zero. The pending
// mark is cleared before the layout, so a request made during it is not lost.
void UtilVek::EndUpdate() {
  if (d_->updateDepth_ > 0) --d_->updateDepth_;
  if (d_->updateDepth_ == 0 && d_->layoutPending_) {
    d_->layoutPending_ = false;
    LayoutItems();
  }
}

// ---------------------------------------------------------------------------------------------
// Check routing

bool UtilVek::IsCheckableAt(int i) const {
  // IMPRESORA and COMPARTIR keep their check settings in bar-wide fields rather than in the slot.
  // They therefore survive ClearItems, and the three routing methods must agree on which tags are
  // special.
  if (i < 0 || i >= d_->itemCount_) return false;
  const QString t = d_->items_[size_t(i)].Tag.toUpper();
  if (t == QLatin1String("IMPRESORA")) return d_->impresoraCheckable_;
  if (t == QLatin1String("COMPARTIR")) return d_->compartirCheckable_;
  return d_->items_[size_t(i)].IsCheckable;
}

bool UtilVek::IsCheckedAt(int i) const {
  if (i < 0 || i >= d_->itemCount_) return false;
  const QString t = d_->items_[size_t(i)].Tag.toUpper();
  if (t == QLatin1String("IMPRESORA")) return d_->impresoraChecked_;
  if (t == QLatin1String("COMPARTIR")) return d_->compartirChecked_;
  return d_->items_[size_t(i)].IsChecked;
}

void UtilVek::SetCheckedAt(int i, bool v) {
  if (i < 0 || i >= d_->itemCount_) return;
  const QString t = d_->items_[size_t(i)].Tag.toUpper();
  if (t == QLatin1String("IMPRESORA"))
    d_->impresoraChecked_ = v;
  else if (t == QLatin1String("COMPARTIR"))
    d_->compartirChecked_ = v;
  else
    d_->items_[size_t(i)].IsChecked = v;
}

// ---------------------------------------------------------------------------------------------
// Pointer

void UtilVek::SetHoverItem(int i) {
  if (!Enabled() || i < -1 || i >= d_->itemCount_) i = -1;
  if (i == d_->hoverIndex_) return;
  const int viejo = d_->hoverIndex_;
  d_->hoverIndex_ = i;
  RepaintItem(viejo);
  RepaintItem(i);
}

// For a checkable item the state is flipped first, so the host's CheckClick handler already reads
// the new value; then the item becomes active, and click is raised last.
void UtilVek::ItemClick(int i) {
  if (!Enabled() || i < 0 || i >= d_->itemCount_) return;
  if (!d_->items_[size_t(i)].IsVisible || !d_->items_[size_t(i)].IsEnabled) return;
  // A copy, since click passes its argument by reference: a handler may change it without altering
  // the stored tag.
  QString tag = d_->items_[size_t(i)].Tag.toUpper();
  if (IsCheckableAt(i)) {
    const bool v = !IsCheckedAt(i);
    SetCheckedAt(i, v);
    SigueTrasFallo(QStringLiteral("UtilVek.ItemClick"), [&] { CheckClick(d_->items_[size_t(i)].Caption, v); });
  }
  const int previo = d_->activeIndex_;
  d_->activeIndex_ = i;
  if (previo != i) RepaintItem(previo);
  RepaintItem(i);
  // The pointer path swallows an error of the host's handler.
  SigueTrasFallo(QStringLiteral("UtilVek.ItemClick"), [&] { click(tag); });
}

// ---------------------------------------------------------------------------------------------
// Methods

void UtilVek::ClearItems() {
  for (int i = 0; i <= d_->lastSlot_; ++i) ClearItemSlot(i);
  d_->itemCount_ = 0;
  d_->activeIndex_ = -1;
  d_->hoverIndex_ = -1;
  LayoutItems();
}

// Case and outer blanks of the searched tag do not matter, so " grabar " finds GRABAR. A blank tag
// finds nothing, even though cleared slots have blank tags.
int UtilVek::FindItem(const QString& tag) const {
  const QString t = tag.trimmed().toUpper();
  if (t.isEmpty()) return -1;
  for (int i = 0; i < d_->itemCount_; ++i)
    if (d_->items_[size_t(i)].Tag.toUpper() == t) return i;
  return -1;
}

// For tag Grabar in the folder this looks for GRABAR.png, GRABAR_over.png and GRABAR_dis.png; case
// counts on a case-sensitive file system. Slot i must already lie below itemCount_, or
// LoadItemIcon returns without doing anything.
void UtilVek::PreparaIconos(int i, const QString& carpeta) {
  BarItem& it = d_->items_[size_t(i)];
  const QString TAG = it.Tag.toUpper();
  it.PngPath = IconPngPath(carpeta, TAG);
  it.PngOverPath = IconStatePngPath(carpeta, TAG, QStringLiteral("over"));
  it.PngDisPath = IconStatePngPath(carpeta, TAG, QStringLiteral("dis"));
  LoadItemIcon(i);
}

// Adds an item, or updates the one that already has this tag. An update makes the item visible
// again but keeps its enabled state, badge and attention mark. Only a blank tag is refused.
bool UtilVek::AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip, bool bCheckable) {
  if (BTag.trimmed().isEmpty()) return false;
  int i = FindItem(BTag);
  bool nuevo = false;
  if (i < 0) {
    EnsureItemSlots(d_->itemCount_);
    i = d_->itemCount_;
    ++d_->itemCount_;
    nuevo = true;
  }
  BarItem& it = d_->items_[size_t(i)];
  it.Tag = BTag.trimmed();
  // Comes before PreparaIconos, which clears this face again when a PNG is found for the tag.
  ApplyBuiltInIcon(i, it.Tag);
  it.Caption = BCaption;
  it.ToolTip = BToolTip.trimmed().isEmpty() ? BCaption : BToolTip;
  it.IsVisible = true;
  if (nuevo) it.IsEnabled = true;
  PreparaIconos(i, ResolveImageFolder());
  LayoutItems();
  SetItemCheckable(it.Tag, bCheckable);
  return true;
}

bool UtilVek::SetItemIcon(const QString&, const QString&) { return false; }

void UtilVek::SetItemBadge(const QString& BTag, long nCount) {
  const int i = FindItem(BTag);
  if (i < 0) return;
  d_->items_[size_t(i)].BadgeCount = nCount < 0 ? 0 : nCount;
  RepaintItem(i);
}

void UtilVek::SetItemAttention(const QString& BTag, bool bAttention, int nColor) {
  const int i = FindItem(BTag);
  if (i < 0) return;
  d_->items_[size_t(i)].HasAttention = bAttention;
  // -1 means no colour given: the item keeps the one it has.
  if (nColor != -1) d_->items_[size_t(i)].AttentionColor = nColor;
  RepaintItem(i);
}

bool UtilVek::ItemAttention(const QString& BTag) const {
  const int i = FindItem(BTag);
  return i >= 0 && d_->items_[size_t(i)].HasAttention;
}

void UtilVek::SetItemVisible(const QString& BTag, bool bVisible) {
  const int i = FindItem(BTag);
  // Setting the same value again costs no layout. A real change needs a full one, since the
  // remaining items move; enabling or disabling only repaints the item.
  if (i < 0 || d_->items_[size_t(i)].IsVisible == bVisible) return;
  d_->items_[size_t(i)].IsVisible = bVisible;
  if (!bVisible && i == d_->activeIndex_) d_->activeIndex_ = -1;
  LayoutItems();
}

bool UtilVek::ItemVisible(const QString& BTag) const {
  const int i = FindItem(BTag);
  return i >= 0 && d_->items_[size_t(i)].IsVisible;
}

void UtilVek::SetItemEnabled(const QString& BTag, bool bEnabled) {
  const int i = FindItem(BTag);
  if (i < 0 || d_->items_[size_t(i)].IsEnabled == bEnabled) return;
  d_->items_[size_t(i)].IsEnabled = bEnabled;
  if (!bEnabled) {
    if (i == d_->activeIndex_) d_->activeIndex_ = -1;
    if (i == d_->hoverIndex_) d_->hoverIndex_ = -1;
  }
  RepaintItem(i);
}

bool UtilVek::ItemEnabled(const QString& BTag) const {
  const int i = FindItem(BTag);
  return i >= 0 && d_->items_[size_t(i)].IsEnabled;
}

// Marks the item without raising click. A hidden or disabled item is ignored, and the previous
// active item stays.
void UtilVek::SetActive(const QString& BTag) {
  const int i = FindItem(BTag);
  if (i < 0) return;
  if (d_->items_[size_t(i)].IsVisible && d_->items_[size_t(i)].IsEnabled) {
    d_->activeIndex_ = i;
    LayoutItems();
  }
}

bool UtilVek::IsItemUsable(const QString& tag) const {
  const int i = FindItem(tag);
  return i >= 0 && d_->items_[size_t(i)].IsVisible && d_->items_[size_t(i)].IsEnabled;
}

// Raises only click: unlike ItemClick it neither flips a check mark nor changes the active item.
// KeyCode is read and never modified, so the host has to consume the key itself.
void UtilVek::KeyAnalisis(int& KeyCode) {
  // A disabled bar takes no shortcut either: the hosts disable it while a command runs, and a key
  // must not start that command a second time (a second save during a save).
  if (!Enabled()) return;
  QString t;
  switch (KeyCode) {
    case vbKeyEscape:
      t = QStringLiteral("CANCELAR");
      break;
    case vbKeyF2:
      t = QStringLiteral("GRABAR");
      break;
    case vbKeyF3:
      t = QStringLiteral("NUEVO");
      break;
    case vbKeyF4:
      t = QStringLiteral("REPORTE");
      break;
    case vbKeyF5:
      t = QStringLiteral("CONSULTAR");
      break;
    case vbKeyF6:
      t = QStringLiteral("PLANILLA");
      break;
    case vbKeyF10:
      t = QStringLiteral("BORRAR");
      break;
    default:
      break;
  }
  // Escape falls back from cancelling to closing: with CANCELAR disabled and CERRAR usable it
  // raises CERRAR, and with neither usable it raises nothing. The other keys have no substitute.
  if (t == QLatin1String("CANCELAR")) {
    if (!IsItemUsable(t)) t = IsItemUsable(QStringLiteral("CERRAR")) ? QStringLiteral("CERRAR") : QString();
  } else if (!t.isEmpty() && !IsItemUsable(t)) {
    t.clear();
  }
  if (t.isEmpty()) return;
  QString tag = t.toUpper();
  click(tag);
}

void UtilVek::LoadVSCodeSample() {
  ClearItems();
  static const char* kMuestra[6][3] = {{"FILES", "Files", "Explorador"},       {"SEARCH", "Search", "Busqueda"},
                                       {"GIT", "Source", "Control de codigo"}, {"RUN", "Run", "Run y debug"},
                                       {"EXT", "Ext", "Extensiones"},          {"AI", "AI", "Asistente"}};
  for (const auto& r : kMuestra)
    AddItem(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), false);
}

// A missing or empty folder is no error here: ResolveImageFolder passes over it and tries its
// other candidates.
void UtilVek::LoadIconsFromFolder(const QString& zFolder) {
  d_->imageFolder_ = FolderWithSlash(zFolder);
  RefreshIcons();
}

void UtilVek::RefreshIcons() {
  // Resolved once for the whole loop, because each resolution searches the disk.
  const QString carpeta = ResolveImageFolder();
  for (int i = 0; i < d_->itemCount_; ++i) PreparaIconos(i, carpeta);
  LayoutItems();
}

// Making an item uncheckable also clears its check, so no mark remains that the user could not
// remove.
void UtilVek::SetItemCheckable(const QString& BTag, bool bCheckable) {
  const int i = FindItem(BTag);
  if (i < 0) return;
  const QString T = BTag.trimmed().toUpper();
  if (T == QLatin1String("IMPRESORA")) {
    d_->impresoraCheckable_ = bCheckable;
    if (!bCheckable) d_->impresoraChecked_ = false;
  } else if (T == QLatin1String("COMPARTIR")) {
    d_->compartirCheckable_ = bCheckable;
    if (!bCheckable) d_->compartirChecked_ = false;
  } else {
    d_->items_[size_t(i)].IsCheckable = bCheckable;
    if (!bCheckable) d_->items_[size_t(i)].IsChecked = false;
  }
  RepaintItem(i);
}

bool UtilVek::ItemCheckable(const QString& BTag) const {
  const int i = FindItem(BTag);
  return i >= 0 && IsCheckableAt(i);
}

void UtilVek::SetItemChecked(const QString& BTag, bool bChecked) {
  const int i = FindItem(BTag);
  // An item that is not checkable ignores the request, so SetItemCheckable has to come first.
  // Checking from code raises no CheckClick.
  if (i < 0 || !IsCheckableAt(i)) return;
  SetCheckedAt(i, bChecked);
  RepaintItem(i);
}

bool UtilVek::ItemChecked(const QString& BTag) const {
  const int i = FindItem(BTag);
  return i >= 0 && IsCheckedAt(i);
}

// The steps are guarded separately, so a font that cannot be read does not prevent new icons. The
// last layout covers the case where RefreshIcons fails before reaching its own.
void UtilVek::ActualizarBotones() {
  SigueTrasFallo(QStringLiteral("UtilVek.ActualizarBotones"), [&] { LoadCaptionFont(); });
  SigueTrasFallo(QStringLiteral("UtilVek.ActualizarBotones"), [&] { RefreshIcons(); });
  SigueTrasFallo(QStringLiteral("UtilVek.ActualizarBotones"), [&] { LayoutItems(); });
}

// ---------------------------------------------------------------------------------------------
// Folders and icon files

QString UtilVek::FolderWithSlash(const QString& ruta) { return ModUtilVekBar::AgregaBarraFinal(ruta); }

// A folder without entries counts as missing, so an empty img_menu does not block the next
// candidate. Hidden and system entries count as content.
bool UtilVek::FolderExists(const QString& ruta) {
  const QString r = FolderWithSlash(ruta);
  if (r.isEmpty()) return false;
  QDir d(r);
  return d.exists() && !d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}

// The parts are joined as plain text, so carpeta must already end in a separator.
QString UtilVek::IconPngPath(const QString& carpeta, const QString& TAG) {
  const QString r = carpeta + TAG + QStringLiteral(".png");
  return QFileInfo(r).isFile() ? r : QString();
}

QString UtilVek::IconStatePngPath(const QString& carpeta, const QString& TAG, const QString& estado) {
  const QString r = carpeta + TAG + QLatin1Char('_') + estado.toLower() + QStringLiteral(".png");
  return QFileInfo(r).isFile() ? r : QString();
}

// The ":/" prefix is Qt's resource path, which QFileInfo reads like a disk path, so the icon
// lookup needs no special case.
QString UtilVek::CarpetaIconosIncluidos() { return QStringLiteral(":/utilvek/img_menu/"); }

// First match wins: the host's folder, the three subfolders of the program's folder in the order
// listed, the program's folder itself, then the built-in resources. The result ends in a
// separator, as the icon paths require.
QString UtilVek::ResolveImageFolder() const {
  const QString propia = FolderWithSlash(d_->imageFolder_);
  if (!propia.isEmpty() && FolderExists(propia)) return propia;
  static const char* kSub[] = {"img_menu", "imagenes/img_menu", "images/img_menu"};
  // On this platform the module that owns the window is the program itself.
  const QString base = ModUtilVekBar::AgregaBarraFinal(App().Path());
  for (const char* s : kSub) {
    const QString c = base + QString::fromLatin1(s);
    if (FolderExists(c)) return FolderWithSlash(c);
  }
  if (!base.isEmpty() && FolderExists(base)) return base;
  // Nothing on the disk: the icons shipped inside the program.
  return CarpetaIconosIncluidos();
}

// Chooses between the PNG and the built-in picture. With a PNG, the face and the icon box are
// emptied first so that no earlier picture shows behind it. If drawing fails, the item goes back
// to the built-in picture and UsesPng is cleared to match.
void UtilVek::LoadItemIcon(int n) {
  if (n < 0 || n >= d_->itemCount_) return;
  BarItem& it = d_->items_[size_t(n)];
  const bool cargado = SigueTrasFallo(QStringLiteral("UtilVek.LoadItemIcon"), [&] {
    const QString P = it.PngPath.trimmed();
    if (P.isEmpty() || !QFileInfo(P).isFile()) {
      it.UsesPng = false;
      RestoreBuiltInIcon(n);
      return;
    }
    it.UsesPng = true;
    it.OwnPicture = Picture{};
    SigueTrasFallo(QStringLiteral("UtilVek.LoadItemIcon"), [&] { PicItem(n).SetPicture(Picture{}); });
    SigueTrasFallo(QStringLiteral("UtilVek.LoadItemIcon"), [&] { ImgIcon(n).SetPicture(Picture{}); });
    RenderItemIcon(n);
  });
  if (!cargado) {
    it.UsesPng = false;
    RestoreBuiltInIcon(n);
  }
}

// ---------------------------------------------------------------------------------------------

void RegistraUtilVek() {
  // A function-local static is initialized once, so further calls register nothing again.
  static const bool hecho = [] {
    RegistraTipoControl(QStringLiteral("UtilVek"), [] { return std::make_unique<UtilVek>(); });
    RegistraTipoControl(QStringLiteral("UtilVekBar"), [] { return std::make_unique<UtilVek>(); });
    // The captions' face is not on every workstation; a narrow sans face of this platform stands in.
    if (QFont::substitutes(QStringLiteral("Segoe UI")).isEmpty())
      QFont::insertSubstitutions(QStringLiteral("Segoe UI"),
                                 {QStringLiteral("Lato"), QStringLiteral("Noto Sans"),
                                  QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans")});
    return true;
  }();
  (void)hecho;
}

namespace {
// Registers the control during static initialization, before main. A linker may drop an
// unreferenced object of a static library along with this initializer; an explicit call to
// RegistraUtilVek keeps it in.
[[maybe_unused]] const bool kRegistrado = [] {
  RegistraUtilVek();
  return true;
}();
}  // namespace
