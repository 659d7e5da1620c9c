// Reading SQL texts piece by piece: code, text literals and quoted names, so that rewrites touch only code.
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <functional>
#include <optional>

struct TrozoSQL {
  enum Clase { Codigo, Literal, Nombre } clase = Codigo;  // Literal: '...'; Nombre: [..] or ".."
  QString texto;
};

// Splits a statement; an unterminated literal or name runs to the end of the text.
QList<TrozoSQL> TrozosSQL(const QString& sql);
QString UneTrozos(const QList<TrozoSQL>& trozos);
// Applies f to every code piece and joins the result.
QString ReescribeCodigo(const QString& sql, const std::function<QString(const QString&)>& f);
// Where a text first holds another from a position on, letters compared without regard to case (as
// QString::indexOf with Qt::CaseInsensitive answers), -1 when nowhere. Quick for the plain-letter words the data
// layer looks for in every statement (table names, keywords, marks).
qsizetype IndiceSinCaso(QStringView texto, QStringView buscado, qsizetype desde = 0);
inline bool ContieneSinCaso(QStringView texto, QStringView buscado) { return IndiceSinCaso(texto, buscado) >= 0; }
// True when the code (outside literals) holds the word, any case.
bool CodigoContienePalabra(const QString& sql, const QString& palabra);
// Whether the name stands in the text where ReemplazaIdentificadores could read it as an identifier (any case,
// literals not told apart): a quick test before the rewrite, never false when the rewrite would find it.
bool PuedeNombrar(QStringView sql, QStringView nombre);
// Replaces every whole identifier of the code pieces for which f gives a value.
QString ReemplazaIdentificadores(const QString& sql, const std::function<std::optional<QString>(QStringView)>& f);
// Blanks the values of password keys ("PWD=", "Password=") of a connection text.
QString OcultaClaves(const QString& texto);
// The connection text without its password keys ("PWD=", "Password=", any case, blanks around the key allowed;
// a value in braces read whole, ";" and "}}" inside it included), the other pairs kept as written. The first
// password's value goes to *clave (its braces taken off, "}}" read as "}"); *clave is left alone when there is none.
QString SacaClaveODBC(const QString& texto, QString* clave = nullptr);
