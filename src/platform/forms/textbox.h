#pragma once

#include "control.h"

class QLineEdit;
class QPlainTextEdit;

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
  // The text as a key typed now leaves it before the key itself goes in: without the selection.
  QString TextoSinSeleccion() const;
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
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;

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
