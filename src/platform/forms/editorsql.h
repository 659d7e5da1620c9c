// A plain text editor for SQL text: monospaced, with SQL key words, text literals, numbers and comments
// coloured as the operator types. Text and Change as a multi-line text box.
#pragma once

#include "control.h"

class QPlainTextEdit;

class EditorSql : public Control {
public:
  EditorSql();
  QString TypeName() const override { return QStringLiteral("EditorSql"); }
  QString Text() const;
  // Raises Change when the text differs.
  void SetText(const QString& t);
  bool Locked() const { return locked_; }
  void SetLocked(bool l);
  // Colours (0x00BBGGRR) of the kinds of word the highlighting tells apart; -1 keeps the text colour.
  struct Colores {
    int PalabraClave = RGB(0, 153, 255);
    int Texto = RGB(255, 0, 0);
    int Numero = RGB(128, 0, 128);
    int Comentario = RGB(0, 128, 0);
    int Operador = -1;
  };
  Colores ColoresSql() const { return colores_; }
  void SetColoresSql(const Colores& c);
  // What the highlighting makes of one line: (start, length, colour) runs.
  struct Tramo {
    int Inicio, Largo, Color;
  };
  std::vector<Tramo> Tramos(const QString& linea) const;

  void CreaWidget(QWidget* padre) override;
  const TablaPropiedades& Propiedades() const override;

protected:
  void AplicaEstilo() override;
  bool QuiereTecla(int keyCode) const override { return keyCode == vbKeyReturn || keyCode == vbKeyTab; }

private:
  QPlainTextEdit* area() const;
  QString ultimo_;
  bool locked_ = false, poniendo_ = false;
  Colores colores_;
  class ResaltadorSql* resaltador_ = nullptr;
};
