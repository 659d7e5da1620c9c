// The data-entry utility object every data-entry form routes its text boxes through: record fill, tab order,
// column-size limits, clearing, Enter/arrow navigation and the key filters of date, time, plate and amount
// fields. One instance for the session: Dll_Texto().
#pragma once

#include "platform/db/recordset.h"
#include "platform/forms/forms.h"
#include "platform/variant/variant.h"

#include <QString>
#include <cstdint>
#include <optional>

class DllTexto {
public:
  // Fills the elements of the array from the recordset's current row by their DataField; nothing before
  // the first row. PeriodoDesde/PeriodoHasta are shown dd/mm/yyyy, Importe1..3 as amounts with thousands.
  void ClsAsignarDatos(const Arr<TextBox>& Texto, Recordset& LRCS);
  // TabIndex PrimerTab, PrimerTab+1, ... for the elements Desde..Hasta (defaults LBound, UBound), gaps skipped.
  void ClsTabindex(const Arr<TextBox>& Texto, std::optional<int> Desde = {}, std::optional<int> Hasta = {},
                   int PrimerTab = 0);
  // MaxLength (and Tag "FECHA" for date columns) of each element from the column its DataField names.
  // ConnString: the connection text of the database (empty: the main connection).
  void ClsLimitaTextos(const Arr<TextBox>& Texto, const QString& NombreTabla, const QString& ConnString = QString());
  // Clears the form's entry controls (see the .cpp for which); with SoloObjeto only the controls of that name.
  void ClsInicializa(Form& Formular, int Desde = 0, const QString& NombreLabel = QStringLiteral(".."),
                     const QString& SoloObjeto = QString());
  // True for Enter (13), Up (38) and Down (40).
  bool ClsValidar(int KeyCode) const;
  // Enter and Down move the focus to the next control, Up to the previous one; other keys nothing.
  void ClsKeyDown(int KeyCode);
  // The same for a key code held in a value of any type (a text or a number); anything else does nothing.
  void ClsKeyDown(const Variant& KeyCode);
  // The key-press filter of a text box by its format (Tag FECHA, FMTHORA, FMTPATENTE; MaxLength 0 = amount).
  // On return KeyAscii is the character the box inserts itself (0 = none).
  void ClsDatosOk(TextBox& Textos, int& KeyAscii);
  // The decimal symbol in use ("," or ".").
  QString SimboloDec() const;
  // The first index whose element's DataField equals NombreField (case ignored); 0 when none, after the
  // message "ERROR NO CODIFICADO, Campo Buscado: ..." unless MostrarError is false. *encontrado, when given,
  // tells a real 0 from "none".
  int16_t ClsID(const QString& NombreField, const Arr<TextBox>& Texto, bool MostrarError = true,
                bool* encontrado = nullptr);
  // With Sel given: selects the box's text without its surrounding blanks. The focus does not move.
  void ClsEnfoque(TextBox& Textos, std::optional<bool> Sel = {});

private:
  int16_t indice_ = 0;  // element being walked
  QString columna_;     // column being handled
};

DllTexto& Dll_Texto();
