/*
 * Looks up a control's design properties by name and copies their values, walking the chain of
 * tables, and turns design text into the value types the setters take.
 */
#include "propiedad.h"

#include "control.h"

bool Propiedad::Nombra(const QString& nombre) const {
  if (!Nombre || !*Nombre) return false;
  // With "Text|Caption" and "caption", the 4-letter first piece fails, p moves past the bar and
  // the second piece matches.
  for (const char* p = Nombre;;) {
    const char* fin = p;
    while (*fin && *fin != '|') ++fin;
    if (nombre.compare(QLatin1String(p, qsizetype(fin - p)), Qt::CaseInsensitive) == 0) return true;
    if (!*fin) return false;
    p = fin + 1;
  }
}

const Propiedad* TablaPropiedades::Busca(const QString& nombre) const {
  // The class's own rows come before its base's, so a derived class can redefine a base property.
  for (const TablaPropiedades* t = this; t; t = t->Base)
    for (const Propiedad& p : t->Filas)
      if (p.Asigna && p.Nombra(nombre)) return &p;
  return nullptr;
}

void TablaPropiedades::Copia(Control& destino, const Control& origen) const {
  if (Base) Base->Copia(destino, origen);
  for (const Propiedad& p : Filas)
    if (p.Copia) p.Copia(destino, origen);
}

void LeeTexto(const QString& v, QString& r) { r = v; }
void LeeTexto(const QString& v, int& r) { r = int(ValorNumerico(v)); }
void LeeTexto(const QString& v, bool& r) { r = ValorLogico(v); }
void LeeTexto(const QString& v, double& r) { r = ValorNumerico(v); }

int propiedad_detalle::Color(const QString& v) { return ColorDesdeLiteral(v); }
