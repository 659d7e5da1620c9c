/*
 * Runs parameterised SQL for the numbering module through replaceable hooks and turns loosely
 * typed values into plain ones. Lee, Ejecuta and Abre all go through Corre, which rewrites the
 * statement, binds the values and turns a failed run into an Err. Paso is the layer above them: it
 * catches such an error and lets the handler's answer decide how the step ends. The hooks sit in
 * one Entorno shared by the whole process and built on first use. The number and date converters
 * fall back to zero or an invalid date for text they cannot read.
 */
#include "accounting/astdatos.h"

#include "platform/db/conexion.h"
#include "platform/db/recordset.h"
#include "platform/kolmvek2/utilidades.h"

#include <QRegularExpression>
#include <cmath>

namespace ast {

// The size before the append is the new value's position. When two columns share a name the later
// one wins: the earlier value stays in the list but can no longer be reached by name.
void Fila::Agrega(const QString& nombre, const Variant& valor) {
  indice_.insert(nombre.toUpper(), int(valores_.size()));
  valores_.append(valor);
}

bool Fila::Tiene(const QString& nombre) const { return indice_.contains(nombre.toUpper()); }

const Variant& Fila::operator[](const QString& nombre) const {
  const auto it = indice_.constFind(nombre.toUpper());
  if (it == indice_.constEnd())
    throw Err(3265, QStringLiteral("No se encontró el elemento en la colección: ") + nombre, FuentePrograma);
  return valores_[*it];
}

Entorno::Entorno()
    : Principal([] { return static_cast<Conexion*>(nullptr); }),
      Central([] { return static_cast<Conexion*>(nullptr); }),
      Reescribe([](const QString& sql) {
        static const QRegularExpression marca(QStringLiteral("@admin_"), QRegularExpression::CaseInsensitiveOption);
        QString s = sql;
        return s.remove(marca);
      }),
      Cfg([](const QString&) { return QStringLiteral(" "); }),
      TratamientoErrores([](const Err&, const QString&) { return 3; }),
      UsuarioSesion([] { return QString(); }),
      ConexionDSN([] { return QString(); }),
      Reporte([] { return static_cast<ReporteAsiento*>(nullptr); }),
      Hoy([] { return QDate::currentDate(); }) {}

// The reference is to the live hooks, so replacing a member affects later calls everywhere.
// ConectaEntornoPrograma runs while the static is still being built and must not call entorno()
// itself.
Entorno& entorno() {
  static Entorno e = [] {
    Entorno d;
    ConectaEntornoPrograma(d);
    return d;
  }();
  return e;
}

Conexion& Principal() {
  Conexion* cn = entorno().Principal();
  if (!cn) throw Err(91, QStringLiteral("No hay conexión con la base de datos."), FuentePrograma);
  return *cn;
}

// Without cn this asks the main connection, so it throws error 91 when there is none instead of
// answering False.
bool EnTransaccion(Conexion* cn) {
  Conexion& c = cn ? *cn : Principal();
  return c.TransactionLevel() > 0;
}

static void Corre(Conexion& cn, const QString& sql, const QList<Variant>& parametros, long* afectados, Recordset* rs) {
  const QString texto = entorno().Reescribe(sql);
  if (!cn.EjecutaConParametros(texto, parametros, afectados, rs)) {
    // Only the first reported error is passed on, and its native number is preferred because
    // callers tell database errors apart by it.
    const ErrorDB e = cn.Errors().isEmpty() ? ErrorDB{} : cn.Errors().first();
    throw Err(e.NativeError ? e.NativeError : e.Number, e.Description, e.Source.isEmpty() ? FuentePrograma : e.Source);
  }
}

// Copies all rows into memory and closes the recordset, so the result outlives it. A statement
// that opens no recordset gives an empty list, not an error.
Filas Lee(const QString& sql, const QList<Variant>& parametros, Conexion* cn) {
  Recordset rs;
  Corre(cn ? *cn : Principal(), sql, parametros, nullptr, &rs);
  Filas filas;
  if (!rs.IsOpen()) return filas;
  const int n = rs.FieldCount();
  QStringList nombres;
  for (int i = 0; i < n; ++i) nombres << rs.Fields(i).Name();
  while (!rs.EOF_()) {
    Fila f;
    for (int i = 0; i < n; ++i) f.Agrega(nombres[i], rs.Fields(i).Value());
    filas.append(f);
    rs.MoveNext();
  }
  rs.Close();
  return filas;
}

long Ejecuta(const QString& sql, const QList<Variant>& parametros, Conexion* cn) {
  long afectados = 0;
  Corre(cn ? *cn : Principal(), sql, parametros, &afectados, nullptr);
  return afectados;
}

void Abre(Recordset& rs, const QString& sql, const QList<Variant>& parametros, Conexion* cn) {
  if (rs.IsOpen()) rs.Close();
  Corre(cn ? *cn : Principal(), sql, parametros, nullptr, &rs);
}

Resultado Paso(const QString& rutina, const std::function<void()>& paso) {
  Pasos p([&](const Err& e) { return entorno().TratamientoErrores(e, rutina); });
  p << paso;
  if (!p.Run()) return Resultado::Salir;
  // A step retried until it succeeded is done; one the operator chose to skip is not.
  return (p.UltimoError() && p.UltimaRespuesta() == 5) ? Resultado::Omitido : Resultado::Hecho;
}

bool EsNulo(const Variant& v) { return v.IsNull(); }

QString Texto(const Variant& v) { return (v.IsNull() || v.IsEmpty()) ? QString() : v.ToString(); }

// Whole numbers are tried first so that long ones keep all their digits. Decimals are rounded with
// halves away from zero: "12.5" gives 13 and "-2.5" gives -3. The point is the decimal mark, so
// "12,5" gives 0.
qint64 Entero(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return 0;
  bool ok = false;
  const qint64 n = t.toLongLong(&ok);
  if (ok) return n;
  const double d = t.toDouble(&ok);
  if (ok && std::isfinite(d) && std::fabs(d) < 9.0e15) return qint64(std::llround(d));
  return 0;
}

qint64 Entero(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return 0;
  if (v.IsString()) return Entero(*v.SiTexto());
  if (v.IsNumber()) {
    const double d = v.ToDouble();
    return std::isfinite(d) ? qint64(std::llround(d)) : 0;
  }
  return 0;
}

double Doble(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return 0;
  if (v.IsString()) {
    bool ok = false;
    const double d = v.SiTexto()->trimmed().toDouble(&ok);
    return ok ? d : 0;
  }
  return v.IsNumber() ? v.ToDouble() : 0;
}

Currency Moneda(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return Currency();
  if (v.IsString()) return Currency::DesdeTexto(v.SiTexto()->trimmed()).value_or(Currency());
  return v.IsNumber() ? v.ToCurrency() : Currency();
}

QDate Fecha(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return QDate();
  const auto f = TextoAFecha(t);
  return f ? f->date() : QDate();
}

QDate Fecha(const Variant& v) {
  if (v.IsDate()) return v.ToDateTime().date();
  if (v.IsString()) return Fecha(*v.SiTexto());
  return QDate();
}

// Empty text is False even when porDefecto is True; the default answers only for words in neither
// list.
bool Booleano(const QString& texto, bool porDefecto) {
  const QString t = texto.trimmed().toUpper();
  if (t.isEmpty() || t == QLatin1String("FALSE") || t == QLatin1String("FALSO") || t == QLatin1String("0") ||
      t == QLatin1String("NO") || t == QLatin1String("N"))
    return false;
  if (t == QLatin1String("TRUE") || t == QLatin1String("VERDADERO") || t == QLatin1String("-1") ||
      t == QLatin1String("1") || t == QLatin1String("SI") || t == QLatin1String("S"))
    return true;
  return porDefecto;
}

// The library's fit, so that every module stores and compares codes in one form.
QString Ajusta4(const QString& texto) { return KolmVek2::Utilidades::AjustaLargo(texto, 4); }

// Pads but never cuts: 123456789 with 8 digits stays at 9, so the caller must check the range. The
// sign comes before the padding: -5 with 4 digits gives "-0005".
QString Formato(qint64 n, int digitos) {
  if (n < 0) return QStringLiteral("-") + QString::number(-n).rightJustified(digitos, QLatin1Char('0'));
  return QString::number(n).rightJustified(digitos, QLatin1Char('0'));
}

bool EnLista(const QString& valor, const QStringList& lista) {
  const QString v = valor.trimmed();
  for (const QString& e : lista)
    if (e.trimmed().compare(v, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString Cita(const QString& texto) {
  QString t = texto;
  t.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QStringLiteral("'") + t + QStringLiteral("'");
}

// The length test matters because contains alone would also accept an empty text or a run such as
// "ABC".
bool EsLetraValida(const QString& letra) {
  const QString l = letra.trimmed();
  return l.size() == 1 && QStringLiteral("ABCERXM").contains(l.toUpper());
}

}  // namespace ast
