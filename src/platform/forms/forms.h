// Everything of the forms layer in one include.
#pragma once

#include "captura.h"
#include "control.h"
#include "controles.h"
#include "entorno.h"
#include "form.h"
#include "listview.h"
#include "msflexgrid.h"
#include "mscomm.h"
#include "operadorqt.h"
#include "usercontrol.h"
