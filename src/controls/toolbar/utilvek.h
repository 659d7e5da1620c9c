// UtilVek: the icon toolbar the host forms place on their surface. An ordered list of items, each
// known by its tag, drawn as faces with icon, caption, badge, check mark and attention dot, laid out
// vertically, horizontally or as a flow of caption-only buttons, coloured by one of five styles (or the
// dark one). A click raises `click` with the item's tag (upper case), preceded by `CheckClick` for a
// checkable item; hosts forward their function keys to KeyAnalisis. Sizes are twips.
#pragma once

#include "platform/forms/forms.h"
#include "platform/forms/usercontrol.h"
#include "platform/variant/variant.h"

#include "ui/tema.h"

#include <QStringList>
#include <functional>
#include <memory>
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

struct UtilVekEstado;

class UtilVek : public UserControl, public EstiloDeColorAplicable {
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
  void ApplyColorStyle(int nStyle) override;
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
  UTILVEK_BANDERA(Reporte)
  UTILVEK_BANDERA(Consulta)
  UTILVEK_BANDERA(consultar) UTILVEK_BANDERA(Planilla) UTILVEK_BANDERA(Cancelar) UTILVEK_BANDERA(Grabar)
      UTILVEK_BANDERA(Cerrar) UTILVEK_BANDERA(Cliente) UTILVEK_BANDERA(Pedido) UTILVEK_BANDERA(Remito)
          UTILVEK_BANDERA(Cajero) UTILVEK_BANDERA(Caja) UTILVEK_BANDERA(UnidadNegocio) UTILVEK_BANDERA(Importar)
              UTILVEK_BANDERA(ProcesarIA) UTILVEK_BANDERA(Pantalla) UTILVEK_BANDERA(Impresora)
                  UTILVEK_BANDERA(Compartir) UTILVEK_BANDERA(Ajustes) UTILVEK_BANDERA(Cambiar) UTILVEK_BANDERA(Change)
                      UTILVEK_BANDERA(Caus)
#undef UTILVEK_BANDERA

      // ---- other properties
      bool ImpresoraCheckable() const;
  void SetImpresoraCheckable(bool v);
  bool ImpresoraChecked() const;
  void SetImpresoraChecked(bool v);
  bool CompartirCheckable() const;
  void SetCompartirCheckable(bool v);
  bool CompartirChecked() const;
  void SetCompartirChecked(bool v);
  double GroupGap() const;
  void SetGroupGap(double v);
  QString GroupBreakAfterTag() const;
  void SetGroupBreakAfterTag(const QString& v);
  QString GroupBreakTag() const;
  void SetGroupBreakTag(const QString& v);
  bool SoloTitulo() const;
  void SetSoloTitulo(bool v);
  bool ShowCaptions() const;
  void SetShowCaptions(bool v);
  bool MostrarTitulo() const;
  void SetMostrarTitulo(bool v);
  bool ConTitulo() const;
  void SetConTitulo(const Variant& v);
  bool Horizontal() const;
  void SetHorizontal(bool v);
  bool ModoHorizontal() const;
  void SetModoHorizontal(bool v);
  bool AutoOrientacion() const;
  void SetAutoOrientacion(bool v);
  // The bar-wide flag: while False no pointer click and no function key reaches the host.
  void SetEnabled(bool e) override;
  void SetEnabledValor(const Variant& v) { SetEnabled(CBool(v)); }
  double ItemHeight() const;
  void SetItemHeight(double v);
  double ItemGap() const;
  void SetItemGap(double v);
  double TopOffset() const;
  void SetTopOffset(double v);
  double TopBotones() const;
  void SetTopBotones(double v);
  double ButtonGap() const;
  void SetButtonGap(double v);
  double SeparacionBotones() const;
  void SetSeparacionBotones(double v);
  double HorizontalStartPad() const;
  void SetHorizontalStartPad(double v);
  double HorizontalGap() const;
  void SetHorizontalGap(double v);
  double IconSize() const;
  void SetIconSize(double v);
  int IconPx() const;
  void SetIconPx(int v);
  int TamanoIcono() const;
  void SetTamanoIcono(int v);
  QString ImageFolder() const;
  void SetImageFolder(const QString& v);
  bool DebugMode() const;
  void SetDebugMode(bool v);
  QString ContextUserName() const;
  void SetContextUserName(const QString& v);
  QString ContextDbName() const;
  void SetContextDbName(const QString& v);
  bool EstiloVSCode() const;
  void SetEstiloVSCode(bool v);
  int Estilo() const;
  void SetEstilo(int v);
  int Theme() const;
  // The value is not used: the style of the workstation's settings is applied.
  void SetTheme(int v);
  int NormalBackColor() const;
  void SetNormalBackColor(int v);
  int ActiveBackColor() const;
  void SetActiveBackColor(int v);
  int ActiveBarColor() const;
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
  const TablaPropiedades& Propiedades() const override;
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;

  // ---- the bar's own state and operations (public so that hosts' tests and the theme can look in)
  int ItemCount() const;
  int LastSlot() const;
  int LastLoadedPart() const;
  int ActiveIndex() const;
  int HoverIndex() const;
  int UpdateDepth() const;
  bool LayoutPending() const;
  int CurrentStyle() const;
  double BaseCaptionFontSize() const;
  // Slot i's state (slots 0..LastSlot).
  const BarItem& Item(int i) const;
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
  QRect BandaPixeles() const;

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
  template <class T>
  void Cambia(T& campo, T valor, const char* nombre);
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

  // The layout, painting and stored-property state (utilvek_p.h).
  std::unique_ptr<UtilVekEstado> d_;
};

// Registers the type name "UtilVek" (and "UtilVekBar") with the forms layer's control factory.
void RegistraUtilVek();
