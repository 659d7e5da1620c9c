// ZoQR: the QR-image component of electronic vouchers. Asked for a file path first (crearArchivo), then given
// the thirteen values of the voucher (GenerarImagen); it writes the tax agency's QR code of the voucher as a PNG
// image into that file.
//
// The code holds the agency's published address with the voucher's data as base64 JSON:
//   https://www.afip.gob.ar/fe/qr/?p=<base64 of {"ver":1,"fecha":"2025-01-15","cuit":30712345671,...}>
// The values come in this order: version, date ("yyyy-MM-dd"), issuer's CUIT, point of sale, voucher type code,
// number, amount (digits with two implied decimals), currency code, exchange rate (1, or digits with six implied
// decimals), receiver's document type code, document number, kind of authorisation code ("E" CAE, "A" CAEA)
// and the authorisation code.
#pragma once

#include "platform/variant/variant.h"

#include <QList>
#include <QString>

class ZoQR {
public:
  ZoQR() = default;
  // The image file is the caller's only while this object lives: it is removed with it.
  ~ZoQR();
  ZoQR(const ZoQR&) = delete;
  ZoQR& operator=(const ZoQR&) = delete;

  // The path the image will be written to: a new file (0600) of this run's folder of the user's own
  // (CarpetaTemporalDeSesion()); empty when it cannot be made.
  QString crearArchivo();
  // Writes the image; answers the agency address the code holds, or "" when no image was made (no authorisation
  // code, fewer than thirteen values, no path asked, or the file could not be written). Motivo() tells why.
  QString GenerarImagen(const QList<Variant>& valores);

  const QString& Motivo() const { return motivo_; }

  // The JSON text and the agency address of the thirteen values (empty when there are fewer).
  static QString JsonQR(const QList<Variant>& valores);
  static QString TextoQR(const QList<Variant>& valores);
  // Encodes a text as a QR image: `modulo` pixels per module and a quiet zone of four modules. False on failure.
  static bool EscribeImagenQR(const QString& texto, const QString& archivo, int modulo = 4);

private:
  QString archivo_;
  QString motivo_;
};
