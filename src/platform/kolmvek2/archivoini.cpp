/*
 * Passes the reading and writing of single settings keys to the Ini functions, after turning the
 * file name into its full path through Ruta each time.
 */
#include "platform/kolmvek2/archivoini.h"

#include "platform/ini/ini.h"

namespace KolmVek2 {

// Created at the first call; it holds no data.
ArchivoIni& ArchivoIni::Instancia() {
  static ArchivoIni a;
  return a;
}

QString ArchivoIni::Ruta(const QString& archivo) { return Ini::UbicaArchivo(Ini::RutaConfiguracion(archivo)); }

QString ArchivoIni::Leer(const QString& archivo, const QString& seccion, const QString& clave,
                         const QString& porDefecto) const {
  return Ini::Lee(Ruta(archivo), seccion, clave, porDefecto);
}

bool ArchivoIni::Escribir(const QString& archivo, const QString& seccion, const QString& clave,
                          const QString& valor) const {
  return Ini::Escribe(Ruta(archivo), seccion, clave, valor);
}

}  // namespace KolmVek2
