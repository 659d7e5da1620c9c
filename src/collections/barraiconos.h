// The screen's icon toolbar: tagged items with captions, tooltips, icons, check marks, enabled flags and an
// attention mark, a gap after one item, function-key shortcuts, and a click event carrying the item's tag in
// upper case. It offers the members the collections screen drives; the suite-wide toolbar control replaces it
// once the screen is moved onto that control.
#pragma once

#include "platform/forms/control.h"

#include <QString>
#include <vector>

class QToolButton;

class BarraIconos : public Control {
public:
  BarraIconos();
  QString TypeName() const override { return QStringLiteral("UtilVek"); }
  void CreaWidget(QWidget* padre) override;
  bool PuedeTenerFoco() const override { return true; }

  // ---- items
  void LoadIconsFromFolder(const QString& carpeta);
  void ClearItems();
  bool ConTitulo = true;
  // Adds the item, or replaces the one with the same tag (case ignored); an empty tooltip takes the caption.
  bool AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip = QString(),
               bool bCheckable = false);
  void SetItemAttention(const QString& BTag, bool bAttention, int nColor = 0x0000FF);
  QString GroupBreakAfterTag;
  double GroupGap = 0;
  double TopOffset = 0;

  // ---- one item's state, by tag (case ignored); a missing item reads as false
  bool Existe(const QString& tag) const;
  bool ItemEnabled(const QString& tag) const;
  void SetItemEnabled(const QString& tag, bool e);
  bool ItemVisible(const QString& tag) const;
  bool ItemChecked(const QString& tag) const;
  void SetItemChecked(const QString& tag, bool c);
  bool ItemCheckable(const QString& tag) const;
  void SetItemCheckable(const QString& tag, bool c);
  bool ItemAttention(const QString& tag) const;
  QString ItemCaption(const QString& tag) const;
  QString ItemToolTip(const QString& tag) const;
  QStringList Tags() const;

  // The named properties of the screen's items.
  bool ImpresoraChecked() const { return ItemChecked(QStringLiteral("IMPRESORA")); }
  void SetImpresoraChecked(bool c) { SetItemChecked(QStringLiteral("IMPRESORA"), c); }
  void SetImpresoraCheckable(bool c) { SetItemCheckable(QStringLiteral("IMPRESORA"), c); }
  bool CompartirChecked() const { return ItemChecked(QStringLiteral("COMPARTIR")); }
  void SetCompartirChecked(bool c) { SetItemChecked(QStringLiteral("COMPARTIR"), c); }
  void SetCompartirCheckable(bool c) { SetItemCheckable(QStringLiteral("COMPARTIR"), c); }
  bool NuevoEnabled() const { return ItemEnabled(QStringLiteral("NUEVO")); }
  void SetNuevoEnabled(bool e) { SetItemEnabled(QStringLiteral("NUEVO"), e); }
  bool CancelarEnabled() const { return ItemEnabled(QStringLiteral("CANCELAR")); }
  void SetCancelarEnabled(bool e) { SetItemEnabled(QStringLiteral("CANCELAR"), e); }
  bool BorrarEnabled() const { return ItemEnabled(QStringLiteral("BORRAR")); }
  void SetBorrarEnabled(bool e) { SetItemEnabled(QStringLiteral("BORRAR"), e); }
  bool GrabarEnabled() const { return ItemEnabled(QStringLiteral("GRABAR")); }
  void SetGrabarEnabled(bool e) { SetItemEnabled(QStringLiteral("GRABAR"), e); }
  bool CerrarEnabled() const { return ItemEnabled(QStringLiteral("CERRAR")); }
  void SetCerrarEnabled(bool e) { SetItemEnabled(QStringLiteral("CERRAR"), e); }
  bool ReporteEnabled() const { return ItemEnabled(QStringLiteral("REPORTE")); }
  void SetReporteEnabled(bool e) { SetItemEnabled(QStringLiteral("REPORTE"), e); }
  bool ConsultaEnabled() const { return ItemEnabled(QStringLiteral("CONSULTAR")); }
  void SetConsultaEnabled(bool e) { SetItemEnabled(QStringLiteral("CONSULTAR"), e); }
  // Disabled states of items the screen did not add are kept, so that an item added later honours them.

  // A function key or Escape as an item click: Escape "CANCELAR" (or "CERRAR" when CANCELAR cannot be
  // clicked), F2 "GRABAR", F3 "NUEVO", F4 "REPORTE", F5 "CONSULTAR", F6 "PLANILLA", F10 "BORRAR"; only a
  // visible, enabled item of an enabled bar is clicked. True when a click was raised.
  bool KeyAnalisis(int KeyCode);
  // A click on the item as the operator makes it: a checkable item flips its mark first. Nothing happens
  // while the bar or the item is disabled (a second save must not start during a save).
  bool PulsaItem(const QString& tag);

  void SetEnabled(bool e) override;
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;

  Evento<const QString&> ClickItem;   // the item's tag in upper case

protected:
  void AplicaGeometria() override;

private:
  struct Item {
    QString Tag, Caption, ToolTip;
    bool Checkable = false, Checked = false, Enabled = true, Visible = true, Attention = false;
    int AttentionColor = 0x0000FF;
    QToolButton* Boton = nullptr;
  };
  Item* Busca(const QString& tag);
  const Item* Busca(const QString& tag) const;
  void Reconstruye();
  void Pinta(Item& it);
  std::vector<Item> items_;
  std::vector<QString> deshabilitados_;
  QString carpeta_;
};
