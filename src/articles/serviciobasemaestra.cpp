/*
 * Asks the master base about one barcode and turns whatever comes back into a state, a message for
 * the operator and the texts found. The checks run from cheap to costly: option, address and code
 * are tested before any request goes out. The caller should branch on the state, since two
 * different states share the same message.
 */
#include "serviciobasemaestra.h"

#include "platform/err/err.h"
#include "platform/json/json.h"

ServicioBaseMaestra::Respuesta ServicioBaseMaestra::Consulta(bool opcionActiva, const QString& wsArticulos,
                                                             const QString& codigo) const {
  Respuesta r;
  if (!opcionActiva) {
    r.estado = Estado::Desactivado;
    r.mensaje = QStringLiteral("Consultando Base Maestra DESACTIVADA...");
    return r;
  }
  if (wsArticulos.trimmed().isEmpty()) {
    r.estado = Estado::NoConfigurado;
    r.mensaje = QStringLiteral(
        "NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS,  Vaya a Utilidades, Configuracion del Sistema, Solapa "
        "Articulos");
    return r;
  }
  if (codigo.trimmed().isEmpty()) {
    r.estado = Estado::SinCodigo;
    r.mensaje = QStringLiteral("Debe informar el codigo.");
    return r;
  }
  // Nothing is inserted between address and code, so the configured address must already end with
  // its own separator.
  const ClienteHttp::Respuesta h = http.Get(wsArticulos.trimmed() + ClienteHttp::Escapa(codigo.trimmed()));
  if (h.falla == ClienteHttp::Falla::NoConecta) {
    r.estado = Estado::NoConecta;
    r.mensaje = QStringLiteral("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS");
    return r;
  }
  if (h.falla != ClienteHttp::Falla::Ninguna) {
    r.estado = Estado::Error;
    r.mensaje = h.error;
    return r;
  }
  const QString noExiste = QStringLiteral("Actualmente el codigo informado no existe en la base maestra");
  if (h.cuerpo.trimmed().isEmpty()) {
    r.estado = Estado::NoExiste;
    r.mensaje = noExiste;
    return r;
  }
  // The answer is an object, as a rule inside a one-element list; values keep their brackets.
  ValorJson j = Json::InterpretaJsonUtf8(h.cuerpo);
  try {
    if (j.EsLista()) {
      if (j.Cuenta() == 0) {
        r.estado = Estado::NoExiste;
        r.mensaje = noExiste;
        return r;
      }
      // Elements count from 1. Only the first is used, and j is replaced by it so that the object
      // check and the field reads below serve both answer shapes.
      j = j.Elemento(1);
    }
    if (!j.EsDiccionario()) {
      r.estado = Estado::Error;
      r.mensaje = QStringLiteral("La respuesta de la base maestra no se puede leer: ") + Json::ErroresJson().trimmed();
      return r;
    }
    // Null and empty values become an empty string without being converted. An Err raised while
    // reading ends in the catch below as Estado::Error.
    auto texto = [&](const char* k) { return j[k].EsNulo() || j[k].EsVacio() ? QString() : j[k].ATexto(); };
    r.descripcion = texto("descripcion");
    r.descRubro = texto("descRubro");
    r.descMarca = texto("descMarca");
    r.descFamilia = texto("descFamilia");
    r.descUnidad = texto("descUnidad");
  } catch (const Err& e) {
    r.estado = Estado::Error;
    r.mensaje = QStringLiteral("La respuesta de la base maestra no se puede leer: ") + e.Description;
    return r;
  }
  // The other texts are already filled in at this point, so a SinDescripcion answer may still
  // carry rubro, brand, family or unit.
  if (r.descripcion.trimmed().isEmpty()) {
    r.estado = Estado::SinDescripcion;
    r.mensaje = noExiste;
    return r;
  }
  r.estado = Estado::Encontrado;
  r.mensaje = QStringLiteral("Encontrado...");
  return r;
}
