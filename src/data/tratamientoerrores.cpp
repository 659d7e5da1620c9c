#include "data/tratamientoerrores.h"

#include "data/textosql.h"
#include "platform/kolmvek2/utilidades.h"

int MuestraErrorYAnota(const Err& e, int botones, const QString& rutina, const QString& sufijo,
                       EstiloRespuesta estilo) {
  // A provider's description can quote the connection text; the password never reaches a box or the log.
  Err visible = e;
  visible.Description = OcultaClaves(e.Description);
  return KolmVek2::Utilidades::CajaDeError(visible, botones, rutina, sufijo, estilo);
}

int TratamientoErrores2(const Err& ErrObj, int Botones, const QString& Rutina) {
  return MuestraErrorYAnota(ErrObj, Botones, Rutina, SufijoAvisoModulos, EstiloRespuesta::SinAcento);
}

int TratamientoErrores2(const std::exception& ErrObj, int Botones, const QString& Rutina) {
  return TratamientoErrores2(Err::Desde(ErrObj), Botones, Rutina);
}
