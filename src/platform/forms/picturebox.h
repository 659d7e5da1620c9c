#pragma once

#include "control.h"
#include "picture.h"

// A drawing surface and container. Drawing (Cls, Line, PaintPicture, Print) is persistent; the
// Picture property is a separate picture shown under the drawing.
class PictureBox : public Control, public Contenedor {
public:
  PictureBox();
  QString TypeName() const override { return QStringLiteral("PictureBox"); }
  Picture PictureValue() const { return picture_; }
  void SetPicture(const Picture& p);
  bool AutoRedraw() const { return autoRedraw_; }
  void SetAutoRedraw(bool a) { autoRedraw_ = a; }
  void SetBackColor(int c) override;  // clears the drawing, as the original
  void Cls();
  // Line (x1,y1)-(x2,y2), colour [B: box, BF: filled box], in the box's scale.
  void Line(double x1, double y1, double x2, double y2, int color, bool caja = false, bool relleno = false);
  void Circle(double x, double y, double radio, int color);
  void PaintPicture(const Picture& p, double x, double y, std::optional<double> w = {}, std::optional<double> h = {});
  void Print(const QString& texto);
  double CurrentX() const { return currentX_; }
  double CurrentY() const { return currentY_; }
  void SetCurrentX(double x) { currentX_ = x; }
  void SetCurrentY(double y) { currentY_ = y; }
  int FillStyle() const { return fillStyle_; }
  void SetFillStyle(int f) { fillStyle_ = f; }
  int FillColor() const { return fillColor_; }
  void SetFillColor(int c) { fillColor_ = c; }
  int DrawWidth() const { return drawWidth_; }
  void SetDrawWidth(int w) { drawWidth_ = w; }
  int DrawMode() const { return drawMode_; }  // 13 copy pen, 10 not-xor pen
  void SetDrawMode(int m) { drawMode_ = m; }
  // Client area in the box's scale (twips unless a user scale was set).
  double ScaleWidth() const;
  double ScaleHeight() const;
  void SetScaleWidth(double w) { escalaW_ = w; }
  void SetScaleHeight(double h) { escalaH_ = h; }
  // HIMETRIC to twips (the only conversion the program uses): ScaleX(v, vbHimetric, vbTwips).
  double ScaleX(double v, int desde = 8, int hacia = 1) const;
  double ScaleY(double v, int desde = 8, int hacia = 1) const;
  double TextWidth(const QString& s) const;
  double TextHeight(const QString& s) const;
  // The drawing as it stands (for tests and for SavePicture of the drawn image).
  QImage Imagen() const;
  QWidget* Superficie(int) override { return widget_; }
  const TablaPropiedades& Propiedades() const override;
  void CreaWidget(QWidget* padre) override;
  void Pinta(class QPainter& p);

protected:
  void AplicaEstilo() override;
  void AplicaGeometria() override;

private:
  void AseguraDibujo();
  QPointF APixeles(double x, double y) const;
  double FactorX() const;
  double FactorY() const;
  Picture picture_;
  QImage dibujo_;
  bool autoRedraw_ = false;
  double currentX_ = 0, currentY_ = 0, escalaW_ = 0, escalaH_ = 0;
  int fillStyle_ = 1, fillColor_ = 0, drawWidth_ = 1, drawMode_ = 13;
};
