// Small helpers the send form's sources share.
#pragma once

#include "session/cfg.h"
#include "session/sesion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

namespace EnvioInterno {

inline const QString& Titulo() {
  static const QString t = QStringLiteral("Aviso al operador");
  return t;
}
inline QString CfgT(const QString& clave) { return Cfg(clave).trimmed(); }
inline bool Si(const QString& clave) { return Cfg(clave).compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0; }
inline bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
inline QString NombrePrograma() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().trimmed();
}
inline QString ClaveMensajeUsuario() { return QStringLiteral("UM_") + UsuarioSesion().trimmed() + NombrePrograma(); }
// The subject as the component and the helper receive it: lower case with its first character upper.
inline QString AsuntoComoOracion(const QString& s) {
  QString t = s.toLower();
  if (!t.isEmpty()) t[0] = t[0].toUpper();
  return t;
}

}  // namespace EnvioInterno
