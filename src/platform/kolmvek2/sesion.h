// KolmVek2.Sesion: who the workstation is, where it may write, and opening documents and addresses.
#pragma once

#include <QString>
#include <functional>

namespace KolmVek2 {

class Sesion {
public:
  static Sesion& Instancia();

  // Two texts that tell workstations apart: the host name and the operating-system user's login name,
  // upper-cased ASCII (accents dropped, other characters as "_"), at most 24 characters each, so that both
  // joined by "|" fit in 49 characters and every way the program forms a workstation key gives one text.
  QString Identidad1() const;
  QString Identidad2() const;
  // Fixed identities for one process (tests, a workstation that must present a given name); empty
  // texts return to the computed ones.
  void FijaIdentidades(const QString& identidad1, const QString& identidad2);

  // A writable folder of the workstation: the user's cache folder + "/percibos", created on first use.
  QString CarpetaTrabajo() const;

  // Opens an address or a document with the desktop's handler. Only http and https addresses and
  // existing regular files that are neither executable nor scripts, programs or desktop entries are
  // opened; anything else is refused (false) so the caller can show its own message. The verb, the
  // parameters, the folder and the show code mean nothing to the desktop opener and are ignored
  // (parameters never reach a command line).
  bool Ejecuta(const QString& verbo, const QString& archivo, const QString& parametros = QString(),
               const QString& carpeta = QString(), int mostrar = 1);
  // The same with the classic leading owner-window argument.
  bool Ejecuta(long ventana, const QString& verbo, const QString& archivo, const QString& parametros,
               const QString& carpeta, int mostrar) {
    (void)ventana;
    return Ejecuta(verbo, archivo, parametros, carpeta, mostrar);
  }
  // Whether Ejecuta would open it (same rule, nothing started).
  static bool SePuedeAbrir(const QString& archivo);

  // What actually opens an allowed target (default: "xdg-open <target>", detached, no shell). Tests
  // install a recorder.
  using Abridor = std::function<bool(const QString& destino)>;
  void FijaAbridor(Abridor a);

private:
  QString id1_, id2_;
  Abridor abridor_;
};

}  // namespace KolmVek2
