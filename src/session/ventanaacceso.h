// The window in which the operator types the program user and password at session start. The password is
// typed masked and never shown again.
#pragma once

#include <QString>

struct DatosAcceso;

// Modal; false when the operator cancels. intento > 1 says that the previous try failed.
bool PideUsuarioEnVentana(DatosAcceso& datos, int intento);
