/*
 * Stores named grid views in two places that must agree: a database view that selects the fields,
 * and a TA_CONFIGURACION row whose JSON keeps the table, fields, group and totals. Both names
 * derive from NombreVistaBase, so spellings that differ only in case, or in blanks against
 * underscores, share one place. Saving first checks the definition against the database catalogue
 * and looks for clashes, then replaces both parts in one transaction; deleting removes both the
 * same way. Each object works for one sheet, its ambito, and the listing and loading methods pass
 * over views stored under another.
 */
#include "vistasgrilla.h"

#include "data/db_dll.h"
#include "platform/db/recordset.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QString kGrupo = QStringLiteral("VISTAS");
const QString kPrefijoClave = QStringLiteral("VISTAGRILLA_");

// Letters, digits, blanks and underscores, at least one letter, at most 40 characters.
bool NombrePermitido(const QString& n) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_ ]{1,40}$"));
  static const QRegularExpression letra(QStringLiteral("[A-Za-z]"));
  return re.match(n).hasMatch() && letra.match(n).hasMatch();
}

// Returns the catalogue's own spelling of the name, which is what later goes into the SQL and the
// JSON. An empty result means not found, and callers test for that.
QString EnCatalogo(const QStringList& lista, const QString& nombre) {
  for (const QString& x : lista)
    if (x.compare(nombre.trimmed(), Qt::CaseInsensitive) == 0) return x;
  return QString();
}

}  // namespace

// The ambito is normalised once here and written to the JSON in this form, so later comparisons
// can be exact.
VistasGrilla::VistasGrilla(DB_Dll& db, const QString& ambito) : db_(db), ambito_(ambito.trimmed().toUpper()) {}

// "Ventas mes" and " ventas_mes " both give VQG_VENTAS_MES. Changing this rule would cut stored
// views off from their settings key and their database view.
QString VistasGrilla::NombreVistaBase(const QString& nombre) {
  QString n = nombre.trimmed().toUpper();
  n.replace(QLatin1Char(' '), QLatin1Char('_'));
  return QStringLiteral("VQG_") + n;
}

// Identifiers cannot be passed as query parameters, so they are bracketed, and a closing bracket
// inside is doubled: a]b becomes [a]]b].
QString VistasGrilla::Cita(const QString& identificador) {
  QString i = identificador;
  i.replace(QStringLiteral("]"), QStringLiteral("]]"));
  return QLatin1Char('[') + i + QLatin1Char(']');
}

// Brings rows of one group together, as the grid's group totals need. The order belongs to the
// query that reads the view, since the CREATE VIEW in Graba carries none. The leading blank lets
// the result be appended directly, and without a group nothing is added.
QString VistasGrilla::OrdenDeGrupo(const DefinicionVista& d) {
  return d.CampoGrupo.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + Cita(d.CampoGrupo);
}

QString VistasGrilla::ConsultaDeVista(const DefinicionVista& d) {
  return QStringLiteral("SELECT * FROM ") + Cita(NombreVistaBase(d.Nombre)) + OrdenDeGrupo(d);
}

QString VistasGrilla::Clave(const QString& nombre) const { return kPrefijoClave + NombreVistaBase(nombre); }

QStringList VistasGrilla::Nombres() {
  QStringList r;
  Recordset rs;
  // A failed query returns the same empty list as a sheet that has no views.
  if (!db_.gCnn.EjecutaConParametros(
          QStringLiteral("SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WHERE GRUPO = ? ORDER BY VALOR"),
          {Variant(kGrupo)}, nullptr, &rs) ||
      !rs.IsOpen())
    return r;
  for (; !rs.EOF_(); rs.MoveNext()) {
    // The ambito is inside the JSON, so rows of other sheets are filtered here and not in the
    // WHERE. Text that is not a JSON object reads as an empty ambito.
    const QJsonObject o = QJsonDocument::fromJson(rs.Fields(1).Value().ToString().toUtf8()).object();
    if (o.value(QStringLiteral("ambito")).toString() == ambito_) r << rs.Fields(0).Value().ToString();
  }
  return r;
}

// The lookup goes by derived key, so another spelling can find the view; Nombre then comes back as
// it was stored. A view of another sheet gives nullopt, just like one that does not exist.
std::optional<DefinicionVista> VistasGrilla::Carga(const QString& nombre) {
  Recordset rs;
  if (!db_.gCnn.EjecutaConParametros(
          QStringLiteral("SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = ? AND GRUPO = ?"),
          {Variant(Clave(nombre)), Variant(kGrupo)}, nullptr, &rs) ||
      !rs.IsOpen() || rs.EOF_())
    return std::nullopt;
  const QJsonObject o = QJsonDocument::fromJson(rs.Fields(1).Value().ToString().toUtf8()).object();
  if (o.value(QStringLiteral("ambito")).toString() != ambito_) return std::nullopt;
  DefinicionVista d;
  d.Nombre = rs.Fields(0).Value().ToString();
  d.Tabla = o.value(QStringLiteral("tabla")).toString();
  for (const auto& c : o.value(QStringLiteral("campos")).toArray()) d.Campos << c.toString();
  d.CampoGrupo = o.value(QStringLiteral("grupo")).toString();
  for (const auto& t : o.value(QStringLiteral("totales")).toArray()) {
    const QJsonObject x = t.toObject();
    // Only the exact text COUNT makes a count; another or a missing function loads as a sum.
    d.Totales.push_back({x.value(QStringLiteral("campo")).toString(),
                         x.value(QStringLiteral("funcion")).toString() == QLatin1String("COUNT")});
  }
  return d;
}

// Builds a copy with the catalogue's spelling of the table and fields. out is written only when
// every check passes, and motivo only on a refusal, so a caller's definition is never left half
// checked.
bool VistasGrilla::Verifica(const DefinicionVista& d, DefinicionVista* out, QString* motivo) {
  const auto falla = [&](const QString& m) {
    if (motivo) *motivo = m;
    return false;
  };
  const QString nombre = d.Nombre.trimmed();
  if (!NombrePermitido(nombre))
    return falla(
        QStringLiteral("El nombre de la vista admite solo letras, números, blancos y guiones bajos "
                       "(hasta 40)."));
  if (nombre.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ||
      nombre.compare(QLatin1String("CONFIGURAR VISTA"), Qt::CaseInsensitive) == 0)
    return falla(QStringLiteral("El nombre \"%1\" está reservado.").arg(nombre));
  const QString tabla = EnCatalogo(db_.gCnn.Tablas(true), d.Tabla);
  if (tabla.isEmpty()) return falla(QStringLiteral("La tabla \"%1\" no existe en la base de datos.").arg(d.Tabla));
  // Compares database names, so a view "ventas" over the table VQG_VENTAS is refused: saving it
  // would drop the very view it reads.
  if (tabla.compare(NombreVistaBase(nombre), Qt::CaseInsensitive) == 0)
    return falla(QStringLiteral("Una vista no puede leerse a sí misma."));
  QStringList columnas;
  for (const ColumnaInfo& c : db_.gCnn.Columnas(tabla)) columnas << c.Nombre;
  DefinicionVista r;
  r.Nombre = nombre;
  r.Tabla = tabla;
  for (const QString& c : d.Campos) {
    const QString x = EnCatalogo(columnas, c);
    if (x.isEmpty()) return falla(QStringLiteral("El campo \"%1\" no existe en %2.").arg(c, tabla));
    // A repeated field is dropped at its second appearance, keeping the order of the first; a view
    // cannot have two columns of the same name.
    if (!r.Campos.contains(x)) r.Campos << x;
  }
  // An empty field list stands for the whole table, so group and totals are then checked against
  // all its columns.
  const QStringList visibles = r.Campos.isEmpty() ? columnas : r.Campos;
  if (!d.CampoGrupo.trimmed().isEmpty()) {
    r.CampoGrupo = EnCatalogo(visibles, d.CampoGrupo);
    if (r.CampoGrupo.isEmpty())
      return falla(QStringLiteral("El campo de grupo \"%1\" no está entre los campos de la vista.").arg(d.CampoGrupo));
  }
  for (const TotalVista& t : d.Totales) {
    const QString x = EnCatalogo(visibles, t.Campo);
    if (x.isEmpty())
      return falla(QStringLiteral("El campo a totalizar \"%1\" no está entre los campos de la vista.").arg(t.Campo));
    r.Totales.push_back({x, t.EsConteo});
  }
  if (out) *out = r;
  return true;
}

// Returns the stored name when saving would replace a view spelled differently, else empty. With
// "Ventas Mes" stored, "ventas_mes" returns "Ventas Mes", while the exact same name counts as an
// ordinary update.
QString VistasGrilla::OcupaSuLugar(const QString& nombre) {
  const std::optional<DefinicionVista> guardada = Carga(nombre);
  if (!guardada || guardada->Nombre == nombre.trimmed()) return QString();
  return guardada->Nombre;
}

bool VistasGrilla::Graba(const DefinicionVista& d, QString* motivo, bool reemplazaOtroNombre) {
  DefinicionVista v;
  if (!Verifica(d, &v, motivo)) return false;
  const auto falla = [&](const QString& m) {
    if (motivo) *motivo = m;
    return false;
  };
  // Names that differ only in case or in blanks against underscores share one place: the view stored
  // there under another name is replaced only when the caller says so.
  const QString otra = OcupaSuLugar(v.Nombre);
  if (!otra.isEmpty() && !reemplazaOtroNombre)
    return falla(QStringLiteral("Ya existe la vista \"%1\", que se guarda en el mismo lugar que \"%2\": elija otro "
                                "nombre o reemplácela.")
                     .arg(otra, v.Nombre));
  {
    // A view of that name kept for another sheet is not overwritten from this one.
    Recordset rs;
    // Reads the row directly because Carga hides views of other sheets, and one of those would
    // look like a free place.
    if (db_.gCnn.EjecutaConParametros(
            QStringLiteral("SELECT VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = ? AND GRUPO = ?"),
            {Variant(Clave(v.Nombre)), Variant(kGrupo)}, nullptr, &rs) &&
        rs.IsOpen() && !rs.EOF_()) {
      const QJsonObject o = QJsonDocument::fromJson(rs.Fields(0).Value().ToString().toUtf8()).object();
      if (o.value(QStringLiteral("ambito")).toString() != ambito_)
        return falla(QStringLiteral("Ya existe una vista \"%1\" de otra planilla.").arg(v.Nombre));
    }
  }
  // Not a settings row nor a table of the database: a view name that names a table is refused.
  const QString base = NombreVistaBase(v.Nombre);
  const QString existente = EnCatalogo(db_.gCnn.Tablas(true), base);
  // An existing object is accepted only if a stored definition goes with it; it is then this
  // sheet's own view and is dropped below.
  if (!existente.isEmpty() && Carga(v.Nombre) == std::nullopt)
    return falla(QStringLiteral("\"%1\" ya es un objeto de la base de datos.").arg(base));

  QStringList campos;
  for (const QString& c : v.Campos) campos << Cita(c);
  const QString select =
      QStringLiteral("SELECT %1 FROM %2")
          .arg(campos.isEmpty() ? QStringLiteral("*") : campos.join(QStringLiteral(", ")), Cita(v.Tabla));
  QJsonObject o;
  o.insert(QStringLiteral("ambito"), ambito_);
  o.insert(QStringLiteral("tabla"), v.Tabla);
  o.insert(QStringLiteral("campos"), QJsonArray::fromStringList(v.Campos));
  o.insert(QStringLiteral("grupo"), v.CampoGrupo);
  QJsonArray tot;
  for (const TotalVista& t : v.Totales)
    tot.append(QJsonObject{{QStringLiteral("campo"), t.Campo},
                           {QStringLiteral("funcion"), t.EsConteo ? QStringLiteral("COUNT") : QStringLiteral("SUM")}});
  o.insert(QStringLiteral("totales"), tot);
  const QString json = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));

  Conexion& cn = db_.gCnn;
  // From here the database view and its settings row change together, so a failed step can be
  // rolled back to the previous view.
  if (!cn.BeginTrans()) return falla(QStringLiteral("No se pudo grabar la vista: ") + cn.Errors().value(0).Description);
  const auto deshace = [&](const QString& que) {
    // The error text is copied before the rollback, which could change the connection's error
    // list.
    const QString error = cn.Errors().isEmpty() ? QString() : cn.Errors().first().Description;
    cn.RollbackTrans();
    return falla(que + error);
  };
  // The old view must go first because the new one takes the same name.
  if (!existente.isEmpty() && !cn.Execute(QStringLiteral("DROP VIEW ") + Cita(existente)))
    return deshace(QStringLiteral("No se pudo reemplazar la vista de la base: "));
  if (!cn.Execute(QStringLiteral("CREATE VIEW %1 AS %2").arg(Cita(base), select)))
    return deshace(QStringLiteral("No se pudo crear la vista de la base: "));
  // Deleting before inserting serves new and replaced views alike and leaves one row per key.
  if (!cn.EjecutaConParametros(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ? AND GRUPO = ?"),
                               {Variant(Clave(v.Nombre)), Variant(kGrupo)}) ||
      !cn.EjecutaConParametros(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX, "
                                              "POLITICANEGOCIO) VALUES (?, ?, ?, ?, 0)"),
                               {Variant(Clave(v.Nombre)), Variant(kGrupo), Variant(v.Nombre), Variant(json)}))
    return deshace(QStringLiteral("No se pudo guardar la vista: "));
  if (!cn.CommitTrans()) return deshace(QStringLiteral("No se pudo grabar la vista: "));
  return true;
}

bool VistasGrilla::Borra(const QString& nombre, QString* motivo) {
  // Carga also limits deletion to this sheet: a view stored by another one is reported as not
  // existing.
  if (!Carga(nombre)) {
    if (motivo) *motivo = QStringLiteral("La vista \"%1\" no existe.").arg(nombre);
    return false;
  }
  Conexion& cn = db_.gCnn;
  const QString existente = EnCatalogo(cn.Tablas(true), NombreVistaBase(nombre));
  cn.BeginTrans();
  // A database view that is already gone does not stop the deletion, so its settings row can still
  // be removed. If the DROP fails, the row is not touched.
  const bool ok = (existente.isEmpty() || cn.Execute(QStringLiteral("DROP VIEW ") + Cita(existente))) &&
                  cn.EjecutaConParametros(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ? AND GRUPO = ?"),
                                          {Variant(Clave(nombre)), Variant(kGrupo)});
  if (!ok) {
    if (motivo) *motivo = QStringLiteral("No se pudo borrar la vista: ") + cn.Errors().value(0).Description;
    cn.RollbackTrans();
    return false;
  }
  return cn.CommitTrans();
}
