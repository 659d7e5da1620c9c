// The small semi-transparent notice that shows how a command-mode transfer goes: a frameless window that
// slides in beside the taskbar without taking the focus and stays above the other windows while files move.
#pragma once

#include "platform/forms/forms.h"

class FrmNotificacionRecepcioon : public Form {
public:
  FrmNotificacionRecepcioon();
  Ctl<Label> LblTitulo{this, "LblTitulo"};
  Ctl<Label> LblInfo{this, "LblInfo"};
  Ctl<Label> LblProgreso{this, "LblProgreso"};
  Ctl<ProgressBar> pb{this, "pb"};

protected:
  void Form_Load() override;
};

// The status box into which the client writes the server's reply after a refused command. Nothing shows
// it; it stays loaded and hidden.
class FrmMsg : public Form {
public:
  FrmMsg();
  Ctl<Label> lbllinea1{this, "lbllinea1"};
  Ctl<Label> lblArchivo{this, "lblArchivo"};
  Ctl<ProgressBar> pbTotal{this, "pbTotal"};

protected:
  void Form_Load() override;
};

// A progress bar told "done of total" with totals beyond its 32-bit range scaled down.
void FijaProgreso(ProgressBar& pb, qint64 hecho, qint64 total);
