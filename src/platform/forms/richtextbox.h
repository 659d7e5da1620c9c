/*
 * Declares a multi-line text control over a QTextEdit, with RTF loading and saving that keeps the
 * text and the font name, not the colour or bold set on a selection.
 */
#pragma once

#include "control.h"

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
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;

protected:
  void AplicaEstilo() override;
  /* Return alone is claimed, since in a multi-line box it starts a new line. */
  bool QuiereTecla(int keyCode) const override { return keyCode == vbKeyReturn; }

private:
  /* The text at the last Change, against which the next textChanged is compared. */
  QString ultimo_;
  bool locked_ = false;
};
