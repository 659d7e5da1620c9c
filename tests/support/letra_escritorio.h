// The desktop's font size as the theme reads it when a form loads: the workstation settings file of the
// configuration folder (PERCIBOS_CONFIG_DIR, the test's own), for this computer's user and the company open then.
#pragma once

#include <QString>

namespace Prueba {

// `base` is the name of the company's database the form will load under ("empresa"); false when the file
// cannot be written.
bool LetraDelEscritorio(const QString& tam, const QString& base);

}  // namespace Prueba
