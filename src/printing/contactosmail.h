// What the send form needs to mail a voucher: the recipients of an account for a voucher type, and the
// footer file of the message with the company's name.
#pragma once

#include <QString>

// The addresses of the account's contacts that take this kind of voucher (receipts and payments: MAILPGCB;
// "OT": MAILOT; "OC": MAILOC; any other type: every contact with an address), joined by ";"; when none, the
// account's own address of MA_CUENTASADIC without a trailing ";"; else "".
QString ObtieneMailsCuenta(const QString& TC, const QString& Cuenta);

// Writes PiePag.htm (Windows-1252, CR LF lines) with the company name in this run's temporary folder of the
// user's own (CarpetaTemporalDeSesion(), removed when the program ends) and returns its
// path; "" when it cannot be written (the operator has been told).
QString GeneraArchivoPie();
