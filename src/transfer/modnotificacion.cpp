#include "modnotificacion.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

UbicacionBarra UbicaJuntoBarra(const QRect& b) {
  // Windows-style edges: right and bottom lie one past the last pixel.
  const int izquierda = b.left(), arriba = b.top(), derecha = b.left() + b.width(), abajo = b.top() + b.height();
  UbicacionBarra u;
  if (izquierda <= 0 && arriba > 0) {
    u.Lugar = 1;
    u.Desplazamiento = (abajo - arriba) * TwipsPorPixel;
  } else if (izquierda > 0 && arriba <= 0) {
    u.Lugar = 2;
    u.Desplazamiento = (derecha - izquierda) * TwipsPorPixel;
  } else if (izquierda <= 0 && arriba <= 0 && derecha < 600) {
    u.Lugar = 3;
    u.Desplazamiento = derecha * TwipsPorPixel;
  } else if (izquierda <= 0 && arriba <= 0 && derecha > 600) {
    u.Lugar = 4;
    u.Desplazamiento = (abajo - arriba) * TwipsPorPixel;
  }
  return u;
}

std::optional<QRect> BarraDeTareas() {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return std::nullopt;
  const QRect todo = s->geometry(), libre = s->availableGeometry();
  if (libre == todo || libre.isEmpty()) return std::nullopt;
  if (libre.bottom() < todo.bottom()) return QRect(QPoint(0, libre.bottom() + 1), QPoint(todo.right(), todo.bottom()));
  if (libre.right() < todo.right()) return QRect(QPoint(libre.right() + 1, 0), QPoint(todo.right(), todo.bottom()));
  if (libre.left() > todo.left()) return QRect(QPoint(0, 0), QPoint(libre.left() - 1, todo.bottom()));
  return QRect(QPoint(0, 0), QPoint(todo.right(), libre.top() - 1));
}

void MuestraNotificacion(Form& f, int modo, int opacidad, int paso, int ancho, int alto) {
  QScreen* s = QGuiApplication::primaryScreen();
  MuestraNotificacionEn(f, modo, opacidad, paso, ancho, alto, BarraDeTareas(), s ? s->geometry().size() : QSize());
}

void MuestraNotificacionEn(Form& f, int modo, int opacidad, int paso, int ancho, int alto,
                           const std::optional<QRect>& barra, QSize pantalla) {
  UbicacionBarra u;
  if (barra) {
    f.Move(f.Left(), f.Top(), ancho, alto);
    u = UbicaJuntoBarra(*barra);
  } else {
    u.Lugar = 1;
  }
  f.SetOpacidad(std::clamp(opacidad, 0, 255) / 255.0);
  const double a = u.Desplazamiento;
  if (modo != 0) {
    for (int i = 0; i <= 1000; ++i) {
      if (f.Height() < 520) break;
      DoEvents();
      f.Move(f.Left(), u.Lugar == 4 ? f.Top() : f.Top() + paso, f.Width(), f.Height() - paso);
    }
    f.Unload();
    return;
  }
  const double sw = pantalla.width() * TwipsPorPixel, sh = pantalla.height() * TwipsPorPixel;
  const double w = f.Width(), h = f.Height();
  switch (u.Lugar) {
    case 1:
      f.Move(sw - w, sh - h - a);
      break;
    case 2:
      f.Move(sw - w - a, sh - h);
      break;
    case 3:
      f.Move(a, sh - h);
      break;
    case 4:
      f.Move(sw - w, a);
      break;
    default:
      break;
  }
  // A notice window: never activated, so the operator's typing stays where it was.
  if (QWidget* v = f.Ventana()) {
    const Qt::WindowFlags banderas = v->windowFlags();
    if ((banderas & Qt::WindowType_Mask) != Qt::ToolTip)
      v->setWindowFlags((banderas & ~Qt::WindowType_Mask) | Qt::ToolTip | Qt::FramelessWindowHint);
  }
  f.SetSiempreVisible(true);
  f.MuestraSinActivar();
  for (int i = 0; i <= 1000; ++i) {
    if (f.Height() > 1515) break;
    DoEvents();
    f.Move(f.Left(), u.Lugar == 4 ? f.Top() : f.Top() - paso, f.Width(), f.Height() + paso);
  }
}
