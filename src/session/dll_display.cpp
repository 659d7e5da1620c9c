#include "session/dll_display.h"
#include "platform/err/err.h"

#include "session/sesion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {
const QString kCancelar = QStringLiteral("Cancelar");
const QString kAbortado = QStringLiteral("Abortado");
const QString kMarcas[] = {QStringLiteral("|"), QStringLiteral("/"), QStringLiteral("-"), QStringLiteral("\\")};
}  // namespace

struct ClsDisplay::Impl {
  QWidget* ventana = nullptr;
  QLabel* animacion = nullptr;
  QLabel* lineas[3] = {nullptr, nullptr, nullptr};
  QPushButton* cancelar = nullptr;
  QTimer* timer = nullptr;
  int paso = 0;
  QString titulo;
  QString textos[3];
  QElapsedTimer pintado;  // since the banner last repainted and yielded

  void Escribe(const Variant& l1, const Variant& l2, const Variant& l3) {
    const Variant* ls[3] = {&l1, &l2, &l3};
    for (int i = 0; i < 3; ++i) {
      if (ls[i]->IsEmpty()) continue;  // omitted: keeps its text
      textos[i] = ls[i]->IsNull() ? QString() : ls[i]->ToString();
      lineas[i]->setText(textos[i]);
    }
  }
  void Pinta() {
    ventana->repaint();
    QCoreApplication::processEvents();
    pintado.start();
  }
  bool Abortado() const { return cancelar && cancelar->text() == kAbortado; }

  void Crea() {
    if (ventana) return;
    ventana = new QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    ventana->setAttribute(Qt::WA_ShowWithoutActivating, false);
    ventana->setWindowModality(Qt::NonModal);
    auto* lay = new QVBoxLayout(ventana);
    animacion = new QLabel(ventana);
    animacion->setAlignment(Qt::AlignCenter);
    lay->addWidget(animacion);
    for (auto*& l : lineas) {
      l = new QLabel(ventana);
      l->setMinimumWidth(320);
      lay->addWidget(l);
    }
    cancelar = new QPushButton(kCancelar, ventana);
    QObject::connect(cancelar, &QPushButton::clicked, cancelar, [this] { cancelar->setText(kAbortado); });
    lay->addWidget(cancelar);
    Enganches().TemaVentana(ventana);
    timer = new QTimer(ventana);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, ventana, [this] {
      ++paso;
      animacion->setText(kMarcas[paso % 4]);
    });
  }
  void Destruye() {
    if (!ventana) return;
    timer->stop();
    ventana->hide();
    delete ventana;  // children go with it
    ventana = nullptr;
    animacion = nullptr;
    cancelar = nullptr;
    timer = nullptr;
    for (auto*& l : lineas) l = nullptr;
  }
};

ClsDisplay::ClsDisplay() : d_(std::make_unique<Impl>()) {}
ClsDisplay::~ClsDisplay() {
  // The application may be gone already at exit; a widget must not outlive it.
  if (QApplication::instance()) d_->Destruye();
}

void ClsDisplay::CartelInicio(const QString& Titulo, bool PermiteCancelar) {
  SigueTrasFallo(QStringLiteral("ClsDisplay.CartelInicio"), [&] {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    d_->Crea();
    d_->titulo = Titulo;
    d_->ventana->setWindowTitle(Titulo);
    for (int i = 0; i < 3; ++i) {
      d_->textos[i].clear();
      d_->lineas[i]->clear();
    }
    d_->cancelar->setText(kCancelar);
    d_->cancelar->setVisible(PermiteCancelar);
    d_->paso = 0;
    d_->timer->start();
    d_->ventana->show();
    d_->ventana->raise();
    QCoreApplication::processEvents();
    d_->pintado.start();
  });
}

void ClsDisplay::CartelMostrar(bool& Cancelado, const Variant& l1, const Variant& l2, const Variant& l3) {
  if (!d_->ventana) return;
  d_->Escribe(l1, l2, l3);
  d_->Pinta();
  if (d_->Abortado()) Cancelado = true;
}

void ClsDisplay::CartelAvance(bool& Cancelado, const Variant& l1, const Variant& l2, const Variant& l3) {
  if (!d_->ventana) return;
  d_->Escribe(l1, l2, l3);
  if (!d_->pintado.isValid() || d_->pintado.elapsed() >= 100) d_->Pinta();
  if (d_->Abortado()) Cancelado = true;
}

void ClsDisplay::CartelCerrar() {
  SigueTrasFallo(QStringLiteral("ClsDisplay.CartelCerrar"), [&] { d_->Destruye(); });
}

bool ClsDisplay::Visible() const { return d_->ventana && d_->ventana->isVisible(); }
QString ClsDisplay::Titulo() const { return d_->ventana ? d_->ventana->windowTitle() : QString(); }
QString ClsDisplay::Linea(int n) const {
  return d_->ventana && n >= 1 && n <= 3 ? d_->lineas[n - 1]->text() : QString();
}
bool ClsDisplay::CancelarVisible() const { return d_->cancelar && d_->cancelar->isVisible(); }
QString ClsDisplay::TextoCancelar() const { return d_->cancelar ? d_->cancelar->text() : QString(); }
void ClsDisplay::PulsaCancelar() {
  if (d_->cancelar && d_->cancelar->isVisible()) d_->cancelar->click();
}
bool ClsDisplay::AnimacionActiva() const { return d_->timer && d_->timer->isActive(); }
int ClsDisplay::Paso() const { return d_->paso; }
QWidget* ClsDisplay::Ventana() const { return d_->ventana; }

ClsDisplay& Dll_Display() {
  static ClsDisplay d;
  return d;
}
