// The column widths file CONSULTASLEN.vkd: one text line per consult, `"key","w1|w2|...|"`, Windows-1252,
// CR LF; widths in twips, each followed by "|". Keys (table names) compare without regard to case.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

inline const QString NombreArchivoAnchos = QStringLiteral("CONSULTASLEN.vkd");

struct LineaAnchosConsulta {
  QString Clave;
  QString Anchos;
};

// The lines of the file in order; none for a missing or unreadable file.
std::vector<LineaAnchosConsulta> LeeLineasAnchos(const QString& ruta);
// The widths for `columnas` columns of consult `clave`: every line of the key applied in turn, so the last
// wins; a line with fewer widths than columns sets what it has and ends the reading. An unset column is
// std::nullopt. Never reports anything.
std::vector<std::optional<double>> LeeAnchosColumnas(const QString& clave, int columnas);
// The widths text of a list of column widths: each as a single-precision number, "." as decimal mark, "|".
QString TextoAnchos(const std::vector<double>& anchos);
// Replaces the line of `clave` (the other lines keep their order, the new one goes last). The file is
// replaced whole, so a failure leaves the old one as it was. False with the reason in *error.
bool GrabaAnchosConsulta(const QString& clave, const QString& anchos, QString* error = nullptr);
