/*
 * Shows one picture file scaled and centred in its own window. Form_Load reads the file into the
 * hidden Image1, and Escalar_Imagen paints from there into Picture1, on load and again at each
 * resize, so the scaling starts from the loaded picture and not from an earlier painting. The
 * caller sets pImagen before the form loads.
 */
#include "frmimgnew.h"

#include "articles/imagenarticulo.h"
#include "data/tratamientoerrores.h"
#include "platform/err/err.h"
#include "rtimgthumbs.h"

namespace {
const DisenoFormulario& Diseno() {
  static const DisenoFormulario d = {
      {"Form", "FrmImgNew", -1, "", 0, 0, 7590, 7215, "Ver imagen", {{"BackColor", "&H00FFFFFF&"}}},
      {"PictureBox", "Picture1", -1, "", 0, 0, 7575, 7215, "", {{"BackColor", "&H00FFFFFF&"}, {"BorderStyle", "0"}}},
      {"Image", "Image1", -1, "", 0, 0, 7575, 7095, "", {{"Visible", "False"}}},
  };
  return d;
}
}  // namespace

FrmImgNew::FrmImgNew() : Form(QStringLiteral("FrmImgNew"), Diseno()) {}

void FrmImgNew::Escalar_Imagen(const Picture& Img1, PictureBox& Destino) {
  if (Img1.Handle() == 0) return;
  Destino.Cls();
  const float w = float(Destino.ScaleX(Img1.Width(), 8, 1));
  const float h = float(Destino.ScaleY(Img1.Height(), 8, 1));
  const float W = float(Destino.Width()), H = float(Destino.Height());
  float fw = 0, fh = 0;
  ImagenArticulo::AjustaProporcion(w, h, W, H, fw, fh);
  // Half the spare room goes on each side: in a box 7575 wide, a picture fitted to 5000 starts at
  // 1287.5.
  Destino.PaintPicture(Img1, (double(W) - fw) / 2, (double(H) - fh) / 2, fw, fh);
}

void FrmImgNew::Form_Load() {
  SetCaption(pImagen);
  const QString ruta = RtImgThumbs::RutaImagen(pImagen);
  for (;;) {
    try {
      Image1->SetPicture(LoadPicture(ruta));
      break;
    } catch (const std::exception& e) {
      const int r = TratamientoErrores2(e, vbCritical | vbAbortRetryIgnore, QStringLiteral("Load"));
      // Only Retry reads the file again; the other answers leave the loop with no new picture
      // loaded.
      if (r != vbRetry) break;
    }
  }
  Escalar_Imagen(Image1->PictureValue(), *Picture1);
}

void FrmImgNew::Form_Resize() {
  // The window's inside: the picture is scaled to what shows, none of it under the borders.
  Image1->Move(0, 0, ScaleWidth(), ScaleHeight());
  Picture1->Move(0, 0, ScaleWidth(), ScaleHeight());
  Escalar_Imagen(Image1->PictureValue(), *Picture1);
}

void FrmImgNew::Form_Activate() { Move(Left(), Top(), Width() + 10, Height() + 10); }
