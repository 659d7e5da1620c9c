// The light theme every form applies from its load handler: one palette per style number, the workstation's
// font face and size for small fonts, flat buttons, text boxes and combo boxes with accept and cancel faces
// blended toward green and red, and the palette index handed to the icon toolbars of the form.
#pragma once

#include "platform/forms/forms.h"

#include <QString>
#include <cstdint>

// The nine colours (0x00BBGGRR) one theme call works with.
struct PaletaFormulario {
  int FondoFormulario = 0;
  int FondoFijoGrilla = 0;
  int FondoEntrada = 0;
  int TextoGeneral = 0;
  int TextoMarco = 0;
  int FondoBoton = 0;
  int TextoBoton = 0;
  int LineaGrilla = 0;
  int LineaGrillaFija = 0;
  bool operator==(const PaletaFormulario&) const = default;
};

// The palette of a style number; style 1 has a dark row for the main window (frmMDI) and a grey one for
// every other form.
PaletaFormulario PaletaDeEstilo(int estilo, bool esVentanaPrincipal);

// Targets of the accept and cancel blends and their factor.
constexpr int ColorAceptar = 46 | (160 << 8) | (67 << 16);
constexpr int ColorCancelar = 196 | (57 << 8) | (57 << 16);
constexpr float FactorRolBoton = 0.55f;

// Controls that take the theme's palette index as a colour style (the icon toolbars).
class EstiloDeColorAplicable {
public:
  virtual ~EstiloDeColorAplicable() = default;
  virtual void ApplyColorStyle(int indice) = 0;
};

// Themes the form in place. Forzar asks for the flat look; a negative Estilo lets the workstation's setting
// decide. Every load handler calls it as (the form, true, -1). Nothing is reported: a control that refuses
// a value keeps it and the walk goes on.
void AplicarEstiloFormulario(Form& Formulario, bool Forzar = true, int16_t Estilo = -1);

// The toolbar palette index of a style number: 0->1, 1->2, 2->3, 3->4, 4->5, any other->2.
int16_t IndiceEstilo(int Estilo);
// 1 accept, 2 cancel, 0 neither: Cancel, then Default, then the caption's words.
int16_t RolBoton(const CommandButton& Boton);
// Each channel: round-half-even(Factor * (Destino - Base) + Base).
int MezclaColor(int Base, int Destino, float Factor);
// Luma (0.299 R + 0.587 G + 0.114 B) below 140.
bool EsColorOscuro(int Color);
// Whether a tab container (SSTab) holds the control, at most 15 containers up, stopping at the form.
bool EstaEnSSTab(const Control& c);

// Writes a start-up step into the splash form (frmsplash: caption and lblVersion) and into the main
// window's status label (frmmdi: LblDescBotonera); an empty text shows "...". CedeEventos yields once.
void MuestraMensajeInicio(const QString& Texto, bool CedeEventos = true);
// The program's icon on the form, and the flat-toolbar setting on its toolbars (UtilVek1, TBarRep1, Util0011).
void AsignarIconoFormulario(Form& Formulario);
// The program's icon (drawn once; "vekoria.ico" in the current folder replaces it when present).
QImage IconoPrograma();

// Parts of a theme call, exposed for the session's plain windows and for tests.
struct ConfiguracionTema {
  QString Fuente;       // face ("Segoe UI" when missing)
  QString TamanoTexto;  // size text ("9" when missing)
  bool EstiloLeido = false;
  int16_t Estilo = 0;
};
// Reads the three keys of HD627MW.INI for this workstation identity and main database.
ConfiguracionTema LeeConfiguracionTema();
// Installs the theme hooks of the session module's own windows and of the login dialog.
void InstalaTemaSesion();
