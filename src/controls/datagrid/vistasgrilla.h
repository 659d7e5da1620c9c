// Saved views of the data-grid control: each one a row of TA_CONFIGURACION (group "VISTAS") holding its
// definition, and a database view made from it. Every table and field name of a definition is checked
// against the connection's catalogue and written quoted; the view's own name may hold letters, digits,
// blanks and underscores only. Values go to the settings table as bound parameters.
#pragma once

#include "controls/datagrid/consultagrid.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class DB_Dll;

struct DefinicionVista {
  QString Nombre;      // as the view list shows it
  QString Tabla;       // table or view the fields come from
  QStringList Campos;  // the fields shown, in order; empty: every field of the table
  QString CampoGrupo;  // field the rows are grouped by (empty: no grouping)
  std::vector<TotalVista> Totales;
};

class VistasGrilla {
public:
  // Views are kept per process of the host (the control's Proceso, else its Tabla).
  VistasGrilla(DB_Dll& db, const QString& ambito);

  // The names of the saved views, in name order.
  QStringList Nombres();
  std::optional<DefinicionVista> Carga(const QString& nombre);
  // Checks the definition, creates or replaces its database view and stores it. False with the reason
  // in *motivo (the program's words); nothing is changed then. A view stored under another name in the
  // same place (OcupaSuLugar) is replaced only with reemplazaOtroNombre.
  bool Graba(const DefinicionVista& d, QString* motivo, bool reemplazaOtroNombre = false);
  // The name of the saved view that a view named `nombre` would replace when it is not that same name
  // ("Ventas Norte" for "Ventas_Norte" or "VENTAS NORTE": the place is the name in capitals with
  // underscores for blanks); empty when the place is free or holds that very name.
  QString OcupaSuLugar(const QString& nombre);
  bool Borra(const QString& nombre, QString* motivo);

  // The database view of a saved view ("VQG_" and the name's letters, upper case).
  static QString NombreVistaBase(const QString& nombre);
  // The query the grid runs for a saved view: its rows in the order of its group field, so that each
  // group is one run of rows with its subtotal.
  static QString ConsultaDeVista(const DefinicionVista& d);
  // " ORDER BY [group field]", or empty without one.
  static QString OrdenDeGrupo(const DefinicionVista& d);
  // A name as the engine reads it between brackets (a closing bracket doubled).
  static QString Cita(const QString& identificador);
  // The table and the fields as the catalogue spells them; false with the reason when one is unknown.
  bool Verifica(const DefinicionVista& d, DefinicionVista* comoCatalogo, QString* motivo);

private:
  QString Clave(const QString& nombre) const;
  DB_Dll& db_;
  QString ambito_;
};
