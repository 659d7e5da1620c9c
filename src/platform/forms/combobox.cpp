/*
 * Wraps a QComboBox that owns the item texts, while listIndex_, itemData_ and ultimoTexto_ follow
 * its selection, the number attached to each item and the last known edit text. Program changes
 * run with poniendo_ set, so the widget's signals are ignored, and the setters raise Click or
 * Change themselves. User changes arrive through the signals instead. Since the items live in the
 * widget, CreaWidget must come before AddItem, and itemData_ must grow and shrink together with
 * the widget's list.
 */
#include "combobox.h"

#include "form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <utility>

ComboBox::ComboBox() {
  backColor_ = vbWindowBackground;
  foreColor_ = vbWindowText;
}

void ComboBox::CreaWidget(QWidget* padre) {
  auto* c = new QComboBox(padre);
  c->setEditable(style_ != 2);
  // Otherwise Enter in the edit would add the typed text as an item that has no entry in
  // itemData_.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMaxVisibleItems(8);
  QObject::connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    if (!poniendo_) IndiceDelUsuario(i);
  });
  QObject::connect(c, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    // The change that came just before this activation (an arrow key, the wheel, a pick from the list)
    // has raised its Click already: one change, one Click.
    if (std::exchange(clickDelCambio_, false) || poniendo_) return;
    if (i == listIndex_) Click();  // choosing the same entry again still clicks
  });
  EstableceWidget(c);
  if (c->lineEdit()) {
    AgregaSubwidget(c->lineEdit());
    QObject::connect(c->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& t) {
      // A text already recorded in ultimoTexto_ has had its Change, or needs none.
      if (poniendo_ || t == ultimoTexto_) return;
      ultimoTexto_ = t;
      Change();
    });
  }
}

// Picking entry 2 while 0 is selected changes the index, so Click is raised here and the flag is
// left set; the activation that follows finds the flag, clears it and stays silent. Picking 2 once
// more brings only the activation, which raises its own Click.
void ComboBox::IndiceDelUsuario(int i) {
  if (i == listIndex_) return;
  listIndex_ = i;
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (c && c->isEditable()) ultimoTexto_ = c->currentText();
  clickDelCambio_ = true;
  // A change with no activation after it (typing in the edit) must not swallow a later activation's Click.
  QTimer::singleShot(0, this, [this] { clickDelCambio_ = false; });
  Click();
}

void ComboBox::SetStyle(int s) {
  style_ = s;
  if (auto* c = qobject_cast<QComboBox*>(widget_.data())) {
    // Switching the edit on or off can make the widget signal, and that must not pass for a user's
    // action.
    poniendo_ = true;
    c->setEditable(s != 2);
    poniendo_ = false;
    if (c->lineEdit()) AgregaSubwidget(c->lineEdit());
  }
}

void ComboBox::AddItem(const QString& item, int indice) {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (!c) return;
  int n = c->count();
  if (indice > n) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  int pos = indice < 0 ? n : indice;
  // Only an item added without a position is sorted in; an explicit index is obeyed as given.
  // Equal texts go after those already there: adding "ana" to "Ana", "Luis" gives position 1.
  if (sorted_ && indice < 0) {
    pos = 0;
    while (pos < n && QString::compare(c->itemText(pos), item, Qt::CaseInsensitive) <= 0) ++pos;
  }
  poniendo_ = true;
  c->insertItem(pos, item);
  // Qt may select the first item put into an empty list by itself, so the selection is set back to
  // none. Otherwise the index follows its item: with 2 selected, an insertion at 1 makes it 3, and
  // one at 3 leaves it at 2.
  if (listIndex_ < 0)
    c->setCurrentIndex(-1);
  else if (pos <= listIndex_)
    ++listIndex_;
  c->setCurrentIndex(listIndex_);
  // Setting the index to -1 empties the edit, so the text that was there is put back.
  if (c->isEditable() && listIndex_ < 0) c->setEditText(ultimoTexto_);
  poniendo_ = false;
  // Inserted at the same position as the text, so the numbers of the later items stay with them.
  itemData_.insert(itemData_.begin() + pos, 0);
  newIndex_ = pos;
}

void ComboBox::RemoveItem(int indice) {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (!c || indice < 0 || indice >= c->count()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  poniendo_ = true;
  c->removeItem(indice);
  // Removing the selected item leaves no selection and raises no Click; removing one before it
  // moves the index down, from 3 to 2 for instance.
  if (indice == listIndex_)
    listIndex_ = -1;
  else if (indice < listIndex_)
    --listIndex_;
  c->setCurrentIndex(listIndex_);
  poniendo_ = false;
  itemData_.erase(itemData_.begin() + indice);
}

void ComboBox::Clear() {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (!c) return;
  // Emptying the list raises neither Click nor Change.
  poniendo_ = true;
  c->clear();
  if (c->isEditable()) c->setEditText(QString());
  poniendo_ = false;
  listIndex_ = -1;
  itemData_.clear();
  ultimoTexto_.clear();
}

QString ComboBox::List(int i) const {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  return c && i >= 0 && i < c->count() ? c->itemText(i) : QString();
}

void ComboBox::SetList(int i, const QString& t) {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (!c) return;
  // An index one past the end appends. In a sorted list the new item takes its sorted place, which
  // may not be i.
  if (i == c->count()) {
    AddItem(t);
    return;
  }
  if (i < 0 || i > c->count()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  c->setItemText(i, t);
}

int ComboBox::ListCount() const {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  return c ? c->count() : 0;
}

void ComboBox::SetListIndex(int i) {
  // -1 means no selection. Without a widget ListCount() is 0, so -1 is the only value accepted.
  if (i < -1 || i >= ListCount())
    ErrorFormularios(ErrValorPropiedad, QStringLiteral("Valor de propiedad no válido (ListIndex %1)").arg(i));
  if (i == listIndex_) return;
  listIndex_ = i;
  if (auto* c = qobject_cast<QComboBox*>(widget_.data())) {
    poniendo_ = true;
    c->setCurrentIndex(i);
    if (i < 0 && c->isEditable()) c->setEditText(QString());
    poniendo_ = false;
    const QString t = c->currentText();
    // For an editable combo the new entry also replaces the edit text, so Change comes before
    // Click, and only when the text differs.
    if (c->isEditable() && t != ultimoTexto_) {
      ultimoTexto_ = t;
      Change();
    }
  }
  Click();
}

int ComboBox::ItemData(int i) const { return i >= 0 && size_t(i) < itemData_.size() ? itemData_[size_t(i)] : 0; }
void ComboBox::SetItemData(int i, int v) {
  if (i < 0 || size_t(i) >= itemData_.size()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Índice no válido"));
  itemData_[size_t(i)] = v;
}

QString ComboBox::Text() const {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (!c) return {};
  if (c->isEditable()) return c->currentText();
  // A drop-down list answers from listIndex_, with an empty text when nothing is selected.
  return listIndex_ >= 0 ? c->itemText(listIndex_) : QString();
}

void ComboBox::SetText(const QString& t) {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (!c) return;
  if (!c->isEditable()) {
    // The match is on the whole text and ignores case, so "madrid" selects "Madrid"; the selection
    // then raises Click as any other index change does.
    int i = c->findText(t, Qt::MatchFixedString);
    if (i < 0) ErrorFormularios(383, QStringLiteral("La propiedad Text es de sólo lectura en %1").arg(nombre_));
    SetListIndex(i);
    return;
  }
  if (t == c->currentText()) return;
  poniendo_ = true;
  c->setEditText(t);
  poniendo_ = false;
  ultimoTexto_ = t;
  Change();
}

int ComboBox::SelStart() const {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  return c && c->lineEdit() ? c->lineEdit()->cursorPosition() : 0;
}
void ComboBox::SetSelStart(int s) {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (c && c->lineEdit()) c->lineEdit()->setCursorPosition(s);
}
int ComboBox::SelLength() const {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  return c && c->lineEdit() ? c->lineEdit()->selectedText().size() : 0;
}
void ComboBox::SetSelLength(int l) {
  auto* c = qobject_cast<QComboBox*>(widget_.data());
  if (c && c->lineEdit()) c->lineEdit()->setSelection(c->lineEdit()->cursorPosition(), l);
}

void ComboBox::AplicaEstilo() { Control::AplicaEstilo(); }

const TablaPropiedades& ComboBox::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      Prop<&ComboBox::style_, &ComboBox::SetStyle>("Style"),
                                      // A drop-down list has no text of its own to design.
                                      {"Text|Caption",
                                       [](Control& c, const QString& v) {
                                         // The cast holds as long as this table is applied to the
                                         // kind of control that returned it.
                                         auto& b = static_cast<ComboBox&>(c);
                                         if (b.style_ != 2) b.SetText(v);
                                       }},
                                      // "uno|dos|tres": the designed items.
                                      {"List",
                                       [](Control& c, const QString& v) {
                                         for (const QString& s : v.split(QLatin1Char('|')))
                                           static_cast<ComboBox&>(c).AddItem(s);
                                       }},
                                      Prop<&ComboBox::sorted_, &ComboBox::SetSorted>("Sorted"),
                                      PropSolo<&ComboBox::SetListIndex>("ListIndex"),
                                  }};
  return t;
}
