// A sample form with every core control, built from a design table, whose handlers write a trace
// ("txtfields(0).Validate", "Form.KeyDown 65 0") for the event-order tests.
#pragma once

#include "platform/forms/forms.h"

#include <QStringList>

class FrmMuestra : public Form {
public:
  FrmMuestra();

  Arr<TextBox> txtfields{this, "txtfields"};
  Ctl<TextBox> TxtNotas{this, "TxtNotas"};
  Ctl<Label> LblTitulo{this, "LblTitulo"};
  Ctl<CommandButton> CmdAceptar{this, "CmdAceptar"};
  Ctl<CommandButton> CmdCancelar{this, "CmdCancelar"};
  Ctl<CheckBox> ChkProforma{this, "ChkProforma"};
  Arr<OptionButton> OptModo{this, "OptModo"};
  Ctl<ComboBox> CboUnegocio{this, "CboUnegocio"};
  Ctl<ListBox> LstItems{this, "LstItems"};
  Ctl<Frame> Frame1{this, "Frame1"};
  Ctl<PictureBox> PicDibujo{this, "PicDibujo"};
  Ctl<Image> ImgLogo{this, "ImgLogo"};
  Ctl<Line> Line1{this, "Line1"};
  Ctl<Shape> Shape1{this, "Shape1"};
  Ctl<Timer> Timer1{this, "Timer1"};
  Ctl<SSTab> SSTab1{this, "SSTab1"};
  Ctl<TextBox> TxtEnFicha{this, "TxtEnFicha"};
  Ctl<StatusBar> StatB{this, "StatB"};
  Ctl<ProgressBar> Pbar{this, "Pbar"};
  Ctl<ImageList> IlSmall{this, "IlSmall"};
  Ctl<ListView> LvwPendientes{this, "LvwPendientes"};
  Ctl<TreeView> TvwArbol{this, "TvwArbol"};
  Ctl<MSFlexGrid> MSFlexGrid1{this, "MSFlexGrid1"};
  Ctl<CommonDialog> Cd{this, "Cd"};
  Ctl<RichTextBox> RtbTexto{this, "RtbTexto"};
  Ctl<Menu> MnuEmergente{this, "MnuEmergente"};
  Arr<Menu> MnuItem{this, "MnuItem"};

  QStringList traza;
  // What the handlers do besides tracing.
  int consumeTeclaForm = 0;           // KeyCode the form's KeyDown sets to 0
  int cambiaAscii = 0, porAscii = 0;  // KeyPress turns this code into that one
  bool cancelaValidate = false;       // txtfields(0) keeps the focus
  bool tabEnAbajo = false;            // Down in a txtfields box sends a queued Tab
  QString eleccionMenu;

protected:
  void EnlazaEventos() override;
  void Form_Load() override { traza << QStringLiteral("Form.Load"); }
  void Form_Activate() override { traza << QStringLiteral("Form.Activate"); }
  void Form_Deactivate() override { traza << QStringLiteral("Form.Deactivate"); }
  void Form_Resize() override { traza << QStringLiteral("Form.Resize"); }
  void Form_QueryUnload(int&, int modo) override { traza << QStringLiteral("Form.QueryUnload %1").arg(modo); }
  void Form_Unload(int&) override { traza << QStringLiteral("Form.Unload"); }
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_KeyPress(int& KeyAscii) override;
  void txtfields_KeyUp(int Index, int& KeyCode, int Shift) {
    traza << QStringLiteral("txtfields(%1).KeyUp %2 %3").arg(Index).arg(KeyCode).arg(Shift);
  }
  void Form_KeyUp(int& KeyCode, int Shift) override {
    traza << QStringLiteral("Form.KeyUp %1 %2").arg(KeyCode).arg(Shift);
  }
};
