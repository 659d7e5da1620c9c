// UtilVek: the properties, by accessor and by name, and the stored properties.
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
// Properties

void UtilVek::SetEnabled(bool e) {
  Control::SetEnabled(e);
  if (!d_->partesCreadas_) return;
  if (!e) d_->hoverIndex_ = -1;
  LayoutItems();
  Notifica(QStringLiteral("Enabled"));
}

bool UtilVek::ItemFlag(const QString& palabra, bool enabled) {
  for (const auto& b : kBanderas) {
    if (palabra.compare(QLatin1String(b.Palabra), Qt::CaseInsensitive) != 0) continue;
    EnsureDefaultItems();
    const QString tag = QString::fromLatin1(b.Tag);
    return enabled ? ItemEnabled(tag) : ItemVisible(tag);
  }
  ErrorFormularios(ErrSinPropiedad, QStringLiteral("El objeto no admite la propiedad %1").arg(palabra));
}

void UtilVek::SetItemFlag(const QString& palabra, bool enabled, const Variant& valor) {
  for (const auto& b : kBanderas) {
    if (palabra.compare(QLatin1String(b.Palabra), Qt::CaseInsensitive) != 0) continue;
    EnsureDefaultItems();
    const bool v = CBool(valor);  // a value that is not a Boolean fails here, before anything changes
    const QString tag = QString::fromLatin1(b.Tag);
    if (enabled)
      SetItemEnabled(tag, v);
    else
      SetItemVisible(tag, v);
    Notifica(palabra + (enabled ? QStringLiteral("Enabled") : QStringLiteral("Visible")));
    return;
  }
  ErrorFormularios(ErrSinPropiedad, QStringLiteral("El objeto no admite la propiedad %1").arg(palabra));
}

// Most properties are a stored value the items are placed by: set it, place the items again, tell the host.
template <class T>
void UtilVek::Cambia(T& campo, T valor, const char* nombre) {
  campo = std::move(valor);
  LayoutItems();
  Notifica(QLatin1String(nombre));
}

namespace {
double AlMenos(double v, double minimo) { return v < minimo ? minimo : v; }
}  // namespace

void UtilVek::SetImpresoraCheckable(bool v) {
  if (!v) d_->impresoraChecked_ = false;
  Cambia(d_->impresoraCheckable_, v, "ImpresoraCheckable");
}
void UtilVek::SetImpresoraChecked(bool v) {
  if (d_->impresoraCheckable_) Cambia(d_->impresoraChecked_, v, "ImpresoraChecked");
}
void UtilVek::SetCompartirCheckable(bool v) {
  if (!v) d_->compartirChecked_ = false;
  Cambia(d_->compartirCheckable_, v, "CompartirCheckable");
}
void UtilVek::SetCompartirChecked(bool v) {
  if (d_->compartirCheckable_) Cambia(d_->compartirChecked_, v, "CompartirChecked");
}
void UtilVek::SetGroupGap(double v) { Cambia(d_->groupGap_, AlMenos(v, 0), "GroupGap"); }
void UtilVek::SetGroupBreakAfterTag(const QString& v) {
  Cambia(d_->groupBreakAfterTag_, v.trimmed().toUpper(), "GroupBreakAfterTag");
}
void UtilVek::SetGroupBreakTag(const QString& v) {
  Cambia(d_->groupBreakAfterTag_, v.trimmed().toUpper(), "GroupBreakTag");
}
void UtilVek::SetSoloTitulo(bool v) { Cambia(d_->soloTitulo_, v, "SoloTitulo"); }
void UtilVek::SetShowCaptions(bool v) { Cambia(d_->showCaptions_, v, "ShowCaptions"); }
void UtilVek::SetMostrarTitulo(bool v) { Cambia(d_->showCaptions_, v, "MostrarTitulo"); }
void UtilVek::SetConTitulo(const Variant& v) { Cambia(d_->showCaptions_, CBool(v), "ConTitulo"); }
void UtilVek::SetHorizontal(bool v) {
  d_->autoOrientacion_ = false;
  Cambia(d_->horizontal_, v, "Horizontal");
}
void UtilVek::SetModoHorizontal(bool v) {
  d_->autoOrientacion_ = false;
  Cambia(d_->horizontal_, v, "ModoHorizontal");
}
void UtilVek::SetAutoOrientacion(bool v) { Cambia(d_->autoOrientacion_, v, "AutoOrientacion"); }
void UtilVek::SetItemHeight(double v) { Cambia(d_->itemHeight_, AlMenos(v, 480), "ItemHeight"); }
void UtilVek::SetItemGap(double v) { Cambia(d_->itemGap_, AlMenos(v, -300), "ItemGap"); }
void UtilVek::SetTopOffset(double v) { Cambia(d_->topOffset_, v, "TopOffset"); }
void UtilVek::SetTopBotones(double v) {
  SetTopOffset(v);
  Notifica(QStringLiteral("TopBotones"));
}
void UtilVek::SetButtonGap(double v) { Cambia(d_->itemGap_, AlMenos(v, -300), "ButtonGap"); }
void UtilVek::SetSeparacionBotones(double v) {
  SetButtonGap(v);
  Notifica(QStringLiteral("SeparacionBotones"));
}
void UtilVek::SetHorizontalStartPad(double v) {
  Cambia(d_->horizontalStartPad_, AlMenos(v, -300), "HorizontalStartPad");
}
void UtilVek::SetHorizontalGap(double v) { Cambia(d_->horizontalGap_, AlMenos(v, -300), "HorizontalGap"); }
void UtilVek::SetIconSize(double v) {
  if (v <= 0) return;
  d_->iconPx_ = TwipsToPixels(v);
  if (d_->iconPx_ <= 0) d_->iconPx_ = 42;
  Cambia(d_->iconSize_, v, "IconSize");
}
void UtilVek::SetIconPx(int v) {
  d_->iconPx_ = v <= 0 ? 42 : v;
  Cambia(d_->iconSize_, PixelsToTwips(d_->iconPx_), "IconPx");
}
void UtilVek::SetTamanoIcono(int v) {
  SetIconPx(v);
  Notifica(QStringLiteral("TamanoIcono"));
}
void UtilVek::SetImageFolder(const QString& v) {
  d_->imageFolder_ = FolderWithSlash(v);
  RefreshIcons();
  Notifica(QStringLiteral("ImageFolder"));
}
void UtilVek::SetDebugMode(bool v) {
  d_->debugMode_ = v;
  Notifica(QStringLiteral("DebugMode"));
}
void UtilVek::SetContextUserName(const QString& v) {
  d_->contextUserName_ = v.trimmed();
  ApplyColorStyle(StyleFromIni());
  Notifica(QStringLiteral("ContextUserName"));
}
void UtilVek::SetContextDbName(const QString& v) {
  d_->contextDbName_ = v.trimmed();
  ApplyColorStyle(StyleFromIni());
  Notifica(QStringLiteral("ContextDbName"));
}
void UtilVek::SetEstiloVSCode(bool v) {
  if (v) AplicarEstiloVSCode(d_->showCaptions_, d_->iconPx_);
  Cambia(d_->estiloVSCode_, v, "EstiloVSCode");
}
void UtilVek::SetEstilo(int v) {
  ApplyColorStyle(ClampStyle(v));
  Notifica(QStringLiteral("Estilo"));
}
void UtilVek::SetTheme(int v) {
  (void)v;
  ApplyColorStyle(StyleFromIni());
  Notifica(QStringLiteral("Theme"));
}
void UtilVek::SetNormalBackColor(int v) {
  d_->normalBackColor_ = v;
  SigueTrasFallo(QStringLiteral("UtilVek.SetNormalBackColor"), [&] { SetBackColor(EffectiveNormalBack()); });
  Cambia(d_->normalBackColor_, v, "NormalBackColor");
}
void UtilVek::SetActiveBackColor(int v) { Cambia(d_->activeBackColor_, v, "ActiveBackColor"); }
void UtilVek::SetActiveBarColor(int v) { Cambia(d_->activeBarColor_, v, "ActiveBarColor"); }

// A Variant property's design text is the text itself (CBool and the like read it).
void LeeTexto(const QString& v, Variant& r) { r = Variant(v); }

const TablaPropiedades& UtilVek::Propiedades() const {
  // The style number reads as the bar always read it: the number at the start of the text.
  static const TablaPropiedades t{
      &UserControl::Propiedades(),
      {
          {"Theme", [](Control& c, const QString& v) { static_cast<UtilVek&>(c).SetTheme(int(Val(v))); }},
          {"Estilo", [](Control& c, const QString& v) { static_cast<UtilVek&>(c).SetEstilo(int(Val(v))); }},
          PropSolo<&UtilVek::SetConTitulo>("ConTitulo"),
          PropSolo<&UtilVek::SetTopOffset>("TopOffset"),
          PropSolo<&UtilVek::SetGroupGap>("GroupGap"),
          PropSolo<&UtilVek::SetGroupBreakAfterTag>("GroupBreakAfterTag"),
      }};
  return t;
}

void UtilVek::AsignaPropiedad(const QString& nombre, const QString& valor) {
  if (!d_->partesCreadas_) {
    UserControl::AsignaPropiedad(nombre, valor);
    return;
  }
  // "NuevoEnabled", "GrabarVisible", ...: the item flags, one pair per item word.
  for (const auto& b : kBanderas) {
    for (bool en : {true, false}) {
      if (nombre.compare(QLatin1String(b.Palabra) + (en ? QStringLiteral("Enabled") : QStringLiteral("Visible")),
                         Qt::CaseInsensitive) == 0) {
        SetItemFlag(QLatin1String(b.Palabra), en, Variant(valor));
        return;
      }
    }
  }
  Control::AsignaPropiedad(nombre, valor);  // the table's, the extender's, else error 438 (StyleBar, for one)
}

// ---------------------------------------------------------------------------------------------
// Stored properties

void UtilVek::WriteProperties(PropertyBag& bag) const {
  auto b = [&](const char* n, bool v, bool def) {
    if (v != def) bag.WriteProperty(QString::fromLatin1(n), TextoLogico(v));
  };
  auto d = [&](const char* n, double v, double def) {
    if (v != def) bag.WriteProperty(QString::fromLatin1(n), TextoNumero(v));
  };
  auto t = [&](const char* n, const QString& v) {
    if (!v.isEmpty()) bag.WriteProperty(QString::fromLatin1(n), v);
  };
  b("Enabled", Enabled(), true);
  b("ShowCaptions", d_->showCaptions_, true);
  b("SoloTitulo", d_->soloTitulo_, false);
  b("MostrarTitulo", d_->showCaptions_, true);
  b("ConTitulo", d_->showCaptions_, true);
  b("Horizontal", d_->horizontal_, false);
  b("ModoHorizontal", d_->horizontal_, false);
  b("AutoOrientacion", d_->autoOrientacion_, true);
  d("ItemHeight", d_->itemHeight_, 520);
  d("ItemGap", d_->itemGap_, 0);
  d("ButtonGap", d_->itemGap_, 0);
  d("SeparacionBotones", d_->itemGap_, 0);
  d("TopOffset", d_->topOffset_, 10);
  d("TopBotones", d_->topOffset_, 10);
  d("HorizontalStartPad", d_->horizontalStartPad_, 120);
  d("HorizontalGap", d_->horizontalGap_, 120);
  d("GroupGap", d_->groupGap_, 0);
  t("GroupBreakAfterTag", d_->groupBreakAfterTag_);
  t("GroupBreakTag", d_->groupBreakAfterTag_);
  d("IconSize", d_->iconSize_, 480);
  d("IconPx", d_->iconPx_, 32);
  d("TamanoIcono", d_->iconPx_, 32);
  d("Estilo", d_->currentStyle_, 2);
  d("Theme", d_->currentStyle_, 2);
  d("NormalBackColor", d_->normalBackColor_, RGB(52, 52, 52));
  d("ActiveBackColor", d_->activeBackColor_, RGB(64, 64, 64));
  d("ActiveBarColor", d_->activeBarColor_, RGB(255, 255, 255));
  t("ImageFolder", d_->imageFolder_);
  t("ContextUserName", d_->contextUserName_);
  t("ContextDbName", d_->contextDbName_);
  b("DebugMode", d_->debugMode_, false);
  b("EstiloVSCode", d_->estiloVSCode_, false);
  b("ImpresoraCheckable", d_->impresoraCheckable_, true);
  b("ImpresoraChecked", d_->impresoraChecked_, false);
  b("CompartirCheckable", d_->compartirCheckable_, false);
  b("CompartirChecked", d_->compartirChecked_, false);
  // The item flags are always stored.
  for (const auto& f : kBanderas) {
    if (!f.Escrita) continue;
    const QString tag = QString::fromLatin1(f.Tag);
    bag.WriteProperty(QString::fromLatin1(f.Escrita) + QStringLiteral("Enabled"), TextoLogico(ItemEnabled(tag)));
    bag.WriteProperty(QString::fromLatin1(f.Escrita) + QStringLiteral("Visible"), TextoLogico(ItemVisible(tag)));
  }
}

void UtilVek::UserControl_ReadProperties(PropertyBag& bag) {
  BeginUpdate();
  Control::SetEnabled(LeeLogico(bag, "Enabled", true));
  d_->showCaptions_ = LeeLogico(bag, "ShowCaptions", true);
  d_->soloTitulo_ = LeeLogico(bag, "SoloTitulo", false);
  d_->showCaptions_ = LeeLogico(bag, "MostrarTitulo", d_->showCaptions_);
  d_->showCaptions_ = LeeLogico(bag, "ConTitulo", d_->showCaptions_);
  d_->horizontal_ = LeeLogico(bag, "Horizontal", false);
  d_->horizontal_ = LeeLogico(bag, "ModoHorizontal", d_->horizontal_);
  d_->autoOrientacion_ = LeeLogico(bag, "AutoOrientacion", true);
  d_->itemHeight_ = LeeNumero(bag, "ItemHeight", 600);
  {
    const double g = LeeNumero(bag, "ItemGap", 30);
    const double b = LeeNumero(bag, "ButtonGap", 32767);
    if (b != 32767) {
      d_->itemGap_ = b;
    } else {
      const double s = LeeNumero(bag, "SeparacionBotones", 32767);
      d_->itemGap_ = s != 32767 ? s : (g == 30 ? 0 : g);
    }
    if (d_->itemGap_ < -300) d_->itemGap_ = -300;
  }
  d_->topOffset_ = LeeNumero(bag, "TopOffset", LeeNumero(bag, "TopBotones", 10));
  d_->horizontalStartPad_ = std::max(-300.0, LeeNumero(bag, "HorizontalStartPad", 120));
  d_->horizontalGap_ = std::max(-300.0, LeeNumero(bag, "HorizontalGap", 120));
  d_->groupGap_ = LeeNumero(bag, "GroupGap", 0);
  {
    const QString k = bag.ReadProperty("GroupBreakTag", QString());
    d_->groupBreakAfterTag_ = bag.ReadProperty("GroupBreakAfterTag", k).trimmed().toUpper();
  }
  d_->iconSize_ = LeeNumero(bag, "IconSize", 480);
  d_->iconPx_ = int(LeeNumero(bag, "IconPx", TwipsToPixels(d_->iconSize_)));
  d_->iconPx_ = int(LeeNumero(bag, "TamanoIcono", d_->iconPx_));
  if (d_->iconPx_ <= 0) d_->iconPx_ = 42;
  d_->iconSize_ = PixelsToTwips(d_->iconPx_);
  d_->currentStyle_ = ClampStyle(StyleFromIni());
  ApplyColorStyle(d_->currentStyle_);
  SigueTrasFallo(QStringLiteral("UtilVek.UserControl_ReadProperties"), [&] { SetBackColor(EffectiveNormalBack()); });
  {
    const QString programa = ModUtilVekBar::AgregaBarraFinal(App().Path());
    const QString p = ModUtilVekBar::LeeIni(QStringLiteral("hd627mw.ini"), QStringLiteral("KolmGestion"),
                                            QStringLiteral("PathSistema"), App().Path());
    d_->imageFolder_ =
        (p.trimmed().isEmpty() ? programa : ModUtilVekBar::AgregaBarraFinal(p)) + QStringLiteral("img_menu/");
  }
  d_->contextUserName_ = bag.ReadProperty("ContextUserName", QString());
  d_->contextDbName_ = bag.ReadProperty("ContextDbName", QString());
  d_->debugMode_ = LeeLogico(bag, "DebugMode", false);
  d_->estiloVSCode_ = LeeLogico(bag, "EstiloVSCode", false);
  d_->impresoraCheckable_ = LeeLogico(bag, "ImpresoraCheckable", true);
  d_->impresoraChecked_ = LeeLogico(bag, "ImpresoraChecked", false);
  d_->compartirCheckable_ = LeeLogico(bag, "CompartirCheckable", false);
  d_->compartirChecked_ = LeeLogico(bag, "CompartirChecked", false);
  if (d_->estiloVSCode_) AplicarEstiloVSCode(d_->showCaptions_, d_->iconPx_);
  EnsureDefaultItems();
  for (const auto& f : kBanderas) {
    if (!f.Leida) continue;
    const QString tag = QString::fromLatin1(f.Tag);
    const QString w = QString::fromLatin1(f.Leida);
    SetItemEnabled(tag, LeeLogico(bag, w + QStringLiteral("Enabled"), ItemEnabled(tag)));
    SetItemVisible(tag, LeeLogico(bag, w + QStringLiteral("Visible"), ItemVisible(tag)));
  }
  LayoutItems();
  EndUpdate();
  RefreshIcons();
}

// ---------------------------------------------------------------------------------------------
// State accessors

bool UtilVek::ImpresoraCheckable() const { return d_->impresoraCheckable_; }
bool UtilVek::ImpresoraChecked() const { return d_->impresoraChecked_; }
bool UtilVek::CompartirCheckable() const { return d_->compartirCheckable_; }
bool UtilVek::CompartirChecked() const { return d_->compartirChecked_; }
double UtilVek::GroupGap() const { return d_->groupGap_; }
QString UtilVek::GroupBreakAfterTag() const { return d_->groupBreakAfterTag_; }
QString UtilVek::GroupBreakTag() const { return d_->groupBreakAfterTag_; }
bool UtilVek::SoloTitulo() const { return d_->soloTitulo_; }
bool UtilVek::ShowCaptions() const { return d_->showCaptions_; }
bool UtilVek::MostrarTitulo() const { return d_->showCaptions_; }
bool UtilVek::ConTitulo() const { return d_->showCaptions_; }
bool UtilVek::Horizontal() const { return d_->horizontal_; }
bool UtilVek::ModoHorizontal() const { return d_->horizontal_; }
bool UtilVek::AutoOrientacion() const { return d_->autoOrientacion_; }
double UtilVek::ItemHeight() const { return d_->itemHeight_; }
double UtilVek::ItemGap() const { return d_->itemGap_; }
double UtilVek::TopOffset() const { return d_->topOffset_; }
double UtilVek::TopBotones() const { return d_->topOffset_; }
double UtilVek::ButtonGap() const { return d_->itemGap_; }
double UtilVek::SeparacionBotones() const { return d_->itemGap_; }
double UtilVek::HorizontalStartPad() const { return d_->horizontalStartPad_; }
double UtilVek::HorizontalGap() const { return d_->horizontalGap_; }
double UtilVek::IconSize() const { return d_->iconSize_; }
int UtilVek::IconPx() const { return d_->iconPx_; }
int UtilVek::TamanoIcono() const { return d_->iconPx_; }
QString UtilVek::ImageFolder() const { return d_->imageFolder_; }
bool UtilVek::DebugMode() const { return d_->debugMode_; }
QString UtilVek::ContextUserName() const { return d_->contextUserName_; }
QString UtilVek::ContextDbName() const { return d_->contextDbName_; }
bool UtilVek::EstiloVSCode() const { return d_->estiloVSCode_; }
int UtilVek::Estilo() const { return d_->currentStyle_; }
int UtilVek::Theme() const { return d_->currentStyle_; }
int UtilVek::NormalBackColor() const { return d_->normalBackColor_; }
int UtilVek::ActiveBackColor() const { return d_->activeBackColor_; }
int UtilVek::ActiveBarColor() const { return d_->activeBarColor_; }
int UtilVek::ItemCount() const { return d_->itemCount_; }
int UtilVek::LastSlot() const { return d_->lastSlot_; }
int UtilVek::LastLoadedPart() const { return d_->lastLoadedPart_; }
int UtilVek::ActiveIndex() const { return d_->activeIndex_; }
int UtilVek::HoverIndex() const { return d_->hoverIndex_; }
int UtilVek::UpdateDepth() const { return d_->updateDepth_; }
bool UtilVek::LayoutPending() const { return d_->layoutPending_; }
int UtilVek::CurrentStyle() const { return d_->currentStyle_; }
double UtilVek::BaseCaptionFontSize() const { return d_->baseCaptionFontSize_; }
QRect UtilVek::BandaPixeles() const { return d_->banda_; }
const BarItem& UtilVek::Item(int i) const { return d_->items_.at(size_t(i)); }
