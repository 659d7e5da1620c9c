// Rt_BusquedaCodigo: how a host form drives its code search control from the key-up handler of each
// searchable text box, and what it does when the control hands a code back.
//
// A host places the control directly on the form (never inside a frame), hidden, and then:
//   key-up of a box:        AlSoltarTeclaEnCaja(control, box, KeyCode, DBPrincipal().gConnString, UsuarioSesion())
//   key-down of a box:      control.CodigoAnt = box.Text()
//   control.CodigoSeleccionado: EntregaCodigo(control, box, [&] { the box's own Enter handling })
//   control.LostFocus:      control.SetVisible(false)
//   before any other lookup over the same box: control.SetVisible(false)
#pragma once

#include <QString>
#include <functional>

class BusquedaCodigo;
class TextBox;
class Control;

// Where the control goes for a box, in the host form's twips: "0" through the box's containers, "1" the
// box's own Left and Top, anything else the form's top left corner. The control lies 20 twips higher.
struct LugarBusqueda {
  double Left = 0;
  double Top = 0;
};
LugarBusqueda LugarDeBusqueda(const Control& Caja, const QString& Modo);

// Tags whose boxes never show the control.
bool TagSinBusqueda(const QString& Tag);
// Keys that reach the search: F5, space, digits, letters, the keypad and F1 to F11, Delete, Backspace.
bool TeclaDeBusqueda(int KeyCode);

// Opens the control over the box, or refreshes its list while it is open.
void MostrarBusquedaCodigo(BusquedaCodigo& Busqueda, TextBox& Caja, int KeyCode, const QString& Modo);

// The host's key-up duty: hands the control the connection text, the operator and the typed text, then
// drives it with placement "0".
void AlSoltarTeclaEnCaja(BusquedaCodigo& Busqueda, TextBox& Caja, int KeyCode, const QString& Conexion,
                         const QString& Usuario);
// The host's CodigoSeleccionado duty: the chosen code (trimmed) into the box, the focus to the box, the
// box's own Enter handling, the control hidden. Each step stands on its own.
void EntregaCodigo(BusquedaCodigo& Busqueda, TextBox& Caja, const std::function<void()>& EnterEnCaja);
