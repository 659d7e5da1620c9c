// The report template files of a print: from the report-file table TA_REPORTES (a row of this workstation beats
// the general row of the key), else the default form of the key; then a business unit's delivery-note form
// (RM-R.rpt) and, for an electronic voucher, the form of the electronic-voucher folder (with the QR code, or
// "_SINQR" before the QR start date "FechaInicioeFacQR"). Every file but the delivery-note form goes through
// ResuelveArchivoReporte (program folder, default forms, local cache).
#pragma once

#include <QString>
#include <array>

// Report key `Nombre` ("CB-X", "FC-A", "LiqOpg", ...). `Estacion` blank: this workstation's row is looked up
// first. Fills `Archivos` (copies 1 to 4, index 0 to 3) when given and returns the job's file. `IdComprobante`
// (the voucher key) is what the delivery-note and electronic rules look at; empty skips the unit lookups.
QString NombreReporte(const QString& Nombre, const QString& Estacion, std::array<QString, 4>* Archivos,
                      const QString& IdComprobante = QString());
