#pragma once

#include "control.h"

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
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;
  void Pinta(class QPainter& p);

private:
  void PanelesDeDiseno(const QString& v);
  std::vector<Panel> panels_;
  QString simpleText_;
  int style_ = 0, align_ = 2;
};
