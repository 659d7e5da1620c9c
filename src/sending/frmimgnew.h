// "Ver imagen": one picture file painted to fit its window and centred.
#pragma once

#include "platform/forms/forms.h"

class FrmImgNew : public Form {
public:
  FrmImgNew();

  QString pImagen;  // the picture file, absolute or relative to the pictures' base folder

  Ctl<PictureBox> Picture1{this, "Picture1"};
  Ctl<Image> Image1{this, "Image1"};

  // Paints the picture into the box fitted (never enlarged) and centred; an empty picture leaves the box
  // as it is.
  static void Escalar_Imagen(const Picture& Img1, PictureBox& Destino);

protected:
  void Form_Load() override;
  void Form_Resize() override;
  void Form_Activate() override;
};
