/*
 * Paints a status bar as a row of panels or as one simple text, and manages the list of panels.
 * Panels are found by a number from 1 or by key, and each insertion numbers them again. Pinta
 * reads the list directly, so adding or clearing panels asks for a repaint through Refresca; code
 * that edits a Panel through a returned reference has to call it too.
 */
#include "statusbar.h"

#include "form.h"
#include "controlinterno_p.h"

#include <QPainter>

StatusBar::StatusBar() { AddPanel(); }

void StatusBar::CreaWidget(QWidget* padre) { EstableceWidget(new Lienzo<StatusBar>(this, padre)); }

void StatusBar::Pinta(QPainter& p) {
  const QRect r = widget_->rect();
  p.fillRect(r, ColorQt(vbButtonFace));
  p.setFont(fuente_.Qt());
  p.setPen(ColorQt(vbButtonText));
  // Style 1 shows the simple text alone; the panels are kept but not drawn.
  if (style_ == 1) {
    p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, simpleText_);
    return;
  }
  int x = 0;
  for (size_t i = 0; i < panels_.size(); ++i) {
    const Panel& pa = panels_[i];
    if (!pa.Visible) continue;
    int w = TwipsAPixeles(pa.Width);
    // The last panel with AutoSize 1 (spring) fills what is left.
    if (pa.AutoSize == 1) {
      // resto is the width the later visible panels need. In a 300-pixel bar with panels of 60, 60
      // (spring) and 80, the spring takes 300 - 60 - 80 = 160. It never gets narrower than its own
      // Width, and of two springs the first takes the spare room.
      int resto = 0;
      for (size_t k = i + 1; k < panels_.size(); ++k)
        if (panels_[k].Visible) resto += TwipsAPixeles(panels_[k].Width);
      w = std::max(w, r.width() - x - resto);
    }
    QRect celda(x + 1, 2, w - 2, r.height() - 4);
    p.setPen(ColorQt(vbButtonShadow));
    // One pixel less each way, as drawRect paints its far lines just outside the given size.
    if (pa.Bevel) p.drawRect(celda.adjusted(0, 0, -1, -1));
    p.setPen(ColorQt(vbButtonText));
    p.drawText(celda.adjusted(3, 0, -3, 0), Alineacion(pa.Alignment), pa.Text);
    x += w;
  }
}

void StatusBar::Refresca() {
  if (widget_) widget_->update();
}

// The reference points into the vector, so adding or clearing panels makes it invalid.
Panel& StatusBar::Panels(int i) {
  if (i < 1 || i > int(panels_.size()))
    ErrorFormularios(35600, QStringLiteral("Índice fuera de los límites (panel %1)").arg(i));
  return panels_[size_t(i - 1)];
}

Panel& StatusBar::Panels(const QString& k) {
  for (auto& p : panels_)
    if (!p.Key.isEmpty() && MismoNombre(p.Key, k)) return p;
  ErrorFormularios(35601, QStringLiteral("No se encontró el elemento (panel %1)").arg(k));
}

Panel& StatusBar::AddPanel(int indice, const QString& clave, const QString& texto) {
  // Keys must be unique, but any number of panels may have none.
  if (!clave.isEmpty())
    for (auto& p : panels_)
      if (MismoNombre(p.Key, clave))
        ErrorFormularios(ErrClaveRepetida, QStringLiteral("La clave %1 ya existe").arg(clave));
  Panel nuevo;
  nuevo.Key = clave;
  nuevo.Text = texto;
  // With 3 panels, 2 inserts before the second one; -1, 0 and 4 add at the end.
  size_t pos = indice < 1 || indice > int(panels_.size()) ? panels_.size() : size_t(indice - 1);
  panels_.insert(panels_.begin() + long(pos), nuevo);
  // Insertion moves the later panels, so Index is set again to match the numbers Panels(int)
  // takes.
  for (size_t i = 0; i < panels_.size(); ++i) panels_[i].Index = int(i + 1);
  Refresca();
  return panels_[pos];
}

void StatusBar::ClearPanels() {
  panels_.clear();
  Refresca();
}

// Replaces the whole list. "A:1440:1|B" gives A a Width of 1440 and AutoSize 1, while B keeps the
// defaults of Panel. Empty text still leaves one panel, with no key.
void StatusBar::PanelesDeDiseno(const QString& v) {
  ClearPanels();
  for (const QString& p : v.split(QLatin1Char('|'))) {
    const QStringList partes = p.split(QLatin1Char(':'));
    Panel& nuevo = AddPanel(-1, partes.value(0));
    if (partes.size() > 1) nuevo.Width = partes[1].toDouble();
    if (partes.size() > 2) nuevo.AutoSize = partes[2].toInt();
  }
}

const TablaPropiedades& StatusBar::Propiedades() const {
  // SimpleText is not copied from a model, whereas the panel list is copied whole, with keys and
  // texts.
  static const TablaPropiedades t{
      &Control::Propiedades(),
      {
          PropSolo<&StatusBar::SetSimpleText>("SimpleText"),
          Prop<&StatusBar::style_, &StatusBar::SetStyle>("Style"),
          Prop<&StatusBar::align_, &StatusBar::SetAlign>("Align"),
          // "KEY:width|KEY2:width": the design form of the panel list.
          {"Panels", [](Control& c, const QString& v) { static_cast<StatusBar&>(c).PanelesDeDiseno(v); },
           CopiaDe<&StatusBar::panels_>()},
      }};
  return t;
}
