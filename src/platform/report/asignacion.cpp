#include "asignacion.h"

#include "errorreporte.h"

namespace MotorReporte {

bool LeeAsignacion(const QString& texto, Asignacion* salida) {
  if (texto.trimmed().isEmpty()) return false;
  const qsizetype igual = texto.indexOf(u'=');
  const qsizetype abre = texto.indexOf(u'\'');
  const qsizetype cierra = texto.lastIndexOf(u'\'');
  auto falla = [&](const QString& que) {
    throw ErrorReporte(ErrAsignacion, QStringLiteral("Asignación de fórmula no válida: %1 (%2)").arg(texto, que));
  };
  if (igual <= 0 || (abre >= 0 && abre < igual)) falla(QStringLiteral("se esperaba Nombre = 'valor'"));
  const QString nombre = texto.left(igual).trimmed();
  if (nombre.isEmpty()) falla(QStringLiteral("falta el nombre de la fórmula"));
  if (abre < 0 || cierra == abre) falla(QStringLiteral("el valor debe ir entre comillas simples"));
  if (!texto.mid(igual + 1, abre - igual - 1).trimmed().isEmpty())
    falla(QStringLiteral("hay texto entre el signo = y la comilla"));
  if (!texto.mid(cierra + 1).trimmed().isEmpty()) falla(QStringLiteral("hay texto después de la comilla de cierre"));
  QString valor = texto.mid(abre + 1, cierra - abre - 1);
  valor.replace(QStringLiteral("''"), QStringLiteral("'"));
  salida->nombre = nombre;
  salida->valor = valor;
  return true;
}

void Formulas::Agrega(const QString& texto) {
  Asignacion a;
  if (LeeAsignacion(texto, &a)) valores_.insert(Clave(a.nombre), a.valor);
}

void Formulas::AgregaTodas(const QStringList& textos) {
  for (const QString& t : textos) Agrega(t);
}

}  // namespace MotorReporte
