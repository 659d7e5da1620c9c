/*
 * Closes the database connections on exit() and turns end signals into ordinary event-loop work. A
 * signal handler may call very little, so it passes one byte through a pipe to a socket notifier,
 * whose slot can close the screen or end the program. Setup runs pipe, notifier, handlers, so no
 * signal arrives before its reader exists.
 */
#include "app/fin.h"

#include "data/db_dll.h"
#include "platform/db/conexion.h"
#include "platform/forms/form.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The signal handler only writes the signal's number into this pipe; the main thread reads it as an event.
int tubo[2] = {-1, -1};

extern "C" void AlRecibirSenal(int senal) {
  // write may change errno under the code the signal interrupted, so it is put back on return.
  const int guardado = errno;
  const unsigned char b = static_cast<unsigned char>(senal);
  [[maybe_unused]] const ssize_t n = ::write(tubo[1], &b, 1);
  errno = guardado;
}

}  // namespace

void InstalaCierreDeConexiones() {
  std::atexit([] { CierraConexionesAbiertas(); });
}

void InstalaFinPorSenales(std::function<bool()> cierraPantalla) {
  // Non-blocking at both ends: a full pipe can't hang the handler, and the read loop below stops
  // once the pipe is empty. On failure the signals keep their previous handling.
  if (::pipe2(tubo, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::fprintf(stderr, "Percibos: sin aviso de fin de sesión (%s)\n", std::strerror(errno));
    return;
  }
  auto* aviso = new QSocketNotifier(tubo[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(aviso, &QSocketNotifier::activated, [cierraPantalla = std::move(cierraPantalla)] {
    // Never reset: a signal read after the first close attempt skips the screen and ends the
    // program, SIGTERM (15) giving 143.
    static bool cerrando = false;
    unsigned char b = 0;
    while (::read(tubo[0], &b, 1) == 1) {
      if (!cerrando && EnReposo() && cierraPantalla) {
        cerrando = true;
        if (cierraPantalla()) continue;
      }
      TerminaProgramaAhora(128 + b);
    }
  });
  struct sigaction sa {};
  sa.sa_handler = AlRecibirSenal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(s, &sa, nullptr);
}
