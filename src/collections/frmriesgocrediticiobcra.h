// FrmRiesgoCrediticioBCRA: the central bank's credit-situation page. Mostrar opens the page (setting
// PaginaBCRA, else the bank's public page) in the desktop's browser; only web addresses are opened. The form
// itself, with its embedded browser and a strip to print the page, is loaded hidden on the way.
#pragma once

#include "platform/forms/forms.h"
#include "platform/forms/toolbar.h"

#include <QString>

// The central bank's public credit-situation page.
extern const QString PaginaBCRAPorDefecto;

class FrmRiesgoCrediticioBCRA : public Form {
public:
  FrmRiesgoCrediticioBCRA();

  Ctl<Toolbar> TbarUtil{this, "TbarUtil"};
  Ctl<WebBrowser> WebBrowser1{this, "WebBrowser1"};

  // The page the embedded browser is sent to when the form loads; the program gives none (empty page).
  QString Direccion;
  // How long the load waits for a busy browser before it tells the operator and goes on.
  int SegundosEspera = 25;

  // Opens the page in the desktop's browser, loading the form (hidden) first; the opener's answer, false for
  // an address that is not a web one (the operator is told).
  bool Mostrar();

protected:
  void EnlazaEventos() override;
  void Form_Load() override;
  void Form_Resize() override;

private:
  void TbarUtil_ButtonClick(const QString& Key);
};
