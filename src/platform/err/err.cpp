/*
 * Turns whatever std::exception a routine raises into a numbered Err, runs lists of steps whose
 * handler chooses between repeating, skipping and leaving, and writes one-line records to a log.
 * Pasos::Run passes a step's exception through Err::Desde before the handler sees it, so handlers
 * deal with a single type. Desde consults a list of translators shared by the whole process and
 * guarded by a mutex; a layer has to register its translator before its exceptions are converted,
 * or they come out as error 440.
 */
#include "platform/err/err.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <mutex>

Err::Err(long numero, const QString& descripcion, const QString& fuente)
    : Number(numero), Description(descripcion), Source(fuente) {}

QString Err::DescripcionDe(long numero) {
  switch (numero) {
    case ErrLlamadaNoValida:
      return QStringLiteral("Llamada a procedimiento o argumento no válido");
    case ErrDesbordamiento:
      return QStringLiteral("Desbordamiento");
    case ErrDivisionPorCero:
      return QStringLiteral("División por cero");
    case ErrTiposNoCoinciden:
      return QStringLiteral("No coinciden los tipos");
    case ErrArchivoNoEncontrado:
      return QStringLiteral("No se encontró el archivo");
    case ErrObjetoNoEstablecido:
      return QStringLiteral("Variable de objeto o bloque With no establecido");
    case ErrUsoNoValidoDeNull:
      return QStringLiteral("Uso no válido de Null");
    default:
      return QString();
  }
}

void Err::Raise(long numero, const QString& fuente, const QString& descripcion) {
  throw Err(numero, descripcion.isEmpty() ? DescripcionDe(numero) : descripcion, fuente);
}

namespace {
// The mutex and the list are function-local statics, built on first use, so a translator
// registered during another file's static initialization finds them ready whatever the order.
std::mutex& CerrojoTraductores() {
  static std::mutex m;
  return m;
}
std::vector<Err::Traductor>& Traductores() {
  static std::vector<Err::Traductor> t;
  return t;
}
}  // namespace

void Err::RegistraTraductor(Traductor t) {
  std::lock_guard<std::mutex> l(CerrojoTraductores());
  // An empty function is dropped here because Desde calls every entry unchecked, and calling an
  // empty std::function throws.
  if (t) Traductores().push_back(std::move(t));
}

Err Err::Desde(const std::exception& e) {
  if (auto* err = dynamic_cast<const Err*>(&e)) return *err;
  // The translators run on a copy, outside the lock: one that itself called Desde or
  // RegistraTraductor would otherwise lock this non-recursive mutex twice. The first to answer
  // wins, in order of registration.
  std::vector<Traductor> copia;
  {
    std::lock_guard<std::mutex> l(CerrojoTraductores());
    copia = Traductores();
  }
  for (const Traductor& t : copia)
    if (auto r = t(e)) return *r;
  return Err(ErrAutomatizacion, QString::fromUtf8(e.what()));
}

const char* Err::what() const noexcept {
  try {
    // The text lives in the object because the caller gets a bare pointer; it holds until the next
    // what() on the same Err or its destruction.
    what_ = QStringLiteral("%1 (%2) %3").arg(Source).arg(Number).arg(Description).toStdString();
  } catch (...) {  // what() must not throw: without memory for the text, the bare type name
    return "Err";
  }
  return what_.c_str();
}

// ---- Pasos -------------------------------------------------------------------------------------------

namespace {
// Thrown by Pasos::Sale(); never derived from std::exception so no handler mistakes it for an error.
struct SalidaDeRutina {};
}  // namespace

Pasos::Pasos(Manejador manejador) : manejador_(std::move(manejador)) {}

Pasos::Pasos(Manejador manejador, std::initializer_list<Paso> pasos)
    : manejador_(std::move(manejador)), pasos_(pasos) {}

Pasos& Pasos::operator<<(Paso paso) {
  pasos_.push_back(std::move(paso));
  return *this;
}

void Pasos::Sale() { throw SalidaDeRutina{}; }

bool Pasos::Run() {
  ultimoError_.reset();
  ultimaRespuesta_ = 0;
  pasoFallido_ = -1;
  salio_ = false;
  bool completo = true;
  std::size_t i = 0;
  while (i < pasos_.size()) {
    std::optional<Err> error;
    try {
      // An empty step counts as done.
      if (pasos_[i]) pasos_[i]();
      ++i;
      continue;
    } catch (const SalidaDeRutina&) {
      // Leaving through Sale() asks no handler and keeps completo true, though the remaining steps
      // do not run.
      salio_ = true;
      break;
    } catch (const std::exception& e) {
      error = Err::Desde(e);
    }
    ultimoError_ = error;
    pasoFallido_ = int(i);
    // Without a handler the answer is 0, so the first failure leaves the routine. If step 1 of
    // steps 0 to 2 fails, answer 4 runs step 1 again, 5 goes on to step 2, and 0 leaves with step
    // 2 not run.
    ultimaRespuesta_ = manejador_ ? manejador_(*error) : 0;
    if (ultimaRespuesta_ == 4) continue;  // Retry: the same step again
    if (ultimaRespuesta_ == 5) {
      ++i;
      continue;
    }  // Ignore: the next step
    completo = false;
    break;
  }
  if (final_) {
    try {
      final_();
    } catch (const SalidaDeRutina&) {
    } catch (const std::exception& e) {
      // The closing step runs while the routine is leaving; its failure is reported but changes nothing.
      ultimoError_ = Err::Desde(e);
      if (manejador_) ultimaRespuesta_ = manejador_(*ultimoError_);
    }
  }
  return completo;
}

bool EjecutaPasos(const Pasos::Manejador& manejador, std::initializer_list<Pasos::Paso> pasos) {
  Pasos p(manejador, pasos);
  return p.Run();
}

// ---- QZERR.LOG -------------------------------------------------------------------------------------------

QString LineaQzErr(const QDateTime& cuando, const QString& rutina, const QString& mensaje, int respuesta,
                   EstiloRespuesta estilo) {
  QString m = mensaje;
  m.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  QString r = rutina;
  r.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return cuando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" Rutina: ") + r +
         QStringLiteral(" Mensaje ") + m +
         (estilo == EstiloRespuesta::ConAcento ? QStringLiteral(" Respondió : ") : QStringLiteral(" Respondio : ")) +
         QString::number(respuesta);
}

QString RutaQzErr() {
  const QString c = CarpetaDatosPropia();
  return c.isEmpty() ? QString() : c + QStringLiteral("/QZERR.LOG");
}

bool AnotaQzErr(const QString& rutina, const QString& mensaje, int respuesta, EstiloRespuesta estilo) {
  const QString ruta = RutaQzErr();
  QFile f;
  if (ruta.isEmpty() || !AbreArchivoPropio(f, ruta, AperturaPropia::Agrega)) return false;
  // Converted to UTF-8 first, so that the comparison with write() counts bytes and not characters
  // ("ó" takes two).
  const QByteArray linea = LineaQzErr(QDateTime::currentDateTime(), rutina, mensaje, respuesta, estilo).toUtf8() + '\n';
  return f.write(linea) == linea.size();
}

// ---- going on after a failure ------------------------------------------------------------------------

void AnotaFalloSeguido(const QString& rutina, const std::exception& e) {
  // The answer is logged as 0 because no handler was asked, and the result of the log call is
  // ignored so that the caller goes on.
  const Err err = Err::Desde(e);
  AnotaQzErr(rutina, QStringLiteral("%1 - %2").arg(err.Number).arg(err.Description), 0, EstiloRespuesta::SinAcento);
}
