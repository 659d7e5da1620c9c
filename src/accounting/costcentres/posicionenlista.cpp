#include "posicionenlista.h"

#include "platform/db/dialecto.h"

namespace {
bool MismoNombre(const QString& a, const QString& b) {
  return Dialecto::SinAcentos(a).compare(Dialecto::SinAcentos(b), Qt::CaseInsensitive) == 0;
}
}  // namespace

int PosicionEnLista(const QString& Lista, const QString& Nombre, const QString& Separador) {
  QString resto = Lista.trimmed();
  int n = 0;
  if (Separador.isEmpty()) return resto.isEmpty() ? 0 : 1;
  while (true) {
    const int p = resto.indexOf(Separador, 0, Qt::CaseInsensitive);
    if (p < 0) return resto.isEmpty() ? n : n + 1;
    ++n;
    const QString pieza = resto.left(p).trimmed();
    resto = resto.mid(p + Separador.size()).trimmed();
    if (MismoNombre(pieza, Nombre)) return n;
    if (resto.isEmpty()) return n;
  }
}
