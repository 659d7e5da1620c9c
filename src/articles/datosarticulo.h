// What the article form hands to the save: the fields as typed, and the settings that shape the rows.
#pragma once

#include "platform/variant/variant.h"

#include <QImage>
#include <QString>

struct DatosArticulo {
  QString idArticulo;  // empty for an article not yet stored
  QString codigoBarra;
  QString descripcion;
  Currency precio, costo, utilidad, tasaIva;
  QString idRubro, idTipo, idUnidad, idFamilia;  // codes as typed (blank: from the description)
  QString descRubro, descTipo, descUnidad;       // descriptions as typed
  QString cuentaProveedor;
  QString codigoArtProveedor;
  QString rutaImagen;
  // rutaImagen names a download the form removes after the save: no row is left naming it (RUTAIMAGEN takes the
  // stored picture's name once it is stored, and is not changed otherwise).
  bool rutaImagenTransitoria = false;
  bool exento = false;
  bool pesable = false;
  QImage imagen;  // the picture the form holds (null: none)
};

struct ConfigArticulo {
  QString clasePrecioVenta;      // N of the sale price column PRECIO<N> ("" reads as 1)
  QString clasePrecioListaProv;  // M, retail mode only ("" reads as 1)
  bool retail = false;
  QString idLista;                     // the sale price list; blank: no price row
  int digitosCodigo = 5;               // digits of a scale barcode made from the code
  bool codigoBarraAutomatico = false;  // the barcode becomes the row number
  QString carpetaImagenes;             // where the picture and its thumbnails are stored
};
