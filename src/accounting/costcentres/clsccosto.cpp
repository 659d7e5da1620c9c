#include "clsccosto.h"

#include "data/sentencias.h"

// No account of this version asks for a split yet.
bool ClsCCosto::HayCuentasCC(const ListaDeSentencias&) { return false; }

QString ClsCCosto::SCriptCCosto(bool, const QString&) { return QString(); }
