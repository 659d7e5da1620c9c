// The run-time error of the program's routines, the step runner that gives a routine the classic
// "Retry repeats the failed statement, Ignore goes on with the next" behaviour, and the QZERR.LOG writer
// the error handlers share.
#pragma once

#include "platform/err/carpetaspropias.h"

#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// Numbers of the classic run-time errors the platform raises.
enum : long {
  ErrLlamadaNoValida = 5,       // "Llamada a procedimiento o argumento no válido"
  ErrDesbordamiento = 6,        // "Desbordamiento"
  ErrDivisionPorCero = 11,      // "División por cero"
  ErrTiposNoCoinciden = 13,     // "No coinciden los tipos"
  ErrArchivoNoEncontrado = 53,  // "No se encontró el archivo"
  ErrUsoNoValidoDeNull = 94,    // "Uso no válido de Null"
  ErrObjetoNoEstablecido = 91,  // "Variable de objeto o bloque With no establecido"
  ErrAutomatizacion = 440,      // any other failure that reaches a routine
};

// The source the program's own errors carry.
inline const QString FuentePrograma = QStringLiteral("Percibos");

// A run-time error: number, description and source. Thrown inside a routine; the routine's step runner
// (Pasos) hands it to the routine's handler. Number 0 means "no error".
class Err : public std::exception {
public:
  Err() = default;
  Err(long numero, const QString& descripcion, const QString& fuente = FuentePrograma);

  long Number = 0;
  QString Description;
  QString Source;

  // Throws Err(numero, descripcion, fuente); with an empty description, the classic text of the number.
  [[noreturn]] static void Raise(long numero, const QString& fuente = FuentePrograma,
                                 const QString& descripcion = QString());
  // The classic description of a platform error number ("Desbordamiento" for 6), "" when unknown.
  static QString DescripcionDe(long numero);
  // Any exception as an Err: an Err as it is; one a registered translator knows (the data layer's own
  // exception, say) as the translator gives it; anything else as error 440 with its message.
  static Err Desde(const std::exception& e);
  // Layers with their own exception type register how it becomes an Err (keeping its number and source);
  // a translator answers std::nullopt for exceptions it does not know.
  using Traductor = std::function<std::optional<Err>(const std::exception&)>;
  static void RegistraTraductor(Traductor t);

  const char* what() const noexcept override;

private:
  mutable std::string what_;
};

// A routine written as a list of steps. Run() runs them in order; when a step throws, the handler gets
// the error and its answer decides: vbRetry (4) runs the failed step again, vbIgnore (5) goes on with the
// next step, anything else leaves the routine (the remaining steps do not run). A step that calls
// Pasos::Sale() leaves the routine normally (the classic Exit Sub). The final step set with AlSalir runs in
// every case (closing recordsets the routine opened, say).
//
//   Pasos p([&](const Err& e) { return TratamientoErrores2(e, 18, "GrabarContacto"); });
//   p << [&] { rs.Open(...); } << [&] { ... };
//   bool completo = p.Run();
class Pasos {
public:
  using Paso = std::function<void()>;
  using Manejador = std::function<int(const Err&)>;

  explicit Pasos(Manejador manejador);
  Pasos(Manejador manejador, std::initializer_list<Paso> pasos);

  Pasos& operator<<(Paso paso);
  Pasos& Agrega(Paso paso) { return *this << std::move(paso); }
  Pasos& AlSalir(Paso final) {
    final_ = std::move(final);
    return *this;
  }

  // True when the routine reached its end (every step done or ignored, or left through Sale());
  // false when it left on an answer other than Retry/Ignore.
  bool Run();

  // Leaves the routine from inside a step, without an error.
  [[noreturn]] static void Sale();

  // After Run(): the last error handled (std::nullopt when none), the handler's last answer (0 when none),
  // the index of the step that failed last (-1 when none), whether Sale() ended it.
  const std::optional<Err>& UltimoError() const { return ultimoError_; }
  int UltimaRespuesta() const { return ultimaRespuesta_; }
  int PasoFallido() const { return pasoFallido_; }
  bool Salio() const { return salio_; }

private:
  Manejador manejador_;
  std::vector<Paso> pasos_;
  Paso final_;
  std::optional<Err> ultimoError_;
  int ultimaRespuesta_ = 0;
  int pasoFallido_ = -1;
  bool salio_ = false;
};

// Runs one step list with a handler (shorthand of Pasos).
bool EjecutaPasos(const Pasos::Manejador& manejador, std::initializer_list<Pasos::Paso> pasos);

// ---- the error log -------------------------------------------------------------------------------------

// How the answer is introduced: the modules' handler writes " Respondio : ", the data-access class's
// " Respondió : ".
enum class EstiloRespuesta { SinAcento, ConAcento };

// One line of QZERR.LOG (without line break): "dd/mm/yyyy hh:mm:ss Rutina: <routine> Mensaje <message>
// Respondio : <answer>", with every CR and LF of the message written as a blank.
QString LineaQzErr(const QDateTime& cuando, const QString& rutina, const QString& mensaje, int respuesta,
                   EstiloRespuesta estilo);
// Path of the log: the program's data folder of the user (CarpetaDatosPropia()) + "/QZERR.LOG"; empty when that
// folder cannot be used.
QString RutaQzErr();
// Appends the line (UTF-8, "\n") to RutaQzErr(), a file only the user reads (0600), never written through a link
// planted at its name. False when the file cannot be written; the handlers go on in that case (a log that cannot
// be written must not stop the operator's answer).
bool AnotaQzErr(const QString& rutina, const QString& mensaje, int respuesta, EstiloRespuesta estilo);

// ---- going on after a failure ------------------------------------------------------------------------

// Runs `paso` where a failure must not stop the caller (one drawing or placing step, an optional setting,
// a clean-up): an Err or std::exception it raises is written to QZERR.LOG under `rutina`, with its number
// and description, and the caller goes on. Returns false when the step failed. Anything that is not an
// exception of the program's own or of the standard library still propagates.
//
//   SigueTrasFallo(QStringLiteral("UtilVek.LayoutItems"), [&] { PicItem(i).Move(x, y, w, h); });
void AnotaFalloSeguido(const QString& rutina, const std::exception& e);
template <class F>
bool SigueTrasFallo(const QString& rutina, F&& paso) {
  try {
    paso();
    return true;
  } catch (const std::exception& e) {
    AnotaFalloSeguido(rutina, e);
    return false;
  }
}
// The same, for a step that gives a value: `porDefecto` when it failed.
template <class T, class F>
T SigueTrasFallo(const QString& rutina, F&& paso, T porDefecto) {
  T valor = std::move(porDefecto);
  SigueTrasFallo(rutina, [&] { valor = paso(); });
  return valor;
}
