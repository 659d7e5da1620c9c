// The program's ways out. Each of them closes every database connection (CierraConexionesAbiertas), so that the
// embedded database's file holds every committed change alone once the program has ended:
// - returning from main (the screen closed, the script jobs): main closes them, and an atexit handler does for any
//   other exit();
// - a fatal error box and the session start's refusals: TerminaProgramaAhora (data/db_dll.h);
// - SIGTERM (the desktop session's logout), SIGHUP and SIGINT: handled on the main thread. When the program waits
//   for the operator (EnReposo) the screen is closed as the window's close box closes it; otherwise (a dialog is
//   open, a step is running) the connections close at once, an open transaction rolled back, and the program ends
//   with 128 + the signal's number. A second signal while the screen closes ends it that way too.
#pragma once

#include <functional>

// Registers the atexit handler; called first thing in main.
void InstalaCierreDeConexiones();
// Handles the end signals; `cierraPantalla` closes the screen as its close box does and tells whether it closed.
// Needs the application object (its events carry the signal to the main thread).
void InstalaFinPorSenales(std::function<bool()> cierraPantalla);
