// CargaClienteEnPantalla: the customer field's loading as the screen needs it until the receipt validation
// takes it over: the customer must exist; its name goes beside the code, the grids start empty and the two
// pending lists are read for it. An unknown customer is refused with a message and the focus stays; an empty box just keeps it.
#pragma once

class FrmMvPercibos;

void CargaClienteEnPantalla(FrmMvPercibos& f);
