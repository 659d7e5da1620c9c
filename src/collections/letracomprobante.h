// The letter of a receipt from the VAT conditions of the company and of the customer.
#pragma once

#include <QDateTime>
#include <QString>

// "C" when the company is not a registered VAT payer (condition 1); for a registered company "A" to a
// registered customer, and from 1 July 2021 also to a monotax payer (condition 5); "B" to anyone else.
// Conditions are read as whole numbers; a text that is none reads 0. Ahora is the server's date and time.
QString ObtieneLetraComprobante(const QString& CondicionPropia, const QString& CondicionCliente,
                                const QDateTime& Ahora);
// The same at the server's date and time (FechaServidor).
QString ObtieneLetraComprobante(const QString& CondicionPropia, const QString& CondicionCliente);
