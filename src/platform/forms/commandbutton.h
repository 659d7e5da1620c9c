#pragma once

#include "control.h"
#include "picture.h"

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
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;
  bool ClickAlSoltar() const override { return false; }

protected:
  void AplicaEstilo() override;

private:
  QString caption_;
  bool default_ = false, cancel_ = false;
  int style_ = 0;
  Picture picture_;
};
