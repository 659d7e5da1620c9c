// The pieces of a voucher's QR code and picture row: the agency's codes of the voucher and of the receiver's
// document, the digit-only amounts, and the loaders that put a picture file into a binary column.
#pragma once

#include "platform/db/recordset.h"

#include <QString>
#include <cstdint>

// A number written as digits only with implied decimals: at least Enteros integer digits (zeros in front, a
// minus sign ahead of them), then exactly Decimales decimal digits (zeros added or the rest cut). Texto is a
// plain number written with the workstation's decimal separator. With Enteros 0 the integer part is written
// as it is.
QString FormateaNroAS400(const QString& Texto, int Enteros, int Decimales);

// True for the agency's codes of electronic credit invoices (201-203, 206-208, 211-213).
bool EsCodigoFCE(int CodCpteAfip);

// The agency's voucher type code: the voucher's own code when it has one (CodCpteAfip above 0), else the code of
// the type and letter (FC A 1, ND A 2, NC A 3, FC B 6, ..., FCE A 201 ...); 0 for a type the agency does not know.
int32_t CodigoComprobanteQR(const QString& TC, const QString& Letra, bool MarcaFCE, int CodCpteAfip = 0);

// The agency's code of the receiver's document type: a numeric type is the code itself ("  80" -> 80); a name is
// looked up (CUIT 80, CUIL 86, CDI 87, LE 89, LC 90, PASAPORTE 94, DNI 96); anything else 99 (not identified).
int16_t CodigoDocumentoQR(const QString& DocumentoTipo);

// The whole file as the field's value (an empty value when it cannot be read). Never raises.
void CargaArchivoEnCampo(Field& Campo, const QString& Ruta);
// The same through the field's append-chunk operation: first the length mod 1024 leading bytes, then blocks of
// 1024. Never raises.
void CargaArchivoEnCampoPorPartes(Field& Campo, const QString& Ruta);
