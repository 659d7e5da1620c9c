// User controls written in C++: a surface that holds its own constituent controls (not in the host's
// control collection), with the creation order Initialize -> InitProperties or ReadProperties -> Resize,
// the design values kept by the host's table, and the extender (geometry, focus events) seen by the host.
#pragma once

#include "form.h"

#include <map>

// Design values a host keeps for a user control: read by name, case ignored, with the caller's default.
class PropertyBag {
public:
  PropertyBag() = default;
  explicit PropertyBag(const std::vector<PropiedadDiseno>& p);
  QString ReadProperty(const QString& nombre, const QString& porDefecto = QString()) const;
  bool Existe(const QString& nombre) const;
  void WriteProperty(const QString& nombre, const QString& valor);

private:
  std::map<QString, QString> valores_;  // upper-case names
};

class UserControl : public Control, public Contenedor {
public:
  UserControl();
  ~UserControl() override;
  // The class name (each user control answers its own).
  QString TypeName() const override = 0;

  // Constituents: created on the surface from a design table of the user control's own.
  void CreaConstituyentes(const DisenoFormulario& diseno);
  Control* Constituyente(const QString& nombre, int indice = -1) const;
  Control& ConstituyentePorNombre(const QString& nombre, int indice = -1) const;
  std::vector<Control*> Constituyentes() const;
  Control& CargaConstituyente(const QString& nombre, int indice);
  // Client area in twips.
  double ScaleWidth() const { return Width(); }
  double ScaleHeight() const { return Height(); }

  // Sees keys before the focused constituent; setting KeyCode 0 consumes the key.
  bool KeyPreview = false;

  QWidget* Superficie(int) override { return widget_; }
  bool PuedeTenerFoco() const override;
  void AsignaPropiedad(const QString& nombre, const QString& valor) override;
  void CreaWidget(QWidget* padre) override;
  // Whether `c` is this control's constituent (directly or nested).
  bool Contiene(const Control* c) const;

  // ---- lifecycle the user control overrides
  virtual void UserControl_Initialize() {}
  virtual void UserControl_InitProperties() {}
  virtual void UserControl_ReadProperties(PropertyBag& PropBag) { (void)PropBag; }
  virtual void UserControl_Resize() {}
  virtual void UserControl_Terminate() {}
  virtual void UserControl_KeyDown(int& KeyCode, int Shift) {
    (void)KeyCode;
    (void)Shift;
  }
  virtual void UserControl_KeyPress(int& KeyAscii) { (void)KeyAscii; }
  virtual void UserControl_KeyUp(int& KeyCode, int Shift) {
    (void)KeyCode;
    (void)Shift;
  }
  virtual void UserControl_MouseMove(int Button, int Shift, float X, float Y) {
    (void)Button;
    (void)Shift;
    (void)X;
    (void)Y;
  }

  // Called by the host form after the design values are known (ReadProperties) or for a new placement.
  void Arranca(const std::vector<PropiedadDiseno>& propiedades, bool primeraVez = false);

protected:
  void AplicaGeometria() override;
  void AplicaEstilo() override;

private:
  std::vector<std::unique_ptr<Control>> constituyentes_;
  std::vector<PropiedadDiseno> pendientes_;
  bool arrancado_ = false;
};
