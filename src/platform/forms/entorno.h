// The program's surroundings: the Screen, Clipboard, App and Printers objects.
#pragma once

#include "controles.h"

#include <QString>
#include <functional>
#include <vector>

// ---- Screen: size in twips, twips per pixel, the mouse pointer.
enum : int { vbDefault = 0, vbArrow = 1, vbCrosshair = 2, vbIbeam = 3, vbHourglass = 11, vbArrowHourglass = 13 };
class PantallaObj {
public:
  double Width() const;
  double Height() const;
  double TwipsPerPixelX() const { return TwipsPorPixel; }
  double TwipsPerPixelY() const { return TwipsPorPixel; }
  int MousePointer() const { return pointer_; }
  // 11 shows the wait pointer until set back to 0.
  void SetMousePointer(int p);
  // Tests fix the screen size (pixels); 0 uses the real screen.
  void FijaTamano(int anchoPx, int altoPx) {
    anchoPx_ = anchoPx;
    altoPx_ = altoPx;
  }
  Form* ActiveForm() const;
  Control* ActiveControl() const;

private:
  int pointer_ = 0, anchoPx_ = 0, altoPx_ = 0;
};
PantallaObj& Screen();

// Shows the wait pointer for a scope, and puts the previous one back however the scope ends.
class CursorEspera {
public:
  CursorEspera();
  ~CursorEspera();
  CursorEspera(const CursorEspera&) = delete;
  CursorEspera& operator=(const CursorEspera&) = delete;

private:
  int previo_;
};

// ---- Clipboard
class PortapapelesObj {
public:
  void Clear();
  void SetText(const QString& t);
  QString GetText() const;
  // A picture on the clipboard; error 380 when it holds none.
  Picture GetData() const;
  void SetData(const Picture& p);
  bool TieneImagen() const;
};
PortapapelesObj& Clipboard();

// ---- App
class AppObj {
public:
  // The program folder, with a trailing separator.
  QString Path() const;
  QString EXEName() const;
  QString Title() const { return title_; }
  void SetTitle(const QString& t) { title_ = t; }
  int Major = 1, Minor = 0, Revision = 0;
  QString Version() const { return QStringLiteral("%1.%2.%3").arg(Major).arg(Minor).arg(Revision); }
  // Tests and the command line may set the name and folder the program answers.
  void FijaEXEName(const QString& n) { exeName_ = n; }
  void FijaPath(const QString& p) { path_ = p; }

private:
  QString title_ = QStringLiteral("Carga de Percibos");
  QString exeName_, path_;
};
AppObj& App();

// ---- Printers: names and ports in the system's order; tests install a list of their own.
struct Impresora {
  QString DeviceName, Port, DriverName;
};
class ImpresorasObj {
public:
  int Count() const { return int(Lista().size()); }
  // 0-based, as the classic collection; error 9 outside.
  Impresora Item(int i) const;
  QString PorDefecto() const;
  std::vector<Impresora> Lista() const;
  void Fija(std::vector<Impresora> lista, QString porDefecto) {
    fija_ = std::move(lista);
    defecto_ = std::move(porDefecto);
    fijada_ = true;
  }
  void Libera() { fijada_ = false; }

private:
  std::vector<Impresora> fija_;
  QString defecto_;
  bool fijada_ = false;
};
ImpresorasObj& Printers();
