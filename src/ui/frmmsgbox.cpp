/*
 * Lays out, fills and times the notice window, and paints its pictures in code so that no image
 * file is needed. The two Mostrar functions store text and wait in one shared instance, pick a
 * picture and show it; Form_Load then copies the text to the controls. A modal notice starts its
 * wait on activation, a passing one is started by its caller. Either way the wait ends in the
 * timer of IniciaEspera, and Form_Unload clears the state for the next showing.
 */
#include "ui/frmmsgbox.h"
#include "platform/err/err.h"

#include "ui/tema.h"

#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QTimer>

namespace {

// Built on the first call and then shared. Only picture 4 starts visible, so a notice for which
// MuestraImagen was not called shows the general one.
const DisenoFormulario& Diseno() {
  static const DisenoFormulario d = {
      {"Form",
       "FrmMsgBox",
       -1,
       "",
       0,
       0,
       6720,
       2430,  // the message label holds four lines at the desktop's large font
       "Aviso al operador",
       {{"BorderStyle", "3"}, {"MinButton", "False"}, {"MaxButton", "False"}, {"ShowInTaskbar", "False"}}},
      {"Image", "Image1", 0, "", 120, 240, 1020, 900, "", {{"Stretch", "True"}, {"Visible", "False"}}},
      {"Image", "Image1", 1, "", 120, 240, 1020, 900, "", {{"Stretch", "True"}, {"Visible", "False"}}},
      {"Image", "Image1", 2, "", 120, 240, 1020, 900, "", {{"Stretch", "True"}, {"Visible", "False"}}},
      {"Image", "Image1", 3, "", 120, 240, 1020, 900, "", {{"Stretch", "True"}, {"Visible", "False"}}},
      {"Image", "Image1", 4, "", 120, 240, 1020, 900, "", {{"Stretch", "True"}}},
      {"Label", "LblMensaje", -1, "", 1440, 120, 4935, 1515, "Atencion!", {{"Alignment", "2"}, {"WordWrap", "True"}}},
      {"Line", "Line1", -1, "", 1320, 1740, 5160, 0, ""},
      {"CommandButton", "CmdAceptar", -1, "", 2040, 1860, 3375, 495, "&Aceptar", {{"Default", "True"}}},
  };
  return d;
}

// The symbol is drawn by dibujo with the same painter, after the disc, so it lies on top. The
// disc's pen and brush are still set at that point; dibujo must choose its own.
QImage Disco(const QColor& arriba, const QColor& abajo, const std::function<void(QPainter&)>& dibujo) {
  QImage img(96, 96, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 8, 0, 88);
  g.setColorAt(0, arriba);
  g.setColorAt(1, abajo);
  p.setPen(QPen(abajo.darker(120), 2));
  p.setBrush(g);
  p.drawEllipse(QRectF(8, 8, 80, 80));
  dibujo(p);
  return img;
}

// puntos is a size in pixels, not points, so the sign keeps its share of the 96-pixel picture at
// any screen density.
void Texto(QPainter& p, const QString& t, int puntos, const QRectF& r, const QColor& c = Qt::white) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(puntos);
  f.setBold(true);
  p.setFont(f);
  p.setPen(c);
  p.drawText(r, Qt::AlignCenter, t);
}

}  // namespace

// Paints a new picture on each call. Any index outside 0 to 3 gets the speech bubble of the
// general notice.
QImage ImagenAviso(int indice) {
  switch (indice) {
    case 0:
      return Disco(QColor(232, 84, 74), QColor(178, 40, 36), [](QPainter& p) {
        p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(34, 34), QPointF(62, 62));
        p.drawLine(QPointF(62, 34), QPointF(34, 62));
      });
    case 1:
      return Disco(QColor(84, 152, 226), QColor(36, 96, 180),
                   [](QPainter& p) { Texto(p, QStringLiteral("i"), 56, QRectF(8, 6, 80, 80)); });
    case 2:
      return Disco(QColor(96, 170, 214), QColor(44, 110, 168),
                   [](QPainter& p) { Texto(p, QStringLiteral("?"), 54, QRectF(8, 6, 80, 80)); });
    case 3: {
      QImage img(96, 96, QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::transparent);
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      QPainterPath t;
      t.moveTo(48, 8);
      t.lineTo(90, 84);
      t.lineTo(6, 84);
      t.closeSubpath();
      QLinearGradient g(0, 8, 0, 84);
      g.setColorAt(0, QColor(255, 214, 82));
      g.setColorAt(1, QColor(236, 164, 28));
      p.setPen(QPen(QColor(184, 120, 10), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(g);
      p.drawPath(t);
      // The rectangle starts at y 26 to keep the mark in the wide part of the triangle; the dark
      // colour replaces Texto's default white, which would be faint on yellow.
      Texto(p, QStringLiteral("!"), 50, QRectF(6, 26, 84, 58), QColor(60, 44, 10));
      return img;
    }
    default: {
      QImage img(96, 96, QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::transparent);
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      QPainterPath b;
      b.addRoundedRect(QRectF(8, 12, 80, 58), 14, 14);
      QPainterPath cola;
      cola.moveTo(28, 66);
      cola.lineTo(22, 88);
      cola.lineTo(46, 68);
      cola.closeSubpath();
      // Joining tail and bubble into one path gives a single outline; drawn apart, the border
      // would cut across where they overlap.
      b = b.united(cola);
      QLinearGradient g(0, 12, 0, 88);
      g.setColorAt(0, QColor(92, 184, 122));
      g.setColorAt(1, QColor(40, 128, 70));
      p.setPen(QPen(QColor(30, 100, 52), 2));
      p.setBrush(g);
      p.drawPath(b);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      for (int x : {30, 48, 66}) p.drawEllipse(QPointF(x, 41), 6, 6);
      return img;
    }
  }
}

// Compares the whole value without masking bits: 48 gives 3, but 48 + 4 = 52 gives 4.
int ImagenDeEstilo(int Estilo) {
  switch (Estilo) {
    case 16:
      return 0;
    case 64:
      return 1;
    case 32:
      return 2;
    case 48:
      return 3;
    default:
      return 4;
  }
}

FrmMsgBox::FrmMsgBox() : Form(QStringLiteral("FrmMsgBox"), Diseno()) {}

void FrmMsgBox::EnlazaEventos() { CmdAceptar->Click.Conecta(this, &FrmMsgBox::CmdAceptar_Click); }

void FrmMsgBox::Form_Load() {
  SigueTrasFallo(QStringLiteral("FrmMsgBox.Form_Load"), [&] {
    SetIcon(ImagenAviso(4));
    for (int i = 0; i <= 4; ++i) Image1(i).SetPicture(Picture{ImagenAviso(i)});
    // Same line as in the design table, given by its end points: 1320 + 5160 = 6480.
    Line1->SetPuntos(1320, 1740, 6480, 1740);
    Line1->SetBorderColor(RGB(200, 204, 210));
  });
  SigueTrasFallo(QStringLiteral("FrmMsgBox.Form_Load"), [&] {
    // The designed size is the inside of the window: the frame and caption come on top of it.
    const double marcoW = Width() - ScaleWidth(), marcoH = Height() - ScaleHeight();
    // The size must be set before centring, which reads the new Width and Height. With a frame of
    // 90, the outer width becomes 6810 and the inside stays 6720.
    Move(Left(), Top(), 6720 + marcoW, 2430 + marcoH);
    SetLeft((Screen().Width() - Width()) / 2);
    SetTop((Screen().Height() - Height()) / 2);
  });
  // The texts are copied once per load; a change made while the notice is loaded needs
  // ActualizarLeyenda.
  SetCaption(Titulo);
  LblMensaje->SetCaption(mensaje);
  AplicarEstiloFormulario(*this, true, -1);
}

// Acts once per showing. Without a wait espera_ stays null, so centrado_ is what keeps a later
// activation from moving the window back to the centre.
void FrmMsgBox::Form_Activate() {
  if (espera_ || centrado_) return;
  centrado_ = true;
  SigueTrasFallo(QStringLiteral("FrmMsgBox.Form_Activate"), [&] {
    // Once shown the window's real frame is known: centre it again with its final size.
    Move((Screen().Width() - Width()) / 2, (Screen().Height() - Height()) / 2);
  });
  IniciaEspera();
}

// Holds at most one timer: a second call does not restart the wait. activada_ becomes valid only
// here, which is how Form_Unload knows that a wait was begun.
void FrmMsgBox::IniciaEspera() {
  if (espera_ || Espera <= 0) return;
  activada_.start();
  espera_ = new QTimer(this);
  espera_->setSingleShot(true);
  // A coarse timer may fire up to a twentieth early; the notice stays its whole time.
  espera_->setTimerType(Qt::PreciseTimer);
  // Seconds to milliseconds in 32 bits: every positive 16-bit wait is waited in full.
  const int32_t ms = int32_t(Espera) * 1000;
  // A modal notice is only hidden, which lets its Show return; MostrarMensajeTemporal then
  // releases the form. A passing notice has no caller waiting, so it unloads itself.
  QObject::connect(espera_, &QTimer::timeout, this, [this] {
    if (Pasajero)
      Unload();
    else
      Hide();
  });
  espera_->start(ms);
}

void FrmMsgBox::Form_Unload(int& Cancel) {
  (void)Cancel;
  centrado_ = false;
  // The timer is stopped before the loop below, whose DoEvents could otherwise let it fire in
  // mid-unload. It is deleted later because Unload may be running inside this timer's own timeout.
  if (espera_) {
    espera_->stop();
    espera_->deleteLater();
    espera_ = nullptr;
  }
  // Closed by Aceptar before its time: the notice leaves the screen at once, but its caller resumes only
  // when the time is up, as with the classic notice (the events keep turning meanwhile).
  if (activada_.isValid() && Espera > 0 && !Pasajero) {
    Hide();
    const qint64 total = qint64(Espera) * 1000;
    // With Espera 5 and Aceptar pressed after 2 seconds, this turns for about 3 more.
    while (activada_.elapsed() < total) {
      DoEvents();
      QThread::msleep(10);
    }
  }
  activada_.invalidate();
  Pasajero = false;
}

void FrmMsgBox::CmdAceptar_Click() { Unload(); }

void FrmMsgBox::ActualizarLeyenda() {
  SetCaption(Titulo);
  LblMensaje->SetCaption(mensaje);
  LblMensaje->Refresh();
}

// Hides everything first, so at most one picture shows; an index outside 0 to 4 leaves none.
void FrmMsgBox::MuestraImagen(int indice) {
  for (int i = 0; i <= 4; ++i) {
    SigueTrasFallo(QStringLiteral("FrmMsgBox.MuestraImagen"), [&] { Image1(i).SetVisible(false); });
  }
  SigueTrasFallo(QStringLiteral("FrmMsgBox.MuestraImagen"), [&] { Image1(indice).SetVisible(true); });
}

void MostrarMensajeTemporal(const QString& Mensaje, int Estilo, const QString& Titulo, int16_t Espera) {
  FrmMsgBox& f = Instancia<FrmMsgBox>();
  f.mensaje = Mensaje;
  f.Titulo = Titulo;
  f.Espera = Espera;
  // The texts are already stored, so Form_Load finds them whichever of these two calls loads the
  // form.
  SigueTrasFallo(QStringLiteral("MostrarMensajeTemporal"), [&] { f.MuestraImagen(ImagenDeEstilo(Estilo)); });
  SigueTrasFallo(QStringLiteral("MostrarMensajeTemporal"), [&] { f.Show(vbModal); });
  // The next notice starts from a fresh form.
  Libera<FrmMsgBox>();
}

// Does not release the instance, since the notice is still on screen on return. With Espera at 0
// or less no timer starts and it stays until Aceptar.
void MostrarAvisoPasajero(const QString& Mensaje, int Estilo, const QString& Titulo, int16_t Espera) {
  FrmMsgBox& f = Instancia<FrmMsgBox>();
  f.mensaje = Mensaje;
  f.Titulo = Titulo;
  f.Espera = Espera;
  f.Pasajero = true;
  SigueTrasFallo(QStringLiteral("MostrarAvisoPasajero"), [&] { f.MuestraImagen(ImagenDeEstilo(Estilo)); });
  SigueTrasFallo(QStringLiteral("MostrarAvisoPasajero"), [&] {
    f.MuestraSinActivar();
    // Started by hand because showing without activation need not run Form_Activate; if that runs
    // later, espera_ makes it return at once.
    f.IniciaEspera();
  });
}
