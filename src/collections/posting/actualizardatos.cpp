// Posting of a new receipt.
#include "collections/frmmvpercibos.h"
#include "platform/operador/operador.h"

// The posting arrives with its own module; until then nothing is written and the operator is told so.
void FrmMvPercibos::ActualizarDatos() {
  Estado.Abortar = true;
  MsgBox(TextoFuncionNoDisponible, vbInformation, TituloAvisoOperador);
}
