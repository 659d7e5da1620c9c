// A voucher date as the database or a setting holds it.
#pragma once

#include "platform/variant/variant.h"

#include <QDate>

// A Date value, or a text in ISO (yyyy-MM-dd...) or day/month/year form; an invalid date for Null, empty or
// anything else.
QDate FechaDeComprobante(const Variant& v);
