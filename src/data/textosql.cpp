#include "data/textosql.h"

#include <algorithm>
#include <iterator>
#include <optional>

QList<TrozoSQL> TrozosSQL(const QString& sql) {
  // Each piece is a stretch of the text: found by position and cut once.
  QList<TrozoSQL> r;
  const qsizetype n = sql.size();
  qsizetype desde = 0;
  const auto cierra = [&](TrozoSQL::Clase c, qsizetype hasta) {
    if (hasta > desde) r.append(TrozoSQL{c, sql.mid(desde, hasta - desde)});
    desde = hasta;
  };
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c == u'\'') {
      cierra(TrozoSQL::Codigo, i);
      ++i;
      while (i < n) {
        if (sql[i] == u'\'') {
          if (i + 1 < n && sql[i + 1] == u'\'') {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      cierra(TrozoSQL::Literal, i);
    } else if (c == u'[' || c == u'"') {
      const QChar fin = c == u'[' ? u']' : u'"';
      cierra(TrozoSQL::Codigo, i);
      ++i;
      while (i < n) {
        if (sql[i] == fin) {
          ++i;
          break;
        }
        ++i;
      }
      cierra(TrozoSQL::Nombre, i);
    } else {
      ++i;
    }
  }
  cierra(TrozoSQL::Codigo, n);
  return r;
}

QString UneTrozos(const QList<TrozoSQL>& trozos) {
  QString s;
  for (const auto& t : trozos) s += t.texto;
  return s;
}

QString ReescribeCodigo(const QString& sql, const std::function<QString(const QString&)>& f) {
  auto trozos = TrozosSQL(sql);
  bool cambia = false;
  for (auto& t : trozos)
    if (t.clase == TrozoSQL::Codigo) {
      QString nuevo = f(t.texto);
      // (A piece handed back as it came shares its text: nothing to join again.)
      if (nuevo.constData() == t.texto.constData() && nuevo.size() == t.texto.size()) continue;
      t.texto = std::move(nuevo);
      cambia = true;
    }
  return cambia ? UneTrozos(trozos) : sql;
}

qsizetype IndiceSinCaso(QStringView texto, QStringView buscado, qsizetype desde) {
  if (desde < 0) return texto.indexOf(buscado, desde, Qt::CaseInsensitive);  // counted from the end: as Qt does
  const qsizetype n = buscado.size();
  if (n == 0) return desde <= texto.size() ? desde : -1;
  // The fast way needs a word of ASCII characters: a character of the text matches one of the word when both
  // fold to the same character (the text's non-ASCII ones folded as Qt folds them).
  char16_t palabra[64];
  if (n > qsizetype(std::size(palabra))) return texto.indexOf(buscado, desde, Qt::CaseInsensitive);
  for (qsizetype k = 0; k < n; ++k) {
    const char16_t c = buscado[k].unicode();
    if (c >= 128) return texto.indexOf(buscado, desde, Qt::CaseInsensitive);
    palabra[k] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
  }
  const auto pliega = [](char16_t c) -> char16_t {
    if (c < 128) return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
  };
  const QChar* t = texto.data();
  const qsizetype ultimo = texto.size() - n;
  for (qsizetype i = desde; i <= ultimo; ++i) {
    if (pliega(t[i].unicode()) != palabra[0]) continue;
    qsizetype k = 1;
    while (k < n && pliega(t[i + k].unicode()) == palabra[k]) ++k;
    if (k == n) return i;
  }
  return -1;
}

bool CodigoContienePalabra(const QString& sql, const QString& palabra) {
  // A word of letters and digits that does not appear in the text at all is not in its code either: most calls
  // end here, without building the expression (building it cost more than the query it guarded).
  const bool simple = !palabra.isEmpty() && std::all_of(palabra.begin(), palabra.end(), [](QChar c) {
    return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_');
  });
  if (simple && !ContieneSinCaso(sql, palabra)) return false;
  const QRegularExpression re(QStringLiteral("(?<![A-Za-z0-9_@#$])") + QRegularExpression::escape(palabra) +
                                  QStringLiteral("(?![A-Za-z0-9_$#])"),
                              QRegularExpression::CaseInsensitiveOption);
  for (const auto& t : TrozosSQL(sql))
    if (t.clase == TrozoSQL::Codigo && re.match(t.texto).hasMatch()) return true;
  return false;
}

namespace {
// An identifier starts with a letter or "_" not preceded by a letter, digit, "_", "@", "#" or "$" (a variable's or a
// longer word's tail is no identifier), and goes on with letters, digits, "_", "$" and "#".
bool Ascii(QChar c, char desde, char hasta) { return c.unicode() >= desde && c.unicode() <= hasta; }
bool Letra(QChar c) { return Ascii(c, 'A', 'Z') || Ascii(c, 'a', 'z') || c == u'_'; }
bool Cuerpo(QChar c) { return Letra(c) || Ascii(c, '0', '9') || c == u'$' || c == u'#'; }
}  // namespace

bool PuedeNombrar(QStringView sql, QStringView nombre) {
  for (qsizetype i = IndiceSinCaso(sql, nombre); i >= 0; i = IndiceSinCaso(sql, nombre, i + 1)) {
    const qsizetype fin = i + nombre.size();
    if ((i == 0 || (!Cuerpo(sql[i - 1]) && sql[i - 1] != u'@')) && (fin == sql.size() || !Cuerpo(sql[fin])))
      return true;
  }
  return false;
}

QString ReemplazaIdentificadores(const QString& sql, const std::function<std::optional<QString>(QStringView)>& f) {
  // Scanned by hand: every statement of a restricted user passes here.
  return ReescribeCodigo(sql, [&](const QString& codigo) {
    QString out;
    const qsizetype n = codigo.size();
    qsizetype desde = 0;
    for (qsizetype i = 0; i < n;) {
      const QChar c = codigo[i];
      if (!Letra(c) || (i > 0 && (Cuerpo(codigo[i - 1]) || codigo[i - 1] == u'@'))) {
        ++i;
        continue;
      }
      qsizetype j = i + 1;
      while (j < n && Cuerpo(codigo[j])) ++j;
      if (const auto nuevo = f(QStringView(codigo).mid(i, j - i))) {
        if (out.isEmpty()) out.reserve(codigo.size() + 16);
        out += QStringView(codigo).mid(desde, i - desde);
        out += *nuevo;
        desde = j;
      }
      i = j;
    }
    if (desde == 0) return codigo;
    out += QStringView(codigo).mid(desde);
    return out;
  });
}

QString SacaClaveODBC(const QString& texto, QString* clave) {
  QStringList quedan;
  bool tomada = false;
  qsizetype i = 0;
  const qsizetype n = texto.size();
  while (i < n) {
    // One "key=value" pair: up to the next ";" outside braces.
    const qsizetype desde = i;
    const qsizetype igual = texto.indexOf(QLatin1Char('='), i);
    const qsizetype puntoYComa = texto.indexOf(QLatin1Char(';'), i);
    QString valor;
    bool entreLlaves = false;
    if (igual >= 0 && (puntoYComa < 0 || igual < puntoYComa)) {
      qsizetype j = igual + 1;
      while (j < n && texto[j] == QLatin1Char(' ')) ++j;
      if (j < n && texto[j] == QLatin1Char('{')) {
        entreLlaves = true;
        for (++j; j < n; ++j) {
          if (texto[j] != QLatin1Char('}')) {
            valor += texto[j];
          } else if (j + 1 < n && texto[j + 1] == QLatin1Char('}')) {
            valor += QLatin1Char('}');
            ++j;
          } else {
            ++j;
            break;
          }
        }
        while (j < n && texto[j] != QLatin1Char(';')) ++j;
      } else {
        const qsizetype fin = texto.indexOf(QLatin1Char(';'), j);
        valor = texto.mid(j, (fin < 0 ? n : fin) - j);
        j = fin < 0 ? n : fin;
      }
      i = j;
    } else {
      i = puntoYComa < 0 ? n : puntoYComa;
    }
    const QString par = texto.mid(desde, i - desde);
    if (i < n) ++i;  // the ";"
    const QString llave =
        igual >= 0 && igual < desde + par.size() ? texto.mid(desde, igual - desde).trimmed() : QString();
    if (llave.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0 ||
        llave.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0) {
      if (!tomada && clave) *clave = entreLlaves ? valor : valor.trimmed();
      tomada = true;
      continue;
    }
    if (!par.trimmed().isEmpty()) quedan << par;
  }
  if (!tomada) return texto;
  QString r = quedan.join(QLatin1Char(';'));
  if (texto.trimmed().endsWith(QLatin1Char(';')) && !r.isEmpty()) r += QLatin1Char(';');
  return r;
}

QString OcultaClaves(const QString& texto) {
  static const QRegularExpression re(QStringLiteral("((?:PWD|Password)\\s*=\\s*)(\\{(?:[^}]|\\}\\})*\\}|[^;]*)"),
                                     QRegularExpression::CaseInsensitiveOption);
  QString s = texto;
  s.replace(re, QStringLiteral("\\1***"));
  return s;
}
