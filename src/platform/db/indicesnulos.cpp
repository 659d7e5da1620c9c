/*
 * Makes a SQLite unique index treat NULLs as equal, as the server does, where SQLite alone takes
 * every NULL as distinct. IndicesDeNulos reads a statement's text: for CREATE UNIQUE INDEX it adds
 * partial unique companion indexes covering the rows with NULLs, and for DROP INDEX it removes
 * them. It relies on the table existing and on the main index having been created first, since a
 * failure drops that index too. Companions are found again purely by name, the index's name plus a
 * suffix and a number. The remaining functions map companion names back to their index and reword
 * duplicate-key errors.
 */
#include "platform/db/indicesnulos.h"

#include <QRegularExpression>
#include <QStringList>
#include <sqlite3.h>

namespace {

const QString kSufijo = QStringLiteral("__NULOS");
const QString kFuente = QStringLiteral("Percibos.SQLite");
constexpr int kMaximoNulables = 4;  // 15 companions

QString Citado(const QString& n) { return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// A name as written: "x", [x] or x.
QString SinCitas(QString n) {
  n = n.trimmed();
  if (n.size() >= 2 && ((n.front() == u'"' && n.back() == u'"') || (n.front() == u'[' && n.back() == u']')))
    n = n.mid(1, n.size() - 2);
  return n;
}

// The reason comes from SQLite's message when there is one, otherwise from the generic text of the
// result code. With a null error pointer a failure shows only in the result.
bool Ejecuta(sqlite3* db, const QString& sql, QString* error) {
  char* msg = nullptr;
  const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
  if (rc != SQLITE_OK && error) *error = QString::fromUtf8(msg ? msg : sqlite3_errstr(rc));
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

// The names are collected and the query finalized before the caller drops anything, because SQLite
// refuses DROP INDEX while a SELECT is still being stepped.
QStringList Companeros(sqlite3* db, const QString& indice) {
  QStringList r;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE ?1 ESCAPE '\\'", -1,
                         &st, nullptr) != SQLITE_OK)
    return r;
  QString patron = indice + kSufijo;
  // Underscore is a wildcard in LIKE and the suffix itself contains two, so IX_A is searched as
  // IX\_A\_\_NULOS%. The backslash is escaped first, or the ones added for _ and % would be
  // doubled.
  patron.replace(u'\\', QStringLiteral("\\\\"))
      .replace(u'_', QStringLiteral("\\_"))
      .replace(u'%', QStringLiteral("\\%"));
  const QByteArray p = (patron + u'%').toUtf8();
  sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
  while (sqlite3_step(st) == SQLITE_ROW)
    r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return r;
}

void QuitaCompaneros(sqlite3* db, const QString& indice) {
  for (const QString& c : Companeros(db, indice)) Ejecuta(db, QStringLiteral("DROP INDEX ") + Citado(c), nullptr);
}

// The columns of the table that admit NULL (upper case).
QStringList Nulables(sqlite3* db, const QString& tabla) {
  QStringList r;
  sqlite3_stmt* st = nullptr;
  const QByteArray q = ("PRAGMA table_info(" + Citado(tabla) + ")").toUtf8();
  if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) != SQLITE_OK) return r;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const QString nombre = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    const QString tipo = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
    // A lone INTEGER PRIMARY KEY is an alias of the rowid: table_info reports it without NOT NULL,
    // yet it can never hold NULL.
    const bool rowid =
        sqlite3_column_int(st, 5) > 0 && tipo.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    if (sqlite3_column_int(st, 3) == 0 && !rowid) r << nombre.toUpper();
  }
  sqlite3_finalize(st);
  return r;
}

ErrorDB Error(long nativo, const QString& texto, const QString& estado) {
  return ErrorDB{ErrorDBNumero::ErrorComando, nativo, texto, kFuente, estado};
}

// The pattern holds exactly one capturing group. Callers read captures by number, so another group
// here would shift them.
const QString& NombreEnSQL() {
  static const QString nombre = QStringLiteral(R"(("(?:[^"]|"")+"|\[[^\]]+\]|[\w$#@]+))");
  return nombre;
}

// Captures: 1 the index, 2 the table, 3 the column list, 4 the WHERE condition, empty if there is
// none. The list admits no parentheses, so an index over an expression does not match and gets no
// companions.
const QRegularExpression& CreaIndiceUnico() {
  static const QRegularExpression crea(
      QStringLiteral(
          R"(^\s*CREATE\s+UNIQUE\s+INDEX\s+(?:IF\s+NOT\s+EXISTS\s+)?%1\s+ON\s+%1\s*\(([^()]*)\)\s*(?:WHERE\s+(.*?))?\s*;?\s*$)")
          .arg(NombreEnSQL()),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return crea;
}

}  // namespace

QString SqlDeObjeto(sqlite3* db, const QString& tipo, const QString& nombre) {
  sqlite3_stmt* st = nullptr;
  QString r;
  if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = ?1 AND name = ?2 COLLATE NOCASE", -1, &st,
                         nullptr) != SQLITE_OK)
    return r;
  const QByteArray t = tipo.toUtf8(), n = nombre.toUtf8();
  sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, n.constData(), int(n.size()), SQLITE_TRANSIENT);
  // The sql column is NULL for the indexes SQLite creates itself for UNIQUE and PRIMARY KEY
  // constraints; they give an empty string, like a missing object.
  if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
    r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return r;
}

// Works because sqlite_master keeps the text of the CREATE statement, marker included.
bool CreadoComoIndice(sqlite3* db, const QString& indice) {
  return SqlDeObjeto(db, QStringLiteral("index"), indice).contains(QLatin1String(kMarcaIndiceUnico));
}

// IX_A__NULOS3 gives IX_A; a name without the suffix, or starting with it, comes back unchanged.
QString NombreDeIndice(const QString& indice) {
  const qsizetype i = indice.indexOf(kSufijo, 0, Qt::CaseInsensitive);
  return i > 0 ? indice.left(i) : indice;
}

// Looks only at the error at position desde, and changes it only if it is a duplicate key raised
// by a CREATE UNIQUE INDEX; errors of other statements stay as they are.
void ErrorDeIndiceUnico(const QString& sql, QList<ErrorDB>& errores, qsizetype desde) {
  if (desde >= errores.size()) return;
  ErrorDB& e = errores[desde];
  if (e.NativeError != ErrorNativo::ClaveDuplicada && e.NativeError != ErrorNativo::IndiceUnicoDuplicado) return;
  // The pattern is anchored at both ends, so the marker has to go before matching.
  const auto m = CreaIndiceUnico().match(QString(sql).remove(QLatin1String(kMarcaIndiceUnico)));
  if (!m.hasMatch()) return;
  e.NativeError = 1505;
  e.Description = QStringLiteral(
                      "The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for "
                      "the object name 'dbo.%1' and the index name '%2'.")
                      .arg(SinCitas(m.captured(2)), SinCitas(m.captured(1)));
}

// True also when the statement is of no concern here. On false, one error has been appended and
// neither the index nor its companions are kept.
bool IndicesDeNulos(sqlite3* db, const QString& sql, QList<ErrorDB>& errores) {
  const QString& nombre = NombreEnSQL();
  static const QRegularExpression borra(
      QStringLiteral(R"(^\s*DROP\s+INDEX\s+(?:IF\s+EXISTS\s+)?%1\s*;?\s*$)").arg(nombre),
      QRegularExpression::CaseInsensitiveOption);
  if (const auto m = borra.match(sql); m.hasMatch()) {
    QuitaCompaneros(db, SinCitas(m.captured(1)));
    return true;
  }
  const auto m = CreaIndiceUnico().match(QString(sql).remove(QLatin1String(kMarcaIndiceUnico)));
  if (!m.hasMatch()) return true;
  const QString indice = SinCitas(m.captured(1)), tabla = SinCitas(m.captured(2));
  const QString condicion = m.captured(4).trimmed();
  QStringList columnas, nulables;
  const QStringList admiten = Nulables(db, tabla);
  for (const QString& parte : m.captured(3).split(u',')) {
    static const QRegularExpression orden(QStringLiteral(R"(\s+(ASC|DESC)\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString c = SinCitas(QString(parte).remove(orden));
    columnas << c;
    // Keeps the spelling used in the statement, so that the indexOf below finds it; the position
    // in this list is the column's bit in the mask.
    if (admiten.contains(c.toUpper())) nulables << c;
  }
  QuitaCompaneros(db, indice);  // a name used again (IF NOT EXISTS aside, the index is new)
  if (nulables.isEmpty()) return true;
  // Drops the main index as well, so a failure midway does not leave it enforcing only part of the
  // rule.
  auto deshace = [&] {
    QuitaCompaneros(db, indice);
    Ejecuta(db, QStringLiteral("DROP INDEX IF EXISTS ") + Citado(indice), nullptr);
  };
  // Each nullable column doubles the combinations: five would already need 31 companions.
  if (nulables.size() > kMaximoNulables) {
    deshace();
    errores.append(Error(50001,
                         QStringLiteral("El índice único %1 tiene más de %2 columnas que admiten NULL: la base "
                                        "embebida no puede tratar sus NULL como el servidor.")
                             .arg(indice)
                             .arg(kMaximoNulables),
                         QStringLiteral("42000")));
    return false;
  }
  // One companion per non-empty set of NULL columns; mask 0, no NULLs, is the main index's own
  // work. For (a, b, c) with b and c nullable, mask 1 is (a, c) where b is NULL and c is not, mask
  // 2 is (a, b) where only c is NULL, and mask 3 is (a) where both are. The IS NOT NULL terms keep
  // each row in one companion at most.
  for (int mascara = 1; mascara < (1 << nulables.size()); ++mascara) {
    QStringList resto, donde;
    for (const QString& c : columnas) {
      const int k = int(nulables.indexOf(c));
      if (k >= 0 && (mascara & (1 << k))) continue;
      resto << Citado(c);
    }
    for (int k = 0; k < nulables.size(); ++k)
      donde << Citado(nulables[k]) +
                   ((mascara & (1 << k)) ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL"));
    // Without the parentheses, an OR in the condition would escape the AND terms joined to it.
    if (!condicion.isEmpty()) donde << u'(' + condicion + u')';
    // Every column NULL: one such row at most (an index over a constant).
    const QString sobre = resto.isEmpty() ? QStringLiteral("(NULL IS NULL)") : resto.join(QStringLiteral(", "));
    QString error;
    if (!Ejecuta(db,
                 QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3) WHERE %4")
                     .arg(Citado(indice + kSufijo + QString::number(mascara)), Citado(tabla), sobre,
                          donde.join(QStringLiteral(" AND "))),
                 &error)) {
      deshace();
      // Rows already in the table repeat a key once NULLs count as equal: reported with the
      // server's number 1505. Other failures keep SQLite's own text under 50000.
      if (error.contains(QLatin1String("UNIQUE constraint failed")))
        errores.append(Error(1505,
                             QStringLiteral("The CREATE UNIQUE INDEX statement terminated because a duplicate key was "
                                            "found for the object name 'dbo.%1' and the index name '%2'.")
                                 .arg(tabla, indice),
                             QStringLiteral("23000")));
      else
        errores.append(Error(50000, error, QStringLiteral("HY000")));
      return false;
    }
  }
  return true;
}
