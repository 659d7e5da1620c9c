/*
 * Sends message, input and file boxes to one installed operator for the whole program. Until
 * another is installed, a console one prints message and input boxes and answers with their
 * defaults. The scripted operator instead records each box and takes its answers from a queue, in
 * the order they were added.
 */
#include "operador.h"

#include <QTextStream>
#include <cstdio>

namespace {

// Nobody is asked: the default button or proposed text is the answer, and file dialogs return an
// empty path, which callers read as cancelled.
class OperadorConsola : public Operador {
public:
  int MsgBox(const QString& texto, int botones, const QString& titulo) override {
    int r = RespuestaPorDefecto(botones);
    std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(titulo), qUtf8Printable(texto));
    return r;
  }
  std::optional<QString> InputBox(const QString& texto, const QString& titulo, const QString& porDefecto) override {
    std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(titulo), qUtf8Printable(texto));
    return porDefecto;
  }
  QString AbrirArchivo(const DialogoArchivo&) override { return {}; }
  QString GuardarArchivo(const DialogoArchivo&) override { return {}; }
};

std::unique_ptr<Operador>& actual() {
  static std::unique_ptr<Operador> o;
  return o;
}

}  // namespace

Operador& operador() {
  auto& o = actual();
  // Created on first use, and again after a null operator has been installed.
  if (!o) o = std::make_unique<OperadorConsola>();
  return *o;
}

std::unique_ptr<Operador> InstalaOperador(std::unique_ptr<Operador> nuevo) {
  // Ownership of the former operator passes to the caller, who can install it again later. If it
  // is destroyed instead, references obtained earlier from operador() dangle.
  auto previo = std::move(actual());
  actual() = std::move(nuevo);
  return previo;
}

int MsgBox(const QString& texto, int botones, const QString& titulo) {
  return operador().MsgBox(texto, botones, titulo.isEmpty() ? TituloPrograma : titulo);
}

QString InputBox(const QString& texto, const QString& titulo, const QString& porDefecto) {
  auto r = operador().InputBox(texto, titulo.isEmpty() ? TituloPrograma : titulo, porDefecto);
  // Cancelling and an empty answer look the same here; callers that must tell them apart use the
  // operator's own InputBox.
  return r ? *r : QString();
}

std::vector<int> RespuestasPosibles(int botones) {
  // The low three bits choose the button set; 18, critical icon plus Abort, Retry and Ignore,
  // leaves 2.
  switch (botones & 7) {
    case vbOKCancel:
      return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
      return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
      return {vbYes, vbNo, vbCancel};
    case vbYesNo:
      return {vbYes, vbNo};
    case vbRetryCancel:
      return {vbRetry, vbCancel};
    default:
      return {vbOK};
  }
}

int RespuestaPorDefecto(int botones) {
  auto posibles = RespuestasPosibles(botones);
  // Bits 8 and 9 hold the default button's position: vbYesNo + 256 gives 1, the second button,
  // vbNo. A position beyond the set falls back to the first button.
  size_t i = size_t((botones >> 8) & 3);
  return i < posibles.size() ? posibles[i] : posibles.front();
}

OperadorGuionado& OperadorGuionado::Responde(int respuesta) {
  cola_.push_back({Caja::Mensaje, respuesta, std::nullopt});
  return *this;
}
OperadorGuionado& OperadorGuionado::Escribe(const QString& texto) {
  cola_.push_back({Caja::Entrada, 0, texto});
  return *this;
}
OperadorGuionado& OperadorGuionado::CancelaEntrada() {
  // No text means cancelled, unlike Escribe(""), which accepts the box with an empty answer.
  cola_.push_back({Caja::Entrada, 0, std::nullopt});
  return *this;
}
OperadorGuionado& OperadorGuionado::EligeArchivo(const QString& ruta) {
  cola_.push_back({Caja::Abrir, 0, ruta});
  return *this;
}

QStringList OperadorGuionado::Textos() const {
  QStringList l;
  for (const auto& c : cajas_) l << c.texto;
  return l;
}

bool OperadorGuionado::Saca(int tipo, const Caja& caja, Respuesta& r) {
  // An answer queued by EligeArchivo serves a save dialog as well as an open one.
  auto mismo = [&](int t) { return t == tipo || (t == Caja::Abrir && tipo == Caja::Guardar); };
  // Only the front of the queue is looked at; an answer of another kind stays there, so answers
  // must be queued in the order the boxes appear.
  if (!cola_.empty() && mismo(cola_.front().tipo)) {
    r = cola_.front();
    cola_.erase(cola_.begin());
    return true;
  }
  // With aceptaAvisos_ set, a notice with only an OK button needs no queued answer and leaves the
  // queue untouched.
  if (tipo == Caja::Mensaje && aceptaAvisos_ && (caja.botones & 7) == vbOKOnly) {
    r = {Caja::Mensaje, vbOK, std::nullopt};
    return true;
  }
  QString que = cola_.empty() ? QStringLiteral("no answer was queued")
                              : QStringLiteral("the next queued answer is for another kind of box");
  if (AlFallar) AlFallar(QStringLiteral("unexpected box [%1] \"%2\": %3").arg(caja.titulo, caja.texto, que));
  return false;
}

int OperadorGuionado::MsgBox(const QString& texto, int botones, const QString& titulo) {
  Caja c{Caja::Mensaje, texto, titulo, botones};
  // Recorded before an answer is sought, so Textos also lists boxes that had none.
  cajas_.push_back(c);
  Respuesta r{};
  if (!Saca(Caja::Mensaje, c, r)) return RespuestaPorDefecto(botones);
  return r.numero;
}

std::optional<QString> OperadorGuionado::InputBox(const QString& texto, const QString& titulo,
                                                  const QString& porDefecto) {
  Caja c{Caja::Entrada, texto, titulo, 0};
  cajas_.push_back(c);
  Respuesta r{};
  if (!Saca(Caja::Entrada, c, r)) return porDefecto;
  return r.texto;
}

QString OperadorGuionado::AbrirArchivo(const DialogoArchivo& d) {
  // A file dialog has no message, so its title is recorded as the text too.
  Caja c{Caja::Abrir, d.Titulo, d.Titulo, 0};
  cajas_.push_back(c);
  Respuesta r{};
  if (!Saca(Caja::Abrir, c, r)) return {};
  return r.texto.value_or(QString());
}

QString OperadorGuionado::GuardarArchivo(const DialogoArchivo& d) {
  Caja c{Caja::Guardar, d.Titulo, d.Titulo, 0};
  cajas_.push_back(c);
  Respuesta r{};
  if (!Saca(Caja::Guardar, c, r)) return {};
  return r.texto.value_or(QString());
}
