#include "utilvek.h"

#include "modutilvekbar.h"
#include "platform/ini/ini.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace {

// Every placing and drawing step stands alone: a failure is skipped and the next step runs.
template <class F>
void Intenta(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

struct ItemIncluido {
  const char* Tag;
  const char* Caption;
  const char* ToolTip;
  bool Visible;
  const char* Alias;  // other tags with the same icon, separated by "|"
};
const ItemIncluido kIncluidos[19] = {
    {"NUEVO", "Nuevo", "Crear nuevo", true, ""},
    {"BORRAR", "Borrar", "Borrar actual", true, ""},
    {"REPORTE", "Reporte", "Abrir reportes / impresiones", true, ""},
    {"CONSULTAR", "Consultar", "Consultar", true, ""},
    {"PLANILLA", "Planilla", "Abrir planilla", false, ""},
    {"CANCELAR", "Cancelar", "Cancelar edicion en curso", true, ""},
    {"GRABAR", "Grabar", "Grabar cambios", true, ""},
    {"CERRAR", "Cerrar", "Cerrar formulario", true, ""},
    {"CLIENTE", "Cliente", "Seleccionar cliente", false, ""},
    {"PEDIDO", "Pedido", "Facturar desde pedido", false, ""},
    {"REMITO", "Remito", "Facturar desde remito", false, ""},
    {"CAJERO", "Caja", "Opciones de caja", false, "CAJA"},
    {"UNIDADNEGOCIO", "Unidad de Negocio", "Unidad de negocio", false, "UNIDAD DE NEGOCIO|CAMBIAR|CHANGE"},
    {"IMPORTAR", "Importar", "Importar datos", false, ""},
    {"PROCESARIA", "Procesar con I.A.", "Procesar con inteligencia artificial", false,
     "PROCESAR IA|PROCESAR CON IA|PROCESAR CON I.A."},
    {"PANTALLA", "Pantalla", "Enviar a pantalla", false, ""},
    {"IMPRESORA", "Impresora", "Imprimir", false, ""},
    {"COMPARTIR", "Compartir", "Compartir", false, ""},
    {"AJUSTES", "Ajustes", "Ajustes", false, ""},
};

// Item-flag property words: the property word, the item's tag, the stored word when read and when written.
struct Bandera {
  const char* Palabra;
  const char* Tag;
  const char* Leida;
  const char* Escrita;
};
const Bandera kBanderas[24] = {
    {"Nuevo", "NUEVO", "Nuevo", "Nuevo"},
    {"Borrar", "BORRAR", "Borrar", "Borrar"},
    {"Reporte", "REPORTE", "Reporte", "Reporte"},
    {"Consulta", "CONSULTAR", nullptr, nullptr},
    {"consultar", "CONSULTAR", "Consultar", "consultar"},
    {"Planilla", "PLANILLA", "Planilla", "Planilla"},
    {"Cancelar", "CANCELAR", "Cancelar", "Cancelar"},
    {"Grabar", "GRABAR", "Grabar", "Grabar"},
    {"Cerrar", "CERRAR", "Cerrar", "Cerrar"},
    {"Cliente", "CLIENTE", "Cliente", "Cliente"},
    {"Pedido", "PEDIDO", "Pedido", "Pedido"},
    {"Remito", "REMITO", "Remito", "Remito"},
    {"Cajero", "CAJERO", "Cajero", "Cajero"},
    {"Caja", "CAJA", "Caja", "Caja"},
    {"UnidadNegocio", "UNIDADNEGOCIO", "UnidadNegocio", "UnidadNegocio"},
    {"Importar", "IMPORTAR", "Importar", "Importar"},
    {"ProcesarIA", "PROCESARIA", "ProcesarIA", "ProcesarIA"},
    {"Pantalla", "PANTALLA", "Pantalla", "Pantalla"},
    {"Impresora", "IMPRESORA", "Impresora", "Impresora"},
    {"Compartir", "COMPARTIR", "Compartir", "Compartir"},
    {"Ajustes", "AJUSTES", "Ajustes", "Ajustes"},
    {"Cambiar", "CAMBIAR", "Cambiar", "Cambiar"},
    {"Change", "CHANGE", "Change", "Change"},
    {"Caus", "CAUS", "Caus", "Caus"},
};

struct Paleta {
  int Normal, Activo, Barra;
};
const Paleta kPaletas[5] = {
    {RGB(96, 138, 204), RGB(20, 78, 170), RGB(170, 205, 245)},
    {RGB(42, 42, 42), RGB(59, 59, 59), RGB(204, 204, 204)},
    {RGB(160, 155, 135), RGB(130, 125, 105), RGB(70, 70, 70)},
    {RGB(135, 133, 150), RGB(105, 103, 125), RGB(35, 75, 150)},
    {RGB(122, 122, 122), RGB(88, 88, 88), RGB(212, 212, 212)},
};
const Paleta kPaletaOscura = {RGB(52, 52, 52), RGB(74, 74, 74), RGB(255, 255, 255)};

QString SinCortes(const QString& s) {
  QString r = s;
  r.replace(QLatin1Char(' '), QChar(0xA0));
  return r;
}

// The stored values are texts; a value that does not read as the type gives the default.
bool LeeLogico(const PropertyBag& b, const QString& n, bool def) {
  if (!b.Existe(n)) return def;
  try {
    return ValorLogico(b.ReadProperty(n));
  } catch (...) {
    return def;
  }
}
double LeeNumero(const PropertyBag& b, const QString& n, double def) {
  if (!b.Existe(n)) return def;
  try {
    return ValorNumerico(b.ReadProperty(n));
  } catch (...) {
    return def;
  }
}
QString TextoLogico(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
QString TextoNumero(double v) { return QString::number(v, 'g', 10); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The control's surface: its back colour, the band outside the items, the pointer over bare surface.
class UtilVek::Superficie : public QWidget {
public:
  Superficie(UtilVek* b, QWidget* padre) : QWidget(padre), b_(b) {
    setMouseTracking(true);
    setAutoFillBackground(true);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ColorQt(b_->BackColor()));
    if (!b_->banda_.isEmpty()) p.fillRect(b_->banda_, ColorQt(b_->bandaColor_));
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
  UtilVek* b_;
};

UtilVek::UtilVek() {
  width_ = 1020;
  height_ = 4830;
}

UtilVek::~UtilVek() = default;

void UtilVek::CreaWidget(QWidget* padre) {
  auto* w = new Superficie(this, padre);
  EstableceWidget(w);
}

double UtilVek::AnchoSuperficie() const { return widget_ ? PixelesATwips(widget_->width()) : width_; }
double UtilVek::AltoSuperficie() const { return widget_ ? PixelesATwips(widget_->height()) : height_; }

double UtilVek::PixelsToTwips(double px) { return px * Screen().TwipsPerPixelX(); }
int UtilVek::TwipsToPixels(double twips) {
  const double r = Screen().TwipsPerPixelX();
  if (!(r > 0)) return 0;
  return int(std::lround(twips / r));
}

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
  if (i < 0 || i >= int(items_.size())) return;
  items_[size_t(i)] = BarItem{};
}

void UtilVek::EnsureItemSlots(int n) {
  if (n < 0) return;
  if (lastSlot_ <= 0) {
    const int nuevo = std::max(18, n);
    items_.assign(size_t(nuevo) + 1, BarItem{});
    lastSlot_ = nuevo;
    EnsureItemParts(lastSlot_);
    return;
  }
  if (n <= lastSlot_) return;
  int nuevo = lastSlot_;
  while (nuevo < n) nuevo = nuevo * 2 + 1;
  if (nuevo > 32767) ErrorFormularios(6, QStringLiteral("Desbordamiento"));
  const int viejo = lastSlot_;
  items_.resize(size_t(nuevo) + 1);
  lastSlot_ = nuevo;
  EnsureItemParts(lastSlot_);
  for (int i = viejo + 1; i <= nuevo; ++i) ClearItemSlot(i);
}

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
    Intenta([&] { PicItem(i).SetFocus(); });
  };
  c.LostFocus = [this] {
    Form* f = Parent();
    Control* a = f ? f->ActiveControl() : nullptr;
    if (a && Contiene(a)) return;
    hoverIndex_ = -1;
    activeIndex_ = -1;
    LayoutItems();
  };
  c.SetTabStop(false);
  if (QWidget* w = c.Widget()) {
    w->setMouseTracking(true);
    w->setFocusPolicy(Qt::NoFocus);
  }
}

void UtilVek::EnsureItemParts(int n) {
  if (!partesCreadas_) return;
  if (n < 0) n = 18;
  if (n < lastLoadedPart_) return;
  static const char* kPartes[] = {"PicItem", "LblBar", "LblText", "LblBadge", "ImgIcon"};
  for (int i = 1; i <= n; ++i)
    for (const char* p : kPartes) Intenta([&] { CargaConstituyente(QString::fromLatin1(p), i); });
  for (int i = 0; i <= n; ++i) {
    Intenta([&] {
      PictureBox& f = PicItem(i);
      f.SetVisible(false);
      f.SetAppearance(0);
      f.SetBorderStyle(0);
      ConectaParte(f, i);
    });
    Intenta([&] {
      LblBar(i).SetVisible(false);
      ConectaParte(LblBar(i), i);
    });
    Intenta([&] {
      Label& t = LblText(i);
      t.SetWordWrap(false);
      t.SetAutoSize(false);
      t.SetVisible(false);
      ConectaParte(t, i);
    });
    Intenta([&] {
      Label& b = LblBadge(i);
      b.SetVisible(false);
      b.SetBackStyle(1);
      b.SetAlignment(vbCenter);
      ConectaParte(b, i);
    });
    Intenta([&] {
      PictureBox& g = ImgIcon(i);
      g.SetAutoRedraw(true);
      g.SetBorderStyle(0);
      g.SetVisible(false);
      ConectaParte(g, i);
    });
  }
  Intenta([&] {
    PicItem(0).SetAppearance(0);
    PicItem(0).SetBorderStyle(0);
    if (baseCaptionFontSize_ <= 0) baseCaptionFontSize_ = LblText(0).Font().Size;
    if (baseCaptionAlignment_ == 0) baseCaptionAlignment_ = LblText(0).Alignment();
  });
  lastLoadedPart_ = n;
}

void UtilVek::SaveBuiltInPictures() {
  if (builtInPicturesSaved_) return;
  for (int k = 0; k <= 18; ++k) Intenta([&] { builtInPictures_[size_t(k)] = PicItem(k).PictureValue(); });
  builtInPicturesSaved_ = true;
}

void UtilVek::ApplyBuiltInIcon(int i, const QString& tag) {
  if (i < 0 || i > lastSlot_) return;
  SaveBuiltInPictures();
  const int k = BuiltInIconIndex(tag);
  if (k < 0) return;
  Intenta([&] { PicItem(i).SetPicture(builtInPictures_[size_t(k)]); });
}

void UtilVek::RestoreBuiltInIcon(int n) {
  if (n < 0 || n > lastSlot_) return;
  SaveBuiltInPictures();
  int k = BuiltInIconIndex(items_[size_t(n)].Tag);
  if (k == -1) k = n;
  Intenta([&] {
    items_[size_t(n)].OwnPicture = Picture{};
    ImgIcon(n).SetPicture(Picture{});
    if (k <= 18) PicItem(n).SetPicture(builtInPictures_[size_t(k)]);
  });
}

void UtilVek::LoadCaptionFont() {
  Intenta([&] {
    const QString seccion = ModUtilVekBar::ObtieneUsuarioEstilo().toUpper() + QLatin1Char('_') +
                            ModUtilVekBar::ObtieneBaseEstilo().toUpper() + QStringLiteral("Font");
    QString nombre = ModUtilVekBar::LeeIni(QStringLiteral("hd627mw.ini"), seccion, QStringLiteral("Font"),
                                           QStringLiteral("Segoe UI"))
                         .trimmed();
    if (nombre.isEmpty()) nombre = QStringLiteral("Segoe UI");
    for (int i = 0; i <= lastLoadedPart_; ++i) Intenta([&] { LblText(i).SetFontName(nombre); });
  });
}

// ---------------------------------------------------------------------------------------------
// Creation

void UtilVek::UserControl_Initialize() {
  if (!partesCreadas_) {
    DisenoFormulario d;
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
    LblText(0).SetFont(f);
    LblText(0).SetAlignment(vbCenter);  // captions centred under their icons
    partesCreadas_ = true;
    lastLoadedPart_ = 0;
  }
  EnsureItemSlots(18);
  EnsureItemParts(lastSlot_);
  SaveBuiltInPictures();
  LoadCaptionFont();
  LayoutItems();
}

void UtilVek::UserControl_InitProperties() {
  EnsureItemSlots(18);
  itemHeight_ = 520;
  topOffset_ = 10;
  itemGap_ = 0;
  horizontalStartPad_ = 120;
  horizontalGap_ = 120;
  groupGap_ = 0;
  groupBreakAfterTag_.clear();
  iconPx_ = 42;
  iconSize_ = PixelsToTwips(42);
  showCaptions_ = true;
  soloTitulo_ = false;
  horizontal_ = false;
  autoOrientacion_ = true;
  activeIndex_ = -1;
  hoverIndex_ = -1;
  currentStyle_ = StyleFromIni();
  ApplyColorStyle(currentStyle_);
  imageFolder_.clear();
  debugMode_ = false;
  estiloVSCode_ = false;
  Control::SetEnabled(true);
  impresoraCheckable_ = true;
  impresoraChecked_ = false;
  compartirCheckable_ = false;
  compartirChecked_ = false;
  LoadDefaultItems();
}

void UtilVek::UserControl_Resize() { LayoutItems(); }

void UtilVek::AddDefaultItem(const QString& tag, const QString& caption, const QString& tooltip) {
  EnsureItemSlots(itemCount_);
  const int n = itemCount_;
  ++itemCount_;
  QString cara;
  Intenta([&] { cara = PicItem(n).Tag().trimmed(); });
  BarItem& it = items_[size_t(n)];
  it.Tag = tag;
  it.Caption = cara.isEmpty() ? caption : cara;
  it.ToolTip = tooltip;
  it.IsVisible = IsStandardTag(tag);
  it.IsEnabled = true;
  it.BadgeCount = 0;
  Intenta([&] { PicItem(n).SetTag(caption); });
}

void UtilVek::LoadDefaultItems() {
  ClearItems();
  for (const auto& r : kIncluidos)
    AddDefaultItem(QString::fromUtf8(r.Tag), QString::fromUtf8(r.Caption), QString::fromUtf8(r.ToolTip));
  activeIndex_ = -1;
  LayoutItems();
}

void UtilVek::LoadDefaultItemsReportes() {
  SaveBuiltInPictures();
  static const int kIndices[5] = {15, 16, 3, 17, 7};
  static const char* kFilas[5][3] = {{"PANTALLA", "Pantalla", "Enviar a pantalla"},
                                     {"IMPRESORA", "Impresora", "Imprimir"},
                                     {"CONSULTAR", "Consultar", "Consultar"},
                                     {"COMPARTIR", "Compartir", "Compartir"},
                                     {"CERRAR", "Cerrar", "Cerrar formulario"}};
  for (int i = 0; i <= lastSlot_; ++i) {
    ClearItemSlot(i);
    if (i > 4) continue;
    BarItem& it = items_[size_t(i)];
    it.Tag = QString::fromUtf8(kFilas[i][0]);
    it.Caption = QString::fromUtf8(kFilas[i][1]);
    it.ToolTip = QString::fromUtf8(kFilas[i][2]);
    it.IsVisible = true;
    it.IsEnabled = true;
    it.BadgeCount = 0;
    Intenta([&] {
      PicItem(i).SetPicture(builtInPictures_[size_t(kIndices[i])]);
      PicItem(i).SetTag(it.Caption);
    });
  }
  itemCount_ = 5;
  activeIndex_ = -1;
  hoverIndex_ = -1;
  LayoutItems();
}

void UtilVek::EnsureDefaultItems() {
  if (itemCount_ <= 0) LoadDefaultItems();
}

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

void UtilVek::BeginUpdate() { ++updateDepth_; }

void UtilVek::EndUpdate() {
  if (updateDepth_ > 0) --updateDepth_;
  if (updateDepth_ == 0 && layoutPending_) {
    layoutPending_ = false;
    LayoutItems();
  }
}

// ---------------------------------------------------------------------------------------------
// Check routing

bool UtilVek::IsCheckableAt(int i) const {
  if (i < 0 || i >= itemCount_) return false;
  const QString t = items_[size_t(i)].Tag.toUpper();
  if (t == QLatin1String("IMPRESORA")) return impresoraCheckable_;
  if (t == QLatin1String("COMPARTIR")) return compartirCheckable_;
  return items_[size_t(i)].IsCheckable;
}

bool UtilVek::IsCheckedAt(int i) const {
  if (i < 0 || i >= itemCount_) return false;
  const QString t = items_[size_t(i)].Tag.toUpper();
  if (t == QLatin1String("IMPRESORA")) return impresoraChecked_;
  if (t == QLatin1String("COMPARTIR")) return compartirChecked_;
  return items_[size_t(i)].IsChecked;
}

void UtilVek::SetCheckedAt(int i, bool v) {
  if (i < 0 || i >= itemCount_) return;
  const QString t = items_[size_t(i)].Tag.toUpper();
  if (t == QLatin1String("IMPRESORA"))
    impresoraChecked_ = v;
  else if (t == QLatin1String("COMPARTIR"))
    compartirChecked_ = v;
  else
    items_[size_t(i)].IsChecked = v;
}

// ---------------------------------------------------------------------------------------------
// Colours

int UtilVek::ShadeColor(int c, int paso) {
  auto canal = [paso](int v) { return std::clamp(v + paso, 0, 255); };
  const int r = c & 255, g = (c / 256) & 255, b = (c / 65536) & 255;
  return RGB(canal(r), canal(g), canal(b));
}

bool UtilVek::IsLightColor(int c) {
  const int r = c & 255, g = (c / 256) & 255, b = (c / 65536) & 255;
  return (299 * r + 587 * g + 114 * b) / 1000 > 204;
}

int UtilVek::EffectiveNormalBack() const {
  if (soloTitulo_ && IsLightColor(normalBackColor_)) return kPaletas[ClampStyle(currentStyle_) - 1].Normal;
  return normalBackColor_;
}

int UtilVek::EffectiveActiveBack() const {
  if (!soloTitulo_) return normalBackColor_;
  if (IsLightColor(normalBackColor_) || IsLightColor(activeBackColor_))
    return kPaletas[ClampStyle(currentStyle_) - 1].Activo;
  return activeBackColor_;
}

int UtilVek::BandColor() const { return ShadeColor(EffectiveNormalBack(), 28); }

bool UtilVek::Usable(int i) const {
  return i >= 0 && i < int(items_.size()) && items_[size_t(i)].IsEnabled && Enabled();
}

int UtilVek::ItemBackColor(int i) const {
  const bool checkable = IsCheckableAt(i);
  const bool activo = !checkable && i == activeIndex_;
  const bool sobre = !checkable && i == hoverIndex_;
  int fondo = (activo || sobre) ? EffectiveActiveBack() : EffectiveNormalBack();
  if (currentStyle_ == 5) {
    if (activo)
      fondo = ShadeColor(EffectiveNormalBack(), -20);
    else if (sobre)
      fondo = EffectiveNormalBack();
  }
  if (!Usable(i)) fondo = ShadeColor(EffectiveNormalBack(), -6);
  return fondo;
}

int UtilVek::ItemCaptionColor(int i) const {
  const bool activo = !IsCheckableAt(i) && i == activeIndex_;
  if (!Usable(i)) return soloTitulo_ ? RGB(155, 155, 155) : RGB(138, 138, 138);
  return activo ? RGB(250, 250, 250) : RGB(255, 255, 255);
}

void UtilVek::ApplyColorStyle(int nStyle) {
  currentStyle_ = ClampStyle(nStyle);
  const Paleta& p = kPaletas[currentStyle_ - 1];
  normalBackColor_ = p.Normal;
  activeBackColor_ = p.Activo;
  activeBarColor_ = p.Barra;
  Intenta([&] { SetBackColor(EffectiveNormalBack()); });
  LayoutItems();
}

void UtilVek::AplicarEstiloVSCode(bool MostrarTitulos, int TamIconoPx) {
  (void)TamIconoPx;  // the dark style always uses 42-pixel icons
  estiloVSCode_ = true;
  horizontal_ = false;
  showCaptions_ = MostrarTitulos;
  iconPx_ = 42;
  iconSize_ = PixelsToTwips(42);
  itemHeight_ = showCaptions_ ? 520 : 600;
  itemGap_ = 0;
  normalBackColor_ = kPaletaOscura.Normal;
  activeBackColor_ = kPaletaOscura.Activo;
  activeBarColor_ = kPaletaOscura.Barra;
  LayoutItems();
}

int UtilVek::StyleFromIni() const {
  int s = 2;
  Intenta([&] { s = ModUtilVekBar::LeeEstiloBarra(contextUserName_, contextDbName_); });
  return ClampStyle(s);
}

// ---------------------------------------------------------------------------------------------
// Layout and painting

int UtilVek::CountVisibleItems() const {
  int n = 0;
  for (int i = 0; i < itemCount_; ++i)
    if (items_[size_t(i)].IsVisible) ++n;
  return n;
}

void UtilVek::LayoutItems() {
  if (!partesCreadas_) return;
  if (updateDepth_ >= 1) {
    layoutPending_ = true;
    return;
  }
  Intenta([&] { SetBackColor(EffectiveNormalBack()); });
  banda_ = QRect();
  if (soloTitulo_) {
    LayoutSoloTitulo();
    if (widget_) widget_->update();
    return;
  }
  const double W = AnchoSuperficie(), H = AltoSuperficie();
  double w = 540, h = 480;
  Intenta([&] {
    if (PicItem(0).Width() > 0) w = PicItem(0).Width();
  });
  if (itemHeight_ > 0)
    h = itemHeight_;
  else
    Intenta([&] {
      if (PicItem(0).Height() > 0) h = PicItem(0).Height();
    });
  const bool horiz = autoOrientacion_ ? W >= H : horizontal_;
  bandaColor_ = BandColor();
  if (horiz && H > 975)
    banda_ = QRect(0, TwipsToPixels(975), TwipsToPixels(W), TwipsToPixels(H - 975));
  else if (!horiz && W > 1020)
    banda_ = QRect(TwipsToPixels(1020), 0, TwipsToPixels(W - 1020), TwipsToPixels(H));
  double x, y, paso;
  if (horiz) {
    x = horizontalStartPad_;
    y = topOffset_ - 60;
    paso = w + horizontalGap_ + itemGap_;
  } else {
    x = 120;
    y = topOffset_ + 80;
    double e = itemGap_;
    if (showCaptions_) {
      const int n = CountVisibleItems();
      double s = 20;
      if (n > 1) {
        const double t = (H - 60 - (topOffset_ + 80) - n * h - n * 400) / (n - 1);
        if (t < 20) s = t;
        if (s < 0) s = 0;
      }
      e = s + 400 + itemGap_;
    }
    paso = h + e;
  }
  const QString corte = groupBreakAfterTag_.trimmed().toUpper();
  for (int i = 0; i <= lastLoadedPart_; ++i) {
    if (i >= itemCount_ || !items_[size_t(i)].IsVisible) {
      Intenta([&] { PicItem(i).SetVisible(false); });
      Intenta([&] { LblBar(i).SetVisible(false); });
      Intenta([&] { LblText(i).SetVisible(false); });
      Intenta([&] { LblBadge(i).SetVisible(false); });
      Intenta([&] { ImgIcon(i).SetVisible(false); });
      continue;
    }
    Intenta([&] { PicItem(i).Move(x, y, w, h); });
    Intenta([&] { LblBar(i).Move(x, y, 60, h); });
    UpdateItemFace(i);
    PaintItem(i);
    const double avance =
        paso + (groupGap_ > 0 && !corte.isEmpty() && items_[size_t(i)].Tag.toUpper() == corte ? groupGap_ : 0);
    if (horiz)
      x += avance;
    else
      y += avance;
  }
  if (widget_) widget_->update();
}

void UtilVek::LayoutSoloTitulo() {
  double r = itemHeight_ / 2;
  if (!(r > 0)) r = 300;
  r = std::clamp(r, 255.0, 420.0);
  const double g = std::max(15.0, itemGap_ + 90);
  const double u = std::max(690.0, AnchoSuperficie() - 90);
  double x = 90, y = 45;
  for (int i = 0; i <= lastLoadedPart_; ++i) {
    if (i < itemCount_ && items_[size_t(i)].IsVisible) {
      UpdateItemFace(i);
      double b = CaptionOnlyWidth(i);
      if (b > u - 90) b = u - 90;
      if (x > 90 && x + b > u) {
        x = 90;
        y = y + r + 30;
      }
      Intenta([&] { PicItem(i).Move(x, y, b, r); });
      Intenta([&] {
        Label& t = LblText(i);
        t.Move(x, y, b, r);
        t.SetWordWrap(false);
        t.SetCaption(SinCortes(FitCaption(i, items_[size_t(i)].Caption, t.Width() - 30)));
        t.SetVisible(true);
        t.ZOrder(0);
      });
      Intenta([&] { LblBar(i).SetVisible(false); });
      Intenta([&] { LblBadge(i).SetVisible(false); });
      Intenta([&] { PicItem(i).SetVisible(false); });
      x = x + b + g;
    } else {
      Intenta([&] { PicItem(i).SetVisible(false); });
      Intenta([&] { LblBar(i).SetVisible(false); });
      Intenta([&] { LblText(i).SetVisible(false); });
      Intenta([&] { LblBadge(i).SetVisible(false); });
    }
    Intenta([&] { ImgIcon(i).SetVisible(false); });
  }
}

double UtilVek::CaptionOnlyWidth(int i) {
  double ancho = 0;
  Intenta([&] {
    Fuente f = PicItem(i).Font();
    const Fuente t = LblText(i).Font();
    f.Name = t.Name;
    f.Size = t.Size;
    f.Bold = t.Bold;
    f.Italic = t.Italic;
    PicItem(i).SetFont(f);
  });
  Intenta([&] { ancho = PicItem(i).TextWidth(items_[size_t(i)].Caption) + 420; });
  return ancho < 780 ? 780 : ancho;
}

QString UtilVek::FitCaption(int i, const QString& texto, double ancho) {
  QString s = texto.trimmed();
  s.replace(QLatin1Char('\r'), QLatin1Char(' '));
  s.replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (s.isEmpty()) return {};
  PictureBox* cara = nullptr;
  Intenta([&] {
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
  if (!cara) return s;
  if (cara->TextWidth(s) <= ancho) return s;
  for (int n = int(texto.size()); n >= 1; --n) {
    const QString c = texto.left(n) + QStringLiteral("...");
    if (cara->TextWidth(c) <= ancho) return c;
  }
  return QStringLiteral("...");
}

bool UtilVek::ItemHasIcon(int i) const {
  if (i < 0 || i >= itemCount_ || size_t(i) >= items_.size()) return false;
  const BarItem& it = items_[size_t(i)];
  return it.UsesPng || BuiltInIconIndex(it.Tag) >= 0;
}

QString UtilVek::BadgeText(long count) {
  if (count >= 100) return QStringLiteral("99+");
  if (count >= 1) return QString::number(count);
  return {};
}

void UtilVek::UpdateItemFace(int i) {
  if (i < 0 || i >= int(items_.size())) return;
  const BarItem& it = items_[size_t(i)];
  const bool usable = Usable(i);
  const bool conIcono = !soloTitulo_ && ItemHasIcon(i);
  const int fondo = ItemBackColor(i);
  Intenta([&] { PicItem(i).SetBackColor(fondo); });
  Intenta([&] {
    LblBar(i).SetBackColor(activeBarColor_);
    LblBar(i).SetVisible(false);
  });
  Intenta([&] { PicItem(i).SetToolTipText(it.ToolTip); });
  Intenta([&] { LblText(i).SetToolTipText(it.ToolTip); });
  Intenta([&] { LblBadge(i).SetToolTipText(it.ToolTip); });
  Intenta([&] { ImgIcon(i).SetToolTipText(it.ToolTip); });
  Intenta([&] {
    Label& t = LblText(i);
    t.SetBackStyle(1);
    t.SetBackColor(fondo);
    if (baseCaptionFontSize_ <= 0) baseCaptionFontSize_ = LblText(0).Font().Size;
    Fuente f = t.Font();
    f.Size = baseCaptionFontSize_;
    f.Bold = false;
    f.Italic = false;
    int alineacion = baseCaptionAlignment_;
    if (!conIcono) {
      f.Size = baseCaptionFontSize_ + 2;
      alineacion = vbCenter;
    }
    t.SetFont(f);
    t.SetAlignment(alineacion);
    t.SetForeColor(ItemCaptionColor(i));
  });
  Intenta([&] {
    Label& b = LblBadge(i);
    const QString numero = BadgeText(it.BadgeCount);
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
  Intenta([&] {
    PictureBox& f = PicItem(i);
    f.SetVisible(it.IsVisible);
    f.SetEnabled(usable);
    f.SetBorderStyle(conIcono ? 0 : 1);
  });
  Intenta([&] {
    PictureBox& g = ImgIcon(i);
    g.SetBackColor(fondo);
    g.SetEnabled(usable);
  });
  if (soloTitulo_) {
    Intenta([&] { PicItem(i).SetVisible(false); });
    Intenta([&] { ImgIcon(i).SetVisible(false); });
    Intenta([&] { LblBar(i).SetVisible(false); });
  } else {
    Intenta([&] { ImgIcon(i).SetVisible(it.IsVisible && it.UsesPng); });
  }
}

void UtilVek::PaintItem(int i) {
  if (soloTitulo_) {
    RefreshCaptionOnlyItem(i);
    return;
  }
  if (i < 0 || i >= int(items_.size())) return;
  const BarItem& it = items_[size_t(i)];
  double L = 0, T = 0, w = 0, h = 0;
  Intenta([&] {
    const PictureBox& f = PicItem(i);
    L = f.Left();
    T = f.Top();
    w = f.Width();
    h = f.Height();
  });
  double c = 400;
  Intenta([&] { c = std::max(400.0, PicItem(i).TextHeight(QStringLiteral("Ag")) + 45); });
  Intenta([&] {
    Label& t = LblText(i);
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
      t.SetVisible(showCaptions_);
    }
  });
  Intenta([&] { LblBar(i).SetVisible(false); });
  Intenta([&] {
    Label& b = LblBadge(i);
    if (it.HasAttention && it.BadgeCount <= 0)
      b.Move(L + w - 210, T + 60, 180, 180);
    else
      b.Move(L + w - 315, T + 75, 240, 225);
    b.SetVisible(it.BadgeCount > 0);
  });
  Intenta([&] {
    ImgIcon(i).Move(L, T, w, h);
    if (it.UsesPng) RenderItemIcon(i);
  });
  int fondo = 0;
  Intenta([&] { fondo = PicItem(i).BackColor(); });
  DrawCheckMark(i, fondo);
  DrawAttentionDot(i, fondo);
  Intenta([&] { ImgIcon(i).ZOrder(0); });
  Intenta([&] { LblText(i).ZOrder(0); });
  Intenta([&] { LblBadge(i).ZOrder(0); });
  Intenta([&] { LblBar(i).ZOrder(0); });
}

void UtilVek::RepaintItem(int i) {
  if (i < 0 || i >= itemCount_ || !items_[size_t(i)].IsVisible || !partesCreadas_) return;
  if (updateDepth_ >= 1) {
    layoutPending_ = true;
    return;
  }
  UpdateItemFace(i);
  PaintItem(i);
}

void UtilVek::RefreshCaptionOnlyItem(int i) {
  if (i < 0 || i >= itemCount_) return;
  const BarItem& it = items_[size_t(i)];
  Intenta([&] {
    Label& t = LblText(i);
    t.SetWordWrap(false);
    t.SetCaption(SinCortes(FitCaption(i, it.Caption, t.Width() - 30)));
    t.SetVisible(it.IsVisible);
    t.ZOrder(0);
  });
  Intenta([&] { LblBar(i).SetVisible(false); });
  Intenta([&] { LblBadge(i).SetVisible(false); });
  Intenta([&] { PicItem(i).SetVisible(false); });
  Intenta([&] { ImgIcon(i).SetVisible(false); });
}

QString UtilVek::StateIconPath(int n) const {
  if (n < 0 || n >= itemCount_) return {};
  const BarItem& it = items_[size_t(n)];
  const bool usable = it.IsEnabled && Enabled();
  if (!it.PngDisPath.isEmpty() && !usable) return it.PngDisPath;
  if (!it.PngOverPath.isEmpty() && usable && (n == hoverIndex_ || n == activeIndex_)) return it.PngOverPath;
  return it.PngPath;
}

void UtilVek::RenderItemIcon(int i) {
  if (i < 0 || i >= itemCount_ || !items_[size_t(i)].UsesPng) return;
  QString ruta = StateIconPath(i);
  if (ruta.isEmpty()) ruta = items_[size_t(i)].PngPath;
  if (ruta.isEmpty()) return;
  const double z = PixelsToTwips(std::lround(iconPx_ * 1.0));
  if (ruta.trimmed().toLower().endsWith(QLatin1String(".png")) && DrawPngIcon(i, ruta, z, z)) return;
  Picture pic;
  try {
    pic = LoadPicture(ruta);
  } catch (...) {
    pic = items_[size_t(i)].OwnPicture;
  }
  if (pic.Vacia()) return;
  PictureBox& g = ImgIcon(i);
  double pw = PixelesATwips(pic.Imagen.width()), ph = PixelesATwips(pic.Imagen.height());
  if (pw <= 0 || ph <= 0) return;
  double bw = z, bh = z;
  if (bw <= 0) bw = g.ScaleWidth();
  if (bh <= 0) bh = g.ScaleHeight();
  if (pw > bw || ph > bh) {
    double k = bw / pw;
    if (bh < ph * k) k = bh / ph;
    pw *= k;
    ph *= k;
  }
  g.Cls();
  g.PaintPicture(pic, std::max(0.0, (g.ScaleWidth() - pw) / 2), std::max(0.0, (g.ScaleHeight() - ph) / 2), pw, ph);
}

bool UtilVek::DrawPngIcon(int i, const QString& ruta, double ancho, double alto) {
  if (i < 0 || i > lastSlot_) return false;
  if (!QFileInfo(ruta).isFile()) return false;
  try {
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
    if (dx < iw || dy < ih) {
      double k = double(dx) / iw;
      if (ih * k > dy) k = double(dy) / ih;
      iw = std::max(1, int(std::nearbyint(iw * k)));
      ih = std::max(1, int(std::nearbyint(ih * k)));
    }
    const int x = std::max(0, (bx - iw) / 2), y = std::max(0, (by - ih) / 2);
    Picture p;
    p.Imagen = (iw == img.width() && ih == img.height())
                   ? img
                   : img.scaled(iw, ih, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    g.Cls();
    g.PaintPicture(p, PixelesATwips(x), PixelesATwips(y));
    g.Refresh();
    return true;
  } catch (...) {
    return false;
  }
}

void UtilVek::DrawCheckMark(int i, int fondo) {
  if (i < 0 || i >= itemCount_ || !IsCheckableAt(i)) return;
  Intenta([&] {
    PictureBox& s = items_[size_t(i)].UsesPng ? ImgIcon(i) : PicItem(i);
    const double x0 = std::max(0.0, s.ScaleWidth() - 230 - 14), y0 = 14;
    s.Line(x0 - 4, 10, x0 + 234, 248, fondo, true, true);
    s.Line(x0, y0, x0 + 230, y0 + 230, RGB(238, 238, 238), true, false);
    auto marca = [&](double dx, double dy, int color) {
      s.Line(x0 + 45 + dx, y0 + 127 + dy, x0 + 85 + dx, y0 + 167 + dy, color);
      s.Line(x0 + 85 + dx, y0 + 167 + dy, x0 + 179 + dx, y0 + 61 + dy, color);
    };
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
  if (i < 0 || i >= itemCount_) return;
  const BarItem& it = items_[size_t(i)];
  if (!it.HasAttention || it.BadgeCount >= 1) return;
  Intenta([&] {
    PictureBox& s = it.UsesPng ? ImgIcon(i) : PicItem(i);
    const double cx = std::max(70.0, s.ScaleWidth() - 98), cy = 98;
    s.SetFillStyle(0);
    s.SetFillColor(ShadeColor(fondo, -45));
    s.Circle(cx + 10, cy + 10, 70, ShadeColor(fondo, -45));
    s.SetFillColor(it.AttentionColor);
    s.Circle(cx, cy, 70, it.AttentionColor);
  });
}

// ---------------------------------------------------------------------------------------------
// Pointer

void UtilVek::SetHoverItem(int i) {
  if (!Enabled() || i < -1 || i >= itemCount_) i = -1;
  if (i == hoverIndex_) return;
  const int viejo = hoverIndex_;
  hoverIndex_ = i;
  RepaintItem(viejo);
  RepaintItem(i);
}

void UtilVek::ItemClick(int i) {
  if (!Enabled() || i < 0 || i >= itemCount_) return;
  if (!items_[size_t(i)].IsVisible || !items_[size_t(i)].IsEnabled) return;
  QString tag = items_[size_t(i)].Tag.toUpper();
  if (IsCheckableAt(i)) {
    const bool v = !IsCheckedAt(i);
    SetCheckedAt(i, v);
    Intenta([&] { CheckClick(items_[size_t(i)].Caption, v); });
  }
  const int previo = activeIndex_;
  activeIndex_ = i;
  if (previo != i) RepaintItem(previo);
  RepaintItem(i);
  // The pointer path swallows an error of the host's handler.
  Intenta([&] { click(tag); });
}

// ---------------------------------------------------------------------------------------------
// Methods

void UtilVek::ClearItems() {
  for (int i = 0; i <= lastSlot_; ++i) ClearItemSlot(i);
  itemCount_ = 0;
  activeIndex_ = -1;
  hoverIndex_ = -1;
  LayoutItems();
}

int UtilVek::FindItem(const QString& tag) const {
  const QString t = tag.trimmed().toUpper();
  if (t.isEmpty()) return -1;
  for (int i = 0; i < itemCount_; ++i)
    if (items_[size_t(i)].Tag.toUpper() == t) return i;
  return -1;
}

void UtilVek::PreparaIconos(int i, const QString& carpeta) {
  BarItem& it = items_[size_t(i)];
  const QString TAG = it.Tag.toUpper();
  it.PngPath = IconPngPath(carpeta, TAG);
  it.PngOverPath = IconStatePngPath(carpeta, TAG, QStringLiteral("over"));
  it.PngDisPath = IconStatePngPath(carpeta, TAG, QStringLiteral("dis"));
  LoadItemIcon(i);
}

bool UtilVek::AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip, bool bCheckable) {
  if (BTag.trimmed().isEmpty()) return false;
  int i = FindItem(BTag);
  bool nuevo = false;
  if (i < 0) {
    EnsureItemSlots(itemCount_);
    i = itemCount_;
    ++itemCount_;
    nuevo = true;
  }
  BarItem& it = items_[size_t(i)];
  it.Tag = BTag.trimmed();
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
  items_[size_t(i)].BadgeCount = nCount < 0 ? 0 : nCount;
  RepaintItem(i);
}

void UtilVek::SetItemAttention(const QString& BTag, bool bAttention, int nColor) {
  const int i = FindItem(BTag);
  if (i < 0) return;
  items_[size_t(i)].HasAttention = bAttention;
  if (nColor != -1) items_[size_t(i)].AttentionColor = nColor;
  RepaintItem(i);
}

bool UtilVek::ItemAttention(const QString& BTag) const {
  const int i = FindItem(BTag);
  return i >= 0 && items_[size_t(i)].HasAttention;
}

void UtilVek::SetItemVisible(const QString& BTag, bool bVisible) {
  const int i = FindItem(BTag);
  if (i < 0 || items_[size_t(i)].IsVisible == bVisible) return;
  items_[size_t(i)].IsVisible = bVisible;
  if (!bVisible && i == activeIndex_) activeIndex_ = -1;
  LayoutItems();
}

bool UtilVek::ItemVisible(const QString& BTag) const {
  const int i = FindItem(BTag);
  return i >= 0 && items_[size_t(i)].IsVisible;
}

void UtilVek::SetItemEnabled(const QString& BTag, bool bEnabled) {
  const int i = FindItem(BTag);
  if (i < 0 || items_[size_t(i)].IsEnabled == bEnabled) return;
  items_[size_t(i)].IsEnabled = bEnabled;
  if (!bEnabled) {
    if (i == activeIndex_) activeIndex_ = -1;
    if (i == hoverIndex_) hoverIndex_ = -1;
  }
  RepaintItem(i);
}

bool UtilVek::ItemEnabled(const QString& BTag) const {
  const int i = FindItem(BTag);
  return i >= 0 && items_[size_t(i)].IsEnabled;
}

void UtilVek::SetActive(const QString& BTag) {
  const int i = FindItem(BTag);
  if (i < 0) return;
  if (items_[size_t(i)].IsVisible && items_[size_t(i)].IsEnabled) {
    activeIndex_ = i;
    LayoutItems();
  }
}

bool UtilVek::IsItemUsable(const QString& tag) const {
  const int i = FindItem(tag);
  return i >= 0 && items_[size_t(i)].IsVisible && items_[size_t(i)].IsEnabled;
}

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

void UtilVek::LoadIconsFromFolder(const QString& zFolder) {
  imageFolder_ = FolderWithSlash(zFolder);
  RefreshIcons();
}

void UtilVek::RefreshIcons() {
  const QString carpeta = ResolveImageFolder();
  for (int i = 0; i < itemCount_; ++i) PreparaIconos(i, carpeta);
  LayoutItems();
}

void UtilVek::SetItemCheckable(const QString& BTag, bool bCheckable) {
  const int i = FindItem(BTag);
  if (i < 0) return;
  const QString T = BTag.trimmed().toUpper();
  if (T == QLatin1String("IMPRESORA")) {
    impresoraCheckable_ = bCheckable;
    if (!bCheckable) impresoraChecked_ = false;
  } else if (T == QLatin1String("COMPARTIR")) {
    compartirCheckable_ = bCheckable;
    if (!bCheckable) compartirChecked_ = false;
  } else {
    items_[size_t(i)].IsCheckable = bCheckable;
    if (!bCheckable) items_[size_t(i)].IsChecked = false;
  }
  RepaintItem(i);
}

bool UtilVek::ItemCheckable(const QString& BTag) const {
  const int i = FindItem(BTag);
  return i >= 0 && IsCheckableAt(i);
}

void UtilVek::SetItemChecked(const QString& BTag, bool bChecked) {
  const int i = FindItem(BTag);
  if (i < 0 || !IsCheckableAt(i)) return;
  SetCheckedAt(i, bChecked);
  RepaintItem(i);
}

bool UtilVek::ItemChecked(const QString& BTag) const {
  const int i = FindItem(BTag);
  return i >= 0 && IsCheckedAt(i);
}

void UtilVek::ActualizarBotones() {
  Intenta([&] { LoadCaptionFont(); });
  Intenta([&] { RefreshIcons(); });
  Intenta([&] { LayoutItems(); });
}

// ---------------------------------------------------------------------------------------------
// Folders and icon files

QString UtilVek::FolderWithSlash(const QString& ruta) { return ModUtilVekBar::AgregaBarraFinal(ruta); }

bool UtilVek::FolderExists(const QString& ruta) {
  const QString r = FolderWithSlash(ruta);
  if (r.isEmpty()) return false;
  QDir d(r);
  return d.exists() && !d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}

QString UtilVek::IconPngPath(const QString& carpeta, const QString& TAG) {
  const QString r = carpeta + TAG + QStringLiteral(".png");
  return QFileInfo(r).isFile() ? r : QString();
}

QString UtilVek::IconStatePngPath(const QString& carpeta, const QString& TAG, const QString& estado) {
  const QString r = carpeta + TAG + QLatin1Char('_') + estado.toLower() + QStringLiteral(".png");
  return QFileInfo(r).isFile() ? r : QString();
}

QString UtilVek::CarpetaIconosIncluidos() { return QStringLiteral(":/utilvek/img_menu/"); }

QString UtilVek::ResolveImageFolder() const {
  const QString propia = FolderWithSlash(imageFolder_);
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

void UtilVek::LoadItemIcon(int n) {
  if (n < 0 || n >= itemCount_) return;
  BarItem& it = items_[size_t(n)];
  try {
    const QString P = it.PngPath.trimmed();
    if (P.isEmpty() || !QFileInfo(P).isFile()) {
      it.UsesPng = false;
      RestoreBuiltInIcon(n);
      return;
    }
    it.UsesPng = true;
    it.OwnPicture = Picture{};
    Intenta([&] { PicItem(n).SetPicture(Picture{}); });
    Intenta([&] { ImgIcon(n).SetPicture(Picture{}); });
    RenderItemIcon(n);
  } catch (...) {
    it.UsesPng = false;
    RestoreBuiltInIcon(n);
  }
}

// ---------------------------------------------------------------------------------------------
// Properties

void UtilVek::SetEnabled(bool e) {
  Control::SetEnabled(e);
  if (!partesCreadas_) return;
  if (!e) hoverIndex_ = -1;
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

void UtilVek::SetImpresoraCheckable(bool v) {
  impresoraCheckable_ = v;
  if (!v) impresoraChecked_ = false;
  LayoutItems();
  Notifica(QStringLiteral("ImpresoraCheckable"));
}
void UtilVek::SetImpresoraChecked(bool v) {
  if (!impresoraCheckable_) return;
  impresoraChecked_ = v;
  LayoutItems();
  Notifica(QStringLiteral("ImpresoraChecked"));
}
void UtilVek::SetCompartirCheckable(bool v) {
  compartirCheckable_ = v;
  if (!v) compartirChecked_ = false;
  LayoutItems();
  Notifica(QStringLiteral("CompartirCheckable"));
}
void UtilVek::SetCompartirChecked(bool v) {
  if (!compartirCheckable_) return;
  compartirChecked_ = v;
  LayoutItems();
  Notifica(QStringLiteral("CompartirChecked"));
}
void UtilVek::SetGroupGap(double v) {
  groupGap_ = v < 0 ? 0 : v;
  LayoutItems();
  Notifica(QStringLiteral("GroupGap"));
}
void UtilVek::SetGroupBreakAfterTag(const QString& v) {
  groupBreakAfterTag_ = v.trimmed().toUpper();
  LayoutItems();
  Notifica(QStringLiteral("GroupBreakAfterTag"));
}
void UtilVek::SetGroupBreakTag(const QString& v) {
  groupBreakAfterTag_ = v.trimmed().toUpper();
  LayoutItems();
  Notifica(QStringLiteral("GroupBreakTag"));
}
void UtilVek::SetSoloTitulo(bool v) {
  soloTitulo_ = v;
  LayoutItems();
  Notifica(QStringLiteral("SoloTitulo"));
}
void UtilVek::SetShowCaptions(bool v) {
  showCaptions_ = v;
  LayoutItems();
  Notifica(QStringLiteral("ShowCaptions"));
}
void UtilVek::SetMostrarTitulo(bool v) {
  showCaptions_ = v;
  LayoutItems();
  Notifica(QStringLiteral("MostrarTitulo"));
}
void UtilVek::SetConTitulo(const Variant& v) {
  const bool b = CBool(v);
  showCaptions_ = b;
  LayoutItems();
  Notifica(QStringLiteral("ConTitulo"));
}
void UtilVek::SetHorizontal(bool v) {
  horizontal_ = v;
  autoOrientacion_ = false;
  LayoutItems();
  Notifica(QStringLiteral("Horizontal"));
}
void UtilVek::SetModoHorizontal(bool v) {
  horizontal_ = v;
  autoOrientacion_ = false;
  LayoutItems();
  Notifica(QStringLiteral("ModoHorizontal"));
}
void UtilVek::SetAutoOrientacion(bool v) {
  autoOrientacion_ = v;
  LayoutItems();
  Notifica(QStringLiteral("AutoOrientacion"));
}
void UtilVek::SetItemHeight(double v) {
  itemHeight_ = v < 480 ? 480 : v;
  LayoutItems();
  Notifica(QStringLiteral("ItemHeight"));
}
void UtilVek::SetItemGap(double v) {
  itemGap_ = v < -300 ? -300 : v;
  LayoutItems();
  Notifica(QStringLiteral("ItemGap"));
}
void UtilVek::SetTopOffset(double v) {
  topOffset_ = v;
  LayoutItems();
  Notifica(QStringLiteral("TopOffset"));
}
void UtilVek::SetTopBotones(double v) {
  SetTopOffset(v);
  Notifica(QStringLiteral("TopBotones"));
}
void UtilVek::SetButtonGap(double v) {
  itemGap_ = v < -300 ? -300 : v;
  LayoutItems();
  Notifica(QStringLiteral("ButtonGap"));
}
void UtilVek::SetSeparacionBotones(double v) {
  SetButtonGap(v);
  Notifica(QStringLiteral("SeparacionBotones"));
}
void UtilVek::SetHorizontalStartPad(double v) {
  horizontalStartPad_ = v < -300 ? -300 : v;
  LayoutItems();
  Notifica(QStringLiteral("HorizontalStartPad"));
}
void UtilVek::SetHorizontalGap(double v) {
  horizontalGap_ = v < -300 ? -300 : v;
  LayoutItems();
  Notifica(QStringLiteral("HorizontalGap"));
}
void UtilVek::SetIconSize(double v) {
  if (v <= 0) return;
  iconSize_ = v;
  iconPx_ = TwipsToPixels(v);
  if (iconPx_ <= 0) iconPx_ = 42;
  LayoutItems();
  Notifica(QStringLiteral("IconSize"));
}
void UtilVek::SetIconPx(int v) {
  iconPx_ = v <= 0 ? 42 : v;
  iconSize_ = PixelsToTwips(iconPx_);
  LayoutItems();
  Notifica(QStringLiteral("IconPx"));
}
void UtilVek::SetTamanoIcono(int v) {
  SetIconPx(v);
  Notifica(QStringLiteral("TamanoIcono"));
}
void UtilVek::SetImageFolder(const QString& v) {
  imageFolder_ = FolderWithSlash(v);
  RefreshIcons();
  Notifica(QStringLiteral("ImageFolder"));
}
void UtilVek::SetDebugMode(bool v) {
  debugMode_ = v;
  Notifica(QStringLiteral("DebugMode"));
}
void UtilVek::SetContextUserName(const QString& v) {
  contextUserName_ = v.trimmed();
  ApplyColorStyle(StyleFromIni());
  Notifica(QStringLiteral("ContextUserName"));
}
void UtilVek::SetContextDbName(const QString& v) {
  contextDbName_ = v.trimmed();
  ApplyColorStyle(StyleFromIni());
  Notifica(QStringLiteral("ContextDbName"));
}
void UtilVek::SetEstiloVSCode(bool v) {
  estiloVSCode_ = v;
  if (v) AplicarEstiloVSCode(showCaptions_, iconPx_);
  LayoutItems();
  Notifica(QStringLiteral("EstiloVSCode"));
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
  normalBackColor_ = v;
  Intenta([&] { SetBackColor(EffectiveNormalBack()); });
  LayoutItems();
  Notifica(QStringLiteral("NormalBackColor"));
}
void UtilVek::SetActiveBackColor(int v) {
  activeBackColor_ = v;
  LayoutItems();
  Notifica(QStringLiteral("ActiveBackColor"));
}
void UtilVek::SetActiveBarColor(int v) {
  activeBarColor_ = v;
  LayoutItems();
  Notifica(QStringLiteral("ActiveBarColor"));
}

void UtilVek::AsignaPropiedad(const QString& nombre, const QString& valor) {
  if (!partesCreadas_) {
    UserControl::AsignaPropiedad(nombre, valor);
    return;
  }
  auto es = [&](const char* n) { return nombre.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
  if (es("Theme"))
    SetTheme(int(Val(valor)));
  else if (es("Estilo"))
    SetEstilo(int(Val(valor)));
  else if (es("ConTitulo"))
    SetConTitulo(Variant(valor));
  else if (es("TopOffset"))
    SetTopOffset(ValorNumerico(valor));
  else if (es("GroupGap"))
    SetGroupGap(ValorNumerico(valor));
  else if (es("GroupBreakAfterTag"))
    SetGroupBreakAfterTag(valor);
  else if (es("Enabled"))
    SetEnabled(ValorLogico(valor));
  else {
    for (const auto& b : kBanderas) {
      for (bool en : {true, false}) {
        if (nombre.compare(QLatin1String(b.Palabra) + (en ? QStringLiteral("Enabled") : QStringLiteral("Visible")),
                           Qt::CaseInsensitive) == 0) {
          SetItemFlag(QLatin1String(b.Palabra), en, Variant(valor));
          return;
        }
      }
    }
    Control::AsignaPropiedad(nombre, valor);  // the extender's, else error 438 (StyleBar, for one)
  }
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
  b("ShowCaptions", showCaptions_, true);
  b("SoloTitulo", soloTitulo_, false);
  b("MostrarTitulo", showCaptions_, true);
  b("ConTitulo", showCaptions_, true);
  b("Horizontal", horizontal_, false);
  b("ModoHorizontal", horizontal_, false);
  b("AutoOrientacion", autoOrientacion_, true);
  d("ItemHeight", itemHeight_, 520);
  d("ItemGap", itemGap_, 0);
  d("ButtonGap", itemGap_, 0);
  d("SeparacionBotones", itemGap_, 0);
  d("TopOffset", topOffset_, 10);
  d("TopBotones", topOffset_, 10);
  d("HorizontalStartPad", horizontalStartPad_, 120);
  d("HorizontalGap", horizontalGap_, 120);
  d("GroupGap", groupGap_, 0);
  t("GroupBreakAfterTag", groupBreakAfterTag_);
  t("GroupBreakTag", groupBreakAfterTag_);
  d("IconSize", iconSize_, 480);
  d("IconPx", iconPx_, 32);
  d("TamanoIcono", iconPx_, 32);
  d("Estilo", currentStyle_, 2);
  d("Theme", currentStyle_, 2);
  d("NormalBackColor", normalBackColor_, RGB(52, 52, 52));
  d("ActiveBackColor", activeBackColor_, RGB(64, 64, 64));
  d("ActiveBarColor", activeBarColor_, RGB(255, 255, 255));
  t("ImageFolder", imageFolder_);
  t("ContextUserName", contextUserName_);
  t("ContextDbName", contextDbName_);
  b("DebugMode", debugMode_, false);
  b("EstiloVSCode", estiloVSCode_, false);
  b("ImpresoraCheckable", impresoraCheckable_, true);
  b("ImpresoraChecked", impresoraChecked_, false);
  b("CompartirCheckable", compartirCheckable_, false);
  b("CompartirChecked", compartirChecked_, false);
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
  showCaptions_ = LeeLogico(bag, "ShowCaptions", true);
  soloTitulo_ = LeeLogico(bag, "SoloTitulo", false);
  showCaptions_ = LeeLogico(bag, "MostrarTitulo", showCaptions_);
  showCaptions_ = LeeLogico(bag, "ConTitulo", showCaptions_);
  horizontal_ = LeeLogico(bag, "Horizontal", false);
  horizontal_ = LeeLogico(bag, "ModoHorizontal", horizontal_);
  autoOrientacion_ = LeeLogico(bag, "AutoOrientacion", true);
  itemHeight_ = LeeNumero(bag, "ItemHeight", 600);
  {
    const double g = LeeNumero(bag, "ItemGap", 30);
    const double b = LeeNumero(bag, "ButtonGap", 32767);
    if (b != 32767) {
      itemGap_ = b;
    } else {
      const double s = LeeNumero(bag, "SeparacionBotones", 32767);
      itemGap_ = s != 32767 ? s : (g == 30 ? 0 : g);
    }
    if (itemGap_ < -300) itemGap_ = -300;
  }
  topOffset_ = LeeNumero(bag, "TopOffset", LeeNumero(bag, "TopBotones", 10));
  horizontalStartPad_ = std::max(-300.0, LeeNumero(bag, "HorizontalStartPad", 120));
  horizontalGap_ = std::max(-300.0, LeeNumero(bag, "HorizontalGap", 120));
  groupGap_ = LeeNumero(bag, "GroupGap", 0);
  {
    const QString k = bag.ReadProperty("GroupBreakTag", QString());
    groupBreakAfterTag_ = bag.ReadProperty("GroupBreakAfterTag", k).trimmed().toUpper();
  }
  iconSize_ = LeeNumero(bag, "IconSize", 480);
  iconPx_ = int(LeeNumero(bag, "IconPx", TwipsToPixels(iconSize_)));
  iconPx_ = int(LeeNumero(bag, "TamanoIcono", iconPx_));
  if (iconPx_ <= 0) iconPx_ = 42;
  iconSize_ = PixelsToTwips(iconPx_);
  currentStyle_ = ClampStyle(StyleFromIni());
  ApplyColorStyle(currentStyle_);
  Intenta([&] { SetBackColor(EffectiveNormalBack()); });
  {
    const QString programa = ModUtilVekBar::AgregaBarraFinal(App().Path());
    const QString p = ModUtilVekBar::LeeIni(QStringLiteral("hd627mw.ini"), QStringLiteral("KolmGestion"),
                                            QStringLiteral("PathSistema"), App().Path());
    imageFolder_ =
        (p.trimmed().isEmpty() ? programa : ModUtilVekBar::AgregaBarraFinal(p)) + QStringLiteral("img_menu/");
  }
  contextUserName_ = bag.ReadProperty("ContextUserName", QString());
  contextDbName_ = bag.ReadProperty("ContextDbName", QString());
  debugMode_ = LeeLogico(bag, "DebugMode", false);
  estiloVSCode_ = LeeLogico(bag, "EstiloVSCode", false);
  impresoraCheckable_ = LeeLogico(bag, "ImpresoraCheckable", true);
  impresoraChecked_ = LeeLogico(bag, "ImpresoraChecked", false);
  compartirCheckable_ = LeeLogico(bag, "CompartirCheckable", false);
  compartirChecked_ = LeeLogico(bag, "CompartirChecked", false);
  if (estiloVSCode_) AplicarEstiloVSCode(showCaptions_, iconPx_);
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

void RegistraUtilVek() {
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
[[maybe_unused]] const bool kRegistrado = [] {
  RegistraUtilVek();
  return true;
}();
}  // namespace
