/*
 * Shows one page widget at a time under a strip of tabs. The caption, enabled and visible lists
 * hold one entry per tab, and Reconstruye makes the QTabBar and the pages match them once
 * CreaWidget has made the bar. A click on the strip and a change by the program both go through
 * SetTab, which switches the page and raises Click with the previous tab. While poniendo_ is true
 * the bar's signal is ignored, so updates made by code do not come back as clicks.
 */
#include "sstab.h"

#include "form.h"

#include <QPainter>
#include <QTabBar>
#include <algorithm>

namespace {
class TabWidget : public QWidget {
public:
  TabWidget(SSTab* t, QWidget* padre) : QWidget(padre), t_(t) {}
  // Height of the strip in pixels, which tells paintEvent where the page frame starts;
  // AplicaGeometria keeps it up to date.
  int altoBarra = 20;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::Dark));
    // The frame's top line lies on the strip's last row. drawRect paints one pixel beyond the
    // given size: with a strip of 20 and a height of 100, the lines fall on rows 19 and 99.
    p.drawRect(QRect(0, altoBarra - 1, width() - 1, height() - altoBarra));
  }
  SSTab* t_;
};

// The tabs take the strip's designed height: the style's own tab is taller than a designed strip, and
// drawn into the shorter strip it would lose the lower half of its caption.
class BarraFichas : public QTabBar {
public:
  using QTabBar::QTabBar;
  // In pixels; 0 leaves the height to the style.
  int alto = 0;

protected:
  QSize tabSizeHint(int i) const override {
    QSize s = QTabBar::tabSizeHint(i);
    if (alto > 0) s.setHeight(alto);
    return s;
  }
  QSize minimumTabSizeHint(int i) const override {
    QSize s = QTabBar::minimumTabSizeHint(i);
    if (alto > 0) s.setHeight(alto);
    return s;
  }
};
}  // namespace

// Runs before there is a bar, so it just fills the lists: "Tab 0", "Tab 1" and "Tab 2", enabled
// and visible.
SSTab::SSTab() { SetTabs(3); }

void SSTab::CreaWidget(QWidget* padre) {
  auto* w = new TabWidget(this, padre);
  w->setAutoFillBackground(true);
  barra_ = new BarraFichas(w);
  // The bar draws no base line, since TabWidget paints the frame.
  barra_->setDrawBase(false);
  barra_->setExpanding(false);
  // A click on a tab does not take the keyboard focus to the bar.
  barra_->setFocusPolicy(Qt::NoFocus);
  QObject::connect(barra_, &QTabBar::currentChanged, this, [this](int i) {
    // QTabBar reports -1 when it has no current tab.
    if (poniendo_ || i < 0) return;
    SetTab(i);
  });
  EstableceWidget(w);
  AgregaSubwidget(barra_);
  // Comes after EstableceWidget because the pages are created as children of widget_.
  Reconstruye();
}

void SSTab::Reconstruye() {
  if (!barra_) return;
  // Adding, removing, hiding or disabling tabs can change the bar's current tab and emit
  // currentChanged. The flag stays up until tab_ is restored below, or those signals would end in
  // SetTab and raise Click.
  poniendo_ = true;
  while (barra_->count() > Tabs()) barra_->removeTab(barra_->count() - 1);
  while (barra_->count() < Tabs()) barra_->addTab(QString());
  for (int i = 0; i < Tabs(); ++i) {
    barra_->setTabText(i, captions_[size_t(i)]);
    barra_->setTabEnabled(i, habilitadas_[size_t(i)]);
    barra_->setTabVisible(i, visibles_[size_t(i)]);
  }
  while (int(paginas_.size()) < Tabs()) {
    auto* p = new QWidget(widget_);
    // Pages cover the whole control, so they paint no background and let the frame below show.
    p->setAttribute(Qt::WA_NoSystemBackground);
    paginas_.push_back(p);
  }
  while (int(paginas_.size()) > Tabs()) {
    // Deleting a page also deletes the widgets placed on it.
    delete paginas_.back().data();
    paginas_.pop_back();
  }
  // tab_ decides which tab is current, wherever the steps above left the bar.
  barra_->setCurrentIndex(tab_);
  poniendo_ = false;
  AplicaGeometria();
  MuestraPagina();
}

void SSTab::MuestraPagina() {
  // paginas_ holds QPointers, which turn null if a page is destroyed elsewhere, hence the test.
  for (int i = 0; i < int(paginas_.size()); ++i)
    if (paginas_[size_t(i)]) paginas_[size_t(i)]->setVisible(i == tab_);
  // The pages reach up behind the strip, so the bar has to be raised or the shown page would cover
  // it.
  if (barra_) barra_->raise();
}

void SSTab::AplicaGeometria() {
  Control::AplicaGeometria();
  if (!widget_) return;
  // The default of 300 twips is 20 pixels at 15 twips per pixel. At least one pixel is kept,
  // because 0 means the style's own height in BarraFichas.
  const int alto = std::max(1, TwipsAPixeles(tabHeight_));
  static_cast<TabWidget*>(widget_.data())->altoBarra = alto;
  // The captions are set again only when the height has changed, which spares a new layout on each
  // resize.
  if (barra_ && static_cast<BarraFichas*>(barra_)->alto != alto) {
    static_cast<BarraFichas*>(barra_)->alto = alto;
    // Changing a tab's text makes the bar lay its tabs out again with the new height.
    for (int i = 0; i < barra_->count(); ++i) barra_->setTabText(i, barra_->tabText(i));
  }
  if (barra_) barra_->setGeometry(2, 0, widget_->width() - 4, alto);
  for (auto& p : paginas_)
    if (p) p->setGeometry(0, 0, widget_->width(), widget_->height());
  if (barra_) barra_->raise();
}

void SSTab::AplicaEstilo() {
  Control::AplicaEstilo();
  // A new font changes the width of the tabs, and so the result of DerechaFichas.
  if (barra_) barra_->setFont(fuente_.Qt());
}

QWidget* SSTab::Superficie(int ficha) {
  // A negative number, as from a child that names no tab, means the first page.
  if (ficha < 0) ficha = 0;
  // There are no pages before CreaWidget, so until then each request ends in this error.
  if (ficha >= int(paginas_.size()))
    ErrorFormularios(ErrValorPropiedad, QStringLiteral("%1 no tiene la ficha %2").arg(nombre_).arg(ficha));
  return paginas_[size_t(ficha)];
}

// Pages start at the control's own corner, so children need no shift.
QPoint SSTab::Desplazamiento(int) const { return {}; }

double SSTab::DerechaFichas() const {
  if (!barra_) return 0;
  int derecha = 0;
  for (int i = 0; i < barra_->count(); ++i)
    if (barra_->isTabVisible(i)) derecha = std::max(derecha, barra_->tabRect(i).right() + 1);
  return derecha ? PixelesATwips(barra_->x() + derecha) : 0;
}

void SSTab::SetTab(int t) {
  if (t < 0 || t >= Tabs()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Valor de ficha no válido: %1").arg(t));
  // Choosing the current tab again raises no Click.
  if (t == tab_) return;
  const int previa = tab_;
  tab_ = t;
  if (barra_) {
    // The bar follows in silence; its signal would otherwise call SetTab a second time.
    poniendo_ = true;
    barra_->setCurrentIndex(t);
    poniendo_ = false;
  }
  // The focus cannot stay on a control of a page that is no longer shown.
  MuestraPagina();
  if (form_ && form_->ActiveControl() && !form_->ActiveControl()->EstaVisibleEnPantalla())
    form_->OlvidaActivo(form_->ActiveControl());
  // Raised last, so a handler already finds the new tab and page in place.
  Click(previa);
}

// Tabs that remain keep their caption and state. New ones start enabled and visible, and an empty
// caption becomes "Tab" and its number, counted from 0.
void SSTab::SetTabs(int n) {
  if (n < 1) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Tabs no válido"));
  captions_.resize(size_t(n));
  habilitadas_.resize(size_t(n), true);
  visibles_.resize(size_t(n), true);
  for (int i = 0; i < n; ++i)
    if (captions_[size_t(i)].isEmpty()) captions_[size_t(i)] = QStringLiteral("Tab %1").arg(i);
  // Cutting 5 tabs to 3 while the last one is current moves tab_ from 4 to 2, with no Click.
  if (tab_ >= n) tab_ = n - 1;
  Reconstruye();
}

QString SSTab::TabCaption(int i) const {
  if (i < 0 || i >= Tabs()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Ficha no válida: %1").arg(i));
  return captions_[size_t(i)];
}
void SSTab::SetTabCaption(int i, const QString& c) {
  if (i < 0 || i >= Tabs()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Ficha no válida: %1").arg(i));
  captions_[size_t(i)] = c;
  if (barra_) barra_->setTabText(i, c);
}
// Asking about a tab that does not exist gives false, while setting it is an error; TabVisible and
// its setter do the same.
bool SSTab::TabEnabled(int i) const { return i >= 0 && i < Tabs() && habilitadas_[size_t(i)]; }
void SSTab::SetTabEnabled(int i, bool e) {
  if (i < 0 || i >= Tabs()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Ficha no válida: %1").arg(i));
  habilitadas_[size_t(i)] = e;
  if (barra_) barra_->setTabEnabled(i, e);
}
bool SSTab::TabVisible(int i) const { return i >= 0 && i < Tabs() && visibles_[size_t(i)]; }
void SSTab::SetTabVisible(int i, bool v) {
  if (i < 0 || i >= Tabs()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("Ficha no válida: %1").arg(i));
  visibles_[size_t(i)] = v;
  // poniendo_ is not raised here: if hiding the current tab makes the bar move to another, SetTab
  // follows it and Click is raised.
  if (barra_) barra_->setTabVisible(i, v);
}
void SSTab::SetTabHeight(double h) {
  tabHeight_ = h;
  AplicaGeometria();
}

void SSTab::AsignaPropiedad(const QString& n, const QString& v) {
  // "TabCaption(1)" or "TabCaption1": an indexed name no table row can hold.
  if (n.startsWith(QLatin1String("TabCaption"), Qt::CaseInsensitive)) {
    // Skips the 10 letters of "TabCaption", so that both "(1)" and "1" end as 1.
    QString i = n.mid(10);
    i.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    SetTabCaption(i.toInt(), v);
  } else {
    Control::AsignaPropiedad(n, v);
  }
}

const TablaPropiedades& SSTab::Propiedades() const {
  // The three lists are copied together because their sizes must stay equal: Tabs() is the size of
  // captions_ and the others are indexed up to it. That also carries the number of tabs, so the
  // "Tabs" row needs no copier.
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      PropSolo<&SSTab::SetTabs>("Tabs"),
                                      // The designed tab raises no Click.
                                      {"Tab",
                                       [](Control& c, const QString& v) {
                                         auto& t = static_cast<SSTab&>(c);
                                         t.poniendo_ = true;
                                         LeeTexto(v, t.tab_);
                                         t.Reconstruye();
                                       }},
                                      Prop<&SSTab::tabHeight_, &SSTab::SetTabHeight>("TabHeight"),
                                      // "Uno|Dos|Tres": as many tabs, with those captions.
                                      {"Captions",
                                       [](Control& c, const QString& v) {
                                         auto& t = static_cast<SSTab&>(c);
                                         const QStringList l = v.split(QLatin1Char('|'));
                                         // The number of tabs is set first, since SetTabCaption
                                         // refuses a tab that does not exist yet.
                                         t.SetTabs(int(l.size()));
                                         for (int i = 0; i < l.size(); ++i) t.SetTabCaption(i, l[i]);
                                       }},
                                      PropCopia<&SSTab::captions_>(),
                                      PropCopia<&SSTab::habilitadas_>(),
                                      PropCopia<&SSTab::visibles_>(),
                                  }};
  return t;
}
