/*
 * Keeps a list box whose texts live in the QListWidget while the selected index and the per-item
 * numbers live in the control. itemData_ has one entry per row and changes in step with each
 * insertion and removal. listIndex_ mirrors the current row, and poniendo_ is raised around
 * changes made by the program so that the row-changed handler does not take them for the
 * operator's.
 */
#include "listbox.h"

#include "form.h"

#include <QListWidget>
#include <QAbstractItemView>

ListBox::ListBox() {
  backColor_ = vbWindowBackground;
  foreColor_ = vbWindowText;
}

void ListBox::CreaWidget(QWidget* padre) {
  auto* l = new QListWidget(padre);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(l, &QListWidget::currentRowChanged, this, [this](int r) {
    // r equal to listIndex_ means the control already knows this row, so Click is raised once per
    // change.
    if (poniendo_ || r == listIndex_) return;
    listIndex_ = r;
    Click();
  });
  QObject::connect(l, &QListWidget::itemDoubleClicked, this, [this] { DblClick(); });
  EstableceWidget(l);
  AgregaSubwidget(l->viewport());
}

void ListBox::AddItem(const QString& item, int indice) {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  if (!l) return;
  int n = l->count();
  if (indice > n) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  int pos = indice < 0 ? n : indice;
  // Sorting applies only when no index is given. Into "Ana", "Luis", "Zoe" the item "luis" goes to
  // position 2, after its equal, since case is ignored.
  if (sorted_ && indice < 0) {
    pos = 0;
    while (pos < n && QString::compare(l->item(pos)->text(), item, Qt::CaseInsensitive) <= 0) ++pos;
  }
  poniendo_ = true;
  l->insertItem(pos, item);
  // A row added at or above the selected one pushes it down: with row 2 selected, inserting at 1
  // makes it row 3. No Click follows, as the same item stays selected.
  if (listIndex_ >= 0 && pos <= listIndex_) ++listIndex_;
  l->setCurrentRow(listIndex_);
  poniendo_ = false;
  // The number for the new row is 0 until SetItemData gives another.
  itemData_.insert(itemData_.begin() + pos, 0);
  newIndex_ = pos;
}

void ListBox::RemoveItem(int indice) {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  if (!l || indice < 0 || indice >= l->count()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  poniendo_ = true;
  delete l->takeItem(indice);
  // Removing the selected row leaves none selected; removing an earlier one moves the index up, so
  // 4 becomes 3.
  if (indice == listIndex_)
    listIndex_ = -1;
  else if (indice < listIndex_)
    --listIndex_;
  l->setCurrentRow(listIndex_);
  poniendo_ = false;
  itemData_.erase(itemData_.begin() + indice);
}

void ListBox::Clear() {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  if (!l) return;
  poniendo_ = true;
  l->clear();
  poniendo_ = false;
  listIndex_ = -1;
  itemData_.clear();
}

QString ListBox::List(int i) const {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  return l && i >= 0 && i < l->count() ? l->item(i)->text() : QString();
}
void ListBox::SetList(int i, const QString& t) {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  if (!l) return;
  // An index equal to the count appends; a sorted list then places the item by its text.
  if (i == l->count()) {
    AddItem(t);
    return;
  }
  if (i < 0 || i > l->count()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  l->item(i)->setText(t);
}
int ListBox::ListCount() const {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  return l ? l->count() : 0;
}
void ListBox::SetListIndex(int i) {
  if (i < -1 || i >= ListCount())
    ErrorFormularios(ErrValorPropiedad, QStringLiteral("Valor de propiedad no válido (ListIndex %1)").arg(i));
  // Setting the same index again raises no Click; a new one does, even from code.
  if (i == listIndex_) return;
  listIndex_ = i;
  if (auto* l = qobject_cast<QListWidget*>(widget_.data())) {
    poniendo_ = true;
    l->setCurrentRow(i);
    if (i < 0) l->clearSelection();
    poniendo_ = false;
  }
  Click();
}
bool ListBox::Selected(int i) const {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  return l && i >= 0 && i < l->count() && l->item(i)->isSelected();
}
void ListBox::SetSelected(int i, bool s) {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  if (!l || i < 0 || i >= l->count()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  // In single selection, selecting goes through SetListIndex and so can raise Click, and a false
  // value is ignored.
  if (multiSelect_ == 0) {
    if (s) SetListIndex(i);
    return;
  }
  l->item(i)->setSelected(s);
}
int ListBox::ItemData(int i) const { return i >= 0 && size_t(i) < itemData_.size() ? itemData_[size_t(i)] : 0; }
void ListBox::SetItemData(int i, int v) {
  if (i < 0 || size_t(i) >= itemData_.size()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  itemData_[size_t(i)] = v;
}
QString ListBox::Text() const { return List(listIndex_); }
int ListBox::TopIndex() const {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  if (!l) return 0;
  // Probes two pixels inside the top left corner for the first visible row; with no row there the
  // answer is 0.
  QListWidgetItem* it = l->itemAt(2, 2);
  return it ? l->row(it) : 0;
}
void ListBox::SetTopIndex(int i) {
  auto* l = qobject_cast<QListWidget*>(widget_.data());
  if (l && i >= 0 && i < l->count()) l->scrollToItem(l->item(i), QAbstractItemView::PositionAtTop);
}
void ListBox::SetMultiSelect(int m) {
  multiSelect_ = m;
  if (auto* l = qobject_cast<QListWidget*>(widget_.data()))
    l->setSelectionMode(m == 0   ? QAbstractItemView::SingleSelection
                        : m == 1 ? QAbstractItemView::MultiSelection
                                 : QAbstractItemView::ExtendedSelection);
}
void ListBox::AplicaEstilo() { Control::AplicaEstilo(); }

const TablaPropiedades& ListBox::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      {"List",
                                       [](Control& c, const QString& v) {
                                         // AddItem needs the widget, so this property takes effect
                                         // only after CreaWidget; "a|b" adds two items.
                                         for (const QString& s : v.split(QLatin1Char('|')))
                                           static_cast<ListBox&>(c).AddItem(s);
                                       }},
                                      Prop<&ListBox::sorted_, &ListBox::SetSorted>("Sorted"),
                                      Prop<&ListBox::multiSelect_, &ListBox::SetMultiSelect>("MultiSelect"),
                                  }};
  return t;
}
