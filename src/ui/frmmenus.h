// The holder of the suite's popup menus: a form that is never shown. A screen empties PRespuesta, shows one
// of its popups with its own PopupMenu, and reads the command word of the clicked item from PRespuesta.
#pragma once

#include "platform/forms/forms.h"

#include <QString>

class FrmMenus : public Form {
public:
  FrmMenus();
  // The command word stored by the last clicked item; empty after loading.
  QString PRespuesta;
  // Hides the holder (it stays loaded).
  void Salir();
  // A popup or item by name (loads the holder); error 438 when there is none.
  Menu& Popup(const QString& nombre, int indice = -1);

  Ctl<Menu> MNU_Emergente_XV{this, "MNU_Emergente_XV"};
  Ctl<Menu> MNU_Emergente_XV_VerDetalle{this, "MNU_Emergente_XV_VerDetalle"};
  Ctl<Menu> MNU_Emergente_XV_acasad{this, "MNU_Emergente_XV_acasad"};
  Ctl<Menu> MNU_Emergente_XV_VerAsiento{this, "MNU_Emergente_XV_VerAsiento"};
  Ctl<Menu> MNU_Emergente_XV_VerDetalleacasad{this, "MNU_Emergente_XV_VerDetalleacasad"};
  Ctl<Menu> MNU_Emergente_XV_Cancelar{this, "MNU_Emergente_XV_Cancelar"};

protected:
  void EnlazaEventos() override;
  void Form_Load() override;
};

// The holder's one instance, created on first use (loading it empties PRespuesta and themes it).
FrmMenus& FrmMenusGlobal();
