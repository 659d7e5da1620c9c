// The position (from 1) of a name in a separated list such as a statement's column list.
#pragma once

#include <QList>
#include <QString>

// The list is trimmed and cut at each separator (found without regard to case); pieces are trimmed and compared
// with the name without regard to case or accents. A name that matches no earlier piece gets the position of the
// last piece (which is never compared); an empty list gives 0; a list ending in the separator gives the number of
// pieces before it.
int PosicionEnLista(const QString& Lista, const QString& Nombre, const QString& Separador);

// The positions of several names in one list, each as PosicionEnLista gives it, reading the list once.
QList<int> PosicionesEnLista(const QString& Lista, const QList<QString>& Nombres, const QString& Separador);
