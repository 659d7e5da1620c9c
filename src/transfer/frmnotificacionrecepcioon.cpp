/*
 * Builds two small progress windows from fixed layouts, a borderless notice and a bordered status
 * box, and moves a progress bar for transfers of any size. Both windows only apply the common
 * style when loaded. FijaProgreso keeps no state of its own: it compares against the range and
 * value the bar already has.
 */
#include "frmnotificacionrecepcioon.h"

#include "ui/tema.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// The rows are stacked by hand: the information label starts at 345 and is 570 tall, so it ends at
// 915, just above the next one at 930. Making one taller means moving those below it.
const DisenoFormulario kToast = {
    {"Form",
     "FrmNotificacionRecepcioon",
     -1,
     "",
     0,
     0,
     6285,
     1830,
     "Recepcionando...",
     {{"BorderStyle", "0"},
      {"ClientWidth", "6285"},
      {"ClientHeight", "1830"},
      {"ShowInTaskbar", "False"},
      {"MinButton", "False"},
      {"MaxButton", "False"}}},
    // Rows as tall as the desktop's large font needs: a title, two lines of information, the amount moved.
    {"Label",
     "LblTitulo",
     -1,
     "",
     0,
     0,
     6255,
     330,
     "Recepcionando información de Puntos de Venta",
     {{"Alignment", "2"}}},
    {"Label", "LblInfo", -1, "", 0, 345, 6255, 570, "...", {{"Alignment", "2"}, {"WordWrap", "True"}}},
    {"Label", "LblProgreso", -1, "", 0, 930, 6255, 330, ".", {{"Alignment", "2"}}},
    {"ProgressBar", "pb", -1, "", 0, 1290, 6255, 525, ""},
};

const DisenoFormulario kEstado = {
    {"Form",
     "FrmMsg",
     -1,
     "",
     0,
     0,
     6585,
     2100,
     "FPT-Vek",
     {{"BorderStyle", "3"},
      {"ClientWidth", "6585"},
      {"ClientHeight", "2100"},
      {"ShowInTaskbar", "False"},
      {"MinButton", "False"},
      {"MaxButton", "False"}}},
    {"Label", "lbllinea1", -1, "", 120, 120, 6375, 255, "...", {{"Alignment", "2"}}},
    {"Label", "lblArchivo", -1, "", 120, 480, 6375, 255, "...", {{"Alignment", "2"}}},
    {"ProgressBar", "pbTotal", -1, "", 120, 1080, 6375, 735, ""},
};

}  // namespace

FrmNotificacionRecepcioon::FrmNotificacionRecepcioon() : Form(QStringLiteral("FrmNotificacionRecepcioon"), kToast) {}

void FrmNotificacionRecepcioon::Form_Load() { AplicarEstiloFormulario(*this, true, -1); }

FrmMsg::FrmMsg() : Form(QStringLiteral("FrmMsg"), kEstado) {}

void FrmMsg::Form_Load() {
  SetIcon(IconoPrograma());
  AplicarEstiloFormulario(*this, true, -1);
}

void FijaProgreso(ProgressBar& pb, qint64 hecho, qint64 total) {
  // The bar takes int values, so large sizes are halved until they fit. A total of 5,000,000,000
  // needs two halvings and gives a maximum of 1,250,000,000; the bytes done are shifted equally,
  // which keeps the proportion.
  int escala = 0;
  while ((total >> escala) > INT_MAX) ++escala;
  const int maximo = int(total >> escala);
  if (pb.Max() != maximo || pb.Min() != 0) {
    pb.SetMin(0);
    // Back to zero before the maximum changes, so an old value never lies above a smaller new
    // range.
    pb.SetValue(0);
    pb.SetMax(maximo);
  }
  const qint64 valor = hecho >> escala;
  if (valor < 0 || valor > maximo) return;
  // The bar is redrawn only when it moves by a visible step: a block every 255 bytes would otherwise
  // spend the transfer repainting it.
  const qint64 paso = std::max<qint64>(1, maximo / 400);
  // With a total of 1,000,000 the step is 2500, so blocks of 255 bytes move the bar once every
  // ten. Both ends are always set, however small the move.
  if (valor == maximo || valor == 0 || std::abs(valor - pb.Value()) >= paso) pb.SetValue(int(valor));
}
