// The common error handlers: the box "Ha ocurrido el Siguiente Error (n) description" with its title and
// buttons, one QZERR.LOG line per box, and the answer the caller's step runner acts on.
#pragma once

#include "platform/err/err.h"
#include "platform/operador/operador.h"

#include <QString>

// Title suffixes of the two handlers.
inline const QString SufijoAvisoModulos = QStringLiteral(" Aviso al operador!!! - 2 ");
inline const QString SufijoAvisoDatos = QStringLiteral(" Aviso al operador!!! - 5 ");

// The handler of modules and forms. Error number 0: nothing shown or logged, answer 0.
// Botones 18 (default): critical icon with Abort, Retry, Ignore; 5: Retry, Cancel.
int TratamientoErrores2(const Err& ErrObj, int Botones = vbCritical | vbAbortRetryIgnore,
                        const QString& Rutina = QString());
int TratamientoErrores2(const std::exception& ErrObj, int Botones = vbCritical | vbAbortRetryIgnore,
                        const QString& Rutina = QString());

// The handler shared by both: shows the box, writes the log line with the given answer style.
int MuestraErrorYAnota(const Err& e, int botones, const QString& rutina, const QString& sufijo, EstiloRespuesta estilo);
