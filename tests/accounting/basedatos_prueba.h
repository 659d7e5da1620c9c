#pragma once

#include <QString>

// Creates a database file with every table of the schema in the test's scratch folder (one copy per call
// of a template made once per test program) and returns its path.
QString CreaBasePrueba(const QString& nombre);
