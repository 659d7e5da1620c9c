#include "data/textosql.h"

#include <algorithm>
#include <optional>

QList<TrozoSQL> TrozosSQL(const QString& sql) {
  QList<TrozoSQL> r;
  QString actual;
  auto cierra = [&](TrozoSQL::Clase c) {
    if (!actual.isEmpty()) r.append(TrozoSQL{c, actual});
    actual.clear();
  };
  int i = 0;
  const int n = int(sql.size());
  while (i < n) {
    const QChar c = sql[i];
    if (c == u'\'') {
      cierra(TrozoSQL::Codigo);
      actual += c;
      ++i;
      while (i < n) {
        actual += sql[i];
        if (sql[i] == u'\'') {
          if (i + 1 < n && sql[i + 1] == u'\'') {
            actual += sql[i + 1];
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      cierra(TrozoSQL::Literal);
    } else if (c == u'[' || c == u'"') {
      const QChar fin = c == u'[' ? u']' : u'"';
      cierra(TrozoSQL::Codigo);
      actual += c;
      ++i;
      while (i < n) {
        actual += sql[i];
        if (sql[i] == fin) {
          ++i;
          break;
        }
        ++i;
      }
      cierra(TrozoSQL::Nombre);
    } else {
      actual += c;
      ++i;
    }
  }
  cierra(TrozoSQL::Codigo);
  return r;
}

QString UneTrozos(const QList<TrozoSQL>& trozos) {
  QString s;
  for (const auto& t : trozos) s += t.texto;
  return s;
}

QString ReescribeCodigo(const QString& sql, const std::function<QString(const QString&)>& f) {
  auto trozos = TrozosSQL(sql);
  for (auto& t : trozos)
    if (t.clase == TrozoSQL::Codigo) t.texto = f(t.texto);
  return UneTrozos(trozos);
}

bool CodigoContienePalabra(const QString& sql, const QString& palabra) {
  // A word of letters and digits that does not appear in the text at all is not in its code either: most calls
  // end here, without building the expression (building it cost more than the query it guarded).
  const bool simple = !palabra.isEmpty() && std::all_of(palabra.begin(), palabra.end(), [](QChar c) {
    return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_');
  });
  if (simple && !sql.contains(palabra, Qt::CaseInsensitive)) return false;
  const QRegularExpression re(QStringLiteral("(?<![A-Za-z0-9_@#$])") + QRegularExpression::escape(palabra) +
                                  QStringLiteral("(?![A-Za-z0-9_$#])"),
                              QRegularExpression::CaseInsensitiveOption);
  for (const auto& t : TrozosSQL(sql))
    if (t.clase == TrozoSQL::Codigo && re.match(t.texto).hasMatch()) return true;
  return false;
}

QString ReemplazaIdentificadores(const QString& sql, const std::function<std::optional<QString>(const QString&)>& f) {
  static const QRegularExpression re(QStringLiteral("(?<![A-Za-z0-9_@#$])[A-Za-z_][A-Za-z0-9_$#]*"));
  return ReescribeCodigo(sql, [&](const QString& codigo) {
    QString out;
    qsizetype desde = 0;
    auto it = re.globalMatch(codigo);
    while (it.hasNext()) {
      const auto m = it.next();
      out += codigo.mid(desde, m.capturedStart() - desde);
      const auto nuevo = f(m.captured());
      out += nuevo ? *nuevo : m.captured();
      desde = m.capturedEnd();
    }
    out += codigo.mid(desde);
    return out;
  });
}

QString OcultaClaves(const QString& texto) {
  static const QRegularExpression re(QStringLiteral("((?:PWD|Password)\\s*=\\s*)(\\{(?:[^}]|\\}\\})*\\}|[^;]*)"),
                                     QRegularExpression::CaseInsensitiveOption);
  QString s = texto;
  s.replace(re, QStringLiteral("\\1***"));
  return s;
}
