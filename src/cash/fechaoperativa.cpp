#include "cash/fechaoperativa.h"

#include "platform/operador/operador.h"
#include "platform/variant/variant.h"
#include "session/cfg.h"
#include "session/servicios.h"

namespace {

// Days are written in the forms SQL Server reads alike whatever the session's date order: 'yyyymmdd' for a
// day, 'yyyy-mm-ddThh:mm:ss' for a moment (a dashed day without the T is year, day, month under dmy).
const QString kFormatoDia = QStringLiteral("yyyyMMdd");

// A closed day follows another one for at most this many days: past it the data are wrong, not the loop.
constexpr int kDiasCerradosMaximo = 3660;

QDate DiaDe(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return {};
  if (v.IsDate()) return v.ToDateTime().date();
  return FechaOperativaCaja::LeeFecha(v.ToString());
}

}  // namespace

FechaOperativaCaja::FechaOperativaCaja(DB_Dll& db) : Reloj([] { return FechaServidor(); }), db_(db) {}

QString FechaOperativaCaja::Literal(const QDate& d) {
  return QLatin1Char('\'') + d.toString(kFormatoDia) + QLatin1Char('\'');
}

QString FechaOperativaCaja::LiteralFechaHora(const QDateTime& dt) {
  return QLatin1Char('\'') + dt.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QLatin1Char('\'');
}

QDate FechaOperativaCaja::LeeFecha(const QString& texto) {
  const QString t = texto.trimmed();
  for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {  // read only, not into SQL
    const QDate d = QDate::fromString(t, QString::fromLatin1(f));
    if (d.isValid()) return d;
  }
  return {};
}

QDate FechaOperativaCaja::UltimaFechaConMov() {
  Recordset rs;
  QDate d;
  if (db_.AbrirRecordset(QStringLiteral("select max(fecha) as Fh from v_mv_cpte where (tc = 'tk' or tc = 'tkfc' or "
                                        "tc = 'fp' or tc = 'fc') "),
                         rs) &&
      !rs.EOF_())
    d = DiaDe(rs.Fields(QStringLiteral("Fh")).Value());
  db_.CierraRecordset(rs);
  return d.isValid() ? d : Reloj().date();
}

bool FechaOperativaCaja::DiaCerrado(const QDate& d) {
  Recordset rs;
  const bool cerrado =
      db_.AbrirRecordset(
          QStringLiteral("SELECT FECHA FROM V_MV_COMANDACAB WHERE FECHA = %1 AND CERRADA = 1").arg(Literal(d)), rs) &&
      !rs.EOF_();
  db_.CierraRecordset(rs);
  return cerrado;
}

QDate FechaOperativaCaja::UltimaFecha() {
  QDate d = UltimaFechaConMov();
  for (int i = 0; i < kDiasCerradosMaximo && DiaCerrado(d); ++i) d = d.addDays(1);
  Recordset rs;
  const bool hay =
      db_.AbrirRecordset(QStringLiteral("SELECT FECHA FROM V_MV_COMANDACAB WHERE FECHA = %1").arg(Literal(d)), rs) &&
      !rs.EOF_();
  db_.CierraRecordset(rs);
  if (!hay &&
      !db_.EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_MV_COMANDACAB (FECHA) VALUES(%1)").arg(Literal(d)))) {
    // The day is unique: another workstation opening it at the same moment is no error.
    const auto& e = db_.gCnn.Errors();
    const long nativo = e.isEmpty() ? 0 : e.first().NativeError;
    if (nativo != 2627 && nativo != 2601 && !e.isEmpty()) MsgBox(e.first().Description, vbOKOnly, TituloPrograma);
  }
  return d;
}

bool FechaOperativaCaja::Rechaza(const QString& texto) {
  const QDate d = LeeFecha(texto);
  if (!d.isValid()) {
    MsgBox(QStringLiteral("La Fecha Ingresada no es válida!!!"), vbCritical, QStringLiteral("Aviso al operador..."));
    return true;
  }

  // The sales closing: a day on or before it is refused; a setting that is no date skips the rule.
  const QString cierre = Cfg(QStringLiteral("CIERREVENTAS"));
  const QDate diaCierre = LeeFecha(cierre);
  if (diaCierre.isValid() && d <= diaCierre) {
    MsgBox(QStringLiteral("La fecha operativa ingresada debe ser mayor al cierre de ventas: ") + cierre, vbInformation,
           QStringLiteral("Aviso al Usuario"));
    return true;
  }

  // A closed day.
  Recordset rs;
  if (db_.AbrirRecordset(
          QStringLiteral("SELECT USUARIO, FECHAHORA FROM V_MV_COMANDACAB WHERE FECHA = %1 AND CERRADA = 1")
              .arg(Literal(d)),
          rs) &&
      !rs.EOF_()) {
    const Variant u = rs.Fields(QStringLiteral("USUARIO")).Value();
    const Variant fh = rs.Fields(QStringLiteral("FECHAHORA")).Value();
    db_.CierraRecordset(rs);
    MsgBox(QStringLiteral("La fecha operativa ingresada se encuentra cerrada!!!") + vbCrLf + vbCrLf +
               QStringLiteral("Datos de Cierre:") + vbCrLf + QStringLiteral("Usuario: ") +
               (u.IsNull() ? QString() : u.ToString()) + vbCrLf + QStringLiteral("Fecha: ") +
               (fh.IsNull() ? QString() : fh.ToString()),
           vbCritical, QStringLiteral("Atención"));
    return true;
  }
  db_.CierraRecordset(rs);

  // Warning: an earlier day still open (today's server date when no other day is open).
  const QDateTime ahora = Reloj();
  QDate previo;
  if (db_.AbrirRecordset(
          QStringLiteral("Select max(fecha) as fhoperativa from v_mv_comandacab where (cerrada is null or "
                         "cerrada = 0) and fecha <> %1")
              .arg(Literal(d)),
          rs) &&
      !rs.EOF_())
    previo = DiaDe(rs.Fields(QStringLiteral("fhoperativa")).Value());
  db_.CierraRecordset(rs);
  if (!previo.isValid()) previo = ahora.date();
  if (d > previo)
    MsgBox(QStringLiteral("Antes de abrir una nueva fecha operativa debe cerrar el dia ") +
               previo.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("!!!") + vbCrLf + vbCrLf,
           vbCritical, QStringLiteral("AVISO AL OPERADOR"));

  // Warning: the last day closing is more than 24 hour boundaries ago.
  QDateTime ultimo;
  if (db_.AbrirRecordset(QStringLiteral(" SELECT  MAX(Fechahora) AS fechahora From V_MV_COMANDACAB"), rs) &&
      !rs.EOF_()) {
    const Variant v = rs.Fields(QStringLiteral("fechahora")).Value();
    if (!v.IsNull() && !v.IsEmpty()) ultimo = v.ToDateTime();
  }
  db_.CierraRecordset(rs);
  if (ultimo.isValid()) {
    auto hora = [](const QDateTime& t) {
      return QDateTime(t.date(), QTime(t.time().hour(), 0), Qt::UTC).toSecsSinceEpoch() / 3600;
    };
    if (hora(ahora) - hora(ultimo) > 24)
      MsgBox(QStringLiteral(" El ultimo cierre de caja se realizo hace mas de 24 horas,  se recomienda realizar el "
                            "cierre de caja ") +
                 vbCrLf + vbCrLf + QStringLiteral(" Ultimo cierre: ") + Variant(ultimo).ToString() + vbCrLf +
                 QStringLiteral(" Dato Actual: ") + Variant(ahora).ToString(),
             vbCritical, QStringLiteral("AVISO AL OPERADOR"));
  }
  return false;
}

bool ValidaFechaOperativa(const QDate& Fecha) {
  const QDate diaCero(1899, 12, 30);
  const auto extremo = [&](const char* clave, const char* nombre) {
    const QDate d = FechaOperativaCaja::LeeFecha(Cfg(QString::fromLatin1(clave)).trimmed());
    if (d.isValid()) return d;
    MsgBox(QStringLiteral("Verifique la configuracion %1 en Fechas Operativas Posibles").arg(QLatin1String(nombre)),
           vbCritical, QStringLiteral("AVISO AL OPERADOR"));
    return diaCero;
  };
  const QDate desde = extremo("FECHAOPERDESDE", "FECHA DESDE");
  const QDate hasta = extremo("FECHAOPERHASTA", "FECHA HASTA");
  return Fecha.isValid() && Fecha >= desde && Fecha <= hasta;
}
