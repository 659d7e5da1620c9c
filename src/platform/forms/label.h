/*
 * Declares a text control that cannot take focus, drawn by a QLabel, whose AutoSize and WordWrap
 * flags together decide how its box follows the caption.
 */
#pragma once

#include "control.h"

class QLabel;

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
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;

protected:
  void AplicaEstilo() override;

private:
  QLabel* label() const;
  QString caption_;
  // Alignment is 0 left, 1 right, 2 centred; any other value is drawn as left.
  int alignment_ = 0, backStyle_ = 1;
  bool autoSize_ = false, wordWrap_ = false;
};
