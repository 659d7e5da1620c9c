// FrmDisenoVista: the view designer of the data-grid control, for administrators. The administrator
// picks a table (or the host's own), the fields to show, a field to group by and the fields to total
// with COUNT or SUM, and saves the view under a name (or runs it without saving). Its lower part runs an
// SQL script on the main database and says what came of it.
#pragma once

#include "controls/datagrid/vistasgrilla.h"
#include "platform/forms/controles.h"
#include "platform/forms/editorsql.h"
#include "platform/forms/forms.h"

class ConsultaVistas;
class QzDbGridCFiltros;

class FrmDisenoVista : public Form {
public:
  FrmDisenoVista(ConsultaVistas& consulta, QzDbGridCFiltros& grilla);

  Ctl<Label> lblTabla{this, "lblTabla"};
  Ctl<ComboBox> cboTabla{this, "cboTabla"};
  Ctl<ListBox> lstCampos{this, "lstCampos"};
  Ctl<ComboBox> cboGrupo{this, "cboGrupo"};
  Ctl<ListBox> lstTotales{this, "lstTotales"};
  Ctl<ComboBox> cboFuncion{this, "cboFuncion"};
  Ctl<TextBox> txtNombre{this, "txtNombre"};
  Ctl<CommandButton> cmdGrabar{this, "cmdGrabar"};
  Ctl<CommandButton> cmdEjecutar{this, "cmdEjecutar"};
  Ctl<CommandButton> cmdBorrar{this, "cmdBorrar"};
  Ctl<CommandButton> cmdCerrar{this, "cmdCerrar"};
  Ctl<EditorSql> txtScript{this, "txtScript"};
  Ctl<CommandButton> cmdScript{this, "cmdScript"};
  Ctl<Label> lblResultado{this, "lblResultado"};

  // Shows the designer, its lists filled again.
  void Abre();
  // The table list: the host's table alone (locked) or every table and view of the database.
  void CargaTablas();
  // The definition as the controls hold it.
  DefinicionVista Definicion() const;
  // Puts a saved view into the controls.
  void MuestraDefinicion(const DefinicionVista& d);

  void cmdGrabar_Click();
  void cmdEjecutar_Click();
  void cmdBorrar_Click();
  void cmdScript_Click();

protected:
  void Form_Load() override;

private:
  void CargaCampos();
  ConsultaVistas& consulta_;
  QzDbGridCFiltros& grilla_;
};
