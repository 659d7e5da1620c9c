// Entity searches by typed text: the lookup of one customer, supplier, article, contact, account, street,
// locality, addressee, e-mail event, tropa document, technician or any other table from the text the
// operator typed, matched with LIKE against the entity's search field and narrowed by its conditions.
#pragma once

#include <QString>
#include <cstdint>

// Valor receives the chosen value (trimmed); it is left as it was when the search ends before the dialog.
// Valor2..Valor4 are the addressee's and tropa's further results (may be null).
void SubConsultaLike(const QString& Tabla, const QString& Texto, QString& Valor, int16_t NoUsado = 0,
                     bool PorCodigo = false, const QString& Where = QString(), QString* Valor2 = nullptr,
                     QString* Valor3 = nullptr, QString* Valor4 = nullptr);
