// The numbering module on the program's own layers.

#include "accounting/astdatos.h"

namespace ast {

void ConectaEntornoPrograma(Entorno&) {}

}  // namespace ast
