// Field checks and pre-save checks of the collections screen.
#include "collections/frmmvpercibos.h"

// The pre-save checks arrive with the receipt validation; until then every receipt passes.
bool FrmMvPercibos::DatosValidos() { return true; }
