// Client of the suite's master-base article service: the description, rubro, brand, family and unit the
// master base knows for a barcode. The request is the configured address followed by the escaped barcode.
#pragma once

#include "platform/http/clientehttp.h"

#include <QString>

class ServicioBaseMaestra {
public:
  enum class Estado {
    Desactivado,     // the option is off: nothing asked
    NoConfigurado,   // WSArticulos is blank
    SinCodigo,       // no barcode given
    NoConecta,       // the server cannot be reached: the product-information service takes its place
    NoExiste,        // the master base does not know the barcode (empty answer)
    SinDescripcion,  // an answer without description: the product-information service takes its place
    Encontrado,
    Error  // any other failure; mensaje says why
  };

  struct Respuesta {
    Estado estado = Estado::Error;
    QString descripcion;  // as received
    QString descRubro, descMarca, descFamilia, descUnidad;
    QString mensaje;
  };

  ClienteHttp http;

  Respuesta Consulta(bool opcionActiva, const QString& wsArticulos, const QString& codigo) const;
};
