// The report template files of a print: from the report-file table TA_REPORTES (a row of this workstation beats
// the general row of the key), else the default form of the key. Every file goes through
// ResuelveArchivoReporte (program folder, default forms, local cache).
#pragma once

#include <QString>
#include <array>

// Report key `Nombre` ("CB-X", "FC-A", "LiqOpg", ...). `Estacion` blank: this workstation's row is looked up
// first. Fills `Archivos` (copies 1 to 4, index 0 to 3) when given and returns the job's file.
// Electronic-voucher and delivery-note forms are not chosen here.
QString NombreReporte(const QString& Nombre, const QString& Estacion, std::array<QString, 4>* Archivos,
                      const QString& IdComprobante = QString());
