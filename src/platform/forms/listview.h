// The list view (report view with column headers, tick boxes, items with unique keys and sub-items)
// and the tree view (nodes with keys, ticks, expansion). Ticks set by code raise no ItemCheck/NodeCheck.
#pragma once

#include "control.h"

#include <QStringList>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class ListView;
class FilaListView;
class ImageList;

enum : int { lvwColumnLeft = 0, lvwColumnRight = 1, lvwColumnCenter = 2 };
enum : int { lvwIcon = 0, lvwSmallIcon = 1, lvwList = 2, lvwReport = 3 };
enum : int { lvwAscending = 0, lvwDescending = 1 };

struct ColumnHeader {
  QString Key, Text, Tag;
  double Width = 1440;  // twips
  int Alignment = lvwColumnLeft;
  int Index = 0;     // 1-based
  int Position = 0;  // 1-based display position
};

// A cell of an item beyond the first column: text and its own colour and weight.
struct ListSubItem {
  QString Text, Key, Tag, ToolTipText;
  int ForeColor = vbWindowText;
  bool Bold = false;
};

class ListItem {
public:
  QString Key() const { return key_; }
  QString Text() const { return text_; }
  void SetText(const QString& t);
  QString Tag;
  // 1-based sub-items; reading one never set gives "".
  QString SubItems(int i) const;
  void SetSubItems(int i, const QString& t);
  ListSubItem& ListSubItems(int i);
  bool Checked() const { return checked_; }
  // A tick set from code raises no ItemCheck.
  void SetChecked(bool c);
  int ForeColor() const { return foreColor_; }
  void SetForeColor(int c);
  bool Bold() const { return bold_; }
  void SetBold(bool b);
  QString ToolTipText() const { return toolTip_; }
  void SetToolTipText(const QString& t);
  bool Selected() const;
  void SetSelected(bool s);
  void EnsureVisible();
  QString SmallIcon;
  int Index() const;  // 1-based, in the list's current order
private:
  friend class ListView;
  friend class FilaListView;
  // Shows the item's changes on its row (its texts, colours, weight, tooltips and alignment the row reads from the
  // item itself) and puts its tick and icon there; nuevo: a row never shown before.
  void Muestra(bool nuevo = false);
  ListView* lista_ = nullptr;
  QTreeWidgetItem* item_ = nullptr;
  QString key_, text_, toolTip_;
  std::vector<ListSubItem> sub_;
  bool checked_ = false, bold_ = false;
  int foreColor_ = vbWindowText;
};

class ListView : public Control {
public:
  ListView();
  ~ListView() override;
  QString TypeName() const override { return QStringLiteral("ListView"); }

  int View() const { return view_; }
  void SetView(int v) { view_ = v; }
  bool Checkboxes() const { return checkboxes_; }
  void SetCheckboxes(bool c);
  bool FullRowSelect() const { return fullRowSelect_; }
  void SetFullRowSelect(bool f);
  bool GridLines() const { return gridLines_; }
  void SetGridLines(bool g);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool h) { hideSelection_ = h; }
  int LabelEdit() const { return labelEdit_; }
  void SetLabelEdit(int l) { labelEdit_ = l; }

  // ---- column headers (1-based)
  ColumnHeader& ColumnHeadersAdd(int indice = -1, const QString& clave = QString(), const QString& texto = QString(),
                                 double ancho = 1440, int alineacion = lvwColumnLeft);
  void ColumnHeadersClear();
  int ColumnHeadersCount() const { return int(columnas_.size()); }
  ColumnHeader& ColumnHeaders(int indice);
  ColumnHeader& ColumnHeaders(const QString& clave);
  // Applies changed Text, Width, Alignment or Position of the headers to the view.
  void ActualizaColumnas();
  // Widens each column that is narrower than its caption or the widest text of its rows; a column never
  // narrows. The designed widths assume a narrower font than the desktop's.
  void EnsanchaColumnasAlTexto();

  // ---- items (1-based); a duplicate key raises error 35602, a missing one 35601
  ListItem& ListItemsAdd(int indice = -1, const QString& clave = QString(), const QString& texto = QString(),
                         const QString& icono = QString(), const QString& iconoChico = QString());
  // Adds a row with its cells, weight and colour in one step: the row is drawn once, before it joins the
  // view, which long lists need (a lookup of thousands of rows).
  // With a key: the caller keeps the keys unique (a long load checks them in its own index, the linear
  // check of ListItemsAdd would make it quadratic); a key starting with a digit is refused (35603).
  ListItem& ListItemsAddFila(const QString& texto, const QStringList& celdas, bool negrita = false,
                             int color = vbWindowText, const QString& clave = QString());
  void ListItemsClear();
  void ListItemsRemove(int indice);
  void ListItemsRemove(const QString& clave);
  int ListItemsCount() const { return int(items_.size()); }
  ListItem& ListItems(int indice);
  ListItem& ListItems(const QString& clave);
  bool ExisteClave(const QString& clave) const;
  ListItem* SelectedItem() const;
  void SetSelectedItem(ListItem* i);
  // The item at a point of the control (twips from its top left corner, as the mouse events give them); none
  // over the headings or below the last row.
  ListItem* HitTest(float x, float y) const;

  // ---- sorting: while Sorted, items added later take their place
  bool Sorted() const { return sorted_; }
  void SetSorted(bool s);
  int SortKey() const { return sortKey_; }  // 0 = the text, n = sub-item n
  void SetSortKey(int k);
  int SortOrder() const { return sortOrder_; }
  void SetSortOrder(int o);

  ImageList* SmallIcons = nullptr;

  Evento<ListItem*> ItemCheck;  // operator ticks only
  Evento<ListItem*> ItemClick;
  Evento<ColumnHeader*> ColumnClick;
  Evento<int&> BeforeLabelEdit;           // Cancel
  Evento<int&, QString&> AfterLabelEdit;  // Cancel, NewString

  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;
  QTreeWidget* Vista() const;
  bool ClickAlSoltar() const override { return false; }
  // Pixel rectangle of an item's row inside the view's viewport (for tests that click an item).
  QRect RectanguloItem(int indice) const;

protected:
  void AplicaEstilo() override;
  bool TeclaPresionada(QKeyEvent* e) override;

private:
  void ColumnasDeDiseno(const QString& v);
  friend class ListItem;
  void Ordena();
  int PosicionOrdenada(QTreeWidget& t, const QTreeWidgetItem& nuevo) const;
  int Posicion(QTreeWidgetItem* it) const;
  ListItem* DeItem(QTreeWidgetItem* it) const;
  std::vector<std::unique_ptr<ColumnHeader>> columnas_;
  std::vector<std::unique_ptr<ListItem>> items_;
  int view_ = lvwReport, sortKey_ = 0, sortOrder_ = lvwAscending, labelEdit_ = 0;
  bool checkboxes_ = false, fullRowSelect_ = true, gridLines_ = false, hideSelection_ = true, sorted_ = false;
  bool poniendo_ = false;
};

// ---------------------------------------------------------------------------------------------
class TreeView;
enum : int { tvwFirst = 0, tvwLast = 1, tvwNext = 2, tvwPrevious = 3, tvwChild = 4 };

class Node {
public:
  QString Key() const { return key_; }
  QString Text() const { return text_; }
  void SetText(const QString& t);
  QString Tag;
  bool Checked() const { return checked_; }
  // A tick set from code raises no NodeCheck.
  void SetChecked(bool c);
  bool Expanded() const;
  void SetExpanded(bool e);
  bool Selected() const;
  void SetSelected(bool s);
  void EnsureVisible();
  int Children() const;
  Node* Child() const;  // first child
  Node* Next() const;   // next sibling
  Node* Parent() const;
  int Index() const { return index_; }

private:
  friend class TreeView;
  TreeView* arbol_ = nullptr;
  QTreeWidgetItem* item_ = nullptr;
  QString key_, text_;
  bool checked_ = false;
  int index_ = 0;
};

class TreeView : public Control {
public:
  TreeView();
  ~TreeView() override;
  QString TypeName() const override { return QStringLiteral("TreeView"); }
  bool Checkboxes() const { return checkboxes_; }
  void SetCheckboxes(bool c);
  int LineStyle = 1, Style = 7;
  // Adds a node, as a child (tvwChild) or sibling of `relativo` (a key; "" = a root). Error 35602 on a
  // duplicate key, 35601 when the relative does not exist.
  Node& NodesAdd(const QString& relativo = QString(), int relacion = tvwLast, const QString& clave = QString(),
                 const QString& texto = QString());
  void NodesClear();
  int NodesCount() const { return int(nodos_.size()); }
  Node& Nodes(int indice);  // 1-based
  Node& Nodes(const QString& clave);
  Node* SelectedItem() const;
  Evento<Node*> NodeCheck;  // operator ticks only
  Evento<Node*> NodeClick, Expand, Collapse;
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;
  QTreeWidget* Vista() const;
  bool ClickAlSoltar() const override { return false; }

protected:
  void AplicaEstilo() override;

private:
  friend class Node;
  Node* DeItem(QTreeWidgetItem* it) const;
  std::vector<std::unique_ptr<Node>> nodos_;
  bool checkboxes_ = false, poniendo_ = false;
};
