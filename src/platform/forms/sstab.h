#pragma once

#include "control.h"

// Tabbed container: each tab is a page; child controls name the tab they sit on.
class SSTab : public Control, public Contenedor {
public:
  SSTab();
  QString TypeName() const override { return QStringLiteral("SSTab"); }
  int Tab() const { return tab_; }
  // Raises Click(PreviousTab) when the tab changes.
  void SetTab(int t);
  int Tabs() const { return int(captions_.size()); }
  void SetTabs(int n);
  QString TabCaption(int i) const;
  void SetTabCaption(int i, const QString& c);
  bool TabEnabled(int i) const;
  void SetTabEnabled(int i, bool e);
  bool TabVisible(int i) const;
  void SetTabVisible(int i, bool v);
  double TabHeight() const { return tabHeight_; }
  // Where the shown tabs end, in twips from the control's left edge, as the tabs are drawn in the control's font
  // (0 before the control has its window).
  double DerechaFichas() const;
  void SetTabHeight(double h);
  Evento<int> Click;  // PreviousTab
  QWidget* Superficie(int ficha) override;
  QPoint Desplazamiento(int ficha) const override;
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;
  bool ClickAlSoltar() const override { return false; }

protected:
  void AplicaEstilo() override;
  void AplicaGeometria() override;

private:
  void Reconstruye();
  void MuestraPagina();
  int tab_ = 0;
  double tabHeight_ = 300;
  std::vector<QString> captions_;
  std::vector<bool> habilitadas_, visibles_;
  std::vector<QPointer<QWidget>> paginas_;
  class QTabBar* barra_ = nullptr;
  bool poniendo_ = false;
};
