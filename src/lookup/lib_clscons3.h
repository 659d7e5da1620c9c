// Lib_ClsCons3: the lookup driver. A caller names what the operator chooses from (a SELECT, or a table or
// view name), the driver builds the lookup's statement, shows it in the list or the tree dialog modally
// and hands the chosen values back through its public fields. ConsultaGlobal() is the program's one driver.
//
//   Lib_ClsCons3& c = ConsultaGlobal();
//   c.CampoDevuelto = "CODIGO";
//   c.ConsultaSearch("VT_CLIENTES");
//   if (!c.ValorDevuelto.ToString().isEmpty()) ...   // the chosen customer's code
//
// The screens reach the lookups in three ways: ConsultaSearch for any lookup (a SELECT, a table or a view;
// TreeView for codes shown as a tree, as the cost-centre dialog does), SubConsultaLike (subconsultalike.h)
// for a text the operator typed in a code box, and ConsultaPorTabla (def_qconsulta.h) for a master table
// known by its name alone. All three end here and hand the chosen values back in ValorDevuelto and Valores.
#pragma once

#include "lookup/colecciones.h"
#include "platform/variant/variant.h"

#include <QString>
#include <QStringList>

class Lib_ClsCons3 {
public:
  // Reads the stock colours and flags from the settings (the main connection must be open).
  Lib_ClsCons3();
  ~Lib_ClsCons3();

  // ---- public fields, in declaration order
  Variant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
  QString MuestraStock;
  ColeccionCampos CmpsDevueltos;  // further columns a caller wants back; hand it to ConsultaSearch
  ColeccionValores Valores;       // after a lookup: returned values; null after a cancelled one
  ColeccionValores Cantidades;    // after a list lookup: the dialog's quantities
  bool Checks = false;            // the next lookup shows tick boxes and returns every ticked row
  Variant ValorDevuelto;          // after a lookup: the value of CampoDevuelto ("" when nothing was chosen)
  QString gConnString;
  QString gRutaMascaraConsultas;  // full path of CONSULTAS.vkd
  bool gUsarMascarasConsultas = false;
  bool UsaCantidades = false;
  QString CampoDevuelto;  // the column whose value comes back; emptied by every lookup that shows a dialog

  // Ticks any number of options (each option's first character "1" starts it ticked); the ticked texts
  // come back in Valores. Returns "".
  QString CheckOpciones(const QString& Titulo, ColeccionCampos CmpsDevueltos, const QStringList& Opc);
  // Picks one option; its text, "" when cancelled.
  QString MenuOpciones(const QString& Titulo, const QStringList& Opc);
  // The lookup. `sql` a SELECT or a table or view name; `CmpsDevueltos` further columns (emptied by the
  // call); `Clave` the first search text; `CampoBusqueda` and `Where` in/out (may be null); `TreeView` shows
  // the tree dialog; `ValoresDefault` the values whose rows start ticked.
  void ConsultaSearch(const QString& sql, ColeccionCampos CmpsDevueltos = {}, const QString& Clave = QString(),
                      QString* CampoBusqueda = nullptr, QString* Where = nullptr,
                      const QString& SentenciaOpcional = QString(), bool TreeView = false,
                      const QString& ValoresDefault = QString());
  void GrabaConsultaDefault() {}
  // Picks one line of a text file; "" when cancelled or when the file is missing (the operator is told).
  QString ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString& Separador = QString());

  bool UsaConsultaLike() const { return usaLike_; }

private:
  QString MuestraOpciones(const QString& Titulo, const QStringList& filas, const QList<bool>& marcas, bool conMarcas,
                          int largoMayor);
  bool usaLike_ = false;
};

// The program's shared driver, created on first use.
Lib_ClsCons3& ConsultaGlobal();
// Releases it (tests, a new session): the next use creates it again from the settings.
void LiberaConsultaGlobal();

// The session start's step: points ConsultaGlobal at the definitions file and writes the built-in
// definitions when there is none. Installed into the session start by InstalaConsultasEnSesion.
void PreparaConsultasSesion();
void InstalaConsultasEnSesion();
