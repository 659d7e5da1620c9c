// UtilVek: the icon toolbar the host forms place on their surface. An ordered list of items, each
// known by its tag, drawn as faces with icon, caption, badge, check mark and attention dot, laid out
// vertically, horizontally or as a flow of caption-only buttons, coloured by one of five styles (or the
// dark one). A click raises `click` with the item's tag (upper case), preceded by `CheckClick` for a
// checkable item; hosts forward their function keys to KeyAnalisis. Sizes are twips.
#pragma once

#include "platform/forms/forms.h"
#include "platform/forms/usercontrol.h"
#include "platform/variant/variant.h"

#if __has_include("ui/tema.h")
#include "ui/tema.h"
#define UTILVEK_TEMA 1
#endif

#include <QStringList>
#include <functional>
#include <vector>

// One item of the bar (the cleared value of each field is its initial value here).
struct BarItem {
  QString Tag, Caption, ToolTip;
  QString PngPath, PngOverPath, PngDisPath;
  bool IsVisible = false;
  bool IsEnabled = true;
  long BadgeCount = 0;
  bool HasAttention = false;
  int AttentionColor = RGB(220, 64, 64);
  bool IsCheckable = false;
  bool IsChecked = false;
  Picture OwnPicture;
  bool UsesPng = false;
};

class UtilVek : public UserControl
#ifdef UTILVEK_TEMA
    ,
                public EstiloDeColorAplicable
#endif
{
public:
  UtilVek();
  ~UtilVek() override;
  QString TypeName() const override { return QStringLiteral("UtilVek"); }

  // ---- events raised to the host (synchronously, on the pointer's or the key's path)
  Evento<QString&> click;            // the item's tag in upper case
  Evento<QString, bool> CheckClick;  // the item's caption and its new check state
  // The change notice a property setter sends its container (the property's name).
  std::function<void(const QString&)> PropertyChanged;

  // ---- public methods
  void ApplyColorStyle(int nStyle)
#ifdef UTILVEK_TEMA
      override
#endif
      ;
  void AplicarEstiloVSCode(bool MostrarTitulos, int TamIconoPx = 42);
  void LoadDefaultItems();
  void LoadDefaultItemsReportes();
  void ClearItems();
  bool AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip = QString(),
               bool bCheckable = false);
  bool SetItemIcon(const QString& BTag, const QString& zFile);
  void SetItemBadge(const QString& BTag, long nCount);
  void SetItemAttention(const QString& BTag, bool bAttention, int nColor = -1);
  bool ItemAttention(const QString& BTag) const;
  void SetItemAviso(const QString& BTag, bool bAviso, int nColor = -1) { SetItemAttention(BTag, bAviso, nColor); }
  bool ItemAviso(const QString& BTag) const { return ItemAttention(BTag); }
  void SetItemVisible(const QString& BTag, bool bVisible);
  bool ItemVisible(const QString& BTag) const;
  void SetItemEnabled(const QString& BTag, bool bEnabled);
  bool ItemEnabled(const QString& BTag) const;
  void SetActive(const QString& BTag);
  // Raises `click` for the item of a function key (Esc, F2-F6, F10) when it is usable. An error of the
  // host's handler reaches the caller.
  void KeyAnalisis(int& KeyCode);
  void LoadVSCodeSample();
  void LoadIconsFromFolder(const QString& zFolder);
  void RefreshIcons();
  void SetItemCheckable(const QString& BTag, bool bCheckable);
  bool ItemCheckable(const QString& BTag) const;
  void SetItemChecked(const QString& BTag, bool bChecked);
  bool ItemChecked(const QString& BTag) const;
  void ActualizarBotones();

  // ---- item-flag properties by word ("Nuevo", "Consulta", "consultar", ... as the hosts name them)
  bool ItemFlag(const QString& palabra, bool enabled);
  void SetItemFlag(const QString& palabra, bool enabled, const Variant& valor);
#define UTILVEK_BANDERA(W)                                                             \
  bool W##Enabled() { return ItemFlag(QStringLiteral(#W), true); }                     \
  void Set##W##Enabled(const Variant& v) { SetItemFlag(QStringLiteral(#W), true, v); } \
  bool W##Visible() { return ItemFlag(QStringLiteral(#W), false); }                    \
  void Set##W##Visible(const Variant& v) { SetItemFlag(QStringLiteral(#W), false, v); }
  UTILVEK_BANDERA(Nuevo)
  UTILVEK_BANDERA(Borrar)
  UTILVEK_BANDERA(Reporte) UTILVEK_BANDERA(Consulta) UTILVEK_BANDERA(consultar) UTILVEK_BANDERA(Planilla)
      UTILVEK_BANDERA(Cancelar) UTILVEK_BANDERA(Grabar) UTILVEK_BANDERA(Cerrar) UTILVEK_BANDERA(Cliente)
          UTILVEK_BANDERA(Pedido) UTILVEK_BANDERA(Remito) UTILVEK_BANDERA(Cajero) UTILVEK_BANDERA(Caja)
              UTILVEK_BANDERA(UnidadNegocio) UTILVEK_BANDERA(Importar) UTILVEK_BANDERA(ProcesarIA)
                  UTILVEK_BANDERA(Pantalla) UTILVEK_BANDERA(Impresora) UTILVEK_BANDERA(Compartir)
                      UTILVEK_BANDERA(Ajustes) UTILVEK_BANDERA(Cambiar) UTILVEK_BANDERA(Change) UTILVEK_BANDERA(Caus)
#undef UTILVEK_BANDERA

      // ---- other properties
      bool ImpresoraCheckable() const {
    return impresoraCheckable_;
  }
  void SetImpresoraCheckable(bool v);
  bool ImpresoraChecked() const { return impresoraChecked_; }
  void SetImpresoraChecked(bool v);
  bool CompartirCheckable() const { return compartirCheckable_; }
  void SetCompartirCheckable(bool v);
  bool CompartirChecked() const { return compartirChecked_; }
  void SetCompartirChecked(bool v);
  double GroupGap() const { return groupGap_; }
  void SetGroupGap(double v);
  QString GroupBreakAfterTag() const { return groupBreakAfterTag_; }
  void SetGroupBreakAfterTag(const QString& v);
  QString GroupBreakTag() const { return groupBreakAfterTag_; }
  void SetGroupBreakTag(const QString& v);
  bool SoloTitulo() const { return soloTitulo_; }
  void SetSoloTitulo(bool v);
  bool ShowCaptions() const { return showCaptions_; }
  void SetShowCaptions(bool v);
  bool MostrarTitulo() const { return showCaptions_; }
  void SetMostrarTitulo(bool v);
  bool ConTitulo() const { return showCaptions_; }
  void SetConTitulo(const Variant& v);
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool v);
  bool ModoHorizontal() const { return horizontal_; }
  void SetModoHorizontal(bool v);
  bool AutoOrientacion() const { return autoOrientacion_; }
  void SetAutoOrientacion(bool v);
  // The bar-wide flag: while False no pointer click and no function key reaches the host.
  void SetEnabled(bool e) override;
  void SetEnabledValor(const Variant& v) { SetEnabled(CBool(v)); }
  double ItemHeight() const { return itemHeight_; }
  void SetItemHeight(double v);
  double ItemGap() const { return itemGap_; }
  void SetItemGap(double v);
  double TopOffset() const { return topOffset_; }
  void SetTopOffset(double v);
  double TopBotones() const { return topOffset_; }
  void SetTopBotones(double v);
  double ButtonGap() const { return itemGap_; }
  void SetButtonGap(double v);
  double SeparacionBotones() const { return itemGap_; }
  void SetSeparacionBotones(double v);
  double HorizontalStartPad() const { return horizontalStartPad_; }
  void SetHorizontalStartPad(double v);
  double HorizontalGap() const { return horizontalGap_; }
  void SetHorizontalGap(double v);
  double IconSize() const { return iconSize_; }
  void SetIconSize(double v);
  int IconPx() const { return iconPx_; }
  void SetIconPx(int v);
  int TamanoIcono() const { return iconPx_; }
  void SetTamanoIcono(int v);
  QString ImageFolder() const { return imageFolder_; }
  void SetImageFolder(const QString& v);
  bool DebugMode() const { return debugMode_; }
  void SetDebugMode(bool v);
  QString ContextUserName() const { return contextUserName_; }
  void SetContextUserName(const QString& v);
  QString ContextDbName() const { return contextDbName_; }
  void SetContextDbName(const QString& v);
  bool EstiloVSCode() const { return estiloVSCode_; }
  void SetEstiloVSCode(bool v);
  int Estilo() const { return currentStyle_; }
  void SetEstilo(int v);
  int Theme() const { return currentStyle_; }
  // The value is not used: the style of the workstation's settings is applied.
  void SetTheme(int v);
  int NormalBackColor() const { return normalBackColor_; }
  void SetNormalBackColor(int v);
  int ActiveBackColor() const { return activeBackColor_; }
  void SetActiveBackColor(int v);
  int ActiveBarColor() const { return activeBarColor_; }
  void SetActiveBarColor(int v);

  // ---- container events
  void UserControl_Initialize() override;
  void UserControl_InitProperties() override;
  void UserControl_ReadProperties(PropertyBag& PropBag) override;
  void UserControl_Resize() override;
  void WriteProperties(PropertyBag& PropBag) const;
  void CreaWidget(QWidget* padre) override;
  // Properties set by name once the control runs (the theme sets "Theme"); before that, and for names
  // the bar does not have, the extender's or the stored design values.
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;

  // ---- the bar's own state and operations (public so that hosts' tests and the theme can look in)
  int ItemCount() const { return itemCount_; }
  int LastSlot() const { return lastSlot_; }
  int LastLoadedPart() const { return lastLoadedPart_; }
  int ActiveIndex() const { return activeIndex_; }
  int HoverIndex() const { return hoverIndex_; }
  int UpdateDepth() const { return updateDepth_; }
  bool LayoutPending() const { return layoutPending_; }
  int CurrentStyle() const { return currentStyle_; }
  double BaseCaptionFontSize() const { return baseCaptionFontSize_; }
  // Slot i's state (slots 0..LastSlot).
  const BarItem& Item(int i) const { return items_.at(size_t(i)); }
  // The five parts of slot i: face, icon box, caption, badge, active bar.
  PictureBox& PicItem(int i) const;
  PictureBox& ImgIcon(int i) const;
  Label& LblText(int i) const;
  Label& LblBadge(int i) const;
  Label& LblBar(int i) const;

  void BeginUpdate();
  void EndUpdate();
  void LayoutItems();
  int FindItem(const QString& tag) const;
  bool IsCheckableAt(int i) const;
  bool IsCheckedAt(int i) const;
  void SetCheckedAt(int i, bool v);
  void ItemClick(int i);
  void SetHoverItem(int i);
  QString FitCaption(int i, const QString& texto, double ancho);
  double CaptionOnlyWidth(int i);
  QString StateIconPath(int n) const;
  QString ResolveImageFolder() const;
  int EffectiveNormalBack() const;
  int EffectiveActiveBack() const;
  int BandColor() const;
  int StyleFromIni() const;
  // The face colour and caption colour of slot i in its present state.
  int ItemBackColor(int i) const;
  int ItemCaptionColor(int i) const;
  // Which pixel rectangle of the surface was filled with the band colour by the last layout (empty: none).
  QRect BandaPixeles() const { return banda_; }

  // Slot i has an icon: its own icon file, or a tag of the built-in pictures (the face is then drawn as an
  // icon item even when that picture is empty, as the classic bar does).
  bool ItemHasIcon(int i) const;
  static QString BadgeText(long count);
  static int BuiltInIconIndex(const QString& tag);
  static bool IsStandardTag(const QString& tag);
  static int ShadeColor(int c, int paso);
  static bool IsLightColor(int c);
  static int ClampStyle(int n) { return n >= 1 && n <= 5 ? n : 2; }
  static double PixelsToTwips(double px);
  static int TwipsToPixels(double twips);
  static QString FolderWithSlash(const QString& ruta);
  static bool FolderExists(const QString& ruta);
  // The icon file names for a tag in a folder (empty when the file is not there).
  static QString IconPngPath(const QString& carpeta, const QString& TAG);
  static QString IconStatePngPath(const QString& carpeta, const QString& TAG, const QString& estado);
  // The folder of the icons shipped with the program (inside the program's resources).
  static QString CarpetaIconosIncluidos();

private:
  class Superficie;
  void Notifica(const QString& nombre) {
    if (PropertyChanged) PropertyChanged(nombre);
  }
  void EnsureItemSlots(int n);
  void EnsureItemParts(int n);
  void ClearItemSlot(int i);
  void SaveBuiltInPictures();
  void ApplyBuiltInIcon(int i, const QString& tag);
  void RestoreBuiltInIcon(int n);
  void LoadCaptionFont();
  void AddDefaultItem(const QString& tag, const QString& caption, const QString& tooltip);
  void EnsureDefaultItems();
  int CountVisibleItems() const;
  void LayoutSoloTitulo();
  void UpdateItemFace(int i);
  void PaintItem(int i);
  void RepaintItem(int i);
  void RefreshCaptionOnlyItem(int i);
  void RenderItemIcon(int i);
  bool DrawPngIcon(int i, const QString& ruta, double ancho, double alto);
  void DrawCheckMark(int i, int fondo);
  void DrawAttentionDot(int i, int fondo);
  void LoadItemIcon(int n);
  void PreparaIconos(int i, const QString& carpeta);
  bool IsItemUsable(const QString& tag) const;
  bool Usable(int i) const;
  void ConectaParte(Control& c, int i);
  double AnchoSuperficie() const;
  double AltoSuperficie() const;

  std::vector<BarItem> items_;
  int itemCount_ = 0, lastSlot_ = 0, lastLoadedPart_ = 18;
  int activeIndex_ = -1, hoverIndex_ = -1, updateDepth_ = 0;
  bool layoutPending_ = false;
  int currentStyle_ = 2;
  double itemHeight_ = 520, topOffset_ = 10, itemGap_ = 0, horizontalStartPad_ = 120, horizontalGap_ = 120;
  double groupGap_ = 0;
  QString groupBreakAfterTag_;
  int iconPx_ = 42;
  double iconSize_ = 630;
  bool showCaptions_ = true, soloTitulo_ = false, horizontal_ = false, autoOrientacion_ = true;
  int normalBackColor_ = RGB(42, 42, 42), activeBackColor_ = RGB(59, 59, 59), activeBarColor_ = RGB(204, 204, 204);
  QString imageFolder_;
  bool debugMode_ = false, estiloVSCode_ = false;
  bool impresoraCheckable_ = true, impresoraChecked_ = false, compartirCheckable_ = false, compartirChecked_ = false;
  QString contextUserName_, contextDbName_;
  double baseCaptionFontSize_ = 0;
  int baseCaptionAlignment_ = 0;
  std::vector<Picture> builtInPictures_ = std::vector<Picture>(19);
  bool builtInPicturesSaved_ = false;
  bool partesCreadas_ = false;
  QRect banda_;
  int bandaColor_ = 0;
};

// Registers the type name "UtilVek" (and "UtilVekBar") with the forms layer's control factory.
void RegistraUtilVek();
