/*
 * Turns the choices made in the designer into a view definition, and back, and hands it to the
 * grid's saved views or to a run without saving. Abre loads the form once and refills its table
 * list on each call; the chosen table then decides the field, group and total lists through
 * CargaCampos. Definicion reads the controls afresh whenever a button needs them, so the screen
 * holds the only copy of the view being edited. Saving, running and deleting show a refusal in a
 * message box. The script part works apart from the view, straight on the main database.
 */
#include "frmdisenovista.h"

#include "controls/datagrid/consultavistas.h"
#include "controls/datagrid/qzdbgridcfiltros.h"
#include "data/db_dll.h"
#include "platform/operador/operador.h"

namespace {

const QString kTitulo = QStringLiteral("Atencion");

// The names must match those given to the Ctl members in the header, so renaming a control means
// changing both places. Captions such as lblCampos have no member because the code does not touch
// them.
DisenoFormulario Diseno() {
  return {
      {"Form", "FrmDisenoVista", -1, "", 0, 0, 10200, 8400, "Configurar vista"},
      {"Label", "lblTabla", -1, "", 120, 150, 1400, 255, "Tablas: "},
      {"ComboBox", "cboTabla", -1, "", 1560, 120, 4200, 315, "", {{"Style", "2"}}},
      {"Label", "lblCampos", -1, "", 120, 560, 3000, 255, "Campos a mostrar"},
      {"ListBox", "lstCampos", -1, "", 120, 840, 3300, 3300, "", {{"MultiSelect", "1"}}},
      {"Label", "lblGrupo", -1, "", 3600, 560, 3000, 255, "Agrupar por"},
      {"ComboBox", "cboGrupo", -1, "", 3600, 840, 3000, 315, "", {{"Style", "2"}}},
      {"Label", "lblTotales", -1, "", 3600, 1320, 3000, 255, "Campos a totalizar"},
      {"ListBox", "lstTotales", -1, "", 3600, 1600, 3000, 2540, "", {{"MultiSelect", "1"}}},
      {"Label", "lblFuncion", -1, "", 6780, 1320, 1500, 255, "Función"},
      {"ComboBox", "cboFuncion", -1, "", 6780, 1600, 1500, 315, "", {{"Style", "2"}}},
      {"Label", "lblNombre", -1, "", 6780, 560, 3200, 255, "Nombre de la vista"},
      {"TextBox", "txtNombre", -1, "", 6780, 840, 3200, 315, ""},
      {"CommandButton", "cmdGrabar", -1, "", 6780, 2400, 1500, 420, "Grabar"},
      {"CommandButton", "cmdEjecutar", -1, "", 8400, 2400, 1500, 420, "Ejecutar"},
      {"CommandButton", "cmdBorrar", -1, "", 6780, 2940, 1500, 420, "Borrar vista"},
      {"CommandButton", "cmdCerrar", -1, "", 8400, 2940, 1500, 420, "Cerrar"},
      {"Label", "lblScript", -1, "", 120, 4320, 6000, 255, "Script SQL (se ejecuta en la base de la empresa)"},
      {"EditorSql", "txtScript", -1, "", 120, 4600, 8160, 2900, ""},
      {"CommandButton", "cmdScript", -1, "", 8400, 4600, 1500, 420, "Ejecutar script"},
      {"Label", "lblResultado", -1, "", 120, 7620, 9800, 480, ""},
  };
}

// The result follows the order of the list, not of the picking: with A, B and C listed and C
// marked before A, it gives A, C.
QStringList Elegidos(const ListBox& l) {
  QStringList r;
  for (int i = 0; i < l.ListCount(); ++i)
    if (l.Selected(i)) r << l.List(i);
  return r;
}

}  // namespace

FrmDisenoVista::FrmDisenoVista(ConsultaVistas& consulta, QzDbGridCFiltros& grilla)
    : Form(QStringLiteral("FrmDisenoVista"), Diseno()), consulta_(consulta), grilla_(grilla) {}

void FrmDisenoVista::Form_Load() {
  cboFuncion->AddItem(QStringLiteral("SUM"));
  cboFuncion->AddItem(QStringLiteral("COUNT"));
  // Definicion takes anything but COUNT as a sum, so the combo starts on the function that stands
  // for that.
  cboFuncion->SetListIndex(0);
  // Another table has other columns, so the field lists are rebuilt and the marks made for the
  // earlier table go.
  cboTabla->Click = [this] { CargaCampos(); };
  cmdGrabar->Click = [this] { cmdGrabar_Click(); };
  cmdEjecutar->Click = [this] { cmdEjecutar_Click(); };
  cmdBorrar->Click = [this] { cmdBorrar_Click(); };
  cmdCerrar->Click = [this] { Hide(); };
  cmdScript->Click = [this] { cmdScript_Click(); };
}

void FrmDisenoVista::Abre() {
  // Loading comes first because CargaTablas returns at once on a form that is not loaded.
  if (!Cargado()) Load();
  CargaTablas();
  Show();
}

void FrmDisenoVista::CargaTablas() {
  if (!Cargado()) return;
  cboTabla->Clear();
  const QString propia = grilla_.Tabla.trimmed();
  if (!propia.isEmpty()) {
    cboTabla->AddItem(propia);
    lblTabla->SetCaption(QStringLiteral("Tabla: "));
    cboTabla->SetEnabled(false);
  } else {
    for (const QString& t : DBPrincipal().gCnn.Tablas(true))
      if (!t.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) cboTabla->AddItem(t);
    lblTabla->SetCaption(QStringLiteral("Tablas: "));
    cboTabla->SetEnabled(true);
  }
  // With no table to choose there is no entry 0 to select.
  if (cboTabla->ListCount() > 0) cboTabla->SetListIndex(0);
  // Called outright, so the fields match the table whether or not the selection above raises
  // Click; running twice gives the same lists, since CargaCampos clears them first.
  CargaCampos();
}

void FrmDisenoVista::CargaCampos() {
  lstCampos->Clear();
  lstTotales->Clear();
  cboGrupo->Clear();
  // The blank first entry means no grouping. It shifts the fields by one: the table's first column
  // is entry 0 in both lists but entry 1 here.
  cboGrupo->AddItem(QString());
  const QString tabla = cboTabla->Text();
  if (tabla.isEmpty()) return;
  for (const ColumnaInfo& c : DBPrincipal().gCnn.Columnas(tabla)) {
    lstCampos->AddItem(c.Nombre);
    lstTotales->AddItem(c.Nombre);
    cboGrupo->AddItem(c.Nombre);
  }
  cboGrupo->SetListIndex(0);
}

DefinicionVista FrmDisenoVista::Definicion() const {
  DefinicionVista d;
  d.Nombre = txtNombre->Text().trimmed();
  d.Tabla = cboTabla->Text();
  d.Campos = Elegidos(*lstCampos);
  d.CampoGrupo = cboGrupo->Text();
  const bool conteo = cboFuncion->Text() == QLatin1String("COUNT");
  // One function serves all the totals: with COUNT chosen and two fields marked, both are stored
  // as counts.
  for (const QString& t : Elegidos(*lstTotales)) d.Totales.push_back({t, conteo});
  return d;
}

void FrmDisenoVista::MuestraDefinicion(const DefinicionVista& d) {
  txtNombre->SetText(d.Nombre);
  cboTabla->SetText(d.Tabla);
  // The lists have to be rebuilt for the view's table before anything is marked, as CargaCampos
  // would clear the marks. A field the table no longer has finds no entry and is passed over.
  CargaCampos();
  for (int i = 0; i < lstCampos->ListCount(); ++i)
    lstCampos->SetSelected(i, d.Campos.contains(lstCampos->List(i), Qt::CaseInsensitive));
  cboGrupo->SetText(d.CampoGrupo);
  bool conteo = false;
  for (int i = 0; i < lstTotales->ListCount(); ++i) {
    bool elegido = false;
    for (const TotalVista& t : d.Totales)
      if (t.Campo.compare(lstTotales->List(i), Qt::CaseInsensitive) == 0) {
        elegido = true;
        // The single combo stands for all the totals, so the last match in list order decides what
        // it shows.
        conteo = t.EsConteo;
      }
    lstTotales->SetSelected(i, elegido);
  }
  cboFuncion->SetText(conteo ? QStringLiteral("COUNT") : QStringLiteral("SUM"));
}

void FrmDisenoVista::cmdGrabar_Click() {
  if (!DBPrincipal().gEsAdmin) {
    MsgBox(QStringLiteral("Disponible solo para administradores"), vbExclamation, kTitulo);
    return;
  }
  const DefinicionVista d = Definicion();
  QString motivo;
  VistasGrilla vistas(DBPrincipal(), ConsultaVistas::Ambito(grilla_));
  // Gives the name of the existing view that this one would displace, or empty when there is none.
  // The question defaults to No, and only a Yes lets Graba receive true as its leave to replace.
  const QString otra = vistas.OcupaSuLugar(d.Nombre);
  if (!otra.isEmpty() &&
      MsgBox(QStringLiteral("Ya existe la vista \"%1\" y \"%2\" se guardaría en su lugar.\n\nReemplaza la vista "
                            "\"%1\"?")
                 .arg(otra, d.Nombre.trimmed()),
             vbYesNo | vbQuestion | vbDefaultButton2, kTitulo) != vbYes)
    return;
  if (!vistas.Graba(d, &motivo, !otra.isEmpty())) {
    MsgBox(motivo, vbExclamation, kTitulo);
    return;
  }
  // The designer is hidden only after a successful save; on a refusal it stays open with the
  // choices intact.
  Hide();
  grilla_.cboVista().SetText(QStringLiteral("General"));
  grilla_.ProcesaFiltros();  // the list again, with the new view in it
  // The new name is set after the first pass because only then does the list hold it; the second
  // pass applies it to the grid.
  grilla_.cboVista().SetText(d.Nombre.trimmed());
  grilla_.ProcesaFiltros();
}

void FrmDisenoVista::cmdEjecutar_Click() {
  QString motivo;
  if (!consulta_.EjecutaDefinicion(grilla_, Definicion(), &motivo)) MsgBox(motivo, vbExclamation, kTitulo);
}

void FrmDisenoVista::cmdBorrar_Click() {
  // Trimmed as Definicion trims it, so the name asked about and deleted has the form in which it
  // was saved.
  const QString nombre = txtNombre->Text().trimmed();
  if (MsgBox(QStringLiteral("Confirma borrar la vista \"%1\"?").arg(nombre), vbYesNo | vbQuestion | vbDefaultButton2,
             kTitulo) != vbYes)
    return;
  QString motivo;
  // The same scope as in cmdGrabar_Click, taken from the grid, so saving and deleting work on the
  // same set of views.
  VistasGrilla vistas(DBPrincipal(), ConsultaVistas::Ambito(grilla_));
  if (!vistas.Borra(nombre, &motivo)) MsgBox(motivo, vbExclamation, kTitulo);
}

void FrmDisenoVista::cmdScript_Click() {
  // The designer is for administrators; a script can change anything, so the right is checked again here.
  if (!DBPrincipal().gEsAdmin) {
    MsgBox(QStringLiteral("Disponible solo para administradores"), vbExclamation, kTitulo);
    return;
  }
  QString script = txtScript->Text();
  if (script.trimmed().isEmpty()) return;
  long filas = 0;
  DB_Dll& db = DBPrincipal();
  if (db.EjecutaConsultaSQL(script, &filas)) {
    lblResultado->SetCaption(QStringLiteral("Script ejecutado. Registros afectados: %1").arg(filas));
  } else {
    // The error list can be empty even after a failure, so it is tested before its first entry is
    // read.
    const QString error = db.gCnn.Errors().isEmpty() ? QString() : db.gCnn.Errors().first().Description;
    lblResultado->SetCaption(QStringLiteral("El script falló: ") + error);
  }
}
