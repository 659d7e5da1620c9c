// The control's look: icon pictures of the workstation's icon set and their frames, the visibility
// properties, the grid's flat style and the image scaling hosts use.
#include "qzdbgridcfiltros.h"

#include "controls/datagrid/pasosilencioso.h"

#include "data/db_dll.h"
#include "data/utilidades.h"
#include "platform/kolmvek2/archivoini.h"
#include "platform/kolmvek2/sesion.h"
#include "platform/kolmvek2/utilidades.h"

#include <QFileInfo>
#include <QPainter>
#include <QPolygonF>
#include <exception>

namespace {

// The designed picture of an icon: a plain glyph, used when the installation has no file for it.
QImage PinturaDiseno(const QString& tag) {
  // The canvas starts transparent, so a tag that matches no branch below gives an empty 25 by 17
  // picture rather than an error.
  QImage img(25, 17, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QString t = tag.toUpper();
  QString glifo;
  QColor color(60, 60, 60);
  if (t == QLatin1String("NUEVO"))
    glifo = QStringLiteral("+"), color = QColor(0, 120, 0);
  else if (t == QLatin1String("EDITAR"))
    glifo = QStringLiteral("\u270E");
  else if (t == QLatin1String("BORRAR"))
    glifo = QStringLiteral("\u2716"), color = QColor(180, 0, 0);
  else if (t == QLatin1String("SALIR") || t == QLatin1String("CERRAR"))
    glifo = QStringLiteral("\u2715");
  else if (t == QLatin1String("ACTUALIZAR"))
    glifo = QStringLiteral("\u21BB"), color = QColor(0, 90, 170);
  else if (t == QLatin1String("AJUSTACOL"))
    glifo = QStringLiteral("\u2194");
  else if (t == QLatin1String("EXCEL"))
    glifo = QStringLiteral("X"), color = QColor(16, 124, 65);
  else if (t == QLatin1String("AJUSTE"))
    glifo = QStringLiteral("\u2699");
  else if (t == QLatin1String("MAPA")) {
    // A map pin.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 50, 30));
    // The pin is a disc from y 1 to 10 with a triangle narrowing to its tip at y 16, and a white
    // hole on top. It is drawn as shapes, so this branch returns before the text step.
    p.drawEllipse(QRectF(8, 1, 9, 9));
    p.drawPolygon(QPolygonF({QPointF(8.6, 7), QPointF(16.4, 7), QPointF(12.5, 16)}));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(10.5, 3.5, 4, 4));
    return img;
  } else if (t == QLatin1String("BUSCAR"))
    glifo = QStringLiteral("\u2315");
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(14);
  f.setBold(t == QLatin1String("EXCEL") || t == QLatin1String("NUEVO"));
  p.setFont(f);
  p.setPen(color);
  p.drawText(img.rect(), Qt::AlignCenter, glifo);
  return img;
}

}  // namespace

// Reads the icon style, turns it into the letter that ends the icon file names, then loads the
// pictures and colours their frames. The letter must be set before both loops, as each depends on
// it.
void QzDbGridCFiltros::BuscarImagen() {
  int estilo = 4;
  PasoSilencioso([&] {
    // Only the two names are upper-cased: identity "ab" and database "ventas" give the section
    // "AB_VENTASStyles". If any of this fails, style 4 stays.
    const QString seccion = KolmVek2::Sesion::Instancia().Identidad2().toUpper() + QLatin1Char('_') +
                            DBPrincipal().gDBName.toUpper() + QStringLiteral("Styles");
    const QString s = KolmVek2::ArchivoIni::Instancia().Leer(QStringLiteral("hd627mw.ini"), seccion,
                                                             QStringLiteral("Styles"), QStringLiteral("4"));
    estilo = int(Val(s));
  });
  // A style outside 1 to 4 leaves the letter empty, so the file looked for is then the bare tag
  // with .GIF.
  letraIconos_ = estilo == 1   ? QStringLiteral("N")
                 : estilo == 2 ? QStringLiteral("M")
                 : estilo == 3 ? QStringLiteral("V")
                 : estilo == 4 ? QStringLiteral("I")
                               : QString();
  QString carpeta;
  PasoSilencioso([&] {
    carpeta = KolmVek2::Utilidades::CarpetaConBarra(CarpetaIconos.isEmpty() ? CarpetaPrograma() : CarpetaIconos);
  });
  auto carga = [&](Image& img, const QString& archivo) {
    // The drawn glyph goes in only when the image has no picture yet, and the file then replaces
    // it. With no file, or one that fails to load, the picture already there stays.
    if (img.PictureValue().Vacia()) img.SetPicture(Picture{PinturaDiseno(img.Tag())});
    PasoSilencioso([&] {
      if (QFileInfo::exists(archivo)) img.SetPicture(LoadPicture(archivo));
    });
  };
  for (int i = 0; i < 12; ++i) {
    PasoSilencioso([&] {
      Image& img = Image1(i);
      // With style 3, the tag EXCEL loads EXCELV.GIF; image 11 takes an .ico whose name carries no
      // style letter.
      carga(img, i == 11 ? carpeta + img.Tag() + QStringLiteral(".ico")
                         : carpeta + img.Tag() + letraIconos_ + QStringLiteral(".GIF"));
    });
  }
  PasoSilencioso(
      [&] { carga(ImagenBuscar(), carpeta + ImagenBuscar().Tag() + letraIconos_ + QStringLiteral(".GIF")); });
  const int color = letraIconos_ == QLatin1String("N") ? vbButtonFace : RGB(200, 200, 200);
  for (int i = 0; i < 12; ++i)
    PasoSilencioso([&] {
      // Fill and border share one colour, so each frame shows as a single patch behind its icon.
      Shape& s = Shape2(i);
      s.SetShape(4);
      s.SetFillStyle(0);
      s.SetFillColor(color);
      s.SetBorderColor(color);
      s.SetBorderWidth(3);
    });
}

void QzDbGridCFiltros::AcomodarBotones() {
  // The icons keep their design places: a hidden one leaves its gap in the strip.
}

bool QzDbGridCFiltros::ComoLogico(const Variant& v) { return v.ToBool(); }

// A negative icono stands for the action label and its combo, which have no picture or frame; any
// other value indexes both Image1 and Shape2.
void QzDbGridCFiltros::AplicaVisibilidad(int icono, bool v, bool reacomoda) {
  if (icono < 0) {
    LblAccion().SetVisible(v);
    cmbAccion().SetVisible(v);
    return;
  }
  Image1(icono).SetVisible(v);
  Shape2(icono).SetVisible(v);
  if (reacomoda) AcomodarBotones();
}

// Builds a getter and setter pair over one flag in banderas_. The getter is not a plain read: it
// applies the flag to the controls again. The setter stores the flag before it calls Cambio with
// the property's name, then applies it.
#define QZ_VISIBLE(Propiedad, Bandera, Icono, Reacomoda)    \
  Variant QzDbGridCFiltros::Propiedad() {                   \
    AplicaVisibilidad(Icono, banderas_.Bandera, Reacomoda); \
    return Variant(banderas_.Bandera);                      \
  }                                                         \
  void QzDbGridCFiltros::Set##Propiedad(const Variant& v) { \
    banderas_.Bandera = ComoLogico(v);                      \
    Cambio(QStringLiteral(#Propiedad));                     \
    AplicaVisibilidad(Icono, banderas_.Bandera, Reacomoda); \
  }
QZ_VISIBLE(NuevoVisible, Nuevo, 0, true)
QZ_VISIBLE(EditarVisible, Editar, 1, true)
QZ_VISIBLE(BorrarVisible, Borrar, 2, true)
QZ_VISIBLE(CerrarVisible, Cerrar, 4, true)
QZ_VISIBLE(MapsVisible, Maps, 11, true)
QZ_VISIBLE(ConfigurarVistaVisible, ConfigurarVista, 9, false)
QZ_VISIBLE(AccionVisible, Accion, -1, false)
#undef QZ_VISIBLE

void QzDbGridCFiltros::ConfigurarFlexGridModern() {
  MSHFlexGrid& g = MSFlexGrid1();
  // A count rather than a flag, so that nested painting stays marked until the outermost ends; Fin
  // lowers it even when a grid call throws.
  ++pintando_;
  struct Fin {
    int& n;
    ~Fin() { --n; }
  } fin{pintando_};
  g.SetAppearance(0);
  g.SetBorderStyle(0);
  Fuente f = g.Font();
  f.Name = QStringLiteral("Segoe UI");
  f.Size = 9;
  g.SetFont(f);
  g.SetGridLines(1);
  g.SetGridColor(RGB(220, 220, 220));
  g.SetGridColorFixed(RGB(180, 180, 180));
  g.SetBackColor(RGB(250, 250, 250));
  g.SetBackColorFixed(RGB(230, 230, 230));
  g.SetBackColorBkg(RGB(250, 250, 250));  // the area below and right of the rows, as the rows' own back
  g.SetForeColorFixed(0);
  // A grid needs more rows than fixed rows, so an empty one is first given a second row to let the
  // header be fixed.
  if (g.Rows() < 2) g.SetRows(2);
  g.SetFixedRows(1);
  // Row and column are set first because the bold and alignment settings below act on the current
  // cell.
  g.SetRow(0);
  g.SetCol(0);
  g.SetColSel(g.Cols() - 1);
  g.SetCellFontBold(true);
  g.SetCellAlignment(4);
  g.SetSelectionMode(0);
  g.SetBackColorSel(g.BackColor());
  g.SetForeColorSel(g.ForeColor());
  g.SetFocusRect(0);
  g.SetHighLight(1);
  g.SetRowHeightMin(300);
  g.SetSelectionMode(0);
  g.SetHighLight(1);
  // These replace the selection colours set above, so the selection ends as dark text on light
  // blue.
  g.SetBackColorSel(RGB(200, 220, 255));
  g.SetForeColorSel(0);
  // Col is still 0 here, so this shrinks the selection from the whole header width back to the
  // first column.
  g.SetColSel(g.Col());
}

namespace {
// One dimension brought down by `exceso` and the other scaled by the same ratio.
void ReduceProporcional(float& dimension, float& otra, float exceso) {
  // The ratio must be taken before dimension changes. For 400 by 200 with an excess of 100 it is
  // 50, giving 300 by 150. A zero dimension skips the division and makes the other side 0.
  const float relacion = dimension > 0 ? otra * 100.0f / dimension : 0.0f;
  dimension -= exceso;
  otra = dimension * relacion / 100.0f;
}

void AjustaProporcion(float& w, float& h, float W, float H, Variant& anchoFinal, Variant& altoFinal) {
  // Shrinks the size until both sides fit; a picture that already fits keeps its size and is not
  // enlarged. For 400 by 300 in 200 by 100, the first pass gives 200 by 150 and the second 133.3
  // by 100. The limit of eight ends the loop even if float rounding leaves a side slightly over.
  for (int vuelta = 0; vuelta < 8; ++vuelta) {
    if (w <= W && h <= H) break;
    if (h > H && (w <= W || w < h))
      ReduceProporcional(h, w, h - H);
    else
      ReduceProporcional(w, h, w - W);
  }
  anchoFinal = Variant(double(w));
  altoFinal = Variant(double(h));
}
}  // namespace

void QzDbGridCFiltros::Escalar_Imagen(Picture& Img1, PictureBox& Destino) {
  // Leaves before Cls, so a picture without a handle keeps what the box already shows.
  if (Img1.Handle() == 0) return;
  Destino.Cls();
  // The converted size is compared with ScaleWidth and ScaleHeight, so the box's own scale must be
  // in the target unit of this conversion.
  float w = float(Destino.ScaleX(Img1.Width(), 8, 1));
  float h = float(Destino.ScaleY(Img1.Height(), 8, 1));
  const float W = float(Destino.ScaleWidth()), H = float(Destino.ScaleHeight());
  Variant ancho, alto;
  AjustaProporcion(w, h, W, H, ancho, alto);
  const double fw = ancho.ToDouble(), fh = alto.ToDouble();
  // Half the spare room goes on each side: a width of 133.3 in 200 starts at 33.3.
  Destino.PaintPicture(Img1, (W - fw) / 2, (H - fh) / 2, fw, fh);
}
