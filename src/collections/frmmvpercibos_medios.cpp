// Payment-means cells of the collections screen.
#include "collections/frmmvpercibos.h"

// Until the payment-means checks arrive every payment-means cell is accepted as typed.
bool FrmMvPercibos::CampoValidaMedioDePago(TextBox&, const QString&) { return false; }
