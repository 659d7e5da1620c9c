/*
 * Declares a list box that numbers its rows from 0 and reports the selection through ListIndex,
 * with -1 for none.
 */
#pragma once

#include "control.h"

class ListBox : public Control {
public:
  ListBox();
  QString TypeName() const override { return QStringLiteral("ListBox"); }
  void AddItem(const QString& item, int indice = -1);
  void RemoveItem(int indice);
  void Clear();
  QString List(int i) const;
  void SetList(int i, const QString& t);
  int ListCount() const;
  int ListIndex() const { return listIndex_; }
  void SetListIndex(int i);
  bool Selected(int i) const;
  void SetSelected(int i, bool s);
  int ItemData(int i) const;
  void SetItemData(int i, int v);
  int NewIndex() const { return newIndex_; }
  QString Text() const;
  int TopIndex() const;
  void SetTopIndex(int i);
  bool Sorted() const { return sorted_; }
  /* Only later AddItem calls are placed in order; rows already present are not moved. */
  void SetSorted(bool s) { sorted_ = s; }
  int MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(int m);
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;
  bool ClickAlSoltar() const override { return false; }

protected:
  void AplicaEstilo() override;

private:
  int listIndex_ = -1, newIndex_ = -1, multiSelect_ = 0;
  /* poniendo_ is true while the control itself moves the current row, which keeps the view's
     signal from raising Click. */
  bool sorted_ = false, poniendo_ = false;
  /* One number per row, in row order. */
  std::vector<int> itemData_;
};
