/*
 * Keeps an ordered list of tagged items and shows each as a tool button with an icon, a caption
 * and optional check and attention marks. State lives in the items, not in the buttons: setters
 * change an item and Pinta copies it to its button, while Reconstruye creates missing buttons and
 * lays the row out. Items can be added before the widget exists, since Reconstruye does nothing
 * until CreaWidget has set one. Mouse clicks and function keys both end in PulsaItem, which checks
 * that the item may be used, flips its mark and raises ClickItem with the tag in upper case.
 */
#include "collections/barraiconos.h"

#include "platform/forms/form.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace {

bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

constexpr int AnchoBotonPx = 74;

// The drawn icon of an item when the icon folder has no file for its tag: a standard picture of the
// desktop style, so a new installation shows a complete bar.
QIcon IconoEstandar(const QString& tag) {
  QStyle* s = QApplication::style();
  const QString t = tag.toUpper();
  // Tags without a picture of their own below, such as BORRAR and REPORTE, keep this file icon.
  QStyle::StandardPixmap p = QStyle::SP_FileIcon;
  if (t == QLatin1String("NUEVO")) p = QStyle::SP_FileIcon;
  else if (t == QLatin1String("CONSULTAR")) p = QStyle::SP_FileDialogContentsView;
  else if (t == QLatin1String("PLANILLA")) p = QStyle::SP_FileDialogDetailedView;
  else if (t == QLatin1String("COMPROBANTE")) p = QStyle::SP_FileDialogInfoView;
  else if (t == QLatin1String("CUENTACORRIENTE")) p = QStyle::SP_DirOpenIcon;
  else if (t == QLatin1String("CONTEO")) p = QStyle::SP_DriveHDIcon;
  else if (t == QLatin1String("UNIDADNEGOCIO")) p = QStyle::SP_ComputerIcon;
  else if (t == QLatin1String("CANCELAR")) p = QStyle::SP_DialogCancelButton;
  else if (t == QLatin1String("GRABAR")) p = QStyle::SP_DialogSaveButton;
  else if (t == QLatin1String("CERRAR")) p = QStyle::SP_DialogCloseButton;
  else if (t == QLatin1String("IMPRESORA")) p = QStyle::SP_FileDialogListView;
  else if (t == QLatin1String("COMPARTIR")) p = QStyle::SP_ArrowForward;
  return s->standardIcon(p);
}

}  // namespace

BarraIconos::BarraIconos() {
  // The bar's own look: light face, no border.
  backColor_ = vbButtonFace;
  borderStyle_ = 0;
}

void BarraIconos::CreaWidget(QWidget* padre) {
  auto* w = new QWidget(padre);
  w->setAutoFillBackground(true);
  w->setFocusPolicy(Qt::NoFocus);
  // The widget has to be set before Reconstruye, which returns at once while Widget() is null.
  EstableceWidget(w);
  Reconstruye();
}

void BarraIconos::AplicaGeometria() {
  Control::AplicaGeometria();
  Reconstruye();
}

// Property names match in any letter case, and those not handled here go on to Control.
void BarraIconos::AsignaPropiedad(const QString& nombre, const QString& valor) {
  if (Igual(nombre, QStringLiteral("TopOffset"))) TopOffset = ValorNumerico(valor);
  else if (Igual(nombre, QStringLiteral("ConTitulo"))) ConTitulo = ValorLogico(valor);
  // The theme's colour style and the flat-bar setting: this bar keeps its one look.
  else if (Igual(nombre, QStringLiteral("Theme")) || Igual(nombre, QStringLiteral("StyleBar"))) return;
  else Control::AsignaPropiedad(nombre, valor);
}

// Normalises the folder so that Pinta can append a file name directly: C:\Iconos becomes
// C:/Iconos/, and GRABAR is then looked for as C:/Iconos/grabar.png. An empty folder stays empty,
// which makes Pinta use the standard icons.
void BarraIconos::LoadIconsFromFolder(const QString& carpeta) {
  QString c = carpeta;
  c.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!c.isEmpty() && !c.endsWith(QLatin1Char('/'))) c += QLatin1Char('/');
  carpeta_ = c;
  Reconstruye();
}

void BarraIconos::ClearItems() {
  // The items hold plain pointers, so each button is deleted before its item goes. The list of
  // disabled tags is kept: an item added again under such a tag starts disabled.
  for (Item& it : items_) delete it.Boton;
  items_.clear();
  Reconstruye();
}

// A tag already present, in any letter case, is updated in place and keeps its position and its
// checked and attention marks. Only a blank tag is refused.
bool BarraIconos::AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip, bool bCheckable) {
  if (BTag.trimmed().isEmpty()) return false;
  Item* it = Busca(BTag);
  if (!it) {
    items_.push_back(Item{});
    it = &items_.back();
  }
  it->Tag = BTag;
  it->Caption = BCaption;
  it->ToolTip = BToolTip.isEmpty() ? BCaption : BToolTip;
  it->Checkable = bCheckable;
  it->Enabled = std::none_of(deshabilitados_.begin(), deshabilitados_.end(),
                             [&](const QString& d) { return Igual(d, BTag); });
  Reconstruye();
  return true;
}

void BarraIconos::SetItemAttention(const QString& BTag, bool bAttention, int nColor) {
  if (Item* it = Busca(BTag)) {
    it->Attention = bAttention;
    it->AttentionColor = nColor;
    Pinta(*it);
  }
}

BarraIconos::Item* BarraIconos::Busca(const QString& tag) {
  for (Item& it : items_)
    if (Igual(it.Tag, tag)) return &it;
  return nullptr;
}
const BarraIconos::Item* BarraIconos::Busca(const QString& tag) const {
  for (const Item& it : items_)
    if (Igual(it.Tag, tag)) return &it;
  return nullptr;
}

bool BarraIconos::Existe(const QString& tag) const { return Busca(tag) != nullptr; }
bool BarraIconos::ItemEnabled(const QString& tag) const { const Item* it = Busca(tag); return it && it->Enabled; }
bool BarraIconos::ItemVisible(const QString& tag) const { const Item* it = Busca(tag); return it && it->Visible; }
bool BarraIconos::ItemChecked(const QString& tag) const { const Item* it = Busca(tag); return it && it->Checked; }
bool BarraIconos::ItemCheckable(const QString& tag) const { const Item* it = Busca(tag); return it && it->Checkable; }
bool BarraIconos::ItemAttention(const QString& tag) const { const Item* it = Busca(tag); return it && it->Attention; }
QString BarraIconos::ItemCaption(const QString& tag) const { const Item* it = Busca(tag); return it ? it->Caption : QString(); }
QString BarraIconos::ItemToolTip(const QString& tag) const { const Item* it = Busca(tag); return it ? it->ToolTip : QString(); }

QStringList BarraIconos::Tags() const {
  QStringList r;
  for (const Item& it : items_) r << it.Tag;
  return r;
}

// The tag is remembered even when no such item exists yet, so an item can be disabled before
// AddItem creates it.
void BarraIconos::SetItemEnabled(const QString& tag, bool e) {
  auto d = std::find_if(deshabilitados_.begin(), deshabilitados_.end(), [&](const QString& x) { return Igual(x, tag); });
  if (!e && d == deshabilitados_.end()) deshabilitados_.push_back(tag);
  if (e && d != deshabilitados_.end()) deshabilitados_.erase(d);
  if (Item* it = Busca(tag)) {
    it->Enabled = e;
    Pinta(*it);
  }
}

void BarraIconos::SetItemChecked(const QString& tag, bool c) {
  if (Item* it = Busca(tag)) {
    it->Checked = c;
    Pinta(*it);
  }
}

void BarraIconos::SetItemCheckable(const QString& tag, bool c) {
  if (Item* it = Busca(tag)) {
    it->Checkable = c;
    // A mark left on an item that no longer toggles could not be removed by clicking, so it is
    // cleared here.
    if (!c) it->Checked = false;
    Pinta(*it);
  }
}

void BarraIconos::SetEnabled(bool e) {
  Control::SetEnabled(e);
  // The items' own Enabled flags stay untouched; Pinta combines them with the bar's state, so
  // enabling the bar again brings back the earlier mix.
  for (Item& it : items_) Pinta(it);
}

// Returns False without raising anything when the item is unknown, hidden or disabled, or the
// whole bar is disabled. The mark flips before ClickItem, so a handler reads the new state.
bool BarraIconos::PulsaItem(const QString& tag) {
  Item* it = Busca(tag);
  if (!it || !Enabled() || !it->Enabled || !it->Visible) return false;
  if (it->Checkable) {
    it->Checked = !it->Checked;
    Pinta(*it);
  }
  // The upper-case copy does not depend on the item, which is not touched again after ClickItem,
  // so a handler may change the item list.
  const QString t = it->Tag.toUpper();
  ClickItem(t);
  return true;
}

// Returns True only when the key led to an accepted press; False leaves the key to the caller.
bool BarraIconos::KeyAnalisis(int KeyCode) {
  QString tag;
  switch (KeyCode) {
    case vbKeyEscape:
      // Escape cancels while CANCELAR can be used and otherwise closes.
      tag = ItemEnabled(QStringLiteral("CANCELAR")) && ItemVisible(QStringLiteral("CANCELAR"))
                ? QStringLiteral("CANCELAR") : QStringLiteral("CERRAR");
      break;
    case vbKeyF2: tag = QStringLiteral("GRABAR"); break;
    case vbKeyF3: tag = QStringLiteral("NUEVO"); break;
    case vbKeyF4: tag = QStringLiteral("REPORTE"); break;
    case vbKeyF5: tag = QStringLiteral("CONSULTAR"); break;
    case vbKeyF6: tag = QStringLiteral("PLANILLA"); break;
    case vbKeyF10: tag = QStringLiteral("BORRAR"); break;
    default: return false;
  }
  return PulsaItem(tag);
}

void BarraIconos::Pinta(Item& it) {
  if (!it.Boton) return;
  QToolButton* b = it.Boton;
  b->setText(ConTitulo ? it.Caption : QString());
  b->setToolTip(it.ToolTip);
  // Checkable has to be set first, because Qt ignores setChecked on a button that is not
  // checkable.
  b->setCheckable(it.Checkable);
  b->setChecked(it.Checked);
  b->setEnabled(it.Enabled && Enabled());
  // Qt keeps a child created under an already visible parent hidden until it is shown, so new
  // buttons depend on this call.
  b->setVisible(it.Visible);
  QIcon icono;
  const QString base = carpeta_ + it.Tag.toLower();
  // Both spellings are tried because some file systems distinguish letter case.
  for (const QString& ext : {QStringLiteral(".png"), QStringLiteral(".PNG")}) {
    if (!carpeta_.isEmpty() && QFileInfo::exists(base + ext)) {
      icono = QIcon(base + ext);
      break;
    }
  }
  if (icono.isNull()) icono = IconoEstandar(it.Tag);
  if (it.Attention) {
    // The attention mark: a small filled circle in the icon's upper right corner.
    QPixmap px = icono.pixmap(32, 32);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ColorQt(it.AttentionColor));
    p.drawEllipse(QRectF(22, 0, 10, 10));
    // Painting must end before the pixmap is handed to the icon.
    p.end();
    icono = QIcon(px);
  }
  b->setIcon(icono);
  b->setStyleSheet(it.Checked ? QStringLiteral("QToolButton{background:#cfe3ff;border:1px solid #7aa7e0;border-radius:3px}")
                              : QStringLiteral("QToolButton{border:none}QToolButton:hover{background:#e6eefc;border-radius:3px}"));
}

void BarraIconos::Reconstruye() {
  QWidget* w = Widget();
  if (!w) return;
  int x = 8;
  // In pixels, a height of 70 and an offset of 8 give 70 - 4 - 4 = 62, placed at y = 2 + 2 = 4,
  // which leaves 4 free below. The button never gets lower than 40.
  const int alto = std::max(40, TwipsAPixeles(Height()) - 4 - TwipsAPixeles(TopOffset) / 2);
  for (Item& it : items_) {
    if (!it.Boton) {
      it.Boton = new QToolButton(w);
      it.Boton->setFocusPolicy(Qt::NoFocus);
      it.Boton->setAutoRaise(true);
      it.Boton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      it.Boton->setIconSize(QSize(32, 32));
      // The handler captures the tag and looks the item up on each click, since an address into
      // the list may not outlive later changes to it.
      const QString tag = it.Tag;
      QObject::connect(it.Boton, &QToolButton::clicked, w, [this, tag] {
        // The button's own toggle is undone: the bar keeps the mark and flips it once, in PulsaItem.
        if (Item* i = Busca(tag)) {
          if (i->Boton) i->Boton->setChecked(i->Checked);
        }
        PulsaItem(tag);
      });
    }
    it.Boton->setGeometry(x, 2 + TwipsAPixeles(TopOffset) / 4, AnchoBotonPx, alto);
    Pinta(it);
    // A hidden item takes no width: with three items and the second hidden, the third stands at 8
    // + 74 = 82. The group gap below is added even when its item is hidden.
    if (it.Visible) x += AnchoBotonPx;
    if (!GroupBreakAfterTag.isEmpty() && Igual(it.Tag, GroupBreakAfterTag)) x += TwipsAPixeles(GroupGap);
  }
}
