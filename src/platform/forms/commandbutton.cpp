/*
 * Presents a push button whose caption, picture and default flag are kept in the control and
 * copied to a QPushButton when there is one. The widget's clicked signal becomes Click. The
 * default mark, the flat look and the colours reach the widget only through AplicaEstilo, so a
 * change to one of them shows after that call.
 */
#include "commandbutton.h"

#include "form.h"

#include <QPushButton>

CommandButton::CommandButton() {
  backColor_ = vbButtonFace;
  foreColor_ = vbButtonText;
}

void CommandButton::CreaWidget(QWidget* padre) {
  auto* b = new QPushButton(padre);
  // In a dialog, an auto-default button takes over Enter when it gets the focus; switched off,
  // Enter stays with the button marked by SetDefault.
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, this, [this] { Click(); });
  EstableceWidget(b);
}

void CommandButton::SetCaption(const QString& c) {
  caption_ = c;
  if (auto* b = qobject_cast<QPushButton*>(widget_.data())) b->setText(c);
}

void CommandButton::SetDefault(bool d) {
  // One default button per form.
  if (d && form_)
    for (Control* c : form_->Controls())
      if (auto* b = dynamic_cast<CommandButton*>(c); b && b != this) b->default_ = false;
  default_ = d;
  AplicaEstilo();
}

void CommandButton::SetPicture(const Picture& p) {
  picture_ = p;
  if (auto* b = qobject_cast<QPushButton*>(widget_.data())) {
    // An empty picture sets a null icon, which removes the earlier one.
    b->setIcon(p.Vacia() ? QIcon() : QIcon(QPixmap::fromImage(p.Imagen)));
    if (!p.Vacia()) b->setIconSize(p.Imagen.size());
  }
}

void CommandButton::AplicaEstilo() {
  Control::AplicaEstilo();
  auto* b = qobject_cast<QPushButton*>(widget_.data());
  if (!b) return;
  b->setDefault(default_);
  b->setFlat(appearance_ == 0 && style_ == 1);
  // A graphical button shows its BackColor; a standard one keeps the system face.
  if (style_ == 1) {
    b->setAutoFillBackground(true);
    b->setStyleSheet(QStringLiteral("QPushButton{background-color:%1;color:%2;border:1px solid #7a7a7a;}")
                         .arg(ColorQt(backColor_).name(), ColorQt(foreColor_).name()));
  } else {
    // Clears the colours left by an earlier graphical style.
    b->setStyleSheet(QString());
  }
}

const TablaPropiedades& CommandButton::Propiedades() const {
  static const TablaPropiedades t{&Control::Propiedades(),
                                  {
                                      Prop<&CommandButton::caption_, &CommandButton::SetCaption>("Caption"),
                                      PropSolo<&CommandButton::SetDefault>("Default"),
                                      PropSolo<&CommandButton::SetCancel>("Cancel"),
                                      Prop<&CommandButton::style_, &CommandButton::SetStyle>("Style"),
                                      Prop<&CommandButton::picture_, &CommandButton::SetPicture>("Picture"),
                                  }};
  return t;
}
