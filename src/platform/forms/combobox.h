#pragma once

#include "control.h"

// List-holding controls share the item list, ListIndex and ItemData.
class ComboBox : public Control {
public:
  ComboBox();
  QString TypeName() const override { return QStringLiteral("ComboBox"); }
  int Style() const { return style_; }  // 0 editable, 2 drop-down list
  void SetStyle(int s);
  void AddItem(const QString& item, int indice = -1);
  void RemoveItem(int indice);
  void Clear();
  QString List(int i) const;
  void SetList(int i, const QString& t);
  int ListCount() const;
  int ListIndex() const { return listIndex_; }
  // Raises Click when the index changes.
  void SetListIndex(int i);
  int ItemData(int i) const;
  void SetItemData(int i, int v);
  int NewIndex() const { return newIndex_; }
  QString Text() const;
  // Editable: sets the edit text (Change when it differs); drop-down list: selects the matching item.
  void SetText(const QString& t);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool s) { sorted_ = s; }
  int SelStart() const;
  void SetSelStart(int s);
  int SelLength() const;
  void SetSelLength(int l);
  Evento<> DropDown;
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;
  bool ClickAlSoltar() const override { return false; }

protected:
  void AplicaEstilo() override;

private:
  void IndiceDelUsuario(int i);
  int style_ = 0, listIndex_ = -1, newIndex_ = -1;
  bool sorted_ = false, poniendo_ = false, clickDelCambio_ = false;
  QString ultimoTexto_;
  std::vector<int> itemData_;
};
