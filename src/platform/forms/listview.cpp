/*
 * Implements a report-style list and a tree, each on top of a QTreeWidget. The controls own their
 * ListItem and Node objects, the widget owns the rows, and each row leads back to its object
 * through kRolPuntero. List rows read their texts and looks from the item when drawn; tree rows
 * hold a copy of the text. Both controls raise poniendo_ while the program changes the widget, so
 * that the handlers that test it do not report those changes as the operator's. Objects are kept
 * in order of creation, while the list's positions are taken from the view.
 */
#include "listview.h"

#include "controles.h"
#include "form.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <algorithm>
#include <array>

namespace {
// Under this role column 0 of a row yields the address of its ListItem or Node; DeItem is the
// reader.
constexpr int kRolPuntero = Qt::UserRole + 77;
}  // namespace

// A list item's row in the view. Its texts, colours, weight, tooltips and alignment are read from the item when the
// view asks for them, rather than copied into the row: a list of thousands of rows copied eight columns of roles
// per row, which cost more than the rest of its load (and as much again to free). The tick and the icon, and any
// other role, are kept by the row itself. Sorted by text, case ignored, as the classic list view.
class FilaListView : public QTreeWidgetItem {
public:
  explicit FilaListView(ListItem* item) : item_(item) {}
  QVariant data(int columna, int rol) const override;
  bool operator<(const QTreeWidgetItem& o) const override {
    const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
    return QString::compare(text(c), o.text(c), Qt::CaseInsensitive) < 0;
  }
  // The view draws the row again.
  void Cambio() { emitDataChanged(); }
  // The item goes before its row (the list is destroyed, its view is deleted later): the row shows nothing of it.
  void Suelta() { item_ = nullptr; }

private:
  ListItem* item_;
};

QVariant FilaListView::data(int columna, int rol) const {
  if (!item_) return QTreeWidgetItem::data(columna, rol);
  // Computed from the item rather than stored, so a list row needs no setData for its pointer.
  if (rol == kRolPuntero && columna == 0) return QVariant::fromValue<void*>(item_);
  ListView* l = item_->lista_;
  const int n = l ? l->ColumnHeadersCount() : 0;
  // Column 0 is served even with no headers defined, hence the 1; other columns need a header.
  if (!l || columna < 0 || columna >= std::max(1, n)) return QTreeWidgetItem::data(columna, rol);
  // A cell beyond the first column takes its sub-item's own colour, weight and tooltip, else the item's.
  const ListSubItem* s =
      columna >= 1 && size_t(columna) <= item_->sub_.size() ? &item_->sub_[size_t(columna - 1)] : nullptr;
  switch (rol) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return columna == 0 ? item_->text_ : (s ? s->Text : QString());
    case Qt::FontRole: {
      // Bold on the item makes the whole row bold; a sub-item can add bold to its own cell but
      // cannot take the item's away.
      if (!(columna > 0 && s && s->Bold ? true : item_->bold_)) return QVariant();
      QFont f = l->Vista() ? l->Vista()->font() : QFont();
      f.setBold(true);
      return f;
    }
    case Qt::ForegroundRole: {
      // vbWindowText stands for no colour of its own: the cell falls back to the item's colour,
      // and if that is vbWindowText too the empty value leaves the choice to the view.
      const int color = columna > 0 && s && s->ForeColor != vbWindowText ? s->ForeColor : item_->foreColor_;
      return color == vbWindowText ? QVariant() : QVariant(QBrush(ColorQt(color)));
    }
    case Qt::ToolTipRole: {
      const QString& t = columna > 0 && s && !s->ToolTipText.isEmpty() ? s->ToolTipText : item_->toolTip_;
      return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case Qt::TextAlignmentRole: {
      // With no headers ColumnHeaders would raise an error, so the alignment is then left. Columns
      // count from 0 here and from 1 there.
      const int a = n == 0 ? lvwColumnLeft : l->ColumnHeaders(columna + 1).Alignment;
      if (a != lvwColumnRight && a != lvwColumnCenter) return QVariant();
      return int((a == lvwColumnRight ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
    }
    default:
      return QTreeWidgetItem::data(columna, rol);
  }
}

// ---------------------------------------------------------------------------------------------
// ListItem

void ListItem::SetText(const QString& t) {
  text_ = t;
  Muestra();
}

// Sub-items count from 1, after the item's own text in the first column. Reading a cell never set
// gives an empty string, not an error.
QString ListItem::SubItems(int i) const {
  if (i < 1) ErrorFormularios(35600, QStringLiteral("Índice fuera de los límites (subelemento %1)").arg(i));
  return size_t(i) <= sub_.size() ? sub_[size_t(i - 1)].Text : QString();
}

void ListItem::SetSubItems(int i, const QString& t) {
  // With three columns only sub-items 1 and 2 can be set, the first column being the item's text;
  // without columns there is no upper limit.
  if (i < 1 || (lista_ && i >= std::max(1, lista_->ColumnHeadersCount()) && lista_->ColumnHeadersCount() > 0))
    ErrorFormularios(35600, QStringLiteral("Índice fuera de los límites (subelemento %1)").arg(i));
  if (sub_.size() < size_t(i)) sub_.resize(size_t(i));
  sub_[size_t(i - 1)].Text = t;
  Muestra();
}

// Creates the cell if it is missing. The reference points into sub_, so it holds only until a
// higher cell is created.
ListSubItem& ListItem::ListSubItems(int i) {
  if (i < 1) ErrorFormularios(35600, QStringLiteral("Índice fuera de los límites (subelemento %1)").arg(i));
  if (sub_.size() < size_t(i)) sub_.resize(size_t(i));
  return sub_[size_t(i - 1)];
}

void ListItem::SetChecked(bool c) {
  if (c == checked_) return;
  checked_ = c;
  // Only the tick changes: redrawing the whole row cost as much as adding it, on lists of thousands.
  if (!item_ || !lista_ || !lista_->Checkboxes()) return;
  // The flag keeps itemChanged from taking this tick for the operator's, so code that sets Checked
  // raises no ItemCheck.
  lista_->poniendo_ = true;
  item_->setCheckState(0, checked_ ? Qt::Checked : Qt::Unchecked);
  lista_->poniendo_ = false;
}

void ListItem::SetForeColor(int c) {
  foreColor_ = c;
  Muestra();
}
void ListItem::SetBold(bool b) {
  bold_ = b;
  Muestra();
}
void ListItem::SetToolTipText(const QString& t) {
  toolTip_ = t;
  Muestra();
}

bool ListItem::Selected() const { return item_ && item_->isSelected(); }
void ListItem::SetSelected(bool s) {
  if (!item_ || !lista_) return;
  lista_->poniendo_ = true;
  // SelectedItem reads the view's current item, so selecting must move that too; deselecting
  // leaves it where it was.
  if (s) lista_->Vista()->setCurrentItem(item_);
  item_->setSelected(s);
  lista_->poniendo_ = false;
}

void ListItem::EnsureVisible() {
  if (item_ && lista_) lista_->Vista()->scrollToItem(item_);
}

// The position in the view, from 1, so it can change when the list is sorted.
int ListItem::Index() const { return lista_ ? lista_->Posicion(item_) : 0; }

// Brings the row up to date with the item. nuevo is for a row not yet in a view: it skips the
// change notice and the removal of a tick that cannot be there. The tick and icon are written to
// the row because data() does not take them from the item.
void ListItem::Muestra(bool nuevo) {
  if (!item_ || !lista_) return;
  lista_->poniendo_ = true;
  if (!nuevo) static_cast<FilaListView*>(item_)->Cambio();
  if (lista_->Checkboxes())
    item_->setCheckState(0, checked_ ? Qt::Checked : Qt::Unchecked);
  else if (!nuevo)
    item_->setData(0, Qt::CheckStateRole, QVariant());
  // Existe is asked first because ListImages raises an error for an unknown key; the row then
  // keeps the icon it had.
  if (lista_->SmallIcons && !SmallIcon.isEmpty() && lista_->SmallIcons->Existe(SmallIcon))
    item_->setIcon(0, QIcon(QPixmap::fromImage(lista_->SmallIcons->ListImages(SmallIcon).PictureValue.Imagen)));
  lista_->poniendo_ = false;
}

// ---------------------------------------------------------------------------------------------
// ListView

ListView::ListView() {
  backColor_ = vbWindowBackground;
  foreColor_ = vbWindowText;
}
ListView::~ListView() {
  if (auto* t = Vista())
    for (int i = 0; i < t->topLevelItemCount(); ++i) static_cast<FilaListView*>(t->topLevelItem(i))->Suelta();
}

QTreeWidget* ListView::Vista() const { return qobject_cast<QTreeWidget*>(widget_.data()); }

void ListView::CreaWidget(QWidget* padre) {
  auto* t = new QTreeWidget(padre);
  t->setRootIsDecorated(false);
  t->setUniformRowHeights(true);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setAllColumnsShowFocus(true);
  t->header()->setSectionsClickable(true);
  t->header()->setStretchLastSection(false);
  // One blank title keeps a column for the items' texts while no headers are defined.
  t->setHeaderLabels({QString()});
  QObject::connect(t, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int col) {
    // Ticks exist only in column 0, and other changes to a row arrive here too; comparing with
    // checked_ further down lets through just a real toggle.
    if (poniendo_ || col != 0 || !checkboxes_) return;
    ListItem* li = DeItem(it);
    if (!li) return;
    const bool marcado = it->checkState(0) == Qt::Checked;
    if (marcado == li->checked_) return;
    li->checked_ = marcado;
    ItemCheck(li);
  });
  QObject::connect(t, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it, int) {
    if (ListItem* li = DeItem(it)) ItemClick(li);
    Click();
  });
  QObject::connect(t, &QTreeWidget::itemDoubleClicked, this, [this] { DblClick(); });
  // Widths and places the operator gives the columns are read back (the form state saves them).
  QObject::connect(t->header(), &QHeaderView::sectionResized, this, [this](int s, int, int nuevo) {
    if (!poniendo_ && s >= 0 && s < int(columnas_.size())) columnas_[size_t(s)]->Width = PixelesATwips(nuevo);
  });
  QObject::connect(t->header(), &QHeaderView::sectionMoved, this, [this](int, int, int) {
    if (poniendo_) return;
    auto* h = Vista()->header();
    // Dragging the third of three columns to the front gives Positions 2, 3 and 1; the order in
    // columnas_ does not change.
    for (size_t i = 0; i < columnas_.size(); ++i) columnas_[i]->Position = h->visualIndex(int(i)) + 1;
  });
  QObject::connect(t->header(), &QHeaderView::sectionClicked, this, [this](int s) {
    if (s >= 0 && s < int(columnas_.size())) ColumnClick(columnas_[size_t(s)].get());
  });
  EstableceWidget(t);
  AgregaSubwidget(t->viewport());
}

// Counts from 1 and returns 0 for a null row or one not in the view, as indexOfTopLevelItem gives
// -1 then.
int ListView::Posicion(QTreeWidgetItem* it) const {
  auto* t = Vista();
  return t && it ? t->indexOfTopLevelItem(it) + 1 : 0;
}

ListItem* ListView::DeItem(QTreeWidgetItem* it) const {
  return it ? static_cast<ListItem*>(it->data(0, kRolPuntero).value<void*>()) : nullptr;
}

void ListView::SetCheckboxes(bool c) {
  checkboxes_ = c;
  for (auto& i : items_) i->Muestra();
}
void ListView::SetFullRowSelect(bool f) { fullRowSelect_ = f; }
void ListView::SetGridLines(bool g) {
  gridLines_ = g;
  if (auto* t = Vista())
    // A style for the items takes the selection's colours with it: the selected row keeps them, or its text would
    // be drawn in the selection's text colour over no selection at all (white on white).
    t->setStyleSheet(
        g ? QStringLiteral("QTreeView::item{border-right:1px solid #d0d0d0;border-bottom:1px solid #d0d0d0;}"
                           "QTreeView::item:selected{background:palette(highlight);color:palette(highlighted-text);}")
          : QString());
}

ColumnHeader& ListView::ColumnHeadersAdd(int indice, const QString& clave, const QString& texto, double ancho,
                                         int alineacion) {
  if (!clave.isEmpty())
    for (auto& c : columnas_)
      if (MismoNombre(c->Key, clave))
        ErrorFormularios(ErrClaveRepetida, QStringLiteral("La clave no es única en la colección: %1").arg(clave));
  auto c = std::make_unique<ColumnHeader>();
  c->Key = clave;
  c->Text = texto;
  c->Width = ancho;
  c->Alignment = alineacion;
  // An index outside the present range appends. With two columns, index 1 gives pos 0 and pushes
  // both right; index 3 gives pos 2, the end.
  size_t pos = indice < 1 || indice > int(columnas_.size()) ? columnas_.size() : size_t(indice - 1);
  columnas_.insert(columnas_.begin() + long(pos), std::move(c));
  for (size_t i = 0; i < columnas_.size(); ++i) {
    columnas_[i]->Index = int(i + 1);
    // Position goes back to the order of the headers, so places chosen earlier must be set again
    // after adding a column.
    columnas_[i]->Position = int(i + 1);
  }
  ActualizaColumnas();
  // The headers are held by pointer, so this reference survives later insertions;
  // ColumnHeadersClear ends it.
  return *columnas_[pos];
}

void ListView::ColumnHeadersClear() {
  columnas_.clear();
  ActualizaColumnas();
}

ColumnHeader& ListView::ColumnHeaders(int i) {
  if (i < 1 || i > int(columnas_.size()))
    ErrorFormularios(35600, QStringLiteral("Índice fuera de los límites (columna %1)").arg(i));
  return *columnas_[size_t(i - 1)];
}

ColumnHeader& ListView::ColumnHeaders(const QString& k) {
  for (auto& c : columnas_)
    if (MismoNombre(c->Key, k)) return *c;
  ErrorFormularios(35601, QStringLiteral("No se encontró el elemento (columna %1)").arg(k));
}

namespace {
// A text's width as the sum of its characters' advances, from a table filled once per font: close to what
// the view's own measure gives (which shapes every text, and cost more than loading the list), and only used
// to pick the few texts worth measuring for real.
class AnchoAproximado {
public:
  // -1 marks a character not measured yet, since 0 is a valid width.
  explicit AnchoAproximado(const QFont& f) : fm_(f) { latin_.fill(-1); }
  int Ancho(const QString& t) {
    int w = 0;
    for (const QChar ch : t) {
      const char16_t u = ch.unicode();
      if (u < latin_.size()) {
        if (latin_[u] < 0) latin_[u] = fm_.horizontalAdvance(ch);
        w += latin_[u];
      } else {
        w += fm_.horizontalAdvance(ch);
      }
    }
    return w;
  }

private:
  QFontMetrics fm_;
  std::array<int, 256> latin_{};
};
}  // namespace

// Widens columns so that their texts fit and never narrows one. Rows from the top to the last one
// in view are measured exactly, up to a limit; for a longer list, a cheap estimate over the items
// picks up to kCandidatos cells per column, and those are measured exactly as well. The flag stays
// up throughout, as each width change would signal sectionResized.
void ListView::EnsanchaColumnasAlTexto() {
  auto* t = Vista();
  if (!t) return;
  // Without this the first measure could use a font the style has not set yet.
  t->ensurePolished();
  poniendo_ = true;
  // The rows in view are measured as the view measures them; of the rest only the few texts that look widest
  // are, so that a long list costs about what a short one does and no row further down is left cut.
  constexpr size_t kCandidatos = 8;
  const int filas = t->topLevelItemCount();
  const int columnas = std::min(t->columnCount(), int(columnas_.size()));
  // At most 64 rows are measured directly. With 1000 rows and the last visible one at row 19, this
  // becomes 20; if the rows end above the bottom edge, indexAt finds nothing and the limit stays.
  int directas = std::min(filas, 64);
  if (filas > 0) {
    const QModelIndex ultima = t->indexAt(QPoint(1, t->viewport()->height() - 1));
    if (ultima.isValid()) directas = std::min(directas, ultima.row() + 1);
  }
  struct Candidato {
    int ancho;
    const ListItem* item;
  };
  // The inverted comparison makes the heap keep its narrowest candidate in front, the one to drop
  // when a wider text comes.
  const auto masAngosto = [](const Candidato& x, const Candidato& y) { return x.ancho > y.ancho; };
  std::vector<std::vector<Candidato>> candidatos(size_t(std::max(columnas, 0)));
  if (filas > directas) {
    AnchoAproximado normal(t->font());
    std::unique_ptr<AnchoAproximado> negrita;
    for (const auto& li : items_) {
      if (!li->item_) continue;
      for (int c = 0; c < columnas; ++c) {
        const ListSubItem* s = c > 0 && size_t(c) <= li->sub_.size() ? &li->sub_[size_t(c - 1)] : nullptr;
        if (c > 0 && !s) continue;  // a cell never set shows nothing
        const QString& texto = s ? s->Text : li->text_;
        AnchoAproximado* a = &normal;
        // The same rule for bold as in FilaListView::data, or the estimate would use the wrong
        // font; the bold table is made only when a bold cell turns up.
        if (s && s->Bold ? true : li->bold_) {
          if (!negrita) {
            QFont f = t->font();
            f.setBold(true);
            negrita = std::make_unique<AnchoAproximado>(f);
          }
          a = negrita.get();
        }
        int ancho = a->Ancho(texto);
        if (c == 0 && !li->SmallIcon.isEmpty()) ancho += t->iconSize().width();
        auto& k = candidatos[size_t(c)];
        if (k.size() < kCandidatos) {
          k.push_back({ancho, li.get()});
          std::push_heap(k.begin(), k.end(), masAngosto);
        } else if (ancho > k.front().ancho) {
          // With eight kept and the narrowest 70 wide, a text of 90 replaces it and one of 70 or
          // less is passed over.
          std::pop_heap(k.begin(), k.end(), masAngosto);
          k.back() = {ancho, li.get()};
          std::push_heap(k.begin(), k.end(), masAngosto);
        }
      }
    }
  }
  for (int c = 0; c < columnas; ++c) {
    const int antes = t->columnWidth(c);
    int necesita = t->header()->isHidden() ? 0 : t->header()->sectionSizeHint(c);
    const auto mide = [&](QTreeWidgetItem* it) {
      necesita = std::max(necesita, t->sizeHintForIndex(t->indexFromItem(it, c)).width());
    };
    for (int i = 0; i < directas; ++i) mide(t->topLevelItem(i));
    // item_ is not null here, as items without a row were skipped above; measuring a cell twice
    // does not change the maximum.
    for (const Candidato& k : candidatos[size_t(c)]) mide(k.item->item_);
    if (necesita <= antes) continue;
    t->setColumnWidth(c, necesita);
    // sectionResized is ignored while the flag is up, so the stored width is updated by hand.
    columnas_[size_t(c)]->Width = PixelesATwips(necesita);
  }
  poniendo_ = false;
}

// Rebuilds the view's columns from columnas_: titles, widths, alignment, then places. It runs
// after headers are added or cleared; the rows are refreshed last because which cells they show
// depends on the number of headers.
void ListView::ActualizaColumnas() {
  auto* t = Vista();
  if (!t) return;
  poniendo_ = true;
  QStringList titulos;
  for (auto& c : columnas_) titulos << c->Text;
  if (titulos.isEmpty()) titulos << QString();
  t->setColumnCount(int(titulos.size()));
  t->setHeaderLabels(titulos);
  for (size_t i = 0; i < columnas_.size(); ++i) {
    // Set under the flag, or sectionResized would convert the pixel width back and overwrite the
    // Width that was asked for.
    t->setColumnWidth(int(i), TwipsAPixeles(columnas_[i]->Width));
    auto* h = t->headerItem();
    const int a = columnas_[i]->Alignment;
    h->setTextAlignment(int(i), Qt::Alignment((a == lvwColumnRight    ? Qt::AlignRight
                                               : a == lvwColumnCenter ? Qt::AlignHCenter
                                                                      : Qt::AlignLeft) |
                                              Qt::AlignVCenter));
  }
  // Display positions.
  for (size_t i = 0; i < columnas_.size(); ++i) {
    // Position counts from 1 and the view from 0; a value out of range goes to the nearest end.
    // With three columns, Position 9 gives 2.
    const int destino = std::clamp(columnas_[i]->Position - 1, 0, int(columnas_.size()) - 1);
    const int actual = t->header()->visualIndex(int(i));
    if (actual != destino) t->header()->moveSection(actual, destino);
  }
  poniendo_ = false;
  for (auto& i : items_) i->Muestra();
}

ListItem& ListView::ListItemsAdd(int indice, const QString& clave, const QString& texto, const QString&,
                                 const QString& iconoChico) {
  // The checks come before anything is created, so a refused item leaves the list as it was.
  if (!clave.isEmpty() && ExisteClave(clave))
    ErrorFormularios(ErrClaveRepetida, QStringLiteral("La clave no es única en la colección: %1").arg(clave));
  if (!clave.isEmpty() && clave.at(0).isDigit())
    ErrorFormularios(35603, QStringLiteral("Clave no válida: %1").arg(clave));
  auto* t = Vista();
  const int n = t ? t->topLevelItemCount() : int(items_.size());
  // n + 1 is allowed and means after the last; an index below 1 also appends.
  if (indice > n + 1) ErrorFormularios(35600, QStringLiteral("Índice fuera de los límites"));
  auto li = std::make_unique<ListItem>();
  li->lista_ = this;
  li->key_ = clave;
  li->text_ = texto;
  li->SmallIcon = iconoChico;
  if (t) {
    auto* it = new FilaListView(li.get());
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (checkboxes_ ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
    poniendo_ = true;
    if (indice < 1)
      t->addTopLevelItem(it);
    else
      t->insertTopLevelItem(indice - 1, it);
    poniendo_ = false;
    li->item_ = it;
  }
  ListItem& ref = *li;
  // items_ keeps the order of adding, whatever place the row takes in the view. Holding pointers,
  // it can grow without moving the item behind ref.
  items_.push_back(std::move(li));
  ref.Muestra();
  if (sorted_) Ordena();
  return ref;
}

// Adds a whole row in one go: the item is complete before its row enters the view, which spares a
// redraw per cell. Bold and colour are given to the item and to each cell. Keys are not compared
// with those present, so the caller must pass a unique one.
ListItem& ListView::ListItemsAddFila(const QString& texto, const QStringList& celdas, bool negrita, int color,
                                     const QString& clave) {
  if (!clave.isEmpty() && clave.at(0).isDigit())
    ErrorFormularios(35603, QStringLiteral("Clave no válida: %1").arg(clave));
  auto li = std::make_unique<ListItem>();
  li->lista_ = this;
  li->key_ = clave;
  li->text_ = texto;
  li->bold_ = negrita;
  li->foreColor_ = color;
  li->sub_.resize(size_t(celdas.size()));
  for (qsizetype i = 0; i < celdas.size(); ++i) {
    li->sub_[size_t(i)].Text = celdas[i];
    li->sub_[size_t(i)].Bold = negrita;
    li->sub_[size_t(i)].ForeColor = color;
  }
  ListItem& ref = *li;
  if (auto* t = Vista()) {
    auto* it = new FilaListView(li.get());
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (checkboxes_ ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
    li->item_ = it;
    ref.Muestra(true);  // while the row is not in the view yet, so no change is signalled
    poniendo_ = true;
    // A sorted list gets the row at its place; this relies on the rows already being in order.
    if (sorted_)
      t->insertTopLevelItem(PosicionOrdenada(*t, *it), it);
    else
      t->addTopLevelItem(it);
    poniendo_ = false;
  }
  items_.push_back(std::move(li));
  return ref;
}

void ListView::ListItemsClear() {
  if (auto* t = Vista()) {
    poniendo_ = true;
    // The rows go before the items, because each row points to its item.
    t->clear();
    poniendo_ = false;
  }
  items_.clear();
}

void ListView::ListItemsRemove(int indice) {
  ListItem& li = ListItems(indice);
  ListItemsRemove(li.Key().isEmpty() ? QString() : li.Key());
}

void ListView::ListItemsRemove(const QString& clave) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (MismoNombre((*it)->key_, clave)) {
      poniendo_ = true;
      // Deleting a row takes it out of the view; the item is erased afterwards, since the row
      // points to it.
      delete (*it)->item_;
      poniendo_ = false;
      items_.erase(it);
      return;
    }
  }
  ErrorFormularios(35601, QStringLiteral("No se encontró el elemento: %1").arg(clave));
}

ListItem& ListView::ListItems(int i) {
  auto* t = Vista();
  // The index is a place in the view, not in items_, so after a sort it may name another item.
  if (!t || i < 1 || i > t->topLevelItemCount())
    ErrorFormularios(35600, QStringLiteral("Índice fuera de los límites (elemento %1)").arg(i));
  return *DeItem(t->topLevelItem(i - 1));
}

ListItem& ListView::ListItems(const QString& k) {
  for (auto& i : items_)
    if (!i->key_.isEmpty() && MismoNombre(i->key_, k)) return *i;
  ErrorFormularios(35601, QStringLiteral("No se encontró el elemento: %1").arg(k));
}

bool ListView::ExisteClave(const QString& k) const {
  for (auto& i : items_)
    if (!i->key_.isEmpty() && MismoNombre(i->key_, k)) return true;
  return false;
}

ListItem* ListView::SelectedItem() const {
  auto* t = Vista();
  return t ? DeItem(t->currentItem()) : nullptr;
}

ListItem* ListView::HitTest(float x, float y) const {
  auto* t = Vista();
  if (!t) return nullptr;
  const QPoint enControl(TwipsAPixeles(x), TwipsAPixeles(y));
  // The point is relative to the whole control, while itemAt wants it relative to the area below
  // the header; a point on the header maps outside and gives null.
  const QPoint enVista = t->viewport()->mapFrom(t, enControl);
  if (!t->viewport()->rect().contains(enVista)) return nullptr;
  return DeItem(t->itemAt(enVista));
}

void ListView::SetSelectedItem(ListItem* i) {
  if (i)
    i->SetSelected(true);
  else if (auto* t = Vista()) {
    poniendo_ = true;
    t->setCurrentItem(nullptr);
    t->clearSelection();
    poniendo_ = false;
  }
}

int ListView::PosicionOrdenada(QTreeWidget& t, const QTreeWidgetItem& nuevo) const {
  // A sorted list takes a new row where it belongs, after its equals as the stable sort leaves them, instead of
  // sorting every row again: filled row by row it costs a search a row rather than a sort.
  const int c = std::max(sortKey_, 0);
  const bool descendente = sortOrder_ == lvwDescending;
  const QString clave = nuevo.text(c);
  // Binary search for the first row that must follow the new one. Ascending, with "ana", "luis",
  // "Luis", "zoe" and new "LUIS": row 2 is equal, so desde is 3; row 3 is greater, so hasta is 3,
  // and the new row goes before "zoe".
  int desde = 0, hasta = t.topLevelItemCount();
  while (desde < hasta) {
    const int medio = desde + (hasta - desde) / 2;
    const int cmp = QString::compare(clave, t.topLevelItem(medio)->text(c), Qt::CaseInsensitive);
    if (descendente ? cmp > 0 : cmp < 0)
      hasta = medio;
    else
      desde = medio + 1;
  }
  return desde;
}

void ListView::Ordena() {
  auto* t = Vista();
  if (!t) return;
  // Key 0 sorts by the item's text and key 1 by its first sub-item; FilaListView compares by the
  // column set here.
  t->sortItems(sortKey_, sortOrder_ == lvwDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ListView::SetSorted(bool s) {
  sorted_ = s;
  if (s) Ordena();
}
void ListView::SetSortKey(int k) {
  sortKey_ = k;
  if (sorted_) Ordena();
}
void ListView::SetSortOrder(int o) {
  sortOrder_ = o;
  if (sorted_) Ordena();
}

// In coordinates of the viewport; an index out of range gives an empty rectangle.
QRect ListView::RectanguloItem(int indice) const {
  auto* t = Vista();
  if (!t || indice < 1 || indice > t->topLevelItemCount()) return {};
  return t->visualItemRect(t->topLevelItem(indice - 1));
}

void ListView::AplicaEstilo() { Control::AplicaEstilo(); }

bool ListView::TeclaPresionada(QKeyEvent* e) {
  const bool espacio = e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier;
  if (!Control::TeclaPresionada(e)) return false;
  // Space ticks the current item whatever column the operator is on, as the classic list.
  if (espacio && checkboxes_) {
    if (ListItem* li = SelectedItem()) {
      li->SetChecked(!li->checked_);
      // SetChecked silences the view's signal, so ItemCheck is raised by hand. The answer is then
      // false, as when the base handler returns false for the key.
      ItemCheck(li);
    }
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Node and TreeView

void Node::SetText(const QString& t) {
  text_ = t;
  if (item_) {
    arbol_->poniendo_ = true;
    item_->setText(0, t);
    arbol_->poniendo_ = false;
  }
}
void Node::SetChecked(bool c) {
  // The mark is remembered even without tick boxes, so SetCheckboxes can show it later.
  checked_ = c;
  if (item_ && arbol_->checkboxes_) {
    arbol_->poniendo_ = true;
    item_->setCheckState(0, c ? Qt::Checked : Qt::Unchecked);
    arbol_->poniendo_ = false;
  }
}
bool Node::Expanded() const { return item_ && item_->isExpanded(); }
void Node::SetExpanded(bool e) {
  if (item_) {
    // Under the flag the expanded and collapsed handlers stay quiet, so code that opens or closes
    // a node raises neither Expand nor Collapse.
    arbol_->poniendo_ = true;
    item_->setExpanded(e);
    arbol_->poniendo_ = false;
  }
}
bool Node::Selected() const { return item_ && item_->isSelected(); }
void Node::SetSelected(bool s) {
  if (!item_) return;
  arbol_->poniendo_ = true;
  if (s) arbol_->Vista()->setCurrentItem(item_);
  item_->setSelected(s);
  arbol_->poniendo_ = false;
}
void Node::EnsureVisible() {
  if (item_) arbol_->Vista()->scrollToItem(item_);
}
int Node::Children() const { return item_ ? item_->childCount() : 0; }
Node* Node::Child() const { return item_ && item_->childCount() ? arbol_->DeItem(item_->child(0)) : nullptr; }
// The next sibling under the same parent, or null after the last. A root node has no parent item,
// so its siblings are the top-level rows.
Node* Node::Next() const {
  if (!item_) return nullptr;
  QTreeWidgetItem* p = item_->parent();
  if (p) {
    const int i = p->indexOfChild(item_);
    return i + 1 < p->childCount() ? arbol_->DeItem(p->child(i + 1)) : nullptr;
  }
  auto* t = arbol_->Vista();
  const int i = t->indexOfTopLevelItem(item_);
  return i + 1 < t->topLevelItemCount() ? arbol_->DeItem(t->topLevelItem(i + 1)) : nullptr;
}
Node* Node::Parent() const { return item_ && item_->parent() ? arbol_->DeItem(item_->parent()) : nullptr; }

TreeView::TreeView() {
  backColor_ = vbWindowBackground;
  foreColor_ = vbWindowText;
}
TreeView::~TreeView() = default;

QTreeWidget* TreeView::Vista() const { return qobject_cast<QTreeWidget*>(widget_.data()); }

Node* TreeView::DeItem(QTreeWidgetItem* it) const {
  return it ? static_cast<Node*>(it->data(0, kRolPuntero).value<void*>()) : nullptr;
}

void TreeView::CreaWidget(QWidget* padre) {
  auto* t = new QTreeWidget(padre);
  t->setHeaderHidden(true);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QObject::connect(t, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int) {
    if (poniendo_ || !checkboxes_) return;
    Node* n = DeItem(it);
    if (!n) return;
    const bool marcado = it->checkState(0) == Qt::Checked;
    // Other changes to a row arrive here too; only a mark that differs from checked_ is reported.
    if (marcado == n->checked_) return;
    n->checked_ = marcado;
    NodeCheck(n);
  });
  QObject::connect(t, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it, int) {
    if (Node* n = DeItem(it)) NodeClick(n);
    Click();
  });
  QObject::connect(t, &QTreeWidget::itemDoubleClicked, this, [this] { DblClick(); });
  QObject::connect(t, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* it) {
    if (!poniendo_)
      if (Node* n = DeItem(it)) Expand(n);
  });
  QObject::connect(t, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* it) {
    if (!poniendo_)
      if (Node* n = DeItem(it)) Collapse(n);
  });
  EstableceWidget(t);
  AgregaSubwidget(t->viewport());
}

void TreeView::SetCheckboxes(bool c) {
  checkboxes_ = c;
  // When boxes are turned on, SetChecked with the node's own value writes the remembered mark to
  // the row, which is what makes a tick box appear.
  for (auto& n : nodos_) n->SetChecked(n->checked_);
}

Node& TreeView::NodesAdd(const QString& relativo, int relacion, const QString& clave, const QString& texto) {
  if (!clave.isEmpty())
    for (auto& n : nodos_)
      if (MismoNombre(n->key_, clave))
        ErrorFormularios(ErrClaveRepetida, QStringLiteral("La clave no es única en la colección: %1").arg(clave));
  Node* rel = nullptr;
  if (!relativo.isEmpty()) {
    // Raises an error if the relative is unknown, before anything has been created.
    rel = &Nodes(relativo);
  }
  auto n = std::make_unique<Node>();
  n->arbol_ = this;
  n->key_ = clave;
  n->text_ = texto;
  // Counts from 1 in order of creation and matches Nodes(index), not the place in the tree.
  n->index_ = int(nodos_.size()) + 1;
  auto* t = Vista();
  if (t) {
    auto* it = new QTreeWidgetItem();
    it->setText(0, texto);
    // The node is held by pointer, so this address stays good when nodos_ grows.
    it->setData(0, kRolPuntero, QVariant::fromValue<void*>(n.get()));
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    poniendo_ = true;
    if (!rel) {
      t->addTopLevelItem(it);
    } else if (relacion == tvwChild) {
      rel->item_->addChild(it);
    } else {
      QTreeWidgetItem* p = rel->item_->parent();
      int i = p ? p->indexOfChild(rel->item_) : t->indexOfTopLevelItem(rel->item_);
      // With the relative at place 2, next gives 3, previous gives 2 and pushes the relative down,
      // first gives 0; any other relation goes after the last sibling.
      int destino = relacion == tvwNext       ? i + 1
                    : relacion == tvwPrevious ? i
                    : relacion == tvwFirst    ? 0
                                              : (p ? p->childCount() : t->topLevelItemCount());
      if (p)
        p->insertChild(destino, it);
      else
        t->insertTopLevelItem(destino, it);
    }
    if (checkboxes_) it->setCheckState(0, Qt::Unchecked);
    poniendo_ = false;
    n->item_ = it;
  }
  nodos_.push_back(std::move(n));
  return *nodos_.back();
}

void TreeView::NodesClear() {
  if (auto* t = Vista()) {
    poniendo_ = true;
    t->clear();
    poniendo_ = false;
  }
  nodos_.clear();
}

Node& TreeView::Nodes(int i) {
  if (i < 1 || i > int(nodos_.size()))
    ErrorFormularios(35600, QStringLiteral("Índice fuera de los límites (nodo %1)").arg(i));
  return *nodos_[size_t(i - 1)];
}

Node& TreeView::Nodes(const QString& k) {
  for (auto& n : nodos_)
    if (MismoNombre(n->key_, k)) return *n;
  ErrorFormularios(35601, QStringLiteral("No se encontró el elemento: %1").arg(k));
}

Node* TreeView::SelectedItem() const {
  auto* t = Vista();
  return t ? DeItem(t->currentItem()) : nullptr;
}

void TreeView::AplicaEstilo() { Control::AplicaEstilo(); }

// "Código:1200|>Saldo:1500": the headers, ">" right-aligned, "^" centred.
void ListView::ColumnasDeDiseno(const QString& v) {
  // "Código:1200|>Saldo:1500": the headers, ">" right-aligned, "^" centred.
  ColumnHeadersClear();
  // One header per part between bars. "^Fecha" gives a centred "Fecha" of 1440 twips, as it has no
  // width; a width that is not a number becomes 0.
  for (const QString& c : v.split(QLatin1Char('|'))) {
    QString t = c.section(QLatin1Char(':'), 0, 0);
    const double w = c.contains(QLatin1Char(':')) ? c.section(QLatin1Char(':'), 1, 1).toDouble() : 1440;
    int a = lvwColumnLeft;
    if (t.startsWith(QLatin1Char('>'))) {
      a = lvwColumnRight;
      t = t.mid(1);
    } else if (t.startsWith(QLatin1Char('^'))) {
      a = lvwColumnCenter;
      t = t.mid(1);
    }
    ColumnHeadersAdd(-1, QString(), t, w, a);
  }
}

const TablaPropiedades& ListView::Propiedades() const {
  static const TablaPropiedades t{
      &Control::Propiedades(),
      {
          PropSolo<&ListView::SetView>("View"),
          Prop<&ListView::checkboxes_, &ListView::SetCheckboxes>("Checkboxes"),
          PropSolo<&ListView::SetFullRowSelect>("FullRowSelect"),
          PropSolo<&ListView::SetGridLines>("GridLines"),
          PropSolo<&ListView::SetHideSelection>("HideSelection"),
          PropSolo<&ListView::SetLabelEdit>("LabelEdit"),
          PropSolo<&ListView::SetSorted>("Sorted"),
          PropSolo<&ListView::SetSortKey>("SortKey"),
          PropSolo<&ListView::SetSortOrder>("SortOrder"),
          {"Columns", [](Control& c, const QString& v) { static_cast<ListView&>(c).ColumnasDeDiseno(v); }},
          {"", nullptr,
           [](Control& c, const Control& o) {
             // This entry has no text setter: it copies the headers from another ListView, key
             // included, and appends them to those already present.
             for (auto& k : static_cast<const ListView&>(o).columnas_)
               static_cast<ListView&>(c).ColumnHeadersAdd(-1, k->Key, k->Text, k->Width, k->Alignment);
           }},
      }};
  return t;
}

const TablaPropiedades& TreeView::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      PropSolo<&TreeView::SetCheckboxes>("Checkboxes"),
                                      PropCampo<&TreeView::LineStyle>("LineStyle"),
                                      PropCampo<&TreeView::Style>("Style"),
                                      // Accepted; the tree draws them its own way.
                                      {"LabelEdit|Indentation|HideSelection", [](Control&, const QString&) {}},
                                  }};
  return t;
}
