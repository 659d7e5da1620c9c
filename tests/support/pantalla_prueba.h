// The desktop a Qt test program runs on: the smallest screen the program is made for, and the program's name
// after every window's title, as the program itself sets it.
#pragma once

namespace Prueba {

// Before the application exists: the headless screen becomes 1366 x 768 (the offscreen platform's own is
// 800 x 600). Does nothing once the application exists or when the run names another platform.
void PantallaDeEscritorio();
// After the application exists: the window system writes the program's name after each title, as in the program.
void NombreDelPrograma();

}  // namespace Prueba
