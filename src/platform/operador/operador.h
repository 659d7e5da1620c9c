// Every message box, input box and file dialog the program shows goes through one Operador.
// The desktop build installs the Qt implementation (forms layer); tests install OperadorGuionado,
// which answers from a queue and records every box shown.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Button sets, icons, default buttons and answers of the classic message box.
enum : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
  vbDefaultButton1 = 0,
  vbDefaultButton2 = 256,
  vbDefaultButton3 = 512,
  vbApplicationModal = 0,
  vbSystemModal = 4096,
};
enum : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// The program's title, used by boxes that name none.
inline const QString TituloPrograma = QStringLiteral("Carga de Percibos");

struct DialogoArchivo {
  QString Titulo;
  QString Filtro;        // classic form: "Texto (*.txt)|*.txt|Todos (*.*)|*.*"
  int IndiceFiltro = 1;  // 1-based, as the classic dialog
  QString CarpetaInicial;
  QString NombreArchivo;  // proposed name
};

class Operador {
public:
  virtual ~Operador() = default;
  // Returns one of vbOK..vbNo.
  virtual int MsgBox(const QString& texto, int botones, const QString& titulo) = 0;
  // Returns the typed text; std::nullopt when the operator cancels (the classic box then gives "").
  virtual std::optional<QString> InputBox(const QString& texto, const QString& titulo, const QString& porDefecto) = 0;
  // Return the chosen path, empty when cancelled.
  virtual QString AbrirArchivo(const DialogoArchivo& d) = 0;
  virtual QString GuardarArchivo(const DialogoArchivo& d) = 0;
};

// The operator in force. Until one is installed, a console operator answers with each box's default
// button and prints the box on standard error (useful for command-line runs such as --crear-base).
Operador& operador();
// Installs `nuevo` and returns the previous one (may be null when none was installed).
std::unique_ptr<Operador> InstalaOperador(std::unique_ptr<Operador> nuevo);

// Shorthands with the classic defaults; an empty title becomes the program's title.
int MsgBox(const QString& texto, int botones = vbOKOnly, const QString& titulo = QString());
QString InputBox(const QString& texto, const QString& titulo = QString(), const QString& porDefecto = QString());

// The default answer of a button set: the button vbDefaultButton1/2/3 points at.
int RespuestaPorDefecto(int botones);
// The answers a button set allows, in the order of its buttons.
std::vector<int> RespuestasPosibles(int botones);

// Scripted operator for tests: answers come from a queue; every box is recorded.
// A box with no queued answer is unexpected: the failure hook is called with its text
// (tests make that a test failure) and the box's default answer is returned.
class OperadorGuionado : public Operador {
public:
  struct Caja {
    enum Tipo { Mensaje, Entrada, Abrir, Guardar } tipo = Mensaje;
    QString texto;
    QString titulo;
    int botones = 0;
  };

  // Queue answers, consumed in order by whatever box comes next.
  OperadorGuionado& Responde(int respuesta);            // to a MsgBox
  OperadorGuionado& Escribe(const QString& texto);      // to an InputBox
  OperadorGuionado& CancelaEntrada();                   // an InputBox cancelled
  OperadorGuionado& EligeArchivo(const QString& ruta);  // to a file dialog ("" cancels)
  // OK-only message boxes are answered OK without a queued answer (still recorded).
  OperadorGuionado& AceptaAvisos(bool si = true) {
    aceptaAvisos_ = si;
    return *this;
  }

  const std::vector<Caja>& Cajas() const { return cajas_; }
  QStringList Textos() const;
  void Limpia() { cajas_.clear(); }
  int Pendientes() const { return int(cola_.size()); }

  std::function<void(const QString&)> AlFallar;

  int MsgBox(const QString& texto, int botones, const QString& titulo) override;
  std::optional<QString> InputBox(const QString& texto, const QString& titulo, const QString& porDefecto) override;
  QString AbrirArchivo(const DialogoArchivo& d) override;
  QString GuardarArchivo(const DialogoArchivo& d) override;

private:
  struct Respuesta {
    int tipo;
    int numero;
    std::optional<QString> texto;
  };
  bool Saca(int tipo, const Caja& caja, Respuesta& r);
  std::vector<Caja> cajas_;
  std::vector<Respuesta> cola_;
  bool aceptaAvisos_ = false;
};
