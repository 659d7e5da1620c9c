// KolmVek2.ArchivoIni: one key of a workstation settings file (platform/ini semantics). A bare file name
// ("hd627mw.ini", "HD627MW.INI") is the one file in the configuration folder, found without regard to case.
#pragma once

#include <QString>

namespace KolmVek2 {

class ArchivoIni {
public:
  static ArchivoIni& Instancia();
  // The value, or `porDefecto` when the file, section or key is missing.
  QString Leer(const QString& archivo, const QString& seccion, const QString& clave,
               const QString& porDefecto = QString()) const;
  // False when the file cannot be written or a name is not acceptable (see Ini::Escribe).
  bool Escribir(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor) const;
  // Where a file name passed by a routine lives.
  static QString Ruta(const QString& archivo);
};

}  // namespace KolmVek2
