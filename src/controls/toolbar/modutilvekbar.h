// The toolbar's view of the workstation: its small settings reader, the names (user, computer,
// database) that pick the colour style section of HD627MW.INI, the style-section search and the map
// from the file's style numbers to the bar's five colour styles.
#pragma once

#include <QString>

namespace ModUtilVekBar {

// The trimmed path with a folder separator added unless it ends in "/" or "\"; blank gives "".
QString AgregaBarraFinal(const QString& ruta);
// Trimmed USERNAME, else "DEFAULT".
QString ObtieneUsuarioEstilo();
// The command line's "@dbname" value, else VQK_DBNAME, GDBNAME, DBNAME, else "DEFAULT".
QString ObtieneBaseEstilo();
// The value given for `clave` on the command line ("@dbname=\"MyDb\";..." gives MyDb), or "".
QString LeeParametroLinea(const QString& clave);
// The command line the reader sees: the program's arguments joined by blanks unless a test fixed one.
QString LineaComandos();
void FijaLineaComandos(const QString& linea);  // a null text returns to the real one
// A settings file name as the calls pass it: a bare name is the workstation's file of that name (the
// same HD627MW.INI every part of the program reads); a name with a folder is used as given.
QString ResuelveRutaIni(const QString& archivo);
// The key's value, or `porDefecto` when the file, section or key is missing or the value is empty.
QString LeeIni(const QString& archivo, const QString& seccion, const QString& clave, const QString& porDefecto);
// The section's "Styles" number when it reads as 0..99, else -1.
int LeeNroEstiloSeccion(const QString& archivo, const QString& seccion);
// The first section in file order whose name ends in "STYLES" (case ignored), or "".
QString BuscaSeccionStyles(const QString& archivo);
// The style section for that user and database: the five named candidates, then BuscaSeccionStyles.
QString BuscaSeccionEstilo(const QString& archivo, const QString& usuario, const QString& base);
// The bar style 1..5 for that user and database (blank: the workstation's).
int LeeEstiloBarra(const QString& usuario, const QString& base);
// File style number to bar style: 0->1, 2->3, 3->4, 4->5, any other ->2.
int MapeaEstiloIni(int numero);
// The whole number a style text starts with, halves to even ("3abc" 3, "2.5" 2, "abc" 0); false when
// it does not fit 16 bits.
bool NumeroEstilo(const QString& texto, int* numero);

}  // namespace ModUtilVekBar
