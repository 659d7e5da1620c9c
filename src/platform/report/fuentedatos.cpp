/*
 * Reads report rows straight from an SQLite file through the sqlite3 library, and finds the file
 * name inside a connection text. The constructor opens the handle that all queries share and the
 * destructor closes it. Consulta prepares, binds, steps and finalizes one statement per call and
 * copies every value out, so a result outlives its statement. Columnas is itself a Consulta, so
 * its failures are reported the same way.
 */
#include "fuentedatos.h"

#include "errorreporte.h"
#include "expresion.h"
#include "platform/db/funcionessqlite.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace MotorReporte {

QString FuenteDatos::Identificador(const QString& nombre) const { return IdentificadorSql(nombre); }

// When a join yields the same column name twice, the first position wins.
int TablaDatos::Indice(const QString& nombre) const {
  for (int i = 0; i < columnas.size(); ++i)
    if (columnas[i].compare(nombre, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

FuenteSqlite::FuenteSqlite(const QString& archivo) {
  if (!QFileInfo::exists(archivo))
    throw ErrorReporte(ErrDatos, QStringLiteral("No se encuentra la base de datos del reporte: %1").arg(archivo));
  const QByteArray ruta = archivo.toUtf8();
  // SQLite usually hands back a handle even when opening fails. The message must be copied from it
  // before it is closed, and it is closed here because the destructor doesn't run when a
  // constructor throws.
  if (sqlite3_open_v2(ruta.constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_close(db_);
    db_ = nullptr;
    throw ErrorReporte(ErrDatos, QStringLiteral("No se pudo abrir la base de datos del reporte: %1").arg(msg));
  }
  // Other workstations may be writing their own print rows at the same time.
  sqlite3_busy_timeout(db_, 5000);
  // The company database declares its text columns with the program's collations.
  RegistraFuncionesSQLite(db_);
}

FuenteSqlite::~FuenteSqlite() { sqlite3_close(db_); }

QStringList FuenteSqlite::Columnas(const QString& tabla) {
  QStringList r;
  const TablaDatos t = Consulta(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {tabla});
  for (const auto& f : t.filas) r << f.value(0).toString();
  return r;
}

TablaDatos FuenteSqlite::Consulta(const QString& sql, const QVariantList& parametros) {
  sqlite3_stmt* st = nullptr;
  const QByteArray texto = sql.toUtf8();
  // A failed prepare leaves st null, so there is nothing to finalize before throwing.
  if (sqlite3_prepare_v2(db_, texto.constData(), int(texto.size()), &st, nullptr) != SQLITE_OK)
    throw ErrorReporte(
        ErrDatos,
        QStringLiteral("Error al leer los datos del reporte: %1").arg(QString::fromUtf8(sqlite3_errmsg(db_))));
  // SQLite numbers its parameters from 1, the list from 0. Null is tested before the type, since a
  // null QVariant can still carry one.
  for (int i = 0; i < parametros.size(); ++i) {
    const QVariant& v = parametros[i];
    if (v.isNull())
      sqlite3_bind_null(st, i + 1);
    else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
      sqlite3_bind_int64(st, i + 1, v.toLongLong());
    else if (v.typeId() == QMetaType::Double)
      sqlite3_bind_double(st, i + 1, v.toDouble());
    else if (v.typeId() == QMetaType::QByteArray) {
      const QByteArray b = v.toByteArray();
      // SQLITE_TRANSIENT makes SQLite take its own copy; b is gone at the end of this block,
      // before the first step.
      sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    } else {
      const QByteArray b = v.toString().toUtf8();
      sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
  }
  TablaDatos t;
  const int n = sqlite3_column_count(st);
  // Column names come from the prepared statement, so they are filled even when no row follows.
  for (int c = 0; c < n; ++c) t.columnas << QString::fromUtf8(sqlite3_column_name(st, c));
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    QVariantList fila;
    fila.reserve(n);
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_NULL:
          fila << QVariant();
          break;
        case SQLITE_INTEGER:
          fila << QVariant(qint64(sqlite3_column_int64(st, c)));
          break;
        case SQLITE_FLOAT:
          fila << QVariant(sqlite3_column_double(st, c));
          break;
        case SQLITE_BLOB:
          fila << QVariant(
              QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c)));
          break;
        default:
          fila << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                             sqlite3_column_bytes(st, c)));
      }
    }
    t.filas << fila;
  }
  // Anything but SQLITE_DONE after the loop is an error, even if rows were already read. Its text
  // is copied before sqlite3_finalize, which can change the handle's message; the throw waits
  // until the statement is released.
  const QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db_));
  sqlite3_finalize(st);
  if (!error.isEmpty())
    throw ErrorReporte(ErrDatos, QStringLiteral("Error al leer los datos del reporte: %1").arg(error));
  return t;
}

// "Provider=x;Data Source=C:\d\e.db" skips the first part, whose key isn't one of the three, and
// returns "C:\d\e.db". The first matching key wins, even if its value is empty.
QString ArchivoDeConexion(const QString& conexion) {
  const QString c = conexion.trimmed();
  if (c.isEmpty()) return {};
  // Without an equals sign the whole trimmed text is taken as a path.
  if (!c.contains(u'=')) return c;
  for (const QString& parte : c.split(u';', Qt::SkipEmptyParts)) {
    // Splitting at the first equals sign lets the path itself contain others.
    const qsizetype igual = parte.indexOf(u'=');
    if (igual < 0) continue;
    const QString clave = parte.left(igual).trimmed().toLower();
    if (clave == QStringLiteral("database") || clave == QStringLiteral("data source") || clave == QStringLiteral("dbq"))
      return parte.mid(igual + 1).trimmed();
  }
  return {};
}

}  // namespace MotorReporte
