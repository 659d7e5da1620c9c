// Lib_FrmCons3Tree: the tree lookup dialog. The rows of a two-column query (code, description) become a
// tree of codes, a code hanging under the longest code that begins it; the operator searches, narrows with
// F5, ticks branches and confirms. The chosen codes are turned into values through the table of the field
// the caller wants back (families, positions, cost centres or accounts).
#pragma once

#include "lookup/colecciones.h"
#include "platform/forms/controles.h"
#include "platform/forms/form.h"
#include "platform/forms/listview.h"

class Lib_FrmCons3Tree : public Form {
public:
  Lib_FrmCons3Tree();
  ~Lib_FrmCons3Tree() override;

  QString sql;
  QString CampoDevuelto;  // "IDFAMILIA", "IDPOSICION" or "CODIGO"
  bool CheckBoxes = false;
  Variant ValorDevuelto;
  ColeccionValores Valores;

  Ctl<PictureBox> picFields{this, "picFields"};
  Arr<ComboBox> CmbSearch{this, "CmbSearch"};
  Ctl<TreeView> TreeV{this, "TreeV"};
  Ctl<Frame> Frame1{this, "Frame1"};
  Ctl<CommandButton> CmdAceptar{this, "CmdAceptar"};
  Ctl<CommandButton> CmdCancelar{this, "CmdCancelar"};
  Ctl<CommandButton> CmdNueva{this, "CmdNueva"};

  void ArmarTreeVFamilias();

protected:
  void EnlazaEventos() override;
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& Cancel) override;

private:
  void ArmarTreeVAutomatico();
  void Arma(const QString& consulta, const char* rutina);
  void Construye();
  void CmbSearch_Change(int Index);
  void CmbSearch_KeyDown(int Index, int& KeyCode, int Shift);
  void CmdAceptar_Click();
  void cmdCancelar_Click();
  void TreeV_NodeCheck(Node* n);
  Variant Busca(const QString& tabla, const QString& codigo);
  QString base_, orden_;
  bool activado_ = false;
};
