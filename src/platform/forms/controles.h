// The common controls: Label, TextBox, CommandButton, CheckBox, OptionButton, ComboBox, ListBox, Frame,
// PictureBox, Image, Line, Shape, Timer, scroll bars, SSTab, StatusBar, ProgressBar, ImageList,
// CommonDialog, RichTextBox and menus.
#pragma once

#include "control.h"

#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <map>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

// A picture held by a control; empty = "handle 0". Width and Height in HIMETRIC, as the classic object.
struct Picture {
  QImage Imagen;
  bool Vacia() const { return Imagen.isNull(); }
  quintptr Handle() const { return Imagen.isNull() ? 0 : quintptr(Imagen.cacheKey() | 1); }
  double Width() const { return TwipsAHimetric(PixelesATwips(Imagen.width())); }
  double Height() const { return TwipsAHimetric(PixelesATwips(Imagen.height())); }
};
// Loads a bitmap, icon, GIF, JPEG or PNG; an empty name gives an empty picture; error 53 for a missing
// file and 481 for a file that is not a picture.
Picture LoadPicture(const QString& archivo = QString());
// Writes the picture as a bitmap, whatever the extension (the classic rule).
void SavePicture(const Picture& p, const QString& archivo);

// ---------------------------------------------------------------------------------------------
class Label : public Control {
public:
  Label();
  QString TypeName() const override { return QStringLiteral("Label"); }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& c);
  int Alignment() const { return alignment_; }
  void SetAlignment(int a);
  int BackStyle() const { return backStyle_; }  // 0 transparent, 1 opaque
  void SetBackStyle(int b);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool a);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool w);
  bool PuedeTenerFoco() const override { return false; }
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;

protected:
  void AplicaEstilo() override;

private:
  QLabel* label() const;
  QString caption_;
  int alignment_ = 0, backStyle_ = 1;
  bool autoSize_ = false, wordWrap_ = false;
};

// ---------------------------------------------------------------------------------------------
class TextBox : public Control {
public:
  TextBox();
  QString TypeName() const override { return QStringLiteral("TextBox"); }
  QString Text() const;
  // Raises Change inside the assignment, only when the text differs.
  void SetText(const QString& t);
  // The caret: characters before it; a value past the end means the end.
  int SelStart() const;
  void SetSelStart(int s);
  int SelLength() const;
  void SetSelLength(int l);
  QString SelText() const;
  void SetSelText(const QString& t);
  // 0 = no limit. It limits what the operator types; text set by code is kept whole, as the original.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int m);
  bool Locked() const { return locked_; }
  void SetLocked(bool l);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool m);
  int ScrollBars() const { return scrollBars_; }  // 0 none, 1 horizontal, 2 vertical, 3 both
  void SetScrollBars(int s);
  QString PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(const QString& p);
  int Alignment() const { return alignment_; }
  void SetAlignment(int a);
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;

protected:
  void AplicaEstilo() override;
  bool QuiereTecla(int keyCode) const override;
  bool TeclaPresionada(QKeyEvent* e) override;

private:
  friend class LimiteDeLargo;
  void Cambio();
  QLineEdit* linea() const;
  QPlainTextEdit* area() const;
  QString ultimo_;
  int maxLength_ = 0, scrollBars_ = 0, alignment_ = 0;
  bool locked_ = false, multiLine_ = false;
  QString passwordChar_;
  QWidget* padre_ = nullptr;
  bool poniendo_ = false;
};

// ---------------------------------------------------------------------------------------------
class CommandButton : public Control {
public:
  CommandButton();
  QString TypeName() const override { return QStringLiteral("CommandButton"); }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& c);
  // Enter anywhere on the form clicks the Default button; Esc clicks the Cancel button.
  bool Default() const { return default_; }
  void SetDefault(bool d);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool c) { cancel_ = c; }
  int Style() const { return style_; }  // 1 graphical: its BackColor shows
  void SetStyle(int s) {
    style_ = s;
    AplicaEstilo();
  }
  Picture PictureValue() const { return picture_; }
  void SetPicture(const Picture& p);
  // Setting Value True clicks the button.
  void SetValue(bool v) {
    if (v) Click();
  }
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;
  bool ClickAlSoltar() const override { return false; }

protected:
  void AplicaEstilo() override;

private:
  QString caption_;
  bool default_ = false, cancel_ = false;
  int style_ = 0;
  Picture picture_;
};

// ---------------------------------------------------------------------------------------------
class CheckBox : public Control {
public:
  CheckBox();
  QString TypeName() const override { return QStringLiteral("CheckBox"); }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& c);
  int Value() const { return value_; }  // 0 unchecked, 1 checked, 2 greyed
  // Raises Click inside the assignment when the value changes.
  void SetValue(int v);
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;
  bool ClickAlSoltar() const override { return false; }

protected:
  void AplicaEstilo() override;

private:
  void Muestra();
  QString caption_;
  int value_ = 0;
};

// ---------------------------------------------------------------------------------------------
class OptionButton : public Control {
public:
  OptionButton();
  QString TypeName() const override { return QStringLiteral("OptionButton"); }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& c);
  bool Value() const { return value_; }
  // True releases the other option buttons of the same container and raises Click when it changes.
  void SetValue(bool v);
  int Style() const { return style_; }  // 1 drawn as a push button
  void SetStyle(int s);
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;
  bool ClickAlSoltar() const override { return false; }

protected:
  void AplicaEstilo() override;
  bool TeclaPresionada(QKeyEvent* e) override;

private:
  void Muestra();
  QString caption_;
  bool value_ = false;
  int style_ = 0;
  QWidget* padre_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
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
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;
  bool ClickAlSoltar() const override { return false; }

protected:
  void AplicaEstilo() override;

private:
  void IndiceDelUsuario(int i);
  int style_ = 0, listIndex_ = -1, newIndex_ = -1;
  bool sorted_ = false, poniendo_ = false;
  QString ultimoTexto_;
  std::vector<int> itemData_;
};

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
  void SetSorted(bool s) { sorted_ = s; }
  int MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(int m);
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;
  bool ClickAlSoltar() const override { return false; }

protected:
  void AplicaEstilo() override;

private:
  int listIndex_ = -1, newIndex_ = -1, multiSelect_ = 0;
  bool sorted_ = false, poniendo_ = false;
  std::vector<int> itemData_;
};

// ---------------------------------------------------------------------------------------------
class Frame : public Control, public Contenedor {
public:
  Frame();
  QString TypeName() const override { return QStringLiteral("Frame"); }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& c);
  bool PuedeTenerFoco() const override { return false; }
  QWidget* Superficie(int) override { return widget_; }
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;

protected:
  void AplicaEstilo() override;

private:
  QString caption_;
};

// ---------------------------------------------------------------------------------------------
// A drawing surface and container. Drawing (Cls, Line, PaintPicture, Print) is persistent; the
// Picture property is a separate picture shown under the drawing.
class PictureBox : public Control, public Contenedor {
public:
  PictureBox();
  QString TypeName() const override { return QStringLiteral("PictureBox"); }
  Picture PictureValue() const { return picture_; }
  void SetPicture(const Picture& p);
  bool AutoRedraw() const { return autoRedraw_; }
  void SetAutoRedraw(bool a) { autoRedraw_ = a; }
  void SetBackColor(int c) override;  // clears the drawing, as the original
  void Cls();
  // Line (x1,y1)-(x2,y2), colour [B: box, BF: filled box], in the box's scale.
  void Line(double x1, double y1, double x2, double y2, int color, bool caja = false, bool relleno = false);
  void Circle(double x, double y, double radio, int color);
  void PaintPicture(const Picture& p, double x, double y, std::optional<double> w = {}, std::optional<double> h = {});
  void Print(const QString& texto);
  double CurrentX() const { return currentX_; }
  double CurrentY() const { return currentY_; }
  void SetCurrentX(double x) { currentX_ = x; }
  void SetCurrentY(double y) { currentY_ = y; }
  int FillStyle() const { return fillStyle_; }
  void SetFillStyle(int f) { fillStyle_ = f; }
  int FillColor() const { return fillColor_; }
  void SetFillColor(int c) { fillColor_ = c; }
  int DrawWidth() const { return drawWidth_; }
  void SetDrawWidth(int w) { drawWidth_ = w; }
  int DrawMode() const { return drawMode_; }  // 13 copy pen, 10 not-xor pen
  void SetDrawMode(int m) { drawMode_ = m; }
  // Client area in the box's scale (twips unless a user scale was set).
  double ScaleWidth() const;
  double ScaleHeight() const;
  void SetScaleWidth(double w) { escalaW_ = w; }
  void SetScaleHeight(double h) { escalaH_ = h; }
  // HIMETRIC to twips (the only conversion the program uses): ScaleX(v, vbHimetric, vbTwips).
  double ScaleX(double v, int desde = 8, int hacia = 1) const;
  double ScaleY(double v, int desde = 8, int hacia = 1) const;
  double TextWidth(const QString& s) const;
  double TextHeight(const QString& s) const;
  // The drawing as it stands (for tests and for SavePicture of the drawn image).
  QImage Imagen() const;
  QWidget* Superficie(int) override { return widget_; }
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;
  void Pinta(class QPainter& p);

protected:
  void AplicaEstilo() override;
  void AplicaGeometria() override;

private:
  void AseguraDibujo();
  QPointF APixeles(double x, double y) const;
  double FactorX() const;
  double FactorY() const;
  Picture picture_;
  QImage dibujo_;
  bool autoRedraw_ = false;
  double currentX_ = 0, currentY_ = 0, escalaW_ = 0, escalaH_ = 0;
  int fillStyle_ = 1, fillColor_ = 0, drawWidth_ = 1, drawMode_ = 13;
};

class Image : public Control {
public:
  Image();
  QString TypeName() const override { return QStringLiteral("Image"); }
  Picture PictureValue() const { return picture_; }
  void SetPicture(const Picture& p);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool s);
  // A spare text (the program keeps a second caption on some icons).
  QString Texto2;
  bool PuedeTenerFoco() const override { return false; }
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;
  void Pinta(class QPainter& p);

private:
  Picture picture_;
  bool stretch_ = false;
};

// Windowless line: X1..Y2 in twips, container-relative.
class Line : public Control {
public:
  Line();
  QString TypeName() const override { return QStringLiteral("Line"); }
  double X1() const { return x1_; }
  double Y1() const { return y1_; }
  double X2() const { return x2_; }
  double Y2() const { return y2_; }
  void SetPuntos(double x1, double y1, double x2, double y2);
  int BorderColor() const { return borderColor_; }
  void SetBorderColor(int c);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int w);
  bool PuedeTenerFoco() const override { return false; }
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;
  void Pinta(class QPainter& p);

protected:
  void AplicaGeometria() override;

private:
  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  int borderColor_ = vbWindowText, borderWidth_ = 1;
};

class Shape : public Control {
public:
  Shape();
  QString TypeName() const override { return QStringLiteral("Shape"); }
  int ShapeKind() const {
    return shape_;
  }  // 0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded rectangle, 5 rounded square
  void SetShape(int s);
  int FillStyle() const { return fillStyle_; }  // 0 solid, 1 transparent
  void SetFillStyle(int f);
  int FillColor() const { return fillColor_; }
  void SetFillColor(int c);
  int BorderColor() const { return borderColor_; }
  void SetBorderColor(int c);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int w);
  bool PuedeTenerFoco() const override { return false; }
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;
  void Pinta(class QPainter& p);

private:
  int shape_ = 0, fillStyle_ = 1, fillColor_ = 0, borderColor_ = vbWindowText, borderWidth_ = 1;
};

// ---------------------------------------------------------------------------------------------
class Timer : public Control {
public:
  Timer();
  ~Timer() override;
  QString TypeName() const override { return QStringLiteral("Timer"); }
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  void SetEnabled(bool e) override;
  bool PuedeTenerFoco() const override { return false; }
  // Raised every Interval milliseconds while Enabled and Interval > 0.
  Evento<> TimerEvent;
  // Raises the Timer event now (tests drive timers without waiting).
  void Dispara() { TimerEvent(); }
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;

private:
  void Reprograma();
  QTimer* timer_ = nullptr;
  int interval_ = 0;
};

class ScrollBar : public Control {
public:
  explicit ScrollBar(bool horizontal = true);
  QString TypeName() const override {
    return horizontal_ ? QStringLiteral("HScrollBar") : QStringLiteral("VScrollBar");
  }
  int Min() const { return min_; }
  void SetMin(int v);
  int Max() const { return max_; }
  void SetMax(int v);
  int Value() const { return value_; }
  // Raises Change when the value changes.
  void SetValue(int v);
  int SmallChange() const { return small_; }
  void SetSmallChange(int v);
  int LargeChange() const { return large_; }
  void SetLargeChange(int v);
  Evento<> Scroll;
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;

private:
  bool horizontal_;
  int min_ = 0, max_ = 32767, value_ = 0, small_ = 1, large_ = 1;
  bool poniendo_ = false;
};
class HScrollBar : public ScrollBar {
public:
  HScrollBar() : ScrollBar(true) {}
};
class VScrollBar : public ScrollBar {
public:
  VScrollBar() : ScrollBar(false) {}
};

// ---------------------------------------------------------------------------------------------
// Tabbed container: each tab is a page; child controls name the tab they sit on.
class SSTab : public Control, public Contenedor {
public:
  SSTab();
  QString TypeName() const override { return QStringLiteral("SSTab"); }
  int Tab() const { return tab_; }
  // Raises Click(PreviousTab) when the tab changes.
  void SetTab(int t);
  int Tabs() const { return int(captions_.size()); }
  void SetTabs(int n);
  QString TabCaption(int i) const;
  void SetTabCaption(int i, const QString& c);
  bool TabEnabled(int i) const;
  void SetTabEnabled(int i, bool e);
  bool TabVisible(int i) const;
  void SetTabVisible(int i, bool v);
  double TabHeight() const { return tabHeight_; }
  void SetTabHeight(double h);
  Evento<int> Click;  // PreviousTab
  QWidget* Superficie(int ficha) override;
  QPoint Desplazamiento(int ficha) const override;
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;
  bool ClickAlSoltar() const override { return false; }

protected:
  void AplicaEstilo() override;
  void AplicaGeometria() override;

private:
  void Reconstruye();
  void MuestraPagina();
  int tab_ = 0;
  double tabHeight_ = 300;
  std::vector<QString> captions_;
  std::vector<bool> habilitadas_, visibles_;
  std::vector<QPointer<QWidget>> paginas_;
  class QTabBar* barra_ = nullptr;
  bool poniendo_ = false;
};

// ---------------------------------------------------------------------------------------------
struct Panel {
  QString Key, Text, ToolTipText;
  double Width = 1440;  // twips
  int Alignment = 0, AutoSize = 0, Style = 0, Bevel = 1;
  bool Visible = true;
  int Index = 0;
};
class StatusBar : public Control {
public:
  StatusBar();
  QString TypeName() const override { return QStringLiteral("StatusBar"); }
  // Panels are 1-based, by index or by key (case ignored); a missing one raises error 35600 or 35601.
  Panel& Panels(int indice);
  Panel& Panels(const QString& clave);
  int PanelsCount() const { return int(panels_.size()); }
  Panel& AddPanel(int indice = -1, const QString& clave = QString(), const QString& texto = QString());
  void ClearPanels();
  QString SimpleText() const { return simpleText_; }
  void SetSimpleText(const QString& t) {
    simpleText_ = t;
    Refresca();
  }
  int Style() const { return style_; }  // 0 panels, 1 simple text
  void SetStyle(int s) {
    style_ = s;
    Refresca();
  }
  // 2 = aligned to the bottom of the form, full width (the default).
  int Align() const { return align_; }
  void SetAlign(int a) { align_ = a; }
  bool PuedeTenerFoco() const override { return false; }
  void Refresca();
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;
  void Pinta(class QPainter& p);

private:
  std::vector<Panel> panels_;
  QString simpleText_;
  int style_ = 0, align_ = 2;
};

class ProgressBar : public Control {
public:
  ProgressBar();
  QString TypeName() const override { return QStringLiteral("ProgressBar"); }
  int Min() const { return min_; }
  void SetMin(int v);
  int Max() const { return max_; }
  void SetMax(int v);
  int Value() const { return value_; }
  // Error 380 outside Min..Max, as the original.
  void SetValue(int v);
  bool PuedeTenerFoco() const override { return false; }
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;

private:
  void Muestra();
  int min_ = 0, max_ = 100, value_ = 0;
};

struct ListImage {
  QString Key, Tag;
  int Index = 0;
  Picture PictureValue;
};
class ImageList : public Control {
public:
  ImageList();
  QString TypeName() const override { return QStringLiteral("ImageList"); }
  ListImage& Add(int indice = -1, const QString& clave = QString(), const Picture& p = {});
  ListImage& ListImages(int indice);  // 1-based
  ListImage& ListImages(const QString& clave);
  bool Existe(const QString& clave) const;
  int Count() const { return int(imagenes_.size()); }
  void Clear() { imagenes_.clear(); }
  double ImageWidth = 16, ImageHeight = 16;  // pixels, as the original
  bool PuedeTenerFoco() const override { return false; }
  void CreaWidget(QWidget*) override {}
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;

private:
  std::vector<ListImage> imagenes_;
};

// ---------------------------------------------------------------------------------------------
// The open and save dialogs, answered by the operator (Qt dialogs in the program, a script in tests).
enum : int {
  cdlOFNReadOnly = 0x1,
  cdlOFNOverwritePrompt = 0x2,
  cdlOFNHideReadOnly = 0x4,
  cdlOFNNoChangeDir = 0x8,
  cdlOFNAllowMultiselect = 0x200,
  cdlOFNPathMustExist = 0x800,
  cdlOFNFileMustExist = 0x1000,
  cdlOFNExplorer = 0x80000,
  cdlOFNLongNames = 0x200000,
  cdlOFNNoLongNames = 0x40000,
};
class CommonDialog : public Control {
public:
  CommonDialog();
  QString TypeName() const override { return QStringLiteral("CommonDialog"); }
  QString FileName, FileTitle, Filter, DialogTitle, InitDir, DefaultExt;
  int FilterIndex = 1, Flags = 0, MaxFileSize = 260;
  bool CancelError = false;
  // Cancel leaves FileName empty, or raises error 32755 when CancelError is set.
  void ShowOpen();
  void ShowSave();
  bool PuedeTenerFoco() const override { return false; }
  void CreaWidget(QWidget*) override {}
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;

private:
  void Resultado(const QString& ruta);
};

class RichTextBox : public Control {
public:
  RichTextBox();
  QString TypeName() const override { return QStringLiteral("RichTextBox"); }
  QString Text() const;
  void SetText(const QString& t);
  QString TextRTF() const;
  void SetTextRTF(const QString& t);
  int SelStart() const;
  void SetSelStart(int s);
  int SelLength() const;
  void SetSelLength(int l);
  QString SelText() const;
  void SetSelText(const QString& t);
  void SetSelColor(int c);
  void SetSelBold(bool b);
  bool Locked() const { return locked_; }
  void SetLocked(bool l);
  void LoadFile(const QString& archivo);
  void SaveFile(const QString& archivo);
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  void CopiaDiseno(const Control& otro) override;

protected:
  void AplicaEstilo() override;
  bool QuiereTecla(int keyCode) const override { return keyCode == vbKeyReturn; }

private:
  QString ultimo_;
  bool locked_ = false;
};

// ---------------------------------------------------------------------------------------------
// A menu item: a top-level menu of a form or an entry of another menu. "-" as caption is a separator.
class Menu : public Control {
public:
  Menu();
  QString TypeName() const override { return QStringLiteral("Menu"); }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& c) { caption_ = c; }
  bool Checked() const { return checked_; }
  void SetChecked(bool c) { checked_ = c; }
  void SetVisible(bool v) override { visible_ = v; }
  void SetEnabled(bool e) override { enabled_ = e; }
  // Entries whose container is this menu, in creation order.
  std::vector<Menu*> Entradas() const;
  bool PuedeTenerFoco() const override { return false; }
  void CreaWidget(QWidget*) override {}
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CopiaDiseno(const Control& otro) override;

private:
  QString caption_;
  bool checked_ = false;
};
