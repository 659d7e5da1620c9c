/*
 * Shows a laid-out report in a modal window where the operator can page, zoom, print and export.
 * Navigation and zoom change pagina_ or zoom_ and then call Refresca, which renders the current
 * page again as an image. Printing runs the callback given to the constructor, and exporting goes
 * through EscribeFormato; an ErrorReporte from either ends in a message box and the preview stays
 * open. The document is held by reference, so it must outlive the window.
 */
#include "vistaprevia.h"

#include "errorreporte.h"
#include "platform/operador/operador.h"
#include "salidas.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace MotorReporte {

namespace {
// The window's size on a screen with room for it: a page's width at real size and most of its height.
const QSize kTamano(900, 1000);
// The frame and title bar a window system adds around the window at the least, in pixels.
const QSize kMarcoMinimo(8, 30);
}  // namespace

// A function-local static, so the hook is built on first use and shared by all previews; callers
// install one by assigning to the returned reference.
std::function<void(VistaPrevia&)>& VistaPrevia::AlMostrar() {
  static std::function<void(VistaPrevia&)> gancho;
  return gancho;
}

VistaPrevia::VistaPrevia(const Documento& d, std::function<void()> imprime, QWidget* padre)
    : QDialog(padre), doc_(d), imprime_(std::move(imprime)) {
  setWindowTitle(d.titulo.isEmpty() ? QStringLiteral("Vista previa")
                                    : QStringLiteral("Vista previa - %1").arg(d.titulo));
  setModal(true);
  resize(kTamano);
  auto* barra = new QHBoxLayout;
  auto boton = [&](const QString& texto, const QString& nombre, auto accion) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    // Keeps QDialog from choosing one of these buttons as the one Enter presses.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, accion);
    barra->addWidget(b);
    return b;
  };
  boton(QStringLiteral("|<"), QStringLiteral("cmdPrimera"), [this] { Primera(); });
  boton(QStringLiteral("<"), QStringLiteral("cmdAnterior"), [this] { Anterior(); });
  estado_ = new QLabel(this);
  estado_->setObjectName(QStringLiteral("lblPagina"));
  barra->addWidget(estado_);
  boton(QStringLiteral(">"), QStringLiteral("cmdSiguiente"), [this] { Siguiente(); });
  boton(QStringLiteral(">|"), QStringLiteral("cmdUltima"), [this] { Ultima(); });
  barra->addSpacing(16);
  boton(QStringLiteral("Acercar"), QStringLiteral("cmdAcercar"), [this] { Acerca(); });
  boton(QStringLiteral("Alejar"), QStringLiteral("cmdAlejar"), [this] { Aleja(); });
  barra->addStretch();
  boton(QStringLiteral("Imprimir"), QStringLiteral("cmdImprimir"), [this] { Imprime(); });
  boton(QStringLiteral("Exportar"), QStringLiteral("cmdExportar"), [this] { Exporta(); });
  boton(QStringLiteral("Cerrar"), QStringLiteral("cmdCerrar"), [this] { accept(); });
  hoja_ = new QLabel;
  hoja_->setAlignment(Qt::AlignCenter);
  area_ = new QScrollArea(this);
  // The scroll area takes ownership of the label, hence its creation without a parent.
  area_->setWidget(hoja_);
  area_->setWidgetResizable(true);
  area_->setBackgroundRole(QPalette::Dark);
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(barra);
  todo->addWidget(area_, 1);
  // Needs estado_ and hoja_, so it runs after both exist.
  Refresca();
}

void VistaPrevia::IrA(int pagina) {
  // The inner max keeps the upper bound at 0 for an empty document, since std::clamp requires low
  // <= high. Clamping here lets Anterior and Siguiente step past either end harmlessly.
  pagina_ = std::clamp(pagina, 0, std::max(Paginas() - 1, 0));
  Refresca();
}

void VistaPrevia::Acerca() {
  // Seven steps from 1.0 reach the cap: the sixth gives about 3.81 and the seventh is cut to 4.0.
  zoom_ = std::min(zoom_ * 1.25, 4.0);
  Refresca();
}

void VistaPrevia::Aleja() {
  zoom_ = std::max(zoom_ / 1.25, 0.25);
  Refresca();
}

void VistaPrevia::Refresca() {
  estado_->setText(QStringLiteral("Página %1 de %2").arg(Paginas() == 0 ? 0 : pagina_ + 1).arg(Paginas()));
  // Renders in device pixels: zoom 1.25 on a screen of ratio 2 gives 240 dpi. Setting the same
  // ratio on the pixmap below brings it back to 120 logical dpi, sharp and at the right size.
  const QImage img = ImagenDePagina(doc_, pagina_, 96.0 * zoom_ * devicePixelRatioF());
  QPixmap px = QPixmap::fromImage(img);
  px.setDevicePixelRatio(devicePixelRatioF());
  hoja_->setPixmap(px);
}

void VistaPrevia::Imprime() {
  try {
    if (imprime_) imprime_();
  } catch (const ErrorReporte& e) {
    MsgBox(e.Descripcion(), vbExclamation, QStringLiteral("Imprimir"));
  }
}

void VistaPrevia::Exporta() {
  DialogoArchivo d;
  d.Titulo = QStringLiteral("Exportar reporte");
  d.Filtro = QStringLiteral(
      "PDF (*.pdf)|*.pdf|Página web (*.htm)|*.htm|Texto enriquecido (*.rtf)|*.rtf|Planilla (*.xlsx)|*.xlsx");
  d.NombreArchivo = doc_.titulo.isEmpty() ? QStringLiteral("reporte.pdf") : doc_.titulo + QStringLiteral(".pdf");
  const QString archivo = operador().GuardarArchivo(d);
  if (archivo.isEmpty()) return;
  // The format follows the extension of the returned name, in either case; an unknown or absent
  // extension falls through to PDF.
  const QString ext = archivo.section(u'.', -1).toLower();
  const int formato = ext == QStringLiteral("htm") || ext == QStringLiteral("html")   ? FormatoHtml
                      : ext == QStringLiteral("rtf")                                  ? FormatoRtf
                      : ext == QStringLiteral("xlsx") || ext == QStringLiteral("xls") ? FormatoHoja
                                                                                      : FormatoPdf;
  ExportaA(archivo, formato);
}

void VistaPrevia::ExportaA(const QString& archivo, int formato) {
  try {
    EscribeFormato(doc_, archivo, formato);
  } catch (const ErrorReporte& e) {
    MsgBox(e.Descripcion(), vbExclamation, QStringLiteral("Exportar"));
  }
}

void VistaPrevia::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_PageDown:
      Siguiente();
      return;
    case Qt::Key_PageUp:
      Anterior();
      return;
    case Qt::Key_Home:
      Primera();
      return;
    case Qt::Key_End:
      Ultima();
      return;
    case Qt::Key_Plus:
      Acerca();
      return;
    case Qt::Key_Minus:
      Aleja();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

void VistaPrevia::AjustaAPantalla() {
  QScreen* s = parentWidget() && parentWidget()->window()->screen() ? parentWidget()->window()->screen() : screen();
  if (!s) return;
  const QRect libre = s->availableGeometry();
  // Before the first show the frame may still measure zero, so a minimum is assumed.
  const QSize marco = (frameGeometry().size() - size()).expandedTo(kMarcoMinimo);
  // With 1366 x 728 free and the minimum frame, the limit is 1358 x 698 and the window becomes 900
  // x 698, placed at offset 229, 0.
  const QSize tam = kTamano.boundedTo(libre.size() - marco);
  resize(tam);
  move(libre.x() + (libre.width() - tam.width() - marco.width()) / 2,
       libre.y() + (libre.height() - tam.height() - marco.height()) / 2);
}

void VistaPrevia::showEvent(QShowEvent* e) {
  if (!ajustada_) {
    // Done once, so showing the window again keeps the size and place the operator gave it.
    ajustada_ = true;
    AjustaAPantalla();
  }
  QDialog::showEvent(e);
  if (!avisado_ && AlMostrar()) {
    avisado_ = true;
    // A zero timer defers the hook until the event loop runs; with this as context it is dropped
    // if the window dies first.
    QTimer::singleShot(0, this, [this] { AlMostrar()(*this); });
  }
}

}  // namespace MotorReporte
