/*
 * Gives the report engine its rows through the program's own connection classes instead of the
 * sqlite3 library. Consulta turns QVariant parameters into Variants with AVariant, runs the SQL,
 * and copies the whole recordset into a TablaDatos with AQVariant, so nothing handed back depends
 * on the recordset. A failed query ends in FallaDatos, which throws the connection's first error.
 * The quoting and row-limit methods supply the SQL dialect that goes with this source, and
 * AbreFuenteDeConexion checks a connection text before opening a file and handing over ownership.
 */
#include "fuenteconexion.h"

#include "errorreporte.h"
#include "platform/db/conexion.h"
#include "platform/db/recordset.h"
#include "platform/variant/variant.h"

#include <QFileInfo>

namespace MotorReporte {
namespace {

// Narrows the value types to integer, double, text, bytes and null. Empty and Null both become an
// invalid QVariant, so after a round trip through AVariant an Empty comes back as Null.
QVariant AQVariant(const Variant& v) {
  switch (v.VarType()) {
    case vbEmpty:
    case vbNull:
      return {};
    case vbBoolean:
      // True may be stored as -1 or 1; either reaches the report as 1.
      return QVariant(qint64(v.ToDouble() != 0 ? 1 : 0));
    case vbInteger:
    case vbLong:
      return QVariant(qint64(v.ToDouble()));
    case vbSingle:
    case vbDouble:
    case vbCurrency:
      return QVariant(v.ToDouble());
    case vbDate: {
      const QDateTime dt = v.ToDateTime();
      // A time of exactly midnight counts as no time: 2024-03-05 00:00:00 gives "2024-03-05",
      // while 14:30 that day gives "2024-03-05 14:30:00". AVariant recognises just these two
      // shapes.
      const bool dia = dt.time() == QTime(0, 0);
      // The report reads a date as ISO text (not into SQL: AVariant gives it back to the connection as a date).
      return dt.toString(dia ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case vbBytes:
      return QVariant(v.ToBytes());
    default:
      return QVariant(v.ToString());
  }
}

// Works on the parameters of Consulta. The null test comes first because a typed but null QVariant
// would otherwise be converted to a zero or an empty text.
Variant AVariant(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return Variant::Null();
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
      return Variant(static_cast<long long>(v.toLongLong()));
    case QMetaType::Double:
      return Variant(v.toDouble());
    case QMetaType::QByteArray:
      return Variant(v.toByteArray());
    case QMetaType::QDate:
      return Variant(v.toDate());
    case QMetaType::QDateTime:
      return Variant(v.toDateTime());
    default: {
      // A date the connection gave as AQVariant's text (a sub-report linked by a date field) goes back bound as
      // the date it is: as text, a server reads a dashed day year, day, month under DATEFORMAT dmy.
      const QString s = v.toString();
      // The lengths are those of the two forms AQVariant writes: 10 for "2024-03-05", 19 with the
      // time. Text of that shape that is no real date, such as "2024-13-05", fails isValid and
      // stays text.
      if ((s.size() == 10 || s.size() == 19) && s[4] == u'-' && s[7] == u'-') {
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        const QTime t = s.size() == 19 ? QTime::fromString(s.mid(11), QStringLiteral("HH:mm:ss")) : QTime(0, 0);
        if (d.isValid() && t.isValid() && (s.size() == 10 || s[10] == u' ')) return Variant(QDateTime(d, t));
      }
      return Variant(s);
    }
  }
}

[[noreturn]] void FallaDatos(const Conexion& cn) {
  const QString causa = cn.Errors().isEmpty() ? QStringLiteral("error desconocido") : cn.Errors().first().Description;
  throw ErrorReporte(ErrDatos, QStringLiteral("Error al leer los datos del reporte: %1").arg(causa));
}

}  // namespace

// propia_ is declared before cn_ in the class, so it is initialised first and get() sees the
// moved-in pointer. Swapping the two fields would leave cn_ null.
FuenteConexion::FuenteConexion(std::unique_ptr<Conexion> propia) : propia_(std::move(propia)), cn_(propia_.get()) {}
FuenteConexion::FuenteConexion(Conexion& cn) : cn_(&cn) {}
FuenteConexion::~FuenteConexion() = default;

QStringList FuenteConexion::Columnas(const QString& tabla) {
  QStringList r;
  for (const ColumnaInfo& c : cn_->Columnas(tabla)) r << c.Nombre;
  return r;
}

TablaDatos FuenteConexion::Consulta(const QString& sql, const QVariantList& parametros) {
  QList<Variant> params;
  for (const QVariant& v : parametros) params << AVariant(v);
  Recordset rs;
  if (!cn_->EjecutaConParametros(sql, params, nullptr, &rs)) FallaDatos(*cn_);
  TablaDatos t;
  // A statement that succeeds without opening a recordset gives a table with no columns and no
  // rows, not an error.
  if (!rs.IsOpen()) return t;
  const int n = rs.FieldCount();
  // Names are taken before the rows, so a query that finds nothing still tells the caller its
  // columns.
  for (int i = 0; i < n; ++i) t.columnas << rs.Fields(i).Name();
  if (rs.RecordCount() != 0 && !rs.Eof()) {
    rs.MoveFirst();
    while (!rs.Eof()) {
      QVariantList fila;
      fila.reserve(n);
      for (int i = 0; i < n; ++i) fila << AQVariant(rs.Fields(i).Value());
      t.filas << fila;
      rs.MoveNext();
    }
  }
  return t;
}

// A closing bracket inside the name is doubled so it can't end the quoting early: a]b becomes
// [a]]b].
QString FuenteConexion::Identificador(const QString& nombre) const {
  QString n = nombre;
  return QLatin1Char('[') + n.replace(QLatin1Char(']'), QStringLiteral("]]")) + QLatin1Char(']');
}

QString FuenteConexion::SelectPrimera(const QString& desde) const {
  return QStringLiteral("SELECT TOP 1 * FROM ") + desde;
}

// The checks run from the text to the disk, each with its own message: no file named, an ODBC
// text, a file that isn't there, and at last a failed open.
std::shared_ptr<FuenteDatos> AbreFuenteDeConexion(const QString& conexion) {
  const QString archivo = ArchivoDeConexion(conexion);
  if (archivo.isEmpty())
    throw ErrorReporte(ErrDatos, QStringLiteral("La conexión de datos del reporte no indica una base de datos"));
  // Upper-casing a copy finds "dsn=" and "Driver=" in any case; the path itself keeps its
  // spelling.
  const QString texto = conexion.toUpper();
  if (texto.contains(QStringLiteral("DSN=")) || texto.contains(QStringLiteral("DRIVER=")))
    throw ErrorReporte(
        ErrDatos,
        QStringLiteral("La conexión de datos del reporte debe leerse por la conexión principal del programa"));
  if (!QFileInfo(archivo).isFile())
    throw ErrorReporte(ErrDatos, QStringLiteral("No se encuentra la base de datos del reporte: %1").arg(archivo));
  auto cn = std::make_unique<Conexion>();
  if (!cn->Open(archivo, false)) {
    const QString causa = cn->Errors().isEmpty() ? QString() : cn->Errors().first().Description;
    throw ErrorReporte(ErrDatos, QStringLiteral("No se pudo abrir la base de datos del reporte: %1").arg(causa));
  }
  return std::make_shared<FuenteConexion>(std::move(cn));
}

}  // namespace MotorReporte
