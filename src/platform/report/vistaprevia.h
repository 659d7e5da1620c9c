// The screen destination: a modal preview with page navigation, zoom, print and export.
#pragma once

#include "documento.h"

#include <QDialog>
#include <functional>

class QLabel;
class QScrollArea;

namespace MotorReporte {

class VistaPrevia : public QDialog {
  Q_OBJECT
public:
  // `imprime` prints the document on the job's printer (the print button).
  VistaPrevia(const Documento& d, std::function<void()> imprime, QWidget* padre = nullptr);

  int Pagina() const { return pagina_; }  // 0-based
  int Paginas() const { return int(doc_.paginas.size()); }
  double Zoom() const { return zoom_; }  // 1.0 = real size on a 96 dpi screen

  void IrA(int pagina);
  void Primera() { IrA(0); }
  void Anterior() { IrA(pagina_ - 1); }
  void Siguiente() { IrA(pagina_ + 1); }
  void Ultima() { IrA(Paginas() - 1); }
  void Acerca();
  void Aleja();
  void Imprime();
  // Asks the operator for a file and writes the report in the format of the chosen filter.
  void Exporta();
  // Writes the given file in a format code (31, 22, 15, 25, 7).
  void ExportaA(const QString& archivo, int formato);

  // Tests drive the window headless: called once the window is shown, inside its modal loop.
  static std::function<void(VistaPrevia&)>& AlMostrar();

protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  void Refresca();
  // The window fits the free area of the screen it opens on (a laptop's 1366 x 768 as well), frame included, and
  // is centred on it.
  void AjustaAPantalla();

  const Documento& doc_;
  std::function<void()> imprime_;
  int pagina_ = 0;
  double zoom_ = 1.0;
  bool avisado_ = false;
  bool ajustada_ = false;
  QLabel* hoja_ = nullptr;
  QLabel* estado_ = nullptr;
  QScrollArea* area_ = nullptr;
};

}  // namespace MotorReporte
