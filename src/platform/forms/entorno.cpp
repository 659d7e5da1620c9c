#include "entorno.h"

#include "form.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinterInfo>
#include <QScreen>

// ---- Screen

PantallaObj& Screen() {
  static PantallaObj p;
  return p;
}

double PantallaObj::Width() const {
  if (anchoPx_ > 0) return PixelesATwips(anchoPx_);
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? PixelesATwips(s->geometry().width()) : PixelesATwips(1024);
}

double PantallaObj::Height() const {
  if (altoPx_ > 0) return PixelesATwips(altoPx_);
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? PixelesATwips(s->geometry().height()) : PixelesATwips(768);
}

void PantallaObj::SetMousePointer(int p) {
  if (p == pointer_) return;
  if (pointer_ != vbDefault && QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  pointer_ = p;
  if (p == vbDefault || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  Qt::CursorShape forma = p == vbHourglass        ? Qt::WaitCursor
                          : p == vbArrowHourglass ? Qt::BusyCursor
                          : p == vbIbeam          ? Qt::IBeamCursor
                          : p == vbCrosshair      ? Qt::CrossCursor
                                                  : Qt::ArrowCursor;
  QGuiApplication::setOverrideCursor(QCursor(forma));
}

Form* PantallaObj::ActiveForm() const { return FormularioActivo(); }
Control* PantallaObj::ActiveControl() const {
  Form* f = FormularioActivo();
  return f ? f->ActiveControl() : nullptr;
}

CursorEspera::CursorEspera() : previo_(Screen().MousePointer()) { Screen().SetMousePointer(vbHourglass); }
CursorEspera::~CursorEspera() { Screen().SetMousePointer(previo_); }

// ---- Clipboard

PortapapelesObj& Clipboard() {
  static PortapapelesObj c;
  return c;
}

namespace {
QClipboard* Porta() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
}  // namespace

void PortapapelesObj::Clear() {
  if (auto* c = Porta()) c->clear();
}
void PortapapelesObj::SetText(const QString& t) {
  if (auto* c = Porta()) c->setText(t);
}
QString PortapapelesObj::GetText() const {
  auto* c = Porta();
  return c ? c->text() : QString();
}
bool PortapapelesObj::TieneImagen() const {
  auto* c = Porta();
  return c && c->mimeData() && c->mimeData()->hasImage() && !c->image().isNull();
}
Picture PortapapelesObj::GetData() const {
  if (!TieneImagen()) ErrorFormularios(ErrValorPropiedad, QStringLiteral("El portapapeles no contiene una imagen"));
  Picture p;
  p.Imagen = Porta()->image();
  return p;
}
void PortapapelesObj::SetData(const Picture& p) {
  if (auto* c = Porta()) c->setImage(p.Imagen);
}

// ---- App

AppObj& App() {
  static AppObj a;
  return a;
}

QString AppObj::Path() const {
  QString p = path_;
  if (p.isEmpty() && QCoreApplication::instance()) p = QCoreApplication::applicationDirPath();
  if (p.isEmpty()) p = QDir::currentPath();
  p = QDir::toNativeSeparators(p);
  if (!p.endsWith(QDir::separator())) p += QDir::separator();
  return p;
}

QString AppObj::EXEName() const {
  if (!exeName_.isEmpty()) return exeName_;
  if (QCoreApplication::instance()) return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return QStringLiteral("Percibos");
}

// ---- Printers

ImpresorasObj& Printers() {
  static ImpresorasObj p;
  return p;
}

std::vector<Impresora> ImpresorasObj::Lista() const {
  if (fijada_) return fija_;
  std::vector<Impresora> r;
  for (const QPrinterInfo& i : QPrinterInfo::availablePrinters()) {
    Impresora imp;
    imp.DeviceName = i.printerName();
    imp.DriverName = i.makeAndModel();
    // CUPS has no port: the description stands in for it.
    imp.Port = i.location();
    r.push_back(imp);
  }
  return r;
}

Impresora ImpresorasObj::Item(int i) const {
  auto l = Lista();
  if (i < 0 || i >= int(l.size()))
    ErrorFormularios(ErrSubindice, QStringLiteral("Subíndice fuera del intervalo (impresora %1)").arg(i));
  return l[size_t(i)];
}

QString ImpresorasObj::PorDefecto() const {
  if (fijada_) return defecto_;
  return QPrinterInfo::defaultPrinterName();
}
