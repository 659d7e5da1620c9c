// Lib_FrmCons3: the list lookup dialog. Given a SELECT it lists the rows with a search combo above each
// column and hands back the values of the chosen row, or of the ticked rows, through its public fields.
// The lookup driver fills the fields, shows it modally, reads the results when it hides and unloads it.
#pragma once

#include "lookup/colecciones.h"
#include "platform/db/recordset.h"
#include "platform/forms/controles.h"
#include "platform/forms/form.h"
#include "platform/forms/listview.h"

#include <QString>

// The maintenance program that Nuevo starts for a consult's table ("SHELL:" + Programa through MenuExes,
// whose workstation setting Programa_<NAME> names the installed command) and its additional parameter.
struct ProgramaMantenimiento {
  QString Programa;
  QString Parametro;
};
ProgramaMantenimiento ProgramaDeMantenimiento(const QString& TablaConsulta);

class Lib_FrmCons3 : public Form {
public:
  Lib_FrmCons3();
  ~Lib_FrmCons3() override;

  // ---- public fields, in the order the driver sets them
  Variant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
  QString MuestraStock;
  QString sql;
  QString CampoDevuelto;
  ColeccionCampos CmpsDevueltos;
  bool CheckBoxes = false;
  QString gConnString;
  Variant ValorDevuelto;
  QString FiltroInicial;
  QString CampoBusqueda;
  bool OrdenarPorLwv = false;
  ColeccionValores Valores;
  ColeccionValores Cantidades;
  bool UsaCantidades = false;
  QString ValoresDefault;
  bool CfgUsaConsultaLIKE = false;
  bool GrabarCfg = false;
  bool UsarUDBC = false;

  // ---- controls
  Ctl<CommandButton> CmdNuevo{this, "CmdNuevo"};
  Ctl<Label> Label1{this, "Label1"};
  Ctl<CommandButton> CmdTodos{this, "CmdTodos"};
  Ctl<PictureBox> picFields{this, "picFields"};
  Arr<ComboBox> CmbSearch{this, "CmbSearch"};
  Ctl<ListView> ListView1{this, "ListView1"};
  Ctl<HScrollBar> HScroll1{this, "HScroll1"};
  Ctl<Frame> Frame1{this, "Frame1"};
  Ctl<CommandButton> CmdAceptar{this, "CmdAceptar"};
  Ctl<CommandButton> CmdCancelar{this, "CmdCancelar"};
  Ctl<CommandButton> CmdNueva{this, "CmdNueva"};

  // ---- public methods
  void CalcularAncho();
  void Leer(long Cdesde, int Cuantas);
  void Encolumnar();
  void OrdenarPorFecha(const QString& Cual);
  long Busqueda(long Clave, const QString& QueValor);
  int IndiceColumna(const QString& Columna);

  // The private state the searches work on, readable for the caller's checks.
  QString TablaConsulta() const { return tablaConsulta_; }
  QString SqlInicial() const { return sqlInicial_; }
  bool EsArticulos() const { return esArticulos_; }
  int IndiceBusqueda() const { return indiceBusqueda_; }

  // The title of the quantity column.
  static QString TituloCantidad() { return QStringLiteral("**Cantidad**"); }

protected:
  void EnlazaEventos() override;
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Unload(int& Cancel) override;

private:
  void Carga();
  void CmdAceptar_Click();
  void CmdCancelar_Click();
  void CmdNueva_Click();
  void CmdTodos_Click();
  void CmdNuevo_Click();
  void CmbSearch_GotFocus(int Index);
  void CmbSearch_LostFocus(int Index);
  void CmbSearch_Change(int Index);
  void CmbSearch_KeyDown(int Index, int& KeyCode, int Shift);
  void ListView1_ColumnClick(ColumnHeader* ColumnHeader);
  void ListView1_KeyDown(int& KeyCode, int Shift);
  void HScroll1_Change();
  void Narrow(int Index);
  void InformaFaltante();
  QString ValorColumna(ListItem& item, int k);
  void FijaValorColumna(ListItem& item, int k, const QString& v);
  void GuardaAnchos();
  bool EnListaDefault(const QString& valor) const;

  bool esArticulos_ = false;
  QString sqlInicial_, sqlBase_, sqlCola_, tablaConsulta_;
  int indiceBusqueda_ = 0;
  Recordset RsConsulta;
  bool cancelado_ = false;
  bool activado_ = false;
};
