// Field checks and pre-save checks of the collections screen.
#include "collections/frmmvpercibos.h"

// The pre-save checks arrive with the receipt validation; until then the save command never reaches the
// posting (ComandoGrabar tells the operator the function is not available).
bool FrmMvPercibos::DatosValidos() { return false; }
