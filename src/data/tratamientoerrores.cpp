#include "data/tratamientoerrores.h"

#include "data/textosql.h"

QString TextoDeError(const Err& e) {
    return QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(e.Number) + QStringLiteral(") ") +
           e.Description;
}

QString TituloDeError(const Err& e, const QString& rutina, const QString& sufijo) {
    return e.Source + QStringLiteral(" - ") + rutina + sufijo;
}

int MuestraErrorYAnota(const Err& e, int botones, const QString& rutina, const QString& sufijo,
                       EstiloRespuesta estilo) {
    if (e.Number == 0) return 0;
    // A provider's description can quote the connection text; the password never reaches a box or the log.
    Err visible = e;
    visible.Description = OcultaClaves(e.Description);
    const QString texto = TextoDeError(visible);
    const int r = MsgBox(texto, botones, TituloDeError(visible, rutina, sufijo));
    AnotaQzErr(rutina, texto, r, estilo);
    return r;
}

int TratamientoErrores2(const Err& ErrObj, int Botones, const QString& Rutina) {
    return MuestraErrorYAnota(ErrObj, Botones, Rutina, SufijoAvisoModulos, EstiloRespuesta::SinAcento);
}

int TratamientoErrores2(const std::exception& ErrObj, int Botones, const QString& Rutina) {
    return TratamientoErrores2(Err::Desde(ErrObj), Botones, Rutina);
}
