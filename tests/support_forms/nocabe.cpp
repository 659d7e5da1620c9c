// What of a shown form a person could not read whole: the form's controls and the constituents of its user
// controls, each measured in its own font as the widget lays it out; the title as the window system shows it.
#include "forms_test.h"

#include "platform/forms/checkbox.h"
#include "platform/forms/combobox.h"
#include "platform/forms/commandbutton.h"
#include "platform/forms/frame.h"
#include "platform/forms/label.h"
#include "platform/forms/listview.h"
#include "platform/forms/msflexgrid.h"
#include "platform/forms/optionbutton.h"
#include "platform/forms/usercontrol.h"
#include "platform/operador/operador.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTreeWidget>
#include <cmath>
#include <map>

namespace Prueba {

QString TituloComoSeMuestra(const QString& titulo) {
  // The program names itself after every window's title (its display name), as the window system writes it,
  // unless the title already ends with it.
  if (titulo.endsWith(TituloPrograma)) return titulo;
  return titulo.isEmpty() ? TituloPrograma : titulo + QStringLiteral(" \u2014 ") + TituloPrograma;
}

namespace {

struct Pieza {
  Control* c;
  QString nombre;  // "Name(index)", a constituent after its user control's name and a dot
};

QString NombreDe(const Control& c) {
  return c.Name() + (c.EsMiembroDeArreglo() ? QStringLiteral("(%1)").arg(c.Index()) : QString());
}

void Reune(const std::vector<Control*>& controles, const QString& prefijo, std::vector<Pieza>& r) {
  for (Control* c : controles) {
    const QString nombre = prefijo + NombreDe(*c);
    r.push_back({c, nombre});
    if (auto* uc = dynamic_cast<UserControl*>(c)) Reune(uc->Constituyentes(), nombre + QLatin1Char('.'), r);
  }
}

QString SinAcelerador(QString t) {
  t.replace(QLatin1String("&&"), QString(QChar(0xE000)));
  t.remove(QLatin1Char('&'));
  t.replace(QChar(0xE000), QLatin1Char('&'));
  return t.trimmed();
}

int Ancho(const QFont& f, const QString& t) { return int(std::ceil(QFontMetricsF(f).horizontalAdvance(t))); }

// The size of the desktop's font as the form wears it: the size most of its captions and boxes have (headings
// in a font of their own are fewer).
QFont LetraDelTitulo(QWidget* ventana, const std::vector<Pieza>& piezas) {
  std::map<double, int> veces;
  for (const Pieza& p : piezas)
    if (QWidget* w = p.c->Widget(); w && (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)))
      ++veces[w->font().pointSizeF()];
  QFont f = ventana->font();
  int mas = 0;
  for (auto [tam, n] : veces)
    if (n > mas && tam > 0) {
      mas = n;
      f.setPointSizeF(tam);
    }
  return f;
}

// The room a caption's text keeps at least beside the next text or control on its line, in pixels.
constexpr int kHueco = 2;

// The part of the lines `renglones` the text's ink takes: lines set closer than their font's height still read
// apart when no letter reaches into the next.
QRect Tinta(const QFontMetrics& fm, const QString& texto, const QRect& renglones) {
  const QRect t = fm.tightBoundingRect(texto);
  return renglones.adjusted(0, std::max(0, fm.ascent() + t.top()), 0, -std::max(0, fm.descent() - t.bottom()));
}

// The ink of a one-line text centred from top to bottom in a widget `alto` pixels tall that keeps `borde` pixels of
// frame each side (a button's); a fault is added when the letters reach into the frame or past the widget.
QRect TintaCentrada(const QFontMetrics& fm, const QString& texto, int alto, int borde, QStringList& r,
                    const QString& nombre) {
  const QRect tinta = Tinta(fm, texto, QRect(0, (alto - fm.height()) / 2, 1, fm.height()));
  if (tinta.top() < borde || tinta.bottom() > alto - 1 - borde)
    r << QStringLiteral("%1: \"%2\" necesita %3 px de alto y tiene %4")
             .arg(nombre, texto)
             .arg(tinta.height() + 2 * borde)
             .arg(alto);
  return tinta;
}

// The rectangle the ink of the caption's text takes inside its widget (null when it has no text); a fault is added
// when the text needs more room than the widget gives it. A label's text, laid out as the label lays it out,
// goes to `ocupa`.
QRect TextoDe(const Pieza& p, QWidget* w, QStringList& r, QRect& ocupa) {
  const QFont& fuente = w->font();
  const QFontMetrics fm(fuente);
  const auto falta = [&](const QString& texto, const char* que, int necesita, int tiene) {
    r << QStringLiteral("%1: \"%2\" necesita %3 px de %4 y tiene %5")
             .arg(p.nombre, texto)
             .arg(necesita)
             .arg(QLatin1String(que))
             .arg(tiene);
  };
  if (auto* l = dynamic_cast<Label*>(p.c)) {
    auto* q = qobject_cast<QLabel*>(w);
    const QString texto = SinAcelerador(l->Caption());
    if (!q || texto.isEmpty()) return {};
    const QRect caja = q->contentsRect().adjusted(q->margin(), q->margin(), -q->margin(), -q->margin());
    const int alineacion = int(q->alignment()) | (q->wordWrap() ? int(Qt::TextWordWrap) : 0);
    // A label lays its caption out as the widget does: wrapped at its width, or on one line.
    const QRect usa = fm.boundingRect(caja, alineacion, texto);
    const int necesita = q->wordWrap() ? usa.width() : std::max(usa.width(), Ancho(fuente, texto));
    if (necesita > caja.width()) falta(texto, "ancho", necesita, caja.width());
    // Its lines from the top: the letters' ink stays inside the box (a line box may reach past it below).
    if (const QRect tinta = Tinta(fm, texto, usa); tinta.bottom() > caja.bottom())
      falta(texto, "alto", tinta.bottom() - caja.top() + 1, caja.height());
    ocupa = usa;
    return Tinta(fm, texto, usa.intersected(caja));
  }
  if (dynamic_cast<CheckBox*>(p.c) || dynamic_cast<OptionButton*>(p.c)) {
    auto* b = qobject_cast<QAbstractButton*>(w);
    const QString texto = b ? SinAcelerador(b->text()) : QString();
    if (texto.isEmpty()) return {};
    int marca = 8;  // an option drawn as a button keeps its margins
    if (!w->inherits("QPushButton")) {
      const bool caja = dynamic_cast<CheckBox*>(p.c);
      marca =
          w->style()->pixelMetric(caja ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
          w->style()->pixelMetric(caja ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr,
                                  w);
    }
    const int necesita = marca + Ancho(fuente, texto);
    if (necesita > w->width()) falta(texto, "ancho", necesita, w->width());
    const QRect tinta = TintaCentrada(fm, texto, w->height(), w->inherits("QPushButton") ? 2 : 0, r, p.nombre);
    if (w->inherits("QPushButton")) return {};
    return QRect(marca, tinta.top(), std::min(necesita, w->width()) - marca, tinta.height());
  }
  if (dynamic_cast<CommandButton*>(p.c)) {
    auto* b = qobject_cast<QAbstractButton*>(w);
    const QString texto = b ? SinAcelerador(b->text()) : QString();
    if (texto.isEmpty()) return {};
    if (Ancho(fuente, texto) + 8 > w->width()) falta(texto, "ancho", Ancho(fuente, texto) + 8, w->width());
    TintaCentrada(fm, texto, w->height(), 2, r, p.nombre);
    return {};  // a button is drawn over what lies under it
  }
  if (dynamic_cast<Frame*>(p.c)) {
    auto* g = qobject_cast<QGroupBox*>(w);
    const QString texto = g ? SinAcelerador(g->title()) : QString();
    if (texto.isEmpty()) return {};
    if (Ancho(fuente, texto) + 16 > w->width()) falta(texto, "ancho", Ancho(fuente, texto) + 16, w->width());
    return QRect(8, 0, std::min(Ancho(fuente, texto), w->width() - 8), fm.height());
  }
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    // Whichever entry is chosen shows whole in the box beside its arrow.
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.editable = c->isEditable();
    o.frame = c->hasFrame();
    const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
    for (int i = 0; i < c->count(); ++i)
      if (const QString t = c->itemText(i); Ancho(fuente, t) + 2 > campo.width())
        falta(t, "ancho", Ancho(fuente, t) + 2, campo.width());
    return {};
  }
  if (auto* lv = dynamic_cast<ListView*>(p.c); lv && lv->Vista() && !lv->Vista()->isHeaderHidden()) {
    QTreeWidget* t = lv->Vista();
    for (int i = 0; i < t->columnCount(); ++i) {
      const int tiene = t->header()->sectionSize(i);
      const QString texto = t->headerItem()->text(i).trimmed();
      if (tiene <= 0 || t->header()->isSectionHidden(i) || texto.isEmpty()) continue;
      if (const int necesita = t->header()->sectionSizeHint(i); necesita > tiene)
        falta(texto, "ancho", necesita, tiene);
    }
    return {};
  }
  if (auto* g = dynamic_cast<MSFlexGrid*>(p.c); g && g->FixedRows() > 0) {
    for (int i = 0; i < g->Cols(); ++i) {
      const QString texto = g->TextMatrix(0, i).trimmed();
      const int tiene = TwipsAPixeles(g->ColWidth(i));
      if (tiene > 0 && !texto.isEmpty() && Ancho(fuente, texto) + 6 > tiene)
        falta(texto, "ancho", Ancho(fuente, texto) + 6, tiene);
    }
    return {};
  }
  if (auto* barra = w->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    for (int i = 0; i < barra->count(); ++i) {
      if (!barra->isTabVisible(i)) continue;
      const QString texto = SinAcelerador(barra->tabText(i));
      const QRect ficha = barra->tabRect(i);
      if (!barra->rect().contains(ficha) || ficha.right() >= w->width())
        r << QStringLiteral("%1: la ficha \"%2\" queda fuera de la tira").arg(p.nombre, texto);
      else if (Ancho(barra->font(), texto) > ficha.width())
        falta(texto, "ancho", Ancho(barra->font(), texto), ficha.width());
    }
  }
  return {};
}

QString Caja(const QRect& c) {
  return QStringLiteral("%1,%2 %3x%4").arg(c.x()).arg(c.y()).arg(c.width()).arg(c.height());
}

bool EsAncestro(QWidget* a, QWidget* w) {
  for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
    if (p == a) return true;
  return false;
}

// Controls that only paint a background or a line under the others.
bool EsFondo(const Control& c) {
  const QString t = c.TypeName();
  return MismoNombre(t, QStringLiteral("Shape")) || MismoNombre(t, QStringLiteral("Line")) ||
         MismoNombre(t, QStringLiteral("Image"));
}

}  // namespace

QStringList NoCabe(Form& f) {
  QStringList r;
  QWidget* v = f.Ventana();
  if (!v) return {QStringLiteral("la ventana no existe")};
  std::vector<Pieza> todas;
  Reune(f.Controls(), QString(), todas);
  std::vector<Pieza> piezas;
  for (const Pieza& p : todas)
    if (QWidget* w = p.c->Widget(); w && w->isVisibleTo(v) && w->width() > 0 && w->height() > 0) piezas.push_back(p);

  // The window on its screen, and its title as the title bar shows it: the bar keeps room for the icon and the
  // close box, and the minimise and maximise boxes of a window that has them.
  // (The window system places it: its size is what must fit.)
  const QSize marco(TwipsAPixeles(f.Width()), TwipsAPixeles(f.Height()));  // with its frame and title bar
  if (QScreen* s = v->screen();
      s && (marco.width() > s->availableGeometry().width() || marco.height() > s->availableGeometry().height()))
    r << QStringLiteral("la ventana (%1x%2) no cabe en la pantalla (%3x%4)")
             .arg(marco.width())
             .arg(marco.height())
             .arg(s->availableGeometry().width())
             .arg(s->availableGeometry().height());
  const QString titulo = TituloComoSeMuestra(v->windowTitle());
  int cajas = 70;  // the icon, the close box and the bar's margins
  for (Qt::WindowType b : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
    if (v->windowFlags() & b) cajas += 30;
  if (const int necesita = Ancho(LetraDelTitulo(v, piezas), titulo) + cajas; necesita > marco.width())
    r << QStringLiteral("el título \"%1\" necesita %2 px y la ventana tiene %3")
             .arg(titulo)
             .arg(necesita)
             .arg(marco.width());

  struct Texto {
    const Pieza* p;
    QRect rect;  // in the window's pixels
  };
  std::vector<Texto> textos;
  for (const Pieza& p : piezas) {
    QWidget* w = p.c->Widget();
    QRect ocupa = w->rect();  // what must be inside the container and the window
    const QRect t = TextoDe(p, w, r, ocupa);
    const QPoint origen = w->mapTo(v, QPoint(0, 0));
    if (!t.isEmpty()) textos.push_back({&p, t.translated(origen)});
    // A user control is what its constituents show (the toolbar's surface reaches past the window's edges).
    if (auto* uc = dynamic_cast<UserControl*>(p.c); uc && !uc->Constituyentes().empty()) continue;
    // So is a frame with neither border nor caption: what it holds is checked against it and the window.
    if (auto* m = dynamic_cast<Frame*>(p.c); m && m->BorderStyle() == 0 && SinAcelerador(m->Caption()).isEmpty())
      continue;
    const QRect enVentana = ocupa.translated(origen);
    if (!v->rect().contains(enVentana))
      r << QStringLiteral("%1 (%2) queda fuera de la ventana (%3)").arg(p.nombre, Caja(enVentana), Caja(v->rect()));
    if (QWidget* padre = w->parentWidget(); padre && padre != v) {
      const QRect enPadre = ocupa.translated(w->pos());
      if (!padre->rect().contains(enPadre))
        r << QStringLiteral("%1 (%2) queda fuera de su contenedor (%3)")
                 .arg(p.nombre, Caja(enPadre), Caja(padre->rect()));
    }
  }
  // A caption's text runs into no other control: into another caption's text, a box, a list or a button.
  const auto textoDe = [&](const Pieza& p) -> const Texto* {
    for (const Texto& t : textos)
      if (t.p == &p) return &t;
    return nullptr;
  };
  for (const Texto& t : textos)
    for (const Pieza& o : piezas) {
      QWidget *a = t.p->c->Widget(), *b = o.c->Widget();
      if (a == b || EsAncestro(a, b) || EsAncestro(b, a) || EsFondo(*o.c)) continue;
      const bool rotulo = dynamic_cast<Label*>(o.c) || dynamic_cast<CheckBox*>(o.c) || dynamic_cast<Frame*>(o.c) ||
                          (dynamic_cast<OptionButton*>(o.c) && !b->inherits("QPushButton"));
      const Texto* suyo = textoDe(o);
      if (rotulo && (!suyo || suyo->p < t.p)) continue;  // a caption counts by its text, each pair once
      const QRect otro = rotulo ? suyo->rect : QRect(b->mapTo(v, QPoint(0, 0)), b->size());
      const bool mismaLinea = t.rect.top() <= otro.bottom() && otro.top() <= t.rect.bottom();
      const int hueco = std::max(otro.left() - t.rect.right(), t.rect.left() - otro.right()) - 1;
      if (mismaLinea && hueco < kHueco)
        r << QStringLiteral("%1 se mete en %2 (a %3 px)").arg(t.p->nombre, o.nombre).arg(hueco);
    }
  return r;
}

QStringList NoCabeEnSusTamanos(Form& f) {
  QWidget* v = f.Ventana();
  if (!v) return {QStringLiteral("la ventana no existe")};
  QStringList r;
  const auto revisa = [&] {
    QCoreApplication::processEvents();
    const QString tam = QStringLiteral("%1x%2: ").arg(TwipsAPixeles(f.Width())).arg(TwipsAPixeles(f.Height()));
    for (const QString& l : NoCabe(f)) r << tam + l;
  };
  revisa();
  QScreen* s = v->screen();
  if (!s || v->minimumSize() == v->maximumSize()) return r;
  const double x = f.Left(), y = f.Top(), ancho = f.Width(), alto = f.Height();
  const QRect pantalla = s->availableGeometry();
  f.Move(PixelesATwips(pantalla.x()), PixelesATwips(pantalla.y()), PixelesATwips(pantalla.width()),
         PixelesATwips(pantalla.height()));
  revisa();
  f.Move(x, y, ancho, alto);
  QCoreApplication::processEvents();
  return r;
}

}  // namespace Prueba
