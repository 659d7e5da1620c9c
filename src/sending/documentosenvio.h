// The documents of a sending: a saved voucher rendered through the voucher printing driver into the dated
// sending folder (the HTML page and the attachment in the installation's format), and for a payment order its
// withholding certificates in front of it.
#pragma once

#include <QString>

// The sending folder: the library's working folder of the user's own (KolmVek2::Sesion::CarpetaTrabajo), then
// E-MAILS/ENVIOS/<short date>/<time>; each level created in turn.
QString CarpetaEnvio();

struct DocumentosEnvio {
  QString Adjuntos;  // the finished attachments, separated by ";" (certificates first, then the voucher)
  QString Pagina;    // the HTML page rendered last
};

// Renders the voucher TC / IdComprobante of the account Cuenta (the voucher key when blank) into Carpeta with
// its print data: receipts and payment orders through the receipt print data, "@CJA" (a cash closing) renders
// nothing, every other type through the voucher print data. PorPantalla shows the voucher once on screen and
// writes no file. Failures of the print itself are the driver's to report, those of the conversion to PDF the
// export's (the operator may retry it); the list names the files as they should be either way.
DocumentosEnvio RenderizaDocumentosEnvio(const QString& Carpeta, const QString& Cuenta, const QString& TC,
                                         const QString& IdComprobante, bool PorPantalla);

// The format code the report class writes for an attachment format (the setting eMail_formatoadjunto): 22
// HTML/HTM, 15 RTF, 25 XLS, 7 RPT and PDF (saved first, converted after), 0 anything else.
int TipoAdjunto(const QString& Formato);
