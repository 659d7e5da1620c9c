// The services of the maker's library: KolmVek2::Utilidades, Sesion, ArchivoIni, Dialogo.
// (The report class, KolmVek2::Reporte, is in platform/report.)
#pragma once

#include "platform/kolmvek2/archivoini.h"
#include "platform/kolmvek2/dialogo.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/kolmvek2/utilidades.h"
